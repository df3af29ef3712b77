// The faces of a whole patch surface bounded by iso edges: crefas, crefaa, crefau.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "box_fixture.h"
#include "elements/faces.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "support/refusal.h"

namespace {

using boxfx::kPi;
using boxfx::uvZone;
using hostmodel::num;
using hostmodel::ptr;

// Builds whole-surface faces with crefas, crefaa and crefau and checks how closed directions are
// split. A test makes a surface, calls through crefasOf or crefaaOf, which turn the returned
// element numbers into pointers, then reads the faces back with edgesOf, isoOf and uvZone. Iso
// positions are continuous values, cell index plus local parameter, so 3.0 is both the end of
// column 2 and the start of column 3. All tests share the host's element store, which SetUp resets
// because several of them count live elements.
class IsoFaces : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Starts at -1 in both codes, so a call that fails to write them cannot pass for a success; face
// slots past the count stay 0.
struct Made {
  I4 count = -1, ier = -1;
  std::array<I4, 4> faces{};  // pointers
};

Made crefasOf(I4 surface) {
  Made m;
  std::array<I4, 4> numbers{};
  crefas(num(surface), m.count, numbers.data(), m.ier);
  // A count left at -1 is clamped to 0, so a failed call converts no numbers and the test still
  // reaches its own assertions.
  for (I4 k = 0; k < std::max(m.count, 0); ++k) m.faces[std::size_t(k)] = ptr(numbers[std::size_t(k)]);
  return m;
}
Made crefaaOf(I4 surface, R8 cut, I4 patch) {
  Made m;
  std::array<I4, 4> numbers{};
  crefaa(num(surface), cut, patch, m.count, numbers.data(), m.ier);
  for (I4 k = 0; k < std::max(m.count, 0); ++k) m.faces[std::size_t(k)] = ptr(numbers[std::size_t(k)]);
  return m;
}

std::vector<I4> edgesOf(I4 face) {
  I4 n = 0;
  lectp0(face, n);
  // At least one slot is allocated so that lectp1 gets a real address even for a face without
  // parts; the resize below then restores the true length.
  std::vector<I4> parts(std::size_t(std::max(n, 1)));
  lectp1(face, n, parts.data());
  parts.resize(std::size_t(n));
  return parts;
}

// The iso line an edge lies on: (direction, continuous value) of its first arc.
std::pair<int, R8> isoOf(I4 edge) {
  const std::byte* curve = boxfx::zoneOf(edge, 2);
  // Direction -1 matches neither parameter, so an edge without zone 2 fails the comparison instead
  // of stopping the test.
  if (!curve) return {-1, 0.0};
  const auto arc = rec::load<rec::UvArc>(rec::word(curve, 2));
  const R8 u1 = rec::f64w(curve, 2 + rec::UvArc::uWord(2) - 1), v1 = rec::f64w(curve, 2 + rec::UvArc::vWord(2, 2) - 1);
  // A zero first-degree u coefficient means u is constant along the arc. The position is the cell
  // plus the constant term: column 2 at 1.0 gives 3.0, column 2 at 0.5 gives 2.5.
  if (u1 == 0.0) return {0, arc.iu + rec::f64w(curve, 2 + rec::UvArc::uWord(1) - 1)};
  // With u varying, v has to be constant; an arc oblique to both parameters is reported here
  // rather than read as an iso line.
  EXPECT_EQ(v1, 0.0);
  return {1, arc.iv + rec::f64w(curve, 2 + rec::UvArc::vWord(2, 1) - 1)};
}

bool twins(I4 a, I4 b) {
  // Walks ring 124 from a: cursor 0 starts it, each member found becomes the next cursor, and a
  // nonzero answer from lecchn ends it.
  for (I4 cursor = 0, next = 0; lecchn(124, a, cursor, next) == 0; cursor = next)
    if (next == b) return true;
  return false;
}

// Live faces (type 6) plus live edges (type 249), compared before and after a call to show that a
// refusal left nothing behind.
std::size_t madeElements() { return hosttest::liveCount(6) + hosttest::liveCount(249); }

I4 cylinderSurface() { return hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 2}, 1)); }
I4 torusSurface() {
  return hostmodel::surface(geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, 1, 0, 2 * kPi, 0, 2 * kPi));
}
// A triangular prism surface: 3 flat cells around, closed in u, one cell high.
I4 prismSurface() {
  std::vector<geomrec::Cell> cells;
  // The last point repeats the first, which closes the surface in u.
  const R8 p[4][2] = {{0, 0}, {2, 0}, {0, 2}, {0, 0}};
  for (int i = 0; i < 3; ++i) {
    geomrec::Cell c;
    c.coef.assign(12, 0.0);
    c.at(1, 1, 1) = p[i][0];
    // Each cell is linear in u between two points and rises by v in z. Cell 2 goes from (2, 0) to
    // (0, 2): constants 2 and 0, u slopes -2 and 2.
    c.at(2, 1, 1) = p[i + 1][0] - p[i][0];
    c.at(1, 1, 2) = p[i][1];
    c.at(2, 1, 2) = p[i + 1][1] - p[i][1];
    c.at(1, 2, 3) = 1.0;
    cells.push_back(c);
  }
  return hostmodel::surface(geomrec::patchGridRecord(3, 1, cells));
}

// A half turn is open in u, so there is one face. The apex side has no length and gives no edge,
// and the remaining three close up in the list without a gap.
TEST_F(IsoFaces, OpenSurfaceWithACollapsedSide) {
  // half a cone from its apex: boundary line 2 (v = 0) is a point
  const I4 cone = hostmodel::surface(geomrec::cone({0, 0, 0}, {0, 0, 1}, 0, 1, 0, kPi));
  const Made m = crefasOf(cone);
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 1);
  const auto edges = edgesOf(m.faces[0]);
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_EQ(isoOf(edges[0]), std::pair(0, 1.0));  // line 1: u at 0 of column 1
  EXPECT_EQ(isoOf(edges[1]), std::pair(0, 3.0));  // line 3: u at 1 of column 2
  EXPECT_EQ(isoOf(edges[2]), std::pair(1, 2.0));  // line 4: v at 1 of row 1
  const auto uv = uvZone(m.faces[0]);
  ASSERT_TRUE(uv);
  EXPECT_EQ(uv->box.uCellMax, 2);  // stored as the whole support
  EXPECT_EQ(uv->box.uMax, 1.0);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// Four columns are halved after column 2, on a patch border. Each face gets its own edge there and
// the two are chained as twins, just like the edges on the seam.
TEST_F(IsoFaces, EvenClosedDirectionIsCutOnAPatchBorder) {
  const I4 cylinder = cylinderSurface();  // 4 columns, closed in u
  const Made m = crefasOf(cylinder);
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 2);
  const auto f1 = edgesOf(m.faces[0]), f2 = edgesOf(m.faces[1]);
  ASSERT_EQ(f1.size(), 4u);
  ASSERT_EQ(f2.size(), 4u);
  // slots: 1 the seam or the cut at the start, 2 the side at v = 0, 3 the end, 4 the side at v = 1
  EXPECT_EQ(isoOf(f1[0]), std::pair(0, 1.0));
  EXPECT_EQ(isoOf(f1[2]), std::pair(0, 3.0));  // end of column 2
  EXPECT_EQ(isoOf(f2[0]), std::pair(0, 3.0));  // start of column 3
  EXPECT_EQ(isoOf(f2[2]), std::pair(0, 5.0));
  EXPECT_NE(f1[2], f2[0]);
  EXPECT_TRUE(twins(f1[2], f2[0]));
  EXPECT_TRUE(twins(f1[0], f2[2]));
  // Both edges lie at v = 0 but on different halves of the circle, so they must not be chained.
  EXPECT_FALSE(twins(f1[1], f2[1]));
  // whole cells: columns 1-2 and 3-4
  const auto uv1 = uvZone(m.faces[0]), uv2 = uvZone(m.faces[1]);
  ASSERT_TRUE(uv1 && uv2);
  // isoOf gives 3.0 for either side of the border; the boxes are what show that the first face
  // stops at 1.0 of column 2 and the second starts at 0.0 of column 3.
  EXPECT_EQ(uv1->box.uCellMin, 1);
  EXPECT_EQ(uv1->box.uCellMax, 2);
  EXPECT_EQ(uv2->box.uCellMin, 3);
  EXPECT_EQ(uv2->box.uCellMax, 4);
  EXPECT_EQ(uv1->box.uMax, 1.0);
  EXPECT_EQ(uv2->box.uMin, 0.0);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// The middle of three columns is 1 + 3 / 2 = 2.5, inside a patch, so one edge serves both faces
// instead of a twin pair. The seam still needs twins.
TEST_F(IsoFaces, OddClosedDirectionSharesOneCutEdge) {
  const Made m = crefasOf(prismSurface());  // 3 columns: the cut is in the middle of column 2
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 2);
  const auto f1 = edgesOf(m.faces[0]), f2 = edgesOf(m.faces[1]);
  ASSERT_EQ(f1.size(), 4u);
  EXPECT_EQ(f1[2], f2[0]);
  EXPECT_EQ(isoOf(f1[2]), std::pair(0, 2.5));
  EXPECT_TRUE(twins(f1[0], f2[2]));
  // boxes of any face (mode 0): exact parameter boxes of the iso boundaries
  const auto uv1 = uvZone(m.faces[0]);
  ASSERT_TRUE(uv1);
  EXPECT_EQ(uv1->box.uCellMax, 2);
  EXPECT_EQ(uv1->box.uMax, 0.5);
}

// Each closed direction is halved on a patch border, which gives 2 x 2 faces, each spanning two
// whole cells both ways.
TEST_F(IsoFaces, SurfaceClosedBothWaysGivesFourQuadrants) {
  const Made m = crefasOf(torusSurface());
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 4);
  std::vector<std::vector<I4>> edges;
  for (I4 f : m.faces) {
    edges.push_back(edgesOf(f));
    EXPECT_EQ(edges.back().size(), 4u);
    const auto uv = uvZone(f);
    ASSERT_TRUE(uv);
    EXPECT_EQ(uv->box.uCellMax - uv->box.uCellMin, 1);  // two whole columns
    EXPECT_EQ(uv->box.vCellMax - uv->box.vCellMin, 1);
    EXPECT_EQ(uv->box.uMin, 0.0);
    EXPECT_EQ(uv->box.vMax, 1.0);
  }
  // Quadrant (1, 1) and quadrant (2, 1) meet on twin edges at u = 3 and at u = 1 / 5.
  const auto& q11 = edges[0];
  // Index 2, not 1, because the quadrants are returned with the second parameter's half varying
  // fastest.
  const auto& q21 = edges[2];
  // In a quadrant the edges across u sit at indexes 1 and 3, not at 0 and 2 as in the two-face
  // split.
  EXPECT_TRUE(twins(q11[3], q21[1]));
  EXPECT_TRUE(twins(q11[1], q21[3]));
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// The tube runs from pi to 3 pi, so its start and end lines are the points that collapse. The
// surface is then cut in u alone, giving two faces instead of four.
TEST_F(IsoFaces, ClosedBothWaysWithACollapsedLineIsSplitOnce) {
  // horn torus: the tube circle at pi runs through the axis, so lines v = pi collapse
  const I4 horn = hostmodel::surface(geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 1, 0, 2 * kPi, kPi, 3 * kPi));
  const Made m = crefasOf(horn);
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 2);
  // Only two of the four slots are filled; the others hold 0 and are no faces to read.
  for (I4 f : {m.faces[0], m.faces[1]})
    for (I4 e : edgesOf(f)) EXPECT_EQ(isoOf(e).first, 0) << "split across the first parameter only";
}

// Here the collapsed line is the cut itself, so all four quadrants are made and each loses one
// side. The edge list must be packed to three entries, with no 0 left in the missing place.
TEST_F(IsoFaces, QuadrantsWithACollapsedMiddleLineHaveNoEmptySlot) {
  // horn torus from the outer equator: the middle tube line (at pi) is a point on the axis
  const I4 horn = hostmodel::surface(geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 1, 0, 2 * kPi, 0, 2 * kPi));
  const Made m = crefasOf(horn);
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 4);
  for (I4 f : m.faces) {
    const auto edges = edgesOf(f);
    EXPECT_EQ(edges.size(), 3u);
    for (I4 e : edges) EXPECT_NE(e, 0);
  }
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// The azimuth is the second parameter here, so the cut and the seam are lines of constant v: the
// first face runs from 1.0 to 3.0.
TEST_F(IsoFaces, SphereIsSplitAcrossItsClosedAzimuth) {
  const I4 sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
  const Made m = crefasOf(sphere);
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 2);
  const auto f1 = edgesOf(m.faces[0]), f2 = edgesOf(m.faces[1]);
  ASSERT_EQ(f1.size(), 2u);  // the poles give no edge
  EXPECT_EQ(isoOf(f1[0]), std::pair(1, 1.0));
  EXPECT_EQ(isoOf(f1[1]), std::pair(1, 3.0));
  EXPECT_TRUE(twins(f1[1], f2[0]));
}

// Cut 0.25 in patch 2 is position 2.25. It lies inside a patch, so both faces share one edge, as
// with the odd column count.
TEST_F(IsoFaces, PositionedCut) {
  const I4 cylinder = cylinderSurface();
  const Made m = crefaaOf(cylinder, 0.25, 2);
  ASSERT_EQ(m.ier, 0);
  ASSERT_EQ(m.count, 2);
  const auto f1 = edgesOf(m.faces[0]), f2 = edgesOf(m.faces[1]);
  EXPECT_EQ(f1[2], f2[0]);
  EXPECT_EQ(isoOf(f2[0]), std::pair(0, 2.25));
  const auto uv = uvZone(m.faces[0]);
  ASSERT_TRUE(uv);
  EXPECT_EQ(uv->box.uCellMax, 2);
  EXPECT_NEAR(uv->box.uMax, 0.25, 1e-12);
}

TEST_F(IsoFaces, PositionedCutMustLieWithinThePatches) {
  const I4 cylinder = cylinderSurface();
  const std::size_t before = madeElements();
  struct Case {
    R8 cut;
    I4 patch;
  };
  // Patches 0 and 5 are outside 1 to 4; 0.0 in patch 1 and 1.0 in patch 4 fall on the seam and
  // would leave an empty face. NaN compares false with everything, so a check written as "below 0
  // or above 1" would let it through.
  for (const Case c : {Case{0.5, 0}, Case{0.5, 5}, Case{0.0, 1}, Case{1.0, 4}, Case{-0.5, 2}, Case{1.5, 2},
                       Case{std::numeric_limits<R8>::quiet_NaN(), 2}}) {
    SCOPED_TRACE(c.patch);
    // Cleared for each case, so that lastTrace cannot return the message of the case before.
    hostlog::clear();
    const Made m = crefaaOf(cylinder, c.cut, c.patch);
    EXPECT_EQ(m.ier, 27);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(boxfx::lastTrace(), std::pair(26027, std::string("CREFAS;")));
  }
  EXPECT_EQ(madeElements(), before);
}

// One position cannot place cuts in two closed directions. The trace code 25027 tells this refusal
// from 26027, a cut out of range; both give IER 27.
TEST_F(IsoFaces, PositionedCallRefusesASurfaceClosedBothWays) {
  const I4 torus = torusSurface();
  const std::size_t before = madeElements();
  hostlog::clear();
  const Made m = crefaaOf(torus, 0.5, 2);
  EXPECT_EQ(m.ier, 27);
  EXPECT_EQ(m.count, 0);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(25027, std::string("CREFAS;")));
  EXPECT_EQ(madeElements(), before);
}

TEST_F(IsoFaces, NotASurface) {
  hostlog::clear();
  Made m;
  std::array<I4, 4> numbers{};
  // Calls crefas directly because the argument is an element number that belongs to nothing;
  // crefasOf would first need a valid pointer.
  crefas(987654, m.count, numbers.data(), m.ier);
  EXPECT_EQ(m.ier, 27);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(1027, std::string("CREFAS;")));
}

TEST_F(IsoFaces, QuadrantsOnTheirOwn) {
  const I4 torus = torusSurface();
  std::array<I4, 4> faces{};
  I4 ier = -1;
  // Unlike crefas and crefaa, crefau takes the surface as a pointer and returns pointers, so no
  // conversion is made on either side.
  crefau(torus, faces.data(), ier);
  EXPECT_EQ(ier, 0);
  for (I4 f : faces) EXPECT_EQ(edgesOf(f).size(), 4u);
  EXPECT_EQ(hosttest::liveCount(6), 4u);
  // Four faces of four edges with none shared: neighbouring quadrants meet on twins, so the total
  // is 16 and not 8.
  EXPECT_EQ(hosttest::liveCount(249), 16u);
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  crefau(plane + 100000, faces.data(), ier);
  EXPECT_EQ(ier, 27);
}

TEST_F(IsoFaces, FailureLeavesNothingMade) {
  struct Case {
    const char* name;
    int surface;  // 0 cylinder, 1 torus, 2 prism, 3 flat grid
    bool positioned;
  };
  for (const Case c : {Case{"two faces on a border cut", 0, false}, Case{"four quadrants", 1, false},
                       Case{"two faces, shared cut", 2, false}, Case{"one face", 3, false},
                       Case{"positioned", 0, true}}) {
    SCOPED_TRACE(c.name);
    I4 surface = 0;
    std::size_t before = 0;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          surface = c.surface == 0   ? cylinderSurface()
                    : c.surface == 1 ? torusSurface()
                    : c.surface == 2 ? prismSurface()
                                     : boxfx::flatGrid(3, 2);
          // Counted after the surface is built, so whatever the setup makes is not taken for a
          // leftover of the call.
          before = madeElements();
        },
        [&] {
          const Made m = c.positioned ? crefaaOf(surface, 0.25, 2) : crefasOf(surface);
          if (m.ier != 0) {
            EXPECT_EQ(madeElements(), before) << "elements left after IER " << m.ier;
            EXPECT_EQ(m.count, 0);
          }
          // the edge definer answers 200 for a refused creation
          return m.ier == 200 ? 36 : m.ier;
        },
        36);
  }
}

}  // namespace
