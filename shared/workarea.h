// Descriptors of work tables in `data` that a caller keeps between calls: three words
// (allocation handle, start, capacity) or four (the same and a count).  The Boolean's block
// of scratch tables is ten four-word descriptors in a row.
#pragma once

#include <cstddef>

#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"

// A caller's work table that a routine may take or enlarge: allocation handle (0 none),
// start (data word of its first 8-byte word, counted from 1), capacity in 8-byte words.
// The caller frees it (detes on the handle).
struct WorkTable {
  I4 handle;
  I4 start;
  I4 capacity;
};
static_assert(sizeof(WorkTable) == 12);
static_assert(offsetof(WorkTable, handle) == 0 && offsetof(WorkTable, start) == 4 &&
              offsetof(WorkTable, capacity) == 8);

// The same and the count of entries (or words) in use; its first three words are a
// WorkTable.
struct WorkArea {
  I4 handle;
  I4 start;
  I4 capacity;
  I4 count;

  WorkTable& table() { return *reinterpret_cast<WorkTable*>(this); }
  const WorkTable& table() const { return *reinterpret_cast<const WorkTable*>(this); }
};
static_assert(sizeof(WorkArea) == 16);
static_assert(offsetof(WorkArea, handle) == 0 && offsetof(WorkArea, start) == 4 && offsetof(WorkArea, capacity) == 8 &&
              offsetof(WorkArea, count) == 12);

namespace work {

// Gives the table room for `capacity` 8-byte words (altes kind 3 over `data`, grown through
// its own handle so that its first entries stay); refused: the descriptor unchanged.
inline bool allocateWords(WorkTable& t, I4 capacity) {
  I4 start = t.start, handle = t.handle;
  if (altes(blk::data().base, 3, capacity, start, handle) != 0) return false;
  t.handle = handle;
  t.start = start;
  t.capacity = capacity;
  return true;
}

// 32-bit entry k (from 1) and 8-byte word k of the table.
inline I4& entryI4(const WorkTable& t, I8 k) { return *reinterpret_cast<I4*>(blk::dataWord(t.start) + (k - 1) * 4); }
inline std::byte* word(const WorkTable& t, I8 k) { return blk::dataWord(I8(t.start) + k - 1); }

}  // namespace work
