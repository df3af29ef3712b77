// A point of a support's parameters against a face: every entry of the point-in-face test
// (assembled loops, loops with their senses, through the projection engine, the second
// copy) and the tests of a face element, on box faces, a holed top face, the halves of a
// halved cylinder (the seam tried in both representations) and a sphere patch's pole (the
// edges' ends in space); the loop assembly and the angle of an edge, of straight and
// circular arcs against the angle summed densely along them; a boundary that does
// not close, faces without loops or with a loop table naming more edges than they have,
// loops longer than the flags' room and arcs of more coefficients than the integral's work
// area, none written past its block; failures and refused tables.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory_resource>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "classify/facefixture.h"
#include "classify/points.h"
#include "classify/turns.h"
#include "classify/workarea.h"
#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/hostlog.h"
#include "support/curverecords.h"
#include "support/refusal.h"

namespace {

using clstest::Expect;
using clstest::Uv;
using hostmodel::V3;
constexpr R8 kPi = std::numbers::pi;

class PointFace : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A sphere patch of radius 2 about the origin, from the equator (u = 0) to the pole (u =
// 1), azimuth 0 .. pi / 2 (v), one cell; its face the azimuths 0.2 .. 0.8 of the cell,
// three edges counter-clockwise in (u, v): v = 0.2 up to the pole, v = 0.8 down from it, the
// equator back; the pole's side a point in space that no edge runs along.  The pole seen at
// v = 0.95 lies outside the loop in the parameters: the edges' ends in space find it on them.
I4 spherePatchFace() {
  const I4 s = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, 0, kPi / 2, 0, kPi / 2));
  return hostmodel::face({{hostmodel::segment(s, {0, 0.2}, {1, 0.2}), hostmodel::segment(s, {1, 0.8}, {0, 0.8}),
                           hostmodel::segment(s, {0, 0.8}, {0, 0.2})}});
}

TEST_F(PointFace, EveryEntryAgrees) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  const I4 sphere = spherePatchFace();
  struct Case {
    const char* what;
    I4 face;
    bool inSpace;
    rec::Point3 p;  // a point of space on the support, or
    Uv uv;          // the parameters themselves
    Expect expect;
  };
  auto at = [](const char* w, I4 f, rec::Point3 p, Expect e) { return Case{w, f, true, p, {}, e}; };
  auto uv = [](const char* w, I4 f, Uv q, Expect e) { return Case{w, f, false, {}, q, e}; };
  const std::vector<Case> cases = {
      at("box top, the middle", box.faces[5], {5, 5, 10}, Expect::In),
      at("box top, beyond a side", box.faces[5], {15, 5, 10}, Expect::Out),
      at("box top, on a side", box.faces[5], {10, 5, 10}, Expect::On),
      at("box top, a corner", box.faces[5], {10, 10, 10}, Expect::On),
      at("holed top, in the hole", holed.faces[5], {5, 5, 10}, Expect::Out),
      at("holed top, on the hole's circle", holed.faces[5], {8, 5, 10}, Expect::On),
      at("holed top, between the loops", holed.faces[5], {1, 1, 10}, Expect::In),
      uv("first half, angle pi / 4", halves.faces[0], {1, 1, 0.5, 0.5}, Expect::In),
      uv("first half, angle 5 pi / 4", halves.faces[0], {3, 1, 0.5, 0.5}, Expect::Out),
      uv("first half, angle pi", halves.faces[0], {2, 1, 1.0, 0.5}, Expect::On),
      uv("second half, angle 0 as cell 1, u = 0", halves.faces[1], {1, 1, 0.0, 0.5}, Expect::On),
      uv("second half, angle 0 as cell 4, u = 1", halves.faces[1], {4, 1, 1.0, 0.5}, Expect::On),
      uv("second half, angle pi / 4", halves.faces[1], {1, 1, 0.5, 0.5}, Expect::Out),
      uv("sphere patch, the pole", sphere, {1, 1, 1.0, 0.95}, Expect::On),
      uv("sphere patch, off the pole", sphere, {1, 1, 0.7, 0.5}, Expect::In),
      uv("sphere patch, beside the face", sphere, {1, 1, 0.7, 0.95}, Expect::Out),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Uv p = c.inSpace ? clstest::parametersOf(c.face, c.p) : c.uv;
    for (const auto& a : clstest::everyEntry(c.face, p))
      EXPECT_TRUE(clstest::matches(a.position, c.expect)) << a.entry << " answers " << a.position << ", not "
                                                          << clstest::name(c.expect);
  }
}

// On the seam of the closed half: the first walk, in cell 1, rejects the point; the walk in
// its other representation finds it on the seam's edge.  Without cells the same point of
// the parameter plane is not on any edge.
TEST_F(PointFace, TheSeamIsTriedInTheOtherRepresentation) {
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  const clstest::Records r = clstest::recordsOf(halves.faces[1]);
  I4 position = 9;
  pptfdx(1, 1, 0.0, 0.5, r.support.record, clstest::Records::area(), r.n(), r.curves.data(), r.limits.data(),
         r.senses.data(), blk::TOL(1), position);
  EXPECT_EQ(position, 0);
  pptfdx(1, 1, 0.0 + 1e-3, 0.5, r.support.record, clstest::Records::area(), r.n(), r.curves.data(), r.limits.data(),
         r.senses.data(), blk::TOL(1), position);
  EXPECT_EQ(position, 1);  // beyond the cell tolerance: no seam
}

// The loop assembly: a closed edge alone, two loops one after the other, a first edge run
// backwards (reversed by the second edge's nearer end, with cells; the two-edge loop then
// turned), an edge that meets the chain with both ends undone by back-tracking, and ends
// that never meet.
TEST_F(PointFace, LoopAssembly) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto seg = [&](R8 a, R8 b, R8 c, R8 d) { return hostmodel::segment(plane, {a, b}, {c, d}); };
  struct Case {
    const char* what;
    std::vector<I4> edges;
    I4 size;
    std::vector<std::int8_t> flags;
  };
  const R8 e = 0.8e-3, g = 0.5e-3;  // within TOL(1) of the chain's end
  const std::vector<Case> cases = {
      {"nothing", {}, 0, {}},
      {"a closed edge", {hostmodel::edge(plane, testsupport::uvPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}),
                                        geomrec::edgeLimits(1, 3, 0, 1))},
       1, {0}},
      {"two loops", {seg(0, 0, 1, 0), seg(1, 0, 0, 1), seg(0, 1, 0, 0), seg(5, 5, 6, 5), seg(6, 5, 5, 6)}, 3, {0, 0, 0}},
      {"a first edge backwards", {seg(1, 0, 0, 0), seg(1, 0, 1, 1), seg(1, 1, 0, 0)}, 3, {-1, 0, 0}},
      {"an edge met with both ends", {seg(0, 0, 1, 0), seg(1, 0, 1 + e, 0), seg(1 - g, 0, 0.5, 1), seg(0.5, 1, 0, 0)},
       4, {0, -1, 0, 0}},
      {"ends that never meet", {seg(0, 0, 1, 0), seg(2, 0, 3, 0)}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<I4> curves, limits;
    for (const I4 edge : c.edges) {
      I4 len = 0, curve = 0, lim = 0, limLen = 0, support = 0, kind = 0;
      ASSERT_EQ(adrare(edge, len, curve, lim, limLen, support, kind), 1);
      curves.push_back(curve);
      limits.push_back(lim);
    }
    const R8 tolerances[2] = {blk::TOL(2) * blk::TOL(2), blk::TOL(1) * blk::TOL(1)};
    std::vector<std::int8_t> flags(c.edges.size() + 1, 7);
    const std::size_t traces = hostlog::count(hostlog::Kind::Trace);
    I4 size = -1;
    const I4 count = I4(c.edges.size());
    const I4 single = 1;
    facran(clstest::Records::area(), count, curves.data(), limits.data(), nullptr, single, tolerances, size,
           flags.data());
    EXPECT_EQ(size, c.size);
    for (std::size_t k = 0; k < c.flags.size(); ++k) EXPECT_EQ(flags[k], c.flags[k]) << "edge " << k + 1;
    if (c.size == 0 && count > 0) {
      const auto* t = hostlog::last(hostlog::Kind::Trace);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->text, "OPEN FAC;");
      EXPECT_EQ(t->code, 88);
    } else {
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), traces);
    }
    // the second copy answers the same
    I4 again = -1;
    facra6(clstest::Records::area(), count, curves.data(), limits.data(), nullptr, single, tolerances, again,
           flags.data());
    EXPECT_EQ(again, c.size);
  }
  // with cells: the second edge's nearer end lies at the first edge's start, which turns
  // the first edge; the half's loop starting with its bottom edge run backwards
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  const clstest::Records r = clstest::recordsOf(halves.faces[0]);
  std::vector<I4> curves = {r.curves[1], r.curves[0], r.curves[3], r.curves[2]};
  std::vector<I4> limits = {r.limits[1], r.limits[0], r.limits[3], r.limits[2]};
  const R8 tolerances[2] = {1e-12, blk::TOL(1) * blk::TOL(1)};
  std::vector<std::int8_t> flags(4, 7);
  I4 size = -1;
  facran(clstest::Records::area(), 4, curves.data(), limits.data(), r.support.record, 0, tolerances, size,
         flags.data());
  EXPECT_EQ(size, 4);
  EXPECT_EQ(flags, (std::vector<std::int8_t>{-1, 0, 0, -1}));  // bottom back to the seam, seam up, top on, side down
  // a loop of two edges whose first comes out reversed: turned so that it runs forwards
  const I4 e1 = hostmodel::segment(halves.surface, {0.0, 0.5}, {0.5, 0.5});
  const I4 e2 = hostmodel::segment(halves.surface, {1e-4, 0.5}, {0.5002, 0.5});
  curves.clear();
  limits.clear();
  for (const I4 edge : {e1, e2}) {
    I4 len = 0, curve = 0, lim = 0, limLen = 0, support = 0, kind = 0;
    ASSERT_EQ(adrare(edge, len, curve, lim, limLen, support, kind), 1);
    curves.push_back(curve);
    limits.push_back(lim);
  }
  flags.assign(2, 7);
  facran(clstest::Records::area(), 2, curves.data(), limits.data(), r.support.record, 0, tolerances, size,
         flags.data());
  EXPECT_EQ(size, 2);
  EXPECT_EQ(flags, (std::vector<std::int8_t>{0, -1}));
}

// The angle of an edge: a curved arc of cell 1 (from (0.5, 0.2) to (0.5, 0.8), bulging to
// u = 0.99995) seen from inside its bulge is integrated (its angle, not its chord's); the
// point at the start of cell 2, 5e-5 across the border from the arc's tip, is carried into
// the arc's cell and found on it; from two cells away the chord's angle stands.
TEST_F(PointFace, AngleOfAnEdge) {
  const R8 a = 0.49995;
  std::vector<geomrec::UvPolyArc> arcs = {{1, 1, {0.5, 4 * a, -4 * a}, {0.2, 0.6, 0.0}}};
  const auto curve = geomrec::uvCurve(arcs);
  const auto limits = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  auto exact = [&](R8 pu, R8 pv) {  // dense chords from the point, in cell 1
    R8 total = 0, x0 = 0.5 - pu, y0 = 0.2 - pv;
    for (int k = 1; k <= 20000; ++k) {
      const R8 s = k / 20000.0, x = 0.5 + 4 * a * s * (1 - s) - pu, y = 0.2 + 0.6 * s - pv;
      total += std::atan2(x0 * y - y0 * x, x0 * x + y0 * y);
      x0 = x;
      y0 = y;
    }
    return total;
  };
  const R8 tol2 = 1e-8;
  R8 angle = 0;
  I4 on = -1;
  facau0(curve.data(), limits.data(), 1, 1, 0.7, 0.5, tol2, angle, on);
  EXPECT_EQ(on, 0);
  EXPECT_NEAR(angle, exact(0.7, 0.5), 1e-9);
  EXPECT_GT(angle, 4.0);  // the chord, left of the point, would turn the other way
  facau0(curve.data(), limits.data(), 2, 1, 0.0, 0.5, tol2, angle, on);
  EXPECT_EQ(on, 1);
  facau0(curve.data(), limits.data(), 3, 1, 0.0, 0.5, tol2, angle, on);
  EXPECT_EQ(on, 0);
  EXPECT_NEAR(angle, std::atan2(0.3, -1.5) - std::atan2(-0.3, -1.5) - 2 * kPi, 1e-12);
  facau0(curve.data(), limits.data(), 1, 1, 0.5 + a, 0.5, tol2, angle, on);
  EXPECT_EQ(on, 1);
}

// Straight and circular arcs of higher order (and an ellipse, a straight arc running back
// past its end, a sub-arc) against the angle integrated densely along the polynomial itself:
// each point of a table (the centre, inside and outside, on and beside the arc at half and
// twice the tolerance, the ends, beyond them, the chord's middle) sees the same angle, on
// the boundary exactly when the polynomial passes within the tolerance.
// Power coefficients in s of (cx + a cos t, cy + b sin t), t = alpha + phi s, from the
// series about s = 1/2 to n terms.
std::array<std::vector<R8>, 2> conicArc(R8 cx, R8 cy, R8 a, R8 b, R8 alpha, R8 phi, I4 n) {
  std::array<std::vector<R8>, 2> c{std::vector<R8>(std::size_t(n), 0.0), std::vector<R8>(std::size_t(n), 0.0)};
  R8 term = 1;  // phi^k / k!
  for (I4 k = 0; k < n; ++k) {
    if (k > 0) term *= phi / k;
    const R8 t = alpha + phi / 2 + k * kPi / 2;  // i^k e^(i (alpha + phi / 2))
    R8 binomial = 1;  // C(k, j): (s - 1/2)^k = sum of C(k, j) s^j (-1/2)^(k - j)
    for (I4 j = 0; j <= k; ++j) {
      const R8 w = term * binomial * std::pow(-0.5, k - j);
      c[0][std::size_t(j)] += a * std::cos(t) * w;
      c[1][std::size_t(j)] += b * std::sin(t) * w;
      binomial = binomial * (k - j) / (j + 1);
    }
  }
  c[0][0] += cx;
  c[1][0] += cy;
  return c;
}

TEST_F(PointFace, ClosedFormsOfStraightAndCircularArcs) {
  struct Arc {
    const char* what;
    std::vector<R8> cu, cv;
    R8 s0 = 0, s1 = 1;
    R8 cx = 0, cy = 0, r = 0;  // the centre and radius named, 0 for a segment
    R8 within = 1e-8;          // the angle's error allowed (the integral's: 1e-5 at twice the tolerance)
  };
  const auto conic = conicArc;
  auto circle = [&](const char* what, R8 cx, R8 cy, R8 r, R8 alpha, R8 phi, I4 n, R8 s0 = 0, R8 s1 = 1) {
    const auto c = conic(cx, cy, r, r, alpha, phi, n);
    return Arc{what, c[0], c[1], s0, s1, cx, cy, r, 1e-8};
  };
  const auto ellipse = conic(0, 0, 1.0, 1.002, 0.1, 1.5, 16);
  const std::vector<Arc> arcs = {
      circle("a quarter turn counter-clockwise", 0.5, 0.5, 1.0, 0.3, kPi / 2, 14),
      circle("1.2 half-turns clockwise", 3.0, -1.0, 2.0, 2.0, -1.2 * kPi, 21),
      circle("1.7 half-turns counter-clockwise", -1.0, 2.0, 0.5, -0.4, 1.7 * kPi, 21),
      circle("a sub-arc of a half turn", 0.0, 0.0, 1.5, 0.0, kPi, 21, 0.2, 0.7),
      {"an ellipse of axes 1 and 1.002", ellipse[0], ellipse[1], 0, 1, 0, 0, 0, 1e-5},
      {"a segment run unevenly", {0.1, 2.6, -0.9, 0.3}, {0.2, 1.3, -0.45, 0.15}},
      {"a segment running past its end and back", {0.0, 3.0, -2.0}, {0.0, 1.5, -1.0}, 0, 1, 0, 0, 0, 1e-5},
  };
  const R8 tol2 = 1e-8, tol = 1e-4;
  for (const Arc& arc : arcs) {
    const I4 n = I4(arc.cu.size());
    auto at = [&](R8 s, R8& u, R8& v, R8& du, R8& dv) {
      u = v = du = dv = 0;
      for (I4 k = n - 1; k >= 0; --k) {
        du = du * s + u;
        dv = dv * s + v;
        u = u * s + arc.cu[std::size_t(k)];
        v = v * s + arc.cv[std::size_t(k)];
      }
    };
    R8 fastest = 0;
    for (int k = 0; k <= 1000; ++k) {
      R8 u, v, du, dv;
      at(k / 1000.0, u, v, du, dv);
      fastest = std::max(fastest, std::hypot(du, dv));
    }
    // the angle summed over steps of half the distance, and the nearest the arc passes
    auto dense = [&](R8 pu, R8 pv, R8& nearest) {
      R8 u, v, du, dv, total = 0;
      at(arc.s0, u, v, du, dv);
      R8 x0 = u - pu, y0 = v - pv;
      nearest = std::hypot(x0, y0);
      for (R8 s = arc.s0; s < arc.s1;) {
        s = std::min(arc.s1, s + std::max(0.5 * std::hypot(x0, y0) / (1.5 * fastest), 1e-9));
        at(s, u, v, du, dv);
        const R8 x = u - pu, y = v - pv;
        total += std::atan2(x0 * y - y0 * x, x0 * x + y0 * y);
        nearest = std::min(nearest, std::hypot(x, y));
        x0 = x;
        y0 = y;
      }
      return total;
    };
    R8 us, vs, ue, ve, du, dv;
    at(arc.s0, us, vs, du, dv);
    at(arc.s1, ue, ve, du, dv);
    // the ends, the chord's middle and its line 2 % beyond either end
    std::vector<std::array<R8, 2>> points = {{us, vs}, {ue, ve}, {0.5 * (us + ue), 0.5 * (vs + ve)},
                                             {ue + 0.02 * (ue - us), ve + 0.02 * (ve - vs)},
                                             {us - 0.02 * (ue - us), vs - 0.02 * (ve - vs)}};
    const R8 speed = std::hypot(du, dv);
    for (const R8 h : {2 * tol, 10 * tol}) points.push_back({ue + h * du / speed, ve + h * dv / speed});
    for (const R8 f : {0.25, 0.5, 0.9}) {
      R8 u, v;
      const R8 s = arc.s0 + f * (arc.s1 - arc.s0);
      at(s, u, v, du, dv);
      const R8 l = std::hypot(du, dv), nu = -dv / l, nv = du / l;  // the left normal
      for (const R8 h : {-0.5, 0.5, -2.0, 2.0, -20.0, 20.0, -3000.0, 3000.0}) points.push_back({u + h * tol * nu, v + h * tol * nv});
    }
    if (arc.r > 0) {
      points.push_back({arc.cx, arc.cy});
      points.push_back({arc.cx + 3 * arc.r, arc.cy - 0.5 * arc.r});
      points.push_back({arc.cx - 0.3 * arc.r, arc.cy + 0.2 * arc.r});
    }
    for (const auto& p : points) {
      R8 nearest = 0;
      const R8 expected = dense(p[0], p[1], nearest);
      ASSERT_TRUE(nearest <= 0.6 * tol || nearest >= 1.5 * tol) << arc.what;  // never in the band
      R8 angle = 0;
      I4 on = -1;
      facau1(arc.cu.data(), arc.cv.data(), n, arc.s0, arc.s1, p[0], p[1], tol2, angle, us, vs, ue, ve, on);
      EXPECT_EQ(on, nearest <= tol ? 1 : 0) << arc.what << " at " << p[0] << ", " << p[1];
      if (on == 0 && nearest > tol) {
        EXPECT_NEAR(angle, expected, arc.within) << arc.what << " at " << p[0] << ", " << p[1];
      }
    }
  }
}

// Mended: a boundary that does not close encloses nothing; a face without loops answers as
// a face without edges, not a position left from an earlier call; a loop table naming
// more edges than the face has is an inconsistency (and the loop orientation flags such a
// loop false); pptfam on a support that is neither a plane nor a cell surface fails.  Kept:
// no edge at all is inside.
TEST_F(PointFace, BoundariesThatDoNotClose) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto seg = [&](R8 a, R8 b, R8 c, R8 d) { return hostmodel::segment(plane, {a, b}, {c, d}); };
  const I4 open = hostmodel::face({{seg(0, 0, 1, 0), seg(1, 0, 1, 1), seg(1, 1, 0, 1), seg(0, 1.5, 0, 0.6)}});
  I4 position = 9, ier = -1;
  hostlog::clear();
  pptfac(1, 1, 0.5, 0.5, open, position, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(position, 1);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "OPEN FAC;");
  EXPECT_EQ(t->code, 88);
  // one loop given with its senses, its last side a gap: a point on the gap is on the
  // boundary, not in or out by the rounding of half a turn
  const clstest::Records three = clstest::recordsOf(hostmodel::face({{seg(0, 0, 1, 0), seg(1, 0, 1, 1), seg(1, 1, 0, 1)}}));
  const std::vector<I4> forwards(3, 1);
  for (const auto& [u, v, expected] : std::vector<std::tuple<R8, R8, I4>>{{0.0, 0.5, 0}, {0.5, 0.5, -1}, {-0.5, 0.5, 1}}) {
    pptfpx(u, v, nullptr, clstest::Records::area(), 3, three.curves.data(), three.limits.data(), forwards.data(),
           blk::TOL(1), position);
    EXPECT_EQ(position, expected) << u;
  }
  // no edge at all: inside, by every entry
  const I4 none = 0;
  pptfap(0.5, 0.5, nullptr, clstest::Records::area(), 0, &none, &none, blk::TOL(1), position);
  EXPECT_EQ(position, -2);
  pptfpx(0.5, 0.5, nullptr, clstest::Records::area(), 0, &none, &none, &none, blk::TOL(1), position);
  EXPECT_EQ(position, -2);
  // a face whose loop table has no loop, after a call that answered -1 for a first loop
  const I4 square = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  pptfac(1, 1, 0.5, 0.5, square, position, ier);
  ASSERT_EQ(position, -1);
  cdb::NewElement bare;
  bare.type = 6;
  bare.zones = {{2, {0}}};
  I4 e = 0;
  const I4 loopless = cdb::create(bare, e);
  position = 9;
  pptfac(1, 1, 0.5, 0.5, loopless, position, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(position, -2);
  // the loop table of a face of four edges claiming a second loop of three more
  const I4 claims = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  I4 words = 0;
  std::byte* table = cdb::zone(claims, 2, words);
  ASSERT_NE(table, nullptr);
  rec::FaceLoopTable::setLoops(table, 2);
  rec::FaceLoopTable::setEdges(table, 2, 3);
  position = 9;
  pptfac(1, 1, 2.0, 2.0, claims, position, ier);  // outside loop 1: decided before loop 2
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(position, 1);
  pptfac(1, 1, 0.5, 0.5, claims, position, ier);
  EXPECT_EQ(ier, 23);
  // its loop orientations: the claimed loop, without edges, is flagged false
  std::int8_t flags[2] = {5, 5};
  pptfax(claims, flags, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(flags[0], -1);
  EXPECT_EQ(flags[1], 0);
  // pptfam on edges whose support is a point
  const I4 dot = hostmodel::point({0, 0, 0});
  const I4 edges[1] = {hostmodel::edge(dot, geomrec::uvSegment(0, 0, 1, 0), geomrec::edgeLimits(1, 1, 0, 1))};
  position = 9;
  pptfam(1, 1, 0.5, 0.5, 1, edges, blk::TOL(1), position, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(position, 9);
}

// Mended: the flags of a loop longer than utili2 holds, and an arc of more coefficients
// than the angle integral's work area, are not written past their blocks: a loop given with
// its senses is walked whole (its flags beyond the room read from the senses), an
// assembled one that long does not close; the arc is seen by its chord.
TEST_F(PointFace, NothingWrittenPastTheBlocks) {
  const I4 n = cls::kEdgeFlagRoom + 10;
  constexpr I4 kEdgeWords = 10;  // 7 of the curve, 3 of the limits
  I4 start = 0, handle = 0;
  ASSERT_EQ(altes(blk::data().base, 3, n * kEdgeWords, start, handle), 0);
  std::vector<I4> curves, limits, senses(std::size_t(n), 1);
  const R8 r = 100;
  for (I4 k = 0; k < n; ++k) {
    const R8 a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
    const auto c = geomrec::uvSegment(r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1));
    const auto l = geomrec::edgeLimits(1, 1, 0.0, 1.0);
    ASSERT_EQ(c.size() + l.size(), std::size_t(kEdgeWords));
    const I4 w = start + k * kEdgeWords;
    std::memcpy(blk::dataWord(w), c.data(), c.size() * 8);
    std::memcpy(blk::dataWord(w + 7), l.data(), l.size() * 8);
    curves.push_back(w);
    limits.push_back(w + 7);
  }
  std::array<std::byte, 256> after{};
  std::memcpy(after.data(), blk::utili2() + cls::kUtili2Bytes, after.size());
  I4 position = 9;
  pptfpx(0.0, 0.0, nullptr, blk::data().base, n, curves.data(), limits.data(), senses.data(), blk::TOL(1), position);
  EXPECT_EQ(position, -1);
  pptfpx(2 * r, 0.0, nullptr, blk::data().base, n, curves.data(), limits.data(), senses.data(), blk::TOL(1), position);
  EXPECT_EQ(position, 1);
  pptfap(0.0, 0.0, nullptr, blk::data().base, n, curves.data(), limits.data(), blk::TOL(1), position);
  EXPECT_EQ(position, 1);  // longer than the room: not assembled
  EXPECT_EQ(std::memcmp(after.data(), blk::utili2() + cls::kUtili2Bytes, after.size()), 0);
  detes(handle);

  // an arc of 25 coefficients passing above the point: seen by its chord, the work area's
  // neighbours untouched
  constexpr I4 kOrder = 25;
  std::vector<R8> cu(kOrder, 0.0), cv(kOrder, 0.0);
  cu[1] = 1.0;
  cv[1] = 2.0;
  cv[2] = -2.0;
  cv[kOrder - 1] = 1e-9;
  std::array<std::byte, 1040 - sizeof(cls::AngleWorkArea)> beyond{};
  std::memcpy(beyond.data(), blk::utili2() + sizeof(cls::AngleWorkArea), beyond.size());
  R8 angle = 0;
  I4 on = -1;
  const R8 ve = 1e-9;  // v at s = 1
  facau1(cu.data(), cv.data(), kOrder, 0.0, 1.0, 0.5, 0.3, 1e-8, angle, 0.0, 0.0, 1.0, ve, on);
  EXPECT_EQ(on, 0);
  EXPECT_NEAR(angle, std::atan2(ve - 0.3, 0.5) - std::atan2(-0.3, -0.5), 1e-12);
  EXPECT_EQ(std::memcmp(beyond.data(), blk::utili2() + sizeof(cls::AngleWorkArea), beyond.size()), 0);
  // the same arc of 21 coefficients is integrated: it turns round the point
  facau1(cu.data(), cv.data(), 21, 0.0, 1.0, 0.5, 0.3, 1e-8, angle, 0.0, 0.0, 1.0, 0.0, on);
  EXPECT_EQ(on, 0);
  EXPECT_NEAR(angle, std::atan2(-0.3, 0.5) - std::atan2(-0.3, -0.5) - 2 * kPi, 1e-6);
}

// 27 for a face without its loop table and for an edge whose data are missing; every
// table of pptfac and pptfac1 refused in turn: 36, none left.
TEST_F(PointFace, FailuresAndRefusals) {
  cdb::NewElement bare;
  bare.type = 6;
  I4 e = 0;
  const I4 tableless = cdb::create(bare, e);
  I4 position = 9, ier = -1;
  pptfac(1, 1, 0.5, 0.5, tableless, position, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(position, 9);
  cdb::NewElement zoneless;
  zoneless.type = 249;
  const I4 edge = cdb::create(zoneless, e);
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 broken = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0}), edge}});
  pptfac(1, 1, 0.5, 0.5, broken, position, ier);
  EXPECT_EQ(ier, 27);
  const I4 senses[2] = {1, 1};
  pptfac1(1, 1, 0.5, 0.5, broken, senses, position, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(position, 9);

  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const I4 top = holed.faces[5];
  const clstest::Uv p = clstest::parametersOf(top, {1, 1, 10});
  const clstest::Records r = clstest::recordsOf(top);
  for (const bool withSenses : {false, true}) {
    SCOPED_TRACE(withSenses);
    testsupport::refuseEachAllocationInTurn(
        [] {},
        [&] {
          I4 q = 9, err = -1;
          if (withSenses)
            pptfac1(p.iu, p.iv, p.u, p.v, top, r.senses.data(), q, err);
          else
            pptfac(p.iu, p.iv, p.u, p.v, top, q, err);
          if (err == 0) {
            EXPECT_LT(q, 0);
          }
          return err;
        },
        36);
  }
}

}  // namespace

// The winding by whole turns, on the holed top of a box (a square round a circle of four
// arcs) and on the halves of a halved cylinder (arcs in other cells): a table of points in,
// out, in the hole, on the edges and the circle and at 0.5 and 1.5 times the tolerance
// either side of them and of the corners, level with the arcs' ends (their offsets along
// the u axis, where the turns are counted) and on the cut beyond them.  Every entry answers
// the position the geometry gives; facau0 sees each edge from each point off the boundary
// under the angle summed densely along the edge's arcs.
TEST_F(PointFace, WindingByWholeTurns) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  const R8 t = blk::TOL(2);
  // the angle under which the point sees the edge, by chords of steps shorter than a
  // quarter of the distance, in the cells' global parameters
  auto dense = [](const clstest::Records& r, std::size_t e, const Uv& p) {
    const std::byte* curve = blk::zoneStart(r.curves[e]);
    const auto lim = rec::load<rec::EdgeLimits>(blk::zoneStart(r.limits[e]));
    R8 total = 0, x0 = 0, y0 = 0;
    bool first = true;
    for (I4 k = lim.firstArc; k <= lim.lastArc; ++k) {
      const std::byte* arc = rec::word(curve, rec::arcWord(curve, k));
      const auto head = rec::load<rec::UvArc>(arc);
      const I4 n = head.header.order;
      const R8* cu = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
      const R8* cv = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::vWord(n, 1)));
      auto at = [&](R8 s, R8& x, R8& y) {
        R8 u = 0, v = 0;
        for (I4 i = n - 1; i >= 0; --i) {
          u = u * s + cu[i];
          v = v * s + cv[i];
        }
        x = u - p.u + (head.iu - p.iu);
        y = v - p.v + (head.iv - p.iv);
      };
      R8 fastest = 0;
      for (int i = 0; i < 200; ++i) {
        R8 a, b, c, d;
        at(i / 200.0, a, b);
        at((i + 1) / 200.0, c, d);
        fastest = std::max(fastest, 200 * std::hypot(c - a, d - b));
      }
      const R8 s0 = k == lim.firstArc ? lim.t1 : 0.0, s1 = k == lim.lastArc ? lim.t2 : 1.0;
      R8 x, y;
      at(s0, x, y);
      if (!first) total += std::atan2(x0 * y - y0 * x, x0 * x + y0 * y);
      first = false;
      x0 = x;
      y0 = y;
      for (R8 s = s0; s < s1;) {
        s = std::min(s1, s + std::max(0.25 * std::hypot(x0, y0) / (1.5 * fastest), 1e-9));
        at(s, x, y);
        total += std::atan2(x0 * y - y0 * x, x0 * x + y0 * y);
        x0 = x;
        y0 = y;
      }
    }
    return total;
  };
  struct Case {
    const char* what;
    I4 face;
    Uv p;
    Expect expect;
    bool band = false;  // within 1.5 TOL(2) of the boundary: pptfar's own tolerance is wider
  };
  std::vector<Case> cases;
  auto top = [&](const char* w, R8 x, R8 y, Expect e, bool band = false) {
    cases.push_back({w, holed.faces[5], clstest::parametersOf(holed.faces[5], {x, y, 10}), e, band});
  };
  top("between the loops", 1, 1, Expect::In);
  top("in the hole", 5, 5, Expect::Out);
  top("beyond a side", 15, 5, Expect::Out);
  for (const R8 k : {-1.5, -0.5, 0.5, 1.5}) {
    const Expect side = k < -1 ? Expect::In : k > 1 ? Expect::Out : Expect::On;
    top("across a side", 10 + k * t, 3, side, true);
    top("across a corner", 10 + k * t, 10 + k * t, side, true);
    top("across the corner at the origin", -k * t, -k * t, side, true);
    top("across the circle, into the hole", 5 + (3 - k * t) * std::cos(0.7), 5 + (3 - k * t) * std::sin(0.7),
        k < -1 ? Expect::In : k > 1 ? Expect::Out : Expect::On, true);
    top("across the circle level with its centre", 2 + k * t, 5, k < -1 ? Expect::In : k > 1 ? Expect::Out : Expect::On,
        true);
    top("across the circle beyond its centre", 8 + k * t, 5, k < -1 ? Expect::Out : k > 1 ? Expect::In : Expect::On,
        true);
  }
  top("level with the circle's ends, before it", 1, 5, Expect::In);
  top("level with the circle's ends, after it", 9, 5, Expect::In);
  top("level with the circle's top, the arcs' ends on the cut", 9, 8, Expect::In);
  top("level with a corner, its offset on the cut", 12, 10, Expect::Out);
  top("level with a corner, its offset along the u axis", -2, 0, Expect::Out);
  top("below the circle, level with its lowest end", 5, 1, Expect::In);
  auto cell = [&](const char* w, I4 face, Uv q, Expect e) { cases.push_back({w, face, q, e}); };
  cell("first half, angle pi / 4", halves.faces[0], {1, 1, 0.5, 0.5}, Expect::In);
  cell("first half, angle 3 pi / 4", halves.faces[0], {2, 1, 0.5, 0.5}, Expect::In);
  cell("first half, angle 5 pi / 4", halves.faces[0], {3, 1, 0.5, 0.5}, Expect::Out);
  cell("first half, angle 7 pi / 4, level with the ends", halves.faces[0], {4, 1, 0.5, 0.0}, Expect::Out);
  cell("second half, angle 3 pi / 2", halves.faces[1], {4, 1, 0.0, 0.5}, Expect::In);
  cell("second half, angle pi / 4", halves.faces[1], {1, 1, 0.5, 0.5}, Expect::Out);
  cell("second half, below the face", halves.faces[1], {3, 1, 0.5, -0.5}, Expect::Out);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& a : clstest::everyEntry(c.face, c.p)) {
      if (c.band && a.entry == "pptfar") continue;
      EXPECT_TRUE(clstest::matches(a.position, c.expect))
          << a.entry << " answers " << a.position << ", not " << clstest::name(c.expect);
    }
    if (c.expect == Expect::On) continue;
    const clstest::Records r = clstest::recordsOf(c.face);
    const R8 tol2 = r.support.kind == 5 ? std::pow(cls::cellTolerance(r.support.record), 2) : t * t;
    for (std::size_t e = 0; e < r.curves.size(); ++e) {
      R8 angle = 0;
      I4 on = -1;
      facau0(blk::zoneStart(r.curves[e]), blk::zoneStart(r.limits[e]), c.p.iu, c.p.iv, c.p.u, c.p.v, tol2, angle, on);
      EXPECT_EQ(on, 0) << "edge " << e;
      EXPECT_NEAR(angle, dense(r, e, c.p), 1e-9) << "edge " << e;
    }
  }
  // A side whose arc facau0 cannot read (its arc number past twice the curve's, which the
  // ends read by the walk wrap to the one arc): the loop sums its gaps and the other sides,
  // so that a point inside sees about three quarters of a turn and is in, one beyond that
  // side (the cut through it) a small angle and is out.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> curves, limits;
  for (const I4 edge : {hostmodel::segment(plane, {0, 0}, {1, 0}), hostmodel::segment(plane, {1, 0}, {1, 0.8}),
                        hostmodel::edge(plane, geomrec::uvSegment(1, 0.8, 0, 1.2), geomrec::edgeLimits(3, 3, 0.0, 1.0)),
                        hostmodel::segment(plane, {0, 1.2}, {0, 0})}) {
    I4 length = 0, curve = 0, limit = 0, limitsLength = 0, support = 0, kind = 0;
    ASSERT_EQ(adrare(edge, length, curve, limit, limitsLength, support, kind), 1);
    curves.push_back(curve);
    limits.push_back(limit);
  }
  const std::vector<I4> forwards(4, 1);
  for (const auto& [u, v, expected] : std::vector<std::tuple<R8, R8, I4>>{
           {0.5, 0.5, -1}, {0.5, 0.9, -1}, {0.5, 1.5, 1}, {1.5, 1.0, 1}}) {
    I4 position = 9;
    pptfpx(u, v, nullptr, clstest::Records::area(), 4, curves.data(), limits.data(), forwards.data(), blk::TOL(1),
           position);
    EXPECT_EQ(position, expected) << u << ", " << v;
  }
}

// The chains kept for many walks (an interior-point search's) against the chains read
// afresh, on the holed top of a box and the halves of a halved cylinder: from a table of
// points inside, outside, in the hole, on and at 0.5 and 1.5 times the tolerance of the sides,
// corners and circle and across the cells, every edge's chain (read twice from the kept
// arcs) has the same ends and angle to the bit, and every loop the same position.  A list
// that is not a part of the kept one takes nothing from it.
TEST_F(PointFace, KeptChainsAgreeWithChainsReadAfresh) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  const R8 t = blk::TOL(2);
  struct Case {
    I4 face;
    std::vector<Uv> points;
  };
  std::vector<Case> cases;
  Case top{holed.faces[5], {}};
  for (const R8 x : {-1.0, 0.0, 0.5 * t, 1.0, 2.0 - 1.5 * t, 2.0 + 0.5 * t, 5.0, 8.0, 8.0 + 1.5 * t, 10.0 - 0.5 * t, 11.0})
    for (const R8 y : {-0.5, -1.5 * t, 0.0, 3.0, 5.0, 5.0 + 0.5 * t, 8.0 - 1.5 * t, 9.0, 10.0 + 0.5 * t})
      top.points.push_back(clstest::parametersOf(holed.faces[5], {x, y, 10}));
  cases.push_back(top);
  for (const I4 face : {halves.faces[0], halves.faces[1]}) {
    Case c{face, {}};
    for (I4 iu = 1; iu <= 4; ++iu)
      for (const R8 u : {0.0, 1e-9, 0.3, 1.0})
        for (const R8 v : {-0.2, 0.0, 0.5, 1.0}) c.points.push_back({iu, 1, u, v});
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    const clstest::Records r = clstest::recordsOf(c.face);
    const bool cells = r.support.kind == 5;
    const R8 tol2 = cells ? std::pow(cls::cellTolerance(r.support.record), 2) : t * t;
    const std::byte* y = clstest::Records::area();
    auto positions = [&](const Uv& p) {
      return clstest::combined(r, [&](I4 o, I4 m) {
        I4 q = 9;
        if (cells)
          pptfdx(p.iu, p.iv, p.u, p.v, r.support.record, y, m, &r.curves[o], &r.limits[o], &r.senses[o], blk::TOL(1), q);
        else
          pptfpx(p.u, p.v, r.support.record, y, m, &r.curves[o], &r.limits[o], &r.senses[o], blk::TOL(1), q);
        return q;
      });
    };
    std::vector<I4> fresh;
    for (const Uv& p : c.points) fresh.push_back(positions(p));
    cls::ChainReuse kept(y, r.curves.data(), r.limits.data(), r.n());
    ASSERT_EQ(cls::ChainReuse::current(), &kept);
    I4 offset = 0;
    for (const I4 m : r.counts) {
      EXPECT_EQ(kept.placeOf(y, &r.curves[offset], &r.limits[offset], m), offset);
      offset += m;
    }
    EXPECT_EQ(kept.placeOf(y, &r.curves[1], &r.limits[0], 1), -1);       // the lists out of step
    EXPECT_EQ(kept.placeOf(y, &r.curves[1], &r.limits[1], r.n()), -1);  // past its end
    EXPECT_EQ(kept.placeOf(y + 8, r.curves.data(), r.limits.data(), 1), -1);
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const Uv& p = c.points[i];
      SCOPED_TRACE(testing::Message() << "face " << c.face << " point " << p.iu << " " << p.iv << " " << p.u << " " << p.v);
      for (I4 e = 0; e < r.n(); ++e)
        for (int round = 0; round < 2; ++round) {
          cls::EdgeChain a, b;
          const std::size_t k = std::size_t(e);
          const bool offA =
              cls::edgeChain(blk::zoneStart(r.curves[k]), blk::zoneStart(r.limits[k]), p.iu, p.iv, p.u, p.v, tol2, a);
          const bool offB = kept.edgeChain(e, p.iu, p.iv, p.u, p.v, tol2, b);
          ASSERT_EQ(offA, offB) << "edge " << e;
          EXPECT_EQ(a.firstEnd, b.firstEnd) << "edge " << e;
          EXPECT_EQ(a.lastEnd, b.lastEnd) << "edge " << e;
          EXPECT_TRUE(a.sum.first().same(b.sum.first()) && a.sum.last().same(b.sum.last())) << "edge " << e;
          const R8 angleA = a.sum.angle(), angleB = b.sum.angle();
          EXPECT_EQ(std::memcmp(&angleA, &angleB, sizeof angleA), 0) << "edge " << e << ": " << angleA << " " << angleB;
        }
      EXPECT_EQ(positions(p), fresh[i]);
    }
  }
  EXPECT_EQ(cls::ChainReuse::current(), nullptr);
  // Edges that start and end inside arcs (a circle of four arcs from a quarter of its first
  // to three quarters of its last, one arc's middle, a polyline from the middle of its first
  // segment to the middle of its last, limits whose last arc comes before the first), from
  // points on and beside those ends and across the circle.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(plane, 2, address, length), 0);
  const auto frame = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
  const auto circle = geomrec::uvCurve(
      geomrec::planeCircleArcs(frame, {5, 5, 0}, {1, 0, 0}, {0, 1, 0}, 3, 0, 2 * kPi), blk::zoneStart(address), 4);
  const auto polyline = testsupport::uvPolyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  std::vector<I4> curves, limits;
  for (const I4 edge : {hostmodel::edge(plane, circle, geomrec::edgeLimits(1, 4, 0.25, 0.75)),
                        hostmodel::edge(plane, circle, geomrec::edgeLimits(2, 2, 0.1, 0.9)),
                        hostmodel::edge(plane, polyline, geomrec::edgeLimits(1, 3, 0.5, 0.5)),
                        hostmodel::edge(plane, polyline, geomrec::edgeLimits(3, 2, 0.2, 0.7))}) {
    I4 len = 0, curve = 0, limit = 0, limitsLength = 0, support = 0, kind = 0;
    ASSERT_EQ(adrare(edge, len, curve, limit, limitsLength, support, kind), 1);
    curves.push_back(curve);
    limits.push_back(limit);
  }
  std::vector<Uv> points;
  for (const R8 a : {0.0, kPi / 8, kPi / 4, kPi / 2 + 0.1 * kPi / 2, kPi, 1.75 * kPi, 1.9 * kPi})
    for (const R8 r : {0.0, 3 - 1.5 * t, 3 - 0.5 * t, 3.0, 3 + 0.5 * t, 3 + 1.5 * t, 6.0})
      points.push_back({1, 1, 5 + r * std::cos(a), 5 + r * std::sin(a)});
  for (const auto& [u, v] : std::vector<std::pair<R8, R8>>{{2, 0}, {2, 0.5 * t}, {2, 4}, {2, 4 - 1.5 * t}, {4, 1}, {1, 1}, {-1, 2}})
    points.push_back({1, 1, u, v});
  const std::byte* y = clstest::Records::area();
  cls::ChainReuse kept(y, curves.data(), limits.data(), I4(curves.size()));
  for (const Uv& p : points)
    for (std::size_t e = 0; e < curves.size(); ++e) {
      SCOPED_TRACE(testing::Message() << "edge " << e << " point " << p.u << " " << p.v);
      for (int round = 0; round < 2; ++round) {
        cls::EdgeChain a, b;
        const bool offA = cls::edgeChain(blk::zoneStart(curves[e]), blk::zoneStart(limits[e]), 1, 1, p.u, p.v, t * t, a);
        const bool offB = kept.edgeChain(I4(e), 1, 1, p.u, p.v, t * t, b);
        ASSERT_EQ(offA, offB);
        EXPECT_EQ(a.firstEnd, b.firstEnd);
        EXPECT_EQ(a.lastEnd, b.lastEnd);
        EXPECT_TRUE(a.sum.first().same(b.sum.first()) && a.sum.last().same(b.sum.last()));
        const R8 angleA = a.sum.angle(), angleB = b.sum.angle();
        EXPECT_EQ(std::memcmp(&angleA, &angleB, sizeof angleA), 0) << angleA << " " << angleB;
      }
    }
}

namespace {

// Loops of straight segments on a plane, walked by their chords' turns: the positions of the
// general walk of the same loops with every segment raised to order 3 (its last coefficient
// 0), and the geometry's, for points in, out, on edges and at vertices, at 0.5 and 1.5 times
// the tolerance from them, on the lines of edges beyond their ends and on rays through
// vertices, on a concave loop with a hole; the edges of three arcs each, from inside the
// first to inside the last (their ends meet those of their neighbours only to the rounding),
// every other one run backwards, and a loop whose last side is a gap.  The loops kept as
// straight arcs answer as the walk of their records, loop by loop, its words and flags left
// as the walk leaves them; the raised loops are not kept.
TEST_F(PointFace, StraightLoopsByTheirTurns) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  using P = std::array<R8, 2>;
  // The edge from a to b: a curve of three arcs over a - 9 d .. a + d, a + d .. b - d and
  // b - d .. b + 9 d (d a tenth of b - a), its limits from nine tenths of the first to a
  // tenth of the last; backwards its curve runs from b to a.
  auto edgeOf = [&](P a, P b, bool backwards, I4 order) {
    if (backwards) std::swap(a, b);
    const P d{(b[0] - a[0]) / 10, (b[1] - a[1]) / 10};
    const P knots[4] = {{a[0] - 9 * d[0], a[1] - 9 * d[1]}, {a[0] + d[0], a[1] + d[1]}, {b[0] - d[0], b[1] - d[1]},
                        {b[0] + 9 * d[0], b[1] + 9 * d[1]}};
    std::vector<geomrec::UvPolyArc> arcs;
    for (int k = 0; k < 3; ++k) {
      geomrec::UvPolyArc arc{1, 1, {knots[k][0], knots[k + 1][0] - knots[k][0]}, {knots[k][1], knots[k + 1][1] - knots[k][1]}};
      if (order == 3) {
        arc.u.push_back(0.0);
        arc.v.push_back(0.0);
      }
      arcs.push_back(arc);
    }
    return hostmodel::edge(plane, geomrec::uvCurve(arcs), geomrec::edgeLimits(1, 3, 0.9, 0.1));
  };
  auto loopOf = [&](const std::vector<P>& corners, I4 order, bool closed = true) {
    std::vector<I4> loop;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k + (closed ? 0 : 1) < n; ++k)
      loop.push_back(edgeOf(corners[k], corners[(k + 1) % n], k % 2 == 1, order));
    return loop;
  };
  // an L of 4 x 4 less its quarter 2..4 x 2..4, and a hole 0.5..1.5 x 0.5..1.5 run clockwise
  const std::vector<P> outer = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
  const std::vector<P> hole = {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
  const std::vector<P> triangle = {{0, 0}, {3, 0}, {3, 3}};  // its side back to the start left open
  struct Face {
    const char* what;
    I4 straight, raised;
    std::vector<I4> senses;  // those of the construction, or empty: sensfa's
  };
  const Face faces[] = {
      {"the L with a hole", hostmodel::face({loopOf(outer, 2), loopOf(hole, 2)}),
       hostmodel::face({loopOf(outer, 3), loopOf(hole, 3)}), {}},
      {"a triangle's two sides", hostmodel::face({loopOf(triangle, 2, false)}),
       hostmodel::face({loopOf(triangle, 3, false)}), {1, -1}},
  };
  const R8 t = blk::TOL(2);
  using clstest::Expect;
  struct Case {
    I4 face;
    R8 u, v;
    Expect expect;
  };
  const Case cases[] = {
      {0, 3.0, 1.0, Expect::In},        {0, 1.0, 3.0, Expect::In},          {0, 1.75, 1.0, Expect::In},
      {0, 3.0, 3.0, Expect::Out},       {0, 5.0, 1.0, Expect::Out},         {0, -1.0, -1.0, Expect::Out},
      {0, 1.0, 1.0, Expect::Out},       {0, 1.2, 0.7, Expect::Out},         // in the hole
      {0, 4.0, 1.0, Expect::On},        {0, 3.0, 2.0, Expect::On},          {0, 2.0, 3.0, Expect::On},
      {0, 2.0, 2.0, Expect::On},        {0, 4.0, 0.0, Expect::On},          {0, 0.0, 4.0, Expect::On},
      {0, 1.5, 1.0, Expect::On},        {0, 0.5, 0.5, Expect::On},          // the hole's side and corner
      {0, 4.0 - 0.5 * t, 1.0, Expect::On}, {0, 4.0 + 0.5 * t, 1.0, Expect::On},
      {0, 4.0 - 1.5 * t, 1.0, Expect::In}, {0, 4.0 + 1.5 * t, 1.0, Expect::Out},
      {0, 2.0 + 0.5 * t, 2.0 + 0.5 * t, Expect::On}, {0, 2.0 + 1.5 * t, 2.0 + 1.5 * t, Expect::Out},
      {0, 2.0 - 1.5 * t, 2.0 - 1.5 * t, Expect::In}, {0, 1.5 + 0.5 * t, 1.0, Expect::On},
      {0, 1.5 - 1.5 * t, 1.0, Expect::Out}, {0, 1.5 + 1.5 * t, 1.0, Expect::In},
      {0, 5.0, 0.0, Expect::Out},       {0, -1.0, 0.0, Expect::Out},        {0, 4.0, 3.0, Expect::Out},
      {0, 4.0, -1.0, Expect::Out},      {0, 5.0, 2.0, Expect::Out},         {0, 3.0, 4.0, Expect::Out},
      {0, 1.0, 2.0, Expect::In},        {0, 3.0, 0.5, Expect::In},          {0, 3.0, 1.5, Expect::In},
      {1, 2.0, 1.0, Expect::In},        {1, 1.5, 1.5, Expect::On},          {1, 1.5, 1.5 + 0.5 * t, Expect::On},
      {1, 1.0, 2.0, Expect::Out},       {1, 4.0, 4.0, Expect::Out},         {1, 3.0, 1.5, Expect::On},
  };
  const std::byte* y = clstest::Records::area();
  auto word = [&](I4 w) { return y + 8 * (I8(w) - 1); };
  // The loop of m edges from o kept as straight arcs: false where one is not.
  struct Kept {
    std::pmr::vector<cls::StraightArc> arcs;
    std::vector<I4> first, count;
    cls::StraightLoop loop{};
  };
  auto keep = [&](const clstest::Records& r, I4 o, I4 m, Kept& k) {
    for (I4 i = o; i < o + m; ++i) {
      k.first.push_back(I4(k.arcs.size()));
      if (!cls::straightArcs(word(r.curves[i]), word(r.limits[i]), k.arcs)) return false;
      k.count.push_back(I4(k.arcs.size()) - k.first.back());
    }
    k.loop = {k.arcs.data(), k.first.data(), k.count.data(), &r.senses[o], m, 0, 0, 0, 0, false, {0, 0, 0, 0}};
    const I4 last = o + m - 1;
    return cls::walkStart(word(r.curves[last]), word(r.limits[last]), k.loop);
  };
  I4 keptAnswers = 0;
  for (const Case& c : cases) {
    const Face& f = faces[c.face];
    SCOPED_TRACE(testing::Message() << f.what << " at " << c.u << ", " << c.v);
    I4 answers[2] = {};
    for (int k = 0; k < 2; ++k) {
      clstest::Records r = clstest::recordsOf(k == 0 ? f.straight : f.raised);
      if (!f.senses.empty()) r.senses = f.senses;
      answers[k] = clstest::combined(r, [&](I4 o, I4 m) {
        I4 q = 9;
        pptfpx(c.u, c.v, r.support.record, y, m, &r.curves[o], &r.limits[o], &r.senses[o], blk::TOL(1), q);
        Kept kept;
        const bool straight = keep(r, o, m, kept);
        EXPECT_EQ(straight, k == 0);
        if (!straight) return q;
        const cls::PointFaceWords words = cls::pointFaceWords();
        const std::vector<std::int8_t> flags(cls::edgeFlags(), cls::edgeFlags() + m);
        cls::pointFaceWords() = {-1, -1, -1};
        std::memset(cls::edgeFlags(), 7, std::size_t(m));
        I4 p = 9;
        if (cls::straightPosition(c.u, c.v, kept.loop, blk::TOL(1), p)) {
          ++keptAnswers;
          EXPECT_EQ(p, q);
          EXPECT_EQ(std::memcmp(&cls::pointFaceWords(), &words, sizeof words), 0);
          EXPECT_EQ(std::vector<std::int8_t>(cls::edgeFlags(), cls::edgeFlags() + m), flags);
        } else {
          EXPECT_EQ(p, 9);  // the walk's to decide, nothing written
        }
        return q;
      });
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_TRUE(clstest::matches(answers[0], c.expect)) << answers[0];
  }
  EXPECT_GT(keptAnswers, 50);
}

// The shapes of arcs kept by their coefficients: more arcs than places kept (circles about
// many centres, the same circles with one coefficient off that the kept places' sets are
// not told by, ellipses, segments of order 3), each seen from a point beside it, asked in
// order, again in the reverse order and interleaved: the same answers each time, and the
// angle summed densely along the arc.
TEST_F(PointFace, KeptShapesOfManyArcs) {
  struct Arc {
    std::array<std::vector<R8>, 2> c;
    R8 pu, pv;
  };
  std::vector<Arc> arcs;
  for (I4 k = 0; k < 1200; ++k) {
    const R8 cx = 0.37 * (k % 41), cy = 0.53 * (k / 41), r = 1.0 + 0.001 * k;
    auto circle = conicArc(cx, cy, r, r, 0.3, kPi / 2, 14);
    arcs.push_back({circle, cx + 0.5 * r, cy + 0.5 * r});
    circle[0][3] += 0.05;
    arcs.push_back({circle, cx + 0.5 * r, cy + 0.5 * r});
    arcs.push_back({conicArc(cx, cy, r, 1.002 * r, 0.3, kPi / 2, 14), cx + 0.5 * r, cy + 0.5 * r});
    arcs.push_back({{std::vector<R8>{cx, r, 0.0}, std::vector<R8>{cy, 0.5 * r, 0.0}}, cx + 0.3 * r, cy});
  }
  const R8 tol2 = 1e-8;
  auto seen = [&](const Arc& a, R8& angle) {
    const I4 n = I4(a.c[0].size());
    R8 us = 0, vs = 0, ue = 0, ve = 0;
    cor2d(a.c[0].data(), a.c[1].data(), n, n, 0.0, us, vs);
    cor2d(a.c[0].data(), a.c[1].data(), n, n, 1.0, ue, ve);
    I4 on = -1;
    facau1(a.c[0].data(), a.c[1].data(), n, 0.0, 1.0, a.pu, a.pv, tol2, angle, us, vs, ue, ve, on);
    return on;
  };
  auto dense = [](const Arc& a) {
    auto at = [&](R8 s) {
      R8 u = 0, v = 0;
      for (std::size_t k = a.c[0].size(); k-- > 0;) {
        u = u * s + a.c[0][k];
        v = v * s + a.c[1][k];
      }
      return std::array<R8, 2>{u - a.pu, v - a.pv};
    };
    R8 total = 0;
    std::array<R8, 2> p = at(0.0);
    for (int k = 1; k <= 2000; ++k) {
      const std::array<R8, 2> q = at(k / 2000.0);
      total += std::atan2(p[0] * q[1] - p[1] * q[0], p[0] * q[0] + p[1] * q[1]);
      p = q;
    }
    return total;
  };
  std::vector<R8> first(arcs.size());
  for (std::size_t k = 0; k < arcs.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(seen(arcs[k], first[k]), 0);
    EXPECT_NEAR(first[k], dense(arcs[k]), 1e-5);
  }
  auto again = [&](std::size_t k) {
    SCOPED_TRACE(k);
    R8 angle = 0;
    EXPECT_EQ(seen(arcs[k], angle), 0);
    EXPECT_EQ(std::memcmp(&angle, &first[k], sizeof angle), 0) << angle << " " << first[k];
  };
  for (std::size_t k = arcs.size(); k-- > 0;) again(k);
  for (std::size_t k = 0; k < arcs.size() / 2; ++k) {
    again(k);
    again(arcs.size() - 1 - k);
  }
}

}  // namespace
