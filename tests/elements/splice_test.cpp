// cctcrv: two space curves spliced into one record.

#include "elements/splice.h"
#include "intersect/listfixture.h"
#include "support/refusal.h"

namespace {

using namespace jointest;

// A space polyline whose arcs carry `order` coefficients (the ones above 2 zero).
Words polylineOfOrder(const std::vector<Point3>& p, I4 order) {
  const I4 arcs = I4(p.size()) - 1, length = rec::SpaceArc::words(order);
  Words w(1 + std::size_t(arcs * length), 0);
  rec::store(w.data(), rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
  for (I4 a = 0; a < arcs; ++a) {
    std::uint64_t* arc = w.data() + 1 + a * length;
    rec::store(arc, rec::ArcHeader{I2(length), I2(order), 2, 0});
    for (I4 c = 0; c < 3; ++c) {
      rec::setF64w(arc, rec::SpaceArc::coefWord(order, c, 1), p[a][c]);
      rec::setF64w(arc, rec::SpaceArc::coefWord(order, c, 2), p[a + 1][c] - p[a][c]);
    }
  }
  return w;
}

struct Spliced {
  Words curve = Words(600, 0);
  rec::CurveLimits limits{};
  I4 length = -1, ier = -1, length1 = 0, length2 = 0;
  I4 arcs() const { return rec::load<rec::CurveHead>(curve.data()).arcs; }
  Point3 at(I4 arc, R8 t) const { return spacePoint(curve.data(), arc, t); }
};

Spliced splice(const Words& a, const rec::CurveLimits& la, const Words& b, const rec::CurveLimits& lb, I4 mode = 0) {
  Spliced s;
  s.length1 = I4(a.size());
  s.length2 = I4(b.size());
  cctcrv(a.data(), la, s.length1, b.data(), lb, s.length2, mode, s.curve.data(), s.limits, s.length, s.ier);
  return s;
}

const Words kSquare = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});

class Splice : public Lists {};

TEST_F(Splice, TwoSpaceLinesThatMeetBecomeOneRecord) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}}), b = spacePolyline({{1, 0, 0}, {1, 1, 0}});
  Spliced s = splice(a, limits(1, 1, 0, 1), b, limits(1, 1, 0, 1));
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 2);
  EXPECT_EQ(rec::load<rec::CurveHead>(s.curve.data()).format, 111);
  EXPECT_EQ(s.length, 1 + 2 * rec::SpaceArc::words(2));
  EXPECT_EQ(s.limits.firstArc, 1);
  EXPECT_EQ(s.limits.lastArc, 2);
  EXPECT_EQ(s.limits.t1, 0.0);
  EXPECT_EQ(s.limits.t2, 1.0);
  expectNear(s.at(1, 0.0), {0, 0, 0});
  expectNear(s.at(2, 1.0), {1, 1, 0});
  // In line, the two arcs merge into one.
  s = splice(a, limits(1, 1, 0, 1), spacePolyline({{1, 0, 0}, {3, 0, 0}}), limits(1, 1, 0, 1));
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 1);
  expectNear(s.at(s.limits.firstArc, s.limits.t1), {0, 0, 0});
  expectNear(s.at(s.limits.lastArc, s.limits.t2), {3, 0, 0});
}

// Mended: a merged junction arc follows the used parts of the two arcs, so the stretch
// starts at 0 and ends at 1 of it.
TEST_F(Splice, AMergedJunctionKeepsTheStretchEnds) {
  const Words a = spacePolyline({{0, 0, 0}, {2, 0, 0}}), b = spacePolyline({{2, 0, 0}, {4, 0, 0}});
  const Spliced s = splice(a, limits(1, 1, 0.5, 1), b, limits(1, 1, 0, 0.5));
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 1);
  expectNear(s.at(1, s.limits.t1), {1, 0, 0});
  expectNear(s.at(1, s.limits.t2), {3, 0, 0});
}

TEST_F(Splice, EitherCurveTakenBackwards) {
  const Words back = spacePolyline({{1, 0, 0}, {0, 0, 0}}), up = spacePolyline({{1, 0, 0}, {1, 1, 0}});
  Spliced s = splice(back, limits(1, 1, 0, 1), up, limits(1, 1, 0, 1), 1);
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 2);
  expectNear(s.at(1, 0.0), {0, 0, 0});
  expectNear(s.at(2, 1.0), {1, 1, 0});
  const Words forward = spacePolyline({{0, 0, 0}, {1, 0, 0}}), down = spacePolyline({{1, 1, 0}, {1, 0, 0}});
  s = splice(forward, limits(1, 1, 0, 1), down, limits(1, 1, 0, 1), 2);
  ASSERT_EQ(s.ier, 0);
  expectNear(s.at(2, 1.0), {1, 1, 0});
}

TEST_F(Splice, PartlyUsedJunctionArcsAreCut) {
  const Words a = spacePolyline({{0, 0, 0}, {2, 0, 0}}), b = spacePolyline({{1, -1, 0}, {1, 1, 0}});
  const Spliced s = splice(a, limits(1, 1, 0.25, 0.5), b, limits(1, 1, 0.5, 0.75));
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 2);
  expectNear(s.at(1, 1.0), {1, 0, 0});
  expectNear(s.at(2, 0.0), {1, 0, 0});
  EXPECT_DOUBLE_EQ(s.limits.t1, 0.5);  // 0.25 of an arc cut to its first half
  EXPECT_DOUBLE_EQ(s.limits.t2, 0.5);  // 0.75 of an arc cut to its second half
  expectNear(s.at(1, s.limits.t1), {0.5, 0, 0});
  expectNear(s.at(2, s.limits.t2), {1, 0.5, 0});
}

TEST_F(Splice, EqualJunctionArcsMeetingAtOneParameterAreWrittenOnce) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const Words b = spacePolyline({{1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
  const Spliced s = splice(a, limits(1, 2, 0, 0.5), b, limits(1, 2, 0.5, 1));
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 3);
  expectNear(s.at(2, 0.0), {1, 0, 0});
  expectNear(s.at(2, 1.0), {1, 1, 0});
  expectNear(s.at(3, 1.0), {2, 1, 0});
  EXPECT_EQ(s.limits.lastArc, 3);
}

TEST_F(Splice, AStretchEndingAtTheStartOfItsLastArcGivesItUp) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}}), b = spacePolyline({{1, 0, 0}, {1, 1, 0}});
  const Spliced s = splice(a, limits(1, 2, 0, 1e-9), b, limits(1, 1, 0, 1));
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 2);
  expectNear(s.at(1, 1.0), {1, 0, 0});
  expectNear(s.at(2, 1.0), {1, 1, 0});
}

TEST_F(Splice, AFullTurnHoldsItsArcAtBothEnds) {
  const Words b = spacePolyline({{1, 0.25, 0}, {2, 0.25, 0}});
  const Spliced s = splice(kSquare, limits(2, 6, 0.5, 0.25), b, limits(1, 1, 0, 1));
  ASSERT_EQ(s.ier, 0);
  EXPECT_EQ(s.length1, I4(kSquare.size()) + rec::SpaceArc::words(2));
  ASSERT_EQ(s.arcs(), 6);
  expectNear(s.at(1, 0.0), {1, 0.5, 0});  // the free end cut to its used part
  expectNear(s.at(1, 1.0), {1, 1, 0});
  expectNear(s.at(5, 0.0), {1, 0, 0});
  expectNear(s.at(5, 1.0), {1, 0.25, 0});
  expectNear(s.at(6, 1.0), {2, 0.25, 0});
  EXPECT_EQ(s.limits.t1, 0.0);
  EXPECT_EQ(s.limits.t2, 1.0);
}

// Mended: an arc a full turn duplicates may be longer than the 50 words kept behind a
// copy; the work area holds it.
TEST_F(Splice, ALongDuplicatedArcStaysWithinTheWorkArea) {
  const Words square = polylineOfOrder({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, 17);
  ASSERT_GT(rec::SpaceArc::words(17), 50);
  const Words a = spacePolyline({{0, 0.5, 0}, {1, 0.5, 0}});
  // A hole of the size of a work area with 50 words behind each copy, and a table right
  // behind it that a copy running past its area would reach.
  I4 hole = 0, guard = 0, position = 0;
  ASSERT_EQ(altes(blk::data().base, 3, I4(a.size() + square.size()) + 100, position, hole), 0);
  ASSERT_EQ(altes(blk::data().base, 3, 8, position, guard), 0);
  detes(hole);
  const Spliced s = splice(a, limits(1, 1, 0, 1), square, limits(2, 6, 0.5, 0.25));
  EXPECT_TRUE(hosttest::checkMemory().empty());
  detes(guard);
  ASSERT_EQ(s.ier, 0);
  EXPECT_EQ(s.length2, I4(square.size()) + rec::SpaceArc::words(17));
  ASSERT_EQ(s.arcs(), 6);
  expectNear(s.at(2, 0.0), {1, 0.5, 0});
  expectNear(s.at(6, 1.0), {1, 0.25, 0});
}

TEST_F(Splice, AClosedCurveSplicedWithItselfDropsItsRepeatedArc) {
  // The square, and its arcs 4 and 1: their common arc 4 meets at its middle, and the
  // result's first and last arcs are both the square's arc 1.
  const Words tail = spacePolyline({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}});
  const Spliced s = splice(kSquare, limits(1, 4, 0.3, 0.5), tail, limits(1, 2, 0.5, 0.3));
  ASSERT_EQ(s.ier, 0);
  ASSERT_EQ(s.arcs(), 4);
  EXPECT_EQ(s.limits.firstArc, 1);
  EXPECT_EQ(s.limits.lastArc, 4);
  EXPECT_EQ(s.limits.t1, 0.0);
  EXPECT_EQ(s.limits.t2, 1.0);
  EXPECT_EQ(s.length, 1 + 4 * rec::SpaceArc::words(2));
}

TEST_F(Splice, DegenerateSplicesFailWith14) {
  const Words one = spacePolyline({{0, 0, 0}, {1, 0, 0}});
  // One arc with itself, meeting at its own parameters: nothing left but a point.
  Spliced s = splice(one, limits(1, 1, 0.3, 0.5), one, limits(1, 1, 0.5, 0.3));
  EXPECT_EQ(s.ier, 14);
  // A second stretch starting at the very end of its only arc.
  s = splice(one, limits(1, 1, 0, 1), spacePolyline({{1, 0, 0}, {2, 0, 0}}), limits(1, 1, 1 - 1e-7, 1));
  EXPECT_EQ(s.ier, 14);
  // Mended: the lengths grown for a full turn are given back when the splice fails.
  s = splice(kSquare, limits(2, 6, 0.5, 0.25), spacePolyline({{1, 0.25, 0}, {2, 0.25, 0}}),
             limits(1, 1, 1 - 1e-7, 1));
  EXPECT_EQ(s.ier, 14);
  EXPECT_EQ(s.length1, I4(kSquare.size()));
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Splice, ARefusedWorkAreaFailsWith36) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}}), b = spacePolyline({{1, 0, 0}, {1, 1, 0}});
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [] {}, [&] { return splice(a, limits(1, 1, 0, 1), b, limits(1, 1, 0, 1)).ier; }, 36);
  EXPECT_EQ(requests, 1);
}

}  // namespace
