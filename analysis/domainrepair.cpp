// Least form of the face-domain check and repair driver: every loop counts as valid as it
// stands (state 1); no edge is checked against the closing line of its support or
// replaced.

#include "analysis/analysis.h"

extern "C" {

I4 tovdo2(cI, I4*, const std::int8_t*, I, I state, I ier) {
  state = 1;
  ier = 0;
  return 0;
}

}  // extern "C"
