// Storing the boxes of a new face: tovif0 and tovif1.

#include <gtest/gtest.h>

#include <vector>

#include "box_fixture.h"
#include "elements/boxes.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using boxfx::kPi;
using boxfx::uvZone;
using boxfx::xyzZone;

// Margin expected on each side of a sampled box, in the parameters as well as in space.
constexpr R8 kTol = 1e-3;

// Each test starts from a freshly reset host, so no box zone from an earlier test can satisfy a
// check.
class StoredBoxes : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

void expectUv(const rec::UvBox& b, const std::array<I4, 4>& cells, const std::array<R8, 4>& f, R8 slack = 0.0) {
  EXPECT_EQ(b.uCellMin, cells[0]);
  EXPECT_EQ(b.uCellMax, cells[1]);
  EXPECT_EQ(b.vCellMin, cells[2]);
  EXPECT_EQ(b.vCellMax, cells[3]);
  EXPECT_NEAR(b.uMin, f[0], slack);
  EXPECT_NEAR(b.uMax, f[1], slack);
  EXPECT_NEAR(b.vMin, f[2], slack);
  EXPECT_NEAR(b.vMax, f[3], slack);
}

// Start of the element's zone 2, used to compare a stored box with the surface's own bytes.
const std::byte* record(I4 element) { return boxfx::zoneOf(element, 2); }

TEST_F(StoredBoxes, PlaneFaceIsRefusedForWholeCellModes) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  for (I4 mode : {1, 2}) {
    hostlog::clear();
    // Starting at -1 shows that the call really wrote ier, since neither success nor a refusal
    // gives that value.
    I4 ier = -1;
    EXPECT_EQ(tovif0(face, mode, ier), 1);
    EXPECT_EQ(ier, 27);
    // The trace is ier times 100 plus a position: 27 gives 2702 here and 2701 for an element that
    // is no face, so the two refusals stay distinguishable although ier is the same.
    EXPECT_EQ(boxfx::lastTrace(), std::pair(2702, std::string("TOVIF0;")));
    EXPECT_FALSE(xyzZone(face));
    EXPECT_FALSE(uvZone(face));
  }
}

TEST_F(StoredBoxes, NotAFace) {
  // A bare plane, not a face lying on one. Both routines refuse it with the same numbers, and only
  // the trace text tells which one spoke.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 ier = -1;
  hostlog::clear();
  EXPECT_EQ(tovif0(plane, 0, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(2701, std::string("TOVIF0;")));
  hostlog::clear();
  EXPECT_EQ(tovif1(plane, 3, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(2701, std::string("TOVIF1;")));
}

TEST_F(StoredBoxes, WholeSupportTakesTheSurfaceBox) {
  const I4 grid = boxfx::flatGrid(3, 2);
  // Grid parameters start at 1 and cell k runs from k to k+1, so 1..4 by 1..3 covers all 3 x 2
  // cells.
  const I4 face = boxfx::isoFace(grid, 1, 4, 1, 3);
  I4 ier = -1;
  ASSERT_EQ(tovif0(face, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  const auto uv = uvZone(face);
  ASSERT_TRUE(uv);
  EXPECT_EQ(uv->mark, 1);
  EXPECT_EQ(uv->zero, 0);
  // An upper end on a border belongs to the cell below it: u = 4 is cell 3 at fraction 1, not cell
  // 4 at fraction 0.
  expectUv(uv->box, {1, 3, 1, 2}, {0, 1, 0, 1});
  const auto xyz = xyzZone(face);
  ASSERT_TRUE(xyz);
  EXPECT_EQ(xyz->mark, 1);
  // The 24 bytes are the six floats of the box. They must equal the surface's own box bit for bit,
  // which a box recomputed with other rounding would not.
  EXPECT_EQ(std::memcmp(&xyz->box, rec::at(record(grid), 8), 24), 0);
}

TEST_F(StoredBoxes, WholeCellsMustLieOnCellBorders) {
  // Cells of 10000 in x: the parameter margin of TOL(1) is 1e-7 there.
  const I4 grid = boxfx::flatGrid(3, 2, 1e4, 1.0);
  struct Case {
    const char* name;
    R8 u0, u1;
    I4 result, ier, trace;
  };
  const std::vector<Case> cases = {
      {"u minimum at 0.3 of its cell", 1.3, 3, 1, 27, 2705},
      {"u maximum at 0.9999995 of its cell", 1, 2.9999995, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const I4 face = boxfx::isoFace(grid, c.u0, c.u1, 1, 3);
    hostlog::clear();
    I4 ier = -1;
    EXPECT_EQ(tovif0(face, 1, ier), c.result);
    EXPECT_EQ(ier, c.ier);
    if (c.result != 0) {
      EXPECT_EQ(boxfx::lastTrace(), std::pair(c.trace, std::string("TOVIF0;")));
      EXPECT_FALSE(xyzZone(face));
      EXPECT_FALSE(uvZone(face));
      continue;
    }
    const auto uv = uvZone(face);
    ASSERT_TRUE(uv);
    // The slack is 0, so the end at 2.9999995 must have been stored as the border itself, cell 2
    // at fraction 1.
    expectUv(uv->box, {1, 2, 1, 2}, {0, 1, 0, 1});
    const auto xyz = xyzZone(face);
    ASSERT_TRUE(xyz);
    // the union of the boxes of cells (1..2, 1..2): [0, 2e4] x [0, 2] widened by TOL(1)/100
    EXPECT_NEAR(xyz->box.xmin, 0, 1e-4);
    // The box holds 4-byte floats, whose spacing near 20000 is about 0.002, so the 1e-4 used for
    // the small bounds would be too strict here.
    EXPECT_NEAR(xyz->box.xmax, 2e4, 1e-2);
    EXPECT_NEAR(xyz->box.ymax, 2, 1e-4);
  }
}

TEST_F(StoredBoxes, ModeZeroStoresBothZones) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1);
  I4 ier = -1;
  ASSERT_EQ(tovif0(cyl.faces[1], 0, ier), 0);
  const auto uv = uvZone(cyl.faces[1]);
  ASSERT_TRUE(uv);
  expectUv(uv->box, {3, 4, 1, 1}, {0, 1, 0, 1});  // the half over pi .. 2 pi: cells 3 and 4
  const auto xyz = xyzZone(cyl.faces[1]);
  ASSERT_TRUE(xyz);
  // One-sided checks: the box has to enclose the half cylinder of radius 1 and height 2, but may
  // be wider by a margin.
  EXPECT_LE(xyz->box.xmin, -1.0F);
  EXPECT_GE(xyz->box.zmax, 2.0F);
}

TEST_F(StoredBoxes, OtherModesAreRefused) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1);
  // Values on both sides of the accepted 0 to 2. tovif1 differs: it returns 0 for modes such as -4
  // and 5.
  for (I4 mode : {-1, 3, 7}) {
    hostlog::clear();
    I4 ier = -1;
    EXPECT_EQ(tovif0(cyl.faces[0], mode, ier), 1);
    EXPECT_EQ(ier, 89);
    EXPECT_EQ(boxfx::lastTrace(), std::pair(8909, std::string("TOVIF0;")));
    EXPECT_FALSE(xyzZone(cyl.faces[0]));
    EXPECT_FALSE(uvZone(cyl.faces[0]));
  }
}

TEST_F(StoredBoxes, PlaneFaceBoxesComeFromTheBoundary) {
  const I4 face = hostmodel::squareFace({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  I4 ier = -1;
  ASSERT_EQ(tovif1(face, 3, ier), 0);
  // sampled: the parameter box carries tovare's TOL(1) (ytfbca's would be exact)
  const auto uv = uvZone(face);
  ASSERT_TRUE(uv);
  // On a plane the cell stays 1 and the fraction is the plain parameter, so it may leave 0..1: the
  // side of length 2 gives -0.001 to 2.001.
  expectUv(uv->box, {1, 1, 1, 1}, {-kTol, 2 + kTol, -kTol, 1 + kTol}, 1e-6);
  const auto xyz = xyzZone(face);
  ASSERT_TRUE(xyz);
  // The face is flat in z, yet gets the margin there too: 4.999 to 5.001.
  const std::array<R8, 6> want = {-kTol, 2 + kTol, -kTol, 1 + kTol, 5 - kTol, 5 + kTol};
  const auto got = boxfx::asArray(xyz->box);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[std::size_t(k)], want[std::size_t(k)], 1e-6);
}

TEST_F(StoredBoxes, IsoBoundedFaceTakesTheExactParameterBox) {
  const I4 grid = boxfx::flatGrid(3, 2);
  const I4 single = boxfx::isoFace(grid, 1.25, 3.5, 1.5, 2.75);
  I4 ier = -1;
  ASSERT_EQ(tovif1(single, 3, ier), 0);
  auto uv = uvZone(single);
  ASSERT_TRUE(uv);
  // A slack of 1e-12 rules out sampling, whose margin of 1e-3 would show up at once.
  expectUv(uv->box, {1, 3, 1, 2}, {0.25, 0.5, 0.5, 0.75}, 1e-12);
  // two loops: no exact box, the boundary is sampled (with margins)
  const auto outer = boxfx::isoRectangle(grid, 1.25, 3.5, 1.5, 2.75);
  const auto inner = boxfx::isoRectangle(grid, 2.25, 2.5, 1.75, 2.0);
  // The inner rectangle is walked backwards so that the hole runs against the outer loop. It lies
  // inside the outer one, so the expected box follows the outer loop alone.
  std::vector<I4> holeLoop(inner.rbegin(), inner.rend());
  const I4 holed = hostmodel::face({outer, holeLoop});
  ASSERT_EQ(tovif1(holed, 3, ier), 0);
  uv = uvZone(holed);
  ASSERT_TRUE(uv);
  expectUv(uv->box, {1, 3, 1, 2}, {0.25 - kTol, 0.5 + kTol, 0.5 - kTol, 0.75 + kTol}, 1e-6);
}

TEST_F(StoredBoxes, ModeSelection) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  struct Case {
    I4 mode;
    bool xyz, uv;
  };
  // Modes of 0 or less succeed but store nothing, 1 stores the space box, 2 and 5 the parameter
  // box, 3 both.
  for (const Case c : {Case{0, false, false}, Case{-4, false, false}, Case{1, true, false}, Case{2, false, true},
                       Case{5, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(c.mode);
    I4 ier = 0;
    // All cases share one face, so zones 180 and 181 are removed first; otherwise mode 2 would
    // still find the space box left by mode 1.
    supdes(face, 180, 0, ier);
    supdes(face, 181, 0, ier);
    ier = -1;
    EXPECT_EQ(tovif1(face, c.mode, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(bool(xyzZone(face)), c.xyz);
    EXPECT_EQ(bool(uvZone(face)), c.uv);
  }
}

TEST_F(StoredBoxes, FaceWithoutEdgesGetsNoBox) {
  const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // a face on the plane whose only part is a flagged one: no edge to take
  cdb::NewElement e;
  e.type = 6;
  e.parts = {{hostmodel::segment(support, {0, 0}, {1, 0}), 1}};
  e.zones = {{2, {0x0000000000010001ULL}}};
  I4 ier = 0;
  const I4 face = cdb::create(e, ier);
  ASSERT_NE(face, 0);
  hostlog::clear();
  EXPECT_EQ(tovif1(face, 1, ier), 1);
  EXPECT_EQ(ier, 142);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(14204, std::string("TOVIF1;")));
  EXPECT_FALSE(xyzZone(face));
  R4 box[6] = {};
  rec::UvBox uv{};
  // The same refusal when ytvifa is called directly with the caller's own boxes: it must not store
  // a zone either.
  EXPECT_EQ(ytvifa(hostmodel::num(face), 1, box, &uv, ier), 1);
  EXPECT_EQ(ier, 142);
  EXPECT_FALSE(xyzZone(face));
}

TEST_F(StoredBoxes, PatchSurfaceWithoutDescriptionGoesOverItsCells) {
  // A sphere grid without its zone 51: the box comes from the cells over the face's range.
  const auto sphere = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, -kPi / 2, kPi / 2, 0, 2 * kPi);
  const I4 s = hostmodel::surface(sphere.grid);
  const I4 face = boxfx::isoFace(s, 1, 3, 1, 5);
  for (I4 mode : {1, 3}) {
    SCOPED_TRACE(mode);
    I4 ier = -1;
    ASSERT_EQ(tovif1(face, mode, ier), 0);
    const auto xyz = xyzZone(face);
    ASSERT_TRUE(xyz);
    const auto got = boxfx::asArray(xyz->box);
    for (int k = 0; k < 6; ++k) {
      // The bounds are -2 or 2 by turns, hence the absolute value. The box may exceed the radius
      // by a few margins, but the next check forbids it to cut into the sphere.
      EXPECT_NEAR(std::fabs(got[std::size_t(k)]), 2.0, 3 * kTol + 1e-4);
      EXPECT_GE(std::fabs(got[std::size_t(k)]), 2.0);
    }
  }
}

TEST_F(StoredBoxes, RefusedAllocations) {
  // Declared outside the two lambdas because the first builds the face and the second uses it.
  I4 face = 0;
  struct Case {
    const char* name;
    I4 mode;
    bool sphere;
  };
  for (const Case c : {Case{"mode 0 on a sphere", 0, true}, Case{"mode 1", 1, false}, Case{"mode 2", 2, false}}) {
    SCOPED_TRACE(c.name);
    testsupport::refuseEachAllocationInTurn(
        [&] {
          // The model is rebuilt before each attempt, so a call that was refused halfway leaves
          // nothing behind for the next one.
          host::reset();
          const I4 s = c.sphere ? hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2,
                                                                     0, 2 * kPi))
                                : boxfx::flatGrid(3, 2);
          face = boxfx::isoFace(s, 1.5, 3, 1, 3);
          // Modes 1 and 2 need whole cells. The start at 1.5 would be refused for lying inside a
          // cell, before the allocations under test, so these modes get 2..4 instead.
          if (c.mode != 0) face = boxfx::isoFace(s, 2, 4, 1, 3);
        },
        [&] {
          I4 ier = 0;
          tovif0(face, c.mode, ier);
          return ier;
        },
        36);
  }
}

}  // namespace
