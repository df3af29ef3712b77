// The table of a spline that rbcstr makes (a utility table of 8-byte rows) and that
// rbclcp, rbcpol read: three rows of counts, the knots, the control points point after
// point, the weights.  Host-internal layout: the library only hands the table's contents on.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/records.h"
#include "platform/types.h"

namespace geo {

// Rows 1 to 3: i32 dimension, i32 NP; i32 degree, i32 K = NP + degree + 1; i32 rational
// flag (1 when weights were given), i32 0.
struct SplineTableHead {
  I4 dimension, points;
  I4 degree, knots;
  I4 rational, zero;

  static constexpr I4 kRows = 3;
  static constexpr I4 kMaxDegree = 20;
  // Rows of the whole table.
  I4 rows() const { return kRows + knots + points * dimension + points; }
  // Row numbers (from 1) of knot k, of coordinate c of point j, of weight j (all from 1).
  static constexpr I4 knotRow(I4 k) { return kRows + k; }
  I4 pointRow(I4 j, I4 c) const { return kRows + knots + (j - 1) * dimension + c; }
  I4 weightRow(I4 j) const { return kRows + knots + points * dimension + j; }
};
static_assert(sizeof(SplineTableHead) == 24 && offsetof(SplineTableHead, dimension) == 0 &&
              offsetof(SplineTableHead, points) == 4 && offsetof(SplineTableHead, degree) == 8 &&
              offsetof(SplineTableHead, knots) == 12 && offsetof(SplineTableHead, rational) == 16 &&
              offsetof(SplineTableHead, zero) == 20);

// A spline read out of table contents.
struct Spline {
  SplineTableHead head;
  std::vector<R8> knots;    // K
  std::vector<R8> points;   // NP x dimension, point after point
  std::vector<R8> weights;  // NP
};

// The head's counts agree: dimension 1..3, degree 0..20, NP > degree, K = NP + degree + 1.
inline bool consistent(const SplineTableHead& h) {
  return h.dimension >= 1 && h.dimension <= 3 && h.degree >= 0 && h.degree <= SplineTableHead::kMaxDegree &&
         h.points > h.degree && h.knots == h.points + h.degree + 1 && (h.rational == 0 || h.rational == 1);
}

// Knots that never decrease and are finite.
inline bool knotsIncrease(const R8* knots, I4 count) {
  for (I4 k = 0; k < count; ++k)
    if (!std::isfinite(knots[k]) || (k > 0 && knots[k] < knots[k - 1])) return false;
  return true;
}

inline std::optional<Spline> readSpline(const void* contents) {
  if (!contents) return std::nullopt;
  Spline s;
  s.head = rec::load<SplineTableHead>(contents);
  if (!consistent(s.head)) return std::nullopt;
  const SplineTableHead& h = s.head;
  auto row = [&](I4 r) { return rec::f64w(contents, r); };
  for (I4 k = 1; k <= h.knots; ++k) s.knots.push_back(row(SplineTableHead::knotRow(k)));
  for (I4 j = 1; j <= h.points; ++j)
    for (I4 c = 1; c <= h.dimension; ++c) s.points.push_back(row(h.pointRow(j, c)));
  for (I4 j = 1; j <= h.points; ++j) s.weights.push_back(row(h.weightRow(j)));
  if (!knotsIncrease(s.knots.data(), h.knots)) return std::nullopt;
  return s;
}

// The arcs of a spline of order m on K knots: the 0-based indices i (m - 1 <= i < K - m)
// of the knot intervals [knot i, knot i + 1] of positive length, in order.
inline std::vector<I4> arcIntervals(const R8* knots, I4 count, I4 order) {
  std::vector<I4> arcs;
  for (I4 i = order - 1; i < count - order; ++i)
    if (knots[i + 1] > knots[i]) arcs.push_back(i);
  return arcs;
}

}  // namespace geo
