// Sorting integer rows on key columns (tousor): lexicographic order of the keys in their
// list's order, checked against an ordinary sort of the same rows; the run of rows holding
// a key (toupos), checked against a linear count; repeated rows removed (tousup).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "support/refusal.h"

namespace {

class SortedTables : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

using Rows = std::vector<std::vector<I4>>;

std::vector<I4> flat(const Rows& rows) {
  std::vector<I4> out;
  for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// The key columns of each row, in order.
Rows keysOf(const std::vector<I4>& table, I4 width, const std::vector<I4>& cols) {
  Rows out;
  for (std::size_t r = 0; r * std::size_t(width) < table.size(); ++r) {
    std::vector<I4> k;
    for (const I4 c : cols) k.push_back(table[r * std::size_t(width) + std::size_t(c - 1)]);
    out.push_back(k);
  }
  return out;
}

TEST_F(SortedTables, RowsInOrderOfTheirKeys) {
  std::mt19937 random(7);
  struct Case {
    const char* name;
    I4 width, rows;
    std::vector<I4> cols;
    I4 range;
  };
  const Case cases[] = {
      {"three words on columns 3 then 1", 3, 40, {3, 1}, 4},
      {"two words on column 2", 2, 25, {2}, 6},
      {"twelve words on six keys", 12, 60, {5, 2, 7, 1, 12, 9}, 3},
      {"negative keys", 2, 30, {1, 2}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows(std::size_t(c.rows), std::vector<I4>(std::size_t(c.width)));
    for (auto& r : rows)
      for (auto& v : r) v = I4(random() % std::uint32_t(c.range)) - (c.name[0] == 'n' ? c.range / 2 : 0);
    std::vector<I4> table = flat(rows);
    Rows expected = keysOf(table, c.width, c.cols);
    std::sort(expected.begin(), expected.end());
    I4 ier = -1;
    EXPECT_EQ(tousor(I4(c.cols.size()), c.cols.data(), c.width, c.rows, table.data(), ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(keysOf(table, c.width, c.cols), expected);
    // the rows are moved whole
    Rows after;
    for (std::size_t r = 0; r < rows.size(); ++r)
      after.emplace_back(table.begin() + std::ptrdiff_t(r * std::size_t(c.width)),
                         table.begin() + std::ptrdiff_t((r + 1) * std::size_t(c.width)));
    std::sort(after.begin(), after.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(after, rows);
  }
}

TEST_F(SortedTables, SmallTablesAndNoKeys) {
  std::vector<I4> table{5, 1, 3, 2, 4, 0};
  const I4 col = 1;
  I4 ier = -1;
  EXPECT_EQ(tousor(1, &col, 2, 1, table.data(), ier), 0);  // one row: unchanged
  EXPECT_EQ(tousor(1, &col, 2, 0, table.data(), ier), 0);
  EXPECT_EQ(table, (std::vector<I4>{5, 1, 3, 2, 4, 0}));
  EXPECT_EQ(tousor(0, &col, 2, 3, table.data(), ier), 0);  // no keys: column cols[0] still
  EXPECT_EQ(table, (std::vector<I4>{3, 2, 4, 0, 5, 1}));
  EXPECT_EQ(hosttest::allocationRequests(), 0);
  const I4 bad = 3;
  EXPECT_EQ(tousor(1, &bad, 2, 3, table.data(), ier), 1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2161);
  EXPECT_EQ(table, (std::vector<I4>{3, 2, 4, 0, 5, 1}));
}

TEST_F(SortedTables, WideRowsTakeAScratchRow) {
  const I4 width = 315, rows = 3, col = 315;
  std::vector<I4> table(std::size_t(width * rows));
  for (I4 r = 0; r < rows; ++r)
    for (I4 k = 0; k < width; ++k) table[std::size_t(r * width + k)] = (rows - r) * 1000 + k;
  std::vector<I4> sorted;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        sorted = table;
      },
      [&] {
        I4 ier = 0;
        tousor(1, &col, width, rows, sorted.data(), ier);
        if (ier != 0) {
          EXPECT_EQ(sorted, table);  // unchanged
          const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
          EXPECT_TRUE(t != nullptr && t->text == "TOUSOR; " && t->code == 1036);
        }
        return ier;
      },
      36);
  for (I4 r = 0; r < rows; ++r) EXPECT_EQ(sorted[std::size_t(r * width)], (r + 1) * 1000);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// The run of a key in one column of two-word rows: the answers named for the keys
// 1, 3, 3, 3, 5, and for random sorted tables a run whose length is the number of rows
// holding the key.
TEST_F(SortedTables, RunOfAKey) {
  const std::vector<I4> table = {9, 1, 9, 3, 9, 3, 9, 3, 9, 5};  // column 2 the key
  struct Case {
    I4 key, first, last;
  } cases[] = {{3, 2, 4}, {4, 5, 4}, {6, 0, -1}, {0, 0, -1}, {1, 1, 1}, {5, 5, 5}, {2, 2, 1}};
  for (const Case& c : cases) {
    I4 first = 99, last = 99;
    toupos(2, 5, 2, table.data(), c.key, first, last);
    EXPECT_EQ(first, c.first) << c.key;
    EXPECT_EQ(last, c.last) << c.key;
  }
  I4 first = 99, last = 99;
  toupos(2, 0, 2, table.data(), 3, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, -1);

  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<I4> keys(std::size_t(1 + random() % 40));
    for (I4& k : keys) k = I4(random() % 21) - 10;
    std::sort(keys.begin(), keys.end());
    for (I4 key = -12; key <= 12; ++key) {
      toupos(1, I4(keys.size()), 1, keys.data(), key, first, last);
      const auto count = std::count(keys.begin(), keys.end(), key);
      EXPECT_EQ(last - first + 1, count);
      if (count > 0) {
        EXPECT_EQ(keys[std::size_t(first - 1)], key);
        EXPECT_TRUE(first == 1 || keys[std::size_t(first - 2)] < key);
      }
    }
  }
}

// Rows repeating the last kept row on the key columns go, whatever their other columns
// hold; narrow rows move inline, wide ones through the copy service.
TEST_F(SortedTables, RepeatedRowsRemoved) {
  struct Case {
    const char* name;
    std::vector<I4> cols;
    Rows rows, kept;
  } cases[] = {
      {"columns 3 then 1, column 2 differs", {3, 1},
       {{1, 5, 7}, {1, 6, 7}, {2, 0, 7}, {2, 9, 8}, {2, 9, 8}, {3, 1, 8}},
       {{1, 5, 7}, {2, 0, 7}, {2, 9, 8}, {3, 1, 8}}},
      {"all distinct", {1}, {{1, 0}, {2, 0}, {3, 0}}, {{1, 0}, {2, 0}, {3, 0}}},
      {"all equal", {1}, {{4, 1}, {4, 2}, {4, 3}}, {{4, 1}}},
      {"no key columns", {}, {{1, 1}, {2, 2}}, {{1, 1}}},
      {"one row", {1}, {{5, 5}}, {{5, 5}}},
      {"no row", {1}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const I4 pad : {0, 12}) {  // widened to 12 + width words: moved by the copy service
      Rows rows = c.rows, kept = c.kept;
      for (auto* set : {&rows, &kept})
        for (auto& r : *set)
          for (I4 k = 0; k < pad; ++k) r.push_back(r[0] * 100 + k);
      const I4 width = rows.empty() ? 2 : I4(rows[0].size());
      auto table = flat(rows);
      table.resize(table.size() + 4, -77);  // beyond the rows: never written
      I4 n = I4(rows.size());
      tousup(I4(c.cols.size()), c.cols.data(), width, n, table.data());
      EXPECT_EQ(n, I4(kept.size()));
      const auto expected = flat(kept);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), table.begin()));
      EXPECT_TRUE(std::all_of(table.end() - 4, table.end(), [](I4 v) { return v == -77; }));
    }
  }
  I4 value = 12345;
  torsup(value);
  EXPECT_EQ(value, 0);
}

}  // namespace
