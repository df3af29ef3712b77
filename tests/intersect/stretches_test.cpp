// Reversed pieces, model edges recorded as pieces, lengths, support replacement.

#include <numbers>

#include "fixture.h"
#include "support/moving.h"
#include "support/refusal.h"

namespace {

using namespace isgtest;

// The indices -1 and -2 stand for the start and the end of a piece. Reversing the whole piece
// therefore gives a new one that starts at (0,3,4) and ends at (0,0,4), while the support stays
// the same.
TEST_F(BoxPieces, AReversedWholePieceStartsWhereThePieceEnded) {
  const Recorded& r = pieces_[0][1];  // (0,0,4) -> (0,3,4)
  const Counts before = counts();
  const I4 whole[2] = {-1, -2};
  I4 newpiece = 0, newpoints[2] = {}, ier = 0;
  ASSERT_EQ(isgin1(r.piece, whole, newpiece, newpoints, ier), 0);
  ASSERT_EQ(ier, 0);
  // isgin1 writes one block, one piece and both end points, so EXT grows by two. isginv, tested
  // next, leaves EXT as it was.
  EXPECT_EQ(counts(), (Counts{before.blo + 1, before.zbl + 1, before.ext + 2, 0, 0}));
  const ZblRecord& z = wb::zbl(newpiece);
  EXPECT_EQ(z.I2ZTYP, 1);
  EXPECT_EQ(z.IZFON, wb::zbl(r.piece).IZFON);
  EXPECT_EQ(z.I4ZBLO, before.blo + 1);
  EXPECT_NE(z.IZIR, 0);
  // The arc count is read from the new curve, since the end point must lie at parameter 1 of its
  // last arc, whatever that arc's number.
  const I4 arcs = rec::load<rec::CurveHead>(wb::curveRecord(z)).arcs;
  EXPECT_EQ(wb::ext(newpoints[0]).I2EARC, 1);
  EXPECT_EQ(wb::ext(newpoints[0]).EWPARM, 0.0);
  EXPECT_EQ(wb::ext(newpoints[1]).I2EARC, arcs);
  EXPECT_EQ(wb::ext(newpoints[1]).EWPARM, 1.0);
  EXPECT_NEAR(dist(pointAt(newpiece, newpoints[0]), {0, 3, 4}), 0.0, 1e-14);
  EXPECT_NEAR(dist(pointAt(newpiece, newpoints[1]), {0, 0, 4}), 0.0, 1e-14);
  // The new piece runs from y = 3 to y = 0 while its parameter goes from 0 to 1, so the y
  // derivative at its start is -3.
  const P3 t = eval(newpiece, -1).tangent;
  EXPECT_NEAR(t[1], -3.0, 1e-14);
}

// On the edge of length 4 the parameters 0.25 and 0.75 lie at z = 1 and z = 3. Reversed, the
// stretch starts at z = 3 and ends at z = 1, which leaves a length of 2.
TEST_F(BoxPieces, AReversedStretchWritesNoPointWithIsginv) {
  const Recorded& r = pieces_[0][0];  // (0,0,0) -> (0,0,4)
  const I4 q = point(r.piece, 1, 0.25), h = point(r.piece, 1, 0.75);
  // Counted after the two points of the stretch are recorded, so that only what isginv itself
  // writes shows up as a difference.
  const Counts before = counts();
  const I4 stretch[2] = {q, h};
  I4 newpiece = 0, ier = 0;
  ASSERT_EQ(isginv(r.piece, stretch, newpiece, ier), 0);
  EXPECT_EQ(counts(), (Counts{before.blo + 1, before.zbl + 1, before.ext, 0, 0}));
  EXPECT_NEAR(dist(pointAt(newpiece, -1), {0, 0, 3}), 0.0, 1e-14);
  EXPECT_NEAR(dist(pointAt(newpiece, -2), {0, 0, 1}), 0.0, 1e-14);
  R8 length = 0;
  ASSERT_EQ(isglar(newpiece, -1, -2, length, ier), 0);
  EXPECT_NEAR(length, 2.0, 1e-12);
}

// The three arcs run along u with v = 0: from 0 to 1, then over a mere 1e-9, then from 1 to 2. The
// middle one is dropped, which is no failure: IER stays 0 and only a trace with code -1 tells of
// it.
TEST_F(Fixture, AnArcShorterThanTheLengthToleranceIsEliminatedWithANotice) {
  const I4 plane = groundPlane();
  const Words curve = geomrec::uvCurve({{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, 1e-9}, {0, 0}}, {1, 1, {1, 1}, {0, 0}}});
  const I4 z = piece(plane, curve);
  const I4 whole[2] = {-1, -2};
  I4 newpiece = 0, newpoints[2] = {}, ier = 0;
  ASSERT_EQ(isgin1(z, whole, newpiece, newpoints, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISGINV_ELICOU ELIMINE;"), 1u);
  expectLastTrace(-1, "ISGINV_ELICOU ELIMINE;");
  EXPECT_EQ(rec::load<rec::CurveHead>(wb::curveRecord(wb::zbl(newpiece))).arcs, 2);
  // Arcs are numbered in the new curve, so the end lies in arc 2, not in arc 3 of the source.
  EXPECT_EQ(wb::ext(newpoints[1]).I2EARC, 2);
}

// The first index of the stretch is a point recorded on another piece, so it can't be read on this
// one. The call must fail before it writes to any list.
TEST_F(BoxPieces, AnUnreadableStretchIsNotReversed) {
  const Counts before = counts();
  const I4 stretch[2] = {pieces_[1][0].first, -2};
  // Starts at 5 so that the 0 expected below proves that isginv resets the number on failure.
  I4 newpiece = 5, ier = 0;
  EXPECT_EQ(isginv(pieces_[0][0].piece, stretch, newpiece, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(newpiece, 0);
  EXPECT_EQ(counts(), before);
  expectLastTrace(2701, "ISGINV  ");
}

TEST_F(BoxPieces, EachRefusedTableOfAReversal) {
  const I4 whole[2] = {-1, -2};
  Counts before{};
  const I4 requests =
      testsupport::refuseEachAllocationInTurn(
          [&] {
            // The lists have room (also under tight growth): only the two tables are asked.
            I4 sized = 0;
            ASSERT_EQ(isgalo(1, sized), 0);
            before = counts();
          },
                                              [&] {
                                                I4 newpiece = 0, newpoints[2] = {}, ier = 0;
                                                isgin1(pieces_[0][0].piece, whole, newpiece, newpoints, ier);
                                                // The run in which nothing is refused does add
                                                // records, so the lists are compared only after a
                                                // failure.
                                                if (ier != 0) {
                                                  EXPECT_EQ(counts(), before);
                                                  EXPECT_EQ(newpiece, 0);
                                                }
                                                return ier;
                                              },
                                              36);
  EXPECT_EQ(requests, 2);
}

// An end point refused after the piece is written: the piece keeps its curve table, which
// the lists release once.
TEST_F(BoxPieces, ARefusedEndPointLeavesTheTableWithThePiece) {
  I4 ier = 0;
  ASSERT_EQ(isgalo(1, ier), 0);  // room for the block and the piece, also under tight growth
  while (wb::isgLists.EXT.count < wb::isgLists.EXT.capacity) point(pieces_[0][0].piece, 1, 0.5);
  // EXT is now filled to its capacity, so the first end point can't be written without growing the
  // list.
  const Counts before = counts();
  const std::size_t tables = hosttest::liveTableCount();
  hosttest::refuseAllocation(3);  // the two tables, then the EXT list's growth
  const I4 whole[2] = {-1, -2};
  I4 newpiece = 0, newpoints[2] = {};
  EXPECT_EQ(isgin1(pieces_[0][0].piece, whole, newpiece, newpoints, ier), 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  expectLastTrace(3613, "ISGINV  ");
  // The failed call does not take back the block and the piece already written; only the end
  // points are absent. The caller still gets the piece's number.
  EXPECT_EQ(counts(), (Counts{before.blo + 1, before.zbl + 1, before.ext, 0, 0}));
  const ZblRecord& z = wb::zbl(newpiece);
  EXPECT_EQ(z.I2ZTYP, 1);
  EXPECT_EQ(hosttest::liveTableCount(), tables + 1);  // the piece's curve
  // The count alone could be met by some other table, so the handle held in IZIR is looked up
  // among the live ones.
  bool live = false;
  for (const hosttest::LiveTable& t : hosttest::liveTables()) live = live || t.handle == z.IZIR;
  EXPECT_TRUE(live);
  isgdel();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
}

// The seam adds one block, one piece and two points. The top edge adds one block and two points
// but two pieces: its own and, under the next number, the companion of type 5.
TEST_F(Fixture, AnEdgeOnACanonicalCurveGetsItsCompanionInTheSameBlock) {
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 1);
  const Recorded seam = record(cyl.lateralEdges[0][0]);  // on a line: no companion
  EXPECT_EQ(counts(), (Counts{1, 1, 2, 0, 0}));
  const Recorded top = record(cyl.topEdges[1]);
  EXPECT_EQ(counts(), (Counts{2, 3, 4, 0, 0}));
  EXPECT_EQ(wb::zbl(top.piece).I4ZBLO, 2);
  EXPECT_EQ(wb::zbl(top.piece + 1).I2ZTYP, 5);
  EXPECT_EQ(wb::zbl(top.piece + 1).I4ZBLO, 2);
  // The block refers to the companion, the higher of its two piece numbers.
  EXPECT_EQ(wb::blo(2).I4BZPR, top.piece + 1);
  (void)seam;
}

TEST_F(Fixture, RecordingAnEdgeWithoutRecordsFails) {
  // A plane has a record but no limits.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 piece = 0, first = 0, last = 0, ier = 0;
  // The plane serves as both the edge and its support. The trace line bears ISGJZB although the
  // call is to isgjar.
  EXPECT_EQ(isgjar(plane, num(plane), piece, first, last, ier), 1);
  EXPECT_EQ(ier, 27);
  expectLastTrace(27, "ISGJZB  ");
}

// The lists full, each growth refused in turn: nothing written for the block, the block
// alone for the piece, block and piece for the end points (the order of the writes: block, piece, points).
TEST_F(Fixture, EachRefusedListGrowthOfARecording) {
  // Under tight growth the second end point grows the EXT list again; its refusal leaves
  // what the first end point's refusal leaves.
  const I4 growths = testsupport::movingTables() ? 4 : 3;
  // The last round asks for a refusal beyond the final growth. None is given, and the recording
  // must succeed with one block, one piece and two points.
  for (I4 n = 1; n <= growths + 1; ++n) {
    // Each round starts from empty lists, because those grown in the round before would no longer
    // be full at the same counts. The box has to be built again as well.
    istdel();
    host::reset();
    istini();
    const hostmodel::Box b = hostmodel::box({0, 0, 0}, {1, 1, 1});
    const I4 edge = b.edges[0][0];
    I4 support = 0, type = 0;
    ASSERT_EQ(recfon(edge, support, type), 0);
    I4 ier = 0, index = 0;
    const I4 z = piece(num(support), geomrec::uvSegment(0, 0, 1, 0));
    IsgLists& l = wb::isgLists;
    while (l.BLO.count < l.BLO.capacity) ASSERT_EQ(isgwrb(1, 0, index, ier), 0);
    while (l.ZBL.count < l.ZBL.capacity) ASSERT_EQ(isgwrz(1, 1, num(support), 1, 0, index, ier), 0);
    while (l.EXT.count < l.EXT.capacity) point(z, 1, 0.5);
    const Counts full = counts();
    // With n = 2 the block is written and the piece's growth refused, so only BLO is one higher.
    // From n = 3 up to the last growth the piece stays too, but no end point counts, even if the
    // first had found room.
    const Counts left = n == 1            ? full
                        : n == 2          ? Counts{full.blo + 1, full.zbl, full.ext, 0, 0}
                        : n <= growths    ? Counts{full.blo + 1, full.zbl + 1, full.ext, 0, 0}
                                          : Counts{full.blo + 1, full.zbl + 1, full.ext + 2, 0, 0};
    hosttest::refuseAllocation(n);
    I4 p = 0, first = 0, last = 0;
    const I4 result = isgjar(edge, num(support), p, first, last, ier);
    const bool refused = hosttest::refusalGiven();
    hosttest::refuseAllocation(0);
    EXPECT_EQ(result, refused ? 1 : 0) << n;
    EXPECT_EQ(ier, refused ? 36 : 0) << n;
    // Checks the assumed number of growths itself: a recording that asked for more or fewer tables
    // would fail here.
    EXPECT_EQ(refused, n <= growths) << n;
    EXPECT_EQ(counts(), left) << n;
  }
}

TEST_F(BoxPieces, ASupportReplacedThroughoutTheLists) {
  const I4 old = num(box_.planes[0]);
  I4 record = 0, ier = 0;
  rec::UvBox box{1, 1, 1, 1, 0, 1, 0, 1};
  // The record is asked for with the negated number of the face, yet it holds the number of the
  // face's plane, so the replacement below has to reach it.
  ASSERT_EQ(isgwrv(-num(box_.faces[0]), record, &box, ier), 0);
  ASSERT_EQ(wb::vuv(record).IVJELF, old);
  // A copy of every piece, against which both calls are compared: the first must change no
  // support, the second only those equal to the old number.
  std::vector<ZblRecord> zbl(std::size_t(wb::isgLists.ZBL.count));
  for (std::size_t z = 0; z < zbl.size(); ++z) zbl[z] = wb::zbl(I4(z + 1));
  isgega(777, 999999, ier);  // no record holds it
  EXPECT_EQ(ier, 0);
  for (std::size_t z = 0; z < zbl.size(); ++z) EXPECT_EQ(wb::zbl(I4(z + 1)).IZFON, zbl[z].IZFON);
  // Set to 5 to show that isgega clears the code itself.
  ier = 5;
  isgega(777, old, ier);
  EXPECT_EQ(ier, 0);
  for (std::size_t z = 0; z < zbl.size(); ++z)
    EXPECT_EQ(wb::zbl(I4(z + 1)).IZFON, zbl[z].IZFON == old ? 777 : zbl[z].IZFON);
  EXPECT_EQ(wb::vuv(record).IVJELF, 777);
}

}  // namespace
