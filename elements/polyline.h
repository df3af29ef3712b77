// Point of a plane against a closed polyline, within a tolerance.
#pragma once

#include "platform/types.h"

extern "C" {

// The polyline: N points of S doubles each, point i's first coordinate at double
// (i - 1) S + 1 of `table` and its second at (i - 1) S + K; segment i runs from point
// i - 1 to point i (point 0 is point N).  P holds its coordinates at positions 1 and K.
// Answers +1 outside (index := winding number), -1 inside (index := winding number),
// 0 on vertex i (index := i) or on one segment i (index := -i, parameter := the fraction
// from point i back toward point i - 1), -k on k >= 2 segments (index and parameter of the
// first).  N < 1, S < 1, or K outside 1..S is refused as outside: +1 with index 0.
I4 plyloc(const R8* P, const R8* table, cI S, cI K, cI N, I index, R parameter, cR tol);

}  // extern "C"
