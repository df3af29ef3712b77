// Scratch work tables (work::Words) and byte copies beyond 32-bit counts (work::copyBytes).

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "crccop_double.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "shared/blocks.h"
#include "shared/copy.h"
#include "shared/worktable.h"

namespace {

// Checks how work::Words moves between a caller's array and a host table, and how work::copyBytes
// cuts up and orders large copies. Live table counts and a refused allocation show the first;
// recorded crccop calls show the second, so copies of gigabytes run on made-up addresses without
// touching memory.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  // The recorder points to a vector local to a test, so it must be cleared even when an assertion
  // leaves the test early.
  void TearDown() override { sharedtest::recordedCopies = nullptr; }
};

TEST_F(Scratch, WordsLiveInTheFixedAreaUntilTheyOutgrowIt) {
  {
    work::Words none;
    EXPECT_EQ(none.capacity(), 0);
    EXPECT_EQ(none.data(), nullptr);  // no area and no table: nothing to point at
  }
  I4 fixed[3] = {};
  work::Words w(fixed, 3);
  EXPECT_EQ(w.data(), fixed);
  for (I4 k = 1; k <= 3; ++k) w(k) = 10 * k;
  ASSERT_TRUE(w.reserve(3));
  EXPECT_EQ(hosttest::liveTableCount(), 0u);  // the fixed area suffices
  ASSERT_TRUE(w.reserve(8));
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  EXPECT_EQ(w.capacity(), 8);
  ASSERT_NE(w.data(), fixed);
  EXPECT_EQ(std::vector<I4>(w.data(), w.data() + 3), (std::vector<I4>{10, 20, 30}));
  // The refused growth must leave the table of 8 in use, not half replaced.
  hosttest::refuseAllocation(1);
  EXPECT_FALSE(w.reserve(100));
  EXPECT_EQ(w.capacity(), 8);
  w.release();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(w.data(), fixed);
}

std::byte* at(std::uintptr_t address) { return reinterpret_cast<std::byte*>(address); }

TEST_F(Scratch, CopiesBeyondTwoGiBGoInPiecesThatFitTheCount) {
  std::vector<sharedtest::CopyCall> calls;
  sharedtest::recordedCopies = &calls;
  const std::uintptr_t low = std::uintptr_t{1} << 40, high = low + 4096;
  const I8 fiveGiB = I8{5} << 30;
  // 2^31 - 8 bytes per piece: 2147483640 + 2147483640 + 1073741840.
  const I8 piece = 2147483640;
  // The areas lie 4096 bytes apart and overlap, so the order of the pieces matters.
  work::copyBytes(at(high), fiveGiB, at(low));  // destination below: from the start
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].source, at(high));
  EXPECT_EQ(calls[0].destination, at(low));
  EXPECT_EQ(calls[0].bytes, piece);
  EXPECT_EQ(calls[1].source, at(high + piece));
  EXPECT_EQ(calls[1].destination, at(low + piece));
  EXPECT_EQ(calls[1].bytes, piece);
  EXPECT_EQ(calls[2].source, at(high + 2 * piece));
  EXPECT_EQ(calls[2].bytes, 1073741840);
  calls.clear();
  // Going from the start here would overwrite the first 4096 bytes of the second piece's source
  // before they were read.
  work::copyBytes(at(low), fiveGiB, at(high));  // destination above: from the end
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].source, at(low + 2 * piece));
  EXPECT_EQ(calls[0].destination, at(high + 2 * piece));
  EXPECT_EQ(calls[0].bytes, 1073741840);
  EXPECT_EQ(calls[2].source, at(low));
  EXPECT_EQ(calls[2].bytes, piece);
  calls.clear();
  work::copyBytes(at(low), 0, at(high));
  // Zero and negative counts must make no call at all.
  work::copyBytes(at(low), -8, at(high));
  EXPECT_TRUE(calls.empty());
  work::copyBytes(at(low), 24, at(high));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].bytes, 24);
  // Without the recorder the host copies; an overlapping move up keeps every byte.
  sharedtest::recordedCopies = nullptr;
  std::vector<I4> words(8);
  std::iota(words.begin(), words.end(), 1);
  // Words 3 to 5 are both source and destination; a plain word-by-word copy from the start would
  // give 1, 2, 1, 2, 1, 2, 1, 8.
  work::copyBytes(words.data(), 5 * 4, words.data() + 2);
  EXPECT_EQ(words, (std::vector<I4>{1, 2, 1, 2, 3, 4, 5, 8}));
}

}  // namespace
