// Phase 6 driver, least form: the seam is not turned into model curves yet, so every run
// of code 400 is refused.

#include "boolean/result/result.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kStepSeamEdges = 1;
}

extern "C" {

void iss600(WorkAreaBlock&, V, const I4*, cI, const I4*, cI, cI, I4*, GrowList&, I ier) {
  ier = ier::kNotBuilt;
  trace::failure(trace::stepHundred(kStepSeamEdges, ier), "ISS600;");
}

}  // extern "C"
