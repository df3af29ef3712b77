// Fits: the simplest linear entity through points, the circle or line through plane points
// and the mean plane of points (principal axes of the centred points).
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/kernel.h"
#include "maths/vec.h"
#include "platform/maths.h"

using namespace k7maths;

namespace {

constexpr I4 kTooFew = 4716;

// Centroid and principal axes of points (3 doubles each): axes[0] the direction of the
// largest spread, axes[2] that of the smallest.
struct Principal {
  Vec3 centroid;
  Vec3 axes[3];
};

Principal principal(const R8* points, I4 count) {
  Principal p;
  for (I4 k = 0; k < count; ++k) p.centroid = p.centroid + Vec3::load(points + 3 * k);
  p.centroid = p.centroid * (1.0 / count);
  R8 m[9] = {};
  for (I4 k = 0; k < count; ++k) {
    const Vec3 d = Vec3::load(points + 3 * k) - p.centroid;
    const R8 c[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[3 * j + i] += c[i] * c[j];
  }
  R8 vectors[9], values[3];
  symmetricEigen(m, vectors, values);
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
    const Vec3 a = Vec3::load(points + 3 * k), b = Vec3::load(points + 3 * ((k + 1) % count));
    n = n + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return n;
}

}  // namespace

extern "C" {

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
    cross(p.axes[2], p.axes[0]).store(second + 3);
  } else {
    kind = 3;
  }
  return 0;
}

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
      b[i] += row[i] * rhs;
    }
  }
  bool circle = false;
  R8 cx = 0.0, cy = 0.0, r = 0.0;
  R8 inverse[9];
  I4 e = 0;
  if (lineSpread > t && ynmimr(3, a, inverse, e) == 0) {
    // a is symmetric, so its inverse read by columns is its inverse by rows.
    const R8 d = inverse[0] * b[0] + inverse[3] * b[1] + inverse[6] * b[2];
    const R8 ee = inverse[1] * b[0] + inverse[4] * b[1] + inverse[7] * b[2];
    const R8 f = inverse[2] * b[0] + inverse[5] * b[1] + inverse[8] * b[2];
    cx = -0.5 * d;
    cy = -0.5 * ee;
    const R8 r2 = cx * cx + cy * cy - f;
    if (r2 > 0.0 && std::isfinite(r2)) {
      r = std::sqrt(r2);
      for (int step = 0; step < 10; ++step) {
        R8 g[9] = {}, h[3] = {};
        for (I4 k = 0; k < m; ++k) {
          const R8 x = points2d[2 * k] - mx - cx, y = points2d[2 * k + 1] - my - cy;
          const R8 dist = std::hypot(x, y);
          if (dist == 0.0) continue;
          const R8 row[3] = {-x / dist, -y / dist, -1.0}, res = dist - r;
          for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) g[3 * i + j] += row[i] * row[j];
            h[i] -= row[i] * res;
          }
        }
        R8 gi[9];
        if (ynmimr(3, g, gi, e) != 0) break;
        const R8 s0 = gi[0] * h[0] + gi[3] * h[1] + gi[6] * h[2];
        const R8 s1 = gi[1] * h[0] + gi[4] * h[1] + gi[7] * h[2];
        const R8 s2 = gi[2] * h[0] + gi[5] * h[1] + gi[8] * h[2];
        cx += s0;
        cy += s1;
        r += s2;
        if (std::fabs(s0) + std::fabs(s1) + std::fabs(s2) <= 1e-15 * (r + extent)) break;
      }
      R8 worst = 0.0;
      for (I4 k = 0; k < m; ++k)
        worst = std::max(worst, std::fabs(std::hypot(points2d[2 * k] - mx - cx, points2d[2 * k + 1] - my - cy) - r));
      circle = std::isfinite(worst) && worst <= t && r > 0.0;
    }
  }
  if (circle) {
    kind = 1;
    centre[0] = cx + mx;
    centre[1] = cy + my;
    radius = r;
  } else {
    kind = lineSpread <= t ? 2 : 0;
  }
  return 0;
}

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
  if (dot(cross(u, v), normal) < 0.0) v = -v;
  const Vec3 o = p.centroid;
  rec::store(plane, rec::PlaneRecord{o.x, u.x, v.x, o.y, u.y, v.y, o.z, u.z, v.z});
  status = 0;
  return 0;
}

I4 plmoyn(const R8* points, cI n, cI count, cR tol, R a, R b, R c, R d, R deviation) {
  if (n != 3 || count < 3) return 1;
  const Principal p = principal(points, count);
  if (spreadFromLine(points, count, p.centroid, p.axes[0]) <= tol) return 1;
  Vec3 normal = p.axes[2];
  if (dot(normal, newell(points, count)) < 0.0) normal = -normal;
  a = normal.x;
  b = normal.y;
  c = normal.z;
  d = -dot(normal, p.centroid);
  deviation = spreadFromPlane(points, count, p.centroid, normal);
  return 0;
}

I4 drmoyn(const R8* points, cI n, cI count, cR tol, R8* line) {
  if (n != 3 || count < 2) return 1;
  if (spreadFromPoint(points, count, Vec3::load(points)) <= tol) return 1;
  const Principal p = principal(points, count);
  Vec3 direction = p.axes[0];
  if (dot(direction, Vec3::load(points + 3 * (count - 1)) - Vec3::load(points)) < 0.0) direction = -direction;
  direction.store(line);
  p.centroid.store(line + 3);
  return 0;
}

I4 klyfa0(const R8* point, const R8* polygon, cI count, const R8* normal) {
  const Vec3 nrm = Vec3::load(normal);
  if (count < 3 || norm2(nrm) < kNullLength2) return 0;
  // The polygon and the point in the plane of two unit vectors normal to n.
  const Vec3 nz = nrm * (1.0 / norm(nrm));
  const Vec3 e = std::fabs(nz.x) <= std::fabs(nz.y) && std::fabs(nz.x) <= std::fabs(nz.z) ? Vec3{1, 0, 0}
                 : std::fabs(nz.y) <= std::fabs(nz.z)                                  ? Vec3{0, 1, 0}
                                                                                        : Vec3{0, 0, 1};
  Vec3 u = cross(nz, e);
  u = u * (1.0 / norm(u));
  const Vec3 v = cross(nz, u);
  const Vec3 q = Vec3::load(point);
  const R8 qx = dot(q, u), qy = dot(q, v), t = geo::tol(1);
  bool inside = false;
  for (I4 k = 0; k < count; ++k) {
    const Vec3 a = Vec3::load(polygon + 3 * k), b = Vec3::load(polygon + 3 * ((k + 1) % count));
    const R8 ax = dot(a, u), ay = dot(a, v), bx = dot(b, u), by = dot(b, v);
    // Distance to the side: undecided on the boundary.
    const R8 dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    R8 s = len2 > 0.0 ? ((qx - ax) * dx + (qy - ay) * dy) / len2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    const R8 fx = ax + s * dx - qx, fy = ay + s * dy - qy;
    if (fx * fx + fy * fy <= t * t) return 0;
    if ((ay > qy) != (by > qy) && qx < ax + (qy - ay) * dx / dy) inside = !inside;
  }
  return inside ? 1 : -1;
}

}  // extern "C"
