// The polyline of a chain of pieces in the parameter space of their support: each piece
// sampled arc by arc, its points kept inside their cells and appended in its sense, with
// the parameter box of the first group's arcs.

#include <algorithm>
#include <cstring>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kResultRoom = 1000;  // points: the result table's first room and its margin
constexpr I4 kScratchMargin = 100;
constexpr R8 kInCell = 1e-15;
constexpr R8 kSentinel = 1e20;

// Merges one arc of cell (cu, cv) and extent (u min, u max, v min, v max) into the box.
void merge(rec::UvBox& box, I4 cu, I4 cv, const R8* extent) {
  if (cu < box.uCellMin) {
    box.uCellMin = I2(cu);
    box.uMin = kSentinel;
  }
  if (cu > box.uCellMax) {
    box.uCellMax = I2(cu);
    box.uMax = -kSentinel;
  }
  if (cv < box.vCellMin) {
    box.vCellMin = I2(cv);
    box.vMin = kSentinel;
  }
  if (cv > box.vCellMax) {
    box.vCellMax = I2(cv);
    box.vMax = -kSentinel;
  }
  if (cu == box.uCellMin) box.uMin = std::min(box.uMin, extent[0]);
  if (cu == box.uCellMax) box.uMax = std::max(box.uMax, extent[1]);
  if (cv == box.vCellMin) box.vMin = std::min(box.vMin, extent[2]);
  if (cv == box.vCellMax) box.vMax = std::max(box.vMax, extent[3]);
}

// A fraction this close to its cell's far end starts the next cell, and one this close to
// its start ends the cell before.
void normalise(I2& cellMin, R8& min, I2& cellMax, R8& max, R8 eps) {
  if (min > 1.0 - eps) {
    ++cellMin;
    min = 0.0;
  }
  if (max < eps) {
    --cellMax;
    max = 1.0;
  }
}

R8* points(const WorkTable& t, I4 firstWord) { return reinterpret_cast<R8*>(work::word(t, firstWord)); }

}  // namespace

extern "C" {

I4 isgdis(cI groups, const I4* perGroup, cV unused, const I4* triples, const I4* senses, std::int8_t& planeFlag,
          WorkTable& result, WorkTable& scratch, rec::UvBox& box, I ier) {
  (void)unused;
  ier = 0;
  I4 stage = 0;
  // The empty box; a call without pieces in its first group returns it so, fractions 0
  // (they are otherwise set by the merges alone).
  box = rec::UvBox{8000, -8000, 8000, -8000, 0.0, 0.0, 0.0, 0.0};
  planeFlag = 0;
  const R8 eps = blk::TOL(1) / blk::TOL(3);
  const I4 n = groups;
  const I4 header = n / 2 + 1;
  I4 room = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    trace::failure(trace::stepHundred(stage, ier), "ISGDIS  ");
    return 1;
  };

  if (result.handle == 0 || (result.capacity - header) / 2 < kResultRoom) {
    if (!work::allocateWords(result, header + 2 * kResultRoom)) return fail(1, ier::kAllocationRefused);
    room = kResultRoom;
  } else {
    room = (result.capacity - header) / 2;
  }
  work::entryI4(result, 1) = n;
  for (I4 g = 1; g <= n; ++g) work::entryI4(result, 1 + g) = 0;

  I4 stored = 0, p = 0;
  bool plane = false;
  for (I4 g = 1; g <= n; ++g)
    for (I4 k = 0; k < perGroup[g - 1]; ++k, ++p) {
      const I4 piece = triples[3 * p], first = triples[3 * p + 1], second = triples[3 * p + 2];
      I4 position = 0, support = 0;
      EdgeArcRange s{};
      if (isglcz(piece, first, second, position, s, support, ier) != 0) return fail(2, ier);
      if (p == 0) {
        I4 pointer = 0;
        if (giucnz(support, pointer, ier) != 0) return fail(3, ier);
        plane = elemtype::resolvedType(pointer) == elemtype::kPlane;
        planeFlag = plane ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
      }
      const std::byte* curve = blk::dataWord(position);
      const I4 arcs = isg::arcCount(curve);
      I4 scratchRoom = scratch.handle != 0 ? scratch.capacity / 2 : 0;
      I4 count = 0;
      I4 word = 0;
      for (I4 a = s.firstArc; a <= s.secondArc; ++a) {
        if (a == s.firstArc) {
          if (adrarc(curve, a, word) != 0) return fail(2, ier::kMissingOrWrongType);
        } else if (arcs > 0 && (a - 1) % arcs == 0) {
          word = 2;
        } else {
          word += rec::load<rec::ArcHeader>(curve, word).length;
        }
        const std::byte* arc = rec::word(curve, word);
        const auto head = rec::load<rec::UvArc>(arc);
        I4 wanted = head.header.order == 2 ? 2 : std::max<I4>(head.header.samples, head.header.order);
        if (count + wanted > scratchRoom) {
          const I4 newRoom = count + kScratchMargin + (s.secondArc - a + 1) * wanted;
          if (!work::allocateWords(scratch, 2 * newRoom)) return fail(4, ier::kAllocationRefused);
          scratchRoom = newRoom;
        }
        const R8 t0 = a == s.firstArc ? s.firstParameter : 0.0;
        const R8 t1 = a == s.secondArc ? s.secondParameter : 1.0;
        R8 extent[4] = {};
        const std::int8_t write = kLogicalTrue;
        R8* out = points(scratch, 1) + 2 * count;
        arcbir(arc, t0, t1, out, wanted, write, extent);
        if (!plane)
          for (I4 i = 0; i < wanted; ++i) {
            out[2 * i] = std::clamp(out[2 * i], head.iu + kInCell, head.iu + 1.0 - kInCell);
            out[2 * i + 1] = std::clamp(out[2 * i + 1], head.iv + kInCell, head.iv + 1.0 - kInCell);
          }
        count += wanted;
        if (g == 1) merge(box, head.iu, head.iv, extent);
      }
      if (stored + count > room) {
        room = stored + count + kResultRoom;
        if (!work::allocateWords(result, header + 2 * room)) return fail(5, ier::kAllocationRefused);
      }
      const R8* from = points(scratch, 1);
      R8* to = points(result, header + 1) + 2 * stored;
      if (senses[p] == 1) {
        std::memcpy(to, from, std::size_t(count) * 16);
      } else {
        for (I4 i = 0; i < count; ++i) std::memcpy(to + 2 * i, from + 2 * (count - 1 - i), 16);
      }
      work::entryI4(result, 1 + g) += count;
      stored += count;
    }

  if (!plane && box.uCellMin <= box.uCellMax && box.vCellMin <= box.vCellMax) {
    normalise(box.uCellMin, box.uMin, box.uCellMax, box.uMax, eps);
    normalise(box.vCellMin, box.vMin, box.vCellMax, box.vMax, eps);
  }
  return 0;
}

}  // extern "C"
