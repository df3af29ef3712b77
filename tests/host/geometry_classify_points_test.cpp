// Points of patches and offset surfaces, distances between surface points, points and
// tangents of curves, as point classification and projection call them: pnsur0, pnsur2,
// sudis, eopter, mnptan.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry_fixture.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

class GeometryClassifyPoints : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The cylinder r 3 about the line x = 5, y = 5, z from 0 to 12: u the angle from +x (4
// columns of a quarter turn), v axial (1 row).
geomrec::Surface cylinder() { return geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0}); }
Point3 onCylinder(double radius, double angle, double z) {
  return {5 + radius * std::cos(angle), 5 + radius * std::sin(angle), z};
}

TEST_F(GeometryClassifyPoints, Pnsur0IsThePatchPointAsColtGivesIt) {
  const auto s = cylinder();
  const std::byte* patch = rec::word(s.grid.data(), rec::patchWord(s.grid.data(), 2, 1));
  for (double u : {0.0, 0.37, 1.0})
    for (double v : {0.0, 0.5, 1.0}) {
      double x = 0, y = 0, z = 0, o[3] = {};
      ASSERT_EQ(pnsur0(patch, u, v, 1, x, y, z), 0);
      ASSERT_EQ(coltpt(patch, &u, &v, 1, 1, o), 0);
      EXPECT_EQ(x, o[0]);
      EXPECT_EQ(y, o[1]);
      EXPECT_EQ(z, o[2]);
      EXPECT_NEAR(dist({x, y, z}, onCylinder(3, kPi / 2 * (1 + u), 12 * v)), 0.0, 2e-9);
    }
  Words bad(10, 0);
  double x = 0, y = 0, z = 0;
  EXPECT_EQ(pnsur0(bad.data(), 0.5, 0.5, 1, x, y, z), 1);
}

// Both call shapes: the projection onto a skin hands the foot in as arguments 8-10, the
// face intersections three work doubles; the answer is in arguments 11-13 either way.
TEST_F(GeometryClassifyPoints, Pnsur2MovesThePointAlongTheUnitNormal) {
  const auto s = cylinder();
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> f(0.0, 1.0);
  for (int k = 0; k < 40; ++k) {
    const int iu = 1 + k % 4;
    const double u = f(rng), v = f(rng), offset = k % 2 ? 0.5 : -1.25;
    const Point3 expected = onCylinder(3 + offset, kPi / 2 * (iu - 1 + u), 12 * v);
    // shape 1: the surface point as input
    double px = 0, py = 0, pz = 0, ox = 0, oy = 0, oz = 0;
    ASSERT_EQ(pnsur0(rec::word(s.grid.data(), rec::patchWord(s.grid.data(), iu, 1)), u, v, 1, px, py, pz), 0);
    ASSERT_EQ(pnsur2(s.grid.data(), u, v, iu, 1, 1, offset, px, py, pz, ox, oy, oz), 0);
    EXPECT_NEAR(dist({ox, oy, oz}, expected), 0.0, 1e-8);
    // shape 2: work doubles, and the result over the same words
    double w[3] = {1e300, -7.0, 0.0};
    ASSERT_EQ(pnsur2(s.grid.data(), u, v, iu, 1, 1, offset, w[0], w[1], w[2], w[0], w[1], w[2]), 0);
    EXPECT_EQ(w[0], ox);
    EXPECT_EQ(w[1], oy);
    EXPECT_EQ(w[2], oz);
  }
  double x = 0, y = 0, z = 0, a = 0, b = 0, c = 0;
  EXPECT_EQ(pnsur2(s.grid.data(), 0.5, 0.5, 5, 1, 1, 0.5, a, b, c, x, y, z), 1);  // no cell 5
}

TEST_F(GeometryClassifyPoints, SudisMeasuresInSpaceBetweenCellPlusFractionPoints) {
  const auto s = cylinder();
  struct Case {
    double u1, v1, u2, v2, expected;
  };
  // global values: cell + fraction; angle = (u - 1) pi / 2, z = 12 (v - 1)
  const Case cases[] = {
      {1.0, 1.5, 3.0, 1.5, 6.0},                                  // angle 0 to pi: the diameter
      {1.0, 1.0, 1.0, 2.0, 12.0},                                 // along a generator
      {2.0, 1.25, 2.0, 1.25, 0.0},                                // the same point
      {1.5, 1.0, 5.0, 1.0, dist(onCylinder(3, kPi / 4, 0), onCylinder(3, 2 * kPi, 0))},  // 5.0: the end of cell 4
      {4.5, 1.5, 2.5, 1.75, dist(onCylinder(3, 7 * kPi / 4, 6), onCylinder(3, 3 * kPi / 4, 9))},
  };
  for (const Case& c : cases) EXPECT_NEAR(sudis(s.grid.data(), c.u1, c.v1, c.u2, c.v2), c.expected, 1e-9);
  Words bad(6, 0);
  EXPECT_FALSE(std::isfinite(sudis(bad.data(), 1, 1, 1, 1)));
}

TEST_F(GeometryClassifyPoints, EopterGivesTheCurvePointsWptcrvGives) {
  const Words curve = spaceCurve({segment({0, 0, 0}, {1, 2, 3}),
                                  {std::vector<double>{1, 1, -0.5, 0.25}, {2, 0, 3, -1}, {3, -2, 0.5, 0.5}},
                                  segment({1.75, 4, 1}, {0, 0, 0})});
  const std::vector<I4> arcs{1, 2, 2, 3, 1};
  const std::vector<double> ts{0.0, 0.25, 1.0, 0.5, 0.75};
  std::vector<double> points(15, -1.0);
  ASSERT_EQ(eopter(curve.data(), arcs.data(), ts.data(), I4(arcs.size()), points.data()), 0);
  for (std::size_t k = 0; k < arcs.size(); ++k) {
    double p[3] = {};
    ASSERT_EQ(wptcrv(curve.data(), arcs[k], ts[k], 3, 0, p, nullptr), 0);
    EXPECT_EQ(points[3 * k], p[0]);
    EXPECT_EQ(points[3 * k + 1], p[1]);
    EXPECT_EQ(points[3 * k + 2], p[2]);
  }
  // an arc outside the record: nothing written
  const std::vector<I4> far{1, 9};
  std::vector<double> untouched(6, 5.0);
  EXPECT_EQ(eopter(curve.data(), far.data(), ts.data(), 2, untouched.data()), 1);
  EXPECT_EQ(untouched[0], 5.0);
}

TEST_F(GeometryClassifyPoints, MnptanWritesTheUnitTangentOfLinesCurvesAndConics) {
  const R8 line[6] = {0, 3, 4, 1, 1, 1};  // direction (0, 3, 4)
  const Words curve = spaceCurve({{std::vector<double>{0, 2, 1}, {0, 0, 3}, {1, 1, 0}}});
  const Words plane = geomrec::planeRecord({1, 2, 3}, {0, 1, 0}, {0, 0, 1});
  const Words circle = geomrec::canonicalRecord(0.0, 0.5, -0.5, 2.0, 0.0, 0.0, 2 * kPi);
  struct Case {
    I4 type;
    const void* record;
    const void* reference;
    I4 arc;
    double t;
    Point3 expected;
  };
  const double t = 0.3;
  const Point3 curveTangent = unit({2 + 2 * t, 0 + 6 * t, 1});
  const Point3 circleTangent = unit({0, -std::sin(1.1), std::cos(1.1)});  // d/dt of (cos t U + sin t V)
  const Case cases[] = {
      {246, line, nullptr, 1, 7.0, {0, 0.6, 0.8}},
      {247, curve.data(), nullptr, 1, t, curveTangent},
      {248, circle.data(), plane.data(), 1, 1.1, circleTangent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    double tangent[3] = {};
    double points[3] = {};
    ASSERT_EQ(mnptan(c.type, c.record, 4, c.reference, c.arc, c.t, points, tangent), 0);
    EXPECT_NEAR(len(at(tangent)), 1.0, 1e-14);
    EXPECT_NEAR(dist(at(tangent), c.expected), 0.0, 1e-12);
  }
  double tangent[3] = {};
  EXPECT_EQ(mnptan(249, curve.data(), 4, nullptr, 1, 0.5, nullptr, tangent), 1);
  EXPECT_EQ(mnptan(247, curve.data(), 4, nullptr, 3, 0.5, nullptr, tangent), 1);  // no arc 3 (2 is arc 1 again)
  const R8 still[6] = {0, 0, 0, 1, 1, 1};
  EXPECT_EQ(mnptan(246, still, 4, nullptr, 1, 0.5, nullptr, tangent), 1);
}

}  // namespace
