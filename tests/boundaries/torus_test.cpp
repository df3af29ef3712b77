// The torus fit of canal-surface samples (wtoru1).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "boundaries/boundaries.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

class Torus : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Stations of the torus about z through the origin (major radius big, tube radius small)
// at angles u0 .. u1 about the axis: tube angles v0 (table a) and v1 (table b), centres.
struct Stations {
  std::vector<R8> a, b, c;
  I4 n = 0;
};
Stations stations(I4 n, R8 big, R8 small, R8 u0, R8 u1, R8 v0, R8 v1) {
  Stations s;
  s.n = n;
  for (I4 i = 0; i < n; ++i) {
    const R8 u = u0 + (u1 - u0) * i / (n - 1);
    auto at = [&](R8 v, std::vector<R8>& out) {
      const R8 rho = big + small * std::cos(v);
      out.insert(out.end(), {rho * std::cos(u), rho * std::sin(u), small * std::sin(v)});
    };
    at(v0, s.a);
    at(v1, s.b);
    s.c.insert(s.c.end(), {big * std::cos(u), big * std::sin(u), 0});
  }
  return s;
}

struct Fit {
  I4 ok = -1, ier = -1;
  std::array<R8, 16> record;
};
Fit fit(const Stations& s, R8 r, R8 tol = 1e-6) {
  Fit f;
  f.record.fill(7.0);
  wtoru1(s.n, s.a.data(), s.b.data(), s.c.data(), tol, r, f.ok, f.record.data(), f.ier);
  return f;
}
bool allZero(const std::array<R8, 16>& r) {
  for (R8 x : r)
    if (x != 0 || std::signbit(x)) return false;
  return true;
}

// A quarter torus (R 5, r 1): the builder's torus as kind 11, extent exactly pi / 2.
TEST_F(Torus, QuarterTorus) {
  const Fit f = fit(stations(5, 5, 1, 0, kPi / 2, 0, kPi / 2), 1);
  EXPECT_EQ(f.ier, 0);
  ASSERT_EQ(f.ok, 1);
  I8 kind = 0;
  std::memcpy(&kind, &f.record[0], 8);
  EXPECT_EQ(kind, 11);
  const R8 expected[14] = {0, 0, 0, 0, 1, 5, 0, 0, 1, 6, 0, 0, 0, kPi / 2};
  for (int k = 1; k < 14; ++k) EXPECT_NEAR(f.record[std::size_t(k)], expected[k], 1e-9) << "word " << k + 1;
  EXPECT_EQ(f.record[13], kPi / 2);  // snapped
  // The tube range [0, pi / 2], its start snapped to 0 or to a whole turn.
  EXPECT_TRUE(f.record[14] == 0 || f.record[14] == 2 * kPi) << f.record[14];
  EXPECT_EQ(f.record[15] - f.record[14], kPi / 2);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  // Running the other way about the axis: the axis turned over.
  const Fit g = fit(stations(10, 5, 1, kPi / 2, 0, 0, kPi / 2), 1);
  ASSERT_EQ(g.ok, 1);
  EXPECT_NEAR(g.record[8], -1, 1e-12);
  EXPECT_EQ(g.record[13], kPi / 2);
}

// No torus: OK 0, the record all zeros (never a NaN), IER 0 for a condition that fails.
TEST_F(Torus, NotATorus) {
  Stations tilted = stations(5, 5, 1, 0, kPi / 2, 0, kPi / 2);
  for (std::size_t i = 0; i < tilted.b.size(); i += 3) tilted.b[i + 2] += 0.1 * tilted.b[i];  // a tilted plane
  Stations nan = stations(5, 5, 1, 0, kPi / 2, 0, kPi / 2);
  nan.a[4] = std::nan("");
  nan.c[0] = std::nan("");
  struct Case {
    const char* what;
    Stations s;
    R8 r;
  } cases[] = {{"one station", stations(2, 5, 1, 0, kPi / 2, 0, kPi / 2), 1},
               {"equal radii", stations(5, 5, 1, 0, kPi / 2, -kPi / 2, kPi / 2), 1},
               {"meeting planes", tilted, 1},
               {"spine nearer the axis than r", stations(5, 5, 1, 0, kPi / 2, 0, kPi / 2), 6},
               {"not a number", nan, 1}};
  cases[0].s.n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Fit f = fit(c.s, c.r);
    EXPECT_EQ(f.ok, 0);
    if (std::string(c.what) != "not a number") {
      EXPECT_EQ(f.ier, 0);
    }
    EXPECT_TRUE(allZero(f.record));
  }
}

// Each table refused in turn: IER 36, OK 0, the record zeros, no table left.
TEST_F(Torus, Refusals) {
  const Stations s = stations(5, 5, 1, 0, kPi / 2, 0, kPi / 2);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            const Fit f = fit(s, 1);
                                            if (f.ier != 0) {
                                              EXPECT_EQ(f.ok, 0);
                                              EXPECT_TRUE(allZero(f.record));
                                            }
                                            return f.ier;
                                          },
                                          36);
}

}  // namespace
