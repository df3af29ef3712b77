// The work areas of a WorkAreaBlock as phases 5 and 6 use them: tables of 8-byte words of
// `data` that grow in place and stay the caller's, read as 32-bit entries, 8-byte words or
// bytes; and the CreatedElementList (32-bit element numbers, two to a word) with its
// growth rule and its erasure through istrct.
#pragma once

#include <algorithm>
#include <cstddef>

#include "boolean/driver/request.h"
#include "booltools/booltools.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "workbase/records.h"

namespace rs {

inline std::byte* areaBytes(const WorkArea& a) { return blk::data().base + (I8(a.start) - 1) * 8; }
// Entry k (from 1) of the area read as 32-bit integers, 8-byte words, 16-bit integers.
inline I4& entry32(const WorkArea& a, I8 k) { return reinterpret_cast<I4*>(areaBytes(a))[k - 1]; }
inline R8& word64(const WorkArea& a, I8 k) { return reinterpret_cast<R8*>(areaBytes(a))[k - 1]; }
inline I2& entry16(const WorkArea& a, I8 k) { return reinterpret_cast<I2*>(areaBytes(a))[k - 1]; }

// The area holds exactly `words` 8-byte words afterwards, its contents kept up to the
// smaller size; false when the host refuses (the area as it was).
inline bool resizeArea(WorkArea& a, I4 words) {
  I4 start = a.start, handle = a.handle;
  if (altes(blk::data().base, 3, std::max(words, 1), start, handle) != 0) return false;
  a.start = start;
  a.handle = handle;
  a.capacity = std::max(words, 1);
  return true;
}
// At least `words` words: resized to `grown` words (at least `words`) when smaller or
// missing.
inline bool ensureArea(WorkArea& a, I4 words, I4 grown) {
  if (a.handle != 0 && a.capacity >= words) return true;
  return resizeArea(a, std::max(words, grown));
}
inline bool ensureArea(WorkArea& a, I4 words) { return ensureArea(a, words, words); }

// ---- CreatedElementList (work area 3) ----
// 32-bit element numbers, two to a word, count the numbers held.
using CreatedElementList = WorkArea;

inline void createdReset(CreatedElementList& created) { created.count = 0; }

// Appends an element number; the table grows, when missing or full, to the largest of
// twice its capacity, the ARE count and count + 500 words.
inline bool createdAppend(CreatedElementList& created, I4 element) {
  if (created.handle == 0 || created.count >= 2 * created.capacity) {
    const I4 words = std::max({2 * created.capacity, wb::areTable().NBX, created.count + 500});
    if (!resizeArea(created, words)) return false;
  }
  entry32(created, ++created.count) = element;
  return true;
}

// The list as the GrowList of 32-bit entries that istrct reads.
inline GrowList createdAsList(const CreatedElementList& created) {
  if (created.handle == 0) return GrowList{0, 0, 0, 0, 2};
  return GrowList{created.handle, 2 * created.start - 2, 2 * created.capacity, created.count, 2};
}

// istrct on the list (mode 0 puts the former designations back, any other clears them);
// its error word is not examined.  The geometric element of a curve of the list goes with
// it: istrct erases a curve before the edges on its ring, which keeps the geometry.
void createdErase(I4 mode, const CreatedElementList& created);

}  // namespace rs
