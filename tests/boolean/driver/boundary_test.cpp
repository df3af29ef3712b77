// The boundary edges split at the seam with their twins (iss110), on faces laid by hand on
// the plane z = 0: A = [0,2]^2 and B = [2,4] x [0,2] share the side x = 2 as twins.

#include "seam_fixture.h"

namespace {

using namespace seamtest;

class Boundary : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    a = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &edgesA);
    b = faces->face({{{2, 0}, {4, 0}, {4, 2}, {2, 2}}}, &edgesB);
    shared = edgesA[0][1];  // (2,0) -> (2,2)
    other = edgesB[0][3];   // (2,2) -> (2,0)
    // The virtual twins give way to the real ones; the ends share rings.
    wb::are(shared).I4AJUM = other;
    wb::are(other).I4AJUM = shared;
    I4 ier = 0;
    EXPECT_EQ(isbchs(wb::are(shared).I4AEX1, wb::are(other).I4AEX2, ier), 0);
    EXPECT_EQ(isbchs(wb::are(shared).I4AEX2, wb::are(other).I4AEX1, ier), 0);
    wb::fac(a).IFJEL = wb::fac(b).IFJEL = 99;
  }
  I4 run() {
    I4 ier = 0;
    iss110(&faces->vol, 1, &block(3), ier);
    return ier;
  }
  // The loop's edges as (from, to) stretches in loop direction.
  static std::vector<std::array<XY, 2>> stretches(I4 face) {
    std::vector<std::array<XY, 2>> out;
    for (const I4 x : loopEdges(wb::fac(face).I4FLPR)) out.push_back({xyOf(startOf(x)), xyOf(endOf(x))});
    return out;
  }
  // The loop's edges from the one that starts at `from`.
  static std::vector<I4> loopFrom(I4 face, XY from) {
    std::vector<I4> ring = loopEdges(wb::fac(face).I4FLPR);
    const auto at = std::find_if(ring.begin(), ring.end(), [&](I4 x) { return gap(xyOf(startOf(x)), from) < 1e-9; });
    if (at == ring.end()) return {};
    std::rotate(ring.begin(), at, ring.end());
    return ring;
  }
  // p and q lie in one ring of vertices.
  static bool together(I4 p, I4 q) {
    const std::vector<I4> ring = ringOf(p);
    return std::find(ring.begin(), ring.end(), q) != ring.end();
  }
  std::vector<std::vector<I4>> edgesA, edgesB;
  I4 a = 0, b = 0, shared = 0, other = 0;
};

TEST_F(Boundary, AnEdgeAndItsTwinAreReplacedByPiecesPairedCrosswise) {
  // Vertices at (2, 0.5) and (2, 1.5) on the shared side, their equivalents on its twin
  // (listed along each edge's own direction).
  const I4 v1 = pending(shared, 0.75), v2 = pending(other, 0.25, v1);
  const I4 w1 = pending(shared, 0.25), w2 = pending(other, 0.75, w1);
  (void)v2, (void)w2;
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(live(shared));
  EXPECT_FALSE(live(other));
  // A's loop from (2,0): three pieces up x = 2, then the other sides.
  const std::vector<I4> loopA = loopFrom(a, {2, 0});
  ASSERT_EQ(loopA.size(), 6u);
  const XY up[] = {{2, 0}, {2, 0.5}, {2, 1.5}, {2, 2}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const I4 p = loopA[std::size_t(k)];
    expectRuns(p, up[k], up[k + 1]);
    EXPECT_TRUE(wb::are(p).IAZT == 0 || live(wb::are(p).IAZT)) << "no link to a deleted edge";
    EXPECT_EQ(wb::are(p).I4ANF, a);
    // Its twin covers the same stretch, on B, in B's loop, and they stand for each other.
    const I4 q = wb::are(p).I4AJUM;
    ASSERT_TRUE(wb::exists(Entity::ARE, q));
    EXPECT_EQ(wb::are(q).I4AJUM, p);
    EXPECT_TRUE(between(q, up[k], up[k + 1]));
    expectRuns(q, up[k + 1], up[k]);
    EXPECT_EQ(wb::are(q).I4ANF, b);
    EXPECT_TRUE(wb::are(q).IAZT == 0 || live(wb::are(q).IAZT));
    EXPECT_EQ(wb::are(p).I4AEQU, q);
    EXPECT_EQ(wb::are(q).I4AEQU, p);
    // Their ends stand for the same points.
    EXPECT_TRUE(together(wb::are(p).I4AEX1, wb::are(q).I4AEX2));
    EXPECT_TRUE(together(wb::are(p).I4AEX2, wb::are(q).I4AEX1));
  }
  // B's loop goes down x = 2 through the twins' pieces in order.
  const std::vector<I4> loopB = loopFrom(b, {2, 2});
  ASSERT_EQ(loopB.size(), 6u);
  for (int k = 0; k < 3; ++k) expectRuns(loopB[std::size_t(k)], up[3 - k], up[2 - k]);
  EXPECT_EQ(wb::fac(a).IFJEL, 0);
  EXPECT_EQ(wb::fac(b).IFJEL, 0);
  // The sides without vertices stand for their (virtual) twins.
  const I4 bottom = edgesA[0][0], twinOfBottom = wb::are(bottom).I4AJUM;
  EXPECT_EQ(wb::are(bottom).I4AEQU, twinOfBottom);
  EXPECT_EQ(wb::are(twinOfBottom).I4AEQU, bottom);
  EXPECT_EQ(wb::are(bottom).IAZT, bottom);
}

TEST_F(Boundary, PiecesOfAnEdgeWithANegativeSenseRunInReverseOrder) {
  // A's side x = 2 turned over: its piece runs down, its sense -1, so its point list runs
  // down too and its pieces must enter the loop last first.
  const I4 down = faces->edge({2, 2}, {2, 0});
  AreRecord& s = wb::are(shared);
  AreRecord& d = wb::are(down);
  // `down` takes `shared`'s place in A's loop with sense -1.
  d.I2ASNS = -1;
  d.I4ANF = s.I4ANF;
  d.I4ANL = s.I4ANL;
  d.I4APRC = s.I4APRC;
  d.I4ASUI = s.I4ASUI;
  wb::are(s.I4APRC).I4ASUI = down;
  wb::are(s.I4ASUI).I4APRC = down;
  if (wb::loo(s.I4ANL).I4LAPR == shared) wb::loo(s.I4ANL).I4LAPR = down;
  I4 ier = 0;
  EXPECT_EQ(isbchs(d.I4AEX1, s.I4AEX2, ier), 0);
  EXPECT_EQ(isbchs(d.I4AEX2, s.I4AEX1, ier), 0);
  d.I4AJUM = other;
  wb::are(other).I4AJUM = down;
  s.I4ANL = 0;
  s.I4AJUM = 0;
  const I4 v = pending(down, 0.5);  // (2, 1)
  pending(other, 0.5, v);
  ASSERT_EQ(run(), 0);
  const std::vector<I4> loopA = loopFrom(a, {2, 0});
  ASSERT_EQ(loopA.size(), 5u);
  expectRuns(loopA[0], {2, 1}, {2, 0});  // I4AEX1 -> I4AEX2 along the piece
  expectRuns(loopA[1], {2, 2}, {2, 1});
  EXPECT_EQ(wb::are(loopA[0]).I2ASNS, -1);
  EXPECT_LT(gap(xyOf(startOf(loopA[0])), {2, 0}), 1e-9);
  EXPECT_LT(gap(xyOf(endOf(loopA[1])), {2, 2}), 1e-9);
  // The twins: senses of opposite signs, so each twin piece's ends come in P's order.
  for (const I4 p : {loopA[0], loopA[1]}) {
    const I4 q = wb::are(p).I4AJUM;
    EXPECT_TRUE(together(wb::are(p).I4AEX1, wb::are(q).I4AEX1));
    EXPECT_TRUE(together(wb::are(p).I4AEX2, wb::are(q).I4AEX2));
  }
}

TEST_F(Boundary, TwinsOutsideLoopsGetPiecesOfTheirOwn) {
  struct Case {
    const char* what;
    bool zeroTwin;
  };
  for (const Case& k : {Case{"a virtual twin in no loop", false}, Case{"no twin at all", true}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    const I4 bottom = edgesA[0][0];  // (0,0) -> (2,0), its twin virtual
    const I4 t = wb::are(bottom).I4AJUM;
    if (k.zeroTwin) wb::are(bottom).I4AJUM = 0;
    pending(bottom, 0.5);
    ASSERT_EQ(run(), 0) << "a twin field of 0 must not make the deletion fail";
    EXPECT_FALSE(live(bottom));
    const std::vector<I4> loopA = loopFrom(a, {0, 0});
    ASSERT_EQ(loopA.size(), 5u);
    expectRuns(loopA[0], {0, 0}, {1, 0});
    expectRuns(loopA[1], {1, 0}, {2, 0});
    for (const I4 p : {loopA[0], loopA[1]}) {
      const I4 q = wb::are(p).I4AJUM;
      ASSERT_TRUE(wb::exists(Entity::ARE, q));
      const AreRecord& r = wb::are(q);
      EXPECT_EQ(r.I4AJUM, p);
      EXPECT_EQ(r.I4AS1, -1);
      EXPECT_EQ(r.I4APRC, q);
      EXPECT_EQ(r.I4ASUI, q);
      if (k.zeroTwin) {
        EXPECT_EQ(r.I4AEX1, -1);
        EXPECT_EQ(r.I4AEX2, -1);
      } else {
        EXPECT_EQ(r.I4AZM, -1);
        EXPECT_EQ(r.IAZT, t);
        EXPECT_EQ(wb::pnt(r.I4AEX1).I4PARE, q);
        EXPECT_EQ(wb::pnt(r.I4AEX1).I4PEXT, -1);
        EXPECT_EQ(wb::pnt(r.I4AEX2).I4PEXT, -2);
      }
    }
    if (!k.zeroTwin) {
      EXPECT_FALSE(live(t));
    }
  }
}

TEST_F(Boundary, AnEdgeAloneInItsLoopIsReplacedByARingOfPieces) {
  // A's loop cut down to its bottom side alone.
  const I4 bottom = edgesA[0][0];
  const I4 l = wb::are(bottom).I4ANL;
  for (const I4 x : edgesA[0])
    if (x != bottom) wb::are(x).I4ANL = 0;
  wb::are(bottom).I4APRC = wb::are(bottom).I4ASUI = bottom;
  wb::loo(l).I4LAPR = bottom;
  pending(bottom, 0.5);
  pending(bottom, 0.25);
  ASSERT_EQ(run(), 0);
  const std::vector<I4> ring = loopEdges(l);
  ASSERT_EQ(ring.size(), 3u);
  const I4 first = loopFrom(a, {0, 0}).at(0);
  std::vector<I4> ordered = loopFrom(a, {0, 0});
  expectRuns(ordered[0], {0, 0}, {0.5, 0});
  expectRuns(ordered[1], {0.5, 0}, {1, 0});
  expectRuns(ordered[2], {1, 0}, {2, 0});
  EXPECT_EQ(wb::loo(l).I4LAPR, ordered[2]) << "the last piece heads the loop";
  (void)first;
}

TEST_F(Boundary, AVertexWithoutEquivalentOnTheTwinFails) {
  struct Case {
    const char* what;
    R8 at;
    I4 stage;
  };
  // The only vertex on the shared side has no equivalent on the twin: the first piece ends
  // at it (stage 5), or, when the twin's start is taken out of the ring, the first piece's
  // start has none either (stage 4).
  for (const Case& k : {Case{"last vertex", 0.5, 5}, Case{"first vertex", 0.5, 4}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    pending(shared, k.at);
    if (k.stage == 4) {
      I4 ier = 0;
      ASSERT_EQ(isbdcs(wb::are(other).I4AEX2, ier), 0);
    }
    hostlog::clear();
    EXPECT_EQ(run(), 4);
    const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ISS110;");
    EXPECT_EQ(t->code, k.stage + 400);
  }
}

TEST_F(Boundary, AnEdgeWhoseEndsAreOneRecordIsKeptWhole) {
  // Nothing to split: the edge stays in its loop with its vertex (not deleted, which would
  // leave a gap in the loop).
  const I4 bottom = edgesA[0][0];
  pending(bottom, 0.5);
  wb::are(bottom).I4AEX2 = wb::are(bottom).I4AEX1;
  const std::vector<I4> before = loopEdges(wb::fac(a).I4FLPR);
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(live(bottom));
  EXPECT_EQ(loopEdges(wb::fac(a).I4FLPR), before);
  EXPECT_NE(wb::are(bottom).I4APPR, 0);
}

}  // namespace
