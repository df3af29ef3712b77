// Chebyshev interpolation in the power basis.

#include "geometry/fit.h"

#include <cmath>
#include <numbers>

namespace geo {

std::vector<R8> chebyshevInterpolant(const std::function<R8(R8)>& f, I4 n) {
  using L = long double;
  if (n < 1) return {};
  const L pi = std::numbers::pi_v<L>;
  std::vector<L> values(n), nodes(n);
  for (I4 k = 0; k < n; ++k) {
    nodes[k] = std::cos(pi * L(2 * k + 1) / L(2 * n));
    values[k] = f(R8((1 + nodes[k]) / 2));
  }
  // Chebyshev coefficients on x in [-1, 1]
  std::vector<L> c(n, 0);
  for (I4 j = 0; j < n; ++j) {
    L s = 0;
    for (I4 k = 0; k < n; ++k) s += values[k] * std::cos(L(j) * pi * L(2 * k + 1) / L(2 * n));
    c[j] = s * 2 / L(n);
  }
  c[0] /= 2;
  // Shifted Chebyshev polynomials T_j(2t - 1) in the power basis of t (integer coefficients)
  std::vector<L> previous(n, 0), current(n, 0), result(n, 0);
  previous[0] = 1;  // T_0
  for (I4 i = 0; i < n; ++i) result[i] += c[0] * previous[i];
  if (n > 1) {
    current[0] = -1;  // T_1 = 2t - 1
    current[1] = 2;
    for (I4 i = 0; i < n; ++i) result[i] += c[1] * current[i];
  }
  for (I4 j = 2; j < n; ++j) {
    std::vector<L> next(n, 0);
    for (I4 i = 0; i < n; ++i) {
      next[i] -= 2 * current[i] + previous[i];  // 2(2t - 1) T_j - T_{j-1}: the -2 T_j part
      if (i + 1 < n) next[i + 1] += 4 * current[i];
    }
    previous.swap(current);
    current.swap(next);
    for (I4 i = 0; i < n; ++i) result[i] += c[j] * current[i];
  }
  return std::vector<R8>(result.begin(), result.end());
}

TrigPair trigInterpolant(R8 theta0, R8 theta1, I4 n) {
  const R8 span = theta1 - theta0;
  return {chebyshevInterpolant([&](R8 t) { return std::cos(theta0 + span * t); }, n),
          chebyshevInterpolant([&](R8 t) { return std::sin(theta0 + span * t); }, n)};
}

}  // namespace geo
