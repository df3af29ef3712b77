// Coincidence and matching of stretches on their supports: comare, wmarto1b, wmarto, marto.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/eval.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"

namespace {

using namespace geotest;

class GeometryMatching : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// An edge as comare and the marching routines take it.
struct EdgeView {
  const std::byte* curve;
  const std::byte* limits;
  const std::byte* support;
  I4 flag;  // 1 plane, 0 limited surface
};

EdgeView view(I4 edge) {
  I4 support = 0, type = 0;
  recfon(edge, support, type);
  return {zone(edge, 2), zone(edge, 3), zone(support, 2), 5 - type};
}

// The other edge of the 124 ring of a box edge.
I4 twinOf(I4 edge) {
  I4 cursor = 0, next = 0;
  for (int guard = 0; guard < 10 && lecchn(124, edge, cursor, next) == 0; ++guard) {
    I4 type = 0, subtype = 0;
    lectyp(next, type, subtype);
    if (type == 249) return next;
    cursor = next;
  }
  return 0;
}

I4 compare(const EdgeView& a, const void* limitsA, const EdgeView& b, const void* limitsB, I4& ier) {
  return comare(limitsA, a.curve, 0, a.support, a.flag, limitsB, b.curve, 0, b.support, b.flag, ier);
}

TEST_F(GeometryMatching, ComareOnBoxEdges) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  int pairs = 0;
  for (const auto& face : box.edges)
    for (const I4 e : face) {
      const I4 t = twinOf(e);
      ASSERT_NE(t, 0);
      const EdgeView a = view(e), b = view(t);
      I4 ier = -666;
      // with itself, with its twin (which runs as its wire does, the same way)
      EXPECT_EQ(compare(a, a.limits, a, a.limits, ier), 1);
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(compare(a, a.limits, b, b.limits, ier), 1);
      ++pairs;
      // its reversed copy
      std::uint64_t reversed[20] = {}, limits[3] = {};
      ASSERT_EQ(parva(a.curve, a.limits, reversed, limits, ier), 0);
      EXPECT_EQ(compare(a, a.limits, {reinterpret_cast<std::byte*>(reversed), nullptr, a.support, 1}, limits, ier), -1);
      // half of it
      const Words half = geomrec::edgeLimits(1, 1, 0.0, 0.5);
      EXPECT_EQ(compare(a, a.limits, a, half.data(), ier), 0);
    }
  EXPECT_EQ(pairs, 24);
}

TEST_F(GeometryMatching, ComareOfMovedAndReversedCopies) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double tol1 = blk::TOL(1);
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  const Words a = geomrec::uvSegment(0, 0, 5, 1);
  const Words moved = geomrec::uvSegment(0, 2 * tol1, 5, 1 + 2 * tol1);
  const Words close = geomrec::uvSegment(0, 0.5 * tol1, 5, 1 + 0.5 * tol1);
  const EdgeView va{reinterpret_cast<const std::byte*>(a.data()), nullptr, reinterpret_cast<const std::byte*>(plane.data()), 1};
  auto on = [&](const Words& w) { return EdgeView{reinterpret_cast<const std::byte*>(w.data()), nullptr, va.support, 1}; };
  I4 ier = 0;
  EXPECT_EQ(compare(va, whole.data(), on(moved), whole.data(), ier), 0);
  EXPECT_EQ(compare(va, whole.data(), on(close), whole.data(), ier), 1);
  // a space curve reversed with parvo, then laid back on the plane, runs the other way
  const Words space = spaceCurve({segment({0, 0, 0}, {5, 1, 0})});
  std::uint64_t back[20] = {}, limits[3] = {};
  ASSERT_EQ(parvo(space.data(), whole.data(), back, limits, ier), 0);
  std::uint64_t flat[20] = {}, span[3] = {};
  I4 length = 0;
  ASSERT_EQ(mnpare(247, back, limits, plane.data(), length, flat, span), 0);
  EXPECT_EQ(compare(va, whole.data(), {reinterpret_cast<std::byte*>(flat), nullptr, va.support, 1}, span, ier), -1);
  // a malformed record
  Words broken = a;
  rec::setI16(broken.data(), 8, 1);  // arc length 1
  EXPECT_EQ(compare(va, whole.data(), on(broken), whole.data(), ier), 0);
  EXPECT_EQ(ier, 161);
}

// A segment and a half circle against curves on a plane that follow them in other arcs, run
// the other way, or leave them at one of their nine samples only (the start, the middle, the
// end; the other curve's own samples all on them), and that stray within or beyond the
// tolerance: each sample decides, whatever the order they are taken in, and the boxes of
// curved arcs hold their points.
TEST_F(GeometryMatching, ComareTakesEveryOneOfItsSamples) {
  const Words plane = geomrec::planeRecord({1, -2, 0.5}, unit({1, 1, 0}), unit({-1, 1, 1}));
  const auto pr = rec::load<rec::PlaneRecord>(plane.data());
  const double tol1 = blk::TOL(1);
  auto segments = [](std::vector<std::array<double, 4>> list) {
    std::vector<geomrec::UvPolyArc> out;
    for (const auto& g : list) out.push_back({1, 1, {g[0], g[2] - g[0]}, {g[1], g[3] - g[1]}});
    return geomrec::uvCurve(out);
  };
  // the circle of radius r about (1, 2) in the plane's parameters, from angle a0 to a1 (the
  // plane's own axes: it lies in the plane)
  auto circle = [&](double r, std::vector<std::array<double, 2>> spans) {
    std::vector<geomrec::UvPolyArc> out;
    for (const auto& s : spans)
      for (auto& arc : geomrec::planeCircleArcs(pr, geo::planePoint(pr, 1, 2), pr.u(), pr.v(), r, s[0], s[1]))
        out.push_back(arc);
    return geomrec::uvCurve(out);
  };
  const Words segment = segments({{0, 0, 8, 0}}), half = circle(3, {{0, kPi}});
  struct Case {
    const char* name;
    const Words* a;
    Words b;
    I4 code;
  };
  const Case cases[] = {
      {"the same in two arcs", &segment, segments({{0, 0, 4, 0}, {4, 0, 8, 0}}), 1},
      {"reversed in two arcs", &segment, segments({{8, 0, 4, 0}, {4, 0, 0, 0}}), -1},
      {"moved within the tolerance", &segment, segments({{0, 0.5 * tol1, 8, 0.5 * tol1}}), 1},
      {"moved beyond it", &segment, segments({{0, 2 * tol1, 8, 2 * tol1}}), 0},
      {"short of the start", &segment, segments({{0.5, 0, 4, 0}, {4, 0, 8, 0}}), 0},
      {"short of the end", &segment, segments({{0, 0, 4, 0}, {4, 0, 7.5, 0}}), 0},
      {"open at the middle", &segment, segments({{0, 0, 3.8, 0}, {4.2, 0, 8, 0}}), 0},
      {"half circle in three arcs", &half, circle(3, {{0, kPi / 3}, {kPi / 3, kPi}}), 1},
      {"half circle reversed", &half, circle(3, {{kPi, 0}}), -1},
      {"half circle, radius within the tolerance", &half, circle(3 + 0.5 * tol1, {{0, kPi}}), 1},
      {"half circle, radius beyond it", &half, circle(3 + 2 * tol1, {{0, kPi}}), 0},
      {"half circle open at the middle", &half, circle(3, {{0, 0.45 * kPi}, {0.55 * kPi, kPi}}), 0},
      {"half circle short of the end", &half, circle(3, {{0, 0.95 * kPi}}), 0},
  };
  const auto* support = reinterpret_cast<const std::byte*>(plane.data());
  for (const Case& c : cases) {
    const I4 arcsA = rec::load<rec::CurveHead>(c.a->data()).arcs, arcsB = rec::load<rec::CurveHead>(c.b.data()).arcs;
    const Words limitsA = geomrec::edgeLimits(1, I2(arcsA), 0.0, 1.0), limitsB = geomrec::edgeLimits(1, I2(arcsB), 0.0, 1.0);
    const EdgeView va{reinterpret_cast<const std::byte*>(c.a->data()), nullptr, support, 1};
    const EdgeView vb{reinterpret_cast<const std::byte*>(c.b.data()), nullptr, support, 1};
    I4 ier = -1;
    EXPECT_EQ(compare(va, limitsA.data(), vb, limitsB.data(), ier), c.code) << c.name;
    EXPECT_EQ(ier, 0) << c.name;
    // the other way round
    EXPECT_EQ(compare(vb, limitsB.data(), va, limitsA.data(), ier), c.code) << c.name << ", the other way";
  }
}

TEST_F(GeometryMatching, ComareAcrossSupports) {
  // the cylinder's lateral bottom half [0, pi] on its surface and the bottom disc's edge on
  // its plane (running from 0 to pi as well)
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  const EdgeView lateral = view(c.lateralEdges[0][1]), disc = view(c.bottomEdges[1]);
  ASSERT_EQ(lateral.flag, 0);
  ASSERT_EQ(disc.flag, 1);
  I4 ier = 0;
  EXPECT_EQ(compare(lateral, lateral.limits, disc, disc.limits, ier), 1);
  EXPECT_EQ(compare(lateral, lateral.limits, view(c.bottomEdges[0]), view(c.bottomEdges[0]).limits, ier), 0);
  // marching from the lateral edge at pi/4 (arc 1, t 0.5) to the disc edge: 1/4 of its way
  I4 arc = 0;
  double t = 0;
  const std::uint64_t work[4] = {};
  ASSERT_EQ(wmarto1b(lateral.support, 0, lateral.curve, lateral.limits, 1, 0.5, disc.support, 1, disc.curve,
                     disc.limits, arc, t, work, ier),
            0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(arc, 1);
  EXPECT_NEAR(t, 0.5, 1e-9);
}

TEST_F(GeometryMatching, MarchingToTheTwinEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const std::uint64_t work[4] = {};
  for (const auto& face : box.edges)
    for (const I4 e : face) {
      const EdgeView a = view(e), b = view(twinOf(e));
      for (double t : {0.0, 0.3, 1.0}) {
        I4 arc = 0, ier = -1;
        double u = -1;
        ASSERT_EQ(wmarto1b(a.support, a.flag, a.curve, a.limits, 1, t, b.support, b.flag, b.curve, b.limits, arc, u,
                           work, ier),
                  0);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(arc, 1);
        EXPECT_NEAR(u, t, 1e-12);
      }
      // a stretch of the edge carried to its twin: the same part, in the twin's order
      const Words part = geomrec::edgeLimits(1, 1, 0.2, 0.7);
      std::uint64_t out[3] = {}, spans[3] = {};
      I4 ier = -1;
      ASSERT_EQ(wmarto(a.support, a.flag, a.curve, part.data(), b.support, b.flag, b.curve, out, ier), 0);
      const auto l = rec::load<rec::EdgeLimits>(out);
      EXPECT_EQ(l.firstArc, 1);
      EXPECT_EQ(l.lastArc, 1);
      EXPECT_NEAR(l.t1, 0.2, 1e-12);
      EXPECT_NEAR(l.t2, 0.7, 1e-12);
      ASSERT_EQ(marto(a.support, a.flag, a.curve, part.data(), b.support, b.flag, b.curve, spans), 0);
      EXPECT_EQ(std::memcmp(out, spans, sizeof out), 0);
    }
  // no point of an edge of the opposite face lies within 1.1 TOL(1): 23
  const EdgeView a = view(box.edges[0][0]), far = view(box.edges[1][0]);
  I4 arc = 0, ier = 0;
  double u = 0;
  EXPECT_EQ(wmarto1b(a.support, a.flag, a.curve, a.limits, 1, 0.5, far.support, far.flag, far.curve, far.limits, arc,
                     u, work, ier),
            1);
  EXPECT_EQ(ier, 23);
  std::uint64_t out[3] = {};
  EXPECT_EQ(wmarto(a.support, a.flag, a.curve, a.limits, far.support, far.flag, far.curve, out, ier), 1);
  EXPECT_EQ(ier, 23);
}

TEST_F(GeometryMatching, TransportOnClosedCurves) {
  // two full circles of radius 2 on the plane z = 0: one as four quarter arcs from angle 0,
  // one as four arcs from angle pi, both counter-clockwise
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto frame = rec::load<rec::PlaneRecord>(plane.data());
  const Words a = geomrec::uvCurve(geomrec::planeCircleArcs(frame, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, 2 * kPi));
  const Words b = geomrec::uvCurve(geomrec::planeCircleArcs(frame, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, kPi, 3 * kPi));
  // the part of a from angle 3 pi / 2 to pi / 2 (past the closing point)
  const Words part = geomrec::edgeLimits(4, 6, 0.0, 0.0);
  std::uint64_t out[3] = {};
  I4 ier = -1;
  ASSERT_EQ(wmarto(plane.data(), 1, a.data(), part.data(), plane.data(), 1, b.data(), out, ier), 0);
  const auto l = rec::load<rec::EdgeLimits>(out);
  // on b, angle 3 pi / 2 is at position 1 (arc 1 at 1.0 or arc 2 at 0.0), pi / 2 at 3
  EXPECT_NEAR(R8(l.firstArc - 1) + l.t1, 1.0, 1e-9);
  EXPECT_NEAR(R8(l.lastArc - 1) + l.t2, 3.0, 1e-9);
  // the part from angle pi / 2 to 3 pi / 2 of a runs on b past b's closing point
  const Words other = geomrec::edgeLimits(2, 4, 0.0, 0.0);
  ASSERT_EQ(wmarto(plane.data(), 1, a.data(), other.data(), plane.data(), 1, b.data(), out, ier), 0);
  const auto m = rec::load<rec::EdgeLimits>(out);
  EXPECT_NEAR(R8(m.firstArc - 1) + m.t1, 3.0, 1e-9);
  EXPECT_NEAR(R8(m.lastArc - 1) + m.t2, 5.0, 1e-9);
}

}  // namespace
