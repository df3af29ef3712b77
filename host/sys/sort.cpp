// Sorting rows in place by a key column: a stable sort of the row order, then one
// permutation of the rows.  Rows may be misaligned, so every value goes through memcpy.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "host.h"
#include "hostlog.h"
#include "platform/sysserv.h"

namespace {

// A few short rows are sorted on the stack: a stable insertion sort of the row order (the
// order any stable sort gives), then one permutation of the rows.
constexpr std::size_t kFewRows = 32, kFewBytes = 2048;

template <class T, class Before>
I4 sortFew(unsigned char* bytes, std::size_t n, std::size_t rowBytes, I4 key, Before before) {
  T keys[kFewRows] = {};
  std::size_t order[kFewRows] = {};
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(&keys[i], bytes + i * rowBytes + static_cast<std::size_t>(key - 1) * sizeof(T), sizeof(T));
  bool identity = true;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = i;
    while (j > 0 && before(keys[i], keys[order[j - 1]])) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = i;
    identity = identity && j == i;
  }
  if (identity) return 0;
  unsigned char sorted[kFewBytes];
  for (std::size_t i = 0; i < n; ++i) std::memcpy(sorted + i * rowBytes, bytes + order[i] * rowBytes, rowBytes);
  std::memcpy(bytes, sorted, n * rowBytes);
  return 0;
}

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
  if (n <= kFewRows && n * rowBytes <= kFewBytes) return sortFew<T>(bytes, n, rowBytes, key, before);

  std::vector<T> keys(n);
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(&keys[i], bytes + i * rowBytes + static_cast<std::size_t>(key - 1) * sizeof(T), sizeof(T));

  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return before(keys[a], keys[b]); });

  bool identity = true;
  for (std::size_t i = 0; i < n && identity; ++i) identity = order[i] == i;
  if (identity) return 0;

  std::vector<unsigned char> sorted(n * rowBytes);
  for (std::size_t i = 0; i < n; ++i) std::memcpy(sorted.data() + i * rowBytes, bytes + order[i] * rowBytes, rowBytes);
  std::memcpy(bytes, sorted.data(), sorted.size());
  return 0;
}

// Increasing order with every NaN after every number; NaNs are equal among themselves.
bool beforeR8(R8 a, R8 b) { return !std::isnan(a) && (std::isnan(b) || a < b); }
bool beforeI4(I4 a, I4 b) { return a < b; }

}  // namespace

extern "C" {

I4 sorr8(V rows, cI rowWords, cI rowCount, cI key, V) {
  return sortRows<R8>("SORR8", rows, rowWords, rowCount, key, beforeR8);
}

I4 sori4(V rows, cI rowWords, cI rowCount, cI key, V) {
  return sortRows<I4>("SORI4", rows, rowWords, rowCount, key, beforeI4);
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
