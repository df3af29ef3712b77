// Erasure: mbueff / mbuef2 (IER 22 for a used element, the cascade to an unused geometric
// element), supele (no cascade, detaches users), gieras, the erase mark, lecefa; every zone
// of an erased element is released.

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

class CdbErase : public StoreTest {};

TEST_F(CdbErase, ATemporaryElementIsErasedAndItsZonesReleased) {
  const std::size_t zones = hosttest::liveZoneCount();
  const std::size_t count = hosttest::liveCount();
  cdb::NewElement t;
  t.type = 4;
  t.temporary = true;
  t.zones.push_back({2, Words(9, 0)});
  t.zones.push_back({51, Words(14, 0)});
  I4 ier = -1;
  const I4 p = cdb::create(t, ier);
  ASSERT_NE(p, 0);
  EXPECT_EQ(hosttest::liveZoneCount(), zones + 2);
  EXPECT_EQ(hosttest::temporaryCount(), 1u);
  I4 address = 0, length = 0;
  adres1(p, 2, address, length);
  std::byte* old = blk::zoneStart(address);
  EXPECT_EQ(lecefa(p), 0);
  EXPECT_EQ(mbueff(p, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hosttest::liveZoneCount(), zones);
  EXPECT_EQ(hosttest::liveCount(), count);
  EXPECT_EQ(hosttest::temporaryCount(), 0u);
  EXPECT_EQ(lecefa(p), -1);
  EXPECT_EQ(lecefa(0), 0);
  EXPECT_EQ(lecefa(p + 1), 0);  // never used
  std::uint64_t freed;
  std::memcpy(&freed, old, 8);
  EXPECT_EQ(freed, ~std::uint64_t{0});
  // Every other routine treats the pointer as unknown.
  EXPECT_EQ(adres1(p, 2, address, length), 1);
  I4 type = -1, subtype = -1;
  lectyp(p, type, subtype);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(mbueff(p, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(leltem(p), 0);
}

TEST_F(CdbErase, AnElementInUseIsNotErased) {
  const TwoFaces t = twoFaces();
  const std::size_t zones = hosttest::liveZoneCount();
  I4 ier = -1;
  EXPECT_EQ(mbueff(t.faceA, ier), 1);
  EXPECT_EQ(ier, 22);
  EXPECT_EQ(mbuef2(t.p1, ier), 1);
  EXPECT_EQ(ier, 22);
  EXPECT_EQ(lecefa(t.faceA), 0);
  EXPECT_EQ(hosttest::liveZoneCount(), zones);
  // Erasing from the top down frees every zone.
  EXPECT_EQ(mbueff(t.vol, ier), 0);
  EXPECT_EQ(mbueff(t.faceA, ier), 0);
  EXPECT_EQ(mbueff(t.faceB, ier), 0);
  for (I4 e : t.a) EXPECT_EQ(mbueff(e, ier), 0);
  for (I4 e : t.b) EXPECT_EQ(mbueff(e, ier), 0);
  EXPECT_EQ(mbueff(t.p1, ier), 0);
  EXPECT_EQ(mbueff(t.p2, ier), 0);
  for (const Wire& w : t.w) EXPECT_EQ(mbueff(w.element, ier), 0);  // takes the geometry along
  for (const Wire& w : t.w) EXPECT_EQ(lecefa(w.geometry), -1);
  EXPECT_EQ(hosttest::liveCount(), 3u);
  EXPECT_EQ(hosttest::liveZoneCount(), 1u);  // zone 46 of the standards element
}

TEST_F(CdbErase, ErasingLeavesEveryRingAndStopsUsingTheParts) {
  const TwoFaces t = twoFaces();
  I4 ier = -1;
  EXPECT_EQ(mbueff(t.vol, ier), 0);
  EXPECT_EQ(mbueff(t.faceB, ier), 0);
  EXPECT_EQ(mbueff(t.b[0], ier), 0);
  EXPECT_EQ(walkRing(124, t.w[0].geometry), (std::vector<I4>{t.a[0]}));
  I4 uses = 0;
  EXPECT_EQ(lecnfi(t.p2, uses), 3);
  EXPECT_EQ(lecnfi(t.faceA, uses), 0);
  // The number is kept as erased.
  I4 number = 0, pointer = 0;
  EXPECT_EQ(giurec(t.b[0], number, ier), 1);
  EXPECT_EQ(ier, 3);
  EXPECT_EQ(giucnz(t.b[0] - 1000000, pointer, ier), 1);
  EXPECT_EQ(ier, 3);
}

TEST_F(CdbErase, ALineElementTakesItsUnusedGeometryAlongUnlessAnEdgeLiesOnIt) {
  const I4 pl = plane();
  const Wire free = line();
  const Wire carrying = line();
  const I4 e = edge(pl, carrying.geometry);
  I4 ier = -1;
  EXPECT_EQ(mbueff(free.element, ier), 0);
  EXPECT_EQ(lecefa(free.geometry), -1);
  EXPECT_EQ(mbueff(carrying.element, ier), 0);
  EXPECT_EQ(lecefa(carrying.geometry), 0);  // its 124 ring holds an edge
  EXPECT_EQ(walkRing(124, carrying.geometry), (std::vector<I4>{e}));
  EXPECT_EQ(recchn(carrying.geometry, 122), 1);
  // A used geometric element is kept as well.
  const Wire used = line();
  cdb::NewElement k;
  k.type = 12;
  k.parts = {{used.geometry, 0}};
  make(k);
  EXPECT_EQ(mbueff(used.element, ier), 0);
  EXPECT_EQ(lecefa(used.geometry), 0);
}

TEST_F(CdbErase, SupeleDeletesWithoutCascadeAndDetachesItsUsers) {
  const Wire w = line();
  EXPECT_EQ(supele(w.element), 0);
  EXPECT_EQ(lecefa(w.element), -1);
  EXPECT_EQ(lecefa(w.geometry), 0);  // creccv keeps the geometric element
  EXPECT_EQ(recchn(w.geometry, 122), 1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
  // A used element is removed from its users' parts, with a Warning.
  cdb::NewElement k;
  k.type = 12;
  k.parts = {{w.geometry, 0}, {w.geometry, 0}};
  const I4 curve = make(k);
  EXPECT_EQ(supele(w.geometry), 0);
  I4 count = -1;
  EXPECT_EQ(lectp0(curve, count), 0);
  const hostlog::Entry* warn = hostlog::last(hostlog::Kind::Warning);
  ASSERT_NE(warn, nullptr);
  EXPECT_EQ(warn->routine, "SUPELE");
  EXPECT_EQ(supele(w.geometry), 1);
  EXPECT_EQ(supele(0), 1);
}

TEST_F(CdbErase, GierasErasesIgnoringUsers) {
  const I4 pl = plane();
  const I4 e = edge(pl);
  I4 word = 5;
  EXPECT_EQ(gieras("ERASE   ", pl, word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(lecefa(pl), -1);
  I4 support = -1, type = 0;
  EXPECT_EQ(recfon(e, support, type), 1);  // the support field went with it
  EXPECT_EQ(support, 0);
  I4 count = -1;
  EXPECT_EQ(lectp0(e, count), 0);
  // Leave a consistent store: an edge needs a support.
  I4 ier = 0;
  EXPECT_EQ(mbueff(e, ier), 0);
  word = 5;
  EXPECT_EQ(gieras("ERASE   ", pl, word, 8), 1);
  EXPECT_EQ(word, 0);
}

TEST_F(CdbErase, TheEraseMarkIsRefusedForUnknownAndUnmarkableElements) {
  const I4 p = plane(), q = plane();
  I4 ier = -1;
  EXPECT_EQ(modpos(p, "ERASE   ", ier, 8), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NE(hosttest::describe(p).find("erase-marked"), std::string::npos);
  hosttest::setUnmarkable(q, true);
  EXPECT_EQ(modpos(q, "ERASE   ", ier, 8), 1);
  EXPECT_EQ(ier, 27);
  hosttest::setUnmarkable(q, false);
  EXPECT_EQ(modpos(q, "ERASE   ", ier, 8), 0);
  EXPECT_EQ(modpos(0, "ERASE   ", ier, 8), 1);
  EXPECT_EQ(ier, 27);
  // mbuef2 erases without requiring the mark.
  const I4 r = plane();
  EXPECT_EQ(mbuef2(r, ier), 0);
  EXPECT_EQ(lecefa(r), -1);
}

}  // namespace
