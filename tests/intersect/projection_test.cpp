// A stretch laid onto the support of a face (isgwpf1) and the two-plane projection through
// a temporary limited surface (isgprp).

#include <functional>
#include <numbers>

#include "fixture.h"

namespace {

using namespace isgtest;

struct Laid {
  I4 result = -1, piece = 0, first = 0, second = 0, status = -7, cut = -7, ier = -5;
};
Laid lay(I4 piece, I4 first, I4 second, I4 endMode, I4 support, const rec::UvBox& box) {
  Laid l;
  l.result = isgwpf1(piece, first, second, endMode, support, &box, l.piece, l.first, l.second, l.status, l.cut, l.ier);
  return l;
}
// The pieces of a block by kind.
I4 kindsInBlock(I4 block, I4 kind) {
  I4 n = 0;
  for (I4 z = wb::blo(block).I4BZPR; z != 0; z = wb::zbl(z).I4ZSUI) n += wb::zbl(z).I2ZTYP == kind ? 1 : 0;
  return n;
}
rec::UvBox planeBox(R8 u0, R8 u1, R8 v0, R8 v1) { return {1, 1, 1, 1, u0, u1, v0, v1}; }

class Projection : public Fixture {
 protected:
  // The segment (0, 0, 0) .. (4, 0, 0) as a piece on z = 0 with EXT points at its ends; the
  // plane y = 0 (parameters x, z) on which it lies.
  void SetUp() override {
    Fixture::SetUp();
    ground_ = groundPlane();
    wall_ = num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    segment_ = piece(ground_, geomrec::uvSegment(0, 0, 4, 0));
    start_ = point(segment_, 1, 0.0);
    end_ = point(segment_, 1, 1.0);
  }
  I4 ground_ = 0, wall_ = 0, segment_ = 0, start_ = 0, end_ = 0;
};

// Between two planes, a face box that holds the segment up to x = 2: the new piece on the
// wall runs from x = 0 to x = 2 and the cut point of the segment is at x = 2; no kind-4
// piece, no temporary element left.
TEST_F(Projection, BetweenTwoPlanesInPartTheCutIsTheFartherEnd) {
  const std::size_t planes = hosttest::liveCount(4), surfaces = hosttest::liveCount(5);
  const std::size_t tables = hosttest::liveTableCount();
  const I4 block = wb::zbl(segment_).I4ZBLO;
  const Laid l = lay(segment_, start_, end_, 1, wall_, planeBox(-1.0, 2.0, -1.0, 1.0));
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.result, 0);
  EXPECT_EQ(l.status, 3);
  expectLastTrace(0, "ISGWPF1  ");
  const ZblRecord& z = wb::zbl(l.piece);
  EXPECT_EQ(z.I2ZTYP, 1);
  EXPECT_EQ(z.IZFON, wall_);
  EXPECT_EQ(z.I4ZBLO, block);
  EXPECT_EQ(kindsInBlock(block, 4), 0);
  EXPECT_LT(dist(pointAt(l.piece, l.first), {0, 0, 0}), 1e-6);
  EXPECT_LT(dist(pointAt(l.piece, l.second), {2, 0, 0}), 1e-6);
  ASSERT_GT(l.cut, 0);
  EXPECT_EQ(wb::ext(l.cut).I4ENZ, segment_);
  EXPECT_LT(dist(pointAt(segment_, l.cut), {2, 0, 0}), 1e-6);
  EXPECT_EQ(hosttest::liveCount(4), planes);
  EXPECT_EQ(hosttest::liveCount(5), surfaces);
  EXPECT_EQ(hosttest::liveTableCount(), tables + 1);  // the new piece's curve

  // End mode 2: the projection still runs from the stretch's first end, and the cut is the
  // new curve's end farther from the segment's end (4, 0, 0): x = 0.
  const Laid m = lay(segment_, start_, end_, 2, wall_, planeBox(-1.0, 2.0, -1.0, 1.0));
  ASSERT_EQ(m.ier, 0);
  EXPECT_EQ(m.status, 3);
  EXPECT_LT(dist(pointAt(segment_, m.cut), {0, 0, 0}), 1e-6);
}

// A whole projection between two planes is refused (IER 89, stage 17): the earlier
// placement by rewriting the curve in the other plane's parameters serves that case.
// Nothing is written, nothing left.
TEST_F(Projection, BetweenTwoPlanesAWholeProjectionIsRefused) {
  const Counts before = counts();
  const std::size_t tables = hosttest::liveTableCount(), planes = hosttest::liveCount(4);
  const Laid l = lay(segment_, start_, end_, 1, wall_, planeBox(-1.0, 5.0, -1.0, 1.0));
  EXPECT_EQ(l.result, 1);
  EXPECT_EQ(l.ier, 89);
  expectLastTrace(17089, "ISGWPF1  ");
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
  EXPECT_EQ(hosttest::liveCount(4), planes);
}

// A piece already on the support is the answer, whole, its points unchanged; end mode 3
// and a point of another piece are refused.
TEST_F(Projection, ThePieceItselfAndRefusals) {
  const Laid l = lay(segment_, start_, end_, 1, ground_, planeBox(0, 1, 0, 1));
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.piece, segment_);
  EXPECT_EQ(l.first, start_);
  EXPECT_EQ(l.second, end_);
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.cut, 0);

  const Counts before = counts();
  const Laid m = lay(segment_, start_, end_, 3, wall_, planeBox(-1.0, 2.0, -1.0, 1.0));
  EXPECT_EQ(m.ier, -1);
  expectLastTrace(16000 - 1, "ISGWPF1  ");
  EXPECT_EQ(counts(), before);

  const I4 other = piece(ground_, geomrec::uvSegment(0, 1, 4, 1));
  const Laid n = lay(segment_, point(other, 1, 0.5), end_, 1, wall_, planeBox(-1.0, 2.0, -1.0, 1.0));
  EXPECT_EQ(n.ier, 27);
  expectLastTrace(1027, "ISGWPF1  ");
}

// The cylinder of radius 2 about z from 0 to 3 (u the angle from x, a quarter turn a
// column) and the half circle of angles 0 .. pi at z = 1.5 as a piece on the plane z = 1.5.
class CylinderProjection : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    lateral_ =
        num(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 3}, 2.0, 0.0, 2 * std::numbers::pi, {1, 0, 0})));
    level_ = num(hostmodel::plane({0, 0, 1.5}, {1, 0, 0}, {0, 1, 0}));
  }
  Recorded halfCircle() {
    const auto plane = rec::load<rec::PlaneRecord>(geomrec::planeRecord({0, 0, 1.5}, {1, 0, 0}, {0, 1, 0}).data());
    const I4 z = piece(level_, geomrec::uvCurve(geomrec::planeCircleArcs(plane, {0, 0, 1.5}, {1, 0, 0}, {0, 1, 0}, 2.0,
                                                                         0.0, std::numbers::pi)));
    return {z, point(z, 1, 0.0), point(z, 2, 1.0)};
  }
  I4 lateral_ = 0, level_ = 0;
};

// The half circle laid onto the lateral surface: whole inside the whole
// box (a kind-4 and a kind-1 piece added to the block, end points on the circle); met
// again, the kind-1 piece is found and the points marched onto it.
TEST_F(CylinderProjection, AHalfCircleOntoTheLateralSurface) {
  const Recorded r = halfCircle();
  const I4 block = wb::zbl(r.piece).I4ZBLO;
  const rec::UvBox whole{1, 4, 1, 1, 0.0, 1.0, 0.0, 1.0};
  const Laid l = lay(r.piece, r.first, r.last, 1, lateral_, whole);
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.cut, 0);
  EXPECT_EQ(wb::zbl(l.piece).IZFON, lateral_);
  EXPECT_EQ(kindsInBlock(block, 4), 1);
  EXPECT_EQ(kindsInBlock(block, 1), 2);
  EXPECT_LT(dist(pointAt(l.piece, l.first), pointAt(r.piece, r.first)), 1e-6);
  EXPECT_LT(dist(pointAt(l.piece, l.second), pointAt(r.piece, r.last)), 1e-6);

  const I4 zbl = wb::isgLists.ZBL.count;
  const Laid m = lay(r.piece, r.first, r.last, 1, lateral_, whole);
  ASSERT_EQ(m.ier, 0);
  EXPECT_EQ(m.piece, l.piece);
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(wb::isgLists.ZBL.count, zbl);
  EXPECT_LT(dist(pointAt(m.piece, m.second), pointAt(r.piece, r.last)), 1e-6);
}

// The whole piece asked (-1, -2) onto a second, equal surface after the first: the block's
// kind-4 piece is reused; -1 and -2 come back as they are.
TEST_F(CylinderProjection, TheKind4PieceOfTheBlockIsReused) {
  const Recorded r = halfCircle();
  const I4 block = wb::zbl(r.piece).I4ZBLO;
  const rec::UvBox whole{1, 4, 1, 1, 0.0, 1.0, 0.0, 1.0};
  const I4 twin =
      num(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 3}, 2.0, 0.0, 2 * std::numbers::pi, {1, 0, 0})));
  const Laid l = lay(r.piece, -1, -2, 1, lateral_, whole);
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.first, -1);
  EXPECT_EQ(l.second, -2);
  const Laid m = lay(r.piece, -1, -2, 1, twin, whole);
  ASSERT_EQ(m.ier, 0);
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(wb::zbl(m.piece).IZFON, twin);
  EXPECT_EQ(kindsInBlock(block, 4), 1);
  EXPECT_EQ(kindsInBlock(block, 1), 3);
}

// A box of column 1 (angles 0 .. pi / 2): from the start the projection stops at the
// column's border, where the cut point of the half circle lies, on the new piece's far end;
// from the end (mode 2) in column 2 it stops there too, coming back.
TEST_F(CylinderProjection, InPartTheCutIsWhereTheBoxEnds) {
  const Recorded r = halfCircle();
  for (const auto& [mode, column] : {std::pair{1, 1}, std::pair{2, 2}}) {
    const rec::UvBox box{I2(column), I2(column), 1, 1, 0.0, 1.0, 0.0, 1.0};
    const Laid l = lay(r.piece, r.first, r.last, mode, lateral_, box);
    ASSERT_EQ(l.ier, 0) << mode;
    ASSERT_EQ(l.status, 3) << mode;
    ASSERT_GT(l.cut, 0) << mode;
    const P3 cut = pointAt(r.piece, l.cut);
    EXPECT_LT(dist(cut, {0, 2, 1.5}), 1e-6) << mode;
    EXPECT_LT(dist(pointAt(l.piece, mode == 1 ? l.second : l.first), cut), 1e-6) << mode;
    EXPECT_LT(dist(pointAt(l.piece, mode == 1 ? l.first : l.second), mode == 1 ? P3{2, 0, 1.5} : P3{-2, 0, 1.5}), 1e-6)
        << mode;
  }
}

// A stretch along a generator: on the plane x = sqrt(1/2) the segment from (y, z) =
// (sqrt(1/2), 1) to (sqrt(1/2), 3) lies on the cylinder of radius 1 about z (one row from
// z = 0 to 4), at the angle pi / 4.  Laid onto it in part, from its start in the box of
// column 1 below z = 2 and from its end in the box above (each in a fresh work data
// base), then whole.
TEST_F(Fixture, AStretchAlongAGeneratorOntoACylinder) {
  const R8 h = std::sqrt(0.5);
  const I4 lateral =
      num(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0.0, 2 * std::numbers::pi, {1, 0, 0})));
  const I4 wall = num(hostmodel::plane({h, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  I4 z = 0, first = 0, last = 0;
  const auto fresh = [&] {
    istdel();
    istini();
    z = piece(wall, geomrec::uvSegment(h, 1, h, 3));
    first = point(z, 1, 0.0);
    last = point(z, 1, 1.0);
  };
  for (const I4 mode : {1, 2}) {
    fresh();
    const R8 v0 = mode == 1 ? 0.0 : 0.5, v1 = v0 + 0.5;
    const Laid m = lay(z, first, last, mode, lateral, rec::UvBox{1, 1, 1, 1, 0.0, 1.0, v0, v1});
    ASSERT_EQ(m.ier, 0) << mode;
    EXPECT_EQ(m.status, 3) << mode;
    ASSERT_GT(m.cut, 0) << mode;
    EXPECT_LT(dist(pointAt(z, m.cut), {h, h, 2}), 1e-6) << mode;
    EXPECT_LT(dist(pointAt(m.piece, m.first), {h, h, mode == 1 ? 1.0 : 2.0}), 1e-6) << mode;
    EXPECT_LT(dist(pointAt(m.piece, m.second), {h, h, mode == 1 ? 2.0 : 3.0}), 1e-6) << mode;
  }
  fresh();
  const Laid l = lay(z, first, last, 1, lateral, rec::UvBox{1, 4, 1, 1, 0.0, 1.0, 0.0, 1.0});
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.result, 0);
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(wb::zbl(l.piece).IZFON, lateral);
  EXPECT_LT(dist(pointAt(l.piece, l.first), {h, h, 1}), 1e-6);
  EXPECT_LT(dist(pointAt(l.piece, l.second), {h, h, 3}), 1e-6);
  for (R8 t : {0.25, 0.5, 0.75}) {
    const P3 p = pointAt(l.piece, point(l.piece, 1, t));
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-6) << t;
    EXPECT_NEAR(p[0], h, 1e-6) << t;
  }
}

// Each allocation refused in turn, through space onto the cylinder and between two planes,
// each time in a fresh work data base: IER 36, no temporary element left, and the only
// tables left are those of pieces written before the refusal (the lists release them).
TEST_F(CylinderProjection, EachRefusedAllocation) {
  const I4 ground = groundPlane(), wall = num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
  struct Case {
    const char* name;
    std::function<Recorded()> make;
    I4 support;
    rec::UvBox box;
  };
  const Case cases[] = {
      {"onto the cylinder", [&] { return halfCircle(); }, lateral_, {1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0}},
      {"between two planes",
       [&] {
         const I4 z = piece(ground, geomrec::uvSegment(0, 0, 4, 0));
         return Recorded{z, point(z, 1, 0.0), point(z, 1, 1.0)};
       },
       wall, planeBox(-1.0, 2.0, -1.0, 1.0)},
  };
  for (const Case& c : cases) {
    I4 n = 1;
    for (; n < 1000; ++n) {
      istdel();
      istini();
      const Recorded r = c.make();
      const Counts before = counts();
      const std::size_t tables = hosttest::liveTableCount(), planes = hosttest::liveCount(4);
      const std::size_t surfaces = hosttest::liveCount(5);
      hosttest::refuseAllocation(n);
      const Laid l = lay(r.piece, r.first, r.last, 1, c.support, c.box);
      const bool refused = hosttest::refusalGiven();
      hosttest::refuseAllocation(0);
      EXPECT_EQ(hosttest::liveCount(4), planes) << c.name << " " << n;
      EXPECT_EQ(hosttest::liveCount(5), surfaces) << c.name << " " << n;
      if (!refused) {
        EXPECT_EQ(l.ier, 0) << c.name;
        break;
      }
      EXPECT_EQ(l.ier, 36) << c.name << " " << n;
      EXPECT_EQ(hosttest::liveTableCount() - tables, std::size_t(counts().zbl - before.zbl)) << c.name << " " << n;
    }
    EXPECT_GE(n, 4) << c.name;
  }
}

}  // namespace
