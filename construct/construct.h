// Solid construction: the services other subsystems call so far.  The skin creation
// command's body (xgcwski), the curve-network routines of the ITM services (ytgrel, a least
// form; ytormo, yt1mkg) and of the curve of an arc list on a support (dfcva1, dfcvar); the split tool
// the Boolean's operand-list wrapper calls (spltrxf, least form).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure.
#pragma once

#include <cstdint>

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

// Appends the `rows` rows of `width` words of `table` (row r from word (r - 1) width + 1) to
// the list (kind -4 width, grown by sorall over `table`, entry k at row start + k) in the
// chain order of their curves (column elementColumn, element numbers; ordfr1 with TOL(1),
// mode 0), or in its reverse when some curve's chain sense equals its row's value in
// senseColumn (1 when that column lies outside the row); rows out the number appended.  IER
// 36 a list or table refused (stage 1), ordfr1's (2), 127 a row that no longer holds its
// curve (3).  Trace "YTORMO;", stage + 100 x IER.
I4 ytormo(const I4* table, cI elementColumn, cI senseColumn, cI width, I rows, GrowList& ordered, I ier);

// The network of the n curves (element == 0: the element numbers in curves, ordered by
// ordfr1 with TOL(1), mode 0) or of the stored network element `element` (its zone 2 a
// NetworkRecord, its dependents the curves; curves[0] out the last curve handled) as a graph
// (not oriented, "YT1MKG;"): one vertex per node, one edge per curve (attribute the curve's
// position in the list, or its element number; value its length).  others and freeEnds
// count the vertices of other than one and of exactly one edge end; maxNode ordfr1's (0 for
// a stored element).  IER 36 (stage 1), ordfr1's (2), 27 an ambiguous node (3), the graph
// package's (4, 5, 7, 8), the length's (6, 11), 202 no zone 2 (9), a conversion's (10).
// The graph is deleted after a failure (graph 0).  Trace "YT1MKG;", stage + 1000 x IER.
I4 yt1mkg(cI element, cI n, I4* curves, I others, I freeEnds, I maxNode, I graph, I ier);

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

// ---- closure and self-crossing tests of a profile face ----
// The edges of a face of one loop of at most four edges in slot order: the face's own
// cyclic order, counter-clockwise in its support's parameters (old slots 3, 2, 1, 4, each
// reversed, when the loop turns the other way), and with fewer than four edges the widest
// gap between the end of slot 3 (slot 2 with two edges) and the start of slot 1.  Per
// slot the adres1 addresses of zones 2 and 3 of the edge and its sense (sensfa); n the edge
// count; edges the slots 1 to n.  IER 27 a zone refused, 371 not one loop, 319 more than
// four edges (lrtrai: also fewer than three), or that of sensfa / pptfax.  Trace "LRTRAI  ",
// IER itself.  lrtrai moves the caller's four words with the slots and returns no edges.
void lrtraj(cI face, cV ignored, I4* curves, I4* limits, I4* senses, I n, I4* edges, I ier);
void lrtrai(cI face, cV ignored, I4* callerData, I4* curves, I4* limits, I4* senses, I n, I ier);
// One side (edge pointer) of a boundary sampled into npts points (each arc's sampling hint,
// arcdip with `mode`, on the patch cells of the surface record or on the plane record when
// the edge's support is a plane); with planarity: code 0 one point, 3 no plane (straight),
// 1 planar within 0.5 TOL(2) (else IER 23, stage 3).  IER 27 zone 2 / 3 refused (stage 1,
// 2).  Trace "CLOTU6;", the stage.
I4 clotu6(cV surfaceRecord, cI edge, cL planarity, cI mode, I npts, R8* points, I code, I ier);
// The final side codes (0 to 6) of up to four boundary sides from the side point table
// (header words 1 to j: the table words of each processed side's first and last points;
// the points from word 5) and the chain area: closed sides 4, consecutive open sides in one
// plane 4, a side that does not fit 1, straight sides keep 3, absent ones 2; clotu7 nests
// two closed coplanar sides.  notCoplanar: the used corners not in one plane.  IER 23 no
// plane through a chain (stage 2), a third planar side of two used (5), more groups than
// sides (6); clotu7's (3), clotu5's (4).  Trace "CLOTU4;", the stage.
I4 clotu4(V points, V header, R8* chain, const I4* npts, cV ignored, cL closed, cL sides13, cL sides24, I4* codes,
          std::int8_t& notCoplanar, I ier);
// The processed side at which clotu4's walk starts when the n corners lie on one line, from
// the two extreme corners along the line's dominant axis.  IER 23 no mean line (stage 1),
// extreme corners 2 and 4 (stage 2).  The corners are not changed.  Trace "CLOTU5  ;".
I4 clotu5(cR tolerance, R8* corners, R8* sameCorners, cI n, I start, I ier);
// Of the first two closed sides, in one plane within 0.5 tolerance, the enclosing one gets
// 6 and the enclosed one 5 (codes by processed side).  IER 23 planar sides present (stage
// 4), no plane (2), nesting undecided (3).  Trace "CLOTU7;".
I4 clotu7(cR tolerance, const I4* closedList, const I4* planarList, cI planarCount, R8* chain, cV points, cV header,
          const I4* npts, I4* codes, I ier);
// The closure coding of a face (6, or 232 of subtype 6) or of a surface taken whole, as up
// to four sides: absent, codes (clotu4), closed / sides 1-3 closed / sides 2-4 closed
// (surface only), not coplanar, the side elements (a face's edges in lrtraj's order,
// rotated one step unless keepOrder for four edges; a surface's iso-line edges, made by
// dftare) and n (the face's edge count; a surface's last side found).  Stages traced alone,
// "TESCLO;": 1 no surface record (202), 3 / 12 tables refused (36), 4-7 dftare, 8 support
// zone (27), 10 / 11 side zones (27), 13 clotu6 (23), 15 clotu4, 16 lrtraj (a face of more
// than four edges 319, nothing listed), 17 giurec (14), 18 surclo.  On failure the edges
// made on the surface are erased.
I4 tesclo(cI element, cL keepOrder, std::int8_t* absent, I4* codes, std::int8_t& closed, std::int8_t& sides13,
          std::int8_t& sides24, std::int8_t& notCoplanar, I4* sides, I n, I ier);

// IER 23 when two edges of one loop of the face (6, or 232 of subtype 6) meet other than
// at the vertex of consecutive edges (the first and the last of a loop consecutive): a
// point closer than TOL(2) on non-adjacent edges (stage 22), inside both edges within 3
// TOL(2) (23), a common piece in mode 1 (26; passed in another mode), an edge meeting
// itself (xarapa; in a loop of one edge beyond its closing point) (9).  IER 27 not a face
// (1), no face records (2), an edge's records (5), a support neither plane nor limited
// surface when a pair is intersected (14); 14 no edges (3), other than the edge count
// walked (6); 36 the edge table refused (4); the intersections' 50 as 23 (10, 12), their
// other codes (11, 13); tmnext's (19, 20).  Trace "TESCRO  ", stage x 1000 + IER.
void tescro(cI face, cI mode, I ier);

// ---- sweep spines ----
// A line, general or canonical curve (or a 2 / 3 element, through link 122) in general
// form in a table of data the caller frees (handle, 0 on entry): the CurveLimits at
// `limits`, the arc list (`words` long) at `arcs`, both word numbers relative to
// decale[8].  Prints " IGRA element type subtype" on unit 6 once the type is known.  IER 36
// a handle not 0 (stage 6, nothing printed) or the table refused (4); 202 link 122 (1),
// zone 2 of a general curve (3), a zone or the general form of a line or conic (5); 27
// another type (2).  Trace "YTADML  ", stage x 1000 + IER.
void ytadml(cI element, I arcs, I words, I limits, I handle, I ier);

// ---- joining two curve elements ----
// One new element from two that touch end to end (element pointers; a 2 / 3 element
// stands for its geometry): two lines on one line a line on the first's record (toccll), two
// arcs of one conic, the end of one at the start of the other, an arc (tocckk: the end
// wrapped by 2 pi for circles and ellipses), two edges of one support an edge (toccee: the
// repeated arcs of two closed edges dropped once, a closed join restricted to its
// limits), any other pair of lines and curves a
// general curve spliced by cctcrv (tocccc; mode 1 tries the end of the first against the
// start of the second first).  toccll and tocckk leave done 0, with no element, when their
// case does not apply.  IER 15 the ends do not meet within TOL(1), 89 a distance not
// evaluated, 202 data missing, 304 a kind without general form or an edge paired with
// another kind, 162 edges on different supports, 36 a table refused, or that of the
// definer.  Traces IER x 100 + stage: "TOCCMM  " (1 link 122, 2 / 3 kinds, 4-7 the member's
// failure), "TOCCLL  ", "TOCCKK  ", "TOCCCC  ", "TOCCEE  ".
I4 toccmm(cI mode, cI first, cI second, I newElement, I ier);
I4 toccll(const I4* pair, I newElement, I done, I ier);
I4 tocckk(const I4* pair, I newElement, I done, I ier);
I4 tocccc(cI mode, const I4* pair, I newElement, I ier);
I4 toccee(const I4* pair, I newEdge, I ier);

// An upper bound of the pieces of the profile elements (pointers, in order): a line (2 or
// 246) 1, a canonical curve 2, a general curve its arc count, a curve element (3) by its
// geometry (another geometry 1), a contour the sum over its members (246, 247, 248), a
// 24 of subtype 103 or 3 the count at the head of its zone 2.  IER 202 no geometry (stage
// 1) or zone 2 (3), 27 another type (2).  Trace "PRXMJO; ", stage x 1000 + IER.
void prxmjo(const I4* elements, cI count, I bound, I ier);

// Least form.  The junctions along a chain (element numbers) whose tangents turn by more
// than the threshold: between the arcs of a general curve and, when closed is 1, from its
// end to its start; a line or canonical curve alone has none.  Chains of more than one
// element are refused (IER 999, stage 6); no junction records are written (the five header
// words stay 0).  IER 14 a number (stage 2), 202 no geometry (3) or another type (29), 201
// / 27 no general form (8, 9), 27 an angle (10, 20).  Trace "YTCOTG  ", stage x 1000 + IER.
void ytcotg(const I4* numbers, cI n, cI closed, cR threshold, cI mode, I count, V tableBase, I4* header, I ier);

// The curves (element numbers of 2 / 3 elements, by contour: `groups` counts) made to run
// their given way: every curve whose sign is -1 reversed in place with every edge on its
// geometry's ring 124 (trace "RI143267 ARETE INVERSEE:OK" per edge): a line through its ends
// the other way, a general curve with its description zone 45 made again, a canonical curve
// on its support plane with V turned round (an equal plane, else a new one).  The senses of
// a planar face on the contours (plane not 0) are not built: IER 999 (stage 4).  IER 36 a
// table refused (1, 13, 33), 27 a number (2, 10) or another type (3), 202 a zone missing,
// 23 a line not made again (26), or that of the rewriting call.  Curves reversed before a
// failure stay reversed.  Trace "CONSEN;", stage x 1000 + IER.
void consen(cI groups, const I4* counts, const I4* curves, const I4* signs, cI plane, I ier);

// The pieces of a sweep's guide chain: PieceDescriptor of the PieceTable (in the caller's
// area from `base`: section 1 the pieces' element numbers, 2 their senses, 3 their pointers,
// NMAX words each), every piece a new copy running the chain's way.
struct PieceDescriptor {
  I4 handle;  // of the PieceTable, 0 when none
  I4 start;   // entry k of the table is 32-bit word start + k from base (base word 1)
  I4 length;  // 3 x NMAX
  I4 count;   // the pieces
};
static_assert(sizeof(PieceDescriptor) == 16);
// A contour yields oriented copies of its members (ccvcla), any other element a duplicate;
// senses by sensco, the pieces of sense -1 reversed (consen).  IER 36 (stages 1, 4), 14 a
// number (2, 6, 9, 11), prxmjo's (3), ccvcla's (5), dupels' (10), sensco's (7), consen's
// (8).  The copies are counted in the descriptor as they are made, also when a later copy
// fails (the caller erases them and releases the table).
// Trace "YTDECC  ", stage x 1000 + IER.
void ytdecc(const I4* guides, cI n, cV base, PieceDescriptor& pieces, I ier);
// The spine of a sweep from a guide chain: its pieces joined one after another (toccmm,
// mode 1), optionally laid on the relimiting plane moved to the spine's first end point (a
// plane 4; a line 246, or a 2 leading to one: the plane normal to it through its origin).  A
// general curve with tangent breaks (above TOL(10)) is erased: flag 1, spine 0, IER 0,
// trace "IDIAG YTCOTG SPINE KO".  Only the spine (or nothing) is left; spine 0 after any
// failure.  IER 14 the relimiting element unknown (1) or of another type (19) or a piece
// (4); 202 the plane's zone (2), 90 the line (18, 20); 36 a table (3, 21, 24); an empty
// chain 27 (17); ytdecc's (17), toccmm's (5), ytadml's (8), dfcva1's (13), ytcotg's (15);
// 27 a piece's box (6) or the erasure of a broken spine (16); the laying on the plane 26
// (nothing left, 26), 23 (25, 28) or elicou's (29); tmnext's (27).  Trace "YTCRSP  ",
// stage x 1000 + IER.
void ytcrsp(const I4* guides, cI n, cI relimiting, I spine, I breakFlag, I ier);

}  // extern "C"
