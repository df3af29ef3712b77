// Joining two pieces that follow one another: cctbez on curve records, isgcta on pieces.

#include "intersect/listfixture.h"
#include "support/refusal.h"

namespace {

using namespace jointest;

struct Joined {
  Words curve = Words(2000, 0);
  rec::CurveLimits limits{};
  I4 length = -1, closed = 1, merges = -1, ier = -1;
  std::vector<ArcMapEntry> map = std::vector<ArcMapEntry>(40);
  Point3 at(I4 arc, R8 t) const { return spacePoint(curve.data(), arc, t); }
  I4 arcs() const { return rec::load<rec::CurveHead>(curve.data()).arcs; }
};

Joined joinSpace(const Words& c1, const rec::CurveLimits& l1, I4 s1, const Words& c2, const rec::CurveLimits& l2,
                 I4 s2, I4 options = 1) {
  Joined j;
  cctbez(c1.data(), l1, s1, c2.data(), l2, s2, 247, nullptr, 0, blk::TOL(2), blk::TOL(1), options, j.curve.data(),
         j.limits, j.length, j.closed, j.merges, j.map.data(), j.ier);
  return j;
}

class Join : public Lists {};

TEST_F(Join, CollinearSpaceArcsMergeIntoOne) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}}), b = spacePolyline({{1, 0, 0}, {3, 0, 0}});
  const Joined j = joinSpace(a, limits(1, 1, 0.0, 1.0), 1, b, limits(1, 1, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  EXPECT_EQ(j.merges, 1);
  EXPECT_EQ(j.closed, 0);
  ASSERT_EQ(j.arcs(), 1);
  EXPECT_EQ(rec::load<rec::CurveHead>(j.curve.data()).format, 11);
  EXPECT_EQ(j.length, 1 + rec::SpaceArc::words(2));
  expectNear(j.at(1, 0.0), {0, 0, 0});
  expectNear(j.at(1, 1.0), {3, 0, 0});
  EXPECT_EQ(j.limits.firstArc, 1);
  EXPECT_EQ(j.limits.lastArc, 1);
  EXPECT_EQ(j.limits.t1, 0.0);
  EXPECT_EQ(j.limits.t2, 1.0);
  // The merged arc's box, in its last three words, is the union of the two.
  const auto box = rec::load<rec::XyzBox>(rec::word(j.curve.data(), 2), rec::SpaceArc::boxWord(2));
  EXPECT_FLOAT_EQ(box.xmin, 0.0F);
  EXPECT_FLOAT_EQ(box.xmax, 3.0F);
  // a takes a third of the merged arc, b the rest.
  EXPECT_EQ(j.map[0].arc, 1);
  EXPECT_NEAR(j.map[0].factor, 1.0 / 3, 1e-9);
  EXPECT_NEAR(j.map[0].offset, 0.0, 1e-12);
  EXPECT_EQ(j.map[1].arc, 1);
  EXPECT_NEAR(j.map[1].factor, 2.0 / 3, 1e-9);
  EXPECT_NEAR(j.map[1].offset, 1.0 / 3, 1e-9);
}

TEST_F(Join, AReversedSecondStretchJoinsAtItsLastPointWithMapMinusOneAndOne) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}});
  const Words b = spacePolyline({{1, 1, 0}, {1, 0.5, 0}, {1, 0, 0}});  // runs towards the junction
  const Joined j = joinSpace(a, limits(1, 1, 0.0, 1.0), 1, b, limits(1, 2, 0.0, 1.0), -1);
  ASSERT_EQ(j.ier, 0);
  EXPECT_EQ(j.merges, 0);  // a right angle does not merge
  ASSERT_EQ(j.arcs(), 3);
  expectNear(j.at(2, 0.0), {1, 0, 0});
  expectNear(j.at(3, 1.0), {1, 1, 0});
  // b's first arc is the joined curve's last, its parameter reversed.
  EXPECT_EQ(j.map[1].arc, 3);
  EXPECT_EQ(j.map[2].arc, 2);
  for (I4 m : {1, 2}) {
    const ArcMapEntry& e = j.map[std::size_t(m)];
    EXPECT_EQ(e.factor, -1.0);
    EXPECT_EQ(e.offset, 1.0);
    expectNear(j.at(e.arc, e.factor * 0.25 + e.offset), spacePoint(b.data(), m, 0.25));
  }
}

TEST_F(Join, AGapOfTheJoinToleranceIsAcceptedAWiderOneIsNot) {
  hosttest::setTol(1, 0.0009765625);  // 2^-10: the squares below are exact
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}});
  const Words b = spacePolyline({{1 + 0.0009765625, 0, 0}, {1 + 0.0009765625, 1, 0}});
  Joined j = joinSpace(a, limits(1, 1, 0.0, 1.0), 1, b, limits(1, 1, 0.0, 1.0), 1);
  EXPECT_EQ(j.ier, 0);
  const Words wider = spacePolyline({{1 + 0.0009765625 + 0x1p-30, 0, 0}, {1, 1, 0}});
  j = joinSpace(a, limits(1, 1, 0.0, 1.0), 1, wider, limits(1, 1, 0.0, 1.0), 1);
  EXPECT_EQ(j.ier, 161);
  EXPECT_EQ(lastTraceCode(), 5);
  EXPECT_EQ(lastTraceText(), "CCTBEZ;");
}

TEST_F(Join, AnEndStrictlyWithinToleranceOfTheStartClosesTheJoin) {
  hosttest::setTol(1, 0.0009765625);
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  auto closing = [](R8 gap) { return spacePolyline({{1, 1, 0}, {0, 1, 0}, {0, gap, 0}}); };
  Joined j = joinSpace(a, limits(1, 2, 0.0, 1.0), 1, closing(0.0009765625 / 2), limits(1, 2, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  EXPECT_EQ(j.closed, -1);
  j = joinSpace(a, limits(1, 2, 0.0, 1.0), 1, closing(0.0009765625), limits(1, 2, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  EXPECT_EQ(j.closed, 0);
}

TEST_F(Join, AClosedJoinMergesAcrossItsClosingPoint) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const Words b = spacePolyline({{1, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {0, 0, 0}});
  const Joined j = joinSpace(a, limits(1, 2, 0.0, 1.0), 1, b, limits(1, 3, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  EXPECT_EQ(j.closed, -1);
  EXPECT_EQ(j.merges, 1);
  ASSERT_EQ(j.arcs(), 4);
  // The joined curve starts with a's second arc; its last arc is the merged one.
  expectNear(j.at(1, 0.0), {1, 0, 0});
  expectNear(j.at(4, 0.0), {-1, 0, 0});
  expectNear(j.at(4, 1.0), {1, 0, 0});
  EXPECT_EQ(j.limits.firstArc, 1);
  EXPECT_EQ(j.limits.lastArc, 4);
  EXPECT_EQ(j.map[0].arc, 4);  // a's first arc lies in the merged arc
}

TEST_F(Join, AShortJunctionArcDisappearsAndItsJunctionMovesBack) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1.00005, 0, 0}});
  const Words b = spacePolyline({{1.00005, 0, 0}, {2, 0, 0}});
  const Joined j = joinSpace(a, limits(1, 2, 0.0, 1.0), 1, b, limits(1, 1, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  EXPECT_EQ(j.merges, 1);
  ASSERT_EQ(j.arcs(), 1);
  expectNear(j.at(1, 0.0), {0, 0, 0});
  expectNear(j.at(1, 1.0), {2, 0, 0});
  // the removed arc collapses onto a point of the merged arc
  EXPECT_EQ(j.map[1].arc, 1);
  EXPECT_EQ(j.map[1].factor, 0.0);
}

// Beyond the length tolerance (TOL(2)) the junction arc stays: an arc of 1.5e-4 at the end
// of the first stretch is merged with the next one, not removed.
TEST_F(Join, AJunctionArcLongerThanTheLengthToleranceStays) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1.00015, 0, 0}});
  const Words b = spacePolyline({{1.00015, 0, 0}, {2, 0, 0}});
  const Joined j = joinSpace(a, limits(1, 2, 0.0, 1.0), 1, b, limits(1, 1, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  expectNear(j.at(1, 0.0), {0, 0, 0});
  expectNear(j.at(j.arcs(), 1.0), {2, 0, 0});
  // the arc kept: its map entry spans a part of a joined arc
  EXPECT_GT(j.map[1].arc, 0);
  EXPECT_NE(j.map[1].factor, 0.0);
}

TEST_F(Join, PartlyUsedEndArcsKeepTheirParametersInteriorOnesAreRewritten) {
  const Words a = spacePolyline({{0, 0, 0}, {2, 0, 0}});
  const Words b = spacePolyline({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {3, 2, 0}});
  // a used to its middle (1, 0, 0); b from 1e-13 (taken as 0) to the middle of its last arc.
  const Joined j = joinSpace(a, limits(1, 1, 0.0, 0.5), 1, b, limits(1, 3, 1e-13, 0.5), 1);
  ASSERT_EQ(j.ier, 0);
  ASSERT_EQ(j.arcs(), 4);  // a meets b at a right angle
  EXPECT_EQ(j.limits.t1, 0.0);
  EXPECT_EQ(j.limits.lastArc, 4);
  EXPECT_EQ(j.limits.t2, 0.5);
  // a's arc now runs from 0 to 1 over its used half.
  expectNear(j.at(1, 1.0), {1, 0, 0});
  expectNear(j.at(1, 0.5), {0.5, 0, 0});
  EXPECT_NEAR(j.map[0].factor, 2.0, 1e-12);
  EXPECT_EQ(rec::load<rec::ArcHeader>(rec::word(j.curve.data(), 2)).samples, 4);  // trunc(1 / 0.5) x 2
  expectNear(j.at(2, 0.0), {1, 0, 0});
  expectNear(j.at(4, 0.5), {2, 2, 0});
}

// Mended: an arc that a stretch once round a closed curve uses at both ends is rewritten
// in a copy of its own, so that its other use keeps its geometry.
TEST_F(Join, AnArcUsedTwiceIsRewrittenInACopy) {
  const Words square = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  const Words b = spacePolyline({{1, 0.25, 0}, {2, 0.25, 0}});
  const Joined j = joinSpace(square, limits(2, 6, 0.5, 0.25), 1, b, limits(1, 1, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  ASSERT_EQ(j.arcs(), 6);
  EXPECT_EQ(j.length, 1 + 6 * rec::SpaceArc::words(2));
  EXPECT_EQ(j.limits.t1, 0.5);
  expectNear(j.at(1, 0.5), {1, 0.5, 0});
  expectNear(j.at(1, 1.0), {1, 1, 0});
  expectNear(j.at(5, 0.0), {1, 0, 0});
  expectNear(j.at(5, 1.0), {1, 0.25, 0});
  expectNear(j.at(6, 1.0), {2, 0.25, 0});
}

// Mended: a merged arc at a free end of the join starts where the stretch starts.
TEST_F(Join, AMergeOfAPartlyUsedFirstArcKeepsTheStartPoint) {
  const Words a = spacePolyline({{0, 0, 0}, {2, 0, 0}});
  const Words b = spacePolyline({{2, 0, 0}, {3, 0, 0}});
  const Joined j = joinSpace(a, limits(1, 1, 0.5, 1.0), 1, b, limits(1, 1, 0.0, 1.0), 1);
  ASSERT_EQ(j.ier, 0);
  EXPECT_EQ(j.merges, 1);
  ASSERT_EQ(j.arcs(), 1);
  expectNear(j.at(j.limits.firstArc, j.limits.t1), {1, 0, 0});
  expectNear(j.at(j.limits.lastArc, j.limits.t2), {3, 0, 0});
  // a's parameter 0.75 (the point (1.5, 0, 0)) maps onto that point of the joined arc.
  expectNear(j.at(1, j.map[0].factor * 0.75 + j.map[0].offset), {1.5, 0, 0});
}

// Mended: the box of a merged space arc is its last three words, not the last coefficient.
TEST_F(Join, TheMergedBoxLeavesTheCoefficientsAlone) {
  Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}}), b = spacePolyline({{0, 0, 5}, {1, 0, 6}});
  Words c = spacePolyline({{7, 7, 7}, {8, 8, 8}});
  cctmjv(rec::word(a.data(), 2), rec::word(b.data(), 2), rec::word(c.data(), 2));
  const auto box = rec::load<rec::XyzBox>(rec::word(c.data(), 2), rec::SpaceArc::boxWord(2));
  EXPECT_FLOAT_EQ(box.zmin, 0.0F);
  EXPECT_FLOAT_EQ(box.zmax, 6.0F);
  EXPECT_EQ(rec::f64w(rec::word(c.data(), 2), rec::SpaceArc::coefWord(2, 2, 2)), 1.0);
}

TEST_F(Join, TheStretchesMustNotCloseOnThemselves) {
  const Words loop = spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  const Words b = spacePolyline({{0, 0, 0}, {-1, 0, 0}});
  const Joined j = joinSpace(loop, limits(1, 3, 0.0, 1.0), 1, b, limits(1, 1, 0.0, 1.0), 1);
  EXPECT_EQ(j.ier, 161);
  EXPECT_EQ(lastTraceCode(), 6);
}

TEST_F(Join, AnotherCurveKindIsRefused) {
  const Words a = spacePolyline({{0, 0, 0}, {1, 0, 0}});
  Joined j;
  cctbez(a.data(), limits(1, 1, 0, 1), 1, a.data(), limits(1, 1, 0, 1), 1, 246, nullptr, 0, blk::TOL(2),
         blk::TOL(1), 0, j.curve.data(), j.limits, j.length, j.closed, j.merges, nullptr, j.ier);
  EXPECT_EQ(j.ier, 161);
  EXPECT_EQ(lastTraceCode(), 21);
}

// Straight space arcs of order 6 (22 words each) through the points.
Words polylineOfOrder6(const std::vector<Point3>& p) {
  const I4 arcs = I4(p.size()) - 1, length = rec::SpaceArc::words(6);
  Words w(1 + std::size_t(arcs * length), 0);
  rec::store(w.data(), rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
  for (I4 a = 0; a < arcs; ++a) {
    std::uint64_t* arc = w.data() + 1 + a * length;
    rec::store(arc, rec::ArcHeader{I2(length), 6, 6, 0});
    for (I4 c = 0; c < 3; ++c) {
      rec::setF64w(arc, rec::SpaceArc::coefWord(6, c, 1), p[a][c]);
      rec::setF64w(arc, rec::SpaceArc::coefWord(6, c, 2), p[a + 1][c] - p[a][c]);
    }
  }
  return w;
}

// The joined curve counts its arcs in 16 bits: two zigzags of straight uv arcs on a plane
// whose arcs add up to 32768 (no junction merges) are refused at stage 22 with nothing
// written; 32767 are joined.  (Space arcs are too long for a record to hold that many.)
TEST_F(Join, AJoinedCurvePastSixteenBitsOfArcsIsRefused) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto zigzag = [](I4 arcs, R8 x0) {
    std::vector<std::array<R8, 2>> points;
    for (I4 k = 0; k <= arcs; ++k) points.push_back({x0 + k, R8(k % 2)});
    return testsupport::uvPolyline(points);
  };
  const Words a = zigzag(16384, 0);
  for (const I4 second : {16384, 16383}) {
    SCOPED_TRACE(second);
    const Words b = zigzag(second, 16384);
    Joined j;
    j.curve.assign(a.size() + b.size() + 8, 0);
    j.map.resize(std::size_t(16384 + second) + 8);
    cctbez(a.data(), limits(1, 16384, 0.0, 1.0), 1, b.data(), limits(1, I2(second), 0.0, 1.0), 1, 249,
           plane.data(), 4, blk::TOL(2), blk::TOL(1), 1, j.curve.data(), j.limits, j.length, j.closed, j.merges,
           j.map.data(), j.ier);
    if (second == 16384) {
      EXPECT_EQ(j.ier, 161);
      EXPECT_EQ(lastTraceCode(), 22);
      EXPECT_EQ(lastTraceText(), "CCTBEZ;");
      EXPECT_EQ(j.curve[0], 0u);  // no head written
    } else {
      ASSERT_EQ(j.ier, 0);
      EXPECT_EQ(j.merges, 0);
      EXPECT_EQ(j.arcs(), 32767);
    }
  }
}

TEST_F(Join, EachRefusedListFailsWith36AndLeavesNoTable) {
  // Eleven arcs each: copies, join table and arc map beyond their own storage; the merged
  // arc beyond the scratch curve's.
  std::vector<Point3> p1, p2;
  for (I4 k = 0; k <= 11; ++k) p1.push_back({R8(k), R8(k % 2), 0});
  for (I4 k = 11; k <= 22; ++k) p2.push_back({R8(k), k == 12 ? 2.0 : R8(k % 2), 0});
  const Words a = polylineOfOrder6(p1), b = polylineOfOrder6(p2);
  const I4 requests = testsupport::refuseEachAllocationInTurn([] {}, [&] {
    const Joined j = joinSpace(a, limits(1, 11, 0.0, 1.0), 1, b, limits(1, 11, 0.0, 1.0), 1);
    if (j.ier == 0) {
      EXPECT_EQ(j.merges, 1);
    }
    return j.ier;
  }, 36);
  EXPECT_EQ(requests, 5);
}

TEST_F(Join, NextEntryWrapsOnlyOnClosedJoins) {
  // After a join of 1 + 2 arcs the join table stays readable for cctedn until the next call.
  I4 result = 0, ier = 0;
  EXPECT_EQ(cctedn(0, 4, 0, 0, result, ier), 0);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(cctedn(0, 0, 1, 0, result, ier), 1);  // no table
  EXPECT_EQ(ier, 89);
}

// ---- on pieces ----

class JoinPieces : public Lists {
 protected:
  struct Answer {
    I4 result = -1, piece = -1, start = -1, end = -1, ier = -1;
  };
  static Answer join(I4 z1, I4 z2, I4 sense2 = 1, I4 from1 = -1, I4 to1 = -2) {
    Answer a;
    a.result = isgcta(z1, from1, to1, 1, z2, -1, -2, sense2, a.piece, a.start, a.end, a.ier);
    return a;
  }
  static I4 drawn(I4 surface, std::array<I4, 2> c1, std::array<R8, 2> p1, std::array<I4, 2> c2,
                  std::array<R8, 2> p2) {
    I4 block = 0, flag = 0, piece = 0, e1 = 0, e2 = 0, ier = 0;
    EXPECT_EQ(isgwal(surface, c1.data(), p1.data(), c2.data(), p2.data(), 1, block, flag, piece, e1, e2, ier), 0);
    return piece;
  }
};

TEST_F(JoinPieces, TwoCollinearPiecesOnABoxFaceBecomeOneArc) {
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 plane = hostmodel::num(box.planes[5]);
  const I4 z1 = drawn(plane, {1, 1}, {0, 0}, {1, 1}, {1, 0});
  const I4 z2 = drawn(plane, {1, 1}, {1, 0}, {1, 1}, {2, 0});
  const I4 companion = piece(uvPolyline({{0, 0}, {1, 0}}), plane, wb::zbl(z1).I4ZBLO, 4);
  const Answer a = join(z1, z2);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.ier, 0);
  ASSERT_NE(a.piece, 0);
  EXPECT_EQ(wb::zbl(a.piece).I4ZBLO, wb::zbl(z1).I4ZBLO);
  EXPECT_EQ(wb::zbl(a.piece).IZFON, plane);
  EXPECT_EQ(wb::zbl(a.piece).I2ZTYP, 1);
  ASSERT_EQ(arcsOf(a.piece), 1);
  I4 iu = 0, iv = 0;
  R8 u = 0, v = 0;
  uvare(curveOf(a.piece), 0.0, 1, u, v, iu, iv);
  EXPECT_NEAR(u, 0.0, 1e-12);
  EXPECT_NEAR(v, 0.0, 1e-12);
  uvare(curveOf(a.piece), 1.0, 1, u, v, iu, iv);
  EXPECT_NEAR(u, 2.0, 1e-12);
  EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_EQ(wb::ext(a.start).I4ENZ, a.piece);
  EXPECT_EQ(wb::ext(a.start).I2EARC, 1);
  EXPECT_EQ(wb::ext(a.start).EWPARM, 0.0);
  EXPECT_EQ(wb::ext(a.end).I2EARC, 1);
  EXPECT_EQ(wb::ext(a.end).EWPARM, 1.0);
  // the companion piece of kind 4 is marked deleted; the pieces of kind 1 stay
  EXPECT_EQ(wb::zbl(companion).I2ZTYP, 0);
  EXPECT_EQ(wb::zbl(z1).I2ZTYP, 1);
  EXPECT_EQ(wb::zbl(z2).I2ZTYP, 1);
}

TEST_F(JoinPieces, DifferentSupportsJoinNothing) {
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 z1 = drawn(hostmodel::num(box.planes[5]), {1, 1}, {0, 0}, {1, 1}, {1, 0});
  const I4 z2 = drawn(hostmodel::num(box.planes[4]), {1, 1}, {1, 0}, {1, 1}, {2, 0});
  const I4 pieces = zblCount(), points = extCount();
  const std::size_t tables = hosttest::liveTableCount();
  const Answer a = join(z1, z2);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.piece, 0);
  EXPECT_EQ(zblCount(), pieces);
  EXPECT_EQ(extCount(), points);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(JoinPieces, AnOpenJunctionAcrossAPatchBorderMergesNothing) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const I4 surface = hostmodel::num(cyl.surface);
  const I4 z1 = drawn(surface, {1, 1}, {0.2, 0.5}, {1, 1}, {1.0, 0.5});
  const I4 z2 = drawn(surface, {2, 1}, {0.0, 0.5}, {2, 1}, {0.8, 0.5});
  const I4 pieces = zblCount();
  const std::size_t tables = hosttest::liveTableCount();
  const Answer a = join(z1, z2);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 1);
  EXPECT_EQ(lastTraceCode(), 105);
  EXPECT_EQ(lastTraceText(), "ISGCTA  ");
  EXPECT_EQ(zblCount(), pieces);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

// Mended: a stretch that covers an arc twice gets a table large enough for all its arcs.
TEST_F(JoinPieces, AStretchOnceRoundAClosedCurveStaysWithinItsTable) {
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 plane = hostmodel::num(box.planes[5]);
  const I4 square = piece(uvPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), plane);
  // From (2, 0.5) once round to (2, 0.25): arc 2 at both ends, five arcs from a curve of four.
  const I4 from = point(square, 2, 0.5), to = point(square, 2, 0.25);
  const I4 tail = piece(uvPolyline({{1, 0.25}, {2, 0.25}}), plane);
  const std::size_t tables = hosttest::liveTableCount();
  const Answer a = join(square, tail, 1, from, to);
  EXPECT_EQ(a.result, 1);  // a right angle: nothing merged
  EXPECT_EQ(a.ier, 1);
  EXPECT_TRUE(hosttest::checkMemory().empty());
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(JoinPieces, AGapOfTheToleranceIsAJunctionAWiderOneIsNot) {
  hosttest::setTol(1, 0.0009765625);  // 2^-10
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 plane = hostmodel::num(box.planes[5]);
  const I4 z1 = piece(uvPolyline({{0, 0}, {1, 0}}), plane);
  // Within the tolerance the junction is accepted; a gap cannot be merged away, so nothing
  // is joined (IER 1).
  const I4 near = piece(uvPolyline({{1, 0.0009765625}, {2, 0.0009765625}}), plane);
  Answer a = join(z1, near);
  EXPECT_EQ(a.ier, 1);
  EXPECT_EQ(lastTraceCode(), 105);
  const I4 far = piece(uvPolyline({{1, 0.0009765625 + 0x1p-20}, {2, 1}}), plane);
  a = join(z1, far);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 161);
  EXPECT_EQ(lastTraceCode(), 16105);
}

TEST_F(JoinPieces, EachRefusedTableFailsWith36AndLeavesNoTable) {
  I4 z1 = 0, z2 = 0;
  auto setup = [&] {
    wbtest::closeAll();
    host::reset();
    istini();
    const auto box = hostmodel::box({0, 0, 0}, {40, 40, 4});
    const I4 plane = hostmodel::num(box.planes[5]);
    std::vector<std::array<R8, 2>> p1, p2;
    for (I4 k = 0; k <= 11; ++k) p1.push_back({R8(k), R8(k % 2)});
    for (I4 k = 11; k <= 22; ++k) p2.push_back({R8(k), R8(k == 12 ? 2 : k % 2)});  // continues straight
    z1 = piece(uvPolyline(p1), plane);
    z2 = piece(uvPolyline(p2), plane);
    I4 ier = 0;
    ASSERT_EQ(isgalo(10, ier), 0);
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 piece = 0, s = 0, e = 0, ier = 0;
    isgcta(z1, -1, -2, 1, z2, -1, -2, 1, piece, s, e, ier);
    return ier;
  }, 36);
  EXPECT_EQ(requests, 4);  // the joined curve's table, two copy lists, the join table
}

TEST_F(JoinPieces, RefusedEndPointsLeaveTheNewPieceWithItsTable) {
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 plane = hostmodel::num(box.planes[5]);
  const I4 z1 = drawn(plane, {1, 1}, {0, 0}, {1, 1}, {1, 0});
  const I4 z2 = drawn(plane, {1, 1}, {1, 0}, {1, 1}, {2, 0});
  I4 sized = 0;
  ASSERT_EQ(isgalo(1, sized), 0);  // room for the block and the piece, also under tight growth
  wb::isgLists.EXT.capacity = wb::isgLists.EXT.count;
  const std::size_t tables = hosttest::liveTableCount();
  hosttest::refuseAllocation(2);
  const Answer a = join(z1, z2);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 36);
  EXPECT_EQ(lastTraceCode(), 3607);
  EXPECT_EQ(zblCount(), 3);
  EXPECT_EQ(hosttest::liveTableCount(), tables + 1);
}

TEST_F(JoinPieces, AnUnreadableStretchFailsAtItsStage) {
  const Answer a = join(7, 8);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 27);
  EXPECT_EQ(lastTraceCode(), 2701);
}

}  // namespace
