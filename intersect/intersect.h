// Exported routines of the intersection geometry: the piece layer over the intersection
// result lists (workbase/workbase.h) -- evaluation of points of pieces, sense, projection
// onto pieces, reversal, recording of model edges, lengths, face boxes in the VUV and XYZ
// lists, coincidence of two stretches, marching between pieces and the transfer of a
// stretch to another support.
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

#include <cstddef>

#include "platform/types.h"

// A caller's work table that a routine may take or enlarge: allocation handle (0 none),
// start (data word of its first 8-byte word), capacity in 8-byte words.  The caller frees
// it (detes on the handle).
struct WorkTable {
  I4 handle;
  I4 start;
  I4 capacity;
};
static_assert(sizeof(WorkTable) == 12);
static_assert(offsetof(WorkTable, handle) == 0 && offsetof(WorkTable, start) == 4 && offsetof(WorkTable, capacity) == 8);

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

// ======== two pieces on one support (crossings.cpp, migration.cpp) ========

// The stretches first1 .. second1 of piece1 and first2 .. second2 of piece2 (one bound 0
// beside another: an open end) on one support cut into crossing points and common
// stretches, each written as an EXT point of both pieces: entry k of list1 and list2
// (capacity entries each) is one place seen on each piece.  count := 100 x (stretch ends)
// + (crossings), the crossings first, then the stretch ends in pairs (start first on
// piece1).  mode 1: the answer reworked (xarard); 2: crossings inside a common stretch
// dropped and each stretch split again at a tenth of the tolerance, its parts whose facing
// ends meet joined; other modes: the answer as the curve routines give it.  Two stretches
// of one piece are settled from the order of their bounds: 1 they touch (list1: the end of
// the first, list2: the start of the second), 200 they overlap (both lists: the two inner
// bounds), 0 they are apart.  IER 50 the lists or the columns are too small (the caller
// enlarges them and calls again; a count of 99 crossings does not fit any), 161 other
// supports, 36 the work table refused, 14 / 27 the support unread, -1 a bound missing on
// one piece; isglcz's, isgtri's, isgcee's, the curve routines' and isgwre's codes.  A
// failed call leaves no EXT point.  Trace "ISGWXA  ", 100 x IER + stage.
// isgwxd: the caller's tolerance, a work table of 7 x capacity words taken and released.
void isgwxd(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI mode, I count, I4* list1,
            I4* list2, cI capacity, cR tolerance, I ier);
// isgwxa: TOL(1).
void isgwxa(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI mode, I count, I4* list1,
            I4* list2, cI capacity, I ier);
// isgwxb: TOL(1), the caller's work table (taken or enlarged to 7 x capacity, never
// freed), and the curve routines' cache of the first curve in extra (three words: handle,
// position, size; 0, 0, 0 at the start of a pass; the caller frees it).
void isgwxb(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI mode, I count, I4* list1,
            I4* list2, cI capacity, WorkTable& work, I4* extra, I ier);

// Every kind-1 piece and every VUV record on the support `old` moved onto `replacement`;
// between two planes their curves and boxes are rewritten in the new plane's coordinates
// (a curve held in a model element's record gets a table of its own; a box through its
// four corners, its cells kept).  scratch: the caller's table for the rewriting, taken or
// enlarged to twice a curve's length.  Records moved before a failure stay moved.  IER
// giucnz's (stage 1), 27 (2), 36 (3), toprar's (4); trace "ISGWXM;", 100 x IER + stage.
void isgwxm(cI replacement, cI old, WorkTable& scratch, I ier);

}  // extern "C"
