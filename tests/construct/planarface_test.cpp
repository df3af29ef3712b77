// A planar face from the curves of contours (prfpln): one contour, the outer contour found
// among two and three and put first, a curve that needs a larger buffer, the containment
// test's own answers kept out, a plane of another type, nothing left after a failure,
// refused tables.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "construct/facemeasure.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;
using Words = std::vector<std::uint64_t>;

// The text is compared whole, so the trailing blank in "PRFPLN; " counts. A code logged under
// another routine's name does not match.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

class PlanarFace : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    // Both elements have the same origin and axes. They differ in the last argument: build()
    // passes the first to prfpln, while circle() lays its conics on the second, made with 24.
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    conicPlane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  }
  // The curve elements of the rectangle [x, x + a] x [y, y + b], counter-clockwise.
  static std::vector<I4> rectangle(R8 x, R8 y, R8 a, R8 b) {
    return {hostmodel::line({x, y, 0}, {x + a, y, 0}).element, hostmodel::line({x + a, y, 0}, {x + a, y + b, 0}).element,
            hostmodel::line({x + a, y + b, 0}, {x, y + b, 0}).element, hostmodel::line({x, y + b, 0}, {x, y, 0}).element};
  }
  // A circle about (cx, cy) in `pieces` equal arcs.
  std::vector<I4> circle(R8 cx, R8 cy, R8 r, I4 pieces = 1) const {
    std::vector<I4> out;
    // The product is formed in R8 before the division, so no angle is lost to integer division.
    // With pieces = 2 the arcs run from 0 to pi and from pi to 2 pi; with pieces = 1 a single
    // closed arc covers the whole turn.
    for (I4 k = 0; k < pieces; ++k)
      out.push_back(hostmodel::conic(geomrec::canonicalRecord(0.0, cx, cy, r, 0.0, 2 * kPi * k / pieces,
                                                              2 * kPi * (k + 1) / pieces),
                                     conicPlane)
                        .element);
    return out;
  }
  struct Built {
    // ier starts at -1, so a call that never sets it cannot pass for a success.
    I4 face = 0, ier = -1;
  };
  Built build(const std::vector<std::vector<I4>>& contours) const {
    // prfpln takes all curves in one row and the length of each contour beside it. A circle in two
    // arcs followed by a rectangle gives six curves and the counts {2, 4}.
    std::vector<I4> curves, counts;
    for (const auto& c : contours) {
      curves.insert(curves.end(), c.begin(), c.end());
      counts.push_back(I4(c.size()));
    }
    Built b;
    prfpln(curves.data(), counts.data(), I4(curves.size()), I4(counts.size()), plane, b.face, b.ier);
    return b;
  }
  R8 area(I4 face) const { return facemeasure::planarArea(face); }
  I4 plane = 0, conicPlane = 0;
};

TEST_F(PlanarFace, TheOuterContourComesFirstWithItsCount) {
  struct Case {
    const char* what;
    std::vector<std::vector<I4>> contours;
    std::vector<I4> table;
    R8 area;
  };
  // The expected table holds the number of contours, then the curve count of each, with the outer
  // one leading. For "hole first" the input counts {2, 4} must come back as {2, 4, 2}. In the case
  // of three, the area is 50 less the 2 x 2 square and the unit circle, about 42.86.
  const std::vector<Case> cases = {
      {"one contour", {rectangle(0, 0, 10, 5)}, {1, 4}, 50},
      {"hole first", {circle(5, 2.5, 1, 2), rectangle(0, 0, 10, 5)}, {2, 4, 2}, 50 - kPi},
      {"outer first", {rectangle(0, 0, 10, 5), circle(5, 2.5, 1, 2)}, {2, 4, 2}, 50 - kPi},
      {"outer last of three",
       {rectangle(1, 1, 2, 2), circle(7, 2.5, 1), rectangle(0, 0, 10, 5)},
       {3, 4, 4, 1},
       50 - 4 - kPi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Built b = build(c.contours);
    ASSERT_EQ(b.ier, 0);
    EXPECT_EQ(facemeasure::loopTable(b.face), c.table);
    EXPECT_NEAR(area(b.face), c.area, 1e-6 * c.area);
    // the outer contour's edges lead the face's parts
    const auto edges = facemeasure::edgesOf(b.face);
    ASSERT_EQ(edges.size(), std::size_t(c.table[1] + (c.table.size() > 2 ? c.table[2] : 0) +
                                        (c.table.size() > 3 ? c.table[3] : 0)));
    // The integral of u dv round a closed contour is the area it encloses, here 10 x 5 = 50. The
    // absolute value leaves the running direction open. A hole in the lead would not reach 50, so
    // this checks the edges themselves and not just the count in the table.
    R8 outer = 0;
    for (I4 j = 0; j < c.table[1]; ++j) outer += facemeasure::uDv(edges[std::size_t(j)]);
    EXPECT_NEAR(std::abs(outer), 50, 1e-9);
  }
}

TEST_F(PlanarFace, ACurveOfManyArcsGetsALargerBuffer) {
  // a 200-gon as one general curve: 2001 words, the buffer grows past its 1000
  const I4 sides = 200;
  Words w(1, 0);
  rec::store(w.data(), rec::CurveHead{I2(sides), rec::CurveHead::kFormat, 0, 0});
  const R8 r = 3;
  for (I4 k = 0; k < sides; ++k) {
    const R8 a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
    // Here at is the number of words already used, so the new arc begins at word at + 1 counted
    // from 1. The address is taken after the resize, which may move the storage, and serves only
    // until the next one. Each arc adds ten words to the single head word: 1 + 200 x 10 = 2001.
    const std::size_t at = w.size();
    w.resize(at + std::size_t(rec::SpaceArc::words(2)), 0);
    std::byte* arc = rec::word(w.data(), I8(at + 1));
    rec::store(arc, rec::ArcHeader{I2(rec::SpaceArc::words(2)), 2, 2, 0});
    // Each coordinate is a start value plus a difference times the parameter, so 0 gives corner k
    // and 1 gives corner k + 1. The third coordinate keeps the zeros from the resize, which holds
    // the polygon in z = 0.
    rec::setF64w(arc, rec::SpaceArc::coefWord(2, 0, 1), 5 + r * std::cos(a0));
    rec::setF64w(arc, rec::SpaceArc::coefWord(2, 0, 2), r * (std::cos(a1) - std::cos(a0)));
    rec::setF64w(arc, rec::SpaceArc::coefWord(2, 1, 1), 5 + r * std::sin(a0));
    rec::setF64w(arc, rec::SpaceArc::coefWord(2, 1, 2), r * (std::sin(a1) - std::sin(a0)));
  }
  const I4 polygon = hostmodel::curve(w, geomrec::edgeLimits(1, sides, 0.0, 1.0)).element;
  const Built b = build({rectangle(0, 0, 10, 10), {polygon}});
  ASSERT_EQ(b.ier, 0);
  // The polygon's area is 0.5 x 200 x 9 x sin(2 pi / 200), about 28.2697, against 28.2743 for the
  // full circle. The tolerance of 1e-6 is fine enough to tell the two apart.
  EXPECT_NEAR(area(b.face), 100 - 0.5 * sides * r * r * std::sin(2 * kPi / sides), 1e-6);
}

TEST_F(PlanarFace, TheContainmentTestsOwnAnswerStaysOutOfTheFace) {
  // the second contour lies along the first: the test answers 8, the face is built
  const Built b = build({rectangle(0, 0, 10, 5), rectangle(0, 0, 10, 5)});
  EXPECT_EQ(b.ier, 0);
  EXPECT_NE(b.face, 0);
}

TEST_F(PlanarFace, APlaneOfAnotherTypeIsRefusedBeforeAnythingIsTaken) {
  const auto curves = rectangle(0, 0, 10, 5);
  const I4 counts[1] = {4};
  for (I4 notAPlane : {curves[0], hostmodel::line({0, 0, 0}, {1, 0, 0}).geometry}) {
    // Cleared on each pass, so the trace of the first refused element cannot satisfy the check for
    // the second.
    hostlog::clear();
    const std::size_t tables = hosttest::liveTableCount();
    // The 7 makes the later check for 0 meaningful: the call itself has to clear the face.
    I4 face = 7, ier = 0;
    hosttest::refuseAllocation(0);
    // An unchanged number of requests is the stricter check. The count of live tables would also
    // agree if a table had been taken and given back.
    const I4 requests = hosttest::allocationRequests();
    prfpln(curves.data(), counts, 4, 1, notAPlane, face, ier);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(hosttest::allocationRequests(), requests);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
    EXPECT_TRUE(traced(1027, "PRFPLN; "));
  }
}

TEST_F(PlanarFace, AFailureLeavesNoEdgeOrFace) {
  // the last curve stands square to the plane: laid on it, it shrinks to a point
  auto curves = rectangle(0, 0, 10, 5);
  curves.push_back(hostmodel::line({0, 0, 0}, {0, 0, 3}).element);
  // Counted once all the input curves exist, so a difference afterwards can only come from the
  // call. The bad curve stands fifth, behind four good sides.
  const std::size_t edges = hosttest::liveCount(249), faces = hosttest::liveCount(6);
  const I4 counts[1] = {5};
  I4 face = 0, ier = 0;
  prfpln(curves.data(), counts, 5, 1, plane, face, ier);
  EXPECT_EQ(ier, 23);
  EXPECT_TRUE(traced(8023, "PRFPLN; "));
  EXPECT_EQ(face, 0);
  EXPECT_EQ(hosttest::liveCount(249), edges);
  EXPECT_EQ(hosttest::liveCount(6), faces);
}

TEST_F(PlanarFace, EachRefusedTableOfTwoContours) {
  std::vector<std::vector<I4>> contours;
  std::size_t edges = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        // The hole is given first, so the contours also have to be reordered while tables are
        // being refused.
        contours = {circle(5, 2.5, 1, 2), rectangle(0, 0, 10, 5)};
        // the curves' general forms made beforehand: their zones are the host's
        for (const auto& c : contours)
          for (I4 curve : c) {
            // The results are thrown away; the calls are made for what they leave behind in the
            // store.
            I4 g = 0, o[6] = {};
            lecchn(elemtype::kLinkComponents, curve, 0, g);
            adrcr3(g, o[0], o[1], o[2], o[3], o[4], o[5]);
          }
        edges = hosttest::liveCount(249);
      },
      [&] {
        const Built b = build(contours);
        // The comparison holds for failures only, since a run that succeeds keeps its face and the
        // edges under it.
        if (b.ier != 0) {
          EXPECT_EQ(hosttest::liveCount(249), edges);
        }
        return b.ier;
      },
      36);
}

}  // namespace
