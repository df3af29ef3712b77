// The merge of two coincident edges (klumgs).

#include <gtest/gtest.h>

#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"

namespace {

TEST(EdgeMerge, LeastFormRefuses) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  (void)box;
  const std::size_t live = hosttest::liveCount();
  I4 first = 5, second = 6, base = -1, ier = 0;
  EXPECT_EQ(klumgs(sobr14, first, second, 0, 0, base, ier), 1);
  EXPECT_EQ(ier, 999);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  EXPECT_EQ(base, 0);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "KLUMGS  ");
  EXPECT_EQ(hosttest::liveCount(), live);
}

}  // namespace
