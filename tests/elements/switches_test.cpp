// Switch cells and the context cell.

#include <gtest/gtest.h>

#include "elements/switches.h"

namespace {

TEST(Switches, QueriesAnswerZeroAndFlipTheirWords) {
  for (auto query : {vadswi, vpdswi, vacswi, vorswi, vcxswi, vctare}) {
    I4 answer = -1;
    EXPECT_EQ(query(answer), 0);
    EXPECT_EQ(answer, 0);
  }
  // A word set to 1 answers 1 once; the flipping queries then read -1.
  for (I4* word : {&sw::vadswiWord(), &sw::vpdswiWord(), &sw::vctareWord()}) *word = 1;
  I4 answer = 0;
  vadswi(answer);
  EXPECT_EQ(answer, 1);
  vadswi(answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(sw::vadswiWord(), 1);
  vpdswi(answer);
  vpdswi(answer);
  EXPECT_EQ(answer, 1);
  vctare(answer);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(sw::vctareWord(), -1);
  for (I4* word : {&sw::vadswiWord(), &sw::vpdswiWord(), &sw::vctareWord()}) *word = 0;
}

TEST(Switches, ContextCellIsSetAndPutBack) {
  I4 old = -7, x = -7, now = -7;
  fr2cxt(6, old);
  EXPECT_EQ(old, 0);
  fr2cxt(old, x);
  EXPECT_EQ(x, 6);
  fr2cxt(-1, now);
  EXPECT_EQ(now, 0);
  fr2cxt(-1, now);
  EXPECT_EQ(now, 0);
  I4 same = 4;
  fr2cxt(same, same);  // one word for both: the new value is read first
  EXPECT_EQ(same, 0);
  fr2cxt(0, now);
  EXPECT_EQ(now, 4);
}

TEST(Switches, StubsAcceptAnything) {
  const I4 options[1] = {0}, elements[1] = {5};
  I4 ier = 9;
  EXPECT_EQ(sofoto(12, options, 1, elements, 5, ier), 0);
  EXPECT_EQ(ier, 0);
  ier = 9;
  EXPECT_EQ(sofofo(options, options, options, options, options, ier), 0);
  EXPECT_EQ(ier, 0);
}

// The report switch cell: its value is answered only while the switch is on, and mode 1
// with the switch off clears both the stored and the caller's value.
TEST(Switches, ReportSwitchCell) {
  I4 value = -1, word = -1;
  swcrep(2, value);
  EXPECT_EQ(value, 0);  // nothing set since load
  I4 on = 1, five = 5;
  swcxr1(1, on);
  swcrep(1, five);
  swcrep(2, value);
  EXPECT_EQ(value, 5);
  swcxr1(2, word);
  EXPECT_EQ(word, 1);
  I4 even = 2;  // bit 0 clear: the switch is off
  swcxr1(1, even);
  swcrep(2, value);
  EXPECT_EQ(value, 0);
  swcxr1(1, on);
  swcrep(2, value);
  EXPECT_EQ(value, 5);  // stored all along
  I4 off = 0, seven = 7;
  swcxr1(1, off);
  swcrep(1, seven);
  EXPECT_EQ(seven, 0);
  swcxr1(1, on);
  swcrep(2, value);
  EXPECT_EQ(value, 0);
  I4 other = 9;
  swcrep(3, other);  // other modes do nothing
  swcxr1(4, other);
  EXPECT_EQ(other, 9);
  swcxr1(1, off);
}

}  // namespace
