// toisoi and toisoj: iso lines cut by a face's loop polygons, points located against them.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "classify/classify.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/looppolygons.h"
#include "support/refusal.h"

namespace {

using testsupport::Loop;
using testsupport::loopPolygons;
using testsupport::rectangle;

// Cuts one iso line at a time through small hand-built loop polygons with toisoi, and locates
// points against such polygons with toisoj. The fixture keeps three table descriptors (polygons,
// segments, scratch) and two running counts, so a test can fill them before cutting. Each segment
// takes three consecutive 8-byte words: the line itself, then its lower and upper ends, which
// isoWord decodes by 1-based position. Polygons must exist before a point is located.
struct IsoWord {
  I4 direction, cell;
  R4 fraction;
};
// Word w counts from 1 at the table's start, so segment k without header words occupies words 3k -
// 2 to 3k.
IsoWord isoWord(const std::array<I4, 4>& segments, I4 w) {
  const std::byte* at = blk::dataWord(segments[1] + w - 1);
  return {rec::i16at(at, 0), rec::i16at(at, 2), rec::f32at(at, 4)};
}

class IsoCrossings : public ::testing::Test {
 protected:
  // Starts from an empty host, so that the live table count in TearDown concerns this test alone.
  void SetUp() override { host::reset(); }
  void TearDown() override {
    // Element 0 of a descriptor is its handle, and 0 means no table was allocated. Polygons,
    // segments and scratch are all released here before the leak check.
    for (I4 h : {polygons_[0], segments_[0], work_[0]})
      if (h != 0) detes(h);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  I4 cut(const std::vector<Loop>& loops, I4 cell, R8 fraction, I4 direction, bool plane = false) {
    // Loops are used only while no polygons exist; a test that built them beforehand may pass an
    // empty list.
    if (polygons_[0] == 0) loopPolygons(loops, polygons_);
    const std::int8_t flag = plane ? 1 : 0;
    // Starting at -1 means a returned 0 was really written by toisoi.
    I4 ier = -1;
    toisoi(flag, polygons_.data(), cell, fraction, direction, segments_.data(), n1_, n2_, work_.data(), ier);
    return ier;
  }
  // Gives -1 inside the face, 0 on its boundary and 1 outside or in a hole; -9 would show that
  // toisoj wrote nothing.
  I4 locate(R8 u, R8 v) {
    const R8 p[2] = {u, v};
    I4 result = -9;
    toisoj(polygons_.data(), p, result);
    return result;
  }
  std::array<I4, 4> polygons_{}, segments_{}, work_{};
  I4 n1_ = 0, n2_ = 0;
};

TEST_F(IsoCrossings, ALineAcrossASquareGivesOneSegmentEndingOnItsCellBorder) {
  // The line is u = 2 + 0.25 = 2.25 and meets the rectangle at v = 1.5 and v = 3. Direction 1
  // counts in n1_ but is stored as 0.
  ASSERT_EQ(cut({rectangle(1, 3, 1.5, 3)}, 2, 0.25, 1), 0);
  ASSERT_EQ(n1_, 1);
  EXPECT_EQ(n2_, 0);
  const IsoWord line = isoWord(segments_, 1), lo = isoWord(segments_, 2), hi = isoWord(segments_, 3);
  EXPECT_EQ(line.direction, 0);
  EXPECT_EQ(line.cell, 2);
  EXPECT_EQ(line.fraction, 0.25F);
  EXPECT_EQ(lo.cell, 1);
  EXPECT_EQ(lo.fraction, 0.5F);
  EXPECT_EQ(hi.cell, 2);  // 3.0 is the end of cell 2
  EXPECT_EQ(hi.fraction, 1.0F);
  EXPECT_NE(work_[0], 0);
  EXPECT_GE(segments_[2], 3);
}

TEST_F(IsoCrossings, ALineThroughAHoleGivesASegmentOnEachSide) {
  // The line v = 3.0 crosses at u = 1, 2, 4 and 5, which pair up as 1 to 2 and 4 to 5.
  ASSERT_EQ(cut({rectangle(1, 5, 1, 5), rectangle(2, 4, 2, 4, false)}, 3, 0.0, 2), 0);
  ASSERT_EQ(n2_, 2);
  EXPECT_EQ(isoWord(segments_, 1).direction, 1);
  EXPECT_EQ(isoWord(segments_, 2).cell, 1);
  EXPECT_EQ(isoWord(segments_, 3).cell, 1);  // 2.0: the end of cell 1
  EXPECT_EQ(isoWord(segments_, 3).fraction, 1.0F);
  EXPECT_EQ(isoWord(segments_, 5).cell, 4);  // 4.0: the start of cell 4
  EXPECT_EQ(isoWord(segments_, 5).fraction, 0.0F);
  EXPECT_EQ(isoWord(segments_, 6).cell, 4);
  EXPECT_EQ(isoWord(segments_, 6).fraction, 1.0F);
}

TEST_F(IsoCrossings, ALineMissingTheFaceAddsNothing) {
  ASSERT_EQ(cut({rectangle(1, 3, 1, 3)}, 4, 0.5, 1), 0);
  EXPECT_EQ(n1_, 0);
  // With no segment to store, no table is allocated either.
  EXPECT_EQ(segments_[0], 0);
}

TEST_F(IsoCrossings, ALineThroughVerticesCountsEachSegmentReachingThem) {
  const Loop diamond = {{2, 1}, {3, 2}, {2, 3}, {1, 2}};
  ASSERT_EQ(cut({diamond}, 2, 0.0, 1), 0);
  ASSERT_EQ(n1_, 1);  // crossings 1, 1, 3, 3: the pieces of zero length lie on the boundary
  EXPECT_EQ(isoWord(segments_, 2).cell, 1);
  EXPECT_EQ(isoWord(segments_, 3).cell, 2);
  EXPECT_EQ(isoWord(segments_, 3).fraction, 1.0F);
}

TEST_F(IsoCrossings, OnAPlaneTheEndsAreNormalisedTheLineIsNot) {
  ASSERT_EQ(cut({rectangle(-2, 3, 1, 5)}, 1, 0.5, 1, true), 0);
  ASSERT_EQ(n1_, 1);
  // Global 1 and 5 are plane parameters 0 and 4, hence the 0.0 and 4.0 mapped from [-t, t] to [0,
  // 1] below.
  const R8 t = blk::TOL(3);
  EXPECT_EQ(isoWord(segments_, 1).fraction, 0.5F);
  EXPECT_EQ(isoWord(segments_, 2).cell, 1);
  EXPECT_EQ(isoWord(segments_, 2).fraction, R4((0.0 + t) / (2 * t)));
  EXPECT_EQ(isoWord(segments_, 3).fraction, R4((4.0 + t) / (2 * t)));
}

TEST_F(IsoCrossings, NewSegmentsFollowThoseAlreadyCounted) {
  ASSERT_EQ(altes(blk::data().base, 3, 100, segments_[1], segments_[0]), 0);
  segments_[2] = 100;
  segments_[3] = 2;  // two words before the first segment
  n1_ = 1;
  ASSERT_EQ(cut({rectangle(1, 3, 1, 3)}, 2, 0.0, 2), 0);
  EXPECT_EQ(n1_, 1);
  EXPECT_EQ(n2_, 1);
  // Skips two header words and the three of the segment already counted, so the new line is word
  // 6.
  EXPECT_EQ(isoWord(segments_, 2 + 3 + 1).direction, 1);
  EXPECT_EQ(isoWord(segments_, 2 + 3 + 2).cell, 1);
}

TEST_F(IsoCrossings, PointsInsideOnTheBoundaryInAHoleAndOutside) {
  loopPolygons({rectangle(1, 5, 1, 5), rectangle(2, 4, 2, 4, false)}, polygons_);
  EXPECT_EQ(locate(1.5, 1.5), -1);
  EXPECT_EQ(locate(3.0, 3.0), 1);
  EXPECT_EQ(locate(2.0, 3.0), 0);
  EXPECT_EQ(locate(5.0, 2.0), 0);
  EXPECT_EQ(locate(6.0, 3.0), 1);
}

TEST_F(IsoCrossings, EachRefusedGrowthFailsWith36) {
  // A comb of twelve teeth [1 + 2k, 2 + 2k] x [1, 2] under the strip [1, 25] x [2, 3]: the
  // line v = 1.5 crosses it 24 times.
  Loop comb;
  for (I4 k = 0; k < 12; ++k) comb.insert(comb.end(), {{1.0 + 2 * k, 1}, {2.0 + 2 * k, 1}, {2.0 + 2 * k, 2}, {3.0 + 2 * k, 2}});
  comb.push_back({25, 3});
  comb.push_back({1, 3});
  auto setup = [&] {
    host::reset();
    // The reset has dropped the old tables, so their handles are cleared rather than released.
    polygons_ = segments_ = work_ = {};
    loopPolygons({comb}, polygons_);
    // Ten crossings fit here and one word in the segment table, so 24 crossings and 12 segments
    // force both to grow.
    ASSERT_EQ(altes(blk::data().base, 3, 10, work_[1], work_[0]), 0);
    work_[2] = 10;
    ASSERT_EQ(altes(blk::data().base, 3, 1, segments_[1], segments_[0]), 0);
    segments_[2] = 1;
    n1_ = n2_ = 0;
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    const I4 ier = cut({}, 1, 0.5, 2);
    if (ier != 0) {
      // The lambda returns a value, which rules out ASSERT macros; hence the explicit null test.
      const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
      EXPECT_NE(e, nullptr);
      if (e != nullptr) {
        EXPECT_EQ(e->code, 136);
        EXPECT_EQ(e->text, "TOISOI  ");
      }
    }
    return ier;
  }, 36);
  EXPECT_EQ(requests, 2);  // the crossings beyond 10, the segments
  EXPECT_EQ(n2_, 12);
}

}  // namespace
