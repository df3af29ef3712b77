// Points, tangents and feet on conics and plane-section segments, and their curves in
// space: canpt, cantan, limcop, xptca2, cancrt, lncr1, and the room the curves take: canal.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "geometry/feet.h"
#include "geometry/fit.h"
#include "geometry/general.h"
#include "geomrec.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;
using geo::Words;

// Evaluates conics and straight plane-section records, finds the foot of a point on them and turns
// them into space curves. The entry points that take either form let segmentOf decide first and
// read the record as a conic only when it is not straight. Points and tangents come from pointOf,
// feet from parameterOf, which starts in closed form and refines by Newton. Curves come from
// conicArcs, which cancrt (through conicCurve) and canal share, so that the room canal reports
// follows the same fit as the arcs cancrt writes. A caller sizes its buffer with canal before
// calling cancrt. The extern "C" routines return 0 on success and 1 on refusal.
constexpr R8 kTwoPi = 2.0 * std::numbers::pi;

void put3(R8* out, const Point3& p) { std::memcpy(out, p.data(), sizeof(R8) * 3); }

// A straight plane-section record: P + t D.
struct Segment {
  Point3 d, p;
  // Parameter range on P + t D, filled from the record's t1 and t2 in that order: t0 here is the
  // record's t1, and t1 here is its t2.
  R8 t0, t1;
};
// An empty result means "not straight", not an error: callers then go on to read the same record
// as a conic.
std::optional<Segment> segmentOf(const void* record) {
  if (!rec::PlaneSectionRecord::straight(record)) return std::nullopt;
  const auto l = rec::load<rec::LineRecord>(record, rec::PlaneSectionRecord::kLineWord);
  const auto t = rec::load<rec::LineParameters>(record, rec::PlaneSectionRecord::kParametersWord);
  return Segment{{l.direction[0], l.direction[1], l.direction[2]}, {l.origin[0], l.origin[1], l.origin[2]}, t.t1, t.t2};
}

// The conic in its own axes: x'(t), y'(t) and their derivatives.
struct Conic {
  rec::CanonicalCurveRecord c;
  // Holds a placeholder 1.0 for a parabola, whose formulas use only c.a.
  R8 b;  // the other semi-axis (ellipse, hyperbola)
  enum class Kind { Ellipse, Parabola, Hyperbola } kind;

  // Refuses a negative e, a non-positive a and non-finite shape values, but leaves t1 and t2
  // unchecked: whoever uses the range must test it.
  static std::optional<Conic> of(const void* record) {
    const auto c = rec::load<rec::CanonicalCurveRecord>(record);
    if (!std::isfinite(c.e) || !std::isfinite(c.a) || !std::isfinite(c.cx) || !std::isfinite(c.cy) ||
        !std::isfinite(c.phi) || c.e < 0.0 || !(c.a > 0.0))
      return std::nullopt;
    // Tested before the other two kinds, so that an e within 1e-12 of 1 does not give a vanishing
    // b, by which footParameter divides.
    if (std::fabs(c.e - 1.0) <= 1e-12) return Conic{c, 1.0, Kind::Parabola};
    // For example e = 0.6 and a = 5 give b = 5 * 0.8 = 4; e = 0 gives b = a, a circle.
    if (c.e < 1.0) return Conic{c, c.a * std::sqrt(1.0 - c.e * c.e), Kind::Ellipse};
    return Conic{c, c.a * std::sqrt(c.e * c.e - 1.0), Kind::Hyperbola};
  }
  // Derivative of order k (0..2) of (x', y').
  std::array<R8, 2> local(R8 t, I4 k) const {
    switch (kind) {
      case Kind::Parabola:
        // The axis of the parabola is x', with x' = a t^2 and y' = a t, so t is simply y' / a.
        return k == 0 ? std::array<R8, 2>{c.a * t * t, c.a * t} : k == 1 ? std::array<R8, 2>{2.0 * c.a * t, c.a}
                                                                         : std::array<R8, 2>{2.0 * c.a, 0.0};
      case Kind::Ellipse: {
        const R8 cs = std::cos(t), sn = std::sin(t);
        return k == 0 ? std::array<R8, 2>{c.a * cs, b * sn} : k == 1 ? std::array<R8, 2>{-c.a * sn, b * cs}
                                                                     : std::array<R8, 2>{-c.a * cs, -b * sn};
      }
      case Kind::Hyperbola: {
        const R8 ch = std::cosh(t), sh = std::sinh(t);
        // cosh and sinh swap at each derivative, so order 2 repeats order 0. With a > 0 only the
        // branch on the positive x' side is described.
        return k % 2 == 0 ? std::array<R8, 2>{c.a * ch, b * sh} : std::array<R8, 2>{c.a * sh, b * ch};
      }
    }
    return {0.0, 0.0};
  }
  // True for the kind, even when t1..t2 covers only part of the turn; it tells callers that t is
  // periodic by two pi.
  bool closed() const { return kind == Kind::Ellipse; }
  // The range callers use for an unbounded branch.
  std::pair<R8, R8> classRange() const {
    const R8 big = geo::tol(3);
    if (kind == Kind::Hyperbola) {
      // For large t, a cosh t is about a e^t / 2, so this m brings x' to about big: a = 1 and big
      // = 1000 give m = ln 2000 = 7.6. The max keeps the logarithm positive when a is larger than
      // 2 big.
      const R8 m = std::log(std::max(2.0 * big / c.a, 1.0 + 1e-9));
      return {-m, m};
    }
    if (kind == Kind::Parabola) {
      // Solves a m^2 = big: a = 10 and big = 1000 give m = 10.
      const R8 m = std::sqrt(big / c.a);
      return {-m, m};
    }
    // A million turns either way, so that clamping to this range leaves ordinary angles as they
    // are.
    return {-kTwoPi * 1e6, kTwoPi * 1e6};
  }
};

// The point's coordinates in the conic's axes (its projection on the plane).
std::array<R8, 2> localOf(const Conic& k, const rec::PlaneRecord& f, const Point3& x) {
  const Point3 d = geo::sub(x, f.origin());
  // Only the u and v components are kept, so the point's height over the plane drops out here.
  const R8 a = geo::dot(d, f.u()) - k.c.cx, b = geo::dot(d, f.v()) - k.c.cy;
  // A circle's phi is ignored, so its parameter counts from the frame's u axis.
  const R8 cp = k.c.e == 0.0 ? 1.0 : std::cos(k.c.phi), sp = k.c.e == 0.0 ? 0.0 : std::sin(k.c.phi);
  return {a * cp + b * sp, -a * sp + b * cp};
}

// Conic parameter of the foot of a point given in the conic's axes: closed-form start,
// then Newton on the squared distance.
R8 footParameter(const Conic& k, const std::array<R8, 2>& q) {
  R8 t = 0.0;
  switch (k.kind) {
    case Conic::Kind::Ellipse:
      // Exact for a point on the ellipse; elsewhere only a start for the iteration. The hyperbola
      // and parabola starts likewise invert y'(t).
      t = std::atan2(q[1] / k.b, q[0] / k.c.a);
      break;
    case Conic::Kind::Hyperbola:
      t = std::asinh(q[1] / k.b);
      break;
    case Conic::Kind::Parabola:
      t = q[1] / k.c.a;
      break;
  }
  for (int it = 0; it < 10; ++it) {
    const auto c0 = k.local(t, 0), c1 = k.local(t, 1), c2 = k.local(t, 2);
    const R8 rx = c0[0] - q[0], ry = c0[1] - q[1];
    // g and h are half the first and second derivatives of the squared distance, so -g / h is the
    // Newton step.
    const R8 g = rx * c1[0] + ry * c1[1];
    R8 h = c1[0] * c1[0] + c1[1] * c1[1] + rx * c2[0] + ry * c2[1];
    // Far on the concave side the second derivative can be zero or negative and Newton would head
    // for a maximum. Dropping the curvature terms leaves a positive h and a downhill step. At the
    // centre of a circle g = 0 and h = a^2 - a^2 = 0; with h = a^2 the step is 0 and t stays at
    // its start, 0.
    if (!(h > 0.0)) h = c1[0] * c1[0] + c1[1] * c1[1];
    if (!(h > 1e-300)) break;
    // At most half a unit of t per step, so that a poor quadratic model cannot throw the iteration
    // far along the curve.
    const R8 step = std::clamp(-g / h, -0.5, 0.5);
    t += step;
    if (std::fabs(step) < 1e-15 * (1.0 + std::fabs(t))) break;
  }
  return t;
}

// Parameter of the foot of x on the whole line or conic: it is not clamped to the record's range,
// so callers may get a t past its ends. Empty for a direction of no length or an unusable conic.
std::optional<R8> parameterOf(const void* record, const void* frame, const Point3& x) {
  if (const auto s = segmentOf(record)) {
    const R8 dd = geo::dot(s->d, s->d);
    if (!(dd > 1e-300)) return std::nullopt;
    // Dividing by D.D makes t count in lengths of D, which need not be a unit vector: D = (2,0,0),
    // P = 0 and x = (3,1,0) give 6 / 4 = 1.5.
    return geo::dot(geo::sub(x, s->p), s->d) / dd;
  }
  const auto k = Conic::of(record);
  if (!k) return std::nullopt;
  R8 t = footParameter(*k, localOf(*k, geo::plane(frame), x));
  if (k->closed()) {
    const R8 t1 = k->c.t1;
    // Brings t into [t1, t1 + two pi). With t1 = 3 and t = -1, fmod gives -4 and t is -1 again;
    // adding a turn gives 5.28.
    t = t1 + std::fmod(t - t1, kTwoPi);
    if (t < t1) t += kTwoPi;
    // Adding a turn to a t just below t1 can round up to t1 + two pi itself, which the half-open
    // range excludes.
    if (t >= t1 + kTwoPi) t -= kTwoPi;
  }
  return t;
}

// Order 0 gives the point, any other order the first derivative. The derivative is not normalised:
// on a segment it is D itself.
std::optional<Point3> pointOf(const void* record, const void* frame, R8 t, I4 order) {
  if (const auto s = segmentOf(record)) return order == 0 ? geo::add(s->p, geo::scale(s->d, t)) : s->d;
  return order == 0 ? geo::conicPoint(record, frame, t) : geo::conicDerivative(record, frame, t);
}

// The conic over its range as SpaceArcs of order 10 (quarter turns or less for closed
// conics, one span for the others), halved until within TOL(1)/10.  The fit is made in the
// conic's plane (the frame's parameters) and carried into space exactly, so that the arcs
// and their number do not depend on the frame; none when the branch is shorter than TOL(2).
std::optional<std::vector<Words>> conicArcs(const void* record, const void* frame) {
  const auto k = Conic::of(record);
  if (!k || !std::isfinite(k->c.t1) || !std::isfinite(k->c.t2)) return std::nullopt;
  const auto [lo, hi] = k->classRange();
  // The clamp bounds the sentinel-sized ranges of open branches before fitting. t1 > t2 is
  // allowed: the arcs then run from t1 down to t2, and only the length integral sorts its bounds.
  const R8 t1 = std::clamp(k->c.t1, lo, hi), t2 = std::clamp(k->c.t2, lo, hi);
  const rec::PlaneRecord flat{0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  const auto inPlane = [&](R8 t) { return geo::conicPoint(record, &flat, t).value_or(Point3{}); };
  const R8 arcLength = geo::integrate(
      [&](R8 t) { return geo::norm(geo::conicDerivative(record, &flat, t).value_or(Point3{})); }, std::min(t1, t2),
      std::max(t1, t2));
  std::vector<Words> arcs;
  // Too short is an empty list, which callers must tell apart from nullopt, the result for an
  // unusable record or a failed fit.
  if (arcLength < geo::tol(2)) return arcs;
  const I4 spans = k->closed() ? geomrec::quarterSpans(t1, t2) : 1;
  const R8 limit = geo::tol(1) / 10;
  const auto f = geo::plane(frame);
  for (I4 i = 0; i < spans; ++i) {
    // The end of span i and the start of span i + 1 come from the same expression, so neighbouring
    // spans meet at the same parameter.
    const R8 a = t1 + (t2 - t1) * R8(i) / R8(spans), b = t1 + (t2 - t1) * R8(i + 1) / R8(spans);
    auto piece = geo::fitSpaceArcs(inPlane, a, b, limit);
    if (piece.empty()) return std::nullopt;
    for (Words& p : piece) {
      // X = O + x U + y V, coefficient by coefficient
      const I4 n = rec::load<rec::ArcHeader>(p.data()).order;
      for (I4 m = 1; m <= n; ++m) {
        // Both x and y must be read before the loop below, which writes the space coordinates over
        // the same coefficients.
        const R8 x = rec::f64w(p.data(), rec::SpaceArc::coefWord(n, 0, m));
        const R8 y = rec::f64w(p.data(), rec::SpaceArc::coefWord(n, 1, m));
        const Point3 q = geo::add(geo::scale(f.u(), x), geo::scale(f.v(), y));
        // Only the constant coefficient takes the origin; adding it to higher ones would shift the
        // arc by an amount that grows with t.
        const Point3 at = m == 1 ? geo::add(f.origin(), q) : q;
        for (I4 c = 0; c < 3; ++c) rec::setF64w(p.data(), rec::SpaceArc::coefWord(n, c, m), at[std::size_t(c)]);
      }
      // Has to follow the rewriting, since the fitted in-plane coefficients have just been
      // replaced by those in space.
      geo::finishSpaceArc(p.data());
      arcs.push_back(std::move(p));
    }
  }
  return arcs;
}

}  // namespace

std::optional<R8> geo::conicLength(const void* canonical) {
  const auto k = canonical ? Conic::of(canonical) : std::nullopt;
  if (!k || !std::isfinite(k->c.t1) || !std::isfinite(k->c.t2)) return std::nullopt;
  // A circle has constant speed a, so its length needs no integration: a = 2 over 0..pi gives
  // 6.28.
  if (k->c.e == 0.0) return k->c.a * std::fabs(k->c.t2 - k->c.t1);
  const rec::PlaneRecord flat{0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  // The range is taken as it stands, without the clamp of conicArcs; the sorted bounds make the
  // length the same for a reversed range.
  return geo::integrate([&](R8 t) { return geo::norm(geo::conicDerivative(canonical, &flat, t).value_or(Point3{})); },
                        std::min(k->c.t1, k->c.t2), std::max(k->c.t1, k->c.t2), 1e-12);
}

// Does not test for a straight record, so that must be done beforehand, as cancrt does.
std::optional<Words> geo::conicCurve(const void* canonical, const void* frame) {
  if (!canonical || !frame) return std::nullopt;
  const auto arcs = conicArcs(canonical, frame);
  if (!arcs) return std::nullopt;
  return geo::curveRecord(*arcs);
}

extern "C" {

I4 canpt(cV record, cV frame, cR t, R8* point) {
  if (!record || !frame || !point) return 1;
  const auto p = pointOf(record, frame, t, 0);
  if (!p) return 1;
  put3(point, *p);
  return 0;
}

// Gathers the results before writing, so a failure at any parameter leaves the caller's array
// untouched. A count of 0 succeeds even with null arrays.
I4 cantan(cV record, cV frame, cI count, const R8* parameters, R8* tangents) {
  if (!record || !frame || count < 0 || (count > 0 && (!parameters || !tangents))) return 1;
  std::vector<Point3> out;
  for (I4 i = 0; i < count; ++i) {
    const auto d = pointOf(record, frame, parameters[i], 1);
    if (!d) return 1;
    out.push_back(*d);
  }
  for (I4 i = 0; i < count; ++i) put3(tangents + 3 * std::size_t(i), out[std::size_t(i)]);
  return 0;
}

// As in cantan, nothing is written unless every point succeeds. `points` must be non-null even for
// a count of 0.
I4 limcop(const R8* points, cV record, cV frame, cI count, R8* parameters) {
  if (!points || !record || !frame || count < 0 || (count > 0 && !parameters)) return 1;
  std::vector<R8> out;
  for (I4 i = 0; i < count; ++i) {
    const auto t = parameterOf(record, frame, {points[3 * i], points[3 * i + 1], points[3 * i + 2]});
    if (!t) return 1;
    out.push_back(*t);
  }
  std::copy(out.begin(), out.end(), parameters);
  return 0;
}

// The distance is measured in space, so it includes the height over the plane that the parameter
// search ignores. `foot` may be null; outputs are set only on success.
I4 xptca2(const R8* point, cV record, cV frame, cI /*mode*/, R parameter, R8* foot, R distance) {
  if (!point || !record || !frame) return 1;
  const Point3 x{point[0], point[1], point[2]};
  const auto t = parameterOf(record, frame, x);
  if (!t) return 1;
  const auto f = pointOf(record, frame, *t, 0);
  if (!f) return 1;
  parameter = *t;
  if (foot) put3(foot, *f);
  distance = geo::distance(x, *f);
  return 0;
}

// Writes one arc of order 2 that runs over 0..1: direction (1,0,0) from the origin with t1 = 2 and
// t2 = 5 gives the start (2,0,0) and the step (3,0,0). `limits` may be null, `curve` may not.
I4 lncr1(cV line, cV parameters, I length, V curve, V limits) {
  if (!line || !parameters || !curve) return 1;
  const auto l = rec::load<rec::LineRecord>(line);
  const auto p = rec::load<rec::LineParameters>(parameters);
  const Point3 d{l.direction[0], l.direction[1], l.direction[2]}, o{l.origin[0], l.origin[1], l.origin[2]};
  if (!(geo::norm(d) > 1e-300) || !std::isfinite(p.t1) || !std::isfinite(p.t2)) return 1;
  const Point3 start = geo::add(o, geo::scale(d, p.t1));
  const Point3 along = geo::scale(d, p.t2 - p.t1);
  Words arc(std::size_t(rec::SpaceArc::words(2)), 0);
  rec::store(arc.data(), rec::ArcHeader{I2(rec::SpaceArc::words(2)), 2, 2, 0});
  for (I4 k = 0; k < 3; ++k) {
    rec::setF64w(arc.data(), rec::SpaceArc::coefWord(2, k, 1), start[std::size_t(k)]);
    rec::setF64w(arc.data(), rec::SpaceArc::coefWord(2, k, 2), along[std::size_t(k)]);
  }
  geo::finishSpaceArc(arc.data());
  const Words w = geo::curveRecord({arc});
  std::memcpy(curve, w.data(), w.size() * 8);
  if (limits) rec::store(limits, rec::EdgeLimits{1, 1, 0, 0.0, 1.0});
  // Counts 8-byte words of the curve alone; the limits are not included, unlike in canal's size.
  length = I4(w.size());
  return 0;
}

I4 cancrt(cV record, cV frame, V curve, V limits, I length) {
  host::ensureInit();
  if (!record || !frame || !curve) return 1;
  if (const auto s = segmentOf(record)) {
    const rec::LineRecord l{{s->d[0], s->d[1], s->d[2]}, {s->p[0], s->p[1], s->p[2]}};
    // The parameters go over unchanged, so a reversed range yields a reversed arc.
    const rec::LineParameters t{s->t0, s->t1, 0.0};
    return lncr1(&l, &t, length, curve, limits);
  }
  const auto w = geo::conicCurve(record, frame);
  if (!w) return 1;
  std::memcpy(curve, w->data(), w->size() * 8);
  // The whole curve: from fraction 0 of arc 1 to fraction 1 of the last arc.
  if (limits) rec::store(limits, rec::EdgeLimits{1, rec::load<rec::CurveHead>(w->data()).arcs, 0, 0.0, 1.0});
  length = I4(w->size());
  return 0;
}

// Room in words for the curve and its limits together. `size` is zeroed first, so it reads 0 after
// a refusal.
I4 canal(cV record, cI bounded, I size) {
  host::ensureInit();
  size = 0;
  if (!record) return 1;
  constexpr I4 kLimitWords = rec::EdgeLimits::kWords;
  if (segmentOf(record)) {
    // The range does not matter here: a segment becomes a single arc of order 2 whatever its
    // length.
    size = 1 + rec::SpaceArc::words(2) + kLimitWords;
    return 0;
  }
  const auto k = Conic::of(record);
  if (!k) return 1;
  auto c = rec::load<rec::CanonicalCurveRecord>(record);
  // Replaces t1 and t2 in the local copy only, so an unbounded conic may hold unusable values
  // there.
  if (bounded == 0) {
    // the range the callers put in an unbounded copy
    if (k->closed()) {
      c.t1 = 0.0;
      c.t2 = kTwoPi;
    } else {
      const auto [lo, hi] = k->classRange();
      c.t1 = lo;
      c.t2 = hi;
    }
  }
  // the arcs do not depend on the frame: they are fitted in the conic's plane
  const rec::PlaneRecord frame{0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  // Runs the full fit just to count words, because the number of halvings is known only once the
  // fit has been made.
  const auto arcs = conicArcs(&c, &frame);
  if (!arcs) return 1;
  I4 words = 1;
  for (const Words& a : *arcs) words += I4(a.size());
  size = words + kLimitWords;
  return 0;
}

}  // extern "C"
