// The driver's routines that the toolkit calls from below (the edge unlinking, the edge
// split at a vertex, the vertex carried onto another edge): declarations only, so that the
// toolkit needs none of the driver's own headers.
#pragma once

#include "platform/types.h"

extern "C" {

// Takes edge e out of its loop: its neighbours are linked to each other, a loop that began
// with it begins with its successor (0 when it was alone), and e is left linked to itself
// with loop 0.  The first argument is not read.  IER 161 for e outside ARE (trace 16101).
I4 isbdch(cV unused, cI e, I ier);

// Splits edge e at vertex p (on e: I4PARE e, at the head of its pending list I4APPR), and
// its twin at the twin's vertex for p: mode 1 gives e's start (in loop order) to a new part
// before e, mode 2 its end to a new part after e, the twin the other way; any other mode
// puts both new parts after their edges.  The old end vertices are released (istdps).  A
// twin without piece gets a part without piece or ends (-1).  made: e's new part, 0 when
// e has no twin (nothing split).  IER 475 p not on e (stage 1), else the failing call's;
// trace "ISFR39  ", stage x 1000 + IER.
I4 isfr39(cI e, cI p, cI mode, I made, I ier);

// Carries vertex `vertex` of edge `base` (bounded by base1, base2) over onto edge `target`
// (its piece between the points of target1, target2): the vertex's own point when both lie
// on one piece and mode is 1, else the point of the first equivalent vertex on the target
// piece within the bounds (mode 0: none is made when one lies on target itself), else the
// point marched over (projectOnly 0 and sense 1) or projected.  made: the new vertex, in
// the ring of `vertex` after it, on target (target's I2AZT 1); 0 when none.  Trace
// "ISS118;", stage + 100 x IER (1 istnps, 2 the projection after a march, 3 the point, 4
// the projection, 5 a sense test).  At debug level 2, in mode 1, the arguments and the
// point are checked on the standard output (" ISS118 WARNING ...", " ISS118 KO").
void iss118(cI base, cI base1, cI base2, cI vertex, cI target, cI target1, cI target2, cI sense, cI projectOnly,
            cI mode, I made, I ier);

}  // extern "C"
