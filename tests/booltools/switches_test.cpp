// Debug switches, mode words, the failure element list and the hook of the edge-chain walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "support/refusal.h"
#include "workbase/boxfixture.h"

namespace {

using wbtest::WorkBase;

// Looks the handle up among the tables the host holds now. A handle that is no longer live gives
// 0, so a size check on a freed table fails instead of passing by chance.
std::size_t tableBytes(I4 handle) {
  for (const auto& t : hosttest::liveTables())
    if (t.handle == handle) return t.bytes;
  return 0;
}

// Mode 1 stores the value in the switch and mode 0 reads it back. The local is zeroed between the
// two calls, so the 2 read can come only from the switch.
TEST_F(WorkBase, SwitchesAreReadAndSetByIndex) {
  I4 value = 2, ier = -1;
  ASSERT_EQ(toudiss(1, 1, value, ier), 0);
  EXPECT_EQ(ier, 0);
  value = 0;
  ASSERT_EQ(toudiss(0, 1, value, ier), 0);
  EXPECT_EQ(value, 2);
  value = 7;
  ASSERT_EQ(toudiss(1, 8, value, ier), 0);
  EXPECT_EQ(bt::debugSwitch(8), 7);
}

TEST_F(WorkBase, SwitchesRefuseABadModeOrIndex) {
  struct Case {
    I4 mode, index, ier, code;
  };
  // A bad mode gives 89 and a bad index 161, on reading and setting alike. The trace code adds
  // 1000 to the first and 2000 to the second: 1089 and 2161. Index 9 is the first one past the
  // range, as 8 is accepted above.
  const Case cases[] = {{2, 1, 89, 1089}, {-1, 1, 89, 1089}, {0, 0, 161, 2161}, {1, 9, 161, 2161}, {0, -3, 161, 2161}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << ", " << c.index);
    I4 value = 5, ier = 0;
    EXPECT_EQ(toudiss(c.mode, c.index, value, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(wbtest::lastTraceCode(), c.code);
    EXPECT_EQ(wbtest::lastTraceText(), "TOUDISS ");
  }
  // No refused call may write a switch. This needs the whole table at zero when the test starts.
  for (I4 s : bt::DebugSwitchTable) EXPECT_EQ(s, 0);
}

// Modes 2 and 4 save the first and second word, modes 1 and 3 bring them back. Each touches its
// own word only: after mode 1 read[1] is still 0. Mode 5 changes neither the caller's words nor
// the saved ones.
TEST_F(WorkBase, ModeWordsAreSavedAndRestoredByMode) {
  I4 words[2] = {11, 22};
  soomod(2, words);
  soomod(4, words);
  I4 read[2] = {0, 0};
  soomod(1, read);
  EXPECT_EQ(read[0], 11);
  EXPECT_EQ(read[1], 0);
  soomod(3, read);
  EXPECT_EQ(read[1], 22);
  I4 other[2] = {-1, -2};
  soomod(5, other);
  EXPECT_EQ(other[0], -1);
  EXPECT_EQ(other[1], -2);
  EXPECT_EQ(bt::modeWords[0], 11);
  EXPECT_EQ(bt::modeWords[1], 22);
  // The saved words are global, so 11 and 22 would outlive the test.
  bt::modeWords[0] = bt::modeWords[1] = 0;
}

TEST_F(WorkBase, OnlyTheFirstFailureIsRecorded) {
  const I4 first[] = {5, 6, 7}, second[] = {8, 9};
  I4 ier = -1;
  // The counts come as countB, then countA: here 1 and 2, so three entries are read from the list.
  // The second call also reports success but leaves the record as it is.
  ASSERT_EQ(isterw1(2, 1, 2, first, 4, ier), 0);
  ASSERT_EQ(isterw1(1, 0, 2, second, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  const bt::FailureElementList& f = bt::failureElements;
  EXPECT_EQ(f.mode, 2);
  EXPECT_EQ(f.countA, 2);
  EXPECT_EQ(f.countB, 1);
  EXPECT_EQ(f.value, 4);
  const I4* entries = reinterpret_cast<const I4*>(blk::dataWord(f.start));
  EXPECT_EQ((std::vector<I4>(entries, entries + 3)), (std::vector<I4>{5, 6, 7}));
  // Three entries still get the smallest table: 25 words of 8 bytes hold 50 entries of 4.
  EXPECT_EQ(tableBytes(f.handle), 25u * 8) << "room for 50 entries";
  isterz1();
  isterz1();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(f.taken, 0);
}

TEST_F(WorkBase, SixtyEntriesGetRoomForSixty) {
  std::vector<I4> list(60);
  std::iota(list.begin(), list.end(), 1);
  I4 ier = -1;
  ASSERT_EQ(isterw1(1, 20, 40, list.data(), 0, ier), 0);
  // Beyond 50 entries the size follows the count: 60 entries of 4 bytes fill 30 words of 8.
  EXPECT_EQ(tableBytes(bt::failureElements.handle), 30u * 8);
  EXPECT_EQ(reinterpret_cast<const I4*>(blk::dataWord(bt::failureElements.start))[59], 60);
}

TEST_F(WorkBase, RefusedArgumentsEmptyTheListButTakeTheFlag) {
  struct Case {
    I4 mode, countB, countA;
  };
  const I4 list[] = {1, 2};
  // In turn an unknown mode, both counts zero, and a negative count. The reset at the top of the
  // loop is needed because a refused call keeps the flag, and the next case would then return 0
  // without being examined.
  for (const Case c : {Case{3, 0, 1}, Case{1, 0, 0}, Case{2, -1, 2}}) {
    isterz1();
    I4 ier = 0;
    EXPECT_EQ(isterw1(c.mode, c.countB, c.countA, list, 9, ier), 1);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(bt::failureElements.taken, 1);
    EXPECT_EQ(bt::failureElements.mode, 0);
    EXPECT_EQ(bt::failureElements.countA, 0);
    EXPECT_EQ(bt::failureElements.value, 0);
    EXPECT_EQ(isterw1(1, 0, 1, list, 0, ier), 0) << "later failures are not recorded";
    EXPECT_EQ(bt::failureElements.countA, 0);
  }
}

TEST_F(WorkBase, RefusedTableLeavesModeSetAndNoEntries) {
  const I4 list[] = {1, 2, 3};
  // Resets before each attempt, refuses a different allocation each time and expects error 36 from
  // the call.
  testsupport::refuseEachAllocationInTurn([] { isterz1(); },
                                          [&] {
                                            I4 ier = 0;
                                            isterw1(1, 1, 2, list, 5, ier);
                                            return ier;
                                          },
                                          36, [] {
                                            // Handle 0 means the list's own table was refused. The
                                            // mode is stored before the table is requested, the
                                            // counts and the value only after it is obtained, so 5
                                            // is not kept.
                                            if (bt::failureElements.handle == 0) {
                                              EXPECT_EQ(bt::failureElements.mode, 1);
                                              EXPECT_EQ(bt::failureElements.countA, 0);
                                              EXPECT_EQ(bt::failureElements.countB, 0);
                                              EXPECT_EQ(bt::failureElements.value, 0);
                                            }
                                            isterz1();
                                          });
}

TEST_F(WorkBase, ATooSmallTableIsReleasedBeforeALargerOneIsTaken) {
  const I4 few[] = {1, 2, 3};
  I4 ier = 0;
  ASSERT_EQ(isterw1(1, 0, 3, few, 0, ier), 0);
  bt::failureElements.taken = 0;  // a new attempt without the reset that frees the table
  std::vector<I4> many(80, 4);
  ASSERT_EQ(isterw1(1, 0, 80, many.data(), 0, ier), 0);
  // The first table has room for 50 entries, too few for 80. One live table shows the old one was
  // given back; the new one takes 80 x 4 / 8 = 40 words.
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  EXPECT_EQ(tableBytes(bt::failureElements.handle), 40u * 8);
}

// The host emptied since the list took its table: the table is forgotten without a call
// to free it, and new entries go to a new table, not into memory the host has given to
// another.
TEST_F(WorkBase, ATableOfAnEmptiedHostIsForgottenNotFreed) {
  const I4 few[] = {1, 2, 3}, more[] = {7, 8};
  I4 ier = 0;
  isterz1();
  ASSERT_EQ(isterw1(1, 0, 3, few, 0, ier), 0);
  const I4 old = bt::failureElements.handle;
  host::reset();
  isterz1();
  EXPECT_EQ(bt::failureElements.handle, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);

  ASSERT_EQ(isterw1(1, 0, 3, few, 0, ier), 0);
  host::reset();
  I4 position = 0, handle = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 25, position, handle), 0);  // likely where the list's lay
  // The record still carries the handle from before the host was emptied. Clearing only the flag
  // makes isterw1 itself deal with that stale handle.
  bt::failureElements.taken = 0;  // a new attempt without the reset
  ASSERT_EQ(isterw1(1, 0, 2, more, 0, ier), 0);
  EXPECT_NE(bt::failureElements.handle, old);
  EXPECT_NE(bt::failureElements.handle, handle);
  // The list's new table and the one taken here by altes. The reset below frees the first only, so
  // the second is released by hand.
  EXPECT_EQ(hosttest::liveTableCount(), 2u);
  const I8* other = reinterpret_cast<const I8*>(blk::dataWord(position));
  EXPECT_TRUE(std::all_of(other, other + 25, [](I8 w) { return w == 0; })) << "the other table written into";
  isterz1();
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
  detes(handle);
}

TEST_F(WorkBase, TheEdgeChainHookOnlyClearsIer) {
  I4 a = 1, ier = 5;
  EXPECT_EQ(isterw(&a, &a, &a, &a, &a, &a, ier), 0);
  EXPECT_EQ(ier, 0);
}

}  // namespace
