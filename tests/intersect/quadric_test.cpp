// wxplca: a plane against a cylinder, a sphere and faces on them; the three descriptions
// of every section curve checked against the exact shapes.

#include <functional>

#include "section_fixture.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

using namespace sectest;

using Distance = std::function<R8(const P3&)>;
Distance toPlane(P3 o, P3 n) {
  const R8 l = std::hypot(n[0], n[1], n[2]);
  return [=](const P3& p) { return std::fabs(((p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (p[2] - o[2]) * n[2]) / l); };
}
// A cylinder along z through the origin.
Distance toCylinder(R8 r) {
  return [=](const P3& p) { return std::fabs(std::hypot(p[0], p[1]) - r); };
}
Distance toSphere(R8 r) {
  return [=](const P3& p) { return std::fabs(std::hypot(p[0], p[1], p[2]) - r); };
}

class Quadric : public SectionFixture {
 protected:
  static constexpr R8 kR = 1.0, kH = 4.0;
  Surface cylinder() { return surface(geomrec::cylinder({0, 0, 0}, {0, 0, kH}, kR)); }
  I4 plane(P3 o, P3 u, P3 v) { return hostmodel::plane({o[0], o[1], o[2]}, {u[0], u[1], u[2]}, {v[0], v[1], v[2]}); }
  const std::byte* planeRecord(I4 p) {
    I4 a = 0, l = 0;
    adres1(p, 2, a, l);
    return blk::zoneStart(a);
  }
  // Curve i's points on both sides lie on both shapes.
  void expectOnBoth(const Result& r, const void* planeRec, const void* surfaceRec, const Distance& onPlane,
                    const Distance& onSurface) {
    const R8 t1 = blk::TOL(1);
    for (I4 i = 1; i <= r.count; ++i) {
      for (const P3& p : points(tables.surfaceCurve(i), surfaceRec, 5)) {
        EXPECT_LE(onPlane(p), t1) << i;
        EXPECT_LE(onSurface(p), t1) << i;
      }
      for (const P3& p : points(tables.planeCurve(i), planeRec, 4)) {
        EXPECT_LE(onPlane(p), t1) << i;
        EXPECT_LE(onSurface(p), t1) << i;
      }
      const auto s = tables.surfaceSpan(i);
      EXPECT_EQ(s.firstArc, 1);
      EXPECT_EQ(s.lastArc, rec::load<rec::CurveHead>(tables.surfaceCurve(i)).arcs);
      EXPECT_EQ(tables.planeSpan(i).firstArc, 1);
    }
  }
  // No curve, and no plane or surface table left to the caller.
  void expectNoCurve(const Result& r) {
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(tables.h2, 0);
    EXPECT_EQ(tables.h3, 0);
  }
  // The arcs of surface-side curve i: cell and coefficients.
  struct Arc {
    I4 iu, iv, order;
    std::vector<R8> u, v;
  };
  std::vector<Arc> arcs(I4 i) {
    std::vector<Arc> out;
    const std::byte* c = tables.surfaceCurve(i);
    I4 w = 2;
    for (I4 a = 1; a <= rec::load<rec::CurveHead>(c).arcs; ++a) {
      const auto h = rec::load<rec::UvArc>(c, w);
      Arc x{h.iu, h.iv, h.header.order, {}, {}};
      for (I4 k = 1; k <= h.header.order; ++k) {
        x.u.push_back(rec::f64w(c, w + rec::UvArc::uWord(k) - 1));
        x.v.push_back(rec::f64w(c, w + rec::UvArc::vWord(h.header.order, k) - 1));
      }
      out.push_back(x);
      w += h.header.length;
    }
    return out;
  }
  // A face on the surface over global parameters [u0, u1] x [v0, v1] (u0, u1 in one cell
  // or on the border between two): straight edges, one cell each.
  I4 surfaceFace(I4 surface, R8 u0, R8 u1, R8 v0, R8 v1) {
    using hostmodel::UV;
    auto cellOf = [](R8 g, bool upper) { return I4(upper ? std::ceil(g) : std::floor(g)) + (upper ? 0 : 1); };
    std::vector<I4> loop;
    // bottom, left to right, split at the cell borders between u0 and u1
    auto along = [&](R8 from, R8 to, R8 v) {
      const bool up = to > from;
      R8 a = from;
      while (up ? a < to - 1e-12 : a > to + 1e-12) {
        const I4 c = up ? cellOf(a, false) : cellOf(a, true);
        const R8 border = up ? std::min(to, R8(c)) : std::max(to, R8(c - 1));
        loop.push_back(hostmodel::segment(surface, UV{a - (c - 1), v}, UV{border - (c - 1), v}, 0, c, 1));
        a = border;
      }
    };
    along(u0, u1, v0);
    const I4 right = cellOf(u1, true);
    loop.push_back(hostmodel::segment(surface, UV{u1 - (right - 1), v0}, UV{u1 - (right - 1), v1}, 0, right, 1));
    along(u1, u0, v1);
    const I4 left = cellOf(u0, false);
    loop.push_back(hostmodel::segment(surface, UV{u0 - (left - 1), v1}, UV{u0 - (left - 1), v0}, 0, left, 1));
    return hostmodel::face({loop});
  }
};

TEST_F(Quadric, CylinderCutAcrossItsAxisIsAClosedCircleAtHalfHeight) {
  const Surface cyl = cylinder();
  const I4 p = plane({0, 0, kH / 2}, {1, 0, 0}, {0, 1, 0});
  const Result r = section(p, cyl.element, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.kind, 1);
  EXPECT_NE(r.sectionPlane, 0);
  const auto c = tables.conic(1);
  EXPECT_EQ(c.w1, 0.0);
  EXPECT_NEAR(c.w4, kR, 1e-9);  // the radius of the grid, as vercan regenerates it
  EXPECT_NEAR(c.w7 - c.w6, 2 * kPi, 1e-12);
  // One degree-1 arc per column of the grid, all at v = 0.5.
  const auto a = arcs(1);
  ASSERT_EQ(a.size(), 4u);
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].order, 2);
    EXPECT_EQ(a[k].iu, I4(k) + 1);
    EXPECT_EQ(a[k].iv, 1);
    EXPECT_NEAR(a[k].v[0], 0.5, 1e-9);
    EXPECT_NEAR(a[k].v[1], 0.0, 1e-9);
  }
  expectOnBoth(r, planeRecord(p), cyl.record(), toPlane({0, 0, kH / 2}, {0, 0, 1}), toCylinder(kR));
}

TEST_F(Quadric, PlaneThroughTheAxisGivesTwoGeneratorsAtAThirdOfTheirCells) {
  const Surface cyl = cylinder();
  const R8 a30 = kPi / 6;
  const I4 p = plane({0, 0, 0}, {std::cos(a30), std::sin(a30), 0}, {0, 0, 1});
  const Result r = section(p, cyl.element, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.kind, 4);
  // 30 degrees is a third of the quarter turn of cell 1; 210 degrees of cell 3.
  const I4 cells[2] = {1, 3};
  P3 mid[2];
  for (I4 i = 1; i <= 2; ++i) {
    const auto a = arcs(i);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].iu, cells[i - 1]);
    EXPECT_NEAR(a[0].u[0], 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(a[0].u[1], 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(a[0].v[1]), 1.0, 1e-3);  // from one end of the cell to the other
    const auto pts = points(tables.surfaceCurve(i), cyl.record(), 5, 3);
    mid[i - 1] = pts[1];
  }
  EXPECT_NEAR(dist(mid[0], mid[1]), 2 * kR, 1e-3);
  expectOnBoth(r, planeRecord(p), cyl.record(), toPlane({0, 0, 0}, {-std::sin(a30), std::cos(a30), 0}),
               toCylinder(kR));
}

TEST_F(Quadric, PlaneAt45DegreesGivesAnEllipseOfSemiAxesRAndRRoot2) {
  const Surface cyl = cylinder();
  const I4 p = plane({0, 0, kH / 2}, {1, 0, 1}, {0, 1, 0});
  const Result r = section(p, cyl.element, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.kind, 5);
  const auto c = tables.conic(1);
  const R8 a = c.w4, b = c.w4 * std::sqrt(1 - c.w1 * c.w1);
  EXPECT_NEAR(a, kR * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(b, kR, 1e-9);
  expectOnBoth(r, planeRecord(p), cyl.record(), toPlane({0, 0, kH / 2}, {-1, 0, 1}), toCylinder(kR));
}

TEST_F(Quadric, SphereCutAtAHeightIsTheCircleOfRadiusRootOfRSquaredLessHSquared) {
  const R8 radius = 2.0, h = 1.0;
  const Surface sph = surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, radius, -kPi / 2, kPi / 2, 0, 2 * kPi));
  const I4 p = plane({0, 0, h}, {1, 0, 0}, {0, 1, 0});
  const Result r = section(p, sph.element, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.kind, 1);
  EXPECT_NEAR(tables.conic(1).w4, std::sqrt(radius * radius - h * h), 1e-12);
  expectOnBoth(r, planeRecord(p), sph.record(), toPlane({0, 0, h}, {0, 0, 1}), toSphere(radius));
}

TEST_F(Quadric, PlaneMissingTheCylinderGivesNoCurveAndNoTables) {
  const Surface cyl = cylinder();
  expectNoCurve(section(plane({0, 0, kH + 1}, {1, 0, 0}, {0, 1, 0}), cyl.element, tables));
}

// Failures leave no stale count or code, and the position words as they came.
TEST_F(Quadric, OperandsThatCannotBeReadGiveCountZeroWithTheirPositionsKept) {
  const Surface cyl = cylinder();
  const Surface bare{hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, kH}, kR).grid)};
  const I4 p = plane({0, 0, kH / 2}, {1, 0, 0}, {0, 1, 0});
  const I4 line = hostmodel::line({0, 0, 0}, {1, 0, 0}).element;
  const std::pair<I4, I4> cases[] = {{line, cyl.element}, {p, line}, {p, bare.element}};
  for (const auto& [first, second] : cases) {
    Result r{5, 0, 0, 0};
    tables.p1 = 11, tables.p2 = 12, tables.s2 = 13, tables.p3 = 14, tables.s3 = 15;
    V base = blk::data().base;
    wxplca(first, second, r.count, r.kind, r.sectionPlane, base, tables.h1, tables.p1, tables.c1, base, tables.h2,
           tables.p2, tables.s2, tables.c2, base, tables.h3, tables.p3, tables.s3, tables.c3, r.ier);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.ier, 27);
    EXPECT_EQ(tables.p1, 11);
    EXPECT_EQ(tables.p2, 12);
    EXPECT_EQ(tables.s2, 13);
    EXPECT_EQ(tables.p3, 14);
    EXPECT_EQ(tables.s3, 15);
  }
  tables = Tables{};
}

// The three tables' positions are offsets: the first words at position + 1.
TEST_F(Quadric, LentTablesAreReusedAndPositionsComeBackAsOffsets) {
  const Surface cyl = cylinder();
  V base = blk::data().base;
  ASSERT_EQ(altes(base, 3, 4000, tables.p2, tables.h2), 0);
  ASSERT_EQ(altes(base, 3, 4000, tables.p3, tables.h3), 0);
  const I4 lent2 = tables.h2, lent3 = tables.h3;
  tables.p2 -= 1, tables.p3 -= 1;
  tables.c2 = tables.c3 = 4000;
  const Result r = section(plane({0, 0, kH / 2}, {1, 0, 0}, {0, 1, 0}), cyl.element, tables);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(tables.h3, lent3);
  EXPECT_EQ(tables.h2, lent2);
  // The spans follow the tables' capacity: word capacity + 1.
  EXPECT_EQ(tables.s3, tables.p3 + 4000);
  EXPECT_EQ(tables.s2, tables.p2 + 4000);
  EXPECT_EQ(rec::load<rec::CurveHead>(tables.surfaceCurve(1)).arcs, 4);
}

// Face operands: the circle at half height cut by squares of its plane.
TEST_F(Quadric, SquareFacesKeepTheQuarterInsideTheWholeCircleOrNothing) {
  const Surface cyl = cylinder();
  const R8 z = kH / 2;
  // x, y >= 0: a quarter, re-parametrised to it.
  {
    const I4 face = hostmodel::squareFace({0, 0, z}, {1, 0, 0}, {0, 1, 0}, 2, 2);
    const Result r = section(face, cyl.element, tables);
    ASSERT_EQ(r.ier, 0);
    ASSERT_EQ(r.count, 1);
    const auto c = tables.conic(1);
    EXPECT_NEAR(c.w7 - c.w6, kPi / 2, 1e-6);
    const auto pts = points(tables.surfaceCurve(1), cyl.record(), 5);
    for (const P3& p : pts) {
      EXPECT_GE(p[0], -blk::TOL(1));
      EXPECT_GE(p[1], -blk::TOL(1));
    }
    EXPECT_NEAR(dist(pts.front(), {kR, 0, z}), 0.0, blk::TOL(1));
    EXPECT_NEAR(dist(pts.back(), {0, kR, z}), 0.0, blk::TOL(1));
    tables.release();
    tables = Tables{};
  }
  // A square holding the circle: one closed piece over a full turn.
  {
    const I4 face = hostmodel::squareFace({-2, -2, z}, {1, 0, 0}, {0, 1, 0}, 4, 4);
    const Result r = section(face, cyl.element, tables);
    ASSERT_EQ(r.ier, 0);
    ASSERT_EQ(r.count, 1);
    const auto c = tables.conic(1);
    EXPECT_NEAR(c.w7 - c.w6, 2 * kPi, 1e-12);
    EXPECT_EQ(rec::load<rec::CurveHead>(tables.surfaceCurve(1)).arcs, 4);
    tables.release();
    tables = Tables{};
  }
  // A square off the circle: nothing.
  {
    expectNoCurve(section(hostmodel::squareFace({3, 3, z}, {1, 0, 0}, {0, 1, 0}, 1, 1), cyl.element, tables));
  }
}

// The straight generators sampled too coarsely three times over (30, 60, 120 samples):
// the host's carrying routine gives each of them.
TEST_F(Quadric, SamplingRefusedThreeTimesFallsBackOnTheHost) {
  const Surface cyl = cylinder();
  const R8 a30 = kPi / 6;
  const I4 p = plane({0, 0, 0}, {std::cos(a30), std::sin(a30), 0}, {0, 0, 1});
  doubles().coarse = true;
  const Result r = section(p, cyl.element, tables);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(doubles().samplesAsked, (std::vector<I4>{30, 60, 120, 30, 60, 120}));
  expectOnBoth(r, planeRecord(p), cyl.record(), toPlane({0, 0, 0}, {-std::sin(a30), std::cos(a30), 0}),
               toCylinder(kR));
}

// A branch shorter than TOL(1) whose ends fall into one cell becomes the seven-word record
// of one straight arc between their projections (TOL(1) raised so that such a branch is
// an arc of the cylinder).
TEST_F(Quadric, ShortBranchInOneCellIsOneStraightArc) {
  hosttest::setTol(1, 0.5);
  const R8 r0 = 0.1;
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, kH}, r0));
  // The plane leaves the cylinder's top except over 15 .. 75 degrees.
  const R8 c45 = std::cos(kPi / 4), k = 0.1, w0 = r0 * std::cos(kPi / 6);
  const I4 p = plane({w0 * c45, w0 * c45, kH}, {c45, c45, -k}, {-c45, c45, 0});
  const Result r = section(p, cyl.element, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  const std::byte* c = tables.surfaceCurve(1);
  EXPECT_EQ(rec::curveWords(c), 7);
  const auto a = arcs(1);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].iu, 1);
  EXPECT_EQ(a[0].order, 2);
  const auto s = tables.surfaceSpan(1);
  EXPECT_EQ(s.lastArc, 1);
  EXPECT_EQ(s.t2, 1.0);
  // From 15 to 75 degrees of the quarter turn, at the top.
  EXPECT_NEAR(a[0].u[0], 1.0 / 6, 1e-3);
  EXPECT_NEAR(a[0].u[0] + a[0].u[1], 5.0 / 6, 1e-3);
  EXPECT_NEAR(a[0].v[0], 1.0, 1e-3);
}

// A cylinder's description that vercan corrects is written back; a sphere's is not.
TEST_F(Quadric, CorrectedDescriptionsAreWrittenBackForCylindersOnly) {
  auto g = geomrec::cylinder({0, 0, 0}, {0, 0, kH}, kR);
  auto d = rec::load<rec::CylinderDescription>(g.zone51.data());
  d.radiusA = d.radiusB = kR + 2e-4;
  rec::store(g.zone51.data(), d);
  const Surface cyl{hostmodel::surface(g)};
  const Result r = section(plane({0, 0, kH / 2}, {1, 0, 0}, {0, 1, 0}), cyl.element, tables);
  EXPECT_EQ(r.count, 1);
  EXPECT_NEAR(rec::load<rec::CylinderDescription>(cyl.canonical()).radiusA, kR, 1e-9);
  tables.release();
  tables = Tables{};
  auto s = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, -kPi / 2, kPi / 2, 0, 2 * kPi);
  auto e = rec::load<rec::SphereDescription>(s.zone51.data());
  e.reference[0] = 2.0;  // not of unit length: vercan's copy is made unit
  rec::store(s.zone51.data(), e);
  const Surface sph{hostmodel::surface(s)};
  const Result q = section(plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), sph.element, tables);
  EXPECT_EQ(q.count, 1);
  EXPECT_EQ(rec::load<rec::SphereDescription>(sph.canonical()).reference[0], 2.0);
}


// Both operands faces: the plane's square keeps the quarter x, y >= 0, the cylinder's face
// over 45 to 135 degrees then keeps 45 to 90 of it; the three descriptions agree.
TEST_F(Quadric, APlaneFaceCutsFirstThenTheSurfaceFace) {
  const Surface cyl = cylinder();
  const R8 z = kH / 2;
  const I4 square = hostmodel::squareFace({0, 0, z}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  const I4 band = surfaceFace(cyl.element, 0.5, 1.5, 0.25, 0.75);
  const Result r = section(square, band, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  const auto c = tables.conic(1);
  EXPECT_NEAR(c.w6, kPi / 4, 1e-6);
  EXPECT_NEAR(c.w7, kPi / 2, 1e-6);
  const auto on = points(tables.surfaceCurve(1), cyl.record(), 5);
  EXPECT_NEAR(dist(on.front(), {kR * std::cos(kPi / 4), kR * std::sin(kPi / 4), z}), 0.0, blk::TOL(1));
  EXPECT_NEAR(dist(on.back(), {0, kR, z}), 0.0, blk::TOL(1));
  I4 a = 0, l = 0, planeElement = 0, st = 0;
  recfon(square, planeElement, st);
  adres1(planeElement, 2, a, l);
  const auto across = points(tables.planeCurve(1), blk::zoneStart(a), 4);
  EXPECT_NEAR(dist(across.front(), on.front()), 0.0, blk::TOL(1));
  EXPECT_NEAR(dist(across.back(), on.back()), 0.0, blk::TOL(1));
}

// A generator cut by a face of the cylinder from z = 1 to 3: its record is the segment
// between the piece's ends (still a straight record).
TEST_F(Quadric, StraightPiecesAreRebuiltThroughTheirEnds) {
  const Surface cyl = cylinder();
  const R8 a30 = kPi / 6;
  const I4 p = plane({0, 0, 0}, {std::cos(a30), std::sin(a30), 0}, {0, 0, 1});
  const I4 band = surfaceFace(cyl.element, 0.2, 0.5, 0.25, 0.75);
  const Result r = section(p, band, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  const auto c = tables.conic(1);
  EXPECT_TRUE(rec::PlaneSectionRecord::straight(&c));
  EXPECT_NEAR(c.w2 - c.w1, 2.0, 1e-6);
  EXPECT_NEAR(std::fabs(c.w6), 1.0, 1e-9);
  const R8 zEnd = c.w9 + c.w2 * c.w6;
  EXPECT_NEAR(std::min(c.w9, zEnd), 1.0, 1e-6);
  EXPECT_NEAR(std::max(c.w9, zEnd), 3.0, 1e-6);
  EXPECT_NEAR(std::hypot(c.w7, c.w8), kR, 1e-6);
}

// A quarter from 270 to 360 degrees: the end's parameter is taken one turn on.
TEST_F(Quadric, AClosedConicPieceEndingPastItsStartTurnsOnce) {
  const Surface cyl = cylinder();
  const I4 square = hostmodel::squareFace({0, -2, kH / 2}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  const Result r = section(square, cyl.element, tables);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  const auto c = tables.conic(1);
  EXPECT_NEAR(c.w6, 1.5 * kPi, 1e-6);
  EXPECT_NEAR(c.w7, 2 * kPi, 1e-6);
}

// A plane curve that mnpare cannot lay on the plane (the conics given in a parallel plane)
// or a face edge that cannot be read: no curve is handed back.
TEST_F(Quadric, PlaneCurvesOrEdgesThatCannotBeReadGiveNoCurve) {
  const Surface cyl = cylinder();
  const I4 p = plane({0, 0, kH / 2}, {1, 0, 0}, {0, 1, 0});
  const I4 parallel = hostmodel::plane({0, 0, kH / 2 + 1}, {1, 0, 0}, {0, 1, 0}, elemtype::kSharedPlane);
  expectNoCurve(section(p, cyl.element, tables, parallel));
  const I4 face = hostmodel::squareFace({0, 0, kH / 2}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  I4 cursor = 0, flag = 0, edge = 0, ier = 0;
  ASSERT_EQ(lecpsu(face, cursor, cursor, flag, edge), 0);
  ASSERT_EQ(supdes(edge, 3, 0, ier), 0);
  expectNoCurve(section(face, cyl.element, tables));
}

TEST_F(Quadric, EachRefusedAllocation) {
  const Surface cyl = cylinder();
  const I4 face = hostmodel::squareFace({0, 0, kH / 2}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  const I4 axial = plane({0, 0, 0}, {std::cos(0.3), std::sin(0.3), 0}, {0, 0, 1});
  const I4 band = surfaceFace(cyl.element, 0.5, 1.5, 0.25, 0.75);
  for (const auto& [first, second] : {std::pair{face, cyl.element}, {axial, cyl.element}, {face, band}}) {
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] { tables = Tables{}; },
        [&] {
          const Result r = section(first, second, tables);
          if (tables.h1 != 0) detes(tables.h1);
          if (r.ier != 0) {
            EXPECT_EQ(r.count, 0);
            EXPECT_EQ(tables.h2, 0);
            EXPECT_EQ(tables.h3, 0);
          }
          return r.ier;
        },
        36, [&] { tables.release(); });
    EXPECT_GE(requests, 10);
  }
  tables = Tables{};
}

}  // namespace
