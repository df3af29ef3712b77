// Coincidence and matching of stretches of curves on their supports: comare, wmarto1b,
// wmarto, marto.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "geometry/eval.h"
#include "geometry/feet.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

constexpr I4 kIerGeometry = 23, kIerHeader = 161;

// The curve kind of a support flag (1 plane, 0 limited surface); another flag is taken
// from the record.
I4 kindOfFlag(I4 flag, const void* record) {
  if (flag == 1) return geo::kPlaneKind;
  if (flag == 0) return geo::kSurfaceKind;
  return geo::supportType(record, 0) == geo::kPlane ? geo::kPlaneKind : geo::kSurfaceKind;
}

// Point of a curve of kind 249 at (arc, t), arc numbers up to 2A.
std::optional<Point3> pointOf(I4 kind, const void* curve, I4 arc, R8 t, const void* support) {
  if (!curve || !support) return std::nullopt;
  return geo::uvCurvePoint(curve, arc, t, support, kind == geo::kPlaneKind ? geo::kPlane : geo::kLimitedSurface);
}

// The position on stretch b matching a point: Newton from the guess, else the nearest
// point; nullopt when none lies within `reach`.
std::optional<geo::CurveFoot> matchOn(const geo::CurveStretch& b, const Point3& p, R8 guess, R8 reach) {
  const geo::CurveFoot near = geo::refineOnCurve(b, p, guess);
  if (near.distance2 <= reach * reach) return near;
  const geo::CurveFoot best = geo::nearestOnCurve(b, p);
  if (best.distance2 <= reach * reach) return best;
  return std::nullopt;
}

R8 reachOf() { return 1.1 * geo::tol(1); }

// True when the whole curve closes on itself in space.
bool closedCurve(const geo::CurveStretch& c) { return geo::distance(c.point(0.0), c.point(c.end())) <= geo::tol(1); }

// The stretch of whole curve B matching the stretch (a1, t1)-(a2, t2) of curve A.
std::optional<rec::EdgeLimits> transport(I4 kindA, const void* recordA, const void* curveA, const rec::EdgeLimits& l,
                                         I4 kindB, const void* recordB, const void* curveB) {
  const auto a = geo::CurveStretch::whole(kindA, curveA, recordA);
  const auto b = geo::CurveStretch::whole(kindB, curveB, recordB);
  const auto piece = geo::CurveStretch::make(kindA, curveA, &l, recordA);
  if (!a || !b || !piece) return std::nullopt;
  const Point3 p = piece->point(0.0), q = piece->point(piece->end());
  const auto sp = a->positionOf(l.firstArc, l.t1), sq = a->positionOf(l.lastArc, l.t2);
  const R8 scale = b->end() / a->end();
  const auto f = matchOn(*b, p, sp.value_or(0.0) * scale, reachOf());
  const auto g = matchOn(*b, q, sq.value_or(a->end()) * scale, reachOf());
  if (!f || !g) return std::nullopt;
  rec::EdgeLimits out{I2(f->arc), I2(g->arc), 0, f->t, g->t};
  const bool pieceClosed = geo::distance(p, q) <= geo::tol(1) &&
                           geo::distance(p, piece->point(0.5 * piece->end())) > geo::tol(1);
  const I4 count = b->arcCount();
  // a turn later: (arc + A, t), or (arc + A - 1, 1.0) at the start of an arc
  auto turnLater = [&](I4 arc, R8 t) {
    if (t == 0.0 && arc > 1) {
      out.lastArc = I2(arc - 1 + count);
      out.t2 = 1.0;
    } else {
      out.lastArc = I2(arc + count);
      out.t2 = t;
    }
  };
  if (pieceClosed && closedCurve(*b)) {
    turnLater(f->arc, f->t);
  } else if (g->s < f->s) {
    if (closedCurve(*b)) {
      turnLater(g->arc, g->t);
    } else {
      std::swap(out.firstArc, out.lastArc);
      std::swap(out.t1, out.t2);
    }
  }
  if (!geo::stretchArcs(out, count)) return std::nullopt;
  return out;
}

// A lower bound of the distance from a point to a stretch of a curve on a plane: its
// distance from the boxes of the arcs' images, each the plane's image of the arc's Bezier
// control points; 0 where no bound is taken (another support, a used range outside the
// arc's).  The boxes are made once for all the points asked.
class PlaneBoxes {
 public:
  PlaneBoxes(const geo::CurveStretch& c, const void* plane) {
    if (c.kind() != geo::kPlaneKind || !plane) return;
    const auto pl = geo::plane(plane);
    const Point3 o = pl.origin(), u = pl.u(), v = pl.v();
    for (std::size_t k = 0; k < c.size(); ++k) {
      const geo::CurvePiece& piece = c.piece(k);
      if (std::min(piece.t0, piece.t1) < 0.0 || std::max(piece.t0, piece.t1) > 1.0) {
        boxes_.clear();
        return;
      }
      const I4 n = rec::load<rec::ArcHeader>(piece.arc).order;
      if (n < 1 || n > rec::kMaxArcOrder) {
        boxes_.clear();
        return;
      }
      R8 cu[rec::kMaxArcOrder], cv[rec::kMaxArcOrder], bu[rec::kMaxArcOrder], bv[rec::kMaxArcOrder];
      R8 su = 0.0, sv = 0.0;
      for (I4 i = 1; i <= n; ++i) {
        cu[i - 1] = rec::f64w(piece.arc, rec::UvArc::uWord(i));
        cv[i - 1] = rec::f64w(piece.arc, rec::UvArc::vWord(n, i));
        su += std::fabs(cu[i - 1]);
        sv += std::fabs(cv[i - 1]);
      }
      geo::powerToBernstein(cu, n, bu);
      geo::powerToBernstein(cv, n, bv);
      Box b{geo::emptyExtent(), 0.0};
      for (I4 i = 0; i < n; ++i) geo::widen(b.box, geo::planePoint(pl, bu[i], bv[i]));
      // room for the rounding of the evaluated points, from the size of their terms
      b.slack = 1e-10 * (geo::norm(o) + geo::norm(u) * su + geo::norm(v) * sv);
      boxes_.push_back(b);
    }
    bounded_ = true;
  }

  R8 lower(const Point3& p) const {
    if (!bounded_) return 0.0;
    R8 best = std::numeric_limits<R8>::infinity();
    for (const Box& b : boxes_) {
      R8 d2 = 0.0;
      for (int m = 0; m < 3; ++m) {
        const R8 lo = b.box[std::size_t(2 * m)], hi = b.box[std::size_t(2 * m + 1)], x = p[std::size_t(m)];
        const R8 d = x < lo ? lo - x : x > hi ? x - hi : 0.0;
        d2 += d * d;
      }
      best = std::min(best, std::max(0.0, std::sqrt(d2) - b.slack));
    }
    return std::isfinite(best) ? best : 0.0;
  }

 private:
  struct Box {
    geo::Extent box;
    R8 slack;
  };
  std::vector<Box> boxes_;
  bool bounded_ = false;
};

// The stretch of the limits; when they run backwards (the last point before the first on
// one arc, or the last arc before the first), the stretch between the same two points
// forwards, with `reversed` set.
std::optional<geo::CurveStretch> orientedStretch(I4 kind, const void* curve, const void* limits, const void* record,
                                                 bool& reversed) {
  reversed = false;
  if (auto c = geo::CurveStretch::make(kind, curve, limits, record)) return c;
  if (!limits) return std::nullopt;
  const auto l = rec::load<rec::EdgeLimits>(limits);
  const bool backwards = l.lastArc < l.firstArc || (l.lastArc == l.firstArc && l.t2 < l.t1);
  if (!backwards) return std::nullopt;
  const rec::EdgeLimits forwards{l.lastArc, l.firstArc, l.zero, l.t2, l.t1};
  auto c = geo::CurveStretch::make(kind, curve, &forwards, record);
  if (c) reversed = true;
  return c;
}

}  // namespace

extern "C" {

I4 comare(cV limits1, cV curve1, cI /*element1*/, cV record1, cI flag1, cV limits2, cV curve2, cI /*element2*/,
          cV record2, cI flag2, I ier) {
  host::ensureInit();
  ier = 0;
  // A stretch whose first point lies after its last on an open curve is that stretch run
  // backwards: compared as its reverse, with the sense of the answer turned.
  bool reversed1 = false, reversed2 = false;
  const auto c1 = orientedStretch(kindOfFlag(flag1, record1), curve1, limits1, record1, reversed1);
  const auto c2 = orientedStretch(kindOfFlag(flag2, record2), curve2, limits2, record2, reversed2);
  if (!c1 || !c2) {
    ier = kIerHeader;
    return 0;
  }
  const R8 tolerance = geo::tol(1);
  const R8 t2 = tolerance * tolerance;
  // the two ends and seven interior samples of each within the tolerance of the other; the
  // middles first, where two curves from one point have parted the most
  constexpr I4 kSamples = 8;
  constexpr I4 kOrder[kSamples + 1] = {kSamples / 2, 0, 1, 2, 3, 5, 6, 7, 8};
  // a sample farther from the other curve's boxes than the tolerance settles it at once
  for (int side = 0; side < 2; ++side) {
    const geo::CurveStretch& a = side == 0 ? *c1 : *c2;
    const geo::CurveStretch& b = side == 0 ? *c2 : *c1;
    if (b.kind() != geo::kPlaneKind) continue;
    const PlaneBoxes boxes(b, side == 0 ? record2 : record1);
    for (const I4 k : kOrder)
      if (boxes.lower(a.point(a.end() * R8(k) / kSamples)) > tolerance) return 0;
  }
  R8 cosines[kSamples + 1] = {};
  for (int side = 0; side < 2; ++side) {
    const geo::CurveStretch& a = side == 0 ? *c1 : *c2;
    const geo::CurveStretch& b = side == 0 ? *c2 : *c1;
    for (const I4 k : kOrder) {
      const R8 s = a.end() * R8(k) / kSamples;
      const Point3 p = a.point(s);
      const geo::CurveFoot f = geo::nearestOnCurve(b, p);
      if (!(f.distance2 <= t2)) return 0;
      if (side == 0) {
        const Point3 ta = a.derivative(s, 1);
        const auto [piece, t] = b.locate(f.s);
        const Point3 tb = b.atArc(piece, t, 1).value_or(Point3{});
        cosines[k] = geo::dot(ta, tb) / std::max(1e-300, geo::norm(ta) * geo::norm(tb));
      }
    }
  }
  R8 sense = 0.0;
  for (const R8 c : cosines) sense += c;
  if (reversed1 != reversed2) sense = -sense;
  return sense < 0.0 ? -1 : 1;
}

I4 wmarto1b(cV record1, cI flag1, cV curve1, cV limits1, cI arc1, cR t1, cV record2, cI flag2, cV curve2, cV limits2,
            I arc2, R t2, cV /*work*/, I ier) {
  host::ensureInit();
  const I4 k1 = kindOfFlag(flag1, record1), k2 = kindOfFlag(flag2, record2);
  const auto c1 = geo::CurveStretch::make(k1, curve1, limits1, record1);
  const auto c2 = geo::CurveStretch::make(k2, curve2, limits2, record2);
  const auto p = pointOf(k1, curve1, arc1, t1, record1);
  if (!c1 || !c2 || !p) {
    ier = kIerHeader;
    return 1;
  }
  // start at the same relative position of stretch 2
  const R8 s1 = c1->positionOf(arc1, t1).value_or(0.5 * c1->end());
  const auto f = matchOn(*c2, *p, s1 / c1->end() * c2->end(), reachOf());
  if (!f) {
    ier = kIerGeometry;
    return 1;
  }
  arc2 = f->arc;
  t2 = f->t;
  ier = 0;
  return 0;
}

I4 wmarto(cV recordA, cI flagA, cV curveA, cV stretchA, cV recordB, cI flagB, cV curveB, V stretchB, I ier) {
  host::ensureInit();
  if (!stretchA || !stretchB) {
    ier = kIerHeader;
    return 1;
  }
  const auto out = transport(kindOfFlag(flagA, recordA), recordA, curveA, rec::load<rec::EdgeLimits>(stretchA),
                             kindOfFlag(flagB, recordB), recordB, curveB);
  if (!out) {
    ier = kIerGeometry;
    return 1;
  }
  rec::store(stretchB, *out);
  ier = 0;
  return 0;
}

I4 marto(cV recordCut, cI flagCut, cV curveCut, cV span, cV recordOther, cI flagOther, cV curveOther, V spanOut) {
  I4 ier = 0;
  return wmarto(recordCut, flagCut, curveCut, span, recordOther, flagOther, curveOther, spanOut, ier);
}

}  // extern "C"
