// The fitting of one run of section samples in one cell: thinning, end trimming, spacing,
// directions (plcaa1) and turns (plcaa2).

#include "intersect/section.h"
#include "section_fixture.h"

namespace {

using namespace sectest;

TEST(SectionTurns, ATurnAtCosine077OrNotANumberIsTooSharp) {
  const R8 c = 0.77, s = std::sqrt(1 - c * c);
  struct Case {
    R8 du2, dv2;
    I4 flag;
  };
  const Case cases[] = {{c, s, 1}, {0.7701, std::sqrt(1 - 0.7701 * 0.7701), 0}, {std::nan(""), 0.0, 1}, {1, 0, 0}};
  for (const Case& k : cases) {
    const R8 du[3] = {1, 1, k.du2}, dv[3] = {0, 0, k.dv2};
    I4 flag = -1;
    EXPECT_EQ(plcaa2(3, du, dv, flag), 0);
    EXPECT_EQ(flag, k.flag) << k.du2;
  }
  I4 flag = -1;
  const R8 one[1] = {1};
  plcaa2(1, one, one, flag);
  EXPECT_EQ(flag, 0);
}

class Fitting : public SectionFixture {
 protected:
  void SetUp() override {
    SectionFixture::SetUp();
    cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
    I4 w = 0;
    adrcar(cyl.record(), 1, 1, w);
    cell = rec::word(cyl.record(), w);
    std::memcpy(&segment[2], &rec::PlaneSectionRecord::kStraightTag, 8);
  }
  void TearDown() override {
    coefficients.release();
    SectionFixture::TearDown();
  }
  // A run along the generator u = 0.5 of cell 1 at the fractions v.
  I4 fit(const std::vector<R8>& v, I4 canonicalKind, isg::psec::Fit& out) {
    const I4 n = I4(v.size());
    for (I4 k = 0; k < n; ++k) {
      fractions[k] = 0.5;
      fractions[kN + k] = v[std::size_t(k)];
    }
    const isg::psec::Areas areas{kN, fractions, derivatives, directions, weights, cosines};
    const isg::psec::Run run{1, n, cell, 4, segment.data(), frame, canonicalKind};
    I4 ier = 0;
    const I4 answer = isg::psec::fitRun(run, areas, coefficients, out, ier);
    return answer == 0 ? 0 : ier;
  }
  static constexpr I4 kN = 16;
  Surface cyl;
  const std::byte* cell = nullptr;
  std::array<R8, 9> segment{0, 4, 0, 0, 0, 1, std::cos(kPi / 4), std::sin(kPi / 4), 0};
  R8 frame[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0};
  R8 fractions[2 * kN] = {}, derivatives[6 * kN] = {}, directions[4 * kN] = {}, weights[2 * kN] = {},
     cosines[2 * kN] = {};
  isg::WorkTable coefficients;
  R8 v(I4 k) const { return fractions[kN + k]; }
};

// All the points within TOL(4) of the first: the run is fitted between its two ends.
TEST_F(Fitting, ARunOfPointsNextToItsFirstKeepsItsTwoEnds) {
  isg::psec::Fit f;
  EXPECT_EQ(fit({0.5, 0.50001, 0.50002, 0.50003}, 7, f), 0);
  EXPECT_GE(f.arcs, 1);
  EXPECT_EQ(v(0), 0.5);
  EXPECT_EQ(v(1), 0.50003);
  // The arc runs from the first point to the last.
  const R8* c = reinterpret_cast<const R8*>(blk::dataWord(f.first));
  EXPECT_NEAR(c[f.degree + 1], 0.5, 1e-12);
  R8 end = 0;
  for (I4 k = 0; k <= f.degree; ++k) end += c[f.degree + 1 + k];
  EXPECT_NEAR(end, 0.50003, 1e-12);
  // One point: nothing to fit.
  EXPECT_EQ(fit({0.5}, 7, f), 0);
  EXPECT_EQ(f.arcs, 0);
}

// The last of five or more points crowding its neighbour (closer than 0.4 of the
// neighbour's spacing) drops the neighbour; the same at the start from four points.
TEST_F(Fitting, CrowdedEndsDropTheirNeighbour) {
  isg::psec::Fit f;
  EXPECT_EQ(fit({0.1, 0.2, 0.3, 0.4, 0.5, 0.52}, 7, f), 0);
  const R8 endKept[5] = {0.1, 0.2, 0.3, 0.4, 0.52};
  for (I4 k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(v(k), endKept[k]) << k;
  EXPECT_EQ(fit({0.1, 0.12, 0.2, 0.3}, 7, f), 0);
  // The start moves one slot on: P1 in the second slot, then P3, P4.
  EXPECT_DOUBLE_EQ(v(1), 0.1);
  EXPECT_DOUBLE_EQ(v(2), 0.2);
  EXPECT_DOUBLE_EQ(v(3), 0.3);
}

// Uneven spacing (a squared interval four times the previous) fails on a sphere only.
TEST_F(Fitting, UnevenSpacingFailsOnASphereOnly) {
  isg::psec::Fit f;
  const std::vector<R8> uneven{0.1, 0.2, 0.3, 0.5, 0.7, 0.9};
  EXPECT_EQ(fit(uneven, 5, f), 81);
  EXPECT_EQ(fit(uneven, 7, f), 0);
  EXPECT_GE(f.arcs, 1);
}

// A tangent of length at most 1e-12 in the fractions gives the direction (0, 0).
TEST_F(Fitting, DirectionsAreUnitOrZero) {
  const R8 u[2] = {0.5, 0.5}, vv[2] = {0.2, 0.8};
  R8 dirs[4] = {9, 9, 9, 9};
  I4 ier = -1;
  EXPECT_EQ(plcaa1(cell, segment.data(), frame, u, vv, 4, 2, 2, dirs, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(dirs[0], 0.0, 1e-12);
  EXPECT_NEAR(dirs[2], 1.0, 1e-12);  // along +v: the generator runs up the axis
  auto still = segment;
  still[3] = still[4] = still[5] = 0.0;
  EXPECT_EQ(plcaa1(cell, still.data(), frame, u, vv, 4, 2, 2, dirs, ier), 0);
  EXPECT_EQ(dirs[0], 0.0);
  EXPECT_EQ(dirs[2], 0.0);
}

}  // namespace
