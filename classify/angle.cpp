// The angle under which a parameter point sees one edge of a face's boundary, and whether
// the point lies on it: arc by arc, integrated along an arc of the point's cell (adaptive
// Gauss-Legendre steps of 0.9 times the distance over the speed) or of a neighbouring cell
// whose border the point touches, the chord's angle for an arc far from the point or in
// another cell.  facau0 an edge, facau1 an arc, facau2 the integrand.

#include <algorithm>
#include <cmath>

#include "classify/classify.h"
#include "classify/workarea.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"

namespace {

constexpr R8 kPi = 3.141592653589793;
constexpr R8 kTwoPi = 6.283185307179586;
constexpr I4 kQuadraturePoints = 10;

R8 wrapped(R8 a) {
  if (std::fabs(a) <= kPi) return a;
  return a >= 0 ? a - kTwoPi : a + kTwoPi;
}

// A point of an arc in its cell: local parameters and the cell.
struct ArcPoint {
  R8 u = 0, v = 0;
  I4 iu = 0, iv = 0;
};

// The point seen from the point (iu, iv, u, v): the offset vector across cells.
struct Offset {
  R8 du, dv;
  R8 squared() const { return du * du + dv * dv; }
  bool operator!=(const Offset& o) const { return du != o.du || dv != o.dv; }
};
Offset offsetTo(const ArcPoint& p, I4 iu, I4 iv, R8 u, R8 v) {
  return {(p.u - u) + R8(p.iu - iu), (p.v - v) + R8(p.iv - iv)};
}

// The point's neighbour code along one parameter: 1 when it lies at the start of its cell
// next to the arc's cell before it, 0 at the end of its cell next to the one after it, -1
// otherwise.
I4 neighbour(I4 cell, I4 arcCell, R8 w, R8 tol2) {
  if (cell == arcCell + 1 && w * w <= tol2) return 1;
  if (cell + 1 == arcCell && (1 - w) * (1 - w) <= tol2) return 0;
  return -1;
}

// The angle of arc k of the curve between s0 and s1 seen from the point; false when the
// point lies on the arc.
class Arcs {
 public:
  Arcs(const std::byte* curve, I4 iu, I4 iv, R8 u, R8 v, R8 tol2) : curve_(curve), iu_(iu), iv_(iv), u_(u), v_(v), tol2_(tol2) {}

  bool point(I4 arc, R8 s, ArcPoint& p) const { return uvare(curve_, s, arc, p.u, p.v, p.iu, p.iv) == 0; }
  Offset offset(const ArcPoint& p) const { return offsetTo(p, iu_, iv_, u_, v_); }
  bool onPoint(const Offset& o) const { return o.squared() <= tol2_; }

  // Adds the arc's angle; false when the point lies on it.
  bool add(I4 arc, R8 s0, R8 s1, const ArcPoint& start, const ArcPoint& end, R8& angle) const {
    I4 position = 0;
    if (adrarc(curve_, arc, position) != 0) return true;  // an arc the record does not hold adds nothing
    const std::byte* record = rec::word(curve_, position);
    const auto head = rec::load<rec::UvArc>(record);
    const I4 n = head.header.order;
    const auto* cu = reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::uWord(1)));
    const auto* cv = reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::vWord(n, 1)));
    I4 on = 0;
    R8 a = 0;
    if (start.iu == iu_ && start.iv == iv_) {
      facau1(cu, cv, n, s0, s1, u_, v_, tol2_, a, start.u, start.v, end.u, end.v, on);
      if (on != 0) return false;
      angle += a;
      return true;
    }
    const Offset b = offset(start), e = offset(end);
    if (onPoint(b)) return false;
    a = std::atan2(e.dv, e.du) - std::atan2(b.dv, b.du);
    const I4 cu0 = neighbour(iu_, start.iu, u_, tol2_), cv0 = neighbour(iv_, start.iv, v_, tol2_);
    R8 pu = 0, pv = 0;
    bool carried = true;
    if (cu0 != -1 && cv0 != -1) {
      pu = cu0;
      pv = cv0;
    } else if (cu0 != -1 && iv_ == start.iv) {
      pu = cu0;
      pv = v_;
    } else if (cv0 != -1 && iu_ == start.iu) {
      pu = u_;
      pv = cv0;
    } else {
      carried = false;
    }
    if (carried) {
      facau1(cu, cv, n, s0, s1, pu, pv, tol2_, a, start.u, start.v, end.u, end.v, on);
      if (on != 0) return false;
    }
    angle += wrapped(a);
    return true;
  }

 private:
  const std::byte* curve_;
  I4 iu_, iv_;
  R8 u_, v_, tol2_;
};

// The chord from e0 to e1 for an arc far from the point: false when the point lies on it.
bool chordAngle(R8 e0u, R8 e0v, R8 e1u, R8 e1v, R8 tol2, R8& angle) {
  const R8 du = e1u - e0u, dv = e1v - e0v, l = du * du + dv * dv;
  if (!(l > 0)) return true;
  const R8 s = std::clamp(-(e0u * du + e0v * dv) / l, 0.0, 1.0);
  const R8 x = e0u + s * du, y = e0v + s * dv;
  if (x * x + y * y <= tol2) return false;
  angle = wrapped(std::atan2(e1v, e1u) - std::atan2(e0v, e0u));
  return true;
}

R8 horner(const R8* c, I4 n, R8 s) {
  R8 r = 0;
  for (I4 k = n - 1; k >= 0; --k) r = r * s + c[k];
  return r;
}

}  // namespace

extern "C" {

void facau0(cV curve, cV limits, cI iu, cI iv, cR u, cR v, cR tol2, R angle, I onBoundary) {
  onBoundary = 0;
  angle = 0;
  const auto lim = rec::load<rec::EdgeLimits>(limits);
  const I4 k1 = lim.firstArc, k2 = lim.lastArc;
  const Arcs arcs(static_cast<const std::byte*>(curve), iu, iv, u, v, tol2);
  ArcPoint start, end;
  R8 s0 = lim.t1, s1 = k1 == k2 ? lim.t2 : 1.0;
  if (!arcs.point(k1, s0, start) || !arcs.point(k1, s1, end)) return;  // no such arc: nothing to see
  Offset e = arcs.offset(end);
  if (arcs.onPoint(e)) {
    onBoundary = 1;
    return;
  }
  R8 total = 0;
  if (!arcs.add(k1, s0, s1, start, end, total)) {
    onBoundary = 1;
    return;
  }
  for (I4 k = k1 + 1; k <= k2; ++k) {
    s0 = 0.0;
    s1 = k == k2 ? lim.t2 : 1.0;
    if (!arcs.point(k, s0, start) || !arcs.point(k, s1, end)) continue;
    const Offset b = arcs.offset(start);
    if (arcs.onPoint(b)) {
      onBoundary = 1;
      return;
    }
    if (b != e) total += wrapped(std::atan2(b.dv, b.du) - std::atan2(e.dv, e.du));
    e = arcs.offset(end);
    if (arcs.onPoint(e)) {
      onBoundary = 1;
      return;
    }
    if (!arcs.add(k, s0, s1, start, end, total)) {
      onBoundary = 1;
      return;
    }
  }
  angle = total;
}

void facau1(const R8* cu, const R8* cv, cI n, cR s0, cR s1, cR pu, cR pv, cR tol2, R angle, cR us, cR vs, cR ue,
            cR ve, I onBoundary) {
  angle = 0;
  onBoundary = 0;
  if (n == 2) {
    const R8 x0 = cu[0] - pu, y0 = cv[0] - pv, a = cu[1], b = cv[1], l = a * a + b * b;
    if (!(l > 0)) return;
    const R8 s = std::max(std::min(-(x0 * a + y0 * b) / l, R8(s1)), R8(s0));
    const R8 x = x0 + s * a, y = y0 + s * b;
    if (x * x + y * y <= tol2) {
      onBoundary = 1;
      return;
    }
    angle = wrapped(std::atan2(y0 + s1 * b, x0 + s1 * a) - std::atan2(y0 + s0 * b, x0 + s0 * a));
    return;
  }
  const R8 e0u = us - pu, e0v = vs - pv, e1u = ue - pu, e1v = ve - pv;
  // An arc of more coefficients than the work area holds (or of fewer than 2) is seen by
  // its chord.
  bool near = n > 2 && n <= cls::kAngleOrder;
  R8 su = 0, sv = 0;
  if (near) {
    for (I4 k = 1; k < n; ++k) {
      su += std::fabs(cu[k]);
      sv += std::fabs(cv[k]);
    }
    near = std::max(std::fabs(e0u), std::fabs(e1u)) <= su && std::max(std::fabs(e0v), std::fabs(e1v)) <= sv;
  }
  if (!near) {
    if (!chordAngle(e0u, e0v, e1u, e1v, tol2, angle)) onBoundary = 1;
    return;
  }
  cls::AngleWorkArea& w = cls::angleWorkArea();
  for (I4 k = 0; k < n; ++k) {
    w.x[k] = cu[k];
    w.y[k] = cv[k];
  }
  w.x[0] -= pu;
  w.y[0] -= pv;
  w.n = n;
  w.n1 = n - 1;
  derpol(w.x, n, 2, cls::kAngleOrder, 1, cls::kAngleOrder - 1, w.dx);
  R8 total = 0;
  for (R8 s = s0; s < s1;) {
    R8 x = 0, y = 0, dx = 0, dy = 0, ddx = 0, ddy = 0;
    cor2d(w.x, w.y, n, n, s, x, y);
    const R8 d = x * x + y * y;
    if (d <= tol2) {
      onBoundary = 1;
      return;
    }
    cor2d(w.dx, w.dy, n - 1, n - 1, s, dx, dy);
    R8 speed = dx * dx + dy * dy;
    deri2d(w.dx, w.dy, n - 1, n - 1, s, ddx, ddy);
    const R8 bend = ddx * ddx + ddy * ddy;
    R8 next = s1;
    if (speed > 0) next = std::min(s + 0.9 * std::sqrt(d / speed), R8(s1));
    if (bend > 0) {
      speed += bend * (next - s);
      if (speed > 0) next = std::min(s + 0.9 * std::sqrt(d / speed), R8(s1));
    }
    if (!(next > s)) next = s1;  // a step below the parameter's resolution: the rest at once
    const R8 i = gauleg(facau2, s, next, kQuadraturePoints);
    if (std::fabs(i) <= kPi) {
      total += i;
    } else {
      const R8 m = (s + next) * 0.5;
      total += gauleg(facau2, s, m, kQuadraturePoints);
      total += gauleg(facau2, m, 2 * m - s, kQuadraturePoints);
    }
    s = next;
  }
  angle = total;
}

R8 facau2(cR s) {
  const cls::AngleWorkArea& w = cls::angleWorkArea();
  const R8 x = horner(w.x, w.n, s), y = horner(w.y, w.n, s);
  const R8 dx = horner(w.dx, w.n1, s), dy = horner(w.dy, w.n1, s);
  return (x * dy - y * dx) / (x * x + y * y);
}

}  // extern "C"
