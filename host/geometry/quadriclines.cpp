// A line against a patch grid that follows its canonical description, in closed form.

#include "geometry/quadriclines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/canonical.h"
#include "geometry/feet.h"
#include "geometry/implicit.h"
#include "geometry/kept.h"
#include "geometry/kernel.h"
#include "geometry/roots.h"
#include "platform/records.h"

namespace geo::ix {

namespace {

using Kind = rec::CanonicalSurfaceRecord;

// What a line against the grid needs of it: the mapping of its canonical parameters, the
// largest distance of its samples from the description and from the axis (a sphere: its
// centre).
struct Prepared {
  std::optional<CanonicalMapping> mapping;
  R8 deviation = 0, reach = 0;
};

std::size_t descriptionBytes(I2 kind) {
  return kind == Kind::kSphere ? sizeof(rec::SphereDescription) : sizeof(rec::CylinderDescription);
}

Prepared prepare(const Sheet& s, const void* description) {
  Prepared out;
  out.mapping = mappingOf(s, description);
  if (!out.mapping) return out;
  const auto r = revolvedOf(description);
  if (!r) {
    out.mapping.reset();
    return out;
  }
  constexpr int kSteps = 4;
  for (I4 i = 0; i < s.nu; ++i)
    for (I4 j = 0; j < s.nv; ++j)
      for (int a = 0; a <= kSteps; ++a)
        for (int b = 0; b <= kSteps; ++b) {
          const Point3 x = s.point(i + R8(a) / kSteps, j + R8(b) / kSteps);
          const auto k = canonicalOf(description, x);
          if (!k || !std::isfinite(k->distance)) {
            out.mapping.reset();
            return out;
          }
          out.deviation = std::max(out.deviation, k->distance);
          const Point3 w = sub(x, r->centre);
          out.reach = std::max(out.reach, norm(r->kind == Kind::kSphere ? w : sub(w, scale(r->axis, dot(w, r->axis)))));
        }
  return out;
}

std::size_t gridBytes(const void* record) { return std::size_t(std::max(rec::surfaceWords(record), 0)) * 8; }

const Prepared& prepared(const Sheet& s, const void* description, I2 kind) {
  thread_local geo::Kept<Prepared, 256> kept;
  return kept.find({{description, descriptionBytes(kind)}, {s.record, gridBytes(s.record)}},
                   [&] { return prepare(s, description); });
}

// The canonical parameters brought into the grid's span of them (an angle to the nearer
// end of its span).
std::array<R8, 2> intoSpan(const CanonicalMapping& m, R8 p, R8 q) {
  std::array<R8, 2> x{p, q};
  for (int c = 0; c < 2; ++c) {
    const std::vector<R8>& k = m.knots[std::size_t(c)];
    const R8 lo = std::min(k.front(), k.back()), hi = std::max(k.front(), k.back());
    R8& v = x[std::size_t(c)];
    if (c == 0) {  // the angle about the axis (the azimuth of a sphere)
      v = turnFrom(v, lo);
      if (v > hi) v = v - hi <= lo + kRangeTurn - v ? hi : lo;
    } else {
      v = std::clamp(v, lo, hi);
    }
  }
  return x;
}

// Distance of a parameter from the nearer side of the domain in a direction that does not
// wrap (infinite where it wraps).
R8 fromSides(const Sheet& s, int d, R8 x) {
  if (s.periodic(d)) return std::numeric_limits<R8>::infinity();
  return std::min(x - s.lo[d], s.hi[d] - x);
}

}  // namespace

std::optional<Sheet> keptSheetOf(const void* record) {
  if (!record || gridBytes(record) == 0) return std::nullopt;
  // the sheet without its record and cells, which are the caller's
  thread_local geo::Kept<std::optional<Sheet>, 256> kept;
  const std::optional<Sheet>& measured = kept.find({{record, gridBytes(record)}}, [&] {
    auto m = sheetOf(record, kLimitedSurface);
    if (m) {
      m->record = nullptr;
      m->grid.reset();
    }
    return m;
  });
  if (!measured) return std::nullopt;
  Sheet s = *measured;
  s.record = record;
  s.grid = Grid::make(record);
  if (!s.grid) return std::nullopt;
  return s;
}

std::optional<LineHits> quadricLineHits(const Sheet& s, const void* description, I4 words, const Point3& p,
                                        const Point3& d) {
  if (s.isPlane || !s.grid || !description || std::size_t(std::max(words, 0)) * 8 < sizeof(rec::CanonicalSurfaceRecord))
    return std::nullopt;
  const I2 kind = rec::load<rec::CanonicalSurfaceRecord>(description).kind;
  if ((kind != Kind::kCylinder && kind != Kind::kCone && kind != Kind::kSphere) ||
      std::size_t(words) * 8 < descriptionBytes(kind))
    return std::nullopt;
  const auto r = revolvedOf(description);
  if (!r) return std::nullopt;
  const Prepared& g = prepared(s, description, kind);
  if (!g.mapping || !(100 * g.deviation <= tol(2) / 100)) return std::nullopt;
  const CanonicalMapping& mapping = *g.mapping;
  const R8 scaleOf = 1 + s.size;
  // how far the grid may stand from the description, and how far a root at a side may
  const R8 near = 10 * g.deviation + 1e-9 * scaleOf, side = 1e-6 * scaleOf + 1000 * g.deviation;

  const std::vector<R8> f = implicitAlong(*r, p, d);
  if (!(std::fabs(f[2]) >= 1e-6)) return std::nullopt;  // near parallel to the axis or a generator
  // The least of the equation along the line against what a grid point within `near` of
  // the surface can give (its gradient there and its curvature).
  const R8 slope = kind == Kind::kCone && r->length > 0 ? (r->rb - r->ra) / r->length : 0.0;
  const R8 least = f[0] - f[1] * f[1] / (4 * f[2]);
  const R8 reach = 2 * (1 + slope * slope) * near * (2 * g.reach + near);
  // (a cone's equation may open downwards: its greatest value then)
  const R8 beyond = f[2] > 0 ? least : -least;
  LineHits out;
  if (beyond > reach) return out;  // a clear miss
  if (beyond > -reach) return std::nullopt;  // touching

  for (const R8 t0 : quadraticRoots(f[0], f[1], f[2])) {
    const Point3 x = add(p, scale(d, t0));
    const auto k = canonicalOf(description, x);
    if (!k || !k->defined) return std::nullopt;
    const Point3 w = sub(x, r->centre);
    if (norm(sub(w, scale(r->axis, dot(w, r->axis)))) < 1e-3 * g.reach) return std::nullopt;  // apex, pole
    std::optional<std::array<R8, 2>> at = gridParameters(mapping, k->p, k->q);
    if (!at) {
      // beyond the grid's span: left out when its nearest side is clearly away
      const auto edge = intoSpan(mapping, k->p, k->q);
      const auto e = gridParameters(mapping, edge[0], edge[1]);
      if (!e || !(distance(s.point((*e)[0], (*e)[1]), x) > side)) return std::nullopt;
      continue;
    }
    R8 U = (*at)[0], V = (*at)[1], t = t0;
    const std::size_t before = out.hits.size();
    switch (settleLineHit(s, p, d, U, V, t, out)) {
      case LineSettle::kAdded:
        break;
      case LineSettle::kOutside:
        // outside a restricted domain: left out when clearly away from its side
        if (fromSides(s, 0, U) > -1e-6 && fromSides(s, 1, V) > -1e-6) return std::nullopt;
        continue;
      default:
        return std::nullopt;
    }
    const LineHit& h = out.hits[before];
    if (out.tangent || std::fabs(dot(h.normal, d)) < 1e-2 || distance(h.p, x) > tol(2) / 100 ||
        fromSides(s, 0, U) < 1e-6 || fromSides(s, 1, V) < 1e-6)
      return std::nullopt;
  }
  std::sort(out.hits.begin(), out.hits.end(), [](const LineHit& a, const LineHit& b) { return a.t < b.t; });
  return out;
}

LineHits gridLineHits(const Sheet& s, const void* description, I4 words, const Point3& p, const Point3& d) {
  if (s.isPlane || !s.record) return lineHits(s, p, d);
  const std::size_t canonical = description ? std::size_t(std::max(words, 0)) * 8 : 0;
  thread_local geo::Kept<LineHits, 16> kept;
  return kept.find({{p.data(), sizeof p},
                    {d.data(), sizeof d},
                    {s.lo, sizeof s.lo},
                    {s.hi, sizeof s.hi},
                    {s.record, gridBytes(s.record)},
                    {description, canonical}},
                   [&] {
                     if (auto closed = quadricLineHits(s, description, words, p, d)) return std::move(*closed);
                     return lineHits(s, p, d);
                   });
}

}  // namespace geo::ix
