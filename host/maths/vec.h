// Small value types and thresholds shared by the mathematics routines (host-internal).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/records.h"
#include "platform/types.h"

namespace k7maths {

// A vector shorter than this is null.
inline constexpr R8 kNullLength = 1e-30;
inline constexpr R8 kNullLength2 = kNullLength * kNullLength;
// A matrix or map is singular when |det| <= kSingular x the product of its column lengths.
inline constexpr R8 kSingular = 1e-12;

inline constexpr I4 kBadArgument = 4701;
inline constexpr I4 kNullVector = 4702;
inline constexpr I4 kSingularMatrix = 4703;
inline constexpr I4 kParallel = 4717;
inline constexpr I4 kZerosInformation = 4720;

struct Vec3 {
  R8 x = 0, y = 0, z = 0;

  static Vec3 load(const R8* p) { return {p[0], p[1], p[2]}; }
  void store(R8* p) const {
    p[0] = x;
    p[1] = y;
    p[2] = z;
  }
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(R8 s) const { return {x * s, y * s, z * s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
};

inline R8 dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline R8 norm2(const Vec3& a) { return dot(a, a); }
// Length without overflow or underflow of the squares.
inline R8 norm(const Vec3& a) {
  const R8 m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
  if (m == 0 || !std::isfinite(m)) return m;
  const Vec3 s = a * (1.0 / m);
  return m * std::sqrt(norm2(s));
}

inline Vec3 toVec3(const rec::Point3& p) { return {p[0], p[1], p[2]}; }

// Origin and axes of a PlaneRecord.
struct PlaneFrame {
  Vec3 origin, u, v;
  static PlaneFrame load(const void* record) {
    const auto p = rec::load<rec::PlaneRecord>(record);
    return {toVec3(p.origin()), toVec3(p.u()), toVec3(p.v())};
  }
};

}  // namespace k7maths

namespace k7maths {

// A TransformMatrix: the images v1, v2, v3 of the unit axes and the translation t.
struct Affine {
  Vec3 v1, v2, v3, t;

  static Affine load(const R8* m) { return {Vec3::load(m), Vec3::load(m + 3), Vec3::load(m + 6), Vec3::load(m + 9)}; }
  void store(R8* m) const {
    v1.store(m);
    v2.store(m + 3);
    v3.store(m + 6);
    t.store(m + 9);
  }
  Vec3 linear(const Vec3& d) const { return v1 * d.x + v2 * d.y + v3 * d.z; }
  Vec3 point(const Vec3& p) const { return linear(p) + t; }
  R8 det() const { return dot(v1, cross(v2, v3)); }
  bool singular() const { return !(std::fabs(det()) > kSingular * norm(v1) * norm(v2) * norm(v3)); }
  // The inverse map, for a matrix that is not singular.
  Affine inverse() const {
    const R8 d = det();
    const Vec3 r1 = cross(v2, v3) * (1.0 / d), r2 = cross(v3, v1) * (1.0 / d), r3 = cross(v1, v2) * (1.0 / d);
    // Rows of the inverse are r1, r2, r3.
    Affine inv{{r1.x, r2.x, r3.x}, {r1.y, r2.y, r3.y}, {r1.z, r2.z, r3.z}, {}};
    inv.t = -inv.linear(t);
    return inv;
  }
};

// b o a: a first, then b.
inline Affine compose(const Affine& a, const Affine& b) {
  return {b.linear(a.v1), b.linear(a.v2), b.linear(a.v3), b.point(a.t)};
}

// Eigen-decomposition of a symmetric 3 x 3 matrix (9 doubles, columns): values increasing,
// vectors the unit eigenvectors as columns, each with its largest component positive;
// false when the Jacobi sweeps do not converge.
bool symmetricEigen(const R8* symmetric, R8* vectors, R8* values);

}  // namespace k7maths
