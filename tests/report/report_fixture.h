// Common set-up of the report tests and helpers that describe reports and graphs.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/report/zortest.h"
#include "platform/report.h"
#include "platform/rt.h"
#include "report/glue.h"
#include "report/graphreport.h"
#include "report/rptinternal.h"
#include "report/rptobject.h"

namespace rpttest {

// Gives report tests a clean global state, short makers of designations and records, and text
// forms of what was recorded. A maker builds its designations in a local vector and constructs a
// record, which its constructor enters in the current report; currentReport then turns that report
// into strings a test can compare with literals. The report, the node table and the modes are
// shared by the whole program, so ReportTest resets them both before and after each test.
inline ZORRptElemSpec face(int n) { return ZORRptElemSpec(6, 0, n); }
inline ZORRptElemSpec edge(int n) { return ZORRptElemSpec(3, 0, n); }
// Same type as face but kind 1: workFace(4) is described as "4(6)w", face(4) as "4(6)".
inline ZORRptElemSpec workFace(int n) { return ZORRptElemSpec(6, 1, n); }

// Every test starts and ends with no report, no freeze, an empty graph, recording and
// tracing off, and no refusal armed.
inline void resetReport() {
  // Disarmed first, so that a refusal a test left armed cannot strike the calls below.
  rpt::test::refuseAllocation(0);
  ZORRptObject::EndReport();
  ZORRptObject::UnFreezeReport();
  ZORRptObject::SetCurrentMode(0);
  ZORRptObject::SetTraceMode(0);
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    zor::test::reset();
    resetReport();
  }
  void TearDown() override {
    // The report is ended before the counts are read, so a record, node or object still counted
    // below was left behind, not merely held by an open report.
    resetReport();
    EXPECT_EQ(rpt::heldRecords(), 0);
    EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0);
    EXPECT_EQ(zor::test::liveObjects(), 0u);
    zor::test::reset();
  }
};

// "n(t)" or, for a work record, "n(t)w".
inline std::string describe(const ZORRptElemSpec& e) {
  return std::to_string(e.number) + "(" + std::to_string(e.type) + ")" + (e.kind == 1 ? "w" : e.kind == 0 ? "" : "?");
}

inline std::string describeList(int n, const ZORRptElemSpec* designations) {
  std::string s;
  // With n = 0 the pointer is never read and the text is empty, so a deletion of nothing reads "D
  // " with its trailing blank.
  for (int i = 0; i < n; ++i) s.append(i == 0 ? "" : ",").append(describe(designations[i]));
  return s;
}

// One record as text: "D 7(6)", "A 3(6),4(6)>5(6)", "C 10(6)<1(6),2(6)#7", "M 1(6)>3(6)",
// "-" for an inactive record, "null" for a null entry.
inline std::string describe(const ZORRptObject* r) {
  if (r == nullptr) return "null";
  int n = 0;
  const ZORRptElemSpec* designations = nullptr;
  ZORRptElemSpec e;
  // A record is described in full only where its class and its GetType agree. One whose type is
  // None fails all four tests, whatever its class, and ends as "-"; any other disagreement ends as
  // "?".
  if (const auto* d = dynamic_cast<const ZORRptDeletion*>(r); d && r->GetType() == ZORRptObject::Deletion) {
    d->GetDeletedElts(n, designations);
    return "D " + describeList(n, designations);
  }
  if (const auto* a = dynamic_cast<const ZORRptAbsorption*>(r); a && r->GetType() == ZORRptObject::Absorption) {
    a->GetAbsorbedElts(n, designations);
    a->GetNewElt(e);
    return "A " + describeList(n, designations) + ">" + describe(e);
  }
  if (const auto* c = dynamic_cast<const ZORRptCreation*>(r); c && r->GetType() == ZORRptObject::Creation) {
    c->GetConstructionElts(n, designations);
    c->GetCreatedElt(e);
    return "C " + describe(e) + "<" + describeList(n, designations) + "#" + std::to_string(c->GetInfoCsg());
  }
  if (const auto* m = dynamic_cast<const ZORRptModification*>(r); m && r->GetType() == ZORRptObject::Modification) {
    m->GetModifiedElts(n, designations);
    m->GetOldElt(e);
    return "M " + describe(e) + ">" + describeList(n, designations);
  }
  return r->GetType() == ZORRptObject::None ? "-" : "?";
}

inline std::vector<std::string> describe(const ZORListPtrZORRptObject* list) {
  std::vector<std::string> out;
  // A null list and an empty one both give an empty vector, so a test that must tell them apart
  // has to look at the pointer itself.
  if (list == nullptr) return out;
  // The list counts from 1 and the vector from 0. Inactive records keep their place as "-", so
  // entry k of the list is always out[k - 1].
  for (int k = 1; k <= list->Size(); ++k) out.push_back(describe((*list)[k]));
  return out;
}

inline std::vector<std::string> currentReport() { return describe(ZORRptObject::GetCurrentReport()); }

inline std::vector<int> collected(const ZORRawCollint& c) {
  std::vector<int> v;
  // Order and repeats are kept, so a comparison with a vector checks both.
  for (int k = 1; k <= c.Size(); ++k) v.push_back(c[k]);
  return v;
}

inline std::vector<int> findLast(int number) {
  ZORRawCollint out;
  ZORRptObject::FindLast(number, out);
  return collected(out);
}

inline std::vector<int> findFirst(int number) {
  ZORRawCollint out;
  ZORRptObject::FindFirst(number, out);
  return collected(out);
}

// Every link of the node table has its back link; no list holds a null or a node twice;
// every listed node is in the table.
inline void expectGraphConsistent() {
  ZORHashTabGraphReport& table = GraphReport::GetAllNodes();
  std::set<const GraphReport*> nodes;
  // All nodes are gathered before any link is checked, because a link may lead to a node that the
  // iteration reaches later.
  for (ZORHashCodeIter it(table.Table()); it.More(); it.Next()) nodes.insert(table[it]);
  // Here back is the getter of the opposite list: for a successor b of a, a must be found in b's
  // GetInverse.
  const auto check = [&](const GraphReport* n, const ZORListPtrGraphReport& list,
                         const ZORListPtrGraphReport& (GraphReport::*back)() const, const char* what) {
    std::set<const GraphReport*> seen;
    for (int k = 1; k <= list.Size(); ++k) {
      const GraphReport* other = list[k];
      // The assertion returns from the lambda only: the rest of this list is skipped, and the
      // other lists and nodes are still checked.
      ASSERT_NE(other, nullptr) << what << " of " << n->GetJele();
      EXPECT_TRUE(seen.insert(other).second) << what << " of " << n->GetJele() << " twice";
      EXPECT_TRUE(nodes.contains(other)) << what << " of " << n->GetJele() << " not in the table";
      EXPECT_NE((other->*back)().Locate(n), 0) << what << " of " << n->GetJele() << " without back link";
    }
  };
  for (const GraphReport* n : nodes) {
    // Each relation is walked from both ends, since a one-sided link shows up only from the node
    // that holds it.
    check(n, n->GetNext(), &GraphReport::GetInverse, "successor");
    check(n, n->GetInverse(), &GraphReport::GetNext, "predecessor");
    check(n, n->GetConstructedFrom(), &GraphReport::GetInverseConstructedFrom, "parent");
    check(n, n->GetInverseConstructedFrom(), &GraphReport::GetConstructedFrom, "child");
  }
}

// Records of the current report, built through their constructors (recording must be on).
inline void modify(int from, std::vector<int> to, short type = 6) {
  // The one type serves the old element and all results: modify(3, {4, 5}, 3) reads "M
  // 3(3)>4(3),5(3)".
  std::vector<ZORRptElemSpec> designations;
  for (int n : to) designations.emplace_back(type, 0, n);
  new ZORRptModification(ZORRptElemSpec(type, 0, from), static_cast<int>(designations.size()), designations.data());
}

inline void create(int created, std::vector<int> parents, int info = 0) {
  std::vector<ZORRptElemSpec> designations;
  for (int n : parents) designations.push_back(face(n));
  // create(10, {1, 2}, 7) reads "C 10(6)<1(6),2(6)#7"; without info the text ends in "#0".
  new ZORRptCreation(face(created), static_cast<int>(designations.size()), designations.data(), info);
}

inline void erase(std::vector<int> numbers) {
  std::vector<ZORRptElemSpec> designations;
  for (int n : numbers) designations.push_back(face(n));
  new ZORRptDeletion(static_cast<int>(designations.size()), designations.data());
}

inline void absorb(std::vector<int> numbers, int into) {
  std::vector<ZORRptElemSpec> designations;
  for (int n : numbers) designations.push_back(face(n));
  // The constructor takes the absorbing element first, the reverse of this helper's order:
  // absorb({3, 4}, 5) reads "A 3(6),4(6)>5(6)".
  new ZORRptAbsorption(face(into), static_cast<int>(designations.size()), designations.data());
}

}  // namespace rpttest
