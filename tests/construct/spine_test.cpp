// Curves of a contour made to run their way (consen) and a sweep's spine from its guide
// chain (ytcrsp, with the decomposition ytdecc).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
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
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/growlist.h"
#include "support/refusal.h"

namespace {

// Builds lines, arcs, conics, contours and general curves, and checks what consen, ytcrsp, ytdecc
// and ytcotg make of them. The routines under test take element numbers while the reading helpers
// take pointers, so the tests convert between the two all along. consen turns curves round in
// place, ytcrsp makes a new spine element, and ytdecc and ytcotg return tables that the caller
// releases. Results are read back as end points, stored conic records and lengths. Many tests also
// compare live element and table counts, because a leftover would not show in the geometry.
constexpr R8 kPi = std::numbers::pi;

// Kind, code and text must match in the same entry, and the text is compared whole, so trailing
// blanks as in "YTCRSP  " count.
bool logged(hostlog::Kind kind, I4 code, std::string_view text) {
  for (const auto& e : hostlog::entries())
    if (e.kind == kind && e.code == code && e.text == text) return true;
  return false;
}

// Goes one step down the components link. The type codes 246, 247 and 248 tested below belong to
// this geometry, not to the element above it.
I4 geometryOf(I4 element) {
  I4 g = 0;
  lecchn(elemtype::kLinkComponents, element, 0, g);
  return g;
}

// The start point is in 0 to 2 and the end point in 3 to 5. The status is dropped, so a failed
// call shows only through the values.
std::vector<R8> ends(I4 element) {
  std::vector<R8> p(6);
  I4 ier = 0;
  tmnext(element, p.data(), ier);
  return p;
}

// Returns a copy of the record in zone 2, so it has to be read again after consen has changed the
// curve.
rec::CanonicalCurveRecord conicOf(I4 element) {
  I4 address = 0, length = 0;
  adres1(geometryOf(element), 2, address, length);
  return rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(address));
}

// Works out the length by geometry type: a line from its parameters in zone 3, a circle from its
// record in zone 2, and a general curve by longa from both zones.
R8 lengthOf(I4 element) {
  const I4 g = geometryOf(element);
  const I4 type = elemtype::lectypRaw(g);
  I4 z2 = 0, l2 = 0, z3 = 0, l3 = 0;
  adres1(g, 2, z2, l2);
  adres1(g, 3, z3, l3);
  if (type == 246) {
    const auto p = rec::load<rec::LineParameters>(blk::zoneStart(z3));
    // A line's parameter runs in units of length, so its range is the length: 0 to 4 gives 4.
    return p.t2 - p.t1;
  }
  if (type == 248) {
    const auto c = rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(z2));
    // Radius times angle: a quarter turn at radius 5 gives 5 pi / 2, about 7.85.
    return c.a * (c.t2 - c.t1);  // circles only
  }
  std::vector<R8> work(256);
  return longa(blk::zoneStart(z2), blk::zoneStart(z3), work.data());
}

// Gives each test a fresh host and a shared plane z = 0 on which the arcs and edges are laid.
class Spine : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, elemtype::kSharedPlane);
  }
  // An arc of radius 5 about (cx, cy) in the shared plane, from angle t1 to t2.
  hostmodel::Wire arc(R8 t1, R8 t2, R8 cx = 0.0, R8 cy = 0.0) {
    return hostmodel::conic(geomrec::canonicalRecord(0.0, cx, cy, 5.0, 0.0, t1, t2), plane);
  }
  I4 plane = 0;
};

// ---- consen ----

TEST_F(Spine, ConsenReversesCurvesOfSenseMinusOneWithTheirEdges) {
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const auto b = hostmodel::line({4, 0, 0}, {4, 3, 0});
  // The edge is tied to the first line's geometry, so reversing that line has to turn the edge as
  // well.
  const I4 edge = hostmodel::segment(plane, {0, 0}, {4, 0}, a.geometry);
  const auto c = arc(0.0, kPi / 2);
  const auto h = hostmodel::conic(geomrec::canonicalRecord(1.5, 0.0, 2.0, 1.0, 0.5, 1.0, 2.0), plane);
  // Taken before the call, because consen changes the curve in place.
  const std::vector<R8> before = ends(c.element);
  const I4 numbers[4] = {hostmodel::num(a.element), hostmodel::num(b.element), hostmodel::num(c.element),
                         hostmodel::num(h.element)};
  const I4 signs[4] = {-1, 1, -1, -1};
  const I4 count = 4;
  hostlog::clear();
  I4 ier = -1;
  // One contour of four curves. With a plane number of 0 the given signs decide which curves are
  // turned.
  consen(1, &count, numbers, signs, 0, ier);
  ASSERT_EQ(ier, 0);
  const auto la = ends(a.element);
  EXPECT_NEAR(la[0], 4.0, 1e-12);
  EXPECT_NEAR(la[3], 0.0, 1e-12);
  EXPECT_NEAR(ends(b.element)[4], 3.0, 1e-12);  // sign 1: untouched
  // Three curves are reversed but just the first line carries an edge, hence a single message.
  ASSERT_EQ(hostlog::count(hostlog::Kind::Graphic, "RI143267 ARETE INVERSEE:OK"), 1u);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Graphic)->element, edge);
  // The edge now runs from (4, 0) to (0, 0).
  const auto le = ends(edge);
  EXPECT_NEAR(le[0], 4.0, 1e-9);
  EXPECT_NEAR(le[3], 0.0, 1e-9);
  // A circle arc: range (3 pi/2, 2 pi) on the plane turned round, its ends swapped.
  const auto r = conicOf(c.element);
  // Seen on the turned plane an angle t becomes 2 pi - t and the limits swap to stay ascending: 0
  // and pi / 2 give 3 pi / 2 and 2 pi.
  EXPECT_NEAR(r.t1, 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(r.t2, 2 * kPi, 1e-12);
  EXPECT_EQ(r.phi, 0.0);
  const std::vector<R8> after = ends(c.element);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(after[k], before[3 + k], 1e-9);
    EXPECT_NEAR(after[3 + k], before[k], 1e-9);
  }
  // Another conic: range (-2, -1), the centre's y negated, the angle 2 pi - angle.
  const auto q = conicOf(h.element);
  // Here the limits are negated and swapped with no full turn added: 1 and 2 give -2 and -1.
  EXPECT_NEAR(q.t1, -2.0, 1e-15);
  EXPECT_NEAR(q.t2, -1.0, 1e-15);
  EXPECT_NEAR(q.cy, -2.0, 1e-15);
  EXPECT_NEAR(q.phi, 2 * kPi - 0.5, 1e-15);
}

// A general curve (a join at a corner) reversed, its description made again; every
// allocation refused in turn leaves no table.
TEST_F(Spine, ConsenReversesAGeneralCurveAndRefusesInTurn) {
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0}), b = hostmodel::line({4, 0, 0}, {4, 3, 0});
  I4 general = 0, ier = 0;
  ASSERT_EQ(toccmm(1, a.element, b.element, general, ier), 0);
  // Confirms that the join made a general curve; a line or a conic here would leave that branch of
  // consen untried.
  ASSERT_EQ(elemtype::lectypRaw(geometryOf(general)), 247);
  const auto line = hostmodel::line({0, 5, 0}, {4, 5, 0});
  // The edge is not used by name; it is there so that the refused allocations also meet a line
  // that has an edge.
  hostmodel::segment(plane, {0, 5}, {4, 5}, line.geometry);
  const I4 numbers[2] = {hostmodel::num(general), hostmodel::num(line.element)};
  const I4 signs[2] = {-1, -1}, count = 2;
  consen(1, &count, numbers, signs, 0, ier);
  ASSERT_EQ(ier, 0);
  const auto e = ends(general);
  // The join ran from (0, 0) to (4, 3), so the reversed curve starts at (4, 3) and ends at the
  // origin.
  EXPECT_NEAR(e[0], 4.0, 1e-9);
  EXPECT_NEAR(e[1], 3.0, 1e-9);
  EXPECT_NEAR(e[3], 0.0, 1e-9);
  EXPECT_NEAR(e[4], 0.0, 1e-9);
  I4 zone = 0, length = 0;
  EXPECT_EQ(adres1(geometryOf(general), 45, zone, length), 0);
  // The attempts share the same two curves, and a completed call turns them again, so the status
  // is checked here and not the direction.
  testsupport::refuseEachAllocationInTurn([] {}, [&] {
    I4 code = 0;
    consen(1, &count, numbers, signs, 0, code);
    return code;
  }, 36);
}

// With a plane a failing temporary face reverses nothing and erases nothing but its own: an
// edge already on the curve stays.
TEST_F(Spine, ConsenWithAFailingFaceAndOtherTypes) {
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const I4 edge = hostmodel::segment(plane, {0, 0}, {4, 0}, a.geometry);
  const I4 one = 1, sign = -1;
  I4 number = hostmodel::num(a.element), ier = 0;
  const std::size_t live = hosttest::liveCount();
  hostlog::clear();
  // A nonzero plane number makes consen build a temporary face from the contour, and a single open
  // line cannot bound one.
  consen(1, &one, &number, &sign, hostmodel::num(plane), ier);
  EXPECT_NE(ier, 0);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "CONSEN;");
  // The open contour: the face refused (stage 6), or made and its senses refused (30).
  const I4 code = hostlog::last(hostlog::Kind::Trace)->code;
  // The trace is the stage times 1000 plus the status, so either stage is accepted with whatever
  // status came back.
  EXPECT_TRUE(code == 6000 + ier || code == 30000 + ier) << code;
  EXPECT_NEAR(ends(a.element)[0], 0.0, 1e-12);  // nothing reversed
  // The edge was on the line before the call, so cleaning up the temporary face must not take it
  // along.
  EXPECT_EQ(lecefa(edge), 0);
  EXPECT_EQ(hosttest::liveCount(), live);
  // The number of the line's geometry instead of its element is refused by type, at stage 3 with
  // status 27.
  number = hostmodel::num(a.geometry);
  consen(1, &one, &number, &sign, 0, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_TRUE(logged(hostlog::Kind::Trace, 3027, "CONSEN;"));
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// With a plane the senses come from a temporary face: an outer contour counter-clockwise
// and a hole clockwise stay; the other way round both are reversed.  The face and its
// edges never stay.
TEST_F(Spine, ConsenTakesTheSensesOfAPlanarFace) {
  // Corners are listed counter-clockwise and reversed on request before the lines are drawn, so
  // each line still runs from one corner to the next and the last closes the loop.
  const auto square = [](R8 lo, R8 hi, bool ccw) {
    std::vector<hostmodel::V3> c{{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}};
    if (!ccw) std::reverse(c.begin(), c.end());
    std::vector<I4> lines;
    for (std::size_t k = 0; k < 4; ++k) lines.push_back(hostmodel::line(c[k], c[(k + 1) % 4]).element);
    return lines;
  };
  for (const bool ccw : {true, false}) {
    SCOPED_TRACE(ccw);
    // The reset discards the plane made by the fixture, so it is made again for each round.
    host::reset();
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, elemtype::kSharedPlane);
    // The hole gets the opposite sense to the outer square, so a round has either both contours
    // right or both wrong.
    const auto outer = square(0, 10, ccw), hole = square(3, 6, !ccw);
    std::vector<I4> numbers;
    for (const I4 e : outer) numbers.push_back(hostmodel::num(e));
    for (const I4 e : hole) numbers.push_back(hostmodel::num(e));
    std::vector<std::vector<R8>> before;
    for (const I4 e : outer) before.push_back(ends(e));
    for (const I4 e : hole) before.push_back(ends(e));
    const I4 counts[2] = {4, 4};
    // Every sign says keep, so a reversal in the second round can only come from the face.
    const std::vector<I4> signs(8, 1);
    const std::size_t live = hosttest::liveCount();
    hostlog::clear();
    I4 ier = -1;
    consen(2, counts, numbers.data(), signs.data(), hostmodel::num(plane), ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(hosttest::liveCount(), live);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    for (std::size_t k = 0; k < 8; ++k) {
      const auto now = ends(hostmodel::ptr(numbers[k]));
      // Picks which old end the new start must equal: index 0 is the old start (kept), index 3 the
      // old end (reversed).
      const std::size_t start = ccw ? 0 : 3;
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(now[std::size_t(j)], before[k][start + std::size_t(j)], 1e-9) << k;
    }
  }
}

// ---- ytcrsp ----

struct Made {
  // The -1 values show up any output that ytcrsp left unset.
  I4 spine = -1, flag = -1, ier = -1;
};
// The guides are pointers and are converted here, but the relimiting element must already be a
// number; 0 means none.
Made spineOf(const std::vector<I4>& guides, I4 relimiting = 0) {
  Made m;
  std::vector<I4> numbers;
  for (I4 g : guides) numbers.push_back(hostmodel::num(g));
  ytcrsp(numbers.data(), I4(numbers.size()), relimiting, m.spine, m.flag, m.ier);
  return m;
}
I4 pointerOf(I4 number) {
  I4 p = 0, ier = 0;
  giucnz(number, p, ier);
  return p;
}

TEST_F(Spine, GuideChainsJoinedIntoOneSpine) {
  const std::size_t tables = hosttest::liveTableCount();
  {
    const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
    // Counted after the guide is drawn, so the difference is what ytcrsp itself leaves.
    const std::size_t elements = hosttest::liveCount();
    const Made m = spineOf({a.element});
    ASSERT_EQ(m.ier, 0);
    EXPECT_EQ(m.flag, 0);
    ASSERT_NE(m.spine, 0);
    // Even a single guide gives a new element, so the caller may erase the spine without losing
    // the guide.
    EXPECT_NE(pointerOf(m.spine), a.element);
    EXPECT_NEAR(lengthOf(pointerOf(m.spine)), 4.0, 1e-12);
    EXPECT_EQ(hosttest::liveCount(), elements + 2);  // the spine and its line only
  }
  {
    const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0}), b = hostmodel::line({4, 0, 0}, {7, 0, 0}),
               c = hostmodel::line({7, 0, 0}, {10, 0, 0});
    const std::size_t elements = hosttest::liveCount();
    const Made m = spineOf({a.element, b.element, c.element});
    ASSERT_EQ(m.ier, 0);
    const I4 s = pointerOf(m.spine);
    // Lines in one direction join into a plain line, not a general curve: 4 + 3 + 3 = 10.
    EXPECT_EQ(elemtype::lectypRaw(geometryOf(s)), 246);
    EXPECT_NEAR(lengthOf(s), 10.0, 1e-12);
    EXPECT_EQ(hosttest::liveCount(), elements + 2);
  }
  {
    // Line, tangent quarter circle of radius 5, line: one general curve.
    const auto a = hostmodel::line({-10, -5, 0}, {0, -5, 0});
    const auto q = arc(3 * kPi / 2, 2 * kPi);
    const auto b = hostmodel::line({5, 0, 0}, {5, 10, 0});
    const Made m = spineOf({a.element, q.element, b.element});
    ASSERT_EQ(m.ier, 0);
    EXPECT_EQ(m.flag, 0);
    const I4 s = pointerOf(m.spine);
    EXPECT_EQ(elemtype::lectypRaw(geometryOf(s)), 247);
    // The two lines give 10 each and the quarter circle 5 pi / 2, about 27.85 in all.
    EXPECT_NEAR(lengthOf(s), 20 + 5 * kPi / 2, 1e-6);
  }
  {
    const auto a = arc(kPi, 2 * kPi), b = arc(0.0, kPi / 2);
    const Made m = spineOf({a.element, b.element});
    ASSERT_EQ(m.ier, 0);
    const auto r = conicOf(pointerOf(m.spine));
    EXPECT_NEAR(r.t1, kPi, 1e-12);
    // The second arc's range 0 to pi / 2 is moved up a full turn to follow on from 2 pi, so the
    // joined arc ends at 5 pi / 2.
    EXPECT_NEAR(r.t2, 5 * kPi / 2, 1e-12);
  }
  {
    // The second guide drawn backwards: joined reversed, the guide itself unchanged.
    const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0}), b = hostmodel::line({10, 0, 0}, {4, 0, 0});
    const Made m = spineOf({a.element, b.element});
    ASSERT_EQ(m.ier, 0);
    const auto e = ends(pointerOf(m.spine));
    EXPECT_NEAR(e[0], 0.0, 1e-9);
    EXPECT_NEAR(e[3], 10.0, 1e-9);
    EXPECT_NEAR(ends(b.element)[0], 10.0, 1e-12);
  }
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(Spine, ASquareCornerIsABreakAndAGapAFailure) {
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0}), b = hostmodel::line({4, 0, 0}, {4, 3, 0});
  std::size_t elements = hosttest::liveCount();
  hostlog::clear();
  Made m = spineOf({a.element, b.element});
  EXPECT_EQ(m.ier, 0);
  // A corner is reported through the flag with status 0 and no spine, so a caller has to look at
  // the flag as well as the status.
  EXPECT_EQ(m.flag, 1);
  EXPECT_EQ(m.spine, 0);
  EXPECT_TRUE(logged(hostlog::Kind::Trace, 1, "IDIAG YTCOTG SPINE KO"));
  EXPECT_EQ(hosttest::liveCount(), elements);
  // The second line starts 0.01 beyond the end of the first. That is a failure, status 15 traced
  // at stage 17, and not a break.
  const auto c = hostmodel::line({4.01, 0, 0}, {8, 0, 0});
  elements = hosttest::liveCount();
  hostlog::clear();
  m = spineOf({a.element, c.element});
  EXPECT_EQ(m.ier, 15);
  EXPECT_EQ(m.spine, 0);
  EXPECT_TRUE(logged(hostlog::Kind::Trace, 17015, "YTCRSP  "));
  EXPECT_EQ(hosttest::liveCount(), elements);
  // An empty chain.
  m = spineOf({});
  EXPECT_EQ(m.ier, 27);
  EXPECT_EQ(m.spine, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Spine, AContourAndALineMakeFourPieces) {
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0}), b = hostmodel::line({4, 0, 0}, {8, 0, 0}),
             c = hostmodel::line({8, 0, 0}, {10, 0, 0});
  const I4 contour = hostmodel::contour({a.element, b.element, c.element}, {1, 1, 1});
  const auto d = hostmodel::line({10, 0, 0}, {12, 0, 0});
  const I4 numbers[2] = {hostmodel::num(contour), hostmodel::num(d.element)};
  PieceDescriptor pieces{};
  I4 ier = -1;
  ytdecc(numbers, 2, blk::data().base, pieces, ier);
  ASSERT_EQ(ier, 0);
  // The contour is taken apart into its three lines and the single line is added: 3 + 1 = 4.
  EXPECT_EQ(pieces.count, 4);
  EXPECT_NE(pieces.handle, 0);
  I4 e = 0;
  for (I4 k = 1; k <= pieces.count; ++k) {
    // start is a zero-based offset in integers from the base while k counts from 1, hence the - 1.
    const I4 number = reinterpret_cast<const I4*>(blk::data().base)[pieces.start + k - 1];
    // The pieces are elements of their own, which the caller erases one by one. The table holding
    // their numbers is released only after the loop has read them.
    mbueff(pointerOf(number), e);
  }
  detes(pieces.handle);
  const Made m = spineOf({contour, d.element});
  ASSERT_EQ(m.ier, 0);
  EXPECT_NEAR(lengthOf(pointerOf(m.spine)), 12.0, 1e-9);
}

TEST_F(Spine, RelimitedByAPlaneOrALine) {
  // The plane stands at z = 7 while the spine is expected at z = 0: it supplies the normal, and
  // the start of the path fixes the height.
  const I4 top = hostmodel::plane({0, 0, 7}, {1, 0, 0}, {0, 1, 0});
  const auto up = hostmodel::line({0, 0, 0}, {0, 0, 1});
  // A slot path climbing out of z = 0 is laid on z = 0 through its start.
  const auto a = hostmodel::line({0, 0, 0}, {10, 0, 3}), b = hostmodel::line({10, 0, 3}, {20, 0, 3});
  // The same result is wanted from a plane, a line element and a line's geometry; for a line its
  // direction serves as the normal.
  for (I4 relimiting : {top, up.element, up.geometry}) {
    const std::size_t elements = hosttest::liveCount();
    const Made m = spineOf({a.element, b.element}, hostmodel::num(relimiting));
    ASSERT_EQ(m.ier, 0);
    ASSERT_NE(m.spine, 0);
    const auto e = ends(pointerOf(m.spine));
    EXPECT_NEAR(e[2], 0.0, 1e-9);
    // The path's end (20, 0, 3) is laid down along z to (20, 0, 0).
    EXPECT_NEAR(e[3], 20.0, 1e-9);
    EXPECT_NEAR(e[5], 0.0, 1e-9);
    EXPECT_EQ(hosttest::liveCount(), elements + 2);
    I4 ier = 0;
    // The spine is erased so that it does not pile up over the three rounds.
    mbueff(pointerOf(m.spine), ier);
  }
  // A guide along the plane's normal has nothing left on the plane.
  const auto z = hostmodel::line({1, 1, 0}, {1, 1, 5});
  hostlog::clear();
  Made m = spineOf({z.element}, hostmodel::num(top));
  // The guide runs along z and shrinks to a point on the plane, which gives status 26 at stage 26.
  EXPECT_EQ(m.ier, 26);
  EXPECT_TRUE(logged(hostlog::Kind::Trace, 26026, "YTCRSP  "));
  const I4 surface = hostmodel::surface(hostmodel::Words{0});
  hostlog::clear();
  // A surface is neither a plane nor a line, so it cannot give a normal and is refused with status
  // 14.
  m = spineOf({a.element}, hostmodel::num(surface));
  EXPECT_EQ(m.ier, 14);
  EXPECT_TRUE(logged(hostlog::Kind::Trace, 19014, "YTCRSP  "));
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Spine, EachAllocationRefusedInTurn) {
  // Three pieces on one line (a join of lines makes its general form only when asked, and
  // the general join's own refusals are its own test's).
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 1.2}), b = hostmodel::line({4, 0, 1.2}, {7, 0, 2.1});
  const auto c = hostmodel::line({7, 0, 2.1}, {10, 0, 3});
  const I4 top = hostmodel::plane({0, 0, 7}, {1, 0, 0}, {0, 1, 0});
  for (I4 relimiting : {I4(0), top}) {
    std::size_t elements = 0;
    I4 spine = 0;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          elements = hosttest::liveCount();
          hostlog::clear();
        },
        [&] {
          const Made m = spineOf({a.element, b.element, c.element}, relimiting ? hostmodel::num(relimiting) : 0);
          spine = m.spine;
          if (m.ier != 0) {
            // A failed attempt must leave no partly built elements, so the count has to match the
            // one taken in the first callable.
            EXPECT_EQ(hosttest::liveCount(), elements);
          }
          return m.ier;
        },
        36, [&] {
          I4 ier = 0;
          if (spine != 0) mbueff(pointerOf(spine), ier);
          // Cleared after the erase so that the same spine is not erased again after a later
          // attempt.
          spine = 0;
        });
  }
}

}  // namespace

namespace {

// ---- ytcotg ----

struct Breaks {
  I4 count = -1, ier = -1;
  GrowList table{};
  std::vector<std::array<R8, 6>> records;  // element before, arc, parameter, after, arc, parameter
};

// Runs ytcotg on element pointers, copies its break records into plain arrays and releases the
// table before returning.
Breaks junctions(const std::vector<I4>& elements, I4 closed, R8 threshold, I4 mode = 1) {
  std::vector<I4> numbers;
  for (const I4 e : elements) numbers.push_back(hostmodel::num(e));
  Breaks b;
  // Filled with 9 so that the zeros expected for a chain without breaks must have been written by
  // ytcotg.
  I4 header[5] = {9, 9, 9, 9, 9};
  ytcotg(numbers.data(), I4(numbers.size()), closed, threshold, mode, b.count, blk::data().base, header, b.ier);
  // Copies the five integers over the GrowList, which relies on that type beginning with the same
  // fields in the same order.
  std::memcpy(&b.table, header, sizeof header);
  for (I4 k = 1; k <= b.table.count; ++k) {
    // start counts 32-byte records from the base, so record k begins at (start + k - 1) * 32.
    const std::byte* r = blk::data().base + std::ptrdiff_t(b.table.start + k - 1) * 32;
    // Each side of a junction takes 16 bytes: two integers and a real. The integers are widened to
    // reals so that one array holds the record.
    b.records.push_back({R8(rec::i32at(r, 0)), R8(rec::i32at(r, 4)), rec::f64at(r, 8), R8(rec::i32at(r, 16)),
                         R8(rec::i32at(r, 20)), rec::f64at(r, 24)});
  }
  // The handle value stays in the result after the release, so use it only to tell whether a table
  // was made.
  if (b.table.handle != 0) detes(b.table.handle);
  return b;
}

TEST_F(Spine, JunctionsOfLinesAndArcs) {
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const auto b = hostmodel::line({4, 0, 0}, {4, 3, 0});
  // Two lines at 90 degrees, threshold 0.5: one record, the end of the first and the start
  // of the second.
  const Breaks corner = junctions({a.element, b.element}, 0, 0.5);
  EXPECT_EQ(corner.ier, 0);
  EXPECT_EQ(corner.count, 1);
  EXPECT_EQ(corner.table.kind, -32);
  ASSERT_EQ(corner.records.size(), 1u);
  const auto& r = corner.records[0];
  EXPECT_EQ(r[0], hostmodel::num(a.element));
  // A line has no arcs, so its arc number is 0.
  EXPECT_EQ(r[1], 0);
  EXPECT_NEAR(r[2], 4.0, 1e-12);  // the first line's end parameter
  EXPECT_EQ(r[3], hostmodel::num(b.element));
  EXPECT_NEAR(r[5], 0.0, 1e-12);
  // Just above the angle: nothing; a closed triangle-free chain of two lines back to the
  // start breaks twice more at its closing junction, recorded last (n before, 1 after).
  EXPECT_EQ(junctions({a.element, b.element}, 0, kPi / 2 + 1e-9).count, 0);
  const auto c = hostmodel::line({4, 3, 0}, {0, 0, 0});
  // closed = 1 adds the junction from the last line back to the first; the three turns are all
  // well above 0.5.
  const Breaks triangle = junctions({a.element, b.element, c.element}, 1, 0.5);
  EXPECT_EQ(triangle.count, 3);
  ASSERT_EQ(triangle.records.size(), 3u);
  EXPECT_EQ(triangle.records[2][0], hostmodel::num(c.element));
  EXPECT_EQ(triangle.records[2][3], hostmodel::num(a.element));
  // One line or one conic: nothing and no table.
  const Breaks one = junctions({a.element}, 0, 0.5);
  // A single open line has no junction, so no table is allocated and there is nothing to release.
  EXPECT_EQ(one.count, 0);
  EXPECT_EQ(one.table.handle, 0);
  EXPECT_EQ(one.table.capacity, 0);
  const Breaks conic = junctions({arc(0, kPi / 2).element}, 0, 0.5);
  EXPECT_EQ(conic.count, 0);
  EXPECT_EQ(conic.table.kind, 0);
  // A general curve whose two arcs meet at a right angle: one arc junction, the curve on
  // both sides with parameters 1 and 0.
  I4 general = 0, ier = 0;
  ASSERT_EQ(toccmm(1, a.element, b.element, general, ier), 0);
  const Breaks bent = junctions({general}, 0, 0.5);
  EXPECT_EQ(bent.count, 1);
  ASSERT_EQ(bent.records.size(), 1u);
  EXPECT_EQ(bent.records[0][0], hostmodel::num(general));
  EXPECT_EQ(bent.records[0][3], hostmodel::num(general));
  // The break lies between consecutive arcs, so the arc after is the arc before plus one.
  EXPECT_EQ(bent.records[0][4], bent.records[0][1] + 1);
  EXPECT_EQ(bent.records[0][2], 1.0);
  EXPECT_EQ(bent.records[0][5], 0.0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Spine, JunctionsRefuseOtherTypesAndTables) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  hostlog::clear();
  const Breaks other = junctions({box.faces[0]}, 0, 0.5);
  EXPECT_EQ(other.ier, 202);
  // A face is not a curve that can be examined: status 202 at stage 29 makes 29202.
  EXPECT_TRUE(logged(hostlog::Kind::Trace, 29202, "YTCOTG  "));
  const auto a = hostmodel::line({0, 0, 0}, {4, 0, 0});
  const auto b = hostmodel::line({4, 0, 0}, {4, 3, 0});
  // junctions() releases whatever table it was given, so a completed attempt does not disturb the
  // final table count.
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return junctions({a.element, b.element}, 0, 0.5).ier; }, 36);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

}  // namespace
