// Record makers of the stand-in's geometry (C++, not host routines): every geometric record
// the test-model builder and the geometry routines write, in the layouts of
// platform/records.h, as whole words ready to be stored as a zone.
#pragma once

#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/records.h"
#include "platform/types.h"

namespace geomrec {

using Words = std::vector<std::uint64_t>;
using rec::Point3;

// Words of a fixed-layout record.
template <class T>
Words words(const T& record) {
  Words w((sizeof(T) + 7) / 8, 0);
  rec::store(w.data(), record);
  return w;
}

// ---- planes, lines, points ----
// PlaneRecord through o with u and v orthonormalised as defpl does: U := unit(u),
// V := unit(v - (v.U)U).  Throws std::invalid_argument for parallel or zero axes.
Words planeRecord(Point3 o, Point3 u, Point3 v);
// LineRecord: unit direction (q - p)/|q - p|, origin p.  Throws for p = q.
Words lineRecord(Point3 p, Point3 q);
// LineParameters (t0, t1, 0.0).
Words lineLimits(R8 t0, R8 t1);
// Point record (x, y, z, 0.0).
Words pointRecord(Point3 p);
// CanonicalCurveRecord (e, cx, cy, a, phi, t1, t2); a circle is e = 0.
Words canonicalRecord(R8 e, R8 cx, R8 cy, R8 a, R8 phi, R8 t1, R8 t2);

// ---- curves in a support's parameters ----
// EdgeLimits (firstArc, lastArc, t0, t1).
Words edgeLimits(I4 firstArc, I4 lastArc, R8 t0, R8 t1);
// One UvArc: its cell and the coefficients of u(t) and v(t) (equal counts, constant first).
struct UvPolyArc {
  I4 iu = 1, iv = 1;
  std::vector<R8> u, v;
};
// A curve record (head: arc count, format 11) of the arcs.  The sampling hint of each arc
// follows the host's rule; its turning is measured on the support's image when a support
// record is given (type 4 or 5), in the parameter plane otherwise.  Throws for arcs of
// unequal or unsupported orders and for cells outside a limited surface's grid.
Words uvCurve(const std::vector<UvPolyArc>& arcs, const void* support = nullptr, I4 supportType = 0);
// A one-arc curve record: one order-2 UvArc in cell (cellU, cellV) from (a0, b0) at t = 0
// to (a1, b1) at t = 1, sampling hint 2.
Words uvSegment(R8 a0, R8 b0, R8 a1, R8 b1, I4 cellU = 1, I4 cellV = 1);
// The arcs, in a plane's parameters, of the circle centre + r(cos th e1 + sin th e2) for th
// from theta0 to theta1 (either way): one arc of order 10 per quarter turn or less, cell
// (1, 1).  e1, e2 orthonormal; the circle need not lie in the plane (it is projected).
std::vector<UvPolyArc> planeCircleArcs(const rec::PlaneRecord& plane, Point3 centre, Point3 e1,
                                       Point3 e2, R8 r, R8 theta0, R8 theta1);
// Number of equal spans of at most a quarter turn that cover an angle range.
I4 quarterSpans(R8 theta0, R8 theta1);

// ---- patch surfaces ----
// One cell: cu x cv coefficients per coordinate, laid out as in the PatchRecord (all x,
// then all y, then all z, u fastest).
struct Cell {
  I4 cu = 2, cv = 2;
  std::vector<R8> coef;  // 3 cu cv values
  R8& at(I4 i, I4 j, I4 k) { return coef[std::size_t(rec::PatchRecord::coefWord(cu, cv, i, j, k) - 6)]; }
  R8 at(I4 i, I4 j, I4 k) const { return coef[std::size_t(rec::PatchRecord::coefWord(cu, cv, i, j, k) - 6)]; }
};
// A PatchSurfaceRecord of nu x nv cells given column by column ((1,1), (1,2) .. (1,nv),
// (2,1) ..), with each cell's box (Bezier hull widened by TOL(1)/100, rounded outward),
// sampling counts and the surface box (union of the cell boxes).
Words patchGridRecord(I4 nu, I4 nv, const std::vector<Cell>& cells);

// A limited surface: its zone 2 (the patch grid) and zone 51 (its canonical description).
struct Surface {
  Words grid;
  Words zone51;
};
// Cylinder of radius r around A-B: u = angle (theta0 at u = 0 of column 1 to theta1 at
// u = 1 of the last column, one column per quarter turn or less, equal angle per column),
// v = axial (A at v = 0, B at v = 1); cu = 10, cv = 2; zone 51 of kind 7.  The reference
// direction (angle 0) is made normal to the axis; a zero one is chosen.  Su x Sv points
// away from the axis.
Surface cylinder(Point3 a, Point3 b, R8 r, R8 theta0 = 0.0, R8 theta1 = 2 * std::numbers::pi,
                 Point3 reference = {});
// Cone: as the cylinder with radius rA at A and rB at B; zone 51 of kind 9.
Surface cone(Point3 a, Point3 b, R8 rA, R8 rB, R8 theta0 = 0.0, R8 theta1 = 2 * std::numbers::pi,
             Point3 reference = {});
// Sphere: u = polar angle (polar0..polar1), v = azimuth (azimuth0..azimuth1) around the
// axis from the reference direction; one cell per quarter turn or less each way,
// cu = cv = 10; zone 51 of kind 5.
Surface sphere(Point3 centre, Point3 axis, Point3 reference, R8 r, R8 polar0, R8 polar1, R8 azimuth0,
               R8 azimuth1);
// Torus: u = angle around the axis (angle0..angle1), v = angle around the tube
// (tube0..tube1); point C + (R + r cos v')(cos u' e1 + sin u' e2) + r sin v' axis;
// cu = cv = 10; zone 51 of kind 11.
Surface torus(Point3 centre, Point3 axis, Point3 reference, R8 majorRadius, R8 tubeRadius, R8 angle0,
              R8 angle1, R8 tube0, R8 tube1);

// A unit vector normal to the axis: the reference made normal to it, or a chosen one when
// the reference is zero or parallel.  Throws for a zero axis.
Point3 normalTo(Point3 axis, Point3 reference);

}  // namespace geomrec
