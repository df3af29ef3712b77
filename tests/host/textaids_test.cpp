// Dump and text aids.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"

namespace {

// Checks the small text and bit helpers against exact answers, mostly by walking a table of cases.
// Each test starts from host::reset(), so no setting made by one test reaches the next. Outputs
// are seeded with a value the call would not give, so a result left unset shows. The searches
// answer positions counted from 1, with 0 for not found.
class TextAid : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The bytes are printed from the last in memory to the first, so 0F A0 00 80 reads 8000A00F and
// the 64-bit word reads as its value on a little-endian machine. A short text keeps the low
// digits: length 10 drops 012345.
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
    // One '#' on each side of the text shows a write before its start or past its length.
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
    // The part searched for is the shorter of partLength and partTextLength: "YZQ" with 5 and 2
    // looks for "YZ" and finds it at 2.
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
  // The value is still 5 here, so the 0 expected below can only come from the call after the
  // reset.
  host::reset();
  extvs(value);
  EXPECT_EQ(value, 0);
}

// Packed fields, most significant bit first: every width 1 to 8 against a bit-by-bit
// reading of the same bytes, and the sense bits of a contour's zone as the library reads
// them (member p at byte (p - 1) div 8 under mask 0x80 >> ((p - 1) mod 8)).
TEST_F(TextAid, FlalecReadsPackedFieldsOfEveryWidth) {
  const std::uint8_t table[] = {0xB5, 0x3C, 0xE1, 0x0F, 0x96, 0x00, 0xFF};
  auto bit = [&](int b) { return (table[b / 8] >> (7 - b % 8)) & 1; };
  for (I4 width = 1; width <= 8; ++width)
    for (I4 p = 1; (p * width) <= 8 * I4(sizeof table); ++p) {
      I4 expected = 0;
      // Builds the field from its top bit down, across byte ends. Width 3, field 3 takes bits 6 to
      // 8: 0 and 1 from 0xB5, then 0 from 0x3C, giving 2.
      for (int b = 0; b < width; ++b) expected = (expected << 1) | bit((p - 1) * width + b);
      I4 value = -1;
      ASSERT_EQ(flalec(table, width, p, value), 0);
      EXPECT_EQ(value, expected) << "width " << width << " field " << p;
    }
  // width 1: member senses
  const std::uint8_t senses[] = {0x80 | 0x04, 0x01};
  // 0x84 has the bits of members 1 and 6, and 0x01 in the second byte is member 16.
  for (I4 p = 1; p <= 16; ++p) {
    I4 value = -1;
    flalec(senses, 1, p, value);
    EXPECT_EQ(value, (p == 1 || p == 6 || p == 16) ? 1 : 0) << p;
  }
  // Widths outside 1 to 8 and field 0 answer 1 and must leave the output as it was.
  I4 untouched = 9;
  EXPECT_EQ(flalec(table, 0, 1, untouched), 1);
  EXPECT_EQ(flalec(table, 9, 1, untouched), 1);
  EXPECT_EQ(flalec(table, 1, 0, untouched), 1);
  EXPECT_EQ(untouched, 9);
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
  // The count used takes in leading blanks and the sign, so " -12ab" uses 4. The digits must
  // follow the sign directly, and nothing past n is read. On failure the count is 0 and the value
  // -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    I4 used = 99, value = 99;
    EXPECT_EQ(crci4(c.text, c.n, used, value, 1), c.answer);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(TextAid, B1testAnswersOneBitOfAByteAsALogical) {
  const std::uint8_t byte = 0x81;  // bits 0 and 7
  const std::uint8_t bytes[2] = {0x00, 0xFF};
  for (I4 bit = 0; bit < 8; ++bit) EXPECT_EQ(b1test(&byte, bit), bit == 0 || bit == 7 ? -1 : 0) << bit;
  EXPECT_EQ(b1test(bytes + 1, 3), -1);  // only the byte given is read
  EXPECT_EQ(b1test(bytes, 3), 0);
  // A bit number outside 0 to 7 answers 0 instead of reading a neighbouring byte.
  EXPECT_EQ(b1test(&byte, 8), 0);
  EXPECT_EQ(b1test(&byte, -1), 0);
}

}  // namespace
