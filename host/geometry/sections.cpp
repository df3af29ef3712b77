// Plane sections of quadrics: planca, cancal, xrplca.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "core/state.h"
#include "geometry/canonical.h"
#include "geometry/define.h"
#include "geometry/feet.h"
#include "geometry/eval.h"
#include "geometry/fit.h"
#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "geometry/owner.h"
#include "geometry/quadriclines.h"
#include "geometry/section.h"
#include "geomrec.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/gutil.h"

namespace geo::sec {

namespace {
constexpr R8 kPi = std::numbers::pi;
constexpr I4 kIerEmpty = 6, kIerTangent = 23, kIerKind = 27;
}  // namespace

// Local coordinates (x', y') of a conic at t, in the record's forms.
std::array<R8, 2> local(const Piece& c, R8 t) {
  if (std::fabs(c.e - 1.0) <= 1e-12) return {c.a * t * t, c.a * t};
  if (c.e < 1.0) return {c.a * std::cos(t), c.a * std::sqrt(std::max(0.0, 1 - c.e * c.e)) * std::sin(t)};
  return {c.a * std::cosh(t), c.a * std::sqrt(c.e * c.e - 1) * std::sinh(t)};
}

Axes axesOf(const Piece& c, const Frame& f) {
  const R8 cp = c.e == 0.0 ? 1.0 : std::cos(c.phi), sp = c.e == 0.0 ? 0.0 : std::sin(c.phi);
  return {geo::add(f.o, geo::add(geo::scale(f.u, c.cx), geo::scale(f.v, c.cy))),
          geo::add(geo::scale(f.u, cp), geo::scale(f.v, sp)), geo::add(geo::scale(f.u, -sp), geo::scale(f.v, cp))};
}

Point3 pointOf(const Piece& c, const Frame& f, R8 t) {
  if (c.straight) return geo::add(c.p, geo::scale(c.d, t));
  return pointOn(c, axesOf(c, f), t);
}

Point3 pointOn(const Piece& c, const Axes& x, R8 t) {
  if (c.straight) return geo::add(c.p, geo::scale(c.d, t));
  const auto l = local(c, t);
  return geo::add(x.centre, geo::add(geo::scale(x.e1, l[0]), geo::scale(x.e2, l[1])));
}

Section9 recordOf(const Piece& c) {
  if (c.straight) {
    Section9 r{c.t1, c.t2, 0, c.d[0], c.d[1], c.d[2], c.p[0], c.p[1], c.p[2]};
    std::memcpy(&r[2], &rec::PlaneSectionRecord::kStraightTag, 8);
    return r;
  }
  return {c.e, c.cx, c.cy, c.a, c.phi, c.t1, c.t2, 0, 0};
}

// The parameter intervals of [lo, hi] where h(t) lies in [0, top], h being
// alpha + beta x'(t) + gamma y'(t) along the piece (x' = t for a segment).
std::vector<std::pair<R8, R8>> slab(const Piece& c, R8 alpha, R8 beta, R8 gamma, R8 top, R8 lo, R8 hi, R8 slack) {
  std::vector<R8> cuts{lo, hi};
  auto add = [&](R8 t) {
    if (t > lo && t < hi && std::isfinite(t)) cuts.push_back(t);
  };
  for (const R8 level : {-slack, top + slack}) {
    const R8 k = level - alpha;
    if (c.straight) {
      if (beta != 0.0) add(k / beta);
    } else if (std::fabs(c.e - 1.0) <= 1e-12) {  // a (beta t^2 + gamma t) = k
      const R8 qa = c.a * beta, qb = c.a * gamma;
      if (std::fabs(qa) < 1e-300) {
        if (qb != 0.0) add(k / qb);
      } else {
        const R8 disc = qb * qb + 4 * qa * k;
        if (disc >= 0) {
          add((-qb + std::sqrt(disc)) / (2 * qa));
          add((-qb - std::sqrt(disc)) / (2 * qa));
        }
      }
    } else if (c.e < 1.0) {  // A cos t + B sin t = k
      const R8 A = c.a * beta, B = c.a * std::sqrt(std::max(0.0, 1 - c.e * c.e)) * gamma;
      const R8 R = std::hypot(A, B);
      if (R > 0 && std::fabs(k) <= R) {
        const R8 psi = std::atan2(B, A), w = std::acos(std::clamp(k / R, -1.0, 1.0));
        for (R8 base : {psi + w, psi - w})
          for (R8 m = std::floor((lo - base) / kTwoPi); base + m * kTwoPi <= hi; m += 1) add(base + m * kTwoPi);
      }
    } else {  // A cosh t + B sinh t = k: (A + B) z^2 - 2 k z + (A - B) = 0, z = e^t
      const R8 A = c.a * beta, B = c.a * std::sqrt(c.e * c.e - 1) * gamma;
      const R8 qa = A + B, qb = -2 * k, qc = A - B;
      if (std::fabs(qa) < 1e-300) {
        if (qb != 0.0 && -qc / qb > 0) add(std::log(-qc / qb));
      } else {
        const R8 disc = qb * qb - 4 * qa * qc;
        if (disc >= 0)
          for (R8 z : {(-qb + std::sqrt(disc)) / (2 * qa), (-qb - std::sqrt(disc)) / (2 * qa)})
            if (z > 0) add(std::log(z));
      }
    }
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::pair<R8, R8>> out;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const R8 m = 0.5 * (cuts[k] + cuts[k + 1]);
    R8 h = alpha;
    if (c.straight) {
      h += beta * m;
    } else {
      const auto l = local(c, m);
      h += beta * l[0] + gamma * l[1];
    }
    if (h >= -slack && h <= top + slack && cuts[k + 1] > cuts[k] + 1e-12) {
      if (!out.empty() && out.back().second == cuts[k])
        out.back().second = cuts[k + 1];
      else
        out.push_back({cuts[k], cuts[k + 1]});
    }
  }
  return out;
}

std::optional<Revolution> revolutionOf(const void* d) {
  const auto c = rec::load<rec::CylinderDescription>(d);
  const Point3 a{c.a[0], c.a[1], c.a[2]}, b{c.b[0], c.b[1], c.b[2]};
  const auto axis = geo::unit(geo::sub(b, a));
  if (!axis || !(c.radiusA >= 0) || !(c.radiusB >= 0) || !(c.radiusA + c.radiusB > 0)) return std::nullopt;
  const Point3 ref{c.reference[0], c.reference[1], c.reference[2]};
  const auto r = geo::unit(geo::sub(ref, geo::scale(*axis, geo::dot(ref, *axis))));
  return Revolution{a, b, *axis, geo::distance(a, b), c.radiusA, c.radiusB, r.value_or(Point3{}), c.theta0, c.theta1};
}

// Trims a piece to the axial range of a revolution: the pieces that lie within it.
std::vector<Piece> trimAxial(const Piece& c, const Frame& f, const Revolution& r, R8 lo, R8 hi) {
  R8 alpha = 0, beta = 0, gamma = 0;
  if (c.straight) {
    alpha = geo::dot(geo::sub(c.p, r.a), r.axis);
    beta = geo::dot(c.d, r.axis);
  } else {
    const Axes x = axesOf(c, f);
    alpha = geo::dot(geo::sub(x.centre, r.a), r.axis);
    beta = geo::dot(x.e1, r.axis);
    gamma = geo::dot(x.e2, r.axis);
  }
  std::vector<Piece> out;
  for (const auto& [t1, t2] : slab(c, alpha, beta, gamma, r.length, lo, hi, 1e-12 * (1 + r.length))) {
    Piece p = c;
    p.t1 = t1;
    p.t2 = t2;
    out.push_back(p);
  }
  return out;
}

Frame frameOf(const rec::PlaneRecord& p, const Point3& origin) {
  const Point3 u = p.u(), v = p.v();
  return {u, v, geo::cross(u, v), origin};
}

Section sphereSection(const rec::PlaneRecord& pl, const void* d) {
  const auto s = rec::load<rec::SphereDescription>(d);
  const Point3 c{s.centre[0], s.centre[1], s.centre[2]};
  const Point3 n = geo::cross(pl.u(), pl.v());
  const R8 dist = geo::dot(geo::sub(c, pl.origin()), n);
  Section out;
  out.frame = frameOf(pl, geo::sub(c, geo::scale(n, dist)));
  const R8 t1 = geo::tol(1);
  if (std::fabs(std::fabs(dist) - s.radius) <= t1) {
    out.ier = kIerTangent;
    return out;
  }
  if (std::fabs(dist) > s.radius) {
    out.ier = kIerEmpty;
    return out;
  }
  Piece p;
  p.a = std::sqrt(s.radius * s.radius - dist * dist);
  p.t2 = kTwoPi;
  out.pieces.push_back(p);
  return out;
}

// The cone or cylinder by the plane.
Section revolutionSection(const rec::PlaneRecord& pl, const Revolution& r, I2 kind) {
  Section out;
  const Point3 n = geo::cross(pl.u(), pl.v());
  const R8 t1 = geo::tol(1);
  const R8 an = geo::dot(r.axis, n);
  const R8 big = geo::tol(3);
  const bool cone = kind == rec::CanonicalSurfaceRecord::kCone && std::fabs(r.ra - r.rb) > 1e-12 * (r.ra + r.rb);
  // The origin: where the axis meets the plane, or the foot of A.
  const R8 ha = geo::dot(geo::sub(r.a, pl.origin()), n);
  const bool parallel = std::fabs(an) <= 1e-12;
  const Point3 origin = parallel ? geo::sub(r.a, geo::scale(n, ha)) : geo::sub(r.a, geo::scale(r.axis, ha / an));
  out.frame = frameOf(pl, origin);
  const Frame& f = out.frame;
  auto trimmed = [&](const Piece& p, R8 lo, R8 hi) {
    for (const auto& q : trimAxial(p, f, r, lo, hi)) out.pieces.push_back(q);
  };
  if (!cone) {
    const R8 rad = r.ra;
    if (parallel) {
      // Lines along the axis at the two sides of the axis' foot.
      const R8 dist = std::fabs(ha);
      if (std::fabs(dist - rad) <= t1) out.ier = kIerTangent;
      if (dist > rad + t1) {
        out.ier = kIerEmpty;
        return out;
      }
      // Two lines closer than TOL(1) are the one touching line.
      const R8 chord = dist < rad ? std::sqrt(rad * rad - dist * dist) : 0.0;
      const R8 half = 2 * chord > t1 ? chord : 0.0;
      const Point3 side = *geo::unit(geo::cross(n, r.axis));
      out.kind = kLines;
      for (const R8 s : half > 0 ? std::vector<R8>{-half, half} : std::vector<R8>{0.0}) {
        Piece p;
        p.straight = true;
        p.d = r.axis;
        p.p = geo::add(origin, geo::scale(side, s));
        trimmed(p, -big, big);
      }
      return out;
    }
    Piece p;
    p.t2 = kTwoPi;
    if (std::fabs(std::fabs(an) - 1.0) <= 1e-12) {
      p.a = rad;
      out.kind = kCircle;
    } else {
      const R8 c = std::fabs(an);
      p.a = rad / c;
      p.e = std::sqrt(std::max(0.0, 1 - c * c));
      const Point3 m = *geo::unit(geo::sub(r.axis, geo::scale(n, an)));
      p.phi = std::atan2(geo::dot(m, f.v), geo::dot(m, f.u));
      if (p.phi < 0) p.phi += kTwoPi;
      out.kind = kEllipse;
    }
    trimmed(p, 0.0, kTwoPi);
    if (out.pieces.size() != 1 || out.pieces[0].t2 - out.pieces[0].t1 < kTwoPi - 1e-12) out.kind = kArc;
    if (out.pieces.empty()) out.ier = kIerEmpty;
    return out;
  }
  // The cone: its apex K, half angle beta; the section's quadratic form in the frame.
  const R8 slope = (r.rb - r.ra) / r.length;  // radius change per unit of axial length
  const Point3 k = geo::sub(r.a, geo::scale(r.axis, r.ra / slope));
  const R8 cos2 = 1.0 / (1.0 + slope * slope);
  const Point3 q = geo::sub(origin, k);
  const R8 au = geo::dot(f.u, r.axis), av = geo::dot(f.v, r.axis), aq = geo::dot(q, r.axis);
  const R8 a11 = au * au - cos2, a22 = av * av - cos2, a12 = au * av;
  const R8 b1 = aq * au - cos2 * geo::dot(q, f.u), b2 = aq * av - cos2 * geo::dot(q, f.v);
  const R8 c0 = aq * aq - cos2 * geo::dot(q, q);
  // Principal axes of the quadratic part.
  const R8 th = 0.5 * std::atan2(2 * a12, a11 - a22);
  const R8 ct = std::cos(th), st = std::sin(th);
  R8 l1 = a11 * ct * ct + 2 * a12 * st * ct + a22 * st * st, l2 = a11 * st * st - 2 * a12 * st * ct + a22 * ct * ct;
  std::array<R8, 2> e1{ct, st}, e2{-st, ct};
  const R8 g1 = b1 * e1[0] + b2 * e1[1], g2 = b1 * e2[0] + b2 * e2[1];  // linear part in the axes
  const R8 scale = std::max(std::fabs(l1), std::fabs(l2));
  const R8 apex = std::fabs(geo::dot(geo::sub(k, pl.origin()), n));
  // Which nappe is the cone's: the side of the apex where A and B lie.
  const R8 side = geo::dot(geo::sub(geo::scale(geo::add(r.a, r.b), 0.5), k), r.axis) > 0 ? 1.0 : -1.0;
  auto onNappe = [&](const Point3& x) { return geo::dot(geo::sub(x, k), r.axis) * side >= -t1; };
  auto make = [&](std::array<R8, 2> centre, std::array<R8, 2> dir) {
    Piece p;
    p.cx = centre[0];
    p.cy = centre[1];
    p.phi = std::atan2(dir[1], dir[0]);
    if (p.phi < 0) p.phi += kTwoPi;
    return p;
  };
  if (apex <= t1) {
    // Through the apex: the apex alone, one generator or two.
    out.ier = kIerTangent;
    const R8 sa = std::fabs(l1) <= 1e-10 * scale ? 0.0 : l1, sb = std::fabs(l2) <= 1e-10 * scale ? 0.0 : l2;
    std::vector<std::array<R8, 2>> dirs;
    if (sa == 0.0)
      dirs.push_back(e1);
    else if (sb == 0.0)
      dirs.push_back(e2);
    else if (sa * sb < 0) {
      const R8 m = std::sqrt(-sa / sb);
      for (const R8 s : {m, -m}) dirs.push_back({e1[0] + s * e2[0], e1[1] + s * e2[1]});
    } else {
      return out;  // the apex only
    }
    const std::array<R8, 2> kc{geo::dot(geo::sub(k, origin), f.u), geo::dot(geo::sub(k, origin), f.v)};
    out.kind = kLines;
    for (const auto& dd : dirs) {
      Piece p;
      p.straight = true;
      p.d = *geo::unit(geo::add(geo::scale(f.u, dd[0]), geo::scale(f.v, dd[1])));
      p.p = geo::add(origin, geo::add(geo::scale(f.u, kc[0]), geo::scale(f.v, kc[1])));
      trimmed(p, -big, big);
    }
    return out;
  }
  if (std::fabs(l1) <= 1e-10 * scale || std::fabs(l2) <= 1e-10 * scale) {
    // A parabola: along the axis of the vanishing eigenvalue.
    if (std::fabs(l1) > std::fabs(l2)) {
      std::swap(l1, l2);
      std::swap(e1, e2);
    }
    const R8 h1 = b1 * e1[0] + b2 * e1[1], h2 = b1 * e2[0] + b2 * e2[1];
    // l2 (y + h2 / l2)^2 + 2 h1 x + c0 - h2^2 / l2 = 0
    if (std::fabs(h1) < 1e-300) {
      out.ier = kIerEmpty;
      return out;
    }
    const R8 yv = -h2 / l2, xv = -(c0 - h2 * h2 / l2) / (2 * h1);
    const R8 open = -l2 / (2 * h1);  // x - xv = open (y - yv)^2
    std::array<R8, 2> dir = e1;
    if (open < 0) dir = {-e1[0], -e1[1]};
    Piece p = make({xv * e1[0] + yv * e2[0], xv * e1[1] + yv * e2[1]}, dir);
    p.e = 1.0;
    p.a = 1.0 / std::fabs(open);  // y'^2 = a x'
    if (!onNappe(pointOf(p, f, 0.0))) {
      out.ier = kIerEmpty;
      return out;
    }
    const R8 m = std::sqrt(big / p.a);
    out.kind = kParabola;
    trimmed(p, -m, m);
    if (out.pieces.empty()) out.ier = kIerEmpty;
    return out;
  }
  // Centre and value there.
  const R8 x0 = -g1 / l1, y0 = -g2 / l2;
  const R8 f0 = c0 + g1 * x0 + g2 * y0;
  const std::array<R8, 2> centre{x0 * e1[0] + y0 * e2[0], x0 * e1[1] + y0 * e2[1]};
  if (l1 * l2 > 0) {
    // An ellipse: -f0 / l1 and -f0 / l2 are the squared semi-axes.
    const R8 s1 = -f0 / l1, s2 = -f0 / l2;
    if (!(s1 > 0) || !(s2 > 0)) {
      out.ier = kIerEmpty;
      return out;
    }
    const bool firstMajor = s1 >= s2;
    Piece p = make(centre, firstMajor ? e1 : e2);
    p.a = std::sqrt(std::max(s1, s2));
    const R8 b = std::sqrt(std::min(s1, s2));
    p.e = std::sqrt(std::max(0.0, 1 - (b * b) / (p.a * p.a)));
    if (p.e <= 1e-12) {
      p.e = 0.0;
      p.phi = 0.0;
    }
    p.t2 = kTwoPi;
    const Point3 probe = pointOf(p, f, 0.0);
    if (!onNappe(probe)) {
      out.ier = kIerEmpty;
      return out;
    }
    out.kind = p.e == 0.0 ? kCircle : kEllipse;
    trimmed(p, 0.0, kTwoPi);
    if (out.pieces.size() != 1 || out.pieces[0].t2 - out.pieces[0].t1 < kTwoPi - 1e-12) out.kind = kArc;
    if (out.pieces.empty()) out.ier = kIerEmpty;
    return out;
  }
  // A hyperbola: the real axis along the eigenvector whose value has the sign opposite
  // to f0; one branch on each nappe, the cone's kept.
  const bool realFirst = (l1 * f0) < 0;
  const R8 lr = realFirst ? l1 : l2, li = realFirst ? l2 : l1;
  const auto er = realFirst ? e1 : e2;
  const R8 a = std::sqrt(-f0 / lr), b = std::sqrt(f0 / li);
  out.kind = kHyperbola;
  for (const R8 s : {1.0, -1.0}) {
    Piece p = make(centre, {s * er[0], s * er[1]});
    p.a = a;
    p.e = std::sqrt(1 + (b * b) / (a * a));
    if (!onNappe(pointOf(p, f, 0.0))) continue;
    const R8 m = std::log(std::max(2 * big / a, 1 + 1e-9));
    trimmed(p, -m, m);
  }
  if (out.pieces.empty()) out.ier = kIerEmpty;
  return out;
}

Section section(const void* planeRecord, const void* description) {
  Section out;
  const auto pl = geo::orthonormalPlane(geo::plane(planeRecord));
  const I2 kind = description ? rec::load<rec::CanonicalSurfaceRecord>(description).kind : I2(0);
  if (!pl) {
    out.ier = kIerKind;
    return out;
  }
  if (kind == rec::CanonicalSurfaceRecord::kSphere) return sphereSection(*pl, description);
  if (kind == rec::CanonicalSurfaceRecord::kCylinder || kind == rec::CanonicalSurfaceRecord::kCone) {
    const auto r = revolutionOf(description);
    if (!r) {
      out.ier = kIerKind;
      return out;
    }
    return revolutionSection(*pl, *r, kind);
  }
  out.ier = kIerKind;
  return out;
}

std::array<R8, 12> frameWords(const Frame& f) {
  return {f.u[0], f.u[1], f.u[2], f.v[0], f.v[1], f.v[2], f.w[0], f.w[1], f.w[2], f.o[0], f.o[1], f.o[2]};
}

// The angle of a point around a revolution's axis from its reference, in [theta0, theta0 + 2 pi).
R8 angleAround(const Revolution& r, const Point3& x) {
  const Point3 d = geo::sub(x, r.a);
  const Point3 radial = geo::sub(d, geo::scale(r.axis, geo::dot(d, r.axis)));
  R8 th = std::atan2(geo::dot(radial, geo::cross(r.axis, r.reference)), geo::dot(radial, r.reference));
  th = r.theta0 + std::fmod(th - r.theta0, kTwoPi);
  if (th < r.theta0) th += kTwoPi;
  return th;
}

// The sub-intervals of a piece inside the angular range (sampled, ends by bisection).
std::vector<Piece> trimAngular(const Piece& c, const Frame& f, const Revolution& r) {
  if (r.theta1 - r.theta0 >= kTwoPi - 1e-12) return {c};
  auto inside = [&](R8 t) {
    const R8 th = angleAround(r, pointOf(c, f, t));
    return th <= r.theta1 + 1e-12 || th >= r.theta0 + kTwoPi - 1e-12;
  };
  constexpr int kSamples = 256;
  std::vector<Piece> out;
  auto edge = [&](R8 in, R8 out2) {
    for (int it = 0; it < 60; ++it) {
      const R8 m = 0.5 * (in + out2);
      (inside(m) ? in : out2) = m;
    }
    return in;
  };
  bool was = inside(c.t1);
  R8 start = c.t1, prev = c.t1;
  for (int k = 1; k <= kSamples; ++k) {
    const R8 t = c.t1 + (c.t2 - c.t1) * k / kSamples;
    const bool now = inside(t);
    if (now != was) {
      const R8 b = now ? edge(t, prev) : edge(prev, t);
      if (was) {
        Piece p = c;
        p.t1 = start;
        p.t2 = b;
        if (p.t2 > p.t1 + 1e-9) out.push_back(p);
      } else {
        start = b;
      }
      was = now;
    }
    prev = t;
  }
  if (was) {
    Piece p = c;
    p.t1 = start;
    p.t2 = c.t2;
    if (p.t2 > p.t1 + 1e-9) out.push_back(p);
  }
  return out;
}

// Samples of a piece at which the chord error stays below TOL(1)/8 and the turning below
// pi/32, with the parameters t.
std::vector<R8> sampling(const Piece& c, const Frame& f) { return sampling(c, f, geo::tol(1) / 8); }

std::vector<R8> sampling(const Piece& c, const Frame& f, R8 chord) {
  struct Split {
    const Piece& c;
    const Axes axes;
    const R8 limit;
    std::vector<R8> ts;
    // [a, b] with its ends' points
    void run(R8 a, const Point3& pa, R8 b, const Point3& pb, int depth) {
      const R8 m = 0.5 * (a + b);
      const Point3 pm = pointOn(c, axes, m);
      const R8 chord = geo::distance(pm, geo::scale(geo::add(pa, pb), 0.5));
      const R8 turn = geo::angleBetween(geo::sub(pm, pa), geo::sub(pb, pm));
      if (depth < 30 && (chord > limit || turn > kPi / 64 || depth < 2)) {
        run(a, pa, m, pm, depth + 1);
        run(m, pm, b, pb, depth + 1);
        return;
      }
      ts.push_back(b);
    }
  };
  Split s{c, c.straight ? Axes{} : axesOf(c, f), chord, {c.t1}};
  s.run(c.t1, pointOn(c, s.axes, c.t1), c.t2, pointOn(c, s.axes, c.t2), 0);
  return std::move(s.ts);
}

namespace {

// Derivative of order k (1, 2) of the local coordinates of a conic.
std::array<R8, 2> localDerivative(const Piece& c, R8 t, int k) {
  if (std::fabs(c.e - 1.0) <= 1e-12) return k == 1 ? std::array<R8, 2>{2 * c.a * t, c.a} : std::array<R8, 2>{2 * c.a, 0};
  if (c.e < 1.0) {
    const R8 b = c.a * std::sqrt(std::max(0.0, 1 - c.e * c.e));
    return k == 1 ? std::array<R8, 2>{-c.a * std::sin(t), b * std::cos(t)}
                  : std::array<R8, 2>{-c.a * std::cos(t), -b * std::sin(t)};
  }
  const R8 b = c.a * std::sqrt(c.e * c.e - 1);
  return k == 1 ? std::array<R8, 2>{c.a * std::sinh(t), b * std::cosh(t)}
                : std::array<R8, 2>{c.a * std::cosh(t), b * std::sinh(t)};
}

// The piece's distance from x, by Newton on the squared distance from parameter t (the
// conic's axes in space given).
R8 offPiece(const Piece& c, const Axes& ax, const Point3& x, R8 t) {
  if (c.straight) {
    const Point3 w = geo::sub(x, c.p);
    const R8 dd = geo::dot(c.d, c.d);
    return dd > 0 ? geo::norm(geo::sub(w, geo::scale(c.d, geo::dot(w, c.d) / dd))) : geo::norm(w);
  }
  auto along = [&](const std::array<R8, 2>& l) { return geo::add(geo::scale(ax.e1, l[0]), geo::scale(ax.e2, l[1])); };
  for (int it = 0; it < 12; ++it) {
    const Point3 r = geo::sub(pointOn(c, ax, t), x);
    const Point3 d1 = along(localDerivative(c, t, 1)), d2 = along(localDerivative(c, t, 2));
    R8 h = geo::dot(d1, d1) + geo::dot(r, d2);
    if (!(h > 0)) h = geo::dot(d1, d1);
    if (!(h > 1e-300)) break;
    const R8 step = -geo::dot(r, d1) / h;
    t += step;
    if (std::fabs(step) <= 1e-15 * (1 + std::fabs(t))) break;
  }
  return geo::distance(pointOn(c, ax, t), x);
}

}  // namespace

R8 distanceBelow(const Piece& c, const Axes& ax, const Point3& x) {
  if (c.straight || !(c.e < 1.0)) return 0.0;
  if (std::fabs(geo::dot(ax.e1, ax.e1) - 1) > 1e-12 || std::fabs(geo::dot(ax.e2, ax.e2) - 1) > 1e-12 ||
      std::fabs(geo::dot(ax.e1, ax.e2)) > 1e-12)
    return 0.0;
  const R8 b = c.a * std::sqrt(std::max(0.0, 1 - c.e * c.e)), r = geo::distance(x, ax.centre);
  return std::max({0.0, r - c.a, b - r});
}

bool conicSteps(const Piece& c, const Axes& ax, R8 ta, R8 tb, I4 m, Point3* out) {
  if (c.straight || !(c.e < 1.0 - 1e-12) || m < 1) return false;
  const R8 b = c.a * std::sqrt(std::max(0.0, 1 - c.e * c.e)), h = (tb - ta) / R8(m);
  const R8 ch = std::cos(h), sh = std::sin(h);
  R8 co = std::cos(ta), si = std::sin(ta);
  for (I4 k = 0; k <= m; ++k) {
    out[k] = geo::add(ax.centre, geo::add(geo::scale(ax.e1, c.a * co), geo::scale(ax.e2, b * si)));
    const R8 next = co * ch - si * sh;
    si = si * ch + co * sh;
    co = next;
  }
  return true;
}

// The turning's rounding (a few units of the last place a step) and pointOn's, with room.
R8 conicStepSlack(const Piece& c, const Axes& ax) {
  return 1e-12 * (1 + c.a * (geo::norm(ax.e1) + geo::norm(ax.e2)) + geo::norm(ax.centre));
}

namespace {

// One side of an exact piece: its curve of kind 249 on a plane or a patch grid.  On a grid
// the feet of the piece's points are split where they cross a cell border, each run within
// a quarter turn on a closed conic; on a plane the runs are the quarter turns.  Each run is
// the straight arc between its ends (an iso line or a generator of the grid, a segment of
// the plane) when that lies on the piece, else the Chebyshev interpolant of order 10 of the
// feet, halved until it does.  "Lies on" is checked densely: every arc's image within
// `limit` of the piece (the distance to the conic or line itself) at 4 (order - 1) + 1
// points, 17 at least, and the arc wholly in its cell.
class PieceSide {
 public:
  PieceSide(const Piece& piece, const Frame& frame, const ix::Sheet& sheet, R8 limit, const void* description = nullptr)
      : c_(piece), f_(frame), s_(sheet), limit_(limit), axes_(piece.straight ? Axes{} : axesOf(piece, frame)) {
    if (description && !sheet.isPlane) {
      description_ = description;
      mapping_ = mappingOf(sheet, description);
    }
  }

  std::optional<Words> write() {
    if (!sample()) return std::nullopt;
    const std::vector<Run> runs = s_.isPlane ? std::vector<Run>{{nodes_.front(), nodes_.back(), {0, 0}}} : cellRuns();
    if (runs.empty()) return std::nullopt;
    const bool round = !c_.straight && c_.e < 1.0 - 1e-12;
    Words w(1, 0);
    const Support support{s_.record, s_.isPlane ? kPlane : kLimitedSurface};
    I4 arcs = 0;
    for (const Run& run : runs) {
      const Node& a = run.from;
      const Node& b = run.to;
      if (!(b.t > a.t)) continue;
      // the cell of the run: fractions from its lower sides (across a seam, from the
      // unwrapped floor)
      I4 cell[2] = {1, 1};
      R8 base[2] = {0, 0};
      if (!s_.isPlane)
        for (int d = 0; d < 2; ++d) {
          cell[d] = s_.cellOf(d, run.key[d]);
          base[d] = s_.periodic(d) ? run.key[d] : R8(cell[d] - 1);
        }
      // quarter turns of a closed conic
      const I4 spans = round ? geomrec::quarterSpans(a.t, b.t) : 1;
      Node from = a;
      for (I4 j = 1; j <= spans; ++j) {
        std::optional<Node> to = b;
        if (j < spans) to = snapped(nodeAt(a.t + (b.t - a.t) * R8(j) / R8(spans)));
        if (!to) return std::nullopt;
        if (!fit(from, *to, cell, base, 0, w, support, arcs)) return std::nullopt;
        from = *to;
      }
    }
    if (arcs < 1) return std::nullopt;
    rec::store(w.data(), rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
    return w;
  }

 private:
  struct Node {
    R8 t;
    std::array<R8, 2> x;  // global (U, V), or the plane's parameters
  };
  // A stretch of the piece in one cell: the floors of its global parameters.
  struct Run {
    Node from, to;
    std::array<R8, 2> key;
  };

  // The foot of the piece's point at t, from the nodes' parameters about t.
  std::optional<Node> nodeAt(R8 t) const {
    std::array<R8, 2> hint{0, 0};
    if (!nodes_.empty()) {
      auto it = std::lower_bound(nodes_.begin(), nodes_.end(), t, [](const Node& n, R8 v) { return n.t < v; });
      if (it == nodes_.end()) {
        hint = nodes_.back().x;
      } else if (it == nodes_.begin() || it->t == t) {
        hint = it->x;
      } else {
        const Node& p = *(it - 1);
        const R8 g = (t - p.t) / (it->t - p.t);
        hint = {p.x[0] + g * (it->x[0] - p.x[0]), p.x[1] + g * (it->x[1] - p.x[1])};
      }
    }
    const Point3 x = pointOn(c_, axes_, t);
    if (mapping_)
      if (const auto n = closedForm(t, x, nodes_.empty() ? nullptr : &hint)) return n;
    const auto foot = nodes_.empty() && !s_.isPlane ? ix::footAnywhere(s_, x) : ix::footFrom(s_, x, hint[0], hint[1]);
    if (!foot || !(foot->distance <= limit_)) return std::nullopt;
    return Node{t, {foot->U, foot->V}};
  }

  // The grid parameters of x from its canonical ones, brought next to the hint across a
  // seam (the first node has none); kept when the grid's point there lies within a
  // hundredth of the limit of x, else the foot by Newton from them.
  std::optional<Node> closedForm(R8 t, const Point3& x, const std::array<R8, 2>* hint) const {
    const auto k = canonicalOf(description_, x);
    if (!k || !k->defined) return std::nullopt;
    const auto g = gridParameters(*mapping_, k->p, k->q);
    if (!g) return std::nullopt;
    R8 U = (*g)[0], V = (*g)[1];
    if (hint && s_.closedU) U += s_.nu * std::round(((*hint)[0] - U) / s_.nu);
    if (hint && s_.closedV) V += s_.nv * std::round(((*hint)[1] - V) / s_.nv);
    if (geo::distance(gridPoint(U, V), x) <= limit_ / 100) return Node{t, {U, V}};
    ++polished_;
    const auto foot = ix::footFrom(s_, x, U, V);
    if (!foot || !(foot->distance <= limit_)) return std::nullopt;
    return Node{t, {foot->U, foot->V}};
  }

  // The feet of the samples, values next to a cell border put on it, and a coordinate that
  // does not vary along the piece made exactly constant.  On a grid the samples only find
  // the cells the piece crosses and start the feet between them (the arcs are checked
  // densely on their own): the turning bounds their step, not the chord.
  bool sample() {
    // On a plane the feet are exact and the runs are the piece's quarter turns: its ends.
    if (s_.isPlane) return takeNodes({c_.t1, c_.t2});
    const auto coarse = monotoneSteps();
    if (!coarse || !takeNodes(*coarse) || polished_ > 0 || !smallSteps()) {
      nodes_.clear();
      if (!takeNodes(sampling(c_, f_, std::numeric_limits<R8>::infinity()))) return false;
    }
    for (int d = 0; d < 2; ++d) {
      R8 lo = nodes_[0].x[d], hi = lo, sum = 0;
      for (const Node& n : nodes_) {
        lo = std::min(lo, n.x[d]);
        hi = std::max(hi, n.x[d]);
        sum += n.x[d];
      }
      if (hi - lo <= 1e-11) {
        const R8 mean = sum / R8(nodes_.size());
        const R8 value = std::fabs(mean - std::round(mean)) <= 1e-9 ? std::round(mean) : mean;
        for (Node& n : nodes_) n.x[d] = value;
        constant_[d] = value;
      } else {
        for (Node& n : nodes_)
          if (std::fabs(n.x[d] - std::round(n.x[d])) <= 1e-9) n.x[d] = std::round(n.x[d]);
      }
    }
    return true;
  }

  bool takeNodes(const std::vector<R8>& ts) {
    for (const R8 t : ts) {
      const auto n = nodeAt(t);
      if (!n) return false;
      nodes_.push_back(*n);
    }
    return nodes_.size() >= 2;
  }

  // The samples of an ellipse or circle on the grid of its cylinder or cone, whose grid
  // parameters follow the canonical ones: steps of at most pi/8 with the points where the
  // axial coordinate turns, so that each grid parameter is monotone between two samples and
  // every border crossing shows between them.  nullopt where the dense samples are to serve.
  std::optional<std::vector<R8>> monotoneSteps() const {
    if (!mapping_ || c_.straight || !(c_.e < 1.0 - 1e-12)) return std::nullopt;
    const I2 kind = rec::load<rec::CanonicalSurfaceRecord>(description_).kind;
    if (kind != rec::CanonicalSurfaceRecord::kCylinder && kind != rec::CanonicalSurfaceRecord::kCone) return std::nullopt;
    const auto r = revolutionOf(description_);
    if (!r || !(c_.t2 > c_.t1)) return std::nullopt;
    // axial coordinate alpha + A cos t + B sin t
    const R8 A = c_.a * geo::dot(axes_.e1, r->axis), B = c_.a * std::sqrt(std::max(0.0, 1 - c_.e * c_.e)) * geo::dot(axes_.e2, r->axis);
    const I4 steps = std::max<I4>(2, I4(std::ceil((c_.t2 - c_.t1) / (kPi / 8) - 1e-9)));
    std::vector<R8> ts;
    for (I4 k = 0; k <= steps; ++k) ts.push_back(k == steps ? c_.t2 : c_.t1 + (c_.t2 - c_.t1) * R8(k) / R8(steps));
    if (std::hypot(A, B) > 1e-14 * (1 + c_.a)) {
      const R8 turn = std::atan2(B, A);
      for (R8 t = turn + kPi * std::floor((c_.t1 - turn) / kPi); t < c_.t2; t += kPi)
        if (t > c_.t1) ts.push_back(t);
    }
    std::sort(ts.begin(), ts.end());
    // a turning point next to a step is the step
    std::vector<R8> out;
    for (const R8 t : ts)
      if (out.empty() || t > out.back() + 1e-9) out.push_back(t);
      else if (t == c_.t2) out.back() = t;
    return out;
  }

  // True when no two samples lie farther apart than a quarter period in a closed direction
  // (the seam's unwrapping from one to the next is then sure).
  bool smallSteps() const {
    for (std::size_t k = 0; k + 1 < nodes_.size(); ++k)
      for (int d = 0; d < 2; ++d)
        if (s_.periodic(d) && std::fabs(nodes_[k + 1].x[d] - nodes_[k].x[d]) > s_.period(d) / 4) return false;
    return true;
  }

  std::optional<Node> snapped(std::optional<Node> n) const {
    if (n)
      for (int d = 0; d < 2; ++d)
        if (constant_[d]) n->x[d] = *constant_[d];
    return n;
  }

  // Where coordinate d of the feet reaches the border value m between nodes a and b.
  std::optional<Node> crossing(const Node& a, const Node& b, int d, R8 m) const {
    R8 lo = a.t, hi = b.t, xlo = a.x[d] - m, xhi = b.x[d] - m;
    std::optional<Node> best;
    for (int it = 0; it < 60; ++it) {
      R8 t = xhi != xlo ? lo + (hi - lo) * (-xlo) / (xhi - xlo) : 0.5 * (lo + hi);
      if (!(t > lo && t < hi) || it % 3 == 2) t = 0.5 * (lo + hi);
      const auto n = snapped(nodeAt(t));
      if (!n) return std::nullopt;
      best = n;
      const R8 x = n->x[d] - m;
      if (std::fabs(x) <= 1e-13 * (1 + std::fabs(m))) break;
      if ((x < 0) == (xlo < 0)) {
        lo = t;
        xlo = x;
      } else {
        hi = t;
        xhi = x;
      }
      if (hi - lo <= 1e-15 * (1 + std::fabs(hi))) break;
    }
    if (best) best->x[d] = m;
    return best;
  }

  // The nodes with the border crossings between them, cut into the runs of one cell each:
  // the consecutive segments whose middles lie in one cell.
  std::vector<Run> cellRuns() const {
    std::vector<Node> all{nodes_.front()};
    for (std::size_t k = 0; k + 1 < nodes_.size(); ++k) {
      const Node& a = nodes_[k];
      const Node& b = nodes_[k + 1];
      std::vector<std::pair<R8, std::pair<int, R8>>> cuts;
      for (int d = 0; d < 2; ++d) {
        const R8 lo = std::min(a.x[d], b.x[d]), hi = std::max(a.x[d], b.x[d]);
        for (R8 m = std::floor(lo) + 1; m < hi; m += 1)
          if (m > lo) cuts.push_back({(m - a.x[d]) / (b.x[d] - a.x[d]), {d, m}});
      }
      std::sort(cuts.begin(), cuts.end());
      std::vector<Node> found;
      for (const auto& cut : cuts) {
        const auto n = crossing(a, b, cut.second.first, cut.second.second);
        if (!n) return {};
        found.push_back(*n);
      }
      // in their order along the piece (the fractions only estimate it between two samples)
      std::stable_sort(found.begin(), found.end(), [](const Node& x, const Node& y) { return x.t < y.t; });
      for (const Node& n : found)
        if (n.t > all.back().t) all.push_back(n);
      all.push_back(b);
    }
    auto key = [&](std::size_t k) {
      return std::array<R8, 2>{std::floor(0.5 * (all[k].x[0] + all[k + 1].x[0])),
                               std::floor(0.5 * (all[k].x[1] + all[k + 1].x[1]))};
    };
    std::vector<Run> out;
    std::size_t start = 0;
    for (std::size_t k = 1; k < all.size(); ++k)
      if (k + 1 == all.size() || key(k) != key(start)) {
        out.push_back({all[start], all[k], key(start)});
        start = k;
      }
    return out;
  }

  // The grid's point at global (U, V) (periodic directions wrapped, extrapolated past the
  // border cells), without its derivatives.
  Point3 gridPoint(R8 U, R8 V) const {
    I4 cell[2] = {1, 1};
    R8 f[2] = {0, 0};
    const R8 x[2] = {U, V};
    for (int d = 0; d < 2; ++d) {
      const R8 low = std::floor(x[d]);
      cell[d] = s_.cellOf(d, low);
      f[d] = x[d] - (s_.periodic(d) ? low : R8(cell[d] - 1));
    }
    return image(cell, f[0], f[1]);
  }

  Point3 image(const I4* cell, R8 u, R8 v) const {
    if (s_.isPlane) return planePoint(plane(s_.record), u, v);
    return cellJet(s_.grid->patch(cell[0], cell[1]), u, v, 0).p;
  }

  bool good(const std::vector<R8>& u, const std::vector<R8>& v, const I4* cell, R8 ta, R8 tb) const {
    const I4 n = I4(u.size());
    if (!s_.isPlane && (!inCell(u) || !inCell(v))) return false;
    const I4 m = std::max<I4>(16, 4 * (n - 1));
    // an iso line of the cell: its rows at u (a generator) or its columns at v taken once
    std::optional<CellAtU> atU;
    std::optional<CellAtV> atV;
    if (!s_.isPlane && n == 2 && u[1] == 0.0)
      atU.emplace(s_.grid->patch(cell[0], cell[1]), u[0], 0);
    else if (!s_.isPlane && n == 2 && v[1] == 0.0)
      atV.emplace(s_.grid->patch(cell[0], cell[1]), v[0]);
    // a closed conic's points after the middle one, turned step by step: one within the
    // limit less their slack is within it at pointOn's point too
    constexpr std::size_t kSteps = 4 * (rec::kMaxArcOrder - 1) + 1;
    std::array<Point3, kSteps> steps;
    bool stepped = false;
    const R8 within = limit_ - conicStepSlack(c_, axes_);
    // the middle first: where a chord or a poor fit strays farthest
    for (I4 j = 0; j <= m; ++j) {
      const I4 k = j == 0 ? m / 2 : j <= m / 2 ? j - 1 : j;
      const R8 s = R8(k) / R8(m);
      const Point3 x = atU ? atU->at(horner(v.data(), n, s)).p
                       : atV ? atV->at(horner(u.data(), n, s))
                             : image(cell, horner(u.data(), n, s), horner(v.data(), n, s));
      if (j == 1 && std::size_t(m) < kSteps) stepped = conicSteps(c_, axes_, ta, tb, m, steps.data());
      if (stepped && geo::distance(steps[std::size_t(k)], x) <= within) continue;
      // The piece's point at the same parameter bounds the distance from above (the arc
      // follows the piece's parameter); the foot on the piece only where that is not enough.
      const R8 t = ta + (tb - ta) * s;
      if (geo::distance(pointOn(c_, axes_, t), x) <= limit_) continue;
      // clearly off a closed conic (a chord across a quarter turn): no foot needed
      if (distanceBelow(c_, axes_, x) > 2 * limit_) return false;
      if (!(offPiece(c_, axes_, x, t) <= limit_)) return false;
    }
    return true;
  }

  // True when the interpolant of order kFitOrder of an ellipse or circle on an orthonormal
  // plane over a parameter span h is within a quarter of the limit everywhere, by the
  // remainder of Chebyshev interpolation: the plane's parameters are a cos t and b sin t
  // carried by the axes, whose n-th derivatives are at most a h^n and b h^n on [0, 1],
  // |f - p| <= 2 (h / 4)^n / n! per unit, doubled for the ends made exact; with room for the
  // rounding of coefficients of the size of the ends.  The dense check then cannot fail.
  bool interpolationBound(R8 h, const std::array<R8, 4>& ends) const {
    if (!s_.isPlane || c_.straight || !(c_.e < 1.0 - 1e-12) || !(h > 0) || h > kPi) return false;
    const auto pl = plane(s_.record);
    const Point3 U = pl.u(), V = pl.v();
    if (std::fabs(geo::dot(U, U) - 1) > 1e-12 || std::fabs(geo::dot(V, V) - 1) > 1e-12 || std::fabs(geo::dot(U, V)) > 1e-12)
      return false;
    constexpr I4 n = kFitOrder;
    R8 remainder = 2;
    for (I4 k = 1; k <= n; ++k) remainder *= (h / 4) / R8(k);
    const R8 b = c_.a * std::sqrt(std::max(0.0, 1 - c_.e * c_.e));
    R8 size = c_.a + b;
    for (const R8 x : ends) size = std::max(size, std::fabs(x));
    return 2 * (c_.a + b) * remainder + 1e-12 * size <= limit_ / 4;
  }

  bool fit(const Node& a, const Node& b, const I4* cell, const R8* base, int depth, Words& w, const Support& support,
           I4& arcs) const {
    auto local = [&](const Node& x, int d) {
      const R8 l = x.x[d] - base[d];
      return s_.isPlane ? l : std::clamp(l, 0.0, 1.0);
    };
    const R8 ua = local(a, 0), va = local(a, 1), ub = local(b, 0), vb = local(b, 1);
    // the straight arc
    std::vector<R8> u{ua, ub - ua}, v{va, vb - va};
    if (good(u, v, cell, a.t, b.t)) {
      ix::appendUvArc(w, cell[0], cell[1], u, v, support);
      ++arcs;
      return true;
    }
    // the interpolant of the feet, its ends exact (the interpolation takes its nodes in one
    // order: the feet found for u serve v in turn)
    constexpr I4 n = kFitOrder;
    std::vector<std::array<R8, 2>> values;
    values.reserve(std::size_t(n));
    bool ok = true;
    std::size_t next = 0;
    auto value = [&](R8 s, int d) {
      if (d == 0) {
        const auto x = snapped(nodeAt(a.t + (b.t - a.t) * s));
        ok = ok && x.has_value();
        values.push_back(x ? std::array<R8, 2>{local(*x, 0), local(*x, 1)} : std::array<R8, 2>{0, 0});
        return values.back()[0];
      }
      return values[next++][1];
    };
    u = chebyshevInterpolant([&](R8 s) { return value(s, 0); }, n);
    v = chebyshevInterpolant([&](R8 s) { return value(s, 1); }, n);
    if (!ok) return false;
    const R8 ends[2][2] = {{ua, ub}, {va, vb}};
    for (int d = 0; d < 2; ++d) {
      std::vector<R8>& c = d == 0 ? u : v;
      const R8 e0 = ends[d][0] - horner(c.data(), n, 0.0), e1 = ends[d][1] - horner(c.data(), n, 1.0);
      c[0] += e0;
      c[1] += e1 - e0;
    }
    if (interpolationBound(b.t - a.t, {ua, va, ub, vb}) || good(u, v, cell, a.t, b.t)) {
      ix::appendUvArc(w, cell[0], cell[1], u, v, support);
      ++arcs;
      return true;
    }
    if (depth >= 12) return false;
    const auto mid = snapped(nodeAt(0.5 * (a.t + b.t)));
    if (!mid) return false;
    return fit(a, *mid, cell, base, depth + 1, w, support, arcs) && fit(*mid, b, cell, base, depth + 1, w, support, arcs);
  }

  const Piece& c_;
  const Frame& f_;
  const ix::Sheet& s_;
  const R8 limit_;
  const Axes axes_;
  std::vector<Node> nodes_;
  std::optional<R8> constant_[2];
  const void* description_ = nullptr;
  std::optional<CanonicalMapping> mapping_;
  mutable I4 polished_ = 0;  // closed-form feet that the grid did not keep
};

}  // namespace

// The piece as curves on both sides of the pair, each within TOL(2)/100 of the piece.
std::optional<std::pair<Words, Words>> curvesOf(const Piece& piece, const Frame& frame, const ix::Pair& pair,
                                                 const void* description) {
  const R8 limit = tol(2) / 100;
  auto c0 = PieceSide(piece, frame, pair.side(0), limit, description).write();
  if (!c0) return std::nullopt;
  auto c1 = PieceSide(piece, frame, pair.side(1), limit, description).write();
  if (!c1) return std::nullopt;
  return std::pair{std::move(*c0), std::move(*c1)};
}

std::optional<std::pair<Words, Words>> sphereCircle(const ix::Sheet& grid, const ix::Sheet& plane) {
  if (grid.isPlane || !plane.isPlane) return std::nullopt;
  const auto owner = whoOwns(grid.record);
  if (!owner || owner->zone != 2 || zoneOf(owner->element, 2) != grid.record) return std::nullopt;
  I4 words = 0;
  const std::byte* zone51 = zoneOf(owner->element, 51, &words);
  if (!zone51 || words < rec::SphereDescription::kWords ||
      rec::load<rec::CanonicalSurfaceRecord>(zone51).kind != rec::CanonicalSurfaceRecord::kSphere)
    return std::nullopt;
  // The description as vercan corrects it (a unit reference normal to the axis), refused
  // when the grid does not fit it.
  rec::SphereDescription d = rec::load<rec::SphereDescription>(zone51);
  I4 ier = 0;
  if (vercan(grid.record, &d, ier) != 0 || ier != 0) return std::nullopt;
  // The whole sphere, its domain not restricted: every circle lies on the grid.
  const auto m = mappingOf(grid, &d);
  if (!m) return std::nullopt;
  const R8 azimuth = std::fabs(m->knots[0].back() - m->knots[0].front());
  const R8 polar0 = std::min(m->knots[1].front(), m->knots[1].back()),
           polar1 = std::max(m->knots[1].front(), m->knots[1].back());
  if (!grid.periodic(m->dir[0]) || std::fabs(azimuth - kTwoPi) > 1e-9 || std::fabs(polar0 + kPi / 2) > 1e-9 ||
      std::fabs(polar1 - kPi / 2) > 1e-9)
    return std::nullopt;
  const int along = m->dir[1];
  if (grid.lo[along] > 1e-12 || grid.hi[along] < grid.period(along) - 1e-12) return std::nullopt;
  const Section sec = section(plane.record, &d);
  if (sec.ier != 0 || sec.pieces.size() != 1) return std::nullopt;
  // Clear of the poles, where the azimuth is not defined.
  const Piece& circle = sec.pieces[0];
  const Point3 centre{d.centre[0], d.centre[1], d.centre[2]};
  const auto axis = geo::unit({d.axis[0], d.axis[1], d.axis[2]});
  if (!axis) return std::nullopt;
  for (const R8 side : {1.0, -1.0}) {
    const Point3 pole = geo::add(centre, geo::scale(*axis, side * d.radius));
    const Point3 w = geo::sub(pole, sec.frame.o);
    const R8 off = geo::dot(w, sec.frame.w), across = geo::norm(geo::sub(w, geo::scale(sec.frame.w, off)));
    if (std::hypot(off, across - circle.a) <= std::max(tol(1), d.radius / 100)) return std::nullopt;
  }
  const ix::Pair pair(plane, grid);
  auto curves = curvesOf(circle, sec.frame, pair, &d);
  if (!curves) return std::nullopt;
  return std::pair{std::move(curves->second), std::move(curves->first)};
}

}  // namespace geo::sec

namespace {

using geo::Point3;
using geo::Words;
using namespace geo::sec;
namespace ix = geo::ix;

constexpr I4 kIerMemory = 36;

// A conic of a frame's parameters (orthonormal axes) rewritten in the parameters of a plane
// through the same points: the centre taken over, a circle's angles turned by the angle
// between the first axes (reversed when the axes turn the other way), an ellipse's axis
// angle so turned.
rec::CanonicalCurveRecord conicIn(const rec::CanonicalCurveRecord& in, const rec::PlaneRecord& frame,
                                  const rec::PlaneRecord& target) {
  Piece c;
  c.e = in.e;
  c.cx = in.cx;
  c.cy = in.cy;
  c.a = in.a;
  c.phi = in.phi;
  c.t1 = in.t1;
  c.t2 = in.t2;
  const Axes x = axesOf(c, {frame.u(), frame.v(), {}, frame.origin()});
  const Point3 d = geo::sub(x.centre, target.origin());
  const R8 theta = std::atan2(geo::dot(x.e1, target.v()), geo::dot(x.e1, target.u()));
  const bool mirrored = geo::dot(geo::cross(x.e1, x.e2), geo::cross(target.u(), target.v())) < 0;
  rec::CanonicalCurveRecord out = in;
  out.cx = geo::dot(d, target.u());
  out.cy = geo::dot(d, target.v());
  if (in.e == 0.0) {
    out.phi = 0.0;
    out.t1 = mirrored ? theta - in.t2 : theta + in.t1;
    out.t2 = mirrored ? theta - in.t1 : theta + in.t2;
  } else {
    out.phi = theta < 0 ? theta + kTwoPi : theta;
    if (mirrored) {
      out.t1 = -in.t2;
      out.t2 = -in.t1;
    }
  }
  return out;
}

}  // namespace

extern "C" {

I4 planca(cV plane, cV canonical, V table, R8* frame, I kind, I count, I ier) {
  host::ensureInit();
  count = 0;
  kind = kCircle;
  if (!plane || !canonical || !table || !frame) {
    ier = kIerKind;
    return 1;
  }
  const Section s = section(plane, canonical);
  const auto words = frameWords(s.frame);
  std::memcpy(frame, words.data(), sizeof words);
  ier = s.ier;
  kind = s.kind;
  if (s.ier == kIerKind) return 1;
  for (std::size_t k = 0; k < s.pieces.size() && k < 4; ++k) {
    const Section9 r = recordOf(s.pieces[k]);
    std::memcpy(static_cast<std::byte*>(table) + 72 * k, r.data(), 72);
    ++count;
  }
  if (count == 0 && ier == 0) ier = kIerEmpty;
  if (count == 0) kind = kCircle;
  return 0;
}

I4 cancal(cV header, const R8* frame, I planeElement, V record, I ier) {
  host::ensureInit();
  ier = 0;
  if (!header || !frame || !record) {
    ier = kIerKind;
    return 1;
  }
  const Frame f{{frame[0], frame[1], frame[2]}, {frame[3], frame[4], frame[5]}, {}, {frame[9], frame[10], frame[11]}};
  const rec::PlaneRecord fr = f.plane();
  if (planeElement == 0) {
    const I4 p = geo::definePlane(24, fr, true, ier);
    if (p == 0) return 1;
    planeElement = p;
  }
  if (rec::i32at(header, 0) == kLines || rec::PlaneSectionRecord::straight(record)) return 0;
  // The record in the parameters of the element's plane (the same plane, any frame in it).
  const std::byte* target = geo::zoneOf(planeElement, 2);
  if (!target || geo::resolvedType(planeElement) != geo::kPlane) {
    ier = kIerKind;
    return 1;
  }
  const auto tp = geo::plane(target);
  const auto ff = geo::orthonormalPlane(fr);
  if (!ff) {
    ier = kIerKind;
    return 1;
  }
  rec::store(record, conicIn(rec::load<rec::CanonicalCurveRecord>(record), *ff, tp));
  return 0;
}

I4 xrplca(cV plane, cV zone51, cV zone2, cI /*one*/, I n, I kind, V baseC, I handleC, I positionC, I capacityC, V baseP,
          I handleP, I positionP, I endP, I capacityP, V baseS, I handleS, I positionS, I endS, I capacityS, I ier) {
  host::ensureInit();
  ++host::services().supportSections;
  n = 0;
  kind = kCircle;
  ier = 0;
  const I2 k = zone51 ? rec::load<rec::CanonicalSurfaceRecord>(zone51).kind : I2(0);
  const auto ps = ix::sheetOf(plane, geo::kPlane);
  // the grid's measures kept by its bytes: the planes of one Boolean cut the same grids
  const auto gs = ix::keptSheetOf(zone2);
  if ((k != rec::CanonicalSurfaceRecord::kCylinder && k != rec::CanonicalSurfaceRecord::kCone) || !ps || !gs ||
      !ps->isPlane || gs->isPlane) {
    ier = kIerKind;
    return 1;
  }
  const auto rev = revolutionOf(zone51);
  const Section s = section(plane, zone51);
  if (!rev || s.ier == kIerKind) {
    ier = kIerKind;
    return 1;
  }
  if (s.ier == kIerTangent) {
    ier = kIerTangent;
    return 1;
  }
  kind = s.kind;
  std::vector<Piece> pieces;
  for (const Piece& p : s.pieces)
    for (const Piece& q : trimAngular(p, s.frame, *rev)) pieces.push_back(q);
  if (!pieces.empty() && kind != kLines && kind != kHyperbola && kind != kParabola &&
      (pieces.size() > 1 || pieces[0].t2 - pieces[0].t1 < kTwoPi - 1e-12))
    kind = kArc;
  // Each piece as a branch of exact points with their feet on both supports.
  const ix::Pair pair(*ps, *gs);
  std::vector<Section9> records;
  std::vector<Words> onPlane, onGrid;
  bool lost = false;
  for (const Piece& piece : pieces) {
    auto curves = curvesOf(piece, s.frame, pair, zone51);
    if (!curves) {
      lost = true;
      continue;
    }
    // the record in the plane's own parameters, as the plane pieces are read
    Section9 r = recordOf(piece);
    if (!piece.straight)
      rec::store(r.data(), conicIn(rec::load<rec::CanonicalCurveRecord>(r.data()), s.frame.plane(), geo::plane(plane)));
    records.push_back(r);
    onPlane.push_back(std::move(curves->first));
    onGrid.push_back(std::move(curves->second));
  }
  if (lost) {
    ier = geo::kIerGeometry;
    return 1;
  }
  if (ix::writePlaneSet({baseC, handleC, positionC, capacityC}, records) != 0 ||
      ix::writeSet({baseP, handleP, positionP, endP, capacityP}, onPlane) != 0 ||
      ix::writeSet({baseS, handleS, positionS, endS, capacityS}, onGrid) != 0) {
    ier = kIerMemory;
    return 1;
  }
  n = I4(records.size());
  return 0;
}

}  // extern "C"
