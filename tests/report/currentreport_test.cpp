// The current report: opening and ending it, the dump, conversion and the searches.

#include "report_fixture.h"

using namespace rpttest;

namespace {

class ReportCurrent : public ReportTest {};

// A record that counts its living instances.
struct Counted : ZORRptDeletion {
  static inline int alive = 0;
  explicit Counted(int n) : ZORRptDeletion(1, std::vector{face(n)}.data()) { ++alive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  ~Counted() override { --alive; }
};

TEST_F(ReportCurrent, EndReportDeletesEveryRecordAndTurnsRecordingOff) {
  Counted::alive = 0;
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  EXPECT_EQ(ZORRptObject::GetCurrentMode(), 1);
  ASSERT_NE(ZORRptObject::GetCurrentReport(), nullptr);
  EXPECT_EQ(ZORRptObject::GetCurrentReport()->Size(), 0);
  for (int n : {1, 2, 3}) new Counted(n);
  EXPECT_EQ(ZORRptObject::GetCurrentReport()->Size(), 3);
  ZORRptObject::EndReport();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(ZORRptObject::GetCurrentReport(), nullptr);
  EXPECT_EQ(ZORRptObject::GetCurrentMode(), 0);
}

TEST_F(ReportCurrent, EndReportWithoutAReportChangesNothing) {
  ZORRptObject::SetCurrentMode(5);
  ZORRptObject::EndReport();
  EXPECT_EQ(ZORRptObject::GetCurrentMode(), 5);
  EXPECT_EQ(ZORRptObject::GetCurrentReport(), nullptr);
}

TEST_F(ReportCurrent, BeginReportOnAnOpenReportReleasesTheOldRecords) {
  Counted::alive = 0;
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  new Counted(1);
  new Counted(2);
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(ZORRptObject::GetCurrentReport()->Size(), 0);
  EXPECT_EQ(ZORRptObject::GetCurrentMode(), 1);
}

TEST_F(ReportCurrent, ARefusedListLeavesNoReportButRecordingOn) {
  rpt::test::refuseAllocation(1);
  EXPECT_EQ(ZORRptObject::BeginReport(), 1);
  EXPECT_EQ(ZORRptObject::GetCurrentReport(), nullptr);
  EXPECT_EQ(ZORRptObject::GetCurrentMode(), 1);
}

TEST_F(ReportCurrent, DumpReportWritesEveryPositionBetweenTwoRules) {
  const std::string rule = "====================================\n";
  {
    std::string text;
    ZORKRMOutput out(text);
    ZORRptObject::DumpReport(out);
    EXPECT_EQ(text, rule + "No Current Report" + rule + std::string(1, '\0'));
  }
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  modify(12, {14, 15});
  ZORRptObject::TheCurrentReport->Append(nullptr);
  erase({7});
  std::string text;
  ZORKRMOutput out(text);
  ZORRptObject::DumpReport(out);
  EXPECT_EQ(text, rule + "Current Report :\n" + "MODIFICATION: 12(6) -> 14(6) 15(6) \n" +
                      "pointeur ZORRptObject NULL au rang 2 \n" + "DELETION: 7(6) \n" + rule + std::string(1, '\0'));
  // On a unit the same text goes out through the runtime.
  rt::capture(6);
  ZORKRMOutput unit6;
  ZORRptObject::DumpReport(unit6);
  EXPECT_EQ(rt::captured(6), text);
}

TEST_F(ReportCurrent, ConversionReachesEveryRecordWithTablesOfAnySize) {
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  new ZORRptModification(workFace(4), 1, std::vector{workFace(5)}.data());
  ZORRptObject::TheCurrentReport->Append(nullptr);
  new ZORRptDeletion(1, std::vector{workFace(70000)}.data());
  // More pairs than a 16-bit count holds; the matches lie beyond the first 65536.
  std::vector<int> oldNumbers(70001), newNumbers(70001);
  for (int i = 0; i <= 70000; ++i) {
    oldNumbers[static_cast<std::size_t>(i)] = 100000 + i;
    newNumbers[static_cast<std::size_t>(i)] = 0;
  }
  oldNumbers[65540] = 4;
  newNumbers[65540] = 40;
  oldNumbers[70000] = 70000;
  newNumbers[70000] = 700;
  oldNumbers[69999] = 5;
  newNumbers[69999] = 50;
  ZORRptObject::sConvertToJele(70001, oldNumbers.data(), newNumbers.data());
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"M 40(6)>50(6)", "null", "D 700(6)"}));
}

TEST_F(ReportCurrent, SearchesMatchTheNumberAloneAndPassOverNullAndInactiveEntries) {
  ZORListPtrZORRptObject list;  // records built with recording off belong to the test
  const ZORRptElemSpec parts[] = {face(1), edge(2)};
  ZORRptCreation inactiveCreation(face(9), 0, nullptr, 1);
  inactiveCreation.InActivate();
  ZORRptCreation creation(edge(9), 2, parts, 3);  // another type, same number
  ZORRptAbsorption absorption(ZORRptElemSpec(5, 1, 9), 2, parts);
  ZORRptModification modification(face(9), 2, parts);
  list.Append(&inactiveCreation);
  list.Append(nullptr);
  list.Append(&creation);
  list.Append(&modification);
  list.Append(&absorption);
  EXPECT_EQ(ZORRptObject::FindCreation(&list, 9), &creation);
  EXPECT_EQ(ZORRptObject::FindAbsorption(&list, 9), &absorption);
  // A modification is found by its results, never by its old element.
  EXPECT_EQ(ZORRptObject::FindModification(&list, 9), nullptr);
  EXPECT_EQ(ZORRptObject::FindModification(&list, 2), &modification);
  EXPECT_EQ(ZORRptObject::FindCreation(&list, 2), nullptr);
  EXPECT_EQ(ZORRptObject::FindCreation(nullptr, 9), nullptr);
  const ZORListPtrZORRptObject empty;
  EXPECT_EQ(ZORRptObject::FindAbsorption(&empty, 9), nullptr);
}

TEST_F(ReportCurrent, TraceModeIsHeldWithinThirtyTwoBits) {
  ZORRptObject::SetTraceMode(3);
  EXPECT_EQ(ZORRptObject::GetTraceMode(), 3);
  ZORRptObject::SetTraceMode(1L << 40);
  EXPECT_EQ(ZORRptObject::GetTraceMode(), 2147483647L);
  ZORRptObject::SetTraceMode(-(1L << 40));
  EXPECT_EQ(ZORRptObject::GetTraceMode(), -2147483648L);
}

}  // namespace
