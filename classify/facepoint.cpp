// A representative point of a face: the support's point at the mean parameters of the
// edges' end points.

#include <algorithm>

#include "classify/classify.h"
#include "classify/points.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/types.h"

extern "C" {

void patfac(const I4* arcs, const I4* ranges, cI n, cI support, cI kind, R8* point) {
  if (n < 1) return;  // no end points, no mean
  R8 su = 0, sv = 0;
  for (I4 j = 0; j < n; ++j) {
    const std::byte* curve = blk::zoneStart(arcs[j]);
    const auto lim = rec::load<rec::EdgeLimits>(blk::zoneStart(ranges[j]));
    const I4 arc[2] = {lim.firstArc, lim.lastArc};
    const R8 t[2] = {lim.t1, lim.t2};
    for (int e = 0; e < 2; ++e) {
      R8 u = 0, v = 0;
      I4 iu = 0, iv = 0;
      uvare(curve, t[e], arc[e], u, v, iu, iv);
      if (kind == cls::kCellSurface) {
        su += std::clamp(u, 0.0, 1.0) + iu;
        sv += std::clamp(v, 0.0, 1.0) + iv;
      } else {
        su += u;
        sv += v;
      }
    }
  }
  const R8 u = su / (2.0 * n), v = sv / (2.0 * n);
  const std::byte* record = blk::zoneStart(support);
  if (kind == cls::kCellSurface) {
    const auto head = rec::load<rec::PatchSurfaceRecord>(record);
    const I4 iu = std::min(I4(u), I4(head.nu)), iv = std::min(I4(v), I4(head.nv));
    cls::supportPoint(record, kind, u - iu, v - iv, iu, iv, point);
  } else {
    cls::supportPoint(record, kind, u, v, 1, 1, point);
  }
}

void facpt(cI face, R8* point, I ier) {
  ier = 0;
  point[0] = point[1] = point[2] = 0;
  I4 n = 0;
  lectp0(face, n);
  work::Words table;
  if (n < 1) {
    ier = ier::kAddressNotFound;  // a face without edges has no end points to average
    return;
  }
  if (!table.reserve(2 * n)) {
    ier = ier::kAllocationRefused;
    return;
  }
  I4 cursor = 0, flag = 0, component = 0, edges = 0;
  while (edges < n && lecpsu(face, cursor, cursor, flag, component) == 0) {
    I4 type = 0, subtype = 0;
    lectyp(component, type, subtype);
    if (type != cls::kEdgeType) continue;  // only edges carry end points
    I4 arcs = 0, ranges = 0, length = 0;
    if (adres1(component, 2, arcs, length) != 0 || adres1(component, 3, ranges, length) != 0) {
      ier = ier::kAddressNotFound;
      return;
    }
    ++edges;
    table(edges) = arcs;
    table(n + edges) = ranges;
  }
  I4 support = 0, kind = 0, address = 0, length = 0;
  if (edges < 1 || recfon(face, support, kind) != 0 || adres1(support, 2, address, length) != 0) {
    ier = ier::kAddressNotFound;
    return;
  }
  // The ranges follow the arcs at n; close them up when fewer edges than parts were found.
  if (edges < n)
    for (I4 k = 1; k <= edges; ++k) table(edges + k) = table(n + k);
  patfac(table.data(), &table(edges + 1), edges, address, kind, point);
}

}  // extern "C"
