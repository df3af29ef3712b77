// Crossings and common pieces of two curves on one support: xarart, xararp, xaratf,
// xarapf, xarard.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/kernel.h"
#include "host/hosttest.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

class GeometryCrossings : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

struct Columns {
  explicit Columns(int n) : arcs1(n), arcs2(n), t1(n), t2(n), points(3 * n) {}
  std::vector<I4> arcs1, arcs2;
  std::vector<double> t1, t2, points;
  I4 count = -1, ier = -1;
  I4 run(cV support, const Words& c1, const Words& l1, const Words& c2, const Words& l2, double tol, bool plane) {
    const I4 q = I4(arcs1.size());
    return (plane ? xararp : xarart)(support, c1.data(), l1.data(), c2.data(), l2.data(), tol, arcs1.data(),
                                     arcs2.data(), t1.data(), t2.data(), points.data(), count, ier, q);
  }
  Point3 point(int k) const { return {points[3 * k], points[3 * k + 1], points[3 * k + 2]}; }
};

const Words kPlane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
const Words kWhole = geomrec::edgeLimits(1, 1, 0.0, 1.0);

TEST_F(GeometryCrossings, DiagonalsOfABoxFaceCrossAtItsCentre) {
  Columns c(10);
  const Words d1 = geomrec::uvSegment(0, 0, 1, 1), d2 = geomrec::uvSegment(1, 0, 0, 1);
  ASSERT_EQ(c.run(kPlane.data(), d1, kWhole, d2, kWhole, geo::tol(1), true), 0);
  EXPECT_EQ(c.ier, 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.arcs1[0], 1);
  EXPECT_EQ(c.arcs2[0], 1);
  EXPECT_NEAR(c.t1[0], 0.5, 1e-12);
  EXPECT_NEAR(c.t2[0], 0.5, 1e-12);
  EXPECT_NEAR(dist(c.point(0), {0.5, 0.5, 0}), 0, 1e-12);
  // Segments that do not meet.
  const Words far = geomrec::uvSegment(2, 0, 3, 1);
  ASSERT_EQ(c.run(kPlane.data(), d1, kWhole, far, kWhole, geo::tol(1), true), 0);
  EXPECT_EQ(c.count, 0);
}

TEST_F(GeometryCrossings, CollinearOverlappingSegmentsGiveOneCommonPiece) {
  Columns c(10);
  const Words a = geomrec::uvSegment(0, 0, 2, 0), b = geomrec::uvSegment(3, 0, 1, 0);  // b runs backwards
  ASSERT_EQ(c.run(kPlane.data(), a, kWhole, b, kWhole, geo::tol(1), true), 0);
  EXPECT_EQ(c.ier, 0);
  ASSERT_EQ(c.count, 200);
  // The piece from x = 1 to x = 2 along the first curve; on the second either order.
  EXPECT_NEAR(c.t1[0], 0.5, 1e-9);
  EXPECT_NEAR(c.t1[1], 1.0, 1e-9);
  EXPECT_NEAR(c.t2[0], 1.0, 1e-9);
  EXPECT_NEAR(c.t2[1], 0.5, 1e-9);
  EXPECT_NEAR(dist(c.point(0), {1, 0, 0}), 0, 1e-9);
  EXPECT_NEAR(dist(c.point(1), {2, 0, 0}), 0, 1e-9);
}

TEST_F(GeometryCrossings, TooSmallColumnsAnswer50WithTheCountNeeded) {
  // A zigzag of three arcs across the x axis: three crossings.
  const Words zig = geomrec::uvCurve({{1, 1, {0, 1}, {-1, 2}}, {1, 1, {1, 1}, {1, -2}}, {1, 1, {2, 1}, {-1, 2}}});
  const Words axis = geomrec::uvSegment(-1, 0, 4, 0);
  const Words all = geomrec::edgeLimits(1, 3, 0.0, 1.0);
  Columns c(2);
  EXPECT_EQ(c.run(kPlane.data(), zig, all, axis, kWhole, geo::tol(1), true), 1);
  EXPECT_EQ(c.ier, 50);
  EXPECT_EQ(c.count, 3);
  EXPECT_NEAR(c.t1[0], 0.5, 1e-12);  // the first two are written, in order along the first curve
  EXPECT_EQ(c.arcs1[1], 2);
  Columns d(3);
  ASSERT_EQ(d.run(kPlane.data(), zig, all, axis, kWhole, geo::tol(1), true), 0);
  EXPECT_EQ(d.count, 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.point(k)[0], 0.5 + k, 1e-12);
}

TEST_F(GeometryCrossings, IsoLinesOfACylinderCrossOnceEvenAtTheSeam) {
  const auto cyl = shapes()[0];  // r 2 about x = 1, y = 2, z from 3 to 7, 4 x 1 cells
  const void* grid = cyl.record.grid.data();
  Words circle(6 * 4 + 1, 0), line(7, 0), seam(7, 0);
  Words lc(3, 0), ll(3, 0), ls(3, 0);
  I4 n = 0;
  ASSERT_EQ(areiso(grid, 1, 0.25, 1, circle.data(), n, lc.data()), 0);  // v = 0.25: z = 4
  ASSERT_EQ(areiso(grid, 0, 0.5, 2, line.data(), n, ll.data()), 0);     // angle 3 pi / 4
  ASSERT_EQ(areiso(grid, 0, 0.0, 1, seam.data(), n, ls.data()), 0);     // angle 0
  Columns c(10);
  ASSERT_EQ(c.run(grid, circle, lc, line, ll, geo::tol(1), false), 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.arcs1[0], 2);
  EXPECT_NEAR(c.t1[0], 0.5, 1e-9);
  EXPECT_NEAR(c.t2[0], 0.25, 1e-9);
  EXPECT_NEAR(dist(c.point(0), cyl.exact(1.5, 0.25)), 0, 1e-9);
  ASSERT_EQ(c.run(grid, circle, lc, seam, ls, geo::tol(1), false), 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_NEAR(dist(c.point(0), cyl.exact(0, 0.25)), 0, 1e-9);
  // The circle against itself: one common piece, the whole circle.
  ASSERT_EQ(c.run(grid, circle, lc, circle, lc, geo::tol(1), false), 0);
  EXPECT_EQ(c.count, 200);
}

TEST_F(GeometryCrossings, XaratfKeepsTheFirstCurvesBoxesForThePass) {
  const auto cyl = shapes()[0];
  const void* grid = cyl.record.grid.data();
  Words circle(6 * 4 + 1, 0), line(7, 0), other(7, 0), lc(3, 0), ll(3, 0), lo(3, 0);
  I4 n = 0;
  ASSERT_EQ(areiso(grid, 1, 0.25, 1, circle.data(), n, lc.data()), 0);
  ASSERT_EQ(areiso(grid, 0, 0.5, 2, line.data(), n, ll.data()), 0);
  ASSERT_EQ(areiso(grid, 0, 0.5, 4, other.data(), n, lo.data()), 0);
  Columns c(10);
  I4 handle = 0, position = 0, size = 0;
  auto call = [&](const Words& second, const Words& limits) {
    c.ier = 50;  // written anew on every call
    return xaratf(grid, circle.data(), lc.data(), second.data(), limits.data(), geo::tol(1), c.arcs1.data(),
                  c.arcs2.data(), c.t1.data(), c.t2.data(), c.points.data(), c.count, c.ier, 10, handle, position,
                  size);
  };
  ASSERT_EQ(call(line, ll), 0);
  EXPECT_EQ(c.ier, 0);
  EXPECT_EQ(c.count, 1);
  EXPECT_NE(handle, 0);
  const I4 before = hosttest::allocationRequests();
  ASSERT_EQ(call(other, lo), 0);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.arcs1[0], 4);
  EXPECT_EQ(hosttest::allocationRequests(), before);  // the boxes came from the table
  detes(handle);
  // The table refused.
  testsupport::refuseEachAllocationInTurn([&] { handle = position = size = 0; },
                                          [&] {
                                            call(line, ll);
                                            const I4 ier = c.ier;
                                            if (handle != 0) detes(handle);
                                            return ier;
                                          },
                                          36);
}

TEST_F(GeometryCrossings, XarardTurnsShortPiecesIntoCrossingsAndMergesCloseOnes) {
  const double t1 = geo::tol(1);
  const Words a = geomrec::uvSegment(0, 0, 10, 0);
  const Words b = geomrec::uvSegment(5 - t1 / 4, 0, 5 + t1 / 4, 0);  // a piece shorter than TOL(1)
  Columns c(10);
  ASSERT_EQ(c.run(kPlane.data(), a, kWhole, b, kWhole, t1, true), 0);
  const I4 before = c.count;
  EXPECT_TRUE(before == 1 || before == 200) << before;
  c.count = 200;  // as a first answer gives it: the piece's two ends
  c.arcs1 = {1, 1};
  c.arcs2 = {1, 1};
  c.t1 = {0.5 - t1 / 40, 0.5 + t1 / 40};
  c.t2 = {0.0, 1.0};
  c.points.assign(6, 0.0);
  ASSERT_EQ(xarard(4, kPlane.data(), a.data(), kWhole.data(), b.data(), kWhole.data(), c.arcs1.data(), c.arcs2.data(),
                   c.t1.data(), c.t2.data(), c.points.data(), c.count, c.ier),
            0);
  EXPECT_EQ(c.ier, 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_NEAR(c.point(0)[0], 5, t1);
  // Two crossings closer than TOL(1) merge; one farther stays.
  const Words d = geomrec::uvSegment(5, -1, 5, 1);
  c.count = 3;
  c.arcs1 = {1, 1, 1};
  c.arcs2 = {1, 1, 1};
  c.t1 = {0.5, 0.5 + t1 / 100, 0.9};
  c.t2 = {0.5, 0.5, 0.5};
  c.points.assign(9, 0.0);
  const Words e = geomrec::uvCurve({{1, 1, {5, 0}, {-1, 2}}, {1, 1, {9, 0}, {1, -2}}});
  const Words both = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  c.arcs2 = {1, 1, 2};
  ASSERT_EQ(xarard(4, kPlane.data(), a.data(), kWhole.data(), e.data(), both.data(), c.arcs1.data(), c.arcs2.data(),
                   c.t1.data(), c.t2.data(), c.points.data(), c.count, c.ier),
            0);
  EXPECT_EQ(c.count, 2);
  EXPECT_NEAR(c.point(0)[0], 5, 1e-9);
  EXPECT_NEAR(c.point(1)[0], 9, 1e-9);
  (void)d;
}

// ---- a common piece whose curves part in its middle and meet again ----

// A path along the x axis rising to h = TOL(1) / 2 in the middle, y = 16 h t^2 (1 - t)^2:
// one common piece at TOL(1), two at TOL(1) / 10, each ending where y = TOL(1) / 10.
TEST_F(GeometryCrossings, APieceEndsWhereTheCurvesFirstPart) {
  const R8 h = 5e-4;
  const Words line = geomrec::uvSegment(0, 0, 3, 0);
  const Words path = geomrec::uvCurve({{1, 1, {0, 3, 0, 0, 0}, {0, 0, 16 * h, -32 * h, 16 * h}}});
  Columns c(10);
  ASSERT_EQ(c.run(kPlane.data(), line, kWhole, path, kWhole, 1e-3, true), 0);
  EXPECT_EQ(c.count, 200);
  ASSERT_EQ(c.run(kPlane.data(), line, kWhole, path, kWhole, 1e-4, true), 0);
  ASSERT_EQ(c.count, 400);
  const R8 t = 0.5 - std::sqrt(0.25 - std::sqrt(1.0 / 80));  // t (1 - t) = sqrt(1 / 80)
  const R8 ends[4] = {0, t, 1 - t, 1};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.t1[k], ends[k], 1e-3) << k;
}

}  // namespace

namespace {

// Segments in closed form against the same images through the general search: the first
// segment also written as u(t) = a0 + (a1 - a0) t^2 (a straight image, not a straight arc).
TEST_F(GeometryCrossings, StraightArcsAgreeWithTheGeneralSearch) {
  const R8 tol = geo::tol(1);
  struct Case {
    const char* what;
    R8 a[4], b[4];
    I4 count;                   // singles + 100 x pieces
    std::vector<Point3> points;  // expected, in answer order
  };
  for (const Case& c : std::vector<Case>{
           {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, 1, {{1, 1, 0}}},
           {"an end on the other's inside", {0, 0, 2, 0}, {1, 0, 1, 3}, 1, {{1, 0, 0}}},
           {"ends touching, collinear", {0, 0, 1, 0}, {1, 0, 3, 0}, 1, {{1, 0, 0}}},
           {"ends touching at an angle", {0, 0, 1, 0}, {1, 0, 2, 1}, 1, {{1, 0, 0}}},
           {"one inside the other", {0, 0, 4, 0}, {3, 0, 1, 0}, 200, {{1, 0, 0}, {3, 0, 0}}},
           {"parallel, apart by twice the tolerance", {0, 0, 2, 0}, {0, 2 * tol, 2, 2 * tol}, 0, {}},
           {"apart on one line", {0, 0, 1, 0}, {1 + 2 * tol, 0, 3, 0}, 0, {}},
           {"the lines cross beyond the ends", {0, 0, 1, 0}, {2, -1, 2, 1}, 0, {}},
           // an end short of the other's inside, on either side of the tolerance
           {"an end 0.9 TOL(1) short of the other", {0, 0, 2, 0}, {1, 0.9 * tol, 1, 3}, 1, {}},
           {"an end 1.1 TOL(1) short of the other", {0, 0, 2, 0}, {1, 1.1 * tol, 1, 3}, 0, {}}}) {
    SCOPED_TRACE(c.what);
    const Words b = geomrec::uvSegment(c.b[0], c.b[1], c.b[2], c.b[3]);
    const Words straight = geomrec::uvSegment(c.a[0], c.a[1], c.a[2], c.a[3]);
    const Words bent = geomrec::uvCurve({{1, 1, {c.a[0], 0, c.a[2] - c.a[0]}, {c.a[1], 0, c.a[3] - c.a[1]}}});
    for (const Words* a : {&straight, &bent}) {
      Columns r(10);
      ASSERT_EQ(r.run(kPlane.data(), *a, kWhole, b, kWhole, tol, true), 0);
      ASSERT_EQ(r.count, c.count) << (a == &straight ? "closed form" : "general search");
      for (std::size_t k = 0; k < c.points.size(); ++k) EXPECT_NEAR(dist(r.point(int(k)), c.points[k]), 0, 1e-9) << k;
    }
  }
}

}  // namespace
