// The self-crossing test of a face's loops (tescro): every pair of edges of a loop
// intersected in the support's parameters, each intersection point evaluated on both
// edges in space; two edges may meet only at the vertex of consecutive edges.  Each edge
// is also intersected with itself.

#include <algorithm>
#include <cstring>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Looks for places where an edge of a loop meets itself or another edge of the same loop; edges of
// different loops are not compared. The edges are first listed in one table, loop after loop, and
// that table is then walked by the edge counts in the loop record, with the single-edge test of a
// loop run before its pair tests. Failures leave through one lambda that frees the table if it is
// held, records the stage and sets the caller's code.
constexpr I4 kCrossing = 23, kRoomFull = 50, kRoom = 10;
constexpr I4 kPlaneSupport = 4, kSurfaceSupport = 5;

// One entry of the edge table: the edge and the adres1 addresses of its curve record and
// its limits.
struct EdgeEntry {
  I4 edge, curve, limits;
};
static_assert(sizeof(EdgeEntry) == 12 && offsetof(EdgeEntry, curve) == 4 && offsetof(EdgeEntry, limits) == 8);

R8 dist2(const R8* a, const R8* b) {
  const R8 x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

}  // namespace

extern "C" {

void tescro(cI face, cI mode, I ier) {
  static I4 stage, handle, position, total;
  stage = 0;
  ier = 0;
  // Statics keep their values between calls, so they are cleared on entry. A zero handle tells the
  // failure exit that there is no table to free yet.
  handle = position = total = 0;
  const R8 t1 = blk::TOL(1), t2 = blk::TOL(2), t1sq = t1 * t1, t2sq = t2 * t2;
  const auto fail = [&](I4 s, I4 code) {
    if (handle != 0) detes(handle);
    stage = s;
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "TESCRO  ");
  };
  if (elemtype::resolvedType(face) != elemtype::kFace) return fail(1, ier::kMissingOrWrongType);
  I4 length = 0, loopRecord = 0, support = 0, kind = 0;
  if (adrfac(face, length, loopRecord, total, support, kind) != 1) return fail(2, ier::kMissingOrWrongType);
  if (total <= 0) return fail(3, ier::kReadFailed);
  if (altes(blk::data().base, -I4(sizeof(EdgeEntry)), total, position, handle) != 0)
    return fail(4, ier::kAllocationRefused);
  const auto entry = [&](I4 k) -> EdgeEntry& { return blk::tableItem<EdgeEntry>(blk::data().base, position, k); };
  // The edges, loop after loop; no more are stored than the face's edge count.
  I4 stored = 0;
  for (I4 cursor = 0, flag = 0, part = 0; lecpsu(face, cursor, cursor, flag, part) == 0;) {
    if (flag != 0) continue;
    // Tested before storing, so an extra edge is never written past the table. The test after the
    // loop refuses too few edges, so from there on entries 1 to total are all filled.
    if (stored == total) return fail(6, ier::kReadFailed);
    I4 curve = 0, limits = 0, limitsLength = 0, edgeSupport = 0, edgeKind = 0, curveLength = 0;
    if (adrare(part, curveLength, curve, limits, limitsLength, edgeSupport, edgeKind) != 1)
      return fail(5, ier::kMissingOrWrongType);
    entry(++stored) = EdgeEntry{part, curve, limits};
  }
  if (stored != total) return fail(6, ier::kReadFailed);
  const std::byte* loops = blk::zoneStart(loopRecord);
  const std::byte* supportRecord = blk::zoneStart(support);
  const I4 loopCount = rec::i16at(loops, 0);
  I4 arcs1[kRoom], arcs2[kRoom];
  R8 params1[kRoom], params2[kRoom], points[3 * kRoom];
  // The loop record starts with 16-bit counts: the number of loops, then the edges of each loop.
  // For loops of 4 and 3 edges offset is 0 and then 4, so entry(5) is the first edge of the second
  // loop. The step must read count k before k is advanced.
  for (I4 k = 1, offset = 0; k <= loopCount; offset += rec::i16at(loops, std::size_t(2 * k)), ++k) {
    const I4 n = rec::i16at(loops, std::size_t(2 * k));
    // An edge that crosses itself: in a loop of several edges any point where it meets
    // itself, in a loop of one edge more than its closing point.
    for (I4 i = 1; i <= n; ++i) {
      // Any other support kind skips this pass without an error; the pair pass refuses it at stage
      // 14 when a loop has at least two edges.
      if (kind != kPlaneSupport && kind != kSurfaceSupport) break;
      const EdgeEntry e = entry(offset + i);
      I4 e2 = 0;
      const I4 met = xarapa(supportRecord, kind, blk::zoneStart(e.curve), blk::zoneStart(e.limits), t2, points, e2);
      // Code 50 becomes a crossing here and in the pair tests below; other non-zero codes are
      // passed on unchanged.
      if (e2 == kRoomFull) return fail(9, kCrossing);
      if (e2 != 0) return fail(8, e2);
      I4 closing = 0;
      if (met > 0) {
        R8 ends[6] = {};
        I4 e3 = 0;
        if (tmnext(e.edge, ends, e3) != 0 || e3 != 0) return fail(19, e3 != 0 ? e3 : ier::kMissingOrWrongType);
        // The allowance depends on the edge's own ends lying within t2 of each other, not on how
        // many edges the loop has. For a closed edge one meeting point passes and two are a
        // crossing; for an open edge one is already too many.
        closing = dist2(ends, ends + 3) <= t2sq ? 1 : 0;
      }
      if (met > closing) return fail(9, kCrossing);
    }
    for (I4 i = 1; i <= n; ++i) {
      for (I4 j = i + 1; j <= n; ++j) {
        const EdgeEntry a = entry(offset + i), b = entry(offset + j);
        const void* ca = blk::zoneStart(a.curve);
        const void* cb = blk::zoneStart(b.curve);
        I4 r = 0, e = 0;
        if (kind == kSurfaceSupport) {
          xarart(supportRecord, ca, blk::zoneStart(a.limits), cb, blk::zoneStart(b.limits), t1, arcs1, arcs2, params1,
                 params2, points, r, e, kRoom);
          if (e == kRoomFull) return fail(10, kCrossing);
          if (e != 0) return fail(11, e);
        } else if (kind == kPlaneSupport) {
          xararp(supportRecord, ca, blk::zoneStart(a.limits), cb, blk::zoneStart(b.limits), t1, arcs1, arcs2, params1,
                 params2, points, r, e, kRoom);
          if (e == kRoomFull) return fail(12, kCrossing);
          if (e != 0) return fail(13, e);
        } else {
          return fail(14, ier::kMissingOrWrongType);
        }
        // r packs two values: the hundreds are tested here and the last two digits are the point
        // count. With r = 103, mode 1 refuses the face, while any other mode drops the pair
        // without looking at its 3 points.
        if (r / 100 > 0) {
          if (mode == 1) return fail(26, kCrossing);
          continue;
        }
        // The last edge is followed by the first. With n = 4 the pairs 1-2, 2-3, 3-4 and 1-4 are
        // adjacent, and 1-3 and 2-4 are not.
        const bool adjacent = j == i + 1 || (i == 1 && j == n);
        for (I4 m = 0; m < std::min(r % 100, kRoom); ++m) {
          // The intersection gives an arc number and a parameter on that arc; adrarc turns the
          // number into the word where the arc begins. Each edge is evaluated from its own curve,
          // so p and q can differ and d is the squared gap between them.
          I4 pa = 1, pb = 1;
          adrarc(ca, arcs1[m], pa);
          adrarc(cb, arcs2[m], pb);
          R8 p[3] = {}, q[3] = {};
          if (kind == kSurfaceSupport) {
            appar(rec::word(ca, pa), supportRecord, params1[m], p, 0);
            appar(rec::word(cb, pb), supportRecord, params2[m], q, 0);
          } else {
            appas(rec::word(ca, pa), supportRecord, params1[m], p, 0);
            appas(rec::word(cb, pb), supportRecord, params2[m], q, 0);
          }
          const R8 d = dist2(p, q);
          if (!adjacent && d < t2sq) return fail(22, kCrossing);
          R8 endsA[6] = {}, endsB[6] = {};
          I4 ea = 0, eb = 0;
          if (tmnext(a.edge, endsA, ea) != 0 || ea != 0) return fail(19, ea != 0 ? ea : ier::kMissingOrWrongType);
          if (tmnext(b.edge, endsB, eb) != 0 || eb != 0) return fail(20, eb != 0 ? eb : ier::kMissingOrWrongType);
          // A point counts as inside its edge when it is more than t1 from both ends. This test
          // also covers adjacent edges, which may share a vertex but not meet again along their
          // length. The gap allowed here is wider than above: 9 times the squared tolerance means
          // a distance of 3 times t2.
          const bool insideA = std::min(dist2(p, endsA), dist2(p, endsA + 3)) > t1sq;
          const bool insideB = std::min(dist2(q, endsB), dist2(q, endsB + 3)) > t1sq;
          if (insideA && insideB && d <= 9.0 * t2sq) return fail(23, kCrossing);
        }
      }
    }
  }
  if (handle != 0) detes(handle);
}

}  // extern "C"
