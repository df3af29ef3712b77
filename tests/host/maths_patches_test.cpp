// Patch polynomials: a patch along a normal, its restriction to border lines, and the zeros
// of a one-variable polynomial on an interval.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/maths.h"

namespace {

// A one-variable polynomial as ynozf1 takes it: order word, then the coefficients.
std::vector<R8> polynomial(const std::vector<R8>& c) {
  std::vector<R8> p(1 + c.size(), 0.0);
  const I4 n = I4(c.size());
  std::memcpy(p.data(), &n, sizeof n);
  for (std::size_t k = 0; k < c.size(); ++k) p[1 + k] = c[k];
  return p;
}

struct Zeros {
  I4 result, ier, count;
  std::vector<R8> zeros;
  R8 ends[2];
};

Zeros zerosOf(const std::vector<R8>& c, I4 room, R8 tol = 1e-12, R8 a = 0.0, R8 b = 1.0) {
  const std::vector<R8> p = polynomial(c);
  const R8 interval[] = {a, b};
  Zeros z{};
  z.count = room;
  z.zeros.assign(room > 0 ? room : 1, -99.0);
  z.ier = -1;
  z.result = ynozf1(p.data(), ynf1po, 4, tol, interval, 7, z.count, z.ends, z.zeros.data(), z.ier);
  if (z.result == 0) z.zeros.resize(z.count);
  return z;
}

TEST(MathsPatches, Ynf1poEvaluatesTheOrderWordLayout) {
  const auto p = polynomial({1, -2, 0.5});
  EXPECT_DOUBLE_EQ(ynf1po(p.data(), 2.0), 1 - 4 + 2);
  EXPECT_DOUBLE_EQ(ynf1po(p.data(), -1.0), 1 + 2 + 0.5);
  const auto none = polynomial({});
  EXPECT_EQ(ynf1po(none.data(), 3.0), 0.0);
}

TEST(MathsPatches, Ynozf1FindsTheZerosInIncreasingOrder) {
  // (t - 0.2)(t - 0.7)
  Zeros z = zerosOf({0.14, -0.9, 1}, 2);
  EXPECT_EQ(z.result, 0);
  EXPECT_EQ(z.ier, 0);
  ASSERT_EQ(z.count, 2);
  EXPECT_NEAR(z.zeros[0], 0.2, 1e-12);
  EXPECT_NEAR(z.zeros[1], 0.7, 1e-12);
  EXPECT_DOUBLE_EQ(z.ends[0], 0.14);
  EXPECT_DOUBLE_EQ(z.ends[1], 0.24);
  // Close zeros of a cubic on another interval: (t + 1.5)(t - 0.3)(t - 0.35)
  const R8 r1 = -1.5, r2 = 0.3, r3 = 0.35;
  z = zerosOf({-r1 * r2 * r3, r1 * r2 + r1 * r3 + r2 * r3, -(r1 + r2 + r3), 1}, 5, 1e-13, -2.0, 3.0);
  EXPECT_EQ(z.ier, 0);
  ASSERT_EQ(z.count, 3);
  EXPECT_NEAR(z.zeros[0], r1, 1e-12);
  EXPECT_NEAR(z.zeros[1], r2, 1e-12);
  EXPECT_NEAR(z.zeros[2], r3, 1e-12);
  // None.
  z = zerosOf({1, 0, 1}, 2);
  EXPECT_EQ(z.result, 0);
  EXPECT_EQ(z.ier, 0);
  EXPECT_EQ(z.count, 0);
  // The bisection stops at the tolerance asked.
  z = zerosOf({-0.3, 1}, 2, 1e-5);
  ASSERT_EQ(z.count, 1);
  EXPECT_NEAR(z.zeros[0], 0.3, 1e-5);
}

TEST(MathsPatches, Ynozf1ReportsEndsRoomAndVanishingWith4720) {
  // A zero at the start: t (t - 0.5).
  Zeros z = zerosOf({0, -0.5, 1}, 2);
  EXPECT_EQ(z.result, 0);
  EXPECT_EQ(z.ier, 4720);
  ASSERT_EQ(z.count, 2);
  EXPECT_EQ(z.zeros[0], 0.0);
  EXPECT_NEAR(z.zeros[1], 0.5, 1e-12);
  // A crossing just inside the end is one zero, not two.
  z = zerosOf({-1e-7, 1}, 2, 1e-5);
  EXPECT_EQ(z.ier, 4720);
  ASSERT_EQ(z.count, 1);
  EXPECT_NEAR(z.zeros[0], 1e-7, 1e-5);
  // An end within tol of 0 without a crossing counts as a zero at the end.
  z = zerosOf({1e-6, 1}, 2, 1e-5);
  EXPECT_EQ(z.ier, 4720);
  ASSERT_EQ(z.count, 1);
  EXPECT_EQ(z.zeros[0], 0.0);
  z = zerosOf({-1, 1}, 2);  // t - 1: the end of the interval
  EXPECT_EQ(z.ier, 4720);
  ASSERT_EQ(z.count, 1);
  EXPECT_EQ(z.zeros[0], 1.0);
  // More zeros than room: the first ones.
  z = zerosOf({0.14, -0.9, 1}, 1);
  EXPECT_EQ(z.result, 0);
  EXPECT_EQ(z.ier, 4720);
  ASSERT_EQ(z.count, 1);
  EXPECT_NEAR(z.zeros[0], 0.2, 1e-12);
  // Within tol of 0 everywhere: no zeros.
  z = zerosOf({0, 0, 0}, 2);
  EXPECT_EQ(z.ier, 4720);
  EXPECT_EQ(z.count, 0);
  z = zerosOf({3e-6, -1e-6}, 2, 1e-5);
  EXPECT_EQ(z.ier, 4720);
  EXPECT_EQ(z.count, 0);
  // Arguments it cannot use.
  z = zerosOf({-0.5, 1}, 0);
  EXPECT_EQ(z.result, 1);
  EXPECT_EQ(z.ier, 4701);
  z = zerosOf({-0.5, 1}, 2, 1e-12, 1.0, 1.0);
  EXPECT_EQ(z.result, 1);
  EXPECT_EQ(z.ier, 4701);
}

// Border points of a plane against one cell, the way the plane-against-cell routine chains
// the three routines: F(u, v) = N . P(u, v) + c on the lines u = 0, v = 0, u = 1, v = 1.
std::vector<std::pair<R8, R8>> borderPoints(const I4* orders, const R8* cell, const R8* n, R8 c) {
  std::vector<R8> scalar(1 + orders[0] * orders[1]);
  I4 ordersOut[2] = {0, 0};
  I4 ier = -1;
  EXPECT_EQ(ynucpp(1, 2, 3, orders, cell, n, ordersOut, scalar.data() + 1, ier), 0);
  EXPECT_EQ(ordersOut[0], orders[0]);
  EXPECT_EQ(ordersOut[1], orders[1]);
  scalar[1] += c;
  std::vector<std::pair<R8, R8>> points;
  const struct {
    I4 fixed;
    R8 value;
  } lines[] = {{1, 0.0}, {2, 0.0}, {1, 1.0}, {2, 1.0}};
  for (const auto& line : lines) {
    std::vector<R8> border(1 + 21, 0.0);
    I4 unused = 5, order = 0;
    EXPECT_EQ(ynuepp(1, 2, ordersOut, scalar.data() + 1, 1, line.fixed, line.value, unused, order, border.data() + 1,
                     ier),
              0);
    EXPECT_EQ(unused, 0);
    std::memcpy(border.data(), &order, sizeof order);
    const R8 interval[] = {0.0, 1.0};
    R8 extra[2], zeros[2];
    I4 count = 2;
    ynozf1(border.data(), ynf1po, 4, 1e-5, interval, 7, count, extra, zeros, ier);
    EXPECT_TRUE(ier == 0 || ier == 4720);
    for (I4 k = 0; k < count; ++k)
      points.emplace_back(line.fixed == 1 ? line.value : zeros[k], line.fixed == 1 ? zeros[k] : line.value);
  }
  return points;
}

TEST(MathsPatches, PlaneAgainstACellThroughTheThreeRoutines) {
  // The cell P(u, v) = (u, v, u v + 0.25 v^2), Ku = 2, Kv = 3 (u fastest within each block).
  const I4 orders[] = {2, 3};
  const R8 cell[] = {0, 1, 0, 0, 0, 0,      // x
                     0, 0, 1, 0, 0, 0,      // y
                     0, 0, 0, 1, 0.25, 0};  // z
  const R8 n[] = {1, 1, 1};
  // x + y + z = 0.5: F = u + v + u v + 0.25 v^2 - 0.5.
  auto points = borderPoints(orders, cell, n, -0.5);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].first, 0.0);  // u = 0: v + 0.25 v^2 = 0.5
  EXPECT_NEAR(points[0].second, -2 + std::sqrt(6.0), 1e-5);
  EXPECT_NEAR(points[1].first, 0.5, 1e-5);  // v = 0: u = 0.5
  EXPECT_EQ(points[1].second, 0.0);
  // A plane that misses the cell.
  EXPECT_TRUE(borderPoints(orders, cell, n, 5.0).empty());
  // x = 0.3 cuts the lines v = 0 and v = 1.
  const R8 nx[] = {1, 0, 0};
  points = borderPoints(orders, cell, nx, -0.3);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].first, 0.3, 1e-5);
  EXPECT_EQ(points[0].second, 0.0);
  EXPECT_NEAR(points[1].first, 0.3, 1e-5);
  EXPECT_EQ(points[1].second, 1.0);
}

TEST(MathsPatches, YnucppAndYnueppResultsAndOrders) {
  // Result written over the x block.
  const I4 orders[] = {2, 1};
  R8 cell[] = {1, 2, 10, 20, 100, 200};
  const R8 n[] = {1, -1, 0.5};
  I4 out[2];
  I4 ier = -1;
  ASSERT_EQ(ynucpp(1, 2, 3, orders, cell, n, out, cell, ier), 0);
  EXPECT_EQ(cell[0], 1 - 10 + 50.0);
  EXPECT_EQ(cell[1], 2 - 20 + 100.0);
  // Restriction of 1 + 2u + 3v + 4uv + 5v^2 + 6uv^2 (Ku 2, Kv 3).
  const I4 o23[] = {2, 3};
  const R8 block[] = {1, 2, 3, 4, 5, 6};
  R8 border[3];
  I4 unused, order;
  ASSERT_EQ(ynuepp(1, 2, o23, block, 1, 1, 2.0, unused, order, border, ier), 0);  // u = 2
  EXPECT_EQ(order, 3);
  EXPECT_EQ(border[0], 5.0);   // 1 + 2u
  EXPECT_EQ(border[1], 11.0);  // 3 + 4u
  EXPECT_EQ(border[2], 17.0);  // 5 + 6u
  ASSERT_EQ(ynuepp(1, 2, o23, block, 1, 2, -1.0, unused, order, border, ier), 0);  // v = -1
  EXPECT_EQ(order, 2);
  EXPECT_EQ(border[0], 1 - 3 + 5.0);
  EXPECT_EQ(border[1], 2 - 4 + 6.0);
  // Orders and modes outside the range.
  const I4 bad[] = {22, 1};
  EXPECT_EQ(ynucpp(1, 2, 3, bad, cell, n, out, cell, ier), 1);
  EXPECT_EQ(ier, 4701);
  EXPECT_EQ(ynuepp(1, 2, o23, block, 1, 3, 0.0, unused, order, border, ier), 1);
  EXPECT_EQ(ier, 4701);
}

}  // namespace
