// Descriptors of work tables in `data` that a caller keeps between calls: three words
// (allocation handle, start, capacity) or four (the same and a count).  The Boolean's block
// of scratch tables is ten four-word descriptors in a row.
#pragma once

#include <cstddef>

#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"

// handle: 0 while there is no table; start: the table's first 8-byte word in `data`,
// counted from 1; capacity: in 8-byte words.
struct WorkTableRef {
  I4 handle;
  I4 start;
  I4 capacity;
};
static_assert(sizeof(WorkTableRef) == 12);
static_assert(offsetof(WorkTableRef, handle) == 0 && offsetof(WorkTableRef, start) == 4 &&
              offsetof(WorkTableRef, capacity) == 8);

// The same and the count of entries (or words) in use; its first three words are a
// WorkTableRef.
struct WorkArea {
  I4 handle;
  I4 start;
  I4 capacity;
  I4 count;

  WorkTableRef& table() { return *reinterpret_cast<WorkTableRef*>(this); }
};
static_assert(sizeof(WorkArea) == 16);
static_assert(offsetof(WorkArea, handle) == 0 && offsetof(WorkArea, start) == 4 &&
              offsetof(WorkArea, capacity) == 8 && offsetof(WorkArea, count) == 12);

namespace work {

// Gives the table room for `capacity` 8-byte words (altes kind 3 over `data`, grown through
// its own handle so that its first entries stay); refused: the descriptor unchanged.
inline bool allocateWords(WorkTableRef& t, I4 capacity) {
  I4 start = t.start, handle = t.handle;
  if (altes(blk::data().base, 3, capacity, start, handle) != 0) return false;
  t.handle = handle;
  t.start = start;
  t.capacity = capacity;
  return true;
}

// 32-bit entry k (from 1) and 8-byte word k of the table.
inline I4& entryI4(const WorkTableRef& t, I8 k) {
  return *reinterpret_cast<I4*>(blk::dataWord(t.start) + (k - 1) * 4);
}
inline std::byte* word(const WorkTableRef& t, I8 k) { return blk::dataWord(I8(t.start) + k - 1); }

}  // namespace work
