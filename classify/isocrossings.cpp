// One iso-parameter line of a face cut by the face's loop polygons (toisoi), and a point
// located against those polygons (toisoj).

#include <cmath>
#include <cstring>

#include "classify/classify.h"
#include "classify/cutrecords.h"
#include "elements/polyline.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr R8 kFlat = 1e-15;
constexpr I4 kFirstWorkWords = 10, kWorkGrowth = 20, kSegmentGrowth = 50;

// The caller's table descriptor: allocation handle, start word in data, capacity in 8-byte
// words, count.
struct Table {
  I4* words;
  I4& handle() const { return words[0]; }
  I4& start() const { return words[1]; }
  I4& capacity() const { return words[2]; }
  I4& count() const { return words[3]; }
  R8* doubles() const { return reinterpret_cast<R8*>(blk::dataWord(start())); }
  // Room for `capacity` words, the words held kept; false when refused.
  bool resize(I4 capacity) const {
    I4 position = start(), h = handle();
    if (altes(blk::data().base, 3, capacity, position, h) != 0) return false;
    handle() = h;
    start() = position;
    this->capacity() = capacity;
    return true;
  }
};

// The loop polygon table: N loops, then their point counts, then from word N / 2 + 2 the
// points (u, v) loop after loop.
struct Polygons {
  const std::byte* base;
  I4 loops() const { return rec::i32at(base, 0); }
  I4 points(I4 k) const { return rec::i32at(base, 4 * std::size_t(k)); }
  const R8* first(I4 k) const {
    I8 offset = 0;
    for (I4 m = 1; m < k; ++m) offset += 2 * I8(points(m));
    return reinterpret_cast<const R8*>(rec::word(base, loops() / 2 + 2)) + offset;
  }
};
Polygons polygonsOf(const I4* descriptor) { return Polygons{blk::dataWord(descriptor[1])}; }

}  // namespace

extern "C" {

I4 toisoj(const I4* polygons, const R8* point, I result) {
  const Polygons p = polygonsOf(polygons);
  result = -1;
  for (I4 k = 1; k <= p.loops(); ++k) {
    I4 index = 0;
    R8 parameter = 0.0;
    I4 answer = plyloc(point, p.first(k), 2, 2, p.points(k), index, parameter, 0.0);
    if (answer < -1) answer = 0;
    const bool outer = k == 1;
    if (answer == 0 || (outer && answer > 0) || (!outer && answer < 0)) {
      result = answer == 0 ? 0 : 1;
      return 0;
    }
  }
  return 0;
}

I4 toisoi(cL plane, const I4* polygons, cI cell, cR fraction, cI direction, I4* segments, I nseg1, I nseg2,
          I4* work, I ier) {
  ier = 0;
  const Table seg{segments}, scratch{work};
  auto refused = [&] {
    ier = ier::kAllocationRefused;
    trace::failure(100 * 1 + ier, "TOISOI  ");  // stage 1
    return 1;
  };
  const R8 t = blk::TOL(3);
  if ((scratch.handle() == 0 || scratch.capacity() < kFirstWorkWords) && !scratch.resize(kFirstWorkWords))
    return refused();
  const R8 c = fraction + cell;
  const I4 d = direction;
  const I4 crossed = d == 1 ? 0 : 1, other = 1 - crossed;

  // Crossings of every loop segment, the closing one included, with the line.
  const Polygons p = polygonsOf(polygons);
  I4 held = 0;
  for (I4 k = 1; k <= p.loops(); ++k) {
    const I4 n = p.points(k);
    const R8* q = p.first(k);
    for (I4 i = 0; i < n; ++i) {
      const R8* from = q + 2 * i;
      const R8* to = q + 2 * ((i + 1) % n);
      const R8 a = from[crossed], b = to[crossed];
      if (!((a <= c && c <= b) || (b <= c && c <= a))) continue;
      const R8 value = std::fabs(b - a) >= kFlat ? from[other] + (to[other] - from[other]) * (c - a) / (b - a)
                                                 : from[other];
      if ((scratch.handle() == 0 || scratch.capacity() <= held) && !scratch.resize(held + kWorkGrowth))
        return refused();
      scratch.doubles()[held++] = value;
    }
  }
  if (held < 2) return 0;
  R8 sortWork = 0.0;
  sorr8(scratch.doubles(), 1, held, 1, &sortWork);

  // The pieces between consecutive crossings whose middle lies inside the face.
  const I2 index = I2(d - 1);
  auto isoWord = [&](I4 w, I4 c0, R8 f) {
    std::byte* at = blk::dataWord(seg.start() + seg.count() + cls::kIsoSegmentWords * (nseg1 + nseg2) + w);
    rec::store(at, cls::IsoWord{index, I2(c0), R4(f)});
  };
  for (I4 k = 1; k < held; ++k) {
    const R8 lo = scratch.doubles()[k - 1], hi = scratch.doubles()[k];
    R8 middle[2];
    middle[crossed] = c;
    middle[other] = (hi + lo) * 0.5;
    I4 where = 1;
    toisoj(polygons, middle, where);
    if (where != -1) continue;
    const I4 needed = (nseg1 + nseg2 + 1) * 3 + seg.count();
    if ((seg.handle() == 0 || seg.capacity() < needed) &&
        !seg.resize((nseg1 + nseg2 + kSegmentGrowth) * 3 + seg.count()))
      return refused();
    isoWord(0, cell, fraction);
    if ((plane & 1) == 0) {
      const I4 c0 = I4(std::trunc(lo));
      isoWord(1, c0, lo - c0);
      I4 c1 = I4(std::trunc(hi));
      // An end on a cell border is the end of the cell before.
      if (R4(hi - c1) == 0.0F) --c1;
      isoWord(2, c1, hi - c1);
    } else {
      isoWord(1, 1, ((lo - 1) + t) / (t + t));
      isoWord(2, 1, ((hi - 1) + t) / (t + t));
    }
    if (d == 1)
      ++nseg1;
    else
      ++nseg2;
  }
  return 0;
}

}  // extern "C"
