// Limiting curves of a surface: wisbsp, crecrb, conli1, conli2, c1nuis, cerdis.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/kernel.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/gutil.h"

namespace {

using namespace geotest;

// Builds surfaces, planes and curves in the host model, or bare records in local buffers, then
// calls the routines that derive circles, sides and sample points from them. Results are read back
// from the store: typeOf gives an element's type, geometryOf steps from an owner to its geometry,
// and recfon gives the support. The tests share one global store, so it is reset before each of
// them, and counts of live elements are compared only within one test. Failing calls are checked
// by their return value and by the code left in ier.
class GeometryLimits : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The status of lectyp is not looked at; if it writes no type the answer stays 0, which then fails
// the caller's comparison.
I4 typeOf(I4 e) {
  I4 type = 0, subtype = 0;
  lectyp(e, type, subtype);
  return type;
}
// Reads ring 122 of the owner from its start. A failed read gives 0, so the typeOf or lecchn check
// that follows fails instead of using a stale number.
I4 geometryOf(I4 owner) {
  I4 g = 0;
  return lecchn(122, owner, 0, g) == 0 ? g : 0;
}

// The first value of a sub-record is its length in words: direction 0 starts at word 2 and has 3
// words, so direction 1 starts at word 2 + 3 = 5. The outputs come in the opposite order,
// direction 1 before direction 0.
TEST_F(GeometryLimits, WisbspFindsTheSubRecordsOfEachDirection) {
  Words z(6, 0);
  rec::setI16(z.data(), 0, 2);
  rec::store(z.data(), std::array<I2, 4>{3, 0, 5, 0}, 2);  // direction 0: words 2-4
  rec::store(z.data(), std::array<I2, 4>{2, 1, 4, 0}, 5);  // direction 1: words 5-6
  I4 v1 = -1, p1 = -1, w1 = -1, k1 = -1, v0 = -1, p0 = -1, w0 = -1, k0 = -1, ier = -1;
  ASSERT_EQ(wisbsp(z.data(), v1, p1, w1, k1, v0, p0, w0, k0, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(v1, 2);
  EXPECT_EQ(p1, 5);
  EXPECT_EQ(w1, 0);
  EXPECT_EQ(k1, 4);
  EXPECT_EQ(v0, 3);
  EXPECT_EQ(p0, 2);
  EXPECT_EQ(k0, 5);
  // A count of one leaves direction 1 without a sub-record and gives code 6, while a count of
  // three gives 27. After the first failure v0 still holds 3.
  rec::setI16(z.data(), 0, 1);
  EXPECT_EQ(wisbsp(z.data(), v1, p1, w1, k1, v0, p0, w0, k0, ier), 1);
  EXPECT_EQ(ier, 6);
  EXPECT_EQ(v0, 3);
  rec::setI16(z.data(), 0, 3);
  EXPECT_EQ(wisbsp(z.data(), v1, p1, w1, k1, v0, p0, w0, k0, ier), 1);
  EXPECT_EQ(ier, 27);
}

// In the frame the first six values are the x and y axes and the last three the origin; in the
// circle record the value 2 is the radius.
TEST_F(GeometryLimits, CrecrbMakesACircleOnAReusedPlane) {
  const double circle[8] = {5.0, 0, 0, 0, 2, 0, 0, kPi};
  const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3};
  I4 a = 0, b = 0, ier = -1;
  ASSERT_EQ(crecrb(circle, frame, a, ier), 0);
  EXPECT_EQ(ier, 0);
  // Counted after the first circle, so an equal count after the second shows that no plane was
  // added for the same frame.
  const std::size_t planes = hosttest::liveCount(4);
  ASSERT_EQ(crecrb(circle, frame, b, ier), 0);
  EXPECT_EQ(hosttest::liveCount(4), planes);  // the same subtype-24 plane
  EXPECT_EQ(typeOf(a), 3);
  const I4 g = geometryOf(a);
  ASSERT_EQ(typeOf(g), 248);
  I4 support = 0, st = 0;
  ASSERT_EQ(recfon(g, support, st), 0);
  I4 type = 0, subtype = 0;
  lectyp(support, type, subtype);
  EXPECT_EQ(subtype, 24);
  double p[3];
  // A quarter turn from the x axis lands on the y axis: (1, 2, 3) + 2 * (0, 1, 0) = (1, 4, 3).
  ASSERT_EQ(canpt(zone(g, 2), zone(support, 2), kPi / 2, p), 0);
  EXPECT_NEAR(dist(at(p), {1, 4, 3}), 0, 1e-12);
  // Failures set IER and leave no new plane.
  const double elsewhere[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 9, 9, 9};
  // The origin (9, 9, 9) matches no existing plane, so a plane is defined first and the refusal
  // hits the second definition. The equal count below means that the new plane was taken away
  // again.
  hosttest::refuseDefinitions(2);  // the circle's geometry
  EXPECT_EQ(crecrb(circle, elsewhere, b, ier), 1);
  EXPECT_EQ(ier, 200);
  hosttest::refuseDefinitions(0);
  EXPECT_EQ(hosttest::liveCount(4), planes);
  const double notCircle[8] = {4.0, 0, 0, 0, 2, 0, 0, kPi};
  EXPECT_EQ(crecrb(notCircle, frame, b, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryLimits, Conli1LaysTheCircleAlongASide) {
  const auto torus = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, 2 * kPi, 0, 2 * kPi);
  const I4 surface = hostmodel::surface(torus);
  // The side v = 0: the outer equator, radius 6.
  const double circle[8] = {5.0, 0, 0, 0, 6, 0, 0, 2 * kPi};
  // The frame is centred on the torus axis in the plane z = 0, where the outer equator has radius
  // 5 + 1 = 6.
  const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  I4 c = 0, ier = -1;
  ASSERT_EQ(crecrb(circle, frame, c, ier), 0);
  I4 length = 0, record = 0, subtype = 0, kind = 0, frameIndex = 0;
  // Success is 1 here, unlike the 0 of the routines around it. The two indices it gives are turned
  // into the circle's record and frame pointers for conli1.
  ASSERT_EQ(adrcan(c, length, record, subtype, kind, frameIndex), 1);
  ASSERT_EQ(conli1(surface, zone(surface, 2), blk::zoneStart(record), blk::zoneStart(frameIndex), 1, 0.0, 1, nullptr, c,
                   0, ier),
            0);
  EXPECT_EQ(ier, 0);
  // The edge is on the circle's geometry ring.
  I4 edge = 0;
  // Starting ring 124 from 0 gives its first member, which has to be the new edge.
  ASSERT_EQ(lecchn(124, geometryOf(c), 0, edge), 0);
  EXPECT_EQ(typeOf(edge), 249);
  I4 support = 0, st = 0;
  ASSERT_EQ(recfon(edge, support, st), 0);
  EXPECT_EQ(support, surface);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(GeometryLimits, Conli2AndC1nuisMakeTheSidesCurves) {
  const auto cyl = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2, 0, 2 * kPi, {1, 0, 0});
  // The buffers take one head word and six words per arc: 7 words for the generator's single arc,
  // 25 for the circle's four.
  Words gen(7, 0), genLimits(3, 0), circle(25, 0), circleLimits(3, 0);
  I4 n = 0;
  ASSERT_EQ(areiso(cyl.grid.data(), 0, 0.0, 1, gen.data(), n, genLimits.data()), 0);        // a generator
  ASSERT_EQ(areiso(cyl.grid.data(), 1, 0.0, 1, circle.data(), n, circleLimits.data()), 0);  // the circle at A
  I4 line = 0, curve = 0, ier = -1;
  ASSERT_EQ(conli2(cyl.grid.data(), gen.data(), genLimits.data(), line, ier), 0);
  EXPECT_EQ(typeOf(line), 2);
  const auto l = rec::load<rec::LineRecord>(zone(geometryOf(line), 2));
  // The absolute value accepts either sense of the line; only its being parallel to the z axis
  // matters.
  EXPECT_NEAR(std::fabs(l.direction[2]), 1, 1e-9);
  ASSERT_EQ(conli2(cyl.grid.data(), circle.data(), circleLimits.data(), curve, ier), 0);
  EXPECT_EQ(typeOf(curve), 3);
  EXPECT_EQ(typeOf(geometryOf(curve)), 247);
  const I4 surface = hostmodel::surface(cyl);
  I4 side = 0;
  // c1nuis takes the surface element where conli2 takes the grid's bytes, and it needs no limits.
  // Element 0 is refused with 201.
  ASSERT_EQ(c1nuis(surface, circle.data(), side, ier), 0);
  EXPECT_EQ(typeOf(geometryOf(side)), 247);
  EXPECT_EQ(c1nuis(0, circle.data(), side, ier), 1);
  EXPECT_EQ(ier, 201);
}

TEST_F(GeometryLimits, CerdisSamplesConicsCurvesAndEdges) {
  const I4 plane = hostmodel::plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto conic = hostmodel::conic(geomrec::canonicalRecord(0, 1, 1, 3, 0, 0, kPi), plane);
  double pts[33];
  // The count goes in as the number of points wanted and comes back as the number written, so it
  // is set again before each call. The buffer of 33 values holds 11 points of three coordinates.
  I4 count = 11, ier = -1;
  ASSERT_EQ(cerdis(zone(conic.geometry, 2), zone(plane, 2), count, pts, ier), 0);
  ASSERT_EQ(count, 11);
  for (int k = 0; k < 11; ++k) {
    // Both ends are sampled, so 11 points make 10 steps of pi / 10.
    const double t = kPi * k / 10;
    EXPECT_NEAR(dist(at(pts + 3 * k), {1 + 3 * std::cos(t), 1 + 3 * std::sin(t), 2}), 0, 1e-12);
  }
  // A general curve over the stretch of its zone 3: the second of two segments.
  const auto wire = hostmodel::curve(spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 4, 0})}),
                                     geomrec::edgeLimits(2, 2, 0.0, 1.0));
  // Five points over the length of 4 fall at y = 0, 1, 2, 3 and 4. Had the limits been ignored,
  // the first segment would show up as points with x below 1.
  count = 5;
  ASSERT_EQ(cerdis(zone(wire.geometry, 2), nullptr, count, pts, ier), 0);
  ASSERT_EQ(count, 5);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(dist(at(pts + 3 * k), {1, double(k), 0}), 0, 1e-12);
  // An edge of a box face, with its support.
  const auto box = hostmodel::box({0, 0, 0}, {2, 2, 2});
  const I4 e = box.edges[0][0];
  I4 support = 0, st = 0;
  recfon(e, support, st);
  count = 3;
  ASSERT_EQ(cerdis(zone(e, 2), zone(support, 2), count, pts, ier), 0);
  ASSERT_EQ(count, 3);
  // The middle one of three samples is compared with the mean of the two ends, which also shows
  // that the sampling is even in the parameter.
  EXPECT_NEAR(dist(at(pts + 3), geotest::mul(0.5, add(at(pts), at(pts + 6)))), 0, 1e-12);  // a straight edge
  EXPECT_EQ(pts[0], 0.0);                                                                  // on the face x = 0
}

}  // namespace
