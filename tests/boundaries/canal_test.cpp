// The canal description clean-up (cancln) and the axis of revolution descriptions (revcln).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "boundaries/boundaries.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;
using Words = std::vector<std::uint64_t>;

class Canal : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The torus about z through the origin (R 5, r 1) over [0, extent] about the axis and
// [0, pi / 2] about the tube, its zone 51 the canal type-4 description of it.
Words canalOf(R8 extent, R8 tube = 1) {
  rec::CanalDescription d{};
  d.head.kind = rec::CanonicalSurfaceRecord::kCanal4;
  d.spinePoint[0] = 5;
  d.radius = tube;
  d.radius2 = 5;
  d.spineDirection[1] = 1;
  d.reference[0] = 1;
  d.a0 = 0;
  d.a1 = extent;
  d.b0 = 0;
  d.b1 = kPi / 2;
  Words w(rec::CanalDescription::kWords);
  std::memcpy(w.data(), &d, sizeof d);
  return w;
}
I4 torusSurface(R8 extent, Words zone51) {
  const auto s = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, extent, 0, kPi / 2);
  return hostmodel::surface(s.grid, zone51);
}
Words zone51(I4 surface) {
  I4 address = 0, length = 0;
  if (adres1(surface, 51, address, length) != 0) return {};
  const auto* at = reinterpret_cast<const std::uint64_t*>(blk::zoneStart(address));
  return Words(at, at + length);
}

// A consistent type-4 description: mode 0 finds nothing; mode 1 puts the fitted torus in its
// place (kind 11, tube 1, major radius 5, the extent about the axis), on one, two and three
// patches (the last in work tables).
TEST_F(Canal, TorusDescriptionRewritten) {
  for (R8 extent : {kPi / 2, kPi, 3 * kPi / 2}) {
    SCOPED_TRACE(extent);
    host::reset();
    const I4 s = torusSurface(extent, canalOf(extent));
    I4 result = -1, ier = -1;
    EXPECT_EQ(cancln(s, 0, result, ier), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ier, 0);
    const Words before = zone51(s);
    EXPECT_EQ(zone51(s), before);
    EXPECT_EQ(cancln(s, 1, result, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(result, 2);
    const Words after = zone51(s);
    ASSERT_EQ(after.size(), 16u);
    EXPECT_EQ(rec::i16at(after.data(), 0), 11);
    EXPECT_NEAR(rec::f64w(after.data(), 5), 1, 1e-6);
    EXPECT_NEAR(rec::f64w(after.data(), 6), 5, 1e-6);
    EXPECT_NEAR(rec::f64w(after.data(), 9), 1, 1e-9);
    EXPECT_NEAR(rec::f64w(after.data(), 14), extent, 1e-6);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// Three patches: each station table refused in turn gives IER 36 and leaves zone 51 as it
// was.
TEST_F(Canal, RefusedStationTablesWriteNothing) {
  I4 s = 0;
  Words before;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        s = torusSurface(3 * kPi / 2, canalOf(3 * kPi / 2));
        before = zone51(s);
      },
      [&] {
        I4 result = 0, ier = 0;
        cancln(s, 1, result, ier);
        if (ier != 0) {
          EXPECT_EQ(zone51(s), before);
        }
        return ier;
      },
      36);
}

// Findings: a NaN (mode 0 result 1, mode 1 deleted: 3), a radius of 0 (1, not a division by
// it), a tube radius the surface does not have (1, then 3); a bad mode (4712, traced);
// without a zone 51 or with a description of another kind: nothing.
TEST_F(Canal, FindingsAndRefusals) {
  struct Case {
    const char* what;
    Words zone;
    I4 mode0, mode1;
  };
  Words nan = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, kPi / 2, 0, kPi / 2).zone51;
  rec::setF64w(nan.data(), 3, std::nan(""));
  Words canalNan = canalOf(kPi / 2);
  std::vector<Case> cases = {{"torus with a NaN", nan, 1, 3},
                             {"radius 0", canalOf(kPi / 2, 0), 1, 3},
                             {"other tube radius", canalOf(kPi / 2, 1.5), 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (I4 mode : {0, 1}) {
      host::reset();
      const I4 s = torusSurface(kPi / 2, c.zone);
      I4 result = -1, ier = -1;
      EXPECT_EQ(cancln(s, mode, result, ier), 0);
      EXPECT_EQ(result, mode == 0 ? c.mode0 : c.mode1);
      if (mode == 1 && c.mode1 == 3) {
        EXPECT_TRUE(zone51(s).empty());
      }
      if (mode == 0) {
        EXPECT_EQ(zone51(s), c.zone);
      }
    }
  }
  host::reset();
  const I4 s = torusSurface(kPi / 2, canalOf(kPi / 2));
  I4 result = -1, ier = 0;
  hostlog::clear();
  EXPECT_EQ(cancln(s, 2, result, ier), 1);
  EXPECT_EQ(ier, 4712);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 4712);
  EXPECT_EQ(t->text, " CANCLN ");
  const I4 bare = torusSurface(kPi / 2, {});
  EXPECT_EQ(cancln(bare, 1, result, ier), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ier, 0);
}

// revcln: another kind is neither examined nor turned over; a bad mode is stage 4.
TEST_F(Canal, RevclnLeavesOtherKinds) {
  const I4 s = torusSurface(kPi / 2, canalOf(kPi / 2));
  const Words before = zone51(s);
  I4 result = 5;
  revcln(s, 0, result);
  EXPECT_EQ(result, 0);
  revcln(s, 1, result);
  EXPECT_EQ(zone51(s), before);
  hostlog::clear();
  revcln(s, 3, result);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 4);
  EXPECT_EQ(t->text, "REVCLN;");
}

}  // namespace
