// The angle under which a parameter point sees one edge of a face's boundary, and whether
// the point lies on it: arc by arc, integrated along an arc of the point's cell (adaptive
// Gauss-Legendre steps of 0.9 times the distance over the speed) or of a neighbouring cell
// whose border the point touches, the chord's angle for an arc far from the point or in
// another cell; an arc straight or circular to within a hundredth of the tolerance by its
// closed form.  An edge's angle is summed by whole turns (classify/turns.h): a straight or
// circular arc, or an arc far from the point, is seen under its chord's angle and adds
// only the turns its chord crosses, so that the arc tangents are taken at the edge's two
// ends alone.  facau0 an edge, facau1 an arc, facau2 the integrand.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "classify/classify.h"
#include "classify/turns.h"
#include "classify/workarea.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"

namespace {

using cls::Offset;
using cls::TurnSum;
using cls::wrapped;
constexpr R8 kPi = cls::kHalfTurn;
constexpr R8 kTwoPi = cls::kTurn;
constexpr I4 kQuadraturePoints = 10;

// A point of an arc in its cell: local parameters and the cell.
struct ArcPoint {
  R8 u = 0, v = 0;
  I4 iu = 0, iv = 0;
};

// The point seen from the point (iu, iv, u, v): the offset vector across cells.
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

// The polynomial of n power coefficients at s, as cor2d takes it.
R8 horner(const R8* c, I4 n, R8 s) {
  if (n < 1) return 0.0;
  R8 r = c[n - 1];
  for (I4 k = n - 2; k >= 0; --k) r = r * s + c[k];
  return r;
}

// horner(c, n, 1): the same sums, each product by 1 exact.
R8 hornerAtOne(const R8* c, I4 n) {
  if (n < 1) return 0.0;
  R8 r = c[n - 1];
  for (I4 k = n - 2; k >= 0; --k) r += c[k];
  return r;
}

// An arc of the curve: its coefficients and cell.
struct ArcRecord {
  const R8* cu;
  const R8* cv;
  I4 n, iu, iv;
};

// An arc that, everywhere on [0, 1] within eps, is a straight segment run one way or an arc
// of a circle turning one way by less than a turn: the angle it subtends then has a closed
// form.  Tested by the Bernstein control values of the offset from the chord's line and of
// the run along it, or of |p - c|^2 - r^2 and of the turn (p - c) x p' about the centre.
struct Shape {
  enum Kind { Other, Straight, Circle };
  Kind kind = Other;
  R8 cu = 0, cv = 0, r = 0;  // the circle's centre and radius
  I4 turn = 0;               // +1 counter-clockwise, -1 clockwise
};

// What an arc shows from any point: its record, span and ends, and, once asked, the sizes
// of its coefficients beyond the first and its shape at `eps`.
struct ArcFacts {
  ArcRecord arc;
  R8 s0, s1;
  ArcPoint start, end;
  bool found, summed, shaped;
  R8 su, sv, eps;
  Shape shape;
};

// How facau1 sees an arc: the point on it, the arc under its chord's angle and `turns`
// whole turns more (`taken` the cross and dot products that angle comes from when they are
// not the ends' own), or under another angle.  `angle` is taken for a chord only when asked.
struct View {
  enum Seen { On, Chord, Other };
  Seen seen = On;
  R8 angle = 0;
  I4 turns = 0;
  bool own = true;
  R8 taken[2] = {0, 0};
};
View arcSeen(const R8* cu, const R8* cv, I4 n, R8 s0, R8 s1, R8 pu, R8 pv, R8 tol2, R8 us, R8 vs, R8 ue, R8 ve,
             bool take, ArcFacts* facts = nullptr);

// The angle of arc k of the curve between s0 and s1 seen from the point; false when the
// point lies on the arc.
class Arcs {
 public:
  Arcs(const std::byte* curve, I4 iu, I4 iv, R8 u, R8 v, R8 tol2) : curve_(curve), iu_(iu), iv_(iv), u_(u), v_(v), tol2_(tol2) {}

  // Arc k; false when the curve does not hold it readable.
  bool find(I4 arc, ArcRecord& a) const {
    const I4 w = rec::arcWord(curve_, arc);
    if (w == 0) return false;
    const std::byte* record = rec::word(curve_, w);
    const auto head = rec::load<rec::UvArc>(record);
    const I4 n = head.header.order;
    if (n < 1 || n > rec::kMaxArcOrder || head.header.length < rec::UvArc::words(n)) return false;
    a = {reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::uWord(1))),
         reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::vWord(n, 1))), n, head.iu, head.iv};
    return true;
  }
  static ArcPoint point(const ArcRecord& a, R8 s) {
    if (s == 0) return {a.cu[0], a.cv[0], a.iu, a.iv};  // horner's value there, the coefficients finite
    if (s == 1) return {hornerAtOne(a.cu, a.n), hornerAtOne(a.cv, a.n), a.iu, a.iv};
    return {horner(a.cu, a.n, s), horner(a.cv, a.n, s), a.iu, a.iv};
  }
  // The facts of arc k over [s0, s1]; false when the curve does not hold it readable.
  bool facts(I4 k, R8 s0, R8 s1, ArcFacts& f) const {
    f.summed = f.shaped = false;
    f.found = find(k, f.arc);
    if (!f.found) return false;
    f.s0 = s0;
    f.s1 = s1;
    f.start = point(f.arc, s0);
    f.end = point(f.arc, s1);
    return true;
  }
  Offset offset(const ArcPoint& p) const { return offsetTo(p, iu_, iv_, u_, v_); }
  bool onPoint(const Offset& o) const { return o.squared() <= tol2_; }

  // Adds the arc's angle, b and e the offsets of its ends; false when the point lies on it.
  // `keep` the facts that arcSeen completes for later walks, or null.
  [[gnu::always_inline]] bool add(const ArcFacts& f, const Offset& b, const Offset& e, TurnSum& sum,
                                  ArcFacts* keep) const {
    const R8* cu = f.arc.cu;
    const R8* cv = f.arc.cv;
    const I4 n = f.arc.n;
    const R8 s0 = f.s0, s1 = f.s1;
    const ArcPoint& start = f.start;
    const ArcPoint& end = f.end;
    if (start.iu == iu_ && start.iv == iv_) {
      const View w = arcSeen(cu, cv, n, s0, s1, u_, v_, tol2_, start.u, start.v, end.u, end.v, false, keep);
      if (w.seen == View::On) return false;
      if (w.seen == View::Chord)
        sum.chord(b, e, TurnSum::Chord::Principal, w.turns, w.own ? nullptr : w.taken);
      else
        sum.piece(b, e, w.angle);
      return true;
    }
    if (onPoint(b)) return false;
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
    if (!carried) {
      sum.chord(b, e, TurnSum::Chord::Wrapped);
      return true;
    }
    const View w = arcSeen(cu, cv, n, s0, s1, pu, pv, tol2_, start.u, start.v, end.u, end.v, true, keep);
    if (w.seen == View::On) return false;
    sum.piece(b, e, wrapped(w.angle));
    return true;
  }

 private:
  const std::byte* curve_;
  I4 iu_, iv_;
  R8 u_, v_, tol2_;
};

// Whether (pu, pv) lies within sqrt(tol2) of the segment cu[0] + s cu[1], cv[0] + s cv[1]
// over [s0, s1]; a segment of no length is near no point.
bool segmentNear(const R8* cu, const R8* cv, R8 s0, R8 s1, R8 pu, R8 pv, R8 tol2) {
  const R8 x0 = cu[0] - pu, y0 = cv[0] - pv, a = cu[1], b = cv[1], l = a * a + b * b;
  if (!(l > 0)) return false;
  const R8 s = std::max(std::min(-(x0 * a + y0 * b) / l, s1), s0);
  const R8 x = x0 + s * a, y = y0 + s * b;
  return x * x + y * y <= tol2;
}

// The chord from e0 to e1 for an arc far from the point: false when the point lies on it;
// its angle taken with `take`.
bool chordAngle(R8 e0u, R8 e0v, R8 e1u, R8 e1v, R8 tol2, bool take, R8& angle) {
  const R8 du = e1u - e0u, dv = e1v - e0v, l = du * du + dv * dv;
  if (!(l > 0)) return true;
  const R8 s = std::clamp(-(e0u * du + e0v * dv) / l, 0.0, 1.0);
  const R8 x = e0u + s * du, y = e0v + s * dv;
  if (x * x + y * y <= tol2) return false;
  if (take) angle = std::atan2(e0u * e1v - e0v * e1u, e0u * e1u + e0v * e1v);
  return true;
}

constexpr I4 kProductOrder = 2 * cls::kAngleOrder - 1;
constexpr R8 kLargestSweep = 1.75 * kPi;

// c += sign a b, power coefficients.
void addProduct(const R8* a, I4 na, const R8* b, I4 nb, R8 sign, R8* c) {
  for (I4 i = 0; i < na; ++i)
    for (I4 j = 0; j < nb; ++j) c[i + j] += sign * a[i] * b[j];
}

bool straight(const R8* cu, const R8* cv, I4 n, R8 du, R8 dv, R8 l, R8 eps) {
  R8 p[2 * cls::kAngleOrder] = {}, b[2 * cls::kAngleOrder];
  for (I4 k = 1; k < n; ++k) p[k] = (du * cv[k] - dv * cu[k]) / l;
  for (I4 k = 0; k + 1 < n; ++k) p[n + k] = R8(k + 1) * (du * cu[k + 1] + dv * cv[k + 1]) / l;
  domgor(b, p, n, 2);
  for (I4 k = 0; k < n; ++k)
    if (!(std::fabs(b[k]) <= eps) || b[n + k] < 0) return false;
  return true;
}

Shape shapeOf(const R8* cu, const R8* cv, I4 n, R8 eps) {
  Shape shape;
  if (!(eps > 0) || n < 3 || n > cls::kAngleOrder) return shape;
  R8 u1 = 0, v1 = 0, um = 0, vm = 0;
  for (I4 k = 0; k < n; ++k) {
    u1 += cu[k];
    v1 += cv[k];
  }
  cor2d(cu, cv, n, n, 0.5, um, vm);
  const R8 du = u1 - cu[0], dv = v1 - cv[0], l = std::hypot(du, dv);
  if (!(l > 0)) return shape;
  const R8 mu = um - cu[0], mv = vm - cv[0];
  const R8 cross = du * mv - dv * mu;
  if (std::fabs(cross) <= eps * l && straight(cu, cv, n, du, dv, l, eps)) {
    shape.kind = Shape::Straight;
    return shape;
  }
  // the circle through the ends and the middle
  const R8 d = 2 * (mu * dv - mv * du);
  if (d == 0) return shape;
  const R8 m2 = mu * mu + mv * mv, l2 = l * l;
  const R8 ou = (dv * m2 - mv * l2) / d, ov = (mu * l2 - du * m2) / d;
  const R8 c0 = cu[0] + ou, c1 = cv[0] + ov, r = std::hypot(ou, ov);
  if (!std::isfinite(r)) return shape;
  for (const R8 s : {0.25, 0.75}) {
    R8 u = 0, v = 0;
    cor2d(cu, cv, n, n, s, u, v);
    if (!(std::fabs(std::hypot(u - c0, v - c1) - r) <= eps)) return shape;
  }
  R8 x[cls::kAngleOrder] = {}, y[cls::kAngleOrder] = {}, dx[cls::kAngleOrder] = {}, dy[cls::kAngleOrder] = {};
  for (I4 k = 0; k < n; ++k) {
    x[k] = cu[k];
    y[k] = cv[k];
  }
  x[0] -= c0;
  y[0] -= c1;
  for (I4 k = 0; k + 1 < n; ++k) {
    dx[k] = R8(k + 1) * x[k + 1];
    dy[k] = R8(k + 1) * y[k + 1];
  }
  const I4 m = 2 * n - 1;
  R8 p[2 * kProductOrder] = {}, b[2 * kProductOrder];
  addProduct(x, n, x, n, 1, p);
  addProduct(y, n, y, n, 1, p);
  p[0] -= r * r;
  addProduct(x, n, dy, n - 1, 1, p + m);
  addProduct(y, n, dx, n - 1, -1, p + m);
  domgor(b, p, m, 2);
  R8 worst = 0, low = b[m], high = b[m], mean = 0;
  for (I4 k = 0; k < m; ++k) {
    worst = std::max(worst, std::fabs(b[k]));
    low = std::min(low, b[m + k]);
    high = std::max(high, b[m + k]);
    mean += b[m + k];
  }
  const R8 off = worst / r;  // |p - c| - r = (|p - c|^2 - r^2) / (|p - c| + r)
  if (!(off <= eps) || !(r > 2 * off) || !(low > 0 || high < 0)) return shape;
  const R8 sweep = std::fabs(mean / m) / ((r - off) * (r - off));  // the mean of the control values is the integral
  if (!(sweep <= kLargestSweep)) return shape;
  shape = {Shape::Circle, c0, c1, r, low > 0 ? 1 : -1};
  return shape;
}

// The shapes of the arcs seen last, kept by their coefficients and tolerance: the tests of
// points against a face see the same arcs over and over.  Two places a set, the one used
// less recently taken by a new arc.
class Shapes {
 public:
  Shape of(const R8* cu, const R8* cv, I4 n, R8 eps) {
    // the set by the ends' coefficients, which tell arcs apart; the entry by all of them
    std::uint64_t h = std::bit_cast<std::uint64_t>(eps) ^ std::uint64_t(n);
    for (const I4 k : {0, std::min<I4>(1, n - 1), n / 2, std::max<I4>(n - 2, 0), n - 1}) {
      h = (h ^ std::bit_cast<std::uint64_t>(cu[k])) * kMix;
      h = (h ^ std::bit_cast<std::uint64_t>(cv[k])) * kMix;
    }
    const std::size_t set = (h ^ (h >> 29)) % kSets;
    const std::size_t bytes = std::size_t(n) * sizeof(R8);
    for (std::uint8_t way = 0; way < 2; ++way) {
      const Entry& e = entries_[set][way];
      if (e.n == n && std::memcmp(&e.eps, &eps, sizeof eps) == 0 && std::memcmp(e.cu, cu, bytes) == 0 &&
          std::memcmp(e.cv, cv, bytes) == 0) {
        recent_[set] = way;
        return e.shape;
      }
    }
    const std::uint8_t way = recent_[set] ^ 1;
    Entry& e = entries_[set][way];
    recent_[set] = way;
    e.n = n;
    e.eps = eps;
    std::memcpy(e.cu, cu, bytes);
    std::memcpy(e.cv, cv, bytes);
    e.shape = shapeOf(cu, cv, n, eps);
    return e.shape;
  }

 private:
  static constexpr std::uint64_t kMix = 0x100000001b3ULL;
  static constexpr std::size_t kSets = 1024;
  struct Entry {
    I4 n = 0;
    R8 eps = 0;
    R8 cu[cls::kAngleOrder], cv[cls::kAngleOrder];
    Shape shape;
  };
  Entry entries_[kSets][2] = {};
  std::uint8_t recent_[kSets] = {};
};

Shapes& shapes() {
  static Shapes kept;
  return kept;
}

// How (pu, pv) sees the arc of the circle from (us, vs) to (ue, ve): On within sqrt(tol2)
// of it.  The arc and its chord bound the part of the disc on the arc's side of the chord,
// about whose points the arc turns a whole turn more than its chord; a point on the chord
// between the ends sees it under half a turn (Other).  The angle taken with `take`.
View circleAngle(const Shape& c, R8 pu, R8 pv, R8 us, R8 vs, R8 ue, R8 ve, R8 tol2, bool take) {
  View w;
  const R8 au = us - pu, av = vs - pv, bu = ue - pu, bv = ve - pv;
  if (au * au + av * av <= tol2 || bu * bu + bv * bv <= tol2) return w;
  const R8 t = c.turn;
  // from the centre: the ends, the point
  const R8 su = us - c.cu, sv = vs - c.cv, eu = ue - c.cu, ev = ve - c.cv, ru = pu - c.cu, rv = pv - c.cv;
  const R8 du = ue - us, dv = ve - vs, rho = std::sqrt(ru * ru + rv * rv);
  // more than half a turn: the centre on the arc's side of a chord that cannot be short
  const bool major = t * (su * ev - sv * eu) < 0 && du * du + dv * dv > 0.25 * c.r * c.r;
  const bool after = t * (su * rv - sv * ru) >= 0, before = t * (ru * ev - rv * eu) >= 0;
  const bool beside = rho > 0 && (major ? after || before : after && before);  // its foot on the arc
  if (beside && (rho - c.r) * (rho - c.r) <= tol2) return w;
  if (!(rho > 0) && c.r * c.r <= tol2) return w;
  const R8 cross = du * (pv - vs) - dv * (pu - us), dot = au * bu + av * bv;  // of (a, b), the sign exact
  if (cross == 0 && dot < 0) {  // on the chord between the ends
    w.seen = View::Other;
    w.angle = t * kPi;
    return w;
  }
  w.seen = View::Chord;
  w.own = false;
  w.taken[0] = cross;
  w.taken[1] = dot;
  const bool inside = rho < c.r && t * cross < 0;
  w.turns = inside ? c.turn : 0;
  if (take) {
    w.angle = std::atan2(cross, dot);
    if (inside) w.angle += t * kTwoPi;
  }
  return w;
}



View arcSeen(const R8* cu, const R8* cv, I4 n, R8 s0, R8 s1, R8 pu, R8 pv, R8 tol2, R8 us, R8 vs, R8 ue, R8 ve,
             bool take, ArcFacts* facts) {
  View w;
  const auto chord = [&](R8 e0u, R8 e0v, R8 e1u, R8 e1v) {
    if (chordAngle(e0u, e0v, e1u, e1v, tol2, take, w.angle)) w.seen = View::Chord;
    return w;
  };
  if (n == 2) {
    const R8 x0 = cu[0] - pu, y0 = cv[0] - pv, a = cu[1], b = cv[1], l = a * a + b * b;
    w.seen = View::Chord;
    if (!(l > 0)) return w;
    if (segmentNear(cu, cv, s0, s1, pu, pv, tol2)) {
      w.seen = View::On;
      return w;
    }
    if (take) {
      const R8 u0 = x0 + s0 * a, v0 = y0 + s0 * b, u1 = x0 + s1 * a, v1 = y0 + s1 * b;
      w.angle = std::atan2(u0 * v1 - v0 * u1, u0 * u1 + v0 * v1);
    }
    return w;
  }
  const R8 e0u = us - pu, e0v = vs - pv, e1u = ue - pu, e1v = ve - pv;
  // An arc of more coefficients than the work area holds (or of fewer than 2) is seen by
  // its chord.
  bool near = n > 2 && n <= cls::kAngleOrder;
  R8 su = 0, sv = 0;
  if (near) {
    if (facts != nullptr && facts->summed) {
      su = facts->su;
      sv = facts->sv;
    } else {
      for (I4 k = 1; k < n; ++k) {
        su += std::fabs(cu[k]);
        sv += std::fabs(cv[k]);
      }
      if (facts != nullptr) {
        facts->summed = true;
        facts->su = su;
        facts->sv = sv;
      }
    }
    near = std::max(std::fabs(e0u), std::fabs(e1u)) <= su && std::max(std::fabs(e0v), std::fabs(e1v)) <= sv;
  }
  if (!near) return chord(e0u, e0v, e1u, e1v);
  // a straight or circular arc within a hundredth of the tolerance: its closed form
  if (s0 >= 0 && s0 < s1 && s1 <= 1) {
    const R8 eps = 0.01 * std::sqrt(tol2);
    const bool known = facts != nullptr && facts->shaped &&
                       std::bit_cast<std::uint64_t>(facts->eps) == std::bit_cast<std::uint64_t>(eps);
    const Shape shape = known ? facts->shape : shapes().of(cu, cv, n, eps);
    if (facts != nullptr && !known) {
      facts->shaped = true;
      facts->eps = eps;
      facts->shape = shape;
    }
    if (shape.kind == Shape::Straight) return chord(e0u, e0v, e1u, e1v);
    if (shape.kind == Shape::Circle) return circleAngle(shape, pu, pv, us, vs, ue, ve, tol2, take);
  }
  cls::AngleWorkArea& a = cls::angleWorkArea();
  for (I4 k = 0; k < n; ++k) {
    a.x[k] = cu[k];
    a.y[k] = cv[k];
  }
  a.x[0] -= pu;
  a.y[0] -= pv;
  a.n = n;
  a.n1 = n - 1;
  derpol(a.x, n, 2, cls::kAngleOrder, 1, cls::kAngleOrder - 1, a.dx);
  R8 total = 0;
  for (R8 s = s0; s < s1;) {
    R8 x = 0, y = 0, dx = 0, dy = 0, ddx = 0, ddy = 0;
    cor2d(a.x, a.y, n, n, s, x, y);
    const R8 d = x * x + y * y;
    if (d <= tol2) return w;
    cor2d(a.dx, a.dy, n - 1, n - 1, s, dx, dy);
    R8 speed = dx * dx + dy * dy;
    deri2d(a.dx, a.dy, n - 1, n - 1, s, ddx, ddy);
    const R8 bend = ddx * ddx + ddy * ddy;
    R8 next = s1;
    if (speed > 0) next = std::min(s + 0.9 * std::sqrt(d / speed), s1);
    if (bend > 0) {
      speed += bend * (next - s);
      if (speed > 0) next = std::min(s + 0.9 * std::sqrt(d / speed), s1);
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
  w.seen = View::Other;
  w.angle = total;
  return w;
}

}  // namespace

namespace {

// The chain of an edge from its limits and its arcs' facts, arcAt(k, s0, s1) those of arc k
// over [s0, s1] or null where the curve does not hold it; with `kept` the facts are kept
// ones, which arcSeen completes.
template <bool kept, class ArcAt>
bool chainOf(const rec::EdgeLimits& lim, const Arcs& arcs, ArcAt&& arcAt, cls::EdgeChain& chain) {
  const I4 k1 = lim.firstArc, k2 = lim.lastArc;
  ArcFacts* f = arcAt(k1, lim.t1, k1 == k2 ? lim.t2 : 1.0);
  if (f == nullptr) return true;  // no such arc: nothing to see
  Offset e = arcs.offset(f->end);
  if (arcs.onPoint(e)) return false;
  if (!arcs.add(*f, arcs.offset(f->start), e, chain.sum, kept ? f : nullptr)) return false;
  chain.firstEnd = true;
  chain.lastEnd = k1 == k2;
  for (I4 k = k1 + 1; k <= k2; ++k) {
    f = arcAt(k, 0.0, k == k2 ? lim.t2 : 1.0);
    if (f == nullptr) continue;
    const Offset b = arcs.offset(f->start);
    if (arcs.onPoint(b)) return false;
    if (b != e) chain.sum.chord(e, b, TurnSum::Chord::Wrapped);
    e = arcs.offset(f->end);
    if (arcs.onPoint(e)) return false;
    if (!arcs.add(*f, b, e, chain.sum, kept ? f : nullptr)) return false;
    chain.lastEnd = k == k2;
  }
  return true;
}

constexpr I4 kMostKeptArcs = 4096;  // an edge of more arcs is read afresh by each walk

}  // namespace

bool cls::edgeChain(const void* curve, const void* limits, I4 iu, I4 iv, R8 u, R8 v, R8 tol2, EdgeChain& chain) {
  chain = {};
  const auto lim = rec::load<rec::EdgeLimits>(limits);
  const Arcs arcs(static_cast<const std::byte*>(curve), iu, iv, u, v, tol2);
  ArcFacts f;
  return chainOf<false>(lim, arcs, [&](I4 k, R8 s0, R8 s1) { return arcs.facts(k, s0, s1, f) ? &f : nullptr; }, chain);
}

struct cls::ChainReuse::Edge {
  bool made = false, kept = false;
  I4 curveWord = 0, limitsWord = 0;
  rec::EdgeLimits lim{};
  std::vector<ArcFacts> arcs;  // from the first arc on
};

cls::ChainReuse::ChainReuse(const void* area, const I4* curves, const I4* limits, I4 n)
    : area_(static_cast<const std::byte*>(area)), curves_(curves), limits_(limits), n_(n > 0 ? n : 0),
      edges_(std::size_t(n_)) {}

cls::ChainReuse::~ChainReuse() = default;

I4 cls::ChainReuse::placeOf(const void* area, const I4* curves, const I4* limits, I4 n) const {
  if (area != area_ || n < 0) return -1;
  const auto at = [](const I4* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const std::uintptr_t c = at(curves), c0 = at(curves_), l = at(limits), l0 = at(limits_);
  if (c < c0 || l < l0 || c - c0 != l - l0 || (c - c0) % sizeof(I4) != 0) return -1;
  const std::uintptr_t place = (c - c0) / sizeof(I4);
  if (place + std::uintptr_t(n) > std::uintptr_t(n_)) return -1;
  return I4(place);
}

bool cls::ChainReuse::edgeChain(I4 i, I4 iu, I4 iv, R8 u, R8 v, R8 tol2, EdgeChain& chain) {
  const std::byte* curve = area_ + 8 * (I8(curves_[i]) - 1);
  const std::byte* limits = area_ + 8 * (I8(limits_[i]) - 1);
  Edge& e = edges_[std::size_t(i)];
  if (!e.made || e.curveWord != curves_[i] || e.limitsWord != limits_[i]) {
    e = {};
    e.made = true;
    e.curveWord = curves_[i];
    e.limitsWord = limits_[i];
    e.lim = rec::load<rec::EdgeLimits>(limits);
    const I4 k1 = e.lim.firstArc, k2 = std::max(e.lim.lastArc, e.lim.firstArc);
    e.kept = I8(k2) - I8(k1) < kMostKeptArcs;
    if (e.kept) {
      const Arcs reader(curve, 0, 0, 0, 0, 0);
      e.arcs.resize(std::size_t(k2 - k1 + 1));
      for (I4 k = k1; k <= k2; ++k)
        reader.facts(k, k == k1 ? e.lim.t1 : 0.0, k == e.lim.lastArc ? e.lim.t2 : 1.0, e.arcs[std::size_t(k - k1)]);
    }
  }
  if (!e.kept) return cls::edgeChain(curve, limits, iu, iv, u, v, tol2, chain);
  chain = {};
  const Arcs arcs(curve, iu, iv, u, v, tol2);
  const I4 k1 = e.lim.firstArc;
  return chainOf<true>(e.lim, arcs, [&](I4 k, R8, R8) {
    ArcFacts& f = e.arcs[std::size_t(k - k1)];
    return f.found ? &f : nullptr;
  }, chain);
}

namespace {

// The straight arc k of a curve over [s0, s1] as seen from cell (iu, iv): false where the
// curve does not hold it, or it is not a segment of that cell.
// A straight arc as the walk sees it: its coefficients where they are, its span and ends.
struct SegmentView {
  const R8* cu;
  const R8* cv;
  R8 s0, s1, u0, v0, u1, v1;
};

[[gnu::always_inline]] inline bool straightArc(const Arcs& arcs, I4 k, R8 s0, R8 s1, I4 iu, I4 iv, SegmentView& a) {
  ArcRecord r;
  if (!arcs.find(k, r) || r.n != 2 || r.iu != iu || r.iv != iv) return false;
  const ArcPoint b = Arcs::point(r, s0), e = Arcs::point(r, s1);
  a = {r.cu, r.cv, s0, s1, b.u, b.v, e.u, e.v};
  return true;
}

// The straight arcs of the edges read from their records as the walk reaches them.
struct RecordArcs {
  const std::byte* base;
  const std::byte* spanBase;
  const I4* curves;
  const I4* limits;
  I4 iu, iv;

  struct Edge {
    const std::byte* curve;
    rec::EdgeLimits lim;
    I4 count;  // its arcs; none where they are not in order
  };
  [[gnu::always_inline]] Edge edge(I4 j) const {
    Edge e{base + 8 * (I8(curves[j - 1]) - 1), rec::load<rec::EdgeLimits>(spanBase + 8 * (I8(limits[j - 1]) - 1)), 0};
    e.count = e.lim.lastArc < e.lim.firstArc ? -1 : e.lim.lastArc - e.lim.firstArc + 1;
    return e;
  }
  // Its arc i (from 0): false where it is not a segment of the point's cell.
  [[gnu::always_inline]] bool arc(const Edge& e, I4 i, SegmentView& a) const {
    const I4 k = e.lim.firstArc + i;
    const Arcs arcs(e.curve, iu, iv, 0, 0, 0);
    return straightArc(arcs, k, k == e.lim.firstArc ? e.lim.t1 : 0.0, k == e.lim.lastArc ? e.lim.t2 : 1.0, iu, iv, a);
  }
};

// The same arcs kept.
struct KeptArcs {
  const cls::StraightLoop& loop;

  struct Edge {
    const cls::StraightArc* at;
    I4 count;
  };
  Edge edge(I4 j) const { return {loop.arcs + loop.first[j - 1], loop.count[j - 1]}; }
  bool arc(const Edge& e, I4 i, SegmentView& a) const {
    const cls::StraightArc& k = e.at[i];
    a = {k.cu, k.cv, k.s0, k.s1, k.u0, k.v0, k.u1, k.v1};
    return true;
  }
};

// straightLoop's walk, the arcs of its edges taken from `arcs`.
template <class Source>
cls::StraightView straightWalk(const Source& arcs, const I4* senses, I4 m, I4 iu, I4 iv, R8 u, R8 v, R8 tol2,
                               Offset a, I4& turns) {
  using cls::StraightView;
  // Each edge as its chain sees it (its arcs' chords and the gaps between them), then the
  // walk's joins: the gap from the previous edge's end, the edge forwards or backwards.
  const auto offset = [&](R8 pu, R8 pv) { return offsetTo({pu, pv, iu, iv}, iu, iv, u, v); };
  const auto onPoint = [&](const Offset& o) { return o.squared() <= tol2; };
  turns = 0;
  Offset first{0, 0};
  for (I4 j = 1; j <= m; ++j) {
    if (a.squared() <= tol2) return StraightView::On;
    const typename Source::Edge edge = arcs.edge(j);
    if (edge.count < 0) return StraightView::Unsure;
    I4 edgeTurns = 0;
    Offset start{0, 0}, end{0, 0};
    for (I4 i = 0; i < edge.count; ++i) {
      SegmentView r;
      if (!arcs.arc(edge, i, r)) return StraightView::Unsure;
      const Offset b = offset(r.u0, r.v0), e = offset(r.u1, r.v1);
      if (i == 0) {
        start = b;
      } else {
        if (onPoint(b)) return StraightView::On;
        if (b != end) {
          if (!TurnSum::crossings(end, b, edgeTurns)) return StraightView::Unsure;
        } else if (!b.same(end)) {
          return StraightView::Unsure;
        }
      }
      if (onPoint(e) || segmentNear(r.cu, r.cv, r.s0, r.s1, u, v, tol2)) return StraightView::On;
      if (!TurnSum::crossings(b, e, edgeTurns)) return StraightView::Unsure;
      end = e;
    }
    const bool back = senses[j - 1] == -1;
    const Offset b = back ? end : start;
    if (b.squared() <= tol2) return StraightView::On;
    if (b != a) {
      if (cls::onChord(a, b, tol2)) return StraightView::On;
      if (!TurnSum::crossings(a, b, turns)) return StraightView::Unsure;
      if (j == 1) first = a;
    } else if (j == 1) {
      first = b;
    } else if (!b.same(a)) {
      return StraightView::Unsure;
    }
    turns += back ? -edgeTurns : edgeTurns;
    a = back ? start : end;
  }
  return m < 1 || a.same(first) ? StraightView::Off : StraightView::Unsure;
}

}  // namespace

cls::StraightView cls::straightLoop(const void* area, const void* spans, const I4* curves, const I4* limits,
                                    const I4* senses, I4 m, I4 iu, I4 iv, R8 u, R8 v, R8 tol2, Offset a, I4& turns) {
  const RecordArcs arcs{static_cast<const std::byte*>(area), static_cast<const std::byte*>(spans), curves, limits, iu,
                        iv};
  return straightWalk(arcs, senses, m, iu, iv, u, v, tol2, a, turns);
}

cls::StraightView cls::straightLoop(const StraightLoop& loop, R8 u, R8 v, R8 tol2, I4& turns) {
  const Offset a = offsetTo({loop.u, loop.v, loop.iu, loop.iv}, 1, 1, u, v);
  return straightWalk(KeptArcs{loop}, loop.senses, loop.m, 1, 1, u, v, tol2, a, turns);
}

bool cls::straightArcs(const void* curve, const void* limits, std::pmr::vector<StraightArc>& arcs) {
  const auto lim = rec::load<rec::EdgeLimits>(limits);
  if (lim.lastArc < lim.firstArc) return false;
  const Arcs reader(static_cast<const std::byte*>(curve), 1, 1, 0, 0, 0);
  for (I4 k = lim.firstArc; k <= lim.lastArc; ++k) {
    SegmentView a;
    if (!straightArc(reader, k, k == lim.firstArc ? lim.t1 : 0.0, k == lim.lastArc ? lim.t2 : 1.0, 1, 1, a))
      return false;
    arcs.push_back({{a.cu[0], a.cu[1]}, {a.cv[0], a.cv[1]}, a.s0, a.s1, a.u0, a.v0, a.u1, a.v1});
  }
  return true;
}

extern "C" {

void facau0(cV curve, cV limits, cI iu, cI iv, cR u, cR v, cR tol2, R angle, I onBoundary) {
  cls::EdgeChain chain;
  const bool off = cls::edgeChain(curve, limits, iu, iv, u, v, tol2, chain);
  onBoundary = off ? 0 : 1;
  angle = off ? chain.sum.angle() : 0.0;
}

void facau1(const R8* cu, const R8* cv, cI n, cR s0, cR s1, cR pu, cR pv, cR tol2, R angle, cR us, cR vs, cR ue,
            cR ve, I onBoundary) {
  const View w = arcSeen(cu, cv, n, s0, s1, pu, pv, tol2, us, vs, ue, ve, true);
  onBoundary = w.seen == View::On ? 1 : 0;
  angle = w.seen == View::On ? 0.0 : w.angle;
}

R8 facau2(cR s) {
  const cls::AngleWorkArea& w = cls::angleWorkArea();
  const R8 x = horner(w.x, w.n, s), y = horner(w.y, w.n, s);
  const R8 dx = horner(w.dx, w.n1, s), dy = horner(w.dy, w.n1, s);
  return (x * dy - y * dx) / (x * x + y * y);
}

}  // extern "C"
