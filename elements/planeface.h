// The planar face in which a plane cuts an axis-aligned box.
#pragma once

#include "platform/types.h"

extern "C" {

// box: x min, x max, y min, y max, z min, z max.  face: the element number of a new face
// on the plane (one loop, one straight edge per box face the plane crosses, duplicates
// dropped), 0 when the plane gives fewer than three segments.  On failure no edge of the
// call stays in the model.  IER 27 plane not converted, 202 no plane record, 15 a loop that
// does not close, or the IER of the edge and face definitions; trace "KLUPLN  ", 100 x IER
// + stage.
void klupln(cI plane, const R8* box, I face, I ier);

}  // extern "C"
