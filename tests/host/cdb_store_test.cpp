// The host-internal API (cdb_internal.h) that the geometry stand-in and the test-model
// builder use, the consistency check, descriptions and counts.

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

class CdbStore : public StoreTest {};

TEST_F(CdbStore, CreateAppendsTheSupportAsAPartWithItsKind) {
  const I4 pl = plane();
  cdb::NewElement c;
  c.type = 248;
  c.support = pl;
  c.supportKind = 24;
  c.zones.push_back({2, {1, 2, 3, 4, 5, 6, 7}});
  c.zones.push_back({24, {}});  // no words: no zone
  const I4 conic = make(c);
  std::vector<I4> flags;
  EXPECT_EQ(walkParts(conic, &flags), (std::vector<I4>{pl}));
  EXPECT_EQ(flags, (std::vector<I4>{24}));
  I4 support = 0, type = 0;
  EXPECT_EQ(recfon(conic, support, type), 0);
  EXPECT_EQ(support, pl);
  I4 a = 0, len = 0;
  EXPECT_EQ(adres1(conic, 24, a, len), 1);
  EXPECT_EQ(adres1(conic, 2, a, len), 0);
  EXPECT_EQ(len, 7);
}

TEST_F(CdbStore, CreateRefusesWhatDoesNotExist) {
  const std::size_t count = hosttest::liveCount();
  const std::size_t zones = hosttest::liveZoneCount();
  cdb::NewElement e;
  e.type = 249;
  e.support = 1000099;
  e.zones.push_back({2, {1}});
  I4 ier = 0;
  EXPECT_EQ(cdb::create(e, ier), 0);
  EXPECT_EQ(ier, 27);
  e.support = 0;
  e.parts = {{0, 0}};
  EXPECT_EQ(cdb::create(e, ier), 0);
  EXPECT_EQ(ier, 27);
  e.parts.clear();
  e.zones.push_back({256, {1}});
  EXPECT_EQ(cdb::create(e, ier), 0);
  EXPECT_EQ(ier, 27);
  // A zone allocation refused: nothing is made and no zone is left.
  e.zones = {{2, {1}}, {3, {1, 2}}};
  hosttest::refuseAllocation(2);
  EXPECT_EQ(cdb::create(e, ier), 0);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(hosttest::liveCount(), count);
  EXPECT_EQ(hosttest::liveZoneCount(), zones);
  hosttest::refuseAllocation(0);
  cdb::NewElement ok;
  ok.type = 8;
  EXPECT_EQ(make(ok), 1000004);  // the refused ones used no number
}

TEST_F(CdbStore, FlagsSynonymsIdentifiersAndTheGhostMode) {
  const Wire w = line();
  cdb::Flags f = cdb::flags(w.element);
  EXPECT_TRUE(f.live);
  EXPECT_FALSE(f.temporary);
  EXPECT_TRUE(f.mayServePermanent);
  cdb::setFlags(w.element, true, false, true, false);
  f = cdb::flags(w.element);
  EXPECT_TRUE(f.temporary);
  EXPECT_FALSE(f.overlay);
  EXPECT_TRUE(f.ghost);
  EXPECT_EQ(leltem(w.element), -1);
  EXPECT_EQ(lelovl(w.element), 0);
  EXPECT_EQ(lelfan(w.element), -1);
  f = cdb::flags(0);
  EXPECT_FALSE(f.live || f.temporary || f.overlay || f.ghost || f.mayServePermanent);
  const Wire other = line();
  cdb::setSynonym(w.geometry, other.element);
  I4 syn = 0;
  recsyn(w.geometry, syn);
  EXPECT_EQ(syn, other.element);
  cdb::setIdentifier(w.element, std::string(100, 'X'));
  char text[80];
  lecide(w.element, 0, text, 80);
  EXPECT_EQ(std::string(text, 80), std::string(72, 'X') + std::string(8, ' '));
}

TEST_F(CdbStore, ForEachLiveVisitsLiveElementsInCreationOrder) {
  const I4 a = plane(), b = plane(), c = plane();
  I4 ier = 0;
  mbueff(b, ier);
  std::vector<I4> seen;
  cdb::forEachLive([&](I4 p) { seen.push_back(p); });
  EXPECT_EQ(seen, (std::vector<I4>{1000001, 1000002, 1000003, a, c}));
  EXPECT_EQ(cdb::elementSlots(), 6u);
  EXPECT_EQ(cdb::pointerOfSlot(5), 0);
  EXPECT_EQ(cdb::pointerOfSlot(6), c);
  EXPECT_EQ(cdb::pointerOfSlot(7), 0);
  EXPECT_EQ(hosttest::liveCount(4), 2u);
  EXPECT_EQ(hosttest::liveCount(0), 3u);
}

TEST_F(CdbStore, JoinRingIsAjochn) {
  const I4 pl = plane();
  const I4 a = edge(pl), b = edge(pl);
  EXPECT_EQ(cdb::joinRing(124, a, b), 0);
  EXPECT_EQ(walkRing(124, b), (std::vector<I4>{a}));
  EXPECT_EQ(cdb::joinRing(124, a, a), 1);
}

TEST_F(CdbStore, TheStandardsAndFaceBoxHooksWriteTheirZones) {
  hosttest::setStandards(0x0123, 0x4567);
  EXPECT_EQ(zoneWord(hosttest::standardsElement(), 46, 1), 0x0123u);
  EXPECT_EQ(zoneWord(hosttest::standardsElement(), 46, 2), 0x4567u);
  const I4 pl = plane();
  const I4 f = face({{edge(pl)}});
  hosttest::setFaceBoxes(f, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4}, {0.25, 0.5, 0.75, 1.0});
  I4 len = 0;
  std::byte* box = zoneAt(f, 180, &len);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(len, 4);
  I4 mark = 0;
  std::memcpy(&mark, box, 4);
  EXPECT_EQ(mark, 1);
  R4 v[6];
  std::memcpy(v, box + 8, 24);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[5], 5.0f);
  std::byte* uv = zoneAt(f, 181, &len);
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(len, 6);
  I2 cells[4];
  std::memcpy(cells, uv + 8, 8);
  EXPECT_EQ(cells[3], 4);
  EXPECT_EQ(zoneWord(f, 181, 3), bitsOf(0.25));
  EXPECT_EQ(zoneWord(f, 181, 6), bitsOf(1.0));
}

TEST_F(CdbStore, CheckStoreFindsWhatIsInconsistent) {
  const TwoFaces t = twoFaces();
  EXPECT_TRUE(hosttest::checkStore().empty());
  // An edge without zone 3, a face on two supports, a volume record that counts wrongly.
  I4 ier = 0;
  supdes(t.a[1], 3, 0, ier);
  cdb::replacePart(t.faceA, 3, t.b[2]);
  const Words bad = boundaryRecord({1, 1, 1});
  defdes(t.vol, 2, static_cast<I4>(bad.size()), bad.data(), ier);
  const auto findings = hosttest::checkStore();
  EXPECT_EQ(findings.size(), 3u);
  auto mentions = [&](const std::string& what) {
    for (const auto& f : findings)
      if (f.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("edge without zones 2 and 3"));
  EXPECT_TRUE(mentions("edges on different supports"));
  EXPECT_TRUE(mentions("boundary record counts 3"));
  host::reset();  // for the teardown check
}

TEST_F(CdbStore, DescribeNamesTypePartsRingsAndZones) {
  const TwoFaces t = twoFaces();
  const std::string d = hosttest::describe(t.a[0]);
  EXPECT_NE(d.find("E"), std::string::npos);
  EXPECT_NE(d.find("249/0"), std::string::npos);
  EXPECT_NE(d.find(std::to_string(t.p1)), std::string::npos);
  EXPECT_NE(d.find("124:"), std::string::npos);
  EXPECT_NE(d.find("2:4w@"), std::string::npos);
  I4 ier = 0;
  mbueff(t.vol, ier);
  EXPECT_NE(hosttest::describe(t.vol).find("erased"), std::string::npos);
  EXPECT_NE(hosttest::describe(0).find("no element"), std::string::npos);
}

}  // namespace
