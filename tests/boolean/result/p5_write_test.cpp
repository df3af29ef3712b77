// Phase 5 on hand-laid split faces and edges: new model edges and faces where the seam
// cut the operand, the former ones taken back elsewhere, split edges merged again.

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"

namespace {

using namespace p5test;
using handlaid::P3;

struct Counts {
  std::size_t edges, faces, volumes;
};
Counts liveCounts() { return {hosttest::liveCount(249), hosttest::liveCount(6), hosttest::liveCount(7)}; }

// Box [0,10]^3 with its face x = 10 cut in two along y = 5, as phase 2 leaves a face that
// a seam crossed: the two edges at z = 0 and z = 10 split with their twins, a new edge and
// its twin between the split points.
struct CutBox {
  hostmodel::Box box;
  I4 operand = 0, face = 0, newFace = 0;
};
CutBox cutBox() {
  CutBox c{hostmodel::box({0, 0, 0}, {10, 10, 10})};
  c.operand = load(c.box.volume);
  c.face = handlaid::facOf(c.box.faces[1]);
  const I4 bottom = handlaid::edgeBetween(c.face, P3{10, 0, 0}, P3{10, 10, 0});
  const I4 top = handlaid::edgeBetween(c.face, P3{10, 0, 10}, P3{10, 10, 10});
  const handlaid::Split s1 = handlaid::split(bottom, P3{10, 5, 0});
  const handlaid::Split s2 = handlaid::split(top, P3{10, 5, 10});
  c.newFace = handlaid::cut(s1.first, s2.first).face;
  return c;
}

TEST_F(Result, CutFaceGetsNewEdgesAndFaces) {
  CutBox c = cutBox();
  const I4 result = resultOf(c.operand);
  const Counts before = liveCounts();
  Phase5 p;
  ASSERT_EQ(p.run({c.operand}, {}, {result}), 0);
  const Counts after = liveCounts();
  // 8 halves and the cutting edge with its twin; the two pieces of the cut face and its
  // two neighbours across the split edges
  EXPECT_EQ(after.edges, before.edges + 10);
  EXPECT_EQ(after.faces, before.faces + 4);
  EXPECT_EQ(after.volumes, before.volumes + 1);
  std::size_t takenBack = 0;
  for (const I4 f : facesOf(result)) {
    EXPECT_GT(wb::fac(f).IFJEL, 0);
    if (wb::fac(f).IFJEL == wb::fac(f).IFJELO) ++takenBack;
  }
  EXPECT_EQ(takenBack, 3u);
  // each new face's work zone names its record
  for (const I4 f : {c.face, c.newFace}) {
    I4 zone = 0;
    lecztr(ptr(wb::fac(f).IFJEL), zone);
    EXPECT_EQ(zone, f);
  }
  const I4 volume = written(result);
  ASSERT_NE(volume, 0);
  p.release();
  const Written w = check(volume);
  EXPECT_EQ(w.faces, 7);
  EXPECT_EQ(w.edges, 30);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-9 * 1000.0);
  testsupport::expectSound();
}

}  // namespace

#include "support/refusal.h"

namespace {

using namespace p5test;

// Each allocation of phase 5 on the cut box refused in turn: IER 36, no table left, no
// element of the result left in the model, the operand's elements as they were.
TEST_F(Result, CutBoxRefusedEachAllocation) {
  std::size_t before = 0;
  I4 result = 0, operand = 0;
  I4 solid = 0;
  Phase5 p;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        CutBox c = cutBox();
        operand = c.operand;
        solid = c.box.volume;
        result = resultOf(c.operand);
        before = hosttest::liveCount();
      },
      [&] {
        hostlog::clear();
        const I4 ier = p.run({operand}, {}, {result});
        p.release();
        return ier;
      },
      ier::kAllocationRefused,
      [&] {
        if (wb::vol(result).IVJEL == 0) {
          EXPECT_EQ(hosttest::liveCount(), before);
          for (const I4 f : facesOf(result)) EXPECT_TRUE(wb::fac(f).IFJEL == 0 || wb::fac(f).IFJEL == wb::fac(f).IFJELO);
        }
        EXPECT_TRUE(hosttest::checkStore().empty());
        EXPECT_EQ(testsupport::partsOf(solid).size(), 6u);
      },
      // a curve refused is no failure of phase 5: the edge is written without it
      [] { return !bttest::traceCodes("ISTCRV;").empty(); }, workBaseTables);
  EXPECT_GT(requests, 10);
}

}  // namespace

namespace {

using namespace p5test;
using handlaid::P3;

// Box [0,10]^3 and the model edge of its face x = 10 at z = 0 with its twin: the two uses
// of the line run one way in space, as its wire does (senses +1 and -1 in their loops).
struct BoxEdge {
  I4 volume = 0, face = 0, edge = 0, twin = 0;
};
BoxEdge boxEdge() {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  BoxEdge r{b.volume, b.faces[1], b.edges[1][0], 0};
  for (const I4 x : testsupport::ringOf(124, r.edge))
    if (x != r.edge && elemtype::resolvedType(x) == 249) r.twin = x;
  return r;
}

TEST_F(Result, SplitEdgesAreMergedAndTakeBackTheirModelEdges) {
  const BoxEdge m = boxEdge();
  const I4 operand = load(m.volume);
  const I4 f = handlaid::facOf(m.face);
  const I4 e = handlaid::edgeBetween(f, P3{10, 0, 0}, P3{10, 10, 0});
  const I4 g = wb::are(wb::are(e).I4AJUM).I4ANF;
  const handlaid::Split s = handlaid::split(e, P3{10, 5, 0});
  // both faces pieces of one former face each (their former faces' work zones)
  const std::int8_t no = 0;
  modztr(ptr(wb::fac(f).IFJELO), no, 7);
  modztr(ptr(wb::fac(g).IFJELO), no, 8);
  ASSERT_EQ(handlaid::loopOf(f).size(), 5u);
  const I4 result = resultOf(operand);
  const std::size_t edges = hosttest::liveCount(249), faces = hosttest::liveCount(6);
  Phase5 p;
  ASSERT_EQ(p.run({operand}, {}, {result}), 0);
  EXPECT_EQ(handlaid::loopOf(f).size(), 4u);
  EXPECT_EQ(handlaid::loopOf(g).size(), 4u);
  EXPECT_EQ(wb::are(s.second).I4ASUI, -1);
  EXPECT_EQ(wb::are(s.twinFirst).I4ASUI, -1);
  // the merged edges took back both former model edges: no edge made
  EXPECT_EQ(wb::are(e).IAJEL, hostmodel::num(m.edge));
  EXPECT_EQ(wb::are(s.twinSecond).IAJEL, hostmodel::num(m.twin));
  EXPECT_EQ(hosttest::liveCount(249), edges);
  EXPECT_EQ(hosttest::liveCount(6), faces + 2);
  const I4 volume = written(result);
  ASSERT_NE(volume, 0);
  p.release();
  const Written w = check(volume);
  EXPECT_EQ(w.faces, 6);
  EXPECT_EQ(w.edges, 24);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-9 * 1000.0);
  testsupport::expectSound();
}

}  // namespace

namespace {

using namespace p5test;
using handlaid::P3;

// An edge split off a box edge so near its end that its curve cleans down to nothing, and
// that must get a new model edge though it and its twin still name the loaded ones: the
// two are deleted ("501_DAS2;" with their faces), the loops close over them and the phase
// goes on; the loaded model edges they named stay, the operand whole.
TEST_F(Result, EdgeWhoseCurveCleansAwayIsDeletedWithItsTwin) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 operand = load(b.volume);
  const I4 f = handlaid::facOf(b.faces[1]);
  const I4 e = handlaid::edgeBetween(f, P3{10, 0, 0}, P3{10, 10, 0});
  const I4 g = wb::are(wb::are(e).I4AJUM).I4ANF;
  const handlaid::Split s = handlaid::split(e, P3{10, 10 - 1e-9, 0});
  // the short piece still names the loaded model edges on both sides, and must get a new
  // model edge (I2AZT -2)
  const I4 loaded[2] = {wb::are(s.second).IAJELO, wb::are(s.twinFirst).IAJELO};
  ASSERT_GT(loaded[0], 0);
  ASSERT_GT(loaded[1], 0);
  wb::are(s.second).IAJEL = loaded[0];
  wb::are(s.twinFirst).IAJEL = loaded[1];
  wb::are(s.second).I2AZT = -2;
  const I4 result = resultOf(operand);
  Phase5 p;
  hostlog::clear();
  ASSERT_EQ(p.run({operand}, {}, {result}), 0);
  // the short piece (the second half of e, the first of its twin) and nothing else
  EXPECT_EQ(bttest::traceCodes("501_DAS2;"), (std::vector<I4>{f, g}));
  EXPECT_EQ(wb::are(s.second).I4ASUI, -1);
  EXPECT_EQ(wb::are(s.twinFirst).I4ASUI, -1);
  EXPECT_EQ(handlaid::loopOf(f).size(), 4u);
  EXPECT_EQ(handlaid::loopOf(g).size(), 4u);
  for (const I4 x : loaded) EXPECT_EQ(elemtype::resolvedType(ptr(x)), 249) << x;
  EXPECT_NEAR(testsupport::readSolid(b.volume).volume, 1000.0, 1e-9 * 1000.0);
  const I4 volume = written(result);
  ASSERT_NE(volume, 0);
  p.release();
  const Written w = check(volume);
  EXPECT_EQ(w.faces, 6);
  EXPECT_EQ(w.edges, 24);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-6);
  testsupport::expectSound();
}

}  // namespace
