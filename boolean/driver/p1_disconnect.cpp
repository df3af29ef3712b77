// Disconnection analysis of the seam (iss160), least form: no dead end is looked for or
// treated yet.

#include "boolean/driver/driver.h"

extern "C" {

void iss160(const I4*, cI, const I4*, cI, I4*, I4*, WorkArea*, cI, I ier) { ier = 0; }

}  // extern "C"
