// Plane sections of quadrics: planca, cancal, xrplca.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/canonical.h"
#include "host/geometry/feet.h"
#include "host/geometry/intersect.h"
#include "host/geometry/kernel.h"
#include "host/geometry/section.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersection_fixture.h"
#include "platform/geometry.h"
#include "support/refusal.h"

namespace {

using namespace geotest;
using ixtest::Set;

class GeometrySections : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The point of a PlaneSectionRecord at t, in frame F (U, V, W, origin), by the closed forms.
Point3 sectionPoint(const double* r, const double* f, double t) {
  const Point3 u = at(f), v = at(f + 3), o = at(f + 9);
  if (std::memcmp(r + 2, &rec::PlaneSectionRecord::kStraightTag, 8) == 0) return add(at(r + 6), mul(t, at(r + 3)));
  const double e = r[0], a = r[3], phi = e == 0 ? 0 : r[4];
  double x, y;
  if (e == 1.0) {
    x = a * t * t;
    y = a * t;
  } else if (e < 1.0) {
    x = a * std::cos(t);
    y = a * std::sqrt(1 - e * e) * std::sin(t);
  } else {
    x = a * std::cosh(t);
    y = a * std::sqrt(e * e - 1) * std::sinh(t);
  }
  const double px = r[1] + x * std::cos(phi) - y * std::sin(phi), py = r[2] + x * std::sin(phi) + y * std::cos(phi);
  return add(o, add(mul(px, u), mul(py, v)));
}

struct Planca {
  double table[36] = {}, frame[12] = {};
  I4 kind = -1, count = -1, ier = -1;
  I4 run(const Words& plane, const Words& z51) {
    return planca(plane.data(), z51.data(), table, frame, kind, count, ier);
  }
  const double* record(int k) const { return table + 9 * k; }
  // Every point of every record lies on both shapes.
  void expectOn(const ixtest::Distance& a, const ixtest::Distance& b, double tol) const {
    for (int k = 0; k < count; ++k)
      for (int j = 0; j <= 20; ++j) {
        const double* r = record(k);
        const bool straight = std::memcmp(r + 2, &rec::PlaneSectionRecord::kStraightTag, 8) == 0;
        const double t1 = straight ? r[0] : r[5], t2 = straight ? r[1] : r[6];
        const Point3 p = sectionPoint(r, frame, t1 + (t2 - t1) * j / 20.0);
        EXPECT_LE(a(p), tol) << k << " " << j;
        EXPECT_LE(b(p), tol) << k << " " << j;
      }
  }
};

TEST_F(GeometrySections, PlancaCutsTheSphereInACircle) {
  const double R = 3, d = 2;
  const auto sphere = geomrec::sphere({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, R, -kPi / 2, kPi / 2, 0, 2 * kPi);
  Planca p;
  ASSERT_EQ(p.run(geomrec::planeRecord({5, 5, 1 + d}, {1, 0, 0}, {0, 1, 0}), sphere.zone51), 0);
  EXPECT_EQ(p.ier, 0);
  EXPECT_EQ(p.kind, 1);
  ASSERT_EQ(p.count, 1);
  EXPECT_EQ(p.record(0)[0], 0.0);
  EXPECT_NEAR(p.record(0)[3], std::sqrt(R * R - d * d), 1e-12);
  EXPECT_NEAR(dist(at(p.frame + 9), {0, 0, 1 + d}), 0, 1e-12);  // the foot of the centre
  EXPECT_NEAR(dist(at(p.frame + 6), {0, 0, 1}), 0, 1e-12);      // W = U x V
  EXPECT_NEAR(p.record(0)[6] - p.record(0)[5], 2 * kPi, 1e-12);
  p.expectOn(ixtest::toSphere({0, 0, 1}, R), ixtest::toPlane({0, 0, 1 + d}, {0, 0, 1}), 1e-12);
  // Beyond the sphere: empty; touching it: tangent, no curve.
  Planca far, touch;
  ASSERT_EQ(far.run(geomrec::planeRecord({0, 0, 1 + R + 0.5}, {1, 0, 0}, {0, 1, 0}), sphere.zone51), 0);
  EXPECT_EQ(far.ier, 6);
  EXPECT_EQ(far.kind, 1);
  EXPECT_EQ(far.count, 0);
  ASSERT_EQ(touch.run(geomrec::planeRecord({0, 0, 1 - R}, {1, 0, 0}, {0, 1, 0}), sphere.zone51), 0);
  EXPECT_EQ(touch.ier, 23);
  EXPECT_EQ(touch.count, 0);
}

// The cylinder of radius 2 about x = 1, y = 2, z from -10 to 10, and its three cuts: the
// plane through the axis (two lines), normal to it (a circle), at 45 degrees (an ellipse).
constexpr double kRadius = 2;
geomrec::Surface longCylinder() { return geomrec::cylinder({1, 2, -10}, {1, 2, 10}, kRadius, 0, 2 * kPi, {1, 0, 0}); }
struct CylinderCut {
  const char* name;
  Point3 o, u, v;
  I4 kind, count;
};
std::vector<CylinderCut> cylinderCuts() {
  return {{"through the axis", {1, 2, 0}, {0, 1, 0}, {0, 0, 1}, 4, 2},
          {"normal to the axis", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1, 1},
          {"at 45 degrees", {1, 2, 0}, {0, 1, 0}, unit({1, 0, 1}), 5, 1}};
}

TEST_F(GeometrySections, PlancaCutsCylindersAndCones) {
  const double r = kRadius;
  const auto cyl = longCylinder();
  const auto onCyl = ixtest::toCylinder({1, 2, 0}, {0, 0, 1}, r);
  for (const CylinderCut& c : cylinderCuts()) {
    Planca p;
    const Words plane = geomrec::planeRecord(c.o, c.u, c.v);
    ASSERT_EQ(p.run(plane, cyl.zone51), 0) << c.name;
    EXPECT_EQ(p.ier, 0) << c.name;
    EXPECT_EQ(p.kind, c.kind) << c.name;
    ASSERT_EQ(p.count, c.count) << c.name;
    p.expectOn(onCyl, ixtest::toPlane(c.o, cross(c.u, c.v)), 1e-9);
    if (c.kind == 4) {  // the lines 2r apart, along the whole axis
      EXPECT_NEAR(dist(at(p.record(0) + 6), at(p.record(1) + 6)), 2 * r, 1e-12) << c.name;
      EXPECT_NEAR(p.record(0)[1] - p.record(0)[0], 20, 1e-9);
    }
    if (c.kind == 1) {
      EXPECT_NEAR(p.record(0)[3], r, 1e-12);
    }
    if (c.kind == 5) {
      EXPECT_NEAR(p.record(0)[3], r * std::sqrt(2.0), 1e-12);  // semi-major axis
      EXPECT_NEAR(p.record(0)[3] * std::sqrt(1 - p.record(0)[0] * p.record(0)[0]), r, 1e-12);
    }
  }
  Planca tangent;
  ASSERT_EQ(tangent.run(geomrec::planeRecord({1 + r, 0, 0}, {0, 1, 0}, {0, 0, 1}), cyl.zone51), 0);
  EXPECT_EQ(tangent.ier, 23);
  // Planes a hair within the cylinder: lines closer than TOL(1) are the one touching line;
  // lines farther apart stay two, each on the cylinder.
  const struct {
    double inside;
    I4 count;
  } nearTangent[] = {{1e-10, 1}, {1e-9, 1}, {9e-4, 2}};
  for (const auto& c : nearTangent) {
    Planca p;
    ASSERT_EQ(p.run(geomrec::planeRecord({1 + r - c.inside, 0, 0}, {0, 1, 0}, {0, 0, 1}), cyl.zone51), 0) << c.inside;
    EXPECT_EQ(p.ier, 23) << c.inside;
    ASSERT_EQ(p.count, c.count) << c.inside;
    p.expectOn(onCyl, ixtest::toPlane({1 + r - c.inside, 0, 0}, {1, 0, 0}), c.count == 1 ? 1e-8 : 1e-9);
    if (c.count == 1) {
      EXPECT_NEAR(p.record(0)[7], 2, 1e-12) << c.inside;  // through the foot of the axis
    }
  }
  // A cone: radius 1 at z = 0 to 3 at z = 4 (slope 1/2).
  const auto cone = geomrec::cone({0, 0, 0}, {0, 0, 4}, 1, 3, 0, 2 * kPi, {1, 0, 0});
  auto onCone = [](const Point3& p) { return std::fabs(std::hypot(p[0], p[1]) - (1 + p[2] / 2)) / std::sqrt(1.25); };
  const double b = std::atan(0.5);
  const CylinderCut coneCases[] = {
      {"a circle", {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 1, 1},
      {"an ellipse", {0, 0, 2}, {1, 0, 0}, unit({0, 1, 0.3}), 5, 1},
      {"a hyperbola, its vertex within", {1.5, 0, 0}, {0, 1, 0}, {0, 0, 1}, 3, 1},
      {"a hyperbola, its vertex below A: two pieces", {0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}, 3, 2},
      {"a parabola, its vertex within", {-1.5, 0, 1}, {0, 1, 0}, {std::sin(b), 0, std::cos(b)}, 6, 1},
  };
  for (const CylinderCut& c : coneCases) {
    Planca p;
    ASSERT_EQ(p.run(geomrec::planeRecord(c.o, c.u, c.v), cone.zone51), 0) << c.name;
    EXPECT_EQ(p.kind, c.kind) << c.name;
    ASSERT_EQ(p.count, c.count) << c.name;
    p.expectOn(onCone, ixtest::toPlane(c.o, cross(c.u, c.v)), 1e-9);
    // Within the axial range, reaching it at the ends of the open ones.
    for (int k = 0; k < p.count; ++k) {
      const double* rr = p.record(k);
      for (double t : {rr[5], rr[6]}) {
        const Point3 q = sectionPoint(rr, p.frame, t);
        EXPECT_GE(q[2], -1e-9) << c.name;
        EXPECT_LE(q[2], 4 + 1e-9) << c.name;
        if (c.kind == 6 || (c.kind == 3 && c.count == 1)) {
          EXPECT_NEAR(q[2], 4, 1e-6) << c.name;
        }
      }
    }
  }
  EXPECT_EQ(Planca{}.run(geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), shapes()[2].record.zone51), 1);
}

TEST_F(GeometrySections, CancalDefinesTheSectionPlaneOnceAndRewritesInIt) {
  const auto sphere = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, -kPi / 2, kPi / 2, 0, 2 * kPi);
  Planca p;
  const Words plane = geomrec::planeRecord({4, 4, 1}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(p.run(plane, sphere.zone51), 0);
  ASSERT_EQ(p.count, 1);
  double header[8] = {};
  rec::setI32(header, 0, p.kind);
  std::memcpy(header + 1, p.record(0), 56);
  double record[9];
  std::memcpy(record, p.record(0), 72);
  I4 element = 0, ier = -1;
  ASSERT_EQ(cancal(header, p.frame, element, record, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, 24);
  const std::size_t planes = hosttest::liveCount(4);
  I4 again = 0;
  double copy[9];
  std::memcpy(copy, p.record(0), 72);
  ASSERT_EQ(cancal(header, p.frame, again, copy, ier), 0);
  EXPECT_EQ(again, element);  // the equal plane reused
  EXPECT_EQ(hosttest::liveCount(4), planes);
  // Into the frame of another plane element of the same plane: the same points in space.
  const double h = std::sqrt(0.5);
  const I4 other = hostmodel::plane({-2, 5, 1}, {h, h, 0}, {-h, h, 0}, 24);
  double moved[9];
  std::memcpy(moved, p.record(0), 72);
  I4 given = other;
  ASSERT_EQ(cancal(header, p.frame, given, moved, ier), 0);
  EXPECT_EQ(given, other);
  const auto op = rec::load<rec::PlaneRecord>(zone(other, 2));
  const double of[12] = {op.ux, op.uy, op.uz, op.vx, op.vy, op.vz, 0, 0, 1, op.x0, op.y0, op.z0};
  for (double t : {0.0, 1.0, 2.5})
    EXPECT_NEAR(dist(sectionPoint(moved, of, moved[5] + t), sectionPoint(p.record(0), p.frame, p.record(0)[5] + t)), 0,
                1e-12);
  // A reversed frame (normal down) keeps the points and reverses nothing in space.
  const I4 flipped = hostmodel::plane({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 24);
  double back[9];
  std::memcpy(back, p.record(0), 72);
  given = flipped;
  ASSERT_EQ(cancal(header, p.frame, given, back, ier), 0);
  const auto fp = rec::load<rec::PlaneRecord>(zone(flipped, 2));
  const double ff[12] = {fp.ux, fp.uy, fp.uz, fp.vx, fp.vy, fp.vz, 0, 0, -1, fp.x0, fp.y0, fp.z0};
  EXPECT_NEAR(dist(sectionPoint(back, ff, back[5]), sectionPoint(p.record(0), p.frame, p.record(0)[6])), 0, 1e-12);
  hosttest::refuseDefinitions(1);
  I4 none = 0;
  const double elsewhere[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 7};
  EXPECT_EQ(cancal(header, elsewhere, none, copy, ier), 1);
  EXPECT_EQ(ier, 200);
  hosttest::refuseDefinitions(0);
  const std::size_t before = hosttest::liveCount();
  hosttest::refuseAllocation(1);  // the plane's zone
  EXPECT_EQ(cancal(header, elsewhere, none, copy, ier), 1);
  EXPECT_EQ(ier, 36);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(hosttest::liveCount(), before);
}

// xrplca on a cylinder: the sets, and the curves on both supports.
struct Xrplca {
  Set c, p, s;
  I4 n = -1, kind = -1, ier = -1;
  I4 run(const Words& plane, const geomrec::Surface& cyl) {
    return xrplca(plane.data(), cyl.zone51.data(), cyl.grid.data(), 1, n, kind, Set::base(), c.handle, c.position,
                  c.capacity, Set::base(), p.handle, p.position, p.end, p.capacity, Set::base(), s.handle, s.position,
                  s.end, s.capacity, ier);
  }
  ~Xrplca() {
    c.release();
    p.release();
    s.release();
  }
};

TEST_F(GeometrySections, XrplcaCutsTheCylinderInLinesCirclesAndEllipses) {
  const double r = kRadius;
  const auto cyl = longCylinder();
  const auto onCyl = ixtest::toCylinder({1, 2, 0}, {0, 0, 1}, r);
  const double t1 = geo::tol(1);
  for (const CylinderCut& c : cylinderCuts()) {
    Xrplca x;
    const Words plane = geomrec::planeRecord(c.o, c.u, c.v);
    ASSERT_EQ(x.run(plane, cyl), 0) << c.name;
    EXPECT_EQ(x.ier, 0) << c.name;
    EXPECT_EQ(x.kind, c.kind) << c.name;
    ASSERT_EQ(x.n, c.count) << c.name;
    const auto onPlane = ixtest::toPlane(c.o, cross(c.u, c.v));
    // The plane's own frame (U, V, W, origin), in which the plane pieces read the records.
    const auto pr = rec::load<rec::PlaneRecord>(plane.data());
    const Point3 pu = pr.u(), pv = pr.v(), pw = cross(pu, pv), po = pr.origin();
    const double frame[12] = {pu[0], pu[1], pu[2], pv[0], pv[1], pv[2], pw[0], pw[1], pw[2], po[0], po[1], po[2]};
    for (I4 i = 1; i <= x.n; ++i) {
      ixtest::expectOnBoth(x.p, plane.data(), 4, onPlane, x.s, cyl.grid.data(), 5, onCyl, i, geo::tol(2) / 100, 65);
      // The curves follow the section record, which is written in the plane's parameters.
      const double* rr = reinterpret_cast<const double*>(x.c.word(x.c.position + 1 + 9 * (i - 1)));
      const bool straight = std::memcmp(rr + 2, &rec::PlaneSectionRecord::kStraightTag, 8) == 0;
      EXPECT_EQ(straight, c.kind == 4);
      const double t1r = straight ? rr[0] : rr[5], t2r = straight ? rr[1] : rr[6];
      const Point3 first = sectionPoint(rr, frame, t1r), last = sectionPoint(rr, frame, t2r);
      EXPECT_LE(dist(first, ixtest::endPoint(x.p.curve(i), plane.data(), 4, false)), 1e-9) << c.name;
      EXPECT_LE(dist(last, ixtest::endPoint(x.p.curve(i), plane.data(), 4, true)), 1e-9) << c.name;
      for (int j = 0; j <= 20; ++j) {
        const Point3 q = sectionPoint(rr, frame, t1r + (t2r - t1r) * j / 20.0);
        EXPECT_LE(onPlane(q), 1e-9) << c.name;
        EXPECT_LE(onCyl(q), 1e-9) << c.name;
      }
    }
    if (c.kind == 1) {
      // Normal to the axis: on the grid the iso line of one v, straight in each of the four
      // columns; on the plane the circle of the discs, order 10 per quarter turn.
      const std::byte* g = x.s.curve(1);
      const I4 arcs = rec::load<rec::CurveHead>(g).arcs;
      EXPECT_EQ(arcs, 4);
      const double v0 = rec::f64w(rec::word(g, rec::arcWord(g, 1)), rec::UvArc::vWord(2, 1));
      for (I4 a = 1; a <= arcs; ++a) {
        const std::byte* arc = rec::word(g, rec::arcWord(g, a));
        ASSERT_EQ(rec::load<rec::UvArc>(arc).header.order, 2);
        EXPECT_EQ(rec::f64w(arc, rec::UvArc::vWord(2, 1)), v0);
        EXPECT_EQ(rec::f64w(arc, rec::UvArc::vWord(2, 2)), 0.0);
        EXPECT_NEAR(std::fabs(rec::f64w(arc, rec::UvArc::uWord(2))), 1.0, 1e-12);  // a whole column
      }
      EXPECT_NEAR(v0, 11.0 / 20.0, 1e-12);
      const std::byte* q = x.p.curve(1);
      EXPECT_EQ(rec::load<rec::CurveHead>(q).arcs, 4);
      for (I4 a = 1; a <= rec::load<rec::CurveHead>(q).arcs; ++a)
        EXPECT_EQ(rec::load<rec::UvArc>(rec::word(q, rec::arcWord(q, a))).header.order, 10);
      for (const auto& p : ixtest::points(q, plane.data(), 4, 65)) EXPECT_LE(onCyl(p), 1e-9);
      for (const auto& p : ixtest::points(g, cyl.grid.data(), 5, 65)) EXPECT_LE(onPlane(p), 1e-12);
    }
    if (c.kind == 4) {
      const auto a = ixtest::points(x.s.curve(1), cyl.grid.data(), 5),
                 b = ixtest::points(x.s.curve(2), cyl.grid.data(), 5);
      EXPECT_NEAR(dist(a[0], b[0]), 2 * r, t1);
    }
    if (c.kind == 5) {  // semi-axes r and r sqrt 2: the farthest points from the centre
      double far = 0, near = 1e9;
      for (const auto& q : ixtest::points(x.s.curve(1), cyl.grid.data(), 5, 33)) {
        far = std::max(far, dist(q, {1, 2, 0}));
        near = std::min(near, dist(q, {1, 2, 0}));
      }
      EXPECT_NEAR(far, r * std::sqrt(2.0), t1);
      EXPECT_NEAR(near, r, t1);
    }
  }
  Xrplca tangent;
  EXPECT_EQ(tangent.run(geomrec::planeRecord({1 + r, 0, 0}, {0, 1, 0}, {0, 0, 1}), cyl), 1);
  EXPECT_EQ(tangent.ier, 23);
  EXPECT_EQ(tangent.n, 0);
  Xrplca sphere;
  EXPECT_EQ(sphere.run(geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), shapes()[1].record), 1);
  EXPECT_EQ(sphere.ier, 27);
  // A half cylinder (angles 0 to pi): the normal plane meets it in half a circle.
  const auto half = geomrec::cylinder({1, 2, -10}, {1, 2, 10}, r, 0, kPi, {1, 0, 0});
  Xrplca h;
  const Words plane = geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(h.run(plane, half), 0);
  EXPECT_EQ(h.kind, 2);
  ASSERT_EQ(h.n, 1);
  ixtest::expectOnBoth(h.p, plane.data(), 4, ixtest::toPlane({0, 0, 1}, {0, 0, 1}), h.s, half.grid.data(), 5, onCyl, 1,
                       geo::tol(2) / 100, 65);
  for (const auto& q : ixtest::points(h.s.curve(1), half.grid.data(), 5)) EXPECT_GE(q[1], 2 - t1);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            Xrplca x;
                                            x.run(plane, cyl);
                                            return x.ier;
                                          },
                                          36);
}

// xrplca on a cone (radius 1 at z = 0 to 3 at z = 4, its apex at z = -2): every conic the
// plane can cut, each curve within a hundredth of TOL(2) of both shapes at 65 points of
// every arc, on the plane the conic of its record.
TEST_F(GeometrySections, XrplcaCutsTheConeInEveryConic) {
  const auto cone = geomrec::cone({0, 0, 0}, {0, 0, 4}, 1, 3, 0, 2 * kPi, {1, 0, 0});
  // distance to the cone x^2 + y^2 = ((z + 2) / 2)^2, along its normal
  const auto onCone = [](const Point3& p) { return std::fabs(std::hypot(p[0], p[1]) - (1 + p[2] / 2)) / std::sqrt(1.25); };
  struct Cut {
    const char* name;
    Point3 o, u, v;
    I4 kind;
  };
  const Cut cuts[] = {{"a circle", {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 1},
                      {"an ellipse", {0, 0, 2}, {1, 0, 0}, unit({0, 1, 0.3}), 5},
                      {"a parabola", {0, 0, 2}, {0, 1, 0}, unit({1, 0, 2}), 6},
                      {"a hyperbola", {0.5, 0, 2}, {0, 1, 0}, {0, 0, 1}, 3}};
  for (const Cut& c : cuts) {
    Xrplca x;
    const Words plane = geomrec::planeRecord(c.o, c.u, c.v);
    ASSERT_EQ(x.run(plane, cone), 0) << c.name;
    EXPECT_EQ(x.ier, 0) << c.name;
    EXPECT_EQ(x.kind, c.kind) << c.name;
    ASSERT_GE(x.n, 1) << c.name;
    const auto onPlane = ixtest::toPlane(c.o, cross(c.u, c.v));
    const auto pr = rec::load<rec::PlaneRecord>(plane.data());
    const Point3 pu = pr.u(), pv = pr.v(), pw = cross(pu, pv), po = pr.origin();
    const double frame[12] = {pu[0], pu[1], pu[2], pv[0], pv[1], pv[2], pw[0], pw[1], pw[2], po[0], po[1], po[2]};
    for (I4 i = 1; i <= x.n; ++i) {
      SCOPED_TRACE(c.name);
      ixtest::expectOnBoth(x.p, plane.data(), 4, onPlane, x.s, cone.grid.data(), 5, onCone, i, geo::tol(2) / 100, 65);
      const double* rr = reinterpret_cast<const double*>(x.c.word(x.c.position + 1 + 9 * (i - 1)));
      for (int j = 0; j <= 20; ++j) {
        const Point3 q = sectionPoint(rr, frame, rr[5] + (rr[6] - rr[5]) * j / 20.0);
        EXPECT_LE(onPlane(q), 1e-9);
        EXPECT_LE(onCone(q), 1e-9);
      }
    }
  }
}

}  // namespace

namespace {

// The curves of every branch of a plane section, laid on the plane and the grid of a
// cylinder or cone: with the grid's description (its parameters in closed form) or without
// (the feet searched on the patches).
struct Laid {
  std::vector<std::pair<geo::Words, geo::Words>> curves;
  std::vector<geo::sec::Piece> pieces;
  geo::sec::Frame frame;
};
std::optional<Laid> lay(const Words& plane, const geomrec::Surface& s, bool closedForm) {
  const auto ps = geo::ix::sheetOf(plane.data(), geo::kPlane);
  const auto gs = geo::ix::sheetOf(s.grid.data(), geo::kLimitedSurface);
  const auto rev = geo::sec::revolutionOf(s.zone51.data());
  if (!ps || !gs || !rev) return std::nullopt;
  const auto section = geo::sec::section(plane.data(), s.zone51.data());
  if (section.ier == 23) return Laid{};  // through a cone's apex: no branch laid
  if (section.ier != 0) return std::nullopt;
  const geo::ix::Pair pair(*ps, *gs);
  Laid out;
  out.frame = section.frame;
  for (const auto& p : section.pieces)
    for (const auto& q : geo::sec::trimAngular(p, section.frame, *rev)) {
      auto c = geo::sec::curvesOf(q, section.frame, pair, closedForm ? s.zone51.data() : nullptr);
      if (!c) return std::nullopt;
      out.curves.push_back(std::move(*c));
      out.pieces.push_back(q);
    }
  return out;
}

// The distance of a point from the exact section: the larger of its distances from the plane
// and from the cylinder or cone.
double offSection(const Words& plane, const geomrec::Surface& s, const Point3& x) {
  const auto pr = rec::load<rec::PlaneRecord>(plane.data());
  const double toPlane = ixtest::toPlane(pr.origin(), cross(pr.u(), pr.v()))(x);
  const auto k = geo::canonicalOf(s.zone51.data(), x);
  return std::max(toPlane, k ? k->distance : 1e300);
}

// The grid parameters of cylinders and cones from their points' canonical parameters; the
// grid side of a plane section of them in closed form against the feet
// searched on the patches, on a table of surfaces (whole, halved, on a slanted axis, cones) and
// planes (normal to the axis, slanted from a few degrees to nearly along it, along it, off
// the axis): the same arcs of the same orders in the same cells, their points at 129
// fractions of every arc within a hundredth of TOL(2) of each other (the ends within 1e-9),
// the plane's curves the same to the bit, and every arc of the closed form on both sides
// within a hundredth of TOL(2) of the exact conic at those points; the cylinders also tiny
// and large (the plane's arcs then checked point by point).
TEST_F(GeometrySections, ClosedFormGridSideMatchesTheSearchedFeet) {
  struct Shape {
    const char* name;
    geomrec::Surface s;
    Point3 base, axis;  // a point of the axis, its unit direction
    double half;        // half the axial length
    double scale = 1;   // of the cuts' heights and offsets
  };
  const Point3 slant = unit({0.3, -0.2, 1});
  const std::vector<Shape> shapes = {
      {"cylinder", longCylinder(), {1, 2, 0}, {0, 0, 1}, 10},
      {"half cylinder", geomrec::cylinder({1, 2, -10}, {1, 2, 10}, kRadius, 0, kPi, {1, 0, 0}), {1, 2, 0}, {0, 0, 1}, 10},
      {"other half", geomrec::cylinder({1, 2, -10}, {1, 2, 10}, kRadius, kPi, 2 * kPi, {1, 0, 0}), {1, 2, 0}, {0, 0, 1}, 10},
      {"slanted cylinder", geomrec::cylinder(sub({0, 0, 0}, mul(8, slant)), mul(8, slant), 3, 0, 2 * kPi, {0, 1, 0}),
       {0, 0, 0}, slant, 8},
      {"cone", geomrec::cone({0, 0, -4}, {0, 0, 4}, 1, 3, 0, 2 * kPi, {1, 0, 0}), {0, 0, 0}, {0, 0, 1}, 4},
      {"half cone", geomrec::cone({0, 0, -4}, {0, 0, 4}, 3, 1, 0.5, 0.5 + kPi, {0, 1, 0}), {0, 0, 0}, {0, 0, 1}, 4},
      {"tiny cylinder", geomrec::cylinder({0, 0, -0.5}, {0, 0, 0.5}, 0.05, 0, 2 * kPi, {1, 0, 0}), {0, 0, 0}, {0, 0, 1},
       0.5, 0.025},
      {"large cylinder", geomrec::cylinder({0, 0, -9000}, {0, 0, 9000}, 3000, 0, 2 * kPi, {1, 0, 0}), {0, 0, 0},
       {0, 0, 1}, 9000, 1500},
      {"large half cylinder", geomrec::cylinder({0, 0, -9000}, {0, 0, 9000}, 3000, 0, kPi, {1, 0, 0}), {0, 0, 0},
       {0, 0, 1}, 9000, 1500},
  };
  int compared = 0;
  for (const Shape& sh : shapes) {
    // The grid's parameters back from the canonical ones of its points, to 1e-9.
    const auto sheet = geo::ix::sheetOf(sh.s.grid.data(), geo::kLimitedSurface);
    ASSERT_TRUE(sheet.has_value());
    const auto mapping = geo::mappingOf(*sheet, sh.s.zone51.data());
    ASSERT_TRUE(mapping.has_value()) << sh.name;
    for (int i = 0; i <= 16; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double U = sheet->nu * i / 16.0, V = sheet->nv * (0.05 + 0.9 * j / 4.0);
        const auto k = geo::canonicalOf(sh.s.zone51.data(), sheet->point(U, V));
        ASSERT_TRUE(k.has_value());
        const auto g = geo::gridParameters(*mapping, k->p, k->q);
        ASSERT_TRUE(g.has_value()) << sh.name << " " << U << " " << V;
        // the seam of a closed grid: either side
        const double du = std::fabs((*g)[0] - U);
        EXPECT_LE(sheet->closedU ? std::min(du, std::fabs(du - sheet->nu)) : du, 1e-9) << sh.name << " " << U << " " << V;
        EXPECT_NEAR((*g)[1], V, 1e-9) << sh.name << " " << U << " " << V;
      }
    // A frame about the axis: e1, e2 normal to it.
    const Point3 e1 = unit(cross(sh.axis, std::fabs(sh.axis[0]) < 0.9 ? Point3{1, 0, 0} : Point3{0, 1, 0}));
    const Point3 e2 = cross(sh.axis, e1);
    struct Cut {
      const char* name;
      double height, tilt, turn, offset;  // along the axis; from normal; about the axis; sideways
    };
    const double m = sh.scale;
    const Cut cuts[] = {{"normal", 0.3 * m, 0, 0, 0},           {"normal near an end", 0.9 * sh.half, 0, 0, 0},
                        {"2 degrees", 0.1 * m, 0.035, 0.4, 0},  {"20 degrees", -0.5 * m, 0.35, 1.1, 0},
                        {"45 degrees", 0, kPi / 4, 0, 0},       {"60 degrees", 0.2 * m, kPi / 3, 2.5, 0},
                        {"80 degrees", 0, 1.4, -0.7, 0},        {"45 degrees off the axis", 0.4 * m, kPi / 4, 0.3, 0.7 * m},
                        {"along the axis", 0, kPi / 2, 0.2, 0}, {"along, off the axis", 0, kPi / 2, 1.3, 0.9 * m}};
    for (const Cut& c : cuts) {
      SCOPED_TRACE(std::string(sh.name) + ", " + c.name);
      // the plane's normal, tilted from the axis towards the turned direction
      const Point3 towards = add(mul(std::cos(c.turn), e1), mul(std::sin(c.turn), e2));
      const Point3 n = add(mul(std::cos(c.tilt), sh.axis), mul(std::sin(c.tilt), towards));
      const Point3 side = unit(cross(n, towards));
      const Point3 o = add(add(sh.base, mul(c.height, sh.axis)), mul(c.offset, cross(n, side)));
      const Words plane = geomrec::planeRecord(o, side, cross(n, side));
      const auto searched = lay(plane, sh.s, false);
      const auto closed = lay(plane, sh.s, true);
      ASSERT_TRUE(searched.has_value());
      ASSERT_TRUE(closed.has_value());
      ASSERT_EQ(closed->curves.size(), searched->curves.size());
      for (std::size_t b = 0; b < closed->curves.size(); ++b) {
        EXPECT_EQ(closed->curves[b].first, searched->curves[b].first) << "the plane's curve of branch " << b;
        const geo::Words& g = closed->curves[b].second;
        const geo::Words& h = searched->curves[b].second;
        const I4 arcs = rec::load<rec::CurveHead>(g.data()).arcs;
        ASSERT_EQ(arcs, rec::load<rec::CurveHead>(h.data()).arcs) << b;
        for (I4 a = 1; a <= arcs; ++a) {
          const auto* x = rec::word(g.data(), rec::arcWord(g.data(), a));
          const auto* y = rec::word(h.data(), rec::arcWord(h.data(), a));
          const auto ax = rec::load<rec::UvArc>(x), ay = rec::load<rec::UvArc>(y);
          ASSERT_EQ(ax.header.order, ay.header.order) << b << " " << a;
          EXPECT_EQ(ax.iu, ay.iu) << b << " " << a;
          EXPECT_EQ(ax.iv, ay.iv) << b << " " << a;
          // the same points at the arc's ends, and within a hundredth of TOL(2) between them
          for (int k = 0; k <= 128; ++k) {
            const double f = k / 128.0;
            const auto p = geo::uvCurvePoint(g.data(), a, f, sh.s.grid.data(), 5);
            const auto q = geo::uvCurvePoint(h.data(), a, f, sh.s.grid.data(), 5);
            ASSERT_TRUE(p && q);
            EXPECT_LE(dist(*p, *q), k == 0 || k == 128 ? 1e-9 : geo::tol(2) / 100) << b << " " << a << " " << k;
          }
        }
        for (const auto& p : ixtest::points(g.data(), sh.s.grid.data(), 5, 129))
          EXPECT_LE(offSection(plane, sh.s, p), geo::tol(2) / 100);
        for (const auto& p : ixtest::points(closed->curves[b].first.data(), plane.data(), 4, 129))
          EXPECT_LE(offSection(plane, sh.s, p), geo::tol(2) / 100);
        ++compared;
      }
    }
  }
  EXPECT_GE(compared, 60);
}

// The plane's side of a long ellipse, cut steeply from a large cylinder, where an order-10 arc
// over a quarter turn strays beyond a hundredth of TOL(2) from the conic: its arcs are
// halved (more than four), and every arc on either side stays within that distance of the
// exact conic at 33 points.
TEST_F(GeometrySections, PlaneSideOfALongEllipseIsHalvedWhereAQuarterTurnStrays) {
  const auto s = geomrec::cylinder({0, 0, -60000}, {0, 0, 60000}, 2000, 0, 2 * kPi, {1, 0, 0});
  for (const double degrees : {86.0, 87.0}) {
    SCOPED_TRACE(degrees);
    const double tilt = degrees * kPi / 180;
    const Point3 n{std::sin(tilt), 0, std::cos(tilt)};
    const Words plane = geomrec::planeRecord({0, 0, 100}, {0, 1, 0}, cross(n, {0, 1, 0}));
    const auto laid = lay(plane, s, true);
    ASSERT_TRUE(laid.has_value());
    ASSERT_EQ(laid->curves.size(), 1u);
    const auto& [onPlane, onGrid] = laid->curves[0];
    EXPECT_GT(rec::load<rec::CurveHead>(onPlane.data()).arcs, 4);
    // the distance from the conic itself: a stray along the cylinder's axis keeps the point
    // on the cylinder
    const geo::sec::Piece& piece = laid->pieces[0];
    auto offConic = [&](const Point3& x) {
      constexpr int kSamples = 1024;
      double best = 0, d = 1e300;
      for (int k = 0; k <= kSamples; ++k) {
        const double t = piece.t1 + (piece.t2 - piece.t1) * k / kSamples;
        const double e = dist(geo::sec::pointOf(piece, laid->frame, t), x);
        if (e < d) {
          d = e;
          best = t;
        }
      }
      // golden section about the best sample
      double lo = std::max(piece.t1, best - (piece.t2 - piece.t1) / kSamples), hi = std::min(piece.t2, best + (piece.t2 - piece.t1) / kSamples);
      for (int it = 0; it < 100; ++it) {
        const double m1 = lo + 0.382 * (hi - lo), m2 = lo + 0.618 * (hi - lo);
        if (dist(geo::sec::pointOf(piece, laid->frame, m1), x) < dist(geo::sec::pointOf(piece, laid->frame, m2), x))
          hi = m2;
        else
          lo = m1;
      }
      return std::min(d, dist(geo::sec::pointOf(piece, laid->frame, 0.5 * (lo + hi)), x));
    };
    for (const auto& p : ixtest::points(onPlane.data(), plane.data(), 4, 33)) EXPECT_LE(offConic(p), geo::tol(2) / 100);
    for (const auto& p : ixtest::points(onGrid.data(), s.grid.data(), 5, 33)) EXPECT_LE(offConic(p), geo::tol(2) / 100);
  }
}

// A cylinder's grid in `rows` rows of cells along its axis: each cell of the one-row grid
// (linear along the axis) cut into equal parts.
geomrec::Surface inRows(const geomrec::Surface& s, int rows) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(s.grid.data());
  std::vector<geomrec::Cell> cells;
  for (I4 i = 1; i <= head.nu; ++i) {
    const std::byte* patch = rec::word(s.grid.data(), rec::patchWord(s.grid.data(), i, 1));
    const auto p = rec::load<rec::PatchRecord>(patch);
    for (int r = 0; r < rows; ++r) {
      geomrec::Cell c{p.cu, 2, std::vector<double>(std::size_t(3 * p.cu * 2), 0.0)};
      for (I4 a = 1; a <= p.cu; ++a)
        for (I4 k = 1; k <= 3; ++k) {
          const double r0 = rec::f64w(patch, rec::PatchRecord::coefWord(p.cu, 2, a, 1, k));
          const double r1 = rec::f64w(patch, rec::PatchRecord::coefWord(p.cu, 2, a, 2, k));
          c.at(a, 1, k) = r0 + r1 * r / rows;
          c.at(a, 2, k) = r1 / rows;
        }
      cells.push_back(std::move(c));
    }
  }
  return {geomrec::patchGridRecord(head.nu, rows, cells), s.zone51};
}

// Half ellipses on a half cylinder whose highest point along the axis passes just over a
// border between two rows of the grid's cells, the conic turned about the axis so that the
// turning point falls anywhere between the grid side's samples: each crossing of that
// border is found, with the same arcs in the same cells as the searched feet give, every
// arc within a hundredth of TOL(2) of the exact section.
TEST_F(GeometrySections, GridSideFindsABorderCrossedOnlyAboutATurningPoint) {
  const auto s = inRows(geomrec::cylinder({0, 0, -10}, {0, 0, 10}, 2, 0, kPi, {1, 0, 0}), 2);  // border z = 0
  const double tilt = kPi / 6, amplitude = 2 * std::tan(tilt);
  for (int turn = 0; turn < 12; ++turn) {
    SCOPED_TRACE(turn);
    const double about = kPi + 0.5 + kPi / 8 * turn / 12.0;  // the highest point at angle about - pi
    const Point3 towards{std::cos(about), std::sin(about), 0};
    const Point3 n = add(mul(std::cos(tilt), {0, 0, 1}), mul(std::sin(tilt), towards));
    const Point3 side = unit(cross(n, towards));
    // the centre 0.995 of the amplitude below the border
    const Words plane = geomrec::planeRecord({0, 0, -0.995 * amplitude}, side, cross(n, side));
    const auto closed = lay(plane, s, true), searched = lay(plane, s, false);
    ASSERT_TRUE(closed.has_value());
    ASSERT_TRUE(searched.has_value());
    ASSERT_EQ(closed->curves.size(), searched->curves.size());
    int above = 0;
    for (std::size_t b = 0; b < closed->curves.size(); ++b) {
      const geo::Words& g = closed->curves[b].second;
      const geo::Words& h = searched->curves[b].second;
      const I4 arcs = rec::load<rec::CurveHead>(g.data()).arcs;
      ASSERT_EQ(arcs, rec::load<rec::CurveHead>(h.data()).arcs) << b;
      for (I4 a = 1; a <= arcs; ++a) {
        const auto x = rec::load<rec::UvArc>(rec::word(g.data(), rec::arcWord(g.data(), a)));
        const auto y = rec::load<rec::UvArc>(rec::word(h.data(), rec::arcWord(h.data(), a)));
        EXPECT_EQ(x.iu, y.iu) << b << " " << a;
        EXPECT_EQ(x.iv, y.iv) << b << " " << a;
        above += x.iv == 2;
      }
      for (const auto& p : ixtest::points(g.data(), s.grid.data(), 5, 33)) EXPECT_LE(offSection(plane, s, p), geo::tol(2) / 100);
    }
    EXPECT_GE(above, 1);
  }
}

}  // namespace

namespace {

// xrplca on a table of cuts of a cylinder and a cone: where it answers curves, every arc on
// both supports lies within a hundredth of TOL(2) of the exact section at 129 points, the
// arcs of the grid side follow each other without a gap (a first point on the seam
// included), and a plane normal to the axis gives the grid's iso line (straight arcs of one
// v); a plane through the apex or tangent along a ruling is refused as tangent, a plane
// that misses gives no curve.
// The sampling hint of an arc of a section: 2 for a straight or degenerate arc, else the
// image's turning in steps of pi/16 plus the order; arcs whose images turn by known angles
// (iso lines of a cylinder's cells, which turn in proportion to u, and parabolas in a
// plane, which turn by atan(2k)).
TEST_F(GeometrySections, ArcHintsCountTheTurningOfTheImage) {
  const geomrec::Surface cylinder = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  const Words plane = geomrec::planeRecord({1, 2, 3}, {0, 1, 0}, {0, 0, 1});
  const geo::Support grid{cylinder.grid.data(), geo::kLimitedSurface}, flat{plane.data(), geo::kPlane};
  auto padded = [](std::vector<double> c, std::size_t n) {
    c.resize(n, 0.0);
    return c;
  };
  struct Case {
    const char* name;
    geo::Support support;
    I4 iu, iv;
    std::vector<double> u, v;
    I2 hint;
  };
  const double k = 1.0, small = 0.1;
  const Case cases[] = {
      // a quarter-turn cell: 0.3 of it turns 2.4 steps, 0.85 of it 6.8 steps
      {"0.3 of a cell's turn", grid, 2, 1, padded({0.1, 0.3}, 10), padded({0.4}, 10), I2(3 + 10)},
      {"0.85 of a cell's turn", grid, 3, 1, padded({0.1, 0.85}, 10), padded({0.7}, 10), I2(7 + 10)},
      {"a generator", grid, 1, 1, padded({0.25}, 10), padded({0.1, 0.8}, 10), I2(0 + 10)},
      {"the iso line of order 2", grid, 1, 1, {0.1, 0.85}, {0.5, 0.0}, 2},
      {"a parabola turning atan 2", flat, 1, 1, {0.0, 1.0, 0.0}, {0.0, 0.0, k}, I2(6 + 3)},
      {"a parabola turning atan 0.2", flat, 1, 1, {0.0, 1.0, 0.0}, {0.0, 0.0, small}, I2(2 + 3)},
      {"a segment of order 2", flat, 1, 1, {0.0, 1.0}, {0.0, 1.0}, 2},
      {"a parabola shorter than TOL(2)", flat, 1, 1, {0.0, 1e-9, 0.0}, {0.0, 0.0, 1e-9}, 2},
  };
  for (const Case& c : cases) {
    Words w(1, 0);
    geo::ix::appendUvArc(w, c.iu, c.iv, c.u, c.v, c.support);
    const auto head = rec::load<rec::ArcHeader>(rec::word(w.data(), 2));
    EXPECT_EQ(head.order, I2(c.u.size())) << c.name;
    EXPECT_EQ(head.samples, c.hint) << c.name;
  }
}

TEST_F(GeometrySections, XrplcaLaysEachCutWithinAHundredthOfTol2OfTheExactSection) {
  const auto cyl = longCylinder();
  const auto cone = geomrec::cone({0, 0, 0}, {0, 0, 4}, 1, 3, 0, 2 * kPi, {1, 0, 0});  // apex (0, 0, -2)
  const double deg = kPi / 180;
  auto tilted = [](double a) { return Point3{std::cos(a), 0, std::sin(a)}; };  // with u (0, 1, 0): normal at a to z
  struct Cut {
    const char* name;
    const geomrec::Surface* s;
    Point3 o, u, v;
    I4 result, ier, kind, count;  // kind, count -1: any, count at least 1
    bool iso;
  };
  const Cut cuts[] = {
      {"normal, from the seam", &cyl, {1, 2, 1}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 1, true},
      {"normal, from elsewhere", &cyl, {1, 2, -3}, unit({1, 1, 0}), unit({-1, 1, 0}), 0, 0, 1, 1, true},
      {"10 degrees", &cyl, {1, 2, 0}, {0, 1, 0}, tilted(10 * deg), 0, 0, 5, 1, false},
      {"30 degrees", &cyl, {1, 2, 0.5}, {0, 1, 0}, tilted(30 * deg), 0, 0, 5, 1, false},
      {"60 degrees", &cyl, {1, 2, 0}, {0, 1, 0}, tilted(60 * deg), 0, 0, 5, 1, false},
      {"80 degrees, trimmed at both ends", &cyl, {1, 2, 0}, {0, 1, 0}, tilted(80 * deg), 0, 0, 2, 2, false},
      {"30 degrees through the seam", &cyl, {3, 2, 0}, {0, 1, 0}, tilted(30 * deg), 0, 0, 5, 1, false},
      {"along the axis, off it", &cyl, {2, 2, 0}, {0, 0, 1}, {0, 1, 0}, 0, 0, 4, 2, false},
      {"tangent along a ruling", &cyl, {3, 2, 0}, {0, 1, 0}, {0, 0, 1}, 1, 23, -1, 0, false},
      {"missing", &cyl, {1, 2, 30}, {1, 0, 0}, {0, 1, 0}, 0, 0, -1, 0, false},
      {"cone, normal", &cone, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 1, true},
      {"cone, 20 degrees", &cone, {0, 0, 2}, {0, 1, 0}, tilted(20 * deg), 0, 0, 5, 1, false},
      {"cone, a parabola", &cone, {0, 0, 2}, {0, 1, 0}, unit({1, 0, 2}), 0, 0, 6, -1, false},
      {"cone, a hyperbola", &cone, {0.5, 0, 2}, {0, 1, 0}, {0, 0, 1}, 0, 0, 3, -1, false},
      {"cone, through the apex", &cone, {0, 0, -2}, {0, 1, 0}, {0, 0, 1}, 1, 23, -1, 0, false},
      {"cone, tangent along a ruling", &cone, {0, 0, -2}, {0, 1, 0}, unit({1, 0, 2}), 1, 23, -1, 0, false},
  };
  const double limit = geo::tol(2) / 100;
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    Xrplca x;
    const Words plane = geomrec::planeRecord(c.o, c.u, c.v);
    ASSERT_EQ(x.run(plane, *c.s), c.result);
    EXPECT_EQ(x.ier, c.ier);
    if (c.result != 0) continue;
    if (c.kind >= 0) {
      EXPECT_EQ(x.kind, c.kind);
    }
    if (c.count >= 0) {
      ASSERT_EQ(x.n, c.count);
    } else {
      ASSERT_GE(x.n, 1);
    }
    const geomrec::Surface& s = *c.s;
    const auto onPlane = ixtest::toPlane(c.o, cross(c.u, c.v));
    const auto onSurface = [&](const Point3& p) {
      const auto k = geo::canonicalOf(s.zone51.data(), p);
      return k ? k->distance : 1e300;
    };
    for (I4 i = 1; i <= x.n; ++i) {
      ixtest::expectOnBoth(x.p, plane.data(), 4, onPlane, x.s, s.grid.data(), 5, onSurface, i, limit, 129);
      const std::byte* g = x.s.curve(i);
      const I4 arcs = rec::load<rec::CurveHead>(g).arcs;
      for (I4 a = 1; a < arcs; ++a) {
        const auto end = geo::uvCurvePoint(g, a, 1.0, s.grid.data(), 5), next = geo::uvCurvePoint(g, a + 1, 0.0, s.grid.data(), 5);
        ASSERT_TRUE(end && next);
        EXPECT_LE(dist(*end, *next), 1e-9) << i << " " << a;
      }
      if (!c.iso) continue;
      for (I4 a = 1; a <= arcs; ++a) {
        const std::byte* arc = rec::word(g, rec::arcWord(g, a));
        ASSERT_EQ(rec::load<rec::UvArc>(arc).header.order, 2) << a;
        EXPECT_EQ(rec::f64w(arc, rec::UvArc::vWord(2, 2)), 0.0) << a;
      }
    }
  }
}

// The lower bound that lets a straight trial skip its foot on a closed conic: never above
// the distance to the conic (dense samples, then a ternary search about the nearest), the
// distance itself for a circle and a point in its plane, and clear of the limit at the
// chord's middle of a quarter turn; 0 for the other pieces and for axes not orthonormal.
TEST_F(GeometrySections, DistanceBelowAClosedConicNeverExceedsTheDistance) {
  const Point3 e1 = unit({0.6, 0.8, 0.0}), e2 = unit(cross({0.2, -0.1, 1.0}, e1));
  const Point3 n = cross(e1, e2);
  struct Conic {
    const char* name;
    double e, a;
    geo::sec::Axes axes;
    bool bounded;  // a closed conic on orthonormal axes
  };
  const geo::sec::Axes axes{{3, -2, 7}, e1, e2};
  const Conic conics[] = {
      {"circle", 0.0, 2.0, axes, true},
      {"ellipse", 0.6, 3.0, axes, true},
      {"long ellipse", 0.99, 5.0, axes, true},
      {"parabola", 1.0, 1.0, axes, false},
      {"hyperbola", 1.5, 1.0, axes, false},
      {"axes not normal", 0.0, 2.0, {{3, -2, 7}, e1, unit(add(e2, mul(0.01, e1)))}, false},
      {"axes not unit", 0.3, 2.0, {{3, -2, 7}, mul(1.01, e1), e2}, false},
  };
  const double limit = geo::tol(2) / 100;
  for (const Conic& c : conics) {
    geo::sec::Piece piece;
    piece.e = c.e;
    piece.a = c.a;
    const double b = c.a * std::sqrt(std::max(0.0, 1 - c.e * c.e));
    auto on = [&](double t) { return geo::sec::pointOn(piece, c.axes, t); };
    auto distance = [&](const Point3& x) {
      constexpr int kSamples = 4096;
      int best = 0;
      for (int k = 1; k < kSamples; ++k)
        if (dist(on(2 * kPi * k / kSamples), x) < dist(on(2 * kPi * best / kSamples), x)) best = k;
      double lo = 2 * kPi * (best - 1) / kSamples, hi = 2 * kPi * (best + 1) / kSamples;
      for (int it = 0; it < 200; ++it) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (dist(on(m1), x) < dist(on(m2), x))
          hi = m2;
        else
          lo = m1;
      }
      return dist(on(0.5 * (lo + hi)), x);
    };
    const Point3 o = c.axes.centre;
    const std::pair<const char*, Point3> points[] = {
        {"centre", o},
        {"on it", on(0.7)},
        {"just outside", add(on(2.0), mul(1e-3, unit(sub(on(2.0), o))))},
        {"just inside", add(on(4.0), mul(-1e-3, unit(sub(on(4.0), o))))},
        {"far out", add(o, mul(4 * c.a, e1))},
        {"off its plane", add(on(1.0), mul(0.5, n))},
        {"above the centre", add(o, mul(0.3 * c.a, n))},
        {"chord of a quarter turn", mul(0.5, add(on(0.3), on(0.3 + kPi / 2)))},
    };
    for (const auto& [what, x] : points) {
      SCOPED_TRACE(std::string(c.name) + ", " + what);
      const double below = geo::sec::distanceBelow(piece, c.axes, x), d = distance(x);
      EXPECT_GE(below, 0.0);
      EXPECT_LE(below, d + 1e-12);
      if (!c.bounded) {
        EXPECT_EQ(below, 0.0);
      }
      if (c.bounded && c.e == 0.0 && std::fabs(dot(sub(x, o), n)) < 1e-12) {
        EXPECT_NEAR(below, d, 1e-12);
      }
      if (c.bounded && b > 0.5 * c.a && std::string(what) == "chord of a quarter turn") {
        EXPECT_GT(below, 2 * limit);
      }
    }
  }
}

// The points the dense check turns step by step stay within a tenth of their slack of
// pointOn's at the same parameters (the check then passes or falls back as before), over
// spans forwards and backwards, long and short, with the most steps an arc takes, far from
// the origin; nothing for the pieces that are not closed conics.
TEST_F(GeometrySections, ConicStepsFollowThePiecesPoints) {
  const Point3 e1 = unit({0.6, 0.8, 0.0}), e2 = unit(cross({0.2, -0.1, 1.0}, e1));
  struct Conic {
    const char* name;
    double e, a;
    Point3 centre;
    bool closed;
  };
  const Conic conics[] = {{"circle", 0.0, 2.0, {3, -2, 7}, true},         {"ellipse", 0.6, 3.0, {0, 0, 0}, true},
                          {"long ellipse", 0.99, 5.0, {1, 1, 1}, true},    {"far circle", 0.0, 3000, {9000, -4000, 500}, true},
                          {"small circle", 0.0, 0.05, {100, 100, 1}, true}, {"parabola", 1.0, 1.0, {0, 0, 0}, false},
                          {"hyperbola", 1.5, 1.0, {0, 0, 0}, false}};
  const double spans[][2] = {{0.0, kPi / 2}, {0.3, 0.3 + 2 * kPi}, {5.0, 5.0 - kPi / 2}, {-1.0, -0.999}, {2.0, 2.0}};
  for (const Conic& c : conics)
    for (const auto& span : spans)
      for (const int m : {1, 16, 36, 80}) {
        SCOPED_TRACE(testing::Message() << c.name << " over " << span[0] << ", " << span[1] << " in " << m);
        geo::sec::Piece piece;
        piece.e = c.e;
        piece.a = c.a;
        const geo::sec::Axes axes{c.centre, e1, e2};
        std::vector<Point3> steps(std::size_t(m) + 1, Point3{-1, -1, -1});
        ASSERT_EQ(geo::sec::conicSteps(piece, axes, span[0], span[1], m, steps.data()), c.closed);
        const double slack = geo::sec::conicStepSlack(piece, axes);
        EXPECT_GT(slack, 0.0);
        EXPECT_LT(slack, geo::tol(2) / 1000);
        for (int k = 0; k <= m; ++k) {
          if (!c.closed) {
            EXPECT_EQ(steps[std::size_t(k)], (Point3{-1, -1, -1}));
            continue;
          }
          const double s = double(k) / double(m);
          const Point3 want = geo::sec::pointOn(piece, axes, span[0] + (span[1] - span[0]) * s);
          EXPECT_LE(dist(steps[std::size_t(k)], want), slack / 10) << k;
        }
      }
  geo::sec::Piece line;
  line.straight = true;
  Point3 out{};
  EXPECT_FALSE(geo::sec::conicSteps(line, {}, 0, 1, 16, &out));
}

}  // namespace
