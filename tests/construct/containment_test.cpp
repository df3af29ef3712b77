// One loop of edges inside another (coninc): inside, outside, the first point off the
// boundary deciding, a loop along the reference loop, no edges, an edge without records.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/testmodel.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

// The text is compared whole, so a name must be given with its padding: CONINC is six letters and
// needs two trailing blanks to match.
bool tracedAs(std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.text == name) return true;
  return false;
}

class Containment : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    outer = square(0, 0, 10);
  }
  // The four edges of the square [x, x + a] x [y, y + a], counter-clockwise.
  std::vector<I4> square(R8 x, R8 y, R8 a) const {
    return {hostmodel::segment(plane, {x, y}, {x + a, y}), hostmodel::segment(plane, {x + a, y}, {x + a, y + a}),
            hostmodel::segment(plane, {x + a, y + a}, {x, y + a}), hostmodel::segment(plane, {x, y + a}, {x, y})};
  }
  struct Answer {
    // Neither start value is one a test expects, so an output that coninc leaves unwritten fails
    // the comparison instead of passing as 0.
    I4 result = 7, ier = -1;
  };
  static Answer test(const std::vector<I4>& a, const std::vector<I4>& b) {
    Answer r;
    coninc(a.data(), I4(a.size()), b.data(), I4(b.size()), r.result, r.ier);
    return r;
  }
  I4 plane = 0;
  std::vector<I4> outer;
};

TEST_F(Containment, TheFirstPointOffTheBoundaryDecides) {
  struct Case {
    const char* what;
    hostmodel::UV from, to;
    bool inside;
  } cases[] = {
      {"well inside", {2, 2}, {4, 3}, true},
      {"well outside", {12, 2}, {14, 3}, false},
      {"0.25 on the left side, 0.5 inside", {-1, 5}, {3, 5}, true},
      {"0.25 on the right side, 0.5 outside", {8, 5}, {16, 5}, false},
      {"0.25 and 0.5 on the bottom, 0.75 inside", {-2, 0}, {2, 4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The segment's parameter runs from 0 to 1. From (-1, 5) to (3, 5), 0.25 gives x = 0, on the
    // left side, and decides nothing; 0.5 gives x = 1, inside the square, so the result is
    // negative.
    const Answer a = test({hostmodel::segment(plane, c.from, c.to)}, outer);
    EXPECT_EQ(a.ier, 0);
    if (c.inside)
      EXPECT_LT(a.result, 0);
    else
      EXPECT_EQ(a.result, 0);
  }
}

TEST_F(Containment, AHoleLiesInsideItsOuterLoopAndNotTheOtherWayRound) {
  const auto hole = square(3, 3, 2);
  EXPECT_LT(test(hole, outer).result, 0);
  const Answer a = test(outer, hole);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.result, 0);
}

TEST_F(Containment, ALoopAlongTheReferenceLoopOrNoEdgesAnswersEightUntraced) {
  // Both calls finish while the braced list is built, before the loop body runs, so the trace
  // check after the loop covers the two of them.
  for (const auto& a : {test(square(0, 0, 10), outer), test({}, outer)}) {
    EXPECT_EQ(a.ier, 8);
    EXPECT_EQ(a.result, 0);
  }
  EXPECT_FALSE(tracedAs("CONINC  "));
}

TEST_F(Containment, AnEdgeWithoutRecordsIsRefusedAndTraced) {
  // The plane is a valid element of the model but not an edge, so the refusal comes from what the
  // element is and not from an unknown number.
  const I4 notAnEdge = plane;
  const Answer a = test({notAnEdge}, outer);
  EXPECT_EQ(a.ier, 27);
  EXPECT_TRUE(tracedAs("CONINC  "));
}

TEST_F(Containment, RefusedTablesOfTheLoopTestPassThrough) {
  const auto inner = square(3, 3, 2);
  // Declared outside the callable and captured by reference, so the answer of the last coninc call
  // can still be checked after the helper returns.
  I4 result = 0, ier = 0;
  testsupport::refuseEachAllocationInTurn([] {}, [&] {
    coninc(inner.data(), 4, outer.data(), 4, result, ier);
    return ier;
  }, 36);
  EXPECT_LT(result, 0);
}

}  // namespace
