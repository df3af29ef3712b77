// Points onto surfaces: wpptsr, wsddow, xyzuv, ptsucb, property tests over random points on
// the test shapes against their closed forms.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

class GeometryOnto : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A shape by its canonical parameters (p, q): the point, the unit normal, and where (p, q)
// lies on the grid (global U, V).
struct Analytic {
  std::string name;
  geomrec::Surface record;
  double size;
  double p0, p1, q0, q1;  // the ranges sampled
  std::function<Point3(double, double)> point;
  std::function<Point3(double, double)> normal;
  std::function<std::array<double, 2>(double, double)> grid;  // (U, V)
  double reach;  // largest offset along the normal with the same foot
};

std::vector<Analytic> analyticShapes() {
  host::ensureInit();
  std::vector<Analytic> s;
  // cylinder r 2 about x = 1, y = 2, z from 3 to 7: u = angle (4 columns), v = axial
  s.push_back({"cylinder", geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * kPi, {1, 0, 0}), 2.0, 0.0, 2 * kPi,
               0.0, 1.0, [](double p, double q) { return Point3{1 + 2 * std::cos(p), 2 + 2 * std::sin(p), 3 + 4 * q}; },
               [](double p, double) { return Point3{std::cos(p), std::sin(p), 0}; },
               [](double p, double q) { return std::array<double, 2>{p / (kPi / 2), q}; }, 1.0});
  // cone about the z axis, radius 1 at z = 0 to 3 at z = 4
  s.push_back({"cone", geomrec::cone({0, 0, 0}, {0, 0, 4}, 1.0, 3.0, 0.0, 2 * kPi, {1, 0, 0}), 3.0, 0.0, 2 * kPi, 0.0,
               1.0,
               [](double p, double q) {
                 const double r = 1 + 2 * q;
                 return Point3{r * std::cos(p), r * std::sin(p), 4 * q};
               },
               [](double p, double) { return unit({4 * std::cos(p), 4 * std::sin(p), -2}); },
               [](double p, double q) { return std::array<double, 2>{p / (kPi / 2), q}; }, 0.5});
  // sphere r 3 about (0, 0, 1): u = polar (2 cells), v = azimuth (4 cells); p azimuth, q polar
  s.push_back({"sphere", geomrec::sphere({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi), 3.0,
               0.0, 2 * kPi, -1.4, 1.4,
               [](double p, double q) {
                 return Point3{3 * std::cos(q) * std::cos(p), 3 * std::cos(q) * std::sin(p), 1 + 3 * std::sin(q)};
               },
               [](double p, double q) { return Point3{std::cos(q) * std::cos(p), std::cos(q) * std::sin(p), std::sin(q)}; },
               [](double p, double q) { return std::array<double, 2>{(q + kPi / 2) / (kPi / 2), p / (kPi / 2)}; }, 1.5});
  // torus R 5, r 1 about the origin: u = angle around the axis, v = tube angle (4 x 4)
  s.push_back({"torus", geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi), 6.0, 0.0,
               2 * kPi, 0.0, 2 * kPi,
               [](double p, double q) {
                 const double r = 5 + std::cos(q);
                 return Point3{r * std::cos(p), r * std::sin(p), std::sin(q)};
               },
               [](double p, double q) { return Point3{std::cos(q) * std::cos(p), std::cos(q) * std::sin(p), std::sin(q)}; },
               [](double p, double q) { return std::array<double, 2>{p / (kPi / 2), q / (kPi / 2)}; }, 0.5});
  return s;
}

struct Sample {
  double p, q, d;
  Point3 x, foot;
  std::array<double, 2> g;
};

// Random samples away from cell borders, offset along the normal by d.
std::vector<Sample> samples(const Analytic& a, int n, std::uint32_t seed, std::function<double(std::mt19937&)> offset) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit01(0.0, 1.0);
  std::vector<Sample> out;
  while (int(out.size()) < n) {
    const double p = a.p0 + (a.p1 - a.p0) * unit01(rng), q = a.q0 + (a.q1 - a.q0) * unit01(rng);
    const auto g = a.grid(p, q);
    const double fu = g[0] - std::floor(g[0]), fv = g[1] - std::floor(g[1]);
    if (fu < 0.01 || fu > 0.99 || fv < 0.01 || fv > 0.99) continue;
    const double d = offset(rng);
    const Point3 foot = a.point(p, q);
    out.push_back({p, q, d, add(foot, mul(d, a.normal(p, q))), foot, g});
  }
  return out;
}

double globalOf(I4 cell, double fraction) { return cell - 1 + fraction; }

TEST_F(GeometryOnto, FeetOnTheTestShapes) {
  for (const Analytic& a : analyticShapes()) {
    SCOPED_TRACE(a.name);
    const I4 element = hostmodel::surface(a.record);
    const I4 number = hostmodel::num(element);
    const void* grid = a.record.grid.data();
    const void* description = a.record.zone51.data();
    const double limit = 1e-9 * a.size;
    const auto pts = samples(a, 60, 7, [&](std::mt19937& rng) {
      return std::uniform_real_distribution<double>(-a.reach, a.reach)(rng);
    });
    for (const Sample& s : pts) {
      // wpptsr from the centre of the foot's cell
      I4 iu = I4(std::floor(s.g[0])) + 1, iv = I4(std::floor(s.g[1])) + 1;
      double u = 0.5, v = 0.5, d2 = -1, point[3], su[3], sv[3];
      I4 ier = -1;
      const double tolerance = (std::fabs(s.d) + 1e-6) * (std::fabs(s.d) + 1e-6);
      ASSERT_EQ(wpptsr(grid, s.x.data(), 1, tolerance, u, v, iu, iv, point, d2, su, sv, ier), 0);
      EXPECT_EQ(ier, 0);
      EXPECT_LT(dist(at(point), s.foot), limit);
      EXPECT_NEAR(std::sqrt(d2), std::fabs(s.d), limit);
      EXPECT_NEAR(globalOf(iu, u), s.g[0], 1e-9);
      EXPECT_NEAR(globalOf(iv, v), s.g[1], 1e-9);
      // wsddow from no start
      I4 cells[2] = {0, 0};
      double fractions[2] = {0, 0}, distance = -1;
      ASSERT_EQ(wsddow(s.x.data(), number, distance, cells, fractions, ier), 0);
      EXPECT_NEAR(distance, std::fabs(s.d), limit);
      EXPECT_NEAR(globalOf(cells[0], fractions[0]), s.g[0], 1e-9);
      EXPECT_NEAR(globalOf(cells[1], fractions[1]), s.g[1], 1e-9);
      // ptsucb: the canonical parameters
      double p = 0, q = 0;
      I4 status = -1;
      ptsucb(s.x.data(), description, std::fabs(s.d) + 1e-9, p, q, status);
      EXPECT_EQ(status, 0);
      EXPECT_NEAR(p, s.p, 1e-9);
      EXPECT_NEAR(q, s.q, 1e-9);
    }
    // xyzuv: points on the surface (status 0) and 10 TOL(1) off it (status 1)
    const double t1 = blk::TOL(1);
    for (const double off : {0.0, 10 * t1}) {
      const auto on = samples(a, 20, 11, [&](std::mt19937&) { return off; });
      std::vector<double> xs;
      for (const Sample& s : on) xs.insert(xs.end(), s.x.begin(), s.x.end());
      std::vector<I4> uc(20), vc(20), st(20, -1);
      std::vector<double> uf(20), vf(20);
      I4 ier = -1;
      ASSERT_EQ(xyzuv(xs.data(), 20, grid, description, t1, uc.data(), vc.data(), uf.data(), vf.data(), st.data(), ier),
                0);
      EXPECT_EQ(ier, 0);
      for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(st[k], off == 0.0 ? 0 : 1);
        EXPECT_NEAR(globalOf(uc[k], uf[k]), on[k].g[0], 1e-9);
        EXPECT_NEAR(globalOf(vc[k], vf[k]), on[k].g[1], 1e-9);
        // the angle on the four-column cylinder: column ceil(theta / (pi / 2))
        if (a.name == "cylinder") {
          EXPECT_EQ(uc[k], I4(std::ceil(on[k].p / (kPi / 2))));
        }
      }
      // ptsucb answers status 1 for the points off the surface
      double p = 0, q = 0;
      I4 status = -1;
      ptsucb(on[0].x.data(), description, t1, p, q, status);
      EXPECT_EQ(status, off == 0.0 ? 0 : 1);
    }
  }
}

TEST_F(GeometryOnto, PlanesAndGridsWithoutADescription) {
  // wsddow on a plane: cells 1, 1 and plane parameters
  const I4 plane = hostmodel::num(hostmodel::plane({1, 1, 1}, {0, 1, 0}, {0, 0, 1}));
  const double x[3] = {4, 3, -2};
  I4 cells[2] = {0, 0}, ier = -1;
  double fractions[2] = {0, 0}, distance = 0;
  ASSERT_EQ(wsddow(x, plane, distance, cells, fractions, ier), 0);
  EXPECT_EQ(cells[0], 1);
  EXPECT_EQ(cells[1], 1);
  EXPECT_NEAR(fractions[0], 2.0, 1e-15);
  EXPECT_NEAR(fractions[1], -3.0, 1e-15);
  EXPECT_NEAR(distance, 3.0, 1e-15);
  // a flat grid of 2 x 2 cells (x = 2 U, y = 3 V): xyzuv without a description
  std::vector<geomrec::Cell> cells4;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      geomrec::Cell c{2, 2, std::vector<double>(12, 0.0)};
      c.at(1, 1, 1) = 2.0 * i;
      c.at(2, 1, 1) = 2.0;
      c.at(1, 1, 2) = 3.0 * j;
      c.at(1, 2, 2) = 3.0;
      cells4.push_back(c);
    }
  const Words flat = geomrec::patchGridRecord(2, 2, cells4);
  const double pts[6] = {3.0, 1.5, 0.0, 0.5, 4.5, 0.25};
  I4 uc[2], vc[2], st[2];
  double uf[2], vf[2];
  ASSERT_EQ(xyzuv(pts, 2, flat.data(), nullptr, 1e-3, uc, vc, uf, vf, st, ier), 0);
  EXPECT_EQ(uc[0], 2);
  EXPECT_NEAR(uf[0], 0.5, 1e-12);
  EXPECT_EQ(vc[0], 1);
  EXPECT_NEAR(vf[0], 0.5, 1e-12);
  EXPECT_EQ(st[0], 0);
  EXPECT_EQ(uc[1], 1);
  EXPECT_NEAR(uf[1], 0.25, 1e-12);
  EXPECT_EQ(vc[1], 2);
  EXPECT_NEAR(vf[1], 0.5, 1e-12);
  EXPECT_EQ(st[1], 1);  // 0.25 above the plane: projected, farther
  // ptsucb does not serve a grid without a canonical kind
  double p = 0, q = 0;
  I4 status = 0;
  const std::uint64_t none[2] = {0, 0};
  EXPECT_EQ(ptsucb(pts, none, 1.0, p, q, status), 1);
  EXPECT_EQ(status, 1);
}

TEST_F(GeometryOnto, Failures) {
  const auto quarter = geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 2.0, 0.0, kPi / 2, {1, 0, 0});
  // no orthogonal foot in the domain: xyzuv status 2; a point on the axis: status 2 too
  const double pts[6] = {-3, 0.5, 2, 0, 0, 2};
  I4 uc[2], vc[2], st[2] = {-1, -1}, ier = -1;
  double uf[2], vf[2];
  ASSERT_EQ(xyzuv(pts, 2, quarter.grid.data(), quarter.zone51.data(), 1e-3, uc, vc, uf, vf, st, ier), 0);
  EXPECT_EQ(st[0], 2);
  EXPECT_EQ(st[1], 2);
  // wpptsr: a point 10 TOL(1) off the surface with the squared tolerance TOL(1)^2: 23, and
  // the foot still written
  const double t1 = blk::TOL(1);
  const double x[3] = {2 + 10 * t1, 0.0 + 0.5, 1.0};
  double u = 0.5, v = 0.5, d2 = 0, point[3], su[3], sv[3];
  I4 iu = 1, iv = 1;
  EXPECT_EQ(wpptsr(quarter.grid.data(), x, 1, t1 * t1, u, v, iu, iv, point, d2, su, sv, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_NEAR(std::sqrt(d2), std::hypot(2 + 10 * t1, 0.5) - 2, 1e-9);
  // malformed records: 161
  Words broken = quarter.grid;
  rec::setI16(broken.data(), 0, 0);
  EXPECT_EQ(wpptsr(broken.data(), x, 1, 1.0, u, v, iu, iv, point, d2, su, sv, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(xyzuv(pts, 2, broken.data(), nullptr, 1e-3, uc, vc, uf, vf, st, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(st[0], 2);
  // wsddow: a number that does not convert, an element that is no surface
  I4 cells[2];
  double fractions[2], distance = 0;
  EXPECT_EQ(wsddow(x, -7, distance, cells, fractions, ier), 1);
  EXPECT_EQ(ier, 14);
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(wsddow(x, hostmodel::num(line.element), distance, cells, fractions, ier), 1);
  EXPECT_EQ(ier, 27);
}

}  // namespace
