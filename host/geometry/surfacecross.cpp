// Offset sheets, polish on the exact offset, planar grids.

#include "geometry/surfacecross.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace geo {

// A handle of 0 means that no table was taken, as for d = 0 or after a refused altes, so there is
// nothing to release.
OffsetSheet::~OffsetSheet() {
  if (handle_ != 0) detes(handle_);
}

// The object is built in a local pointer and moved to out as the last step. On a failure out stays
// empty, and a table already taken is released by the destructor when the local pointer goes.
I4 OffsetSheet::make(const void* surface, R8 d, std::unique_ptr<OffsetSheet>& out) {
  out.reset();
  auto g = surface ? Grid::make(surface) : std::nullopt;
  if (!g || !std::isfinite(d)) return 161;
  std::unique_ptr<OffsetSheet> o(new OffsetSheet(std::move(*g), d));
  if (d == 0.0) {
    auto s = ix::sheetOf(surface, kLimitedSurface);
    if (!s) return 161;
    o->sheet_ = std::move(*s);
    out = std::move(o);
    return 0;
  }
  auto fitted = fitOffset(o->grid_, d);
  if (!fitted) return 23;
  I4 start = 0;
  const I4 words = I4(fitted->record.size());
  if (altes(blk::data().base, 3, words, start, o->handle_) != 0) {
    o->handle_ = 0;
    return 36;
  }
  // start counts 8-byte words from 1, so start = 5 lies 32 bytes after the base.
  std::byte* table = blk::data().base + std::size_t(start - 1) * 8;
  std::memcpy(table, fitted->record.data(), std::size_t(words) * 8);
  auto s = ix::sheetOf(table, kLimitedSurface);
  if (!s) return 161;
  // the offset closes where the surface does
  s->closedU = o->grid_.closedU();
  s->closedV = o->grid_.closedV();
  o->sheet_ = std::move(*s);
  o->slack_ = fitted->deviation;
  out = std::move(o);
  return 0;
}

namespace {

R8 wrapped(R8 x, I4 n, bool closed) {
  if (!closed) return x;
  return x - R8(n) * std::floor(x / R8(n));
}

// Newton on F = O(U, V) - C(w) = 0 in (U, V, w), given C and C' at w.
template <class Curve>
bool polish(const Grid& g, R8 d, Curve&& curve, R8& U, R8& V, R8& w) {
  for (int it = 0; it < 30; ++it) {
    const auto o = offsetJet(g, U, V, d);
    if (!o) return false;
    const auto [c, dc] = curve(w);
    const Point3 f = sub(o->p, c);
    // J = [Ou, Ov, -C']
    const Point3 a = o->su, b = o->sv, e = scale(dc, -1.0);
    const R8 det = dot(a, cross(b, e));
    // With a determinant near zero the curve runs along the tangent plane, or a derivative
    // vanishes, and no step can be computed. The point then counts only if it already lies within
    // 1e-9; a NaN determinant ends here too.
    if (!(std::fabs(det) > 1e-300)) return norm(f) <= 1e-9;
    // Cramer's rule on J (du, dv, dw) = -F: each unknown has its column replaced by f in the
    // triple product.
    const R8 du = -dot(f, cross(b, e)) / det, dv = -dot(a, cross(f, e)) / det, dw = -dot(a, cross(b, f)) / det;
    U = wrapped(U + du, g.nu(), g.closedU());
    V = wrapped(V + dv, g.nv(), g.closedV());
    w += dw;
    if (std::max({std::fabs(du), std::fabs(dv)}) < 1e-14 && std::fabs(dw) < 1e-13 * (1.0 + std::fabs(w)))
      return true;
  }
  const auto o = offsetJet(g, U, V, d);
  return o && distance(o->p, curve(w).first) <= 1e-8;
}

}  // namespace

bool polishOnLine(const Grid& g, R8 d, const Point3& p, const Point3& e, R8& U, R8& V, R8& s) {
  return polish(g, d, [&](R8 w) { return std::pair{add(p, scale(e, w)), e}; }, U, V, s);
}

bool polishOnArc(const Grid& g, R8 d, const void* arc, R8& U, R8& V, R8& t) {
  return polish(g, d, [&](R8 w) { return std::pair{spaceArcEval(arc, w, 0), spaceArcEval(arc, w, 1)}; }, U, V, t);
}

// The distance between a and b rules out a single touching point that was found twice.
bool liesOn(const Grid& g, R8 d, const Point3& middle, R8 U, R8 V, const Point3& a, const Point3& b, R8 tolerance) {
  const R8 tol = std::max(tolerance, geo::tol(1));
  const GridFoot foot = refineOnGrid(g, middle, U, V);
  const auto o = offsetJet(g, foot.U, foot.V, d);
  return o && distance(o->p, middle) <= tol && distance(a, b) > tol;
}

// A touching crossing outranks an overflow. With room for 10, 10 crossings give 0 and 11 give 50.
I4 crossingCode(bool touching, std::size_t found, I4 room) {
  constexpr I4 kTouches = 368, kTooMany = 50;
  return touching ? kTouches : found > std::size_t(room) ? kTooMany : 0;
}

CellPoint cellPoint(const Grid& g, R8 U, R8 V) {
  const auto [i, u] = Grid::cellOf(U, g.nu());
  const auto [j, v] = Grid::cellOf(V, g.nv());
  return {i, j, u, v};
}

std::optional<PlaneOf> planarGrid(const Grid& g) {
  const Jet first = g.jet(0.5, 0.5);
  const auto n = unit(cross(first.su, first.sv));
  if (!n) return std::nullopt;
  const Extent box = [&] {
    Extent e = emptyExtent();
    for (I4 i = 1; i <= g.nu(); ++i)
      for (I4 j = 1; j <= g.nv(); ++j) widen(e, patchHull(g.patch(i, j)));
    return e;
  }();
  const R8 size = std::max({box[1] - box[0], box[3] - box[2], box[5] - box[4], 1e-300});
  // Five samples each way per cell, at fractions 0, 0.25, 0.5, 0.75 and 1, so the cell borders are
  // tested too.
  constexpr I4 k = 4;
  for (I4 i = 1; i <= g.nu(); ++i)
    for (I4 j = 1; j <= g.nv(); ++j)
      for (I4 a = 0; a <= k; ++a)
        for (I4 b = 0; b <= k; ++b) {
          const Jet q = patchJet(g.patch(i, j), R8(a) / k, R8(b) / k);
          if (std::fabs(dot(sub(q.p, first.p), *n)) > 1e-9 * size) return std::nullopt;
          // Where the normal vanishes there is no angle to compare, and the distance test alone
          // decides.
          const auto m = unit(cross(q.su, q.sv));
          if (m && angleBetween(*m, *n) > 1e-9) return std::nullopt;
        }
  return PlaneOf{first.p, *n};
}

}  // namespace geo
