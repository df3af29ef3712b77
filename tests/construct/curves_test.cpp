// The curve of an arc list on a support (dfcva1, dfcva11), and its edge there (dfcvar).

#include <gtest/gtest.h>

#include <array>
#include <numbers>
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
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

struct Made {
  I4 answer = 0, ier = 0, edge = -1, curve = 0;
};

class CurveOfArcs : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    cylinder = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi));
    I4 a = 0, l = 0;
    adres1(cylinder, 2, a, l);
    record = blk::zoneStart(a);
  }
  // An iso line of the cylinder's grid (direction 0: a generator, 1: a circle).
  std::pair<geomrec::Words, geomrec::Words> iso(I4 direction) {
    geomrec::Words curve(64, 0), limits(3, 0);
    I4 length = 0;
    areiso(record, direction, 0.5, 1, curve.data(), length, limits.data());
    curve.resize(std::size_t(length));
    return {curve, limits};
  }
  Made make(I4 kind, const std::pair<geomrec::Words, geomrec::Words>& arcs, I4 element) {
    Made m;
    m.answer = dfcvar(kind, I4(arcs.first.size()), arcs.first.data(), arcs.second.data(), element, nullptr, m.edge,
                      m.curve, m.ier);
    return m;
  }
  I4 cylinder = 0;
  const std::byte* record = nullptr;
};

TEST_F(CurveOfArcs, StraightArcsGiveALineCurvedOnesAGeneralCurveEachWithItsEdge) {
  // Kind 1: a curve found straight is a line too.
  for (const auto& [direction, type] : {std::pair{0, 2}, {1, 3}}) {
    const Made m = make(1, iso(direction), cylinder);
    ASSERT_EQ(m.answer, 0) << direction;
    EXPECT_EQ(m.ier, 0);
    EXPECT_EQ(elemtype::lectypRaw(m.curve), type) << direction;
    ASSERT_NE(m.edge, 0);
    EXPECT_EQ(elemtype::lectypRaw(m.edge), 249);
    I4 support = 0, supportType = 0;
    recfon(m.edge, support, supportType);
    EXPECT_EQ(support, cylinder);
  }
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(CurveOfArcs, KindsAndElementsThatMakeNoCurveOrNoEdge) {
  const auto arcs = iso(0);
  const Made none = make(0, arcs, cylinder);  // no curve, the edge all the same
  EXPECT_EQ(none.answer, 0);
  EXPECT_EQ(none.curve, 0);
  EXPECT_NE(none.edge, 0);
  const Made bare = make(5, arcs, cylinder);  // the curve, no edge
  EXPECT_NE(bare.curve, 0);
  EXPECT_EQ(bare.edge, 0);
  const I4 line = hostmodel::line({0, 0, 0}, {1, 0, 0}).element;
  const std::size_t before = hosttest::liveCount();
  const Made other = make(3, arcs, line);  // not a support: nothing
  EXPECT_EQ(other.answer, 0);
  EXPECT_EQ(other.curve, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  // A temporary surface gets no edge.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const R8 lo[2] = {0, 0}, hi[2] = {1, 1};
  I4 number = 0, ier = 0, temporary = 0;
  ASSERT_EQ(ysmtps(hostmodel::num(plane), lo, hi, number, ier), 0);
  ASSERT_EQ(giucnz(number, temporary, ier), 0);
  const auto segment = std::pair{geomrec::uvSegment(0.1, 0.5, 0.9, 0.5), geomrec::edgeLimits(1, 1, 0.0, 1.0)};
  const Made onTemporary = make(3, segment, temporary);
  EXPECT_EQ(onTemporary.answer, 0);
  EXPECT_NE(onTemporary.curve, 0);
  EXPECT_EQ(onTemporary.edge, 0);
}

TEST_F(CurveOfArcs, ArcsTooShortAreRefused) {
  const auto tiny = std::pair{geomrec::uvSegment(0.5, 0.5, 0.5, 0.5 + 1e-7), geomrec::edgeLimits(1, 1, 0.0, 1.0)};
  const Made m = make(3, tiny, cylinder);
  EXPECT_EQ(m.answer, 1);
  EXPECT_EQ(m.ier, 142);
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 2142);
  EXPECT_EQ(e->text, "DFCVAR  ");
}

TEST_F(CurveOfArcs, EachRefusedAllocation) {
  const auto arcs = iso(1);
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return make(3, arcs, cylinder).ier; }, 36);
}

TEST_F(CurveOfArcs, AStraightArcGivesALineForEveryKindInMemberFormForTwoAndFour) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 a = 0, l = 0;
  adres1(plane, 2, a, l);
  const auto arcs = geomrec::uvSegment(0.0, 0.0, 3.0, 4.0);
  const auto limits = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  for (const I4 kind : {1, 2, 3, 4}) {
    I4 curve = 0, ier = -1;
    EXPECT_EQ(dfcva1(kind, 1, 0, I4(arcs.size()), arcs.data(), limits.data(), blk::zoneStart(a), nullptr, curve, ier),
              0)
        << kind;
    EXPECT_EQ(ier, 0);
    const bool member = kind == 2 || kind == 4;
    EXPECT_EQ(elemtype::lectypRaw(curve), member ? 246 : 2) << kind;
    I4 g = curve;
    if (!member) lecchn(elemtype::kLinkComponents, curve, 0, g);
    I4 z3 = 0, l3 = 0;
    ASSERT_EQ(adres1(g, 3, z3, l3), 0);
    EXPECT_EQ(l3, member ? 6 : 3) << kind;
    const auto p = rec::load<rec::LineParameters>(blk::zoneStart(z3));
    EXPECT_NEAR(p.t2 - p.t1, 5.0, 1e-9) << kind;
  }
}

TEST_F(CurveOfArcs, TheSwitchedFormGivesTheSameCurveAndLeavesTheSwitchOff) {
  const auto arcs = iso(1);
  I4 plain = 0, switched = 0, ier = -1;
  ASSERT_EQ(dfcva1(3, 0, 0, I4(arcs.first.size()), arcs.first.data(), arcs.second.data(), record, nullptr, plain, ier),
            0);
  ASSERT_EQ(dfcva11(3, 0, 0, I4(arcs.first.size()), arcs.first.data(), arcs.second.data(), record, nullptr, switched,
                    ier),
            0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(elemtype::lectypRaw(switched), elemtype::lectypRaw(plain));
  I4 value = 666;
  wlisnbi(value);
  EXPECT_EQ(value, 0);
}

TEST_F(CurveOfArcs, AnEdgeRefusedTakesItsCurveWithIt) {
  const auto arcs = iso(1);
  const std::size_t before = hosttest::liveCount();
  hosttest::refuseDefinitions(3);  // the curve element and its geometry pass, the edge not
  const Made m = make(3, arcs, cylinder);
  hosttest::refuseDefinitions(0);
  EXPECT_EQ(m.answer, 1);
  EXPECT_NE(m.ier, 0);
  EXPECT_EQ(m.curve, 0);
  EXPECT_EQ(m.edge, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code / 1000, 3);
  EXPECT_EQ(hosttest::liveCount(), before);
}

TEST_F(CurveOfArcs, EachRefusedAllocationOfTheCurve) {
  const auto arcs = iso(1);
  testsupport::refuseEachAllocationInTurn([] {}, [&] {
    I4 curve = 0, ier = 0;
    dfcva1(2, 0, 0, I4(arcs.first.size()), arcs.first.data(), arcs.second.data(), record, nullptr, curve, ier);
    return ier;
  }, 36);
}

}  // namespace
