// Curve records of solid construction: reversal in the model and joins (mnpinv, cctare),
// closure and soundness checks (iferml, vertrou, vercou, discou, wcoumo), trial definitions
// (tdfln, tdfcrv, tdfcan, tdfare) and curves carried into work tables (wtapcd, wtapsg, wlarc4,
// wlisnbi, copuls, cancv3).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/eval.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

// host::reset gives each test an empty start, but the setting made through wlisnbi is kept between
// calls. TearDown therefore switches it off, even when an ASSERT has ended the test half way;
// otherwise a later wlarc4 call could run under the wrong setting.
class GeometryConstructRecords : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override {
    I4 off = 0;
    wlisnbi(off);
  }
};

I4 num(I4 p) { return hostmodel::num(p); }

using Table = FilledTable;

// The arc count is the 16-bit integer at the very start of a curve record, so the table must hold
// a record before this is called.
I4 arcsOf(const Table& t) { return rec::i16at(t.record(), 0); }

// The length is in 64-bit words, not bytes. The copy owns its words, so it stays usable after the
// table is released or the element it came from is changed.
Words copyOf(const std::byte* record, I4 words) {
  const auto* w = reinterpret_cast<const std::uint64_t*>(record);
  return Words(w, w + words);
}
// Takes the length from the record itself through loncrb, so the record must be well formed.
Words curveCopy(const std::byte* record) { return copyOf(record, loncrb(record)); }

// Point of a curve of kind 249 at (arc, t) in space.
Point3 uvPoint(const void* curve, int arc, double t, const void* support, int type) {
  // The result is dereferenced unchecked, so the arc must exist and the support must match its
  // type. In these tests type 4 goes with a plane record and 5 with a surface record.
  return *geo::uvCurvePoint(curve, arc, t, support, type);
}

// Position s in [0, 1] of a stretch (a1, a2, t1, t2) as (arc, t), by arc parameter.
std::pair<int, double> along(const rec::EdgeLimits& l, double s) {
  // Works on one running parameter, (arc - 1) + t. For the stretch from arc 2 at 0.5 to arc 3 at
  // 0.25 it runs from 1.5 to 2.25, so s = 1 gives arc 3, t = 0.25. For arcs 1 to 2 with t2 = 1, s
  // = 1 gives 2.0, whose floor would name arc 3; the cap turns that into arc 2 with t = 1.
  const double g0 = (l.firstArc - 1) + l.t1, g1 = (l.lastArc - 1) + l.t2, g = g0 + s * (g1 - g0);
  int arc = int(std::floor(g)) + 1;
  if (arc > l.lastArc) arc = l.lastArc;
  return {arc, g - (arc - 1)};
}

// ---- reversal and joins ----

TEST_F(GeometryConstructRecords, ReversalInTheModelTwiceGivesTheCurveBack) {
  // The stretch starts a quarter along the first segment and stops half way along the second,
  // whose length is sqrt(10). Unequal limits show up a reversal that swaps the arcs but mishandles
  // t1 and t2.
  const auto bent = hostmodel::curve(spaceCurve({segment({0, 0, 0}, {2, 0, 0}), segment({2, 0, 0}, {2, 3, 1})}),
                                     geomrec::edgeLimits(1, 2, 0.25, 0.5));
  const auto line = hostmodel::line({1, 2, 3}, {4, 6, 3});
  for (const hostmodel::Wire& w : {bent, line}) {
    double before[6], once[6], twice[6];
    I4 ier = 0, code = -1;
    ASSERT_EQ(tmnext(w.element, before, ier), 0);
    // The first reversal is asked for through the element and the second through its geometry.
    // Both must act on the same stored curve, or the ends read back after the second would not
    // match those read at the start.
    ASSERT_EQ(mnpinv(w.element, code), 0);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(tmnext(w.element, once, ier), 0);
    EXPECT_LT(dist(at(once), at(before + 3)), 1e-12);
    EXPECT_LT(dist(at(once + 3), at(before)), 1e-12);
    double length = 0;
    ASSERT_EQ(ysismp(num(w.geometry), length, ier), 0);
    // Reversal must keep the length: 0.75 of the segment of length 2 is 1.5, plus half of
    // sqrt(10). The line from (1, 2, 3) to (4, 6, 3) measures 5.
    EXPECT_NEAR(length, w.element == bent.element ? 1.5 + 0.5 * std::sqrt(10.0) : 5.0, 1e-12);
    ASSERT_EQ(mnpinv(w.geometry, code), 0);  // the geometry itself, this time
    ASSERT_EQ(tmnext(w.element, twice, ier), 0);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(twice[k], before[k], 1e-12) << k;
  }
  // the records themselves come back
  const Words original = curveCopy(requiredZone(bent.geometry, 2));
  // The comparison needs the copy taken just before, since mnpinv changes the curve in the model.
  // Whole arcs are compared, beyond the limits too, so a routine that trimmed the curve to its
  // stretch would fail here.
  I4 code = 0;
  mnpinv(bent.element, code);
  mnpinv(bent.element, code);
  const Words back = curveCopy(requiredZone(bent.geometry, 2));
  ASSERT_EQ(back.size(), original.size());
  for (int arc = 1; arc <= 2; ++arc)
    for (double t : {0.0, 0.4, 1.0}) EXPECT_LT(dist(spacePoint(back, arc, t), spacePoint(original, arc, t)), 1e-12);
  // The limits must return together with the arcs. Right arcs with wrong limits would describe a
  // different stretch of the same curve.
  const auto l = rec::load<rec::EdgeLimits>(requiredZone(bent.geometry, 3));
  EXPECT_EQ(l.firstArc, 1);
  EXPECT_EQ(l.lastArc, 2);
  EXPECT_NEAR(l.t1, 0.25, 1e-15);
  EXPECT_NEAR(l.t2, 0.5, 1e-15);
  // a conic is reversed by the library, not here; a plane is no curve
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  // Both refusals give 27, the conic although it is a curve and the plane because it is none.
  const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 1, 0, 0, kPi), plane);
  EXPECT_EQ(mnpinv(circle.element, code), 1);
  EXPECT_EQ(code, 27);
  EXPECT_EQ(mnpinv(plane, code), 1);
  EXPECT_EQ(code, 27);
}

// Two edges on the plane z = 2 (parameters x, y): (0, 0)-(2, 0) and the next one.
struct Join {
  // Holds the inputs and the output buffers of one cctare call. The table has a fixed 64 words,
  // which must hold both records once joined, and a fresh Join per case keeps one result from
  // passing for the next.
  Words plane = geomrec::planeRecord({0, 0, 2}, {1, 0, 0}, {0, 1, 0});
  Words first = geomrec::uvSegment(0, 0, 2, 0);
  Words limits = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  std::vector<std::uint64_t> table = std::vector<std::uint64_t>(64, 0);
  std::uint64_t joined[3] = {};
  I4 count = 0;
  // Both edges get the same limits, the whole of arc 1, so this helper suits second edges of a
  // single arc. Lengths are passed in words, and mode says which edge to reverse: 0 neither, 1 the
  // first, 2 the second.
  I4 run(const Words& second, I4 mode, I4& ier) {
    I4 w1 = 0, w2 = 0;
    return cctare(first.data(), limits.data(), I4(first.size()), second.data(), limits.data(), I4(second.size()),
                  plane.data(), mode, w1, w2, blk::TOL(2), table.data(), joined, count, ier);
  }
};

TEST_F(GeometryConstructRecords, JoinsOfTwoEdges) {
  struct Case {
    const char* what;
    Words second;
    I4 mode, ier;
    Point3 from, to;  // the joined curve's ends
  };
  // With mode 1 the first edge runs (2, 0) to (0, 0) and so meets a second edge starting at (0,
  // 0); the joined ends are (2, 0) and (0, 3), at z = 2 in space. In the last row mode 2 makes the
  // second edge start at (2, 3), three units from the end of the first, hence 23.
  const Case cases[] = {
      {"following", geomrec::uvSegment(2, 0, 2, 3), 0, 0, {0, 0, 2}, {2, 3, 2}},
      {"second reversed", geomrec::uvSegment(2, 3, 2, 0), 2, 0, {0, 0, 2}, {2, 3, 2}},
      {"first reversed", geomrec::uvSegment(0, 0, 0, 3), 1, 0, {2, 0, 2}, {0, 3, 2}},
      {"a gap", geomrec::uvSegment(2.5, 0, 3, 0), 0, 23, {}, {}},
      {"a reversal that leaves a gap", geomrec::uvSegment(2, 0, 2, 3), 2, 23, {}, {}},
  };
  for (const Case& k : cases) {
    Join j;
    I4 ier = -1;
    EXPECT_EQ(j.run(k.second, k.mode, ier), k.ier == 0 ? 0 : 1) << k.what;
    EXPECT_EQ(ier, k.ier) << k.what;
    // After a refused join only the return value and the code are checked; the table is not read.
    if (k.ier != 0) continue;
    const std::byte* t = reinterpret_cast<const std::byte*>(j.table.data());
    EXPECT_EQ(rec::i16at(t, 0), 2) << k.what;  // one stretch of the two arcs
    EXPECT_EQ(j.count, loncrb(t)) << k.what;
    const auto l = rec::load<rec::EdgeLimits>(j.joined);
    EXPECT_EQ(l.firstArc, 1);
    EXPECT_EQ(l.lastArc, 2);
    EXPECT_EQ(l.t1, 0.0);
    EXPECT_EQ(l.t2, 1.0);
    EXPECT_LT(dist(uvPoint(t, 1, 0.0, j.plane.data(), 4), k.from), 1e-15) << k.what;
    // The end of arc 1 and the start of arc 2 must coincide in the joined record. Checking the
    // outer ends alone would miss a break in the middle.
    EXPECT_LT(dist(uvPoint(t, 1, 1.0, j.plane.data(), 4), uvPoint(t, 2, 0.0, j.plane.data(), 4)), 1e-15) << k.what;
    EXPECT_LT(dist(uvPoint(t, 2, 1.0, j.plane.data(), 4), k.to), 1e-15) << k.what;
  }
  // only the stretches are joined: half of each edge
  Join j;
  // The first edge from its middle starts at (1, 0), and the second, (2, 0) to (2, 4), stops at
  // its middle (2, 2). The plane adds z = 2 to both. The stretches still meet at (2, 0), so the
  // join must succeed.
  const Words second = geomrec::uvSegment(2, 0, 2, 4);
  const Words firstHalf = geomrec::edgeLimits(1, 1, 0.5, 1.0), secondHalf = geomrec::edgeLimits(1, 1, 0.0, 0.5);
  I4 w1 = 0, w2 = 0, ier = -1;
  ASSERT_EQ(cctare(j.first.data(), firstHalf.data(), I4(j.first.size()), second.data(), secondHalf.data(),
                   I4(second.size()), j.plane.data(), 0, w1, w2, blk::TOL(2), j.table.data(), j.joined, j.count, ier),
            0);
  const std::byte* t = reinterpret_cast<const std::byte*>(j.table.data());
  EXPECT_LT(dist(uvPoint(t, 1, 0.0, j.plane.data(), 4), {1, 0, 2}), 1e-15);
  EXPECT_LT(dist(uvPoint(t, 2, 1.0, j.plane.data(), 4), {2, 2, 2}), 1e-15);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryConstructRecords, JoinWithEachAllocationRefused) {
  // The callback hands back the join's own code, which is to be 36 when memory is refused. The
  // check that at least one request was made keeps the test from passing merely because the join
  // asked for no memory, and the table count shows that a refusal half way leaves nothing behind.
  Join j;
  const Words second = geomrec::uvSegment(2, 0, 2, 3);
  const I4 requests = testsupport::refuseEachAllocationInTurn([] {},
                                                              [&] {
                                                                I4 ier = -1;
                                                                j.run(second, 0, ier);
                                                                return ier;
                                                              },
                                                              36);
  EXPECT_GE(requests, 1);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// ---- closure and soundness ----

TEST_F(GeometryConstructRecords, ClosureOfAStretch) {
  const Words plane = geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const auto p = rec::load<rec::PlaneRecord>(plane.data());
  const Words circle = geomrec::uvCurve(geomrec::planeCircleArcs(p, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, 2.0, 0, 2 * kPi));
  // The full turn is four arcs, so limits over arcs 1 to 4 end where they begin. Arcs 1 to 2 are
  // half of the same record and end on the opposite side, which shows that closure is judged on
  // the stretch and not on the whole record.
  const Words whole = geomrec::edgeLimits(1, 4, 0.0, 1.0), half = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  EXPECT_EQ(iferml(249, circle.data(), plane.data(), 4, whole.data()), 1);
  EXPECT_EQ(iferml(249, circle.data(), plane.data(), 4, half.data()), 0);
  // a closed circle edge of a model, on its plane
  const auto discs = hostmodel::boxWithDiscs({0, 0, 0}, {10, 10, 4}, {5, 5}, 2.0);
  I4 words = 0, curve = 0, limits = 0, scratch = 0, support = 0, kind = 0;
  I4 edge = 0;
  ASSERT_EQ(lecchn(124, discs.circles[0].geometry, 0, edge), 0);
  // adrare answers with addresses, which blk::zoneStart turns into pointers. The support's kind
  // comes from the same call and is passed on to iferml, so that it matches the support record.
  ASSERT_EQ(adrare(edge, words, curve, limits, scratch, support, kind), 1);
  EXPECT_EQ(iferml(249, blk::zoneStart(curve), blk::zoneStart(support), kind, blk::zoneStart(limits)), 1);
}

TEST_F(GeometryConstructRecords, SoundnessVerdicts) {
  const double t2 = blk::TOL(2), t1 = blk::TOL(1);
  const Point3 o{0, 0, 0}, a{1, 0, 0};
  Words broken = spaceCurve({segment(o, a), segment(a, {1, 1, 0})});
  // Arcs begin at word 2 of a record, after its head, so this overwrites the header of the first
  // arc. Its points are left as they were; only the structure no longer adds up.
  rec::store(rec::word(broken.data(), 2), rec::ArcHeader{0, 2, 0, 0});  // an arc of no length
  struct Case {
    const char* what;
    Words curve, limits;
    I4 result, ier;
  };
  // The gaps and lengths are multiples of the tolerances, so the rows keep their meaning if the
  // tolerances change. The return value is 0 for the first five rows, where ier alone carries the
  // finding; only the record with an arc of length 0 returns 1. A caller that looks at the result
  // alone would miss a gap.
  const Case cases[] = {
      {"sound", spaceCurve({segment(o, a), segment(a, {1, 1, 0})}), geomrec::edgeLimits(1, 2, 0, 1), 0, 0},
      {"a small gap", spaceCurve({segment(o, a), segment({1, 3 * t2, 0}, {1, 1, 0})}), geomrec::edgeLimits(1, 2, 0, 1),
       0, 124},
      {"a short arc", spaceCurve({segment(o, a), segment(a, {1, t2 / 2, 0}), segment({1, t2 / 2, 0}, {1, 1, 0})}),
       geomrec::edgeLimits(1, 3, 0, 1), 0, 27},
      {"a wide gap", spaceCurve({segment(o, a), segment({1, 3 * t1, 0}, {1, 1, 0})}), geomrec::edgeLimits(1, 2, 0, 1),
       0, 88},
      {"limits outside", spaceCurve({segment(o, a), segment(a, {1, 1, 0})}), geomrec::edgeLimits(1, 3, 0, 1), 0, 88},
      {"inconsistent", broken, geomrec::edgeLimits(1, 2, 0, 1), 1, 161},
  };
  for (const Case& k : cases) {
    I4 ier = -1;
    EXPECT_EQ(vercou(k.curve.data(), k.limits.data(), ier), k.result) << k.what;
    EXPECT_EQ(ier, k.ier) << k.what;
  }
}

TEST_F(GeometryConstructRecords, CornersAndCurvature) {
  // a triangle of three segments: two corners open, three closed
  const Point3 p{0, 0, 0}, q{3, 0, 0}, r{3, 4, 0};
  const Words triangle = spaceCurve({segment(p, q), segment(q, r), segment(r, p)});
  const Words limits = geomrec::edgeLimits(1, 3, 0, 1);
  // alpha is the angle handed to discou for telling a corner from a smooth joint; the corners of
  // the 3-4-5 triangle are far larger. The one scratch array stands in for several arguments whose
  // contents the test does not look at.
  const double alpha = 0.01, t1 = blk::TOL(1);
  double scratch[64] = {};
  I4 defect = -1;
  // Logicals are bytes here, with -1 for true and 0 for false. The flag given to discou decides
  // whether the joint from the last arc back to the first is examined, which is what takes the
  // triangle from 2 corners to 3.
  const std::int8_t yes = -1, no = 0;
  ASSERT_EQ(discou(triangle.data(), limits.data(), no, 2, t1, scratch, scratch, scratch, alpha, defect, scratch, scratch), 0);
  EXPECT_EQ(defect, 2);
  ASSERT_EQ(discou(triangle.data(), limits.data(), yes, 2, t1, scratch, scratch, scratch, alpha, defect, scratch, scratch), 0);
  EXPECT_EQ(defect, 3);
  // a circle r 3 in general form: smooth all round, curvature 1/3
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 1, 2, 3, 0, 0, 2 * kPi), plane);
  I4 words = 0, arcs = 0, whole = 0, wholeWords = 0, count = 0, subtype = 0;
  ASSERT_EQ(adrcr3(circle.element, words, arcs, whole, wholeWords, count, subtype), 1);
  const std::byte* c = blk::zoneStart(arcs);
  // The full circle is passed as closed, so the joint where it returns to its start is tested as
  // well. A count of 0 therefore covers every joint of the general form.
  ASSERT_EQ(discou(c, blk::zoneStart(whole), yes, 2, t1, scratch, scratch, scratch, alpha, defect, scratch, scratch), 0);
  EXPECT_EQ(defect, 0);
  for (I4 arc = 1; arc <= count; ++arc)
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
      double kappa = -1;
      I4 ier = -1;
      ASSERT_EQ(wcoumo(c, 1, scratch, arc, t, 1, 0, kappa, scratch, scratch, ier), 0);
      EXPECT_EQ(ier, 0);
      // The general form only approximates the circle by polynomial arcs, so its curvature is near
      // 1/3 and not equal to it. The parameters include both ends of an arc, where neighbouring
      // arcs meet.
      EXPECT_NEAR(kappa, 1.0 / 3, 1e-6) << arc << " " << t;
    }
  // a straight arc bends nowhere; a point arc has no tangent
  double kappa = -1;
  I4 ier = -1;
  // The curvature of a straight arc must come out as exactly 0, with no tolerance.
  ASSERT_EQ(wcoumo(triangle.data(), 1, scratch, 2, 0.5, 1, 0, kappa, scratch, scratch, ier), 0);
  EXPECT_EQ(kappa, 0.0);
  const Words point = spaceCurve({segment(q, q)});
  EXPECT_EQ(wcoumo(point.data(), 1, scratch, 1, 0.5, 1, 0, kappa, scratch, scratch, ier), 1);
  EXPECT_EQ(ier, 1);
  // The triangle has three arcs, so arc 7 is refused with 161. The point arc before it gives 1,
  // which lets a caller tell a wrong arc number from a missing tangent.
  EXPECT_EQ(wcoumo(triangle.data(), 1, scratch, 7, 0.5, 1, 0, kappa, scratch, scratch, ier), 1);
  EXPECT_EQ(ier, 161);
}

// senses as the composite routines pass them: one byte per member, bit 0 set = reversed
TEST_F(GeometryConstructRecords, MembersThatFollowOneAnother) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const int top = 5;
  // the lines of the top face's loop, in loop order, each run in the sense that starts where
  // the one before ends
  I4 members[4];
  // forwards serves as the counter-example: the same members with no reversal marked.
  std::int8_t senses[4], forwards[4] = {0, 0, 0, 0};
  Point3 exit{};
  for (int k = 0; k < 4; ++k) {
    I4 geometry = 0;
    ASSERT_EQ(recbpl(box.edges[top][k], geometry), 0);
    members[k] = geometry;
    double e[6];
    I4 ier = 0;
    ASSERT_EQ(tmnext(geometry, e, ier), 0);
    // The first member is taken forwards. A later one is marked reversed when its start is not
    // where the previous one left off. This needs the first line to run along the loop, since the
    // exit point is carried on from there.
    senses[k] = k > 0 && dist(at(e), exit) > 1e-12 ? 1 : 0;
    // A reversed member is left at its own start, so that point is where the next member must
    // begin.
    exit = senses[k] != 0 ? at(e) : at(e + 3);
  }
  // If no line needed reversing, both calls below would get the same senses and the second could
  // not fail to follow. This stops the test should the box ever be built with its lines all
  // running round the loop.
  ASSERT_NE(std::vector<std::int8_t>(senses, senses + 4), std::vector<std::int8_t>(forwards, forwards + 4));
  // 7 is neither of the two answers, so a call that leaves the logical unset is noticed.
  I4 logical = 7, ier = -1;
  ASSERT_EQ(vertrou(4, 1, members, senses, logical, ier), 0);
  EXPECT_EQ(logical, -1);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(vertrou(4, 1, members, forwards, logical, ier), 0);
  EXPECT_EQ(logical, 0);
  // a member that is not a curve: tmnext's code
  I4 wrong[2] = {members[0], box.faces[0]};
  // Only the fact of a code is checked, not its value, as the code is passed on from the routine
  // that reads the member's ends.
  EXPECT_EQ(vertrou(2, 1, wrong, senses, logical, ier), 1);
  EXPECT_NE(ier, 0);
}

// ---- trial definitions: the definers' verdicts without an element ----

TEST_F(GeometryConstructRecords, TrialsAnswerAsTheDefiners) {
  const double t2 = blk::TOL(2);
  struct Line {
    const char* what;
    std::vector<double> line, limits;
  };
  const Line lines[] = {{"good", {0, 0, 1, 1, 2, 3}, {0, 5, 0}},
                        {"not unit", {0, 0, 2, 1, 2, 3}, {0, 5, 0}},
                        {"zero direction", {0, 0, 0, 1, 2, 3}, {0, 5, 0}},
                        {"too short", {1, 0, 0, 0, 0, 0}, {1, 1 + t2 / 2, 0}}};
  // The real definer is the yardstick: the same input goes to both, and the trial must give the
  // same code. The trial runs first, before defln may add an element to the model.
  for (const Line& k : lines) {
    I4 trial = -1, defined = -1, curve = 0;
    const I4 r = tdfln(k.line.data(), k.limits.data(), trial);
    defln(0, k.line.data(), k.limits.data(), 0, curve, defined);
    EXPECT_EQ(trial, defined) << k.what;
    EXPECT_EQ(r, defined == 0 ? 0 : 1) << k.what;
  }
  // Agreement alone would also hold if both routines accepted everything. Pinning the zero
  // direction to 27 shows that the comparison does meet a refusal.
  EXPECT_EQ([&] { I4 ier = 0; tdfln(lines[2].line.data(), lines[2].limits.data(), ier); return ier; }(), 27);

  const Point3 o{0, 0, 0}, a{1, 0, 0};
  struct Curve {
    const char* what;
    Words curve, limits;
  };
  // In the third row the segment itself is one unit long and sound; only its stretch, from 0.5 to
  // 0.5 + t2 / 4, is too short. The verdict must therefore depend on the limits.
  const Curve curves[] = {
      {"good", spaceCurve({segment(o, a), segment(a, {1, 1, 0})}), geomrec::edgeLimits(1, 2, 0, 1)},
      {"a gap", spaceCurve({segment(o, a), segment({1, 0.5, 0}, {1, 1, 0})}), geomrec::edgeLimits(1, 2, 0, 1)},
      {"too short", spaceCurve({segment(o, a)}), geomrec::edgeLimits(1, 1, 0.5, 0.5 + t2 / 4)},
      {"a degenerate arc", spaceCurve({segment(o, a), segment(a, a), segment(a, {1, 1, 0})}),
       geomrec::edgeLimits(1, 3, 0, 1)},
  };
  for (const Curve& k : curves) {
    I4 trial = -1, defined = -1, curve = 0;
    tdfcrv(I4(k.curve.size()), k.curve.data(), k.limits.data(), trial);
    defcrv(0, I4(k.curve.size()), k.curve.data(), k.limits.data(), 0, curve, defined);
    EXPECT_EQ(trial, defined) << k.what;
  }

  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  struct Conic {
    const char* what;
    Words record;
  };
  const Conic conics[] = {{"circle", geomrec::canonicalRecord(0, 0, 0, 2, 0, 0, kPi)},
                          {"ellipse", geomrec::canonicalRecord(0.5, 1, 1, 2, 0.3, 0, 2 * kPi)},
                          {"negative e", geomrec::canonicalRecord(-0.5, 0, 0, 2, 0, 0, kPi)},
                          {"no size", geomrec::canonicalRecord(0, 0, 0, 0, 0, 0, kPi)},
                          {"too short", geomrec::canonicalRecord(0, 0, 0, 1, 0, 0, t2 / 4)}};
  for (const Conic& k : conics) {
    I4 trial = -1, defined = -1, curve = 0;
    // The record is kept as 64-bit words while both conic routines take doubles, so the same
    // storage is read as doubles.
    const auto* r = reinterpret_cast<const double*>(k.record.data());
    tdfcan(r, trial);
    defcan(0, r, plane, 0, curve, defined);
    EXPECT_EQ(trial, defined) << k.what;
  }

  // edges on the plane, and on a limited surface
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2.0);
  struct Edge {
    const char* what;
    I4 support;
    Words curve, limits;
  };
  // The last two arguments of uvSegment choose the cell of the surface. Cell (9, 1) is not on this
  // cylinder and cell (2, 1) is, so the two rows differ only in that.
  const Edge edges[] = {
      {"good", plane, geomrec::uvSegment(0, 0, 2, 0), geomrec::edgeLimits(1, 1, 0, 1)},
      {"too short", plane, geomrec::uvSegment(0, 0, t2 / 2, 0), geomrec::edgeLimits(1, 1, 0, 1)},
      {"a cell outside", cyl.surface, geomrec::uvSegment(0, 0, 1, 0, 9, 1), geomrec::edgeLimits(1, 1, 0, 1)},
      {"on the surface", cyl.surface, geomrec::uvSegment(0, 0, 1, 0, 2, 1), geomrec::edgeLimits(1, 1, 0, 1)},
      {"a support that is no surface", cyl.volume, geomrec::uvSegment(0, 0, 1, 0), geomrec::edgeLimits(1, 1, 0, 1)},
  };
  for (const Edge& k : edges) {
    // tdfare may rewrite the limits it is given, as the checks after this loop show. It gets a
    // copy so that defare still sees the limits of the case.
    Words limits = k.limits;
    I4 trial = -1, defined = -1, edge = 0;
    tdfare(I4(k.curve.size()), k.curve.data(), limits.data(), k.support, trial);
    defare(I4(k.curve.size()), k.curve.data(), k.limits.data(), k.support, 0, edge, defined);
    EXPECT_EQ(trial, defined) << k.what;
  }
  // tdfare puts a stretch's ends on the arcs they belong to
  const Words two = geomrec::uvCurve({{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, 0}, {0, 1}}});
  // The stretch starts 1e-10 before the end of arc 1, next to nothing of that arc. tdfare moves
  // the start to arc 2 at t = 0, which is the same point, as the first arc ends at (1, 0) where
  // the second begins.
  Words limits = geomrec::edgeLimits(1, 2, 1.0 - 1e-10, 1.0);
  I4 status = -1;
  ASSERT_EQ(tdfare(I4(two.size()), two.data(), limits.data(), plane, status), 0);
  auto l = rec::load<rec::EdgeLimits>(limits.data());
  EXPECT_EQ(l.firstArc, 2);
  EXPECT_EQ(l.t1, 0.0);
  // The mirror case: the stretch ends 1e-10 into arc 2, so its end goes back to arc 1 at t = 1.
  limits = geomrec::edgeLimits(1, 2, 0.0, 1e-10);
  ASSERT_EQ(tdfare(I4(two.size()), two.data(), limits.data(), plane, status), 0);
  l = rec::load<rec::EdgeLimits>(limits.data());
  EXPECT_EQ(l.lastArc, 1);
  EXPECT_EQ(l.t2, 1.0);
}

// ---- curves carried into work tables ----

TEST_F(GeometryConstructRecords, PlaneCurvesIntoSpaceAsWtapcp) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const std::byte* plane = requiredZone(box.planes[5], 2);
  const Words circle = geomrec::uvCurve(geomrec::planeCircleArcs(rec::load<rec::PlaneRecord>(plane), {1, 1, 4},
                                                                 {1, 0, 0}, {0, 1, 0}, 1.0, 0, 2 * kPi));
  // Half of arc 2 and a quarter of arc 3 of a four-arc circle. Cutting at both ends, by different
  // amounts, makes a mix-up of the two limits visible.
  const Words stretch = geomrec::edgeLimits(2, 3, 0.5, 0.25);
  I4 ier = -1;
  Table plain, same, reversed, whole;
  // wtapcp gives the reference. With both flags off wtapcd must match it word for word, not just
  // within a tolerance.
  ASSERT_EQ(wtapcp(plane, circle.data(), stretch.data(), base(), plain.handle, plain.position, plain.count,
                   plain.length, plain.limits, ier),
            0);
  const std::int8_t yes = -1, no = 0;
  ASSERT_EQ(wtapcd(plane, circle.data(), stretch.data(), no, no, nullptr, base(), same.handle, same.position,
                   same.count, same.length, same.limits, ier),
            0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(same.words(), plain.words());
  // 24 bytes are the three words of a limits record.
  EXPECT_EQ(std::memcmp(same.limits, plain.limits, 24), 0);
  // reversed: the same stretch run the other way
  ASSERT_EQ(wtapcd(plane, circle.data(), stretch.data(), yes, no, nullptr, base(), reversed.handle, reversed.position,
                   reversed.count, reversed.length, reversed.limits, ier),
            0);
  const Words p = plain.words(), r = reversed.words();
  for (double s : {0.0, 0.3, 1.0}) {
    const auto [ap, tp] = along(plain.stretch(), s);
    // Position s of the plain curve is position 1 - s of the reversed one. The start, s = 0, must
    // thus be found at the end of the reversed stretch.
    const auto [ar, tr] = along(reversed.stretch(), 1 - s);
    EXPECT_LT(dist(spacePoint(p, ap, tp), spacePoint(r, ar, tr)), 1e-12) << s;
  }
  // whole: every arc converted, the limits kept
  ASSERT_EQ(wtapcd(plane, circle.data(), stretch.data(), no, yes, nullptr, base(), whole.handle, whole.position,
                   whole.count, whole.length, whole.limits, ier),
            0);
  // The stretch touches only arcs 2 and 3, yet all four are converted. The limits can stay as they
  // are because the arc numbers still mean the same arcs.
  EXPECT_EQ(arcsOf(whole), 4);
  EXPECT_EQ(std::memcmp(whole.limits, stretch.data(), 24), 0);
  const Words w = whole.words();
  for (int arc = 1; arc <= 4; ++arc)
    EXPECT_LT(dist(spacePoint(w, arc, 0.4), uvPoint(circle.data(), arc, 0.4, plane, 4)), 1e-12) << arc;
  // The tables belong to the caller and must be released before the count, or they would be taken
  // for leaks of the routines.
  for (Table* t : {&plain, &same, &reversed, &whole}) t->release();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryConstructRecords, OneSegmentCarriedIntoSpaceAsWtapcdGivesIt) {
  // wtapsg answers the arc wtapcd's table would hold wherever that is one segment over its
  // whole range (its coefficients to the bit, no hint or box), and nothing anywhere else.
  const Words twoSegments = geomrec::uvCurve({{1, 1, {0.0, 0.5}, {0.0, 0.25}}, {1, 1, {0.5, 0.5}, {0.25, 0.25}}});
  // a record too long to be relimited without a table of its own
  std::vector<geomrec::UvPolyArc> forty;
  // Each arc starts at its own u, 0.1 * k, so taking a neighbour of the wanted arc would change
  // the coefficients.
  for (int k = 0; k < 40; ++k) forty.push_back({1, 1, {0.1 * k, 0.1}, {0.05 * k, -0.05}});
  const Words fortySegments = geomrec::uvCurve(forty);
  struct Case {
    const char* name;
    hostmodel::V3 origin, u, v;
    Words curve, limits;
    bool segment;
  };
  const hostmodel::V3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  // Thirds and the tilted axes give coefficients that are rounded. As the comparison is to the
  // bit, wtapsg has to do its arithmetic in the same way as wtapcd; whole numbers on the z = 0
  // plane would hide a difference.
  const hostmodel::V3 far{1.0 / 3, -2.5, 7.0 / 3}, tiltU{0.6, 0.0, 0.8}, tiltV{0.0, 1.0, 0.0};
  const std::vector<Case> cases = {
      {"whole segment", o, x, y, geomrec::uvSegment(0.0, 0.0, 3.0, 4.0), geomrec::edgeLimits(1, 1, 0.0, 1.0), true},
      {"whole segment, tilted plane", far, tiltU, tiltV, geomrec::uvSegment(1.0 / 3, 1.0 / 7, -2.0 / 3, 5.0 / 11),
       geomrec::edgeLimits(1, 1, 0.0, 1.0), true},
      {"whole first of two segments", far, tiltU, tiltV, twoSegments, geomrec::edgeLimits(1, 1, 0.0, 1.0), true},
      {"part of a segment, tilted plane", far, tiltU, tiltV, geomrec::uvSegment(1.0 / 3, 1.0 / 7, -2.0 / 3, 5.0 / 11),
       geomrec::edgeLimits(1, 1, 1.0 / 3, 0.9), true},
      {"part of the second of two segments", far, tiltU, tiltV, twoSegments, geomrec::edgeLimits(2, 2, 0.3, 0.6), true},
      {"two segments", o, x, y, twoSegments, geomrec::edgeLimits(1, 2, 0.0, 1.0), false},
      {"a segment of order 3", far, tiltU, tiltV, geomrec::uvCurve({{1, 1, {0.1, 0.6, 0.0}, {0.2, 0.7, 0.0}}}),
       geomrec::edgeLimits(1, 1, 0.0, 1.0), false},
      {"limits beyond the arcs", o, x, y, geomrec::uvSegment(0.0, 0.0, 3.0, 4.0), geomrec::edgeLimits(3, 3, 0.0, 1.0),
       false},
      {"part of the twentieth of forty segments", far, tiltU, tiltV, fortySegments,
       geomrec::edgeLimits(20, 20, 0.25, 0.5), true},
      {"two of forty segments", far, tiltU, tiltV, fortySegments, geomrec::edgeLimits(20, 21, 0.25, 0.5), false},
  };
  const std::int8_t no = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    // The plane's record lies in the model, so it is fetched after the reset of each case and must
    // not be kept for the next.
    const std::byte* plane = requiredZone(hostmodel::plane(c.origin, c.u, c.v), 2);
    Table table;
    I4 ier = -1;
    const I4 carried = wtapcd(plane, c.curve.data(), c.limits.data(), no, no, nullptr, base(), table.handle,
                              table.position, table.count, table.length, table.limits, ier);
    // One word more than an arc of order 2 needs, all filled with a marker. The marker shows
    // whether a refusal wrote to the first word and whether an answer ran past its end.
    std::vector<std::uint64_t> arc(rec::SpaceArc::words(2) + 1, 0xABABABABABABABABull);
    const I4 answer = wtapsg(plane, c.curve.data(), c.limits.data(), arc.data());
    EXPECT_EQ(answer, c.segment ? 0 : 1);
    if (!c.segment) {
      EXPECT_EQ(arc[0], 0xABABABABABABABABull);
    } else {
      ASSERT_EQ(carried, 0);
      ASSERT_EQ(arcsOf(table), 1);
      EXPECT_EQ(table.stretch().t1, 0.0);
      EXPECT_EQ(table.stretch().t2, 1.0);
      const Words w = table.words();
      // The loop below reads the table up to index boxWord(2) - 1, so a shorter record has to stop
      // the test here.
      ASSERT_GE(w.size(), std::size_t(rec::SpaceArc::boxWord(2)));
      // The table holds a whole curve, whose first arc begins at word 2, after the head; wtapsg
      // gives the bare arc, which begins at word 1.
      const auto h = rec::load<rec::ArcHeader>(arc.data()), want = rec::load<rec::ArcHeader>(&w.at(0), 2);
      EXPECT_EQ(h.order, 2);
      EXPECT_EQ(h.length, want.length);
      // Word k of the arc is arc[k - 1] in the bare arc but w[k] in the table, because the curve's
      // head comes first. The words from 2 up to the box are the coefficients.
      for (I4 k = 2; k < rec::SpaceArc::boxWord(2); ++k) EXPECT_EQ(arc[std::size_t(k - 1)], w[std::size_t(k)]) << k;
      for (I4 k = rec::SpaceArc::boxWord(2); k <= rec::SpaceArc::words(2); ++k) EXPECT_EQ(arc[std::size_t(k - 1)], 0u) << k;
      EXPECT_EQ(arc.back(), 0xABABABABABABABABull);
    }
    table.release();
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryConstructRecords, SurfaceCurvesIntoSpaceAsWlarcr) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2.0);
  const std::byte* surface = requiredZone(cyl.surface, 2);
  // a helix-like stretch over two cells: u across each cell, v rising
  const Words curve = geomrec::uvCurve({{1, 1, {0, 0, 0, 1}, {0, 0.5, 0, 0}}, {2, 1, {0, 1, 0, 0}, {0.5, 0.5, 0, 0}}});
  const Words limits = geomrec::edgeLimits(1, 2, 0, 1);
  I4 ier = -1;
  Table plain, same;
  // wlarcr is the reference. With the switch off and a setting of 0, wlarc4 must give the
  // identical record and limits.
  ASSERT_EQ(wlarcr(surface, curve.data(), limits.data(), base(), plain.handle, plain.position, plain.count,
                   plain.length, plain.limits, ier),
            0);
  ASSERT_EQ(wlarc4(surface, curve.data(), limits.data(), nullptr, 0, base(), same.handle, same.position, same.count,
                   same.length, same.limits, ier),
            0);
  EXPECT_EQ(same.words(), plain.words());
  EXPECT_EQ(std::memcmp(same.limits, plain.limits, 24), 0);
  // the switch: one space arc per uv arc, within the setting's tolerance, or 23
  I4 value = 666;
  // The argument goes both ways: 666 asks for the current setting, which comes back in its place,
  // while 0 and 1 set it. The variable has to be set to 666 again before each query, since the
  // answer has overwritten it.
  wlisnbi(value);
  EXPECT_EQ(value, 0);
  I4 on = 1;
  wlisnbi(on);
  value = 666;
  wlisnbi(value);
  EXPECT_EQ(value, 1);
  Table one;
  ASSERT_EQ(wlarc4(surface, curve.data(), limits.data(), nullptr, 0, base(), one.handle, one.position, one.count,
                   one.length, one.limits, ier),
            0);
  EXPECT_EQ(arcsOf(one), 2);
  // every sample of the uv curve lies on the space curve within the tolerance
  auto within = [&](const Table& t, double tolerance) {
    const Words w = t.words();
    double worst = 0;
    for (int arc = 1; arc <= 2; ++arc)
      for (int k = 0; k <= 32; ++k) {
        const Point3 p = uvPoint(curve.data(), arc, k / 32.0, surface, 5);
        double best = 1e300;
        // A search over sampled points of all space arcs, as splitting may give more than the two
        // uv arcs. The 33 uv parameters are among the 513 used per space arc (k / 32 = 16k / 512),
        // so arcs that share their parameter are compared at equal values and not merely at a
        // nearby sample.
        for (int m = 1; m <= arcsOf(t); ++m)
          for (int j = 0; j <= 512; ++j) best = std::min(best, dist(spacePoint(w, m, j / 512.0), p));
        worst = std::max(worst, best);
      }
    return worst < tolerance;
  };
  EXPECT_TRUE(within(one, blk::TOL(1) / 10));
  one.release();
  Table tight;
  // Setting 2 asks for a closer fit than setting 0. With the switch on the routine may not split
  // an arc to reach it, so it refuses with 23.
  EXPECT_EQ(wlarc4(surface, curve.data(), limits.data(), nullptr, 2, base(), tight.handle, tight.position,
                   tight.count, tight.length, tight.limits, ier),
            1);
  EXPECT_EQ(ier, 23);
  tight.release();
  // with the switch off the tight setting is met by splitting
  I4 off = 0;
  wlisnbi(off);
  Table split;
  ASSERT_EQ(wlarc4(surface, curve.data(), limits.data(), nullptr, 2, base(), split.handle, split.position,
                   split.count, split.length, split.limits, ier),
            0);
  EXPECT_GT(arcsOf(split), 2);
  // The tolerance checked follows the setting: a tenth of TOL(1) for 0, a hundredth for 2.
  EXPECT_TRUE(within(split, blk::TOL(1) / 100));
  for (Table* t : {&plain, &same, &split}) t->release();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryConstructRecords, TopFaceEdgesProjectedOntoAParallelPlane) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const std::byte* top = requiredZone(box.planes[5], 2);
  auto lifted = rec::load<rec::PlaneRecord>(top);
  // Only the height changes, from 4 to 10. Origin in x and y and both axes stay, so the projection
  // must give back the uv coordinates the edge had on its own plane.
  lifted.z0 = 10;
  Words high(9, 0);
  rec::store(high.data(), lifted);
  for (int k = 0; k < 4; ++k) {
    const std::byte* curve = requiredZone(box.edges[5][k], 2);
    const std::byte* limits = requiredZone(box.edges[5][k], 3);
    Table space;
    I4 ier = -1;
    // The edge goes from uv to space here, and copuls brings it back to uv on the higher plane.
    // The edge's own record is thus the expected answer.
    ASSERT_EQ(wtapcp(top, curve, limits, base(), space.handle, space.position, space.count, space.length, space.limits,
                     ier),
              0);
    const Words w = space.words();
    // The output has room for twice the words of the space curve; copuls is not told the size of
    // the buffer.
    std::vector<std::uint64_t> out(2 * w.size(), 0);
    std::uint64_t outLimits[3] = {};
    I4 status = -1;
    ASSERT_EQ(copuls(w.data(), space.limits, high.data(), out.data(), outLimits, status), 0);
    EXPECT_EQ(status, 1) << k;
    for (double t : {0.0, 0.5, 1.0}) {
      const auto a = geo::uvArcEval(rec::word(out.data(), 2), t), e = geo::uvArcEval(rec::word(curve, 2), t);
      EXPECT_NEAR(a[0], e[0], 1e-12) << k;
      EXPECT_NEAR(a[1], e[1], 1e-12) << k;
    }
    space.release();
  }
  // a vertical edge's image is a point: nothing written
  const Words upright = spaceCurve({segment({1, 1, 0}, {1, 1, 4})});
  const Words whole = geomrec::edgeLimits(1, 1, 0, 1);
  std::vector<std::uint64_t> out(2 * upright.size(), 0);
  std::uint64_t outLimits[3] = {};
  I4 status = -1;
  // An image that shrinks to a point is no error: the return value is still 0, and the status of
  // 0, against 1 for a written curve, is what the caller has to look at.
  ASSERT_EQ(copuls(upright.data(), whole.data(), high.data(), out.data(), outLimits, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out[0], 0u);
}

TEST_F(GeometryConstructRecords, ConicInGeneralForm) {
  const Words frame = geomrec::planeRecord({1, 2, 3}, {0, 1, 0}, {0, 0, 1});
  const Words circle = geomrec::canonicalRecord(0, 1, -1, 2, 0, 0, 2 * kPi);
  I4 scratch = 0, arcs = 0, words = 0, limits = 0, handle = 0;
  ASSERT_EQ(cancv3(circle.data(), frame.data(), 1, base(), scratch, arcs, words, limits, handle), 0);
  EXPECT_NE(handle, 0);
  const std::byte* record = blk::dataWord(arcs);
  EXPECT_EQ(words, loncrb(record));
  // Record and limits share one table, the limits directly after the last word of the record, so a
  // single handle frees both.
  EXPECT_EQ(limits, arcs + words);
  const auto l = rec::load<rec::EdgeLimits>(blk::dataWord(limits));
  const I4 n = rec::i16at(record, 0);
  EXPECT_EQ(l.firstArc, 1);
  EXPECT_EQ(l.lastArc, n);
  const Words w = copyOf(record, words);
  // the centre (1, 2, 3) + 1 V - 1 ... in the frame: (1, 2 + 1, 3 - 1) with U = y, V = z
  const Point3 centre{1, 3, 2};
  double worst = 0;
  for (int arc = 1; arc <= n; ++arc)
    for (int k = 0; k <= 32; ++k) {
      const Point3 p = spacePoint(w, arc, k / 32.0);
      // Adds two errors, the distance from the circle's radius 2 and the distance from the plane x
      // = 1. The radius alone would accept a point of the sphere round the centre that lies off
      // the plane.
      worst = std::max(worst, std::fabs(dist(p, centre) - 2.0) + std::fabs(p[0] - 1));
    }
  EXPECT_LT(worst, blk::TOL(1) / 10);
  // The turn starts at angle 0, along U = y: centre (1, 3, 2) plus 2 in y is (1, 5, 2).
  EXPECT_LT(dist(spacePoint(w, 1, 0.0), {1, 5, 2}), 1e-12);
  detes(handle);
  // not a conic
  const Words bad = geomrec::canonicalRecord(0, 0, 0, -2, 0, 0, kPi);
  // The handle still holds the number of the table just freed. Clearing it first makes the check
  // below show that the failed call left no table.
  handle = 0;
  EXPECT_EQ(cancv3(bad.data(), frame.data(), 1, base(), scratch, arcs, words, limits, handle), 1);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryConstructRecords, CarriedCurvesWithEachAllocationRefused) {
  const Words frame = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words circle = geomrec::canonicalRecord(0, 0, 0, 2, 0, 0, 2 * kPi);
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2.0);
  const std::byte* surface = requiredZone(cyl.surface, 2);
  const Words onSurface = geomrec::uvCurve({{1, 1, {0, 1}, {0, 0.5}}, {2, 1, {0, 1}, {0.5, 0.5}}});
  const Words uvCircle = geomrec::uvCurve(geomrec::planeCircleArcs(rec::load<rec::PlaneRecord>(frame.data()),
                                                                   {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0, kPi));
  const Words limits = geomrec::edgeLimits(1, 2, 0, 1);
  const std::int8_t no = 0;
  struct Case {
    const char* what;
    std::function<I4(Table&)> call;
  };
  const Case cases[] = {
      {"cancv3",
       [&](Table& t) {
         // cancv3 has no status argument, so its result is translated: success is 0 and a failure
         // that leaves no table is 36. A failure that does leave a handle becomes 1 and so stands
         // out from a plain refusal of memory.
         I4 scratch = 0, words = 0, lim = 0;
         return cancv3(circle.data(), frame.data(), 1, base(), scratch, t.position, words, lim, t.handle) == 0 ? 0
                : t.handle == 0                                                                                ? 36
                                                                                                               : 1;
       }},
      {"wtapcd",
       [&](Table& t) {
         I4 ier = -1;
         // The return value is dropped because the code in ier is what tells a refused allocation
         // from another failure.
         wtapcd(frame.data(), uvCircle.data(), limits.data(), no, no, nullptr, base(), t.handle, t.position, t.count,
                t.length, t.limits, ier);
         return ier;
       }},
      {"wlarc4",
       [&](Table& t) {
         I4 ier = -1;
         wlarc4(surface, onSurface.data(), limits.data(), nullptr, 0, base(), t.handle, t.position, t.count, t.length,
                t.limits, ier);
         return ier;
       }},
  };
  for (const Case& k : cases) {
    const I4 requests = testsupport::refuseEachAllocationInTurn([] {},
                                                                [&] {
                                                                  // Every run has its own table and releases it
                                                                  // whatever the outcome. Tables still alive at the
                                                                  // end of the test were therefore left by a routine
                                                                  // that was refused memory half way.
                                                                  Table t;
                                                                  const I4 code = k.call(t);
                                                                  t.release();
                                                                  return code;
                                                                },
                                                                36);
    EXPECT_GE(requests, 1) << k.what;
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

}  // namespace
