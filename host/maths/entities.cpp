// Linear entities and circles: plane parameters of a foot, points of given coordinates on a
// line or plane, the line through two points, the common line of two planes, the circle
// through three points and the angle about an axis.
#include <cmath>
#include <numbers>

#include "maths/vec.h"
#include "platform/maths.h"

using namespace k7maths;

namespace {

constexpr I4 kParallelPlanes = 4718;

// An n-vector (n = 2 or 3) as a 3-vector.
Vec3 loadN(const R8* p, I4 n) { return {p[0], p[1], n > 2 ? p[2] : 0.0}; }
void storeN(const Vec3& v, R8* p, I4 n) {
  p[0] = v.x;
  p[1] = v.y;
  if (n > 2) p[2] = v.z;
}

}  // namespace

extern "C" {

I4 xptpl1(const R8* p, const R8* plane, R u, R v) {
  const PlaneFrame f = PlaneFrame::load(plane);
  const Vec3 d = Vec3::load(p) - f.origin;
  const R8 uu = dot(f.u, f.u), uv = dot(f.u, f.v), vv = dot(f.v, f.v);
  const R8 det = uu * vv - uv * uv;
  if (!(det > kSingular * uu * vv)) return 1;
  const R8 bu = dot(f.u, d), bv = dot(f.v, d);
  u = (bu * vv - bv * uv) / det;
  v = (bv * uu - bu * uv) / det;
  return 0;
}

I4 ynraoo(cI n, cI kind, const R8* coordinates, const R8* e, const R8* f, R8* p, I ier) {
  const I4 dim = n;
  if ((dim != 2 && dim != 3) || (kind != 1 && kind != 2)) {
    ier = kBadArgument;
    return 1;
  }
  Vec3 q = loadN(e, dim) + loadN(f, dim) * coordinates[0];
  if (kind == 2) q = q + loadN(f + dim, dim) * coordinates[1];
  storeN(q, p, dim);
  ier = 0;
  return 0;
}

I4 ynwlll(cI n, const R8* p1, const R8* p2, cI /*unused*/, R8* point, R8* direction, I ier) {
  const I4 dim = n;
  if (dim != 2 && dim != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 a = loadN(p1, dim), d = loadN(p2, dim) - a;
  const R8 l = norm(d);
  if (!(l >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  storeN(a, point, dim);
  storeN(d * (1.0 / l), direction, dim);
  ier = 0;
  return 0;
}

I4 ynxxhh(cI n, const R8* plane1, const R8* plane2, R8* point, R8* direction, I ier) {
  if (n != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 e1 = Vec3::load(plane1), e2 = Vec3::load(plane2);
  const Vec3 n1 = cross(Vec3::load(plane1 + 3), Vec3::load(plane1 + 6));
  const Vec3 n2 = cross(Vec3::load(plane2 + 3), Vec3::load(plane2 + 6));
  const R8 l1 = norm(n1), l2 = norm(n2);
  if (!(l1 >= kNullLength) || !(l2 >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  const Vec3 d = cross(n1, n2);
  const R8 ld = norm(d);
  if (!(ld > 1e-9 * l1 * l2)) {
    ier = kParallelPlanes;
    return 1;
  }
  // X = e1 + a n1 + b n2 on both planes: n1.(X - e1) = 0, n2.(X - e2) = 0.
  const R8 g11 = dot(n1, n1), g12 = dot(n1, n2), g22 = dot(n2, n2);
  const R8 r2 = dot(n2, e2 - e1);
  const R8 det = g11 * g22 - g12 * g12;
  const R8 a = -g12 * r2 / det, b = g11 * r2 / det;
  (e1 + n1 * a + n2 * b).store(point);
  (d * (1.0 / ld)).store(direction);
  ier = 0;
  return 0;
}

I4 ynlckc(const R8* points, cI /*mode*/, R8* origin, R8* axes, R8* values, R extra, I ier) {
  const Vec3 p1 = Vec3::load(points), p2 = Vec3::load(points + 3), p3 = Vec3::load(points + 6);
  const Vec3 d2 = p2 - p1, d3 = p3 - p1;
  const R8 l2 = norm(d2);
  const Vec3 normal = cross(d2, d3);
  const R8 ln = norm(normal);
  if (!(l2 >= kNullLength) || !(ln > 1e-12 * l2 * norm(d3))) {
    ier = kParallel;
    return 1;
  }
  const Vec3 a1 = d2 * (1.0 / l2);
  const Vec3 a2 = cross(normal * (1.0 / ln), a1);
  // The centre (cx, cy) in the axes: equidistant from (0, 0), (x2, 0) and (x3, y3).
  const R8 x2 = l2, x3 = dot(d3, a1), y3 = dot(d3, a2);
  const R8 cx = 0.5 * x2, cy = (x3 * x3 + y3 * y3 - x2 * x3) / (2.0 * y3);
  const R8 r = std::hypot(cx, cy);
  p1.store(origin);
  a1.store(axes);
  a2.store(axes + 3);
  values[0] = r;
  values[1] = 0.0;
  values[2] = cx;
  values[3] = cy;
  extra = r;
  ier = 0;
  return 0;
}

I4 ynvivv(const R8* from, const R8* to, const R8* about, R angle, I ier) {
  R8 signedAngle = 0.0;
  if (ynvavv(3, from, to, about, signedAngle, ier) != 0) return 1;
  // (-pi, pi] turned into [0, 2 pi).
  angle = signedAngle < 0.0 ? signedAngle + 2.0 * std::numbers::pi : signedAngle;
  return 0;
}

}  // extern "C"
