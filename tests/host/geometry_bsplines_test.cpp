// Splines turned into polynomial arcs: the spline table (rbcstr), its arc count (rbclcp),
// its arcs in the power basis (rbcpol), spline parameters on the arcs (parpnu) and the first
// knot interval of a support direction (idebvn).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "host/host.h"
#include "host/hosttest.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

class GeometryBsplines : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A spline as the tests give it, with its own evaluation (Cox-de Boor basis functions).
struct Spline {
  I4 degree;
  std::vector<R8> knots;
  std::vector<R8> points;   // (u, v) pairs
  std::vector<R8> weights;  // empty: none

  I4 np() const { return I4(points.size() / 2); }
  R8 basis(I4 i, I4 p, R8 t) const {
    const R8 last = knots.back();
    if (p == 0) {
      if (t == last) return knots[std::size_t(i)] < t && knots[std::size_t(i) + 1] == t ? 1.0 : 0.0;
      return knots[std::size_t(i)] <= t && t < knots[std::size_t(i) + 1] ? 1.0 : 0.0;
    }
    R8 s = 0.0;
    const R8 a = knots[std::size_t(i + p)] - knots[std::size_t(i)];
    const R8 b = knots[std::size_t(i + p + 1)] - knots[std::size_t(i + 1)];
    if (a > 0) s += (t - knots[std::size_t(i)]) / a * basis(i, p - 1, t);
    if (b > 0) s += (knots[std::size_t(i + p + 1)] - t) / b * basis(i + 1, p - 1, t);
    return s;
  }
  std::array<R8, 2> at(R8 t) const {
    R8 u = 0, v = 0, w = 0;
    for (I4 j = 0; j < np(); ++j) {
      const R8 n = basis(j, degree, t) * (weights.empty() ? 1.0 : weights[std::size_t(j)]);
      u += n * points[2 * std::size_t(j)];
      v += n * points[2 * std::size_t(j) + 1];
      w += n;
    }
    return {u / w, v / w};
  }
};

// A clamped cubic of 7 control points: 4 arcs on [0, 1], [1, 2], [2, 3], [3, 4].
Spline clampedCubic() {
  return {3, {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}, {0, 0, 1, 2, 3, 3, 4, 1, 6, 0, 7, 2, 9, 3}, {}};
}

struct Table {
  I4 handle = 0, ier = -1;
  const void* contents() const {
    I4 width = 0, position = 0, rows = 0, e = 0;
    yuttab(handle, width, position, rows, e);
    return blk::dynar() + std::ptrdiff_t(position) * width;
  }
};

Table make(const Spline& s, I4 dimension = 2) {
  Table t;
  const R8 none = 0.0;
  const void* weights = s.weights.empty() ? static_cast<const void*>(&none) : s.weights.data();
  rbcstr(dimension, s.np(), s.points.data(), 0, 1.0, s.degree, weights, 0, 1, nullptr, s.knots.data(), t.handle, t.ier);
  return t;
}

R8 horner(const R8* c, I4 n, R8 t) {
  R8 v = 0.0;
  for (I4 k = n - 1; k >= 0; --k) v = v * t + c[k];
  return v;
}

TEST_F(GeometryBsplines, TheArcsOfAClampedCubicAreTheSplinesOwnValues) {
  const Spline s = clampedCubic();
  const Table t = make(s);
  ASSERT_EQ(t.ier, 0);
  I4 arcs = -1;
  ASSERT_EQ(rbclcp(t.contents(), arcs, 2, s.np(), 0, s.degree, nullptr, 0), 0);
  EXPECT_EQ(arcs, 4);
  const I4 m = s.degree + 1;
  for (I4 k = 1; k <= arcs; ++k) {
    R8 c[8] = {};
    I4 ier = -1;
    ASSERT_EQ(rbcpol(t.contents(), k, s.degree, c, 0, ier), 0) << k;
    EXPECT_EQ(ier, 0);
    for (const R8 local : {0.0, 0.125, 0.5, 0.9, 1.0}) {
      const auto exact = s.at(R8(k - 1) + local);
      EXPECT_NEAR(horner(c, m, local), exact[0], 1e-12) << k << " " << local;
      EXPECT_NEAR(horner(c + m, m, local), exact[1], 1e-12) << k << " " << local;
    }
  }
  // The ends are the first and last control points (clamped).
  R8 first[8] = {}, last[8] = {};
  I4 ier = -1;
  rbcpol(t.contents(), 1, 3, first, 0, ier);
  rbcpol(t.contents(), 4, 3, last, 0, ier);
  EXPECT_NEAR(first[0], 0.0, 1e-15);
  EXPECT_NEAR(horner(last, 4, 1.0), 9.0, 1e-13);
  EXPECT_NEAR(horner(last + 4, 4, 1.0), 3.0, 1e-13);
  // Arcs outside the count and another degree than the table's: 27.
  R8 c[8] = {};
  EXPECT_EQ(rbcpol(t.contents(), 5, 3, c, 0, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(rbcpol(t.contents(), 0, 3, c, 0, ier), 1);
  EXPECT_EQ(rbcpol(t.contents(), 1, 2, c, 0, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryBsplines, ParpnuPlacesSplineParametersOnTheArcs) {
  const Spline s = clampedCubic();
  const Table t = make(s);
  ASSERT_EQ(t.ier, 0);
  struct Case {
    R8 t;
    I4 arc;
    R8 local;
  };
  // A knot shared by two arcs starts the later one; the last knot ends the last arc.
  for (const Case& c : {Case{0.0, 1, 0.0}, Case{0.25, 1, 0.25}, Case{1.0, 2, 0.0}, Case{2.0, 3, 0.0},
                        Case{3.75, 4, 0.75}, Case{4.0, 4, 1.0}, Case{4.0 + 1e-13, 4, 1.0}}) {
    I4 arc = -1, ier = -1;
    R8 local = -1;
    ASSERT_EQ(parpnu(4, s.knots.data(), 11, 2, arc, local, c.t, ier), 0) << c.t;
    EXPECT_EQ(arc, c.arc) << c.t;
    EXPECT_NEAR(local, c.local, 1e-15) << c.t;
    // The arc's polynomial at the local parameter is the spline at t.
    R8 coefficients[8] = {};
    ASSERT_EQ(rbcpol(t.contents(), arc, 3, coefficients, 0, ier), 0);
    EXPECT_NEAR(horner(coefficients, 4, local), s.at(std::min(c.t, 4.0))[0], 1e-12) << c.t;
  }
  I4 arc = 7, ier = -1;
  R8 local = 7;
  for (const R8 outside : {-0.01, 4.001}) {
    EXPECT_EQ(parpnu(4, s.knots.data(), 11, 2, arc, local, outside, ier), 1);
    EXPECT_EQ(ier, 23);
  }
  const std::vector<R8> decreasing{0, 0, 0, 0, 2, 1, 3, 4, 4, 4, 4};
  EXPECT_EQ(parpnu(4, decreasing.data(), 11, 2, arc, local, 0.5, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(arc, 7);
}

TEST_F(GeometryBsplines, RepeatedKnotsDegreeZeroAndWeights) {
  // A double interior knot: the interval of length zero is no arc.
  Spline s = clampedCubic();
  s.knots = {0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 3};
  Table t = make(s);
  ASSERT_EQ(t.ier, 0);
  I4 arcs = 0, ier = -1;
  rbclcp(t.contents(), arcs, 2, 7, 0, 3, nullptr, 0);
  EXPECT_EQ(arcs, 3);
  for (I4 k = 1; k <= 3; ++k) {
    R8 c[8] = {};
    ASSERT_EQ(rbcpol(t.contents(), k, 3, c, 0, ier), 0);
    for (const R8 local : {0.0, 0.4, 1.0})
      EXPECT_NEAR(horner(c + 4, 4, local), s.at(R8(k - 1) + local)[1], 1e-12) << k;
  }
  I4 arc = 0;
  R8 local = 0;
  ASSERT_EQ(parpnu(4, s.knots.data(), 11, 2, arc, local, 1.0, ier), 0);
  EXPECT_EQ(arc, 2);

  // Degree 0: one constant arc per knot interval (the order the edge routines then refuse).
  const Spline steps{0, {0, 1, 2, 3}, {1, 2, 5, 6, 9, 8}, {}};
  t = make(steps);
  ASSERT_EQ(t.ier, 0);
  rbclcp(t.contents(), arcs, 2, 3, 0, 0, nullptr, 0);
  EXPECT_EQ(arcs, 3);
  R8 c[2] = {};
  ASSERT_EQ(rbcpol(t.contents(), 2, 0, c, 0, ier), 0);
  EXPECT_EQ(c[0], 5.0);
  EXPECT_EQ(c[1], 6.0);

  // Equal weights: the same polynomial arcs.
  Spline w = clampedCubic();
  w.weights.assign(7, 2.5);
  const Table tw = make(w);
  ASSERT_EQ(tw.ier, 0);
  R8 cw[8] = {};
  ASSERT_EQ(rbcpol(tw.contents(), 2, 3, cw, 0, ier), 0);
  EXPECT_NEAR(horner(cw, 4, 0.3), w.at(1.3)[0], 1e-12);
  // A quarter circle as a rational quadratic: within TOL(1)/10 only for a coarse tolerance.
  const R8 h = std::sqrt(0.5);
  const Spline quarter{2, {0, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1}, {1, h, 1}};
  const Table tq = make(quarter);
  ASSERT_EQ(tq.ier, 0);
  R8 cq[6] = {};
  hosttest::setTol(1, 1e-3);
  EXPECT_EQ(rbcpol(tq.contents(), 1, 2, cq, 0, ier), 1);
  EXPECT_EQ(ier, 23);
  hosttest::setTol(1, 1.0);
  ASSERT_EQ(rbcpol(tq.contents(), 1, 2, cq, 0, ier), 0);
  for (const R8 f : {0.0, 0.3, 0.7, 1.0}) {
    const auto exact = quarter.at(f);
    EXPECT_NEAR(std::hypot(exact[0], exact[1]), 1.0, 1e-14);
    EXPECT_LT(std::hypot(horner(cq, 3, f) - exact[0], horner(cq + 3, 3, f) - exact[1]), 0.1);
  }
}

TEST_F(GeometryBsplines, RbcstrRefusesBadSplinesAndLeavesNoTable) {
  const Spline good = clampedCubic();
  struct Case {
    const char* name;
    Spline s;
    I4 dimension;
  };
  Spline decreasing = good, fewPoints = good, highDegree = good, weight = good, infinite = good;
  decreasing.knots[5] = 0.5;
  fewPoints.degree = 7;  // 7 points, degree 7
  fewPoints.knots.resize(15, 4.0);
  highDegree.degree = 21;
  weight.weights = {1, 1, 1, -1, 1, 1, 1};
  infinite.knots.back() = std::numeric_limits<R8>::infinity();
  for (const Case& c : {Case{"decreasing knots", decreasing, 2}, Case{"too few points", fewPoints, 2},
                        Case{"degree", highDegree, 2}, Case{"dimension", good, 4},
                        Case{"negative weight", weight, 2}, Case{"infinite knot", infinite, 2}}) {
    Table t = make(c.s, c.dimension);
    EXPECT_EQ(t.ier, 27) << c.name;
    EXPECT_EQ(t.handle, 0) << c.name;
    EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u) << c.name;
  }
  // Contents that are not a spline table count no arcs.
  const std::uint64_t junk[4] = {0, 0, 0, 0};
  I4 arcs = 7;
  EXPECT_EQ(rbclcp(junk, arcs, 2, 7, 0, 3, nullptr, 0), 1);
  EXPECT_EQ(arcs, 0);
  R8 c[8] = {};
  I4 ier = -1;
  EXPECT_EQ(rbcpol(junk, 1, 3, c, 0, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryBsplines, EachAllocationRefusedInTurnAnswers36AndLeavesNothing) {
  const Spline s = clampedCubic();
  // rbcstr: its table is the one request.
  Table t;
  std::size_t before = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        t = Table{};
        before = hosttest::liveUtilityTableCount();
      },
      [&] {
        t = make(s);
        EXPECT_EQ(hosttest::liveUtilityTableCount(), before + (t.ier == 0 ? 1 : 0));
        if (t.ier != 0) {
          EXPECT_EQ(t.handle, 0);
        }
        return t.ier;
      },
      36, [&] {
        I4 e = 0;
        if (t.handle != 0) yutend(t.handle, e);
      });
  EXPECT_EQ(requests, 1);
  // rbcpol asks for nothing: every arc comes whatever the injector holds.
  const Table kept = make(s);
  ASSERT_EQ(kept.ier, 0);
  const I4 none = testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        R8 c[8] = {};
        I4 ier = -1;
        rbcpol(kept.contents(), 3, 3, c, 0, ier);
        return ier;
      },
      36);
  EXPECT_EQ(none, 0);
}

TEST_F(GeometryBsplines, IdebvnFindsTheFirstUsedKnotInterval) {
  const R8 knots[5] = {0, 1, 2, 3, 4};
  struct Case {
    I4 degree;
    std::vector<I4> mult;
    I4 result, first, ier;
  };
  for (const Case& c : {Case{3, {4, 1, 1, 4}, 0, 1, 0}, Case{3, {1, 1, 1, 1, 4}, 0, 4, 0}, Case{2, {2, 2, 3}, 0, 2, 0},
                        Case{0, {1, 1}, 0, 1, 0}, Case{3, {1, 1, 1}, 1, 0, 27}}) {
    I4 first = -1, ier = -1;
    EXPECT_EQ(idebvn(c.degree, I4(c.mult.size()), knots, c.mult.data(), first, ier), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(ier, c.ier);
  }
}

}  // namespace
