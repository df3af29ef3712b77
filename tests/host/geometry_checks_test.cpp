// Services of the checks and the explicit boundaries: tstla2, tstla21, klcdis, elico1,
// toarel, pnsur4, aries, ccvpol, ptsuca, klgvdi, ysrsel, lplnor, dftpl, tofaof, tofaon.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/cdb_internal.h"
#include "host/geometry/eval.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

// Each test starts from host::reset(), because several of them assert on host-wide state, such as
// the number of live tables, the temporary count and the face output switch, which an earlier test
// could otherwise have changed.
class GeometryChecks : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// An edge's records as the checks read them.
struct EdgeRecords {
  // The three pointers lead into the element's own zones. The struct copies nothing and owns
  // nothing, so the model must stay in place while a test uses them.
  const std::byte* curve;
  const std::byte* limits;
  const std::byte* support;
  // Kind of the support, handed on unchanged to the routines that have to know how to read the
  // support record.
  I4 kind;
};
// Here adrare signals success with 1, while most routines in these tests return 0. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value, so a failed lookup is
// recorded and the helper carries on.
EdgeRecords recordsOf(I4 edge) {
  I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  EXPECT_EQ(adrare(edge, length, curve, limits, limitsLength, support, kind), 1);
  return {blk::zoneStart(curve), blk::zoneStart(limits), blk::zoneStart(support), kind};
}

// Returned by value. A call such as whole().data() is fine as a direct argument, since the
// temporary lives until the end of the full expression, but the pointer must not be kept beyond
// it.
Words whole() { return geomrec::edgeLimits(1, 1, 0.0, 1.0); }

TEST_F(GeometryChecks, Tstla2PassesTheTestSolidsEdgesAndTellsTheirFaults) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto cylinder = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3.0);
  std::vector<I4> edges;
  // The box contributes its four edges per face and the cylinder its lateral, bottom and top
  // edges, so straight and circular edges both go through the same check.
  for (const auto& face : box.edges) edges.insert(edges.end(), face.begin(), face.end());
  for (const auto& half : cylinder.lateralEdges) edges.insert(edges.end(), half.begin(), half.end());
  edges.insert(edges.end(), cylinder.bottomEdges.begin(), cylinder.bottomEdges.end());
  edges.insert(edges.end(), cylinder.topEdges.begin(), cylinder.topEdges.end());
  for (const I4 e : edges) {
    const EdgeRecords r = recordsOf(e);
    I4 fault = -1, arc = -1, ier = -1;
    ASSERT_EQ(tstla2(r.kind, r.support, r.curve, r.limits, fault, arc, ier), 0);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(arc, 0);
    EXPECT_EQ(ier, 0);
  }
  // On a plane: a gap of 2 TOL(1) after arc 2; an arc shorter than TOL(2).
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // These literals match TOL(1) and TOL(2), the limits tstla2 applies by itself. tstla21 below
  // takes its two limits as arguments instead.
  const R8 t1 = 1e-3, t2 = 1e-4;
  struct Case {
    const char* name;
    std::vector<geomrec::UvPolyArc> arcs;
    I4 fault, arc;
  };
  // Coefficients run from the constant term up, so {4, 1} means 4 + t. In "gap", arc 2 ends at (4,
  // 3) and arc 3 starts at (4.002, 3), a jump of 0.002 reported as fault 2 on the arc before it.
  // In "small arc", arc 2 is 0.00005 long, below 0.0001, and gives fault 1 on the short arc
  // itself.
  const Case cases[] = {
      {"sound", {{1, 1, {0, 4}, {0, 0}}, {1, 1, {4, 1}, {0, 3}}}, 0, 0},
      {"gap", {{1, 1, {0, 4}, {0, 0}}, {1, 1, {4, 0}, {0, 3}}, {1, 1, {4 + 2 * t1, 1}, {3, 0}}}, 2, 2},
      {"small arc", {{1, 1, {0, 4}, {0, 0}}, {1, 1, {4, 0.5 * t2}, {0, 0}}, {1, 1, {4 + 0.5 * t2, 1}, {0, 3}}}, 1, 2},
  };
  for (const Case& c : cases) {
    const Words curve = geomrec::uvCurve(c.arcs);
    const Words limits = geomrec::edgeLimits(1, I4(c.arcs.size()), 0.0, 1.0);
    I4 fault = -1, arc = -1, ier = -1;
    ASSERT_EQ(tstla2(4, plane.data(), curve.data(), limits.data(), fault, arc, ier), 0) << c.name;
    EXPECT_EQ(fault, c.fault) << c.name;
    EXPECT_EQ(arc, c.arc) << c.name;
    // The caller's tolerances: the gap accepted, every second arc (at most 3.2 long) too short.
    ASSERT_EQ(tstla21(4, plane.data(), curve.data(), limits.data(), 3 * t1, 3.5, fault, arc, ier), 0);
    // Arc 1 is 4 long and passes the minimum of 3.5. Arc 2 is about 3.16, 3 or 0.00005 long in the
    // three cases, so the answer is fault 1 at arc 2 each time, even for the curve that was sound
    // under the default limits.
    EXPECT_EQ(fault, 1) << c.name;
    EXPECT_EQ(arc, 2) << c.name;
  }
  const Words curve = geomrec::uvCurve(cases[0].arcs);
  // The limits name arc 5 of a curve that has two arcs, which gives 161.
  const Words bad = geomrec::edgeLimits(1, 5, 0.0, 1.0);
  I4 fault = 0, arc = 0, ier = 0;
  EXPECT_EQ(tstla2(4, plane.data(), curve.data(), bad.data(), fault, arc, ier), 1);
  EXPECT_EQ(ier, 161);
  // The limits are still the bad ones, yet the answer is 27: an unsupported kind takes precedence
  // over the arc range.
  EXPECT_EQ(tstla2(3, plane.data(), curve.data(), bad.data(), fault, arc, ier), 1);
  EXPECT_EQ(ier, 27);
}

// The curves are straight, so the expected values follow from their ends: an edge of 10 gives 100,
// and its middle half, from 0.25 to 0.75, is 5 long and gives 25.
TEST_F(GeometryChecks, KlcdisMeasuresTheSquaredLength) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const EdgeRecords r = recordsOf(box.edges[0][0]);
  R8 measure = 0;
  I4 ier = -1;
  ASSERT_EQ(klcdis(r.curve, r.limits, 3, r.support, r.kind, 1e-6, measure, ier), 0);
  EXPECT_NEAR(measure, 100.0, 1e-10);
  const Words half = geomrec::edgeLimits(1, 1, 0.25, 0.75);
  ASSERT_EQ(klcdis(r.curve, half.data(), 3, r.support, r.kind, 1e-6, measure, ier), 0);
  EXPECT_NEAR(measure, 25.0, 1e-10);
  const Words space = spaceCurve({segment({0, 0, 0}, {3, 4, 0})});
  const Words whole = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  // Kind 3 goes with a curve that already lies in space, so the support is null. The segment to
  // (3, 4, 0) is 5 long, hence 25.
  ASSERT_EQ(klcdis(space.data(), whole.data(), 3, nullptr, 3, 1e-6, measure, ier), 0);
  EXPECT_NEAR(measure, 25.0, 1e-12);
  EXPECT_EQ(klcdis(r.curve, r.limits, 3, r.support, 6, 1e-6, measure, ier), 1);
  EXPECT_EQ(ier, 27);
}

// The return value tells three outcomes apart: 1 when a sliver was removed and the outputs were
// written, 2 when there was nothing to remove, and 3 when the input was refused, with the reason
// in ier.
TEST_F(GeometryChecks, Elico1RemovesOneSliver) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const R8 t1 = 1e-3;
  // The middle arc is a sliver; the gap it leaves is closed on the arc before it.
  const Words curve = geomrec::uvCurve({{1, 1, {0, 5}, {0, 0}}, {1, 1, {5, 0.4 * t1}, {0, 0}}, {1, 1, {5 + 0.4 * t1, 5}, {0, 1}}});
  // The limits start and stop inside the outer arcs. Removing arc 2 must renumber the last arc
  // from 3 to 2 but leave the parameters 0.2 and 0.9 as they are, because they belong to arcs that
  // survive.
  const Words limits = geomrec::edgeLimits(1, 3, 0.2, 0.9);
  Words out(curve.size(), 0), outLimits(3, 0);
  I4 length = 0, ier = -1;
  // The argument after the support is 2 for a plane and 3 for a surface grid in these tests. The
  // two tolerances are both 0.001, and the middle arc is 0.0004 long.
  ASSERT_EQ(elico1(curve.data(), nullptr, limits.data(), plane.data(), 2, t1, t1, out.data(), length, outLimits.data(), ier),
            1);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(rec::load<rec::CurveHead>(out.data()).arcs, 2);
  EXPECT_EQ(length, rec::curveWords(out.data()));
  const auto l = rec::load<rec::EdgeLimits>(outLimits.data());
  EXPECT_EQ(l.firstArc, 1);
  EXPECT_EQ(l.lastArc, 2);
  EXPECT_EQ(l.t1, 0.2);
  EXPECT_EQ(l.t2, 0.9);
  R8 u = 0, v = 0, u2 = 0, v2 = 0;
  I4 iu = 0, iv = 0;
  // Compares the end of the new arc 1 with the start of the new arc 2. Before the removal these
  // were at u = 5 and u = 5.0004, so without the repair they would differ by 0.0004.
  uvare(out.data(), 1.0, 1, u, v, iu, iv);
  uvare(out.data(), 0.0, 2, u2, v2, iu, iv);
  EXPECT_NEAR(u, u2, 1e-15);  // joined
  // Without a sliver nothing is written.
  const Words sound = geomrec::uvCurve({{1, 1, {0, 5}, {0, 0}}, {1, 1, {5, 5}, {0, 1}}});
  const Words soundLimits = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  // Filled with 77 so that a write to the first word would show.
  Words untouched(sound.size(), 77);
  EXPECT_EQ(elico1(sound.data(), nullptr, soundLimits.data(), plane.data(), 2, t1, t1, untouched.data(), length,
                   outLimits.data(), ier),
            2);
  EXPECT_EQ(untouched[0], 77u);
  // The only arc stays.
  const Words one = geomrec::uvSegment(0, 0, 0.5 * t1, 0);
  EXPECT_EQ(elico1(one.data(), nullptr, whole().data(), plane.data(), 2, t1, t1, untouched.data(), length,
                   outLimits.data(), ier),
            2);
  EXPECT_EQ(elico1(one.data(), nullptr, whole().data(), plane.data(), 4, t1, t1, untouched.data(), length,
                   outLimits.data(), ier),
            3);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryChecks, Elico1DropsTheEndArcPastTheClosingLine) {
  // On the cylinder r 3 (4 columns): an edge along v = 0.5 from u = 3.5 to the seam and
  // 0.9 TOL(1) beyond it, in cell 1: the last arc goes, the edge ends at the seam.
  const auto cylinder = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  // A column of the cylinder is 3 pi / 2, about 4.712, wide, so du is about 0.000191 in cell
  // units. That makes the last arc 0.0009 long, just under the tolerance of 0.001.
  const R8 du = 0.9e-3 / (3.0 * kPi / 2);
  const Words curve = geomrec::uvCurve({{4, 1, {0.5, 0.5}, {0.5, 0}}, {1, 1, {0, du}, {0.5, 0}}});
  const Words limits = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  Words out(curve.size(), 0), outLimits(3, 0);
  I4 length = 0, ier = -1;
  ASSERT_EQ(elico1(curve.data(), nullptr, limits.data(), cylinder.grid.data(), 3, 1e-3, 1e-3, out.data(), length,
                   outLimits.data(), ier),
            1);
  EXPECT_EQ(rec::load<rec::CurveHead>(out.data()).arcs, 1);
  // The end parameter stays 1.0 but now refers to arc 1, whose end is u = 1 in column 4, which is
  // the seam.
  const auto l = rec::load<rec::EdgeLimits>(outLimits.data());
  EXPECT_EQ(l.lastArc, 1);
  EXPECT_EQ(l.t2, 1.0);
}

TEST_F(GeometryChecks, ToarelGivesTheSeamStretchBetweenTwoClosingLinePoints) {
  const auto cylinder = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const void* grid = cylinder.grid.data();
  // The two points name the same closing line from its two sides: x lies on the far border of
  // column 4 (u = 1) and y on the near border of column 1 (u = 0).
  const I4 x[2] = {4, 1}, y[2] = {1, 1};
  const R8 xf[2] = {1.0, 0.7}, yf[2] = {0.0, 0.2};
  I4 handle = 0, start = 0, ier = -1;
  rec::EdgeLimits span{};
  ASSERT_EQ(toarel(grid, x, xf, y, yf, handle, start, &span, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(span.firstArc, 1);
  EXPECT_EQ(span.lastArc, 1);
  // The span is in ascending order although x, at 0.7, was passed first. It covers half of the
  // height of 10, so the length below is 5.
  EXPECT_NEAR(span.t1, 0.2, 1e-15);
  EXPECT_NEAR(span.t2, 0.7, 1e-15);
  R8 length = 0;
  ASSERT_EQ(longa2(5, grid, blk::dataWord(start), &span, length), 0);
  EXPECT_NEAR(length, 5.0, 1e-12);
  // The lent table again; a point off the closing line: 427.
  const I4 kept = handle;
  // The points are swapped and the handle from the first call is passed in again. The table must
  // be reused, not replaced by a second one.
  ASSERT_EQ(toarel(grid, y, yf, x, xf, handle, start, &span, ier), 0);
  EXPECT_EQ(handle, kept);
  // Column 2 with u = 1 is a border between two columns, not the closing line.
  const I4 off[2] = {2, 1};
  EXPECT_EQ(toarel(grid, off, xf, y, yf, handle, start, &span, ier), 1);
  EXPECT_EQ(ier, 427);
  detes(handle);
  // A grid that does not close has no closing line.
  const auto open = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3.0, 0.0, kPi, {1, 0, 0});
  const I4 x2[2] = {2, 1};
  // The table was released above, so the old handle must be cleared before it is passed in again.
  // It has to stay 0 after the refusal, which shows that no table was created.
  handle = 0;
  EXPECT_EQ(toarel(open.grid.data(), x2, xf, y, yf, handle, start, &span, ier), 1);
  EXPECT_EQ(ier, 427);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryChecks, ToarelAndCcvpolAnswer36ForEachRefusal) {
  const auto cylinder = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const I4 x[2] = {4, 1}, y[2] = {1, 1};
  const R8 xf[2] = {1.0, 0.7}, yf[2] = {0.0, 0.2};
  // Each run starts with a zero handle and releases whatever it received, so a refused request
  // cannot leave a table behind for the next run. The returned count of 1 states that toarel makes
  // a single request.
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        I4 handle = 0, start = 0, ier = 0;
        rec::EdgeLimits span{};
        toarel(cylinder.grid.data(), x, xf, y, yf, handle, start, &span, ier);
        if (handle != 0) detes(handle);
        return ier;
      },
      36);
  EXPECT_EQ(requests, 1);
  // The smallest contour ccvpol can run along: one line, joined through ring 122 to an element of
  // type 12. The join has to come before the call, which is given just the contour's number.
  cdb::NewElement l;
  l.type = 246;
  l.zones = {{2, geomrec::lineRecord({0, 0, 0}, {1, 0, 0})}, {3, geomrec::lineLimits(0.0, 1.0)}};
  const I4 line = hostmodel::raw(l);
  cdb::NewElement c;
  c.type = 12;
  c.zones = {{2, {1}}};
  const I4 contour = hostmodel::raw(c);
  cdb::joinRing(122, line, contour);
  const I4 more = testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        I4 length = 0, index = 0, handle = 0, ier = 0;
        rec::EdgeLimits limits{};
        ccvpol(contour, length, index, &limits, handle, ier);
        if (handle != 0) detes(handle);
        return ier;
      },
      36);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometryChecks, CcvpolRunsAlongAContoursMembersByTheirSenses) {
  // Member 1: a line from (3, 0, 0) to the origin, run backwards; member 2: a quarter
  // circle on z = 0 from (3, 0, 0) to (5, 2, 0); member 3: a curve up to (5, 2, 4).
  cdb::NewElement l;
  l.type = 246;
  l.zones = {{2, geomrec::lineRecord({3, 0, 0}, {0, 0, 0})}, {3, geomrec::lineLimits(0.0, 3.0)}};
  const I4 line = hostmodel::raw(l);
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  cdb::NewElement k;
  k.type = 248;
  k.support = plane;
  k.supportKind = 24;
  // A circle of radius 2 about (3, 2), from angle -pi/2 at (3, 0) to angle 0 at (5, 2). Its length
  // is pi.
  k.zones = {{2, geomrec::canonicalRecord(0.0, 3.0, 2.0, 2.0, 0.0, -kPi / 2, 0.0)}};
  const I4 conic = hostmodel::raw(k);
  cdb::NewElement g;
  g.type = 247;
  g.zones = {{2, spaceCurve({segment({5, 2, 0}, {5, 2, 1}), segment({5, 2, 1}, {5, 2, 4})})},
             {3, geomrec::edgeLimits(1, 2, 0.0, 1.0)}};
  const I4 curve = hostmodel::raw(g);
  // The contour's zone 2 starts with the member count in its first 16 bits, followed by one sense
  // bit per member with the highest bit first. 0x80 therefore marks member 1.
  Words record(1, 0);
  rec::setI16(record.data(), 0, 3);
  rec::put<std::uint8_t>(record.data(), 2, 0x80);  // member 1 backwards
  cdb::NewElement c;
  c.type = 12;
  c.zones = {{2, record}};
  const I4 contour = hostmodel::raw(c);
  // The order of joining is the order of the members, and the sense bits refer to it.
  for (const I4 m : {line, conic, curve}) cdb::joinRing(122, m, contour);
  I4 length = 0, index = 0, handle = 0, ier = -1;
  rec::EdgeLimits limits{};
  ASSERT_EQ(ccvpol(contour, length, index, &limits, handle, ier), 0);
  EXPECT_EQ(ier, 0);
  const std::byte* out = blk::dataWord(index);
  // The number of arcs used for the circle is not fixed here. The checks count from both ends: arc
  // 1 is the line, the last two arcs are the curve's segments, and those between belong to the
  // circle.
  const I4 arcs = rec::load<rec::CurveHead>(out).arcs;
  EXPECT_EQ(length, rec::curveWords(out));
  EXPECT_EQ(limits.firstArc, 1);
  EXPECT_EQ(limits.lastArc, arcs);
  EXPECT_EQ(limits.t2, 1.0);
  EXPECT_LT(dist(*geo::spaceCurvePoint(out, 1, 0.0), {0, 0, 0}), 1e-12);
  EXPECT_LT(dist(*geo::spaceCurvePoint(out, 1, 1.0), {3, 0, 0}), 1e-12);
  EXPECT_LT(dist(*geo::spaceCurvePoint(out, 2, 0.0), {3, 0, 0}), 1e-9);
  EXPECT_LT(dist(*geo::spaceCurvePoint(out, arcs - 2, 1.0), {5, 2, 0}), 1e-9);
  EXPECT_LT(dist(*geo::spaceCurvePoint(out, arcs, 1.0), {5, 2, 4}), 1e-12);
  R8 total = 0;
  ASSERT_EQ(longa2(247, nullptr, out, &limits, total), 0);
  // The line gives 3, the quarter circle pi, and the two segments 1 + 3 = 4.
  EXPECT_NEAR(total, 3.0 + kPi + 4.0, 1e-8);
  detes(handle);
  // The four lines of a box face's square, two of them run backwards: one closed polyline.
  const Point3 corner[4] = {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
  // Members 3 and 4 are stored as 3 to 2 and 0 to 3. Reversed, they run 2 to 3 and 3 to 0, which
  // closes the loop 0, 1, 2, 3, 0.
  const int from[4] = {0, 1, 3, 0}, to[4] = {1, 2, 2, 3};  // lower corner to higher, as the box's
  Words square(1, 0);
  rec::setI16(square.data(), 0, 4);
  rec::put<std::uint8_t>(square.data(), 2, 0x30);  // members 3 and 4 backwards
  cdb::NewElement q;
  q.type = 12;
  q.zones = {{2, square}};
  const I4 face = hostmodel::raw(q);
  for (int j = 0; j < 4; ++j) {
    cdb::NewElement m;
    m.type = 246;
    m.zones = {{2, geomrec::lineRecord(corner[from[j]], corner[to[j]])}, {3, geomrec::lineLimits(0.0, 10.0)}};
    cdb::joinRing(122, hostmodel::raw(m), face);
  }
  // The previous table has been released, so its handle must not be offered for reuse.
  handle = 0;
  ASSERT_EQ(ccvpol(face, length, index, &limits, handle, ier), 0);
  const std::byte* loop = blk::dataWord(index);
  ASSERT_EQ(rec::load<rec::CurveHead>(loop).arcs, 4);
  for (int j = 0; j < 4; ++j) {
    EXPECT_LT(dist(*geo::spaceCurvePoint(loop, j + 1, 0.0), corner[j]), 1e-12) << j;
    EXPECT_LT(dist(*geo::spaceCurvePoint(loop, j + 1, 1.0), corner[(j + 1) % 4]), 1e-12) << j;
  }
  detes(handle);
  // A separate zero handle is used for the refused call, since a plane is not a contour.
  I4 notOne = 0;
  EXPECT_EQ(ccvpol(plane, length, index, &limits, notOne, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryChecks, Pnsur4GivesPointAndDerivativesWithTheNormalOutward) {
  // The expected values come from the shape's exact formulas, in grid coordinates that count whole
  // cells: column 2 with u = 0.3 is U = 1.3, and column 4 with u = 1 is U = 4, the closing border.
  const Shape cylinder = shapes()[0];  // axis x = 1, y = 2
  const R8 u[2] = {0.3, 1.0}, v[2] = {0.6, 0.0};
  const I4 iu[2] = {2, 4}, iv[2] = {1, 1};
  // Results are packed three numbers to a point, so point k starts at offset 3 * k.
  R8 p[6], su[6], sv[6];
  ASSERT_EQ(pnsur4(cylinder.record.grid.data(), u, v, iu, iv, 2, p, su, sv), 0);
  for (int k = 0; k < 2; ++k) {
    const R8 U = iu[k] - 1 + u[k], V = iv[k] - 1 + v[k];
    EXPECT_LT(dist(at(p + 3 * k), cylinder.exact(U, V)), 1e-9);
    EXPECT_LT(dist(at(su + 3 * k), cylinder.exactDerivative(U, V, 1, 0)), 1e-6);
    EXPECT_LT(dist(at(sv + 3 * k), cylinder.exactDerivative(U, V, 0, 1)), 1e-6);
    const Point3 n = cross(at(su + 3 * k), at(sv + 3 * k));
    // Subtracting the axis point at the same height leaves the radial direction, so a positive
    // product means that su x sv points away from the axis.
    EXPECT_GT(dot(n, sub(at(p + 3 * k), {1, 2, at(p + 3 * k)[2]})), 0.0);
  }
  const Words plane = geomrec::planeRecord({0, 0, 1}, {0, 1, 0}, {0, 0, 1});
  const R8 a[1] = {2}, b[1] = {3};
  const I4 one[1] = {1};
  // On a plane the parameters are lengths along U and V: (0, 0, 1) + 2 (0, 1, 0) + 3 (0, 0, 1) =
  // (0, 2, 4).
  ASSERT_EQ(pnsur4(plane.data(), a, b, one, one, 1, p, su, sv), 0);
  EXPECT_LT(dist(at(p), {0, 2, 4}), 1e-15);
  EXPECT_EQ(at(su), (Point3{0, 1, 0}));
  const I4 outside[1] = {9};
  EXPECT_EQ(pnsur4(cylinder.record.grid.data(), a, b, outside, one, 1, p, su, sv), 1);
}

TEST_F(GeometryChecks, AriesRelocatesAPointOnAnEdge) {
  const auto cylinder = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3.0);
  const I4 edge = cylinder.lateralEdges[1][1];  // the bottom half from angle pi to 2 pi
  const EdgeRecords r = recordsOf(edge);
  const R8 point[3] = {3 * std::cos(1.3 * kPi), 3 * std::sin(1.3 * kPi), 0.0};
  I4 arc = 0, ier = -1;
  R8 t = -1;
  ASSERT_EQ(aries(point, r.support, r.kind, r.curve, r.limits, arc, t, ier), 0);
  ASSERT_GT(arc, 0);
  R8 q[3] = {};
  I4 status = 0;
  // The arc and parameter are not compared with fixed numbers. They are turned back into a point,
  // which must be the one that was asked for.
  ASSERT_EQ(xptare(r.curve, arc, t, r.support, 5, q, status), 0);
  EXPECT_LT(dist(at(q), at(point)), 1e-9);
  // A point away from the edge is not an error: the call still returns 0, and arc 0 is the sign
  // that nothing was found.
  const R8 far[3] = {0, 0, 5};
  ASSERT_EQ(aries(far, r.support, r.kind, r.curve, r.limits, arc, t, ier), 0);
  EXPECT_EQ(arc, 0);
}

TEST_F(GeometryChecks, PtsucaGivesTheDescriptionsParametersCanalKindsIncluded) {
  const std::vector<Shape> all = shapes();
  const Shape& cylinder = all[0];
  const Shape& torus = all[2];
  // Kinds 5, 7, 11 and 22 (the kind-7 layout) at grid points.
  Words canal2 = cylinder.record.zone51;
  rec::setI16(canal2.data(), 0, 22);
  // Kind 21: the cylinder's straight spine; kind 24: the torus's circular spine.
  Words canal1(16, 0), canal4(16, 0);
  // The same cylinder as a radius of 2 about a straight spine of length 4. Here the first
  // parameter runs along the spine and the second is the angle, the reverse of the cylinder's own
  // description: V = 0.2 gives s2 = 0.8, and U = 1.5 gives t2 = 0.75 pi.
  rec::store(canal1.data(), rec::CanalDescription{{21, 0, 0, 0}, {1, 2, 3}, 2.0, 0.0, {0, 0, 1}, {1, 0, 0}, 0, 4, 0, 2 * kPi});
  rec::store(canal4.data(), rec::CanalDescription{{24, 0, 0, 0}, {5, 0, 0}, 1.0, 5.0, {0, 1, 0}, {1, 0, 0}, 0, 2 * kPi, 0, 2 * kPi});
  for (const auto& [U, V] : {std::pair{0.3, 0.2}, {1.5, 0.7}, {3.9, 0.95}}) {
    R8 s = 0, t = 0, s2 = 0, t2 = 0;
    I4 ier = -1;
    const Point3 c = cylinder.exact(U, V);
    ASSERT_EQ(ptsuca(c.data(), cylinder.record.zone51.data(), s, t, ier), 0);
    EXPECT_NEAR(s, 2 * kPi * U / 4, 1e-9);
    EXPECT_NEAR(t, V, 1e-9);
    ASSERT_EQ(ptsuca(c.data(), canal2.data(), s2, t2, ier), 0);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(t2, t);
    ASSERT_EQ(ptsuca(c.data(), canal1.data(), s2, t2, ier), 0);
    EXPECT_NEAR(s2, 4 * V, 1e-12);
    EXPECT_NEAR(t2, s, 1e-12);
    // The torus has four rows, so V is scaled by 4 to reach a grid coordinate, and its second
    // angle is then 2 pi V.
    const Point3 x = torus.exact(U, 4 * V);
    ASSERT_EQ(ptsuca(x.data(), torus.record.zone51.data(), s, t, ier), 0);
    EXPECT_NEAR(s, 2 * kPi * U / 4, 1e-9);
    EXPECT_NEAR(t, 2 * kPi * V, 1e-9);
    ASSERT_EQ(ptsuca(x.data(), canal4.data(), s2, t2, ier), 0);
    EXPECT_NEAR(s2, s, 1e-12);
    EXPECT_NEAR(t2, t, 1e-12);
  }
  R8 s = 0, t = 0;
  I4 ier = 0;
  // The point is 2.01 from the axis of a surface of radius 2, so it is off the surface by 0.01.
  const R8 off[3] = {1, 2 + 2.01, 5};
  EXPECT_EQ(ptsuca(off, canal1.data(), s, t, ier), 1);
  EXPECT_EQ(ier, 23);
  // A point on the axis has no direction from which an angle could be taken.
  const R8 onAxis[3] = {1, 2, 5};
  EXPECT_EQ(ptsuca(onAxis, cylinder.record.zone51.data(), s, t, ier), 1);
  EXPECT_EQ(ier, 23);
  Words revolution(11, 0);
  rec::setI16(revolution.data(), 0, 6);
  EXPECT_EQ(ptsuca(off, revolution.data(), s, t, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryChecks, KlgvdiYsrselAndLplnor) {
  const auto model = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3.0);
  const I4 surface = hostmodel::num(model.surface);
  const R8 axis[3] = {0, 0, 1};
  I4 index = 0, ier = -1;
  // The answer is 1 when the given direction goes with u and 2 when it goes with v.
  ASSERT_EQ(klgvdi(surface, axis, index, ier), 0);
  EXPECT_EQ(index, 2);  // v runs along the axis
  // Along the derivative in u there.
  const R8 half[1] = {0.5};
  const I4 one[1] = {1};
  R8 p[3], su[3], sv[3];
  ASSERT_EQ(pnsur4(zone(model.surface, 2), half, half, one, one, 1, p, su, sv), 0);
  ASSERT_EQ(klgvdi(surface, su, index, ier), 0);
  EXPECT_EQ(index, 1);
  const I4 plane = hostmodel::num(model.planes[0]);
  EXPECT_EQ(klgvdi(plane, axis, index, ier), 1);  // both parameters normal to the axis
  EXPECT_EQ(ier, 23);

  I4 counts[2] = {0, 0};
  ASSERT_EQ(ysrsel(surface, counts, ier), 0);
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 1);
  ASSERT_EQ(ysrsel(plane, counts, ier), 0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  // For a curve, only the first count is written. The 9 must survive the call.
  counts[1] = 9;
  ASSERT_EQ(ysrsel(hostmodel::num(model.seam.element), counts, ier), 0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 9);
  ASSERT_EQ(ysrsel(hostmodel::num(model.bottomArcs[0].element), counts, ier), 0);
  EXPECT_EQ(counts[0], 1);
  ASSERT_EQ(ysrsel(hostmodel::num(model.lateralEdges[0][1]), counts, ier), 0);
  EXPECT_EQ(counts[0], rec::load<rec::CurveHead>(requiredZone(model.lateralEdges[0][1], 2)).arcs);
  // An unknown element and a known element of an unsuitable type get different codes, 14 and 27.
  EXPECT_EQ(ysrsel(999999, counts, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(ysrsel(hostmodel::num(model.faces[0]), counts, ier), 1);
  EXPECT_EQ(ier, 27);

  const std::byte* record = zone(model.planes[0], 2);
  EXPECT_EQ(lplnor(record), -1);
  R8 scaled[9];
  std::memcpy(scaled, record, sizeof scaled);
  // The record is stored coordinate by coordinate as origin, U, V, so U occupies places 1, 4 and
  // 7, and V places 2, 5 and 8. lplnor answers -1 for unit, perpendicular directions and 0
  // otherwise.
  for (const int k : {1, 4, 7}) scaled[k] *= 1.001;  // |U| = 1.001
  EXPECT_EQ(lplnor(scaled), 0);
  std::memcpy(scaled, record, sizeof scaled);
  for (const int k : {2, 5, 8}) scaled[k] += 0.01 * scaled[k - 1];  // U . V = 0.01
  EXPECT_EQ(lplnor(scaled), 0);
}

TEST_F(GeometryChecks, DftplDefinesATemporaryPlane) {
  // The layout is that of a plane record, but the 9s in the origin places must be ignored: the
  // origin comes from the separate argument, as the check for (1, 2, 3) shows.
  const R8 values[9] = {9, 0, 1, 9, 1, 0, 9, 0, 0};  // U = y, V = x: the side of -z
  const R8 origin[3] = {1, 2, 3};
  I4 plane = 0, ier = -1;
  const std::size_t before = hosttest::temporaryCount();
  ASSERT_EQ(dftpl(-1, -1, 24, values, origin, plane, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hosttest::temporaryCount(), before + 1);
  EXPECT_EQ(leltem(plane), -1);
  I4 type = 0, subtype = 0;
  lectyp(plane, type, subtype);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, 24);
  const auto p = rec::load<rec::PlaneRecord>(zone(plane, 2));
  EXPECT_EQ(p.origin(), (Point3{1, 2, 3}));
  EXPECT_EQ(cross(p.u(), p.v()), (Point3{0, 0, -1}));
  // One definition is refused, and plane must be cleared to 0 so that the number from the
  // successful call is not mistaken for a new element.
  hosttest::refuseDefinitions(1);
  EXPECT_EQ(dftpl(-1, -1, 24, values, origin, plane, ier), 1);
  EXPECT_EQ(ier, 200);
  EXPECT_EQ(plane, 0);
  // U and V are both (1, 0, 0), so they span no plane.
  const R8 parallel[9] = {0, 1, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(dftpl(-1, -1, 24, parallel, origin, plane, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryChecks, TofaofSavesTheSwitchAndTofaonRestoresIt) {
  EXPECT_TRUE(hosttest::faceOutput());
  // The saved value is -1 for on and 0 for off, and the caller keeps it until the matching tofaon.
  I4 saved = 0;
  tofaof(saved);
  EXPECT_EQ(saved, -1);
  EXPECT_FALSE(hosttest::faceOutput());
  // The 7 is neither of the two saved values, so it shows that tofaof really writes its argument.
  I4 inner = 7;
  tofaof(inner);  // nested: the inner bracket saw it off
  EXPECT_EQ(inner, 0);
  // Restoring the inner value leaves the output off, because it was off when the inner bracket
  // began. Only the outer value switches it on again.
  tofaon(inner);
  EXPECT_FALSE(hosttest::faceOutput());
  tofaon(saved);
  EXPECT_TRUE(hosttest::faceOutput());
  tofaof(saved);
  tofaon(1);  // true switches on
  EXPECT_TRUE(hosttest::faceOutput());
  host::reset();
  EXPECT_TRUE(hosttest::faceOutput());
}

}  // namespace
