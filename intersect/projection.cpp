// A stretch of a piece laid onto the support of a face inside the face's box: the piece
// itself or a piece of its block already there (its points carried by marching), else the
// stretch's curve in space projected onto the support, wholly or from one end up to where
// it leaves the box (then the point of the source piece where it stops is recorded too).
// Between two planes the projection goes through a temporary plane and a limited surface
// cut from it by the box (isgprp).

#include <cstring>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "intersect/transfer.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using isg::transfer::Table;

constexpr I4 kSpaceKind = 4;
constexpr I4 kWhole = 1, kPartial = 3;  // projection statuses
constexpr I4 kNoMatch = 23;
constexpr char kPrpName[] = "ISGPRP  ";
constexpr char kPf1Name[] = "ISGWPF1  ";

// The temporary plane and limited surface of isgprp, erased on every exit through the
// pointers held since they were made.
struct Temporaries {
  I4 plane = 0, surface = 0;
  ~Temporaries() {
    I4 own = 0;
    if (surface != 0) mbueff(surface, own);
    if (plane != 0) mbueff(plane, own);
  }
};

// The point of arc `arc` of a curve of kind 249 at t on its support (order 0).
bool uvPoint(const std::byte* curve, I4 arc, R8 t, const std::byte* support, bool plane, R8* point) {
  I4 word = 0;
  if (adrarc(curve, arc, word) != 0) return false;
  const I4 zero = 0;
  return (plane ? appas(rec::word(curve, word), support, t, point, zero)
                : appar(rec::word(curve, word), support, t, point, zero)) == 0;
}

}  // namespace

extern "C" {

I4 isgprp(const R8* source, cV curve, cV limits, const R8* target, cV uvbox, V base, I4* table, V limitsOut, I status,
          I ier) {
  ier = 0;
  status = 0;
  I4 stage = 0;
  const I4 callerHandle = table[1];
  {
    Table space, onSurface, again;
    Temporaries temporary;
    auto body = [&]() -> I4 {
      I4 position = 0, count = 0, length = 0;
      EdgeArcRange spaceLimits{};
      if (wtapcp(source, curve, limits, base, space.handle, position, count, length, &spaceLimits, ier) != 0 ||
          ier != 0) {
        if (ier == 0) ier = kNoMatch;
        return 2;
      }
      space.start = position + 1;

      const std::int8_t visible = 0;
      const I4 subtype = 0;
      I4 plane = 0;
      if (defpl(visible, subtype, target, plane, ier) != 0) return 3;
      temporary.plane = plane;
      I4 planeNumber = 0;
      giupla(plane, planeNumber);
      const auto box = rec::load<rec::UvBox>(uvbox);
      const R8 minimum[2] = {box.uMin, box.vMin}, maximum[2] = {box.uMax, box.vMax};
      I4 surfaceNumber = 0;
      if (ysmtps(planeNumber, minimum, maximum, surfaceNumber, ier) != 0) return 5;
      I4 surface = 0;
      if (giucnz(surfaceNumber, surface, ier) != 0) return 6;
      temporary.surface = surface;
      I4 address = 0, words = 0;
      if (adres1(surface, isg::kRecordZone, address, words) != 0) {
        ier = ier::kMissingOrWrongType;
        return 7;
      }
      const std::byte* record = blk::zoneStart(address);

      // Onto the limited surface, within its whole cell.
      const rec::UvBox cell{1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0};
      I4 arcSlots[2] = {0, 0};
      R8 parameterSlots[2] = {0.0, 0.0}, start[3] = {0.0, 0.0, 0.0};
      EdgeArcRange surfaceLimits{};
      wpcrs4(space.words(), &spaceLimits, record, &cell, arcSlots, parameterSlots, start, base, onSurface.handle,
             position, count, length, &surfaceLimits, status);
      if (status != kWhole && status != kPartial) {
        ier = status == ier::kAllocationRefused ? ier::kAllocationRefused : -1;
        return 9;
      }
      onSurface.start = position + 1;
      space.release();

      // Back into space, and onto the target plane.
      EdgeArcRange againLimits{};
      if (wlarcr(record, onSurface.words(), &surfaceLimits, base, again.handle, position, count, length, &againLimits,
                 ier) != 0 ||
          ier != 0) {
        if (ier == 0) ier = kNoMatch;
        return 10;
      }
      again.start = position + 1;
      I4 onPlane = 0;
      wpcrpl(again.words(), &againLimits, target, base, table[1], table[0], count, table[2], limitsOut, onPlane);
      if (onPlane != kWhole) {
        ier = onPlane == ier::kAllocationRefused ? ier::kAllocationRefused : -1;
        return 11;
      }
      table[0] += 1;
      return 0;
    };
    stage = body();
  }
  if (stage == 0) return 0;
  if (callerHandle == 0 && table[1] != 0) detes(table[1]);
  trace::failure(trace::ierHundred(ier, stage), kPrpName);
  return 1;
}

}  // extern "C"

// ---- isgwpf1 ----

namespace {

// The request, and what is read of the stretch and the supports (block, kind-4 piece,
// stretch, source and target).
struct Carry : isg::transfer::Context {
  I4 piece = 0, first = 0, second = 0, endMode = 0, target = 0;
  const void* box = nullptr;
  R8 p[3] = {0.0, 0.0, 0.0};  // the starting end on the source support
};

// Start value of isgmto for a point: the piece's end for -2, its start otherwise.
R8 startValue(I4 point) { return point == isg::kEnd ? 1.0 : 0.0; }

// A piece of the block already on the target onto which both points march: true with the
// piece and the marched points out.  A march that fails forgets a kind-4 piece met so far.
bool onTargetInBlock(Carry& c, I& newpiece, I& newfirst, I& newsecond, I& ier) {
  const bool whole = c.first == isg::kStart && c.second == isg::kEnd;
  const IsgLists& l = wb::isgLists;
  I4 k = wb::listHas(l.BLO, c.block) ? wb::blo(c.block).I4BZPR : 0;
  for (I4 steps = 0; isg::pieceExists(k) && steps < l.ZBL.count; ++steps, k = wb::zbl(k).I4ZSUI) {
    const ZblRecord& z = wb::zbl(k);
    if (whole && z.I2ZTYP == kSpaceKind) c.kind4 = k;
    if (z.I2ZTYP != 1 || z.IZFON != c.target) continue;
    const I4 checked = 1;
    if (isgmto(c.piece, isg::kStart, isg::kEnd, k, isg::kStart, isg::kEnd, c.first, newfirst, startValue(c.first),
               checked, ier) == 0 &&
        isgmto(c.piece, isg::kStart, isg::kEnd, k, isg::kStart, isg::kEnd, c.second, newsecond, startValue(c.second),
               checked, ier) == 0) {
      newpiece = k;
      return true;
    }
    ier = 0;
    c.kind4 = 0;
    newfirst = c.first;
    newsecond = c.second;
  }
  return false;
}

// The cut point of the source piece at the point in space.
I4 recordCut(const Carry& c, const R8* at, I& cut, I& ier) {
  isgwpc(at, c.piece, c.first, c.second, cut, ier);
  return ier != 0 ? 15 : 0;
}

// Between two planes: isgprp, and with a partial projection the cut point at the new
// curve's end farther from the starting end.  0, or the failing stage.
I4 projectBetweenPlanes(const Carry& c, Table& curve, EdgeArcRange& newLimits, I& status, I& cut, I& ier) {
  I4 table[3] = {0, 0, 0};
  const I4 failed =
      isgprp(reinterpret_cast<const R8*>(c.from.record), c.curve(), &c.limits, reinterpret_cast<const R8*>(c.to.record),
             c.box, blk::data().base, table, &newLimits, status, ier);
  curve.start = table[0];
  curve.handle = table[1];
  if (failed != 0 || ier != 0) {
    curve.release();
    return 13;
  }
  if (status != kPartial) {
    ier = ier::kBadMode;
    return 17;
  }
  // The ends of the new curve, each read on its own arcs.
  R8 p1[3] = {}, p2[3] = {};
  if (!uvPoint(curve.words(), newLimits.firstArc, newLimits.firstParameter, c.to.record, true, p1) ||
      !uvPoint(curve.words(), newLimits.secondArc, newLimits.secondParameter, c.to.record, true, p2)) {
    ier = kNoMatch;
    return 15;
  }
  const I4 three = 3;
  const R8 d1 = cadis(p1, c.p, three), d2 = cadis(p2, c.p, three);
  return recordCut(c, d1 < d2 ? p2 : p1, cut, ier);
}

// Otherwise: the stretch's curve in space (the block's kind-4 piece when the whole piece is
// asked and one exists, else made and recorded as one), relimited and projected onto the
// target.  0, or the failing stage.
I4 projectInSpace(Carry& c, Table& curve, EdgeArcRange& newLimits, I& status, I& cut, I& ier) {
  Table scratch;
  EdgeArcRange limits{};
  if (const I4 stage = isg::transfer::spaceCurve(c, scratch, limits, ier); stage != 0) return stage;

  I4 position = 0, count = 0, length = 0;
  I4 arcSlots[2] = {0, 0};
  R8 parameterSlots[2] = {0.0, 0.0};
  if (c.to.plane()) {
    wpcrpl(scratch.words(), &limits, c.to.record, blk::data().base, curve.handle, position, count, length, &newLimits,
           status);
  } else {
    arcSlots[0] = c.endMode == 1 ? limits.firstArc : limits.secondArc;
    parameterSlots[0] = c.endMode == 1 ? limits.firstParameter : limits.secondParameter;
    wpcrs4(scratch.words(), &limits, c.to.record, c.box, arcSlots, parameterSlots, c.p, blk::data().base, curve.handle,
           position, count, length, &newLimits, status);
  }
  if (status != kWhole && status != kPartial) {
    curve.release();
    ier = status == ier::kAllocationRefused ? ier::kAllocationRefused : kNoMatch;
    return 9;
  }
  curve.start = position + 1;
  if (status == kPartial) {
    // Where the projection stopped, on the curve in space.
    const int slot = c.endMode == 1 ? 1 : 0;
    I4 word = 0;
    R8 stop[3] = {};
    const I4 three = 3, zero = 0;
    if (arcSlots[slot] == 0 || adrarc(scratch.words(), arcSlots[slot], word) != 0 ||
        appor(rec::word(scratch.words(), word), parameterSlots[slot], stop, three, zero) != 0) {
      ier = kNoMatch;
      return 15;
    }
    return recordCut(c, stop, cut, ier);
  }
  return 0;
}

I4 carry(Carry& c, I& newpiece, I& newfirst, I& newsecond, I& status, I& cut, I& ier) {
  if (!isg::pieceExists(c.piece) || wb::zbl(c.piece).I2ZTYP != 1 || isg::foreignPoint(c.first, c.piece) ||
      isg::foreignPoint(c.second, c.piece)) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  ier = 0;
  const ZblRecord& z = wb::zbl(c.piece);
  if (z.IZFON == c.target) {
    newpiece = c.piece;
    status = kWhole;
    return 0;
  }
  c.block = z.I4ZBLO;
  const I4 source = z.IZFON;
  if (onTargetInBlock(c, newpiece, newfirst, newsecond, ier)) {
    status = kWhole;
    return 0;
  }
  for (auto [number, s] : {std::pair{c.target, &c.to}, std::pair{source, &c.from}})
    if (const I4 stage = isg::readSupportOrStage(number, *s, 2, ier::kMissingOrWrongType, ier); stage != 0)
      return stage;
  I4 ignored = 0;
  if (isglcz(c.piece, c.first, c.second, c.position, c.limits, ignored, ier) != 0) return 4;
  if (c.endMode != 1 && c.endMode != 2) {
    ier = -1;
    return 16;
  }
  const I4 arc = c.endMode == 1 ? c.limits.firstArc : c.limits.secondArc;
  const R8 t = c.endMode == 1 ? c.limits.firstParameter : c.limits.secondParameter;
  if (arc != 0) uvPoint(c.curve(), arc, t, c.from.record, c.from.plane(), c.p);

  Table curve;
  EdgeArcRange newLimits{};
  const I4 stage = c.from.plane() && c.to.plane() ? projectBetweenPlanes(c, curve, newLimits, status, cut, ier)
                                                  : projectInSpace(c, curve, newLimits, status, cut, ier);
  if (stage != 0) return stage;
  if (isgwrz(c.block, 1, c.target, curve.start, curve.handle, newpiece, ier) != 0) return 10;
  curve.take();
  if (c.first > 0 && isgwre(newpiece, newLimits.firstArc, newLimits.firstParameter, newfirst, ier) != 0) return 10;
  if (c.second > 0 && isgwre(newpiece, newLimits.secondArc, newLimits.secondParameter, newsecond, ier) != 0) return 10;
  return 0;
}

}  // namespace

extern "C" {

I4 isgwpf1(cI piece, cI first, cI second, cI endMode, cI support, cV uvbox, I newpiece, I newfirst, I newsecond,
           I status, I cut, I ier) {
  newfirst = first;
  newsecond = second;
  cut = 0;
  Carry c;
  c.piece = piece;
  c.first = first;
  c.second = second;
  c.endMode = endMode;
  c.target = support;
  c.box = uvbox;
  const I4 stage = carry(c, newpiece, newfirst, newsecond, status, cut, ier);
  trace::failure(stage == 0 ? 0 : trace::stageThousand(stage, ier), kPf1Name);
  return stage == 0 ? 0 : 1;
}

}  // extern "C"
