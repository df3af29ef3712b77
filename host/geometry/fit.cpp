// Chebyshev interpolation in the power basis.

#include "geometry/fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geo {

namespace {

using L = long double;

// What the interpolant of order n takes from n alone: the Chebyshev nodes, the cosines of
// the coefficient sums and the shifted Chebyshev polynomials T_j(2t - 1) in the power basis
// of t (integer coefficients, exact), made once per order.
struct ChebyshevTables {
  std::vector<L> nodes;
  std::vector<L> cosines;  // [j n + k]: cos(j pi (2k + 1) / 2n)
  std::vector<L> power;    // [j n + i]: coefficient i of T_j(2t - 1)
};

ChebyshevTables makeTables(I4 n) {
  if (n < 1) return {};
  const L pi = std::numbers::pi_v<L>;
  ChebyshevTables t{std::vector<L>(n), std::vector<L>(std::size_t(n) * n), std::vector<L>(std::size_t(n) * n, 0)};
  for (I4 k = 0; k < n; ++k) t.nodes[k] = std::cos(pi * L(2 * k + 1) / L(2 * n));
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
  return t;
}

const ChebyshevTables& tablesOf(I4 n) {
  constexpr I4 kKept = 64;
  thread_local std::vector<ChebyshevTables> kept(kKept + 1);
  thread_local ChebyshevTables other;
  if (n > kKept) return other = makeTables(n);
  if (kept[n].nodes.empty()) kept[n] = makeTables(n);
  return kept[n];
}

}  // namespace

std::vector<R8> chebyshevInterpolant(const std::function<R8(R8)>& f, I4 n) {
  if (n < 1) return {};
  const ChebyshevTables& t = tablesOf(n);
  std::vector<L> values(n);
  for (I4 k = 0; k < n; ++k) values[k] = f(R8((1 + t.nodes[k]) / 2));
  // Chebyshev coefficients on x in [-1, 1]
  std::vector<L> c(n, 0);
  for (I4 j = 0; j < n; ++j) {
    L s = 0;
    for (I4 k = 0; k < n; ++k) s += values[k] * t.cosines[std::size_t(j) * n + k];
    c[j] = s * 2 / L(n);
  }
  c[0] /= 2;
  // the power basis of t
  std::vector<L> result(n, 0);
  for (I4 j = 0; j < n; ++j)
    for (I4 i = 0; i < n; ++i) result[i] += c[j] * t.power[std::size_t(j) * n + i];
  return std::vector<R8>(result.begin(), result.end());
}

TrigPair trigInterpolant(R8 theta0, R8 theta1, I4 n) {
  const R8 span = theta1 - theta0;
  return {chebyshevInterpolant([&](R8 t) { return std::cos(theta0 + span * t); }, n),
          chebyshevInterpolant([&](R8 t) { return std::sin(theta0 + span * t); }, n)};
}

}  // namespace geo
