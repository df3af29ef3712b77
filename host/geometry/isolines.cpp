// Iso lines: how many to draw in a cell (yszdir) and the iso line of a plane (areisp).

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/define.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

constexpr I4 kMostLines = 50;
constexpr I4 kIerCell = 161;

// Lines of a count rule: ceil(x), x taken a hair low so that an exact quotient stays.
I4 lines(R8 x) {
  if (!std::isfinite(x) || x <= 0.0) return 0;
  return std::clamp<I4>(I4(std::ceil(x - 1e-9 * std::max(1.0, x))), 0, kMostLines);
}

// Length in space of the iso line of cell (iu, iv) at fraction 1/2 of the other parameter:
// direction 0 fixes u (the line runs along v), 1 fixes v.
R8 middleLength(const void* surface, I4 nu, I4 nv, I4 iu, I4 iv, I4 direction) {
  std::vector<std::uint64_t> record(std::size_t(6 * std::max(nu, nv) + 1), 0);
  std::uint64_t limits[3] = {};
  I4 length = 0;
  const I4 cell = direction == 0 ? iu : iv;
  if (areiso(surface, direction, 0.5, cell, record.data(), length, limits) != 0 || length <= 1) return 0.0;
  const I4 k = direction == 0 ? iv : iu;  // the cell's arc along the line
  const I4 w = rec::arcWord(record.data(), k);
  if (w == 0) return 0.0;
  return geo::uvArcLength({surface, geo::kLimitedSurface}, rec::word(record.data(), w), 0.0, 1.0);
}

}  // namespace

extern "C" {

I4 yszdir(cI support, cI iu, cI iv, cR density, cR spacing, I uLines, I vLines, I ier) {
  host::ensureInit();
  ier = 0;
  const I4 pointer = geo::elementOfNumber(support, ier);
  if (pointer == 0) return 1;
  const std::byte* z2 = geo::zoneOf(pointer, 2);
  if (geo::resolvedType(pointer) != geo::kLimitedSurface || !z2 || rec::surfaceWords(z2) <= 0) {
    ier = geo::kIerKind;
    return 1;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(z2);
  if (iu < 1 || iu > head.nu || iv < 1 || iv > head.nv) {
    ier = kIerCell;
    return 1;
  }
  const R8 step = spacing;
  if (step > 0.0) {
    // lines of constant u are laid across u: along the middle line of constant v
    uLines = lines(middleLength(z2, head.nu, head.nv, iu, iv, 1) / step);
    vLines = lines(middleLength(z2, head.nu, head.nv, iu, iv, 0) / step);
  } else {
    uLines = vLines = lines(density);
  }
  return 0;
}

I4 areisp(cI direction, cR value, V curve) {
  if (!curve || (direction != 0 && direction != 1)) return 1;
  const R8 big = geo::tol(3);
  constexpr I4 n = 2;
  std::byte* out = static_cast<std::byte*>(curve);
  rec::store(out, rec::CurveHead{1, rec::CurveHead::kFormat, 0, 0});
  std::byte* arc = rec::word(out, 2);
  rec::store(arc, rec::UvArc{{I2(rec::UvArc::words(n)), I2(n), 2, 0}, 1, 1, 0});
  const R8 fixed[2] = {value, 0.0}, running[2] = {-big, 2.0 * big};
  const R8* u = direction == 0 ? fixed : running;
  const R8* v = direction == 0 ? running : fixed;
  for (I4 k = 1; k <= n; ++k) {
    rec::setF64w(arc, rec::UvArc::uWord(k), u[k - 1]);
    rec::setF64w(arc, rec::UvArc::vWord(n, k), v[k - 1]);
  }
  return 0;
}

}  // extern "C"
