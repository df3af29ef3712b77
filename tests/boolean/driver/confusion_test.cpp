// A confusion edge settled at a piece of a carrier (iss109 with iss106 and iss112), on
// edges laid by hand on the plane z = 0: carrier E from (0,0) to (4,0) with the piece
// [V, N] = [(1,0), (2,0)].

#include "boolean/driver/seam.h"
#include "seam_fixture.h"

namespace {

using namespace seamtest;

class Confusion : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    e = carrier({0, 0}, {4, 0});
    n = pending(e, 0.5);   // (2, 0)
    v = pending(e, 0.25);  // (1, 0)
  }
  // A confusion edge of E from V to (x, 0), its end in the ring of `endRing` (0: alone).
  I4 confusion(R8 x, I4 endRing) {
    const I4 c = carrier({1, 0}, {x, 0});
    wb::are(c).I4AEQU = e;
    join(wb::are(c).I4AEX1, v);
    if (endRing != 0) join(wb::are(c).I4AEX2, endRing);
    return c;
  }
  static void join(I4 p, I4 q) {
    I4 ier = 0;
    EXPECT_EQ(isbchs(p, q, ier), 0);
  }
  I4 settle(I4& c) {
    WorkArea off{0, 1, 0, -1};
    I4 ier = 0;
    EXPECT_EQ(iss109(e, v, n, c, off, ier), ier == 0 || ier == -2 ? 0 : 1);
    return ier;
  }
  I4 e = 0, v = 0, n = 0;
};

TEST_F(Confusion, AConfusionEdgeEndingAtTheEndOfThePieceIsKept) {
  I4 c = confusion(2, n);
  const I4 given = c;
  ASSERT_EQ(settle(c), 0);
  EXPECT_EQ(c, given);
  EXPECT_TRUE(live(c));
  expectRuns(c, {1, 0}, {2, 0});
}

TEST_F(Confusion, AConfusionEdgeThatShrankToNothingGoesWithItsTwins) {
  I4 c = confusion(1 + 1e-9, 0);
  join(wb::are(c).I4AEX2, v);
  const I4 t = carrier({1 + 1e-9, 0}, {1, 0});
  wb::are(c).I4AJUM = t;
  wb::are(t).I4AJUM = c;
  const I4 given = c;
  ASSERT_EQ(settle(c), 0);
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(live(given));
  EXPECT_FALSE(live(t));
}

TEST_F(Confusion, AConfusionEdgeRunningBeyondIsCutWithItsTwinAtTheEndsImage) {
  const I4 q = pending(e, 0.75);  // (3, 0), a vertex of E where the confusion edge ends
  I4 c = confusion(3, q);
  // Its twin: a copy of a boundary edge over the same stretch, the other way.
  const I4 t = carrier({3, 0}, {1, 0});
  join(wb::are(t).I4AEX1, wb::are(c).I4AEX2);
  join(wb::are(t).I4AEX2, wb::are(c).I4AEX1);
  const I4 boundary = carrier({4, 0}, {0, 0});
  wb::are(t).I4AEQU = boundary;
  wb::are(c).I4AJUM = t;
  wb::are(t).I4AJUM = c;
  const I4 given = c;
  ASSERT_EQ(settle(c), 0);
  ASSERT_NE(c, given);
  EXPECT_FALSE(live(given));
  EXPECT_FALSE(live(t));
  // c is now the part [V, N], standing for E; its twins cover the same stretch and stand for
  // the boundary edge.
  expectRuns(c, {1, 0}, {2, 0});
  EXPECT_EQ(wb::are(c).I4AEQU, e);
  std::vector<I4> twins;
  seam::twinsOf(c, twins);
  ASSERT_EQ(twins.size(), 1u);
  EXPECT_TRUE(between(twins[0], {1, 0}, {2, 0}));
  EXPECT_EQ(wb::are(twins[0]).I4AEQU, boundary);
  // The part beyond N stays for the next pieces: a confusion edge of E from N to (3, 0).
  bool beyond = false;
  for (const I4 x : liveEdgesFrom(1))
    beyond = beyond || (wb::are(x).I4AEQU == e && between(x, {2, 0}, {3, 0}));
  EXPECT_TRUE(beyond);
}

TEST_F(Confusion, AConfusionEdgeRunningBackOverNothingMergesTheRings) {
  // It ends at a vertex of E a hair before V: V's ring takes that vertex's, IER -2.
  const I4 q = pending(e, 0.25 - 1e-10);
  I4 c = confusion(1 - 4e-10, q);
  ASSERT_EQ(settle(c), -2);
  EXPECT_TRUE(seam::inRing(v, q));
}

TEST_F(Confusion, TheWalkOverTheEdgesStandingForTheTargetEnds) {
  // T stands for x, x for y, y for z and z for y again: a chain that cycles without coming
  // back to T or to x.  The stretch [V, N] of E is still carried over onto T.
  const I4 t = carrier({0, 0}, {4, 0});
  join(wb::are(t).I4AEX1, wb::are(e).I4AEX1);
  join(wb::are(t).I4AEX2, wb::are(e).I4AEX2);
  const I4 x = carrier({0, 1}, {4, 1}), y = carrier({0, 2}, {4, 2}), z = carrier({0, 3}, {4, 3});
  wb::are(t).I4AEQU = x;
  wb::are(x).I4AEQU = y;
  wb::are(y).I4AEQU = z;
  wb::are(z).I4AEQU = y;
  WorkArea off{0, 1, 0, -1};
  I4 made = 0, ier = 0;
  // Values, not fields: iss106 grows the edge table.
  const I4 e1 = wb::are(e).I4AEX1, e2 = wb::are(e).I4AEX2, t1 = wb::are(t).I4AEX1, t2 = wb::are(t).I4AEX2;
  iss106(e, e1, e2, v, n, t, t1, t2, 1, 0, made, off, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_GT(made, 0);
  expectRuns(made, {1, 0}, {2, 0});
}

}  // namespace

