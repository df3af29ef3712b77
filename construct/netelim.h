// The clean-up of an ordered curve network (ordfr1, mode 1): its chains seen as arcs between
// nodes, negligible dead ends and loops of negligible arcs removed one choice at a time, the
// network ordered again after each removal.
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure.
// Every routine traces its stage through bftier under its own name ("ORDELI;", ...).
#pragma once

#include "construct/network.h"
#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// The driver over ordfr1's tables (m := 2n); curvesOut the curves left in the record.  IER
// 161 (a bad mode, a component lost, a pass over its bound), 36, or the callees'.
I4 ordeli(cI mode, cI n, I m, const I4* curves, cR tol, const R8* distances, const I4* degenerate, I components,
          I4* adjacency, I4* chainsPerComponent, I chains, I4* chainLength, V recWords, V recValues, I maxNode,
          I curvesOut, I ier);
// The options of a mode: 0 none, 1 both passes with the criteria ranks 3, 4, 1, 2, 5, 6 and
// weights 1.0 (distance) and 5.0 (angle); any other mode IER 161.
I4 ordnoi(cI mode, I deadEnds, I loops, I whole, V criteria, V criteriaWords, I ier);
// The arcs (net::NetworkArc, states 1 and 2) and node degrees of the record; negligible the
// count of state-2 arcs.  IER 161 when n is below the record's curve count.
I4 ordegf(cI n, cI m, cI nodes, cR tol, const R8* distances, const I4* degenerate, cI chains,
          const I4* chainLength, V recValues, V recWords, I4* degree, V arcs, I negligible, I ier);
// Marks negligible arcs between a node of degree 1 and one of degree 2 or more as dead ends
// (state 3).  IER 161 when there are no arcs.
I4 ordetp(cI arcCount, const I4* degree, V arcs, I deadEnds, I ier);
// Marks the arcs of closed cycles of negligible arcs (state 4); cycles counts them.  IER 161
// when the search exceeds its bounds, 36 a path list refused.
I4 ordafd(cI arcCount, cI nodes, const I4* degree, V arcs, I cycles, I ier);
// Removes the arcs in state 99, walks the network again and rewrites the record's header.
I4 ordelf(cI n, cI m, cR tol, const R8* distances, const I4* degenerate, I4* adjacency, I components,
          I4* chainsPerComponent, I arcCount, I4* chainLength, V arcs, I4* degree, V recWords, V recValues,
          I maxNode, I negligible, I removedCurves, I removedArcs, I lostComponents, I ier);
// The unit tangents into the curves at the ends lying at nodes of degree above 2: index
// (2n entries, 0 none, -1 unusable, else the vector's number) and vectors (three reals each).
I4 ordtgt(cI n, cI arcCount, const I4* chainLength, V recWords, V recValues, const I4* curves, V arcs,
          const I4* degree, V indexArea, GrowList& index, V vectorArea, GrowList& vectors, I ier);
// The choice among the candidate arcs (negative states): the first after sorting on the
// criteria, and every one tied with it, get state 99; the others turn positive again.
I4 ordcfe(cI arcCount, const I4* chainLength, V recValues, cI m, const R8* distances, const I4* curves,
          cV criteria, const I4* tangentIndex, const R8* tangents, V arcs, I ier);

}  // extern "C"
