// The sample points of an edge (ytardi): c + 3 points an arc at equal steps within the
// limits on a plane, on the patches of a cylinder, the junction points twice, the points
// kept when the table grows and moves, the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

struct P {
  R8 x, y, z;
};

bool traced(I4 code) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == "YTARDI  ") return true;
  return false;
}

class EdgeSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    plane = hostmodel::plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  }
  void TearDown() override {
    hosttest::setGrowthMoves(false);
    release();
  }
  void release() {
    if (list.handle != 0) detes(list.handle);
    list = WorkArea{0, 0, 0, 0};
  }
  I4 sample(I4 edge) {
    release();
    I4 ier = -1;
    ytardi(edge, blk::data().base, list, ier);
    return ier;
  }
  std::vector<P> points() const {
    std::vector<P> out;
    for (I4 j = 1; j <= list.count; ++j) {
      const R8* p = reinterpret_cast<const R8*>(blk::data().base + (I8(list.start) + j - 1) * 24);
      out.push_back({p[0], p[1], p[2]});
    }
    return out;
  }
  // u = t, v = t^2 (three coefficients) in one arc, and two straight arcs end to end.
  I4 parabola(R8 t0, R8 t1) const {
    return hostmodel::num(hostmodel::edge(plane, geomrec::uvCurve({{1, 1, {0, 1, 0}, {0, 0, 1}}}),
                                          geomrec::edgeLimits(1, 1, t0, t1)));
  }
  I4 twoSegments(I4 a1, I4 a2, R8 t0, R8 t1) const {
    return hostmodel::num(hostmodel::edge(
        plane, geomrec::uvCurve({{1, 1, {0, 2}, {0, 0}}, {1, 1, {2, 0}, {0, 2}}}), geomrec::edgeLimits(a1, a2, t0, t1)));
  }
  I4 plane = 0;
  WorkArea list{0, 0, 0, 0};
};

TEST_F(EdgeSamples, AnArcOnAPlaneGivesCPlusThreePointsAtEqualStepsWithinTheLimits) {
  ASSERT_EQ(sample(parabola(0.2, 0.8)), 0);
  const auto p = points();
  ASSERT_EQ(p.size(), 6u);
  for (std::size_t j = 0; j < p.size(); ++j) {
    const R8 t = 0.2 + 0.12 * R8(j);
    EXPECT_NEAR(p[j].x, 1 + t, 1e-12) << j;
    EXPECT_NEAR(p[j].y, 2 + t * t, 1e-12) << j;
    EXPECT_NEAR(p[j].z, 3, 1e-12) << j;
  }
}

TEST_F(EdgeSamples, InnerArcsAreTakenWholeAndEachJunctionPointTwice) {
  struct Case {
    const char* what;
    I4 a1, a2;
    R8 t0, t1;
    std::vector<P> expected;
  } cases[] = {
      {"half of each arc", 1, 2, 0.5, 0.5,
       {{2, 2, 3}, {2.25, 2, 3}, {2.5, 2, 3}, {2.75, 2, 3}, {3, 2, 3},
        {3, 2, 3}, {3, 2.25, 3}, {3, 2.5, 3}, {3, 2.75, 3}, {3, 3, 3}}},
      {"the second arc alone, to its end", 2, 2, 0, 1, {{3, 2, 3}, {3, 2.5, 3}, {3, 3, 3}, {3, 3.5, 3}, {3, 4, 3}}},
      {"first arc index past the last", 2, 1, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sample(twoSegments(c.a1, c.a2, c.t0, c.t1)), 0);
    const auto p = points();
    ASSERT_EQ(p.size(), c.expected.size());
    for (std::size_t j = 0; j < p.size(); ++j) {
      EXPECT_NEAR(p[j].x, c.expected[j].x, 1e-12) << j;
      EXPECT_NEAR(p[j].y, c.expected[j].y, 1e-12) << j;
      EXPECT_NEAR(p[j].z, c.expected[j].z, 1e-12) << j;
    }
  }
}

TEST_F(EdgeSamples, ACylinderEdgeIsSampledOnItsPatchesWithTheJunctionTwice) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
  // Half 0's loop: side at u = 0, bottom half, side at u = 2, top half.
  struct Case {
    const char* what;
    I4 edge;
    R8 z;
  } cases[] = {{"bottom half", cyl.lateralEdges[0][1], 0}, {"top half", cyl.lateralEdges[0][3], 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sample(hostmodel::num(c.edge)), 0);
    const auto p = points();
    // Two arcs (one per cell of the half), c + 3 points each.
    ASSERT_GE(p.size(), 8u);
    ASSERT_EQ(p.size() % 2, 0u);
    for (const auto& q : p) {
      EXPECT_NEAR(std::hypot(q.x, q.y), 3, 1e-6);
      EXPECT_NEAR(q.z, c.z, 1e-9);
    }
    const std::size_t m = p.size() / 2;
    EXPECT_NEAR(p[m - 1].x, p[m].x, 1e-8);  // each patch evaluates it
    EXPECT_NEAR(p[m - 1].y, p[m].y, 1e-8);
    // The ends: the two sides of the half, at angles 0 and pi (opposite points).
    EXPECT_NEAR(p.front().x, -p.back().x, 1e-6);
    EXPECT_NEAR(p.front().y, -p.back().y, 1e-6);
  }
}

TEST_F(EdgeSamples, GrowthKeepsThePointsWhenTheTableMoves) {
  hosttest::setGrowthMoves(true);
  rec::PlaneRecord pr{};
  pr = rec::load<rec::PlaneRecord>(reinterpret_cast<const std::byte*>(geomrec::planeRecord({1, 2, 3}, {1, 0, 0}, {0, 1, 0}).data()));
  // A full circle of radius 2 about (4, 5, 3): four arcs.
  const auto arcs = geomrec::planeCircleArcs(pr, {4, 5, 3}, {1, 0, 0}, {0, 1, 0}, 2, 0, 2 * std::numbers::pi);
  ASSERT_EQ(arcs.size(), 4u);
  const I4 edge = hostmodel::num(hostmodel::edge(plane, geomrec::uvCurve(arcs), geomrec::edgeLimits(1, 4, 0, 1)));
  ASSERT_EQ(sample(edge), 0);
  const auto p = points();
  ASSERT_EQ(p.size(), 4 * (arcs[0].u.size() + 3));
  for (const auto& q : p) EXPECT_NEAR(std::hypot(q.x - 4, q.y - 5), 2, 1e-6);
  EXPECT_NEAR(p.front().x, 6, 1e-9);
  EXPECT_NEAR(p.back().x, 6, 1e-9);
}

TEST_F(EdgeSamples, AnEdgeThatIsNotOneIsRefused) {
  struct Case {
    const char* what;
    I4 edge, ier, trace;
  } cases[] = {
      {"an unknown number", 999999, 14, 1014},
      {"a plane", hostmodel::num(plane), 27, 3027},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    const std::size_t tables = hosttest::liveTableCount();
    EXPECT_EQ(sample(c.edge), c.ier);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.handle, 0);
    EXPECT_TRUE(traced(c.trace));
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

TEST_F(EdgeSamples, EachRefusedGrowthFailsWithThePointsLeftToTheCaller) {
  const I4 edge = twoSegments(1, 2, 0, 1);
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        const I4 ier = sample(edge);
        if (ier != 0) {
          EXPECT_TRUE(traced(5036));
          EXPECT_EQ(list.count % 5, 0);
          EXPECT_LE(list.count, list.capacity);
        }
        release();  // the caller frees the table on every path
        return ier;
      },
      36);
}

}  // namespace
