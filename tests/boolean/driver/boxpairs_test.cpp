// The sweep that finds the boxes meeting each row against a plain scan of the later rows,
// on few rows (tried pair by pair) and on many.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "boolean/driver/boxpairs.h"

namespace {

using p1::Box6;

// The rows j > i a scan of the later rows finds meeting row i.
std::vector<I4> scanAfter(const std::vector<Box6>& boxes, const std::vector<std::uint8_t>& taken, std::size_t i) {
  std::vector<I4> out;
  if (taken[i] == 0) return out;
  for (std::size_t j = i + 1; j < boxes.size(); ++j) {
    const Box6& a = boxes[i];
    const Box6& b = boxes[j];
    if (taken[j] != 0 && a[0] <= b[1] && b[0] <= a[1] && a[2] <= b[3] && b[2] <= a[3] && a[4] <= b[5] &&
        b[4] <= a[5])
      out.push_back(I4(j));
  }
  return out;
}

void expectSameAsScan(const std::vector<Box6>& boxes, const std::vector<std::uint8_t>& taken, const std::string& name) {
  p1::MeetingBoxes m;
  m.build(boxes, taken);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto found = m.after(i);
    EXPECT_EQ(std::vector<I4>(found.begin(), found.end()), scanAfter(boxes, taken, i)) << name << ", row " << i;
  }
}

Box6 cube(R4 x, R4 y, R4 z, R4 side) { return {x, x + side, y, y + side, z, z + side}; }

constexpr R4 kNaN = std::numeric_limits<R4>::quiet_NaN();
constexpr R4 kFar = 1e20f;

struct Case {
  std::string name;
  std::vector<Box6> boxes;
  std::vector<std::uint8_t> taken;  // empty: all taken
};

TEST(MeetingBoxes, SameRowsInTheSameOrderAsAScan) {
  std::vector<Case> cases = {
      {"none", {}, {}},
      {"one row", {cube(0, 0, 0, 1)}, {}},
      {"apart", {cube(0, 0, 0, 1), cube(2, 0, 0, 1), cube(0, 2, 0, 1), cube(0, 0, 2, 1)}, {}},
      // faces touching at a bound meet; equal lower x bounds in either order
      {"touching", {cube(1, 0, 0, 1), cube(0, 0, 0, 1), cube(1, 1, 1, 1), cube(0, 0, 1, 1)}, {}},
      {"equal boxes", {cube(0, 0, 0, 1), cube(0, 0, 0, 1), cube(0, 0, 0, 1)}, {}},
      // apart in x only by the order of the sort, met in y and z
      {"x decides", {cube(5, 0, 0, 1), cube(0, 0, 0, 1), cube(0.5f, 0, 0, 1), cube(5.5f, 0, 0, 1)}, {}},
      // the first and the last row meet, nothing between
      {"first and last", {cube(0, 0, 0, 1), cube(3, 3, 3, 1), cube(6, 6, 6, 1), cube(0.5f, 0.5f, 0.5f, 1)}, {}},
      // a long box reaching far along x meets rows far down the sorted order
      {"long box", {{-100, 100, 0, 1, 0, 1}, cube(-50, 0, 0, 1), cube(0, 0, 0, 1), cube(50, 0, 0, 1), cube(50, 5, 0, 1)}, {}},
      // the whole space: every other row
      {"whole", {cube(0, 0, 0, 1), {-kFar, kFar, -kFar, kFar, -kFar, kFar}, cube(5, 5, 5, 1)}, {}},
      // an inverted box (two faces' boxes that do not overlap) meets only what its bounds reach
      {"inverted", {{2, 1, 0, 1, 0, 1}, cube(0, 0, 0, 1.5f), cube(1.5f, 0, 0, 1), cube(0.5f, 0, 0, 0.6f)}, {}},
      // a NaN bound meets nothing
      {"nan", {{kNaN, 1, 0, 1, 0, 1}, cube(0, 0, 0, 1), {0, 1, 0, kNaN, 0, 1}, cube(0.5f, 0.5f, 0.5f, 1)}, {}},
      // rows not taken meet nothing, either side
      {"not taken", {cube(0, 0, 0, 1), cube(0.5f, 0, 0, 1), cube(0.2f, 0, 0, 1), cube(0.7f, 0, 0, 1)}, {1, 0, 1, 0}},
  };
  // the rows of all the cases above in one table: past the few rows tried pair by pair
  Case all{"all of the above", {}, {}};
  for (const Case& c : cases) {
    all.boxes.insert(all.boxes.end(), c.boxes.begin(), c.boxes.end());
    for (std::size_t k = 0; k < c.boxes.size(); ++k) all.taken.push_back(c.taken.empty() ? 1 : c.taken[k]);
  }
  cases.push_back(all);
  // many rows: a grid of circles' boxes on a plate with the plate's own box and overlaps
  Case grid{"grid", {}, {}};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      grid.boxes.push_back(cube(R4(8 * i), R4(8 * j), 0, 4));
      grid.boxes.push_back(cube(R4(8 * i + 3), R4(8 * j), 0, 4));  // meets the one before
    }
  grid.boxes.insert(grid.boxes.begin() + 40, Box6{0, 100, 0, 100, 0, 0});
  cases.push_back(grid);
  Case random{"random", {}, {}};
  std::mt19937 rng(7);
  std::uniform_real_distribution<R4> at(0, 50), side(0, 6);
  for (int k = 0; k < 300; ++k) {
    const R4 x = at(rng), y = at(rng), z = at(rng);
    random.boxes.push_back({x, x + side(rng), y, y + side(rng), z, z + side(rng)});
    random.taken.push_back(k % 7 == 3 ? 0 : 1);
  }
  cases.push_back(random);
  for (Case& c : cases) {
    if (c.taken.empty()) c.taken.assign(c.boxes.size(), 1);
    expectSameAsScan(c.boxes, c.taken, c.name);
  }
}

TEST(MeetingBoxes, BuiltAgainForgetsTheLastRows) {
  p1::MeetingBoxes m;
  m.build(std::vector<Box6>{cube(0, 0, 0, 1), cube(0, 0, 0, 1), cube(0, 0, 0, 1)}, std::vector<std::uint8_t>{1, 1, 1});
  ASSERT_EQ(m.after(0).size(), 2u);
  m.build(std::vector<Box6>{cube(0, 0, 0, 1), cube(5, 0, 0, 1)}, std::vector<std::uint8_t>{1, 1});
  EXPECT_TRUE(m.after(0).empty());
  EXPECT_TRUE(m.after(1).empty());
}

}  // namespace
