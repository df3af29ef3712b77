// Sorting rows in place by a key column: a stable sort of the row order, then one
// permutation of the rows.  Rows may be misaligned, so every value goes through memcpy.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "host.h"
#include "hostlog.h"
#include "platform/sysserv.h"

namespace {

// Sorts rowCount rows of rowWords values of T by the value at `key` (from 1).  `before`
// is a strict weak order on keys.
template <class T, class Before>
I4 sortRows(const char* routine, V rows, I4 rowWords, I4 rowCount, I4 key, Before before) {
  host::ensureInit();
  if (rowWords < 1 || key < 1 || key > rowWords) {
    hostlog::add(hostlog::Kind::Warning, routine, key, 0, "bad row length or key");
    return 1;
  }
  if (rowCount <= 1) return 0;
  if (rows == nullptr) return 1;

  const std::size_t n = static_cast<std::size_t>(rowCount);
  const std::size_t rowBytes = static_cast<std::size_t>(rowWords) * sizeof(T);
  auto* bytes = static_cast<unsigned char*>(rows);

  // The keys with their rows, on the stack for a few rows; a few are sorted by insertion,
  // which orders them as the stable sort does (equal keys keep their order).
  struct Entry {
    T key;
    std::size_t row;
  };
  constexpr std::size_t kFew = 32;
  std::array<Entry, kFew> few;
  std::vector<Entry> many;
  Entry* entries = few.data();
  if (n > kFew) {
    many.resize(n);
    entries = many.data();
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(&entries[i].key, bytes + i * rowBytes + static_cast<std::size_t>(key - 1) * sizeof(T), sizeof(T));
    entries[i].row = i;
  }
  if (n <= kFew) {
    for (std::size_t i = 1; i < n; ++i) {
      const Entry e = entries[i];
      std::size_t j = i;
      for (; j > 0 && before(e.key, entries[j - 1].key); --j) entries[j] = entries[j - 1];
      entries[j] = e;
    }
  } else {
    std::stable_sort(entries, entries + n, [&](const Entry& a, const Entry& b) { return before(a.key, b.key); });
  }

  bool identity = true;
  for (std::size_t i = 0; i < n && identity; ++i) identity = entries[i].row == i;
  if (identity) return 0;

  std::array<unsigned char, 2048> held;
  std::vector<unsigned char> large;
  unsigned char* sorted = held.data();
  if (n * rowBytes > held.size()) {
    large.resize(n * rowBytes);
    sorted = large.data();
  }
  // Rows of one to four values are copied at a size known here (inline moves, no calls).
  auto gather = [&]<std::size_t kBytes>(std::integral_constant<std::size_t, kBytes>) {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(sorted + i * kBytes, bytes + entries[i].row * kBytes, kBytes);
  };
  switch (rowBytes) {
    case sizeof(T): gather(std::integral_constant<std::size_t, sizeof(T)>{}); break;
    case 2 * sizeof(T): gather(std::integral_constant<std::size_t, 2 * sizeof(T)>{}); break;
    case 3 * sizeof(T): gather(std::integral_constant<std::size_t, 3 * sizeof(T)>{}); break;
    case 4 * sizeof(T): gather(std::integral_constant<std::size_t, 4 * sizeof(T)>{}); break;
    default:
      for (std::size_t i = 0; i < n; ++i) std::memcpy(sorted + i * rowBytes, bytes + entries[i].row * rowBytes, rowBytes);
  }
  std::memcpy(bytes, sorted, n * rowBytes);
  return 0;
}

// Increasing order with every NaN after every number; NaNs are equal among themselves.
// (Function objects, so that each sort compares inline.)
struct BeforeR8 {
  bool operator()(R8 a, R8 b) const { return !std::isnan(a) && (std::isnan(b) || a < b); }
};
struct BeforeI4 {
  bool operator()(I4 a, I4 b) const { return a < b; }
};

}  // namespace

extern "C" {

I4 sorr8(V rows, cI rowWords, cI rowCount, cI key, V) {
  return sortRows<R8>("SORR8", rows, rowWords, rowCount, key, BeforeR8{});
}

I4 sori4(V rows, cI rowWords, cI rowCount, cI key, V) {
  return sortRows<I4>("SORI4", rows, rowWords, rowCount, key, BeforeI4{});
}

I4 kictri(I4* table, I count) {
  const I4 n = count;
  if (n < 0) return 1;
  if (n <= 1) return 0;
  if (table == nullptr) return 1;
  std::vector<I4> values(table, table + n);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::copy(values.begin(), values.end(), table);
  count = I4(values.size());
  return 0;
}

}  // extern "C"
