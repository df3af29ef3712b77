// The face split graph: how an insertion is classed against the uses already placed
// (iss211, on a graph laid by hand), and what the split makes of faces cut by hanging
// edges, a chord, a chord pair through a hole, a free closed edge and a closed edge on a
// boundary vertex (iss200 on faces of a box and of a box with a hole).

#include "boolean/result/fixture.h"
#include "support/curverecords.h"

namespace {

using namespace p2test;

// ---- classing one use (iss211) ----

class Insertion : public HandLaidGraph {};

TEST_F(Insertion, EventsOfACuttingEdge) {
  const I4 a = vertex('A'), b = vertex('B'), c = vertex('C'), h1 = vertex('H'), h2 = vertex('I');
  const I4 d = vertex('D'), d2 = vertex('D'), e = vertex('E'), x = vertex('X');
  // Loop uses: the outer triangle A B C (component 1) and a hole H I (component 2); then
  // the cutting edge under test (first use 6, second use 8) and another cutting edge
  // (first use 7, second 9) from D to X, not yet placed.
  const I4 ab = edge(a, b), bc = edge(b, c), ca = edge(c, a), hi = edge(h1, h2), ih = edge(h2, h1);
  const I4 other = edge(d, x);
  struct Case {
    const char* name;
    I4 from, to;
    I4 event, component;
    std::vector<I4> components;  // of uses 1 to 9 afterwards
  };
  const std::vector<Case> cases = {
      {"hangs on the outer loop", a, d, 3, 1, {1, 1, 1, 2, 2, 1, 0, 1, 0}},
      {"touches nothing", d, e, 0, 3, {1, 1, 1, 2, 2, 3, 0, 3, 0}},
      {"closed, touching nothing", d, d2, 10, 3, {1, 1, 1, 2, 2, 3, 0, 3, 0}},
      {"joins two vertices of one component", a, c, 1, 1, {1, 1, 1, 2, 2, 1, 0, 1, 0}},
      {"closed on a vertex of a component", b, b, 11, 1, {1, 1, 1, 2, 2, 1, 0, 1, 0}},
      {"joins the outer loop to the hole", a, h1, 2, 1, {1, 1, 1, 1, 1, 1, 0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const I4 cut = edge(k.from, k.to);
    std::vector<SplitEdgeUse> uses = {use(ab, 0, 1),  use(bc, 0, 1),    use(ca, 0, 1),  use(hi, 0, 2),   use(ih, 0, 2),
                                      use(cut, 1, 0), use(other, 1, 0), use(cut, 1, 0), use(other, 1, 0)};
    I4 counter = 2, event = -1, component = -1, ier = -1;
    EXPECT_EQ(iss211(6, 5, 2, 5, uses.data(), labels.data(), counter, event, component, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(event, k.event);
    EXPECT_EQ(component, k.component);
    std::vector<I4> after;
    for (const SplitEdgeUse& u : uses) after.push_back(u.component);
    EXPECT_EQ(after, k.components);
  }
}

// A bridge relabels every use of the larger component, the last use of the table too: the
// hole's uses come first (component 2), so the last cutting edge, from the hole to the
// outer loop, first takes component 2 on both its uses (7 and 9, the last) and then joins
// component 1.
TEST_F(Insertion, ABridgeRelabelsTheLastUseToo) {
  const I4 a = vertex('A'), b = vertex('B'), c = vertex('C'), h1 = vertex('H'), h2 = vertex('I');
  const I4 d = vertex('D'), x = vertex('X');
  const I4 ab = edge(a, b), bc = edge(b, c), ca = edge(c, a), hi = edge(h1, h2), ih = edge(h2, h1);
  const I4 other = edge(d, x), cut = edge(h1, a);
  std::vector<SplitEdgeUse> uses = {use(hi, 0, 2),    use(ih, 0, 2),  use(ab, 0, 1),    use(bc, 0, 1), use(ca, 0, 1),
                                    use(other, 1, 0), use(cut, 1, 0), use(other, 1, 0), use(cut, 1, 0)};
  I4 counter = 2, event = -1, component = -1, ier = -1;
  EXPECT_EQ(iss211(7, 5, 2, 6, uses.data(), labels.data(), counter, event, component, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(event, 2);
  std::vector<I4> after;
  for (const SplitEdgeUse& u : uses) after.push_back(u.component);
  EXPECT_EQ(after, (std::vector<I4>{1, 1, 1, 1, 1, 0, 1, 0, 1}));
}

// Only the uses up to kPrev and those already on a cycle (kind 0) count, and only in the
// use's own split face.
TEST_F(Insertion, EligibleUses) {
  const I4 a = vertex('A'), b = vertex('B'), d = vertex('D'), e = vertex('E');
  const I4 ab = edge(a, b), de = edge(d, e), ad = edge(a, d);
  struct Case {
    const char* name;
    SplitEdgeUse placed;  // use 3, a later cutting edge's first use
    I4 event;
  };
  const std::vector<Case> cases = {
      {"not yet placed", use(de, 1, 0), 3},
      {"already on a cycle", use(de, 0, 1), 1},
      {"on a cycle of another split face", use(de, 0, 1, 2), 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // use 1 the loop edge A B; uses 2 and 3 the first uses of A D (classed) and D E; 4 and 5
    // their second uses.
    std::vector<SplitEdgeUse> uses = {use(ab, 0, 1), use(ad, 1, 0), k.placed, use(ad, 1, 0), use(de, 1, 0)};
    I4 counter = 1, event = -1, component = -1, ier = -1;
    EXPECT_EQ(iss211(2, 1, 2, 1, uses.data(), labels.data(), counter, event, component, ier), 0);
    EXPECT_EQ(event, k.event);
  }
}

TEST_F(Insertion, Refusals) {
  const I4 a = vertex('A'), b = vertex('B'), blank = vertex(0);
  const I4 ab = edge(a, b), cut = edge(a, blank);
  std::vector<SplitEdgeUse> uses = {use(ab, 0, 1), use(cut, 1, 0), use(cut, 1, 0)};
  struct Case {
    I4 k, code;
  };
  for (const Case& k : {Case{0, 2301}, Case{2, 2302}}) {
    hostlog::clear();
    I4 counter = 1, event = -1, component = -1, ier = 0;
    EXPECT_EQ(iss211(k.k, 1, 1, 1, uses.data(), labels.data(), counter, event, component, ier), 1);
    EXPECT_EQ(ier, 23);
    ASSERT_NE(bttest::lastTrace(), nullptr);
    EXPECT_EQ(bttest::lastTrace()->code, k.code);
    EXPECT_EQ(bttest::lastTrace()->text, "ISS211;");
  }
}

// ---- the split of one face ----

class FaceSplit : public Phase2 {
 protected:
  void SetUp() override {
    Phase2::SetUp();
    solid = hostmodel::box({0, 0, 0}, {10, 10, 10});
    vol = prepare(solid.volume);
    top = facOf(solid.faces[5]);
  }
  // The seam's rings made, phase 2 run: the faces that took the top face's place.
  std::vector<I4> splitTop() {
    joinRings();
    EXPECT_EQ(phase2({vol}), 0);
    return topFaces();
  }
  // The faces that took the top face's place.
  std::vector<I4> topFaces() {
    const std::vector<I4> all = volumeFaces(vol);
    std::vector<I4> out;
    for (const I4 f : all)
      if (wb::fac(f).IFJELO == num(solid.faces[5])) out.push_back(f);
    return out;
  }
  hostmodel::Box solid;
  I4 vol = 0, top = 0;
};

// Cutting edges that all hang by one end close nothing: the face is written back whole,
// with them as its cutting-edge list.
TEST_F(FaceSplit, HangingEdgesLeaveTheFaceWhole) {
  const I4 c1 = lone(cutSegment(top, {0, 0, 10}, {3, 3, 10}));
  const I4 c2 = lone(cutSegment(top, {10, 0, 10}, {7, 3, 10}));
  const std::vector<I4> faces = splitTop();
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NE(faces[0], top);
  EXPECT_EQ(edgeCounts(faces[0]), std::vector<std::size_t>{4});
  EXPECT_NEAR(planarArea(faces[0]), 100, 1e-6);
  std::vector<I4> cut = cuttingEdges(faces[0]);
  std::sort(cut.begin(), cut.end());
  EXPECT_EQ(cut, (std::vector<I4>{c1, c2}));
  EXPECT_EQ(wb::loo(wb::fac(faces[0]).I4FCOU).I2LOR, 2);
  EXPECT_EQ(wb::are(c1).I4ANF, faces[0]);
  expectSoundAndClose();
}

// Closed cutting edges: one touching nothing makes a disc and a face with a hole; one
// closed on a corner of the face makes a teardrop and a face whose hole touches its outer
// loop there.
TEST_F(FaceSplit, ClosedEdges) {
  struct Case {
    const char* name;
    bool onCorner;
    R8 inner;  // the area the closed edge bounds
  };
  for (const Case& k : {Case{"free circle", false, kPi * 4}, Case{"teardrop on a corner", true, 7.5}}) {
    SCOPED_TRACE(k.name);
    if (k.onCorner) {
      const Ptr plane = hostmodel::ptr(wb::fon(supportOf(top)).ISJEL);
      const rec::PlaneRecord frame = planeOf(top);
      std::vector<std::array<R8, 2>> corners;
      for (const V3 p : {V3{0, 0, 10}, V3{4, 1, 10}, V3{1, 4, 10}, V3{0, 0, 10}}) {
        const hostmodel::UV uv = planeUv(frame, p3(p));
        corners.push_back({uv.u, uv.v});
      }
      lone(cuttingEdge(top,
                       hostmodel::edge(plane, testsupport::uvPolyline(corners), geomrec::edgeLimits(1, 3, 0.0, 1.0))));
    } else {
      lone(cutCircle(top, {5, 5, 10}, {1, 0, 0}, {0, 1, 0}, 2));
    }
    const std::vector<I4> faces = splitTop();
    ASSERT_EQ(faces.size(), 2u);
    const bool innerFirst = edgeCounts(faces[0]).size() == 1 && edgeCounts(faces[0])[0] == 1;
    const I4 inner = innerFirst ? faces[0] : faces[1], outer = innerFirst ? faces[1] : faces[0];
    EXPECT_EQ(edgeCounts(inner), std::vector<std::size_t>{1});
    EXPECT_EQ(edgeCounts(outer), (std::vector<std::size_t>{4, 1}));
    EXPECT_NEAR(planarArea(inner), k.inner, 1e-2);
    EXPECT_NEAR(planarArea(outer), 100 - k.inner, 1e-2);
    // The closed edge bounds one face, its new twin the other's hole, the other way round.
    const I4 e = loopEdges(wb::fac(inner).I4FLPR)[0], hole = loopEdges(faceLoops(outer)[1])[0];
    EXPECT_EQ(wb::are(e).I4AJUM, hole);
    EXPECT_EQ(wb::are(hole).I4AJUM, e);
    EXPECT_EQ(wb::are(e).I2ASNS, -wb::are(hole).I2ASNS);
    expectSoundAndClose();
    SetUp();
  }
}

// A chord between two corners: both cycles run along the outer loop, both bound a face.
TEST_F(FaceSplit, Chord) {
  const I4 chord = lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  const std::vector<I4> faces = splitTop();
  ASSERT_EQ(faces.size(), 2u);
  for (const I4 f : faces) {
    EXPECT_EQ(edgeCounts(f), std::vector<std::size_t>{3});
    EXPECT_NEAR(planarArea(f), 50, 1e-6);
  }
  // The chord stays on one face, a new twin with new vertices in the chord's rings bounds
  // the other.
  const I4 twin = wb::are(chord).I4AJUM;
  EXPECT_NE(wb::are(chord).I4ANF, wb::are(twin).I4ANF);
  EXPECT_EQ(wb::are(twin).I4AJUM, chord);
  EXPECT_EQ(wb::are(twin).I4AZM, wb::are(chord).I4AZM);
  for (const auto& [p, q] : {std::pair{wb::are(chord).I4AEX1, wb::are(twin).I4AEX1},
                             std::pair{wb::are(chord).I4AEX2, wb::are(twin).I4AEX2}}) {
    EXPECT_NE(p, q);
    const std::vector<I4> ring = bttest::ringOf(p);
    EXPECT_NE(std::find(ring.begin(), ring.end(), q), ring.end());
  }
  expectSoundAndClose();
}

// The path (0,0) - (5,2) - (10,10) with an edge hanging from (5,2) to (6,1), inserted first:
// the closing walk takes the hanging edge first (the lowest index), backs out of it and goes
// on along the path.  The hanging edge touches both new faces at (5,2) and is placed by the
// point test, into the face below the path.
TEST_F(FaceSplit, WalkBacksOutOfAHangingEdge) {
  lone(cutSegment(top, {0, 0, 10}, {5, 2, 10}));
  lone(cutSegment(top, {5, 2, 10}, {10, 10, 10}));
  const I4 hanging = lone(cutSegment(top, {5, 2, 10}, {6, 1, 10}));
  const std::vector<I4> faces = splitTop();
  ASSERT_EQ(faces.size(), 2u);
  const I4 holder = wb::are(hanging).I4ANF;
  ASSERT_NE(std::find(faces.begin(), faces.end(), holder), faces.end());
  const I4 other = holder == faces[0] ? faces[1] : faces[0];
  EXPECT_NEAR(planarArea(holder), 35, 1e-6);
  EXPECT_NEAR(planarArea(other), 65, 1e-6);
  EXPECT_EQ(edgeCounts(holder), std::vector<std::size_t>{4});
  EXPECT_EQ(cuttingEdges(holder), std::vector<I4>{hanging});
  EXPECT_TRUE(cuttingEdges(other).empty());
  expectSoundAndClose();
}

// Loose cutting edges after a chord (0,0) - (10,10): one hanging from the corner (10,0),
// which only the face below the chord has, goes there by company; one hanging from the
// corner (0,0), which both faces have, and one touching nothing go by the point test.
TEST_F(FaceSplit, LooseEdgesPlaced) {
  lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  const I4 byCompany = lone(cutSegment(top, {10, 0, 10}, {8, 2, 10}));
  const I4 fromShared = lone(cutSegment(top, {0, 0, 10}, {5, 1, 10}));
  const I4 free = lone(cutSegment(top, {2, 7, 10}, {3, 8, 10}));
  const std::vector<I4> faces = splitTop();
  ASSERT_EQ(faces.size(), 2u);
  const I4 below = wb::are(byCompany).I4ANF;
  const I4 above = below == faces[0] ? faces[1] : faces[0];
  EXPECT_NE(std::find(faces.begin(), faces.end(), below), faces.end());
  std::vector<I4> held = cuttingEdges(below);
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (std::vector<I4>{byCompany, fromShared}));
  EXPECT_EQ(cuttingEdges(above), std::vector<I4>{free});
  EXPECT_EQ(wb::loo(wb::fac(above).I4FCOU).I2LOR, 2);
  expectSoundAndClose();
}

// A face with a hole: a cutting edge from the outer loop to the hole bridges the two (no
// region is closed); a second one closes a region, and the face becomes two faces each
// bounded by part of the outer loop, both cutting edges and half of the hole.
// A split face of 32768 loops (split tables laid by hand: so many loops are too large to
// cut) is refused by iss205 with IER 161 at step 7 before any FAC or LOO record is
// written.
TEST_F(FaceSplit, AWrittenFaceOfMoreLoopsThanItsCountIsRefused) {
  constexpr I4 kLoops = 32768;
  const I4 edge = wb::loo(wb::fac(top).I4FLPR).I4LAPR;
  std::vector<SplitEdgeUse> uses(static_cast<std::size_t>(kLoops));
  std::vector<SplitLoop> loops(static_cast<std::size_t>(kLoops));
  for (I4 j = 1; j <= kLoops; ++j) {
    SplitEdgeUse& u = uses[std::size_t(j) - 1];
    u.edge = edge;
    u.kind = 0;
    u.previous = u.next = j;
    u.direction = 1;
    u.loop = j;
    u.face = 1;
    SplitLoop& l = loops[std::size_t(j) - 1];
    l.face = 1;
    l.next = j < kLoops ? j + 1 : 0;
    l.firstUse = j;
    l.sense = 1;
    l.record = 0;
  }
  SplitFace face{top, 1, kLoops, 0};
  const I4 facs = wb::facTable().NBX, loos = wb::looTable().NBX;
  std::vector<I4> newFaces(4, 0);
  I4 lastFace = 0, ier = -1;
  hostlog::clear();
  EXPECT_EQ(iss205(kLoops, 0, uses.data(), kLoops, loops.data(), 1, &face, newFaces.data(), lastFace, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(bttest::traceCodes("ISS205;"), std::vector<I4>{16107});
  EXPECT_EQ(wb::facTable().NBX, facs);
  EXPECT_EQ(wb::looTable().NBX, loos);
  EXPECT_EQ(wb::fac(top).I2FNC, 1);
}

class HoleSplit : public Phase2 {};

TEST_F(HoleSplit, BridgeThenChordThroughAHole) {
  const hostmodel::BoxWithHole b = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 2}, {5, 5}, 2);
  const I4 vol = prepare(b.volume);
  const I4 top = facOf(b.faces[5]);
  ASSERT_EQ(edgeCounts(top), (std::vector<std::size_t>{4, 2}));
  // The hole's vertices lie at (3, 5) and (7, 5).
  lone(cutSegment(top, {10, 0, 2}, {7, 5, 2}));
  lone(cutSegment(top, {0, 10, 2}, {3, 5, 2}));
  joinRings();
  EXPECT_EQ(phase2({vol}), 0);
  std::vector<I4> faces;
  for (const I4 f : volumeFaces(vol))
    if (wb::fac(f).IFJELO == num(b.faces[5])) faces.push_back(f);
  ASSERT_EQ(faces.size(), 2u);
  for (const I4 f : faces) {
    EXPECT_EQ(edgeCounts(f), std::vector<std::size_t>{5});
    EXPECT_NEAR(planarArea(f), 50 - 2 * kPi, 1e-2);
  }
  expectSoundAndClose();
}

}  // namespace

namespace {

// A free circle cut from a face with a hole: the hole goes by test to the disc when the
// circle encloses it, else to the face that keeps the outer loop.
TEST_F(HoleSplit, HolePlacedByTest) {
  struct Case {
    const char* name;
    V3 centre;
    R8 r;
    std::vector<std::size_t> disc, rest;  // edge counts of their loops
    R8 discArea, restArea;
  };
  const std::vector<Case> cases = {
      {"circle beside the hole", {2, 2, 2}, 1, {1}, {4, 1, 2}, kPi, 100 - 4 * kPi - kPi},
      {"circle round the hole", {5, 5, 2}, 3.5, {1, 2}, {4, 1}, kPi * (3.5 * 3.5 - 4), 100 - kPi * 3.5 * 3.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const hostmodel::BoxWithHole b = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 2}, {5, 5}, 2);
    const I4 vol = prepare(b.volume);
    const I4 top = facOf(b.faces[5]);
    lone(cutCircle(top, k.centre, {1, 0, 0}, {0, 1, 0}, k.r));
    joinRings();
    EXPECT_EQ(phase2({vol}), 0);
    std::vector<I4> faces;
    for (const I4 f : volumeFaces(vol))
      if (wb::fac(f).IFJELO == num(b.faces[5])) faces.push_back(f);
    ASSERT_EQ(faces.size(), 2u);
    const bool discFirst = edgeCounts(faces[0])[0] == 1;
    const I4 disc = discFirst ? faces[0] : faces[1], rest = discFirst ? faces[1] : faces[0];
    EXPECT_EQ(edgeCounts(disc), k.disc);
    EXPECT_EQ(edgeCounts(rest), k.rest);
    EXPECT_NEAR(planarArea(disc), k.discArea, 1e-2);
    EXPECT_NEAR(planarArea(rest), k.restArea, 1e-2);
    expectSoundAndClose();
    SetUp();
  }
}

}  // namespace
