// Internal helpers of the joining, drawing and adjacency routines: the arcs of curve
// records, the stretch in both layouts, and a list of 8-byte words kept in a routine's own
// storage until a call needs more.
#pragma once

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
#include "workbase/records.h"

namespace isg {

inline constexpr I4 kUvCurveKind = 249, kSpaceCurveKind = 247;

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
