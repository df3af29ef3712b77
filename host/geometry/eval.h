// Evaluation of the geometric records of the host (internal to the stand-in): polynomials
// in the power basis, patch cells, arcs in a support's parameters and in space, supports,
// lines and conics; Bezier hulls and outward f32 boxes.  Every geometry routine of the
// stand-in evaluates records through these functions.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "platform/records.h"
#include "platform/types.h"

namespace geo {

using rec::Point3;

inline constexpr I4 kPlane = 4;           // support type of a plane
inline constexpr I4 kLimitedSurface = 5;  // support type of a patch surface

// ---- vectors ----
inline Point3 add(const Point3& a, const Point3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Point3 sub(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Point3 scale(const Point3& a, R8 s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline R8 dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
R8 norm(const Point3& a);
R8 distance(const Point3& a, const Point3& b);
// a / |a|; nullopt for a vector shorter than 1e-300.
std::optional<Point3> unit(const Point3& a);

// ---- polynomials: sum c_k t^(k-1), k = 1..n, constant first ----
R8 horner(const R8* c, I4 n, R8 t);
// The d-th derivative of the polynomial.
R8 hornerDerivative(const R8* c, I4 n, R8 t, I4 d);
// The same on n coefficients stored in consecutive words of a record from word w (from 1).
R8 polyAt(const void* record, I8 w, I4 n, R8 t, I4 d = 0);
// The value and the derivatives up to order m (0..2) in one pass: out[d] equals
// hornerDerivative(c, n, t, d) to the bit.
void hornerJet(const R8* c, I4 n, R8 t, I4 m, R8* out);

// ---- patch cells (pointer at a PatchRecord's word 1) ----
// Point and derivatives up to order 2 of a patch cell at local (u, v), not clamped.
struct Jet {
  Point3 p, su, sv, suu, suv, svv;
};
// True when the patch's header is that of a cell: 1 <= cu, cv <= 21 and L = 3 cu cv + 5.
bool patchReadable(const void* patch);
// The derivative of order (du, dv) of the cell at local (u, v); (0, 0) is the point.
// No clamping of (u, v).
Point3 patchEval(const void* patch, R8 u, R8 v, I4 du = 0, I4 dv = 0);
// The point and the derivatives of total order up to `order` (0..2) of the cell in one pass
// over its coefficients, each equal to patchEval's to the bit; the higher ones are zero.
Jet cellJet(const void* patch, R8 u, R8 v, I4 order);
// All of them up to order 2.
Jet patchJet(const void* patch, R8 u, R8 v);
// A cell along its iso line at u: the rows taken at u once, each point then costs one pass
// over a column; at(v) equals cellJet(patch, u, v, order) to the bit.
class CellAtU {
 public:
  CellAtU(const void* patch, R8 u, I4 order);
  Jet at(R8 v) const;

 private:
  R8 rows_[3][3][rec::PatchSurfaceRecord::kMaxOrder];  // [coordinate][u derivative][row]
  I4 cv_ = 1, order_ = 0;
};
// A cell's points along its iso line at v: the columns taken at v once, each point then
// costs one pass over a row.  The sums run in the other order than cellJet's, so that at(u)
// equals cellJet(patch, u, v, 0).p within the rounding of either, not to the bit.
class CellAtV {
 public:
  CellAtV(const void* patch, R8 v);
  Point3 at(R8 u) const;

 private:
  R8 columns_[3][rec::PatchSurfaceRecord::kMaxOrder];  // [coordinate][column]
  I4 cu_ = 1;
};
// The point (or derivative) of cell (i, j) of a patch surface record; nullopt when the
// cell is outside the grid or the record unreadable.
std::optional<Point3> patchPoint(const void* surface, I4 i, I4 j, R8 u, R8 v, I4 du = 0, I4 dv = 0);

// ---- planes ----
rec::PlaneRecord plane(const void* planeRecord);
Point3 planePoint(const rec::PlaneRecord& p, R8 a, R8 b);

// Point (or derivative of order (du, dv) in the support's parameters) of a support: a plane
// (type 4: plane parameters, the cell ignored) or a limited surface (type 5: cell (iu, iv)
// and local fractions).  nullopt for another type or an unreadable record.
std::optional<Point3> supportPoint(const void* support, I4 type, I4 iu, I4 iv, R8 u, R8 v,
                                   I4 du = 0, I4 dv = 0);

// The point and the derivatives up to total order `order` (0..2) of a support, as
// supportPoint gives each; nullopt as supportPoint.
std::optional<Jet> supportJet(const void* support, I4 type, I4 iu, I4 iv, R8 u, R8 v, I4 order);

// Support type of a record: the given type when it is 4 or 5; otherwise the type of the
// element whose zone holds the record, and for a record no element holds, 5 when its word 1
// holds two cell counts in 1..400 and the patch lengths they imply are those of a grid,
// else 4.
I4 supportType(const void* support, I4 given);

// ---- arcs (pointer at an arc's header word) ----
// Order-th derivative (0 point) of a UvArc: (u, v) in the cell's fractions or plane
// parameters.
std::array<R8, 2> uvArcEval(const void* arc, R8 t, I4 order = 0);
// (u, v) and its derivatives up to `order` (0..2) in one pass: [k] equals uvArcEval(arc, t, k)
// to the bit; the higher ones are zero.
std::array<std::array<R8, 2>, 3> uvArcJet(const void* arc, R8 t, I4 order);
// Order-th derivative of a SpaceArc.
Point3 spaceArcEval(const void* arc, R8 t, I4 order = 0);
// True when the arc's header fits a UvArc (1 <= n <= 21, L >= 2n + 2) or a SpaceArc
// (L >= 3n + 1).
bool uvArcReadable(const void* arc);
bool spaceArcReadable(const void* arc);

// Point in space of a curve record of kind 249 at (arc k, t) on its support (arc numbers
// up to 2A wrap); nullopt for a bad arc number, an unreadable record or support.
std::optional<Point3> uvCurvePoint(const void* curve, I4 arc, R8 t, const void* support, I4 type);
// Point of a curve record of kind 247 at (arc k, t).
std::optional<Point3> spaceCurvePoint(const void* curve, I4 arc, R8 t);

// ---- lines and conics ----
Point3 linePoint(const void* lineRecord, R8 t);
// Model point of a CanonicalCurveRecord at t in the frame of its plane's PlaneRecord;
// nullopt when the record is not a conic (e < 0, a <= 0, or not finite).
std::optional<Point3> conicPoint(const void* canonical, const void* planeRecord, R8 t);

// ---- hulls and boxes ----
// Min / max corners: x min, x max, y min, y max, z min, z max.
using Extent = std::array<R8, 6>;
Extent emptyExtent();
void widen(Extent& e, const Point3& p);
void widen(Extent& e, const Extent& other);
// Bernstein (Bezier) coefficients of a polynomial of n power coefficients on [0, 1].
void powerToBernstein(const R8* power, I4 n, R8* bernstein);
// The least and largest of n Bernstein coefficients, which bound their polynomial on [0, 1],
// and their largest magnitude.
struct ControlRange {
  R8 lo, hi, size;
};
ControlRange controlRange(const R8* bernstein, I4 n);
// Box of the Bezier control points of a patch cell and of a space arc: they contain the
// cell and the arc.
Extent patchHull(const void* patch);
Extent spaceArcHull(const void* arc);
// The extent widened by margin and rounded outward to f32.
rec::XyzBox outwardBox(const Extent& e, R8 margin);

// ---- sampling hints ----
// Total turning angle of a curve given its tangent at parameter t, sampled at `samples`
// points of [0, 1]; zero tangents are passed over.
template <class Tangent>
R8 turning(Tangent&& tangent, I4 samples = 33);
R8 angleBetween(const Point3& a, const Point3& b);
// Sampling hint of an arc of order n whose image turns by `turn` and has length `length`:
// 2 for n <= 2 or a degenerate arc, else clamp(ceil(turn / (pi/16)) + n, 3, 50).
I2 arcSamples(I4 n, R8 turn, R8 length, R8 degenerateLength);
// A value of turning(tangent, samples) close enough for arcSamples: its count of steps of
// pi/16 is that of turning's, told from the same tangents with the small angles between
// them by their arc tangent's series (its remainder and the roundings bounded); nullopt
// where the bound leaves the count in doubt.
template <class Tangent>
std::optional<R8> turningForHint(Tangent&& tangent, I4 samples = 33);
// Sampling count of a cell along one direction: clamp(ceil(turn / (pi/16)) + c, 2, 50).
I2 cellSamples(I4 c, R8 turn);
// Sampling counts (su, sv) of a cell from the turning of its iso lines at 0, 1/2, 1.
std::pair<I2, I2> cellSampling(const void* patch);

template <class Tangent>
R8 turning(Tangent&& tangent, I4 samples) {
  R8 total = 0.0;
  std::optional<Point3> previous;
  for (I4 k = 0; k < samples; ++k) {
    const R8 t = samples > 1 ? R8(k) / R8(samples - 1) : 0.0;
    const Point3 d = tangent(t);
    if (norm(d) < 1e-300) continue;
    if (previous) total += angleBetween(*previous, d);
    previous = d;
  }
  return total;
}

template <class Tangent>
std::optional<R8> turningForHint(Tangent&& tangent, I4 samples) {
  R8 total = 0.0, remainder = 0.0;
  std::optional<Point3> previous;
  for (I4 k = 0; k < samples; ++k) {
    const R8 t = samples > 1 ? R8(k) / R8(samples - 1) : 0.0;
    const Point3 d = tangent(t);
    if (norm(d) < 1e-300) continue;
    if (previous) {
      // angleBetween's atan2(|a x b|, a . b), for a ratio up to 1/4 by atan's series to x^9
      const R8 s = norm(cross(*previous, d)), c = dot(*previous, d);
      if (c > 0 && s <= 0.25 * c) {
        const R8 x = s / c, x2 = x * x;
        total += x * (1 - x2 * (1.0 / 3 - x2 * (1.0 / 5 - x2 * (1.0 / 7 - x2 / 9))));
        remainder += x * (x2 * x2) * (x2 * x2 * x2) / 11;
      } else {
        total += angleBetween(*previous, d);
      }
    }
    previous = d;
  }
  // the roundings of both sums, of the ratios and of the series: well within 1e-14 of them
  const R8 bound = remainder + 1e-14 * (1 + total);
  constexpr R8 kStep = std::numbers::pi / 16.0;  // as arcSamples counts
  if (std::ceil((total - bound) / kStep - 1e-9) != std::ceil((total + bound) / kStep - 1e-9)) return std::nullopt;
  return total;
}

}  // namespace geo
