// Utility tables: rows of a fixed width in the host memory, placed so that row r of a
// table at position p occupies bytes (p + r - 1) * width .. (p + r) * width - 1 of dynar.
// A table is a block of the host memory allocator; its handle is the block's handle.

#include <cstring>
#include <map>

#include "core/memory.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/sysserv.h"

namespace {

using host::mem::Use;

constexpr I4 kBadHandleOrRange = 1;
constexpr I4 kMemoryRefused = 36;

// Only the width is kept; the row count is worked out from the block's size, so a resize needs no
// change here. An entry lives from yutini to yutend or to resetUtilityTables.
std::map<I4, I4>& widths() {  // live table handle -> row width in bytes
  static std::map<I4, I4> w;
  return w;
}

std::uintptr_t dynar() { return reinterpret_cast<std::uintptr_t>(D7EreVUDE.dynar); }

struct Table {
  I4 handle;
  I4 width;
  I4 rows;
  std::byte* first;  // row 1
  // Both factors are widened before the product, so a large table doesn't overflow 32 bits. With
  // width 8, row 3 begins 16 bytes after row 1.
  std::byte* row(I4 r) const { return first + static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(width); }
};

// A handle must be known both here and to the allocator; a live block of another use has no width
// entry and is refused. The division relies on yutini admitting no width below 1. The result is a
// snapshot, so take it again after a resize.
bool find(const char* routine, I4 handle, Table& t) {
  auto it = widths().find(handle);
  if (it == widths().end() || !host::mem::live(handle)) {
    hostlog::add(hostlog::Kind::Warning, routine, handle, 0, "unknown utility table handle");
    return false;
  }
  t.handle = handle;
  t.width = it->second;
  t.rows = static_cast<I4>(host::mem::size(handle) / static_cast<std::size_t>(t.width));
  t.first = host::mem::address(handle);
  return true;
}

// Rows first .. first + count - 1 lie within 1 .. rows (count 0 names no row).
bool rowsInside(const Table& t, I4 first, I4 count) {
  // The sum is made in 64 bits so that a large first row can't wrap. With 10 rows, first 8 and
  // count 3 end at row 10 and pass, while count 4 fails; first 11 with count 0 passes too.
  return count >= 0 && first >= 1 && I8(first) + count - 1 <= t.rows;
}

I4 fail(I ier, I4 code) {
  ier = code;
  return 1;
}

I4 succeed(I ier) {
  ier = 0;
  return 0;
}

std::size_t bytesOf(I4 rows, I4 width) { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(width); }

}  // namespace

extern "C" {

I4 yutini(cI width, cI rows, I handle, I ier) {
  host::ensureInit();
  // Asked before the arguments are checked, so a refused request answers 36 even when the width or
  // row count is bad.
  if (!host::mem::admitRequest()) return fail(ier, kMemoryRefused);
  if (width < 1 || rows < 0) return fail(ier, kBadHandleOrRange);
  // The row width is handed over as the item size relative to dynar: the block must start a whole
  // number of rows from dynar, or the position yuttab computes would not be exact.
  const I4 h = host::mem::allocate(Use::UtilityTable, dynar(), static_cast<std::size_t>(width), bytesOf(rows, width));
  if (h == 0) return fail(ier, kMemoryRefused);
  widths().emplace(h, width);
  handle = h;
  return succeed(ier);
}

I4 yuttab(cI handle, I width, I position, I rows, I ier) {
  host::ensureInit();
  Table t{};
  if (!find("YUTTAB", handle, t)) return fail(ier, kBadHandleOrRange);
  width = t.width;
  // The number of whole rows ahead of row 1. A table of width 16 that starts 320 bytes after dynar
  // has position 20, and its row 1 covers bytes 320 to 335.
  position = static_cast<I4>((reinterpret_cast<std::uintptr_t>(t.first) - dynar()) / static_cast<std::size_t>(t.width));
  rows = t.rows;
  return succeed(ier);
}

I4 yutinf(cI handle, I width, I rows, I ier) {
  host::ensureInit();
  Table t{};
  if (!find("YUTINF", handle, t)) return fail(ier, kBadHandleOrRange);
  width = t.width;
  rows = t.rows;
  return succeed(ier);
}

I4 yutrea(cI handle, cI firstRow, cI rowCount, V buffer, I ier) {
  host::ensureInit();
  Table t{};
  if (!find("YUTREA", handle, t) || !rowsInside(t, firstRow, rowCount)) return fail(ier, kBadHandleOrRange);
  // With a count of 0 the buffer isn't looked at and may be null, but the handle and first row
  // must still be valid.
  if (rowCount > 0) {
    if (buffer == nullptr) return fail(ier, kBadHandleOrRange);
    std::memmove(buffer, t.row(firstRow), bytesOf(rowCount, t.width));
  }
  return succeed(ier);
}

I4 yutwri(cI handle, cI firstRow, cI rowCount, cV buffer, I ier) {
  host::ensureInit();
  Table t{};
  if (!find("YUTWRI", handle, t) || !rowsInside(t, firstRow, rowCount)) return fail(ier, kBadHandleOrRange);
  if (rowCount > 0) {
    if (buffer == nullptr) return fail(ier, kBadHandleOrRange);
    std::memmove(t.row(firstRow), buffer, bytesOf(rowCount, t.width));
  }
  return succeed(ier);
}

I4 yutmnc(cI handle, cI newRows, I ier) {
  host::ensureInit();
  if (!host::mem::admitRequest()) return fail(ier, kMemoryRefused);
  Table t{};
  if (!find("YUTMNC", handle, t) || newRows < 0) return fail(ier, kBadHandleOrRange);
  // Base and width are those of yutini, which keeps the rows aligned to dynar. No position is
  // returned; yuttab computes it afresh from the block's current address.
  if (!host::mem::resize(handle, dynar(), static_cast<std::size_t>(t.width), bytesOf(newRows, t.width)))
    return fail(ier, kMemoryRefused);
  return succeed(ier);
}

I4 yutcop(cI source, cI firstRow, cI rowCount, cI target, cI firstTargetRow, I ier) {
  host::ensureInit();
  Table s{}, d{};
  if (!find("YUTCOP", source, s) || !find("YUTCOP", target, d) || s.width != d.width ||
      !rowsInside(s, firstRow, rowCount) || !rowsInside(d, firstTargetRow, rowCount))
    return fail(ier, kBadHandleOrRange);
  // Source and target may be the same table with overlapping ranges, such as rows 1 to 3 onto 2 to
  // 4, which memmove allows and memcpy does not.
  if (rowCount > 0) std::memmove(d.row(firstTargetRow), s.row(firstRow), bytesOf(rowCount, s.width));
  return succeed(ier);
}

I4 yutend(I handle, I ier) {
  host::ensureInit();
  if (handle == 0) return succeed(ier);
  Table t{};
  if (!find("YUTEND", handle, t)) return fail(ier, kBadHandleOrRange);
  host::mem::release(handle);
  // The entry is erased while the handle still holds its key. Zeroing it afterwards makes a second
  // call with the same variable succeed without doing anything.
  widths().erase(handle);
  handle = 0;
  return succeed(ier);
}

}  // extern "C"

// Forgets the widths only and releases no block; every earlier handle is then refused by find.
void host::resetUtilityTables() { widths().clear(); }
