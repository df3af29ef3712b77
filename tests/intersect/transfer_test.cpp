// A stretch of a piece on another support: reuse of the block's pieces, rewriting between
// planes, projection of the curve in space onto a patch surface.

#include <numbers>
#include <set>

#include "fixture.h"
#include "support/refusal.h"

namespace {

using namespace isgtest;

using Transfer = I4 (*)(cI, cI, cI, cI, I, I, I, I);
constexpr Transfer kTransfers[] = {isgwpt, isgwpf};

// Every live work table is a list's own or the curve of a piece.
bool onlyListTables() {
  std::set<I4> owned;
  const IsgLists& l = wb::isgLists;
  for (const IsgListDescriptor* d : {&l.BLO, &l.ZBL, &l.EXT, &l.VUV, &l.XYZ})
    if (d->handle != 0) owned.insert(d->handle);
  for (I4 z = 1; z <= l.ZBL.count; ++z)
    if (wb::zbl(z).IZIR != 0) owned.insert(wb::zbl(z).IZIR);
  for (const hosttest::LiveTable& t : hosttest::liveTables())
    if (owned.count(t.handle) == 0) return false;
  return true;
}

class BoxTransfer : public BoxPieces, public ::testing::WithParamInterface<Transfer> {};

TEST_P(BoxTransfer, AStretchAlreadyOnTheSupportComesBackUnchanged) {
  const Recorded& r = pieces_[0][0];
  const Counts before = counts();
  I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 5;
  ASSERT_EQ(GetParam()(r.piece, r.first, -2, num(box_.planes[0]), newpiece, newfirst, newsecond, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(newpiece, r.piece);
  EXPECT_EQ(newfirst, r.first);
  EXPECT_EQ(newsecond, -2);
  EXPECT_EQ(counts(), before);
}

// A box edge's stretch on the neighbouring face's plane: a new piece of the block with the
// same limits and points; a second call only carries points onto that piece.
TEST_P(BoxTransfer, OnTheNeighbouringPlane) {
  for (std::size_t f = 0; f < 6; ++f)
    for (std::size_t k = 0; k < 4; k += 3) {
      const Recorded& r = pieces_[f][k];
      const std::size_t g = neighbourOf(f, k);
      const I4 s = num(box_.planes[g]);
      const I4 quarter = point(r.piece, 1, 0.25);
      const Counts before = counts();
      I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
      ASSERT_EQ(GetParam()(r.piece, quarter, r.last, s, newpiece, newfirst, newsecond, ier), 0) << f << " " << k;
      EXPECT_EQ(counts(), (Counts{before.blo, before.zbl + 1, before.ext + 2, 0, 0}));
      const ZblRecord& z = wb::zbl(newpiece);
      EXPECT_EQ(z.I2ZTYP, 1);
      EXPECT_EQ(z.IZFON, s);
      EXPECT_EQ(z.I4ZBLO, wb::zbl(r.piece).I4ZBLO);
      EXPECT_EQ(wb::blo(z.I4ZBLO).I4BZPR, newpiece);
      EXPECT_EQ(wb::ext(newfirst).I4ENZ, newpiece);
      EXPECT_EQ(wb::ext(newfirst).I2EARC, 1);
      EXPECT_EQ(wb::ext(newfirst).EWPARM, 0.25);
      EXPECT_EQ(wb::ext(newsecond).EWPARM, 1.0);
      EXPECT_NEAR(dist(pointAt(newpiece, newfirst), pointAt(r.piece, quarter)), 0.0, 1e-12);
      // the edge ends at the higher of its two corners (the one farther along its axis)
      const P3 c1 = corner(f, k), c2 = corner(f, (k + 1) % 4);
      const P3 end = c1[0] + c1[1] + c1[2] > c2[0] + c2[1] + c2[2] ? c1 : c2;
      EXPECT_NEAR(dist(pointAt(newpiece, -2), end), 0.0, 1e-12);
      // Its normal is the other plane's.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(eval(newpiece, newfirst).normal[c], kNormals[g][c], 1e-12);

      // Again: the piece on the plane is found and the points are marched onto it.
      const I4 half = point(r.piece, 1, 0.5);
      const Counts again = counts();
      I4 piece2 = 0, first2 = 0, second2 = 0;
      ASSERT_EQ(GetParam()(r.piece, half, -2, s, piece2, first2, second2, ier), 0);
      EXPECT_EQ(piece2, newpiece);
      EXPECT_EQ(second2, -2);
      EXPECT_EQ(counts(), (Counts{again.blo, again.zbl, again.ext + 1, 0, 0}));  // the marched point
      EXPECT_EQ(wb::ext(first2).I4ENZ, newpiece);
      EXPECT_NEAR(wb::ext(first2).EWPARM, 0.5, 1e-9);
      ASSERT_EQ(GetParam()(r.piece, -1, -2, s, piece2, first2, second2, ier), 0);
      EXPECT_EQ(piece2, newpiece);
      EXPECT_EQ(first2, -1);
      EXPECT_EQ(second2, -2);
      EXPECT_EQ(counts().ext, again.ext + 1);
    }
}

TEST_P(BoxTransfer, AStretchOffThePlaneIsRefusedAndWritesNothing) {
  const Recorded& r = pieces_[0][0];  // on x = 0
  const Counts before = counts();
  I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
  EXPECT_EQ(GetParam()(r.piece, r.first, r.last, num(box_.planes[1]), newpiece, newfirst, newsecond, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(counts(), before);
  EXPECT_TRUE(onlyListTables());
  EXPECT_EQ(hosttest::temporaryCount(), 0u);
}

TEST_P(BoxTransfer, RefusedPiecesAndPoints) {
  const Recorded& r = pieces_[0][0];
  const I4 kind5 = piece(num(box_.planes[0]), geomrec::uvSegment(0, 0, 1, 0), 5);
  struct Case {
    I4 piece, first, second;
  };
  const Case cases[] = {
      {kind5, -1, -2}, {0, -1, -2}, {r.piece, pieces_[1][0].first, -2}, {r.piece, -1, wb::isgLists.EXT.count + 4}};
  for (const Case& c : cases) {
    const Counts before = counts();
    I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
    EXPECT_EQ(GetParam()(c.piece, c.first, c.second, num(box_.planes[2]), newpiece, newfirst, newsecond, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(counts(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, BoxTransfer, ::testing::ValuesIn(kTransfers));

TEST_F(BoxPieces, ARefusedTableBetweenPlanesWritesNothing) {
  const Recorded& r = pieces_[0][0];
  const I4 s = num(box_.planes[neighbourOf(0, 0)]);
  for (const Transfer t : kTransfers) {
    const Counts before = counts();
    hosttest::refuseAllocation(1);
    I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
    EXPECT_EQ(t(r.piece, r.first, r.last, s, newpiece, newfirst, newsecond, ier), 1);
    EXPECT_TRUE(hosttest::refusalGiven());
    hosttest::refuseAllocation(0);
    EXPECT_EQ(ier, 36);
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(onlyListTables());
  }
}

// The cylinder's bottom half-circle, on its disc's plane, onto the lateral surface.
class CircleOntoSurface : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    cyl_ = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, kR);
    edge_ = record(cyl_.bottomEdges[0]);
  }
  // Samples of the piece's stretch from first to second lie on the circle and on the
  // lateral surface within TOL(1).
  void expectOnCircle(I4 piece, I4 first, I4 second) {
    const R8 tol = blk::TOL(1);
    for (int k = 0; k <= 8; ++k) {
      R8 p[3], t[3], n[3];
      I4 ier = 0;
      isgwpe(piece, first, second, k / 8.0, kEvalPoint | kEvalNormal, p, t, n, ier);
      ASSERT_EQ(ier, 0);
      EXPECT_NEAR(std::hypot(p[0], p[1]), kR, tol);
      EXPECT_NEAR(p[2], 0.0, tol);
      EXPECT_NEAR(n[2], 0.0, 1e-6);  // the lateral surface's normal is radial
    }
  }
  static constexpr R8 kR = 2.0;
  hostmodel::Cylinder cyl_{};
  Recorded edge_;
};

TEST_F(CircleOntoSurface, ProjectedThroughTheCurveInSpace) {
  const Counts before = counts();
  const std::size_t elements = hosttest::liveCount();
  I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
  ASSERT_EQ(isgwpf(edge_.piece, edge_.first, edge_.last, num(cyl_.surface), newpiece, newfirst, newsecond, ier), 0);
  // a kind-4 piece with its two end points, then the piece on the surface with two points
  EXPECT_EQ(counts(), (Counts{before.blo, before.zbl + 2, before.ext + 4, 0, 0}));
  const I4 space = newpiece - 1;
  EXPECT_EQ(wb::zbl(space).I2ZTYP, 4);
  EXPECT_EQ(wb::zbl(space).IZFON, wb::zbl(edge_.piece).IZFON);
  EXPECT_EQ(wb::zbl(newpiece).I2ZTYP, 1);
  EXPECT_EQ(wb::zbl(newpiece).IZFON, num(cyl_.surface));
  expectOnCircle(newpiece, newfirst, newsecond);
  EXPECT_LE(dist(pointAt(newpiece, newfirst), pointAt(edge_.piece, edge_.first)), blk::TOL(1));
  EXPECT_LE(dist(pointAt(newpiece, newsecond), pointAt(edge_.piece, edge_.last)), blk::TOL(1));
  R8 a = 0, b = 0;
  ASSERT_EQ(isglar(newpiece, newfirst, newsecond, a, ier), 0);
  ASSERT_EQ(isglar(edge_.piece, -1, -2, b, ier), 0);
  EXPECT_NEAR(a, b, blk::TOL(1));
  EXPECT_EQ(hosttest::liveCount(), elements);
  EXPECT_EQ(hosttest::temporaryCount(), 0u);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// The whole piece again, onto a second surface through the same circle: the kind-4 piece
// of the first call is reused.
TEST_F(CircleOntoSurface, TheCurveInSpaceOfTheWholePieceIsReused) {
  I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
  ASSERT_EQ(isgwpf(edge_.piece, -1, -2, num(cyl_.surface), newpiece, newfirst, newsecond, ier), 0);
  EXPECT_EQ(newfirst, -1);
  EXPECT_EQ(newsecond, -2);
  expectOnCircle(newpiece, -1, -2);
  const hostmodel::Cylinder other = hostmodel::cylinder({0, 0, -1}, {0, 0, 3}, kR);
  const Counts before = counts();
  I4 piece2 = 0;
  ASSERT_EQ(isgwpf(edge_.piece, -1, -2, num(other.surface), piece2, newfirst, newsecond, ier), 0);
  EXPECT_EQ(counts(), (Counts{before.blo, before.zbl + 1, before.ext, 0, 0}));
  EXPECT_EQ(wb::zbl(piece2).IZFON, num(other.surface));
  expectOnCircle(piece2, -1, -2);
}

// The half-circle moved off the surface: the projection is refused, the kind-4 piece stays.
TEST_F(CircleOntoSurface, AProjectionOffTheSurfaceIsRefused) {
  const hostmodel::Cylinder wider = hostmodel::cylinder({0, 0, -1}, {0, 0, 3}, 2 * kR);
  const Counts before = counts();
  I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
  EXPECT_EQ(isgwpf(edge_.piece, edge_.first, edge_.last, num(wider.surface), newpiece, newfirst, newsecond, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(counts(), (Counts{before.blo, before.zbl + 1, before.ext + 2, 0, 0}));
  expectLastTrace(9023, "ISGWPF  ");
  EXPECT_TRUE(onlyListTables());
}

TEST_F(CircleOntoSurface, PlacedThroughATemporaryEdge) {
  const Counts before = counts();
  const std::size_t elements = hosttest::liveCount();
  I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
  ASSERT_EQ(isgwpt(edge_.piece, edge_.first, edge_.last, num(cyl_.surface), newpiece, newfirst, newsecond, ier), 0);
  EXPECT_EQ(counts(), (Counts{before.blo, before.zbl + 1, before.ext + 2, 0, 0}));
  const ZblRecord& z = wb::zbl(newpiece);
  EXPECT_EQ(z.I2ZTYP, 1);
  EXPECT_EQ(z.IZFON, num(cyl_.surface));
  EXPECT_EQ(z.I4ZBLO, wb::zbl(edge_.piece).I4ZBLO);
  EXPECT_NE(z.IZIR, 0);
  expectOnCircle(newpiece, newfirst, newsecond);
  EXPECT_LE(dist(pointAt(newpiece, newfirst), pointAt(edge_.piece, edge_.first)), blk::TOL(1));
  EXPECT_LE(dist(pointAt(newpiece, newsecond), pointAt(edge_.piece, edge_.last)), blk::TOL(1));
  EXPECT_EQ(hosttest::liveCount(), elements);
  EXPECT_EQ(hosttest::temporaryCount(), 0u);
  EXPECT_TRUE(hosttest::checkStore().empty());
  // The ends of the stretch come back as they were.
  I4 piece2 = 0;
  ASSERT_EQ(isgwpt(edge_.piece, -1, -2, num(cyl_.surface), piece2, newfirst, newsecond, ier), 0);
  EXPECT_EQ(piece2, newpiece);
  EXPECT_EQ(newfirst, -1);
  EXPECT_EQ(newsecond, -2);
}

TEST_F(CircleOntoSurface, APlacementRefusedBothWaysWritesNothing) {
  const hostmodel::Cylinder wider = hostmodel::cylinder({0, 0, -1}, {0, 0, 3}, 2 * kR);
  const Counts before = counts();
  const std::size_t elements = hosttest::liveCount();
  hostlog::clear();
  I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
  EXPECT_EQ(isgwpt(edge_.piece, edge_.first, edge_.last, num(wider.surface), newpiece, newfirst, newsecond, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 1u);  // no stage trace for IER 23
  expectLastTrace(23, " ISGWPT ");
  EXPECT_EQ(hosttest::liveCount(), elements);
  EXPECT_EQ(hosttest::temporaryCount(), 0u);
  EXPECT_TRUE(onlyListTables());
}

TEST_F(CircleOntoSurface, EachRefusedAllocationOfAPlacement) {
  I4 sized = 0;
  ASSERT_EQ(isgalo(10, sized), 0);
  Counts before{};
  std::size_t elements = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        before = counts();
        elements = hosttest::liveCount();
      },
      [&] {
        I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
        isgwpt(edge_.piece, edge_.first, edge_.last, num(cyl_.surface), newpiece, newfirst, newsecond, ier);
        if (ier != 0) {
          EXPECT_EQ(counts(), before);
        }
        EXPECT_EQ(hosttest::liveCount(), elements);
        EXPECT_EQ(hosttest::temporaryCount(), 0u);
        return ier;
      },
      36);
  EXPECT_GE(requests, 3);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// Each allocation refused in turn: IER 36, no table but the lists' and their pieces', and
// nothing written but what the projection writes before the refused step (the kind-4
// piece and its end points).
TEST_F(Fixture, EachRefusedAllocationOfAProjection) {
  for (I4 n = 1;; ++n) {
    istdel();
    host::reset();
    istini();
    const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
    const Recorded e = record(cyl.bottomEdges[0]);
    I4 sized = 0;
    ASSERT_EQ(isgalo(10, sized), 0);
    const Counts before = counts();
    hosttest::refuseAllocation(n);
    I4 newpiece = 0, newfirst = 0, newsecond = 0, ier = 0;
    const I4 result = isgwpf(e.piece, e.first, e.last, num(cyl.surface), newpiece, newfirst, newsecond, ier);
    const bool refused = hosttest::refusalGiven();
    hosttest::refuseAllocation(0);
    if (!refused) {
      EXPECT_EQ(result, 0);
      EXPECT_GE(n, 3);
      break;
    }
    EXPECT_EQ(result, 1) << n;
    EXPECT_EQ(ier, 36) << n;
    const Counts after = counts();
    EXPECT_TRUE(after == before || after == (Counts{before.blo, before.zbl + 1, before.ext + 2, 0, 0})) << n;
    EXPECT_TRUE(onlyListTables()) << n;
    isgdel();
    EXPECT_EQ(hosttest::liveTableCount(), 0u) << n;
    EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u) << n;
  }
}

}  // namespace
