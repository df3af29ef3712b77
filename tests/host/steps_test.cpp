// The edge merge's callback (sobr14): its table in the host log, its settable answer.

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

}  // namespace
