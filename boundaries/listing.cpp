// Face-bounded elements listed as skins, faces and senses (expfr2), the format value of an
// FR2 (fr2ver), the surface check of an FR2 or another face-bounded element (fr2vco) and
// the check and repair of the edge curves of a face set (fr2darb).

#include <algorithm>

#include "analysis/analysis.h"
#include "boundaries/boundaries.h"
#include "construct/construct.h"
#include "elements/growlist.h"
#include "elements/itm.h"
#include "elements/registry.h"
#include "elements/solids.h"
#include "elements/switches.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/queryframe.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kBadElement = 88;
constexpr I4 kSenseZone = 59, kBoundaryZone = 2;
constexpr I4 kCheckFailed = 4;
constexpr I4 kLowOrderCurve = 2 + 2 * 256;  // bytes 2, 2, 0, 0
constexpr I4 kCurve = 247;
constexpr I4 kFixedRows = 52, kFixedArcs = 10;

// A check that could not run answers 4; refused storage is passed on as such.
I4 checkIer(I4 e) { return e == ier::kAllocationRefused ? e : kCheckFailed; }

// Frees the table the list owns, so the handle must be 0 or live on entry; an uninitialised list
// must not be passed.
void empty(GrowList& list) {
  if (list.handle != 0) detes(list.handle);
  list = GrowList{0, 0, 0, 0, 2};
}

// Behind an indirection the subtype holds the effective type, so both outputs are then equal.
I4 resolved(I4 pointer, I4& subtype) {
  I4 type = 0;
  lectyp(pointer, type, subtype);
  return type == elemtype::kIndirection ? subtype : type;
}

}  // namespace

extern "C" {

// Takes a pointer, unlike fr2ver and fr2vco, which take element numbers. The three lists are
// emptied on entry, so they must arrive initialised, and again on failure, so a caller gets
// complete lists or none. Faces and senses run in parallel, skin after skin, with `sizes` giving
// the faces of each skin.
void expfr2(cI element, I skins, V sizeArea, GrowList& sizes, V faceArea, GrowList& faces, V senseArea,
            GrowList& senses, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  skins = 0;
  empty(sizes);
  empty(faces);
  empty(senses);
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    skins = 0;
    empty(sizes);
    empty(faces);
    empty(senses);
    trace::failure(trace::stageThousand(stage, ier), "EXPFR2  ");
  };
  if (element <= 0) return fail(1, kBadElement);
  I4 subtype = 0;
  const I4 type = resolved(element, subtype);
  if (type == elemtype::kBoundary) {
    if (subtype == elemtype::kFr0 || subtype == elemtype::kFr1) return fail(8, ier::kMissingOrWrongType);
    if (subtype == elemtype::kFr2) {
      // fr2gpl wants the element's number, while this routine was given its pointer.
      I4 number = 0, e = 0;
      if (giurec(element, number, e) != 0) return fail(5, ier::kReadFailed);
      I4 plane = 0, side = 0;
      if (fr2gpl(number, plane, side, e) != 0) return fail(6, e);
      if (plane != 0) {
        I4 pointer = 0;
        if (giucnz(plane, pointer, e) != 0) return fail(7, ier::kReadFailed);
        // one skin of the plane alone, in the reference areas (no table)
        skins = 1;
        // The lists have no handle here, so each of the three areas must offer at least one word
        // of its own.
        sizes = GrowList{0, 0, 1, 1, 2};
        faces = GrowList{0, 0, 1, 1, 2};
        senses = GrowList{0, 0, 1, 1, 2};
        growlist::entry<I4>(sizeArea, sizes, 1) = 1;
        growlist::entry<I4>(faceArea, faces, 1) = pointer;
        growlist::entry<I4>(senseArea, senses, 1) = side;
        return;
      }
    }
  } else if (type != elemtype::kVel && type != elemtype::kVolume && type != elemtype::kSkin) {
    return fail(8, ier::kMissingOrWrongType);
  }
  I4 n = 0;
  lectp0(element, n);
  if (sorall(faceArea, faces, n, 0, ier) != 0) return fail(2, ier);
  if (sorall(senseArea, senses, n, 0, ier) != 0) return fail(3, ier);
  // A skin has no count of skins to read: skiori supplies faces and senses together, and the one
  // size is the number of links.
  if (type == elemtype::kSkin) {
    if (sorall(sizeArea, sizes, 1, 0, ier) != 0) return fail(4, ier);
    I4 count = 0;
    if (skiori(element, count, &growlist::entry<I4>(faceArea, faces, 1), &growlist::entry<I4>(senseArea, senses, 1),
               ier) != 0)
      return fail(9, ier);
    skins = 1;
    growlist::entry<I4>(sizeArea, sizes, 1) = n;
    sizes.count = 1;
    faces.count = senses.count = n;
    return;
  }
  I4 z = 0;
  lectp1(element, z, &growlist::entry<I4>(faceArea, faces, 1));
  I4 address = 0, length = 0;
  // A volume keeps its boundary record in another zone than the other types; the layout read from
  // it is the same.
  if (adres1(element, type == elemtype::kVolume ? kBoundaryZone : kSenseZone, address, length) != 0)
    return fail(10, ier::kAddressNotFound);
  const I4 w = rec::BoundaryRecord::domains(blk::zoneStart(address));
  // The counts and one byte per face must lie inside the zone.
  if (w < 0 || rec::BoundaryRecord::words(w, n) > length) return fail(10, ier::kAddressNotFound);
  if (sorall(sizeArea, sizes, w, 0, ier) != 0) return fail(4, ier);
  // The record's address is taken again after the last table is made, so that the reads below do
  // not rest on one computed earlier.
  const std::byte* record = blk::zoneStart(address);
  for (I4 s = 1; s <= w; ++s) growlist::entry<I4>(sizeArea, sizes, s) = rec::BoundaryRecord::faces(record, s);
  for (I4 i = 1; i <= n; ++i)
    growlist::entry<I4>(senseArea, senses, i) = (rec::BoundaryRecord::senseCode(record, i) & 1) != 0 ? 1 : -1;
  skins = w;
  // The counts are set last, once the three lists are filled.
  sizes.count = w;
  faces.count = senses.count = n;
}

// Small codes are answered without reading an element: 0 and -1 give 0, -2 gives 3, and any other
// negative number fails. Otherwise the value comes from zone 2, from its second word when the FR2
// is that of a plane and from its first when not.
void fr2ver(cI fr2, I value, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  value = 0;
  if (fr2 == 0 || fr2 == -1) return;
  if (fr2 == -2) {
    value = 3;
    return;
  }
  auto fail = [&](I4 code) {
    stage = 1;
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "FR2VER ");
  };
  if (fr2 < 0) return fail(ier::kMissingOrWrongType);
  I4 plane = 0, side = 0, e = 0;
  if (fr2gpl(fr2, plane, side, e) != 0) return fail(e);
  I4 pointer = 0;
  if (giucnz(fr2, pointer, e) != 0) return fail(ier::kReadFailed);
  I4 address = 0, length = 0;
  const I4 word = plane != 0 ? 2 : 1;
  // The zone must reach as far as the word about to be read.
  if (adres1(pointer, 2, address, length) != 0 || length < word) return fail(ier::kAddressNotFound);
  value = rec::i16at(rec::word(blk::zoneStart(address), word), 4);
}

// Runs two checks, surlis and cancln, on the surface of each face that does not lie on a plane,
// and counts what they report in `findings`. With `all` = 0 it stops after the first surface
// checked. Every exit after the frame is opened must close it, which fail() and the last lines do
// after releasing the tables.
void fr2vco(cI all, cI element, I findings, cV /*unread*/, GrowList& list, I ier) {
  static I4 stage;
  static I4 sizeFixed[1], faceFixed[1], senseFixed[1];
  static GrowList sizes, faces, senses, blocks;
  static work::Words links;
  stage = 0;
  ier = 0;
  findings = 0;
  qframe::open("FR2VCO  ");
  empty(sizes);
  empty(faces);
  empty(senses);
  if (blocks.handle != 0) detes(blocks.handle);
  blocks = GrowList{0, 0, 0, 0, -40};
  if (list.handle != 0 && list.kind != 3) detes(list.handle);
  list = GrowList{0, 0, 0, 0, 3};
  auto release = [&]() {
    empty(sizes);
    empty(faces);
    empty(senses);
    if (blocks.handle != 0) detes(blocks.handle);
    blocks = GrowList{0, 0, 0, 0, -40};
    links.release();
  };
  I4 pointer = 0, type = 0, subtype = 0;
  auto diagnose = [&]() { qframe::message(3, element, type, subtype); };
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    release();
    trace::failure(trace::stageThousand(stage, ier), "FR2VCO ");
    qframe::close(false, ier);
  };
  I4 e = 0;
  if (giucnz(element, pointer, e) != 0) return fail(1, ier::kReadFailed);
  type = resolved(pointer, subtype);
  // These values hold for the types other than FR2 and for an FR2 of value 1 to 3; the FR2 branch
  // below lowers the mode to 0 and changes the tolerance for value 0 or a plane.
  I4 mode = 1;
  R8 tolerance = 2.5 * blk::TOL(10);
  // The faces examined: pointers, or 0 for the element itself.
  I4 n = 0;
  // Must agree with the branches below that set n: an FR2 has its faces from expfr2, a face stands
  // for itself, and other face-bounded types use their links. The 0 given for a surface makes the
  // loop keep the element as the surface.
  auto face = [&](I4 k) -> I4 {
    if (type == elemtype::kBoundary && subtype == elemtype::kFr2) return growlist::entry<I4>(faceFixed, faces, k);
    if (type == elemtype::kFace) return pointer;
    if (type == elemtype::kSurface) return 0;
    return links(k);
  };
  if (type == elemtype::kBoundary && (subtype == elemtype::kFr0 || subtype == elemtype::kFr1)) {
    diagnose();
    return fail(7, ier::kMissingOrWrongType);
  }
  if (type == elemtype::kBoundary && subtype == elemtype::kFr2) {
    I4 skins = 0;
    expfr2(pointer, skins, sizeFixed, sizes, faceFixed, faces, senseFixed, senses, e);
    qframe::word(qframe::kErrorWord) = e;
    if (e != 0) return fail(1, checkIer(e));
    I4 value = 0;
    fr2ver(element, value, e);
    qframe::word(qframe::kErrorWord) = e;
    if (e != 0) return fail(5, checkIer(e));
    I4 plane = 0, side = 0;
    fr2gpl(element, plane, side, e);
    n = faces.count;
    if (plane != 0) {
      // The FR2 of a plane carries its own mark (77) there: its one element is a plane,
      // which the walk passes over.
      mode = 0;
      tolerance = blk::TOL(1);
    } else if (value == 0) {
      mode = 0;
      tolerance = blk::TOL(1);
    } else if (value < 1 || value > 3) {
      diagnose();
      return fail(6, ier::kMissingOrWrongType);
    }
  } else if (type == elemtype::kVolume || type == elemtype::kSkin || type == elemtype::kBoundary ||
             type == elemtype::kVel) {
    lectp0(pointer, n);
    // At least one word is asked for, so an element without links does not request an empty table.
    if (!links.reserve(std::max(n, 1))) return fail(8, ier::kAllocationRefused);
    lectp1(pointer, n, links.data());
  } else if (type == elemtype::kFace || type == elemtype::kSurface) {
    n = 1;
  } else {
    diagnose();
    return fail(9, ier::kMissingOrWrongType);
  }
  std::byte* base = blk::data().base;
  for (I4 k = 1; k <= n; ++k) {
    I4 surface = pointer, surfaceType = type;
    if (const I4 f = face(k); f != 0) {
      I4 ft = 0, fs = 0;
      lectyp(f, ft, fs);
      if (ft == elemtype::kPlane) continue;  // the FR2 of a plane
      // A face for which recfon finds no surface is passed over without failing the check.
      // Otherwise the call replaces the surface and its type.
      if (recfon(f, surface, surfaceType) != 0) continue;
    }
    if (surfaceType == elemtype::kPlane) continue;
    I4 number = 0;
    if (giurec(surface, number, e) != 0) return fail(3, ier::kReadFailed);
    surlis(mode, number, tolerance, base, blocks, e);
    qframe::word(qframe::kErrorWord) = e;
    if (e != 0) return fail(4, checkIer(e));
    // More than one block counts as a single finding, however many there are, and cancln can add a
    // second for the same surface.
    if (blocks.count > 1) ++findings;
    I4 result = 0, code = 0;
    cancln(surface, 0, result, code);
    if (result != 0 || code != 0) ++findings;
    // Skipped planes do not get this far, so with `all` = 0 the loop goes on until one surface has
    // really been checked.
    if (all == 0) break;
  }
  release();
  qframe::close(true, 0);
}

// Checks the curve behind each link and free edge of the faces, and with `repair` = 1 also repairs
// it. Since a repair can give a face another number, the faces are registered beforehand and
// `faceNumbers` is brought up to date at the end; the array is therefore both input and output.
I4 fr2darb(cI repair, cI n, I4* faceNumbers, I findings, I ier) {
  static I4 stage;
  static I4 fixedRows[kFixedRows];
  static GrowList registry, freeEdges, linkRows;
  static work::Words rowTable(fixedRows, kFixedRows);
  stage = 0;
  ier = 0;
  findings = 0;
  const bool repairs = repair == 1;
  std::byte* base = blk::data().base;
  registry = GrowList{0, 0, 0, 0, 2};
  freeEdges = GrowList{0, 0, 0, 0, 2};
  linkRows = GrowList{0, 0, 0, 0, 2};
  bool registryUsed = false;
  // Frees the tables and, when this call used it, ends the registry.
  auto finish = [&]() {
    for (GrowList* l : {&registry, &freeEdges, &linkRows}) {
      if (l->handle != 0) detes(l->handle);
      *l = GrowList{0, 0, 0, 0, 2};
    }
    rowTable.release();
    if (registryUsed) {
      GrowList none{0, 0, 0, 0, 2};
      I4 e = 0;
      ytsmar(0, base, none, e);
      registryUsed = false;
      // An earlier failure keeps its own stage and IER; trouble in ending the registry is reported
      // only when nothing else went wrong.
      if (e != 0 && ier == 0) {
        stage = 13;
        ier = ier::kAllocationRefused;
        return 1;
      }
    }
    return 0;
  };
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    finish();
    trace::failure(trace::stageThousand(stage, ier), "FR2DARB ");
    return 1;
  };
  I4 e = 0;
  if (repairs) {
    // Set before the call, so that finish() also ends a registry whose start failed.
    registryUsed = true;
    GrowList none{0, 0, 0, 0, 2};
    ytsmar(3, base, none, e);
    if (e != 0) return fail(1, e);
    GrowList given{0, 0, n, n, 2};
    ytsmar(2, faceNumbers, given, e);
    if (e != 0) return fail(2, e);
  }
  I4 nLinks = 0, nFree = 0;
  if (ytlkf2b(n, faceNumbers, nLinks, nFree, freeEdges, base, linkRows, base, e) != 0) return fail(3, e);
  // One loop runs over both tables, links first. A link has 5 words with the boundary third, a
  // free edge 2 words with it second. For 3 links and 2 free edges, item 3 reads position 13 of
  // the links, item 4 position 2 of the free edges and item 5 position 4.
  for (I4 item = 1; item <= nLinks + nFree; ++item) {
    const I4 boundary = item <= nLinks ? growlist::entryAtPosition<I4>(base, linkRows, 5 * (item - 1) + 3)
                                       : growlist::entryAtPosition<I4>(base, freeEdges, 2 * (item - nLinks - 1) + 2);
    I4 synonym = 0, flag = 0;
    if (cresyn(boundary, synonym, flag, e) != 0) return fail(4, e);
    if (flag != 0 || synonym == 0) continue;
    I4 synonymPointer = 0;
    if (giucnz(synonym, synonymPointer, e) != 0) return fail(5, ier::kReadFailed);
    I4 geometry = 0;
    if (lecchn(elemtype::kLinkComponents, synonymPointer, 0, geometry) != 0 || geometry == 0)
      return fail(6, ier::kAddressNotFound);
    I4 gt = 0, gs = 0;
    lectyp(geometry, gt, gs);
    // Other geometry, such as a line, has nothing to check here.
    if (gt != kCurve) continue;
    I4 curve = 0;
    if (giurec(geometry, curve, e) != 0) return fail(7, ier::kReadFailed);
    I4 position = 0;
    const I4 codes[1] = {kLowOrderCurve};
    if (ysrtyp(curve, 1, codes, position, e) != 0) return fail(8, e);
    // A nonzero position means the curve contains the listed arc type, and such a curve is left
    // alone.
    if (position != 0) continue;
    I4 arcs = 0;
    prxmjo(&synonymPointer, 1, arcs, e);
    if (e != 0) return fail(9, e);
    // Three words per arc for the rows of fr1vco, then two blocks of arcs + 1 words for fr1rco.
    // Ten arcs need 52 words, exactly the fixed area: rows at 1..30, blocks at 31..41 and 42..52.
    const I4 words = 5 * arcs + 2;
    if (arcs > kFixedArcs && rowTable.capacity() < words) {
      // The old contents may go, as the table is filled anew for each curve.
      rowTable.release();
      if (!rowTable.reserve(words)) return fail(10, ier::kAllocationRefused);
    }
    const I4 one = 1;
    I4 counts[3] = {0, 0, 0}, entries[1] = {0};
    if (fr1vco(1, &one, &curve, &one, 1, counts, entries, rowTable.data(), e) != 0) return fail(11, e);
    const I4 found = counts[0] + counts[1];
    // Counted before any repair, so `findings` tells what was found and not what remains.
    findings += found;
    if (found > 0 && repairs) {
      I4 out = 0;
      const std::int8_t yes = -1;
      if (fr1rco(1, 1, curve, 1, 1, entries[0], rowTable.data(), out, &rowTable(3 * arcs + 1), yes,
                 &rowTable(4 * arcs + 2), e) != 0)
        return fail(12, e);
    }
  }
  if (repairs) {
    ytsmar(1, base, registry, e);
    if (e != 0) return fail(2, e);
    // Entry k of the registry is paired with the k-th face given, so the counts must match before
    // the loop relies on it.
    if (registry.count != n) return fail(15, ier::kMissingOrWrongType);
    for (I4 k = 1; k <= n; ++k) {
      const I4 now = growlist::entry<I4>(base, registry, k);
      if (now == faceNumbers[k - 1]) continue;
      const R8 value = 0.0;
      // sofoto needs the old number as well as the new one, so the caller's entry is replaced only
      // afterwards. A failure here leaves the earlier entries already updated.
      if (sofoto(12, &value, 1, &faceNumbers[k - 1], now, e) != 0) return fail(16, e);
      faceNumbers[k - 1] = now;
    }
  }
  // finish() sets stage and IER when the registry cannot be ended but does not trace them, so that
  // is done here.
  if (finish() != 0) {
    trace::failure(trace::stageThousand(stage, ier), "FR2DARB ");
    return 1;
  }
  return 0;
}

}  // extern "C"
