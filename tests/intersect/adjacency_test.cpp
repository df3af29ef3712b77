// isgccd and isgccr: limited surfaces joined along a side, or sharing identical patches.

#include <numbers>

#include "intersect/listfixture.h"
#include "support/refusal.h"

namespace {

using namespace jointest;
// Builds small patch surfaces whose corners and sides are known exactly, enters them in the host
// model and compares the answers of isgccd and isgccr with results worked out by hand. The helpers
// turn geometry into the numbers that both routines take. Outputs are preset to -9, so a test can
// tell a written 0 from an output left alone. The isgccd calls of one test share a work table,
// which the fixture releases before the base class cleans up.
constexpr R8 kPi = std::numbers::pi;

// A cylinder patch of radius 1 about the z axis; the angles may span more than a quarter, as in
// the isgccr test that runs from 0 to 3 pi / 2.
I4 quarter(R8 theta0, R8 theta1, R8 z0 = 0.0, R8 z1 = 1.0) {
  return hostmodel::num(hostmodel::surface(geomrec::cylinder({0, 0, z0}, {0, 0, z1}, 1.0, theta0, theta1)));
}

// The same grid with its v reversed (the curve library's operation 2).
I4 mirroredInV(const Words& grid) {
  Words out(grid.size(), 0);
  EXPECT_EQ(reosrf(2, I4(grid.size()), grid.data(), grid.data(), out.data()), 0);
  return hostmodel::num(hostmodel::surface(out));
}

// One bilinear cell through four corners (u, v) = (0, 0), (1, 0), (0, 1), (1, 1).
geomrec::Cell bilinear(Point3 p00, Point3 p10, Point3 p01, Point3 p11) {
  // Stores p(u, v) = c11 + c21 u + c12 v + c22 u v for each coordinate k. The mixed term makes the
  // fourth corner come out: z values 0, 1, 1, 0 give c22 = 0 - 1 - 1 + 0 = -2, and at (1, 1) the
  // sum is 0 + 1 + 1 - 2 = 0.
  geomrec::Cell c;
  c.coef.assign(12, 0.0);
  for (I4 k = 1; k <= 3; ++k) {
    const std::size_t i = std::size_t(k - 1);
    c.at(1, 1, k) = p00[i];
    c.at(2, 1, k) = p10[i] - p00[i];
    c.at(1, 2, k) = p01[i] - p00[i];
    c.at(2, 2, k) = p11[i] - p10[i] - p01[i] + p00[i];
  }
  return c;
}
I4 grid(I4 nu, I4 nv, const std::vector<geomrec::Cell>& cells) {
  return hostmodel::num(hostmodel::surface(geomrec::patchGridRecord(nu, nv, cells)));
}

class Adjacency : public Lists {
 protected:
  void TearDown() override {
    // Handle 0 means that no table was taken, as when a test makes no successful request.
    if (table_.handle != 0) detes(table_.handle);
    Lists::TearDown();
  }
  struct Answer {
    I4 side = -9, orientation = -9, ier = -9;
  };
  Answer adjacent(I4 e1, I4 e2) {
    Answer a;
    isgccd(e1, e2, a.side, a.orientation, table_, a.ier);
    return a;
  }
  GrowList table_{0, 0, 0, 0, 3};
};

TEST_F(Adjacency, AQuarterContinuingAnotherAcrossItsUOneSide) {
  // The two quarters meet on the line at angle pi / 2, which is u = 1 on the first and u = 0 on
  // the second.
  const I4 a = quarter(0, kPi / 2), b = quarter(kPi / 2, kPi);
  Answer r = adjacent(a, b);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.side, 1);
  EXPECT_EQ(r.orientation, 0);
  // seen from the second surface: along its side u = 0, the first runs the same way
  r = adjacent(b, a);
  EXPECT_EQ(r.side, 3);
  EXPECT_EQ(r.orientation, 0);
  EXPECT_NE(table_.handle, 0);
  EXPECT_GE(table_.capacity, 2 * (6 * 1 + 4));
}

TEST_F(Adjacency, TheSecondMirroredInVHasOrientationOne) {
  const I4 a = quarter(0, kPi / 2);
  const I4 b = mirroredInV(geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0, kPi / 2, kPi).grid);
  const Answer r = adjacent(a, b);
  EXPECT_EQ(r.side, 1);
  EXPECT_EQ(r.orientation, 1);
}

TEST_F(Adjacency, OneSharedCornerOrADiagonalIsNotAdjacent) {
  // a's corner 4 is b's corner 1, nothing else.
  Answer r = adjacent(quarter(0, kPi / 2, 0, 1), quarter(kPi / 2, kPi, 1, 2));
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.side, 0);
  EXPECT_EQ(r.orientation, -9);
  // Corners 1 and 4 shared, corners 2 and 3 lifted: the pairs lie on a diagonal.
  const I4 flat = grid(1, 1, {bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0})});
  const I4 lifted = grid(1, 1, {bilinear({0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0})});
  r = adjacent(flat, lifted);
  EXPECT_EQ(r.side, 0);
  EXPECT_EQ(r.orientation, -9);
}

TEST_F(Adjacency, ASurfaceWithACollapsedSideIsNeverAdjacent) {
  // Both cones run along the same line at angle pi / 2, so only the side shrunk to the apex keeps
  // them from being adjacent.
  const I4 cone = hostmodel::num(
      hostmodel::surface(geomrec::cone({0, 0, 0}, {0, 0, 1}, 1.0, 0.0, 0.0, kPi / 2)));  // apex at v = 1
  const I4 next = hostmodel::num(hostmodel::surface(geomrec::cone({0, 0, 0}, {0, 0, 1}, 1.0, 0.0, kPi / 2, kPi)));
  const Answer r = adjacent(cone, next);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.side, 0);
  EXPECT_EQ(r.orientation, -9);
}

TEST_F(Adjacency, MatchingCornersWithDifferentBoundaryCurvesSetOnlyTheOrientation) {
  // Along x = 1 from y = 0 to 2: two cells against one (different arc counts) ...
  const I4 two = grid(1, 2, {bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}),
                             bilinear({0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0})});
  const I4 one = grid(1, 1, {bilinear({1, 0, 0}, {2, 0, 0}, {1, 2, 0}, {2, 2, 0})});
  Answer r = adjacent(two, one);
  EXPECT_EQ(r.side, 0);
  EXPECT_EQ(r.orientation, 0);
  // ... and a side that bulges out of the plane between the same corners.
  geomrec::Cell bulge = bilinear({1, 0, 0}, {2, 0, 0}, {1, 2, 0}, {2, 2, 0});
  // x = 1 + u and y = 2 v as in the flat cell, but z rises to 1 at u = 0, v = 0.5. At v = 0 and v
  // = 1 it is 0, so all four corners still agree and only the curve between them differs.
  geomrec::Cell c;
  c.cu = 2;
  c.cv = 3;
  c.coef.assign(18, 0.0);
  c.at(1, 1, 1) = 1;
  c.at(2, 1, 1) = 1;
  c.at(1, 2, 2) = 2;
  c.at(1, 2, 3) = 4;  // z = 4 v (1 - v) (1 - u)
  c.at(1, 3, 3) = -4;
  c.at(2, 2, 3) = -4;
  c.at(2, 3, 3) = 4;
  const I4 single = grid(1, 1, {bilinear({0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0})});
  r = adjacent(single, grid(1, 1, {c}));
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.side, 0);
  EXPECT_EQ(r.orientation, 0);
  // Here `bulge` is the flat cell itself: with the same corners and a straight side the surfaces
  // are adjacent, which shows that the raised curve alone caused the 0 above.
  r = adjacent(single, grid(1, 1, {bulge}));
  EXPECT_EQ(r.side, 1);
}

TEST_F(Adjacency, CornersExactlyTheToleranceApartStillMatch) {
  // The tolerance is 2 to the power -10, so 1 + g and 1 + 2 g are exact in binary and the gap
  // equals the tolerance without rounding. A decimal value such as 0.001 could fall on either side
  // of the limit.
  hosttest::setTol(1, 0.0009765625);
  const I4 a = grid(1, 1, {bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0})});
  const R8 g = 0.0009765625;
  const I4 b = grid(1, 1, {bilinear({1 + g, 0, 0}, {2, 0, 0}, {1 + g, 1, 0}, {2, 1, 0})});
  const I4 c = grid(1, 1, {bilinear({1 + 2 * g, 0, 0}, {2, 0, 0}, {1 + 2 * g, 1, 0}, {2, 1, 0})});
  EXPECT_EQ(adjacent(a, b).orientation, 0);
  EXPECT_EQ(adjacent(a, c).orientation, -9);
}

TEST_F(Adjacency, APlaneIsNotALimitedSurface) {
  const I4 plane = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const Answer r = adjacent(quarter(0, kPi / 2), plane);
  EXPECT_EQ(r.ier, 27);
  EXPECT_EQ(lastTraceCode(), 2703);
  EXPECT_EQ(lastTraceText(), "ISGCCD;");
  // Both arguments are unusable now, and the trace gives 2701 for the number that does not exist,
  // not the plane's 2703.
  EXPECT_EQ(adjacent(424242, plane).ier, 27);
  EXPECT_EQ(lastTraceCode(), 2701);
}

TEST_F(Adjacency, ARefusedWorkTableFailsWith36) {
  I4 a = 0, b = 0;
  auto setup = [&] {
    // Each round must start without a table; one kept from an earlier round could be reused, and
    // there would be no request left to refuse.
    if (table_.handle != 0) detes(table_.handle);
    table_ = GrowList{0, 0, 0, 0, 3};
    a = quarter(0, kPi / 2);
    b = quarter(kPi / 2, kPi);
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] { return adjacent(a, b).ier; }, 36);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(adjacent(a, b).side, 1);
}

// ---- identical patches ----

struct Shared {
  I4 column = -9, row = -9, found = -9, ier = -9;
};
Shared shared(I4 e1, I4 e2) {
  Shared s;
  isgccr(e1, e2, s.column, s.row, s.found, s.ier);
  return s;
}

TEST_F(Adjacency, TwoCylindersOfOneAxisShareTheirMiddleQuartersAtOneColumn) {
  // The first covers quarters 1 to 3 of the circle and the second 2 to 4. Column 1 of the first,
  // counted from 0, is thus column 0 of the second: offset 1, or -1 with the arguments exchanged.
  const I4 a = quarter(0, 3 * kPi / 2), b = quarter(kPi / 2, 2 * kPi);
  Shared s = shared(a, b);
  EXPECT_EQ(s.ier, 0);
  EXPECT_EQ(s.found, 1);
  EXPECT_EQ(s.column, 1);
  EXPECT_EQ(s.row, 0);
  s = shared(b, a);
  EXPECT_EQ(s.found, 1);
  EXPECT_EQ(s.column, -1);
}

TEST_F(Adjacency, IdenticalSurfacesMatchInPlaceRepeatedPatchesMatchNowhere) {
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  Shared s = shared(hostmodel::num(hostmodel::surface(cyl)), hostmodel::num(hostmodel::surface(cyl)));
  EXPECT_EQ(s.found, 1);
  EXPECT_EQ(s.column, 0);
  EXPECT_EQ(s.row, 0);
  const geomrec::Cell square = bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
  // Both cells are the same square, so each patch matches two places and no single offset
  // describes the match; found stays 0 even for a surface against itself.
  const I4 repeated = grid(2, 1, {square, square});
  s = shared(repeated, repeated);
  EXPECT_EQ(s.ier, 0);
  EXPECT_EQ(s.found, 0);
  EXPECT_EQ(s.column, 0);  // the first pair's offsets
  const I4 other = grid(1, 1, {bilinear({5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {6, 1, 0})});
  s = shared(repeated, other);
  EXPECT_EQ(s.found, 0);
}

TEST_F(Adjacency, EqualPatchHeadersWithAZeroSizeFail) {
  // One cell whose header gives cu = 0: length 5, no coefficients.
  Words w(rec::PatchSurfaceRecord::kHeadWords + rec::PatchRecord::kHeadWords, 0);
  rec::store(w.data(), rec::PatchSurfaceRecord{1, 1, 3, 0, {}});
  // Positions count from 1, so the patch head starts at the word right after the surface head and
  // fills the rest of w.
  rec::store(w.data(), rec::PatchRecord{5, 0, 2, 2, 2, 0, 0, 0, {}}, rec::PatchSurfaceRecord::kHeadWords + 1);
  cdb::NewElement e;
  e.type = 5;
  e.zones = {{2, w}};
  const I4 odd = hostmodel::num(hostmodel::raw(e));
  // Passing one surface twice makes the headers equal, so the comparison gets as far as the size
  // of 0.
  const Shared s = shared(odd, odd);
  EXPECT_EQ(s.ier, 27);
  EXPECT_EQ(lastTraceCode(), 2704);
  EXPECT_EQ(lastTraceText(), "ISGCCR;");
}

}  // namespace
