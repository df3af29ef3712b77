// Sorting a table of integer rows into lexicographic order of chosen key columns, and the
// search of the run of rows holding a key in a table sorted on one column.

#include "analysis/analysis.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kFixedScratch = 314;  // rows up to this many words sort without an allocation
I4 scratchRow[kFixedScratch];

}  // namespace

extern "C" {

I4 tousor(cI nk, const I4* cols, cI ld, cI n, I4* table, I ier) {
  const I4 keys = nk, width = ld, rows = n;
  ier = 0;
  if (rows <= 1) return 0;
  // Every key column must lie in the row (the first is sorted on even without keys).
  bool sound = width >= 1 && keys >= 0;
  for (I4 k = 0; sound && k < (keys > 0 ? keys : 1); ++k) sound = cols[k] >= 1 && cols[k] <= width;
  if (!sound) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::stageThousand(2, ier), "TOUSOR; ");
    return 1;
  }
  work::Words scratch(scratchRow, kFixedScratch);
  if (!scratch.reserve(width)) {
    ier = ier::kAllocationRefused;
    trace::failure(trace::stageThousand(1, ier), "TOUSOR; ");
    return 1;
  }
  auto row = [&](I4 r) { return table + I8(r - 1) * width; };
  sori4(table, width, rows, cols[0], scratch.data());
  // Each further key orders the runs of rows equal on the keys before it.
  for (I4 k = 1; k < keys; ++k) {
    for (I4 first = 1; first <= rows;) {
      I4 last = first;
      while (last < rows) {
        bool equal = true;
        for (I4 j = 0; j < k && equal; ++j) equal = row(last + 1)[cols[j] - 1] == row(first)[cols[j] - 1];
        if (!equal) break;
        ++last;
      }
      if (last > first) sori4(row(first), width, last - first + 1, cols[k], scratch.data());
      first = last + 1;
    }
  }
  return 0;
}

void tousup(cI nk, const I4* cols, cI ld, I n, I4* table) {
  const I4 keys = nk, width = ld, rows = n;
  if (rows <= 1) return;
  auto row = [&](I4 r) { return table + I8(r - 1) * width; };
  I4 kept = 1;
  for (I4 r = 2; r <= rows; ++r) {
    bool equal = true;
    for (I4 k = 0; k < keys && equal; ++k) equal = row(r)[cols[k] - 1] == row(kept)[cols[k] - 1];
    if (equal) continue;
    ++kept;
    if (kept == r) continue;
    // A copy the service refuses is made word by word: the table is never left half moved.
    if (width > 10 && crccop(row(r), width * 4, row(kept)) == 0) continue;
    if (width > 10) trace::failure(1089, "TOUSUP; ");
    for (I4 c = 0; c < width; ++c) row(kept)[c] = row(r)[c];
  }
  n = kept;
}

void torsup(I value) { value = 0; }

void toupos(cI ld, cI n, cI keycol, const I4* table, cI key, I first, I last) {
  const I4 width = ld, rows = n, column = keycol, wanted = key;
  auto keyOf = [&](I4 r) { return table[I8(r - 1) * width + (column - 1)]; };
  if (rows <= 0 || wanted < keyOf(1) || wanted > keyOf(rows)) {
    first = 0;
    last = -1;
    return;
  }
  I4 lo = 0, hi = rows + 1;
  while (hi > lo + 1) {  // the first row whose key is at least the key
    const I4 mid = (lo + hi) / 2;
    if (keyOf(mid) >= wanted) hi = mid;
    else lo = mid;
  }
  const I4 from = hi;
  lo = from;
  hi = rows + 1;
  while (hi > lo + 1) {  // the last row whose key is at most the key
    const I4 mid = (lo + hi) / 2;
    if (wanted >= keyOf(mid)) lo = mid;
    else hi = mid;
  }
  I4 to = lo;
  if (from == to && keyOf(from) != wanted) to = from - 1;
  first = from;
  last = to;
}

}  // extern "C"
