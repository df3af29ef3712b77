// The end plane of a loop (ytaig1): corners where the loop changes plane, the closing vertex
// counted once, the plane of the corners or of all points, and the loops that have none.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "spaceloops.h"
#include "support/refusal.h"
#include "support/saddle.h"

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

// The saddle z = x y over the unit square: its four straight edges in two planes.
spaceloops::Loop saddle() {
  const auto patch = testsupport::saddle();
  spaceloops::Loop loop;
  for (const I4 e : patch.edges) loop.edges.push_back(hostmodel::num(e));
  loop.senses = {1, 1, 1, 1};
  loop.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
  return loop;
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
      {"the saddle z = x y: two corners, its points not coplanar", saddle(), 3, {{1, 1, 1}, {0, 0, 0}}, {}},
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

namespace {

// The copy of a profile and its end planes (ytaigu), lists over `data`.
struct Profile {
  I4 ier = -1, copy = -1, flag = -1, count = -1;
  GrowList curves{-1, -1, -1, -1, -1}, loops{-1, -1, -1, -1, -1}, faces{-1, -1, -1, -1, -1};
  std::array<I4, 12> planes{};
  I4 entry(const GrowList& list, I4 k) const {
    return *reinterpret_cast<const I4*>(blk::data().base + (I8(list.start) + k - 1) * 4);
  }
  std::vector<I4> entries(const GrowList& list) const {
    std::vector<I4> out;
    for (I4 k = 1; k <= list.count; ++k) out.push_back(entry(list, k));
    return out;
  }
  void release() {
    if (curves.handle > 0) detes(curves.handle);
    curves.handle = 0;
  }
};

const std::array<R8, 12> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// A test-model surface completed as a surface definition leaves it (its zone 45 written),
// as the copy of a profile reads it.
void complete(I4 surface) {
  I4 ier = 0;
  ASSERT_EQ(surdes(surface, 0, ier), 0);
}

Profile endPlanesOf(I4 profile, I4 room = 12, I4 mode = 1, const std::array<R8, 12>& move = kIdentity) {
  Profile p;
  const I4 given = 0, spare = 0;
  ytaigu(move.data(), mode, given, spare, profile, blk::data().base, p.copy, p.curves, p.loops, p.faces, p.flag,
         p.count, room, p.planes.data(), p.ier);
  return p;
}

I4 typeOf(I4 number) {
  I4 pointer = 0, e = 0, type = 0, subtype = 0;
  if (giucnz(number, pointer, e) != 0) return -1;
  lectyp(pointer, type, subtype);
  return type == 232 ? subtype : type;
}

// A face of five edges on the saddle z = x y, in its parameters (0, 0), (1, 0), (1, 0.6),
// (0.5, 1), (0, 0.6): a corner at every vertex, the four corners not coplanar.  With
// `halves`, the saddle's own square with each side two edges: two corners only.
I4 saddleFace(bool halves) {
  const auto s = testsupport::saddle();
  complete(s.surface);
  std::vector<hostmodel::UV> uv;
  if (halves)
    uv = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}};
  else
    uv = {{0, 0}, {1, 0}, {1, 0.6}, {0.5, 1}, {0, 0.6}};
  std::vector<hostmodel::Ptr> loop;
  for (std::size_t k = 0; k < uv.size(); ++k) loop.push_back(hostmodel::segment(s.surface, uv[k], uv[(k + 1) % uv.size()]));
  return hostmodel::num(hostmodel::face({loop}));
}

TEST_F(EndPlanes, AProfileIsCopiedWithItsListsAndAFaceOfMoreThanFourEdgesGetsItsPlane) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3);
  const auto six = hostmodel::sixEdgeHalf({0, 0, 0}, {0, 0, 10}, 3);
  const auto saddle = testsupport::saddle();
  for (const I4 surface : {cyl.surface, six.surface, saddle.surface}) complete(surface);
  // the seam's and the middle side's ends, and the bottom arcs' meeting point
  R8 seam[6], middle[6], quarter[6];
  I4 e = 0;
  tmnext(six.edges[0], seam, e);
  tmnext(six.edges[3], middle, e);
  tmnext(six.edges[1], quarter, e);
  struct Case {
    const char* what;
    I4 profile;
    I4 curves, loops, faces, flag;
  } cases[] = {
      {"a half of four edges: the copy only", hostmodel::num(cyl.faces[0]), 4, 1, 1, 0},
      {"a half of six edges: its end plane", hostmodel::num(six.face), 6, 1, 1, 1},
      {"a limited surface: its iso face, no plane", hostmodel::num(saddle.surface), 4, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Profile p = endPlanesOf(c.profile);
    ASSERT_EQ(p.ier, 0);
    EXPECT_EQ(p.curves.count, c.curves);
    EXPECT_EQ(p.loops.count, c.loops);
    EXPECT_EQ(p.entry(p.loops, 1), p.curves.count);  // written for a limited surface too
    EXPECT_EQ(p.faces.count, c.faces);
    EXPECT_EQ(p.flag, c.flag);
    EXPECT_EQ(p.count, c.flag);
    EXPECT_EQ(p.curves.kind, 2);
    EXPECT_EQ(p.loops.handle, 0);
    EXPECT_EQ(p.faces.handle, 0);
    for (const I4 f : p.entries(p.faces)) {
      EXPECT_EQ(typeOf(f), 6);
      EXPECT_NE(f, c.profile);
    }
    for (const I4 curve : p.entries(p.curves)) EXPECT_TRUE(typeOf(curve) == 2 || typeOf(curve) == 3) << curve;
    // the copy: the first face, or for a limited surface that face's new support
    if (c.loops == 0) {
      EXPECT_EQ(typeOf(p.copy), 5);
      EXPECT_NE(p.copy, c.profile);
    } else {
      EXPECT_EQ(p.copy, p.entry(p.faces, 1));
    }
    if (c.flag == 1) {
      // the diameter plane: the seam's and the middle side's ends on it, the bottom arcs'
      // meeting point 3 off it
      const rec::PlaneRecord pr = planeRecordOf(p.planes[0]);
      for (const R8* q : {seam, seam + 3, middle, middle + 3}) EXPECT_LT(distance(pr, {q[0], q[1], q[2]}), 1e-9);
      EXPECT_NEAR(distance(pr, {quarter[3], quarter[4], quarter[5]}), 3, 1e-9);
    } else {
      EXPECT_EQ(p.planes[0], 0);
    }
    p.release();
  }
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(EndPlanes, TheCopysListsCarryTheCurveClassesToTheEndPlane) {
  // The road of a profile of more than four curves: its end plane, then the classes of its
  // curves against it, from the lists as they are handed on.
  const auto six = hostmodel::sixEdgeHalf({20, 0, 0}, {20, 0, 10}, 3);
  complete(six.surface);
  const std::array<R8, 12> move{1, 0, 0, 0, 1, 0, 0, 0, 1, -20, 0, 0};
  Profile p = endPlanesOf(hostmodel::num(six.face), 12, 2, move);
  ASSERT_EQ(p.ier, 0);
  ASSERT_EQ(p.count, 1);
  // carried back onto the axis x = y = 0
  const rec::PlaneRecord pr = planeRecordOf(p.planes[0]);
  EXPECT_LT(distance(pr, {0, 0, 0}), 1e-9);
  EXPECT_LT(distance(pr, {0, 0, 10}), 1e-9);
  WorkArea classes{0, 0, 0, 0};
  I4 ier = -1;
  ytcfer(blk::data().base, p.curves, p.loops, p.planes.data(), classes, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(classes.count, 6);
  std::vector<std::pair<I4, I4>> got;
  for (I4 k = 1; k <= classes.count; ++k) {
    const auto& c = *reinterpret_cast<const CurveClass*>(blk::dataWord(I8(classes.start) + k));
    got.emplace_back(c.klass, c.group);
  }
  EXPECT_EQ(got, (std::vector<std::pair<I4, I4>>{{3, 0}, {2, 2}, {2, 2}, {3, 0}, {2, 3}, {2, 3}}));
  detes(classes.handle);
  p.release();
}

TEST_F(EndPlanes, ProfilesWithoutAnEndPlaneAreAnsweredAsTheirKindAsks) {
  const auto hole = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 skin = hostmodel::num(hostmodel::skin({box.faces[0], box.faces[1]}, {1, 1}));
  const I4 pentagon = saddleFace(false), octagon = saddleFace(true);
  const auto six = hostmodel::sixEdgeHalf({0, 0, 0}, {0, 0, 10}, 3);
  complete(six.surface);
  struct Case {
    const char* what;
    I4 profile, room;
    I4 ier, trace, flag;
    bool copied;
  } cases[] = {
      {"a skin: nothing done", skin, 12, 0, 9000, 0, false},
      {"a face of two loops", hostmodel::num(hole.faces[5]), 12, 23, 3023, 0, false},
      {"a line: nothing done", hostmodel::num(box.wires[0].element), 12, 0, 0, 0, false},
      {"corners out of one plane", pentagon, 12, 459, 19459, 2, true},
      {"two corners, the points not coplanar", octagon, 12, 458, 20458, 2, true},
      {"no room for the plane", hostmodel::num(six.face), 0, 23, 18023, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    const std::size_t before = hosttest::liveCount(), planes = hosttest::liveCount(4);
    Profile p = endPlanesOf(c.profile, c.room);
    EXPECT_EQ(p.ier, c.ier);
    if (c.trace != 0) {
      EXPECT_TRUE(traced(c.trace, "YTAIGU  "));
    }
    EXPECT_EQ(p.flag, c.flag);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.planes[0], 0);
    EXPECT_EQ(hosttest::liveCount(4), planes);
    EXPECT_EQ(p.curves.handle != 0, c.copied);
    EXPECT_EQ(p.faces.count > 0, c.copied);
    if (!c.copied) {
      EXPECT_EQ(hosttest::liveCount(), before);
      EXPECT_EQ(p.curves.count, 0);
      EXPECT_EQ(p.loops.count, 0);
    }
    p.release();
  }
}

TEST_F(EndPlanes, EachAllocationOfTheCopyAndItsPlaneRefusedInTurn) {
  // Each refusal answers 36, or 27 where the plane's definition is refused, and leaves no
  // table and no plane; the copy's elements are the caller's to erase.
  for (const bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "tables moving" : "tables in place");
    hosttest::setGrowthMoves(moving);
    I4 n = 1;
    for (; n < 2000; ++n) {
      host::reset();
      const auto six = hostmodel::sixEdgeHalf({0, 0, 0}, {0, 0, 10}, 3);
      complete(six.surface);
      const std::size_t tables = hosttest::liveTableCount(), planes = hosttest::liveCount(4);
      hosttest::refuseAllocation(n);
      Profile p = endPlanesOf(hostmodel::num(six.face));
      const bool refused = hosttest::refusalGiven();
      hosttest::refuseAllocation(0);
      p.release();
      if (!refused) {
        EXPECT_EQ(p.ier, 0);
        EXPECT_EQ(p.count, 1);
        break;
      }
      EXPECT_TRUE(p.ier == 36 || (p.ier == 27 && traced(21027, "YTAIG1  "))) << "request " << n << ": " << p.ier;
      EXPECT_EQ(hosttest::liveTableCount(), tables) << "request " << n;
      EXPECT_EQ(hosttest::liveCount(4), planes) << "request " << n;
      EXPECT_EQ(p.count, 0);
    }
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 2000);
  }
}

}  // namespace
