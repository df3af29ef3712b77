// The classes and groups of boundary curves against their loops' end planes (ytcfer): curves
// in the plane, bulging out between two vertices on it, and runs off it, the run across a
// single loop's closing vertex in group 1, the failures and refusals.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "spaceloops.h"
#include "support/refusal.h"

namespace {

using hostmodel::V3;
using Classes = std::vector<std::pair<I4, I4>>;  // (class, group) per curve

// A trace code is the place in the routine times 1000 plus the IER: 9027 is place 9 with IER 27,
// and 8202 is place 8 with IER 202. Matching the whole code therefore tells apart two places that
// refuse with the same IER.
bool traced(I4 code) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == "YTCFER  ") return true;
  return false;
}

// The curves and the loop counts in one reference area, as ytaigu lays them.
struct Lists {
  std::vector<I4> words;
  GrowList curves{0, 0, 0, 0, 2}, loops{0, 0, 0, 0, 2};
  std::vector<I4> planes;
  // Two loops of 3 and 8 curves give words 0 to 10 for the curves, then 3 and 8 in words 11 and
  // 12. curves.count is 11, loops.start is 11 and loops.count is 2.
  Lists(const std::vector<spaceloops::Loop>& loopList, std::vector<I4> planeNumbers) : planes(std::move(planeNumbers)) {
    for (const auto& l : loopList) words.insert(words.end(), l.curves.begin(), l.curves.end());
    // Taken before the loop counts are appended; later it would include them, and loops.start
    // would point past them.
    curves.count = I4(words.size());
    loops.start = curves.count;
    for (const auto& l : loopList) words.push_back(l.count());
    loops.count = I4(loopList.size());
  }
};

struct Outcome {
  I4 ier = -1;
  Classes classes;
};

Outcome classify(Lists& lists) {
  Outcome out;
  // Every field starts at -1, so a handle of 0 can only have been written by ytcfer.
  WorkArea table{-1, -1, -1, -1};
  ytcfer(lists.words.data(), lists.curves, lists.loops, lists.planes.data(), table, out.ier);
  // The table is read whatever the IER is, because some failures still hand one back with the
  // curves classed so far.
  if (table.handle != 0) {
    EXPECT_EQ(table.capacity, 0);
    for (I4 k = 1; k <= table.count; ++k) {
      // Entries are numbered from 1: entry k is the word at start + k. The classes are copied out
      // here because the table is released below.
      const auto& c = *reinterpret_cast<const CurveClass*>(blk::dataWord(I8(table.start) + k));
      out.classes.emplace_back(c.klass, c.group);
    }
    detes(table.handle);
  }
  return out;
}

// ytcfer takes the plane by its number and not as the element that hostmodel::plane returns, hence
// the conversion.
I4 planeNumber(V3 origin, V3 u, V3 v) { return hostmodel::num(hostmodel::plane(origin, u, v)); }

class CurveClasses : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  // One test lets tables move as they grow. Setting it back here also holds when an assertion ends
  // that test early.
  void TearDown() override { hosttest::setGrowthMoves(false); }
};

// Corners (0, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0) joined by two segments each through a
// bend point off the plane z = 0; the third and the eighth segments run against the loop.
const std::vector<V3> kCrown{{0, 0, 0}, {2, -1, 0.5}, {4, 0, 0}, {5, 2, 1}, {4, 4, 0}, {2, 5, 1}, {0, 4, 0}, {-1, 2, 1}};

// Starts the same closed loop at another point: with first = 1 the crown begins at the bend (2,
// -1, 0.5) and ends at the corner (0, 0, 0), so the run around that corner's far side is split by
// the loop's start.
std::vector<V3> rotated(const std::vector<V3>& points, std::size_t first) {
  std::vector<V3> out;
  for (std::size_t k = 0; k < points.size(); ++k) out.push_back(points[(first + k) % points.size()]);
  return out;
}

TEST_F(CurveClasses, RunsOffThePlaneShareAGroupAndTheRunAcrossTheLoopsStartIsGroupOne) {
  const auto z0 = [] { return planeNumber({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); };
  // A run of two segments off the plane (through (1, -1, 1) and (3, -1, 1)) between (0, 0, 0)
  // and (4, 0, 0), back in the plane through (2, 3, 0).
  const std::vector<V3> tail{{3, -1, 1}, {4, 0, 0}, {2, 3, 0}, {0, 0, 0}, {1, -1, 1}};
  struct Case {
    const char* what;
    std::vector<spaceloops::Loop> loops;
    std::vector<I4> planes;
    // In each pair, class 3 is a curve in the plane and has group 0, class 2 belongs to a run off
    // the plane, and class 1 is a single curve that leaves the plane between two ends on it.
    Classes expected;
  } cases[] = {
      {"in the plane", {spaceloops::polygon({{0, 0, 2}, {2, 0, 2}, {3, 1, 2}, {2, 2, 2}, {0, 2, 2}})},
       {planeNumber({0, 0, 2}, {1, 0, 0}, {0, 1, 0})}, {{3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}}},
      {"a crown from a corner: four runs", {spaceloops::polygon(kCrown, {2, 7})}, {z0()},
       {{2, 1}, {2, 1}, {2, 2}, {2, 2}, {2, 3}, {2, 3}, {2, 4}, {2, 4}}},
      {"a crown from a bend: the last curve joins group 1", {spaceloops::polygon(rotated(kCrown, 1), {1, 6})}, {z0()},
       {{2, 1}, {2, 2}, {2, 2}, {2, 3}, {2, 3}, {2, 4}, {2, 4}, {2, 1}}},
      {"a run of two across the start: both join group 1", {spaceloops::polygon(tail)}, {z0()},
       {{2, 1}, {3, 0}, {3, 0}, {2, 1}, {2, 1}}},
      {"two loops: the groups go on from loop to loop, no wrap",
       {spaceloops::polygon({{0, 0, 2}, {2, 0, 2}, {1, 1, 2}}), spaceloops::polygon(rotated(kCrown, 1))},
       {planeNumber({0, 0, 2}, {1, 0, 0}, {0, 1, 0}), z0()},
       {{3, 0}, {3, 0}, {3, 0}, {2, 1}, {2, 2}, {2, 2}, {2, 3}, {2, 3}, {2, 4}, {2, 4}, {2, 5}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lists lists(c.loops, c.planes);
    const Outcome got = classify(lists);
    ASSERT_EQ(got.ier, 0);
    // With two loops the last curve gets group 5, where the same rotated crown on its own gives it
    // group 1: the return to group 1 is for a single loop.
    EXPECT_EQ(got.classes, c.expected);
  }
}

// The plane that ytaig1 finds for a loop of edges.
I4 endPlaneOf(const std::vector<I4>& edges, const std::vector<I4>& senses) {
  // Six values per edge make room for two points of three coordinates each.
  std::vector<R8> corners(6 * edges.size());
  I4 count = 0, plane = 0, result = 0, ier = -1;
  ytaig1(edges.data(), senses.data(), I4(edges.size()), corners.data(), count, plane, result, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(result, 1);
  return plane;
}

TEST_F(CurveClasses, AHalfCylindersArcsBulgeOutOfItsEndPlaneOrLeaveIt) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3);
  const auto six = hostmodel::sixEdgeHalf({20, 0, 0}, {20, 0, 10}, 3);
  std::vector<I4> edges;
  for (const I4 e : cyl.lateralEdges[0]) edges.push_back(hostmodel::num(e));
  spaceloops::Loop half;
  half.curves = {hostmodel::num(cyl.seam.element), hostmodel::num(cyl.bottomArcs[0].element),
                 hostmodel::num(cyl.middle.element), hostmodel::num(cyl.topArcs[0].element)};
  // The senses stand one for one with the edges pushed above, so the order of that list must not
  // change without them.
  const I4 halfPlane = endPlaneOf(edges, {-1, 1, 1, -1});
  edges.clear();
  spaceloops::Loop sixLoop;
  for (const I4 e : six.edges) edges.push_back(hostmodel::num(e));
  for (const auto& w : six.curves) sixLoop.curves.push_back(hostmodel::num(w.element));
  const I4 sixPlane = endPlaneOf(edges, {-1, 1, 1, 1, -1, -1});
  struct Case {
    const char* what;
    spaceloops::Loop loop;
    I4 plane;
    Classes expected;
  } cases[] = {
      {"each half circle one curve: both ends on the plane", half, halfPlane, {{3, 0}, {1, 2}, {3, 0}, {1, 3}}},
      {"each half circle two curves: runs of two", sixLoop, sixPlane,
       {{3, 0}, {2, 2}, {2, 2}, {3, 0}, {2, 3}, {2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lists lists({c.loop}, {c.plane});
    const Outcome got = classify(lists);
    ASSERT_EQ(got.ier, 0);
    EXPECT_EQ(got.classes, c.expected);
  }
}

TEST_F(CurveClasses, FailuresAreTracedAndTheCurvesNotClassedAreZero) {
  const I4 z0 = planeNumber({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The third curve's ring 124 holds a line before its edge.
  auto loop = spaceloops::polygon(kCrown, {2, 7});
  const auto stray = hostmodel::line({9, 9, 9}, {9, 9, 10});
  I4 edge = 0, e = 0;
  // The loop holds the edge by its number, while ajochn works on the element, so it is converted
  // first.
  giucnz(loop.edges[2], edge, e);
  ajochn(124, stray.geometry, edge);
  {
    Lists lists({loop}, {z0});
    const Outcome got = classify(lists);
    EXPECT_EQ(got.ier, 27);
    EXPECT_TRUE(traced(9027));
    // The two curves before the bad ring keep their classes. The entries from the third on are
    // zero, and the table still has one entry for each of the eight curves.
    EXPECT_EQ(got.classes, (Classes{{2, 1}, {2, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  }
  {
    // a curve without an edge on its ring
    auto bare = spaceloops::polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The new line has the ends of the curve it replaces, so the loop's shape is unchanged and the
    // lack of an edge is the one difference.
    bare.curves[1] = hostmodel::num(hostmodel::line({1, 0, 0}, {0, 1, 0}).element);
    Lists lists({bare}, {z0});
    EXPECT_EQ(classify(lists).ier, 202);
    EXPECT_TRUE(traced(8202));
  }
  {
    // loop counts that claim more curves than the list holds
    Lists lists({spaceloops::polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})}, {z0});
    // With a single loop the last word is its count. It goes from 3 to 4 while curves.count stays
    // 3, so the two disagree by one.
    lists.words.back() = 4;
    const Outcome got = classify(lists);
    EXPECT_EQ(got.ier, 27);
    EXPECT_TRUE(traced(14027));
    EXPECT_EQ(got.classes, (Classes{{0, 0}, {0, 0}, {0, 0}}));
  }
  {
    // an end plane that does not convert
    Lists lists({spaceloops::polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})}, {999999});
    EXPECT_EQ(classify(lists).ier, 14);
    EXPECT_TRUE(traced(5014));
  }
}

TEST_F(CurveClasses, EachAllocationRefusedInTurnAnswers36AndLeavesNoTable) {
  // When tables move as they grow, an address kept across a request goes stale. The pass with
  // tables in place would not show that.
  for (const bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "tables moving" : "tables in place");
    hosttest::setGrowthMoves(moving);
    std::vector<spaceloops::Loop> loops;
    std::vector<I4> planes;
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          // The loops and the plane are made again after the reset, since the numbers from before
          // it belong to the old model.
          host::reset();
          loops = {spaceloops::polygon(rotated(kCrown, 1))};
          planes = {planeNumber({0, 0, 0}, {1, 0, 0}, {0, 1, 0})};
        },
        [&] {
          Lists lists(loops, planes);
          return classify(lists).ier;
        },
        36);
    // Guards against an empty pass: ytcfer must have made at least three requests for their
    // refusal to mean something.
    EXPECT_GT(requests, 2);
  }
}

}  // namespace
