// Loop closure of a face: clncoc1.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

class Closure : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A unit square on the plane z = 0 whose first edge starts `gap` above the origin, where
// the last edge ends.
I4 squareWithGap(R8 gap) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  return hostmodel::face({{hostmodel::segment(plane, {0, gap}, {1, 0}), hostmodel::segment(plane, {1, 0}, {1, 1}),
                           hostmodel::segment(plane, {1, 1}, {0, 1}), hostmodel::segment(plane, {0, 1}, {0, 0})}});
}

I4 closure(I4 face, R8 tolerance) {
  I4 ier = -1;
  clncoc1(face, tolerance, ier);
  return ier;
}

TEST_F(Closure, LoopsCloseWithinTheToleranceAndTheMargin) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  for (I4 f : box.faces) EXPECT_EQ(closure(f, blk::TOL(1)), 0);
  const R8 tolerance = 0.001, limit = tolerance + 0.0001;
  EXPECT_EQ(closure(squareWithGap(limit), tolerance), 0);
  EXPECT_EQ(closure(squareWithGap(limit * 1.01), tolerance), 15);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "CLNCOC; ");
  EXPECT_EQ(t->code, 16015);
  // edges given in either direction are followed
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 mixed = hostmodel::face({{hostmodel::segment(plane, {1, 0}, {0, 0}), hostmodel::segment(plane, {1, 0}, {1, 1}),
                                     hostmodel::segment(plane, {0, 1}, {1, 1}), hostmodel::segment(plane, {0, 1}, {0, 0})}});
  EXPECT_EQ(closure(mixed, blk::TOL(1)), 0);
}

TEST_F(Closure, SingleEdgeLoopsAndRefusals) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 point = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {0, 0})}});
  EXPECT_EQ(closure(point, blk::TOL(1)), 0);
  const I4 open = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0})}});
  EXPECT_EQ(closure(open, blk::TOL(1)), 15);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4015);
  const I4 e = hostmodel::segment(plane, {0, 0}, {1, 0});
  const I4 twice = hostmodel::face({{e, e, hostmodel::segment(plane, {1, 0}, {0, 0})}});
  EXPECT_EQ(closure(twice, blk::TOL(1)), 37);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 17037);
  EXPECT_EQ(closure(0, blk::TOL(1)), 202);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1202);
  // a loop table announcing more edges than the face has: no error
  const I4 face = squareWithGap(0);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(face, 2, address, length), 0);
  rec::FaceLoopTable::setEdges(blk::zoneStart(address), 1, 6);
  EXPECT_EQ(closure(face, blk::TOL(1)), 0);
}

TEST_F(Closure, AFailingJointIsForgivenAfterAShortEdge) {
  // Edge 3 runs back from (1, 1) by `back`; edge 4 starts just past (1, 1) on the other
  // side, out of reach of edge 3's far end but within reach of where edge 3 was entered.
  const R8 tolerance = 0.001, m = tolerance + 0.0001;
  auto face = [&](R8 back) {
    const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    return hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0}), hostmodel::segment(plane, {1, 0}, {1, 1}),
                             hostmodel::segment(plane, {1, 1}, {1, 1 - back}),
                             hostmodel::segment(plane, {1, 1 + 0.5 * m}, {0, 1}),
                             hostmodel::segment(plane, {0, 1}, {0, 0})}});
  };
  EXPECT_EQ(closure(face(0.9 * m), tolerance), 0);
  EXPECT_EQ(closure(face(2 * m), tolerance), 15);  // edge 3 is not short: no forgiveness
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2015);
}

TEST_F(Closure, TheFirstTwoEdgesTakenReversedAndTheAlternativeStart) {
  // Edge 1 ends at J = (0, 0) where edge 2 starts, edge 2 runs up by `up`, and edge 3
  // starts just below J: the chain is taken again from J, and closes on edge 1's far end.
  const R8 tolerance = 0.001, m = tolerance + 0.0001;
  auto face = [&](R8 up) {
    const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    return hostmodel::face({{hostmodel::segment(plane, {1, 0}, {0, 0}), hostmodel::segment(plane, {0, 0}, {0, up}),
                             hostmodel::segment(plane, {0, -0.5 * m}, {0, -1}),
                             hostmodel::segment(plane, {0, -1}, {1, -1}), hostmodel::segment(plane, {1, -1}, {1, 0})}});
  };
  EXPECT_EQ(closure(face(0.9 * m), tolerance), 0);
  EXPECT_EQ(closure(face(2 * m), tolerance), 15);  // edge 2 not short: no alternative start
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 16015);
}

}  // namespace

namespace {

I4 fullClosure(I4 face) {
  I4 ier = -1;
  clncoc(face, ier);
  return ier;
}

// The unit square with a gap where its fourth edge starts.
I4 squareWithInnerGap(R8 gap) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  return hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0}), hostmodel::segment(plane, {1, 0}, {1, 1}),
                           hostmodel::segment(plane, {1, 1}, {0, 1}), hostmodel::segment(plane, {0, 1 - gap}, {0, 0})}});
}

TEST_F(Closure, TheFullCheckAddsSensesAndAnInteriorPoint) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  for (I4 f : box.faces) EXPECT_EQ(fullClosure(f), 0);
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  for (I4 f : holed.faces) EXPECT_EQ(fullClosure(f), 0);
  // A gap just over TOL(1) closes within TOL(1) + 0.0001, but the senses, found within
  // TOL(1), fail: the full check answers their IER at stage 21.
  const R8 gap = blk::TOL(1) + 0.00005;
  const I4 face = squareWithInnerGap(gap);
  EXPECT_EQ(closure(face, blk::TOL(1)), 0);
  EXPECT_EQ(fullClosure(face), 15);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 21015);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "CLNCOC; ");
  // The same face made in ghost mode: closure only.
  hosttest::setGhostMode(true);
  const I4 ghost = squareWithInnerGap(gap);
  hosttest::setGhostMode(false);
  EXPECT_EQ(fullClosure(ghost), 0);
  // A wider gap fails the closure itself, before any sense.
  EXPECT_EQ(fullClosure(squareWithInnerGap(blk::TOL(1) + 0.0002)), 15);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2015);
  // Fewer edges than announced: no error, and no senses asked.
  const I4 shortened = squareWithInnerGap(gap);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(shortened, 2, address, length), 0);
  rec::FaceLoopTable::setEdges(blk::zoneStart(address), 1, 6);
  EXPECT_EQ(fullClosure(shortened), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Closure, TheFullCheckRefused) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const I4 top = holed.faces[5];
  const I4 requests = testsupport::refuseEachAllocationInTurn([] {}, [&] { return fullClosure(top); }, 36);
  EXPECT_GE(requests, 1);
}

}  // namespace
