// The local repair of a face as the Boolean result's routines see it in this test program:
// the program is linked with --wrap=istfaxt, so their calls reach the double, which records
// the working tolerance of each call and runs the toolkit's own repair.
#pragma once

#include <vector>

#include "platform/types.h"

namespace resulttest {

// The tolerance of every istfaxt call since the last clear, in call order.
std::vector<R8>& repairTolerances();

}  // namespace resulttest
