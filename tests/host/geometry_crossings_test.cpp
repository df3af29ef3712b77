// Crossings and common pieces of two curves on one support: xarart, xararp, xaratf,
// xarapf, xarard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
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

// The same count, and the same arcs of the first curve, points and order within
// TOL(2)/100, from two runs; each parameter of the second run mapped onto the first's by
// `first` or `second` (the curve written another way).
void expectSameAnswer(const Columns& x, const Columns& y, R8 (*first)(R8), R8 (*second)(R8)) {
  ASSERT_EQ(x.count, y.count);
  const R8 close = geo::tol(2) / 100;
  for (int k = 0; k < x.count % 100 + 2 * (x.count / 100); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(x.arcs1[k], y.arcs1[k]);
    EXPECT_NEAR(dist(x.point(k), y.point(k)), 0, close);
    EXPECT_NEAR(x.t1[k], first(y.t1[k]), close);
    EXPECT_NEAR(x.t2[k], second(y.t2[k]), close);
  }
}

// The same count, and the same entries in the same order within TOL(2)/100 (the singles,
// then each piece's two ends), from a run `x` and a run `y` whose straight curve is bent
// along its line ((t + t^2) / 2, the same points): the first curve, or the second when
// `swapped`.
void expectSameAsBent(const Columns& x, const Columns& y, bool swapped) {
  ASSERT_EQ(x.count, y.count);
  const R8 close = geo::tol(2) / 100;
  const std::vector<double>& ts = swapped ? x.t2 : x.t1;
  const std::vector<double>& tb = swapped ? y.t2 : y.t1;
  const std::vector<double>& us = swapped ? x.t1 : x.t2;
  const std::vector<double>& ub = swapped ? y.t1 : y.t2;
  for (int k = 0; k < x.count % 100 + x.count / 100; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(x.arcs1[k], y.arcs1[k]);
    EXPECT_EQ(x.arcs2[k], y.arcs2[k]);
    EXPECT_NEAR(dist(x.point(k), y.point(k)), 0, close);
    EXPECT_NEAR(ts[k], (tb[k] + tb[k] * tb[k]) / 2, close);
    EXPECT_NEAR(us[k], ub[k], close);
  }
}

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

TEST_F(GeometryCrossings, ACurveRewrittenInPlaceIsSearchedAnew) {
  // The image boxes of curves on a grid are kept between calls: a curve rewritten at the
  // same address must not be answered from the boxes of what it held before.
  const auto cyl = shapes()[0];
  const void* grid = cyl.record.grid.data();
  Words first(6 * 4 + 1, 0), second(6 * 4 + 1, 0), l1(3, 0), l2(3, 0);
  I4 n = 0;
  ASSERT_EQ(areiso(grid, 1, 0.25, 1, first.data(), n, l1.data()), 0);   // z = 4
  ASSERT_EQ(areiso(grid, 1, 0.75, 1, second.data(), n, l2.data()), 0);  // z = 6
  Columns c(10);
  ASSERT_EQ(c.run(grid, first, l1, second, l2, geo::tol(1), false), 0);
  EXPECT_EQ(c.count, 0);
  ASSERT_EQ(areiso(grid, 1, 0.75, 1, first.data(), n, l1.data()), 0);
  ASSERT_EQ(c.run(grid, first, l1, second, l2, geo::tol(1), false), 0);
  EXPECT_EQ(c.count, 200);
  ASSERT_EQ(c.run(grid, second, l2, first, l1, geo::tol(1), false), 0);
  EXPECT_EQ(c.count, 200);
}

// The control boxes of curved arcs are kept between calls as well: circles of a plane, the
// second one rewritten in place from far off to across the first.
TEST_F(GeometryCrossings, ACurvedCurveRewrittenInPlaceIsBoxedAnew) {
  const auto plane = rec::load<rec::PlaneRecord>(kPlane.data());
  auto circle = [&](R8 x) {
    return geomrec::uvCurve(
        geomrec::planeCircleArcs(plane, {x, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 2 * std::numbers::pi));
  };
  const Words first = circle(0), far = circle(5), across = circle(1);
  ASSERT_EQ(far.size(), across.size());
  const Words whole = geomrec::edgeLimits(1, 4, 0.0, 1.0);
  Words second = far;
  Columns c(10);
  ASSERT_EQ(c.run(kPlane.data(), first, whole, second, whole, geo::tol(1), true), 0);
  EXPECT_EQ(c.count, 0);
  second = across;
  for (const bool swapped : {false, true}) {
    ASSERT_EQ(swapped ? c.run(kPlane.data(), second, whole, first, whole, geo::tol(1), true)
                      : c.run(kPlane.data(), first, whole, second, whole, geo::tol(1), true),
              0);
    EXPECT_EQ(c.count, 2) << swapped;
  }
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

// A half circle touching a line at its middle: within the tolerance over a stretch of
// twice sqrt(2 r tol), but one crossing at the touching point whichever curve comes first
// (no common piece, nor a crossing anywhere along that stretch).
TEST_F(GeometryCrossings, ACircleTouchingALineCrossesItOnceAtTheTouch) {
  const Words line = geomrec::uvSegment(-2, 0, 2, 0);
  const Words half = geomrec::uvCurve(geomrec::planeCircleArcs(rec::load<rec::PlaneRecord>(kPlane.data()), {0, 1, 0},
                                                               {1, 0, 0}, {0, 1, 0}, 1, std::numbers::pi,
                                                               2 * std::numbers::pi));
  const Words halfLimits = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  for (const double tol : {1e-4, 1e-3})
    for (const bool lineFirst : {true, false}) {
      Columns c(10);
      ASSERT_EQ(lineFirst ? c.run(kPlane.data(), line, kWhole, half, halfLimits, tol, true)
                          : c.run(kPlane.data(), half, halfLimits, line, kWhole, tol, true),
                0);
      ASSERT_EQ(c.count, 1) << tol << " " << lineFirst;
      EXPECT_LT(dist(c.point(0), {0, 0, 0}), 1e-9) << tol << " " << lineFirst;
    }
}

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

namespace {

// The two half circles of a cylinder's end disc flush on a box face, as phase 1 lays them
// in the face's plane (order-10 arcs a quarter turn each, 3.6e-11 apart where they meet):
// the disc's right half, and the section's circle from the very end of its first arc (used
// over 2e-11) to just before the end of its third.  They meet, tangent, at the two ends of
// the right half; and the section's stretch runs along the left half from end to end.  The
// crossings and the common piece's ends lie on the curves' ends within 1e-9 whichever curve
// comes first: a parameter held at the end of its range no longer stops the search short
// (4.1e-6 along the circle), nor does the sliver of an arc hide the nearest point on the
// next one (the common piece broken into four and five crossings).
TEST_F(GeometryCrossings, HalfCirclesOfAFlushDiscMeetExactlyAtTheirEnds) {
  const Words right = geomrec::uvCurve({
      {1, 1,
       {3.1044585943194239e-11, 1.5707963205913542, 2.0381879751477319e-07, -0.64596668457818296,
        1.6589827213760608e-05, 0.079631976774832358, 0.00013335516087220473, -0.0048591824985488516,
        0.0001355521584024133, 0.00011186875004641772},
       {1.0000000000358316, -7.1704376323998006e-09, -1.2337003128237811, -3.0541207632316264e-06,
        0.25368952725608857, -7.5658640691744775e-05, -0.020688486896526914, -0.0002525097668510945,
        0.0011423709084393608, -0.00011186875026325538}},
      {1, 1,
       {1.0000000000358316, -7.1704414867419441e-09, -1.2337003128236566, -3.0541222875955685e-06,
        0.25368952726514027, -7.5658669632938658e-05, -0.020688486843982723, -0.00025250982112785537,
        0.0011423709381768177, -0.00011186875697504206},
       {-3.1044429904728899e-11, -1.5707963205913578, -2.0381867987938771e-07, 0.64596668457666884,
        -1.6589818151575395e-05, -0.07963197680365805, -0.00013335510895795354, 0.0048591824453503261,
        -0.00013555212946321922, -0.00011186875653798611}}});
  const Words section = geomrec::uvCurve({
      {1, 1,
       {1, -7.1656347148743143e-09, -1.2337003128241786, -3.0541167256821657e-06,
        0.25368952723581262, -7.5658584309196134e-05, -0.020688486987883524, -0.00025250968089407522,
        0.0011423708648727882, -0.00011186874105959533},
       {0, 1.5707963205865612, 2.0381900024330543e-07, -0.64596668458066309,
        1.6589841711794888e-05, 0.079631976728549492, 0.00013335524598190318, -0.0048591825884206404,
        0.00013555220899199582, 0.00011186873828705757}},
      {1, 1,
       {0, -1.5707963205865663, -2.0381878792796218e-07, 0.64596668457762429,
        -1.6589822362474836e-05, -0.079631976793066495, -0.00013335512489011104, 0.0048591824595437981,
        -0.00013555213637523879, -0.00011186875511945971},
       {1, -7.1656460892907631e-09, -1.2337003128238249, -3.0541207839612026e-06,
        0.25368952725826155, -7.5658652018376071e-05, -0.020688486870161626, -0.00025250979888054027,
        0.001142370928259595, -0.00011186875520579065}},
      {1, 1,
       {-1, 7.1656558084598943e-09, 1.2337003128236035, 3.0541229544958812e-06,
        -0.253689527269292, 7.5658683968294477e-05, 0.020688486815327107, 0.00025250985396750857,
        -0.0011423709581299235, 0.00011186876194511087},
       {0, -1.5707963205865783, -2.0381864640427704e-07, 0.64596668457722828,
        -1.6589823807172672e-05, -0.079631976782066793, -0.00013335515179258017, 0.0048591824921909495,
        -0.0001355521562739881, -0.00011186875025401833}}});
  const Words left = geomrec::uvCurve(geomrec::planeCircleArcs(rec::load<rec::PlaneRecord>(kPlane.data()), {0, 0, 0},
                                                               {1, 0, 0}, {0, 1, 0}, 1, std::numbers::pi / 2,
                                                               1.5 * std::numbers::pi));
  const Words half = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  const Words stretch = geomrec::edgeLimits(1, 3, 0.99999999998023648, 0.9999999999802367);
  const Point3 top{0, 1, 0}, bottom{0, -1, 0};
  struct Case {
    const char* what;
    const Words* other;
    I4 count;
  };
  for (const Case& k : {Case{"the right half: two crossings", &right, 2}, Case{"the left half: one piece", &left, 200}})
    for (const bool sectionFirst : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (sectionFirst ? ", the section first" : ", the half first"));
      Columns c(10);
      ASSERT_EQ(sectionFirst ? c.run(kPlane.data(), section, stretch, *k.other, half, geo::tol(1), true)
                             : c.run(kPlane.data(), *k.other, half, section, stretch, geo::tol(1), true),
                0);
      ASSERT_EQ(c.count, k.count);
      const R8 straight = dist(c.point(0), top) + dist(c.point(1), bottom);
      const R8 crossed = dist(c.point(0), bottom) + dist(c.point(1), top);
      EXPECT_LT(std::min(straight, crossed), 1e-9);
    }
}

}  // namespace

namespace {

// Arcs straight in a cylinder grid's parameters in closed form against the same images
// through the general search: the first arc also written as u(t) = u0 + (u1 - u0)(t + t^2)/2
// (the same segment, not of degree one, so subdivided), whose parameter maps back to
// (t + t^2)/2.  Both give the expected count (singles + 100 x pieces), and the same points,
// parameters and order within TOL(2)/100.
TEST_F(GeometryCrossings, GridSegmentsAgreeWithTheGeneralSearch) {
  const auto cyl = shapes()[0];  // r 2, z from 3 to 7, 4 x 1 cells: 3.14 a unit of u, 4 of v
  const void* grid = cyl.record.grid.data();
  const R8 tol = geo::tol(1), dv = tol / 4;  // dv: TOL(1) along v in space
  struct Seg {
    I4 iu;
    R8 u0, v0, u1, v1;
  };
  struct Case {
    const char* what;
    Seg a, b;
    I4 count;
  };
  for (const Case& c : std::vector<Case>{
           {"iso lines crossing", {1, 0.5, 0, 0.5, 1}, {1, 0, 0.5, 1, 0.5}, 1},
           {"diagonals crossing", {1, 0, 0, 1, 1}, {1, 0, 1, 1, 0}, 1},
           {"in neighbouring cells, at their joint", {2, 0, 0, 0, 1}, {1, 0, 0.3, 1, 0.3}, 1},
           {"across the seam", {4, 0.5, 0.2, 1, 0.2}, {1, 0, 0, 0, 1}, 1},
           {"an end on the other's inside", {1, 0.5, 0, 0.5, 0.5}, {1, 0, 0.5, 1, 0.5}, 1},
           {"an end 0.9 TOL(1) short", {1, 0.5, 0, 0.5, 0.5 - 0.9 * dv}, {1, 0, 0.5, 1, 0.5}, 1},
           {"an end 1.1 TOL(1) short", {1, 0.5, 0, 0.5, 0.5 - 1.1 * dv}, {1, 0, 0.5, 1, 0.5}, 0},
           {"ends touching, collinear", {1, 0, 0.5, 0.4, 0.5}, {1, 0.4, 0.5, 1, 0.5}, 1},
           {"overlapping, opposite ways", {1, 0, 0.5, 0.8, 0.5}, {1, 1, 0.5, 0.3, 0.5}, 200},
           {"parallel, 0.5 TOL(1) apart", {1, 0.1, 0.5, 0.9, 0.5}, {1, 0, 0.5 + 0.5 * dv, 1, 0.5 + 0.5 * dv}, 200},
           {"parallel, 2 TOL(1) apart", {1, 0.1, 0.5, 0.9, 0.5}, {1, 0, 0.5 + 2 * dv, 1, 0.5 + 2 * dv}, 0},
           {"crossing at a small angle: within TOL(1) along a stretch", {1, 0, 0.495, 1, 0.505},
            {1, 0, 0.5, 1, 0.5}, 200},
           {"crossing beyond the ends", {1, 0, 0.4, 0.4, 0.45}, {1, 0.6, 0, 0.6, 1}, 0},
           {"far apart", {3, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, 0}}) {
    SCOPED_TRACE(c.what);
    const Words b = geomrec::uvSegment(c.b.u0, c.b.v0, c.b.u1, c.b.v1, c.b.iu);
    const Words straight = geomrec::uvSegment(c.a.u0, c.a.v0, c.a.u1, c.a.v1, c.a.iu);
    const R8 du = c.a.u1 - c.a.u0, dva = c.a.v1 - c.a.v0;
    const Words bent = geomrec::uvCurve({{c.a.iu, 1, {c.a.u0, du / 2, du / 2}, {c.a.v0, dva / 2, dva / 2}}});
    Columns x(10), y(10);
    ASSERT_EQ(x.run(grid, straight, kWhole, b, kWhole, tol, false), 0);
    ASSERT_EQ(y.run(grid, bent, kWhole, b, kWhole, tol, false), 0);
    EXPECT_EQ(x.count, c.count);
    expectSameAnswer(x, y, [](R8 t) { return (t + t * t) / 2; }, [](R8 t) { return t; });
  }
}

// A crossing found from two pairs of arcs (at the joint of two arcs of the first curve, at
// the seam, or where a start meets a root already found) is given once; two crossings 1.5
// TOL(1) apart stay two.  Each against the second curve written as a generator v(t) =
// (t + t^2)/2, subdivided, whose parameter maps back to (t + t^2)/2: the same count
// (singles + 100 x pieces), points, parameters and order within TOL(2)/100.
TEST_F(GeometryCrossings, CrossingsFoundTwiceAreGivenOnce) {
  const auto cyl = shapes()[0];  // r 2, z from 3 to 7, 4 x 1 cells: 3.14 a unit of u, 4 of v
  const void* grid = cyl.record.grid.data();
  const R8 tol = geo::tol(1), dv = tol / 4;  // TOL(1) along v in space
  std::vector<geomrec::UvPolyArc> circle;
  for (I4 k = 1; k <= 4; ++k) circle.push_back({k, 1, {0, 1}, {0.5, 0}});
  std::vector<geomrec::UvPolyArc> halves;  // two arcs a cell
  for (I4 k = 1; k <= 4; ++k)
    for (const R8 u0 : {0.0, 0.5}) halves.push_back({k, 1, {u0, 0.5}, {0.5, 0}});
  const std::vector<geomrec::UvPolyArc> zigzag{{1, 1, {0.4, 0.2}, {0.5, 1.5 * dv}},
                                               {1, 1, {0.6, -0.2}, {0.5 + 1.5 * dv, 1.5 * dv}}};
  struct Case {
    const char* what;
    const std::vector<geomrec::UvPolyArc>* first;
    I4 iu;
    R8 u;  // the generator, in cell iu
    I4 count;
  };
  const Case cases[] = {
      {"the circle at the seam", &circle, 1, 0.0, 1},
      {"the circle at the seam's other side", &circle, 4, 1.0, 1},
      {"the circle at a joint of its arcs", &circle, 2, 0.0, 1},
      {"the circle at a joint, from the cell before", &circle, 1, 1.0, 1},
      {"the circle inside an arc", &circle, 3, 0.5, 1},
      {"eight arcs, at a joint inside a cell", &halves, 3, 0.5, 1},
      {"eight arcs, at the seam", &halves, 1, 0.0, 1},
      {"a zigzag crossing twice, 1.5 TOL(1) apart", &zigzag, 1, 0.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Words a = geomrec::uvCurve(*c.first);
    const Words la = geomrec::edgeLimits(1, I4(c.first->size()), 0.0, 1.0);
    const Words straight = geomrec::uvSegment(c.u, 0, c.u, 1, c.iu);
    const Words bent = geomrec::uvCurve({{c.iu, 1, {c.u, 0, 0}, {0, 0.5, 0.5}}});
    Columns x(10), y(10);
    ASSERT_EQ(x.run(grid, a, la, straight, kWhole, tol, false), 0);
    ASSERT_EQ(y.run(grid, a, la, bent, kWhole, tol, false), 0);
    EXPECT_EQ(x.count, c.count);
    expectSameAnswer(x, y, [](R8 t) { return t; }, [](R8 t) { return (t + t * t) / 2; });
  }
}

// Iso lines of a cylinder grid as the second curve: a generator (u constant on cells of
// degree one in v), whose image is a segment and whose feet are its projections, and a
// circle (v constant), whose feet are sampled; each against the same image written as
// p0 + (p1 - p0)(t + t^2)/2, whose feet are always sampled and refined by Newton, and whose
// parameter maps back to (t + t^2)/2 (so does its used range).  The first curve crosses
// the second, ends near it, runs along it or touches it tangentially.  Both give the
// expected count (singles + 100 x pieces) and the same points, parameters and order within
// TOL(2)/100.
TEST_F(GeometryCrossings, IsoLineFeetAgreeWithTheGeneralSearch) {
  const auto cyl = shapes()[0];  // r 2, z from 3 to 7, 4 x 1 cells: 3.14 a unit of u, 4 of v
  const void* grid = cyl.record.grid.data();
  const R8 tol = geo::tol(1), du = tol / 3.14159, dv = tol / 4;  // TOL(1) along u and v in space
  struct Case {
    const char* what;
    geomrec::UvPolyArc a;
    R8 u0, v0, u1, v1;  // the second curve, in cell 1
    R8 t0, t1;          // its used range (of the bent form)
    I4 count;
  };
  const Case cases[] = {
      {"an iso line crossing", {1, 1, {0, 1}, {0.5, 0}}, 0.5, 0, 0.5, 1, 0, 1, 1},
      {"a diagonal crossing", {1, 1, {0.2, 0.6}, {0.1, 0.8}}, 0.5, 0, 0.5, 1, 0, 1, 1},
      {"an end on its inside", {1, 1, {0.1, 0.4}, {0.3, 0}}, 0.5, 0, 0.5, 1, 0, 1, 1},
      {"an end 0.9 TOL(1) short", {1, 1, {0.1, 0.4 - 0.9 * du}, {0.3, 0}}, 0.5, 0, 0.5, 1, 0, 1, 1},
      {"an end 1.1 TOL(1) short", {1, 1, {0.1, 0.4 - 1.1 * du}, {0.3, 0}}, 0.5, 0, 0.5, 1, 0, 1, 0},
      {"end on end", {1, 1, {0.5, 0.4}, {1, 0}}, 0.5, 0, 0.5, 1, 0, 1, 1},
      {"along it, 0.5 TOL(1) off", {1, 1, {0.5 + 0.5 * du, 0}, {0.2, 0.6}}, 0.5, 0, 0.5, 1, 0, 1, 200},
      {"along it, 2 TOL(1) off", {1, 1, {0.5 + 2 * du, 0}, {0.2, 0.6}}, 0.5, 0, 0.5, 1, 0, 1, 0},
      {"along it, 0.99 TOL(1) off", {1, 1, {0.5 + 0.99 * du, 0}, {0.2, 0.6}}, 0.5, 0, 0.5, 1, 0, 1, 200},
      {"along it, 1.01 TOL(1) off", {1, 1, {0.5 + 1.01 * du, 0}, {0.2, 0.6}}, 0.5, 0, 0.5, 1, 0, 1, 0},
      {"a crossing on the seam", {1, 1, {0, 1}, {0.5, 0}}, 0, 0, 0, 1, 0, 1, 1},
      {"overlapping past its end", {1, 1, {0.5, 0}, {0.5, 0.5}}, 0.5, 0, 0.5, 0.7, 0, 1, 200},
      {"crossing at a small angle", {1, 1, {0.495, 0.01}, {0, 1}}, 0.5, 0, 0.5, 1, 0, 1, 200},
      {"touching tangentially", {1, 1, {1, -2, 2}, {0, 1, 0}}, 0.5, 0, 0.5, 1, 0, 1, 1},
      {"over part of its range", {1, 1, {0.2, 0.6}, {0.1, 0.8}}, 0.5, 0, 0.5, 1, 0.25, 0.75, 1},
      {"beyond its range", {1, 1, {0.2, 0.6}, {0.1, 0.8}}, 0.5, 0, 0.5, 1, 0.75, 1, 0},
      {"a circle crossed", {1, 1, {0.5, 0}, {0, 1}}, 0, 0.5, 1, 0.5, 0, 1, 1},
      {"along a circle, 0.5 TOL(1) off", {1, 1, {0.2, 0.6}, {0.5 + 0.5 * dv, 0}}, 0, 0.5, 1, 0.5, 0, 1, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Words a = geomrec::uvCurve({c.a});
    const Words straight = geomrec::uvSegment(c.u0, c.v0, c.u1, c.v1);
    const R8 hu = (c.u1 - c.u0) / 2, hv = (c.v1 - c.v0) / 2;
    const Words bent = geomrec::uvCurve({{1, 1, {c.u0, hu, hu}, {c.v0, hv, hv}}});
    R8 (*back)(R8) = [](R8 t) { return (t + t * t) / 2; };
    const Words ls = geomrec::edgeLimits(1, 1, back(c.t0), back(c.t1)), lb = geomrec::edgeLimits(1, 1, c.t0, c.t1);
    Columns x(10), y(10);
    ASSERT_EQ(x.run(grid, a, kWhole, straight, ls, tol, false), 0);
    ASSERT_EQ(y.run(grid, a, kWhole, bent, lb, tol, false), 0);
    EXPECT_EQ(x.count, c.count);
    expectSameAnswer(x, y, [](R8 t) { return t; }, back);
  }
}

}  // namespace

namespace {

// The cells' speeds, which scale what counts as near in the grid's parameters, are kept by
// the grid's bytes: a grid rewritten in place is measured anew.  Two iso lines 0.5 TOL(1)
// apart on a cylinder of radius 2 run along each other; on one of radius 2000 they are
// 500 TOL(1) apart.
TEST_F(GeometryCrossings, AGridRewrittenInPlaceIsMeasuredAnew) {
  const R8 tol = geo::tol(1), du = 0.5 * tol / (2 * std::numbers::pi / 4);  // 0.5 TOL(1) at r = 2
  const Words small = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * std::numbers::pi, {1, 0, 0}).grid;
  const Words large = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2000.0, 0.0, 2 * std::numbers::pi, {1, 0, 0}).grid;
  ASSERT_EQ(small.size(), large.size());
  const Words a = geomrec::uvSegment(0.5, 0, 0.5, 1), b = geomrec::uvSegment(0.5 + du, 0, 0.5 + du, 1);
  Words grid = large;
  Columns c(10);
  ASSERT_EQ(c.run(grid.data(), a, kWhole, b, kWhole, tol, false), 0);
  EXPECT_EQ(c.count, 0);
  grid = small;
  ASSERT_EQ(c.run(grid.data(), a, kWhole, b, kWhole, tol, false), 0);
  EXPECT_EQ(c.count, 200);
}

}  // namespace

namespace {

// Two straight arcs of a tilted plane (read once as lines) against the same images through
// the general search: the first arc also written as u(t) = a0 + (a1 - a0)(t + t^2)/2, which
// is subdivided and refined on its polynomial, and whose parameter maps back to (t + t^2)/2.
// Both give the expected count (singles + 100 x pieces) and the same arcs, points and
// parameters within TOL(2)/100; the first arc over all of its range or over [0.25, 0.75].
TEST_F(GeometryCrossings, LinesAgreeWithTheGeneralSearch) {
  const Words plane = geomrec::planeRecord({1, 2, 3}, {1, 1, 0}, {0, 0.5, 1});
  const R8 tol = geo::tol(1);
  struct Case {
    const char* what;
    R8 a[4], b[4];
    bool part;  // the first arc over [0.25, 0.75]
    I4 count;
  };
  for (const Case& c : std::vector<Case>{
           {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, false, 1},
           {"crossing inside the part used", {-2, -2, 4, 4}, {0, 2, 2, 0}, true, 1},
           {"crossing beyond the part used", {-2, -2, 4, 4}, {0, 6, 6, 0}, true, 0},
           {"crossing at the end of the part used", {-2, -2, 4, 4}, {0, 5, 5, 0}, true, 1},
           {"an end on the other's inside", {0, 0, 2, 0}, {1, 0, 1, 3}, false, 1},
           {"ends touching at an angle", {0, 0, 1, 0}, {1, 0, 2, 1}, false, 1},
           {"ends touching, collinear", {0, 0, 1, 0}, {1, 0, 3, 0}, false, 1},
           {"overlapping, the same way", {0, 0, 2, 0}, {1, 0, 3, 0}, false, 200},
           {"overlapping, opposite ways", {0, 0, 2, 0}, {3, 0, 1, 0}, false, 200},
           {"one inside the other", {0, 0, 4, 0}, {3, 0, 1, 0}, false, 200},
           {"the part used inside the other", {-2, 0, 6, 0}, {0, 0, 4, 0}, true, 200},
           {"collinear, apart by 0.5 TOL(1)", {0, 0, 1, 0}, {1 + 0.5 * tol, 0, 3, 0}, false, 1},
           {"collinear, apart by 2 TOL(1)", {0, 0, 1, 0}, {1 + 2 * tol, 0, 3, 0}, false, 0},
           {"parallel, 0.5 TOL(1) apart", {0, 0, 2, 0}, {0.5, 0.5 * tol, 3, 0.5 * tol}, false, 200},
           {"parallel, 2 TOL(1) apart", {0, 0, 2, 0}, {0.5, 2 * tol, 3, 2 * tol}, false, 0},
           {"parallel, 2 TOL(1) apart, end to end", {0, 0, 2, 0}, {2, 2 * tol, 3, 2 * tol}, false, 0},
           {"nearly parallel, 1.5 to 2 TOL(1) apart", {0, 0, 2, 0}, {0, 1.5 * tol, 2, 1.5 * tol + 1e-6}, false, 0},
           {"nearly parallel, across TOL(1) along the way", {0, 0, 2, 0}, {0, tol - 5e-7, 2, tol + 5e-7}, false,
            200},
           {"near-parallel, within TOL(1) throughout", {0, 0.2 * tol, 2, 0.8 * tol}, {0, 0, 2, 0}, false, 200},
           {"near-parallel, parting at a quarter and three quarters", {0, -2 * tol, 4, 2 * tol}, {0, 0, 4, 0},
            false, 200},
           {"a small angle, the piece ends where they part", {0, -0.01, 1, 0.01}, {0, 0, 1, 0}, false, 200},
           {"a steep enough angle for a crossing", {0, -0.5, 1, 0.5}, {0, 0, 1, 0}, false, 1},
           {"an end 0.9 TOL(1) short of the other", {0, 0, 2, 0}, {1, 0.9 * tol, 1, 3}, false, 1},
           {"an end 1.1 TOL(1) short of the other", {0, 0, 2, 0}, {1, 1.1 * tol, 1, 3}, false, 0},
           {"ends 0.9 TOL(1) apart at an angle", {0, 0, 1, 0}, {1 + 0.9 * tol, 0, 2, 1}, false, 1},
           {"the lines cross beyond the ends", {0, 0, 1, 0}, {2, -1, 2, 1}, false, 0}}) {
    SCOPED_TRACE(c.what);
    const Words b = geomrec::uvSegment(c.b[0], c.b[1], c.b[2], c.b[3]);
    const Words straight = geomrec::uvSegment(c.a[0], c.a[1], c.a[2], c.a[3]);
    const R8 du = c.a[2] - c.a[0], dv = c.a[3] - c.a[1];
    const Words bent = geomrec::uvCurve({{1, 1, {c.a[0], du / 2, du / 2}, {c.a[1], dv / 2, dv / 2}}});
    // (t + t^2) / 2 = 0.25 and 0.75
    const R8 b0 = (std::sqrt(3.0) - 1) / 2, b1 = (std::sqrt(7.0) - 1) / 2;
    const Words x0 = c.part ? geomrec::edgeLimits(1, 1, 0.25, 0.75) : kWhole;
    const Words y0 = c.part ? geomrec::edgeLimits(1, 1, b0, b1) : kWhole;
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(swapped ? "the first arc second" : "the first arc first");
      Columns x(10), y(10);
      if (swapped) {
        ASSERT_EQ(x.run(plane.data(), b, kWhole, straight, x0, tol, true), 0);
        ASSERT_EQ(y.run(plane.data(), b, kWhole, bent, y0, tol, true), 0);
      } else {
        ASSERT_EQ(x.run(plane.data(), straight, x0, b, kWhole, tol, true), 0);
        ASSERT_EQ(y.run(plane.data(), bent, y0, b, kWhole, tol, true), 0);
      }
      EXPECT_EQ(x.count, c.count);
      expectSameAsBent(x, y, swapped);
    }
  }
}

}  // namespace

namespace {

// A grid's closure is kept with the grid's bytes at the distance it was told at: a cylinder
// open by a gap of 5e-5 at its seam is closed at TOL(1) / 10 = 1e-4, where an arc ending at
// the gap meets the seam's iso line, and open at TOL(1) / 10 = 1e-5, where the two lie four
// cells apart; asked again at 1e-4 it is closed again.
TEST_F(GeometryCrossings, AGridsClosureFollowsTheTolerance) {
  const R8 gap = 5e-5, r = 2.0;
  const geomrec::Surface open = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, r, 0.0, 2 * kPi - gap / r, {1, 0, 0});
  const Words a = geomrec::uvSegment(0.5, 0.5, 1.0, 0.5, 4), seam = geomrec::uvSegment(0, 0, 0, 1, 1);
  const R8 tol = 1e-3;
  for (const auto& [tol1, count] : {std::pair{1e-3, 1}, std::pair{1e-4, 0}, std::pair{1e-3, 1}}) {
    SCOPED_TRACE(tol1);
    hosttest::setTol(1, tol1);
    Columns c(10);
    ASSERT_EQ(c.run(open.grid.data(), a, kWhole, seam, kWhole, tol, false), 0);
    EXPECT_EQ(c.count, count);
  }
  hosttest::setTol(1, 1e-3);
}

}  // namespace

namespace {

// Two stretches of one straight arc each, on a tilted plane off the origin, the first the
// middle arc of three used over [0.2, 0.9]: answered as the general search answers the
// same segments with the first bent along its line ((t + t^2) / 2, the same points), which
// it cannot take in closed form: the same count, arcs, parameters and points within
// TOL(2)/100, in the same order, either curve first.
TEST_F(GeometryCrossings, StraightPairsAgreeWithTheGeneralSearchOnATiltedPlane) {
  const Words plane = geomrec::planeRecord({10, -3, 2}, {1, 2, 0.5}, {0, 1, 3});
  const R8 tol = geo::tol(1);
  struct Case {
    const char* what;
    R8 a[4], b[4];  // the first over its used part, the second whole
    I4 count;
  };
  const R8 s3 = 0.3 / std::sqrt(1 - 0.09), s2 = 0.2 / std::sqrt(1 - 0.04);  // slopes of sines 0.3 and 0.2
  for (const Case& c : std::vector<Case>{
           {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, 1},
           {"crossing at a sine of 0.3", {0, -s3, 2, s3}, {0, 0, 2, 0}, 1},
           {"crossing at a sine of 0.2, where they run together", {0, -s2, 2, s2}, {0, 0, 2, 0}, 200},
           {"the first's end on the second's inside", {1, 0, 1, 3}, {0, 0, 2, 0}, 1},
           {"the second's end on the first's inside", {0, 0, 2, 0}, {1, 3, 1, 0}, 1},
           {"ends touching at an angle", {0, 0, 1, 0}, {1, 0, 2, 1}, 1},
           {"ends 0.9 TOL(1) apart at an angle", {0, 0, 1, 0}, {1 + 0.9 * tol, 0, 2, 1}, 1},
           {"ends 1.1 TOL(1) apart at an angle", {0, 0, 1, 0}, {1 + 1.1 * tol, 0, 2, 1}, 0},
           {"an end 0.5 TOL(1) short of the other", {0, 0, 2, 0}, {1, 0.5 * tol, 1, 3}, 1},
           {"an end 0.5 TOL(1) short of the other at an angle", {0, 0, 2, 0}, {1, 0.5 * tol, 3, 2 + 0.5 * tol}, 1},
           {"the lines cross just beyond both ends", {0, 0, 1, 0}, {1 + 0.3 * tol, -0.3 * tol, 2, -1}, 1},
           {"the lines cross beyond the ends", {0, 0, 1, 0}, {2, -1, 2, 1}, 0},
           {"apart", {0, 0, 1, 1}, {3, 0, 4, -1}, 0},
           {"collinear, overlapping the same way", {0, 0, 2, 0}, {1, 0, 3, 0}, 200},
           {"collinear, one inside the other", {0, 0, 4, 0}, {1, 0, 3, 0}, 200},
           {"collinear, one inside the other reversed", {0, 0, 4, 0}, {3, 0, 1, 0}, 200},
           {"collinear, the same segment reversed", {0, 0, 2, 0}, {2, 0, 0, 0}, 200},
           {"collinear, ends touching", {0, 0, 1, 0}, {1, 0, 3, 0}, 1},
           {"parallel, 2 TOL(1) apart", {0, 0, 2, 0}, {0.5, 2 * tol, 3, 2 * tol}, 0},
           {"parallel, far apart", {0, 0, 2, 0}, {0, 1, 2, 1}, 0},
           {"nearly parallel, 1.5 to 2 TOL(1) apart", {0, 0, 2, 0}, {0, 1.5 * tol, 2, 1.5 * tol + 1e-6}, 0},
           {"nearly parallel, far apart", {0, 0, 2, 0}, {0, 1, 2, 1.002}, 0},
           {"a segment shorter than the tolerance across another", {1, -0.25 * tol, 1, 0.25 * tol}, {0, 0, 2, 0},
            1},
           {"a short segment ending on another", {1, 0, 1, 1e-3}, {0, 0, 2, 0}, 1},
           // a face of the box [0, 10]^3 and the section of the box moved by (5, 5, 5) across it
           {"the face's edge and the section's end on it", {0, 10, 10, 10}, {5, 5, 5, 10}, 1},
           {"the section's end on the face's other edge", {5, 5, 10, 5}, {10, 0, 10, 10}, 1},
           {"the section's two pieces at their corner", {5, 5, 5, 10}, {5, 5, 10, 5}, 1},
           {"the section's piece and an edge it misses", {5, 5, 5, 10}, {0, 0, 10, 0}, 0}}) {
    SCOPED_TRACE(c.what);
    // arc 2 at (a[0], a[1]) for t = 0.2 and (a[2], a[3]) for t = 0.9
    const R8 du = (c.a[2] - c.a[0]) / 0.7, dv = (c.a[3] - c.a[1]) / 0.7;
    const R8 u0 = c.a[0] - 0.2 * du, v0 = c.a[1] - 0.2 * dv;
    const geomrec::UvPolyArc before{1, 1, {-5, 1, 0}, {-5, 0, 0}}, after{1, 1, {20, 0, 0}, {20, 1, 0}};
    const Words straight = geomrec::uvCurve({before, {1, 1, {u0, du, 0}, {v0, dv, 0}}, after});
    const Words bent = geomrec::uvCurve({before, {1, 1, {u0, du / 2, du / 2}, {v0, dv / 2, dv / 2}}, after});
    auto unbent = [](R8 x) { return (std::sqrt(1 + 8 * x) - 1) / 2; };  // (t + t^2) / 2 = x
    const Words part = geomrec::edgeLimits(2, 2, 0.2, 0.9), bentPart = geomrec::edgeLimits(2, 2, unbent(0.2), unbent(0.9));
    const Words b = geomrec::uvSegment(c.b[0], c.b[1], c.b[2], c.b[3]);
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(swapped ? "the second curve first" : "the first curve first");
      Columns x(10), y(10);
      if (swapped) {
        ASSERT_EQ(x.run(plane.data(), b, kWhole, straight, part, tol, true), 0);
        ASSERT_EQ(y.run(plane.data(), b, kWhole, bent, bentPart, tol, true), 0);
      } else {
        ASSERT_EQ(x.run(plane.data(), straight, part, b, kWhole, tol, true), 0);
        ASSERT_EQ(y.run(plane.data(), bent, bentPart, b, kWhole, tol, true), 0);
      }
      EXPECT_EQ(x.ier, 0);
      EXPECT_EQ(x.count, c.count);
      expectSameAsBent(x, y, swapped);
      for (int k = 0; k < x.count % 100 + x.count / 100; ++k) EXPECT_EQ((swapped ? x.arcs2 : x.arcs1)[k], 2) << k;
    }
  }
}

}  // namespace

namespace {

// Two stretches of one straight arc each on a plane, answered by xararp in closed form,
// against the general search and classification of the same records (xarapf, which keeps
// its first curve's boxes in a table and takes no closed form): the same count, the same
// entries in the same order, the parameters and points to the bit where the search settles
// them exactly and within TOL(2)/100 elsewhere.  The records as phase 1 writes them and
// others: a stretch over part of its arc, the second arc of a curve, an arc number past the
// last (a closed curve's wrap), an order-3 arc of no t^2 term, a tilted plane off the origin.
TEST_F(GeometryCrossings, StraightStretchesInClosedFormAgreeWithTheGeneralPath) {
  const R8 tol = geo::tol(1);
  const Words tilted = geomrec::planeRecord({3, -2, 5}, {0.6, 0.8, 0}, {0, 0, 1});
  struct Case {
    const char* what;
    const Words* plane;
    Words c1, l1, c2, l2;
    I4 count;    // singles + 100 x pieces
    bool exact;  // the general path's parameters and points are exact
  };
  const Words whole = kWhole;
  const Words twoArcs = geomrec::uvCurve({{1, 1, {5, 1}, {5, 0}}, {1, 1, {0, 2}, {0, 2}}});  // the second: (0,0)-(2,2)
  const Words cubic = geomrec::uvCurve({{1, 1, {0, 0.5, 0}, {2, -0.5, 0}}});              // (0,2)-(0.5,1.5)
  const std::vector<Case> cases{
      {"crossing", &kPlane, geomrec::uvSegment(0, 0, 2, 2), whole, geomrec::uvSegment(0, 2, 2, 0), whole, 1, true},
      {"crossing, tilted plane", &tilted, geomrec::uvSegment(0, 0, 2, 2), whole, geomrec::uvSegment(0, 2, 2, 0), whole,
       1, false},
      {"crossing off the middles", &kPlane, geomrec::uvSegment(0, 0, 3, 1), whole, geomrec::uvSegment(1, -1, 0.5, 2),
       whole, 1, false},
      {"an end on the other's inside", &kPlane, geomrec::uvSegment(0, 0, 2, 0), whole, geomrec::uvSegment(1, 0, 1, 3),
       whole, 1, true},
      {"ends touching at an angle", &kPlane, geomrec::uvSegment(0, 0, 1, 0), whole, geomrec::uvSegment(1, 0, 2, 1),
       whole, 1, true},
      {"ends touching, tilted plane", &tilted, geomrec::uvSegment(0, 0, 1, 0), whole, geomrec::uvSegment(1, 0, 2, 1),
       whole, 1, false},
      {"parallel, apart by twice the tolerance", &kPlane, geomrec::uvSegment(0, 0, 2, 0), whole,
       geomrec::uvSegment(0, 2 * tol, 2, 2 * tol), whole, 0, true},
      {"parallel within the tolerance", &kPlane, geomrec::uvSegment(0, 0, 2, 0), whole,
       geomrec::uvSegment(0.5, tol / 2, 1.5, tol / 2), whole, 200, false},
      {"collinear overlapping", &kPlane, geomrec::uvSegment(0, 0, 4, 0), whole, geomrec::uvSegment(3, 0, 1, 0), whole,
       200, true},
      {"collinear apart", &kPlane, geomrec::uvSegment(0, 0, 1, 0), whole, geomrec::uvSegment(1 + 2 * tol, 0, 3, 0),
       whole, 0, true},
      {"an end 0.9 TOL(1) short of the other", &kPlane, geomrec::uvSegment(0, 0, 2, 0), whole,
       geomrec::uvSegment(1, 0.9 * tol, 1, 3), whole, 1, false},
      {"an end 1.1 TOL(1) short of the other", &kPlane, geomrec::uvSegment(0, 0, 2, 0), whole,
       geomrec::uvSegment(1, 1.1 * tol, 1, 3), whole, 0, true},
      {"nearest within twice the tolerance, apart", &kPlane, geomrec::uvSegment(0, 0, 2, 0), whole,
       geomrec::uvSegment(1, 1.5 * tol, 1, 3), whole, 0, true},
      {"the lines cross beyond the ends", &kPlane, geomrec::uvSegment(0, 0, 1, 0), whole,
       geomrec::uvSegment(2, -1, 2, 1), whole, 0, true},
      {"far apart", &kPlane, geomrec::uvSegment(0, 0, 1, 1), whole, geomrec::uvSegment(5, 0, 6, 1), whole, 0, true},
      {"shallow, below half a degree", &kPlane, geomrec::uvSegment(0, 0, 4, 0), whole,
       geomrec::uvSegment(0, -0.01, 4, 0.01), whole, 200, false},
      {"part of each arc", &kPlane, geomrec::uvSegment(0, 0, 4, 4), geomrec::edgeLimits(1, 1, 0.125, 0.75),
       geomrec::uvSegment(0, 4, 4, 0), geomrec::edgeLimits(1, 1, 0.25, 0.5), 1, true},
      {"part of an arc that stops short", &kPlane, geomrec::uvSegment(0, 0, 4, 4), geomrec::edgeLimits(1, 1, 0.0, 0.25),
       geomrec::uvSegment(0, 4, 4, 0), whole, 0, true},
      {"the second arc of a curve", &kPlane, twoArcs, geomrec::edgeLimits(2, 2, 0.0, 1.0),
       geomrec::uvSegment(0, 2, 2, 0), whole, 1, true},
      {"an arc number past the last", &kPlane, twoArcs, geomrec::edgeLimits(3, 3, 0.0, 1.0),
       geomrec::uvSegment(5.5, 4, 5.5, 6), whole, 1, true},
      {"an order-3 arc of no t^2 term", &kPlane, cubic, whole, geomrec::uvSegment(0, 1, 1, 2), whole, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const void* plane = c.plane->data();
    Columns closed(10), general(10);
    ASSERT_EQ(closed.run(plane, c.c1, c.l1, c.c2, c.l2, tol, true), 0);
    I4 handle = 0, position = 0, size = 0;
    ASSERT_EQ(xarapf(plane, c.c1.data(), c.l1.data(), c.c2.data(), c.l2.data(), tol, general.arcs1.data(),
                     general.arcs2.data(), general.t1.data(), general.t2.data(), general.points.data(), general.count,
                     general.ier, 10, handle, position, size),
              0);
    if (handle != 0) detes(handle);
    EXPECT_EQ(closed.ier, 0);
    ASSERT_EQ(general.count, c.count);
    ASSERT_EQ(closed.count, general.count);
    const R8 close = geo::tol(2) / 100;
    for (int k = 0; k < c.count % 100 + c.count / 100; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(closed.arcs1[k], general.arcs1[k]);
      EXPECT_EQ(closed.arcs2[k], general.arcs2[k]);
      if (c.exact) {
        EXPECT_EQ(closed.t1[k], general.t1[k]);
        EXPECT_EQ(closed.t2[k], general.t2[k]);
        for (int d = 0; d < 3; ++d) EXPECT_EQ(closed.points[3 * k + d], general.points[3 * k + d]);
      } else {
        EXPECT_NEAR(closed.t1[k], general.t1[k], close);
        EXPECT_NEAR(closed.t2[k], general.t2[k], close);
        EXPECT_NEAR(dist(closed.point(k), general.point(k)), 0, close);
      }
    }
  }
}

}  // namespace
