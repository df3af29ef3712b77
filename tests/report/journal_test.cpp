// Export of the report to the host's journal.

#include <functional>

#include "report_fixture.h"

using namespace rpttest;

namespace {

using Entry = ZORKRMJournalList::Entry;

// Builds small reports with the fixture's helpers, exports them with ExportToKRMJournal and
// compares the journal's entries as text. SetUp opens a report and makes the numbers 1 to 30
// bindable, so an element numbered above 30 yields no object in an entry. The export is expected
// to simplify an open report first, to leave it open, and to release the objects it bound even
// when an allocation is refused part way.
class ReportJournal : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    for (int n = 1; n <= 30; ++n) zor::test::setBindable(n, true);
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  }
};

// Writes the type, then both lists, one entry per line. The word info appears when the entry came
// with a non-null info, so an expected text without it also checks that none was passed.
std::string show(const std::vector<Entry>& entries) {
  std::string s;
  for (const Entry& e : entries) {
    s += std::to_string(e.type) + " [";
    for (int n : e.first) s += std::to_string(n) + " ";
    s += "] [";
    for (int n : e.second) s += std::to_string(n) + " ";
    s.append("]").append(e.infoWasNull ? "" : " info").append("\n");
  }
  return s;
}

struct Case {
  const char* name;
  std::function<void()> records;
  // Numbers that cannot be bound during this row; the loop makes them bindable again afterwards.
  std::vector<int> unbound;
  std::string journal;
};

TEST_F(ReportJournal, EachRecordIsOneEntryWithItsCodeAndEveryBoundObjectIsReleased) {
  // The code of a modification follows the objects bound, not the results recorded: 3 into 4 and 5
  // gives 24, but 23 once 5 is unbound and a single result is left. With no result bound it is 24
  // again, with an empty second list.
  const Case cases[] = {
      {"creation", [] { create(10, {1, 2}, 11); }, {}, "21 [1 2 ] [10 ]\n"},
      {"modification into two", [] { modify(3, {4, 5}); }, {}, "24 [3 ] [4 5 ]\n"},
      {"one of the two results unbound", [] { modify(3, {4, 5}); }, {5}, "23 [3 ] [4 ]\n"},
      {"no result bound", [] { modify(3, {4, 5}); }, {4, 5}, "24 [3 ] []\n"},
      {"absorption comes back as modifications", [] { absorb({3, 4}, 5); }, {}, "23 [3 ] [5 ]\n23 [4 ] [5 ]\n"},
      {"deletion", [] { erase({7, 8}); }, {}, "26 [7 ] []\n26 [8 ] []\n"},
      {"unknown elements are left out", [] { erase({40}); create(41, {2, 42}); }, {}, "26 [] []\n21 [2 ] []\n"},
      {"an inactive record is not exported",
       [] { modify(3, {4}); erase({6}); ZORRptObject::TheCurrentReport->operator[](1)->InActivate(); }, {},
       "26 [6 ] []\n"},
      {"chains are exported simplified", [] { modify(1, {2}); modify(2, {3, 4}); erase({4}); }, {}, "23 [1 ] [3 ]\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    for (int n : c.unbound) zor::test::setUnbound(n, true);
    c.records();
    ZORKRMJournalList journal;
    ZORRptObject::ExportToKRMJournal(&journal);
    EXPECT_EQ(show(journal.Entries()), c.journal) << c.name;
    // Checked while the journal is still alive, so the release must come from the export and not
    // from the journal's destruction.
    EXPECT_EQ(zor::test::liveObjects(), 0u) << c.name;
    for (int n : c.unbound) zor::test::setUnbound(n, false);
  }
}

TEST_F(ReportJournal, TheReportStaysOpenAndSimplifiedWithItsMode) {
  modify(1, {2});
  modify(2, {3});
  ZORRptObject::SetCurrentMode(7);
  ZORKRMJournalList journal;
  ZORRptObject::ExportToKRMJournal(&journal);
  // The two steps 1>2 and 2>3 are joined in the report itself, not just in what the journal
  // receives.
  EXPECT_EQ(currentReport(), std::vector<std::string>{"M 1(6)>3(6)"});
  EXPECT_EQ(ZORRptObject::GetCurrentMode(), 7);
  // A second export gives the same entries again.
  ZORRptObject::ExportToKRMJournal(&journal);
  EXPECT_EQ(show(journal.Entries()), "23 [1 ] [3 ]\n23 [1 ] [3 ]\n");
}

TEST_F(ReportJournal, WithoutAJournalTheReportIsNotEvenSimplified) {
  modify(1, {2});
  modify(2, {3});
  ZORRptObject::ExportToKRMJournal(nullptr);
  // Both steps are still separate, so a null journal must end the call before the simplification.
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"M 1(6)>2(6)", "M 2(6)>3(6)"}));
  ZORRptObject::EndReport();
  ZORKRMJournalList journal;
  ZORRptObject::ExportToKRMJournal(&journal);  // no report
  EXPECT_TRUE(journal.Entries().empty());
}

TEST_F(ReportJournal, AFrozenReportIsExportedWhole) {
  modify(3, {4, 5});
  create(10, {1}, 2);
  // The freeze has to come after the records: one built while frozen gets no list and is not
  // registered.
  ZORRptObject::FreezeReport();
  ZORKRMJournalList journal;
  ZORRptObject::ExportToKRMJournal(&journal);
  EXPECT_EQ(show(journal.Entries()), "24 [3 ] [4 5 ]\n21 [1 ] [10 ]\n");
}

TEST_F(ReportJournal, AnAbsorptionKeptByARefusedSimplificationIsExportedAsSuch) {
  // The refusal count below depends on this record having three distinct elements, one node for
  // each.
  absorb({3, 4}, 5);
  rpt::test::refuseAllocation(4);  // after the three nodes: the simplified list
  ZORKRMJournalList journal;
  ZORRptObject::ExportToKRMJournal(&journal);
  EXPECT_TRUE(rpt::test::refusalGiven());
  // Without the simplified list the absorption stays one record with code 25, where a normal
  // export gives two entries of code 23.
  EXPECT_EQ(show(journal.Entries()), "25 [3 4 ] [5 ]\n");
}

TEST_F(ReportJournal, RefusalsAtAnyPointLeaveNoObjectBound) {
  // Refuses the first allocation, then the second, and so on, until an export completes without
  // meeting a refusal. That last pass checks the full result.
  for (int n = 1;; ++n) {
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    modify(1, {2, 3});
    absorb({4, 5}, 6);
    create(7, {1}, 1);
    erase({9});
    ZORKRMJournalList journal;
    rpt::test::refuseAllocation(n);
    ZORRptObject::ExportToKRMJournal(&journal);
    const bool refused = rpt::test::refusalGiven();
    rpt::test::refuseAllocation(0);
    EXPECT_EQ(zor::test::liveObjects(), 0u) << "refusal " << n;
    for (const Entry& e : journal.Entries()) {
      // After a refusal the number of entries is open, so just the codes are checked. 25 is
      // accepted because an absorption may go out unsimplified.
      EXPECT_TRUE(e.type >= 21 && e.type <= 26 && e.type != 22) << e.type;
      EXPECT_TRUE(e.infoWasNull);
    }
    if (!refused) {
      EXPECT_EQ(show(journal.Entries()),
                "24 [1 ] [2 3 ]\n23 [4 ] [6 ]\n23 [5 ] [6 ]\n21 [1 ] [7 ]\n26 [9 ] []\n");
      break;
    }
    // Stops the test if the export keeps meeting a refusal, which would otherwise loop without
    // end.
    ASSERT_LT(n, 100);
  }
}

}  // namespace
