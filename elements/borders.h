// Border edges between two face sets of a solid, as chains.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Loads the solid (element number) restricted to the faces of both sets (element
// numbers) and lists, chain after chain, every edge with a face of the first set on one
// side and one of the second on the other: the element number of its model edge's
// synonym in `edges` and its sense in `senses` (GrowLists of 32-bit entries, kind 2, entry
// k at item start + k - 1 of their bases).  Edges without a synonym are traced but not
// listed.  On failure both lists are released and emptied.  IER 27 a negative count, 36
// a table refused, or the IER of the loader (stage 1) or of itmxfa2 (stages 3, 4).  Trace
// "ITMXFA1;", IER x 100 + stage.
I4 itmxfa1(cI solid, const I4* first, cI m1, const I4* second, cI m2, V edgesBase, GrowList& edges,
           V sensesBase, GrowList& senses, I ier);
// Follows one chain of the work data base from the border edge (ARE record) and appends
// its edges.  IER 36 a list refused (stage 1), giucnz's (2) or giurec's (3), 161 a broken
// ring (4).  Trace "ITMXFA2;", IER x 100 + stage.
I4 itmxfa2(cI edge, V edgesBase, GrowList& edges, V sensesBase, GrowList& senses, I ier);

}  // extern "C"
