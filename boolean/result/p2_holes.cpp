// Placing the loops and loose cutting edges of a split face after it was cut in two: the
// loop-in-loop test (iss215) and its use against a split face with holes (iss221), and the
// placement of the cutting edges that hang in the face without closing anything (iss219),
// first by the company they keep at their end vertices, then by the test.
//
// The test lends the two spare LOO records of the phase to the loops being compared: the
// edges of each loop are relinked onto a spare loop for isvxll and every saved field is put
// back afterwards, on every path.  Static storage: the save area of 100 edges (four words
// each), beyond which a work table of 2 x n + 5 entries is taken.

#include <array>
#include <vector>

#include "boolean/result/p2_internal.h"
#include "boolean/result/p2_split.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/elemtypes.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"

namespace {

using p2::at;

constexpr I4 kBadArgument = 23;
constexpr I4 kUndecided = 27;
constexpr I4 kTolerance2Preset = -222;  // the class isvxll is called with
constexpr I4 kSavedEdges = 100;         // edges of the static save area
constexpr I4 kSaveWords = 5;            // the edge, I4APRC, I4ASUI, I4ANL, I2ASNS
constexpr I4 kHeldLeft = 64;            // iss219's loose edges held in place

// Answers of iss215.
constexpr I4 kOutside = 0, kInside = 1, kUndecidedFirst = 2, kNoAnswer = 3;

I4 savedStatic[kSavedEdges * kSaveWords];

// Whether the boxes of two loops may rule a containment out: not when the support of the
// loop's first edge cannot be converted, nor on a limited surface whose patches are neither
// all of order 2 along u nor all of order 2 along v (nor one whose record cannot be read).
bool boxesDecideOn(I4 fon) {
  if (!wb::exists(Entity::FON, fon)) return false;
  I4 pointer = 0, ier = 0;
  if (giucnz(wb::fon(fon).ISJEL, pointer, ier) != 0) return false;
  if (elemtype::lectypRaw(pointer) != elemtype::kSurface) return true;
  I4 address = 0, length = 0;
  if (adres1(pointer, 2, address, length) != 0) return false;
  const std::byte* record = blk::zoneStart(address);
  const auto head = rec::load<rec::PatchSurfaceRecord>(record);
  const I4 patches = I4(head.nu) * I4(head.nv);
  bool allFirst = true, allSecond = true;
  I8 w = rec::PatchSurfaceRecord::kHeadWords + 1;
  for (I4 k = 0; k < patches && (allFirst || allSecond); ++k) {
    if (w + rec::PatchRecord::kHeadWords - 1 > length) return false;
    const auto patch = rec::load<rec::PatchRecord>(record, w);
    if (patch.length < 1) return false;
    allFirst = allFirst && patch.cu == 2;
    allSecond = allSecond && patch.cv == 2;
    w += patch.length;
  }
  return allFirst || allSecond;
}

// The same for the loop's first edge; a split's lookups keep the rule of each support.
bool boxesDecide(I4 edge, const SplitEdgeUse* uses) {
  const I4 fon = wb::are(edge).I4AS1;
  p2::SplitLookups* lookups = p2::SplitLookups::of(uses);
  if (lookups == nullptr || fon < 1 || fon > wb::table(Entity::FON).NBX) return boxesDecideOn(fon);
  std::vector<std::int8_t>& rule = lookups->boxRule;
  if (rule.size() <= std::size_t(fon)) rule.resize(std::size_t(wb::table(Entity::FON).NBX) + 1, -1);
  if (rule[std::size_t(fon)] < 0) rule[std::size_t(fon)] = boxesDecideOn(fon) ? 1 : 0;
  return rule[std::size_t(fon)] == 1;
}

// The uses of the edges met at vertex v (other than `own`) on FAC record `record`, in ring
// order: an edge's use and, for a cutting edge, its second use; visit(use) answers false
// to stop.
template <class Visit>
void forCompanyUses(I4 v, I4 own, I4 record, I4 nLoopUses, I4 cut, Visit&& visit) {
  const I4 total = nLoopUses + 2 * cut;
  bt::walkRing(v, [&](I4 w) {
    const I4 x = wb::pnt(w).I4PARE;
    if (x == own || !wb::exists(Entity::ARE, x) || wb::are(x).I4ANF != record) return true;
    const I4 k = wb::are(x).IAZT;
    if (k < 1 || k > total) return true;
    if (!visit(k)) return false;
    return !(k > nLoopUses && k <= nLoopUses + cut) || visit(k + cut);
  });
}

// The company lists of every cutting edge's two ends (see SplitLookups).
void listCompany(p2::SplitLookups& lookups, I4 record, I4 nLoopUses, I4 cut, const SplitEdgeUse* uses) {
  lookups.companyRecord = record;
  lookups.companyStart.assign(1, 0);
  lookups.companyStart.reserve(2 * std::size_t(cut) + 1);
  for (I4 i = 1; i <= cut; ++i) {
    const I4 edge = uses[nLoopUses + i - 1].edge;
    for (const I4 v : {wb::are(edge).I4AEX1, wb::are(edge).I4AEX2}) {
      if (wb::exists(Entity::PNT, v))
        forCompanyUses(v, edge, record, nLoopUses, cut, [&](I4 m) {
          lookups.companyUses.push_back(m);
          return true;
        });
      lookups.companyStart.push_back(I4(lookups.companyUses.size()));
    }
  }
}

bool disjoint(const XyzRecord& a, const XyzRecord& b) {
  return a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax || a.zmin > b.zmax || b.zmin > a.zmax;
}

// iss215's first answer (link mode 1): split loops l1 and l2 whose boxes lie apart, on a
// support where boxes decide, are outside each other.
bool boxesApart(I4 l1, I4 l2, const SplitEdgeUse* uses, const SplitLoop* loops) {
  return disjoint(at(loops, l1).box, at(loops, l2).box) && boxesDecide(at(uses, at(loops, l1).firstUse).edge, uses);
}

// The body of p2::outsideByBoxes.
bool outsideAtOnce(I4 t, I4 l, const SplitEdgeUse* uses, const SplitLoop* loops, const SplitFace* faces) {
  const I4 outer = at(faces, t).firstLoop;
  return l > 0 && outer > 0 && boxesApart(l, outer, uses, loops);
}

// The edges of the two loops relinked onto the spare loops, saved to be put back (last
// saved first, so that an edge lent twice gets its own words back) with the spare loops
// themselves when it goes.
class Lending {
 public:
  explicit Lending(const p2::SpareLoops& spares)
      : spares_(spares),
        saved_(savedStatic, kSavedEdges * kSaveWords),
        spareA_(wb::loo(spares.a)),
        spareB_(wb::loo(spares.b)) {}
  Lending(const Lending&) = delete;
  Lending& operator=(const Lending&) = delete;
  ~Lending() {
    for (I4 k = count_; k >= 1; --k) {
      const I8 w = I8(kSaveWords) * (k - 1);
      AreRecord& e = wb::are(saved_(w + 1));
      e.I4APRC = saved_(w + 2);
      e.I4ASUI = saved_(w + 3);
      e.I4ANL = saved_(w + 4);
      e.I2ASNS = I2(saved_(w + 5));
    }
    // The spare loops as they were (as the phase made them, or as a test before left them:
    // linked to nothing).
    wb::loo(spares_.a) = spareA_;
    wb::loo(spares_.b) = spareB_;
  }
  // Loop `l` onto spare loop `spare`, read along next / previous or along the walk links.
  // False when the save table is refused.
  bool lend(I4 l, I4 spare, bool walkLinks, const SplitEdgeUse* uses, const SplitLoop* loops) {
    const SplitLoop& loop = loops[l - 1];
    const I4 first = loop.firstUse;
    LooRecord& r = wb::loo(spare);
    r.I4LNF = loop.face;
    r.I2LOR = I2(loop.sense);
    r.I4LSUI = 0;
    r.I4LAPR = uses[first - 1].edge;
    const I8 bound = 2 * I8(wb::areTable().NBX) + 2;
    I4 u = first;
    for (I8 steps = 0; u > 0 && steps <= bound; ++steps) {
      const SplitEdgeUse& use = uses[u - 1];
      const I4 next = walkLinks ? use.walkNext : use.next;
      const I4 previous = walkLinks ? use.walkPrevious : use.previous;
      if (!save(use.edge)) return false;
      AreRecord& e = wb::are(use.edge);
      e.I4ANL = spare;
      e.I2ASNS = I2(use.direction);
      e.I4ASUI = next > 0 ? uses[next - 1].edge : use.edge;
      e.I4APRC = previous > 0 ? uses[previous - 1].edge : use.edge;
      if (next == first) break;
      u = next;
    }
    return true;
  }

 private:
  bool save(I4 edge) {
    if (I8(count_ + 1) * kSaveWords > saved_.capacity() && !saved_.reserve((2 * count_ + 5) * kSaveWords)) return false;
    const AreRecord& e = wb::are(edge);
    const I8 w = I8(kSaveWords) * count_;
    saved_(w + 1) = edge;
    saved_(w + 2) = e.I4APRC;
    saved_(w + 3) = e.I4ASUI;
    saved_(w + 4) = e.I4ANL;
    saved_(w + 5) = e.I2ASNS;
    ++count_;
    return true;
  }

  p2::SpareLoops spares_;
  work::Words saved_;
  I4 count_ = 0;
  const LooRecord spareA_, spareB_;
};

// One isvxll test: does the loop on spare loop `sampled` lie inside the one on `reference`?
// kInside, kOutside or kNoAnswer; an undecided answer (IER 27) is decided by the sign of
// its first sample.  False with IER on a failure.
bool inside(I4 reference, I4 sampled, I4& answer, I4& ier) {
  I4 result = kTolerance2Preset;
  LoopSample samples[3] = {};
  ier = 0;
  if (isvxll(2, reference, sampled, result, samples, ier) != 0) return false;
  if (result == 2 && ier == kUndecided) {
    ier = 0;
    const I4 first = samples[0].answer;
    answer = first == 0 ? kNoAnswer : first < 0 ? kInside : kOutside;
    return true;
  }
  if (ier != 0) return false;
  answer = result == 0 ? kInside : result == 1 ? kOutside : kNoAnswer;
  return true;
}

}  // namespace

namespace p2 {

bool outsideByBoxes(I4 t, I4 l, const SplitEdgeUse* uses, const SplitLoop* loops, const SplitFace* faces) {
  return outsideAtOnce(t, l, uses, loops, faces);
}

}  // namespace p2

extern "C" {

I4 iss219(cI nLoopUses, cI nCut, SplitEdgeUse* useTable, cI f, const I4* newFaces, SplitLoop* loopTable,
          const p2::SpareLoops& spareLoops, SplitFace* faceTable, I ier) {
  constexpr std::string_view kName = "ISS219;";
  const I4 F = f, cut = nCut;
  ier = 0;
  if (F <= 0) return p2::fail(ier, kBadArgument, 2301, kName);
  const I4 record = at(faceTable, F).record;
  const I4 f1 = newFaces[0], f2 = newFaces[1];
  auto loose = [&](I4 i) {
    const SplitEdgeUse& u = at(useTable, nLoopUses + i);
    return u.face == F && u.kind == 1;
  };
  auto place = [&](I4 i, I4 target) {
    for (const I4 k : {nLoopUses + i, nLoopUses + cut + i}) {
      at(useTable, k).face = target;
      at(loopTable, at(useTable, k).loop).face = target;
    }
  };
  // The face that the uses met name: the first of F1 and F2, 0 for none, -2 when another
  // face follows it; meet(m) answers false once decided.
  I4 candidate = 0;
  auto meet = [&](I4 m) {
    const I4 face = at(useTable, m).face;
    if (candidate == 0) {
      if (face == f1 || face == f2) candidate = face;
    } else if (face != candidate) {
      candidate = -2;
      return false;
    }
    return true;
  };
  // The company of cutting edge i's end e at vertex v, from the split's lookups (listed at
  // the first call) or from its ring.
  p2::SplitLookups* lookups = p2::SplitLookups::of(useTable, nLoopUses, cut);
  if (lookups != nullptr && lookups->companyStart.empty()) listCompany(*lookups, record, nLoopUses, cut, useTable);
  if (lookups != nullptr && lookups->companyRecord != record) lookups = nullptr;
  auto company = [&](I4 i, I4 e, I4 v, I4 own) -> I4 {
    candidate = 0;
    if (lookups != nullptr) {
      const std::size_t slot = 2 * std::size_t(i - 1) + std::size_t(e);
      for (I4 p = lookups->companyStart[slot]; p < lookups->companyStart[slot + 1]; ++p)
        if (!meet(lookups->companyUses[std::size_t(p)])) break;
    } else {
      forCompanyUses(v, own, record, nLoopUses, cut, meet);
    }
    return candidate;
  };
  // Cutting edge i placed by the company of one of its ends: true when placed.
  auto byCompany = [&](I4 i) {
    if (lookups != nullptr) {  // an end outside PNT has an empty list
      for (I4 e = 0; e < 2; ++e) {
        const I4 c = company(i, e, 0, 0);
        if (c > 0) {
          place(i, c);
          return true;
        }
      }
      return false;
    }
    const I4 edge = at(useTable, nLoopUses + i).edge;
    const I4 ends[2] = {wb::are(edge).I4AEX1, wb::are(edge).I4AEX2};
    for (I4 e = 0; e < 2; ++e) {
      if (!wb::exists(Entity::PNT, ends[e])) continue;
      const I4 c = company(i, e, ends[e], edge);
      if (c > 0) {
        place(i, c);
        return true;
      }
    }
    return false;
  };
  // 2. By company, while a pass places something and something is left.  A pass changes
  // only the faces of the edges it places: the first goes over every cutting edge, the later
  // ones and the test over those still loose, in the same order.
  I4 held[kHeldLeft];
  std::vector<I4> more;
  I4* left = held;
  if (lookups != nullptr) {
    if (lookups->looseLeft.size() < std::size_t(cut)) lookups->looseLeft.resize(std::size_t(cut));
    left = lookups->looseLeft.data();
  } else if (cut > kHeldLeft) {
    more.resize(std::size_t(cut));
    left = more.data();
  }
  I4 nLeft = 0;
  bool placed = false;
  for (I4 i = 1; i <= cut; ++i) {
    at(useTable, nLoopUses + i).state = 0;
    if (!loose(i)) continue;
    if (byCompany(i))
      placed = true;
    else
      left[nLeft++] = i;
  }
  while (placed && nLeft > 0) {
    placed = false;
    I4 kept = 0;
    for (I4 p = 0; p < nLeft; ++p) {
      if (byCompany(left[p]))
        placed = true;
      else
        left[kept++] = left[p];
    }
    nLeft = kept;
  }
  // 3. By test against the new face with fewer loops (at once where the boxes answer it).
  const I4 reference = at(faceTable, f1).loopCount < at(faceTable, f2).loopCount ? f1 : f2;
  const I4 other = reference == f1 ? f2 : f1;
  for (I4 p = 0; p < nLeft; ++p) {
    const I4 i = left[p];
    I4 result = -1;
    const I4 l = at(useTable, nLoopUses + i).loop;
    if (!outsideAtOnce(reference, l, useTable, loopTable, faceTable) &&
        iss221(reference, l, 1, useTable, loopTable, faceTable, spareLoops, result, ier) != 0)
      return p2::failStep(ier, 2, kName);
    if (result == 1) {
      place(i, reference);
    } else if (result == -1) {
      place(i, other);
    } else {
      trace::failure(-8, "CUT CONF;");
      for (const I4 k : {nLoopUses + i, nLoopUses + cut + i}) {
        at(loopTable, at(useTable, k).loop).next = -1;
        at(useTable, k).face = -k;
      }
    }
  }
  return 0;
}

I4 iss221(cI t, cI l, cI mode, SplitEdgeUse* useTable, SplitLoop* loopTable, SplitFace* faceTable,
          const p2::SpareLoops& spareLoops, I result, I ier) {
  constexpr std::string_view kName = "ISS221;";
  ier = 0;
  result = -1;
  if (l <= 0) return p2::fail(ier, kBadArgument, 2301, kName);
  if (mode != 0 && mode != 1) return p2::fail(ier, kBadArgument, 2304, kName);
  const SplitFace& face = at(faceTable, t);
  if (face.firstLoop <= 0) return p2::fail(ier, kBadArgument, trace::stepHundred(2, kBadArgument), kName);
  I4 answer = 0;
  if (iss215(1, mode, l, face.firstLoop, useTable, loopTable, faceTable, spareLoops, answer, ier) != 0)
    return p2::failStep(ier, 2, kName);
  // Inside the first loop: in none of the holes.
  const I8 bound = 4 * I8(wb::areTable().NBX) + 16;
  I4 hole = at(loopTable, face.firstLoop).next;
  for (I8 steps = 0; answer == kInside && hole > 0 && steps <= bound; ++steps) {
    I4 a = 0;
    if (iss215(1, mode, l, hole, useTable, loopTable, faceTable, spareLoops, a, ier) != 0)
      return p2::failStep(ier, 3, kName);
    if (a == kInside) answer = kOutside;
    if (a == kNoAnswer) answer = kNoAnswer;
    hole = at(loopTable, hole).next;
  }
  result = answer == kNoAnswer ? 0 : answer == kInside ? 1 : -1;
  return 0;
}

I4 iss215(cI linkMode, cI mode, cI l1, cI l2, SplitEdgeUse* useTable, SplitLoop* loopTable, SplitFace* faceTable,
          const p2::SpareLoops& spareLoops, I answer, I ier) {
  constexpr std::string_view kName = "ISS215;";
  (void)faceTable;
  answer = -1;
  ier = 0;
  // 2. Boxes apart answer outside at once.
  if (linkMode == 1 && boxesApart(l1, l2, useTable, loopTable)) {
    answer = kOutside;
    return 0;
  }
  Lending lending(spareLoops);  // every lent edge and both spare loops put back when it goes
  // 3. Both loops lent to the spare loops.
  const bool walk1 = linkMode == 3 || (linkMode != 1 && linkMode != 2);
  const bool walk2 = linkMode == 2 || (linkMode != 1 && linkMode != 3);
  if (!lending.lend(l1, spareLoops.a, walk1, useTable, loopTable) ||
      !lending.lend(l2, spareLoops.b, walk2, useTable, loopTable))
    return p2::fail(ier, ier::kAllocationRefused, 3601, kName);
  // 4. L1 in L2.
  I4 first = 0;
  if (!inside(spareLoops.b, spareLoops.a, first, ier)) return p2::failStep(ier, 2, kName);
  if (mode != 0 || first == kInside) {
    answer = first == kInside ? kInside : first == kOutside ? kOutside : kNoAnswer;
    return 0;
  }
  // 5. L2 in L1, and the two answers combined.
  I4 second = 0;
  if (!inside(spareLoops.a, spareLoops.b, second, ier)) return p2::failStep(ier, 3, kName);
  if (first == kNoAnswer)
    answer = second == kNoAnswer ? kNoAnswer : second == kOutside ? kUndecidedFirst : kInside;
  else
    answer = second == kOutside ? kOutside : kInside;
  return 0;
}

}  // extern "C"
