// Fits: the simplest linear entity through points, the circle or line through plane points
// and the mean plane of points (principal axes of the centred points).
#include <algorithm>
#include <cmath>
#include <vector>

#include "maths/vec.h"
#include "platform/maths.h"
#include "shared/blocks.h"

using namespace k7maths;

namespace {

// Also the answer of ynlalh when there are points but they all lie within TOL(2) of the first.
constexpr I4 kTooFew = 4716;

// Centroid and principal axes of points (3 doubles each): axes[0] the direction of the
// largest spread, axes[2] that of the smallest.
struct Principal {
  Vec3 centroid;
  // The spread functions below use these as unit vectors.
  Vec3 axes[3];
};

// Needs at least one point, because the centroid divides by count; the callers check this first.
Principal principal(const R8* points, I4 count) {
  Principal p;
  for (I4 k = 0; k < count; ++k) p.centroid = p.centroid + Vec3::load(points + 3 * k);
  p.centroid = p.centroid * (1.0 / count);
  // The scatter matrix is a plain sum, not divided by count: the scale changes the eigenvalues but
  // not the axes.
  R8 m[9] = {};
  for (I4 k = 0; k < count; ++k) {
    const Vec3 d = Vec3::load(points + 3 * k) - p.centroid;
    const R8 c[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[3 * j + i] += c[i] * c[j];
  }
  R8 vectors[9], values[3];
  symmetricEigen(m, vectors, values);
  // The eigenvectors are taken in reverse, the last one in the array becoming axes[0] and the
  // first axes[2].
  for (int k = 0; k < 3; ++k) p.axes[k] = Vec3::load(vectors + 3 * (2 - k));
  return p;
}

// Largest distance of the points from the first point, from the line (c, d) and from the
// plane through c normal to n.
R8 spreadFromPoint(const R8* points, I4 count, const Vec3& c) {
  R8 worst = 0.0;
  for (I4 k = 0; k < count; ++k) worst = std::max(worst, norm(Vec3::load(points + 3 * k) - c));
  return worst;
}
R8 spreadFromLine(const R8* points, I4 count, const Vec3& c, const Vec3& d) {
  R8 worst = 0.0;
  for (I4 k = 0; k < count; ++k) {
    const Vec3 q = Vec3::load(points + 3 * k) - c;
    // Removes the part of q along d, which is right only for a unit d. With d = (1, 0, 0), q = (3,
    // 4, 0) leaves (0, 4, 0), a distance of 4.
    worst = std::max(worst, norm(q - d * dot(q, d)));
  }
  return worst;
}
R8 spreadFromPlane(const R8* points, I4 count, const Vec3& c, const Vec3& n) {
  R8 worst = 0.0;
  for (I4 k = 0; k < count; ++k) worst = std::max(worst, std::fabs(dot(Vec3::load(points + 3 * k) - c, n)));
  return worst;
}

// Newell normal of the points taken as a closed polygon in their order.
Vec3 newell(const R8* points, I4 count) {
  Vec3 n;
  for (I4 k = 0; k < count; ++k) {
    // The modulo pairs the last point with the first, which closes the polygon.
    const Vec3 a = Vec3::load(points + 3 * k), b = Vec3::load(points + 3 * ((k + 1) % count));
    // The sum is twice the enclosed area along the normal. The unit square (0,0), (1,0), (1,1),
    // (0,1) at z = 0 gives (0, 0, 2), so a counter-clockwise order points towards +z.
    n = n + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return n;
}

// A principal direction turned to run from the first point towards the last (the second
// point when they coincide).
Vec3 along(const Vec3& axis, const R8* points, I4 count) {
  const Vec3 first = Vec3::load(points);
  Vec3 run = Vec3::load(points + 3 * I8(count - 1)) - first;
  // Handles a closed chain whose last point repeats the first exactly. If the run is still zero,
  // the axis is returned unturned.
  if (norm(run) == 0.0 && count > 1) run = Vec3::load(points + 3) - first;
  return dot(axis, run) < 0.0 ? -axis : axis;
}

}  // namespace

extern "C" {

// Tries point, line and plane in that order and stops at the first within tol, so kind is the
// lowest dimension that fits, or 3 when none does. The centroid is stored in every such case;
// second receives three values for a line, six for a plane and nothing otherwise. The two argument
// errors leave kind untouched.
I4 ynlant(cI n, cI count, const R8* points, cI /*option*/, cR tol, I kind, R8* entity, R8* second, I ier) {
  const I4 m = count;
  if (n != 3) {
    ier = kBadArgument;
    return 1;
  }
  if (m < 1) {
    ier = kTooFew;
    return 1;
  }
  const R8 t = tol;
  const Principal p = principal(points, m);
  ier = 0;
  p.centroid.store(entity);
  if (spreadFromPoint(points, m, p.centroid) <= t) {
    kind = 0;
  } else if (spreadFromLine(points, m, p.centroid, p.axes[0]) <= t) {
    kind = 1;
    p.axes[0].store(second);
  } else if (spreadFromPlane(points, m, p.centroid, p.axes[2]) <= t) {
    kind = 2;
    p.axes[0].store(second);
    // This order makes the stored pair right-handed about axes[2]: the first vector crossed with
    // the second gives axes[2] back.
    cross(p.axes[2], p.axes[0]).store(second + 3);
  } else {
    kind = 3;
  }
  return 0;
}

// Answers kind 1 for a circle, 2 for a line and 0 for neither. Finding neither is not an error:
// the return and ier are still 0. Centre and radius are written only for a circle.
I4 yngpns(cI n, cI count, const R8* points2d, cR tol, I kind, R8* centre, R radius, I ier) {
  const I4 m = count;
  if (n != 2) {
    ier = kBadArgument;
    return 1;
  }
  if (m < 3) {
    kind = 0;
    ier = kTooFew;
    return 1;
  }
  const R8 t = tol;
  ier = 0;
  // Centred coordinates keep the algebraic fit well conditioned.
  R8 mx = 0.0, my = 0.0;
  for (I4 k = 0; k < m; ++k) {
    mx += points2d[2 * k];
    my += points2d[2 * k + 1];
  }
  mx /= m;
  my /= m;
  R8 extent = 0.0;
  for (I4 k = 0; k < m; ++k) extent = std::max(extent, std::hypot(points2d[2 * k] - mx, points2d[2 * k + 1] - my));
  // Straight: the principal direction of the centred points.
  R8 sxx = 0.0, sxy = 0.0, syy = 0.0;
  for (I4 k = 0; k < m; ++k) {
    const R8 x = points2d[2 * k] - mx, y = points2d[2 * k + 1] - my;
    sxx += x * x;
    sxy += x * y;
    syy += y * y;
  }
  // Direction of largest spread in closed form. Points along y = x have sxx = syy and sxy > 0, so
  // atan2 gives pi/2 and the angle is pi/4. Coincident points give angle 0 and a spread of 0, and
  // so count as straight.
  const R8 angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
  const R8 dx = std::cos(angle), dy = std::sin(angle);
  R8 lineSpread = 0.0;
  for (I4 k = 0; k < m; ++k) {
    const R8 x = points2d[2 * k] - mx, y = points2d[2 * k + 1] - my;
    lineSpread = std::max(lineSpread, std::fabs(x * dy - y * dx));
  }
  // Circle: x^2 + y^2 + D x + E y + F = 0 by least squares, then Gauss-Newton steps on the
  // distances to the circle.
  R8 a[9] = {}, b[3] = {};
  for (I4 k = 0; k < m; ++k) {
    const R8 x = points2d[2 * k] - mx, y = points2d[2 * k + 1] - my;
    const R8 row[3] = {x, y, 1.0}, rhs = -(x * x + y * y);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a[3 * i + j] += row[i] * row[j];
      // Accumulates the right side of the normal equations, whose unknowns are D, E and F.
      b[i] += row[i] * rhs;
    }
  }
  bool circle = false;
  R8 cx = 0.0, cy = 0.0, r = 0.0;
  R8 inverse[9];
  I4 e = 0;
  // Straight points never reach the circle fit, where the matrix would be singular or nearly so. A
  // failed inversion leaves circle false and its code in the local e, so the caller sees kind 0
  // with ier 0.
  if (lineSpread > t && ynmimr(3, a, inverse, e) == 0) {
    // a is symmetric, so its inverse read by columns is its inverse by rows.
    const R8 d = inverse[0] * b[0] + inverse[3] * b[1] + inverse[6] * b[2];
    const R8 ee = inverse[1] * b[0] + inverse[4] * b[1] + inverse[7] * b[2];
    const R8 f = inverse[2] * b[0] + inverse[5] * b[1] + inverse[8] * b[2];
    cx = -0.5 * d;
    cy = -0.5 * ee;
    // Completing the square gives centre (-D/2, -E/2) and this squared radius. Points on the unit
    // circle about the origin give D = E = 0, F = -1 and so r2 = 1.
    const R8 r2 = cx * cx + cy * cy - f;
    if (r2 > 0.0 && std::isfinite(r2)) {
      r = std::sqrt(r2);
      for (int step = 0; step < 10; ++step) {
        R8 g[9] = {}, h[3] = {};
        for (I4 k = 0; k < m; ++k) {
          const R8 x = points2d[2 * k] - mx - cx, y = points2d[2 * k + 1] - my - cy;
          const R8 dist = std::hypot(x, y);
          // A point exactly at the current centre has no direction to it, and the division below
          // would fail, so it sits out this step.
          if (dist == 0.0) continue;
          // The row holds the derivatives of the residual dist - r with respect to cx, cy and r.
          // The minus sign in h makes the solution a correction to be added.
          const R8 row[3] = {-x / dist, -y / dist, -1.0}, res = dist - r;
          for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) g[3 * i + j] += row[i] * row[j];
            h[i] -= row[i] * res;
          }
        }
        R8 gi[9];
        // A failed inversion only ends the refinement; the estimate reached so far still goes to
        // the acceptance test.
        if (ynmimr(3, g, gi, e) != 0) break;
        const R8 s0 = gi[0] * h[0] + gi[3] * h[1] + gi[6] * h[2];
        const R8 s1 = gi[1] * h[0] + gi[4] * h[1] + gi[7] * h[2];
        const R8 s2 = gi[2] * h[0] + gi[5] * h[1] + gi[8] * h[2];
        cx += s0;
        cy += s1;
        r += s2;
        // The threshold scales with the size of the figure, so large and small circles stop at the
        // same relative precision.
        if (std::fabs(s0) + std::fabs(s1) + std::fabs(s2) <= 1e-15 * (r + extent)) break;
      }
      R8 worst = 0.0;
      for (I4 k = 0; k < m; ++k)
        worst = std::max(worst, std::fabs(std::hypot(points2d[2 * k] - mx - cx, points2d[2 * k + 1] - my - cy) - r));
      // Acceptance rests on the worst point, and the radius is checked again because the steps
      // above may have changed its sign.
      circle = std::isfinite(worst) && worst <= t && r > 0.0;
    }
  }
  if (circle) {
    kind = 1;
    // The fit ran in centred coordinates, so the mean is added back.
    centre[0] = cx + mx;
    centre[1] = cy + my;
    radius = r;
  } else {
    kind = lineSpread <= t ? 2 : 0;
  }
  return 0;
}

// Status 0 means a plane was stored, 1 that all points lie within tol of the first, 2 that they
// lie on a line, 3 that n is not 3 and 5 that there are no points. Only status 3 returns 1, so
// callers must read status before using plane. How far the points lie from the plane is not
// tested.
I4 plnmoy(const R8* points, cI n, cI count, cR tol, R8* plane, I status) {
  const I4 m = count;
  if (n != 3) {
    status = 3;
    return 1;
  }
  if (m < 1) {
    status = 5;
    return 0;
  }
  const R8 t = tol;
  const Vec3 first = Vec3::load(points);
  if (spreadFromPoint(points, m, first) <= t) {
    status = 1;
    return 0;
  }
  const Principal p = principal(points, m);
  if (spreadFromLine(points, m, p.centroid, p.axes[0]) <= t) {
    status = 2;
    return 0;
  }
  Vec3 u = p.axes[0], v = p.axes[1];
  const Vec3 normal = newell(points, m);
  // Turning v round reverses the normal to agree with the order of the points, without moving the
  // plane.
  if (dot(cross(u, v), normal) < 0.0) v = -v;
  const Vec3 o = p.centroid;
  // The record is grouped by coordinate, with the x of origin, u and v first, then their y, then
  // their z.
  rec::store(plane, rec::PlaneRecord{o.x, u.x, v.x, o.y, u.y, v.y, o.z, u.z, v.z});
  status = 0;
  return 0;
}

// ---- fits of solid construction ----

I4 plmoyn(const R8* points, cI n, cI count, cR tol, R a, R b, R c, R d, R deviation) {
  const I4 m = count;
  // The refusals here and below return 1 with no output written.
  if (n != 3 || m < 3) return 1;
  const R8 t = tol;
  const Principal p = principal(points, m);
  if (spreadFromLine(points, m, p.centroid, p.axes[0]) <= t) return 1;
  Vec3 normal = p.axes[2];
  if (dot(normal, newell(points, m)) < 0.0) normal = -normal;
  const R8 spread = spreadFromPlane(points, m, p.centroid, normal);
  a = normal.x;
  b = normal.y;
  c = normal.z;
  // The plane satisfies a x + b y + c z + d = 0. A normal of (0, 0, 1) with the centroid at z = 5
  // gives d = -5.
  d = -dot(normal, p.centroid);
  deviation = spread;
  return 0;
}

// Stores the direction first and the centroid after it, the opposite of the order in ynlant's
// outputs. Fewer than two points, or points all within tol of the first, return 1.
I4 drmoyn(const R8* points, cI n, cI count, cR tol, R8* line) {
  const I4 m = count;
  if (n != 3 || m < 2) return 1;
  if (spreadFromPoint(points, m, Vec3::load(points)) <= tol) return 1;
  const Principal p = principal(points, m);
  const Vec3 direction = along(p.axes[0], points, m);
  direction.store(line);
  p.centroid.store(line + 3);
  return 0;
}

// Mode 1 asks for a line, mode 2 for a plane. The answer is the number of vectors stored, 0 on
// failure.
I4 ynlalh(cI n, cI count, const R8* points, cI /*option*/, cI mode, I answer, R8* point, R8* vectors, I ier) {
  const I4 m = count, how = mode;
  if (n != 3 || (how != 1 && how != 2) || m < 1) {
    answer = 0;
    // Too few points is reported only when the other arguments are valid; otherwise the bad
    // argument takes precedence.
    ier = m < 1 && n == 3 && (how == 1 || how == 2) ? kTooFew : kBadArgument;
    return 1;
  }
  const R8 t = blk::TOL(2);
  if (spreadFromPoint(points, m, Vec3::load(points)) <= t) {
    answer = 0;
    ier = kTooFew;
    return 1;
  }
  const Principal p = principal(points, m);
  if (how == 1 || spreadFromLine(points, m, p.centroid, p.axes[0]) <= t) {
    p.centroid.store(point);
    along(p.axes[0], points, m).store(vectors);
    answer = 1;
    // A plane asked of collinear points yields the line instead: the return is 0 and answer is 1,
    // with ier set to kParallel to signal the change.
    ier = how == 2 ? kParallel : 0;
    return 0;
  }
  Vec3 u = p.axes[0], v = p.axes[1];
  if (dot(cross(u, v), newell(points, m)) < 0.0) v = -v;
  p.centroid.store(point);
  u.store(vectors);
  v.store(vectors + 3);
  answer = 2;
  ier = 0;
  return 0;
}

// Tests a given line (kind 1) or plane (kind 2) against the points and fits nothing. The vectors
// need not be unit length, nor a plane's pair perpendicular, because the axis is normalised first.
I4 yngcoa(cI n, cI count, const R8* points, cI /*option*/, cI kind, const R8* point, const R8* vectors, cR tol,
          I answer, I ier) {
  const I4 m = count, k = kind;
  if (n != 3 || m < 1 || (k != 1 && k != 2)) {
    answer = 0;
    ier = kBadArgument;
    return 1;
  }
  const Vec3 c = Vec3::load(point);
  const Vec3 axis = k == 1 ? Vec3::load(vectors) : cross(Vec3::load(vectors), Vec3::load(vectors + 3));
  const R8 l = norm(axis);
  // Written as a negated comparison so that a NaN length is refused as well.
  if (!(l >= kNullLength)) {
    answer = 0;
    ier = kNullVector;
    return 1;
  }
  const Vec3 unit = axis * (1.0 / l);
  const R8 spread = k == 1 ? spreadFromLine(points, m, c, unit) : spreadFromPlane(points, m, c, unit);
  answer = spread <= tol ? 1 : 0;
  ier = 0;
  return 0;
}

I4 ynrchh(cI n, const R8* point, const R8* vectors, R8* normal, R distance, I ier) {
  if (n != 3) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 c = cross(Vec3::load(vectors), Vec3::load(vectors + 3));
  const R8 l = norm(c);
  if (!(l >= kNullLength)) {
    ier = kNullVector;
    return 1;
  }
  const Vec3 unit = c * (1.0 / l);
  // Same sign convention as plmoyn's d: normal . X + distance = 0 on the plane, so the value is
  // signed and is negative when the plane lies on the normal's side of the origin.
  const R8 constant = -dot(unit, Vec3::load(point));
  unit.store(normal);
  distance = constant;
  ier = 0;
  return 0;
}

}  // extern "C"
