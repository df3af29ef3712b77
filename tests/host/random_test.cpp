// Random numbers: the Lehmer generator behind ray casting.

#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"
#include "platform/sysserv.h"

namespace {

// Checks randu, which replaces the state s by 16807 * s mod 2147483647, hands the new state to
// both state arguments and returns 2 * s / 2147483647 - 1.
class Randu : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(Randu, IsTheMinimalStandardLehmerGenerator) {
  // The generator's published check: from state 1, the 10 000th state is 1043618065.
  I4 seed = 1;
  R8 number = 0;
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(randu(seed, seed, number), 0);
  EXPECT_EQ(seed, 1043618065);
  EXPECT_DOUBLE_EQ(number, 2.0 * 1043618065 / 2147483647.0 - 1.0);
}

TEST_F(Randu, FromSeed32000TheSequenceIsFixedAndInsideTheOpenInterval) {
  auto run = [](int n) {
    I4 a = 32000, b = 0;
    std::vector<R8> out;
    for (int i = 0; i < n; ++i) {
      R8 x = 0;
      randu(a, b, x);
      EXPECT_EQ(a, b);
      out.push_back(x);
    }
    return out;
  };
  const auto first = run(30000);
  EXPECT_EQ(first, run(30000));
  // The product is below the modulus, so nothing is reduced and the number is about -0.499.
  EXPECT_DOUBLE_EQ(first[0], 2.0 * 537824000 / 2147483647.0 - 1.0);  // 32000 * 16807
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_GT(first[i], -1.0) << i;
    ASSERT_LT(first[i], 1.0) << i;
  }
}

TEST_F(Randu, StatesOutsideTheGeneratorRangeStartFromOne) {
  // Valid states run from 1 to 2147483646. Other starts count as 1, so the first new state is
  // 16807.
  for (I4 start : {0, -1, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(start);
    I4 a = start, b = 0;
    R8 x = 2;
    randu(a, b, x);
    EXPECT_EQ(a, 16807);
    EXPECT_EQ(b, 16807);
    EXPECT_GT(x, -1.0);
  }
}

}  // namespace
