// Splitting the boundary edges at the seam, with their twins (iss110), least form: no
// boundary edge is split yet; the vertices the seam left on them stay pending.

#include "boolean/driver/driver.h"

extern "C" {

void iss110(const I4*, cI, WorkArea*, I ier) { ier = 0; }

}  // extern "C"
