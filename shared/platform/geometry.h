// The host's curve and surface library: routines on the geometric records of
// platform/records.h.
//
// C linkage, arguments by reference (see platform/types.h); records and arrays are passed
// as pointers to their first word.  Results: 0 success, 1 failure, unless a declaration
// says otherwise.
#pragma once

#include "platform/types.h"

namespace host {
I4& scratchI4();  // a process-global word nothing reads (trailing optional outputs)
}

extern "C" {

// ---- record lengths ----
// Length in words of a curve record, 1 + the arc lengths, as function value and in length;
// -1 for a damaged record (an arc length below 2, a walk past 100 000 words, a negative arc
// count), length then holding the length walked so far.
I4 loncrb(cV curve, I length = host::scratchI4());

// ---- end points ----
// The two end points in space of a stretch and where they lie.  type 249: recordA the
// curve in its support's parameters, recordB its EdgeLimits, x the support type (4, 5;
// another value is inferred from the record), y the support record; 247: a space curve and
// its CurveLimits (x, y not read); 246: LineRecord and LineParameters (arcs 1, 1); 248:
// CanonicalCurveRecord (recordB not read, parameters from its words 6 and 7, arcs 1, 1), y
// its plane's PlaneRecord.  1 on failure (unreadable record, wrong type, arc outside the
// record), nothing written.
I4 mnpext(cI type, cV recordA, cV recordB, cI x, cV y, I firstArc, I lastArc, R t1, R t2, R8* start,
          R8* end);

// ---- closure of a stretch (answers 1 or 0, not a logical) ----
// 1 when the stretch of a curve of kind 249 (on its support; a type other than 4 or 5 is
// inferred) or 247 closes on itself: its end points lie within distance in space and the
// stretch is not a single point.
I4 itoclo(cR distance, cI kind, cV curve, cV support, cI supportType, cV limits);
// The same for a space curve (kind 247); the fourth argument is not read.
I4 ifermt(cR distance, cI kind, cV curve, cI one, cV limits);

}  // extern "C"
