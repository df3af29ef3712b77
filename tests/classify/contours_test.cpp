// Contours: the sense flag of a member (ccvsen), the senses that chain a contour's members
// end to end (sensco), and free-standing copies of its members with their senses (ccvcla).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "classify/facefixture.h"
#include "construct/construct.h"
#include "host/hostlog.h"
#include "support/refusal.h"
#include "shared/elemtypes.h"

// The element number of every element after `numberlessAbove` refused when a test asks.
namespace {
I4 numberlessAbove = 0, refusedNumber = 0;
}
extern "C" {
I4 __real_giurec(cI pointer, I number, I ier);
I4 __wrap_giurec(cI pointer, I number, I ier) {
  if (numberlessAbove != 0 && pointer > numberlessAbove) {
    refusedNumber = pointer;
    ier = 27;
    return 1;
  }
  return __real_giurec(pointer, number, ier);
}
}

namespace {

using hostmodel::Ptr;
using hostmodel::V3;
constexpr R8 kPi = std::numbers::pi;

class Contours : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    numberlessAbove = refusedNumber = 0;
  }
  void TearDown() override { numberlessAbove = 0; }
};

// The lines of the box face z = 10 in its loop order (each as the box's lines run, from the
// lower corner to the higher): the last two run against the loop.
std::vector<hostmodel::Wire> topLines() {
  return {hostmodel::line({0, 0, 10}, {10, 0, 10}), hostmodel::line({10, 0, 10}, {10, 10, 10}),
          hostmodel::line({0, 10, 10}, {10, 10, 10}), hostmodel::line({0, 0, 10}, {0, 10, 10})};
}

// A contour of the members (type 2, 3 or geometric) with their reversed flags.
Ptr contourOf(const std::vector<I4>& members, const std::vector<std::int8_t>& reversed) {
  const I4 one = 1;
  I4 contour = 0, ier = -1;
  creccv(I4(members.size()), members.data(), reversed.data(), one, &one, 0, 0, &contour, ier);
  EXPECT_EQ(ier, 0);
  return contour;
}

// The geometric element (246 ..) behind a line or curve element.
I4 geometryOf(const hostmodel::Wire& w) { return w.geometry; }

std::vector<I4> sensesOf(const std::vector<I4>& members, I4& ier, R8 tol = 1e-6) {
  std::vector<I4> senses(members.size(), 0);
  ier = -1;
  sensco(members.data(), I4(members.size()), senses.data(), tol, ier);
  return senses;
}

TEST_F(Contours, TheMembersSenseFlagIsItsBitInTheContour) {
  const auto lines = topLines();
  const Ptr contour = contourOf({lines[0].element, lines[1].element, lines[2].element, lines[3].element}, {0, 0, 1, 1});
  const std::int8_t want[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    std::int8_t reversed = 5;
    ASSERT_EQ(ccvsen(contour, lines[std::size_t(k)].geometry, reversed), 0);
    EXPECT_EQ(reversed != 0, want[k] != 0) << k;
  }
  std::int8_t untouched = 5;
  EXPECT_EQ(ccvsen(contour, hostmodel::line({0, 0, 0}, {1, 0, 0}).geometry, untouched), 1);
  EXPECT_EQ(untouched, 5);
}

TEST_F(Contours, SensesChainTheMembersEndToEnd) {
  const auto lines = topLines();
  I4 ier = -1;
  // lines and line elements alike
  EXPECT_EQ(sensesOf({lines[0].element, geometryOf(lines[1]), lines[2].element, geometryOf(lines[3])}, ier),
            (std::vector<I4>{1, 1, -1, -1}));
  EXPECT_EQ(ier, 0);
  // two half circles of one circle: a closed pair keeps its first member forward
  const Ptr plane = hostmodel::plane({5, 5, 5}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto upper = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 3, 0, 0, kPi), plane);
  const auto lower = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 3, 0, kPi, 2 * kPi), plane);
  EXPECT_EQ(sensesOf({upper.element, lower.element}, ier), (std::vector<I4>{1, 1}));
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(sensesOf({lower.geometry, upper.geometry}, ier), (std::vector<I4>{1, 1}));
  // one member: forward
  EXPECT_EQ(sensesOf({lines[2].element}, ier), (std::vector<I4>{1}));
  EXPECT_EQ(ier, 0);
}

TEST_F(Contours, MembersThatDoNotMeetFailWithFifteenAndTheirStage) {
  const auto lines = topLines();
  const auto far = hostmodel::line({50, 50, 50}, {60, 50, 50});
  struct Case {
    const char* what;
    std::vector<I4> members;
    I4 code;
  };
  for (const Case& c : {Case{"the first two apart", {lines[0].element, far.element}, 1509},
                        Case{"a third of three apart", {lines[0].element, lines[1].element, far.element}, 1510},
                        Case{"a fourth apart", {lines[0].element, lines[1].element, lines[2].element, far.element},
                             1515}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    I4 ier = -1;
    sensesOf(c.members, ier);
    EXPECT_EQ(ier, 15);
    const hostlog::Entry* trace = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->code, c.code);
    EXPECT_EQ(trace->text, "SENSCO  ");
  }
}

TEST_F(Contours, AThirdMemberAtTheFirstJunctionTurnsTheFirstTwoRound) {
  // P -> Q, Q -> R; the third from Q to S meets only the junction Q
  const auto a = hostmodel::line({0, 0, 0}, {10, 0, 0});
  const auto b = hostmodel::line({10, 0, 0}, {10, 10, 0});
  const auto c = hostmodel::line({10, 0, 0}, {20, -5, 0});
  I4 ier = -1;
  EXPECT_EQ(sensesOf({a.element, b.element, c.element}, ier), (std::vector<I4>{-1, -1, 1}));
  EXPECT_EQ(ier, 0);
}

TEST_F(Contours, AContourMemberRunsFromItsFirstStartToItsLastEnd) {
  const auto lines = topLines();
  // the face's loop as a contour of its own, its last two members reversed in it
  const Ptr loop = contourOf({lines[0].element, lines[1].element, lines[2].element}, {0, 0, 1});
  // from (0, 10, 10) onwards: the contour must run from its start (0, 0, 10) to its end (0, 10, 10)
  const auto next = hostmodel::line({0, 10, 10}, {0, 20, 10});
  I4 ier = -1;
  EXPECT_EQ(sensesOf({loop, next.element}, ier), (std::vector<I4>{1, 1}));
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(sensesOf({next.element, loop}, ier), (std::vector<I4>{-1, -1}));
  EXPECT_EQ(ier, 0);
}

// A member of a type below 128 with no geometry behind it: the call fails (it answered 0
// and left this and every later sense unwritten).
TEST_F(Contours, AMemberLinkingNothingFails) {
  const auto lines = topLines();
  cdb::NewElement bare;
  bare.type = 2;
  const Ptr empty = hostmodel::raw(bare);
  std::vector<I4> members{lines[0].element, empty, lines[2].element};
  std::vector<I4> senses(3, 99);
  I4 ier = -1;
  hostlog::clear();
  sensco(members.data(), 3, senses.data(), 1e-6, ier);
  EXPECT_EQ(ier, 27);
  const hostlog::Entry* trace = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->code, 2704);
  EXPECT_EQ(senses[0], 1);
}

// ---- copies ----
struct Copies {
  I4 count = -1, ier = -1;
  std::vector<I4> numbers = std::vector<I4>(8, 0), senses = std::vector<I4>(8, 0);
};
Copies copiesOf(Ptr contour, I4 mode) {
  Copies c;
  ccvcla(hostmodel::num(contour), mode, c.count, c.numbers.data(), c.senses.data(), c.ier);
  return c;
}
// A copy's (or a member's) line record: its own, or the one of the geometry a line element
// links.
I4 lineGeometry(I4 element) {
  if (elemtype::resolvedType(element) == 246) return element;
  I4 g = 0;
  EXPECT_EQ(lecchn(elemtype::kLinkComponents, element, 0, g), 0);
  return g;
}
rec::LineRecord lineOf(I4 number) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(lineGeometry(hostmodel::ptr(number)), 2, address, length), 0);
  return rec::load<rec::LineRecord>(blk::zoneStart(address));
}

TEST_F(Contours, CopiesOfTheMembersCarryTheirSensesTimesTheMode) {
  const auto lines = topLines();
  const Ptr contour = contourOf({lines[0].element, lines[1].element, lines[2].element, lines[3].element}, {0, 0, 1, 1});
  const Copies forward = copiesOf(contour, 1);
  EXPECT_EQ(forward.ier, 0);
  ASSERT_EQ(forward.count, 4);
  EXPECT_EQ(std::vector<I4>(forward.senses.begin(), forward.senses.begin() + 4), (std::vector<I4>{1, 1, -1, -1}));
  for (int k = 0; k < 4; ++k) {
    const I4 copy = hostmodel::ptr(forward.numbers[std::size_t(k)]);
    EXPECT_NE(lineGeometry(copy), lines[std::size_t(k)].geometry);
    EXPECT_EQ(elemtype::resolvedType(lineGeometry(copy)), 246);
    const auto mine = lineOf(forward.numbers[std::size_t(k)]);
    const auto theirs = lineOf(hostmodel::num(lines[std::size_t(k)].geometry));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mine.origin[i], theirs.origin[i]);
  }
  // mode -1: the ring read the other way, every sense negated
  const Copies back = copiesOf(contour, -1);
  EXPECT_EQ(back.ier, 0);
  ASSERT_EQ(back.count, 4);
  std::vector<I4> members;
  for (int k = 0; k < 4; ++k) {
    const auto l = lineOf(back.numbers[std::size_t(k)]);
    for (int j = 0; j < 4; ++j)
      if (const auto m = lineOf(hostmodel::num(lines[std::size_t(j)].geometry)); std::memcmp(&m, &l, sizeof l) == 0)
        members.push_back(j);
  }
  ASSERT_EQ(members.size(), 4u);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(back.senses[std::size_t(k)], forward.senses[std::size_t(members[std::size_t(k)])] * -1) << k;
}

TEST_F(Contours, ShortMembersArePassedOverAndOtherTypesFail) {
  const auto a = hostmodel::line({0, 0, 0}, {10, 0, 0});
  const auto tiny = hostmodel::line({10, 0, 0}, {10.0009, 0, 0});
  const auto b = hostmodel::line({10.0009, 0, 0}, {10.0009, 10, 0});
  const Ptr contour = contourOf({a.element, tiny.element, b.element}, {0, 0, 0});
  const Copies c = copiesOf(contour, 1);
  EXPECT_EQ(c.ier, 0);
  EXPECT_EQ(c.count, 2);
  // a contour without members: nothing, 0
  cdb::NewElement emptyContour;
  emptyContour.type = 12;
  emptyContour.zones = {{2, {0}}};
  const Copies none = copiesOf(hostmodel::raw(emptyContour), 1);
  EXPECT_EQ(none.ier, 0);
  EXPECT_EQ(none.count, 0);
  // a member of type 232 is not resolved: stage 10
  cdb::NewElement odd;
  odd.type = 232;
  odd.subtype = 246;
  odd.zones = {{2, {0, 0, 0, 0, 0, 0}}};
  const Ptr member = hostmodel::raw(odd);
  ASSERT_EQ(cdb::joinRing(elemtype::kLinkComponents, member, contour), 0);
  hostlog::clear();
  const Copies bad = copiesOf(contour, 1);
  EXPECT_EQ(bad.ier, 27);
  EXPECT_EQ(bad.count, 2);  // the copies made before it stay counted
  const hostlog::Entry* trace = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->code, 10027);
  EXPECT_EQ(trace->text, "CCVCLA;");
  // not a contour
  EXPECT_EQ(copiesOf(a.geometry, 1).ier, 27);
}

// A definition refused on the way: the copies made before it stay counted with their
// numbers, and nothing uncounted is left behind.
TEST_F(Contours, ARefusedCopyEndsTheWalkWithTheEarlierCopiesCounted) {
  const auto lines = topLines();
  const Ptr contour = contourOf({lines[0].element, lines[1].element, lines[2].element, lines[3].element}, {0, 0, 1, 1});
  hosttest::refuseDefinitions(3);  // each copy is a line element and its line
  const Copies c = copiesOf(contour, 1);
  hosttest::refuseDefinitions(0);
  EXPECT_NE(c.ier, 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(elemtype::resolvedType(lineGeometry(hostmodel::ptr(c.numbers[0]))), 246);
  EXPECT_EQ(c.numbers[1], 0);
}

// A copy whose element number cannot be had: it is erased and not counted (it was counted
// with an undefined number and left in the model).
TEST_F(Contours, ACopyWithoutANumberIsErasedAndNotCounted) {
  const auto lines = topLines();
  const Ptr contour = contourOf({lines[0].element, lines[1].element}, {0, 0});
  numberlessAbove = hostmodel::point({0, 0, 0});
  Copies c;
  c.numbers.assign(8, -7);
  ccvcla(hostmodel::num(contour), 1, c.count, c.numbers.data(), c.senses.data(), c.ier);
  numberlessAbove = 0;
  EXPECT_EQ(c.ier, 27);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.numbers[0], -7);
  ASSERT_NE(refusedNumber, 0);
  EXPECT_FALSE(cdb::flags(refusedNumber).live);
}

// Each allocation of the copies refused in turn (the definitions' zones): the definer's 36,
// no table left.
TEST_F(Contours, EachRefusedAllocationOfTheCopiesEndsWithThirtySix) {
  Ptr contour = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto lines = topLines();
        contour = contourOf({lines[0].element, lines[1].element}, {0, 0});
      },
      [&] { return copiesOf(contour, 1).ier; }, 36);
  EXPECT_GE(requests, 1);
}

}  // namespace
