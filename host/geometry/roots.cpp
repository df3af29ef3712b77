// Real roots of polynomials in the power basis.

#include "geometry/roots.h"

#include <algorithm>
#include <cmath>

#include "geometry/eval.h"

namespace geo {

namespace {

// The root in [a, b] of a polynomial of values fa, fb of opposite signs at the ends.
R8 refine(const R8* c, I4 n, R8 a, R8 b, R8 fa) {
  R8 x = 0.5 * (a + b);
  for (int it = 0; it < 200; ++it) {
    const R8 f = horner(c, n, x);
    if (f == 0.0) return x;
    // The end a only moves to points where the sign is that of fa, so fa serves the whole loop
    // unchanged.
    if ((f < 0.0) == (fa < 0.0)) a = x;
    else b = x;
    if (!(b - a > 4e-16 * std::max({1.0, std::fabs(a), std::fabs(b)}))) break;
    const R8 d = hornerDerivative(c, n, x, 1);
    R8 next = d != 0.0 ? x - f / d : 0.5 * (a + b);
    // A Newton step that leaves the bracket, or is NaN, gives way to bisection.
    if (!(next > a && next < b)) next = 0.5 * (a + b);
    x = next;
  }
  return x;
}

}  // namespace

std::vector<R8> realRoots(const R8* c, I4 n, R8 lo, R8 hi) {
  std::vector<R8> out;
  // The negated test also turns away NaN bounds; lo == hi passes and leaves one cut, tested for an
  // exact zero.
  if (!(hi >= lo)) return out;
  // the order without vanishing leading terms
  I4 m = n;
  while (m > 0 && c[m - 1] == 0.0) --m;
  if (m <= 1) return out;
  std::vector<R8> cuts{lo};
  for (R8 s : stationaryPoints(c, m, lo, hi))
    if (s > cuts.back()) cuts.push_back(s);
  if (hi > cuts.back()) cuts.push_back(hi);
  auto add = [&](R8 x) {
    if (out.empty() || x - out.back() > 1e-14 * std::max(1.0, std::fabs(x))) out.push_back(x);
  };
  R8 fa = horner(c, m, cuts[0]);
  if (fa == 0.0) add(cuts[0]);
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const R8 a = cuts[k], b = cuts[k + 1];
    const R8 fb = horner(c, m, b);
    // A root exactly on a cut is left to the zero tests, so neither neighbouring piece refines it
    // again.
    if (fa != 0.0 && fb != 0.0 && (fa < 0.0) != (fb < 0.0)) add(refine(c, m, a, b, fa));
    if (fb == 0.0) add(b);
    fa = fb;
  }
  return out;
}

std::vector<R8> stationaryPoints(const R8* c, I4 n, R8 lo, R8 hi) {
  // Ends the mutual recursion with realRoots, which drops one coefficient a level: 4, 3, then 2
  // for a cubic.
  if (n <= 2) return {};
  std::vector<R8> d(static_cast<std::size_t>(n - 1));
  for (I4 k = 1; k < n; ++k) d[std::size_t(k - 1)] = R8(k) * c[k];
  return realRoots(d.data(), n - 1, lo, hi);
}

std::vector<R8> quadraticRoots(R8 c0, R8 c1, R8 c2) {
  const R8 scale = std::max({std::fabs(c0), std::fabs(c1), std::fabs(c2)});
  if (!(scale > 0.0) || !std::isfinite(scale)) return {};
  // Relative to the largest coefficient, so a common factor does not change the branch.
  if (std::fabs(c2) <= 1e-15 * scale) {
    if (c1 == 0.0) return {};
    return {-c0 / c1};
  }
  const R8 disc = c1 * c1 - 4.0 * c0 * c2;
  if (disc < 0.0) return {};
  if (disc == 0.0) return {-c1 / (2.0 * c2)};
  // Taking the sign of c1 avoids cancellation; for 2 - 3x + x^2, q = 2 gives a = 2, b = 1, then
  // swapped.
  const R8 q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
  R8 a = q / c2, b = q != 0.0 ? c0 / q : -a;
  if (a > b) std::swap(a, b);
  return {a, b};
}

}  // namespace geo
