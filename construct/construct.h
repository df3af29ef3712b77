// Solid construction: the services other subsystems call so far.  The skin creation
// command's body (xgcwski), least forms of the curve-network routines of the ITM services
// (ytgrel, ytormo) and of the curve of an arc list on a support (dfcvar); the split tool
// the Boolean's operand-list wrapper calls (spltrxf, least form).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// One skin of the n faces (element numbers) with their offsets and an orientation mode (1
// sense +1, 2 sense -1), inside a query frame named "XGCWSKI ": refuses an empty list
// (2377, value n), a face given twice (2378, its number), another mode (500; values mode,
// 1, 2 and the name "IORIEN"), offsets of both signs (2379); offsets below TOL(2) become 0
// in the caller's array; then creski.  creski's status 200 / 201 gives IER 7, any other
// 1997.  skin out (giupla) stays 0 on failure; the answer after a failure is giufin's low
// bit.  Up to 10 faces use fixed arrays, more two work tables.
I4 xgcwski(cI n, const I4* faces, R8* offsets, cI mode, I skin, I ier);

// Least form.  Checks the first row's element and the owner (ownerNumber, or the element
// that uses the first row's element when 0; IER 86 when there is none) and its type (skin,
// volume, VEL: else IER 27); the relation walk is not built, so the result list (count 0,
// kind 2 on entry) is left without a table: no result, IER 0.  Trace "YTGREL;", stage +
// 100 x IER.
I4 ytgrel(cI ownerNumber, cI width, cI rows, cI elementColumn, cI senseColumn, const I4* table, V resultArea,
          GrowList& result, I ier);

// Least form.  Appends the `rows` rows of `width` words of `table` (row r from word
// (r - 1) width + 1) to the list (kind -4 width, grown by sorall over `table`, entry k at
// row start + k) in the order given: the curve network is not ordered.  Each row's element
// (column elementColumn, an element number) must exist (IER 127, stage 3); rows keeps its
// value.  IER 36 list refused (stage 1).  Trace "YTORMO;", stage + 100 x IER.
I4 ytormo(const I4* table, cI elementColumn, cI senseColumn, cI width, I rows, GrowList& ordered, I ier);

// The split tool of element (pointer): a solid standing for a plane, limited surface or
// face, out in tool (pointer).  Least form: a face becomes a skin of that face alone;
// planes and limited surfaces are refused with IER 999 (trace 8999), any other type with
// IER 27 (trace 8027).  Trace "SPLTRX  ", stage x 1000 + IER.
I4 spltrxf(cI element, I tool, I ier);

// Least form.  The curve element of the arc list (words of a curve of kind 249 and its
// limits) on the support of `element` (a face's support; a plane or limited surface
// itself; 244 / 245 by their subtype; 25 and 47 through their zone 2, without edge; any
// other type: nothing made, answer 0): cleaned by elicou (IER 142 when nothing is left),
// carried into space and defined as a line (defln) when straight, else a general curve
// (defcrv); kinds 2 and 4 make the same plain forms (no composite members).  Kind 0 makes
// no curve, kind 5 no edge.  The edge (defare, on the 124 ring of the curve) when the
// element is not temporary and may serve as permanent, or is a subtype-24 plane.  The
// auxiliary word is not read.  IER 202 (stage 1), the curve's code (2), defare's (3), 142
// (4, kind 0); trace "DFCVAR  ", stage x 1000 + IER.  A curve made before a failing edge
// stays.
I4 dfcvar(cI kind, cI words, cV arcs, cV limits, cI element, V auxiliary, I edge, I newCurve, I ier);

}  // extern "C"
