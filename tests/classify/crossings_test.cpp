// Curves against surfaces and faces: one curve record against one plane, surface or face
// (intln4, intci4, intca4, intcr4), and curve elements, contours of them, against planes,
// faces and the faces of a skin or solid (xelel2, xelmsh), on the box and on (d), the box
// minus a halved cylinder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "classify/facefixture.h"
#include "construct/construct.h"
#include "host/geometry_fixture.h"
#include "platform/maths.h"
#include "support/refusal.h"

// The surface record of one element refused when a test asks (the others as the host
// gives them).
namespace {
// Zero means that nothing is refused, because the wrapper tests for it before comparing. The
// variable lives as long as the process, so the fixture clears it both before and after a test;
// otherwise a refusal set by one test would carry over into the next.
I4 refusedSurface = 0;
}
extern "C" {
I4 __real_adrsu3(cI surface, I length, I record, I nu, I nv);
// With the linker's --wrap option, calls to adrsu3 arrive here and __real_adrsu3 reaches the
// routine itself. A refusal returns 0 and leaves length, record, nu and nv as the caller had them.
I4 __wrap_adrsu3(cI surface, I length, I record, I nu, I nv) {
  if (refusedSurface != 0 && surface == refusedSurface) return 0;
  return __real_adrsu3(surface, length, record, nu, nv);
}
}

namespace {

using hostmodel::Ptr;
constexpr R8 kPi = std::numbers::pi;

class Crossings : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    refusedSurface = 0;
  }
  void TearDown() override { refusedSurface = 0; }
};

// Room for ten crossings: 30 reals for the points, three to a crossing, and ten of each other
// answer. The counts and codes start at -1 and the arcs too, so an answer that was never written
// fails a comparison with 0 instead of passing by chance.
struct Hits {
  I4 count = -1, ier = -1;
  std::vector<R8> points = std::vector<R8>(30, 0.0), parameters = std::vector<R8>(10, 0.0);
  std::vector<I4> arcs = std::vector<I4>(10, -1), surfaces = std::vector<I4>(10, 0);
  // Crossings count from 0 here, so at(1) reads reals 3, 4 and 5.
  rec::Point3 at(I4 k) const { return {points[3 * std::size_t(k)], points[3 * std::size_t(k) + 1], points[3 * std::size_t(k) + 2]}; }
  // Sorted, so that a test can compare positions without relying on the order in which the faces
  // were visited. A count still at -1 gives an empty list.
  std::vector<R8> xs() const {
    std::vector<R8> x;
    for (I4 k = 0; k < count; ++k) x.push_back(points[3 * std::size_t(k)]);
    std::sort(x.begin(), x.end());
    return x;
  }
};
// Runs the pair through both xelmsh and xelel2 and returns the answer of xelmsh, the one that also
// names the surface of each crossing. A test that uses this therefore checks both routines, though
// the parameters and arcs of xelel2 are not compared.
Hits cross(I4 first, I4 second, bool bounded = true) {
  Hits h;
  // Flags are passed as -1 for true and 0 for false. With bounded false the curve is followed
  // beyond its own ends.
  const std::int8_t yes = -1, limited = bounded ? -1 : 0;
  xelmsh(first, second, yes, yes, limited, h.count, h.ier, h.points.data(), h.parameters.data(), h.arcs.data(),
         h.surfaces.data());
  // xelel2 agrees
  Hits plain;
  xelel2(first, second, yes, yes, limited, plain.count, plain.ier, plain.points.data(), plain.parameters.data(),
         plain.arcs.data());
  EXPECT_EQ(plain.count, h.count);
  EXPECT_EQ(plain.ier, h.ier);
  // Exact equality over all 30 reals, including the slots past the count, which start at zero in
  // both arrays. The two routines must agree to the last bit and not merely within a tolerance.
  EXPECT_EQ(plain.points, h.points);
  return h;
}

I4 differenceD() {
  I4 ier = -1;
  // The cylinder runs from z = -1 to 11, past both ends of the box, so the hole goes right through
  // and no cylinder disc lies on a box face.
  const std::vector<I4> r = clstest::sweopeResults(3, hostmodel::box({0, 0, 0}, {10, 10, 10}).volume,
                                                   hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume, ier);
  EXPECT_EQ(ier, 0);
  // An empty result gives 0, which the caller has to test before using it as an element. The check
  // on ier above only records a failure and does not stop the function.
  return r.empty() ? 0 : r[0];
}

// ---- elements ----
TEST_F(Crossings, ALineThroughTheBoxMeetsItsTwoSidesAtParametersFiveAndFifteen) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto line = hostmodel::line({-5, 5, 5}, {15, 5, 5});
  // The line is given once as an element and once as its bare geometry; both must lead to the same
  // crossings.
  for (const auto& [first, second] : {std::pair{line.element, box.volume}, {line.geometry, box.volume}}) {
    const Hits h = cross(first, second);
    EXPECT_EQ(h.ier, 0);
    ASSERT_EQ(h.count, 2);
    // Each x is kept with its surface, so that sorting by x does not lose which face was met
    // there.
    std::vector<std::pair<R8, I4>> byX;
    for (I4 k = 0; k < 2; ++k) {
      EXPECT_NEAR(h.at(k)[1], 5, 1e-12);
      EXPECT_NEAR(h.at(k)[2], 5, 1e-12);
      // The line starts at x = -5 and its parameter is the length run from there, so x = 0 has
      // parameter 5 and x = 10 has parameter 15.
      EXPECT_NEAR(h.parameters[std::size_t(k)], h.at(k)[0] + 5, 1e-9);
      EXPECT_EQ(h.arcs[std::size_t(k)], 0);
      byX.push_back({h.at(k)[0], h.surfaces[std::size_t(k)]});
    }
    std::sort(byX.begin(), byX.end());
    EXPECT_NEAR(byX[0].first, 0, 1e-9);
    EXPECT_NEAR(byX[1].first, 10, 1e-9);
    EXPECT_EQ(byX[0].second, box.faces[0]);  // x = 0
    EXPECT_EQ(byX[1].second, box.faces[1]);  // x = 10
  }
  // a face given first: the same point as the reverse order
  const Hits f = cross(box.faces[1], line.geometry), g = cross(line.geometry, box.faces[1]);
  EXPECT_EQ(f.ier, 0);
  ASSERT_EQ(f.count, 1);
  EXPECT_EQ(f.points, g.points);
  EXPECT_NEAR(f.at(0)[0], 10, 1e-9);
}

TEST_F(Crossings, ALineThroughTheDrilledBoxMeetsItsSidesAndTheHolesWallTwice) {
  const I4 d = differenceD();
  ASSERT_NE(d, 0);
  const auto line = hostmodel::line({-5, 6, 5}, {15, 6, 5});
  const Hits h = cross(line.element, d);
  EXPECT_EQ(h.ier, 0);
  ASSERT_EQ(h.count, 4);
  const std::vector<R8> x = h.xs();
  // The line y = 6 passes 1 from the axis of a hole of radius 3, so half the chord is sqrt(9 - 1)
  // = 2.828 and the wall is met at x = 2.172 and 7.828.
  const R8 s = 2 * std::sqrt(2.0);
  EXPECT_NEAR(x[0], 0, 1e-6);
  EXPECT_NEAR(x[1], 5 - s, 1e-6);
  EXPECT_NEAR(x[2], 5 + s, 1e-6);
  EXPECT_NEAR(x[3], 10, 1e-6);
  for (I4 k = 0; k < 4; ++k) EXPECT_NEAR(h.parameters[std::size_t(k)], h.at(k)[0] + 5, 1e-6);
}

TEST_F(Crossings, PairsThatCannotCrossAndCurvesThatMissAnswerTheirCodes) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto line = hostmodel::line({-5, 5, 5}, {15, 5, 5});
  const auto other = hostmodel::line({0, 0, 0}, {1, 1, 1});
  const auto away = hostmodel::line({-5, 20, 5}, {15, 20, 5});
  struct Case {
    const char* what;
    I4 first, second, count, ier;
  };
  // A miss has two answers: against a solid it is a count of 0 with ier 0, but against a single
  // face it is ier 6. Callers cannot take ier 0 to mean that something was found.
  for (const Case& c : {Case{"the same element twice", line.element, line.element, 0, 8},
                        Case{"two faces", box.faces[0], box.faces[1], 0, 27},
                        Case{"a solid given first", box.volume, line.element, 0, 14},
                        Case{"two curves", line.element, other.element, 0, 14},
                        Case{"missing every face of a solid", away.element, box.volume, 0, 0},
                        Case{"missing a single face", away.element, box.faces[0], 0, 6},
                        Case{"a bounded segment short of the face", hostmodel::line({-5, 5, 5}, {-1, 5, 5}).element,
                             box.faces[0], 0, 6}}) {
    SCOPED_TRACE(c.what);
    const Hits h = cross(c.first, c.second);
    EXPECT_EQ(h.count, c.count);
    EXPECT_EQ(h.ier, c.ier);
  }
  // the same segment unbounded reaches the face
  const Hits h = cross(hostmodel::line({-5, 5, 5}, {-1, 5, 5}).element, box.faces[0], false);
  EXPECT_EQ(h.ier, 0);
  EXPECT_EQ(h.count, 1);
}

// A slanted line through both discs of the drill, inside its band: each half of the band
// finds nothing and is tried again on its support.  A support whose record cannot be had
// there leaves that half without crossings, and the later faces are still visited (the walk
// stopped there with 6).
TEST_F(Crossings, ASupportRefusedOnTheSecondTryLeavesTheLaterFacesVisited) {
  const auto drill = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  // At z = -1 and z = 11 the line is at x = 3.2 and 6.8 with y = 7, in both cases 2.69 from the
  // axis and so inside the discs of radius 3. It meets the endless cylinder only at about z =
  // -2.45 and 12.45, beyond the band.
  const auto line = hostmodel::line({2, 7, -5}, {8, 7, 15});
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    // Set after the drill is built, so the refusal affects the search alone. Both rounds must give
    // the same two disc crossings.
    refusedSurface = refuse ? drill.surface : 0;
    const Hits h = cross(line.element, drill.volume);
    EXPECT_EQ(h.ier, 0);
    ASSERT_EQ(h.count, 2);
    std::vector<R8> z{h.at(0)[2], h.at(1)[2]};
    std::sort(z.begin(), z.end());
    EXPECT_NEAR(z[0], -1, 1e-9);
    EXPECT_NEAR(z[1], 11, 1e-9);
  }
}

// Six lines zigzagging through the box, the last ending inside it, one contour: eleven
// crossings, ten kept.
TEST_F(Crossings, AContourMeetingTheBoxElevenTimesKeepsTenWithFifty) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  std::vector<I4> members;
  for (int k = 0; k < 6; ++k) {
    // The integer divisions are needed: y runs 1, 1, 2, 2, 3, 3 and y2 runs 1, 2, 2, 3, 3, 4,
    // which makes each line start where the one before it ends. Five lines cross the box twice and
    // the last, ending at x = 5, crosses once: 11 in all.
    const R8 y = 1 + k / 2, y2 = 1 + (k + 1) / 2;
    members.push_back(k % 2 == 0 ? hostmodel::line({-5, y, 5}, {15, y, 5}).element
                                 : hostmodel::line({15, y, 5}, {k == 5 ? 5.0 : -5.0, y2, 5}).element);
  }
  const std::vector<std::int8_t> senses(6, 0);
  const I4 one = 1;
  I4 contour = 0, ier = -1;
  creccv(6, members.data(), senses.data(), one, &one, 0, 0, &contour, ier);
  ASSERT_EQ(ier, 0);
  // A solid followed by a single line is refused with 14, whereas a solid followed by a contour is
  // accepted.
  const Hits h = cross(box.volume, contour);  // the contour second is taken first
  EXPECT_EQ(h.count, 10);
  EXPECT_EQ(h.ier, 50);
  // in contour order: the first member's two crossings first
  EXPECT_NEAR(h.at(0)[1], 1, 1e-12);
  // The second member would give y = 1.25 at x = 10 and 1.75 at x = 0, so y = 1 at both points can
  // only come from the first.
  EXPECT_NEAR(h.at(1)[1], 1, 1e-12);
}

TEST_F(Crossings, ACircleAboutTheHoleMeetsThePlaneThroughItsCentreTwice) {
  // A circle of radius 3 about (5, 5, 5), cut by the plane x = 5 at y = 5 - 3 and 5 + 3.
  const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 3, 0, 0, 2 * kPi),
                                       hostmodel::plane({5, 5, 5}, {1, 0, 0}, {0, 1, 0}, 24));
  const Ptr plane = hostmodel::plane({5, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const Hits h = cross(circle.element, plane);
  EXPECT_EQ(h.ier, 0);
  ASSERT_EQ(h.count, 2);
  std::vector<R8> y{h.at(0)[1], h.at(1)[1]};
  std::sort(y.begin(), y.end());
  EXPECT_NEAR(y[0], 2, 1e-9);
  EXPECT_NEAR(y[1], 8, 1e-9);
  for (I4 k = 0; k < 2; ++k) {
    EXPECT_NEAR(h.at(k)[0], 5, 1e-9);
    EXPECT_NEAR(h.at(k)[2], 5, 1e-9);
  }
}

// An unbounded hyperbola against a cylinder of radius 5 about its axis: examined over
// +-ln(2 TOL(3) / a), so it reaches the cylinder only when the model is large enough.
TEST_F(Crossings, AnUnboundedHyperbolaIsExaminedOverTheModelsRange) {
  const Ptr surface = hostmodel::surface(geomrec::cylinder({0, 0, -5}, {0, 0, 5}, 5));
  const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  // With a = 1 and e = sqrt(2) the point at parameter t is sqrt(cosh 2t) from the centre. That
  // reaches 5 at about t = 1.96, between ln 6 = 1.79 and ln 20 = 3.0. The record's own limits of
  // -1 and 1 reach only about 1.94 from the centre.
  const auto hyperbola = hostmodel::conic(geomrec::canonicalRecord(std::sqrt(2.0), 0, 0, 1, 0, -1, 1), plane);
  // TOL(3) is shared state and is put back further down. The checks in between must stay EXPECTs:
  // an ASSERT that failed there would leave the function with the changed value in place.
  const R8 saved = blk::TOL(3);
  hosttest::setTol(3, 10);  // ln 20 = 3.0: out to about 14 from the centre
  Hits h = cross(hyperbola.element, surface, false);
  EXPECT_EQ(h.ier, 0);
  EXPECT_EQ(h.count, 2);
  for (I4 k = 0; k < h.count; ++k) EXPECT_NEAR(std::hypot(h.at(k)[0], h.at(k)[1]), 5, 1e-6);
  hosttest::setTol(3, 3);  // ln 6 = 1.8: out to about 4.2
  h = cross(hyperbola.element, surface, false);
  EXPECT_EQ(h.count, 0);
  EXPECT_EQ(h.ier, 0);  // a surface the geometry finds nothing on
  hosttest::setTol(3, saved);
  // bounded: over its own limits, which stay inside
  h = cross(hyperbola.element, surface, true);
  EXPECT_EQ(h.count, 0);
  EXPECT_EQ(h.ier, 0);
  // an open conic whose size is not positive has no range: refused
  for (const R8 e : {std::sqrt(2.0), 1.0}) {
    const auto bad = hostmodel::conic(geomrec::canonicalRecord(e, 0, 0, 0, 0, -1, 1), plane);
    h = cross(bad.element, surface, false);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.ier, 14) << e;
  }
}

// A face of 31 edges, a 31-gon about (5, 5) at z = 5: its edge table is a work table.
Ptr polygonFace(I4 sides) {
  // The plane's parameters are x and y themselves, so the corners below can be written directly as
  // (x, y).
  const Ptr plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<Ptr> edges;
  auto corner = [&](I4 k) {
    // Corner number `sides` falls on corner 0 again, up to rounding, and closes the polygon. The
    // product is real, so k / sides is not an integer division.
    const R8 a = 2 * kPi * k / sides;
    return hostmodel::UV{5 + 4 * std::cos(a), 5 + 4 * std::sin(a)};
  };
  for (I4 k = 0; k < sides; ++k) edges.push_back(hostmodel::segment(plane, corner(k), corner(k + 1)));
  return hostmodel::face({edges});
}

TEST_F(Crossings, EachRefusedTableEndsWithThirtySixAndLeavesNone) {
  struct Case {
    const char* what;
    // Builds the pair afresh for each round, since the host is reset before each one and earlier
    // element numbers no longer hold.
    std::function<std::pair<I4, I4>()> make;  // curve, surface
    bool allocates = true;  // the drill's crossings take no table: they must succeed
  };
  const Case cases[] = {
      {"xelel2 through a face of 31 edges",
       [] { return std::pair{hostmodel::line({5, 5, 0}, {5, 5, 10}).element, polygonFace(31)}; }},
      {"xelel2 through the drill: its band halves on their surface, its discs",
       [] {
         return std::pair{hostmodel::line({2, 7, -5}, {8, 7, 15}).element,
                          hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume};
       },
       false},
      {"intcr4: a general curve across the drill's band",
       [] {
         // Two arcs that rise from z = 5 to 6 and fall back, both at y = 6. The limits run from
         // the start of arc 1 to the end of arc 2, so the whole curve takes part.
         const auto arcs = geotest::spaceCurve({geotest::segment({-5, 6, 5}, {5, 6, 6}), geotest::segment({5, 6, 6}, {15, 6, 5})});
         return std::pair{hostmodel::curve(arcs, geomrec::edgeLimits(1, 2, 0, 1)).element,
                          hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume};
       },
       false},
      {"intci4: a circle against a surface",
       [] {
         // Two circles of radius 5 with centres 3 apart in the plane z = 0: they cross at x = 1.5,
         // y = +-4.77, so an unrefused run does find something.
         return std::pair{hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 5, 0, 0, 2 * kPi),
                                           hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24))
                              .element,
                          hostmodel::surface(geomrec::cylinder({3, 0, -5}, {3, 0, 5}, 5))};
       }},
      {"intca4: an ellipse against a surface", [] {
         // The half axes are 8 and 8 * sqrt(1 - 0.36) = 6.4, so a cylinder of radius 7 about the
         // same centre cuts the ellipse.
         return std::pair{hostmodel::conic(geomrec::canonicalRecord(0.6, 0, 0, 8, 0, 0, 2 * kPi),
                                           hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24))
                              .element,
                          hostmodel::surface(geomrec::cylinder({0, 0, -5}, {0, 0, 5}, 7))};
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::pair<I4, I4> pair;
    // The first function prepares a round and the second runs it and returns its code; 36 is the
    // code a refused request must produce.
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          pair = c.make();
        },
        [&] {
          Hits h;
          const std::int8_t yes = -1;
          // Called directly and not through cross, which would run xelmsh as well: a refusal that
          // struck only one of the two would make its comparison fail.
          xelel2(pair.first, pair.second, yes, yes, yes, h.count, h.ier, h.points.data(), h.parameters.data(),
                 h.arcs.data());
          // A run that reports success must have found a crossing, so a refused table cannot be
          // passed off as a curve that misses.
          if (h.ier == 0) {
            EXPECT_GE(h.count, 1);
          }
          return h.ier;
        },
        36);
    EXPECT_GE(requests, c.allocates ? 1 : 0);
  }
}

// ---- records: one curve against one plane or face ----
struct Out {
  // These start at -1 for the same reason as in Hits: a routine has to write both even when it
  // finds nothing.
  I4 n = -1, ier = -1;
  R8 points[30] = {}, parameters[10] = {};
  I4 arcs[10] = {};
};

TEST_F(Crossings, ABoundedLineShortOfAPlaneMeetsItAtItsEndsFootWithTheFootsParameter) {
  const auto plane = geomrec::planeRecord({10, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // nearly along the plane: 0.05 of parameter, 0.0005 of distance short of x = 10, then 1 and 0.01
  const rec::Point3 d{0.1, std::sqrt(0.99), 0};
  // The two ends lie at x = 9.9995 and 9.99. The first is 0.0005 from the plane, within this
  // tolerance, and the second 0.01, beyond it.
  const R8 tol = 1e-3;
  for (const R8 length : {99.995, 99.9}) {
    SCOPED_TRACE(length);
    const auto line = geomrec::lineRecord({0, 0, 0}, {d[0] * length, d[1] * length, 0});
    const auto limits = geomrec::lineLimits(0, length);
    Out o;
    I4 cls = 5;
    const std::int8_t yes = -1;
    ASSERT_EQ(intln4(line.data(), limits.data(), plane.data(), cls, nullptr, clstest::Records::area(), 0, nullptr,
                     nullptr, yes, yes, tol, 0.0, o.n, o.points, o.parameters, o.ier),
              0);
    if (length > 99.99) {
      EXPECT_EQ(o.ier, 0);
      ASSERT_EQ(o.n, 1);
      EXPECT_NEAR(o.points[0], 10, 1e-12);
      // The plane's normal is the x axis, so dropping the end onto the plane changes x to 10 and
      // leaves y alone.
      EXPECT_NEAR(o.points[1], d[1] * length, 1e-12);
      // The direction has unit length, so the parameter of the foot is its product with the
      // direction: 99.99505, not the 99.995 of the line's end. The tight tolerance tells the two
      // apart.
      EXPECT_NEAR(o.parameters[0], d[0] * o.points[0] + d[1] * o.points[1], 1e-12);  // the foot's own
    } else {
      EXPECT_EQ(o.ier, 6);
      EXPECT_EQ(o.n, 0);
    }
  }
}

TEST_F(Crossings, AFaceOnAPlaneIsCutOnItsPlaneMovedByTheOffset) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const clstest::Records r = clstest::recordsOf(box.faces[5]);  // z = 10
  const auto line = geomrec::lineRecord({5, 5, 0}, {5, 5, 20});
  const auto limits = geomrec::lineLimits(0, 20);
  R8 normal[3] = {}, extra = 0;
  // The normal may point up or down, so the expected height uses its sign: with offset 0.5 it is
  // 10.5 if the z component is 1 and 9.5 if it is -1.
  provec(reinterpret_cast<const R8*>(r.support.record), normal, extra);
  for (const R8 offset : {0.0, 0.5}) {
    Out o;
    // The class is passed both ways. It goes in as 9, with no plane but with the face's support
    // and edges, and comes back as 5; it must be set again before each call.
    I4 cls = 9;
    const std::int8_t yes = -1;
    intln4(line.data(), limits.data(), nullptr, cls, r.support.record, clstest::Records::area(), r.n(), r.curves.data(),
           r.limits.data(), yes, yes, 1e-6, offset, o.n, o.points, o.parameters, o.ier);
    EXPECT_EQ(cls, 5);
    EXPECT_EQ(o.ier, 0);
    ASSERT_EQ(o.n, 1);
    EXPECT_NEAR(o.points[2], 10 + offset * normal[2], 1e-12);
    EXPECT_NEAR(o.parameters[0], o.points[2], 1e-12);
  }
  // outside the face: none
  Out o;
  I4 cls = 9;
  // At x = 15 the line still meets the plane z = 10, but outside the face's edges, so it is the
  // boundary test that rejects the point.
  const auto outside = geomrec::lineRecord({15, 5, 0}, {15, 5, 20});
  const std::int8_t yes = -1;
  intln4(outside.data(), limits.data(), nullptr, cls, r.support.record, clstest::Records::area(), r.n(),
         r.curves.data(), r.limits.data(), yes, yes, 1e-6, 0.0, o.n, o.points, o.parameters, o.ier);
  EXPECT_EQ(o.ier, 6);
  EXPECT_EQ(o.n, 0);
}

TEST_F(Crossings, AGeneralCurveOfTwelveCrossingsKeepsTenAndClassesNotServedAreFourteen) {
  std::vector<std::array<std::vector<double>, 3>> arcs;
  for (int k = 0; k < 12; ++k) {
    // The arcs alternate between rising from z = -1 to 1 and falling back, so arc k + 1 crosses z
    // = 0 at its middle: parameter 0.5, x = k + 0.5.
    const R8 z0 = k % 2 == 0 ? -1 : 1;
    arcs.push_back(geotest::segment({R8(k), 0, z0}, {R8(k + 1), 0, -z0}));
  }
  const auto curve = geotest::spaceCurve(arcs);
  const auto limits = geomrec::edgeLimits(1, 12, 0, 1);
  const auto plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::int8_t yes = -1, no = 0;
  Out o;
  I4 cls = 5;
  ASSERT_EQ(intcr4(curve.data(), limits.data(), plane.data(), cls, nullptr, clstest::Records::area(), 0, nullptr,
                   nullptr, yes, yes, no, 1e-6, 0.0, o.n, o.points, o.arcs, o.parameters, o.ier),
            0);
  EXPECT_EQ(o.ier, 50);
  ASSERT_EQ(o.n, 10);
  for (I4 k = 0; k < 10; ++k) {
    // Arcs are numbered from 1, and the ten kept are the first ten along the curve; the crossings
    // of arcs 11 and 12 are dropped and reported by ier 50.
    EXPECT_EQ(o.arcs[k], k + 1);
    EXPECT_NEAR(o.parameters[k], 0.5, 1e-9);
    EXPECT_NEAR(o.points[3 * k], k + 0.5, 1e-9);
  }
  for (const I4 bad : {8, 2}) {
    for (int routine = 0; routine < 4; ++routine) {
      SCOPED_TRACE(routine);
      Out e;
      // A fresh copy for each call, because the routines take the class by reference and may
      // change it.
      I4 c = bad;
      const auto conic = geomrec::canonicalRecord(0, 0, 0, 1, 0, 0, 1);
      I4 answer = 0;
      switch (routine) {
        case 0:
          answer = intln4(curve.data(), limits.data(), plane.data(), c, nullptr, nullptr, 0, nullptr, nullptr, yes, yes,
                          1e-6, 0.0, e.n, e.points, e.parameters, e.ier);
          break;
        case 1:
          answer = intci4(conic.data(), plane.data(), plane.data(), c, nullptr, nullptr, 0, nullptr, nullptr, yes, yes,
                          yes, 1e-6, 0.0, e.n, e.points, e.parameters, e.ier);
          break;
        case 2:
          answer = intca4(conic.data(), plane.data(), plane.data(), c, nullptr, nullptr, 0, nullptr, nullptr, yes, yes,
                          yes, 1e-6, 0.0, e.n, e.points, e.parameters, e.ier);
          break;
        default:
          answer = intcr4(curve.data(), limits.data(), plane.data(), c, nullptr, nullptr, 0, nullptr, nullptr, yes, yes,
                          yes, 1e-6, 0.0, e.n, e.points, e.arcs, e.parameters, e.ier);
      }
      // A class that is not served shows in both the return value, 1 where the served calls gave
      // 0, and ier 14. The count is also set to 0, so a caller that loops over it reads nothing.
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(e.ier, 14);
      EXPECT_EQ(e.n, 0);
    }
  }
}

}  // namespace
