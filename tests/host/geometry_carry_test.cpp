// Curves carried between supports and forms into work tables: wtapcp, wlarcr, wpcrpl,
// mnpare, wpcrsr, wpcrs2, wpcrs4.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/carry.h"
#include "host/geometry/eval.h"
#include "host/geometry/feet.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

class GeometryCarry : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};


using Table = FilledTable;

// Arc count of a record held as words (-1 for none).
I4 arcsIn(const Words& w) {
  if (w.empty()) return -1;
  return rec::i16at(w.data(), 0);
}

// Point of arc k of a curve of kind 249 at t on its support.
Point3 uvPoint(const void* curve, int arc, double t, const void* support, int type) {
  return *geo::uvCurvePoint(curve, arc, t, support, type);
}

TEST_F(GeometryCarry, BoxEdgesToSpaceAndBack) {
  const auto b = hostmodel::box({0, 0, 0}, {2, 3, 4});
  for (int f = 0; f < 6; ++f) {
    const std::byte* plane = zone(b.planes[f], 2);
    ASSERT_NE(plane, nullptr);
    for (int k = 0; k < 4; ++k) {
      const std::byte* curve = zone(b.edges[f][k], 2);
      const std::byte* limits = zone(b.edges[f][k], 3);
      Table space;
      I4 ier = -1;
      ASSERT_EQ(wtapcp(plane, curve, limits, base(), space.handle, space.position, space.count, space.length,
                       space.limits, ier),
                0);
      EXPECT_EQ(ier, 0);
      EXPECT_NE(space.handle, 0);
      EXPECT_GE(space.count, space.length);
      const Words w = space.words();
      for (double t : {0.0, 0.3, 1.0})
        EXPECT_LT(dist(spacePoint(w, 1, t), uvPoint(curve, 1, t, plane, 4)), 1e-12);
      EXPECT_EQ(space.stretch().lastArc, 1);
      // back onto the plane: the edge again
      Table flat;
      I4 status = -1;
      ASSERT_EQ(wpcrpl(w.data(), space.limits, plane, base(), flat.handle, flat.position, flat.count, flat.length,
                       flat.limits, status),
                0);
      EXPECT_EQ(status, 1);
      const Words back = flat.words();
      for (double t : {0.0, 0.5, 1.0}) {
        const auto a = geo::uvArcEval(rec::word(back.data(), 2), t), e = geo::uvArcEval(rec::word(curve, 2), t);
        EXPECT_NEAR(a[0], e[0], 1e-12);
        EXPECT_NEAR(a[1], e[1], 1e-12);
      }
      space.release();
      flat.release();
    }
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryCarry, ProjectionOntoAPlaneStatuses) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  struct Case {
    Point3 p, q;
    I4 status;
  };
  // in the plane; leaving it by more than TOL(1); a projection shorter than TOL(2)
  const Case cases[] = {{{1, 1, 0}, {3, 2, 0}, 1}, {{0, 0, 0}, {1, 0, 1}, 2}, {{1, 1, 1}, {1, 1, 2}, 0}};
  for (const Case& c : cases) {
    const Words w = spaceCurve({segment(c.p, c.q)});
    Table t;
    I4 status = -1;
    ASSERT_EQ(wpcrpl(w.data(), whole.data(), plane.data(), base(), t.handle, t.position, t.count, t.length, t.limits,
                     status),
              0);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(t.handle, 0);  // nothing written
    } else {
      const Words r = t.words();
      const auto e = geo::uvArcEval(rec::word(r.data(), 2), 1.0);
      EXPECT_NEAR(e[0], c.q[0], 1e-15);
      EXPECT_NEAR(e[1], c.q[1], 1e-15);
    }
    // mnpare: the same into the caller's area, refused when the curve leaves the plane
    std::uint64_t out[16] = {}, span[3] = {};
    I4 length = 0;
    EXPECT_EQ(mnpare(247, w.data(), whole.data(), plane.data(), length, out, span), c.status == 1 ? 0 : 1);
    if (c.status == 1) {
      EXPECT_EQ(length, 7);
      EXPECT_EQ(rec::load<rec::EdgeLimits>(span).lastArc, 1);
    }
    t.release();
  }
  // a lent table that is large enough is written from its first word; a small one grows
  const Words w = spaceCurve({segment({1, 1, 0}, {3, 2, 0})});
  Table lent;
  ASSERT_EQ(altes(base(), 3, 40, lent.position, lent.handle), 0);
  lent.position -= 1;
  lent.count = 40;
  const I4 position = lent.position, handle = lent.handle;
  I4 status = 0;
  ASSERT_EQ(wpcrpl(w.data(), whole.data(), plane.data(), base(), lent.handle, lent.position, lent.count, lent.length,
                   lent.limits, status),
            0);
  EXPECT_EQ(lent.handle, handle);
  EXPECT_EQ(lent.position, position);
  EXPECT_EQ(lent.count, 40);
  lent.count = 2;
  ASSERT_EQ(wpcrpl(w.data(), whole.data(), plane.data(), base(), lent.handle, lent.position, lent.count, lent.length,
                   lent.limits, status),
            0);
  EXPECT_EQ(lent.handle, handle);
  EXPECT_EQ(lent.count, 7);
  lent.release();
}

// The ellipse of the plane at 45 degrees through the axis of the cylinder r 2 about the z
// axis, centre (0, 0, 5): C + (2 cos t, 2 sin t, 2 cos t), t the cylinder's angle.
struct Ellipse {
  Words plane = geomrec::planeRecord({0, 0, 5}, {1, 0, 1}, {0, 1, 0});
  Words record = geomrec::canonicalRecord(std::sqrt(0.5), 0, 0, 2 * std::sqrt(2.0), 0, 0, 2 * kPi);
  geomrec::Surface cylinder = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  std::vector<std::uint64_t> curve = std::vector<std::uint64_t>(1000, 0);
  std::uint64_t limits[3] = {};

  Ellipse() {
    I4 length = 0;
    cancrt(record.data(), plane.data(), curve.data(), limits, length);
  }
  static Point3 at(double t) { return {2 * std::cos(t), 2 * std::sin(t), 5 + 2 * std::cos(t)}; }
  // distance of a point to the ellipse (through its angle about the axis)
  static double off(const Point3& p) { return dist(p, at(std::atan2(p[1], p[0]))); }
};

TEST_F(GeometryCarry, EllipseOntoTheCylinderAndBack) {
  Ellipse e;
  const void* grid = e.cylinder.grid.data();
  Table uv;
  I4 status = -1;
  ASSERT_EQ(wpcrsr(e.curve.data(), e.limits, grid, 0, base(), uv.handle, uv.position, uv.count, uv.length, uv.limits,
                   status),
            0);
  ASSERT_EQ(status, 1);
  const Words r = uv.words();
  // split at the four column borders: arc k in cell (k, 1), from u = 0 to u = 1
  ASSERT_EQ(arcsIn(r), 4);
  EXPECT_EQ(uv.stretch().lastArc, 4);
  for (int k = 1; k <= 4; ++k) {
    const std::byte* arc = rec::word(r.data(), rec::arcWord(r.data(), k));
    const auto h = rec::load<rec::UvArc>(arc);
    EXPECT_EQ(h.iu, k);
    EXPECT_EQ(h.iv, 1);
    EXPECT_NEAR(geo::uvArcEval(arc, 0.0)[0], 0.0, 1e-12);
    EXPECT_NEAR(geo::uvArcEval(arc, 1.0)[0], 1.0, 1e-12);
    for (int m = 0; m <= 32; ++m) EXPECT_LT(Ellipse::off(uvPoint(r.data(), k, m / 32.0, grid, 5)), 1e-4 / 5);
  }
  // and back into space
  Table space;
  I4 ier = -1;
  ASSERT_EQ(wlarcr(grid, r.data(), uv.limits, base(), space.handle, space.position, space.count, space.length,
                   space.limits, ier),
            0);
  EXPECT_EQ(ier, 0);
  const Words w = space.words();
  const I4 arcs = arcsIn(w);
  EXPECT_GE(arcs, 4);
  for (int k = 1; k <= arcs; ++k)
    for (int m = 0; m <= 32; ++m) EXPECT_LT(Ellipse::off(spacePoint(w, k, m / 32.0)), 1e-3 / 5) << k;
  EXPECT_LT(dist(spacePoint(w, 1, 0.0), Ellipse::at(0.0)), 1e-9);
  // wpcrs2 answers the same on this grid
  Table two;
  ASSERT_EQ(wpcrs2(e.curve.data(), e.limits, grid, 0, 1, 0.5, base(), two.handle, two.position, two.count, two.length,
                   two.limits, status),
            0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(two.words(), r);
  uv.release();
  space.release();
  two.release();
}

TEST_F(GeometryCarry, CurveLeavingTheSurface) {
  const geomrec::Surface cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  const Words w = spaceCurve({segment({2, 0, 5}, {5, 0, 5})});
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  Table t;
  I4 status = -1;
  ASSERT_EQ(wpcrsr(w.data(), whole.data(), cyl.grid.data(), 0, base(), t.handle, t.position, t.count, t.length,
                   t.limits, status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t.handle, 0);
  // a generator of the cylinder: one arc in its column, v from 0.2 to 0.7
  const Words g = spaceCurve({segment({0, 2, 2}, {0, 2, 7})});
  ASSERT_EQ(wpcrsr(g.data(), whole.data(), cyl.grid.data(), 0, base(), t.handle, t.position, t.count, t.length,
                   t.limits, status),
            0);
  EXPECT_EQ(status, 1);
  const Words r = t.words();
  ASSERT_EQ(arcsIn(r), 1);
  const std::byte* arc = rec::word(r.data(), 2);
  EXPECT_NEAR(geo::uvArcEval(arc, 0.0)[1], 0.2, 1e-9);
  EXPECT_NEAR(geo::uvArcEval(arc, 1.0)[1], 0.7, 1e-9);
  EXPECT_EQ(rec::load<rec::UvArc>(arc).iu == 1 || rec::load<rec::UvArc>(arc).iu == 2, true);
  t.release();
}

// A flat one-cell surface: the square 0 <= x, y <= 4 of the plane z = 0, (u, v) = (x, y) / 4.
Words flatCell() {
  geomrec::Cell c{2, 2, std::vector<double>(12, 0.0)};
  c.at(2, 1, 1) = 4.0;  // x = 4 u
  c.at(1, 2, 2) = 4.0;  // y = 4 v
  return geomrec::patchGridRecord(1, 1, {c});
}

TEST_F(GeometryCarry, ProjectionInsideABox) {
  const Words grid = flatCell();
  const rec::UvBox box{1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0};
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  struct Case {
    Point3 p, q;
    I4 startArc;
    double startT;
    I4 status;
    double u0, u1;     // u at the projected part's ends, in curve order
    double s0, s1;     // its ends on the space curve (parameters, arc 1)
  };
  const Case cases[] = {
      {{1, 1, 0}, {3, 2, 0}, 0, 0.0, 1, 0.25, 0.75, 0, 0},        // inside: whole
      {{1, 1, 0}, {7, 1, 0}, 0, 0.0, 3, 0.25, 1.0, 0.0, 0.5},     // leaves at x = 4
      {{7, 1, 0}, {1, 1, 0}, 1, 1.0, 3, 1.0, 0.25, 0.5, 1.0},     // from the last end, backward
      {{1, 1, 0}, {7, 1, 0}, 1, 1.0, 0, 0, 0, 0, 0},              // the last end is outside: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.q[0] << " " << c.startArc);
    const Words w = spaceCurve({segment(c.p, c.q)});
    I4 arcs[2] = {c.startArc, 0};
    double params[2] = {c.startT, 0.0};
    const double point[3] = {0, 0, 0};
    Table t;
    I4 status = -1;
    ASSERT_EQ(wpcrs4(w.data(), whole.data(), grid.data(), &box, arcs, params, point, base(), t.handle, t.position,
                     t.count, t.length, t.limits, status),
              0);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(t.handle, 0);
      continue;
    }
    const Words r = t.words();
    const std::byte* arc = rec::word(r.data(), 2);
    EXPECT_NEAR(geo::uvArcEval(arc, 0.0)[0], c.u0, 1e-9);
    EXPECT_NEAR(geo::uvArcEval(arc, 1.0)[0], c.u1, 1e-9);
    if (c.status == 3) {
      EXPECT_EQ(arcs[0], 1);
      EXPECT_EQ(arcs[1], 1);
      EXPECT_NEAR(params[0], c.s0, 1e-9);
      EXPECT_NEAR(params[1], c.s1, 1e-9);
    }
    t.release();
  }
}

// Every table routine, refused each allocation in turn, answers 36 and leaves nothing
// live once its handle is released.
TEST_F(GeometryCarry, RefusedAllocations) {
  const auto b = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const std::byte* plane = zone(b.planes[0], 2);
  const std::byte* edge = zone(b.edges[0][0], 2);
  const std::byte* edgeLimits = zone(b.edges[0][0], 3);
  Ellipse e;
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  const Words flat = flatCell();
  const Words inside = spaceCurve({segment({1, 1, 0}, {3, 2, 0})});
  const rec::UvBox box{1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0};
  // the ellipse on the cylinder, for wlarcr
  Table uv;
  I4 status = 0;
  ASSERT_EQ(wpcrsr(e.curve.data(), e.limits, e.cylinder.grid.data(), 0, base(), uv.handle, uv.position, uv.count,
                   uv.length, uv.limits, status),
            0);
  const Words onCylinder = uv.words();
  uv.release();
  using Call = std::function<I4(Table&)>;
  const std::vector<std::pair<const char*, Call>> calls = {
      {"wtapcp",
       [&](Table& t) {
         I4 ier = 0;
         wtapcp(plane, edge, edgeLimits, base(), t.handle, t.position, t.count, t.length, t.limits, ier);
         return ier;
       }},
      {"wlarcr",
       [&](Table& t) {
         I4 ier = 0;
         wlarcr(e.cylinder.grid.data(), onCylinder.data(), uv.limits, base(), t.handle, t.position, t.count, t.length,
                t.limits, ier);
         return ier;
       }},
      {"wpcrpl",
       [&](Table& t) {
         I4 s = 0;
         wpcrpl(inside.data(), whole.data(), plane, base(), t.handle, t.position, t.count, t.length, t.limits, s);
         return s == 2 || s == 1 ? 0 : s;
       }},
      {"wpcrsr",
       [&](Table& t) {
         I4 s = 0;
         wpcrsr(e.curve.data(), e.limits, e.cylinder.grid.data(), 0, base(), t.handle, t.position, t.count, t.length,
                t.limits, s);
         return s == 1 ? 0 : s;
       }},
      {"wpcrs2",
       [&](Table& t) {
         I4 s = 0;
         wpcrs2(e.curve.data(), e.limits, e.cylinder.grid.data(), 0, 1, 0.5, base(), t.handle, t.position, t.count,
                t.length, t.limits, s);
         return s == 1 ? 0 : s;
       }},
      {"wpcrs4",
       [&](Table& t) {
         I4 s = 0, arcs[2] = {0, 0};
         double params[2] = {0, 0}, point[3] = {0, 0, 0};
         wpcrs4(inside.data(), whole.data(), flat.data(), &box, arcs, params, point, base(), t.handle, t.position,
                t.count, t.length, t.limits, s);
         return s == 1 ? 0 : s;
       }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    const I4 requests = testsupport::refuseEachAllocationInTurn([] {},
                                                                [&] {
                                                                  Table t;
                                                                  const I4 code = call(t);
                                                                  t.release();
                                                                  return code;
                                                                },
                                                                36);
    EXPECT_EQ(requests, 1);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// The space arcs of uv arcs on limited surfaces against the sampled fit of their image:
// images that are polynomials of low degree (lines, iso lines of a cylinder, either exact or
// with rounding in the arc's high coefficients) and curves that are not (a helix, a bent
// iso line, a general arc).
TEST_F(GeometryCarry, SurfaceArcsIntoSpaceAgreeWithTheirFit) {
  const geomrec::Surface cyl = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  const Words flat = flatCell();
  struct Case {
    const char* name;
    const Words* grid;
    geomrec::UvPolyArc arc;
    int degree;  // of the image when it is a polynomial of degree below 10, else -1
  };
  auto order10 = [&](std::vector<double> low, const std::vector<double>& high = std::vector<double>(8, 0.0)) {
    low.insert(low.end(), high.begin(), high.end());
    return low;
  };
  const std::vector<double> noise{1e-17, -2e-17, 3e-18, 0.0, -1e-17, 4e-18, 0.0, 2e-17};
  const std::vector<Case> cases{
      {"segment on the flat cell", &flat, {1, 1, {0.1, 0.8}, {0.2, 0.5}}, 1},
      {"parabola on the flat cell", &flat, {1, 1, {0.1, 0.5, 0.3}, {0.9, -0.6, 0.0}}, 2},
      {"iso line across a column", &cyl.grid, {2, 1, {0.0, 1.0}, {0.3, 0.0}}, 9},
      {"part of an iso line", &cyl.grid, {3, 1, {0.8, -0.55}, {0.7, 0.0}}, 9},
      {"iso line with rounding", &cyl.grid, {1, 1, order10({0.0, 1.0}, noise), order10({0.4, 0.0}, noise)}, 9},
      {"generator", &cyl.grid, {4, 1, {0.25, 0.0}, {0.1, 0.8}}, 1},
      {"helix", &cyl.grid, {1, 1, {0.0, 1.0}, {0.0, 0.5}}, -1},
      {"bent iso line", &cyl.grid, {2, 1, {0.0, 1.0, 1e-4}, {0.5, 0.0, 0.0}}, -1},
      {"general arc", &cyl.grid, {1, 1, {0.1, 0.3, 0.0, 0.2}, {0.2, 0.0, 0.5, 0.0}}, -1},
  };
  const double limit = geo::tol(1) / 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const void* surface = c.grid->data();
    const Words curve = geomrec::uvCurve({c.arc});
    const Words limits = geomrec::edgeLimits(1, 1, 0.0, 1.0);
    I4 ier = -1;
    const auto arcs = geo::surfaceCurveInSpace(surface, curve.data(), limits.data(), limit, false, ier);
    ASSERT_TRUE(arcs);
    EXPECT_EQ(ier, 0);
    const std::byte* uv = rec::word(curve.data(), 2);
    const geo::Support support{surface, geo::kLimitedSurface};
    const std::function<Point3(double)> image = [&](double t) { return *geo::uvImage(support, uv, t, 0); };
    const auto fitted = geo::fitSpaceArcs(image, 0.0, 1.0, limit);
    ASSERT_EQ(arcs->size(), fitted.size());
    for (std::size_t k = 0; k < arcs->size(); ++k) {
      const void* a = (*arcs)[k].data();
      const void* b = fitted[k].data();
      ASSERT_EQ(rec::load<rec::ArcHeader>(a).order, rec::load<rec::ArcHeader>(b).order);
      EXPECT_EQ(rec::load<rec::ArcHeader>(a).samples, rec::load<rec::ArcHeader>(b).samples);
      for (int m = 0; m <= 64; ++m)
        EXPECT_LT(dist(geo::spaceArcEval(a, m / 64.0), geo::spaceArcEval(b, m / 64.0)), blk::TOL(2) / 100) << m;
    }
    const I4 n = rec::load<rec::ArcHeader>(arcs->front().data()).order;
    if (c.degree >= 0) {
      // one arc, through the image's ends, on it everywhere, nothing above its degree
      ASSERT_EQ(arcs->size(), 1u);
      const void* a = arcs->front().data();
      EXPECT_LT(dist(geo::spaceArcEval(a, 0.0), image(0.0)), 1e-12);
      EXPECT_LT(dist(geo::spaceArcEval(a, 1.0), image(1.0)), 1e-12);
      for (int m = 0; m <= 64; ++m) EXPECT_LT(dist(geo::spaceArcEval(a, m / 64.0), image(m / 64.0)), 1e-12) << m;
      for (int k = 0; k < 3; ++k)
        for (int i = c.degree + 2; i <= n; ++i) EXPECT_EQ(rec::f64w(a, rec::SpaceArc::coefWord(n, k, i)), 0.0) << k << i;
    }
  }
  // an iso line with a damaged coefficient is refused, as the fit refuses it
  Words damaged = geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.3, 0.0}}});
  rec::setF64w(rec::word(damaged.data(), 2), rec::UvArc::uWord(1), std::nan(""));
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  I4 ier = -1;
  EXPECT_FALSE(geo::surfaceCurveInSpace(cyl.grid.data(), damaged.data(), whole.data(), limit, true, ier));
  EXPECT_EQ(ier, 23);
}

}  // namespace
