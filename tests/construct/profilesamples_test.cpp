// Sample points along profile curves: candec's count (the worked circle, the clamps, every
// kind), prxrma's total and prxvdx's points (a line's ends, a general curve's arcs with
// their sample counts, a circle's candec count, one-sample arcs), refusals and failures.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Checks sample counts and sample positions on small models of lines, conics and general curves.
// candec is called directly with a kind and sizes, while prxrma and prxvdx take element numbers,
// so the fixture's sample() converts pointers, copies the points out of the returned table and
// releases it. SetUp resets the host and sets two tolerances before each test, so the expected
// counts hold for those values. The last test refuses allocations and expects status 36.
constexpr R8 kPi = std::numbers::pi;
using Words = std::vector<std::uint64_t>;

bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

// A general curve of straight space arcs through the points, arc k with `samples[k]` as its
// sample count.
Words polyline(const std::vector<rec::Point3>& p, const std::vector<I2>& samples) {
  // Two coefficients per coordinate, a constant and a slope, make each arc straight over the
  // parameter range 0 to 1.
  const I4 arcs = I4(p.size()) - 1, n = 2;
  Words w(1, 0);
  rec::store(w.data(), rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
  for (I4 k = 0; k < arcs; ++k) {
    const std::size_t at = w.size();
    w.resize(at + std::size_t(rec::SpaceArc::words(n)), 0);
    // The address is taken after the resize, which can move the words and leave an earlier address
    // dangling. `at` is zero-based while word() counts from 1.
    std::byte* arc = rec::word(w.data(), I8(at + 1));
    rec::store(arc, rec::ArcHeader{I2(rec::SpaceArc::words(n)), I2(n), samples[std::size_t(k)], 0});
    for (int c = 0; c < 3; ++c) {
      rec::setF64w(arc, rec::SpaceArc::coefWord(n, c, 1), p[std::size_t(k)][std::size_t(c)]);
      // The slope is the step to the next point: from (2, 0, 0) to (2, 2, 0) y is 0 + 2 t, so
      // parameter 0.5 gives y = 1.
      rec::setF64w(arc, rec::SpaceArc::coefWord(n, c, 2),
                   p[std::size_t(k) + 1][std::size_t(c)] - p[std::size_t(k)][std::size_t(c)]);
    }
  }
  return w;
}

struct Points {
  I4 ier = -1;
  std::vector<rec::Point3> p;
};

class Samples : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    hosttest::setTol(6, 0.01);
    hosttest::setTol(7, 1.0);
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
    reference = hosttest::area<R8>(8);
  }
  static I4 number(I4 pointer) { return hostmodel::num(pointer); }
  // prxvdx on the elements (pointers); the point table freed as its caller does.
  Points sample(const std::vector<I4>& pointers) {
    std::vector<I4> numbers;
    for (I4 p : pointers) numbers.push_back(number(p));
    Points out;
    // Nonzero filler: the loop and the release below read the list whatever the status is, so
    // prxvdx has to set it on failure too.
    I4 list[4] = {7, 7, 7, 7};
    prxvdx(numbers.data(), I4(numbers.size()), reference, list, out.ier);
    for (I4 k = 1; k <= list[3]; ++k) out.p.push_back(blk::tableItem<rec::Point3>(reference, list[1] + 1, k));
    if (out.ier == 0) {
      // The third entry is three reals per point plus 100; 94 points give 382.
      EXPECT_EQ(list[2], 3 * I4(out.p.size()) + 100);
    }
    if (list[0] != 0) detes(list[0]);
    return out;
  }
  I4 circle(R8 r, R8 t1 = 0, R8 t2 = 2 * kPi) {
    // A first argument of 0.0 makes the conic a circle; the ellipse further down passes 0.6.
    return hostmodel::conic(geomrec::canonicalRecord(0.0, 0.0, 0.0, r, 0.0, t1, t2), plane).element;
  }
  I4 plane = 0;
  R8* reference = nullptr;
};

TEST_F(Samples, CandecCountsByLengthAndHeightWithinItsClamps) {
  struct Case {
    const char* what;
    I4 kind;
    R8 a, b, t1, t2;
    I4 n;
  } cases[] = {
      {"full circle r 10: height count 70 beats length count 62", 1, 10, 0, 0, 2 * kPi, 70},
      {"tiny circle (c <= 0, R L below 3 TOL(7))", 1, 0.005, 0, 0, 2 * kPi, 3},
      {"long circle: length count above 1000", 1, 500, 0, 0, 2 * kPi, 1000},
      {"ellipse a 10 b 6: size 8", 2, 10, 6, 0, 2 * kPi, 62},
      {"parabola over [-1, 2]: size 3 a, span 3 pi / 4", 3, 2, 0, -1, 2, 20},
      {"hyperbola over [0, 1]", 4, 2, 1, 0, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(candec(c.kind, c.a, c.b, c.t1, c.t2), c.n);
  }
  // Kinds outside 1 to 4 give a count of zero.
  for (I4 kind : {0, 5, -1}) EXPECT_EQ(candec(kind, 10.0, 0.0, 0.0, 1.0), 0) << kind;
}

TEST_F(Samples, ALineGivesItsEndsACurveItsArcSamplesACircleItsCount) {
  const auto line = hostmodel::line({1, 2, 3}, {4, 6, 3});
  // The limits cut arcs 1 and 3 in half, yet each keeps its full sample count, so the curve gives
  // 3 + 5 + 2 = 10 points.
  const auto curve = hostmodel::curve(polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 4}}, {3, 5, 2}),
                                      geomrec::edgeLimits(1, 3, 0.5, 0.5));
  const I4 c = circle(10);
  // The line and the curve go in twice, as element and as geometry, and both forms must give the
  // same points. The five blocks start at 0, 2, 4, 14 and 24.
  const Points a = sample({line.element, line.geometry, curve.element, curve.geometry, c});
  ASSERT_EQ(a.ier, 0);
  ASSERT_EQ(a.p.size(), 2u + 2u + 10u + 10u + 70u);
  EXPECT_EQ(a.p[0], (rec::Point3{1, 2, 3}));
  EXPECT_EQ(a.p[1], (rec::Point3{4, 6, 3}));
  EXPECT_EQ(a.p[3], (rec::Point3{4, 6, 3}));
  // arc 1 from 0.5 to 1 (3 points), arc 2 whole (5), arc 3 from 0 to 0.5 (2)
  const std::vector<rec::Point3> expected = {{1, 0, 0},   {1.5, 0, 0}, {2, 0, 0},   {2, 0, 0}, {2, 0.5, 0},
                                             {2, 1, 0},   {2, 1.5, 0}, {2, 2, 0},   {2, 2, 0}, {2, 2, 2}};
  // Neighbouring arcs both sample the end they share, so (2, 0, 0) and (2, 2, 0) appear twice in a
  // row.
  for (std::size_t j = 0; j < expected.size(); ++j)
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(a.p[4 + j][k], expected[j][k], 1e-12) << j;
      EXPECT_NEAR(a.p[14 + j][k], expected[j][k], 1e-12) << j;
    }
  for (std::size_t j = 0; j < 70; ++j) {
    const auto& p = a.p[24 + j];
    // Both ends are sampled, so 70 points make 69 steps and j = 69 reaches 2 pi.
    const R8 t = 2 * kPi * R8(j) / 69.0;
    EXPECT_NEAR(p[0], 10 * std::cos(t), 1e-9);
    EXPECT_NEAR(p[1], 10 * std::sin(t), 1e-9);
  }
  I4 total = 0, ier = 0;
  std::vector<I4> numbers = {number(line.element), number(curve.geometry), number(c)};
  prxrma(numbers.data(), 3, total, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(total, 2 + 10 + 70);
}

TEST_F(Samples, ArcsOfOneOrNoSamplesAndLimitsRunningBackwards) {
  // one sample: the start of the arc's part, no division by zero; no samples: no points
  const auto curve = hostmodel::curve(polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {1, 0}),
                                      geomrec::edgeLimits(1, 2, 0.25, 1.0));
  // Parameter 0.25 on an arc of length 2 gives x = 0.5.
  const Points a = sample({curve.element});
  ASSERT_EQ(a.ier, 0);
  ASSERT_EQ(a.p.size(), 1u);
  EXPECT_EQ(a.p[0], (rec::Point3{0.5, 0, 0}));
  // The limits start on arc 2 and end on arc 1, which is an empty range and not an error.
  const auto backwards = hostmodel::curve(polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {3, 3}),
                                          geomrec::edgeLimits(2, 1, 0.0, 1.0));
  const Points b = sample({backwards.element});
  EXPECT_EQ(b.ier, 0);
  EXPECT_TRUE(b.p.empty());
  // a conic arc is sampled over its own limits
  const Points q = sample({circle(10, 0, kPi / 2)});
  ASSERT_EQ(q.ier, 0);
  EXPECT_NEAR(q.p.front()[0], 10, 1e-9);
  EXPECT_NEAR(q.p.back()[1], 10, 1e-9);
}

TEST_F(Samples, WhatCannotBeSampledIsRefused) {
  const I4 ellipse = hostmodel::conic(geomrec::canonicalRecord(0.6, 0, 0, 10, 0, 0, 2 * kPi), plane).element;
  EXPECT_EQ(sample({ellipse}).ier, 0);
  // The expected code and name are those of the inner routine's trace: 3027 is stage 3 with status
  // 27.
  struct Case {
    const char* what;
    std::vector<I4> numbers;
    I4 ier, code;
    std::string_view name;
  } cases[] = {
      {"an unknown number", {999999}, 27, 1027, "PRXRMA; "},
      {"a plane", {number(plane)}, 27, 3027, "PRXRMA; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    I4 list[4] = {}, ier = 0;
    prxvdx(c.numbers.data(), I4(c.numbers.size()), reference, list, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(list[0], 0);
    EXPECT_TRUE(traced(c.code, c.name));
    // prxvdx passes the status on and traces it under its own name as 1027. For the unknown number
    // both traces carry 1027, so the name tells them apart.
    EXPECT_TRUE(traced(1000 + c.ier, "PRXVDX; "));
  }
}

TEST_F(Samples, EachRefusedTableIsReported) {
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const I4 c = circle(3);
  const std::vector<I4> numbers = {number(line.element), number(c)};
  testsupport::refuseEachAllocationInTurn([] {}, [&] {
    I4 list[4] = {}, ier = 0;
    prxvdx(numbers.data(), 2, reference, list, ier);
    // A table that was made is released here, so a completed attempt leaves nothing behind.
    if (list[0] != 0) detes(list[0]);
    return ier;
  }, 36);
}

}  // namespace
