// Definers of curve, plane and surface elements and their records: defcrv, defln, defcan,
// defpl, defsur, surdes, ysmtps, ptptln, typcrv, reosrf.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/fit.h"
#include "host/geometry/kernel.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

// Checks the definers by calling each one with literal records, reading back the stored zones, and
// then feeding it bad input. Most definers answer 0 or 1 and put a reason code in ier, so a
// refusal is checked as an answer of 1 plus its code, often with an unchanged
// hosttest::liveCount() to show that nothing was left behind. Line, curve and conic definers
// return an owner, and geometryOf steps from it to the element holding the record. The host store
// is reset before each test, and the later tests refuse creations and allocations one at a time to
// exercise the clean-up paths.
class GeometryDefiners : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Takes the first member of the owner's ring 122, where the definers of lines, curves and conics
// hang the element holding the record. A failed lookup gives 0, so a missing geometry shows up in
// the type check that follows.
I4 geometryOf(I4 owner) {
  I4 g = 0;
  return lecchn(122, owner, 0, g) == 0 ? g : 0;
}

// The answer of lectyp is dropped; type starts at 0, which matches none of the types expected in
// these tests.
I4 typeOf(I4 e) {
  I4 type = 0, subtype = 0;
  lectyp(e, type, subtype);
  return type;
}

// A space circle of radius r about c in the plane spanned by e1, e2: one order-10 arc per
// quarter turn, boxes left zero.
Words spaceCircle(Point3 c, Point3 e1, Point3 e2, double r, double turns = 4) {
  std::vector<std::array<std::vector<double>, 3>> arcs;
  for (int q = 0; q < turns; ++q) {
    // Gives cosine and sine over this quarter as power-basis coefficients in a parameter running
    // from 0 to 1. Each coordinate is then a linear combination of the two, and the centre enters
    // only the constant term i = 0.
    const auto trig = geo::trigInterpolant(q * kPi / 2, (q + 1) * kPi / 2, geo::kFitOrder);
    std::array<std::vector<double>, 3> a;
    for (int k = 0; k < 3; ++k) {
      a[k].resize(geo::kFitOrder);
      for (int i = 0; i < geo::kFitOrder; ++i)
        a[k][i] = r * (trig.cos[i] * e1[k] + trig.sin[i] * e2[k]) + (i == 0 ? c[k] : 0.0);
    }
    arcs.push_back(a);
  }
  return spaceCurve(arcs);
}

TEST_F(GeometryDefiners, DefplOrthonormalisesAndRefusesParallelAxes) {
  // The record is stored by coordinate, not by vector: x of O, U and V, then the three y, then the
  // three z. Normalising U gives (1, 0, 0); taking from V = (1, 1, 0) its part along U leaves (0,
  // 1, 0), the axes expected below.
  const double record[9] = {1, 2, 1, 2, 0, 1, 3, 0, 0};  // O (1, 2, 3), U (2, 0, 0), V (1, 1, 0)
  I4 plane = 0, ier = -1;
  const std::int8_t visible = -1;
  ASSERT_EQ(defpl(visible, 24, record, plane, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(plane, type, subtype);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, 24);
  const auto p = rec::load<rec::PlaneRecord>(zone(plane, 2));
  EXPECT_EQ(p.origin(), (Point3{1, 2, 3}));
  EXPECT_NEAR(dist(p.u(), {1, 0, 0}), 0, 1e-15);
  EXPECT_NEAR(dist(p.v(), {0, 1, 0}), 0, 1e-15);
  // With the flag at -1 the plane is expected in the second model, so the flag decides where the
  // element is put as well as being passed through.
  I4 model = 0;
  rececc(plane, model);
  EXPECT_EQ(model, hosttest::secondModel());

  // Here U = (1, 0, 0) and V = (2, 0, 0), so nothing is left of V once its part along U is
  // removed. In the next record the axes are good and only the z of the origin is not a number,
  // which shows that the origin is checked too.
  const double parallel[9] = {0, 1, 2, 0, 0, 0, 0, 0, 0};
  const double notFinite[9] = {0, 1, 0, 0, 0, 1, std::nan(""), 0, 0};
  // Counted after the successful definition, so the two refusals have to leave exactly the
  // elements that exist now.
  const std::size_t before = hosttest::liveCount();
  EXPECT_EQ(defpl(visible, 0, parallel, plane, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(defpl(visible, 0, notFinite, plane, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hosttest::liveCount(), before);
}

TEST_F(GeometryDefiners, DeflnScalesItsLimitsToAUnitDirection) {
  // Direction first, then origin: direction (0, 2, 0) from the point (1, 1, 1). Its length 2 is
  // what the limits must absorb when the direction is made unit, so -1 and 3 become -2 and 6 and
  // the ends stay where they were.
  const double line[6] = {0, 2, 0, 1, 1, 1};
  const double limits[3] = {-1, 3, 0};
  I4 owner = 0, ier = -1;
  ASSERT_EQ(defln(0, line, limits, 0, owner, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(typeOf(owner), 2);
  const I4 g = geometryOf(owner);
  ASSERT_EQ(typeOf(g), 246);
  const auto l = rec::load<rec::LineRecord>(zone(g, 2));
  const auto t = rec::load<rec::LineParameters>(zone(g, 3));
  // Exact comparisons are fine here, because the length 2 and the scaled limits are all
  // represented exactly in a double.
  EXPECT_EQ(l.direction[1], 1.0);
  EXPECT_EQ(t.t1, -2.0);
  EXPECT_EQ(t.t2, 6.0);
  EXPECT_EQ(t.spare, 0.0);
  // The same points: origin + t direction.
  EXPECT_EQ(l.origin[1] + t.t2 * l.direction[1], 1 + 3 * 2.0);

  // A line joining the 124 ring of an edge.
  const I4 planeElement = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The fourth argument of defln names an element to be tied to the new line. It becomes the first
  // member of ring 124 of the geometry, not of the owner; the calls with 0 ask for no such link.
  const I4 edge = hostmodel::segment(planeElement, {0, 0}, {1, 0});
  ASSERT_EQ(defln(0, line, limits, edge, owner, ier), 0);
  I4 member = 0;
  ASSERT_EQ(lecchn(124, geometryOf(owner), 0, member), 0);
  EXPECT_EQ(member, edge);

  const double zero[6] = {0, 0, 0, 1, 1, 1};
  // The limits are judged as a length in space, after scaling by the direction.
  const double shortLimits[3] = {0, geo::tol(2) / 4, 0};
  const std::size_t before = hosttest::liveCount();
  EXPECT_EQ(defln(0, zero, limits, 0, owner, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(defln(0, line, shortLimits, 0, owner, ier), 1);  // 2 x TOL(2)/4 is still short
  EXPECT_EQ(ier, 142);
  // The direction and limits are good, so the unknown element to join is the only cause of this
  // refusal. It has its own code, 201, against 27 for a bad record and 142 for a line that is too
  // short.
  EXPECT_EQ(defln(0, line, limits, 7654321, owner, ier), 1);
  EXPECT_EQ(ier, 201);
  EXPECT_EQ(hosttest::liveCount(), before);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(GeometryDefiners, DefcrvStoresTheCurveAndItsBoxes) {
  Words circle = spaceCircle({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 2.0);
  // The stretch runs from arc 1 at parameter 0 to arc 4 at parameter 1, which is the whole circle.
  const Words whole = geomrec::edgeLimits(1, 4, 0.0, 1.0);
  I4 owner = 0, ier = -1;
  ASSERT_EQ(defcrv(12, I4(circle.size()), circle.data(), whole.data(), 0, owner, ier), 0);
  I4 type = 0, subtype = 0;
  lectyp(owner, type, subtype);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(subtype, 12);
  const I4 g = geometryOf(owner);
  ASSERT_EQ(typeOf(g), 247);
  I4 words = 0;
  const std::byte* z = zone(g, 2, &words);
  // The size is unchanged, so the boxes are filled into room the record already has. spaceCircle
  // left them at zero, so the values read next can only come from defcrv.
  ASSERT_EQ(words, I4(circle.size()));
  // The first arc (angles 0 to pi/2) gets its box: x in [1, 3], y in [2, 4], z = 3.
  const auto box = rec::load<rec::XyzBox>(z, 1 + rec::SpaceArc::boxWord(10));
  EXPECT_NEAR(box.xmin, 1.0, 1e-5);
  EXPECT_NEAR(box.xmax, 3.0, 1e-5);
  EXPECT_NEAR(box.ymin, 2.0, 1e-5);
  EXPECT_NEAR(box.ymax, 4.0, 1e-5);
  EXPECT_NEAR(box.zmin, 3.0, 1e-5);
  // The three words of limits are stored byte for byte in zone 3, with no rescaling as defln does.
  EXPECT_EQ(std::memcmp(zone(g, 3), whole.data(), 24), 0);

  // Well below the length tolerance. It makes a single arc degenerate while the curve as a whole
  // stays about 1 long, so the arcs must be measured one by one and not just the total.
  const double tiny = geo::tol(2) / 10;
  struct Case {
    const char* name;
    Words curve;
    Words limits;
    I4 ier;
  };
  // Code 142 covers geometry that is readable but unusable: too short, broken or empty. Code 27
  // covers records and limits that don't fit together or are of the wrong kind. The short stretch
  // is 1e-6 of a quarter circle of radius 2, about 3e-6 long; the gap is a jump of 0.01 between
  // the end of one arc and the start of the next.
  const Case cases[] = {
      {"a short stretch", circle, geomrec::edgeLimits(1, 1, 0.5, 0.5 + 1e-6), 142},
      {"a degenerate arc", spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1 + tiny, 0, 0})}),
       geomrec::edgeLimits(1, 2, 0.0, 1.0), 142},
      {"a gap", spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0.01, 0}, {2, 0, 0})}),
       geomrec::edgeLimits(1, 2, 0.0, 1.0), 142},
      {"no arc", spaceCurve({}), whole, 142},
      {"limits outside the record", circle, geomrec::edgeLimits(1, 9, 0.0, 1.0), 27},
      {"a curve in a support's parameters", geomrec::uvSegment(0, 0, 1, 1), geomrec::edgeLimits(1, 1, 0, 1), 27},
  };
  const std::size_t before = hosttest::liveCount();
  for (const Case& c : cases) {
    EXPECT_EQ(defcrv(0, I4(c.curve.size()), c.curve.data(), c.limits.data(), 0, owner, ier), 1) << c.name;
    EXPECT_EQ(ier, c.ier) << c.name;
  }
  // The word count passed in must agree with the record's own; one word less is refused although
  // the curve itself is good.
  EXPECT_EQ(defcrv(0, I4(circle.size()) - 1, circle.data(), whole.data(), 0, owner, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hosttest::liveCount(), before);
}

TEST_F(GeometryDefiners, DefcanPutsTheConicOnItsPlane) {
  const I4 plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 24);
  // The leading 0 makes it a circle; then come the centre (1, 2) in the plane's axes, the radius 3
  // and, in the last two places, the angles 0 to pi.
  const double circle[7] = {0, 1, 2, 3, 0, 0, kPi};
  I4 owner = 0, ier = -1;
  ASSERT_EQ(defcan(0, circle, plane, 0, owner, ier), 0);
  const I4 g = geometryOf(owner);
  ASSERT_EQ(typeOf(g), 248);
  // The conic is only two-dimensional, so it needs its support to have a place in space. recfon
  // must lead from the geometry back to the very plane passed in.
  I4 support = 0, supportType = 0;
  ASSERT_EQ(recfon(g, support, supportType), 0);
  EXPECT_EQ(support, plane);
  EXPECT_EQ(std::memcmp(zone(g, 2), circle, 56), 0);
  I4 length = 0, record = 0, subtype = 0, kind = 0, frame = 0;
  // This call is expected to answer 1, unlike the surrounding calls, which answer 0 on success.
  EXPECT_EQ(adrcan(owner, length, record, subtype, kind, frame), 1);
  EXPECT_GT(kind, 0);  // not marked reversed

  // Each record spoils one thing: a radius of 0, a negative first word, then two arcs that are too
  // short. For the circle of radius 1 the length equals the angle, tol(2) / 2. For the hyperbola
  // the parameter range has to be turned into a length first: with a first word of 2 the factor is
  // sqrt(2 * 2 - 1).
  const double noSize[7] = {0, 0, 0, 0, 0, 0, 1};
  const double negative[7] = {-0.5, 0, 0, 1, 0, 0, 1};
  const double shortArc[7] = {0, 0, 0, 1, 0, 0, geo::tol(2) / 2};
  const double hyperbola[7] = {2, 0, 0, 1, 0, -1e-5, 1e-5};  // 2e-5 long, about sqrt(3) x 2e-5
  const std::size_t before = hosttest::liveCount();
  EXPECT_EQ(defcan(0, noSize, plane, 0, owner, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(defcan(0, negative, plane, 0, owner, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(defcan(0, shortArc, plane, 0, owner, ier), 1);
  EXPECT_EQ(ier, 142);
  EXPECT_EQ(defcan(0, hyperbola, plane, 0, owner, ier), 1);
  EXPECT_EQ(ier, 142);
  // A support that doesn't exist gives 201, while an existing element of the wrong type gives 27.
  // Here g is the conic's own geometry, of type 248.
  EXPECT_EQ(defcan(0, circle, 0, 0, owner, ier), 1);
  EXPECT_EQ(ier, 201);
  EXPECT_EQ(defcan(0, circle, g, 0, owner, ier), 1);  // not a plane
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hosttest::liveCount(), before);
}

TEST_F(GeometryDefiners, DefsurCopiesAWellFormedGrid) {
  const auto shape = shapes()[0];
  // The length is worked out from the grid itself. defsur must be given the same number, so one
  // word more is refused below even though the grid is good.
  const I4 length = rec::surfaceWords(shape.record.grid.data());
  I4 surface = 0, ier = -1;
  ASSERT_EQ(defsur(0, length, shape.record.grid.data(), surface, ier), 0);
  EXPECT_EQ(typeOf(surface), 5);
  I4 words = 0;
  EXPECT_EQ(std::memcmp(zone(surface, 2, &words), shape.record.grid.data(), std::size_t(length) * 8), 0);
  EXPECT_EQ(words, length);
  EXPECT_EQ(defsur(0, length + 1, shape.record.grid.data(), surface, ier), 1);
  EXPECT_EQ(ier, 27);
  Words bad = shape.record.grid;
  // The first cell starts at word 5 of the grid, and byte 2 is where its first order sits, just
  // after its length. The copy keeps the old total length, so the order is the only thing spoilt.
  rec::setI16(rec::word(bad.data(), 5), 2, 22);  // an order above 21
  EXPECT_EQ(defsur(0, length, bad.data(), surface, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryDefiners, SurdesCompletesASurface) {
  const auto all = shapes();
  const auto& sphere = all[1];
  Words grid = sphere.record.grid;
  // Spoil the boxes and sampling counts: surdes recomputes them.
  const Words reference = grid;
  // Clears three words in the head of the grid and three in the head of its first cell, which
  // starts at word 5. The comparison with the untouched copy is by bytes, so surdes must rebuild
  // them exactly and leave all other words alone.
  std::memset(rec::word(grid.data(), 2), 0, 24);
  std::memset(rec::word(grid.data(), 5 + 2), 0, 24);
  const I4 surface = hostmodel::surface(grid, sphere.record.zone51);
  I4 ier = -1;
  ASSERT_EQ(surdes(surface, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 words = 0;
  EXPECT_EQ(std::memcmp(zone(surface, 2, &words), reference.data(), reference.size() * 8), 0);
  I4 w51 = 0;
  EXPECT_NE(zone(surface, 51, &w51), nullptr);  // kept
  const std::byte* z45 = zone(surface, 45, &words);
  ASSERT_NE(z45, nullptr);
  // The size is 4 + nu + nv, here for 2 x 4 cells. Six words of head are followed by one crease
  // for each inner grid line: one between the two columns and three between the four rows, which
  // are words 7 to 10.
  EXPECT_EQ(words, 4 + 2 + 4);
  const auto head = rec::load<geo::SurfaceLimitsHead>(z45);
  EXPECT_EQ(head.nu, 2);
  EXPECT_EQ(head.nv, 4);
  EXPECT_EQ(head.closure, 2);          // the azimuth closes
  // A bit mask in which side s adds 2 to the power s - 1, so sides 1 and 3 give 1 + 4 = 5.
  EXPECT_EQ(head.degenerateSides, 5);  // sides 1 (u = 1) and 3 (u = 0) are the poles
  EXPECT_EQ(head.domain.uCellMax, 2);
  EXPECT_EQ(head.domain.vMax, 1.0);
  for (I4 w = 7; w <= words; ++w) EXPECT_LT(rec::f64w(z45, w), 1e-6) << "crease " << w;  // smooth

  // A creased grid: two planar cells at right angles.
  geomrec::Cell a, b;
  // Four coefficients per coordinate in the order 1, u, v, uv, first x, then y, then z. Cell a at
  // u = 1 and cell b at u = 0 are both the line (1, v, 0), so the cells meet, with normals along z
  // and along -x: a crease of pi / 2.
  a.coef = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // x = u, y = v, z = 0
  b.coef = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};  // x = 1, y = v, z = u
  const I4 creased = hostmodel::surface(geomrec::patchGridRecord(2, 1, {a, b}));
  ASSERT_EQ(surdes(creased, 1, ier), 0);
  const std::byte* c45 = zone(creased, 45, &words);
  ASSERT_NE(c45, nullptr);
  EXPECT_NEAR(rec::f64w(c45, geo::SurfaceLimitsHead::columnCreaseWord(1)), kPi / 2, 1e-12);
  EXPECT_EQ(rec::load<geo::SurfaceLimitsHead>(c45).closure, 0);

  EXPECT_EQ(surdes(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(surdes(0, 0, ier), 1);
  EXPECT_EQ(ier, 201);
}

TEST_F(GeometryDefiners, YsmtpsCutsAPlaneRectangle) {
  const I4 plane = hostmodel::plane({1, 1, 1}, {0, 1, 0}, {0, 0, 1});
  // The corners are in the plane's own axes, which here are the y and z directions of space. The
  // rectangle is 4 by 0.5.
  const double lo[2] = {-1, 2}, hi[2] = {3, 2.5};
  I4 number = 0, ier = -1;
  // Works with element numbers rather than pointers, both for the plane given and for the surface
  // returned, hence the conversions with num and ptr.
  ASSERT_EQ(ysmtps(hostmodel::num(plane), lo, hi, number, ier), 0);
  const I4 s = hostmodel::ptr(number);
  EXPECT_EQ(typeOf(s), 5);
  EXPECT_NE(leltem(s), 0);
  const std::byte* grid = zone(s, 2);
  ASSERT_NE(grid, nullptr);
  const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
  EXPECT_EQ(head.nu, 1);
  EXPECT_EQ(head.nv, 1);
  const std::byte* patch = rec::word(grid, 5);
  const auto ph = rec::load<rec::PatchRecord>(patch);
  EXPECT_EQ(ph.cu, 2);
  EXPECT_EQ(ph.cv, 2);
  // The coefficients fill words 10 to 21, four for each coordinate, and the uv term is the fourth
  // of each group. A flat rectangle with straight, parallel sides has none.
  for (int k = 13; k <= 21; k += 4) EXPECT_EQ(rec::f64w(grid, k), 0.0);  // no bilinear term
  // At u = 0.25 the first plane coordinate is -1 + 0.25 * 4 = 0, and at v = 0.5 the second is 2 +
  // 0.5 * 0.5 = 2.25. From the origin (1, 1, 1) that is the point (1, 1, 3.25).
  const Point3 mid = geo::patchEval(patch, 0.25, 0.5);
  EXPECT_NEAR(dist(mid, {1, 1 + (-1 + 0.25 * 4), 1 + 2.25}), 0, 1e-14);
  // The surface already carries the zone that surdes writes, so a caller need not complete it.
  EXPECT_NE(zone(s, 45), nullptr);

  EXPECT_EQ(ysmtps(987654, lo, hi, number, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(ysmtps(hostmodel::num(s), lo, hi, number, ier), 1);
  EXPECT_EQ(ier, 27);
  // The corners are swapped, so both ranges run downwards; they are refused rather than put in
  // order.
  EXPECT_EQ(ysmtps(hostmodel::num(plane), hi, lo, number, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryDefiners, PtptlnGivesTheLineThroughTwoPoints) {
  // The difference is (3, 4, 0), of length 5, so the unit direction is (0.6, 0.8, 0). The line
  // starts at p, which makes its limits 0 and 5. The limits start at 9 to show that all three are
  // written.
  const double p[3] = {1, 1, 1}, q[3] = {4, 5, 1};
  double limits[3] = {9, 9, 9}, line[6] = {};
  I4 ier = -1;
  ASSERT_EQ(ptptln(p, q, limits, line, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(limits[0], 0.0);
  EXPECT_EQ(limits[1], 5.0);
  EXPECT_EQ(limits[2], 0.0);
  EXPECT_NEAR(line[0], 0.6, 1e-15);
  EXPECT_NEAR(line[1], 0.8, 1e-15);
  EXPECT_EQ(line[2], 0.0);
  EXPECT_EQ(line[3], 1.0);
  // Half a tolerance from p, too close to give a direction. The outputs must keep the values of
  // the earlier call.
  const double close[3] = {1, 1, 1 + geo::tol(1) / 2};
  EXPECT_EQ(ptptln(p, close, limits, line, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(limits[1], 5.0);  // untouched
}

TEST_F(GeometryDefiners, TypcrvClassesLinesPlanarCurvesAndPoints) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  // A box edge as a space curve.
  Words edge = spaceCurve({segment({2, 0, 0}, {2, 3, 0})});
  const Words one = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  // The class tells which outputs to read: 1 for a line, with line and limits filled; 2 for a
  // planar curve, with plane filled; 3 for a point; 0 for none of these.
  I4 cls = -1, ier = -1;
  double plane[9] = {}, line[6] = {}, limits[3] = {};
  ASSERT_EQ(typcrv(one.data(), edge.data(), cls, plane, line, limits, ier), 0);
  EXPECT_EQ(cls, 1);
  EXPECT_NEAR(dist(at(line), {0, 1, 0}), 0, 1e-12);
  EXPECT_NEAR(dist(at(line + 3), {2, 0, 0}), 0, 1e-12);
  EXPECT_NEAR(limits[0], 0.0, 1e-12);
  EXPECT_NEAR(limits[1], 3.0, 1e-12);
  (void)box;

  // A circle in the plane z = 3, tilted frame.
  const Point3 e1 = unit({1, 1, 0}), e2 = unit({-1, 1, 0});
  const Words circle = spaceCircle({1, 2, 3}, e1, e2, 2.0);
  const Words whole = geomrec::edgeLimits(1, 4, 0.0, 1.0);
  ASSERT_EQ(typcrv(whole.data(), circle.data(), cls, plane, line, limits, ier), 0);
  EXPECT_EQ(cls, 2);
  const auto p = rec::load<rec::PlaneRecord>(plane);
  // The origin of the plane is the start of the curve, the centre plus 2 along e1, and not the
  // centre. The normal follows the way the curve turns, so a circle run the other way would be
  // expected to give the opposite one.
  EXPECT_NEAR(dist(p.origin(), add({1, 2, 3}, mul(2.0, e1))), 0, 1e-9);
  EXPECT_NEAR(dist(cross(p.u(), p.v()), {0, 0, 1}), 0, 1e-9);  // counter-clockwise about +z
  EXPECT_NEAR(dot(p.u(), p.v()), 0, 1e-12);

  // A twisted cubic: neither planar nor straight.
  Words twisted = spaceCurve({{std::vector<double>{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  ASSERT_EQ(typcrv(one.data(), twisted.data(), cls, plane, line, limits, ier), 0);
  EXPECT_EQ(cls, 0);

  // A point.
  Words point = spaceCurve({segment({1, 1, 1}, {1, 1, 1 + geo::tol(2) / 10})});
  ASSERT_EQ(typcrv(one.data(), point.data(), cls, plane, line, limits, ier), 0);
  EXPECT_EQ(cls, 3);

  // Ends on arc 3 of a curve that has a single arc.
  const Words bad = geomrec::edgeLimits(1, 3, 0.0, 1.0);
  EXPECT_EQ(typcrv(bad.data(), edge.data(), cls, plane, line, limits, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryDefiners, ReosrfReparametrisesAGrid) {
  const auto all = shapes();
  const auto& torus = all[2];  // 4 x 4 cells
  const Words& src = torus.record.grid;
  const I4 length = rec::surfaceWords(src.data());
  const double U = 1.3, V = 2.7;  // global parameters of a point
  struct Case {
    I4 operation;
    // Where the source point (U, V) must be found after the operation: 1 turns u round, 2 turns v
    // round, 3 both, and 4 swaps them. For operation 1, u = 1.3 goes to 4 - 1.3 = 2.7, since the
    // grid is 4 cells wide.
    std::function<std::pair<double, double>(double, double)> image;  // (U, V) in the target
  };
  const Case cases[] = {
      {1,
       [](double u, double v) {
         return std::pair{4 - u, v};
       }},
      {2,
       [](double u, double v) {
         return std::pair{u, 4 - v};
       }},
      {3,
       [](double u, double v) {
         return std::pair{4 - u, 4 - v};
       }},
      {4,
       [](double u, double v) {
         return std::pair{v, u};
       }},
  };
  auto pointAt = [](const Words& g, double u, double v) {
    // The whole part of a global parameter picks the cell, counted from 1, and the rest is the
    // position inside it: 2.7 is cell 3 at 0.7.
    const int i = int(u), j = int(v);
    return *geo::patchPoint(g.data(), i + 1, j + 1, u - i, v - j);
  };
  for (const Case& c : cases) {
    Words target(src.size(), 0);
    ASSERT_EQ(reosrf(c.operation, length, src.data(), src.data(), target.data()), 0) << c.operation;
    EXPECT_EQ(rec::surfaceWords(target.data()), length);
    const auto [u, v] = c.image(U, V);
    EXPECT_NEAR(dist(pointAt(target, u, v), pointAt(src, U, V)), 0, 1e-12) << c.operation;
  }
  Words target(src.size(), 0);
  EXPECT_EQ(reosrf(5, length, src.data(), src.data(), target.data()), 1);
  EXPECT_EQ(reosrf(1, length - 1, src.data(), src.data(), target.data()), 1);
}

TEST_F(GeometryDefiners, DefinitionsRefusedLeaveNothing) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const Words circle = spaceCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0);
  const Words whole = geomrec::edgeLimits(1, 4, 0.0, 1.0);
  const double line[6] = {1, 0, 0, 0, 0, 0}, limits[3] = {0, 1, 0};
  const double conic[7] = {0, 0, 0, 1, 0, 0, 1};
  const double record[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0};
  const auto shape = shapes()[0];
  const I4 length = rec::surfaceWords(shape.record.grid.data());
  const std::int8_t no = 0;
  const double lo[2] = {0, 0}, hi[2] = {1, 1};
  struct Case {
    const char* name;
    // How many elements the definer creates: two where an owner and its geometry are made, one
    // where the plane or surface stands alone. A definer that begins to create more needs a higher
    // count here, or its later creations go untested.
    int creations;
    std::function<I4(I4&)> op;
  };
  const Case cases[] = {
      {"defcrv", 2,
       [&](I4& ier) {
         I4 e = 0;
         return defcrv(0, I4(circle.size()), circle.data(), whole.data(), 0, e, ier);
       }},
      {"defln", 2,
       [&](I4& ier) {
         I4 e = 0;
         return defln(0, line, limits, 0, e, ier);
       }},
      {"defcan", 2,
       [&](I4& ier) {
         I4 e = 0;
         return defcan(0, conic, plane, 0, e, ier);
       }},
      {"defpl", 1,
       [&](I4& ier) {
         I4 e = 0;
         return defpl(no, 0, record, e, ier);
       }},
      {"defsur", 1,
       [&](I4& ier) {
         I4 e = 0;
         return defsur(0, length, shape.record.grid.data(), e, ier);
       }},
      {"ysmtps", 1,
       [&](I4& ier) {
         I4 e = 0;
         return ysmtps(hostmodel::num(plane), lo, hi, e, ier);
       }},
  };
  for (const Case& c : cases) {
    // Refuses the n-th creation only. With two creations, n = 2 is the telling case, as the
    // element already made has to be removed again before the definer answers.
    for (int n = 1; n <= c.creations; ++n) {
      const std::size_t before = hosttest::liveCount();
      hosttest::refuseDefinitions(n);
      I4 ier = 0;
      EXPECT_EQ(c.op(ier), 1) << c.name << " refusal " << n;
      EXPECT_EQ(ier, 200) << c.name << " refusal " << n;
      hosttest::refuseDefinitions(0);
      EXPECT_EQ(hosttest::liveCount(), before) << c.name;
    }
    // Storage refused: each zone write in turn.
    for (int n = 1;; ++n) {
      const std::size_t before = hosttest::liveCount();
      hosttest::refuseAllocation(n);
      I4 ier = 0;
      const I4 answer = c.op(ier);
      const bool refused = hosttest::refusalGiven();
      hosttest::refuseAllocation(0);
      if (!refused) {
        EXPECT_EQ(answer, 0) << c.name;
        break;
      }
      EXPECT_EQ(answer, 1) << c.name << " allocation " << n;
      EXPECT_EQ(ier, 36) << c.name << " allocation " << n;
      EXPECT_EQ(hosttest::liveCount(), before) << c.name << " allocation " << n;
    }
  }
  // surdes: zone 45 refused.
  const I4 surface = hostmodel::surface(shape.record);
  // surdes works on a surface that already exists, so there is no new element to count; instead
  // the store and the memory are checked as a whole after the refusal.
  hosttest::refuseAllocation(1);
  I4 ier = 0;
  EXPECT_EQ(surdes(surface, 0, ier), 1);
  EXPECT_EQ(ier, 36);
  hosttest::refuseAllocation(0);
  EXPECT_TRUE(hosttest::checkStore().empty());
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

TEST_F(GeometryDefiners, YtddmbsPlacesAnEdgeOnASurface) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.5);
  const I4 edge = cyl.bottomEdges[0];  // a half circle on the bottom plane
  auto ends = [](I4 e) {
    double p[6];
    I4 code = 0;
    tmnext(e, p, code);
    return std::pair{Point3{p[0], p[1], p[2]}, Point3{p[3], p[4], p[5]}};
  };
  const auto [a, b] = ends(edge);
  for (const I4 sense : {1, -1}) {
    std::uint64_t options[2] = {};
    // The options hold a tolerance in their first word and, from byte 8, the direction wanted for
    // the new edge: 1 keeps that of the original and -1 reverses it.
    rec::setF64w(options, 1, geo::tol(1));
    rec::setI32(options, 8, sense);
    I4 result = -1, placed = 0, ier = -1;
    std::uint64_t limits[3] = {};
    ASSERT_EQ(ytddmbs(hostmodel::num(edge), hostmodel::num(cyl.surface), options, result, limits, placed, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(result, 1) << sense;
    EXPECT_NE(leltem(placed), 0);
    I4 support = 0, type = 0;
    ASSERT_EQ(recfon(placed, support, type), 0);
    EXPECT_EQ(support, cyl.surface);
    // The limits handed back are the same three words as those stored with the placed edge.
    EXPECT_EQ(std::memcmp(zone(placed, 3), limits, 24), 0);
    const auto [p, q] = ends(placed);
    // With sense -1 the placed edge must start where the original ends, so the expected ends
    // change places.
    EXPECT_NEAR(dist(p, sense > 0 ? a : b), 0, geo::tol(1));
    EXPECT_NEAR(dist(q, sense > 0 ? b : a), 0, geo::tol(1));
  }
  // A box edge far from the lateral surface: nothing placed.
  const auto box = hostmodel::box({5, 5, 0}, {6, 6, 1});
  std::uint64_t options[2] = {};
  rec::setI32(options, 8, 1);
  I4 result = -1, placed = 0, ier = -1;
  std::uint64_t limits[3] = {};
  ASSERT_EQ(ytddmbs(hostmodel::num(box.edges[0][0]), hostmodel::num(cyl.surface), options, result, limits, placed, ier),
            0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ytddmbs(987654, hostmodel::num(cyl.surface), options, result, limits, placed, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(ytddmbs(hostmodel::num(box.faces[0]), hostmodel::num(cyl.surface), options, result, limits, placed, ier),
            1);
  EXPECT_EQ(ier, 27);
  // No working table may outlive the calls, whether they placed an edge, found nothing or were
  // refused.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  // Repeats the successful placement with its allocations refused in turn, expecting code 36. The
  // lambda hands back the code and not the answer, and builds fresh options and outputs for each
  // run.
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            std::uint64_t o[2] = {};
                                            rec::setI32(o, 8, 1);
                                            I4 r = 0, n = 0, code = 0;
                                            std::uint64_t l[3] = {};
                                            ytddmbs(hostmodel::num(edge), hostmodel::num(cyl.surface), o, r, l, n,
                                                    code);
                                            return code;
                                          },
                                          36);
}

}  // namespace
