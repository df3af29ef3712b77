// Point classification and projection: a representative point of a face, the senses of a
// face's edges in their loops, and the consistent orientation of the faces of a skin.
//
// C linkage, every argument by reference, IER last; no function value except tofaed's status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "platform/records.h"
#include "platform/types.h"

namespace cls {
// The value of IER on entry that switches on the visualisation and debug modes of the
// orientation and loop tests.
inline constexpr I4 kVisualDebugValue = 7777;
// pptfdx (cells true) or pptfpx with the edges' zone-3 records at words limits[k - 1] of
// `spans` rather than of `area`: stretches a caller keeps in its own memory.
void pointInLoop(bool cells, I4 iu, I4 iv, R8 u, R8 v, const void* support, const void* area, const void* spans,
                 I4 n, const I4* curves, const I4* limits, const I4* senses, R8 t, I4& position);

// A straight arc of a plane loop read once for many points: its two coefficients a
// coordinate, its span and its ends there, as the walk takes them.
struct StraightArc {
  R8 cu[2], cv[2];
  R8 s0, s1;
  R8 u0, v0, u1, v1;
};
// A plane loop of m edges kept as straight arcs: edge j (from 1) the count[j - 1] arcs from
// arcs[first[j - 1]], run backwards where senses[j - 1] is -1; the walk starts at (u, v) of
// cell (iu, iv), the end of the last edge as the walk evaluates it (its start, backwards).
// closed: the walk ends where it starts; box: the bounds of the ends and the start.
struct StraightLoop {
  const StraightArc* arcs;
  const I4* first;
  const I4* count;
  const I4* senses;
  I4 m;
  R8 u, v;
  I4 iu, iv;
  bool closed;
  R8 box[4];  // u and v from, u and v to
};
// Appends the arcs of an edge (its zone-2 curve record and zone-3 limits) where every one
// is a straight segment of cell (1, 1), the plane's: false otherwise, arcs perhaps appended.
bool straightArcs(const void* curve, const void* limits, std::pmr::vector<StraightArc>& arcs);
// The start of the walk of the loop, whose arcs are kept and whose last edge's records
// these are, its closure and its bounds: false where the curve does not hold the arc.
bool walkStart(const void* curve, const void* limits, StraightLoop& loop);
// pptfpx's position of the plane point (u, v) against the kept loop, t the caller's
// tolerance, its tolerance words and edge flags left as the walk leaves them: false where
// the walk of the loop's records decides.
bool straightPosition(R8 u, R8 v, const StraightLoop& loop, R8 t, I4& position);
// The point of an edge (its zone-2 curve record and zone-3 limits) at edge parameter t:
// its cell and local (u, v); false where the curve does not hold the arc.
bool edgePlace(const std::byte* curve, const std::byte* limits, R8 t, I4& iu, I4& iv, R8& u, R8& v);
}  // namespace cls

extern "C" {

// Point of the support at the mean parameters of the n edges' end points.  arcs and ranges
// hold the addresses (as adres1 answers them) of each edge's zones 2 and 3; support the
// address of the support's zone 2, kind its type (5 a cell surface, else a plane).
void patfac(const I4* arcs, const I4* ranges, cI n, cI support, cI kind, R8* point);
// The same for a face element.  Point (0, 0, 0) and IER 36 (table refused) or 202 (a zone
// of an edge or of the support missing).
void facpt(cI face, R8* point, I ier);

// One sense (+1 / -1) per edge of the face (element pointer), loop after loop, in the
// face's own order: the way each edge runs so that it starts where the previous one ended,
// consecutive edges joined within the square of the working tolerance.  An edge whose ends
// meet in space (a closed edge) is turned by its ends in the support's parameters, then by
// its tangent there.  sensfa: TOL(1), a wider loop closure widens the tolerance for the
// loops after it; sensfc: the same, a wider closure fails, and gap answers the largest
// distance met; sensft: the caller's tol, no gap fails, tolsq := tol^2 raised to every
// larger squared gap accepted.  IER 202 (stage 10) face or edge zones missing, 15 a
// junction (stages 1, 2), a loop of one edge (3) or a closure (4, 5) out of tolerance; the
// table is then not to be used.  Trace "SENSFA (VISU: ACTIVER DEBUG ET RECOMP.);" with
// IER x 100 + stage.  Components that run out before the loop table does: IER 0.
void sensfa(cI face, I4* senses, I ier);
void sensfc(cI face, I4* senses, R gap, I ier);
void sensft(cI face, I4* senses, cR tol, R tolsq, I ier);
// Settles the entries of loop `loop` marked undetermined (+2 / -2, the sign a guess) by the
// reversals whose gaps (distances, not squared) add up to the least length; the first such
// combination on a tie.  Each reversal is traced 999 "SENSFB;".  IER 27 loop out of range
// (1), face not found (2), an edge's zones (4, 5); 36 its work table refused (3); trace
// "SENSFB;" with IER x 100 + stage.
void sensfb(cI face, cI loop, I4* senses, I ier);

// Describes the face (element number) in a table of 32-bit words allocated relative to
// base (altes, kind 2; word k at base + 4 (start + k - 1)): per loop its edge count; the
// edges' element numbers in the face's order (flagged components passed over, as sensfa
// passes them); each edge's sense (sensfa) times its loop's area sign, negated for every
// loop after the first; each loop's area sign (pptfax: +1 positive, -1 otherwise).  loops
// and edges: the counts (the edges those the loop table names).  Answers 1 on failure with
// error 14 (face or edge number not convertible), 27 (face not found), 36 (a table
// refused), pptfax's or sensfa's IER, or 23 (fewer edges than the loop table names); a
// table already made stays under the handle for the caller to release.  Trace " TOFAED "
// with IER x 100 + stage.
I4 tofaed(cI face, I loops, I edges, cV base, I start, I handle, I error);

// Whether the normal of the face's support points out of the solid the count faces close
// (orient true): two points just off the face (1.1 TOL(1) along the normal and against
// it; orncap TOL(1)) classified with pptvo2 along the normal (orncap pptvo1), from interior
// points of the face (ppufac, then ppifac after each component in turn) until one decides.
// IER 202 the face not found, -1 no point decided, else the interior point's or the
// point-in-volume test's (36 a table refused).
void ornfac(const I4* faces, cI count, cI face, std::int8_t& orient, I ier);
void orncap(const I4* faces, cI count, cI face, std::int8_t& orient, I ier);
// Orients the count faces consistently: flags[i] (one logical byte each) true when face i
// turns the same way as face 1, whose flag is true (ornsk1); true when its support's
// normal points out of the solid (ornvo1: the first face that ornfac decides is the seed).
// The orientation passes from a face to its neighbour across every edge that exactly two
// uses share (same key: the largest pointer of the edge and its chain 124), the parity of
// the -1 among the two senses and the two loops' turning signs telling whether they turn
// alike.  A disagreement across an edge shorter than 5 TOL(2) is ignored.  IER 36 a table
// refused (stage 1), 202 a face's loop table missing (2), 23 an edge beyond the loop
// table (2) or no face (5; ornvo1: no face decided), sensfa's (3), pptfax's (4), ornfac's
// (6), 37 a disagreement (6; one across a closed edge at once, one across a longer edge
// set aside and reported after the passes) or a face not reached (3700), 161 an edge's
// ends not evaluated (8).  Trace "ORNVO1  " with IER x 100 + stage.  No model element is
// written.
void ornsk1(const I4* faces, cI count, std::int8_t* flags, I ier);
void ornvo1(const I4* faces, cI count, std::int8_t* flags, I ier);
// Orients the faces of a skin (ornsk1) and adds its zone 31 (an 8-byte word 0, then +-1.0
// per face in part order).  IER 36, 23 fewer faces than the skin counts (nothing written),
// or that of ornsk1 or ajodes; no trace of its own.
void ornski(cI skin, I ier);

// A point well inside a face: from points of its edges (halves, quarters, ... 31/32 of
// each), steps along the edge's left normal in the support's parameters, each trial tested
// with the point-in-face tests, growing across the face from the first inside trial and
// shrinking back.  Cells iu, iv and the parameters in the cell (a plane: cells 1, 1 and its
// parameters).  ppufac: the face element; an IER of -666 on entry asks for the deepest
// point of the face's iso lines first.  ppufac1: the same, the trials tested with the
// face's senses (pptfac1).  ppifac: the edges after the component cursor.  IER 27 the
// face or an edge not located (or the face without edges), 142 no point, 15 more than
// 9999 trials from one edge point, or the point-in-face test's; trace "PPUFAC  " with the
// IER.  The outputs are written only on success.
void ppufac(I iu, I iv, R u, R v, cI face, I ier);
void ppufac1(I iu, I iv, R u, R v, cI face, const I4* senses, I ier);
void ppifac(I iu, I iv, R u, R v, cI face, cI cursor, I ier);
// The same search answering, true (one logical byte) when the first inside trial lies
// inside with the face's first loop winding negatively about it: the face runs against
// its support's parameters.  porfac: a face element.  porfad: the n edge elements with
// their senses, whose zone addresses it writes into table (n zone-2, n zone-3, n words 0
// for the projection engine).  porfa1: such a table, the support's kind and the data word
// of its record; IER 3 on entry: the table's third part goes to the projection engine.
// The answer is written only on success.
void porfac(cI face, std::int8_t& answer, I ier);
void porfad(const I4* edges, const I4* senses, cI n, I4* table, std::int8_t& answer, I ier);
void porfa1(cI n, const I4* table, cI kind, cI support, std::int8_t& answer, I ier);

// The trimmed iso lines of the face (element pointer): nu lines of constant u and nv of
// constant v strictly inside the outer loop's extent (toisoh's box), or in another line
// mode laid by density (tovit1; on a plane trunc(extent / spacing) lines each way, 1 when
// below 2), cut by the face's loop polygons (toisoi), as iso segments (cls::IsoWord x 3):
// lines of constant u first.  toisog stores them as zone 32 behind a header word (attribute
// mode 1 the caller's 8-byte word, else the present zone's header or, without one, the
// standard word in both halves), rewritten (modds2) or added (ajods2); a failure before
// leaves the zone as it was.  toisol hands back the table (descriptor: handle, start,
// capacity, count: on entry the header words to reserve), nseg1 and nseg2 the pieces of
// each direction; the caller frees it.  IER 36 (stage 2), toisoh's (3; 27 also for a
// support without its record), toisoi's (4), tovit1's (5), the zone writer's (1).  Trace
// "TOISOG  ", stage x 100 + IER.
I4 toisog(cI face, cI lineMode, cI nu, cI nv, cR density, cR spacing, cI attributeMode, cV attributeWord, I ier);
I4 toisol(cI face, cI nu, cI nv, I4* table, I nseg1, I nseg2, I ier);
// toisol's pieces copied into the caller's list (handle, start, capacity, count over base;
// element i at base + 8 (start + i - 1)) behind its count header words, which are taken
// from the first count words of base; the list is allocated or grown to exactly
// 3 (nseg1 + nseg2) + count when it has no table or too little room.  a and b are not
// read; the count word is left as it is.  IER toisol's (stage 1), 36 (2); trace "TOISOF  "
// with IER x 100 + stage.
I4 toisof(cI face, cI a, cI b, cI nu, cI nv, V base, I4* list, I nseg1, I nseg2, I ier);
// The density rule: for the face (or limited surface) element and its box (toisoh's), one
// cls::IsoSpacingRecord per patch column of the box (items first1 + 1 ... first1 + nrec1 of
// base) and per patch row (from first2 + 1): the lines yszdir gives the patches, spread
// across the box's fractions; on a plane one record each way, trunc(extent / spacing)
// lines (1 when below 2).  The table (items of 24 bytes) is allocated when capacity (in
// records, the caller's with handle) is below nrec1 x nrec2, at twice that.  a and b are
// not read.  IER 36 (stage 1), 142 a plane box without extent in u (2) or v (3), giurec's
// (4), yszdir's (5); trace "TOVIT1;" with IER x 100 + stage.
I4 tovit1(cI element, cI a, const rec::UvBox& box, cI b, cR density, cR spacing, V base, I first1, I first2,
          I capacity, I handle, I nrec1, I nrec2, I ier);

// Iso curves of the face (element pointer): lu lines of constant u and lv of constant v
// spread evenly across its parameter box (zone 181 when it holds one, else its edges'
// extent), each cut by the face (zfocil; a line it answers 50 for has no piece) or whole
// on a face covering its whole cell surface (facbid), in six tables of one area grown with
// alomul (kinds 3, 3, 3, 3, 2, 2): the lines' values (the fraction in the cell; the plane
// coordinate), their pieces (three reals each: a stretch as rec::EdgeLimits; on a plane
// its parameters mapped to the standard iso line of areisp), their cells (1 on a plane),
// for constant u then constant v.  caps (elements; table 3 and 4 three reals a piece),
// starts (from 1 in each table's own items, relative to reals, which ints views as
// 32-bit words) and handle are kept by the caller; countU, countV the pieces.  IER 14 caps
// inconsistent with a live handle (stages 1, 2), 202 (3, 10), 36 (4, 5), 90 an edge not
// located (6), zfocil's (7), alomul's (8), 142 a box without extent (9).  Trace
// "ISOFAC  ", stage x 1000 + IER.
I4 isofac(cI face, cI lu, cI lv, I4* caps, I4* starts, I handle, I countU, I countV, V ints, V reals, I ier);
// True (all bits set) when every one of the n edges (zone-2 and zone-3 positions in base)
// lies on the border of the cell grid (tetar: an iso line at fraction 0 of the first cell
// or 1 of the last): the face covers its whole support.  n < 1: true.
std::int8_t facbid(cV grid, cV base, cI n, const I4* arcs, const I4* ranges);

// ---- a parameter point against a face given as its edges' records ----
// The support's record `support` (word 1 the cell counts on a cell surface), the area
// `area` (word w at area + 8 (w - 1)) and the n edges' positions in it: `curves` their
// zone-2 records (arcs in the support's parameters), `limits` their zone-3 records, loop
// after loop, the outer loop first.  The position: 1 outside, 0 on the boundary (within
// the tolerance in the parameter plane, or, where the point's iso line shrinks to a point,
// within TOL(2) of an edge's end in space), -1 inside with the first loop winding
// counter-clockwise about the point, -2 clockwise; -2 too for n = 0.  Loops are assembled
// (facran, T the chaining distance), or, with `senses` (-1 an edge run backwards), the n
// edges are one loop.  A loop that does not close makes the point outside.  Entries with
// cells (iu, iv) are for cell surfaces (tolerance tolard, pptfas tolart with T), the others
// for planes (cells 1, 1; TOL(2), pptfar T).  The prtf entries ask the projection engine
// first (its list, one word per edge; the position is its mode on entry; f read; state its
// state word).  pptfmx and pptfnx: pptfdx and pptfpx with state of their own.
void pptfad(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t,
            I position);
void pptfas(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t,
            I position);
void pptfap(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t, I position);
void pptfar(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t, I position);
void pptfdx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, cR t, I position);
void pptfpx(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* senses, cR t,
            I position);
void prtfad(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* engine, cR t, I position, cI f, I state);
void prtfap(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* engine, cR t,
            I position, cI f, I state);
void prtfdx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, const I4* engine, cR t, I position, cI f, I state);
void prtfpx(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* senses,
            const I4* engine, cR t, I position, cI f, I state);
void pptfmx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, cR t, I position);
void pptfnx(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* senses, cR t,
            I position);
// The angle (radians, counter-clockwise) under which the point (iu, iv, u, v) sees the
// edge of the zone-2 and zone-3 records, onBoundary 1 (the angle then unfinished) when it
// lies within sqrt(tol2) of it.
void facau0(cV curve, cV limits, cI iu, cI iv, cR u, cR v, cR tol2, R angle, I onBoundary);
// The same for one arc (n coefficients per coordinate) from s0 to s1, the point (pu, pv)
// in the arc's cell, (us, vs) and (ue, ve) the arc's ends there.
void facau1(const R8* cu, const R8* cv, cI n, cR s0, cR s1, cR pu, cR pv, cR tol2, R angle, cR us, cR vs, cR ue,
            cR ve, I onBoundary);
// The integrand of facau1: the derivative at s of the angle of the arc seen from the point.
R8 facau2(cR s);
// The number of edges, from the first one given, that form the next closed loop (0 when
// none; trace "OPEN FAC;", 88), with one flag byte per edge, true when it runs reversed.
// tolerances: the squared closing and chaining distances.  single 0: cell surface (ends
// compared in space); 1: plane.  facra6: the same with state of its own.
void facran(cV area, cI count, const I4* curves, const I4* limits, cV support, cI single, const R8* tolerances, I size,
            std::int8_t* flags);
void facra6(cV area, cI count, const I4* curves, const I4* limits, cV support, cI single, const R8* tolerances, I size,
            std::int8_t* flags);

// ---- a parameter point against a face element ----
// The position as above against the face (element pointer), its loops tested one by one
// (TOL(1) the chaining distance): pptfac assembled, pptfac1 with the face's senses (one
// per edge in its order).  IER 27 the face's loop table or an edge not located (or a
// support neither plane nor cell surface), 36 a table refused, 23 the loop table naming
// more edges than the face has; the position is then not set.  A face without loops: -2.
void pptfac(cI iu, cI iv, cR u, cR v, cI face, I position, I ier);
void pptfac1(cI iu, cI iv, cR u, cR v, cI face, const I4* senses, I position, I ier);
// One loop of n edge elements: assembled (pptfam; through the engine, prtfam), or with its
// senses (pptfam1, prtfam1).  f: the engine's word.  IER 27, 36.
void pptfam(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, cR t, I position, I ier);
void prtfam(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, cR t, I position, cI f, I ier);
void pptfam1(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, const I4* senses, cR t, I position, I ier);
void prtfam1(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, const I4* senses, cR t, I position, cI f, I ier);

// ---- a point of space against a solid ----
// result 1 outside, -1 inside, 0 on a face within tol along the ray, or no ray of three
// gave a clean answer.  pptvolt: a volume element (or a VEL of type 254, which answers 1
// at once for a point beyond its box); pptvo1t: the count faces of one closed skin;
// pptvo2t: the same, its first ray along `direction` when that is a unit vector, nearest
// the face crossed nearest the point along it (within 2 TOL(3), beyond tol; 0 else).  IER
// 27 not a volume, or a face not found; 202 a zone of the volume missing; 23 a skin that
// counts more faces than the volume holds; 36; or the point-in-face test's.  pptvol,
// pptvo1, pptvo2: tol = 10 TOL(2).
void pptvolt(cR tol, cI volume, const R8* point, I result, I ier);
void pptvo1t(cR tol, const I4* faces, cI count, const R8* point, I result, I ier);
void pptvo2t(cR tol, const I4* faces, cI count, const R8* point, const R8* direction, I result, I nearest, I ier);
void pptvol(cI volume, const R8* point, I result, I ier);
void pptvo1(const I4* faces, cI count, const R8* point, I result, I ier);
void pptvo2(const I4* faces, cI count, const R8* point, const R8* direction, I result, I nearest, I ier);

// ---- senses in the elements' work zones (two 16-bit slots Z1, Z2) ----
// The faces' (element pointers) senses for an analysis: each support's zone its sense as one
// 32-bit word (a plane -1, else asurde's word of its record), each edge's zone cleared, then
// its sense in the face (sensfa) times the loop's: +1 for an outer loop of positive area
// (pptfax) and for a hole of negative area, -1 otherwise, written by wrisen.  An edge met by
// a third face keeps the first two senses (notice 1 "SEARFA;").  IER 202 (stages 1, 4), 36
// (2, 3, 5), pptfax's (6), sensfa's (7); the zones written before a failure stay; trace
// "SEARFA;" with stage x 1000 + IER.
void searfa(cI nface, const I4* faces, I ier);
// wrisen: the sense into Z1 when Z1 is 0 (Z2 then cleared), else into Z2; 1 when both are
// held (the zone unchanged).  lecsen: Z2 when not 0, else Z1.  wrysen: Z2 negated when not
// 0, else Z1.
I4 wrisen(cI element, cI sense);
void lecsen(cI element, I sense);
void wrysen(cI element);

// ---- the projection engine ----
// A point (u + iu0 - 1, v + iv0 - 1, written at utili2 byte 1040) against the engine's
// cache of the face's n pieces (list, lim as ynoyar; refuse non-zero: the piece is not
// taken while slot >= 0; mode2d 1 chains joined in the parameter plane, 0 in space on the
// support; tols the tolerance, its square, the square of the join tolerance).  result in:
// below 1 a new cache (-1 answer as soon as decided, else completed for later requests),
// unless slot >= 1 names a cache; 1 or more reuse the cache (slot's, or from piece 0).  A
// cache is reused only when kept for this face (its key); else it is built, for this
// request only while the engine is closed.  Out: 1 outside, 0 on an arc within the
// tolerance, -1 / -2 inside (the first chain's crossing number +1 / -1); answers 1, or 0
// declined (a point in an arc's hull beyond the tolerance, a refused piece or area, no
// chain finished).  A one-shot cache is dropped (yfinis); a build that declines early
// closes the engine.  state: the engine's state on entry, 0 when it was closed here.
I4 ypofas(cV support, cR u, cR v, cV area, cI n, const I4* curves, const I4* limits, const I4* senses, cI sensesGiven,
          const I4* refuse, cI inPlane, cI iu0, cI iv0, const R8* tolerances, I result, cI slot, I state);
// The point at utili2 byte 1040 projected onto the arc record at IREC (biter, TOL(2) the
// tolerance for the call and restored): 1 within tols[0] (result := 0), else 2.
I4 yproar(const R8* tols, I result);
// The engine's state: yfanis opens it (state 22197; every area inquired by name, an absent
// one of size 0), yfinis closes it (state 0, the piece counter 0; the areas and their
// recorded sizes kept), yfrens answers the state (22197 while open, else 0).
void yfanis(I state);
void yfinis(I state);
void yfrens(I state);
// Named area k (1 to 6: "22197  k") of the engine block: yfexis inquires it (its size 0
// when absent; answers 0), yfalis obtains or grows it to the block's recorded size with
// items of the kind, keeping its content (1 refused).
I4 yfexis(cI k, V block);
I4 yfalis(V block, cI kind, cI k);
// One boundary piece into area 1 at IPIECE (utili2): its box, then one record per arc (the
// arc re-expressed on its stretch, in global parameters, its end points and its control
// hull).  base: 8-byte words from 1; list: the word of the arc list (its first i16 the arc
// count; arc numbers wrap), lim: the word of the piece's limits (first and last arc, start
// and end parameter).  1 when area 1 is refused or an arc has no or more than 21
// coefficients.
I4 ynoyar(cV base, cI list, cI lim);
// The convex hull of the n points (u, v) in their order, eps the collinearity threshold on
// the cross product: m vertices (hull room n + 1; a copy of vertex 1 follows them when more
// than three points were examined).
void yvexes(R8* hull, const R8* points, I m, cI n, cR eps);
// The chain builder: yaccus appends an arc record's chord points (ends: start u, v, end u,
// v; j its ordinal in its piece) to the current chain (area 2) and the piece's ends to area
// 3 (1 an area refused); yclos joins the newest piece to the chain at its nearer open end
// (mode2d 1 in the parameter plane, 0 in space on the support record; tols the squared
// merge and join tolerances); yacver ends a chain, handing a piece that belongs to the next
// chain over to it.
I4 yaccus(const R8* ends, cI j);
I4 yclos(cI mode2d, cV support, const R8* tols);
I4 yacver();
// The engine's cache of face `face` (from 1; face 1 starts the cache, later faces append):
// its n pieces (list, lim as ynoyar; refuse non-zero refuses one), their chains, its face
// table entry (area 6) and its box widened by tol (area 4).  kind 5: a patch surface,
// chains joined in space and, for face 1, tol := tolard of the support; otherwise in the
// parameter plane and tol := TOL(2).  joinTol: the join tolerance.  1 on failure (a piece
// refused or without arcs, an area refused): the face box not written.
I4 yvolis(cV support, cV base, cI n, const I4* list, const I4* lim, const I4* refuse, cI face, cI kind,
          cR joinTol, R tol);
// One piece of the edge (element pointer) into area 1 at the piece counter, as ynoyar.
// IER 36 area 1 refused, 27 an arc of no or more than 21 coefficients (answer 1); an edge
// that does not convert: nothing built, IER 0.
I4 ycons(cV base, cI element, cI curve, cI limits, I ier);

// ---- curves against surfaces and faces ----
// One curve against one surface-like element, at most ten crossings with their curve
// parameters.  cls (in/out): 5 a plane (surface its PlaneRecord), 6 a limited surface
// (surface its record), 7 a face on a surface, 9 a face on a plane (support the face's
// support record, area the base of the geometric records, edges the face's edge count,
// curves and limits their zone addresses); intln4, intci4 and intcr4 turn 9 into 5.  A
// face's crossings stay when the point-in-face tests (TOL(1)) keep them; bounded keeps
// those within the curve's limits; offset moves a face along its normal.  IER 0 (n may be
// 0), 6 none left (and any code not passed on), 7 and 368 (intln4: the line in the plane,
// touching), 50 more than ten (the first ten kept), 129 passed on from the geometry; 14
// (answer 1) a class not served or a conic record refused (an open conic's size not
// positive when unbounded), 36 (answer 1) a table refused.  intln4: a LineRecord and its
// LineParameters; a bounded segment that stops short of a plane within tol meets it at its
// end's foot, with the foot's parameter.  intcr4: a general curve and its CurveLimits,
// crossings with arc numbers.  intci4 (a circle) and intca4 (another conic): the conic's
// seven words and its plane's record; unbounded, circles and ellipses over 0 .. 2 pi,
// hyperbolas over +-ln(2 TOL(3) / a), parabolas over +-sqrt(TOL(3) / a).  intci4 fills
// points and parameters always, intca4 as asked.
I4 intln4(cV line, cV limits, cV surface, I cls, cV support, cV area, cI edges, const I4* curves,
          const I4* limitsOfEdges, cL wantPoints, cL bounded, cR tol, cR offset, I n, R8* points, R8* parameters,
          I ier);
I4 intci4(cV conic, cV reference, cV surface, I cls, cV support, cV area, cI edges, const I4* curves,
          const I4* limitsOfEdges, cL wantPoints, cL wantParameters, cL bounded, cR tol, cR offset, I n, R8* points,
          R8* parameters, I ier);
I4 intca4(cV conic, cV reference, cV surface, I cls, cV support, cV area, cI edges, const I4* curves,
          const I4* limitsOfEdges, cL wantPoints, cL wantParameters, cL bounded, cR tol, cR offset, I n, R8* points,
          R8* parameters, I ier);
I4 intcr4(cV curve, cV limits, cV surface, I cls, cV support, cV area, cI edges, const I4* curves,
          const I4* limitsOfEdges, cL wantPoints, cL wantParameters, cL bounded, cR tol, cR offset, I n, R8* points,
          I4* arcs, R8* parameters, I ier);
// The points where a curve-like element (a line, general curve or conic, a line or curve
// element, or a contour of them: member after member) meets a surface-like element (a
// plane, limited surface, face, or the faces of a skin, volume or VEL: face after face,
// each with its skin offset), in either order (element pointers).  count (at most ten) and
// from position 1 the points (want points), the curve parameters and arc numbers (0 for
// lines and conics; want parameters); xelmsh also each point's surface element (the face
// of a skin), xelet2 each point's unit tangent (want tangents).  bounded: the curves within
// their limits.  Tolerance TOL(2), xelet2 its own.  The caller's arrays hold ten entries.
// IER 0 (count 0 too: nothing met on the faces of a set), 6 nothing met on a single
// surface, 7 the line in the plane, 8 the same element twice, 14 a type not taken or a
// record not found, 27 two surfaces or a curve side of another kind, 36 a table refused,
// 50 more than ten points, 129 the curve in a plane (or in planes parallel to the faces,
// and nothing met), 368 / 403 a line / another curve on the surface.
void xelel2(cI first, cI second, cL wantPoints, cL wantParameters, cL bounded, I count, I ier, R8* points,
            R8* parameters, I4* arcs);
void xelmsh(cI first, cI second, cL wantPoints, cL wantParameters, cL bounded, I count, I ier, R8* points,
            R8* parameters, I4* arcs, I4* surfaces);
void xelet2(cI first, cI second, cL wantPoints, cL wantParameters, cL wantTangents, cR tol, cL bounded, I count, I ier,
            R8* points, R8* parameters, I4* arcs, R8* tangents);

// ---- feet of a point on a skin ----
// The feet of the perpendiculars from the point onto a plane, limited surface or face, or
// the faces of a skin, volume or VEL (element pointer), inside their faces: count (at most
// n, 1 to 10) feet with their points, u, v and cells, and the support's derivatives along u
// and v, each output as wanted.  With n = 1 the nearest (a later one on a tie within
// TOL(3)), and, face position 0 on entry, the position of its face among the element's
// components (0 for an element taken as itself); a face position k > 0 examines only the
// k-th component.  More than ten feet found: the n nearest, in the order found.  Skin
// faces (zone 31 with a non-zero head) move their feet along the normal by their offsets.
// mode units digit 1: the projection with the tolerance pair (TOL(1), TOL(1)) (soupex);
// propts: always the plain one.  IER 26 no foot, 27 a type not taken, n outside 1 .. 10,
// a record not found or no k-th component, 36 a table refused.
void proptsg(cI mode, const R8* point, cI element, cI n, cL wantPoints, cL wantParameters, cL wantDerivatives, I count,
             I facePosition, R8* points, R8* u, R8* v, I4* pi, I4* pj, R8* du, R8* dv, I ier);
void propts(const R8* point, cI element, cI n, cL wantPoints, cL wantParameters, cL wantDerivatives, I count,
            I facePosition, R8* points, R8* u, R8* v, I4* pi, I4* pj, R8* du, R8* dv, I ier);

// ---- contours ----
// One sense (+1 / -1) per member (element pointers, in contour order) so that each starts
// where the one before it ends within tolerance; a member may be a contour (from its first
// non-null member's start to its last member's end in its senses) or a line or curve
// element (its geometric element).  The first two members' nearest pair of ends decides
// (a closed pair keeps the first forward), a third of three that meets only the first
// junction turns the first two round.  IER 15 members that do not meet (stages 9, 10,
// 15), 27 a member of another kind or without geometry, an empty contour (4), 202 a zone
// missing, 23 an edge's ends not found (14); trace "SENSCO  " with IER x 100 + stage; the
// senses written so far stay.
void sensco(const I4* members, cI n, I4* senses, cR tolerance, I ier);
// Copies of the contour's (element number) members: a new line, canonical curve (on its
// support, or on a copy of it when the support is an overlay plane or not permanent) or
// general curve each, their numbers and their senses in the contour times the mode (1 the
// ring read by lecchn, else by lecchi); members shorter than 0.001 in parameter (a conic:
// its limits both 0) passed over.  The caller's arrays hold one entry per member.  IER 27
// not a contour (2), a member of another type (10), a copy without a number (11, erased);
// 202 a zone missing (3, 4, 5, 8); a definition's code (6, 7, 9).  The copies made before a
// failure stay counted; trace "CCVCLA;" with stage x 1000 + IER.
void ccvcla(cI contour, cI mode, I count, I4* numbers, I4* senses, I ier);

// ---- the toolkit's loops of curve stretches.  A loop is given by the word numbers, in
// `data`, of each edge's curve record in its support's parameters and of its EdgeLimits,
// and the edge's running sense (-1 backwards) ----
// Orientation of loops by their signed area in the parameter plane (cell numbers added to
// the fractions): a flag (one logical byte) true when the area is positive.  pptfax: every
// loop of a face element (pointer), its senses from sensfa; pptfaz: the same with the
// caller's senses (one per edge of the face).  IER 36 the sense table refused (stage 1),
// sensfa's IER (2), 202 a face or edge zone missing (3): trace "PPTFAX;" with the stage,
// the flags of the loops finished written.  pptfaw, pptfaa: one loop (curve records and
// limits as absolute words of `data`), pptfaa also answering the area.  n = 0 writes no
// flag.
void pptfax(cI face, std::int8_t* flags, I ier);
void pptfaz(cI face, const I4* senses, std::int8_t* flags, I ier);
void pptfaw(cI n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, I ier);
void pptfaa(cI n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, R area, I ier);
// The integrand of the area, (P - R) x P', at t on the current arc.
R8 pptfa0(cR t);
// A parameter point inside the face bounded by `loops` loops (edgeCounts[k] edges each, n in
// all), searched as ppufac does, each trial tested loop by loop with pptfdx / pptfpx:
// edges holds the n curve-record words then the n limits words (absolute words of
// `data`), senses one per edge; the search starts at edge `first` (0: 1).  support is the
// data word of the support record, kind its type (5 a cell surface, else a plane).  IER
// 142 no point found, 15 too many trials from one edge point (trace "PPUFAC  " with IER).
void ppuisg(cI loops, const I4* edgeCounts, cI n, const I4* edges, const I4* senses, cI first, cI support, cI kind,
            I iu, I iv, R u, R v, I ier);

// ---- iso lines against the loop polygons of a face ----
// Table descriptors are four 32-bit words: allocation handle, start (data word of the
// table's first 8-byte word), capacity in 8-byte words, count.  The loop polygon table
// (`polygons`): N, the N point counts (32-bit), then from word N / 2 + 2 the points (u, v)
// in global form (cell + fraction; 1 + the coordinate on a plane), loop 1 the outer one.

// Cuts the iso line of direction 1 (u = cell + fraction) or 2 (v fixed) with the loops and
// appends each piece between consecutive crossings whose middle lies inside the face as
// three words (16-bit direction - 1, 16-bit cell, f32 fraction: the line, the piece's lower
// and upper end) from word start + count + 3 (nseg1 + nseg2) of `segments`, counting it
// in nseg1 or nseg2.  With `plane` set the ends are written as cell 1 and
// ((w - 1) + TOL(3)) / (2 TOL(3)).  `work` holds the crossings.  Both tables are allocated
// or grown as needed and left to the caller.  IER 36 (trace "TOISOI  ", 136).
I4 toisoi(cL plane, const I4* polygons, cI cell, cR fraction, cI direction, I4* segments, I nseg1, I nseg2,
          I4* work, I ier);
// result -1 when the point (u, v, global form) lies inside the face, 0 on a loop, 1 outside.
I4 toisoj(const I4* polygons, const R8* point, I result);
// The loop polygon table of the face (element pointer): every edge sampled (arcbir: 2
// points a straight arc, else its sampling count or order if more), in the direction its
// sense (sensfa) runs it; off the cells' borders by 1e-15 unless `plane`.  box: the cells
// and fractions of loop 1's extent.  work: scratch.  Both tables allocated or grown as
// needed and left to the caller.  IER 27 a zone missing (stage 1), 36 (2), sensfa's (3);
// trace "TOISOH  " with stage x 100 + IER.
I4 toisoh(cI face, cL plane, I4* polygons, I4* work, rec::UvBox& box, I ier);

// ---- a curve of a support's parameters cut by a face's boundary ----
// The face: the support's record, the plane flag (1 a plane, else a cell surface), the area
// of the records (the record at position p starts at word p), nb edges by the positions of
// their zone-2 and zone-3 records.  The curve: a record of kind 249.  The piece table
// (output table: reference array `table`, its handle, position (word k at table word
// position + k) and capacity in words): `pieces` stretches (rec::EdgeLimits), then for each
// its start and end groups (cls::PieceEndHead and cls::PieceEndRecord: every edge met
// there, negative when the piece runs along it from its start or up to its end, 0 for an
// end of the range), sorted by signed edge.

// The range of the curve (wfocil: all of it) cut at every crossing with the edges and at
// both ends of every stretch along one (xaratf, xarapf at TOL(1), up to 10, 20, 40, 80
// results an edge), each piece between two groups of coincident crossings kept when its
// middle (or, on the boundary, a range end next to it) is inside or on the face (pptfad,
// pptfap), or when it runs along an edge.  On a closed curve a crossing at its closing
// point is entered at both ends; crossings before the range start count on the next lap.
// A point curve: one test at its point.  The table is reused when it holds 27 words per
// crossing beyond the first, else replaced.  IER on entry: -666 edges marked -100 are
// passed over; another value is traced "R.A.Z IER WFOCIL CHG512_QT_N7730254" and cleared.
// IER 50 more than 80 results with one edge (stage 1), the crossing search's (1), 36 a
// table refused (2), 88 a stretch along an edge without its second end (3); pieces 0
// (traced -1 "FOCIL_NB;" when it was not); trace "WFOCIL  " with IER x 100 + stage.
void wfoci1(cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, cV range, I pieces,
            V table, I handle, I position, I capacity, I ier);
void wfocil(cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, I pieces, V table,
            I handle, I position, I capacity, I ier);
// 1 when the curve positions A and B coincide (B before A, or their stretch shorter than
// sqrt(TOL(4)) by the tangents' lengths), else 0 and (arcM, tM) their middle.  A at the end
// of an arc and B at the start of one are first moved across the junction.
I4 focil1(I arcA, R tA, I arcB, R tB, cV curve, cI plane, cV support, I arcM, R tM);
// The end group of the n crossings from `crossings` (sense -1 a piece's start, +1 its end)
// written at `group`; count := n.  The second and fourth arguments view the same memory.
void focil2(cI sense, cI n, cV crossings, cV crossingReals, V group, V groupReals, I count);
// The stretch along an edge from crossing j to crossing q split at crossing e: two
// crossings inserted after e at its position, the end of the stretch and the start of the
// next, at the edge's position the length from j to e along it; m += 2, e += 1.
void focil3(I m, V crossings, V crossingReals, cI j, I e, cI q, cV support, cI plane, cV edgeCurve, cV curve);
// The pieces of a piece table (first: its first word) that run along an edge settled:
// both ends and the middle classified, the curve's distance from the edge measured, the
// piece cut with the edge when its ends lie on different sides.  Mode 3 (zfocil) and any
// mode but 2 and 4: a piece left outside is dropped (the table compacted in place), one
// leaving the face beside the edge ends at their crossing; mode 2 drops every such piece
// (traced "ICD XFOCIL NON PREVU"); mode 4 keeps all and writes a verdict code into each
// piece's start group (100 none, 0 touching, 2 cut or ends on both sides, 1 outside, -1
// inside).  IER 19 a piece's ends not evaluated (trace "XFOCIL  " 1901; the pieces from it
// on stay and are counted), else the last crossing search's.
void xfocil(cI mode, cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, I pieces,
            V first, I ier);
// Mark the confusion check of xfocil and its positive outcome; nothing else.
void xfocirc();
void xfocicd();
// Joins consecutive pieces of a piece table that meet (focil1 from one's end to the next
// one's start): with keep the joined piece takes the second's end group; with keep and move
// the groups end right behind the pieces left.
void yfocil(cV support, cI plane, cV curve, cL keep, cL move, I pieces, V first, V groups);
// The pieces of the curve inside the face: wfocil, xfocil (mode 3), yfocil; kind 4 a
// plane, 5 a cell surface, another kind refused with 89 (count 0, the table untouched); the
// arguments as wfocil's.  IER wfocil's or xfocil's, traced "ZFOCIL;" with the IER.
void zfocil(cV support, cI kind, cV base, cI edges, const I4* curves, const I4* limits, cV curve, I count, V table,
            I handle, I position, I capacity, I ier);

}  // extern "C"
