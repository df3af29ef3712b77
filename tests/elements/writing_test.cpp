// Helpers of the result writing: tstla1, offare, ptcerc; and the polygon check plytop.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "elements/polygons.h"
#include "elements/writing.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Checks four helpers on data built in the test: trimming short arcs off a curve's ends, storing
// an offset on an edge, placing the points of a circle through a frame, and testing polygons for
// crossings, nesting, convexity and orientation. The polygon tests go through Polys, which packs
// points and counts, and check, which calls plytop and collects its outputs. Outputs are filled
// with marker values beforehand, so the tests can tell a written word from an untouched one.
// Failures are recognised by the last trace as well as by the code.
class ResultWriting : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A curve record in a plane's parameters, one straight arc of the given length per entry,
// laid along u one after the other, in the host memory.
std::uint64_t* curveOf(const std::vector<R8>& lengths) {
  const I4 n = I4(lengths.size());
  // One word for the head and six per arc. An empty curve still gets the space of one arc, so code
  // that looks at the first arc stays inside the area.
  auto* c = hosttest::area<std::uint64_t>(std::size_t(1 + 6 * std::max(n, 1)));
  rec::store(c, rec::CurveHead{I2(n), rec::CurveHead::kFormat, 0, 0});
  R8 u = 0;
  for (I4 k = 0; k < n; ++k) {
    // Words count from 1 and the head is word 1, so arc k starts at word 2 + 6k. A curve of two
    // arcs therefore takes 13 words and a curve of one takes 7.
    std::byte* arc = rec::word(c, 2 + 6 * k);
    rec::store(arc, rec::UvArc{{6, 2, 0, 0}, 1, 1, 0});
    // The two u words are start and slope: over the parameter from 0 to 1 the arc moves from u to
    // u plus its length, and the next arc begins there.
    rec::setF64w(arc, rec::UvArc::uWord(1), u);
    rec::setF64w(arc, rec::UvArc::uWord(2), lengths[std::size_t(k)]);
    rec::setF64w(arc, rec::UvArc::vWord(2, 1), R8(k));  // each arc its own v, to tell them apart
    rec::setF64w(arc, rec::UvArc::vWord(2, 2), 0.0);
    u += lengths[std::size_t(k)];
  }
  return c;
}

const rec::PlaneRecord kPlane{0, 1, 0, 0, 0, 1, 0, 0, 0};

TEST_F(ResultWriting, Tstla1TrimsDegenerateEndArcs) {
  // TOL(2) set to exactly what the host measures for an arc of that length
  const R8 t = blk::TOL(2);
  // The limit is taken from the host's own measurement, not from t, so that the cases of exactly
  // TOL(2) compare equal despite rounding.
  hosttest::setTol(2, places(&kPlane, rec::word(curveOf({t}), 2), 0.0, 1.0));
  struct Case {
    const char* what;
    std::vector<R8> lengths;
    I4 words, arcs;
    std::vector<R8> vs;  // the v of each arc left, in order
  };
  // The two ends differ at the limit itself: a first arc of exactly TOL(2) goes, a last one stays.
  // So {t, 1.0} leaves 7 words and {1.0, t} keeps all 13. A lone arc of that length goes too.
  for (const Case& c : std::vector<Case>{
           {"no arc", {}, 0, 0, {}},
           {"one arc of exactly TOL(2)", {t}, 0, 0, {}},
           {"one arc", {1.0}, 7, 1, {0}},
           {"two degenerate arcs", {t / 2, t / 2}, 0, 0, {}},
           {"a last arc of exactly TOL(2) stays", {1.0, t}, 13, 2, {0, 1}},
           {"a last arc below TOL(2) goes", {1.0, t / 2}, 7, 1, {0}},
           {"a first arc of exactly TOL(2) goes", {t, 1.0}, 7, 1, {1}},
           {"both ends of three", {t / 2, 1.0, t / 2}, 7, 1, {1}}}) {
    SCOPED_TRACE(c.what);
    auto* curve = curveOf(c.lengths);
    rec::CurveLimits limits{-5, -5, -5, -5.0, -5.0};
    I4 words = -1;
    tstla1(4, &kPlane, curve, &limits, words);
    EXPECT_EQ(words, c.words);
    // When no arc is left, the limits are set to zero and the curve's head is not checked.
    if (c.words == 0) {
      EXPECT_EQ(limits.firstArc, 0);  // written, not left as it was
      EXPECT_EQ(limits.lastArc, 0);
      continue;
    }
    EXPECT_EQ(rec::load<rec::CurveHead>(curve).arcs, c.arcs);
    EXPECT_EQ(limits.firstArc, 1);
    EXPECT_EQ(limits.lastArc, c.arcs);
    EXPECT_EQ(limits.t1, 0.0);
    EXPECT_EQ(limits.t2, 1.0);
    // The v of an arc names its place before trimming. After {t, 1.0} the arc with v = 1 must
    // stand at word 2, so the arcs that stay are moved to the front.
    for (I4 k = 0; k < c.arcs; ++k)
      EXPECT_EQ(rec::f64w(rec::word(curve, 2 + 6 * k), rec::UvArc::vWord(2, 1)), c.vs[std::size_t(k)]) << k;
  }
}

TEST_F(ResultWriting, OffareAddsOrDefinesTheOffsetWord) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 permanent = box.edges[0][0], temporary = box.edges[1][0];
  // Flags the second edge, so that the loop runs offare on both kinds of edge. The resulting zone
  // must be the same for both.
  cdb::setFlags(temporary, true, false, false, false);
  for (I4 edge : {permanent, temporary}) {
    I4 ier = -1;
    EXPECT_EQ(offare(edge, 3, -4, 2.5, ier), 0);
    EXPECT_EQ(ier, 0);
    I4 address = 0, length = 0;
    ASSERT_EQ(adres1(edge, 31, address, length), 0);
    // The whole zone is one word: the offset as a 4-byte float, then the two integers in 16 bits
    // each. 2.5 has an exact float form, so the comparison can be exact.
    EXPECT_EQ(length, 1);
    const std::byte* z = blk::zoneStart(address);
    EXPECT_EQ(rec::f32at(z, 0), 2.5f);
    EXPECT_EQ(rec::i16at(z, 4), 3);
    EXPECT_EQ(rec::i16at(z, 6), -4);
  }
  hosttest::refuseAllocation(1);
  I4 ier = -1;
  EXPECT_EQ(offare(box.edges[2][0], 1, 1, 1.0, ier), 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "OFFARE; ");
  // Stage 2 times 1000 plus the error code 36.
  EXPECT_EQ(t->code, 2036);
}

TEST_F(ResultWriting, PtcercMapsTheCircleThroughItsFrame) {
  // centre (1, 2), radius 3; frame: origin (10, 0, 0), axes y and z
  const rec::PlaneRecord frame{10, 0, 0, 0, 1, 0, 0, 0, 1};
  // The points are the centre, the start and the end of the arc. A quarter turn gives (10, 1, 2),
  // (10, 4, 2) and (10, 1, 5), three in all. On a full circle the end falls on the start, so the
  // count is 2, yet the third point is still written and checked below.
  for (auto [end, count] : {std::pair{std::numbers::pi / 2, 3}, std::pair{2 * std::numbers::pi, 2}}) {
    SCOPED_TRACE(end);
    const R8 arc[7] = {0, 1, 2, 3, 0, 0, end};
    R8 p[9];
    I4 n = -1;
    EXPECT_EQ(ptcerc(arc, &frame.x0, p, n), 0);
    EXPECT_EQ(n, count);
    const R8 expected[9] = {10, 1, 2, 10, 4, 2, 10, 1 + 3 * std::cos(end), 2 + 3 * std::sin(end)};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(p[k], expected[k], 1e-12) << k;
  }
}

// ---- plytop ----

struct Polys {
  std::vector<R8> points;
  std::vector<I4> counts{0};
  void add(const std::vector<std::pair<R8, R8>>& uv, R8 z = 0) {
    for (auto [u, v] : uv) points.insert(points.end(), {u, v, z});
    ++counts[0];
    counts.push_back(I4(uv.size()));
  }
};
const R8 kZPlane[9] = {0, 1, 0, 0, 0, 1, 5, 0, 0};  // z = 5, axes x and y (origin not used)

struct Asked {
  bool crossings, nesting, convexity, orientation;
};
// A result of 0 means nothing was found, 1 a crossing, 2 a nesting error and 3 a failure, with the
// reason in ier.
struct Answer {
  I4 result, ier;
  std::vector<I4> convex, orient;
};
Answer check(const Polys& p, Asked a) {
  Answer r;
  // At least one output word exists even for zero polygons. The 7 is a value the checks do not
  // expect from plytop, so finding it later shows that the word was left alone.
  const std::size_t np = std::max<std::size_t>(std::size_t(p.counts[0]), 1);
  r.convex.assign(np, 7);
  r.orient.assign(np, 7);
  auto l = [](bool b) { return b ? std::int8_t(-1) : std::int8_t(0); };
  r.ier = -1;
  r.result = plytop(p.points.data(), p.counts.data(), kZPlane, l(a.crossings), l(a.nesting), l(a.convexity),
                    l(a.orientation), r.convex.data(), r.orient.data(), r.ier);
  return r;
}

const std::vector<std::pair<R8, R8>> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const std::vector<std::pair<R8, R8>> kHole = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};  // clockwise

template <class T>
std::vector<T> reversed(std::vector<T> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// The orientation is 1 for a counterclockwise boundary and also for a clockwise hole, since a hole
// is meant to run the other way. Reversing both turns both answers into -1.
TEST_F(ResultWriting, PlytopSquareWithASquareHole) {
  const Asked all{true, true, true, true};
  Polys p;
  p.add(kSquare);
  p.add(kHole);
  Answer a = check(p, all);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.orient, (std::vector<I4>{1, 1}));
  EXPECT_EQ(a.convex, (std::vector<I4>{1, 1}));
  Polys q;
  q.add(reversed(kSquare));
  q.add(reversed(kHole));
  a = check(q, all);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.orient, (std::vector<I4>{-1, -1}));
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
}

TEST_F(ResultWriting, PlytopCrossingsNestingConvexity) {
  const std::size_t points = hosttest::liveCount(1);
  struct Case {
    const char* what;
    std::vector<std::vector<std::pair<R8, R8>>> polygons;
    Asked asked;
    I4 result;
    std::vector<I4> convex;
  };
  // The bow-tie's diagonals meet at (1, 1), and the hole's edge from (1, 1) to (3, -1) cuts the
  // square's bottom edge at (2, 0). The L shape shows that being concave is an answer, convex 0,
  // and not an error. Where convexity is not asked, the 7 stays.
  for (const Case& c : std::vector<Case>{
           {"an L shape", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, {false, false, true, false}, 0, {0}},
           {"a bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, {true, false, false, false}, 1, {7}},
           {"a hole crossing the boundary's first edge", {kSquare, {{1, 1}, {3, -1}, {3, 1}}},
            {true, false, false, false}, 1, {7, 7}},
           {"a hole outside", {kSquare, {{5, 5}, {5, 6}, {6, 6}}}, {false, true, false, false}, 2, {7, 7}},
           {"a hole inside another", {kSquare, kHole, {{2, 2}, {2, 2.5}, {2.5, 2.5}}}, {false, true, false, false}, 2,
            {7, 7, 7}},
           {"touching at a vertex", {{{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}}, {true, false, false, false}, 0,
            {7}}}) {
    SCOPED_TRACE(c.what);
    Polys p;
    for (const auto& poly : c.polygons) p.add(poly);
    const Answer a = check(p, c.asked);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.ier, 0);
    EXPECT_EQ(a.convex, c.convex);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
    EXPECT_EQ(hosttest::liveCount(1), points);  // the crossing point made and erased again
  }
}

TEST_F(ResultWriting, PlytopFailures) {
  struct Case {
    const char* what;
    std::vector<I4> counts;
    std::vector<std::pair<R8, R8>> uv;
    Asked asked;
    I4 stage;
  };
  const std::vector<std::pair<R8, R8>> line = {{0, 0}, {1, 1}, {2, 2}};
  // The trace code is the stage, while ier is 23 for all three. The same collinear points stop at
  // stage 3 when crossings are asked and at stage 2 when convexity is asked too.
  for (const Case& c : std::vector<Case>{{"two points", {1, 2}, {{0, 0}, {1, 0}}, {false, false, false, false}, 4},
                                         {"a collinear triangle", {1, 3}, line, {true, false, false, false}, 3},
                                         {"with convexity too", {1, 3}, line, {true, false, true, false}, 2}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    Polys p;
    p.counts = c.counts;
    for (auto [u, v] : c.uv) p.points.insert(p.points.end(), {u, v, 0});
    const I4 before = hosttest::allocationRequests();
    const Answer a = check(p, c.asked);
    EXPECT_EQ(a.result, 3);
    EXPECT_EQ(a.ier, 23);
    if (c.stage == 4) {
      EXPECT_EQ(hosttest::allocationRequests(), before);  // before any table
    }
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "PLYTOP  ");
    EXPECT_EQ(t->code, c.stage);
  }
  // the crossing point refused
  Polys bow;
  bow.add({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  // Finding the bow-tie's crossing defines a point in the host, so refusing that definition turns
  // the expected answer 1 into a failure at stage 6.
  hosttest::refuseDefinitions(1);
  const Answer a = check(bow, {true, false, false, false});
  hosttest::refuseDefinitions(0);
  EXPECT_EQ(a.result, 3);
  EXPECT_NE(a.ier, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 6);
}

TEST_F(ResultWriting, PlytopOpenPolylineAndNoRequest) {
  Polys p;
  // Zero polygons followed by a count of 5 describes one open polyline, a zigzag that does not
  // cross itself. Convexity and orientation are requested but have no polygon to answer for.
  p.counts = {0, 5};
  for (int k = 0; k < 5; ++k) p.points.insert(p.points.end(), {R8(k), R8(k % 2), 0});
  const Answer a = check(p, {true, false, true, true});
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.convex, (std::vector<I4>{7}));  // np = 0: no output word
  EXPECT_EQ(a.orient, (std::vector<I4>{7}));
  Polys q;
  q.add({{0, 0}, {1, 1}, {2, 2}});  // no area, but nothing is asked
  EXPECT_EQ(check(q, {false, false, false, false}).result, 0);
}

TEST_F(ResultWriting, PlytopRefusingEachAllocation) {
  Polys p;
  p.add(kSquare);
  p.add(kHole);
  // The set-up is empty because the polygons live in the test's own memory and need no rebuilding
  // between rounds.
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            const Answer a = check(p, {true, true, true, true});
                                            // A refused allocation must come out as result 3, not
                                            // as a crossing or nesting answer that a caller could
                                            // take for a finding.
                                            EXPECT_EQ(a.result, a.ier == 0 ? 0 : 3);
                                            return a.ier;
                                          },
                                          36);
}

}  // namespace
