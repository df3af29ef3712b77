// Host and library routines as the plane-section routines see them in this test program:
// it is linked with --wrap for plcaar, plcabo, wlican, crecrb and lecchn, so their callers reach the
// doubles below, which pass every call on unless a test has scripted an answer.
#pragma once

#include <optional>
#include <vector>

#include "platform/types.h"

namespace sectest {

struct Doubles {
  // plcaar: the sample counts asked for; while `coarse` is set, every call answers 1 with
  // IER 777 without sampling.
  std::vector<I4> samplesAsked;
  bool coarse = false;
  // plcabo: the call (from 1) that finds no border point, and the calls made.
  I4 plcaboEmptyAt = 0;
  I4 plcaboCalls = 0;
  // wlican: answers 1 with this IER (left as it is: 0 shows a failure that forgets its
  // code).
  std::optional<I4> wlicanFails;
  // crecrb: the call (from 1) that answers 1 with IER 0, and the calls made.
  I4 crecrbFailsAt = 0;
  I4 crecrbCalls = 0;
  // lecchn: the call (from 1) that answers 1 (the end of the ring), and the calls made.
  I4 lecchnFailsAt = 0;
  I4 lecchnCalls = 0;
};
// Reset by every test's fixture.
Doubles& doubles();

}  // namespace sectest
