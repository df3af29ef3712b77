// XL point table prints: the framed table, points without edge, verification against a
// face, the total table of blocks; tables that give no way forward end the print.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/testmodel.h"
#include "platform/cdb.h"
#include "workbase/diagfixture.h"

namespace {

using diagtest::len;
using diagtest::listing;
using wbtest::WorkBase;
using Lines = std::vector<std::string>;

// An XL table in 32-bit words.
struct Xl {
  std::vector<I4> words;
  // A section opens with two words, the number of points and a second value that is printed as ITR
  // for the first section. The count is not checked against the points added, so tests can build
  // tables that contradict themselves.
  Xl& section(I4 count, I4 second) {
    words.push_back(count);
    words.push_back(second);
    return *this;
  }
  // A point takes four words: edge, arc and the parameter, whose 8 bytes are copied unchanged into
  // two words. The copy avoids reading an R8 through an I4 pointer.
  Xl& point(I4 edge, I4 arc, R8 parameter) {
    words.push_back(edge);
    words.push_back(arc);
    I4 half[2];
    std::memcpy(half, &parameter, 8);
    words.push_back(half[0]);
    words.push_back(half[1]);
    return *this;
  }
};

const std::string kFrame = " *" + std::string(65, '=') + "*";
const std::string kRule = std::string(10, ' ') + "*" + std::string(47, '-') + "*";

// Pads the caption to 30 columns, which gives the 68 columns of kFrame. A caption longer than 30
// would make the unsigned difference wrap round to a huge length.
std::string title(std::string_view caption) {
  return " ***  PTC TABLEAU XL ****" + std::string(11, ' ') + std::string(caption) +
         std::string(30 - caption.size(), ' ') + " *";
}

// The caption stops at the semicolon, so REST is not printed. The length comes back in 32-bit
// words: 2 for the first section, 4 for its point and 2 for the empty end section make 8.
TEST_F(WorkBase, FramedTableOfStartAndEndPoints) {
  const Xl xl = Xl{}.section(1, 7).point(2, 1, 0.25).section(0, 0);
  I4 length = -1;
  const Lines out = listing([&] { dumxl(xl.words.data(), length, "XL;REST", 7); });
  EXPECT_EQ(out, (Lines{"", kFrame, title("XL"), kFrame, kRule,
                        "         ** NPTDEB            1   | ITR               7   *", kRule,
                        "          * NUMARD            2   | NARCD             1   *", kRule,
                        "          * WPARD          2.500000000E-01                *", kRule,
                        "         ** NPTFIN            0   |                   0   *", kRule, kFrame, ""}));
  EXPECT_EQ(length, 8);
}

// Edge 0 means that arc and parameter carry no meaning, so the print shows words in place of 9 and
// 0.5. The point still takes its four words: 2 + 4 = 6. An empty caption leaves the frame out.
TEST_F(WorkBase, PointsWithoutEdgeAndTheSingleSection) {
  const Xl xl = Xl{}.section(1, 3).point(0, 9, 0.5);
  I4 length = -1;
  const Lines out = listing([&] { dumxlk(xl.words.data(), length, "", 0); });
  EXPECT_EQ(out, (Lines{kRule, "         ** NPT               1   | ITR               3   *", kRule,
                        "          * NUMAR             0   | NARC      ARCNONSIG   *", kRule,
                        "          * WPAR            WPARNONSIGN                   *", kRule}));
  EXPECT_EQ(length, 6);
}

TEST_F(WorkBase, EmptySectionsAndNegativeCounts) {
  I4 length = -1;
  const Xl empty = Xl{}.section(0, 0).section(0, 0);
  const Lines two = listing([&] { dumxl(empty.words.data(), length, "", 0); });
  EXPECT_EQ(two.size(), 5u);
  EXPECT_EQ(length, 4);
  EXPECT_TRUE(hostlog::entries().empty());

  // A negative count: no point, no next section (the table holds nothing after it).
  std::vector<I4> negative{-1, 0};
  const Lines one = listing([&] { dumxl(negative.data(), length, "", 0); });
  EXPECT_EQ(one, (Lines{kRule, "         ** NPTDEB           -1   | ITR               0   *", kRule}));
  EXPECT_EQ(length, -2);
  EXPECT_EQ(wbtest::lastTraceCode(), 1);
  EXPECT_EQ(wbtest::lastTraceText(), "DUMXL   ");
}

class XlFace : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    face_ = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);  // 4 edges of 1 arc
  }
  // Prints without a caption, so the listing has no frame and the first line of the table, or a
  // message about the face, is out[0].
  Lines print(I4 face, const Xl& xl, I4& length) {
    return listing([&] { dumxlkg(face, xl.words.data(), length, "", 0); });
  }
  I4 face_ = 0;
};

// Arc numbers from 1 to the edge's arc count plus 1 pass, here 1 and 2; 0 and 3 do not. The edge
// number is checked by its absolute value, so -5 is reported as 5 against 4 edges. These faults
// add one line and a negative trace code, but the print goes on and the length stays 6.
TEST_F(XlFace, PointsAreVerifiedAgainstTheFace) {
  struct Case {
    I4 edge, arc;
    std::string line;  // the verification line, "" when the point passes
    I4 trace;
  };
  for (const Case& c : {Case{1, 2, "", 0}, Case{4, 1, "", 0},
                        Case{1, 3, " DUMXL: PB AVEC IARC ET NBARC          3         1", -23},
                        Case{2, 0, " DUMXL: PB AVEC IARC ET NBARC          0         1", -23},
                        Case{-5, 1, " DUMXL: NUMARETE > NBARE          5         4", -22}}) {
    SCOPED_TRACE(c.edge * 10 + c.arc);
    hostlog::clear();
    I4 length = -1;
    const Lines out = print(face_, Xl{}.section(1, 0).point(c.edge, c.arc, 0.5), length);
    EXPECT_EQ(length, 6);
    ASSERT_GE(out.size(), 4u);
    // The message stands right after the edge line. For a point that passes, out[4] is a rule,
    // which differs from the empty string of the case.
    EXPECT_EQ(out[4] == c.line, !c.line.empty());
    EXPECT_EQ(out.size(), c.line.empty() ? 7u : 8u);
    EXPECT_EQ(wbtest::lastTraceCode(), c.trace);
  }
}

// The support surface is a valid element of type 4 but no face. One message precedes the usual 7
// lines of a table with one point, and the length is still set.
TEST_F(XlFace, NotAFaceIsReportedAndThePrintGoesOn) {
  I4 support = 0, type = 0;
  recfon(face_, support, type);
  I4 length = -1;
  const Lines out = print(support, Xl{}.section(1, 0).point(0, 1, 0.5), length);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], rt::format("' DUMXL: PAS UNE FACE IGRFAC,ITYPP=',2I10", {support, 4}));
  EXPECT_EQ(out.size(), 8u);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "DUMXL  "), 1u);
}

// The edge has no curve data, so its arcs cannot be counted. The print stops at the first of the
// two points, after its edge line, and returns length 0.
TEST_F(XlFace, EdgeWithoutCurveEndsThePrint) {
  cdb::NewElement bare;
  bare.type = 3;
  I4 ier = 0;
  const I4 edge = cdb::create(bare, ier);
  cdb::NewElement face;
  face.type = 6;
  face.parts = {{edge}};
  const I4 f = cdb::create(face, ier);
  I4 length = -1;
  const Lines out = print(f, Xl{}.section(2, 0).point(1, 1, 0.5).point(1, 1, 0.5), length);
  EXPECT_EQ(out.back(), " DUMXL: ARETE (?) SANS BLOC MATH");
  EXPECT_EQ(out.size(), 5u);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(wbtest::lastTraceCode(), 4);
  EXPECT_EQ(wbtest::lastTraceText(), "DUMXL   ");
}

// An XL total table: ILR8, IDEB, then blocks.
struct Total {
  std::vector<I4> words{0, 0};
  // Adds a block of two header words and its table. The block length counts words of 8 bytes,
  // header included, and is taken as given, so a test can state a length that does not match the
  // content.
  Total& block(I4 face, I4 blockWords8, const Xl& xl) {
    words.push_back(face);
    words.push_back(blockWords8);
    words.insert(words.end(), xl.words.begin(), xl.words.end());
    return *this;
  }
  // Fills in the two leading words. The total length counts words of 8 bytes and includes these
  // two, which make one: with a block of 5 the total is 6.
  Total& length(I4 ilr8, I4 ideb = 0) {
    words[0] = ilr8;
    words[1] = ideb;
    return *this;
  }
};

Lines totalHead(I4 ilr8, std::string_view caption = "TOT") {
  return {"", kFrame,
          rt::format("' ***  PTC XL TOTAL: ILR8=',I6,5X,A30,' *'", {ilr8, std::string(caption)}), kFrame,
          rt::format("6X,'ENT *  ILR8 ',4X,I9,'   |  IDEB ',4X,I9,'   *'", {ilr8, 0})};
}

// A total length of 1 covers just the leading words, so it is a valid table without blocks: the
// heading is printed and no trace is left.
TEST_F(WorkBase, TotalTableWithoutBlocks) {
  const Total t = Total{}.length(1);
  EXPECT_EQ(listing([&] { dumxlp(t.words.data(), "TOT", 3); }), totalHead(1));
  EXPECT_TRUE(hostlog::entries().empty());
}

TEST_F(WorkBase, TotalTableOfOneBlock) {
  const Xl xl = Xl{}.section(1, 0).point(2, 1, 0.25).section(0, 0);  // 4 words of 8 bytes
  const Total t = Total{}.block(1, 5, xl).length(6);
  const Lines out = listing([&] { dumxlp(t.words.data(), "TOT", 3); });
  Lines expected = totalHead(6);
  expected.push_back(kRule);
  expected.push_back("      ==> * INDFAC            1   | ILFAC8            5   *");
  // The expected table lines come from dumxl itself with no caption, so this test checks what
  // dumxlp puts around them and not the layout of the table.
  const Lines table = listing([&] {
    I4 length = 0;
    dumxl(xl.words.data(), length, "", 0);
  });
  expected.insert(expected.end(), table.begin(), table.end());
  expected.push_back(kFrame);
  expected.push_back("");
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(hostlog::entries().empty());
}

// Each table is exactly as long as its words: a read past it is caught by the sanitizer.
TEST_F(WorkBase, TotalTablesThatGiveNoWayForwardEndThePrint) {
  struct Case {
    const char* name;
    Total table;
    I4 status;
  };
  const Xl good = Xl{}.section(1, 0).point(2, 1, 0.25).section(0, 0);
  // Status 1 stands for lengths that cannot advance the print, status 2 for content that leaves
  // its bounds. In the last case the table needs 4 words of 8 bytes and its header 1, but the
  // block claims 4 in all.
  const std::vector<Case> cases = {
      {"a block of length 0", Total{}.block(1, 0, {}).length(2), 1},
      {"a negative block length", Total{}.block(1, -4, {}).length(2), 1},
      {"a negative total length", Total{}.length(-3), 1},
      {"a total length of 0", Total{}.length(0), 1},
      {"a negative count", Total{}.block(1, 3, Xl{}.section(-1, 0).section(0, 0)).length(4), 2},
      {"a count beyond the block", Total{}.block(1, 2, Xl{}.section(1000, 0)).length(3), 2},
      {"a block beyond the table", Total{}.block(1, 50, good).length(6), 2},
      {"tables past their block", Total{}.block(1, 4, good).block(1, 1, {}).length(6), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hostlog::clear();
    const Lines out = listing([&] { dumxlp(c.table.words.data(), "TOT", 3); });
    EXPECT_EQ(wbtest::lastTraceCode(), c.status);
    EXPECT_EQ(wbtest::lastTraceText(), "DUMXLP  ");
    // A complete print of blocks ends with the frame and an empty line, so a last line with text
    // shows that the print stopped early.
    EXPECT_NE(out.back(), "");
  }
}

TEST_F(XlFace, TotalTableVerifiesEachBlockOnItsFace) {
  const Xl xl = Xl{}.section(1, 0).point(2, 1, 0.25).section(0, 0);
  I4 support = 0, type = 0;
  recfon(face_, support, type);
  // Blocks name their face by its rank in this array, counted from 1. Rank 2 leads to the support
  // surface, which is no face.
  const I4 faces[2] = {face_, support};
  struct Case {
    I4 rank;
    I4 status;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 3}, Case{0, 3}, Case{-7, 3}}) {
    SCOPED_TRACE(c.rank);
    hostlog::clear();
    const Total t = Total{}.block(c.rank, 5, xl).length(6);
    const Lines out = listing([&] { dumxlpg(faces, t.words.data(), "TOT", 3); });
    EXPECT_EQ(wbtest::lastTraceCode(), c.status);
    if (c.status == 3) {
      // For ranks 0 and -7 no array element is used, so the message shows 0 for both the element
      // and its type.
      const I4 shown = c.rank == 2 ? support : 0;
      EXPECT_EQ(out.back(), rt::format("' DUMXLP: PAS UNE FACE IGRFAC,ITYPP=',2I10", {shown, c.rank == 2 ? 4 : 0}));
    } else {
      EXPECT_EQ(out.back(), "");
    }
  }
}

}  // namespace
