// The in-place list of the element records against std::vector: the same items in the same
// order through pushes, insertions and erasures across the in-place size, copies and moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/core/inlinelist.h"

namespace {

using List = host::InlineList<int, 3>;

// Each value is one change that apply makes to the list and to a vector alike. PushOwnFirst and
// InsertOwnLast hand the list a reference to one of its own items, which a growth or a shift could
// overwrite before it is read.
enum class Op { Push, PushOwnFirst, Insert, InsertOwnLast, Erase, EraseRange, EraseOdd, Clear, Copy, Move, Reserve };

struct Step {
  Op op;
  // Read by Insert, Erase and EraseRange; the other ops ignore it.
  int at;     // index, from the end when negative
  // Read by Push, EraseRange and Reserve; Erase removes one item whatever it says.
  int count;  // items pushed, erased or reserved
};

// An index from the front, or from the end when negative (-1 the last of `size`).
std::size_t indexOf(int at, std::size_t size) {
  // With size 5, -2 gives 3. Nothing is checked, so a step must name a position that exists when
  // it runs: -1 with size 0 would wrap to a huge index.
  return at < 0 ? size - static_cast<std::size_t>(-at) : static_cast<std::size_t>(at);
}

// `next` is carried across steps by reference, so each new item gets a value not used before and a
// misplaced one shows in the comparison.
void apply(const Step& s, List& list, std::vector<int>& want, int& next) {
  switch (s.op) {
    case Op::Push:
      for (int k = 0; k < s.count; ++k) {
        list.push_back(next);
        want.push_back(next++);
      }
      break;
    case Op::PushOwnFirst: {  // the item pushed lies in the list, which may move
      list.push_back(list[0]);
      const int first = want[0];
      want.push_back(first);
      break;
    }
    case Op::Insert: {
      // A list of n items has n + 1 places to insert at: with 3 items, -1 gives 3 (the end) and -2
      // gives 2 (before the last).
      const std::size_t k = indexOf(s.at, want.size() + 1);  // -1: at the end
      // insert must return the position of the new item; `next` moves on only after the vector has
      // taken the same value.
      EXPECT_EQ(*list.insert(list.begin() + k, next), next);
      want.insert(want.begin() + static_cast<std::ptrdiff_t>(k), next++);
      break;
    }
    case Op::InsertOwnLast: {
      list.insert(list.begin(), list.back());
      // The expected result is built without a self-referring insert: {1, 2, 3} becomes {1, 2, 3,
      // 3}, then the rotation brings the last to the front, {3, 1, 2, 3}.
      want.push_back(want.back());
      std::rotate(want.begin(), want.end() - 1, want.end());
      break;
    }
    case Op::Erase: {
      const std::size_t k = indexOf(s.at, want.size());
      list.erase(list.begin() + k);
      want.erase(want.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    }
    case Op::EraseRange: {
      const std::size_t k = indexOf(s.at, want.size());
      // The range is half open, so a count of 0 is an empty range and must leave the list as it
      // was.
      list.erase(list.begin() + k, list.begin() + k + s.count);
      want.erase(want.begin() + static_cast<std::ptrdiff_t>(k), want.begin() + static_cast<std::ptrdiff_t>(k) + s.count);
      break;
    }
    case Op::EraseOdd: {
      auto odd = [](int v) { return v % 2 != 0; };
      EXPECT_EQ(list.eraseIf(odd), static_cast<std::size_t>(std::erase_if(want, odd)));
      break;
    }
    case Op::Clear:
      list.clear();
      want.clear();
      break;
    case Op::Copy: {
      const List copy(list);
      List assigned;
      // Gives the target an item of its own, which the assignment must replace rather than keep.
      assigned.push_back(-1);
      assigned = copy;
      EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), want);
      // Later steps run on a copy of a copy, so storage shared by mistake would show there too.
      list = assigned;
      break;
    }
    case Op::Move: {
      List moved(std::move(list));
      // The source of a move must end empty and back on its in-place storage, since the next line
      // assigns to it again.
      EXPECT_TRUE(list.empty());
      EXPECT_TRUE(list.inPlace());
      list = std::move(moved);
      break;
    }
    case Op::Reserve:
      list.reserve(static_cast<std::size_t>(s.count));
      EXPECT_GE(list.capacity(), static_cast<std::size_t>(s.count));
      break;
  }
}

TEST(CoreInlineList, KeepsTheItemsAVectorWouldThroughEveryChange) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // In the second case the size runs 3, 4, 3, 1, 10, crossing the in-place 3 both ways. In the
  // erasure case 1..12 loses its ends, then 5 to 8, then nothing, then the odd items, leaving 2,
  // 4, 10.
  const std::vector<Case> cases = {
      {"in place only", {{Op::Push, 0, 3}, {Op::Erase, 1, 0}, {Op::Insert, 0, 0}, {Op::Copy, 0, 0}, {Op::Move, 0, 0}}},
      {"past the place and back", {{Op::Push, 0, 3}, {Op::Push, 0, 1}, {Op::Erase, 0, 0}, {Op::EraseRange, 0, 2}, {Op::Push, 0, 9}}},
      {"its own items pushed at full size",
       {{Op::Push, 0, 3}, {Op::PushOwnFirst, 0, 0}, {Op::Push, 0, 2}, {Op::PushOwnFirst, 0, 0}, {Op::InsertOwnLast, 0, 0}}},
      {"its own last item inserted at full size", {{Op::Push, 0, 3}, {Op::InsertOwnLast, 0, 0}, {Op::InsertOwnLast, 0, 0}}},
      {"insertions at the front, middle and end",
       {{Op::Insert, 0, 0}, {Op::Insert, 0, 0}, {Op::Insert, 1, 0}, {Op::Insert, -1, 0}, {Op::Insert, 2, 0}, {Op::Insert, -2, 0}}},
      {"erasures at the first and last item and of ranges",
       {{Op::Push, 0, 12}, {Op::Erase, 0, 0}, {Op::Erase, -1, 0}, {Op::EraseRange, 3, 4}, {Op::EraseRange, 0, 0}, {Op::EraseOdd, 0, 0}}},
      {"cleared on the heap, then refilled", {{Op::Push, 0, 10}, {Op::Clear, 0, 0}, {Op::Push, 0, 2}, {Op::Copy, 0, 0}, {Op::Push, 0, 20}}},
      {"copies and moves on the heap", {{Op::Push, 0, 7}, {Op::Copy, 0, 0}, {Op::Move, 0, 0}, {Op::EraseOdd, 0, 0}, {Op::Move, 0, 0}}},
      {"reserved, then filled", {{Op::Reserve, 0, 2}, {Op::Push, 0, 2}, {Op::Reserve, 0, 50}, {Op::Push, 0, 60}, {Op::Insert, 30, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    std::vector<int> want;
    int next = 1;
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      SCOPED_TRACE(k);
      apply(c.steps[k], list, want, next);
      // Ends the test on a mismatch, because apply works out its indices from want.size() and uses
      // them on the list.
      ASSERT_EQ(list.size(), want.size());
      EXPECT_EQ(std::vector<int>(list.begin(), list.end()), want);
      EXPECT_EQ(list.empty(), want.empty());
      if (!want.empty()) {
        EXPECT_EQ(list.front(), want.front());
        EXPECT_EQ(list.back(), want.back());
      }
      EXPECT_GE(list.capacity(), list.size());
    }
  }
}

}  // namespace
