// Reading and computing the boxes of faces (ytvifa and its entries, toivuv, toivsl,
// volfac), of wires (ytvomo), of volumes and face lists (volvol, volnfa) and of surfaces
// (ytvosu).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "box_fixture.h"
#include "elements/boxes.h"
#include "elements/boxutil.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using boxfx::kPi;
using boxfx::uvZone;
using boxfx::xyzZone;
using hostmodel::num;

// The margin in the expected boxes. Bounds computed from a plane's edges carry it once, bounds
// from sampled patches twice.
constexpr R8 kTol = 1e-3;

// Each test starts from a reset host, so no stored zone 180 or 181 of an earlier face can be read
// in place of a computed box.
class FaceBoxes : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Start of the element's zone 2, its geometry record; null when the element has no such zone.
const std::byte* record(I4 element) { return boxfx::zoneOf(element, 2); }

std::array<R4, 6> sentinelBox() { return {-5, -5, -5, -5, -5, -5}; }
rec::UvBox sentinelUv() { return {-5, -5, -5, -5, -5, -5, -5, -5}; }
// Looking at one cell and one fraction is enough: a written box has cells from 1 up, never -5.
bool untouched(const rec::UvBox& b) { return b.uCellMin == -5 && b.uMin == -5.0; }

// Without its zones 180 (model space) and 181 (parameters) a face must have its boxes computed at
// the next ask.
void clearZones(I4 face) {
  I4 ier = 0;
  supdes(face, 180, 0, ier);
  supdes(face, 181, 0, ier);
}

// A slack of 0.0 demands equality, which the tests use for stored boxes that must come back
// unchanged.
void expectNear(const std::array<R4, 6>& got, const std::array<R8, 6>& want, R8 slack) {
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[std::size_t(k)], want[std::size_t(k)], slack) << "bound " << k;
}

// The last digit picks the boxes: 1 model space, 2 parameters, 3 both. A positive mode stores what
// it computes and a negative one does not, so 21 acts like 1 and -23 like -3 here. Modes 0, 4 and
// 11 answer nothing, leave the outputs alone and still return 0.
TEST_F(FaceBoxes, ModeWordChoosesTheBoxesAndTheStoring) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  struct Case {
    I4 mode;
    bool xyz, uv, stores180, stores181;
  };
  const std::vector<Case> cases = {{1, true, false, true, false},   {-1, true, false, false, false},
                                   {2, false, true, false, true},   {-2, false, true, false, false},
                                   {3, true, true, true, true},     {-3, true, true, false, false},
                                   {21, true, false, true, false},  {-23, true, true, false, false},
                                   {0, false, false, false, false}, {4, false, false, false, false},
                                   {11, false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Zones left by an earlier storing mode would make the checks on what this mode stores
    // meaningless.
    clearZones(face);
    auto box = sentinelBox();
    auto uv = sentinelUv();
    I4 ier = -1;
    EXPECT_EQ(ytvifa(num(face), c.mode, box.data(), &uv, ier), 0);
    EXPECT_EQ(ier, 0);
    // The face's computed lower x is -kTol, so the first bound differs from -5 exactly when the
    // box was written.
    EXPECT_EQ(box[0] != -5.0F, c.xyz);
    EXPECT_EQ(!untouched(uv), c.uv);
    EXPECT_EQ(bool(xyzZone(face)), c.stores180);
    EXPECT_EQ(bool(uvZone(face)), c.stores181);
    if (c.xyz) expectNear(box, {-kTol, 2 + kTol, -kTol, 1 + kTol, -kTol, kTol}, 1e-6);
  }
}

TEST_F(FaceBoxes, StoredBoxesAreReadBack) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  // The stored numbers deliberately disagree with the 2 by 1 face, so the result shows whether it
  // was read from the zones or computed.
  hosttest::setFaceBoxes(face, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {0.1, 0.2, 0.3, 0.4});
  auto box = sentinelBox();
  auto uv = sentinelUv();
  I4 ier = -1;
  ASSERT_EQ(ytvifa(num(face), 3, box.data(), &uv, ier), 0);
  expectNear(box, {1, 2, 3, 4, 5, 6}, 0.0);
  EXPECT_EQ(uv.uMax, 0.2);
  // -11 and -13 recompute the boxes they name and store nothing
  ASSERT_EQ(ytvifa(num(face), -11, box.data(), &uv, ier), 0);
  expectNear(box, {-kTol, 2 + kTol, -kTol, 1 + kTol, -kTol, kTol}, 1e-6);
  ASSERT_EQ(ytvifa(num(face), -13, box.data(), &uv, ier), 0);
  EXPECT_NEAR(uv.uMax, 2 + kTol, 1e-6);
  // The zones must still hold the planted values after both recomputations.
  EXPECT_EQ(xyzZone(face)->box.xmin, 1.0F);
  EXPECT_EQ(uvZone(face)->box.uMax, 0.2);
}

// The planted lower x of -2e5 makes the stored box unusable. Mode 1 normally stores a box it
// computes, but here the zone already exists and is left as it was, so the next ask has to compute
// again.
TEST_F(FaceBoxes, StoredBoxBeyondTheModelSpaceIsRecomputedAndNotStored) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  hosttest::setFaceBoxes(face, {-2e5, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {0, 1, 0, 1});
  auto box = sentinelBox();
  rec::UvBox uv{};
  I4 ier = -1;
  ASSERT_EQ(ytvifa(num(face), 1, box.data(), &uv, ier), 0);
  expectNear(box, {-kTol, 2 + kTol, -kTol, 1 + kTol, -kTol, kTol}, 1e-6);
  EXPECT_EQ(xyzZone(face)->box.xmin, -2e5F);
}

TEST_F(FaceBoxes, ZoneWithoutItsMarkIsAnError) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  hosttest::setFaceBoxes(face, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {0, 1, 0, 1});
  for (I4 z : {180, 181}) {
    I4 address = 0, length = 0;
    adres1(face, z, address, length);
    // The mark at the head of both zones is changed from 1 to 2. The zones are still there, and
    // the face is not quietly recomputed: the call fails with 100.
    rec::setI32(blk::zoneStart(address), 0, 2);
  }
  auto box = sentinelBox();
  rec::UvBox uv{};
  I4 ier = -1;
  hostlog::clear();
  EXPECT_EQ(ytvifa(num(face), 1, box.data(), &uv, ier), 1);
  EXPECT_EQ(ier, 100);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(10008, std::string("YTVIFA;")));
  hostlog::clear();
  EXPECT_EQ(toivuv(num(face), -1, &uv, ier), 1);
  EXPECT_EQ(ier, 100);
  // One failing call leaves a single trace under this name.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "TOIVUV;"), 1u);
  EXPECT_EQ(boxfx::lastTrace().first, 10007);
}

// A face that fills whole cells can take boxes already held by the surface record. The whole
// surface copies the record's box bit for bit. Cells 2 to 3 in u and 1 to 2 in v unite their cell
// boxes, x from 1 to 3 and y from 0 to 2.
TEST_F(FaceBoxes, WholeCellsTakeThePatchBoxesUnlessForbidden) {
  const I4 grid = boxfx::flatGrid(3, 2);
  const I4 cells = boxfx::isoFace(grid, 2, 4, 1, 3);
  const I4 whole = boxfx::isoFace(grid, 1, 4, 1, 3);
  auto box = sentinelBox();
  rec::UvBox uv{};
  I4 ier = -1;
  ASSERT_EQ(ytvifa(num(whole), -1, box.data(), &uv, ier), 0);
  EXPECT_EQ(std::memcmp(box.data(), rec::at(record(grid), 8), 24), 0);
  ASSERT_EQ(ytvifa(num(cells), -3, box.data(), &uv, ier), 0);
  expectNear(box, {1, 3, 0, 2, 0, 0}, 2e-5);  // the cell boxes: TOL(1) / 100 around the cells
  // The hundreds in the mode forbid the shortcut. The same face is then sampled and gets kTol
  // twice on each side, so x runs from 0.998 to 3.002.
  ASSERT_EQ(ytvifa(num(cells), -300, box.data(), &uv, ier), 0);
  expectNear(box, {1 - 2 * kTol, 3 + 2 * kTol, -2 * kTol, 2 + 2 * kTol, -2 * kTol, 2 * kTol}, 2e-5);
}

// An element that is not a face fails with 27, a number with no element with 14. Callers can tell
// the two apart by ier and by the trace code.
TEST_F(FaceBoxes, FaceNumberAndType) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto box = sentinelBox();
  rec::UvBox uv{};
  I4 ier = -1;
  hostlog::clear();
  EXPECT_EQ(ytvifa(num(plane), 1, box.data(), &uv, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(2702, std::string("YTVIFA;")));
  EXPECT_EQ(ytvifa(999999, 1, box.data(), &uv, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(boxfx::lastTrace().first, 1401);
}

// This entry returns R8 values and splits the parameter box into cells and fractions, both ordered
// u min, u max, v min, v max. It does not store the model-space box.
TEST_F(FaceBoxes, DoublePrecisionEntry) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  R8 xyz[6] = {};
  I4 cells[4] = {};
  R8 fractions[4] = {};
  I4 ier = -1;
  ASSERT_EQ(ytvifa5(num(face), xyz, cells, fractions, ier), 0);
  EXPECT_NEAR(xyz[1], 2 + kTol, 1e-6);
  EXPECT_EQ(cells[1], 1);
  EXPECT_NEAR(fractions[1], 2 + kTol, 1e-6);
  EXPECT_FALSE(xyzZone(face));
  // A failing call must leave the caller's array as it was.
  R8 keep[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(ytvifa5(999999, keep, cells, fractions, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(keep[0], 7.0);
}

// ---- toivuv ----

TEST_F(FaceBoxes, ParameterBoxModes) {
  // Mode -1 reads the stored box, while -2 computes past it and leaves the zone alone. Once the
  // zones are gone, 0 and -1 compute without storing, and 1 computes and stores.
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  hosttest::setFaceBoxes(face, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {0.1, 0.2, 0.3, 0.4});
  rec::UvBox uv{};
  I4 ier = -1;
  ASSERT_EQ(toivuv(num(face), -1, &uv, ier), 0);
  EXPECT_EQ(uv.uMax, 0.2);
  ASSERT_EQ(toivuv(num(face), -2, &uv, ier), 0);
  EXPECT_NEAR(uv.uMax, 2 + kTol, 1e-6);  // computed from the boundary (a plane: volfa2)
  EXPECT_EQ(uvZone(face)->box.uMax, 0.2);
  // From here on there is nothing to read, so each mode has to compute.
  clearZones(face);
  for (I4 mode : {0, -1}) {
    ASSERT_EQ(toivuv(num(face), mode, &uv, ier), 0);
    EXPECT_FALSE(uvZone(face)) << mode;
  }
  ASSERT_EQ(toivuv(num(face), 1, &uv, ier), 0);
  ASSERT_TRUE(uvZone(face));
  EXPECT_NEAR(uvZone(face)->box.uMax, 2 + kTol, 1e-6);
}

// ---- toivsl ----

struct SlAnswer {
  I4 ier;
  std::array<R4, 6> box;
};
SlAnswer overCells(I4 surface, const rec::UvBox& b) {
  // The seeded box shows whether a refused call wrote any bounds before it gave up.
  SlAnswer a{-1, sentinelBox()};
  toivsl(num(surface), &b, a.box.data(), a.ier);
  return a;
}

TEST_F(FaceBoxes, OnePatchIsTakenWholeOrSampled) {
  const I4 sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
  I4 position = 0;
  adrcar(record(sphere), 1, 2, position);
  // adrcar yields the word position of cell (1, 2) in the record. The cell's own box starts 16
  // bytes in, as min and max for each axis in turn.
  const R4* cell = reinterpret_cast<const R4*>(rec::at(rec::word(record(sphere), position), 16));
  const SlAnswer whole = overCells(sphere, {1, 1, 2, 2, 0.0, 1.0, 0.0, 1.0});
  ASSERT_EQ(whole.ier, 0);
  for (int k = 0; k < 3; ++k) {
    // The margin is subtracted twice in R8 and rounded to R4 once at the end. The comparison is
    // exact, so folding it into one subtraction of 2 * kTol could miss by a rounding step.
    EXPECT_EQ(whole.box[std::size_t(2 * k)], R4((R8(cell[2 * k]) - kTol) - kTol));
    EXPECT_EQ(whole.box[std::size_t(2 * k + 1)], R4((R8(cell[2 * k + 1]) + kTol) + kTol));
  }
  // The middle quarter to three quarters of the cell cannot use the cell's box. It is sampled,
  // must hold the 41 x 41 points taken below, and must start at a larger x than the whole cell's
  // box.
  const SlAnswer part = overCells(sphere, {1, 1, 2, 2, 0.25, 0.75, 0.25, 0.75});
  ASSERT_EQ(part.ier, 0);
  const auto points = boxfx::patchPoints(sphere, {1, 1, 2, 2, 0.25, 0.75, 0.25, 0.75});
  for (const auto& p : points)
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(part.box[std::size_t(2 * k)], p[std::size_t(k)]);
      EXPECT_GE(part.box[std::size_t(2 * k + 1)], p[std::size_t(k)]);
    }
  EXPECT_GT(part.box[0], whole.box[0]);
}

TEST_F(FaceBoxes, ParameterBoxOutsideTheSurfaceIsRefused) {
  const I4 grid = boxfx::flatGrid(3, 2);
  const R8 nan = std::numeric_limits<R8>::quiet_NaN();
  // The grid has 3 x 2 cells, so u cells 0 and 4 and v cell 9 do not exist, and 2 to 1 is
  // reversed. Fractions of 1.5 and -0.2 leave the cell. NaN compares false with everything, so a
  // test written only as "below 0 or above 1" would let it through.
  const std::vector<rec::UvBox> bad = {{0, 2, 1, 2, 0, 1, 0, 1},   {1, 4, 1, 2, 0, 1, 0, 1},
                                       {2, 1, 1, 2, 0, 1, 0, 1},   {1, 3, 1, 9, 0, 1, 0, 1},
                                       {1, 3, 1, 2, 0, 1.5, 0, 1}, {1, 3, 1, 2, nan, 1, 0, 1},
                                       {1, 3, 1, 2, 0, 1, -0.2, 1}};
  for (const auto& b : bad) {
    hostlog::clear();
    const SlAnswer a = overCells(grid, b);
    EXPECT_EQ(a.ier, 161);
    EXPECT_EQ(boxfx::lastTrace(), std::pair(16107, std::string("TOIVSL;")));
    // The refusal comes before the output is touched.
    EXPECT_EQ(a.box[0], -5.0F);
  }
  // The same through a zone 181 holding such cells.
  const I4 face = boxfx::isoFace(grid, 2, 4, 1, 3);
  // Cell 30 is planted in zone 181, so the refusal must also pass up through tovif1, and the
  // failing path must release its work tables.
  hosttest::setFaceBoxes(face, {1, 2, 3, 4, 5, 6}, {1, 30, 1, 2}, {0, 1, 0, 1});
  I4 ier = -1;
  EXPECT_EQ(tovif1(face, 1, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// Two by three cells with fractions inside the border cells, so the box cannot be taken whole from
// one cell and the sample table is needed.
TEST_F(FaceBoxes, RefusedSampleTable) {
  I4 sphere = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
      },
      [&] { return overCells(sphere, {1, 2, 1, 3, 0.25, 0.75, 0.25, 0.75}).ier; }, 36);
}

// ---- volfac ----

TEST_F(FaceBoxes, HolesOfPlaneFacesAreNotRead) {
  // The second loop lies wholly outside the first, from 5 to 6. If it were read the upper bounds
  // would be near 6; they stay at 1 + kTol.
  const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto loop = [&](R8 u0, R8 v0, R8 u1, R8 v1) {
    return std::vector<I4>{hostmodel::segment(support, {u0, v0}, {u1, v0}), hostmodel::segment(support, {u1, v0}, {u1, v1}),
                           hostmodel::segment(support, {u1, v1}, {u0, v1}), hostmodel::segment(support, {u0, v1}, {u0, v0})};
  };
  const I4 face = hostmodel::face({loop(0, 0, 1, 1), loop(5, 5, 6, 6)});
  std::array<R4, 6> box{};
  I4 ier = -1;
  volfac(face, box.data(), ier);
  EXPECT_EQ(ier, 0);
  expectNear(box, {-kTol, 1 + kTol, -kTol, 1 + kTol, -kTol, kTol}, 1e-7);
}

// The expected box is the union of the ytvomo boxes of the bottom edges' curves. Equality is
// exact, so volfac adds no margin of its own when the edges carry curves.
TEST_F(FaceBoxes, EdgesWithCurvesGiveTheirCurvesBoxes) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1);
  std::array<R4, 6> box{}, want{};
  I4 ier = -1;
  volfac(cyl.faces[2], box.data(), ier);
  ASSERT_EQ(ier, 0);
  // Minimums start at 1e20 and maximums at -1e20, so the first curve's box replaces every bound.
  want = {1e20F, -1e20F, 1e20F, -1e20F, 1e20F, -1e20F};
  for (I4 edge : cyl.bottomEdges) {
    I4 geometry = 0;
    ASSERT_EQ(recbpl(edge, geometry), 0);
    std::array<R4, 6> b{};
    ytvomo(geometry, b.data(), ier);
    ASSERT_EQ(ier, 0);
    for (int k = 0; k < 3; ++k) {
      want[std::size_t(2 * k)] = std::min(want[std::size_t(2 * k)], b[std::size_t(2 * k)]);
      want[std::size_t(2 * k + 1)] = std::max(want[std::size_t(2 * k + 1)], b[std::size_t(2 * k + 1)]);
    }
  }
  EXPECT_EQ(box, want);
}

// The result is an inverted box, each minimum above its maximum, together with ier 0. A caller
// cannot take ier 0 alone as proof that the box holds something.
TEST_F(FaceBoxes, FaceWithoutEdgesKeepsTheEmptyBox) {
  const I4 sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
  cdb::NewElement e;
  e.type = 6;
  e.parts = {{boxfx::isoRectangle(sphere, 1, 2, 1, 2)[0], 1}};
  e.zones = {{2, {0x0000000000010001ULL}}};
  I4 ier = 0;
  const I4 face = cdb::create(e, ier);
  std::array<R4, 6> box{};
  // cdb::create has used ier already; the reset makes sure the 0 checked below comes from volfac.
  ier = -1;
  volfac(face, box.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(box, (std::array<R4, 6>{1e20F, -1e20F, 1e20F, -1e20F, 1e20F, -1e20F}));
}

TEST_F(FaceBoxes, RefusedVolfacTables) {
  I4 face = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const I4 torus = hostmodel::surface(
            geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, 1, 0, 2 * kPi, 0, 2 * kPi));
        // All four bounds fall inside cells (1.2 and 2.8), so no whole-cell box can serve and
        // volfac has to sample, which is what makes it ask for tables.
        face = boxfx::isoFace(torus, 1.2, 2.8, 1.2, 2.8);
      },
      [&] {
        std::array<R4, 6> box{};
        I4 ier = 0;
        volfac(face, box.data(), ier);
        return ier;
      },
      36);
  EXPECT_GE(requests, 3);  // samples, the iso area, the iso lines (and what they need)
}

// ---- ytvomo ----

I4 lineGeometry(hostmodel::V3 p, hostmodel::V3 q) {
  cdb::NewElement e;
  e.type = 246;
  // The line's limits run from 0 to its length, so the parameter is the distance from p. From (1,
  // 2, 0) to (1, 2, -3) that is 0 to 3.
  const R8 length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
  e.zones = {{2, geomrec::lineRecord({p.x, p.y, p.z}, {q.x, q.y, q.z})}, {3, geomrec::lineLimits(0, length)}};
  I4 ier = 0;
  return cdb::create(e, ier);
}

// The contour is created empty, because joining the members to its ring 122 needs its element
// number.
I4 contour(const std::vector<I4>& members) {
  cdb::NewElement e;
  e.type = 12;
  I4 ier = 0;
  const I4 k = cdb::create(e, ier);
  for (I4 m : members) cdb::joinRing(122, m, k);
  return k;
}

struct MoAnswer {
  I4 ier;
  std::array<R4, 6> box;
};
MoAnswer wireBox(I4 element) {
  MoAnswer a{-1, {}};
  ytvomo(element, a.box.data(), a.ier);
  return a;
}

// The box of a wire is the plain union of its members' boxes without a margin: the three lines
// give x 0 to 1, y 0 to 2, z -3 to 0. A member of no length adds nothing. It is passed over beside
// a real line, but when nothing else is left the answer is 142 with the inverted box.
TEST_F(FaceBoxes, WireBoxes) {
  const R4 big = 1e5F;
  const I4 a = lineGeometry({0, 0, 0}, {1, 0, 0}), b = lineGeometry({1, 0, 0}, {1, 2, 0}),
           c = lineGeometry({1, 2, 0}, {1, 2, -3});
  const MoAnswer three = wireBox(contour({a, b, c}));
  EXPECT_EQ(three.ier, 0);
  expectNear(three.box, {0, 1, 0, 2, -3, 0}, 1e-6);

  cdb::NewElement z;
  z.type = 246;
  // Limits 0 to 0 cut the line down to nothing, although its record still describes a direction
  // from (0, 0, 0) to (1, 0, 0).
  z.zones = {{2, geomrec::lineRecord({0, 0, 0}, {1, 0, 0})}, {3, geomrec::lineLimits(0, 0)}};
  I4 ier = 0;
  // Two separate elements, because the first is asked for alone and the second becomes a member of
  // a contour.
  const I4 zero = cdb::create(z, ier), zero2 = cdb::create(z, ier);
  const MoAnswer lone = wireBox(zero);
  EXPECT_EQ(lone.ier, 142);
  EXPECT_EQ(lone.box, (std::array<R4, 6>{big, -big, big, -big, big, -big}));
  const MoAnswer mixed = wireBox(contour({lineGeometry({0, 0, 0}, {1, 0, 0}), zero2}));
  EXPECT_EQ(mixed.ier, 0);
  expectNear(mixed.box, {0, 1, 0, 0, 0, 0}, 1e-6);
  cdb::NewElement z3 = z;
  const MoAnswer single = wireBox(contour({cdb::create(z3, ier)}));
  EXPECT_EQ(single.ier, 142);

  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1);
  hostlog::clear();
  // A face is no wire, so ytvomo refuses it with 27 instead of returning the box of its edges.
  const MoAnswer face = wireBox(cyl.faces[0]);
  EXPECT_EQ(face.ier, 27);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(1027, std::string("YTVOMO  ")));
}

TEST_F(FaceBoxes, CurveWithoutArcsInItsLimitsGivesNothing) {
  // one straight space arc from (0, 0, 0) to (1, 0, 0); limits with first arc 0
  boxfx::Words arcs(1 + rec::SpaceArc::words(2), 0);
  rec::store(arcs.data(), rec::CurveHead{1, rec::CurveHead::kFormat, 0, 0});
  // Words count from 1 and the head fills the first, so the arc begins at word 2.
  std::byte* arc = rec::word(arcs.data(), 2);
  rec::store(arc, rec::ArcHeader{I2(rec::SpaceArc::words(2)), 2, 2, 0});
  // The words start as zeros, so this coefficient alone makes x run from 0 to 1 while y and z stay
  // 0.
  rec::setF64w(arc, rec::SpaceArc::coefWord(2, 0, 2), 1.0);
  rec::store(arc, rec::XyzBox{0, 1, 0, 0, 0, 0}, rec::SpaceArc::boxWord(2));
  const auto curve = hostmodel::curve(arcs, geomrec::edgeLimits(0, 1, 0, 1));
  const MoAnswer a = wireBox(curve.element);
  EXPECT_EQ(a.ier, 142);
}

// ---- volvol, volnfa, ytvosu ----

TEST_F(FaceBoxes, VolumeBoxIsTheUnionOfItsFaces) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 2, 3});
  std::array<R4, 6> box{};
  // ier is an input too. With -666 on entry the faces' boxes are computed but not stored; with 0,
  // as in the second call, every face ends up with its zone 180.
  I4 ier = -666;
  ASSERT_EQ(volvol(b.volume, box.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  expectNear(box, {0, 1, 0, 2, 0, 3}, 1e-6);
  for (I4 f : b.faces) EXPECT_FALSE(xyzZone(f));
  ier = 0;
  ASSERT_EQ(volvol(b.volume, box.data(), ier), 0);
  for (I4 f : b.faces) EXPECT_TRUE(xyzZone(f));
}

// When no face contributes, volvol still returns 0. Its box is then inverted with limits of 1e5,
// not the 1e20 that volfac leaves.
TEST_F(FaceBoxes, VolumeWhoseFacesArePassedOver) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 2, 3});
  cdb::NewElement e;
  e.type = 7;
  for (I4 f : b.faces) e.parts.push_back({f, 1});
  e.zones = {{2, {0x0000000000060001ULL, 0}}};
  I4 ier = 0;
  const I4 v = cdb::create(e, ier);
  std::array<R4, 6> box{};
  ier = -1;
  ASSERT_EQ(volvol(v, box.data(), ier), 0);
  EXPECT_EQ(box, (std::array<R4, 6>{1e5F, -1e5F, 1e5F, -1e5F, 1e5F, -1e5F}));
}

// An empty list gives an all-zero box, not an inverted one, and the seeds prove it was written.
// Faces 0 and 5 together already span the whole solid, and their boxes are stored on the way.
TEST_F(FaceBoxes, FaceListBox) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 2, 3});
  std::array<R4, 6> box = sentinelBox();
  I4 ier = -1;
  ASSERT_EQ(volnfa(0, b.faces.data(), box.data(), ier), 0);
  EXPECT_EQ(box, (std::array<R4, 6>{}));
  const I4 two[2] = {b.faces[0], b.faces[5]};
  ASSERT_EQ(volnfa(2, two, box.data(), ier), 0);
  expectNear(box, {0, 1, 0, 2, 0, 3}, 1e-6);
  EXPECT_TRUE(xyzZone(b.faces[0]));
  // No element has this number, so the call fails with 14.
  const I4 bad[1] = {12345678};
  hostlog::clear();
  EXPECT_EQ(volnfa(1, bad, box.data(), ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(1014, std::string("VOLNFA;")));
}

// For a patch surface the six bounds are copied bit for bit from byte 8 of its record. A plane is
// refused with 27.
TEST_F(FaceBoxes, SurfaceBox) {
  const I4 grid = boxfx::flatGrid(3, 2);
  std::array<R4, 6> box{};
  I4 ier = -1;
  ASSERT_EQ(ytvosu(grid, box.data(), ier), 0);
  EXPECT_EQ(std::memcmp(box.data(), rec::at(record(grid), 8), 24), 0);
  hostlog::clear();
  EXPECT_EQ(ytvosu(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), box.data(), ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(1027, std::string("YTVOSU  ")));
}

// ---- the memo of computed boxes ----

struct Boxes {
  I4 result = -1, ier = -1;
  std::array<R4, 6> xyz = sentinelBox();
  rec::UvBox uv = sentinelUv();
  bool operator==(const Boxes& o) const {
    // memcmp holds the parameter boxes to identical bytes, which is stricter than comparing them
    // as numbers: 0.0 and -0.0 would differ.
    return result == o.result && ier == o.ier && xyz == o.xyz && std::memcmp(&uv, &o.uv, sizeof uv) == 0;
  }
};

// Starting from the sentinels, a box that the mode does not ask for stays at -5. Two answers are
// therefore equal only if they also left the same parts alone.
Boxes boxesOf(I4 face, I4 mode) {
  Boxes b;
  b.result = ytvifa(num(face), mode, b.xyz.data(), &b.uv, b.ier);
  return b;
}

TEST_F(FaceBoxes, KeptAnswersAreTheComputedOnesForEachMode) {
  // Each mode writes its own boxes: a memo keyed by the face alone would hand the xyz-only
  // answer to a uv request.
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 1, 2}, 1.5);
  const std::vector<I4> faces = {hostmodel::squareFace({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, 2, 1), cyl.faces[0],
                                 cyl.faces[2]};
  const std::vector<I4> modes = {-1, -2, -3, -100};
  std::vector<Boxes> want;
  // The reference answers must be taken before the memo opens. Negative modes store nothing, so
  // these asks leave no zones behind for the later ones to read.
  for (I4 face : faces)
    for (I4 mode : modes) want.push_back(boxesOf(face, mode));
  const elem::box::MemoScope memo;
  // Round 0 fills the memo and round 1 asks again for what it kept; k walks the reference answers
  // in the same order of face and mode.
  for (int round = 0; round < 2; ++round) {
    std::size_t k = 0;
    for (I4 face : faces)
      for (I4 mode : modes) {
        SCOPED_TRACE(::testing::Message() << "face " << face << " mode " << mode << " round " << round);
        EXPECT_TRUE(boxesOf(face, mode) == want[k++]);
      }
  }
}

TEST_F(FaceBoxes, StoringModesStoreWhileTheMemoIsOpen) {
  // A storing mode served from the memo would leave the zones unwritten the second time.
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  clearZones(face);
  const elem::box::MemoScope memo;
  // Mode -3 puts both boxes in the memo without writing zones, so the storing asks below start
  // with kept answers at hand.
  const Boxes computed = boxesOf(face, -3);
  ASSERT_EQ(computed.result, 0);
  EXPECT_FALSE(xyzZone(face));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Clearing before each round means zones found afterwards were written in that round.
    clearZones(face);
    EXPECT_TRUE(boxesOf(face, 3) == computed);
    ASSERT_TRUE(xyzZone(face));
    ASSERT_TRUE(uvZone(face));
    EXPECT_EQ(xyzZone(face)->box.xmax, computed.xyz[1]);
    EXPECT_EQ(uvZone(face)->box.uMax, computed.uv.uMax);
  }
}

// The kept answers against a map kept alongside (what they were held in before): every
// find after a run of keeps and re-keeps over keys spread as face numbers and modes give
// them, through the table's growths, up to its 4096 and beyond (new keys then refused, kept
// ones still replaced), in three openings of the memo, nothing while it is closed.
TEST_F(FaceBoxes, KeptAnswersAreThoseOfAMapWithinEachOpening) {
  struct Answer {
    I4 face = 0;
    R8 value = 0;
  };
  elem::box::Kept<Answer> kept;
  std::uint64_t seed = 12345;
  // A fixed seed repeats the same sequence in each run. The shift keeps the upper 31 bits, so the
  // values convert to R8 exactly.
  const auto next = [&] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  // The face number sits above the low 8 bits and the mode below: n = 13 gives face 13 / 6 + 1 = 3
  // and mode 1, so 3 * 256 + 1 = 769.
  const auto key = [](std::uint64_t n) { return (n / 6 + 1) << 8 | (n % 6); };
  // 40 and 3000 keys stay under the limit of 4096; 9000 exceeds it, so that some new keys are
  // refused.
  for (const std::size_t keys : {std::size_t(40), std::size_t(3000), std::size_t(9000)}) {
    SCOPED_TRACE(keys);
    EXPECT_EQ(kept.find(key(1)), nullptr);
    kept.keep(key(1), {1, 1.0});  // while closed: nothing
    elem::box::openMemo();
    EXPECT_EQ(kept.find(key(1)), nullptr);
    std::unordered_map<std::uint64_t, Answer> want;
    for (std::size_t step = 0; step < 3 * keys; ++step) {
      const std::uint64_t k = key(next() % keys);
      // About two steps in three keep an answer, and each step then looks its key up, whether or
      // not it was just kept.
      if (next() % 3 != 0) {
        const Answer a{I4(step), R8(next())};
        kept.keep(k, a);
        // The map follows the table's rule: at kMax a new key is dropped, while a key already held
        // is still replaced.
        if (want.size() < elem::box::Kept<Answer>::kMax || want.count(k) != 0) want[k] = a;
      }
      const Answer* got = kept.find(k);
      const auto it = want.find(k);
      ASSERT_EQ(got != nullptr, it != want.end()) << step;
      if (got) {
        EXPECT_EQ(got->face, it->second.face);
        EXPECT_EQ(got->value, it->second.value);
      }
    }
    // The final sweep asks for every key, including those not looked up since the table last grew,
    // and the count must match the map's size.
    std::size_t found = 0;
    for (std::size_t n = 0; n < keys; ++n) {
      const Answer* got = kept.find(key(n));
      const auto it = want.find(key(n));
      ASSERT_EQ(got != nullptr, it != want.end()) << n;
      if (got) {
        ++found;
        EXPECT_EQ(got->face, it->second.face);
      }
    }
    EXPECT_EQ(found, want.size());
    elem::box::closeMemo();
    // Closing forgets at once, and the same table starts empty when the loop opens the memo again.
    EXPECT_EQ(kept.find(key(0)), nullptr);
  }
}

TEST_F(FaceBoxes, ClosingOrOpeningTheMemoForgetsWhatItKept) {
  struct Case {
    const char* name;
    // Both functions take no argument, so a plain function pointer lets one body test closing and
    // reopening.
    void (*forget)();
  };
  const std::vector<Case> cases = {{"closed", elem::box::closeMemo}, {"opened again", elem::box::openMemo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
    clearZones(face);
    elem::box::openMemo();
    const Boxes before = boxesOf(face, -1);
    ASSERT_EQ(before.result, 0);
    c.forget();
    // the face's stored box, read by mode -1 in place of the computed one
    hosttest::setFaceBoxes(face, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {0.1, 0.2, 0.3, 0.4});
    // Had the computed box survived, it would be returned here instead of the planted 1 to 6.
    const Boxes after = boxesOf(face, -1);
    elem::box::closeMemo();
    EXPECT_EQ(after.result, 0);
    expectNear(after.xyz, {1, 2, 3, 4, 5, 6}, 0.0);
  }
}

TEST_F(FaceBoxes, BoxesKeptFromOneWalkAreThoseTheOtherModeAnswers) {
  // The first ask of a plane face of lines in mode 1 or 2 while the memo is open keeps the
  // other mode's box from the same walk: it must be what that mode answers, and a stored zone
  // that mode reads must win over it.
  struct Case {
    const char* name;
    std::vector<I4> modes;
    // Only one zone is planted, so a mode reading it gets 1 to 6 or 0.1 to 0.4, while the other
    // mode still has to compute.
    I4 stored;  // the only zone the face holds before the asks, 0 for none
  };
  const std::vector<Case> cases = {
      {"xyz then uv", {-1, -2, -1}, 0},
      {"uv then xyz", {-2, -1, -2}, 0},
      {"stored xyz, then uv", {1, -2}, 0},
      {"both, then each", {-3, -1, -2}, 0},
      {"uv zone read", {-1, -2}, 181},
      {"xyz zone read", {-2, -1}, 180},
      {"no shortcut", {-100, -2, -1}, 0},
  };
  auto run = [](const Case& c, bool memo) {
    // Both runs rebuild the same model on a reset host, so the runs with and without the memo
    // start from equal faces.
    host::reset();
    const I4 face = hostmodel::box({0.5, -1.25, 3}, {4, 2.75, 9.5}).faces[2];
    clearZones(face);
    if (c.stored != 0) {
      hosttest::setFaceBoxes(face, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {0.1, 0.2, 0.3, 0.4});
      I4 ier = 0;
      // setFaceBoxes writes both zones, so the one the case does not want is deleted again.
      supdes(face, c.stored == 180 ? 181 : 180, 0, ier);
    }
    if (memo) elem::box::openMemo();
    std::vector<Boxes> got;
    for (I4 mode : c.modes) got.push_back(boxesOf(face, mode));
    if (memo) elem::box::closeMemo();
    return got;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The run without the memo is the reference: every ask there reads or computes independently
    // of what a memo kept.
    const std::vector<Boxes> want = run(c, false), got = run(c, true);
    for (std::size_t k = 0; k < c.modes.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "ask " << k << " mode " << c.modes[k]);
      // Two identical failures would also compare equal, so the reference itself must have
      // succeeded.
      EXPECT_EQ(want[k].result, 0);
      EXPECT_TRUE(got[k] == want[k]);
    }
  }
}

}  // namespace
