// Angles between normals, normal curvature, cross and dot products of the vector family,
// feet on planes and the debug displays of the Boolean phases: parvis, ynvavv, ynucvc,
// ynvvvv, ynvpvv, ynvovv, xptpln, isdcmr, isdmre, isdmbn, isdvza, isdfak, isdvzto.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/host.h"
#include "host/maths/mathstest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/maths.h"

namespace {

constexpr double kPi = std::numbers::pi;

class MathsNormals : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(MathsNormals, SignedAnglesBetweenFaceNormals) {
  // outward normals of the faces x = 0 and y = 0 of a box, about their common edge
  const double nx[3] = {-1, 0, 0}, ny[3] = {0, -1, 0}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  double angle = 0;
  I4 ier = -1;
  ASSERT_EQ(ynvavv(3, nx, ny, up, angle, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(angle, kPi / 2, 1e-15);
  ASSERT_EQ(ynvavv(3, nx, ny, down, angle, ier), 0);
  EXPECT_NEAR(angle, -kPi / 2, 1e-15);
  // measured between the projections on the plane normal to the axis; opposite vectors
  // give pi (never -pi); an unnormalised axis serves alike
  const double tilted[3] = {0, -2, 5}, back[3] = {1, 0, 0}, axis[3] = {0, 0, 7};
  ASSERT_EQ(ynvavv(3, nx, tilted, axis, angle, ier), 0);
  EXPECT_NEAR(angle, kPi / 2, 1e-15);
  ASSERT_EQ(ynvavv(3, nx, back, axis, angle, ier), 0);
  EXPECT_NEAR(angle, kPi, 1e-15);
  // a null axis, a normal along the axis
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(ynvavv(3, nx, ny, zero, angle, ier), 1);
  EXPECT_EQ(ier, 4702);
  EXPECT_EQ(ynvavv(3, up, ny, up, angle, ier), 1);
  EXPECT_EQ(ier, 4702);
}

TEST_F(MathsNormals, NormalCurvatureOfACylinder) {
  // Su, Sv, Suu, Suv, Svv of the cylinder r 2 at a point of its first column, from ypreva
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  const I4 surface = hostmodel::num(cyl.surface);
  const I4 cells[2] = {1, 1};
  const double uv[2] = {0.3, 0.4};
  double first[6], second[9];
  I4 ier = -1;
  ASSERT_EQ(ypreva(surface, cells, 1, uv, 2, first, ier), 0);
  ASSERT_EQ(ypreva(surface, cells, 1, uv, 4, second, ier), 0);
  double k = 0;
  // across (the angle): -1/r, the normal Su x Sv pointing away from the axis
  ASSERT_EQ(ynucvc(8, first, second, 1.0, 0.0, 1e-12, 1e-7, k, ier), 0);
  EXPECT_NEAR(k, -0.5, 1e-7);  // the fit's second derivatives
  ASSERT_EQ(ynucvc(8, first, second, -3.0, 0.0, 1e-12, 1e-7, k, ier), 0);
  EXPECT_NEAR(k, -0.5, 1e-7);  // the fit's second derivatives
  // along the axis: 0; at 45 degrees in space: -1/(2r)
  ASSERT_EQ(ynucvc(8, first, second, 0.0, 1.0, 1e-12, 1e-7, k, ier), 0);
  EXPECT_NEAR(k, 0.0, 1e-9);
  const double su = std::sqrt(first[0] * first[0] + first[1] * first[1] + first[2] * first[2]);
  const double sv = std::sqrt(first[3] * first[3] + first[4] * first[4] + first[5] * first[5]);
  ASSERT_EQ(ynucvc(8, first, second, 1.0 / su, 1.0 / sv, 1e-12, 1e-7, k, ier), 0);
  EXPECT_NEAR(k, -0.25, 1e-7);
  // a direction of no length, parallel derivatives
  EXPECT_EQ(ynucvc(8, first, second, 0.0, 0.0, 1e-12, 1e-7, k, ier), 1);
  EXPECT_EQ(ier, 4702);
  const double parallel[6] = {1, 0, 0, 2, 0, 0};
  EXPECT_EQ(ynucvc(8, parallel, second, 1.0, 1.0, 1e-12, 1e-7, k, ier), 1);
  EXPECT_EQ(ier, 4702);
}

TEST_F(MathsNormals, CrossDotAndParallel) {
  const double a[3] = {1, 2, 3}, b[3] = {-2, 0, 1};
  double c[3];
  ASSERT_EQ(parvis(a, b, c), 0);
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(c[1], -7);
  EXPECT_EQ(c[2], 4);
  // ynvvvv: the unit vector of a x b for the pair (a, b), in that order
  const double pair[6] = {0, 0, 2, 3, 0, 0}, swapped[6] = {3, 0, 0, 0, 0, 2};
  double w[3];
  I4 ier = -1;
  ASSERT_EQ(ynvvvv(3, pair, w, ier), 0);
  EXPECT_NEAR(w[1], 1.0, 1e-15);
  ASSERT_EQ(ynvvvv(3, swapped, w, ier), 0);
  EXPECT_NEAR(w[1], -1.0, 1e-15);
  const double same[6] = {1, 1, 0, 2, 2, 0};
  EXPECT_EQ(ynvvvv(3, same, w, ier), 1);
  EXPECT_EQ(ier, 4702);
  EXPECT_EQ(w[0], 0.0);
  EXPECT_EQ(ynvvvv(2, pair, w, ier), 1);
  EXPECT_EQ(ier, 4701);
  double d = 0;
  ASSERT_EQ(ynvpvv(3, a, b, d, ier), 0);
  EXPECT_EQ(d, 1.0);
  // ynvovv: lines within the angle, either sense
  I4 parallel = 0;
  const double e[3] = {1, 0, 0}, f[3] = {-1, 0.01, 0}, g[3] = {1, 0.1, 0}, zero[3] = {0, 0, 0};
  ASSERT_EQ(ynvovv(3, e, f, 0.02, parallel, ier), 0);
  EXPECT_EQ(parallel, -1);
  ASSERT_EQ(ynvovv(3, e, g, 0.02, parallel, ier), 0);
  EXPECT_EQ(parallel, 0);
  EXPECT_EQ(ynvovv(3, e, zero, 0.02, parallel, ier), 1);
  EXPECT_EQ(ier, 4702);
}

TEST_F(MathsNormals, FootOnAPlane) {
  // the plane through (1, 1, 1) with axes y and z (not unit): the foot keeps y and z
  const double plane[9] = {1, 0, 0, 1, 2, 0, 1, 0, 3};
  double p[3] = {5, -2, 7}, foot[3];
  ASSERT_EQ(xptpln(p, plane, foot), 0);
  EXPECT_EQ(foot[0], 1.0);
  EXPECT_EQ(foot[1], -2.0);
  EXPECT_EQ(foot[2], 7.0);
  ASSERT_EQ(xptpln(p, plane, p), 0);  // in place
  EXPECT_EQ(p[0], 1.0);
  const double flat[9] = {0, 1, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(xptpln(p, flat, foot), 1);
}

TEST_F(MathsNormals, DebugDisplaysAreLogged) {
  I4 word = 7;
  ASSERT_EQ(isdcmr(1, word), 0);
  EXPECT_EQ(word, -1);
  k7maths::test::setFaceSelection(12);
  ASSERT_EQ(isdcmr(1, word), 0);
  EXPECT_EQ(word, 12);
  word = 9;
  isdcmr(3, word);
  EXPECT_EQ(word, 0);
  word = 9;
  isdcmr(4, word);
  EXPECT_EQ(word, 9);
  isdcmr(5, word);
  EXPECT_EQ(word, 0);
  const I4 entries[2] = {3, 4}, faces[2] = {5, 6};
  EXPECT_EQ(isdmre(1, "RESU;", 2, entries, "ADJ;", 0, faces, 5, 4), 0);
  EXPECT_EQ(isdmbn(), 0);
  EXPECT_EQ(isdvza(2, 4, 17), 0);
  EXPECT_EQ(isdfak(8, 95), 0);
  const I4 chain[3] = {21, 22, 0};
  EXPECT_EQ(isdvzto(chain, "CHAINE", 6), 0);
  const auto& log = k7maths::test::displayLog();
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[5].routine, "isdmre");
  ASSERT_EQ(log[5].texts.size(), 2u);
  EXPECT_EQ(log[5].texts[0], "RESU;");
  EXPECT_EQ(log[5].texts[1], "ADJ;");
  EXPECT_EQ(log[5].integers[1], 2);
  EXPECT_EQ(log[7].integers, (std::vector<I8>{2, 4, 17}));
  EXPECT_EQ(log[8].integers, (std::vector<I8>{8, 95}));
  EXPECT_EQ(log[9].texts[0], "CHAINE");
  host::reset();
  EXPECT_TRUE(k7maths::test::displayLog().empty());
  isdcmr(1, word);
  EXPECT_EQ(word, -1);  // the selection is reset too
}

}  // namespace
