// Points onto curves and surfaces: xptcr3, wsddow, wpptsr, ptsucb, xyzuv.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "geometry/feet.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// Finds the nearest point of curve stretches, planes and patch grids to given points, and answers
// with cells, fractions and distances. The surface routines work in global grid parameters, where
// cell i covers [i - 1, i], and cellsOf turns a result back into a cell number and a fraction.
// wsddow searches the whole grid, wpptsr refines from the caller's own start, and xyzuv starts
// from the closed form that gridStart evaluates, or searches the grid when the description is of
// no such kind. Failures return 1 with a code in ier; ptsucb has only its status.
constexpr I4 kIerNumber = 14, kIerGeometry = 23, kIerKind = 27, kIerHeader = 161;
constexpr R8 kTwoPi = 2.0 * std::numbers::pi;

void put3(R8* out, const Point3& p) {
  if (out) std::memcpy(out, p.data(), sizeof(R8) * 3);
}
Point3 load3(const R8* p) { return {p[0], p[1], p[2]}; }

// Global grid parameter of an angle on the range [from, to] mapped to [0, cells]: the turn
// of the angle nearest to the range.
R8 angleToGrid(R8 angle, R8 from, R8 to, I4 cells) {
  const R8 span = to - from;
  // A range of zero width gives no scale to divide by, so its angles go to grid parameter 0.
  if (span == 0.0) return 0.0;
  R8 best = 0.0, miss = std::numeric_limits<R8>::infinity();
  // Tries the angle one turn down, as it is and one turn up, and keeps the turn that misses the
  // range least. With angle 0.1 on [6, 7] and 4 cells, k = 1 gives 6.383 - 6 = 0.383, which is
  // inside, so the answer is about 1.53. An angle off the range keeps its overshoot: the result
  // can lie outside [0, cells] and the caller has to clamp it.
  for (int k = -1; k <= 1; ++k) {
    const R8 f = (angle + k * kTwoPi - from) / span;
    const R8 m = f < 0.0 ? -f : f > 1.0 ? f - 1.0 : 0.0;
    if (m < miss) {
      miss = m;
      best = f;
    }
  }
  return best * R8(cells);
}

// Grid parameters (U, V) of a point through the canonical description (the parametrisation
// the stand-in's surfaces are made with).
std::optional<std::array<R8, 2>> gridStart(const void* description, const geo::Grid& g, const Point3& x) {
  const auto c = geo::canonicalOf(description, x);
  if (!c || !c->defined) return std::nullopt;
  const I2 kind = rec::load<rec::CanonicalSurfaceRecord>(description).kind;
  if (kind == rec::CanonicalSurfaceRecord::kCylinder || kind == rec::CanonicalSurfaceRecord::kCone) {
    const auto d = rec::load<rec::CylinderDescription>(description);
    // Here p is an angle running along U, while q is used as a fraction of the V range and needs
    // only the cell count.
    return std::array<R8, 2>{angleToGrid(c->p, d.theta0, d.theta1, g.nu()), c->q * g.nv()};
  }
  if (kind == rec::CanonicalSurfaceRecord::kSphere) {
    const auto d = rec::load<rec::SphereDescription>(description);
    const R8 span = d.polar1 - d.polar0;
    if (span == 0.0) return std::nullopt;
    // On a sphere the roles swap: the polar angle q runs along U and the azimuth p along V. Only
    // the azimuth is tried at other turns.
    return std::array<R8, 2>{(c->q - d.polar0) / span * g.nu(), angleToGrid(c->p, d.azimuth0, d.azimuth1, g.nv())};
  }
  const auto d = rec::load<rec::TorusDescription>(description);
  return std::array<R8, 2>{angleToGrid(c->p, d.angle0, d.angle1, g.nu()), angleToGrid(c->q, d.tube0, d.tube1, g.nv())};
}

// Cells and fractions of a global grid point.
void cellsOf(const geo::Grid& g, const geo::GridFoot& f, I4& iu, I4& iv, R8& u, R8& v) {
  const auto [i, fu] = geo::Grid::cellOf(f.U, g.nu());
  const auto [j, fv] = geo::Grid::cellOf(f.V, g.nv());
  iu = i;
  iv = j;
  u = fu;
  v = fv;
}

}  // namespace

extern "C" {

I4 xptcr3(const R8* points, cI np, cI kind, cV curve, cV limits, cV support, cI /*mode*/, I arc1, R t1, R8* foot1,
          R8* tangent1, R distance1, I flag1, I arc2, R t2, R8* foot2, R8* tangent2, R distance2, I flag2, I ier) {
  host::ensureInit();
  const I4 n = np;
  if (!points || (n != 1 && n != 2) || (kind != geo::kSpaceKind && kind != geo::kPlaneKind && kind != geo::kSurfaceKind)) {
    ier = kIerKind;
    return 1;
  }
  const auto c = geo::CurveStretch::make(kind, curve, limits, support);
  if (!c) {
    ier = kIerHeader;
    return 1;
  }
  // Both feet are found before either is written, so a failure at the second point leaves the
  // outputs of the first untouched as well.
  std::array<geo::CurveFoot, 2> feet{};
  for (I4 g = 0; g < n; ++g) {
    const Point3 p = load3(points + 3 * g);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      ier = kIerGeometry;
      return 1;
    }
    feet[std::size_t(g)] = geo::nearestOnCurve(*c, p);
    if (!std::isfinite(feet[std::size_t(g)].distance2)) {
      ier = kIerGeometry;
      return 1;
    }
  }
  auto write = [](const geo::CurveFoot& f, I& arc, R& t, R8* foot, R8* tangent, R& distance, I& flag) {
    arc = f.arc;
    t = f.t;
    put3(foot, f.foot);
    put3(tangent, f.tangent);
    // The value handed out is the squared distance; no root is taken here.
    distance = f.distance2;
    flag = f.atEnd ? 1 : 0;
  };
  write(feet[0], arc1, t1, foot1, tangent1, distance1, flag1);
  if (n == 2) write(feet[1], arc2, t2, foot2, tangent2, distance2, flag2);
  ier = 0;
  return 0;
}

I4 wsddow(const R8* point, cI designation, R distance, I4* cells, R8* fractions, I ier) {
  host::ensureInit();
  I4 pointer = 0, e = 0;
  if (giucnz(designation, pointer, e) != 0) {
    ier = kIerNumber;
    return 1;
  }
  const I4 type = geo::resolvedType(pointer);
  const std::byte* z2 = geo::zoneOf(pointer, 2);
  if (!point || !z2 || (type != geo::kPlane && type != geo::kLimitedSurface)) {
    ier = kIerKind;
    return 1;
  }
  const Point3 p = load3(point);
  if (type == geo::kPlane) {
    const auto f = geo::plane(z2);
    const Point3 d = geo::sub(p, f.origin());
    const R8 a = geo::dot(d, f.u()), b = geo::dot(d, f.v());
    distance = geo::distance(p, geo::planePoint(f, a, b));
    // A plane has no cells, so the pair is set to 1, 1 and the fractions carry the coordinates
    // along the plane's two directions, which may lie outside [0, 1].
    if (cells) cells[0] = cells[1] = 1;
    if (fractions) {
      fractions[0] = a;
      fractions[1] = b;
    }
    ier = 0;
    return 0;
  }
  const auto g = geo::Grid::make(z2);
  if (!g) {
    ier = kIerHeader;
    return 1;
  }
  const geo::GridFoot f = geo::nearestOnGrid(*g, p);
  if (!f.converged || !std::isfinite(f.distance2)) {
    ier = kIerGeometry;
    return 1;
  }
  I4 iu = 0, iv = 0;
  R8 u = 0.0, v = 0.0;
  cellsOf(*g, f, iu, iv, u, v);
  distance = std::sqrt(f.distance2);
  if (cells) {
    cells[0] = iu;
    cells[1] = iv;
  }
  if (fractions) {
    fractions[0] = u;
    fractions[1] = v;
  }
  ier = 0;
  return 0;
}

I4 wpptsr(cV surface, const R8* point, cI /*mode*/, cR tolerance, R uFraction, R vFraction, I uCell, I vCell,
          R8* surfacePoint, R distance2, R8* su, R8* sv, I ier) {
  host::ensureInit();
  const auto g = surface ? geo::Grid::make(surface) : std::nullopt;
  if (!g || !point) {
    ier = kIerHeader;
    return 1;
  }
  // Cell and fraction become one global start: cell 3 with fraction 0.25 gives 2.25. The cell is
  // clamped before the subtraction and the sum after it, so a stale cell number still starts on
  // the grid.
  const R8 u0 = std::clamp<R8>(R8(std::clamp<I4>(uCell, 1, g->nu()) - 1) + uFraction, 0.0, g->nu());
  const R8 v0 = std::clamp<R8>(R8(std::clamp<I4>(vCell, 1, g->nv()) - 1) + vFraction, 0.0, g->nv());
  // The clamp lets a NaN through, because comparisons with it are false; such a start falls back
  // to 0.
  const geo::GridFoot f = geo::refineOnGrid(*g, load3(point), std::isfinite(u0) ? u0 : 0.0, std::isfinite(v0) ? v0 : 0.0);
  // The start arguments are overwritten with the result, and this happens before the tolerance is
  // judged. A caller that gets kIerGeometry still receives the point that was reached.
  cellsOf(*g, f, uCell, vCell, uFraction, vFraction);
  put3(surfacePoint, f.jet.p);
  put3(su, f.jet.su);
  put3(sv, f.jet.sv);
  distance2 = f.distance2;
  // The tolerance is held against the squared distance, so 0.01 admits a point 0.1 away. The
  // negated comparison also turns away a NaN.
  if (!f.converged || !(f.distance2 <= tolerance)) {
    ier = kIerGeometry;
    return 1;
  }
  ier = 0;
  return 0;
}

I4 ptsucb(const R8* point, cV description, cR tolerance, R p, R q, I status) {
  const auto c = point ? geo::canonicalOf(description, load3(point)) : std::nullopt;
  if (!c) {
    status = 1;
    return 1;
  }
  // Both parameters are set even when the point is too far away or the closed form is undefined
  // there; status alone tells whether they count.
  p = c->p;
  q = c->q;
  status = c->defined && c->distance <= tolerance ? 0 : 1;
  return status;
}

I4 xyzuv(const R8* points, cI count, cV surface, cV description, cR tolerance, I4* uCells, I4* vCells, R8* u, R8* v,
         I4* statuses, I ier) {
  host::ensureInit();
  const I4 n = count;
  const auto g = surface ? geo::Grid::make(surface) : std::nullopt;
  if (n < 0 || (n > 0 && !points) || !g) {
    for (I4 i = 0; statuses && i < n; ++i) statuses[i] = 2;
    ier = kIerHeader;
    return 1;
  }
  // a description of a kind the closed forms serve
  const void* canonical = description;
  if (canonical) {
    const I2 kind = rec::load<rec::CanonicalSurfaceRecord>(canonical).kind;
    if (kind != rec::CanonicalSurfaceRecord::kCylinder && kind != rec::CanonicalSurfaceRecord::kCone &&
        kind != rec::CanonicalSurfaceRecord::kSphere && kind != rec::CanonicalSurfaceRecord::kTorus)
      canonical = nullptr;
  }
  const R8 limit = tolerance;
  for (I4 i = 0; i < n; ++i) {
    const Point3 x = load3(points + 3 * i);
    geo::GridFoot f{};
    bool found = false;
    if (canonical)
      if (const auto s = gridStart(canonical, *g, x)) {
        // The closed form can place a point beyond the described range, so the start is pulled
        // back onto the grid before refining.
        f = geo::refineOnGrid(*g, x, std::clamp((*s)[0], 0.0, R8(g->nu())), std::clamp((*s)[1], 0.0, R8(g->nv())));
        found = true;
      }
    // The full search serves surfaces without a usable description. Where the kind is served but
    // gridStart gives no start for this point, no search follows and the point keeps status 2 with
    // zero cells.
    if (!found && !canonical) {
      f = geo::nearestOnGrid(*g, x);
      found = std::isfinite(f.distance2);
    }
    I4 iu = 0, iv = 0;
    R8 fu = 0.0, fv = 0.0;
    I4 st = 2;
    if (found) {
      cellsOf(*g, f, iu, iv, fu, fv);
      // Status 0 is within the tolerance, 1 is farther off but at an orthogonal foot, 2 is the
      // rest. A point's status does not touch ier, which is 0 once the loop has run.
      st = std::sqrt(f.distance2) <= limit ? 0 : f.orthogonal ? 1 : 2;
    }
    if (uCells) uCells[i] = iu;
    if (vCells) vCells[i] = iv;
    if (u) u[i] = fu;
    if (v) v[i] = fv;
    if (statuses) statuses[i] = st;
  }
  ier = 0;
  return 0;
}

}  // extern "C"
