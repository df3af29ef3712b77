// The positions along a replaced edge carried to its replacement's arcs (majfi1).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "platform/records.h"

namespace {

// A parameter table of one block (the element at list word 1) with one group of entries
// (position, arc, parameter); answers the entries after majfi1.
std::vector<std::pair<I4, R8>> convert(const rec::EdgeLimits& ends, bool reversed,
                                       const std::vector<std::pair<I4, R8>>& entries, I4 position = 7) {
  const I4 c = I4(entries.size());
  const I4 words = 5 + 2 + 4 * c;  // header, block length, group head, entries
  std::vector<I4> table(std::size_t(words + 1), 0);
  if (table.size() < 8) return {};
  table[0] = (words + 1) / 2;
  table[1] = 5;
  table[2] = 1;
  table[3] = (words - 3 + 1) / 2;
  table[5] = c;
  for (I4 k = 0; k < c; ++k) {
    I4* e = &table[std::size_t(7 + 4 * k)];
    e[0] = -position;
    e[1] = entries[std::size_t(k)].first;
    std::memcpy(e + 2, &entries[std::size_t(k)].second, 8);
  }
  const I4 list[2] = {4711, 0};
  const std::int8_t reversal = reversed ? -1 : 0;
  majfi1(table.data(), 1, position, list, &ends, reversal);
  std::vector<std::pair<I4, R8>> out;
  for (I4 k = 0; k < c; ++k) {
    const I4* e = &table[std::size_t(7 + 4 * k)];
    R8 u = 0;
    std::memcpy(&u, e + 2, 8);
    out.emplace_back(e[1], u);
  }
  return out;
}

TEST(MergeWires, PositionsFollowTheNewArcs) {
  const rec::EdgeLimits ends{1, 3, 0, 0.25, 0.5};
  struct Case {
    const char* name;
    bool reversed;
    std::pair<I4, R8> in, out;
  };
  for (const Case& c : std::vector<Case>{{"first arc", false, {1, 0.625}, {1, 0.5}},
                                         {"inner arc", false, {2, 0.3}, {2, 0.3}},
                                         {"last arc", false, {3, 0.25}, {3, 0.5}},
                                         {"first arc reversed", true, {1, 0.625}, {3, 0.5}},
                                         {"inner arc reversed", true, {2, 0.3}, {2, 0.7}},
                                         {"last arc reversed", true, {3, 0.25}, {1, 0.5}},
                                         {"beyond the far end", false, {4, 0.5}, {4, 0.5}},
                                         {"before the start, reversed", true, {0, 0.5}, {0, 0.5}}}) {
    SCOPED_TRACE(c.name);
    const auto got = convert(ends, c.reversed, {c.in});
    EXPECT_EQ(got[0].first, c.out.first);
    EXPECT_NEAR(got[0].second, c.out.second, 1e-15);
  }
}

TEST(MergeWires, ADegenerateEndArcNeverDividesByZero) {
  // Both ends on one arc at one parameter, the first end at the end of its arc, the last
  // end at the start of its arc: every conversion stays finite.
  for (const rec::EdgeLimits ends : {rec::EdgeLimits{2, 2, 0, 0.4, 0.4}, rec::EdgeLimits{1, 2, 0, 1.0, 0.0}})
    for (const bool reversed : {false, true}) {
      const auto got = convert(ends, reversed, {{ends.firstArc, ends.t1}, {ends.lastArc, ends.t2}});
      for (const auto& [arc, u] : got) {
        EXPECT_TRUE(std::isfinite(u)) << arc;
        EXPECT_GE(arc, 1);
      }
    }
}

}  // namespace
