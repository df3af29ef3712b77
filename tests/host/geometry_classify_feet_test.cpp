// Feet on surfaces, edges and polynomial arcs and the on-boundary test, as point
// classification and projection call them: souper, soupex, biter, yetris, arimes, arives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/hosttest.h"
#include "platform/geometry.h"
#include "shared/blocks.h"

namespace {

using namespace geotest;

class GeometryClassifyFeet : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

struct Foot {
  I4 i, j;
  double u, v;
  Point3 p, su, sv;
};
// Every foot souper (or soupex with the tolerances) answers, in order.
std::vector<Foot> feet(const Point3& p, const Words& grid, const double* tolerances = nullptr) {
  std::vector<Foot> out;
  I4 i = 0, j = 0;
  for (int pass = 0; pass < 200; ++pass) {
    Foot f{};
    double foot[3], su[3], sv[3];
    const double at[3] = {p[0], p[1], p[2]};
    i = pass == 0 ? 0 : -1;
    const I4 r = tolerances ? soupex(at, grid.data(), tolerances, f.u, f.v, i, j, foot, su, sv)
                            : souper(at, grid.data(), f.u, f.v, i, j, foot, su, sv);
    EXPECT_EQ(r, 0);
    if (i == 0) break;
    f.i = i;
    f.j = j;
    f.p = geotest::at(foot);
    f.su = geotest::at(su);
    f.sv = geotest::at(sv);
    out.push_back(f);
  }
  return out;
}

// Every foot is where the point's offset is normal to the surface, on the surface.
void expectOrthogonal(const std::vector<Foot>& fs, const Point3& p, const Words& grid) {
  for (const Foot& f : fs) {
    const Point3 r = sub(p, f.p);
    EXPECT_LT(std::fabs(dot(r, unit(f.su))), 1e-7 * (1 + len(r)));
    EXPECT_LT(std::fabs(dot(r, unit(f.sv))), 1e-7 * (1 + len(r)));
    const std::byte* patch = rec::word(grid.data(), rec::patchWord(grid.data(), f.i, f.j));
    double x = 0, y = 0, z = 0;
    pnsur0(patch, f.u, f.v, 1, x, y, z);
    EXPECT_NEAR(dist({x, y, z}, f.p), 0.0, 1e-12);
  }
}

TEST_F(GeometryClassifyFeet, SouperGivesEveryOrthogonalFootNearestFirst) {
  struct Case {
    const char* name;
    geomrec::Surface surface;
    Point3 point;
    std::vector<double> distances;
  };
  const Case cases[] = {
      // r 3 about x = 5, y = 5: the near side and the far side of the axis
      {"cylinder", geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0}), {5, 11, 5}, {3, 9}},
      // R 5, r 1 from a point of its plane: the tube's near and far sides, each side of the axis
      {"torus", geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi),
       {10, 0, 0}, {4, 6, 14, 16}},
      // a sphere from outside: nearest and farthest
      {"sphere", geomrec::sphere({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi),
       {2, 3, 7}, {std::sqrt(4 + 9 + 36.0) - 3, std::sqrt(4 + 9 + 36.0) + 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = hosttest::liveTableCount();
    const auto fs = feet(c.point, c.surface.grid);
    ASSERT_EQ(fs.size(), c.distances.size());
    for (std::size_t k = 0; k < fs.size(); ++k) EXPECT_NEAR(dist(fs[k].p, c.point), c.distances[k], 1e-8);
    expectOrthogonal(fs, c.point, c.surface.grid);
    EXPECT_EQ(hosttest::liveTableCount(), before);  // the list is the host's own, no work table
  }
}

// The list lives until the next first call: a first call on another surface replaces it,
// and a next call after the last foot answers none.
TEST_F(GeometryClassifyFeet, TheNextFirstCallReplacesTheFeet) {
  const auto cyl = geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const auto tor = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi);
  const double p[3] = {5, 11, 5}, q[3] = {10, 0, 0};
  double u = 0, v = 0, foot[3], su[3], sv[3];
  I4 i = 0, j = 0;
  ASSERT_EQ(souper(p, cyl.grid.data(), u, v, i, j, foot, su, sv), 0);
  ASSERT_NE(i, 0);
  EXPECT_NEAR(dist(at(foot), {5, 8, 5}), 0.0, 1e-7);
  i = 0;
  ASSERT_EQ(souper(q, tor.grid.data(), u, v, i, j, foot, su, sv), 0);
  EXPECT_NEAR(dist(at(foot), {6, 0, 0}), 0.0, 1e-7);
  for (const Point3 next : {Point3{4, 0, 0}, Point3{-4, 0, 0}, Point3{-6, 0, 0}}) {
    i = -1;
    souper(q, tor.grid.data(), u, v, i, j, foot, su, sv);
    ASSERT_NE(i, 0);
    EXPECT_NEAR(dist(at(foot), next), 0.0, 1e-7);
  }
  for (int k = 0; k < 2; ++k) {
    i = -1;
    souper(q, tor.grid.data(), u, v, i, j, foot, su, sv);
    EXPECT_EQ(i, 0);
  }
  // an unreadable record: failure and no feet
  Words bad(8, 0);
  i = 0;
  EXPECT_EQ(souper(p, bad.data(), u, v, i, j, foot, su, sv), 1);
  EXPECT_EQ(i, 0);
  i = -1;
  souper(p, cyl.grid.data(), u, v, i, j, foot, su, sv);
  EXPECT_EQ(i, 0);
}

TEST_F(GeometryClassifyFeet, SoupexMergesFeetWithinItsFirstToleranceAndKeepsNearBorderFeet) {
  // merge: the feet at 3 and 9 lie 6 apart
  const auto cyl = geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const double apart[2] = {5.0, 0.0}, together[2] = {7.0, 0.0};
  EXPECT_EQ(feet({5, 11, 5}, cyl.grid, apart).size(), 2u);
  const auto one = feet({5, 11, 5}, cyl.grid, together);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(dist(one[0].p, {5, 8, 5}), 0.0, 1e-7);
  // border: a quarter cylinder (angles 0 .. pi/2) and a point whose perpendicular falls just
  // before angle 0: its offset across the side is 6 sin(delta)
  const auto quarter = geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 3.0, 0.0, kPi / 2, {1, 0, 0});
  struct Case {
    double across, border;
    std::size_t souperFeet, soupexFeet;
  };
  const Case cases[] = {{0.005, 0.01, 0, 1}, {0.05, 0.01, 0, 0}, {0.0, 0.01, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.across);
    const double delta = std::asin(c.across / 6);
    const Point3 p{6 * std::cos(-delta), 6 * std::sin(-delta), 2};
    EXPECT_EQ(feet(p, quarter.grid).size(), c.souperFeet);
    const double tolerances[2] = {blk::TOL(1), c.border};
    const auto fs = feet(p, quarter.grid, tolerances);
    ASSERT_EQ(fs.size(), c.soupexFeet);
    if (!fs.empty()) {
      EXPECT_EQ(fs[0].i, 1);
      EXPECT_NEAR(fs[0].u, 0.0, 1e-12);
      EXPECT_NEAR(dist(fs[0].p, {3, 0, 2}), 0.0, 1e-7);
    }
  }
}

// biter: the rows of a cubic arc in a parameter plane, u = t, v = t^3 - t.
TEST_F(GeometryClassifyFeet, BiterConvergesOnACubicArc) {
  const double rows[4 * 3] = {0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 1, 0};
  auto point = [](double t) { return std::array<double, 2>{t, t * t * t - t}; };
  struct Case {
    double start;
    std::array<double, 2> p;
    double foot;  // the parameter of the foot
  };
  // points off the arc along its normal at known parameters
  auto off = [&](double t, double h) {
    const auto c = point(t);
    const double du = 1, dv = 3 * t * t - 1, l = std::hypot(du, dv);
    return std::array<double, 2>{c[0] - h * dv / l, c[1] + h * du / l};
  };
  const Case cases[] = {{0.0, off(0.3, 0.01), 0.3}, {1.0, off(0.7, -0.02), 0.7}, {0.5, off(0.55, 0.0), 0.55},
                        {0.5, {1.3, 0.5}, 1.0}};  // beyond the end: the end
  for (const Case& c : cases) {
    double t = c.start, d2 = -1;
    I4 status = 1;
    EXPECT_EQ(biter(rows, t, c.p.data(), d2, 4, 2, status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(t, c.foot, 1e-6);
    const auto f = point(t);
    EXPECT_NEAR(d2, (f[0] - c.p[0]) * (f[0] - c.p[0]) + (f[1] - c.p[1]) * (f[1] - c.p[1]), 1e-15);
  }
  // the convergence distance is TOL(2) as read at the call: a loose one stops early
  hosttest::setTol(2, 10.0);
  double t = 0.0, d2 = 0;
  I4 status = 1;
  biter(rows, t, off(0.3, 0.01).data(), d2, 4, 2, status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(std::fabs(t - 0.3), 1e-4);
}

// yetris: the circle z = 6 of the cylinder as the boundary, its records laid in an area of
// the host memory; points above it at 12 delta in space (the cell is 12 long in v).
TEST_F(GeometryClassifyFeet, YetrisIsOneWithinTheLargerOfTol1AndTheScaledTolerance) {
  const auto cyl = geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const Words circle = geomrec::uvCurve({{1, 1, {0, 1}, {0.5, 0}}, {2, 1, {0, 1}, {0.5, 0}},
                                         {3, 1, {0, 1}, {0.5, 0}}, {4, 1, {0, 1}, {0.5, 0}}},
                                        cyl.grid.data(), 5);
  const Words limits = geomrec::edgeLimits(1, 4, 0.0, 1.0);
  // an unrelated edge first: the generator at angle pi
  const Words generator = geomrec::uvCurve({{3, 1, {0, 0}, {0, 1}}}, cyl.grid.data(), 5);
  std::uint64_t* area = hosttest::area<std::uint64_t>(200);
  std::memcpy(area + 10, generator.data(), generator.size() * 8);
  std::memcpy(area + 20, limits.data(), limits.size() * 8);
  std::memcpy(area + 30, circle.data(), circle.size() * 8);
  std::memcpy(area + 60, limits.data(), limits.size() * 8);
  const I4 zone2[2] = {11, 31}, zone3[2] = {21, 61};
  struct Case {
    double delta, tol;
    I4 answer;
  };
  const double t1 = blk::TOL(1);
  const Case cases[] = {
      {0.9 * t1 / 12, 0.0, 1}, {1.1 * t1 / 12, 0.0, 0},                        // TOL(1)
      {1.1 * t1 / 12, 2 * t1 / 12, 1}, {2.1 * t1 / 12, 2 * t1 / 12, 0},        // tol x speed (12)
      {-0.5 * t1 / 12, 0.0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(yetris(2, 1, 0.3, 0.5 + c.delta, cyl.grid.data(), area, 2, zone2, zone3, c.tol), c.answer)
        << c.delta << " " << c.tol;
  // only the generator: far
  EXPECT_EQ(yetris(2, 1, 0.3, 0.5, cyl.grid.data(), area, 1, zone2, zone3, 0.0), 0);
}

TEST_F(GeometryClassifyFeet, ArimesAndArivesGiveTheNearestPointOfTheEdge) {
  const auto cyl = geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const Words half = geomrec::uvCurve({{1, 1, {0, 1}, {0.5, 0}}, {2, 1, {0, 1}, {0.5, 0}}}, cyl.grid.data(), 5);
  const Words piece = geomrec::edgeLimits(1, 2, 0.25, 0.5);  // angles pi/8 .. 3 pi/4
  const double m[3] = {5 + 5 * std::cos(kPi / 3), 5 + 5 * std::sin(kPi / 3), 6.5};
  double foot[3] = {}, t = 0, d = 0;
  I4 arc = 0;
  ASSERT_EQ(arimes(m, half.data(), cyl.grid.data(), piece.data(), nullptr, 0, foot, arc, t, d), 0);
  EXPECT_NEAR(dist(at(foot), {5 + 3 * std::cos(kPi / 3), 5 + 3 * std::sin(kPi / 3), 6}), 0.0, 1e-8);
  EXPECT_NEAR(d, std::sqrt(4 + 0.25), 1e-8);
  // outside the stretch: its nearer end
  const double n[3] = {8, 5, 6};
  ASSERT_EQ(arimes(n, half.data(), cyl.grid.data(), piece.data(), nullptr, 0, foot, arc, t, d), 0);
  EXPECT_NEAR(dist(at(foot), {5 + 3 * std::cos(kPi / 8), 5 + 3 * std::sin(kPi / 8), 6}), 0.0, 1e-8);
  const Words plane = geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const Words segment = geomrec::uvSegment(0, 0, 4, 0);
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  const double q[3] = {1, 2, 3};
  ASSERT_EQ(arives(q, segment.data(), plane.data(), whole.data(), nullptr, 0, foot, arc, t, d), 0);
  EXPECT_NEAR(dist(at(foot), {1, 0, 1}), 0.0, 1e-12);
  EXPECT_NEAR(d, std::sqrt(8.0), 1e-12);
  EXPECT_NEAR(t, 0.25, 1e-12);
  Words bad(4, 0);
  EXPECT_EQ(arives(q, bad.data(), plane.data(), whole.data(), nullptr, 0, foot, arc, t, d), 1);
}

}  // namespace
