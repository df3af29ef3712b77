// Definition of elements from geometric records, and the drawing calls: defare, dftare,
// defpt, defski, gconsu, gisosu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/kernel.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

// Checks that elements made from geometric records hold exactly what was handed in, and that bad
// input leaves nothing behind. The edge tests build a curve in the parameters of a support surface
// together with its limits, define the edge, then read its type, support, zones and links back
// from the store. Points and skins are read back the same way, and the drawing calls are judged by
// the entries they leave in the host log. The host is reset before each test, so the counts and
// log entries come from that test alone.
class GeometryDefine : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Collects the members linked to an element by feeding each one found back in as the cursor for
// the next. The walk starts at 0 and stops at the first nonzero return, so an element without such
// links gives an empty list.
std::vector<I4> ring(I4 link, I4 element) {
  std::vector<I4> members;
  I4 cursor = 0;
  while (lecchn(link, element, cursor, cursor) == 0) members.push_back(cursor);
  return members;
}

bool contains(const std::vector<I4>& v, I4 x) { return std::find(v.begin(), v.end(), x) != v.end(); }

TEST_F(GeometryDefine, DefareMakesAnEdgeFromAnIsoLine) {
  const I4 surface = hostmodel::surface(shapes()[0].record);
  // Room for a head word and four arcs of 6 words: an arc takes 2 words plus two coefficients per
  // order, so 2 + 2 * 2 for a straight one.
  std::vector<std::uint64_t> curve(6 * 4 + 1, 0);
  std::uint64_t limits[3] = {};
  // ier starts at an odd value so that the 0 expected later must have been written by defare.
  I4 length = 0, edge = 0, ier = -666;
  ASSERT_EQ(areiso(zone(surface, 2), 1, 1.0, 1, curve.data(), length, limits), 0);  // the top circle
  ASSERT_EQ(defare(length, curve.data(), limits, surface, 0, edge, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = 0, support = 0, supportType = 0;
  lectyp(edge, type, subtype);
  EXPECT_EQ(type, 249);
  ASSERT_EQ(recfon(edge, support, supportType), 0);
  EXPECT_EQ(support, surface);
  EXPECT_EQ(supportType, 5);
  I4 words = 0;
  const std::byte* z2 = zone(edge, 2, &words);
  ASSERT_NE(z2, nullptr);
  EXPECT_EQ(words, length);
  // Zone 2 must repeat the curve word for word and zone 3 the three limit words, 3 * 8 = 24 bytes.
  EXPECT_EQ(std::memcmp(z2, curve.data(), std::size_t(length) * 8), 0);
  EXPECT_EQ(std::memcmp(zone(edge, 3, &words), limits, 24), 0);
  EXPECT_EQ(words, 3);
  // Zero marks an edge that is not temporary; dftare below gives the opposite.
  EXPECT_EQ(leltem(edge), 0);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// The fifth argument may name the owning element, an edge already in the ring or the geometry
// itself. All three lead to the ring of the same geometry.
TEST_F(GeometryDefine, DefareJoinsTheRingOfItsFifthArgument) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto wire = hostmodel::line({0, 0, 0}, {2, 0, 0});
  const Words seg = geomrec::uvSegment(0, 0, 2, 0);
  const Words l = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  I4 viaOwner = 0, viaEdge = 0, viaGeometry = 0, ier = 0;
  ASSERT_EQ(defare(7, seg.data(), l.data(), plane, wire.element, viaOwner, ier), 0);
  // Needs the edge from the call before, so these two cannot change places.
  ASSERT_EQ(defare(7, seg.data(), l.data(), plane, viaOwner, viaEdge, ier), 0);
  ASSERT_EQ(defare(7, seg.data(), l.data(), plane, wire.geometry, viaGeometry, ier), 0);
  const auto members = ring(124, wire.geometry);
  EXPECT_TRUE(contains(members, viaOwner));
  EXPECT_TRUE(contains(members, viaEdge));
  EXPECT_TRUE(contains(members, viaGeometry));
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// Three kinds of refusal are told apart: 142 for a curve that must be cleaned first, 27 for
// malformed records or wrong types, and 201 for an element that does not exist.
TEST_F(GeometryDefine, DefareRefusesWhatMustBeCleanedOrIsMalformed) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 cylinder = hostmodel::surface(shapes()[0].record);
  const I4 point = hostmodel::point({0, 0, 0});
  // A tenth of the tolerance, so an arc or stretch of about this length counts as too short.
  const double tiny = geo::tol(2) / 10;
  // 17 coefficients with only the linear one set: the curve is a plain segment of length 1, so its
  // order is the only thing to object to.
  std::vector<double> high(17, 0.0);
  high[1] = 1.0;
  Words empty(1, 0);
  rec::store(empty.data(), rec::CurveHead{0, 11, 0, 0});
  struct Case {
    const char* name;
    Words curve;
    Words limits;
    // length is the word count passed to defare. One arc of order 2 needs 1 + 2 + 4 = 7, two need
    // 13, order 3 needs 9 and order 17 needs 1 + 2 + 34 = 37.
    I4 support, fifth, length, ier;
  };
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0), two = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  // The gap case ends its first arc at (1, 0) and starts the next at (1, 0.01). In the curved case
  // v = 3t² has slope 3 at t = 0.5, so the stretch measures about 3.2 * tiny, still under a third
  // of the tolerance.
  const Case cases[] = {
      {"no arc", empty, whole, plane, 0, 1, 142},
      {"a degenerate arc", geomrec::uvCurve({{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, tiny}, {0, 0}}}), two, plane, 0, 13, 142},
      {"a gap", geomrec::uvCurve({{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, 1}, {0.01, 0}}}), two, plane, 0, 13, 142},
      {"order 17", geomrec::uvCurve({{1, 1, high, std::vector<double>(17, 0.0)}}), whole, plane, 0, 37, 142},
      {"a short stretch", geomrec::uvSegment(0, 0, 1, 0), geomrec::edgeLimits(1, 1, 0.5, 0.5 + tiny), plane, 0, 7, 142},
      {"a short curved stretch", geomrec::uvCurve({{1, 1, {0, 1, 0}, {0, 0, 3}}}),
       geomrec::edgeLimits(1, 1, 0.5, 0.5 + tiny), plane, 0, 9, 142},
      {"a short stretch of a circle", geomrec::uvCurve({{2, 1, {0, 1}, {0.5, 0}}}),
       geomrec::edgeLimits(1, 1, 0.4, 0.4 + tiny), cylinder, 0, 7, 142},
      {"a cell outside the grid", geomrec::uvSegment(0, 0, 1, 0, 5, 1), whole, cylinder, 0, 7, 27},
      {"limits outside the record", geomrec::uvSegment(0, 0, 1, 0), geomrec::edgeLimits(1, 3, 0.0, 1.0), plane, 0, 7, 27},
      {"a length below the record", geomrec::uvSegment(0, 0, 1, 0), whole, plane, 0, 6, 27},
      {"a support of another type", geomrec::uvSegment(0, 0, 1, 0), whole, point, 0, 7, 27},
      {"no support", geomrec::uvSegment(0, 0, 1, 0), whole, 0, 0, 7, 201},
      {"a fifth element missing", geomrec::uvSegment(0, 0, 1, 0), whole, plane, 987654, 7, 201},
      {"a fifth element of another type", geomrec::uvSegment(0, 0, 1, 0), whole, plane, point, 7, 27},
  };
  const std::size_t edgesBefore = hosttest::liveCount(249);
  for (const Case& c : cases) {
    I4 edge = -1, ier = 0;
    EXPECT_EQ(defare(c.length, c.curve.data(), c.limits.data(), c.support, c.fifth, edge, ier), 1) << c.name;
    EXPECT_EQ(ier, c.ier) << c.name;
    // A refusal must leave the caller's edge variable alone.
    EXPECT_EQ(edge, -1) << c.name;
  }
  // The refused calls may not leave half-made edges in the store either.
  EXPECT_EQ(hosttest::liveCount(249), edgesBefore);
  // The element database refuses the creation.
  hosttest::refuseDefinitions(1);
  // The input is valid this time, so the refusal can come only from the database; it has a code of
  // its own, 200.
  const Words seg = geomrec::uvSegment(0, 0, 1, 0);
  I4 edge = 0, ier = 0;
  EXPECT_EQ(defare(7, seg.data(), whole.data(), plane, 0, edge, ier), 1);
  EXPECT_EQ(ier, 200);
  EXPECT_EQ(hosttest::liveCount(249), edgesBefore);
}

TEST_F(GeometryDefine, DftareMakesATemporaryEdge) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words seg = geomrec::uvSegment(0, 0, 0, 3);
  const Words l = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  I4 edge = 0, ier = -666;
  // Unlike defare it takes the support first and has no argument for a ring, so the edge stays
  // unlinked.
  ASSERT_EQ(dftare(plane, 7, seg.data(), l.data(), edge, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NE(leltem(edge), 0);
  EXPECT_TRUE(ring(124, edge).empty());
}

TEST_F(GeometryDefine, DefptAndDefskiMakeTheirElements) {
  // Three coordinates go in but four words are stored; the fourth must come out as 0.
  const double p[3] = {1.5, -2, 3};
  I4 point = 0, ier = -666;
  ASSERT_EQ(defpt(4, p, point, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 words = 0;
  const std::byte* z = zone(point, 2, &words);
  ASSERT_EQ(words, 4);
  const auto r = rec::load<rec::PointRecord>(z);
  EXPECT_EQ(r.x, 1.5);
  EXPECT_EQ(r.y, -2.0);
  EXPECT_EQ(r.z, 3.0);
  EXPECT_EQ(r.spare, 0.0);
  // A single coordinate that is not a number is enough for a refusal.
  const double nan[3] = {0, std::nan(""), 0};
  EXPECT_EQ(defpt(0, nan, point, ier), 1);
  EXPECT_EQ(ier, 27);

  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Deliberately out of numerical order, so the check below shows that the skin keeps the order
  // given.
  const I4 faces[3] = {box.faces[2], box.faces[0], box.faces[5]};
  const I4 zeros[3] = {};
  const double anchor[3] = {0.5, 0.25, 1.0};
  const std::int8_t no = 0;
  I4 skin = 0;
  ASSERT_EQ(defski(0, 3, zeros, faces, 0, no, anchor, skin, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = 0, count = 0;
  lectyp(skin, type, subtype);
  EXPECT_EQ(type, 13);
  // lectp0 returns the number of parts and also fills count, which lectp1 then needs to fetch
  // them.
  ASSERT_EQ(lectp0(skin, count), 3);
  I4 parts[3] = {};
  lectp1(skin, count, parts);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(parts[k], faces[k]);
  const std::byte* text = zone(skin, 4, &words);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(rec::i16at(text, 2), words);  // one item: its length
  // The anchor follows the item's first word, so its three coordinates sit in words 2 to 4.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rec::f64w(text, 2 + k), anchor[k]);
  const I4 missing[1] = {123456};
  EXPECT_EQ(defski(0, 1, zeros, missing, 0, no, anchor, skin, ier), 1);
  EXPECT_EQ(ier, 201);
  // This element exists but is a plane, not a face, hence 27 where the missing one gave 201.
  const I4 notFace[1] = {box.planes[0]};
  EXPECT_EQ(defski(0, 1, zeros, notFace, 0, no, anchor, skin, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryDefine, DrawingCallsLeaveGraphicEntries) {
  const I4 surface = hostmodel::surface(shapes()[1].record);
  I4 error = -1;
  ASSERT_EQ(gconsu(surface, 0x20100, error), 0);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(gisosu(surface, 0x20200, 3, 4, error), 0);
  EXPECT_EQ(error, 0);
  // The most recent graphic entry belongs to gisosu because it was called second; gconsu's is
  // found by its text further down.
  const auto* last = hostlog::last(hostlog::Kind::Graphic);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->routine, "GISOSU");
  EXPECT_EQ(last->element, surface);
  EXPECT_EQ(last->code, 0x20200);
  // The two counts passed to gisosu, 3 and 4, reappear in the text.
  EXPECT_EQ(last->text, "iso 3 x 4");
  EXPECT_EQ(hostlog::count(hostlog::Kind::Graphic, "boundary"), 1u);
  // Element 0 is reported as missing, with the same code as in the definition calls.
  EXPECT_EQ(gconsu(0, 0, error), 1);
  EXPECT_EQ(error, 201);
}

}  // namespace
