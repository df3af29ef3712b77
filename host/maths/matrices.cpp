// Matrices and transformations: the inverse of a 3 x 3 matrix, the classification of a
// TransformMatrix, and a tangent expressed in two surface derivatives.
#include <algorithm>
#include <cmath>

#include "maths/vec.h"
#include "platform/maths.h"

using namespace k7maths;

namespace {

// What a TransformMatrix does to a record.
struct Classification {
  bool finite = false;
  bool similarity = false;  // V1, V2, V3 mutually orthogonal and of equal length
  bool rigid = false;       // moreover of length 1
  bool singular = true;     // |det| <= 1e-12 |V1| |V2| |V3|
  bool mirror = false;      // det < 0
  bool identity = false;    // the identity within 1e-12
};

Classification classify(const R8* m) {
  Classification c;
  R8 t[12];
  for (int k = 0; k < 12; ++k) {
    t[k] = m[k];
    if (!std::isfinite(t[k])) return c;
  }
  c.finite = true;
  const Vec3 v1 = Vec3::load(t), v2 = Vec3::load(t + 3), v3 = Vec3::load(t + 6);
  const R8 l1 = norm(v1), l2 = norm(v2), l3 = norm(v3);
  const R8 det = dot(v1, cross(v2, v3));
  c.singular = !(std::fabs(det) > kSingular * l1 * l2 * l3);
  c.mirror = det < 0.0;
  const R8 relative = 1e-9;
  const R8 longest = std::max({l1, l2, l3});
  if (longest > 0.0) {
    const bool orthogonal = std::fabs(dot(v1, v2)) <= relative * l1 * l2 &&
                            std::fabs(dot(v1, v3)) <= relative * l1 * l3 &&
                            std::fabs(dot(v2, v3)) <= relative * l2 * l3;
    const bool equal = longest - std::min({l1, l2, l3}) <= relative * longest;
    c.similarity = orthogonal && equal;
    c.rigid = c.similarity && std::fabs(l1 - 1.0) <= relative && std::fabs(l2 - 1.0) <= relative &&
              std::fabs(l3 - 1.0) <= relative;
  }
  static constexpr R8 kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  c.identity = true;
  for (int k = 0; k < 12; ++k)
    if (std::fabs(t[k] - kIdentity[k]) > 1e-12) c.identity = false;
  return c;
}

I4 logical(bool b) { return b ? kLogicalTrue : kLogicalFalse; }

}  // namespace

extern "C" {

I4 ynmimr(cI n, const R8* m, R8* inverse, I ier) {
  if (n != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 c0 = Vec3::load(m), c1 = Vec3::load(m + 3), c2 = Vec3::load(m + 6);
  const Vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
  const R8 det = dot(c0, r0);
  if (!(std::fabs(det) > kSingular * norm(c0) * norm(c1) * norm(c2))) {
    ier = kSingularMatrix;
    return 1;
  }
  // Rows of the inverse are r0, r1, r2 over det; stored by columns.
  const R8 s = 1.0 / det;
  const R8 out[9] = {r0.x * s, r1.x * s, r2.x * s, r0.y * s, r1.y * s, r2.y * s, r0.z * s, r1.z * s, r2.z * s};
  for (int k = 0; k < 9; ++k) inverse[k] = out[k];
  ier = 0;
  return 0;
}

I4 typtr1(const R8* T, I similarity, I refused, I rigid, I mirror, I identity) {
  const Classification c = classify(T);
  similarity = logical(c.similarity);
  refused = logical(!c.finite || c.singular);
  rigid = logical(c.rigid);
  mirror = logical(c.mirror);
  identity = logical(c.identity);
  return 0;
}

I4 ynjovv(cI n, cI /*m*/, const R8* tangent, const R8* derivatives, cI /*k*/, R8* ab, I ier) {
  const I4 dimension = n;
  if (dimension != 2 && dimension != 3) {
    ier = kBadArgument;
    return 1;
  }
  auto load = [dimension](const R8* p) {
    return Vec3{p[0], p[1], dimension == 3 ? p[2] : 0.0};
  };
  const Vec3 t = load(tangent), su = load(derivatives), sv = load(derivatives + dimension);
  // Least squares through the normal c = Su x Sv (Lagrange's identity: |c|^2 is the Gram
  // determinant), which avoids the cancellation of the normal equations.
  const Vec3 c = cross(su, sv);
  const R8 lc = norm(c);
  if (!(lc > kSingular * norm(su) * norm(sv))) {
    ier = kSingularMatrix;
    return 1;
  }
  const R8 g = lc * lc;
  const R8 a = dot(cross(t, sv), c) / g, b = dot(cross(su, t), c) / g;
  ab[0] = a;
  ab[1] = b;
  ier = 0;
  return 0;
}

}  // extern "C"
