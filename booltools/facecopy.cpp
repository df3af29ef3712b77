// The repaired copy of a face that phase 3 asks for when a super skin faces inward (istfx2),
// in a least form: the face repair it hands the copy to is not written yet, so the copy is
// refused (status 0, IER 999) and nothing changes.

#include "booltools/booltools.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kStepRepair = 4;
}

extern "C" {

I4 istfx2(cI, I status, I ier) {
  status = 0;
  ier = ier::kNotBuilt;
  trace::failure(trace::stepHundred(kStepRepair, ier), "ISTFX2  ");
  return 1;
}

}  // extern "C"
