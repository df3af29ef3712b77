// An intersection edge laid onto a face pair (iss117): face F1 on the plane z = 0 and face
// F2 on the plane y = 0, laid by hand, cut by the carriers along the x axis.

#include "seam_fixture.h"

namespace {

using namespace seamtest;

class Lay : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    second = std::make_unique<PlanarFaces>(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    f1 = faces->face({{{0, -1}, {2, -1}, {2, 1}, {0, 1}}});
    f2 = second->face({{{0.5, -1}, {1.5, -1}, {1.5, 1}, {0.5, 1}}});  // x in [0.5,1.5], z in [-1,1]
  }
  // Carriers A (on F1's plane) and B (on F2's), twins along the x axis from x0 to x1.
  void carriers(R8 x0, R8 x1) {
    a = faces->edge({x0, 0}, {x1, 0});
    b = second->edge({x0, 0}, {x1, 0});
    for (const I4 e : {a, b}) {
      wb::are(e).I4APRC = wb::are(e).I4ASUI = 0;
      wb::are(e).IAJEL = 0;
    }
    wb::are(a).I4AJUM = b;
    wb::are(b).I4AJUM = a;
    I4 ier = 0;
    EXPECT_EQ(isbchs(wb::are(a).I4AEX1, wb::are(b).I4AEX1, ier), 0);
    EXPECT_EQ(isbchs(wb::are(a).I4AEX2, wb::are(b).I4AEX2, ier), 0);
  }
  I4 lay(I4 entry = 0) {
    const R4 e = 1e-3f;
    const R4 box[6] = {0.5f - e, 1.5f + e, -e, e, -e, e};
    I4 ier = entry;
    iss117(a, f1, f2, box, &block(5), block(8), ier);
    return ier;
  }
  static rec::Point3 where(I4 p) { return at(p); }
  static R8 x(I4 p) { return where(p)[0]; }
  std::unique_ptr<PlanarFaces> second;
  I4 f1 = 0, f2 = 0, a = 0, b = 0;
};

TEST_F(Lay, ThePieceInsideBothFacesBecomesTwinCuttingEdges) {
  struct Case {
    R8 x0, x1;
    bool laid;
  };
  const Case cases[] = {
      {-1, 3, true},   // across both faces
      {3, -1, true},   // the other way
      {0.8, 1.2, true},  // inside both
      {3, 4, false},   // beyond both
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x0 << " -> " << k.x1);
    SetUp();
    carriers(k.x0, k.x1);
    ASSERT_EQ(lay(), 0);
    EXPECT_FALSE(live(a));
    EXPECT_FALSE(live(b));
    const std::vector<I4> on1 = cutting(f1), on2 = cutting(f2);
    if (!k.laid) {
      EXPECT_TRUE(on1.empty());
      EXPECT_TRUE(on2.empty());
      continue;
    }
    ASSERT_EQ(on1.size(), 1u);
    ASSERT_EQ(on2.size(), 1u);
    const I4 n1 = on1[0], n2 = on2[0];
    EXPECT_EQ(wb::are(n1).I4AJUM, n2);
    EXPECT_EQ(wb::are(n2).I4AJUM, n1);
    EXPECT_EQ(wb::are(n1).I4ANF, f1);
    EXPECT_EQ(wb::are(n2).I4ANF, f2);
    EXPECT_EQ(wb::loo(wb::fac(f1).I4FCOU).I2LOR, 2);
    const R8 lo = std::max(std::min(k.x0, k.x1), 0.5), hi = std::min(std::max(k.x0, k.x1), 1.5);
    const R8 from = k.x0 < k.x1 ? lo : hi, to = k.x0 < k.x1 ? hi : lo;
    for (const I4 n : {n1, n2}) {
      EXPECT_NEAR(x(wb::are(n).I4AEX1), from, 1e-9) << n;
      EXPECT_NEAR(x(wb::are(n).I4AEX2), to, 1e-9) << n;
      EXPECT_NEAR(where(wb::are(n).I4AEX1)[1], 0, 1e-9);
      EXPECT_NEAR(where(wb::are(n).I4AEX1)[2], 0, 1e-9);
    }
    // Their ends stand for the same points.
    const std::vector<I4> ring = ringOf(wb::are(n1).I4AEX1);
    EXPECT_NE(std::find(ring.begin(), ring.end(), wb::are(n2).I4AEX1), ring.end());
  }
}

TEST_F(Lay, ACarrierWhoseEndsAreOneRecordLaysNothing) {
  carriers(0.8, 1.2);
  wb::are(a).I4AEX2 = wb::are(a).I4AEX1;
  ASSERT_EQ(lay(), 0);
  EXPECT_TRUE(cutting(f1).empty());
  EXPECT_FALSE(live(a));
}

TEST_F(Lay, CrossingsAloneDoNotStopTheDetectionRequest) {
  carriers(-1, 3);
  EXPECT_EQ(lay(8888), 0);
  EXPECT_EQ(cutting(f1).size(), 1u);
}

TEST_F(Lay, APieceAlongABoundaryEdgeKeepsTheCopyOfThatEdge) {
  // F1 = [0,2] x [0,1]: its bottom side runs along the carriers.
  SetUp();
  faces = std::make_unique<PlanarFaces>();
  std::vector<std::vector<I4>> edges;
  f1 = faces->face({{{0, 0}, {2, 0}, {2, 1}, {0, 1}}}, &edges);
  // The bottom side's twin: the top side of the face below it.
  std::vector<std::vector<I4>> below;
  faces->face({{{0, -1}, {2, -1}, {2, 0}, {0, 0}}}, &below);
  const I4 side = edges[0][0], top = below[0][2];
  wb::are(side).I4AJUM = top;
  wb::are(top).I4AJUM = side;
  I4 ier = 0;
  ASSERT_EQ(isbchs(wb::are(side).I4AEX1, wb::are(top).I4AEX2, ier), 0);
  ASSERT_EQ(isbchs(wb::are(side).I4AEX2, wb::are(top).I4AEX1, ier), 0);
  carriers(-1, 3);
  ASSERT_EQ(lay(), 0);
  const std::vector<I4> on2 = cutting(f2);
  ASSERT_EQ(on2.size(), 1u);
  EXPECT_TRUE(cutting(f1).empty()) << "no copy of the carrier on the face along whose edge it runs";
  const I4 n1 = wb::are(on2[0]).I4AJUM;
  ASSERT_TRUE(wb::exists(Entity::ARE, n1));
  ASSERT_NE(n1, on2[0]);
  EXPECT_EQ(wb::are(n1).I4AEQU, edges[0][0]) << "the copy of F1's bottom side";
  EXPECT_NEAR(x(wb::are(on2[0]).I4AEX1), 0.5, 1e-9);
  EXPECT_NEAR(x(wb::are(on2[0]).I4AEX2), 1.5, 1e-9);
}

TEST_F(Lay, TheDetectionRequestStopsAtAConfusionZone) {
  SetUp();
  faces = std::make_unique<PlanarFaces>();
  f1 = faces->face({{{0, 0}, {2, 0}, {2, 1}, {0, 1}}});
  carriers(-1, 3);
  hostlog::clear();
  EXPECT_EQ(lay(8888), 8888);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISS117;");
  EXPECT_EQ(t->code, 2 + 100 * 8888);
}

}  // namespace

