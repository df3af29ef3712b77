// Faces made from lists of edges: crefa2 and crefa54.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "box_fixture.h"
#include "elements/faces.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Makes faces from edge lists with crefa2, and with crefa54, which also compares given edge senses
// with the computed ones. The edges of all loops are passed in one array, with a second array
// giving the number per loop. Failures come out in different ways: some give a nonzero return
// value, others return 0 and report only through IER, so callers have to test IER. In each failure
// tested, the face pointer comes back 0 and no new face stays in the store.
class FaceFromEdges : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::vector<I4> edgesOf(const hostmodel::Box& b, int f) { return {b.edges[f].begin(), b.edges[f].end()}; }

// A regular n-gon of radius 1 on the plane z = 0, as n straight edges (no face).
std::vector<I4> polygonEdges(I4 plane, int n) {
  std::vector<I4> edges;
  for (int k = 0; k < n; ++k) {
    // The last segment ends at the computed angle 2 pi, whose sine is about -2.4e-16 and not 0, so
    // the loop closes within tolerance rather than exactly.
    const R8 a = 2 * M_PI * k / n, b = 2 * M_PI * (k + 1) / n;
    edges.push_back(hostmodel::segment(plane, {std::cos(a), std::sin(a)}, {std::cos(b), std::sin(b)}));
  }
  return edges;
}

TEST_F(FaceFromEdges, TheFourEdgesOfABoxFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const auto edges = edgesOf(box, 0);
  const I4 counts[] = {4};
  const std::size_t faces = hosttest::liveCount(6);
  I4 face = 0, ier = -1;
  EXPECT_EQ(crefa2(1, counts, edges.data(), box.planes[0], 4, face, ier), 0);
  ASSERT_EQ(ier, 0);
  ASSERT_NE(face, 0);
  // The box already has its own faces, so the count is compared with the one taken before the
  // call.
  EXPECT_EQ(hosttest::liveCount(6), faces + 1);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(face, 2, address, length), 0);
  // The loop count and the edge count of a single loop fit together in one word of zone 2.
  EXPECT_EQ(length, 1);
  EXPECT_EQ(rec::FaceLoopTable::loops(blk::zoneStart(address)), 1);
  EXPECT_EQ(rec::FaceLoopTable::edges(blk::zoneStart(address), 1), 4);
  I4 parts = 0;
  lectp0(face, parts);
  EXPECT_EQ(parts, 4);
  I4 type = 0, subtype = 0;
  lectyp(face, type, subtype);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(subtype, 1);  // a support other than a patch surface
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(FaceFromEdges, OnAPatchSurfaceTheSecondTypeWordIsZero) {
  const I4 grid = boxfx::flatGrid(2, 2);
  const hostmodel::UV c[4] = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
  std::vector<I4> edges;
  for (int k = 0; k < 4; ++k) edges.push_back(hostmodel::segment(grid, c[k], c[(k + 1) % 4]));
  const I4 counts[] = {4};
  I4 face = 0, ier = -1;
  EXPECT_EQ(crefa2(1, counts, edges.data(), grid, 5, face, ier), 0);
  ASSERT_EQ(ier, 0);
  // The subtype starts at -1 so that the expected 0 must have been written by lectyp.
  I4 type = 0, subtype = -1;
  lectyp(face, type, subtype);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(subtype, 0);
}

TEST_F(FaceFromEdges, EdgesGivenTwiceMakeNothing) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto f0 = edgesOf(box, 0);
  // The same edge in one loop; an edge and its twin of the next face in two loops.
  I4 twin = 0;
  for (I4 e : edgesOf(box, 2))
    for (I4 c = 0, m = 0; lecchn(124, f0[0], c, m) == 0; c = m)
      if (m == e) twin = e;
  // Without a twin the second case would pass 0 as an edge and test something else.
  ASSERT_NE(twin, 0);
  struct Case {
    const char* what;
    std::vector<I4> counts, edges;
  };
  // A twin counts as a repeat of its edge, and the search covers all loops: in the second case the
  // repeat is alone in loop 2.
  for (const Case& c : std::vector<Case>{{"one loop", {5}, {f0[0], f0[1], f0[2], f0[3], f0[0]}},
                                         {"two loops, a twin", {4, 1}, {f0[0], f0[1], f0[2], f0[3], twin}}}) {
    SCOPED_TRACE(c.what);
    const std::size_t faces = hosttest::liveCount(6);
    // Both outputs start at -1, so the 0 in face shows that the call clears it on refusal.
    I4 face = -1, ier = -1;
    EXPECT_EQ(crefa2(I4(c.counts.size()), c.counts.data(), c.edges.data(), box.planes[0], 4, face, ier), 1);
    EXPECT_EQ(ier, 73);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(hosttest::liveCount(6), faces);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  }
}

// Three sides of a square do not close. Return value 2 with IER 15 sets this apart from the
// repeated edge, which gives 1 with IER 73.
TEST_F(FaceFromEdges, AnOpenLoopIsMadeThenDeleted) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto f0 = edgesOf(box, 0);
  const std::vector<I4> three = {f0[0], f0[1], f0[2]};
  const I4 counts[] = {3};
  const std::size_t faces = hosttest::liveCount(6);
  I4 face = -1, ier = -1;
  EXPECT_EQ(crefa2(1, counts, three.data(), box.planes[0], 4, face, ier), 2);
  EXPECT_EQ(ier, 15);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(hosttest::liveCount(6), faces);
}

TEST_F(FaceFromEdges, Crefa54ReportsSensesLoopByLoop) {
  struct Case {
    const char* what;
    std::vector<I4> expected;
    I4 report;
  };
  // The face x = 0 runs through corners (0,0,0), (0,0,1), (0,1,1), (0,1,0); its edges run
  // from their lower corner to their higher, so the last two against the loop.
  for (const Case& c : std::vector<Case>{{"as computed", {1, 1, -1, -1}, 0},
                                         {"every sense of the loop reversed", {-1, -1, 1, 1}, 0},
                                         {"one sense reversed", {1, 1, 1, -1}, 1}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    const auto edges = edgesOf(box, 0);
    const I4 counts[] = {4};
    I4 face = 0, report = -1, ier = -1;
    EXPECT_EQ(crefa54(1, counts, edges.data(), c.expected.data(), box.planes[0], 4, face, report, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_NE(face, 0);
    EXPECT_EQ(report, c.report);
  }
}

TEST_F(FaceFromEdges, ElevenEdgesAndEveryRefusal) {
  I4 plane = 0;
  std::vector<I4> edges;
  std::size_t faces = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        edges = polygonEdges(plane, 11);
        faces = hosttest::liveCount(6);
      },
      [&] {
        const I4 counts[] = {11};
        // The polygon's edges run head to tail, so one sense holds for all eleven and the report
        // must be 0.
        std::vector<I4> senses(11, 1);
        I4 face = 0, report = 0, ier = 0;
        const I4 r = crefa54(1, counts, edges.data(), senses.data(), plane, 4, face, report, ier);
        if (ier != 0) {
          // crefa54 returns 0 even when an allocation was refused; only IER shows the failure.
          EXPECT_EQ(r, 0);
          EXPECT_EQ(face, 0);
          EXPECT_EQ(hosttest::liveCount(6), faces);
        } else {
          EXPECT_EQ(report, 0);
          EXPECT_EQ(hosttest::liveCount(6), faces + 1);
        }
        return ier;
      },
      36);
}

TEST_F(FaceFromEdges, CountsOutsideTheLoopTableAreRefused) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto edges = edgesOf(box, 0);
  // No loop, an empty loop, a negative count and one too large. The edge array has four entries,
  // so the counts must be refused before the list is read, or 40000 would run past its end.
  for (const std::vector<I4>& counts : std::vector<std::vector<I4>>{{}, {0}, {4, -1}, {40000}}) {
    I4 face = -1, ier = -1;
    EXPECT_EQ(crefa2(I4(counts.size()), counts.data(), edges.data(), box.planes[0], 4, face, ier), 0);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(face, 0);
  }
}

}  // namespace
