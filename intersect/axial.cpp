// Axial narrowing of the parameter boxes of two cylinders: on each axis the stretch within
// the sum of the radii of the other axis, cut out of the cylinder's box in the parameter
// that runs along the axis.

#include <algorithm>
#include <array>
#include <cmath>

#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using V3 = std::array<R8, 3>;

constexpr I4 kDoesNotApply = -1;
constexpr R8 kInside = 1e-15;  // closest points strictly inside both segments
constexpr R8 kInsideEnd = 0.999999999999999;
constexpr R8 kParallel = 1e-5;      // 1 - c^2 at or below: nearly parallel axes
constexpr R8 kShortStretch = 1e-5;  // squared length of a stretch at or below: none

V3 plus(const V3& a, const V3& b, R8 s = 1.0) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }
V3 minus(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
R8 dot(const V3& a, const V3& b) { return prosca(a.data(), b.data()); }

struct Cylinder {
  V3 a, b, reference;
  R8 r;
};

Cylinder read(I4 canonical) {
  const auto d = rec::load<rec::CylinderDescription>(blk::dataWord(canonical));
  return {
      {d.a[0], d.a[1], d.a[2]}, {d.b[0], d.b[1], d.b[2]}, {d.reference[0], d.reference[1], d.reference[2]}, d.radiusA};
}

// The stretch of the axis Q + t D within R of the other axis (E the other's unit
// direction, c = D . E, W between the two closest points, normal to both axes): start and
// end along D.
bool stretch(const V3& q, const V3& d, const V3& e, const V3& w, R8 c, R8 radius, V3& start, V3& end) {
  const V3 v = plus({c * e[0], c * e[1], c * e[2]}, d, -1.0);
  const R8 a = dot(v, v), b = 2.0 * dot(w, v), g = dot(w, w) - radius * radius;
  const R8 delta = b * b - 4.0 * a * g;
  if (std::fabs(a) <= kParallel || delta < 0.0) return false;
  const R8 root = std::sqrt(delta);
  const V3 pa = plus(q, d, (root - b) / (2.0 * a)), pb = plus(q, d, -(b + root) / (2.0 * a));
  const V3 ab = minus(pa, pb);
  if (dot(ab, ab) <= kShortStretch) return false;
  if (dot(d, ab) > 0.0) {
    start = pb;
    end = pa;
  } else {
    start = pa;
    end = pb;
  }
  return true;
}

// The stretch laid on the cylinder at angle 0 and turned into its box's axial bounds.
bool narrow(I4 grid, I4 canonical, const Cylinder& cyl, const V3& start, const V3& end, R4* box, I& ier) {
  const V3 ps = plus(start, cyl.reference, cyl.r), pe = plus(end, cyl.reference, cyl.r);
  const R8 points[6] = {ps[0], ps[1], ps[2], pe[0], pe[1], pe[2]};
  I4 uCells[2] = {}, vCells[2] = {}, statuses[2] = {1, 1};
  R8 u[2] = {}, v[2] = {};
  const I4 two = 2;
  xyzuv(points, two, blk::dataWord(grid), blk::dataWord(canonical), blk::TOL(2), uCells, vCells, u, v, statuses, ier);
  if (statuses[0] != 0 || statuses[1] != 0) return false;
  // Positions on the grid: the cell and the fraction in it (on a grid of one cell along the
  // axis, the box's own lower cell plus the smaller fraction and the cell count plus the
  // larger).
  const R8 us = uCells[0] + u[0], ue = uCells[1] + u[1];
  const R8 vs = vCells[0] + v[0], ve = vCells[1] + v[1];
  if (us != ue) {
    box[0] = R4(std::min(us, ue));
    box[1] = R4(std::max(us, ue));
  } else {
    box[2] = R4(std::min(vs, ve));
    box[3] = R4(std::max(vs, ve));
  }
  return true;
}

}  // namespace

extern "C" {

I4 isgwx03(cI grid1, cI canonical1, R4* box1, cI grid2, cI canonical2, R4* box2, I ier) {
  ier = 0;
  const Cylinder c1 = read(canonical1), c2 = read(canonical2);
  const R8 radius = c1.r + c2.r;
  const R8 s1[6] = {c1.a[0], c1.a[1], c1.a[2], c1.b[0], c1.b[1], c1.b[2]};
  const R8 s2[6] = {c2.a[0], c2.a[1], c2.a[2], c2.b[0], c2.b[1], c2.b[2]};
  R8 d2 = 0.0, t1 = 0.0, t2 = 0.0;
  const I4 three = 3;
  auto refuse = [&] {
    ier = kDoesNotApply;
    return 0;
  };
  ynoall(three, s1, s2, d2, t1, t2, ier);
  if (ier != 0 || !(t1 > kInside && t1 <= kInsideEnd) || !(t2 > kInside && t2 <= kInsideEnd)) return refuse();
  const R8 d = std::sqrt(d2);
  if (!(d <= radius) || !(d > blk::TOL(2))) return refuse();
  const V3 q1 = plus({(1.0 - t1) * c1.a[0], (1.0 - t1) * c1.a[1], (1.0 - t1) * c1.a[2]}, c1.b, t1);
  const V3 q2 = plus({(1.0 - t2) * c2.a[0], (1.0 - t2) * c2.a[1], (1.0 - t2) * c2.a[2]}, c2.b, t2);
  const V3 w = minus(q2, q1);
  V3 e1{}, e2{};
  R8 length = 0.0;
  const V3 a1 = minus(c1.b, c1.a), a2 = minus(c2.b, c2.a);
  if (ynvuvv(three, a1.data(), e1.data(), length, ier) != 0 || ynvuvv(three, a2.data(), e2.data(), length, ier) != 0)
    return refuse();
  const R8 c = dot(e1, e2);
  V3 start1{}, end1{}, start2{}, end2{};
  if (!stretch(q1, e1, e2, w, c, radius, start1, end1)) return refuse();
  if (!stretch(q2, e2, e1, w, c, radius, start2, end2)) return refuse();
  if (!narrow(grid1, canonical1, c1, start1, end1, box1, ier)) return refuse();
  if (!narrow(grid2, canonical2, c2, start2, end2, box2, ier)) return refuse();
  return 0;
}

}  // extern "C"
