// Two stretches of pieces on one support cut into crossing points and common stretches
// (overlaps), each recorded as an EXT point on both pieces: isgwxd, isgwxa, isgwxb.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kRoom = 50;            // the result lists or the columns are too small
constexpr I4 kBoundMissing = -1;    // two stretches of one piece with a bound 0
constexpr I4 kSamePieceRoom = 5;    // the same-piece answer uses four entries of each list
constexpr I4 kTouching = 1;         // encoded counts of the same-piece answer
constexpr I4 kNested = 200;
constexpr I4 kColumnWords = 7;      // 8-byte words of the work table per result entry
constexpr I4 kFirstEntries = 4;     // entries isgwxd holds in its own words before it takes a table
constexpr I4 kPlaneSelector = 4, kSurfaceSelector = 5;  // xarard

// The result columns of the geometry routines, from a given entry on: arcs and parameters
// on each curve, and three words of scratch (the routine's points) per entry.
struct Columns {
  I4* arcs1;
  I4* arcs2;
  R8* t1;
  R8* t2;
  R8* scratch;

  // The columns of a table of 7 x capacity words at data word `start`.
  static Columns of(I4 start, I4 capacity) { return over(blk::dataWord(start), capacity); }
  // The columns of 7 x capacity words from w.
  static Columns over(std::byte* w, I4 capacity) {
    const std::size_t c = std::size_t(capacity) * 8;
    return {reinterpret_cast<I4*>(w), reinterpret_cast<I4*>(w + c), reinterpret_cast<R8*>(w + 2 * c),
            reinterpret_cast<R8*>(w + 3 * c), reinterpret_cast<R8*>(w + 4 * c)};
  }
  Columns from(I4 k) const { return {arcs1 + k, arcs2 + k, t1 + k, t2 + k, scratch + 3 * std::size_t(k)}; }
  // The first n entries copied into `wider`, the columns of a larger table elsewhere.
  void copyTo(const Columns& wider, I4 n) const {
    const std::size_t b = std::size_t(std::max<I4>(n, 0));
    std::memcpy(wider.arcs1, arcs1, b * sizeof(I4));
    std::memcpy(wider.arcs2, arcs2, b * sizeof(I4));
    std::memcpy(wider.t1, t1, b * sizeof(R8));
    std::memcpy(wider.t2, t2, b * sizeof(R8));
    std::memcpy(wider.scratch, scratch, 3 * b * sizeof(R8));
  }
  // Global parameters (arc + parameter) of entry k (from 0) on each curve.
  R8 at1(I4 k) const { return arcs1[k] + t1[k]; }
  R8 at2(I4 k) const { return arcs2[k] + t2[k]; }
};

// What one call knows: the entry's choices, the two stretches and their common support.
struct Call {
  bool callersTable = false;  // isgwxb: the caller's work table and the cached variants
  I4* extra = nullptr;        // isgwxb: the cache words of the geometry routine
  R8 tolerance = 0.0;
  I4 piece[2] = {0, 0};
  isg::Stretch s[2];
};

// One call of the geometry routine of the support's kind over the two spans, answering
// into the columns; IER 0 on success.
void cross(Call& c, const EdgeArcRange& span1, const EdgeArcRange& span2, R8 tolerance, const Columns& col,
           I4 capacity, I4& count, I4& ier) {
  const std::byte* support = c.s[0].support.record;
  const std::byte* curve1 = c.s[0].curve();
  const std::byte* curve2 = c.s[1].curve();
  const bool plane = c.s[0].support.plane();
  if (c.callersTable)
    (plane ? xarapf : xaratf)(support, curve1, &span1, curve2, &span2, tolerance, col.arcs1, col.arcs2, col.t1,
                              col.t2, col.scratch, count, ier, capacity, c.extra[0], c.extra[1], c.extra[2]);
  else
    (plane ? xararp : xarart)(support, curve1, &span1, curve2, &span2, tolerance, col.arcs1, col.arcs2, col.t1,
                              col.t2, col.scratch, count, ier, capacity);
}

// (u, v) of a point (arc, t) of a curve in a support's parameters: the arc's cells plus its
// polynomials.  false when the arc cannot be found.
bool uvAt(const std::byte* curve, I4 arc, R8 t, R8& u, R8& v) {
  I4 word = 0;
  if (adrarc(curve, arc, word) != 0) return false;
  const std::byte* a = rec::word(curve, word);
  const auto head = rec::load<rec::UvArc>(a);
  const I4 n = head.header.order;
  const R8* cu = reinterpret_cast<const R8*>(rec::word(a, rec::UvArc::uWord(1)));
  const R8* cv = reinterpret_cast<const R8*>(rec::word(a, rec::UvArc::vWord(n, 1)));
  u = head.iu + cor(cu, n, t);
  v = head.iv + cor(cv, n, t);
  return true;
}

// Two stretches of one piece: the answer follows from the order of their four bounds.
// 0, or the failing stage with IER set.
I4 samePiece(I4 piece, const I4* first, const I4* second, I4 capacity, I4& count, I4* list1, I4* list2, I4& ier) {
  if (capacity < kSamePieceRoom) {
    ier = kRoom;
    return 7;
  }
  if (first[0] == 0 || second[0] == 0 || first[1] == 0 || second[1] == 0) {
    ier = kBoundMissing;
    return 7;
  }
  const I4 bounds[4] = {first[0], second[0], first[1], second[1]};
  std::copy(bounds, bounds + 4, list1);
  if (isgtri(4, list1, piece, list2, ier) != 0) return 8;
  I4 sorted[4];
  for (I4 k = 0; k < 4; ++k) sorted[k] = bounds[list2[k] - 1];
  std::copy(sorted, sorted + 4, list1);
  I4 index = 0, found = 0;
  const R8 tolerance = blk::TOL(2);
  if (isgcee(sorted[1], &sorted[2], 1, piece, tolerance, index, found, ier) != 0) return 9;
  if (found == 1) {
    count = kTouching;
    list1[0] = sorted[1];
    list2[0] = sorted[2];
  } else if ((list2[0] - 1) / 2 != (list2[1] - 1) / 2) {
    count = kNested;
    list1[0] = list2[0] = sorted[1];
    list1[1] = list2[1] = sorted[2];
  } else {
    count = 0;
  }
  return 0;
}

// The result lists and what is written into them: EXT points of both pieces.
struct Results {
  I4 piece1, piece2;
  I4* list1;
  I4* list2;
  I4 capacity;

  // Entry k of the columns as list entry `slot` (from 0) of both pieces.  0, or the
  // failing stage with IER set.
  I4 write(const Columns& col, I4 k, I4 slot, I4& ier) const {
    if (slot >= capacity) {
      ier = kRoom;
      return 5;
    }
    if (isgwre(piece1, col.arcs1[k], col.t1[k], list1[slot], ier) != 0) return 6;
    if (isgwre(piece2, col.arcs2[k], col.t2[k], list2[slot], ier) != 0) return 6;
    return 0;
  }
};

// Mode 2: isolated points inside a common stretch dropped, each common stretch split again
// at the fine tolerance and its pieces whose facing ends meet joined.  0, or the failing
// stage with IER set.
I4 splitStretches(Call& c, const Columns& col, I4 capacity, const Results& out, I4& count, I4& ier) {
  const R8 eps = blk::TOL(2) / blk::TOL(3);
  const I4 p = count % 100, q = count / 100;
  I4 w = 0;
  for (I4 i = 0; i < p; ++i) {
    const R8 a = col.at1(i), b = col.at2(i);
    bool inside = false;
    for (I4 j = p; j + 1 < p + q && !inside; j += 2) {
      const R8 bs = std::min(col.at2(j), col.at2(j + 1)), be = std::max(col.at2(j), col.at2(j + 1));
      inside = col.at1(j) < a + eps && a - eps < col.at1(j + 1) && bs < b + eps && b - eps < be;
    }
    if (inside) continue;
    if (const I4 stage = out.write(col, i, w, ier); stage != 0) return stage;
    ++w;
  }
  if (q == 0) {
    count = w;
    return 0;
  }

  const bool plane = c.s[0].support.plane();
  const Columns fine = col.from(p + q);
  const I4 room = capacity - (p + q);
  I4 v = 0;
  for (I4 j = p; j + 1 < p + q; j += 2) {
    const EdgeArcRange span1{static_cast<I2>(col.arcs1[j]), static_cast<I2>(col.arcs1[j + 1]), 0, col.t1[j],
                             col.t1[j + 1]};
    const I4 lo = col.at2(j + 1) < col.at2(j) ? j + 1 : j, hi = lo == j ? j + 1 : j;
    const EdgeArcRange span2{static_cast<I2>(col.arcs2[lo]), static_cast<I2>(col.arcs2[hi]), 0, col.t2[lo],
                             col.t2[hi]};
    I4 found = 0;
    cross(c, span1, span2, 0.1 * c.tolerance, fine, room, found, ier);
    if (ier != 0) return 5;
    const I4 p2 = found % 100, q2 = found / 100;

    // The new isolated points go after those written so far, before the stretch ends.
    if (w + p2 + v > out.capacity) {
      ier = kRoom;
      return 5;
    }
    if (v > 0 && p2 > 0) {
      std::memmove(out.list1 + w + p2, out.list1 + w, std::size_t(v) * sizeof(I4));
      std::memmove(out.list2 + w + p2, out.list2 + w, std::size_t(v) * sizeof(I4));
    }
    for (I4 k = 0; k < p2; ++k)
      if (const I4 stage = out.write(fine, k, w + k, ier); stage != 0) return stage;
    w += p2;

    // Stretch ends k = 1 .. q2; an end followed by a start at the same place joins them.
    auto apart = [&](I4 e) {
      if (!(std::fabs(fine.at1(e) - fine.at1(e + 1)) < eps) && !(std::fabs(fine.at2(e) - fine.at2(e + 1)) < eps))
        return true;
      if (plane) return false;
      R8 u[4], vv[4];
      if (!uvAt(c.s[0].curve(), fine.arcs1[e], fine.t1[e], u[0], vv[0]) ||
          !uvAt(c.s[0].curve(), fine.arcs1[e + 1], fine.t1[e + 1], u[1], vv[1]) ||
          !uvAt(c.s[1].curve(), fine.arcs2[e], fine.t2[e], u[2], vv[2]) ||
          !uvAt(c.s[1].curve(), fine.arcs2[e + 1], fine.t2[e + 1], u[3], vv[3]))
        return true;
      const R8 d1 = (u[0] - u[1]) * (u[0] - u[1]) + (vv[0] - vv[1]) * (vv[0] - vv[1]);
      const R8 d2 = (u[2] - u[3]) * (u[2] - u[3]) + (vv[2] - vv[3]) * (vv[2] - vv[3]);
      return d1 >= eps * eps && d2 >= eps * eps;
    };
    for (I4 k = 1; k <= q2; ++k) {
      const I4 e = p2 + k - 1;
      if (k % 2 == 0 && k < q2 && !apart(e)) {
        ++k;  // both skipped: the two stretches are one
        continue;
      }
      if (const I4 stage = out.write(fine, e, w + v, ier); stage != 0) return stage;
      ++v;
    }
  }
  count = 100 * v + w;
  return 0;
}

// The body of the three entries.  0, or the failing stage with IER set.
I4 intersect(Call& c, const I4* first, const I4* second, I4 mode, I4& count, I4* list1, I4* list2, I4 capacity,
             WorkTable* descriptor, I4& ier) {
  // the first stretch's support as isglcz read it
  wb::CurveSupport zone;
  for (I4 k = 0; k < 2; ++k) {
    I4 a = first[k], b = second[k];
    isg::openEnds(a, b);
    I4 support = 0;
    wb::CurveSupport read;
    if (wb::curveWithSupport(c.piece[k], a, b, c.s[k].position, c.s[k].limits, support, read, ier) != 0) return 1;
    if (k == 0) zone = read;
    c.s[k].support.number = support;
  }
  if (c.s[0].support.number != c.s[1].support.number) {
    ier = ier::kIndexOutOfRange;
    return 10;
  }
  I4 hostIer = 0;
  switch (isg::readSupport(c.s[0].support.number, zone, c.s[0].support, hostIer)) {
    case isg::SupportRead::NotConverted:
      ier = ier::kReadFailed;
      return 3;
    case isg::SupportRead::NoRecord:
      ier = ier::kMissingOrWrongType;
      return 4;
    case isg::SupportRead::Ok:
      break;
  }
  c.s[1].support = c.s[0].support;

  if (c.piece[0] == c.piece[1]) {
    const I4 firsts[2] = {first[0], first[1]}, seconds[2] = {second[0], second[1]};
    return samePiece(c.piece[0], firsts, seconds, capacity, count, list1, list2, ier);
  }

  // The work table: the caller's (kept, enlarged when too small) or, for the first few
  // entries (most answers have no more), the call's own words; a table of the capacity is
  // taken when the answer needs more or mode 2 splits common stretches in it.
  isg::Table own;
  alignas(8) std::byte held[std::size_t(kColumnWords) * kFirstEntries * 8];
  Columns col{};
  I4 room = capacity;
  if (descriptor != nullptr) {
    const I4 words = kColumnWords * capacity;
    I4& handle = descriptor->handle;
    I4& position = descriptor->start;
    I4& size = descriptor->capacity;
    if (handle == 0 || size < words) {
      size = words;
      if (handle != 0) detes(handle);
      if (altes(blk::data().base, 3, words, position, handle) != 0) {
        handle = 0;
        ier = ier::kAllocationRefused;
        return 2;
      }
    }
    col = Columns::of(position, room);
  } else {
    room = std::min(capacity, kFirstEntries);
    col = Columns::over(held, room);
  }

  cross(c, c.s[0].limits, c.s[1].limits, c.tolerance, col, room, count, ier);
  const I4 entries = count % 100 + count / 100;
  const bool again = ier == kRoom && entries > room;
  if (room < capacity && (again || (ier == 0 && mode == 2 && count / 100 > 0))) {
    if (!own.reserve(kColumnWords * capacity)) {
      ier = ier::kAllocationRefused;
      return 2;
    }
    const Columns wide = Columns::of(own.start, capacity);
    if (again) {
      ier = 0;
      count = 0;
      cross(c, c.s[0].limits, c.s[1].limits, c.tolerance, wide, capacity, count, ier);
    } else {
      col.copyTo(wide, entries);
    }
    col = wide;
  }
  if (ier == 0 && mode == 1 && count / 100 > 0)
    xarard(c.s[0].support.plane() ? kPlaneSelector : kSurfaceSelector, c.s[0].support.record, c.s[0].curve(),
           &c.s[0].limits, c.s[1].curve(), &c.s[1].limits, col.arcs1, col.arcs2, col.t1, col.t2, col.scratch, count,
           ier);
  if (ier != 0) return 5;

  const Results out{c.piece[0], c.piece[1], list1, list2, capacity};
  if (mode == 2) return splitStretches(c, col, capacity, out, count, ier);
  const I4 n = count % 100 + count / 100;
  for (I4 k = 0; k < n; ++k)
    if (const I4 stage = out.write(col, k, k, ier); stage != 0) return stage;
  return 0;
}

// An entry: the body run, the EXT points of a failed call taken back, the trace.
void run(Call& c, cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI mode, I count, I4* list1,
         I4* list2, cI capacity, WorkTable* descriptor, I ier) {
  ier = 0;
  count = 0;
  c.piece[0] = piece1;
  c.piece[1] = piece2;
  const I4 first[2] = {first1, first2}, second[2] = {second1, second2};
  const IsgListDescriptor points = wb::isgLists.EXT;
  const I4 stage = intersect(c, first, second, mode, count, list1, list2, capacity, descriptor, ier);
  if (stage == 0) return;
  // Points written for an answer that is not given are referred to by nothing (and an EXT
  // table the call made goes with them).
  wb::takeBack(wb::isgLists.EXT, points);
  trace::failure(trace::ierHundred(ier, stage), "ISGWXA  ");
}

}  // namespace

extern "C" {

void isgwxd(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI mode, I count, I4* list1,
            I4* list2, cI capacity, cR tolerance, I ier) {
  Call c;
  c.tolerance = tolerance;
  run(c, piece1, first1, second1, piece2, first2, second2, mode, count, list1, list2, capacity, nullptr, ier);
}

void isgwxa(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI mode, I count, I4* list1,
            I4* list2, cI capacity, I ier) {
  Call c;
  c.tolerance = blk::TOL(1);
  run(c, piece1, first1, second1, piece2, first2, second2, mode, count, list1, list2, capacity, nullptr, ier);
}

void isgwxb(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cI mode, I count, I4* list1,
            I4* list2, cI capacity, WorkTable& work, I4* extra, I ier) {
  Call c;
  c.tolerance = blk::TOL(1);
  c.callersTable = true;
  c.extra = extra;
  run(c, piece1, first1, second1, piece2, first2, second2, mode, count, list1, list2, capacity, &work, ier);
}

}  // extern "C"
