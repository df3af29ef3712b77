// Points, tangents and feet on conics and plane-section segments, their curves in space,
// and feet on stretches of curves: canpt, cantan, limcop, xptca2, lncr1, cancrt, xptcr3.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

class GeometryConics : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The plane z = 3 with the axes x, y; a conic's point in it, by the closed form.
const Words kFrame = geomrec::planeRecord({0, 0, 3}, {1, 0, 0}, {0, 1, 0});

struct ConicCase {
  double e, cx, cy, a, phi;
  Point3 at(double t) const {
    double x = 0, y = 0;
    if (e == 1.0) {  // the parabola y'^2 = a x'
      x = a * t * t;
      y = a * t;
    } else if (e < 1.0) {
      x = a * std::cos(t);
      y = a * std::sqrt(1 - e * e) * std::sin(t);
    } else {
      x = a * std::cosh(t);
      y = a * std::sqrt(e * e - 1) * std::sinh(t);
    }
    return {cx + x * std::cos(phi) - y * std::sin(phi), cy + x * std::sin(phi) + y * std::cos(phi), 3.0};
  }
  // Unit normal in the plane at t, by a central difference of the closed form.
  Point3 normal(double t) const {
    const Point3 d = sub(at(t + 1e-6), at(t - 1e-6));
    return unit({-d[1], d[0], 0.0});
  }
};

Words straightRecord(Point3 d, Point3 p, double t0, double t1) {
  Words w(9, 0);
  rec::setF64w(w.data(), 1, t0);
  rec::setF64w(w.data(), 2, t1);
  rec::put(w.data(), 16, rec::PlaneSectionRecord::kStraightTag);
  for (int k = 0; k < 3; ++k) {
    rec::setF64w(w.data(), 4 + k, d[k]);
    rec::setF64w(w.data(), 7 + k, p[k]);
  }
  return w;
}

TEST_F(GeometryConics, PointsTangentsAndFeetOfConics) {
  // circle, ellipse turned by 0.4, parabola, hyperbola
  const ConicCase cases[] = {{0.0, 1, 1, 2, 0}, {0.6, -1, 2, 3, 0.4}, {1.0, 0, 1, 0.5, 1.0}, {1.5, 2, 0, 1, -0.3}};
  for (const ConicCase& c : cases) {
    const Words r = geomrec::canonicalRecord(c.e, c.cx, c.cy, c.a, c.phi, 0.0, 2 * kPi);
    for (double t : {-1.2, 0.3, 1.1}) {
      double p[3];
      ASSERT_EQ(canpt(r.data(), kFrame.data(), t, p), 0);
      EXPECT_LT(dist(at(p), c.at(t)), 1e-12) << c.e;
      double tangent[3];
      ASSERT_EQ(cantan(r.data(), kFrame.data(), 1, &t, tangent), 0);
      EXPECT_LT(dist(at(tangent), mul(0.5e6, sub(c.at(t + 1e-6), c.at(t - 1e-6)))), 1e-7) << c.e;
      // a point off the conic along its normal, and out of the plane: the foot is the point
      // of t (within the range the record presets for closed kinds)
      const double off = c.e < 1.0 ? 0.2 : 0.05;
      Point3 q = add(c.at(t), mul(off, c.normal(t)));
      q[2] += 0.7;
      double u = 0;
      ASSERT_EQ(limcop(q.data(), r.data(), kFrame.data(), 1, &u), 0);
      const double expect = c.e < 1.0 ? (t < 0 ? t + 2 * kPi : t) : t;
      EXPECT_NEAR(u, expect, 1e-10) << c.e << " " << t;
      double foot[3], d = 0;
      ASSERT_EQ(xptca2(q.data(), r.data(), kFrame.data(), 1, u, foot, d), 0);
      EXPECT_LT(dist(at(foot), c.at(t)), 1e-9);
      EXPECT_NEAR(d, std::hypot(off, 0.7), 1e-9);
    }
  }
  // circles and ellipses answer in [t1, t1 + 2 pi) from the record's word 6
  const Words r = geomrec::canonicalRecord(0.0, 0, 0, 1, 0, 1.0, 1.0 + 2 * kPi);
  const double pts[6] = {std::cos(0.5), std::sin(0.5), 3, std::cos(1.5), std::sin(1.5), 3};
  double ts[2];
  ASSERT_EQ(limcop(pts, r.data(), kFrame.data(), 2, ts), 0);
  EXPECT_NEAR(ts[0], 0.5 + 2 * kPi, 1e-12);
  EXPECT_NEAR(ts[1], 1.5, 1e-12);
  // a record that is no conic
  const Words bad = geomrec::canonicalRecord(0.0, 0, 0, -1, 0, 0, 1);
  double p[3];
  EXPECT_EQ(canpt(bad.data(), kFrame.data(), 0.0, p), 1);
}

TEST_F(GeometryConics, StraightSectionRecords) {
  const Words s = straightRecord({0, 0.6, 0.8}, {1, 2, 3}, -1.0, 4.0);
  double p[3], d[3], t = 0;
  ASSERT_EQ(canpt(s.data(), kFrame.data(), 2.0, p), 0);
  EXPECT_LT(dist(at(p), {1, 3.2, 4.6}), 1e-15);
  ASSERT_EQ(cantan(s.data(), kFrame.data(), 1, &t, d), 0);
  EXPECT_LT(dist(at(d), {0, 0.6, 0.8}), 1e-15);
  // a point beside the segment: its parameter along D
  const double q[3] = {5, 2 + 0.6 * 1.5 + 0.8, 3 + 0.8 * 1.5 - 0.6};
  ASSERT_EQ(limcop(q, s.data(), kFrame.data(), 1, &t), 0);
  EXPECT_NEAR(t, 1.5, 1e-14);
  // lncr1 from the record's words 4 and 1: one order-2 arc over t0..t1
  std::uint64_t curve[16] = {}, limits[3] = {};
  I4 length = 0;
  ASSERT_EQ(lncr1(rec::word(s.data(), 4), rec::word(s.data(), 1), length, curve, limits), 0);
  EXPECT_EQ(length, 11);
  EXPECT_EQ(rec::load<rec::CurveHead>(curve).arcs, 1);
  const Words w(curve, curve + 11);
  EXPECT_LT(dist(spacePoint(w, 1, 0.0), {1, 1.4, 2.2}), 1e-15);
  EXPECT_LT(dist(spacePoint(w, 1, 1.0), {1, 4.4, 6.2}), 1e-14);
  const auto l = rec::load<rec::EdgeLimits>(limits);
  EXPECT_EQ(l.firstArc, 1);
  EXPECT_EQ(l.lastArc, 1);
  EXPECT_EQ(l.t2, 1.0);
  // cancrt takes a straight record as lncr1 does
  std::uint64_t again[16] = {};
  ASSERT_EQ(cancrt(s.data(), kFrame.data(), again, limits, length), 0);
  EXPECT_EQ(std::memcmp(again, curve, sizeof(curve)), 0);
}

TEST_F(GeometryConics, ConicsAsSpaceCurves) {
  struct Case {
    ConicCase c;
    double t1, t2;
    int arcs;  // expected arc count, 0 when not fixed
  };
  const Case cases[] = {{{0.0, 1, 1, 2, 0}, 0.0, 2 * kPi, 4},
                        {{0.0, 1, 1, 2, 0}, 0.5, 0.5 + kPi, 2},
                        {{0.8, 0, 0, 5, 0.7}, -1.0, 1.0, 2},
                        {{1.4, 0, 0, 1, 0.0}, -2.5, 2.5, 0},
                        {{1.0, 0, 0, 0.3, 0.0}, -3.0, 3.0, 0}};
  for (const Case& k : cases) {
    const Words r = geomrec::canonicalRecord(k.c.e, k.c.cx, k.c.cy, k.c.a, k.c.phi, k.t1, k.t2);
    std::vector<std::uint64_t> curve(20000, 0);
    std::uint64_t limits[3] = {};
    I4 length = 0;
    ASSERT_EQ(cancrt(r.data(), kFrame.data(), curve.data(), limits, length), 0);
    const I4 arcs = rec::load<rec::CurveHead>(curve.data()).arcs;
    if (k.arcs) {
      EXPECT_EQ(arcs, k.arcs) << k.c.e;
    }
    EXPECT_EQ(rec::load<rec::EdgeLimits>(limits).lastArc, arcs);
    EXPECT_EQ(length, rec::curveWords(curve.data()));
    const Words w(curve.begin(), curve.begin() + length);
    // the ends are the conic's, every arc within TOL(1)/10 of it (distance by the foot)
    EXPECT_LT(dist(spacePoint(w, 1, 0.0), k.c.at(k.t1)), 1e-9);
    EXPECT_LT(dist(spacePoint(w, arcs, 1.0), k.c.at(k.t2)), 1e-9);
    for (int a = 1; a <= arcs; ++a)
      for (int m = 0; m <= 32; ++m) {
        const Point3 p = spacePoint(w, a, m / 32.0);
        double t = 0, foot[3], d = 0;
        ASSERT_EQ(xptca2(p.data(), r.data(), kFrame.data(), 1, t, foot, d), 0);
        EXPECT_LT(d, 1e-4) << k.c.e << " arc " << a;
      }
  }
  // a branch shorter than TOL(2): the empty record
  const Words tiny = geomrec::canonicalRecord(0.0, 0, 0, 1e-5, 0, 0, 2 * kPi);
  std::uint64_t curve[200] = {}, limits[3] = {};
  I4 length = 0;
  ASSERT_EQ(cancrt(tiny.data(), kFrame.data(), curve, limits, length), 0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(rec::load<rec::CurveHead>(curve).arcs, 0);
}

// ---- feet on stretches of curves ----

struct Foot {
  I4 arc = -1;
  double t = -1, foot[3] = {}, tangent[3] = {}, d2 = -1;
  I4 flag = -1;
};

I4 project(const Point3& p, I4 kind, const void* curve, const void* limits, const void* support, Foot& f, I4& ier) {
  Foot scratch;
  return xptcr3(p.data(), 1, kind, curve, limits, support, 1, f.arc, f.t, f.foot, f.tangent, f.d2, f.flag,
                scratch.arc, scratch.t, scratch.foot, scratch.tangent, scratch.d2, scratch.flag, ier);
}

TEST_F(GeometryConics, Xptcr3OnALineACircleAndAnEllipse) {
  I4 ier = -666;
  Foot f;
  // a space line from (0, 0, 0) to (10, 0, 0): orthogonal feet and the nearest ends
  const Words line = spaceCurve({segment({0, 0, 0}, {10, 0, 0})});
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  struct LineCase {
    Point3 p, foot;
    double d2;
    I4 flag;
  };
  const LineCase lc[] = {{{3, 4, 0}, {3, 0, 0}, 16, 0}, {{-2, 1, 0}, {0, 0, 0}, 5, 1}, {{12, 0, 3}, {10, 0, 0}, 13, 1}};
  for (const LineCase& c : lc) {
    ASSERT_EQ(project(c.p, 3, line.data(), whole.data(), nullptr, f, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_LT(dist(at(f.foot), c.foot), 1e-12);
    EXPECT_NEAR(f.d2, c.d2, 1e-9);
    EXPECT_EQ(f.flag, c.flag);
    EXPECT_EQ(f.arc, 1);
  }
  // two points at once, on a stretch of the line (0.5 .. 1): the second group too
  const Words half = geomrec::edgeLimits(1, 1, 0.5, 1.0);
  const double two[6] = {3, 1, 0, 7, 0, 2};
  Foot g;
  ASSERT_EQ(xptcr3(two, 2, 3, line.data(), half.data(), nullptr, 1, f.arc, f.t, f.foot, f.tangent, f.d2, f.flag,
                   g.arc, g.t, g.foot, g.tangent, g.d2, g.flag, ier),
            0);
  EXPECT_NEAR(f.t, 0.5, 1e-12);
  EXPECT_EQ(f.flag, 1);
  EXPECT_NEAR(g.t, 0.7, 1e-12);
  EXPECT_EQ(g.flag, 0);
  EXPECT_NEAR(g.d2, 4.0, 1e-9);

  // a circle of radius 2 about (1, 1) on the plane z = 3, as a curve of kind 249 (kind 4)
  const auto plane = rec::load<rec::PlaneRecord>(kFrame.data());
  const Words circle =
      geomrec::uvCurve(geomrec::planeCircleArcs(plane, {1, 1, 3}, {1, 0, 0}, {0, 1, 0}, 2.0, 0.0, 2 * kPi), kFrame.data(), 4);
  const Words circleLimits = geomrec::edgeLimits(1, 4, 0.0, 1.0);
  for (double th : {0.3, 2.0, 4.0, 6.0}) {
    const Point3 p{1 + 5 * std::cos(th), 1 + 5 * std::sin(th), 3.0};
    ASSERT_EQ(project(p, 4, circle.data(), circleLimits.data(), kFrame.data(), f, ier), 0);
    EXPECT_LT(dist(at(f.foot), {1 + 2 * std::cos(th), 1 + 2 * std::sin(th), 3}), 1e-9);
    EXPECT_NEAR(f.d2, 9.0, 1e-8);
    EXPECT_EQ(f.flag, 0);
    EXPECT_EQ(f.arc, int(th / (kPi / 2)) + 1);
  }
  // an ellipse (a 3, b 1.5) as a space curve: feet along the normals
  const ConicCase e{std::sqrt(0.75), 0, 0, 3, 0.5};
  const Words er = geomrec::canonicalRecord(e.e, e.cx, e.cy, e.a, e.phi, 0.0, 2 * kPi);
  std::vector<std::uint64_t> ellipse(2000, 0);
  std::uint64_t limits[3] = {};
  I4 length = 0;
  ASSERT_EQ(cancrt(er.data(), kFrame.data(), ellipse.data(), limits, length), 0);
  for (double t : {0.1, 1.0, 2.5, 5.0}) {
    const Point3 p = add(e.at(t), mul(0.4, e.normal(t)));
    ASSERT_EQ(project(p, 3, ellipse.data(), limits, nullptr, f, ier), 0);
    EXPECT_LT(dist(at(f.foot), e.at(t)), 1e-7) << t;
    EXPECT_NEAR(f.d2, 0.16, 1e-7);
    EXPECT_EQ(f.flag, 0);
  }
  // failures: a bad kind, an unreadable record
  EXPECT_EQ(project({0, 0, 0}, 7, line.data(), whole.data(), nullptr, f, ier), 1);
  EXPECT_EQ(ier, 27);
  const Words outside = geomrec::edgeLimits(2, 3, 0.0, 1.0);
  EXPECT_EQ(project({0, 0, 0}, 3, line.data(), outside.data(), nullptr, f, ier), 1);
  EXPECT_EQ(ier, 161);
}

TEST_F(GeometryConics, Xptcr3OnALimitedSurface) {
  // the lateral bottom edge of a cylinder (kind 5): r 2 about the z axis, z = 0
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  const std::byte* curve = zone(c.lateralEdges[0][1], 2);
  const std::byte* limits = zone(c.lateralEdges[0][1], 3);
  const std::byte* surface = zone(c.surface, 2);
  ASSERT_NE(curve, nullptr);
  ASSERT_NE(surface, nullptr);
  Foot f;
  I4 ier = 0;
  for (double th : {0.2, 1.0, 2.9}) {
    const Point3 p{3 * std::cos(th), 3 * std::sin(th), -1.0};
    ASSERT_EQ(project(p, 5, curve, limits, surface, f, ier), 0);
    EXPECT_LT(dist(at(f.foot), {2 * std::cos(th), 2 * std::sin(th), 0}), 1e-9);
    EXPECT_NEAR(f.d2, 2.0, 1e-8);
  }
}

}  // namespace
