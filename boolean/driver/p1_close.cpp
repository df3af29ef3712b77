// Closing the seam (iss119), least form: no dead end is looked for yet, so every call
// answers that nothing is left to close.

#include "boolean/driver/driver.h"

extern "C" {

void iss119(const I4*, cI, const I4*, cI, I4*, I4*, WorkArea*, cI, cI, I answer, I ier) {
  answer = 0;
  ier = 0;
}

}  // extern "C"
