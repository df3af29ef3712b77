// The set-up at load: the declaration to the mathematics base, the trace level read from
// ZORRPTTRACE, the node table, and the exported marker.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "report/library.h"
#include "report_fixture.h"

using namespace rpttest;

namespace {

// Checks what the library sets up as it is loaded, in particular the trace level. The text
// conversion is tested directly, then the reading of the environment within this process. The
// reading at load has already happened when a test starts, so it is checked by running this
// executable again with another environment; the child test is skipped unless that run sets its
// variable.
class ReportLoad : public ReportTest {};

TEST_F(ReportLoad, TheTraceLevelIsReadAsADecimalIntegerHeldWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    int level;
  };
  // Leading blanks and one sign are accepted and reading stops at the first other character, so
  // 12abc gives 12 and a blank after the sign gives 0. Values past either limit are held at it:
  // 2147483648 becomes 2147483647, also when the text has far more digits than 64 bits can hold.
  const Case cases[] = {
      {nullptr, 0},
      {"", 0},
      {"2", 2},
      {"abc", 0},
      {"  \t-3x", -3},
      {"+7", 7},
      {"12abc", 12},
      {"- 4", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(rpt::traceLevelFromText(c.text), c.level) << (c.text ? c.text : "null");
}

TEST_F(ReportLoad, TheTraceLevelComesFromTheEnvironment) {
  // The level is shared by the whole process, so it is put back at the end for the tests that
  // follow.
  const long loaded = ZORRptObject::GetTraceMode();
  struct Case {
    const char* value;  // null: not set
    long level;
  };
  const Case cases[] = {{nullptr, 0}, {"2", 2}, {"abc", 0}, {"123456789012345", INT_MAX}};
  for (const Case& c : cases) {
    if (c.value != nullptr)
      zor::test::setEnv("ZORRPTTRACE", c.value);
    else
      zor::test::unsetEnv("ZORRPTTRACE");
    rpt::readTraceLevel();
    EXPECT_EQ(ZORRptObject::GetTraceMode(), c.level) << (c.value ? c.value : "unset");
  }
  ZORRptObject::SetTraceMode(loaded);
}

TEST_F(ReportLoad, LoadingDeclaredTheLibraryOnceAndBuiltTheNodeTable) {
  const std::vector<I4> declared = zor::test::declarations();
  ASSERT_FALSE(declared.empty());
  EXPECT_EQ(declared.front(), 21);
  // Other declarations may follow, but 21 must come first and must not be repeated.
  EXPECT_EQ(std::count(declared.begin(), declared.end(), 21), 1);
  ASSERT_NE(GraphReport::_AllGraphReports, nullptr);
  EXPECT_EQ(GraphReport::GetAllNodes().Buckets(), 51);
  EXPECT_EQ(ORBENHALL_PLX2_INTERNAL_ZORK7Topology(), 1);
}

// Runs in a process of its own started by the test below, which says what to expect.
TEST(ReportLoadChild, ReportsTheTraceLevelReadAtLoad) {
  const char* expected = std::getenv("ZORK7_REPORT_CHILD_EXPECT");
  if (expected == nullptr) GTEST_SKIP() << "started by ReportLoad.EachProcessReadsZORRPTTRACEOnceAtLoad";
  EXPECT_EQ(ZORRptObject::GetTraceMode(), std::atol(expected));
}

TEST_F(ReportLoad, EachProcessReadsZORRPTTRACEOnceAtLoad) {
  char self[4096];
  // readlink adds no terminating zero, so one byte of the buffer is kept for it.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  struct Case {
    const char* assignment;  // null: unset
    const char* expect;
  };
  const Case cases[] = {{nullptr, "0"}, {"2", "2"}, {"abc", "0"}, {"999999999999", "2147483647"}};
  for (const Case& c : cases) {
    // The inherited variable is removed first, so the row with a null assignment really runs
    // without it. An assignment added after this sets it again for the child alone.
    std::string command = "env -u ZORRPTTRACE ZORK7_REPORT_CHILD_EXPECT=" + std::string(c.expect);
    if (c.assignment != nullptr) command += " ZORRPTTRACE='" + std::string(c.assignment) + "'";
    // The filter limits the child to the one test, which also keeps it from starting this test
    // again.
    command += " '" + std::string(self) + "' --gtest_filter=ReportLoadChild.ReportsTheTraceLevelReadAtLoad >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so a run ended by a signal must stop the
    // test here.
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command;
  }
}

}  // namespace
