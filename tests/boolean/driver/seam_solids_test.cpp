// Phase 1 laying the seam on loaded solids: two overlapping boxes, a box and a cylinder
// through it, a box and a cylinder whose discs lie on its top and bottom.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "booltools/repair_fixture.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

using bttest::at;

class SeamSolids : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    block.reset();
    for (WorkArea& a : block.area) a.count = 0;
    istini();
  }
  void TearDown() override {
    release();
    while (wb::WorkBaseNesting > 0) istdel();
    isterz1();  // a failed face pair's record must not outlive the host's memory
  }
  void release() {
    block.release();
    for (WorkArea* w : {&edgeCells, &vertexCells, &twins})
      if (w->handle != 0) detes(w->handle);
    edgeCells = vertexCells = twins = WorkArea{0, 1, 0, 0};
  }
  // A solid loaded as the Boolean loads its operands: edges on pieces, rings built.
  static I4 load(I4 volumeElement) {
    I4 vol = 0, ier = 0;
    EXPECT_EQ(istchx(hostmodel::num(volumeElement), 0, nullptr, vol, 2, ier), 0);
    istch23(vol, ier);
    EXPECT_EQ(ier, 0);
    return vol;
  }
  I4 phase1(I4 code = 1) {
    I4 ier = 0;
    iss100(&vol1, 1, &vol2, 1, 0, code, nullptr, twins, edgeCells, vertexCells, block, ier);
    return ier;
  }
  // The live edges of face f's loop of cutting edges.
  static std::vector<I4> cutting(I4 f) {
    std::vector<I4> out;
    const I4 l = wb::fac(f).I4FCOU;
    if (l < 1) return out;
    for (I4 a = wb::loo(l).I4LAPR; a >= 1 && I4(out.size()) <= wb::areTable().NBX; a = wb::are(a).I4ASUI)
      if (wb::are(a).I4ASUI != -1) out.push_back(a);
    return out;
  }
  static bool together(I4 p, I4 q) {
    const std::vector<I4> ring = bttest::ringOf(p);
    return std::find(ring.begin(), ring.end(), q) != ring.end();
  }
  // The length of edge e along its piece: 2000 chords.
  static R8 arcLength(I4 e) {
    const I4 piece = wb::are(e).I4AZM, e1 = wb::pnt(wb::are(e).I4AEX1).I4PEXT, e2 = wb::pnt(wb::are(e).I4AEX2).I4PEXT;
    rec::Point3 prev = at(wb::are(e).I4AEX1);
    R8 len = 0;
    for (I4 n = 1; n <= 2000; ++n) {
      R8 xyz[3] = {0, 0, 0};
      I4 ier = 0;
      isgwpe(piece, e1, e2, R8(n) / 2000, 1, xyz, nullptr, nullptr, ier);
      EXPECT_EQ(ier, 0);
      len += std::hypot(xyz[0] - prev[0], xyz[1] - prev[1], xyz[2] - prev[2]);
      prev = {xyz[0], xyz[1], xyz[2]};
    }
    return len;
  }
  static R8 length(I4 e) {
    const rec::Point3 p = at(wb::are(e).I4AEX1), q = at(wb::are(e).I4AEX2);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
  }
  // The faces of a volume with their plane (axis, value) when axis-aligned and flat.
  static std::map<std::pair<int, int>, I4> planes(I4 vol) {
    std::map<std::pair<int, int>, I4> out;
    I4 domain = 0, f = 0;
    for (I4 steps = 0; steps <= wb::facTable().NBX; ++steps) {
      I4 next = 0;
      if (isblvf(vol, domain, f, next) != 0 || next < 1) break;
      f = next;
      // The face's plane from its first loop's vertices.
      std::vector<rec::Point3> pts;
      const I4 l = wb::fac(f).I4FLPR;
      const I4 first = wb::loo(l).I4LAPR;
      I4 a = first;
      for (I4 k = 0; k < 64; ++k) {
        pts.push_back(at(wb::are(a).I4AEX1));
        a = wb::are(a).I4ASUI;
        if (a == first) break;
      }
      for (int axis = 0; axis < 3; ++axis) {
        bool flat = true;
        for (const auto& p : pts) flat = flat && std::abs(p[axis] - pts[0][axis]) < 1e-9;
        if (flat) out[{axis, int(std::lround(pts[0][axis]))}] = f;
      }
    }
    return out;
  }
  WorkAreaBlock block{};
  TwinFaceList twins{0, 1, 0, 0};
  EdgeCellTable edgeCells{0, 1, 0, 0};
  VertexCellTable vertexCells{0, 1, 0, 0};
  I4 vol1 = 0, vol2 = 0;
};

TEST_F(SeamSolids, TwoOverlappingBoxesGetOneClosedSeamOfSixEdges) {
  vol1 = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  vol2 = load(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume);
  ASSERT_EQ(phase1(), 0);
  const auto first = planes(vol1), second = planes(vol2);
  R8 total = 0;
  std::set<I4> seam;
  std::vector<I4> laidOn2;
  for (int axis = 0; axis < 3; ++axis)
    if (second.count({axis, 5}))
      for (const I4 c : cutting(second.at({axis, 5}))) laidOn2.push_back(c);
  ASSERT_EQ(laidOn2.size(), 6u);
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    ASSERT_TRUE(first.count({axis, 10}));
    ASSERT_TRUE(second.count({axis, 5}));
    const std::vector<I4> on1 = cutting(first.at({axis, 10})), on2 = cutting(second.at({axis, 5}));
    ASSERT_EQ(on1.size(), 2u);
    ASSERT_EQ(on2.size(), 2u);
    for (const I4 c : on1) {
      EXPECT_NEAR(length(c), 5, 1e-9);
      // Its twin on a face of the other box: the cleaning dissolved the twin rings of
      // cutting edges, so the twin is the one whose ends stand for the same points.
      const auto twin = std::find_if(laidOn2.begin(), laidOn2.end(), [&](I4 t) {
        const I4 c1 = wb::are(c).I4AEX1, c2 = wb::are(c).I4AEX2, t1 = wb::are(t).I4AEX1, t2 = wb::are(t).I4AEX2;
        return (together(c1, t1) && together(c2, t2)) || (together(c1, t2) && together(c2, t1));
      });
      EXPECT_NE(twin, laidOn2.end()) << "twin on a face of the other box";
      total += length(c);
      seam.insert(c);
    }
  }
  EXPECT_NEAR(total, 30, 1e-9);
  // The seam's corners: each of the six points ends two of its edges.
  const rec::Point3 corners[] = {{10, 5, 5}, {10, 5, 10}, {5, 5, 10}, {5, 10, 10}, {5, 10, 5}, {10, 10, 5}};
  for (const auto& corner : corners) {
    int ends = 0;
    for (const I4 c : seam)
      for (const I4 p : {wb::are(c).I4AEX1, wb::are(c).I4AEX2}) {
        const rec::Point3 q = at(p);
        if (std::hypot(q[0] - corner[0], q[1] - corner[1], q[2] - corner[2]) < 1e-9) ++ends;
      }
    EXPECT_EQ(ends, 2) << corner[0] << "," << corner[1] << "," << corner[2];
  }
  // The six boundary edges the seam meets (three per box) are split in two, with their
  // twins: 24 + 6 loop edges per box, 12 of them of length 5, each twinned crosswise with a
  // piece over the same stretch.
  for (const I4 vol : {vol1, vol2}) {
    SCOPED_TRACE(vol);
    I4 domain = 0, face = 0, loop = 0, e = 0, halves = 0, edges = 0;
    for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
      I4 next = 0;
      if (isblvo(vol, domain, face, loop, e, next) != 0 || next < 1) break;
      e = next;
      ++edges;
      if (std::abs(length(e) - 5) > 1e-9) {
        EXPECT_NEAR(length(e), 10, 1e-9);
        continue;
      }
      ++halves;
      const I4 t = wb::are(e).I4AJUM;
      ASSERT_TRUE(wb::exists(Entity::ARE, t));
      EXPECT_NE(wb::are(t).I4ANF, wb::are(e).I4ANF);
      EXPECT_TRUE(together(wb::are(e).I4AEX1, wb::are(t).I4AEX1) || together(wb::are(e).I4AEX1, wb::are(t).I4AEX2));
      EXPECT_TRUE(together(wb::are(e).I4AEX2, wb::are(t).I4AEX1) || together(wb::are(e).I4AEX2, wb::are(t).I4AEX2));
    }
    EXPECT_EQ(edges, 30);
    EXPECT_EQ(halves, 12);
  }
  bttest::expectSound();
}

TEST_F(SeamSolids, ACylinderThroughABoxLaysACircleOnTopAndBottom) {
  vol1 = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  vol2 = load(hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume);
  ASSERT_EQ(phase1(), 0);
  const auto first = planes(vol1);
  for (const int z : {0, 10}) {
    SCOPED_TRACE(z);
    ASSERT_TRUE(first.count({2, z}));
    R8 total = 0;
    for (const I4 c : cutting(first.at({2, z}))) {
      // Each lies on the circle, and its twin on a half face of the cylinder.
      const rec::Point3 p = at(wb::are(c).I4AEX1);
      EXPECT_NEAR(std::hypot(p[0] - 5, p[1] - 5), 3, 1e-6);
      EXPECT_NEAR(p[2], z, 1e-9);
      total += arcLength(c);
    }
    EXPECT_NEAR(total, 6 * M_PI, 6 * M_PI * 1e-5);
  }
  bttest::expectSound();
}

TEST_F(SeamSolids, ACylinderOnTheBoxsTopAndBottomLaysEachCircleOnce) {
  // The discs lie on the box's top and bottom: two twin-face links, and each of those faces
  // ends phase 1 with the circle laid once, whichever face pair laid it.
  vol1 = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  vol2 = load(hostmodel::cylinder({5, 5, 0}, {5, 5, 10}, 3).volume);
  ASSERT_EQ(phase1(), 0);
  EXPECT_EQ(twins.count, 2);
  const auto first = planes(vol1);
  for (const int z : {0, 10}) {
    SCOPED_TRACE(z);
    ASSERT_TRUE(first.count({2, z}));
    R8 total = 0;
    for (const I4 c : cutting(first.at({2, z}))) total += arcLength(c);
    EXPECT_NEAR(total, 6 * M_PI, 6 * M_PI * 1e-5);
  }
  bttest::expectSound();
}

// Every request refused in turn answers IER 36 and leaves no table once the base is closed
// and the failed face pair's record, which stays for the host, is cleared.
TEST_F(SeamSolids, EachRefusedAllocationOfPhaseOneOnTwoBoxes) {
  I4 a = 0, b = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        release();
        while (wb::WorkBaseNesting > 0) istdel();
        host::reset();
        a = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
        b = hostmodel::box({5, 5, 5}, {15, 15, 15}).volume;
        hostlog::clear();
      },
      [&] {
        I4 ier = 0;
        istini();
        if (istchx(hostmodel::num(a), 0, nullptr, vol1, 2, ier) == 0 && ier == 0 &&
            istchx(hostmodel::num(b), 0, nullptr, vol2, 2, ier) == 0 && ier == 0) {
          istch23(vol1, ier);
          istch23(vol2, ier);
          ier = phase1();
        }
        // The caller's tables and the work data base freed as the driver frees them, then
        // the failure record as the host clears it.
        release();
        istdel();
        isterz1();
        return ier;
      },
      ier::kAllocationRefused, {},
      // A march refused its point (stage 5 of isgmto) is a failed march, which the carry of a
      // vertex drops for a projection; reached when the EXT list is full there (tight growth).
      [] {
        for (const hostlog::Entry& t : hostlog::entries())
          if (t.kind == hostlog::Kind::Trace && t.text == "ISGMTO  " && t.code == 100 * ier::kAllocationRefused + 5)
            return true;
        return false;
      });
}

}  // namespace

