// Link checker: a sound work data base gives no line; injected faults give their lines and
// counts; action modes 1 and 2 disarm only when asked; walks over damaged tables end.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/testmodel.h"
#include "platform/cdb.h"
#include "workbase/diagfixture.h"

namespace {

using diagtest::check;
using diagtest::CleanBox;
using diagtest::kBanner;
using diagtest::listing;
using wbtest::Box;
using wbtest::WorkBase;
using Lines = std::vector<std::string>;

std::string closing(I4 faults, const std::string& caller = "TEST") {
  return rt::format("' --------',I8,' KO DANS ISSIJE : ',A40", {faults, caller});
}
const std::string kEnd = " ========================================FIN ISSIJE";

// Builds the full listing expected of a faulty run: banner, body lines, closing count, end line. A
// sound run writes none of these, so tests of sound data compare with an empty listing instead.
Lines framed(const Lines& body, I4 faults) {
  Lines out = kBanner;
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(closing(faults));
  out.push_back(kEnd);
  return out;
}

// Matches whole lines, leading blanks and column widths included, not fragments.
bool contains(const Lines& lines, const std::string& wanted) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == wanted; });
}

// The vertex ring of a corner, in ring order from its smallest member.
std::vector<I4> ringOf(I4 v) {
  // Ends only when the ring comes back to v, so it must be called while the ring is still sound.
  // The damage functions below therefore read the ring first and alter its links afterwards.
  std::vector<I4> ring{v};
  for (I4 m = wb::pnt(v).I4PEQU; m != v; m = wb::pnt(m).I4PEQU) ring.push_back(m);
  return ring;
}

TEST_F(CleanBox, SoundWorkBaseWritesNothingAtAnyLevel) {
  const wbtest::Snapshot before = wbtest::snapshot();
  for (I4 level : {0, 10, 1, 12}) {
    // Starting from -1 shows that the checker itself stores the 0.
    I4 faults = -1;
    const Lines out = listing([&] { faults = check(level, 0); });
    // The message after << is evaluated only when the expectation fails, that is when out has a
    // line, so front() is never called on an empty list.
    EXPECT_TRUE(out.empty()) << "level " << level << ": " << out.front();
    EXPECT_EQ(faults, 0) << "level " << level;
  }
  EXPECT_EQ(wbtest::snapshot(), before);
}

TEST_F(WorkBase, EmptyWorkBaseWritesNothing) {
  istini();
  for (I4 level : {0, 10, 1, 12}) {
    I4 faults = -1;
    EXPECT_TRUE(listing([&] { faults = check(level, 0); }).empty());
    EXPECT_EQ(faults, 0);
  }
}

// The hand-laid box has no intersection pieces: one field report per edge.
TEST_F(Box, HandLaidBoxByTables) {
  // The expected lines come in edge number order, one per edge, so both the order of the table
  // check and its total are compared.
  Lines body;
  for (I4 e = 1; e <= wbtest::kEdges; ++e) body.push_back(rt::format("1X,'ARETE ',I5,' : I4AZM   = 0'", {e}));
  I4 faults = -1;
  EXPECT_EQ(listing([&] { faults = check(0, 0); }), framed(body, wbtest::kEdges));
  EXPECT_EQ(faults, wbtest::kEdges);
}

// One damage with the exact body lines and fault count it must give at one level. The banner and
// the closing lines are added by framed(), so body holds only the lines between them. A fault may
// take several lines, so faults isn't always the size of body.
struct InjectedFault {
  const char* name;
  std::function<void()> damage;
  I4 level;
  Lines body;
  I4 faults;
};

TEST_F(CleanBox, InjectedFaultsGiveTheirLinesAndCounts) {
  // Captured by reference in the first damage function, so it must be declared before the table
  // and live as long as it.
  const I4 twin1 = wbtest::twinOf(1);
  const std::vector<InjectedFault> cases = {
      {"twin of edge 1 with I4AJUM -1", [&] { wb::are(twin1).I4AJUM = -1; }, 0,
       {" ARETE     1 : JUM DE LA JUM KO", " CPU LOOP SUR JUMELLES DE L'ARETE 1"}, 2},
      // Checked as a vertex and again as an end of edge 24.
      {"vertex 48 taken out of its ring and equal to its equivalent",
       [] {
         // The last member is linked to the one after 48, which closes the ring without 48, and 48
         // then points to itself. For a ring 48, a, b the links become b to a and 48 to 48. The
         // ring must be read before either link changes.
         const std::vector<I4> ring = ringOf(48);
         wb::pnt(ring.back()).I4PEQU = wb::pnt(48).I4PEQU;
         wb::pnt(48).I4PEQU = 48;
       },
       0, {" SOMMET    48 : EGAL A SON EQUIVALENT", " SOMMET    48 : EGAL A SON EQUIVALENT"}, 2},
      {"edge 2 skips edge 3 of the loop, by tables", [] { wb::are(2).I4ASUI = 4; }, 0,
       {" ARETE      2 : DIFFERENTE DE LA PRECEDENTE DE SA SUIVANTE",
        " ... AR_SUIV=     4  ET AR_PREC(AR_SUIV)=     3",
        " ARETE      3 : DIFFERENTE DE LA SUIVANTE DE SA PRECEDENTE",
        " ... AR_PREC=     2  ET AR_SUIV(AR_PREC)=     4"},
       2},
      {"edge 2 skips edge 3 of the loop, by volumes: edge 3 is not reached", [] { wb::are(2).I4ASUI = 4; }, 1,
       {" ARETE      2 : DIFFERENTE DE LA PRECEDENTE DE SA SUIVANTE",
        " ... AR_SUIV=     4  ET AR_PREC(AR_SUIV)=     3"},
       1},
      {"loop 3 without sense", [] { wb::loo(3).I2LOR = 0; }, 0, {" LOOP     3 : I2LOR  = 0"}, 1},
      {"face 2 without count", [] { wb::fac(2).I2FNC = 0; }, 1, {" FACE     2 : I2FNC  = 0"}, 1},
      {"loop 1 chained to itself, by tables", [] { wb::loo(1).I4LSUI = 1; }, 0, {" CPU LOOP SUR LOOP 1"}, 1},
  };
  for (const InjectedFault& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reopened box, so its damage doesn't add to that of the case before.
    diagtest::reopenBox(true);
    c.damage();
    I4 faults = -1;
    const Lines out = listing([&] { faults = check(c.level, 0); });
    EXPECT_EQ(out, framed(c.body, c.faults));
    EXPECT_EQ(faults, c.faults);
  }
}

TEST_F(CleanBox, DumpFollowsAFaultyRunAboveLevelNine) {
  // Set once for the four levels: the checks run with action mode 0, so the same single fault is
  // found each time.
  wb::loo(3).I2LOR = 0;
  for (I4 level : {0, 10, 12, 9}) {
    SCOPED_TRACE(level);
    const Lines out = listing([&] { check(level, 0); });
    const bool dumped = level > 9;
    // Must stop the test here, since the next comparison takes five lines from the listing.
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(Lines(out.begin(), out.begin() + 5), framed({" LOOP     3 : I2LOR  = 0"}, 1));
    // Points at the fifth line, the end line of the checker. The dump, when there is one, starts
    // right after it.
    const auto at = out.begin() + 4;
    EXPECT_EQ(out.size() > 5, dumped);
    // At levels 0 and 9 the listing ends at the fifth line, so at + 1 and at + 2 may be read only
    // when a dump follows.
    if (!dumped) continue;
    EXPECT_EQ(*(at + 1), " ============================================== DEBUT DUMTOP ==");
    EXPECT_EQ(*(at + 2), " | DANS ISSIJE                                                |");
    // Mask 31: VOL, DOM, FAC, LOO and ARE, not PNT and FON.
    for (const char* table : {"LISTE DES VOLUME(S)", "LISTE DES DOMAINE(S)", " FACES", " LOOPS", " ARETES"})
      EXPECT_TRUE(std::any_of(at, out.end(), [&](const std::string& l) { return l.find(table) != std::string::npos; }))
          << table;
    for (const char* table : {" SOMMETS", " FONDS"})
      EXPECT_FALSE(std::any_of(at, out.end(), [&](const std::string& l) { return l.find(table) != std::string::npos; }))
          << table;
    EXPECT_EQ(out.back(), " ================================================ FIN DUMTOP ==");
  }
}

// ---- single-record checks ----

struct RecordCheck {
  const char* name;
  std::function<void()> damage;
  std::function<void(I&, I&)> run;  // banner flag, fault count
  Lines lines;
  I4 faults;
};

// Runs the edge check with action mode 0, so the edge is reported on but not disarmed. A nonzero
// cutting marks the edge as one of a cutting loop, where a twin of 0 is accepted.
void edgeCheck(I4 e, I4 cutting, I& banner, I& faults) { issijva(banner, 0, e, cutting, faults); }
void vertexCheck(I4 v, I& banner, I& faults) { issijvs(banner, 0, v, faults); }

TEST_F(CleanBox, SingleRecordChecksGiveTheirLines) {
  // Neighbouring string literals with no comma between them join into one line. The case of vertex
  // 3 on edge 1 thus expects two lines, not three, which agrees with its count of 2.
  const std::vector<RecordCheck> cases = {
      {"twin 0 on a cutting-loop edge", [] { wb::are(1).I4AJUM = 0; },
       [](I& b, I& f) { edgeCheck(1, 1, b, f); }, {}, 0},
      {"twin 0 on an ordinary edge", [] { wb::are(1).I4AJUM = 0; },
       [](I& b, I& f) { edgeCheck(1, 0, b, f); }, {" ARETE     1 : I4AJUM  = 0"}, 1},
      {"twin beyond the table", [] { wb::are(1).I4AJUM = 999; },
       [](I& b, I& f) { edgeCheck(1, 0, b, f); }, {" ARETE     1 : UNE JUMELLE EST EGALE A   999"}, 1},
      {"equivalent vertex 0", [] { wb::pnt(1).I4PEQU = 0; },
       [](I& b, I& f) { vertexCheck(1, b, f); }, {" SOMMET     1 : UN EQUIVALENT EST EGAL A     0"}, 1},
      {"vertex on an edge beyond the table (not counted)", [] { wb::pnt(3).I4PARE = 99; },
       [](I& b, I& f) { vertexCheck(3, b, f); }, {" PB ISOM=       3 I4PARE INVALIDE=      99"}, 0},
      {"edge number 0 for the vertices on an edge", [] {},
       [](I& b, I& f) { issijpr(b, 0, 0, f); }, {" ISSIJPR/ PB VALIDITE:IARE,NBXARE=          0          24"}, 1},
      {"a vertex of another edge on edge 1", [] { wb::are(1).I4APPR = 3; },
       [](I& b, I& f) { issijpr(b, 0, 1, f); },
       {" ISSIJPR/ SOMMET_FULL POSE SUR AUTRE ARETE:AUTRE_ARETE,IARE,ISOMCUR=          2          1          3",
        " ISSIJPR/ SOMMET_FULL=EXTREMITE AUTRE: AUTRE_ARETE,IARE,ISOMCUR,ISOM1,ISOM2=          2          1          3"
        "          3          4"},
       2},
      {"a vertex of the edge's own ends on it", [] { wb::are(1).I4APPR = 1; },
       [](I& b, I& f) { issijpr(b, 0, 1, f); },
       {" ISSIJPR/ SOMMET_FULL=EXTREMITE(IARE): IARE,ISOMCUR,ISOM1,ISOM2=          1          1          1          2"},
       1},
  };
  for (const RecordCheck& c : cases) {
    SCOPED_TRACE(c.name);
    diagtest::reopenBox(true);
    c.damage();
    // A banner flag of 1 says that the banner is already written, so the expected lines hold only
    // the fault lines. With 0 the first check would write the banner too.
    I4 banner = 1, faults = 0;
    EXPECT_EQ(listing([&] { c.run(banner, faults); }), c.lines);
    EXPECT_EQ(faults, c.faults);
  }
}

TEST_F(CleanBox, PointOfAnotherPieceIsWrittenButNotCounted) {
  I4 point = 0, ier = 0;
  ASSERT_EQ(isgwre(1, 1, 0.5, point, ier), 0);
  // The expected lines name point 1 on piece 1, so the point created above must be the first one
  // in the box.
  wb::pnt(1).I4PEXT = point;
  struct Case {
    I4 edgePiece;
    std::string line;
  };
  // The point lies on piece 1. An edge with piece 0 or piece 2 gives a line, each with its own
  // wording, and an edge with piece 1 gives none. The fault count stays 0 in the three cases.
  for (const Case& c : {Case{0, " PB ISOM-ZNUL=       1 I4AZM(IARE)=       0 I4PEXT=       1 I4ENZ(I4PEXT)=       1"},
                        Case{2, " PB ISOM-ZGRAVE=       1 I4AZM(IARE)=       2 I4PEXT=       1 I4ENZ(I4PEXT)=       1"},
                        Case{1, ""}}) {
    wb::are(1).I4AZM = c.edgePiece;
    I4 banner = 1, faults = 0;
    const Lines out = listing([&] { vertexCheck(1, banner, faults); });
    EXPECT_EQ(out, c.line.empty() ? Lines{} : Lines{c.line});
    EXPECT_EQ(faults, 0);
  }
}

TEST_F(CleanBox, EndlessListOfVerticesOnAnEdgeEnds) {
  wb::are(1).I4APPR = 3;
  // Vertex 3 follows itself, so the list never reaches an end and the check must stop by its own
  // limit.
  wb::pnt(3).I4PSUI = 3;
  I4 banner = 1, faults = 0;
  const Lines out = listing([&] { issijpr(banner, 0, 1, faults); });
  // Vertex 3 isn't an end of edge 1 and belongs to another edge, which costs two faults per visit.
  // The walk makes as many visits as there are vertices, then counts one more for the endless
  // list: with 48 vertices, 2 * 48 + 1 = 97.
  EXPECT_EQ(faults, 2 * wbtest::kVertices + 1);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), " ISSIJPR/ LISTE I4APPR INFINIE: IARE=          1");
}

// An equivalent edge outside any face: accepted when its model edge has a synonym that is a
// curve, with the banner written either way.
TEST_F(CleanBox, EquivalentOutsideFacesNeedsACurveSynonym) {
  cdb::NewElement curve;
  curve.type = 12;
  I4 hostIer = 0;
  const I4 contour = cdb::create(curve, hostIer);
  cdb::NewElement other;
  other.type = 3;
  const I4 edge = cdb::create(other, hostIer);
  ASSERT_NE(contour, 0);
  ASSERT_NE(edge, 0);
  for (bool synonym : {true, false}) {
    SCOPED_TRACE(synonym);
    // The second pass sets the synonym back to 0, so the same model edge serves both outcomes and
    // nothing else differs between them.
    cdb::setSynonym(edge, synonym ? contour : 0);
    // Edges 1 and 7 name each other, which keeps the equivalence ring closed. The face number 0 of
    // edge 7 is then the only thing left to object to, and it is the 0 at the end of the expected
    // line.
    wb::are(1).I4AEQU = 7;
    wb::are(7).I4AEQU = 1;
    wb::are(7).I4ANF = 0;
    wb::are(7).IAJELO = hostmodel::num(edge);
    // Starts at 0, unlike in the other single-record tests, so the check has to write the banner
    // and set the flag to 1, even when it goes on to accept the equivalent.
    I4 banner = 0, faults = 0;
    const Lines out = listing([&] { edgeCheck(1, 0, banner, faults); });
    Lines expected = kBanner;
    if (!synonym) expected.push_back(" ARETE     1 : EQUIV     7 DANS LA FACE KO     0");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(faults, synonym ? 0 : 1);
    EXPECT_EQ(banner, 1);
  }
}

// The model edge behind an edge must rest on the support of the edge's FON record.
TEST_F(CleanBox, ModelEdgeOnTheSupportOfItsFace) {
  // Two parallel planes, one unit apart, with the segment built on the first. FON record 1 is then
  // pointed at either plane to make the support of edge 1 agree or disagree with the segment's
  // own.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 other = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const I4 edge = hostmodel::segment(plane, {0, 0}, {1, 0});
  struct Case {
    const char* name;
    I4 element;
    I4 support;
    Lines lines;
  };
  // Element numbers are given at creation, so the expected lines are built from them at run time.
  const std::string number = std::to_string(hostmodel::num(edge));
  const std::vector<Case> cases = {
      {"on its support", edge, plane, {}},
      {"on another support", edge, other,
       {" ISSIJVA: ARETE INSTANCIEE -> FOND INCOHERENT", "          ARETE,IAJEL,IAJELO= 1 " + number + " 301",
        "          JELFON(FROM ISJEL) = " + std::to_string(hostmodel::num(other)),
        "        <> JFON(FROM RECFON) = " + std::to_string(hostmodel::num(plane))}},
      {"not an edge", plane, plane,
       {" ISSIJVA: ARETE IAJEL DE TYPE ZARBI",
        "          ARETE,IAJEL,ITP= 1 " + std::to_string(hostmodel::num(plane)) + " 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wb::are(1).IAJEL = hostmodel::num(c.element);
    wb::fon(1).ISJEL = hostmodel::num(c.support);
    I4 banner = 1, faults = 0;
    EXPECT_EQ(listing([&] { edgeCheck(1, 0, banner, faults); }), c.lines);
    // The lines of a case describe one fault together: four lines for the wrong support and two
    // for the wrong type both count 1.
    EXPECT_EQ(faults, c.lines.empty() ? 0 : 1);
  }
}

// ---- action modes ----

struct Disarm {
  // The lines and faults arrays are indexed by action mode. The run function gets the mode as the
  // loop gives it, while expectRecord gets the mode whose effect is expected.
  const char* name;
  Entity table;
  I4 record;
  std::function<void()> damage;
  std::function<void(I4 mode, I& banner, I& faults)> run;
  Lines lines[3];  // modes 0, 1, 2
  I4 faults[3];
  std::function<void(I4 mode)> expectRecord;
};

// Record sizes are in 8-byte words, hence the factor 8. The result is a copy, so it still holds
// the old content after a check has changed the record.
std::vector<std::byte> recordBytes(Entity e, I4 i) {
  const auto* at = wb::recordAddress(e, i);
  return {at, at + wb::recordWords(e) * 8};
}

TEST_F(CleanBox, ActionModesDisarmOnlyWhenAsked) {
  // The edge and the loop carry two faults each to tell the modes apart. Modes 0 and 1 report
  // both, while mode 2 fills the record at the first one and reports nothing further, so their
  // counts are 2, 2 and 1. The vertex has a single fault and counts 1 in each mode.
  const std::vector<Disarm> cases = {
      {"edge 5 without piece and first vertex", Entity::ARE, 5,
       [] {
         wb::are(5).I4AZM = 0;
         wb::are(5).I4AEX1 = 0;
       },
       [](I4 mode, I& b, I& f) { issijva(b, mode, 5, 0, f); },
       {{" ARETE     5 : I4AZM   = 0", " ARETE     5 : I4AEX1  = 0"},
        {" ARETE     5 : I4AZM   = 0", " ARETE     5 : I4AEX1  = 0"},
        {" ARETE     5 : I4AZM   = 0"}},
       {2, 2, 1},
       [](I4 mode) {
         const AreRecord& a = wb::are(5);
         // Mode 1 only marks the record: the next-edge link becomes -1, and the two fault lines
         // are the same as in mode 0.
         if (mode == 1) {
           EXPECT_EQ(a.I4ASUI, -1);
         }
         if (mode == 2) {
           // Looks at the record as plain 32-bit integers: the first 20 must hold the fill value
           // -666.
           const auto* w = reinterpret_cast<const I4*>(&a);
           EXPECT_TRUE(std::all_of(w, w + 20, [](I4 v) { return v == -666; }));
         }
       }},
      {"vertex 7 without edge", Entity::PNT, 7, [] { wb::pnt(7).I4PARE = 0; },
       [](I4 mode, I& b, I& f) { issijvs(b, mode, 7, f); },
       {{" SOMMET     7 : I4PARE  = 0"}, {" SOMMET     7 : I4PARE  = 0"}, {" SOMMET     7 : I4PARE  = 0"}},
       {1, 1, 1},
       [](I4 mode) {
         const PntRecord& p = wb::pnt(7);
         if (mode == 1) {
           // A vertex is marked in its edge and next links, but its equivalence link must stay,
           // since its neighbours in the ring still lead through it.
           EXPECT_TRUE(p.I4PARE == -1 && p.I4PSUI == -1 && p.I4PEQU != -1);
         }
         if (mode == 2) {
           // The five link and type fields are filled, while the unused field stays 0. The record
           // therefore can't be tested as one run of -666, as the edge and the loop are.
           EXPECT_TRUE(p.I4PARE == -666 && p.I4PEQU == -666 && p.I4PEXT == -666 && p.I4PSUI == -666 &&
                       p.I4PTYP == -666 && p.unused == 0);
         }
       }},
      {"loop 2 without face and first edge", Entity::LOO, 2,
       [] {
         wb::loo(2).I4LNF = 0;
         wb::loo(2).I4LAPR = 0;
       },
       [](I4 mode, I& b, I& f) { issijvl(b, mode, 2, f); },
       {{" LOOP     2 : I4LNF  = 0", " LOOP     2 : I4LAPR = 0"},
        {" LOOP     2 : I4LNF  = 0", " LOOP     2 : I4LAPR = 0"},
        {" LOOP     2 : I4LNF  = 0"}},
       {2, 2, 1},
       [](I4 mode) {
         const LooRecord& l = wb::loo(2);
         if (mode == 1) {
           EXPECT_EQ(l.I4LSUI, -1);
         }
         if (mode == 2) {
           const auto* w = reinterpret_cast<const I4*>(&l);
           EXPECT_TRUE(std::all_of(w, w + 4, [](I4 v) { return v == -666; }));
         }
       }},
  };
  for (const Disarm& c : cases) {
    // Mode 7 stands for a value outside the known modes and must act as mode 0, which is why m
    // maps it to 0 for the expected lines, counts and record.
    for (I4 mode : {0, 1, 2, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      diagtest::reopenBox(true);
      c.damage();
      // Taken after the damage, so that only what the check itself changes can show up as a
      // difference.
      const wbtest::Snapshot before = wbtest::snapshot();
      const std::vector<std::byte> record = recordBytes(c.table, c.record);
      const I4 m = mode == 7 ? 0 : mode;
      I4 banner = 1, faults = 0;
      EXPECT_EQ(listing([&] { c.run(mode, banner, faults); }), c.lines[m]);
      EXPECT_EQ(faults, c.faults[m]);
      c.expectRecord(m);
      // Only the faulty record changes, and only when asked.
      EXPECT_EQ(recordBytes(c.table, c.record) == record, m == 0);
      // Puts back the one record that the check may have changed. If the snapshot then equals the
      // earlier one, the check touched nothing else.
      std::memcpy(wb::recordAddress(c.table, c.record), record.data(), record.size());
      EXPECT_EQ(wbtest::snapshot(), before);
    }
  }
}

// ---- walks over damaged tables end ----

struct Damage {
  // A damage that could send a walk out of a table or round in circles. Reaching the expectations
  // after the check is itself part of the test, since an endless walk would never return.
  const char* name;
  std::function<void()> damage;
  std::string lineByTables;   // a line the check by tables writes ("" none)
  std::string lineByVolumes;  // a line the check by volumes writes ("" none)
};

TEST_F(CleanBox, ChecksOfDamagedTablesEndAndChangeNothing) {
  const std::vector<Damage> cases = {
      {"twin beyond the table", [] { wb::are(1).I4AJUM = 999; }, " ARETE     1 : UNE JUMELLE EST EGALE A   999",
       " ARETE     1 : UNE JUMELLE EST EGALE A   999"},
      {"next edge beyond the table", [] { wb::are(2).I4ASUI = 999; },
       " ARETE      3 : DIFFERENTE DE LA SUIVANTE DE SA PRECEDENTE", ""},
      {"vertex ring with a cycle that misses its start",
       [] {
         // The ring runs from 1 to ring[1] to ring[2] and then back to ring[1], so a walk that
         // waits to see vertex 1 again would never stop. This needs a ring of at least three
         // members.
         const std::vector<I4> ring = ringOf(1);
         wb::pnt(ring[2]).I4PEQU = ring[1];
       },
       " CPU LOOP EQUIVALENTS DU SOMMET 1", " CPU LOOP EQUIVALENTS DU SOMMET 1"},
      {"loop chained to itself", [] { wb::loo(1).I4LSUI = 1; }, " CPU LOOP SUR LOOP 1",
       " ATTENTION, CPU LOOP AU BALAYAGE ISBLVOC: SUREMENT DU A UNE ERREUR DECRITE PRECEDEMMENT"},
      {"loop ring with a cycle that misses its first edge", [] { wb::are(3).I4ASUI = 2; },
       " ARETE      3 : DIFFERENTE DE LA PRECEDENTE DE SA SUIVANTE",
       " ATTENTION, CPU LOOP AU BALAYAGE ISBLVOC: SUREMENT DU A UNE ERREUR DECRITE PRECEDEMMENT"},
      {"first domain beyond the table", [] { wb::vol(1).I4VPR = 7; }, "",
       " PB SUR VOLUME :     1 : DOM     7 FAC     0 LOOP     0 ARE     0"},
      {"first loop beyond the table", [] { wb::fac(1).I4FLPR = 99; },
       " FACE     1 : CONTIENT LA LOOP    99 EFFACEE", ""},
      {"equivalent edges in a ring beyond the table",
       [] {
         // The bad link sits one step away: edge 1 leads to edge 2, and edge 2 to 5000. The fault
         // is still reported under edge 1, where the walk began.
         wb::are(1).I4AEQU = 2;
         wb::are(2).I4AEQU = 5000;
       },
       " ARETE     1 : UNE EQUIV EST EGALE A  5000", " ARETE     1 : UNE EQUIV EST EGALE A  5000"},
  };
  for (const Damage& c : cases) {
    for (I4 level : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
      diagtest::reopenBox(true);
      c.damage();
      const wbtest::Snapshot before = wbtest::snapshot();
      I4 faults = -1;
      const Lines out = listing([&] { faults = check(level, 0); });
      const std::string& line = level == 0 ? c.lineByTables : c.lineByVolumes;
      // Where no line is named for a level, the case asks only that the check ends and leaves the
      // data as it was. The fault count isn't tested then.
      if (!line.empty()) {
        EXPECT_TRUE(contains(out, line)) << (out.empty() ? "no output" : out.front());
        EXPECT_GT(faults, 0);
      }
      EXPECT_EQ(wbtest::snapshot(), before);
    }
  }
}

}  // namespace
