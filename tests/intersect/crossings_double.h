// The curve routines xararp and xarart as this test program sees them: the host's own,
// unless a test has scripted answers, which are then given one per call (first in, first
// out) with the host's rules for the columns: the entries that fit written, IER 50 when
// some do not.  Every scripted call is recorded.
#pragma once

#include <deque>
#include <vector>

#include "platform/types.h"
#include "workbase/records.h"

namespace isgtest {

struct Crossing {
  I4 arc1;
  R8 t1;
  I4 arc2;
  R8 t2;
};
// An answer: `crossings` single points, then `ends` stretch ends in pairs.
struct ScriptedAnswer {
  std::vector<Crossing> crossings, ends;
};
// What a scripted call received.
struct CrossingCall {
  EdgeArcRange span1, span2;
  R8 tolerance;
  I4 capacity;
};

std::deque<ScriptedAnswer>& scriptedCrossings();
std::vector<CrossingCall>& crossingCalls();

}  // namespace isgtest
