// Linear entities, circles and fits: xptpl1, ynraoo, ynwlll, ynxxhh, ynlckc, ynvivv,
// ynlant, yngpns, plnmoy.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry_fixture.h"
#include "host/host.h"
#include "platform/maths.h"

namespace {

using namespace geotest;

// Checks the line, plane, circle and fit routines on small inputs whose answers can be worked out
// by hand. Coordinates go in as flat R8 arrays, and the answers come back through output arguments
// next to a 0 or 1 result. Where a routine also gives an error code or status, the tests check it
// on refused input. Directions whose sign is open are compared by absolute value. The fixture
// calls host::reset before each test.
class MathsFits : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Points of a circle: centre c, radius r, in the plane of unit axes e1, e2.
std::vector<R8> circlePoints(Point3 c, Point3 e1, Point3 e2, R8 r, R8 from, R8 to, int n) {
  std::vector<R8> p;
  for (int k = 0; k < n; ++k) {
    // Dividing by n - 1 puts samples on both ends, so n must be at least 2. Seven points from 0 to
    // 5 lie 5/6 radian apart.
    const R8 a = from + (to - from) * k / (n - 1);
    const Point3 q = add(c, add(mul(r * std::cos(a), e1), mul(r * std::sin(a), e2)));
    p.insert(p.end(), q.begin(), q.end());
  }
  return p;
}

TEST_F(MathsFits, PointsOnLinesAndPlanes) {
  // A plane with axes that are not orthonormal: the Gram system.
  const R8 plane[9] = {1, 2, 1, 0, 0, 1, 0, 0, 0};  // O (1, 0, 0), U (2, 0, 0), V (1, 1, 0)
  R8 u = 0, v = 0;
  // p is O + 0.5 U + 3 V = (5, 3, 0) lifted to z = 7, so the answer must ignore the offset from
  // the plane. With p - O = (4, 3, 7) the system is 4u + 2v = 8, 2u + 2v = 7, giving u = 0.5 and v
  // = 3.
  const R8 p[3] = {1 + 2 * 0.5 + 1 * 3, 3, 7};
  EXPECT_EQ(xptpl1(p, plane, u, v), 0);
  EXPECT_NEAR(u, 0.5, 1e-14);
  EXPECT_NEAR(v, 3.0, 1e-14);
  // Arrays for this routine are grouped by coordinate, so U is (1, 0, 0) and V is (2, 0, 0). They
  // are parallel, the Gram determinant 1 * 4 - 2 * 2 is 0, and the call is refused.
  const R8 flat[9] = {0, 1, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(xptpl1(p, flat, u, v), 1);

  const R8 e[3] = {1, 1, 1}, f[6] = {1, 0, 0, 0, 2, 0}, c[2] = {2, 0.5};
  R8 q[3] = {};
  I4 ier = -1;
  // The second argument counts the directions used: one gives e + 2 (1, 0, 0) = (3, 1, 1), two add
  // 0.5 (0, 2, 0), and three are refused.
  EXPECT_EQ(ynraoo(3, 1, c, e, f, q, ier), 0);
  EXPECT_LT(dist(at(q), {3, 1, 1}), 1e-15);
  EXPECT_EQ(ynraoo(3, 2, c, e, f, q, ier), 0);
  EXPECT_LT(dist(at(q), {3, 2, 1}), 1e-15);
  EXPECT_EQ(ynraoo(3, 3, c, e, f, q, ier), 1);
  EXPECT_EQ(ier, 4701);

  R8 point[3] = {}, direction[3] = {};
  const R8 a[3] = {1, 2, 3}, b[3] = {1, 5, 7};
  EXPECT_EQ(ynwlll(3, a, b, 3, point, direction, ier), 0);
  EXPECT_LT(dist(at(point), at(a)), 0.0 + 1e-15);
  // b - a is (0, 3, 4) of length 5, hence the unit direction (0, 0.6, 0.8). Equal points leave no
  // direction and answer 4702.
  EXPECT_LT(dist(at(direction), {0, 0.6, 0.8}), 1e-15);
  EXPECT_EQ(ynwlll(3, a, a, 3, point, direction, ier), 1);
  EXPECT_EQ(ier, 4702);
}

TEST_F(MathsFits, YnxxhhMeetsPlanesOrAnswers4718) {
  // z = 1 (point (5, 5, 1)) and x = 2: the line x = 2, z = 1; nearest to (5, 5, 1): (2, 5, 1).
  const R8 p1[9] = {5, 5, 1, 1, 0, 0, 0, 1, 0};
  // Planes here are a point followed by two spanning vectors, three consecutive words each, unlike
  // the layout xptpl1 takes.
  const R8 p2[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
  R8 point[3] = {}, direction[3] = {};
  I4 ier = -1;
  EXPECT_EQ(ynxxhh(3, p1, p2, point, direction, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_LT(dist(at(point), {2, 5, 1}), 1e-14);
  EXPECT_LT(std::fabs(std::fabs(direction[1]) - 1.0), 1e-15);
  // Parallel planes, distinct or not, answer 4718.
  const R8 p3[9] = {0, 0, 4, 2, 0, 0, 1, 1, 0};
  // p3 is spanned by other vectors than p1, but both normals lie along z, so the planes are
  // parallel.
  EXPECT_EQ(ynxxhh(3, p1, p3, point, direction, ier), 1);
  EXPECT_EQ(ier, 4718);
  EXPECT_EQ(ynxxhh(3, p1, p1, point, direction, ier), 1);
  EXPECT_EQ(ier, 4718);
}

TEST_F(MathsFits, YnlckcGivesTheCircleThroughThreePoints) {
  const Point3 c{1, -2, 3}, e1 = unit({1, 1, 0}), e2 = unit({-1, 1, 1});
  const Point3 e2n = unit(sub(e2, mul(dot(e2, e1), e1)));
  const std::vector<R8> pts = circlePoints(c, e1, e2n, 2.5, 0.3, 2.9, 3);
  R8 origin[3] = {}, axes[6] = {}, values[4] = {}, extra = 0;
  I4 ier = -1;
  ASSERT_EQ(ynlckc(pts.data(), 0, origin, axes, values, extra, ier), 0);
  // values[2] and values[3] are the centre's coordinates in the returned frame, so the centre has
  // to be rebuilt from the origin and both axes before it can be compared.
  const Point3 centre = add(at(origin), add(mul(values[2], at(axes)), mul(values[3], at(axes + 3))));
  EXPECT_LT(dist(centre, c), 1e-12);
  EXPECT_NEAR(values[0], 2.5, 1e-12);
  EXPECT_EQ(extra, values[0]);
  EXPECT_NEAR(dot(at(axes), at(axes + 3)), 0.0, 1e-15);
  EXPECT_GT(dot(sub(at(pts.data() + 6), at(origin)), at(axes + 3)), 0.0);  // towards P3
  const R8 line[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  EXPECT_EQ(ynlckc(line, 0, origin, axes, values, extra, ier), 1);
  EXPECT_EQ(ier, 4717);
}

TEST_F(MathsFits, YnvivvTurnsAboutTheAxis) {
  const R8 x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 3}, slanted[3] = {-1, -1, 5};
  R8 angle = -1;
  I4 ier = -1;
  EXPECT_EQ(ynvivv(x, y, z, angle, ier), 0);
  EXPECT_NEAR(angle, kPi / 2, 1e-15);
  // Swapping the vectors gives 3 pi / 2 rather than -pi / 2: the angle is counted one way about
  // the axis, from 0 up. The axis need not be a unit vector; its length here is 3.
  EXPECT_EQ(ynvivv(y, x, z, angle, ier), 0);
  EXPECT_NEAR(angle, 3 * kPi / 2, 1e-15);
  EXPECT_EQ(ynvivv(x, slanted, z, angle, ier), 0);  // measured between projections
  EXPECT_NEAR(angle, 5 * kPi / 4, 1e-15);
  EXPECT_EQ(ynvivv(x, x, z, angle, ier), 0);
  EXPECT_EQ(angle, 0.0);
  // A vector along the axis has a projection of zero length, so no angle exists.
  EXPECT_EQ(ynvivv(x, z, z, angle, ier), 1);
  EXPECT_EQ(ier, 4702);
}

TEST_F(MathsFits, YnlantFindsTheSimplestEntity) {
  struct Case {
    const char* name;
    std::vector<R8> points;
    I4 kind;
  };
  const std::vector<R8> circle = circlePoints({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 3.0, 0.0, 5.0, 7);
  // The two points of the first case lie 1e-7 apart, within the 1e-6 tolerance, and count as one.
  // The last case has four points that share no plane; kind 3 says so while the call still returns
  // 0.
  const Case cases[] = {
      {"point", {1, 1, 1, 1 + 1e-7, 1, 1}, 0},
      {"line", {0, 0, 0, 1, 2, 3, 2, 4, 6, 3, 6, 9}, 1},
      {"plane", circle, 2},
      {"none", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 3},
  };
  for (const Case& c : cases) {
    R8 entity[3] = {}, second[6] = {};
    I4 kind = -1, ier = -1;
    EXPECT_EQ(ynlant(3, I4(c.points.size() / 3), c.points.data(), 17, 1e-6, kind, entity, second, ier), 0) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(ier, 0);
    if (kind == 2) {
      EXPECT_NEAR(entity[2], 2.0, 1e-12);  // the centroid, in the plane z = 2
      EXPECT_NEAR(std::fabs(cross(at(second), at(second + 3))[2]), 1.0, 1e-12);
    }
    if (kind == 1) {
      // The line runs along (1, 2, 3), whose length is the square root of 14; its sense is left
      // open.
      EXPECT_NEAR(std::fabs(second[0]), 1 / std::sqrt(14.0), 1e-12);
    }
  }
  I4 kind = 0, ier = 0;
  R8 entity[3], second[6];
  EXPECT_EQ(ynlant(3, 0, circle.data(), 17, 1e-6, kind, entity, second, ier), 1);
  EXPECT_EQ(ier, 4716);
}

TEST_F(MathsFits, YngpnsFitsCirclesAndTellsLines) {
  // A circle through 5 points of a quarter turn (as the torus fit samples one), within
  // 1e-12.
  std::vector<R8> pts;
  for (int k = 0; k < 5; ++k) {
    const R8 a = 0.2 + kPi / 2 * k / 4;
    pts.push_back(4 + 6 * std::cos(a));
    pts.push_back(-1 + 6 * std::sin(a));
  }
  I4 kind = -1, ier = -1;
  R8 centre[2] = {}, radius = 0;
  ASSERT_EQ(yngpns(2, 5, pts.data(), 1e-6, kind, centre, radius, ier), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_NEAR(centre[0], 4.0, 1e-12);
  EXPECT_NEAR(centre[1], -1.0, 1e-12);
  EXPECT_NEAR(radius, 6.0, 1e-12);
  const R8 line[8] = {0, 1, 1, 2, 2, 3, 3, 4};
  EXPECT_EQ(yngpns(2, 4, line, 1e-6, kind, centre, radius, ier), 0);
  EXPECT_EQ(kind, 2);
  // Index 3 is the y of the second point. A shift of 0.01 is far beyond the 1e-6 tolerance, so
  // neither circle nor line fits: kind 0 with result 0.
  pts[3] += 0.01;  // off the circle
  EXPECT_EQ(yngpns(2, 5, pts.data(), 1e-6, kind, centre, radius, ier), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(yngpns(2, 2, line, 1e-6, kind, centre, radius, ier), 1);
  // Kind 0 also comes with too few points, so only the result and ier tell a refusal from a failed
  // fit.
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(ier, 4716);
}

TEST_F(MathsFits, PlnmoyAnswersItsFiveStatuses) {
  const std::vector<R8> square = {0, 0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1};  // counter-clockwise about +z
  struct Case {
    const char* name;
    std::vector<R8> points;
    I4 n, count, status, result;
  };
  // Only the bad dimension returns 1. Coincident, collinear and empty sets return 0, so a caller
  // must read the status before using the plane.
  const Case cases[] = {
      {"plane", square, 3, 4, 0, 0},
      {"one point", {1, 1, 1, 1, 1, 1 + 1e-9}, 3, 2, 1, 0},
      {"collinear", {0, 0, 0, 1, 1, 0, 3, 3, 0}, 3, 3, 2, 0},
      {"none", square, 3, 0, 5, 0},
      {"bad dimension", square, 2, 4, 3, 1},
  };
  for (const Case& c : cases) {
    R8 plane[9] = {};
    I4 status = -1;
    EXPECT_EQ(plnmoy(c.points.data(), c.n, c.count, 1e-6, plane, status), c.result) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  R8 plane[9] = {};
  I4 status = -1;
  plnmoy(square.data(), 3, 4, 1e-6, plane, status);
  const auto p = rec::load<rec::PlaneRecord>(plane);
  EXPECT_LT(dist(p.origin(), {1, 1, 1}), 1e-14);
  EXPECT_NEAR(cross(p.u(), p.v())[2], 1.0, 1e-14);  // along the points' turning
  EXPECT_NEAR(dot(p.u(), p.v()), 0.0, 1e-15);
  // Reversed order: the normal follows.
  std::vector<R8> reversed;
  // Copies whole triples from the last point to the first, which reverses the turning while
  // keeping x, y, z in order within each point.
  for (int k = 3; k >= 0; --k) reversed.insert(reversed.end(), square.begin() + 3 * k, square.begin() + 3 * k + 3);
  plnmoy(reversed.data(), 3, 4, 1e-6, plane, status);
  EXPECT_NEAR(cross(rec::load<rec::PlaneRecord>(plane).u(), rec::load<rec::PlaneRecord>(plane).v())[2], -1.0, 1e-14);
}

}  // namespace
