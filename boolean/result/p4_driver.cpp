// Phase 4 driver, least form: no skin is formed yet, so every pass is refused.

#include "boolean/result/result.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kStepSkins = 1;
}

extern "C" {

void iss400(WorkAreaBlock&, const I4*, cI, const I4*, cI, TwinFaceList&, cI, V, I4*, GrowList&, ResultCounts&, I ier) {
  ier = ier::kNotBuilt;
  trace::failure(trace::stepHundred(kStepSkins, ier), "ISS400;");
}

}  // extern "C"
