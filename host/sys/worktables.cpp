// Work tables in the host memory, byte areas and the memory check.

#include <algorithm>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "hosttest.h"
#include "platform/sysserv.h"

namespace {

using host::mem::Use;

// Item size of a kind: 2^kind bytes for 0..3, -kind bytes below 0; 0 for an invalid kind.
std::size_t itemSize(I4 kind) {
  // Kind 3 gives 8 bytes, kind 4 gives 0 and is refused by obtain, and kind -12 gives 12.
  if (kind >= 0) return kind <= 3 ? std::size_t{1} << kind : 0;
  // Widened before the sign change, since the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  return static_cast<std::size_t>(-static_cast<I8>(kind));
}

// Shared by altes and altes8: a zero handle asks for a new table, any other resizes the table it
// names. Position and handle are written only on success, so after an answer of 1 the caller still
// has its old values.
I4 obtain(const char* routine, Use use, cV base, I4 kind, I4 count, I& position, I& handle) {
  host::ensureInit();
  if (!host::mem::admitRequest()) return 1;
  const std::size_t s = itemSize(kind);
  if (s == 0 || count < 0) return 1;
  const auto b = reinterpret_cast<std::uintptr_t>(base);
  const std::size_t bytes = s * static_cast<std::size_t>(count);
  // A new table is asked for at once: the allocator refuses a base outside the window or
  // misaligned for its items, and only then is the reason looked for.
  if (handle == 0) {
    std::byte* at = nullptr;
    if (const I4 h = host::mem::allocate(use, b, s, bytes, &at); h != 0) {
      handle = h;
      position = host::mem::positionAt(at, b, s);
      return 0;
    }
  }
  // Reached after a refused allocation and on every resize. On a resize the base is judged before
  // the handle, so a bad base is what gets logged when both are wrong.
  if (!host::mem::baseInWindow(b)) {
    hostlog::add(hostlog::Kind::Warning, routine, 0, 0,
                 "ALTES: BASE OUTSIDE THE ADDRESSABLE WINDOW " + std::to_string(b));
    return 1;
  }
  if (!host::mem::baseFitsItems(b, s)) {
    hostlog::add(hostlog::Kind::Warning, routine, kind, 0,
                 "ALTES: BASE MISALIGNED FOR ITS ITEMS " + std::to_string(b));
    return 1;
  }
  if (handle == 0) return 1;  // no room
  // The use must match as well: a table made by altes can't be resized through altes8. Liveness is
  // tested first, so use is asked only about a live handle.
  if (!host::mem::live(handle) || host::mem::use(handle) != use) {
    hostlog::add(hostlog::Kind::Warning, routine, handle, 0, "unknown table handle");
    return 1;
  }
  if (!host::mem::resize(handle, b, s, bytes)) return 1;
  // Computed again after the resize, because base and kind may differ from those of the earlier
  // call and the position is counted in items from that base.
  position = host::mem::positionOf(handle, b, s);
  return 0;
}

// Unlike yutend, a zero handle is an error here and is logged. The handle is cleared only once the
// block is released, so a second call with the same variable answers 1.
I4 release(const char* routine, Use use, I& handle) {
  host::ensureInit();
  if (handle == 0 || !host::mem::release(handle, use)) {
    hostlog::add(hostlog::Kind::Warning, routine, handle, 0, "no live table for this handle");
    return 1;
  }
  handle = 0;
  return 0;
}

}  // namespace

extern "C" {

I4 altes(cV base, cI kind, cI count, I position, I handle) {
  return obtain("ALTES", Use::WorkTable, base, kind, count, position, handle);
}

I4 altes8(cV base, cI kind, cI count, I position, I handle) {
  return obtain("ALTES8", Use::DiagnosticTable, base, kind, count, position, handle);
}

I4 detes(I handle) { return release("DETES", Use::WorkTable, handle); }
I4 detes8(I handle) { return release("DETES8", Use::DiagnosticTable, handle); }
// Releases the same use of block as detes8; only the name in the log differs.
I4 detes64(I handle) { return release("DETES64", Use::DiagnosticTable, handle); }

I4 crccop(cV source, cI bytes, V destination) {
  // Tested before the pointers, so null areas with nothing to copy still answer 0.
  if (bytes <= 0) return 0;
  if (source == nullptr || destination == nullptr) return 1;
  std::memmove(destination, source, static_cast<std::size_t>(bytes));
  return 0;
}

I4 crcmac(V destination, cI bytes, cI value) {
  if (bytes <= 0) return 0;
  if (destination == nullptr) return 1;
  // Only the low byte of the value counts: 300 fills with 44, and -1 with 255.
  std::memset(destination, value & 0xFF, static_cast<std::size_t>(bytes));
  return 0;
}

I4 crcinv(V area, cI itemBytes, cI count, V /*scratch*/, V /*area2*/) {
  const I4 size = itemBytes, n = count;
  if (size <= 0 || n <= 1) return 0;
  if (area == nullptr) return 1;
  auto* bytes = static_cast<unsigned char*>(area);
  const std::size_t s = static_cast<std::size_t>(size);
  // The ends move towards each other: of 5 items, 0 and 4 then 1 and 3 are swapped, and item 2
  // stays. The early return for fewer than 2 items also keeps the unsigned j from wrapping below
  // zero.
  for (std::size_t i = 0, j = static_cast<std::size_t>(n) - 1; i < j; ++i, --j)
    std::swap_ranges(bytes + i * s, bytes + (i + 1) * s, bytes + j * s);
  return 0;
}

I4 altver() {
  host::ensureInit();
  auto damaged = host::mem::damagedBlocks();
  for (I4 handle : damaged) hostlog::add(hostlog::Kind::Warning, "ALTVER", handle, 0, "guard word damaged");
  return damaged.empty() ? 0 : 1;
}

I4 iaddr(cV x) {
  host::ensureInit();
  // The unsigned difference is read as signed, so an address 16 bytes below the region's start
  // gives -16.
  const auto offset = static_cast<I8>(reinterpret_cast<std::uintptr_t>(x) - host::regionStart());
  return static_cast<I4>(offset);
}

}  // extern "C"

namespace hosttest {

std::vector<LiveTable> liveTables() {
  std::vector<LiveTable> out;
  // Work tables come first, then diagnostic ones; utility tables are left out here and in
  // liveTableCount.
  for (Use u : {Use::WorkTable, Use::DiagnosticTable})
    for (const auto& b : host::mem::blocks(u)) out.push_back({b.handle, b.address, b.bytes});
  return out;
}

std::size_t liveTableCount() {
  return host::mem::countLive(Use::WorkTable) + host::mem::countLive(Use::DiagnosticTable);
}

}  // namespace hosttest
