// The repair steps (istfx1, istfx2, istfx4, istfx5, istfx6, istfx8, istfx9) on faces laid
// by hand on the plane z = 0, on the loaded box and on the box with a hole.

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "booltools/repair_fixture.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

bool near(XY a, XY b) { return std::hypot(a[0] - b[0], a[1] - b[1]) < 1e-12; }

// The edges of the equivalence ring of e, e first.
std::vector<I4> equivalents(I4 e) {
  std::vector<I4> out{e};
  for (I4 x = wb::are(e).I4AEQU; x != e && x > 0 && I4(out.size()) <= wb::areTable().NBX; x = wb::are(x).I4AEQU)
    out.push_back(x);
  return out;
}

class Steps : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    faces = std::make_unique<PlanarFaces>();
  }
  static void pair(I4 x, I4 t) {
    wb::are(x).I4AJUM = t;
    wb::are(t).I4AJUM = x;
    I4 ier = 0;
    const I4 x1 = wb::are(x).I4AEX1, x2 = wb::are(x).I4AEX2;
    for (const I4 q : {wb::are(t).I4AEX1, wb::are(t).I4AEX2}) {
      const I4 p = near(xyOf(q), xyOf(x1)) ? x1 : x2;
      EXPECT_EQ(isbchs(p, q, ier), 0);
    }
  }
  // A vertex of x at parameter t of its piece, at the head of its point list.
  static I4 pending(I4 x, R8 t) {
    I4 ext = 0, p = 0, ier = 0;
    EXPECT_EQ(isgwre(wb::are(x).I4AZM, 1, t, ext, ier), 0);
    EXPECT_EQ(istnps(p, 0, ier), 0);
    wb::pnt(p) = PntRecord{x, p, ext, wb::are(x).I4APPR, 0, 0};
    wb::are(x).I4APPR = p;
    return p;
  }
  static XY startXY(I4 x) { return xyOf(startOf(x)); }
  static XY endXY(I4 x) { return xyOf(endOf(x)); }
  std::unique_ptr<PlanarFaces> faces;
};

class CutRing : public Steps {
 protected:
  // Edge a (0, 0) -> (2, 0) of a square, its twin on the square run the other way, and a
  // second pair of coincident edges of two more faces: the four in one equivalence ring.
  void SetUp() override {
    Steps::SetUp();
    std::vector<std::vector<I4>> f1, f2, f3, f4;
    faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &f1, false);
    faces->face({{{0, 0}, {0, -2}, {2, -2}, {2, 0}}}, &f2, false);
    faces->face({{{0, 0}, {2, 0}, {1, 1}}}, &f3, false);
    faces->face({{{2, 0}, {0, 0}, {1, -1}}}, &f4, false);
    a = f1[0][0];
    ta = f2[0][3];
    x = f3[0][0];
    tx = f4[0][0];
    pair(a, ta);
    pair(x, tx);
    I4 ier = 0;
    EXPECT_EQ(isbchs(wb::are(a).I4AEX1, wb::are(x).I4AEX1, ier), 0);
    EXPECT_EQ(isbchs(wb::are(a).I4AEX2, wb::are(x).I4AEX2, ier), 0);
  }
  void ring(std::vector<I4> members) {
    for (std::size_t k = 0; k < members.size(); ++k)
      wb::are(members[k]).I4AEQU = members[(k + 1) % members.size()];
  }
  I4 a = 0, ta = 0, x = 0, tx = 0;
};

TEST_F(CutRing, WithoutAPointTheRingTurnsToTheEdgeAndARingOfTwoGoes) {
  ring({a, ta});
  const I4 senseBefore = wb::are(ta).I2ASNS;
  I4 ier = -1;
  ASSERT_EQ(istfx1(a, 0, 1, 1, ier), 0);
  EXPECT_EQ(ier, 0);
  // ta runs against a: turned over, its loop's way kept by its sense.
  EXPECT_EQ(wb::are(ta).I2ASNS, -senseBefore);
  EXPECT_TRUE(near(xyOf(wb::are(ta).I4AEX1), {0, 0}));
  EXPECT_TRUE(near(startXY(ta), {2, 0}));
  EXPECT_EQ(wb::are(a).I4AEQU, 0);
  EXPECT_EQ(wb::are(ta).I4AEQU, 0);
}

TEST_F(CutRing, WithAPointEveryEdgeOfTheRingIsCut) {
  ring({a, ta, x, tx});
  const I4 p = pending(a, 0.5);
  const I4 before = wb::areTable().NBX;
  I4 ier = -1;
  ASSERT_EQ(istfx1(a, p, 1, 1, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wb::areTable().NBX, before + 4);
  // The kept parts, in a's ring, run (1, 0) .. (2, 0); the cut-off parts, in a ring of their
  // own, (0, 0) .. (1, 0).
  const std::vector<I4> kept = equivalents(a);
  EXPECT_EQ(std::set<I4>(kept.begin(), kept.end()), (std::set<I4>{a, ta, x, tx}));
  const I4 n = wb::are(a).I4APRC;  // mode 1: the new part before a
  const std::vector<I4> cut = equivalents(n);
  ASSERT_EQ(cut.size(), 4u);
  for (const I4 k : kept) {
    const XY s = xyOf(wb::are(k).I4AEX1), e = xyOf(wb::are(k).I4AEX2);
    EXPECT_TRUE((near(s, {1, 0}) && near(e, {2, 0})) || (near(s, {2, 0}) && near(e, {1, 0}))) << k;
  }
  for (const I4 k : cut) {
    EXPECT_GT(k, before);
    const XY s = xyOf(wb::are(k).I4AEX1), e = xyOf(wb::are(k).I4AEX2);
    EXPECT_TRUE((near(s, {0, 0}) && near(e, {1, 0})) || (near(s, {1, 0}) && near(e, {0, 0}))) << k;
  }
  EXPECT_TRUE(near(startXY(n), {0, 0}));
  EXPECT_EQ(wb::are(n).I4ASUI, a);
  // Every edge of the ring runs a's way now, each with its twin.
  for (const I4 k : {ta, tx}) EXPECT_TRUE(near(xyOf(wb::are(k).I4AEX1), {1, 0}) || near(xyOf(wb::are(k).I4AEX2), {2, 0}));
}

TEST_F(CutRing, AnEdgeWithoutTwinIsNotCut) {
  wb::are(a).I4AJUM = 0;
  wb::are(ta).I4AJUM = 0;
  const I4 p = pending(a, 0.5);
  const I4 before = wb::areTable().NBX;
  I4 ier = 0;
  EXPECT_EQ(istfx1(a, p, 1, 1, ier), 1);
  EXPECT_EQ(ier, ier::kBadMode);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 7 - 100);
  EXPECT_EQ(lastTrace()->text, "ISTFX1  ");
  EXPECT_EQ(wb::areTable().NBX, before);
  EXPECT_TRUE(near(startXY(a), {0, 0}));
  EXPECT_TRUE(near(endXY(a), {2, 0}));
  EXPECT_EQ(wb::are(a).I4APPR, p);
}

TEST_F(Steps, ARepairedCopyHasVirtualTwinsInTheReverseRing) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const I4 facesBefore = wb::facTable().NBX;
  I4 status = -1, ier = -1;
  ASSERT_EQ(istfx2(1, status, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(status, 0);
  const I4 copy = facesBefore + 1;
  const std::vector<I4> ring = loopEdges(wb::fac(copy).I4FLPR);
  ASSERT_EQ(ring.size(), 4u);
  for (const I4 e : ring) {
    const I4 t = wb::are(e).I4AJUM;
    EXPECT_EQ(wb::are(t).I4AJUM, e);
    EXPECT_EQ(wb::are(t).I4ANF, -1);
    EXPECT_EQ(wb::are(t).I4AZM, -1);
    EXPECT_EQ(wb::are(e).I4AEQU, e);
    EXPECT_EQ(wb::are(t).I4ASUI, wb::are(wb::are(e).I4APRC).I4AJUM);
    EXPECT_EQ(wb::are(t).I4APRC, wb::are(wb::are(e).I4ASUI).I4AJUM);
    EXPECT_EQ(wb::pnt(wb::are(t).I4AEX1).I4PEXT, -1);
    EXPECT_EQ(wb::pnt(wb::are(t).I4AEX2).I4PEXT, -2);
    const std::vector<I4> place = ringOf(wb::are(e).I4AEX1);
    EXPECT_NE(std::find(place.begin(), place.end(), wb::are(t).I4AEX1), place.end());
  }
}

TEST_F(Steps, ARepairedCopyRefused) {
  testsupport::refuseEachAllocationInTurn(
      [] {
        host::reset();
        istini();
        loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
      },
      [] {
        I4 status = 0, ier = 0;
        istfx2(1, status, ier);
        if (ier != 0) {
          EXPECT_EQ(status, 0);
        }
        return ier;
      },
      ier::kAllocationRefused);
}

TEST_F(Steps, TheGapBetweenTwoEdges) {
  std::vector<std::vector<I4>> f;
  faces->face({{{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}}, &f);
  const I4 a = f[0][0], c = f[0][2];  // a ends at (1, 0); c starts at (1, 0.5)
  I4 result = 7, ier = -1;
  ASSERT_EQ(istfx5(a, c, 0.25, result, ier), 0);
  EXPECT_EQ(result, 0);  // equal to the tolerance: not apart
  ASSERT_EQ(istfx5(a, c, 0.2499, result, ier), 0);
  EXPECT_EQ(result, 1);
  struct Case {
    I4 a, b, code;
  };
  for (const Case& k : {Case{0, c, 16101}, Case{a, 999, 16102}}) {
    EXPECT_EQ(istfx5(k.a, k.b, 0.25, result, ier), 1);
    EXPECT_EQ(ier, ier::kIndexOutOfRange);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->code, k.code);
  }
  wb::are(a).I4AEX2 = 9999;
  EXPECT_EQ(istfx5(a, c, 0.25, result, ier), 1);
  EXPECT_EQ(lastTrace()->code, 16103);
}

TEST_F(Steps, ALensThatIsAWholeLoopGoes) {
  std::vector<std::vector<I4>> f;
  const I4 face = faces->face({{{-1, -1}, {2, -1}, {2, 1}, {-1, 1}}, {{0, 0}, {1, 0}}}, &f);
  const I4 loops = wb::looTable().NBX;
  I4 ier = -1;
  ASSERT_EQ(istfx6(f[1][0], f[1][1], ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(traceCodes("ISTFX6_LOOP_A_VIRER;"), std::vector<I4>{-f[1][0]});
  EXPECT_EQ(wb::looTable().NBX, loops);
  EXPECT_EQ(wb::fac(face).I2FNC, 1);
  EXPECT_EQ(faceLoops(face).size(), 1u);
  EXPECT_EQ(wb::are(f[1][0]).I4ASUI, -1);
  EXPECT_EQ(wb::are(f[1][1]).I4ASUI, -1);
}

// A square joined by a slit along y = 2 from (0, 2) to (1, 2) to a small square inside.
const std::vector<XY> kKeyhole{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {1, 2},  {1.5, 2},
                               {1.5, 2.5}, {1, 2.5}, {1, 2}, {0, 2}};

TEST_F(Steps, SplittingTheOuterLoopKeepsTheLongerPart) {
  std::vector<std::vector<I4>> f;
  const I4 face = faces->face({kKeyhole}, &f);
  const std::vector<I4>& r = f[0];
  const I4 a = r[4], b = r[9];  // (0, 2) -> (1, 2) and back
  const I2 sense = wb::loo(wb::fac(face).I4FLPR).I2LOR;
  I4 ier = -1;
  ASSERT_EQ(istfx6(a, b, ier), 0);
  EXPECT_EQ(ier, 0);
  const std::vector<I4> loops = faceLoops(face);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(wb::fac(face).I2FNC, 2);
  std::vector<I4> outer = loopEdges(loops[0]), inner = loopEdges(loops[1]);
  std::sort(outer.begin(), outer.end());
  std::sort(inner.begin(), inner.end());
  EXPECT_EQ(outer, (std::vector<I4>{r[0], r[1], r[2], r[3], r[10]}));
  EXPECT_EQ(inner, (std::vector<I4>{r[5], r[6], r[7], r[8]}));
  EXPECT_EQ(wb::loo(loops[1]).I2LOR, -sense);
  for (const I4 e : inner) EXPECT_EQ(wb::are(e).I4ANL, loops[1]);
  EXPECT_EQ(wb::are(a).I4ASUI, -1);
  EXPECT_EQ(wb::are(b).I4ASUI, -1);
  EXPECT_EQ(wb::are(r[3]).I4ASUI, r[10]);
  EXPECT_EQ(wb::are(r[8]).I4ASUI, r[5]);
}

TEST_F(Steps, SplittingRefused) {
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        faces = std::make_unique<PlanarFaces>();
        std::vector<std::vector<I4>> f;
        faces->face({kKeyhole}, &f);
        // b runs against a by its sense, so that nothing is turned over.
        const I4 b = f[0][9];
        std::swap(wb::are(b).I4AEX1, wb::are(b).I4AEX2);
        wb::are(b).I2ASNS = -1;
        // The loop table full, so that each new loop asks for room.
        while (wb::looTable().NBX < wb::looTable().ILM) {
          I4 l = 0, ier = 0;
          istali(I4(Entity::LOO), l, ier);
          wb::loo(l) = LooRecord{0, -1, 0, 0, 0};
        }
      },
      [&] {
        I4 ier = 0;
        istfx6(5, 10, ier);  // edges 5 and 10 of the face: the slit
        if (ier == ier::kAllocationRefused) {
          const hostlog::Entry* last = lastTrace();
          EXPECT_TRUE(last != nullptr && last->code == 3603 && last->text == "ISTFX6  ");  // stage 3
        }
        return ier;
      },
      ier::kAllocationRefused);
}

TEST_F(Steps, ShortEdgesThatNeverChain) {
  // A loop of four edges TOL(1) / 2.5 long whose ends never chain with their senses.
  const R8 s = blk::TOL(1) / 2.5;
  std::vector<std::vector<I4>> f;
  const I4 face = faces->face({{{0, 0}, {s, 0}, {s, s}, {0, s}}}, &f);
  const std::vector<I4>& r = f[0];
  for (const I4 e : {r[0], r[2]}) std::swap(wb::are(e).I4AEX1, wb::are(e).I4AEX2);
  for (const I4 e : {r[1], r[3]}) wb::are(e).I2ASNS = -1;
  wb::fac(face).faceLink = 0;
  I4 ier = 0;
  EXPECT_EQ(istfx8(face, ier), 1);
  EXPECT_EQ(ier, ier::kIndexOutOfRange);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 16101);
  EXPECT_EQ(lastTrace()->text, "ISTFX8;");
  // The same loop with its senses made to chain is left as it was.
  for (const I4 e : {r[0], r[2]}) std::swap(wb::are(e).I4AEX1, wb::are(e).I4AEX2);
  for (const I4 e : {r[1], r[3]}) wb::are(e).I2ASNS = 1;
  EXPECT_EQ(istfx8(face, ier), 0);
  EXPECT_EQ(wb::loo(wb::fac(face).I4FLPR).I4LAPR, r[0]);
}

TEST_F(Steps, AHoleTouchingTheOuterStartJoinsIt) {
  std::vector<std::vector<I4>> f;
  const I4 face = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0, 0}, {0.5, 1}, {1, 0.5}}}, &f);
  const I4 hole = faceLoops(face)[1];
  I4 ier = -1;
  ASSERT_EQ(istfx9(face, ier), 0);
  EXPECT_EQ(ier, 0);
  const std::vector<I4> loops = faceLoops(face);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(wb::fac(face).I2FNC, 1);
  const std::vector<I4> joined = loopEdges(loops[0]);
  EXPECT_EQ(joined.size(), 7u);
  for (const I4 e : joined) EXPECT_EQ(wb::are(e).I4ANL, loops[0]);
  // (0, 2) -> (0, 0), then round the hole, back to (0, 0) -> (2, 0).
  EXPECT_EQ(wb::are(f[0][3]).I4ASUI, f[1][0]);
  EXPECT_EQ(wb::are(f[1][2]).I4ASUI, f[0][0]);
  EXPECT_EQ(wb::loo(hole).I4LSUI, -1);
  EXPECT_EQ(wb::loo(loops[0]).I4LSUI, 0);
}

TEST_F(Steps, AHolePassingThroughTheOuterStartIsCutThere) {
  // The outer loop starts at (1, 0); the hole's edge (1.5, 0) -> (0.5, 0) passes through it.
  std::vector<std::vector<I4>> f;
  const I4 face =
      faces->face({{{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {{1.5, 0}, {0.5, 0}, {1, 0.5}}}, &f);
  I4 ier = -1;
  ASSERT_EQ(istfx9(face, ier), 0);
  EXPECT_EQ(ier, 0);
  const std::vector<I4> loops = faceLoops(face);
  ASSERT_EQ(loops.size(), 1u);
  const std::vector<I4> joined = loopEdges(loops[0]);
  EXPECT_EQ(joined.size(), 9u);
  // Round the joined loop each edge starts where the one before it ends.
  for (std::size_t k = 0; k < joined.size(); ++k) {
    const I4 e = joined[k], n = joined[(k + 1) % joined.size()];
    EXPECT_TRUE(near(endXY(e), startXY(n))) << e << " -> " << n;
  }
  EXPECT_TRUE(near(startXY(wb::are(f[0][4]).I4ASUI), {1, 0}));  // after (0, 0) -> (1, 0), the hole from (1, 0)
}

TEST_F(Steps, OtherFacesAreLeftAlone) {
  loadWithPieces(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
  const Tables before = tables();
  I4 ier = -1;
  ASSERT_EQ(istfx9(6, ier), 0);  // the holed top face: the hole lies far from the outer start
  EXPECT_EQ(ier, 0);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 4);
  EXPECT_EQ(lastTrace()->text, "ISTFX9  ");
  EXPECT_EQ(tables(), before);
  hostlog::clear();
  ASSERT_EQ(istfx9(1, ier), 0);  // no hole
  std::vector<std::vector<I4>> f;
  const I4 twoHoles = faces->face(
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 1}}, {{3, 3}, {3, 3.5}, {3.5, 3}}}, &f);
  const Tables again = tables();
  ASSERT_EQ(istfx9(twoHoles, ier), 0);
  EXPECT_EQ(tables(), again);
  EXPECT_EQ(lastTrace(), nullptr);
}

}  // namespace
