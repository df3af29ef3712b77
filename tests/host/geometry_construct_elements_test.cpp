// Feet, coincidence and crossings of solid construction (kuipag, kuipar, comarb, xarapa,
// xelel1), the closure test of a surface (revolu) and the definers of elements and records
// (crecr1, crvdes, cresyn, defccv, fpln, regals, wreobi).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/cdb_internal.h"
#include "host/geometry/eval.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"

namespace {

using namespace geotest;

// Checks solid-construction geometry by building small models whose answers are known in closed
// form, then comparing what the functions return with those numbers. Elements come from hostmodel
// and records from geomrec; generalForm and adrare turn an element into the curve and limits
// addresses that the foot, coincidence and ruled-surface functions read, and gridPoint evaluates
// the surface grids that come back. The elements live in shared host state, so the fixture resets
// it before a test builds its own. Most calls answer 0 on success with a reason in ier, while
// adrcr3 and adrare answer 1.
class GeometryConstructElements : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Turns an element pointer into the element number that comarb, revolu and cresyn take. Functions
// such as xelel1, recsyn and lecchn take the pointer itself, so mixing the two up compiles without
// a complaint: both are I4.
I4 num(I4 p) { return hostmodel::num(p); }

// The general form (a 247 record and its whole limits) of a curve element.
struct General {
  // Borrowed addresses inside the host's block storage; the struct owns nothing, and the element
  // must outlive its use.
  const std::byte* curve = nullptr;
  const std::byte* limits = nullptr;
  // The length of the curve record in 64-bit words, needed to copy it into a Words for spacePoint,
  // and its arc count.
  I4 words = 0, arcs = 0;
};
// Uses EXPECT rather than ASSERT because a gtest ASSERT can only leave a function that returns
// void. After a failure the test therefore goes on, with the offsets at whatever adrcr3 left in
// them.
General generalForm(I4 element) {
  General g;
  I4 curve = 0, limits = 0, limitsWords = 0, subtype = 0;
  EXPECT_EQ(adrcr3(element, g.words, curve, limits, limitsWords, g.arcs, subtype), 1);
  g.curve = blk::zoneStart(curve);
  g.limits = blk::zoneStart(limits);
  return g;
}

// A surface point at global grid parameters (cell - 1 + fraction).
Point3 gridPoint(const std::byte* grid, double U, double V) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
  // Cells count from 1. The min keeps the far border in the last cell: with nu = 2, U = 2 would
  // give cell 3, is held at 2, and the fraction becomes 2 - 1 = 1. An inner border such as U = 1
  // belongs to the next cell at fraction 0. There is no clamp below, so U and V must not be
  // negative.
  const int iu = std::min<int>(head.nu, int(std::floor(U)) + 1), iv = std::min<int>(head.nv, int(std::floor(V)) + 1);
  const std::byte* patch = rec::word(grid, rec::patchWord(grid, iu, iv));
  double x = 0, y = 0, z = 0;
  tiroir(patch, U - (iu - 1), V - (iv - 1), 1, x, y, z);
  return {x, y, z};
}

// ---- feet on space curves ----

TEST_F(GeometryConstructElements, FeetOnAHalfCircle) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  // Centre (5, 5), radius 3, half a turn: the curve runs from (8, 5, 0) over (5, 8, 0) to (2, 5,
  // 0). The point (5, 10, 0) lies straight above the middle, which gives the foot (5, 8, 0) and,
  // running counterclockwise, the tangent (-1, 0, 0).
  const auto half = hostmodel::conic(geomrec::canonicalRecord(0, 5, 5, 3, 0, 0, kPi), plane);
  const General g = generalForm(half.element);
  const double tolerances[2] = {blk::TOL(1), blk::TOL(1)};
  double t = -1, foot[3], tangent[3];
  I4 arc = -1;
  const double p[3] = {5, 10, 0};
  ASSERT_EQ(kuipag(11, p, g.curve, g.limits, tolerances, t, arc, nullptr, nullptr, foot, tangent), 0);
  ASSERT_NE(arc, 0);
  EXPECT_LT(dist(at(foot), {5, 8, 0}), 1e-7);
  EXPECT_LT(dist(at(tangent), {-1, 0, 0}), 1e-7);
  // Evaluating the curve at the returned arc and t must land on the returned foot, so the
  // parameter and the point are proved to belong together.
  EXPECT_LT(dist(spacePoint(Words(reinterpret_cast<const std::uint64_t*>(g.curve),
                                  reinterpret_cast<const std::uint64_t*>(g.curve) + g.words),
                            arc, t),
                 at(foot)),
            1e-12);
  // kuipar finds the same nearest point, and the nearest end where there is no foot
  double tr = -1, footR[3], tangentR[3];
  I4 arcR = -1;
  ASSERT_EQ(kuipar(p, g.curve, g.limits, tr, arcR, footR, tangentR), 0);
  EXPECT_EQ(arcR, arc);
  EXPECT_LT(dist(at(footR), at(foot)), 1e-7);
  // (8, 4, 0) lies 1 beyond the start (8, 5, 0) along the start tangent (0, 1, 0): an end
  // within a slack of 2, nothing within a slack of a tenth (its other foot, the farthest
  // point of the circle, does not count)
  const double beyond[3] = {8, 4, 0};
  // Only the second entry differs between wide and narrow, so it alone decides whether an end
  // counts as an answer; the first stays at TOL(1).
  const double wide[2] = {blk::TOL(1), 2.0};
  ASSERT_EQ(kuipag(11, beyond, g.curve, g.limits, wide, t, arc, nullptr, nullptr, foot, tangent), 0);
  EXPECT_EQ(arc, 1);
  EXPECT_LT(dist(at(foot), {8, 5, 0}), 1e-12);
  const double narrow[2] = {blk::TOL(1), 0.1};
  // Finding nothing is not a failure: the call still returns 0, and arc = 0 carries the answer.
  // Callers have to test arc before they use t or foot.
  ASSERT_EQ(kuipag(11, beyond, g.curve, g.limits, narrow, t, arc, nullptr, nullptr, foot, tangent), 0);
  EXPECT_EQ(arc, 0);
  // kuipar takes no tolerances, so for the same point it falls back to the end of the curve, at
  // exactly t = 0 of arc 1.
  ASSERT_EQ(kuipar(beyond, g.curve, g.limits, tr, arcR, footR, tangentR), 0);
  EXPECT_EQ(arcR, 1);
  EXPECT_EQ(tr, 0.0);
  EXPECT_LT(dist(at(footR), {8, 5, 0}), 1e-12);
  // another option, a curve that is not a space curve
  EXPECT_EQ(kuipag(12, p, g.curve, g.limits, tolerances, t, arc, nullptr, nullptr, foot, tangent), 1);
  // A curve in a surface's parameters has no points in space of its own, so kuipag refuses it with
  // 1 and leaves arc at 0.
  const Words uv = geomrec::uvSegment(0, 0, 1, 1);
  const Words whole = geomrec::edgeLimits(1, 1, 0, 1);
  EXPECT_EQ(kuipag(11, p, uv.data(), whole.data(), tolerances, t, arc, nullptr, nullptr, foot, tangent), 1);
  EXPECT_EQ(arc, 0);
}

TEST_F(GeometryConstructElements, FeetAgreeAlongACurve) {
  // a curve of three arcs of a circle r 4 about the origin and a straight tail
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto arc3 = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 4, 0, 0, 1.5 * kPi), plane);
  const General g = generalForm(arc3.element);
  const double tolerances[2] = {blk::TOL(1), blk::TOL(1)};
  for (int k = 0; k <= 12; ++k) {
    // The angles run from about 0.13 to 4.35, inside the 1.5 pi (4.71) of the curve, so a true
    // foot exists for every k. The offset 0.37 also keeps them off the multiples of pi / 2 where
    // arcs meet and two arc numbers would be equally right.
    const double th = 1.5 * kPi * (k + 0.37) / 13.4, r = 2 + 0.5 * k;
    // The radius goes from 2 to 8 and z from -1 to 2, so points lie inside, outside, below and
    // above the circle. At k = 4 they give r = 4 and z = 0, a point on the curve itself. The foot
    // depends on th alone.
    const double p[3] = {r * std::cos(th), r * std::sin(th), 0.25 * k - 1};
    double t = 0, foot[3], tangent[3], tr = 0, footR[3], tangentR[3];
    I4 arc = 0, arcR = 0;
    ASSERT_EQ(kuipag(11, p, g.curve, g.limits, tolerances, t, arc, nullptr, nullptr, foot, tangent), 0);
    ASSERT_EQ(kuipar(p, g.curve, g.limits, tr, arcR, footR, tangentR), 0);
    ASSERT_NE(arc, 0) << k;
    EXPECT_EQ(arc, arcR) << k;
    EXPECT_LT(dist(at(foot), {4 * std::cos(th), 4 * std::sin(th), 0}), 1e-7) << k;
    EXPECT_LT(dist(at(foot), at(footR)), 1e-7) << k;
    EXPECT_LT(dist(at(tangent), {-std::sin(th), std::cos(th), 0}), 1e-7) << k;
  }
}

TEST_F(GeometryConstructElements, CoincidenceOfBoxEdgesAsComare) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  struct EdgeData {
    // The edge is kept as a pointer and converted with num at the call, while surface below
    // already holds a number.
    I4 edge;
    const std::byte *curve, *limits, *support;
    I4 surface;
  };
  // Six faces with four edges give 24 uses of the box's 12 edges, so every model edge should turn
  // up under two faces.
  std::vector<EdgeData> edges;
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) {
      I4 words = 0, curve = 0, limits = 0, scratch = 0, support = 0, kind = 0;
      ASSERT_EQ(adrare(box.edges[f][k], words, curve, limits, scratch, support, kind), 1);
      edges.push_back({box.edges[f][k], blk::zoneStart(curve), blk::zoneStart(limits), blk::zoneStart(support),
                       num(box.planes[f])});
    }
  int coincident = 0;
  // Starting j at i + 1 visits each unordered pair once (276 pairs for 24 uses); visiting both
  // orders would double the count of coincident pairs.
  for (std::size_t i = 0; i < edges.size(); ++i)
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      const EdgeData &a = edges[i], &b = edges[j];
      I4 ierB = -666, ierE = -666;
      // comarb also receives the edge numbers, while comare decides from the records alone; both
      // must give the same answer for the same pair. In both calls the limits come before the
      // curve.
      const I4 rb = comarb(num(a.edge), a.limits, a.curve, a.surface, a.support, 1, num(b.edge), b.limits, b.curve,
                           b.surface, b.support, 1, ierB);
      const I4 re = comare(a.limits, a.curve, a.surface, a.support, 1, b.limits, b.curve, b.surface, b.support, 1, ierE);
      EXPECT_EQ(rb, re) << i << " " << j;
      EXPECT_EQ(ierB, 0);
      EXPECT_EQ(ierE, 0);
      // The nonzero value itself is only compared between the two functions; for the count,
      // whatever is not 0 means coincident.
      if (rb != 0) ++coincident;
    }
  EXPECT_EQ(coincident, 12);  // each model edge's two uses
}

// ---- crossings ----

TEST_F(GeometryConstructElements, SelfCrossingsOfAnEdge) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto frame = rec::load<rec::PlaneRecord>(plane.data());
  // a figure eight: a closed bow tie whose diagonals cross at (1, 1)
  const std::vector<geomrec::UvPolyArc> eight = {
      {1, 1, {0, 2}, {0, 2}}, {1, 1, {2, 0}, {2, -2}}, {1, 1, {2, -2}, {0, 2}}, {1, 1, {0, 0}, {2, -2}}};
  // The coefficients run from the constant term up, so {0, 2} is 0 + 2t. The path is (0, 0) to (2,
  // 2), down to (2, 0), across to (0, 2) and back to (0, 0); the first and third arcs meet at t =
  // 0.5.
  const Words figure = geomrec::uvCurve(eight);
  // an open loop: a segment, most of a circle, and a segment that crosses the first
  std::vector<geomrec::UvPolyArc> loopArcs = {{1, 1, {-2, 2}, {0, 0}}};
  // The first axis points down, so the circle about (0, 1) starts at (0, 0), where the first
  // segment ends, and after three quarters of a turn stops at (-1, 1).
  const auto round = geomrec::planeCircleArcs(frame, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, 1, 0, 1.5 * kPi);
  loopArcs.insert(loopArcs.end(), round.begin(), round.end());
  // Goes from (-1, 1) down to (-1, -1) and so cuts the first segment, which lies on v = 0 from u =
  // -2 to 0, in its middle. With three arcs for the round part the loop has five.
  loopArcs.push_back({1, 1, {-1, 0}, {1, -2}});
  const Words loop = geomrec::uvCurve(loopArcs);
  const Words circle = geomrec::uvCurve(geomrec::planeCircleArcs(frame, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 2 * kPi));
  struct Case {
    const char* what;
    const Words* curve;
    I4 arcs, expected;
  };
  // A closed curve's closing point counts as a meeting with itself: the circle gives 1 for that
  // alone and the figure eight 2 with its crossing. The open loop has only its crossing.
  const Case cases[] = {{"closed circle", &circle, 4, 1},
                        {"figure eight", &figure, 4, 2},
                        {"open loop", &loop, 5, 1}};
  for (const Case& k : cases) {
    const Words limits = geomrec::edgeLimits(1, k.arcs, 0, 1);
    // Room for ten points of three coordinates, well above the two at most that these cases
    // expect.
    double points[30] = {};
    I4 ier = -1;
    EXPECT_EQ(xarapa(plane.data(), 4, k.curve->data(), limits.data(), blk::TOL(2), points, ier), k.expected) << k.what;
    EXPECT_EQ(ier, 0) << k.what;
  }
  // the open loop crosses itself at (-1, 0)
  const Words limits = geomrec::edgeLimits(1, 5, 0, 1);
  double points[30] = {};
  ASSERT_EQ(xarapa(plane.data(), 4, loop.data(), limits.data(), blk::TOL(2), points), 1);
  EXPECT_LT(dist(at(points), {-1, 0, 0}), 1e-9);
  // the bow tie: its closing point first, then the crossing
  const Words four = geomrec::edgeLimits(1, 4, 0, 1);
  // The order of the points matters here, since the two checks below read the closing point from
  // the first three doubles and the crossing from the next three.
  ASSERT_EQ(xarapa(plane.data(), 4, figure.data(), four.data(), blk::TOL(2), points), 2);
  EXPECT_LT(dist(at(points), {0, 0, 0}), 1e-12);
  EXPECT_LT(dist(at(points + 3), {1, 1, 0}), 1e-9);
  // half of the circle meets itself nowhere
  const Words half = geomrec::edgeLimits(1, 2, 0, 1);
  EXPECT_EQ(xarapa(plane.data(), 4, circle.data(), half.data(), blk::TOL(2), points), 0);
}

TEST_F(GeometryConstructElements, IntersectionPointsOfTwoCurves) {
  const I4 plane = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 2, 2, 1, 0, 0, 2 * kPi), plane);
  const auto through = hostmodel::line({0, 0, 1}, {4, 4, 1});
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const auto b = hostmodel::line({1, -1, 0}, {1, 1, 0});
  const auto c = hostmodel::line({2, 0, 0}, {6, 0, 0});
  const auto d = hostmodel::line({0, 5, 0}, {4, 5, 0});
  // Seen from above this line passes through the circle's centre, but it runs at z = 3 and the
  // circle lies at z = 1, so a test in the plane alone would wrongly find crossings.
  const auto above = hostmodel::line({2, 0, 3}, {2, 4, 3});
  struct Case {
    const char* what;
    I4 first, second, count;
  };
  // The cases mix elements with their geometries and swap the order, since xelel1 has to accept
  // both. The overlapping lines share the stretch from x = 2 to x = 4, which counts as two points.
  const Case cases[] = {{"line through the circle's centre", through.element, circle.element, 2},
                        {"its geometry, the other way", circle.geometry, through.geometry, 2},
                        {"crossing lines", a.element, b.element, 1},
                        {"overlapping lines", a.element, c.element, 2},
                        {"apart", a.element, d.element, 0},
                        {"a line above the circle", above.element, circle.element, 0}};
  // Flags follow the convention that -1 is true and 0 is false, as do the answers of revolu below.
  const std::int8_t no = 0, yes = -1;
  for (const Case& k : cases) {
    I4 count = -1, ier = -1;
    ASSERT_EQ(xelel1(k.first, k.second, no, no, no, no, yes, yes, count, ier), 0) << k.what;
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(count, k.count) << k.what;
  }
  // an edge of a box crosses a line through the box's face
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  I4 count = -1, ier = -1;
  // At x = 1 the line runs from y = -1 to y = 5 in the plane z = 0. It crosses the edges at y = 0
  // and y = 3 and is parallel to the two at x = 0 and x = 2, so the sum over the four edges is 2.
  const auto across = hostmodel::line({1, -1, 0}, {1, 5, 0});
  int hits = 0;
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(xelel1(box.edges[4][k], across.element, no, no, no, no, yes, yes, count, ier), 0);
    hits += count;
  }
  EXPECT_EQ(hits, 2);  // the bottom face's edges along x
  // A face is no curve, so the call fails; the test asks only for a nonzero ier, not for a
  // particular code.
  EXPECT_EQ(xelel1(box.faces[0], across.element, no, no, no, no, yes, yes, count, ier), 1);
  EXPECT_NE(ier, 0);
}

// ---- surfaces ----

TEST_F(GeometryConstructElements, ClosureOfSurfaces) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2.0, true);
  const I4 torus = hostmodel::surface(geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, 2 * kPi, 0, 2 * kPi));
  const I4 halfTorus = hostmodel::surface(geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, kPi, 0, 2 * kPi));
  struct Case {
    const char* what;
    I4 surface, l1, l2, l3;
  };
  // An answer of -1 means closed and 0 open: l2 speaks for the first parameter, l3 for the second,
  // and l1 is set when at least one of them is. Halving the torus's first range clears l2 but
  // leaves l1 and l3.
  const Case cases[] = {{"cylinder", cyl.surface, -1, -1, 0},
                        {"half cylinder", cyl.halfSurfaces[0], 0, 0, 0},
                        {"torus", torus, -1, -1, -1},
                        {"half torus", halfTorus, -1, 0, -1}};
  for (const Case& k : cases) {
    // The start value 5 is neither of the two possible answers, so an output that revolu failed to
    // write would show up.
    I4 l1 = 5, l2 = 5, l3 = 5, ier = -1;
    ASSERT_EQ(revolu(num(k.surface), requiredZone(k.surface, 2), blk::TOL(1), l1, l2, l3, ier), 0) << k.what;
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(l1, k.l1) << k.what;
    EXPECT_EQ(l2, k.l2) << k.what;
    EXPECT_EQ(l3, k.l3) << k.what;
  }
  Words bad(4, 0);
  I4 l1 = 0, l2 = 0, l3 = 0, ier = 0;
  EXPECT_EQ(revolu(0, bad.data(), blk::TOL(1), l1, l2, l3, ier), 1);
  EXPECT_EQ(ier, 27);
}

// Two circles r 2 about the z axis at z = 0 and z = 5, in general form, and the ruled
// surface between them.
struct Ruled {
  // These two borrow from the host's storage, so they hold only until the next reset; the grid
  // below is the struct's own memory.
  General bottom, top;
  std::vector<std::uint64_t> grid;
};
// Returns the grid still zero: the caller runs regals to fill it. A turn below 2 pi gives an open
// surface, as the reversal test uses.
Ruled ruledBetweenCircles(double turn = 2 * kPi) {
  const I4 low = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const I4 high = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto c1 = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 2, 0, 0, turn), low);
  const auto c2 = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 2, 0, 0, turn), high);
  Ruled r{generalForm(c1.element), generalForm(c2.element), std::vector<std::uint64_t>(4096, 0)};
  return r;
}

TEST_F(GeometryConstructElements, RuledSurfaceBetweenTwoCircles) {
  Ruled r = ruledBetweenCircles();
  ASSERT_EQ(regals(r.grid.data(), r.bottom.curve, r.top.curve), 0);
  const std::byte* grid = reinterpret_cast<const std::byte*>(r.grid.data());
  const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
  // Both circles have the same number of arcs, so no splitting is needed and the grid has one
  // patch for each arc, in a single row.
  EXPECT_EQ(head.nu, r.bottom.arcs);
  EXPECT_EQ(head.nv, 1);
  // Four words for the surface, then for each patch 5 words besides its coefficients, which are 3
  // coordinates times cu times cv = 2. A patch with cu = 4, for example, adds 24 + 5 = 29 words.
  I4 length = 0, expected = 4;
  ASSERT_EQ(lonsrf(grid, length), 0);
  for (int i = 1; i <= head.nu; ++i) {
    const auto p = rec::load<rec::PatchRecord>(grid, rec::patchWord(grid, i, 1));
    EXPECT_EQ(p.cv, 2);
    expected += 6 * p.cu + 5;
  }
  EXPECT_EQ(length, expected);
  const Words bottom(reinterpret_cast<const std::uint64_t*>(r.bottom.curve),
                     reinterpret_cast<const std::uint64_t*>(r.bottom.curve) + r.bottom.words);
  const Words top(reinterpret_cast<const std::uint64_t*>(r.top.curve),
                  reinterpret_cast<const std::uint64_t*>(r.top.curve) + r.top.words);
  for (int i = 1; i <= head.nu; ++i)
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
      // At t = 1 of a patch that is not the last, gridPoint reads the next patch at fraction 0, so
      // the comparison also proves that neighbouring patches join.
      const Point3 p = gridPoint(grid, i - 1 + t, 0), q = gridPoint(grid, i - 1 + t, 1);
      EXPECT_LT(dist(p, spacePoint(bottom, i, t)), 1e-12) << i << " " << t;
      EXPECT_LT(dist(q, spacePoint(top, i, t)), 1e-12) << i << " " << t;
      // the ruling is the straight segment between them
      EXPECT_LT(dist(gridPoint(grid, i - 1 + t, 0.4), add(mul(0.6, p), mul(0.4, q))), 1e-12);
      // The curves only approximate the circles, hence a bound taken from TOL(1) here against
      // 1e-12 where the surface is compared with its own curves.
      EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, blk::TOL(1) / 10);
    }
  // a surface closed across its first parameter
  I4 l1 = 0, l2 = 0, l3 = 0, ier = -1;
  // The grid belongs to no element, so the number passed is 0 and revolu has to judge from the
  // record alone.
  ASSERT_EQ(revolu(0, grid, blk::TOL(1), l1, l2, l3, ier), 0);
  EXPECT_EQ(l2, -1);
  EXPECT_EQ(l3, 0);
  // curves of different arc counts: split at each other's arc ends
  const auto line1 = spaceCurve({segment({0, 0, 0}, {4, 0, 0})});
  // The second line breaks after one of its two arcs, halfway by arc count. The first line is
  // therefore split at its own middle, x = 2, and not at x = 1 where the other breaks; the checks
  // at U = 1 below show both points.
  const auto line2 = spaceCurve({segment({0, 1, 1}, {1, 1, 1}), segment({1, 1, 1}, {4, 1, 1})});
  std::vector<std::uint64_t> g2(512, 0);
  ASSERT_EQ(regals(g2.data(), line1.data(), line2.data()), 0);
  const std::byte* grid2 = reinterpret_cast<const std::byte*>(g2.data());
  EXPECT_EQ(rec::load<rec::PatchSurfaceRecord>(grid2).nu, 2);
  EXPECT_LT(dist(gridPoint(grid2, 1, 0), {2, 0, 0}), 1e-12);
  EXPECT_LT(dist(gridPoint(grid2, 1, 1), {1, 1, 1}), 1e-12);
  EXPECT_LT(dist(gridPoint(grid2, 2, 1), {4, 1, 1}), 1e-12);
  const Words uv = geomrec::uvSegment(0, 0, 1, 1);
  EXPECT_EQ(regals(g2.data(), uv.data(), line2.data()), 1);
}

TEST_F(GeometryConstructElements, ReversedSurfaces) {
  Ruled r = ruledBetweenCircles(kPi);
  ASSERT_EQ(regals(r.grid.data(), r.bottom.curve, r.top.curve), 0);
  const std::byte* grid = reinterpret_cast<const std::byte*>(r.grid.data());
  const double nu = rec::load<rec::PatchSurfaceRecord>(grid).nu;
  // The unit normal from central differences, so U and V must lie at least h inside the grid. Its
  // accuracy is why the check on it below allows 1e-6.
  auto normal = [](const std::byte* g, double U, double V) {
    const double h = 1e-6;
    const Point3 su = sub(gridPoint(g, U + h, V), gridPoint(g, U - h, V));
    const Point3 sv = sub(gridPoint(g, U, V + h), gridPoint(g, U, V - h));
    return unit(cross(su, sv));
  };
  for (I4 mode : {1, 2, 3}) {
    std::vector<std::uint64_t> out(r.grid.size(), 0);
    I4 ier = -1;
    ASSERT_EQ(wreobi(grid, mode, out.data(), ier), 0) << mode;
    EXPECT_EQ(ier, 0);
    const std::byte* o = reinterpret_cast<const std::byte*>(out.data());
    for (double U : {0.2, 1.5})
      for (double V : {0.0, 0.3, 1.0}) {
        // Mode 1 runs the first parameter backwards, and modes 2 and 3 the second, whose range is
        // 0 to 1 because the ruled grid has one row. With nu = 2, the output of mode 1 at U = 0.2
        // is the source at 1.8.
        const Point3 expected = mode == 1 ? gridPoint(grid, nu - U, V) : gridPoint(grid, U, 1 - V);
        EXPECT_LT(dist(gridPoint(o, U, V), expected), 1e-12) << mode;
      }
    if (mode == 3) {
      // Turning one of the two parameters changes the sign of one factor in the cross product, so
      // the normal must point the other way.
      EXPECT_LT(dist(normal(o, 0.5, 0.5), mul(-1, normal(grid, 0.5, 0.5))), 1e-6);
    }
  }
  // in place
  std::vector<std::uint64_t> same = r.grid;
  I4 ier = -1;
  ASSERT_EQ(wreobi(same.data(), 1, same.data(), ier), 0);
  EXPECT_LT(dist(gridPoint(reinterpret_cast<const std::byte*>(same.data()), 0.2, 0.3), gridPoint(grid, nu - 0.2, 0.3)),
            1e-12);
  EXPECT_EQ(wreobi(grid, 4, same.data(), ier), 1);
  EXPECT_EQ(ier, 27);
}

// ---- definers ----

TEST_F(GeometryConstructElements, PlaneThroughThreePoints) {
  // The first point becomes the origin, the direction to the second U, and the third gives the
  // side V points to; both axes come out with length 1 although the points are 10 and 3 away.
  const double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0}, p3[3] = {0, 0, 3};
  double plane[9] = {};
  I4 ier = -1;
  ASSERT_EQ(fpln(p1, p2, p3, plane, ier), 0);
  EXPECT_EQ(ier, 0);
  const auto r = rec::load<rec::PlaneRecord>(plane);
  EXPECT_LT(dist({r.x0, r.y0, r.z0}, {0, 0, 0}), 1e-15);
  EXPECT_LT(dist({r.ux, r.uy, r.uz}, {1, 0, 0}), 1e-15);
  EXPECT_LT(dist({r.vx, r.vy, r.vz}, {0, 0, 1}), 1e-15);
  // a slanted third point: V its part normal to U
  const double q1[3] = {1, 1, 1}, q2[3] = {1, 4, 1}, q3[3] = {3, 6, 1};
  ASSERT_EQ(fpln(q1, q2, q3, plane, ier), 0);
  const auto s = rec::load<rec::PlaneRecord>(plane);
  EXPECT_LT(dist({s.ux, s.uy, s.uz}, {0, 1, 0}), 1e-15);
  EXPECT_LT(dist({s.vx, s.vy, s.vz}, {1, 0, 0}), 1e-15);
  // Three points need a real distance from one line: the second of these lies off the x axis by
  // half of TOL(1) and is still refused with 23, just like an exactly collinear or a repeated
  // point.
  const double c3[3] = {20, 0, 0}, close[3] = {5, blk::TOL(1) / 2, 0};
  EXPECT_EQ(fpln(p1, p2, c3, plane, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(fpln(p1, p2, close, plane, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(fpln(p1, p1, p3, plane, ier), 1);
  EXPECT_EQ(ier, 23);
}

TEST_F(GeometryConstructElements, CirclesOnOnePlane) {
  // The words go coordinate by coordinate, with origin, U and V side by side: 1, 1, 0 is the x
  // part of all three.
  const double frame[9] = {1, 1, 0, 2, 0, 1, 3, 0, 0};  // origin (1, 2, 3), U = x, V = y
  // After the leading word come the eccentricity, the centre, the radius, the turn and the
  // parameter range, as in canonicalRecord's arguments. Radius 2 about (1, 2, 3) over half a turn
  // gives the ends (3, 2, 3) and (-1, 2, 3) checked below.
  const double circle[8] = {5.0, 0, 0, 0, 2, 0, 0, kPi};
  I4 first = 0, second = 0, ier = -1;
  ASSERT_EQ(crecr1(circle, frame, first, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(crecr1(circle, frame, second, ier), 0);
  EXPECT_NE(first, second);
  I4 g1 = 0, g2 = 0, s1 = 0, s2 = 0, t1 = 0, t2 = 0;
  // Ring 122 leads from the curve element to its geometry, and recfon from there to the supporting
  // plane. Two separate circles must arrive at the same plane, so the second call has to reuse the
  // first one's.
  ASSERT_EQ(lecchn(122, first, 0, g1), 0);
  ASSERT_EQ(lecchn(122, second, 0, g2), 0);
  ASSERT_EQ(recfon(g1, s1, t1), 0);
  ASSERT_EQ(recfon(g2, s2, t2), 0);
  EXPECT_EQ(s1, s2);  // one plane
  I4 type = 0, subtype = 0;
  lectyp(s1, type, subtype);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, 24);
  double ends[6];
  ASSERT_EQ(tmnext(first, ends, ier), 0);
  EXPECT_LT(dist(at(ends), {3, 2, 3}), 1e-12);
  EXPECT_LT(dist(at(ends + 3), {-1, 2, 3}), 1e-12);
  // not a circle record; a frame whose axes are parallel
  const double ellipse[8] = {3.0, 0.5, 0, 0, 2, 0, 0, kPi};
  EXPECT_EQ(crecr1(ellipse, frame, first, ier), 1);
  EXPECT_EQ(ier, 27);
  const double flat[9] = {0, 1, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(crecr1(circle, flat, first, ier), 1);
  EXPECT_NE(ier, 0);
}

TEST_F(GeometryConstructElements, DescriptorsOfCurves) {
  const Words arcs = spaceCurve({segment({0, 0, 0}, {3, 0, 0}), segment({3, 0, 0}, {3, 4, 0})});
  // Starts halfway along arc 1 and ends halfway along arc 2: from (1.5, 0, 0) to (3, 2, 0), a
  // length of 1.5 + 2 = 3.5.
  const Words limits = geomrec::edgeLimits(1, 2, 0.5, 0.5);
  const auto c = hostmodel::curve(arcs, limits);
  // Whether called with the element or its geometry, crvdes must leave the descriptor on the
  // geometry. The second round meets the zone of the first and must still end with 7 words: the
  // length, the start and the end.
  for (const I4 element : {c.element, c.geometry}) {
    I4 ier = -1;
    ASSERT_EQ(crvdes(element, arcs.data(), limits.data(), ier), 0);
    EXPECT_EQ(ier, 0);
    I4 words = 0;
    const std::byte* z = zone(c.geometry, 45, &words);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(words, 7);
    EXPECT_NEAR(rec::f64w(z, 1), 3.5, 1e-12);
    EXPECT_LT(dist({rec::f64w(z, 2), rec::f64w(z, 3), rec::f64w(z, 4)}, {1.5, 0, 0}), 1e-15);
    EXPECT_LT(dist({rec::f64w(z, 5), rec::f64w(z, 6), rec::f64w(z, 7)}, {3, 2, 0}), 1e-15);
  }
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  I4 ier = 0;
  EXPECT_EQ(crvdes(line.element, arcs.data(), limits.data(), ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryConstructElements, SynonymsOfBoundaryElements) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  // an edge on a line: the line's owner
  I4 geometry = 0;
  ASSERT_EQ(recbpl(box.edges[0][0], geometry), 0);
  I4 owner = 0;
  ASSERT_EQ(recsyn(geometry, owner), 0);
  I4 synonym = -1, flag = -1, ier = -1;
  // cresyn takes and answers element numbers, whereas recsyn works with pointers, so the owner is
  // converted before the two are compared.
  ASSERT_EQ(cresyn(num(box.edges[0][0]), synonym, flag, ier), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(synonym, num(owner));
  // a wire's owner is its own synonym
  const auto wire = hostmodel::line({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(cresyn(num(wire.element), synonym, flag, ier), 0);
  EXPECT_EQ(synonym, num(wire.element));
  ASSERT_EQ(cresyn(num(wire.geometry), synonym, flag, ier), 0);
  EXPECT_EQ(synonym, num(wire.element));
  // an edge with no curve: one made on its space curve, the same the next time
  const I4 support = hostmodel::plane({0, 0, 7}, {1, 0, 0}, {0, 1, 0});
  // The edge has only its parameter curve, from (1, 1) to (4, 5) on the plane z = 7, so the
  // element made for it must run from (1, 1, 7) to (4, 5, 7).
  const I4 bare = hostmodel::edge(support, geomrec::uvSegment(1, 1, 4, 5), geomrec::edgeLimits(1, 1, 0, 1));
  ASSERT_EQ(cresyn(num(bare), synonym, flag, ier), 0);
  EXPECT_EQ(flag, 0);
  const I4 made = hostmodel::ptr(synonym);
  I4 type = 0, subtype = 0;
  lectyp(made, type, subtype);
  EXPECT_EQ(type, 3);
  double ends[6];
  ASSERT_EQ(tmnext(made, ends, ier), 0);
  EXPECT_LT(dist(at(ends), {1, 1, 7}), 1e-12);
  EXPECT_LT(dist(at(ends + 3), {4, 5, 7}), 1e-12);
  I4 again = 0;
  // A repeated call must find the curve made before instead of adding another, and recsyn must
  // reach it from the edge as well.
  ASSERT_EQ(cresyn(num(bare), again, flag, ier), 0);
  EXPECT_EQ(again, synonym);
  I4 found = 0;
  ASSERT_EQ(recsyn(bare, found), 0);
  EXPECT_EQ(found, made);
  // an edge whose line lost its owner gets a curve of its own
  const auto loose = hostmodel::line({0, 0, 7}, {1, 0, 7});
  const I4 onLoose = hostmodel::edge(support, geomrec::uvSegment(0, 0, 1, 0), geomrec::edgeLimits(1, 1, 0, 1),
                                     loose.geometry);
  // Deleting the element leaves the geometry without an owner to serve as synonym while the edge
  // still refers to it.
  supele(loose.element);
  ASSERT_EQ(cresyn(num(onLoose), synonym, flag, ier), 0);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(recsyn(onLoose, found), 0);
  EXPECT_EQ(num(found), synonym);
  I4 g = 0;
  ASSERT_EQ(lecchn(122, found, 0, g), 0);
  // A step along ring 122 that leads to another element shows that the new curve has a geometry
  // linked to it.
  EXPECT_NE(g, found);
  // a line held by a composite curve: the composite's ring is left as it is, the edge gets a
  // curve of its own
  const auto member = hostmodel::line({0, 1, 7}, {2, 1, 7});
  // The line's own element goes first, so that the composite joined below is what the geometry's
  // ring leads to.
  supele(member.element);
  cdb::NewElement composite;
  composite.type = 12;
  composite.zones = {{2, Words(1, 0)}};
  I4 made12 = cdb::create(composite, ier);
  ASSERT_NE(made12, 0);
  ASSERT_EQ(cdb::joinRing(122, member.geometry, made12), 0);
  const I4 onMember = hostmodel::edge(support, geomrec::uvSegment(0, 1, 2, 1), geomrec::edgeLimits(1, 1, 0, 1),
                                      member.geometry);
  ASSERT_EQ(cresyn(num(onMember), synonym, flag, ier), 0);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(recsyn(onMember, found), 0);
  EXPECT_EQ(num(found), synonym);
  EXPECT_NE(found, made12);
  I4 next = 0;
  // Two steps, from the composite to the line and back, prove that the ring holds exactly these
  // two and that cresyn neither cut it nor added the edge's new curve to it.
  ASSERT_EQ(lecchn(122, made12, 0, next), 0);
  EXPECT_EQ(next, member.geometry);
  ASSERT_EQ(lecchn(122, member.geometry, 0, next), 0);
  EXPECT_EQ(next, made12);  // still a ring of the two
  ASSERT_EQ(tmnext(found, ends, ier), 0);
  EXPECT_LT(dist(at(ends), {0, 1, 7}), 1e-12);
  // a face has no synonym; a number that does not convert
  ASSERT_EQ(cresyn(num(box.faces[0]), synonym, flag, ier), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(cresyn(-5, synonym, flag, ier), 1);
  EXPECT_EQ(ier, 14);
}

TEST_F(GeometryConstructElements, EmptyCompositeCurve) {
  I4 curve = 0, ier = -1;
  // The first argument comes back as the subtype of the new element, whose type is 12.
  ASSERT_EQ(defccv(7, 0, curve, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(curve, type, subtype);
  EXPECT_EQ(type, 12);
  EXPECT_EQ(subtype, 7);
  I4 words = 0;
  const std::byte* z = zone(curve, 2, &words);
  ASSERT_NE(z, nullptr);
  // An empty composite still has its zone 2: a single word whose leading 16-bit value is 0.
  // Readers can therefore load it without a special case for a missing zone.
  EXPECT_EQ(words, 1);
  EXPECT_EQ(rec::i16at(z, 0), 0);
}

}  // namespace
