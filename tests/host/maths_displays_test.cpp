// Box dumps of the mathematics library: the switch, the lines on unit 6 and the call log.

#include <gtest/gtest.h>

#include <string>

#include "host/maths/mathstest.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/rt.h"

namespace {

// Runs the box dump and display routines and checks two traces of each call: the text captured on
// unit 6 and the entries in displayLog. The switch, the log and the units live outside the
// fixture, so SetUp resets the switch and log before it starts the capture, and TearDown resets
// them again with the units. Tests then make calls in a fixed order and read the log by index,
// entry 0 being the first call since the last reset.
class MathsDisplays : public ::testing::Test {
 protected:
  void SetUp() override {
    k7maths::test::reset();
    rt::capture(6);
  }
  void TearDown() override {
    k7maths::test::reset();
    rt::resetUnits();
  }
};

TEST_F(MathsDisplays, DumboiaAnswersTheSwitch) {
  // Starts at 7, a value the switch does not give, so the 0 expected next must have been written
  // by the call. The switch reads -1 for on and 0 for off.
  I4 on = 7;
  EXPECT_EQ(dumboia(on), 0);
  EXPECT_EQ(on, 0);
  k7maths::test::setBoxDump(true);
  EXPECT_EQ(dumboia(on), 0);
  EXPECT_EQ(on, -1);
  k7maths::test::reset();
  EXPECT_EQ(dumboia(on), 0);
  EXPECT_EQ(on, 0);
  // Two calls were logged before the reset and one after it, so a size of 1 shows that the reset
  // emptied the log as well as turning the switch off.
  EXPECT_EQ(k7maths::test::displayLog().size(), 1u);
  EXPECT_EQ(rt::captured(6), "");
}

TEST_F(MathsDisplays, DumpsWriteTheirLinesAndAreLogged) {
  EXPECT_EQ(dumboik(1234, -1, 0, 0, -21, 0, -2, -1, -2, 0), 0);
  const rec::UvBox uv{1, 3, 2, 2, 0.25, 0.5, 0.0, 1.0};
  EXPECT_EQ(dumboiu(1234, 0, 0, 0, 0.0, &uv, 0.0, -1, -2, 0), 0);
  const rec::XyzBox xyz{-1.5f, 2.0f, 0.0f, 0.125f, -1e-3f, 3e4f};
  EXPECT_EQ(dumboit(1234, 0, 0, 0, 0.0, &xyz, 0.0, -1, -2, 0), 0);
  EXPECT_EQ(rt::captured(6),
            " DUMBOI FACE=      1234 MODE=       -21 T=  0 SRC= -2\n"
            " DUMBOI UV       1     3     2     2    0.2500000000    0.5000000000    0.0000000000    1.0000000000\n"
            " DUMBOI XYZ   -1.500000E+00   2.000000E+00   0.000000E+00   1.250000E-01  -1.000000E-03   3.000000E+04\n");
  const auto& log = k7maths::test::displayLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].routine, "dumboik");
  EXPECT_EQ(log[0].integers, (std::vector<I8>{1234, -1, 0, 0, -21, 0, -2, -1, -2, 0}));
  EXPECT_EQ(log[1].routine, "dumboiu");
  // The box's four integers 1, 3, 2, 2 are logged where the box stood in the argument list,
  // between the leading 0 and the trailing -1.
  EXPECT_EQ(log[1].integers, (std::vector<I8>{1234, 0, 0, 0, 1, 3, 2, 2, -1, -2, 0}));
  EXPECT_EQ(log[1].reals, (std::vector<R8>{0.0, 0.25, 0.5, 0.0, 1.0, 0.0}));
  EXPECT_EQ(log[2].routine, "dumboit");
  // Reals follow argument order too: the scalar before the box, its six values, then the scalar
  // after it. Indices 1 and 6 are therefore the first and last box values.
  EXPECT_EQ(log[2].reals[1], -1.5);
  EXPECT_EQ(log[2].reals[6], R8(3e4f));
}

// The log read between calls and after a reset: each entry keeps its own arguments, the
// entries read before stay as they were, a reset forgets every earlier argument.
TEST_F(MathsDisplays, TheLogReadBetweenCallsKeepsEachCallsArguments) {
  I4 on = 0;
  const rec::UvBox uv{4, 5, 6, 7, 0.125, 0.25, 0.375, 0.5};
  const char label[] = "ARETE;";
  const I4 chain[] = {41};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(dumboia(on), 0);
    ASSERT_EQ(k7maths::test::displayLog().size(), 1u);
    ASSERT_EQ(dumboiu(9, 1, 2, 3, 0.5, &uv, 0.75, 4, 5, 6), 0);
    ASSERT_EQ(isdmbn(), 0);
    // The 6 is the label's length without its terminating zero. The log keeps the text and the
    // chain's 41, but not the length.
    ASSERT_EQ(isdvzto(chain, label, 6), 0);
    ASSERT_EQ(isdvza(1, 2, 3), 0);
    const auto& log = k7maths::test::displayLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].routine, "dumboia");
    EXPECT_EQ(log[0].integers, (std::vector<I8>{0}));
    EXPECT_TRUE(log[0].reals.empty());
    EXPECT_EQ(log[1].integers, (std::vector<I8>{9, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6}));
    EXPECT_EQ(log[1].reals, (std::vector<R8>{0.5, 0.125, 0.25, 0.375, 0.5, 0.75}));
    EXPECT_EQ(log[2].routine, "isdmbn");
    // This call has no arguments and follows one with many, so empty lists show that nothing was
    // carried over.
    EXPECT_TRUE(log[2].integers.empty());
    EXPECT_TRUE(log[2].texts.empty());
    EXPECT_EQ(log[3].integers, (std::vector<I8>{41}));
    EXPECT_EQ(log[3].texts, (std::vector<std::string>{"ARETE;"}));
    EXPECT_EQ(log[4].routine, "isdvza");
    EXPECT_EQ(log[4].integers, (std::vector<I8>{1, 2, 3}));
    EXPECT_TRUE(log[4].texts.empty());
    k7maths::test::reset();
    EXPECT_TRUE(k7maths::test::displayLog().empty());
  }
}

}  // namespace
