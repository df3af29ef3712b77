// plcadi and plcaoj: samples of a section branch as cells and fractions of the surface.

#include <functional>

#include "section_fixture.h"
#include "support/refusal.h"

namespace {

using namespace sectest;

struct Samples {
  std::vector<I4> iu, iv;
  std::vector<R8> u, v;
  I4 ier = 0, answer = 0;
};

class Sampling : public SectionFixture {
 protected:
  Samples sample(I4 kind, const R8* record, const R8* frame, const Surface& s, I4 n, R8 step = 1e-5) {
    Samples out;
    const std::size_t m = std::size_t(std::max(n, 1));
    out.iu.assign(m, 0), out.iv.assign(m, 0), out.u.assign(m, 0), out.v.assign(m, 0);
    out.answer = plcadi(kind, record, frame, s.canonical(), s.record(), n, step, out.iu.data(), out.iv.data(),
                        out.u.data(), out.v.data(), out.ier);
    return out;
  }
  // The surface point of sample k.
  P3 at(const Surface& s, const Samples& x, std::size_t k) {
    I4 w = 0;
    adrcar(s.record(), x.iu[k], x.iv[k], w);
    P3 p{};
    coltpt(rec::word(s.record(), w), &x.u[k], &x.v[k], 1, 1, p.data());
    return p;
  }
  // A circle record (e = 0) of radius r centred on the frame's origin over [t0, t1].
  static std::array<R8, 9> circle(R8 r, R8 t0, R8 t1, R8 phi = 0.0, R8 e = 0.0) {
    return {e, 0, 0, r, phi, t0, t1, 0, 0};
  }
  static constexpr rec::PlaneRecord kHalfHeight{0, 1, 0, 0, 0, 1, 2, 0, 0};  // z = 2
};

TEST_F(Sampling, SegmentEndsLieATenThousandthOfAStepInside) {
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  const R8 c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  std::array<R8, 9> seg{0.0, 4.0, 0.0, 0, 0, 1, c, s, 0};
  std::memcpy(&seg[2], &rec::PlaneSectionRecord::kStraightTag, 8);
  const Samples x = sample(4, seg.data(), &kHalfHeight.x0, cyl, 5);
  ASSERT_EQ(x.answer, 0);
  ASSERT_EQ(x.ier, 0);
  // z = 0.0001, 1, 2, 3, 3.9999 of the height 4; u a third of cell 1.
  const R8 v[5] = {0.0001 / 4, 0.25, 0.5, 0.75, 1 - 0.0001 / 4};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(x.iu[k], 1);
    EXPECT_EQ(x.iv[k], 1);
    EXPECT_NEAR(x.u[k], 1.0 / 3, 1e-9);
    EXPECT_NEAR(x.v[k], v[k], 1e-9) << k;
  }
}

// A full turn is closed: the last sample, back at angle 0 on the seam, moves into the cell
// of its neighbour (4, at its upper border).  An open arc ending on a cell border moves into
// its neighbour's cell only from a lower border towards a lower cell.
TEST_F(Sampling, EndSamplesOnACellBorderMoveIntoTheirNeighboursCell) {
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  {
    const auto rec9 = circle(1.0, 0.0, 2 * kPi);
    const Samples x = sample(1, rec9.data(), &kHalfHeight.x0, cyl, 9);
    ASSERT_EQ(x.ier, 0);
    // 45 degrees a sample, two a cell (a sample on a border on either side of it).
    for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(x.iu[k] - 1 + x.u[k], 0.5 * R8(k), 1e-7) << k;
    EXPECT_EQ(x.iu[0], 1);
    EXPECT_EQ(x.iu[8], 4);
    EXPECT_NEAR(x.u[8], 1.0, 1e-9);
  }
  {
    // From 45 to 90 degrees: the last sample lies on the lower border of cell 2.
    const auto rec9 = circle(1.0, kPi / 4, kPi / 2);
    const Samples x = sample(2, rec9.data(), &kHalfHeight.x0, cyl, 5);
    ASSERT_EQ(x.ier, 0);
    EXPECT_EQ(x.iu[4], 1);
    EXPECT_NEAR(x.u[4], 1.0, 1e-9);
    EXPECT_EQ(x.iu[0], 1);
    EXPECT_NEAR(x.u[0], 0.5, 1e-7);
  }
}

// The conics by their eccentricity (exactly 0 a circle that ignores phi, below 1 an
// ellipse, exactly 1 the parabola (a t^2, a t), above 1 a hyperbola, all but the circle
// turned by phi): every sample lies on the plane and on the surface.
TEST_F(Sampling, EveryConicIsSampledOnItsPlaneAndSurface) {
  struct Case {
    const char* name;
    geomrec::Surface s;
    rec::PlaneRecord plane;
  };
  const R8 h = 1.0 / std::sqrt(2.0);
  const Case cases[] = {
      {"circle", geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0), {0, 1, 0, 0, 0, 1, 2, 0, 0}},
      {"ellipse", geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0), {0, h, 0, 0, 0, 1, 2, h, 0}},
      // A cone of half angle 45 degrees (apex at the origin) and a plane parallel to a
      // generator, then one parallel to the axis.
      {"parabola", geomrec::cone({0, 0, 1}, {0, 0, 4}, 1.0, 4.0), {-0.5, h, 0, 0, 0, 1, 0, h, 0}},
      {"hyperbola", geomrec::cone({0, 0, 1}, {0, 0, 4}, 1.0, 4.0), {0.5, 0, 0, 0, 0, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    const Surface s = surface(c.s);
    std::array<R8, 36> table{};
    R8 frame[12];
    I4 kind = 0, count = 0, ier = 0;
    planca(&c.plane.x0, s.canonical(), table.data(), frame, kind, count, ier);
    ASSERT_GE(count, 1) << c.name;
    const R8 m[9] = {frame[9], frame[0], frame[3], frame[10], frame[1], frame[4], frame[11], frame[2], frame[5]};
    const Samples x = sample(kind, table.data(), m, s, 12);
    ASSERT_EQ(x.ier, 0) << c.name;
    const P3 n{c.plane.uy * c.plane.vz - c.plane.uz * c.plane.vy, c.plane.uz * c.plane.vx - c.plane.ux * c.plane.vz,
               c.plane.ux * c.plane.vy - c.plane.uy * c.plane.vx};
    for (std::size_t k = 0; k < 12; ++k) {
      const P3 p = at(s, x, k);
      const R8 off = (p[0] - c.plane.x0) * n[0] + (p[1] - c.plane.y0) * n[1] + (p[2] - c.plane.z0) * n[2];
      EXPECT_NEAR(off, 0.0, blk::TOL(2)) << c.name << " " << k;
    }
  }
  // e exactly 0 does not read phi; e just above 0 is turned by it.
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  const auto plain = circle(1.0, 0.0, 1.0), turned = circle(1.0, 0.0, 1.0, 0.5),
             ellipse = circle(1.0, 0.0, 1.0, 0.5, 1e-9);
  const Samples a = sample(2, plain.data(), &kHalfHeight.x0, cyl, 5), b = sample(2, turned.data(), &kHalfHeight.x0, cyl, 5),
                e = sample(2, ellipse.data(), &kHalfHeight.x0, cyl, 5);
  EXPECT_EQ(a.u, b.u);
  EXPECT_NEAR(e.u[0] * (kPi / 2), 0.5, 1e-6);  // the ellipse starts at phi
}

TEST_F(Sampling, ConversionCountsAndSensesOfTheKnots) {
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  const R8 p[3] = {std::cos(kPi / 18), std::sin(kPi / 18), 1.0};
  I4 iu = 0, iv = 0, ier = 0;
  R8 u = 0, v = 0;
  EXPECT_EQ(plcaoj(1, p, cyl.record(), cyl.canonical(), 1e-4, &iu, &iv, &u, &v, ier), 0);
  EXPECT_EQ(iu, 1);
  EXPECT_NEAR(u, 1.0 / 9, 1e-9);
  EXPECT_NEAR(v, 0.25, 1e-9);
  // The angle running the other way along u: the lowest cell of the sorted knots is the
  // grid's last, its fraction counted from the upper knot.
  const Surface back = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 2 * kPi, 0.0));
  EXPECT_EQ(plcaoj(1, p, back.record(), back.canonical(), 1e-4, &iu, &iv, &u, &v, ier), 0);
  EXPECT_EQ(iu, 4);
  EXPECT_NEAR(u, 8.0 / 9, 1e-9);
  // No samples.
  EXPECT_EQ(plcaoj(0, p, cyl.record(), cyl.canonical(), 1e-4, &iu, &iv, &u, &v, ier), 1);
  EXPECT_EQ(ier, 4712);
  const auto c = circle(1.0, 0.0, 1.0);
  const Samples none = sample(2, c.data(), &kHalfHeight.x0, cyl, 0);
  EXPECT_EQ(none.answer, 1);
  EXPECT_EQ(none.ier, 4713);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// A knot routine that fails without a code still fails the sampling.
TEST_F(Sampling, AKnotFailureWithoutCodeIsAFailure) {
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  const auto c = circle(1.0, 0.0, 1.0);
  doubles().wlicanFails = 0;
  const Samples x = sample(2, c.data(), &kHalfHeight.x0, cyl, 5);
  EXPECT_EQ(x.answer, 1);
  EXPECT_EQ(x.ier, 4713);
}

// 100 samples use the static point table, 101 take one (beside the knots' table).
TEST_F(Sampling, AboveAHundredSamplesTheirPointsTakeATable) {
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  const auto c = circle(1.0, 0.0, 1.0);
  for (const auto& [n, requests] : {std::pair{100, 1}, {101, 2}}) {
    const I4 before = hosttest::allocationRequests();
    EXPECT_EQ(sample(2, c.data(), &kHalfHeight.x0, cyl, n).ier, 0);
    EXPECT_EQ(hosttest::allocationRequests() - before, requests) << n;
  }
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return sample(2, c.data(), &kHalfHeight.x0, cyl, 101).ier; }, 36);
}

}  // namespace
