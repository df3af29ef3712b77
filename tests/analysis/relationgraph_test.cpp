// The relation graph of faces and shared edges (yt2mkg) and the step along a face (ytgnxt).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "elements/graph.h"
#include "elements/helpers.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "support/refusal.h"

namespace {

// Checks yt2mkg, which turns a list of faces into a graph, and ytgnxt, which finds the neighbours
// of an edge on a face. In the graph, vertices 1 to n are the faces in list order, the vertices
// after them are edges, and each arc joins a face to an edge and carries a boundary element's
// number as its label. The graph tests go through build and read the result with the yg routines;
// the caller owns a graph that was built and must delete it with drop. The stepping tests go
// through step. Both groups also cover bad face numbers and refused allocations.
class RelationGraph : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::vector<I4> numbers(const std::vector<I4>& pointers) {
  std::vector<I4> out;
  for (I4 p : pointers) out.push_back(hostmodel::num(p));
  return out;
}

struct Built {
  // The -1 values expose outputs that were never written. The graph must start at 0, because
  // yt2mkg refuses a call that brings one in.
  I4 result = -1, nb2 = -1, nb1 = -1, maxdeg = -1, graph = 0, ier = -1;
};

Built build(const std::vector<I4>& faces) {
  Built b;
  b.result = yt2mkg(I4(faces.size()), faces.data(), b.nb2, b.nb1, b.maxdeg, b.graph, b.ier);
  return b;
}

// Deletes the graph and answers its header word as four characters.
std::string drop(I4 graph) {
  char tag[4] = {};
  I4 ier = 0;
  EXPECT_EQ(ygdgra(graph, tag, ier), 0);
  // The tag has no terminating zero, so the length is given explicitly.
  return std::string(tag, 4);
}

TEST_F(RelationGraph, CountsAndArcsOfBoxFaces) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  struct Case {
    std::vector<I4> faces;
    // nb2 counts edges shared by faces of the list, nb1 those on one face only, and maxdeg is the
    // largest number of faces on one edge. Two adjacent box faces have 8 boundary elements; one
    // edge takes two of them, which leaves nb2 = 1 and nb1 = 6.
    I4 nb2, nb1, maxdeg;
  };
  const std::vector<Case> cases = {
      {{box.faces[0], box.faces[2]}, 1, 6, 2},  // x = 0 and y = 0 share one edge
      {{box.faces.begin(), box.faces.end()}, 12, 0, 2},
      {{box.faces[0], box.faces[1]}, 0, 8, 1},  // opposite faces
  };
  for (const auto& c : cases) {
    const auto list = numbers(c.faces);
    Built b = build(list);
    ASSERT_EQ(b.result, 0);
    EXPECT_EQ(b.ier, 0);
    EXPECT_EQ(b.nb2, c.nb2);
    EXPECT_EQ(b.nb1, c.nb1);
    EXPECT_EQ(b.maxdeg, c.maxdeg);
    const I4 n = I4(list.size());
    I4 vertices = 0, arcs = 0, e = 0;
    ygrsom(b.graph, vertices, e);
    ygrare(b.graph, arcs, e);
    EXPECT_EQ(vertices, n + b.nb1 + b.nb2);
    // A box face has four boundary elements and each gives one arc, shared or not. For the
    // adjacent pair that makes 8 arcs and 2 + 6 + 1 = 9 vertices.
    EXPECT_EQ(arcs, 4 * n);
    // Each edge vertex: its arcs go to faces that hold the labelled boundary element, all
    // of one representative, the representatives ascending from vertex n + 1 on.
    I4 previous = 0;
    for (I4 v = n + 1; v <= vertices; ++v) {
      I4 count = 0;
      ygrcis(b.graph, v, count, e);
      ASSERT_GE(count, 1);
      I4 key = 0;
      for (I4 k = 1; k <= count; ++k) {
        I4 arc = 0, label = 0, face = 0, a = 0;
        ASSERT_EQ(ygrais(b.graph, v, k, arc, label, e), 0);
        ygrata(b.graph, arc, label, e);
        // Gives the vertex at the arc's other end from v, which has to be a face.
        ygrsas(b.graph, arc, v, face, a, e);
        ASSERT_GE(face, 1);
        ASSERT_LE(face, n);
        const I4 edge = hostmodel::ptr(label);
        I4 position = 0;
        // A result of 0 means the labelled element was found in that face's boundary; the position
        // itself is not compared.
        EXPECT_EQ(lecnup(c.faces[std::size_t(face - 1)], edge, 0, position), 0);
        I4 largest = 0, ie = 0;
        recbig(124, edge, largest, ie);
        if (k == 1) key = largest;
        EXPECT_EQ(largest, key);
      }
      // The comparison is strict, so it also rules out two vertices for the same representative.
      EXPECT_GT(key, previous);
      previous = key;
    }
    EXPECT_EQ(drop(b.graph), "YFLK");
  }
}

TEST_F(RelationGraph, AnEdgeOnThreeFaces) {
  // Three unit squares around the x axis, each with the segment (0,0,0)-(1,0,0) on one line.
  const auto axis = hostmodel::line({0, 0, 0}, {1, 0, 0});
  std::vector<I4> faces;
  const hostmodel::V3 sides[3] = {{0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
  for (const auto& w : sides) {
    // Each plane has the x axis as its first direction, so the parameter segment (0,0)-(1,0) is
    // the same stretch of space on all three squares.
    const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, w);
    faces.push_back(hostmodel::face({{hostmodel::segment(p, {0, 0}, {1, 0}, axis.geometry),
                                      hostmodel::segment(p, {1, 0}, {1, 1}), hostmodel::segment(p, {1, 1}, {0, 1}),
                                      hostmodel::segment(p, {0, 1}, {0, 0})}}));
  }
  Built b = build(numbers(faces));
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(b.maxdeg, 3);
  // nb2 counts the edge once although three faces meet there, so it means two or more faces, not
  // exactly two. The other 9 are the three free sides of each square.
  EXPECT_EQ(b.nb2, 1);
  EXPECT_EQ(b.nb1, 9);
  drop(b.graph);
}

TEST_F(RelationGraph, AGraphPassedInIsRefusedAndLeftAlone) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 mine = 0, e = 0, v = 0;
  ASSERT_EQ(ygwgra(0, 0, "MINE", mine, e), 0);
  ygwsom(mine, 7, v, e);
  const auto list = numbers({box.faces[0]});
  Built b;
  // The call is written out because build would start with graph 0 and never reach this refusal.
  b.graph = mine;
  b.result = yt2mkg(1, list.data(), b.nb2, b.nb1, b.maxdeg, b.graph, b.ier);
  EXPECT_EQ(b.result, 1);
  EXPECT_EQ(b.ier, 90);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 6090);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YT2MKG;");
  EXPECT_EQ(b.graph, mine);
  I4 vertices = 0, attribute = 0;
  ygrsom(mine, vertices, e);
  // One vertex, still with attribute 7, and the tag MINE show that the refused call neither added
  // to the caller's graph nor replaced it.
  EXPECT_EQ(vertices, 1);
  ygrats(mine, 1, attribute, e);
  EXPECT_EQ(attribute, 7);
  EXPECT_EQ(drop(mine), "MINE");
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  // A face number that names nothing.
  const I4 bad[] = {999999};
  Built c;
  EXPECT_EQ(yt2mkg(1, bad, c.nb2, c.nb1, c.maxdeg, c.graph, c.ier), 1);
  EXPECT_EQ(c.ier, 27);
  EXPECT_EQ(c.graph, 0);
}

TEST_F(RelationGraph, EachAllocationRefusedLeavesNoTableAndNoGraph) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto list = numbers({box.faces.begin(), box.faces.end()});
  I4 graph = 0, attempt = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        graph = 0;
        // Counts the runs, so that the run below knows which request is being refused.
        ++attempt;
      },
      [&] {
        // Taken before the call, so the later comparison sees only tables that the call itself
        // left behind.
        const std::size_t utility = hosttest::liveUtilityTableCount();
        I4 nb2 = 0, nb1 = 0, maxdeg = 0, ier = 0;
        yt2mkg(6, list.data(), nb2, nb1, maxdeg, graph, ier);
        if (ier == 0) return ier;
        EXPECT_EQ(graph, 0);
        EXPECT_EQ(hosttest::liveUtilityTableCount(), utility);
        // The first request is its own table (36); the later ones are the graph package's,
        // which fails the graph (27).
        const I4 expected = attempt == 1 ? 36 : 27;
        EXPECT_EQ(ier, expected) << "request " << attempt;
        // The helper is told to expect 36, so a correct 27 is reported as 36; an unexpected code
        // passes through unchanged and is not hidden.
        return ier == expected ? I4{36} : ier;
      },
      36, [&] {
        // A run that succeeds leaves its graph with the caller, and it is released here.
        if (graph != 0) drop(graph);
        graph = 0;
      });
}

// The boundary element at a position of a face, as an element number.
I4 at(I4 face, I4 position) {
  I4 part = 0;
  lecpar(face, position, part, 0);
  return hostmodel::num(part);
}

struct Step {
  I4 result = -1, prev = -1, next = -1, ier = -1;
};
Step step(I4 face, I4 dir, I4 edge) {
  Step s;
  s.result = ytgnxt(hostmodel::num(face), dir, edge, s.prev, s.next, s.ier);
  return s;
}

TEST_F(RelationGraph, StepAlongABoxFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 top = box.faces[5];
  std::vector<I4> senses(4);
  I4 e = 0;
  sensfa(top, senses.data(), e);
  ASSERT_EQ(e, 0);
  for (I4 p = 1; p <= 4; ++p) {
    const I4 before = at(top, p == 1 ? 4 : p - 1), after = at(top, p == 4 ? 1 : p + 1);
    // Walking with the edge's own sense makes the previous edge the one at the position before,
    // wrapping round: position 1 has 4 before it and 2 after it. The opposite direction swaps the
    // two.
    const I4 dir = senses[std::size_t(p - 1)];
    Step s = step(top, dir, at(top, p));
    ASSERT_EQ(s.result, 0);
    EXPECT_EQ(s.ier, 0);
    EXPECT_EQ(s.prev, before) << p;
    EXPECT_EQ(s.next, after) << p;
    s = step(top, -dir, at(top, p));
    EXPECT_EQ(s.prev, after) << p;
    EXPECT_EQ(s.next, before) << p;
  }
  // An edge of another face: nothing, no error.
  Step s = step(top, 1, hostmodel::num(box.edges[0][0]));
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.ier, 0);
  // Step starts both at -1, so 0 shows that ytgnxt wrote "no neighbour" itself.
  EXPECT_EQ(s.prev, 0);
  EXPECT_EQ(s.next, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(RelationGraph, StepsStayInTheEdgesOwnLoop) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const I4 top = holed.faces[5];  // an outer loop of four edges, an inner one of two
  I4 count = 0;
  lectp0(top, count);
  ASSERT_EQ(count, 6);
  std::vector<I4> senses(6);
  I4 e = 0;
  sensfa(top, senses.data(), e);
  ASSERT_EQ(e, 0);
  // Last of the outer loop: its neighbours are positions 3 and 1.
  Step s = step(top, senses[3], at(top, 4));
  EXPECT_EQ(s.prev, at(top, 3));
  // The step wraps to position 1, the start of the outer loop, and does not run on to position 5,
  // where the inner loop begins.
  EXPECT_EQ(s.next, at(top, 1));
  // Either edge of the inner loop has the other one on both sides.
  for (I4 p : {5, 6}) {
    s = step(top, senses[std::size_t(p - 1)], at(top, p));
    // 11 - p swaps the inner loop's two positions: 5 gives 6 and 6 gives 5.
    EXPECT_EQ(s.prev, at(top, 11 - p)) << p;
    EXPECT_EQ(s.next, at(top, 11 - p)) << p;
  }
}

TEST_F(RelationGraph, StepRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 top = hostmodel::num(box.faces[5]), edge = at(box.faces[5], 2);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            I4 prev = 0, next = 0, ier = 0;
                                            ytgnxt(top, 1, edge, prev, next, ier);
                                            if (ier != 0) {
                                              // A refused allocation must leave no half-found
                                              // answer: both neighbours are 0 whenever ier is set.
                                              EXPECT_EQ(prev, 0);
                                              EXPECT_EQ(next, 0);
                                            }
                                            return ier;
                                          },
                                          36);
  I4 prev = 0, next = 0, ier = 0;
  EXPECT_EQ(ytgnxt(999999, 1, edge, prev, next, ier), 1);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTGNXT;");
}

}  // namespace
