// Description zones: addresses in data (decale[8] + a), the writers' rules, capacity
// and moves, modat8, removal, the allocation injector.

#include <limits>
#include <map>

#include "cdb_fixture.h"
#include "tests/support/moving.h"
#include "tests/support/refusal.h"

namespace {

using namespace cdbtest;

class CdbZones : public StoreTest {};

TEST_F(CdbZones, AddressNamesTheZoneAtDataWordDecale8PlusA) {
  const I4 p = plane(2.5);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(p, 2, address, length), 0);
  EXPECT_GE(address, 1);
  EXPECT_EQ(length, 9);
  // data word decale[8] + a, i.e. R + 1 MiB + (a - 1) * 8.
  EXPECT_EQ(blk::zoneStart(address), blk::dataWord(I8(blk::decale(8)) + address));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blk::zoneStart(address)),
            host::regionStart() + 0x100000 + std::uintptr_t(address - 1) * 8);
  EXPECT_EQ(blk::data().r8()(I8(blk::decale(8)) + address + 2), 2.5);
  // The 32-bit, 16-bit and byte views name the same word.
  EXPECT_EQ(blk::data().i4()(I8(blk::decale(9)) + 2 * (address - 1) + 1),
            blk::data().i4()(2 * (I8(blk::decale(8)) + address) - 1));
  EXPECT_EQ(reinterpret_cast<std::byte*>(blk::data().u1().ptr(I8(blk::decale(11)) + 8 * (address - 1) + 1)),
            blk::zoneStart(address));
  // The host-internal view agrees.
  I4 words = 0;
  EXPECT_EQ(cdb::zone(p, 2, words), blk::zoneStart(address));
  EXPECT_EQ(words, 9);
}

TEST_F(CdbZones, AbsentZonesAndUnknownElementsAnswerZeroZeroAndOne) {
  const I4 p = plane();
  for (I4 zone : {3, 0, 256, -1}) {
    I4 address = -1, length = -1;
    EXPECT_EQ(adres1(p, zone, address, length), 1) << zone;
    EXPECT_EQ(address, 0);
    EXPECT_EQ(length, 0);
  }
  I4 address = -1, length = -1;
  EXPECT_EQ(adres1(0, 2, address, length), 1);
  EXPECT_EQ(adres1(p + 100, 2, address, length), 1);
  EXPECT_EQ(address, 0);
  I4 words = -1;
  EXPECT_EQ(cdb::zone(p, 3, words), nullptr);
  EXPECT_EQ(words, 0);
  // recdt1 answers 1 when present; adress 0 / 1 absent / 2 unknown element.
  EXPECT_EQ(recdt1(p, 2, address, length), 1);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(recdt1(p, 3, address, length), 0);
  EXPECT_EQ(address, 0);
  I4 a2 = 0;
  EXPECT_EQ(adress(p, 2, a2, 0, 0), 0);
  EXPECT_EQ(adres1(p, 2, address, length), 0);
  EXPECT_EQ(a2, address);
  EXPECT_EQ(adress(p, 3, a2, 0, 0), 1);
  EXPECT_EQ(a2, 0);
  EXPECT_EQ(adress(12, 2, a2, 0, 0), 2);
}

TEST_F(CdbZones, WritersReplaceAPresentZoneAndModdesCreatesAnAbsentOne) {
  const I4 f = face({});
  const std::uint64_t text[5] = {11, 12, 13, 14, 15};
  I4 ier = -1, address = 0;
  EXPECT_EQ(defdes(f, 4, 5, text, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(zoneWord(f, 4, 5), 15u);
  const std::uint64_t visual[3] = {21, 22, 23};
  EXPECT_EQ(moddes(f, 32, 3, visual, 0, address, ier), 0);  // absent: created
  I4 a1 = 0, len = 0;
  adres1(f, 32, a1, len);
  EXPECT_EQ(address, a1);
  EXPECT_EQ(len, 3);
  const std::uint64_t again[2] = {31, 32};
  EXPECT_EQ(ajodes(f, 32, 2, again, 1, address, ier), 0);  // present: replaced
  adres1(f, 32, a1, len);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(zoneWord(f, 32, 1), 31u);
  EXPECT_EQ(ajods2(f, 180, 2, again, 0, address, ier), 0);
  EXPECT_EQ(zoneWord(f, 180, 2), 32u);
  I4 word = 0;
  EXPECT_EQ(ajodat(f, 51, 2, again, 0, word, ier), 0);
  adres1(f, 51, a1, len);
  EXPECT_EQ(word, a1);
  EXPECT_EQ(dftdes(f, 99, 1, again, ier), 0);
  I4 word2 = -1;
  EXPECT_EQ(dftdec(f, 98, 2, again, 0, 5, text, address, word2, ier), 0);
  EXPECT_EQ(word2, 0);
  adres1(f, 98, a1, len);
  EXPECT_EQ(address, a1);
  EXPECT_EQ(len, 2);
  for (auto* writer : {&modds2, &moddat, &modtmd}) {
    EXPECT_EQ(writer(f, 97, 1, text, 0, address, ier), 0);
    EXPECT_EQ(zoneWord(f, 97, 1), 11u);
    EXPECT_EQ(writer(f, 97, 0, text, 0, address, ier), 0);  // length 0 removes
    EXPECT_EQ(adres1(f, 97, a1, len), 1);
  }
}

TEST_F(CdbZones, LengthZeroOrLessRemovesAndSupdesOfAnAbsentZoneSucceeds) {
  const I4 p = plane();
  const std::size_t zones = hosttest::liveZoneCount();
  I4 ier = -1, address = 99;
  EXPECT_EQ(moddes(p, 2, 0, nullptr, 0, address, ier), 0);
  EXPECT_EQ(address, 0);
  EXPECT_EQ(ier, 0);
  I4 a = 0, len = 0;
  EXPECT_EQ(adres1(p, 2, a, len), 1);
  EXPECT_EQ(hosttest::liveZoneCount(), zones - 1);
  const std::uint64_t w[1] = {5};
  EXPECT_EQ(defdes(p, 2, 1, w, ier), 0);
  EXPECT_EQ(defdes(p, 2, -3, w, ier), 0);
  EXPECT_EQ(adres1(p, 2, a, len), 1);
  ier = -1;
  EXPECT_EQ(supdes(p, 51, 0, ier), 0);  // absent: not an error
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(defdes(p, 51, 1, w, ier), 0);
  EXPECT_EQ(supdes(p, 51, 1, ier), 0);
  EXPECT_EQ(adres1(p, 51, a, len), 1);
  EXPECT_EQ(defdes(p, 51, 1, w, ier), 0);
  EXPECT_EQ(supdat(p, 51, 1, 0), 0);
  EXPECT_EQ(adres1(p, 51, a, len), 1);
  EXPECT_EQ(hosttest::liveZoneCount(), zones - 1);
  // supdst has no effect.
  EXPECT_EQ(defdes(p, 51, 1, w, ier), 0);
  EXPECT_EQ(supdst(p, 51), 0);
  EXPECT_EQ(adres1(p, 51, a, len), 0);
}

TEST_F(CdbZones, WritersRefuseUnknownElementsAndZoneNumbersOutside1To255) {
  const I4 p = plane();
  const std::uint64_t w[1] = {5};
  I4 ier = 0, address = 7;
  EXPECT_EQ(defdes(0, 2, 1, w, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(moddes(p + 50, 2, 1, w, 0, address, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(address, 7);
  EXPECT_EQ(moddes(p, 256, 1, w, 0, address, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(moddes(p, 0, 1, w, 0, address, ier), 1);
  EXPECT_EQ(supdes(p, 300, 0, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(supdes(0, 2, 0, ier), 1);
  EXPECT_EQ(zoneWord(p, 2, 3), 0u);  // nothing changed
  // Each misuse is logged as a Warning naming the routine.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 6u);
  ASSERT_NE(hostlog::last(hostlog::Kind::Warning), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Warning)->routine, "SUPDES");
}

TEST_F(CdbZones, AZoneKeepsItsAddressWhileItsCapacitySufficesAndMovesWhenLonger) {
  const I4 a = plane();
  const I4 b = plane();  // placed right after a's zone
  I4 before = 0, len = 0;
  adres1(a, 2, before, len);
  std::byte* oldPlace = blk::zoneStart(before);
  const std::uint64_t shorter[3] = {1, 2, 3};
  I4 ier = 0, address = 0;
  EXPECT_EQ(moddes(a, 2, 3, shorter, 0, address, ier), 0);
  EXPECT_EQ(address, before);
  EXPECT_EQ(moddes(a, 2, 9, std::vector<std::uint64_t>(9, 7).data(), 0, address, ier), 0);
  EXPECT_EQ(address, before);  // capacity 9 still suffices
  I4 bAddress = 0;
  adres1(b, 2, bAddress, len);
  std::vector<std::uint64_t> longer(40);
  for (std::size_t k = 0; k < longer.size(); ++k) longer[k] = 100 + k;
  EXPECT_EQ(moddes(a, 2, 40, longer.data(), 0, address, ier), 0);
  EXPECT_NE(address, before);
  EXPECT_EQ(zoneWord(a, 2, 40), 139u);
  // The old place is freed (0xFF; in moving mode also poisoned, so not read); b's zone did
  // not move.
  if (!testsupport::movingTables()) {
    std::uint64_t old;
    std::memcpy(&old, oldPlace, 8);
    EXPECT_EQ(old, ~std::uint64_t{0});
  }
  I4 bAfter = 0;
  adres1(b, 2, bAfter, len);
  EXPECT_EQ(bAfter, bAddress);
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

TEST_F(CdbZones, TheSourceMayBeTheZoneItself) {
  const I4 a = plane(3.0);
  I4 address = 0, len = 0;
  adres1(a, 2, address, len);
  // Rewrite zone 2 from its own words (trsski), then shifted by one word within itself.
  I4 ier = 0, out = 0;
  ASSERT_EQ(moddes(a, 2, 9, blk::zoneStart(address), 0, out, ier), 0);
  EXPECT_EQ(out, address);
  EXPECT_EQ(blk::data().r8()(I8(blk::decale(8)) + out + 2), 3.0);
  ASSERT_EQ(moddes(a, 2, 8, blk::zoneStart(address) + 8, 0, out, ier), 0);
  EXPECT_EQ(blk::data().r8()(I8(blk::decale(8)) + out + 1), 3.0);
  EXPECT_EQ(zoneWord(a, 2, 8), 0u);  // was word 9
  // A zone rewritten longer from another element's zone that then moves.
  const I4 b = plane(5.0);
  I4 bAddress = 0;
  adres1(b, 2, bAddress, len);
  ASSERT_EQ(moddes(a, 2, 9, blk::zoneStart(bAddress), 0, out, ier), 0);
  EXPECT_EQ(blk::data().r8()(I8(blk::decale(8)) + out + 2), 5.0);
}

TEST_F(CdbZones, ANewZoneIsWrittenFromAnotherZoneOfTheSameElement) {
  // the new zone's block is placed while its source, a zone of the same element, stays put:
  // short sources and those longer than the copy on the stack
  for (I4 words : {1, 9, 64, 65, 300}) {
    SCOPED_TRACE(words);
    const I4 p = plane();
    std::vector<std::uint64_t> source(static_cast<std::size_t>(words));
    for (std::size_t k = 0; k < source.size(); ++k) source[k] = 1000 + k;
    I4 ier = -1, address = 0, len = 0;
    ASSERT_EQ(defdes(p, 60, words, source.data(), ier), 0);
    adres1(p, 60, address, len);
    ASSERT_EQ(len, words);
    I4 out = 0;
    ASSERT_EQ(moddes(p, 61, words, blk::zoneStart(address), 0, out, ier), 0);
    ASSERT_EQ(ier, 0);
    adres1(p, 61, out, len);
    ASSERT_EQ(len, words);
    for (int k = 1; k <= words; ++k) {
      ASSERT_EQ(zoneWord(p, 61, k), source[std::size_t(k - 1)]) << k;
      ASSERT_EQ(zoneWord(p, 60, k), source[std::size_t(k - 1)]) << k;
    }
  }
}

TEST_F(CdbZones, Modat8OverwritesWordsAndExtendsWithZeros) {
  const I4 p = plane();
  const std::uint64_t v[3] = {41, 42, 43};
  EXPECT_EQ(modat8(p, 2, 2, 2, v), 0);
  EXPECT_EQ(zoneWord(p, 2, 1), 0u);
  EXPECT_EQ(zoneWord(p, 2, 2), 41u);
  EXPECT_EQ(zoneWord(p, 2, 3), 42u);
  EXPECT_EQ(zoneWord(p, 2, 4), bitsOf(1.0));
  EXPECT_EQ(modat8(p, 2, 12, 3, v), 0);
  I4 a = 0, len = 0;
  adres1(p, 2, a, len);
  EXPECT_EQ(len, 14);
  EXPECT_EQ(zoneWord(p, 2, 10), 0u);
  EXPECT_EQ(zoneWord(p, 2, 11), 0u);
  EXPECT_EQ(zoneWord(p, 2, 12), 41u);
  EXPECT_EQ(zoneWord(p, 2, 14), 43u);
  EXPECT_EQ(zoneWord(p, 2, 3), 42u);
  EXPECT_EQ(modat8(p, 51, 1, 1, v), 1);  // absent zone
  EXPECT_EQ(modat8(p, 2, 0, 1, v), 1);   // firstWord < 1
  EXPECT_EQ(modat8(0, 2, 1, 1, v), 1);
}

TEST_F(CdbZones, ARefusedZoneAllocationFailsWith36AndChangesNothing) {
  const I4 p = plane(4.0);
  I4 address = 0, len = 0;
  adres1(p, 2, address, len);
  const std::size_t zones = hosttest::liveZoneCount();
  // A rewrite within capacity allocates nothing: it is not refused.
  hosttest::refuseAllocation(1);
  const std::uint64_t w[2] = {1, 2};
  I4 ier = 0, out = 0;
  EXPECT_EQ(moddes(p, 2, 2, w, 0, out, ier), 0);
  EXPECT_FALSE(hosttest::refusalGiven());
  EXPECT_EQ(moddes(p, 2, 9, std::vector<std::uint64_t>(9, 0).data(), 0, out, ier), 0);
  // A new zone is.
  EXPECT_EQ(defdes(p, 4, 2, w, ier), 1);
  EXPECT_EQ(ier, 36);
  EXPECT_TRUE(hosttest::refusalGiven());
  EXPECT_EQ(adres1(p, 4, out, len), 1);
  EXPECT_EQ(hosttest::liveZoneCount(), zones);
  // So is a growth beyond capacity: the old zone stays as it was.
  hosttest::refuseAllocation(1);
  std::vector<std::uint64_t> longer(30, 9);
  out = -5;
  EXPECT_EQ(moddes(p, 2, 30, longer.data(), 0, out, ier), 1);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(out, -5);
  I4 after = 0;
  adres1(p, 2, after, len);
  EXPECT_EQ(after, address);
  EXPECT_EQ(len, 9);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(moddes(p, 2, 30, longer.data(), 0, out, ier), 0);
}

TEST_F(CdbZones, ARefusedAllocationDuringADefinitionMakesNothing) {
  const I4 pl = plane();
  const I4 e1 = edge(pl);
  const std::size_t count = hosttest::liveCount();
  const std::size_t zones = hosttest::liveZoneCount();
  I4 made = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [] {},
      [&]() -> I4 {
        I4 ier = 0;
        const Words loop = loopTable({1});
        const I4 kinds[1] = {0};
        const I4 parts[1] = {e1};
        if (defele(blk::currentModel(), 6, 0, 1, kinds, parts, 0, 0, 2, 1, loop.data(), made, ier) != 0) {
          EXPECT_EQ(made, 0);
          EXPECT_EQ(hosttest::liveCount(), count);
          EXPECT_EQ(hosttest::liveZoneCount(), zones);
          I4 n = 0;
          EXPECT_EQ(lecnfi(e1, n), 0);
        }
        return ier;
      },
      36, [&] {
        if (made != 0) {
          I4 ier = 0;
          mbueff(made, ier);
        }
      });
  EXPECT_EQ(requests, 1);
}

// The lookups by pointer and by number (adres1, cdb::zone, giucnz, lectyp) answer as a plain
// model of the store kept here says, after zones were removed, grown past a neighbour
// (moved), shrunk, written again into freed blocks, and elements erased; the pointers and
// numbers tried include the first and last elements, those around the ends and no element.
TEST_F(CdbZones, LookupsAnswerAsAPlainModelOfTheStore) {
  struct Model {
    I4 type, subtype;
    bool erased = false;
    std::map<I4, Words> zones;
  };
  std::map<I4, Model> model;  // by pointer
  auto words = [](std::size_t n, std::uint64_t seed) {
    Words w(n);
    for (std::size_t k = 0; k < n; ++k) w[k] = seed * 1000 + k + 1;
    return w;
  };
  std::vector<I4> made;
  for (I4 k = 0; k < 8; ++k) {
    cdb::NewElement e;
    e.type = 3 + k % 3;  // types the store check leaves alone
    e.subtype = k;
    Model m{e.type, e.subtype, false, {}};
    m.zones[2] = words(std::size_t(k) + 1, std::uint64_t(k));
    if (k % 2 == 0) m.zones[4] = words(3, 100 + std::uint64_t(k));
    if (k == 7) m.zones[255] = words(1, 255);
    for (const auto& [z, w] : m.zones) e.zones.push_back({z, w});
    made.push_back(make(e));
    model[made.back()] = m;
  }
  I4 address = 0, ier = 0;
  auto write = [&](I4 p, I4 z, const Words& w) {
    ASSERT_EQ(moddes(p, z, static_cast<I4>(w.size()), w.data(), 1, address, ier), 0);
    model[p].zones[z] = w;
  };
  ASSERT_EQ(supdes(made[0], 4, 1, ier), 0);  // removed: its block freed
  model[made[0]].zones.erase(4);
  write(made[1], 2, words(40, 41));  // grown past its neighbour: moved
  write(made[3], 4, words(3, 43));   // new, into a freed block
  write(made[5], 2, words(2, 45));   // shrunk in place
  ASSERT_EQ(mbueff(made[4], ier), 0);
  model[made[4]].erased = true;
  model[made[4]].zones.clear();
  write(made[6], 7, words(5, 47));
  {
    cdb::NewElement e;  // made after the erasure: its zones may take the freed blocks
    e.type = 9;
    e.subtype = 3;
    e.zones.push_back({2, words(4, 9)});
    made.push_back(make(e));
    model[made.back()] = Model{9, 3, false, {{2, words(4, 9)}}};
  }
  const I4 kBase = 1000000;  // pointer = 1 000 000 + number
  std::vector<I4> pointers = made;
  for (I4 p : {0, -1, kBase, made.back() + 1, made.back() + 2, std::numeric_limits<I4>::max(),
               std::numeric_limits<I4>::min()})
    pointers.push_back(p);
  for (I4 p : pointers) {
    SCOPED_TRACE(p);
    const auto it = model.find(p);
    const bool known = it != model.end();
    const bool alive = known && !it->second.erased;
    for (I4 z : {0, 1, 2, 3, 4, 7, 255, 256}) {
      SCOPED_TRACE(z);
      const Words* expected = nullptr;
      if (alive && it->second.zones.count(z)) expected = &it->second.zones.at(z);
      I4 a = -1, length = -1, viewWords = -1;
      const std::byte* view = cdb::zone(p, z, viewWords);
      if (expected) {
        ASSERT_EQ(adres1(p, z, a, length), 0);
        ASSERT_EQ(length, static_cast<I4>(expected->size()));
        EXPECT_EQ(std::memcmp(blk::zoneStart(a), expected->data(), expected->size() * 8), 0);
        EXPECT_EQ(view, blk::zoneStart(a));
        EXPECT_EQ(viewWords, length);
      } else {
        EXPECT_EQ(adres1(p, z, a, length), 1);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(viewWords, 0);
      }
    }
    I4 type = -1, subtype = -1;
    lectyp(p, type, subtype);
    EXPECT_EQ(type, alive ? it->second.type : 0);
    EXPECT_EQ(subtype, alive ? it->second.subtype : 0);
    // The element's number, when p is a pointer at all, names it again.
    const I4 number = p > kBase ? p - kBase : (p == kBase ? 0 : p);
    I4 back = -1;
    ier = -1;
    EXPECT_EQ(giucnz(number, back, ier), alive ? 0 : 1);
    EXPECT_EQ(back, alive ? p : 0);
    EXPECT_EQ(ier, alive ? 0 : (known ? 3 : 27));
  }
}

}  // namespace

// The owner of an address is found through the index of zone blocks, which follows a zone
// that moves as it grows and forgets zones that are removed or whose element is erased.
TEST(CdbZoneIndex, OwnerFollowsMovesAndForgetsRemovedZones) {
  host::reset();
  const I4 p = cdbtest::plane(1.5);
  I4 words = 0;
  const std::byte* first = cdb::zone(p, 2, words);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(words, 9);
  for (std::size_t byte : {std::size_t{0}, std::size_t{71}}) {
    const auto o = cdb::zoneOwning(first + byte);
    ASSERT_TRUE(o) << byte;
    EXPECT_EQ(o->element, p);
    EXPECT_EQ(o->zone, 2);
  }
  EXPECT_FALSE(cdb::zoneOwning(first + 72));  // one past the last word
  // A second zone, then zone 2 grown past its block: the old block is no longer zone 2's.
  const std::vector<R8> text(4, 2.0);
  I4 address = 0, ier = 0;
  ASSERT_EQ(ajodes(p, 4, 4, text.data(), 1, address, ier), 0);
  const std::byte* textZone = cdb::zone(p, 4, words);
  ASSERT_TRUE(cdb::zoneOwning(textZone + 8));
  EXPECT_EQ(cdb::zoneOwning(textZone + 8)->zone, 4);
  const std::vector<R8> longer(200, 3.0);
  ASSERT_EQ(moddes(p, 2, 200, longer.data(), 1, address, ier), 0);
  const std::byte* moved = cdb::zone(p, 2, words);
  ASSERT_EQ(words, 200);
  const auto atEnd = cdb::zoneOwning(moved + 8 * 199);
  ASSERT_TRUE(atEnd);
  EXPECT_EQ(atEnd->zone, 2);
  if (moved != first) {
    const auto old = cdb::zoneOwning(first);
    EXPECT_TRUE(!old || old->zone != 2 || cdb::zone(p, 2, words) == first);
  }
  ASSERT_EQ(supdes(p, 4, 1, ier), 0);
  EXPECT_FALSE(cdb::zoneOwning(textZone + 8));
  ASSERT_EQ(mbueff(p, ier), 0);
  EXPECT_FALSE(cdb::zoneOwning(moved));
}

// A zone that grows is found by its owner at its new words, whether it grew where it lay
// (nothing after it) or moved (a neighbour after it), and its old place no longer is.
TEST(CdbZoneIndex, AGrownZoneIsOwnedWhereverItGrew) {
  struct Case {
    const char* name;
    bool neighbourAfter;
  };
  for (const Case& c : {Case{"grows where it lies", false}, Case{"moves past a neighbour", true}}) {
    SCOPED_TRACE(c.name);
    host::reset();
    const I4 p = cdbtest::plane(1.5);
    if (c.neighbourAfter) cdbtest::plane(2.5);
    I4 words = 0;
    const std::byte* before = cdb::zone(p, 2, words);
    ASSERT_NE(before, nullptr);
    const std::vector<R8> longer(30, 4.0);
    I4 address = 0, ier = 0;
    ASSERT_EQ(moddes(p, 2, 30, longer.data(), 1, address, ier), 0);
    const std::byte* after = cdb::zone(p, 2, words);
    ASSERT_EQ(words, 30);
    EXPECT_EQ(after != before, c.neighbourAfter || testsupport::movingTables());
    for (std::size_t byte : {std::size_t{0}, std::size_t{8 * 29}}) {
      const auto o = cdb::zoneOwning(after + byte);
      ASSERT_TRUE(o) << byte;
      EXPECT_EQ(o->element, p);
      EXPECT_EQ(o->zone, 2);
    }
    EXPECT_FALSE(cdb::zoneOwning(after + 8 * 30));
    if (after != before) {
      const auto old = cdb::zoneOwning(before);
      EXPECT_TRUE(!old || old->element != p);
    }
  }
}

namespace {

struct PlainZone {
  const std::byte* first;
  I4 words;
  I4 element;
  I4 zone;
};

// Every present zone of every live element, read zone by zone.
std::vector<PlainZone> everyZone() {
  std::vector<PlainZone> out;
  cdb::forEachLive([&](I4 p) {
    for (I4 z = 1; z <= 255; ++z) {
      I4 words = 0;
      if (const std::byte* first = cdb::zone(p, z, words); first != nullptr && words > 0)
        out.push_back({first, words, p, z});
    }
  });
  return out;
}

// The lookup against a plain scan of every zone, at each zone's first and last byte, one
// past its last word, and at the addresses zones had before they moved, went or were erased.
void expectOwnersAsAScanFinds(const std::vector<const std::byte*>& stale) {
  const std::vector<PlainZone> zones = everyZone();
  std::vector<const std::byte*> queries = stale;
  for (const PlainZone& z : zones) {
    queries.push_back(z.first);
    queries.push_back(z.first + 8 * z.words - 1);
    queries.push_back(z.first + 8 * z.words);
  }
  for (const std::byte* a : queries) {
    const PlainZone* want = nullptr;
    for (const PlainZone& z : zones)
      if (a >= z.first && a < z.first + 8 * z.words) want = &z;
    const auto got = cdb::zoneOwning(a);
    ASSERT_EQ(got.has_value(), want != nullptr) << static_cast<const void*>(a);
    if (want) {
      EXPECT_EQ(got->element, want->element);
      EXPECT_EQ(got->zone, want->zone);
    }
  }
}

}  // namespace

// Many elements defined, their zones added, grown past their neighbours, removed and their
// elements erased, in two rounds: the owners are those a scan of every zone finds.
TEST(CdbZoneIndex, OwnersMatchAPlainScanAfterManyChanges) {
  host::reset();
  std::vector<const std::byte*> stale;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<I4> made;
    for (int k = 0; k < 40; ++k) {
      const I4 p = cdbtest::plane(R8(k));
      made.push_back(p);
      I4 address = 0, ier = 0;
      if (k % 3 == 0) {
        const std::vector<R8> text(std::size_t(k % 7 + 1), R8(k));
        ASSERT_EQ(ajodes(p, 4, I4(text.size()), text.data(), 1, address, ier), 0);
      }
    }
    for (std::size_t k = 0; k < made.size(); ++k) {
      const I4 p = made[k];
      I4 words = 0, address = 0, ier = 0;
      const std::byte* before = cdb::zone(p, 2, words);
      if (k % 4 == 1) {
        const std::vector<R8> longer(30 + k, 1.0);
        ASSERT_EQ(moddes(p, 2, I4(longer.size()), longer.data(), 1, address, ier), 0);
        if (cdb::zone(p, 2, words) != before) stale.push_back(before);
      } else if (k % 5 == 2) {
        ASSERT_EQ(supdes(p, 2, 1, ier), 0);
        stale.push_back(before);
      } else if (k % 6 == 3) {
        ASSERT_EQ(mbueff(p, ier), 0);
        stale.push_back(before);
      }
    }
    expectOwnersAsAScanFinds(stale);
  }
}
