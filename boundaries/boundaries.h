// Explicit boundaries and copies: the services the model element services call so far.
// The volume descriptor test and the definition of volume-level elements (voveco, defvel),
// the packing of domain face counts (volmat), the orientation bytes of a volume or VEL
// (ornvol), the volume or skin of a VEL (slxvoz), and the listing of a face-bounded element
// in a least form (expfr2).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure
// where a routine has one.  Records: VolumeDescriptor (zone 2 of a VEL) and the skin-sense
// record (zone 59 of a VEL, zone 2 of a volume) of platform/records.h (VolumeDescriptorHead,
// VolumeBlockHead, BoundaryRecord).
#pragma once

#include "platform/cdb.h"
#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Checks a VolumeDescriptor of `length` words and a skin-sense record of `senseLength`
// words against `faces` faces: format word 0, at least one block, every block's count
// above 0 and inside the descriptor, the counts adding up to the faces, the steps ending at
// the length, the sense record (w + 4) / 4 + (faces + 7) / 8 words long.  IER 23 and the
// stage traced alone with "VOVECO  " (1 format, 2 no block, 5 negative count, 6 count 0,
// 7 counts, 11 steps, 8 sense record length).
I4 voveco(cV descriptor, cI length, cV senses, cI senseLength, cI faces, I ier);

// A VEL (254 with the volume flag, else 253) in CurrentModel: the n faces with the second
// list as parts, the descriptor as zone 2, the sense record as zone 59; with a reference
// (16, 17, 253, 254, or a model of subtype 46) linked to it and the reference's resolved
// form moved to it (sofrlx; not for a model).  A temporary first face makes a temporary
// VEL.  newElement is 0 until made; after a failure at stage 5 or 7 it holds the element,
// which the caller erases.  IER 88 reference of another type, 23 descriptors, the host's.
// Trace "DEFVEL  ", stage x 1000 + IER.
I4 defvel(cI reference, cL volume, cV descriptor, cI length, cV senses, cI senseLength, const I4* faces,
          const I4* second, cI n, I newElement, I ier);

// 16-bit word 0 := count, words 1 .. count := the values cut to 16 bits.
void volmat(cI count, const I4* values, I2* out);

// The orientation bytes of a volume (zone 2) or VEL (zone 59): each domain's faces
// oriented by ornvo1, the bytes of every domain after the first complemented, the zone
// rewritten as counts then one byte per face.  A zone already holding bytes is left alone
// unless the element is given negated (the caller's word is made positive).  Fewer face
// components than the counts announce: nothing written, IER 23.  IER 202 zone missing, 23
// counts not readable in the zone, 36, ornvo1's or moddes's.  Trace " ORNVOL " with IER.
void ornvol(I element, I ier);

// The volume (skin flag false: zone 2 := the VEL's zone 59) or the skin (zone 31 of +-1.0
// from the sense bytes) of the VEL's faces.  record: at least zone 59's length in words;
// head: its first 16-bit word; faces, second: n words each.  A failure leaves no new
// element (newElement 0).  IER 202 zone 59 missing or shorter than its counts, defvol's,
// defski's, defdes's, mbufa1's.  Trace "SLXVOZ  ", stage x 1000 + IER.
I4 slxvoz(cI vel, cL skin, V record, I2* head, I4* faces, I4* second, I n, I newElement, I ier);

// Lists a volume (7), VEL (254), FR2 (253/52) or other 253 but FR0 / FR1, or skin (13):
// `sizes` the faces per skin, `faces` the faces (element pointers, in part order), `senses`
// +1 / -1 per face (a skin: 1 or 0 from skiori).  The FR2 of a plane: one skin of the plane
// with the side, in the reference areas (capacity and count 1, no table).  The three lists
// (kind 2, grown by sorall, entry k at item start + k of their reference areas) are emptied
// on entry and released again on failure.  IER 88 element below 1, 27 FR0 / FR1 or another
// type, 202 record missing or shorter than its counts, 14, 36.  Trace "EXPFR2  ", stage x
// 1000 + IER.
void expfr2(cI element, I skins, V sizeArea, GrowList& sizes, V faceArea, GrowList& faces, V senseArea,
            GrowList& senses, I ier);
// The format value of an FR2 (number): bytes 4-5 of zone 2's word 1 (word 2 for the FR2 of
// a plane, 77); 0 and -1 answer 0, -2 answers 3, other negatives IER 27.  Trace "FR2VER ".
void fr2ver(cI fr2, I value, I ier);
// The surfaces of an FR2, volume, skin, VEL, face or surface (number) examined one by one
// (planes passed over): a finding when surlis lists more than one block or cancln finds the
// canal description inconsistent; all 0 stops after the first examined.  An FR2's format 0
// checks with TOL(1) in mode 0, 1 to 3 with 2.5 TOL(10) in mode 1; the FR2 of a plane is
// accepted (its mark 77 is not a format).  list: emptied (kind 3) and left empty.  In a
// query frame (diagnostics 3, number, type, subtype on a refused element).  IER 27 FR0 / FR1
// or another type or format, 4 a check failed, 14, 36; trace "FR2VCO ".
void fr2vco(cI all, cI element, I findings, cV unread, GrowList& list, I ier);
// The gaps and tangent breaks in the curves (247 with an arc of order 3 or more) of the
// edges of n faces (numbers), each shared edge once; repair 1 mends them (fr1rco) and
// replaces in faces the faces the registry (ytsmar) reports replaced, through sofoto.  The
// registry is used (emptied and ended) only when repairing.  Trace "FR2DARB ".
I4 fr2darb(cI repair, cI n, I4* faces, I findings, I ier);

// ---- FR1 explicit boundaries (253/51, zone 2 the Fr1Record of platform/records.h) ----

// One FR1 of N1 contours (sizes, adding up to N2) of the N2 curves (element numbers of line
// or curve elements, type 2 / 3, linked by 122 to their geometry).  given true: the senses
// are verified (verjoin), false: computed (orvctr, a curve given twice refused) and written
// back.  The curves analysed (fr1vco); nodes numbered (a closed contour of n curves n nodes,
// an open one n + 1); the box of the curves (an unbounded one the model box shrunk by
// TOL(1)).  fr1 := the new element's number.  IER 27 description (stages 2 to 5; N2 and the
// node count at most 32767; sizes not adding up to N2 at stage 5 in crefr1, 21 in ytcfr1,
// before any curve is read), 36, 14, 202.  On failure the line "------------CREFR1 KO-----------"
// and the stage on unit 6, then trace stage x 1000 + IER "CREFR1 ".
void crefr1(cI contours, const I4* sizes, cI curves, const I4* curveNumbers, cL given, I4* senses, I fr1, I ier);
// crefr1 without its duplicate check; given false keeps the computed senses to itself.  No
// element is left behind a failure.  Trace "YTCFR1 ", stage x 1000 + IER.
void ytcfr1(cI contours, const I4* sizes, cI curves, const I4* curveNumbers, cL given, I4* senses, I fr1, I ier);
// The FR1 element on the links (pointers) with the record of `length` words.  Trace
// 1000 + IER "DEFFR1 ".
I4 deffr1(cI links, const I4* pointers, const I4* zeros, cI length, cV record, I newElement, I ier);
// Senses of each contour's members (sensco with TOL(1)) and the pairs of equal pointers.
void orvctr(cI contours, const I4* sizes, cI curves, const I4* pointers, I4* senses, I duplicates, I ier);

// Arc analysis of contours of curves (geometric elements 246, 247, 248 by number) run as
// their senses say, on temporary copies erased on every path.  counts: position gaps (ends
// of consecutive arcs TOL(2) apart or more), tangent breaks, straight arcs.  Mode 1:
// entries[c] the rows of contour c, rows (curve position in the whole list, arc in the
// curve's own numbering, flags 1 gap after, 2 break after, 4 straight); rows must offer 3 x
// the most arcs of each contour (prxmjo) words per contour.  A contour of one line or one
// conic is not analysed.  Result 1 after trace 1000 + IER "FR1VCO ".
I4 fr1vco(cI contours, const I4* sizes, const I4* curves, const I4* senses, cI mode, I4* counts, I4* entries,
          I4* rows, I ier);
// One contour of n curves; tols (position, angle, control-point tolerances).  Trace
// "YTCOCA1 ", stage x 1000 + IER.
I4 ytcoca1(const I4* curves, cI n, const I4* senses, cI mode, const R8* tols, I4* counts, I4* rows, I nrows, I ier);
// The arc walk over n copies (8-byte entries, the number first).  Trace "Y8ANAC  ".
void y8anac(const void* copies, cI n, const R8* tols, cL closed, cI mode, I4* rows, I nrows, I4* counts, I ier);
// Whether arc `arc` of the element is a straight segment, from its control points and the
// tangents of its neighbours.  Trace "Y8DROI  ".
void y8droi(cI element, cI arc, const R8* endTangents, const R8* neighbourTangents, const I4* hasNeighbour,
            cR pointTol, cL closed, I straight, I ier);
// The rows of one curve of `arcs` arcs analysed reversed, in its own numbering (out zeroed
// by the caller).
void ytrepi(cI count, const I4* rows, cI arcs, I written, I4* out);
// A line (direction, point) and interval (a, b) run backwards: (-direction, point), (-b, -a, 0).
void ytinvd(const R8* line, const R8* interval, R8* lineOut, R8* intervalOut);

// The FR1 (number) expanded into a table of 3 x N2 + N1 words allocated in tab (item k at
// byte 4 (k - 1)): tab(idx + c) the curves of contour c (rebuilt from the node continuity),
// tab(idxc + k) curve k's element number, tab(idxs + k) its sense, tab(idxc + 2 N2 + k) its
// pointer; box the record's box.  The record is checked against its zone (length, N2, N1,
// the link count, the contours found) before anything is written.  The table is the
// caller's (handle); after a failure it is freed (handle 0).  IER 14, 27, 202, 36; trace
// "EXPFR1 ", stage x 1000 + IER.
I4 expfr1(cI element, R8* box, V tab, I contours, I idx, I curves, I idxc, I idxs, I handle, I ier);
// The end points (24-byte items of three doubles) of the FR1's contours, start then end in
// the contour's direction: mode units 1 every contour, else the open ones; tens 1 also the
// unit tangents (any other tens digit: points only).  One contour: items 1, 2 of tab (3, 4
// the tangents), idx 0, idxn 2, nothing allocated; more: a table in tab (handle) for the
// caller, idx + 1 .. idx + points, idxn + 1 ...  After a failure nothing is left allocated.
// Trace stage + 100 x IER " FR1XPT;".
I4 fr1xpt(cI element, cI mode, V tab, I points, I idx, I idxn, I handle, I ier);

// valid true (-1) when no two contours of the FR1 (number) cross: the contours exploded
// into composite curves (expfrn), a curve along each, each pair intersected (xelel1).
// Everything made is erased on every path.  A failure answers valid false with its IER
// (a pair that cannot be intersected included).  Trace the stage alone "FR1VTO;".
void fr1vto(cI element, cV unread, I valid, I ier);

// ---- FR0 (253/50) and FR2 (253/52) explicit boundaries ----

// An FR0 of the n points (pointers): linked to them, zone 2 the Fr0Record (their box grown
// by TOL(1)).  IER 27 n below 1, 202 a point's zone 2, 36, 89 the definition refused; trace
// stage + 100 x IER "CREFR0;".
void crefr0(cI n, const I4* points, I newFr0, I ier);
// The number of points of an FR0 (number); trace IER "FR0CPT;".
void fr0cpt(cI fr0, I n, I ier);
// Its points as element numbers (points must hold them all); a conversion failure answers
// n 0 and IER 14, trace "FR0GPT;".
void fr0gpt(cI fr0, I n, I4* points, I ier);
// The box (six doubles) of an FR0, FR2, VEL (from word 3 of zone 2) or FR1 (word 4).  IER 27
// another kind, 202; the trace text "ICOD =", the stage in 11 columns, " ( BLECFR  );".
I4 blecfr(cI element, R8* box, I ier);
// An FR2 of G groups of boundary elements (pointers, +1 / -1 senses), written by ytcfr2
// after fr2dcp.  Trace "CREFR2 ", stage x 1000 + IER.
void crefr2(cI mode, cI groups, const I4* counts, const I4* elements, const I4* senses, I newFr2, I ier);
// The three building lists (counts, elements, senses; kind 2, entries in their areas) filled
// group by group, each reworked by fr2dis in room for twice its count; a returned count
// beyond that room is refused (27).  The lists stay for the caller, freed on failure.
// Trace "FR2DCP ", stage x 1000 + IER.
void fr2dcp(cI mode, cR value, cI groups, const I4* counts, const I4* elements, const I4* senses, V countArea,
            GrowList& countList, V elementArea, GrowList& elementList, V senseArea, GrowList& senseList, I ier);
// An FR2 element (as defvel, type 253 subtype 52).  closed true: IER 89 (traced 6 "LFERM=.TRUE.
// NEST PAS IMPLEMENTE;" then 6089).  A failure after the definition erases the element.
// Trace "DEFFR2  ", stage x 1000 + IER.
I4 deffr2(cI reference, cL closed, cV descriptor, cI length, cV senses, cI senseLength, const I4* elements,
          const I4* second, cI n, I newFr2, I ier);
// The FR2 of a plane (number, type 4 subtype 0) and a side +1 / -1: one block of the plane,
// producer word 77, the model box shrunk by TOL(1), the side as its sense byte.  newFr2 its
// number.  Trace " PLNFR2 ", stage x 1000 + IER.
I4 plnfr2(cI plane, cI side, I newFr2, I ier);
// The plane (number) and side of the FR2 of a plane; plane 0 for a VEL or another FR2.
// fr2gplt answers a new plane (subtype 24, the normal negated for side -1), which the caller
// erases.  Trace "FR2GPL ", stage x 1000 + IER.
I4 fr2gpl(cI fr2, I plane, I side, I ier);
I4 fr2gplt(cI fr2, I plane, I side, I ier);
// isPlane 1 and the plane's PlaneRecord (9 doubles, unchanged) and side for the FR2 of a
// plane, else isPlane 0.  Trace "FR2BPL ".
I4 fr2bpl(cI fr2, I isPlane, R8* values, I side, I ier);

// ---- explosion of explicit boundaries ----

// The element (numbering 1: a number, numbers out; 0: pointers) exploded into the list
// (kind 2, grown by sorall over area, entry k at item start + k; count the entries).  Mode
// units 1 one boundary per part (ghost mode only, else IER 3), tens 1 an FR1's curves with
// their chained elements, hundreds for the FR2 of a plane 0 a plane, 1 a skin of its
// bounded face (others refused, 27).  FR0: new points (ghost mode: its own) or one-point
// FR0s; FR1: one composite curve per contour (kludup, creccv) or one-contour FR1s; FR2: a
// plane or skin of a plane's FR2, else per skin a copy (a one-face skin on a plane reaching
// out of the model box: a bounded face on a copy of the plane) with its anchor recomputed,
// or one-skin FR2s.  A failure erases everything the call made and leaves the list empty.
// Trace "EXPFRN  ", stage x 1000 + IER.
void expfrn(cI numbering, cI mode, cI element, I count, V area, GrowList& list, I ier);
// A bounded square face of half-width TOL(3) about the foot of the origin on the plane
// (number; its subtype-24 twin, found or made), its edges given lines; face its number.
// Not a plane: no face, IER 0.  A failure erases what it made.  "---- ON BOUCHONNE SOFOTO
// DANS PLNFAC ---" on unit 6 on success.  Trace "PLNFAC  ", stage x 1000 + IER.
void plnfac(cI plane, I face, I ier);

// The display copy of a face (element number, pointer in pointer mode): a new face on a
// copy of its support (a plane by defpl, another surface by defsur and surdes with its zone
// 51), bounded by copies of its edges, in the colour, drawn (contour, 3 x 3 iso curves) and
// listed on unit 6 in three lines with the caller's name.  The second argument is the
// colour, or when negative the option list: minus its length, then pairs (1 colour, 2 value
// 0 not visible, 3 value 1 pointer mode).  No IER: a failure answers new face 0, erases
// what the call defined and traces IER x 100 + stage with "KLDCFA  ".
void kldcfa(cI face, cI colourOrList, cT caller, I newFace, I4 callerLength);
// The same with an option text ("/COL=" n, "/MODE=IGRA" pointer mode, "/VISU=YES" / "NO",
// at most 200 characters); support: a given support (0: the face's copied), given back.
void kldcfac(cI face, cT options, cT caller, I support, I newFace, I4 optionsLength, I4 callerLength);

// The keyword parser of option texts (keywords' trailing blanks not significant): each
// option found is taken out of the text and length lowered.  parli4: the integer after
// the keyword (0 absent, missing or negative); paripo: the keyword's position (0 absent);
// parexi: flag set by the keyword's presence F and the mode (0 F, 1 F or flag, 2 not F, 3
// not F and flag); parlch: as parexi, and the value up to the separator's first character
// or the text's end, at most valueLength characters, blank-padded.  Answer 1 when the
// length is 0 or less on entry, else 0.
I4 parli4(char* text, I length, cT keyword, I value, I4 textLength, I4 keywordLength);
I4 paripo(char* text, I length, cT keyword, I position, I4 textLength, I4 keywordLength);
I4 parexi(char* text, I length, cT keyword, cI mode, I flag, I4 textLength, I4 keywordLength);
I4 parlch(char* text, I length, cT keyword, cT separator, cI mode, I flag, cI valueLength, char* value,
          I4 textLength, I4 keywordLength, I4 separatorLength, I4 valueTextLength);


// The faceted record (boundaries/records.h) transformed by a TransformMatrix: points
// mapped, the box of the new points, every plane's normal mapped by the normal matrix and
// made unit (times its length when that is at most 1e-6), under a mirror every index list
// reversed.  in and out may be one record; the second and third views of each are not read.
// Everything is checked before anything is written, so a failure leaves out as it was: IER
// as the normal matrix (4703) or the box (no points) answers, 1 a plane block or index list
// running past the record or its block.
I4 trapol(V in, V in32, V in16, const R8* matrix, V out, V out32, V out16, I ier);

// The stored surface record carried into destination (isosur); unless skip, every patch
// reworked in the patch buffer (garer(scale) in scale mode, else gares) and its head
// written back, row by row.  1 when the carrying or a patch's rework fails.
I4 trsurf(cL skip, cL scaleMode, cR scale, const R8* matrix, cV source, V destination);

// Torus fit of n spine stations of a canal surface: pa, pb the boundary points (cross
// parameters 0 and 1), pc the cross-sections' centres (n x 3 doubles each), tol, the tube
// radius r.  ok 1 and record (16 words, zeroed on entry) the kind-11 description: centre,
// |r|, major radius, unit axis, reference point, 0, extent about the axis, tube range;
// angles snapped to quarter turns within TOL(5).  ok 0 when the boundaries are not
// circles of different radii in parallel planes about one axis, the spine is nearer the
// axis than r, or an angle is not a number; IER as a failing host routine left it (36 a
// refused table), 0 otherwise.
void wtoru1(cI n, const R8* pa, const R8* pb, const R8* pc, cR tol, cR r, I ok, R8* record, I ier);

// The canal description (zone 51) of a surface (pointer) against the surface: mode 0
// checks (result 1 inconsistent: a NaN, a type-4 range wider than pi with the radii
// reversed, a corner sample off the ranges, a radius not above 0), mode 1 repairs (result
// 2 rewritten: types 2 and 3 by vercan, type 4 on other than 2 x 2 patches by the torus
// fit; 3 deleted).  Result 0 without a zone 51 or a canal type.  IER 4712 a bad mode, else
// as the failing host routine set it (36 a refused station table); trace the IER with
// " CANCLN ", answer 1.
I4 cancln(cI surf, cI mode, I result, I ier);
// The axis of a revolution description (kind 6): mode 0 result 1 when it runs against the
// surface's sense of rotation, mode 1 turns it over; other kinds are left.  Trace the stage
// alone with "REVCLN;" (1 giurec, 2 klgvdi, 3 ypreva, 4 a bad mode).
void revcln(cI surf, cI mode, I result);

// Transformed copy under a TransformMatrix (12 doubles; determinant 0 refused, negative a
// mirror) of a volume, skin, VEL (253, 254), face or support (4, 5): every face with its
// support and its edges with their curves, shared supports, edges and (in a list) faces
// copied once, twins on a 124 ring; under the identity a shared plane (subtype 24) or an
// equal one is used as it is.  Under a mirror the supports of a volume, skin or VEL (in
// ytelf2 of anything) are reversed.  supports (numbers, by position among the source's
// components) replace the faces' own when supportsSwitch is not 0.  A temporary VEL gets
// a new VEL; a permanent one is redefined in place on the new faces (new element 0; shift
// and threshold as ajopar moved pointers).  ytelfx mode 0, ytelf2 1, ytelf3 / ytelf4 a
// list of VELs, ytelf5 a VEL into a skin (flag) or volume.  A failure erases everything the
// call made and puts redefined VELs back; trace IER x 100 + stage with "YTELFX  " (2
// coplanar vectors, 70 not a VEL in a list, 3, 4, 75, 76 tables refused ...).
void ytelfx(cI element, const R8* matrix, const I4* supports, cI supportsSwitch, I newElement, I shift, I threshold,
            I ier);
void ytelf2(cI element, const R8* matrix, const I4* supports, cI supportsSwitch, I newElement, I shift, I threshold,
            I ier);
void ytelf3(cI n, const I4* elements, const R8* matrix, const I4* supports, cI supportsSwitch, I4* newElements,
            I shift, I threshold, I ier);
void ytelf4(cI n, const I4* elements, const R8* matrix, const I4* supports, cI supportsSwitch, cI unread,
            I4* newElements, I shift, I threshold, I ier);
void ytelf5(cI element, cL skin, const R8* matrix, const I4* supports, cI supportsSwitch, I newElement, I shift,
            I threshold, I ier);
// Progress points: CopyTables of more than 999, 9999, 99999 keys; keys raised after a shift.
void ytelfp3();
void ytelfp4();
void ytelfp5();
void ytelfpd();
// ytelfx without given supports (trace stage 1 x 1000 + IER, "DPELFX  "); dpelfn for
// types 7, 6, 13, 5, 4 only (27 otherwise, stage 1; a failed copy stage 2; "DPELFN  ").
I4 dpelfx(cI element, const R8* matrix, I newElement, I shift, I threshold, I ier);
I4 dpelfn(cI element, const R8* matrix, I newElement, I ier);

// A family of elements (a ring through their work-zone words, head `family`) transformed
// in place: component rings of its VELs spliced in, then dupob3 and the host's own steps
// (iscr24, tcrcot, rimgtra).  IER 208 no member or a broken ring, 36 a table refused, 4
// tcrcot's special answer, else the callee's.  repfel answers as rpffam: 1 on failure.
I4 repfel(const R8* matrix, cI family, cI unread, I ier);
I4 rpffam(const R8* matrix, cI family, I ier);
// The n elements transformed in place by type: geometric records carried, zone-4 points
// moved (an item shorter than a word ends its walk), zone 13 carried or dropped, a VEL's
// senses (volumes' senses, skins' signs) turned over under a mirror, faceted records by
// trapol, explicit boundaries' boxes mapped where their records keep them; then each VEL's
// box from its faces (failing that, its own box mapped).  IER 107 no data mode, 110 a zone
// missing or refused, 36, or the callee's.
I4 dupob3(const I4* list, cI n, const R8* matrix, I ier);
// The sense bytes of a volume (zone 2) or VEL (zone 59) complemented; the face signs of a
// skin (zone 31) negated.  IER 142 (traced "TRSVOL  ", "TRSSKI  ") without the zone, without
// a positive count, or with counts that do not fit in the zone.
I4 trsvol(cI element, I ier);
I4 trsski(cI skin, I ier);

// The display curve of an edge (number) of a skin-trim scar: a copy of the edge on a copy
// of its support (kldta1; a plane or a limited surface) or on its own support (kldtac),
// its curve in space defined and listed ("KLDTAC : IDENTIFICATEUR DE COURBE : " and the
// identifier), in the colour, shown; curve := its number.  No IER: a failure answers 0,
// erases what the call defined and traces error x 100 + stage with "KLDTAC" (7205 an edge
// that does not convert or has no curve, 36 a copy refused, 202 a zone missing).
void kldta1(cI edge, cI colour, I curve);
void kldtac(cI edge, cI colour, I curve);

}  // extern "C"

namespace bnd {

// Room of `room` words in the current model for a new element's zones, in its overlay or not;
// the store packed once when the first try is refused.  False with ier set when refused again.
inline bool reservePlacement(bool overlay, I4 room, I4& placement, I4& second, I4& ier) {
  auto reserve = [&] {
    return overlay ? placet(7, room, placement, second, ier) : place(7, room, placement, second, ier);
  };
  reserve();
  if (ier == 0) return true;
  tasdat();
  reserve();
  return ier == 0;
}

}  // namespace bnd
