// The mathematics of solid construction: roots against a value (coupla, toucou), angles
// and unit vectors (darcos, parcos, yntrnr, ynvrvv, neslin), planes and their common line
// (eparmp, xplpln), the point in a polygon (klyfa0), fits (plmoyn, drmoyn, ynlalh, yngcoa,
// ynrchh) and placements (inmat3, matppe, trpl).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "geometry_fixture.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "platform/maths.h"
#include "transform_fixture.h"

namespace {

using namespace geotest;
using xftest::Matrix12;

class MathsConstruction : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A record's words as doubles.
std::vector<R8> doubles(const Words& w) {
  std::vector<R8> d(w.size());
  std::memcpy(d.data(), w.data(), w.size() * 8);
  return d;
}

Point3 map6(const R8* m, Point3 p) {
  R8 x = 0, y = 0, z = 0;
  fmat6(p[0], p[1], p[2], m, x, y, z);
  return {x, y, z};
}

// ---- roots against a value ----

TEST_F(MathsConstruction, CouplaAndToucouPlaceTheRootOfTSquaredMinusAQuarter) {
  const R8 p[3] = {-0.25, 0.0, 1.0};  // t^2 - 0.25, the value c = 0
  auto f = [&](R8 t) { return cor(p, 3, t); };
  struct Case {
    const char* name;
    bool touching;  // toucou, else coupla
    R8 t0, t1, eps;
    I4 steps, ier;
    R8 root;
  };
  const Case cases[] = {
      {"inside", false, 0.0, 1.0, 1e-6, 0, 0, 0.5},
      {"inside, tight", false, 0.0, 1.0, 1e-14, 0, 0, 0.5},
      {"no crossing", false, 0.6, 1.0, 1e-6, 0, 1, 0.0},
      {"at the start: coupla declines", false, 0.5, 1.0, 1e-6, 0, 1, 0.0},
      {"at the end: coupla declines", false, 0.0, 0.5, 1e-6, 0, 1, 0.0},
      {"at the start", true, 0.5, 1.0, 1e-6, 150, 0, 0.5},
      {"at the end", true, 0.0, 0.5, 1e-6, 150, 0, 0.5},
      {"near the start, refined", true, 0.5 - 4e-7, 0.9, 1e-6, 150, 0, 0.5},
      {"inside, as coupla", true, 0.0, 1.0, 1e-12, 150, 0, 0.5},
      {"inside, at its limit", true, 0.0, 1.0, 1e-12, 1, 4721, 0.0},
      {"no crossing", true, 0.6, 1.0, 1e-6, 150, 1, 0.0},
  };
  for (const Case& c : cases) {
    R8 d0 = f(c.t0), d1 = f(c.t1);
    const R8 before0 = d0, before1 = d1;
    R8 t = -7.0;
    I4 ier = -1;
    const I4 result = c.touching ? toucou(p, 3, c.steps, 0.0, c.t0, c.t1, d0, d1, c.eps, ier, t)
                                 : coupla(p, 3, 0.0, c.t0, c.t1, d0, d1, c.eps, ier, t);
    EXPECT_EQ(ier, c.ier) << c.name;
    EXPECT_EQ(result, c.ier == 0 ? 0 : 1) << c.name;
    EXPECT_EQ(d0, before0) << c.name;
    EXPECT_EQ(d1, before1) << c.name;
    if (c.ier == 0) {
      EXPECT_NEAR(t, c.root, 1e-12) << c.name;
      EXPECT_GE(t, c.t0) << c.name;
      EXPECT_LE(t, c.t1) << c.name;
    } else {
      EXPECT_EQ(t, -7.0) << c.name;
    }
  }
  // A value other than 0 and a steep block: t^2 = 0.81 on [0, 1] exactly to the rounding.
  R8 d0 = f(0.0) - 0.56, d1 = f(1.0) - 0.56, t = 0;
  I4 ier = -1;
  ASSERT_EQ(coupla(p, 3, 0.56, 0.0, 1.0, d0, d1, 1e-6, ier, t), 0);
  EXPECT_NEAR(t, 0.9, 1e-14);
}

// ---- angles and unit vectors ----

TEST_F(MathsConstruction, AnglesAndUnitVectors) {
  EXPECT_EQ(darcos(1.0 + 1e-9), 0.0);
  EXPECT_NEAR(darcos(-2.0), std::numbers::pi, 1e-15);
  EXPECT_NEAR(darcos(0.5), std::numbers::pi / 3, 1e-15);
  I4 status = -1;
  EXPECT_EQ(parcos(1.0 + 1e-16, 1e-15, status), 0.0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(parcos(-1.0 - 1e-6, 1e-15, status), std::numbers::pi, 1e-15);
  EXPECT_EQ(status, 1);

  const R8 v[3] = {0, 3, 4}, zero[3] = {0, 0, 0};
  R8 unit[3] = {}, length = 0;
  I4 ier = -1;
  EXPECT_EQ(yntrnr(3, v, 2, unit, length, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(length, 5.0);
  EXPECT_LT(dist(at(unit), {0, 0.6, 0.8}), 1e-16);
  EXPECT_EQ(yntrnr(3, zero, 2, unit, length, ier), 1);
  EXPECT_EQ(ier, 4702);

  struct Angle {
    Point3 u, v;
    R8 angle;
  };
  for (const Angle& c : {Angle{{1, 0, 0}, {2, 0, 0}, 0.0}, Angle{{1, 0, 0}, {-3, 0, 0}, std::numbers::pi},
                         Angle{{1, 0, 0}, {1, 1, 0}, std::numbers::pi / 4}, Angle{{0, 0, 2}, {0, 5, 0}, std::numbers::pi / 2},
                         // nearly parallel: atan2 keeps the small angle that acos would lose
                         Angle{{1, 0, 0}, {1, 1e-10, 0}, 1e-10}}) {
    R8 angle = -1;
    EXPECT_EQ(ynvrvv(3, c.u.data(), c.v.data(), angle, ier), 0);
    EXPECT_NEAR(angle, c.angle, 1e-15 + 1e-9 * c.angle);
  }
  R8 angle = 0;
  EXPECT_EQ(ynvrvv(3, v, zero, angle, ier), 1);
  EXPECT_EQ(ier, 4702);
  EXPECT_EQ(ynvrvv(4, v, v, angle, ier), 1);
  EXPECT_EQ(ier, 4701);

  struct Lines {
    Point3 u, v;
    I4 answer;
  };
  const R8 tol = 1e-6;
  for (const Lines& c : {Lines{{1, 0, 0}, {5, 0, 0}, 1}, Lines{{1, 0, 0}, {-5, 0, 0}, 1},
                         Lines{{1, 0, 0}, {-1, 1e-7, 0}, 1}, Lines{{1, 0, 0}, {0, 0, 3}, 2},
                         Lines{{1, 0, 0}, {1e-7, 1, 0}, 2}, Lines{{0, 0, 0}, {1, 0, 0}, 2},
                         Lines{{1, 0, 0}, {1, 1, 0}, 0}, Lines{{1, 0, 0}, {-1, 1e-5, 0}, 0}})
    EXPECT_EQ(neslin(c.u.data(), c.v.data(), tol), c.answer) << c.u[0] << " " << c.v[0] << " " << c.v[1];
}

// ---- planes ----

TEST_F(MathsConstruction, EparmpGivesBackTheNormalisedEquationThroughEqcarp) {
  struct Case {
    R8 a, b, c, d;
  };
  for (const Case& e : {Case{0, 0, 1, 0}, Case{0, 0, -2, 6}, Case{1, 2, 2, -9}, Case{3, 0, 4, 1}, Case{1, 1, 1, 1}}) {
    R8 plane[9] = {};
    ASSERT_EQ(eparmp(e.a, e.b, e.c, e.d, plane), 0);
    const auto r = rec::load<rec::PlaneRecord>(plane);
    EXPECT_NEAR(len(r.u()), 1.0, 1e-15);
    EXPECT_NEAR(len(r.v()), 1.0, 1e-15);
    EXPECT_NEAR(dot(r.u(), r.v()), 0.0, 1e-15);
    const R8 l = std::sqrt(e.a * e.a + e.b * e.b + e.c * e.c);
    const Point3 n{e.a / l, e.b / l, e.c / l};
    EXPECT_LT(dist(cross(r.u(), r.v()), n), 1e-15);
    // The origin is the foot of the model origin.
    EXPECT_LT(dist(r.origin(), mul(-e.d / l, n)), 1e-15);
    R8 a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(eqcarp(plane, a, b, c, d), 0);
    EXPECT_LT(dist({a, b, c}, n), 1e-15);
    EXPECT_NEAR(d, e.d / l, 1e-15);
  }
  R8 plane[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(eparmp(0.0, 0.0, 0.0, 3.0, plane), 1);
  for (R8 x : plane) EXPECT_EQ(x, 0.0);
}

TEST_F(MathsConstruction, XplplnMeetsPlanesOrAnswersParallelAndCoincident) {
  // z = 0 and z = 3 + x / 2: the line x = -6, z = 0 along y.
  R8 p1[9], p2[9], line[6] = {};
  ASSERT_EQ(eparmp(0, 0, 1, 0, p1), 0);
  ASSERT_EQ(eparmp(0.5, 0, -1, 3, p2), 0);
  I4 ier = -1;
  ASSERT_EQ(xplpln(p1, p2, line, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(std::fabs(line[1]), 1.0, 1e-15);
  EXPECT_LT(dist(at(line + 3), {-6, 0, 0}), 1e-14);
  // The tilted plane as a record of another origin and frame (the order of the planes
  // reversed): the same line, each of its points on both planes.
  const std::vector<R8> tilted = doubles(geomrec::planeRecord({4, 7, 5}, {0, 1, 0}, {2, 0, 1}));
  R8 line2[6] = {};
  ASSERT_EQ(xplpln(tilted.data(), p1, line2, ier), 0);
  EXPECT_LT(dist(at(line2 + 3), {-6, 0, 0}), 1e-13);
  for (const R8 t : {-3.0, 0.0, 11.0}) {
    const Point3 x = add(at(line2 + 3), mul(t, at(line2)));
    EXPECT_NEAR(x[2] - (3 + x[0] / 2), 0.0, 1e-13);
    EXPECT_NEAR(x[2], 0.0, 1e-13);
  }
  // Parallel planes: 6 when distinct, 7 when they coincide (origins apart in the plane).
  R8 p3[9], p4[9];
  eparmp(0, 0, -2, 6, p3);  // z = 3
  const std::vector<R8> same = doubles(geomrec::planeRecord({5, -1, 0}, {0, 1, 0}, {1, 0, 0}));
  R8 keep[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(xplpln(p1, p3, keep, ier), 1);
  EXPECT_EQ(ier, 6);
  EXPECT_EQ(xplpln(p1, same.data(), keep, ier), 1);
  EXPECT_EQ(ier, 7);
  eparmp(0, 0, 1, 1e-6, p4);  // z = -1e-6: parallel, not coincident
  EXPECT_EQ(xplpln(p1, p4, keep, ier), 1);
  EXPECT_EQ(ier, 6);
  for (R8 x : keep) EXPECT_EQ(x, 9.0);
}

TEST_F(MathsConstruction, Klyfa0ClassifiesAgainstTheTenByFiveRectangle) {
  hosttest::setTol(1, 1e-3);
  // The rectangle 10 x 5 in the plane x + y + z = 3 (a tilted frame), and its normal.
  const Words frame = geomrec::planeRecord({1, 1, 1}, {1, -1, 0}, {1, 1, -2});
  const auto f = rec::load<rec::PlaneRecord>(frame.data());
  auto point = [&](R8 a, R8 b) { return add(f.origin(), add(mul(a, f.u()), mul(b, f.v()))); };
  std::vector<R8> polygon;
  for (const auto& c : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 5.0}, {0.0, 5.0}}) {
    const Point3 p = point(c.first, c.second);
    polygon.insert(polygon.end(), p.begin(), p.end());
  }
  const Point3 normal = cross(f.u(), f.v());
  const Point3 reversed = mul(-3.0, normal);
  struct Case {
    R8 a, b, off;
    I4 answer;
  };
  for (const Case& c : {Case{5, 2.5, 0, 1}, Case{0.5, 4.5, 7.0, 1}, Case{11, 2, 0, -1}, Case{5, -0.01, -2.0, -1},
                        Case{10, 2, 0, 0}, Case{5, 5.0005, 0, 0}, Case{0, 0, 3.0, 0}}) {
    const Point3 p = add(point(c.a, c.b), mul(c.off, normal));  // off the plane along the normal
    EXPECT_EQ(klyfa0(p.data(), polygon.data(), 4, normal.data()), c.answer) << c.a << " " << c.b;
    EXPECT_EQ(klyfa0(p.data(), polygon.data(), 4, reversed.data()), c.answer) << c.a << " " << c.b;
  }
  const Point3 inside = point(5, 2.5), zero{0, 0, 0};
  EXPECT_EQ(klyfa0(inside.data(), polygon.data(), 4, zero.data()), 0);
  EXPECT_EQ(klyfa0(inside.data(), polygon.data(), 2, normal.data()), 0);
}

// ---- fits ----

// Samples of a half circle of radius 2 about (1, 1, 5) in the plane z = 5, and of a segment.
std::vector<R8> halfCircle(int n) {
  std::vector<R8> p;
  for (int k = 0; k < n; ++k) {
    const R8 a = std::numbers::pi * k / (n - 1);
    p.insert(p.end(), {1 + 2 * std::cos(a), 1 + 2 * std::sin(a), 5.0});
  }
  return p;
}
std::vector<R8> segmentSamples(int n, Point3 from, Point3 to) {
  std::vector<R8> p;
  for (int k = 0; k < n; ++k) {
    const Point3 q = add(from, mul(R8(k) / (n - 1), sub(to, from)));
    p.insert(p.end(), q.begin(), q.end());
  }
  return p;
}

TEST_F(MathsConstruction, PlaneAndLineFitsOfAHalfCircleAndASegment) {
  hosttest::setTol(2, 1e-6);
  const std::vector<R8> arc = halfCircle(9);
  // plmoyn: the plane z = 5 with its normal along the points' turning (counter-clockwise
  // seen from +z), deviation 0.
  R8 a = 0, b = 0, c = 0, d = 0, deviation = -1;
  ASSERT_EQ(plmoyn(arc.data(), 3, 9, 1e-6, a, b, c, d, deviation), 0);
  EXPECT_LT(dist({a, b, c}, {0, 0, 1}), 1e-14);
  EXPECT_NEAR(d, -5.0, 1e-13);
  EXPECT_LT(deviation, 1e-13);
  // Reversed order, reversed normal; a lifted point shows in the deviation.
  std::vector<R8> back;
  for (int k = 8; k >= 0; --k) back.insert(back.end(), arc.begin() + 3 * k, arc.begin() + 3 * k + 3);
  back[5] += 0.03;
  ASSERT_EQ(plmoyn(back.data(), 3, 9, 1e-6, a, b, c, d, deviation), 0);
  EXPECT_LT(c, -0.99);
  EXPECT_GT(deviation, 0.02);
  EXPECT_LT(deviation, 0.03);

  // ynlalh, plane mode: answer 2, the centroid, orthonormal axes spanning z = 5 with
  // U x V along the turning; yngcoa accepts the points and refuses a lifted one.
  I4 answer = -1, ier = -1;
  R8 point[3] = {}, vectors[6] = {};
  ASSERT_EQ(ynlalh(3, 9, arc.data(), 274, 2, answer, point, vectors, ier), 0);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(point[2], 5.0, 1e-14);
  EXPECT_NEAR(len(at(vectors)), 1.0, 1e-14);
  EXPECT_NEAR(dot(at(vectors), at(vectors + 3)), 0.0, 1e-14);
  EXPECT_LT(dist(cross(at(vectors), at(vectors + 3)), {0, 0, 1}), 1e-14);
  I4 yes = -1;
  EXPECT_EQ(yngcoa(3, 9, arc.data(), 274, 2, point, vectors, 1e-9, yes, ier), 0);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(yngcoa(3, 9, back.data(), 274, 2, point, vectors, 0.02, yes, ier), 0);
  EXPECT_EQ(yes, 0);
  // ynrchh and eparmp make the plane record back: z = 5, normal +z.
  R8 normal[3] = {}, constant = 0, plane[9] = {};
  ASSERT_EQ(ynrchh(3, point, vectors, normal, constant, ier), 0);
  EXPECT_LT(dist(at(normal), {0, 0, 1}), 1e-14);
  EXPECT_NEAR(constant, -5.0, 1e-13);
  ASSERT_EQ(eparmp(normal[0], normal[1], normal[2], constant, plane), 0);
  EXPECT_LT(dist(rec::load<rec::PlaneRecord>(plane).origin(), {0, 0, 5}), 1e-13);

  // A segment's samples: no plane (1), ynlalh answers the line with 4717 (answer 0), and
  // the same line in mode 1 without it; drmoyn runs from the first point to the last.
  const std::vector<R8> seg = segmentSamples(7, {4, 1, 2}, {1, 5, 2});
  EXPECT_EQ(plmoyn(seg.data(), 3, 7, 1e-6, a, b, c, d, deviation), 1);
  ASSERT_EQ(ynlalh(3, 7, seg.data(), 274, 2, answer, point, vectors, ier), 0);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(ier, 4717);
  EXPECT_LT(dist(at(point), {2.5, 3, 2}), 1e-14);
  EXPECT_LT(dist(at(vectors), {-0.6, 0.8, 0}), 1e-14);
  ASSERT_EQ(yngcoa(3, 7, seg.data(), 274, 1, point, vectors, 1e-9, yes, ier), 0);
  EXPECT_EQ(yes, 1);
  ASSERT_EQ(ynlalh(3, 7, seg.data(), 274, 1, answer, point, vectors, ier), 0);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(ier, 0);
  R8 line[6] = {};
  ASSERT_EQ(drmoyn(seg.data(), 3, 7, 1e-6, line), 0);
  EXPECT_LT(dist(at(line), {-0.6, 0.8, 0}), 1e-14);
  EXPECT_LT(dist(at(line + 3), {2.5, 3, 2}), 1e-14);
  // The half circle's mean line runs along x from its first point (3, 1) to its last (-1, 1).
  ASSERT_EQ(drmoyn(arc.data(), 3, 9, 1e-6, line), 0);
  EXPECT_LT(dist(at(line), {-1, 0, 0}), 1e-14);
}

TEST_F(MathsConstruction, FitsRefuseWhatTheyCannotFit) {
  hosttest::setTol(2, 1e-6);
  const std::vector<R8> arc = halfCircle(5);
  const std::vector<R8> onePoint = segmentSamples(4, {1, 2, 3}, {1, 2, 3 + 1e-8});
  R8 a = 7, b = 7, c = 7, d = 7, deviation = 7, line[6] = {}, point[3] = {}, vectors[6] = {};
  EXPECT_EQ(plmoyn(arc.data(), 3, 2, 1e-6, a, b, c, d, deviation), 1);  // two points
  EXPECT_EQ(plmoyn(arc.data(), 2, 5, 1e-6, a, b, c, d, deviation), 1);
  EXPECT_EQ(a, 7.0);
  EXPECT_EQ(drmoyn(onePoint.data(), 3, 4, 1e-6, line), 1);
  EXPECT_EQ(drmoyn(arc.data(), 3, 1, 1e-6, line), 1);
  struct Case {
    I4 n, count, mode, ier;
    const std::vector<R8>* points;
  };
  for (const Case& k : {Case{3, 4, 2, 4716, &onePoint}, Case{3, 0, 2, 4716, &arc}, Case{2, 5, 2, 4701, &arc},
                        Case{3, 5, 3, 4701, &arc}}) {
    I4 answer = -1, ier = -1;
    EXPECT_EQ(ynlalh(k.n, k.count, k.points->data(), 274, k.mode, answer, point, vectors, ier), 1);
    EXPECT_EQ(ier, k.ier);
    EXPECT_EQ(answer, 0);
    // Its answer taken as a fit kind, as the closing-vertex test passes it on: yngcoa refuses it.
    I4 yes = -1;
    EXPECT_EQ(yngcoa(3, 5, arc.data(), 274, answer, point, vectors, 1e-3, yes, ier), 1);
    EXPECT_EQ(ier, 4701);
    EXPECT_EQ(yes, 0);
  }
  const R8 flat[6] = {1, 0, 0, 2, 0, 0};
  I4 yes = -1, ier = -1;
  R8 normal[3] = {}, constant = 0;
  EXPECT_EQ(yngcoa(3, 5, arc.data(), 274, 2, point, flat, 1e-3, yes, ier), 1);
  EXPECT_EQ(ier, 4702);
  EXPECT_EQ(ynrchh(3, point, flat, normal, constant, ier), 1);
  EXPECT_EQ(ier, 4702);
}

// ---- placements ----

TEST_F(MathsConstruction, Inmat3InvertsPlacementsAndRefusesSingularOnes) {
  std::vector<xftest::Transform> maps = xftest::similarities();
  maps.push_back(xftest::shear());
  for (const auto& t : maps) {
    Matrix12 inverse{}, product{};
    I4 e = -1;
    ASSERT_EQ(inmat3(t.m.data(), inverse.data(), e), 0) << t.name;
    EXPECT_EQ(e, 0);
    fmat4(t.m.data(), inverse.data(), product.data());
    const Matrix12 id{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(product[k], id[k], 1e-12) << t.name << " " << k;
    // In place, as the sweep placement inverts its element's matrix.
    Matrix12 same = t.m;
    ASSERT_EQ(inmat3(same.data(), same.data(), e), 0);
    for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(same[k], inverse[k]) << t.name;
  }
  const R8 nan = std::numeric_limits<R8>::quiet_NaN();
  for (const Matrix12& m : {Matrix12{1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}, Matrix12{1, 0, 0, 0, 1, 0, 0, 0, 1, nan, 0, 0}}) {
    Matrix12 out{};
    out.fill(5.0);
    I4 e = 0;
    EXPECT_EQ(inmat3(m.data(), out.data(), e), 1);
    EXPECT_EQ(e, 4703);
    EXPECT_EQ(out[0], 5.0);
  }
}

TEST_F(MathsConstruction, MatppeShearsOnePlaneOntoTheOtherAlongTheDirection) {
  const R8 from[4] = {0, 0, 1, 0}, axis[3] = {0, 0, 1}, to[4] = {0.5, 0, -1, 3};  // z = 0 -> z = 3 + x / 2
  Matrix12 m{};
  I4 ier = -1;
  ASSERT_EQ(matppe(from, axis, to, m.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  for (const Point3 p : {Point3{0, 0, 0}, Point3{2, -1, 0}, Point3{-6, 4, 0}})
    EXPECT_LT(dist(map6(m.data(), p), {p[0], p[1], 3 + p[0] / 2}), 1e-14);
  EXPECT_NEAR(promix(m.data(), m.data() + 3, m.data() + 6), 1.0, 1e-15);
  // Off the first plane a point keeps its height above it: (1, 1, 2) goes to z = 3.5 + 2.
  EXPECT_LT(dist(map6(m.data(), {1, 1, 2}), {1, 1, 5.5}), 1e-14);

  // An oblique direction between two oblique planes: points of the first land on the
  // second, moved along the direction.
  const R8 f2[4] = {1, 2, 2, -3}, d2[3] = {1, -1, 4}, t2[4] = {-1, 1, 3, 7};
  ASSERT_EQ(matppe(f2, d2, t2, m.data(), ier), 0);
  EXPECT_NEAR(promix(m.data(), m.data() + 3, m.data() + 6), 1.0, 1e-14);
  for (const Point3 p : {Point3{3, 0, 0}, Point3{1, 1, 0}, Point3{-1, 0, 2}}) {
    const Point3 q = map6(m.data(), p);
    EXPECT_NEAR(-q[0] + q[1] + 3 * q[2] + 7, 0.0, 1e-13);
    const Point3 moved = sub(q, p);
    EXPECT_LT(len(cross(moved, at(d2))), 1e-12);
  }
  // A direction within either plane: 4703; nothing written.
  const R8 inPlane[3] = {1, 0, 0}, inTo[3] = {2, 0, 1};
  Matrix12 keep{};
  keep.fill(9.0);
  EXPECT_EQ(matppe(from, inPlane, to, keep.data(), ier), 1);
  EXPECT_EQ(ier, 4703);
  EXPECT_EQ(matppe(from, inTo, to, keep.data(), ier), 1);
  EXPECT_EQ(ier, 4703);
  EXPECT_EQ(keep[0], 9.0);
}

TEST_F(MathsConstruction, TrplCarriesAPlaneRecordByAPlacement) {
  const std::vector<R8> plane = doubles(geomrec::planeRecord({1, 2, 3}, {1, 0, 0}, {0, 1, 0}));
  for (const auto& t : xftest::similarities()) {
    R8 out[9] = {};
    I4 ier = -1;
    ASSERT_EQ(trpl(plane.data(), t.m.data(), out, ier), 0) << t.name;
    const auto r = rec::load<rec::PlaneRecord>(out);
    EXPECT_LT(dist(r.origin(), t.point({1, 2, 3})), 1e-12) << t.name;
    EXPECT_LT(dist(r.u(), t.direction({1, 0, 0})), 1e-12) << t.name;
    EXPECT_NEAR(len(r.u()), t.scale, 1e-12) << t.name;  // not renormalised
  }
  // In place, and the shear of matppe as the prism's cap plane takes it.
  R8 same[9];
  std::copy(plane.begin(), plane.end(), same);
  const R8 from[4] = {0, 0, 1, -3}, axis[3] = {0, 0, 1}, to[4] = {0.5, 0, -1, 3};
  Matrix12 m{};
  I4 ier = -1;
  ASSERT_EQ(matppe(from, axis, to, m.data(), ier), 0);
  ASSERT_EQ(trpl(same, m.data(), same, ier), 0);
  const auto r = rec::load<rec::PlaneRecord>(same);
  EXPECT_LT(dist(r.origin(), {1, 2, 3.5}), 1e-14);
  EXPECT_LT(dist(r.u(), {1, 0, 0.5}), 1e-14);
  const Matrix12 flat{1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(trpl(plane.data(), flat.data(), same, ier), 1);
  EXPECT_EQ(ier, 4703);
}

}  // namespace
