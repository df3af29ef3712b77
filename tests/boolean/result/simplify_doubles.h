// Two routines the simplification calls, as it sees them in this test program: the program
// is linked with --wrap=istfaxt and --wrap=iss046, so the calls from the library reach the
// doubles, which record the working tolerance of each local repair, or fail the carrying of
// attributes on request, and otherwise run the routines themselves.
#pragma once

#include <vector>

#include "platform/types.h"

namespace resulttest {

// The tolerance of every istfaxt call since the last clear, in call order.
std::vector<R8>& repairTolerances();

// Nonzero: the next iss046 calls answer this IER without doing anything; 0 runs iss046.
I4& carryFailure();

}  // namespace resulttest
