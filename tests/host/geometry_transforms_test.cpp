// Records carried by a transformation: trpln, trare, isconi, trconi, morgon, trad51, trad13,
// tdes10, isosur, tpsurf, volsur, iscr24, rimgtra.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/eval.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "transform_fixture.h"

namespace {

using namespace geotest;
using xftest::Matrix12;
using xftest::Transform;

class GeometryTransforms : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

rec::PlaneRecord planeOf(I4 plane) { return rec::load<rec::PlaneRecord>(zone(plane, 2)); }
Point3 planeAt(const rec::PlaneRecord& p, R8 a, R8 b) { return add(p.origin(), add(mul(a, p.u()), mul(b, p.v()))); }

// The point of a curve record of kind 249 on a plane at (arc, t).
Point3 edgePoint(const void* curve, const rec::PlaneRecord& p, int arc, R8 t) {
  R8 u = 0, v = 0;
  I4 iu = 0, iv = 0;
  EXPECT_EQ(uvare(curve, t, arc, u, v, iu, iv), 0);
  return planeAt(p, u, v);
}

TEST_F(GeometryTransforms, TrplnAndTrareCarryTheBoxPlanesAndEdges) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  for (const Transform& t : xftest::similarities()) {
    for (int f = 0; f < 6; ++f) {
      const rec::PlaneRecord source = planeOf(box.planes[std::size_t(f)]);
      rec::PlaneRecord out{};
      R8 map[4] = {};
      I4 ier = -1;
      ASSERT_EQ(trpln(t.m.data(), &source, &out, map, ier), 0) << t.name << " face " << f;
      EXPECT_EQ(ier, 0);
      EXPECT_NEAR(map[0], t.scale, 1e-12) << t.name;
      EXPECT_NEAR(map[2], t.scale, 1e-12) << t.name;
      EXPECT_EQ(map[1], 0.0);
      EXPECT_EQ(map[3], 0.0);
      EXPECT_NEAR(len(out.u()), 1.0, 1e-14);
      EXPECT_NEAR(dot(out.u(), out.v()), 0.0, 1e-14);
      for (const auto& [a, b] : {std::pair{0.0, 0.0}, {3.0, -2.0}, {10.0, 7.5}})
        EXPECT_LT(dist(planeAt(out, map[0] * a + map[1], map[2] * b + map[3]), t.point(planeAt(source, a, b))), 1e-12)
            << t.name;
      for (const I4 edge : box.edges[std::size_t(f)]) {
        const std::byte* curve = requiredZone(edge, 2);
        Words carried(std::size_t(rec::curveWords(curve)), 0);
        ASSERT_EQ(trare(map, curve, carried.data()), 0);
        for (const R8 s : {0.0, 0.4, 1.0})
          EXPECT_LT(dist(edgePoint(carried.data(), out, 1, s), t.point(edgePoint(curve, source, 1, s))), 1e-12)
              << t.name;
      }
    }
  }
  // A map that is not a similarity has no map of plane parameters.
  const rec::PlaneRecord source = planeOf(box.planes[0]);
  rec::PlaneRecord out{};
  R8 map[4] = {};
  I4 ier = 0;
  EXPECT_EQ(trpln(xftest::shear().m.data(), &source, &out, map, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryTransforms, TrareWithANegatedFactorFollowsAReversedPlane) {
  // The orientation rule of a copy negates U and the factor of u: the edge stays in place.
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const rec::PlaneRecord source = planeOf(box.planes[2]);
  const Transform t = xftest::similarities()[1];
  rec::PlaneRecord out{};
  R8 map[4] = {};
  I4 ier = 0;
  ASSERT_EQ(trpln(t.m.data(), &source, &out, map, ier), 0);
  out.ux = -out.ux;
  out.uy = -out.uy;
  out.uz = -out.uz;
  map[0] = -map[0];
  const std::byte* curve = requiredZone(box.edges[2][1], 2);
  Words carried(std::size_t(rec::curveWords(curve)), 0);
  std::memcpy(carried.data(), curve, carried.size() * 8);
  ASSERT_EQ(trare(map, carried.data(), carried.data()), 0);  // in place
  EXPECT_LT(dist(edgePoint(carried.data(), out, 1, 0.3), t.point(edgePoint(curve, source, 1, 0.3))), 1e-12);
}

TEST_F(GeometryTransforms, IsosurAndTpsurfCarryTheCylinderGrid) {
  const Shape cylinder = shapes()[0];
  const auto& grid = cylinder.record.grid;
  for (const Transform& t : xftest::similarities())
    for (const auto routine : {&isosur, &tpsurf}) {
      Words out(grid.size(), 0);
      ASSERT_EQ(routine(t.m.data(), grid.data(), out.data()), 0) << t.name;
      for (int i = 1; i <= cylinder.nu(); ++i)
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {0.5, 0.25}, {1.0, 1.0}})
          EXPECT_LT(dist(*geo::patchPoint(out.data(), i, 1, u, v), t.point(*geo::patchPoint(grid.data(), i, 1, u, v))),
                    1e-12)
              << t.name;
      // Boxes recomputed: volsur on the carried record changes nothing.
      Words again = out;
      ASSERT_EQ(volsur(again.data()), 0);
      EXPECT_EQ(again, out) << t.name;
      const auto head = rec::load<rec::PatchSurfaceRecord>(out.data());
      const Point3 q = t.point({1, 2, 7});  // a point of the top circle
      EXPECT_LE(head.box.zmin, q[2]);
      EXPECT_GE(head.box.zmax, q[2]);
    }
  // volsur repairs damaged boxes.
  Words damaged = grid;
  auto head = rec::load<rec::PatchSurfaceRecord>(damaged.data());
  head.box = {0, 0, 0, 0, 0, 0};
  rec::store(damaged.data(), head);
  auto cell = rec::load<rec::PatchRecord>(damaged.data(), 5);
  cell.box = {0, 0, 0, 0, 0, 0};
  cell.su = 0;
  rec::store(damaged.data(), cell, 5);
  ASSERT_EQ(volsur(damaged.data()), 0);
  EXPECT_EQ(damaged, grid);
}

TEST_F(GeometryTransforms, ConicsAreCarriedByAnyAffineMap) {
  const Words plane = geomrec::planeRecord({1, 1, 1}, {1, 0, 0}, {0, 0.6, 0.8});
  struct Conic {
    const char* name;
    rec::CanonicalCurveRecord c;
  };
  const Conic conics[] = {
      {"circle", {0.0, 1.0, 1.0, 3.0, 0.0, 0.5, 5.0}},
      {"ellipse", {0.6, -1.0, 2.0, 2.5, 0.7, 0.0, 2 * kPi}},
      {"hyperbola", {1.5, 0.0, 0.0, 1.0, 2.0, -1.0, 0.8}},
      {"parabola", {1.0, 2.0, -1.0, 0.5, 4.0, -2.0, 1.5}},
  };
  std::vector<Transform> maps = xftest::similarities();
  maps.push_back(xftest::shear());
  maps.push_back(xftest::stretchX());
  for (const Transform& t : maps)
    for (const Conic& k : conics)
      for (const auto routine : {&isconi, &trconi}) {
        rec::CanonicalCurveRecord out{};
        rec::PlaneRecord planeOut{};
        I4 element = 7, success = 0;
        ASSERT_EQ(routine(-1, t.m.data(), &k.c, plane.data(), &out, &planeOut, element, success), 0);
        ASSERT_EQ(success, -1) << t.name << " " << k.name;
        EXPECT_EQ(element, 0);
        EXPECT_NEAR(len(planeOut.u()), 1.0, 1e-14);
        EXPECT_NEAR(dot(planeOut.u(), planeOut.v()), 0.0, 1e-14);
        // The parameters correspond affinely: the same fraction of each range is one point.
        for (const R8 f : {0.0, 0.3, 0.5, 1.0}) {
          const R8 tin = k.c.t1 + f * (k.c.t2 - k.c.t1), tout = out.t1 + f * (out.t2 - out.t1);
          const Point3 expected = t.point(*geo::conicPoint(&k.c, plane.data(), tin));
          EXPECT_LT(dist(*geo::conicPoint(&out, &planeOut, tout), expected), 1e-11)
              << t.name << " " << k.name << " f " << f;
        }
        EXPECT_EQ(out.e == 0.0, k.c.e == 0.0 && t.similarity) << t.name << " " << k.name;
      }
}

TEST_F(GeometryTransforms, IsconiStretchesACircleOfRadius3IntoAnEllipse6By3) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const rec::CanonicalCurveRecord circle{0.0, 1.0, 1.0, 3.0, 0.0, 0.0, 2 * kPi};
  rec::CanonicalCurveRecord out{};
  rec::PlaneRecord planeOut{};
  I4 element = 0, success = 0;
  ASSERT_EQ(isconi(-1, xftest::stretchX().m.data(), &circle, plane.data(), &out, &planeOut, element, success), 0);
  EXPECT_EQ(success, -1);
  EXPECT_NEAR(out.a, 6.0, 1e-12);
  EXPECT_NEAR(out.a * std::sqrt(1 - out.e * out.e), 3.0, 1e-12);
  EXPECT_NEAR(out.cx, 2.0, 1e-12);
  EXPECT_NEAR(out.cy, 1.0, 1e-12);
  // An equal subtype-24 plane is answered; a degenerate map gives no success.
  const I4 shared = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  ASSERT_EQ(isconi(-1, xftest::stretchX().m.data(), &circle, plane.data(), &out, &planeOut, element, success), 0);
  EXPECT_EQ(element, shared);
  const Matrix12 flat{1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(isconi(-1, flat.data(), &circle, plane.data(), &out, &planeOut, element, success), 0);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(element, 0);
}

// The description's parameters of the grid point (U, V) as the parametrisation tie gives
// them: the description's first range along u, the second along v.
struct Tie {
  R8 p, q;
};

TEST_F(GeometryTransforms, MorgonKeepsTheDescriptionTiedToTheCarriedGrid) {
  for (const Shape& s : shapes())
    for (const Transform& t : xftest::similarities()) {
      Words grid(s.record.grid.size(), 0);
      ASSERT_EQ(isosur(t.m.data(), s.record.grid.data(), grid.data()), 0);
      Words d(s.record.zone51.size(), 0);
      I4 ier = -1;
      ASSERT_EQ(morgon(s.record.zone51.data(), t.m.data(), d.data(), ier), 0) << s.name << " " << t.name;
      EXPECT_EQ(ier, 0);
      const I2 kind = rec::i16at(d.data(), 0);
      for (const auto& [fu0, fv0] : {std::pair{0.1, 0.25}, {0.45, 0.6}, {0.8, 0.9}}) {
        const R8 Ug = fu0 * s.nu(), Vg = fv0 * s.nv();
        const auto [i, fu] = std::pair{int(Ug) + 1, Ug - int(Ug)};
        const auto [j, fv] = std::pair{int(Vg) + 1, Vg - int(Vg)};
        const Point3 x = *geo::patchPoint(grid.data(), i, j, fu, fv);
        R8 p = 0, q = 0;
        I4 status = -1;
        EXPECT_EQ(ptsucb(x.data(), d.data(), 1e-9 * s.size, p, q, status), 0) << s.name << " " << t.name;
        Tie tie{};
        if (kind == 7) {
          const auto c = rec::load<rec::CylinderDescription>(d.data());
          tie = {c.theta0 + (c.theta1 - c.theta0) * Ug / s.nu(), Vg / s.nv()};
        } else if (kind == 5) {
          const auto c = rec::load<rec::SphereDescription>(d.data());
          tie = {c.azimuth0 + (c.azimuth1 - c.azimuth0) * Vg / s.nv(), c.polar0 + (c.polar1 - c.polar0) * Ug / s.nu()};
        } else {
          const auto c = rec::load<rec::TorusDescription>(d.data());
          tie = {c.angle0 + (c.angle1 - c.angle0) * Ug / s.nu(), c.tube0 + (c.tube1 - c.tube0) * Vg / s.nv()};
        }
        auto turn = [](R8 a) { return std::remainder(a, 2 * kPi); };
        EXPECT_NEAR(turn(p - tie.p), 0.0, 1e-9) << s.name << " " << t.name;
        EXPECT_NEAR(kind == 7 ? q - tie.q : turn(q - tie.q), 0.0, 1e-9) << s.name << " " << t.name;
      }
    }
  const Shape cylinder = shapes()[0];
  Words d(cylinder.record.zone51.size(), 0);
  I4 ier = 0;
  EXPECT_EQ(morgon(cylinder.record.zone51.data(), xftest::shear().m.data(), d.data(), ier), 1);
  EXPECT_EQ(ier, 23);
}

// The cylinder of a prism face carried by the copy's maps: axis ends mapped, radii times
// the scale, the reference by M made unit; under a mirror the angles change sign, so that a
// part cylinder (0.5 .. 2 rad) still starts where its carried grid starts (swapping start and
// end would put the start at the other side); a shear gives no description.
TEST_F(GeometryTransforms, MorgonCarriesAPartCylinderDescription) {
  const geomrec::Surface part = geomrec::cylinder({1, 0, 0}, {1, 0, 3}, 2.0, 0.5, 2.0, {1, 0, 0});
  const auto in = rec::load<rec::CylinderDescription>(part.zone51.data());
  for (const Transform& t : xftest::similarities()) {
    Words out(part.zone51.size(), 0);
    I4 ier = -1;
    ASSERT_EQ(morgon(part.zone51.data(), t.m.data(), out.data(), ier), 0) << t.name;
    const auto d = rec::load<rec::CylinderDescription>(out.data());
    EXPECT_LT(dist(at(d.a), t.point(at(in.a))), 1e-12) << t.name;
    EXPECT_LT(dist(at(d.b), t.point(at(in.b))), 1e-12) << t.name;
    EXPECT_NEAR(d.radiusA, 2.0 * t.scale, 1e-12) << t.name;
    EXPECT_NEAR(d.radiusB, 2.0 * t.scale, 1e-12) << t.name;
    EXPECT_LT(dist(at(d.reference), unit(t.direction(at(in.reference)))), 1e-12) << t.name;
    EXPECT_EQ(d.theta0, t.mirror ? -0.5 : 0.5) << t.name;
    EXPECT_EQ(d.theta1, t.mirror ? -2.0 : 2.0) << t.name;
    // The carried grid's first corner is the description's point at its start angle.
    Words grid(part.grid.size(), 0);
    ASSERT_EQ(isosur(t.m.data(), part.grid.data(), grid.data()), 0);
    R8 p = 0, q = 0;
    I4 status = -1;
    const Point3 corner = *geo::patchPoint(grid.data(), 1, 1, 0.0, 0.0);
    ASSERT_EQ(ptsucb(corner.data(), out.data(), 1e-9, p, q, status), 0) << t.name;
    EXPECT_NEAR(std::remainder(p - d.theta0, 2 * kPi), 0.0, 1e-9) << t.name;
  }
  Words untouched(part.zone51.size(), 7);
  I4 ier = 0;
  EXPECT_EQ(morgon(part.zone51.data(), xftest::shear().m.data(), untouched.data(), ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(untouched[1], 7u);
}

// A circle of radius 2 carried onto another plane as the prism's circle step does it: a
// rigid map keeps the radius and answers an existing equal plane of subtype 24, a scale by 2
// doubles it.  A shear gives an ellipse, as for isconi, and succeeds: the prism's circle
// step carries its circle onto a tilted cap by the shear of matppe and fails when trconi
// does, and the copy of a conic under a map that is not a similarity takes trconi.
TEST_F(GeometryTransforms, TrconiCarriesACircleAndReusesAnEqualPlane) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const rec::CanonicalCurveRecord circle{0.0, 3.0, 1.0, 2.0, 0.0, 0.0, 2 * kPi};
  for (const Transform& t : xftest::similarities()) {
    // The image plane, defined first when the map is rigid.
    const Point3 o = t.point({0, 0, 0}), u = unit(t.direction({1, 0, 0})), v = unit(t.direction({0, 1, 0}));
    const I4 shared = t.scale == 1.0 ? hostmodel::plane({o[0], o[1], o[2]}, {u[0], u[1], u[2]}, {v[0], v[1], v[2]}, 24) : 0;
    rec::CanonicalCurveRecord out{};
    rec::PlaneRecord planeOut{};
    I4 element = -5, success = 0;
    ASSERT_EQ(trconi(-1, t.m.data(), &circle, plane.data(), &out, &planeOut, element, success), 0) << t.name;
    EXPECT_EQ(success, -1) << t.name;
    EXPECT_EQ(out.e, 0.0) << t.name;
    EXPECT_NEAR(out.a, 2.0 * t.scale, 1e-12) << t.name;
    EXPECT_EQ(element, shared) << t.name;
    EXPECT_LT(dist(*geo::conicPoint(&out, &planeOut, out.t1), t.point({5, 1, 0})), 1e-12) << t.name;
  }
  rec::CanonicalCurveRecord out{};
  rec::PlaneRecord planeOut{};
  I4 element = 0, success = 0;
  ASSERT_EQ(trconi(-1, xftest::shear().m.data(), &circle, plane.data(), &out, &planeOut, element, success), 0);
  EXPECT_EQ(success, -1);
  EXPECT_GT(out.e, 0.0);
}

TEST_F(GeometryTransforms, Trad51CarriesZone51OrDropsItForAShear) {
  const Shape cylinder = shapes()[0];
  const I4 surface = hostmodel::surface(cylinder.record);
  const Transform t = xftest::similarities()[0];
  I4 ier = -1;
  ASSERT_EQ(trad51(surface, t.m.data(), -1, ier), 0);
  EXPECT_EQ(ier, 0);
  Words expected(cylinder.record.zone51.size(), 0);
  ASSERT_EQ(morgon(cylinder.record.zone51.data(), t.m.data(), expected.data(), ier), 0);
  I4 words = 0;
  const std::byte* z51 = zone(surface, 51, &words);
  ASSERT_NE(z51, nullptr);
  ASSERT_EQ(words, I4(expected.size()));
  EXPECT_EQ(std::memcmp(z51, expected.data(), expected.size() * 8), 0);
  ASSERT_EQ(trad51(surface, xftest::shear().m.data(), -1, ier), 0);
  EXPECT_EQ(zone(surface, 51), nullptr);
  ASSERT_EQ(trad51(surface, t.m.data(), -1, ier), 0);  // nothing left to carry
  EXPECT_EQ(trad51(123, t.m.data(), -1, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryTransforms, Trad13AndTdes10CarryTheirPoints) {
  const Transform t = xftest::similarities()[2];
  std::vector<R8> zone13(7, 0.0);
  rec::setI32(zone13.data(), 0, 2);
  const Point3 a{1, 2, 3}, b{-4, 0.5, 6};
  std::memcpy(zone13.data() + 1, a.data(), 24);
  std::memcpy(zone13.data() + 4, b.data(), 24);
  std::vector<R8> out(7, 0.0);
  ASSERT_EQ(trad13(zone13.data(), 6, 1, t.m.data(), out.data()), 0);
  EXPECT_LT(dist(at(out.data() + 1), t.point(a)), 1e-12);
  EXPECT_LT(dist(at(out.data() + 4), t.point(b)), 1e-12);
  EXPECT_EQ(rec::i32at(out.data(), 0), 2);
  ASSERT_EQ(tdes10(t.m.data(), zone13.data()), 0);  // in place
  EXPECT_EQ(zone13, out);
  rec::setI32(zone13.data(), 0, -1);
  EXPECT_EQ(tdes10(t.m.data(), zone13.data()), 1);
}

TEST_F(GeometryTransforms, Iscr24DefinesTheImageOfAListedPlane) {
  const I4 shared = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 24);
  const I4 other = hostmodel::plane({0, 0, 9}, {1, 0, 0}, {0, 1, 0}, 24);
  const I4 free = hostmodel::plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const Transform t = xftest::similarities()[0];
  const I4 family[2] = {free, shared};
  I4 planes[2] = {shared, other};
  I4 ier = -1;
  ASSERT_EQ(iscr24(family, 2, planes, 1, 2, t.m.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(planes[1], other);
  ASSERT_NE(planes[0], shared);
  const rec::PlaneRecord image = planeOf(planes[0]), source = planeOf(shared);
  EXPECT_LT(dist(planeAt(image, 2, 3), t.point(planeAt(source, 2, 3))), 1e-12);
  // The same again reuses the image, an equal plane of subtype 24 (the list holds the m
  // planes of the second model, the image now among them).
  I4 again[3] = {shared, other, planes[0]};
  ASSERT_EQ(iscr24(family, 2, again, 2, 2, t.m.data(), ier), 0);
  EXPECT_EQ(again[0], planes[0]);
  EXPECT_EQ(iscr24(family, 2, again, 2, 3, t.m.data(), ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryTransforms, RimgtraCarriesTheLinesOfAFamilyOfPlanesAndLinesOnce) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const Transform t = xftest::similarities()[1];
  std::vector<I4> family(box.planes.begin(), box.planes.end());
  std::vector<Point3> ends;
  for (const auto& w : box.wires) {
    family.push_back(w.element);
    R8 e[6];
    I4 ier = 0;
    ASSERT_EQ(tmnext(w.element, e, ier), 0);
    ends.push_back(at(e));
    ends.push_back(at(e + 3));
  }
  std::vector<rec::PlaneRecord> planes;
  for (const I4 p : box.planes) planes.push_back(planeOf(p));
  // The library's pass over the members' own records: the planes.
  for (const I4 p : box.planes) {
    std::byte* r = const_cast<std::byte*>(zone(p, 2));
    ASSERT_EQ(traels(4, t.m.data(), 9, r, r, 1.0), 0);
  }
  I4 ier = -1;
  ASSERT_EQ(rimgtra(family.data(), I4(family.size()), t.m.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  for (std::size_t k = 0; k < box.wires.size(); ++k) {
    R8 e[6];
    ASSERT_EQ(tmnext(box.wires[k].element, e, ier), 0);
    EXPECT_LT(dist(at(e), t.point(ends[2 * k])), 1e-12);
    EXPECT_LT(dist(at(e + 3), t.point(ends[2 * k + 1])), 1e-12);
  }
  for (std::size_t f = 0; f < 6; ++f)  // carried once
    EXPECT_LT(dist(planeAt(planeOf(box.planes[f]), 1, 2), t.point(planeAt(planes[f], 1, 2))), 1e-12);
  // A line whose geometry is a member was carried by the library's pass: left alone.
  const Words before(reinterpret_cast<const std::uint64_t*>(zone(box.wires[0].geometry, 2)),
                     reinterpret_cast<const std::uint64_t*>(zone(box.wires[0].geometry, 2)) + 6);
  const I4 pair[2] = {box.wires[0].element, box.wires[0].geometry};
  ASSERT_EQ(rimgtra(pair, 2, t.m.data(), ier), 0);
  EXPECT_EQ(std::memcmp(zone(box.wires[0].geometry, 2), before.data(), 48), 0);
  const I4 unknown[1] = {999};
  EXPECT_EQ(rimgtra(unknown, 1, t.m.data(), ier), 1);
  EXPECT_EQ(ier, 27);
}

}  // namespace
