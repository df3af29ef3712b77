// Edge deletion with repair (istdas) on the loaded box and box with a hole: the loop, face,
// domain and volume that empty with the edge, the twin ring and equivalence chain closing
// over it, the references at its vertices, its released vertices, the cutting edges of a
// face that disappears, broken lists and rings, and the check of debug level 2.

#include <functional>
#include <string>
#include <vector>

#include "booltools/repair_fixture.h"

namespace {

using namespace bttest;

constexpr I4 kTop = 6;  // the holed top face of the box with a hole

bool released(I4 p) { return wb::pnt(p).I4PARE == -1 && wb::pnt(p).I4PEXT == -1 && wb::pnt(p).I4PEQU == p; }
bool deleted(I4 e) { return wb::are(e).I4ASUI == -1 && wb::are(e).I4ANL == -1; }

I4 deleteEdge(I4 e) {
  I4 ier = -5;
  const I4 result = istdas(e, ier);
  EXPECT_EQ(result == 0, ier == 0) << "edge " << e;
  return ier;
}

class Deletion : public WorkBase {
 protected:
  void loadBox() { vol = loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume); }
  I4 vol = 0;
};

TEST_F(Deletion, AnEdgeAndItsTwinLeaveLoopsOfThree) {
  loadBox();
  const I4 e = 1, t = wb::are(e).I4AJUM, loop = wb::are(e).I4ANL;
  const I4 v1 = wb::are(e).I4AEX1, v2 = wb::are(e).I4AEX2;
  const std::vector<I4> before = loopEdges(loop);
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(deleteEdge(e), 0);
  EXPECT_TRUE(deleted(e));
  EXPECT_EQ(wb::are(e).I4AJUM, 0);
  EXPECT_EQ(wb::are(t).I4AJUM, t);  // the twin names itself
  const std::vector<I4> after = loopEdges(loop);
  EXPECT_EQ(after, std::vector<I4>(before.begin() + 1, before.end()));
  EXPECT_EQ(wb::are(after.front()).I4APRC, after.back());
  EXPECT_EQ(wb::loo(loop).I4LAPR, after.front());
  // Both vertices were released, each out of its ring of three places' worth of points.
  EXPECT_TRUE(released(v1));
  EXPECT_TRUE(released(v2));
  EXPECT_EQ(bt::PntFreeList, v2);
  for (const I4 p : facePoints()) {
    if (!released(p)) {
      EXPECT_FALSE(ringOf(p).empty()) << "ring of " << p;
    }
  }
  const I4 twinLoop = wb::are(t).I4ANL;
  EXPECT_EQ(deleteEdge(t), 0);
  EXPECT_EQ(loopEdges(twinLoop).size(), 3u);
  expectSound();
}

TEST_F(Deletion, ADeletedEdgeIsLeftAlone) {
  loadBox();
  EXPECT_EQ(deleteEdge(3), 0);
  const Tables before = tables();
  hostlog::clear();
  EXPECT_EQ(deleteEdge(3), 0);
  EXPECT_EQ(tables(), before);
  EXPECT_EQ(lastTrace(), nullptr);
}

TEST_F(Deletion, TheLastEdgeOfAFaceTakesItOutOfItsDomain) {
  loadBox();
  const I4 dom = wb::vol(vol).I4VPR;
  const std::vector<I4> faces = domainFaces(dom);
  ASSERT_EQ(faces.size(), 6u);
  // The domain's first face and a face in the middle of its list.
  for (const I4 f : {faces[0], faces[3]}) {
    SCOPED_TRACE(f);
    const I4 loop = wb::fac(f).I4FLPR;
    for (const I4 e : loopEdges(loop)) {
      const I4 t = wb::are(e).I4AJUM;
      EXPECT_EQ(deleteEdge(e), 0);
      EXPECT_EQ(deleteEdge(t), 0);
    }
    EXPECT_EQ(wb::fac(f).I4FSUI, -1);
    EXPECT_EQ(wb::fac(f).I4FLPR, 0);
    EXPECT_EQ(wb::loo(loop).I4LAPR, 0);
    EXPECT_EQ(wb::loo(loop).I4LSUI, -1);
    const std::vector<I4> left = domainFaces(dom);
    EXPECT_EQ(std::count(left.begin(), left.end(), f), 0);
  }
  EXPECT_EQ(domainFaces(dom), (std::vector<I4>{faces[1], faces[2], faces[4], faces[5]}));
  EXPECT_EQ(wb::vol(vol).I4VPR, dom);
  expectSound();
}

TEST_F(Deletion, BothEdgesOfTheHoleTakeItsLoopOut) {
  loadWithPieces(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
  const std::vector<I4> loops = faceLoops(kTop);
  ASSERT_EQ(loops.size(), 2u);
  ASSERT_EQ(wb::fac(kTop).I2FNC, 2);
  const std::vector<I4> hole = loopEdges(loops[1]);
  ASSERT_EQ(hole.size(), 2u);
  for (const I4 e : hole) {
    const I4 t = wb::are(e).I4AJUM;
    EXPECT_EQ(deleteEdge(e), 0);
    EXPECT_EQ(deleteEdge(t), 0);  // and its twin on a half face of the hole
  }
  EXPECT_EQ(wb::fac(kTop).I2FNC, 1);
  EXPECT_EQ(faceLoops(kTop), std::vector<I4>{loops[0]});
  EXPECT_EQ(wb::loo(loops[1]).I4LAPR, 0);
  EXPECT_EQ(wb::loo(loops[1]).I4LSUI, -1);
  EXPECT_GE(wb::fac(kTop).I4FSUI, 0);
  EXPECT_EQ(loopEdges(loops[0]).size(), 4u);
  expectSound();
}

TEST_F(Deletion, TheFirstDomainsLastEdgeEmptiesTheVolume) {
  loadBox();
  const I4 n = wb::areTable().NBX;
  for (I4 e = 1; e < n; ++e) ASSERT_EQ(deleteEdge(e), 0) << e;
  const I4 v1 = wb::are(n).I4AEX1;
  hostlog::clear();
  EXPECT_EQ(deleteEdge(n), ier::kOperandEmptied);
  EXPECT_EQ(wb::vol(vol).I4VPR, 0);
  EXPECT_EQ(traceCodes("DAS_VOLDGN;"), std::vector<I4>{wb::vol(vol).IVJEL});
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 14204);
  EXPECT_EQ(lastTrace()->text, "ISTDAS;");
  // The edge itself is deleted all the same, its vertices released.
  EXPECT_TRUE(deleted(n));
  EXPECT_TRUE(released(v1));
  for (I4 e = 1; e <= n; ++e) EXPECT_TRUE(deleted(e)) << e;
  for (I4 f = 1; f <= wb::facTable().NBX; ++f) EXPECT_EQ(wb::fac(f).I4FSUI, -1) << f;
}

TEST_F(Deletion, AnEdgeOutOfRangeIsRefused) {
  loadBox();
  for (const I4 e : {0, -3, 25}) {
    EXPECT_EQ(deleteEdge(e), ier::kIndexOutOfRange);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->code, 16106);
  }
}


// A chain of n isolated edges (istnar) made the cutting-edge loop of face f.
std::vector<I4> cuttingChain(I4 f, I4 n) {
  I4 loop = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::LOO), loop, ier), 0);
  std::vector<I4> chain;
  for (I4 k = 0; k < n; ++k) {
    I4 e = 0;
    EXPECT_EQ(istnar(wb::are(1).I4AZM, wb::are(wb::loo(wb::fac(f).I4FLPR).I4LAPR).I4AS1, e, ier), 0);
    chain.push_back(e);
  }
  for (I4 k = 0; k < n; ++k) {
    AreRecord& a = wb::are(chain[std::size_t(k)]);
    a.I4ANF = f;
    a.I4ANL = loop;
    a.I4APRC = k == 0 ? 0 : chain[std::size_t(k - 1)];
    a.I4ASUI = k + 1 == n ? 0 : chain[std::size_t(k + 1)];
    a.I4AJUM = 0;
  }
  wb::loo(loop) = LooRecord{f, 0, chain.front(), 1, 0};
  wb::fac(f).I4FCOU = loop;
  return chain;
}

TEST_F(Deletion, TheCuttingChainLosesItsEnds) {
  loadBox();
  const std::vector<I4> chain = cuttingChain(2, 3);
  const I4 loop = wb::fac(2).I4FCOU;
  EXPECT_EQ(deleteEdge(chain[0]), 0);  // the head: the next edge heads the chain
  EXPECT_EQ(wb::loo(loop).I4LAPR, chain[1]);
  EXPECT_EQ(wb::are(chain[1]).I4APRC, 0);
  EXPECT_EQ(deleteEdge(chain[2]), 0);  // the tail: its previous edge ends the chain
  EXPECT_EQ(wb::are(chain[1]).I4ASUI, 0);
  EXPECT_EQ(wb::fac(2).I4FCOU, loop);
  EXPECT_EQ(deleteEdge(chain[1]), 0);  // the last one: the loop goes
  EXPECT_EQ(wb::fac(2).I4FCOU, 0);
  EXPECT_EQ(wb::loo(loop).I4LSUI, -1);
  for (const I4 e : chain) EXPECT_TRUE(deleted(e));
}

TEST_F(Deletion, AFaceThatGoesReleasesItsCuttingEdges) {
  loadBox();
  const std::vector<I4> chain = cuttingChain(2, 2);
  const I4 outsider = 5;  // an edge of face 1 standing as the cutting edges' twin
  wb::are(chain[0]).I4AJUM = outsider;
  bt::AreFreeList = 0;
  for (const I4 e : loopEdges(wb::fac(2).I4FLPR)) EXPECT_EQ(deleteEdge(e), 0);
  EXPECT_EQ(wb::fac(2).I4FSUI, -1);
  for (const I4 c : chain) {
    EXPECT_EQ(wb::are(c).I4ANL, -1);
    EXPECT_EQ(wb::are(c).I4ASUI, -1);
  }
  // Released in chain order: the last one heads the list, linked through IAJEL.
  EXPECT_EQ(bt::AreFreeList, chain[1]);
  EXPECT_EQ(wb::are(chain[1]).IAJEL, chain[0]);
  EXPECT_EQ(wb::are(chain[0]).IAJEL, 0);
  EXPECT_EQ(wb::are(outsider).I4AJUM, outsider);
  EXPECT_EQ(wb::loo(wb::fac(2).I4FCOU).I4LSUI, -1);
  I4 reused = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::ARE), reused, ier), 0);
  EXPECT_EQ(reused, chain[1]);
}

TEST_F(Deletion, TheEquivalenceChainClosesOverTheEdge) {
  loadBox();
  // A ring 1 -> 6 -> 7 -> 1, and an open chain 3 -> 8 -> 0 that 5 names from outside.
  wb::are(1).I4AEQU = 6;
  wb::are(6).I4AEQU = 7;
  wb::are(7).I4AEQU = 1;
  wb::are(3).I4AEQU = 8;
  wb::are(5).I4AEQU = 3;
  EXPECT_EQ(deleteEdge(1), 0);
  EXPECT_EQ(wb::are(7).I4AEQU, 6);
  EXPECT_EQ(wb::are(6).I4AEQU, 7);
  EXPECT_EQ(wb::are(1).I4AEQU, 0);
  EXPECT_EQ(deleteEdge(3), 0);
  EXPECT_EQ(wb::are(8).I4AEQU, 0);
  EXPECT_EQ(wb::are(5).I4AEQU, 3);  // no predecessor in an open chain
}

TEST_F(Deletion, EdgesAtTheVerticesForgetTheEdge) {
  loadBox();
  // Edge 2 starts where edge 1 ends; edge 4 ends where it starts.
  wb::are(2).IAZT = 1;
  wb::are(4).I4AEQU = 1;
  wb::are(6).IAZT = 1;  // an edge of face 2 (x = 2), at none of edge 1's places (x = 0)
  EXPECT_EQ(at(wb::are(6).I4AEX1)[0], 2.0);
  EXPECT_EQ(at(wb::are(6).I4AEX2)[0], 2.0);
  EXPECT_EQ(deleteEdge(1), 0);
  EXPECT_EQ(wb::are(2).IAZT, 0);
  EXPECT_EQ(wb::are(4).I4AEQU, 0);
  EXPECT_EQ(wb::are(6).IAZT, 1);
}

TEST_F(Deletion, BrokenListsFail) {
  struct Case {
    const char* name;
    std::function<std::vector<I4>()> prepare;  // answers the edges to delete, the last one failing
    I4 code;
    bool noFirstFace;
  };
  const Case cases[] = {
      {"the face's loop list ends before the hole",
       [] {
         const I4 hole = wb::loo(wb::fac(kTop).I4FLPR).I4LSUI;
         wb::loo(wb::fac(kTop).I4FLPR).I4LSUI = 0;
         return loopEdges(hole);
       },
       -97, false},
      {"the domain has no first face",
       [] {
         wb::dom(1).I4DFPR = 0;
         return loopEdges(wb::fac(2).I4FLPR);
       },
       -95, true},
      {"the domain's face list ends before the face",
       [] {
         wb::fac(wb::dom(1).I4DFPR).I4FSUI = 0;
         return loopEdges(wb::fac(3).I4FLPR);
       },
       -95, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    loadWithPieces(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
    const std::vector<I4> edges = c.prepare();
    ASSERT_FALSE(edges.empty());
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) EXPECT_EQ(deleteEdge(edges[k]), 0);
    hostlog::clear();
    EXPECT_EQ(deleteEdge(edges.back()), -1);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->code, c.code);
    EXPECT_EQ(lastTrace()->text, "ISTDAS;");
    EXPECT_EQ(traceCodes("I4DFPR=0;").size(), c.noFirstFace ? 1u : 0u);
    istdel();
  }
}

TEST_F(Deletion, BrokenRingsAreMended) {
  loadBox();
  // The ring of edge 1's first vertex leaves the table after its first member.
  const I4 v1 = wb::are(1).I4AEX1;
  const I4 m = wb::pnt(v1).I4PEQU;
  wb::pnt(m).I4PEQU = wb::pntTable().NBX + 7;
  // A point on edge 1 whose successor link leaves the table.
  I4 p = 0, ier = 0;
  ASSERT_EQ(istnps(p, wb::are(1).I4AEX2, ier), 0);
  wb::are(1).I4APPR = p;
  wb::pnt(p).I4PSUI = wb::pntTable().NBX + 9;
  EXPECT_EQ(deleteEdge(1), 0);
  EXPECT_EQ(traceCodes("ISTDAS_1;"), std::vector<I4>{-1});
  EXPECT_EQ(traceCodes("ISTDAS_4;"), std::vector<I4>{-1});
  EXPECT_EQ(wb::pnt(p).I4PARE, -1);  // released with the edge
  // The ring was closed on its last sound member, then v1 left it.
  EXPECT_TRUE(released(v1));
  EXPECT_EQ(wb::pnt(m).I4PEQU, m);
}

TEST_F(Deletion, ACorruptTwinRingIsRepointed) {
  loadBox();
  setDebugLevel(2);
  // 1 names 12, but 12's ring (12 -> 20 -> 12) does not come back to 1; edge 5 names 1.
  wb::are(12).I4AJUM = 20;
  wb::are(20).I4AJUM = 12;
  wb::are(5).I4AJUM = 1;
  rt::capture(6);
  EXPECT_EQ(deleteEdge(1), 0);
  const std::string out = rt::captured(6);
  EXPECT_NE(out.find(" ISTDAS CHAINE JUMELLES PATHOLOGIQUE 1\n"), std::string::npos) << out;
  EXPECT_EQ(wb::are(5).I4AJUM, 12);
  EXPECT_EQ(wb::are(12).I4AJUM, 20);
  EXPECT_EQ(wb::are(1).I4AJUM, 0);
}

TEST_F(Deletion, ADomainMissingFromItsVolumesListIsMarkedOnly) {
  loadBox();
  // Face 2 moves into a domain of the volume that its list does not hold; the volume's list
  // runs round (its first domain names itself).
  I4 d2 = 0, ier = 0;
  ASSERT_EQ(istali(I4(Entity::DOM), d2, ier), 0);
  const I4 d1 = wb::vol(vol).I4VPR;
  wb::dom(d2) = DomRecord{vol, 2, 0, 2, 0};
  wb::fac(1).I4FSUI = wb::fac(2).I4FSUI;
  ASSERT_EQ(wb::dom(d1).I4DFPR, 1);
  wb::fac(2).I4FDOM = d2;
  wb::fac(2).I4FSUI = 0;
  wb::dom(d1).I4DSUI = d1;
  for (const I4 e : loopEdges(wb::fac(2).I4FLPR)) EXPECT_EQ(deleteEdge(e), 0);
  EXPECT_EQ(wb::dom(d2).I4DFPR, 0);
  EXPECT_EQ(wb::dom(d2).I4DSUI, -1);
  EXPECT_EQ(wb::vol(vol).I4VPR, d1);
  EXPECT_EQ(wb::dom(d1).I4DSUI, d1);
}

TEST_F(Deletion, VerboseCheckAtLevelTwo) {
  loadBox();
  setDebugLevel(2);
  wb::are(9).IAZT = 3;  // far from edge 3: still names it after the deletion
  rt::capture(6);
  EXPECT_EQ(deleteEdge(3), 0);
  const std::string out = rt::captured(6);
  EXPECT_EQ(out.rfind(std::string(39, '*') + "\n ENTREE ISTDAS: INDARE,NBXARE= 3 24\n", 0), 0u) << out;
  EXPECT_NE(out.find(" ISTDAS WARNING L ARETE     9 DANS LA FACE :    3 POINTE UNE ARETE EFFACEE:     3 VIA IAZT\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(traceCodes("ISTDAS;"), std::vector<I4>{99});
  EXPECT_EQ(traceCodes("ISTDAS_SMEME_ARETE;"), std::vector<I4>{});
  // A sound deletion warns of nothing.
  hostlog::clear();
  rt::capture(6);
  EXPECT_EQ(deleteEdge(wb::are(1).I4AJUM), 0);
  EXPECT_EQ(rt::captured(6).find("WARNING"), std::string::npos);
}

TEST_F(Deletion, ATiledBoxEmptiesEdgeByEdge) {
  // 3 x 3 faces a side: 54 faces, 216 edges; each deletion but the last leaves the tables
  // walkable, the last empties the volume.
  vol = loadWithPieces(hostmodel::tiledBox({0, 0, 0}, {3, 3, 3}, 3).volume);
  ASSERT_EQ(wb::facTable().NBX, 54);
  const I4 n = wb::areTable().NBX;
  ASSERT_EQ(n, 216);
  expectSound();
  for (I4 e = 1; e < n; ++e) ASSERT_EQ(deleteEdge(e), 0) << e;
  EXPECT_EQ(deleteEdge(n), ier::kOperandEmptied);
  EXPECT_EQ(wb::vol(vol).I4VPR, 0);
  I4 live = 0;
  for (I4 p = 1; p <= wb::pntTable().NBX; ++p) live += wb::pnt(p).I4PARE != -1 ? 1 : 0;
  EXPECT_EQ(live, 0);  // every vertex released with its edge
}

}  // namespace
