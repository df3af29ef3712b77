// Lengths along edges and positions by length, iso-line counts and the iso line of a plane,
// as point classification calls them: wclcar, wclcap, wcpnar, wcpnap, parbar, yszdir,
// areisp.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "shared/blocks.h"

namespace {

using namespace geotest;

class GeometryClassifyLengths : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The cylinder r 3 about x = 5, y = 5, z from 0 to 12 (u the angle in quarter turns).
geomrec::Surface cylinder() { return geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0}); }
Point3 onCylinder(double angle, double z) { return {5 + 3 * std::cos(angle), 5 + 3 * std::sin(angle), z}; }

// The circle z = 6 of the cylinder from angle 0 over `quarters` quarter turns, one arc per
// cell.
Words circleEdge(const geomrec::Surface& s, int quarters) {
  std::vector<geomrec::UvPolyArc> arcs;
  for (int k = 1; k <= quarters; ++k) arcs.push_back({k, 1, {0.0, 1.0}, {0.5, 0.0}});
  return geomrec::uvCurve(arcs, s.grid.data(), 5);
}

Point3 edgePoint(const Words& curve, const void* support, I4 type, I4 arc, double t) {
  double p[3] = {};
  I4 status = 0;
  EXPECT_EQ(xptare(curve.data(), arc, t, support, type, p, status), 0);
  return at(p);
}

TEST_F(GeometryClassifyLengths, WclcarMeasuresAlongTheEdgeSignedByTheWay) {
  const auto s = cylinder();
  const Words half = circleEdge(s, 2);
  struct Case {
    I4 arcA;
    double tA;
    I4 arcB;
    double tB;
    double expected;
  };
  const Case cases[] = {
      {1, 0.0, 2, 1.0, 3 * kPi},        {2, 1.0, 1, 0.0, -3 * kPi},      {1, 0.5, 2, 0.5, 1.5 * kPi},
      {2, 0.25, 2, 0.75, 0.75 * kPi},   {2, 0.75, 2, 0.25, -0.75 * kPi}, {1, 0.3, 1, 0.3, 0.0},
      {3, 0.0, 4, 0.5, 2.25 * kPi},  // arc numbers past the last: the arcs a turn later
  };
  for (const Case& c : cases) {
    double length = 99.0;
    I4 status = 9;
    ASSERT_EQ(wclcar(s.grid.data(), half.data(), c.arcA, c.tA, c.arcB, c.tB, length, status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(length, c.expected, 1e-9 * 3 * kPi) << c.arcA << " " << c.tA << " -> " << c.arcB << " " << c.tB;
  }
  double length = 0;
  I4 status = 0;
  EXPECT_EQ(wclcar(s.grid.data(), half.data(), 1, 0.0, 5, 0.0, length, status), 1);
  EXPECT_EQ(status, 1);
}

TEST_F(GeometryClassifyLengths, WcpnarFindsThePositionAtALength) {
  const auto s = cylinder();
  const Words half = circleEdge(s, 2);
  struct Case {
    I4 arc;
    double t, length;
    double angle;  // where the answer lies
    I4 status;
  };
  const Case cases[] = {
      {1, 0.0, 1.5 * kPi, kPi / 2, 0},         // the quarter point
      {1, 0.0, 0.3 * kPi, 0.1 * kPi, 0},
      {2, 1.0, -1.5 * kPi, kPi / 2, 0},        // backwards from the end
      {1, 0.5, 1.2 * kPi, 0.65 * kPi, 0},      // across the arcs' junction
      {1, 0.0, 4 * kPi, kPi, 1},               // past the end: the end, status 1
      {2, 0.5, -5 * kPi, 0.0, 1},              // past the start going back
  };
  for (const Case& c : cases) {
    I4 arc = 0, status = 9;
    double t = -1;
    ASSERT_EQ(wcpnar(s.grid.data(), half.data(), c.arc, c.t, c.length, arc, t, status), 0);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(dist(edgePoint(half, s.grid.data(), 5, arc, t), onCylinder(c.angle, 6)), 0.0, 1e-8)
        << c.arc << " " << c.t << " by " << c.length;
  }
  // a closed edge is walked round: from 7 pi / 4 a quarter of the circle on to pi / 4
  const Words full = circleEdge(s, 4);
  I4 arc = 0, status = 9;
  double t = 0;
  ASSERT_EQ(wcpnar(s.grid.data(), full.data(), 4, 0.5, 1.5 * kPi, arc, t, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(arc, 1);
  EXPECT_NEAR(t, 0.5, 1e-9);
}

// On a plane: a polyline (3, then 4 long) and an arc of varying speed (u = t, v = t^2),
// whose length from 0 to t is known in closed form.
TEST_F(GeometryClassifyLengths, WclcapAndWcpnapOnAPlane) {
  const Words plane = geomrec::planeRecord({1, 1, 1}, {0, 1, 0}, {0, 0, 1});
  const Words polyline = geomrec::uvCurve({{1, 1, {0, 3}, {0, 0}}, {1, 1, {3, 0}, {0, 4}}});
  double length = 0;
  I4 status = 9, arc = 0;
  ASSERT_EQ(wclcap(plane.data(), polyline.data(), 1, 0.0, 2, 1.0, length, status), 0);
  EXPECT_NEAR(length, 7.0, 1e-12);
  double t = 0;
  ASSERT_EQ(wcpnap(plane.data(), polyline.data(), 1, 0.0, 5.0, arc, t, status), 0);
  EXPECT_EQ(arc, 2);
  EXPECT_NEAR(t, 0.5, 1e-12);
  const Words parabola = geomrec::uvCurve({{1, 1, {0, 1, 0}, {0, 0, 1}}});
  auto exact = [](double x) { return 0.5 * x * std::sqrt(1 + 4 * x * x) + 0.25 * std::asinh(2 * x); };
  ASSERT_EQ(wcpnap(plane.data(), parabola.data(), 1, 0.0, exact(0.6), arc, t, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(t, 0.6, 1e-10);
  ASSERT_EQ(wclcap(plane.data(), parabola.data(), 1, 0.8, 1, 0.2, length, status), 0);
  EXPECT_NEAR(length, exact(0.2) - exact(0.8), 1e-10);
}

// parbar takes the middle by length: on an edge whose arc runs u = t^2, the middle of the
// stretch lies where u = 1/2, not at t = 1/2.
TEST_F(GeometryClassifyLengths, ParbarIsTheMiddleByLength) {
  const auto s = cylinder();
  const Words half = circleEdge(s, 2);
  const Words piece = geomrec::edgeLimits(1, 2, 0.5, 0.75);  // angles pi/4 .. 7 pi/8
  I4 arc = 0, status = 9;
  double t = 0;
  ASSERT_EQ(parbar(5, s.grid.data(), 0, nullptr, half.data(), piece.data(), 0.5, arc, t, nullptr, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(arc, 2);
  EXPECT_NEAR(t, 0.125, 1e-9);
  const Words slow = geomrec::uvCurve({{1, 1, {0, 0, 1}, {0.5, 0, 0}}}, s.grid.data(), 5);
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  ASSERT_EQ(parbar(5, s.grid.data(), 0, nullptr, slow.data(), whole.data(), 0.5, arc, t, nullptr, status), 0);
  EXPECT_EQ(arc, 1);
  EXPECT_NEAR(t, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(dist(edgePoint(slow, s.grid.data(), 5, arc, t), onCylinder(kPi / 4, 6)), 0.0, 1e-8);
  // limits outside the record
  const Words outside = geomrec::edgeLimits(1, 3, 0.0, 1.0);
  EXPECT_EQ(parbar(5, s.grid.data(), 0, nullptr, slow.data(), outside.data(), 0.5, arc, t, nullptr, status), 1);
  EXPECT_EQ(status, 1);
}

// The quarter cell of the cylinder: its middle line of constant v is a quarter circle of
// length 3 pi / 2, its middle line of constant u a generator of length 12.
TEST_F(GeometryClassifyLengths, YszdirCountsTheLinesOfACellBySpacingOrDensity) {
  const auto s = cylinder();
  const I4 support = hostmodel::num(hostmodel::surface(s));
  struct Case {
    I4 iu, iv;
    double density, spacing;
    I4 u, v;
  };
  const Case cases[] = {
      {1, 1, 0.0, 1.0, 5, 12}, {3, 1, 7.0, 1.0, 5, 12}, {2, 1, 0.0, 0.1, 48, 50},
      {4, 1, 0.0, 6.0, 1, 2},  {1, 1, 3.0, 0.0, 3, 3},  {1, 1, 80.0, -1.0, 50, 50},
  };
  for (const Case& c : cases) {
    I4 u = -1, v = -1, ier = -1;
    ASSERT_EQ(yszdir(support, c.iu, c.iv, c.density, c.spacing, u, v, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(u, c.u) << c.spacing;
    EXPECT_EQ(v, c.v) << c.spacing;
  }
  I4 u = 0, v = 0, ier = 0;
  EXPECT_EQ(yszdir(support, 5, 1, 0.0, 1.0, u, v, ier), 1);
  EXPECT_EQ(ier, 161);
  const I4 plane = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(yszdir(plane, 1, 1, 0.0, 1.0, u, v, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(yszdir(987654, 1, 1, 0.0, 1.0, u, v, ier), 1);
  EXPECT_EQ(ier, 14);
}

// The iso line of a plane, then its other coordinate set by the caller (the iso curves of
// a face write (S, L) into words 6-7 or 4-5).
TEST_F(GeometryClassifyLengths, AreispIsOneArcOverTheModelAndTakesTheCallersRange) {
  const double big = blk::TOL(3);
  for (I4 direction : {0, 1}) {
    Words record(7, 0xFFFFFFFFFFFFFFFFull);
    ASSERT_EQ(areisp(direction, 2.5, record.data()), 0);
    EXPECT_EQ(loncrb(record.data()), 7);
    const auto head = rec::load<rec::UvArc>(record.data(), 2);
    EXPECT_EQ(head.header.length, 6);
    EXPECT_EQ(head.header.order, 2);
    EXPECT_EQ(head.iu, 1);
    EXPECT_EQ(head.iv, 1);
    double u = 0, v = 0;
    I4 iu = 0, iv = 0;
    ASSERT_EQ(uvare(record.data(), 0.25, 1, u, v, iu, iv), 0);
    const double fixed = direction == 0 ? u : v, running = direction == 0 ? v : u;
    EXPECT_EQ(fixed, 2.5);
    EXPECT_DOUBLE_EQ(running, -big + 0.5 * big);
    // the caller's range
    const I4 w = direction == 0 ? 6 : 4;
    rec::setF64w(record.data(), w, -1.0);
    rec::setF64w(record.data(), w + 1, 3.0);
    ASSERT_EQ(uvare(record.data(), 0.5, 1, u, v, iu, iv), 0);
    EXPECT_EQ(direction == 0 ? v : u, 0.5);
    EXPECT_EQ(direction == 0 ? u : v, 2.5);
  }
  Words record(7, 0);
  EXPECT_EQ(areisp(2, 1.0, record.data()), 1);
}

}  // namespace
