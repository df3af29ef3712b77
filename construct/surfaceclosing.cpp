// A curved face or limited surface closed into a solid (prxclo): a copy of it
// made, each boundary run leaving the closing plane cut off by a planar face to
// its chord, the rest of the boundary closed by one or two caps (at most four
// curves) or by a face on each loop's end plane, and the volume element of all
// these faces defined.

#include <cmath>
#include <cstdint>
#include <vector>

#include "construct/construct.h"
#include "elements/erasure.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/workarea.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kLinkComponents = 122, kLinkEdges = 124;
constexpr I4 kSideOwnFace = 1;  // a side closed by a planar face of its own
constexpr I4 kOwnFace = 1, kRun = 2,
             kOnPlane = 3;  // classes of a boundary curve
constexpr I4 kCoplanarCaps = 22, kWarpedCaps = 21,
             kSeveralFaces = 10;  // cap modes
constexpr I4 kCornersNotCoplanar = 459,
             kLoopNotPlanar = 458;  // end planes not all made
constexpr I4 kNoEndPlane = 2;       // plane flag: a loop has none
constexpr I4 kListedInPlace = 16;   // listed elements held without a table
constexpr I4 kRunInPlace = 12;      // run members held without a table
constexpr I4 kMaxSides = 4;
constexpr I4 kEndPlanes = 12;  // end planes held, one per loop
constexpr I4 kRefused = 23;

// A limited surface of one bilinear patch whose twist coefficients are all zero
// is a flat parallelogram.
bool flatPatch(const std::byte* record) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(record);
  if (head.nu != 1 || head.nv != 1) return false;
  const std::byte* cell = rec::word(record, rec::PatchSurfaceRecord::kHeadWords + 1);
  const auto patch = rec::load<rec::PatchRecord>(cell);
  if (patch.cu != 2 || patch.cv != 2) return false;
  for (I4 k = 1; k <= 3; ++k)
    if (rec::f64w(cell, rec::PatchRecord::coefWord(2, 2, 2, 2, k)) != 0.0) return false;
  return true;
}

// Erases a face this call made (number) with its edges, then the curves and
// geometric elements they lay on once no edge is left on them and nothing uses
// them, then its support once unused.
void eraseMade(I4 number) {
  I4 face = 0, e = 0;
  if (number <= 0 || giucnz(number, face, e) != 0 || e != 0 || face == 0) return;
  std::vector<I4> edges, carriers;
  for (I4 cursor = 0, next = 0, flag = 0, part = 0; lecpsu(face, cursor, next, flag, part) == 0; cursor = next)
    if (flag == 0) edges.push_back(part);
  I4 support = 0, supportKind = 0;
  recfon(face, support, supportKind);
  for (const I4 edge : edges) {
    I4 synonym = 0;
    if (recsyn(edge, synonym) == 0 && synonym != 0 && synonym != edge) carriers.push_back(synonym);
    for (I4 cursor = edge, member = 0; lecchn(kLinkEdges, edge, cursor, member) == 0; cursor = member)
      if (elemtype::resolvedType(member) != elemtype::kEdge) {
        carriers.push_back(member);
        break;
      }
  }
  mbueff(face, e);
  for (const I4 edge : edges) {
    supchn(kLinkEdges, edge);
    mbueff(edge, e);
  }
  for (const I4 carrier : carriers) {
    I4 n = 0;
    if (giurec(carrier, n, e) != 0 || e != 0 || elemtype::used(carrier)) continue;
    bool carriesEdge = false;
    for (I4 cursor = carrier, member = 0; !carriesEdge && lecchn(kLinkEdges, carrier, cursor, member) == 0;
         cursor = member)
      carriesEdge = elemtype::resolvedType(member) == elemtype::kEdge;
    if (!carriesEdge) mbueff(carrier, e);
  }
  I4 n = 0;
  if (support != 0 && giurec(support, n, e) == 0 && e == 0 && !elemtype::used(support)) mbueff(support, e);
}

}  // namespace

extern "C" {

void prxclo(cI surface, cI value, const R8* transform, cI mode, I vol, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  vol = 0;
  std::byte* const area = blk::data().base;
  const R8 tol2 = blk::TOL(2);

  I4 p = 0, t = 0, number = 0, edges = 0, supportType = 0;
  GrowList curves{0, 0, 0, 0, 2}, loops{0, 0, 0, 0, 2}, faces{0, 0, 0, 0, 2};
  WorkArea classes{0, 0, 0, 0};
  I4 reference = 0, planeFlag = 0, planeCount = 0;
  I4 planes[kEndPlanes] = {};
  I4 nLat = 0, nCap = 0, q = 0;
  work::Words table;
  I4 listedFixed[kListedInPlace] = {};
  work::Words listed(listedFixed, kListedInPlace);
  I4 runFixed[kRunInPlace] = {};
  work::Words run(runFixed, kRunInPlace);

  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  auto b = [&](I4 k) -> I4& { return growlist::entry<I4>(area, curves, k); };
  auto f = [&](I4 k) -> I4& { return growlist::entry<I4>(area, faces, k); };
  auto l = [&](I4 k) -> I4& { return growlist::entry<I4>(area, loops, k); };
  auto cls = [&](I4 k) -> CurveClass& { return *reinterpret_cast<CurveClass*>(blk::dataWord(I8(classes.start) + k)); };
  // Column c (1 to 6), row r of the face table.
  auto col = [&](I4 c, I4 r) -> I4& { return table(I8(c - 1) * (q + 2) + r); };
  auto solid = [&](I4 r) -> I4& { return col(5, r); };

  [&] {
    // The element to close: the first that the given element lists.
    I4 e = 0, given = 0;
    if (giucnz(surface, given, e) != 0 || e != 0 || given == 0) return fail(1, ier::kMissingOrWrongType);
    I4 count = 0;
    lectp0(given, count);
    if (count > 0) {
      if (!listed.reserve(count)) return fail(1, ier::kAllocationRefused);
      lectp1(given, count, listed.data());
      p = listed(1);
    }
    I4 subtype = 0;
    lectyp(p, t, subtype);
    if (t == elemtype::kIndirection) t = subtype;
    if (giurec(p, number, e) != 0 || e != 0 || number == 0) return fail(3, ier::kReadFailed);

    // A plane, or a limited surface that is a flat patch, gives no solid.
    bool refused = false;
    const std::byte* record = nullptr;
    if (t == elemtype::kFace) {
      tescro(p, 0, ier);
      if (ier != 0) return fail(33, ier);
      I4 length = 0, loopRecord = 0, supportRecord = 0;
      if (adrfac(p, length, loopRecord, edges, supportRecord, supportType) != 1)
        return fail(2, ier::kMissingOrWrongType);
      if (rec::i16at(blk::zoneStart(loopRecord), 0) > 1) return fail(2, ier::kMissingOrWrongType);
      refused = supportType == elemtype::kPlane;
      if (supportType == elemtype::kSurface) record = blk::zoneStart(supportRecord);
    } else if (t == elemtype::kSurface) {
      I4 address = 0, length = 0;
      if (adres1(p, 2, address, length) != 0 || address == 0) return fail(34, ier::kAddressNotFound);
      supportType = elemtype::kSurface;
      record = blk::zoneStart(address);
    }
    if (record != nullptr) refused = flatPatch(record);
    if (refused) return fail(35, ier::kIndexOutOfRange);

    // The copy, its boundary curves, loop counts and faces, and the end planes.
    const I4 noSurface = 0;
    const I4 spare = 0;
    ytaigu(transform, mode, noSurface, spare, number, area, reference, curves, loops, faces, planeFlag, planeCount,
           kEndPlanes, planes, ier);
    // A loop without an end plane is no failure here; the plane count below
    // decides.
    if (planeFlag == kNoEndPlane && (ier == kCornersNotCoplanar || ier == kLoopNotPlanar)) ier = 0;
    if (ier != 0) return fail(4, ier);
    const I4 nB = curves.count, nL = loops.count, nF = faces.count;
    const bool endPlanes = t == elemtype::kSkin || (t == elemtype::kFace && edges > kMaxSides);
    if (endPlanes && planeCount != nL) return fail(6, kRefused);

    // The face table, six columns of q + 2 rows.
    q = nB > 0 ? nF + nB + nL : (nF > 2 ? nF : 2);
    if (!table.take(6 * (q + 2))) return fail(7, ier::kAllocationRefused);
    for (I4 k = 1; k <= 6 * (q + 2); ++k) table(k) = 0;
    for (I4 k = 1; k <= nF; ++k) solid(k) = f(k);

    if (!endPlanes) {
      if (nB == 0) return;
      // Curves with no surface face to close have neither cap contour nor cap
      // mode.
      if (nF == 0) return fail(24, ier::kMissingOrWrongType);
      std::int8_t notCoplanar = 0;
      if (nF > 1) {
        for (I4 i = 1; i <= nB; ++i) col(1, i) = b(i);
      } else {
        I4 face = 0;
        if (giucnz(f(1), face, e) != 0 || e != 0 || face == 0) return fail(8, ier::kReadFailed);
        std::int8_t absent[kMaxSides] = {}, closed = 0, sides13 = 0, sides24 = 0;
        I4 codes[kMaxSides] = {}, sides[kMaxSides] = {}, sideCount = 0;
        if (tesclo(face, 0, absent, codes, closed, sides13, sides24, notCoplanar, sides, sideCount, ier) != 0)
          return fail(9, ier);
        for (I4 i = 1; i <= nB; ++i) {
          I4 curve = 0;
          if (giucnz(b(i), curve, e) != 0 || e != 0 || curve == 0) return fail(10, ier::kReadFailed);
          I4 cursor = 0;
          if (lecchn(kLinkComponents, curve, cursor, cursor) != 0) return fail(11, ier::kAddressNotFound);
          if (lecchn(kLinkEdges, cursor, cursor, cursor) != 0) return fail(12, ier::kAddressNotFound);
          I4 side = -1;
          for (I4 j = 0; j < kMaxSides && j < sideCount; ++j)
            if (sides[j] == cursor) side = j;
          if (side < 0) return fail(13, ier::kMissingOrWrongType);
          if (codes[side] == kSideOwnFace) {
            const I4 member = b(i);
            I4 chord = 0, lateral = 0;
            prflat(&member, 1, chord, lateral, ier);
            if (ier != 0) return fail(14, ier);
            col(1, i) = chord;
            solid(nF + ++nLat) = lateral;
          } else {
            col(1, i) = b(i);
          }
        }
        // Two chords on one line close the solid by themselves: the second's
        // edge goes onto the first's line and no cap is made.
        if (nB == 2 && notCoplanar == 0) {
          I4 chords[2] = {};
          if (giucnz(col(1, 1), chords[0], e) != 0 || e != 0) return fail(48, ier::kReadFailed);
          if (giucnz(col(1, 2), chords[1], e) != 0 || e != 0) return fail(49, ier::kReadFailed);
          I4 shape[2] = {};
          R8 frame[2][9] = {}, axis[2][6] = {}, measures[2][3] = {};
          for (I4 k = 0; k < 2; ++k) {
            yttycr(col(1, k + 1), shape[k], frame[k], axis[k], measures[k], ier);
            if (ier != 0) return fail(50 + k, ier);
          }
          bool oneLine = false;
          const R8 d = prosca(axis[0], axis[1]);
          if (shape[0] == 1 && shape[1] == 1 && std::fabs(std::fabs(d) - 1.0) < tol2) {
            R8 ends[6] = {}, foot[3] = {};
            tmnext(chords[0], ends, ier);
            if (ier != 0) return fail(52, ier);
            xptln(ends, axis[1], foot);
            oneLine = cadis(ends, foot, 3) < tol2 * tol2;
          }
          if (oneLine) {
            // Edges on one ring run as its line does: a second chord running
            // against the first is turned round with its edge first.
            if (d < 0) {
              const I4 one = 1, against = -1, noPlane = 0, second = col(1, 2);
              consen(one, &one, &second, &against, noPlane, ier);
              if (ier != 0) return fail(53, ier);
            }
            I4 a = 0, c1 = 0, c2 = 0;
            lecchn(kLinkComponents, chords[1], 0, a);
            lecchn(kLinkEdges, a, 0, c2);
            lecchn(kLinkComponents, chords[0], 0, a);
            lecchn(kLinkEdges, a, 0, c1);
            supchn(kLinkEdges, c2);
            ajochn(kLinkEdges, c2, c1);
            I4 erased = 0;
            mbueff(chords[1], erased);
            col(1, 2) = 0;
            return;
          }
        }
      }
      I4 n = nB;
      const I4 capMode = nF > 1 ? kSeveralFaces : notCoplanar != 0 ? kWarpedCaps : kCoplanarCaps;
      prfclo(&col(1, 1), n, capMode, &solid(nF + nLat + 1), nCap, ier);
      if (ier != 0) return fail(15, ier);
      if (nF > 1) {
        nLat = nCap;
        nCap = 0;
      }
      return;
    }

    // More than four curves: each closed on its loop's end plane.
    ytcfer(area, curves, loops, planes, classes, ier);
    if (ier != 0) return fail(16, ier);
    I4 j = 1;
    if (nL == 1) {
      bool other = false;
      for (I4 i = 1; i <= nB; ++i) other = other || cls(i).klass != kRun;
      if (!other) return fail(41, kCornersNotCoplanar);
      // A run across the loop's start is walked as one run.
      while (cls(1).klass == kRun && cls(nB).klass == kRun) {
        const I4 lastCurve = b(nB);
        const CurveClass lastClass = cls(nB);
        for (I4 i = nB; i > 1; --i) {
          b(i) = b(i - 1);
          cls(i) = cls(i - 1);
        }
        b(1) = lastCurve;
        cls(1) = lastClass;
      }
      for (I4 i = 1; i <= nB;) {
        const I4 klass = cls(i).klass;
        if (klass == kRun && i < nB && cls(i + 1).klass == kRun) {
          I4 length = 0;
          for (; i <= nB && cls(i).klass == kRun; ++i) {
            if (!run.reserve(length + 1)) return fail(17, ier::kAllocationRefused);
            run(++length) = b(i);
          }
          I4 chord = 0, lateral = 0;
          prflat(run.data(), length, chord, lateral, ier);
          if (ier != 0) return fail(17, ier);
          col(1, j++) = chord;
          solid(nF + ++nLat) = lateral;
        } else if (klass == kOwnFace || klass == kRun) {
          // A class-2 curve standing alone is cut off by its own chord.
          const I4 member = b(i++);
          I4 chord = 0, lateral = 0;
          prflat(&member, 1, chord, lateral, ier);
          if (ier != 0) return fail(18, ier);
          col(1, j++) = chord;
          solid(nF + ++nLat) = lateral;
        } else if (klass == kOnPlane) {
          col(1, j++) = b(i++);
        } else {
          return fail(16, ier::kMissingOrWrongType);
        }
      }
    } else {
      for (I4 i = 1; i <= nB; ++i)
        if (cls(i).klass != kOnPlane) return fail(19, kRefused);
      for (I4 i = 1; i <= nB; ++i) col(1, i) = b(i);
    }
    for (I4 k = 1, r = 1; k <= nL; ++k) {
      const I4 m = nL == 1 ? j - 1 : l(k);
      for (I4 i = r; i < r + m; ++i)
        if (giucnz(col(1, i), col(6, i), e) != 0 || e != 0) return fail(20, ier::kReadFailed);
      I4 plane = 0, face = 0;
      if (k > kEndPlanes || giucnz(planes[k - 1], plane, e) != 0 || e != 0) return fail(21, ier::kReadFailed);
      const I4 one = 1;
      prfpln(&col(6, r), &m, m, one, plane, face, ier);
      if (ier != 0) return fail(22, ier);
      I4 capFace = 0;
      if (giurec(face, capFace, e) != 0 || e != 0) {
        // The face is ours though its number is not: it goes with the clean-up.
        I4 erased = 0;
        mbueff(face, erased);
        return fail(23, ier::kReadFailed);
      }
      solid(nF + nLat + ++nCap) = capFace;
      r += m;
    }
  }();

  if (stage == 0) {
    // Groups: the surface faces 1, each lateral face its own, the caps one
    // more.
    const I4 nF = faces.count, n = nF + nLat + nCap;
    I4 g = 0;
    if (t == elemtype::kSkin) {
      for (I4 i = 1; i <= n; ++i) col(4, i) = col(2, i) = i;
      g = n;
    } else {
      for (I4 i = 1; i <= nF; ++i) col(4, i) = col(2, i) = 1;
      for (I4 i = 1; i <= nLat; ++i) {
        col(4, nF + i) = i + 1;
        col(2, nF + i) = i;
      }
      for (I4 i = nF + nLat + 1; i <= n; ++i) {
        col(4, i) = nLat + 2;
        col(2, i) = 2;
      }
      g = nLat + 1 + (nCap > 0 ? 1 : 0);
    }
    I4 scratch = 0, volume = 0;
    const I4 one = 1;
    // The volume step takes the faces by their pointers.
    for (I4 i = 1; i <= n && stage == 0; ++i) {
      I4 e = 0;
      if (giucnz(solid(i), col(6, i), e) != 0 || e != 0) fail(25, ier::kReadFailed);
    }
    if (stage == 0) {
      prxfin(scratch, one, value, n, g, &col(6, 1), &col(4, 1), &col(3, 1), &col(2, 1), one, &n, volume, ier);
      if (ier != 0)
        fail(25, ier);
      else
        vol = volume;
    }
  }

  I4 scratch = 0;
  if (stage == 0) {
    if (t == elemtype::kSkin && reference != 0) {
      I4 pointer = 0;
      if (giucnz(reference, pointer, scratch) == 0 && scratch == 0) mbueff(pointer, scratch);
    }
  } else {
    // Nothing made stays: every face of the solid with its edges, chords and
    // planes, the copy's faces among them, then the end planes no face took.
    if (table.capacity() > 0) {
      for (I4 r = faces.count + nLat + nCap; r >= 1; --r) eraseMade(solid(r));
    } else if (curves.handle != 0) {
      for (I4 k = 1; k <= faces.count; ++k) eraseMade(f(k));
    }
    if (t != elemtype::kFace && t != elemtype::kSurface && reference != 0) soxeff(reference, scratch);
    for (I4 k = 0; k < planeCount && k < kEndPlanes; ++k) {
      I4 pointer = 0;
      if (planes[k] > 0 && giucnz(planes[k], pointer, scratch) == 0 && scratch == 0) mbueff(pointer, scratch);
    }
  }
  if (curves.handle != 0) detes(curves.handle);
  if (classes.handle != 0) detes(classes.handle);
  table.release();
  listed.release();
  run.release();
  if (stage != 0) trace::failure(trace::stageThousand(stage, ier), "PRXCLO;");
}

}  // extern "C"
