// Phase 2 driver, least form: no face is split yet, so every run is refused.

#include "boolean/result/result.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kStepFaces = 1;
}

extern "C" {

I4 iss200(const I4*, cI, const I4*, cI, cI, WorkAreaBlock&, I ier) {
  ier = ier::kNotBuilt;
  trace::failure(trace::stepHundred(kStepFaces, ier), "ISS200;");
  return 1;
}

}  // extern "C"
