// Joins of two curve elements into one (toccmm and its members) and the general-form curve
// data of a spine (ytadml).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

// Builds lines, arcs, curves and edges in a host model, joins two of them, and reads the result
// back as a geometry type, a pair of ends or a raw record. Joins go through toccmm, toccee or, for
// one pair of arcs, tocckk directly. Joined curves then serve as input to the checks of curve
// data, piece bounds and tangent breaks. Refusals are checked twice, by the returned ier and by
// the trace log, which is cleared before the refused call so that an older entry can't satisfy the
// check.
constexpr R8 kPi = std::numbers::pi;
using hostmodel::UV;

// Searches the whole log, not just its last entry, so a refusal traced at two levels can be
// checked name by name. The text is compared in full: names carry their padding to eight
// characters, as in "TOCCLL  ", and without the blanks nothing matches.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

I4 geometryOf(I4 element) {
  I4 g = 0;
  lecchn(elemtype::kLinkComponents, element, 0, g);
  return g;
}

// Start point in p[0] to p[2], end point in p[3] to p[5], both as x, y, z; p[4] is thus the y of
// the end.
struct Ends {
  R8 p[6] = {};
};
Ends ends(I4 element) {
  Ends e;
  I4 ier = 0;
  tmnext(element, e.p, ier);
  return e;
}

// A circle arc of radius 5 about the origin of the xy plane.
hostmodel::Wire arc(I4 plane, R8 t1, R8 t2, R8 cx = 0.0) {
  // The angles t1 and t2 are in radians and the arc starts at t1. cx moves the centre along x away
  // from the origin: with cx = 5 the angle 0 lies at (10, 0).
  return hostmodel::conic(geomrec::canonicalRecord(0.0, cx, 0.0, 5.0, 0.0, t1, t2), plane);
}

// The fields start at zero, so a refused join that sets no element still reads as element 0.
struct Joined {
  I4 answer = 0, ier = 0, element = 0;
};
Joined join(I4 a, I4 b, I4 mode = 1) {
  Joined j;
  j.answer = toccmm(mode, a, b, j.element, j.ier);
  return j;
}

class Joining : public ::testing::Test {
 protected:
  // The plane is made after the reset, so its number belongs to the model the test works in.
  void SetUp() override {
    host::reset();
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, elemtype::kSharedPlane);
  }
  I4 plane = 0;
};

TEST_F(Joining, CollinearLinesMakeOneLineOthersAGeneralCurve) {
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const auto b = hostmodel::line({4, 0, 0}, {10, 0, 0});
  const Joined j = join(a.element, b.element);
  ASSERT_EQ(j.answer, 0) << j.ier;
  // The raw types tell which way the join went: 246 for a line, 247 for a general curve, 248 for a
  // conic. The ends alone would not show it, since a general curve could run between the same
  // points.
  EXPECT_EQ(elemtype::lectypRaw(geometryOf(j.element)), 246);
  const Ends e = ends(j.element);
  EXPECT_NEAR(e.p[0], 0.0, 1e-12);
  EXPECT_NEAR(e.p[3], 10.0, 1e-12);
  // The second drawn backwards: the same line.
  const auto back = hostmodel::line({10, 0, 0}, {4, 0, 0});
  const Joined k = join(a.element, back.element);
  ASSERT_EQ(k.answer, 0) << k.ier;
  // The second line meets the first with its end at x = 4, so its far end is its start. The join
  // has to turn it round to finish at x = 10.
  EXPECT_NEAR(ends(k.element).p[3], 10.0, 1e-12);
  // At an angle: a general curve from the first's start to the second's end.
  const auto c = hostmodel::line({4, 0, 0}, {4, 3, 0});
  const Joined g = join(a.element, c.element);
  ASSERT_EQ(g.answer, 0) << g.ier;
  EXPECT_EQ(elemtype::lectypRaw(geometryOf(g.element)), 247);
  const Ends ge = ends(g.element);
  EXPECT_NEAR(ge.p[0], 0.0, 1e-9);
  EXPECT_NEAR(ge.p[4], 3.0, 1e-9);
}

TEST_F(Joining, CollinearLinesApartAreRefused) {
  // With TOL(1) = 1e-3 the gap is 0.01 and the second line starts at 4.01. Both still lie on one
  // straight line, so the distance between the ends is what refuses them.
  const R8 gap = 10 * blk::TOL(1);
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const auto b = hostmodel::line({4 + gap, 0, 0}, {10, 0, 0});
  hostlog::clear();
  const Joined j = join(a.element, b.element);
  EXPECT_EQ(j.answer, 1);
  EXPECT_EQ(j.ier, 15);
  EXPECT_EQ(j.element, 0);
  // Both the line join and toccmm above it must trace the refusal, with the same code. Codes of
  // the joins begin with the ier (15 in 1504, 304 in 30403, 162 in 16202); those of YTADML and
  // PRXMJO end with it (27 in 2027).
  EXPECT_TRUE(traced(1504, "TOCCLL  "));
  EXPECT_TRUE(traced(1504, "TOCCMM  "));
}

TEST_F(Joining, ArcsOfOneCircleMakeOneArcWrappedPastTwoPi) {
  const auto first = arc(plane, kPi, 2 * kPi), second = arc(plane, 0.0, kPi / 2);
  const Joined j = join(first.element, second.element);
  ASSERT_EQ(j.answer, 0) << j.ier;
  const I4 g = geometryOf(j.element);
  // An ASSERT because zone 2 is read below as a conic record, which holds only for this type.
  ASSERT_EQ(elemtype::lectypRaw(g), 248);
  I4 address = 0, length = 0;
  adres1(g, 2, address, length);
  const auto c = rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(address));
  EXPECT_NEAR(c.t1, kPi, 1e-15);
  // The second arc is shifted by a full turn to follow the first: pi / 2 + 2 pi = 5 pi / 2. The
  // end is not brought back below 2 pi, so t1 stays less than t2.
  EXPECT_NEAR(c.t2, 5 * kPi / 2, 1e-15);
  // The second ending where the first starts: the second's start to the first's end.
  const auto before = arc(plane, 3 * kPi / 2, 2 * kPi), after = arc(plane, 0.0, kPi / 2);
  const Joined k = join(after.element, before.element);
  ASSERT_EQ(k.answer, 0) << k.ier;
  adres1(geometryOf(k.element), 2, address, length);
  const auto d = rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(address));
  EXPECT_NEAR(d.t1, 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(d.t2, 5 * kPi / 2, 1e-15);
}

// Two arcs whose ends meet (the second's end on the first's end) run over one another: not
// an arc of the conic from the first's start to the second's end.
TEST_F(Joining, ArcsMeetingEndToEndAreNotJoinedAsOneArc) {
  const auto first = arc(plane, 0.0, kPi / 2), second = arc(plane, kPi / 4, kPi / 2);
  const I4 pair[2] = {geometryOf(first.element), geometryOf(second.element)};
  I4 made = 0, done = -1, ier = -1;
  // Declining the pair is no error: the answer and ier are 0 and only done tells that no arc was
  // made. done and ier start at -1, so their zeros must come from tocckk.
  EXPECT_EQ(tocckk(pair, made, done, ier), 0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(Joining, ArcsOfCirclesApartByAFractionOfATenthOfAMicronGoToTheGeneralJoin) {
  // The same angles as in the wrapped join, but the centres are 1e-12 apart. The ends still meet
  // well within TOL(1), so the join succeeds, yet the circles no longer count as one and the
  // result is a general curve.
  const auto first = arc(plane, kPi, 2 * kPi), second = arc(plane, 0.0, kPi / 2, 1e-12);
  const Joined j = join(first.element, second.element);
  ASSERT_EQ(j.answer, 0) << j.ier;
  EXPECT_EQ(elemtype::lectypRaw(geometryOf(j.element)), 247);
}

TEST_F(Joining, AnEdgePairedWithALineIsRefused) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  hostlog::clear();
  const Joined j = join(box.edges[0][0], a.element);
  EXPECT_EQ(j.ier, 304);
  EXPECT_TRUE(traced(30403, "TOCCMM  "));
}

TEST_F(Joining, GeneralJoinRefusedInTurnLeavesNoTable) {
  const auto a = hostmodel::line({0, 0, 0}, {5, 0, 0});
  const auto c = hostmodel::line({0, 0, 0}, {-3, 4, 0});
  // The general forms of both lines made once beforehand (kept by their elements).
  for (I4 e : {a.element, c.element}) {
    I4 length = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, subtype = 0;
    // adrcr3 answers 1 on success, unlike the joins, which answer 0.
    ASSERT_EQ(adrcr3(e, length, arcs, limits, limitsLength, arcCount, subtype), 1);
  }
  // The set-up is empty, so the rounds share the same two lines. Their general forms must
  // therefore exist already, or the rounds would not start from the same state. 36 is the ier
  // expected of a refused allocation.
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return join(a.element, c.element).ier; }, 36);
}

// ---- curve data ----

struct Data {
  I4 arcs = 0, words = 0, limits = 0, handle = 0, ier = 0;
};
// The handle goes in as well as out: it must be 0 on entry, and a call given 5 is refused below
// with 36. After a success the caller owns the table and releases it with detes.
Data curveData(I4 element, I4 handle = 0) {
  Data d;
  d.handle = handle;
  ytadml(element, d.arcs, d.words, d.limits, d.handle, d.ier);
  return d;
}

// Answers 0 for a handle that names no live table, so a missing table fails the size checks.
std::size_t bytesOf(I4 handle) {
  for (const auto& t : hosttest::liveTables())
    if (t.handle == handle) return t.bytes;
  return 0;
}

TEST_F(Joining, CurveDataOfLinesCurvesAndConics) {
  const auto l = hostmodel::line({0, 0, 0}, {3, 4, 0});
  rt::capture(6);
  Data d = curveData(l.element);
  ASSERT_EQ(d.ier, 0);
  EXPECT_EQ(d.words, 11);
  // 11 words of curve data and 3 of limits, 8 bytes each: 112 bytes. The limits come first, which
  // is why the arcs are expected 3 words after them.
  EXPECT_EQ(bytesOf(d.handle), 14u * 8);
  EXPECT_EQ(rt::captured(6), " IGRA " + std::to_string(l.element) + " 246 0\n");
  const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(d.limits));
  EXPECT_EQ(lim.firstArc, 1);
  EXPECT_EQ(d.arcs, d.limits + 3);
  detes(d.handle);
  // A general curve: its zone 2 and the three words of its limits.
  const auto c = hostmodel::line({3, 4, 0}, {3, 7, 0});
  const Joined g = join(l.element, c.element);
  ASSERT_EQ(g.answer, 0);
  I4 address = 0, length = 0;
  adres1(geometryOf(g.element), 2, address, length);
  d = curveData(g.element);
  ASSERT_EQ(d.ier, 0);
  EXPECT_EQ(d.words, length);
  EXPECT_EQ(bytesOf(d.handle), std::size_t(length + 3) * 8);
  detes(d.handle);
  // A conic through the host's table.
  const auto k = arc(plane, 0.0, kPi);
  d = curveData(k.element);
  ASSERT_EQ(d.ier, 0);
  EXPECT_GT(d.words, 1);
  detes(d.handle);
}

TEST_F(Joining, CurveDataRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  rt::capture(6);
  hostlog::clear();
  Data d = curveData(box.edges[0][0]);
  EXPECT_EQ(d.ier, 27);
  EXPECT_TRUE(traced(2027, "YTADML  "));
  EXPECT_NE(rt::captured(6).find(" IGRA "), std::string::npos);
  const auto l = hostmodel::line({0, 0, 0}, {3, 4, 0});
  d = curveData(l.element, 5);
  EXPECT_EQ(d.ier, 36);
  EXPECT_TRUE(traced(6036, "YTADML  "));
  // A handle already set is refused before the IGRA line is written. The check relies on the read
  // above having taken the line of the first call.
  EXPECT_EQ(rt::captured(6), "");
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            Data r = curveData(l.element);
                                            // A call that succeeds hands over a table, which would
                                            // otherwise stay live after the round.
                                            if (r.handle != 0) detes(r.handle);
                                            return r.ier;
                                          },
                                          36);
}

// ---- bound of the pieces ----

TEST_F(Joining, PieceBoundCountsLinesConicsAndArcs) {
  const auto l = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const auto k = arc(plane, 0.0, kPi);
  const auto c = hostmodel::line({4, 0, 0}, {4, 3, 0});
  const Joined g = join(l.element, c.element);
  ASSERT_EQ(g.answer, 0);
  I4 length = 0, arcs = 0, limits = 0, subtype = 0, arcCount = 0;
  adrcrb(geometryOf(g.element), length, arcs, limits, subtype, arcCount);
  ASSERT_GT(arcCount, 0);
  // The last entry is the geometry of the first line, not its wire: both forms are accepted and
  // count alike.
  const I4 list[4] = {l.element, k.element, g.element, l.geometry};
  I4 bound = -1, ier = -1;
  prxmjo(list, 0, bound, ier);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(ier, 0);
  prxmjo(list, 4, bound, ier);
  EXPECT_EQ(ier, 0);
  // One for the line, 2 for the half circle, the arcs of the general curve, and one for the line's
  // geometry. With arcCount = 2 the bound would be 6.
  EXPECT_EQ(bound, 1 + 2 + arcCount + 1);
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // The valid line comes first, so the refusal must arise while the list is being walked.
  const I4 bad[2] = {l.element, box.faces[0]};
  hostlog::clear();
  prxmjo(bad, 2, bound, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_TRUE(traced(2027, "PRXMJO; "));
}

// ---- edges ----

I4 xyPlane() { return hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

struct EdgeJoin {
  I4 answer = 0, ier = 0, edge = 0;
};
EdgeJoin joinEdges(I4 a, I4 b) {
  EdgeJoin j;
  const I4 pair[2] = {a, b};
  j.answer = toccee(pair, j.edge, j.ier);
  return j;
}

TEST_F(Joining, EdgesMeetingEndToStartOrEndToEndMakeOneEdge) {
  const I4 p = xyPlane();
  const I4 e1 = hostmodel::segment(p, {0, 0}, {2, 0});
  struct Case {
    UV from, to;
  };
  // The second from where the first ends, then drawn backwards (its end at the first's end).
  for (const auto& c : {Case{{2, 0}, {2, 1}}, Case{{2, 1}, {2, 0}}}) {
    const I4 e2 = hostmodel::segment(p, c.from, c.to);
    const EdgeJoin j = joinEdges(e1, e2);
    ASSERT_EQ(j.answer, 0) << j.ier;
    const Ends e = ends(j.edge);
    EXPECT_NEAR(e.p[0], 0.0, 1e-9);
    EXPECT_NEAR(e.p[1], 0.0, 1e-9);
    EXPECT_NEAR(e.p[3], 2.0, 1e-9);
    EXPECT_NEAR(e.p[4], 1.0, 1e-9);
  }
  // Two edges closing a loop: the first's end to the second's start, the join closed.
  geomrec::UvPolyArc arch;
  // Coefficients in rising powers of t: u = 2 - 2t and v = 4t - 4t². The arch leaves (2, 0) at t =
  // 0, passes (1, 1) at t = 0.5 and reaches (0, 0) at t = 1, where the first edge starts.
  arch.u = {2, -2, 0};
  arch.v = {0, 4, -4};
  const I4 back = hostmodel::edge(p, geomrec::uvCurve({arch}), geomrec::edgeLimits(1, 1, 0.0, 1.0));
  const EdgeJoin loop = joinEdges(e1, back);
  ASSERT_EQ(loop.answer, 0) << loop.ier;
  const Ends le = ends(loop.edge);
  EXPECT_NEAR(le.p[0], 0.0, 1e-9);
  EXPECT_NEAR(le.p[3], 0.0, 1e-9);
  I4 address = 0, length = 0;
  adres1(loop.edge, 2, address, length);
  EXPECT_EQ(rec::load<rec::CurveHead>(blk::zoneStart(address)).arcs, 2);
}

TEST_F(Joining, EdgesOnTwoSupportsAreRefused) {
  // Each call of xyPlane makes a new plane element. The two coincide in space, so the refusal
  // rests on which element the edges lie on, not on its shape.
  const I4 e1 = hostmodel::segment(xyPlane(), {0, 0}, {2, 0});
  const I4 e2 = hostmodel::segment(xyPlane(), {2, 0}, {2, 1});
  hostlog::clear();
  const EdgeJoin j = joinEdges(e1, e2);
  EXPECT_EQ(j.ier, 162);
  EXPECT_TRUE(traced(16202, "TOCCEE  "));
  const Joined d = join(e1, e2);
  EXPECT_EQ(d.ier, 162);
  EXPECT_TRUE(traced(16206, "TOCCMM  "));
}

// Two closed edges of the same arcs meet at all four pairs of ends: the nearest pair (the
// two starts) reverses the second, and the limits of the join name only its own arcs.
TEST_F(Joining, TwoClosedEdgesJoinWithinTheirArcs) {
  const I4 p = xyPlane();
  std::vector<geomrec::UvPolyArc> square;
  const UV c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    geomrec::UvPolyArc a;
    // A straight arc has the corner as constant term and the step to the next corner as linear
    // term. The remainder closes the square: for k = 3 the arc runs from (0, 1) with step (0, -1)
    // to (0, 0).
    a.u = {c[k].u, c[(k + 1) % 4].u - c[k].u};
    a.v = {c[k].v, c[(k + 1) % 4].v - c[k].v};
    square.push_back(a);
  }
  const I4 e1 = hostmodel::edge(p, geomrec::uvCurve(square), geomrec::edgeLimits(1, 4, 0.0, 1.0));
  const I4 e2 = hostmodel::edge(p, geomrec::uvCurve(square), geomrec::edgeLimits(1, 4, 0.0, 1.0));
  const EdgeJoin j = joinEdges(e1, e2);
  ASSERT_EQ(j.answer, 0) << j.ier;
  I4 address = 0, length = 0;
  adres1(j.edge, 2, address, length);
  const I4 arcs = rec::load<rec::CurveHead>(blk::zoneStart(address)).arcs;
  adres1(j.edge, 3, address, length);
  EXPECT_LE(rec::load<rec::CurveLimits>(blk::zoneStart(address)).lastArc, 2 * arcs);
}

TEST_F(Joining, EdgeJoinRefusedInTurnLeavesNoTable) {
  const I4 p = xyPlane();
  const I4 e1 = hostmodel::segment(p, {0, 0}, {2, 0});
  const I4 e2 = hostmodel::segment(p, {2, 0}, {2, 1});
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return joinEdges(e1, e2).ier; }, 36);
}

// ---- tangent breaks ----

I4 breaks(std::vector<I4> elements, I4& ier) {
  std::vector<I4> numbers;
  for (I4 e : elements) numbers.push_back(hostmodel::num(e));
  // The header is filled with ones and the count set to -1 so that the zeros checked below must be
  // written by ytcotg. No list of breaks is asked for, only their number.
  I4 count = -1, header[5] = {1, 1, 1, 1, 1};
  ytcotg(numbers.data(), I4(numbers.size()), 0, blk::TOL(10), 0, count, nullptr, header, ier);
  for (I4 w : header) EXPECT_EQ(w, 0);
  return count;
}

TEST_F(Joining, TangentBreaksOfASpine) {
  const auto a = hostmodel::line({0, 0, 0}, {5, 0, 0});
  I4 ier = -1;
  EXPECT_EQ(breaks({a.element}, ier), 0);
  EXPECT_EQ(ier, 0);
  // A square corner: one break.
  const auto up = hostmodel::line({5, 0, 0}, {5, 5, 0});
  const Joined corner = join(a.element, up.element);
  ASSERT_EQ(corner.answer, 0);
  // Here the corner lies inside one joined element; further down the same two lines are passed as
  // a chain, where it falls between two elements. Both ways must count one break.
  EXPECT_EQ(breaks({corner.element}, ier), 1);
  EXPECT_EQ(ier, 0);
  // A quarter circle of radius 5 tangent to the line: no break.
  const auto bend = arc(plane, -kPi / 2, 0.0, 5.0);  // from (5, -5) to (10, 0), centre (5, 0)
  const auto lead = hostmodel::line({0, -5, 0}, {5, -5, 0});
  const Joined smooth = join(lead.element, bend.element);
  ASSERT_EQ(smooth.answer, 0) << smooth.ier;
  EXPECT_EQ(breaks({smooth.element}, ier), 0);
  EXPECT_EQ(ier, 0);
  // A chain of the two lines: one break at their corner; the lead and the bend none.
  EXPECT_EQ(breaks({a.element, up.element}, ier), 1);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(breaks({lead.element, bend.element}, ier), 0);
  EXPECT_EQ(ier, 0);
}

}  // namespace
