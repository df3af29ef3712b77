// Points, lines and planes: plane normals and equations, projections, the point against a
// polygon, closest points of two segments, distances to linear entities, conic radii.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/maths.h"
#include "platform/records.h"

namespace {

using P3 = std::array<R8, 3>;

std::array<R8, 9> planeRecord(P3 o, P3 u, P3 v) {
  const rec::PlaneRecord r{o[0], u[0], v[0], o[1], u[1], v[1], o[2], u[2], v[2]};
  std::array<R8, 9> words;
  rec::store(words.data(), r);
  return words;
}

TEST(MathsPlanes, EquationAndNormalOfAnObliquePlaneWithUnnormalisedAxes) {
  // U x V = (0, -8, 6): |U x V| = 10.
  const auto plane = planeRecord({1, 2, 3}, {2, 0, 0}, {0, 3, 4});
  R8 a = 9, b = 9, c = 9, d = 9;
  EXPECT_EQ(eqcarp(plane.data(), a, b, c, d), 0);
  EXPECT_DOUBLE_EQ(a, 0.0);
  EXPECT_DOUBLE_EQ(b, -0.8);
  EXPECT_DOUBLE_EQ(c, 0.6);
  EXPECT_NEAR(d, -0.2, 1e-15);
  for (R8 s : {-3.0, 0.5, 7.0})
    for (R8 t : {-1.0, 2.5}) {
      const P3 p = {1 + 2 * s, 2 + 3 * t, 3 + 4 * t};  // O + s U + t V
      EXPECT_NEAR(a * p[0] + b * p[1] + c * p[2] + d, 0.0, 1e-13);
    }
  R8 normal[3] = {0, 0, 0}, extra = 0;
  EXPECT_EQ(provec(plane.data(), normal, extra), 0);
  EXPECT_DOUBLE_EQ(normal[1], -0.8);
  EXPECT_DOUBLE_EQ(normal[2], 0.6);
  EXPECT_DOUBLE_EQ(extra, 10.0);

  // Parallel axes: no plane.
  const auto flat = planeRecord({1, 2, 3}, {1, 1, 0}, {-2, -2, 0});
  EXPECT_EQ(eqcarp(flat.data(), a, b, c, d), 1);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(d, 0.0);
  R8 kept[3] = {4, 5, 6};
  EXPECT_EQ(provec(flat.data(), kept, extra), 1);
  EXPECT_EQ(kept[0], 4.0);
}

TEST(MathsPlanes, ProjectionOnALineRecord) {
  rec::LineRecord line{{0, 0, 2}, {1, 1, 0}};
  R8 words[6];
  rec::store(words, line);
  R8 p[] = {3, 4, 5};
  EXPECT_EQ(xptln(p, words, p), 0);  // the foot over the point
  EXPECT_DOUBLE_EQ(p[0], 1.0);
  EXPECT_DOUBLE_EQ(p[1], 1.0);
  EXPECT_DOUBLE_EQ(p[2], 5.0);
  line = {{1, 1, 0}, {0, 0, 0}};
  rec::store(words, line);
  const R8 q[] = {3, 1, 7};
  R8 foot[3];
  EXPECT_EQ(xptln(q, words, foot), 0);
  EXPECT_DOUBLE_EQ(foot[0], 2.0);
  EXPECT_DOUBLE_EQ(foot[1], 2.0);
  EXPECT_EQ(foot[2], 0.0);
  line = {{0, 0, 0}, {9, 8, 7}};
  rec::store(words, line);
  EXPECT_EQ(xptln(q, words, foot), 1);
  EXPECT_EQ(foot[0], 9.0);
  EXPECT_EQ(foot[2], 7.0);
}

TEST(MathsPlanes, YnphohIsThePlaneEquationAtThePoint) {
  const R8 p[] = {1, 2, 3}, n[] = {0, -0.8, 0.6};
  R8 value = 0;
  I4 ier = -1;
  EXPECT_EQ(ynphoh(3, p, -0.2, n, value, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(value, 0.0, 1e-15);
  const R8 above[] = {1, 2, 4};
  EXPECT_EQ(ynphoh(3, above, -0.2, n, value, ier), 0);
  EXPECT_NEAR(value, 0.6, 1e-15);
  EXPECT_EQ(ynphoh(0, above, -0.2, n, value, ier), 1);
  EXPECT_EQ(ier, 4701);
}

TEST(MathsPlanes, KpolptClassifiesAgainstAClosedPolygon) {
  // Square (0,0) (2,0) (2,2) (0,2), counter-clockwise: edge k from point k to k + 1.
  const R8 square[] = {0, 0, 2, 0, 2, 2, 0, 2};
  const R8 clockwise[] = {0, 0, 0, 2, 2, 2, 2, 0};
  struct Case {
    const R8* polygon;
    R8 u, v, tol;
    I4 answer, winding, nearest;
  };
  const Case cases[] = {
      {square, 1, 1, 1e-3, -1, 1, 1},
      {square, 1, 1.9, 1e-3, -1, 1, 3},        // nearest edge: the top
      {square, 3, 1, 1e-3, 1, 0, 2},
      {square, -0.5, 3, 1e-3, 1, 0, 3},        // equally near edges 3 and 4: the first
      {square, 2, 1, 1e-3, 0, 0, 2},           // on the right edge
      {square, 2.0005, 1, 1e-3, 0, 0, 2},      // outside but within tol
      {square, 1.9995, 1, 1e-3, 0, 1, 2},      // inside but within tol
      {square, 2.002, 1, 1e-3, 1, 0, 2},
      {square, 0, 0, 1e-3, 0, 1, 1},           // a vertex: the first of its two edges
      {clockwise, 1, 1, 1e-3, -1, -1, 1},
      {clockwise, 1, -1, 1e-3, 1, 0, 4},
  };
  for (const Case& k : cases) {
    const R8 point[] = {k.u, k.v};
    I4 result2[2] = {-9, -9};
    EXPECT_EQ(kpolpt(point, k.polygon, 2, 2, 4, result2, k.tol), k.answer) << k.u << ", " << k.v;
    EXPECT_EQ(result2[1], k.nearest) << k.u << ", " << k.v;
    if (k.answer != 0) {
      EXPECT_EQ(result2[0], k.winding) << k.u << ", " << k.v;
    }
  }
}

TEST(MathsPlanes, KpolptOnAConcavePolygonWithAStride) {
  // A U shape, points three doubles apart (the third is not read): the notch is outside.
  const R8 u[] = {0, 0, 99, 3, 0, 99, 3, 3, 99, 2, 3, 99, 2, 1, 99, 1, 1, 99, 1, 3, 99, 0, 3, 99};
  I4 result2[2];
  const R8 notch[] = {1.5, 2};
  EXPECT_EQ(kpolpt(notch, u, 2, 3, 8, result2, 1e-6), 1);
  const R8 leftArm[] = {0.5, 2.5}, base[] = {1.5, 0.5};
  EXPECT_EQ(kpolpt(leftArm, u, 2, 3, 8, result2, 1e-6), -1);
  EXPECT_EQ(kpolpt(base, u, 2, 3, 8, result2, 1e-6), -1);
  // A ray through a vertex at the height of the point must not count twice.
  const R8 diamond[] = {1, 0, 2, 1, 1, 2, 0, 1};
  const R8 left[] = {-1, 1}, centre[] = {1, 1};
  EXPECT_EQ(kpolpt(left, diamond, 2, 2, 4, result2, 1e-9), 1);
  EXPECT_EQ(kpolpt(centre, diamond, 2, 2, 4, result2, 1e-9), -1);
  // Arguments it cannot use.
  EXPECT_EQ(kpolpt(centre, diamond, 3, 3, 4, result2, 1e-9), 1);
  EXPECT_EQ(result2[0], 0);
  EXPECT_EQ(result2[1], 0);
  EXPECT_EQ(kpolpt(centre, diamond, 2, 2, 0, result2, 1e-9), 1);
}

struct SegmentCase {
  I4 n;
  std::vector<R8> s1, s2;
  R8 d2, t1, t2;
  I4 ier;
};

TEST(MathsPlanes, YnoallClosestPointsOfTwoSegments) {
  const SegmentCase cases[] = {
      {2, {0, 0, 2, 2}, {0, 2, 2, 0}, 0, 0.5, 0.5, 0},       // crossing
      {2, {0, 0, 2, 0}, {1, 1, 1, 3}, 1, 0.5, 0, 0},         // T, not touching
      {2, {0, 0, 1, 0}, {2, 1, 3, 5}, 2, 1, 0, 0},           // end to end
      {2, {1, 1, 1, 1}, {0, 0, 2, 0}, 1, 0, 0.5, 0},         // a point against a segment
      {2, {0, 0, 2, 0}, {3, 4, 3, 4}, 17, 1, 0, 0},          // a segment against a point
      {2, {1, 2, 1, 2}, {4, 6, 4, 6}, 25, 0, 0, 0},          // two points
      {2, {0, 0, 4, 0}, {6, 0, 1, 0}, 0, 0.25, 1, 4717},     // collinear overlap: smallest t1
      {2, {0, 0, 4, 0}, {-1, 1, 2, 1}, 1, 0, 1.0 / 3, 4717}, // parallel, overlapping from before
      {2, {0, 0, 1, 0}, {-3, 1, -2, 1}, 5, 0, 1, 4717},      // parallel, all before
      {2, {0, 0, 1, 0}, {5, 2, 3, 2}, 8, 1, 1, 4717},        // parallel, all after
      {3, {0, 0, 0, 2, 0, 0}, {1, -1, 1, 1, 1, 1}, 1, 0.5, 0.5, 0},  // skew
      {3, {0, 0, 0, 0, 0, 6}, {0, 1, 3, 0, 1, 9}, 1, 0.5, 0, 4717},  // parallel in space
  };
  for (const SegmentCase& k : cases) {
    R8 d2 = -1, t1 = -1, t2 = -1;
    I4 ier = -1;
    EXPECT_EQ(ynoall(k.n, k.s1.data(), k.s2.data(), d2, t1, t2, ier), 0);
    EXPECT_EQ(ier, k.ier) << k.s1[0] << " " << k.s2[0];
    EXPECT_NEAR(d2, k.d2, 1e-14) << k.s1[0] << " " << k.s2[0];
    EXPECT_NEAR(t1, k.t1, 1e-14) << k.s1[0] << " " << k.s2[0];
    EXPECT_NEAR(t2, k.t2, 1e-14) << k.s1[0] << " " << k.s2[0];
  }
  R8 d2, t1, t2;
  I4 ier = 0;
  const R8 s[] = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ynoall(4, s, s, d2, t1, t2, ier), 1);
  EXPECT_EQ(ier, 4701);
}

// Squared distance from the point a + t (b - a) of one segment to the other segment.
R8 pointToSegment(const P3& p, const P3& a, const P3& b) {
  P3 d{}, w{};
  R8 dd = 0, dw = 0;
  for (int k = 0; k < 3; ++k) {
    d[k] = b[k] - a[k];
    w[k] = p[k] - a[k];
    dd += d[k] * d[k];
    dw += d[k] * w[k];
  }
  const R8 t = dd > 0 ? std::clamp(dw / dd, 0.0, 1.0) : 0.0;
  R8 s = 0;
  for (int k = 0; k < 3; ++k) s += std::pow(w[k] - t * d[k], 2);
  return s;
}

TEST(MathsPlanes, YnoallAgreesWithASearchOnRandomAndNearlyParallelSegments) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<R8> c(-2, 2);
  for (int trial = 0; trial < 400; ++trial) {
    P3 a{c(rng), c(rng), c(rng)}, b{c(rng), c(rng), c(rng)}, p{c(rng), c(rng), c(rng)}, q{};
    if (trial % 4 == 0) {
      // Nearly parallel: q = p + (b - a) * scale + a tiny tilt.
      const R8 scale = c(rng);
      for (int k = 0; k < 3; ++k) q[k] = p[k] + (b[k] - a[k]) * scale + 1e-9 * c(rng);
    } else {
      q = {c(rng), c(rng), c(rng)};
    }
    const R8 s1[] = {a[0], a[1], a[2], b[0], b[1], b[2]}, s2[] = {p[0], p[1], p[2], q[0], q[1], q[2]};
    R8 d2, t1, t2;
    I4 ier;
    ASSERT_EQ(ynoall(3, s1, s2, d2, t1, t2, ier), 0);
    ASSERT_TRUE(ier == 0 || ier == 4717);
    ASSERT_GE(t1, 0.0);
    ASSERT_LE(t1, 1.0);
    ASSERT_GE(t2, 0.0);
    ASSERT_LE(t2, 1.0);
    // The answer is the distance of the points at t1 and t2 ...
    R8 check = 0;
    for (int k = 0; k < 3; ++k) check += std::pow(a[k] + t1 * (b[k] - a[k]) - (p[k] + t2 * (q[k] - p[k])), 2);
    EXPECT_NEAR(d2, check, 1e-12);
    // ... and no pair found by a search is closer.
    R8 best = 1e300;
    for (int i = 0; i <= 2000; ++i) {
      const R8 t = i / 2000.0;
      const P3 x{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
      best = std::min(best, pointToSegment(x, p, q));
    }
    EXPECT_LE(d2, best + 1e-12) << "trial " << trial;
  }
}

TEST(MathsPlanes, YnoaotDistancesToPointsLinesAndPlanes) {
  const R8 p[] = {3, 2, 5}, origin[] = {0, 0, 1};
  R8 d2 = -1, coordinates[2] = {-7, -7};
  I4 ier = -1;
  EXPECT_EQ(ynoaot(3, 0, p, origin, nullptr, d2, coordinates, ier), 0);
  EXPECT_EQ(d2, 9.0 + 4.0 + 16.0);
  EXPECT_EQ(coordinates[0], -7.0);  // not written for a point
  // Line along a direction that is not unit: the foot is e + t f.
  const R8 f[] = {0, 0, 2};
  EXPECT_EQ(ynoaot(3, 1, p, origin, f, d2, coordinates, ier), 0);
  EXPECT_DOUBLE_EQ(coordinates[0], 2.0);
  EXPECT_DOUBLE_EQ(d2, 13.0);
  // Plane through e spanned by two vectors that are not orthogonal: foot e + s f1 + t f2.
  const R8 plane[] = {1, 0, 0, 1, 1, 0};
  EXPECT_EQ(ynoaot(3, 2, p, origin, plane, d2, coordinates, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_DOUBLE_EQ(coordinates[0], 1.0);
  EXPECT_DOUBLE_EQ(coordinates[1], 2.0);
  EXPECT_DOUBLE_EQ(d2, 16.0);
  // Dimension 2: a line of the parameter plane.
  const R8 q2[] = {1, 3}, e2[] = {0, 0}, f2[] = {1, 1};
  EXPECT_EQ(ynoaot(2, 1, q2, e2, f2, d2, coordinates, ier), 0);
  EXPECT_DOUBLE_EQ(coordinates[0], 2.0);
  EXPECT_DOUBLE_EQ(d2, 2.0);
  // Failures.
  const R8 null[] = {0, 0, 0}, parallel[] = {1, 1, 0, -2, -2, 0};
  EXPECT_EQ(ynoaot(3, 1, p, origin, null, d2, coordinates, ier), 1);
  EXPECT_EQ(ier, 4702);
  EXPECT_EQ(ynoaot(3, 2, p, origin, parallel, d2, coordinates, ier), 1);
  EXPECT_EQ(ier, 4702);
  EXPECT_EQ(ynoaot(3, 3, p, origin, f, d2, coordinates, ier), 1);
  EXPECT_EQ(ier, 4701);
}

TEST(MathsPlanes, YnukloDistanceFromTheCentreOfEachConicKind) {
  struct Case {
    R8 e, a, t, value;
  };
  const R8 pi = std::acos(-1.0);
  const Case cases[] = {
      {0.0, 2.0, 1.3, 2.0},                                     // circle
      {0.6, 5.0, 0.0, 5.0},                                     // ellipse, b = 4
      {0.6, 5.0, pi / 2, 4.0},
      {1.0, 2.0, 3.0, std::sqrt(360.0)},                        // parabola |(a t^2, a t)|
      {1.25, 4.0, 1.0, std::hypot(4 * std::cosh(1.0), 3 * std::sinh(1.0))},  // b = 3
  };
  for (const Case& k : cases) {
    const R8 ea[] = {k.e, k.a};
    R8 value = -1;
    I4 ier = -1;
    EXPECT_EQ(ynuklo(ea, 1, k.t, value, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(value, k.value, 1e-14 * k.value) << "e " << k.e;
  }
  const R8 bad[] = {-0.5, 1.0};
  R8 value;
  I4 ier;
  EXPECT_EQ(ynuklo(bad, 1, 0.0, value, ier), 1);
  EXPECT_EQ(ier, 4701);
}

}  // namespace
