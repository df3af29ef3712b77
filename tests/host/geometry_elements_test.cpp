// End points, supports, kinds and definition words of elements, and points of edge arcs:
// tmnext, yprsup, ysrtyp, ytlfch, asurde, aretan, aretap, tstlam.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/cdb_internal.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

// Checks the calls that read elements: their ends, supports, kind codes and definition words, and
// points on their edge arcs. Each test builds small models whose answers can be worked out by
// hand, then asks about them by pointer, by element number or by the address of a zone, depending
// on the call. Bad input is expected to answer 1, with a reason code where the call has one. The
// store is reset before each test, so the models don't carry over.
class GeometryElements : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

struct Ends {
  Point3 start, end;
};

// Splits the six numbers of tmnext into start and end. They begin as zeros, so after a refusal the
// returned ends mean nothing and only ier and result should be read.
Ends endsOf(I4 element, I4& ier, I4& result) {
  double six[6] = {};
  result = tmnext(element, six, ier);
  return {at(six), at(six + 3)};
}

I4 composite(const std::vector<I4>& members, const std::vector<bool>& reversed) {
  return compositeOf(members, reversed);
}

TEST_F(GeometryElements, EndsInTheElementsDirection) {
  I4 ier = -1, r = -1;
  const auto line = hostmodel::line({1, 2, 3}, {4, 6, 3});
  Ends e = endsOf(line.element, ier, r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(ier, 0);
  EXPECT_LT(dist(e.start, {1, 2, 3}), 1e-15);
  EXPECT_LT(dist(e.end, {4, 6, 3}), 1e-14);
  // The geometry may be asked directly, without its owner, and gives the same end.
  e = endsOf(line.geometry, ier, r);
  EXPECT_LT(dist(e.end, {4, 6, 3}), 1e-14);
  // a conic element: angles 0 to pi of radius 2 about (0, 0) on the plane z = 1
  const auto plane = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto arc = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 2, 0, 0, kPi), plane);
  e = endsOf(arc.element, ier, r);
  EXPECT_LT(dist(e.start, {2, 0, 1}), 1e-15);
  EXPECT_LT(dist(e.end, {-2, 0, 1}), 1e-14);
  // a general curve and its stretch
  const auto curve = hostmodel::curve(spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 5, 0})}),
                                      geomrec::edgeLimits(1, 2, 0.5, 0.4));
  e = endsOf(curve.element, ier, r);
  EXPECT_LT(dist(e.start, {0.5, 0, 0}), 1e-15);
  EXPECT_LT(dist(e.end, {1, 2, 0}), 1e-15);
  // edges of a box: their own ends, in the direction of their wire (lower corner first),
  // consecutive edges of the face sharing one end
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  for (int k = 0; k < 4; ++k) {
    const I4 edge = box.edges[0][k], next = box.edges[0][(k + 1) % 4];
    const Ends a = endsOf(edge, ier, r), b = endsOf(next, ier, r);
    // Each edge runs from its lower corner, so the edges don't follow one another head to tail
    // round the face. Two neighbours may meet at either end of each, and all four pairings have to
    // be tried.
    const bool shared = dist(a.end, b.start) < 1e-15 || dist(a.end, b.end) < 1e-15 ||
                        dist(a.start, b.start) < 1e-15 || dist(a.start, b.end) < 1e-15;
    EXPECT_TRUE(shared) << k;
    EXPECT_LT(std::fabs(a.start[0]), 1e-15);  // face x = 0
    EXPECT_LE(a.start[1] + a.start[2], a.end[1] + a.end[2]);  // from the lower corner
  }
  // a composite curve: its first member's start and its last member's end, by their senses
  const auto l1 = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const auto l2 = hostmodel::line({1, 1, 0}, {1, 0, 0});  // run backwards in the composite
  // The second line is stored from (1, 1, 0) to (1, 0, 0) and flagged as reversed, so the chain
  // runs on from (1, 0, 0) and ends at the stored start of that line.
  const I4 c = composite({l1.geometry, l2.geometry}, {false, true});
  e = endsOf(c, ier, r);
  EXPECT_EQ(r, 0);
  EXPECT_LT(dist(e.start, {0, 0, 0}), 1e-15);
  EXPECT_LT(dist(e.end, {1, 1, 0}), 1e-15);
  // not an element, not a curve
  endsOf(987654, ier, r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(ier, 14);
  endsOf(box.faces[0], ier, r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryElements, SupportsOfEdgeArcs) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  I4 support = 0, ier = -1;
  // An edge can lie on a different support from arc to arc, so the arc number is part of the
  // question. Both the edge and the support are given as element numbers.
  ASSERT_EQ(yprsup(hostmodel::num(c.lateralEdges[0][1]), 2, support, ier), 0);
  EXPECT_EQ(support, hostmodel::num(c.surface));
  ASSERT_EQ(yprsup(hostmodel::num(c.bottomEdges[0]), 1, support, ier), 0);
  EXPECT_EQ(support, hostmodel::num(c.planes[0]));
  // The edge is valid but has no arc 7, which has its own code, 161. An element that isn't an edge
  // gives 27, and a number that names no element gives 14.
  EXPECT_EQ(yprsup(hostmodel::num(c.lateralEdges[0][1]), 7, support, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(yprsup(hostmodel::num(c.surface), 1, support, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(yprsup(-5, 1, support, ier), 1);
  EXPECT_EQ(ier, 14);
}

TEST_F(GeometryElements, KindCodes) {
  // ysrtyp answers the place, counted from 1, of the first code in this list that fits the
  // element, or 0 if none does. The order matters, since an element can fit more than one code.
  const I4 codes[] = {4611, 73988, 205060, 69892, 514, 5447941, 7545093, 9642245, 11739397};
  const I4 n = 9;
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  geomrec::Surface bare = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  // The same cylinder with and without zone 51 gets different places, 3 and 2, so the kind depends
  // on that zone and not on the shape of the grid.
  bare.zone51.clear();
  geomrec::Surface canal = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  rec::setI16(canal.zone51.data(), 0, 22);
  std::vector<std::array<std::vector<double>, 3>> cubic = {
      {std::vector<double>{0, 1, 0}, std::vector<double>{0, 0, 1}, std::vector<double>{0, 0, 0}}};
  const auto bent = hostmodel::curve(spaceCurve(cubic), geomrec::edgeLimits(1, 1, 0, 1));
  const auto poly = hostmodel::curve(spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1, 0})}),
                                     geomrec::edgeLimits(1, 2, 0, 1));
  struct Case {
    I4 element;
    I4 position;  // in the full list
  };
  const Case cases[] = {{box.planes[0], 1},
                        {hostmodel::surface(bare), 2},
                        {cyl.surface, 3},
                        {hostmodel::surface(canal), 3},
                        {bent.element, 4},
                        {poly.geometry, 5},
                        {box.faces[0], 0}};
  for (const Case& c : cases) {
    I4 position = -1, ier = -1;
    ASSERT_EQ(ysrtyp(hostmodel::num(c.element), n, codes, position, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(position, c.position) << c.element;
  }
  // the canal code alone
  I4 position = 0, ier = 0;
  // In the full list this surface stops at place 3. The shorter list starts at the sixth code, so
  // the more specific match shows: its place 2 is the seventh code of the full list.
  ASSERT_EQ(ysrtyp(hostmodel::num(hostmodel::surface(canal)), 4, codes + 5, position, ier), 0);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(ysrtyp(-3, n, codes, position, ier), 1);
  EXPECT_EQ(ier, 14);
}

TEST_F(GeometryElements, SurfaceCodesAndDefinitionWords) {
  // ytlfch: the i32 at bytes 4-7 of zone 197
  geomrec::Surface s = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  const I4 plain = hostmodel::surface(s);
  // Built directly through cdb::create, because the surface needs the extra zone 197 next to its
  // grid and zone 51.
  cdb::NewElement e;
  e.type = 5;
  Words z197(2, 0);
  rec::setI32(z197.data(), 4, 103);
  e.zones = {{2, s.grid}, {51, s.zone51}, {197, z197}};
  I4 ier = 0;
  const I4 coded = cdb::create(e, ier);
  I4 code = -1;
  ASSERT_EQ(ytlfch(hostmodel::num(coded), code), 0);
  EXPECT_EQ(code, 103);
  // A surface without zone 197 is answered with code 0 and no error, while an unknown number is
  // refused.
  ASSERT_EQ(ytlfch(hostmodel::num(plain), code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ytlfch(-1, code), 1);
  I4 e14 = 0;
  // The form with a third argument also gives the reason; the shorter one only answers 1.
  EXPECT_EQ(ytlfch(-1, code, e14), 1);
  EXPECT_EQ(e14, 14);
  // asurde: closure and poles
  struct Case {
    geomrec::Surface surface;
    I4 word;
  };
  // The same shapes over full and partial ranges, so that closure and poles change one at a time.
  // The torus gives 30 when both ranges are full turns, 23 when only the first is and 13 when only
  // the second is; the full cylinder shares 23, and the quarter cylinder, with neither closure nor
  // pole, gives 0.
  const Case cases[] = {
      {geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0), 23},
      {geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0, 0.0, kPi / 2), 0},
      {geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, -kPi / 2, kPi / 2, 0, 2 * kPi), 130},
      {geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 0, kPi / 2, 0, 2 * kPi), 131},
      {geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, -kPi / 2, 0.5, 0, kPi), 10},
      {geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, -0.5, 0.5, 0, 2 * kPi), 133},
      {geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, 2 * kPi, 0, 2 * kPi), 30},
      {geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, 2 * kPi, 0, kPi), 23},
      {geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, kPi, 0, 2 * kPi), 13},
  };
  for (const Case& c : cases) {
    const I4 element = hostmodel::surface(c.surface);
    I4 address = 0, length = 0;
    // asurde is given the address of the grid in zone 2 and nothing else, so its word must come
    // from the grid alone.
    ASSERT_EQ(adres1(element, 2, address, length), 0);
    I4 word = -1;
    ASSERT_EQ(asurde(address, word), 0);
    EXPECT_EQ(word, c.word);
  }
}

TEST_F(GeometryElements, PointsOfEdgeArcs) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  const std::byte* lateral = zone(c.lateralEdges[0][1], 2);
  const std::byte* surface = zone(c.surface, 2);
  double p[3], scratch[3];
  // arc 2 of the bottom half [0, pi], t = 0.5: angle 3 pi / 4; arc 4 wraps to arc 2
  ASSERT_EQ(aretan(lateral, surface, 2, 0.5, p, scratch), 0);
  EXPECT_LT(dist(at(p), {2 * std::cos(0.75 * kPi), 2 * std::sin(0.75 * kPi), 0}), 1e-9);
  ASSERT_EQ(aretan(lateral, surface, 4, 0.5, p, scratch), 0);
  EXPECT_LT(dist(at(p), {2 * std::cos(0.75 * kPi), 2 * std::sin(0.75 * kPi), 0}), 1e-9);
  // The half circle has two arcs of a quarter turn each. Numbers are accepted for one further
  // round, so 3 and 4 stand for 1 and 2, and 5 is out of range.
  EXPECT_EQ(aretan(lateral, surface, 5, 0.5, p, scratch), 1);
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const std::byte* plane = zone(box.planes[2], 2);
  const std::byte* edge = zone(box.edges[2][0], 2);
  double q0[3], q1[3];
  // Takes the support first and the edge second, the reverse of aretan.
  ASSERT_EQ(aretap(plane, edge, 1, 0.0, q0), 0);
  ASSERT_EQ(aretap(plane, edge, 1, 1.0, q1), 0);
  EXPECT_LT(std::fabs(q0[1]), 1e-15);  // face y = 0
  // On the face y = 0 of this box an edge is either 2 long, along x, or 4 long, along z. The
  // expected length is chosen by whether the two ends differ in z, so the test doesn't depend on
  // which edge comes first.
  EXPECT_NEAR(dist(at(q0), at(q1)), 2.0 + 2.0 * (std::fabs(q0[2] - q1[2]) > 1 ? 1.0 : 0.0), 1e-12);
}

TEST_F(GeometryElements, ShortLinkingArcs) {
  // one order-2 arc in cell (1, 1) of a cylinder r 2, height 6: a fraction step du of the
  // quarter column is du pi length units
  const geomrec::Surface s = geomrec::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  auto arc = [](double du) {
    Words w = geomrec::uvSegment(0.5, 0.5, 0.5 + du, 0.5);
    // Drops the word that precedes the first arc in a curve record, since tstlam wants the bare
    // arc.
    return Words(w.begin() + 1, w.end());
  };
  // A quarter of the circle of radius 2 is pi long, so a step of 1e-6 in the cell is about 3.1e-6
  // in space. The first argument is the type of the support, 5 for a surface and 4 for a plane.
  EXPECT_EQ(tstlam(5, s.grid.data(), arc(1e-6).data()), 1);   // 3e-6 long
  EXPECT_EQ(tstlam(5, s.grid.data(), arc(1e-3).data()), 0);   // 3e-3 long
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // On a plane with unit axes the step is itself the length, so these two calls place the limit
  // between 5e-5 and 2e-4.
  EXPECT_EQ(tstlam(4, plane.data(), arc(5e-5).data()), 1);
  EXPECT_EQ(tstlam(4, plane.data(), arc(2e-4).data()), 0);
}

}  // namespace
