// Equivalence rings of coincident edges (iss114), least form: no edge is merged with the
// coincident edges met at its vertices yet.

#include "boolean/driver/driver.h"

extern "C" {

void iss114(cI, cI, WorkArea*, I ier) { ier = 0; }

}  // extern "C"
