// Reading a solid back through the element database as the loader reads it (solidmeasure.h:
// faces, loops, senses, supports, closure, orientation, enclosed volume), the twins on the
// 124 rings, and how far the edges and their geometric elements stray from the supports they
// join.  Failures are reported through gtest.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "support/solidmeasure.h"

namespace testsupport {

// The reading's checks fail the running test.
inline const bool readFailuresFailTests = (readFailureSink() = [](const char* file, int line, const std::string& m) {
  ADD_FAILURE_AT(file, line) << m;
}, true);

// Each edge's 124 ring holds its geometric element and exactly one other edge of the solid
// (its twin), which runs the same way in space as the geometry, and which its face lays the
// other way (opposite senses); both have the geometry's synonym.
inline void checkTwins(const Reading& r) {
  std::set<I4> used;
  for (const auto& u : r.uses) used.insert(u.edge);
  for (const auto& u : r.uses) {
    const std::vector<I4> ring = ringOf(124, u.edge);
    std::vector<I4> twins, geometry;
    for (const I4 m : ring) (typeOf(m) == 249 ? twins : geometry).push_back(m);
    ASSERT_EQ(twins.size(), 1u) << "edge " << u.edge;
    ASSERT_EQ(geometry.size(), 1u) << "edge " << u.edge;
    EXPECT_TRUE(used.count(twins[0]));
    const auto twin = std::find_if(r.uses.begin(), r.uses.end(), [&](const EdgeUse& x) { return x.edge == twins[0]; });
    ASSERT_NE(twin, r.uses.end());
    if (r.ownSenses) {
      EXPECT_LT(dist(u.start, twin->start), 1e-9);
      EXPECT_LT(dist(u.end, twin->end), 1e-9);
      EXPECT_EQ(u.sense * twin->sense, -1) << "edge " << u.edge;
    } else {  // the two run opposite ways in their loops
      const Point3 from = u.sense > 0 ? u.start : u.end, to = u.sense > 0 ? u.end : u.start;
      const Point3 twinFrom = twin->sense > 0 ? twin->start : twin->end, twinTo = twin->sense > 0 ? twin->end : twin->start;
      EXPECT_LT(dist(from, twinTo), 1e-9) << "edge " << u.edge;
      EXPECT_LT(dist(to, twinFrom), 1e-9) << "edge " << u.edge;
    }
    I4 a = 0, b = 0, g = 0;
    EXPECT_EQ(recsyn(u.edge, a), 0);
    EXPECT_EQ(recsyn(twin->edge, b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(recbpl(u.edge, g), 0);
    EXPECT_EQ(g, geometry[0]);
    // the geometric element's ends are the edge's ends
    const I4 gt = typeOf(g);
    const std::byte* z2 = zoneOf(g, 2);
    const std::byte* z3 = gt == 248 ? z2 : zoneOf(g, 3);
    const std::byte* frame = nullptr;
    if (gt == 248) {
      I4 plane = 0, planeType = 0;
      EXPECT_EQ(recfon(g, plane, planeType), 0);
      frame = zoneOf(plane, 2);
    }
    I4 a1, a2;
    R8 t1, t2;
    Point3 p{}, q{};
    ASSERT_EQ(mnpext(gt, z2, z3, 0, frame, a1, a2, t1, t2, p.data(), q.data()), 0);
    if (r.ownSenses) {
      EXPECT_LT(dist(p, u.start) + dist(q, u.end), 2e-9);
    } else {
      EXPECT_LT(std::min(dist(p, u.start) + dist(q, u.end), dist(p, u.end) + dist(q, u.start)), 2e-9);
    }
  }
}

// The area of a face on a plane of a solid read back: Green's theorem over its edge uses
// in the plane's parameters (16-point Gauss-Legendre along each arc), each use in the sense
// the reading laid it, scaled by the plane's |U x V|; its absolute value.
inline double planarFaceArea(const Reading& r, I4 face) {
  I4 plane = 0, type = 0;
  recfon(face, plane, type);
  if (type != 4) return 0;
  const auto pl = geo::plane(zoneOf(plane, 2));
  double twice = 0;
  for (const auto& u : r.uses) {
    if (u.face != face) continue;
    const std::byte* curve = zoneOf(u.edge, 2);
    const auto lim = rec::load<rec::EdgeLimits>(zoneOf(u.edge, 3));
    for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
      const std::byte* arc = rec::word(curve, rec::arcWord(curve, a));
      const double ta = a == lim.firstArc ? lim.t1 : 0.0, tb = a == lim.lastArc ? lim.t2 : 1.0;
      twice += u.sense * gauss.integrate(
                             [&](double t) {
                               const auto q = geo::uvArcEval(arc, t), d = geo::uvArcEval(arc, t, 1);
                               return q[0] * d[1] - q[1] * d[0];
                             },
                             ta, tb);
    }
  }
  return std::fabs(twice) / 2 * geo::norm(geo::cross(pl.u(), pl.v()));
}

// How far a solid's edges and their geometric elements stray from the supports they join:
// for every edge use, `points` points along the edge and along its geometric element, each
// measured against the edge's own support and its twin's (a plane in closed form, a patch
// grid by the nearest foot, followed from point to point by Newton).
struct SupportDeviation {
  double edge = 0, geometry = 0;  // the largest distances
  I4 worstEdge = 0, worstGeometry = 0;
};

// Distances to one support, the last foot on a grid kept for the next point.
class SupportDistance {
 public:
  explicit SupportDistance(I4 support) {
    I4 type = 0, sub = 0;
    lectyp(support, type, sub);
    record_ = zoneOf(support, 2);
    plane_ = type == 4;
    if (!plane_ && record_) grid_ = geo::Grid::make(record_);
  }
  double operator()(const Point3& p) {
    if (!record_) return 1e300;
    if (plane_) {
      const auto pl = geo::plane(record_);
      const Point3 n = geo::cross(pl.u(), pl.v());
      return std::fabs(geo::dot(geo::sub(p, pl.origin()), n)) / geo::norm(n);
    }
    if (!grid_) return 1e300;
    double d = 1e300;
    if (last_) {
      const geo::GridFoot f = geo::refineOnGrid(*grid_, p, last_->first, last_->second);
      d = std::sqrt(f.distance2);
      if (d <= 1e-7) {
        last_ = std::pair{f.U, f.V};
        return d;
      }
    }
    const geo::GridFoot f = geo::nearestOnGrid(*grid_, p);
    last_ = std::pair{f.U, f.V};
    return std::min(d, std::sqrt(f.distance2));
  }

 private:
  const std::byte* record_ = nullptr;
  bool plane_ = false;
  std::optional<geo::Grid> grid_;
  std::optional<std::pair<double, double>> last_;
};

// The point at fraction f of an edge (its arcs in turn, each over its used range).
inline Point3 edgePointAt(I4 edge, double f) {
  I4 support = 0, type = 0;
  recfon(edge, support, type);
  const std::byte* curve = zoneOf(edge, 2);
  const auto lim = rec::load<rec::EdgeLimits>(zoneOf(edge, 3));
  const int arcs = lim.lastArc - lim.firstArc + 1;
  const double x = f * arcs;
  const int k = std::min(int(x), arcs - 1);
  const I4 a = lim.firstArc + k;
  const double ta = a == lim.firstArc ? lim.t1 : 0.0, tb = a == lim.lastArc ? lim.t2 : 1.0;
  return geo::uvCurvePoint(curve, a, ta + (tb - ta) * (x - k), zoneOf(support, 2), type).value_or(Point3{1e300, 0, 0});
}

// The point at fraction f of a geometric element: a line (246) or a conic (248) over its
// parameter range, a space curve (247) its arcs in turn.
inline std::optional<Point3> geometryPointAt(I4 g, double f) {
  const I4 type = typeOf(g);
  const std::byte* z2 = zoneOf(g, 2);
  if (!z2) return std::nullopt;
  if (type == 246) {
    const auto l = rec::load<rec::LineParameters>(zoneOf(g, 3));
    return geo::linePoint(z2, l.t1 + (l.t2 - l.t1) * f);
  }
  if (type == 248) {
    I4 plane = 0, planeType = 0;
    recfon(g, plane, planeType);
    const auto c = rec::load<rec::CanonicalCurveRecord>(z2);
    return geo::conicPoint(z2, zoneOf(plane, 2), c.t1 + (c.t2 - c.t1) * f);
  }
  if (type == 247) {
    const auto lim = rec::load<rec::EdgeLimits>(zoneOf(g, 3));
    const int arcs = lim.lastArc - lim.firstArc + 1;
    const double x = f * arcs;
    const int k = std::min(int(x), arcs - 1);
    const I4 a = lim.firstArc + k;
    const double ta = a == lim.firstArc ? lim.t1 : 0.0, tb = a == lim.lastArc ? lim.t2 : 1.0;
    return geo::spaceCurvePoint(z2, a, ta + (tb - ta) * (x - k));
  }
  return std::nullopt;
}

inline SupportDeviation offSupports(const Reading& r, int points = 200) {
  SupportDeviation out;
  for (const auto& u : r.uses) {
    I4 twin = 0, geometry = 0;
    for (const I4 m : ringOf(124, u.edge)) (typeOf(m) == 249 ? twin : geometry) = m;
    if (twin == 0) continue;
    I4 own = 0, twinSupport = 0, type = 0;
    recfon(u.edge, own, type);
    recfon(twin, twinSupport, type);
    SupportDistance toOwn(own), toTwin(twinSupport), geometryToOwn(own), geometryToTwin(twinSupport);
    for (int k = 0; k <= points; ++k) {
      const double f = double(k) / points;
      const Point3 p = edgePointAt(u.edge, f);
      const double d = std::max(toOwn(p), toTwin(p));
      if (d > out.edge) {
        out.edge = d;
        out.worstEdge = u.edge;
      }
      if (geometry == 0) continue;
      const auto q = geometryPointAt(geometry, f);
      const double e = q ? std::max(geometryToOwn(*q), geometryToTwin(*q)) : 1e300;
      if (e > out.geometry) {
        out.geometry = e;
        out.worstGeometry = u.edge;
      }
    }
  }
  return out;
}

}  // namespace testsupport
