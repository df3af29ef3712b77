// isgctb, isgmat and isgbou: whole curves laid end to end, stretches made pieces of their
// own with their short end arcs, a piece rebuilt from a stretch and half of another.

#include "intersect/listfixture.h"
#include "support/refusal.h"

namespace {

using namespace jointest;

// Builds polylines on the plane z = 0, hands them to isgctb, isgmat or isgbou, and checks the
// resulting piece by its arc count and by points read from its curve. Since u and v equal x and y
// there, expected points can be read straight from the polylines. Stretches are given by EXT
// numbers, with -1 and -2 for a piece's own start and end. The refusal tests rebuild lists and
// model for repeated attempts and check error codes and table requests.
class ResultPieces : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    plane_ = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    record_ = zoneOf(hostmodel::ptr(plane_), 2);
  }
  // Point in space of the piece's curve at (arc, t); on the plane z = 0 it is (u, v, 0).
  Point3 at(I4 z, I4 arc, R8 t) const { return uvPoint(curveOf(z), arc, t, record_, 4); }
  I4 polyline(const std::vector<std::array<R8, 2>>& p) { return piece(uvPolyline(p), plane_); }
  I4 plane_ = 0;
  // Taken once in SetUp from plane_. The refusal tests reset the host model and renew plane_ but
  // not this pointer, so they do not call at().
  const std::byte* record_ = nullptr;
};

// ---- isgctb ----

TEST_F(ResultPieces, WholeCurvesAreLaidEndToEndWhateverTheStretches) {
  const I4 z1 = polyline({{0, 0}, {1, 0}, {2, 0}}), z2 = polyline({{2, 0}, {2, 1}});
  const I4 companion = piece(uvPolyline({{0, 0}, {1, 0}}), plane_, wb::zbl(z2).I4ZBLO, 5);
  I4 z = 0, s = 0, e = 0, ier = -1;
  // The bounds name (0.5, 0) on z1 and (2, 0.5) on z2, yet the result below runs from (0, 0) to
  // (2, 1) with 2 + 1 arcs: the cuts have no effect.
  ASSERT_EQ(isgctb(z1, point(z1, 1, 0.5), -2, z2, -1, point(z2, 1, 0.5), z, s, e, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(arcsOf(z), 3);
  EXPECT_EQ(rec::load<rec::CurveHead>(curveOf(z)).format, 11);
  expectNear(at(z, 1, 0.0), {0, 0, 0});
  expectNear(at(z, 3, 1.0), {2, 1, 0});
  EXPECT_EQ(wb::ext(s).I2EARC, 1);
  EXPECT_EQ(wb::ext(s).EWPARM, 0.0);
  EXPECT_EQ(wb::ext(e).I2EARC, 3);
  EXPECT_EQ(wb::ext(e).EWPARM, 1.0);
  // The joined piece goes into the first one's block, and a further piece in the second one's
  // block ends up with type 0.
  EXPECT_EQ(wb::zbl(z).I4ZBLO, wb::zbl(z1).I4ZBLO);
  EXPECT_EQ(wb::zbl(companion).I2ZTYP, 0);
}

TEST_F(ResultPieces, WholeCurvesOfDifferentSupportsAreRefused) {
  const I4 other = hostmodel::num(hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  // The two curves meet at (1, 0) in u and v, so the differing support is what gets them refused.
  const I4 z1 = polyline({{0, 0}, {1, 0}}), z2 = piece(uvPolyline({{1, 0}, {2, 0}}), other);
  const I4 pieces = zblCount();
  const std::size_t tables = hosttest::liveTableCount();
  I4 z = 0, s = 0, e = 0, ier = 0;
  EXPECT_EQ(isgctb(z1, -1, -2, z2, -1, -2, z, s, e, ier), 1);
  EXPECT_EQ(ier, 27);
  // The trace code is ier times 100 plus a stage: 27 * 100 + 3.
  EXPECT_EQ(lastTraceCode(), 2703);
  EXPECT_EQ(lastTraceText(), "ISGCTB;");
  EXPECT_EQ(zblCount(), pieces);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(ResultPieces, ARefusedJoinedTableLeavesNoTable) {
  I4 z1 = 0, z2 = 0;
  auto setup = [&] {
    wbtest::closeAll();
    host::reset();
    istini();
    plane_ = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    z1 = polyline({{0, 0}, {1, 0}});
    z2 = polyline({{1, 0}, {2, 0}});
    I4 ier = 0;
    // Room in the lists is taken beforehand, so that the one request counted below is for the
    // joined curve and not for a growing list.
    ASSERT_EQ(isgalo(10, ier), 0);
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 z = 0, s = 0, e = 0, ier = 0;
    isgctb(z1, -1, -2, z2, -1, -2, z, s, e, ier);
    return ier;
  }, 36);
  EXPECT_EQ(requests, 1);
}

// ---- isgmat ----

struct Trimmed {
  // Results start at -1 so that a 0 for ier, trimmed, first or last must have been written by
  // isgmat.
  I4 trimmed = -1, piece = -1, start = -1, end = -1, first = -1, last = -1, ier = -1;
};
Trimmed trim(I4 z, I4 from, I4 to) {
  Trimmed t;
  isgmat(z, from, to, t.trimmed, t.piece, t.start, t.end, t.first, t.last, t.ier);
  return t;
}

TEST_F(ResultPieces, AWholeStretchIsNotTrimmed) {
  const I4 z = polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  const I4 pieces = zblCount(), points = extCount();
  const Trimmed t = trim(z, -1, -2);
  EXPECT_EQ(t.ier, 0);
  EXPECT_EQ(t.trimmed, 0);
  EXPECT_EQ(t.piece, z);
  EXPECT_EQ(t.start, -1);
  EXPECT_EQ(t.end, -2);
  EXPECT_EQ(t.first, 0);
  EXPECT_EQ(t.last, 0);
  EXPECT_EQ(zblCount(), pieces);
  EXPECT_EQ(extCount(), points + 2);  // the two junction points written for the tests stay
}

TEST_F(ResultPieces, AStretchBecomesAPieceOfItsOwn) {
  const I4 z = polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  const Trimmed t = trim(z, point(z, 1, 0.5), point(z, 3, 0.5));
  ASSERT_EQ(t.ier, 0);
  EXPECT_EQ(t.trimmed, 1);
  ASSERT_NE(t.piece, z);
  EXPECT_NE(wb::zbl(t.piece).I4ZBLO, wb::zbl(z).I4ZBLO);
  EXPECT_EQ(wb::zbl(t.piece).IZFON, plane_);
  ASSERT_EQ(arcsOf(t.piece), 3);
  expectNear(at(t.piece, wb::ext(t.start).I2EARC, wb::ext(t.start).EWPARM), {0.5, 0, 0});
  expectNear(at(t.piece, wb::ext(t.end).I2EARC, wb::ext(t.end).EWPARM), {2.5, 0, 0});
  EXPECT_EQ(t.first, 0);
  EXPECT_EQ(t.last, 0);
}

TEST_F(ResultPieces, AOneArcCurveWritesNoJunction) {
  const I4 z = polyline({{0, 0}, {1, 0}});
  const I4 points = extCount();
  const Trimmed t = trim(z, -1, -2);
  EXPECT_EQ(t.first, 0);
  EXPECT_EQ(t.last, 0);
  EXPECT_EQ(extCount(), points);
}

TEST_F(ResultPieces, AShortFirstOfTwoArcsGivesItsJunctionOnly) {
  // The first arc is 0.0005 long and counts as short; first then names the start of arc 2. Two
  // arcs have one junction, hence one new point where three arcs gave two.
  const I4 z = polyline({{0, 0}, {0.0005, 0}, {1, 0}});
  const I4 points = extCount();
  const Trimmed t = trim(z, -1, -2);
  ASSERT_EQ(t.ier, 0);
  ASSERT_NE(t.first, 0);
  EXPECT_EQ(wb::ext(t.first).I2EARC, 2);
  EXPECT_EQ(wb::ext(t.first).EWPARM, 0.0);
  EXPECT_EQ(t.last, 0);
  EXPECT_EQ(extCount(), points + 1);
}

TEST_F(ResultPieces, AShortLastArcGivesTheLastJunction) {
  // Here the short arc is the third, so the junction is named from the arc before it: arc 2 at
  // parameter 1.
  const I4 z = polyline({{0, 0}, {1, 0}, {2, 0}, {2.0005, 0}});
  const Trimmed t = trim(z, -1, -2);
  ASSERT_EQ(t.ier, 0);
  EXPECT_EQ(t.first, 0);
  ASSERT_NE(t.last, 0);
  EXPECT_EQ(wb::ext(t.last).I2EARC, 2);
  EXPECT_EQ(wb::ext(t.last).EWPARM, 1.0);
}

TEST_F(ResultPieces, ARefusedTableLeavesNoTable) {
  I4 z = 0, from = 0;
  auto setup = [&] {
    wbtest::closeAll();
    host::reset();
    istini();
    plane_ = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    z = polyline({{0, 0}, {1, 0}, {2, 0}});
    // A start inside arc 1 forces a cut. A whole stretch hands back z itself and would leave no
    // table to refuse.
    from = point(z, 1, 0.5);
    I4 ier = 0;
    ASSERT_EQ(isgalo(10, ier), 0);
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] { return trim(z, from, -2).ier; }, 36);
  EXPECT_EQ(requests, 1);
}

// ---- isgbou ----

struct Rebuilt {
  I4 piece = -1, ext1 = -1, ext2 = -1, ier = -1;
};
// side 1 puts the half of b before the stretch of a, 2 and 0 put it after; sense -1 reads b
// backwards before it is halved.
Rebuilt rebuild(I4 a, I4 a1, I4 a2, I4 side, I4 b, I4 b1, I4 b2, I4 sense) {
  Rebuilt r;
  isgbou(a, a1, a2, side, b, b1, b2, sense, r.piece, r.ext1, r.ext2, r.ier);
  return r;
}

TEST_F(ResultPieces, SideOneRunsFromTheMiddleOfTheSecondToItsEndThenAlongTheFirst) {
  const I4 a = polyline({{0, 0}, {1, 0}});
  // b is 0.5 + 1.5 = 2 long, so its middle lies 1 from the start, a third of the way into arc 2.
  // The half kept is the one that touches a.
  const I4 b = polyline({{0, -2}, {0, -1.5}, {0, 0}});  // its middle (0, -1) lies in its second arc
  const Rebuilt r = rebuild(a, -1, -2, 1, b, -1, -2, 1);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(arcsOf(r.piece), 2);
  expectNear(at(r.piece, 1, 0.0), {0, -1, 0});
  expectNear(at(r.piece, 1, 1.0), {0, 0, 0});
  expectNear(at(r.piece, 2, 1.0), {1, 0, 0});
  EXPECT_EQ(wb::zbl(r.piece).IZFON, plane_);
  EXPECT_EQ(wb::ext(r.ext1).I2EARC, 1);
  EXPECT_EQ(wb::ext(r.ext1).EWPARM, 0.0);
  EXPECT_EQ(wb::ext(r.ext2).I2EARC, 2);
  EXPECT_EQ(wb::ext(r.ext2).EWPARM, 1.0);
}

TEST_F(ResultPieces, SideTwoRunsAlongTheFirstThenTheSecondToItsMiddle) {
  const I4 a = polyline({{0, 0}, {0.5, 0}, {1, 0}});
  const I4 b = polyline({{1, 0}, {1, 2}});
  for (I4 side : {2, 0}) {
    // Half of a's first arc, its second arc and half of b give three arcs; b is 2 long, so the
    // piece ends 1 along it, at (1, 1).
    const Rebuilt r = rebuild(a, point(a, 1, 0.5), -2, side, b, -1, -2, 1);  // a cut first
    ASSERT_EQ(r.ier, 0);
    ASSERT_EQ(arcsOf(r.piece), 3);
    expectNear(at(r.piece, 1, 0.0), {0.25, 0, 0});
    expectNear(at(r.piece, 3, 0.0), {1, 0, 0});
    expectNear(at(r.piece, 3, 1.0), {1, 1, 0});
  }
}

TEST_F(ResultPieces, SenseMinusOneTakesTheHalfOfTheReversedSecondPiece) {
  const I4 a = polyline({{0, 0}, {1, 0}});
  // b touches a with its end. Reversed, it runs from (1, 0) to (1, 4), and its first half stops at
  // (1, 2).
  const I4 b = polyline({{1, 4}, {1, 0}});
  const Rebuilt r = rebuild(a, -1, -2, 2, b, -1, -2, -1);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(arcsOf(r.piece), 2);
  expectNear(at(r.piece, 2, 0.0), {1, 0, 0});
  expectNear(at(r.piece, 2, 1.0), {1, 2, 0});
}

// Kept: the new piece lies on the first piece's support whatever the second's is.
TEST_F(ResultPieces, TheNewPieceTakesTheFirstPiecesSupport) {
  const I4 other = hostmodel::num(hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  const I4 a = polyline({{0, 0}, {1, 0}});
  const I4 b = piece(uvPolyline({{1, 0}, {1, 2}}), other);
  const Rebuilt r = rebuild(a, -1, -2, 2, b, -1, -2, 1);
  ASSERT_EQ(r.ier, 0);
  EXPECT_EQ(wb::zbl(r.piece).IZFON, plane_);
}

// A second stretch no longer than TOL(2) has no middle: it is taken whole, whatever an
// earlier call left.
TEST_F(ResultPieces, AShortSecondStretchIsTakenWhole) {
  const I4 a = polyline({{0, 0}, {1, 0}});
  const I4 longB = polyline({{1, 0}, {1, 0.25}, {1, 0.5}, {1, 2}});
  // This call finds a middle at (1, 1), inside arc 3. shortB has one arc, so that arc number or
  // parameter, if carried over, would spoil the next result.
  ASSERT_EQ(rebuild(a, -1, -2, 2, longB, -1, -2, 1).ier, 0);
  const I4 shortB = polyline({{1, 0}, {1, 5e-5}});
  const Rebuilt r = rebuild(a, -1, -2, 2, shortB, -1, -2, 1);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(arcsOf(r.piece), 2);
  // The tight tolerance tells the whole length 5e-5 from its half, 2.5e-5.
  expectNear(at(r.piece, 2, 1.0), {1, 5e-5, 0}, 1e-12);
}

TEST_F(ResultPieces, EachRefusedTableFailsWith36AndLeavesNoTable) {
  I4 a = 0, b = 0, from = 0;
  auto setup = [&] {
    wbtest::closeAll();
    host::reset();
    istini();
    plane_ = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    a = polyline({{0, 0}, {0.5, 0}, {1, 0}});
    b = polyline({{1, 0}, {1, 2}});
    from = point(a, 1, 0.5);
    I4 ier = 0;
    ASSERT_EQ(isgalo(10, ier), 0);
  };
  std::vector<I4> codes;
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    const Rebuilt r = rebuild(a, from, -2, 2, b, -1, -2, 1);
    if (r.ier != 0) codes.push_back(lastTraceCode());
    return r.ier;
  }, 36);
  EXPECT_EQ(requests, 3);  // the two cut parts and the joined curve
  EXPECT_EQ(codes, (std::vector<I4>{3604, 3604, 3604}));
  setup();
  // Argument 0 refuses nothing and restarts the count of requests.
  hosttest::refuseAllocation(0);
  rebuild(a, -1, -2, 2, b, -1, -2, 1);
  EXPECT_EQ(hosttest::allocationRequests(), 2);  // a whole first stretch is used in place
}

}  // namespace
