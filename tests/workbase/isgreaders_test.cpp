// Readers of the result lists: accessors, uv boxes, point designations, the sort along a
// piece and the deletion of the other pieces of a block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/records.h"
#include "support/refusal.h"
#include "workbase/boxfixture.h"

namespace {

using wbtest::WorkBase;

// One block with pieces 1 (kind 1, 4 arcs), 2 (kind 4, 3 arcs) and 3 (kind 3), EXT points
// 1-6 on piece 1 (arc 1, parameters 0.1 .. 0.6) and point 7 on arc 2, point 8 on piece 2.
class Readers : public WorkBase {
 protected:
  // Later tests rely on the exact record numbers given here, which follow from the order of these
  // writes in freshly initialised lists.
  void SetUp() override {
    WorkBase::SetUp();
    istini();
    I4 ier = 0, index = 0;
    ASSERT_EQ(isgwrb(1, 0, block_, ier), 0);
    ASSERT_EQ(isgwrz(block_, 1, 55, curve(4), handles_[0], index, ier), 0);
    ASSERT_EQ(isgwrz(block_, 4, 0, curve(3), handles_[1], index, ier), 0);
    ASSERT_EQ(isgwrz(block_, 3, 0, curve(1), handles_[2], index, ier), 0);
    for (I4 k = 1; k <= 6; ++k) ASSERT_EQ(isgwre(1, 1, 0.1 * k, index, ier), 0);
    // Its parameter 0.3 is below those of points 4 to 6, yet it lies on a later arc. A sort by
    // parameter alone would therefore misplace it.
    ASSERT_EQ(isgwre(1, 2, 0.3, index, ier), 0);
    ASSERT_EQ(isgwre(2, 1, 0.5, index, ier), 0);
  }

  // Takes the next slot of handles_ at each call, so it can serve three curves per test and the
  // slots follow the order of the calls.
  I4 curve(I4 arcs) {
    I4 position = 0;
    handles_[next_] = 0;
    EXPECT_EQ(altes(blk::data().base, 3, 8, position, handles_[next_]), 0);
    // The arc count in the head is what the end of a piece resolves to: with 4 arcs on piece 1,
    // designation -2 becomes arc 4 at parameter 1.
    rec::store(blk::dataWord(position), rec::CurveHead{static_cast<I2>(arcs), rec::CurveHead::kFormat, 0, 0});
    ++next_;
    return position;
  }

  I4 block_ = 0;
  I4 handles_[3] = {};
  int next_ = 0;
};

// Gives the VUV list two records by hand (its writer belongs to the intersection geometry).
void twoUvBoxes() {
  // Bound by reference so that altes writes the start and handle straight into the live
  // descriptor. Capacity and count are then set by hand to match the two records.
  IsgListDescriptor& list = wb::isgLists.VUV;
  ASSERT_EQ(altes(blk::data().base, 3, 2 * 6, list.start, list.handle), 0);
  list.capacity = 2;
  list.count = 2;
  wb::vuv(1) = VuvRecord{601, 0, VuvBox{1, 2, 3, 4, 0.1, 0.2, 0.3, 0.4}};
  wb::vuv(2) = VuvRecord{602, 0, VuvBox{-1, 5, 6, 7, 0.5, 0.6, 0.7, 0.8}};
}

TEST_F(Readers, AccessorsCopyTheFieldsOfTheRecordAsked) {
  twoUvBoxes();
  I4 index = 0, ier = -1;
  isgwxy(XyzRecord{1, 2, 3, 4, 5, 6}, index = 0, ier);
  isgwxy(XyzRecord{-1, -2, -3, -4, -5, -6}, index = 0, ier);

  I4 counts[5];
  ASSERT_EQ(isgkinf(counts[0], counts[1], counts[2], counts[3], counts[4], ier), 0);
  // The counts come in the order blocks, pieces, points, uv boxes, boxes: one block, three pieces
  // and eight points from SetUp, then the two records of each kind added here.
  EXPECT_EQ((std::vector<I4>(counts, counts + 5)), (std::vector<I4>{1, 3, 8, 2, 2}));

  I4 face = 0, c[4];
  R8 f[4];
  ASSERT_EQ(isgkvuv(2, face, c[0], c[1], c[2], c[3], f[0], f[1], f[2], f[3], ier), 0);
  EXPECT_EQ(face, 602);
  EXPECT_EQ((std::vector<I4>(c, c + 4)), (std::vector<I4>{-1, 5, 6, 7}));
  EXPECT_EQ((std::vector<R8>(f, f + 4)), (std::vector<R8>{0.5, 0.6, 0.7, 0.8}));

  R8 b[6];
  ASSERT_EQ(isgkxyz(2, b[0], b[1], b[2], b[3], b[4], b[5], ier), 0);
  // Boxes are stored in single precision and handed out as R8. Small whole numbers survive that
  // exactly, so plain equality holds.
  EXPECT_EQ((std::vector<R8>(b, b + 6)), (std::vector<R8>{-1, -2, -3, -4, -5, -6}));

  I4 type = 0, first = 0, value = -1;
  ASSERT_EQ(isgkblo(1, type, first, value, ier), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(first, 3) << "newest piece first";
  EXPECT_EQ(value, 0);

  I4 arc = 0, piece = 0;
  R8 parameter = 0;
  ASSERT_EQ(isgkext(7, arc, piece, parameter, ier), 0);
  EXPECT_EQ(arc, 2);
  EXPECT_EQ(piece, 1);
  EXPECT_EQ(parameter, 0.3);
}

// Record numbers run from 1 to count, so 0 and count + 1 are the nearest values outside. XYZ is
// empty in this test, which means that even number 1 must be refused there.
TEST_F(Readers, AccessorsRefuseRecordNumbersOutsideTheirList) {
  twoUvBoxes();
  I4 i[4], ier = 0;
  R8 r[6];
  const std::function<I4(I4)> accessors[] = {
      [&](I4 n) { return isgkblo(n, i[0], i[1], i[2], ier); },
      [&](I4 n) { return isgkext(n, i[0], i[1], r[0], ier); },
      [&](I4 n) { return isgkvuv(n, i[0], i[1], i[2], i[3], i[0], r[0], r[1], r[2], r[3], ier); },
      [&](I4 n) { return isgkxyz(n, r[0], r[1], r[2], r[3], r[4], r[5], ier); },
  };
  // Must stay in the same order as the accessors above, because both arrays are read with the same
  // k.
  const I4 counts[] = {wb::isgLists.BLO.count, wb::isgLists.EXT.count, wb::isgLists.VUV.count,
                       wb::isgLists.XYZ.count};
  for (int k = 0; k < 4; ++k)
    for (I4 n : {0, counts[k] + 1}) {
      // Cleared before each call, otherwise the 161 of the previous refusal would satisfy the
      // check.
      ier = 0;
      EXPECT_EQ(accessors[k](n), 1) << k << " " << n;
      EXPECT_EQ(ier, 161);
    }
}

TEST_F(Readers, UvBoxIsBytesEightToFortySevenOfItsRecord) {
  twoUvBoxes();
  VuvBox box{};
  I4 face = 0, ier = -1;
  ASSERT_EQ(isglu2(2, face, box, ier), 0);
  EXPECT_EQ(face, 602);
  // Compares the whole box as raw bytes, so no field can be left out of the copy or moved.
  EXPECT_EQ(std::memcmp(&box, &wb::vuv(2).box, sizeof box), 0);
  ASSERT_EQ(isgluv(1, box, ier), 0);
  EXPECT_EQ(box.VVMAX, 0.4);
  for (I4 bad : {0, 3}) {
    EXPECT_EQ(isgluv(bad, box, ier), 1);
    // These two readers answer -1 for a bad number, unlike the accessors above with their 161.
    EXPECT_EQ(ier, -1);
    EXPECT_EQ(wbtest::lastTraceCode(), 1);
    EXPECT_EQ(wbtest::lastTraceText(), "ISGLUV  ");
  }
}

// A positive number is an EXT record and brings its own piece, so the piece passed in is ignored:
// point 7 given with piece 9 answers piece 1. For -1 (start) and -2 (end) the piece passed in is
// the one used.
TEST_F(Readers, PointDesignationsResolveToPieceArcAndParameter) {
  struct Case {
    I4 point, pieceIn;
    I4 ier, stage;
    I4 piece, arc;
    R8 parameter;
  };
  // Stages 2 and 3 belong to the start, 4 and 5 to the end, and 1 to a number that designates
  // nothing. Outputs may be partly set on refusal: -1 on piece 2 answers arc 1 and parameter 0
  // although IER is 23.
  const Case cases[] = {
      {7, 9, 0, 0, 1, 2, 0.3},  {-1, 1, 0, 0, 1, 1, 0.0}, {-2, 1, 0, 0, 1, 4, 1.0},
      {-1, 0, 23, 2, 0, 0, 9},  {-1, 2, 23, 3, 2, 1, 0.0}, {-2, 0, 23, 4, 0, 0, 9},
      {-2, 2, 23, 5, 2, 0, 9},  {0, 1, 23, 1, 0, 0, 9},    {-3, 1, 23, 1, 0, 0, 9},
      {9, 1, 23, 1, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point << " on " << c.pieceIn);
    // Neither -5 nor the 9 below is a real result, so the expected values show which outputs were
    // written. Arc 0 was set by the routine, while parameter 9 was left as it came.
    I4 piece = c.pieceIn, arc = -5, ier = -1;
    R8 parameter = 9;
    EXPECT_EQ(isgrex(c.point, piece, arc, parameter, ier), c.ier == 0 ? 0 : 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(piece, c.piece);
    EXPECT_EQ(arc, c.arc);
    EXPECT_EQ(parameter, c.parameter);
    if (c.ier != 0) {
      EXPECT_EQ(wbtest::lastTraceCode(), c.stage);
      EXPECT_EQ(wbtest::lastTraceText(), "ISGREX;");
    }
  }
}

// The order holds positions in the input, counted from 1, not point numbers. For -2, 7, -1 it is
// 3, 2, 1: the start stands third in the input, point 7 second and the end first.
TEST_F(Readers, PointsSortAlongTheirPieceAndTheReferenceIsPlaced) {
  const I4 points[] = {-2, 7, -1};
  I4 order[3] = {}, ier = -1, answer = -1;
  ASSERT_EQ(isgtri(3, points, 1, order, ier), 0);
  EXPECT_EQ((std::vector<I4>(order, order + 3)), (std::vector<I4>{3, 2, 1}));
  struct Case {
    I4 reference, answer;
  };
  // The reference is an input position too. Position 3 holds the start and answers 1 for first;
  // position 1 holds the end and answers 3 for last. The middle one, and 0 or 4 outside the list,
  // answer 0.
  for (const Case c : {Case{1, 3}, Case{3, 1}, Case{2, 0}, Case{0, 0}, Case{4, 0}}) {
    ASSERT_EQ(isgtrik(3, points, 1, order, c.reference, answer, ier), 0);
    EXPECT_EQ(answer, c.answer) << "reference " << c.reference;
  }
  const I4 one[] = {4};
  ASSERT_EQ(isgtrik(1, one, 1, order, 1, answer, ier), 0);
  EXPECT_EQ(answer, 2) << "a single point is first and last";
  // An empty list is accepted and isn't an error.
  EXPECT_EQ(isgtri(0, points, 1, order, ier), 0);
}

TEST_F(Readers, MoreThanTenPointsSortInAWorkTableThatIsReleased) {
  std::vector<I4> points = {7, 6, 5, 4, 3, 2, 1, -1, -2, 6, 1, 7};
  std::vector<I4> order(points.size());
  // Taken before the sort, to compare with the count afterwards: the work table has to be gone
  // when isgtri returns.
  const std::size_t tables = hosttest::liveTableCount();
  I4 ier = -1;
  hosttest::refuseAllocation(0);
  ASSERT_EQ(isgtri(static_cast<I4>(points.size()), points.data(), 1, order.data(), ier), 0);
  EXPECT_EQ(hosttest::allocationRequests(), 1);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
  std::vector<I4> sorted;
  // Subtracts 1 because the order counts input positions from 1.
  for (I4 k : order) sorted.push_back(points[k - 1]);
  EXPECT_EQ(sorted, (std::vector<I4>{-1, 1, 1, 2, 3, 4, 5, 6, 6, 7, 7, -2}));
  // Point 1 stands at input positions 7 and 11; the earlier one must come first among the equals.
  EXPECT_EQ(order[1], 7) << "equal keys keep their input order";

  testsupport::refuseEachAllocationInTurn([] { hostlog::clear(); },
                                          [&] {
                                            I4 e = 0;
                                            isgtri(static_cast<I4>(points.size()), points.data(), 1,
                                                   order.data(), e);
                                            return e;
                                          },
                                          36, [] {
                                            if (hostlog::count(hostlog::Kind::Trace) != 0) {
                                              EXPECT_EQ(wbtest::lastTraceCode(), 3602);
                                            }
                                          });
}

// Two kinds of refusal: point 8 exists but lies on piece 2, giving IER -1, while 0, -3 and 9
// designate no point at all and give 27.
TEST_F(Readers, SortRefusesForeignOrInvalidPoints) {
  struct Case {
    std::vector<I4> points;
    I4 ier, code;
  };
  const Case cases[] = {{{1, 8}, -1, -97}, {{1, 0}, 27, 2701}, {{-3, 1}, 27, 2701}, {{1, 9}, 27, 2701}};
  for (const Case& c : cases) {
    I4 order[2], ier = 0;
    EXPECT_EQ(isgtri(2, c.points.data(), 1, order, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(wbtest::lastTraceCode(), c.code);
    EXPECT_EQ(wbtest::lastTraceText(), "ISGTRI  ");
  }
}

// The first argument serves to find the block, the second is the kind to keep. With piece 3 and
// kind 1, pieces 2 and 3 are marked deleted and piece 1 stays.
TEST_F(Readers, IsgdezDeletesEveryPieceOfAnotherKindInTheBlock) {
  I4 ier = -1;
  ASSERT_EQ(isgdez(3, 1, ier), 0);
  EXPECT_EQ(wb::zbl(1).I2ZTYP, 1);
  EXPECT_EQ(wb::zbl(2).I2ZTYP, 0);
  EXPECT_EQ(wb::zbl(3).I2ZTYP, 0) << "the given piece too, its kind differing";
  EXPECT_EQ(wb::zbl(2).IZTYP, 4);
  EXPECT_EQ(wb::zbl(3).IZTYP, 3);
  // There are three pieces, so 4 names none and no block can be found from it.
  EXPECT_EQ(isgdez(4, 1, ier), 1);
  EXPECT_EQ(ier, 27);
}

// The few points sorted in the routine's own words are ordered as sorr8 orders their keys
// (2 arc + parameter, the start 0, the end past the last arc): stably, ties keeping their
// input order, a point at a NaN parameter after every other; lists of one to twelve points,
// the longer ones through sorr8 itself, each also reversed.
TEST_F(Readers, TheFewPointsSortAsSorr8OrdersTheirKeys) {
  I4 ier = 0, index = 0;
  std::vector<I4> extra;
  for (const auto& [arc, t] : std::vector<std::pair<I4, R8>>{
           {1, 0.3}, {2, 0.3}, {1, std::nan("")}, {3, 0.0}, {2, 1.0}, {1, 0.1}, {4, 0.999}, {3, 0.0}}) {
    ASSERT_EQ(isgwre(1, arc, t, index, ier), 0);
    extra.push_back(index);
  }
  // Growing prefixes bring in one difficulty after another. The NaN point arrives with the fifth
  // entry, and the ninth adds point 7, whose arc 2 and parameter 0.3 equal those of the fourth.
  std::vector<I4> pool = {extra[0], 3, -2, extra[1], extra[2], 1, -1, extra[3], 7, extra[4], extra[5], extra[6],
                          extra[7], 2};
  // Doubling the arc keeps neighbouring arcs apart: arc 2 at 1.0 has key 5 and arc 3 at 0.0 has
  // key 6. With arc + parameter both would be 3 and count as a tie.
  const auto keyOf = [&](I4 p) {
    if (p == -1) return 0.0;
    // Piece 1 has 4 arcs, so a point on it reaches at most 2 x 4 + 1 = 9, and the end at 11 stays
    // behind it.
    if (p == -2) return 2.0 * (4 + 1) + 1.0;
    return 2.0 * wb::ext(p).I2EARC + wb::ext(p).EWPARM;
  };
  for (I4 n = 1; n <= 12; ++n)
    for (const bool reversed : {false, true}) {
      std::vector<I4> points(pool.begin(), pool.begin() + n);
      // Reversing the input swaps the members of each tie, so an order that ignored the input
      // sequence would fail in one of the two passes.
      if (reversed) std::reverse(points.begin(), points.end());
      SCOPED_TRACE(::testing::Message() << n << (reversed ? " reversed" : ""));
      std::vector<R8> rows;
      // Each row is a key followed by its input position from 1. sorr8 moves whole rows, so after
      // sorting the second column is the order expected of isgtri.
      for (I4 k = 0; k < n; ++k) rows.insert(rows.end(), {keyOf(points[std::size_t(k)]), R8(k + 1)});
      R8 scratch[2] = {};
      ASSERT_EQ(sorr8(rows.data(), 2, n, 1, scratch), 0);
      std::vector<I4> expected, order(std::size_t(n), 0);
      for (I4 k = 0; k < n; ++k) expected.push_back(I4(rows[2 * std::size_t(k) + 1]));
      ASSERT_EQ(isgtri(n, points.data(), 1, order.data(), ier), 0);
      EXPECT_EQ(order, expected);
    }
}

}  // namespace
