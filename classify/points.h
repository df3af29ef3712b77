// Points of edges and supports shared by the classification routines.  Internal to classify/.
#pragma once

#include <cmath>

#include "shared/segments.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/types.h"
#include "shared/blocks.h"

namespace cls {

inline constexpr I4 kCellSurface = 5;
inline constexpr I4 kEdgeType = 249;

// The point of a support record (zone 2) at local (u, v) in cell (iu, iv); on a plane the
// cell is ignored and (u, v) are plane parameters.  False when the cell is off the grid.
inline bool supportPoint(const std::byte* support, I4 kind, R8 u, R8 v, I4 iu, I4 iv, R8* p) {
  if (kind == kCellSurface) return pnsur(support, &u, &v, &iu, &iv, 1, &p[0], &p[1], &p[2], nullptr, nullptr, nullptr) == 0;
  seg::planePoint(rec::load<rec::PlaneRecord>(support), u, v, p);
  return true;
}

// Start and end point in space of an edge element (249), in its curve's own direction.
inline bool edgeEnds(I4 edge, R8* start, R8* end) {
  I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  if (adrare(edge, length, curve, limits, limitsLength, support, kind) != 1) return false;
  const auto lim = rec::load<rec::EdgeLimits>(blk::zoneStart(limits));
  const std::byte* c = blk::zoneStart(curve);
  const std::byte* s = blk::zoneStart(support);
  I4 status = 0;
  if (xptare(c, lim.firstArc, lim.t1, s, kind, start, status) != 0) return false;
  return xptare(c, lim.lastArc, lim.t2, s, kind, end, status) == 0;
}

// The tolerance in cell fractions of the point-in-face tests on a cell surface: the host's
// tolard of the support record (read from its word 2).
inline R8 cellTolerance(const void* support) { return tolard(static_cast<const std::byte*>(support) + 8); }

inline R8 squaredDistance(const R8* a, const R8* b) {
  const R8 dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace cls
