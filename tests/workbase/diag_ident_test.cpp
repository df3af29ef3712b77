// Element identification prints: identity, record words, support, parents, the silent mode
// and the face that lost its support.

#include <gtest/gtest.h>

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

// The identifier expected for an element of the test model: the letter E and its number.
std::string idOf(I4 pointer) { return std::string("E").append(std::to_string(hostmodel::num(pointer))); }

// Builds the identity line expected for an element. The flag picks the width of the NPAR field:
// seven places for the element dbiden was called with, four for dbiden2, dbiden3 and for the
// parents printed below it. A30 fills a short caption with blanks, and pointer 0 leaves the ID
// blank and the number 0.
std::string identity(I4 pointer, I4 type, I4 subtype, I4 parts, I4 uses, const std::string& caption, bool first) {
  const std::string id = pointer != 0 ? idOf(pointer) : "";
  const I4 number = pointer != 0 ? hostmodel::num(pointer) : 0;
  return rt::format(first ? "' ID= ',A12,' JELE=',I10,' IGRA=',I10,'  TP/TS:',I3,'/',I3,' NPAR=',I7,' NFIS=',I4,3X,A30"
                          : "' ID= ',A12,' JELE=',I10,' IGRA=',I10,'  TP/TS:',I3,'/',I3,' NPAR=',I4,' NFIS=',I4,3X,A30",
                    {id, number, pointer, type, subtype, parts, uses, caption});
}

// Support 0 stands for a face without one: the line is still printed, with a blank ID and zeros.
std::string supportLine(I4 support, I4 type) {
  return rt::format("'  ...... AVEC UN FOND: ID= ',A12,' JELE=',I10,' IGRA=',I10,' TP=',I3",
                    {support ? idOf(support) : "", support ? hostmodel::num(support) : 0, support, type});
}

// Packs four short integers into one word, the first in the lowest 16 bits: 1, 4, 7, 9 gives
// 0x0009000700040001. The step through uint16_t stops a negative value from spreading its sign
// over the higher fields.
std::vector<std::uint64_t> headWord(I2 a, I2 b, I2 c, I2 d) {
  const std::uint64_t w = std::uint64_t(std::uint16_t(a)) | std::uint64_t(std::uint16_t(b)) << 16 |
                          std::uint64_t(std::uint16_t(c)) << 32 | std::uint64_t(std::uint16_t(d)) << 48;
  return {w};
}

// Creates an element straight in the database, so a test can give it parts and record words that a
// proper model would not have.
I4 element(I4 type, I4 subtype, std::vector<cdb::Part> parts, std::vector<std::uint64_t> zone2 = {}) {
  cdb::NewElement e;
  e.type = type;
  e.subtype = subtype;
  e.parts = std::move(parts);
  // Without words the element gets no zone 2 at all, which is how the tests below produce a
  // missing record.
  if (!zone2.empty()) e.zones = {{2, zone2}};
  I4 ier = 0;
  const I4 p = cdb::create(e, ier);
  EXPECT_NE(p, 0);
  return p;
}

// Runs one of the print routines and collects its lines. The caption is passed uncut with its
// length, so dropping the semicolon is left to the routine.
template <class F>
Lines run(F routine, I4 pointer, std::string_view caption) {
  return listing([&] { routine(pointer, caption.data(), len(caption)); });
}

// Starts from one square face with four parts. recfon supplies its support for the expected lines;
// the type it returns is not kept.
class Ident : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    face_ = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
    I4 type = 0;
    recfon(face_, support_, type);
  }
  I4 face_ = 0, support_ = 0;
};

// The three routines differ in two points: dbiden prints the wide parts field, the others the
// narrow one, and dbiden3 leaves out the line of record words for a face.
TEST_F(Ident, FaceWithItsRecordWordsAndSupport) {
  const Lines expected{identity(face_, 6, 0, 4, 0, "UNE FACE", true),
                       " NBRE DOMAINES:       1           4       0       0", supportLine(support_, 4)};
  EXPECT_EQ(run(dbiden, face_, "UNE FACE;"), expected);
  // dbiden2 has the narrow parts field; dbiden3 no record words.
  const Lines second = run(dbiden2, face_, "UNE FACE;");
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0], identity(face_, 6, 0, 4, 0, "UNE FACE", false));
  EXPECT_EQ(run(dbiden3, face_, "UNE FACE"), (Lines{second[0], expected[2]}));
}

// The first word is the number of domains and decides how many of the following words count. All
// records hold 4, 7 and 9, but one domain shows only the 4 and two domains the 4 and 7; the rest
// is printed as 0.
TEST_F(Ident, RecordWordsByDomainCount) {
  struct Case {
    I2 words[4];
    std::string line;
  };
  for (const Case& c : {Case{{1, 4, 7, 9}, " NBRE DOMAINES:       1           4       0       0"},
                        Case{{2, 4, 7, 9}, " NBRE DOMAINES:       2           4       7       0"},
                        Case{{3, 4, 7, 9}, " NBRE DOMAINES:       3           4       7       9"}}) {
    // The new face borrows an edge of the existing one, so it has a real part to refer to.
    I4 edge = 0;
    lecpa2(face_, 1, edge);
    const I4 f = element(6, 0, {{edge}}, headWord(c.words[0], c.words[1], c.words[2], c.words[3]));
    EXPECT_EQ(run(dbiden, f, "F").at(1), c.line);
  }
}

// A negative pointer asks for silence. For a sound face nothing is printed or traced; a lost
// support breaks the silence, and then the parts are identified as well.
TEST_F(Ident, SilentModeSpeaksOnlyForAFaceWithoutSupport) {
  EXPECT_TRUE(run(dbiden2, -face_, "SILENT").empty());
  EXPECT_TRUE(run(dbiden3, -face_, "SILENT").empty());
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "FAC_NULFOND;"), 0u);

  // A face whose parts are two points: no support.
  const I4 p1 = hostmodel::point({0, 0, 0}), p2 = hostmodel::point({1, 0, 0});
  const I4 lost = element(6, 0, {{p1}, {p2}}, headWord(1, 2, 0, 0));
  // The order is identity, record words, one identity line for each part with its running number
  // in the caption, and last the empty support line. The points show one use, which is the lost
  // face itself.
  const Lines expected{identity(lost, 6, 0, 2, 0, "LOST", false),
                       " NBRE DOMAINES:       1           2       0       0",
                       identity(p1, 1, 0, 0, 1, "      1 ARETE FACE ZARBI", false),
                       identity(p2, 1, 0, 0, 1, "      2 ARETE FACE ZARBI", false), supportLine(0, 0)};
  EXPECT_EQ(run(dbiden2, -lost, "LOST;"), expected);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "FAC_NULFOND;"), 1u);
  EXPECT_EQ(wbtest::lastTraceCode(), 8888);

  // Given positive, it is traced and printed but its parents are not identified.
  hostlog::clear();
  const Lines positive = run(dbiden2, lost, "LOST;");
  // Only the two part lines, expected[2] and expected[3], drop out.
  EXPECT_EQ(positive, (Lines{expected[0], expected[1], expected[4]}));
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "FAC_NULFOND;"), 1u);
}

// A volume is followed by its first and its last face, so a single face is printed once and the
// middle one of three is left out.
TEST_F(Ident, ParentsOfAVolume) {
  const I4 g = hostmodel::squareFace({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  const I4 h = hostmodel::squareFace({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  // The three lines expected for a parent face. The use count is read when this is called, after
  // the volume exists, because building the volume changes it.
  auto parent = [](I4 f, const std::string& caption) {
    I4 support = 0, type = 0, uses = 0;
    recfon(f, support, type);
    lecnfi(f, uses);
    return Lines{identity(f, 6, 0, 4, uses, caption, false), " NBRE DOMAINES:       1           4       0       0",
                 supportLine(support, 4)};
  };
  struct Case {
    std::vector<I4> faces;
    std::vector<std::pair<std::size_t, std::string>> identified;  // face index, caption
  };
  for (const Case& c : {Case{{face_}, {{0, "1ER PARENT ...."}}},
                        Case{{face_, g}, {{0, "1ER PARENT ...."}, {1, "DERNIER PARENT ...."}}},
                        Case{{face_, g, h}, {{0, "1ER PARENT ...."}, {2, "DERNIER PARENT ...."}}}}) {
    SCOPED_TRACE(c.faces.size());
    std::vector<std::pair<I4, int>> domain;
    for (I4 f : c.faces) domain.push_back({f, 1});
    // All faces form one domain, so the parts of the volume are as many as the faces given.
    const I4 v = hostmodel::volume({domain});
    Lines expected{identity(v, 7, 0, static_cast<I4>(c.faces.size()), 0, "VOLUME", true)};
    for (const auto& [k, caption] : c.identified) {
      const Lines p = parent(c.faces[k], caption);
      expected.insert(expected.end(), p.begin(), p.end());
    }
    EXPECT_EQ(run(dbiden, v, "VOLUME"), expected);
  }
}

// Type 232 with subtype 6 gets the record words and the support line of a face, while its identity
// line still shows 232 and 6 as stored.
TEST_F(Ident, IndirectionIsTreatedAsItsSubtype) {
  I4 edge = 0;
  lecpa2(face_, 1, edge);
  const I4 f = element(232, 6, {{edge}}, headWord(1, 1, 0, 0));
  EXPECT_EQ(run(dbiden, f, "IND"), (Lines{identity(f, 232, 6, 1, 0, "IND", true),
                                           " NBRE DOMAINES:       1           1       0       0",
                                           supportLine(support_, 4)}));
}

TEST_F(Ident, LimitedSurfaceCellsAndMissingRecords) {
  // A type 5 element has a line of its own for the record words and no support line. The two
  // numbers printed differ, so exchanging them would show.
  const I4 s = element(5, 0, {}, headWord(3, 2, 3, 0));
  EXPECT_EQ(run(dbiden, s, "S"), (Lines{identity(s, 5, 0, 0, 0, "S", true), " NCARU, NCARV=          3         2"}));

  // Elements without zone 2. The trace code carries the element and the place of failure: element
  // 57 would give 5701 for a face and 5702 for type 5. dbiden3 appears only with type 5, since it
  // does not print the record words of a face.
  struct Case {
    I4 type;
    void (*routine)(cI, cT, I4);
    const char* name;
    I4 stage;
  };
  for (const Case& c : {Case{6, dbiden, "DBIDEN  ", 1}, Case{6, dbiden2, "DBIDEN2  ", 1},
                        Case{5, dbiden, "DBIDEN  ", 2}, Case{5, dbiden3, "DBIDEN3  ", 2}}) {
    SCOPED_TRACE(c.name);
    I4 edge = 0;
    lecpa2(face_, 1, edge);
    const I4 e = element(c.type, 0, c.type == 6 ? std::vector<cdb::Part>{{edge}} : std::vector<cdb::Part>{});
    const Lines out = run(c.routine, e, "X");
    // The identity line comes out before the record is looked for; after the failure nothing more
    // is printed.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(wbtest::lastTraceText(), c.name);
    EXPECT_EQ(wbtest::lastTraceCode(), e * 100 + c.stage);
  }
}

// An unknown pointer is no failure: it is printed as given, the other numbers are 0, and the
// caption is still filled up to 30 characters.
TEST_F(Ident, UnknownElementPrintsZerosAndBlanks) {
  EXPECT_EQ(run(dbiden, 77, "NONE"),
            (Lines{" ID=              JELE=         0 IGRA=        77  TP/TS:  0/  0 NPAR=      0 NFIS=   0   NONE" +
                   std::string(26, ' ')}));
}

}  // namespace
