// A face as closed polygons of its support's parameter plane (toisoh): every edge sampled
// into points in global form, loop after loop, in the direction in which the face runs
// it; and the parameter box of the first loop.

#include <algorithm>
#include <cstring>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Turns each edge of a face into sample points and strings them into one table: a head of 4-byte
// counts, then the points of loop after loop. build takes one edge at a time, samples its arcs
// into the work table and copies them to the polygon table, backwards where the edge's sense is
// -1, so the senses must be known before the first edge. Both tables belong to the caller and may
// move when they grow, which is why pointers into them are taken after the resize. Only loop 1
// widens the box.
constexpr I4 kFixedSenses = 10;
constexpr I4 kFirstRoom = 1000, kRoomGrowth = 1000, kWorkGrowth = 100;
constexpr R8 kOffBorder = 1e-15;
constexpr I4 kFaceZone = 2, kCurveZone = 2, kLimitsZone = 3;

// The caller's table descriptor: allocation handle, start word in data, capacity in 8-byte
// words, count.
struct Table {
  I4* words;
  I4& handle() const { return words[0]; }
  I4& start() const { return words[1]; }
  I4& capacity() const { return words[2]; }
  std::byte* base() const { return blk::dataWord(start()); }
  R8* doubles(I4 fromWord) const { return reinterpret_cast<R8*>(rec::word(base(), fromWord)); }
  // The descriptor changes only when altes succeeds; after a failure it keeps its former handle,
  // start and capacity.
  bool resize(I4 size) const {
    I4 position = start(), h = handle();
    if (altes(blk::data().base, 3, size, position, h) != 0) return false;
    handle() = h;
    start() = position;
    capacity() = size;
    return true;
  }
};

struct Failure {
  I4 stage, ier;
};

// The box of loop 1 widened by an arc of cell (cu, cv) and extent (u min, u max, v min,
// v max) in fractions of that cell.
void widen(rec::UvBox& box, I4 cu, I4 cv, const R8* extent) {
  // A new outermost cell discards the old fraction, which belonged to another cell. From cell 2
  // with u max 0.7, an arc in cell 3 reaching 0.4 gives cell 3 and 0.4; arcs in cells between the
  // outermost ones leave the box alone.
  if (cu < box.uCellMin) {
    box.uCellMin = I2(cu);
    box.uMin = 1e20;
  }
  if (cu > box.uCellMax) {
    box.uCellMax = I2(cu);
    box.uMax = -1e20;
  }
  if (cv < box.vCellMin) {
    box.vCellMin = I2(cv);
    box.vMin = 1e20;
  }
  if (cv > box.vCellMax) {
    box.vCellMax = I2(cv);
    box.vMax = -1e20;
  }
  if (cu == box.uCellMin) box.uMin = std::min(box.uMin, extent[0]);
  if (cu == box.uCellMax) box.uMax = std::max(box.uMax, extent[1]);
  if (cv == box.vCellMin) box.vMin = std::min(box.vMin, extent[2]);
  if (cv == box.vCellMax) box.vMax = std::max(box.vMax, extent[3]);
}

// The polygons; a failure's stage and IER.
bool build(I4 face, bool plane, const Table& polygons, const Table& work, rec::UvBox& box, work::Words& senses,
           Failure& failure) {
  auto fail = [&](I4 stage, I4 ier) {
    failure = {stage, ier};
    return false;
  };
  I4 address = 0, length = 0;
  if (adres1(face, kFaceZone, address, length) != 0) return fail(1, ier::kMissingOrWrongType);
  const std::byte* loopTable = blk::zoneStart(address);
  const I4 nl = rec::FaceLoopTable::loops(loopTable);
  I4 dependents = 0;
  lectp0(face, dependents);
  if (!senses.reserve(dependents)) return fail(2, ier::kAllocationRefused);
  I4 ier = 0;
  sensfa(face, senses.data(), ier);
  if (ier != 0) {
    torgra(1026, ier, 1, 1, 0, 1, 0, 0, 1, face);
    return fail(3, ier);
  }
  // Words for nl + 1 four-byte counts, the number of loops first: nl = 3 fills 2 words, nl = 4
  // needs 3.
  const I4 head = nl / 2 + 1;
  const I4 room = polygons.handle() == 0 ? 0 : (polygons.capacity() - head) / 2;
  if (room < kFirstRoom && !polygons.resize(head + 2 * kFirstRoom)) return fail(2, ier::kAllocationRefused);
  std::memset(polygons.base(), 0, std::size_t(head) * 8);
  rec::setI32(polygons.base(), 0, nl);

  I4 cursor = 0, flag = 0, edge = 0, k = 0;
  I4 loop = 1, lastOfLoop = nl >= 1 ? rec::FaceLoopTable::edges(loopTable, 1) : 0;
  I4 loopStart = head + 1, loopPoints = 0;  // the current loop's first word, its points
  while (lecpas(face, cursor, cursor, flag, edge) == 0) {
    if (flag != 0) continue;
    ++k;
    // lastOfLoop is a running total, and a loop without edges is stepped over: with 4, 0 and 3
    // edges, edge 5 moves straight on to loop 3.
    while (k > lastOfLoop && loop < nl) {
      ++loop;
      loopStart += 2 * loopPoints;
      loopPoints = 0;
      lastOfLoop += rec::FaceLoopTable::edges(loopTable, loop);
    }
    if (k > lastOfLoop) break;  // edges beyond the loop table's belong to no loop
    I4 curveAddress = 0, limitsAddress = 0;
    if (adres1(edge, kCurveZone, curveAddress, length) != 0 || adres1(edge, kLimitsZone, limitsAddress, length) != 0)
      return fail(1, ier::kMissingOrWrongType);
    const std::byte* curve = blk::zoneStart(curveAddress);
    const auto limits = rec::load<rec::EdgeLimits>(blk::zoneStart(limitsAddress));
    const I4 a1 = limits.firstArc, a2 = limits.lastArc, arcs = rec::load<rec::CurveHead>(curve).arcs;
    I4 workRoom = work.handle() == 0 ? 0 : work.capacity() / 2;
    I4 edgePoints = 0, arcWord = 0;
    for (I4 a = a1; a <= a2; ++a) {
      if (a == a1) {
        I4 position = 0;
        if (adrarc(curve, a, position) != 0) break;
        arcWord = position;
      } else if (a == arcs + 1) {
        // Past the last arc the numbering wraps round to the first, whose record begins at word 2:
        // with 5 arcs, number 6 is arc 1.
        arcWord = 2;
      } else {
        arcWord += rec::load<rec::ArcHeader>(curve, arcWord).length;
      }
      const std::byte* arc = rec::word(curve, arcWord);
      const auto h = rec::load<rec::UvArc>(arc);
      I4 count = h.header.order == 2 ? 2 : std::max<I4>(h.header.samples, h.header.order);
      if (edgePoints + count > workRoom) {
        // Room for the remaining arcs at this arc's count, plus a reserve: 20 points so far, 3
        // arcs left and 8 points each give 144.
        workRoom = (a2 - a + 1) * count + edgePoints + kWorkGrowth;
        if (!work.resize(2 * workRoom)) return fail(2, ier::kAllocationRefused);
      }
      const R8 t0 = a == a1 ? limits.t1 : 0.0, t1 = a == a2 ? limits.t2 : 1.0;
      R8 extent[4] = {0, 0, 0, 0};
      R8* points = work.doubles(1) + 2 * std::size_t(edgePoints);
      const std::int8_t write = std::int8_t(kLogicalTrue);
      // An arc that arcbir refuses adds no points, and the next one is written over its place.
      if (arcbir(arc, t0, t1, points, count, write, extent) != 0) continue;
      if (!plane)
        for (I4 p = 0; p < count; ++p) {
          // Rounding must not push a point into the neighbouring cell: on an arc of cell 3, u
          // stays between 3 and 4.
          points[2 * p] = std::clamp(points[2 * p], h.iu + kOffBorder, h.iu + 1 - kOffBorder);
          points[2 * p + 1] = std::clamp(points[2 * p + 1], h.iv + kOffBorder, h.iv + 1 - kOffBorder);
        }
      if (loop == 1) widen(box, h.iu, h.iv, extent);
      edgePoints += count;
    }
    // The words before loopStart hold the head and the finished loops, so only what lies behind
    // them counts as room.
    const I4 loopRoom = (polygons.capacity() - (loopStart - 1)) / 2;
    if (loopPoints + edgePoints > loopRoom &&
        !polygons.resize(loopStart - 1 + 2 * (loopPoints + edgePoints + kRoomGrowth)))
      return fail(2, ier::kAllocationRefused);
    const R8* from = work.doubles(1);
    R8* to = polygons.doubles(loopStart) + 2 * std::size_t(loopPoints);
    const bool forward = senses(k) != -1;
    for (I4 p = 0; p < edgePoints; ++p) {
      const I4 q = forward ? p : edgePoints - 1 - p;
      to[2 * p] = from[2 * q];
      to[2 * p + 1] = from[2 * q + 1];
    }
    loopPoints += edgePoints;
    rec::setI32(polygons.base(), 4 * std::size_t(loop), rec::i32at(polygons.base(), 4 * std::size_t(loop)) + edgePoints);
  }
  return true;
}

}  // namespace

extern "C" {

I4 toisoh(cI face, cL plane, I4* polygons, I4* work, rec::UvBox& box, I ier) {
  ier = 0;
  // Inverted cell limits, so that the first arc of loop 1 sets both ends, and with them the
  // fractions left unset here.
  box.uCellMin = 8000;
  box.uCellMax = -8000;
  box.vCellMin = 8000;
  box.vCellMax = -8000;
  I4 fixed[kFixedSenses];
  work::Words senses(fixed, kFixedSenses);
  Failure failure{0, 0};
  if (build(face, (plane & 1) != 0, Table{polygons}, Table{work}, box, senses, failure)) return 0;
  ier = failure.ier;
  trace::failure(failure.stage * 100 + failure.ier, "TOISOH  ");
  return 1;
}

}  // extern "C"
