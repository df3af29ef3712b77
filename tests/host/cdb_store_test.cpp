// The host-internal API (cdb_internal.h) that the geometry stand-in and the test-model
// builder use, the consistency check, descriptions and counts.

#include <algorithm>
#include <map>

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

// Calls the internal store API directly and confirms each effect through the public calls, so that
// the two views of the store are held to agree. Elements enter through a NewElement listing
// support, parts and zones, and are then linked into rings, rewritten, erased and counted. Numbers
// follow creation order and a pointer is 1000000 plus the number; the fixture already holds
// numbers 1 to 3, so a test's first element is 1000004. The two long tests keep a plain copy of
// what they defined and compare the whole store with it after each phase of changes.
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
  // The support was not listed in c.parts, yet it is the element's one part, and supportKind comes
  // back as that part's flag.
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
  // No element has this number yet, so the support cannot be resolved.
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
  // The support and the parts are valid again by now, so the zone number 256, above the limit of
  // 255, is what causes this refusal.
  e.zones.push_back({256, {1}});
  EXPECT_EQ(cdb::create(e, ier), 0);
  EXPECT_EQ(ier, 27);
  // A zone allocation refused: nothing is made and no zone is left.
  e.zones = {{2, {1}}, {3, {1, 2}}};
  // The second request fails, so zone 2 already has its block when zone 3 is refused. create must
  // give that block back, or the zone count below would be one too high. The code is 36 here,
  // against 27 for bad input.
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
  // After the element come temporary, overlay and ghost, in that order. The public calls below
  // report a set flag as -1 and a clear one as 0.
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
  // Of the 100 characters 72 are kept, and lecide fills the rest of its 80 with blanks.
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
  // Erasing b does not shrink the slot range: slot 5 stays and answers 0, as does slot 7, which
  // lies past the end.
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
  // The walk leaves out the element it starts from, so a ring of two walked from b gives just a.
  EXPECT_EQ(walkRing(124, b), (std::vector<I4>{a}));
  // An element cannot be joined to itself.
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
  // Four words: the mark in the first, then six 4-byte floats from byte 8, and 8 + 24 = 32 bytes.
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
  // Six words: one in front, four 16-bit cells in word 2, then the four doubles in words 3 to 6.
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
  // The third part of faceA becomes an edge of faceB, which lies on the other plane.
  cdb::replacePart(t.faceA, 3, t.b[2]);
  const Words bad = boundaryRecord({1, 1, 1});
  defdes(t.vol, 2, static_cast<I4>(bad.size()), bad.data(), ier);
  const auto findings = hosttest::checkStore();
  // Exactly three: each of the changes above must give one finding and no follow-up findings.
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
  // An erased element can still be described, unlike element 0, for which there is nothing to
  // describe.
  mbueff(t.vol, ier);
  EXPECT_NE(hosttest::describe(t.vol).find("erased"), std::string::npos);
  EXPECT_NE(hosttest::describe(0).find("no element"), std::string::npos);
}

// Elements with more parts, users, rings and zones than a record holds in place: every entry
// stays in order through zones grown and added, elements erased, and more defined after.
TEST_F(CdbStore, RecordListsKeepEveryEntryPastTheirFewInPlace) {
  constexpr int kPlanes = 6, kLinks = 4;
  std::vector<I4> planes, hubs;
  for (int k = 0; k < kPlanes; ++k) planes.push_back(plane(R8(k)));
  for (int l = 0; l < kLinks; ++l) hubs.push_back(plane(R8(-l)));
  // Ring types 140, 142, 144 and 146, one for each hub.
  auto link = [](int l) { return 140 + 2 * l; };
  // The expected state of one element, kept outside the store and compared with it by
  // expectAsDefined.
  struct Holder {
    I4 pointer;
    std::vector<I4> parts;
    std::map<I4, Words> zones;
  };
  std::vector<Holder> holders;  // the live ones, in creation order
  // The expected members of each hub's ring, in the order they joined.
  std::vector<std::vector<I4>> rings(kLinks);
  // Each value tells where it belongs: holder 3, zone 2 starts 3200, 3201, 3202. Counts stay below
  // 100 and zones below 10, so no two zones share a value and a mixed-up block shows.
  auto words = [](int n, int z, int count) {
    Words w;
    for (int i = 0; i < count; ++i) w.push_back(std::uint64_t(1000 * n + 100 * z + i));
    return w;
  };
  auto defineHolder = [&](int n) {
    cdb::NewElement e;
    e.type = 20;
    Holder h{0, {}, {}};
    for (int k = 0; k < n; ++k) {
      // A step of 5 visits all six planes before repeating one. From the seventh part on a plane
      // is named again: holder 8 uses planes 2, 1, 0, 5, 4, 3, 2, 1.
      const I4 part = planes[std::size_t((k * 5 + n) % kPlanes)];
      e.parts.push_back({part, 0});
      h.parts.push_back(part);
    }
    // One to seven zones, numbered from 2 without gaps: holder 13 gets zones 2 to 8. The checks
    // and the growth step below rely on there being no gaps.
    for (int z = 2; z < 2 + n % 7 + 1; ++z) {
      e.zones.push_back({z, words(n, z, n + z)});
      h.zones[z] = words(n, z, n + z);
    }
    h.pointer = make(e);
    // Holders join zero to four rings in turn: holder 4 joins all four, holder 5 none.
    for (int l = 0; l < n % (kLinks + 1); ++l) {
      ASSERT_EQ(cdb::joinRing(link(l), h.pointer, hubs[std::size_t(l)]), 0);
      rings[std::size_t(l)].push_back(h.pointer);
    }
    holders.push_back(h);
  };
  auto expectAsDefined = [&] {
    for (const Holder& h : holders) {
      SCOPED_TRACE(h.pointer);
      EXPECT_EQ(walkParts(h.pointer), h.parts);
      for (const auto& [z, w] : h.zones) {
        I4 length = 0;
        const std::byte* at = zoneAt(h.pointer, z, &length);
        ASSERT_NE(at, nullptr) << z;
        ASSERT_EQ(length, I4(w.size()));
        EXPECT_EQ(std::memcmp(at, w.data(), w.size() * 8), 0) << z;
      }
      I4 address = 0, length = 0;
      // As zones run on from 2, this is the first number after the last one, which must be absent.
      EXPECT_EQ(adres1(h.pointer, 2 + I4(h.zones.size()), address, length), 1);
    }
    for (int l = 0; l < kLinks; ++l) EXPECT_EQ(walkRing(link(l), hubs[std::size_t(l)]), rings[std::size_t(l)]) << l;
    for (I4 p : planes) {
      // Each holder uses the plane once per part naming it; recfil names each holder once.
      std::vector<I4> users;
      I4 uses = 0;
      for (const Holder& h : holders) {
        const auto n = std::count(h.parts.begin(), h.parts.end(), p);
        uses += I4(n);
        if (n > 0) users.push_back(h.pointer);
      }
      std::vector<I4> walked;
      // The child just returned serves as the next cursor. 0 starts the walk, and a non-zero
      // return ends it.
      for (I4 cursor = 0, child = 0; recfil(p, cursor, child) == 0; cursor = child) walked.push_back(child);
      EXPECT_EQ(walked, users) << p;
      I4 count = 0;
      // lecnfi returns the number of uses, so a plane named twice by one holder counts twice here
      // but appears once in the walk above.
      EXPECT_EQ(lecnfi(p, count), uses) << p;
    }
  };
  for (int n = 0; n < 16; ++n) defineHolder(n);
  expectAsDefined();
  // Zones grown past their blocks and one more zone added to every third holder.
  for (std::size_t k = 0; k < holders.size(); k += 3) {
    Holder& h = holders[k];
    I4 address = 0, ier = 0;
    const Words longer = words(int(k), 2, 40);
    // Zone 2 had k + 2 words, at most 17 here, so 40 is a real growth for every holder chosen.
    ASSERT_EQ(moddes(h.pointer, 2, 40, longer.data(), 1, address, ier), 0);
    h.zones[2] = longer;
    const I4 added = 2 + I4(h.zones.size());
    ASSERT_EQ(moddes(h.pointer, added, 3, words(int(k), added, 3).data(), 1, address, ier), 0);
    h.zones[added] = words(int(k), added, 3);
  }
  expectAsDefined();
  // Every third holder from the second erased: its parts' users and its rings lose it.
  for (std::size_t k = 1; k < holders.size(); k += 3) {
    I4 ier = 0;
    const I4 gone = holders[k].pointer;
    ASSERT_EQ(mbueff(gone, ier), 0);
    for (auto& ring : rings) std::erase(ring, gone);
  }
  // Done after the loop, because removing entries inside it would shift the positions that k steps
  // through.
  std::erase_if(holders, [](const Holder& h) { return !cdb::flags(h.pointer).live; });
  expectAsDefined();
  // These are defined after the erasures, so any room given back may be taken again without
  // disturbing the older holders.
  for (int n = 16; n < 28; ++n) defineHolder(n);
  expectAsDefined();
}

}  // namespace

// Many elements, an erased one among them, and numbers past the last one are looked up
// right, before and after a reset that starts the numbering again and keeps the records' room.
TEST_F(CdbStore, ManyElementsAreFoundByNumberAcrossAReset) {
  auto defineMany = [](int n) {
    std::vector<I4> made;
    for (int k = 0; k < n; ++k) {
      cdb::NewElement e;
      e.type = 20;
      e.subtype = k % 97;
      e.zones.push_back({2, {std::uint64_t(k) + 1}});
      made.push_back(make(e));
    }
    return made;
  };
  // Checks every element made, then numbers past the end. erasedAt is an index into made, not an
  // element number, and -1 means none was erased.
  auto expectMade = [](const std::vector<I4>& made, I4 erasedAt) {
    for (std::size_t k = 0; k < made.size(); ++k) {
      SCOPED_TRACE(k);
      I4 type = -1, subtype = -1, pointer = 0, ier = -1;
      lectyp(made[k], type, subtype);
      const I4 number = made[k] - 1000000;
      if (I4(k) == erasedAt) {
        EXPECT_EQ(type, 0);
        // An erased number answers 3, whereas one that was never given out answers 27, as checked
        // further down.
        EXPECT_EQ(giucnz(number, pointer, ier), 1);
        EXPECT_EQ(ier, 3);
        continue;
      }
      EXPECT_EQ(type, 20);
      EXPECT_EQ(subtype, I4(k) % 97);
      EXPECT_EQ(giucnz(number, pointer, ier), 0);
      EXPECT_EQ(pointer, made[k]);
      I4 length = 0;
      const std::byte* at = zoneAt(made[k], 2, &length);
      ASSERT_NE(at, nullptr);
      std::uint64_t w = 0;
      std::memcpy(&w, at, 8);
      EXPECT_EQ(w, std::uint64_t(k) + 1);
    }
    for (I4 past : {made.back() + 1, made.back() + 129, made.back() + 100000}) {
      I4 type = -1, subtype = -1, pointer = 0, ier = -1;
      lectyp(past, type, subtype);
      EXPECT_EQ(type, 0) << past;
      EXPECT_EQ(giucnz(past - 1000000, pointer, ier), 1) << past;
      EXPECT_EQ(ier, 27) << past;
    }
  };
  std::vector<I4> made = defineMany(300);
  // The numbers must be consecutive, since the index of number 128 is worked out from the first
  // one.
  ASSERT_EQ(made.back() - made.front(), 299);
  // With the first element at number 4 this is index 124.
  const I4 erasedAt = 128 - (made.front() - 1000000);  // element number 128
  ASSERT_EQ(supele(made[std::size_t(erasedAt)]), 0);
  expectMade(made, erasedAt);
  const I4 first = made.front();
  host::reset();
  // Far fewer than before: the last is number 23, so the probes at 24 and 152 hit numbers in use
  // before the reset, which must now be unknown.
  made = defineMany(20);
  EXPECT_EQ(made.front(), first);
  expectMade(made, -1);
}
