// Work tables in the host memory: placement relative to any base, growth, refusal, the
// ledger, the injector and the guard words.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "tests/support/moving.h"

namespace {

// A static of the program (which holds the library's statics in this form) used as a base.
alignas(8) I4 staticBase[4];

class WorkTable : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

struct BaseCase {
  const char* name;
  std::byte* (*base)();
  I4 kind;
  std::size_t itemBytes;
};

std::byte* dataBase() { return blk::data().base; }
std::byte* topoloBase() { return blk::topolo(); }
std::byte* topolo240() { return blk::topolo() + 240; }
std::byte* dynarBase() { return blk::dynar(); }
std::byte* staticWords() { return reinterpret_cast<std::byte*>(staticBase); }

TEST_F(WorkTable, ItemJLiesAtBasePlusPositionPlusJMinusTwoItems) {
  const BaseCase cases[] = {
      {"data, 8-byte", dataBase, 3, 8},       {"data, 4-byte", dataBase, 2, 4},
      {"data, bytes", dataBase, 0, 1},        {"topolo, 8-byte", topoloBase, 3, 8},
      {"topolo+240, 16-byte", topolo240, -16, 16}, {"dynar, 20-byte", dynarBase, -20, 20},
      {"program static, 24-byte", staticWords, -24, 24}, {"program static, 63-byte", staticWords, -63, 63},
      {"data, 2-byte", dataBase, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    I4 handle = 0, position = 0;
    ASSERT_EQ(altes(c.base(), c.kind, 10, position, handle), 0);
    EXPECT_GT(handle, 0);
    EXPECT_GE(position, 1);
    const auto live = hosttest::liveTables();
    ASSERT_EQ(live.size(), 1u);
    const std::uintptr_t item1 = addr(c.base()) + (std::uintptr_t(position) - 1) * c.itemBytes;
    EXPECT_EQ(live[0].address, item1);
    EXPECT_EQ(live[0].bytes, 10 * c.itemBytes);
    // The whole table is inside the host memory and starts zeroed.
    EXPECT_GE(item1, host::regionStart());
    EXPECT_LE(item1 + 10 * c.itemBytes, host::regionStart() + host::regionBytes());
    std::byte zeros[63 * 10] = {};
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(item1), zeros, 10 * c.itemBytes), 0);
    if (c.itemBytes % 8 == 0 && addr(c.base()) % 8 == 0) {
      EXPECT_EQ(item1 % 8, 0u);
    }
    EXPECT_EQ(detes(handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// A table of any item size on any base that fits its items lies at the first place the
// plain rule gives past the table before it: the lowest first item at or above the free
// space (past the guard word) and at or above the base, a whole number of items from the
// base, 8-aligned where one of the next few items is.
TEST_F(WorkTable, TablesOfEveryItemSizeTakeTheFirstPlaceTheRuleGives) {
  auto plainPlace = [](std::uintptr_t lo, std::uintptr_t base, std::size_t s) {
    const std::uintptr_t m = lo > base ? (lo - base + s - 1) / s : 0;
    std::size_t period = 8;
    while (period > 1 && s % (8 / period * 2) == 0) period /= 2;  // 8 / gcd(s, 8)
    for (std::size_t t = 0; t < period; ++t)
      if ((base + (m + t) * s) % 8 == 0) return base + (m + t) * s;
    return base + m * s;
  };
  const std::vector<I4> kinds = {0, 1, 2, 3, -1, -2, -3, -4, -5, -6, -8, -12, -16, -20, -24, -32, -40, -64, -100};
  for (const bool aboveTheFloor : {false, true}) {
    for (std::size_t offset = 0; offset < 16; ++offset) {
      for (const I4 kind : kinds) {
        const std::size_t s = kind >= 0 ? std::size_t{1} << kind : std::size_t(-kind);
        SCOPED_TRACE(testing::Message() << (aboveTheFloor ? "base above the floor" : "base below the heap")
                                        << ", offset " << offset << ", item " << s);
        host::reset();
        I4 floorHandle = 0, floorPosition = 0;
        ASSERT_EQ(altes(blk::data().base, 3, 1, floorPosition, floorHandle), 0);
        const std::uintptr_t floor = addr(blk::data().base) + (std::uintptr_t(floorPosition) - 1) * 8;
        std::byte* base = (aboveTheFloor ? reinterpret_cast<std::byte*>(floor) + 4096 : blk::data().base) + offset;
        const std::size_t fits = std::min<std::size_t>(s & (~s + 1), 8);  // gcd(s, 8)
        I4 handle = 0, position = 0;
        hostlog::clear();
        const I4 answer = altes(base, kind, 7, position, handle);
        if (addr(base) % fits != 0) {
          EXPECT_EQ(answer, 1);
          EXPECT_EQ(hosttest::liveTableCount(), 1u);
          continue;
        }
        ASSERT_EQ(answer, 0);
        // The floor table's extent ends past its word and its trailing guard word.
        const std::uintptr_t expected = plainPlace(floor + 16 + 8, addr(base), s);
        EXPECT_EQ(addr(base) + (std::uintptr_t(position) - 1) * s, expected);
        const auto live = hosttest::liveTables();
        ASSERT_EQ(live.size(), 2u);
        EXPECT_EQ(live[1].address, expected);
        EXPECT_EQ(detes(handle), 0);
        EXPECT_EQ(detes(floorHandle), 0);
      }
    }
  }
}

TEST_F(WorkTable, ABaseThatLeavesEveryItemMisalignedIsRefused) {
  std::byte* const word = reinterpret_cast<std::byte*>(hosttest::area<std::uint64_t>(4));  // 8-aligned
  struct Case {
    const char* name;
    I4 kind;
    std::size_t offset;  // of the base past an 8-byte word
    bool granted;
  };
  const Case cases[] = {
      {"doubles, base 4 past a word", 3, 4, false},      {"doubles, base on a word", 3, 0, true},
      {"24-byte records, base 4 past a word", -24, 4, false}, {"4-byte items, base 4 past a word", 2, 4, true},
      {"4-byte items, base 2 past a word", 2, 2, false}, {"12-byte records, base 4 past a word", -12, 4, true},
      {"2-byte items, odd base", 1, 1, false},           {"bytes, odd base", 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hostlog::clear();
    std::byte* const base = word + c.offset;
    const std::size_t size = c.kind >= 0 ? std::size_t{1} << c.kind : std::size_t(-c.kind);
    I4 handle = 0, position = -5;
    const I4 result = altes(base, c.kind, 4, position, handle);
    EXPECT_EQ(result, c.granted ? 0 : 1);
    if (result != 0) {
      EXPECT_EQ(handle, 0);
      EXPECT_EQ(position, -5);
      EXPECT_EQ(hosttest::liveTableCount(), 0u);
      ASSERT_NE(hostlog::last(hostlog::Kind::Warning), nullptr);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Warning)->text.rfind("ALTES: BASE MISALIGNED FOR ITS ITEMS", 0), 0u);
      continue;
    }
    const std::uintptr_t item1 = addr(base) + (std::uintptr_t(position) - 1) * size;
    EXPECT_EQ(item1 % (size % 8 == 0 ? 8 : size % 4 == 0 ? 4 : size % 2 == 0 ? 2 : 1), 0u);
    if (c.kind == 3)  // read and written as doubles: under UBSan a misaligned one would stop here
      for (I4 j = 1; j <= 4; ++j) blk::tableItem<R8>(base, position, j) = 0.5 * j;
    EXPECT_EQ(detes(handle), 0);
  }
  // A table placed for an aligned base is not resized against a misaligned one.
  I4 handle = 0, position = 0;
  ASSERT_EQ(altes(word, 3, 4, position, handle), 0);
  blk::tableItem<R8>(word, position, 1) = 2.5;
  const I4 before = position;
  EXPECT_EQ(altes(word + 4, 3, 100, position, handle), 1);
  EXPECT_EQ(position, before);
  EXPECT_EQ(blk::tableItem<R8>(word, position, 1), 2.5);
  EXPECT_EQ(detes(handle), 0);
}

TEST_F(WorkTable, GrowthKeepsContentsAndMayMove) {
  I4 a = 0, pa = 0, b = 0, pb = 0;
  ASSERT_EQ(altes(blk::data().base, 2, 4, pa, a), 0);
  for (int j = 1; j <= 4; ++j) blk::data().i4()(pa + j - 1) = 100 + j;
  // A neighbour right after it forces the growth to move the table.
  ASSERT_EQ(altes(blk::data().base, 2, 4, pb, b), 0);
  const I4 before = pa;
  ASSERT_EQ(altes(blk::data().base, 2, 1000, pa, a), 0);
  EXPECT_NE(pa, before);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(blk::data().i4()(pa + j - 1), 100 + j);
  for (int j = 5; j <= 1000; ++j) ASSERT_EQ(blk::data().i4()(pa + j - 1), 0) << j;
  // Shrinking in place keeps the first items.
  ASSERT_EQ(altes(blk::data().base, 2, 2, pa, a), 0);
  EXPECT_EQ(blk::data().i4()(pa), 101);
  EXPECT_EQ(blk::data().i4()(pa + 1), 102);
  // Growing again when the space after it is free: stays in place (moves in moving mode).
  const I4 here = pa;
  ASSERT_EQ(altes(blk::data().base, 2, 500, pa, a), 0);
  if (testsupport::movingTables())
    EXPECT_NE(pa, here);
  else
    EXPECT_EQ(pa, here);
  EXPECT_EQ(blk::data().i4()(pa + 2), 0);  // the part cut off by the shrink came back zeroed
  EXPECT_TRUE(hosttest::checkMemory().empty());
  detes(a);
  detes(b);
}

TEST_F(WorkTable, ResizeAgainstAnotherBaseAndKindRecomputesThePosition) {
  I4 h = 0, p = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 8, p, h), 0);
  blk::data().r8()(p) = 2.5;
  ASSERT_EQ(altes(blk::topolo(), 2, 16, p, h), 0);
  EXPECT_EQ(blk::tableItem<I4>(blk::topolo(), p, 1), 0);  // first 4 bytes of the double 2.5
  R8 first;
  std::memcpy(&first, &blk::tableItem<I4>(blk::topolo(), p, 1), 8);
  EXPECT_EQ(first, 2.5);
  detes(h);
}

TEST_F(WorkTable, RefusedRequestsChangeNothing) {
  I4 h = 0, p = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 5, p, h), 0);
  blk::data().r8()(p) = 7.0;
  const I4 handle = h, position = p;
  struct Case {
    const char* name;
    I4 kind, count;
    const void* base;
  };
  int onStack = 0;
  const Case cases[] = {
      {"negative count", 3, -1, blk::data().base},
      {"kind above 3", 4, 5, blk::data().base},
      {"memory exhausted", 3, 1 << 30, blk::data().base},
      {"base outside the window", 3, 5, &onStack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(altes(c.base, c.kind, c.count, p, h), 1);
    EXPECT_EQ(h, handle);
    EXPECT_EQ(p, position);
    EXPECT_EQ(blk::data().r8()(p), 7.0);
  }
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 1u);  // the base outside the window
  I4 unknown = 987654;
  EXPECT_EQ(altes(blk::data().base, 3, 5, p, unknown), 1);
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  detes(h);
}

TEST_F(WorkTable, InjectorRefusesExactlyTheNthRequest) {
  for (I4 n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    host::reset();
    hosttest::refuseAllocation(n);
    I4 h[4] = {}, p = 0;
    for (I4 k = 1; k <= 4; ++k) {
      const I4 answer = altes(blk::data().base, 2, 10 * k, p, h[k - 1]);
      EXPECT_EQ(answer, k == n ? 1 : 0);
      EXPECT_EQ(h[k - 1] == 0, k == n);
    }
    EXPECT_TRUE(hosttest::refusalGiven());
    EXPECT_EQ(hosttest::allocationRequests(), 4);
    EXPECT_EQ(hosttest::liveTableCount(), 3u);
  }
  // A resize counts as a request too, and a refused resize keeps the table.
  host::reset();
  I4 h = 0, p = 0;
  ASSERT_EQ(altes(blk::data().base, 2, 3, p, h), 0);
  blk::data().i4()(p) = 42;
  hosttest::refuseAllocation(1);
  const I4 position = p;
  EXPECT_EQ(altes(blk::data().base, 2, 3000, p, h), 1);
  EXPECT_EQ(p, position);
  EXPECT_EQ(blk::data().i4()(p), 42);
  EXPECT_EQ(altes(blk::data().base, 2, 3000, p, h), 0);  // disarmed after the refusal
  detes(h);
}

TEST_F(WorkTable, LedgerCountsLiveTablesAndReuseOfFreedSpace) {
  I4 h1 = 0, h2 = 0, h3 = 0, p1 = 0, p2 = 0, p3 = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 64, p1, h1), 0);
  ASSERT_EQ(altes(blk::data().base, 3, 64, p2, h2), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 2u);
  EXPECT_LT(h1, h2);
  detes(h1);
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  // The freed space is reused first, with a new handle.
  ASSERT_EQ(altes(blk::data().base, 3, 32, p3, h3), 0);
  EXPECT_EQ(p3, p1);
  EXPECT_GT(h3, h2);
  // Released space reads as 0xFF until reused.
  EXPECT_EQ(blk::data().i8()(p3 + 40), -1);
  detes(h2);
  detes(h3);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  I4 zero = 0;
  EXPECT_EQ(detes(zero), 1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 1u);
}

TEST_F(WorkTable, RepeatedGrowAndReleaseDoesNotGrowTheHeap) {
  if (testsupport::movingTables()) GTEST_SKIP() << "moving mode holds back the places tables leave";
  I4 first = 0;
  for (int round = 0; round < 200; ++round) {
    I4 h = 0, p = 0;
    for (I4 n = 8; n <= 4096; n *= 2) ASSERT_EQ(altes(blk::data().base, 3, n, p, h), 0);
    if (round == 0) first = p;
    EXPECT_EQ(p, first);
    detes(h);
  }
}

// Freed neighbours join into one free extent whatever the order they are freed in, and a
// table goes to the lowest extent that holds it, past the ones too small for it.
TEST_F(WorkTable, FreedNeighboursJoinAndTheLowestFittingPlaceIsTaken) {
  if (testsupport::movingTables()) GTEST_SKIP() << "moving mode holds back the places tables leave";
  constexpr I4 kWords = 64, kExtent = kWords + 2;  // a table's payload and its two guard words
  struct Case {
    const char* name;
    std::vector<int> freed;  // tables 0-4, in this order
    I4 request;
    int at;  // the table whose place the request takes; -1 past the last table
  };
  const Case cases[] = {
      {"joined to the one before", {1, 2}, 2 * kExtent - 2, 1},
      {"joined to the one after", {2, 1}, 2 * kExtent - 2, 1},
      {"joined on both sides", {1, 3, 2}, 3 * kExtent - 2, 1},
      {"apart, the lower one", {3, 1}, kWords, 1},
      {"apart, neither holds it", {1, 3}, kWords + 1, -1},
      {"one word too many for the joined two", {1, 2}, 2 * kExtent - 1, -1},
      {"the first place too small, the second holds it", {1, 3, 4}, 2 * kExtent - 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    I4 h[5] = {}, p[5] = {};
    for (int k = 0; k < 5; ++k) ASSERT_EQ(altes(blk::data().base, 3, kWords, p[k], h[k]), 0);
    for (int k = 1; k < 5; ++k) ASSERT_EQ(p[k] - p[k - 1], kExtent);
    for (const int k : c.freed) {
      detes(h[k]);
      h[k] = 0;
    }
    I4 handle = 0, position = 0;
    ASSERT_EQ(altes(blk::data().base, 3, c.request, position, handle), 0);
    if (c.at >= 0)
      EXPECT_EQ(position, p[c.at]);
    else
      EXPECT_GT(position, p[4]);
    EXPECT_TRUE(hosttest::checkMemory().empty());
    detes(handle);
    for (I4& k : h)
      if (k != 0) detes(k);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// A long run of takes, resizes and releases of 8-byte tables, each placed where a first fit
// over the gaps between the live tables puts it (worked out here from the live tables
// alone, not from the allocator's free list), each new item zero whatever the place held
// before, the ledger the same as the run's own, with freed space filled or not.
TEST_F(WorkTable, ARunOfTakesResizesAndReleasesMatchesAFirstFitOverTheLiveTables) {
  if (testsupport::movingTables()) GTEST_SKIP() << "moving mode moves every growth and holds places back";
  struct Table {
    I4 handle, position, count;
  };
  // Extent of a table of c 8-byte items whose item 1 is word p: the guard words around it.
  auto lo = [](const Table& t) { return I8(t.position) - 1; };
  auto hi = [](const Table& t) { return I8(t.position) + std::max<I8>(t.count, 1) + 1; };
  const bool fillWas = hosttest::freedFill();
  for (const bool fill : {true, false}) {
    SCOPED_TRACE(fill ? "freed space filled" : "freed space left as it was");
    host::reset();
    hosttest::setFreedFill(fill);
    std::mt19937 random(20261229);
    // A first table marks the floor: every later one lies above it.
    std::vector<Table> tables(1);
    ASSERT_EQ(altes(blk::data().base, 3, 1, tables[0].position, tables[0].handle), 0);
    tables[0].count = 1;
    // Lowest word p at which a table of c items fits (a table that moves as it grows still
    // holds its place while the new one is found).
    auto firstFit = [&](I4 c) {
      std::vector<Table> sorted = tables;
      std::sort(sorted.begin(), sorted.end(), [](const Table& x, const Table& y) { return x.position < y.position; });
      for (std::size_t k = 1; k < sorted.size(); ++k)
        if (lo(sorted[k]) - hi(sorted[k - 1]) >= std::max<I8>(c, 1) + 2) return I4(hi(sorted[k - 1]) + 1);
      return I4(hi(sorted.back()) + 1);
    };
    auto fillItems = [](const Table& t) {
      for (I4 j = 1; j <= t.count; ++j) blk::data().i8()(t.position + j - 1) = I8(t.handle) * 100000 + j;
    };
    for (int step = 0; step < 3000; ++step) {
      const unsigned what = random() % 10;
      const I4 c = random() % 4 == 0 ? I4(random() % 400) : I4(random() % 24);
      if (what < 4 || tables.size() < 2) {
        Table t{0, 0, c};
        const I4 expected = firstFit(c);
        ASSERT_EQ(altes(blk::data().base, 3, c, t.position, t.handle), 0);
        ASSERT_EQ(t.position, expected) << "step " << step;
        for (I4 j = 1; j <= c; ++j) ASSERT_EQ(blk::data().i8()(t.position + j - 1), 0) << "step " << step;
        tables.push_back(t);
        fillItems(t);
      } else {
        const std::size_t k = 1 + random() % (tables.size() - 1);
        Table& t = tables[k];
        if (what < 7) {
          I4 expected = t.position;
          if (I8(t.position) + std::max<I8>(c, 1) + 1 > hi(t)) {
            I8 next = std::numeric_limits<I8>::max();
            for (const Table& u : tables)
              if (lo(u) >= hi(t)) next = std::min(next, lo(u));
            if (I8(t.position) + std::max<I8>(c, 1) + 1 > next) expected = firstFit(c);
          }
          std::vector<I8> kept;
          for (I4 j = 1; j <= std::min(t.count, c); ++j) kept.push_back(blk::data().i8()(t.position + j - 1));
          ASSERT_EQ(altes(blk::data().base, 3, c, t.position, t.handle), 0);
          ASSERT_EQ(t.position, expected) << "step " << step;
          for (I4 j = 1; j <= c; ++j)
            ASSERT_EQ(blk::data().i8()(t.position + j - 1), j <= I4(kept.size()) ? kept[std::size_t(j - 1)] : 0)
                << "step " << step << " item " << j;
          t.count = c;
          fillItems(t);
        } else {
          const Table gone = t;
          I4 handle = t.handle;
          ASSERT_EQ(detes(handle), 0);
          tables.erase(tables.begin() + std::ptrdiff_t(k));
          if (fill) {
            for (I4 j = 1; j <= gone.count; ++j) ASSERT_EQ(blk::data().i8()(gone.position + j - 1), -1);
          }
          I4 again = gone.handle;
          hostlog::clear();
          EXPECT_EQ(detes(again), 1);  // released once: unknown from then on
          EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 1u);
        }
      }
    }
    // The ledger is the run's own: every live table, at its place, with its size.
    std::vector<hosttest::LiveTable> expected;
    for (const Table& t : tables)
      expected.push_back({t.handle, addr(blk::data().base) + (std::uintptr_t(t.position) - 1) * 8, std::size_t(t.count) * 8});
    std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) { return x.handle < y.handle; });
    const auto live = hosttest::liveTables();
    ASSERT_EQ(live.size(), expected.size());
    for (std::size_t k = 0; k < live.size(); ++k) {
      EXPECT_EQ(live[k].handle, expected[k].handle);
      EXPECT_EQ(live[k].address, expected[k].address);
      EXPECT_EQ(live[k].bytes, expected[k].bytes);
    }
    EXPECT_EQ(altver(), 0);
  }
  hosttest::setFreedFill(fillWas);
}

// Every new table and every grown part reads as zeros, and no table's bytes change but by
// its own writes, whatever the history: tables of every kind written in full, in part or at
// a single byte, grown in place or moved, shrunk, released, with the freed fill and the
// moving mode switched on and off on the way and resets between.
TEST_F(WorkTable, NewBytesReadAsZerosAndOtherTablesKeepTheirsWhateverTheHistory) {
  struct Table {
    I4 handle = 0, position = 0, kind = 0, count = 0;
    std::vector<unsigned char> bytes;  // what the table must hold
  };
  auto at = [](const Table& t) {
    return blk::data().base + (std::ptrdiff_t(t.position) - 1) * (std::ptrdiff_t(1) << t.kind);
  };
  auto holds = [&](const Table& t) { return t.bytes.empty() || std::memcmp(at(t), t.bytes.data(), t.bytes.size()) == 0; };
  const bool fillWas = hosttest::freedFill(), movesWere = hosttest::growthMoves();
  std::mt19937 random(4172026);
  std::vector<Table> tables;
  auto write = [&](Table& t) {
    const std::size_t n = t.bytes.size();
    if (n == 0) return;
    auto set = [&](std::size_t i) { t.bytes[i] = static_cast<unsigned char>(1 + random() % 255); };
    switch (random() % 4) {
      case 0: break;
      case 1:
        for (std::size_t i = 0; i < n; ++i) set(i);
        break;
      case 2:
        for (std::size_t i = 0, m = random() % n; i <= m; ++i) set(i);
        break;
      default: set(random() % n);
    }
    std::memcpy(at(t), t.bytes.data(), n);
  };
  for (int step = 0; step < 4000; ++step) {
    const unsigned what = random() % 100;
    const I4 kind = I4(random() % 4);
    const I4 count = random() % 3 == 0 ? I4(random() % 4000) >> kind : I4(random() % 40);
    if (what < 2) {
      hosttest::setFreedFill(!hosttest::freedFill());
    } else if (what < 3) {
      hosttest::setGrowthMoves(!hosttest::growthMoves());
    } else if (what < 4) {
      host::reset();
      tables.clear();
    } else if (what < 40 || tables.empty()) {
      Table t;
      t.kind = kind;
      t.count = count;
      ASSERT_EQ(altes(blk::data().base, kind, count, t.position, t.handle), 0) << "step " << step;
      t.bytes.assign(std::size_t(count) << kind, 0);
      ASSERT_TRUE(holds(t)) << "new table, step " << step;
      write(t);
      tables.push_back(std::move(t));
    } else if (what < 75) {
      Table& t = tables[random() % tables.size()];
      const std::size_t kept = std::min(t.bytes.size(), std::size_t(count) << kind);
      t.bytes.resize(std::size_t(count) << kind, 0);
      t.kind = kind;
      t.count = count;
      ASSERT_EQ(altes(blk::data().base, kind, count, t.position, t.handle), 0) << "step " << step;
      ASSERT_TRUE(holds(t)) << "resized table keeping " << kept << " bytes, step " << step;
      write(t);
    } else {
      const std::size_t k = random() % tables.size();
      ASSERT_EQ(detes(tables[k].handle), 0);
      tables.erase(tables.begin() + std::ptrdiff_t(k));
    }
    for (const Table& t : tables) ASSERT_TRUE(holds(t)) << "table " << t.handle << ", step " << step;
  }
  EXPECT_EQ(altver(), 0);
  hosttest::setFreedFill(fillWas);
  hosttest::setGrowthMoves(movesWere);
  host::reset();
}

TEST_F(WorkTable, GuardWordsShowAnOverrun) {
  I4 h = 0, p = 0;
  ASSERT_EQ(altes(blk::data().base, 2, 3, p, h), 0);
  EXPECT_EQ(altver(), 0);
  // Write one item past the end: the trailing guard is hit.
  blk::data().i4()(p + 4) = 1;
  EXPECT_EQ(altver(), 1);
  EXPECT_EQ(hosttest::checkMemory(), std::vector<I4>{h});
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 1u);
  detes(h);
}

TEST_F(WorkTable, DiagnosticTablesAreTheirOwnFamily) {
  I4 h = 0, p = 0;
  ASSERT_EQ(altes8(blk::data().base, 3, 4, p, h), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  I4 copy = h;
  EXPECT_EQ(detes(copy), 1);  // not a table of altes
  EXPECT_EQ(detes64(h), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(WorkTable, ByteAreaServices) {
  char area[16] = "abcdefghijklmno";
  EXPECT_EQ(crccop(area, 5, area + 2), 0);  // overlapping copy
  EXPECT_STREQ(area, "ababcdehijklmno");
  EXPECT_EQ(crcmac(area, 3, 0x141), 0);  // low byte only
  EXPECT_EQ(std::string(area, 4), "AAAb");
  EXPECT_EQ(crccop(area, 0, nullptr), 0);
  EXPECT_EQ(crccop(nullptr, 4, area), 1);
  EXPECT_EQ(crcmac(area, -3, 0), 0);
}

TEST_F(WorkTable, CrcinvReversesItemsInPlace) {
  struct Case {
    I4 itemBytes, count;
  };
  // 24-byte points (the closure test's sides), 4-byte entries (piece lists), odd and even
  // counts, a single item and a byte size that is no power of two.
  for (const Case& c : {Case{24, 5}, Case{24, 4}, Case{4, 7}, Case{4, 1}, Case{3, 6}, Case{1, 9}}) {
    std::vector<unsigned char> area(std::size_t(c.itemBytes * c.count) + 8, 0xEE), expected = area;
    for (std::size_t b = 0; b < std::size_t(c.itemBytes * c.count); ++b) area[b] = static_cast<unsigned char>(b);
    for (I4 k = 0; k < c.count; ++k)
      for (I4 b = 0; b < c.itemBytes; ++b)
        expected[std::size_t(k * c.itemBytes + b)] = area[std::size_t((c.count - 1 - k) * c.itemBytes + b)];
    I4 scratch = 0;
    EXPECT_EQ(crcinv(area.data(), c.itemBytes, c.count, &scratch, area.data()), 0);
    EXPECT_EQ(area, expected) << c.itemBytes << " x " << c.count;  // the bytes after stay 0xEE
  }
  EXPECT_EQ(crcinv(nullptr, 4, 3, nullptr, nullptr), 1);
  EXPECT_EQ(crcinv(nullptr, 4, 0, nullptr, nullptr), 0);
}

TEST_F(WorkTable, IaddrIsTheByteOffsetFromData) {
  EXPECT_EQ(iaddr(blk::data().base), 0);
  EXPECT_EQ(iaddr(blk::topolo()), 0x1000);
  EXPECT_LT(iaddr(staticBase), 0);  // statics lie below the host memory
}

TEST_F(WorkTable, ResetReleasesEverything) {
  I4 h = 0, p = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 4, p, h), 0);
  blk::TOL(1) = 5.0;
  host::reset();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(blk::TOL(1), 1.0e-3);
}

}  // namespace

#include "support/refusal.h"

namespace {

// An operation that takes two tables and must release the first when the second is refused.
I4 takeTwoTables() {
  I4 a = 0, b = 0, p = 0;
  if (altes(blk::data().base, 3, 10, p, a) != 0) return 36;
  if (altes(blk::data().base, 3, 20, p, b) != 0) {
    detes(a);
    return 36;
  }
  detes(b);
  detes(a);
  return 0;
}

TEST(RefusalHarness, VisitsEveryRequestOfAnOperation) {
  const I4 requests = testsupport::refuseEachAllocationInTurn([] { host::reset(); }, takeTwoTables, 36);
  EXPECT_EQ(requests, 2);
}

}  // namespace
