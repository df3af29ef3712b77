// Sorting rows in place by a key column.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "host/host.h"
#include "host/hostlog.h"
#include "platform/sysserv.h"

namespace {

class Sort : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

constexpr R8 kNaN = std::numeric_limits<R8>::quiet_NaN();
constexpr R8 kInf = std::numeric_limits<R8>::infinity();

TEST_F(Sort, I4RowsMoveWholeByAKeyThatIsNotTheFirstColumnAndKeepTheirOrderOnEqualKeys) {
  // Rows of 3: (id, key, payload); equal keys must keep the input order of their ids.
  I4 rows[] = {1, 30, -1, 2, 10, -2, 3, 20, -3, 4, 10, -4, 5, -7, -5, 6, 20, -6};
  const I4 expected[] = {5, -7, -5, 2, 10, -2, 4, 10, -4, 3, 20, -3, 6, 20, -6, 1, 30, -1};
  I4 work[3];
  ASSERT_EQ(sori4(rows, 3, 6, 2, work), 0);
  EXPECT_EQ(std::vector<I4>(std::begin(rows), std::end(rows)), std::vector<I4>(std::begin(expected), std::end(expected)));
}

TEST_F(Sort, R8SortsNaNLastAndTreatsSignedZerosAsEqual) {
  // Rows of 2: (key, id).
  R8 rows[] = {kNaN, 1, 2.5, 2, -0.0, 3, -kInf, 4, 0.0, 5, kNaN, 6, kInf, 7, -1e300, 8};
  const R8 ids[] = {4, 8, 3, 5, 2, 7, 1, 6};
  R8 work[2];
  ASSERT_EQ(sorr8(rows, 2, 8, 1, work), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[2 * i + 1], ids[i]) << "row " << i + 1;
  EXPECT_TRUE(std::isnan(rows[12]) && std::isnan(rows[14]));
  EXPECT_TRUE(std::signbit(rows[4]));  // -0.0 stays first of the equal zeros, bits intact
}

// Against a reference stable sort, on many rows with few distinct keys (so that stability
// matters), on rows that start misaligned, and on sorted and reversed input.  The row count
// also keeps an algorithm worse than n log n from finishing in time.
template <class T>
void checkAgainstReference(I4 rowWords, I4 key, std::size_t misalign, int shape, I4 n = 20000) {
  std::mt19937 rng(1234 + rowWords * 10 + key);
  std::vector<std::vector<T>> reference(n, std::vector<T>(rowWords));
  for (I4 i = 0; i < n; ++i) {
    for (I4 w = 0; w < rowWords; ++w) reference[i][w] = static_cast<T>(static_cast<I4>(rng() % 1000) - 500);
    const I4 spread = n < 100 ? 4 : 50;
    const I4 k = shape == 0 ? static_cast<I4>(rng() % spread) : shape == 1 ? i / 7 : (n - i) / 7;
    reference[i][key - 1] = static_cast<T>(k);
  }
  std::vector<unsigned char> buffer(misalign + sizeof(T) * rowWords * n);
  for (I4 i = 0; i < n; ++i)
    std::memcpy(buffer.data() + misalign + sizeof(T) * rowWords * i, reference[i].data(), sizeof(T) * rowWords);
  std::stable_sort(reference.begin(), reference.end(),
                   [&](const auto& a, const auto& b) { return a[key - 1] < b[key - 1]; });
  std::vector<T> work(rowWords);
  I4 answer = 0;
  if constexpr (sizeof(T) == 8) answer = sorr8(buffer.data() + misalign, rowWords, n, key, work.data());
  else answer = sori4(buffer.data() + misalign, rowWords, n, key, work.data());
  ASSERT_EQ(answer, 0);
  for (I4 i = 0; i < n; ++i) {
    std::vector<T> row(rowWords);
    std::memcpy(row.data(), buffer.data() + misalign + sizeof(T) * rowWords * i, sizeof(T) * rowWords);
    ASSERT_EQ(row, reference[i]) << "row " << i + 1;
  }
}

TEST_F(Sort, MatchesAStableReferenceSortOnLargeAndMisalignedInput) {
  struct Case {
    I4 rowWords, key;
    std::size_t misalign;
    int shape;  // 0 random keys, 1 already sorted, 2 reversed
  };
  const Case cases[] = {{1, 1, 0, 0}, {5, 3, 0, 0}, {5, 4, 3, 0}, {2, 2, 1, 1}, {3, 1, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rowWords " << c.rowWords << " key " << c.key << " misalign "
                                    << c.misalign << " shape " << c.shape);
    checkAgainstReference<I4>(c.rowWords, c.key, c.misalign, c.shape);
    checkAgainstReference<R8>(c.rowWords, c.key, c.misalign, c.shape);
  }
}

// A few rows (up to 32 sorted by insertion, permuted on the stack up to 2 KiB) on both
// sides of those limits, in row count and in row length.
TEST_F(Sort, FewRowsMatchAStableReferenceSortOnBothSidesOfTheStackLimit) {
  struct Case {
    I4 rowWords, key;
    std::size_t misalign;
    int shape;
  };
  const Case cases[] = {{1, 1, 0, 0}, {2, 1, 0, 0}, {2, 2, 3, 0}, {3, 2, 1, 2}, {4, 4, 0, 1}, {9, 5, 2, 0}, {70, 3, 0, 0}};
  for (const auto& c : cases)
    for (const I4 n : {2, 3, 7, 16, 31, 32, 33, 40, 64, 300}) {
      SCOPED_TRACE(testing::Message() << "rowWords " << c.rowWords << " key " << c.key << " misalign " << c.misalign
                                      << " shape " << c.shape << " rows " << n);
      checkAgainstReference<I4>(c.rowWords, c.key, c.misalign, c.shape, n);
      checkAgainstReference<R8>(c.rowWords, c.key, c.misalign, c.shape, n);
    }
}

TEST_F(Sort, BadRowLengthOrKeyIsRefusedWithNothingMoved) {
  struct Case {
    I4 rowWords, key;
  };
  const Case cases[] = {{0, 1}, {-2, 1}, {3, 0}, {3, 4}, {3, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rowWords " << c.rowWords << " key " << c.key);
    I4 ints[] = {3, 2, 1, 0, -1, -2};
    R8 reals[] = {3, 2, 1, 0, -1, -2};
    EXPECT_EQ(sori4(ints, c.rowWords, 2, c.key, nullptr), 1);
    EXPECT_EQ(sorr8(reals, c.rowWords, 2, c.key, nullptr), 1);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[5], -2);
    EXPECT_EQ(reals[0], 3.0);
    EXPECT_EQ(reals[5], -2.0);
  }
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 2 * std::size(cases));
}

TEST_F(Sort, NoRowsOrOneRowIsAlreadySorted) {
  for (I4 count : {-1, 0, 1}) {
    I4 ints[] = {9, 8};
    R8 reals[] = {9, 8};
    EXPECT_EQ(sori4(ints, 1, count, 1, nullptr), 0);
    EXPECT_EQ(sorr8(reals, 1, count, 1, nullptr), 0);
    EXPECT_EQ(ints[0], 9);
    EXPECT_EQ(reals[0], 9.0);
  }
}

TEST_F(Sort, KictriSortsNumbersAndDropsRepeats) {
  struct Case {
    std::vector<I4> in, out;
  };
  for (const Case& c : {Case{{1000007, 1000003, 1000007, 1000001, 1000003}, {1000001, 1000003, 1000007}},
                        Case{{5, 5, 5}, {5}}, Case{{9}, {9}}, Case{{}, {}}, Case{{-2, 3, -2, 0}, {-2, 0, 3}}}) {
    std::vector<I4> table = c.in;
    table.push_back(77);  // beyond the count: untouched
    I4 count = I4(c.in.size());
    EXPECT_EQ(kictri(table.data(), count), 0);
    ASSERT_EQ(count, I4(c.out.size()));
    EXPECT_EQ(std::vector<I4>(table.begin(), table.begin() + count), c.out);
    EXPECT_EQ(table.back(), 77);
  }
  I4 negative = -1;
  EXPECT_EQ(kictri(nullptr, negative), 1);
  EXPECT_EQ(negative, -1);
}

}  // namespace
