// Cleaning the cutting edges and boundary edges of a volume (iss115), least form: no
// degenerate, double or duplicated edge is removed yet.

#include "boolean/driver/driver.h"

extern "C" {

void iss115(cI, I4*, I4*, WorkArea*, I ier) { ier = 0; }

}  // extern "C"
