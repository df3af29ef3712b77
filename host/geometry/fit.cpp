// Chebyshev interpolation in the power basis.

#include "geometry/fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace geo {

namespace {

using L = long double;

// What the interpolant of order n takes from n alone: the Chebyshev nodes, the cosines of
// the coefficient sums and the shifted Chebyshev polynomials T_j(2t - 1) in the power basis
// of t (integer coefficients, exact), made once per order; the double copies, and the sums
// of the coefficients' sizes of each T_j, for the double path.
struct ChebyshevTables {
  std::vector<R8> points;  // (1 + node) / 2, rounded once
  std::vector<L> cosines;  // [j n + k]: cos(j pi (2k + 1) / 2n)
  std::vector<L> power;    // [j n + i]: coefficient i of T_j(2t - 1)
  std::vector<R8> cosinesD, powerD, sizes;
  bool exactD = false;  // every coefficient of the T_j exact in double
};

ChebyshevTables makeTables(I4 n) {
  if (n < 1) return {};
  const L pi = std::numbers::pi_v<L>;
  const std::size_t nn = std::size_t(n) * std::size_t(n);
  ChebyshevTables t{std::vector<R8>(std::size_t(n)), std::vector<L>(nn), std::vector<L>(nn, 0), {}, {}, {}, false};
  for (I4 k = 0; k < n; ++k) t.points[std::size_t(k)] = R8((1 + std::cos(pi * L(2 * k + 1) / L(2 * n))) / 2);
  for (I4 j = 0; j < n; ++j)
    for (I4 k = 0; k < n; ++k) t.cosines[std::size_t(j) * n + k] = std::cos(L(j) * pi * L(2 * k + 1) / L(2 * n));
  std::vector<L> previous(n, 0), current(n, 0);
  previous[0] = 1;  // T_0
  std::copy(previous.begin(), previous.end(), t.power.begin());
  if (n > 1) {
    current[0] = -1;  // T_1 = 2t - 1
    current[1] = 2;
    std::copy(current.begin(), current.end(), t.power.begin() + n);
  }
  for (I4 j = 2; j < n; ++j) {
    std::vector<L> next(n, 0);
    for (I4 i = 0; i < n; ++i) {
      next[i] -= 2 * current[i] + previous[i];  // 2(2t - 1) T_j - T_{j-1}: the -2 T_j part
      if (i + 1 < n) next[i + 1] += 4 * current[i];
    }
    previous.swap(current);
    current.swap(next);
    std::copy(current.begin(), current.end(), t.power.begin() + std::size_t(j) * n);
  }
  t.cosinesD.assign(t.cosines.begin(), t.cosines.end());
  t.powerD.assign(t.power.begin(), t.power.end());
  t.exactD = true;
  for (std::size_t i = 0; i < nn; ++i) t.exactD = t.exactD && L(t.powerD[i]) == t.power[i];
  t.sizes.assign(std::size_t(n), 0.0);
  for (I4 j = 0; j < n; ++j)
    for (I4 i = 0; i < n; ++i) t.sizes[std::size_t(j)] += std::fabs(t.powerD[std::size_t(j) * n + i]);
  return t;
}

const ChebyshevTables& tablesOf(I4 n) {
  constexpr I4 kKept = 64;
  thread_local std::vector<ChebyshevTables> kept(kKept + 1);
  thread_local ChebyshevTables other;
  if (n > kKept) return other = makeTables(n);
  if (kept[n].points.empty()) kept[n] = makeTables(n);
  return kept[n];
}

// The interpolant in long double throughout.
std::vector<R8> extended(const ChebyshevTables& t, const R8* values, I4 n) {
  if (n < 1) return {};
  std::vector<L> c(n, 0);
  for (I4 j = 0; j < n; ++j) {
    L s = 0;
    for (I4 k = 0; k < n; ++k) s += values[k] * t.cosines[std::size_t(j) * n + k];
    c[j] = s * 2 / L(n);
  }
  c[0] /= 2;
  std::vector<L> result(n, 0);
  for (I4 j = 0; j < n; ++j)
    for (I4 i = 0; i < n; ++i) result[i] += c[j] * t.power[std::size_t(j) * n + i];
  return std::vector<R8>(result.begin(), result.end());
}

}  // namespace

namespace cheb {

const R8* points(I4 n) { return tablesOf(n).points.data(); }

// In double where the rounding of the change to the power basis is bounded well below the
// host's tolerances: each coefficient i takes n products c_j P_ji, so its error is at most
// n eps sum_j |c_j P_ji|, and the polynomial's on [0, 1] at most n eps sum_j |c_j| sum_i |P_ji|;
// the Chebyshev coefficients' own rounding, n eps max |f| each, only adds c_j T_j, bounded
// by it on [0, 1].  Else in long double, as the tables are made.
std::vector<R8> fromValues(const R8* values, I4 n) {
  if (n < 1) return {};
  const ChebyshevTables& t = tablesOf(n);
  // (the coefficients of the T_j stop being exact in double before order 32)
  constexpr I4 kMaxDouble = 32;
  if (!t.exactD || n > kMaxDouble) return extended(t, values, n);
  R8 c[kMaxDouble];
  R8 largest = 0, bound = 0;
  for (I4 k = 0; k < n; ++k) largest = std::max(largest, std::fabs(values[k]));
  for (I4 j = 0; j < n; ++j) {
    const R8* cj = t.cosinesD.data() + std::size_t(j) * n;
    R8 s = 0;
    for (I4 k = 0; k < n; ++k) s += values[k] * cj[k];
    c[j] = s * 2 / R8(n);
  }
  c[0] /= 2;
  for (I4 j = 0; j < n; ++j) bound += std::fabs(c[j]) * t.sizes[std::size_t(j)];
  bound *= R8(n) * std::numeric_limits<R8>::epsilon();
  if (!(bound <= 1e-13 * (1 + largest))) return extended(t, values, n);
  std::vector<R8> result(std::size_t(n), 0.0);
  for (I4 j = 0; j < n; ++j) {
    const R8* pj = t.powerD.data() + std::size_t(j) * n;
    for (I4 i = 0; i <= j; ++i) result[std::size_t(i)] += c[j] * pj[i];
  }
  return result;
}

}  // namespace cheb

// In long double throughout, whatever the bound: the models' grids and circles are made of
// these, once per model, and keep their coefficients to the last bit.
TrigPair trigInterpolant(R8 theta0, R8 theta1, I4 n) {
  if (n < 1) return {};
  const R8 span = theta1 - theta0;
  const ChebyshevTables& t = tablesOf(n);
  std::vector<R8> c(static_cast<std::size_t>(n)), s(static_cast<std::size_t>(n));
  for (I4 k = 0; k < n; ++k) {
    c[std::size_t(k)] = std::cos(theta0 + span * t.points[std::size_t(k)]);
    s[std::size_t(k)] = std::sin(theta0 + span * t.points[std::size_t(k)]);
  }
  return {extended(t, c.data(), n), extended(t, s.data(), n)};
}

}  // namespace geo
