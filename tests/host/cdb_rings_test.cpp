// Rings (chain links 122 and 124): the walk rule, the splice rules of ajochn and
// modchn, supchn, recchn, nomeci, lecchi; and the relations derived from supports and
// rings: recfon, recsyn, recbpl, lecdpa.

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

class CdbRings : public StoreTest {};

TEST_F(CdbRings, The124RingOfAModelEdgeIsWalkedWithoutTheStart) {
  const TwoFaces t = twoFaces();
  const I4 g = t.w[0].geometry;
  // Ring order: the geometry, the edge of face A, the edge of face B.
  EXPECT_EQ(walkRing(124, g), (std::vector<I4>{t.a[0], t.b[0]}));
  EXPECT_EQ(walkRing(124, t.a[0]), (std::vector<I4>{t.b[0], g}));
  EXPECT_EQ(walkRing(124, t.b[0]), (std::vector<I4>{g, t.a[0]}));
  // A cursor equal to the element means the start; a cursor off the ring ends the walk.
  I4 result = -1;
  EXPECT_EQ(lecchn(124, t.a[0], t.a[0], result), 0);
  EXPECT_EQ(result, t.b[0]);
  EXPECT_EQ(lecchn(124, t.a[0], g, result), 1);  // succ(g) is a[0] itself
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lecchn(124, t.a[0], t.a[1], result), 1);
  EXPECT_EQ(result, 0);
  // No ring on the link: answer 1.
  EXPECT_EQ(lecchn(124, t.faceA, 0, result), 1);
  EXPECT_EQ(lecchn(122, t.a[0], 0, result), 1);
  EXPECT_EQ(lecchn(124, 0, 0, result), 1);
  I4 count = 0;
  EXPECT_EQ(nomeci(124, g, count), 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(nomeci(124, t.faceA, count), 1);
  EXPECT_EQ(recchn(t.a[0], 124), t.b[0]);
  EXPECT_EQ(recchn(t.faceA, 124), 1);
}

TEST_F(CdbRings, Link122FromCursor0GivesTheOneLinkedElement) {
  const Wire w = line();
  I4 result = 0;
  EXPECT_EQ(lecchn(122, w.element, 0, result), 0);
  EXPECT_EQ(result, w.geometry);
  EXPECT_EQ(lecchn(122, w.element, result, result), 1);
  EXPECT_EQ(lecchn(122, w.geometry, 0, result), 0);
  EXPECT_EQ(result, w.element);
  I4 count = 0;
  EXPECT_EQ(nomeci(122, w.element, count), 2);
  // lecchi: as lecchn, but an element on no ring answers itself.
  const I4 p = plane();
  EXPECT_EQ(lecchi(122, p, 0, result), 0);
  EXPECT_EQ(result, p);
  EXPECT_EQ(lecchi(122, w.element, 0, result), 0);
  EXPECT_EQ(result, w.geometry);
  EXPECT_EQ(lecchi(122, w.element, w.geometry, result), 1);
}

TEST_F(CdbRings, AjochnPutsALoneElementJustBeforeThePlace) {
  // A composite curve K and its members: each member placed before K goes to the end.
  cdb::NewElement k;
  k.type = 12;
  k.zones.push_back({2, {0}});
  const I4 K = make(k);
  std::vector<I4> members;
  for (int i = 0; i < 4; ++i) {
    members.push_back(line().geometry);
    EXPECT_EQ(supchn(122, members.back()), 0);  // free it from its line element
    EXPECT_EQ(ajochn(122, members.back(), K), 0);
  }
  EXPECT_EQ(walkRing(122, K), members);
  I4 count = 0;
  EXPECT_EQ(nomeci(122, K, count), 5);
  EXPECT_EQ(recchn(K, 122), members[0]);
}

TEST_F(CdbRings, AjochnLinksALonePlaceJustAfterTheLastMemberOfTheElementsRing) {
  const I4 pl = plane();
  const I4 a = edge(pl), b = edge(pl), c = edge(pl);
  EXPECT_EQ(ajochn(124, a, b), 0);  // two lone edges: a ring of two
  EXPECT_EQ(walkRing(124, a), (std::vector<I4>{b}));
  EXPECT_EQ(ajochn(124, a, c), 0);  // crefar: c joins a's chain, after its last member
  EXPECT_EQ(walkRing(124, a), (std::vector<I4>{b, c}));
  // Same ring already: no change.
  EXPECT_EQ(ajochn(124, b, a), 0);
  EXPECT_EQ(walkRing(124, a), (std::vector<I4>{b, c}));
  // E = P or unknown elements: 1.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
  EXPECT_EQ(ajochn(124, a, a), 1);
  EXPECT_EQ(ajochn(124, a, 0), 1);
  EXPECT_EQ(ajochn(124, 77, a), 1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 3u);
}

TEST_F(CdbRings, AjochnSplicesTheElementsRingFromTheElementBeforeThePlace) {
  const I4 pl = plane();
  I4 e[6];
  for (I4& x : e) x = edge(pl);
  // RE = (e0 e1 e2), RP = (e3 e4 e5).
  ajochn(124, e[1], e[0]);
  ajochn(124, e[2], e[0]);
  ajochn(124, e[4], e[3]);
  ajochn(124, e[5], e[3]);
  EXPECT_EQ(walkRing(124, e[0]), (std::vector<I4>{e[1], e[2]}));
  EXPECT_EQ(walkRing(124, e[3]), (std::vector<I4>{e[4], e[5]}));
  // Splice RE from e1 (e1 e2 e0) just before e4.
  EXPECT_EQ(ajochn(124, e[1], e[4]), 0);
  EXPECT_EQ(walkRing(124, e[3]), (std::vector<I4>{e[1], e[2], e[0], e[4], e[5]}));
}

TEST_F(CdbRings, SupchnTakesTheElementOutAndDissolvesARingOfTwo) {
  const I4 pl = plane();
  const I4 a = edge(pl), b = edge(pl), c = edge(pl);
  ajochn(124, a, b);
  ajochn(124, a, c);
  EXPECT_EQ(supchn(124, b), 0);
  EXPECT_EQ(walkRing(124, a), (std::vector<I4>{c}));
  EXPECT_EQ(recchn(b, 124), 1);
  EXPECT_EQ(supchn(124, b), 1);  // no ring
  EXPECT_EQ(supchn(124, c), 0);  // a is left alone: the ring is dissolved
  EXPECT_EQ(recchn(a, 124), 1);
  I4 count = 0;
  EXPECT_EQ(nomeci(124, a, count), 1);
}

TEST_F(CdbRings, ModchnMovesAIntoBsChain) {
  const TwoFaces t = twoFaces();
  // istcrv: edge a[1] leaves its line's chain and joins the chain of w[0]'s geometry.
  EXPECT_EQ(modchn(124, t.a[1], t.w[0].geometry), 0);
  EXPECT_EQ(walkRing(124, t.w[0].geometry), (std::vector<I4>{t.a[0], t.b[0], t.a[1]}));
  EXPECT_EQ(recchn(t.w[1].geometry, 124), 1);  // its old ring of two is dissolved
  // A lone a joins as well.
  const I4 lone = edge(t.p1);
  EXPECT_EQ(modchn(124, lone, t.a[0]), 0);
  // Placed just before a[0], that is after the geometry.
  EXPECT_EQ(walkRing(124, t.a[0]), (std::vector<I4>{t.b[0], t.a[1], t.w[0].geometry, lone}));
  EXPECT_EQ(modchn(124, lone, lone), 1);
}

TEST_F(CdbRings, RecfonAnswersTheSupportOfEdgesFacesAndCurves) {
  const TwoFaces t = twoFaces();
  I4 support = -1, type = -1;
  EXPECT_EQ(recfon(t.a[2], support, type), 0);
  EXPECT_EQ(support, t.p1);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(recfon(t.faceB, support, type), 0);
  EXPECT_EQ(support, t.p2);
  for (I4 none : {t.vol, t.p1, t.w[0].element, 0}) {
    support = type = -1;
    EXPECT_EQ(recfon(none, support, type), 1);
    EXPECT_EQ(support, 0);
    EXPECT_EQ(type, 0);
  }
  // A limited surface's type is answered as 5; an indirection to a face is resolved.
  cdb::NewElement s;
  s.type = 5;
  s.zones.push_back({2, {1}});
  const I4 surf = make(s);
  const I4 e = edge(surf);
  EXPECT_EQ(recfon(e, support, type), 0);
  EXPECT_EQ(type, 5);
  cdb::NewElement ind;
  ind.type = 232;
  ind.subtype = 6;
  ind.parts = {{e, 0}};
  ind.zones.push_back({2, loopTable({1})});
  const I4 indirect = make(ind);
  EXPECT_EQ(recfon(indirect, support, type), 0);
  EXPECT_EQ(support, surf);
  // lecdpa: a face's support at once, and a support itself; a and b never written.
  I4 ref = -1;
  const I4 cursor = 3;
  EXPECT_EQ(lecdpa(t.faceA, cursor, cursor, ref), 0);
  EXPECT_EQ(ref, t.p1);
  EXPECT_EQ(lecdpa(ref, cursor, cursor, ref), 0);
  EXPECT_EQ(ref, t.p1);
  EXPECT_EQ(lecdpa(t.a[0], cursor, cursor, ref), 0);
  EXPECT_EQ(ref, t.p1);
  EXPECT_EQ(lecdpa(t.vol, cursor, cursor, ref), 1);
  EXPECT_EQ(ref, 0);
}

TEST_F(CdbRings, TheTwoEdgesOfAModelEdgeShareTheirSynonym) {
  const TwoFaces t = twoFaces();
  I4 syn = -1;
  EXPECT_EQ(recsyn(t.w[0].element, syn), 0);
  EXPECT_EQ(syn, t.w[0].element);
  EXPECT_EQ(recsyn(t.w[0].geometry, syn), 0);
  EXPECT_EQ(syn, t.w[0].element);
  EXPECT_EQ(recsyn(t.a[0], syn), 0);
  EXPECT_EQ(syn, t.w[0].element);
  EXPECT_EQ(recsyn(t.b[0], syn), 0);
  EXPECT_EQ(syn, t.w[0].element);
  EXPECT_EQ(recsyn(t.b[1], syn), 0);
  EXPECT_EQ(syn, t.w[4].element);
  EXPECT_EQ(recsyn(t.faceA, syn), 1);
  EXPECT_EQ(syn, 0);
  // recbpl: the first non-edge member after the edge.
  I4 geometry = -1;
  EXPECT_EQ(recbpl(t.b[0], geometry), 0);
  EXPECT_EQ(geometry, t.w[0].geometry);
  EXPECT_EQ(recbpl(t.a[0], geometry), 0);
  EXPECT_EQ(geometry, t.w[0].geometry);
  EXPECT_EQ(recbpl(t.faceA, geometry), 1);
  EXPECT_EQ(geometry, 0);
  // A seam chained without geometry has no synonym.
  const I4 s1 = edge(t.p1), s2 = edge(t.p1);
  ajochn(124, s1, s2);
  EXPECT_EQ(recbpl(s1, geometry), 1);
  EXPECT_EQ(recsyn(s1, syn), 1);
  // The override wins.
  cdb::setSynonym(s1, t.w[3].element);
  EXPECT_EQ(recsyn(s1, syn), 0);
  EXPECT_EQ(syn, t.w[3].element);
}

}  // namespace
