// Utility tables: rows of a fixed width addressed through dynar.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

// Takes utility tables through their life: yutini creates one, yutwri, yutrea and yutcop move its
// rows, yutmnc resizes it and yutend releases it. Contents are checked both through these calls
// and straight in the memory behind dynar, at the position yuttab gives. That position can change
// with a resize, so it has to be asked for again afterwards. A refused call returns 1 and sets
// ier, to 1 for bad arguments or 36 for refused memory. The reset before each test also releases
// tables that an earlier test left alive.
class UtilityTable : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Row r of a table of width w at position p, read straight from dynar.
std::byte* rowAt(I4 position, I4 width, I4 r) {
  // The position counts whole rows from dynar: with width 8 and position 3, row 1 starts at byte
  // 24 and row 2 at byte 32. Widening before the product keeps the offset from overflowing an I4.
  return blk::dynar() + (std::ptrdiff_t(position) + r - 1) * width;
}

// A row whose bytes all differ from those of other rows and tags.
std::vector<unsigned char> pattern(I4 width, int tag) {
  std::vector<unsigned char> row(static_cast<std::size_t>(width));
  // Values wrap at 256. In the same column two tags differ by 31 times their difference, so nearby
  // tags never agree there: tag 2 at width 4 gives 63, 64, 65, 66.
  for (I4 i = 0; i < width; ++i) row[static_cast<std::size_t>(i)] = static_cast<unsigned char>(tag * 31 + i + 1);
  return row;
}

struct Shape {
  I4 handle, width, position, rows;
};

Shape shapeOf(I4 handle) {
  // The -1 seeds survive a failed yuttab, so a caller comparing the shape fails as well.
  Shape s{handle, -1, -1, -1};
  I4 ier = -1;
  EXPECT_EQ(yuttab(handle, s.width, s.position, s.rows, ier), 0);
  EXPECT_EQ(ier, 0);
  return s;
}

TEST_F(UtilityTable, RowsLieAtTheirPositionRelativeToDynarAndStartZeroed) {
  // Several widths are no multiple of 8, so rows need not start on a word.
  for (I4 width : {1, 3, 8, 12, 20, 40}) {
    SCOPED_TRACE(width);
    I4 h = 0, ier = -1;
    ASSERT_EQ(yutini(width, 5, h, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_GT(h, 0);
    const Shape s = shapeOf(h);
    EXPECT_EQ(s.width, width);
    EXPECT_EQ(s.rows, 5);
    EXPECT_GE(s.position, 1);
    I4 w = 0, rows = 0;
    ASSERT_EQ(yutinf(h, w, rows, ier), 0);
    EXPECT_EQ(w, width);
    EXPECT_EQ(rows, 5);
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(5 * width));
    // This has to come before the writes below, as it checks the bytes a new table starts with.
    EXPECT_EQ(std::memcmp(rowAt(s.position, width, 1), zeros.data(), zeros.size()), 0);
    // What yutwri writes is where the position says, and yutrea reads it back.
    for (I4 r = 1; r <= 5; ++r) ASSERT_EQ(yutwri(h, r, 1, pattern(width, r).data(), ier), 0);
    for (I4 r = 1; r <= 5; ++r)
      EXPECT_EQ(std::memcmp(rowAt(s.position, width, r), pattern(width, r).data(), std::size_t(width)), 0) << r;
    std::vector<unsigned char> back(static_cast<std::size_t>(3 * width));
    // Three rows from row 2 on, so the read must start at the right row and run across row ends.
    ASSERT_EQ(yutrea(h, 2, 3, back.data(), ier), 0);
    EXPECT_EQ(std::memcmp(back.data(), rowAt(s.position, width, 2), back.size()), 0);
    if (width == 8) {  // row 1 of a width-8 table is dynar word p + 1
      EXPECT_EQ(reinterpret_cast<std::byte*>(blk::Area{blk::dynar()}.i8().ptr(s.position + 1)), rowAt(s.position, 8, 1));
    }
    ASSERT_EQ(yutend(h, ier), 0);
    EXPECT_EQ(h, 0);
  }
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
}

TEST_F(UtilityTable, ResizeKeepsTheRowsAndMayMove) {
  constexpr I4 width = 12;
  I4 a = 0, b = 0, ier = 0;
  ASSERT_EQ(yutini(width, 4, a, ier), 0);
  ASSERT_EQ(yutini(width, 1, b, ier), 0);  // right after it: growth must move
  // Filled before the resize, so that the move has contents to carry over.
  for (I4 r = 1; r <= 4; ++r) yutwri(a, r, 1, pattern(width, r).data(), ier);
  const Shape before = shapeOf(a);

  ASSERT_EQ(yutmnc(a, 300, ier), 0);
  EXPECT_EQ(ier, 0);
  const Shape grown = shapeOf(a);
  EXPECT_NE(grown.position, before.position);
  EXPECT_EQ(grown.rows, 300);
  for (I4 r = 1; r <= 4; ++r)
    EXPECT_EQ(std::memcmp(rowAt(grown.position, width, r), pattern(width, r).data(), width), 0) << r;
  // The 296 rows added to the first 4 must read as zeros, wherever the table now lies.
  const std::vector<unsigned char> zeros(296 * width);
  EXPECT_EQ(std::memcmp(rowAt(grown.position, width, 5), zeros.data(), zeros.size()), 0);

  // Shrinking keeps the first rows; rows past the new end are gone.
  ASSERT_EQ(yutmnc(a, 2, ier), 0);
  const Shape shrunk = shapeOf(a);
  EXPECT_EQ(shrunk.rows, 2);
  EXPECT_EQ(std::memcmp(rowAt(shrunk.position, width, 2), pattern(width, 2).data(), width), 0);
  std::vector<unsigned char> buffer(width);
  EXPECT_EQ(yutrea(a, 3, 1, buffer.data(), ier), 1);
  EXPECT_EQ(ier, 1);
  // Zero rows is a valid size: the table stays alive and its handle still answers.
  ASSERT_EQ(yutmnc(a, 0, ier), 0);
  EXPECT_EQ(shapeOf(a).rows, 0);
  EXPECT_TRUE(hosttest::checkMemory().empty());
  yutend(a, ier);
  yutend(b, ier);
}

TEST_F(UtilityTable, CopiesOverlappingRowsOfOneTableAndRowsBetweenTables) {
  constexpr I4 width = 5;
  I4 h = 0, other = 0, ier = 0;
  ASSERT_EQ(yutini(width, 6, h, ier), 0);
  for (I4 r = 1; r <= 6; ++r) yutwri(h, r, 1, pattern(width, r).data(), ier);
  // Reads through yutrea by handle, so it needs no position and works for either table.
  auto rowIs = [&](I4 table, I4 r, int tag) {
    std::vector<unsigned char> row(width);
    EXPECT_EQ(yutrea(table, r, 1, row.data(), ier), 0);
    return row == pattern(width, tag);
  };
  // Shift rows 1..4 one down: rows 2..5 then hold what rows 1..4 held.
  ASSERT_EQ(yutcop(h, 1, 4, h, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  // The ranges overlap: copying upward row by row would overwrite row 2 before it was read and
  // leave tag 1 in all of rows 2 to 5.
  for (I4 r = 2; r <= 5; ++r) EXPECT_TRUE(rowIs(h, r, r - 1)) << r;
  EXPECT_TRUE(rowIs(h, 1, 1));
  EXPECT_TRUE(rowIs(h, 6, 6));
  // And back up.
  ASSERT_EQ(yutcop(h, 2, 4, h, 1, ier), 0);
  // Here the destination lies below the source, so a copy running from the last row down would
  // spoil rows before reading them.
  for (I4 r = 1; r <= 4; ++r) EXPECT_TRUE(rowIs(h, r, r)) << r;

  ASSERT_EQ(yutini(width, 3, other, ier), 0);
  // Row 5 still holds what the down shift put there (tag 4).
  ASSERT_EQ(yutcop(h, 4, 3, other, 1, ier), 0);
  // The rows of h now hold tags 1, 2, 3, 4, 4, 6, so rows 4 to 6 bring over 4, 4, 6.
  EXPECT_TRUE(rowIs(other, 1, 4));
  EXPECT_TRUE(rowIs(other, 2, 4));
  EXPECT_TRUE(rowIs(other, 3, 6));

  I4 wider = 0;
  // Rows are copied only between tables of equal width; 5 against 6 is refused.
  ASSERT_EQ(yutini(width + 1, 6, wider, ier), 0);
  EXPECT_EQ(yutcop(h, 1, 1, wider, 1, ier), 1);
  EXPECT_EQ(ier, 1);
}

TEST_F(UtilityTable, BadHandlesAndRowRangesGiveIer1AndChangeNothing) {
  constexpr I4 width = 4;
  I4 h = 0, g = 0, ier = 0;
  ASSERT_EQ(yutini(width, 3, h, ier), 0);
  ASSERT_EQ(yutini(width, 3, g, ier), 0);
  for (I4 r = 1; r <= 3; ++r) yutwri(h, r, 1, pattern(width, r).data(), ier);
  for (I4 r = 1; r <= 3; ++r) yutwri(g, r, 1, pattern(width, r + 10).data(), ier);
  I4 workTable = 0, p = 0;
  // A live handle of the other family, used below to show that the utility calls do not accept it.
  ASSERT_EQ(altes(blk::dynar(), 2, 3, p, workTable), 0);
  I4 released = 0;
  ASSERT_EQ(yutini(width, 3, released, ier), 0);
  // Kept aside because yutend sets the handle it releases to 0.
  const I4 gone = released;
  ASSERT_EQ(yutend(released, ier), 0);

  struct Range {
    const char* name;
    I4 first, count;
  };
  // Each range fails against 3 rows. For the huge start, first + count - 1 does not fit an I4, so
  // a wrapped sum could pass for a row inside the table.
  const Range ranges[] = {{"row 0", 0, 1},          {"past the end", 3, 2},  {"start past the end", 4, 1},
                          {"negative count", 1, -1}, {"huge start", 2147483647, 2}};
  std::vector<unsigned char> buffer(64, 0xEE);
  for (const auto& c : ranges) {
    SCOPED_TRACE(c.name);
    // Cleared before each call, so the 1 comes from this call and not from the one before.
    ier = 0;
    EXPECT_EQ(yutrea(h, c.first, c.count, buffer.data(), ier), 1);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(buffer[0], 0xEE);
    ier = 0;
    EXPECT_EQ(yutwri(h, c.first, c.count, buffer.data(), ier), 1);
    EXPECT_EQ(ier, 1);
    ier = 0;
    EXPECT_EQ(yutcop(h, c.first, c.count, g, 1, ier), 1);
    EXPECT_EQ(ier, 1);
    ier = 0;
    // The same range as destination: both ends of a copy are checked.
    EXPECT_EQ(yutcop(g, 1, c.count, h, c.first, ier), 1);
    EXPECT_EQ(ier, 1);
  }
  for (I4 bad : {0, -1, workTable, gone, 99999}) {
    SCOPED_TRACE(bad);
    I4 w = -7, pos = -7, rows = -7;
    ier = 0;
    EXPECT_EQ(yuttab(bad, w, pos, rows, ier), 1);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(w, -7);
    EXPECT_EQ(pos, -7);
    EXPECT_EQ(rows, -7);
    ier = 0;
    EXPECT_EQ(yutinf(bad, w, rows, ier), 1);
    EXPECT_EQ(ier, 1);
    ier = 0;
    EXPECT_EQ(yutrea(bad, 1, 1, buffer.data(), ier), 1);
    EXPECT_EQ(ier, 1);
    ier = 0;
    EXPECT_EQ(yutmnc(bad, 10, ier), 1);
    EXPECT_EQ(ier, 1);
    ier = 0;
    EXPECT_EQ(yutcop(bad, 1, 1, h, 1, ier), 1);
    EXPECT_EQ(ier, 1);
  }
  // Nothing of either table was touched, and the work table is still a work table.
  const Shape s = shapeOf(h);
  EXPECT_EQ(s.rows, 3);
  for (I4 r = 1; r <= 3; ++r) EXPECT_EQ(std::memcmp(rowAt(s.position, width, r), pattern(width, r).data(), width), 0);
  const Shape t = shapeOf(g);
  for (I4 r = 1; r <= 3; ++r)
    EXPECT_EQ(std::memcmp(rowAt(t.position, width, r), pattern(width, r + 10).data(), width), 0);
  // Work tables and utility tables are counted apart, so h and g do not appear here.
  EXPECT_EQ(hosttest::liveTableCount(), 1u);

  // yutend: 0 is fine and does nothing; an unknown handle fails and is kept.
  I4 zero = 0, unknown = gone;
  EXPECT_EQ(yutend(zero, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(yutend(unknown, ier), 1);
  EXPECT_EQ(ier, 1);
  EXPECT_EQ(unknown, gone);
  // Count 0 at the row just past the end names no row and succeeds.
  EXPECT_EQ(yutrea(h, 4, 0, buffer.data(), ier), 0);
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 2u);
}

TEST_F(UtilityTable, BadShapesAreRefused) {
  for (auto [width, rows] : {std::pair{0, 3}, {-4, 3}, {4, -1}}) {
    // A nonzero start shows that a refused yutini leaves the caller's handle alone.
    I4 h = 55, ier = 0;
    EXPECT_EQ(yutini(width, rows, h, ier), 1);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(h, 55);
  }
  I4 h = 0, ier = 0;
  ASSERT_EQ(yutini(8, 0, h, ier), 0);  // an empty table is a table
  EXPECT_EQ(yutmnc(h, -1, ier), 1);
  EXPECT_EQ(ier, 1);
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 1u);
}

TEST_F(UtilityTable, RefusedMemoryGivesIer36WithNothingChanged) {
  // The injector refuses yutini.
  I4 h = 55, ier = 0;
  // Arms the injector for the very next request.
  hosttest::refuseAllocation(1);
  EXPECT_EQ(yutini(8, 4, h, ier), 1);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(h, 55);
  EXPECT_TRUE(hosttest::refusalGiven());
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);

  // The injector refuses yutmnc: same rows, same place, same contents.
  h = 0;
  ASSERT_EQ(yutini(8, 4, h, ier), 0);
  for (I4 r = 1; r <= 4; ++r) yutwri(h, r, 1, pattern(8, r).data(), ier);
  const Shape before = shapeOf(h);
  hosttest::refuseAllocation(1);
  EXPECT_EQ(yutmnc(h, 1000, ier), 1);
  EXPECT_EQ(ier, 36);
  // The resize makes one request, so refusing the first covers its only point of failure.
  EXPECT_EQ(hosttest::allocationRequests(), 1);
  const Shape after = shapeOf(h);
  EXPECT_EQ(after.position, before.position);
  EXPECT_EQ(after.rows, 4);
  for (I4 r = 1; r <= 4; ++r) EXPECT_EQ(std::memcmp(rowAt(after.position, 8, r), pattern(8, r).data(), 8), 0);

  // More than the host memory holds.
  I4 big = 55;
  // 2^20 times 2^11 is 2^31 bytes, one more than an I4 holds, so the size must be worked out in a
  // wider type. The injector has already given its refusal; this one comes from the memory limit.
  EXPECT_EQ(yutini(1 << 20, 1 << 11, big, ier), 1);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(big, 55);
  EXPECT_EQ(yutmnc(h, 1 << 30, ier), 1);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(shapeOf(h).rows, 4);
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 1u);
}

TEST_F(UtilityTable, ResetReleasesEveryTable) {
  I4 h = 0, ier = 0;
  ASSERT_EQ(yutini(8, 4, h, ier), 0);
  // Overwrites the first handle, so only the reset can still release that table.
  ASSERT_EQ(yutini(8, 4, h, ier), 0);
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 2u);
  host::reset();
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
  I4 w = 0, rows = 0;
  // A handle from before the reset is unknown afterwards.
  EXPECT_EQ(yutinf(h, w, rows, ier), 1);
  EXPECT_EQ(ier, 1);
}

}  // namespace
