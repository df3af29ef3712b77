// The host's curve and surface library: routines on the geometric records of
// platform/records.h.
//
// C linkage, arguments by reference (see platform/types.h); records and arrays are passed
// as pointers to their first word.  Results: 0 success, 1 failure, unless a declaration
// says otherwise.
#pragma once

#include "platform/types.h"

namespace host {
I4& scratchI4();  // a process-global word nothing reads (trailing optional outputs)
}

extern "C" {

// ---- record lengths ----
// Length in words of a curve record, 1 + the arc lengths, as function value and in length;
// -1 for a damaged record (an arc length below 2, a walk past 100 000 words, a negative arc
// count), length then holding the length walked so far.
I4 loncrb(cV curve, I length = host::scratchI4());

// ---- end points ----
// The two end points in space of a stretch and where they lie.  type 249: recordA the
// curve in its support's parameters, recordB its EdgeLimits, x the support type (4, 5;
// another value is inferred from the record), y the support record; 247: a space curve and
// its CurveLimits (x, y not read); 246: LineRecord and LineParameters (arcs 1, 1); 248:
// CanonicalCurveRecord (recordB not read, parameters from its words 6 and 7, arcs 1, 1), y
// its plane's PlaneRecord.  1 on failure (unreadable record, wrong type, arc outside the
// record), nothing written.
I4 mnpext(cI type, cV recordA, cV recordB, cI x, cV y, I firstArc, I lastArc, R t1, R t2, R8* start,
          R8* end);

// ---- closure of a stretch (answers 1 or 0, not a logical) ----
// 1 when the stretch of a curve of kind 249 (on its support; a type other than 4 or 5 is
// inferred) or 247 closes on itself: its end points lie within distance in space and the
// stretch is not a single point.
I4 itoclo(cR distance, cI kind, cV curve, cV support, cI supportType, cV limits);
// The same for a space curve (kind 247); the fourth argument is not read.
I4 ifermt(cR distance, cI kind, cV curve, cI one, cV limits);

// ---- patch evaluation ----
// Points and derivatives of one patch cell at n points (u[i], v[i]) in local fractions (not
// clamped).  For each request flag rk that is non-zero, output ok receives x[1..ld], then
// y[1..ld], then z[1..ld]: r1 the point, r2 d/du, r3 d/dv, r4 d2/du2, r5 d2/dudv, r6 d2/dv2,
// r7 the unit normal Su x Sv / |Su x Sv| (0, 0, 0 where it vanishes).  Unrequested outputs
// are not written (they may be null or share one array).  The one-point form (patch, u, v,
// nine flags, seven outputs) is this one with n = ld = 1.  1 for an unreadable patch or
// ld < n.
I4 colt(cV patch, const R8* u, const R8* v, cI n, cI ld, cI r1, cI r2, cI r3, cI r4, cI r5, cI r6, cI r7,
        R8* o1, R8* o2, R8* o3, R8* o4, R8* o5, R8* o6, R8* o7);
// Points only, as colt r1.
I4 coltpt(cV patch, const R8* u, const R8* v, cI n, cI ld, R8* out);
// Unit normal of a patch at (u, v); where Su x Sv vanishes, the limit normal from the second
// derivatives next to the point inside the cell.  IER 23 when no direction is found, 27 for
// an unreadable patch.
I4 poupac(cV patch, cR u, cR v, R8* normal, I ier);
// n points of a limited surface at cells (iu[i], iv[i]) and local (u[i], v[i]), and their
// unit normals (nx, ny, nz may be null).  1 when a cell is outside the grid (that point is
// not written).
I4 pnsur(cV surface, const R8* u, const R8* v, const I4* iu, const I4* iv, cI n, R8* x, R8* y, R8* z, R8* nx,
         R8* ny, R8* nz);
// Two call shapes, told apart by the seventh argument.
// Nine arguments (points given): support element number, cell (2 x i32), counts (nu, nv:
// 2 x i32), start (u, v: 2 x f64), end (u, v), a word holding 1 (not read), points out,
// base (not read), IER: nu x nv points of the cell on the regular grid from start to end,
// u fastest, 3 doubles each.
// Six arguments: designation (first i32 = element number), parameter point (i32 iu,
// i32 iv, f64 u, f64 v), flags (2 x i32: point wanted, normal wanted), point out, unit
// normal out, IER.
// Planes take plane parameters and ignore the cells.  IER 14 number not converting, 27 not
// a support, 161 cell outside the grid, 202 no zone 2.
I4 yssnca(cI element, cV second, cV third, V fourth, V fifth, I sixth, V points = nullptr, V base = nullptr,
          I ier = host::scratchI4());
// Closure of a limited surface (element number): 0 open, 1 sides u = 0 and u = 1 coincide
// within TOL(1), 2 sides v = 0 and v = 1, 3 both.  IER always written: 0; 23 for a plane
// (closure 0); 14 a number that does not convert; 27 another type; 202 no zone 2.
I4 surclo(cI number, I closure, I ier);
// answer 1 when the support element carries a zone-51 description of a kind other than 0
// (its face boxes are then taken from edges and iso lines), else 0.  1 for an unknown
// element.
I4 cnregl(cI support, I answer);
// On the patch loaded in the utili4 patch buffer: the sampling counts and the box
// recomputed from its poles (garer: the loaded counts times the scale, rounded up, within
// 2..50).  1 when the buffer's counts cu, cv are outside 1..21.
I4 gares();
I4 garer(cR scale);

// ---- points and derivatives of arcs ----
// Order 0 point, 1 d/dt, 2 d2/dt2 of a UvArc's image on a limited surface (appar) or a
// plane (appas).  1 for an order outside 0..2 or a cell outside the grid (out untouched).
I4 appar(cV arc, cV surface, cR t, R8* out, cI order);
I4 appas(cV arc, cV plane, cR t, R8* out, cI order);
// (u, v) of arc k (numbers up to 2A wrap) at t, not clamped, and the arc's cell.  1 for an
// arc outside the record (outputs untouched).
I4 uvare(cV curve, cR t, cI arc, R u, R v, I iu, I iv);
// Point in space of a curve of kind 249 at (arc, t) on its support (a type other than 4 or
// 5 is inferred); status (and function value) 0, or 1 when the arc is outside 1..2A or the
// records are unreadable.
I4 xptare(cV curve, cI arc, cR t, cV support, cI supportType, R8* point, I status);
// The (arc, t) at relative position f of a stretch, measured in arc parameters:
// s = s0 + f (s1 - s0) with s0 = a1 - 1 + t1, s1 = a2 - 1 + t2; arc = ceil(s), t =
// s - (arc - 1); f = 0 and f = 1 give the ends exactly.  The arc may exceed the arc count
// on a closed stretch.
I4 propan(cV limits, cR fraction, I arc, R t);
// n model points of a UvArc on its patch (or on a plane, given its PlaneRecord) at t0 + (k -
// 1)(t1 - t0)/(n - 1), point after point.  The code (iso direction 0/1 or 2) is a hint.
I4 arcdip(cV patch, cV arc, cI code, cR t0, cR t1, cI n, R8* table);
// The same, and the range of (u, v) over [t0, t1].
I4 arcdiv(cV patch, cV arc, cI code, cR t0, cR t1, cI n, R8* table, R uMin, R uMax, R vMin, R vMax);
// Widens the four bounds (offset form cell - 1 + fraction; plane parameters on a plane) by
// the parameter extent of the stretch.
I4 areti1(cV curve, cV limits, cI supportType, R uMax, R uMin, R vMax, R vMin);
// Iso-parameter test of a stretch on its support: status 1 u constant, 2 v constant (all
// arcs in one cell column / row, constants equal within 1e-9), 0 neither; value the
// constant fraction; side 1 / 2 when its cell is the first / last of its direction (1 for a
// single cell), else 0; global the offset form; the first arc's cells.  teta3 with the
// caller's tolerance.
I4 teta1(cV support, cV curve, cV limits, I status, R value, I side, R global, I patchU, I patchV);
I4 teta3(cV support, cV curve, cV limits, cR tolerance, I status, R value, I side, R global, I patchU,
         I patchV);
// teta1's status, value and cells: cells[0..1] = (iu, iv), or, with the seventh argument,
// cells[0] = iu and secondCell[0] = iv.
I4 tetar(cV support, cV curve, cV limits, I code, R value, I4* cells, I4* secondCell = nullptr);
// The iso line of a limited surface: direction 0 fixes u at fraction f of column c (one
// order-2 arc per row), direction 1 fixes v at fraction f of row c (one arc per column).
// length out: 6 x arcs + 1; 1 and an empty record for a line collapsed to one point; 0 and
// nothing written when the line is outside the grid.  limits out (1, arcs, 0.0, 1.0).  The
// length is not read: callers size the record 6 max(nu, nv) + 1 words.
I4 areiso(cV surface, cI direction, cR fraction, cI patch, V curve, I length, V limits);
I4 areis2(cV surface, cI direction, cR fraction, cI patch, V curve, I length, V limits);
// The columns i (1..nu - 1) and rows j (1..nv - 1) after which the grid is cut: the borders
// whose crease angle (zone 45) exceeds the angle (facdia: <= 0 means TOL(10); facdi1:
// TOL(10), 0.04 when TOL(10) <= 0; its angle argument is not read).  IER 27 when zone 45 is
// not that of an nu x nv grid.
I4 facdia(cV zone45, cR angle, cI nu, cI nv, I4* uCells, I4* vCells, I uCount, I vCount, I ier);
I4 facdi1(cV zone45, cR angle, cI nu, cI nv, I4* uCells, I4* vCells, I uCount, I vCount, I ier);

// Point (order 0) or derivative (1, 2) of a SpaceArc (dimension 3); the order is read only.
I4 appor(cV arc, cR t, R8* out, cI dimension, cI order);
// Point and first derivative of arc k (numbers up to 2A wrap) of a curve of kind 249 on a
// plane.
I4 aretat(cV plane, cV curve, cI arc, cR t, R8* point, R8* tangent);
// Point of arc k of a space curve; with order >= 1 the first derivative in derivatives
// words 1-3, with order 2 the second in words 4-6.
I4 wptcrv(cV curve, cI arc, cR t, cI dimension, cI order, R8* point, R8* derivatives);
// count (in: wanted, <= 0 the arc's sampling hint, at least 2; out: written) points (u, v)
// of a UvArc from t0 to t1 in cell + fraction form (only when the flag is true), and the
// extent (u min, u max, v min, v max) of the points in the arc's cell.
I4 arcbir(cV arc, cR t0, cR t1, R8* points, I count, cL flag, R8* extent);

// ---- sampling hints ----
// Sampling hint of a UvArc between t0 and t1 on a limited surface (times the scale): 2 for
// an image that is straight or shorter than TOL(2), else clamp(ceil(turning / (pi/16)) +
// order, 3, 50).  The scratch word and the dimension code are not read.
I2 noges(cV arc, V scratch, cR scale, cI dimension, cV surface, cR t0, cR t1);
// The hints of every arc of a curve of kind 249 on a limited surface whose hint is 0.
I4 cadias(cV surface, V curve);

// ---- lengths ----
// Length of the stretch of a space curve; work receives each arc's length (first..last).
// 0.0 for unusable records.
R8 longa(cV curve, cV limits, R8* work);
// Length between t1 and t2 of a SpaceArc (dimension 3), of a UvArc's image on a plane, on a
// limited surface.
R8 puces(cV arc, cI dimension, cR t1, cR t2);
R8 places(cV plane, cV arc, cR t1, cR t2);
R8 pouces(cV surface, cV arc, cR t1, cR t2);
// The same routine as loncrb under its second name.
I4 lonare(cV curve, I length = host::scratchI4());
// Length in space of a stretch of a curve on its support (type 4, 5; 247: a space curve,
// the support not read); 1 for unusable records (length untouched).
I4 longa2(cI type, cV support, cV curve, cV limits, R length);
// Minimum and maximum corners of the box of the edges' end points.  1 when an edge cannot
// be read (it is passed over).
I4 lipar(const I4* edges, cI n, R8* corner1, R8* corner2);
// Integrals over the support region one loop of edges bounds, relative to P: signed area
// (positive counter-clockwise in (u, v)), the first moments, then Ixx, Iyy, Izz, Iyz, Ixz,
// Ixy.  The edges come in loop order, each taken the way that starts where the one before
// ends (the first its own way unless only its start meets the second).  IER 23 when an
// edge cannot be read or the loop does not close within TOL(1).
I4 ansfa2(const I4* edges, cI n, const R8* reference, R8* values, I ier);

// ---- finishing, relimiting, cleaning, reversing, joining curve records ----
// Sampling hints and boxes of every arc of a space curve (dimension 3).
I4 cadico(cI dimension, V curve);
// The same, arcs without coefficients (L < 4 or order 0) dropped.
I4 voiles(V curve);
// The stretch as a curve of its own (end arcs reparametrised, end arcs used over less than
// 1e-12 dropped, SpaceArc boxes recomputed), limits out (1, m, 0.0, 1.0); in place allowed.  1 for limits outside the
// record, or a copy longer than the input + 34 words (resaa1) / + 52 (resat1): not written.
I4 resaa1(cV curve, cV limits, V out, V limitsOut);
I4 resat1(cV curve, cV limits, V out, V limitsOut);
I4 resmaa(cV curve, cV limits, V out);
// Cleaning of a curve (mode 1 space curve, 2 on a plane, 3 on a limited surface): arcs
// outside the stretch and arcs shorter than tol2 removed, gaps up to tol1 closed, orders
// above 16 lowered, arcs pulled back into their cells.  Answer 0 nothing changed, 1 cleaned,
// 2 nothing usable left (an empty record written), 3 with IER 161 an inconsistent record.
// The second argument is not read; in place allowed; the output is never longer.
I4 elicou(cV curve, cI length, cV limits, cV support, cI mode, cR tol1, cR tol2, V curveOut, I lengthOut,
          V limitsOut, I ier);
// The reversed curve (kind 247 or 249) and the limits of the same stretch on it.  In place
// allowed.  IER 27 another kind, 161 an unreadable record or limits.
I4 rebour(cI kind, cV curve, cV limits, V out, V limitsOut, I ier);
I4 parvo(cV curve, cV limits, V out, V limitsOut, I ier);
I4 parva(cV curve, cV limits, V out, V limitsOut, I ier);
// One arc of the same order following arc a over [0, r1] and arc b over [1 - r2, 1] (r1 the
// share of a's used length), written at place; status 0, or 1 refused (orders or cells
// differ, or no fit within TOL(1)/10) with nothing written.  mode 1 space arcs, 2 uv arcs.
I4 dardar(cV arcA, const R8* rangeA, cV arcB, const R8* rangeB, cI mode, V place, R8* fractions, I status);
// The curve of arcs first..last (wrapping past A) with its head; IER 161 for a range
// outside the record.
I4 l1sbor(cV curve, cI first, cI last, I arcs, I words, V destination, I ier);

// 1 when the whole curve of kind 249 closes: arc 1 at 0 and arc A at 1 within TOL(1) in
// space (a support type other than 4 or 5 is inferred); 0 otherwise.
I4 iferm(cI kind, cV curve, cV support, cI supportType);
// 1 when a converted curve is suspect: a gap above TOL(1) between consecutive arcs of the
// stretch, an arc leaving its cell by more than 1e-6 (mode 5), or a stretch shorter than
// TOL(2); 0 otherwise.  Mode 4 plane, 5 limited surface.
I4 tstlar(cI mode, cV support, cV curve, cV limits);

// ---- boxes ----
// XyzBox of the stretch of a space curve (or of a line between its LineParameters), widened
// by TOL(1).
I4 volcol(cV curve, cV limits, V box);
// XyzBox of a canonical curve over t1..t2 (exact extremes) with its plane's record, or of a
// curve of kind 249 on its support (sampled, widened by TOL(1)).
I4 canenc(cV curve, cV support, V box);

// ---- queries by element ----
// Evaluation of an element (designation: its first i32 is the element number).  Surfaces
// (4, 5): cells n pairs (iu, iv), parameters n pairs (u, v); selector 1 points, 2 (Su, Sv),
// 3 (point, Su, Sv), 4 (Suu, Suv, Svv).  Curves (246, 247, 248, a 2/3 owner): cells[0] the
// arc for all n parameters; 1 points, 2 first derivatives, 3 both.  Edges (249) selector
// 35: (u, v, du/dt, dv/dt, iu, iv) per parameter.  IER 14, 27 (type or selector), 161 (arc
// or cell outside the record).
I4 ypreva(cI designation, const I4* cells, cI n, const R8* parameters, cI selector, R8* results, I ier);

// ==== Second share, part 1: conics, queries, curves carried between supports, points
// onto curves and surfaces, coincidence and matching ====
//
// Curve kinds of the projections: 3 a space curve (247), 4 a curve of kind 249 on a plane,
// 5 one on a limited surface.  Support flags: 1 plane, 0 limited surface.  A plane-section
// record (records.h) whose word 3 is the straight tag is a segment P + t D, any other a
// conic.  Table outputs (base, handle, position, count, length): handle 0 in allocates a
// table (altes, kind 3) of the record's length, a lent table is reused when count (its
// capacity) suffices and grown through its handle otherwise; word position + 1 of base is
// the record's first word; count := the capacity, length := the record's words; the caller
// releases the handle, also after a failure.  A refused allocation answers 36 (IER or
// status).

// Point and d/dt of a conic or segment record at t (the frame: its plane's PlaneRecord);
// tangents 3 doubles per parameter, not normalised.  1 for a record that is not a conic.
I4 canpt(cV record, cV frame, cR t, R8* point);
I4 cantan(cV record, cV frame, cI count, const R8* parameters, R8* tangents);
// The parameter of each point's foot: circles and ellipses in [t1, t1 + 2 pi) with t1 the
// record's word 6; open conics and segments the foot's own parameter.
I4 limcop(const R8* points, cV record, cV frame, cI count, R8* parameters);
// The conic parameter of the point's foot (as limcop), the foot and the plain distance.
I4 xptca2(const R8* point, cV record, cV frame, cI mode, R parameter, R8* foot, R distance);
// The segment (LineRecord and LineParameters, or a plane-section record from its words 4
// and 1) as one order-2 space arc: an 11-word record, limits (1, 1, 0.0, 1.0).
I4 lncr1(cV line, cV parameters, I length, V curve, V limits);
// The conic over t1..t2 (unbounded branches within their class range) as a space curve:
// order-10 arcs, a quarter turn or less each for circles and ellipses, halved until within
// TOL(1)/10; a branch shorter than TOL(2) gives the empty record (length 1).  limits out
// (1, m, 0.0, 1.0).
I4 cancrt(cV record, cV frame, V curve, V limits, I length);

// Point of arc k (numbers up to 2A wrap) of a curve of kind 249 on a limited surface /
// on a plane.  The scratch is not written.
I4 aretan(cV curve, cV surface, cI arc, cR t, R8* point, R8* scratch = nullptr);
I4 aretap(cV plane, cV curve, cI arc, cR t, R8* point);

// The support (element number) that carries the arc of the edge.  IER 14 the number does
// not convert, 27 not an edge, 161 an arc outside the record.
I4 yprsup(cI designation, cI arc, I support, I ier);
// position := the first of the k codes the element matches (1..k), 0 for none.  Codes
// (bytes class, form, variant, 0): 4611 plane; 73988 limited surface without a
// description; 205060 with a description of kind other than 0; 5447941, 7545093, 9642245,
// 11739397 canal types 1-4 (zone 51 kinds 21-24); 69892 a general curve with an arc of
// order 3 or more; 514 one whose arcs are all of order 2 or less (2/3 elements through
// their geometry).  IER 14 a number that does not convert.
I4 ysrtyp(cI designation, cI k, const I4* codes, I position, I ier);
// code := the i32 at bytes 4-7 of the support's zone 197, 0 without one; 1 (and IER 14 when
// the caller passes one) when the number does not convert.
I4 ytlfch(cI support, I code, I ier = host::scratchI4());
// Definition word of the surface record at index (relative to decale[8]): 0 open, 13
// closed in v, 23 closed in u, 30 both; spheres (zone 51 kind 5, u polar): without a full
// azimuth 0, 10 pole at u = 0, 11 at u = 1, 12 both; with it 133, 132, 131, 130.
I4 asurde(cI index, I word);

// Start and end points (six doubles) of an element in its own direction: curve elements
// 2/3 through their geometry, 246, 247, 248, edges 249, composite curves 12 (first
// member's start, last member's end, by the members' senses).  IER 14 not an element, 27
// another type or a record missing.
I4 tmnext(cI element, R8* ends, I ier);

// 1 when the linking arc's image (mode 5 limited surface, 4 plane) is shorter than TOL(2).
I4 tstlam(cI mode, cV surface, cV arc);

// The foot of point g (np 1 or 2) on the stretch, in group g: arc (the stretch's
// numbering), t, foot, d/dt of the image there, squared distance, flag 0 an orthogonal
// foot, 1 the nearest end.  kind 3, 4, 5; support not read for kind 3; mode not read.  IER
// 27 a bad kind or count, 161 an unreadable record, 23 no foot.
I4 xptcr3(const R8* points, cI np, cI kind, cV curve, cV limits, cV support, cI mode, I arc1, R t1, R8* foot1,
          R8* tangent1, R distance1, I flag1, I arc2, R t2, R8* foot2, R8* tangent2, R distance2, I flag2, I ier);
// The nearest point of the surface (designation's first word the element number): its
// plain distance, cells and local fractions (plane: cells 1, 1 and plane parameters).  IER
// 14, 27 not a support, 161 an unreadable record, 23 no convergence.
I4 wsddow(const R8* point, cI designation, R distance, I4* cells, R8* fractions, I ier);
// Newton from the given cells and fractions (overwritten), across cells: the surface point,
// its squared distance, Su, Sv.  IER 23 when it does not converge within the squared
// tolerance (the outputs are written), 161 an unreadable record.  mode is not read.
I4 wpptsr(cV surface, const R8* point, cI mode, cR tolerance, R uFraction, R vFraction, I uCell, I vCell,
          R8* surfacePoint, R distance2, R8* su, R8* sv, I ier);
// Canonical parameters of a point (zone-51 record): cylinder, cone p = angle from the
// reference in [theta0, theta0 + 2 pi), q = axial fraction from A; sphere p = azimuth, q =
// polar angle; torus p = angle around the axis, q = tube angle.  status (and function
// value) 1 when the point is farther than the tolerance, on the axis, or the kind is not
// served.
I4 ptsucb(const R8* point, cV description, cR tolerance, R p, R q, I status);
// Cells and local fractions of each point on the surface (canonical description or
// nullptr): status 0 within the tolerance, 1 projected but farther, 2 no orthogonal foot
// in the domain.  IER 161 an unreadable record (statuses 2).
I4 xyzuv(const R8* points, cI count, cV surface, cV description, cR tolerance, I4* uCells, I4* vCells, R8* u, R8* v,
         I4* statuses, I ier);

// Coincidence of two stretches on their supports within TOL(1): 0 no, 1 the same way, -1
// opposite ways.  IER 0, 161 an unreadable record.  The elements are not read.
I4 comare(cV limits1, cV curve1, cI element1, cV record1, cI flag1, cV limits2, cV curve2, cI element2, cV record2,
          cI flag2, I ier);
// The position on stretch 2 matching (arc 1, t1) on curve 1 (Newton from the same relative
// position, then the nearest point): IER 23 when none lies within 1.1 TOL(1), 161 an
// unreadable record.  The work record is not read.
I4 wmarto1b(cV record1, cI flag1, cV curve1, cV limits1, cI arc1, cR t1, cV record2, cI flag2, cV curve2, cV limits2,
            I arc2, R t2, cV work, I ier);
// The stretch of curve B between the points matching the two ends of the stretch on A; a
// closed B is walked past its closing point.  1 with IER 23 when an end has no match.
I4 wmarto(cV recordA, cI flagA, cV curveA, cV stretchA, cV recordB, cI flagB, cV curveB, V stretchB, I ier);
I4 marto(cV recordCut, cI flagCut, cV curveCut, cV span, cV recordOther, cI flagOther, cV curveOther, V spanOut);

// The stretch of a curve of kind 249 on a plane as a space curve (exact), on a limited
// surface (order-10 arcs within TOL(1)/10); limits out (1, m, 0.0, 1.0).  IER 36, 161, 23
// (no fit).
I4 wtapcp(cV plane, cV curve, cV limits, cV base, I handle, I position, I count, I length, V limitsOut, I ier);
I4 wlarcr(cV surface, cV curve, cV limits, cV base, I handle, I position, I count, I length, V limitsOut, I ier);
// The orthogonal projection of a stretch of a space curve on a plane (cells 1, 1): status 1
// every point within TOL(1) of the plane, 2 written but farther, 0 shorter than TOL(2)
// (nothing written), 36 refused.
I4 wpcrpl(cV curve, cV limits, cV plane, cV base, I handle, I position, I count, I length, V limitsOut, I status);
// The same into destination; 1 when the curve leaves the plane by more than TOL(1).
I4 mnpare(cI kind, cV curve, cV limits, cV plane, I length, V destination, V span);
// The stretch in a limited surface's parameters, split at cell borders (the seam of a
// closed grid by continuity): status 1 every point within TOL(1) of the surface, 0 it
// leaves it (no curve), 36 refused.  wpcrs2 is the same for a two-cell surface (the
// direction and seam value are not read).
I4 wpcrsr(cV curve, cV limits, cV surface, cI element, cV base, I handle, I position, I count, I length,
          V limitsOut, I status);
I4 wpcrs2(cV curve, cV limits, cV surface, cI element, cI direction, cR seam, cV base, I handle, I position,
          I count, I length, V limitsOut, I status);
// The same restricted to a UvBox: the march starts at arc slot 1 / parameter slot 1 (arc
// 0: the stretch's first end; its last end: backward).  Status 1 the whole stretch, 3 a
// part (slots 1 and 2 its first and last end on the space curve, in curve order), 0
// nothing, 36 refused.  The start point is not read.
I4 wpcrs4(cV curve, cV limits, cV surface, cV uvBox, I4* arcSlots, R8* parameterSlots, const R8* startPoint,
          cV base, I handle, I position, I count, I length, V limitsOut, I status);
// ==== end of second share, part 1 ====

// ---- definition of elements ----
// A new edge (249) on the support from the curve record (kind 249) and its limits; with a
// fifth word the edge joins the 124 ring of that element (a 2/3 owner: of its geometry).
// IER 142 no arc, a degenerate arc, a gap above TOL(2), an order above 16 or a stretch
// shorter than TOL(2); 27 malformed data, a cell outside the grid, a support of another
// type; 200 creation refused; 201 an element missing.
I4 defare(cI length, cV curve, cV limits, cI support, cI fifth, I edge, I ier);
// The same without ring, a temporary edge; the support is given first.
I4 dftare(cI surface, cI length, cV curve, cV limits, I edge, I ier);
// A point element (zone 2: x, y, z, 0.0); the first word is not read.
I4 defpt(cI first, const R8* point, I newPoint, I ier);
// A skin (13) whose parts are the n faces, with the anchor point as its text anchor
// (zone 4).  The first, fifth and sixth arguments and the zero words are not read.
I4 defski(cI zero, cI n, const I4* zeros, const I4* faces, cI zero2, cL flag, const R8* anchor, I skin, I ier);

// ---- drawing ----
// The surface's boundary and u count x v count iso lines drawn in the host display (a
// graphic entry of the host log); error word 0, 201 for an unknown element.
I4 gconsu(cI surface, cI standard, I error);
I4 gisosu(cI surface, cI standard, cI uCount, cI vCount, I error);

}  // extern "C"

// ======== Second share, part 2: definers, box tests, intersections, plane sections ========
//
// Table sets (the intersection routines' outputs): a support set is five arguments (base,
// handle, position, end-data position, capacity); a plane set four (base, handle, position,
// capacity).  Handle 0 in: the routine allocates (altes kind 3 on the base); a lent handle
// is reused, or grown when too small.  Out: word position + 1 of the base is the first
// curve record, the records follow one another (loncrb lengths), and word end-data
// position + 3(i - 1) + 1 starts curve i's CurveLimits over the whole curve; a plane set
// holds one 9-word PlaneSectionRecord per curve.  The caller releases every table made,
// also after a failure; a refused table answers IER 36.

extern "C" {

// ---- definers: owner + geometry elements, planes, surfaces ----
// Codes: 27 malformed data or a support of the wrong type, 142 data that must be cleaned
// first or an extent below TOL(2), 200 the definition refused, 201 an element missing,
// 36 storage refused; nothing is left after a failure.  A non-zero `edge` puts the new
// geometry on the 124 ring of that edge (of the geometry of a 2/3 owner).
// A curve element (type 3 of the subtype) on a new 247: zone 2 the record (arc boxes that
// are all zero recomputed), zone 3 the limits.  142: a stretch shorter than TOL(2), an arc
// of it shorter than TOL(2) or of order above 16, a gap above TOL(2).  nw: the words
// available (at least the record's length).
I4 defcrv(cI subtype, cI nw, cV curve, cV limits, cI edge, I newCurve, I ier);
// A line element (type 2) on a new 246: unit direction, the limits scaled to it
// (t1, t2, 0.0).  27 zero direction, 142 extent below TOL(2).  The first word is not read.
I4 defln(cI zero, const R8* line, const R8* limits, cI edge, I newCurve, I ier);
// A curve element (type 3) on a new 248 whose support is the plane element.  27 e < 0 or
// a <= 0 or a plane of another type, 142 length over t1..t2 below TOL(2), 201 no plane.
I4 defcan(cI zero, const R8* canonical, cI plane, cI edge, I newCurve, I ier);
// A plane element of the subtype, its record orthonormalised.  27 U, V parallel or a
// value not finite.  The flag (visibility) is not stored.
I4 defpl(cL flag, cI subtype, const R8* plane, I newPlane, I ier);
// A limited surface whose zone 2 is a copy of the record.  27 when the head and the patch
// lengths do not add up to `length` or an order exceeds 21.
I4 defsur(cI zero, cI length, cV surface, I newSurface, I ier);
// Completes a limited surface (element pointer): cell boxes, sampling counts and surface
// box recomputed in zone 2, zone 45 (SurfaceLimits) written; zone 51 kept.  The flag is
// not read.  IER 27 not a readable grid, 36 zone storage refused.
I4 surdes(cI surface, cI flag, I ier);
// A temporary limited surface of one bilinear cell covering the rectangle minimum (u, v)
// .. maximum (u, v) of the plane (element number), with zone 45; its element number out.
// IER 14 a number that does not convert, 27 not a plane or an empty rectangle.
I4 ysmtps(cI plane, const R8* minimum, const R8* maximum, I surfaceNumber, I ier);
// Places an edge (number) on the support S (number): the edge's stretch in space, reversed
// when the option's i32 (word 2) is negative, projected onto S and defined there as a
// temporary edge.  result 1: placed, the new edge and its limits out; 2: placed in part
// (the caller erases the new edge); 0: nothing made.  IER 14, 27, 36, or the codes of the
// curves carried.  The option's distance (word 1) is not read: TOL(1) decides.
I4 ytddmbs(cI edge, cI surface, cV options, I result, V limits, I newElement, I ier);
// The line through two points: limits (0.0, |P2 - P1|, 0.0) and LineRecord (unit
// direction, origin P1).  IER 23 when the points are closer than TOL(1).
I4 ptptln(const R8* p1, const R8* p2, R8* limits, R8* line, I ier);
// The class of a stretch of a space curve (32 samples per arc): 3 a point, 1 straight
// within TOL(2) (line: its LineRecord, lineLimits: its LineParameters), 2 planar within
// TOL(2) (plane: its PlaneRecord, origin the start point), 0 neither.  IER 27 unreadable.
I4 typcrv(cV limits, cV curve, I cls, R8* plane, R8* line, R8* lineLimits, I ier);
// The grid re-parametrised into the target (same length): operation 1 reverses u, 2
// reverses v, 3 both, 4 exchanges u and v.  1 for an unreadable record or operation (the
// target untouched).  The second source and the work outputs are not read.
I4 reosrf(cI operation, cI length, cV source, cV source2, V target, V work1 = nullptr, V work2 = nullptr);


// ---- surface against surface, plane against surface (table sets: see the block head) ----
// The common line of two planes, clipped to the model cube (half-size TOL(3)), as one
// order-2 arc on each plane.  IER 0 one curve; 6 parallel distinct planes, 7 the line
// misses the model cube, 129 coincident planes (no curve).
I4 wxplpl(cV plane1, cV plane2, V base1, I handle1, I position1, I end1, I capacity1, V base2, I handle2,
          I position2, I end2, I capacity2, I ier);
// General plane against limited surface: every curve of the section inside the surface's
// domain (its zone 45's domain when the flag is 1), on the surface and on the plane.
// IER 0 (N 0: none), 36 a table refused, 266 marching stopped at a tangency (the curves
// found stay).  The pair (the elements' numbers) is not read.
I4 wxplsrd(cV surface, cI hasLimits, cV zone45, cV plane, const I4* pair, V baseS, I handleS, I positionS,
           I endS, I capacityS, V baseP, I handleP, I positionP, I endP, I capacityP, I n, I ier);
// Finishing pass on wxplsrd's curves: curves whose ends meet within the tolerance are
// joined (on both supports), loops closed exactly, curves lying along an earlier one
// removed; n in: the curves, out: those left.  The pair and the types (5, 4) are not read.
I4 wxbouc(cV surface, cV plane, const I4* pair, cI typeS, cI typeP, cR tolerance, V baseS, I handleS,
          I positionS, I endS, I capacityS, V baseP, I handleP, I positionP, I endP, I capacityP, I n, I ier);
// General intersection of two limited surfaces inside their PackedUvBoxes (a box applies
// when its flag is 1), by marching.  IER 0 with n curves; 266 curves found but marching
// stopped at a tangency (the curves stay); 142 the surfaces cannot meet inside the boxes;
// 6 no intersection; 36 a table refused.
I4 tosrsr(cV surface1, cI flag1, const R4* box1, cV surface2, cI flag2, const R4* box2, V base1, I handle1,
          I position1, I end1, I capacity1, V base2, I handle2, I position2, I end2, I capacity2, I n, I ier);

// ---- box and position tests ----
// flag 0 when the infinite line (direction, then point: 6 doubles) meets the closed box
// (six f32, XyzBox order), 1 when it misses.
I4 xlnvol(const R8* line, cV box, I flag);
// indicator 0 when the plane meets the box (corners on both sides, or one within TOL(1)
// of it), 1 when the box lies on the side of U x V, -1 on the other.
I4 xplvol(cV plane, cV box, I indicator);
// indicator 0 when the two records describe one surface within the tolerance (planes:
// normals within TOL(5) either way and each origin within the tolerance of the other
// plane; grids: 3 x 3 samples of every cell of each within the tolerance of the other),
// 1 otherwise (a plane and a grid are never the same).  IER 27 an unreadable record.
// The mode is not read.
I4 surega(cV record1, cV record2, cI mode, cR tolerance, I indicator, I ier);
// result 1 when the planes of the two designations (first word: the element number)
// coincide: normals parallel within the angle either way and each origin within the
// distance of the other plane; 0 otherwise.  IER 14 a number that does not convert, 27
// not a plane.
I4 ysiiee(cI designation1, cI designation2, cR distance, cR angle, I result, I ier);

// ---- crossings and common pieces of two curves of kind 249 on one support ----
// Result columns from entry 1: arcs and parameters on each curve (arc numbers as the
// stretch counts them, past A on a wrapping stretch), the points in space (3 doubles).
// Packed count 100 h + s: entries 1..s single crossings in order along the first curve,
// then the ends of the common pieces, two per piece (its start on the first curve first).
// IER 50: more than `capacity` entries (the count tells how many, the first entries are
// written); 27 unreadable records.  Within the tolerance in space.
// xarart on a limited surface, xararp on a plane (plane parameters in model units).
I4 xarart(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity);
I4 xararp(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity);
// The same, the first curve's arc boxes kept between the calls of one pass in a table of
// data (handle, position, size: 0, 0 at the start of the pass; the caller frees it).
// IER 36 that table refused.  IER is written on every call.
I4 xaratf(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity, I scratchHandle, I scratchPosition, I scratchSize);
I4 xarapf(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity, I scratchHandle, I scratchPosition, I scratchSize);
// Reworks an answer in the columns (selector 4 plane, 5 limited surface): every entry
// refined, a common piece shorter than TOL(1) made one crossing, crossings closer than
// TOL(1) merged; the count changes accordingly.
I4 xarard(cI selector, cV support, cV curve1, cV limits1, cV curve2, cV limits2, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier);

// ---- a line against a support ----
// All hits (at most 10, sorted by t) of the infinite line (unit direction, then point: the
// utilit words 1-6) with the limited surface: cells, local fractions, line parameters.
// 1 when there are more than 10 hits or the line touches the surface or lies on it (the
// ray is dropped).
I4 xlnsur(cV surface, const R8* line, I4* uCells, I4* vCells, R8* u, R8* v, R8* t, I count);
// The hits of the line through the point along the unit direction with the support
// (element number): a table in the base of 12-word entries, word 1 i32 iu, i32 iv, words 2-3
// the fractions (plane parameters on a plane), word 4 t, words 5-7 the point, words 8-10
// the unit normal (Su x Sv, a plane's U x V), words 11-12 zero; the descriptor (handle,
// start: the first entry's word, capacity in words, count) is reused when large enough.
// degenerate 1 when the line lies on the support or touches it.  IER 14 a number that
// does not convert, 27 not a support, 36 the table refused.
I4 isgxlf(const R8* point, const R8* direction, cI support, V base, I4* descriptor, I degenerate, I ier);

// ---- plane sections of quadrics ----
// Section kinds: 1 a circle over a full turn, 2 circle or ellipse arcs, 3 hyperbola
// branches, 4 straight lines, 5 an ellipse over a full turn, 6 a parabola.
// The section of a sphere, cylinder or cone (zone-51 record) by the plane: count
// PlaneSectionRecords (at most 4, 9 words each) in the table, in the frame F (12 doubles:
// U, V in the plane, W = U x V, the origin: the foot of the sphere's centre, where the axis
// meets the plane, or the foot of the axis point A for a plane along the axis).  The
// conics of a cylinder or cone are limited to its axial range.  IER 6 with kind 1 and
// count 0: empty; 23 a tangent section (the sphere: no curve; a cylinder: its tangent line);
// 27 another kind.
I4 planca(cV plane, cV canonical, V table, R8* frame, I kind, I count, I ier);
// Defines, when the element word is 0, the subtype-24 plane of frame F (an equal one
// reused), and rewrites the conic record (the header: i32 kind, i32 0, the record's first
// 7 words) in that plane's parameters.  1 with IER 27, or the definer's code.
I4 cancal(cV header, const R8* frame, I planeElement, V record, I ier);
// The plane against a cylinder or cone (zone 51 and its grid): n curves limited to the
// description's angular and axial ranges, their PlaneSectionRecords in the plane set (in
// the frame planca gives) and their images on the plane and on the grid.  IER 0 (n 0: no
// section); 23 a tangent section; 27 another kind; 36 a table refused.  The fourth
// argument is not read.
I4 xrplca(cV plane, cV zone51, cV zone2, cI one, I n, I kind, V baseC, I handleC, I positionC, I capacityC,
          V baseP, I handleP, I positionP, I endP, I capacityP, V baseS, I handleS, I positionS, I endS,
          I capacityS, I ier);

// ---- two cylinders ----
// flag 1 when the two cylinders (element pointers, zone 51 of kind 7) cannot meet: their
// axis segments farther apart than r1 + r2 + tolerance, or parallel axes farther than that,
// closer than |r1 - r2| - tolerance or with disjoint axial ranges; 0 otherwise.  IER 27 a
// surface without a cylinder description.
I4 ysxjj0(cI cylinder1, cI cylinder2, cR tolerance, I flag, I ier);
// A PatchSurfaceRecord of the cylinder of a 14-word kind-7 description (one column per
// quarter turn of its angles, as the host's cylinders are made) in a table it allocates:
// base word index, length in words.  IER 27 not a usable kind-7 description, 36 refused.
I4 catcat(cV buffer, V base, I handle, I index, I length, I ier);
// Two cylinder surfaces (designations: element numbers; zone 51 of kind 7): parallel axes
// give the common generators, crossing axes with equal radii the two ellipses in the
// planes halving their angle, other pairs are marched on the grids.  IER 0 with n curves,
// 6 none; 1 with IER 266 when the marching stopped at a tangency, 14, 27, 36.  The third
// argument is not read.
I4 ysxjj1(cI designation1, cI designation2, cI zero, V base1, I handle1, I position1, I end1, I capacity1, V base2,
          I handle2, I position2, I end2, I capacity2, I n, I ier);
// Open and close the general-method bracket (a depth counter; nothing reads it to compute).
I4 wscond();
I4 wscont();

// ---- canonical descriptions against their grids ----
// IER 0: the description (copy of zone 51, kinds 5, 7, 9, 11) fits the grid's cell corners
// and centres within TOL(1); cylinders and cones are regenerated from the grid in the copy
// (A at the grid's axial start, B at its end, their radii, the reference towards the first
// corner, angles 0 to the grid's signed span), spheres and tori get the first angle's range
// of the grid (and a sphere its unit reference); only words 1-14 are written.  27 when it
// does not fit or the kind is not served.
I4 vercan(cV zone2, V copy, I ier);
// 0: the buffer (14 words) holds the cylinder's description limited to its grid (as vercan
// regenerates it); 1 with IER 27: not a cylinder grid.
I4 relcyl(cV zone51, cV zone2, V buffer, I ier);
// One-byte logicals: g1 true when the description's first angle (around the axis; a canal
// surface's spine) runs along the grid's u; g2 true when the grid parameter that carries
// the second angle increases with it.  1 for a kind not served.
I4 orisca(cV zone2, cV canonical, std::int8_t& g1, std::int8_t& g2);
// Cylinders and cones: h1 true when the circles are the grid's lines of constant v (the
// angle along u); h2 true when end A (radius word 8) is at the start of the axial
// parameter; the third is written false.  1 for another kind.
I4 cylcon(cV zone2, cV canonical, std::int8_t& h1, std::int8_t& h2, std::int8_t& third);
// The knot lists of the description's parameters at the grid's cell borders (list 1 the
// first canonical parameter, along the grid direction that carries it, cells + 1 values;
// list 2 the second; angles unwrapped, the smallest where ptsucb counts from) in one table
// of the base (start1, start2: their first words); order true when the first canonical
// parameter runs along u; sense1 / sense2 true when u / v increase with the canonical
// parameter they carry.  IER 27 kind not served, 23 a parameter not found, 36 refused.
// The tolerance is not read; further := 0.
I4 wlican(cV surface, cV canonical, cR tolerance, std::int8_t& order, std::int8_t& sense1, std::int8_t& sense2,
          I count1, I count2, V base, I handle, I further, I start1, I start2, I ier);

// ---- limiting curves of a surface ----
// The two sub-records of a zone-75 copy (i16 count, then sub-records: i16 length with the
// header, i16 direction flag, i16 curve kind, 0, then the data), for direction flag 1 and
// then 0: value = the length, position = the header's word (from 1 in the copy), word = 0,
// kind = the curve kind.  IER 6 (answer 1) when a direction has none, 27 malformed.
I4 wisbsp(cV copy, I value1, I position1, I word1, I kind1, I value0, I position0, I word0, I kind0, I ier);
// A circle element (3 + 248) on the subtype-24 plane of the frame (12 doubles: U, V, 3 not
// read, centre; an equal plane reused) from the circle record (5.0, then a
// CanonicalCurveRecord).  1 with IER always set: 27 not a circle record, the definers'.
I4 crecrb(const R8* circle, const R8* frame, I newElement, I ier);
// An edge on the surface element along its iso line (direction flag, fraction, cell:
// areiso), on the 124 ring of the circle element.  The circle's records, the iso record
// and the further word are not read.  IER 142 a collapsed side, the definers' codes.
I4 conli1(cI surface, cV surfaceRecord, cV circleRecord, cV frame, cI direction, cR fraction, cI cell, cV iso,
          cI circle, cI further, I ier);
// The stretch of an iso curve of the grid as a curve element: a line (type 2) when straight
// within TOL(2), else a general curve (type 3).
I4 conli2(cV surfaceRecord, cV iso, cV limits, I newElement, I ier);
// The whole iso curve on the surface element's grid (type 47 or a limited surface) as a
// general curve element.  IER 201 no surface, 27 no grid.
I4 c1nuis(cI surface, cV iso, I newElement, I ier);
// count (in: wanted, 2..11; out: written) points at equal parameter steps of a curve: a
// conic's zone 2 with its plane's record, a curve of kind 247 or an edge's of kind 249 with
// its support, over the stretch of its element's zone 3 (the whole curve for a record of
// no element).  IER 27 an unreadable record.
I4 cerdis(cV curve, cV support, I count, R8* points, I ier);

// ---- points of a cell turned into polynomial arcs ----
// s arcs of one degree d (in: the largest wanted; out: d, at most kept - 1) through the
// kept points' fractions (u column, v column n entries further), from the first point to
// the last, consecutive arcs meeting at points: each within the tolerance of its points in
// the weighted measure W1 du^2 + W2 dv^2 (weights: W1 column, W2 column m entries
// further), at its inner points along the directions (du column, dv column n entries
// further; (0, 0) not read) within their cosines, inside the box (u min, u max, v min,
// v max); the end tangents (2 x 2: start du, end du, start dv, end dv) followed where
// their flags (two i32) are 1.  In a table of the base (handle in: reused and grown): arc
// after arc, d + 1 u coefficients then d + 1 v coefficients, t in [0, 1]; first := the
// word of the first coefficient.  failure 0, or 1 with IER 23 (no fit), 27 (bad counts),
// 36 (refused).  The other arguments are not read.
I4 lisaco(cI kept, cI two, cI n, const R8* fractions, cL flag, cI m, const R8* weights, const R8* box,
          const I4* tangentFlags, const R8* tangents, const R8* directions, const R8* cosines, I degree, cI two2,
          cI zero, V scratch1, cI four, V scratch2, cR tolerance, cI code111, V base, I arcs, I handle, I first,
          I unread, I failure, I ier);

// ==== Explicit boundaries, copies, checks and mass properties ====
// ---- records carried by a transformation (TransformMatrix of platform/maths.h) ----
// Recomputes every cell box, the cells' sampling counts and the surface box of a patch
// grid; 1 for an unreadable record.
I4 volsur(V surface);
// The plane carried by a similarity: origin M O + T, U' = unit(M U), V' = unit(M V)
// re-orthonormalised; map := (factor of u, offset of u, factor of v, offset of v) with
// u' = map[0] u + map[1], v' = map[2] v + map[3] (the scale s, 0, s, 0).  IER 27 when the
// matrix is not a similarity or the record is degenerate.
I4 trpln(const R8* T, cV plane, V planeOut, R8* map, I ier);
// The curve of kind 249 on a plane carried with it: u' = map[0] u + map[1], v' = map[2] v
// + map[3] on every arc; in place allowed.  1 for an unreadable record.
I4 trare(const R8* map, cV curve, V curveOut);
// A canonical curve and its plane carried by an affine map: the plane as trpln frames it,
// the conic's centre, axes, size and parameters found from the image (a circle under a
// map that is not a similarity becomes an ellipse), the sense kept.  planeElement := an
// existing subtype-24 plane equal to the new plane record, 0 when none (the caller defines
// one).  success (logical) false for a degenerate image or record.  The flag is not read.
// trconi and isconi are one routine.
I4 trconi(cL flag, const R8* T, cV conic, cV plane, V conicOut, V planeOut, I planeElement, I success);
I4 isconi(cL flag, const R8* T, cV conic, cV plane, V conicOut, V planeOut, I planeElement, I success);
// A zone-51 description carried by a similarity (points mapped, directions by M made unit,
// radii times the scale; under a mirror the angular parameter that turns the other way is
// negated, so that the grid's parameters keep their description values; a revolution's
// axis is negated instead).  IER 23 when the matrix is not a similarity (nothing written),
// 27 a kind that is not served.  out may be the record.
I4 morgon(cV description, const R8* T, V out, I ier);
// The element's zone 51 carried in place (morgon); removed when the matrix is not a
// similarity; nothing without one.  IER 27 an unknown element, or the database's code.
// The flag is not read.
I4 trad51(cI element, const R8* T, cL inPlace, I ier);
// Zone 13 and zone 10 (records of the host: word 1 an i32 point count N, then N points of
// three doubles) with every point carried; trad13 into out (may be in), tdes10 in place.
// The element type and kind are not read.  1 for a negative count.
I4 trad13(cV in, cI type, cI kind, const R8* T, V out);
I4 tdes10(const R8* T, V record);
// The patch grid carried (every cell; boxes and sampling counts recomputed); out may be in.
// tpsurf is the same for a support carried into an integration frame.
I4 isosur(const R8* T, cV surface, V out);
I4 tpsurf(const R8* T, cV surface, V out);
// Members k1..k2 of the family table (positions from 1) that lie on one of the m listed
// subtype-24 planes (the plane itself, or an element whose support it is): the carried
// plane is defined (subtype 24, an equal one reused) and recorded as that plane's image in
// the list, in place of the listed pointer.  IER 27 a bad range, or the definer's code.
I4 iscr24(const I4* family, cI n, I4* planes, cI k1, cI k2, const R8* T, I ier);
// The geometry of the line and curve elements (2, 3) of the family whose geometric element
// (link 122) is not itself a member, carried in place (zone 2; the line's limits stay
// valid); the members' own records are the library's pass.  IER 27 an unknown member.
I4 rimgtra(const I4* family, cI n, const R8* T, I ier);

// ---- queries ----
// counts[0] := the arc count of a curve (1 for a line or a conic; 246, 247, 248, 249, or a
// 2/3 element through its geometry), or (NU, NV) of a surface ((1, 1) for a plane).  IER 14
// a number that does not convert, 27 another type.
I4 ysrsel(cI designation, I4* counts, I ier);
// (L) U and V of the plane record unit and orthogonal within TOL(2).
I4 lplnor(cV plane);
// index := 1 or 2, the surface parameter whose derivative at cell (1, 1), (0.5, 0.5) is the
// closer to parallel with the axis; IER 23 when neither is (both normal to it, or equally
// near), 14, 27 not a support.
I4 klgvdi(cI number, const R8* axis, I index, I ier);
// The description's own parameters (s, t) of a point: cylinder and cone (7, 9, and the
// canal types 2 and 3, kinds 22 and 23) the angle in [theta0, theta0 + 2 pi) and the axial
// fraction; sphere the azimuth and polar angle; torus the angles about the axis and about
// the tube; canal type 1 (kind 21, a straight spine) the distance along the spine from its
// point and the angle about it from the reference; canal type 4 (kind 24, the spine a
// circle of radius word 6 through the spine point, the reference pointing away from its
// centre) the angle along the spine and the tube angle.  Angles from the start of the
// description's range.  IER 23 a point farther than TOL(1) from the surface or on its axis,
// 27 a kind not served.
I4 ptsuca(const R8* point, cV description, R s, R t, I ier);

// ---- definition ----
// A temporary (and overlay) plane of the subtype whose record is the nine values with the
// origin replaced by the point (orthonormalised).  IER 27 parallel axes, the definer's code.
I4 dftpl(cL temporary, cL overlay, cI subtype, const R8* values, const R8* origin, I plane, I ier);
// Face output switch: tofaof saves it in the argument (logical) and switches it off;
// tofaon switches it to the saved value (on for true).
I4 tofaof(I saved);
I4 tofaon(cI saved);

// ---- curves along contours and closing lines, in tables of data ----
// One space curve along a composite curve (type 12): its members (ring 122) in order, each
// by its sense bit run backwards; lines and conics converted, curves relimited.  In a table
// of data (handle 0: allocated; a lent one reused or grown); index := the data word (from
// 1) of the record; length its words; limits (1, A, 0.0, 1.0).  IER 27 not a composite
// curve or a member of another kind, 161 an unreadable member, 36 the table refused.
I4 ccvpol(cI contour, I length, I index, V limits, I handle, I ier);
// The stretch of the closing line of a closed support between the parameter points X and Y
// (cells iu, iv; local fractions u, v): the seam's iso curve in a table of data (handle as
// ccvpol; start := its first data word, from 1) and the stretch between them.  IER 427 when
// X and Y do not lie on the two sides of one closing line, 36 the table refused, 161 an
// unreadable record.
I4 toarel(cV support, const I4* xCells, const R8* xFractions, const I4* yCells, const R8* yFractions, I handle,
          I start, V span, I ier);

// ---- checks ----
// Points (3 n doubles) and first derivatives Su, Sv (3 n each) of a support at n points
// (cells iu[], iv[], local u[], v[]; plane parameters on a plane).  1 when a cell is outside
// the grid (that point not written).
I4 pnsur4(cV surface, const R8* u, const R8* v, const I4* iu, const I4* iv, cI n, R8* points, R8* su, R8* sv);
// measure := the squared length in space of the stretch (kind 4 plane, 5 limited surface,
// 3 or 247 a space curve, the support not read).  The squared tolerance is not read: the
// caller compares.  IER 27 a bad kind, 161 an unreadable record.
I4 klcdis(cV curve, cV span, cI dimension, cV support, cI kind, cR squaredTolerance, R measure, I ier);
// The edge-limits check: fault 0 sound, 1 arc `arc` (the stretch's numbering) shorter than
// TOL(2) (tstla21: tol2), 2 the gap after it longer than TOL(1) (tstla21: tol).  1 only for
// unreadable records (IER 161) or a support type other than 4, 5 (27).
I4 tstla2(cI supportType, cV support, cV curve, cV limits, I fault, I arc, I ier);
I4 tstla21(cI supportType, cV support, cV curve, cV limits, cR tol, cR tol2, I fault, I arc, I ier);
// Removes one sliver (the shortest arc of the stretch, when it is shorter than tol1 over
// its used range and not the only one): the curve without it and the limits of the same
// stretch; a gap left in the middle is closed when it is at most tol2 (as elicou).  Answer 1
// written, 2 no sliver (nothing written), 3 with IER 27 a bad mode or 161 an unreadable
// record.  Modes as elicou; the second argument is not read.
I4 elico1(cV curve, V scratch, cV limits, cV support, cI mode, cR tol1, cR tol2, V curveOut, I lengthOut,
          V limitsOut, I ier);
// Global re-location of a point on a stretch of a curve of kind 249 (support type 4, 5; other
// values inferred): arc := the arc (the stretch's numbering) of the nearest foot and t its
// parameter, arc 0 when no foot lies within TOL(1).  IER 161 an unreadable record.
I4 aries(const R8* point, cV support, cI supportType, cV curve, cV limits, I arc, R t, I ier);

// ---- region integrals for mass properties ----
// Integrand codes, one per value (position 1..11 of the values; 0: value 0):
//   1 |N|, the area                     (any position)
//   2 X.N / 3, the volume               (any position)
//   3 x_k^2 N_k / 2, volume moments     (positions 2-4: k = x, y, z)
//   4 (y^3 N_y + z^3 N_z) / 3 ...       (positions 5-7: Ixx, Iyy, Izz of the volume)
//   5 x y z N_x, N_y, N_z               (positions 8-10: Iyz, Ixz, Ixy of the volume)
//   6 x_k |N|, shell moments            (positions 2-4)
//   7 (y^2 + z^2) |N| ...               (positions 5-7: Ixx, Iyy, Izz of the shell)
//   8 y z |N|, x z |N|, x y |N|          (positions 8-10)
// with X = (x, y, z) the support's point and N = Su x Sv; a code out of its positions gives
// 0.  Summed over a closed boundary with its senses the volume codes give the volume, its
// first moments and the InertiaTensor (Ixx, Iyy, Izz, Iyz, Ixz, Ixy) by the divergence
// theorem; the shell codes those of the surface.
// valais: the integrals over the rectangle (u from, u to, v from, v to) of the cell (2 x
// i32, iu then iv), oriented as given.  falais: over the strip between the arc (t0 to t1)
// and the iso line at the strip limit of its cell: direction 1 the integral over v from the
// limit to v(t), taken along u(t) (d u); direction 2 over u from the limit to u(t), along
// v(t) (d v); extent := the other parameter at t0 and t1.  1 for an unreadable record, arc
// or cell.  The sixth argument of falais is not read; count values are written (at most
// 11).
I4 falais(cV support, cV arc, cR t0, cR t1, cR stripLimit, cI zero, cI direction, R8* values, const I4* codes,
          cI count, R8* extent);
I4 valais(cV support, const I4* cell, const R8* ranges, R8* values, const I4* codes, cI count);
// The sub-grid of the cells covering the UvBox, its border cells restricted exactly to the
// box's fractions; status 0 done, 1 declined (the box covers the whole grid, or is empty or
// outside it: nothing written).
I4 relsrf(cV surface, cV uvBox, V out, I status);
// The plane over the parameter box (u min, u max, v min, v max) as a one-cell patch grid of
// cu = cv = 2 (bilinear term 0): the cell's (u, v) in [0, 1] at plane parameters u min + u
// (u max - u min), v min + v (v max - v min).
I4 palpor(cV plane, const R8* box, V surface);
// The plane with the same axes and its origin at the point's foot; ab := the foot's
// parameters in the old plane.  wtrare: the curve of kind 249 in the new plane's
// parameters (u - a, v - b); in place allowed.
I4 wtrpla(cV plane, const R8* point, V planeOut, R8* ab);
I4 wtrare(cV curve, const R8* ab, V curveOut);
// The UvBox of the edges' stretches (cells and fractions, lowest and highest in each
// direction; plane parameters with cells 1 on a plane).  IER 27 an edge that is not one,
// 161 an unreadable record.  The dimension code is not read.
I4 lisar(const I4* edges, cI count, cI dimension, V uvBox, I ier);
// ==== end of explicit boundaries, copies, checks and mass properties ====

}  // extern "C"

// ======== Point classification and projection ========

extern "C" {

// ---- points of patches and offset surfaces, distances, points and tangents of curves ----
// One point of a patch cell at local (u, v) (the fourth argument, 1, is not read).  1 for an
// unreadable patch.
I4 pnsur0(cV patch, cR u, cR v, cI one, R x, R y, R z);
// The point of cell (iu, iv) at (u, v) moved by offset along the unit normal (the limit
// normal where Su x Sv vanishes), into xOut, yOut, zOut.  Arguments 8-10 are not read or
// written (callers pass a point or scratch there); the sixth (1) is not read.  1 for a cell
// outside the grid or no normal.
I4 pnsur2(cV surface, cR u, cR v, cI iu, cI iv, cI one, cR offset, R x, R y, R z, R xOut, R yOut, R zOut);
// The distance in space between the surface's points at (u1, v1) and (u2, v2), each value
// cell + fraction (cell from 1; the cell floor(w) clamped to the grid, the fraction the
// rest).  Infinity for an unreadable record.
R8 sudis(cV surface, cR u1, cR v1, cR u2, cR v2);
// The n points (3 doubles each) of a curve of kind 247 at (arcs[i], parameters[i]), as
// wptcrv gives them.  1 for an arc outside the record (nothing written).
I4 eopter(cV curve, const I4* arcs, const R8* parameters, cI n, R8* points);
// The unit tangent at (arc, t) of a curve: type 246 a LineRecord (its direction), 247 a
// curve record (wptcrv's first derivative), 248 a CanonicalCurveRecord with its plane's
// record as reference (cantan).  The third argument (4) and the points table are not read.
// 1 for another type or a tangent that vanishes.
I4 mnptan(cI type, cV record, cI four, cV reference, cI arc, cR t, cV points, R8* tangent);

// ---- iso lines ----
// How many iso lines of each direction to draw in cell (iu, iv) of the limited surface
// (element number): with spacing > 0, ceil(L / spacing), L the length in space of the
// cell's middle iso line across the direction (u lines: along the line v = 1/2, v lines:
// along u = 1/2); otherwise ceil(density).  Within 0..50.  IER 14 a number that does not
// convert, 27 not a limited surface, 161 a cell outside the grid.
I4 yszdir(cI support, cI iu, cI iv, cR density, cR spacing, I uLines, I vLines, I ier);
// The iso line of a plane as a 7-word curve record: one order-2 arc in cell (1, 1),
// direction 0: u = value, v from -TOL(3) to TOL(3); direction 1 the other way.
I4 areisp(cI direction, cR value, V curve);

// ---- lengths along curves of kind 249 and positions by length ----
// The length along the curve on the surface (wclcar) or plane (wclcap) from (arcA, tA) to
// (arcB, tB), arc numbers up to 2A; negative when B comes before A.  status 0, or 1 (and
// function value 1) for unreadable records or arcs outside the record.
I4 wclcar(cV surface, cV curve, cI arcA, cR tA, cI arcB, cR tB, R length, I status);
I4 wclcap(cV plane, cV curve, cI arcA, cR tA, cI arcB, cR tB, R length, I status);
// The position (arc in 1..A, t) at signed length `length` along the curve from (arc, t),
// forward for a positive length; a closed curve is walked round.  status 0, or 1 when the
// curve ends first (its end is answered); function value 1 for unreadable records.
I4 wcpnar(cV surface, cV curve, cI arc, cR t, cR length, I arcOut, R tOut, I status);
I4 wcpnap(cV plane, cV curve, cI arc, cR t, cR length, I arcOut, R tOut, I status);
// The position (arc in the stretch's numbering, t) at that fraction of the stretch's length
// on the support (type 5 limited surface, 4 plane, another inferred).  status 0, or 1 for
// unreadable records.  The third argument and the two work areas are not read.
I4 parbar(cI type, cV support, cI zero, V work1, cV curve, cV stretch, cR fraction, I arc, R t, V work2, I status);

// ---- points onto edges, arcs and surfaces; the on-boundary test ----
// The nearest point of an edge's stretch (its zone-2 curve and zone-3 limits) on a limited
// surface (arimes) or a plane (arives): the foot, its (arc, t) and the plain distance.  The
// work area and the flag are not read.  1 for unreadable records.
I4 arimes(const R8* point, cV curve, cV surface, cV limits, V work, cI flag, R8* foot, I arc, R t, R distance);
I4 arives(const R8* point, cV curve, cV plane, cV limits, V work, cI flag, R8* foot, I arc, R t, R distance);
// Newton projection of a point (dimension 1..3 coordinates) onto the polynomial arc whose
// row k (of n rows of three doubles) holds its coefficients of degree k - 1, from t (t
// kept in [0, 1], steps halved while the distance grows): t and the squared distance out;
// status (and function value) 0 when a step fell below TOL(2) in space (as read at the
// call) or no step improves, 1 otherwise.
I4 biter(const R8* rows, R t, const R8* point, R distance2, cI n, cI dimension, I status);
// The orthogonal feet of the point on the limited surface, nearest first.  i = 0 in: all
// feet computed (the stationary points of the distance: nearest, saddles and farthest;
// feet within TOL(1) merged) and the first answered; any other i: the next one.  Out: i = 0
// no (further) foot; else (i, j) its cell, (u, v) its fractions, the foot, Su and Sv.  The
// list is kept until the next call with i = 0.  1 for an unreadable record at a first call.
I4 souper(const R8* point, cV surface, R u, R v, I i, I j, R8* foot, R8* su, R8* sv);
// The same with tolerances (merge, border): feet within `merge` of each other are one; a
// point of an open side whose offset along the side vanishes and across it is within
// `border` is a foot too.  One list with souper.
I4 soupex(const R8* point, cV surface, const R8* tolerances, R u, R v, I i, I j, R8* foot, R8* su, R8* sv);
// 1 when the point (cell iu, iv, fractions u, v) of the limited surface lies within
// max(TOL(1), tol x its parametric speed max(|Su|, |Sv|)) of one of the n edges, 0
// otherwise.  Edge k's zone-2 and zone-3 records are at words zone2[k], zone3[k] (from 1)
// of `area`.
I4 yetris(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* zone2, const I4* zone3, cR tol);

// ---- lines, conics and curves against planes and surfaces ----
// Room of the result tables: the count n given on entry, or 10 when it is not positive.
// The line (unit direction, then a point: utilit words 1-6) against the plane: code 0 a
// hit at t (signed distance along the direction) with plane parameters (u, v); 6 parallel
// (|D . N| < 1e-12), 7 in the plane (within TOL(1)); function value 1 with 6 and 7.
I4 xlnpl1(const R8* line, cV plane, R u, R v, R t, I code);
// The hit point of a LineRecord with the plane; 1 with IER 6 parallel, 7 in the plane.
I4 xlnpln(cV line, cV plane, R8* point, I ier);
// The hits of the line (LineRecord, t the line's parameter) with the limited surface offset
// by the distance along its unit normal, in order along the line: cells, fractions, t.  IER
// 0; 50 more hits than room (the first kept); 7 the line lies on the surface; 368 it touches
// it (hits closer than the tolerance are one; the hits are answered); 129 the surface is
// planar and the line parallel to it; 36 the offset surface's work table refused; 161 an
// unreadable record; 23 a normal that vanishes.  Function value 1 with 36, 161, 23, 27.
I4 xlnsut(cV surface, cR offset, cV line, cR tolerance, I4* iu, I4* iv, R8* u, R8* v, R8* parameters, I n, I ier);
// The crossings (at most 2, increasing parameter) of a circle (CanonicalCurveRecord with
// its plane's record) with the plane; bounded (a one-byte logical): within the record's
// t1 .. t2, else one turn from t1; a touch within the tolerance is one crossing.  IER 0 (n
// may be 0); 129 (function value 1) the circle lies in the plane; 27 unreadable records.
I4 xplcit(cV plane, cV circle, cV circlePlane, cL bounded, cR tolerance, I n, R8* points, R8* parameters, I ier);
// The same for any conic (hyperbola and parabola unbounded within TOL(3) of the model), with
// the points' parameters (u, v) in the cutting plane.  Function value 1 when there is
// nothing more: no crossing (IER 0) or the conic lies in the plane (IER 129).  The two
// logicals after `bounded` and the work table are not read.
I4 xplcan(cV plane, cV conic, cV conicPlane, cR tolerance, cL bounded, cL first, cL second, I n, R8* points, R8* u,
          R8* v, R8* parameters, V work, I ier);
// The crossings of a curve of kind 247 with the plane, in curve order (an arc lying in the
// plane gives its ends; a touch within the tolerance is one crossing): arc numbers and
// parameters; n = 100 when there are more than the room (the first kept).  1 for unreadable
// records.
I4 xplcrt(cV plane, cV curve, I4* arcs, R8* parameters, I n, cR tolerance);
// The crossings of a curve of kind 247 with the limited surface offset by the distance, in
// curve order: cells, fractions, arc numbers, parameters.  Codes as xlnsut (7: the curve
// lies on the surface; 129: a planar surface and a curve in a parallel plane).
I4 xsrcrt(cV surface, cR offset, cV curve, cR tolerance, I4* iu, I4* iv, R8* u, R8* v, I4* arcs, R8* parameters, I n,
          I ier);
// The hits (at most 4, in order along the line) of a LineRecord with a canonical surface
// (zone 51 of kind 5, 7, 9 or 11), within its angular and axial ranges unless the type-25
// flag is true, within the LineParameters (± tolerance) when bounded is true: points, line
// parameters (written into both parameter tables), foot = the line parameter of its nearest
// approach to the axis (a sphere: to the centre).  kind 0; 11 the line lies on the surface
// (the ends of the ruling in range are answered), 12 it touches it, 13 it runs along the
// axis.  IER 27 (function value 1) a kind not served or a degenerate record.
I4 wxlncs(cV description, cV line, cV limits, cL bounded, cL unlimited, cR tolerance, R8* points, R foot, I count,
          R8* parameters, R8* parameters2, I kind, I ier);
// wxlncs within the line's limits and the ranges, each hit placed in the support's cells
// (xyzuv): cells, fractions.  own 0; 27 (wxlncs), 23 a hit that has no foot within the
// tolerance, 161 an unreadable support.  The constants 4, 1, 2 and the work table are not
// read.
I4 wxlica(cV surface, cV description, cV line, cV limits, cR tolerance, cI four, cI one, cI two, R8* points,
          R8* parameters, V work, I count, I4* iu, I4* iv, R8* u, R8* v, I kind, I own);

// ---- filters and compaction of crossings (entry k from 0; a flag 0 drops an entry) ----
// Clears into flagsOut (which may be flags) the flag of every entry whose line parameter
// lies outside [t1 - tolerance, t2 + tolerance] of the LineParameters.  n is not read.
I4 intlid(cV limits, cI count, const I4* flags, const R8* parameters, cI n, I4* flagsOut, cR tolerance);
// The same for crossings (arc, t) of a curve of kind 247 outside its stretch (CurveLimits;
// an arc a turn later counts on a stretch past the closing point), with a slack of
// tolerance / |C'(t)| in parameter.  The constants 4, the reference record and n are not
// read.
I4 intlim(cV curve, cV limits, cI four, cV reference, cI four2, cR tolerance, cI count, const I4* flags, const I4* arcs,
          const R8* parameters, cI n, I4* flagsOut);
// The flagged entries in order into the output tables (which may be the input tables): arc
// numbers, parameters, points (3 doubles); n := their count.  The work tables are not read.
I4 inttas(cI count, const I4* flags, const I4* arcs, const R8* parameters, const R8* points, cV work, I n,
          I4* arcsOut, R8* parametersOut, R8* pointsOut, V workOut);
// The same with four tables more, the cells (i32) and fractions (f64) of the crossings.
I4 intta2(cI count, const I4* flags, const I4* arcs, const R8* parameters, const R8* points, const I4* iu,
          const I4* iv, const R8* u, const R8* v, I n, I4* arcsOut, R8* parametersOut, R8* pointsOut, I4* iuOut,
          I4* ivOut, R8* uOut, R8* vOut);
// The n points sorted along the line through the first and the one farthest from it
// (stable); close := how many lie closer than TOL(1) to their predecessor (they are kept).
I4 ordpt(cI n, R8* points, I close);
// The words cancrt needs for the conic (its curve record and the three limit words): over
// t1 .. t2 when bounded is 1, otherwise over the range the callers put in an unbounded
// copy (0 .. 2 pi for circles and ellipses, +-ln(2 TOL(3) / a) for a hyperbola,
// +-sqrt(TOL(3) / a) for a parabola).  1 for a record that is not a conic.
I4 canal(cV record, cI bounded, I size);

}  // extern "C"

// ======== Solid construction, part 1: queries, checks, carried curves, feet, crossings,
// definers ========

extern "C" {

// ---- record lengths, sampling hints, patch points ----
// length := 4 + the patch lengths of a patch surface record; 1 (length 0) for an unreadable
// record.
I4 lonsrf(cV surface, I length);
// Sampling hint of a UvArc between t0 and t1 on a plane, its turning measured in the
// parameter plane, times the scale: 2 for a straight or degenerate arc, else
// clamp(ceil(turning / (pi/16)) + order, 3, 50), within 2..50.  The second, fourth and fifth
// arguments are not read.
I2 nages(cV arc, cI zero, cR scale, cI dimension, cI zero2, cR t0, cR t1);
// The hints (nages) of every arc of a curve of kind 249 on a plane whose hint is 0.  IER 0;
// 161 for an unreadable record.  The limits are not read.
I4 cadiap(cV plane, V curve, cV limits, I ier);
// One point of a patch cell at local (u, v), as pnsur0 (the fourth argument is not read).
I4 tiroir(cV patch, cR u, cR v, cI one, R x, R y, R z);

// ---- queries by designation or element (designations: the first i32, an element number) ----
// The curve's stretch: a general curve (or an edge) its zone 3, a line (1, t1, 1, t2) from
// its LineParameters, a conic (1, t1, 1, t2) from words 6 and 7; 2 and 3 owners through
// their geometry.  IER 14 a number that does not convert, 27 another type or a zone missing.
I4 yprlel(cI designation, I firstArc, R t1, I lastArc, R t2, I ier = host::scratchI4());
// The element's box (minimum and maximum corners), widened by TOL(1): curves over their
// limits (lines, conics and edges exactly, general curves by the Bezier hulls of their
// arcs), limited surfaces by the hulls of their cells, faces from zone 180, points.  A plane,
// and an element that reaches the model's bound (a line's limits, or a coordinate, at
// TOL(3) - TOL(1) or beyond) answer 1 with IER 4577 and the corners -TOL(3), +TOL(3).  IER
// 14 a number that does not convert, 27 another type or a record missing.
I4 ysrxyz(cI number, R8* minimum, R8* maximum, I ier);
// The curve's length over its limits (a line |D| |t2 - t1|, a general curve longa1, a conic
// canlon, an edge longa2 on its support).  IER 14, 27.
I4 ysismp(cI designation, R value, I ier);
// The general form of a curve element (a 2 or 3 owner, its 247 or 248 geometry; 232
// resolved): answer 1 for a 247 (its zones 2 and 3), for a 248 (its conic as a space
// curve) and for a 246 (its segment as one straight arc), each of the last two made once and
// kept as the element's zone 24: the curve record followed by its three limit words; 2 for a
// curve whose geometry or a zone is missing; 0 for what is not a curve.  Outputs (adres1 addresses, relative to decale[8]; all 0 unless the answer is 1):
// the record's length in words, the record, the limits, the limits' length, the arc count,
// the geometry's subtype.  adrcrv is the same routine.
I4 adrcr3(cI element, I length, I arcs, I limits, I limitsLength, I arcCount, I subtype);
I4 adrcrv(cI element, I length, I arcs, I limits, I limitsLength, I arcCount, I subtype);

// ---- end points and tangents, lengths, knot intervals ----
// The start and end points (six doubles) of a curve element (2, 3 through their geometry;
// 246, 247, 248, 249) in its own direction, and the unit tangents there (six doubles).  code
// 0; 14 not an element, 27 another type, a record missing or a tangent that vanishes.  The
// option and the two scratch arguments are not read.
I4 tmnextg(cI option, cI element, V scratch1, V scratch2, R8* ends, R8* tangents, I code);
// The ends of a member record (type 246: g a LineRecord, l its LineParameters; 247: a curve
// record and its limits; 248: g a CanonicalCurveRecord, x its plane's PlaneRecord, l not
// read) and the unit tangents there; 1 for unreadable records or a vanishing tangent.  The
// mode is not read.
I4 extmn1(cI type, cV g, cV l, cI mode, cV x, I firstArc, I lastArc, R t1, R t2, R8* start, R8* end,
          R8* startTangent, R8* endTangent);
// The free ends of a composite curve: ends := (first member, its sense, last member, its
// sense), senses +1 / -1; p1 the first member's start (its end when reversed), p2 the last
// member's end; n := the number of free ends: 2, one less when the two agree within TOL(2)
// in each coordinate, one less for an end beyond TOL(3).  1 for another element.
I4 ccvext(cI composite, I4* ends, I n, R8* p1, R8* p2);
// Length of the stretch of a space curve (1 for unusable records) and of a conic over t1 ..
// t2 (1 for a record that is not a conic).
I4 longa1(cV curve, cV limits, R length);
I4 canlon(cV canonical, R length);
// The knot interval that holds the value among the used knots of one direction (the first
// whose multiplicities sum above the degree to the last whose trailing multiplicities do):
// patch 1 .. (last - first) with knots(first + patch - 1) <= value < knots(first + patch),
// the last interval closed.  IER 23 outside the used knots.  Arguments 1, 2 and 8 are not
// read.
I4 fndar1(cI zero, cI one, cR value, cI degree, cI knotCount, const R8* knots, const I4* multiplicities, cI one2,
          I patch, I ier);

// ---- reversing, joining and checking curve records ----
// Reverses the element's curve in the model (a 2/3 owner through its geometry): a 247's
// zones 2 and 3 rewritten reversed (a composite-member zone 3 in both copies; its zone-45
// end points exchanged), a 246's direction and limits negated.  code 0; 27 for a conic or
// another type, 14 not an element, or the element database's code.
I4 mnpinv(cI element, I code);
// The stretch of edge 1 (reversed with mode 1) followed by that of edge 2 (reversed with
// mode 2) as one curve in the table (room: words1 + words2), limits out (1, m, 0.0, 1.0),
// count := its words.  IER 23 when the junction gap in space on the support exceeds the
// tolerance; 36 the work table refused; 50 a join longer than the room; 161 unreadable
// records.  The work words are not read.
I4 cctare(cV curve1, cV limits1, cI words1, cV curve2, cV limits2, cI words2, cV support, cI mode, I work1, I work2,
          cR tolerance, V table, V limitsOut, I count, I ier);
// 1 when the stretch of a curve of kind 249 (or 247) closes within TOL(1), as itoclo.
I4 iferml(cI kind, cV curve, cV support, cI supportType, cV limits);
// logical := true when each member (its end in its sense; senses one byte each, bit 0 set:
// the member runs from its end to its start) meets the next member's start within TOL(1).
// IER as tmnext for a member that cannot be read.  The second argument is not read.
I4 vertrou(cI n, cI one, const I4* members, const std::int8_t* senses, I logical, I ier);
// The verdict on a space curve's stretch in IER: 0 sound; 124 sound with gaps between
// TOL(2) and TOL(1); 27 an arc of the stretch shorter than TOL(2) (or none); 88 a gap above
// TOL(1) or limits outside the record; 161 (function value 1) an inconsistent record.
I4 vercou(cV curve, cV limits, I ier);
// defect := the junctions of the stretch (with the closing one when closed, a logical) at
// which the tangents turn by more than alpha or the arcs leave a gap above the tolerance.
// The constant, the first output and the four work areas are not read or written.
I4 discou(cV curve, cV limits, cL closed, cI two, cR tolerance, V first, V a, V b, cR alpha, I defect, V a2, V b2);
// curvature := |r' x r''| / |r'|^3 at (arc, t) of a space curve; IER 1 where |r'| < 1e-12, 161
// an arc outside the record.  The constants and the three further outputs are not read.
I4 wcoumo(cV curve, cI one, V output, cI arc, cR t, cI one2, cI zero, R curvature, V o2, V o3, I ier);
// IER 0 exactly where defln, defcrv, defcan and defare accept the data, else their codes
// (tdfare in status, its limits first normalised in place: a start within 1e-9 of 1.0 moves
// to the next arc at 0.0, an end within 1e-9 of 0.0 to the previous arc at 1.0).
I4 tdfln(const R8* line, const R8* limits, I ier);
I4 tdfcrv(cI nw, cV curve, cV limits, I ier);
I4 tdfcan(const R8* canonical, I ier);
I4 tdfare(cI nw, cV curve, V limits, cI support, I status);

// ---- curves carried between supports and forms (table outputs as wtapcp) ----
// wtapcp with options: reverse (a logical) writes the reversed curve and the limits of the
// same stretch on it; whole (a logical) converts every arc and keeps the given limits.  The
// sixth argument is not read.
I4 wtapcd(cV plane, cV curve, cV limits, cL reverse, cL whole, cV aux, cV base, I handle, I start, I count, I nw,
          V limitsOut, I ier);
// Where wtapcd (neither option) would give one space arc of order 2 over its whole range:
// that arc (SpaceArc::words(2) words, the coefficients to the bit, hint and box zero) in
// arc, no table; else 1 and nothing written.
I4 wtapsg(cV plane, cV curve, cV limits, V arc);
// wlarcr within TOL(1) 10^-s for the setting s in 1..6 (else TOL(1)/10); with the arc
// switch on (wlisnbi), one space arc per arc of the curve, IER 23 when one does not fit.
// The fourth argument is not read.
I4 wlarc4(cV surface, cV curve, cV limits, cV aux, cI setting, cV base, I handle, I start, I count, I nw,
          V limitsOut, I ier);
// Sets the arc switch to value; 666 leaves it and answers it in value.
I4 wlisnbi(I value);
// The orthogonal projection of a space curve's stretch on the plane into the caller's area
// (room: twice the input's length), limits (1, m, 0.0, 1.0); status 1 written, 0 a
// projection shorter than TOL(2) (nothing written).  1 for unreadable records.
I4 copuls(cV curve, cV limits, cV plane, V curveOut, V limitsOut, I status);
// The conic (its plane's PlaneRecord as frame) as a space curve followed by its limits (1,
// m, 0.0, 1.0) in a table of the base: handle (0: a new table; the caller frees it), arcs
// := the record's first word (from 1 in the base), words := its length, limits := the
// limits' first word; scratch := the table's capacity.  1 for a record that is not a conic
// or a table refused (a handle of 0 then stays 0).  The third argument is not read.
I4 cancv3(cV canonical, cV frame, cI one, cV base, I scratch, I arcs, I words, I limits, I handle);

// ---- points onto space curves, coincidence of model edges ----
// Option 11: the orthogonal foot of the point on the stretch of a space curve nearest to it
// (|(P - F) . T| within the first tolerance); when there is none, the end of the stretch
// beyond which the point's projection on the end tangent lies by at most the second
// tolerance; arc 0 when neither (function value 0).  t, arc (the stretch's numbering), the
// foot and the unit tangent out.  1 for another option or unreadable records (arc 0).
I4 kuipag(cI option, const R8* point, cV curve, cV limits, const R8* tolerances, R t, I arc, V zero1, V zero2,
          R8* foot, R8* tangent);
// The nearest point of the stretch (ends included) by a branch and bound over the arcs'
// Bezier boxes; arc 0 only for a curve without arcs.
I4 kuipar(const R8* point, cV curve, cV limits, R t, I arc, R8* foot, R8* tangent);
// comare on two model edges (flags 1 plane, 0 limited surface); the edge numbers and
// surface designations are not read.
I4 comarb(cI edgeA, cV limitsA, cV curveA, cI surfaceA, cV recordA, cI flagA, cI edgeB, cV limitsB, cV curveB,
          cI surfaceB, cV recordB, cI flagB, I ier);

// ---- crossings ----
// The number of points where a stretch of kind 249 on its support (kind 4 plane, 5 limited
// surface) meets itself within the tolerance: the crossings of its arcs, inside one arc and
// between neighbours as well (their joints not counted), and the closing point of a stretch
// that closes; the first ten in points (3 doubles each,
// the closing point first).  IER 50 more than ten (the count is answered), 27 unreadable
// records (count 0).
I4 xarapa(cV support, cI kind, cV curve, cV limits, cR tolerance, R8* points, I ier = host::scratchI4());
// count := the intersection points of two curve elements (lines, conics, general curves,
// edges; 2 and 3 owners) in space within TOL(1), a common piece counting 2.  IER 14, 27, 161
// for an element that is not such a curve or unreadable records.  The logicals are not read.
I4 xelel1(cI element1, cI element2, cL l1, cL l2, cL l3, cL l4, cL l5, cL l6, I count, I ier);

// ---- surfaces and elements ----
// Logicals (32-bit words): l2 true when the sides u = 0 and u = 1 of the grid coincide
// within the tolerance (TOL(1) when not positive), l3 when v = 0 and v = 1 do, l1 = l2 or l3.
// IER 27 for an unreadable grid.  The designation is not read.
I4 revolu(cI designation, cV surface, cR tolerance, I l1, I l2, I l3, I ier);
// A circle element: an owner (3) with a 248 (words 2-8 of the circle record, whose word 1 is
// 5.0) on the subtype-24 plane of the frame (an equal one reused).  IER 27 another record,
// or the definers' codes; a plane made for a failed circle is erased.
I4 crecr1(const R8* circle, const R8* frame, I curve, I ier);
// Zone 45 of a general curve element (or its owner) from the given record and limits: the
// length, the start point, the end point.  IER 27, or the element database's.
I4 crvdes(cI element, cV curve, cV limits, I ier);
// The synonym (its number) of the element (a number): recsyn's answer; for an edge whose
// geometry has no curve element, a new owner (2 or 3) on that geometry's ring 122 (a new
// curve element on the edge's space curve, recorded as its synonym, when a composite curve's
// ring holds the geometry); for an edge without geometry, a new curve element on its space
// curve, on the edge's ring 124.  flag 0 a synonym given, 1 the element cannot have one (IER
// 0).  IER 14, or the definers' codes.
I4 cresyn(cI boundary, I synonym, I flag, I ier);
// An empty composite curve (type 12 of subtype defa; zone 2 one word, no member).  defb is
// not stored.
I4 defccv(cI defa, cI defb, I curve, I ier);
// The plane through three points: O = P1, U = unit(P2 - P1), V = the unit part of P3 - P1
// normal to U.  IER 23 when P2 or P3 lies within TOL(1) of P1 or of the line P1 P2.
I4 fpln(const R8* p1, const R8* p2, const R8* p3, R8* plane, I ier);
// The ruled surface from space curve 1 (v = 0) to space curve 2 (v = 1): both split at the
// arc ends of either (as fractions of the whole curve), one cell per pair, cu the larger
// order, cv 2; boxes and sampling counts computed.  The surface needs 4 + sum (6 cu + 5)
// words.  1 for unreadable records or an order above 21.
I4 regals(V surface, cV curve1, cV curve2);
// The grid reversed (mode 1 u, 2 v, 3 the orientation, by reversing v) into out (which may
// be the source).  IER 27 for an unreadable grid or mode.
I4 wreobi(cV surface, cI mode, V out, I ier);

}  // extern "C"

// ======== Solid construction, part 2: splines turned into polynomial arcs ========
// The spline table (host/geometry/splinetable.h): a utility table of 8-byte rows: row 1 the
// i32 dimension and NP, row 2 the i32 degree and K = NP + degree + 1, row 3 the i32
// rational flag (1 with weights) and 0, rows 4 .. 3 + K the knots, then the NP control
// points point after point (dimension doubles each), then the NP weights (1.0 without
// weights).  Its arcs are the knot intervals of positive length between knots degree + 1 and
// NP + 1 (counted from 1), as rbclcp counts them.

extern "C" {

// table := a new utility table holding the spline of NP control points (dimension 1 to 3,
// doubles point after point) of that degree (0 to 20) on its K knots; aux1 its NP weights,
// or none when aux1 is null or its first double is <= 0.  IER 27 fewer than degree + 1
// points, a bad dimension or degree, knots that decrease or are not finite, a weight that is
// not positive; 36 the table refused (table := 0 on any failure).  The other arguments are
// not read.
I4 rbcstr(cI dimension, cI np, const R8* points, cI k4, cR k5, cI degree, cV aux1, cI k8, cI k9, cV aux2,
          const R8* knots, I table, I ier);
// Arc k (as rbclcp counts) of the spline in the table contents, in the power basis over its
// interval mapped to [0, 1]: m = degree + 1 coefficients per coordinate, constant first, the
// coordinates one after the other (u then v).  A rational arc is interpolated at order m
// and must lie within TOL(1)/10 of the spline (else IER 23).  IER 27 contents that are not a
// spline table, another degree than the table's, k outside 1 .. the arc count.  k5 is not
// read.
I4 rbcpol(cV contents, cI k, cI degree, R8* coefficients, cI k5, I ier);
// The arc (counted as rbclcp counts) and local parameter in [0, 1] of the spline parameter
// t, from the knot vector of `count` knots of a spline of order m: t in [knot m, knot
// count - m + 1] (within 1e-12 of its length); a knot shared by two arcs starts the later
// one, the last knot ends the last arc.  IER 23 for t outside, 27 for knots that decrease or
// leave no arc.  The fourth argument is not read.
I4 parpnu(cI m, const R8* knots, cI count, cI k4, I arc, R local, cR t, I ier);
// first := the smallest i with mult(1) + ... + mult(i) > degree (the first knot interval a
// support direction uses); IER 27 when there is none.  The knots are not read.
I4 idebvn(cI degree, cI distinctKnots, const R8* knots, const I4* multiplicities, I first, I ier);

}  // extern "C"
// ======== end of solid construction, part 2 ========
