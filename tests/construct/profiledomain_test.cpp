// The pieces of a closed planar profile (anadom), the erasure of construction elements
// (prxeff) and the shape class of a profile element (yttycr).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "elements/registry.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "report/glue.h"
#include "report/rptobject.h"
#include "shared/elemtypes.h"
#include "support/curverecords.h"
#include "support/refusal.h"

namespace {

using testsupport::SpacePolyArc;

// The pieces of all members stand in one list, each with its sense; perMember tells how many
// consecutive entries belong to each member.
struct Result {
  I4 answer = 0, ier = -1, pieces = 0, members = 0;
  std::vector<I4> numbers, senses, perMember;
};

// The three tables have 32 places, and anadom is not told the size, so a profile with more pieces
// needs larger ones. They keep their full length afterwards: the entries past the returned counts
// are filler and must not be compared.
Result analyse(const std::vector<I4>& elements, I4 mode) {
  Result r;
  r.numbers.assign(32, 0);
  r.senses.assign(32, 0);
  r.perMember.assign(32, 0);
  r.answer = anadom(I4(elements.size()), elements.data(), mode, r.pieces, r.numbers.data(), r.senses.data(), r.members,
                    r.perMember.data(), r.ier);
  return r;
}

I4 typeOfNumber(I4 number) {
  I4 p = 0, e = 0;
  giucnz(number, p, e);
  return elemtype::resolvedType(p);
}

// Records are numbered from 1. Without a recording report the list is expected to be empty.
std::vector<I4> recordTypes() {
  I4 n = 0;
  istenb(n);
  std::vector<I4> t;
  for (I4 p = 1; p <= n; ++p) {
    I4 type = 0, e = 0;
    istere(p, type, e);
    t.push_back(type);
  }
  return t;
}

// A straight arc, a curved one tangent to it, a break, a curved one.
hostmodel::Wire brokenCurve() {
  return hostmodel::curve(testsupport::spaceCurve({SpacePolyArc{{{{0, 1}, {0, 0}, {0, 0}}}},
                                                   SpacePolyArc{{{{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}}},
                                                   SpacePolyArc{{{{2, 0, 1}, {1, 1, 0}, {0, 0, 0}}}}}),
                          geomrec::edgeLimits(1, 3, 0.0, 1.0));
}

class Profile : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  // This runs even when an ASSERT ends a test early, so a report switched on there cannot reach
  // the next test.
  void TearDown() override { report(false); }
  // The switch cell and a recording report.
  void report(bool on) {
    I4 sw = on ? 1 : 0, value = on ? 1 : 0, status = 0;
    swcxr1(1, sw);
    swcrep(1, value);
    // A report still open is ended before the mode changes, whichever way the switch goes; a new
    // one is started only when turning on.
    ZORRptObject::EndReport();
    ZORRptObject::SetCurrentMode(on ? 1 : 0);
    if (on) istocr(&status);
  }
  // The unit square as a contour of four line elements.
  I4 squareContour() {
    // Each line begins where the one before ends, and the last returns to (0,0,0), so the contour
    // is closed and all senses agree.
    const std::vector<hostmodel::Wire> l{hostmodel::line({0, 0, 0}, {1, 0, 0}), hostmodel::line({1, 0, 0}, {1, 1, 0}),
                                         hostmodel::line({1, 1, 0}, {0, 1, 0}), hostmodel::line({0, 1, 0}, {0, 0, 0})};
    const std::vector<I4> members{l[0].element, l[1].element, l[2].element, l[3].element};
    const std::vector<std::int8_t> senses(4, 0);
    const I4 one = 1;
    I4 contour = 0, ier = 0;
    creccv(4, members.data(), senses.data(), one, &one, 0, 0, &contour, ier);
    EXPECT_EQ(ier, 0);
    // The contour is built from pointers, but anadom takes numbers.
    return hostmodel::num(contour);
  }
};

TEST_F(Profile, ModeZeroCopiesTheContoursMembersAndReportsTheContourReplaced) {
  // The copying must be the same with and without a report; the records are what may differ.
  for (const bool on : {true, false}) {
    host::reset();
    report(on);
    const I4 contour = squareContour();
    const std::size_t before = hosttest::liveCount();
    const Result r = analyse({contour}, 0);
    ASSERT_EQ(r.ier, 0);
    EXPECT_EQ(r.pieces, 4);
    // One contour goes in, but its four lines are counted as the members, one piece each.
    EXPECT_EQ(r.members, 4);
    for (I4 k = 0; k < 4; ++k) {
      EXPECT_EQ(r.perMember[std::size_t(k)], 1);
      EXPECT_EQ(r.senses[std::size_t(k)], 1);
      EXPECT_EQ(typeOfNumber(r.numbers[std::size_t(k)]), 2);
    }
    EXPECT_GT(hosttest::liveCount(), before) << "new elements";
    // The contour is built while the report is already on, yet one record is expected: the one for
    // the replacement.
    EXPECT_EQ(recordTypes(), on ? std::vector<I4>{4} : std::vector<I4>{});
    if (on) {
      // The record must name the contour that was passed in and give the number of elements that
      // took its place, here four.
      I4 count = 0, kind = 0, type = 0, number = 0, e = 0;
      isterm0(1, count, kind, type, number, e);
      EXPECT_EQ(count, 4);
      EXPECT_EQ(number, contour);
      EXPECT_EQ(type, 3);
    }
    report(false);
  }
}

TEST_F(Profile, ModeZeroDuplicatesSingleElementsWithTheirSenses) {
  report(true);
  // Going round from (0,0), the first two lines run with the path. The third is drawn from (0,10)
  // to (10,10) and the fourth from (0,0) to (0,10), both against it, which gives the senses 1, 1,
  // -1, -1.
  const std::vector<hostmodel::Wire> top{hostmodel::line({0, 0, 10}, {10, 0, 10}),
                                         hostmodel::line({10, 0, 10}, {10, 10, 10}),
                                         hostmodel::line({0, 10, 10}, {10, 10, 10}),
                                         hostmodel::line({0, 0, 10}, {0, 10, 10})};
  std::vector<I4> numbers;
  for (const auto& w : top) numbers.push_back(hostmodel::num(w.element));
  const Result r = analyse(numbers, 0);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.pieces, 4);
  EXPECT_EQ(std::vector<I4>(r.senses.begin(), r.senses.begin() + 4), (std::vector<I4>{1, 1, -1, -1}));
  for (I4 k = 0; k < 4; ++k) EXPECT_NE(r.numbers[std::size_t(k)], numbers[std::size_t(k)]);
  // Single elements are recorded one by one, four records of type 2, where a contour gives one
  // record of type 4.
  EXPECT_EQ(recordTypes(), (std::vector<I4>{2, 2, 2, 2}));
  for (const auto& w : top) EXPECT_TRUE(cdb::flags(w.element).live) << "input kept";
}

TEST_F(Profile, NonzeroModesCutTheGeneralCurves) {
  struct Case {
    I4 mode, curvePieces;
    std::vector<I4> types;
  };
  // Mode 1 cuts at the break and leaves the straight arc in the first curve: curve, curve. Mode 2
  // separates the straight arc and keeps the break: line, curve. Mode 3 does both: line, curve,
  // curve. The last type in each row is the closing line.
  for (const Case& c : {Case{1, 2, {3, 3, 2}}, Case{2, 2, {2, 3, 2}}, Case{3, 3, {2, 3, 3, 2}}}) {
    host::reset();
    const auto curve = brokenCurve();
    // The line from (3,2) back to (0,0) closes the profile, since the broken curve alone is open.
    const auto back = hostmodel::line({3, 2, 0}, {0, 0, 0});
    const std::size_t curvesBefore = hosttest::liveCount(247);
    const Result r = analyse({hostmodel::num(curve.element), hostmodel::num(back.element)}, c.mode);
    ASSERT_EQ(r.ier, 0) << c.mode;
    EXPECT_EQ(r.members, 2);
    EXPECT_EQ(r.perMember[0], c.curvePieces) << c.mode;
    EXPECT_EQ(r.perMember[1], 1);
    ASSERT_EQ(r.pieces, c.curvePieces + 1);
    std::vector<I4> types;
    for (I4 k = 0; k < r.pieces; ++k) types.push_back(typeOfNumber(r.numbers[std::size_t(k)]));
    EXPECT_EQ(types, c.types) << c.mode;
    for (I4 k = 0; k < r.pieces; ++k) EXPECT_EQ(r.senses[std::size_t(k)], 1);
    // Mode 3 erases its intermediate pieces: only the input and the curved pieces are left.
    I4 curved = 0;
    for (const I4 t : types) curved += t == 3;
    // In mode 3 the growth must be two, one for each curved piece; a third would be the run from
    // which they were cut.
    EXPECT_EQ(hosttest::liveCount(247), curvesBefore + std::size_t(curved)) << c.mode;
    EXPECT_TRUE(cdb::flags(curve.element).live);
  }
}

TEST_F(Profile, AFailureLeavesNoPieceCopyOrDuplicate) {
  // Elements apart: sensco refuses them.
  const auto a = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const auto b = hostmodel::line({5, 0, 0}, {6, 0, 0});
  // The gap between x = 1 and x = 5 cannot be chained, and the error 15 shows again in the trace
  // code 4015.
  Result r = analyse({hostmodel::num(a.element), hostmodel::num(b.element)}, 0);
  EXPECT_EQ(r.answer, 1);
  EXPECT_EQ(r.ier, 15);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ANADOM;");
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4015);

  // Mode 0 exercises the copying of a contour, mode 3 the cutting with its intermediate pieces.
  for (const I4 mode : {0, 3}) {
    std::vector<I4> numbers;
    std::size_t before = 0;
    // Everything is rebuilt because the reset discards the elements; the numbers and the count are
    // therefore taken anew.
    const auto setup = [&] {
      host::reset();
      const I4 contour = squareContour();
      const auto curve = brokenCurve();
      const auto close = hostmodel::line({3, 2, 0}, {0, 0, 0});
      // The square apart from the open profile would fail sensco: the curve and its closing
      // line, then the square alone.
      numbers = mode == 0 ? std::vector<I4>{contour} : std::vector<I4>{hostmodel::num(curve.element),
                                                                         hostmodel::num(close.element)};
      before = hosttest::liveCount();
    };
    testsupport::refuseEachAllocationInTurn(setup, [&] {
      const Result x = analyse(numbers, mode);
      // A failing call must remove the copies finished before the refusal and also report no
      // pieces, so that nobody reads numbers of erased elements.
      if (x.ier != 0) {
        EXPECT_EQ(hosttest::liveCount(), before) << "mode " << mode;
        EXPECT_EQ(x.pieces, 0);
      }
      return x.ier;
    }, 36);
  }
}

TEST_F(Profile, PrxeffErasesFacesWithTheirLimitedSurfaceOnce) {
  const I4 surface = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, 3.0));
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> edges;
  // A face of three edges; its edges are erased after it.
  const auto faceOn = [&](I4 support, R8 u0) {
    // The triangle has corners at u0, u0 + 0.2 and u0 + 0.1, and its third edge ends where the
    // first begins.
    const I4 e1 = hostmodel::segment(support, {u0, 0.1}, {u0 + 0.2, 0.1});
    const I4 e2 = hostmodel::segment(support, {u0 + 0.2, 0.1}, {u0 + 0.1, 0.3});
    const I4 e3 = hostmodel::segment(support, {u0 + 0.1, 0.3}, {u0, 0.1});
    for (const I4 e : {e1, e2, e3}) edges.push_back(hostmodel::num(e));
    return hostmodel::face({{e1, e2, e3}});
  };
  // The first two faces share one surface, at u from 0.1 to 0.3 and from 0.5 to 0.7, and the third
  // lies on the plane.
  const I4 f1 = faceOn(surface, 0.1), f2 = faceOn(surface, 0.5), f3 = faceOn(plane, 0.1);
  // The entries 0 and -3 name no element and must be passed over without an error. The edges
  // follow the faces because the faces are built on them.
  std::vector<I4> list{0, hostmodel::num(f1), -3, hostmodel::num(f2), hostmodel::num(f3)};
  list.insert(list.end(), edges.begin(), edges.end());
  I4 ier = -1;
  EXPECT_EQ(prxeff(list.data(), I4(list.size()), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_FALSE(cdb::flags(f1).live);
  EXPECT_FALSE(cdb::flags(f2).live);
  EXPECT_FALSE(cdb::flags(f3).live);
  // The surface is not in the list: it goes because the faces on it are erased, and sharing it
  // between two faces must not lead to a second erasure.
  EXPECT_FALSE(cdb::flags(surface).live) << "the limited surface erased";
  EXPECT_TRUE(cdb::flags(plane).live) << "a plane stays";

  const std::vector<I4> zeros{0, 0};
  EXPECT_EQ(prxeff(zeros.data(), 2, ier), 0);
  // A positive number that belongs to no element is an error, unlike 0 or a negative entry.
  const std::vector<I4> unknown{987654};
  EXPECT_EQ(prxeff(unknown.data(), 1, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2027);

  host::reset();
  // The numbers collected so far belong to the store before the reset and would name nothing, or
  // something else, in the new list.
  edges.clear();
  const I4 g = faceOn(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, 3.0)), 0.1);
  std::vector<I4> one{hostmodel::num(g)};
  one.insert(one.end(), edges.begin(), edges.end());
  // The first function is empty, so nothing is rebuilt between attempts: each one works on what
  // the refused one before it left.
  testsupport::refuseEachAllocationInTurn([] {}, [&] {
    I4 e = 0;
    prxeff(one.data(), I4(one.size()), e);
    return e;
  }, 36);
}

TEST_F(Profile, YttycrTellsALineAPlanarCurveAndATwistedOne) {
  const auto line = hostmodel::line({1, 2, 3}, {4, 6, 3});
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 2, 0, 0, 3), plane);
  // The curve (t, t², t³) does not lie in any plane, which makes it the third class.
  const auto twisted = hostmodel::curve(testsupport::spaceCurve({SpacePolyArc{{{{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}}}),
                                        geomrec::edgeLimits(1, 1, 0.0, 1.0));
  struct Case {
    I4 element, shapeClass;
  };
  for (const Case& c : {Case{line.element, 1}, Case{circle.element, 2}, Case{twisted.element, 3}}) {
    R8 frame[9], l[6], measures[3];
    I4 shapeClass = -1, ier = -1;
    // Tables are counted apart from elements, since the routine needs a point table while it works
    // and has to free it on return.
    const std::size_t tables = hosttest::liveTableCount();
    EXPECT_EQ(yttycr(hostmodel::num(c.element), shapeClass, frame, l, measures, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(shapeClass, c.shapeClass);
    EXPECT_EQ(hosttest::liveTableCount(), tables) << "the point table freed";
    if (c.shapeClass == 1) {
      // From (1,2,3) to (4,6,3) the step is (3,4,0), of length 5. The first three values of l are
      // the unit direction (0.6, 0.8, 0), the last three the starting point.
      EXPECT_NEAR(measures[1], 5.0, 1e-9);
      EXPECT_NEAR(l[0], 0.6, 1e-9);
      EXPECT_NEAR(l[1], 0.8, 1e-9);
      EXPECT_NEAR(l[3], 1.0, 1e-9);
      EXPECT_NEAR(l[4], 2.0, 1e-9);
      EXPECT_NEAR(l[5], 3.0, 1e-9);
    } else {
      EXPECT_EQ(measures[1], 0.0);
    }
    if (c.shapeClass == 2) {
      // The two vectors span the circle's plane z = 0.
      EXPECT_NEAR(frame[2 * 3 + 1], 0.0, 1e-9);
      // Row 2 of the 3 by 3 frame holds the z components; a 0 in its last two columns means that
      // both vectors lie flat in the plane.
      EXPECT_NEAR(frame[2 * 3 + 2], 0.0, 1e-9);
    }
  }
  R8 frame[9], l[6], measures[3];
  I4 shapeClass = 0, ier = 0;
  // An unknown number has its own error here, 14, not the 27 that prxeff gives.
  EXPECT_EQ(yttycr(987654, shapeClass, frame, l, measures, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 7014);
  testsupport::refuseEachAllocationInTurn([] {}, [&] {
    I4 e = 0;
    yttycr(hostmodel::num(circle.element), shapeClass, frame, l, measures, e);
    return e;
  }, 36);
}

}  // namespace
