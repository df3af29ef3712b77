// The loop-in-loop test of the split graph (iss215), its use against a split face with a
// hole (iss221), and a cutting edge the test cannot place ("CUT CONF;", then deleted).
// The graph is the one iss203 makes of the top face of a box with a hole (outer loop 0..10 x
// 0..10, a hole of radius 2 about (5, 5)), with the loops of small square faces laid on the
// same plane appended by hand.

#include <algorithm>
#include <cstring>

#include "boolean/result/fixture.h"
#include "boolean/result/p2_internal.h"

namespace {

using namespace p2test;

class LoopTest : public Phase2 {
 protected:
  void SetUp() override {
    Phase2::SetUp();
    const hostmodel::BoxWithHole b = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 2}, {5, 5}, 2);
    prepare(b.volume);
    face = facOf(b.faces[5]);
    inHole = squareLoop(4.5, 5.5);      // inside the hole
    inMaterial = squareLoop(0.5, 1.5);  // between the outer loop and the hole
    // Two spare loops, as the phase driver makes them.
    const I4 codes[1] = {static_cast<I4>(Entity::LOO)}, two[1] = {2};
    I4 ier = 0;
    ASSERT_EQ(istall(1, codes, two, ier), 0);
    spares = {++wb::looTable().NBX, ++wb::looTable().NBX};
    for (const I4 l : {spares.a, spares.b}) wb::loo(l) = LooRecord{-1, -1, -1, 0, 0};
    // The graph of the face: its outer loop (split loop 1) and its hole (2).
    uses.resize(64);
    loops.resize(16);
    faces.resize(4);
    labels.assign(std::size_t(wb::pntTable().NBX) + 64, 0);
    I4 nUses = 0, nCut = 0, nLoops = 0, nFaces = 0;
    WorkArea cycles{};
    ASSERT_EQ(iss203(face, nUses, nCut, uses.data(), nLoops, loops.data(), nFaces, faces.data(), labels.data(), spares,
                     cycles, ier),
              0);
    ASSERT_EQ(nLoops, 2);
    n = graphUses = nUses;
    loopCount = nLoops;
    square1 = append(inHole);
    square2 = append(inMaterial);
  }
  // The loop of a square face [lo, hi]^2 on the plane z = 2, loaded as a face of its own.
  I4 squareLoop(R8 lo, R8 hi) { return wb::fac(planeFace({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}, 2)).I4FLPR; }
  // A split loop of the face's split face 1 made of the edges of LOO record `record`.
  I4 append(I4 record) {
    const I4 j = ++loopCount;
    const I4 first = n + 1;
    for (const I4 e : loopEdges(record)) {
      SplitEdgeUse& u = uses[std::size_t(n++)];
      u = SplitEdgeUse{};
      u.edge = e;
      u.component = 1;
      u.direction = wb::are(e).I2ASNS;
      u.loop = j;
      u.face = 1;
      u.previous = n - 1;
      u.next = n + 1;
      I4 ier = 0;
      EXPECT_EQ(iss228(u, u.box, ier), 0);
    }
    uses[std::size_t(first - 1)].previous = n;
    uses[std::size_t(n - 1)].next = first;
    loops[std::size_t(j - 1)] = SplitLoop{1, -1, first, 1, record, {}};
    I4 ier = 0;
    EXPECT_EQ(iss227(j, loops.data(), uses.data(), loops[std::size_t(j - 1)].box, ier), 0);
    return j;
  }
  I4 test(I4 mode, I4 l1, I4 l2, I4& answer) {
    I4 ier = -1;
    answer = -7;
    iss215(1, mode, l1, l2, uses.data(), loops.data(), faces.data(), spares, answer, ier);
    return ier;
  }
  // The ARE records of every edge of the graph and the spare loops, byte for byte.
  std::vector<std::byte> snapshot() const {
    std::vector<std::byte> bytes;
    auto add = [&](const void* p, std::size_t size) {
      const auto* b = static_cast<const std::byte*>(p);
      bytes.insert(bytes.end(), b, b + size);
    };
    for (I4 k = 0; k < n; ++k) add(&wb::are(uses[std::size_t(k)].edge), sizeof(AreRecord));
    add(&wb::loo(spares.a), sizeof(LooRecord));
    add(&wb::loo(spares.b), sizeof(LooRecord));
    return bytes;
  }

  I4 face = 0, inHole = 0, inMaterial = 0, n = 0, graphUses = 0, loopCount = 0, square1 = 0, square2 = 0;
  p2::SpareLoops spares{};
  std::vector<SplitEdgeUse> uses;
  std::vector<SplitLoop> loops;
  std::vector<SplitFace> faces;
  std::vector<I4> labels;
};

// iss203 asks each face's box once for the boxes of all uses: each is the one iss228 gives
// its use alone (the outer loop's and the hole's edges cut down to their twins' faces).
TEST_F(LoopTest, UseBoxesAreThoseOfTheUseAlone) {
  ASSERT_GT(graphUses, 4);
  std::vector<I4> twinFaces;
  for (I4 k = 0; k < graphUses; ++k) {
    const SplitEdgeUse& u = uses[std::size_t(k)];
    twinFaces.push_back(wb::are(wb::are(u.edge).I4AJUM).I4ANF);
    XyzRecord alone{};
    I4 ier = -1;
    ASSERT_EQ(iss228(u, alone, ier), 0);
    EXPECT_EQ(std::memcmp(&alone, &u.box, sizeof alone), 0) << k;
  }
  std::sort(twinFaces.begin(), twinFaces.end());
  EXPECT_GT(std::unique(twinFaces.begin(), twinFaces.end()) - twinFaces.begin(), 2);  // several faces met
}

// Mode 1 answers L1 in L2; mode 0 also counts L2 in L1 as inside.
TEST_F(LoopTest, InsideAndOutside) {
  struct Case {
    const char* name;
    I4 mode, l1, l2, answer;
  };
  const std::vector<Case> cases = {
      {"the hole in the outer loop", 1, 2, 1, 1}, {"the outer loop not in the hole", 1, 1, 2, 0},
      {"either one in the other", 0, 1, 2, 1},    {"a square in the hole", 1, 3, 2, 1},
      {"a square beside the hole", 1, 4, 2, 0},   {"two squares apart", 0, 3, 4, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<std::byte> before = snapshot();
    I4 answer = 0;
    EXPECT_EQ(test(k.mode, k.l1, k.l2, answer), 0);
    EXPECT_EQ(answer, k.answer);
    EXPECT_EQ(snapshot(), before);  // the edges' links and the spare loops put back
  }
}

// Disjoint boxes answer outside without a classification: a classification would fail on
// the piece taken from the square's edge.
TEST_F(LoopTest, DisjointBoxesAnswerOutsideAtOnce) {
  wb::are(uses[std::size_t(loops[std::size_t(square1 - 1)].firstUse - 1)].edge).I4AZM = 0;
  I4 answer = 0;
  hostlog::clear();
  EXPECT_EQ(test(1, square1, square2, answer), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(bttest::traceCodes("ISVXLL  ").empty());
  // Against the outer loop, whose box holds it, the classification runs and fails; the
  // links are put back all the same.
  const std::vector<std::byte> before = snapshot();
  EXPECT_NE(test(1, square1, 1, answer), 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(bttest::traceCodes("ISS215;").empty());
}

// A loop in a hole of the reference face lies outside it; one in its material inside.
TEST_F(LoopTest, AgainstAFaceWithAHole) {
  for (const auto& [l, result] : {std::pair{square1, -1}, std::pair{square2, 1}}) {
    I4 r = 0, ier = -1;
    EXPECT_EQ(iss221(1, l, 1, uses.data(), loops.data(), faces.data(), spares, r, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(r, result);
  }
  for (const auto& [l, mode, code] : {std::tuple{0, 1, 2301}, std::tuple{square1, 2, 2304}}) {
    I4 r = 0, ier = 0;
    EXPECT_EQ(iss221(1, l, mode, uses.data(), loops.data(), faces.data(), spares, r, ier), 1);
    EXPECT_EQ(ier, 23);
    ASSERT_NE(bttest::lastTrace(), nullptr);
    EXPECT_EQ(bttest::lastTrace()->code, code);
  }
}

// Where the boxes answer iss221 at once (outsideByBoxes), it is iss221's answer, in both
// modes: squares far from the face, just beyond its outer loop and beyond one corner only are
// outside at once; squares in the hole, in the material and across the outer loop, and the
// hole itself, go to the test.  A loop 0 or a face without loops is never answered at once
// (iss221 fails on them).
TEST_F(LoopTest, BoxesAnswerAsTheTest) {
  const I4 far = append(squareLoop(20, 21)), beyond = append(squareLoop(10.5, 11.5));
  const I4 corner = append(squareLoop(-1.5, -0.5)), across = append(squareLoop(9.5, 10.5));
  faces[1] = SplitFace{face, -1, 0, 0};
  struct Case {
    const char* name;
    I4 t, l;
    bool atOnce;
  };
  const std::vector<Case> cases = {
      {"far", 1, far, true},           {"beyond the outer loop", 1, beyond, true},
      {"beyond a corner", 1, corner, true}, {"across the outer loop", 1, across, false},
      {"in the hole", 1, square1, false},   {"in the material", 1, square2, false},
      {"the hole", 1, 2, false},            {"no loop", 1, 0, false},
      {"a face without loops", 2, far, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const bool once = p2::outsideByBoxes(k.t, k.l, uses.data(), loops.data(), faces.data());
    EXPECT_EQ(once, k.atOnce);
    for (const I4 mode : {0, 1}) {
      I4 r = 0, ier = -1;
      const I4 failed = iss221(k.t, k.l, mode, uses.data(), loops.data(), faces.data(), spares, r, ier);
      if (k.l == 0 || k.t == 2) {
        EXPECT_NE(failed, 0);
      }
      if (once) {
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(r, -1);
      }
    }
  }
}

// A cutting edge lying on the chord without touching its vertices: the test can place it
// in neither face ("CUT CONF;"), and the write-back deletes it ("EFF CUT;").
TEST_F(Phase2, UndecidedCuttingEdgeIsDeleted) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 vol = prepare(b.volume);
  const I4 top = facOf(b.faces[5]);
  lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  const I4 onChord = lone(cutSegment(top, {2, 2, 10}, {4, 4, 10}));
  joinRings();
  hostlog::clear();
  EXPECT_EQ(phase2({vol}), 0);
  EXPECT_EQ(bttest::traceCodes("CUT CONF;"), std::vector<I4>{-8});
  EXPECT_EQ(bttest::traceCodes("EFF CUT;"), std::vector<I4>{-90});
  EXPECT_EQ(wb::are(onChord).I4ASUI, -1);
  for (const I4 f : volumeFaces(vol)) {
    EXPECT_TRUE(cuttingEdges(f).empty());
    for (const I4 l : faceLoops(f)) {
      const std::vector<I4> edges = loopEdges(l);
      EXPECT_EQ(std::find(edges.begin(), edges.end(), onChord), edges.end());
    }
  }
  EXPECT_EQ(volumeFaces(vol).size(), 7u);
  expectSoundAndClose();
}

}  // namespace
