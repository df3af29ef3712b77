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

#include "platform/records.h"
#include "platform/types.h"
#include "shared/growlist.h"
#include "workbase/records.h"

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

// ==== Joining, trimming and drawing pieces; same support; patch adjacency; iso points ====

// One entry of the arc map of cctbez: the arc of the joined curve that carries an input arc
// (0: the input arc lies outside the stretches), and the parameter change from the input
// arc to it: t_joined = factor x t_input + offset.
struct ArcMapEntry {
  I4 arc;
  I4 unused;
  R8 factor;
  R8 offset;
};
static_assert(sizeof(ArcMapEntry) == 24 && offsetof(ArcMapEntry, arc) == 0 &&
              offsetof(ArcMapEntry, factor) == 8 && offsetof(ArcMapEntry, offset) == 16);

extern "C" {

// ---- joining two pieces that follow one another on one support ----
// The two stretches (a negative sense takes one in reverse) joined into a new piece of kind
// 1 in piece 1's block, the junction arcs merged, with its two end points; the pieces of
// kind other than 1 of both blocks are marked deleted.  Different supports: 0 with piece 0
// and nothing written.  A join with no merged arc fails with IER 1.  Trace "ISGCTA  ",
// IER x 100 + stage.
I4 isgcta(cI piece1, cI from1, cI to1, cI sense1, cI piece2, cI from2, cI to2, cI sense2, I piece,
          I startPoint, I endPoint, I ier);
// The join of two curve records (kind 247 or 249) with their stretches and senses into
// `joined`, which must hold 1 + the lengths of the arcs of both stretches.  closed -1 when
// the joined curve closes, else 0; merges the number of merged junction arcs; with options
// bit 0 the arc map (N1 + N2 entries, the head arc counts) into arcMap.  No result; failure
// is IER not 0, traced with the stage alone under "CCTBEZ;".
void cctbez(cV curve1, const rec::CurveLimits& limits1, cI sense1, cV curve2, const rec::CurveLimits& limits2,
            cI sense2, cI kind, cV support, cI supportType, cR lengthTolerance, cR joinTolerance, cI options,
            V joined, rec::CurveLimits& joinedLimits, I joinedLength, I closed, I merges, ArcMapEntry* arcMap,
            I ier);
// Word of arc k's header in a curve record (1, the head word, for arc 0).
I4 cctedz(cI arc, cV curve);
// Point of a curve (kind 249 on its support, any other kind a space curve) at (arc, t).
void cctedv(cI kind, cV curve, cI arc, cR t, cV support, cI supportType, R8* point);
// The union of the boxes of space arcs a and b, into c's box.
void cctmjv(cV arcA, cV arcB, V arcC);
// The entry `step` away from `from` in the join table of the running cctbez (closed joins
// wrap; skip != 0 passes removed entries); IER 89 when there is none.
I4 cctedn(cI closed, cI from, cI step, cI skip, I result, I ier);

// ---- whole curves laid end to end, stretches made pieces of their own ----
// Curve 1 whole followed by the arcs of curve 2 as a new piece of kind 1 in piece 1's
// block, with its end points; the pieces of kind other than 1 of both blocks are marked
// deleted.  Trace "ISGCTB;", IER x 100 + stage.
I4 isgctb(cI piece1, cI from1, cI to1, cI piece2, cI from2, cI to2, I piece, I startPoint, I endPoint, I ier);
// The stretch from..to as a piece of its own (trimmed 1) unless it is the whole curve
// (trimmed 0, the caller's piece and points answered); junction points at the end of a
// first arc and the start of a last arc shorter than TOL(1) (0 when none).  No result;
// trace "ISGMAT  ", IER x 100 + stage.
void isgmat(cI piece, cI from, cI to, I trimmed, I newPiece, I startPoint, I endPoint, I firstJunction,
            I lastJunction, I ier);

// ---- a piece on one support between two parameter points ----
// cell1/cell2: (u cell, v cell); param1/param2: (u, v) within the cell (plane parameters
// on a plane).  block 0 asks for a new block.  flag 1: the curve test found the converted
// curve suspect (the piece is written), or the conversion refused it (IER 23).  Trace
// "ISGWAL  ", 100 x IER + stage.
I4 isgwal(cI surface, const I4* cell1, const R8* param1, const I4* cell2, const R8* param2, cI ends, I block,
          I flag, I piece, I ext1, I ext2, I ier);

// ---- a piece rebuilt from a stretch and half of another ----
// side 1: pieceB from the middle of b1..b2 to b2, then pieceA from a1 to a2; otherwise
// pieceA, then pieceB from b1 to the middle.  sense -1 reverses pieceB first.  No result;
// trace "ISGBOU  ", 100 x IER + stage.
void isgbou(cI pieceA, cI a1, cI a2, cI side, cI pieceB, cI b1, cI b2, cI sense, I piece, I ext1, I ext2,
            I ier);

// ---- how the supports of two faces stand ----
// code 0 they miss, 3 they cross, 1 / 2 coincident with face 1's / face 2's support leading,
// negative for opposed plane normals.  isgcnf takes XYZ record numbers and the data words of
// two UvBoxes; isgcf1 the boxes themselves (six doubles, four cells, four fractions).
// Traces "ISGCNF;" / "ISGCF1;", 100 x IER + stage.
I4 isgcnf(cI e1, cI xyz1, cI uv1, cI e2, cI xyz2, cI uv2, cR tolerance, I code, I ier);
I4 isgcf1(cI e1, const R8* box1, const I4* cells1, const R8* uv1, cI e2, const R8* box2, const I4* cells2,
          const R8* uv2, cR tolerance, I code, I ier);

// ---- patch adjacency ----
// side: the side (1 u = 1, 2 v = 1, 3 u = 0, 4 v = 0) of surface 1 along which surface 2
// joins it, 0 not adjacent; orientation (0-7) written once both corner pairs form sides.
// table: the caller's work list (8-byte words in data), kept and released by the caller.
// Traces "ISGCCD;" / "ISGCCR;", 100 x IER + stage.
void isgccd(cI e1, cI e2, I side, I orientation, GrowList& table, I ier);
// found 1 when identical patches were found at one consistent offset (column1 - column2,
// row1 - row2).
void isgccr(cI e1, cI e2, I columnOffset, I rowOffset, I found, I ier);

// ---- re-parametrising and merging patch surfaces ----
// A new surface whose parameters run as `mode` (0-7) says, with E's visibility; the pieces
// of kind 1 and the boxes on E moved to it.  Trace "ISGORI;", 100 x IER + stage.
void isgori(cI e, cI mode, I newSurface, GrowList& table, I ier);
// The piece on E of piece z's block (written when missing: z's curve shifted by the
// offsets) and x1, x2 written as points of it.  Trace "ISGCCZ;", 100 x IER + stage.
I4 isgccz(cI z, cI x1, cI x2, cI e, cI columnOffset, cI rowOffset, I newPiece, I newPoint1, I newPoint2, I ier);

// ---- the deepest point of a face on a 3 x 3 grid of iso lines ----
// polygons (the descriptor of the face's loop polygon table) and plane: passed on to
// toisoi; tables: the seven words of the segment and scratch tables (handle, start,
// capacity, base offset; handle, start, capacity), kept and released by the caller.  cell:
// (u cell, v cell), fraction: (u, v).  IER 142 when no grid point lies inside, 36 when an
// iso line fails (trace "ISGPPZ  ", 3601).
I4 isgppz(const I4* polygons, const rec::UvBox& box, cL plane, I4* tables, I4* cell, R8* fraction, I ier);

}  // extern "C"
// ==== end of joining, trimming, drawing, same support, adjacency, iso points ====
