// Doubles of the routines the cleaning operator calls, linked in with --wrap: the load
// (istchw) answers scripted statuses before it loads, the face repair (istfaxt) answers a
// script's status for chosen faces, iss046 a scripted error (else it carries the attributes).  Each records its calls;
// without a script each runs the real routine.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/types.h"

namespace cleaningtest {

struct Doubles {
  std::deque<I4> loadStatuses;  // answered (without loading) while not empty; 0 loads
  std::vector<R8> loadTolerances;
  // Face repair: true when it answered (status, ier) itself.
  std::function<bool(I4 face, I4& status, I4& ier)> faceRepair;
  std::vector<I4> repairedFaces;
  std::vector<R8> repairTolerances;
  I4 attributesIer = 0;  // iss046's answer when not 0
  I4 attributesCalls = 0;
};

Doubles& doubles();
inline void resetDoubles() { doubles() = Doubles{}; }

}  // namespace cleaningtest
