// The edge merge's callback (sobr14): its table in the host log, its settable answer; the
// graphic trace (bftigra) and the operator message (msgl1) of the contour routines.

#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/records.h"
#include "platform/sysserv.h"

namespace {

class HostSteps : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(HostSteps, Sobr14LogsItsMergePairsAndAnswersTheSettableIer) {
  const rec::MergePair pairs[3] = {{12, 15}, {13, 13}, {1000004, 7}};
  I4 ier = -1;
  sobr14(pairs, 3, ier);
  EXPECT_EQ(ier, 0);
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Callback);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->routine, "SOBR14");
  EXPECT_EQ(e->code, 3);
  EXPECT_EQ(e->text, "12>15 13>13 1000004>7");
  // The answer that stops a merge; an empty table is logged as such.
  hosttest::setSobr14Ier(5);
  sobr14(pairs, 0, ier);
  EXPECT_EQ(ier, 5);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Callback)->text, "");
  host::reset();
  sobr14(pairs, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Callback, "12>15"), 1u);
}

// Both are logged exactly as passed, cut at the length, and nothing waits for an answer.
TEST_F(HostSteps, GraphicTracesAndOperatorMessagesAreLoggedAsPassed) {
  bftigra(1000042, "CONSEN KO; extra", 10);
  msgl1("CONTOUR NON FERME ;", 19);
  msgl1("ignored", 0);
  const auto& e = hostlog::entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].kind, hostlog::Kind::Graphic);
  EXPECT_EQ(e[0].routine, "BFTIGRA");
  EXPECT_EQ(e[0].element, 1000042);
  EXPECT_EQ(e[0].text, "CONSEN KO;");
  EXPECT_EQ(e[1].kind, hostlog::Kind::Operator);
  EXPECT_EQ(e[1].routine, "MSGL1");
  EXPECT_EQ(e[1].text, "CONTOUR NON FERME ;");
  EXPECT_EQ(e[2].text, "");
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
}

}  // namespace
