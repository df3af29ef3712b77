// Pieces of the intersection lists for the tests of the joining, drawing and adjacency
// routines: curve records in work tables handed to new pieces, EXT points, and the curve
// of a piece read back and evaluated.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/curverecords.h"
#include "workbase/boxfixture.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace jointest {

using Words = std::vector<std::uint64_t>;
using rec::Point3;

using testsupport::spacePolyline;
using testsupport::uvPolyline;

inline rec::CurveLimits limits(I4 first, I4 last, R8 t1, R8 t2) {
  return rec::CurveLimits{I2(first), I2(last), 0, t1, t2};
}

// Point of a space curve record at (arc, t).
inline Point3 spacePoint(const void* curve, I4 arc, R8 t) {
  Point3 p{};
  const I4 k = 0;
  EXPECT_EQ(wptcrv(curve, arc, t, 3, k, p.data(), nullptr), 0);
  return p;
}
// Point in space of a uv curve record at (arc, t) on its support.
inline Point3 uvPoint(const void* curve, I4 arc, R8 t, const void* support, I4 type) {
  Point3 p{};
  I4 status = 0;
  EXPECT_EQ(xptare(curve, arc, t, support, type, p.data(), status), 0);
  return p;
}
inline R8 distance(const Point3& a, const Point3& b) {
  return std::sqrt(cadis(a.data(), b.data(), 3));
}

inline void expectNear(const Point3& p, const Point3& q, R8 tolerance = 1e-9) {
  EXPECT_NEAR(p[0], q[0], tolerance);
  EXPECT_NEAR(p[1], q[1], tolerance);
  EXPECT_NEAR(p[2], q[2], tolerance);
}

inline std::byte* zoneOf(I4 pointer, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(pointer, zone, address, length) != 0) return nullptr;
  return blk::zoneStart(address);
}

// A patch grid of nu x nv unit cells: cell (i, j) covers x in [i - 1, i], y in [j - 1, j];
// flat in z = 0, or, warped, at z = (i + 2 j) u v so that no two cells nor
// parametrisations look alike.
inline Words gridRecord(I4 nu, I4 nv, bool warped = false) {
  std::vector<geomrec::Cell> cells;
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) {
      geomrec::Cell c;
      c.coef.assign(12, 0.0);
      c.at(1, 1, 1) = i - 1;
      c.at(2, 1, 1) = 1;
      c.at(1, 1, 2) = j - 1;
      c.at(1, 2, 2) = 1;
      if (warped) c.at(2, 2, 3) = i + 2 * j;
      cells.push_back(c);
    }
  return geomrec::patchGridRecord(nu, nv, cells);
}
inline I4 flatGrid(I4 nu, I4 nv) { return hostmodel::num(hostmodel::surface(gridRecord(nu, nv))); }

// The work data base opened on an empty host; closed again after each test.
class Lists : public wbtest::WorkBase {
 protected:
  void SetUp() override {
    wbtest::WorkBase::SetUp();
    istini();
  }
  void TearDown() override {
    EXPECT_TRUE(hosttest::checkMemory().empty());
    wbtest::WorkBase::TearDown();
  }

  static I4 newBlock() {
    I4 block = 0, ier = 0;
    EXPECT_EQ(isgwrb(1, 0, block, ier), 0);
    return block;
  }
  // A piece whose curve record lies in a work table handed to the lists.
  static I4 piece(const Words& curve, I4 support, I4 block = 0, I4 kind = 1) {
    if (block == 0) block = newBlock();
    I4 position = 0, handle = 0, index = 0, ier = 0;
    EXPECT_EQ(altes(blk::data().base, 3, static_cast<I4>(curve.size()), position, handle), 0);
    std::memcpy(blk::dataWord(position), curve.data(), curve.size() * 8);
    EXPECT_EQ(isgwrz(block, kind, support, position, handle, index, ier), 0);
    return index;
  }
  static I4 point(I4 z, I4 arc, R8 t) {
    I4 index = 0, ier = 0;
    EXPECT_EQ(isgwre(z, arc, t, index, ier), 0);
    return index;
  }
  static const std::byte* curveOf(I4 z) { return wb::curveRecord(wb::zbl(z)); }
  static I4 arcsOf(I4 z) { return rec::load<rec::CurveHead>(curveOf(z)).arcs; }
  static I4 zblCount() { return wb::isgLists.ZBL.count; }
  static I4 extCount() { return wb::isgLists.EXT.count; }
  static I4 bloCount() { return wb::isgLists.BLO.count; }

  static I4 lastTraceCode() { return wbtest::lastTraceCode(); }
  static std::string lastTraceText() { return wbtest::lastTraceText(); }
};

}  // namespace jointest
