// Taking an edge out of its loop (isbdch) on the loaded box.

#include <gtest/gtest.h>

#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/testmodel.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// Checks isbdch on a freshly loaded unit box: removing an edge must relink its neighbours and the
// loop's first edge, and a bad edge number must be refused with a trace.
class EdgeLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    istini();
    I4 vol = 0, ier = 0;
    ASSERT_EQ(istchx(hostmodel::num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume), 0, nullptr, vol, 0, ier), 0);
  }
  void TearDown() override { istdel(); }
};

// Follows I4ASUI from `first` until it comes round again; the cap of 30 ends the walk if the links
// never return.
std::vector<I4> ring(I4 first) {
  std::vector<I4> out{first};
  for (I4 a = wb::are(first).I4ASUI; a != first && out.size() < 30; a = wb::are(a).I4ASUI) out.push_back(a);
  return out;
}

TEST_F(EdgeLinks, EdgeLeavesItsLoop) {
  struct Case {
    const char* name;
    I4 edge;
    std::vector<I4> left;  // the loop from its first edge afterwards
    I4 first;
  };
  // face 1's loop 1: edges 1, 2, 3, 4
  const Case cases[] = {
      {"an edge in the middle", 3, {1, 2, 4}, 1},
      {"the loop's first edge", 1, {2, 3, 4}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    I4 ier = -1;
    EXPECT_EQ(isbdch(nullptr, c.edge, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(wb::loo(1).I4LAPR, c.first);
    EXPECT_EQ(ring(c.first), c.left);
    // The ring walk reads only forward links, so this checks the backward one: without edge 3,
    // edge 1's I4APRC is 4.
    EXPECT_EQ(wb::are(c.left.front()).I4APRC, c.left.back());
    const AreRecord& e = wb::are(c.edge);
    // The removed edge is left as a ring of one, linked to itself both ways.
    EXPECT_EQ(e.I4APRC, c.edge);
    EXPECT_EQ(e.I4ASUI, c.edge);
    EXPECT_EQ(e.I4ANL, 0);
  }
  // an edge alone in its loop leaves it without edges
  for (const I4 e : {2, 3, 4}) {
    // Relies on the last case having already taken out edge 1.
    I4 ier = 0;
    ASSERT_EQ(isbdch(nullptr, e, ier), 0);
  }
  EXPECT_EQ(wb::loo(1).I4LAPR, 0);
}

TEST_F(EdgeLinks, EdgeOutOfRange) {
  for (const I4 e : {0, 25, -1}) {
    I4 ier = 0;
    EXPECT_EQ(isbdch(nullptr, e, ier), 1);
    EXPECT_EQ(ier, 161);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISBDCH  ");
    // The trace code combines both answers: 161 * 100 + 1.
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 16101);
  }
}

}  // namespace
