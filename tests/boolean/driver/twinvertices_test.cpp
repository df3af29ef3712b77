// The vertices of an edge matched with its twin (iss111), on faces laid by hand on the plane
// z = 0: A = [0,2]^2 and B = [2,4] x [0,2] share the side x = 2 as twins.

#include "boolean/driver/seam.h"
#include "seam_fixture.h"
#include "support/refusal.h"

namespace {

using namespace seamtest;

class TwinVertices : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    a = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &edgesA);
    b = faces->face({{{2, 0}, {4, 0}, {4, 2}, {2, 2}}}, &edgesB);
    side = edgesA[0][1];   // (2,0) -> (2,2)
    twin = edgesB[0][3];   // (2,2) -> (2,0)
    wb::are(side).I4AJUM = twin;
    wb::are(twin).I4AJUM = side;
    join(wb::are(side).I4AEX1, wb::are(twin).I4AEX2);
    join(wb::are(side).I4AEX2, wb::are(twin).I4AEX1);
  }
  static void join(I4 p, I4 q) {
    I4 ier = 0;
    EXPECT_EQ(isbchs(p, q, ier), 0);
  }
  I4 run(I4& e) {
    I4 ier = 0;
    iss111(e, &block(3), &block(6), ier);
    return ier;
  }
  // The points of edge x's pending vertices.
  static std::vector<XY> points(I4 x) {
    std::vector<XY> out;
    for (I4 p = wb::are(x).I4APPR; p >= 1 && I4(out.size()) <= wb::pntTable().NBX; p = wb::pnt(p).I4PSUI)
      out.push_back(xyOf(p));
    return out;
  }
  static bool together(I4 p, I4 q) {
    const std::vector<I4> ring = ringOf(p);
    return std::find(ring.begin(), ring.end(), q) != ring.end();
  }
  std::vector<I4> queued() const {
    std::vector<I4> out;
    for (I4 k = 1; k <= block(3).count; ++k) out.push_back(work::entryI4(block(3).table(), k));
    return out;
  }
  std::vector<std::vector<I4>> edgesA, edgesB;
  I4 a = 0, b = 0, side = 0, twin = 0;
};

TEST_F(TwinVertices, AVertexMissingOnTheTwinIsCarriedOver) {
  struct Case {
    const char* what;
    bool alreadyOnTwin;
  };
  for (const Case& k : {Case{"missing on the twin", false}, Case{"already on the twin", true}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    const I4 v = pending(side, 0.5);  // (2, 1)
    if (k.alreadyOnTwin) pending(twin, 0.5, v);
    I4 e = side;
    ASSERT_EQ(run(e), 0);
    EXPECT_EQ(e, side);
    const std::vector<XY> got = points(twin);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_LT(gap(got[0], {2, 1}), 1e-9);
    EXPECT_TRUE(together(v, wb::are(twin).I4APPR));
    EXPECT_EQ(wb::pnt(wb::are(twin).I4APPR).I4PARE, twin);
    EXPECT_TRUE(queued().empty());
  }
}

TEST_F(TwinVertices, ConfusionEdgesInAPiecesStartRingAreSettled) {
  // A confusion edge of the side (standing for it) starting in the ring of its start or of
  // its pending vertex (2, 1): one that shrank to nothing goes with its twin, one running
  // to the next vertex stays; with none or one elsewhere the walk only carries the vertex.
  struct Case {
    const char* what;
    bool atStart;    // in the ring of the side's start, else of the pending vertex
    bool shrunk;     // shrunk to nothing, else running to the next vertex
    bool elsewhere;  // standing for another edge: not a confusion edge of the side
  };
  const Case cases[] = {{"shrunk at the pending vertex", false, true, false},
                        {"running on from the pending vertex", false, false, false},
                        {"shrunk at the start", true, true, false},
                        {"running on from the start", true, false, false},
                        {"standing for another edge", false, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    const I4 v = pending(side, 0.5);  // (2, 1)
    const I4 from = k.atStart ? wb::are(side).I4AEX1 : v;
    const XY start = k.atStart ? XY{2, 0} : XY{2, 1};
    const XY end = k.shrunk ? XY{start[0], start[1] + 1e-9} : (k.atStart ? XY{2, 1} : XY{2, 2});
    const I4 c = carrier(start, end);
    wb::are(c).I4AEQU = k.elsewhere ? twin : side;
    join(wb::are(c).I4AEX1, from);
    join(wb::are(c).I4AEX2, k.shrunk ? from : (k.atStart ? v : wb::are(side).I4AEX2));
    I4 t = 0;
    if (k.shrunk) {
      t = carrier(end, start);
      wb::are(c).I4AJUM = t;
      wb::are(t).I4AJUM = c;
    }
    I4 e = side;
    ASSERT_EQ(run(e), 0);
    EXPECT_EQ(e, side);
    const bool settledAway = k.shrunk && !k.elsewhere;
    EXPECT_EQ(live(c), !settledAway);
    if (t != 0) {
      EXPECT_EQ(live(t), !settledAway);
    }
    const std::vector<XY> got = points(twin);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_LT(gap(got[0], {2, 1}), 1e-9);
    EXPECT_TRUE(together(v, wb::are(twin).I4APPR));
  }
}

TEST_F(TwinVertices, TheVertexGoesOnToTheEdgeTheTwinStandsFor) {
  // The twin stands for Q, another edge along x = 2 with its ends in the same rings.
  const I4 q = carrier({2, 2}, {2, 0});
  join(wb::are(q).I4AEX1, wb::are(twin).I4AEX1);
  join(wb::are(q).I4AEX2, wb::are(twin).I4AEX2);
  wb::are(twin).I4AEQU = q;
  const I4 v = pending(side, 0.25);  // (2, 0.5)
  I4 e = side;
  ASSERT_EQ(run(e), 0);
  const std::vector<XY> onQ = points(q);
  ASSERT_EQ(onQ.size(), 1u);
  EXPECT_LT(gap(onQ[0], {2, 0.5}), 1e-9);
  EXPECT_TRUE(together(v, wb::are(q).I4APPR));
  EXPECT_EQ(points(twin).size(), 1u);
}

TEST_F(TwinVertices, ACuttingEdgeThatIsItsOwnTwinUsesTheEdgeItStandsFor) {
  // A cutting edge of A along its bottom side, its own twin, standing for the bottom side.
  const I4 bottom = edgesA[0][0];
  const I4 c = carrier({0, 0}, {2, 0});
  I4 ier = 0;
  ASSERT_TRUE(seam::headOfCuttingLoop(c, a, ier));
  wb::are(c).I4AJUM = c;
  wb::are(c).I4AEQU = bottom;
  join(wb::are(c).I4AEX1, wb::are(bottom).I4AEX1);
  join(wb::are(c).I4AEX2, wb::are(bottom).I4AEX2);
  pending(c, 0.5);
  I4 e = c;
  ASSERT_EQ(run(e), 0);
  const std::vector<XY> got = points(bottom);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_LT(gap(got[0], {1, 0}), 1e-9);
  // Without an edge to stand for, the cutting edge has no twin at all.
  SetUp();
  const I4 lone = carrier({0, 0}, {2, 0});
  ASSERT_TRUE(seam::headOfCuttingLoop(lone, a, ier));
  wb::are(lone).I4AJUM = lone;
  wb::are(lone).I4AEQU = 0;
  e = lone;
  hostlog::clear();
  EXPECT_EQ(run(e), ier::kBadMode);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISS111;");
  EXPECT_EQ(t->code, 10 + 100 * ier::kBadMode);
}

TEST_F(TwinVertices, ATwinWhoseCarriedVerticesMergeIsQueued) {
  // Two vertices of A closer than the Boolean tolerance (A not marked for a sort): both are
  // carried, and the twin's final sort merges them.
  const R8 tiny = bd::booleanTolerance() / 8;
  pending(side, 0.5 + tiny);
  pending(side, 0.5);
  wb::are(side).I2AZT = 0;
  I4 e = side;
  ASSERT_EQ(run(e), 0);
  EXPECT_EQ(points(twin).size(), 1u);
  EXPECT_EQ(queued(), (std::vector<I4>{twin}));
}

TEST_F(TwinVertices, AnEdgeNumberOutsideTheTableIsRefused) {
  I4 e = wb::areTable().NBX + 3;
  hostlog::clear();
  EXPECT_EQ(run(e), ier::kIndexOutOfRange);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISS111;");
  EXPECT_EQ(t->code, 99);
}

TEST_F(TwinVertices, EachRefusedAllocationFailsWithIer36) {
  testsupport::refuseEachAllocationInTurn(
      [&] {
        SetUp();
        const R8 tiny = bd::booleanTolerance() / 8;
        pending(side, 0.5 + tiny);
        pending(side, 0.5);
        wb::are(side).I2AZT = 0;
      },
      [&] {
        I4 e = side;
        const I4 ier = run(e);
        block.release();
        return ier;
      },
      ier::kAllocationRefused);
}

}  // namespace
