// Splitting an edge and its twin at a vertex (isfr39) and carrying a vertex onto another
// edge (iss118) with the listing of its checks at debug level 2, on square faces laid by
// hand on the plane z = 0.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/repair_fixture.h"
#include "platform/rt.h"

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

// ---- the checks of debug level 2 ----

// The arguments of one carrying, by default v (at a quarter of e) onto the real twin t,
// the pieces running opposite ways, in mode 1.
struct CarryArgs {
  I4 base, base1, base2, vertex, target, target1, target2, sense = -1, projectOnly = 0, mode = 1;
};

struct Listing {
  std::string out;
  I4 made = -1, ier = -1;
  bool has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
  bool mentions(const std::string& text) const { return out.find(text) != std::string::npos; }
};

Listing carryListed(const CarryArgs& a) {
  Listing l;
  setDebugLevel(2);
  rt::capture(6);
  iss118(a.base, a.base1, a.base2, a.vertex, a.target, a.target1, a.target2, a.sense, a.projectOnly, a.mode, l.made,
         l.ier);
  l.out = rt::captured(6);
  setDebugLevel(0);
  return l;
}

std::string koLine(const CarryArgs& a) {
  return rt::formatFree({" ISS118 KO", a.base, a.base1, a.base2, a.vertex, a.target, a.target1, a.target2, a.sense});
}

class CarryChecks : public Split {
 protected:
  void SetUp() override {
    Split::SetUp();
    t = realTwin();
    v = pending(e, 0.25);  // (0.5, 0)
    args = {e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, v, t, wb::are(t).I4AEX1, wb::are(t).I4AEX2};
  }
  // A vertex of edge x at parameter u of its piece, in v's ring right after v.
  I4 equivalent(I4 x, R8 u) {
    I4 ext = 0, p = 0, ier = 0;
    EXPECT_EQ(isgwre(wb::are(x).I4AZM, 1, u, ext, ier), 0);
    EXPECT_EQ(istnps(p, v, ier), 0);
    wb::pnt(p).I4PARE = x;
    wb::pnt(p).I4PEXT = ext;
    return p;
  }
  // A copy of vertex p put on edge x (its EXT point left on p's piece).
  static I4 movedCopy(I4 p, I4 x) {
    I4 q = 0, ier = 0;
    EXPECT_EQ(istnps(q, p, ier), 0);
    wb::pnt(q).I4PARE = x;
    wb::pnt(q).I4PEXT = wb::pnt(p).I4PEXT;
    return q;
  }
  I4 t = 0, v = 0;
  CarryArgs args{};
};

// Each check of the arguments and of the point found, alone on a carrying that otherwise
// goes well: its warning with the numbers concerned, no other finding, no KO line.
TEST_F(CarryChecks, ArgumentsAndPointChecked) {
  struct Case {
    const char* what;
    std::function<std::string(CarryArgs&)> change;  // answers the line expected
  };
  const std::vector<Case> cases{
      {"the base's bounds swapped",
       [&](CarryArgs& a) {
         std::swap(a.base1, a.base2);
         return rt::formatFree({" ISS118 WARNING NARBASE INVERSE", a.base});
       }},
      {"the vertex on another edge",
       [&](CarryArgs& a) {
         a.vertex = movedCopy(v, edges[0][1]);
         return rt::formatFree({" ISS118 WARNING ISOM NON POSE SUR NARBASE", a.vertex, a.base});
       }},
      {"the first bound on another edge",
       [&](CarryArgs& a) {
         a.target1 = movedCopy(a.target1, edges[0][1]);
         return rt::formatFree({" ISS118 WARNING ISOM11 NON POSE SUR INDARE", a.target1, a.target});
       }},
      {"the second bound on another edge",
       [&](CarryArgs& a) {
         a.target2 = movedCopy(a.target2, edges[0][1]);
         return rt::formatFree({" ISS118 WARNING ISOM12 NON POSE SUR INDARE", a.target2, a.target});
       }},
      {"an equivalent vertex on the target's end",
       [&](CarryArgs& a) {
         a.vertex = wb::are(e).I4AEX1;  // (0, 0), in the ring of t's end
         return rt::formatFree({" ISS118 RECUPERATION D UNE EXTREMITE EXISTANTE", wb::pnt(a.target2).I4PEXT,
                                a.target2, a.target});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CarryArgs a = args;
    const std::string expected = c.change(a);
    const Listing l = carryListed(a);
    EXPECT_EQ(l.ier, 0);
    EXPECT_GT(l.made, 0);
    EXPECT_EQ(l.out, expected + "\n");
  }
}

TEST_F(CarryChecks, NothingListedBelowLevel2OrInMode0) {
  CarryArgs a = args;
  std::swap(a.base1, a.base2);
  rt::capture(6);
  I4 made = 0, ier = 0;
  iss118(a.base, a.base1, a.base2, a.vertex, a.target, a.target1, a.target2, a.sense, a.projectOnly, a.mode, made,
         ier);
  EXPECT_EQ(rt::captured(6), "");
  a.mode = 0;
  a.vertex = pending(e, 0.75);
  EXPECT_EQ(carryListed(a).out, "");
}

TEST_F(CarryChecks, TheTargetsBoundsSwapped) {
  CarryArgs a = args;
  std::swap(a.target1, a.target2);
  const Listing l = carryListed(a);
  EXPECT_TRUE(l.has(rt::formatFree({" ISS118 WARNING INDARE INVERSE", a.target}))) << l.out;
}

// A point far from the vertex's: the ratio, the comparison of the two pieces, the KO line.
TEST_F(CarryChecks, PointFarFromTheVertex) {
  struct Case {
    const char* what;
    bool otherEdge;  // the far equivalent lies on e's neighbour (2, 0) -> (2, 2), not on t
    I4 sense;
    const char* finding;  // after the ratio; nullptr none
    R8 ratio;
  };
  const Case cases[] = {
      {"on the twin, senses agreeing", false, -1, nullptr, 0.3},
      {"on the twin, senses disagreeing", false, 1, " ISS118 WARNING SENS INCOHERENTS 1 -1", 0.3},
      {"on a piece that does not coincide", true, -1, " ISS118 WARNING ARETES NON MERGEABLES", std::hypot(1.5, 1.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CarryArgs a = args;
    a.sense = c.sense;
    if (c.otherEdge) {
      a.target = edges[0][1];
      a.target1 = wb::are(a.target).I4AEX1;
      a.target2 = wb::are(a.target).I4AEX2;
      equivalent(a.target, 0.5);  // (2, 1)
    } else {
      equivalent(t, 0.9);  // (0.2, 0)
    }
    const Listing l = carryListed(a);
    EXPECT_EQ(l.ier, 0);
    EXPECT_GT(l.made, 0);
    const std::string malaise = " ISS118 WARNING MALAISE PROJECTION ";
    const std::size_t at = l.out.find(malaise);
    ASSERT_NE(at, std::string::npos) << l.out;
    EXPECT_NEAR(std::stod(l.out.substr(at + malaise.size())), c.ratio / blk::TOL(1), 1e-6 * c.ratio / blk::TOL(1));
    if (c.finding) {
      EXPECT_TRUE(l.has(c.finding)) << l.out;
    }
    EXPECT_FALSE(l.mentions("REPORT FOIREUX")) << "the point came from a ring vertex";
    EXPECT_EQ(l.out.substr(l.out.size() - koLine(a).size() - 1), koLine(a) + "\n") << l.out;
  }
}

// A projection held back by the target's bound lands far from the vertex, on stretches
// that coincide: the diagnostic run again, which cannot do better.
TEST_F(CarryChecks, ProjectionHeldByABoundRunsTheDiagnostic) {
  CarryArgs a = args;
  a.base1 = pending(e, 0.6);    // (1.2, 0): e's stretch from there to (2, 0)
  a.target2 = pending(t, 0.4);  // (1.2, 0): t's from (2, 0) to there
  a.projectOnly = 1;
  const I4 extCount = wb::isgLists.EXT.count;
  const Listing l = carryListed(a);
  EXPECT_EQ(l.ier, 0);
  ASSERT_GT(l.made, 0);
  EXPECT_LT(std::hypot(xyOf(l.made)[0] - 1.2, xyOf(l.made)[1]), 1e-9);
  EXPECT_TRUE(l.mentions(" ISS118 WARNING MALAISE PROJECTION ")) << l.out;
  EXPECT_TRUE(l.has(" ISS118 WARNING REPORT FOIREUX SUR ARETES MERGEABLES")) << l.out;
  EXPECT_TRUE(l.mentions(" ISS118 ISGWPC N AMELIORE RIEN ")) << l.out;
  EXPECT_EQ(l.out.substr(l.out.size() - koLine(a).size() - 1), koLine(a) + "\n") << l.out;
  EXPECT_GT(wb::isgLists.EXT.count, extCount + 1) << "the re-run's points stay in the list";
}

// A failure: the KO line first, the trace, then the checks that need no point.
TEST_F(CarryChecks, FailureListsKoThenTheChecksWithoutThePoint) {
  struct Case {
    const char* what;
    I4 stage;
    bool recovered;  // a ring vertex was remembered before the failure
  };
  const Case cases[] = {{"the vertex's point cannot be evaluated", 3, false},
                        {"a later ring vertex's sense test fails", 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CarryArgs a = args;
    std::swap(a.base1, a.base2);  // a finding that needs no point
    I4 remembered = 0;
    if (c.stage == 3) {
      a.vertex = movedCopy(v, e);
      wb::pnt(a.vertex).I4PEXT = 0;
    } else {
      // Visited after the one remembered: on t, with a point of e's piece.
      const I4 foreign = equivalent(t, 0.5);
      wb::pnt(foreign).I4PEXT = wb::pnt(v).I4PEXT;
      remembered = equivalent(t, 0.9);
    }
    const I4 nPnt = wb::pntTable().NBX;
    hostlog::clear();
    const Listing l = carryListed(a);
    EXPECT_NE(l.ier, 0);
    EXPECT_EQ(l.made, 0);
    EXPECT_EQ(wb::pntTable().NBX, nPnt);
    const std::vector<I4> codes = traceCodes("ISS118;");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], c.stage + 100 * l.ier);
    std::string expected = koLine(a) + "\n" + rt::formatFree({" ISS118 WARNING NARBASE INVERSE", a.base}) + "\n";
    if (c.recovered)
      expected += rt::formatFree({" ISS118 RECUPERATION D UNE EXTREMITE EXISTANTE", wb::pnt(remembered).I4PEXT,
                                  remembered, t}) +
                  "\n";
    EXPECT_EQ(l.out, expected);
  }
}

}  // namespace

