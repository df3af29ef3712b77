// Booleans of real solids through the operand-list wrapper, from loading to the written,
// reported result.  Disabled until phases 1 to 4 are written (phase 1 refuses operands that
// meet); each case states the result it must give then.

#include <numbers>

#include "boolean/driver/driver.h"
#include "boolean/result/fixture.h"
#include "platform/sysserv.h"

namespace {

using namespace p5test;
constexpr double kPi = std::numbers::pi;

struct Boolean {
  const char* name;
  I4 opcode;
  std::function<std::pair<I4, I4>()> operands;
  I4 faces;
  double volume, tolerance;
};

TEST(BooleanEndToEnd, DISABLED_BooleansOfBoxesAndCylinders) {
  const Boolean cases[] = {
      {"union of overlapping boxes", 1,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {10, 10, 10}).volume, hostmodel::box({5, 5, 5}, {15, 15, 15}).volume};
       },
       12, 1875.0, 1e-9 * 1875.0},
      {"intersection", 2,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {10, 10, 10}).volume, hostmodel::box({5, 5, 5}, {15, 15, 15}).volume};
       },
       6, 125.0, 1e-9 * 125.0},
      {"difference", 3,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {10, 10, 10}).volume, hostmodel::box({5, 5, 5}, {15, 15, 15}).volume};
       },
       9, 875.0, 1e-9 * 875.0},
      {"box minus a cylinder of its height", 3,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {10, 10, 10}).volume,
                          hostmodel::cylinder({5, 5, 0}, {5, 5, 10}, 3).volume};
       },
       7, 1000.0 - 90.0 * kPi, 1e-4},
      {"box minus a longer cylinder", 3,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {10, 10, 10}).volume,
                          hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume};
       },
       7, 1000.0 - 90.0 * kPi, 1e-4},
      {"plate minus a through cylinder", 3,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {100, 100, 2}).volume,
                          hostmodel::cylinder({50, 50, -1}, {50, 50, 3}, 2).volume};
       },
       7, 20000.0 - 8.0 * kPi, 1e-4},
  };
  for (const Boolean& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const auto [a, b] = c.operands();
    I4 list1[1] = {num(a)}, list2[1] = {num(b)};
    I4 n1 = 1, n2 = 1, ier = -5;
    I4* result = hosttest::area<I4>(4);
    GrowList header{0, 0, 0, 0, 2};
    ASSERT_EQ(sweope(c.opcode, n1, list1, n2, list2, result, header, ier), 0);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(header.count, 1);
    const I4 volume = ptr(growlist::entryAtPosition<I4>(result, header, 1));
    EXPECT_EQ(elemtype::resolvedType(volume), 7);
    if (header.handle != 0) detes(header.handle);
    const Written w = check(volume);
    EXPECT_EQ(w.faces, c.faces);
    EXPECT_NEAR(w.reading.volume, c.volume, c.tolerance);
    testsupport::expectSound();
  }
}

}  // namespace
