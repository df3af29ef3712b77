// Pinched loops (first sweep of phase 2) on faces laid on the plane z = 0 and loaded as
// faces of their own: a figure-eight, an outer loop touching itself around a lobe, an
// outward spike that leaves no interior point ("CROSSING;"); none on a cylinder's half
// faces; empty two-edge loops on the faces of a box; and degenerate faces removed by their
// neighbours (iss226).

#include "boolean/result/fixture.h"

namespace {

using namespace p2test;

class Pinched : public Phase2 {
 protected:
  I4 polygonFace(const std::vector<hostmodel::UV>& corners) {
    const I4 f = planeFace(corners);
    vol = faceVolume;
    return f;
  }
  I4 vol = 0;
};

// A cylinder that nothing cuts: its lateral side two half faces, whose loops meet along the
// seam line and the line at pi, each seam vertex a ring of the two halves' and a disc's
// edge ends.  No face carries a cutting edge, so the solid must come out as it went in:
// four faces of one loop each, the halves' loops of four edges, the discs' of two, and no
// vertex taken for a pinch.
TEST_F(Pinched, UncutCylinderKeptWhole) {
  const hostmodel::Cylinder c = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  const I4 cyl = prepare(c.volume);
  const std::vector<I4> before = volumeFaces(cyl);
  hostlog::clear();
  EXPECT_EQ(phase2({cyl}), 0);
  EXPECT_EQ(volumeFaces(cyl), before);
  ASSERT_EQ(before.size(), 4u);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(edgeCounts(facOf(c.faces[k])), std::vector<std::size_t>{4});
  for (std::size_t k = 2; k < 4; ++k) EXPECT_EQ(edgeCounts(facOf(c.faces[k])), std::vector<std::size_t>{2});
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISVXLL;"), 0u);
  expectSoundAndClose();
}

// Two lobes touching at (2, 1), both turning the same way: the second lobe becomes a new
// face right after the first in the domain's chain.
TEST_F(Pinched, FigureEightMakesTwoFaces) {
  const I4 f = polygonFace({{0, 0}, {2, 1}, {4, 0}, {4, 2}, {2, 1}, {0, 2}});
  EXPECT_EQ(phase2({vol}), 0);
  const std::vector<I4> faces = volumeFaces(vol);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0], f);
  for (const I4 g : faces) {
    EXPECT_EQ(edgeCounts(g), std::vector<std::size_t>{3});
    EXPECT_NEAR(planarArea(g), 2.0, 1e-9);
  }
  EXPECT_EQ(wb::fac(f).IFJEL, 0);
  EXPECT_EQ(wb::fac(faces[1]).IFJELO, wb::fac(f).IFJELO);
  EXPECT_EQ(wb::fac(faces[1]).I4FDOM, wb::fac(f).I4FDOM);
  expectSoundAndClose();
}

// An outer loop that touches itself at (3, 6) around a lobe turning the other way: the lobe
// becomes a hole of the face.
TEST_F(Pinched, LobeBecomesAHole) {
  polygonFace({{0, 0}, {6, 0}, {6, 6}, {3, 6}, {4, 4}, {2, 4}, {3, 6}, {0, 6}});
  EXPECT_EQ(phase2({vol}), 0);
  const std::vector<I4> faces = volumeFaces(vol);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(edgeCounts(faces[0]), (std::vector<std::size_t>{5, 3}));
  EXPECT_NEAR(planarArea(faces[0]), 34.0, 1e-9);
  expectSoundAndClose();
}

// The lobe of a face that already counts 32767 loops (altered in place: that many holes
// are too large to build) cannot become its 32768th: refused with IER 161 at step 8 before
// its loop or face records are written.
TEST_F(Pinched, ALobePastTheLoopCountIsRefused) {
  const I4 f = polygonFace({{0, 0}, {6, 0}, {6, 6}, {3, 6}, {4, 4}, {2, 4}, {3, 6}, {0, 6}});
  wb::fac(f).I2FNC = 32767;
  hostlog::clear();
  EXPECT_EQ(phase2({vol}), 161);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISS224;"), 1u);
  EXPECT_EQ(wb::fac(f).I2FNC, 32767);
  EXPECT_EQ(wb::loo(wb::fac(f).I4FLPR).I4LSUI, 0);  // no new loop in its chain
}

// A spike out of the square along x = 2 (one edge used both ways): the pinch at its foot
// makes it a face of its own, in which no point can be placed; it goes ("CROSSING;") with
// its edges, and the face is scanned again.
TEST_F(Pinched, SpikeWithoutInteriorPointIsRemoved) {
  polygonFace({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 6}, {2, 4}, {0, 4}});
  hostlog::clear();
  EXPECT_EQ(phase2({vol}), 0);
  EXPECT_EQ(bttest::traceCodes("CROSSING;"), std::vector<I4>{142});
  const std::vector<I4> faces = volumeFaces(vol);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(edgeCounts(faces[0]), std::vector<std::size_t>{5});
  EXPECT_NEAR(planarArea(faces[0]), 16.0, 1e-9);
  expectSoundAndClose();
}

// ---- empty two-edge loops on a box ----

class EmptyLoops : public Phase2 {
 protected:
  void SetUp() override {
    Phase2::SetUp();
    solid = hostmodel::box({0, 0, 0}, {10, 10, 10});
    vol = prepare(solid.volume);
  }
  // A loop of face f: edge a from p to q and edge b back, on one piece, equivalent to each
  // other, each with a twin on no face.  Appended to f's loops, or made its first loop.
  std::pair<I4, I4> emptyLoop(I4 f, I4 onPlaneOf, V3 p, V3 q) {
    const rec::PlaneRecord plane = planeOf(onPlaneOf);
    const I4 fon = supportOf(onPlaneOf);
    const Ptr model =
        hostmodel::segment(hostmodel::ptr(wb::fon(fon).ISJEL), planeUv(plane, p3(p)), planeUv(plane, p3(q)));
    I4 piece = 0, first = 0, last = 0, ier = 0;
    EXPECT_EQ(isgjar(model, wb::fon(fon).ISJEL, piece, first, last, ier), 0);
    const I4 codes[1] = {static_cast<I4>(Entity::LOO)}, one[1] = {1};
    EXPECT_EQ(istall(1, codes, one, ier), 0);
    const I4 l = ++wb::looTable().NBX;
    I4 ab[2] = {0, 0};
    for (I4 k = 0; k < 2; ++k) {
      I4 v1 = 0, v2 = 0;
      EXPECT_EQ(istnas(ab[k], 0, ier), 0);
      EXPECT_EQ(istnps(v1, 0, ier), 0);
      EXPECT_EQ(istnps(v2, 0, ier), 0);
      AreRecord& e = wb::are(ab[k]);
      e.I4AS1 = fon;
      e.I4AZM = piece;
      e.I4AEX1 = v1;
      e.I4AEX2 = v2;
      e.I2ASNS = k == 0 ? 1 : -1;
      e.I4ANF = f;
      e.I4ANL = l;
      wb::pnt(v1) = PntRecord{ab[k], 0, first, 0, 0, 0};
      wb::pnt(v2) = PntRecord{ab[k], 0, last, 0, 0, 0};
    }
    const auto [a, b] = std::pair{ab[0], ab[1]};
    wb::are(a).I4ASUI = wb::are(a).I4APRC = b;
    wb::are(b).I4ASUI = wb::are(b).I4APRC = a;
    wb::are(a).I4AEQU = b;
    wb::are(b).I4AEQU = a;
    lone(a);
    lone(b);
    wb::loo(l) = LooRecord{f, 0, a, 1, 0};
    if (wb::fac(f).I4FLPR == 0) {
      wb::fac(f).I4FLPR = l;
    } else {
      wb::loo(faceLoops(f).back()).I4LSUI = l;
    }
    ++wb::fac(f).I2FNC;
    return {a, b};
  }
  hostmodel::Box solid;
  I4 vol = 0;
};

// A hole of two equivalent edges goes; their twins become each other's.
TEST_F(EmptyLoops, HoleRemoved) {
  const I4 top = facOf(solid.faces[5]);
  const auto [a, b] = emptyLoop(top, top, {2, 2, 10}, {4, 4, 10});
  const I4 ta = wb::are(a).I4AJUM, tb = wb::are(b).I4AJUM;
  EXPECT_EQ(phase2({vol}), 0);
  EXPECT_EQ(wb::are(a).I4ASUI, -1);
  EXPECT_EQ(wb::are(b).I4ASUI, -1);
  EXPECT_EQ(edgeCounts(top), std::vector<std::size_t>{4});
  EXPECT_EQ(wb::fac(top).I2FNC, 1);
  EXPECT_EQ(wb::are(ta).I4AJUM, tb);
  EXPECT_EQ(wb::are(tb).I4AJUM, ta);
  EXPECT_EQ(wb::fac(top).IFJEL, 0);
  expectSoundAndClose();
}

// A face whose outer loop is two equivalent edges goes with its cutting edges; the walk of
// the first sweep resumes from the face before it, and the faces after it are still split.
TEST_F(EmptyLoops, OuterLoopRemovedWithItsFace) {
  const I4 first = facOf(solid.faces[0]), top = facOf(solid.faces[5]);
  const I4 codes[1] = {static_cast<I4>(Entity::FAC)}, one[1] = {1};
  I4 ier = 0;
  ASSERT_EQ(istall(1, codes, one, ier), 0);
  const I4 g = ++wb::facTable().NBX;
  wb::fac(g) = FacRecord{};
  wb::fac(g).I4FDOM = wb::fac(first).I4FDOM;
  wb::fac(g).I2FOR = 1;
  wb::fac(g).I4FSUI = wb::fac(first).I4FSUI;
  wb::fac(first).I4FSUI = g;
  emptyLoop(g, top, {2, 2, 10}, {4, 4, 10});
  const I4 cut = lone(cutSegment(g, {2, 3, 10}, {3, 3, 10}));
  lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  joinRings();
  EXPECT_EQ(phase2({vol}), 0);
  EXPECT_EQ(wb::fac(g).I4FSUI, -1);
  EXPECT_EQ(wb::are(cut).I4ASUI, -1);
  const std::vector<I4> faces = volumeFaces(vol);
  EXPECT_EQ(std::find(faces.begin(), faces.end(), g), faces.end());
  EXPECT_EQ(faces.size(), 7u);  // the box, its top split by the chord
  expectSoundAndClose();
}

// ---- degenerate faces (iss226) ----

class Degenerate : public Phase2 {
 protected:
  // A square face [0, 1]^2 on the plane z = 0, loaded alone, its edges without twins.
  I4 square() {
    const I4 f = planeFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (const I4 e : loopEdges(wb::fac(f).I4FLPR)) wb::are(e).I4AJUM = 0;
    return f;
  }
};

// A face whose edges all have their twins on one other face only duplicates it: it goes
// with the matching edges of that face.
TEST_F(Degenerate, OneNeighbourFace) {
  const I4 f = square(), g = square();
  const std::vector<I4> ef = loopEdges(wb::fac(f).I4FLPR), eg = loopEdges(wb::fac(g).I4FLPR);
  for (std::size_t k = 0; k < 4; ++k) makeTwins(ef[k], eg[(4 - k) % 4]);
  I4 action = -1, ier = -1;
  EXPECT_EQ(iss226(f, action, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(action, 1);
  EXPECT_EQ(wb::fac(f).I4FSUI, -1);
  for (const I4 e : ef) EXPECT_EQ(wb::are(e).I4ASUI, -1);
  for (const I4 e : eg) EXPECT_EQ(wb::are(e).I4ASUI, -1);
}

// A face of two coinciding edges between two faces (a lens of no area, its edges twins of
// sides of two squares): it goes, and the squares' sides become each other's twins.
TEST_F(Degenerate, TwoCoincidingEdgesBetweenTwoFaces) {
  const I4 g1 = square(), g2 = square();
  const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 lens = prepare(hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0}),
                                            hostmodel::segment(plane, {1, 0}, {0, 0})}}));
  const I4 f = wb::dom(wb::vol(lens).I4VPR).I4DFPR;
  const std::vector<I4> ef = loopEdges(wb::fac(f).I4FLPR);
  ASSERT_EQ(ef.size(), 2u);
  // the sides of the squares along y = 0
  auto bottom = [](I4 g) {
    for (const I4 e : loopEdges(wb::fac(g).I4FLPR)) {
      const auto p = bttest::positionOf(wb::are(e).I4AEX1), q = bttest::positionOf(wb::are(e).I4AEX2);
      if (std::abs(p[1]) < 1e-9 && std::abs(q[1]) < 1e-9) return e;
    }
    return 0;
  };
  const I4 t1 = bottom(g1), t2 = bottom(g2);
  ASSERT_GT(t1, 0);
  ASSERT_GT(t2, 0);
  makeTwins(ef[0], t1);
  makeTwins(ef[1], t2);
  I4 action = -1, ier = -1;
  EXPECT_EQ(iss226(f, action, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(action, 1);
  EXPECT_EQ(wb::fac(f).I4FSUI, -1);
  EXPECT_EQ(wb::are(t1).I4AJUM, t2);
  EXPECT_EQ(wb::are(t2).I4AJUM, t1);
  EXPECT_GE(wb::are(t1).I4ASUI, 0);  // the squares keep their sides
  EXPECT_GE(wb::are(t2).I4ASUI, 0);
}

// Edges without a twin have no face across them: a face of such edges has no neighbour and
// is refused (IER 142), not read through record 0.
TEST_F(Degenerate, EdgesWithoutTwins) {
  const I4 f = square();
  hostlog::clear();
  I4 action = -1, ier = 0;
  EXPECT_EQ(iss226(f, action, ier), 1);
  EXPECT_EQ(ier, 142);
  EXPECT_EQ(action, 0);
  ASSERT_NE(bttest::lastTrace(), nullptr);
  EXPECT_EQ(bttest::lastTrace()->code, 9 + 100 * 142);
  EXPECT_EQ(bttest::lastTrace()->text, "ISS226;");
  EXPECT_NE(wb::fac(f).I4FSUI, -1);
}

}  // namespace
