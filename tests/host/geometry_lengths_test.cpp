// Lengths and loop integrals: longa, longa2, puces, places, pouces, lonare, lipar, ansfa2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/fit.h"
#include "host/geometry/kernel.h"
#include "host/geometry/lengths.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

class GeometryLengths : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A quarter circle of radius r in the plane z = 0 as one SpaceArc of order 10.
std::array<std::vector<double>, 3> quarterCircle(double r, double theta0) {
  const auto trig = geo::trigInterpolant(theta0, theta0 + kPi / 2, geo::kFitOrder);
  std::array<std::vector<double>, 3> a;
  for (int k = 0; k < geo::kFitOrder; ++k) {
    a[0].push_back(r * trig.cos[k]);
    a[1].push_back(r * trig.sin[k]);
    a[2].push_back(0.0);
  }
  return a;
}

TEST_F(GeometryLengths, StraightAndCircularArcsMeasureTheirExactLength) {
  const Shape cylinder = shapes()[0];  // r 2, 4 columns over the full turn, height 4
  const auto grid = cylinder.record.grid.data();
  struct Case {
    const char* name;
    geomrec::UvPolyArc arc;
    double t1, t2, length;
  };
  const Case cases[] = {
      {"circle, whole cell", {2, 1, {0.0, 1.0}, {0.5, 0.0}}, 0.0, 1.0, 2 * kPi / 4 * 2.0},
      {"circle, part, backwards", {2, 1, {0.0, 1.0}, {0.5, 0.0}}, 0.75, 0.25, 0.5 * kPi},
      {"generator", {3, 1, {0.25, 0.0}, {0.0, 1.0}}, 0.0, 1.0, 4.0},
      {"helix", {1, 1, {0.0, 1.0}, {0.0, 1.0}}, 0.0, 1.0, std::hypot(kPi, 4.0)},
  };
  for (const Case& c : cases) {
    const Words w = geomrec::uvCurve({c.arc});
    EXPECT_NEAR(pouces(grid, rec::word(w.data(), 2), c.t1, c.t2), c.length, 1e-9) << c.name;
  }
  const Words plane = geomrec::planeRecord({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  const Words seg = geomrec::uvSegment(1, 1, 4, 5);
  EXPECT_NEAR(places(plane.data(), rec::word(seg.data(), 2), 0.0, 1.0), 5.0, 1e-12);
  EXPECT_NEAR(places(plane.data(), rec::word(seg.data(), 2), 0.2, 0.6), 2.0, 1e-12);
  const Words circle = spaceCurve({quarterCircle(3.0, 0.0)});
  EXPECT_NEAR(puces(rec::word(circle.data(), 2), 3, 0.0, 1.0), 3.0 * kPi / 2, 1e-9);
  EXPECT_EQ(puces(rec::word(circle.data(), 2), 2, 0.0, 1.0), 0.0);
}

geomrec::UvPolyArc uvOf(const std::array<std::vector<double>, 3>& arc) { return {1, 1, arc[0], arc[1]}; }

// Lengths against the adaptive integral of the image's speed through a std::function (the
// way every length was measured before), and the bounds for a comparison against their
// threshold on both sides of it.
TEST_F(GeometryLengths, ArcLengthsAgreeWithTheIntegratedSpeed) {
  const Shape cylinder = shapes()[0];  // r 2, 4 columns over the full turn, height 4
  const Words tilted = geomrec::planeRecord({1, 2, 3}, {0.6, 0.8, 0.0}, {0.0, 0.0, 1.0});
  const geo::Support grid{cylinder.record.grid.data(), geo::kLimitedSurface}, plane{tilted.data(), geo::kPlane};
  const Point3 o{1, -2, 0.5}, ex{1, 0, 0}, ey{0, 0.6, 0.8};
  const int order = geo::kFitOrder;
  std::array<std::vector<double>, 3> padded = segment({1, 2, 3}, {4, -2, 3});
  for (auto& c : padded) c.resize(6, 0.0);
  // The same segment walked unevenly: p + d (t + t^2) / 2.
  const std::array<std::vector<double>, 3> uneven{std::vector<double>{0.0, 1.5, 1.5}, {1.0, -2.0, -2.0}, {0.0, 0.0, 0.0}};
  struct Case {
    const char* name;
    Words curve;
    std::optional<geo::Support> support;  // none: a SpaceArc
    double t0, t1;
  };
  const Case cases[] = {
      {"space line", spaceCurve({segment({0, 0, 0}, {3, 4, 12})}), std::nullopt, 0.0, 1.0},
      {"space line, order 6, part backwards", spaceCurve({padded}), std::nullopt, 0.9, 0.3},
      {"space line walked unevenly", spaceCurve({uneven}), std::nullopt, 0.0, 1.0},
      {"space quarter circle", spaceCurve({ellipseArc(o, ex, ey, 3, 3, 0, kPi / 2, order)}), std::nullopt, 0.0, 1.0},
      {"space circle, part backwards", spaceCurve({ellipseArc(o, ex, ey, 3, 3, 0.3, 1.2, order)}), std::nullopt, 0.7,
       0.2},
      {"space full circle", spaceCurve({ellipseArc(o, ex, ey, 2, 2, 0, 2 * kPi, 21)}), std::nullopt, 0.0, 1.0},
      {"space ellipse", spaceCurve({ellipseArc(o, ex, ey, 5, 1.5, 0, kPi / 2, order)}), std::nullopt, 0.1, 0.8},
      {"space arc below TOL(2)", spaceCurve({ellipseArc(o, ex, ey, 3, 3, 0, kPi / 2, order)}), std::nullopt, 0.5,
       0.5 + 1e-6},
      {"plane line", geomrec::uvSegment(1, 1, 4, 5), plane, 0.2, 0.6},
      {"plane quarter circle", geomrec::uvCurve({uvOf(ellipseArc({1, 2, 0}, {1, 0, 0}, {0, 1, 0}, 3, 3, 0, kPi / 2,
                                                                 order))}),
       plane, 0.0, 1.0},
      {"plane full circle", geomrec::uvCurve({uvOf(ellipseArc({1, 2, 0}, {1, 0, 0}, {0, 1, 0}, 3, 3, 0, 2 * kPi, 21))}),
       plane, 1.0, 0.0},
      {"plane ellipse, part", geomrec::uvCurve({uvOf(ellipseArc({0, 0, 0}, {0.6, 0.8, 0}, {-0.8, 0.6, 0}, 4, 1, 0,
                                                                kPi / 2, order))}),
       plane, 0.25, 0.9},
      {"cylinder circle, whole cell", geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.5, 0.0}}}), grid, 0.0, 1.0},
      {"cylinder circle, part backwards", geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.5, 0.0}}}), grid, 0.75, 0.25},
      {"cylinder generator", geomrec::uvCurve({{3, 1, {0.25, 0.0}, {0.0, 1.0}}}), grid, 0.0, 1.0},
      {"cylinder helix", geomrec::uvCurve({{1, 1, {0.0, 1.0}, {0.0, 1.0}}}), grid, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    const std::byte* arc = rec::word(c.curve.data(), 2);
    const std::function<double(double)> speed = [&](double t) {
      if (!c.support) return geo::norm(geo::spaceArcEval(arc, t, 1));
      return geo::norm(geo::uvImage(*c.support, arc, t, 1).value_or(Point3{}));
    };
    const double before = geo::integrate(speed, std::min(c.t0, c.t1), std::max(c.t0, c.t1), 1e-9,
                                         1e-15 * std::fabs(c.t1 - c.t0));
    const auto upTo = [&](double least) {
      return c.support ? geo::uvArcLengthUpTo(*c.support, arc, c.t0, c.t1, least)
                       : geo::spaceArcLengthUpTo(arc, c.t0, c.t1, least);
    };
    const double now = c.support ? geo::uvArcLength(*c.support, arc, c.t0, c.t1) : geo::spaceArcLength(arc, c.t0, c.t1);
    ASSERT_GT(before, 0.0) << c.name;
    EXPECT_NEAR(now, before, 1e-12 * before) << c.name;
    for (const double least : {geo::tol(2), 0.5 * before, 0.999 * before, 1.001 * before, 2.0 * before}) {
      const double bound = upTo(least);
      EXPECT_EQ(bound >= least, before >= least) << c.name << " against " << least;
      EXPECT_LE(bound, before * (1 + 1e-12)) << c.name << " against " << least;
      if (bound < least) {
        EXPECT_NEAR(bound, before, 1e-12 * before) << c.name << " against " << least;
      }
    }
  }
}

// The bound from above of a uv arc's length holds on planes and cells, stays close for short
// ranges (where it stands for the length), and the comparison it serves answers as the
// measure up to the threshold.
TEST_F(GeometryLengths, ArcLengthBoundsHoldAndAnswerAsTheMeasure) {
  const Shape cylinder = shapes()[0];  // r 2, 4 columns over the full turn, height 4
  const Words tilted = geomrec::planeRecord({1, 2, 3}, {0.6, 0.8, 0.0}, {0.0, 0.0, 1.0});
  const geo::Support grid{cylinder.record.grid.data(), geo::kLimitedSurface}, plane{tilted.data(), geo::kPlane};
  const int order = geo::kFitOrder;
  const double t2 = geo::tol(2);
  // A curved arc inside one cell: a small ellipse about the cell's middle.
  const auto inCell = ellipseArc({0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 0}, 0.3, 0.2, 0.2, 2.5, order);
  const auto parabola = geomrec::UvPolyArc{1, 1, {0.0, 1.0, 0.0}, {0.0, 0.0, 3.0}};
  struct Case {
    const char* name;
    Words curve;
    geo::Support support;
    double t0, t1;
  };
  const Case cases[] = {
      {"plane quarter circle", geomrec::uvCurve({uvOf(ellipseArc({1, 2, 0}, {1, 0, 0}, {0, 1, 0}, 3, 3, 0, kPi / 2,
                                                                 order))}),
       plane, 0.0, 1.0},
      {"plane ellipse, part backwards",
       geomrec::uvCurve({uvOf(ellipseArc({0, 0, 0}, {0.6, 0.8, 0}, {-0.8, 0.6, 0}, 4, 1, 0, kPi / 2, order))}), plane,
       0.9, 0.25},
      {"plane parabola", geomrec::uvCurve({parabola}), plane, 0.0, 1.0},
      {"plane parabola, below TOL(2)", geomrec::uvCurve({parabola}), plane, 0.5, 0.5 + 1e-4 * t2},
      {"plane circle, near TOL(2)", geomrec::uvCurve({uvOf(ellipseArc({1, 2, 0}, {1, 0, 0}, {0, 1, 0}, 3, 3, 0,
                                                                      kPi / 2, order))}),
       plane, 0.3, 0.3 + 0.9 * t2 / (3 * kPi / 2)},
      {"cylinder circle, whole cell", geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.5, 0.0}}}), grid, 0.0, 1.0},
      {"cylinder circle, below TOL(2) backwards", geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.5, 0.0}}}), grid,
       0.4 + 1e-3 * t2, 0.4},
      {"cylinder helix", geomrec::uvCurve({{1, 1, {0.0, 1.0}, {0.0, 1.0}}}), grid, 0.0, 1.0},
      {"cylinder helix, near TOL(2)", geomrec::uvCurve({{1, 1, {0.0, 1.0}, {0.0, 1.0}}}), grid, 0.7,
       0.7 + 0.6 * t2 / std::hypot(kPi, 4.0)},
      {"cylinder curve in a cell", geomrec::uvCurve({{3, 1, inCell[0], inCell[1]}}), grid, 0.0, 1.0},
      {"cylinder curve in a cell, below TOL(2)", geomrec::uvCurve({{3, 1, inCell[0], inCell[1]}}), grid, 0.61,
       0.61 + 1e-3 * t2},
  };
  for (const Case& c : cases) {
    const std::byte* arc = rec::word(c.curve.data(), 2);
    const double length = geo::uvArcLength(c.support, arc, c.t0, c.t1);
    const auto bound = geo::uvArcLengthAtMost(c.support, arc, c.t0, c.t1);
    ASSERT_TRUE(bound) << c.name;
    EXPECT_GE(*bound, length * (1 - 1e-12)) << c.name;
    // a range below TOL(2) is bounded closely enough to stand for its length
    if (length < t2) {
      EXPECT_LE(*bound, 2.0 * length) << c.name;
    }
    for (const double least : {t2, 0.5 * length, 0.999 * length, 1.001 * length, 2.0 * length}) {
      const double below = geo::uvArcLengthBelow(c.support, arc, c.t0, c.t1, least);
      EXPECT_EQ(below < least, geo::uvArcLengthUpTo(c.support, arc, c.t0, c.t1, least) < least)
          << c.name << " against " << least;
      EXPECT_EQ(below < least, length < least) << c.name << " against " << least;
    }
  }
  // an arc whose cell is outside the grid has no bound
  const Words outside = geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.5, 0.0}}});
  Words shifted = outside;
  rec::UvArc head = rec::load<rec::UvArc>(rec::word(shifted.data(), 2));
  head.iu = 9;
  rec::store(rec::word(shifted.data(), 2), head);
  EXPECT_FALSE(geo::uvArcLengthAtMost(grid, rec::word(shifted.data(), 2), 0.0, 1.0));
}

// Lengths kept from one measure to the next follow the cell and the arc they were read from.
TEST_F(GeometryLengths, ArcLengthsFollowChangesOfTheirCellAndArc) {
  Words grid = shapes()[0].record.grid;  // r 2, 4 columns over the full turn, height 4
  const geo::Support s{grid.data(), geo::kLimitedSurface};
  Words w = geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.5, 0.0}}});
  std::byte* arc = rec::word(w.data(), 2);
  EXPECT_NEAR(geo::uvArcLength(s, arc, 0.0, 1.0), kPi, 1e-9);
  EXPECT_NEAR(geo::uvArcLength(s, arc, 0.0, 0.5), kPi / 2, 1e-9);
  // The same cell twice as large, in place.
  std::byte* patch = rec::word(grid.data(), rec::patchWord(grid.data(), 2, 1));
  const auto p = rec::load<rec::PatchRecord>(patch);
  for (int k = rec::PatchRecord::kHeadWords + 1; k <= rec::PatchRecord::words(p.cu, p.cv); ++k)
    rec::setF64w(patch, k, 2.0 * rec::f64w(patch, k));
  EXPECT_NEAR(geo::uvArcLength(s, arc, 0.0, 1.0), 2 * kPi, 1e-9);
  // The arc on half of the cell's turn, in place.
  rec::setF64w(arc, rec::UvArc::uWord(2), 0.5);
  EXPECT_NEAR(geo::uvArcLength(s, arc, 0.0, 1.0), kPi, 1e-9);
  // The unchanged grid again.
  EXPECT_NEAR(geo::uvArcLength({shapes()[0].record.grid.data(), geo::kLimitedSurface}, arc, 0.0, 1.0), kPi / 2, 1e-9);
}

TEST_F(GeometryLengths, LongaMeasuresTheStretchArcByArc) {
  const Words w = spaceCurve({segment({0, 0, 0}, {3, 4, 0}), quarterCircle(2.0, 0.0), segment({0, 2, 0}, {0, 2, 7})});
  const Words l = geomrec::edgeLimits(1, 3, 0.2, 0.5);
  double work[3] = {};
  EXPECT_NEAR(longa(w.data(), l.data(), work), 4.0 + kPi + 3.5, 1e-9);
  EXPECT_NEAR(work[0], 4.0, 1e-12);
  EXPECT_NEAR(work[1], kPi, 1e-9);
  EXPECT_NEAR(work[2], 3.5, 1e-12);
  // Past the closing point: arcs 3, 1 (as 4).
  const Words wrap = geomrec::edgeLimits(3, 4, 0.0, 1.0);
  EXPECT_NEAR(longa(w.data(), wrap.data(), work), 7.0 + 5.0, 1e-9);
  const Words bad = geomrec::edgeLimits(2, 7, 0.0, 1.0);
  EXPECT_EQ(longa(w.data(), bad.data(), work), 0.0);
  I4 length = 0;
  EXPECT_EQ(lonare(w.data(), length), I4(w.size()));
  EXPECT_EQ(length, I4(w.size()));
  EXPECT_EQ(lonare(w.data()), loncrb(w.data()));
}

TEST_F(GeometryLengths, Longa2MeasuresStretchesOnTheirSupports) {
  const Shape cylinder = shapes()[0];
  std::vector<std::uint64_t> line(6 * 4 + 1, 0);
  std::uint64_t limits[3] = {};
  I4 words = 0;
  ASSERT_EQ(areiso(cylinder.record.grid.data(), 1, 0.0, 1, line.data(), words, limits), 0);
  double length = 0;
  ASSERT_EQ(longa2(5, cylinder.record.grid.data(), line.data(), limits, length), 0);
  EXPECT_NEAR(length, 2 * kPi * 2.0, 1e-9);
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words seg = geomrec::uvSegment(0, 0, 3, 4);
  const Words half = geomrec::edgeLimits(1, 1, 0.0, 0.5);
  ASSERT_EQ(longa2(4, plane.data(), seg.data(), half.data(), length), 0);
  EXPECT_NEAR(length, 2.5, 1e-12);
  const Words w = spaceCurve({segment({0, 0, 0}, {0, 0, 2})});
  ASSERT_EQ(longa2(247, nullptr, w.data(), half.data(), length), 0);
  EXPECT_NEAR(length, 1.0, 1e-12);
  length = -1;
  EXPECT_EQ(longa2(6, plane.data(), seg.data(), half.data(), length), 1);
  EXPECT_EQ(longa2(247, nullptr, seg.data(), half.data(), length), 1);
  EXPECT_EQ(length, -1.0);
}

TEST_F(GeometryLengths, LiparBoxesTheEndPointsOfEdges) {
  const auto box = hostmodel::box({-1, 0, 2}, {3, 5, 4});
  const std::vector<I4> edges(box.edges[0].begin(), box.edges[0].end());  // the face x = -1
  double lo[3], hi[3];
  ASSERT_EQ(lipar(edges.data(), I4(edges.size()), lo, hi), 0);
  EXPECT_LT(dist(at(lo), {-1, 0, 2}), 1e-12);
  EXPECT_LT(dist(at(hi), {-1, 5, 4}), 1e-12);
  const I4 withJunk[2] = {edges[0], 0};
  EXPECT_EQ(lipar(withJunk, 2, lo, hi), 1);
}

// The loop integrals of the faces of solids, against their closed forms.
TEST_F(GeometryLengths, Ansfa2IntegratesOverTheLoopRegion) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const double p[3] = {1, 1, 1};
  double v[10];
  I4 ier = -666;
  // Face z = 4 (index 5): the rectangle [0, 2] x [0, 3], relative to P = (1, 1, 1).
  const std::vector<I4> top(box.edges[5].begin(), box.edges[5].end());
  ASSERT_EQ(ansfa2(top.data(), 4, p, v, ier), 0);
  EXPECT_EQ(ier, 0);
  const double a = 6.0;
  // x - 1 over [0, 2]: mean 0; y - 1 over [0, 3]: mean 0.5; z - 1 = 3.
  const double ix2 = 3 * (8.0 / 3 - 4 + 2), iy2 = 2 * (9.0 - 9 + 3), iz2 = a * 9;
  const double want[10] = {a,        0.0,      a * 0.5, a * 3.0, iy2 + iz2, ix2 + iz2,
                           ix2 + iy2, a * 0.5 * 3.0, 0.0, 0.0};
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(std::fabs(v[k]), std::fabs(want[k]), 1e-10) << k;
  EXPECT_GT(v[0], 0.0);  // the loop runs counter-clockwise about the face's normal

  // The lateral side of a cylinder (its two half faces together): area 2 pi r h, first
  // moments from the axis point.
  const double r = 1.5, h = 2.0;
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, h}, r);
  const double origin[3] = {0, 0, 0};
  double half[10];
  for (double& x : v) x = 0;
  for (const auto& edges : cyl.lateralEdges) {
    const std::vector<I4> lateral(edges.begin(), edges.end());
    ASSERT_EQ(ansfa2(lateral.data(), I4(lateral.size()), origin, half, ier), 0);
    for (int k = 0; k < 10; ++k) v[k] += half[k];
  }
  EXPECT_NEAR(std::fabs(v[0]), 2 * kPi * r * h, 1e-8);
  EXPECT_NEAR(v[1], 0.0, 1e-8);
  EXPECT_NEAR(v[2], 0.0, 1e-8);
  EXPECT_NEAR(std::fabs(v[3]), 2 * kPi * r * h * h / 2, 1e-8);
  // Izz = area r^2; Ixx = int y^2 + z^2 = pi r^3 h + 2 pi r h^3 / 3.
  EXPECT_NEAR(std::fabs(v[6]), 2 * kPi * r * h * r * r, 1e-7);
  EXPECT_NEAR(std::fabs(v[4]), kPi * r * r * r * h + 2 * kPi * r * h * h * h / 3, 1e-7);

  // A disc face: area pi r^2 whatever the reference point.
  const std::vector<I4> bottom(cyl.bottomEdges.begin(), cyl.bottomEdges.end());
  ASSERT_EQ(ansfa2(bottom.data(), 2, p, v, ier), 0);
  EXPECT_NEAR(std::fabs(v[0]), kPi * r * r, 1e-8);

  // A loop that does not close.
  const I4 open[3] = {top[0], top[1], top[2]};
  EXPECT_EQ(ansfa2(open, 3, p, v, ier), 1);
  EXPECT_EQ(ier, 23);
  const I4 junk[1] = {0};
  EXPECT_EQ(ansfa2(junk, 1, p, v, ier), 1);
  EXPECT_EQ(ier, 23);
}

// A parameter rectangle across cell borders in both directions, on surfaces closed in v
// (the sphere) and in both (the torus): the inner integral runs over several cells.
TEST_F(GeometryLengths, Ansfa2AcrossCellBorders) {
  struct Case {
    Shape shape;
    double area;  // of [0.5, 1.5] x [0.5, 1.5] in grid parameters
  };
  const auto s = shapes();
  // Sphere r 3: polar from -pi/4 to pi/4, azimuth over a quarter turn.
  // Torus R 5, r 1: (R + r cos psi) r over a quarter turn each way, psi from pi/4 to 3pi/4.
  const Case cases[] = {{s[1], 9 * std::sqrt(2.0) * kPi / 2},
                        {s[2], (kPi / 2) * (5 * kPi / 2 + (std::sin(3 * kPi / 4) - std::sin(kPi / 4)))}};
  for (const Case& c : cases) {
    const I4 support = hostmodel::surface(c.shape.record);
    using Arc = geomrec::UvPolyArc;
    const Words whole = geomrec::edgeLimits(1, 2, 0.0, 1.0);
    const std::vector<std::vector<Arc>> sides = {
        {{1, 1, {0.5, 0.5}, {0.5, 0.0}}, {2, 1, {0.0, 0.5}, {0.5, 0.0}}},   // V = 0.5, U 0.5 -> 1.5
        {{2, 1, {0.5, 0.0}, {0.5, 0.5}}, {2, 2, {0.5, 0.0}, {0.0, 0.5}}},   // U = 1.5, V up
        {{2, 2, {0.5, -0.5}, {0.5, 0.0}}, {1, 2, {1.0, -0.5}, {0.5, 0.0}}}, // V = 1.5, U down
        {{1, 2, {0.5, 0.0}, {0.5, -0.5}}, {1, 1, {0.5, 0.0}, {1.0, -0.5}}}, // U = 0.5, V down
    };
    std::vector<I4> edges;
    for (const auto& side : sides) edges.push_back(hostmodel::edge(support, geomrec::uvCurve(side), whole));
    const double origin[3] = {0, 0, 0};
    double v[10];
    I4 ier = -666;
    ASSERT_EQ(ansfa2(edges.data(), 4, origin, v, ier), 0) << c.shape.name;
    EXPECT_NEAR(v[0], c.area, 1e-8 * c.area) << c.shape.name;
  }
}

}  // namespace
