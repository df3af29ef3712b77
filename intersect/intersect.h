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

#include <cstddef>

#include "platform/records.h"
#include "platform/types.h"
#include "shared/growlist.h"
#include "shared/workarea.h"
#include "workbase/records.h"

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

// ======== support surfaces against each other, edges sampled, uv polylines ========
// (axial.cpp, revolution.cpp, polyline.cpp, sampling.cpp, projection.cpp, supports.cpp,
// phase1.cpp)
//
// PackedUvBox: four floats u min, u max, v min, v max, each a patch cell from 1 plus the
// fraction in it.  Grid and canonical arguments: the data words where a support's
// PatchSurfaceRecord (zone 2) and CanonicalSurfaceRecord (zone 51, 0 when none) begin.

// ---- two support surfaces against each other ----
// PieceTable: a WorkArea of i32 entries; for N curves entries 1 .. N the piece of each
// curve on its support, N + 1 .. 2N the EXT point of its start, 2N + 1 .. 3N of its end;
// count 3N.
using PieceTable = WorkArea;
// Intersects the two supports (element numbers) by the method their kinds select and
// records each curve as a BLO block (type 2) with a kind-1 piece on each support and,
// after a plane method with curve data of its own, a kind-5 piece on the plane (the chain
// reads plane piece, second, first).  A box applies when its flag is 1 (the others get a
// box of zeros); bracket 1 runs the general method between wscond and wscont.  N := the
// curves; equal supports and supports that do not meet: N 0, success.  PieceTables are
// grown to 3N + 20 words when too small (IER 36, stage 9).  A failure releases every curve
// table no written piece holds.  Trace "ISGWXS  ", IER x 100 + stage (1 - 4 a support
// unread, 5 a method failed, 6 - 8 recording, 10 - 13 the plane methods, 15 plane against
// plane).
I4 isgwxs(cI bracket, cI support1, cI flag1, const rec::UvBox& box1, cI support2, cI flag2, const rec::UvBox& box2,
          I n, PieceTable& table1, PieceTable& table2, I ier);
// The same with the pieces alone in two caller arrays of `capacity` entries, no EXT
// point: more curves than the capacity answer IER 50 (stage 16) before anything is
// written.
I4 isgwxsk(cI bracket, cI support1, cI flag1, const rec::UvBox& box1, cI support2, cI flag2, const rec::UvBox& box2,
           I n, I4* pieces1, I4* pieces2, cI capacity, I ier);
// flag := 0 when the cylinder (element pointer) cannot meet the box (six floats, XyzBox
// order): every corner within R - TOL(1) of the axis, or the axis missing the box widened
// by R + TOL(1); else 1.  IER 27 (flag 1) for a surface without a cylinder description or
// with an axis of no length; trace 2700 + stage "WXCYVO;".
void wxcyvo(cI cylinder, const R4* box, I flag, I ier);

// ---- phase 1 of the Boolean: the curves of two faces' supports, coincident supports ----
// SupportPairStore: a WorkArea of 8-byte words (count: words in use) holding the
// SupportPairRecords of one Boolean operation, numbered by their first word from 1.
using SupportPairStore = WorkArea;
// One curve of an ordered support pair, hung on the chain of the representative
// FaceListEntry of the pair's first support (its `pairs` word).  ownPiece 0: the two
// supports do not meet (the points are then not read).
struct SupportPairRecord {
  I4 link;          // the next record of the chain, 0 at its end
  I4 otherSupport;  // element number of the pair's other support
  I4 ownPiece, otherPiece;
  I4 ownStart, ownEnd, otherStart, otherEnd;
};
static_assert(sizeof(SupportPairRecord) == 32 && offsetof(SupportPairRecord, otherSupport) == 4 &&
              offsetof(SupportPairRecord, ownPiece) == 8 && offsetof(SupportPairRecord, otherPiece) == 12 &&
              offsetof(SupportPairRecord, ownStart) == 16 && offsetof(SupportPairRecord, otherEnd) == 28);
// The N curves of the supports of two FaceListEntries (absolute data words), their pieces
// and end points in the PieceTables (entries 1 .. 3N; the counts are 3N only when they were
// computed): taken from the store when the first entry's representative already holds the
// pair in this order (the chain gives them last curve first), else computed (isgwxs; IER 6
// and 7 taken as supports that do not meet) and stored.  At debug level 2 each pair of
// pieces is also compared (isgcaa) and traced on the standard output.  IER 36 a table or
// the store refused (stage 1), isgwxs's (2); nothing is stored after a failure.  Trace
// "ISSWXS;", stage + 100 x IER.
void isswxs(cI entry1, cI entry2, SupportPairStore& store, I n, PieceTable& table1, PieceTable& table2, I ier);
// Carries every live face whose support is that of the FON record oldFon over to newFon's:
// isgwxm moves the pieces and boxes (with `table`, lent), the faces' model faces become the
// ones they came from, their loops' edges and cutting edges move to newFon (their model
// edges likewise), with sense bit 0 set the faces' and ordinary loops' senses turn over;
// the entries of the two face lists (faceLists[0], faceLists[1]) on the old support get the
// new one and their uv box read again, merged into their representative (cells and
// fractions), and the stored pairs naming the old support name the new one.  IER isgwxm's
// (stage 1), -1 a face-list entry whose face has no VUV record (stage 2, found before
// anything moves); trace "ISSWXM;", stage + 100 x IER.
void isswxm(cI newFon, cI oldFon, const std::int8_t& sense, WorkTable& table, WorkArea* faceLists,
            SupportPairStore& store, I ier);

// ---- narrowing of two parameter boxes before the general intersection ----
// The boxes of two cylinders cut along their axes to the stretch of each axis within
// r1 + r2 of the other axis.  IER -1 when that does not apply (axes crossing within
// TOL(2), farther than r1 + r2, nearly parallel, closest points at a segment's end, a
// stretch that does not convert); else as xyzuv left it.  Answers 0.
I4 isgwx03(cI grid1, cI canonical1, R4* box1, cI grid2, cI canonical2, R4* box2, I ier);
// The driver: boxes whose hulls are disjoint answer IER 142 (result 1); otherwise a box of
// a surface of revolution whose axis passes outside the other box's hull is cut to the
// angular sector of that hull, and two cylinders' boxes are cut along their axes.  A box
// flag other than 1 leaves both boxes as they are.  type: the class of isgwxs (not read);
// kind: the canonical kind, 0 when none.  IER 0 otherwise; a failed evaluation is traced
// ("isgwx02;") and answers 1 with the boxes as they came.
I4 isgwx02(cI element1, cI grid1, cI canonical1, cI type1, cI kind1, cI flag1, R4* box1, cI element2, cI grid2,
           cI canonical2, cI type2, cI kind2, cI flag2, R4* box2, I ier);
// Cells and fractions of a PackedUvBox (a bound on a cell border, or past the grid, is the
// end of the cell before or of the grid) and the xyz hull of its cells (low, high corners).
I4 isgwx10(cI grid, const R4* box, I uCellMin, R uMin, I uCellMax, R uMax, I vCellMin, R vMin, I vCellMax, R vMax,
           R8* low, R8* high, I ier);
// The surface (chosen 1 or 2, 0 none) whose revolution frame narrows, and its frame: span,
// origin, inverse of (X Y Z) by columns, selector 1 (u turns) or 2 (v turns).  low and
// high: the two hulls' corners, surface 1's first.  IER 0.
I4 isgwx12(cI element1, cI grid1, cI canonical1, cI type1, cI kind1, cI element2, cI grid2, cI canonical2, cI type2,
           cI kind2, const R8* low, const R8* high, R span, R8* origin, R8* inverse, I selector, I chosen, I ier);
// The revolution frame of one surface against the other's hull: IER 0, or 1 when none
// applies (kind, an axis meeting the hull, a range wider than 2 pi: traced 103
// "isgwx20;"), or the code of a failed inverse.
I4 isgwx20(cI element, cI grid, cI canonical, cI type, cI kind, const R8* low, const R8* high, R span, R8* origin,
           R8* inverse, I selector, I ier);
// Orientation code 0 .. 7 of the parameters against the axis: 4 u follows it (else v),
// + 1 decreasing along it, + 2 the other turning negatively; 7 is 4, and 3 is 0 for kind 6.
// IER 27 for another kind (trace 2701 "ISGWX01;").
I4 isgwx01(cI grid, cI canonical, I code, I ier);

// ---- a stretch laid onto the support of a face ----
// newpiece := the kind-1 piece of the stretch first .. second of the kind-1 piece on the
// support element `support`, inside the face's UvBox: the piece itself when it lies there,
// a piece of its block on that support onto which both points march (isgmto), else a new
// piece of the block: the stretch's curve in space (the block's kind-4 piece when the whole
// piece is asked and one exists, else a new one) projected onto the support from the end
// of endMode (1 the stretch's first, 2 its last); between two planes through isgprp.
// status := 1 the whole stretch, 3 only the part from that end (then cut := the EXT point
// of the source piece where the projection stopped; between two planes the new curve's end
// farther from the starting end).  newfirst, newsecond: EXT points of newpiece for the
// EXT points given, -1, -2 and 0 as they came.  IER 27 a bad piece or point (stage 1),
// -1 another endMode (16), 89 a whole projection between two planes (17), 36 or 23 a
// projection that fails (9); trace "ISGWPF1  ", stage x 1000 + IER, and 0 on success.
I4 isgwpf1(cI piece, cI first, cI second, cI endMode, cI support, cV uvbox, I newpiece, I newfirst, I newsecond,
           I status, I cut, I ier);
// The stretch (curve of kind 249 on the plane `source`, its limits) onto the plane
// `target` inside the UvBox: its curve in space projected onto a temporary limited surface
// cut from a temporary copy of `target` by the box's fractions, back into space and onto
// `target`, into the table (position, handle, length: the record's first word, its
// handle, its words) with its limits.  status := the projection's (1 whole, 3 in part).
// The temporaries and the call's tables are gone on every exit.  IER -1 a projection that
// fails (stages 9, 11; 36 when refused), else the callee's; trace "ISGPRP  ", IER x 100 + stage.
I4 isgprp(const R8* source, cV curve, cV limits, const R8* target, cV uvbox, V base, I4* table, V limitsOut, I status,
          I ier);

// ---- one point of a piece or edge, with its tangent and its support's normal ----
// The piece and point: point > 0 an EXT record (piece 0: its own piece), -1 / -2 the
// piece's start / end; point 0 the relative position (propan; t within 1e-12 outside
// [0, 1] is the end) of the stretch first .. second of the piece, or, for piece < 0, of the
// model edge -piece (zone 2 its curve, zone 3 its limits).  mode > 0: bits 1 the point, 2
// the unit tangent, 4 the unit normal of the support, in space (3 doubles each); -1 the
// cells (two i32 in point[0]) and u, v (point[1], point[2]), -2 the unit tangent (du, dv),
// -3 both.  A vector degenerates when its squared length is below TOL(4) (a normal: |Su|^2
// or |Sv|^2 below TOL(4), or |unit Su x unit Sv| below TOL(5)) and is null when also below
// 1e-30 (then 0); with fallback 1 a degenerate tangent is the second derivative, a
// degenerate normal poupac's.  On a plane the normal is eqcarp's, never degenerate.  Flags
// are logical words (-1 true); outputs not asked are not written.  IER 89 a refused
// designation (stages 1, 2, 9, 12, 13), 100 a missing zone (5, 10, 11), else the callee's;
// trace "ISGWPN;" with the stage alone.
void isgwpn(cI piece, cI point, cI first, cI second, cR position, cI mode, cI fallback, R8* pointOut, R8* tangentOut,
            R8* normalOut, I tangentDegenerate, I tangentNull, I normalDegenerate, I normalNull, I ier);

// ---- the uv polyline of a chain of pieces ----
// Samples the pieces (piece, first ExtRef, second ExtRef: triples) group after group
// (perGroup[g] pieces each) arc by arc (2 points for an arc of order 2, else the larger of
// its sample count and order) into the result table: n, the n group point counts (i32,
// n / 2 + 1 words), then the points (u, v) packed, each piece's in its sense (1 as they
// come, otherwise reversed); off a plane every point is kept 1e-15 inside its arc's cell.
// box: the UvBox of the first group's arcs (empty: cells 8000, -8000, fractions 0), cells
// moved past fractions within TOL(1) / TOL(3) of their far end off a plane; planeFlag true
// when the first piece's support is a plane.  The tables are allocated or grown (the
// result table to room for 1000 points more when full); the caller frees both.  IER 36
// (stages 1, 4, 5), isglcz's (2), giucnz's (3); trace "ISGDIS  ", stage + 100 x IER.
I4 isgdis(cI groups, const I4* perGroup, cV unused, const I4* triples, const I4* senses, std::int8_t& planeFlag,
          WorkTable& result, WorkTable& scratch, rec::UvBox& box, I ier);

// ======== two pieces on one support (crossings.cpp, migration.cpp) =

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
// bit 0 the arc map (N1 + N2 entries, the head arc counts) into arcMap.  A joined curve of
// more than 32767 arcs (its 16-bit count) is refused with IER 161 at stage 22, nothing
// written.  No result; failure is IER not 0, traced with the stage alone under "CCTBEZ;".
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
