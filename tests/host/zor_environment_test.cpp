// Report platform: environment reader, string conversion, output stream, library
// declaration.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/report/zortest.h"
#include "platform/report.h"
#include "platform/rt.h"

namespace {

// Checks the host side of the report platform through the state that zor::test keeps: environment
// overrides and the list of declarations. The fixture resets that state before and after each of
// its tests, and also unsets the process variable, which setenv changes outside it. The conversion
// cases are driven by a table, and the output cases compare whole strings, closing NUL included.
class ZorEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { zor::test::reset(); }
  void TearDown() override {
    zor::test::reset();
    unsetenv("ZOR_TEST_VARIABLE");
  }
};

TEST_F(ZorEnvironment, OverridesComeBeforeTheProcessEnvironment) {
  unsetenv("ZOR_TEST_VARIABLE");
  EXPECT_EQ(ZORGetEnv("ZOR_TEST_VARIABLE"), nullptr);
  setenv("ZOR_TEST_VARIABLE", " 12", 1);
  ASSERT_NE(ZORGetEnv("ZOR_TEST_VARIABLE"), nullptr);
  EXPECT_STREQ(ZORGetEnv("ZOR_TEST_VARIABLE"), " 12");
  zor::test::setEnv("ZOR_TEST_VARIABLE", "");
  ASSERT_NE(ZORGetEnv("ZOR_TEST_VARIABLE"), nullptr);  // empty, not unset
  EXPECT_STREQ(ZORGetEnv("ZOR_TEST_VARIABLE"), "");
  zor::test::unsetEnv("ZOR_TEST_VARIABLE");
  EXPECT_EQ(ZORGetEnv("ZOR_TEST_VARIABLE"), nullptr);
  // Dropping the overrides uncovers the process value again: the " 12" from setenv was hidden all
  // along, first by the empty override and then by the unset one.
  zor::test::clearEnv();
  EXPECT_STREQ(ZORGetEnv("ZOR_TEST_VARIABLE"), " 12");
  EXPECT_EQ(ZORGetEnv(nullptr), nullptr);
}

TEST_F(ZorEnvironment, StringsConvertToIntegersAndReals) {
  struct Case {
    const char* text;
    const char* format;
    I4 result;
    double value;  // what the output holds afterwards (starting from -1)
  };
  const Case cases[] = {
      {"  42abc", "%d", 1, 42},
      {"-7", "%d", 1, -7},
      {"+", "%d", 0, -1},
      {"abc", "%d", 0, -1},
      {"2147483647", "%d", 1, 2147483647},
      {"2147483648", "%d", 0, -1},  // does not fit
      {"-2147483648", "%d", 1, -2147483648.0},
      {" 1.5e-3x", "%le", 1, 1.5e-3},
      {"x1.5", "%le", 0, -1},
      {"12", "%s", 0, -1},
  };
  for (const Case& c : cases) {
    const ZORUnicodeString s(c.text);
    if (std::string(c.format) == "%le") {
      // Starting from -1 shows whether a refused conversion leaves the output alone: "x1.5" must
      // answer 0 with v still -1.
      R8 v = -1;
      EXPECT_EQ(s.ConvertToNum(&v, c.format), c.result) << c.text;
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    } else {
      I4 v = -1;
      EXPECT_EQ(s.ConvertToNum(&v, c.format), c.result) << c.text;
      EXPECT_EQ(v, static_cast<I4>(c.value)) << c.text;
    }
  }
}

TEST(ZorOutput, WritesTextsNumbersAndBytesAsGiven) {
  std::string text;
  ZORKRMOutput out(text);
  out << "A" << -12L << "(" << static_cast<short>(-6) << ") " << static_cast<const char*>(nullptr) << 'x' << '\0';
  // The explicit length 11 keeps the final NUL in the expected string, which a plain literal would
  // lose. The null text adds nothing between the two blanks' neighbours, so "x" follows ") "
  // directly.
  EXPECT_EQ(text, std::string("A-12(-6) x\0", 11));
  rt::capture(6);
  ZORKRMOutput unit6;
  unit6 << "line\n" << 2147483648L << '\0';
  // 5 characters of "line\n", 10 digits and the NUL make 16.
  EXPECT_EQ(rt::captured(6), std::string("line\n2147483648\0", 16));
}

TEST(ZorDeclaration, AnswersTheNumberOfDeclarationsSoFar) {
  // Counted from the present size, since this test has no fixture that empties the list first.
  const std::size_t before = zor::test::declarations().size();
  EXPECT_EQ(ZORKRMDeclareLibraryLoading(99), static_cast<I4>(before + 1));
  EXPECT_EQ(zor::test::declarations().back(), 99);
}

}  // namespace
