// Splicing of two space curve records where the end of one meets the start of the other.
#pragma once

#include "platform/records.h"
#include "platform/types.h"

extern "C" {

// curve 1 up to its junction with curve 2, then curve 2 (kind 247 records with their
// stretches; mode 1 reverses curve 1 first, 2 curve 2), into `result` with the limits of
// its used part and its length in words.  The junction arcs are written once when they are
// the same arc, merged when the curve library can, else cut to their used parts.  A
// stretch once round a closed curve holds its arc at both ends, and its length grows by
// that arc (restored when the call fails).  The result must hold length1 + length2 as
// they stand after the call.  IER 36 work area refused, 14 a degenerate splice, or that of
// the curve library; no trace.
void cctcrv(cV curve1, const rec::CurveLimits& limits1, I length1, cV curve2, const rec::CurveLimits& limits2,
            I length2, cI mode, V result, rec::CurveLimits& resultLimits, I resultLength, I ier);

}  // extern "C"
