// The curve of an arc list on a support (dfcva1, dfcva11), and its edge there (dfcvar).

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numbers>
#include <string>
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

// edge starts at -1, so the tests that expect 0 for no edge see a value dfcvar wrote.
struct Made {
  I4 answer = 0, ier = 0, edge = -1, curve = 0;
};

class CurveOfArcs : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    cylinder = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi));
    I4 a = 0, l = 0;
    // Zone 2 of the surface holds its record. The address points into the host's storage, so it is
    // taken anew for each test, after the reset and once the cylinder exists.
    adres1(cylinder, 2, a, l);
    record = blk::zoneStart(a);
  }
  // An iso line of the cylinder's grid (direction 0: a generator, 1: a circle).
  std::pair<geomrec::Words, geomrec::Words> iso(I4 direction) {
    // The buffer has room for 64 words and is cut to the length areiso reports, because make
    // passes the vector's size on as the length of the arcs.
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
    // Reads the support back from the edge, which shows that it hangs on the cylinder itself and
    // not just that an edge was made.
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
  // Counted after the line is made, so that the line itself does not look like something dfcvar
  // left behind.
  const std::size_t before = hosttest::liveCount();
  const Made other = make(3, arcs, line);  // not a support: nothing
  EXPECT_EQ(other.answer, 0);
  EXPECT_EQ(other.curve, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  // A temporary surface gets no edge.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const R8 lo[2] = {0, 0}, hi[2] = {1, 1};
  // ysmtps takes and gives numbers, so its answer is turned into an element before make can use
  // it. The segment below stays within the bounds 0 to 1 given here.
  I4 number = 0, ier = 0, temporary = 0;
  ASSERT_EQ(ysmtps(hostmodel::num(plane), lo, hi, number, ier), 0);
  ASSERT_EQ(giucnz(number, temporary, ier), 0);
  const auto segment = std::pair{geomrec::uvSegment(0.1, 0.5, 0.9, 0.5), geomrec::edgeLimits(1, 1, 0.0, 1.0)};
  const Made onTemporary = make(3, segment, temporary);
  // Leaving out the edge is not a failure: the answer is 0 and the curve is still there.
  EXPECT_EQ(onTemporary.answer, 0);
  EXPECT_NE(onTemporary.curve, 0);
  EXPECT_EQ(onTemporary.edge, 0);
}

TEST_F(CurveOfArcs, ArcsTooShortAreRefused) {
  // The second parameter moves by just 1e-7 and the first not at all, so almost no curve remains.
  // The code checked below is place 2 times 1000 plus IER 142.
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
  // The setup is empty because a refused attempt is expected to leave the cylinder and the arcs
  // usable for the next one.
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return make(3, arcs, cylinder).ier; }, 36);
}

TEST_F(CurveOfArcs, AStraightArcGivesALineForEveryKindInMemberFormForTwoAndFour) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 a = 0, l = 0;
  adres1(plane, 2, a, l);
  // From (0, 0) to (3, 4) on a plane with unit axes the length is the root of 9 + 16, or 5, which
  // is the parameter range checked below for every kind.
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
    // A line of type 2 owns its geometry as a component, so the link is followed one step down. A
    // member of type 246 holds the zones itself.
    if (!member) lecchn(elemtype::kLinkComponents, curve, 0, g);
    I4 z3 = 0, l3 = 0;
    ASSERT_EQ(adres1(g, 3, z3, l3), 0);
    // Zone 3 is six words long in the member form and three in the other, yet the line's
    // parameters are read from its start in both.
    EXPECT_EQ(l3, member ? 6 : 3) << kind;
    const auto p = rec::load<rec::LineParameters>(blk::zoneStart(z3));
    EXPECT_NEAR(p.t2 - p.t1, 5.0, 1e-9) << kind;
  }
}

// The zones 2 and 3 of a curve's geometry (its component for a curve owner).
std::pair<geomrec::Words, geomrec::Words> curveZones(I4 curve) {
  I4 g = curve;
  if (elemtype::lectypRaw(curve) == 2 || elemtype::lectypRaw(curve) == 3) lecchn(elemtype::kLinkComponents, curve, 0, g);
  std::pair<geomrec::Words, geomrec::Words> out;
  for (const I4 z : {2, 3}) {
    I4 a = 0, l = 0;
    if (adres1(g, z, a, l) != 0) continue;
    geomrec::Words& w = z == 2 ? out.first : out.second;
    w.resize(std::size_t(l));
    // Zone lengths are counted in words of eight bytes, while memcpy takes bytes.
    std::memcpy(w.data(), blk::zoneStart(a), std::size_t(l) * 8);
  }
  return out;
}

// The curve of arcs on a plane made step by step: cleaned, carried by wtapcd, cleaned and
// checked again, one segment made a line through its ends, anything else a general curve
// (kind 3) or for kind 2 a member line when typcrv finds it straight, else a member
// curve.  0 when a step refuses, with its IER.
I4 plainCurveOnPlane(I4 kind, const geomrec::Words& arcs, const geomrec::Words& limits, const std::byte* plane,
                     I4& ier) {
  const R8 t2 = blk::TOL(2);
  geomrec::Words cleaned(arcs.size() + 1, 0);
  R8 cleanedLimits[3] = {}, spaceLimits[3] = {}, again[3] = {};
  I4 words = 0, e = 0, handle = 0, start = 0, count = 0, nw = 0, made = 0;
  // Set ahead of the two cleaning steps, whose own status goes to e. When either of them answers
  // 2, the function returns 0 with this 142 still in place.
  ier = 142;
  if (elicou(arcs.data(), I4(arcs.size()), limits.data(), plane, 2, t2, t2, cleaned.data(), words, cleanedLimits, e) ==
      2)
    return 0;
  const std::int8_t no = 0;
  // From here the carried arcs live in a table of the host, and each way out below must release it
  // with detes. The exit on a refusal here comes before there is a table to use.
  if (wtapcd(plane, cleaned.data(), cleanedLimits, no, no, nullptr, blk::data().base, handle, start, count, nw,
             spaceLimits, e) != 0) {
    ier = e;
    return 0;
  }
  std::byte* space = blk::dataWord(start + 1);
  I4 cleanedWords = 0;
  // The second cleaning reads and writes the same words, so the table holds the cleaned arcs
  // afterwards, with their length in cleanedWords and their limits in again.
  if (elicou(space, nw, spaceLimits, blk::data().base, 1, t2, t2, space, cleanedWords, again, e) == 2) {
    detes(handle);
    return 0;
  }
  vercou(space, again, e);
  // Status 124 from vercou counts as success. Any other value is passed on, and with a nonzero one
  // no curve is made.
  ier = e == 124 ? 0 : e;
  if (ier == 0) {
    static const std::int8_t forward = 0;
    R8 line[6] = {}, lineLimits[3] = {};
    bool straight = false;
    // Order 2 means two coefficients per coordinate, a constant and a linear one, so a single such
    // arc is straight without further test. The arc's header follows the one-word head of the
    // curve.
    if (rec::load<rec::CurveHead>(space).arcs == 1 && rec::load<rec::ArcHeader>(space, 2).order == 2) {
      R8 p[3], q[3];
      // The 8 bytes step over that head to the arc. again[1] and again[2] are the start and end
      // parameters, so the line runs between the ends of the limited part and not of the whole
      // arc.
      appor(space + 8, again[1], p, 3, 0);
      appor(space + 8, again[2], q, 3, 0);
      if (ptptln(p, q, lineLimits, line, ier) != 0) {
        detes(handle);
        return 0;
      }
      straight = true;
    } else if (kind == 2) {
      I4 cls = 0;
      R8 plane9[9] = {};
      // All three conditions are needed: typcrv must answer 0, leave no IER and give class 1. Kind
      // 3 does not come here, so a straight arc of order 3 stays a general curve for it and
      // becomes a line for kind 2.
      straight = typcrv(again, space, cls, plane9, line, lineLimits, ier) == 0 && ier == 0 && cls == 1;
    }
    if (straight)
      kind == 2 ? ccvln(0, 0, forward, line, lineLimits, 0, made, ier) : defln(0, line, lineLimits, 0, made, ier);
    else if (kind == 2)
      ccvcrv(0, 0, forward, cleanedWords, space, again, 0, made, ier);
    else
      defcrv(0, cleanedWords, space, again, 0, made, ier);
  }
  // Released only now, because ccvcrv and defcrv read the arcs straight from the table.
  detes(handle);
  return made;
}

TEST_F(CurveOfArcs, ArcsOnAPlaneGiveTheRecordsOfTheStepByStepCurve) {
  const R8 t2 = blk::TOL(2);
  // A segment from (a0, b0) to (a1, b1) as an arc of order 3 (its last coefficients zero).
  const auto order3 = [](R8 a0, R8 b0, R8 a1, R8 b1) {
    return geomrec::uvCurve({{1, 1, {a0, a1 - a0, 0.0}, {b0, b1 - b0, 0.0}}});
  };
  // The first arc runs from (0, 0) to (0.5, 0.25) and the second on to (1, 0.5). They meet and
  // share one direction, so together they are straight although there are two arcs.
  const auto twoSegments = geomrec::uvCurve({{1, 1, {0.0, 0.5}, {0.0, 0.25}}, {1, 1, {0.5, 0.5}, {0.25, 0.25}}});
  struct Case {
    std::string name;
    hostmodel::V3 origin, u, v;
    geomrec::Words arcs, limits;
  };
  const hostmodel::V3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  // Thirds have no exact binary form, so another order of the arithmetic can show in the last
  // bits. tiltU has length 1, since 0.36 + 0.64 = 1, so lengths on the plane equal those in its
  // parameters.
  const hostmodel::V3 far{1.0 / 3, -2.5, 7.0 / 3}, tiltU{0.6, 0.0, 0.8}, tiltV{0.0, 1.0, 0.0};
  const std::vector<Case> cases = {
      {"whole segment", o, x, y, geomrec::uvSegment(0.0, 0.0, 3.0, 4.0), geomrec::edgeLimits(1, 1, 0.0, 1.0)},
      {"part of a segment", o, x, y, geomrec::uvSegment(0.1, 0.2, 0.7, 0.9), geomrec::edgeLimits(1, 1, 0.25, 0.8)},
      {"tilted plane away from the origin", far, tiltU, tiltV, geomrec::uvSegment(1.0 / 3, 1.0 / 7, -2.0 / 3, 5.0 / 11),
       geomrec::edgeLimits(1, 1, 1.0 / 3, 0.9)},
      {"just longer than TOL(2)", far, tiltU, tiltV, geomrec::uvSegment(0.2, 0.3, 0.2 + 1.01 * t2, 0.3),
       geomrec::edgeLimits(1, 1, 0.0, 1.0)},
      {"just shorter than TOL(2)", far, tiltU, tiltV, geomrec::uvSegment(0.2, 0.3, 0.2 + 0.99 * t2, 0.3),
       geomrec::edgeLimits(1, 1, 0.0, 1.0)},
      {"just longer than TOL(1)", far, tiltU, tiltV, geomrec::uvSegment(0.2, 0.3, 0.2, 0.3 + 1.01 * blk::TOL(1)),
       geomrec::edgeLimits(1, 1, 0.0, 1.0)},
      // about the length from which one whole arc is carried without its cleaned copy
      {"just shorter than twice TOL(2)", far, tiltU, tiltV, geomrec::uvSegment(0.2, 0.3, 0.2 + 1.99 * t2, 0.3),
       geomrec::edgeLimits(1, 1, 0.0, 1.0)},
      {"just longer than twice TOL(2)", far, tiltU, tiltV, geomrec::uvSegment(0.2, 0.3, 0.2, 0.3 + 2.01 * t2),
       geomrec::edgeLimits(1, 1, 0.0, 1.0)},
      {"part of a segment backwards", far, tiltU, tiltV, geomrec::uvSegment(0.1, 0.2, 0.7, 0.9),
       geomrec::edgeLimits(1, 1, 0.8, 0.25)},
      {"a segment with limits beyond it", o, x, y, geomrec::uvSegment(0.1, 0.2, 0.7, 0.9),
       geomrec::edgeLimits(1, 1, -0.25, 1.0)},
      {"the first of two segments in part", far, tiltU, tiltV, twoSegments, geomrec::edgeLimits(1, 1, 0.2, 0.9)},
      {"a segment of order 3", far, tiltU, tiltV, order3(0.1, 0.2, 0.7, 0.9), geomrec::edgeLimits(1, 1, 0.0, 1.0)},
      {"two segments", far, tiltU, tiltV, twoSegments, geomrec::edgeLimits(1, 2, 0.0, 1.0)},
      {"two segments, the second in part", o, x, y, twoSegments, geomrec::edgeLimits(1, 2, 0.3, 0.6)},
  };
  for (const Case& c : cases)
    for (const I4 kind : {2, 3}) {
      const I4 plane = hostmodel::plane(c.origin, c.u, c.v);
      // Both ways of making the curve read the same plane record, so a difference between the
      // results cannot come from the input.
      I4 a = 0, l = 0;
      ASSERT_EQ(adres1(plane, 2, a, l), 0);
      const std::byte* frame = blk::zoneStart(a);
      I4 plainIer = 0;
      const I4 plain = plainCurveOnPlane(kind, c.arcs, c.limits, frame, plainIer);
      I4 curve = 0, ier = -1;
      const I4 answer =
          dfcva1(kind, 1, 0, I4(c.arcs.size()), c.arcs.data(), c.limits.data(), frame, nullptr, curve, ier);
      const std::string what = c.name + ", kind " + std::to_string(kind);
      // When the steps refuse, dfcva1 has to refuse with the same IER and give no curve. There are
      // then no zones to compare, so the case ends here.
      if (plain == 0) {
        EXPECT_EQ(answer, 1) << what;
        EXPECT_EQ(ier, plainIer) << what;
        EXPECT_EQ(curve, 0) << what;
        continue;
      }
      ASSERT_EQ(answer, 0) << what;
      EXPECT_EQ(ier, 0) << what;
      EXPECT_EQ(elemtype::lectypRaw(curve), elemtype::lectypRaw(plain)) << what;
      const auto made = curveZones(curve), expected = curveZones(plain);
      EXPECT_FALSE(expected.first.empty()) << what;
      // Compared word for word and without a tolerance, unlike the checks with EXPECT_NEAR above:
      // the two curves must hold the same values, not close ones.
      EXPECT_EQ(made.first, expected.first) << what;
      EXPECT_EQ(made.second, expected.second) << what;
    }
  EXPECT_TRUE(hosttest::checkStore().empty());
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
  // The odd start value makes sure that the 0 checked next was written by wlisnbi.
  I4 value = 666;
  wlisnbi(value);
  EXPECT_EQ(value, 0);
}

TEST_F(CurveOfArcs, AnEdgeRefusedTakesItsCurveWithIt) {
  const auto arcs = iso(1);
  const std::size_t before = hosttest::liveCount();
  hosttest::refuseDefinitions(3);  // the curve element and its geometry pass, the edge not
  const Made m = make(3, arcs, cylinder);
  // Lifted before the checks, so that a failed one cannot leave definitions refused for the tests
  // that follow.
  hosttest::refuseDefinitions(0);
  EXPECT_EQ(m.answer, 1);
  EXPECT_NE(m.ier, 0);
  EXPECT_EQ(m.curve, 0);
  EXPECT_EQ(m.edge, 0);
  // The IER of this refusal is not fixed here, so the division drops it from the code and compares
  // the place alone, which is 3.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code / 1000, 3);
  // The curve and its geometry had already been made when the edge was refused, so an equal count
  // means both were erased again.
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

TEST_F(CurveOfArcs, EachRefusedAllocationOnAPlane) {
  // A segment is read for its ends without wtapcd's table, a curved arc still takes it.
  const I4 plane = hostmodel::plane({1.0 / 3, -2.5, 7.0 / 3}, {0.6, 0.0, 0.8}, {0.0, 1.0, 0.0});
  I4 a = 0, l = 0;
  ASSERT_EQ(adres1(plane, 2, a, l), 0);
  const std::byte* frame = blk::zoneStart(a);
  struct Case {
    const char* name;
    geomrec::Words arcs, limits;
  };
  // The curved arc has quadratic coefficients 0.3 and -0.4, which are not zero, so it cannot be
  // reduced to a line through its ends as the segment can.
  const std::vector<Case> cases = {
      {"segment", geomrec::uvSegment(0.1, 0.2, 0.7, 0.9), geomrec::edgeLimits(1, 1, 0.25, 0.8)},
      {"curved arc", geomrec::uvCurve({{1, 1, {0.1, 0.6, 0.3}, {0.2, 0.7, -0.4}}}), geomrec::edgeLimits(1, 1, 0.0, 1.0)},
  };
  for (const Case& c : cases)
    for (const I4 kind : {2, 3}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", kind " << kind);
      // The plane is made once, outside the attempts, and its record is read again in each of
      // them. The curve and IER are fresh variables every time, so no attempt sees an earlier
      // answer.
      testsupport::refuseEachAllocationInTurn([] {}, [&] {
        I4 curve = 0, ier = 0;
        dfcva1(kind, 1, 0, I4(c.arcs.size()), c.arcs.data(), c.limits.data(), frame, nullptr, curve, ier);
        return ier;
      }, 36);
    }
}

}  // namespace
