// First-fit allocator over the heap of the region R, with guard words and a ledger.

#include "core/memory.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>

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

#include "host.h"
#include "hosttest.h"

namespace host::mem {
namespace {

constexpr std::uintptr_t kGranule = 8;
constexpr std::uint64_t kGuard = 0x5AFE5AFE5AFE5AFEull;

std::uintptr_t alignDown(std::uintptr_t a) { return a & ~(kGranule - 1); }
std::uintptr_t alignUp(std::uintptr_t a) { return (a + kGranule - 1) & ~(kGranule - 1); }

struct Block {
  Use use;
  std::uintptr_t extent;  // first byte of the leading guard word
  std::uintptr_t end;     // one past the trailing guard word
  std::uintptr_t payload;
  std::size_t bytes;
};

struct Heap {
  std::uintptr_t start = 0, end = 0;
  std::map<std::uintptr_t, std::uintptr_t> free;  // extent start -> extent end
  std::unordered_map<I4, Block> blocks;
  I4 nextHandle = 1;
  I4 refuseAt = 0;     // injector: refuse request number refuseAt (0: disarmed)
  I4 requests = 0;     // requests since the injector was last armed
  bool refused = false;
  // Moving mode: every growth moves its block; the old extent is poisoned and held back
  // from reuse (oldest first given back once the held bytes pass a quarter of the heap).
  bool growthMoves = false;
  std::deque<std::pair<std::uintptr_t, std::uintptr_t>> quarantine;
  std::size_t quarantined = 0;
};

Heap& heap() {
  static Heap h;
  return h;
}

// The extent [lo, hi) a block of `bytes` needs when its payload starts at `payload`.
std::uintptr_t extentStart(std::uintptr_t payload) { return alignDown(payload) - kGranule; }
std::uintptr_t extentEnd(std::uintptr_t payload, std::size_t bytes) {
  return alignUp(payload + std::max<std::size_t>(bytes, 1)) + kGranule;
}

// Lowest payload address >= lo of the form base + m * itemSize (m >= 0), 8-aligned when the
// base and the item size allow it.
std::uintptr_t placeFrom(std::uintptr_t lo, std::uintptr_t base, std::size_t itemSize) {
  std::uintptr_t m = lo > base ? (lo - base + itemSize - 1) / itemSize : 0;
  const std::size_t period = kGranule / std::gcd<std::size_t>(itemSize, kGranule);
  for (std::size_t t = 0; t < period; ++t) {
    if ((base + (m + t) * itemSize) % kGranule == 0) return base + (m + t) * itemSize;
  }
  return base + m * itemSize;  // alignment impossible for this base and item size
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

// The free extents change in place where they can: a node keeps its place in the map when
// its start moves (no node allocated or freed per block).
void takeFree(std::uintptr_t lo, std::uintptr_t hi) {
  auto& fr = heap().free;
  auto it = std::prev(fr.upper_bound(lo));
  const std::uintptr_t fs = it->first, fe = it->second;
  if (fs < lo) {
    it->second = lo;
    if (hi < fe) fr.emplace_hint(std::next(it), hi, fe);
  } else if (hi < fe) {
    const auto hint = std::next(it);
    auto node = fr.extract(it);
    if (!node.empty()) {
      node.key() = hi;
      fr.insert(hint, std::move(node));
    }
  } else {
    fr.erase(it);
  }
}

void giveFree(std::uintptr_t lo, std::uintptr_t hi) {
  std::memset(reinterpret_cast<void*>(lo), 0xFF, hi - lo);
  auto& fr = heap().free;
  const auto next = fr.lower_bound(lo);
  const bool joinsNext = next != fr.end() && next->first == hi;
  if (next != fr.begin()) {
    const auto prev = std::prev(next);
    if (prev->second == lo) {
      prev->second = joinsNext ? next->second : hi;
      if (joinsNext) fr.erase(next);
      return;
    }
  }
  if (joinsNext) {
    const auto hint = std::next(next);
    auto node = fr.extract(next);
    if (!node.empty()) {
      node.key() = lo;
      fr.insert(hint, std::move(node));
    }
    return;
  }
  fr.emplace_hint(next, lo, hi);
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
void holdBack(std::uintptr_t lo, std::uintptr_t hi) {
  Heap& h = heap();
  std::memset(reinterpret_cast<void*>(lo), 0xFF, hi - lo);
  poison(lo, hi);
  h.quarantine.emplace_back(lo, hi);
  h.quarantined += hi - lo;
  while (h.quarantined > (h.end - h.start) / 4 && !h.quarantine.empty()) {
    const auto [qlo, qhi] = h.quarantine.front();
    h.quarantine.pop_front();
    h.quarantined -= qhi - qlo;
    unpoison(qlo, qhi);
    giveFree(qlo, qhi);
  }
}

void releaseQuarantine() {
  Heap& h = heap();
  for (const auto& [lo, hi] : h.quarantine) {
    unpoison(lo, hi);
    giveFree(lo, hi);
  }
  h.quarantine.clear();
  h.quarantined = 0;
}

// Finds room for a payload of `bytes` placed for (base, itemSize); 0 when none.
std::uintptr_t findRoom(std::uintptr_t base, std::size_t itemSize, std::size_t bytes) {
  auto& fr = heap().free;
  const std::uintptr_t lo = std::max(heap().start + kGranule, base);
  auto it = fr.upper_bound(lo);
  if (it != fr.begin()) --it;
  // An extent narrower than two guard words and the payload cannot hold the block.
  const std::size_t least = 2 * kGranule + std::max<std::size_t>(bytes, 1);
  for (; it != fr.end(); ++it) {
    if (it->second - it->first < least) continue;
    std::uintptr_t a = placeFrom(std::max(it->first + kGranule, lo), base, itemSize);
    if (extentEnd(a, bytes) <= it->second) return a;
  }
  return 0;
}

bool positionFits(std::uintptr_t payload, std::uintptr_t base, std::size_t itemSize) {
  return payload >= base && (payload - base) / itemSize + 1 <= std::uintptr_t(std::numeric_limits<I4>::max());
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

bool baseInWindow(std::uintptr_t base) {
  const std::uintptr_t r0 = host::regionStart(), r1 = r0 + host::regionBytes();
  return (base >= r0 && base < r1) || (base >= host::anchorImageStart() && base < host::anchorImageEnd());
}

bool baseFitsItems(std::uintptr_t base, std::size_t itemSize) {
  return itemSize != 0 && base % std::gcd<std::size_t>(itemSize, kGranule) == 0;
}

I4 allocate(Use use, std::uintptr_t base, std::size_t itemSize, std::size_t bytes) {
  host::ensureInit();
  Heap& h = heap();
  if (!baseFitsItems(base, itemSize) || !baseInWindow(base) || bytes > h.end - h.start) return 0;
  std::uintptr_t a = findRoom(base, itemSize, bytes);
  if (a == 0 || !positionFits(a, base, itemSize)) return 0;
  Block b{use, extentStart(a), extentEnd(a, bytes), a, bytes};
  takeFree(b.extent, b.end);
  std::memset(reinterpret_cast<void*>(b.extent + kGranule), 0, b.end - b.extent - 2 * kGranule);
  writeGuards(b);
  if (h.nextHandle == std::numeric_limits<I4>::max()) return 0;
  I4 handle = h.nextHandle++;
  h.blocks.emplace(handle, b);
  return handle;
}

bool resize(I4 handle, std::uintptr_t base, std::size_t itemSize, std::size_t bytes) {
  Heap& h = heap();
  auto it = h.blocks.find(handle);
  if (it == h.blocks.end() || !baseFitsItems(base, itemSize) || !baseInWindow(base) || bytes > h.end - h.start)
    return false;
  Block& b = it->second;
  const std::uintptr_t a = b.payload;
  const bool mustMove = h.growthMoves && bytes > b.bytes;
  if (!mustMove && a >= base && (a - base) % itemSize == 0 && positionFits(a, base, itemSize)) {
    const std::uintptr_t newEnd = extentEnd(a, bytes);
    if (newEnd <= b.end) {  // shrink (or same) in place
      if (newEnd < b.end) giveFree(newEnd, b.end);
      b.end = newEnd;
    } else {
      auto next = h.free.find(b.end);
      if (next == h.free.end() || next->second < newEnd) goto move;
      takeFree(b.end, newEnd);
      b.end = newEnd;
    }
    if (bytes > b.bytes)
      std::memset(reinterpret_cast<void*>(a + b.bytes), 0, bytes - b.bytes);
    // Clear the slack between the payload end and the trailing guard.
    std::uintptr_t tail = a + bytes;
    std::memset(reinterpret_cast<void*>(tail), 0, (b.end - kGranule) - tail);
    b.bytes = bytes;
    writeGuards(b);
    return true;
  }
move : {
  std::uintptr_t na = findRoom(base, itemSize, bytes);
  if (na == 0 || !positionFits(na, base, itemSize)) return false;
  Block nb{b.use, extentStart(na), extentEnd(na, bytes), na, bytes};
  takeFree(nb.extent, nb.end);
  std::memset(reinterpret_cast<void*>(nb.extent + kGranule), 0, nb.end - nb.extent - 2 * kGranule);
  std::memcpy(reinterpret_cast<void*>(na), reinterpret_cast<const void*>(b.payload), std::min(bytes, b.bytes));
  writeGuards(nb);
  if (h.growthMoves)
    holdBack(b.extent, b.end);
  else
    giveFree(b.extent, b.end);
  b = nb;
  return true;
}
}

bool release(I4 handle) {
  Heap& h = heap();
  auto it = h.blocks.find(handle);
  if (it == h.blocks.end()) return false;
  giveFree(it->second.extent, it->second.end);
  h.blocks.erase(it);
  return true;
}

bool live(I4 handle) { return heap().blocks.count(handle) != 0; }

Use use(I4 handle) { return heap().blocks.at(handle).use; }

std::byte* address(I4 handle) {
  auto it = heap().blocks.find(handle);
  return it == heap().blocks.end() ? nullptr : reinterpret_cast<std::byte*>(it->second.payload);
}

std::size_t size(I4 handle) {
  auto it = heap().blocks.find(handle);
  return it == heap().blocks.end() ? 0 : it->second.bytes;
}

I4 positionOf(I4 handle, std::uintptr_t base, std::size_t itemSize) {
  auto it = heap().blocks.find(handle);
  if (it == heap().blocks.end() || itemSize == 0) return 0;
  return static_cast<I4>((it->second.payload - base) / itemSize + 1);
}

std::vector<BlockInfo> blocks(Use u) {
  std::vector<BlockInfo> out;
  for (const auto& [handle, b] : heap().blocks)
    if (b.use == u) out.push_back({handle, b.use, b.payload, b.bytes});
  std::sort(out.begin(), out.end(), [](const BlockInfo& x, const BlockInfo& y) { return x.handle < y.handle; });
  return out;
}

std::size_t countLive(Use u) {
  std::size_t n = 0;
  for (const auto& entry : heap().blocks) n += entry.second.use == u;
  return n;
}

std::vector<I4> damagedBlocks() {
  std::vector<I4> out;
  for (const auto& [handle, b] : heap().blocks)
    if (!guardsIntact(b)) out.push_back(handle);
  std::sort(out.begin(), out.end());
  return out;
}

void initHeap(std::uintptr_t heapStart, std::uintptr_t heapEnd) {
  Heap& h = heap();
  h.start = alignUp(heapStart);
  h.end = alignDown(heapEnd);
  h.blocks.clear();
  h.free.clear();
  unpoison(h.start, h.end);
  h.quarantine.clear();
  h.quarantined = 0;
  h.free.emplace(h.start, h.end);
}

void releaseAll() {
  Heap& h = heap();
  std::vector<I4> handles;
  handles.reserve(h.blocks.size());
  for (const auto& entry : h.blocks) handles.push_back(entry.first);
  for (I4 handle : handles) release(handle);
  releaseQuarantine();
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
  if (!on) host::mem::releaseQuarantine();
  h.growthMoves = on;
}
bool growthMoves() { return host::mem::heap().growthMoves; }
bool refusalGiven() { return host::mem::heap().refused; }

void* rawArea(std::size_t bytes, std::size_t align) {
  const std::uintptr_t base = host::regionStart();
  I4 handle = host::mem::allocate(host::mem::Use::TestArea, base, align, bytes);
  return handle ? host::mem::address(handle) : nullptr;
}

std::vector<I4> checkMemory() { return host::mem::damagedBlocks(); }

std::size_t liveUtilityTableCount() { return host::mem::countLive(host::mem::Use::UtilityTable); }

}  // namespace hosttest
