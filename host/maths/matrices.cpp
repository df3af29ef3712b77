// Matrices and transformations: the inverse of a 3 x 3 matrix, the classification,
// checking, inversion, composition and application of a TransformMatrix, the normal matrix,
// the eigen-decomposition of a symmetric matrix, and a tangent expressed in two surface
// derivatives.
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

// The three coordinates into three outputs (which may be the inputs); answers 0.
I4 scatter(const Vec3& v, R8& x, R8& y, R8& z) {
  x = v.x;
  y = v.y;
  z = v.z;
  return 0;
}

bool finite12(const R8* m) {
  for (int k = 0; k < 12; ++k)
    if (!std::isfinite(m[k])) return false;
  return true;
}

// Cyclic Jacobi rotations of a symmetric 3 x 3 matrix a (a[i][j]); v accumulates the
// rotations (columns the eigenvectors).  False when 50 sweeps do not bring the off-diagonal
// part below the rounding of the diagonal.
bool jacobi(R8 a[3][3], R8 v[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 50; ++sweep) {
    const R8 off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (!(off > 1e-300)) return true;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        // An element below the rounding of its diagonal is dropped.
        if (std::fabs(a[p][q]) <= 1e-18 * (std::fabs(a[p][p]) + std::fabs(a[q][q]))) {
          a[p][q] = a[q][p] = 0.0;
          continue;
        }
        const R8 theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const R8 t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const R8 c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {  // columns p, q
          const R8 akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {  // rows p, q
          const R8 apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        a[p][q] = a[q][p] = 0.0;
        for (int k = 0; k < 3; ++k) {
          const R8 vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  return false;
}

}  // namespace

namespace k7maths {

bool symmetricEigen(const R8* symmetric, R8* vectors, R8* values) {
  R8 a[3][3], v[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) a[i][j] = symmetric[3 * j + i];
  for (int i = 0; i < 3; ++i)  // the mean of the two halves: a symmetric matrix exactly
    for (int j = i + 1; j < 3; ++j) a[i][j] = a[j][i] = 0.5 * (a[i][j] + a[j][i]);
  const bool converged = jacobi(a, v);
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int x, int y) { return a[x][x] < a[y][y]; });
  for (int k = 0; k < 3; ++k) {
    const int c = order[k];
    values[k] = a[c][c];
    int big = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(v[i][c]) > std::fabs(v[big][c])) big = i;
    const R8 sign = v[big][c] < 0.0 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) vectors[3 * k + i] = sign * v[i][c];
  }
  return converged;
}

}  // namespace k7maths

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

I4 tsttrf(const R8* T, R scale2, I similarity, I rigid, I mirror, I identity) {
  const Classification c = classify(T);
  const Affine a = Affine::load(T);
  const R8 s2 = (norm2(a.v1) + norm2(a.v2) + norm2(a.v3)) / 3.0;
  scale2 = s2;
  similarity = logical(c.similarity);
  rigid = logical(c.rigid);
  mirror = logical(c.mirror);
  identity = logical(c.identity);
  return c.finite ? 0 : 1;
}

I4 wnmdm3c(const R8* T, R8* work, I ier) {
  R8 copy[12];
  for (int k = 0; k < 12; ++k) copy[k] = T[k];
  if (work)
    for (int k = 0; k < 12; ++k) work[k] = copy[k];
  if (!finite12(copy)) {
    ier = kSingularMatrix;
    return 1;
  }
  ier = 0;
  return 0;
}

I4 fmat1(const R8* T, R8* N, I ier) {
  const Affine a = Affine::load(T);
  if (!finite12(T) || a.singular()) {
    ier = kSingularMatrix;
    return 1;
  }
  // The inverse transpose: its columns are (v2 x v3, v3 x v1, v1 x v2) / det.
  const R8 d = a.det();
  const Affine n{cross(a.v2, a.v3) * (1.0 / d), cross(a.v3, a.v1) * (1.0 / d), cross(a.v1, a.v2) * (1.0 / d), {}};
  n.store(N);
  ier = 0;
  return 0;
}

I4 fmat3(const R8* frame, R8* T) {
  const Affine f = Affine::load(frame);
  if (!finite12(frame) || f.singular()) return 1;
  f.inverse().store(T);
  return 0;
}

I4 fmat4(const R8* A, const R8* B, R8* result) {
  compose(Affine::load(A), Affine::load(B)).store(result);
  return 0;
}

I4 fmat6(cR x, cR y, cR z, const R8* T, R xo, R yo, R zo) {
  return scatter(Affine::load(T).point({x, y, z}), xo, yo, zo);
}

I4 fmat61(cR x, cR y, cR z, const R8* N, R xo, R yo, R zo) {
  return scatter(Affine::load(N).linear({x, y, z}), xo, yo, zo);
}

I4 ynmdsy(cI n, const R8* symmetric, R8* vectors, R8* values, R8* /*work*/) {
  if (n != 3) return 1;
  R8 v[9], e[3];
  const bool converged = symmetricEigen(symmetric, v, e);
  std::copy(v, v + 9, vectors);
  std::copy(e, e + 3, values);
  return converged ? 0 : 1;
}

// ---- placements of solid construction ----

I4 inmat3(const R8* M, R8* inverse, I e) {
  const Affine a = Affine::load(M);
  if (!finite12(M) || a.singular()) {
    e = kSingularMatrix;
    return 1;
  }
  a.inverse().store(inverse);
  e = 0;
  return 0;
}

I4 matppe(const R8* fromPlane, const R8* direction, const R8* toPlane, R8* M, I ier) {
  const Vec3 n1 = Vec3::load(fromPlane), n2 = Vec3::load(toPlane), dir = Vec3::load(direction);
  const R8 d1 = fromPlane[3], d2 = toPlane[3];
  const R8 s1 = dot(n1, dir), s2 = dot(n2, dir), ld = norm(dir);
  if (!(std::fabs(s1) > kSingular * norm(n1) * ld) || !(std::fabs(s2) > kSingular * norm(n2) * ld)) {
    ier = kSingularMatrix;
    return 1;
  }
  // p' = p + dir (g . p + h) with g = n1 / (n1 . dir) - n2 / (n2 . dir), h = d1 / (n1 . dir)
  // - d2 / (n2 . dir): the difference of p's parameters along dir to the two planes.
  const Vec3 g = n1 * (1.0 / s1) - n2 * (1.0 / s2);
  const R8 h = d1 / s1 - d2 / s2;
  const Affine m{Vec3{1, 0, 0} + dir * g.x, Vec3{0, 1, 0} + dir * g.y, Vec3{0, 0, 1} + dir * g.z, dir * h};
  m.store(M);
  ier = 0;
  return 0;
}

I4 trpl(const R8* planeIn, const R8* M, R8* planeOut, I ier) {
  const PlaneFrame f = PlaneFrame::load(planeIn);
  const Affine a = Affine::load(M);
  const Vec3 o = a.point(f.origin), u = a.linear(f.u), v = a.linear(f.v);
  if (!(norm(cross(u, v)) > kSingular * norm(u) * norm(v))) {
    ier = kSingularMatrix;
    return 1;
  }
  rec::store(planeOut, rec::PlaneRecord{o.x, u.x, v.x, o.y, u.y, v.y, o.z, u.z, v.z});
  ier = 0;
  return 0;
}

}  // extern "C"
