// Reporting of a Boolean result over the hand-laid box: the records of a pass and the marks
// of the model elements (istsui2), and the deletions of what no pass accounted for
// (istsui3).

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/refusal.h"
#include "workreport_fixture.h"

using namespace rpttest;
using hostmodel::ptr;

namespace {

// Model elements: edges 12-19, faces 31-49, a skin 50, the box's faces 201-206 and edges
// 301-324, its volume 900.
class BoolReport : public WorkReport {
 protected:
  // Edges are registered with type 249 but appear as (3) in the reports; faces keep their 6.
  // Numbers outside these ranges, such as 999, belong to no element, and the failure tests rely on
  // that.
  void SetUp() override {
    WorkReport::SetUp();
    std::map<I4, I4> types{{50, 13}, {900, 7}};
    for (I4 n = 12; n <= 19; ++n) types[n] = 249;
    for (I4 n = 31; n <= 49; ++n) types[n] = 6;
    for (I4 n = 201; n <= 206; ++n) types[n] = 6;
    for (I4 n = 301; n <= 324; ++n) types[n] = 249;
    numberedElements(types);
  }
};

constexpr I4 kVolume = 1;
constexpr I4 kE = 5;   // first edge of face 2 (written as model face 202); its twin is edge 11
constexpr I4 kX = 13;  // first edge of face 4
constexpr I4 kY = 21;  // first edge of face 6

I4 twin(I4 a) { return wb::are(a).I4AJUM; }

// Both sides of a box edge.
void setEdge(I4 a, I4 written, I4 origin) {
  // written is the model edge after the operation and origin the one before, 0 meaning none. Both
  // sides get the same pair, so a lost edge gives two equal records.
  for (I4 b : {a, twin(a)}) {
    wb::are(b).IAJEL = written;
    wb::are(b).IAJELO = origin;
  }
}
void singleOutTwin(I4 a) { wb::are(twin(a)).I4AS1 = -1; }
void setFace(I4 f, I4 written, I4 origin) {
  wb::fac(f).IFJEL = written;
  wb::fac(f).IFJELO = origin;
}

I4 pass(I4 mode, I4& ier) { return istsui2(1, &kVolume, mode, ier); }

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(BoolReport, FacePassMarksTheOriginsAndRecordsChangedFaces) {
  setFace(1, 40, 31);
  // Face marks are added to what the word holds: the changed face 31 gets 6, so 1 becomes 7, and
  // the unchanged 32 gets 2, so 4 becomes 6.
  setZoneWord(31, 1);
  setFace(2, 32, 32);
  setZoneWord(32, 4);
  setFace(3, 41, 0);
  ASSERT_EQ(pass(2, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(currentReport(), std::vector<std::string>{"M 31(6)>40(6)"});
  EXPECT_EQ(zoneWord(31), 7);
  EXPECT_EQ(zoneWord(32), 6);
  EXPECT_EQ(zoneWord(41), 0);
  EXPECT_EQ(zoneWord(204), 2);
  EXPECT_EQ(zoneWord(wb::are(1).IAJEL), 0);
}

// Value 2 runs the face pass, values 1 and 4 each run the edge pass, and 4 adds the creation
// records and the warning. Mode 1 thus marks edge 17 without reporting it.
TEST_F(BoolReport, ModeBitsChooseThePasses) {
  for (I4 mode = 0; mode <= 7; ++mode) {
    SCOPED_TRACE(mode);
    restart();
    setFace(1, 40, 31);
    setEdge(kE, 17, 0);
    singleOutTwin(kE);
    ASSERT_EQ(pass(mode, ier), 0);
    std::vector<std::string> expected;
    if ((mode & 2) != 0) expected.push_back("M 31(6)>40(6)");
    if ((mode & 4) != 0) expected.push_back("C 17(3)<202(6)#11");
    EXPECT_EQ(currentReport(), expected);
    EXPECT_EQ(zoneWord(31), (mode & 2) != 0 ? 6 : 0);
    EXPECT_EQ(zoneWord(17), (mode & 5) != 0 ? 2 : 0);
    EXPECT_EQ(zoneWord(wb::are(1).IAJEL), (mode & 5) != 0 ? 3 : 0);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "2_ISTSUI2_ONEFACEADJ;"), (mode & 4) != 0 ? 1u : 0u);
  }
}

TEST_F(BoolReport, EdgePassMarksEachKindOfEdge) {
  const I4 kept = wb::are(1).IAJEL;
  // Edge marks replace the old word, unlike face marks: 5 becomes 3 for the kept edge and 7
  // becomes 2 for the new one.
  setZoneWord(kept, 5);
  setEdge(2, 14, 0);  // new
  setZoneWord(14, 7);
  setEdge(3, 0, 12);   // lost
  setEdge(4, 16, 15);  // changed
  setEdge(kE, 0, 0);   // in the model neither before nor after
  ASSERT_EQ(pass(1, ier), 0);
  EXPECT_EQ(ier, 0);
  // Neither side is singled out here, so the lost and the changed edge are recorded from both
  // sides.
  EXPECT_EQ(sorted(currentReport()), sorted({"D 12(3)", "D 12(3)", "A 15(3)>16(3)", "A 15(3)>16(3)"}));
  EXPECT_EQ(zoneWord(kept), 3);
  EXPECT_EQ(zoneWord(14), 2);
  EXPECT_EQ(zoneWord(12), 1);
  EXPECT_EQ(zoneWord(15), 1);
  EXPECT_EQ(zoneWord(16), 0);
  EXPECT_EQ(zoneWord(201), 0);
}

// Edge kE of face 2 (model face 202) with its twin singled out, under mode 7: its creation,
// the second parent along the ring of equivalent edges, and the warning when none is found.
TEST_F(BoolReport, SingledOutEdgesAreReportedAsCreated) {
  const auto ring = [](std::vector<I4> members) {
    // The last member points back to the first, so {5, 13} links 5 to 13 and 13 to 5, and a search
    // from kE can tell that it has come round.
    for (std::size_t i = 0; i < members.size(); ++i) wb::are(members[i]).I4AEQU = members[(i + 1) % members.size()];
  };
  const struct {
    const char* what;
    std::function<void()> build;
    std::vector<std::string> report;
    const char* warning;  // null: none
  } rows[] = {
      {"new edge, cut face along the ring",
       [&] {
         setEdge(kE, 17, 0);
         ring({kE, kX});
         setFace(4, 34, 34);
         // Marks face 4 as cut, which makes its model face 34 acceptable as second parent. The
         // next row leaves this out and gets the same parent, which holds as long as the volume's
         // IVJELO is neither the skin 50 nor 0.
         wb::fac(4).I4FCOU = wb::are(kX).I4ANL;
       },
       {"C 17(3)<202(6),34(6)#11"}, nullptr},
      {"new edge, face of a solid along the ring",
       [&] {
         setEdge(kE, 17, 0);
         ring({kE, kX});
         setFace(4, 34, 34);
       },
       {"C 17(3)<202(6),34(6)#11"}, nullptr},
      {"new edge, volume loaded from a skin",
       [&] {
         setEdge(kE, 17, 0);
         ring({kE, kX});
         setFace(4, 34, 34);
         wb::vol(1).IVJELO = 50;
       },
       {"C 17(3)<202(6)#11"}, "2_ISTSUI2_ONEFACEADJ;"},
      {"new edge, volume loaded from nothing",
       [&] {
         setEdge(kE, 17, 0);
         ring({kE, kX});
         setFace(4, 34, 34);
         wb::vol(1).IVJELO = 0;
       },
       {"C 17(3)<202(6)#11"}, "2_ISTSUI2_ONEFACEADJ;"},
      {"cut face without a model face passed over",
       [&] {
         setEdge(kE, 17, 0);
         ring({kE, kX, kY});
         setFace(4, 0, 0);
         wb::fac(4).I4FCOU = wb::are(kX).I4ANL;
         setFace(6, 36, 36);
       },
       {"C 17(3)<202(6),36(6)#11"}, nullptr},
      {"ring that does not come back",
       [&] {
         setEdge(kE, 17, 0);
         wb::are(kE).I4AEQU = kX;
         // kX points to itself, so following the links does not lead back to kE; the search must
         // still end. Face 4 is written as 0, since a usable face there would end it at the first
         // step.
         wb::are(kX).I4AEQU = kX;
         setFace(4, 0, 0);
       },
       {"C 17(3)<202(6)#11"}, "2_ISTSUI2_ONEFACEADJ;"},
      {"ring leaving the table",
       [&] {
         setEdge(kE, 17, 0);
         wb::are(kE).I4AEQU = 999;
       },
       {"C 17(3)<202(6)#11"}, "2_ISTSUI2_ONEFACEADJ;"},
      {"created element is the synonym",
       [&] {
         setEdge(kE, 17, 0);
         cdb::setSynonym(ptr(17), ptr(18));
       },
       {"C 18(3)<202(6)#11"}, "2_ISTSUI2_ONEFACEADJ;"},
      {"changed edge with equivalents",
       [&] {
         // With a link to equivalents, a changed edge whose twin is singled out gives one creation
         // record and one change record; without that link it gives two change records.
         setEdge(kE, 17, 15);
         ring({kE, kX});
         setFace(4, 34, 34);
       },
       {"C 17(3)<202(6),34(6)#11", "A 15(3)>17(3)"}, nullptr},
      {"changed edge, no second parent",
       [&] {
         setEdge(kE, 17, 15);
         // The link 999 leads nowhere but is not 0, so the edge is still reported as created, now
         // with the 1_ form of the warning.
         wb::are(kE).I4AEQU = 999;
       },
       {"C 17(3)<202(6)#11", "A 15(3)>17(3)"}, "1_ISTSUI2_ONEFACEADJ;"},
      {"changed edge without equivalents", [&] { setEdge(kE, 17, 15); }, {"A 15(3)>17(3)", "A 15(3)>17(3)"},
       nullptr},
      {"edge without a twin",
       [&] {
         setEdge(kE, 17, 0);
         wb::are(kE).I4AJUM = 0;
       },
       {}, nullptr},
      {"lost edge",
       [&] {
         setEdge(kE, 0, 15);
         ring({kE, kX});
         setFace(4, 34, 34);
       },
       {"D 15(3)", "D 15(3)"}, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    // Comes before build, because one row clears the link that leads to the twin.
    singleOutTwin(kE);
    row.build();
    ASSERT_EQ(pass(7, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(currentReport(), row.report);
    if (row.warning != nullptr) {
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 1u);
      EXPECT_EQ(wbtest::lastTraceText(), row.warning);
      // A warning is traced with minus the edge number, here -5, and ier stays 0.
      EXPECT_EQ(wbtest::lastTraceCode(), -kE);
    } else {
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
    }
    EXPECT_EQ(zoneWord(15), wb::are(kE).IAJELO == 15 ? 1 : 0);
  }
}

TEST_F(BoolReport, PassFailuresTraceStageAndCode) {
  const struct {
    const char* what;
    std::function<void()> build;
    I4 mode, volume, code;
  } rows[] = {
      {"face from no element", [] { setFace(1, 40, 999); }, 2, kVolume, 2701},
      {"face from an erased element",
       [] {
         supele(ptr(33));
         setFace(1, 40, 33);
       },
       2, kVolume, 301},
      {"face conversion without a code", [] { giucnzFailsWithoutCode = true; }, 2, kVolume, 2701},
      {"changed edge from no element", [] { setEdge(1, 16, 999); }, 1, kVolume, 2704},
      {"unchanged edge of no element", [] { setEdge(1, 999, 999); }, 1, kVolume, 2705},
      {"new edge of no element", [] { setEdge(1, 999, 0); }, 1, kVolume, 2706},
      {"created edge of no element",
       [] {
         setEdge(kE, 999, 15);
         singleOutTwin(kE);
         wb::are(kE).I4AEQU = kX;
       },
       7, kVolume, 2707},
      {"volume outside the table", [] {}, 2, 2, 16110},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    row.build();
    EXPECT_EQ(istsui2(1, &row.volume, row.mode, ier), 1);
    // Switched back before the other checks, since it would otherwise make the conversions of
    // later rows fail too; EXPECT_EQ above does not leave the test, so this line is reached.
    giucnzFailsWithoutCode = false;
    // The last two digits of the code are the stage: 2704 is ier 27 at stage 4.
    EXPECT_EQ(ier, row.code / 100);
    EXPECT_EQ(wbtest::lastTraceCode(), row.code);
    EXPECT_EQ(wbtest::lastTraceText(), "ISTSUI2 ");
  }
}

// Operand 900: faces 201-206 and, with kind word 22, face 31; face 201 has edges 301, 302
// and, with kind word 22, edge 12; face 202 has edge 303.
void operands() {
  std::vector<I4> faces;
  for (I4 f = 201; f <= 206; ++f) faces.push_back(ptr(f));
  ajopar(ptr(900), 6, 0, faces.data());
  // Parts with kind word 22 are there to be passed over: neither face 31 nor edge 12 shows up in
  // the expected reports.
  ajopar(ptr(900), 1, 22, std::vector<I4>{ptr(31)}.data());
  ajopar(ptr(201), 2, 0, std::vector<I4>{ptr(301), ptr(302)}.data());
  ajopar(ptr(201), 1, 22, std::vector<I4>{ptr(12)}.data());
  ajopar(ptr(202), 1, 0, std::vector<I4>{ptr(303)}.data());
}

TEST_F(BoolReport, OperandElementsWithoutAMarkAreReportedErased) {
  const I4 operand = 900;
  const struct {
    const char* what;
    // Value 2 turns the reports on and value 1 extends them to edges, so 1 by itself reports
    // nothing.
    I4 mode;
    bool first;  // the operand in the first list (else in the second, after an empty first)
    // Marks 2, 3 and 6 all contain the value 2 and count as accounted for; an element without an
    // entry here is left unmarked.
    std::vector<std::pair<I4, I4>> marks;
    // Faces come in the operand's order, with a face's edges right after it. A marked face still
    // has its edges looked at, which is how 302 appears although 201 does not.
    std::vector<std::string> report;
  } rows[] = {
      {"faces", 2, true, {{201, 2}, {202, 6}}, {"D 203(6)", "D 204(6)", "D 205(6)", "D 206(6)"}},
      {"faces, second list", 2, false, {{201, 2}, {202, 6}}, {"D 203(6)", "D 204(6)", "D 205(6)", "D 206(6)"}},
      {"value 4 adds nothing", 6, true, {{201, 2}, {202, 6}}, {"D 203(6)", "D 204(6)", "D 205(6)", "D 206(6)"}},
      {"faces and edges",
       3,
       true,
       {{201, 2}, {301, 3}},
       {"D 302(3)", "D 202(6)", "D 303(3)", "D 203(6)", "D 204(6)", "D 205(6)", "D 206(6)"}},
      {"without value 2", 1, true, {}, {}},
      {"mode 0", 0, true, {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    operands();
    for (const auto& [number, value] : row.marks) setZoneWord(number, value);
    const I4 rc = row.first ? istsui3(1, &operand, 0, nullptr, row.mode, ier)
                            : istsui3(0, nullptr, 1, &operand, row.mode, ier);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(currentReport(), row.report);
  }
}

TEST_F(BoolReport, OperandFailuresTraceStageAndCode) {
  operands();
  for (I4 f = 201; f <= 206; ++f) setZoneWord(f, 2);
  // One unmarked face gives one record from the known operand, which stays in the report although
  // the call then fails on the unknown one.
  setZoneWord(202, 0);
  const I4 known = 900, unknown = 999;
  EXPECT_EQ(istsui3(1, &known, 1, &unknown, 2, ier), 1);
  EXPECT_EQ(ier, 27);
  // Unlike istsui2, the code here is not ier times 100 plus a stage: ier is 27 and the code 7027.
  EXPECT_EQ(wbtest::lastTraceCode(), 7027);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTSUI3;");
  EXPECT_EQ(currentReport(), std::vector<std::string>{"D 202(6)"});
  giucnzFailsWithoutCode = true;
  EXPECT_EQ(istsui3(1, &known, 0, nullptr, 2, ier), 1);
  giucnzFailsWithoutCode = false;
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(wbtest::lastTraceCode(), 7027);
}

// Faces accounted for by a pass or by the migration are not reported at the end.
TEST_F(BoolReport, MarksOfThePassAndOfTheMigrationHideOperandFaces) {
  const I4 operand = 900;
  std::vector<I4> faces;
  for (I4 f : {201, 202, 203, 204, 205, 206, 31, 32}) faces.push_back(ptr(f));
  ajopar(ptr(900), 8, 0, faces.data());
  ASSERT_EQ(pass(2, ier), 0);
  // Set after the pass, so face 31 is not marked by it and must be accounted for by migrtj; face
  // 32 is covered by neither and is the one deletion.
  setFace(4, 204, 31);
  absorptionOf({workFace(4)}, workFace(6));
  ASSERT_EQ(migrtj(ier), 0);
  ASSERT_EQ(istsui3(1, &operand, 0, nullptr, 2, ier), 0);
  const std::vector<std::string> report = currentReport();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), "D 32(6)");
  EXPECT_EQ(std::count_if(report.begin(), report.end(), [](const std::string& r) { return r[0] == 'D'; }), 1);
}

TEST_F(BoolReport, NoWorkTableIsTaken) {
  const I4 operand = 900;
  const struct {
    const char* what;
    std::function<I4(I4&)> run;
  } rows[] = {{"istsui2", [](I4& e) { return pass(7, e); }},
              {"istsui3", [&](I4& e) { return istsui3(1, &operand, 0, nullptr, 3, e); }}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    operands();
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [] {
          // A new, singled-out edge sends mode 7 through the creation records as well, so the 0
          // requests cover that path.
          setEdge(kE, 17, 0);
          singleOutTwin(kE);
        },
        [&] {
          I4 e = -1;
          row.run(e);
          return e;
        },
        36);
    EXPECT_EQ(requests, 0);
  }
}

}  // namespace
