// Matrices and transformations: the classification of a TransformMatrix, the inverse of a
// 3 x 3 matrix and a tangent in two surface derivatives.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "platform/maths.h"

namespace {

using Matrix12 = std::array<R8, 12>;

Matrix12 rotationZ(R8 angle, R8 scale, std::array<R8, 3> translation) {
  const R8 c = std::cos(angle) * scale, s = std::sin(angle) * scale;
  return {c, s, 0, -s, c, 0, 0, 0, scale, translation[0], translation[1], translation[2]};
}

TEST(MathsMatrices, Typtr1ClassifiesTransformMatrices) {
  const R8 nan = std::numeric_limits<R8>::quiet_NaN();
  struct Case {
    const char* name;
    Matrix12 t;
    bool similarity, refused, rigid, mirror, identity;
  };
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true, false, true, false, true},
      {"near identity", {1 + 1e-13, 0, 0, 0, 1, -1e-13, 0, 0, 1, 0, 1e-13, 0}, true, false, true, false, true},
      {"translation", {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, -2, 0}, true, false, true, false, false},
      {"rotation", rotationZ(0.5, 1.0, {1, 2, 3}), true, false, true, false, false},
      {"scaled rotation", rotationZ(2.0, 3.0, {0, 0, 0}), true, false, false, false, false},
      {"tiny similarity", rotationZ(1.0, 1e-5, {0, 0, 0}), true, false, false, false, false},
      {"mirror", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true, false, true, true, false},
      {"uneven scale", {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}, false, false, false, false, false},
      {"shear", {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0}, false, false, false, false, false},
      {"negative shear", {1, 0, 0, 1, 1, 0, 0, 0, -1, 0, 0, 0}, false, false, false, true, false},
      {"singular", {1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}, false, true, false, false, false},
      // The singularity test is relative to the column lengths: a thin map is not refused.
      {"thin", {1, 0, 0, 0, 1, 0, 0, 0, 1e-13, 0, 0, 0}, false, false, false, false, false},
      {"nearly dependent", {1, 0, 0, 0, 1, 0, 1, 1, 1e-13, 0, 0, 0}, false, true, false, false, false},
      {"not finite", {1, 0, 0, 0, 1, 0, 0, 0, 1, nan, 0, 0}, false, true, false, false, false},
  };
  auto logical = [](bool b) { return b ? -1 : 0; };
  for (const Case& k : cases) {
    I4 similarity = 7, refused = 7, rigid = 7, mirror = 7, identity = 7;
    EXPECT_EQ(typtr1(k.t.data(), similarity, refused, rigid, mirror, identity), 0) << k.name;
    EXPECT_EQ(similarity, logical(k.similarity)) << k.name;
    EXPECT_EQ(refused, logical(k.refused)) << k.name;
    EXPECT_EQ(rigid, logical(k.rigid)) << k.name;
    EXPECT_EQ(mirror, logical(k.mirror)) << k.name;
    EXPECT_EQ(identity, logical(k.identity)) << k.name;
  }
}

TEST(MathsMatrices, YnmimrInvertsByColumns) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<R8> c(-3, 3);
  for (int trial = 0; trial < 100; ++trial) {
    R8 m[9], inverse[9];
    for (R8& x : m) x = c(rng);
    I4 ier = -1;
    if (ynmimr(3, m, inverse, ier) != 0) continue;  // a random singular matrix is possible
    EXPECT_EQ(ier, 0);
    // (M^-1 M)(r, c) = sum_k inverse(r, k) m(k, c); element (r, c) of a matrix at [3c + r].
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        R8 s = 0;
        for (int k = 0; k < 3; ++k) s += inverse[3 * k + r] * m[3 * col + k];
        EXPECT_NEAR(s, r == col ? 1.0 : 0.0, 1e-10) << "trial " << trial;
      }
  }
  // Columns X = (2, 0, 0), Y = (0, 4, 0), Z = (1, 0, 1): in place.
  R8 m[] = {2, 0, 0, 0, 4, 0, 1, 0, 1};
  I4 ier = -1;
  ASSERT_EQ(ynmimr(3, m, m, ier), 0);
  const R8 expected[] = {0.5, 0, 0, 0, 0.25, 0, -0.5, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(m[k], expected[k]) << k;
  const R8 singular[] = {1, 2, 3, 2, 4, 6, 0, 1, 0};
  R8 out[9];
  EXPECT_EQ(ynmimr(3, singular, out, ier), 1);
  EXPECT_EQ(ier, 4703);
  EXPECT_EQ(ynmimr(2, m, out, ier), 1);
  EXPECT_EQ(ier, 4701);
}

TEST(MathsMatrices, YnjovvExpressesATangentInTheDerivatives) {
  const R8 derivatives[] = {1, 0, 0.5, 0, 2, 0.1};  // Su, Sv
  R8 tangent[3], ab[2] = {0, 0};
  for (int k = 0; k < 3; ++k) tangent[k] = 2 * derivatives[k] - 3 * derivatives[3 + k];
  I4 ier = -1;
  EXPECT_EQ(ynjovv(3, 2, tangent, derivatives, 2, ab, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(ab[0], 2.0, 1e-14);
  EXPECT_NEAR(ab[1], -3.0, 1e-14);
  // A component along the normal does not change the least-squares answer.
  const R8 normal[] = {0 * 0.1 - 0.5 * 2, 0.5 * 0 - 1 * 0.1, 1 * 2 - 0 * 0};  // Su x Sv
  for (int k = 0; k < 3; ++k) tangent[k] += 0.7 * normal[k];
  EXPECT_EQ(ynjovv(3, 2, tangent, derivatives, 2, ab, ier), 0);
  EXPECT_NEAR(ab[0], 2.0, 1e-14);
  EXPECT_NEAR(ab[1], -3.0, 1e-14);
  // Nearly parallel derivatives that still span: the answer holds to the conditioning.
  const R8 close[] = {1, 0, 0, 1, 1e-5, 0};
  const R8 t2[] = {1 + 4 * 1, 4 * 1e-5, 0};  // 1 Su + 4 Sv
  EXPECT_EQ(ynjovv(3, 2, t2, close, 2, ab, ier), 0);
  EXPECT_NEAR(ab[0], 1.0, 1e-9);
  EXPECT_NEAR(ab[1], 4.0, 1e-9);
  // Dimension 2.
  const R8 d2[] = {1, 1, -1, 1}, t2d[] = {0, 2};
  EXPECT_EQ(ynjovv(2, 2, t2d, d2, 2, ab, ier), 0);
  EXPECT_NEAR(ab[0], 1.0, 1e-15);
  EXPECT_NEAR(ab[1], 1.0, 1e-15);
  // Singular and bad dimension.
  const R8 parallel[] = {1, 2, 3, -2, -4, -6};
  EXPECT_EQ(ynjovv(3, 2, tangent, parallel, 2, ab, ier), 1);
  EXPECT_EQ(ier, 4703);
  EXPECT_EQ(ynjovv(4, 2, tangent, derivatives, 2, ab, ier), 1);
  EXPECT_EQ(ier, 4701);
}

}  // namespace
