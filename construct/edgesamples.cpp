// The sample points of an edge (ytardi): c + 3 points on each arc of coefficient count c
// within the edge's limits, by arcdip on the patches of a limited surface or at equal steps
// by appas on a plane, into a growing table of 24-byte points.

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

constexpr I4 kFound = 1;
constexpr I4 kPointKind = -24;
constexpr I4 kLimitedSurface = 5;
constexpr I4 kPlaneSupport = 4;
constexpr I4 kExtraPoints = 3;

// Room for `more` points after those held, the list grown by `step` at least; the points
// held are kept (the table may move: start is taken again).
bool makeRoom(cV base, WorkArea& list, I4 more, I4 step) {
  if (list.capacity >= list.count + more) return true;
  I4 capacity = list.capacity + step;
  if (capacity < list.count + more) capacity = list.count + more;
  I4 position = list.start + 1, handle = list.handle;
  if (altes(base, kPointKind, capacity, position, handle) != 0) return false;
  list.handle = handle;
  list.start = position - 1;
  list.capacity = capacity;
  return true;
}

R8* pointAt(V base, const WorkArea& list, I4 j) {
  return reinterpret_cast<R8*>(static_cast<std::byte*>(base) + (I8(list.start) + j - 1) * 24);
}

}  // namespace

extern "C" {

void ytardi(cI edge, V base, WorkArea& points, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  points = WorkArea{0, 0, 0, 0};
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTARDI  "};
  I4 pointer = 0;
  if (giucnz(edge, pointer, ier) != 0 || ier != 0 || pointer == 0) {
    fail(1, ier::kReadFailed);
    return;
  }
  I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  if (adrare(pointer, length, curve, limits, limitsLength, support, kind) != kFound) {
    fail(3, ier::kMissingOrWrongType);
    return;
  }
  if (kind != kLimitedSurface && kind != kPlaneSupport) return;
  const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
  I4 mode = 2;
  if (kind == kLimitedSurface) {
    I4 status = 0, side = 0, iu = 0, iv = 0;
    R8 value = 0, global = 0;
    teta1(blk::zoneStart(support), blk::zoneStart(curve), blk::zoneStart(limits), status, value, side, global, iu,
          iv);
    mode = status == 1 ? 0 : status == 2 ? 1 : 2;
  }
  for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
    // The records are addressed again after every growth of the point table.
    I4 position = 1;
    if (adrarc(blk::zoneStart(curve), a, position) != 0) {
      fail(4, ier::kMissingOrWrongType);
      return;
    }
    const std::byte* arc = rec::word(blk::zoneStart(curve), position);
    const auto head = rec::load<rec::UvArc>(arc);
    const I4 m = head.header.order + kExtraPoints;
    const I4 step = kind == kLimitedSurface ? (points.capacity > m ? points.capacity : m) : m;
    if (!makeRoom(base, points, m, step)) {
      fail(5, ier::kAllocationRefused);
      return;
    }
    const R8 t0 = a == lim.firstArc ? lim.t1 : 0.0, t1 = a == lim.lastArc ? lim.t2 : 1.0;
    const std::byte* supportRecord = blk::zoneStart(support);
    arc = rec::word(blk::zoneStart(curve), position);
    if (kind == kLimitedSurface) {
      I4 offset = 1;
      adrcar(supportRecord, head.iu, head.iv, offset);
      arcdip(rec::word(supportRecord, offset), arc, mode, t0, t1, m, pointAt(base, points, points.count + 1));
    } else {
      const R8 h = (t1 - t0) / (m - 1);
      for (I4 j = 1; j <= m; ++j) appas(arc, supportRecord, t0 + (j - 1) * h, pointAt(base, points, points.count + j), 0);
    }
    points.count += m;
  }
}

}  // extern "C"
