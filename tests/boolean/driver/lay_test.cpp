// An intersection edge laid onto a face pair (iss117): face F1 on the plane z = 0 and face
// F2 on the plane y = 0, laid by hand, cut by the carriers along the x axis.

#include <cstring>

#include "boolean/driver/seam.h"
#include "host/geomrec.h"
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

// The curve boxes that let the lay pass over a boundary edge, against the crossing routine:
// a pair of pieces on a plane whose boxes lie apart by more than ten tolerances has no
// crossing and no common stretch (istxaa finds nothing), on a plane through the origin and
// on a tilted one far from it, for segments (model edges) and curves of several arcs.
class CurveBoxes : public Seam {
 protected:
  using Arc = geomrec::UvPolyArc;
  // An edge on a piece of kind 1 on the plane (element number) whose curve is made of the
  // arcs, its ends at the piece's start and end.
  I4 curveEdge(const PlanarFaces& on, const std::vector<Arc>& arcs) {
    const geomrec::Words curve = geomrec::uvCurve(arcs);
    I4 blo = 0, ier = 0, position = 0, handle = 0, piece = 0, e = 0;
    EXPECT_EQ(isgwrb(1, 0, blo, ier), 0);
    EXPECT_EQ(altes(blk::data().base, 3, static_cast<I4>(curve.size()), position, handle), 0);
    std::memcpy(blk::dataWord(position), curve.data(), curve.size() * 8);
    EXPECT_EQ(isgwrz(blo, 1, num(on.plane), position, handle, piece, ier), 0);
    EXPECT_EQ(istnar(piece, on.fon, e, ier), 0);
    wb::pnt(wb::are(e).I4AEX1).I4PEXT = -1;
    wb::pnt(wb::are(e).I4AEX2).I4PEXT = -2;
    return e;
  }
  // The arcs of the circle of centre c and radius r in the plane's parameters, a full turn.
  static std::vector<Arc> circle(XY c, R8 r) {
    const rec::PlaneRecord uv{0, 1, 0, 0, 0, 1, 0, 0, 0};
    return geomrec::planeCircleArcs(uv, {c[0], c[1], 0}, {1, 0, 0}, {0, 1, 0}, r, 0, 2 * std::acos(-1.0));
  }
};

TEST_F(CurveBoxes, PiecesWhoseBoxesLieApartHaveNoCrossing) {
  const R8 t = blk::TOL(1);
  // A: a segment from a0 to a1, or the arcs given; B likewise.
  struct Side {
    XY p0, p1;
    std::vector<Arc> arcs;
  };
  struct Case {
    const char* what;
    Side a, b;
    bool apart;
  };
  const Arc bowl{1, 1, {0, 10, 0}, {1, -4, 4}};  // u = 10 t, v = (1 - 2t)^2, its hull down to v = -1
  const Case cases[] = {
      {"parallel and far", {{0, 0}, {10, 0}, {}}, {{0, 1}, {10, 1}, {}}, true},
      {"parallel, eleven tolerances", {{0, 0}, {10, 0}, {}}, {{0, 11 * t}, {10, 11 * t}, {}}, true},
      {"parallel, nine tolerances", {{0, 0}, {10, 0}, {}}, {{0, 9 * t}, {10, 9 * t}, {}}, false},
      {"parallel, half a tolerance", {{0, 0}, {10, 0}, {}}, {{0, 0.5 * t}, {10, 0.5 * t}, {}}, false},
      {"crossing", {{0, 0}, {10, 0}, {}}, {{5, -1}, {5, 1}, {}}, false},
      {"touching at an end", {{0, 0}, {10, 0}, {}}, {{10, 0}, {10, 5}, {}}, false},
      {"collinear, twenty tolerances beyond the end", {{0, 0}, {10, 0}, {}}, {{10 + 20 * t, 0}, {12, 0}, {}}, true},
      {"collinear, nine tolerances beyond the end", {{0, 0}, {10, 0}, {}}, {{10 + 9 * t, 0}, {12, 0}, {}}, false},
      {"run the other way, beyond the start", {{10, 0}, {0, 0}, {}}, {{-3, 0}, {-1, 0}, {}}, true},
      {"diagonal, boxes meeting at a corner", {{0, 0}, {1, 1}, {}}, {{1 + 5 * t, 1 + 5 * t}, {3, 4}, {}}, false},
      {"diagonal, apart", {{0, 0}, {1, 1}, {}}, {{1.5, 1.5}, {3, 4}, {}}, true},
      {"a short segment far off", {{0, 0}, {10, 0}, {}}, {{5, 3}, {5.01, 3}, {}}, true},
      {"a bowl touching a segment", {{}, {}, {bowl}}, {{0, 0}, {10, 0}, {}}, false},
      {"a bowl above a segment within its hull", {{}, {}, {bowl}}, {{0, -0.5}, {10, -0.5}, {}}, false},
      {"a bowl above a segment beyond its hull", {{}, {}, {bowl}}, {{0, -1.02}, {10, -1.02}, {}}, true},
      {"a bowl beside a segment", {{}, {}, {bowl}}, {{10.02, 0.5}, {12, 0.5}, {}}, true},
      {"a circle far from a segment", {{}, {}, circle({50, 50}, 2)}, {{0, 0}, {100, 0}, {}}, true},
      {"a circle across a segment", {{}, {}, circle({50, 50}, 2)}, {{0, 50}, {100, 50}, {}}, false},
      {"a circle around a segment", {{}, {}, circle({50, 50}, 2)}, {{49, 50}, {51, 50}, {}}, false},
      {"two circles apart", {{}, {}, circle({50, 50}, 2)}, {{}, {}, circle({55, 50}, 2)}, true},
      {"two circles crossing", {{}, {}, circle({50, 50}, 2)}, {{}, {}, circle({53, 50}, 2)}, false},
  };
  const I4 tilted = hostmodel::plane({1000, -500, 200}, {0.6, 0.8, 0}, {0, 0, 1});
  for (const I4 plane : {I4(0), tilted}) {
    PlanarFaces on(plane);
    auto make = [&](const Side& s) { return s.arcs.empty() ? on.edge(s.p0, s.p1) : curveEdge(on, s.arcs); };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (plane != 0 ? ", tilted plane" : ""));
      const I4 a = make(c.a), b = make(c.b);
      seam::Box6 boxA{}, boxB{};
      ASSERT_TRUE(seam::curveBox(a, boxA));
      ASSERT_TRUE(seam::curveBox(b, boxB));
      EXPECT_EQ(seam::boxesApart(boxA, boxB, 10 * t), c.apart);
      EXPECT_EQ(seam::boxesApart(boxB, boxA, 10 * t), c.apart);
      I4 count = 9, ier = 0;
      ASSERT_EQ(istxaa(a, b, count, 2, t / 10, t, nullptr, nullptr, ier), 0);
      EXPECT_EQ(ier, 0);
      if (c.apart) {
        EXPECT_EQ(count, 0);
      }
    }
  }
}

// The box holds the curve: a segment's box is that of its ends; a curve's holds its points.
TEST_F(CurveBoxes, TheBoxHoldsTheCurve) {
  seam::Box6 box{};
  ASSERT_TRUE(seam::curveBox(faces->edge({1, 2}, {-3, 5}), box));
  const seam::Box6 ends{-3, 1, 2, 5, 0, 0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(box[k], ends[k], 1e-12) << k;
  const I4 tilted = hostmodel::plane({1000, -500, 200}, {0.6, 0.8, 0}, {0, 0, 1});
  PlanarFaces on(tilted);
  const std::vector<std::vector<Arc>> curves = {
      {Arc{1, 1, {0, 10, 0}, {1, -4, 4}}}, circle({3, -2}, 5), {Arc{1, 1, {0, 1, -3, 2}, {0, 0, 1, 5}}}};
  for (const auto& arcs : curves) {
    const I4 e = curveEdge(on, arcs);
    ASSERT_TRUE(seam::curveBox(e, box));
    const I4 piece = wb::are(e).I4AZM;
    for (I4 arc = 1; arc <= I4(arcs.size()); ++arc)
      for (R8 s = 0; s <= 1.0; s += 1.0 / 16) {
        const I4 ext = [&] {
          I4 x = 0, ier = 0;
          EXPECT_EQ(isgwre(piece, arc, s, x, ier), 0);
          return x;
        }();
        R8 xyz[3] = {};
        I4 ier = 0;
        ASSERT_EQ(isgeva(piece, 1, &ext, 1, xyz, ier), 0);
        for (std::size_t c = 0; c < 3; ++c) {
          EXPECT_GE(xyz[c], box[2 * c] - 1e-9);
          EXPECT_LE(xyz[c], box[2 * c + 1] + 1e-9);
        }
      }
  }
}

// The plane kept from one piece to the next serves only pieces on that plane.
TEST_F(CurveBoxes, ThePlaneKeptServesThePiecesOnItAlone) {
  const I4 tilted = hostmodel::plane({1000, -500, 200}, {0.6, 0.8, 0}, {0, 0, 1});
  PlanarFaces on(tilted);
  const I4 edges[] = {faces->edge({0, 0}, {1, 2}), faces->edge({3, 1}, {2, 2}), on.edge({0, 0}, {1, 2}),
                      curveEdge(on, circle({3, -2}, 5)), faces->edge({-4, 1}, {2, 7}), on.edge({3, 1}, {2, 2})};
  seam::PlaneOfPieces kept;
  for (const I4 e : edges) {
    seam::Box6 alone{}, withKept{};
    ASSERT_TRUE(seam::curveBox(e, alone));
    ASSERT_TRUE(seam::curveBox(e, withKept, kept));
    EXPECT_EQ(alone, withKept) << e;
    EXPECT_EQ(kept.support, wb::zbl(wb::are(e).I4AZM).IZFON);
  }
  // A support that is no plane is remembered as such.
  const I4 e = faces->edge({0, 0}, {1, 0});
  wb::zbl(wb::are(e).I4AZM).IZFON = num(hostmodel::point({0, 0, 0}));
  seam::Box6 box{};
  EXPECT_FALSE(seam::curveBox(e, box, kept));
  EXPECT_FALSE(seam::curveBox(e, box, kept));
  EXPECT_TRUE(seam::curveBox(edges[0], box, kept));
}

// A face on a limited surface answers the surface's stored box, which holds the cylinder;
// a face on a plane, or no face, none.
TEST_F(CurveBoxes, TheSupportBoxOfAFaceOnALimitedSurface) {
  const I4 surface = hostmodel::surface(geomrec::cylinder({10, -20, 5}, {10, -20, 9}, 3));
  PlanarFaces on(surface);
  const I4 f = on.face({{{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}}});
  seam::Box6 box{};
  ASSERT_TRUE(seam::supportBox(f, box));
  I4 address = 0, words = 0;
  ASSERT_EQ(adres1(surface, 2, address, words), 0);
  const auto stored = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(address)).box;
  const seam::Box6 expected{stored.xmin, stored.xmax, stored.ymin, stored.ymax, stored.zmin, stored.zmax};
  EXPECT_EQ(box, expected);
  const seam::Box6 cylinder{7, 13, -23, -17, 5, 9};
  for (std::size_t k = 0; k < 6; k += 2) {
    EXPECT_LE(box[k], cylinder[k] + 1e-9) << k;
    EXPECT_GE(box[k + 1], cylinder[k + 1] - 1e-9) << k;
  }
  EXPECT_FALSE(seam::supportBox(faces->face({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}), box)) << "on a plane";
  EXPECT_FALSE(seam::supportBox(wb::facTable().NBX + 3, box)) << "no face";
}

TEST_F(CurveBoxes, PiecesOffAPlaneOrOfAnotherKindHaveNoBox) {
  seam::Box6 box{};
  const I4 e = faces->edge({0, 0}, {1, 0});
  EXPECT_FALSE(seam::curveBox(PlanarFaces::virtualTwin(e), box)) << "a virtual twin, on no piece";
  EXPECT_FALSE(seam::curveBox(wb::areTable().NBX + 5, box)) << "no edge";
  wb::zbl(wb::are(e).I4AZM).I2ZTYP = 4;
  EXPECT_FALSE(seam::curveBox(e, box)) << "a piece in model space";
  wb::zbl(wb::are(e).I4AZM).I2ZTYP = 1;
  EXPECT_TRUE(seam::curveBox(e, box));
  wb::zbl(wb::are(e).I4AZM).IZFON = num(hostmodel::point({0, 0, 0}));
  EXPECT_FALSE(seam::curveBox(e, box)) << "a support that is no plane";
}

// The ring membership of several vertices in one walk answers as inRing does for each: a
// ring of five (its first and last members, one in the middle), a vertex alone, an open
// chain, a chain leaving the table, vertices absent or repeated, no vertex and one beyond
// the table.
class RingWalks : public Seam {};

TEST_F(RingWalks, RingMembershipOfThreeVerticesInOneWalk) {
  auto point = [](I4 ringWith) {
    I4 p = 0, ier = 0;
    EXPECT_EQ(istnps(p, ringWith, ier), 0);
    if (ringWith == 0) wb::pnt(p).I4PEQU = p;
    return p;
  };
  const I4 r0 = point(0);
  std::vector<I4> ring{r0};
  for (int k = 0; k < 4; ++k) ring.push_back(point(r0));
  const I4 alone = point(0);
  const I4 o0 = point(0), o1 = point(0);
  wb::pnt(o0).I4PEQU = o1;
  wb::pnt(o1).I4PEQU = 0;
  const I4 b0 = point(0), b1 = point(0);
  const I4 beyond = wb::pntTable().NBX + 5;
  wb::pnt(b0).I4PEQU = b1;
  wb::pnt(b1).I4PEQU = beyond;
  std::vector<I4> candidates = ring;
  for (const I4 q : {alone, o0, o1, b0, b1, 0, beyond}) candidates.push_back(q);
  const I4 bases[] = {ring[0], ring[2], ring[4], alone, o0, o1, b0, 0, beyond};
  for (const I4 p : bases)
    for (const I4 q0 : candidates)
      for (const I4 q1 : candidates)
        for (const I4 q2 : candidates) {
          const std::array<bool, 3> in = seam::inRingEach<3>(p, {q0, q1, q2});
          const std::array<bool, 3> each{seam::inRing(p, q0), seam::inRing(p, q1), seam::inRing(p, q2)};
          ASSERT_EQ(in, each) << p << " " << q0 << " " << q1 << " " << q2;
        }
  EXPECT_EQ(seam::inRingEach<3>(ring[2], {ring[1], alone, ring[2]}), (std::array<bool, 3>{true, false, true}));
}

}  // namespace
