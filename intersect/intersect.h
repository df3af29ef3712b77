// Exported routines of the intersection geometry: the piece layer over the intersection
// result lists (workbase/workbase.h) -- evaluation of points of pieces, sense, projection
// onto pieces, reversal, recording of model edges, lengths, face boxes in the VUV and XYZ
// lists, coincidence of two stretches, marching between pieces and the transfer of a
// stretch to another support; and the plane sections of quadrics and patch surfaces, with
// the limiting curves of a surface and the torus screening.
//
// C linkage, every argument by reference, IER last.  A routine with an I4 result answers 0
// on success and 1 on failure; the void ones report through IER alone.
//
// Notation (see README.md):
//   piece   a ZBL record number 1 .. NBXZBL; where said, a negative value is minus the
//           element number of a model edge (zone 2 its curve, zone 3 its CurveLimits,
//           recfon its support).  0 is refused.
//   point   an ExtRef of a piece: > 0 an EXT record of that piece, -1 its start (arc 1,
//           parameter 0), -2 its end (last arc, parameter 1), 0 and -999 no point.
//   (arc, parameter)  arc from 1, parameter 0 .. 1 within the arc; ordered arc first.
//   stretch the curve of a piece between two points, as isglcz reads it (EdgeArcRange).
#pragma once

#include "platform/types.h"

extern "C" {

// ======== evaluation on pieces ========

// Evaluation modes of isgwpek / isgwpe: -1 the arc's cell (two i32 in point[0]) and u, v
// in point[1], point[2] (on a limited surface values within 1e-12 outside [0, 1] are
// snapped); -2 u, v in point[0], point[1].  A positive mode is a set of bits: 1 the point
// (always written), 2 the tangent, 4 the support's normal, 8 the tangent divided by its
// length, 16 the normal divided by its length.  Mode 0 and other negative modes give the
// point alone.  Tangents and normals are not normalised unless asked.
inline constexpr I4 kEvalCell = -1, kEvalUv = -2;
inline constexpr I4 kEvalPoint = 1, kEvalTangent = 2, kEvalNormal = 4, kEvalUnitTangent = 8, kEvalUnitNormal = 16;

// For each of `count` points (EXT records of the ZBL piece, -1, -2), the vectors of
// `mode` one after the other into values: 1 point, 2 tangent, 3 point and tangent, 4
// normal, 5 point and normal, 6 tangent and normal, 7 all three (3 doubles each); 33 the
// cell (two i32 in one double), u, v; 34 u, v.  IER 4812 count below 1, 4818 a bad mode
// or point; trace "ISGEVA  ", 100 x IER + stage.  After a failure the points already
// evaluated stay in values.
I4 isgeva(cI piece, cI count, const I4* points, cI mode, R8* values, I ier);
// One point of the piece at (arc, parameter); the parameter is clamped to [0, 1].  point,
// tangent, normal: 3 doubles each (one array may serve for one vector).  IER 27: piece 0
// (stage 1), a ZBL piece above NBXZBL (5), a zone not addressed (4), a tangent or normal
// to normalise of squared length <= 1e-15 (7, 8), an arc outside 1 .. 2 x the arc count or
// not evaluable (9); a support that does not convert: giucnz's IER (3 for an edge, 6 for
// IZFON).  Trace "ISGWPE  " with the stage alone.
void isgwpek(cI piece, cI arc, cR parameter, cI mode, R8* point, R8* tangent, R8* normal, I ier);
// The same at the relative position (0 .. 1, by arc parameters) of the stretch from first
// to second; position 0 is the stretch's first arc and parameter exactly.  A negative
// piece takes its edge's own limits.  isglcz's failure: stage 2.
void isgwpe(cI piece, cI first, cI second, cR position, cI mode, R8* point, R8* tangent, R8* normal, I ier);
// sense := +1 when the run from first to second follows the piece's parametrisation, -1
// otherwise.  Equal points: sense +1, IER -1, result 1, no trace.  A piece outside the list
// or not of kind 1 (-99, -98), an EXT record outside the list or of another piece (-97
// first, -96 second): IER -1, sense +1, trace "ISGSNS;".  A point 0 or below other than
// -1, -2: sense +1, IER 0, result 0.
I4 isgsns(cI piece, cI first, cI second, I sense, I ier);
// Projects the point (3 doubles) onto the stretch of the piece from first to second (0 at
// one end only: an open end) and appends the foot as an EXT record into newpoint;
// distance := the projection's squared distance (1e10 when the call fails before it).
// Parameters within 1e-15 of 0 or 1 are snapped.  IER -1 piece 0; trace "ISGWPC  ",
// 100 x IER + stage (- stage for a negative IER).
void isgwpcd(const R8* point, cI piece, cI first, cI second, I newpoint, R distance, I ier);
void isgwpc(const R8* point, cI piece, cI first, cI second, I newpoint, I ier);

// ======== reversing, recording, measuring ========

// A new piece of kind 1 on the same support, in a new block (type 1), running the other
// way over the stretch points[0] .. points[1] of the piece, cleaned of degenerate arcs
// (TOL(2)); its curve is a work table the piece owns.  isgin1 also appends its two end
// points (1, 0.0) and (arc count, 1.0) into newpoints.  A failure after the piece is
// written leaves the table with the piece.  Trace "ISGINV  ", 100 x IER + stage; the
// notice -1 "ISGINV_ELICOU ELIMINE;" when an arc was eliminated.
I4 isgin1(cI piece, const I4* points, I newpiece, I4* newpoints, I ier);
I4 isginv(cI piece, const I4* points, I newpiece, I ier);
// Records the model edge (element pointer) on its support (element number) as a piece of
// kind 1 of a new block, its curve left in the edge's record, with its two end points
// from the edge's limits; an edge whose geometry is a canonical curve (248) also gets, in
// the same block, a piece of kind 5 on that curve's plane (failures of that step are
// ignored).  Trace "ISGJZB  " with IER.
I4 isgjar(cI edge, cI support, I piece, I first, I last, I ier);
// Length in space of the stretch of the piece from first to second.  Trace "ISGLAR  ".
I4 isglar(cI piece, cI first, cI second, R length, I ier);
// Support element `old` replaced by `replacement` in every ZBL and VUV record; IER 0.
void isgega(cI replacement, cI old, I ier);

// ======== face boxes in the VUV and XYZ lists ========

// UvBox (40 bytes, records.h) of a face, limited surface or plane (element number).  A
// face's box is computed (ytvifa mode -2) and appended as a VUV record under its
// support's number; record := its number (0 for the other types, which append nothing).
// element <= 0: the face -element, whose box the caller has put in box.  Other types: IER
// -1.  Trace "ISGWRV  " with the stage alone.
I4 isgwrv(cI element, I record, V box, I ier);
// The same for the XyzBox (24 bytes) and the XYZ list (no negated form).  "ISGWRX  ".
I4 isgwrx(cI element, I record, R4* box, I ier);
// The XyzBox of the part of the support (element number) inside the UvBox; a plane's box
// (four corners) widened by TOL(1).  Trace "ISGVFO;", 1000 x stage + IER.
void isgvfo(cI support, cV uvbox, R4* xyzbox, I ier);
// The UvBox of the stretch of a ZBL piece from first to second.  Trace "ISGVUA;".
void isgvua(cI piece, cI first, cI second, V box, I ier);
// Copies XYZ record `record` into box (24 bytes); IER -1 outside 1 .. NBXXYZ.
I4 isglxy(cI record, R4* box, I ier);
// The data words (from 1) where XYZ record xyzrecord and the UvBox of VUV record vuvrecord
// begin; 0 for a number outside its list.  IER 0.
void isglenc(cI xyzrecord, cI vuvrecord, I xyzposition, I vuvposition, I ier);
// ypreva on the support (element number) at count points: cells two i32 per point,
// parameters two doubles per point, points out 3 doubles per point.  IER 14 on failure.
I4 isgevu(cI support, const I4* cells, cI count, const R8* parameters, cI option, R8* points, I ier);
// answer 1 when the line through `first` along `second` meets the box, 0 when it misses.
void isglnv(const R8* first, const R8* second, cV box, I answer, I ier);

// ======== coincidence and sense of two pieces ========

// code := 0 the stretches do not coincide, 1 they coincide running the same way, -1
// opposite ways (comare), with TOL(1) at 0.9 x its value (isgcaa), unchanged (isgcaak) or
// the caller's tolerance (isgcaaz) during the comparison and restored on every path.  IER
// -666 on entry is handed on to comare.  Trace "ISGCAA  ", 100 x IER + stage.
I4 isgcaa(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, I code, I ier);
I4 isgcaak(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, I code, I ier);
I4 isgcaaz(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cR tolerance, I code, I ier);
// sense := +1 when the second stretch runs the same way as the first, -1 the other way,
// from the end points and start tangents.  Equal points of a stretch: IER -1, the sense
// not written.  At debug level 2 the answer is checked against isgcaa (warnings on the
// standard output; neither sense nor IER change).  Trace "ISGSEN  ".
I4 isgsen(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, I sense, I ier);

// ======== marching between two pieces ========

// Carries a point of the first stretch onto the second and appends it there (newpoint).
// start: an EXT record of piece1, or <= 0 for the relative position `position` of the
// first stretch.  Marching (wmarto1b), with mode 1 checked against TOL(1); else the
// projection of the point (xptcr3): one farther than 1.1 TOL(1) is still appended but IER
// 105 (traced in mode 0 only); a projection in mode 0 writes the warning -490 "ISGMTO_W".
// piece2 = -1: newpoint -1, nothing read.  Trace "ISGMTO  ", 100 x IER + stage.
I4 isgmto(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI start, I newpoint, cR position,
          cI mode, I ier);
// index := the place (from 1) in points (count ExtRefs of the piece) nearest in parameter
// (arc + parameter) to point; found := 1 when it is the same point: the same position, or
// within the tolerance in space and along the curve.  IER 27 a value that is no point of
// the piece; trace "ISGCEE  ", 100 x IER + stage.
I4 isgcee(cI point, const I4* points, cI count, cI piece, cR tolerance, I index, I found, I ier);

// ======== a stretch on another support ========

// newpiece := the kind-1 piece that carries the stretch first .. second of the kind-1
// piece on the support element `support`: the piece itself when it lies there, a piece of
// its block on that support (the EXT points carried over by marching), else a new piece
// of the block: between two planes the curve rewritten in the other plane's parameters
// (checked by comare); otherwise placed through a temporary model edge (isgwpt) or
// projected from the block's curve in space, a kind-4 piece made when needed (isgwpf).
// newfirst, newsecond: the points of newpiece for first and second (0 or below: returned
// unchanged).  Traces "ISGWPT  " then " ISGWPT ", "ISGWPF  "; the notice "POSE_INV;" with
// code -support when only the inverted placement succeeds.
I4 isgwpt(cI piece, cI first, cI second, cI support, I newpiece, I newfirst, I newsecond, I ier);
I4 isgwpf(cI piece, cI first, cI second, cI support, I newpiece, I newfirst, I newsecond, I ier);

// ======== plane sections of quadrics and patch surfaces ========
//
// A section branch is a PlaneSectionRecord (records.h: a conic of the section plane's
// frame, or a straight segment P + t D in model space) with its PlaneFrame (9 doubles: for
// x, y, z the origin's, first axis's and second axis's components).  Section kind 4 is a
// straight segment, any other a conic.  A surface record is a PatchSurfaceRecord, a
// canonical record its zone 51.  Fractions run from 0 to 1 in a cell; cells from 1.

// The points where the plane of the frame crosses the border of one patch cell: nb pairs
// (ub, vb) (room for 8), the lines u = 0, v = 0, u = 1, v = 1 in this order, each line's
// zeros in order.  Polynomials of more than 490 coefficients take a work table (IER 36
// when refused); a failing host routine leaves its IER.
I4 plcabo(cV cell, const R8* frame, I count, R8* ub, R8* vb, I ier);

// count samples of the branch at equal steps of its parameter, as cells and fractions of
// the surface (the first and last moved off a cell border within `step` onto the cell of
// their neighbour: either way on a closed branch, else only towards it).  IER 36 above
// 100 samples when the table is refused; 4713 any failure of the conversion.
I4 plcadi(cI kind, const R8* section, const R8* frame, cV canonical, cV surface, cI count, cR step, I4* uCells,
          I4* vCells, R8* u, R8* v, I ier);
// count points (3 doubles each) as cells and fractions through the canonical form, each
// checked on its patch within the tolerance and projected (wpptsr) where it is not.  IER
// 4712 count below 1 or fewer than two knots, 4713 a point not converted, or wlican's.
I4 plcaoj(cI count, const R8* points, cV surface, cV canonical, cR tolerance, I4* uCells, I4* vCells, R8* u, R8* v,
          I ier);

// The branch as a curve of kind 249 in the surface's cells: count words, then one arc per
// cell crossed (degree 1 along a line of constant fraction or across a cell without a
// sample, else the fitted arcs), t from 0 to 1, span (1, A, 0.0, 1.0).  The record is
// written at word position + 1 of base in the caller's table (handle, position, capacity),
// taken or grown with 500 words to spare; used := its words.  n = max(count, 5) samples.
// IER 4801 a plane within TOL(4) of a cell corner (TOL(1)^2 for a sphere of two cells) or
// a canonical kind or size not served, 777 a run of one sample or a turn too sharp (more
// samples may do), 36, 81, or the code of a failing step.  No trace.
I4 plcaar(cI kind, const R8* section, const R8* frame, cV canonical, cV surface, cI count, V base, I handle,
          I position, I capacity, I used, V span, I ier);
// flag := 0 when a cell corner lies within the tolerance of the plane (1 otherwise).
I4 plcaan(cV canonical, cV surface, const R8* frame, I flag, I ier);
// The sampling step: TOL(2) over the surface's size (a fraction of a cell).  IER 4801.
I4 plcato(cV canonical, R step, I ier);
// Whether the m samples from `first` (fractions: the u column, the v column n further)
// keep one fraction within the tolerance: found, which (1 u, 2 v), its mean value.  IER
// 4712 for m below 2.  plcais gives the line (ua, du, va, dv) for the mode: 1 from the
// first sample to the border, 2 from the border to the last sample, 3 sample to sample,
// other border to border.
I4 plcaii(cI m, cI n, cI first, const R8* fractions, cR tolerance, I found, I which, R value, I ier);
I4 plcais(cI m, cI n, cI first, const R8* fractions, cR tolerance, cI mode, I found, R8* line, I ier);
// The section's unit direction (du, dv) in the cell's fractions at count points (u, v):
// the du column in directions, the dv column `leading` entries further; (0, 0) when
// shorter than 1e-12.  IER 81, trace " PLCAA1;" code 1.
I4 plcaa1(cV cell, const R8* section, const R8* frame, const R8* u, const R8* v, cI kind, cI count, cI leading,
          R8* directions, I ier);
// flag := 1 when two consecutive directions turn too sharply (dot product at most 0.77,
// or not a number).
I4 plcaa2(cI count, const R8* du, const R8* dv, I flag);

// The limiting curves of a surface element (pointer): the curves along its domain's sides
// (side 1 v = 0, 2 u = 1, 3 v = 1, 4 u = 0 of the grid), created in the element database
// and left to the caller, one element pointer per side built in list (4 entries), count
// of them.  Cylinders and cones (zone 51 kinds 7, 9): circles on sides 1 and 3, the
// generators' iso lines on 2 and 4; spheres and tori (5, 11): circles; the definition word
// (asurde) tells which sides exist and coincide; other kinds with a description: none;
// without one (0, 6): each side's iso line (dfcvar).  With the build flag (a permanent
// limited surface) the circles and generators are also laid on the surface as edges.
// all true builds every side; false the side given (1 .. 4, else IER 27), renumbered for a
// cylinder whose circles run along u; side := the last side handled.  A sphere whose
// azimuth runs along v has its circles laid on the transposed sides.  IER: adrsug's, 14
// no cells, 36, or a failing creation's (a curve whose creation fails with all sides is
// passed over).  No trace.
I4 conlim(cI surface, cI definition, I side, cL all, I count, I4* list, I ier);
// handled := 1 when a limiting curve of the torus (zone 51 kind 11; IER 1 for another
// kind) lies within TOL(4) of the plane (squared distances of its samples) and its samples
// lie on both sides of it: the caller then takes its general method.  The limiting curves
// made, and the edges laid along them, are erased before return.
void torpln(cI surface, const R8* planeRecord, I handled, I ier);

// The section curves cut by face boundaries (wxplca's second stage): the plane face's pass
// (e1 > 0 edges, the two lists of their zone 2 and zone 3 addresses) and then the surface
// face's (e2 > 0) cut each curve on that side (zfocil) into pieces that become section
// curves of their own, with copies of both records, the piece's span on the cut side, the
// other side's by marto and a copy of the PlaneSectionRecord; then every record restricted
// to its span and packed, and each record's range recomputed from its piece's ends (a
// closed conic over (t1, t1 + 2 pi) when they meet; a segment rebuilt through them).
// planeIndex, patchIndex: the two supports' records (relative to decale[8]).  Each table
// is (base, handle, position: the index of its first item, capacity), a span area
// (handle, position, capacity) in its curve table's base, the length lists of 32-bit
// items; all grow through their handles.  IER 36, zfocil's, 161 a record the restriction
// refuses, 23 a piece marto cannot follow; no piece left: count 0, IER 0.  No trace.
void wplca2(I count, cI kind, cI planeIndex, cI patchIndex, const R8* sectionPlane, cI e1, const I4* edges1a,
            const I4* edges1b, cI e2, const I4* edges2a, const I4* edges2b, V conicBase, I conicHandle,
            I conicPosition, I conicCapacity, V planeBase, I planeHandle, I planePosition, I planeCapacity,
            I planeSpanHandle, I planeSpanPosition, I planeSpanCapacity, V planeLengthBase, I planeLengthHandle,
            I planeLengthPosition, I planeLengthCapacity, V surfaceBase, I surfaceHandle, I surfacePosition,
            I surfaceCapacity, I surfaceSpanHandle, I surfaceSpanPosition, I surfaceSpanCapacity,
            V surfaceLengthBase, I surfaceLengthHandle, I surfaceLengthPosition, I surfaceLengthCapacity, I ier);

// The section of a plane (first: a plane, or a face on one) and a limited surface with a
// canonical description in zone 51 (second: the surface, or a face on it; 244 counts as
// its support), as count section curves, each in three forms side by side: its
// PlaneSectionRecord (conic table: base1, h1, pos1, cap1; at least 36 words), its curve
// on the plane (plane table: base2, h2, pos2, span2, cap2) and its curve in the surface's
// cells (surface table: base3 ...), each table's curves one after another from word
// pos + 1, their CurveSpans from word span + 1.  A table with a handle is reused when large
// enough, else taken or grown.  kind: planca's section kind (4 straight); sectionPlane:
// the plane of the conics (cancal; 0 on entry makes one).  Face operands cut the curves by
// their boundaries (wplca2).  Branches shorter than TOL(1) with both ends in one cell are
// one straight arc; others are sampled (plcaar, 777 retried with twice the samples, three
// calls), else carried by the host (wpcrs2, wpcrsr, wpcrs4); a branch none of them gives
// is dropped.  No curve (count 0): IER 0 for an empty or dropped section, a description
// that does not fit its grid (zone 51 removed), or an edge or plane curve that cannot be
// read; IER 27 an operand not readable or without zone 51; 36 a refused table; planca's,
// cancal's or wplca2's code.  With count 0 the plane and surface tables are released.  A
// cylinder's or cone's description corrected by vercan is written back (words 1-14).
// The position words come back as offsets on every exit.  No trace.
void wxplca(cI first, cI second, I count, I kind, I sectionPlane, V base1, I h1, I pos1, I cap1, V base2, I h2,
            I pos2, I span2, I cap2, V base3, I h3, I pos3, I span3, I cap3, I ier);

}  // extern "C"
