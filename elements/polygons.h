// Validity of planar polygons: crossings, nesting of holes, convexity and orientation of a
// set of polygons in one plane.
//
// C linkage, every argument by reference, IER last.
#pragma once

#include "platform/types.h"

extern "C" {

// points: 3 doubles per point, all polygons one after the other.  counts: the number of
// polygons np (0: one open polyline of counts[1] points), then the points of each.  plane:
// a plane record (nine doubles; only its axes are read: u = P . first axis, v = P . second
// axis).  The request flags (bit 0): crossings, nesting, convexity (also runs the crossing
// test), orientation.  convex and orient: np words each (cleared when asked); convex 1 for
// a convex closed polygon; orient +1 for an outer boundary of positive area and for holes
// of area 0 or less, else -1.  Result 0 every requested test passed, 1 two edges cross (the
// crossing point is made and erased again), 2 a hole does not start inside the outer
// boundary and outside the other holes, 3 failure (IER set).  Stages: 1 table refused
// (36), 2 no turn above TOL(12) with crossings and convexity asked, 3 a closed polygon of
// area within TOL(4), 4 fewer than 3 points, 5 segment test status (all 23), 6 defpt,
// 7 mbueff.  Trace "PLYTOP  " with the stage alone.
I4 plytop(const R8* points, const I4* counts, const R8* plane, cL crossings, cL nesting, cL convexity,
          cL orientation, I4* convex, I4* orient, I ier);

}  // extern "C"
