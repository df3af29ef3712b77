// Helpers of the Boolean result writing: a curve record trimmed of degenerate end arcs, the
// offset word of a new edge, the centre and ends of a circular arc.
//
// C linkage, every argument by reference.
#pragma once

#include "platform/types.h"

extern "C" {

// Trims the curve record (in / out; arc count at its first 16 bits) on its support (type 4
// a plane, else a limited surface) of a first arc measuring at most TOL(2) and a last arc
// measuring below TOL(2): the words behind a trimmed first arc move down over it.  words
// out: the record's word count, 0 when nothing is left (no arc, one degenerate arc, or two
// degenerate arcs).  limits out (CurveLimits): arcs 1 to the arc count left, parameters
// 0.0 and 1.0; all 0 when nothing is left.
void tstla1(cI supportType, cV support, V curve, V limits, I words);

// Zone 31 of an edge (one word: the double narrowed to f32, then the two integers as
// 16-bit): added to a permanent edge, defined on a temporary one.  Result 0 / 1; trace
// "OFFARE; ", stage x 1000 + IER (1 dftdes, 2 ajodes).
I4 offare(cI edge, cI first, cI second, cR value, I ier);

// The centre, start and end of a circular arc record (centre x, y at bytes 8, 16, radius
// at 24, start and end angle at 40 and 48) mapped through the 9-double frame: count 3,
// or 2 when start and end lie within TOL(2) of each other in both plane coordinates.
// Answers 0.
I4 ptcerc(cV arc, const R8* frame, R8* points, I count);

}  // extern "C"
