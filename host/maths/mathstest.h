// Test hooks of the mathematics library: the box-dump switch and the log of debug-display
// calls.  Facilities of the stand-in, not of the library.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace k7maths::test {

// One call of a debug display, with its integer and real arguments in call order (the
// cells and fractions of a box included).
struct DisplayCall {
  std::string routine;
  std::vector<I8> integers;
  std::vector<R8> reals;
};

const std::vector<DisplayCall>& displayLog();
// The switch that dumboia answers; off at start.
void setBoxDump(bool on);
// Switch off, log emptied.
void reset();

}  // namespace k7maths::test
