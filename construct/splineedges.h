// Edges from splines given in a support's parameter plane: the host's entries ytwnen (the
// arcs cut at the support's patch boundaries) and ytwned (each arc put whole into one
// patch), and the cutting of arcs where a coordinate crosses given values (ixedpa).
//
// C linkage, every argument by reference, IER last.  Arc records are rec::CurveHead /
// rec::UvArc records with their rec::EdgeLimits.
#pragma once

#include "platform/types.h"

extern "C" {

// Cuts every arc of `arcs` (with its limits) wherever its coordinate `coord` (0 u, 1 v)
// crosses one of the valueCount increasing values; each piece is reparametrized over
// [0, 1] and told its interval (1 .. valueCount + 1; a value equal to a cut lies in the
// next) in patch field coord; the limits follow the new numbering (an end arc past the arc
// count stays past it).  result: handle (0 none yet), start - 1 in base (8-byte items) and
// capacity of the result table: the new limits (words 1-3), then the new arcs; reused when
// large enough, kept by the caller after a failure.  IER 36 (stages 2, 3, 6, 7), the root
// finders' (4).  Trace "IXEDPA; ", stage x 1000 + IER.  Result 0 or 1.
I4 ixedpa(cV limits, cV arcs, cI coord, cI valueCount, const R8* values, V base, I4* result, I ier);

// The arcs (normalized to the support's used range) cut at the interior breakpoints bu(2 ..
// nu - 1) in u, then bv in v, and rescaled into their patches; the cut arcs are written at
// item start of base (a table of capacity items, allocated there when handle is 0 or too
// small), their limits into limitsOut.  IER 36, 23 a patch of width at most 1e-10, ixedpa's.
// No trace.
I4 subcar(cV arcs, cV limits, cI nu, cI nv, const R8* bu, const R8* bv, V limitsOut, V base, I start, I capacity,
          I handle, I ier);

// The host's entry: one edge on the support (a plane or a limited surface) from the
// B-spline of np control points (dimension 2) of degree deg on knots, between the curve
// parameters t0 and t1, the support's knot structure in u and in v given (degree, distinct
// knots, their count, multiplicities): normalized to the used range (on a plane the range
// from the first knot), cut at the patch boundaries, checked and defined.  In a query frame
// named "GCWNED  ".  IER 2001 (value 2), 2002, 27 (support, type, subtype), 6 (support), 36,
// 23, 202, 2437, 2430 (the degree), 2997, 7, 1997, 27 a used knot range that is empty, and
// the callees'.  edge out (giupla) after success only; the answer after a failure is
// giufin's low bit.
I4 ytwnen(cI context, cI support, cI degU, const R8* knotU, cI nku, const I4* multU, cI degV, const R8* knotV,
          cI nkv, const I4* multV, cI np, const R8* points, cI deg, const R8* knots, cR t0, cR t1, cV aux1, cV aux2,
          I edge, I ier);

// The same without cutting, in a query frame named "YTWNED  ": on a limited surface of
// NU x NV cells the spline is read in cell units ([0, NU] x [0, NV], knots 0, 1, .., NU in
// u of degree 1) and each arc goes whole into the patch of its middle, rescaled there; on a
// plane the arcs keep their coordinates, patch (1, 1), and get nages's sampling hint.
I4 ytwned(cI context, cI support, cI np, const R8* points, cI deg, const R8* knots, cR t0, cR t1, cV aux1, cV aux2,
          I edge, I ier);

}  // extern "C"
