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
  std::vector<std::string> texts;  // titles and labels, as passed (lengths applied)
};

// The calls logged since the last reset (the list as of this call).
const std::vector<DisplayCall>& displayLog();
// The switch that dumboia answers; off at start.
void setBoxDump(bool on);
// The face selection that isdcmr answers for code 1 (-1, every face, at start).
void setFaceSelection(I4 selection);
// Switch off, face selection -1, log emptied.
void reset();

}  // namespace k7maths::test
