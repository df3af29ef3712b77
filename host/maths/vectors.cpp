// Vectors and distances: squared distances and lengths, dot, cross and triple products,
// unit vectors and the split of a vector along an axis.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "maths/vec.h"
#include "platform/maths.h"

using namespace k7maths;

namespace {

// Length of an n-vector, scaled so that the squares neither overflow nor underflow.
R8 lengthOf(const R8* v, I4 n) {
  R8 m = 0.0;
  for (I4 k = 0; k < n; ++k) m = std::max(m, std::fabs(v[k]));
  // Zero is returned before the division by m, and an infinite maximum as it is, since inf / inf
  // would give NaN. For (3e200, 4e200) m is 4e200, s is 1.5625 and the result 5e200, although the
  // plain squares would overflow.
  if (m == 0.0 || !std::isfinite(m)) return m;
  R8 s = 0.0;
  for (I4 k = 0; k < n; ++k) {
    const R8 x = v[k] / m;
    s += x * x;
  }
  return m * std::sqrt(s);
}

}  // namespace

extern "C" {

// Squared distance, with no root taken: a caller's tolerance has to be squared too. A count below
// 1 gives 0.
R8 cadis(const R8* p, const R8* q, cI n) {
  R8 s = 0.0;
  for (I4 k = 0; k < n; ++k) {
    const R8 d = p[k] - q[k];
    s += d * d;
  }
  return s;
}

R8 vor(const R8* v, cI n) {
  R8 s = 0.0;
  for (I4 k = 0; k < n; ++k) s += v[k] * v[k];
  return s;
}

// Normalises v in place and returns the squared length it had before: (3, 0, 4) becomes (0.6, 0,
// 0.8) and 25 is returned. A null vector stays unchanged and gives 0.
R8 devor(R8* v, cI n) {
  const I4 count = n;
  if (count < 1) return 0.0;
  const R8 s = vor(v, count);
  // 1e-60 is kNullLength squared, because s is a squared length. The negated test also turns away
  // NaN.
  if (!(s >= 1e-60)) return 0.0;
  const R8 length = lengthOf(v, count);
  for (I4 k = 0; k < count; ++k) v[k] /= length;
  return s;
}

R8 prosca(const R8* a, const R8* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Both operands are loaded before the store, so c may overlay a or b.
I4 parbis(const R8* a, const R8* b, R8* c, cI n) {
  if (n != 3) return 1;
  cross(Vec3::load(a), Vec3::load(b)).store(c);
  return 0;
}

R8 promix(const R8* a, const R8* b, const R8* c) {
  return dot(Vec3::load(a), cross(Vec3::load(b), Vec3::load(c)));
}

I4 ynvuvv(cI n, const R8* v, R8* unit, R length, I ier) {
  const I4 count = n;
  if (count < 1) {
    ier = kBadArgument;
    return 1;
  }
  const R8 l = lengthOf(v, count);
  // A null vector still reports its length, but unit is left unwritten.
  if (!(l >= kNullLength)) {
    length = l;
    ier = kNullVector;
    return 1;
  }
  for (I4 k = 0; k < count; ++k) unit[k] = v[k] / l;
  length = l;
  ier = 0;
  return 0;
}

// The axis need not be unit: w = (1, 2, 3) with axis (0, 0, 2) gives along (0, 0, 3) and across
// (1, 2, 0). The two parts sum to w up to rounding.
I4 foucos(const R8* w, const R8* axis, R8* along, R8* across, I ier) {
  const Vec3 ww = Vec3::load(w), a = Vec3::load(axis);
  const R8 l = norm(a);
  if (!(l >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  const Vec3 unit = a * (1.0 / l);
  const Vec3 part = unit * dot(ww, unit);
  part.store(along);
  (ww - part).store(across);
  ier = 0;
  return 0;
}

// ---- vector family of the Boolean steps ----

I4 parvis(const R8* a, const R8* b, R8* c, cI n) { return parbis(a, b, c, n); }

I4 ynvvvv(cI n, const R8* pair, R8* w, I ier) {
  if (n != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 c = cross(Vec3::load(pair), Vec3::load(pair + 3));
  const R8 l = norm(c);
  if (!(l >= kNullLength)) {
    // Parallel or null inputs have no common normal, so w becomes the zero vector; a wrong n
    // leaves w untouched.
    Vec3{}.store(w);
    ier = kNullVector;
    return 1;
  }
  (c * (1.0 / l)).store(w);
  ier = 0;
  return 0;
}

I4 ynvpvv(cI n, const R8* a, const R8* b, R dot, I ier) {
  const I4 count = n;
  if (count < 1) {
    ier = kBadArgument;
    return 1;
  }
  R8 s = 0.0;
  for (I4 k = 0; k < count; ++k) s += a[k] * b[k];
  dot = s;
  ier = 0;
  return 0;
}

I4 ynvovv(cI n, const R8* a, const R8* b, cR angleTol, I parallel, I ier) {
  if (n != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 u = Vec3::load(a), v = Vec3::load(b);
  const R8 lu = norm(u), lv = norm(v);
  if (!(lu >= kNullLength) || !(lv >= kNullLength)) {
    parallel = kLogicalFalse;
    ier = kNullVector;
    return 1;
  }
  // the angle between the two lines, in [0, pi/2]
  const R8 angle = std::atan2(norm(cross(u, v)), std::fabs(dot(u, v)));
  // The absolute dot product makes opposite directions count as parallel.
  parallel = angle <= angleTol ? kLogicalTrue : kLogicalFalse;
  ier = 0;
  return 0;
}

// Signed angle from n1 to n2 about the axis, both first projected onto the plane normal to it.
// With axis z, (1, 0, 5) and (0, 1, 0) give +pi/2; swapped, they give -pi/2.
I4 ynvavv(cI n, const R8* n1, const R8* n2, const R8* axis, R angle, I ier) {
  if (n != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 a = Vec3::load(axis);
  const R8 la = norm(a);
  if (!(la >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  const Vec3 unit = a * (1.0 / la);
  const Vec3 v1 = Vec3::load(n1), v2 = Vec3::load(n2);
  const Vec3 p1 = v1 - unit * dot(v1, unit), p2 = v2 - unit * dot(v2, unit);
  // A vector along the axis projects to nothing and has no angle about it.
  if (!(norm(p1) >= kNullLength) || !(norm(p2) >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  // atan2 answers (-pi, pi]; -pi is read as pi
  R8 value = std::atan2(dot(cross(p1, p2), unit), dot(p1, p2));
  if (value <= -std::numbers::pi) value = std::numbers::pi;
  angle = value;
  ier = 0;
  return 0;
}

// ---- angles and unit vectors of solid construction ----

R8 darcos(cR x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

R8 parcos(cR c, cR eps, I status) {
  const R8 v = c;
  // The status only reports; the clamped angle is returned either way. With eps 1e-6, 1.0000005
  // gives status 0 and 1.1 gives status 1, both with angle 0.
  status = std::fabs(v) <= 1.0 + eps ? 0 : 1;
  return std::acos(std::clamp(v, -1.0, 1.0));
}

I4 yntrnr(cI n, const R8* v, cI /*norm*/, R8* unit, R length, I ier) { return ynvuvv(n, v, unit, length, ier); }

I4 ynvrvv(cI n, const R8* u, const R8* v, R angle, I ier) {
  const I4 dimension = n;
  if (dimension != 2 && dimension != 3) {
    ier = kBadArgument;
    return 1;
  }
  // Plane vectors get z = 0, so the third component is not read when n is 2.
  const Vec3 a{u[0], u[1], dimension == 3 ? u[2] : 0.0}, b{v[0], v[1], dimension == 3 ? v[2] : 0.0};
  if (!(norm(a) >= kNullLength) || !(norm(b) >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  // The cross product's norm is never negative, so this angle is unsigned, in [0, pi].
  angle = std::atan2(norm(cross(a, b)), dot(a, b));
  ier = 0;
  return 0;
}

// Answers 1 for parallel, 2 for perpendicular and 0 otherwise; a null vector also answers 2.
I4 neslin(const R8* u, const R8* v, cR angleTol) {
  const Vec3 a = Vec3::load(u), b = Vec3::load(v);
  const R8 tol = angleTol;
  if (!(norm(a) >= kNullLength) || !(norm(b) >= kNullLength)) return 2;
  // The angle between the two lines, in [0, pi / 2].
  const R8 angle = std::atan2(norm(cross(a, b)), std::fabs(dot(a, b)));
  // Parallel is tested first and wins when a wide tolerance admits both.
  if (angle <= tol) return 1;
  if (std::numbers::pi / 2 - angle <= tol) return 2;
  return 0;
}

}  // extern "C"
