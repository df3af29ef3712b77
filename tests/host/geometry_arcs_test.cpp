// Points of arcs, sampling hints and iso-parameter lines: appar, appas, appor, aretat,
// wptcrv, uvare, xptare, propan, arcdip, arcdiv, arcbir, noges, cadias, areti1, teta1,
// teta3, tetar, areiso, areis2, facdia, facdi1.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/kernel.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

// The exact image of an arc (u(t), v(t)) of cell (i, j) on a shape, and its t-derivatives by
// central differences.
struct ExactArc {
  const Shape& shape;
  int i, j;
  std::vector<double> u, v;

  static double poly(const std::vector<double>& c, double t) {
    double s = 0;
    for (auto k = c.size(); k-- > 0;) s = s * t + c[k];
    return s;
  }
  Point3 at(double t) const { return shape.exact(i - 1 + poly(u, t), j - 1 + poly(v, t)); }
  Point3 derivative(double t, int order) const {
    const double h = 1e-4;
    if (order == 0) return at(t);
    if (order == 1) return mul(0.5 / h, sub(at(t + h), at(t - h)));
    return mul(1 / (h * h), add(sub(at(t + h), mul(2, at(t))), at(t - h)));
  }
  Words record() const { return geomrec::uvCurve({{i, j, u, v}}); }
};

class GeometryArcsOnShapes : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_P(GeometryArcsOnShapes, ApparGivesPointAndDerivativesOfTheImage) {
  const Shape& s = GetParam();
  const ExactArc arc{s, 2, s.nv(), {0.1, 0.5, 0.3}, {0.7, -0.4, 0.1}};
  const Words w = arc.record();
  const std::byte* a = rec::word(w.data(), 2);
  const double tolerance[3] = {1e-9 * s.size, 1e-6 * s.size, 1e-5 * s.size};
  for (double t : {0.0, 0.3, 1.0})
    for (int order = 0; order <= 2; ++order) {
      double out[3] = {};
      ASSERT_EQ(appar(a, s.record.grid.data(), t, out, order), 0);
      EXPECT_LT(dist(at(out), arc.derivative(t, order)), tolerance[order]) << s.name << " t " << t << " order " << order;
    }
  double out[3] = {5, 5, 5};
  EXPECT_EQ(appar(a, s.record.grid.data(), 0.5, out, 3), 1);
  EXPECT_EQ(out[0], 5.0);
}

// Iso lines land on the surface at the fixed parameter, one arc per cell across.
TEST_P(GeometryArcsOnShapes, AreisoLinesLieOnTheSurface) {
  const Shape& s = GetParam();
  for (int direction = 0; direction <= 1; ++direction) {
    const int across = direction == 0 ? s.nu() : s.nv(), along = direction == 0 ? s.nv() : s.nu();
    const int c = across;  // the last cell across
    const double f = 0.375;
    std::vector<std::uint64_t> curve(std::size_t(6 * along + 1), 0);
    std::uint64_t limits[3] = {};
    I4 length = -5;
    ASSERT_EQ(areiso(s.record.grid.data(), direction, f, c, curve.data(), length, limits), 0);
    ASSERT_EQ(length, 6 * along + 1);
    const auto l = rec::load<rec::EdgeLimits>(limits);
    EXPECT_EQ(l.firstArc, 1);
    EXPECT_EQ(l.lastArc, along);
    EXPECT_EQ(l.t1, 0.0);
    EXPECT_EQ(l.t2, 1.0);
    EXPECT_EQ(rec::load<rec::CurveHead>(curve.data()).arcs, along);
    for (int k = 1; k <= along; ++k)
      for (double t : {0.0, 0.4, 1.0}) {
        double p[3];
        ASSERT_EQ(appar(rec::word(curve.data(), rec::arcWord(curve.data(), k)), s.record.grid.data(), t, p, 0), 0);
        const double U = direction == 0 ? c - 1 + f : k - 1 + t, V = direction == 0 ? k - 1 + t : c - 1 + f;
        EXPECT_LT(dist(at(p), s.exact(U, V)), 1e-9 * s.size) << s.name << " direction " << direction << " arc " << k;
      }
    // areis2 is the same line.
    std::vector<std::uint64_t> again(curve.size(), 0);
    I4 length2 = 0;
    ASSERT_EQ(areis2(s.record.grid.data(), direction, f, c, again.data(), length2, limits), 0);
    EXPECT_EQ(again, curve);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GeometryArcsOnShapes, ::testing::ValuesIn(shapes()), shapeName);

class GeometryArcs : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(GeometryArcs, AppasMapsThroughThePlaneFrame) {
  const Words plane = geomrec::planeRecord({1, 2, 3}, {0, 1, 1}, {1, 0, 0});
  const auto pr = rec::load<rec::PlaneRecord>(plane.data());
  const Words w = geomrec::uvCurve({{1, 1, {2.0, 3.0, -1.0}, {-1.0, 0.5, 4.0}}});
  const std::byte* a = rec::word(w.data(), 2);
  const double t = 0.4;
  const double u = 2 + 3 * t - t * t, v = -1 + 0.5 * t + 4 * t * t;
  const double du = 3 - 2 * t, dv = 0.5 + 8 * t, ddu = -2, ddv = 8;
  const Point3 want[3] = {add(pr.origin(), add(mul(u, pr.u()), mul(v, pr.v()))), add(mul(du, pr.u()), mul(dv, pr.v())),
                          add(mul(ddu, pr.u()), mul(ddv, pr.v()))};
  for (int order = 0; order <= 2; ++order) {
    double out[3];
    ASSERT_EQ(appas(a, plane.data(), t, out, order), 0);
    EXPECT_LT(dist(at(out), want[order]), 1e-12) << order;
  }
  double out[3] = {5, 5, 5};
  EXPECT_EQ(appas(a, plane.data(), t, out, -1), 1);
  EXPECT_EQ(out[2], 5.0);
}

TEST_F(GeometryArcs, SpaceArcsAndPlaneCurvesByArcNumber) {
  // x = t^2, y = 1 + t, z = 2 t^3 as one order-4 arc, after a straight arc.
  const Words w = spaceCurve({segment({0, 0, 0}, {0, 1, 0}),
                              {std::vector<double>{0, 0, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 2}}});
  const double t = 0.5;
  const Point3 p{0.25, 1.5, 0.25}, d1{1.0, 1.0, 1.5}, d2{2.0, 0.0, 6.0};
  double point[3], d[6] = {9, 9, 9, 9, 9, 9};
  ASSERT_EQ(wptcrv(w.data(), 2, t, 3, 2, point, d), 0);
  EXPECT_LT(dist(at(point), p), 1e-15);
  EXPECT_LT(dist(at(d), d1), 1e-15);
  EXPECT_LT(dist(at(d + 3), d2), 1e-15);
  d[3] = 9;
  ASSERT_EQ(wptcrv(w.data(), 4, t, 3, 1, point, d), 0);  // arc 4 is arc 2; order 1 leaves words 4-6
  EXPECT_EQ(d[3], 9.0);
  EXPECT_EQ(wptcrv(w.data(), 5, t, 3, 0, point, d), 1);
  const I4 order = 2;
  double out[3];
  ASSERT_EQ(appor(rec::word(w.data(), rec::arcWord(w.data(), 2)), t, out, 3, order), 0);
  EXPECT_LT(dist(at(out), d2), 1e-15);
  EXPECT_EQ(appor(rec::word(w.data(), 2), t, out, 3, 3), 1);
  // aretat: point and tangent of arc k on a plane.
  const Words plane = geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 0, 1});
  const Words uv = geomrec::uvCurve({{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, 0, 2}, {0, 1, 0}}});
  double q[3], tangent[3];
  ASSERT_EQ(aretat(plane.data(), uv.data(), 2, 0.5, q, tangent), 0);
  EXPECT_LT(dist(at(q), {1.5, 0, 1.5}), 1e-15);
  EXPECT_LT(dist(at(tangent), {2.0, 0, 1.0}), 1e-15);
  EXPECT_EQ(aretat(plane.data(), uv.data(), 0, 0.5, q, tangent), 1);
}

TEST_F(GeometryArcs, ArcbirSamplesInCellPlusFractionForm) {
  const Words w = geomrec::uvCurve({{3, 2, {0.0, 4.0, -4.0}, {0.25, 0.5, 0.0}}});
  const std::byte* a = rec::word(w.data(), 2);
  std::vector<double> points(2 * 8, -1.0);
  double extent[4];
  I4 count = 3;
  const std::int8_t yes = 1, no = 0;
  ASSERT_EQ(arcbir(a, 0.0, 1.0, points.data(), count, yes, extent), 0);
  EXPECT_EQ(count, 3);
  const double want[6] = {3.0, 2.25, 4.0, 2.5, 3.0, 2.75};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(points[k], want[k]) << k;
  EXPECT_DOUBLE_EQ(extent[0], 0.0);
  EXPECT_DOUBLE_EQ(extent[1], 1.0);
  EXPECT_DOUBLE_EQ(extent[2], 0.25);
  EXPECT_DOUBLE_EQ(extent[3], 0.75);
  // Count 0: the arc's hint; the flag false writes no point.
  points.assign(points.size(), -1.0);
  count = 0;
  ASSERT_EQ(arcbir(a, 0.0, 0.5, points.data(), count, no, extent), 0);
  EXPECT_EQ(count, std::max<I4>(2, rec::load<rec::ArcHeader>(a).samples));
  EXPECT_EQ(points[0], -1.0);
  EXPECT_DOUBLE_EQ(extent[3], 0.5);
}

TEST_F(GeometryArcs, NogesCountsTheTurningOfTheImage) {
  const Shape cylinder = shapes()[0];
  const auto grid = cylinder.record.grid.data();
  struct Case {
    const char* name;
    geomrec::UvPolyArc arc;
    double t0, t1;
    I2 hint;
  };
  const Case cases[] = {
      {"a quarter of the circle", {2, 1, {0.0, 1.0}, {0.5, 0.0}}, 0.0, 1.0, 8 + 2},
      {"half of it", {2, 1, {0.0, 1.0}, {0.5, 0.0}}, 0.0, 0.5, 4 + 2},
      {"a generator", {2, 1, {0.5, 0.0}, {0.0, 1.0}}, 0.0, 1.0, 2},
      {"a point", {2, 1, {0.5, 0.0}, {0.5, 0.0}}, 0.0, 1.0, 2},
  };
  double scratch = 0;
  for (const Case& c : cases) {
    const Words w = geomrec::uvCurve({c.arc});
    EXPECT_EQ(noges(rec::word(w.data(), 2), &scratch, 1.0, 2, grid, c.t0, c.t1), c.hint) << c.name;
  }
  // cadias fills the hints that are 0 and leaves the others.
  Words w = geomrec::uvCurve({{2, 1, {0.0, 1.0}, {0.5, 0.0}}, {3, 1, {0.0, 1.0}, {0.5, 0.0}}});
  auto h1 = rec::load<rec::ArcHeader>(w.data(), 2), h2 = rec::load<rec::ArcHeader>(w.data(), 8);
  h1.samples = 0;
  h2.samples = 40;
  rec::store(w.data(), h1, 2);
  rec::store(w.data(), h2, 8);
  EXPECT_EQ(cadias(grid, w.data()), 0);
  EXPECT_EQ(rec::load<rec::ArcHeader>(w.data(), 2).samples, 10);
  EXPECT_EQ(rec::load<rec::ArcHeader>(w.data(), 8).samples, 40);
}

TEST_F(GeometryArcs, UvareReadsArcsAndWrapsPastTheLast) {
  const Words w = geomrec::uvCurve({{2, 3, {0.1, 0.8}, {0.5, 0.0}}, {3, 3, {0.0, 0.5}, {0.5, 0.25}}});
  double u = 0, v = 0;
  I4 iu = 0, iv = 0;
  ASSERT_EQ(uvare(w.data(), 0.5, 2, u, v, iu, iv), 0);
  EXPECT_DOUBLE_EQ(u, 0.25);
  EXPECT_DOUBLE_EQ(v, 0.625);
  EXPECT_EQ(iu, 3);
  EXPECT_EQ(iv, 3);
  ASSERT_EQ(uvare(w.data(), 1.5, 3, u, v, iu, iv), 0);  // arc 3 is arc 1; t is not clamped
  EXPECT_DOUBLE_EQ(u, 0.1 + 0.8 * 1.5);
  EXPECT_EQ(iu, 2);
  u = -9;
  EXPECT_EQ(uvare(w.data(), 0.5, 5, u, v, iu, iv), 1);
  EXPECT_EQ(uvare(w.data(), 0.5, 0, u, v, iu, iv), 1);
  EXPECT_EQ(u, -9.0);
}

TEST_F(GeometryArcs, XptareEvaluatesOnEitherSupportAndInfersItsType) {
  const Shape s = shapes()[0];
  const I4 surface = hostmodel::surface(s.record);
  const std::byte* grid = zone(surface, 2);
  const Words w = geomrec::uvCurve({{3, 1, {0.5, 0.0}, {0.0, 1.0}}});
  double p[3];
  I4 status = 7;
  // A sense word passed as the support type: the type comes from the record's owner.
  for (I4 type : {5, 1, -1}) {
    ASSERT_EQ(xptare(w.data(), 1, 0.25, grid, type, p, status), 0) << type;
    EXPECT_EQ(status, 0);
    EXPECT_LT(dist(at(p), s.exact(2.5, 0.25)), 1e-9);
  }
  // A copy that no element holds: the type from the record's own words.
  ASSERT_EQ(xptare(w.data(), 2, 0.25, s.record.grid.data(), 0, p, status), 0);  // arc 2 = arc 1
  EXPECT_LT(dist(at(p), s.exact(2.5, 0.25)), 1e-9);
  const Words plane = geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const Words flat = geomrec::uvSegment(1, 2, 3, 4);
  ASSERT_EQ(xptare(flat.data(), 1, 0.5, plane.data(), 9, p, status), 0);
  EXPECT_LT(dist(at(p), {2, 3, 1}), 1e-12);
  EXPECT_EQ(xptare(flat.data(), 3, 0.5, plane.data(), 4, p, status), 1);
  EXPECT_EQ(status, 1);
}

TEST_F(GeometryArcs, PropanPlacesRelativePositionsByArcParameter) {
  struct Case {
    I4 a1, a2;
    double t1, t2, f;
    I4 arc;
    double t;
  };
  const Case cases[] = {
      {2, 4, 0.25, 0.5, 0.0, 2, 0.25},   // the start exactly
      {2, 4, 0.25, 0.5, 1.0, 4, 0.5},    // the end exactly
      {2, 4, 0.25, 0.5, 0.5, 3, 0.375},  // s = 1.25 + 0.5 * 2.25
      {3, 5, 0.5, 0.5, 0.5, 4, 0.5},     // past the arc count of a closed curve
      {1, 3, 0.0, 0.0, 0.5, 1, 1.0},     // s = 1: the end of arc 1
      {1, 1, 0.2, 0.6, 0.25, 1, 0.3},
  };
  for (const Case& c : cases) {
    const Words l = geomrec::edgeLimits(c.a1, c.a2, c.t1, c.t2);
    I4 arc = 0;
    double t = -1;
    ASSERT_EQ(propan(l.data(), c.f, arc, t), 0);
    EXPECT_EQ(arc, c.arc) << c.a1 << " " << c.f;
    EXPECT_NEAR(t, c.t, 1e-15) << c.a1 << " " << c.f;
  }
}

TEST_F(GeometryArcs, ArcdipAndArcdivSampleOnAPatchOrAPlane) {
  const Shape s = shapes()[0];
  // u(t) = 4t(1 - t) peaks at t = 1/2; v(t) = 0.25 + 0.5 t.
  const Words w = geomrec::uvCurve({{2, 1, {0.0, 4.0, -4.0}, {0.25, 0.5, 0.0}}});
  const std::byte* a = rec::word(w.data(), 2);
  double table[3 * 5];
  double uMin, uMax, vMin, vMax;
  ASSERT_EQ(arcdiv(s.patch(2, 1), a, 2, 0.2, 0.9, 5, table, uMin, uMax, vMin, vMax), 0);
  for (int k = 0; k < 5; ++k) {
    const double t = 0.2 + 0.7 * k / 4;
    EXPECT_LT(dist(at(table + 3 * k), s.exact(1 + 4 * t * (1 - t), 0.25 + 0.5 * t)), 1e-9) << k;
  }
  EXPECT_NEAR(uMax, 1.0, 1e-12);
  EXPECT_NEAR(uMin, 4 * 0.9 * 0.1, 1e-12);
  EXPECT_NEAR(vMin, 0.35, 1e-12);
  EXPECT_NEAR(vMax, 0.7, 1e-12);
  // On a plane the first argument is the PlaneRecord; the code is a hint only.
  const Words plane = geomrec::planeRecord({0, 0, 5}, {0, 1, 0}, {0, 0, 1});
  double p[3 * 2];
  ASSERT_EQ(arcdip(plane.data(), a, 0, 0.0, 1.0, 2, p), 0);
  EXPECT_LT(dist(at(p), {0, 0, 5.25}), 1e-12);
  EXPECT_LT(dist(at(p + 3), {0, 0, 5.75}), 1e-12);
}

TEST_F(GeometryArcs, Areti1WidensByTheExactExtentInOffsetForm) {
  // Two arcs in cells (2, 3) and (3, 3); the first bulges to u = 1 inside its used range.
  const Words w = geomrec::uvCurve({{2, 3, {0.0, 4.0, -4.0}, {0.25, 0.5, 0.0}}, {3, 3, {0.0, 0.5, 0.0}, {0.75, 0.0, 0.0}}});
  const Words l = geomrec::edgeLimits(1, 2, 0.25, 0.5);
  double uMax = -1e20, uMin = 1e20, vMax = -1e20, vMin = 1e20;
  ASSERT_EQ(areti1(w.data(), l.data(), 5, uMax, uMin, vMax, vMin), 0);
  EXPECT_NEAR(uMax, 2.0 + 0.25, 1e-12);   // cell 3: u up to 0.25 at t = 0.5
  EXPECT_NEAR(uMin, 1.0 + 0.0, 1e-12);    // cell 2: u back to 0 at t = 1
  EXPECT_NEAR(vMin, 2.0 + 0.375, 1e-12);  // v at t = 0.25 in cell 2
  EXPECT_NEAR(vMax, 2.0 + 0.75, 1e-12);
  // On a plane the cells are not added; bounds already wider stay.
  double a = -1e20, b = 1e20, c = -1e20, d = 1e20;
  ASSERT_EQ(areti1(w.data(), l.data(), 4, a, b, c, d), 0);
  EXPECT_NEAR(a, 1.0, 1e-12);
  EXPECT_NEAR(b, 0.0, 1e-12);
  EXPECT_NEAR(c, 0.75, 1e-12);
  EXPECT_NEAR(d, 0.375, 1e-12);
  a = 10, b = -10, c = 10, d = -10;
  ASSERT_EQ(areti1(w.data(), l.data(), 5, a, b, c, d), 0);
  EXPECT_EQ(a, 10.0);
  EXPECT_EQ(b, -10.0);
  EXPECT_EQ(c, 10.0);
  EXPECT_EQ(d, -10.0);
}

// The range of a polynomial: a coefficient or bound not finite is refused at once, and a
// polynomial that wiggles at every scale is bounded within the work budget, its bounds an
// enclosure; a UvArc with such a coefficient is refused by arcdiv and areti1, the boxes
// left as they were.
TEST_F(GeometryArcs, PolynomialRangesRefuseNumbersNotFiniteAndStayBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double withNan[3] = {0, nan, 1}, plain[3] = {0, 4, -4};
  EXPECT_FALSE(geo::polyRange(withNan, 3, 0, 1).has_value());
  EXPECT_FALSE(geo::polyRange(plain, 3, 0, inf).has_value());
  EXPECT_FALSE(geo::polyRange(plain, 3, nan, 1).has_value());
  const auto r = geo::polyRange(plain, 3, 0, 1);
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->first, 0.0, 1e-12);
  EXPECT_NEAR(r->second, 1.0, 1e-9);
  // Terms of alternating sign, huge and tiny by turns: still an enclosure of its values.
  double wild[10];
  for (int k = 0; k < 10; ++k) wild[k] = (k % 2 == 0 ? 1.0 : -1.0) * (k % 3 == 0 ? 1e12 : 1e-12);
  const auto w = geo::polyRange(wild, 10, 0, 1);
  ASSERT_TRUE(w.has_value());
  for (int k = 0; k <= 64; ++k) {
    const double t = k / 64.0;
    double v = 0, p = 1;
    for (int i = 0; i < 10; ++i, p *= t) v += wild[i] * p;
    EXPECT_LE(w->first, v + 1e-3 * std::fabs(v) + 1e-3) << t;
    EXPECT_GE(w->second, v - 1e-3 * std::fabs(v) - 1e-3) << t;
  }

  const Shape s = shapes()[0];
  const Words bad = geomrec::uvCurve({{2, 1, {0.0, nan, -4.0}, {0.25, 0.5, 0.0}}});
  double table[3 * 5];
  double uMin = 7, uMax = 7, vMin = 7, vMax = 7;
  EXPECT_EQ(arcdiv(s.patch(2, 1), rec::word(bad.data(), 2), 2, 0.2, 0.9, 5, table, uMin, uMax, vMin, vMax), 1);
  EXPECT_EQ(uMin, 7.0);
  const Words l = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  double a = 10, b = -10, c = 10, d = -10;
  EXPECT_EQ(areti1(bad.data(), l.data(), 4, a, b, c, d), 1);
  EXPECT_EQ(a, 10.0);
}

TEST_F(GeometryArcs, Teta1RecognisesIsoParameterStretches) {
  const Shape torus = shapes()[2];  // 4 x 4 cells
  const auto grid = torus.record.grid.data();
  struct Case {
    const char* name;
    std::vector<geomrec::UvPolyArc> arcs;
    I4 status, side;
    double value, global;
    I4 iu, iv;
  };
  const Case cases[] = {
      {"u constant in column 2", {{2, 1, {0.25, 0.0}, {0.0, 1.0}}, {2, 2, {0.25, 0.0}, {0.0, 1.0}}}, 1, 0, 0.25, 1.25, 2, 1},
      {"v constant in the last row", {{1, 4, {0.0, 1.0}, {1.0, 0.0}}, {2, 4, {0.0, 1.0}, {1.0, 0.0}}}, 2, 2, 1.0, 4.0, 1, 4},
      {"u constant in the first column", {{1, 3, {0.0, 0.0}, {1.0, -1.0}}}, 1, 1, 0.0, 0.0, 1, 3},
      {"u constant within 1e-10", {{4, 1, {0.5, 1e-10}, {0.0, 1.0}}, {4, 2, {0.5 + 1e-10, 0.0}, {0.0, 1.0}}}, 1, 2, 0.5, 3.5, 4, 1},
      {"general", {{1, 1, {0.0, 1.0}, {0.0, 1.0}}}, 0, 0, 0.0, 0.0, 1, 1},
      {"constant u across two columns", {{1, 1, {1.0, 0.0}, {0.0, 1.0}}, {2, 2, {1.0, 0.0}, {0.0, 1.0}}}, 0, 0, 0.0, 0.0, 1, 1},
      {"constants 1e-8 apart", {{3, 1, {0.5, 0.0}, {0.0, 1.0}}, {3, 2, {0.5 + 1e-8, 0.0}, {0.0, 1.0}}}, 0, 0, 0.0, 0.0, 3, 1},
  };
  for (const Case& c : cases) {
    const Words w = geomrec::uvCurve(c.arcs);
    const Words l = geomrec::edgeLimits(1, I4(c.arcs.size()), 0.0, 1.0);
    I4 status = -1, side = -1, iu = 0, iv = 0;
    double value = -1, global = -1;
    ASSERT_EQ(teta1(grid, w.data(), l.data(), status, value, side, global, iu, iv), 0) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(iu, c.iu) << c.name;
    EXPECT_EQ(iv, c.iv) << c.name;
    if (c.status != 0) {
      EXPECT_NEAR(value, c.value, 1e-9) << c.name;
      EXPECT_EQ(side, c.side) << c.name;
      EXPECT_NEAR(global, c.global, 1e-9) << c.name;
    }
  }
  // teta3 with the caller's tolerance accepts constants 1e-8 apart.
  const Words w = geomrec::uvCurve({{3, 1, {0.5, 0.0}, {0.0, 1.0}}, {3, 2, {0.5 + 1e-8, 0.0}, {0.0, 1.0}}});
  const Words l = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  I4 status = 0, side = 0, iu = 0, iv = 0;
  double value = 0, global = 0;
  ASSERT_EQ(teta3(grid, w.data(), l.data(), 1e-6, status, value, side, global, iu, iv), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(side, 0);
  // tetar: code, value and cells, as one pair or as two words.
  I4 code = -1, cells[2] = {}, second = 0;
  ASSERT_EQ(tetar(grid, w.data(), l.data(), code, value, cells), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(cells[0], 3);
  EXPECT_EQ(cells[1], 1);
  const Words iso = geomrec::uvCurve({{2, 4, {0.0, 1.0}, {1.0, 0.0}}});
  const Words one = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  cells[1] = -5;
  ASSERT_EQ(tetar(grid, iso.data(), one.data(), code, value, cells, &second), 0);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(cells[0], 2);
  EXPECT_EQ(cells[1], -5);
  EXPECT_EQ(second, 4);
  // On a plane: one cell each way, side 1, the global value is the plane parameter.
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words seg = geomrec::uvSegment(3.5, -1, 3.5, 2);
  ASSERT_EQ(teta1(plane.data(), seg.data(), one.data(), status, value, side, global, iu, iv), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(global, 3.5);
}

TEST_F(GeometryArcs, AreisoCollapsedAndMissingLines) {
  const Shape sphere = shapes()[1];
  std::vector<std::uint64_t> curve(64, 0xABABABABABABABABull);
  std::uint64_t limits[3] = {};
  I4 length = 99;
  // u = 0 of the first column is the south pole: one point.
  ASSERT_EQ(areiso(sphere.record.grid.data(), 0, 0.0, 1, curve.data(), length, limits), 0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(rec::load<rec::CurveHead>(curve.data()).arcs, 0);
  EXPECT_EQ(curve[1], 0xABABABABABABABABull);
  // Lines outside the grid: nothing written.
  struct Miss {
    I4 direction, cell;
    double fraction;
  };
  for (const Miss m : {Miss{0, 0, 0.5}, Miss{0, 3, 0.5}, Miss{1, 5, 0.5}, Miss{1, 1, 1.5}, Miss{2, 1, 0.5}}) {
    curve.assign(64, 0xABABABABABABABABull);
    length = 99;
    EXPECT_EQ(areiso(sphere.record.grid.data(), m.direction, m.fraction, m.cell, curve.data(), length, limits), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(curve[0], 0xABABABABABABABABull);
  }
  // The length argument is not read as a room: a previous answer smaller than this line
  // does not stop it.
  length = 7;
  ASSERT_EQ(areiso(sphere.record.grid.data(), 1, 0.5, 1, curve.data(), length, limits), 0);
  EXPECT_EQ(length, 6 * 2 + 1);
}

TEST_F(GeometryArcs, FacdiaListsTheCreasedBorders) {
  // Zone 45 of a 4 x 3 grid: column creases 0.01, 0.5, 0.002; row creases 0.3, 0.0.
  std::vector<std::uint64_t> z(std::size_t(geo::SurfaceLimitsHead::words(4, 3)), 0);
  rec::store(z.data(), geo::SurfaceLimitsHead{4, 3, 0, 0, {1, 4, 1, 3, 0.0, 1.0, 0.0, 1.0}});
  const double columns[3] = {0.01, 0.5, 0.002}, rows[2] = {0.3, 0.0};
  for (int i = 1; i <= 3; ++i) rec::setF64w(z.data(), geo::SurfaceLimitsHead::columnCreaseWord(i), columns[i - 1]);
  for (int j = 1; j <= 2; ++j) rec::setF64w(z.data(), geo::SurfaceLimitsHead::rowCreaseWord(4, j), rows[j - 1]);
  I4 u[4] = {}, v[4] = {}, nu = -1, nv = -1, ier = -666;
  ASSERT_EQ(facdia(z.data(), 0.1, 4, 3, u, v, nu, nv, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(nu, 1);
  EXPECT_EQ(u[0], 2);
  ASSERT_EQ(nv, 1);
  EXPECT_EQ(v[0], 1);
  // Angle 0: TOL(10) = 1e-3; facdi1 always takes TOL(10).
  ASSERT_EQ(facdia(z.data(), 0.0, 4, 3, u, v, nu, nv, ier), 0);
  EXPECT_EQ(nu, 3);
  ASSERT_EQ(facdi1(z.data(), 0.4, 4, 3, u, v, nu, nv, ier), 0);
  EXPECT_EQ(nu, 3);
  EXPECT_EQ(nv, 1);
  // A zone of another grid is refused.
  EXPECT_EQ(facdia(z.data(), 0.1, 3, 3, u, v, nu, nv, ier), 1);
  EXPECT_EQ(ier, 27);
}

}  // namespace
