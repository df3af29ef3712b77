// Cutting edges of a face pair on one support (iss104), least form: no boundary edge of
// the other face is laid yet, so no cutting edge is made and none is counted.

#include "boolean/driver/driver.h"

extern "C" {

void iss104(cI, cI, I count, WorkArea*, WorkArea&, I ier) {
  count = 0;
  ier = 0;
}

}  // extern "C"
