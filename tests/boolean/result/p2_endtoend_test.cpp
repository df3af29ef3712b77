// Phase 2 on the seam phase 1 leaves between two solids, laid by hand: two overlapping
// boxes, and a box (and a plate) pierced by a cylinder.  Face counts, edge counts and areas
// are worked out from the geometry.

#include "boolean/result/fixture.h"

namespace {

using namespace p2test;

class EndToEnd : public Phase2 {
 protected:
  // The box [lo, hi] pierced along z by the cylinder of radius r about (cx, cy) from z0 to
  // z1: the seam is a circle on the box's bottom and top faces and the same circles as iso
  // lines on the cylinder's lateral face, whose seam edge (used twice) is split where they
  // meet it.  Phase 2 on both; answers the VOL records.
  std::pair<I4, I4> pierce(V3 lo, V3 hi, R8 cx, R8 cy, R8 r, R8 z0, R8 z1) {
    const hostmodel::Box a = hostmodel::box(lo, hi);
    const hostmodel::Cylinder c = hostmodel::cylinder({cx, cy, z0}, {cx, cy, z1}, r);
    const I4 box = loadSolid(a.volume), cyl = loadSolid(c.volume);
    bttest::layEdgePieces();
    joinRings();
    discs = {facOf(c.faces[1]), facOf(c.faces[2])};
    const Point e1 = geomrec::normalTo({0, 0, 1}, {0, 0, 0}), e2 = cross({0, 0, 1}, e1);
    const V3 u{e1[0], e1[1], e1[2]}, w{e2[0], e2[1], e2[2]};
    const I4 lateral = facOf(c.faces[0]);
    for (const R8 z : {lo.z, hi.z}) splitAt({cx + r * u.x, cy + r * u.y, z});
    const I4 top = cutCircle(facOf(a.faces[5]), {cx, cy, hi.z}, u, w, r);
    const I4 bottom = cutCircle(facOf(a.faces[4]), {cx, cy, lo.z}, u, w, r, 2 * kPi, 0);
    makeTwins(top, cutIsoCircle(lateral, (hi.z - z0) / (z1 - z0)));
    makeTwins(bottom, cutIsoCircle(lateral, (lo.z - z0) / (z1 - z0)));
    joinRings();
    EXPECT_EQ(phase2({box}, {cyl}), 0);
    return {box, cyl};
  }
  // The box's faces: four untouched sides of area side x height, and on the bottom and the
  // top a disc of the cylinder's section and the face with the hole.
  void expectPiercedBox(I4 box, R8 side, R8 height, R8 r) {
    const std::vector<I4> faces = volumeFaces(box);
    ASSERT_EQ(faces.size(), 8u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(planarArea(faces[k]), side * height, 1e-6);
    for (std::size_t k = 4; k < 8; k += 2) {
      const bool discFirst = edgeCounts(faces[k]) == std::vector<std::size_t>{1};
      const I4 disc = discFirst ? faces[k] : faces[k + 1], holed = discFirst ? faces[k + 1] : faces[k];
      EXPECT_EQ(edgeCounts(disc), std::vector<std::size_t>{1});
      EXPECT_EQ(edgeCounts(holed), (std::vector<std::size_t>{4, 1}));
      EXPECT_NEAR(planarArea(disc), kPi * r * r, 1e-2);
      EXPECT_NEAR(planarArea(holed), side * side - kPi * r * r, 1e-2);
    }
  }
  // The cylinder's bottom and top discs, which no cutting edge crosses, stay as they were.
  void expectDiscsKept(I4 cyl, const std::vector<I4>& kept) {
    const std::vector<I4> faces = volumeFaces(cyl);
    for (const I4 d : kept) {
      EXPECT_NE(std::find(faces.begin(), faces.end(), d), faces.end());
      EXPECT_EQ(edgeCounts(d), std::vector<std::size_t>{2});
      EXPECT_EQ(wb::fac(d).IFJEL, wb::fac(d).IFJELO);
    }
  }
  std::vector<I4> discs;  // the cylinder's bottom and top
};

// Box [0,10]^3 against box [5,15]^3: the seam is the six edges of the common cube that lie
// on a face of each box.
TEST_F(EndToEnd, TwoBoxes) {
  const hostmodel::Box a = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const hostmodel::Box b = hostmodel::box({5, 5, 5}, {15, 15, 15});
  const I4 vol1 = loadSolid(a.volume), vol2 = loadSolid(b.volume);
  bttest::layEdgePieces();
  enum { X0, X1, Y0, Y1, Z0, Z1 };
  std::array<I4, 6> fa{}, fb{};
  for (std::size_t k = 0; k < 6; ++k) {
    fa[k] = facOf(a.faces[k]);
    fb[k] = facOf(b.faces[k]);
  }
  // Where the seam crosses the boxes' edges.
  for (const V3 x : {V3{10, 5, 10}, V3{10, 10, 5}, V3{5, 10, 10}, V3{10, 5, 5}, V3{5, 10, 5}, V3{5, 5, 10}}) splitAt(x);
  const std::vector<std::tuple<I4, I4, V3, V3>> seam = {
      {fa[X1], fb[Y0], {10, 5, 5}, {10, 5, 10}}, {fa[X1], fb[Z0], {10, 5, 5}, {10, 10, 5}},
      {fa[Y1], fb[X0], {5, 10, 5}, {5, 10, 10}}, {fa[Y1], fb[Z0], {5, 10, 5}, {10, 10, 5}},
      {fa[Z1], fb[X0], {5, 5, 10}, {5, 10, 10}}, {fa[Z1], fb[Y0], {5, 5, 10}, {10, 5, 10}}};
  for (const auto& [f1, f2, p, q] : seam) cutSegmentPair(f1, f2, p, q);
  joinRings();
  const std::vector<I4> before1 = volumeFaces(vol1), before2 = volumeFaces(vol2);

  EXPECT_EQ(phase2({vol1}, {vol2}), 0);

  for (const I4 vol : {vol1, vol2}) {
    SCOPED_TRACE(vol);
    const std::vector<I4> faces = volumeFaces(vol);
    const std::vector<I4>& before = vol == vol1 ? before1 : before2;
    const std::array<I4, 3> cut = vol == vol1 ? std::array<I4, 3>{fa[X1], fa[Y1], fa[Z1]}
                                              : std::array<I4, 3>{fb[X0], fb[Y0], fb[Z0]};
    ASSERT_EQ(faces.size(), 9u);
    // Each cut face gives way, in its place in the chain, to an L and a square.
    std::size_t k = 0;
    for (const I4 old : before) {
      if (std::find(cut.begin(), cut.end(), old) == cut.end()) {
        EXPECT_EQ(faces[k++], old);
        continue;
      }
      EXPECT_EQ(wb::fac(old).I4FSUI, -1);
      const I4 f = faces[k++], g = faces[k++];
      const bool lFirst = edgeCounts(f) == std::vector<std::size_t>{6};
      const I4 l = lFirst ? f : g, s = lFirst ? g : f;
      EXPECT_EQ(edgeCounts(l), std::vector<std::size_t>{6});
      EXPECT_EQ(edgeCounts(s), std::vector<std::size_t>{4});
      EXPECT_NEAR(planarArea(l), 75.0, 1e-6);
      EXPECT_NEAR(planarArea(s), 25.0, 1e-6);
      EXPECT_TRUE(cuttingEdges(f).empty());
      EXPECT_TRUE(cuttingEdges(g).empty());
      for (const I4 h : {f, g}) {
        EXPECT_EQ(wb::fac(h).I2FZT, 2);
        EXPECT_EQ(wb::fac(h).IFJEL, 0);
        EXPECT_EQ(wb::fac(h).IFJELO, wb::fac(old).IFJELO);
      }
      // The two faces meet along two edges that are each other's twins: one of each pair a
      // cutting edge kept, the other a new edge whose vertices are in the rings of its
      // twin's.
      I4 shared = 0;
      for (const I4 x : loopEdges(wb::fac(l).I4FLPR))
        for (const I4 y : loopEdges(wb::fac(s).I4FLPR))
          if (wb::are(x).I4AJUM == y) {
            ++shared;
            EXPECT_EQ(wb::are(y).I4AJUM, x);
            const std::vector<I4> ring1 = bttest::ringOf(wb::are(x).I4AEX1), ring2 = bttest::ringOf(wb::are(x).I4AEX2);
            EXPECT_NE(std::find(ring1.begin(), ring1.end(), wb::are(y).I4AEX1), ring1.end());
            EXPECT_NE(std::find(ring2.begin(), ring2.end(), wb::are(y).I4AEX2), ring2.end());
          }
      EXPECT_EQ(shared, 2);
    }
  }
  expectSoundAndClose();
}

// Box [0,10]^3 and the cylinder r = 3 along z through (5, 5), z from -1 to 11.  The box's
// top and bottom each become a disc and a face with a hole.  The cylinder's lateral face is
// not checked: its loop passes twice through each point of its seam, so the first sweep
// cuts it there into pieces of heights 1, 10 and 1, but the circles bounding them are
// placed by containment tests on the seam's open loops, which cannot decide them.
TEST_F(EndToEnd, BoxAndCylinder) {
  const auto [box, cyl] = pierce({0, 0, 0}, {10, 10, 10}, 5, 5, 3, -1, 11);
  expectPiercedBox(box, 10, 10, 3);
  expectDiscsKept(cyl, discs);
  expectSoundAndClose();
}

// The plate 100 x 100 x 2 with a through cylinder r = 2: the same pattern.
TEST_F(EndToEnd, PlateAndCylinder) {
  const auto [box, cyl] = pierce({0, 0, 0}, {100, 100, 2}, 50, 50, 2, -1, 3);
  expectPiercedBox(box, 100, 2, 2);
  expectDiscsKept(cyl, discs);
  expectSoundAndClose();
}

}  // namespace
