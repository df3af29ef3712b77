// Services of the checks: points and derivatives of a support (pnsur4), the squared length
// of a stretch (klcdis), the stretch of the closing line between two parameter points
// (toarel) and the global re-location of a point on an edge (aries).

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/feet.h"
#include "geometry/kernel.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;

constexpr I4 kIerKind = 27, kIerMemory = 36, kIerHeader = 161, kIerNoLine = 427;

void put3(R8* out, const Point3& p) {
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
}

// A global parameter as (cell, fraction) of 1..cells.
std::pair<I2, R8> cellOf(R8 g, I4 cells, bool upper) {
  const I4 c = std::clamp(upper ? I4(std::ceil(g)) : I4(std::floor(g)) + 1, 1, std::max(cells, 1));
  return {I2(c), g - R8(c - 1)};
}

// True when X and Y lie on the two sides of the closing line of a direction of n cells:
// one in the first cell, the other in the last (with one cell, on its two halves).
bool acrossClosing(I4 xCell, R8 x, I4 yCell, R8 y, I4 n) {
  if (n == 1) return xCell == 1 && yCell == 1 && std::fabs(x - y) > 0.5;
  return (xCell == n && yCell == 1) || (xCell == 1 && yCell == n);
}

}  // namespace

extern "C" {

I4 pnsur4(cV surface, const R8* u, const R8* v, const I4* iu, const I4* iv, cI n, R8* points, R8* su, R8* sv) {
  if (!surface || !u || !v || !iu || !iv) return 1;
  const I4 type = geo::supportType(surface, 0);
  I4 result = 0;
  for (I4 k = 0; k < n; ++k) {
    const auto p = geo::supportPoint(surface, type, iu[k], iv[k], u[k], v[k]);
    const auto du = geo::supportPoint(surface, type, iu[k], iv[k], u[k], v[k], 1, 0);
    const auto dv = geo::supportPoint(surface, type, iu[k], iv[k], u[k], v[k], 0, 1);
    if (!p || !du || !dv) {
      result = 1;
      continue;
    }
    if (points) put3(points + 3 * k, *p);
    if (su) put3(su + 3 * k, *du);
    if (sv) put3(sv + 3 * k, *dv);
  }
  return result;
}

I4 klcdis(cV curve, cV span, cI /*dimension*/, cV support, cI kind, cR /*squaredTolerance*/, R measure, I ier) {
  const I4 k = kind == 3 ? 247 : I4(kind);
  if (k != geo::kPlane && k != geo::kLimitedSurface && k != 247) {
    ier = kIerKind;
    return 1;
  }
  R8 length = 0.0;
  if (!curve || !span || longa2(k, support, curve, span, length) != 0) {
    ier = kIerHeader;
    return 1;
  }
  measure = length * length;
  ier = 0;
  return 0;
}

I4 toarel(cV support, const I4* xCells, const R8* xFractions, const I4* yCells, const R8* yFractions, I handle,
          I start, V span, I ier) {
  if (!support || !xCells || !xFractions || !yCells || !yFractions || !span || rec::surfaceWords(support) <= 0) {
    ier = kIerHeader;
    return 1;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(support);
  const I4 closure = geo::gridClosure(support, geo::tol(1));
  // The closing line u = 0 (iso direction 0, along v) or v = 0 (direction 1, along u).
  I4 direction = -1;
  if ((closure & 1) && acrossClosing(xCells[0], xFractions[0], yCells[0], yFractions[0], head.nu))
    direction = 0;
  else if ((closure & 2) && acrossClosing(xCells[1], xFractions[1], yCells[1], yFractions[1], head.nv))
    direction = 1;
  if (direction < 0) {
    ier = kIerNoLine;
    return 1;
  }
  const I4 cells = direction == 0 ? head.nv : head.nu;
  geo::Words iso(static_cast<std::size_t>(6 * std::max<I4>(head.nu, head.nv) + 1), 0);
  I4 length = 0;
  rec::EdgeLimits whole{};
  if (areiso(support, direction, 0.0, 1, iso.data(), length, &whole) != 0 || length <= 1) {
    ier = kIerNoLine;
    return 1;
  }
  iso.resize(std::size_t(length));
  // Along the line: the other parameter of X and of Y, in increasing order.
  const I4 along = direction == 0 ? 1 : 0;
  const R8 gx = xCells[along] - 1 + xFractions[along], gy = yCells[along] - 1 + yFractions[along];
  const auto [a1, t1] = cellOf(std::min(gx, gy), cells, false);
  const auto [a2, t2] = cellOf(std::max(gx, gy), cells, true);
  I4 position = 0, capacity = 0;
  if (!geo::deliver(iso, blk::data().base, handle, position, capacity)) {
    ier = kIerMemory;
    return 1;
  }
  start = position + 1;
  rec::store(span, rec::EdgeLimits{a1, a2, 0, t1, t2});
  ier = 0;
  return 0;
}

I4 aries(const R8* point, cV support, cI supportType, cV curve, cV limits, I arc, R t, I ier) {
  if (!point || !support || !curve || !limits) {
    ier = kIerHeader;
    return 1;
  }
  const I4 type = geo::supportType(support, supportType);
  const auto c = geo::CurveStretch::make(type == geo::kPlane ? geo::kPlaneKind : geo::kSurfaceKind, curve, limits,
                                         support);
  if (!c || c->size() == 0) {
    ier = kIerHeader;
    return 1;
  }
  const auto foot = geo::nearestOnCurve(*c, {point[0], point[1], point[2]});
  const R8 limit = geo::tol(1);
  ier = 0;
  if (!(foot.distance2 <= limit * limit)) {
    arc = 0;
    return 0;
  }
  arc = foot.arc;
  t = foot.t;
  return 0;
}

}  // extern "C"
