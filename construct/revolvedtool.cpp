// The faces and volume of a tool solid standing for a whole limited surface (crefac), least
// form: refused with IER 999.

#include "construct/construct.h"
#include "shared/types.h"

extern "C" {

void crefac(cI /*surface*/, I count, I4* /*faces*/, I4* firstHalves, I4* secondHalves, I volume, I ier) {
  count = 0;
  firstHalves[0] = firstHalves[1] = 0;
  secondHalves[0] = secondHalves[1] = 0;
  volume = 0;
  ier = ier::kNotBuilt;
}

}  // extern "C"
