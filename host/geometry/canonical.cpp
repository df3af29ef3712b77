// Canonical descriptions against their patch grids: vercan, relcyl, orisca, cylcon, wlican.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "geometry/canonical.h"
#include "geometry/define.h"
#include "geometry/feet.h"
#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"

namespace {

using geo::Point3;

constexpr R8 kTwoPi = 2.0 * std::numbers::pi;
constexpr std::int8_t kTrue = -1, kFalse = 0;

I2 kindOf(const void* d) { return d ? rec::load<rec::CanonicalSurfaceRecord>(d).kind : I2(0); }
bool served(I2 k) {
  return k == rec::CanonicalSurfaceRecord::kCylinder || k == rec::CanonicalSurfaceRecord::kCone ||
         k == rec::CanonicalSurfaceRecord::kSphere || k == rec::CanonicalSurfaceRecord::kTorus;
}

// The canonical parameter c (0 p, 1 q) of a grid point; near a point where it is not
// defined (a pole, an apex), the value just inside the cell.
std::optional<R8> parameterAt(const geo::ix::Sheet& s, const void* d, int c, R8 gu, R8 gv) {
  for (const R8 step : {0.0, 1e-7, -1e-7}) {
    const R8 u = std::clamp(gu + step, 0.0, R8(s.nu)), v = std::clamp(gv + step, 0.0, R8(s.nv));
    const auto k = geo::canonicalOf(d, s.point(u, v));
    if (k && k->defined) return c == 0 ? k->p : k->q;
  }
  return std::nullopt;
}

bool angular(I2 kind, int c) { return c == 0 || kind == rec::CanonicalSurfaceRecord::kTorus; }

R8 wrapped(R8 d) { return d - kTwoPi * std::round(d / kTwoPi); }

using Mapping = geo::CanonicalMapping;
using geo::mappingOf;

// True when the grid's cell corners and centres lie within the tolerance of the
// description's surface.
bool fits(const geo::ix::Sheet& s, const void* d, R8 tolerance) {
  for (I4 i = 0; i < s.nu; ++i)
    for (I4 j = 0; j < s.nv; ++j)
      for (const auto& [a, b] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {0.5, 0.5}}) {
        const auto k = geo::canonicalOf(d, s.point(i + a, j + b));
        if (!k || !(k->distance <= tolerance)) return false;
      }
  return true;
}

// The description of a cylinder or cone regenerated from its grid: A at the grid's axial
// start, B at its end, their radii, the reference towards the grid's first corner, the
// angles from 0 over the grid's angular span.
std::optional<rec::CylinderDescription> regenerated(const geo::ix::Sheet& s, const void* d) {
  const auto m = mappingOf(s, d);
  if (!m) return std::nullopt;
  const auto in = rec::load<rec::CylinderDescription>(d);
  const Point3 a{in.a[0], in.a[1], in.a[2]}, b{in.b[0], in.b[1], in.b[2]};
  const Point3 along = geo::sub(b, a);
  const auto axis = geo::unit(along);
  if (!axis) return std::nullopt;
  const R8 q0 = m->knots[1].front(), q1 = m->knots[1].back();
  const Point3 na = geo::add(a, geo::scale(along, q0)), nb = geo::add(a, geo::scale(along, q1));
  const auto newAxis = geo::unit(geo::sub(nb, na));
  if (!newAxis) return std::nullopt;
  // Grid points at the start of the angle, at the two axial ends.
  auto corner = [&](R8 angle, R8 axial) { return m->dir[0] == 0 ? s.point(angle, axial) : s.point(axial, angle); };
  const R8 axialEnd = m->dir[1] == 0 ? s.nu : s.nv;
  auto radial = [&](const Point3& x, const Point3& base) {
    const Point3 w = geo::sub(x, base);
    return geo::sub(w, geo::scale(*newAxis, geo::dot(w, *newAxis)));
  };
  const Point3 wa = radial(corner(0, 0), na), wb = radial(corner(0, axialEnd), nb);
  const R8 ra = geo::norm(wa), rb = geo::norm(wb);
  const auto ref = geo::unit(ra >= rb ? wa : wb);
  if (!ref) return std::nullopt;
  const R8 flip = geo::dot(*newAxis, *axis) >= 0 ? 1.0 : -1.0;
  rec::CylinderDescription out = in;
  for (int k = 0; k < 3; ++k) {
    out.a[k] = na[std::size_t(k)];
    out.b[k] = nb[std::size_t(k)];
    out.reference[k] = (*ref)[std::size_t(k)];
  }
  out.radiusA = ra;
  out.radiusB = rb;
  if (in.head.kind == rec::CanonicalSurfaceRecord::kCylinder) out.radiusA = out.radiusB = 0.5 * (ra + rb);
  out.theta0 = 0.0;
  out.theta1 = flip * (m->knots[0].back() - m->knots[0].front());
  return out;
}

}  // namespace

namespace geo {

std::optional<CanonicalMapping> mappingOf(const ix::Sheet& s, const void* d) {
  const I2 kind = kindOf(d);
  if (!served(kind) || s.isPlane) return std::nullopt;
  // Which direction carries p: the one along which p changes most, at the grid's middle.
  const R8 mu = 0.5 * s.nu, mv = 0.5 * s.nv, h = 1e-3;
  const auto p0 = parameterAt(s, d, 0, mu, mv), pu = parameterAt(s, d, 0, mu + h, mv),
             pv = parameterAt(s, d, 0, mu, mv + h);
  if (!p0 || !pu || !pv) return std::nullopt;
  CanonicalMapping m{};
  m.kind = kind;
  m.dir[0] = std::fabs(wrapped(*pu - *p0)) >= std::fabs(wrapped(*pv - *p0)) ? 0 : 1;
  m.dir[1] = 1 - m.dir[0];
  for (int c = 0; c < 2; ++c) {
    const int dir = m.dir[c];
    const I4 n = dir == 0 ? s.nu : s.nv;
    const R8 other = dir == 0 ? mv : mu;
    for (I4 k = 0; k <= n; ++k) {
      const auto x = dir == 0 ? parameterAt(s, d, c, k, other) : parameterAt(s, d, c, other, k);
      if (!x) return std::nullopt;
      R8 value = *x;
      if (!m.knots[c].empty() && angular(kind, c)) value = m.knots[c].back() + wrapped(value - m.knots[c].back());
      m.knots[c].push_back(value);
    }
    m.sense[c] = m.knots[c].back() > m.knots[c].front();
  }
  return m;
}

std::optional<std::array<R8, 2>> gridParameters(const CanonicalMapping& m, R8 p, R8 q) {
  std::array<R8, 2> out{0, 0};
  for (int c = 0; c < 2; ++c) {
    const std::vector<R8>& k = m.knots[std::size_t(c)];
    const std::size_t n = k.size() - 1;
    if (k.size() < 2) return std::nullopt;
    const R8 lo = std::min(k.front(), k.back()), hi = std::max(k.front(), k.back());
    R8 x = c == 0 ? p : q;
    const R8 slack = 1e-12 * (1 + hi - lo);
    if (angular(m.kind, c)) x -= kTwoPi * std::floor((x - lo + slack) / kTwoPi);
    if (!(x >= lo - slack && x <= hi + slack)) return std::nullopt;
    // the knot interval holding x (the knots rise or fall along the direction)
    std::size_t j = 0;
    while (j + 1 < n && (m.sense[c] ? x > k[j + 1] : x < k[j + 1])) ++j;
    const R8 span = k[j + 1] - k[j];
    if (!(std::fabs(span) > 0)) return std::nullopt;
    out[std::size_t(m.dir[c])] = std::clamp(R8(j) + (x - k[j]) / span, 0.0, R8(n));
  }
  return out;
}

}  // namespace geo

extern "C" {

I4 vercan(cV zone2, V copy, I ier) {
  host::ensureInit();
  ier = 0;
  const auto s = geo::ix::sheetOf(zone2, geo::kLimitedSurface);
  const I2 kind = kindOf(copy);
  if (!s || s->isPlane || !served(kind) || !fits(*s, copy, geo::tol(1))) {
    ier = geo::kIerKind;
    return 1;
  }
  if (kind == rec::CanonicalSurfaceRecord::kCylinder || kind == rec::CanonicalSurfaceRecord::kCone) {
    const auto r = regenerated(*s, copy);
    if (!r || !fits(*s, &*r, geo::tol(1))) {
      ier = geo::kIerKind;
      return 1;
    }
    rec::store(copy, *r);
    return 0;
  }
  // Sphere and torus: the unit reference and the first angle's range from the grid (the
  // copy's words 1-14 only).
  const auto m = mappingOf(*s, copy);
  if (!m) {
    ier = geo::kIerKind;
    return 1;
  }
  const R8 lo = std::min(m->knots[0].front(), m->knots[0].back()),
           hi = std::max(m->knots[0].front(), m->knots[0].back());
  if (kind == rec::CanonicalSurfaceRecord::kSphere) {
    auto d = rec::load<rec::SphereDescription>(copy);
    const Point3 axis{d.axis[0], d.axis[1], d.axis[2]}, ref{d.reference[0], d.reference[1], d.reference[2]};
    if (const auto u =
            geo::unit(geo::sub(ref, geo::scale(axis, geo::dot(ref, axis) / std::max(1e-300, geo::dot(axis, axis))))))
      for (int k = 0; k < 3; ++k) d.reference[k] = (*u)[std::size_t(k)];
    d.azimuth0 = lo;
    d.azimuth1 = hi;
    std::memcpy(copy, &d, 14 * 8);
  } else {
    auto d = rec::load<rec::TorusDescription>(copy);
    d.angle0 = lo;
    d.angle1 = hi;
    std::memcpy(copy, &d, 14 * 8);
  }
  return 0;
}

I4 relcyl(cV zone51, cV zone2, V buffer, I ier) {
  host::ensureInit();
  ier = 0;
  const auto s = geo::ix::sheetOf(zone2, geo::kLimitedSurface);
  if (!s || s->isPlane || kindOf(zone51) != rec::CanonicalSurfaceRecord::kCylinder || !buffer ||
      !fits(*s, zone51, geo::tol(1))) {
    ier = geo::kIerKind;
    return 1;
  }
  const auto r = regenerated(*s, zone51);
  if (!r) {
    ier = geo::kIerKind;
    return 1;
  }
  rec::store(buffer, *r);
  return 0;
}

I4 orisca(cV zone2, cV canonical, std::int8_t& g1, std::int8_t& g2) {
  host::ensureInit();
  g1 = g2 = kFalse;
  const auto s = geo::ix::sheetOf(zone2, geo::kLimitedSurface);
  if (!s || s->isPlane) return 1;
  const I2 kind = kindOf(canonical);
  if (kind >= rec::CanonicalSurfaceRecord::kCanal1 && kind <= rec::CanonicalSurfaceRecord::kCanal4) {
    // A canal surface: the spine along the parameter whose derivative is nearer to it;
    // the second angle (about the spine, from the reference) read on the other.
    const auto c = rec::load<rec::CanalDescription>(canonical);
    const auto spine = geo::unit({c.spineDirection[0], c.spineDirection[1], c.spineDirection[2]});
    const auto e1 = geo::unit({c.reference[0], c.reference[1], c.reference[2]});
    if (!spine || !e1) return 1;
    const auto e = s->at(0.5 * s->nu, 0.5 * s->nv);
    // The spine's direction where it is compared: type 4's spine is a circle, its tangent
    // at the middle of the grid turned from the one at the spine point.
    Point3 tangent = *spine;
    if (kind == rec::CanonicalSurfaceRecord::kCanal4 && c.radius2 > 0) {
      const Point3 axis = geo::cross(*e1, *spine);
      const Point3 centre = geo::sub({c.spinePoint[0], c.spinePoint[1], c.spinePoint[2]}, geo::scale(*e1, c.radius2));
      const Point3 w = geo::sub(e.p, centre);
      if (const auto t = geo::unit(geo::cross(axis, geo::sub(w, geo::scale(axis, geo::dot(w, axis)))))) tangent = *t;
    }
    const R8 cu = std::fabs(geo::dot(tangent, e.su)) / std::max(1e-300, geo::norm(e.su));
    const R8 cv = std::fabs(geo::dot(tangent, e.sv)) / std::max(1e-300, geo::norm(e.sv));
    const bool alongU = cu >= cv;
    g1 = alongU ? kTrue : kFalse;
    const Point3 across = alongU ? e.sv : e.su;
    const Point3 centre{c.spinePoint[0], c.spinePoint[1], c.spinePoint[2]};
    const Point3 w = geo::sub(e.p, centre);
    const Point3 radial = geo::sub(w, geo::scale(*spine, geo::dot(w, *spine)));
    g2 = geo::dot(geo::cross(*spine, radial), across) > 0 ? kTrue : kFalse;
    return 0;
  }
  const auto m = mappingOf(*s, canonical);
  if (!m) return 1;
  g1 = m->dir[0] == 0 ? kTrue : kFalse;
  g2 = m->sense[1] ? kTrue : kFalse;
  return 0;
}

I4 cylcon(cV zone2, cV canonical, std::int8_t& h1, std::int8_t& h2, std::int8_t& third) {
  host::ensureInit();
  h1 = h2 = third = kFalse;
  const I2 kind = kindOf(canonical);
  const auto s = geo::ix::sheetOf(zone2, geo::kLimitedSurface);
  if (!s || s->isPlane ||
      (kind != rec::CanonicalSurfaceRecord::kCylinder && kind != rec::CanonicalSurfaceRecord::kCone))
    return 1;
  const auto m = mappingOf(*s, canonical);
  if (!m) return 1;
  h1 = m->dir[0] == 0 ? kTrue : kFalse;
  h2 = m->sense[1] ? kTrue : kFalse;
  return 0;
}

I4 wlican(cV surface, cV canonical, cR /*tolerance*/, std::int8_t& order, std::int8_t& sense1, std::int8_t& sense2,
          I count1, I count2, V base, I handle, I further, I start1, I start2, I ier) {
  host::ensureInit();
  ier = 0;
  further = 0;
  const auto s = geo::ix::sheetOf(surface, geo::kLimitedSurface);
  if (!s || s->isPlane || !served(kindOf(canonical))) {
    ier = geo::kIerKind;
    return 1;
  }
  auto m = mappingOf(*s, canonical);
  if (!m) {
    ier = geo::kIerGeometry;
    return 1;
  }
  // An angle's knots turned so that the smallest lies where the canonical parameters of a
  // point are counted from (as ptsucb answers them).
  const I2 kind = kindOf(canonical);
  for (int c = 0; c < 2; ++c) {
    if (!angular(kind, c)) continue;
    auto& k = m->knots[c];
    const std::size_t low = std::size_t(std::min_element(k.begin(), k.end()) - k.begin());
    const R8 gu = m->dir[c] == 0 ? R8(low) : 0.5 * s->nu, gv = m->dir[c] == 0 ? 0.5 * s->nv : R8(low);
    const auto raw = parameterAt(*s, canonical, c, gu, gv);
    if (!raw) {
      ier = geo::kIerGeometry;
      return 1;
    }
    const R8 shift = kTwoPi * std::round((*raw - k[low]) / kTwoPi);
    for (R8& x : k) x += shift;
  }
  const I4 n1 = I4(m->knots[0].size()), n2 = I4(m->knots[1].size());
  I4 start = 0;
  if (altes(base, 3, n1 + n2, start, handle) != 0) {
    ier = geo::kIerMemory;
    return 1;
  }
  std::memcpy(geo::ix::baseWord(base, start), m->knots[0].data(), std::size_t(n1) * 8);
  std::memcpy(geo::ix::baseWord(base, start + n1), m->knots[1].data(), std::size_t(n2) * 8);
  order = m->dir[0] == 0 ? kTrue : kFalse;
  sense1 = m->sense[m->dir[0] == 0 ? 0 : 1] ? kTrue : kFalse;
  sense2 = m->sense[m->dir[0] == 0 ? 1 : 0] ? kTrue : kFalse;
  count1 = n1;
  count2 = n2;
  start1 = start;
  start2 = start + n1;
  return 0;
}

}  // extern "C"
