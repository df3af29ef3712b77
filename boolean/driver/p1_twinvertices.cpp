// Matching the vertices of an edge with its twin (iss111), least form: the edge's pending
// vertices are not carried over to its twin yet, and no edge is queued.

#include "boolean/driver/driver.h"

extern "C" {

void iss111(I, WorkArea*, WorkArea*, I ier) { ier = 0; }

}  // extern "C"
