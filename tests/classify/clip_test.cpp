// zfocil (least form): the pieces of a curve of a plane's parameters inside a face.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "classify/classify.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

class Clip : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 2);
    I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
    ASSERT_EQ(adrfac(face, length, record, edges, support, kind), 1);
    plane = blk::zoneStart(support);
    I4 cursor = 0, flag = 0, part = 0;
    while (lecpsu(face, cursor, cursor, flag, part) == 0) {
      I4 l = 0, c = 0, lim = 0, spare = 0, s = 0, k = 0;
      ASSERT_EQ(adrare(part, l, c, lim, spare, s, k), 1);
      curves.push_back(c);
      limits.push_back(lim);
    }
  }
  void TearDown() override {
    if (handle != 0) detes(handle);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  // The pieces of the curve (a record of kind 249 on the square's plane).
  std::vector<rec::EdgeLimits> clip(const geomrec::Words& curve, I4& ier) {
    I4 count = -1;
    ier = -1;
    zfocil(plane, 4, blk::zoneStart(1), I4(curves.size()), curves.data(), limits.data(), curve.data(), count,
           blk::data().base, handle, position, capacity, ier);
    std::vector<rec::EdgeLimits> out;
    for (I4 k = 0; k < count; ++k) out.push_back(rec::load<rec::EdgeLimits>(blk::dataWord(position + 1 + 3 * k)));
    return out;
  }
  I4 face = 0;
  const std::byte* plane = nullptr;
  std::vector<I4> curves, limits;
  I4 handle = 0, position = 0, capacity = 0;
};

TEST_F(Clip, ASegmentAcrossTheSquareKeepsItsMiddleThird) {
  I4 ier = 0;
  const auto p = clip(geomrec::uvSegment(-1, 1, 3, 1), ier);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].firstArc, 1);
  EXPECT_EQ(p[0].lastArc, 1);
  EXPECT_NEAR(p[0].t1, 0.25, 1e-9);
  EXPECT_NEAR(p[0].t2, 0.75, 1e-9);
}

TEST_F(Clip, CurvesInsideAndOutside) {
  I4 ier = 0;
  const auto inside = clip(geomrec::uvSegment(0.5, 0.5, 1.5, 1.5), ier);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].t1, 0.0);
  EXPECT_EQ(inside[0].t2, 1.0);
  EXPECT_TRUE(clip(geomrec::uvSegment(3, 3, 4, 4), ier).empty());
  EXPECT_EQ(ier, 0);
  // In, out through the top, in again: two pieces.
  std::vector<geomrec::UvPolyArc> path{
      {1, 1, {-1, 2}, {0.5, 0}}, {1, 1, {1, 0}, {0.5, 2.5}}, {1, 1, {1, 0.5}, {3, -1.5}}};
  const auto two = clip(geomrec::uvCurve(path), ier);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].firstArc, 1);
  EXPECT_NEAR(two[0].t1, 0.5, 1e-9);
  EXPECT_EQ(two[0].lastArc, 2);
  EXPECT_NEAR(two[0].t2, 0.6, 1e-9);
  EXPECT_EQ(two[1].firstArc, 3);
  EXPECT_NEAR(two[1].t1, 2.0 / 3, 1e-9);
  EXPECT_EQ(two[1].lastArc, 3);
  EXPECT_NEAR(two[1].t2, 1.0, 1e-12);
}

// A circle that starts inside the square and leaves it through its lower side: the piece
// from its start to the first crossing and the piece from the second crossing to its end;
// they are not joined across the closing point.
TEST_F(Clip, AClosedCurveIsCutAtItsCrossingsOnly) {
  const auto pr = rec::load<rec::PlaneRecord>(plane);
  const auto arcs = geomrec::planeCircleArcs(pr, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.5, kPi / 2, kPi / 2 + 2 * kPi);
  const auto circle = geomrec::uvCurve(arcs);
  const I4 a = rec::load<rec::CurveHead>(circle.data()).arcs;
  I4 ier = 0;
  const auto p = clip(circle, ier);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(p.size(), 2u);
  // Inside from the start to the crossing at (0.5, 0), a quarter of the turn; from the
  // crossing at (1.5, 0), three quarters, to the end.
  EXPECT_EQ(p[0].firstArc, 1);
  EXPECT_EQ(p[0].t1, 0.0);
  EXPECT_NEAR(p[0].lastArc - 1 + p[0].t2, 0.25 * a, 1e-6);
  EXPECT_NEAR(p[1].firstArc - 1 + p[1].t1, 0.75 * a, 1e-6);
  EXPECT_EQ(p[1].lastArc, a);
  EXPECT_EQ(p[1].t2, 1.0);
}

// More than 80 crossings with one edge: IER 50, traced.
TEST_F(Clip, TooManyCrossingsWithOneEdge) {
  std::vector<geomrec::UvPolyArc> zig;
  for (int k = 0; k < 90; ++k) {
    const R8 x0 = k % 2 == 0 ? -0.1 : 0.1, y0 = 0.05 + 0.01 * k;
    zig.push_back({1, 1, {x0, -2 * x0}, {y0, 0.01}});
  }
  I4 ier = 0;
  EXPECT_TRUE(clip(geomrec::uvCurve(zig), ier).empty());
  EXPECT_EQ(ier, 50);
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 50);
  EXPECT_EQ(e->text, "ZFOCIL;");
}

TEST_F(Clip, EachRefusedAllocation) {
  const auto segment = geomrec::uvSegment(-1, 1, 3, 1);
  testsupport::refuseEachAllocationInTurn(
      [&] {
        if (handle != 0) detes(handle);
        handle = position = capacity = 0;
      },
      [&] {
        I4 ier = 0;
        clip(segment, ier);
        return ier;
      },
      36);
}

}  // namespace
