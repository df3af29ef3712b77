// klupln: the planar face in which a plane cuts a box.

#include <gtest/gtest.h>

#include <cmath>

#include "elements/planeface.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

const R8 kCube[6] = {-1, 1, -1, 1, -1, 1};
const R8 kR2 = std::sqrt(2.0), kR3 = std::sqrt(3.0), kR6 = std::sqrt(6.0);

// The two ends (u, v) of a straight one-arc edge on its plane.
std::array<std::array<R8, 2>, 2> ends(I4 edge) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(edge, 2, address, length), 0);
  const std::byte* arc = rec::word(blk::zoneStart(address), 2);
  const R8 us = rec::f64w(arc, rec::UvArc::uWord(1)), du = rec::f64w(arc, rec::UvArc::uWord(2));
  const R8 vs = rec::f64w(arc, rec::UvArc::vWord(2, 1)), dv = rec::f64w(arc, rec::UvArc::vWord(2, 2));
  return {{{us, vs}, {us + du, vs + dv}}};
}

// The area of the face's loop: its edges in order, each taken the way that starts where
// the one before ended; -1 when they do not follow one another.
R8 loopArea(I4 face, I4 count) {
  std::vector<I4> edges(static_cast<std::size_t>(count));
  I4 n = 0;
  lectp1(face, n, edges.data());
  std::vector<std::array<R8, 2>> corners;
  auto e = ends(edges[0]);
  const auto second = ends(edges[1]);
  auto near = [](const std::array<R8, 2>& a, const std::array<R8, 2>& b) { return std::hypot(a[0] - b[0], a[1] - b[1]) < 1e-9; };
  if (!near(e[1], second[0]) && !near(e[1], second[1])) std::swap(e[0], e[1]);
  corners.push_back(e[0]);
  std::array<R8, 2> at = e[1];
  for (I4 k = 1; k < count; ++k) {
    auto f = ends(edges[std::size_t(k)]);
    if (near(f[1], at)) std::swap(f[0], f[1]);
    if (!near(f[0], at)) return -1;
    corners.push_back(f[0]);
    at = f[1];
  }
  if (!near(at, corners.front())) return -1;
  R8 twice = 0;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& p = corners[k];
    const auto& q = corners[(k + 1) % corners.size()];
    twice += p[0] * q[1] - q[0] * p[1];
  }
  return std::fabs(twice) / 2;
}

class PlaneFace : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }

  struct Answer {
    I4 face = -1, ier = -1, edges = -1;
    R8 area = -1;
  };
  static Answer cut(hostmodel::V3 origin, hostmodel::V3 u, hostmodel::V3 v, const R8* box = kCube) {
    const I4 plane = hostmodel::num(hostmodel::plane(origin, u, v));
    Answer a;
    klupln(plane, box, a.face, a.ier);
    if (a.face != 0) {
      const I4 pointer = hostmodel::ptr(a.face);
      lectp0(pointer, a.edges);
      a.area = loopArea(pointer, a.edges);
    }
    return a;
  }
};

TEST_F(PlaneFace, ThroughTheCentreAHexagon) {
  const Answer a = cut({0, 0, 0}, {1 / kR2, -1 / kR2, 0}, {1 / kR6, 1 / kR6, -2 / kR6});
  ASSERT_EQ(a.ier, 0);
  ASSERT_NE(a.face, 0);
  EXPECT_EQ(a.edges, 6);
  EXPECT_NEAR(a.area, 3 * kR3, 1e-9);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(PlaneFace, NearACornerATriangle) {
  const Answer a = cut({2.0 / 3, 2.0 / 3, 2.0 / 3}, {1 / kR2, -1 / kR2, 0}, {1 / kR6, 1 / kR6, -2 / kR6});
  ASSERT_EQ(a.ier, 0);
  EXPECT_EQ(a.edges, 3);
  EXPECT_NEAR(a.area, kR3 / 2, 1e-9);
}

TEST_F(PlaneFace, ThroughTwoOppositeEdgesRepeatsAreDropped) {
  // x = y runs through the box edges at (-1, -1) and (1, 1): six segments, four edges.
  const std::size_t edges = hosttest::liveCount(249);
  const Answer a = cut({0, 0, 0}, {0, 0, 1}, {1 / kR2, 1 / kR2, 0});
  ASSERT_EQ(a.ier, 0);
  EXPECT_EQ(a.edges, 4);
  EXPECT_NEAR(a.area, 4 * kR2, 1e-9);
  EXPECT_EQ(hosttest::liveCount(249), edges + 4);
}

TEST_F(PlaneFace, APlaneHoldingABoxFaceGivesThatFace) {
  const Answer a = cut({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(a.ier, 0);
  EXPECT_EQ(a.edges, 4);
  EXPECT_NEAR(a.area, 4.0, 1e-9);
}

TEST_F(PlaneFace, AMissOrATouchMakesNothing) {
  const std::size_t elements = hosttest::liveCount();
  for (const R8 offset : {10.0, 1.0}) {  // x + y + z = 30 misses; = 3 touches the corner (1, 1, 1)
    const Answer a = cut({offset, offset, offset}, {1 / kR2, -1 / kR2, 0}, {1 / kR6, 1 / kR6, -2 / kR6});
    EXPECT_EQ(a.face, 0);
    EXPECT_EQ(a.ier, 0);
  }
  // Along a box edge: x + y = 2 touches the edge at (1, 1); two segments at most.
  const Answer a = cut({1, 1, 0}, {0, 0, 1}, {1 / kR2, -1 / kR2, 0});
  EXPECT_EQ(a.face, 0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(hosttest::liveCount(), elements + 3);  // the three planes only
  EXPECT_EQ(hosttest::liveCount(249), 0u);
}

// Mended: the face definition gets one zero word per edge, not one word for all of them.
TEST_F(PlaneFace, EveryEdgeOfTheFaceIsAnOrdinaryPart) {
  const Answer a = cut({0, 0, 0}, {1 / kR2, -1 / kR2, 0}, {1 / kR6, 1 / kR6, -2 / kR6});
  ASSERT_NE(a.face, 0);
  I4 cursor = 0, count = 0;
  for (I4 k = 0; k < 20; ++k) {
    I4 out = 0, flag = -1, component = 0;
    if (lecpas(hostmodel::ptr(a.face), cursor, out, flag, component) != 0 || out < 0) break;
    EXPECT_EQ(flag, 0);
    ++count;
    cursor = out;
  }
  EXPECT_EQ(count, 6);
}

TEST_F(PlaneFace, AnUnknownPlaneFailsAtStageOne) {
  I4 face = -1, ier = 0;
  klupln(424242, kCube, face, ier);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(ier, 27);
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 2701);
  EXPECT_EQ(e->text, "KLUPLN  ");
}

TEST_F(PlaneFace, AFailingCallLeavesNoEdge) {
  I4 plane = 0;
  std::size_t edges = 0, faces = 0;
  auto setup = [&] {
    host::reset();
    plane = hostmodel::num(hostmodel::plane({0, 0, 0}, {1 / kR2, -1 / kR2, 0}, {1 / kR6, 1 / kR6, -2 / kR6}));
    edges = hosttest::liveCount(249);
    faces = hosttest::liveCount(6);
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 face = 0, ier = 0;
    klupln(plane, kCube, face, ier);
    if (ier != 0) {
      EXPECT_EQ(face, 0);
      EXPECT_EQ(hosttest::liveCount(249), edges);
      EXPECT_EQ(hosttest::liveCount(6), faces);
    }
    return ier;
  }, 36);
  EXPECT_GE(requests, 6);
}

}  // namespace
