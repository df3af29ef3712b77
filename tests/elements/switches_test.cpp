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

}  // namespace
