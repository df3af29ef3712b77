// The uv polyline of a chain of pieces (isgdis): points in loop order and in each piece's
// sense, the walk past the closing point of a closed curve, points kept inside their cells,
// the box of the first group, the tables grown and refused.

#include <numbers>

#include "fixture.h"
#include "support/refusal.h"

namespace {

using namespace isgtest;

struct Polyline {
  I4 ier = 0, result = 0;
  std::int8_t plane = 0;
  rec::UvBox box{};
  std::vector<I4> counts;                 // per group
  std::vector<std::array<R8, 2>> points;  // packed (u, v)
};

// isgdis over the groups (each a list of piece triples), the tables freed afterwards unless
// the caller keeps them.
Polyline polyline(const std::vector<std::vector<std::array<I4, 3>>>& groups, const std::vector<I4>& senses,
                  WorkTable* keep = nullptr) {
  std::vector<I4> perGroup, triples;
  for (const auto& g : groups) {
    perGroup.push_back(I4(g.size()));
    for (const auto& t : g) triples.insert(triples.end(), t.begin(), t.end());
  }
  WorkTable local{0, 0, 0}, scratch{0, 0, 0};
  WorkTable& result = keep ? *keep : local;
  Polyline p;
  const I4 n = I4(groups.size());
  p.result = isgdis(n, perGroup.data(), nullptr, triples.data(), senses.data(), p.plane, result, scratch, p.box, p.ier);
  if (p.ier == 0) {
    I4 total = 0;
    for (I4 g = 1; g <= n; ++g) {
      p.counts.push_back(work::entryI4(result, 1 + g));
      total += p.counts.back();
    }
    const R8* at = reinterpret_cast<const R8*>(work::word(result, n / 2 + 2));
    for (I4 i = 0; i < total; ++i) p.points.push_back({at[2 * i], at[2 * i + 1]});
  }
  if (!keep && result.handle != 0) detes(result.handle);
  if (scratch.handle != 0) detes(scratch.handle);
  return p;
}

class BoxPolyline : public BoxPieces {};

// Face x = 0 (plane frame: U along z, V along y): its four edges in loop order give the
// corners as plane parameters plus the cell 1, two points an edge; the box is the plane's
// [0, 4] x [0, 3] in cell (1, 1); the plane flag is set.  A piece of sense -1 comes
// reversed: the last two edges run from their lower corner to their higher, against the
// loop.
TEST_F(BoxPolyline, AFaceLoopInLoopOrderAndItsBox) {
  std::vector<std::array<I4, 3>> loop;
  for (const Recorded& r : pieces_[0]) loop.push_back({r.piece, r.first, r.last});
  const Polyline p = polyline({loop}, {1, 1, -1, -1});
  ASSERT_EQ(p.ier, 0);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.plane, std::int8_t(-1));
  ASSERT_EQ(p.counts, std::vector<I4>{8});
  for (std::size_t k = 0; k < 4; ++k) {
    const P3 a = corner(0, k), b = corner(0, (k + 1) % 4);
    const std::array<R8, 2> pa{1.0 + a[2], 1.0 + a[1]}, pb{1.0 + b[2], 1.0 + b[1]};
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(p.points[2 * k][i], pa[i], 1e-12) << k;
      EXPECT_NEAR(p.points[2 * k + 1][i], pb[i], 1e-12) << k;
    }
  }
  EXPECT_EQ(p.box.uCellMin, 1);
  EXPECT_EQ(p.box.uCellMax, 1);
  EXPECT_EQ(p.box.vCellMin, 1);
  EXPECT_EQ(p.box.vCellMax, 1);
  EXPECT_NEAR(p.box.uMin, 0.0, 1e-12);
  EXPECT_NEAR(p.box.uMax, 4.0, 1e-12);
  EXPECT_NEAR(p.box.vMin, 0.0, 1e-12);
  EXPECT_NEAR(p.box.vMax, 3.0, 1e-12);

  // Edge 1 reversed; a second group (face z = 4) adds its points and count, not its box.
  std::vector<std::array<I4, 3>> top;
  for (const Recorded& r : pieces_[5]) top.push_back({r.piece, r.first, r.last});
  const Polyline q = polyline({loop, top}, {1, -1, 1, 1, 1, 1, 1, 1});
  ASSERT_EQ(q.ier, 0);
  EXPECT_EQ(q.counts, (std::vector<I4>{8, 8}));
  EXPECT_EQ(q.points[2], p.points[3]);
  EXPECT_EQ(q.points[3], p.points[2]);
  EXPECT_EQ(q.box.uMax, p.box.uMax);
  EXPECT_EQ(q.box.vMax, p.box.vMax);
}

class Polylines : public Fixture {};

// A closed square on a plane, four arcs; the stretch from (3, 0.5) to (1, 0.5) passes the
// closing point and goes on with arc 1.  An arc of order 2 gives two points whatever its
// sample count, one of order 3 its sample count.
TEST_F(Polylines, AClosedCurvePastItsClosingPointAndThePointsOfAnArc) {
  const I4 plane = groundPlane();
  auto side = [](R8 u0, R8 v0, R8 u1, R8 v1) { return geomrec::UvPolyArc{1, 1, {u0, u1 - u0}, {v0, v1 - v0}}; };
  Words square = geomrec::uvCurve({side(0, 0, 1, 0), side(1, 0, 1, 1), side(1, 1, 0, 1), side(0, 1, 0, 0)});
  // Arc 4 claims 7 samples: still two points.
  rec::ArcHeader h = rec::load<rec::ArcHeader>(square.data(), 2 + 3 * 6);
  h.samples = 7;
  rec::store(square.data(), h, 2 + 3 * 6);
  const I4 z = piece(plane, square);
  const I4 from = point(z, 3, 0.5), to = point(z, 1, 0.5);
  const Polyline p = polyline({{{z, from, to}}}, {1});
  ASSERT_EQ(p.ier, 0);
  const std::vector<std::array<R8, 2>> expected = {{1.5, 2}, {1, 2}, {1, 2}, {1, 1}, {1, 1}, {1.5, 1}};
  ASSERT_EQ(p.points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(p.points[i][0], expected[i][0], 1e-12) << i;
    EXPECT_NEAR(p.points[i][1], expected[i][1], 1e-12) << i;
  }

  // One arc of order 3 with 5 samples: five points.
  const Words bent = geomrec::uvCurve({geomrec::UvPolyArc{1, 1, {0, 1, 0}, {0, 0, 1}}});
  ASSERT_EQ(rec::load<rec::ArcHeader>(bent.data(), 2).order, 3);
  Words five = bent;
  rec::ArcHeader hb = rec::load<rec::ArcHeader>(five.data(), 2);
  hb.samples = 5;
  rec::store(five.data(), hb, 2);
  const Polyline q = polyline({{{piece(plane, five), -1, -2}}}, {1});
  ASSERT_EQ(q.ier, 0);
  EXPECT_EQ(q.points.size(), 5u);
}

// Off a plane: a point on a cell border is kept inside its arc's cell; an upper bound at
// fraction 0 of a cell ends the cell before (1.0), a lower bound above 1 - eps (eps =
// TOL(1) / TOL(3)) starts the next, an upper bound of exactly eps stays.
TEST_F(Polylines, OffAPlanePointsStayInTheirCellsAndTheBoxIsNormalised) {
  const I4 surface = num(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0)));
  const R8 eps = blk::TOL(1) / blk::TOL(3);
  // An arc in cell (2, 1) along u = 0, v 0.2 .. 0.8; one in cell (1, 1), u 0.5 .. 0.9, v up
  // to 1.
  const I4 a = piece(surface, geomrec::uvCurve({geomrec::UvPolyArc{2, 1, {0, 0}, {0.2, 0.6}}}));
  const I4 b = piece(surface, geomrec::uvCurve({geomrec::UvPolyArc{1, 1, {0.5, 0.4}, {0.5, 0.5}}}));
  const Polyline p = polyline({{{a, -1, -2}, {b, -1, -2}}}, {1, 1});
  ASSERT_EQ(p.ier, 0);
  EXPECT_EQ(p.plane, 0);
  ASSERT_EQ(p.points.size(), 4u);
  EXPECT_GT(p.points[0][0], 2.0);
  EXPECT_LT(p.points[0][0], 2.0 + 1e-14);
  EXPECT_LT(p.points[3][1], 2.0);
  EXPECT_EQ(p.box.uCellMin, 1);
  EXPECT_NEAR(p.box.uMin, 0.5, 1e-12);
  EXPECT_EQ(p.box.uCellMax, 1);  // cell 2 at fraction 0: the end of cell 1
  EXPECT_EQ(p.box.uMax, 1.0);
  EXPECT_EQ(p.box.vCellMin, 1);
  EXPECT_NEAR(p.box.vMin, 0.2, 1e-12);
  EXPECT_EQ(p.box.vCellMax, 1);
  EXPECT_NEAR(p.box.vMax, 1.0, 1e-12);

  // Cell (3, 1): u from eps / 2 to eps, v from 1 - eps / 2 to 1 - eps / 4.
  const I4 c = piece(surface, geomrec::uvCurve({geomrec::UvPolyArc{3, 1, {eps / 2, eps / 2}, {1 - eps / 2, eps / 4}}}));
  const Polyline q = polyline({{{c, -1, -2}}}, {1});
  ASSERT_EQ(q.ier, 0);
  EXPECT_EQ(q.box.uCellMax, 3);
  EXPECT_EQ(q.box.uMax, eps);
  EXPECT_EQ(q.box.vCellMin, 2);  // the start of cell 2
  EXPECT_EQ(q.box.vMin, 0.0);
  EXPECT_EQ(q.box.vCellMax, 1);
  EXPECT_NEAR(q.box.vMax, 1 - eps / 4, 1e-15);
}

// No piece: the empty box with its fractions set; a result table with room for 1000 points
// is used as it is.
TEST_F(Polylines, NoPieceAndAResultTableWithRoom) {
  const Polyline p = polyline({{}}, {});
  ASSERT_EQ(p.ier, 0);
  EXPECT_EQ(p.counts, std::vector<I4>{0});
  EXPECT_EQ(p.box.uCellMin, 8000);
  EXPECT_EQ(p.box.uCellMax, -8000);
  EXPECT_EQ(p.box.uMin, 0.0);
  EXPECT_EQ(p.box.vMax, 0.0);

  WorkTable result{0, 0, 0};
  ASSERT_TRUE(work::allocateWords(result, 1 + 2 * 1200));
  const WorkTable before = result;
  const I4 plane = groundPlane();
  const Polyline q = polyline({{{piece(plane, geomrec::uvSegment(0, 0, 1, 1)), -1, -2}}}, {1}, &result);
  ASSERT_EQ(q.ier, 0);
  EXPECT_EQ(result.handle, before.handle);
  EXPECT_EQ(result.capacity, before.capacity);
  detes(result.handle);
}

// Each allocation refused in turn: IER 36, nothing left once the caller frees the tables.
// Enough points (2 x 600 arcs) to grow the result table past its first room.
TEST_F(Polylines, EachRefusedAllocation) {
  const I4 plane = groundPlane();
  std::vector<geomrec::UvPolyArc> arcs;
  for (int k = 0; k < 600; ++k) arcs.push_back({1, 1, {R8(k), 1.0}, {0.0, 0.0}});
  const I4 z = piece(plane, geomrec::uvCurve(arcs));
  const I4 requests = testsupport::refuseEachAllocationInTurn([] {},
                                                              [&] {
                                                                const Polyline p = polyline({{{z, -1, -2}}}, {1});
                                                                if (p.ier == 0) {
                                                                  EXPECT_EQ(p.points.size(), 1200u);
                                                                }
                                                                return p.ier;
                                                              },
                                                              36);
  EXPECT_GE(requests, 3);
}

}  // namespace
