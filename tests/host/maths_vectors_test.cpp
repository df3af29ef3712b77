// Vectors and distances: squared distances and lengths, products, unit vectors and the split
// of a vector along an axis.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/maths.h"

namespace {

TEST(MathsVectors, SquaredDistancesAndLengthsOverTheDimensionAsked) {
  const R8 p[] = {1, 2, 3}, q[] = {4, -2, 15};
  EXPECT_EQ(cadis(p, q, 3), 9.0 + 16.0 + 144.0);
  EXPECT_EQ(cadis(p, q, 2), 25.0);  // parameter-plane points: z is not read
  EXPECT_EQ(cadis(p, q), 169.0);    // dimension 3 when omitted
  EXPECT_EQ(cadis(p, q, 0), 0.0);
  EXPECT_EQ(vor(q), 16.0 + 4.0 + 225.0);
  EXPECT_EQ(vor(q, 2), 20.0);
  EXPECT_EQ(prosca(p, q), 4.0 - 4.0 + 45.0);
}

TEST(MathsVectors, DevorNormalisesInPlaceAndAnswersTheFormerSquaredLength) {
  R8 v[] = {3, 0, -4};
  EXPECT_EQ(devor(v), 25.0);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], -0.8);
  EXPECT_NEAR(vor(v), 1.0, 1e-15);
  // Small but not null vectors still come out unit.
  R8 small[] = {1e-25, 2e-25, -2e-25};
  EXPECT_NEAR(devor(small), 9e-50, 1e-63);
  EXPECT_NEAR(small[1], 2.0 / 3.0, 1e-15);
  // Squared length below 1e-60: unchanged, answer 0.
  R8 tiny[] = {1e-31, 0, 0};
  EXPECT_EQ(devor(tiny), 0.0);
  EXPECT_EQ(tiny[0], 1e-31);
  R8 zero[] = {0, 0, 0};
  EXPECT_EQ(devor(zero), 0.0);
  EXPECT_EQ(zero[0], 0.0);
  R8 plane[] = {0, 5, 7};
  EXPECT_EQ(devor(plane, 2), 25.0);  // only the first two coordinates
  EXPECT_EQ(plane[1], 1.0);
  EXPECT_EQ(plane[2], 7.0);
}

TEST(MathsVectors, CrossProductsAreRightHandedAndMayOverwriteAnInput) {
  const R8 x[] = {1, 0, 0}, y[] = {0, 1, 0};
  R8 z[3];
  EXPECT_EQ(parbis(x, y, z, 3), 0);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_EQ(z[1], 0.0);
  EXPECT_EQ(z[2], 1.0);
  R8 a[] = {1, 2, 3};
  const R8 b[] = {-2, 0.5, 4};
  EXPECT_EQ(parbis(a, b, a), 0);  // a := a x b
  EXPECT_EQ(a[0], 2 * 4 - 3 * 0.5);
  EXPECT_EQ(a[1], 3 * -2 - 1 * 4);
  EXPECT_EQ(a[2], 1 * 0.5 - 2 * -2);
  R8 unchanged[] = {7, 7, 7};
  EXPECT_EQ(parbis(x, y, unchanged, 2), 1);
  EXPECT_EQ(unchanged[2], 7.0);
  // promix is the determinant of the three vectors.
  const R8 c[] = {0, 0, 2};
  EXPECT_EQ(promix(x, y, c), 2.0);
  EXPECT_EQ(promix(y, x, c), -2.0);
  const R8 m1[] = {2, 1, 0}, m2[] = {1, 3, 1}, m3[] = {0, 1, 4};
  EXPECT_EQ(promix(m1, m2, m3), 2 * (12 - 1) - 1 * (4 - 0));
}

TEST(MathsVectors, YnvuvvAnswersTheUnitVectorAndTheLength) {
  R8 v[] = {0, 1e200, 1e200};  // no overflow in the length
  R8 length = 0;
  I4 ier = -1;
  EXPECT_EQ(ynvuvv(3, v, v, length, ier), 0);  // written over the input
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(length, std::sqrt(2.0) * 1e200, 1e185);
  EXPECT_NEAR(v[1], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(v[2], std::sqrt(0.5), 1e-15);
  const R8 null[] = {1e-31, 0, -1e-31};
  R8 unit[] = {5, 5, 5};
  EXPECT_EQ(ynvuvv(3, null, unit, length, ier), 1);
  EXPECT_EQ(ier, 4702);
  EXPECT_EQ(unit[0], 5.0);
  EXPECT_EQ(ynvuvv(3, null, unit, length), 1);  // callers that leave out the IER
  EXPECT_EQ(ynvuvv(0, v, unit, length, ier), 1);
  EXPECT_EQ(ier, 4701);
}

TEST(MathsVectors, FoucosSplitsAlongAndAcrossTheAxis) {
  const R8 w[] = {3, 4, 5}, axis[] = {0, 0, -2};
  R8 along[3], across[3];
  I4 ier = -1;
  EXPECT_EQ(foucos(w, axis, along, across, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_DOUBLE_EQ(along[2], 5.0);
  EXPECT_EQ(along[0], 0.0);
  EXPECT_DOUBLE_EQ(across[0], 3.0);
  EXPECT_DOUBLE_EQ(across[1], 4.0);
  EXPECT_NEAR(across[2], 0.0, 1e-15);
  // Oblique axis: the parts add back to w and the across part is orthogonal to the axis.
  const R8 tilted[] = {1, 2, 2};
  EXPECT_EQ(foucos(w, tilted, along, across, ier), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(along[k] + across[k], w[k], 1e-14);
  EXPECT_NEAR(prosca(across, tilted), 0.0, 1e-14);
  EXPECT_NEAR(vor(along), 49.0, 1e-13);  // (w . a)^2 = ((3 + 8 + 10) / 3)^2
  const R8 null[] = {0, 0, 0};
  EXPECT_EQ(foucos(w, null, along, across, ier), 1);
  EXPECT_EQ(ier, 4702);
}

}  // namespace
