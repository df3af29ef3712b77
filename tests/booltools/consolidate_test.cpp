// The consolidation after loading (istch3, istch33, istch34, istbou, istca1) and the turning
// over of inverted faces (istch5): sound loads left as they are, faces loaded inverted, a
// twin missing from the model, a slit, twinless neighbours merged, crossed twins paired
// again, pairs that cannot be made consistent on an open skin and on a closed volume, and
// refused allocations.  After each repair the final check passes and the checkers find
// nothing.

#include <cmath>
#include <set>
#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/fixture.h"
#include "intersect/intersect.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

class Consolidation : public WorkBase {};

// Loads with the pieces (as the Boolean driver does); the VOL record.
I4 loadPieces(I4 solid) {
  I4 vol = 0, ier = -1;
  EXPECT_EQ(istchx(num(solid), 0, nullptr, vol, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  return vol;
}

// The driver's sequence after a load: istch23, and on -1 istch3 then istch22.  Answers
// istch3's IER (0 when it was not needed).
I4 checkAndRepair(I4 vol, bool& repaired) {
  I4 ier = 0;
  istch23(vol, ier);
  repaired = ier == -1;
  if (!repaired) return 0;
  if (istch3(vol, ier) != 0) return ier;
  I4 final = -1;
  EXPECT_EQ(istch22(vol, final), 0);
  EXPECT_EQ(final, 0);
  return 0;
}

// Every live edge of the volume well paired, and the checkers clean: by tables, or by
// volumes only after deletions (a deleted edge keeps its I4ANF and I4APRC, which the check
// by tables reads as a loop fault).
void expectConsistent(I4 vol, bool deletions = false) {
  I4 d = 0, f = 0, l = 0, a = 0;
  while (isblvo(vol, d, f, l, a, a) == 0) {
    const I4 t = wb::are(a).I4AJUM;
    ASSERT_TRUE(t >= 1 && t <= wb::areTable().NBX) << a;
    EXPECT_EQ(wb::are(t).I4AJUM, a) << a;
    EXPECT_EQ(wb::are(a).I2ASNS * wb::are(t).I2ASNS, -1) << a;
  }
  EXPECT_EQ(consistencyFault(), 0);
  if (!deletions) {
    EXPECT_EQ(checkerFaults(0), 0);
  }
  EXPECT_EQ(checkerFaults(1), 0);
}

TEST_F(Consolidation, SoundLoadsAreLeftAsTheyStand) {
  for (const int solid : {0, 1, 2, 3}) {
    SCOPED_TRACE(solid);
    host::reset();
    istini();
    const I4 element = solid == 0   ? hostmodel::box({0, 0, 0}, {1, 1, 1}).volume
                       : solid == 1 ? hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1).volume
                       : solid == 2 ? hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume
                                    : hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 2);
    const I4 vol = loadPieces(element);
    bt::AreFreeList = 3;
    bt::PntFreeList = 4;
    std::vector<AreRecord> edges;
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) edges.push_back(wb::are(a));
    hostlog::clear();
    I4 ier = -1, changed = -1;
    ASSERT_EQ(istch34(vol, changed, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(traceCodes("ISTCH3;"), (std::vector<I4>{vol}));
    EXPECT_EQ(bt::AreFreeList, 0);
    EXPECT_EQ(bt::PntFreeList, 0);
    ASSERT_EQ(wb::areTable().NBX, I4(edges.size()));
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
      const AreRecord& e = wb::are(a);
      EXPECT_EQ(e.I4AJUM, edges[std::size_t(a - 1)].I4AJUM);
      EXPECT_EQ(e.I2ASNS, edges[std::size_t(a - 1)].I2ASNS);
      EXPECT_EQ(e.I4AZM, edges[std::size_t(a - 1)].I4AZM);
      if (e.I4AS1 == -1) continue;
      for (const I4 p : {e.I4AEX1, e.I4AEX2}) EXPECT_EQ(wb::pnt(p).I4PEQU, p);  // rings reset
    }
    EXPECT_EQ(istch22(vol, ier), 0);
    expectConsistent(vol);
    istdel();
  }
}

// A strip of six unit squares in a row on the plane z = 0, neighbours sharing an edge;
// the squares listed in `inverted` are given the skin sense -1.
I4 strip(const std::vector<int>& inverted) {
  std::vector<hostmodel::Wire> wires;
  for (int k = 0; k <= 6; ++k) wires.push_back(hostmodel::line({R8(k), 0, 0}, {R8(k), 1, 0}));
  std::vector<I4> faces;
  std::vector<int> senses;
  using hostmodel::segment;
  for (int k = 0; k < 6; ++k) {
    const I4 p = hostmodel::plane({R8(k), 0, 0}, {1, 0, 0}, {0, 1, 0});
    faces.push_back(hostmodel::face({{segment(p, {0, 0}, {1, 0}), segment(p, {1, 0}, {1, 1}, wires[std::size_t(k + 1)].geometry),
                                      segment(p, {1, 1}, {0, 1}), segment(p, {0, 0}, {0, 1}, wires[std::size_t(k)].geometry)}}));
    senses.push_back(std::find(inverted.begin(), inverted.end(), k) != inverted.end() ? -1 : 1);
  }
  return hostmodel::skin(faces, senses);
}

// A face of the box loaded inverted (sense byte 0), and the last two squares of a strip:
// turned over once the pairing was tried, the strip's from the boundary of the larger part
// inwards.
TEST_F(Consolidation, FacesLoadedInverted) {
  struct Case {
    const char* what;
    std::vector<int> inverted;
    const char* trace;
  };
  for (const Case& c : std::vector<Case>{{"a face of the box", {2}, "CH5_1INVERSION FACE;"},
                                         {"two squares at a strip's end", {4, 5}, "CH5_2INVERSION FACE;"}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    istini();
    I4 volume = 0;
    if (c.inverted.size() == 1) {
      const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
      std::vector<std::pair<I4, int>> faces;
      for (int f = 0; f < 6; ++f)
        faces.emplace_back(box.faces[std::size_t(f)],
                           std::find(c.inverted.begin(), c.inverted.end(), f) != c.inverted.end() ? -1 : 1);
      volume = hostmodel::volume({faces});
    } else {
      volume = strip(c.inverted);
    }
    const I4 vol = loadPieces(volume);
    hostlog::clear();
    bool repaired = false;
    EXPECT_EQ(checkAndRepair(vol, repaired), 0);
    EXPECT_TRUE(repaired);
    EXPECT_EQ(traceCodes("CH3_ORN;"), std::vector<I4>{999});
    std::vector<I4> turned;
    for (const int f : c.inverted) turned.push_back(f + 1);
    std::vector<I4> traced = traceCodes(c.trace);
    std::sort(traced.begin(), traced.end());
    EXPECT_EQ(traced, turned);
    for (const int f : c.inverted) EXPECT_EQ(wb::fac(f + 1).I2FOR, 1);
    expectConsistent(vol);
  }
}

// When every face has an edge at odds with its twin no face starts a component: nothing is
// examined (the two adjacent faces of a box), the pairing stays inconsistent and the closed
// volume fails.
TEST_F(Consolidation, NoComponentToStartFrom) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  std::vector<std::pair<I4, int>> faces;
  for (int f = 0; f < 6; ++f) faces.emplace_back(box.faces[std::size_t(f)], f == 0 || f == 2 ? -1 : 1);
  const I4 vol = loadPieces(hostmodel::volume({faces}));
  I4 ier = 0;
  istch23(vol, ier);
  ASSERT_EQ(ier, -1);
  hostlog::clear();
  EXPECT_EQ(istch5(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  for (I4 f = 1; f <= 6; ++f) EXPECT_EQ(wb::fac(f).I2FZT, -1) << f;
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  EXPECT_EQ(istch3(vol, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(traceCodes("ISTCH3;").back(), 2715);
}

// A twin the model lacks (taken out of its face's loop here): built on that face between
// the two edges it should separate, on that face's support, running the other way.
TEST_F(Consolidation, AMissingTwinIsBuiltOnTheNeighbouringFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const I4 vol = loadPieces(box.volume);
  const I4 e = 6, t = wb::are(e).I4AJUM;
  const I4 before = wb::are(t).I4APRC, after = wb::are(t).I4ASUI, face = wb::are(t).I4ANF;
  I4 ier = 0;
  wb::are(e).I4AJUM = wb::are(t).I4AJUM = 0;
  ASSERT_EQ(istdas(t, ier), 0);  // its face's loop left open
  ASSERT_EQ(wb::are(before).I4ASUI, after);
  ASSERT_EQ(wb::are(e).I4AJUM, 0);
  hostlog::clear();
  ASSERT_EQ(istch3(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(traceCodes("CH3_JUM;"), std::vector<I4>{e});
  const I4 w = wb::are(e).I4AJUM;
  ASSERT_GT(w, 0);
  EXPECT_EQ(wb::are(w).I4AJUM, e);
  EXPECT_EQ(wb::are(w).I4ANF, face);
  EXPECT_EQ(wb::are(w).I4APRC, before);
  EXPECT_EQ(wb::are(w).I4ASUI, after);
  EXPECT_EQ(wb::are(w).I2ASNS, -wb::are(e).I2ASNS);
  EXPECT_EQ(wb::fon(wb::are(w).I4AS1).ISJEL, wb::fon(wb::are(before).I4AS1).ISJEL);
  EXPECT_EQ(wb::fac(face).IFJEL, 0);
  // its piece lies where e's does, on the other face's plane
  for (const I4 v : {wb::are(w).I4AEX1, wb::are(w).I4AEX2}) {
    I4 ext = wb::pnt(v).I4PEXT;
    R8 p[3];
    ASSERT_EQ(isgeva(wb::are(w).I4AZM, 1, &ext, 1, p, ier), 0);
    const auto ends = curveEnds(wb::are(e).IAJELO);
    const auto& expected = ends[v == wb::are(w).I4AEX1 ? 0 : 1];
    EXPECT_LT(distance({p[0], p[1], p[2]}, expected), 1e-9);
  }
  EXPECT_EQ(istch22(vol, ier), 0);
  expectConsistent(vol, true);
}

// Edge a laid on its piece reversed: its vertices at the new piece's ends and its sense
// negated, so that it runs where it ran.
void layReversed(I4 a) {
  I4 reversed = 0, ier = 0;
  const I4 ends[2] = {wb::pnt(wb::are(a).I4AEX1).I4PEXT, wb::pnt(wb::are(a).I4AEX2).I4PEXT};
  ASSERT_EQ(isginv(wb::are(a).I4AZM, ends, reversed, ier), 0);
  wb::are(a).I4AZM = reversed;
  wb::pnt(wb::are(a).I4AEX1).I4PEXT = -1;
  wb::pnt(wb::are(a).I4AEX2).I4PEXT = -2;
  wb::are(a).I2ASNS = I2(-wb::are(a).I2ASNS);
}

// A twinless edge whose neighbour about its vertex is twinless too and coincides with it
// running the other way: the two become twins, the neighbour's piece reversed.
TEST_F(Consolidation, TwinlessNeighboursMerged) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const I4 vol = loadPieces(box.volume);
  const I4 e = 6, t = wb::are(e).I4AJUM;
  // t laid on its piece reversed, and the two forget each other
  ASSERT_NO_FATAL_FAILURE(layReversed(t));
  I4 ier = 0;
  wb::are(e).I4AJUM = 0;
  wb::are(t).I4AJUM = 0;
  hostlog::clear();
  ASSERT_EQ(istch3(vol, ier), 0);
  EXPECT_EQ(traceCodes("CH3_MRG2;"), std::vector<I4>{e});
  EXPECT_EQ(wb::are(e).I4AJUM, t);
  EXPECT_EQ(wb::are(t).I4AJUM, e);
  EXPECT_EQ(wb::are(e).IAJEL, 0);
  EXPECT_EQ(wb::are(t).IAJEL, 0);
  EXPECT_EQ(istch22(vol, ier), 0);
  expectConsistent(vol);
}

// Three unit squares in an L on z = 0: F at the origin, G on F's right, H above F and loaded
// inverted, so that only H's pair with F tells it is inverted (H's other sides are free).
// F's loop is listed from the side `first` (0 bottom, 1 right, 2 top, 3 left).
I4 squaresInAnL(int first) {
  using hostmodel::segment;
  const auto right = hostmodel::line({1, 0, 0}, {1, 1, 0});
  const auto top = hostmodel::line({0, 1, 0}, {1, 1, 0});
  const I4 pf = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 pg = hostmodel::plane({1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 ph = hostmodel::plane({0, 1, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<I4> sides{segment(pf, {0, 0}, {1, 0}), segment(pf, {1, 0}, {1, 1}, right.geometry),
                              segment(pf, {0, 1}, {1, 1}, top.geometry), segment(pf, {0, 1}, {0, 0})};
  std::vector<I4> loop;
  for (int k = 0; k < 4; ++k) loop.push_back(sides[std::size_t((first + k) % 4)]);
  const I4 f = hostmodel::face({loop});
  const I4 g = hostmodel::face({{segment(pg, {0, 0}, {1, 0}), segment(pg, {1, 0}, {1, 1}), segment(pg, {1, 1}, {0, 1}),
                                 segment(pg, {0, 0}, {0, 1}, right.geometry)}});
  const I4 h = hostmodel::face({{segment(ph, {0, 0}, {1, 0}, top.geometry), segment(ph, {1, 0}, {1, 1}),
                                 segment(ph, {1, 1}, {0, 1}), segment(ph, {0, 1}, {0, 0})}});
  return hostmodel::skin({f, g, h}, {1, 1, -1});
}

// F's sides a (towards G) and b = a's next (towards H) with their twins exchanged, and b's
// twin laid reversed, so that both crossed pairs run one way and the two true pairs' pieces
// compare differently (a's run one way, b's the other).  Each true pair is joined by the
// comparison of its own two edges: b's twin gets its piece back the way b's runs, the pair
// still showing H inverted, and H is turned over.  Joined by the other pair's comparison,
// b and its twin would look well paired with their pieces running opposite ways, and H
// would stay inverted.  The walk meets a first (re-paired through its next) or b first
// (through its prev), as F's loop is listed.
TEST_F(Consolidation, CrossedTwinsPairedAgainByTheirOwnComparison) {
  struct Case {
    const char* what;
    int first;
  };
  for (const Case& c : {Case{"a met first", 0}, Case{"b met first", 2}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    istini();
    const I4 vol = loadPieces(squaresInAnL(c.first));
    I4 a = 0, b = 0;
    for (I4 x = 1; x <= 4; ++x) {
      ASSERT_EQ(wb::are(x).I4ANF, 1);
      const I4 face = wb::are(wb::are(x).I4AJUM).I4ANF;
      if (face == 2) a = x;
      if (face == 3) b = x;
    }
    ASSERT_NE(a, 0);
    ASSERT_EQ(wb::are(a).I4ASUI, b);
    ASSERT_EQ(a < b, c.first == 0);  // the walk takes F's loop in record order
    const I4 ta = wb::are(a).I4AJUM, tb = wb::are(b).I4AJUM;
    ASSERT_NO_FATAL_FAILURE(layReversed(tb));
    wb::are(a).I4AJUM = tb;
    wb::are(tb).I4AJUM = a;
    wb::are(b).I4AJUM = ta;
    wb::are(ta).I4AJUM = b;
    auto compare = [](I4 x, I4 y) {
      I4 code = 0, ier = 0;
      EXPECT_EQ(isgcaa(wb::are(x).I4AZM, wb::pnt(wb::are(x).I4AEX1).I4PEXT, wb::pnt(wb::are(x).I4AEX2).I4PEXT,
                       wb::are(y).I4AZM, wb::pnt(wb::are(y).I4AEX1).I4PEXT, wb::pnt(wb::are(y).I4AEX2).I4PEXT, code, ier),
                0);
      return code;
    };
    ASSERT_EQ(wb::are(a).I2ASNS * wb::are(tb).I2ASNS, 1);
    ASSERT_EQ(wb::are(b).I2ASNS * wb::are(ta).I2ASNS, 1);
    ASSERT_EQ(compare(a, ta), 1);
    ASSERT_EQ(compare(b, tb), -1);
    hostlog::clear();
    bool repaired = false;
    ASSERT_EQ(checkAndRepair(vol, repaired), 0);
    EXPECT_TRUE(repaired);
    EXPECT_EQ(wb::are(a).I4AJUM, ta);
    EXPECT_EQ(wb::are(ta).I4AJUM, a);
    EXPECT_EQ(wb::are(b).I4AJUM, tb);
    EXPECT_EQ(wb::are(tb).I4AJUM, b);
    EXPECT_EQ(compare(a, ta), 1);
    EXPECT_EQ(compare(b, tb), 1);
    EXPECT_EQ(traceCodes("CH3_ORN;"), std::vector<I4>{999});
    EXPECT_EQ(wb::fac(3).I2FOR, 1);
    EXPECT_EQ(traceCodes("CH5_2INVERSION FACE;"), std::vector<I4>{3});
    EXPECT_TRUE(traceCodes("CH3_INV;").empty());
    expectConsistent(vol);
    istdel();
  }
}

// Crossed twins met in step 3 of istch3, laid by hand on the L: F's side a paired the same
// way with G's side x opposite ta (a's true twin), ta paired the same way with the side y
// after tb in H, x's and y's virtual twins paired with each other, b and tb consistent.
// Every neighbour of a and x well paired, the pair a, x runs one way: about a's end vertex,
// past b and tb, the twin of y is ta, coinciding with a and running its way: a and ta, x
// and y are paired again.
TEST_F(Consolidation, CrossedTwinsPairedAgainWhereAPairRunsOneWay) {
  const I4 vol = loadPieces(squaresInAnL(2));
  I4 a = 0, b = 0;
  for (I4 e = 1; e <= 4; ++e) {
    const I4 face = wb::are(wb::are(e).I4AJUM).I4ANF;
    if (face == 2) a = e;
    if (face == 3) b = e;
  }
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  ASSERT_EQ(wb::are(a).I4ASUI, b);
  const I4 ta = wb::are(a).I4AJUM, tb = wb::are(b).I4AJUM, y = wb::are(tb).I4ASUI;
  const I4 x = wb::are(wb::are(ta).I4ASUI).I4ASUI;  // G's side opposite ta
  const I4 vx = wb::are(x).I4AJUM, vy = wb::are(y).I4AJUM;
  ASSERT_TRUE(vx > 0 && vy > 0 && vx != vy);
  ASSERT_EQ(wb::are(vx).I4AZM, -1);  // virtual twins, on no face
  ASSERT_EQ(wb::are(vy).I4AZM, -1);
  auto pair = [](I4 p, I4 q) {
    wb::are(p).I4AJUM = q;
    wb::are(q).I4AJUM = p;
  };
  pair(a, x);
  pair(ta, y);
  pair(vx, vy);
  const I2 s = wb::are(a).I2ASNS;
  wb::are(x).I2ASNS = s;
  wb::are(ta).I2ASNS = I2(-s);
  wb::are(y).I2ASNS = I2(-s);
  wb::are(vy).I2ASNS = I2(-wb::are(vx).I2ASNS);
  wb::are(tb).I2ASNS = I2(-wb::are(b).I2ASNS);
  hostlog::clear();
  I4 ier = -1;
  istch3(vol, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wb::are(a).I4AJUM, ta);
  EXPECT_EQ(wb::are(ta).I4AJUM, a);
  EXPECT_EQ(wb::are(x).I4AJUM, y);
  EXPECT_EQ(wb::are(y).I4AJUM, x);
}

// Crossed twins met by istch5 on its own, the twins and senses laid by hand on the L: F's
// side a (towards G) paired, consistently, with a free side x of G; G's side ta (a's true
// twin) paired the same way with the side y after tb in H, so that G and H are mixed and F
// is a component alone; b and tb paired consistently.  From F, the boundary edge a: about
// its end vertex, past b and tb, the twin of y is ta, coinciding with a and running its
// way: a and ta, x and y are paired again.  F's loop is listed from its top so that a is
// examined before b.
TEST_F(Consolidation, CrossedTwinsPairedAgainWhenFacesAreTurnedOver) {
  const I4 vol = loadPieces(squaresInAnL(2));
  I4 a = 0, b = 0;
  for (I4 e = 1; e <= 4; ++e) {
    const I4 face = wb::are(wb::are(e).I4AJUM).I4ANF;
    if (face == 2) a = e;
    if (face == 3) b = e;
  }
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  ASSERT_EQ(wb::are(a).I4ASUI, b);
  const I4 ta = wb::are(a).I4AJUM, tb = wb::are(b).I4AJUM, y = wb::are(tb).I4ASUI;
  I4 x = 0;
  for (I4 e = wb::are(ta).I4ASUI; e != ta && x == 0; e = wb::are(e).I4ASUI) x = e;
  ASSERT_NE(x, 0);
  ASSERT_NE(y, tb);
  auto pair = [](I4 p, I4 q) {
    wb::are(p).I4AJUM = q;
    wb::are(q).I4AJUM = p;
  };
  pair(a, x);
  pair(ta, y);
  const I2 s = wb::are(a).I2ASNS;
  wb::are(x).I2ASNS = I2(-s);
  wb::are(ta).I2ASNS = I2(-s);
  wb::are(y).I2ASNS = I2(-s);
  wb::are(tb).I2ASNS = I2(-wb::are(b).I2ASNS);
  I4 code = 0, ier = 0;
  ASSERT_EQ(isgcaak(wb::are(a).I4AZM, wb::pnt(wb::are(a).I4AEX1).I4PEXT, wb::pnt(wb::are(a).I4AEX2).I4PEXT,
                    wb::are(ta).I4AZM, wb::pnt(wb::are(ta).I4AEX1).I4PEXT, wb::pnt(wb::are(ta).I4AEX2).I4PEXT, code,
                    ier),
            0);
  ASSERT_EQ(code, 1);
  hostlog::clear();
  ier = -1;
  EXPECT_EQ(istch5(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wb::are(a).I4AJUM, ta);
  EXPECT_EQ(wb::are(ta).I4AJUM, a);
  EXPECT_EQ(wb::are(x).I4AJUM, y);
  EXPECT_EQ(wb::are(y).I4AJUM, x);
}

// A twin chain that does not lead back: dissolved, its edges twinless (the edge that named
// it too), then each merged with the coinciding twinless edge about its vertex.
TEST_F(Consolidation, ADissolvedTwinChain) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const I4 vol = loadPieces(box.volume);
  const I4 e = 6, t = wb::are(e).I4AJUM;
  I4 x = 0;  // an edge of the last faces whose twin lies on face 3
  for (I4 a = 17; a <= 24 && x == 0; ++a)
    if (wb::are(wb::are(a).I4AJUM).I4ANF == 3) x = a;
  ASSERT_NE(x, 0);
  const I4 tx = wb::are(x).I4AJUM;
  wb::are(t).I4AJUM = x;  // e -> t -> x <-> tx
  hostlog::clear();
  I4 ier = 0;
  ASSERT_EQ(istch3(vol, ier), 0);
  std::vector<I4> merged = traceCodes("CH3_MRG1;");
  std::sort(merged.begin(), merged.end());
  EXPECT_EQ(merged, (std::vector<I4>{e, std::min(x, tx)}));
  EXPECT_EQ(wb::are(e).I4AJUM, t);
  EXPECT_EQ(wb::are(x).I4AJUM, tx);
  EXPECT_EQ(istch22(vol, ier), 0);
  expectConsistent(vol);
}

// Twin links that turn about a vertex for ever (two edges naming each other's successors):
// the walk about the twinless edge's vertex stops when it comes back to its first edge.
TEST_F(Consolidation, AWalkAboutAVertexEnds) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const I4 vol = loadPieces(box.volume);
  const I4 e = 6, t = wb::are(e).I4AJUM;
  const I4 c1 = 17, c2 = 21;
  wb::are(e).I4AJUM = 0;
  wb::are(t).I4AJUM = t;
  wb::are(wb::are(e).I4APRC).I4AJUM = wb::are(c1).I4ASUI;  // the walk starts at c1
  wb::are(c1).I4AJUM = wb::are(c2).I4ASUI;
  wb::are(c2).I4AJUM = wb::are(c1).I4ASUI;
  hostlog::clear();
  I4 ier = 0;
  istch3(vol, ier);  // comes back, whatever it makes of the damage
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(bt::AreFreeList, 0);
}

// A face with a spike (an edge run out and straight back, both uses one model edge) whose
// two uses run one way: the slit goes.
TEST_F(Consolidation, ASlitGoes) {
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto spike = hostmodel::line({0.5, 1, 0}, {0.5, 0.5, 0});
  using hostmodel::segment;
  const I4 face = hostmodel::face({{segment(p, {0, 0}, {1, 0}), segment(p, {1, 0}, {1, 1}), segment(p, {1, 1}, {0.5, 1}),
                                    segment(p, {0.5, 1}, {0.5, 0.5}, spike.geometry),
                                    segment(p, {0.5, 1}, {0.5, 0.5}, spike.geometry), segment(p, {0.5, 1}, {0, 1}),
                                    segment(p, {0, 1}, {0, 0})}});
  const I4 skin = hostmodel::skin({face}, {1});
  const I4 vol = loadPieces(skin);
  const I4 out = 4, back = 5;
  ASSERT_EQ(wb::are(out).I4AJUM, back);
  ASSERT_EQ(wb::are(out).I2ASNS * wb::are(back).I2ASNS, -1);  // as loaded, well paired
  wb::are(back).I2ASNS = wb::are(out).I2ASNS;
  std::swap(wb::are(back).I4AEX1, wb::are(back).I4AEX2);
  hostlog::clear();
  I4 ier = 0;
  ASSERT_EQ(istch3(vol, ier), 0);
  EXPECT_EQ(traceCodes("CH3_ELI5;"), std::vector<I4>{out});
  EXPECT_EQ(traceCodes("CH3_ELI6;"), std::vector<I4>{back});
  EXPECT_EQ(wb::are(out).I4ASUI, -1);
  EXPECT_EQ(wb::are(back).I4ASUI, -1);
  EXPECT_EQ(wb::are(3).I4ASUI, 6);  // the loop closes over where the spike was
  EXPECT_EQ(wb::fac(1).IFJEL, 0);
  EXPECT_EQ(istch22(vol, ier), 0);
  expectConsistent(vol, true);
}

// A pair made to run one way in a way no repair undoes (its sense flipped without its
// ends): after three retries an open skin separates the two by virtual twins, a closed
// volume fails.
TEST_F(Consolidation, PairingThatCannotBeMadeConsistent) {
  struct Case {
    const char* what;
    bool skin;
  };
  for (const Case& c : {Case{"an open skin", true}, Case{"a closed volume", false}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    istini();
    const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
    const I4 solid = c.skin ? hostmodel::skin({box.faces[0], box.faces[2], box.faces[4]}, {1, 1, 1}) : box.volume;
    const I4 vol = loadPieces(solid);
    I4 e = 0;
    for (I4 a = 1; a <= wb::areTable().NBX && e == 0; ++a)
      if (wb::are(a).I4ANF > 0 && wb::are(wb::are(a).I4AJUM).I4ANF > 0) e = a;
    ASSERT_NE(e, 0);
    const I4 t = wb::are(e).I4AJUM;
    wb::are(e).I2ASNS = wb::are(t).I2ASNS;
    const I4 edges = wb::areTable().NBX;
    hostlog::clear();
    I4 ier = 0;
    const I4 result = istch3(vol, ier);
    if (c.skin) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(ier, 0);
      ASSERT_EQ(wb::areTable().NBX, edges + 2);
      const I4 b1 = edges + 1, b2 = edges + 2;
      EXPECT_EQ(wb::are(e).I4AJUM, b1);
      EXPECT_EQ(wb::are(b1).I4AJUM, e);
      EXPECT_EQ(wb::are(t).I4AJUM, b2);
      EXPECT_EQ(wb::are(b2).I4AJUM, t);
      EXPECT_EQ(wb::are(b1).I2ASNS, -wb::are(e).I2ASNS);
      EXPECT_EQ(wb::are(b2).I2ASNS, -wb::are(t).I2ASNS);
      EXPECT_EQ(wb::are(b1).I4ASUI, b2);
      EXPECT_EQ(wb::are(b2).I4APRC, b1);
      EXPECT_EQ(wb::are(e).I2AZT, -2);
      for (const I4 field : {wb::are(b1).I4ANF, wb::are(b1).I4AZM, wb::are(b1).I4AEX1, wb::are(b2).I4AS1}) EXPECT_EQ(field, -1);
      I4 final = -1;
      EXPECT_EQ(istch22(vol, final), 0);  // the rings pass through the new virtual twins
      EXPECT_EQ(final, 0);
      EXPECT_EQ(checkerFaults(1), 0);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(ier, 27);
      EXPECT_EQ(traceCodes("CH3_ORN;").back(), 815);
      EXPECT_EQ(traceCodes("ISTCH3;").back(), 2715);
    }
    EXPECT_EQ(bt::AreFreeList, 0);
    istdel();
  }
}

TEST_F(Consolidation, TheHelpers) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  loadPieces(box.volume);
  I4 ier = 0, done = 5;
  // istbou refuses an edge with a twin, or alone in its loop
  EXPECT_EQ(istbou(1, done, ier), 1);
  EXPECT_EQ(ier, -1);
  EXPECT_EQ(done, 0);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTBOU  ");
  EXPECT_EQ(lastTrace()->code, -99);
  // istca1: mode 1 pairs; mode -1 reverses the second first; other modes change nothing
  const I4 a = 1, b = wb::are(1).I4AJUM;
  const I2 sense = wb::are(b).I2ASNS;
  EXPECT_EQ(istca1(a, b, 7, ier), 0);
  EXPECT_EQ(wb::are(a).IAJEL, num(box.edges[0][0]));
  EXPECT_EQ(istca1(a, b, -1, ier), 0);
  EXPECT_EQ(wb::are(b).I2ASNS, -sense);
  EXPECT_EQ(wb::pnt(wb::are(b).I4AEX1).I4PEXT, -1);
  EXPECT_EQ(wb::pnt(wb::are(b).I4AEX2).I4PEXT, -2);
  EXPECT_EQ(wb::are(a).IAJEL, 0);
  EXPECT_EQ(wb::are(a).I4AJUM, b);
  // the reversed piece runs the other way over the same ground
  I4 code = 0;
  const I4 ea[2] = {wb::pnt(wb::are(a).I4AEX1).I4PEXT, wb::pnt(wb::are(a).I4AEX2).I4PEXT};
  EXPECT_EQ(isgcaa(wb::are(a).I4AZM, ea[0], ea[1], wb::are(b).I4AZM, -1, -2, code, ier), 0);
  EXPECT_EQ(code, -1);
}

// istch5 on its own: one component, nothing turned; more than ten components grow its
// table, which is released.
TEST_F(Consolidation, ComponentsOfFaces) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 vol = loadPieces(box.volume);
  I4 ier = -1;
  hostlog::clear();
  EXPECT_EQ(istch5(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  for (I4 f = 1; f <= 6; ++f) EXPECT_EQ(wb::fac(f).I2FZT, 1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  // twelve squares apart: twelve components
  std::vector<I4> faces;
  for (int k = 0; k < 12; ++k) faces.push_back(hostmodel::squareFace({3.0 * k, 5, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  const I4 apart = loadPieces(hostmodel::skin(faces, std::vector<int>(12, 1)));
  const std::size_t tables = hosttest::liveTableCount();
  EXPECT_EQ(istch5(apart, ier), 0);
  EXPECT_EQ(hosttest::liveTableCount(), tables);  // its grown component table released
  std::set<I2> labels;
  for (I4 f = 7; f <= 18; ++f) labels.insert(wb::fac(f).I2FZT);
  EXPECT_EQ(labels.size(), 12u);
  istdel();
  // its table refused
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        std::vector<I4> squares;
        for (int k = 0; k < 12; ++k) squares.push_back(hostmodel::squareFace({3.0 * k, 5, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1));
        loadPieces(hostmodel::skin(squares, std::vector<int>(12, 1)));
      },
      [] {
        I4 e = 0;
        istch5(1, e);
        return e;
      },
      36, [] { istdel(); });
  istini();
}

// Component labels are 16 bits: with 32768 components istch5 refuses (IER 161, stage 14)
// before a label wraps; with 32767 it labels them all.  Twelve squares loaded apart, and
// single-edge faces cloned from the first of them appended to its domain (building that
// many faces through the model is too large).
TEST_F(Consolidation, ComponentLabelsStopAtTheirSixteenBits) {
  std::vector<I4> faces;
  for (int k = 0; k < 12; ++k) faces.push_back(hostmodel::squareFace({3.0 * k, 5, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  const I4 vol = loadPieces(hostmodel::skin(faces, std::vector<int>(12, 1)));
  I4 last = 0, domain = 0;
  for (I4 f = 0, steps = 0; isblvf(vol, domain, f, f) == 0 && steps < 100; ++steps) last = f;
  ASSERT_GT(last, 0);
  ASSERT_EQ(wb::fac(last).I4FSUI, 0);
  const FacRecord model = wb::fac(last);
  const LooRecord modelLoop = wb::loo(model.I4FLPR);
  const AreRecord modelEdge = wb::are(modelLoop.I4LAPR);
  I4 components = 12;
  for (const I4 wanted : {32768, 32767}) {
    SCOPED_TRACE(wanted);
    while (components < wanted) {
      I4 f = 0, l = 0, e = 0, ier = 0;
      ASSERT_EQ(istali(I4(Entity::FAC), f, ier), 0);
      ASSERT_EQ(istali(I4(Entity::LOO), l, ier), 0);
      ASSERT_EQ(istali(I4(Entity::ARE), e, ier), 0);
      wb::fac(f) = model;
      wb::fac(f).I4FLPR = l;
      wb::fac(f).I4FSUI = 0;
      wb::loo(l) = modelLoop;
      wb::loo(l).I4LNF = f;
      wb::loo(l).I4LSUI = 0;
      wb::loo(l).I4LAPR = e;
      wb::are(e) = modelEdge;
      wb::are(e).I4ASUI = wb::are(e).I4APRC = e;
      wb::are(e).I4ANF = f;
      wb::are(e).I4ANL = l;
      wb::are(e).I4AJUM = 0;
      wb::are(e).I4AEQU = 0;
      wb::fac(last).I4FSUI = f;
      last = f;
      ++components;
    }
    I4 ier = -1;
    hostlog::clear();
    const I4 result = istch5(vol, ier);
    if (wanted == 32768) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(ier, 161);
      EXPECT_EQ(bttest::traceCodes("ISTCH5;"), std::vector<I4>{16114});
      for (I4 f = 1; f <= wb::facTable().NBX; ++f) EXPECT_GE(wb::fac(f).I2FZT, -2) << f;
      // the last face unlinked: 32767 components
      I4 before = 0;
      for (I4 f = 0, d = 0, steps = 0; isblvf(vol, d, f, f) == 0 && steps < 40000; ++steps)
        if (wb::fac(f).I4FSUI == last) before = f;
      ASSERT_GT(before, 0);
      wb::fac(before).I4FSUI = 0;
      wb::fac(last).I4FSUI = -1;
      last = before;
      --components;
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(wb::fac(last).I2FZT, 32767);
    }
  }
}

// Every allocation of a load with pieces and of its consolidation refused in turn (a twin
// built, its piece and points, a face turned over): IER 36, and once the work data base is
// closed no table left.
TEST_F(Consolidation, RefusingEachAllocation) {
  istdel();
  I4 solid = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
        std::vector<std::pair<I4, int>> faces;
        for (int f = 0; f < 6; ++f) faces.emplace_back(box.faces[std::size_t(f)], f == 2 ? -1 : 1);
        solid = num(hostmodel::volume({faces}));
      },
      [&] {
        istini();
        I4 vol = 0, ier = 0;
        if (istchx(solid, 0, nullptr, vol, 2, ier) == 0) {
          const I4 e = 1, t = wb::are(e).I4AJUM;
          wb::are(e).I4AJUM = wb::are(t).I4AJUM = 0;
          istdas(t, ier);
          istch3(vol, ier);
        }
        istdel();
        return ier;
      },
      36);
  EXPECT_GT(requests, 10);
  istini();
}

}  // namespace
