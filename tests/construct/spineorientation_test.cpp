// The spine oriented and relimited against the center curve (ytsworc): the four answers of
// a line spine, a closed spine never cut, no end found, the codes of a failure by the
// hundreds digit, the senses given, refused tables.

#include <gtest/gtest.h>

#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "support/refusal.h"

namespace {

bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

struct Oriented {
  I4 spine = 0, diagnostic = -1, ier = -1;
};

class SpineOrientation : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    reference = hosttest::area<I4>(8);
    spine = hostmodel::num(hostmodel::line({0, 0, 0}, {10, 0, 0}).element);
  }
  static I4 line(hostmodel::V3 a, hostmodel::V3 b) { return hostmodel::num(hostmodel::line(a, b).element); }
  Oriented orient(I4 mode, I4 s, const std::vector<I4>& members, I4* senses = nullptr) const {
    Oriented o;
    ytsworc(mode, s, I4(members.size()), members.data(), senses != nullptr ? senses : reference, o.spine,
            o.diagnostic, o.ier);
    return o;
  }
  // The ends of a designated curve (an element number).
  static std::array<R8, 6> endsOf(I4 number) {
    std::array<R8, 6> e{};
    I4 p = 0, ier = 0;
    giucnz(number, p, ier);
    tmnext(p, e.data(), ier);
    return e;
  }
  I4* reference = nullptr;
  I4 spine = 0;
};

TEST_F(SpineOrientation, TheFourAnswersOfALineSpine) {
  struct Case {
    const char* what;
    I4 mode;
    hostmodel::V3 from, to;
    I4 diagnostic;
    R8 start, end;  // x of the answered spine's ends
  } cases[] = {
      {"the same way", 0, {2, 1, 0}, {8, 1, 0}, 0, 0, 10},
      {"the other way: a reversed copy", 0, {8, 1, 0}, {2, 1, 0}, 1, 10, 0},
      {"the same way, relimited", 10000, {2, 1, 0}, {8, 1, 0}, 3, 2, 8},
      {"the other way, relimited", 10000, {8, 1, 0}, {2, 1, 0}, 4, 8, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Oriented o = orient(c.mode, spine, {line(c.from, c.to)});
    ASSERT_EQ(o.ier, 0);
    EXPECT_EQ(o.diagnostic, c.diagnostic);
    EXPECT_EQ(o.spine == spine, c.diagnostic == 0);
    const auto e = endsOf(o.spine);
    EXPECT_NEAR(e[0], c.start, 1e-9);
    EXPECT_NEAR(e[3], c.end, 1e-9);
    const auto given = endsOf(spine);  // the given spine stands
    EXPECT_NEAR(given[0], 0, 0);
    EXPECT_NEAR(given[3], 10, 0);
  }
}

TEST_F(SpineOrientation, AClosedSpineIsNeverCut) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const I4 circle = hostmodel::num(
      hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 5, 0, 0, 2 * std::numbers::pi), plane).element);
  const Oriented o = orient(10000, circle, {line({5.5, 0.5, 0}, {4.5, 2.5, 0})});
  EXPECT_EQ(o.ier, 0);
  EXPECT_TRUE(o.diagnostic == 0 || o.diagnostic == 1) << o.diagnostic;
}

TEST_F(SpineOrientation, NoEndFoundAnswersTwo) {
  // an L of two straight arcs; both ends of the center curve off it and outside its corner
  std::vector<std::uint64_t> w(1 + 2 * rec::SpaceArc::words(2), 0);
  rec::store(w.data(), rec::CurveHead{2, rec::CurveHead::kFormat, 0, 0});
  const R8 p[3][2] = {{0, 0}, {10, 0}, {10, 10}};
  for (int k = 0; k < 2; ++k) {
    std::byte* a = rec::word(w.data(), 2 + I8(k) * rec::SpaceArc::words(2));
    rec::store(a, rec::ArcHeader{I2(rec::SpaceArc::words(2)), 2, 2, 0});
    for (int c = 0; c < 2; ++c) {
      rec::setF64w(a, rec::SpaceArc::coefWord(2, c, 1), p[k][c]);
      rec::setF64w(a, rec::SpaceArc::coefWord(2, c, 2), p[k + 1][c] - p[k][c]);
    }
  }
  const I4 l = hostmodel::num(hostmodel::curve(w, geomrec::edgeLimits(1, 2, 0.0, 1.0)).element);
  const Oriented o = orient(10000, l, {line({12, -2, 0}, {13, -3, 0})});
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(o.diagnostic, 2);
  EXPECT_EQ(o.spine, l);
}

TEST_F(SpineOrientation, FailuresAnswerByTheHundredsDigit) {
  const std::vector<I4> centre = {line({2, 1, 0}, {8, 1, 0})};
  // a spine that is no element: the conversion's code, or 23
  EXPECT_EQ(orient(0, 999999, centre).ier, 27);
  EXPECT_EQ(orient(100, 999999, centre).ier, 23);
  // a refused table: 3999, or 36
  hosttest::refuseAllocation(1);
  EXPECT_EQ(orient(0, spine, centre).ier, 3999);
  hosttest::refuseAllocation(1);
  EXPECT_EQ(orient(100, spine, centre).ier, 36);
  hosttest::refuseAllocation(0);
  EXPECT_TRUE(traced(3608, "INVERSION SPINE "));
}

TEST_F(SpineOrientation, SensesGivenTakeNoTable) {
  I4 senses[1] = {-1};
  const std::size_t tables = hosttest::liveTableCount();
  // the center curve given as running from (8,1) to (2,1): against the spine, which its own
  // sense (-1) takes as agreeing; with the reference sense +1 the spine is reversed
  const Oriented o = orient(10, spine, {line({2, 1, 0}, {8, 1, 0})}, senses);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(o.diagnostic, 0);
  const Oriented plus = orient(1010, spine, {line({2, 1, 0}, {8, 1, 0})}, senses);
  EXPECT_EQ(plus.ier, 0);
  EXPECT_EQ(plus.diagnostic, 1);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(SpineOrientation, EachRefusedTable) {
  const std::vector<I4> centre = {line({8, 1, 0}, {2, 1, 0})};
  for (I4 mode : {100, 10100}) {
    SCOPED_TRACE(mode);
    std::size_t before = 0;
    testsupport::refuseEachAllocationInTurn([&] { before = hosttest::liveCount(); },
                                            [&] {
                                              const Oriented o = orient(mode, spine, centre);
                                              if (o.ier != 0) {
                                                EXPECT_EQ(hosttest::liveCount(), before);
                                                EXPECT_EQ(o.spine, spine);
                                              }
                                              return o.ier;
                                            },
                                            36);
  }
}

}  // namespace
