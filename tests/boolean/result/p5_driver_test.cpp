// Phase 5 on loaded solids whose result volumes are laid by hand as phase 3 leaves them:
// one type-7 volume (or skin, or VEL) per result volume, its faces, loops, edges and
// enclosed volume, a clean reload, and the degenerate-domain and compaction rules.

#include <numbers>
#include <utility>

#include "boolean/result/fixture.h"

namespace {

using namespace p5test;
constexpr double kPi = std::numbers::pi;

struct SolidCase {
  const char* name;
  std::function<I4()> build;
  I4 faces, edges;
  double volume;
};

TEST_F(Result, LoadedSolidsAreWrittenAsOneVolume) {
  const SolidCase cases[] = {
      {"box", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}).volume; }, 6, 24, 1000.0},
      {"cylinder", [] { return hostmodel::cylinder({5, 5, 0}, {5, 5, 10}, 3).volume; }, 4, 12, kPi * 90.0},
      {"box with hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3).volume; }, 8, 36,
       1000.0 - 90.0 * kPi},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const I4 solid = c.build();
    const I4 operand = load(solid);
    const I4 result = resultOf(operand);
    const std::size_t before = hosttest::liveCount();
    Phase5 p;
    ASSERT_EQ(p.run({operand}, {}, {result}), 0);
    EXPECT_EQ(p.counts.group0, 1);
    EXPECT_EQ(p.volumes[0], result);
    const I4 volume = written(result);
    ASSERT_NE(volume, 0);
    EXPECT_EQ(elemtype::resolvedType(volume), 7);
    EXPECT_NE(volume, solid);
    // every face taken back: the same model faces, one new volume and nothing else
    for (const I4 f : facesOf(result)) EXPECT_EQ(wb::fac(f).IFJEL, wb::fac(f).IFJELO);
    EXPECT_EQ(hosttest::liveCount(), before + 1);
    EXPECT_EQ(testsupport::partsOf(volume), testsupport::partsOf(solid));
    p.release();
    const Written w = check(volume);
    EXPECT_EQ(w.faces, c.faces);
    EXPECT_EQ(w.edges, c.edges);
    EXPECT_NEAR(w.reading.volume, c.volume, 1e-9 * c.volume);
    testsupport::expectSound();
  }
}

// A new edge laid the same way as its twin (its piece turned over and its sense with it,
// so that it runs where it ran, its vertices swapped to the new piece's ends): phase 5
// turns it over again before writing, and the box comes out whole.
TEST_F(Result, ANewEdgeLaidTheSameWayAsItsTwinIsTurnedOver) {
  host::reset();
  istini();
  const I4 solid = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
  const I4 operand = load(solid);
  const I4 result = resultOf(operand);
  const I4 f = wb::dom(wb::vol(result).I4VPR).I4DFPR;
  const I4 e = wb::loo(wb::fac(f).I4FLPR).I4LAPR, t = wb::are(e).I4AJUM;
  ASSERT_EQ(I2(wb::are(e).I2ASNS * wb::are(t).I2ASNS), -1);
  {
    AreRecord& a = wb::are(e);
    I4 reversed = 0, ier = 0;
    const I4 ends[2] = {wb::pnt(a.I4AEX1).I4PEXT, wb::pnt(a.I4AEX2).I4PEXT};
    ASSERT_EQ(isginv(a.I4AZM, ends, reversed, ier), 0);
    a.I4AZM = reversed;
    std::swap(a.I4AEX1, a.I4AEX2);
    wb::pnt(a.I4AEX1).I4PEXT = -1;
    wb::pnt(a.I4AEX2).I4PEXT = -2;
    a.I2ASNS = I2(-a.I2ASNS);
    a.IAJEL = 0;  // a new edge
  }
  ASSERT_EQ(I2(wb::are(e).I2ASNS * wb::are(t).I2ASNS), 1);
  Phase5 p;
  ASSERT_EQ(p.run({operand}, {}, {result}), 0);
  EXPECT_EQ(I2(wb::are(e).I2ASNS * wb::are(t).I2ASNS), -1);
  const I4 volume = written(result);
  ASSERT_NE(volume, 0);
  p.release();
  const Written w = check(volume);
  EXPECT_EQ(w.faces, 6);
  EXPECT_EQ(w.edges, 24);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-9 * 1000.0);
  testsupport::expectSound();
}

}  // namespace

namespace {

using namespace p5test;

// Two boxes, each one result volume: the second volume's definition refused.  The first
// volume, already defined, is erased again and its IVJEL put back.
TEST_F(Result, FailureErasesTheVolumesWrittenBefore) {
  const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
  const I4 ra = resultOf(a), rb = resultOf(b);
  const std::size_t before = hosttest::liveCount();
  Phase5 p;
  hostlog::clear();
  hosttest::refuseDefinitions(2);
  EXPECT_EQ(p.run({a}, {b}, {ra, rb}), ier::kAllocationRefused);
  hosttest::refuseDefinitions(0);
  EXPECT_EQ(wb::vol(ra).IVJEL, 0);
  EXPECT_EQ(wb::vol(rb).IVJEL, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  const auto codes = bttest::traceCodes("ISS500;");
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], 3606);
  p.release();
  testsupport::expectSound(workBaseTables());
}

}  // namespace
