// Host-internal allocator over the heap of the region R (used by the system services, the
// element database and the sibling stand-in libraries; never by the library itself).
//
// First fit in 8-byte granules; bookkeeping outside R.  Every block has a guard word before
// and after it inside R; freed blocks are filled with 0xFF where the freed fill is on
// (hosttest::setFreedFill), otherwise cleared up to their last nonzero word, and each free
// extent knows from where it is zero, so that a new block clears only what may be dirty.
// A block is placed for a base B
// and an item size s: its first byte A satisfies A >= B and (A - B) mod s == 0, and A is
// 8-aligned whenever B and s allow it.  A base that would leave every item misaligned for
// its size (B not a multiple of gcd(s, 8): a 4-aligned base for 8-byte items, say) is
// refused.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace host::mem {

enum class Use : std::uint8_t { WorkTable, DiagnosticTable, UtilityTable, NamedArea, Zone, Stack, TestArea };

// Counts one allocation request against the injector; false when this one is refused.
bool admitRequest();

// A new zero-filled block of `bytes` bytes placed for (base, itemSize); 0 when refused
// (no room, or the base lies outside the addressable window or does not fit the items).  Handles are positive,
// increasing, never reused.  `at`, when given, receives the block's first byte.
I4 allocate(Use use, std::uintptr_t base, std::size_t itemSize, std::size_t bytes, std::byte** at = nullptr);
// Resizes keeping the first min(old, new) bytes, zero-filling the rest; stays in place when
// it can.  False (nothing changed) when refused or the handle is unknown.
bool resize(I4 handle, std::uintptr_t base, std::size_t itemSize, std::size_t bytes);
// Releases a block (filled with 0xFF where the freed fill is on).  False for an unknown handle.
bool release(I4 handle);
// The same for a block of this use only: false, nothing released, for an unknown handle or
// a block of another use.
bool release(I4 handle, Use use);

bool live(I4 handle);
Use use(I4 handle);
std::byte* address(I4 handle);  // nullptr for an unknown handle
std::size_t size(I4 handle);

// True when a base may be used for positions: it lies in R or in the anchor image.
bool baseInWindow(std::uintptr_t base);
// True when items of this size placed for this base can lie on their alignment
// (gcd(itemSize, 8)); false for an item size of 0.
bool baseFitsItems(std::uintptr_t base, std::size_t itemSize);
// Position of a block for (base, itemSize): item 1 at base + (p - 1) * itemSize.
I4 positionOf(I4 handle, std::uintptr_t base, std::size_t itemSize);
// The same for a block whose first byte is known.
inline I4 positionAt(const std::byte* at, std::uintptr_t base, std::size_t itemSize) {
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(at) - base;
  const std::uintptr_t items = (itemSize & (itemSize - 1)) == 0 ? offset >> std::countr_zero(itemSize) : offset / itemSize;
  return static_cast<I4>(items + 1);
}

struct BlockInfo {
  I4 handle;
  Use use;
  std::uintptr_t address;
  std::size_t bytes;
};
std::vector<BlockInfo> blocks(Use use);
std::size_t countLive(Use use);
// Handles of blocks whose guard words are damaged.
std::vector<I4> damagedBlocks();

// Host-internal set-up.
void initHeap(std::uintptr_t heapStart, std::uintptr_t heapEnd);
void releaseAll();

}  // namespace host::mem
