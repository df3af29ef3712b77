// The example program as a user runs it: its output is plain text (printable ASCII and
// line ends only), every case answers, and the volumes it prints are the exact ones.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Starts the example program through a pipe, keeps its standard output and wait status, and checks
// that text from several sides. The tests share one run through example(): the first call starts
// the program, later calls read the stored text. Tests that look at single lines cut the output at
// '\n' and match regular expressions tied to the printed columns, so a change of spacing or
// wording in the program must be followed here. Volumes are compared with exact values or with
// each other.
struct ExampleRun {
  std::string output;
  int status = -1;
};

ExampleRun runExample() {
  ExampleRun r;
  // The macro must expand to a string literal, since it is joined to the redirection at compile
  // time. Standard error is dropped, so only standard output is judged.
  FILE* pipe = popen(ZORK7_EXAMPLE_PROGRAM " 2>/dev/null", "r");
  if (!pipe) return r;
  char buffer[4096];
  // Appending by the count n, not as a C string, keeps zero bytes, so the plain-text test can see
  // them.
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  // pclose waits for the program and returns a wait status, not an exit code, hence WIFEXITED and
  // WEXITSTATUS in the check.
  r.status = pclose(pipe);
  return r;
}

const ExampleRun& example() {
  static const ExampleRun run = runExample();
  return run;
}

TEST(Example, PrintsPlainTextOnly) {
  const ExampleRun& r = example();
  ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.output;
  ASSERT_FALSE(r.output.empty());
  for (std::size_t k = 0; k < r.output.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(r.output[k]);
    // A tab (9) or carriage return (13) fails too. The assertion stops at the first bad byte, and
    // the unsigned value makes 0xE9 show as 233, not -23.
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << "byte " << int(c) << " at offset " << k;
  }
}

// Each case's operand and result volumes, in the order printed.
TEST(Example, PrintsTheExactVolumes) {
  const double pi = std::numbers::pi;
  const std::map<int, std::vector<double>> operands = {
      {1, {2, 0.75 * pi}}, {2, {1000, 1000}}, {3, {1000, 1000}}, {4, {1000, 1000}},
      {5, {1000, 1000}},   {6, {1000, 90 * pi}}, {7, {1000, 108 * pi}}, {8, {1000}}, {9, {1875}}};
  // Cases 2 to 5 follow from two operands of 1000 that share 125: 1000 + 1000 - 125 = 1875, the
  // shared 125, 1000 - 125 = 875, and 1875 - 125 = 1750. In case 6 half of the 90 pi lies outside
  // the cube; in case 7 the cube loses 90 pi of the 108 pi operand.
  const std::map<int, std::vector<double>> results = {
      {1, {2, 0.75 * pi}}, {2, {1875}}, {3, {125}}, {4, {875}},
      {5, {1750}},         {6, {1000 + 45 * pi}}, {7, {1000 - 90 * pi}}, {8, {500, 500}}, {9, {1875}}};
  std::map<int, std::vector<double>> seenOperands, seenResults;
  const std::regex heading(R"(^ ==== (\d+)\. )"), line(R"(^   (\S+) +ELEMENT .* VOLUME +(\S+)$)");
  const std::regex answer(R"(^ SWEOPE ANSWERS +(-?\d+), IER +(-?\d+): )");
  const std::regex copied(R"(^ YTELFX ANSWERS IER +(-?\d+): )");
  // Volumes are filed under the last heading seen. One printed before the first heading goes to
  // case 0, which the size comparison at the end rejects.
  int current = 0;
  std::size_t start = 0;
  const std::string& out = example().output;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    // A last line without '\n' ends at out.size(); start then becomes size + 1 and the loop stops.
    if (end == std::string::npos) end = out.size();
    const std::string text = out.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (std::regex_search(text, m, heading)) {
      current = std::stoi(m[1]);
    } else if (std::regex_search(text, m, answer)) {
      EXPECT_EQ(m[1], "0") << "case " << current << ": " << text;
      EXPECT_EQ(m[2], "0") << "case " << current << ": " << text;
    } else if (std::regex_search(text, m, copied)) {
      EXPECT_EQ(m[1], "0") << "case " << current << ": " << text;
    } else if (std::regex_search(text, m, line)) {
      (m[1] == "RESULT" ? seenResults : seenOperands)[current].push_back(std::stod(m[2]));
    }
  }
  // An ASSERT inside the lambda leaves only the lambda, so a failure among the operands still lets
  // the results be compared.
  auto expectNear = [](const std::map<int, std::vector<double>>& want, const std::map<int, std::vector<double>>& got,
                       const char* what) {
    for (const auto& [c, volumes] : want) {
      ASSERT_TRUE(got.count(c)) << what << " of case " << c << " not printed";
      ASSERT_EQ(got.at(c).size(), volumes.size()) << what << " of case " << c;
      for (std::size_t k = 0; k < volumes.size(); ++k)  // printed with six decimals
        EXPECT_NEAR(got.at(c)[k], volumes[k], 2e-6) << what << " " << k + 1 << " of case " << c;
    }
    // The loop walks the wanted cases only; this catches cases that were printed but not expected.
    EXPECT_EQ(got.size(), want.size()) << what;
  };
  expectNear(operands, seenOperands, "operand");
  expectNear(results, seenResults, "result");
}

TEST(Example, ClassifiesThePointsAndLeavesNoTable) {
  const std::string& out = example().output;
  EXPECT_NE(out.find(") IN   (PPTVOL -1, IER    0): in its material"), std::string::npos) << out;
  EXPECT_NE(out.find(") ON   (PPTVOL  0, IER    0): on the drill's wall"), std::string::npos);
  EXPECT_NE(out.find(") OUT  (PPTVOL  1, IER    0): in the hole"), std::string::npos);
  EXPECT_NE(out.find("LIVE WORK TABLES:      0"), std::string::npos);
  // A quarter circle of radius 5 is 2.5 pi = 7.8540 long, which leaves 20 for the two lines.
  EXPECT_NE(out.find("SLOT PATH (LINE, QUARTER CIRCLE R 5, LINE): KIND 247, LENGTH  27.8540, FLAG 0, IER    0"),
            std::string::npos);
  // These checks for absence hold only while the texts match the program's own failure messages;
  // reword both together.
  EXPECT_EQ(out.find("THE BOOLEAN FAILED"), std::string::npos);
  EXPECT_EQ(out.find("THE COPY FAILED"), std::string::npos);
  EXPECT_EQ(out.find("did not read back cleanly"), std::string::npos);
}

// Every Boolean result is checked: severity 0, every loop junction within TOL(2).
TEST(Example, ChecksEachResult) {
  const std::string& out = example().output;
  const std::regex line(R"(^   VALIDITY: SEVERITY +(-?\d+), JUNCTIONS +(\d+) \(WIDER: +(\d+) +(\d+) +(\d+) +(\d+)\), IER +(-?\d+)$)");
  std::size_t start = 0, checked = 0, results = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string text = out.substr(start, end - start);
    start = end + 1;
    // RESULT lines are counted here because the continue below skips lines that are not VALIDITY
    // lines.
    if (text.rfind("   RESULT ", 0) == 0) ++results;
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    ++checked;
    EXPECT_EQ(m[1], "0") << text;
    // With no junctions at all, the four zero counts below would prove nothing.
    EXPECT_GT(std::stoi(m[2]), 0) << text;
    for (int k = 3; k <= 6; ++k) EXPECT_EQ(m[k], "0") << text;
    EXPECT_EQ(m[7], "0") << text;
  }
  EXPECT_EQ(checked, 10u) << out;  // the results of the eight Booleans (two for the solids apart, two VELs of the split)
  // Only a lower bound: the volume table above lists eleven results, one more than the ten
  // checked.
  EXPECT_GE(results, checked);
}

// Every Boolean result is measured by ansvo: the volume it gives is the one read back.
TEST(Example, MeasuresEachResult) {
  const std::string& out = example().output;
  const std::regex result(R"(^   RESULT +ELEMENT .* VOLUME +(\S+)$)");
  const std::regex measured(R"(^   MASS PROPERTIES \(ANSVO\): VOLUME +(\S+), CENTRE +(\S+) +(\S+) +(\S+)$)");
  std::size_t start = 0, measuredCount = 0;
  // Volume of the latest RESULT line still waiting for its measurement; -1 means none is waiting.
  double read = -1;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string text = out.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (std::regex_search(text, m, result)) {
      read = std::stod(m[1]);
    } else if (text.rfind("   MASS PROPERTIES", 0) == 0) {
      // The branch is taken on the prefix alone, so a MASS PROPERTIES line with a broken layout
      // fails here instead of being passed over.
      ASSERT_TRUE(std::regex_search(text, m, measured)) << text;
      ASSERT_GT(read, 0) << text;
      // The tolerance is relative: a volume of 1875 may differ by 0.001875.
      EXPECT_NEAR(std::stod(m[1]), read, 1e-6 * read) << text;
      // A second measurement without a new RESULT line in between now fails the check that read is
      // positive.
      read = -1;
      ++measuredCount;
    }
  }
  EXPECT_EQ(measuredCount, 10u) << out;
  // The drilled cube (1000 - 90 pi) has its centre at the cube's.
  EXPECT_NE(out.find("MASS PROPERTIES (ANSVO): VOLUME     717.256661, CENTRE     5.000000    5.000000    5.000000"),
            std::string::npos)
      << out;
}

}  // namespace

TEST(Example, OrientsTheDrilledCubesFaces) {
  const std::string& out = example().output;
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("  NORMAL OUTWARD"), 6u) << out;  // the box's faces
  EXPECT_EQ(count("  NORMAL INWARD"), 2u);          // the drill's half bands
  EXPECT_NE(out.find("(ORNVO1 IER    0)"), std::string::npos);
}

// The prism of the rectangle between z = 0 and z = 3, and that prism minus the box.
TEST(Example, BuildsThePrismAndSubtractsTheBox) {
  const std::string& out = example().output;
  // The face count and IER are part of the pattern, so a wrong value shows up as sawPrism staying
  // false, not as a mismatch of numbers.
  const std::regex prism(R"(^ PRISM \(PRXPRI1\): FACES +6, VOLUME +(\S+), IER +0$)");
  const std::regex difference(R"(^ PRISM MINUS THE BOX \(SWEOPE 3\): FACES +(\d+), VOLUME +(\S+), IER +0$)");
  bool sawPrism = false, sawDifference = false;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string text = out.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (std::regex_search(text, m, prism)) {
      sawPrism = true;
      // A volume of 150 over the height 3 means a base area of 50; the 125 expected below means
      // the box takes away 25.
      EXPECT_NEAR(std::stod(m[1]), 150, 2e-6) << text;
    } else if (std::regex_search(text, m, difference)) {
      sawDifference = true;
      EXPECT_GT(std::stoi(m[1]), 6) << text;
      EXPECT_NEAR(std::stod(m[2]), 125, 2e-6) << text;
    }
  }
  EXPECT_TRUE(sawPrism) << out;
  EXPECT_TRUE(sawDifference) << out;
}
