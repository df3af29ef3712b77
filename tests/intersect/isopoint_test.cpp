// isgppz: the grid point deepest inside a face, from its iso lines.

#include "intersect/listfixture.h"
#include "support/looppolygons.h"
#include "support/refusal.h"

namespace {

using testsupport::Loop;
using testsupport::loopPolygons;
using testsupport::rectangle;

class IsoPoint : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override {
    for (I4 h : {polygons_[0], tables_[0], tables_[4]})
      if (h != 0) detes(h);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  struct Answer {
    I4 result = -1, ier = -1;
    std::array<I4, 2> cell{-9, -9};
    std::array<R8, 2> fraction{-9, -9};
    R8 u() const { return cell[0] + fraction[0]; }
    R8 v() const { return cell[1] + fraction[1]; }
  };
  Answer place(const std::vector<Loop>& loops, const rec::UvBox& box, bool plane) {
    if (polygons_[0] == 0) loopPolygons(loops, polygons_);
    Answer a;
    const std::int8_t flag = plane ? 1 : 0;
    a.result = isgppz(polygons_.data(), box, flag, tables_.data(), a.cell.data(), a.fraction.data(), a.ier);
    return a;
  }
  std::array<I4, 4> polygons_{};
  std::array<I4, 8> tables_{};
};

// Parameters in global form: cell + fraction, on a plane 1 + the plane coordinate.
const rec::UvBox kPlaneBox{1, 1, 1, 1, 0.0, 4.0, 0.0, 4.0};  // a 4 x 4 box face
const rec::UvBox kGridBox{1, 4, 1, 4, 0.0, 1.0, 0.0, 1.0};  // four cells each way

TEST_F(IsoPoint, ABoxFaceAnswersItsCentre) {
  const Answer a = place({rectangle(1, 5, 1, 5)}, kPlaneBox, true);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.cell, (std::array<I4, 2>{3, 3}));  // the plane point (2, 2)
  EXPECT_EQ(a.fraction, (std::array<R8, 2>{0.0, 0.0}));
}

TEST_F(IsoPoint, AroundAHoleTheFirstOfTheDeepestPointsWins) {
  // The centre lies in the hole; the corners of the grid lie a whole step from every end,
  // the middles of its sides half a step.
  const Answer a = place({rectangle(1, 5, 1, 5), rectangle(2.5, 3.5, 2.5, 3.5, false)}, kGridBox, false);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.u(), 2.0);
  EXPECT_EQ(a.v(), 2.0);
}

TEST_F(IsoPoint, ANarrowerSideMovesTheChoiceAway) {
  // A notch [1, 2.5] x [2.5, 3.5] cut into the left side: the grid point (2, 3) is gone,
  // (2, 2) and (2, 4) lie half a step from it, (3, 2) is the first at a whole step.
  const Loop notched = {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 3.5}, {2.5, 3.5}, {2.5, 2.5}, {1, 2.5}};
  const Answer a = place({notched}, kGridBox, false);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.u(), 3.0);
  EXPECT_EQ(a.v(), 2.0);
}

TEST_F(IsoPoint, AFaceHoldingNoneOfTheNinePointsAnswers142) {
  const std::size_t traces = hostlog::count(hostlog::Kind::Trace);
  const Answer a = place({rectangle(1, 5, 1, 5), rectangle(1.5, 4.5, 1.5, 4.5, false)}, kGridBox, false);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 142);
  EXPECT_EQ(a.cell[0], -9);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), traces);
}

// The first candidate, when its weight is positive but within eps of 0, is taken.
TEST_F(IsoPoint, AFirstCandidateBarelyInsideIsTaken) {
  hosttest::setTol(1, 0.1);  // eps = TOL(1) / TOL(3) = 1e-6, above the segments' precision
  const R8 edge = 2 - 0x1p-21;  // exact in single precision: the weight of (2, 2) is 2^-21
  const Answer a = place({rectangle(edge, 2.5, edge, 2.5)}, kGridBox, false);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.u(), 2.0);
  EXPECT_EQ(a.v(), 2.0);
}

TEST_F(IsoPoint, EachRefusedIsoLineFailsWith36) {
  auto setup = [&] {
    host::reset();
    polygons_ = {};
    tables_ = {};
    loopPolygons({rectangle(1, 5, 1, 5)}, polygons_);
    ASSERT_EQ(altes(blk::data().base, 3, 200, tables_[1], tables_[0]), 0);
    ASSERT_EQ(altes(blk::data().base, 3, 100, tables_[5], tables_[4]), 0);
    tables_[6] = 100;
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    const Answer a = place({}, kGridBox, false);
    if (a.ier != 0) {
      const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
      EXPECT_NE(e, nullptr);
      if (e != nullptr) {
        EXPECT_EQ(e->code, 3601);
        EXPECT_EQ(e->text, "ISGPPZ  ");
      }
    }
    return a.ier;
  }, 36);
  EXPECT_EQ(requests, 6);  // the segment table, set up again for each of the six lines
}

}  // namespace
