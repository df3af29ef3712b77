// The merge of two coincident edges (klumgs), least form: refused with IER 999.

#include "construct/construct.h"
#include "shared/trace.h"
#include "shared/types.h"

extern "C" {

I4 klumgs(MergeCallback /*callback*/, I /*first*/, I /*second*/, cI /*sense*/, cI /*mode*/, I base, I ier) {
  base = 0;
  ier = ier::kNotBuilt;
  trace::failure(trace::stageThousand(1, ier), "KLUMGS  ");
  return 1;
}

}  // extern "C"
