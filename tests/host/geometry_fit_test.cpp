// The Chebyshev interpolant against the interpolating polynomial in barycentric form, in
// long double, through the points the interpolant asked for.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "host/geometry/eval.h"
#include "host/geometry/fit.h"

namespace {

// Checks the power coefficients from geo::chebyshevInterpolant on [0, 1] against a slower long
// double reference. The sampled function records each parameter it is called with and the value it
// returns, and the barycentric formula rebuilds the polynomial from those pairs, so the error
// measured is that of the coefficients and not of the fit to the function. A second test needs no
// reference, since a cubic must come back unchanged from order 4 up.
struct Case {
  const char* name;
  std::function<double(double)> f;
  int highest;  // the highest order whose power coefficients hold the interpolant to 1e-13
};

// The polynomial through (x_k, y_k) at t, by the barycentric formula.
long double through(const std::vector<double>& x, const std::vector<double>& y, long double t) {
  long double top = 0, bottom = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    // At a node the terms below would divide by zero. Odd orders have their middle point at 1/2,
    // which the caller's grid also holds.
    if (t == x[k]) return y[k];
    long double w = 1;
    for (std::size_t j = 0; j < x.size(); ++j)
      if (j != k) w /= static_cast<long double>(x[k]) - x[j];
    top += w * y[k] / (t - x[k]);
    bottom += w / (t - x[k]);
  }
  // A factor common to all weights cancels here. With one point both sums hold the same 1 / (t -
  // x), leaving y[0].
  return top / bottom;
}

TEST(GeometryFit, ChebyshevInterpolantIsThePolynomialThroughTheChebyshevPoints) {
  constexpr double kPi = std::numbers::pi;
  const Case cases[] = {
      {"cosine of a quarter turn", [](double t) { return std::cos(0.3 + kPi / 2 * t); }, 26},
      {"sine of a quarter turn", [](double t) { return std::sin(-2.0 + kPi / 2 * t); }, 26},
      {"large offset values", [](double t) { return 50 + 100 * std::cos(2 + 1.5 * t); }, 26},
      {"a cubic", [](double t) { return 1 - 3 * t + 2 * t * t * t; }, 26},
      {"exponential", [](double t) { return std::exp(3 * t); }, 26},
      {"constant", [](double) { return -7.25; }, 26},
      {"rational", [](double t) { return 1 / (1 + 4 * t * t); }, 10},
      {"square root near a branch point", [](double t) { return std::sqrt(t + 0.01); }, 10},
  };
  for (const int n : {1, 2, 3, 5, 10, 16, 21, 22, 26}) {
    for (const Case& c : cases) {
      // A case with highest 10 runs at orders 1, 2, 3, 5 and 10 only.
      if (n > c.highest) continue;
      SCOPED_TRACE(testing::Message() << c.name << ", order " << n);
      std::vector<double> x, y;
      const std::vector<double> p = geo::chebyshevInterpolant(
          [&](double t) {
            x.push_back(t);
            y.push_back(c.f(t));
            return y.back();
          },
          n);
      // Fatal, because horner below is told to read n coefficients from p.
      ASSERT_EQ(p.size(), std::size_t(n));
      ASSERT_EQ(x.size(), std::size_t(n)) << "one call per point";
      double size = 0;
      for (std::size_t k = 0; k < x.size(); ++k) {
        // the points in decreasing order: (1 + cos((2k + 1) pi / 2n)) / 2
        EXPECT_NEAR(x[k], (1 + std::cos((2.0 * double(k) + 1) * kPi / (2.0 * n))) / 2, 1e-15);
        size = std::max(size, std::fabs(y[k]));
      }
      // Relative for large values, absolute near zero: the constant -7.25 gives 1e-13 * 8.25 =
      // 8.25e-13.
      const double allowed = 1e-13 * (1 + size);
      // Both ends are included; they lie outside the outermost Chebyshev points.
      for (int k = 0; k <= 64; ++k) {
        const double t = k / 64.0;
        EXPECT_LE(std::fabs(static_cast<long double>(geo::horner(p.data(), n, t)) - through(x, y, t)), allowed)
            << "t " << t;
      }
    }
  }
}

// An interpolant of a polynomial of degree below the order is that polynomial.
TEST(GeometryFit, ChebyshevInterpolantGivesBackAPolynomialOfLowerDegree) {
  const std::vector<double> cubic{0.5, -2.0, 0.25, 3.0};
  // Four coefficients need order 4 at least; higher orders must add only terms that vanish to
  // rounding.
  for (const int n : {4, 5, 10, 21}) {
    const std::vector<double> p = geo::chebyshevInterpolant([&](double t) { return geo::horner(cubic.data(), 4, t); }, n);
    ASSERT_EQ(p.size(), std::size_t(n));
    for (int k = 0; k <= 32; ++k) {
      const double t = k / 32.0;
      EXPECT_NEAR(geo::horner(p.data(), n, t), geo::horner(cubic.data(), 4, t), 1e-13) << "order " << n << " t " << t;
      // The derivative multiplies an error in the coefficient of t^k by k, up to 20 at order 21,
      // hence the wider bound.
      EXPECT_NEAR(geo::hornerDerivative(p.data(), n, t, 1), geo::hornerDerivative(cubic.data(), 4, t, 1), 1e-10)
          << "order " << n << " t " << t;
    }
  }
  EXPECT_TRUE(geo::chebyshevInterpolant([](double) { return 1.0; }, 0).empty());
}

}  // namespace
