// isgwal: a piece between two parameter points of a support, on a plane and across the
// cells of patch surfaces.

#include "intersect/listfixture.h"
#include "support/refusal.h"

namespace {

using namespace jointest;

struct Drawn {
  I4 result = -1, block = 0, flag = -1, piece = 0, ext1 = 0, ext2 = 0, ier = -1;
};

Drawn draw(I4 surface, std::array<I4, 2> c1, std::array<R8, 2> p1, std::array<I4, 2> c2, std::array<R8, 2> p2,
           I4 block = 0, I4 ends = 1) {
  Drawn d;
  d.block = block;
  d.result = isgwal(surface, c1.data(), p1.data(), c2.data(), p2.data(), ends, d.block, d.flag, d.piece, d.ext1,
                    d.ext2, d.ier);
  return d;
}

struct UvAt {
  R8 u, v;
  I4 iu, iv;
};
UvAt uvAt(const void* curve, I4 arc, R8 t) {
  UvAt a{};
  EXPECT_EQ(uvare(curve, t, arc, a.u, a.v, a.iu, a.iv), 0);
  return a;
}

class Walk : public Lists {
 protected:
  std::byte* supportRecord(I4 number) { return zoneOf(hostmodel::ptr(number), 2); }
};

TEST_F(Walk, OnAPlaneOneStraightArcWithTheSampleCountOfItsLength) {
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 plane = hostmodel::num(box.planes[5]);  // z = 4: u = x, v = y
  const Drawn d = draw(plane, {7, 9}, {0.5, 0.5}, {7, 9}, {3.2, 1.9});
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.ier, 0);
  EXPECT_EQ(d.flag, 0);
  EXPECT_EQ(d.block, bloCount());
  ASSERT_EQ(arcsOf(d.piece), 1);
  const std::byte* curve = curveOf(d.piece);
  const std::byte* arc = rec::word(curve, 2);
  // trunc(|(2.7, 1.4)| / TOL(7)) + 2, TOL(7) = 1
  EXPECT_EQ(rec::load<rec::ArcHeader>(arc).samples, 5);
  EXPECT_EQ(rec::load<rec::UvArc>(arc).iu, 1);
  const UvAt a = uvAt(curve, 1, 0.0), b = uvAt(curve, 1, 1.0);
  EXPECT_NEAR(a.u, 0.5, 1e-12);
  EXPECT_NEAR(a.v, 0.5, 1e-12);
  EXPECT_NEAR(b.u, 3.2, 1e-12);
  EXPECT_NEAR(b.v, 1.9, 1e-12);
  EXPECT_EQ(wb::zbl(d.piece).IZFON, plane);
  EXPECT_EQ(wb::zbl(d.piece).I2ZTYP, 1);
  EXPECT_EQ(wb::blo(d.block).I4BZPR, d.piece);
  EXPECT_EQ(wb::ext(d.ext1).I2EARC, 1);
  EXPECT_EQ(wb::ext(d.ext1).EWPARM, 0.0);
  EXPECT_EQ(wb::ext(d.ext2).I2EARC, 1);
  EXPECT_EQ(wb::ext(d.ext2).EWPARM, 1.0);
  EXPECT_EQ(wb::ext(d.ext2).I4ENZ, d.piece);
}

TEST_F(Walk, TwoEqualPointsOnAPlaneAreARefusedCurve) {
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 plane = hostmodel::num(box.planes[5]);
  const I4 pieces = zblCount();
  const Drawn d = draw(plane, {1, 1}, {1.0, 1.0}, {1, 1}, {1.0, 1.0});
  EXPECT_EQ(d.result, 1);
  EXPECT_EQ(d.ier, 23);
  EXPECT_EQ(d.flag, 1);
  EXPECT_EQ(lastTraceCode(), 2314);
  EXPECT_EQ(lastTraceText(), "ISGWAL  ");
  EXPECT_EQ(zblCount(), pieces);
  EXPECT_EQ(bloCount(), 1);  // the new block stays, without pieces
}

TEST_F(Walk, OnTheCylinderOneArcPerCellCrossedAtTheSameHeight) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const I4 surface = hostmodel::num(cyl.surface);
  const Drawn d = draw(surface, {1, 1}, {0.5, 0.5}, {3, 1}, {0.5, 0.5});
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.flag, 0);
  ASSERT_EQ(arcsOf(d.piece), 3);
  const std::byte* curve = curveOf(d.piece);
  const std::byte* record = supportRecord(surface);
  for (I4 k = 1; k <= 3; ++k) {
    EXPECT_EQ(uvAt(curve, k, 0.5).iu, k);
    for (R8 t : {0.0, 0.3, 0.7, 1.0}) {
      const Point3 p = uvPoint(curve, k, t, record, 5);
      EXPECT_NEAR(p[2], 1.0, blk::TOL(1));
      EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, blk::TOL(1));
    }
  }
  EXPECT_NEAR(uvAt(curve, 1, 0.0).u, 0.5, 1e-9);
  EXPECT_NEAR(uvAt(curve, 3, 1.0).u, 0.5, 1e-9);
  EXPECT_EQ(wb::ext(d.ext2).I2EARC, 3);
}

TEST_F(Walk, ALineThroughAGridCornerStepsBothCells) {
  const I4 grid = flatGrid(3, 3);
  const Drawn d = draw(grid, {1, 1}, {0.5, 0.5}, {2, 2}, {0.5, 0.5});
  ASSERT_EQ(d.result, 0);
  ASSERT_EQ(arcsOf(d.piece), 2);
  const UvAt a = uvAt(curveOf(d.piece), 1, 1.0), b = uvAt(curveOf(d.piece), 2, 0.0);
  EXPECT_EQ(a.iu, 1);
  EXPECT_EQ(a.iv, 1);
  EXPECT_NEAR(a.u, 1.0, 1e-12);
  EXPECT_NEAR(a.v, 1.0, 1e-12);
  EXPECT_EQ(b.iu, 2);
  EXPECT_EQ(b.iv, 2);
  EXPECT_NEAR(b.u, 0.0, 1e-12);
  EXPECT_NEAR(b.v, 0.0, 1e-12);
}

TEST_F(Walk, UFixedWithinTwoPicometresStepsInVOnly) {
  const I4 grid = flatGrid(2, 4);
  const Drawn d = draw(grid, {1, 1}, {0.3, 0.5}, {1, 4}, {0.3 + 1e-12, 0.5});
  ASSERT_EQ(d.result, 0);
  ASSERT_EQ(arcsOf(d.piece), 4);
  // Every crossing lies at the first point's u; the end point keeps its own.
  for (I4 k = 1; k <= 4; ++k) {
    const UvAt a = uvAt(curveOf(d.piece), k, 0.0), b = uvAt(curveOf(d.piece), k, 1.0);
    EXPECT_EQ(a.iv, k);
    EXPECT_DOUBLE_EQ(a.u, 0.3);
    if (k < 4) {
      EXPECT_EQ(b.u, uvAt(curveOf(d.piece), k + 1, 0.0).u);
    }
  }
  EXPECT_NEAR(uvAt(curveOf(d.piece), 4, 1.0).u, 0.3, 2e-12);
}

TEST_F(Walk, ABorderParameterStartsTheWalkInTheNextCell) {
  const I4 grid = flatGrid(4, 1);
  // Start at u = 1 - 1e-13 of cell 1 (snapped to 1: parameter 0 of cell 2), end at u = 0 of
  // cell 4 (parameter 1 of cell 3).
  const Drawn d = draw(grid, {1, 1}, {1.0 - 1e-13, 0.5}, {4, 1}, {0.0, 0.5});
  ASSERT_EQ(d.result, 0);
  ASSERT_EQ(arcsOf(d.piece), 2);
  const UvAt a = uvAt(curveOf(d.piece), 1, 0.0), b = uvAt(curveOf(d.piece), 2, 1.0);
  EXPECT_EQ(a.iu, 2);
  EXPECT_EQ(a.u, 0.0);
  EXPECT_EQ(b.iu, 3);
  EXPECT_EQ(b.u, 1.0);
}

TEST_F(Walk, AShortFirstArcGoesWhenItsCandidateLiesWithinTolerance) {
  const I4 grid = flatGrid(3, 1);
  // The first crossing lies 5e-7 from the start: squared 2.5e-13 <= TOL(4).
  const Drawn d = draw(grid, {1, 1}, {1.0 - 5e-7, 0.2}, {3, 1}, {0.5, 0.8});
  ASSERT_EQ(d.result, 0);
  ASSERT_EQ(arcsOf(d.piece), 2);
  const UvAt a = uvAt(curveOf(d.piece), 1, 0.0);
  EXPECT_EQ(a.iu, 2);
  EXPECT_NEAR(a.u, 0.0, 1e-12);
  EXPECT_NEAR(a.v, 0.2, 1e-12);
  const UvAt b = uvAt(curveOf(d.piece), 2, 1.0);
  EXPECT_NEAR(b.u, 0.5, 1e-12);
  EXPECT_NEAR(b.v, 0.8, 1e-12);
}

// On either side of the tolerance (TOL(4) on squared distances): a first crossing
// 0.86 TOL(1) from the start goes with its arc, one 1.13 TOL(1) away stays.
TEST_F(Walk, AShortFirstArcGoesOnlyWithinTolerance) {
  const I4 grid = flatGrid(3, 1);
  const R8 t1 = blk::TOL(1);
  struct Case {
    R8 short_;  // the start's distance from the border u = 1 (the crossing a little farther)
    I4 arcs;
  };
  for (const Case& c : {Case{0.8 * t1, 2}, Case{1.05 * t1, 3}}) {
    SCOPED_TRACE(c.short_);
    const Drawn d = draw(grid, {1, 1}, {1.0 - c.short_, 0.2}, {3, 1}, {0.5, 0.8});
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(arcsOf(d.piece), c.arcs);
  }
}

TEST_F(Walk, AShortLastArcGoesToo) {
  const I4 grid = flatGrid(3, 1);
  const Drawn d = draw(grid, {1, 1}, {0.5, 0.2}, {3, 1}, {5e-7, 0.8});
  ASSERT_EQ(d.result, 0);
  ASSERT_EQ(arcsOf(d.piece), 2);
  const UvAt b = uvAt(curveOf(d.piece), 2, 1.0);
  EXPECT_EQ(b.iu, 2);
  EXPECT_NEAR(b.u, 1.0, 1e-12);
  EXPECT_NEAR(b.v, 0.8, 1e-12);
}

// Mended: an end point beyond the grid no longer makes the last arc run outside its cell;
// the piece ends where the line leaves the grid.
TEST_F(Walk, AnEndPointBeyondTheGridEndsThePieceAtTheGridBorder) {
  const I4 grid = flatGrid(3, 1);
  const Drawn d = draw(grid, {1, 1}, {0.5, 0.5}, {5, 1}, {0.5, 0.5});
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.flag, 0);
  ASSERT_EQ(arcsOf(d.piece), 3);
  const UvAt b = uvAt(curveOf(d.piece), 3, 1.0);
  EXPECT_EQ(b.iu, 3);
  EXPECT_NEAR(b.u, 1.0, 1e-12);
  EXPECT_EQ(wb::ext(d.ext2).I2EARC, 3);
}

// A start cell outside the grid leaves an arc the conversion cannot read: no piece.
TEST_F(Walk, AStartOutsideTheGridIsRefusedByTheConversion) {
  const I4 grid = flatGrid(2, 1);
  const I4 pieces = zblCount();
  const Drawn d = draw(grid, {0, 1}, {0.5, 0.5}, {2, 1}, {0.5, 0.5});
  EXPECT_EQ(d.result, 1);
  EXPECT_EQ(d.ier, 161);
  EXPECT_EQ(d.flag, 0);
  EXPECT_EQ(lastTraceCode(), 16114);
  EXPECT_EQ(zblCount(), pieces);
}

TEST_F(Walk, AnotherKindOfSupportFailsAfterItsNewBlock) {
  const hostmodel::Wire line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const I4 element = hostmodel::num(line.geometry);
  const Drawn d = draw(element, {1, 1}, {0.0, 0.0}, {1, 1}, {1.0, 0.0});
  EXPECT_EQ(d.result, 1);
  EXPECT_EQ(d.ier, 4818);
  EXPECT_EQ(lastTraceCode(), 481813);
  EXPECT_EQ(bloCount(), 1);
  EXPECT_EQ(d.block, 1);
  EXPECT_EQ(zblCount(), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 1u);  // the BLO list
}

TEST_F(Walk, TwentyOneWalkEntriesTakeTwoWalkTables) {
  const I4 grid = flatGrid(20, 1);
  I4 ier = 0;
  ASSERT_EQ(isgalo(10, ier), 0);
  const I4 block = newBlock();
  hosttest::refuseAllocation(0);
  Drawn d = draw(grid, {1, 1}, {0.5, 0.5}, {19, 1}, {0.5, 0.5}, block);  // N + 1 = 20
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(hosttest::allocationRequests(), 1);
  EXPECT_EQ(arcsOf(d.piece), 19);
  hosttest::refuseAllocation(0);
  d = draw(grid, {1, 1}, {0.5, 0.5}, {20, 1}, {0.5, 0.5}, block);  // N + 1 = 21
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(hosttest::allocationRequests(), 3);
  EXPECT_EQ(arcsOf(d.piece), 20);
  EXPECT_EQ(uvAt(curveOf(d.piece), 20, 1.0).iu, 20);
}

TEST_F(Walk, EachRefusedTableFailsWith36AndLeavesNoTable) {
  I4 grid = 0, block = 0;
  auto setup = [&] {
    wbtest::closeAll();
    host::reset();
    istini();
    grid = flatGrid(20, 1);
    I4 ier = 0;
    ASSERT_EQ(isgalo(10, ier), 0);
    block = newBlock();
  };
  std::vector<I4> stages;
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    const Drawn d = draw(grid, {1, 1}, {0.5, 0.5}, {20, 1}, {0.5, 0.5}, block);
    if (d.result != 0) stages.push_back(lastTraceCode());
    return d.ier;
  }, 36);
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(stages, (std::vector<I4>{3605, 3606, 3607}));
}

TEST_F(Walk, RefusedEndPointsLeaveThePieceWithItsTable) {
  const I4 grid = flatGrid(3, 1);
  const I4 block = newBlock();
  Drawn d = draw(grid, {1, 1}, {0.5, 0.5}, {2, 1}, {0.5, 0.5}, block, 0);  // gives the lists their tables
  ASSERT_EQ(d.result, 0);
  I4 sized = 0;
  ASSERT_EQ(isgalo(1, sized), 0);  // room for the piece, also under tight growth
  wb::isgLists.EXT.capacity = wb::isgLists.EXT.count;  // the next point needs room
  const std::size_t tables = hosttest::liveTableCount();
  hosttest::refuseAllocation(2);  // the curve-data table, then the EXT list's growth
  d = draw(grid, {1, 1}, {0.5, 0.5}, {3, 1}, {0.5, 0.5}, block);
  EXPECT_EQ(d.result, 1);
  EXPECT_EQ(d.ier, 36);
  EXPECT_EQ(lastTraceCode(), 3616);
  ASSERT_EQ(zblCount(), 2);
  EXPECT_NE(wb::zbl(2).IZIR, 0);
  EXPECT_EQ(hosttest::liveTableCount(), tables + 1);
}

}  // namespace
