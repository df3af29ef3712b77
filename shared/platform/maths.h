// The host's mathematics library: record locators, polynomials and quadrature, vectors,
// distances, points, lines, planes, matrices, patch polynomials and the box dumps.
//
// C linkage, arguments by reference (see platform/types.h).  Points and vectors are three
// consecutive doubles (two for the dimension-2 calls); a polynomial block is n doubles,
// constant term first.  Results: 0 success, 1 failure, unless a declaration says otherwise;
// IER is 0 on success.  Every routine reads all its inputs before writing, so outputs may
// overlay inputs.
//
// Layouts:
//   LineRecord       6 doubles: direction D, then point Q; point(t) = Q + t D
//   PlaneRecord      9 doubles by coordinate: 1, 4, 7 origin O; 2, 5, 8 axis U; 3, 6, 9
//                    axis V; point(a, b) = O + a U + b V; normal U x V
//   TransformMatrix  12 doubles: V1, V2, V3 (images of the unit axes), translation T;
//                    p -> p.x V1 + p.y V2 + p.z V3 + T
//   3 x 3 matrix     9 doubles, three columns
//   linear entity    a point E and, for a line, its direction (3 doubles), for a plane two
//                    vectors (6 doubles)
//
// Codes: 4701 bad dimension, count or mode; 4702 null vector (length below 1e-30) where a
// direction is needed; 4703 singular matrix or map (|det| <= 1e-12 x the product of the
// column lengths); 4717 parallel segments; 4720 information from ynozf1.
#pragma once

#include "platform/types.h"

namespace host {
I4& scratchI4();  // a process-global word nothing reads (host/host.h)
}

extern "C" {

// ---- record locators: word positions counted from 1 at the record's first word ----
// Word where arc `arc` of a curve record begins.  Arc numbers above the arc count A wrap
// (arc A + 1 is arc 1, at word 2).  1 with position 1 when A < 1, arc < 1 or an arc length
// below 2 words is met on the way.
I4 adrarc(cV curveRecord, cI arc, I position);
// Word where the patch record of cell (i, j) of a limited-surface record begins.  Cells
// outside 1..NU, 1..NV are clamped (answer 1).  1 with position 1 when the record has no
// cells or a patch shorter than its 5 head words is met.  The fifth argument is not read.
I4 adrcar(cV surfaceRecord, cI i, cI j, I position, cI unused = 0);
// The surface record of the limited surface `surface` (an element pointer; 232 resolved):
// its adres1 address and length in words, and its cell counts nA = NU, nB = NV.  IER 27
// when the element is not a limited surface, 202 when its zone 2 is missing.  The selector
// is not read.
I4 adrsug(cI selector, cI surface, I length, I recordAddress, I nA, I nB, I ier);

// ---- polynomials and quadrature ----
R8 cor(const R8* c, cI n, cR t);    // c1 + c2 t + ... + cn t^(n-1); 0 when n < 1
R8 deriv(const R8* c, cI n, cR t);  // p'(t); 0 when n < 2
I4 cor2d(const R8* cu, const R8* cv, cI nu, cI nv, cR s, R u, R v);
I4 deri2d(const R8* cu, const R8* cv, cI nu, cI nv, cR s, R du, R dv);
// uv: n coefficients of u, then n of v.  value = (u, v), derivative = (du/dt, dv/dt);
// derivative may be null.
I4 corde2(const R8* uv, cI n, cR t, R8* value, R8* derivative);
I4 dersec(const R8* uv, cI n, cR t, R8* second);  // (u'', v'')
// dst := the n coefficients of q(s) = p(scale s + offset); dst may be src; scratch := 0.
I4 fosfor(const R8* src, R8* dst, cI n, cR scale, cR offset, R scratch);
// m-point Gauss-Legendre approximation of the integral of f over [a, b]; 0 when m < 1;
// m above 64 is taken as 64.
using GaulegIntegrand = R8 (*)(cR t);
R8 gauleg(GaulegIntegrand f, cR a, cR b, cI m);
// For each of `count` blocks of n coefficients, strideIn doubles apart, the n - order
// coefficients of its derivative of that order, strideOut doubles apart in out.  1 when
// order >= n (or negative).
I4 derpol(const R8* c, cI n, cI count, cI strideIn, cI order, cI strideOut, R8* out);
// Each of `blocks` consecutive blocks of n power coefficients as its n Bernstein control
// values on [0, 1] (b_i = sum over k <= i of C(i, k) / C(n - 1, k) a_k), same layout: the
// first and last are the values at 0 and 1, and the polynomial lies in their hull.
I4 domgor(R8* control, const R8* coefficients, cI n, cI blocks);

// ---- vectors, distances and angles ----
R8 cadis(const R8* p, const R8* q, cI n = 3);  // squared distance over n coordinates
R8 vor(const R8* v, cI n = 3);                 // squared length
// Scales v to unit length and answers its squared length before; a vector of squared
// length below 1e-60 is left as it is and 0 is answered.
R8 devor(R8* v, cI n = 3);
R8 prosca(const R8* a, const R8* b);                  // a . b
I4 parbis(const R8* a, const R8* b, R8* c, cI n = 3);  // c = a x b; 1 when n is not 3
R8 promix(const R8* a, const R8* b, const R8* c);     // a . (b x c)
I4 ynvuvv(cI n, const R8* v, R8* unit, R length, I ier = host::scratchI4());  // unit = v / |v|; null: 4702
// along = (w . a) a with a the unit axis, across = w - along; null axis: 4702.
I4 foucos(const R8* w, const R8* axis, R8* along, R8* across, I ier);

// ==== Second share, part 1: angles between normals, normal curvature, projections onto a
// plane and the debug displays of the Boolean phases ====
I4 parvis(const R8* a, const R8* b, R8* c, cI n = 3);  // as parbis: c = a x b
// w = unit(a x b) of the two vectors in a row (pair = a then b); null a x b: w = 0 and
// 4702; n other than 3: 4701.
I4 ynvvvv(cI n, const R8* pair, R8* w, I ier);
I4 ynvpvv(cI n, const R8* a, const R8* b, R dot, I ier);  // dot = a . b
// parallel (logical) := the lines of a and b make an angle at most angleTol, either
// sense; null vector: 4702.
I4 ynvovv(cI n, const R8* a, const R8* b, cR angleTol, I parallel, I ier);
// The signed angle in (-pi, pi] turning n1 into n2 about the axis (right-hand rule),
// between their projections on the plane normal to the axis; a null axis or projection:
// 4702.
I4 ynvavv(cI n, const R8* n1, const R8* n2, const R8* axis, R angle, I ier);
// Normal curvature in the parameter direction (a, b), first = Su, Sv, second = Suu, Suv,
// Svv: (L a2 + 2 M a b + N b2) / (E a2 + 2 F a b + G b2) with n = unit(Su x Sv);
// |Su x Sv| <= tolNormal or a metric <= tolMetric: 4702.  mode is not read.
I4 ynucvc(cI mode, const R8* first, const R8* second, cR a, cR b, cR tolNormal, cR tolMetric, R curvature, I ier);
// Foot of p on the PlaneRecord: p - ((p - O) . n) n, n = unit(U x V); foot may be p; 1
// (foot = p) when U x V is null.
I4 xptpln(const R8* p, const R8* plane, R8* foot);
// Debug displays, logged only (k7maths::test::displayLog), result 0.  isdcmr: code 1
// word := the face selection (-1 every face), codes 3 and 5 word := 0, 4 and 6 nothing.
I4 isdcmr(cI code, I word);
I4 isdmre(cI mode, const char* title, cI count, const I4* entries, const char* labels, cI kind, const I4* faces,
          I4 titleLength = 0, I4 labelLength = 0);
I4 isdmbn();
I4 isdvza(cI a, cI b, cI edge);
I4 isdfak(cI face, cI colour);
I4 isdvzto(const I4* chain, const char* label, I4 labelLength = 0);
// ==== end of second share, part 1 ====

// ---- points, lines and planes ----
// normal = unit(U x V) of a PlaneRecord, extra = |U x V|; 1 when U x V is null.
I4 provec(const R8* plane, R8* normal, R extra);
// a x + b y + c z + d = 0 with (a, b, c) = unit(U x V); 1 with all four 0 when U x V is null.
I4 eqcarp(const R8* plane, R a, R b, R c, R d);
I4 xptln(const R8* p, const R8* line, R8* foot);  // foot on a LineRecord; 1 when D is null
// value = coefficients . p + constant
I4 ynphoh(cI n, const R8* p, cR constant, const R8* coefficients, R value, I ier);
// The (u, v) point against the closed polygon of `count` points `stride` doubles apart
// (dim must be 2): -1 inside, 1 outside, 0 within tol of an edge.  result2 = (winding
// number, 1-based nearest edge; edge k joins point k to point k + 1, the last edge the
// last point to the first).  Bad dim, stride or count: 1 with result2 = (0, 0).
I4 kpolpt(const R8* point, const R8* polygon, cI dim, cI stride, cI count, I4* result2, cR tol);
// Closest points of two segments (each its two end points, 2n doubles), at parameters
// t1, t2 in [0, 1], and their squared distance.  Parallel segments: the closest pair with
// the smallest t1, IER 4717 and answer 0.  n not 2 or 3: 4701.
I4 ynoall(cI n, const R8* segment1, const R8* segment2, R squaredDistance, R t1, R t2, I ier);
// Squared distance from p to a point (kind 0), to the line through e along f (kind 1,
// coordinates[0] = t, foot e + t f) or to the plane through e spanned by f1, f2 (kind 2,
// f = 2n doubles, coordinates[0..1] = (s, t), foot e + s f1 + t f2).  Null direction or
// parallel plane vectors: 4702.
I4 ynoaot(cI n, cI kind, const R8* p, const R8* e, const R8* f, R squaredDistance, R8* coordinates, I ier);
// Distance from the centre of the conic (e, a) to its point of local parameter t.
I4 ynuklo(const R8* eccentricityAndSize, cI mode, cR t, R value, I ier);

// ---- matrices and transformations ----
I4 ynmimr(cI n, const R8* m, R8* inverse, I ier);  // inverse of a 3 x 3 matrix (columns)
// Classifies a TransformMatrix; five logicals (-1 true, 0 false); answer 0.
I4 typtr1(const R8* T, I similarity, I refused, I rigid, I mirror, I identity);

// ---- surface and patch polynomials ----
// (a, b) minimising |a Su + b Sv - tangent|, derivatives = Su then Sv; singular: 4703.
I4 ynjovv(cI n, cI m, const R8* tangent, const R8* derivatives, cI k, R8* ab, I ier);
// result = N . P(u, v) of a patch's three coordinate blocks (Ku x Kv each, u fastest).
I4 ynucpp(cI k1, cI k2, cI k3, const I4* orders, const R8* coefficients, const R8* normal, I4* ordersOut,
          R8* result, I ier);
// Restriction of a Ku x Kv block to the border line where fraction `fixed` (1 or 2) is `value`.
I4 ynuepp(cI k1, cI k2, const I4* orders, const R8* block, cI k5, cI fixed, cR value, I unused, I orderOut,
          R8* border, I ier);
// A one-variable polynomial as ynozf1 and ynf1po take it: an 8-byte word whose first four
// bytes hold the order n, then n coefficients.
using Ynozf1Evaluator = R8 (*)(cV polynomial, cR t);
// Zeros in [interval[0], interval[1]], at most `count` (room in, number found out), in
// increasing order; extra = the values at both ends.  IER 4720 with answer 0: a zero at an
// end, more zeros than room, or a polynomial within tol of 0 everywhere (count 0).
I4 ynozf1(cV polynomial, Ynozf1Evaluator evaluate, cI k3, cR tol, const R8* interval, cI k6, I count, R8* extra,
          R8* zeros, I ier);
R8 ynf1po(cV polynomial, cR t);
// The tolerance in cell fractions of a limited surface that corresponds to the distance
// TOL(1) (tolart: T), the record given from its word 2 (the head with nu, nv is the word
// before; words 2-4 the surface box): distance x max(nu, nv) / max(D, 1e-30) with D the
// largest extent of the box, within [1e-12, 0.01].
R8 tolard(cV surfaceRecordWord2);
R8 tolart(cV surfaceRecordWord2, cR distance);

// ---- box dumps ----
I4 dumboia(I on);  // on := the box-dump switch (-1 on, 0 off)
I4 dumboik(cI face, cI a2, cI a3, cI a4, cI mode, cI tens, cI source, cI a8, cI a9, cI a10);
// uvBox: one word of four 16-bit cells, then four doubles; xyzBox: six floats.
I4 dumboiu(cI face, cI a2, cI a3, cI a4, cR a5, cV uvBox, cR a7, cI a8, cI a9, cI a10);
I4 dumboit(cI face, cI a2, cI a3, cI a4, cR a5, cV xyzBox, cR a7, cI a8, cI a9, cI a10);

// ==== Explicit boundaries, copies, checks and mass properties ====
// ---- transformations (TransformMatrix T: p -> p.x V1 + p.y V2 + p.z V3 + T) ----
// scale2 = (|V1|^2 + |V2|^2 + |V3|^2) / 3; logicals: similarity (V1, V2, V3 orthogonal and
// of equal length within 1e-9 relative), rigid (moreover of length 1), mirror (det < 0),
// identity (within 1e-12).  1 only when T has an entry that is not finite.
I4 tsttrf(const R8* T, R scale2, I similarity, I rigid, I mirror, I identity);
// 0 when every entry of T is finite (a singular finite matrix passes: the caller tests its
// determinant); else 1 with IER 4703.  work (12 doubles) := a copy of T.
I4 wnmdm3c(const R8* T, R8* work, I ier);
// N := the normal matrix of T: linear part the inverse transpose of T's, translation 0;
// singular T: 4703.
I4 fmat1(const R8* T, R8* N, I ier);
// T := the inverse of the frame (three axes, then the origin: a TransformMatrix from frame
// coordinates to the model), from the model into the frame; 1 when the axes are dependent.
I4 fmat3(const R8* frame, R8* T);
// result := B o A (A first, then B); result may be A or B.
I4 fmat4(const R8* A, const R8* B, R8* result);
// Image of the point (fmat6) or of the direction by the linear part (fmat61); the outputs
// may be the inputs.
I4 fmat6(cR x, cR y, cR z, const R8* T, R xo, R yo, R zo);
I4 fmat61(cR x, cR y, cR z, const R8* N, R xo, R yo, R zo);
// The box (six f32, XyzBox order) of the images of the box's eight corners, rounded
// outward; boxOut may be box.  An empty box (a minimum above its maximum) stays empty.
I4 trcpf2(const R8* T, cV box, V boxOut);
// The box of count points (3 doubles each) as six f32, minima rounded down, maxima up;
// count < 1: the empty box (+TOL(3), -TOL(3)) with IER 4701, answer 1.
I4 xyzvol(const R8* points, cI count, V box, I ier);
// Transforms one geometric record by T; out may be in.  type 1 a point; 2 or 246 a
// LineRecord (aux1: its LineParameters, unchanged; aux2, when given, := a copy of them);
// 3 or 247 a space curve (constant coefficients affine, the others linear, arc boxes and
// hints recomputed); 4 a PlaneRecord (origin affine, axes linear, not renormalised); 5 a
// patch grid (every cell, cell boxes, sampling counts and the surface box recomputed);
// 8 an axis system's placement (12 doubles, carried as T o placement); any other type
// copied.  1 when length is smaller than the record needs (nothing written) or the record
// is unreadable.  scale is not read.
I4 traels(cI type, const R8* T, cI length, cV in, V out, cR scale, V aux1 = nullptr, V aux2 = nullptr);

// ---- points, lines and planes ----
// Plane parameters (u, v) of the foot of p (the 2 x 2 Gram system of U, V); 1 when U, V
// are parallel.
I4 xptpl1(const R8* p, const R8* plane, R u, R v);
// Inverse of ynoaot: kind 1 p = e + t f, kind 2 p = e + s f1 + t f2 (n = 2 or 3; another n
// or kind: 4701).
I4 ynraoo(cI n, cI kind, const R8* coordinates, const R8* e, const R8* f, R8* p, I ier);
// The line through two points: point = p1, direction = unit(p2 - p1); equal points: 4702.
I4 ynwlll(cI n, const R8* p1, const R8* p2, cI unused, R8* point, R8* direction, I ier);
// The common line of two planes given as linear entities (point, two vectors; 9 doubles):
// the point of it nearest to plane1's point, unit direction n1 x n2.  Parallel planes
// (normals parallel within 1e-9): answer 1 with IER 4718.  n other than 3: 4701.
I4 ynxxhh(cI n, const R8* plane1, const R8* plane2, R8* point, R8* direction, I ier);
// The circle through three points (9 doubles): origin = P1, axes = unit(P2 - P1) and the
// unit vector normal to it in the points' plane towards P3; values = (radius, 0, cx, cy),
// the centre origin + cx axis1 + cy axis2; extra = the radius.  Collinear or coincident
// points: 4717.  mode is not read.
I4 ynlckc(const R8* points, cI mode, R8* origin, R8* axes, R8* values, R extra, I ier);
// The angle in [0, 2 pi) turning `from` into `to` about `about` (right-hand rule), between
// their projections on the plane normal to it; a null axis or projection: 4702.
I4 ynvivv(const R8* from, const R8* to, const R8* about, R angle, I ier);

// ---- fits ----
// The simplest linear entity carrying every point within tol: kind 0 a point (entity the
// centroid), 1 a line (second[0..2] its unit direction), 2 a plane (second two orthonormal
// vectors), 3 none (answer 0, IER 0).  count < 1: 4716; n other than 3: 4701.  option is
// not read.
I4 ynlant(cI n, cI count, const R8* points, cI option, cR tol, I kind, R8* entity, R8* second, I ier);
// The curve carrying plane points (n = 2): kind 1 a circle (centre, radius) when every point
// lies within tol of it, 2 a line when they lie within tol of one, else 0.  count < 3: kind 0
// with IER 4716, answer 1; n other than 2: 4701.
I4 yngpns(cI n, cI count, const R8* points2d, cR tol, I kind, R8* centre, R radius, I ier);
// Mean plane as a PlaneRecord (origin the centroid, U, V the two largest principal axes,
// U x V oriented along the points' Newell normal).  status 0 fitted, 1 every point within
// tol of the first, 2 collinear within tol, 5 count < 1, 3 n other than 3 (answer 1); the
// plane is written for status 0 only.
I4 plnmoy(const R8* points, cI n, cI count, cR tol, R8* plane, I status);
// Eigen-decomposition of a symmetric 3 x 3 matrix (columns) by cyclic Jacobi rotations:
// values increasing, vectors the unit eigenvectors as columns, each with its largest
// component positive.  1 when 50 sweeps do not converge or n is not 3.  work not read.
I4 ynmdsy(cI n, const R8* symmetric, R8* vectors, R8* values, R8* work);

// ---- explicit-boundary helpers ----
// flag := 1 when a linked element appears twice, or when within a contour the end of
// curve k (tmnext; its ends exchanged when the sense is not 1) and the start of curve k + 1
// lie farther apart than TOL(1); else 0.  IER that of a failing tmnext; 27 when a size is
// outside 1..curveCount or the sizes do not add up to curveCount.
I4 verjoin(cI contourCount, const I4* sizes, cI curveCount, const I4* linked, const I4* senses, I flag, I ier);
// Defines an FR2 (253/52, CurrentModel) of the elements in `groups` groups: parts of kind
// 0 in order, link kinds (1, 122); zone 2 a volume descriptor (one block per group, the box
// the union of the faces' stored boxes or of their edges' boxes widened by TOL(1)); zone 59
// the skin-sense record (0xFF for sense 1).  IER 27 a count or groups below 1, or an
// element missing; the element database's code when it refuses.  mode is not read.
I4 ytcfr2(cI mode, cI groups, const I4* counts, const I4* elements, const I4* senses, I newFr2, I ier);
// Reworks one group of an FR2 in place: the group is kept as given, m unchanged, IER 0.
I4 fr2dis(cI mode, cR value, I m, cI elementsAt, cI sensesAt, I4* elementsArea, I4* elements, I4* sensesArea,
          I4* senses, I ier);
// Repairs a curve from its finding rows: nothing is repaired, countOut := 0, IER 0.
I4 fr1rco(cI k1, cI k2, cI curve, cI k4, cI k5, cI rowCount, cV rows, I countOut, V area2, cI flag, V area3,
          I ier);
// ==== end of explicit boundaries, copies, checks and mass properties ====

// ==== Solid construction, part 2: roots against a value, angles, unit vectors, planes and
// their common line, the point in a polygon, fits, placements, spline arcs ====
// ---- roots of a polynomial block against a value c over [t0, t1] ----
// d0 = P(t0) - c and d1 = P(t1) - c are the caller's, read and never written.  IER 0 with
// t = T, P(T) = c; IER 1 without a root; 4721 when the iteration runs out; answer 1 unless
// IER is 0.
// coupla: a crossing strictly inside: none (IER 1) when |d0| <= eps, |d1| <= eps or
// d0 d1 > 0; else the bracket is narrowed (false position, Illinois, with bisection) until
// |P(T) - c| <= eps or it is shorter than 1e-15.
I4 coupla(const R8* block, cI m, cR c, cR t0, cR t1, R d0, R d1, cR eps, I ier, R t);
// toucou: a crossing at an end: |d0| <= eps refines T from t0 by at most maxIter Newton
// steps kept in [t0, t1] (likewise from t1 when |d1| <= eps); otherwise, with d0 d1 < 0,
// as coupla within maxIter steps (4721 beyond them); IER 1 when there is no crossing.
I4 toucou(const R8* block, cI m, cI maxIter, cR c, cR t0, cR t1, R d0, R d1, cR eps, I ier, R t);

// ---- angles and unit vectors ----
R8 darcos(cR x);  // arccos of x clamped to [-1, 1], in [0, pi]
// The angle in [0, pi] of the cosine c; status 0 when |c| exceeds 1 by at most eps, else 1
// (c clamped either way).
R8 parcos(cR c, cR eps, I status);
// As ynvuvv: unit = v / |v|, length = |v|; null v: 4702.  norm (2: Euclidean) is not read.
I4 yntrnr(cI n, const R8* v, cI norm, R8* unit, R length, I ier);
// The unsigned angle in [0, pi] between u and v, atan2(|u x v|, u . v) (n = 2 or 3, else
// 4701); a null vector: 4702.
I4 ynvrvv(cI n, const R8* u, const R8* v, R angle, I ier);
// (!) 1 when the lines of u and v make an angle at most angleTol (either sense); 2 when
// they are perpendicular within angleTol or either is null; 0 otherwise.
I4 neslin(const R8* u, const R8* v, cR angleTol);

// ---- planes, their common line, the point in a polygon ----
// The PlaneRecord of a x + b y + c z + d = 0: n = unit(a, b, c), O the foot of the model
// origin, U = unit(e - (e . n) n) with e the coordinate axis of the smallest |n_k| (the
// first on ties), V = n x U (so U x V = n).  1 with the record zeroed when (a, b, c) is null.
I4 eparmp(cR a, cR b, cR c, cR d, R8* plane);
// The common line of two PlaneRecords as a LineRecord: direction unit(n1 x n2), point the
// line's point nearest the model origin.  Planes that do not meet: answer 1 with IER 6
// (parallel and distinct) or 7 (coincident: unit normals parallel within 1e-12, the second
// origin within 1e-9 (1 + |O2|) of the first plane); a null normal: 4702.
I4 xplpln(const R8* plane1, const R8* plane2, R8* line, I ier);
// (!) The point against the planar polygon of count points (3 doubles each), both
// projected along normal: 1 inside, -1 outside, 0 undecided (within TOL(1) of the
// boundary, a null normal or fewer than 3 points).
I4 klyfa0(const R8* point, const R8* polygon, cI count, const R8* normal);

// ---- fits (n, the dimension, must be 3: else 4701) ----
// Least-squares plane a x + b y + c z + d = 0 of the points (principal axes; (a, b, c) the
// unit normal, along the points' Newell normal when it has one), deviation = the largest
// distance of a point from it.  1 when count < 3, n is not 3 or every point lies within tol
// of one line (outputs then unchanged).
I4 plmoyn(const R8* points, cI n, cI count, cR tol, R a, R b, R c, R d, R deviation);
// Least-squares line as a LineRecord: unit direction along the largest principal axis,
// from the first point towards the last; point = the centroid.  1 when count < 2, n is not 3
// or every point lies within tol of the first.
I4 drmoyn(const R8* points, cI n, cI count, cR tol, R8* line);
// Mode 2 (plane fit): points spanning a plane (not all within TOL(2) of their best line):
// answer 2, IER 0, point = the centroid, vectors = two orthonormal principal axes with
// vectors[0..2] x vectors[3..5] along the points' Newell normal; points on a line: answer
// 1, IER 4717 (answer 0 of the routine), the line: point and vectors[0..2] (from the first
// point towards the last).  Mode 1 (line fit): answer 1, IER 0, the line.  Fewer than 2
// points apart by more than TOL(2): 4716; another mode or n: 4701; answer := 0 on failure.
// option is not read.
I4 ynlalh(cI n, cI count, const R8* points, cI option, cI mode, I answer, R8* point, R8* vectors, I ier);
// answer := 1 when every point lies within tol of the fit (kind 2: the plane through point
// spanned by vectors[0..5]; kind 1: the line through point along vectors[0..2]), else 0.
// Another kind, n or a count below 1: 4701; a null direction or normal: 4702 (answer 0).
I4 yngcoa(cI n, cI count, const R8* points, cI option, cI kind, const R8* point, const R8* vectors, cR tol,
          I answer, I ier);
// A plane fit (point, two vectors) as a normal and a constant: normal = unit(v1 x v2),
// distance = -normal . point, so that normal . x + distance = 0 (eparmp's a, b, c, d);
// a null normal: 4702.
I4 ynrchh(cI n, const R8* point, const R8* vectors, R8* normal, R distance, I ier);

// ---- placements (TransformMatrix) ----
// inverse := the inverse TransformMatrix (may be M); e 0, or 4703 when M is singular or
// not finite (nothing written).
I4 inmat3(const R8* M, R8* inverse, I e);
// M := the shear along `direction` that carries the plane a1 x + b1 y + c1 z + d1 = 0
// (fromPlane) onto the plane of toPlane (a point p goes along the direction by the
// difference of its parameters to the two planes); its linear part has determinant 1.
// The direction within 1e-12 (relative) of either plane: 4703.
I4 matppe(const R8* fromPlane, const R8* direction, const R8* toPlane, R8* M, I ier);
// The PlaneRecord's image: origin by the affine map, axes by the linear part (not
// renormalised); planeOut may be planeIn.  Axes that become parallel: 4703.
I4 trpl(const R8* planeIn, const R8* M, R8* planeOut, I ier);

// ---- splines (the table of rbcstr, platform/geometry.h) ----
// arcCount := the number of knot intervals of positive length between knots degree + 1 and
// np + 1 of the spline in the table contents (its first word as yuttab locates it); 1
// (count 0) for contents that are not such a table.  k3, k5, aux1 and k8 are not read; np
// and degree are the table's.
I4 rbclcp(cV contents, I arcCount, cI k3, cI np, cI k5, cI degree, cV aux1, cI k8);
// ==== end of solid construction, part 2 ====

}  // extern "C"
