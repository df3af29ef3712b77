// plcaar and its helpers: a section branch as a curve in the surface's cells.

#include "section_fixture.h"
#include "support/refusal.h"

namespace {

using namespace sectest;

// The record plcaar wrote: its arcs with their cells and coefficients.
struct Arc {
  I4 iu, iv, order, samples;
  std::vector<R8> u, v;
  R8 at(R8 t, bool second) const {
    const auto& c = second ? v : u;
    R8 r = 0;
    for (std::size_t k = c.size(); k-- > 0;) r = r * t + c[k];
    return r;
  }
};
struct Walk {
  I4 answer = 0, ier = 0, used = 0, handle = 0, position = 0, capacity = 0;
  rec::EdgeLimits span{};
  std::vector<Arc> arcs;
};

class Walking : public SectionFixture {
 protected:
  Walk walk(I4 kind, const R8* section, const R8* frame, const Surface& s, I4 n) {
    Walk w;
    w.answer = plcaar(kind, section, frame, s.canonical(), s.record(), n, blk::data().base, w.handle, w.position,
                      w.capacity, w.used, &w.span, w.ier);
    if (w.answer == 0) {
      const std::byte* c = blk::dataWord(w.position + 1);
      I4 at = 2;
      for (I4 a = 1; a <= rec::load<rec::CurveHead>(c).arcs; ++a) {
        const auto h = rec::load<rec::UvArc>(c, at);
        Arc x{h.iu, h.iv, h.header.order, h.header.samples, {}, {}};
        for (I4 k = 1; k <= h.header.order; ++k) {
          x.u.push_back(rec::f64w(c, at + rec::UvArc::uWord(k) - 1));
          x.v.push_back(rec::f64w(c, at + rec::UvArc::vWord(h.header.order, k) - 1));
        }
        w.arcs.push_back(x);
        at += h.header.length;
      }
      EXPECT_EQ(w.used, at - 1);  // the count word and the arcs
      EXPECT_EQ(w.span.firstArc, 1);
      EXPECT_EQ(w.span.lastArc, I2(w.arcs.size()));
      EXPECT_EQ(w.span.t1, 0.0);
      EXPECT_EQ(w.span.t2, 1.0);
    }
    if (w.handle != 0) detes(w.handle);
    return w;
  }
  // The model point of an arc at t on the surface.
  P3 point(const Surface& s, const Arc& a, R8 t) {
    I4 w = 0;
    adrcar(s.record(), a.iu, a.iv, w);
    const R8 u = a.at(t, false), v = a.at(t, true);
    P3 p{};
    coltpt(rec::word(s.record(), w), &u, &v, 1, 1, p.data());
    return p;
  }
  Surface cylinder() { return surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0)); }
  // One cylinder in columns of 0-89, 89-91, 91-180, 180-270 and 270-360 degrees.
  Surface narrowColumn() {
    const R8 deg = kPi / 180;
    const R8 borders[6] = {0, 89 * deg, 91 * deg, kPi, 1.5 * kPi, 2 * kPi};
    std::vector<geomrec::Cell> cells;
    for (int k = 0; k < 5; ++k) {
      const auto g = geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, borders[k], borders[k + 1], {1, 0, 0});
      const auto p = rec::load<rec::PatchRecord>(g.grid.data(), 5);
      geomrec::Cell c{p.cu, p.cv, std::vector<R8>(std::size_t(3 * p.cu * p.cv))};
      std::memcpy(c.coef.data(), rec::word(g.grid.data(), 10), c.coef.size() * 8);
      cells.push_back(c);
    }
    return {hostmodel::surface(geomrec::patchGridRecord(5, 1, cells),
                               geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, 2 * kPi, {1, 0, 0}).zone51)};
  }
  static constexpr rec::PlaneRecord kHalfHeight{0, 1, 0, 0, 0, 1, 2, 0, 0};
  // The plane z = 2 + x / 2 and its ellipse (semi-axes sqrt(5) / 2 along (2, 0, 1), 1).
  static constexpr R8 kTilt = 0.4472135954999579;  // 1 / sqrt(5)
  rec::PlaneRecord tilted{0, 2 * kTilt, 0, 0, 0, 1, 2, kTilt, 0};
  std::array<R8, 9> ellipse(R8 t0, R8 t1) const { return {std::sqrt(1 - 0.8), 0, 0, std::sqrt(1.25), 0, t0, t1, 0, 0}; }
  static R8 offTilted(const P3& p) { return std::fabs(p[2] - 2 - 0.5 * p[0]) / std::sqrt(1.25); }
};

TEST_F(Walking, PlaneThroughACellCornerIsRefusedBeforeSampling) {
  const Surface cyl = cylinder();
  const rec::PlaneRecord bottom{0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::array<R8, 9> c{0, 0, 0, 1, 0, 0, 2 * kPi, 0, 0};
  const I4 before = hosttest::allocationRequests();
  const Walk w = walk(1, c.data(), &bottom.x0, cyl, 30);
  EXPECT_EQ(w.answer, 1);
  EXPECT_EQ(w.ier, 4801);
  EXPECT_EQ(hosttest::allocationRequests(), before);  // not even the knots of the sampling
}

// A sphere of two cells takes the square of TOL(1) as its corner tolerance.
TEST_F(Walking, CornerToleranceOfASphereOfTwoCells) {
  hosttest::setTol(4, 1e-10);
  const Surface two = surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, -kPi / 2, kPi / 2, 0, kPi / 2));
  const Surface eight = surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, -kPi / 2, kPi / 2, 0, 2 * kPi));
  // 5e-4 above the equator's corners: within TOL(1) but farther than sqrt(TOL(4)).
  const rec::PlaneRecord plane{0, 1, 0, 0, 0, 1, 5e-4, 0, 0};
  for (const auto& [s, flag] : {std::pair{two, 0}, {eight, 1}}) {
    I4 f = -1, ier = -1;
    EXPECT_EQ(plcaan(s.canonical(), s.record(), &plane.x0, f, ier), 0);
    EXPECT_EQ(f, flag);
  }
}

TEST_F(Walking, SamplingStepByCanonicalKind) {
  struct Case {
    const char* name;
    geomrec::Words zone51;
    R8 step;
    I4 ier;
  };
  const R8 t2 = 1e-4;
  auto bad = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, -1, 1, 0, 1).zone51;
  rec::setF64w(bad.data(), 5, 0.0);  // radius 0
  auto other = bad;
  rec::setI16(other.data(), 0, 6);
  const Case cases[] = {
      {"cylinder", geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0).zone51, std::min(t2 / kPi, t2 / 4), 0},
      {"sphere", geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, -1, 1, 0, 1).zone51, t2 / (2 * kPi), 0},
      {"cone", geomrec::cone({0, 0, 0}, {0, 0, 3}, 1.0, 4.0).zone51, std::min(t2 / (4 * kPi), t2 / std::sqrt(18.0)), 0},
      {"torus", geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3.0, 1.0, 0, 1, 0, 1).zone51, t2 / (3 * kPi), 0},
      {"no size", bad, 0.0, 4801},
      {"revolution", other, 0.0, 4801},
  };
  for (const Case& c : cases) {
    R8 step = 0;
    I4 ier = -1;
    EXPECT_EQ(plcato(c.zone51.data(), step, ier), c.ier == 0 ? 0 : 1) << c.name;
    EXPECT_EQ(ier, c.ier) << c.name;
    if (c.ier == 0) {
      EXPECT_NEAR(step, c.step, 1e-18) << c.name;
    }
  }
}

TEST_F(Walking, StraightRunModes) {
  // u constant at 0.3, v from 0.2 to 0.6 (and back) over three samples.
  const R8 up[6] = {0.3, 0.3, 0.3, 0.2, 0.4, 0.6}, down[6] = {0.3, 0.3, 0.3, 0.6, 0.4, 0.2};
  struct Case {
    I4 mode;
    R8 a, da, b, db;  // (va, dv) rising, then falling
  };
  const Case cases[] = {{1, 0.2, 0.8, 0.6, -0.6}, {2, 0.0, 0.6, 1.0, -0.8}, {3, 0.2, 0.4, 0.6, -0.4}, {0, 0, 1, 1, -1}};
  for (const Case& c : cases) {
    for (const bool rising : {true, false}) {
      I4 found = 0, ier = -1;
      R8 line[4] = {};
      EXPECT_EQ(plcais(3, 3, 1, rising ? up : down, 1e-6, c.mode, found, line, ier), 0);
      EXPECT_EQ(found, 1);
      EXPECT_DOUBLE_EQ(line[0], 0.3);
      EXPECT_EQ(line[1], 0.0);
      EXPECT_DOUBLE_EQ(line[2], rising ? c.a : c.b) << c.mode;
      EXPECT_DOUBLE_EQ(line[3], rising ? c.da : c.db) << c.mode;
    }
  }
  // v constant instead; neither; too short.
  const R8 across[6] = {0.2, 0.4, 0.6, 0.7, 0.7, 0.7}, neither[6] = {0.2, 0.4, 0.6, 0.2, 0.4, 0.6};
  I4 found = 0, which = 0, ier = 0;
  R8 value = 0;
  EXPECT_EQ(plcaii(3, 3, 1, across, 1e-6, found, which, value, ier), 0);
  EXPECT_EQ(which, 2);
  EXPECT_DOUBLE_EQ(value, 0.7);
  EXPECT_EQ(plcaii(3, 3, 1, neither, 1e-6, found, which, value, ier), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(plcaii(1, 3, 1, neither, 1e-6, found, which, value, ier), 1);
  EXPECT_EQ(ier, 4712);
}

// A closed circle starting at 45 degrees: five straight arcs, the last back in cell 1 after
// leaving cell 4 upwards.
TEST_F(Walking, CellsWrapAroundTheSeam) {
  const Surface cyl = cylinder();
  const std::array<R8, 9> c{0, 0, 0, 1, 0, kPi / 4, kPi / 4 + 2 * kPi, 0, 0};
  const Walk w = walk(1, c.data(), &kHalfHeight.x0, cyl, 40);
  ASSERT_EQ(w.ier, 0);
  ASSERT_EQ(w.arcs.size(), 5u);
  const I4 cells[5] = {1, 2, 3, 4, 1};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(w.arcs[k].iu, cells[k]);
    EXPECT_EQ(w.arcs[k].order, 2);
    EXPECT_NEAR(w.arcs[k].v[0], 0.5, 1e-9);
  }
  EXPECT_NEAR(w.arcs[0].u[0], 0.5, 1e-4);  // from the first sample to the border
  EXPECT_NEAR(w.arcs[0].at(1, false), 1.0, 1e-12);
  EXPECT_NEAR(w.arcs[4].at(1, false), 0.5, 1e-4);  // from the border to the last sample
}

// Too few samples: each cell of the full turn holds one (777); fewer than five ask for five.
TEST_F(Walking, SingleSampleRunsAskForMoreSamples) {
  const Surface cyl = cylinder();
  const std::array<R8, 9> c{0, 0, 0, 1, 0, 0, 2 * kPi, 0, 0};
  const Walk w = walk(1, c.data(), &kHalfHeight.x0, cyl, 5);
  EXPECT_EQ(w.answer, 1);
  EXPECT_EQ(w.ier, 777);
  std::array<R8, 9> seg{0.5, 3.5, 0.0, 0, 0, 1, std::cos(kPi / 6), std::sin(kPi / 6), 0};
  std::memcpy(&seg[2], &rec::PlaneSectionRecord::kStraightTag, 8);
  const rec::PlaneRecord axial{0, std::cos(kPi / 6), 0, 0, std::sin(kPi / 6), 0, 0, 0, 1};
  const Walk one = walk(4, seg.data(), &axial.x0, cyl, 1);
  EXPECT_EQ(one.ier, 0);
  ASSERT_EQ(one.arcs.size(), 1u);
  EXPECT_NEAR(one.arcs[0].u[0], 1.0 / 3, 1e-9);
  EXPECT_EQ(one.arcs[0].u[1], 0.0);
}

// An arc of the ellipse from 90 to 180 degrees lies in one cell: its two ends snap onto the
// border points, the fit runs between them on both surfaces.
TEST_F(Walking, ABranchInOneCellSnapsItsEndsToTheBorder) {
  const Surface cyl = cylinder();
  const auto e = ellipse(kPi / 2, kPi);
  const Walk w = walk(2, e.data(), &tilted.x0, cyl, 30);
  ASSERT_EQ(w.ier, 0);
  ASSERT_GE(w.arcs.size(), 1u);
  for (const Arc& a : w.arcs) {
    EXPECT_EQ(a.iu, 2);
    EXPECT_GT(a.order, 2);
    for (int k = 0; k <= 8; ++k) EXPECT_LE(offTilted(point(cyl, a, k / 8.0)), blk::TOL(1));
  }
  // The plane meets u = 0 of cell 2 (x = 0) at z = 2 and u = 1 (x = -1) at z = 1.5.
  EXPECT_EQ(w.arcs.front().at(0, false), 0.0);
  EXPECT_NEAR(w.arcs.front().at(0, true), 0.5, 1e-5);  // the border zeros to 1e-5
  EXPECT_NEAR(w.arcs.back().at(1, false), 1.0, 1e-12);
  EXPECT_NEAR(w.arcs.back().at(1, true), 0.375, 1e-5);
}

// A cell the section crosses without a sample (a column of 2 degrees) gets a straight
// linking arc from border to border.
TEST_F(Walking, ACellWithoutASampleGetsALinkingArc) {
  const Surface cyl = narrowColumn();
  // 31 samples over the turn: every 12 degrees, none between 89 and 91.
  const auto e = ellipse(0.0, 2 * kPi);
  const Walk w = walk(5, e.data(), &tilted.x0, cyl, 31);
  ASSERT_EQ(w.ier, 0);
  std::vector<const Arc*> inNarrow;
  for (const Arc& a : w.arcs)
    if (a.iu == 2) inNarrow.push_back(&a);
  ASSERT_EQ(inNarrow.size(), 1u);
  const Arc& link = *inNarrow[0];
  EXPECT_EQ(link.order, 2);
  EXPECT_NEAR(link.at(0, false), 0.0, 1e-12);
  EXPECT_NEAR(link.at(1, false), 1.0, 1e-12);
  for (int k = 0; k <= 4; ++k) EXPECT_LE(offTilted(point(cyl, link, k / 4.0)), blk::TOL(1));
  // The arcs follow one another in the cells 1 .. 5.
  I4 last = 0;
  for (const Arc& a : w.arcs) {
    EXPECT_GE(a.iu, last);
    last = a.iu;
  }
}

// The same section with no border point found in the cell after the crossed one: the
// linking arc has nowhere to end and is dropped (not ended at a point of another cell).
TEST_F(Walking, ALinkingArcWithoutBorderPointIsDropped) {
  const Surface cyl = narrowColumn();
  const auto e = ellipse(0.0, 2 * kPi);
  doubles().plcaboEmptyAt = 2;  // cell 1, then cell 3
  const Walk w = walk(5, e.data(), &tilted.x0, cyl, 31);
  ASSERT_EQ(w.ier, 0);
  for (const Arc& a : w.arcs) EXPECT_NE(a.iu, 2);
}

// A short branch across a border whose runs each lie within TOL(1) of their first point:
// every run is fitted between its ends and the walk goes on past it.
TEST_F(Walking, RunsOfPointsNextToOneAnotherAreFittedAndPassed) {
  const Surface cyl = cylinder();
  const R8 half = 0.00075;
  const auto e = ellipse(kPi / 2 - half, kPi / 2 + half);
  const Walk w = walk(2, e.data(), &tilted.x0, cyl, 10);
  ASSERT_EQ(w.ier, 0);
  ASSERT_EQ(w.arcs.size(), 2u);
  EXPECT_EQ(w.arcs[0].iu, 1);
  EXPECT_EQ(w.arcs[1].iu, 2);
  EXPECT_NEAR(w.arcs[0].at(1, false), 1.0, 1e-12);
  EXPECT_NEAR(w.arcs[1].at(0, false), 0.0, 1e-12);
}

// 100 samples take no work table, 101 take six and the point table; each refused in turn.
TEST_F(Walking, AboveAHundredSamplesTheWorkAreasAreTables) {
  const Surface cyl = cylinder();
  const auto e = ellipse(0.2, 1.2);
  const I4 before = hosttest::allocationRequests();
  EXPECT_EQ(walk(2, e.data(), &tilted.x0, cyl, 100).ier, 0);
  const I4 small = hosttest::allocationRequests() - before;
  EXPECT_EQ(walk(2, e.data(), &tilted.x0, cyl, 101).ier, 0);
  EXPECT_EQ(hosttest::allocationRequests() - before - small, small + 7);
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return walk(2, e.data(), &tilted.x0, cyl, 101).ier; }, 36);
}

}  // namespace
