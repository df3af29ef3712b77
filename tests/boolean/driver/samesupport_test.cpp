// The boundary edges of one face laid as cutting edges on a face of the same support
// (iss104, iss107), on faces laid by hand on the plane z = 0.

#include "seam_fixture.h"
#include "support/refusal.h"

namespace {

using namespace seamtest;

// A = [0,2]^2 and B = [1,3] x [0.5,1.5] on one plane.
class SameSupport : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    a = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &edgesA);
    b = faces->face({{{1, 0.5}, {3, 0.5}, {3, 1.5}, {1, 1.5}}}, &edgesB);
    boxedByBoundary(a);
    boxedByBoundary(b);
  }
  // The face's box taken from its boundary pieces.
  static void boxedByBoundary(I4 f) { wb::fac(f).IFJEL = wb::fac(f).IFJELO = -1; }
  I4 lay(I4 onto, I4 from, I4& count) {
    I4 ier = 0;
    iss104(onto, from, count, &block(4), block(8), ier);
    return ier;
  }
  // The boundary edge of `edges` whose stretch holds segment (p, q).
  static I4 holder(const std::vector<std::vector<I4>>& edges, XY p, XY q) {
    for (const I4 x : edges[0]) {
      const XY s = xyOf(wb::are(x).I4AEX1), t = xyOf(wb::are(x).I4AEX2);
      auto on = [&](XY r) { return std::abs((t[0] - s[0]) * (r[1] - s[1]) - (t[1] - s[1]) * (r[0] - s[0])) < 1e-9; };
      if (on(p) && on(q)) return x;
    }
    return 0;
  }
  // The points of edge x's pending vertices, evaluated on x's piece.
  static std::vector<XY> pendingPoints(I4 x) {
    std::vector<XY> out;
    for (I4 p = wb::are(x).I4APPR; p >= 1 && I4(out.size()) <= wb::pntTable().NBX; p = wb::pnt(p).I4PSUI) {
      EXPECT_EQ(wb::pnt(p).I4PARE, x);
      const rec::Point3 xyz = at(p);
      out.push_back({xyz[0], xyz[1]});
    }
    return out;
  }
  std::vector<std::vector<I4>> edgesA, edgesB;
  I4 a = 0, b = 0;
};

TEST_F(SameSupport, BoundaryPiecesInsideTheOtherFaceBecomeItsCuttingEdges) {
  struct Laid {
    XY from, to;
  };
  struct Case {
    bool bIntoA;
    std::vector<Laid> laid;                          // the cutting edges, any order
    std::vector<std::pair<Laid, XY>> newVertices;    // boundary edge (by a stretch of it), vertex put on it
  };
  const Case cases[] = {
      // B's three sides inside A; its sides y = 0.5 and 1.5 each get a vertex at x = 2, the
      // side x = 1 lies wholly inside and its ends are already in B's vertex rings.
      {true,
       {{{1, 0.5}, {2, 0.5}}, {{2, 1.5}, {1, 1.5}}, {{1, 1.5}, {1, 0.5}}},
       {{{{1, 0.5}, {3, 0.5}}, {2, 0.5}}, {{{3, 1.5}, {1, 1.5}}, {2, 1.5}}}},
      // A's side x = 2 crosses B: one cutting edge, both ends new vertices on that side.
      {false, {{{2, 0.5}, {2, 1.5}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bIntoA ? "B into A" : "A into B");
    SetUp();
    const I4 onto = c.bIntoA ? a : b, from = c.bIntoA ? b : a;
    const auto& fromEdges = c.bIntoA ? edgesB : edgesA;
    const I4 before = wb::areTable().NBX;
    I4 count = -1;
    ASSERT_EQ(lay(onto, from, count), 0);
    const std::vector<I4> made = cutting(onto);
    ASSERT_EQ(count, I4(c.laid.size()));
    ASSERT_EQ(made.size(), c.laid.size());
    for (const Laid& l : c.laid) {
      SCOPED_TRACE(testing::Message() << l.from[0] << "," << l.from[1] << " -> " << l.to[0] << "," << l.to[1]);
      const auto x = std::find_if(made.begin(), made.end(), [&](I4 m) { return between(m, l.from, l.to); });
      ASSERT_NE(x, made.end());
      EXPECT_EQ(wb::are(*x).I4AEQU, holder(fromEdges, l.from, l.to)) << "stands for its boundary edge";
      EXPECT_EQ(wb::are(*x).I4ANF, onto);
      // Each end is in the ring of a vertex of that boundary edge.
      for (const I4 end : {wb::are(*x).I4AEX1, wb::are(*x).I4AEX2}) {
        bool onBoundary = false;
        for (const I4 m : ringOf(end)) onBoundary = onBoundary || wb::pnt(m).I4PARE == wb::are(*x).I4AEQU;
        EXPECT_TRUE(onBoundary) << end;
      }
    }
    // The vertices put onto the giving face's edges.
    for (const I4 x : fromEdges[0]) {
      std::vector<XY> expected;
      for (const auto& [stretch, v] : c.newVertices)
        if (holder(fromEdges, stretch.from, stretch.to) == x) expected.push_back(v);
      if (!c.bIntoA && x == holder(fromEdges, {2, 0}, {2, 2})) expected = {{2, 1.5}, {2, 0.5}};
      const std::vector<XY> got = pendingPoints(x);
      ASSERT_EQ(got.size(), expected.size()) << "edge " << x;
      for (const XY& v : expected)
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](XY g) { return gap(g, v) < 1e-9; }))
            << v[0] << "," << v[1] << " on " << x;
      EXPECT_EQ(wb::are(x).I2AZT, expected.empty() ? 0 : 1);
    }
    // No image edge is left: every new live edge is a cutting edge of the receiving face,
    // or a scratch edge on no face that does not stand for a boundary edge.
    for (const I4 x : liveEdgesFrom(before + 1)) {
      if (wb::are(x).I4ANF == onto) continue;
      EXPECT_EQ(wb::are(x).I4ANF, 0) << x;
      EXPECT_NE(wb::are(x).I2AVIF, 2) << "image edge " << x << " left";
    }
  }
}

TEST_F(SameSupport, NothingInsideLaysNothing) {
  // B moved beyond A: each image is cut into pieces outside A.
  faces = std::make_unique<PlanarFaces>();
  const I4 far = faces->face({{{5, 5}, {6, 5}, {6, 6}, {5, 6}}});
  boxedByBoundary(far);
  I4 count = -1;
  ASSERT_EQ(lay(a, far, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(cutting(a).empty());
}

TEST_F(SameSupport, AnImageWhoseTwinsFaceLiesAwayIsNotCut) {
  // B's side y = 0.5 twinned with an edge of a face G over x in [2.5, 4]: its working box
  // (B's box within G's) misses A, so the side is deleted uncut and puts no vertex on B.
  std::vector<std::vector<I4>> edgesG;
  boxedByBoundary(faces->face({{{2.5, -1}, {4, -1}, {4, 3}, {2.5, 3}}}, &edgesG));
  const I4 side = holder(edgesB, {1, 0.5}, {3, 0.5});
  wb::are(side).I4AJUM = edgesG[0][0];
  I4 count = -1;
  ASSERT_EQ(lay(a, b, count), 0);
  EXPECT_EQ(count, 2);
  for (const I4 x : cutting(a)) EXPECT_NE(wb::are(x).I4AEQU, side);
  EXPECT_EQ(wb::are(side).I4APPR, 0);
  // A twin whose face lies over A keeps the side: G across all of A.
  SetUp();
  edgesG.clear();
  boxedByBoundary(faces->face({{{-1, -1}, {4, -1}, {4, 3}, {-1, 3}}}, &edgesG));
  wb::are(holder(edgesB, {1, 0.5}, {3, 0.5})).I4AJUM = edgesG[0][0];
  ASSERT_EQ(lay(a, b, count), 0);
  EXPECT_EQ(count, 3);
}

TEST_F(SameSupport, AFailedImageIsTracedWithItsStage) {
  // B's edge on no piece: isgwpf refuses it (stage 1 of iss107, then stage 1 of iss104).
  wb::are(edgesB[0][0]).I4AZM = 0;
  I4 count = -1;
  const I4 ier = lay(a, b, count);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(count, 0);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISS104;");
  EXPECT_EQ(t->code, 1 + 100 * ier);
}

TEST_F(SameSupport, EachRefusedAllocationFailsWithIer36) {
  // The faces' boxes are stored beforehand: their records belong to the work data base.
  testsupport::refuseEachAllocationInTurn([&] {
                                            SetUp();
                                            XyzRecord xyz{};
                                            VuvBox uv{};
                                            I4 ier = 0;
                                            ASSERT_EQ(istvxy(a, 1, xyz, uv, ier), 0);
                                            ASSERT_EQ(istvxy(b, 1, xyz, uv, ier), 0);
                                          },
                                          [&] {
                                            I4 count = 0;
                                            const I4 ier = lay(a, b, count);
                                            block.release();
                                            return ier;
                                          },
                                          ier::kAllocationRefused);
}

}  // namespace
