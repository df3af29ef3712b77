// Helpers shared by the face-box routines: widening single-precision bounds, the
// records of zones in `data`, arcs of a curve record and cells of a patch surface.
// Internal to elements/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"

namespace elem::box {

inline constexpr I4 kPlane = 4, kPatchSurface = 5, kFace = 6, kIndirection = 232;
inline constexpr I4 kRecordZone = 2, kLimitsZone = 3, kXyzZone = 180, kUvZone = 181;
inline constexpr R4 kHuge = 1.0e20F;  // start of the accumulated bounds

// A candidate replaces a bound only when strictly beyond it (a NaN never does); the
// comparison is made in double precision, the result kept in single precision.
inline void lower(R4& bound, R8 candidate) {
  if (candidate < R8(bound)) bound = R4(candidate);
}
inline void raise(R4& bound, R8 candidate) {
  if (candidate > R8(bound)) bound = R4(candidate);
}

// Six bounds (x min, x max, y min, y max, z min, z max).
inline void reset(R4* box, R4 minimum, R4 maximum) {
  for (int k = 0; k < 3; ++k) {
    box[2 * k] = minimum;
    box[2 * k + 1] = maximum;
  }
}
inline void widenPoint(R4* box, const R8* p, R8 margin) {
  for (int k = 0; k < 3; ++k) {
    lower(box[2 * k], p[k] - margin);
    raise(box[2 * k + 1], p[k] + margin);
  }
}
inline void widenBox(R4* box, const R4* other) {
  for (int k = 0; k < 3; ++k) {
    lower(box[2 * k], other[2 * k]);
    raise(box[2 * k + 1], other[2 * k + 1]);
  }
}
// True when `inner` lies inside `outer` on the three axes.
inline bool inside(const R4* inner, const R4* outer) {
  for (int k = 0; k < 3; ++k)
    if (!(inner[2 * k] >= outer[2 * k] && inner[2 * k + 1] <= outer[2 * k + 1])) return false;
  return true;
}
// True when some axis holds no point (a minimum above its maximum, or a NaN bound).
inline bool empty(const R4* box) {
  for (int k = 0; k < 3; ++k)
    if (!(box[2 * k] <= box[2 * k + 1])) return true;
  return false;
}

// The first byte of zone z of an element; nullptr when the zone is absent.  `words`
// receives its length in 8-byte words.
inline std::byte* zone(I4 element, I4 z, I4& words) {
  I4 address = 0;
  words = 0;
  if (adres1(element, z, address, words) != 0) return nullptr;
  return blk::zoneStart(address);
}
inline std::byte* zone(I4 element, I4 z) {
  I4 words = 0;
  return zone(element, z, words);
}

// Word w (from 1) of a record.
inline std::byte* wordOf(void* record, I4 w) { return rec::word(record, w); }
inline const std::byte* wordOf(const void* record, I4 w) { return rec::word(record, w); }

// Arc k of a curve record, nullptr when the record has no such arc.
inline const std::byte* arc(const void* curve, I4 k) {
  I4 position = 0;
  if (adrarc(curve, k, position) != 0) return nullptr;
  return wordOf(curve, position);
}
inline I4 arcOrder(const void* arc) { return rec::load<rec::ArcHeader>(arc).order; }
inline I4 arcDensity(const void* arc) { return rec::load<rec::ArcHeader>(arc).samples; }
inline I4 arcCellU(const void* arc) { return rec::load<rec::UvArc>(arc).iu; }
inline I4 arcCellV(const void* arc) { return rec::load<rec::UvArc>(arc).iv; }
// The u(t) and v(t) coefficient blocks of a UvArc of order n.
inline const R8* uCoefficients(const void* arc) {
  return reinterpret_cast<const R8*>(wordOf(arc, rec::UvArc::uWord(1)));
}
inline const R8* vCoefficients(const void* arc, I4 n) {
  return reinterpret_cast<const R8*>(wordOf(arc, rec::UvArc::vWord(n, 1)));
}

// Patch (i, j) of a patch-surface record, nullptr when (i, j) is outside the grid or the
// record cannot be walked to it.
inline const std::byte* cell(const void* surface, I4 i, I4 j) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  if (i < 1 || j < 1 || i > head.nu || j > head.nv) return nullptr;
  I4 position = 0;
  if (adrcar(surface, i, j, position) != 0) return nullptr;
  return wordOf(surface, position);
}
inline const R4* cellBox(const void* patch) {
  return reinterpret_cast<const R4*>(rec::at(patch, offsetof(rec::PatchRecord, box)));
}
inline rec::PatchRecord cellHead(const void* patch) { return rec::load<rec::PatchRecord>(patch); }
inline const R4* surfaceBox(const void* surface) {
  return reinterpret_cast<const R4*>(rec::at(surface, offsetof(rec::PatchSurfaceRecord, box)));
}

using elemtype::resolvedType;

// Calls visit(edge) on the edges of face f's first loop (its first n parts of word 0), in
// order, until one answers false; false then.
template <class Visit>
bool walkOuterLoop(I4 f, I4 n, Visit&& visit) {
  I4 cursor = 0, count = 0;
  for (;;) {
    I4 next = 0, word = 0, edge = 0;
    if (lecpas(f, cursor, next, word, edge) != 0) return true;
    cursor = next;
    if (word != 0) continue;
    if (++count > n) return true;
    if (!visit(edge)) return false;
  }
}

// The point of a line (LineRecord) at t.
inline void linePoint(const rec::LineRecord& l, R8 t, R8* p) {
  for (int k = 0; k < 3; ++k) p[k] = l.origin[k] + t * l.direction[k];
}

// tovare's parameter box on a plane (mode 1, widening `box`) where the stretch lies in arc 1
// of order 2 and that arc is read by Horner's sums from its first sample on; false (box
// unchanged) elsewhere, where tovare itself is asked.
bool planeSegmentUv(const void* curve, const void* limits, rec::UvBox& box);

// The parameter box volfa2 gives in mode 3 and the model-space box volfac gives, in one
// walk, for a face on a plane whose outer loop's edges all lie on lines; false (nothing
// written) where either routine would take another path or fail.  `plane`, when not 0, is
// the face's support as recfon answers it, known to be a plane.
bool planeFaceBoxes(I4 face, rec::UvBoxWords& uv, R4* xyz, I4 plane = 0);

// toivuv with the model-space box volfac would give alongside (xyz, when not null), where
// the parameter box came from planeFaceBoxes; `xyzMade` tells whether it did.
I4 faceUvBox(I4 faceNumber, I4 mode, void* uvBox, R4* xyz, bool& xyzMade, I4& ier);

// The memo of openMemo (boxes.h): whether it is held open, and a count that moves at every
// opening and closing.
bool memoOpen();
std::uint64_t memoEpoch();

// Answers kept while the memo is open, by key, at most 4096; forgotten when the memo opens
// or closes.  Builds with assertions compute every answer again and abort on a difference
// (verify), so that a caller holding the memo open across a change is caught.  The answers
// lie in one table of slots stamped with the memo's count (forgetting them allocates and
// clears nothing); it moves when it grows, so an answer found is read before the next keep.
template <class Answer>
class Kept {
 public:
#ifdef NDEBUG
  static constexpr bool kVerify = false;
#else
  static constexpr bool kVerify = true;
#endif
  static constexpr std::size_t kMax = 4096;

  // The answer kept for key, or null (always null while the memo is closed).
  const Answer* find(std::uint64_t key) {
    if (!memoOpen()) return nullptr;
    sync();
    if (size_ == 0) return nullptr;
    const Slot& s = slotOf(key);
    return s.epoch == epoch_ ? &s.answer : nullptr;
  }
  void keep(std::uint64_t key, const Answer& a) {
    if (!memoOpen()) return;
    sync();
    if (size_ > 0)
      if (Slot& s = slotOf(key); s.epoch == epoch_) {
        s.answer = a;
        return;
      }
    if (size_ >= kMax) return;
    if (2 * (size_ + 1) > slots_.size()) grow();
    slotOf(key) = Slot{key, epoch_, a};
    ++size_;
  }
  // Aborts when an answer computed again differs from the one kept.
  static void verify(bool same, const char* routine, I4 element) {
    if (same) return;
    std::fprintf(stderr, "%s: the kept box of element %d is stale\n", routine, element);
    std::abort();
  }

 private:
  struct Slot {
    std::uint64_t key = 0, epoch = 0;  // epoch: the memo's count when kept (0: never)
    Answer answer{};
  };
  void sync() {
    if (epoch_ == memoEpoch()) return;
    epoch_ = memoEpoch();
    size_ = 0;
  }
  // The slot holding key, else the free slot where it would go (with slots, some free).
  Slot& slotOf(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.epoch != epoch_ || s.key == key) return s;
    }
  }
  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.epoch == epoch_) slotOf(s.key) = s;
  }
  std::uint64_t epoch_ = 0;
  std::size_t size_ = 0;
  std::vector<Slot> slots_;  // a power of two of them, at most half of them live
};

inline std::uint64_t memoKey(I4 a, I4 b) { return std::uint64_t(std::uint32_t(a)) << 32 | std::uint32_t(b); }

}  // namespace elem::box
