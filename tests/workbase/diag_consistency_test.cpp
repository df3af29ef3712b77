// Consistency check: descriptor lines, the first inconsistency with its sub-code, the
// support of each edge's piece, the link checker on request; the work data base unchanged.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/testmodel.h"
#include "workbase/diagfixture.h"

namespace {

using diagtest::listing;
using wbtest::Box;
using wbtest::WorkBase;
using Lines = std::vector<std::string>;

I4 consistency(I4 severity, I4& ier) {
  // Preset to a value that isn't success, so that a 0 seen by a test was stored by the check.
  ier = -1;
  return iskbdd(severity, ier);
}

std::string severityLine(I4 s) {
  // Splits the severity into units, tens and the two digits above: 1010 gives 0, 1 and 10.
  // Division truncates toward zero, so -11 gives -1, -1 and 0.
  return rt::format("' ISKBDD: ISEVER,KUNITE,KDIZAINE,KIJE=',4I10", {s, s % 10, (s / 10) % 10, (s / 100) % 100});
}

TEST_F(WorkBase, EmptyWorkBaseIsConsistentAndPrintsItsDescriptors) {
  istini();
  I4 ier = 0, result = -1;
  const Lines out = listing([&] { result = consistency(1, ier); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ier, 0);
  // One descriptor line for each of the seven tables follows the severity line. DOM and VOL
  // already show 1 and 10 while they hold no record.
  EXPECT_EQ(out, (Lines{severityLine(1), " ISKBDD: JITFON,IRXFON,ILMFON,NBXFON 0 0 0 0",
                        " ISKBDD: JITARE,IRXARE,ILMARE,NBXARE 0 0 0 0", " ISKBDD: JITPNT,IRXPNT,ILMPNT,NBXPNT 0 0 0 0",
                        " ISKBDD: JITFAC,IRXFAC,ILMFAC,NBXFAC 0 0 0 0", " ISKBDD: JITLOO,IRXLOO,ILMLOO,NBXLOO 0 0 0 0",
                        " ISKBDD: JITDOM,IRXDOM,ILMDOM,NBXDOM 1 0 10 0",
                        " ISKBDD: JITVOL,IRXVOL,ILMVOL,NBXVOL 1 0 10 0"}));
  // The caller trace is made on every call, successful ones included.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISKBDD_APPELANT;"), 1u);
  EXPECT_EQ(wbtest::lastTraceCode(), -8888);
}

TEST_F(WorkBase, PrintingSettingsOfTheSeverity) {
  istini();
  struct Case {
    I4 severity;
    bool memoryCheck, entryTrace;
    std::size_t lines;
  };
  // The units digit decides what is printed. At 3 there are the severity line, the memory check
  // line and seven descriptor lines, 9 in total. At 2 the memory check line is gone, which leaves
  // 8. At 0 and -11 only the severity line remains.
  for (const Case& c : {Case{3, true, true, 9}, Case{2, false, true, 8}, Case{0, false, false, 1},
                        Case{-11, false, false, 1}}) {
    SCOPED_TRACE(c.severity);
    // The entry trace is counted per case, so traces of the previous case must go first.
    hostlog::clear();
    I4 ier = 0;
    const Lines out = listing([&] { consistency(c.severity, ier); });
    ASSERT_EQ(out.size(), c.lines);
    EXPECT_EQ(out[0], severityLine(c.severity));
    EXPECT_EQ(c.memoryCheck, out.size() > 1 && out[1] == " ISKBDD: ALTVER OK");
    EXPECT_EQ(hostlog::count(hostlog::Kind::Entry, "ISKBDD_ENTREE;"), c.entryTrace ? 1u : 0u);
    EXPECT_EQ(ier, 0);
  }
}

// The trace code joins both numbers as ier * 100 + sub-code: 228 with sub-code 12 gives 22812. The
// sub-code also ends the location line, after the number of the record at fault.
struct Inconsistency {
  const char* name;
  std::function<void()> damage;
  I4 ier;
  I4 traceCode;
  std::string location;  // the PB MIT line, "" when the check writes none
};

TEST_F(Box, FirstInconsistencyGivesItsSubCode) {
  // Most bad links are just one past the last record, such as edge 25 of 24 or vertex 49 of 48, so
  // they test the exact limit. The case with two bad links on edge 1 fixes the order: its support,
  // sub-code 9, is reported and its equivalent, sub-code 18, isn't.
  const std::vector<Inconsistency> cases = {
      {"FON count above its capacity", [] { wb::fonTable().NBX = 7; }, 228, 22801, ""},
      {"negative ARE count", [] { wb::areTable().NBX = -1; }, 228, 22802, ""},
      {"VOL count above its capacity", [] { wb::volTable().NBX = 11; }, 228, 22807, ""},
      {"FON equivalent beyond FON", [] { wb::fon(2).I4SEQU = 7; }, 228, 22808, " ISKBDD: PB MIT K,ICODE=       2       8"},
      {"support and equivalent of edge 1 beyond their tables",
       [] {
         wb::are(1).I4AS1 = 7;
         wb::are(1).I4AEQU = 25;
       },
       228, 22809, " ISKBDD: PB MIT K,ICODE=       1       9"},
      {"next edge beyond ARE", [] { wb::are(3).I4ASUI = 25; }, 228, 22812, " ISKBDD: PB MIT K,ICODE=       3      12"},
      {"equivalent edge beyond ARE", [] { wb::are(9).I4AEQU = 25; }, 228, 22818, " ISKBDD: PB MIT K,ICODE=       9      18"},
      {"next vertex beyond PNT", [] { wb::pnt(4).I4PSUI = 49; }, 228, 22821, " ISKBDD: PB MIT K,ICODE=       4      21"},
      {"cutting loop beyond LOO", [] { wb::fac(6).I4FCOU = 7; }, 228, 22826, " ISKBDD: PB MIT K,ICODE=       6      26"},
      {"first edge of a loop beyond ARE", [] { wb::loo(2).I4LAPR = 25; }, 228, 22829,
       " ISKBDD: PB MIT K,ICODE=       2      29"},
      {"next domain beyond DOM", [] { wb::dom(1).I4DSUI = 2; }, 228, 22832, " ISKBDD: PB MIT K,ICODE=       1      32"},
      {"first domain beyond DOM", [] { wb::vol(1).I4VPR = 2; }, 228, 22833, " ISKBDD: PB MIT K,ICODE=       1      33"},
  };
  for (const Inconsistency& c : cases) {
    SCOPED_TRACE(c.name);
    diagtest::reopenBox(false);
    c.damage();
    // The records are compared where the counts let a snapshot be taken.
    const bool countsValid = c.location.size() > 0;
    const wbtest::Snapshot before = countsValid ? wbtest::snapshot() : wbtest::Snapshot{};
    I4 ier = 0, result = 0;
    const Lines out = listing([&] { result = consistency(0, ier); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(wbtest::lastTraceCode(), c.traceCode);
    EXPECT_EQ(wbtest::lastTraceText(), "ISKBDD  ");
    Lines expected{severityLine(0)};
    if (!c.location.empty()) expected.push_back(c.location);
    EXPECT_EQ(out, expected);
    if (countsValid) {
      EXPECT_EQ(wbtest::snapshot(), before);
    }
  }
}

TEST_F(Box, DeletedAndFilledLinksPass) {
  // Links of -1 and -666 are outside the tables too, but they mark deleted and filled records, so
  // the check must let them through.
  wb::are(3).I4ASUI = -1;
  wb::fac(2).I4FSUI = -666;
  wb::pnt(5).I4PEQU = -666;
  I4 ier = 0;
  EXPECT_EQ(consistency(0, ier), 0);
  EXPECT_EQ(ier, 0);
}

// The box with one kind-5 piece per edge on the plane of the edge's face: consistent, and
// the link checker finds nothing.
class SupportedBox : public Box {
 protected:
  void SetUp() override {
    Box::SetUp();
    for (I4 f = 1; f <= wbtest::kFaces; ++f) {
      planes_[f - 1] = hostmodel::plane({0, 0, R8(f)}, {1, 0, 0}, {0, 1, 0});
      // The supports must be set before the pieces are made, because each piece below takes its
      // support from the FON record of its edge.
      wb::fon(f).ISJEL = hostmodel::num(planes_[f - 1]);
    }
    I4 block = 0, ier = 0;
    ASSERT_EQ(isgwrb(1, 0, block, ier), 0);
    for (I4 a = 1; a <= wbtest::kEdges; ++a) {
      I4 piece = 0;
      ASSERT_EQ(isgwrz(block, 5, wb::fon(wb::are(a).I4AS1).ISJEL, 0, 0, piece, ier), 0);
      wb::are(a).I4AZM = piece;
    }
  }
  // Indexed from 0, while faces count from 1.
  std::array<I4, wbtest::kFaces> planes_{};
};

TEST_F(SupportedBox, ConsistentWithTheLinkChecker) {
  const wbtest::Snapshot before = wbtest::snapshot();
  I4 ier = 0, result = -1;
  // The 10 above the tens digit asks for the link checker at level 10. That level would add a dump
  // to a faulty run, so the two expected lines also show that no fault was found.
  const Lines out = listing([&] { result = consistency(1010, ier); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(out, (Lines{severityLine(1010), " ISKBDD: KIJE,NBKO(ISSIJE)=        10         0"}));
  EXPECT_EQ(wbtest::snapshot(), before);
}

TEST_F(SupportedBox, PieceOnAnotherSupport) {
  // Edge 5 rests on FON 2, and its piece is moved to the support of FON 6. The expected line gives
  // both supports, the edge's first, and sub-code 35 makes the trace code 16135.
  wb::zbl(wb::are(5).I4AZM).IZFON = wb::fon(6).ISJEL;
  I4 ier = 0;
  const Lines out = listing([&] { EXPECT_EQ(consistency(0, ier), 1); });
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(wbtest::lastTraceCode(), 16135);
  EXPECT_EQ(out, (Lines{severityLine(0),
                        rt::format("' ISKBDD: JFON1 <> JFON2 ',2I8", {wb::fon(2).ISJEL, wb::fon(6).ISJEL}),
                        " ISKBDD: PB MIT K,ICODE=       5      35"}));

  // A deleted edge is not compared with its piece.
  wb::are(5).I4ASUI = -1;
  EXPECT_EQ(consistency(0, ier), 0);
}

TEST_F(SupportedBox, UnreadablePieceIsTracedAndPassedOver) {
  // No piece has this number, so reading it fails. The failure leaves one trace with code -5, and
  // the result and ier stay 0.
  wb::are(5).I4AZM = 99;
  I4 ier = 0;
  EXPECT_EQ(consistency(0, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISKBDD_Z_PB_ISGLCZ;"), 1u);
  bool traced = false;
  for (const hostlog::Entry& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.text == "ISKBDD_Z_PB_ISGLCZ;") traced = e.code == -5;
  // The trace count above is exactly 1, so the flag reflects the code of that single entry.
  EXPECT_TRUE(traced);
}

TEST_F(Box, LinkCheckerFaultsFailTheCheck) {
  // The hand-laid box has no pieces: the link checker counts one fault per edge.
  const wbtest::Snapshot before = wbtest::snapshot();
  I4 ier = 0, result = 0;
  // Same severity as for the supported box, but here the 24 faults of the link checker turn into
  // result 1 and ier 161, with sub-code 34 in the trace code 16134.
  const Lines out = listing([&] { result = consistency(1010, ier); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(wbtest::lastTraceCode(), 16134);
  EXPECT_EQ(out.front(), severityLine(1010));
  EXPECT_EQ(out.back(), " ISKBDD: KIJE,NBKO(ISSIJE)=        10        24");
  // Level 10: the dump of the link checker comes before the count line.
  EXPECT_EQ(out[out.size() - 2], " ================================================ FIN DUMTOP ==");
  EXPECT_EQ(wbtest::snapshot(), before);
}

}  // namespace
