// Points of patches and of offset surfaces, distances between surface points, points and
// unit tangents of curves: pnsur0, tiroir, pnsur2, sudis, eopter, mnptan.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// Evaluates single points on patches, surfaces and offset surfaces, the distance between two
// surface points, and points and unit tangents of curves. Surface cells are looked up by number
// and then evaluated within the patch, while curve points come from wptcrv. Failure is a return of
// 1, or an infinite distance from sudis.
constexpr I4 kLine = 246, kGeneralCurve = 247, kConic = 248;

// Cell (1 .. cells) and fraction of a value in cell + fraction form.
std::pair<I4, R8> cellOfGlobal(R8 w, I4 cells) {
  // Cells count from 1 here: 2.25 is cell 2 at 0.25. With 4 cells the far end 5.0 stays in cell 4
  // at fraction 1, and a value below 1 gets a negative fraction in cell 1.
  const I4 c = std::clamp<I4>(I4(std::floor(w)), 1, cells);
  return {c, w - R8(c)};
}

}  // namespace

extern "C" {

I4 pnsur0(cV patch, cR u, cR v, cI /*one*/, R x, R y, R z) {
  if (!patch || !geo::patchReadable(patch)) return 1;
  const Point3 p = geo::patchEval(patch, u, v);
  x = p[0];
  y = p[1];
  z = p[2];
  return 0;
}

I4 tiroir(cV patch, cR u, cR v, cI one, R x, R y, R z) { return pnsur0(patch, u, v, one, x, y, z); }

I4 pnsur2(cV surface, cR u, cR v, cI iu, cI iv, cI /*one*/, cR offset, R /*x*/, R /*y*/, R /*z*/, R xOut, R yOut,
          R zOut) {
  if (!surface) return 1;
  const I4 w = rec::patchWord(surface, iu, iv);
  if (w == 0) return 1;
  const std::byte* patch = rec::word(surface, w);
  const R8 d = offset;
  const Point3 p = geo::patchEval(patch, u, v);
  const auto n = geo::cellNormal(patch, u, v);
  // The normal matters only for a real offset; with offset 0 a point where it vanishes is still
  // answered. A negative offset goes to the other side.
  if (!n && d != 0.0) return 1;
  const Point3 q = d != 0.0 ? geo::add(p, geo::scale(*n, d)) : p;
  xOut = q[0];
  yOut = q[1];
  zOut = q[2];
  return 0;
}

R8 sudis(cV surface, cR u1, cR v1, cR u2, cR v2) {
  if (!surface || rec::surfaceWords(surface) <= 0) return std::numeric_limits<R8>::infinity();
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  auto at = [&](R8 u, R8 v) -> std::optional<Point3> {
    // Must come before cellOfGlobal, which converts the value to an integer.
    if (!std::isfinite(u) || !std::isfinite(v)) return std::nullopt;
    const auto [i, fu] = cellOfGlobal(u, head.nu);
    const auto [j, fv] = cellOfGlobal(v, head.nv);
    return geo::patchPoint(surface, i, j, fu, fv);
  };
  const auto a = at(u1, v1), b = at(u2, v2);
  if (!a || !b) return std::numeric_limits<R8>::infinity();
  return geo::distance(*a, *b);
}

I4 eopter(cV curve, const I4* arcs, const R8* parameters, cI n, R8* points) {
  const I4 count = n;
  if (!curve || count < 0 || (count > 0 && (!arcs || !parameters || !points))) return 1;
  // Points are gathered here first, so a failure at a later arc leaves the caller's array
  // untouched.
  std::vector<R8> out(std::size_t(3) * std::size_t(count));
  for (I4 i = 0; i < count; ++i)
    if (wptcrv(curve, arcs[i], parameters[i], 3, 0, out.data() + 3 * i, nullptr) != 0) return 1;
  std::copy(out.begin(), out.end(), points);
  return 0;
}

I4 mnptan(cI type, cV record, cI /*four*/, cV reference, cI arc, cR t, cV /*points*/, R8* tangent) {
  if (!record || !tangent) return 1;
  std::optional<Point3> d;
  switch (type) {
    // A line has one direction throughout, so arc and t play no part.
    case kLine: {
      const auto l = rec::load<rec::LineRecord>(record);
      d = Point3{l.direction[0], l.direction[1], l.direction[2]};
      break;
    }
    case kGeneralCurve: {
      R8 p[3], first[3];
      if (wptcrv(record, arc, t, 3, 1, p, first) != 0) return 1;
      d = Point3{first[0], first[1], first[2]};
      break;
    }
    case kConic:
      // A conic's derivative is taken with the reference record, which the other kinds do not
      // need.
      if (!reference) return 1;
      d = geo::conicDerivative(record, reference, t);
      break;
    default:
      return 1;
  }
  // A direction that cannot be scaled to unit length returns 1 and leaves tangent as it was.
  const auto u = d ? geo::unit(*d) : std::nullopt;
  if (!u) return 1;
  std::memcpy(tangent, u->data(), sizeof(R8) * 3);
  return 0;
}

}  // extern "C"
