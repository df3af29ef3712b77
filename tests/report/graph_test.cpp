// The report graph: simplification, first and last elements, freezing, keys and cycles.

#include <functional>

#include "report_fixture.h"

using namespace rpttest;

namespace {

class ReportGraph : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  }
};

struct Scenario {
  const char* name;
  std::function<void()> records;
  std::vector<std::string> simplified;  // in node-table order (small numbers: by number)
};

TEST_F(ReportGraph, SimplificationKeepsOnlyTheRelationBeforeAndAfter) {
  const Scenario scenarios[] = {
      {"a chain of modifications", [] { modify(1, {2}); modify(2, {3}); }, {"M 1(6)>3(6)"}},
      {"created then modified", [] { create(5, {1, 2}, 7); modify(5, {6}); }, {"C 6(6)<1(6),2(6)#7"}},
      {"created then deleted", [] { create(7, {1}); erase({7}); }, {}},
      {"modified then deleted", [] { modify(1, {2}); erase({2}); }, {"D 1(6)"}},
      {"one of two results deleted", [] { modify(1, {8, 9}); erase({9}); }, {"M 1(6)>8(6)"}},
      {"absorption", [] { absorb({3, 4}, 5); }, {"M 3(6)>5(6)", "M 4(6)>5(6)"}},
      {"absorption then modification", [] { absorb({3, 4}, 5); modify(5, {6}); }, {"M 3(6)>6(6)", "M 4(6)>6(6)"}},
      {"parent of a creation modified first", [] { modify(1, {2}); create(10, {2}); },
       {"M 1(6)>2(6)", "C 10(6)<1(6)#0"}},
      {"parent of a creation in a chain", [] { modify(1, {2}); modify(2, {3}); create(10, {2}); },
       {"M 1(6)>3(6)", "C 10(6)<1(6)#0"}},
      {"plain deletion", [] { erase({4, 2}); }, {"D 2(6)", "D 4(6)"}},
      {"inactive records are left out", [] { modify(1, {2}); modify(2, {3}); ZORRptObject::TheCurrentReport->operator[](2)->InActivate(); },
       {"M 1(6)>2(6)"}},
  };
  for (const Scenario& s : scenarios) {
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    s.records();
    ZORRptObject::SimplifyCurrentReport();
    EXPECT_EQ(currentReport(), s.simplified) << s.name;
    EXPECT_EQ(ZORRptObject::GetCurrentMode(), 1) << s.name;
    EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0) << s.name;
  }
}

TEST_F(ReportGraph, TheFirstPassAloneRemovesTheIntermediateNode) {
  modify(1, {2});
  modify(2, {3});
  ZORRptObject::ExportToGraph(ZORRptObject::GetCurrentReport());
  GraphReport::Simplify1();
  EXPECT_EQ(GraphReport::GetGraphNode(2), nullptr);
  ASSERT_NE(GraphReport::GetGraphNode(1), nullptr);
  EXPECT_EQ(GraphReport::GetGraphNode(1)->GetNext().Size(), 1);
  expectGraphConsistent();
  ZORListPtrZORRptObject list;
  ZORRptObject::SetCurrentMode(0);
  ZORRptObject::ImportFromGraph(&list);
  EXPECT_EQ(describe(&list), std::vector<std::string>{"M 1(6)>3(6)"});
  EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0);
  EXPECT_EQ(currentReport().size(), 2u);  // not registered: recording is off
  for (int k = 1; k <= list.Size(); ++k) delete list[k];
}

TEST_F(ReportGraph, NodesOfEqualNumbersButOtherKindOrTypeNeverMerge) {
  new ZORRptModification(workFace(4), 1, std::vector{workFace(5)}.data());
  new ZORRptModification(face(4), 1, std::vector{face(9)}.data());
  new ZORRptModification(edge(4), 1, std::vector{edge(7)}.data());
  new ZORRptModification(face(5), 1, std::vector{face(6)}.data());
  ZORRptObject::FreezeReport();
  EXPECT_EQ(GraphReport::GetAllNodes().Size(), 8);
  expectGraphConsistent();
  ASSERT_NE(GraphReport::GetGraphNode(workFace(4)), nullptr);
  EXPECT_NE(GraphReport::GetGraphNode(workFace(4)), GraphReport::GetGraphNode(face(4)));
  EXPECT_NE(GraphReport::GetGraphNode(edge(4)), GraphReport::GetGraphNode(face(4)));
  // The number alone finds the first node made for it.
  EXPECT_EQ(GraphReport::GetGraphNode(4), GraphReport::GetGraphNode(workFace(4)));
  ZORRptObject::UnFreezeReport();
  // The work face 5 does not chain into the model face 5, and kinds survive.
  ZORRptObject::SimplifyCurrentReport();
  EXPECT_EQ(currentReport(),
            (std::vector<std::string>{"M 4(6)w>5(6)w", "M 4(6)>9(6)", "M 4(3)>7(3)", "M 5(6)>6(6)"}));
}

TEST_F(ReportGraph, SimplificationKeepsEachDesignationsKindForTheMigration) {
  // Work faces (kind 1) still to be converted into model faces, beside model faces (kind 0).
  new ZORRptModification(workFace(4), 1, std::vector{workFace(5)}.data());
  new ZORRptModification(workFace(5), 1, std::vector{workFace(6)}.data());
  new ZORRptCreation(workFace(7), 2, std::vector{face(1), face(2)}.data(), 3);
  new ZORRptDeletion(1, std::vector{workFace(8)}.data());
  ZORRptObject::SimplifyCurrentReport();
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"M 4(6)w>6(6)w", "C 7(6)w<1(6),2(6)#3", "D 8(6)w"}));
  // The conversion still reaches the work numbers, and only them: model face 1 stays.
  const int oldNumbers[] = {4, 6, 7, 8, 1}, newNumbers[] = {40, 60, 70, 80, 10};
  ZORRptObject::sConvertToJele(5, oldNumbers, newNumbers);
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"M 40(6)>60(6)", "C 70(6)<1(6),2(6)#3", "D 80(6)"}));
}

TEST_F(ReportGraph, FindLastAndFindFirstFollowTheChains) {
  modify(1, {8, 9});
  erase({9});
  modify(8, {20});
  create(30, {20});
  EXPECT_EQ(findLast(1), std::vector<int>{20});
  EXPECT_EQ(findLast(8), std::vector<int>{20});
  EXPECT_EQ(findLast(9), std::vector<int>{});
  EXPECT_EQ(findLast(42), std::vector<int>{42});  // no node: the number itself
  EXPECT_EQ(findFirst(20), std::vector<int>{1});
  EXPECT_EQ(findFirst(30), std::vector<int>{30});  // creation links are not walked
  EXPECT_EQ(findFirst(42), std::vector<int>{42});
  // A node reached along two paths comes twice.
  modify(2, {3, 4});
  modify(3, {5});
  modify(4, {5});
  EXPECT_EQ(findLast(2), (std::vector<int>{5, 5}));
  // The queries froze and unfroze the report themselves.
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 0);
  EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0);
  ZORRptObject::EndReport();
  EXPECT_EQ(findLast(1), std::vector<int>{});  // no report: nothing
}

TEST_F(ReportGraph, AQueryOnAFrozenReportKeepsTheFreezeAndItsGraph) {
  modify(1, {2});
  ZORRptObject::FreezeReport();
  const int nodes = GraphReport::GetAllNodes().Size();
  EXPECT_EQ(findFirst(2), std::vector<int>{1});
  EXPECT_EQ(findLast(1), std::vector<int>{2});
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 1);
  EXPECT_EQ(GraphReport::GetAllNodes().Size(), nodes);
  ZORRptObject::UnFreezeReport();
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 0);
  EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0);
}

TEST_F(ReportGraph, SimplifyingAFrozenReportKeepsEveryRecordWholeAndEndsTheFreeze) {
  modify(1, {2});
  modify(2, {3, 4});
  create(10, {1, 4}, 5);
  ZORRptObject::FreezeReport();
  ZORRptObject::SimplifyCurrentReport();
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"M 1(6)>3(6),4(6)", "C 10(6)<1(6)#5"}));
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 0);
}

TEST_F(ReportGraph, AllocationsRefusedAtAnyPointLeaveAWellFormedReportAndNoGraph) {
  for (int n = 1;; ++n) {
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    modify(1, {2});
    modify(2, {3});
    create(7, {3}, 2);
    erase({8});
    const std::vector<std::string> before = currentReport();
    rpt::test::refuseAllocation(n);
    ZORRptObject::SimplifyCurrentReport();
    const bool refused = rpt::test::refusalGiven();
    rpt::test::refuseAllocation(0);
    const std::vector<std::string> after = currentReport();
    EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0) << "refusal " << n;
    EXPECT_EQ(ZORRptObject::GetCurrentMode(), 1) << "refusal " << n;
    for (const std::string& r : after) EXPECT_NE(r, "?") << "refusal " << n;
    if (!refused) {
      EXPECT_EQ(after, (std::vector<std::string>{"M 1(6)>3(6)", "C 7(6)<1(6)#2", "D 8(6)"}));
      break;
    }
    // Requests 1 to 5 are the five nodes; the sixth is the new list: refused, the report
    // stays as it was.
    if (n == 6) {
      EXPECT_EQ(after, before);
    }
    ASSERT_LT(n, 100);
  }
}

struct Cycle {
  const char* name;
  std::function<void()> records;
  std::vector<std::pair<int, std::vector<int>>> last;   // FindLast answers
  std::vector<std::pair<int, std::vector<int>>> first;  // FindFirst answers
};

TEST_F(ReportGraph, WalksAndPassesEndOnCyclicReports) {
  const Cycle cycles[] = {
      {"self modification", [] { modify(1, {1}); }, {{1, {1}}}, {{1, {1}}}},
      {"two-cycle", [] { modify(1, {2}); modify(2, {1}); }, {{1, {1}}, {2, {2}}}, {{1, {1}}, {2, {2}}}},
      {"cycle with an exit", [] { modify(1, {2}); modify(2, {3}); modify(3, {1, 4}); },
       {{1, {1, 4}}, {4, {4}}}, {{4, {3}}, {2, {2}}}},
      {"cycle entered from outside", [] { modify(9, {2}); modify(2, {3}); modify(3, {2}); },
       {{9, {2}}}, {{3, {9, 3}}}},
      {"cycle with creations and deletions",
       [] { modify(1, {2}); modify(2, {1}); create(5, {2}); create(6, {5}); modify(5, {6}); erase({1}); },
       {}, {}},
  };
  for (const Cycle& c : cycles) {
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    c.records();
    for (const auto& [number, want] : c.last) EXPECT_EQ(findLast(number), want) << c.name << " last " << number;
    for (const auto& [number, want] : c.first) EXPECT_EQ(findFirst(number), want) << c.name << " first " << number;
    ZORRptObject::ExportToGraph(ZORRptObject::GetCurrentReport());
    expectGraphConsistent();
    for (auto pass : {&GraphReport::Simplify1, &GraphReport::Simplify2, &GraphReport::Simplify3, &GraphReport::Simplify4}) {
      pass();
      expectGraphConsistent();
    }
    GraphReport::Empty();
    ZORRptObject::SimplifyCurrentReport();
    EXPECT_LE(currentReport().size(), 6u) << c.name;
  }
  // A cycle that brings an element back to itself leaves nothing to report.
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  modify(1, {2});
  modify(2, {1});
  ZORRptObject::SimplifyCurrentReport();
  EXPECT_EQ(currentReport(), std::vector<std::string>{});
}

TEST_F(ReportGraph, ClearingANodeHandsItsCreationToItsChildren) {
  create(5, {1, 2}, 7);
  create(6, {5}, 3);
  ZORRptObject::ExportToGraph(ZORRptObject::GetCurrentReport());
  GraphReport* five = GraphReport::GetGraphNode(5);
  ASSERT_NE(five, nullptr);
  // A copy stands outside the graph: destroying it changes no node.
  { const GraphReport copy(*five); }
  GraphReport* six = GraphReport::GetGraphNode(6);
  EXPECT_EQ(six->GetInfoCsg(), 3);
  EXPECT_EQ(six->GetConstructedFrom().Size(), 1);
  expectGraphConsistent();
  // Deleting the node itself passes its parents and its creation info on.
  GraphReport::GetAllNodes().Remove(five);
  delete five;
  EXPECT_TRUE(six->IsConstructed());
  EXPECT_EQ(six->GetInfoCsg(), 7);
  ASSERT_EQ(six->GetConstructedFrom().Size(), 2);
  EXPECT_EQ(six->GetConstructedFrom()[1]->GetJele(), 1);
  EXPECT_EQ(six->GetConstructedFrom()[2]->GetJele(), 2);
  expectGraphConsistent();
  GraphReport::Empty();
}

TEST_F(ReportGraph, ARefusedNodeIsLeftOutWithItsLinks) {
  modify(1, {2, 3});
  rpt::test::refuseAllocation(2);  // the node of 2
  ZORRptObject::ExportToGraph(ZORRptObject::GetCurrentReport());
  EXPECT_TRUE(rpt::test::refusalGiven());
  rpt::test::refuseAllocation(0);
  EXPECT_EQ(GraphReport::GetGraphNode(2), nullptr);
  ASSERT_NE(GraphReport::GetGraphNode(1), nullptr);
  EXPECT_EQ(GraphReport::GetGraphNode(1)->GetNext().Size(), 1);
  expectGraphConsistent();
  GraphReport::Empty();
}

}  // namespace
