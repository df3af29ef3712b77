// cctcrv: two space curves spliced into one record where the end of the first meets the
// start of the second.

#include "elements/splice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

constexpr I4 kSplicedFormat = 111;
constexpr I4 kGap = 50;          // words kept free behind the first copy
constexpr I4 kReadFailed = 14;   // a degenerate splice
constexpr I4 kReverseFirst = 1, kReverseSecond = 2;

std::byte* arcAt(void* curve, I4 k) {
  I4 w = 1;
  adrarc(curve, k, w);
  return rec::word(curve, w);
}
const std::byte* arcAt(const void* curve, I4 k) {
  I4 w = 1;
  adrarc(curve, k, w);
  return rec::word(curve, w);
}
I4 lengthOf(const void* arc) { return rec::load<rec::ArcHeader>(arc).length; }
I4 orderOf(const void* arc) { return rec::load<rec::ArcHeader>(arc).order; }
I4 arcsOf(const void* curve) { return rec::load<rec::CurveHead>(curve).arcs; }

// Writes into `to` the arc cut to the part [offset, offset + scale]: its coefficient blocks
// rewritten, its further words copied, its sample count as `samples` gives it; false (IER
// 14) for an arc with no words after its coefficients.
template <class Samples>
bool writeCut(const std::byte* from, std::byte* to, R8 scale, R8 offset, Samples&& samples) {
  auto h = rec::load<rec::ArcHeader>(from);
  const I4 n = h.order;
  if (h.length - 1 - 3 * n <= 0) return false;
  std::memmove(to, from, std::size_t(h.length) * 8);
  for (I4 c = 0; c < 3; ++c) {
    R8* block = reinterpret_cast<R8*>(rec::word(to, rec::SpaceArc::coefWord(n, c, 1)));
    R8 scratch = 0.0;
    fosfor(block, block, n, scale, offset, scratch);
  }
  h.samples = I2(samples(n, h.samples));
  rec::store(to, h);
  return true;
}

// Copies the stretch of one curve into the work area: whole, or, for a stretch past the
// closing point, its arcs in turn (arc f at both ends for a full turn, the one at the free
// end of the splice cut to its used part).  words: the caller's length, grown by a
// duplicated arc.  0, or IER.
I4 copyStretch(const std::byte* curve, rec::CurveLimits& l, I4& words, std::byte* to, bool freeEndFirst) {
  const I4 arcs = arcsOf(curve);
  if (l.lastArc <= arcs) {
    std::memcpy(to, curve, std::size_t(words) * 8);
    return 0;
  }
  I4 count = 0, written = 0, ier = 0;
  if (l.lastArc - l.firstArc < arcs) {
    if (l1sbor(curve, l.firstArc, l.lastArc, count, written, to, ier) != 0) return ier;
    l = rec::CurveLimits{1, I2(l.lastArc - l.firstArc + 1), 0, l.t1, l.t2};
    return 0;
  }
  // A full turn: arc f, then arcs f + 1 .. last.
  const I4 f = l.firstArc;
  const std::byte* arcF = arcAt(curve, f);
  const I4 lengthF = lengthOf(arcF);
  if (l1sbor(curve, f + 1, l.lastArc, count, written, to, ier) != 0) return ier;
  std::memmove(rec::word(to, 2 + lengthF), rec::word(to, 2), std::size_t(written - 1) * 8);
  std::memcpy(rec::word(to, 2), arcF, std::size_t(lengthF) * 8);
  auto head = rec::load<rec::CurveHead>(curve);
  head.arcs = I2(arcs + 1);
  head.format = I2(kSplicedFormat);
  rec::store(to, head);
  // The copy of arc f at the free end is cut to its used part.
  const bool first = freeEndFirst;
  const R8 scale = first ? 1.0 - l.t1 : l.t2, offset = first ? l.t1 : 0.0;
  std::byte* end = arcAt(to, first ? 1 : arcs + 1);
  writeCut(end, end, scale, offset,
           [&](I4 n, I4 old) { return std::max(R8(2 * n), std::trunc(old * scale)); });
  if (first)
    l.t1 = 0.0;
  else
    l.t2 = 1.0;
  l.firstArc = 1;
  l.lastArc = I2(arcs + 1);
  voiles(to);
  words += lengthF;
  return 0;
}

// The splice itself; the work area holds the two copies.  IER set on failure.
void splice(const std::byte* in1, std::byte* copy1, rec::CurveLimits l1, std::byte* copy2, rec::CurveLimits l2,
            std::byte* out, rec::CurveLimits& outLimits, I4& outLength, I4& ier) {
  const R8 ptol = blk::TOL(2) / 100, ltol = blk::TOL(2);
  const I4 n1 = arcsOf(copy1), n2 = arcsOf(copy2);
  I4 f1 = l1.firstArc, last1 = l1.lastArc, f2 = l2.firstArc, last2 = l2.lastArc;
  R8 t1 = l1.t1, t2 = l1.t2, u1 = l2.t1, u2 = l2.t2;
  const I4 m2 = std::max(n2, last2);
  const bool boundaries = f2 == 1 && last1 == n1 && t2 == u1;

  if (std::fabs(t2) <= ptol) {
    if (last1 == 1) {
      if (puces(arcAt(in1, f1), 3, t1, t2) < ltol) {
        ier = kReadFailed;
        return;
      }
    } else {
      --last1;
      t2 = 1.0;
    }
  }
  const bool cutA = std::fabs(1.0 - t2) > ptol;

  I4 w = 2;
  auto append = [&](const std::byte* arc) {
    const I4 length = lengthOf(arc);
    std::memmove(rec::word(out, w), arc, std::size_t(length) * 8);
    w += length;
  };
  for (I4 k = 1; k <= last1 - 1; ++k) append(arcAt(copy1, k));

  if (std::fabs(1.0 - u1) <= ptol) {
    if (f2 == last2) {
      ier = kReadFailed;
      return;
    }
    ++f2;
    u1 = 0.0;
  }

  const std::byte* a = arcAt(copy1, last1);
  const std::byte* b = arcAt(copy2, f2);
  const R8 rangeA[2] = {f1 == last1 ? t1 : 0.0, t2}, rangeB[2] = {u1, f2 == last2 ? u2 : 1.0};
  bool merged = false, identical = false, dardarMerge = false, cutOfA = false, cutOfB = false;
  if (lengthOf(a) == lengthOf(b) && orderOf(a) == orderOf(b)) {
    if (boundaries && std::memcmp(rec::word(a, 2), rec::word(b, 2), std::size_t(lengthOf(a) - 1) * 8) == 0) {
      append(a);
      merged = identical = true;
    } else {
      R8 fractions[2] = {0.0, 0.0};
      I4 status = 1;
      dardar(a, rangeA, b, rangeB, 1, rec::word(out, w), fractions, status);
      if (status == 0) {
        w += lengthOf(rec::word(out, w));
        merged = dardarMerge = true;
      }
    }
  }
  if (!merged) {
    if (!cutA) {
      append(a);
    } else {
      if (!writeCut(a, rec::word(out, w), t2, 0.0,
                    [&](I4 n, I4 old) { return std::max(R8(n + 1), std::trunc(old * t2 + 1.0)); })) {
        ier = kReadFailed;
        return;
      }
      w += lengthOf(a);
      cutOfA = true;
      if (f1 == last1 && puces(arcAt(in1, f1), 3, t1, t2) < ltol) {
        ier = kReadFailed;
        return;
      }
    }
    if (u1 <= ptol) {
      append(b);
    } else {
      if (f2 == last2 && 1.0 - u1 <= ptol) {
        ier = kReadFailed;
        return;
      }
      const R8 scale = 1.0 - u1;
      if (!writeCut(b, rec::word(out, w), scale, u1,
                    [&](I4 n, I4 old) { return std::max(R8(n + 1), std::trunc(scale * old + 1.0)); })) {
        ier = kReadFailed;
        return;
      }
      w += lengthOf(b);
      cutOfB = true;
    }
  }
  for (I4 k = f2 + 1; k <= m2; ++k) append(arcAt(copy2, k));

  const I4 arcs = last1 + m2 - f2 + 1 - (merged ? 1 : 0);
  rec::store(out, rec::CurveHead{I2(arcs), I2(kSplicedFormat), 0, 0});
  outLength = w - 1;
  // A merged arc follows A's used part over [0, r1] and B's over [1 - r2, 1]: the stretch
  // starts at 0 and ends at 1 of it.
  const R8 first = f1 == last1 ? (dardarMerge ? 0.0 : cutOfA ? t1 / t2 : t1) : t1;
  const R8 last = f2 == last2 ? (dardarMerge ? 1.0 : cutOfB ? 1.0 - (1.0 - u2) / (1.0 - u1) : u2) : u2;
  outLimits = rec::CurveLimits{I2(f1), I2(last1 + last2 - f2 + (merged ? 0 : 1)), 0, first, last};

  if (boundaries && identical && outLimits.t1 == outLimits.t2) {
    if (arcs == 1) {
      ier = kReadFailed;
      return;
    }
    const std::byte* firstArc = arcAt(out, 1);
    const std::byte* lastArc = arcAt(out, arcs);
    const I4 length = lengthOf(lastArc);
    bool same = lengthOf(firstArc) >= length;
    for (I4 k = 1; k <= length && same; ++k)
      same = std::fabs(rec::f64w(firstArc, k) - rec::f64w(lastArc, k)) <= ptol;
    if (same) {
      rec::store(out, rec::CurveHead{I2(arcs - 1), I2(kSplicedFormat), 0, 0});
      outLimits = rec::CurveLimits{outLimits.firstArc, I2(outLimits.lastArc - 1), 0, 0.0, 1.0};
      outLength -= length;
    }
  }
}

}  // namespace

extern "C" {

void cctcrv(cV curve1, const rec::CurveLimits& limits1, I length1, cV curve2, const rec::CurveLimits& limits2,
            I length2, cI mode, V result, rec::CurveLimits& resultLimits, I resultLength, I ier) {
  ier = 0;
  const auto* in1 = static_cast<const std::byte*>(curve1);
  const auto* in2 = static_cast<const std::byte*>(curve2);
  const I4 given1 = length1, given2 = length2;
  // Room behind each copy for the arc a full turn duplicates, at least the usual 50 words.
  const I4 room1 = std::max(kGap, lengthOf(arcAt(in1, limits1.firstArc)));
  const I4 room2 = std::max(kGap, lengthOf(arcAt(in2, limits2.firstArc)));
  I4 position = 0, handle = 0;
  if (altes(blk::data().base, 3, length1 + room1 + length2 + room2, position, handle) != 0) {
    ier = ier::kAllocationRefused;
    return;
  }
  std::byte* copy1 = blk::dataWord(position);
  std::byte* copy2 = rec::word(copy1, length1 + room1 + 1);
  rec::CurveLimits l1 = limits1, l2 = limits2;
  ier = copyStretch(in1, l1, length1, copy1, mode != kReverseFirst);
  if (ier == 0) ier = copyStretch(in2, l2, length2, copy2, mode == kReverseSecond);
  if (ier == 0 && mode == kReverseFirst) parvo(copy1, &l1, copy1, &l1, ier);
  if (ier == 0 && mode == kReverseSecond) parvo(copy2, &l2, copy2, &l2, ier);
  if (ier == 0)
    splice(in1, copy1, l1, copy2, l2, static_cast<std::byte*>(result), resultLimits, resultLength, ier);
  if (ier == 0) voiles(result);
  detes(handle);
  if (ier != 0) {
    // A failed splice leaves the caller's lengths as they were given.
    length1 = given1;
    length2 = given2;
  }
}

}  // extern "C"
