// Splitting an edge and its twin at a vertex (isfr39) and carrying a vertex onto another
// edge (iss118), on square faces laid by hand on the plane z = 0.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/repair_fixture.h"

namespace {

using namespace bttest;

class Split : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    faces = std::make_unique<PlanarFaces>();
    face = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &edges);
    e = edges[0][0];  // (0, 0) -> (2, 0)
  }
  // A second face running the square the other way; its edge (2, 0) -> (0, 0) becomes e's
  // twin with its ends in the rings of e's.
  I4 realTwin() {
    std::vector<std::vector<I4>> other;
    faces->face({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}}, &other, false);
    const I4 t = other[0][3];
    wb::are(e).I4AJUM = t;
    wb::are(t).I4AJUM = e;
    I4 ier = 0;
    EXPECT_EQ(isbchs(wb::are(e).I4AEX1, wb::are(t).I4AEX2, ier), 0);
    EXPECT_EQ(isbchs(wb::are(e).I4AEX2, wb::are(t).I4AEX1, ier), 0);
    return t;
  }
  // A vertex of edge x at parameter t of its piece, pushed on its pending list (a copy of
  // `ringOf` in its ring when given).
  static I4 pending(I4 x, R8 t, I4 ringWith = 0) {
    I4 ext = 0, p = 0, ier = 0;
    EXPECT_EQ(isgwre(wb::are(x).I4AZM, 1, t, ext, ier), 0);
    EXPECT_EQ(istnps(p, ringWith, ier), 0);
    PntRecord& r = wb::pnt(p);
    r.I4PARE = x;
    r.I4PEXT = ext;
    if (ringWith == 0) r.I4PEQU = p;
    r.I4PSUI = wb::are(x).I4APPR;
    wb::are(x).I4APPR = p;
    return p;
  }
  static void expectRuns(I4 x, XY from, XY to) {
    EXPECT_LT(std::hypot(xyOf(wb::are(x).I4AEX1)[0] - from[0], xyOf(wb::are(x).I4AEX1)[1] - from[1]), 1e-12)
        << "start of " << x;
    EXPECT_LT(std::hypot(xyOf(wb::are(x).I4AEX2)[0] - to[0], xyOf(wb::are(x).I4AEX2)[1] - to[1]), 1e-12)
        << "end of " << x;
  }
  std::unique_ptr<PlanarFaces> faces;
  std::vector<std::vector<I4>> edges;
  I4 face = 0, e = 0;
};

TEST_F(Split, ModesGiveTheNewPartsTheirPlaces) {
  struct Case {
    I4 mode;
    XY keeps0, keeps1, made0, made1;  // e's part and its new part
    bool before;                      // the new part before e in its loop
  };
  const Case cases[] = {
      {1, {1, 0}, {2, 0}, {0, 0}, {1, 0}, true},
      {2, {0, 0}, {1, 0}, {1, 0}, {2, 0}, false},
      {3, {0, 0}, {1, 0}, {1, 0}, {2, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    const I4 t = realTwin();
    const I4 previous = wb::are(e).I4APRC, next = wb::are(e).I4ASUI, old1 = wb::are(e).I4AEX1;
    const I4 twinPrevious = wb::are(t).I4APRC, twinNext = wb::are(t).I4ASUI;
    const I4 p = pending(e, 0.5), pt = pending(t, 0.5, p);
    I4 made = -1, ier = -1;
    ASSERT_EQ(isfr39(e, p, c.mode, made, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_GT(made, 0);
    expectRuns(e, c.keeps0, c.keeps1);
    expectRuns(made, c.made0, c.made1);
    if (c.before) {
      EXPECT_EQ(wb::are(previous).I4ASUI, made);
      EXPECT_EQ(wb::are(made).I4ASUI, e);
      EXPECT_TRUE(wb::pnt(old1).I4PARE == -1 && wb::pnt(old1).I4PEXT == -1);  // released
    } else {
      EXPECT_EQ(wb::are(e).I4ASUI, made);
      EXPECT_EQ(wb::are(made).I4ASUI, next);
    }
    EXPECT_EQ(wb::are(e).IAJEL, 0);
    EXPECT_EQ(wb::are(e).I4APPR, 0);  // p left the pending list
    const I4 nt = wb::are(made).I4AJUM;
    ASSERT_GT(nt, 0);
    EXPECT_EQ(wb::are(nt).I4AJUM, made);
    // The new vertex at the cut is in p's ring, with the twin's.
    const std::vector<I4> ring = ringOf(p);
    EXPECT_NE(std::find(ring.begin(), ring.end(), pt), ring.end());
    EXPECT_NE(std::find(ring.begin(), ring.end(), c.before ? wb::are(made).I4AEX2 : wb::are(made).I4AEX1),
              ring.end());
    if (c.mode != 3) {
      // The twin's new part faces e's, and stands in the twin's loop where that part of
      // the twin ran: after the twin when e's new part comes before e, else before it.
      expectRuns(nt, c.made1, c.made0);
      if (c.before) {
        EXPECT_EQ(wb::are(t).I4ASUI, nt);
        EXPECT_EQ(wb::are(nt).I4ASUI, twinNext);
      } else {
        EXPECT_EQ(wb::are(twinPrevious).I4ASUI, nt);
        EXPECT_EQ(wb::are(nt).I4ASUI, t);
      }
    }
    istdel();
  }
  istini();
}

TEST_F(Split, OwnTwinTwinWithoutPieceNoTwin) {
  // e's twin is a virtual twin: its new part has no piece and no ends.
  const I4 t = wb::are(e).I4AJUM;
  I4 p = pending(e, 0.5), made = 0, ier = 0;
  ASSERT_EQ(isfr39(e, p, 1, made, ier), 0);
  const I4 nt = wb::are(made).I4AJUM;
  EXPECT_NE(nt, t);
  EXPECT_EQ(wb::are(nt).I4AJUM, made);
  EXPECT_EQ(wb::are(nt).I4AZM, -1);
  EXPECT_EQ(wb::are(nt).I4AEX1, -1);
  EXPECT_EQ(wb::are(nt).IAJEL, -1);
  // Its own twin: the new part is its own.
  const I4 e2 = edges[0][1];
  wb::are(e2).I4AJUM = e2;
  p = pending(e2, 0.5);
  ASSERT_EQ(isfr39(e2, p, 2, made, ier), 0);
  EXPECT_EQ(wb::are(made).I4AJUM, made);
  // No twin: nothing is split, no new part.
  const I4 e3 = edges[0][2];
  wb::are(e3).I4AJUM = 0;
  p = pending(e3, 0.5);
  const Tables before = tables();
  made = 77;
  ASSERT_EQ(isfr39(e3, p, 1, made, ier), 0);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(tables(), before);
  // A vertex of another edge: 475.
  EXPECT_EQ(isfr39(e, p, 1, made, ier), 1);
  EXPECT_EQ(ier, 475);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 1475);
}

class Carry : public Split {};

TEST_F(Carry, OntoTheSamePieceOrAnEquivalentPoint) {
  const I4 base = e, v = pending(e, 0.25);
  // A target on the same piece: the vertex's own point, no geometry.
  I4 same = 0, ier = 0;
  ASSERT_EQ(istnas(same, base, ier), 0);
  wb::are(same).I4AEX1 = wb::are(base).I4AEX1;
  wb::are(same).I4AEX2 = wb::are(base).I4AEX2;
  const I4 extCount = wb::isgLists.EXT.count;
  I4 made = 0;
  iss118(base, wb::are(base).I4AEX1, wb::are(base).I4AEX2, v, same, wb::are(same).I4AEX1, wb::are(same).I4AEX2, 1,
         1, 1, made, ier);
  EXPECT_EQ(ier, 0);
  ASSERT_GT(made, 0);
  EXPECT_EQ(wb::pnt(made).I4PEXT, wb::pnt(v).I4PEXT);
  EXPECT_EQ(wb::pnt(made).I4PARE, same);
  EXPECT_EQ(wb::pnt(v).I4PEQU, made);
  EXPECT_EQ(wb::are(same).I2AZT, 1);
  EXPECT_EQ(wb::isgLists.EXT.count, extCount);
}

TEST_F(Carry, ProjectedOntoAnotherPiece) {
  const I4 t = realTwin();  // (2, 0) -> (0, 0) on a piece of its own
  const I4 v = pending(e, 0.25);  // (0.5, 0)
  const I4 extCount = wb::isgLists.EXT.count;
  I4 made = 0, ier = 0;
  iss118(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, v, t, wb::are(t).I4AEX1, wb::are(t).I4AEX2, -1, 0, 1, made, ier);
  EXPECT_EQ(ier, 0);
  ASSERT_GT(made, 0);
  EXPECT_EQ(wb::isgLists.EXT.count, extCount + 1);
  EXPECT_LT(std::hypot(xyOf(made)[0] - 0.5, xyOf(made)[1]), 1e-12);
  // In mode 0 the vertex now on t counts: nothing more is made.
  made = 5;
  iss118(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, v, t, wb::are(t).I4AEX1, wb::are(t).I4AEX2, -1, 0, 0, made, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(made, 0);
  // An equivalent vertex on the target piece at its bound is taken as it is.
  const I4 atEnd = wb::are(t).I4AEX2;  // (0, 0), in the ring of e's first vertex
  made = 0;
  iss118(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, wb::are(e).I4AEX1, t, wb::are(t).I4AEX1, atEnd, -1, 0, 1, made,
         ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wb::pnt(made).I4PEXT, wb::pnt(atEnd).I4PEXT);
}

TEST_F(Carry, OntoTheSamePieceByModeAndWhatTheTargetHolds) {
  struct Case {
    const char* what;
    I4 mode;
    bool equivalentOnTarget;
    bool made;
  };
  const Case cases[] = {
      {"mode 1: the vertex's own point", 1, false, true},
      {"mode 1 with an equivalent on the target: made all the same", 1, true, true},
      {"mode 0: the point of the vertex's ring", 0, false, true},
      {"mode 0 with an equivalent on the target: none", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const I4 base = e, v = pending(e, 0.25);
    I4 same = 0, ier = 0;
    ASSERT_EQ(istnas(same, base, ier), 0);
    wb::are(same).I4AEX1 = wb::are(base).I4AEX1;
    wb::are(same).I4AEX2 = wb::are(base).I4AEX2;
    if (c.equivalentOnTarget) {
      I4 w = 0;
      ASSERT_EQ(istnps(w, v, ier), 0);
      wb::pnt(w).I4PARE = same;
    }
    const I4 extCount = wb::isgLists.EXT.count;
    I4 made = -1;
    iss118(base, wb::are(base).I4AEX1, wb::are(base).I4AEX2, v, same, wb::are(same).I4AEX1, wb::are(same).I4AEX2, 1,
           1, c.mode, made, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(wb::isgLists.EXT.count, extCount) << "no new point on one piece";
    if (!c.made) {
      EXPECT_EQ(made, 0);
      continue;
    }
    ASSERT_GT(made, 0);
    EXPECT_EQ(wb::pnt(made).I4PEXT, wb::pnt(v).I4PEXT);
    EXPECT_EQ(wb::pnt(made).I4PARE, same);
  }
}

}  // namespace

