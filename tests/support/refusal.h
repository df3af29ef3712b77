// Runs an operation with the host refusing each of its allocation requests in turn.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "host/hosttest.h"
#include "platform/types.h"

namespace testsupport {

// For n = 1, 2, ...: setup() prepares the inputs, the n-th allocation request of op() is
// refused, and op() must answer `refusedIer` without leaving a live work table beyond those
// setup() left; teardown() (optional) runs after each attempt.  Stops at the first n that
// op() never reaches, where op() must succeed (IER 0).  Returns the number of requests op()
// makes when nothing is refused.  A refusal that op() absorbs by design (it succeeds, and
// absorbed() answers true) is accepted as it stands.
inline I4 refuseEachAllocationInTurn(const std::function<void()>& setup, const std::function<I4()>& op,
                                     I4 refusedIer, const std::function<void()>& teardown = {},
                                     const std::function<bool()>& absorbed = {}) {
  for (I4 n = 1; n < 100000; ++n) {
    setup();
    const std::size_t before = hosttest::liveTableCount();
    hosttest::refuseAllocation(n);
    const I4 ier = op();
    const bool refused = hosttest::refusalGiven();
    const I4 requests = hosttest::allocationRequests();
    hosttest::refuseAllocation(0);
    if (!refused) {
      EXPECT_EQ(ier, 0) << "with no refusal (" << requests << " requests)";
      if (teardown) teardown();
      return requests;
    }
    if (ier == 0 && absorbed && absorbed()) {
      if (teardown) teardown();
      continue;
    }
    EXPECT_EQ(ier, refusedIer) << "request " << n << " refused";
    EXPECT_EQ(hosttest::liveTableCount(), before) << "tables left after refusing request " << n;
    if (teardown) teardown();
  }
  ADD_FAILURE() << "operation never finished without a refusal";
  return -1;
}

}  // namespace testsupport
