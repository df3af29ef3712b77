// One point shared by two pieces: a point of a first piece carried onto a second by the
// library's marching (the projection when that fails), recorded there; and whether a point
// of a piece is one of a list of points of the same piece.

#include <algorithm>
#include <cmath>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/segments.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kMarchOff = 4713;     // the marched point lies farther than TOL(1)
constexpr I4 kProjectedFar = 105;  // the projected point lies farther than 1.1 TOL(1)
constexpr R8 kFarFactor = 1.21;    // (1.1)^2, against squared distances
constexpr R8 kSamePosition = 1e-15;
constexpr I4 kCheckedMode = 1;
constexpr I4 kTrustingMode = 0;

// The model point at (arc, t) of a stretch's curve on its support.
bool pointOn(const isg::Stretch& s, I4 arc, R8 t, R8* point) {
  I4 word = 0;
  if (adrarc(s.curve(), arc, word) != 0) return false;
  const std::byte* a = rec::word(s.curve(), word);
  const I4 order = 0;
  if (!s.support.plane()) return appar(a, s.support.record, t, point, order) == 0;
  if (!seg::isSegment(a)) return appas(a, s.support.record, t, point, order) == 0;
  seg::point(a, s.support.record, t, point);  // appas's, in closed form
  return true;
}

// The march onto a stretch of one straight arc (order 2) on a plane, in closed form: the
// foot of the point on the segment, clamped to the stretch, as the marching routine's
// search settles on a line from any start.  False, nothing written, where that search
// would decide: another stretch, a segment shorter than 1e-12, an arc or point not read,
// or a foot farther than its reach (1.1 TOL(1)).
bool footOnSegment(const isg::Stretch& s, const R8* point, I4& arc, R8& t) {
  const EdgeArcRange& l = s.limits;
  if (!s.support.plane() || l.firstArc != l.secondArc || l.firstArc < 1 ||
      l.firstArc > isg::arcCount(s.curve()) || !(l.firstParameter <= l.secondParameter))
    return false;
  I4 word = 0;
  if (adrarc(s.curve(), l.firstArc, word) != 0) return false;
  const std::byte* a = rec::word(s.curve(), word);
  if (!seg::isSegment(a)) return false;
  R8 x0[3], x1[3];
  seg::point(a, s.support.record, l.firstParameter, x0);
  seg::point(a, s.support.record, l.secondParameter, x1);
  R8 d[3], r[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = x1[k] - x0[k];
    r[k] = point[k] - x0[k];
  }
  const R8 dd = vor(d);
  if (!(dd > 1e-24)) return false;
  const R8 f = (r[0] * d[0] + r[1] * d[1] + r[2] * d[2]) / dd;
  const R8 span = l.secondParameter - l.firstParameter;
  const R8 at = f >= 1.0 ? l.secondParameter : f <= 0.0 ? l.firstParameter : l.firstParameter + f * span;
  const R8 g = std::clamp(f, 0.0, 1.0);
  R8 foot[3];
  for (int k = 0; k < 3; ++k) foot[k] = x0[k] + g * d[k];
  const R8 reach = 1.1 * blk::TOL(1);
  if (!(cadis(foot, point) <= reach * reach)) return false;
  arc = l.firstArc;
  t = at;
  return true;
}

// Work record of the marching routine: the two supports' numbers in the low halves of
// words 1 and 2, words 3 and 4 zero.
struct MarchWork {
  I4 support1, zero1, support2, zero2;
  I8 words3and4[2];
};
static_assert(sizeof(MarchWork) == 32 && offsetof(MarchWork, support2) == 8);

// Parameter position arc + t of a point of a piece whose curve has `arcs` arcs.
struct Position {
  I4 arc = 0;
  R8 t = 0.0;
  R8 value() const { return arc + t; }
};
bool positionOf(I4 point, I4 piece, I4 arcs, Position& p) {
  if (point == isg::kStart)
    p = {1, 0.0};
  else if (point == isg::kEnd)
    p = {arcs, 1.0};
  else if (point >= 1 && !isg::foreignPoint(point, piece)) {
    const ExtRecord& e = wb::ext(point);
    p = {e.I2EARC > arcs ? e.I2EARC - arcs : e.I2EARC, e.EWPARM};
  } else {
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

I4 isgmto(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI start, I newpoint, cR position,
          cI mode, I ier) {
  ier = 0;
  const R8 tol1 = blk::TOL(1);
  const R8 tolerance2 = tol1 * tol1;
  if (piece2 == -1) {
    newpoint = -1;
    return 0;
  }
  auto fail = [&](I4 value, I4 stage, bool traced = true) {
    ier = value;
    if (traced) trace::failure(trace::ierHundred(ier, stage), "ISGMTO  ");
    return 1;
  };
  const I4 pieces[2] = {piece1, piece2};
  I4 ends[2][2] = {{first1, second1}, {first2, second2}};
  isg::Stretch s[2];
  I4 supports[2] = {};
  wb::CurveSupport zones[2];
  for (int k = 0; k < 2; ++k) {
    isg::openEnds(ends[k][0], ends[k][1]);
    if (wb::curveWithSupport(pieces[k], ends[k][0], ends[k][1], s[k].position, s[k].limits, supports[k], zones[k],
                             ier) != 0)
      return fail(ier, 1);
  }
  for (int k = 0; k < 2; ++k) {
    if (const I4 stage =
            isg::readSupportOrStage(supports[k], zones[k], s[k].support, 2, ier::kMissingOrWrongType, ier);
        stage != 0)
      return fail(ier, stage);
  }

  I4 arc1 = 0;
  R8 t1 = 0.0;
  if (start > 0) {
    if (!isg::pointExists(start)) return fail(ier::kMissingOrWrongType, 1);
    arc1 = wb::ext(start).I2EARC;
    t1 = wb::ext(start).EWPARM;
  } else {
    wb::stretchPosition(s[0].limits, position, arc1, t1);
  }
  const I4 arcs1 = isg::arcCount(s[0].curve());
  if (arc1 > arcs1) arc1 -= arcs1;

  I4 arc2 = 0;
  R8 t2 = 0.0;
  R8 p1[3] = {}, p2[3] = {};
  if (!pointOn(s[0], arc1, t1, p1) || !footOnSegment(s[1], p1, arc2, t2)) {
    const MarchWork work{supports[0], 0, supports[1], 0, {0, 0}};
    wmarto1b(s[0].support.record, s[0].support.flag(), s[0].curve(), &s[0].limits, arc1, t1, s[1].support.record,
             s[1].support.flag(), s[1].curve(), &s[1].limits, arc2, t2, &work, ier);
  }
  if (ier == 0 && mode == kCheckedMode &&
      (!pointOn(s[0], arc1, t1, p1) || !pointOn(s[1], arc2, t2, p2) || cadis(p1, p2) > tolerance2))
    ier = kMarchOff;

  bool far = false;
  if (ier != 0) {
    if (!pointOn(s[0], arc1, t1, p1)) return fail(ier::kMissingOrWrongType, 4);
    I4 flag = 0, scratchArc = 0, scratchFlag = 0;
    R8 foot[3], tangent[3], distance2 = 0, scratchT = 0, scratchFoot[3], scratchTangent[3], scratchDistance = 0;
    const I4 one = 1;
    if (xptcr3(p1, one, s[1].support.type, s[1].curve(), &s[1].limits, s[1].support.record, one, arc2, t2, foot,
               tangent, distance2, flag, scratchArc, scratchT, scratchFoot, scratchTangent, scratchDistance,
               scratchFlag, ier) != 0)
      return fail(ier != 0 ? ier : 23, 4);
    ier = 0;
    far = distance2 > kFarFactor * tolerance2;
    if (!far && mode == kTrustingMode) trace::failure(-490, "ISGMTO_W");
  }
  t2 = isg::snapEnds(t2);
  if (isgwre(piece2, arc2, t2, newpoint, ier) != 0) return fail(ier, 5);
  if (far) return fail(kProjectedFar, 6, mode != kCheckedMode);
  return 0;
}

I4 isgcee(cI point, const I4* points, cI count, cI piece, cR tolerance, I index, I found, I ier) {
  ier = 0;
  index = 0;
  found = 0;
  const R8 tolerance2 = tolerance * tolerance;
  if (count <= 0) return 0;
  auto fail = [&](I4 value, I4 stage) {
    ier = value;
    trace::failure(trace::ierHundred(ier, stage), "ISGCEE  ");
    return 1;
  };
  if (!isg::pieceExists(piece)) return fail(ier::kMissingOrWrongType, 1);
  const ZblRecord& z = wb::zbl(piece);
  const std::byte* curve = wb::curveRecord(z);
  const I4 arcs = isg::arcCount(curve);
  Position p0, nearest;
  if (!positionOf(point, piece, arcs, p0)) return fail(ier::kMissingOrWrongType, 1);
  R8 best = blk::TOL(3);
  for (I4 k = 0; k < count; ++k) {
    Position p;
    if (!positionOf(points[k], piece, arcs, p)) return fail(ier::kMissingOrWrongType, 2);
    const R8 d = std::fabs(p.value() - p0.value());
    if (d < best) {
      index = k + 1;
      nearest = p;
      best = d;
    }
  }
  if (index == 0) return 0;
  if (best <= kSamePosition) {
    found = 1;
    return 0;
  }
  R8 a[3], b[3];
  if (isgeva(piece, 1, &point, 1, a, ier) != 0) return fail(ier, 3);
  if (isgeva(piece, 1, &points[index - 1], 1, b, ier) != 0) return fail(ier, 4);
  if (cadis(a, b) >= tolerance2) return 0;

  const Position& lo = nearest.value() < p0.value() ? nearest : p0;
  const Position& hi = nearest.value() < p0.value() ? p0 : nearest;
  const EdgeArcRange between{static_cast<I2>(lo.arc), static_cast<I2>(hi.arc), 0, lo.t, hi.t};
  I4 pointer = 0, hostIer = 0, address = 0, words = 0;
  if (giucnz(z.IZFON, pointer, hostIer) != 0) return fail(12, 5);
  const I4 type = elemtype::resolvedType(pointer);
  if (adres1(pointer, isg::kRecordZone, address, words) != 0) return fail(ier::kAddressNotFound, 6);
  R8 length = 0.0;
  if (longa2(type, blk::zoneStart(address), curve, &between, length) != 0) return fail(ier::kIndexOutOfRange, 7);
  if (length < tolerance) found = 1;
  return 0;
}

}  // extern "C"
