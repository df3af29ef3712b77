// Polynomial blocks (constant term first): values and derivatives by Horner's scheme,
// derivative blocks, Bernstein control values, re-expression on a sub-interval, and
// Gauss-Legendre quadrature.
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include "geometry/eval.h"
#include "maths/vec.h"
#include "platform/maths.h"

namespace {

template <class Count>
R8 valueOf(const R8* c, Count n, R8 t) {
  R8 r = c[n - 1];
  for (I4 k = n - 2; k >= 0; --k) r = r * t + c[k];
  return r;
}

// With the count known at compile time for the common orders, 10 (the fits) and 2.
R8 value(const R8* c, I4 n, R8 t) {
  if (n < 1) return 0.0;
  if (n == 10) return valueOf(c, std::integral_constant<I4, 10>{}, t);
  if (n == 2) return valueOf(c, std::integral_constant<I4, 2>{}, t);
  return valueOf(c, n, t);
}

R8 firstDerivative(const R8* c, I4 n, R8 t) {
  if (n < 2) return 0.0;
  R8 r = (n - 1) * c[n - 1];
  for (I4 k = n - 2; k >= 1; --k) r = r * t + k * c[k];
  return r;
}

R8 secondDerivative(const R8* c, I4 n, R8 t) {
  if (n < 3) return 0.0;
  R8 r = R8(n - 1) * (n - 2) * c[n - 1];
  for (I4 k = n - 2; k >= 2; --k) r = r * t + R8(k) * (k - 1) * c[k];
  return r;
}

// Nodes and weights of the m-point Gauss-Legendre rule on [-1, 1], m = 1..64: the roots
// of P_m by Newton's iteration from the Chebyshev-like first guesses.
constexpr I4 kMaxGaussPoints = 64;

struct GaussRule {
  std::vector<R8> nodes, weights;
};

std::array<GaussRule, kMaxGaussPoints + 1> buildGaussRules() {
  std::array<GaussRule, kMaxGaussPoints + 1> rules;
  const R8 pi = std::acos(-1.0);
  for (I4 m = 1; m <= kMaxGaussPoints; ++m) {
    GaussRule& rule = rules[m];
    rule.nodes.assign(m, 0.0);
    rule.weights.assign(m, 0.0);
    for (I4 i = 1; i <= (m + 1) / 2; ++i) {
      R8 z = std::cos(pi * (i - 0.25) / (m + 0.5));
      R8 dp = 0.0;
      for (int iteration = 0; iteration < 100; ++iteration) {
        // P_m(z) and P_m'(z) by the three-term recurrence.
        R8 p0 = 1.0, p1 = 0.0;
        for (I4 j = 1; j <= m; ++j) {
          const R8 p2 = p1;
          p1 = p0;
          p0 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p2) / j;
        }
        dp = m * (z * p0 - p1) / (z * z - 1.0);
        const R8 step = p0 / dp;
        z -= step;
        if (std::fabs(step) <= 1e-15) {
          // P_m' at the converged node, for the weight.
          R8 q0 = 1.0, q1 = 0.0;
          for (I4 j = 1; j <= m; ++j) {
            const R8 q2 = q1;
            q1 = q0;
            q0 = ((2.0 * j - 1.0) * z * q1 - (j - 1.0) * q2) / j;
          }
          dp = m * (z * q0 - q1) / (z * z - 1.0);
          break;
        }
      }
      const R8 w = 2.0 / ((1.0 - z * z) * dp * dp);
      rule.nodes[i - 1] = -z;
      rule.nodes[m - i] = z;
      rule.weights[i - 1] = w;
      rule.weights[m - i] = w;
    }
    if (m % 2 == 1) rule.nodes[m / 2] = 0.0;  // the middle node exactly
  }
  return rules;
}

const GaussRule& gaussRule(I4 m) {
  static const std::array<GaussRule, kMaxGaussPoints + 1> rules = buildGaussRules();
  return rules[m];
}

}  // namespace

extern "C" {

R8 cor(const R8* c, cI n, cR t) { return value(c, n, t); }

R8 deriv(const R8* c, cI n, cR t) { return firstDerivative(c, n, t); }

I4 cor2d(const R8* cu, const R8* cv, cI nu, cI nv, cR s, R u, R v) {
  const R8 at = s;
  const R8 uu = value(cu, nu, at), vv = value(cv, nv, at);
  u = uu;
  v = vv;
  return 0;
}

I4 deri2d(const R8* cu, const R8* cv, cI nu, cI nv, cR s, R du, R dv) {
  const R8 at = s;
  const R8 a = firstDerivative(cu, nu, at), b = firstDerivative(cv, nv, at);
  du = a;
  dv = b;
  return 0;
}

I4 corde2(const R8* uv, cI n, cR t, R8* value2, R8* derivative) {
  const I4 order = n;
  const R8 at = t;
  const R8 u = value(uv, order, at), v = value(uv + (order > 0 ? order : 0), order, at);
  const R8 du = firstDerivative(uv, order, at), dv = firstDerivative(uv + (order > 0 ? order : 0), order, at);
  value2[0] = u;
  value2[1] = v;
  if (derivative) {
    derivative[0] = du;
    derivative[1] = dv;
  }
  return 0;
}

I4 dersec(const R8* uv, cI n, cR t, R8* second) {
  const I4 order = n;
  const R8 at = t;
  const R8 uu = secondDerivative(uv, order, at), vv = secondDerivative(uv + (order > 0 ? order : 0), order, at);
  second[0] = uu;
  second[1] = vv;
  return 0;
}

I4 fosfor(const R8* src, R8* dst, cI n, cR scale, cR offset, R scratch) {
  const I4 count = n;
  const R8 w = scale, a = offset;
  if (count >= 1) {
    // The shift is carried in extended precision: its rounding errors grow with the
    // binomial sums (1 + |a|)^(n - 1) of the block.
    using Wide = long double;
    std::array<Wide, 32> small;
    std::vector<Wide> large;
    Wide* c = small.data();
    if (count > I4(small.size())) {
      large.resize(count);
      c = large.data();
    }
    for (I4 k = 0; k < count; ++k) c[k] = src[k];
    // Taylor shift: the coefficients of p(x + a).
    for (I4 i = 0; i < count - 1; ++i)
      for (I4 j = count - 2; j >= i; --j) c[j] += Wide(a) * c[j + 1];
    // Then q(s) = p(a + w s): coefficient k times w^k.
    Wide power = 1.0L;
    for (I4 k = 0; k < count; ++k) {
      dst[k] = R8(c[k] * power);
      power *= Wide(w);
    }
  }
  scratch = 0.0;
  return 0;
}

I4 derpol(const R8* c, cI n, cI count, cI strideIn, cI order, cI strideOut, R8* out) {
  const I4 m = n, blocks = count, in = strideIn, d = order, step = strideOut;
  if (d < 0 || d >= m || blocks < 0) return 1;
  // every input first: the blocks written may overlay those read
  const std::size_t total = std::size_t(blocks) * std::size_t(m - d);
  std::array<R8, 128> small;
  std::vector<R8> large;
  R8* result = small.data();
  if (total > small.size()) {
    large.resize(total);
    result = large.data();
  }
  for (I4 b = 0; b < blocks; ++b) {
    const R8* p = c + std::ptrdiff_t(b) * in;
    for (I4 k = d; k < m; ++k) {
      R8 f = 1.0;  // k (k - 1) .. (k - d + 1)
      for (I4 j = 0; j < d; ++j) f *= R8(k - j);
      result[std::size_t(b) * std::size_t(m - d) + std::size_t(k - d)] = f * p[k];
    }
  }
  for (I4 b = 0; b < blocks; ++b)
    for (I4 k = 0; k < m - d; ++k)
      out[std::ptrdiff_t(b) * step + k] = result[std::size_t(b) * std::size_t(m - d) + std::size_t(k)];
  return 0;
}

I4 domgor(R8* control, const R8* coefficients, cI n, cI blocks) {
  const I4 m = n, count = blocks;
  if (m < 1 || count < 1) return 0;
  std::vector<R8> power(coefficients, coefficients + std::size_t(m) * std::size_t(count));
  for (I4 b = 0; b < count; ++b)
    geo::powerToBernstein(power.data() + std::size_t(b) * std::size_t(m), m, control + std::size_t(b) * std::size_t(m));
  return 0;
}

R8 gauleg(GaulegIntegrand f, cR a, cR b, cI m) {
  const R8 lo = a, hi = b;
  I4 points = m;
  if (points < 1 || f == nullptr) return 0.0;
  if (points > kMaxGaussPoints) points = kMaxGaussPoints;
  const GaussRule& rule = gaussRule(points);
  const R8 half = 0.5 * (hi - lo), mid = 0.5 * (hi + lo);
  R8 sum = 0.0;
  for (I4 i = 0; i < points; ++i) {
    const R8 t = mid + half * rule.nodes[i];
    sum += rule.weights[i] * f(t);
  }
  return half * sum;
}

}  // extern "C"
