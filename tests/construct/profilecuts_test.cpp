// Profile pieces: copies of curve and edge elements (kludup) and the pieces of a profile
// curve (prxdcd).

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/curverecords.h"
#include "support/refusal.h"

namespace {

using testsupport::SpacePolyArc;

// Just the latest trace counts: -1 comes back if there is none or if another routine traced last.
// The names are compared with their padding, as in "KLUDUP  " and "PRXDCD; ".
I4 lastTrace(std::string_view name) {
  const auto* e = hostlog::last(hostlog::Kind::Trace);
  return e != nullptr && e->text == name ? e->code : -1;
}

// A failing lookup gives an empty vector, so two elements for which it fails compare equal.
std::vector<std::uint64_t> zoneWords(I4 element, I4 zone) {
  I4 a = 0, l = 0;
  if (adres1(element, zone, a, l) != 0) return {};
  const auto* w = reinterpret_cast<const std::uint64_t*>(blk::zoneStart(a));
  return {w, w + l};
}

// An element of type 3 holds its limits on its geometry, reached through the component link;
// anything else is read directly. The element must have a zone 3, since the address is used
// without a check.
rec::CurveLimits limitsOf(I4 element) {
  I4 g = element;
  if (elemtype::resolvedType(element) == 3) lecchn(elemtype::kLinkComponents, element, 0, g);
  I4 a = 0, l = 0;
  adres1(g, 3, a, l);
  return rec::load<rec::CurveLimits>(blk::zoneStart(a));
}

// The end points of a piece (a number or a pointer).
std::array<R8, 6> endsOf(I4 piece, bool number) {
  // The flag is needed because the routines differ in what they return: the pieces of dixcrv are
  // numbers, those of prxdrt and prxdcd are pointers.
  I4 p = piece, ier = 0;
  if (number) giucnz(piece, p, ier);
  std::array<R8, 6> e{};
  tmnext(p, e.data(), ier);
  return e;
}

// The end is 0 for the start and 1 for the finish, which picks entries 0 and 1 or 3 and 4. The
// test curves are flat, and z is not compared.
void expectPoint(const std::array<R8, 6>& e, int end, R8 x, R8 y, const char* what) {
  EXPECT_NEAR(e[std::size_t(3 * end)], x, 1e-9) << what;
  EXPECT_NEAR(e[std::size_t(3 * end + 1)], y, 1e-9) << what;
}

I4 supportOf(I4 element) {
  I4 s = 0, t = 0;
  recfon(element, s, t);
  return s;
}

// A straight arc, a curved one tangent to it, a break, a curved one: (0,0,0) - (1,0,0) -
// (2,1,0) - (3,2,0).
std::vector<std::uint64_t> brokenCurve() {
  // Each list holds the coefficients of one coordinate by rising power of t, with t from 0 to 1.
  // The arcs are (t, 0), (1 + t, t²) and (2 + t², 1 + t). At (1,0) both tangents are (1,0), so the
  // joint is smooth; at (2,1) the tangent (1,2) meets (0,1), which is the break.
  return testsupport::spaceCurve({SpacePolyArc{{{{0, 1}, {0, 0}, {0, 0}}}},
                                  SpacePolyArc{{{{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}}},
                                  SpacePolyArc{{{{2, 0, 1}, {1, 1, 0}, {0, 0, 0}}}}});
}

class Pieces : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  I4 plane = 0;
};

TEST_F(Pieces, KludupCopiesEachKindFromItsOwnRecords) {
  const auto line = hostmodel::line({0, 0, 0}, {3, 0, 0});
  // Limits inside the end arcs, 0.25 and 0.75, make the comparison of zone 3 say more than whole
  // arcs would.
  const auto curve = hostmodel::curve(brokenCurve(), geomrec::edgeLimits(1, 3, 0.25, 0.75));
  const auto conic = hostmodel::conic(geomrec::canonicalRecord(0, 1, 1, 2, 0, 0, 1), plane);
  const I4 edge = hostmodel::segment(plane, {0, 0}, {1, 1});
  for (const I4 original : {line.geometry, curve.geometry, conic.geometry, edge}) {
    I4 copy = 0, ier = -1;
    EXPECT_EQ(kludup(original, 0, copy, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, original);
    EXPECT_EQ(elemtype::lectypRaw(copy), elemtype::lectypRaw(original));
    EXPECT_EQ(zoneWords(copy, 2), zoneWords(original, 2));
    if (original != conic.geometry) {
      EXPECT_EQ(zoneWords(copy, 3), zoneWords(original, 3));
    }
    // The plane is neither temporary nor in another model, so the copy must refer to the same
    // plane instead of a duplicate.
    if (original == conic.geometry || original == edge) {
      EXPECT_EQ(supportOf(copy), plane) << "support shared";
    }
  }
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(Pieces, KludupDuplicatesATemporaryOrForeignSupportAndSharesTheOthers) {
  struct Case {
    const char* what;
    bool temporary;
    I4 subtype;
    bool otherModel;
    bool shared;
  };
  for (const Case& c : {Case{"current model", false, 0, false, true}, Case{"temporary", true, 0, false, false},
                        Case{"subtype 24 in the second model", false, elemtype::kSharedPlane, false, true},
                        Case{"another model", false, 0, true, false}}) {
    // The reset also undoes the change of current model made by an earlier row.
    host::reset();
    I4 support = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, c.subtype);
    if (c.temporary) cdb::setFlags(support, true, true, false, false);
    const auto conic = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 1, 0, 0, 2), support);
    // The switch comes after the conic is made: conic and support stay in the first model, and the
    // copy is asked for while the new one is current.
    if (c.otherModel) hosttest::setCurrentModel(hosttest::newModel());
    I4 copy = 0, ier = -1;
    EXPECT_EQ(kludup(conic.geometry, 0, copy, ier), 0) << c.what;
    EXPECT_EQ(ier, 0) << c.what;
    // Comparing the equality with the flag tests both directions: a needless duplicate fails a
    // shared row, and a shared support fails the others.
    EXPECT_EQ(supportOf(copy) == support, c.shared) << c.what;
    if (!c.shared) {
      EXPECT_EQ(elemtype::lectypRaw(supportOf(copy)), elemtype::kPlane) << c.what;
      EXPECT_EQ(zoneWords(supportOf(copy), 2), zoneWords(support, 2)) << c.what;
    }
  }
}

TEST_F(Pieces, KludupRefusesOtherTypesAndLeavesNothingAfterAFailure) {
  const auto line = hostmodel::line({0, 0, 0}, {3, 0, 0});
  // The start value 7 shows that the refusal sets the result to 0 instead of leaving it alone.
  I4 copy = 7, ier = 0;
  // The line's element is refused here, although its geometry is accepted by the test of the four
  // kinds.
  EXPECT_EQ(kludup(line.element, 0, copy, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(lastTrace("KLUDUP  "), 1027);

  // The duplicated support goes with a refused definition.
  I4 support = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  // A temporary support forces a duplicate, so the copy takes two definitions: first the plane,
  // then the conic. Refusing the second leaves a finished duplicate that kludup has to remove.
  cdb::setFlags(support, true, true, false, false);
  const auto conic = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 1, 0, 0, 2), support);
  const std::size_t before = hosttest::liveCount();
  hosttest::refuseDefinitions(2);
  EXPECT_EQ(kludup(conic.geometry, 0, copy, ier), 1);
  hosttest::refuseDefinitions(0);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  // The division drops the ier and keeps the place: any code from 6000 to 6999 passes, whatever
  // error the refused definition gives.
  EXPECT_EQ(lastTrace("KLUDUP  ") / 1000, 6);
}

TEST_F(Pieces, PrxdcdGivesACanonicalCurveItselfAndASmoothCurveOneNewPiece) {
  const auto conic = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 1, 0, 0, 2), plane);
  const auto smooth = hostmodel::curve(testsupport::spaceCurve({SpacePolyArc{{{{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}}}}),
                                       geomrec::edgeLimits(1, 1, 0.0, 1.0));
  struct Case {
    I4 input, type;
    bool itself;
  };
  // Each curve is given once as element and once as geometry, and the answer must be the same. The
  // conic comes back as its geometry in both cases.
  for (const Case& c : {Case{conic.element, 248, true}, Case{conic.geometry, 248, true},
                        Case{smooth.element, 247, false}, Case{smooth.geometry, 247, false}}) {
    std::vector<I4> pieces(4, 0), types(4, 0);
    I4 count = 0, lines = -1, extra = -1, ier = -1;
    EXPECT_EQ(prxdcd(c.input, 1, pieces.data(), count, types.data(), lines, extra, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(types[0], c.type);
    EXPECT_EQ(elemtype::lectypRaw(pieces[0]), c.type);
    // For the conic the piece is the input geometry; for the smooth curve an equal pointer would
    // mean that no new piece was made.
    EXPECT_EQ(pieces[0] == (c.type == 248 ? conic.geometry : smooth.geometry), c.itself);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(extra, 0);
  }
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  std::vector<I4> pieces(4, 0), types(4, 0);
  I4 count = 0, lines = 0, extra = 0, ier = 0;
  // A line is refused as a whole here, although lines do occur among the pieces cut from a curve.
  EXPECT_EQ(prxdcd(line.element, 1, pieces.data(), count, types.data(), lines, extra, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lastTrace("PRXDCD; "), 2027);
}

// A closed curve of two curved arcs meeting at corners: (0,0) - (1,0) below the axis, back
// above it.
std::vector<std::uint64_t> closedLoop() {
  // The arcs are (t, t² - t) and (1 - t, t - t²), with middles at (0.5, -0.25) and (0.5, 0.25). At
  // (1,0) the tangent turns from (1,1) to (-1,1), and at (0,0) from (-1,-1) to (1,-1), so both
  // joints are corners.
  return testsupport::spaceCurve({SpacePolyArc{{{{0, 1, 0}, {0, -1, 1}, {0, 0, 0}}}},
                                  SpacePolyArc{{{{1, -1, 0}, {0, 1, -1}, {0, 0, 0}}}}});
}

TEST_F(Pieces, ABrokenCurveGivesTwoSmoothPiecesTwoRunsAndThreePrismPieces) {
  for (const I4 sense : {1, -1}) {
    host::reset();
    const auto c = hostmodel::curve(brokenCurve(), geomrec::edgeLimits(1, 3, 0.0, 1.0));
    const I4 number = hostmodel::num(c.element);
    std::vector<I4> pieces(8, 0), types(8, 0);
    I4 count = 0, lines = 0, extra = 0, ier = -1;
    const bool reversed = sense == -1;

    // dixcrv: arcs 1-2 (tangent there), then arc 3 after the break.
    EXPECT_EQ(dixcrv(number, sense, 0, count, pieces.data(), ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(count, 2);
    // A reversed sense turns round the order in which the pieces are listed, not the pieces: the
    // one starting at (0,0) still starts there but comes second. The indexes below undo that
    // order, so both senses share the same expectations.
    const I4 first = pieces[reversed ? 1 : 0], second = pieces[reversed ? 0 : 1];
    expectPoint(endsOf(first, true), 0, 0, 0, "dixcrv first start");
    expectPoint(endsOf(first, true), 1, 2, 1, "dixcrv first end");
    expectPoint(endsOf(second, true), 0, 2, 1, "dixcrv second start");
    expectPoint(endsOf(second, true), 1, 3, 2, "dixcrv second end");
    // The first piece spans arcs 1 to 2, so the smooth joint at (1,0) was not cut.
    const auto l = limitsOf(hostmodel::ptr(first));
    EXPECT_EQ(l.firstArc, 1);
    EXPECT_EQ(l.lastArc, 2);

    // prxdrt: the straight arc a line, arcs 2-3 one curve.
    EXPECT_EQ(prxdrt(c.element, sense, pieces.data(), count, types.data(), lines, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(types[reversed ? 1 : 0], 246);
    EXPECT_EQ(types[reversed ? 0 : 1], 247);
    expectPoint(endsOf(pieces[reversed ? 0 : 1], false), 0, 1, 0, "prxdrt run start");
    expectPoint(endsOf(pieces[reversed ? 0 : 1], false), 1, 3, 2, "prxdrt run end");

    // prxdcd: the line, then the run cut at its break; the run itself is erased.
    const std::size_t curvesBefore = hosttest::liveCount(247);
    // The count before includes the curves left by the two calls above, so the difference belongs
    // to this call alone. It makes two curves that stay; a difference of three would mean that the
    // uncut run was still there.
    EXPECT_EQ(prxdcd(c.geometry, sense, pieces.data(), count, types.data(), lines, extra, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(lines, 1);
    // The extra count is the pieces gained by cutting runs: two runs became three pieces.
    EXPECT_EQ(extra, 1);
    const std::vector<I4> expected = reversed ? std::vector<I4>{247, 247, 246} : std::vector<I4>{246, 247, 247};
    EXPECT_EQ(std::vector<I4>(types.begin(), types.begin() + 3), expected);
    expectPoint(endsOf(pieces[reversed ? 0 : 2], false), 1, 3, 2, "prxdcd last piece end");
    EXPECT_EQ(hosttest::liveCount(247), curvesBefore + 2) << "the cut run left behind";
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

TEST_F(Pieces, DixcrvFlagOneMakesANewPieceOfASmoothCurveAndACuspBreaks) {
  const auto smooth = hostmodel::curve(testsupport::spaceCurve({SpacePolyArc{{{{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}}}}),
                                       geomrec::edgeLimits(1, 1, 0.25, 0.75));
  std::vector<I4> pieces(4, 0);
  I4 count = 0, ier = -1;
  EXPECT_EQ(dixcrv(hostmodel::num(smooth.element), 1, 0, count, pieces.data(), ier), 0);
  ASSERT_EQ(count, 1);
  // With flag 0 a curve that needs no cut is its own single piece, and the input number comes
  // back. With flag 1 the same curve gives a new element that keeps the limits 0.25 and 0.75.
  EXPECT_EQ(pieces[0], hostmodel::num(smooth.element));
  EXPECT_EQ(dixcrv(hostmodel::num(smooth.element), 1, 1, count, pieces.data(), ier), 0);
  ASSERT_EQ(count, 1);
  EXPECT_NE(pieces[0], hostmodel::num(smooth.element));
  const auto l = limitsOf(hostmodel::ptr(pieces[0]));
  EXPECT_EQ(l.firstArc, 1);
  EXPECT_EQ(l.lastArc, 1);
  EXPECT_DOUBLE_EQ(l.t1, 0.25);
  EXPECT_DOUBLE_EQ(l.t2, 0.75);

  // The second arc turns straight back: its tangent lies on the same line, the other way.
  const auto cusp = hostmodel::curve(testsupport::spaceCurve({SpacePolyArc{{{{0, 1, 0}, {0, 0, 1}, {0, 0, 0}}}},
                                                              SpacePolyArc{{{{1, -1, 0}, {1, -2, 3}, {0, 0, 0}}}}}),
                                     geomrec::edgeLimits(1, 2, 0.0, 1.0));
  // The first arc ends at (1,1) with tangent (1,2), and the second leaves with (-1,-2). The two
  // are parallel, so a check of the line alone would see no break; the count of 2 requires the
  // direction to be compared as well.
  EXPECT_EQ(dixcrv(hostmodel::num(cusp.element), 1, 0, count, pieces.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(count, 2);
}

TEST_F(Pieces, ARangeWrappedPastTheLastArcIsCutOnTheDoubledRecord) {
  // From the middle of arc 2 round through the corner at the start to the middle of arc 1.
  const auto c = hostmodel::curve(closedLoop(), geomrec::edgeLimits(2, 3, 0.5, 0.5));
  std::vector<I4> pieces(8, 0), types(8, 0);
  I4 count = 0, lines = 0, extra = 0, ier = -1;
  // The record has two arcs, so arc 3 is arc 1 met a second time. The range 2 to 3 with both
  // parameters at 0.5 runs from (0.5, 0.25) through (0,0) to (0.5, -0.25).
  EXPECT_EQ(dixcrv(hostmodel::num(c.element), 1, 0, count, pieces.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(count, 2);
  expectPoint(endsOf(pieces[0], true), 0, 0.5, 0.25, "first start");
  expectPoint(endsOf(pieces[0], true), 1, 0, 0, "first end");
  expectPoint(endsOf(pieces[1], true), 0, 0, 0, "second start");
  expectPoint(endsOf(pieces[1], true), 1, 0.5, -0.25, "second end");

  EXPECT_EQ(prxdrt(c.geometry, 1, pieces.data(), count, types.data(), lines, ier), 0);
  EXPECT_EQ(ier, 0);
  // Neither arc is straight, so the range is one run, with the corner at (0,0) left inside.
  ASSERT_EQ(count, 1);
  expectPoint(endsOf(pieces[0], false), 0, 0.5, 0.25, "run start");
  expectPoint(endsOf(pieces[0], false), 1, 0.5, -0.25, "run end");

  EXPECT_EQ(prxdcd(c.element, 1, pieces.data(), count, types.data(), lines, extra, ier), 0);
  // The run is cut at that corner: one run gives two pieces, hence one extra.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(extra, 1);
}

TEST_F(Pieces, RangesOutsideTheRecordAreRefusedBeforeTheWalk) {
  struct Case {
    I4 first, last;
  };
  // The record has two arcs, four when doubled. The rows break one bound each: a first arc below
  // 1, a first arc past 2, a last arc before the first, and a last arc past 4.
  for (const Case& r : {Case{0, 1}, Case{3, 3}, Case{2, 1}, Case{1, 5}}) {
    host::reset();
    const auto c = hostmodel::curve(closedLoop(), geomrec::edgeLimits(r.first, r.last, 0.0, 1.0));
    const std::size_t before = hosttest::liveCount();
    std::vector<I4> pieces(16, 0), types(16, 0);
    I4 count = 0, lines = 0, extra = 0, ier = 0;
    EXPECT_EQ(dixcrv(hostmodel::num(c.element), 1, 1, count, pieces.data(), ier), 1);
    EXPECT_EQ(ier, 27);
    // Each routine must refuse the range under its own name. The three codes differ in the leading
    // part and share the final 27.
    EXPECT_EQ(lastTrace("DIXCRV;"), 13027) << r.first << ".." << r.last;
    EXPECT_EQ(prxdrt(c.element, 1, pieces.data(), count, types.data(), lines, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(lastTrace("PRXDRT; "), 12027);
    EXPECT_EQ(prxdcd(c.element, 1, pieces.data(), count, types.data(), lines, extra, ier), 1);
    EXPECT_EQ(lastTrace("PRXDCD; "), 5027);
    EXPECT_EQ(count, 0);
    // One count taken before the first call serves for all three, since none of them may leave a
    // piece.
    EXPECT_EQ(hosttest::liveCount(), before);
  }
}

TEST_F(Pieces, EachAllocationRefusedLeavesNoTableAndNoPiece) {
  hostmodel::Wire c{};
  std::size_t before = 0;
  std::vector<I4> pieces(8, 0), types(8, 0);
  // The store is reset and the curve built anew, so the wire, the count and the pieces must be
  // shared by reference; a wire kept from before the reset would point at an element that is gone.
  const auto setup = [&] {
    host::reset();
    c = hostmodel::curve(brokenCurve(), geomrec::edgeLimits(1, 3, 0.0, 1.0));
    before = hosttest::liveCount();
  };
  // The error goes back unchanged after the check, so the caller can tell a refused attempt from a
  // successful one.
  const auto check = [&](I4 ier) {
    if (ier != 0) {
      EXPECT_EQ(hosttest::liveCount(), before) << "pieces left";
    }
    return ier;
  };
  I4 count = 0, lines = 0, extra = 0, ier = 0;
  EXPECT_GT(testsupport::refuseEachAllocationInTurn(setup, [&] {
              dixcrv(hostmodel::num(c.element), 1, 1, count, pieces.data(), ier);
              return check(ier);
            }, 36), 1);
  // The sense -1 takes the failures through the reversed listing as well.
  EXPECT_GT(testsupport::refuseEachAllocationInTurn(setup, [&] {
              prxdrt(c.element, -1, pieces.data(), count, types.data(), lines, ier);
              return check(ier);
            }, 36), 0);
  EXPECT_GT(testsupport::refuseEachAllocationInTurn(setup, [&] {
              prxdcd(c.element, 1, pieces.data(), count, types.data(), lines, extra, ier);
              return check(ier);
            }, 36), 2);
}

TEST_F(Pieces, TheBoundOfAWrappedRangeCoversItsPieces) {
  // Once round from the middle of arc 1: three runs between the two corners.
  const auto c = hostmodel::curve(closedLoop(), geomrec::edgeLimits(1, 3, 0.5, 0.5));
  // The range covers the second half of arc 1, the whole of arc 2 and, as arc 3, the first half of
  // arc 1. The cuts at (1,0) and (0,0) give three pieces from a record of two arcs, so a bound
  // taken from the arcs of the record alone would be too small.
  I4 bound = 0, ier = -1;
  prxmjo(&c.element, 1, bound, ier);
  EXPECT_EQ(ier, 0);
  std::vector<I4> pieces(8, 0);
  I4 count = 0;
  EXPECT_EQ(dixcrv(hostmodel::num(c.element), 1, 0, count, pieces.data(), ier), 0);
  EXPECT_EQ(count, 3);
  EXPECT_GE(bound, count);
}

}  // namespace
