// Points of a cell turned into polynomial arcs: lisaco.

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

class GeometrySplines : public ::testing::Test {
 protected:
  // Every test begins on a freshly reset host, so nothing a test does to the host's state is meant
  // to carry over to the next one.
  void SetUp() override { host::reset(); }
};

// The points of an arc of circle in a cell's fractions, with weights as of a cell of size
// 2 x 3 (a small step (du, dv) is 2 du, 3 dv long in space), their unit directions.
struct PointRun {
  int count;
  std::vector<double> fractions, weights, directions, cosines;
  // Coordinates are stored by column, all u first and then all v: with 25 points, point 3 has its
  // u at index 3 and its v at index 28. Points are evenly spaced in angle and include both ends,
  // hence the division by k - 1.
  PointRun(int k, double from, double to) : count(k) {
    fractions.assign(2 * k, 0);
    weights.assign(2 * k, 0);
    directions.assign(2 * k, 0);
    cosines.assign(k, std::cos(kPi / 64));
    for (int i = 0; i < k; ++i) {
      const double a = from + (to - from) * i / (k - 1);
      // Centre 0.5 and radius 0.4 keep the fractions between 0.1 and 0.9, inside the box 0 to 1
      // that Fit::run passes.
      fractions[i] = 0.5 + 0.4 * std::cos(a);
      fractions[k + i] = 0.5 + 0.4 * std::sin(a);
      // The weights are the squares of the sides 2 and 3, so a squared length is 4 du^2 + 9 dv^2;
      // nearest() measures with the same two numbers.
      weights[i] = 4;
      weights[k + i] = 9;
      directions[i] = -std::sin(a);
      directions[k + i] = std::cos(a);
    }
  }
  double u(int i) const { return fractions[i]; }
  double v(int i) const { return fractions[count + i]; }
};

struct Fit {
  // Degree goes in as 5 and comes back as the degree used. The -1 values show an output the call
  // never wrote, and handle 0 means there is no table to free.
  I4 degree = 5, arcs = -1, handle = 0, first = 0, unread = 0, failure = -1, ier = -1;
  I4 run(const PointRun& r, const I4 flags[2], const double tangents[4]) {
    const double box[4] = {0, 1, 0, 1};
    const std::int8_t yes = -1;
    double scratch[8] = {};
    return lisaco(r.count, 2, r.count, r.fractions.data(), yes, r.count, r.weights.data(), box, flags, tangents,
                  r.directions.data(), r.cosines.data(), degree, 2, 0, scratch, 4, scratch, geo::tol(2), 111,
                  blk::data().base, arcs, handle, first, unread, failure, ier);
  }
  // Usable only after a successful run, since first and degree are then the call's answers. An arc
  // takes 2 (degree + 1) doubles: at degree 5, arc 2 starts at double 24.
  const double* arc(int k) const {
    return reinterpret_cast<const double*>(blk::dataWord(first)) + 2 * (degree + 1) * k;
  }
  // The u coefficients of an arc come first and its v coefficients follow. A nonzero order gives
  // the first derivative by t.
  std::array<double, 2> at(int k, double t, int order = 0) const {
    const double* c = arc(k);
    const int n = degree + 1;
    return {order ? geo::hornerDerivative(c, n, t, 1) : geo::horner(c, n, t),
            order ? geo::hornerDerivative(c + n, n, t, 1) : geo::horner(c + n, n, t)};
  }
  ~Fit() {
    if (handle != 0) detes(handle);
  }
};

// Weighted distance from (u, v) to the arcs: the best of 400 samples per arc, refined by
// ternary search around it.
double nearest(const Fit& f, double u, double v) {
  auto d = [&](int k, double t) {
    const auto p = f.at(k, t);
    return std::sqrt(4 * (p[0] - u) * (p[0] - u) + 9 * (p[1] - v) * (p[1] - v));
  };
  // Without arcs this value is returned as it is, so a tolerance check on an empty fit fails
  // instead of passing.
  double best = 1e300;
  for (int k = 0; k < f.arcs; ++k) {
    int j0 = 0;
    for (int j = 0; j <= 400; ++j)
      if (d(k, j / 400.0) < d(k, j0 / 400.0)) j0 = j;
    // The bracket is one sample to each side of the best, clamped to the arc: a best at j0 = 0 is
    // searched from 0 to 1/400.
    double lo = std::max(0, j0 - 1) / 400.0, hi = std::min(400, j0 + 1) / 400.0;
    for (int it = 0; it < 100; ++it) {
      // Each step keeps two thirds of the bracket, so 100 steps shrink it far below double
      // precision. The points a and b stay fixed during the step, so both conditions agree.
      const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      (d(k, a) < d(k, b) ? hi : lo) = d(k, a) < d(k, b) ? b : a;
    }
    best = std::min(best, d(k, 0.5 * (lo + hi)));
  }
  return best;
}

TEST_F(GeometrySplines, LisacoFitsTheRunWithItsEndTangents) {
  const PointRun r(25, 0.0, kPi / 2);
  const I4 flags[2] = {1, 1};
  // Stored by column like the points: the u of start and end (0, -1), then their v (1, 0).
  const double tangents[4] = {0, -1, 1, 0};  // start (0, 1), end (-1, 0)
  Fit f;
  ASSERT_EQ(f.run(r, flags, tangents), 0);
  EXPECT_EQ(f.failure, 0);
  EXPECT_EQ(f.ier, 0);
  EXPECT_LE(f.degree, 5);
  ASSERT_GE(f.arcs, 1);
  const double t2 = geo::tol(2);
  for (int i = 0; i < r.count; ++i) EXPECT_LE(nearest(f, r.u(i), r.v(i)), t2 * 1.01) << i;
  // From the first point to the last, arcs meeting.
  EXPECT_NEAR(f.at(0, 0)[0], r.u(0), 1e-14);
  EXPECT_NEAR(f.at(f.arcs - 1, 1)[1], r.v(r.count - 1), 1e-14);
  for (int k = 0; k + 1 < f.arcs; ++k) {
    EXPECT_NEAR(f.at(k, 1)[0], f.at(k + 1, 0)[0], 1e-14);
    EXPECT_NEAR(f.at(k, 1)[1], f.at(k + 1, 0)[1], 1e-14);
  }
  // The end tangents asked.
  const auto d0 = f.at(0, 0, 1), d1 = f.at(f.arcs - 1, 1, 1);
  // Only the direction is compared, because the derivative's length depends on how t runs along
  // the arc. The sign check after it rules out the opposite tangent.
  EXPECT_NEAR(d0[0] / std::hypot(d0[0], d0[1]), 0, 1e-9);
  EXPECT_GT(d0[1], 0);
  EXPECT_NEAR(d1[1] / std::hypot(d1[0], d1[1]), 0, 1e-9);
  EXPECT_LT(d1[0], 0);
}

TEST_F(GeometrySplines, LisacoSplitsALongRunAndWorksWithFewPoints) {
  // The 0.1 radian left open keeps the first and last points apart, so the run is long without
  // being closed.
  const PointRun r(80, 0.0, 2 * kPi - 0.1);
  const I4 none[2] = {0, 0};
  const double tangents[4] = {};
  Fit f;
  ASSERT_EQ(f.run(r, none, tangents), 0);
  EXPECT_GT(f.arcs, 1);
  for (int i = 0; i < r.count; ++i) EXPECT_LE(nearest(f, r.u(i), r.v(i)), geo::tol(2) * 1.01) << i;
  // Two points determine only a straight line, so the degree must come down from 5 to 1.
  const PointRun two(2, 0.0, 0.1);
  Fit g;
  ASSERT_EQ(g.run(two, none, tangents), 0);
  EXPECT_EQ(g.degree, 1);
  EXPECT_EQ(g.arcs, 1);
  Fit bad;
  const PointRun one(1, 0.0, 0.0);
  EXPECT_EQ(bad.run(one, none, tangents), 1);
  EXPECT_EQ(bad.failure, 1);
  EXPECT_EQ(bad.ier, 27);
  // The long run is used because it is known here to need several arcs. Each Fit frees its table
  // as the lambda ends, after ier has been read.
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            Fit x;
                                            x.run(r, none, tangents);
                                            return x.ier;
                                          },
                                          36);
}

}  // namespace
