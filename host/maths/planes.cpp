// Points, lines and planes: plane normals and equations, projections, the point against a
// polygon, closest points of segments, distances to linear entities and conic radii.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "maths/vec.h"
#include "platform/maths.h"
#include "shared/blocks.h"

using namespace k7maths;

namespace {

// An n-vector (n = 1..3) as a 3-vector, the missing coordinates 0.
Vec3 loadN(const R8* p, I4 n) {
  Vec3 v;
  v.x = p[0];
  if (n > 1) v.y = p[1];
  if (n > 2) v.z = p[2];
  return v;
}

R8 clamp01(R8 t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

// Squared distance from p to the segment a-b (2-D).
R8 segmentDistance2(R8 px, R8 py, R8 ax, R8 ay, R8 bx, R8 by) {
  const R8 dx = bx - ax, dy = by - ay;
  const R8 l2 = dx * dx + dy * dy;
  R8 t = 0.0;
  // An edge of zero length keeps t = 0, so the distance is the one to its first end and nothing is
  // divided by zero.
  if (l2 > 0.0) t = clamp01(((px - ax) * dx + (py - ay) * dy) / l2);
  const R8 ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return ex * ex + ey * ey;
}

}  // namespace

extern "C" {

// The normal is u x v of the plane record scaled to length 1, and extra receives the length before
// scaling, on failure too. A null normal answers 1 and leaves normal unwritten.
I4 provec(const R8* plane, R8* normal, R extra) {
  const PlaneFrame f = PlaneFrame::load(plane);
  const Vec3 n = cross(f.u, f.v);
  const R8 l = norm(n);
  // Written as a negated >= so that a NaN length is refused along with a short one.
  if (!(l >= kNullLength)) {
    extra = l;
    return 1;
  }
  (n * (1.0 / l)).store(normal);
  extra = l;
  return 0;
}

I4 eqcarp(const R8* plane, R a, R b, R c, R d) {
  const PlaneFrame f = PlaneFrame::load(plane);
  const Vec3 n = cross(f.u, f.v);
  const R8 l = norm(n);
  if (!(l >= kNullLength)) {
    a = b = c = d = 0.0;
    return 1;
  }
  const Vec3 unit = n * (1.0 / l);
  // Chosen so that a x + b y + c z + d is 0 on the plane and the signed distance elsewhere. The
  // plane z = 5 with u x v along +z gives (0, 0, 1, -5).
  const R8 constant = -dot(unit, f.origin);
  a = unit.x;
  b = unit.y;
  c = unit.z;
  d = constant;
  return 0;
}

// Dividing by the squared length of the direction lets the record hold a direction of any length.
// With a null direction the foot is the line's own origin and the answer is 1.
I4 xptln(const R8* p, const R8* line, R8* foot) {
  const auto record = rec::load<rec::LineRecord>(line);
  const Vec3 point = Vec3::load(p), dir = Vec3::load(record.direction), q = Vec3::load(record.origin);
  const R8 dd = norm2(dir);
  if (!(dd >= kNullLength2)) {
    q.store(foot);
    return 1;
  }
  (q + dir * (dot(point - q, dir) / dd)).store(foot);
  return 0;
}

I4 xptpln(const R8* p, const R8* plane, R8* foot) {
  const PlaneFrame f = PlaneFrame::load(plane);
  const Vec3 point = Vec3::load(p);
  const Vec3 n = cross(f.u, f.v);
  const R8 l = norm(n);
  if (!(l >= kNullLength)) {
    // Without a usable normal the point is its own foot, so foot is written on both paths.
    point.store(foot);
    return 1;
  }
  const Vec3 unit = n * (1.0 / l);
  (point - unit * dot(point - f.origin, unit)).store(foot);
  return 0;
}

I4 ynphoh(cI n, const R8* p, cR constant, const R8* coefficients, R value, I ier) {
  const I4 count = n;
  if (count < 1) {
    ier = kBadArgument;
    return 1;
  }
  R8 s = constant;
  for (I4 k = 0; k < count; ++k) s += coefficients[k] * p[k];
  value = s;
  ier = 0;
  return 0;
}

// Answers 0 on the border (within tol), -1 inside and 1 outside; result2 receives the winding
// number and the nearest edge, counted from 1. Bad arguments also answer 1, but then the edge is
// 0, which no valid call gives.
I4 kpolpt(const R8* point, const R8* polygon, cI dim, cI stride, cI count, I4* result2, cR tol) {
  const I4 m = count, step = stride;
  const R8 tolerance = tol;
  if (dim != 2 || step < 2 || m < 1) {
    result2[0] = 0;
    result2[1] = 0;
    return 1;
  }
  const R8 px = point[0], py = point[1];
  I4 winding = 0, nearest = 1;
  R8 best = std::numeric_limits<R8>::infinity();
  for (I4 k = 0; k < m; ++k) {
    const R8* a = polygon + I8(k) * step;
    // The modulo joins the last vertex to the first, so the polygon need not repeat its first
    // vertex.
    const R8* b = polygon + I8((k + 1) % m) * step;
    const R8 d2 = segmentDistance2(px, py, a[0], a[1], b[0], b[1]);
    // The strict comparison keeps the lowest edge number when two edges are equally near, as at a
    // shared vertex.
    if (d2 < best) {
      best = d2;
      nearest = k + 1;
    }
    // Winding number: upward crossings with the point on the left count +1, downward
    // crossings with the point on the right -1.
    const R8 side = (b[0] - a[0]) * (py - a[1]) - (px - a[0]) * (b[1] - a[1]);
    // A vertex level with the point counts as below it, so a chain passing through that height is
    // counted once, not twice. For the square (0,0) (2,0) (2,2) (0,2) and the point (1,1), the
    // edge going up at x = 2 has side 2 and adds 1; the edge going down at x = 0 also has side 2
    // and adds nothing, so winding is 1.
    if (a[1] <= py) {
      if (b[1] > py && side > 0.0) ++winding;
    } else if (b[1] <= py && side < 0.0) {
      --winding;
    }
  }
  result2[0] = winding;
  result2[1] = nearest;
  // The border is tested before the winding number, which is arbitrary for a point on an edge. A
  // negative tol turns the border test off.
  if (best <= tolerance * tolerance && tolerance >= 0.0) return 0;
  return winding != 0 ? -1 : 1;
}

// Minimises the distance between p1 + s d1 and p2 + t d2 with s and t both kept in 0..1. Parallel
// segments still get a full answer and return 0; only ier tells them apart.
I4 ynoall(cI n, const R8* segment1, const R8* segment2, R squaredDistance, R t1, R t2, I ier) {
  const I4 dimension = n;
  if (dimension != 2 && dimension != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 p1 = loadN(segment1, dimension), q1 = loadN(segment1 + dimension, dimension);
  const Vec3 p2 = loadN(segment2, dimension), q2 = loadN(segment2 + dimension, dimension);
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const R8 a = norm2(d1), e = norm2(d2), f = dot(d2, r);
  R8 s = 0.0, t = 0.0;
  I4 code = 0;
  if (a <= kNullLength2 && e <= kNullLength2) {
    // Two points.
  } else if (a <= kNullLength2) {
    t = clamp01(f / e);
  } else if (e <= kNullLength2) {
    s = clamp01(-dot(d1, r) / a);
  } else {
    const R8 c = dot(d1, r), b = dot(d1, d2);
    const R8 sine2 = norm2(cross(d1, d2));  // = a e - b^2 without the cancellation
    // Both sides are squared: sine2 is a e times the squared sine of the angle, so this compares
    // the sine itself with kSingular.
    if (sine2 <= kSingular * kSingular * a * e) {
      // Parallel: the second segment's ends projected on the first's line, the closest
      // pair with the smallest parameter on the first.
      code = kParallel;
      const R8 u0 = dot(p2 - p1, d1) / a, u1 = dot(q2 - p1, d1) / a;
      const R8 lo = std::min(u0, u1), hi = std::max(u0, u1);
      if (hi < 0.0) {
        s = 0.0;
        t = u1 > u0 ? 1.0 : 0.0;
      } else if (lo > 1.0) {
        s = 1.0;
        t = u1 > u0 ? 0.0 : 1.0;
      } else {
        s = std::max(0.0, lo);
        // u1 - u0 cannot be 0 here, since both segments have length and are parallel. For
        // (0,0)-(2,0) and (1,1)-(5,1), u0 = 0.5 and u1 = 2.5, giving s = 0.5 and t = 0; with the
        // second segment reversed, t = 1.
        t = clamp01((s - u0) / (u1 - u0));
      }
    } else {
      // Takes the closest point of the infinite lines, clamps s, then finds the best t for that s.
      // If t leaves 0..1 it is clamped in turn, and s must be solved again for that end of the
      // second segment.
      s = clamp01((b * f - c * e) / sine2);
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = clamp01(-c / a);
      } else if (t > 1.0) {
        t = 1.0;
        s = clamp01((b - c) / a);
      }
    }
  }
  const R8 d = norm2((p1 + d1 * s) - (p2 + d2 * t));
  squaredDistance = d;
  t1 = s;
  t2 = t;
  ier = code;
  return 0;
}

// Kind 0 measures to the point e, kind 1 to the line through e along f, kind 2 to the plane
// through e spanned by the two vectors in f. The coordinates are the foot's factors on those
// vectors; kind 0 writes none.
I4 ynoaot(cI n, cI kind, const R8* p, const R8* e, const R8* f, R squaredDistance, R8* coordinates, I ier) {
  const I4 dimension = n, k = kind;
  if (dimension < 1 || dimension > 3 || k < 0 || k > 2) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 point = loadN(p, dimension), origin = loadN(e, dimension);
  const Vec3 w = point - origin;
  if (k == 0) {
    squaredDistance = norm2(w);
    ier = 0;
    return 0;
  }
  if (k == 1) {
    const Vec3 dir = loadN(f, dimension);
    const R8 dd = norm2(dir);
    if (!(dd >= kNullLength2)) {
      ier = kNullVector;
      return 1;
    }
    const R8 t = dot(w, dir) / dd;
    const R8 d = norm2(w - dir * t);
    squaredDistance = d;
    coordinates[0] = t;
    ier = 0;
    return 0;
  }
  const Vec3 f1 = loadN(f, dimension), f2 = loadN(f + dimension, dimension);
  const R8 g11 = norm2(f1), g22 = norm2(f2), g12 = dot(f1, f2);
  const R8 det = norm2(cross(f1, f2));  // = g11 g22 - g12^2
  // The test is relative to the lengths, so it refuses nearly parallel vectors whatever their
  // size. In dimension 1 the cross product is null and kind 2 always ends here.
  if (!(g11 >= kNullLength2) || !(g22 >= kNullLength2) || !(det > kSingular * kSingular * g11 * g22)) {
    ier = kNullVector;
    return 1;
  }
  const R8 r1 = dot(f1, w), r2 = dot(f2, w);
  // Cramer's rule on the Gram system, as the two vectors need not be orthogonal or of length 1.
  // With f1 = (1,0,0), f2 = (1,1,0) and w = (3,2,5), det = 1, r1 = 3 and r2 = 5 give s = 1, t = 2
  // and a squared distance of 25.
  const R8 s = (g22 * r1 - g12 * r2) / det, t = (g11 * r2 - g12 * r1) / det;
  const R8 d = norm2(w - f1 * s - f2 * t);
  squaredDistance = d;
  coordinates[0] = s;
  coordinates[1] = t;
  ier = 0;
  return 0;
}

I4 ynuklo(const R8* eccentricityAndSize, cI /*mode*/, cR t, R value, I ier) {
  const R8 e = eccentricityAndSize[0], a = eccentricityAndSize[1], u = t;
  if (!(e >= 0.0)) {
    ier = kBadArgument;
    return 1;
  }
  R8 r;
  if (e == 0.0) {
    r = std::fabs(a);
  } else if (std::fabs(e - 1.0) <= 1e-12) {
    r = std::hypot(a * u * u, a * u);
  } else if (e < 1.0) {
    // The product (1 + e)(1 - e) keeps digits that 1 - e^2 would lose near e = 1. For e = 0.6 and
    // a = 5, b is 4, so the radius runs from 5 at u = 0 to 4 at a quarter turn.
    const R8 b = a * std::sqrt((1.0 + e) * (1.0 - e));
    r = std::hypot(a * std::cos(u), b * std::sin(u));
  } else {
    const R8 b = a * std::sqrt((1.0 + e) * (e - 1.0));
    r = std::hypot(a * std::cosh(u), b * std::sinh(u));
  }
  value = r;
  ier = 0;
  return 0;
}

// ---- planes of solid construction ----

I4 eparmp(cR a, cR b, cR c, cR d, R8* plane) {
  const Vec3 raw{a, b, c};
  const R8 dd = d;
  const R8 length = norm(raw);
  if (!(length >= kNullLength) || !std::isfinite(length)) {
    for (int k = 0; k < 9; ++k) plane[k] = 0.0;
    return 1;
  }
  const Vec3 n = raw * (1.0 / length);
  // The foot of the perpendicular from the coordinate origin; d is divided by the length because
  // the equation need not be normalised. For (0, 0, 2, -6) it is (0, 0, 3).
  const Vec3 o = n * (-dd / length);
  // The coordinate axis most nearly in the plane (the first on ties).
  const R8 m[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
  // The smallest component of a unit normal is at most 1/sqrt(3), so the projected axis w below is
  // never near null and can be normalised.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (m[i] < m[k]) k = i;
  const Vec3 e{k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
  const Vec3 w = e - n * dot(e, n);
  const Vec3 u = w * (1.0 / norm(w));
  // This order makes u x v equal n, so eqcarp recovers the orientation of the equation given here.
  const Vec3 v = cross(n, u);
  rec::store(plane, rec::PlaneRecord{o.x, u.x, v.x, o.y, u.y, v.y, o.z, u.z, v.z});
  return 0;
}

I4 xplpln(const R8* plane1, const R8* plane2, R8* line, I ier) {
  const PlaneFrame f1 = PlaneFrame::load(plane1), f2 = PlaneFrame::load(plane2);
  const Vec3 c1 = cross(f1.u, f1.v), c2 = cross(f2.u, f2.v);
  const R8 l1 = norm(c1), l2 = norm(c2);
  if (!(l1 >= kNullLength) || !(l2 >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  const Vec3 n1 = c1 * (1.0 / l1), n2 = c2 * (1.0 / l2);
  const Vec3 d = cross(n1, n2);
  const R8 s = norm(d);
  if (s <= kSingular) {
    const R8 gap = std::fabs(dot(f2.origin - f1.origin, n1));
    // Parallel planes answer 7 when they coincide and 6 when they are apart; the allowed gap grows
    // with the distance of the second origin.
    ier = gap <= 1e-9 * (1.0 + norm(f2.origin)) ? 7 : 6;
    return 1;
  }
  // The point of both planes in the span of the normals: the line's point nearest the origin.
  const R8 h1 = dot(n1, f1.origin), h2 = dot(n2, f2.origin), c = dot(n1, n2), g = s * s;
  const Vec3 p = (n1 * (h1 - h2 * c) + n2 * (h2 - h1 * c)) * (1.0 / g);
  const Vec3 direction = d * (1.0 / s);
  // The line is written direction first, then point. The planes x = 2 and y = 3, with normals
  // along +x and +y, give (0, 0, 1) and (2, 3, 0).
  direction.store(line);
  p.store(line + 3);
  ier = 0;
  return 0;
}

I4 klyfa0(const R8* point, const R8* polygon, cI count, const R8* normal) {
  const I4 m = count;
  const Vec3 nn = Vec3::load(normal);
  const R8 ln = norm(nn);
  if (m < 3 || !(ln >= kNullLength)) return 0;
  // A frame of the plane normal to `normal`.
  R8 frame[9];
  if (eparmp(nn.x, nn.y, nn.z, 0.0, frame) != 0) return 0;
  const PlaneFrame f = PlaneFrame::load(frame);
  std::vector<R8> flat(2 * std::size_t(m));
  for (I4 k = 0; k < m; ++k) {
    const Vec3 q = Vec3::load(polygon + 3 * I8(k));
    // Point and vertices are flattened with the same u and v, so the frame's origin can be left
    // out. Any height of the point above the polygon's plane is dropped.
    flat[2 * std::size_t(k)] = dot(q, f.u);
    flat[2 * std::size_t(k) + 1] = dot(q, f.v);
  }
  const Vec3 p = Vec3::load(point);
  const R8 at[2] = {dot(p, f.u), dot(p, f.v)};
  I4 result2[2] = {};
  const I4 side = kpolpt(at, flat.data(), 2, 2, m, result2, blk::TOL(1));
  // Turns kpolpt's answer round: 1 inside, -1 outside, 0 on the border. The early exits above also
  // answer 0.
  return side == -1 ? 1 : side == 1 ? -1 : 0;
}

}  // extern "C"
