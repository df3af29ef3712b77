// Derivative blocks, Bernstein control values and the parameter tolerance of a surface:
// derpol, domgor, tolard, tolart; with deriv, deri2d and gauleg as the boundary angle
// integral uses them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry_fixture.h"
#include "host/hosttest.h"
#include "platform/maths.h"
#include "shared/blocks.h"

namespace {

using namespace geotest;

class MathsDerivatives : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The two polynomials of an arc laid out as the angle integral lays them in utili2: x from
// byte 0, y 21 doubles further; the derivatives written 20 apart from byte 336.
TEST_F(MathsDerivatives, DerpolAsTheAngleIntegralCallsItWritesBothDerivativesIntoUtili2) {
  std::byte* u2 = blk::utili2();
  const std::vector<double> x{1.0, -2.0, 3.0, 0.5, -0.25}, y{-1.0, 4.0, 0.0, 2.0, 1.5};
  const int n = int(x.size());
  std::memcpy(u2, x.data(), x.size() * 8);
  std::memcpy(u2 + 21 * 8, y.data(), y.size() * 8);
  ASSERT_EQ(derpol(reinterpret_cast<double*>(u2), n, 2, 21, 1, 20, reinterpret_cast<double*>(u2 + 336)), 0);
  for (int k = 1; k < n; ++k) {
    double dx = 0, dy = 0;
    std::memcpy(&dx, u2 + 336 + 8 * (k - 1), 8);
    std::memcpy(&dy, u2 + 496 + 8 * (k - 1), 8);
    EXPECT_EQ(dx, k * x[std::size_t(k)]);
    EXPECT_EQ(dy, k * y[std::size_t(k)]);
  }
  // cor2d and deri2d on those blocks give the first and second derivatives of the arc
  double* d = reinterpret_cast<double*>(u2 + 336);
  for (double s : {0.0, 0.3, 1.0}) {
    double a = 0, b = 0, a2 = 0, b2 = 0;
    cor2d(d, d + 20, n - 1, n - 1, s, a, b);
    deri2d(d, d + 20, n - 1, n - 1, s, a2, b2);
    EXPECT_NEAR(a, deriv(x.data(), n, s), 1e-14);
    EXPECT_NEAR(b, deriv(y.data(), n, s), 1e-14);
    double h = 1e-5, up = 0, dn = 0, tmp = 0;
    cor2d(d, d + 20, n - 1, n - 1, s + h, up, tmp);
    cor2d(d, d + 20, n - 1, n - 1, s - h, dn, tmp);
    EXPECT_NEAR(a2, (up - dn) / (2 * h), 1e-8);
  }
}

TEST_F(MathsDerivatives, DerpolHigherOrdersAndTheRefusedOrder) {
  const std::vector<double> c{2.0, 1.0, -3.0, 4.0};  // 2 + t - 3t^2 + 4t^3
  double out[4] = {};
  ASSERT_EQ(derpol(c.data(), 4, 1, 4, 2, 4, out), 0);  // -6 + 24 t
  EXPECT_EQ(out[0], -6.0);
  EXPECT_EQ(out[1], 24.0);
  ASSERT_EQ(derpol(c.data(), 4, 1, 4, 3, 4, out), 0);  // 24
  EXPECT_EQ(out[0], 24.0);
  double untouched[2] = {7.0, 7.0};
  EXPECT_EQ(derpol(c.data(), 4, 1, 4, 4, 4, untouched), 1);
  EXPECT_EQ(untouched[0], 7.0);
  // in place: the block and its derivative in the same words
  std::vector<double> same = c;
  ASSERT_EQ(derpol(same.data(), 4, 1, 4, 1, 4, same.data()), 0);
  EXPECT_EQ(same[0], 1.0);
  EXPECT_EQ(same[1], -6.0);
  EXPECT_EQ(same[2], 12.0);
}

// Blocks written in place with a wider stride out than in, so that each block's derivative
// lands on the next block's coefficients: every block is read before any is written, for a
// few blocks and for more than the derivatives a call keeps on its stack.
TEST_F(MathsDerivatives, DerpolInPlaceReadsEveryBlockBeforeWritingAny) {
  struct Case {
    I4 blocks, n, in, order, out;
  };
  const Case cases[] = {{3, 5, 5, 1, 6}, {7, 19, 19, 1, 20}, {10, 20, 20, 2, 21}, {1, 131, 131, 2, 131}, {12, 21, 21, 1, 23}};
  std::mt19937 random(37);
  std::uniform_real_distribution<double> coefficient(-4.0, 4.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.blocks << " blocks of " << c.n << ", order " << c.order);
    std::vector<double> area(std::size_t(c.blocks * std::max(c.in, c.out) + c.n), 0.0);
    for (double& a : area) a = coefficient(random);
    const std::vector<double> before = area;
    ASSERT_EQ(derpol(area.data(), c.n, c.blocks, c.in, c.order, c.out, area.data()), 0);
    for (I4 b = 0; b < c.blocks; ++b)
      for (I4 k = c.order; k < c.n; ++k) {
        double f = 1.0;
        for (I4 j = 0; j < c.order; ++j) f *= double(k - j);
        ASSERT_EQ(area[std::size_t(b * c.out + k - c.order)], f * before[std::size_t(b * c.in + k)]) << b << " " << k;
      }
  }
}

// Random arcs of order 2 to 21 in three coordinates: the end control values are the arc's
// ends, and every sample of the arc lies in the hull of the control points (tested along
// random directions: a linear form of the arc stays between its smallest and largest value
// on the control points).
TEST_F(MathsDerivatives, DomgorControlValuesInterpolateTheEndsAndHoldTheArc) {
  std::mt19937 rng(38);
  std::uniform_real_distribution<double> coef(-3.0, 3.0), unitv(-1.0, 1.0);
  for (int n = 2; n <= 21; ++n) {
    SCOPED_TRACE(n);
    std::vector<double> power(std::size_t(3 * n)), control(power.size());
    for (double& a : power) a = coef(rng);
    ASSERT_EQ(domgor(control.data(), power.data(), n, 3), 0);
    for (int c = 0; c < 3; ++c) {
      const double* p = power.data() + c * n;
      const double* b = control.data() + c * n;
      EXPECT_NEAR(b[0], cor(p, n, 0.0), 1e-12);
      EXPECT_NEAR(b[n - 1], cor(p, n, 1.0), 1e-9 * (1 + std::fabs(b[n - 1])));
    }
    for (int dir = 0; dir < 8; ++dir) {
      const Point3 e{unitv(rng), unitv(rng), unitv(rng)};
      double lo = 1e300, hi = -1e300;
      for (int k = 0; k < n; ++k) {
        const double f = e[0] * control[std::size_t(k)] + e[1] * control[std::size_t(n + k)] +
                         e[2] * control[std::size_t(2 * n + k)];
        lo = std::min(lo, f);
        hi = std::max(hi, f);
      }
      for (int m = 0; m <= 64; ++m) {
        const double t = m / 64.0;
        const double f = e[0] * cor(power.data(), n, t) + e[1] * cor(power.data() + n, n, t) +
                         e[2] * cor(power.data() + 2 * n, n, t);
        EXPECT_GE(f, lo - 1e-9 * (1 + std::fabs(lo)));
        EXPECT_LE(f, hi + 1e-9 * (1 + std::fabs(hi)));
      }
    }
  }
  // one block, control values written over the coefficients
  std::vector<double> c{1.0, 2.0, 3.0};  // 1 + 2t + 3t^2: control 1, 2, 6
  ASSERT_EQ(domgor(c.data(), c.data(), 3, 1), 0);
  EXPECT_DOUBLE_EQ(c[0], 1.0);
  EXPECT_DOUBLE_EQ(c[1], 2.0);
  EXPECT_DOUBLE_EQ(c[2], 6.0);
}

// The cylinder r 3, 12 long, of 4 x 1 cells: its box extends 12 along the axis.
TEST_F(MathsDerivatives, TolardIsTol1TimesTheCellCountOverTheBoxAndIsClamped) {
  const auto s = geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const void* word2 = rec::word(s.grid.data(), 2);
  const double t1 = blk::TOL(1);
  EXPECT_NEAR(tolard(word2), t1 * 4 / 12, 1e-5 * t1 * 4 / 12);
  EXPECT_NEAR(tolart(word2, 0.006), 0.006 * 4 / 12, 1e-5 * 0.002);
  EXPECT_EQ(tolart(word2, 1.0), 0.01);        // clamped above
  EXPECT_EQ(tolart(word2, 1e-20), 1e-12);     // and below
  hosttest::setTol(1, 0.05);                  // TOL(1) read at every call
  EXPECT_EQ(tolard(word2), 0.01);
  // a box of no extent: the largest tolerance
  Words flat = s.grid;
  rec::store(rec::word(flat.data(), 2), rec::XyzBox{1, 1, 1, 1, 1, 1});
  EXPECT_EQ(tolard(rec::word(flat.data(), 2)), 0.01);
}

// The boundary angle integral's quadrature: gauleg of a routine passed by address, 10
// points, exact for polynomials of degree 19.
double integrand(const double& t) { return std::pow(t, 19) + 3 * t * t; }
TEST_F(MathsDerivatives, GaulegTenPointsIsExactToDegreeNineteen) {
  EXPECT_NEAR(gauleg(integrand, 0.0, 1.0, 10), 1.0 / 20 + 1.0, 1e-14);
  EXPECT_NEAR(gauleg(integrand, -1.0, 2.0, 10), (std::pow(2.0, 20) - 1) / 20 + 9.0, 1e-8);
}

}  // namespace
