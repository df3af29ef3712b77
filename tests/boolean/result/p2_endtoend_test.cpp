// Phase 2 on the seam phase 1 leaves between two solids, laid by hand: two overlapping
// boxes, and a box (and a plate) pierced by a cylinder.  Face counts, edge counts and areas
// are worked out from the geometry.

#include <cmath>
#include <set>
#include <utility>

#include "boolean/result/fixture.h"

namespace {

using namespace p2test;

class EndToEnd : public Phase2 {
 protected:
  // The box's faces: four untouched sides of area side x height, and on the bottom and the
  // top a disc of the cylinder's section and the face with the hole.
  void expectPiercedBox(I4 box, R8 side, R8 height, R8 r) {
    const std::vector<I4> faces = volumeFaces(box);
    ASSERT_EQ(faces.size(), 8u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(planarArea(faces[k]), side * height, 1e-6);
    for (std::size_t k = 4; k < 8; k += 2) {
      const bool discFirst = edgeCounts(faces[k]) == std::vector<std::size_t>{2};
      const I4 disc = discFirst ? faces[k] : faces[k + 1], holed = discFirst ? faces[k + 1] : faces[k];
      EXPECT_EQ(edgeCounts(disc), std::vector<std::size_t>{2});  // two half circles
      EXPECT_EQ(edgeCounts(holed), (std::vector<std::size_t>{4, 2}));
      EXPECT_NEAR(planarArea(disc), kPi * r * r, 1e-2);
      EXPECT_NEAR(planarArea(holed), side * side - kPi * r * r, 1e-2);
    }
  }
  // The cylinder's bottom and top discs, which no cutting edge crosses, stay as they were;
  // each of its half faces becomes three bands of four edges, below, inside and above the
  // box (z0 .. lo, lo .. hi, hi .. z1).
  void expectCylinderSplit(I4 cyl, const std::vector<I4>& kept, R8 z0, R8 lo, R8 hi, R8 z1) {
    const std::vector<I4> faces = volumeFaces(cyl);
    ASSERT_EQ(faces.size(), 8u);
    for (const I4 d : kept) {
      EXPECT_NE(std::find(faces.begin(), faces.end(), d), faces.end());
      EXPECT_EQ(edgeCounts(d), std::vector<std::size_t>{2});
      EXPECT_EQ(wb::fac(d).IFJEL, wb::fac(d).IFJELO);
    }
    std::multiset<std::pair<R8, R8>> bands;
    for (const I4 f : faces) {
      if (std::find(kept.begin(), kept.end(), f) != kept.end()) continue;
      EXPECT_EQ(edgeCounts(f), std::vector<std::size_t>{4});
      const auto [zlo, zhi] = zRange(f);
      bands.insert({std::round(zlo * 1e6) / 1e6, std::round(zhi * 1e6) / 1e6});
    }
    EXPECT_EQ(bands, (std::multiset<std::pair<R8, R8>>{{z0, lo}, {z0, lo}, {lo, hi}, {lo, hi}, {hi, z1}, {hi, z1}}));
  }
};

// Box [0,10]^3 against box [5,15]^3.
TEST_F(EndToEnd, TwoBoxes) {
  const TwoBoxes t = layTwoBoxes();
  const std::vector<I4> before1 = volumeFaces(t.vol1), before2 = volumeFaces(t.vol2);
  EXPECT_EQ(phase2({t.vol1}, {t.vol2}), 0);
  expectTwoBoxesSplit(t, before1, before2);
  expectSoundAndClose();
}

// Box [0,10]^3 and the cylinder r = 3 along z through (5, 5), z from -1 to 11.  The box's
// top and bottom each become a disc and a face with a hole; the cylinder's half faces three
// bands each.
TEST_F(EndToEnd, BoxAndCylinder) {
  const Pierced t = pierce({0, 0, 0}, {10, 10, 10}, 5, 5, 3, -1, 11);
  expectPiercedBox(t.vol1, 10, 10, 3);
  expectCylinderSplit(t.vol2, discs, -1, 0, 10, 11);
  expectSoundAndClose();
}

// The plate 100 x 100 x 2 with a through cylinder r = 2: the same pattern.
TEST_F(EndToEnd, PlateAndCylinder) {
  const Pierced t = pierce({0, 0, 0}, {100, 100, 2}, 50, 50, 2, -1, 3);
  expectPiercedBox(t.vol1, 100, 2, 2);
  expectCylinderSplit(t.vol2, discs, -1, 0, 2, 3);
  expectSoundAndClose();
}

}  // namespace
