// Erasure of elements: soxeff and its entries, fr0eff, fr1geo.
//
// Every work table is taken before the first element is marked or erased, so a refused
// table leaves the model as it was; an element is marked only once every test that could
// still keep it has passed.

#include <algorithm>

#include "shared/elemtypes.h"
#include "elements/erasure.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elemtype;

// Erases an element and then, level by level, what it leaves behind: its faces, their parts, the
// parts' synonyms and the supports, keeping whatever is still in use. The soxeff entries share one
// routine, which hands an FR0 to its own eraser, takes the tables of an FR1 from a separate
// collector and gathers those of the other types itself. What is needed from a level is read
// before that level is erased. An element that is in use or cannot be marked is kept, and that
// counts as success.
constexpr I4 kAllocationRefused = 36;

// Parts of the erased faces (or of an FR1's curves): part, flag (24 or 0), synonym.
struct PartsView {
  // Strides let one routine read two layouts: triples of part, flag and synonym (stride 3), or
  // pairs of part and flag (stride 2) with the synonyms in a list of their own. In triples, part 2
  // is at offset 3, its flag at 4 and its synonym at 5. The view owns nothing, so the tables must
  // outlive it.
  I4* part;
  I4 partStride;
  I4* flag;
  I4 flagStride;
  I4* synonym;
  I4 synonymStride;
  I4& partAt(I4 k) const { return part[I8(k - 1) * partStride]; }
  I4& flagAt(I4 k) const { return flag[I8(k - 1) * flagStride]; }
  I4& synonymAt(I4 k) const { return synonym[I8(k - 1) * synonymStride]; }
};

struct Failure {
  I4 stage = 0, code = 0;
  // The result is false every time, so a caller can record the failure and return it in one
  // statement.
  bool set(I4 s, I4 c) {
    stage = s;
    code = c;
    return false;
  }
};

// The first part of type 4 or 5 among the parts of the face's parts (flagged parts passed
// over), 0 when none.
I4 supportOfFace(I4 face) {
  I4 cursor = 0, next = 0, flag = 0, part = 0;
  while (lecpas(face, cursor, next, flag, part) == 0) {
    // The cursor moves on before the flag test; otherwise a flagged part would be read again
    // without end.
    cursor = next;
    if (flag != 0) continue;
    I4 c2 = 0, n2 = 0, f2 = 0, sub = 0;
    while (lecpas(part, c2, n2, f2, sub) == 0) {
      c2 = n2;
      if (f2 != 0) continue;
      const I4 t = resolvedType(sub);
      if (t == kPlane || t == kSurface) return sub;
    }
  }
  return 0;
}

// After the faces: their parts, the parts' synonyms and the supports.
bool eraseParts(const PartsView& parts, I4 nParts, const I4* supports, I4 nSupports, bool convertSynonyms,
                Failure& f) {
  I4 e = 0;
  for (I4 k = 1; k <= nParts; ++k) {
    const I4 p = parts.partAt(k);
    I4& s = parts.synonymAt(k);
    // Parts of a face on a shared plane stay, but their synonyms are still examined in the second
    // pass.
    if (parts.flagAt(k) == kSharedPlane) continue;
    // A part listed for two faces arrives here the second time, already erased.
    if (erased(p)) {
      if (s != 0 && erased(s)) s = 0;
      continue;
    }
    if (used(p) || (s != 0 && used(s)) || !mark(p)) continue;
    // The part leaves its edge chain before it is erased, because the second pass judges a synonym
    // by the edges that remain on that chain.
    supchn(kLinkEdges, p);
    if (mbuef2(p, e) != 0) return f.set(9, e);
  }
  // A separate pass, since the chains can be judged only when all parts have been dealt with.
  for (I4 k = 1; k <= nParts; ++k) {
    const I4 s = parts.synonymAt(k);
    if (s == 0 || erased(s) || used(s)) continue;
    I4 geometry = 0;
    if (lecchn(kLinkComponents, s, 0, geometry) != 0) return f.set(10, 27);
    // The synonym's geometric element goes with it when no edge is left on its chain 124;
    // it is marked only then, so that no element it keeps carries the mark.
    bool chainUsed = false, chainLive = false;
    for (I4 c = 0, m = 0; !chainUsed && lecchn(kLinkEdges, geometry, c, m) == 0; c = m) {
      chainUsed = used(m);
      chainLive = true;
    }
    // A used edge on the chain keeps the synonym. With only unused edges the synonym goes and the
    // geometry is left unmarked. With an empty chain the geometry must accept the mark, or the
    // synonym stays too.
    if (chainUsed || (!chainLive && !mark(geometry))) continue;
    // The number itself is not needed here; the call has to come while the synonym still exists,
    // and its failure stops the erasure.
    if (convertSynonyms) {
      I4 number = 0;
      if (giurec(s, number, e) != 0) return f.set(16, e);
    }
    if (mbuef2(s, e) != 0) return f.set(11, e);
  }
  // Supports come last, after the parts. The same support may be listed for several faces; the
  // erased test passes over the repeats.
  for (I4 k = 1; k <= nSupports; ++k) {
    const I4 p = supports[k - 1];
    if (erased(p) || used(p) || !mark(p)) continue;
    if (mbuef2(p, e) != 0) return f.set(12, e);
  }
  return true;
}

// An FR2 whose single dependent is a plane: the FR2, then the plane when nothing uses it.
bool eraseFr2OfPlane(I4 fr2, I4 plane, Failure& f) {
  I4 e = 0;
  if (!mark(fr2)) return true;
  if (mbuef2(fr2, e) != 0) return f.set(19, e);
  I4 number = 0;
  if (giurec(plane, number, e) != 0) return f.set(20, 14);
  // Asked only after the FR2 has gone, so the answer describes the model without it.
  if (used(plane) || !mark(plane)) return true;
  if (mbuef2(plane, e) != 0) return f.set(21, e);
  return true;
}

// The explicit boundaries chained to a resolved-form VEL by link 122 go first.
void eraseChainedBoundaries(I4 vel) {
  for (;;) {
    // The head of the chain is taken each time, so progress depends on the erasure shortening the
    // chain. If recchn answers the same before and after, the loop stops instead of retrying the
    // same element forever.
    const I4 before = recchn(vel, kLinkComponents);
    if (before == 1) return;
    I4 linked = 0, type = 0, subtype = 0, e = 0;
    if (lecchn(kLinkComponents, vel, 0, linked) != 0) return;
    lectyp(linked, type, subtype);
    if (type != kBoundary || subtype < kFr0) return;
    if (used(linked) || !mark(linked)) return;
    mbueff(linked, e);
    if (recchn(vel, kLinkComponents) == before) return;
  }
}

bool eraseBody(I4 number, bool convertSynonyms, Failure& f) {
  static I4 oneFace[1];
  I4 e = 0, element = 0, type = 0, subtype = 0;
  if (giucnz(number, element, e) != 0) return f.set(1, 27);
  lectyp(element, type, subtype);
  // An indirection is treated as the type held in its subtype; the subtype tests below then see 0.
  if (type == kIndirection) {
    type = subtype;
    subtype = 0;
  }
  if (type != kFace && type != kVolume && type != kSkin && type != kBoundary && type != kVel) return f.set(2, 27);

  work::Words faces(oneFace, 1), supports, parts;
  I4 nFaces = 0;
  if (type == kBoundary && subtype == kFr0) {
    if (fr0eff(number, e) != 0 || e != 0) return f.set(15, e);
    return true;
  }
  if (type == kBoundary && subtype == kFr1) {
    if (used(element)) return true;
    I4 h1 = 0, start = 0, count = 0, pairStart = 0, chain = 0, h2 = 0, start2 = 0, nSupports = 0;
    std::byte* base = blk::data().base;
    // Called before the FR1 is erased, because the tables are built by walking its curves. Flag 1
    // keeps shared planes out of the support table.
    if (fr1geo(1, number, base, h1, start, count, pairStart, chain, base, h2, start2, nSupports, e) != 0)
      return f.set(13, e);
    // Frees both tables on every way out below, after eraseParts has finished reading them. If
    // fr1geo fails, its handles are still 0 and there is nothing to free.
    struct Release {
      I4 &a, &b;
      ~Release() {
        if (a != 0) detes(a);
        if (b != 0) detes(b);
      }
    } release{h1, h2};
    if (!mark(element)) return true;
    if (mbuef2(element, e) != 0) return f.set(14, e);
    I4* pairs = &blk::tableItem<I4>(base, pairStart, 1);
    const PartsView view{pairs, 2, pairs + 1, 2, &blk::tableItem<I4>(base, start, 1), 1};
    const I4* fr1Supports = nSupports > 0 ? &blk::tableItem<I4>(base, start2, 1) : nullptr;
    return eraseParts(view, chain, fr1Supports, nSupports, convertSynonyms, f);
  }

  if (type == kFace) {
    faces(1) = element;
    nFaces = 1;
  } else {
    if (type == kVel && subtype == kResolvedForm) eraseChainedBoundaries(element);
    if (used(element)) return true;
    I4 n = 0;
    lectp0(element, n);
    if (type == kBoundary && subtype == kFr2 && n == 1) {
      I4 only[1] = {0}, c = 0;
      lectp1(element, c, only);
      if (lectypRaw(only[0]) == kPlane) return eraseFr2OfPlane(element, only[0], f);
    }
    if (!faces.reserve(n)) return f.set(4, kAllocationRefused);
    if (n > 0) lectp1(element, nFaces, faces.data());
    nFaces = n;
  }
  // Tables for the parts of the faces, sized before anything is erased.
  I4 nParts = 0;
  // Only a first estimate of the size; the filling loop enlarges the table when it proves too
  // small.
  for (I4 k = 1; k <= nFaces; ++k) {
    I4 c = 0;
    nParts += lectp0(faces(k), c);
  }
  if (!supports.reserve(std::max(nFaces, 1))) return f.set(6, kAllocationRefused);
  if (!parts.reserve(std::max(3 * nParts, 3))) return f.set(7, kAllocationRefused);
  // The owner goes before its faces are tested, so that the used test below sees them without it.
  if (type != kFace) {
    if (!mark(element)) return true;
    if (mbuef2(element, e) != 0) return f.set(5, e);
  }
  // The faces that nothing else uses and that can be marked.
  I4 kept = 0;
  // Compacts the table in place: kept never exceeds k, so no unread entry is overwritten. Faces
  // 11, 12, 13 with 12 in use become 11, 13 and kept = 2.
  for (I4 k = 1; k <= nFaces; ++k) {
    const I4 face = faces(k);
    if (!used(face) && mark(face)) faces(++kept) = face;
  }
  if (kept == 0) return true;
  // Their supports and parts.
  I4 nSupports = 0, recorded = 0;
  for (I4 k = 1; k <= kept; ++k) {
    const I4 face = faces(k);
    I4 flag = 0;
    // At most one support is entered per face, so the table sized by nFaces suffices. A shared
    // plane is not entered; instead its flag is copied to each part of this face.
    if (const I4 support = supportOfFace(face); support != 0) {
      I4 t = 0, s = 0;
      lectyp(support, t, s);
      if (t == kPlane && s == kSharedPlane)
        flag = kSharedPlane;
      else
        supports(++nSupports) = support;
    }
    I4 cursor = 0, next = 0, partFlag = 0, part = 0;
    while (lecpas(face, cursor, next, partFlag, part) == 0) {
      cursor = next;
      if (partFlag != 0) continue;
      // Doubling is enough for one more triple because the capacity starts at 3 or more. With
      // capacity 6 and two triples recorded, the third needs 9 words and 12 are requested.
      if (3 * (recorded + 1) > parts.capacity() && !parts.reserve(2 * parts.capacity()))
        return f.set(7, kAllocationRefused);
      I4 synonym = 0;
      if (recsyn(part, synonym) != 0) synonym = 0;
      ++recorded;
      parts(3 * recorded - 2) = part;
      parts(3 * recorded - 1) = flag;
      parts(3 * recorded) = synonym;
    }
  }
  // The faces themselves.
  for (I4 k = 1; k <= kept; ++k)
    if (!erased(faces(k)) && mbuef2(faces(k), e) != 0) return f.set(8, e);
  // The address is taken only now, as the table may have been enlarged while it was filled.
  I4* triples = parts.data();
  const PartsView view{triples, 3, triples + 1, 3, triples + 2, 3};
  return eraseParts(view, recorded, supports.data(), nSupports, convertSynonyms, f);
}

// Of the entry number only the conversion of synonyms depends: 1 and 3 ask for it, 0 and 2 do not.
I4 erase(I4 number, I4 entry, I ier) {
  Failure f;
  ier = 0;
  if (eraseBody(number, entry == 1 || entry == 3, f) || f.stage == 0) return 0;
  ier = f.code;
  trace::failure(trace::stageThousand(f.stage, f.code), "SOXEFF;");
  return 1;
}

}  // namespace

extern "C" {

I4 soxeff(cI element, I ier) { return erase(element, 0, ier); }
I4 soxef1(cI element, I ier) { return erase(element, 1, ier); }
I4 soxef2(cI element, I ier) { return erase(element, 2, ier); }
I4 soxef3(cI element, I ier) { return erase(element, 3, ier); }

// The FR0 is erased only when nothing uses it and it can be marked; a point that cannot be
// erased does not stop the walk over the others, the first failure being reported.
I4 fr0eff(cI element, I ier) {
  // FR0s of up to ten points are served from this static table.
  static I4 fixedPoints[10];
  I4 stage = 0, e = 0, pointer = 0, type = 0, subtype = 0;
  ier = 0;
  work::Words points(fixedPoints, 10);
  if (giucnz(element, pointer, e) != 0) {
    stage = 1;
    // The comma operator reads the type first, so the test after it sees current values.
    ier = 27;
  } else if (lectyp(pointer, type, subtype), type != kBoundary || subtype != kFr0) {
    stage = 5;
    ier = 27;
  } else if (!used(pointer)) {
    I4 n = 0;
    lectp0(pointer, n);
    if (!points.reserve(n)) {
      stage = 2;
      ier = kAllocationRefused;
    } else if (mark(pointer)) {
      I4 c = 0;
      // The points are read while the FR0 still exists; after mbuef2 the list is the only record
      // of them.
      if (n > 0) lectp1(pointer, c, points.data());
      if (mbuef2(pointer, e) != 0) {
        stage = 3;
        ier = e;
      } else {
        for (I4 k = 1; k <= n; ++k) {
          const I4 p = points(k);
          if (used(p) || !mark(p)) continue;
          if (mbuef2(p, e) != 0 && stage == 0) {
            stage = 4;
            ier = e;
          }
        }
      }
    }
  }
  points.release();
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "FR0EFF;");
  return 1;
}

// Collects the edges chained to the geometry of the FR1's curves, with their synonyms and
// supports. On success the caller owns both tables and frees them through the handles, where
// handle2 is 0 if there were no edges. On failure all outputs are 0.
I4 fr1geo(cI flag, cI element, cV base, I handle, I start, I count, I pairStart, I chainCount, cV base2, I handle2,
          I start2, I supportCount, I ier) {
  handle = start = count = pairStart = chainCount = handle2 = start2 = supportCount = 0;
  ier = 0;
  I4 stage = 0, e = 0, pointer = 0, type = 0, subtype = 0;
  work::Words temp;
  I4 h1 = 0, p1 = 0, h2 = 0, p2 = 0;
  if (giucnz(element, pointer, e) != 0) {
    stage = 1;
    ier = 27;
  } else if (lectyp(pointer, type, subtype), type != kBoundary || subtype != kFr1) {
    stage = 2;
    ier = 27;
  } else {
    I4 d = 0;
    lectp0(pointer, d);
    if (!temp.reserve(std::max(2 * d, 1))) {
      stage = 3;
      ier = kAllocationRefused;
    } else {
      I4 c = 0;
      if (d > 0) lectp1(pointer, c, temp.data());
      // The curves' geometric elements follow the curves in the temporary table.
      I4 retained = 0, chain = 0;
      // The first d words hold the curves, the next d the geometry found. A curve without geometry
      // is traced and skipped, so retained may be less than d. Chain counts the edges in advance
      // to size the tables.
      for (I4 k = 1; k <= d; ++k) {
        I4 linked = 0;
        if (lecchn(kLinkComponents, temp(k), 0, linked) != 0) {
          trace::failure(-1, "FR1 VEROLEE;");
          continue;
        }
        temp(d + ++retained) = linked;
        for (I4 cur = 0, m = 0; lecchn(kLinkEdges, linked, cur, m) == 0; cur = m) ++chain;
      }
      // The synonym list comes first and the pairs follow it. With 3 curves and 2 edges, listWords
      // is 3, the table takes 2 x 2 + 3 = 7 words, and the pairs begin 3 words after the start.
      const I4 listWords = std::max(d, chain);
      if (altes(base, 2, 2 * chain + listWords, p1, h1) != 0) {
        stage = 5;
        ier = kAllocationRefused;
      } else {
        auto synonymAt = [&](I4 k) -> I4& { return blk::tableItem<I4>(const_cast<void*>(base), p1, k); };
        auto pairAt = [&](I4 k, I4 w) -> I4& {
          return blk::tableItem<I4>(const_cast<void*>(base), p1 + listWords, 2 * (k - 1) + w);
        };
        I4 k = 0;
        // This must walk the same chains as the count above, or the entries would not fit the
        // table.
        for (I4 r = 1; r <= retained; ++r)
          for (I4 cur = 0, m = 0; lecchn(kLinkEdges, temp(d + r), cur, m) == 0; cur = m) {
            ++k;
            I4 synonym = 0;
            if (recsyn(m, synonym) != 0) synonym = 0;
            synonymAt(k) = synonym;
            pairAt(k, 1) = m;
            pairAt(k, 2) = 0;
          }
        if (k >= 1 && altes(base2, 2, k, p2, h2) != 0) {
          stage = 6;
          ier = kAllocationRefused;
        } else {
          I4 entered = 0;
          for (I4 j = 1; j <= k; ++j) {
            I4 support = 0, supportType = 0, t = 0, s = 0;
            if (recfon(pairAt(j, 1), support, supportType) != 0 || support == 0) continue;
            lectyp(support, t, s);
            const bool shared = t == kPlane && s == kSharedPlane;
            if (shared) pairAt(j, 2) = kSharedPlane;
            // With flag 1 a shared plane only marks its pair; with another flag it is entered as a
            // support too. Repeated supports are not filtered out.
            if (shared && flag == 1) continue;
            blk::tableItem<I4>(const_cast<void*>(base2), p2, ++entered) = support;
          }
          // The outputs are set only here, once both tables stand.
          handle = h1;
          start = p1;
          pairStart = p1 + listWords;
          count = chainCount = k;
          handle2 = h2;
          start2 = p2;
          supportCount = entered;
        }
      }
    }
  }
  temp.release();
  if (stage == 0) return 0;
  // A refused second table leaves the first one allocated, so it is freed here.
  if (h1 != 0) detes(h1);
  if (h2 != 0) detes(h2);
  trace::failure(trace::stageThousand(stage, ier), "FR1GEO;");
  return 1;
}

}  // extern "C"
