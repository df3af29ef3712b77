// The face degeneracy test (istdgf, istdg1): rectangles on a plane at and past the mean
// width of the tolerance, the loaded box's faces, strips and a U on a cylinder's lateral
// surface, and refused tables.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "booltools/repair_fixture.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

I4 degenerate(I4 face, R8 tol) {
  I4 result = 7, ier = -1;
  EXPECT_EQ(istdgf(face, tol, result, ier), 0);
  EXPECT_EQ(ier, 0);
  return result;
}

class FaceDegeneracy : public WorkBase {};

TEST_F(FaceDegeneracy, PlanarFacesByTheirMeanWidth) {
  PlanarFaces faces;
  // 3 x 1: area 3, perimeter 8, mean width 2 A / S = 0.75 (the lengths come from the
  // pieces' arcs, within rounding); 3 x 1.01: 0.7556.
  const R8 atWidth = 0.75 * (1 + 1e-12);
  const I4 rectangle = faces.face({{{0, 0}, {3, 0}, {3, 1}, {0, 1}}});
  const I4 wider = faces.face({{{0, 0}, {3, 0}, {3, 1.01}, {0, 1.01}}});
  EXPECT_EQ(degenerate(rectangle, atWidth), 1);
  EXPECT_EQ(degenerate(rectangle, 0.749), 0);
  EXPECT_EQ(degenerate(wider, atWidth), 0);
  EXPECT_EQ(degenerate(wider, 0.7557), 1);
  // A perimeter below twice the tolerance.
  const I4 small = faces.face({{{0, 0}, {1, 0}, {0, 1}}});
  EXPECT_EQ(degenerate(small, 1.8), 1);
  // Two loops: never degenerate.
  const I4 holed = faces.face({{{0, 0}, {3, 0}, {3, 1}, {0, 1}}, {{1, 0.25}, {1, 0.75}, {2, 0.5}}});
  EXPECT_EQ(degenerate(holed, 100.0), 0);
  // An edge without its model edge: not tested.
  const auto smallEdges = loopEdges(wb::fac(small).I4FLPR);
  ASSERT_GE(smallEdges.size(), 2u);
  wb::are(smallEdges[1]).IAJEL = 0;
  EXPECT_EQ(degenerate(small, 1.8), 0);
}

TEST_F(FaceDegeneracy, BoxFacesAreNot) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  for (I4 f = 1; f <= 6; ++f) EXPECT_EQ(degenerate(f, blk::TOL(1)), 0) << f;
}

class OnACylinder : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    cylinder = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);  // cell (1, 1): a quarter turn, z 0 to 2
    faces = std::make_unique<PlanarFaces>(cylinder.surface, 1, 1);
  }
  // A strip u 0.2 .. 0.8, v from 0.5 of the given width in space (dz = 2 dv).
  I4 strip(R8 width) {
    const R8 dv = width / 2;
    const I4 f = faces->face({{{0.2, 0.5}, {0.8, 0.5}, {0.8, 0.5 + dv}, {0.2, 0.5 + dv}}});
    PlanarFaces::modelFace(f);
    return f;
  }
  static R8 perimeter(I4 f) {
    R8 s = 0.0;
    for (const I4 e : loopEdges(wb::fac(f).I4FLPR)) {
      R8 length = 0.0;
      I4 ier = 0;
      EXPECT_EQ(isglar(wb::are(e).I4AZM, wb::pnt(wb::are(e).I4AEX1).I4PEXT, wb::pnt(wb::are(e).I4AEX2).I4PEXT, length,
                       ier),
                0);
      s += length;
    }
    return s;
  }
  static I4 narrow(I4 f, R8 s, R8 tol) {
    I4 flag = 7, ier = -1;
    EXPECT_EQ(istdg1(f, s, tol, flag, ier), 0);
    EXPECT_EQ(ier, 0);
    return flag;
  }
  hostmodel::Cylinder cylinder{};
  std::unique_ptr<PlanarFaces> faces;
};

TEST_F(OnACylinder, StripsFromWideToThin) {
  const R8 tol = blk::TOL(1);
  struct Case {
    R8 width;  // in TOL(1)
    I4 narrowFlag, answer;
  };
  // 20: the estimate decides; 2: the inside cells exceed S tol / 2; 0.5: they do not, and
  // the model face's area gives 2 M / S = 0.5 tol.
  for (const Case& c : {Case{20, 0, 0}, Case{2, 0, 0}, Case{0.5, 1, 1}}) {
    SCOPED_TRACE(c.width);
    const I4 f = strip(c.width * tol);
    EXPECT_EQ(narrow(f, perimeter(f), tol), c.narrowFlag);
    EXPECT_EQ(degenerate(f, tol), c.answer);
  }
}

TEST_F(OnACylinder, AnIsoLineCrossingTheFaceTwiceCountsBothIntervals) {
  // A U: the lines of constant v above its bar cross both arms.
  const std::vector<XY> u{{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.7, 0.9}, {0.7, 0.3}, {0.3, 0.3}, {0.3, 0.9}, {0.1, 0.9}};
  const I4 f = faces->face({u});
  // The grid over the box 0.1 .. 0.9 both ways (cell 1), worked out here: a cell counts when
  // it lies strictly inside the U's intervals on all four sides; its area is pi dU dV (a
  // quarter turn of radius 1 by a length of 2 per unit of the cell).
  auto inU = [](R8 lo, R8 hi, R8 a0, R8 a1) { return a0 > lo && a1 < hi; };
  std::vector<R8> w;
  for (I4 k = 1; k <= 20; ++k) w.push_back(0.1 + k * 0.8 / 21);
  auto uLine = [&](R8 uu, R8 v0, R8 v1) {  // the segment v0 .. v1 of the line u = uu inside
    const bool arm = uu < 0.3 || uu > 0.7;
    return inU(0.1, arm ? 0.9 : 0.3, v0, v1);
  };
  auto vLine = [&](R8 vv, R8 u0, R8 u1, bool lastIntervalOnly) {
    if (vv < 0.3) return inU(0.1, 0.9, u0, u1);
    return inU(0.7, 0.9, u0, u1) || (!lastIntervalOnly && inU(0.1, 0.3, u0, u1));
  };
  auto sum = [&](bool lastIntervalOnly) {
    R8 s = 0.0;
    for (I4 i = 0; i < 19; ++i)
      for (I4 j = 0; j < 19; ++j)
        if (uLine(w[i], w[j], w[j + 1]) && uLine(w[i + 1], w[j], w[j + 1]) &&
            vLine(w[j], w[i], w[i + 1], lastIntervalOnly) && vLine(w[j + 1], w[i], w[i + 1], lastIntervalOnly))
          s += std::numbers::pi * (w[i + 1] - w[i]) * (w[j + 1] - w[j]);
    return s;
  };
  const R8 both = sum(false), lastOnly = sum(true);
  ASSERT_GT(both, 1.2 * lastOnly);
  // A target between the two: exceeded only when both arms count.
  const R8 s = perimeter(f);
  EXPECT_EQ(narrow(f, s, (both + lastOnly) / s), 0);
  EXPECT_EQ(narrow(f, s, 1.01 * 2 * both / s), 1);
}

TEST_F(OnACylinder, RefusedTables) {
  testsupport::refuseEachAllocationInTurn(
      [&] {
        SetUp();  // a fresh host and cylinder
        const I4 f = strip(2 * blk::TOL(1));
        // The face's boxes cached first: the lists' own tables are not the call's.
        XyzRecord xyz{};
        VuvBox uv{};
        I4 ier = 0;
        EXPECT_EQ(istvxy(f, 3, xyz, uv, ier), 0);
      },
      [&] {
        I4 result = 0, ier = 0;
        istdgf(1, blk::TOL(1), result, ier);
        return ier;
      },
      ier::kAllocationRefused);
}

}  // namespace
