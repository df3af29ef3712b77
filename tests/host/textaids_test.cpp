// Dump and text aids.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"

namespace {

class TextAid : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(TextAid, WritezGivesUpperCaseHexRightAlignedInTheText) {
  const std::uint64_t word = 0x0123456789ABCDEFull;
  const std::uint8_t bytes[] = {0x0F, 0xA0, 0x00, 0x80};
  struct Case {
    const void* value;
    I4 bytes, length;
    std::string text;
  };
  const Case cases[] = {
      {&word, 8, 16, "0123456789ABCDEF"},       {&word, 8, 20, "    0123456789ABCDEF"},
      {&word, 8, 10, "6789ABCDEF"},             {bytes, 4, 8, "8000A00F"},
      {bytes, 1, 3, " 0F"},                     {bytes + 1, 2, 4, "00A0"},
      {&word, 0, 3, "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out(c.length + 2, '#');
    EXPECT_EQ(writez(c.value, c.bytes, out.data() + 1, c.length), 0);
    EXPECT_EQ(out, "#" + c.text + "#");
  }
  std::string untouched = "##";
  EXPECT_EQ(writez(&word, 8, untouched.data(), 0), 0);
  EXPECT_EQ(untouched, "##");
}

TEST_F(TextAid, IndecAnswersThePositionOfThePartWithinTheFirstCharacters) {
  struct Case {
    const char* text;
    I4 length;
    const char* part;
    I4 partLength, partTextLength, answer;
  };
  const Case cases[] = {
      {"TITLE;REST;", 11, ";", 1, 1, 6},        // the first of several
      {"NO SEPARATOR", 12, ";", 1, 1, 0},       //
      {"KEY=1 KEY2=5", 12, "KEY2  ", 4, 6, 7},  // only partLength characters of the part
      {"ABC;", 3, ";", 1, 1, 0},                // beyond the length
      {"ABCDEF", 5, "EF", 2, 2, 0},             // straddles the length
      {"ABCDEF", 6, "EF", 2, 2, 5},             // ends on the last character
      {"AB", 2, "ABC", 3, 3, 0},                // part longer than the text
      {"ABAB", 4, "", 0, 0, 0},                 // empty part
      {"XYZ", 3, "YZQ", 5, 2, 2},               // part cut at its own text length
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.part << " / " << c.partLength);
    EXPECT_EQ(indec(c.text, c.length, c.part, c.partLength, 1, c.partTextLength), c.answer);
  }
}

TEST_F(TextAid, CrcindAnswersThePositionOfTheCharacter) {
  struct Case {
    const char* text;
    I4 length;
    char character;
    I4 answer;
  };
  const Case cases[] = {{"CAPTION;MORE;", 13, ';', 8}, {";", 1, ';', 1}, {"AB;", 2, ';', 0},
                        {"ABC", 3, ';', 0},           {"", 0, ';', 0},  {"  X", 3, ' ', 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(crcind(c.text, c.length, &c.character), c.answer);
  }
}

TEST_F(TextAid, ExtvsAnswersTheSettableLayout) {
  I4 value = -1;
  ASSERT_EQ(extvs(value), 0);
  EXPECT_EQ(value, 0);
  hosttest::setExtvs(5);
  ASSERT_EQ(extvs(value), 0);
  EXPECT_EQ(value, 5);
  host::reset();
  extvs(value);
  EXPECT_EQ(value, 0);
}

TEST_F(TextAid, Crci4ReadsTheIntegerAtTheStart) {
  struct Case {
    const char* text;
    I4 n, answer, used, value;
  };
  const Case cases[] = {
      {" -12ab", 6, 0, 4, -12}, {"abc", 3, 1, 0, -1},    {"42", 2, 0, 2, 42},   {"+7 ", 3, 0, 2, 7},
      {"   9", 2, 1, 0, -1},    {" - 5", 4, 1, 0, -1},   {"123456", 3, 0, 3, 123}, {"", 0, 1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    I4 used = 99, value = 99;
    EXPECT_EQ(crci4(c.text, c.n, used, value, 1), c.answer);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(TextAid, HostStepsAnswerAsSet) {
  const I4 family[2] = {0, 0};
  const R8 t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  I4 ier = -1;
  EXPECT_EQ(tcrcot(2, family, 1, 12, t, ier), 0);
  EXPECT_EQ(ier, 0);
  hosttest::setTcrcotIer(111);
  EXPECT_EQ(tcrcot(2, family, 1, 12, t, ier), 1);
  EXPECT_EQ(ier, 111);
  I4 count = 5, finding = 5;
  EXPECT_EQ(fr2vcx(3, count, finding, nullptr, nullptr, ier), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(finding, 0);
  EXPECT_EQ(ier, 0);
  hosttest::setFr2vcx(1, 0);
  EXPECT_EQ(fr2vcx(3, count, finding, nullptr, nullptr, ier), 0);
  EXPECT_EQ(finding, 1);
  satur();
  EXPECT_EQ(hostlog::count(hostlog::Kind::Callback), 5u);  // each call logged
  ASSERT_NE(hostlog::last(hostlog::Kind::Callback), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Callback)->routine, "SATUR");
  host::reset();
  EXPECT_EQ(tcrcot(2, family, 1, 12, t, ier), 0);
  EXPECT_EQ(ier, 0);
}

}  // namespace
