// The request of a Boolean: the working tolerance (issgsg), the driver's option walks, the
// work-area block of a run.

#include "fixture.h"

namespace {

using namespace bdtest;

TEST_F(Boolean, ToleranceAccessorModes) {
  hosttest::setTol(1, 0.004);
  R8 value = 0.25;
  issgsg(1, value);  // set
  R8 read = -1.0;
  issgsg(0, read);
  EXPECT_EQ(read, 0.25);
  EXPECT_EQ(value, 0.25);
  for (const I4 mode : {2, 7, -1}) {  // any other mode resets to TOL(1) / 10
    SCOPED_TRACE(mode);
    R8 v = 9.0, w = 0.25;
    issgsg(1, w);
    issgsg(mode, v);
    EXPECT_DOUBLE_EQ(v, 0.0004);
    issgsg(0, read);
    EXPECT_DOUBLE_EQ(read, 0.0004);
    EXPECT_DOUBLE_EQ(bd::booleanTolerance(), 0.0004);
  }
}

TEST_F(Boolean, DriverOptionWalks) {
  struct Case {
    const char* name;
    std::vector<Option> options;
    I2 count;
    bool keep;
    I4 mode;
    bool onlyDriver;
  };
  const std::vector<Case> cases{
      {"no option", {}, kAsMany, false, 1, true},
      {"count 0 with options behind", {{4, 1}, {5, 3}}, 0, false, 1, true},
      {"negative count", {{4, 1}}, -2, false, 1, true},
      {"tag 5 first, then tag 4 = 1", {{5, 7}, {4, 1}}, kAsMany, true, 7, true},
      {"tag 5 after another tag", {{1, 0, 3}, {5, 4}}, kAsMany, false, 4, false},
      {"last tag 5 wins", {{5, 2}, {4, 1}, {5, 9}}, kAsMany, true, 9, true},
      {"first tag 4 wins", {{4, 0}, {4, 1}}, kAsMany, false, 1, true},
      {"tag 4 other than 1", {{4, 2}}, kAsMany, false, 1, true},
      {"a phase option", {{3, 0, 4}}, kAsMany, false, 1, false},
      {"options past the count unread", {{4, 1}, {5, 9}, {1, 0}}, 1, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = optionList(c.options, c.count);
    EXPECT_EQ(options::keepsWorkBase(list.data()), c.keep);
    EXPECT_EQ(options::migrationMode(list.data()), c.mode);
    EXPECT_EQ(options::onlyDriverOptions(list.data()), c.onlyDriver);
  }
}

// An option length of 0 or less stops every walk at that header: nothing past it is read
// (the words after it hold a tag-4 and a tag-5 option that must not be found), and a walk
// that was cut short does not count as a list of driver options.
TEST_F(Boolean, MalformedOptionLengthStopsTheWalk) {
  for (const I2 bad : {I2(0), I2(-3)}) {
    SCOPED_TRACE(bad);
    auto list = optionList({{5, 3}, {2, 0, bad}, {4, 1}, {5, 8}});
    EXPECT_FALSE(options::keepsWorkBase(list.data()));
    EXPECT_EQ(options::migrationMode(list.data()), 3);
    EXPECT_FALSE(options::onlyDriverOptions(list.data()));
  }
}

TEST_F(Boolean, WorkAreaBlockResetAndRelease) {
  WorkAreaBlock block{};
  for (int k = 1; k <= kWorkAreas; ++k) block(k) = WorkArea{0, 7, 9, 100 + k};
  block.reset();
  for (int k = 1; k <= kWorkAreas; ++k) {
    EXPECT_EQ(block(k).handle, 0);
    EXPECT_EQ(block(k).start, 1);
    EXPECT_EQ(block(k).capacity, 0);
    EXPECT_EQ(block(k).count, 100 + k);  // left as it was
  }
  for (const int k : {2, 9}) {
    ASSERT_EQ(altes(blk::data().base, 3, 16, block(k).start, block(k).handle), 0);
    block(k).capacity = 16;
  }
  ASSERT_EQ(hosttest::liveTableCount(), 2u);
  block.release();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  for (int k = 1; k <= kWorkAreas; ++k) {
    EXPECT_EQ(block(k).handle, 0);
    EXPECT_EQ(block(k).start, 1);
    EXPECT_EQ(block(k).capacity, 0);
  }
}

}  // namespace
