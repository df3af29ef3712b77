// First-fit allocator over the heap of the region R, with guard words and a ledger.

#include "core/memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORK7_HOST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZORK7_HOST_ASAN 1
#endif
#ifdef ZORK7_HOST_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "core/recycler.h"
#include "core/state.h"
#include "host.h"
#include "hosttest.h"

namespace host::mem {
namespace {

constexpr std::uintptr_t kGranule = 8;
constexpr std::uint64_t kGuard = 0x5AFE5AFE5AFE5AFEull;
#if defined(ZORK7_HOST_ASAN) || !defined(NDEBUG)
constexpr bool kCheckingBuild = true;
#else
constexpr bool kCheckingBuild = false;
#endif

std::uintptr_t alignDown(std::uintptr_t a) { return a & ~(kGranule - 1); }
std::uintptr_t alignUp(std::uintptr_t a) { return (a + kGranule - 1) & ~(kGranule - 1); }

struct Block {
  Use use;
  std::uintptr_t extent;  // first byte of the leading guard word
  std::uintptr_t end;     // one past the trailing guard word
  std::uintptr_t payload;
  std::size_t bytes;
};

// The live blocks by handle: open addressing with linear probing over a power-of-two
// table kept at most half full.  Handles are consecutive: taken as their own hash they
// would fill one run of slots, and each erase would walk the whole run; a multiplicative
// hash spreads them.
class BlockTable {
 public:
  Block* find(I4 handle) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = slotOf(handle);; i = (i + 1) & mask()) {
      if (slots_[i].handle == 0) return nullptr;  // so never for handle 0
      if (slots_[i].handle == handle) return &slots_[i].block;
    }
  }
  void insert(I4 handle, const Block& b) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    std::size_t i = slotOf(handle);
    while (slots_[i].handle != 0) i = (i + 1) & mask();
    slots_[i] = Slot{handle, b};
    ++count_;
  }
  void erase(I4 handle) {
    std::size_t i = slotOf(handle);
    while (slots_[i].handle != handle) i = (i + 1) & mask();
    // Backward shift: each later entry of the run moves into the hole unless its own slot
    // lies cyclically after the hole.
    for (std::size_t j = (i + 1) & mask(); slots_[j].handle != 0; j = (j + 1) & mask()) {
      const std::size_t home = slotOf(slots_[j].handle);
      if (((j - home) & mask()) >= ((j - i) & mask())) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i].handle = 0;
    --count_;
  }
  void clear() {
    slots_.clear();
    count_ = 0;
  }
  std::size_t size() const { return count_; }
  std::size_t capacity() const { return slots_.size(); }
  template <class F>
  void forEach(F f) const {
    for (const Slot& s : slots_)
      if (s.handle != 0) f(s.handle, s.block);
  }

 private:
  struct Slot {
    I4 handle = 0;  // 0: empty
    Block block{};
  };
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t slotOf(I4 handle) const {
    const std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::uint32_t>(handle)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> shift_);
  }
  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    count_ = 0;
    for (const Slot& s : old)
      if (s.handle != 0) insert(s.handle, s.block);
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;  // 64 - log2 of the slots
};

// A free extent [start, end) whose bytes from `clean` on are known to be zero (never handed
// out since R was mapped, or cleared when given back); below it they may hold anything.
// The fields are mutable: an extent whose start moves within the gap between its
// neighbours keeps its place in the tree, so its node is changed in place.
struct FreeExtent {
  mutable std::uintptr_t start;
  mutable std::uintptr_t end;
  mutable std::uintptr_t clean;
};
// Free extents ordered by start, looked up by an address.
struct ByStart {
  using is_transparent = void;
  bool operator()(const FreeExtent& a, const FreeExtent& b) const { return a.start < b.start; }
  bool operator()(const FreeExtent& a, std::uintptr_t b) const { return a.start < b; }
  bool operator()(std::uintptr_t a, const FreeExtent& b) const { return a < b.start; }
};

using FreeSet = std::set<FreeExtent, ByStart, host::Recycler<FreeExtent>>;

// Size classes of spans: 2^0 to 2^63 bytes.
constexpr std::size_t kClasses = 64;

// Slots the block table keeps through a release of every block.
constexpr std::size_t kKeptBlockSlots = 16384;

struct Heap {
  std::uintptr_t start = 0, end = 0;
  // The window of bases (R and the anchor image), fixed once R is placed.
  std::uintptr_t regionLo = 0, regionHi = 0, imageLo = 0, imageHi = 0;
  // The free extents [start, end) by start, apart and unjoined.  A tree, not a sorted array:
  // with many tables live, an insertion in the middle must not move the rest.
  FreeSet free;
  // By size class c: no free extent starting below wideFrom[c] spans 2^c bytes or more, so
  // a first fit for a block of at least 2^c bytes may start its walk there.  Rising with c.
  // Entry kClasses is no class: the largest address, where the raise of the larger
  // classes' hints stops.
  std::array<std::uintptr_t, kClasses + 1> wideFrom{};
  BlockTable blocks;
  I4 nextHandle = 1;
  I4 refuseAt = 0;     // injector: refuse request number refuseAt (0: disarmed)
  I4 requests = 0;     // requests since the injector was last armed
  bool refused = false;
  // Freed space is filled with 0xFF (checking builds and the tests' switch).
  bool fillFreed = kCheckingBuild;
  // Moving mode: every growth moves its block; the old extent is poisoned and held back
  // from reuse (oldest first given back once the held bytes pass a quarter of the heap).
  bool growthMoves = false;
  std::deque<std::pair<std::uintptr_t, std::uintptr_t>> quarantine;
  std::size_t quarantined = 0;
};

[[gnu::always_inline]] inline Heap& heap() {
  static Heap h;
  return h;
}

// The extent [lo, hi) a block of `bytes` needs when its payload starts at `payload`.
std::uintptr_t extentStart(std::uintptr_t payload) { return alignDown(payload) - kGranule; }
std::uintptr_t extentEnd(std::uintptr_t payload, std::size_t bytes) {
  return alignUp(payload + std::max<std::size_t>(bytes, 1)) + kGranule;
}

// Items of a power of two on a base that fits them (the usual placement).
bool simplePlacement(std::uintptr_t base, std::size_t itemSize) {
  return (itemSize & (itemSize - 1)) == 0 && (base & (std::min<std::size_t>(itemSize, kGranule) - 1)) == 0;
}

// placeFrom for a simple placement: the first item place from lo, then the first 8-aligned
// one (the same where the items are 8 bytes or more).
std::uintptr_t placeSimply(std::uintptr_t lo, std::uintptr_t base, std::size_t itemSize) {
  const std::uintptr_t a = base + ((std::max(lo, base) - base + itemSize - 1) & ~(itemSize - 1));
  return itemSize < kGranule ? alignUp(a) : a;
}

// placeFrom for any other: out of line, so that a first fit's walk sets up nothing of it
// for the usual placement.
[[gnu::noinline]] std::uintptr_t placeOtherwise(std::uintptr_t lo, std::uintptr_t base, std::size_t itemSize) {
  std::uintptr_t m = lo > base ? (lo - base + itemSize - 1) / itemSize : 0;
  const std::size_t period = kGranule / std::gcd<std::size_t>(itemSize, kGranule);
  for (std::size_t t = 0; t < period; ++t) {
    if ((base + (m + t) * itemSize) % kGranule == 0) return base + (m + t) * itemSize;
  }
  return base + m * itemSize;  // alignment impossible for this base and item size
}

// Lowest payload address >= lo of the form base + m * itemSize (m >= 0), 8-aligned when the
// base and the item size allow it.
std::uintptr_t placeFrom(std::uintptr_t lo, std::uintptr_t base, std::size_t itemSize) {
  return simplePlacement(base, itemSize) ? placeSimply(lo, base, itemSize) : placeOtherwise(lo, base, itemSize);
}

void writeGuards(const Block& b) {
  std::memcpy(reinterpret_cast<void*>(b.extent), &kGuard, sizeof kGuard);
  std::memcpy(reinterpret_cast<void*>(b.end - kGranule), &kGuard, sizeof kGuard);
}

bool guardsIntact(const Block& b) {
  std::uint64_t lo, hi;
  std::memcpy(&lo, reinterpret_cast<const void*>(b.extent), sizeof lo);
  std::memcpy(&hi, reinterpret_cast<const void*>(b.end - kGranule), sizeof hi);
  return lo == kGuard && hi == kGuard;
}

// The free extent `it`, which holds [lo, hi), gives it up; answers where [lo, hi) is known
// zero from (hi: nowhere).  A node keeps its place in the tree when its start moves (no node
// allocated or freed per block).
std::uintptr_t takeFree(Heap& h, FreeSet::iterator it, std::uintptr_t lo, std::uintptr_t hi) {
  auto& fr = h.free;
  const std::uintptr_t fs = it->start, fe = it->end, clean = it->clean;
  if (fs < lo) {
    it->end = lo;
    it->clean = std::min(clean, lo);
    if (hi < fe) fr.emplace_hint(std::next(it), FreeExtent{hi, fe, std::max(clean, hi)});
  } else if (hi < fe) {
    it->start = hi;
    it->clean = std::max(clean, hi);
  } else {
    fr.erase(it);
  }
  return std::clamp(clean, lo, hi);
}

// Size class of a span: the largest c with 2^c <= bytes.
std::size_t sizeClass(std::uintptr_t bytes) { return std::size_t(std::bit_width(bytes) - 1); }

// The free extent [lo, hi) was made or grown: the classes it spans may find room from lo
// (the classes below one already at or below lo are too).
void widened(Heap& h, std::uintptr_t lo, std::uintptr_t hi) {
  for (std::size_t c = sizeClass(hi - lo) + 1; c-- > 0 && h.wideFrom[c] > lo;) h.wideFrom[c] = lo;
}

// End of the last nonzero 8-byte word of [lo, hi) (both 8-aligned); lo when all are zero.
// Zero runs are passed 128 bytes at a time.
std::uintptr_t dirtyEnd(std::uintptr_t lo, std::uintptr_t hi) {
  using Lanes = std::uint64_t __attribute__((vector_size(16), aligned(8), may_alias));
  constexpr std::uintptr_t kRun = 8 * sizeof(Lanes);
  while (hi - lo >= kRun) {
    const auto* v = reinterpret_cast<const Lanes*>(hi - kRun);
    const Lanes any = (v[0] | v[1]) | (v[2] | v[3]) | (v[4] | v[5]) | (v[6] | v[7]);
    if ((any[0] | any[1]) != 0) break;
    hi -= kRun;
  }
  const auto* first = reinterpret_cast<const std::uint64_t*>(lo);
  const auto* p = reinterpret_cast<const std::uint64_t*>(hi);
  while (p > first && p[-1] == 0) --p;
  return reinterpret_cast<std::uintptr_t>(p);
}

// Freed extents up to this size are cleared whole: faster than finding where they were written.
constexpr std::uintptr_t kClearWhole = 1024;

// Clears [lo, hi).
void clearSpan(std::uintptr_t lo, std::uintptr_t hi) { std::memset(reinterpret_cast<void*>(lo), 0, hi - lo); }

// [lo, hi) becomes free; its last word is the trailing guard of the block it belonged to.
// Filled with 0xFF where the freed fill is on; otherwise cleared as far as it was written,
// so that a later block placed there needs no clearing.
void giveFree(Heap& h, std::uintptr_t lo, std::uintptr_t hi) {
  std::uintptr_t clean = lo;
  if (h.fillFreed || h.growthMoves) {
    std::memset(reinterpret_cast<void*>(lo), 0xFF, hi - lo);
    clean = hi;
  } else if (hi - lo <= kClearWhole) {
    std::memset(reinterpret_cast<void*>(lo), 0, hi - lo);
  } else {
    std::memset(reinterpret_cast<void*>(hi - kGranule), 0, kGranule);
    clearSpan(lo, dirtyEnd(lo, hi - kGranule));
  }
  auto& fr = h.free;
  const auto next = fr.lower_bound(lo);
  const bool joinsNext = next != fr.end() && next->start == hi;
  // A joined extent is known zero from the clean part of its last piece, or further down
  // where that piece is clean throughout.
  auto join = [](std::uintptr_t lowerClean, std::uintptr_t upperStart, std::uintptr_t upperClean) {
    return upperClean == upperStart ? lowerClean : upperClean;
  };
  if (next != fr.begin()) {
    const auto prev = std::prev(next);
    if (prev->end == lo) {
      const std::uintptr_t lower = join(prev->clean, lo, clean);
      if (joinsNext) {
        prev->end = next->end;
        prev->clean = join(lower, hi, next->clean);
        fr.erase(next);
      } else {
        prev->end = hi;
        prev->clean = lower;
      }
      widened(h, prev->start, prev->end);
      return;
    }
  }
  if (joinsNext) {
    next->start = lo;
    next->clean = join(clean, hi, next->clean);
    widened(h, lo, next->end);
    return;
  }
  fr.emplace_hint(next, FreeExtent{lo, hi, clean});
  widened(h, lo, hi);
}

void poison(std::uintptr_t lo, std::uintptr_t hi) {
#ifdef ZORK7_HOST_ASAN
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(lo), hi - lo);
#else
  (void)lo, (void)hi;
#endif
}
void unpoison(std::uintptr_t lo, std::uintptr_t hi) {
#ifdef ZORK7_HOST_ASAN
  ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(lo), hi - lo);
#else
  (void)lo, (void)hi;
#endif
}

// The old extent of a moved block in moving mode: filled as freed space, poisoned and held.
void holdBack(Heap& h, std::uintptr_t lo, std::uintptr_t hi) {
  std::memset(reinterpret_cast<void*>(lo), 0xFF, hi - lo);
  poison(lo, hi);
  h.quarantine.emplace_back(lo, hi);
  h.quarantined += hi - lo;
  while (h.quarantined > (h.end - h.start) / 4 && !h.quarantine.empty()) {
    const auto [qlo, qhi] = h.quarantine.front();
    h.quarantine.pop_front();
    h.quarantined -= qhi - qlo;
    unpoison(qlo, qhi);
    giveFree(h, qlo, qhi);
  }
}

void releaseQuarantine(Heap& h) {
  for (const auto& [lo, hi] : h.quarantine) {
    unpoison(lo, hi);
    giveFree(h, lo, hi);
  }
  h.quarantine.clear();
  h.quarantined = 0;
}

// Where a payload goes: its first byte (0 when there is no room) and the free extent it lies in.
struct Room {
  std::uintptr_t payload;
  FreeSet::iterator extent;
};

// Finds room for a payload of `bytes` placed for (base, itemSize).
Room findRoom(Heap& h, std::uintptr_t base, std::size_t itemSize, std::size_t bytes) {
  auto& fr = h.free;
  const std::uintptr_t lo = std::max(h.start + kGranule, base);
  // An extent narrower than two guard words and the payload cannot hold the block.
  const std::size_t least = 2 * kGranule + std::max<std::size_t>(bytes, 1);
  const std::size_t c = sizeClass(least);
  std::uintptr_t& from = h.wideFrom[c];
  // The extents below `from` are all narrower than `least`: the walk passes them by.  From lo
  // at or below `from` it starts at the first extent from `from` on, found at once.
  // The walk covers every extent from `from` up when it starts at or below it; it then
  // raises `from` to the first extent of the class it meets, and the larger classes with it.
  auto it = fr.end();
  bool covers = true;
  if (lo <= from) {
    it = fr.lower_bound(from);
  } else {
    it = fr.upper_bound(lo);
    if (it != fr.begin()) --it;
    if (it != fr.end() && it->start < from) it = fr.lower_bound(from);
    covers = it == fr.begin() || it == fr.end() || it->start <= from || std::prev(it)->start < from;
  }
  std::uintptr_t firstWide = covers ? std::numeric_limits<std::uintptr_t>::max() : 0;
  Room found{0, fr.end()};
  for (; it != fr.end(); ++it) {
    const std::uintptr_t width = it->end - it->start;
    if (width >> c != 0 && firstWide > it->start) firstWide = it->start;
    if (width < least) continue;
    const std::uintptr_t a = placeFrom(std::max(it->start + kGranule, lo), base, itemSize);
    if (extentEnd(a, bytes) <= it->end) {
      found = Room{a, it};
      break;
    }
  }
  if (covers) {
    from = firstWide;
    for (std::size_t k = c + 1; h.wideFrom[k] < firstWide; ++k) h.wideFrom[k] = firstWide;
  }
  return found;
}

bool positionFits(std::uintptr_t payload, std::uintptr_t base, std::size_t itemSize) {
  // (payload - base) / itemSize + 1 <= the largest I4, without the division
  return payload >= base && payload - base < std::uintptr_t(std::numeric_limits<I4>::max()) * itemSize;
}

bool inWindow(const Heap& h, std::uintptr_t base) {
  return (base >= h.regionLo && base < h.regionHi) || (base >= h.imageLo && base < h.imageHi);
}

// gcd(itemSize, 8) for itemSize > 0: the lowest set bit, at most 8.
std::size_t itemAlignment(std::size_t itemSize) { return std::min<std::size_t>(itemSize & (~itemSize + 1), kGranule); }

bool fitsItems(std::uintptr_t base, std::size_t itemSize) {
  return itemSize != 0 && (base & (itemAlignment(itemSize) - 1)) == 0;  // a power of two
}

// Clears [lo, hi) where it lies below `clean` (from there on it is zero already).
void clearBelow(std::uintptr_t lo, std::uintptr_t hi, std::uintptr_t clean) {
  hi = std::min(hi, clean);
  if (lo < hi) clearSpan(lo, hi);
}

}  // namespace

bool admitRequest() {
  Heap& h = heap();
  ++h.requests;
  if (h.refuseAt != 0 && h.requests == h.refuseAt) {
    h.refused = true;
    return false;
  }
  return true;
}

bool baseInWindow(std::uintptr_t base) { return inWindow(heap(), base); }

bool baseFitsItems(std::uintptr_t base, std::size_t itemSize) { return fitsItems(base, itemSize); }

I4 allocate(Use use, std::uintptr_t base, std::size_t itemSize, std::size_t bytes, std::byte** at) {
  host::ensureInit();
  Heap& h = heap();
  if (!fitsItems(base, itemSize) || !inWindow(h, base) || bytes > h.end - h.start) return 0;
  const Room room = findRoom(h, base, itemSize, bytes);
  const std::uintptr_t a = room.payload;
  if (a == 0 || !positionFits(a, base, itemSize)) return 0;
  Block b{use, extentStart(a), extentEnd(a, bytes), a, bytes};
  clearBelow(b.extent + kGranule, b.end - kGranule, takeFree(h, room.extent, b.extent, b.end));
  writeGuards(b);
  if (h.nextHandle == std::numeric_limits<I4>::max()) return 0;
  I4 handle = h.nextHandle++;
  h.blocks.insert(handle, b);
  if (at != nullptr) *at = reinterpret_cast<std::byte*>(b.payload);
  return handle;
}

bool resize(I4 handle, std::uintptr_t base, std::size_t itemSize, std::size_t bytes) {
  Heap& h = heap();
  Block* found = h.blocks.find(handle);
  if (found == nullptr || !fitsItems(base, itemSize) || !inWindow(h, base) || bytes > h.end - h.start)
    return false;
  Block& b = *found;
  const std::uintptr_t a = b.payload;
  const bool mustMove = h.growthMoves && bytes > b.bytes;
  if (!mustMove && a >= base && (a - base) % itemSize == 0 && positionFits(a, base, itemSize)) {
    const std::uintptr_t newEnd = extentEnd(a, bytes);
    if (newEnd <= b.end) {  // shrink (or same) in place: the payload's end to the guard cleared
      if (newEnd < b.end) giveFree(h, newEnd, b.end);
      b.end = newEnd;
      clearBelow(a + std::min(bytes, b.bytes), b.end - kGranule, b.end);
    } else {
      const auto next = h.free.find(b.end);
      if (next == h.free.end() || next->end < newEnd) goto move;
      // The old slack and trailing guard, then the space taken where it may be dirty.
      const std::uintptr_t oldEnd = b.end;
      clearBelow(a + b.bytes, oldEnd, oldEnd);
      clearBelow(oldEnd, newEnd - kGranule, takeFree(h, next, oldEnd, newEnd));
      b.end = newEnd;
    }
    b.bytes = bytes;
    writeGuards(b);
    return true;
  }
move : {
  const Room room = findRoom(h, base, itemSize, bytes);
  const std::uintptr_t na = room.payload;
  if (na == 0 || !positionFits(na, base, itemSize)) return false;
  Block nb{b.use, extentStart(na), extentEnd(na, bytes), na, bytes};
  const std::uintptr_t clean = takeFree(h, room.extent, nb.extent, nb.end);
  const std::size_t kept = std::min(bytes, b.bytes);
  // Past its last nonzero word the old payload is zero, as the new one must read: only the
  // words before it move.
  std::size_t moved = kept;
  if (kept > kClearWhole && (b.payload | kept) % kGranule == 0) moved = dirtyEnd(b.payload, b.payload + kept) - b.payload;
  std::memcpy(reinterpret_cast<void*>(na), reinterpret_cast<const void*>(b.payload), moved);
  clearBelow(nb.extent + kGranule, na, clean);
  clearBelow(na + moved, nb.end - kGranule, clean);
  writeGuards(nb);
  if (h.growthMoves)
    holdBack(h, b.extent, b.end);
  else
    giveFree(h, b.extent, b.end);
  b = nb;
  return true;
}
}

namespace {
void drop(Heap& h, I4 handle, const Block& b) {
  giveFree(h, b.extent, b.end);
  h.blocks.erase(handle);
}
}  // namespace

bool release(I4 handle) {
  Heap& h = heap();
  const Block* b = h.blocks.find(handle);
  if (b == nullptr) return false;
  drop(h, handle, *b);
  return true;
}

bool release(I4 handle, Use u) {
  Heap& h = heap();
  const Block* b = h.blocks.find(handle);
  if (b == nullptr || b->use != u) return false;
  drop(h, handle, *b);
  return true;
}

bool live(I4 handle) { return heap().blocks.find(handle) != nullptr; }

Use use(I4 handle) {
  const Block* b = heap().blocks.find(handle);
  if (b == nullptr) throw std::out_of_range("host::mem::use: unknown handle");
  return b->use;
}

std::byte* address(I4 handle) {
  const Block* b = heap().blocks.find(handle);
  return b == nullptr ? nullptr : reinterpret_cast<std::byte*>(b->payload);
}

std::size_t size(I4 handle) {
  const Block* b = heap().blocks.find(handle);
  return b == nullptr ? 0 : b->bytes;
}

I4 positionOf(I4 handle, std::uintptr_t base, std::size_t itemSize) {
  const Block* b = heap().blocks.find(handle);
  if (b == nullptr || itemSize == 0) return 0;
  return positionAt(reinterpret_cast<const std::byte*>(b->payload), base, itemSize);
}

std::vector<BlockInfo> blocks(Use u) {
  std::vector<BlockInfo> out;
  heap().blocks.forEach([&](I4 handle, const Block& b) {
    if (b.use == u) out.push_back({handle, b.use, b.payload, b.bytes});
  });
  std::sort(out.begin(), out.end(), [](const BlockInfo& x, const BlockInfo& y) { return x.handle < y.handle; });
  return out;
}

std::size_t countLive(Use u) {
  std::size_t n = 0;
  heap().blocks.forEach([&](I4, const Block& b) { n += b.use == u; });
  return n;
}

std::vector<I4> damagedBlocks() {
  std::vector<I4> out;
  heap().blocks.forEach([&](I4 handle, const Block& b) {
    if (!guardsIntact(b)) out.push_back(handle);
  });
  std::sort(out.begin(), out.end());
  return out;
}

void initHeap(std::uintptr_t heapStart, std::uintptr_t heapEnd) {
  Heap& h = heap();
  h.start = alignUp(heapStart);
  h.end = alignDown(heapEnd);
  h.regionLo = host::regionStart();
  h.regionHi = h.regionLo + host::regionBytes();
  h.imageLo = host::anchorImageStart();
  h.imageHi = host::anchorImageEnd();
  h.blocks.clear();
  h.free.clear();
  h.wideFrom.fill(h.start);
  h.wideFrom[kClasses] = std::numeric_limits<std::uintptr_t>::max();
  unpoison(h.start, h.end);
  h.quarantine.clear();
  h.quarantined = 0;
  // Anonymous memory: zero until first handed out.
  h.free.insert(FreeExtent{h.start, h.end, h.start});
}

void releaseAll() {
  Heap& h = heap();
  std::vector<I4> handles;
  handles.reserve(h.blocks.size());
  h.blocks.forEach([&](I4 handle, const Block&) { handles.push_back(handle); });
  std::sort(handles.begin(), handles.end());
  for (I4 handle : handles) release(handle);
  releaseQuarantine(h);
  // A table grown by one large run would otherwise stay that wide, and every later walk
  // over the live blocks (the tests' counts and checks) would scan all of it.
  if (h.blocks.capacity() > kKeptBlockSlots) h.blocks.clear();
}

}  // namespace host::mem

namespace hosttest {

void refuseAllocation(I4 n) {
  auto& h = host::mem::heap();
  h.refuseAt = n < 0 ? 0 : n;
  h.requests = 0;
  h.refused = false;
}

I4 allocationRequests() { return host::mem::heap().requests; }

void setGrowthMoves(bool on) {
  auto& h = host::mem::heap();
  if (!on) host::mem::releaseQuarantine(h);
  h.growthMoves = on;
}
bool growthMoves() { return host::mem::heap().growthMoves; }
void setFreedFill(bool on) { host::mem::heap().fillFreed = on; }
bool freedFill() { return host::mem::heap().fillFreed; }
bool refusalGiven() { return host::mem::heap().refused; }

void* rawArea(std::size_t bytes, std::size_t align) {
  const std::uintptr_t base = host::regionStart();
  I4 handle = host::mem::allocate(host::mem::Use::TestArea, base, align, bytes);
  return handle ? host::mem::address(handle) : nullptr;
}

std::vector<I4> checkMemory() { return host::mem::damagedBlocks(); }

std::size_t liveUtilityTableCount() { return host::mem::countLive(host::mem::Use::UtilityTable); }

}  // namespace hosttest
