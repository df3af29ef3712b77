// The paged index of zone blocks against a plain list scanned in full: the same entry at or
// below every address after runs of appends, insertions between keys, replacements, erasures
// and reuses of freed keys, across page splits and merges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "host/cdb/zoneindex.h"

namespace {

using cdb::store::ZoneIndex;
using cdb::store::ZoneKey;

// Applies the same operations to a ZoneIndex and to Plain, an unsorted list simple enough to be
// right at a glance, then asks both the same addresses. The test's set and erase helpers keep the
// two in step. Keys are picked from Plain or from the list of freed keys, never from the index, so
// a wrong index cannot steer its own test. Each case first appends its entries, then runs its
// steps in turn for the given number of rounds.
struct Plain {
  std::vector<ZoneIndex::Entry> entries;
  void set(std::uintptr_t key, ZoneKey owner) {
    for (auto& e : entries)
      if (e.key == key) {
        e.owner = owner;
        return;
      }
    entries.push_back({key, owner});
  }
  void erase(std::uintptr_t key) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == key; }),
                  entries.end());
  }
  // The greatest key at or below a, by a scan of every entry.
  const ZoneIndex::Entry* atOrBelow(std::uintptr_t a) const {
    const ZoneIndex::Entry* best = nullptr;
    for (const auto& e : entries)
      if (e.key <= a && (best == nullptr || e.key > best->key)) best = &e;
    return best;
  }
};

void expectSame(const ZoneIndex& index, const Plain& plain) {
  ASSERT_EQ(index.size(), plain.entries.size());
  // The ends of the address range are asked even when there are no entries, where both sides must
  // answer null.
  std::vector<std::uintptr_t> queries = {0, 1, ~std::uintptr_t{0}};
  for (const auto& e : plain.entries) {
    queries.push_back(e.key);
    // One below a key must give the previous entry, or none for the lowest key, and one above must
    // still give this entry unless the next key is there.
    queries.push_back(e.key - 1);
    queries.push_back(e.key + 1);
  }
  for (std::uintptr_t a : queries) {
    const auto* want = plain.atOrBelow(a);
    const auto* got = index.atOrBelow(a);
    ASSERT_EQ(got != nullptr, want != nullptr) << a;
    if (want != nullptr) {
      EXPECT_EQ(got->key, want->key) << a;
      EXPECT_EQ(got->owner.element, want->owner.element) << a;
      EXPECT_EQ(got->owner.zone, want->owner.zone) << a;
    }
  }
}

enum class Op { Append, Insert, Replace, Erase, EraseAbsent, EraseFirst, EraseLast, Reuse };

struct Case {
  const char* name;
  int entries;                 // appended first, keys 16 apart
  std::vector<Op> steps;       // then applied in turn, each `repeat` times
  int repeat;
};

TEST(ZoneIndex, FindsWhatAPlainScanFinds) {
  const std::vector<Case> cases = {
      {"empty", 0, {Op::EraseAbsent}, 1},
      {"one entry, erased and reused", 1, {Op::EraseFirst, Op::Reuse, Op::Replace}, 1},
      {"appends across many pages", 700, {Op::Append}, 50},
      {"insertions between keys split pages", 100, {Op::Insert}, 400},
      {"equal keys replace their owner", 150, {Op::Replace}, 200},
      {"first and last erased in turn", 300, {Op::EraseFirst, Op::EraseLast}, 140},
      {"erasures merge pages", 500, {Op::Erase, Op::Erase, Op::EraseAbsent}, 160},
      {"erasures and reuses", 400, {Op::Erase, Op::Reuse, Op::Insert, Op::Append}, 300},
      {"emptied to none, then filled again", 130, {Op::Erase, Op::Erase, Op::Reuse}, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded anew for each case, so that its draws do not depend on the cases run before it.
    std::mt19937 random(17);
    ZoneIndex index;
    Plain plain;
    std::vector<std::uintptr_t> freed;
    std::uintptr_t next = 4096;
    I4 owner = 1;
    auto set = [&](std::uintptr_t key) {
      // The element number grows with every call, so a replaced owner always differs from the old
      // one. The zone stays within 1 to 255: owner 254 gives 255, owner 255 gives 1.
      const ZoneKey k{owner, owner % 255 + 1};
      ++owner;
      index.set(key, k);
      plain.set(key, k);
    };
    auto erase = [&](std::uintptr_t key) {
      index.erase(key);
      plain.erase(key);
      freed.push_back(key);
    };
    // Needs at least one entry, as the remainder by zero is undefined; callers check first.
    auto someKey = [&] { return plain.entries[random() % plain.entries.size()].key; };
    for (int k = 0; k < c.entries; ++k, next += 16) set(next);
    expectSame(index, plain);
    for (int r = 0; r < c.repeat; ++r) {
      for (Op op : c.steps) {
        switch (op) {
          case Op::Append:
            set(next);
            next += 16;
            break;
          case Op::Insert: {  // a key between two (or below every one)
            // Lands 1 to 7 below an existing key, inside the 16 between appended keys.
            const std::uintptr_t key = plain.entries.empty() ? next : someKey() - 1 - random() % 7;
            // The drawn key may be taken already: with 4105 and 4112 present, 7 below 4112 is
            // 4105. Setting it would be a replacement, so it is skipped.
            if (plain.atOrBelow(key) == nullptr || plain.atOrBelow(key)->key != key) set(key);
            break;
          }
          case Op::Replace:
            if (!plain.entries.empty()) set(someKey());
            break;
          case Op::Erase:
            if (!plain.entries.empty()) erase(someKey());
            break;
          case Op::EraseAbsent:
            // Appended keys are multiples of 16 from 4096 up, so next + 8 lies above them all and
            // 1 below. Plain is left alone, and the size check shows if the index dropped
            // something.
            index.erase(next + 8);
            index.erase(1);
            break;
          case Op::EraseFirst:
          case Op::EraseLast:
            if (!plain.entries.empty()) {
              // Plain keeps its entries in the order they were added, so the lowest and highest
              // keys must be searched for.
              auto by = [](const auto& a, const auto& b) { return a.key < b.key; };
              const auto it = op == Op::EraseFirst ? std::min_element(plain.entries.begin(), plain.entries.end(), by)
                                                   : std::max_element(plain.entries.begin(), plain.entries.end(), by);
              erase(it->key);
            }
            break;
          case Op::Reuse:
            if (!freed.empty()) {
              const std::uintptr_t key = freed[random() % freed.size()];
              // A freed key may have been set again since, and may be in the list twice, so its
              // absence is checked first.
              if (plain.atOrBelow(key) == nullptr || plain.atOrBelow(key)->key != key) set(key);
            }
            break;
        }
      }
      // A full comparison scans every entry for about three queries per entry, so it runs in
      // rounds 0, 37, 74 and so on. The one after the loop covers the last rounds.
      if (r % 37 == 0) expectSame(index, plain);
    }
    expectSame(index, plain);
  }
}

}  // namespace
