// Parameter box of one edge (tovare) and the boxes of a face from its boundary (volfa2,
// volfa1).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "box_fixture.h"
#include "elements/boxes.h"
#include "elements/boxutil.h"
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
using boxfx::Words;
using geomrec::UvPolyArc;

constexpr R8 kTol = 1e-3;  // TOL(1) and TOL(6) of the host's defaults

// The expected margins of kTol rest on the host's default tolerances, which the reset before each
// test puts in place.
class EdgeBoxes : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The minima start above the maxima, so the first sample merged by min and max sets both bounds. A
// box that still has minimum above maximum has received nothing.
rec::UvBox fresh() { return {32000, -1, 32000, -1, 1e38, -1e38, 1e38, -1e38}; }

// The start box is taken by value, widened in place by tovare and returned, so a caller can seed
// it with earlier bounds and keep its own copy unchanged.
rec::UvBox edgeBox(const Words& curve, const Words& limits, const void* support, I4 type, I4 mode,
                   rec::UvBox start = fresh()) {
  I4 ier = -1;
  EXPECT_EQ(tovare(curve.data(), limits.data(), support, type, mode, &start, ier), 0);
  EXPECT_EQ(ier, 0);
  return start;
}

// Cell numbers are compared exactly and parameters within the slack. Both arrays follow the order
// u minimum, u maximum, v minimum, v maximum.
void expectUv(const rec::UvBox& b, const std::array<I4, 4>& cells, const std::array<R8, 4>& f, R8 slack = 1e-12) {
  EXPECT_EQ(b.uCellMin, cells[0]);
  EXPECT_EQ(b.uCellMax, cells[1]);
  EXPECT_EQ(b.vCellMin, cells[2]);
  EXPECT_EQ(b.vCellMax, cells[3]);
  EXPECT_NEAR(b.uMin, f[0], slack);
  EXPECT_NEAR(b.uMax, f[1], slack);
  EXPECT_NEAR(b.vMin, f[2], slack);
  EXPECT_NEAR(b.vMax, f[3], slack);
}

const std::byte* record(I4 element) { return boxfx::zoneOf(element, 2); }

TEST_F(EdgeBoxes, PlaneArcSampledAtItsEndsAndWidenedByTheTolerance) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // u = t, v = 2t from t = 0.25 to 0.75; a second edge leaves [0, 1] on the plane.
  const rec::UvBox b = edgeBox(geomrec::uvCurve({{1, 1, {0.0, 1.0}, {0.0, 2.0}}}),
                               geomrec::edgeLimits(1, 1, 0.25, 0.75), plane.data(), 4, 0);
  // At t = 0.25 the point is (0.25, 0.5) and at t = 0.75 it is (0.75, 1.5); with the margin of
  // 0.001 the u range becomes 0.249 to 0.751.
  expectUv(b, {1, 1, 1, 1}, {0.25 - kTol, 0.75 + kTol, 0.5 - kTol, 1.5 + kTol});
  const rec::UvBox outside = edgeBox(geomrec::uvSegment(-3, 0.5, 7, 0.5), geomrec::edgeLimits(1, 1, 0, 1),
                                     plane.data(), 4, 0);
  // On a plane the values -3 and 7 are kept and still get their margin, unlike on a patch surface,
  // where the margins stop at the cell's limits 0 and 1.
  expectUv(outside, {1, 1, 1, 1}, {-3 - kTol, 7 + kTol, 0.5 - kTol, 0.5 + kTol});
}

TEST_F(EdgeBoxes, SamplesAreUvaresValues) {
  // Arcs of orders 2 to 16 sampled at their density on a plane: the box is the one of
  // uvare's values at tovare's parameters, widened by TOL(1).
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Gives repeatable coefficients of mixed sign that shrink as the power grows, so arcs of high
  // order keep moderate values.
  const auto block = [](I4 n, R8 seed) {
    std::vector<R8> c(static_cast<std::size_t>(n));
    for (I4 k = 0; k < n; ++k) c[std::size_t(k)] = std::sin(seed * (k + 1)) / (k + 1);
    return c;
  };
  struct Case {
    const char* name;
    UvPolyArc arc;
    R8 t1, t2;
    std::vector<UvPolyArc> before = {};  // arcs ahead of the sampled one
  };
  std::vector<R8> negativeZeroTop = block(3, 0.7);
  // Coefficients are stored from the lowest power up, so the last entry is the leading one, where
  // Horner's sum starts.
  negativeZeroTop[2] = -0.0;
  const std::vector<Case> cases = {
      {"order 2", {1, 1, {0.1, 0.6}, {0.9, -0.5}}, 0.25, 0.75},
      {"order 3", {1, 1, block(3, 1.3), block(3, 2.1)}, 0.0, 1.0},
      {"order 10", {1, 1, block(10, 0.37), block(10, 1.9)}, 0.1, 0.95},
      {"order 16", {1, 1, block(16, 2.7), block(16, 0.51)}, 0.0, 1.0},
      {"a leading -0", {1, 1, negativeZeroTop, block(3, 1.1)}, 0.0, 1.0},
      {"a leading -0 in v", {1, 1, block(2, 0.3), {0.4, -0.0}}, 0.0, 1.0},
      {"order 1", {1, 1, {0.3}, {-0.7}}, 0.2, 0.9},
      {"the third arc", {1, 1, block(4, 0.9), block(4, 1.7)}, 0.3, 0.8,
       {{1, 1, {0.5, 0.1}, {0.2, 0.3}}, {1, 1, block(3, 0.6), block(3, 2.2)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UvPolyArc> arcs = c.before;
    arcs.push_back(c.arc);
    // Arcs are numbered from 1 and the sampled arc comes last, so its number equals the arc count.
    // Using it for both limits keeps the edge on that single arc.
    const I4 last = I4(arcs.size());
    const Words curve = geomrec::uvCurve(arcs, plane.data(), 4);
    const Words limits = geomrec::edgeLimits(last, last, c.t1, c.t2);
    const auto h = rec::load<rec::ArcHeader>(curve.data(), rec::arcWord(curve.data(), last));
    // An order 2 arc is straight in u and v, so its two ends hold its extremes. Other orders use
    // the density in the arc header, and the floor of 2 keeps the division by m - 1 below from
    // being by zero.
    const I4 m = std::max(h.order == 2 ? 2 : I4(h.samples), 2);
    R8 lo[2] = {1e38, 1e38}, hi[2] = {-1e38, -1e38};
    for (I4 i = 0; i < m; ++i) {
      // For m = 3, t1 = 0 and t2 = 1 this gives 0, 0.5 and 1. The bounds are compared for exact
      // equality, so the formula has to keep this form: another way of writing it could round t
      // differently.
      const R8 t = ((m - 1 - i) * c.t1 + i * c.t2) / (m - 1);
      R8 uv[2] = {};
      I4 cu = 0, cv = 0;
      ASSERT_EQ(uvare(curve.data(), t, last, uv[0], uv[1], cu, cv), 0);
      for (int k = 0; k < 2; ++k) {
        lo[k] = std::min(lo[k], uv[k]);
        hi[k] = std::max(hi[k], uv[k]);
      }
    }
    const rec::UvBox b = edgeBox(curve, limits, plane.data(), 4, 1);
    const R8 tol = blk::TOL(1);
    // The margin is added once to the finished extremes, not to the separate samples, and the sums
    // must match exactly.
    EXPECT_EQ(b.uMin, lo[0] - tol);
    EXPECT_EQ(b.uMax, hi[0] + tol);
    EXPECT_EQ(b.vMin, lo[1] - tol);
    EXPECT_EQ(b.vMax, hi[1] + tol);
  }
}

TEST_F(EdgeBoxes, HornersSumIsUvaresUnlessTheLeadingCoefficientIsANegativeZero) {
  // What tovare relies on to evaluate an arc once uvare found it: cor's value, bit for bit.
  struct Case {
    std::vector<R8> u;
    R8 t;
    // Tells whether the two results have the same bits. With {-0.0, 0.0} Horner's sum is -0 * 0.5
    // + 0 = +0 and the sign of the leading zero is lost; with {-0.0, -0.0} it stays -0, and the
    // difference shows.
    bool same;
  };
  const std::vector<Case> cases = {
      {{0.25, -1.5}, 0.3, true},          {{1.0 / 3, 2.0 / 7, -5.0 / 11}, 0.61, true},
      {{0.0, 0.0}, 0.5, true},            {{-0.0, 0.0}, 0.5, true},
      {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.1}, 0.77, true},
      {{-0.0, -0.0}, 0.5, false},         {{-0.0, -0.0, -0.0}, 0.25, false},
  };
  for (const Case& c : cases) {
    const I4 n = I4(c.u.size());
    // An arc has one order for both directions, so v gets as many coefficients as u; their value
    // plays no part in the check.
    const Words curve = geomrec::uvCurve({{1, 1, c.u, std::vector<R8>(c.u.size(), 0.5)}});
    R8 u = 0, v = 0;
    I4 cu = 0, cv = 0;
    ASSERT_EQ(uvare(curve.data(), c.t, 1, u, v, cu, cv), 0);
    const R8 horner = cor(c.u.data(), n, c.t);
    // A comparison with == would take +0 and -0 as equal, so the bytes are compared.
    EXPECT_EQ(std::memcmp(&horner, &u, sizeof u) == 0, c.same) << n << " " << c.t;
  }
}

// The plane faces' shortcut against tovare itself (mode 1, the box words to the bit): one
// order-2 arc 1 used whole, in part, backwards, from boxes fresh, holding it, touching its
// extremes and in other cells; what it declines (a leading -0, order 3, arc 2, a stretch
// over two arcs) is left unchanged for tovare.
TEST_F(EdgeBoxes, PlaneSegmentBoxIsTovaresWhereItAnswers) {
  const Words plane = geomrec::planeRecord({2, -1, 5}, {0.6, 0.8, 0}, {0, 0, 1});
  const rec::UvBox held{1, 1, 1, 1, -5.0, 5.0, -5.0, 5.0};
  // At t = 0.5 the line reaches u = 0.1 + 0.25 = 0.35 and v = 0.4 - 0.9 = -0.5, so the bounds
  // equal the segment's own extremes before the margin is applied.
  const rec::UvBox touching{1, 1, 1, 1, 0.1, 0.35, -0.5, 0.4};  // u from 0.1 to 0.35, v from -0.5 to 0.4 below
  const rec::UvBox otherCells{2, 3, 0, 1, 0.5, 0.5, 0.5, 0.5};
  struct Case {
    const char* name;
    std::vector<UvPolyArc> arcs;
    Words limits;
    rec::UvBox start;
    // Where this is false the shortcut must return false and leave the box for tovare to fill.
    bool answered;
  };
  // Over t from 0 to 1 this runs from (0.1, 0.4) to (0.6, -1.4), the point where the second arc of
  // the later cases begins.
  const UvPolyArc line{1, 1, {0.1, 0.5}, {0.4, -1.8}};
  const std::vector<Case> cases = {
      {"whole", {line}, geomrec::edgeLimits(1, 1, 0, 1), fresh(), true},
      {"in part", {line}, geomrec::edgeLimits(1, 1, 0.2, 0.7), fresh(), true},
      {"backwards", {line}, geomrec::edgeLimits(1, 1, 0.9, 0.15), fresh(), true},
      {"inside a box", {line}, geomrec::edgeLimits(1, 1, 0, 1), held, true},
      {"touching", {line}, geomrec::edgeLimits(1, 1, 0, 0.5), touching, true},
      {"other cells", {{2, 1, {0.25, 0.5}, {0.9, -0.8}}}, geomrec::edgeLimits(1, 1, 0, 1), otherCells, true},
      {"first of two", {line, {1, 1, {0.6, 0.2}, {-1.4, 0.3}}}, geomrec::edgeLimits(1, 1, 0.3, 1), fresh(), true},
      {"a leading -0", {{1, 1, {0.0, -0.0}, {0.4, -1.8}}}, geomrec::edgeLimits(1, 1, 0, 1), fresh(), false},
      {"order 3", {{1, 1, {0.1, 0.5, 0.2}, {0.4, -1.8, 0.3}}}, geomrec::edgeLimits(1, 1, 0, 1), fresh(), false},
      {"arc 2", {line, {1, 1, {0.6, 0.2}, {-1.4, 0.3}}}, geomrec::edgeLimits(2, 2, 0, 1), fresh(), false},
      {"two arcs", {line, {1, 1, {0.6, 0.2}, {-1.4, 0.3}}}, geomrec::edgeLimits(1, 2, 0.5, 0.5), fresh(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Words curve = geomrec::uvCurve(c.arcs, plane.data(), 4);
    rec::UvBox got = c.start;
    EXPECT_EQ(elem::box::planeSegmentUv(curve.data(), c.limits.data(), got), c.answered);
    // An answered case is measured against tovare started from the same box; a declined one is
    // measured against the untouched start.
    const rec::UvBox want = c.answered ? edgeBox(curve, c.limits, plane.data(), 4, 1, c.start) : c.start;
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
  }
}

TEST_F(EdgeBoxes, ArcsInsideTheCellRangeAreNotSampled) {
  const I4 grid = boxfx::flatGrid(6, 5);
  // All four parameter bounds start at 0.5 while the arcs below run from about 0.1 to 0.9, so a
  // bound still at 0.5 proves that the arc did not touch it.
  const rec::UvBox start{2, 5, 1, 4, 0.5, 0.5, 0.5, 0.5};
  const Words limits = geomrec::edgeLimits(1, 1, 0, 1);
  // cell (3, 2): strictly inside in both directions
  const rec::UvBox inner = edgeBox(geomrec::uvSegment(0.1, 0.1, 0.9, 0.9, 3, 2), limits, record(grid), 5, 1, start);
  expectUv(inner, {2, 5, 1, 4}, {0.5, 0.5, 0.5, 0.5});
  // cell (5, 2): at the u maximum, inside along v: u only
  const rec::UvBox border = edgeBox(geomrec::uvSegment(0.2, 0.1, 0.9, 0.9, 5, 2), limits, record(grid), 5, 1, start);
  // Cell 5 is the box's highest u cell, so the arc can raise the u maximum to 0.9 + 0.001. Its
  // lowest u of 0.2 does not count, since the u minimum belongs to cell 2.
  expectUv(border, {2, 5, 1, 4}, {0.5, 0.9 + kTol, 0.5, 0.5}, 1e-9);
}

TEST_F(EdgeBoxes, MarginsStayInsideTheCell) {
  const I4 grid = boxfx::flatGrid(2, 2);
  const rec::UvBox b = edgeBox(geomrec::uvSegment(0.00001, 0.5, 0.9999, 0.5, 1, 1), geomrec::edgeLimits(1, 1, 0, 1),
                               record(grid), 5, 0);
  // The margins would give 0.00001 - 0.001 = -0.00099 and 0.9999 + 0.001 = 1.0009, which are held
  // to 0 and 1. In v, 0.5 lies far enough inside to keep its full margin.
  expectUv(b, {1, 1, 1, 1}, {0.0, 1.0, 0.5 - kTol, 0.5 + kTol}, 1e-9);
  // A cell whose u derivative vanishes gives its u extremes no margin.
  const I4 thin = boxfx::flatGrid(1, 1, 1e-9, 1.0);
  const rec::UvBox t = edgeBox(geomrec::uvSegment(0.2, 0.5, 0.6, 0.5, 1, 1), geomrec::edgeLimits(1, 1, 0, 1),
                               record(thin), 5, 0);
  // The v direction still gets its margin, which shows that the derivative test is made for each
  // direction separately.
  expectUv(t, {1, 1, 1, 1}, {0.2, 0.6, 0.5 - kTol, 0.5 + kTol}, 1e-9);
}

TEST_F(EdgeBoxes, AnEdgeWithoutArcsLeavesAFreshBoxAsItIs) {
  const I4 grid = boxfx::flatGrid(2, 2);
  // The limits go from arc 2 to arc 1, so there is no arc to walk. The call still succeeds, and a
  // caller may therefore receive a box whose minima exceed its maxima.
  const rec::UvBox b = edgeBox(geomrec::uvSegment(0.2, 0.5, 0.6, 0.5, 1, 1), geomrec::edgeLimits(2, 1, 0, 1),
                               record(grid), 5, 0);
  expectUv(b, {32000, -1, 32000, -1}, {1e38, -1e38, 1e38, -1e38}, 0.0);
}

TEST_F(EdgeBoxes, CurvedArcOfDensityOneIsSampledAtItsEnds) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The arc is u = t + t * t and v = t * t, which gives (0, 0) at t = 0 and (2, 1) at t = 1.
  Words curve = geomrec::uvCurve({{1, 1, {0.0, 1.0, 1.0}, {0.0, 0.0, 1.0}}});
  auto header = rec::load<rec::ArcHeader>(rec::word(curve.data(), 2));
  // The header is loaded, changed and stored back at the same word, so the arc claims a density of
  // 1 while its order stays 3. Both ends must be sampled even so.
  header.samples = 1;
  rec::store(curve.data(), header, 2);
  const rec::UvBox b = edgeBox(curve, geomrec::edgeLimits(1, 1, 0, 1), plane.data(), 4, 0);
  expectUv(b, {1, 1, 1, 1}, {-kTol, 2 + kTol, -kTol, 1 + kTol});
}

// ---- volfa2, volfa1 ----

struct Boxes {
  I4 ier = -1;
  // The first six values are the minimum and maximum of x, y and z in turn. The last four hold the
  // parameter range that volfa1 gives in mode 1.
  std::array<R4, 10> box{};
  rec::UvBoxWords uv{};
};

Boxes volfa2Of(I4 face, I4 mode) {
  Boxes b;
  // The value -5 marks words the routine has not written, which lets the tests tell an untouched
  // box from a computed one.
  b.box.fill(-5.0F);
  b.uv = {-5, -5, -5, -5, -5, -5, -5, -5};
  volfa2(face, mode, b.box.data(), &b.uv, b.ier);
  return b;
}
Boxes volfa1Of(I4 face, I4 mode) {
  Boxes b;
  b.box.fill(-5.0F);
  // volfa1 takes no parameter box, so uv keeps its initial zeros here and says nothing about the
  // face.
  volfa1(face, mode, b.box.data(), b.ier);
  return b;
}

// Compares just the six space bounds; the parameter range behind them is left to the tests that
// ask for it.
void expectXyz(const std::array<R4, 10>& b, const std::array<R8, 6>& want, R8 slack = 0.0) {
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(b[std::size_t(k)], want[std::size_t(k)], slack) << "bound " << k;
}

TEST_F(EdgeBoxes, RefusedModes) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  for (int entry = 1; entry <= 2; ++entry) {
    hostlog::clear();
    // Mode 2 is refused by volfa2 and mode 3 by volfa1, although volfa2 accepts mode 3. Both
    // report under the same name in the trace.
    const Boxes b = entry == 2 ? volfa2Of(face, 2) : volfa1Of(face, 3);
    EXPECT_EQ(b.ier, 256);
    EXPECT_EQ(b.box[0], -5.0F);
    EXPECT_EQ(boxfx::lastTrace(), std::pair(12, std::string("VOLFA1  ")));
  }
}

TEST_F(EdgeBoxes, ParameterBoxAloneLeavesTheBoxAlone) {
  const Boxes b = volfa2Of(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1), 3);
  EXPECT_EQ(b.ier, 0);
  // Mode 3 fills the parameter box and leaves all ten words of the space box at their marker.
  for (R4 v : b.box) EXPECT_EQ(v, -5.0F);
  EXPECT_EQ(b.uv.uCellMin, 1);
  EXPECT_EQ(b.uv.vCellMax, 1);
  EXPECT_NEAR(b.uv.uMin, -kTol, 1e-7);
  EXPECT_NEAR(b.uv.uMax, 2 + kTol, 1e-6);
  EXPECT_NEAR(b.uv.vMin, -kTol, 1e-7);
  EXPECT_NEAR(b.uv.vMax, 1 + kTol, 1e-6);
}

TEST_F(EdgeBoxes, PlaneFaceOfStraightEdgesHoldsItsCornersWithoutMargin) {
  const Boxes b = volfa2Of(hostmodel::squareFace({1, 2, 3}, {1, 0, 0}, {0, 0, 1}, 2, 1), 1);
  EXPECT_EQ(b.ier, 0);
  // The face starts at (1, 2, 3) and runs 2 along x and 1 along z, so x spans 1 to 3, y stays at 2
  // and z spans 3 to 4. The parameter box checked next does carry the margin.
  expectXyz(b.box, {1, 3, 2, 2, 3, 4}, 1e-12);
  EXPECT_NEAR(b.uv.uMax, 2 + kTol, 1e-6);
}

TEST_F(EdgeBoxes, LineEdgeTakesItsLineWidenedByTheTolerance) {
  const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto line = hostmodel::line({0, 0, 0}, {10, 0, 0});
  // Only this edge gets a line element. The other three are plain segments on the support, so the
  // two kinds can be told apart in one box.
  const I4 bottom = hostmodel::segment(support, {0, 0}, {10, 0}, line.geometry);
  const I4 face = hostmodel::face({{bottom, hostmodel::segment(support, {10, 0}, {10, 1}),
                                    hostmodel::segment(support, {10, 1}, {0, 1}), hostmodel::segment(support, {0, 1}, {0, 0})}});
  const Boxes b = volfa2Of(face, 0);
  EXPECT_EQ(b.ier, 0);
  EXPECT_NEAR(b.box[0], -kTol, 1e-7);
  EXPECT_NEAR(b.box[1], 10 + kTol, 1e-6);
  EXPECT_NEAR(b.box[2], -kTol, 1e-7);  // the line's margin; the straight sides add none
  EXPECT_NEAR(b.box[3], 1, 1e-7);
}

TEST_F(EdgeBoxes, OnlyTheFirstLoopIsWalked) {
  const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Builds a rectangle whose four segments run head to tail, so the loop closes at (u0, v0).
  auto loop = [&](R8 u0, R8 v0, R8 u1, R8 v1) {
    return std::vector<I4>{hostmodel::segment(support, {u0, v0}, {u1, v0}), hostmodel::segment(support, {u1, v0}, {u1, v1}),
                           hostmodel::segment(support, {u1, v1}, {u0, v1}), hostmodel::segment(support, {u0, v1}, {u0, v0})};
  };
  // the second loop lies far outside the first: it is not read
  const Boxes b = volfa2Of(hostmodel::face({loop(0, 0, 1, 1), loop(5, 5, 6, 6)}), 1);
  EXPECT_EQ(b.ier, 0);
  expectXyz(b.box, {0, 1, 0, 1, 0, 0}, 1e-12);
  EXPECT_NEAR(b.uv.uMax, 1 + kTol, 1e-6);
}

TEST_F(EdgeBoxes, CellBoxesJoinOnlyOnSupportsCurvedBothWays) {
  const I4 sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
  const I4 cylinder = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1));
  for (I4 s : {sphere, cylinder}) {
    // The face covers a small part of its cell, from 1.4 to 1.6 both ways, so its boundary alone
    // would not reach the bounds of the whole cell.
    const Boxes b = volfa2Of(boxfx::isoFace(s, 1.4, 1.6, 1.4, 1.6), 0);
    ASSERT_EQ(b.ier, 0);
    I4 position = 0;
    adrcar(record(s), 1, 1, position);
    // adrcar gives the position of cell (1, 1) in the surface record, and the cell's own box is
    // read as single-precision values 16 bytes further on.
    const R4* cell = reinterpret_cast<const R4*>(rec::at(rec::word(record(s), position), 16));
    bool holdsCell = true;
    // Even places hold minima and odd places maxima, so the face box contains the cell box when it
    // is no greater at the even ones and no less at the odd ones.
    for (int k = 0; k < 3; ++k) holdsCell = holdsCell && b.box[2 * k] <= cell[2 * k] && b.box[2 * k + 1] >= cell[2 * k + 1];
    // The sphere curves both ways and its face box takes in the cell box. The cylinder is straight
    // along its axis, so its face box must not.
    EXPECT_EQ(holdsCell, s == sphere);
  }
}

TEST_F(EdgeBoxes, ContinuousRangeStaysOnTheSurface) {
  const I4 sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
  const Boxes b = volfa1Of(boxfx::isoFace(sphere, 1, 3, 1, 5), 1);
  ASSERT_EQ(b.ier, 0);
  // This face reaches the limits of the surface, so its range comes back as exactly 1 to 3 and 1
  // to 5, with no margin beyond them.
  EXPECT_EQ(b.box[6], 1.0F);
  EXPECT_EQ(b.box[7], 3.0F);
  EXPECT_EQ(b.box[8], 1.0F);
  EXPECT_EQ(b.box[9], 5.0F);
  const Boxes inner = volfa1Of(boxfx::isoFace(sphere, 1.5, 2.5, 2, 3), 1);
  ASSERT_EQ(inner.ier, 0);
  // Away from the surface's limits the range is widened a little: 1.5 drops to a value above 1.49
  // and 3 rises to one below 3.01.
  EXPECT_LT(inner.box[6], 1.5F);
  EXPECT_GT(inner.box[6], 1.49F);
  EXPECT_GT(inner.box[9], 3.0F);
  EXPECT_LT(inner.box[9], 3.01F);
}

TEST_F(EdgeBoxes, SpaceCurveWithoutReferenceRecordFails) {
  const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // a canonical curve without its support plane
  cdb::NewElement conic;
  conic.type = 248;
  // Zone 2 is the single zone given to the curve, so the walk finds a space curve but no reference
  // record for it.
  conic.zones = {{2, geomrec::canonicalRecord(0, 0, 0, 1, 0, 0, kPi)}};
  I4 ier = 0;
  const I4 loose = cdb::create(conic, ier);
  ASSERT_NE(loose, 0);
  const I4 face = hostmodel::face({{hostmodel::segment(support, {0, 0}, {1, 0}, loose), hostmodel::segment(support, {1, 0}, {0, 0})}});
  hostlog::clear();
  const Boxes b = volfa2Of(face, 0);
  EXPECT_EQ(b.ier, 202);
  EXPECT_EQ(boxfx::lastTrace(), std::pair(13, std::string("VOLFA1  ")));
  // The failure happens in the middle of the walk, so the table count shows that the tables were
  // given back on the error path.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(EdgeBoxes, RefusedSampleTable) {
  I4 face = 0;
  for (I4 entry = 1; entry <= 2; ++entry) {
    SCOPED_TRACE(entry);
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          const I4 s = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
          face = boxfx::isoFace(s, 1.4, 1.6, 1.4, 1.6);
        },
        [&] { return entry == 2 ? volfa2Of(face, 1).ier : volfa1Of(face, 1).ier; }, 36);
    // Each entry makes a single allocation request for this face. A further table added to the
    // walk would change this count.
    EXPECT_EQ(requests, 1);
  }
}

// A face on the plane (origin, u, v) whose loops run through the given (u, v) corners, each
// edge on a line element between its model-space ends.
I4 faceOfLines(const hostmodel::V3& o, const hostmodel::V3& u, const hostmodel::V3& v,
               const std::vector<std::vector<hostmodel::UV>>& loops) {
  const I4 support = hostmodel::plane(o, u, v);
  // Maps a parameter corner to model space as origin + u * first axis + v * second axis, so the
  // line element and the parameter segment describe the same edge.
  auto at = [&](const hostmodel::UV& p) {
    return hostmodel::V3{o.x + p.u * u.x + p.v * v.x, o.y + p.u * u.y + p.v * v.y, o.z + p.u * u.z + p.v * v.z};
  };
  std::vector<std::vector<I4>> edges;
  for (const auto& corners : loops) {
    std::vector<I4> loop;
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const auto& a = corners[k];
      // The modulo joins the last corner to the first, so a list of corners need not repeat its
      // start.
      const auto& b = corners[(k + 1) % corners.size()];
      loop.push_back(hostmodel::segment(support, a, b, hostmodel::line(at(a), at(b)).geometry));
    }
    edges.push_back(loop);
  }
  return hostmodel::face(edges);
}

TEST_F(EdgeBoxes, OneWalkOfAPlaneFaceOfLinesGivesVolfa2sAndVolfacsBoxesToTheBit) {
  struct Case {
    const char* name;
    // The face is built by a function, not stored as a number, because it has to be created after
    // the host::reset() inside the loop.
    std::function<I4()> face;
  };
  // With c as both components the first axis (c, c, 0) has unit length, so parameter distances
  // equal model distances on the tilted plane.
  const R8 c = std::sqrt(0.5);
  const std::vector<Case> cases = {
      {"box side", [] { return hostmodel::box({0.1, -3.7, 12.3}, {5.3, 0.2, 14.9}).faces[3]; }},
      {"box top", [] { return hostmodel::box({-1e-3, 7.0 / 3, 1}, {2.5e3, 9.1, 1 + 1e-9}).faces[5]; }},
      // corners beyond TOL(3): the line boxes start at +-TOL(3)
      {"beyond TOL(3)", [] { return hostmodel::box({2e5, -3e5, 0.5}, {2e5 + 1, -3e5 + 2, 0.75}).faces[0]; }},
      {"tilted, six edges",
       [c] {
         return faceOfLines({1, 2, 3}, {c, c, 0}, {0, 0, 1}, {{{0, 0}, {3.3, 0}, {3.3, 1.7}, {1.1, 1.7}, {1.1, 4.9}, {0, 4.9}}});
       }},
      // the second loop lies outside the first: neither routine reads it
      {"two loops",
       [] { return faceOfLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}}); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host::reset();
    const I4 face = k.face();
    rec::UvBoxWords uv{};
    R4 xyz[6] = {};
    // One call gives both boxes, which are then compared with two separate routines: the parameter
    // box with volfa2 in mode 3 and the space box with volfac.
    ASSERT_TRUE(elem::box::planeFaceBoxes(face, uv, xyz));
    const Boxes general = volfa2Of(face, 3);
    ASSERT_EQ(general.ier, 0);
    R4 alone[6];
    I4 ier = -1;
    volfac(face, alone, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(std::memcmp(&uv, &general.uv, sizeof uv), 0);
    EXPECT_EQ(std::memcmp(xyz, alone, sizeof xyz), 0);
    // The byte comparison above says only that something differs; this loop names the bound.
    for (int b = 0; b < 6; ++b) EXPECT_EQ(xyz[b], alone[b]) << "bound " << b;
  }
}

TEST_F(EdgeBoxes, OneWalkLeavesFacesOfOtherEdgesToTheGeneralPath) {
  struct Case {
    const char* name;
    std::function<I4()> face;
  };
  const std::vector<Case> cases = {
      {"edges without lines", [] { return hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1); }},
      {"one line among plain edges",
       [] {
         const I4 support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
         return hostmodel::face({{hostmodel::segment(support, {0, 0}, {1, 0}, hostmodel::line({0, 0, 0}, {1, 0, 0}).geometry),
                                  hostmodel::segment(support, {1, 0}, {1, 1}), hostmodel::segment(support, {1, 1}, {0, 0})}});
       }},
      // volfac refuses it (ytvomo: IER 142)
      {"a line without a range",
       [] {
         const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
         const rec::LineParameters none{0.0, 0.0, 0.0};
         I4 geometry = 0, ier = 0;
         // recbpl finds the line element behind one edge of face 0, and its zone 3 is then
         // overwritten with zero parameters. The edge belongs to the face that is returned, so the
         // walk is bound to meet it.
         recbpl(b.edges[0][2], geometry);
         defdes(geometry, 3, rec::LineParameters::kWords, &none, ier);
         return b.faces[0];
       }},
      {"patch surface", [] { return boxfx::isoFace(boxfx::flatGrid(2, 2), 1.25, 2.5, 1.0, 2.75); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host::reset();
    const I4 face = k.face();
    // The outputs are filled with a marker because a refused face must leave them as they were;
    // the caller then goes on with the general routines.
    rec::UvBoxWords uv{-5, -5, -5, -5, -5, -5, -5, -5};
    R4 xyz[6] = {-5, -5, -5, -5, -5, -5};
    EXPECT_FALSE(elem::box::planeFaceBoxes(face, uv, xyz));
    EXPECT_EQ(uv.uCellMin, -5);
    EXPECT_EQ(xyz[0], -5.0F);
  }
}

}  // namespace
