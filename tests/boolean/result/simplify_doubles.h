// Three routines the simplification calls, as it sees them in this test program: the
// program is linked with --wrap=istfaxt, --wrap=iss046 and --wrap=iss500, so the calls from
// the library reach the doubles, which record the working tolerance of each local repair
// and can answer its result, fail the carrying of attributes or phase 5 on request, and
// otherwise run the routines themselves.  Calls from the tests reach the doubles too.
#pragma once

#include <vector>

#include "platform/types.h"

namespace resulttest {

// The tolerance of every istfaxt call since the last clear, in call order.
std::vector<R8>& repairTolerances();

// Results that the next istfaxt calls answer in place of their own (when their own IER is
// 0), first in first out.
std::vector<I4>& repairResults();

// Nonzero: the next iss046 calls answer this IER without doing anything; 0 runs iss046.
I4& carryFailure();

// The next n calls of phase 5 answer IER 36 without writing anything.
I4& phaseFiveFailures();

}  // namespace resulttest
