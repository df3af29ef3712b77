// Internal helpers of the joining, drawing and adjacency routines: the arcs of curve
// records, the stretch in both layouts, and a list of 8-byte words kept in a routine's own
// storage until a call needs more.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>

#include "elements/growlist.h"
#include "intersect/internal.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/growlist.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace isg {

inline constexpr I4 kUvCurveKind = 249, kSpaceCurveKind = 247;

// A surface element read for the adjacency and orientation routines: 0, or stage 1 (not
// converted: giucnz's IER) or 2 (no record: IER 27).
inline I4 readSurface(I4 number, Support& s, I4& ier) {
  I4 hostIer = 0;
  switch (readSupport(number, s, hostIer)) {
    case SupportRead::NotConverted: ier = hostIer; return 1;
    case SupportRead::NoRecord: ier = ier::kMissingOrWrongType; return 2;
    case SupportRead::Ok: break;
  }
  return 0;
}

// The workbase's stretch and the curve library's limits share one layout.
inline rec::CurveLimits limitsOf(const EdgeArcRange& r) { return std::bit_cast<rec::CurveLimits>(r); }
inline EdgeArcRange rangeOf(const rec::CurveLimits& l) { return std::bit_cast<EdgeArcRange>(l); }

// Arcs of curve records.
inline rec::ArcHeader arcHeader(const void* arc) { return rec::load<rec::ArcHeader>(arc); }
inline I4 arcLength(const void* arc) { return arcHeader(arc).length; }
inline I4 arcOrder(const void* arc) { return arcHeader(arc).order; }
inline R8* coefficients(void* arc, I4 word) { return reinterpret_cast<R8*>(rec::word(arc, word)); }
inline const R8* coefficients(const void* arc, I4 word) { return reinterpret_cast<const R8*>(rec::word(arc, word)); }
inline void setArcCount(void* curve, I4 arcs) {
  auto head = rec::load<rec::CurveHead>(curve);
  head.arcs = I2(arcs);
  rec::store(curve, head);
}

// The stretches of two pieces: 0, or the stage (1 the first piece, 2 the second) whose
// isglcz failed, with its IER.
struct TwoStretches {
  I4 word[2] = {0, 0}, support[2] = {0, 0};
  EdgeArcRange stretch[2] = {};
  const std::byte* curve(int k) const { return blk::dataWord(word[k]); }
};
inline I4 readStretches(I4 piece1, I4 from1, I4 to1, I4 piece2, I4 from2, I4 to2, TwoStretches& s, I4& ier) {
  if (isglcz(piece1, from1, to1, s.word[0], s.stretch[0], s.support[0], ier) != 0) return 1;
  if (isglcz(piece2, from2, to2, s.word[1], s.stretch[1], s.support[1], ier) != 0) return 2;
  return 0;
}

// Two curve records end to end in `out`: the first whole, then the second's arcs; the head
// is the first's with the arc counts added.  The arc count of `out`.
inline I4 laidEndToEnd(const std::byte* first, I4 firstWords, const std::byte* second, I4 secondWords, std::byte* out) {
  std::memcpy(out, first, std::size_t(firstWords) * 8);
  std::memcpy(rec::word(out, firstWords + 1), rec::word(second, 2), std::size_t(secondWords - 1) * 8);
  const I4 arcs = arcCount(first) + arcCount(second);
  setArcCount(out, arcs);
  return arcs;
}

// The caller's work table (a GrowList of 8-byte words in data: handle, start word,
// capacity) with at least 2 x need words: allocated or grown to 2 x max(need, capacity)
// when smaller; false when refused.
inline bool twiceRoom(GrowList& table, I4 need) {
  if (table.handle != 0 && table.capacity >= 2 * need) return true;
  const I4 capacity = 2 * std::max(need, table.capacity);
  I4 position = table.start, handle = table.handle;
  if (altes(blk::data().base, 3, capacity, position, handle) != 0) return false;
  table.handle = handle;
  table.start = position;
  table.capacity = capacity;
  table.kind = 3;
  return true;
}

// A list of 8-byte words in the routine's own storage (N words) that grows into a work
// table through sorall, keeping the words in use.  Word w counts from 1.
template <I4 N>
class OwnWords {
 public:
  OwnWords() { reset(); }
  OwnWords(const OwnWords&) = delete;
  OwnWords& operator=(const OwnWords&) = delete;

  // Room for `words` words, the first `kept` words kept; false (IER from sorall) when refused.
  bool reserve(I4 words, I4 kept, I4& ier) {
    list_.count = kept;
    return sorall(fixed_, list_, words, 0, ier) == 0;
  }
  std::byte* word(I8 w) { return reinterpret_cast<std::byte*>(fixed_) + (I8(list_.start) + w - 1) * 8; }
  std::byte* data() { return word(1); }
  void release() {
    if (list_.handle != 0) detes(list_.handle);
    reset();
  }

 private:
  void reset() { list_ = GrowList{0, 0, N, 0, 3}; }
  alignas(8) R8 fixed_[N] = {};
  GrowList list_{};
};

}  // namespace isg
