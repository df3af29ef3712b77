// Vectors and distances: squared distances and lengths, dot, cross and triple products,
// unit vectors and the split of a vector along an axis.
#include <array>
#include <cmath>

#include "maths/vec.h"
#include "platform/maths.h"

using namespace k7maths;

namespace {

// Length of an n-vector, scaled so that the squares neither overflow nor underflow.
R8 lengthOf(const R8* v, I4 n) {
  R8 m = 0.0;
  for (I4 k = 0; k < n; ++k) m = std::max(m, std::fabs(v[k]));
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

R8 devor(R8* v, cI n) {
  const I4 count = n;
  if (count < 1) return 0.0;
  const R8 s = vor(v, count);
  if (!(s >= 1e-60)) return 0.0;
  const R8 length = lengthOf(v, count);
  for (I4 k = 0; k < count; ++k) v[k] /= length;
  return s;
}

R8 prosca(const R8* a, const R8* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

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

}  // extern "C"
