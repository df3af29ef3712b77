// Degenerate edges (istdgn), edges turned over (istinv) and edges cut with their twins
// (istcut, istcu2): straight and closed edges on a plane measured against the tolerance,
// the loaded box's edges turned and cut, and the mended cases (other modes refused, a twin
// without support, a vertex in a ring beside one that is not).

#include <cmath>
#include <vector>

#include "booltools/repair_fixture.h"

namespace {

using namespace bttest;

R8 tol1() { return blk::TOL(1); }

class Edges : public WorkBase {
 protected:
  // An isolated edge (istnar) on the piece of a model edge of the plane z = 0: its vertices
  // the piece's start and end.
  I4 planeEdge(const geomrec::Words& curve, I4 arcs = 1) {
    const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const I4 model = hostmodel::edge(plane, curve, geomrec::edgeLimits(1, arcs, 0.0, 1.0));
    I4 piece = 0, first = 0, last = 0, ier = 0, e = 0;
    EXPECT_EQ(isgjar(model, num(plane), piece, first, last, ier), 0);
    EXPECT_EQ(istnar(piece, 0, e, ier), 0);
    return e;
  }
  I4 segment(R8 length) { return planeEdge(geomrec::uvSegment(0.0, 0.0, length, 0.0)); }
  static I4 degenerate(I4 e, R8 tol, I4 remove = 0) {
    I4 answer = 7, ier = -1;
    EXPECT_EQ(istdgn(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, tol, remove, answer, ier), 0);
    EXPECT_EQ(ier, 0);
    return answer;
  }
  // An EXT point of edge e's one-arc piece at parameter t.
  static I4 pointOn(I4 e, R8 t) {
    I4 ext = 0, ier = 0;
    EXPECT_EQ(isgwre(wb::are(e).I4AZM, 1, t, ext, ier), 0);
    return ext;
  }
};

TEST_F(Edges, DegenerateAgainstTheTolerance) {
  struct Case {
    const char* name;
    R8 length;  // of a straight edge, in TOL(1)
    I4 answer;
  };
  // A straight edge of length L: d1 + d2 = L^2 / 2 against TOL(1)^2, so up to sqrt(2) TOL(1).
  const Case cases[] = {
      {"far shorter than the reduced tolerance", 0.05, 1},
      {"half the tolerance", 0.5, 1},
      {"1.40 x the tolerance", 1.40, 1},
      {"1.42 x the tolerance", 1.42, 0},
      {"ten times the tolerance", 10.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(degenerate(segment(c.length * tol1()), tol1()), c.answer);
  }
  // A closed edge whose middle lies far from its ends: out to (2, 0) and back.
  const I4 closed = planeEdge(geomrec::uvCurve({{1, 1, {0.0, 2.0}, {0.0, 0.0}}, {1, 1, {2.0, -2.0}, {0.0, 0.0}}}), 2);
  EXPECT_EQ(degenerate(closed, tol1()), 0);
}

TEST_F(Edges, BoxEdgesAreNotDegenerate) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) EXPECT_EQ(degenerate(e, tol1()), 0) << e;
  // Tested with the edge's length as tolerance it is.
  EXPECT_EQ(degenerate(1, 4.0), 1);
}

TEST_F(Edges, ADegenerateEdgeGoesWithItsTwinsAndEquivalents) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const I4 twin = wb::are(1).I4AJUM;
  wb::are(1).I4AEQU = 6;  // an equivalence ring 1 -> 6 -> 1
  wb::are(6).I4AEQU = 1;
  const Tables before = tables();
  EXPECT_EQ(degenerate(1, 4.0, 0), 1);  // without deletion nothing changes
  EXPECT_EQ(tables(), before);
  EXPECT_EQ(degenerate(1, 4.0, 1), 1);
  for (const I4 e : {1, twin, 6}) EXPECT_EQ(wb::are(e).I4ASUI, -1) << e;
  EXPECT_NE(wb::are(2).I4ASUI, -1);
  // Not degenerate: nothing is deleted.
  EXPECT_EQ(degenerate(2, tol1(), 1), 0);
  EXPECT_NE(wb::are(2).I4ASUI, -1);
}

TEST_F(Edges, ABadRecordIsRefused) {
  I4 answer = 7, ier = 0;
  EXPECT_EQ(istdgn(5, 1, 2, tol1(), 0, answer, ier), 1);
  EXPECT_EQ(ier, ier::kIndexOutOfRange);
  EXPECT_EQ(answer, 7);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 16105);
  EXPECT_EQ(lastTrace()->text, "ISTDGN  ");
}

TEST_F(Edges, TurnedOverTwiceAsItWas) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const I4 e = 1, v1 = wb::are(e).I4AEX1, v2 = wb::are(e).I4AEX2, piece = wb::are(e).I4AZM;
  const I4 model = wb::are(e).IAJEL, face = wb::fac(1).IFJEL;
  ASSERT_GT(model, 0);
  // A point on the edge at a quarter of its length: (0, 0, 1).
  I4 p = 0, ier = 0;
  ASSERT_EQ(istnps(p, v1, ier), 0);
  wb::pnt(p).I4PEXT = pointOn(e, 0.25);
  wb::are(e).I4APPR = p;
  const rec::Point3 start = at(v1), end = at(v2), quarter = at(p);
  ASSERT_EQ(istinv(e, ier), 0);
  EXPECT_EQ(ier, 0);
  const AreRecord& a = wb::are(e);
  EXPECT_EQ(a.I4AEX1, v2);
  EXPECT_EQ(a.I4AEX2, v1);
  EXPECT_EQ(a.I2ASNS, -1);
  EXPECT_NE(a.I4AZM, piece);
  EXPECT_EQ(a.IAJEL, 0);
  EXPECT_EQ(a.IAJELO, model);
  EXPECT_EQ(wb::fac(1).IFJEL, 0);
  EXPECT_EQ(wb::fac(1).IFJELO, face);
  // The same places on the reversed piece: its start is the old end.
  EXPECT_LT(distance(at(v2), end), 1e-9);
  EXPECT_LT(distance(at(v1), start), 1e-9);
  EXPECT_LT(distance(at(p), quarter), 1e-9);
  I4 s = 0, sign = 0;
  EXPECT_EQ(isgsns(a.I4AZM, wb::pnt(v2).I4PEXT, wb::pnt(v1).I4PEXT, sign, s), 0);
  EXPECT_EQ(sign, 1);
  const I4 once = a.I4AZM;
  ASSERT_EQ(istinv(e, ier), 0);
  EXPECT_EQ(wb::are(e).I4AEX1, v1);
  EXPECT_EQ(wb::are(e).I4AEX2, v2);
  EXPECT_EQ(wb::are(e).I2ASNS, 1);
  EXPECT_NE(wb::are(e).I4AZM, once);
  EXPECT_NE(wb::are(e).I4AZM, piece);
  EXPECT_LT(distance(at(v1), start), 1e-9);
  EXPECT_LT(distance(at(p), quarter), 1e-9);
}

TEST_F(Edges, WithoutSupportOrPieceNothingTurns) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  wb::are(2).I4AS1 = 0;
  wb::are(3).I4AZM = 0;
  const Tables before = tables();
  I4 ier = -1;
  EXPECT_EQ(istinv(2, ier), 0);
  EXPECT_EQ(istinv(3, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(tables(), before);
}

class Cutting : public Edges {
 protected:
  void SetUp() override {
    Edges::SetUp();
    loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
    twin = wb::are(1).I4AJUM;  // (0, 0, 4) -> (0, 0, 0) on face y = 0
  }
  // An edge on edge k's piece and support, alone in a new loop of k's face.
  I4 aloneInALoop(I4 k) {
    I4 e = 0, loop = 0, ier = 0;
    EXPECT_EQ(istnar(wb::are(k).I4AZM, wb::are(k).I4AS1, e, ier), 0);
    EXPECT_EQ(istali(I4(Entity::LOO), loop, ier), 0);
    wb::loo(loop) = LooRecord{wb::are(k).I4ANF, 0, e, 1, 0};
    wb::are(e).I4ANF = wb::are(k).I4ANF;
    wb::are(e).I4ANL = loop;
    wb::are(e).I2ASNS = 1;
    return e;
  }
  struct Cut {
    I4 result, ier, new1, new2;
  };
  static Cut cut(I4 e, I4 ext, I4 mode = 1) {
    Cut c{};
    c.ier = -5;
    c.result = istcut(mode, e, ext, c.new1, c.new2, c.ier);
    return c;
  }
  static void expectRuns(I4 e, rec::Point3 from, rec::Point3 to) {
    EXPECT_LT(distance(at(startOf(e)), from), 1e-9) << "start of " << e;
    EXPECT_LT(distance(at(endOf(e)), to), 1e-9) << "end of " << e;
  }
  I4 twin = 0;
};

TEST_F(Cutting, AnEdgeAloneInItsLoopBecomesALoopOfTwo) {
  const I4 e = aloneInALoop(1), t = aloneInALoop(twin);
  wb::are(e).I4AJUM = t;
  wb::are(t).I4AJUM = e;
  wb::are(t).I2ASNS = -1;  // the twin's piece runs as edge 1's: the twin runs it backwards
  const I4 loop = wb::are(e).I4ANL, model = wb::fac(1).IFJEL;
  const Cut c = cut(e, pointOn(e, 0.5));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.ier, 0);
  const I4 x = c.new1, y = c.new2;
  EXPECT_EQ(wb::are(x).I4ASUI, y);
  EXPECT_EQ(wb::are(y).I4ASUI, x);
  EXPECT_EQ(wb::are(x).I4APRC, y);
  EXPECT_EQ(wb::loo(loop).I4LAPR, x);
  EXPECT_EQ(wb::are(x).I4ANL, loop);
  expectRuns(x, {0, 0, 0}, {0, 0, 2});
  expectRuns(y, {0, 0, 2}, {0, 0, 4});
  // The twin's halves, crosswise: x faces the half that runs (0, 0, 2) -> (0, 0, 0).
  const I4 tx = wb::are(x).I4AJUM, ty = wb::are(y).I4AJUM;
  EXPECT_EQ(wb::are(tx).I4AJUM, x);
  EXPECT_EQ(wb::are(ty).I4AJUM, y);
  expectRuns(tx, {0, 0, 2}, {0, 0, 0});
  expectRuns(ty, {0, 0, 4}, {0, 0, 2});
  EXPECT_EQ(wb::are(ty).I4ASUI, tx);
  // The cut edges are detached; the faces marked modified.
  EXPECT_EQ(wb::are(e).I4ASUI, e);
  EXPECT_EQ(wb::are(t).I4APRC, t);
  EXPECT_EQ(wb::fac(1).IFJEL, 0);
  EXPECT_EQ(wb::fac(1).IFJELO, model);
  // The two new vertices at each cut form a ring of two.
  EXPECT_EQ(ringOf(wb::are(x).I4AEX2), (std::vector<I4>{wb::are(x).I4AEX2, wb::are(y).I4AEX1}));
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 0);
  EXPECT_EQ(lastTrace()->text, "ISTCUT;");
}

TEST_F(Cutting, ABoxEdgeIsReplacedInBothLoops) {
  const I4 previous = wb::are(1).I4APRC, next = wb::are(1).I4ASUI;
  const I4 v1 = wb::are(1).I4AEX1, v2 = wb::are(1).I4AEX2;
  const Cut c = cut(1, pointOn(1, 0.25));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wb::are(previous).I4ASUI, c.new1);
  EXPECT_EQ(wb::are(c.new1).I4APRC, previous);
  EXPECT_EQ(wb::are(c.new2).I4ASUI, next);
  EXPECT_EQ(wb::are(next).I4APRC, c.new2);
  EXPECT_EQ(loopEdges(wb::fac(1).I4FLPR).size(), 5u);
  EXPECT_EQ(loopEdges(wb::fac(wb::are(twin).I4ANF).I4FLPR).size(), 5u);
  EXPECT_EQ(wb::are(c.new1).I4AEX1, v1);
  EXPECT_EQ(wb::are(c.new2).I4AEX2, v2);
  EXPECT_EQ(wb::pnt(v1).I4PARE, c.new1);
  EXPECT_FALSE(ringOf(v1).empty());
  expectRuns(c.new1, {0, 0, 0}, {0, 0, 1});
  expectRuns(c.new2, {0, 0, 1}, {0, 0, 4});
  expectRuns(wb::are(c.new1).I4AJUM, {0, 0, 1}, {0, 0, 0});
}

TEST_F(Cutting, ANegativeSenseAnswersTheHalfAtTheSecondEndFirst) {
  const I4 e = aloneInALoop(1), t = aloneInALoop(twin);
  wb::are(e).I4AJUM = t;
  wb::are(t).I4AJUM = e;
  wb::are(e).I2ASNS = -1;  // runs (0, 0, 4) -> (0, 0, 0) in its loop
  const Cut c = cut(e, pointOn(e, 0.25));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wb::are(c.new1).I4AEX2, wb::are(e).I4AEX2);
  expectRuns(c.new1, {0, 0, 4}, {0, 0, 1});
  expectRuns(c.new2, {0, 0, 1}, {0, 0, 0});
}

TEST_F(Cutting, OtherModesAreRefused) {
  const Tables before = tables();
  for (const I4 mode : {0, 2, -1}) {
    const Cut c = cut(1, pointOn(1, 0.5), mode);
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.ier, ier::kBadMode);
    EXPECT_EQ(c.new1, 0);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->code, 8907);
  }
  EXPECT_EQ(tables().counts, before.counts);
  EXPECT_EQ(tables(), before);
}

TEST_F(Cutting, ATwinWithoutSupportIsCutAtTheCarriedPoint) {
  wb::are(twin).I4AS1 = 0;
  const Cut c = cut(1, pointOn(1, 0.5));
  ASSERT_EQ(c.result, 0);
  const I4 tx = wb::are(c.new2).I4AJUM;
  EXPECT_NE(wb::pnt(startOf(tx)).I4PEXT, 0);
  expectRuns(tx, {0, 0, 4}, {0, 0, 2});
}

TEST_F(Cutting, AVertexKeepsItsRingBesideOneOutsideAnyRing) {
  const I4 v1 = wb::are(1).I4AEX1, v2 = wb::are(1).I4AEX2;
  ASSERT_EQ(ringOf(v1).size(), 6u);
  I4 ier = 0;
  ASSERT_EQ(isbdcs(v2, ier), 0);
  wb::pnt(v2).I4PEQU = 0;  // the second end outside any ring
  const Cut c = cut(1, pointOn(1, 0.5));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(ringOf(v1).size(), 6u);
  EXPECT_EQ(wb::pnt(wb::are(c.new1).I4AEX2).I4PEQU, 0);
}

TEST_F(Cutting, NothingIsCutWithoutPieces) {
  wb::are(twin).I4AZM = 0;
  const Tables before = tables();
  const Cut c = cut(1, pointOn(1, 0.5));
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.new1, 0);
  EXPECT_EQ(tables(), before);
}

}  // namespace
