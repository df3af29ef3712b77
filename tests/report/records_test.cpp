// Element designations and the report records: types, copies, conversion, dumps, registration.

#include <memory>

#include "report_fixture.h"

using namespace rpttest;

namespace {

// Tests the element designations and the record classes that hold them: comparison, conversion
// from old to new numbers, activity, copying, dump text and membership of the current report. A
// record carries a list of designations and, except for a deletion, one extra designation, and the
// tests check that both are treated alike in conversion but differently when the list cannot be
// had. Tests about registration call BeginReport first, since a record enters the report as it is
// built.
class ReportRecords : public ReportTest {};

TEST_F(ReportRecords, DesignationsAreEqualOnlyWhenTypeKindAndNumberAre) {
  const ZORRptElemSpec base(6, 0, 12);
  EXPECT_TRUE(base == ZORRptElemSpec(6, 0, 12));
  EXPECT_FALSE(base != ZORRptElemSpec(6, 0, 12));
  // Each of the three differs from the base in one component: type, kind, then number. Both
  // operators are checked so that they cannot disagree.
  for (const ZORRptElemSpec& other : {ZORRptElemSpec(3, 0, 12), ZORRptElemSpec(6, 1, 12), ZORRptElemSpec(6, 0, 13)}) {
    EXPECT_FALSE(base == other) << describe(other);
    EXPECT_TRUE(base != other) << describe(other);
  }
  const ZORRptElemSpec none;
  EXPECT_EQ(none, ZORRptElemSpec(0, 0, 0));
}

TEST_F(ReportRecords, ConversionChangesOnlyKindOneDesignationsFoundAmongTheOldNumbers) {
  struct Case {
    short kind;
    int number;
    std::vector<int> oldNumbers, newNumbers;
    // May be smaller than the tables, zero or negative; entries from this index on must not be
    // used.
    int n;  // count passed
    short wantKind;
    int wantNumber;
  };
  const Case cases[] = {
      {1, 7, {7, 7}, {70, 71}, 2, 0, 70},  // the first match wins
      {1, 7, {7}, {70}, 0, 1, 7},          // n = 0
      {1, 7, {7}, {70}, -3, 1, 7},         // negative n
      {0, 7, {7}, {70}, 1, 0, 7},          // kind 0 is final
      {1, 7, {5, 6}, {50, 60}, 2, 1, 7},   // no match
      {1, 6, {5, 6}, {50, 60}, 2, 0, 60},  // match further on
      {1, 6, {5, 6}, {50, 60}, 1, 1, 6},   // beyond n is not looked at
  };
  for (const Case& c : cases) {
    ZORRptElemSpec e(3, c.kind, c.number);
    e.ConvertToJele(c.n, c.oldNumbers.data(), c.newNumbers.data());
    EXPECT_EQ(e, ZORRptElemSpec(3, c.wantKind, c.wantNumber)) << c.kind << " " << c.number << " n=" << c.n;
  }
  // A converted designation is not converted again by a later table.
  ZORRptElemSpec e(6, 1, 4);
  const int old1[] = {4}, new1[] = {40};
  const int old2[] = {40}, new2[] = {400};
  e.ConvertToJele(1, old1, new1);
  // 40 is in this table, but the first conversion set the kind to 0, so the designation stays at
  // 40 and does not move on to 400.
  e.ConvertToJele(1, old2, new2);
  EXPECT_EQ(e, ZORRptElemSpec(6, 0, 40));
}

TEST_F(ReportRecords, EachClassAnswersItsTypeWhileActive) {
  const ZORRptElemSpec s[] = {face(1), face(2)};
  std::unique_ptr<ZORRptObject> records[] = {
      std::make_unique<ZORRptObject>(),
      std::make_unique<ZORRptDeletion>(2, s),
      std::make_unique<ZORRptAbsorption>(face(3), 2, s),
      std::make_unique<ZORRptCreation>(face(3), 2, s, 11),
      std::make_unique<ZORRptModification>(face(3), 2, s),
  };
  const ZORRptObject::OperationType want[] = {ZORRptObject::None, ZORRptObject::Deletion, ZORRptObject::Absorption,
                                              ZORRptObject::Creation, ZORRptObject::Modification};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(records[k]->GetType(), want[k]);
    // Inactivating hides the type without losing it: GetType gives None until Activate is called,
    // so an inactive record looks like a plain object to its callers.
    records[k]->InActivate();
    EXPECT_EQ(records[k]->GetType(), ZORRptObject::None);
    records[k]->Activate();
    EXPECT_EQ(records[k]->GetType(), want[k]);
  }
}

TEST_F(ReportRecords, ARecordBuiltWhileFrozenKeepsItsExtraDesignationButNoListAndStandsAlone) {
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  ZORRptObject::FreezeReport();
  const ZORRptElemSpec parents[] = {face(1), face(2)};
  ZORRptCreation creation(face(5), 2, parents, 11);
  EXPECT_EQ(creation.GetType(), ZORRptObject::Creation);
  // The two parents are missing, while the created face and the code 11 are kept.
  EXPECT_EQ(describe(&creation), "C 5(6)<#11");
  EXPECT_EQ(ZORRptObject::GetCurrentReport()->Size(), 0);
  // A copy ignores the freeze: it has the (empty) list and registers itself.
  const ZORRptElemSpec results[] = {face(8)};
  // The original must be built unfrozen to have a list for the copy to take.
  ZORRptObject::UnFreezeReport();
  ZORRptModification original(face(7), 1, results);
  ZORRptObject::FreezeReport();
  auto* copy = new ZORRptModification(original);
  EXPECT_EQ(describe(copy), "M 7(6)>8(6)");
  // The original is at place 1. The creation built during the first freeze was not registered, so
  // the copy comes second.
  EXPECT_EQ(ZORRptObject::GetCurrentReport()->Locate(copy), 2);
}

TEST_F(ReportRecords, CopiesAndAssignmentsAreDeepAndSelfAssignmentKeepsTheList) {
  const ZORRptElemSpec s[] = {workFace(1), workFace(2)};
  ZORRptAbsorption a(workFace(3), 2, s);
  ZORRptAbsorption copy(a);
  // Starts with another face and no list, so the assignment has to replace both.
  ZORRptAbsorption assigned(face(9), 0, nullptr);
  assigned = a;
  const int oldNumbers[] = {1, 2, 3}, newNumbers[] = {10, 20, 30};
  // Converting the source after the copies were made would show in them too if they shared its
  // list.
  a.ConvertToJele(3, oldNumbers, newNumbers);
  EXPECT_EQ(describe(&a), "A 10(6),20(6)>30(6)");
  EXPECT_EQ(describe(&copy), "A 1(6)w,2(6)w>3(6)w");
  EXPECT_EQ(describe(&assigned), "A 1(6)w,2(6)w>3(6)w");
  ZORRptAbsorption& same = a;
  // Assigning a record to itself must not release the list before it is read, or the record would
  // end up empty.
  a = same;
  EXPECT_EQ(describe(&a), "A 10(6),20(6)>30(6)");
  // Assignment keeps the target's activity.
  assigned.InActivate();
  assigned = a;
  // The source is active and its list was taken over, yet the target stays inactive until Activate
  // is called.
  EXPECT_EQ(assigned.GetType(), ZORRptObject::None);
  assigned.Activate();
  EXPECT_EQ(describe(&assigned), "A 10(6),20(6)>30(6)");
}

TEST_F(ReportRecords, EveryClassConvertsItsListAndItsExtraDesignation) {
  // Same number, different kind: the work face 1 becomes 10, while the other designation stays 1.
  const ZORRptElemSpec s[] = {workFace(1), face(1)};
  const int oldNumbers[] = {1, 2}, newNumbers[] = {10, 20};
  ZORRptDeletion d(2, s);
  ZORRptAbsorption a(workFace(2), 2, s);
  ZORRptCreation c(workFace(2), 2, s, 4);
  ZORRptModification m(workFace(2), 2, s);
  for (ZORRptObject* r : std::initializer_list<ZORRptObject*>{&d, &a, &c, &m}) r->ConvertToJele(2, oldNumbers, newNumbers);
  EXPECT_EQ(describe(&d), "D 10(6),1(6)");
  EXPECT_EQ(describe(&a), "A 10(6),1(6)>20(6)");
  EXPECT_EQ(describe(&c), "C 20(6)<10(6),1(6)#4");
  EXPECT_EQ(describe(&m), "M 20(6)>10(6),1(6)");
}

TEST_F(ReportRecords, ARefusedElementArrayLeavesTheRecordEmpty) {
  const ZORRptElemSpec s[] = {face(1), face(2), face(3)};
  // Refuses the next allocation, which is the array of designations. The constructor still
  // completes, with its extra designation and an empty list.
  rpt::test::refuseAllocation(1);
  ZORRptModification built(face(9), 3, s);
  EXPECT_TRUE(rpt::test::refusalGiven());
  EXPECT_EQ(describe(&built), "M 9(6)>");

  ZORRptModification full(face(9), 3, s);
  rpt::test::refuseAllocation(1);
  ZORRptModification copied(full);
  EXPECT_TRUE(rpt::test::refusalGiven());
  EXPECT_EQ(describe(&copied), "M 9(6)>");

  ZORRptModification assigned(face(4), 3, s);
  rpt::test::refuseAllocation(1);
  assigned = full;
  EXPECT_TRUE(rpt::test::refusalGiven());
  // The three designations held before are gone and the new face 9 is in place, so a refused
  // assignment gives an empty list and never a mix of old and new.
  EXPECT_EQ(describe(&assigned), "M 9(6)>");
  // Both variables start with other values, so the checks show that the getter writes the count
  // and the pointer even for an empty list.
  int n = -1;
  const ZORRptElemSpec* designations = s;
  assigned.GetModifiedElts(n, designations);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(designations, nullptr);
}

TEST_F(ReportRecords, DumpsWriteTheirOwnFormatWithoutLineEnd) {
  // A designation is dumped as its number with the type in parentheses and a space after it, so
  // the list ends in a space. A negative number is written with its sign. The code 11 of a
  // creation is not part of the dump.
  const ZORRptElemSpec two[] = {face(14), face(15)};
  const ZORRptElemSpec mixed[] = {edge(-3), ZORRptElemSpec(5, 0, 7)};
  struct Case {
    std::unique_ptr<ZORRptObject> record;
    std::string text;
  };
  Case cases[] = {
      {std::make_unique<ZORRptObject>(), "NOTHING"},
      {std::make_unique<ZORRptDeletion>(2, mixed), "DELETION: -3(3) 7(5) "},
      {std::make_unique<ZORRptAbsorption>(face(5), 2, two), "ABSORPTION: 14(6) 15(6) -> 5(6) "},
      {std::make_unique<ZORRptCreation>(face(5), 2, two, 11), "CREATION: 5(6) from 14(6) 15(6) "},
      {std::make_unique<ZORRptCreation>(face(5), 0, nullptr, 11), "CREATION: 5(6) from "},
      {std::make_unique<ZORRptModification>(face(12), 2, two), "MODIFICATION: 12(6) -> 14(6) 15(6) "},
  };
  for (const Case& c : cases) {
    std::string text;
    ZORKRMOutput out(text);
    c.record->Dump(out);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(ReportRecords, ARegisteredRecordLeavesTheReportWhenDestroyedWhateverTheMode) {
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  // The vector is gone at the end of this statement, so the record has to copy the designations it
  // is given.
  auto* first = new ZORRptDeletion(1, std::vector{face(1)}.data());
  auto* second = new ZORRptDeletion(1, std::vector{face(2)}.data());
  new ZORRptDeletion(1, std::vector{face(3)}.data());
  ASSERT_EQ(ZORRptObject::GetCurrentReport()->Size(), 3);
  delete first;
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"D 2(6)", "D 3(6)"}));
  // With recording off a record is still taken out of the list, which must never keep
  // a freed record.
  ZORRptObject::SetCurrentMode(0);
  delete second;
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"D 3(6)"}));
  // Built while recording is off: not registered.
  { ZORRptDeletion alone(1, std::vector{face(4)}.data()); }
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"D 3(6)"}));
}

TEST_F(ReportRecords, OnlyAChangeOfTheReportEndsAFreeze) {
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  modify(1, {2});
  auto* registered = new ZORRptDeletion(1, std::vector{face(7)}.data());
  ZORRptObject::FreezeReport();
  // Shows that the freeze has built the graph; without this the later checks on the node would
  // prove nothing.
  ASSERT_NE(GraphReport::GetGraphNode(1), nullptr);
  // A record that is not in the report (here a copy made while recording is off) goes
  // without touching the freeze.
  ZORRptObject::SetCurrentMode(0);
  { ZORRptDeletion alone(*registered); }
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 1);
  EXPECT_NE(GraphReport::GetGraphNode(1), nullptr);
  EXPECT_EQ(findLast(1), std::vector<int>{2});
  // Looking up a result reads the frozen graph and must leave the freeze in place.
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 1);
  // Destroying a record of the report does: the graph no longer mirrors it.
  delete registered;
  // The destroyed deletion of face 7 has nothing to do with the chain from 1 to 2, but the whole
  // graph is dropped and not just its own node.
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 0);
  EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0);
}

}  // namespace
