// The end plane of a loop (ytaig1): corners where the loop changes plane, the closing vertex
// counted once, the plane of the corners or of all points, and the loops that have none.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "spaceloops.h"
#include "support/refusal.h"

namespace {

using hostmodel::V3;

bool traced(I4 code, const std::string& name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

struct EndPlane {
  I4 ier = -1, result = -1, corners = -1, plane = -1;
  std::vector<V3> cornerPoints;
};

EndPlane endPlane(const std::vector<I4>& edges, const std::vector<I4>& senses) {
  EndPlane out;
  std::vector<R8> table(6 * edges.size() + 3, -7.0);
  ytaig1(edges.data(), senses.data(), I4(edges.size()), table.data(), out.corners, out.plane, out.result, out.ier);
  for (I4 k = 0; k < out.corners; ++k) out.cornerPoints.push_back({table[3 * k], table[3 * k + 1], table[3 * k + 2]});
  return out;
}

rec::PlaneRecord planeRecordOf(I4 number) {
  I4 pointer = 0, e = 0, address = 0, length = 0;
  EXPECT_EQ(giucnz(number, pointer, e), 0);
  EXPECT_EQ(adres1(pointer, 2, address, length), 0);
  return rec::load<rec::PlaneRecord>(blk::zoneStart(address));
}

// Distance of p from the plane of the record.
R8 distance(const rec::PlaneRecord& pr, V3 p) {
  const R8 nx = pr.uy * pr.vz - pr.uz * pr.vy, ny = pr.uz * pr.vx - pr.ux * pr.vz, nz = pr.ux * pr.vy - pr.uy * pr.vx;
  const R8 l = std::sqrt(nx * nx + ny * ny + nz * nz);
  return std::fabs((p.x - pr.x0) * nx + (p.y - pr.y0) * ny + (p.z - pr.z0) * nz) / l;
}

void expectPoint(V3 got, V3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

class EndPlanes : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override { hosttest::setGrowthMoves(false); }
};

// Corners C1 (0, 0, 0), C2 (4, 0, 0), C3 (4, 4, c3z), C4 (0, 4, 0), each pair joined by two
// segments bent in a plane of their own (the bend points off the corners' plane), so that
// every run is two segments and the loop changes plane at each corner.  Segments 3 and 8 run
// against the loop.
spaceloops::Loop crown(R8 c3z) {
  return spaceloops::polygon({{0, 0, 0}, {2, -1, 0.5}, {4, 0, 0}, {5, 2, 1}, {4, 4, c3z}, {2, 5, 1},
                              {0, 4, 0}, {-1, 2, 1}},
                             {2, 7});
}

TEST_F(EndPlanes, LoopsGiveTheirCornersAndThePlaneOrNone) {
  struct Case {
    const char* what;
    spaceloops::Loop loop;
    I4 result;
    std::vector<V3> corners;
    V3 normal;  // of the plane made (result 1)
  } cases[] = {
      {"a flat hexagon: no corner, the plane of all points",
       spaceloops::polygon({{0, 0, 2}, {2, 0, 2}, {3, 1, 2}, {2, 2, 2}, {0, 2, 2}, {-1, 1, 2}}), 1, {}, {0, 0, 1}},
      {"a crown on coplanar corners: the corners' plane",
       crown(0), 1, {{4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}, {0, 0, 1}},
      {"a crown on corners out of one plane", crown(2), 2, {{4, 0, 0}, {4, 4, 2}, {0, 4, 0}, {0, 0, 0}}, {}},
      {"there and back on one line", spaceloops::polygon({{0, 0, 0}, {1, 1, 0}}), 3, {}, {}},
      {"two planes: two corners, the points not coplanar",
       spaceloops::polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}), 3, {{1, 1, 0}, {0, 0, 0}}, {}},
      {"a figure of eight: its closing vertex is its first corner, counted once",
       spaceloops::polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}), 3, {{0, 0, 0}}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EndPlane got = endPlane(c.loop.edges, c.loop.senses);
    ASSERT_EQ(got.ier, 0);
    EXPECT_EQ(got.result, c.result);
    ASSERT_EQ(got.cornerPoints.size(), c.corners.size());
    for (std::size_t k = 0; k < c.corners.size(); ++k) expectPoint(got.cornerPoints[k], c.corners[k]);
    if (c.result != 1) {
      EXPECT_EQ(got.plane, 0);
      continue;
    }
    ASSERT_NE(got.plane, 0);
    const rec::PlaneRecord pr = planeRecordOf(got.plane);
    for (const V3 p : c.corners) EXPECT_LT(distance(pr, p), 1e-9);
    const R8 nz = pr.ux * pr.vy - pr.uy * pr.vx;
    EXPECT_NEAR(std::fabs(nz), 1.0, 1e-9);
    EXPECT_LT(distance(pr, c.loop.points[0]), 1e-9);
  }
}

TEST_F(EndPlanes, AHalfCylinderGivesItsDiameterPlaneThroughFourCorners) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3);
  const auto six = hostmodel::sixEdgeHalf({0, 0, 0}, {0, 0, 10}, 3);
  std::vector<I4> halfEdges, sixEdges;
  for (const I4 e : cyl.lateralEdges[0]) halfEdges.push_back(hostmodel::num(e));
  for (const I4 e : six.edges) sixEdges.push_back(hostmodel::num(e));
  // Each loop counter-clockwise in (u, v): the seam side downwards, the bottom half circle,
  // the middle side upwards, the top half circle backwards.
  struct Case {
    const char* what;
    std::vector<I4> edges, senses;
  } cases[] = {{"each half circle one edge", halfEdges, {-1, 1, 1, -1}},
               {"each half circle two edges", sixEdges, {-1, 1, 1, 1, -1, -1}}};
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    const EndPlane got = endPlane(cs.edges, cs.senses);
    ASSERT_EQ(got.ier, 0);
    ASSERT_EQ(got.result, 1);
    ASSERT_EQ(got.corners, 4);
    const auto& c = got.cornerPoints;
    // the bottom ends of the seam and of the middle side, then the top ends of the middle
    // side and of the seam
    const R8 z[4] = {0, 0, 10, 10};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(c[k].z, z[k], 1e-9) << k;
      EXPECT_NEAR(std::hypot(c[k].x, c[k].y), 3, 1e-9) << k;
    }
    EXPECT_NEAR(c[0].x, -c[1].x, 1e-9);
    EXPECT_NEAR(c[0].y, -c[1].y, 1e-9);
    EXPECT_NEAR(c[2].x, c[1].x, 1e-9);
    EXPECT_NEAR(c[3].x, c[0].x, 1e-9);
    const rec::PlaneRecord pr = planeRecordOf(got.plane);
    EXPECT_LT(distance(pr, {0, 0, 0}), 1e-9);
    EXPECT_LT(distance(pr, {0, 0, 10}), 1e-9);
    for (const V3 p : c) EXPECT_LT(distance(pr, p), 1e-9);
    // a plane element of subtype 24
    I4 pointer = 0, e = 0, type = 0, subtype = 0;
    giucnz(got.plane, pointer, e);
    lectyp(pointer, type, subtype);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(subtype, 24);
  }
}

TEST_F(EndPlanes, FailuresAreTracedAndLeaveNoPlane) {
  // A quarter turn of a helix on the cylinder's surface: a curved member that is not planar.
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3);
  const I4 helix = hostmodel::num(hostmodel::segment(cyl.surface, {0, 0}, {1, 1}));
  const std::size_t planes = hosttest::liveCount(4);
  EndPlane got = endPlane({helix}, {1});
  EXPECT_EQ(got.ier, 16);
  EXPECT_TRUE(traced(7016, "YTAIG1  "));
  // an edge number that does not convert
  got = endPlane({hostmodel::num(cyl.lateralEdges[0][0]), 999999}, {1, 1});
  EXPECT_EQ(got.ier, 14);
  EXPECT_TRUE(traced(1014, "YTAIG1  "));
  EXPECT_EQ(got.plane, 0);
  EXPECT_EQ(hosttest::liveCount(4), planes);
}

TEST_F(EndPlanes, EachPointListRefusedInTurnAnswers36AndLeavesNoTable) {
  struct Case {
    const char* what;
    R8 c3z;
  } cases[] = {{"corners out of one plane", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spaceloops::Loop loop;
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          loop = crown(c.c3z);
        },
        [&] { return endPlane(loop.edges, loop.senses).ier; }, 36);
    EXPECT_GT(requests, 4);
  }
  // Two corners: the fit of all points, not coplanar.
  spaceloops::Loop loop;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        loop = spaceloops::polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}});
      },
      [&] { return endPlane(loop.edges, loop.senses).ier; }, 36);
}

TEST_F(EndPlanes, TheCornersStayWhenThePointListsMove) {
  hosttest::setGrowthMoves(true);
  const auto loop = crown(2);
  const EndPlane got = endPlane(loop.edges, loop.senses);
  ASSERT_EQ(got.ier, 0);
  EXPECT_EQ(got.result, 2);
  ASSERT_EQ(got.corners, 4);
  expectPoint(got.cornerPoints[1], {4, 4, 2});
}

}  // namespace
