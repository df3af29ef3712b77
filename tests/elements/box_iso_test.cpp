// Iso-parametric boundaries: toapis, toarbo and the exact parameter box ytfbca.

#include <gtest/gtest.h>

#include <vector>

#include "box_fixture.h"
#include "elements/boxes.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/records.h"
#include "support/refusal.h"

namespace {

using boxfx::Words;
using geomrec::UvPolyArc;

// SetUp runs ahead of every test body, so each test builds its surfaces, edges and faces after
// host::reset() and must not count on element numbers from another test.
class IsoEdges : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

struct ApisCase {
  const char* name;
  std::vector<UvPolyArc> arcs;
  // Arc numbers count from 1 and go straight into edgeLimits. The pair 2, 1 of the last case is an
  // empty stretch, for which no parameter is constant.
  I4 first, last;
  I4 kind;
  R8 value;  // written when kind is not 0
};

// Kind 1 stands for constant u, 2 for constant v and 0 for neither. When both are constant u wins,
// so {0.3, 0.9} answers kind 1 with 0.3. The arcs of a stretch must also agree with each other:
// 0.25 followed by 0.5 gives 0, although each arc is an iso line by itself. A higher coefficient
// of 1e-16 still counts as constant.
TEST_F(IsoEdges, ToapisTellsTheConstantParameter) {
  const std::vector<ApisCase> cases = {
      {"u constant, tiny higher terms", {{1, 1, {0.25, 0.0, 1e-16}, {0.0, 1.0, 0.5}}}, 1, 1, 1, 0.25},
      {"v constant", {{1, 1, {0.1, 0.7}, {0.6, 0.0}}}, 1, 1, 2, 0.6},
      {"degenerate: both constant", {{1, 1, {0.3, 0.0}, {0.9, 0.0}}}, 1, 1, 1, 0.3},
      {"two arcs at different u", {{1, 1, {0.25, 0.0}, {0.0, 1.0}}, {1, 2, {0.5, 0.0}, {0.0, 1.0}}}, 1, 2, 0, 0},
      {"two arcs at one u", {{1, 1, {0.25, 0.0}, {0.0, 1.0}}, {1, 2, {0.25, 0.0}, {0.0, 1.0}}}, 1, 2, 1, 0.25},
      {"u then v constant", {{1, 1, {0.25, 0.0}, {0.0, 1.0}}, {1, 2, {0.0, 1.0}, {0.25, 0.0}}}, 1, 2, 0, 0},
      {"neither constant", {{1, 1, {0.0, 1.0}, {0.0, 1.0}}}, 1, 1, 0, 0},
      {"no arc in the stretch", {{1, 1, {0.25, 0.0}, {0.0, 1.0}}}, 2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Words curve = geomrec::uvCurve(c.arcs);
    const Words limits = geomrec::edgeLimits(c.first, c.last, 0.0, 1.0);
    I4 kind = -1, ier = -1;
    // The seeds -1 and -7 are no valid answers here, so an output that toapis leaves alone can be
    // told from one it writes.
    R8 value = -7.0;
    EXPECT_EQ(toapis(curve.data(), limits.data(), kind, value, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(kind, c.kind);
    // The comparison is exact: the value is the arc's constant term as stored, and for kind 0 it
    // must still be the seeded -7.
    EXPECT_EQ(value, c.kind != 0 ? c.value : -7.0);
  }
}

// Two iso-u edges on the plane z = 0 (u = x, v = y): their ends (u, v) in order.
struct ArboCase {
  const char* name;
  R8 a[4], b[4];  // u1, v1, u2, v2
  // fold is 1 when the second edge runs on in the direction of the first and -1 when it turns
  // back. If apart is 1 the edges do not meet and fold is 0.
  I4 fold, apart;
};

// Either end of one edge may meet either end of the other. In "running on, meeting end to end" the
// first edge runs v = 1 to 0 and the second 2 to 1, so the first's start touches the second's end
// and both run downwards: fold 1. In "turning back" they touch at v = 1, but one runs up and the
// other down to 0.2: fold -1. A gap of 1e-7 in the fixed u is already enough to set them apart.
TEST_F(IsoEdges, ToarboTellsHowTwoIsoEdgesMeet) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<ArboCase> cases = {
      {"running on", {0.5, 0, 0.5, 1}, {0.5, 1, 0.5, 2}, 1, 0},
      {"running on, meeting end to end", {0.5, 1, 0.5, 0}, {0.5, 2, 0.5, 1}, 1, 0},
      {"turning back", {0.5, 0, 0.5, 1}, {0.5, 1, 0.5, 0.2}, -1, 0},
      {"turning back at the other ends", {0.5, 1, 0.5, 0}, {0.5, 0.2, 0.5, 1}, -1, 0},
      {"fixed coordinates apart", {0.5, 0, 0.5, 1}, {0.5000001, 1, 0.5000001, 2}, 0, 1},
      {"a closed first edge", {0.5, 1, 0.5, 1.0000001}, {0.5, 1, 0.5, 2}, 0, 1},
      {"no pair of ends in reach", {0.5, 0, 0.5, 1}, {0.5, 3e5, 0.5, 3e5 + 1}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case table holds whole points (u1, v1, u2, v2), while toarbo takes the two u values and
    // the two v values separately, hence the indices 0, 2 and 1, 3.
    const R8 uA[2] = {c.a[0], c.a[2]}, vA[2] = {c.a[1], c.a[3]};
    const R8 uB[2] = {c.b[0], c.b[2]}, vB[2] = {c.b[1], c.b[3]};
    const I4 cells[2] = {1, 1};
    // No case expects 7, so an output left unwritten fails the comparison.
    I4 fold = 7, apart = 7;
    toarbo(plane.data(), 4, 1, uA, vA, cells, cells, uB, vB, cells, cells, fold, apart);
    EXPECT_EQ(fold, c.fold);
    EXPECT_EQ(apart, c.apart);
  }
}

// ---- ytfbca ----

struct Answer {
  I4 result, kind, flag, ier;
  rec::UvBox box;
};

Answer classify(I4 face, I4 selector = 0) {
  Answer a{};
  // Cells count from 1, so -9 cannot be an answer; tests use it to see that the box was left alone
  // for kind 0.
  a.box = {-9, -9, -9, -9, -9, -9, -9, -9};
  a.result = ytfbca(face, selector, a.kind, a.flag, &a.box, a.ier);
  return a;
}

// Cells and fractions come in the order u min, u max, v min, v max. Cells must match exactly,
// since the same place written in the neighbouring cell is another answer.
void expectBox(const rec::UvBox& b, const std::array<I4, 4>& cells, const std::array<R8, 4>& fractions) {
  EXPECT_EQ(b.uCellMin, cells[0]);
  EXPECT_EQ(b.uCellMax, cells[1]);
  EXPECT_EQ(b.vCellMin, cells[2]);
  EXPECT_EQ(b.vCellMax, cells[3]);
  EXPECT_NEAR(b.uMin, fractions[0], 1e-12);
  EXPECT_NEAR(b.uMax, fractions[1], 1e-12);
  EXPECT_NEAR(b.vMin, fractions[2], 1e-12);
  EXPECT_NEAR(b.vMax, fractions[3], 1e-12);
}

// A face on the plane z = 0 whose loops are polygons of straight edges (plane parameters).
I4 planeFace(const std::vector<std::vector<hostmodel::UV>>& loops) {
  const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<std::vector<I4>> edges;
  for (const auto& l : loops) {
    edges.emplace_back();
    // The modulus closes the polygon: with four corners, k = 3 joins corner 3 to corner 0.
    for (std::size_t k = 0; k < l.size(); ++k) edges.back().push_back(hostmodel::segment(support, l[k], l[(k + 1) % l.size()]));
  }
  return hostmodel::face(edges);
}

// A plane has the single cell 1, and the fraction carries the plane parameter itself, so a u
// maximum of 2.0 is valid here though it would not be on a patch surface. No margin is added to
// this box.
TEST_F(IsoEdges, PlaneRectangleGetsItsExactBox) {
  const Answer a = classify(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0));
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.kind, 3);
  EXPECT_EQ(a.flag, 1);
  expectBox(a.box, {1, 1, 1, 1}, {0.0, 2.0, 0.0, 1.0});
}

// Flag 1 goes with a rectangle of exactly four edges. The five-edge loop whose side u = 2 is cut
// at v = 0.5 is still kind 3, but with flag 0. The same cut placed at the loop's start, between
// last and first edge, is not joined and gives kind 0.
TEST_F(IsoEdges, LoopShapes) {
  struct Case {
    const char* name;
    std::vector<std::vector<hostmodel::UV>> loops;
    I4 kind, flag;
  };
  const std::vector<Case> cases = {
      {"a side made of two edges running on", {{{0, 0}, {2, 0}, {2, 0.5}, {2, 1}, {0, 1}}}, 3, 0},
      {"a side split between the first and the last edge", {{{0, 0.5}, {0, 0}, {2, 0}, {2, 1}, {0, 1}}}, 0, 0},
      {"an edge off the iso lines", {{{0, 0}, {2, 0}, {2, 1}, {1, 1.5}, {0, 1}}}, 0, 0},
      {"a triangle", {{{0, 0}, {2, 0}, {0, 1}}}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = classify(planeFace(c.loops));
    EXPECT_EQ(a.ier, 0);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.flag, c.flag);
    if (c.kind == 0) {
      EXPECT_EQ(a.box.uCellMin, -9) << "box written for kind 0";
    }
  }
}

// The one edge is an iso line, yet the loop has no opposite side. This is an ordinary kind 0
// answer, not an error.
TEST_F(IsoEdges, LoopOfOneEdgeIsNoRectangle) {
  const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Answer a = classify(hostmodel::face({{hostmodel::segment(support, {0, 0}, {0, 1})}}));
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(a.flag, 0);
}

// Selector 0 accepts a face with one loop only, so this holed face answers kind 0 without an
// error. Selectors 1 and 2 pick a loop by number, and the hole is recognised although it runs the
// opposite way round. Selector 3 passes the last loop and fails.
TEST_F(IsoEdges, LoopSelector) {
  const I4 face = planeFace({{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}});
  const Answer only = classify(face, 0);
  EXPECT_EQ(only.result, 0);
  EXPECT_EQ(only.kind, 0);
  EXPECT_EQ(only.box.uCellMin, -9);
  const Answer outer = classify(face, 1);
  EXPECT_EQ(outer.kind, 3);
  expectBox(outer.box, {1, 1, 1, 1}, {0, 4, 0, 3});
  const Answer hole = classify(face, 2);
  EXPECT_EQ(hole.kind, 3);
  expectBox(hole.box, {1, 1, 1, 1}, {1, 2, 1, 2});
  hostlog::clear();
  const Answer beyond = classify(face, 3);
  EXPECT_EQ(beyond.result, 1);
  EXPECT_EQ(beyond.ier, 256);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(256008, std::string("YTFBCA; ")));
}

TEST_F(IsoEdges, NotAFace) {
  hostlog::clear();
  const Answer a = classify(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 27);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(27001, std::string("YTFBCA; ")));
}

// Kind 1 is the whole surface, 2 whole cells and 3 a bound inside a cell. For u0 = 0.8 isoLine
// clamps cell 0 to cell 1 and stores the fraction 0.8 - 1 = -0.2, which comes back as 0, so the
// face still counts as the whole surface.
TEST_F(IsoEdges, PatchSurfaceClasses) {
  const I4 grid = boxfx::flatGrid(3, 2);
  struct Case {
    const char* name;
    R8 u0, u1, v0, v1;
    I4 kind;
    std::array<I4, 4> cells;
    std::array<R8, 4> fractions;
  };
  const std::vector<Case> cases = {
      {"the whole surface", 1, 4, 1, 3, 1, {1, 3, 1, 2}, {0, 1, 0, 1}},
      {"whole cells from column 2", 2, 4, 1, 3, 2, {2, 3, 1, 2}, {0, 1, 0, 1}},
      {"a bound inside a cell", 1, 4, 1, 2.5, 3, {1, 3, 1, 2}, {0, 1, 0, 0.5}},
      {"a fraction below 0 comes back as 0", 0.8, 4, 1, 3, 1, {1, 3, 1, 2}, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = classify(boxfx::isoFace(grid, c.u0, c.u1, c.v0, c.v1));
    EXPECT_EQ(a.ier, 0);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.flag, 1);
    expectBox(a.box, c.cells, c.fractions);
  }
}

TEST_F(IsoEdges, EndsAtOnePlaceTakeTheOuterCells) {
  // u = 2 given as cell 1 at 1 by the bottom and top edges and as cell 2 at 0 by the right
  // side: the maximum takes cell 2.
  const I4 grid = boxfx::flatGrid(3, 2);
  // isoRectangle would put the right side in cell 1 at fraction 1, so the edges are made one by
  // one, with `high` false for that side.
  const std::vector<I4> edges = {
      boxfx::edgeOn(grid, boxfx::isoLine(1, 1, 2, 1, false, 3, 2)),
      boxfx::edgeOn(grid, boxfx::isoLine(2, 1, 2, 2, false, 3, 2)),
      boxfx::edgeOn(grid, boxfx::isoLine(2, 2, 1, 2, true, 3, 2)),
      boxfx::edgeOn(grid, boxfx::isoLine(1, 2, 1, 1, false, 3, 2))};
  const Answer a = classify(hostmodel::face({edges}));
  EXPECT_EQ(a.kind, 3);
  EXPECT_EQ(a.box.uCellMin, 1);
  EXPECT_EQ(a.box.uMin, 0.0);
  EXPECT_EQ(a.box.uCellMax, 2);
  EXPECT_EQ(a.box.uMax, 0.0);
}

TEST_F(IsoEdges, RefusedWorkTable) {
  // The face lives outside both lambdas: the first rebuilds it on a reset host and the second
  // classifies the one built last.
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0);
      },
      [&] { return classify(face).ier; }, 36);
}

}  // namespace
