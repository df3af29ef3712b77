// Record locators: arcs of curve records and patches of limited-surface records.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

// A curve record whose arc k has the given length; each arc's sampling field holds k.
std::vector<std::uint64_t> curveRecord(const std::vector<I2>& lengths) {
  I4 words = 1;
  for (I2 l : lengths) words += l;
  std::vector<std::uint64_t> r(words, 0);
  rec::store(r.data(), rec::CurveHead{I2(lengths.size()), rec::CurveHead::kFormat, 0, 0});
  I4 w = 2;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    rec::store(r.data(), rec::ArcHeader{lengths[k], 1, I2(k + 1), 0}, w);
    w += lengths[k];
  }
  return r;
}

TEST(MathsLocators, AdrarcWalksTheArcLengthsAndWrapsPastTheLastArc) {
  const auto curve = curveRecord({4, 6, 10});
  struct Case {
    I4 arc, position, result;
  };
  const Case cases[] = {
      {1, 2, 0}, {2, 6, 0}, {3, 12, 0},
      {4, 2, 0}, {5, 6, 0}, {7, 2, 0},  // arc A + k is arc k, also beyond 2A
      {0, 1, 1}, {-2, 1, 1},
  };
  for (const Case& k : cases) {
    I4 position = -5;
    EXPECT_EQ(adrarc(curve.data(), k.arc, position), k.result) << "arc " << k.arc;
    EXPECT_EQ(position, k.position) << "arc " << k.arc;
    if (k.result == 0) {
      const I4 arc = (k.arc - 1) % 3 + 1;
      EXPECT_EQ(rec::load<rec::ArcHeader>(curve.data(), position).samples, arc);
    }
  }
  // An empty record.
  const auto empty = curveRecord({});
  I4 position = -5;
  EXPECT_EQ(adrarc(empty.data(), 1, position), 1);
  EXPECT_EQ(position, 1);
  // A damaged length stops the walk past it, not before.
  auto damaged = curveRecord({4, 6, 10});
  rec::store(damaged.data(), rec::ArcHeader{0, 1, 2, 0}, 6);
  EXPECT_EQ(adrarc(damaged.data(), 2, position), 0);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(adrarc(damaged.data(), 3, position), 1);
  EXPECT_EQ(position, 1);
}

// A surface record of nu x nv cells; cell (i, j) has cu = i, cv = j coefficients and its
// sampling field su holds 10 i + j.
std::vector<std::uint64_t> surfaceRecord(I4 nu, I4 nv) {
  I4 words = rec::PatchSurfaceRecord::kHeadWords;
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) words += rec::PatchRecord::words(i, j);
  std::vector<std::uint64_t> r(words, 0);
  rec::store(r.data(), rec::PatchSurfaceRecord{I2(nu), I2(nv), 3, 0, {}});
  I4 w = rec::PatchSurfaceRecord::kHeadWords + 1;
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) {
      rec::PatchRecord p{};
      p.length = I2(rec::PatchRecord::words(i, j));
      p.cu = I2(i);
      p.cv = I2(j);
      p.su = I2(10 * i + j);
      rec::store(r.data(), p, w);
      w += p.length;
    }
  return r;
}

TEST(MathsLocators, AdrcarWalksColumnByColumnAndClampsCells) {
  const auto surface = surfaceRecord(2, 3);
  // Lengths 8, 11, 14 in column 1, then 11, 17, 23.
  struct Case {
    I4 i, j, position, result, cell;
  };
  const Case cases[] = {
      {1, 1, 5, 0, 11},  {1, 2, 13, 0, 12}, {1, 3, 24, 0, 13},
      {2, 1, 38, 0, 21}, {2, 2, 49, 0, 22}, {2, 3, 66, 0, 23},
      {0, 2, 13, 1, 12}, {3, 5, 66, 1, 23}, {2, 0, 38, 1, 21}, {-7, 9, 24, 1, 13},
  };
  for (const Case& k : cases) {
    I4 position = -5;
    EXPECT_EQ(adrcar(surface.data(), k.i, k.j, position), k.result) << k.i << ", " << k.j;
    ASSERT_EQ(position, k.position) << k.i << ", " << k.j;
    EXPECT_EQ(rec::load<rec::PatchRecord>(surface.data(), position).su, k.cell);
  }
  I4 position = -5;
  EXPECT_EQ(adrcar(surface.data(), 2, 2, position, 0), 0);  // the caller's fifth argument
  EXPECT_EQ(position, 49);
  // A record with no cells, and a damaged patch length.
  auto none = surfaceRecord(2, 3);
  rec::store(none.data(), rec::PatchSurfaceRecord{0, 3, 3, 0, {}});
  EXPECT_EQ(adrcar(none.data(), 1, 1, position), 1);
  EXPECT_EQ(position, 1);
  auto damaged = surfaceRecord(2, 3);
  rec::PatchRecord broken{};
  rec::store(damaged.data(), broken, 13);
  EXPECT_EQ(adrcar(damaged.data(), 1, 2, position), 0);
  EXPECT_EQ(position, 13);
  EXPECT_EQ(adrcar(damaged.data(), 2, 1, position), 1);
  EXPECT_EQ(position, 1);
}

class MathsLocatorsElements : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }

  I4 define(I4 type, I4 subtype, const std::vector<std::uint64_t>& zone2) {
    I4 element = 0, ier = -1;
    EXPECT_EQ(defele(blk::currentModel(), type, subtype, 0, nullptr, nullptr, 0, 0, 2, I4(zone2.size()),
                     zone2.empty() ? nullptr : zone2.data(), element, ier),
              0);
    EXPECT_EQ(ier, 0);
    return element;
  }
};

TEST_F(MathsLocatorsElements, AdrsugLocatesTheSurfaceRecordOfALimitedSurface) {
  const auto grid = surfaceRecord(3, 2);
  const I4 surface = define(5, 0, grid);
  I4 length = 0, address = 0, na = 0, nb = 0, ier = -1;
  ASSERT_EQ(adrsug(43, surface, length, address, na, nb, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(length, I4(grid.size()));
  EXPECT_EQ(na, 3);
  EXPECT_EQ(nb, 2);
  // The address is adres1's: the record lies at data word ElementRecordBase + address.
  I4 a1 = 0, l1 = 0;
  ASSERT_EQ(adres1(surface, 2, a1, l1), 0);
  EXPECT_EQ(address, a1);
  I4 position = 0;
  EXPECT_EQ(adrcar(blk::zoneStart(address), 3, 2, position), 0);
  EXPECT_EQ(rec::load<rec::PatchRecord>(blk::zoneStart(address), position).su, 32);

  // Through the indirection type 232.
  const I4 indirect = define(232, 5, grid);
  ier = -1;
  EXPECT_EQ(adrsug(43, indirect, length, address, na, nb, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(na, 3);

  // Not a limited surface, unknown, and no zone 2.
  const I4 plane = define(4, 0, std::vector<std::uint64_t>(9, 0));
  na = -5;
  EXPECT_EQ(adrsug(43, plane, length, address, na, nb, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(na, -5);
  EXPECT_EQ(adrsug(43, 0, length, address, na, nb, ier), 1);
  EXPECT_EQ(ier, 27);
  const I4 bare = define(5, 0, {});
  EXPECT_EQ(adrsug(43, bare, length, address, na, nb, ier), 1);
  EXPECT_EQ(ier, 202);
}

}  // namespace
