// The polynomial arcs of an edge in its support's parameter plane cut wherever one
// coordinate crosses given values (ixedpa), each piece told the interval it lies in.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "construct/splineedges.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr R8 kRootTolerance = 1e-6;
constexpr R8 kNegligible = 1e-15;
// Far below the spacing of doubles near 0.5, so in practice it drops only pieces between
// coincident cuts.
constexpr R8 kShortestPiece = 1e-70;
constexpr I4 kTouchIterations = 150;
constexpr I4 kCrossingStep = 50;

// The interval of x among the increasing values: the first i with x < values(i), else
// count + 1 (a value equal to a cut lies in the next interval).
I4 interval(R8 x, I4 count, const R8* values) {
  // With values 1, 2, 3, x = 2 gives 3 and x = 5 gives 4; an empty list gives 1.
  for (I4 i = 1; i <= count; ++i)
    if (x < values[i - 1]) return i;
  return count + 1;
}

}  // namespace

extern "C" {

// Two passes over the arcs: the first collects the crossing parameters and a count per arc, the
// second writes the pieces. coord 0 tests u, anything else v. The values must increase, since
// interval stops at the first one above x. The table in result outlives the call: zero result[0]
// before the first use, then pass it back for reuse.
I4 ixedpa(cV limits, cV arcs, cI coord, cI valueCount, const R8* values, V base, I4* result, I ier) {
  static I4 stage;
  // The count table's position is relative to this word, so its allocation and every access must
  // use the same base.
  static I4 anchor[1];
  static R8 block[rec::kMaxArcOrder];
  stage = 0;
  ier = 0;
  I4 crossHandle = 0, crossPosition = 0, countHandle = 0, countPosition = 0;
  const auto release = [&] {
    if (crossHandle != 0) detes(crossHandle);
    if (countHandle != 0) detes(countHandle);
    // Zeroed handles make a second release harmless.
    crossHandle = countHandle = 0;
  };
  const trace::Exit traced{stage, ier, trace::stageThousand, "IXEDPA; "};
  const auto fail = [&](I4 s, I4 code) {
    release();
    return traced(s, code);
  };
  const auto range = rec::load<rec::EdgeLimits>(limits);
  const I4 narc = rec::load<rec::CurveHead>(arcs).arcs;
  const I4 startArc = range.firstArc, endArc = range.lastArc;
  // A last arc beyond narc means the range wraps: with 5 arcs, arc 6 is arc 1. The wrap is put
  // back once the new arc total is known.
  const I4 endIn = endArc <= narc ? endArc : endArc - narc;
  if (altes(base, 3, kCrossingStep, crossPosition, crossHandle) != 0) return fail(2, ier::kAllocationRefused);
  if (altes(anchor, 2, std::max(narc, 1), countPosition, countHandle) != 0) return fail(3, ier::kAllocationRefused);
  I4 room = kCrossingStep, crossings = 0, widest = 0;
  const auto crossing = [&](I4 k) -> R8& { return blk::tableItem<R8>(base, crossPosition, k); };
  const auto count = [&](I4 k) -> I4& { return blk::tableItem<I4>(anchor, countPosition, k); };
  const auto header = [&](I4 k) {
    I4 pos = 1;
    adrarc(arcs, k, pos);
    return pos;
  };
  // Crossings, arc by arc, sampled over max(2m + 1, hint) steps.
  for (I4 k = 1; k <= narc; ++k) {
    count(k) = 0;
    const I4 pos = header(k);
    const auto h = rec::load<rec::ArcHeader>(arcs, pos);
    const I4 m = std::clamp<I4>(h.order, 1, rec::kMaxArcOrder);
    widest = std::max(widest, m);
    // Order 4 with a hint of 6 gives max(9, 6) = 9 steps.
    const I4 steps = std::max<I4>(2 * m + 1, h.samples);
    const R8 step = 1.0 / steps;
    const I4 first = coord == 0 ? rec::UvArc::uWord(1) : rec::UvArc::vWord(m, 1);
    for (I4 c = 0; c < m; ++c) block[c] = rec::f64w(arcs, pos + first - 1 + c);
    // Each step runs from the previous sample to the next, so that a value met at a sample
    // is placed from the same point by both steps.
    R8 t = 0, previous = 0, f0 = cor(block, m, 0.0);
    for (I4 j = 1; j <= steps; ++j) {
      previous = t;
      t += step;
      const R8 f1 = cor(block, m, t);
      for (I4 i = 1; i <= valueCount; ++i) {
        const R8 c = values[i - 1];
        R8 d0 = f0 - c, d1 = f1 - c;
        // A zero product goes on, so a value met exactly at a sample is handled by both
        // neighbouring steps; the repeated cut later yields a piece of no width.
        if (d0 * d1 > 0) continue;
        R8 root = 0;
        coupla(block, m, c, previous, t, d0, d1, kRootTolerance, ier, root);
        if (ier == 1) {
          // A crossing at one end of the step is placed from that end; the value met at
          // both ends (the arc along it) is left.
          const bool near0 = std::abs(d0) <= kRootTolerance, near1 = std::abs(d1) <= kRootTolerance;
          // Differences 0 and 0 are skipped here; 0 and 0.2 go on to toucou, as do 5e-7 and -5e-7,
          // whose product 2.5e-13 is above the bound.
          if (std::abs(d0 * d1) <= kNegligible && near0 == near1) {
            ier = 0;
            continue;
          }
          if (!near0 && !near1) return fail(4, ier);
          ier = 0;
          toucou(block, m, kTouchIterations, c, previous, t, d0, d1, kRootTolerance, ier, root);
        }
        if (ier != 0) return fail(4, ier);
        if (crossings + 1 > room) {
          I4 position = 0, handle = 0;
          if (altes(base, 3, room + kCrossingStep, position, handle) != 0) return fail(6, ier::kAllocationRefused);
          // Copied before the old table is released and before crossPosition changes, because
          // crossing still addresses the old one.
          std::memcpy(&blk::tableItem<R8>(base, position, 1), &crossing(1), std::size_t(crossings) * 8);
          detes(crossHandle);
          crossHandle = handle;
          crossPosition = position;
          room += kCrossingStep;
        }
        crossing(++crossings) = root;
        ++count(k);
      }
      f0 = f1;
    }
  }
  // The result table: the new limits, then the new arcs.
  const I4 size = (2 * widest + 2) * (crossings + narc + 1) + 3;
  if (result[0] == 0 || result[2] <= size) {
    if (result[0] != 0) detes(result[0]);
    result[0] = 0;
    I4 position = 0, handle = 0;
    if (altes(base, 3, size, position, handle) != 0) return fail(7, ier::kAllocationRefused);
    result[0] = handle;
    // Kept as a zero-based offset in eight-byte words from base.
    result[1] = position - 1;
    result[2] = size;
  }
  std::byte* out = static_cast<std::byte*>(base) + I8(result[1]) * 8;
  rec::EdgeLimits newRange{};
  std::byte* outArcs = out + 3 * 8;
  // Word 1 is left for the curve head, written last when n is known.
  I4 w = 2, n = 0, next = 1;
  // Turns an old limit into the piece's own parameter: 0.5 in the piece from 0.4 of width 0.4
  // becomes 0.25. A limit exactly on a cut matches both neighbours, and the later piece wins.
  const auto place = [&](I4 k, R8 a, R8 width, I4 arcNumber) {
    if (k == startArc && a <= range.t1 && range.t1 <= a + width) {
      newRange.firstArc = I2(arcNumber);
      newRange.t1 = (range.t1 - a) / width;
    }
    if (k == endIn && a <= range.t2 && range.t2 <= a + width) {
      newRange.lastArc = I2(arcNumber);
      newRange.t2 = (range.t2 - a) / width;
    }
  };
  for (I4 k = 1; k <= narc; ++k) {
    const I4 pos = header(k);
    const auto h = rec::load<rec::ArcHeader>(arcs, pos);
    const I4 m = std::clamp<I4>(h.order, 1, rec::kMaxArcOrder);
    const I4 first = coord == 0 ? rec::UvArc::uWord(1) : rec::UvArc::vWord(m, 1);
    const I4 count_k = count(k);
    if (count_k == 0) {
      std::memmove(rec::word(outArcs, w), rec::word(arcs, pos), std::size_t(h.length) * 8);
      // The midpoint decides the interval, as an arc's ends may lie on a value.
      for (I4 c = 0; c < m; ++c) block[c] = rec::f64w(arcs, pos + first - 1 + c);
      auto arc = rec::load<rec::UvArc>(outArcs, w);
      (coord == 0 ? arc.iu : arc.iv) = I2(interval(cor(block, m, 0.5), valueCount, values));
      rec::store(outArcs, arc, w);
      ++n;
      if (k == startArc) {
        newRange.firstArc = I2(n);
        newRange.t1 = range.t1;
      }
      if (k == endIn) {
        newRange.lastArc = I2(n);
        newRange.t2 = range.t2;
      }
      w += h.length;
      next += count_k;
      continue;
    }
    R8* cuts = &crossing(next);
    if (count_k > 1) {
      R8 work = 0;
      // Crossings were found value by value within each step, so they need not be in parameter
      // order.
      sorr8(cuts, 1, count_k, 1, &work);
    }
    for (I4 p = 0; p <= count_k; ++p) {
      // Cuts 0.3 and 0.7 give pieces 0 to 0.3, 0.3 to 0.7 and 0.7 to 1.
      const R8 a = p == 0 ? 0.0 : cuts[p - 1];
      const R8 b = p == count_k ? 1.0 : cuts[p];
      const R8 width = b - a;
      if (!(width > kShortestPiece)) continue;
      std::memmove(rec::word(outArcs, w), rec::word(arcs, pos), 2 * 8);
      R8 scratch = 0;
      // Both coordinates are rewritten, not just the tested one, so that they keep sharing one
      // parameter.
      for (I4 c0 : {rec::UvArc::uWord(1), rec::UvArc::vWord(m, 1)}) {
        for (I4 c = 0; c < m; ++c) block[c] = rec::f64w(arcs, pos + c0 - 1 + c);
        fosfor(block, block, m, width, a, scratch);
        for (I4 c = 0; c < m; ++c) rec::setF64w(outArcs, w + c0 - 1 + c, block[c]);
      }
      // The loop left v in block, so the tested coordinate is read back.
      for (I4 c = 0; c < m; ++c) block[c] = rec::f64w(outArcs, w + first - 1 + c);
      auto arc = rec::load<rec::UvArc>(outArcs, w);
      (coord == 0 ? arc.iu : arc.iv) = I2(interval(cor(block, m, 0.5), valueCount, values));
      rec::store(outArcs, arc, w);
      ++n;
      place(k, a, width, n);
      w += h.length;
    }
    // Advances by cuts, not by pieces written, so dropped pieces do not shift the next arc's cuts.
    next += count_k;
  }
  rec::store(outArcs, rec::CurveHead{I2(n), rec::CurveHead::kFormat, 0, 0});
  if (endArc > narc) newRange.lastArc = I2(newRange.lastArc + n);
  rec::store(out, newRange);
  release();
  return 0;
}

}  // extern "C"
