// The sense of an edge along its face loop: sensf1.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

class EdgeSense : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

using Seg = std::pair<hostmodel::UV, hostmodel::UV>;

// A face of one loop of straight edges on the plane z = 0.
I4 loopFace(const std::vector<Seg>& segments) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> edges;
  for (const auto& s : segments) edges.push_back(hostmodel::segment(plane, s.first, s.second));
  return hostmodel::face({edges});
}

I4 sense(I4 face, I4 mode, I4 edge) {
  I4 s = 77;
  sensf1(face, mode, edge, s);
  return s;
}

I4 part(I4 face, I4 position) {
  I4 p = 0;
  lecpar(face, position, p, 0);
  return p;
}

TEST_F(EdgeSense, BoxLoopsAgreeWithTheFaceSenses) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  for (I4 f : box.faces) {
    std::vector<I4> all(4);
    I4 e = 0;
    sensfa(f, all.data(), e);
    ASSERT_EQ(e, 0);
    for (I4 p = 1; p <= 4; ++p) {
      EXPECT_EQ(sense(f, 2, p), all[std::size_t(p - 1)]) << p;
      EXPECT_EQ(sense(f, 0, part(f, p)), all[std::size_t(p - 1)]) << p;
      // No box edge is closed.
      EXPECT_EQ(sense(f, 1, part(f, p)), 0);
    }
  }
}

TEST_F(EdgeSense, ForwardAndReversedEdges) {
  struct Case {
    std::vector<Seg> loop;
    std::vector<I4> senses;
  };
  const std::vector<Case> cases = {
      {{{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}}, {1, 1, 1, 1}},
      {{{{0, 0}, {1, 0}}, {{1, 1}, {1, 0}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}}, {1, -1, 1, 1}},
      {{{{1, 0}, {0, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 0}, {0, 1}}}, {-1, 1, 1, -1}},
      // a triangle
      {{{{0, 0}, {2, 0}}, {{2, 0}, {1, 1}}, {{0, 0}, {1, 1}}}, {1, 1, -1}},
  };
  for (const auto& c : cases) {
    const I4 f = loopFace(c.loop);
    for (I4 p = 1; p <= I4(c.senses.size()); ++p) {
      EXPECT_EQ(sense(f, 2, p), c.senses[std::size_t(p - 1)]) << p;
      EXPECT_EQ(sense(f, 0, part(f, p)), c.senses[std::size_t(p - 1)]) << p;
    }
  }
}

TEST_F(EdgeSense, LoopsOfOneAndOfTwoEdges) {
  // One edge: 1 in both modes, whatever its geometry.
  const I4 one = loopFace({{{0, 0}, {1, 0}}});
  EXPECT_EQ(sense(one, 2, 1), 1);
  EXPECT_EQ(sense(one, 1, part(one, 1)), 1);
  const auto discs = hostmodel::boxWithDiscs({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  EXPECT_EQ(sense(discs.faces[6], 2, 1), 1);
  // Two edges, even mode: the first +1 without geometry; the second +1 when the first's end
  // meets its start (and is nearer to it than to its end).
  struct Case {
    std::vector<Seg> loop;
    I4 second;
  };
  const std::vector<Case> cases = {
      {{{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}}, 1},
      {{{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}}, -1},
      {{{{1, 0}, {0, 0}}, {{1, 0}, {0, 0}}}, -1},  // the first reversed: its end meets the second's end
      {{{{0, 0}, {1, 0}}, {{1, 0.5}, {0, 0}}}, -1},  // a gap: no meeting
  };
  for (const auto& c : cases) {
    const I4 f = loopFace(c.loop);
    EXPECT_EQ(sense(f, 2, 1), 1);
    EXPECT_EQ(sense(f, 2, 2), c.second);
  }
  // Odd mode on a loop of two: 0 for an edge that is not closed; for a closed one, 1 when
  // the other edge is closed too.
  const I4 open = loopFace({{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}});
  EXPECT_EQ(sense(open, 1, part(open, 2)), 0);
  const I4 points = loopFace({{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}});
  EXPECT_EQ(sense(points, 1, part(points, 2)), 1);
}

TEST_F(EdgeSense, ClosedEdgeBetweenItsNeighbours) {
  // A square with a point edge at its corner (1, 0), between the edges that meet there.
  const std::vector<Seg> corner = {{{0, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}},
                                   {{0, 1}, {0, 0}}};
  const I4 f = loopFace(corner);
  EXPECT_EQ(sense(f, 1, part(f, 2)), 1);
  EXPECT_EQ(sense(f, 3, 2), 1);  // an odd mode of 2 or more takes a position
  EXPECT_EQ(sense(f, 1, part(f, 1)), 0);  // not closed
  // The point edge where the next edge does not meet it: a gap.
  hostlog::clear();
  const I4 gap = loopFace({{{0, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{1, 0.5}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}});
  EXPECT_EQ(sense(gap, 1, part(gap, 2)), 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "TROU    "), 1u);
  // Two point edges together: each closes on itself, the senses of the whole face decide.
  const I4 two = loopFace({{{0, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}},
                           {{0, 1}, {0, 0}}});
  EXPECT_EQ(sense(two, 1, part(two, 2)), 1);
  EXPECT_EQ(sense(two, 1, part(two, 3)), 1);
}

TEST_F(EdgeSense, AGapTracesAndStillAnswers) {
  // Edge 2 is shorter than the tolerance (both its ends meet edge 1), and edge 3 starts half
  // a unit away: the sense comes from edge 1, with the gap traced.
  const R8 h = 0.5 * blk::TOL(1);
  struct Case {
    Seg second;
    I4 sense;
  };
  for (const auto& c : std::vector<Case>{{{{1, 0}, {1, h}}, 1}, {{{1, h}, {1, 0}}, -1}}) {
    hostlog::clear();
    const I4 f = loopFace({{{0, 0}, {1, 0}}, c.second, {{1, 1.5}, {0, 1}}, {{0, 1}, {0, 0}}});
    EXPECT_EQ(sense(f, 2, 2), c.sense);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "TROU    ");
    EXPECT_EQ(t->code, 15);
  }
  // A short edge whose next edge meets it: the next edge decides, no trace.
  hostlog::clear();
  const I4 f = loopFace({{{0, 0}, {1, 0}}, {{1, h}, {1, 0}}, {{1, h}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}});
  EXPECT_EQ(sense(f, 2, 2), -1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "TROU    "), 0u);
}

TEST_F(EdgeSense, NeverAnUnsetOrStaleSense) {
  const I4 f = loopFace({{{0, 0}, {1, 0}}, {{1, 1}, {1, 0}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}});
  EXPECT_EQ(sense(f, 2, 2), -1);  // matched at its end
  // An edge far from both neighbours: no end is matched; the answer does not come from
  // the call before.
  const I4 lone = loopFace({{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}}, {{1, 0}, {0, 0}}});
  EXPECT_EQ(sense(lone, 2, 2), 1);
  EXPECT_EQ(sense(f, 2, 2), -1);
  EXPECT_EQ(sense(lone, 2, 2), 1);
  // Not found: 0 for the sense, 1 for the closed-edge question, never the caller's word.
  const I4 other = loopFace({{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}});
  EXPECT_EQ(sense(f, 2, 9), 0);
  EXPECT_EQ(sense(f, 0, part(other, 1)), 0);
  EXPECT_EQ(sense(f, 1, part(other, 1)), 1);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(EdgeSense, TheSenseTableRefused) {
  // A point edge between two point edges: the face's senses are asked for.
  const I4 two = loopFace({{{0, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}},
                           {{0, 1}, {0, 0}}});
  hosttest::refuseAllocation(1);
  hostlog::clear();
  I4 s = 77;
  sensf1(two, 1, part(two, 2), s);
  const bool refused = hosttest::refusalGiven();
  hosttest::refuseAllocation(0);
  ASSERT_TRUE(refused);
  EXPECT_EQ(s, 1);  // the guess: the end edge 1 meets is the start
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "SENSF1  ");
  EXPECT_EQ(t->code, 1 + 100 * 36);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

}  // namespace
