// Solid construction: the services other subsystems call so far.  The skin creation
// command's body (xgcwski), least forms of the curve-network routines of the ITM services
// (ytgrel, ytormo) and of the curve of an arc list on a support (dfcva1, dfcvar); the split tool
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
// ---- curves of the Boolean's seam ----
// sense := 1 when the two edges or curves (element pointers of types 246 to 249) run the
// same way, -1 opposite ways, by their end points and, where they do not decide, their
// tangents at the first end.  IER 27 another type, 202 a zone missing (stages 2 to 4), 161
// opposite ways while they share a ring 124 (stage 5; sense left 1).  Trace "SENARE  ",
// stage x 1000 + IER.
I4 senare(cI first, cI second, I sense, I ier);
// Least form.  One composite curve (type 12, zone 2: the 16-bit member count and one sense
// bit per member, the first at mask 0x80 of byte 2) per group of the count members
// (element pointers; a line or curve element stands for its geometric element, which
// takes its place) with one sense byte each (bit 0: run from the member's end), the groups
// starting at starts[k]; the members of a group must follow one another within TOL(1) in
// their senses (IER 15, stage 5).  results[k]: the composite's pointer.  The descriptor
// (zone 45), the members' composite-member form and the ghost mode are not written.  Trace
// "CRECCV; ", stage x 1000 + IER.
void creccv(cI count, const I4* members, const std::int8_t* senses, cI groups, const I4* starts, cI a, cI b,
            I4* results, I ier);
// reversed := the sense bit of the member (element pointer) in the composite curve: bit
// 7 - (p - 1) mod 8 of byte 2 + (p - 1) div 8 of its zone 2, p the member's position on the
// curve's ring 122 (a logical byte, true when the curve runs it from its end).  1 with
// reversed unwritten when the member is not on the ring or zone 2 is missing.
I4 ccvsen(cI curve, cI member, std::int8_t& reversed);
// Least form.  The curve element of an arc list (a curve of kind 249 and its limits) on its
// support (mode 0 a limited surface, else a plane; support its record): cleaned by elicou
// (IER 142 when nothing is left, stage 1), carried into space (wlarcr, wtapcp; stage 2),
// a line (defln) when straight, else a general curve (defcrv), on the ring 124 of `edge`
// (0: none).  The kind and the auxiliary word are not read (the plain forms only; no
// composite members).  newCurve 0 until made.  Trace "DFCVA1;", stage x 1000 + IER.
I4 dfcva1(cI kind, cI mode, cI edge, cI words, cV arcs, cV limits, cV support, cV aux, I newCurve, I ier);

}  // extern "C"
