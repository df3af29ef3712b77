// Report tests over the hand-laid box of the work tables: the report fixture and the box
// together, model elements under the numbers the work records name, and records with work
// designations.
#pragma once

#include <map>
#include <vector>

#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "report/boolreport.h"
#include "report_fixture.h"
#include "workbase/boxfixture.h"

namespace rpttest {

// While set, giucnz fails without a code (conversion_double.cpp).
extern bool giucnzFailsWithoutCode;

inline ZORRptElemSpec workSupport(int n) { return ZORRptElemSpec(5, 1, n); }
inline ZORRptElemSpec workEdge(int n) { return ZORRptElemSpec(3, 1, n); }

// Records of the current report with designations as given.
inline void deletionOf(std::vector<ZORRptElemSpec> s) { new ZORRptDeletion(static_cast<int>(s.size()), s.data()); }
inline void absorptionOf(std::vector<ZORRptElemSpec> s, ZORRptElemSpec into) {
  new ZORRptAbsorption(into, static_cast<int>(s.size()), s.data());
}
inline void creationOf(ZORRptElemSpec created, std::vector<ZORRptElemSpec> parents, int info = 0) {
  new ZORRptCreation(created, static_cast<int>(parents.size()), parents.data(), info);
}
inline void modificationOf(ZORRptElemSpec old, std::vector<ZORRptElemSpec> results) {
  new ZORRptModification(old, static_cast<int>(results.size()), results.data());
}

// Model elements numbered from the next free number up to the largest number given, each
// of the type given for its number, points (type 1) between.
inline void numberedElements(const std::map<I4, I4>& types) {
  const I4 first = static_cast<I4>(cdb::elementSlots()) + 1;
  ASSERT_LE(first, types.begin()->first) << "numbers already given";
  for (I4 n = first; n <= types.rbegin()->first; ++n) {
    cdb::NewElement e;
    const auto it = types.find(n);
    e.type = it != types.end() ? it->second : 1;
    ASSERT_EQ(hostmodel::num(hostmodel::raw(e)), n);
  }
}

inline I4 zoneWord(I4 number) {
  I4 value = -1;
  lecztr(hostmodel::ptr(number), value);
  return value;
}
inline void setZoneWord(I4 number, I4 value) { modiztr(hostmodel::ptr(number), value); }

// An open report over the box laid into an open work data base; unit 6 captured.
class WorkReport : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    zor::test::reset();
    resetReport();
    istini();
    wbtest::layBox();
    ASSERT_EQ(istocr(&status), 0);
    rt::capture(6);
  }
  void TearDown() override {
    giucnzFailsWithoutCode = false;
    resetReport();
    EXPECT_EQ(rpt::heldRecords(), 0);
    EXPECT_EQ(GraphReport::GetAllNodes().Size(), 0);
    EXPECT_EQ(zor::test::liveObjects(), 0u);
    zor::test::reset();
    wbtest::closeAll();
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    rt::captured(6);
  }
  // Starts afresh within a test, for the next row of a table.
  void restart() {
    TearDown();
    SetUp();
  }

  I4 status = -1;
  I4 ier = -1;
};

}  // namespace rpttest
