// Phase 1 driver (iss100), least form: it resets the BooleanTolerance as every phase 1
// does, then refuses the operands, since no face pair is intersected yet.
//
// Takes the operands' VOL records; leaves the work data base unchanged; uses no work area.

#include "boolean/driver/driver.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kToleranceReset = 2;  // issgsg mode
constexpr I4 kStepFacePairs = 1;

}  // namespace

extern "C" {

void iss100(const I4*, cI, const I4*, cI, cI, cI, V, TwinFaceList&, EdgeCellTable&, VertexCellTable&, WorkAreaBlock&,
            I ier) {
  R8 tolerance = 0.0;
  issgsg(kToleranceReset, tolerance);
  ier = ier::kNotBuilt;
  trace::failure(trace::stepHundred(kStepFacePairs, ier), "ISS100;");
}

}  // extern "C"
