// Phase 5 driver, least form: nothing is written into the model yet, so every pass is
// refused.

#include "boolean/result/result.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kStepVolumes = 1;
}

extern "C" {

void iss500(const I4*, cI, const I4*, cI, cI, V, I4*, ResultCounts&, cI, cL, WorkAreaBlock&, I ier) {
  ier = ier::kNotBuilt;
  trace::failure(trace::stepHundred(kStepVolumes, ier), "ISS500;");
}

}  // extern "C"
