// Cylinders, cones, spheres and tori of zone-51 descriptions as implicit surfaces.

#include "geometry/implicit.h"

#include <cstddef>

#include "geometry/eval.h"
#include "platform/records.h"

namespace geo {

namespace {

Point3 load3(const R8* p) { return {p[0], p[1], p[2]}; }

// The product of two polynomials (power coefficients, constant first).
std::vector<R8> times(const std::vector<R8>& a, const std::vector<R8>& b) {
  // Neither operand may be empty: the degrees add, so sizes 2 and 3 give 4 coefficients, and the
  // unsigned size would wrap for two empty ones.
  std::vector<R8> c(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}
// Returns a + k b, the shorter operand counting as padded with zeros; a is taken by value and
// serves as the result.
std::vector<R8> plus(std::vector<R8> a, const std::vector<R8>& b, R8 k = 1.0) {
  if (b.size() > a.size()) a.resize(b.size(), 0.0);
  for (std::size_t i = 0; i < b.size(); ++i) a[i] += k * b[i];
  return a;
}

}  // namespace

std::optional<Revolved> revolvedOf(const void* d) {
  // The kind is read first because it decides which layout the same bytes are then loaded with.
  const I2 kind = rec::load<rec::CanonicalSurfaceRecord>(d).kind;
  Revolved c{kind, {}, {}};
  if (kind == rec::CanonicalSurfaceRecord::kCylinder || kind == rec::CanonicalSurfaceRecord::kCone) {
    const auto r = rec::load<rec::CylinderDescription>(d);
    // The axis runs from A to B, and without a direction between them the description is refused.
    const Point3 a = load3(r.a), along = sub(load3(r.b), a);
    const auto axis = unit(along);
    if (!axis) return std::nullopt;
    c.centre = a;
    c.axis = *axis;
    c.length = norm(along);
    c.ra = r.radiusA;
    // A cylinder takes radiusA for both ends, and its radiusB is not consulted.
    c.rb = kind == rec::CanonicalSurfaceRecord::kCylinder ? r.radiusA : r.radiusB;
    c.first = {r.theta0, r.theta1};
    return c;
  }
  if (kind == rec::CanonicalSurfaceRecord::kSphere) {
    const auto r = rec::load<rec::SphereDescription>(d);
    const auto axis = unit(load3(r.axis));
    if (!axis || !(r.radius > 0.0)) return std::nullopt;
    c.centre = load3(r.centre);
    c.axis = *axis;
    c.ra = r.radius;
    c.first = {r.azimuth0, r.azimuth1};
    c.second = {r.polar0, r.polar1};
    return c;
  }
  if (kind == rec::CanonicalSurfaceRecord::kTorus) {
    const auto r = rec::load<rec::TorusDescription>(d);
    const auto axis = unit(load3(r.axis));
    if (!axis || !(r.tubeRadius > 0.0) || !(r.majorRadius > 0.0)) return std::nullopt;
    c.centre = load3(r.centre);
    c.axis = *axis;
    c.ra = r.tubeRadius;
    c.rb = r.majorRadius;
    c.first = {r.angle0, r.angle1};
    c.second = {r.tube0, r.tube1};
    return c;
  }
  return std::nullopt;
}

std::vector<R8> implicitAlong(const Revolved& c, const Point3& p, const Point3& e) {
  const Point3 w0 = sub(p, c.centre);
  // The leading 1 stands for e . e, so e must be a unit vector for s to measure length.
  const std::vector<R8> w2{dot(w0, w0), 2.0 * dot(w0, e), 1.0};  // |w|^2
  const std::vector<R8> h{dot(w0, c.axis), dot(e, c.axis)};        // w . axis
  // A cylinder of radius 2 on the z axis, met from P = (-5, 0, 0) along x, has w2 = 25 - 10 s +
  // s^2 and h = 0. Less 4 that leaves 21 - 10 s + s^2, zero at s = 3 and s = 7.
  const std::vector<R8> rho2 = plus(w2, times(h, h), -1.0);        // distance^2 to the axis
  switch (c.kind) {
    case rec::CanonicalSurfaceRecord::kCylinder:
      return plus(rho2, {c.ra * c.ra}, -1.0);
    case rec::CanonicalSurfaceRecord::kCone: {
      // Radius gained per unit along the axis: radii 1 and 3 over length 4 give 0.5. The radius is
      // squared below, so points beyond the apex, where it turns negative, satisfy the equation
      // too.
      const R8 k = c.length > 0.0 ? (c.rb - c.ra) / c.length : 0.0;
      const std::vector<R8> r{c.ra + k * h[0], k * h[1]};
      return plus(rho2, times(r, r), -1.0);
    }
    case rec::CanonicalSurfaceRecord::kSphere:
      return plus(w2, {c.ra * c.ra}, -1.0);
    default: {  // torus: (|w|^2 + R^2 - r^2)^2 - 4 R^2 rho^2
      // Squaring removes the root in rho. With R = 3, r = 1, a point in the central plane at rho =
      // 4 has q = 16 + 8 = 24, and 576 - 36 * 16 = 0.
      const std::vector<R8> q = plus(w2, {c.rb * c.rb - c.ra * c.ra});
      return plus(times(q, q), rho2, -4.0 * c.rb * c.rb);
    }
  }
}

}  // namespace geo
