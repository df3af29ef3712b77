// Polynomial blocks: values and derivatives, the two-coordinate arc forms, re-expression on a
// sub-interval and Gauss-Legendre quadrature.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/maths.h"

namespace {

// Reference value in long double, and the size of its terms (for a relative bound).
struct Reference {
  long double value = 0, magnitude = 0;
};
Reference naive(const std::vector<R8>& c, R8 t) {
  Reference r;
  long double power = 1;
  for (R8 x : c) {
    r.value += x * power;
    r.magnitude += std::fabs(x * power);
    power *= t;
  }
  return r;
}

TEST(MathsPolynomials, ValuesAndDerivativesOfBlocks) {
  struct Case {
    std::vector<R8> c;
    R8 t, value, first;
  };
  const Case cases[] = {
      {{}, 2.0, 0.0, 0.0},                      // n = 0
      {{7.5}, -3.0, 7.5, 0.0},                  // constant: no derivative
      {{1, -2, 3}, 2.0, 9.0, 10.0},             // 1 - 2t + 3t^2
      {{5, 1, -2, 3}, 2.0, 23.0, 29.0},         // p' = 1 - 4t + 9t^2
      {{0, 0, 0, 1}, -1.5, -3.375, 6.75},       // t^3
      {{2, 0, 0, 0, 0, -1}, 0.0, 2.0, 0.0},     // at 0 only the constant is left
  };
  for (const Case& k : cases) {
    const I4 n = I4(k.c.size());
    EXPECT_DOUBLE_EQ(cor(k.c.data(), n, k.t), k.value) << "n " << n;
    EXPECT_DOUBLE_EQ(deriv(k.c.data(), n, k.t), k.first) << "n " << n;
  }
  const R8 c[] = {1, 2, 3};
  EXPECT_EQ(cor(c, -1, 1.0), 0.0);
  EXPECT_EQ(deriv(c, 1, 5.0), 0.0);
}

TEST(MathsPolynomials, HornerAgreesWithTheSumOnLongBlocks) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<R8> coef(-10, 10), at(-1.5, 1.5);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<R8> c(1 + trial % 21);
    for (R8& x : c) x = coef(rng);
    const R8 t = at(rng);
    const Reference r = naive(c, t);
    EXPECT_NEAR(cor(c.data(), I4(c.size()), t), R8(r.value), 1e-15 * R8(r.magnitude) * c.size());
  }
}

TEST(MathsPolynomials, ArcFormsEvaluateBothCoordinates) {
  // u(t) = 1 + 2t + 3t^2, v(t) = -1 + t^2 - t^3 (n = 4, u padded with 0).
  const R8 uv[] = {1, 2, 3, 0, -1, 0, 1, -1};
  const R8 t = 0.5;
  R8 value[2] = {9, 9}, derivative[2] = {9, 9}, second[2] = {9, 9};
  EXPECT_EQ(corde2(uv, 4, t, value, derivative), 0);
  EXPECT_DOUBLE_EQ(value[0], 1 + 1 + 0.75);
  EXPECT_DOUBLE_EQ(value[1], -1 + 0.25 - 0.125);
  EXPECT_DOUBLE_EQ(derivative[0], 2 + 6 * t);
  EXPECT_DOUBLE_EQ(derivative[1], 2 * t - 3 * t * t);
  EXPECT_EQ(dersec(uv, 4, t, second), 0);
  EXPECT_DOUBLE_EQ(second[0], 6.0);
  EXPECT_DOUBLE_EQ(second[1], 2 - 6 * t);
  // The value alone (the caller's point array) with no derivative area.
  R8 point[3] = {0, 0, 42};
  EXPECT_EQ(corde2(uv, 4, 1.0, point, nullptr), 0);
  EXPECT_DOUBLE_EQ(point[0], 6.0);
  EXPECT_DOUBLE_EQ(point[1], -1.0);
  EXPECT_EQ(point[2], 42.0);

  // Separate blocks of different orders; the parameter may be read from an output.
  R8 u = 0.5, v = 0, du = 0, dv = 0;
  EXPECT_EQ(cor2d(uv, uv + 4, 3, 4, u, u, v), 0);
  EXPECT_DOUBLE_EQ(u, 2.75);
  EXPECT_DOUBLE_EQ(v, -0.875);
  R8 s = 0.5;
  EXPECT_EQ(deri2d(uv, uv + 4, 3, 4, s, du, dv), 0);
  EXPECT_DOUBLE_EQ(du, 5.0);
  EXPECT_DOUBLE_EQ(dv, 0.25);
}

TEST(MathsPolynomials, FosforReexpressesTheBlockOnTheSubinterval) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<R8> coef(-5, 5), unit(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    const I4 n = 1 + trial % 21;
    std::vector<R8> p(n), q(n, 99.0);
    for (R8& x : p) x = coef(rng);
    // Cuts of [0, 1] and also spans that run backwards or past the ends.
    const R8 offset = trial % 3 == 0 ? unit(rng) * 2 - 0.5 : unit(rng);
    const R8 scale = trial % 5 == 0 ? -unit(rng) : unit(rng) * (1 - offset + 0.2);
    R8 scratch = 123.0;
    ASSERT_EQ(fosfor(p.data(), q.data(), n, scale, offset, scratch), 0);
    EXPECT_EQ(scratch, 0.0);
    for (R8 s : {0.0, 0.25, 0.6, 1.0}) {
      const Reference r = naive(p, scale * s + offset);
      // The bound follows the conditioning of the shifted block: sum |p_j| (|offset| + |scale| s)^j.
      R8 size = 0;
      for (I4 j = 0; j < n; ++j) size += std::fabs(p[j]) * std::pow(std::fabs(offset) + std::fabs(scale) * s, j);
      EXPECT_NEAR(cor(q.data(), n, s), R8(r.value), 2e-15 * (1 + size))
          << "n " << n << " scale " << scale << " offset " << offset << " s " << s;
    }
  }
}

TEST(MathsPolynomials, FosforInPlaceAndIdentity) {
  R8 p[] = {1, -2, 0.5, 4};
  const R8 original[] = {1, -2, 0.5, 4};
  R8 scratch = 1;
  // Scale 1, offset 0 keeps the block exactly.
  ASSERT_EQ(fosfor(p, p, 4, 1.0, 0.0, scratch), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p[k], original[k]);
  // In place onto [0.5, 1]: q(s) = p(0.5 s + 0.5).
  ASSERT_EQ(fosfor(p, p, 4, 0.5, 0.5, scratch), 0);
  EXPECT_DOUBLE_EQ(cor(p, 4, 0.0), cor(original, 4, 0.5));
  EXPECT_DOUBLE_EQ(cor(p, 4, 1.0), cor(original, 4, 1.0));
  // Straight arc cut to [0.2, 0.7]: 3 + 10 t -> 5 + 5 s.
  R8 line[] = {3, 10};
  ASSERT_EQ(fosfor(line, line, 2, 0.5, 0.2, scratch), 0);
  EXPECT_DOUBLE_EQ(line[0], 5.0);
  EXPECT_DOUBLE_EQ(line[1], 5.0);
}

// Integrands reach their parameters through these (the routine passes only t).
int gPower = 0;
int gCalls = 0;
R8 power(const R8& t) {
  ++gCalls;
  return std::pow(t, gPower);
}
R8 cosine(const R8& t) { return std::cos(t); }
R8 bell(const R8& t) { return std::exp(-t * t); }

TEST(MathsPolynomials, GaulegIsExactUpToDegreeTwoMMinusOneForEveryM) {
  for (I4 m = 1; m <= 64; ++m) {
    for (int k = 0; k <= 2 * m - 1; ++k) {
      gPower = k;
      const R8 got = gauleg(power, 0.0, 1.0, m);
      ASSERT_NEAR(got, 1.0 / (k + 1), 4e-16 * (1 + m / 8.0)) << "m " << m << " degree " << k;
    }
  }
  // Degree 2m is the first that the rule misses (visibly so for small m).
  for (I4 m = 1; m <= 5; ++m) {
    gPower = 2 * m;
    EXPECT_GT(std::fabs(gauleg(power, -1.0, 1.0, m) - 2.0 / (2 * m + 1)), 1e-4) << "m " << m;
  }
}

TEST(MathsPolynomials, GaulegOnSmoothIntegrandsAndOddArguments) {
  const R8 pi = std::acos(-1.0);
  EXPECT_NEAR(gauleg(cosine, 0.0, pi / 2, 10), 1.0, 1e-15);
  EXPECT_NEAR(gauleg(cosine, pi / 2, 0.0, 10), -1.0, 1e-15);  // reversed interval
  EXPECT_NEAR(gauleg(bell, -6.0, 6.0, 40), std::sqrt(pi) * std::erf(6.0), 1e-14);
  EXPECT_EQ(gauleg(cosine, 1.0, 1.0, 12), 0.0);
  gCalls = 0;
  gPower = 3;
  EXPECT_EQ(gauleg(power, 0.0, 1.0, 0), 0.0);
  EXPECT_EQ(gauleg(power, 0.0, 1.0, -4), 0.0);
  EXPECT_EQ(gCalls, 0);
  // More than 64 points is the 64-point rule.
  gPower = 130;
  const R8 at64 = gauleg(power, 0.0, 1.0, 64);
  gCalls = 0;
  EXPECT_EQ(gauleg(power, 0.0, 1.0, 1000), at64);
  EXPECT_EQ(gCalls, 64);
}

}  // namespace
