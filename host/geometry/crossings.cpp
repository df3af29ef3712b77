// Crossings and common pieces of two curves on one support: xarart, xararp, xaratf,
// xarapf, xarard; the crossings of a stretch with itself, xarapa, and of two curves in
// space, xelel1.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "geometry/eval.h"
#include "geometry/general.h"
#include "geometry/intersect.h"
#include "geometry/kept.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;

constexpr I4 kIerRoom = 50, kIerKind = 27, kIerMemory = 36;

// A stretch of a curve of kind 249 on its support, or of a space curve (no support record),
// read by stretch position: arc k (from 0 in the stretch) over [t0, t1] is positions
// k .. k + 1.
struct Curve {
  // made in place by curveOf and spaceCurveOf, its lists left for them to fill (not zeroed)
  Curve() {}  // NOLINT(modernize-use-equals-default): `= default` would zero the lists

  geo::Support support{};
  geo::Stretch st;
  I4 firstArc = 1;
  // The first arcs of the stretch read once: a straight one (of degree one in its parameter,
  // on a plane or in space) as its point at the low end of its range and its constant
  // derivative, so that its point at t is o + (t - lo) v.
  static constexpr std::size_t kRead = 2;
  struct Line {
    bool straight = false;
    Point3 o{}, v{};
  };
  std::array<Line, kRead> lines{};

  bool space() const { return support.record == nullptr; }
  std::size_t arcs() const { return st.used.size(); }
  const std::byte* arc(std::size_t k) const { return st.arcs[st.used[k].index].arc; }
  const Line* line(std::size_t k) const { return k < kRead && lines[k].straight ? &lines[k] : nullptr; }
  Point3 point(std::size_t k, R8 t) const {
    if (const Line* l = line(k)) return geo::add(l->o, geo::scale(l->v, t - lo(k)));
    return space() ? geo::spaceArcEval(arc(k), t) : geo::uvImage(support, arc(k), t, 0).value_or(Point3{});
  }
  Point3 derivative(std::size_t k, R8 t) const {
    if (const Line* l = line(k)) return l->v;
    return space() ? geo::spaceArcEval(arc(k), t, 1) : geo::uvImage(support, arc(k), t, 1).value_or(Point3{});
  }
  // The point and the derivative in one pass.
  std::array<Point3, 2> jet(std::size_t k, R8 t) const {
    if (const Line* l = line(k)) return {geo::add(l->o, geo::scale(l->v, t - lo(k))), l->v};
    if (space()) return {geo::spaceArcEval(arc(k), t), geo::spaceArcEval(arc(k), t, 1)};
    const auto j = geo::uvImageJet(support, arc(k), t, 1);
    if (!j) return {Point3{}, Point3{}};
    return {(*j)[0], (*j)[1]};
  }
  bool straight(std::size_t k) const { return k < kRead ? lines[k].straight : straightArc(k); }
  bool straightArc(std::size_t k) const {
    return space() ? rec::load<rec::ArcHeader>(arc(k)).order <= 2 : geo::uvArcStraight(support, arc(k));
  }
  // Reads the first arcs once the stretch is known.
  void readLines() {
    for (std::size_t k = 0; k < arcs() && k < kRead; ++k)
      if (straightArc(k)) {
        const auto [o, v] = jet(k, lo(k));
        lines[k] = {true, o, v};
      }
  }
  R8 lo(std::size_t k) const { return std::min(st.used[k].t0, st.used[k].t1); }
  R8 hi(std::size_t k) const { return std::max(st.used[k].t0, st.used[k].t1); }
  const geo::StretchArc& used(std::size_t k) const { return st.used[k]; }
  R8 position(std::size_t k, R8 t) const {
    const auto& u = st.used[k];
    return R8(k) + (u.t1 != u.t0 ? (t - u.t0) / (u.t1 - u.t0) : 0.0);
  }
  std::pair<std::size_t, R8> at(R8 s) const {
    const R8 c = std::clamp(s, 0.0, R8(arcs()));
    std::size_t k = std::min(arcs() - 1, std::size_t(std::floor(c)));
    const auto& u = st.used[k];
    return {k, u.t0 + (c - R8(k)) * (u.t1 - u.t0)};
  }
  Point3 pointAt(R8 s) const {
    const auto [k, t] = at(s);
    return point(k, t);
  }
  I4 arcNumber(std::size_t k) const { return firstArc + I4(k); }

  // An arc of degree one along an iso line of its cell on a grid whose patch is of degree
  // one along that line (u constant on a patch affine in v, or v constant on one affine in
  // u): its image is a segment, its point affine in the arc's parameter.
  bool imageStraight(std::size_t k) const {
    if (space() || support.type != geo::kLimitedSurface) return false;
    const std::byte* a = arc(k);
    const auto h = rec::load<rec::UvArc>(a);
    const I4 n = h.header.order;
    if (n < 2 || n > rec::kMaxArcOrder) return false;
    for (I4 m = 3; m <= n; ++m)
      if (rec::f64w(a, rec::UvArc::uWord(m)) != 0.0 || rec::f64w(a, rec::UvArc::vWord(n, m)) != 0.0) return false;
    const bool alongV = rec::f64w(a, rec::UvArc::uWord(2)) == 0.0, alongU = rec::f64w(a, rec::UvArc::vWord(n, 2)) == 0.0;
    if (alongU == alongV) return false;  // a point, or across both parameters
    const I4 w = rec::patchWord(support.record, h.iu, h.iv);
    if (w == 0) return false;
    const std::byte* patch = rec::word(support.record, w);
    const auto head = rec::load<rec::PatchRecord>(patch);
    for (I4 c = 1; c <= 3; ++c)
      for (I4 j = 1; j <= head.cv; ++j)
        for (I4 i = 1; i <= head.cu; ++i)
          if ((alongV ? j : i) >= 3 && rec::f64w(patch, rec::PatchRecord::coefWord(head.cu, head.cv, i, j, c)) != 0.0)
            return false;
    return true;
  }

  // The points footOn samples arc k at (its two ends for an arc straight in space or whose
  // image is a segment, else 17 steps of its range) and the longest step between them,
  // made on first use; in place for a few arcs.
  static constexpr int kSteps = 16;
  struct Samples {
    bool made;
    bool segment;  // the two ends alone
    std::array<Point3, kSteps + 1> points;
    R8 step;
  };
  const Samples& samples(std::size_t k) const {
    if (sampled_.size() != arcs()) {
      sampled_.clear();
      sampled_.resize(arcs());  // each value-initialised: not made
    }
    Samples& s = sampled_[k];
    if (s.made) return s;
    const R8 t0 = lo(k), t1 = hi(k);
    s.segment = straight(k) || imageStraight(k);
    if (s.segment) {
      s.points[0] = point(k, t0);
      s.points[1] = point(k, t1);
    } else {
      Point3 prev = point(k, t0);
      for (int j = 0; j <= kSteps; ++j) {
        const Point3 q = point(k, t0 + (t1 - t0) * j / R8(kSteps));
        s.step = std::max(s.step, geo::distance(prev, q));
        s.points[std::size_t(j)] = q;
        prev = q;
      }
    }
    s.made = true;
    return s;
  }
  mutable geo::SmallList<Samples, 2> sampled_;  // sized on first use
};

// The curve made in place, its stretch read straight into it.
std::optional<Curve> curveOf(const void* support, I4 type, const void* curve, const void* limits) {
  std::optional<Curve> c(std::in_place);
  if (!geo::uvStretch(curve, limits, c->st) || !support) return std::nullopt;
  if (type == geo::kLimitedSurface)
    for (const auto& a : c->st.arcs) {
      const auto h = rec::load<rec::UvArc>(a.arc);
      if (rec::patchWord(support, h.iu, h.iv) == 0) return std::nullopt;
    }
  c->support = {support, type};
  c->firstArc = rec::load<rec::EdgeLimits>(limits).firstArc;
  c->readLines();
  return c;
}

// A stretch of one arc straight on a plane, read from its records without a Curve (no
// stretch lists, no samples): the arc's line as Curve reads it, the used range (t0 to t1 in
// the stretch's direction) and the arc's number.  It answers what the closed form of two
// straight stretches asks of a curve as a Curve of that one straight arc answers it.
struct LineStretch {
  Curve::Line l;
  R8 t0, t1;
  I4 firstArc;

  static constexpr std::size_t arcs() { return 1; }
  static constexpr bool space() { return false; }
  R8 lo(std::size_t) const { return std::min(t0, t1); }
  R8 hi(std::size_t) const { return std::max(t0, t1); }
  geo::StretchArc used(std::size_t) const { return {0, t0, t1}; }
  const Curve::Line* line(std::size_t) const { return &l; }
  Point3 point(std::size_t k, R8 t) const { return geo::add(l.o, geo::scale(l.v, t - lo(k))); }
  Point3 derivative(std::size_t, R8) const { return l.v; }
  R8 position(std::size_t k, R8 t) const { return R8(k) + (t1 != t0 ? (t - t0) / (t1 - t0) : 0.0); }
  std::pair<std::size_t, R8> at(R8 s) const {
    const R8 c = std::clamp(s, 0.0, 1.0);
    return {0, t0 + c * (t1 - t0)};
  }
  Point3 pointAt(R8 s) const {
    const auto [k, t] = at(s);
    return point(k, t);
  }
  I4 arcNumber(std::size_t k) const { return firstArc + I4(k); }
};

// The stretch of a curve on a plane (its record read) where curveOf would make a Curve of
// one straight arc of it; nullopt for any other stretch.
std::optional<LineStretch> lineStretch(const geo::Support& support, const rec::PlaneRecord& plane, const void* curve,
                                       const void* limits) {
  if (!curve || !limits || !support.record) return std::nullopt;
  const auto l = rec::load<rec::EdgeLimits>(limits);
  if (l.firstArc != l.lastArc) return std::nullopt;
  geo::ArcRefs arcs;
  if (!geo::arcList(curve, arcs) || arcs.empty()) return std::nullopt;
  for (const auto& a : arcs)
    if (!geo::uvArcReadable(a.arc)) return std::nullopt;
  if (!geo::limitsFit(l, I4(arcs.size()))) return std::nullopt;
  const std::byte* arc = arcs[std::size_t((l.firstArc - 1) % I4(arcs.size()))].arc;
  if (!geo::uvArcStraight(support, arc)) return std::nullopt;
  std::optional<LineStretch> s(std::in_place, LineStretch{{true, {}, {}}, l.t1, l.t2, l.firstArc});
  const auto j = geo::planeArcJet(plane, arc, s->lo(0), 1);
  s->l.o = j[0];
  s->l.v = j[1];
  return s;
}

// A stretch of a space curve; nullopt for an unusable record or no arc.
std::optional<Curve> spaceCurveOf(const void* curve, const void* limits) {
  auto st = geo::spaceStretch(curve, limits);
  if (!st || st->used.empty()) return std::nullopt;
  std::optional<Curve> c(std::in_place);
  c->support = {nullptr, 0};
  c->st = std::move(*st);
  c->firstArc = rec::load<rec::EdgeLimits>(limits).firstArc;
  c->readLines();
  return c;
}

// The nearest point of a curve's stretch to p: on each arc from the nearest of 16 samples,
// Newton on that arc's parameter (kept in the used range), on an arc whose image is a
// segment its projection; the nearest of the arcs' feet.
// Each arc that may hold the nearest point is refined (its nearest sample less its largest
// sample step not beyond the nearest sample of all): near a joint of two arcs, or beside an
// arc used over one point, the nearest sample may lie on an arc whose foot is not the nearest.
struct Foot {
  R8 distance;
  std::size_t k;
  R8 t;
};
// The foot on a straight image from a to b over [t0, t1] (at t0 where it has no length):
// its parameter, kept in the range.
R8 segmentFoot(const Point3& a, const Point3& b, R8 t0, R8 t1, const Point3& p) {
  const Point3 d = geo::sub(b, a);
  const R8 dd = geo::dot(d, d);
  const R8 s = dd > 1e-300 ? std::clamp(geo::dot(geo::sub(p, a), d) / dd, 0.0, 1.0) : 0.0;
  return t0 + s * (t1 - t0);
}
Foot footOn(const Curve& c, const Point3& p) {
  struct Start {
    Foot sample;
    R8 step;
  };
  // the starts of a stretch of a few arcs kept in place
  std::array<Start, 4> few;
  std::vector<Start> many;
  if (c.arcs() > few.size()) many.reserve(c.arcs());
  std::size_t count = 0;
  auto push = [&](const Start& st) {
    if (c.arcs() > few.size())
      many.push_back(st);
    else
      few[count] = st;
    ++count;
  };
  R8 nearest = std::numeric_limits<R8>::infinity();
  for (std::size_t k = 0; k < c.arcs(); ++k) {
    const R8 t0 = c.lo(k), t1 = c.hi(k);
    const Curve::Samples& sampled = c.samples(k);
    if (sampled.segment) {
      // A segment: the projection, kept in the used range.
      const R8 t = segmentFoot(sampled.points[0], sampled.points[1], t0, t1, p);
      const R8 gap = geo::distance(c.point(k, t), p);
      push({{gap, k, t}, -1});
      nearest = std::min(nearest, gap);
      continue;
    }
    Start st{{std::numeric_limits<R8>::infinity(), k, t0}, sampled.step};
    for (int j = 0; j <= Curve::kSteps; ++j) {
      const R8 d = geo::distance(sampled.points[std::size_t(j)], p);
      if (d < st.sample.distance) st.sample = {d, k, t0 + (t1 - t0) * j / R8(Curve::kSteps)};
    }
    nearest = std::min(nearest, st.sample.distance);
    push(st);
  }
  const Start* starts = c.arcs() > few.size() ? many.data() : few.data();
  Foot best{std::numeric_limits<R8>::infinity(), 0, 0};
  for (const Start& st : std::span(starts, count)) {
    Foot f = st.sample;
    if (st.step >= 0 && st.sample.distance - st.step <= nearest) {
      const std::size_t k = f.k;
      const R8 t0 = c.lo(k), t1 = c.hi(k);
      R8 t = f.t;
      for (int it = 0; it < 30 && t1 > t0; ++it) {
        const auto [x, d] = c.jet(k, t);
        const Point3 r = geo::sub(x, p);
        const R8 dd = geo::dot(d, d);
        if (!(dd > 1e-300)) break;
        const R8 next = std::clamp(t - geo::dot(r, d) / dd, t0, t1);
        if (std::fabs(next - t) < 1e-15) break;
        t = next;
      }
      const R8 d = geo::distance(c.point(k, t), p);
      if (d <= f.distance) f = {d, k, t};
    }
    if (f.distance < best.distance) best = f;
  }
  return best;
}
// The same on a stretch of one straight arc (as the segment's foot above; a distance that is
// not a number found nowhere).
Foot footOn(const LineStretch& c, const Point3& p) {
  const R8 t = segmentFoot(c.point(0, c.lo(0)), c.point(0, c.hi(0)), c.lo(0), c.hi(0), p);
  const R8 gap = geo::distance(c.point(0, t), p);
  if (!(gap < std::numeric_limits<R8>::infinity())) return {std::numeric_limits<R8>::infinity(), 0, 0};
  return {gap, 0, t};
}

// A point common to both curves: the place on each, and the point.
struct Root {
  std::size_t k1, k2;
  R8 t1, t2;
  Point3 p;
  R8 s1;                     // stretch position on the first curve
  std::optional<Point3> d1;  // the first curve's derivative at t1, where the refinement took it
};

// The points and derivatives of both curves at a start, (ta, tb).
using StartJets = std::array<std::array<Point3, 2>, 2>;

// Gauss-Newton on |A(ta) - B(tb)|^2 from (ta, tb), both parameters kept in their arcs'
// used ranges; the distance of the two points into `gap` when given.  `first`: the jets at
// the start when the caller has them.  A point already evaluated at the parameter kept is
// not evaluated again.
std::optional<Root> refine(const Curve& a, const Curve& b, std::size_t i, R8 ta, std::size_t j, R8 tb,
                           R8* gap = nullptr, const StartJets* first = nullptr) {
  // the parameters of the last jets and the jets
  R8 lastA = std::numeric_limits<R8>::quiet_NaN(), lastB = lastA;
  std::array<Point3, 2> jetA{}, jetB{};
  for (int it = 0; it < 40; ++it) {
    const auto [pa, da] = it == 0 && first ? (*first)[0] : a.jet(i, ta);
    const auto [pb, db] = it == 0 && first ? (*first)[1] : b.jet(j, tb);
    lastA = ta;
    lastB = tb;
    jetA = {pa, da};
    jetB = {pb, db};
    const Point3 r = geo::sub(pa, pb);
    R8 m00 = geo::dot(da, da), m01 = -geo::dot(da, db), m11 = geo::dot(db, db);
    const R8 g0 = -geo::dot(da, r), g1 = geo::dot(db, r);
    const R8 reg = 1e-12 * (m00 + m11) + 1e-300;
    m00 += reg;
    m11 += reg;
    const R8 det = m00 * m11 - m01 * m01;
    if (!(std::fabs(det) > 0)) break;
    const R8 d0 = (g0 * m11 - m01 * g1) / det, d1 = (m00 * g1 - m01 * g0) / det;
    const R8 na = std::clamp(ta + d0, a.lo(i), a.hi(i)), nb = std::clamp(tb + d1, b.lo(j), b.hi(j));
    const bool done = std::fabs(na - ta) + std::fabs(nb - tb) < 1e-14;
    ta = na;
    tb = nb;
    if (done) break;
  }
  // One parameter held at an end of its range: the joint steps, solved as if it could still
  // move, barely move the other one where the curves run together (the step along their
  // common tangent is spent on the held one), so the other is refined alone to the foot of
  // the held point; kept when it brings the two points closer.
  // Its point at the parameter kept.  `start`: the jet at t when already taken.
  auto alone = [](const Curve& c, std::size_t k, R8& t, const Point3& p, const std::array<Point3, 2>* start) {
    R8 s = t;
    Point3 was{};  // the point at t
    for (int it = 0; it < 30; ++it) {
      const auto [x, d] = it == 0 && start ? *start : c.jet(k, s);
      if (it == 0) was = x;
      const Point3 r = geo::sub(x, p);
      const R8 dd = geo::dot(d, d);
      if (!(dd > 1e-300)) break;
      const R8 next = std::clamp(s - geo::dot(r, d) / dd, c.lo(k), c.hi(k));
      const bool done = std::fabs(next - s) < 1e-15;
      s = next;
      if (done) break;
    }
    const Point3 at = s == t ? was : c.point(k, s);
    if (geo::distance(at, p) > geo::distance(was, p)) return was;
    t = s;
    return at;
  };
  auto pointA = [&] { return ta == lastA ? jetA[0] : a.point(i, ta); };
  auto pointB = [&] { return tb == lastB ? jetB[0] : b.point(j, tb); };
  const bool heldA = ta == a.lo(i) || ta == a.hi(i), heldB = tb == b.lo(j) || tb == b.hi(j);
  Point3 pa, pb;
  if (heldB && !heldA) {
    pb = pointB();
    pa = alone(a, i, ta, pb, ta == lastA ? &jetA : nullptr);
  } else if (heldA && !heldB) {
    pa = pointA();
    pb = alone(b, j, tb, pa, tb == lastB ? &jetB : nullptr);
  } else {
    pa = pointA();
    pb = pointB();
  }
  if (!std::isfinite(pa[0]) || !std::isfinite(pb[0])) return std::nullopt;
  if (gap) *gap = geo::distance(pa, pb);
  return Root{i,
              j,
              ta,
              tb,
              geo::scale(geo::add(pa, pb), 0.5),
              a.position(i, ta),
              ta == lastA ? std::optional<Point3>(jetA[1]) : std::nullopt};
}

// Two straight arcs over their used ranges as segments pa + s d and pb + t e (s, t in
// [0, 1]), and the sums their closed forms share.
struct SegmentPair {
  Point3 pa, pb, d, e, r;
  R8 aa, bb, cc, denom;

  template <class A, class B>
  SegmentPair(const A& a, std::size_t i, const B& b, std::size_t j) : pa(a.point(i, a.lo(i))), pb(b.point(j, b.lo(j))) {
    d = geo::sub(a.point(i, a.hi(i)), pa);
    e = geo::sub(b.point(j, b.hi(j)), pb);
    r = geo::sub(pa, pb);
    aa = geo::dot(d, d);
    bb = geo::dot(d, e);
    cc = geo::dot(e, e);
    denom = aa * cc - bb * bb;
  }
  static R8 along(const Point3& o, const Point3& dir, R8 len2, const Point3& q) {
    return std::clamp(geo::dot(geo::sub(q, o), dir) / len2, 0.0, 1.0);
  }
  static Point3 at(const Point3& o, const Point3& dir, R8 s) { return geo::add(o, geo::scale(dir, s)); }
  static R8 offLine(const Point3& o, const Point3& dir, R8 len2, const Point3& q) {
    return geo::distance(q, at(o, dir, geo::dot(geo::sub(q, o), dir) / len2));
  }
  // A segment of no length.
  bool degenerate() const { return !(aa > 1e-300) || !(cc > 1e-300); }
  // Both ends of the second within the tolerance of the first's line.
  bool collinear(R8 tol) const { return offLine(pa, d, aa, pb) <= tol && offLine(pa, d, aa, geo::add(pb, e)) <= tol; }
  // Parallel within rounding, where their nearest points are not told apart.
  bool parallel() const { return !(denom > 1e-12 * aa * cc); }
  // Parallel: every point of the second farther than the tolerance from the first's line
  // (its offset from that line is affine along it, so the nearest is the foot of the
  // origin on the segment of its two end offsets).
  bool apart(R8 tol) const {
    auto offset = [&](const Point3& q) { return geo::sub(q, at(pa, d, geo::dot(geo::sub(q, pa), d) / aa)); };
    const Point3 w0 = offset(pb), w = geo::sub(offset(geo::add(pb, e)), w0);
    const R8 ww = geo::dot(w, w);
    const R8 u = ww > 1e-300 ? std::clamp(-geo::dot(w0, w) / ww, 0.0, 1.0) : 0.0;
    return geo::norm(at(w0, w, u)) > tol * (1 + 1e-9);
  }
  // The lines' nearest points (not parallel).
  std::pair<R8, R8> lines() const {
    const R8 f = geo::dot(e, r), g = geo::dot(d, r);
    const R8 s = (bb * f - cc * g) / denom;
    return {s, (bb * s + f) / cc};
  }
  // The segments' nearest points (not parallel), and their distance.
  std::array<R8, 3> nearest() const {
    const R8 f = geo::dot(e, r), g = geo::dot(d, r);
    R8 s = std::clamp((bb * f - cc * g) / denom, 0.0, 1.0);
    R8 t = (bb * s + f) / cc;
    if (t < 0.0 || t > 1.0) {
      t = std::clamp(t, 0.0, 1.0);
      s = std::clamp((bb * t - g) / aa, 0.0, 1.0);
    }
    return {s, t, geo::distance(at(pa, d, s), at(pb, e, t))};
  }
};

// Box of an arc over [a, b], widened: in global parameters on a support (two coordinates),
// in space for a space curve (three).
struct Box {
  R8 lo[3], hi[3];
};
using Widening = std::array<R8, 3>;

// A value of one arc made on first use and kept for the rest of the search.
template <typename T>
struct Once {
  bool made = false;
  T value{};
};

// Values of each arc of one curve, sized on first use: in place for a few arcs.
template <typename T>
using PerArc = geo::SmallList<T, 4>;

class Crossings {
 public:
  // Pairs of arcs (i of the first curve, j of the second) for which `skip` answers true
  // are not searched.
  Crossings(const Curve& a, const Curve& b, R8 tol, std::function<bool(std::size_t, std::size_t)> skip = {})
      : a_(a), b_(b), tol_(tol), skip_(std::move(skip)), dims_(a.space() ? 3 : 2) {
    // the grid's closure alone (as its sheet would tell, without the sheet's cell hulls)
    const void* r = a.support.record;
    if (a.support.type == geo::kLimitedSurface && r && geo::supportType(r, geo::kLimitedSurface) != geo::kPlane &&
        rec::surfaceWords(r) > 0) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(r);
      grid_ = keptGrid(r);
      const I4 closure = grid_ ? grid_->closure(r, geo::tol(1) / 10) : geo::gridClosure(r, geo::tol(1) / 10);
      periodic_[0] = (closure & 1) != 0 ? head.nu : 0;
      periodic_[1] = (closure & 2) != 0 ? head.nv : 0;
    }
  }

  // Arc pairs that may meet, as a 3D box test of their sampled images (a prefilter); two
  // arcs straight in a grid's parameters are answered in closed form before it, and a pair
  // whose control polygons' boxes, widened as the subdivision widens its boxes, do not meet
  // is passed over (the subdivision's first boxes lie inside them).  The boxes of the first
  // curve are `given`, or sampled when a pair first needs them.
  void search(const std::vector<geo::Extent>* given) {
    std::vector<geo::Extent> ownA, boxesB;
    bool sampledB = false;
    // each curve's hull boxes, looked up when a pair first needs them
    Hulls ownHullsA, ownHullsB;
    const Hulls *hullsA = nullptr, *hullsB = nullptr;
    auto hulls = [](const Hulls*& held, Hulls& own, const Curve& c) -> const Hulls& {
      if (!held) held = &hullBoxes(c, own);
      return *held;
    };
    for (std::size_t i = 0; i < a_.arcs(); ++i)
      for (std::size_t j = 0; j < b_.arcs(); ++j) {
        if ((skip_ && skip_(i, j)) || gridLines(i, j)) continue;
        // Two straight arcs need no boxes: a pair they would keep apart has no point within
        // the tolerance, and the closed form finds none.
        if (a_.straight(i) && b_.straight(j) && segments(i, j)) continue;
        const auto wa = widening(a_, i), wb = widening(b_, j);
        const auto &ha = hulls(hullsA, ownHullsA, a_)[i], &hb = hulls(hullsB, ownHullsB, b_)[j];
        if (ha && hb && !overlap(widened(*ha, wa), widened(*hb, wb))) continue;
        if (!given) {
          ownA = imageBoxes(a_);
          given = &ownA;
        }
        if (!sampledB) {
          boxesB = imageBoxes(b_);
          sampledB = true;
        }
        if (!overlap3((*given)[i], boxesB[j])) continue;
        subdivide(i, a_.lo(i), a_.hi(i), wa, j, b_.lo(j), b_.hi(j), wb, 0);
      }
  }

  // A curve against itself where `search` passes over it: inside each arc and between
  // neighbouring arcs.  Each arc is cut into `pieces` spans of its parameter and every two
  // spans of one arc or of neighbours that do not touch are searched (touching spans always
  // meet at their joint).  A root whose two positions lie within a span of each other, or
  // between which the curve runs no farther than twice the tolerance, is no crossing.
  void searchNear(std::size_t pieces) {
    struct Span {
      std::size_t k;
      R8 a, b;
    };
    std::vector<Span> spans;
    for (std::size_t k = 0; k < a_.arcs(); ++k)
      for (std::size_t m = 0; m < pieces; ++m) {
        const R8 lo = a_.lo(k), hi = a_.hi(k);
        spans.push_back({k, lo + (hi - lo) * R8(m) / R8(pieces), lo + (hi - lo) * R8(m + 1) / R8(pieces)});
      }
    const std::size_t before = roots.size();
    for (std::size_t x = 0; x < spans.size(); ++x)
      for (std::size_t y = x + 2; y < spans.size() && spans[y].k <= spans[x].k + 1; ++y) {
        const auto wa = widening(a_, spans[x].k), wb = widening(a_, spans[y].k);
        subdivide(spans[x].k, spans[x].a, spans[x].b, wa, spans[y].k, spans[y].a, spans[y].b, wb, 0);
      }
    const R8 step = 1.0 / R8(pieces);
    std::vector<Root> kept(roots.begin(), roots.begin() + std::ptrdiff_t(before));
    for (std::size_t r = before; r < roots.size(); ++r) {
      const R8 s = a_.position(roots[r].k1, roots[r].t1), t = b_.position(roots[r].k2, roots[r].t2);
      if (std::abs(s - t) < step) continue;
      R8 run = 0.0;
      Point3 prev = a_.pointAt(std::min(s, t));
      for (int q = 1; q <= 32 && run <= 2 * tol_; ++q) {
        const Point3 p = a_.pointAt(std::min(s, t) + std::abs(s - t) * q / 32.0);
        run += geo::distance(prev, p);
        prev = p;
      }
      if (run > 2 * tol_) kept.push_back(roots[r]);
    }
    roots = std::move(kept);
  }

  // Boxes of every arc's image: its samples widened by the chord error and the tolerance.
  // On a plane or a patch grid the boxes of the last few curves are kept, keyed by the bytes
  // they are made of (the support, each used arc and its range), so a piece crossed with
  // every edge of its face is sampled once.
  static std::vector<geo::Extent> imageBoxes(const Curve& c) {
    if (c.space()) return sampledBoxes(c);
    const I4 words = c.support.type == geo::kPlane            ? rec::PlaneRecord::kWords
                     : c.support.type == geo::kLimitedSurface ? rec::surfaceWords(c.support.record)
                                                              : 0;
    bool straight = true;
    for (std::size_t k = 0; k < c.arcs() && straight; ++k) straight = c.straight(k);
    if (words <= 0 || straight) return sampledBoxes(c);  // straight arcs: their ends alone
    // the key: the arc count, the support, then each arc's range and record
    std::vector<geo::KeyPart> parts;
    std::vector<R8> ranges(2 * c.arcs());
    const std::uint64_t arcs = c.arcs();
    parts.push_back({&arcs, sizeof arcs});
    parts.push_back({c.support.record, std::size_t(words) * 8});
    for (std::size_t k = 0; k < c.arcs(); ++k) {
      const geo::ArcRef& a = c.st.arcs[c.st.used[k].index];
      if (a.length <= 0) return sampledBoxes(c);
      ranges[2 * k] = c.lo(k);
      ranges[2 * k + 1] = c.hi(k);
      parts.push_back({&ranges[2 * k], 2 * sizeof(R8)});
      parts.push_back({a.arc, std::size_t(a.length) * 8});
    }
    thread_local geo::Kept<std::vector<geo::Extent>, 8> kept;
    return kept.find(parts, [&] { return sampledBoxes(c); });
  }

  static std::vector<geo::Extent> sampledBoxes(const Curve& c) {
    std::vector<geo::Extent> out;
    for (std::size_t k = 0; k < c.arcs(); ++k) {
      geo::Extent e = geo::emptyExtent();
      if (c.straight(k)) {
        geo::widen(e, c.point(k, c.lo(k)));
        geo::widen(e, c.point(k, c.hi(k)));
        out.push_back(e);
        continue;
      }
      R8 chord = 0;
      Point3 prev = c.point(k, c.lo(k));
      for (int j = 0; j <= 16; ++j) {
        const Point3 p = c.point(k, c.lo(k) + (c.hi(k) - c.lo(k)) * j / 16.0);
        geo::widen(e, p);
        chord = std::max(chord, geo::distance(prev, p));
        prev = p;
      }
      for (int d = 0; d < 3; ++d) {
        e[std::size_t(2 * d)] -= chord;
        e[std::size_t(2 * d + 1)] += chord;
      }
      out.push_back(e);
    }
    return out;
  }

  std::vector<Root> roots;
  bool unreadable = false;  // an arc whose range could not be bounded (a coefficient not finite)

 private:
  bool overlap3(const geo::Extent& x, const geo::Extent& y) const {
    for (int d = 0; d < 3; ++d)
      if (x[std::size_t(2 * d)] > y[std::size_t(2 * d + 1)] + tol_ ||
          y[std::size_t(2 * d)] > x[std::size_t(2 * d + 1)] + tol_)
        return false;
    return true;
  }

  // tol / speed of an arc's cell along each parameter (sampled), the widening of its boxes;
  // the tolerance itself in a plane's parameters and in space.  Taken once for each arc.
  Widening widening(const Curve& c, std::size_t k) {
    if (c.space() || c.support.type == geo::kPlane) return {tol_, tol_, tol_};
    auto& kept = (&c == &a_ ? widenings_[0] : widenings_[1]);
    if (kept.empty()) kept.resize(c.arcs());
    if (kept[k].made) return kept[k].value;
    const auto h = rec::load<rec::UvArc>(c.arc(k));
    if (!grid_) grid_ = keptGrid(c.support.record);
    const auto [su, sv] = cellSpeeds(grid_, c.support.record, h.iu, h.iv);
    auto w = [&](R8 s) { return s > 1e-9 ? std::min(1.0, tol_ / s) : 1.0; };
    kept[k] = {true, {w(su), w(sv), 0.0}};
    return kept[k].value;
  }

  // What is kept of the last 256 grids by their bytes: the speeds of the cells measured
  // so far, cell (iu, iv) at (iv - 1) nu + iu - 1, NaN where not measured yet; the closure
  // at the distance it was last told at.
  struct KeptGrid {
    std::vector<std::array<R8, 2>> speeds;
    R8 closureDistance = std::numeric_limits<R8>::quiet_NaN();
    I4 closed = 0;

    I4 closure(const void* grid, R8 distance) {
      if (!(closureDistance == distance)) {
        closed = geo::gridClosure(grid, distance);
        closureDistance = distance;
      }
      return closed;
    }
  };
  // The kept entry of a grid (made when new, in place of the least recently used one);
  // nullptr for a record that is not a readable grid.  Valid until 256 other grids are kept.
  static KeptGrid* keptGrid(const void* grid) {
    const I4 words = rec::surfaceWords(grid);
    if (words <= 0) return nullptr;
    thread_local geo::Kept<KeptGrid, 256> kept;
    return &kept.find({{grid, std::size_t(words) * 8}}, [&] {
      const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
      KeptGrid g;
      g.speeds.assign(std::size_t(std::max<I2>(head.nu, 0)) * std::size_t(std::max<I2>(head.nv, 0)),
                      {std::numeric_limits<R8>::quiet_NaN(), std::numeric_limits<R8>::quiet_NaN()});
      return g;
    });
  }

  // The least speeds of a grid's cell along u and along v, sampled at 3 x 3 points (infinite
  // where the cell is missing), from the grid's kept entry when it has one.  The cell's rows
  // are taken once for each u (its derivatives are patchPoint's to the bit).
  static std::array<R8, 2> cellSpeeds(KeptGrid* kept, const void* grid, I4 iu, I4 iv) {
    auto measure = [&] {
      std::array<R8, 2> s{std::numeric_limits<R8>::infinity(), std::numeric_limits<R8>::infinity()};
      const I4 w = rec::patchWord(grid, iu, iv);
      if (w == 0) return s;
      const std::byte* patch = rec::word(grid, w);
      for (int i = 0; i <= 2; ++i) {
        const geo::CellAtU rows(patch, i / 2.0, 1);
        for (int j = 0; j <= 2; ++j) {
          const geo::Jet d = rows.at(j / 2.0);
          s[0] = std::min(s[0], geo::norm(d.su));
          s[1] = std::min(s[1], geo::norm(d.sv));
        }
      }
      return s;
    };
    const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
    if (!kept || iu < 1 || iv < 1 || iu > head.nu || iv > head.nv) return measure();
    auto& s = kept->speeds[std::size_t(iv - 1) * std::size_t(head.nu) + std::size_t(iu - 1)];
    if (std::isnan(s[0])) s = measure();
    return s;
  }

  // An arc of degree one at most in a grid's parameters, over its used range: its ends in the
  // grid's global parameters (cell offsets added), at lo and at hi.  nullopt for another arc
  // or one that does not move.
  struct GridSegment {
    R8 p0[2], p1[2];
  };
  static std::optional<GridSegment> gridSegment(const Curve& c, std::size_t k) {
    const std::byte* arc = c.arc(k);
    const auto h = rec::load<rec::UvArc>(arc);
    const I4 n = h.header.order;
    if (n < 2 || n > rec::kMaxArcOrder) return std::nullopt;
    R8 cu[2] = {0.0, 0.0}, cv[2] = {0.0, 0.0};
    for (I4 m = 1; m <= n; ++m) {
      const R8 u = rec::f64w(arc, rec::UvArc::uWord(m)), v = rec::f64w(arc, rec::UvArc::vWord(n, m));
      if (!std::isfinite(u) || !std::isfinite(v) || (m >= 3 && (u != 0.0 || v != 0.0))) return std::nullopt;
      if (m <= 2) {
        cu[m - 1] = u;
        cv[m - 1] = v;
      }
    }
    // of degree one: c2 t + c1, the sums uvArcEval's Horner makes (its higher terms zero)
    auto eval = [&](R8 t) { return std::array<R8, 2>{cu[1] * t + cu[0], cv[1] * t + cv[0]}; };
    const auto a = eval(c.lo(k)), b = eval(c.hi(k));
    const R8 off[2] = {R8(h.iu - 1), R8(h.iv - 1)};
    GridSegment g{{off[0] + a[0], off[1] + a[1]}, {off[0] + b[0], off[1] + b[1]}};
    if (g.p0[0] == g.p1[0] && g.p0[1] == g.p1[1]) return std::nullopt;
    return g;
  }

  // Two arcs straight in a grid's parameters, in closed form in the parameter plane scaled by
  // the sum of their widenings, for each shift of the grid's closure: where the segments
  // cross; else their nearest ends when within 4; or, when they run along each other within
  // 1, the ends of each projected onto the other.  Each start refined as the subdivision's
  // leaves are.  False when not both straight, or nearly parallel and near (left to the
  // subdivision).
  bool gridLines(std::size_t i, std::size_t j) {
    if (a_.space() || a_.support.type != geo::kLimitedSurface) return false;
    auto segmentOf = [](PerArc<Once<std::optional<GridSegment>>>& kept, const Curve& c,
                        std::size_t k) -> const std::optional<GridSegment>& {
      if (kept.empty()) kept.resize(c.arcs());
      if (!kept[k].made) kept[k] = {true, gridSegment(c, k)};
      return kept[k].value;
    };
    const auto &ga = segmentOf(segments_[0], a_, i), &gb = segmentOf(segments_[1], b_, j);
    if (!ga || !gb) return false;
    const Widening wa = widening(a_, i), wb = widening(b_, j);
    const R8 w[2] = {wa[0] + wb[0], wa[1] + wb[1]};
    if (!(w[0] > 0) || !(w[1] > 0)) return false;
    using P2 = std::array<R8, 2>;
    auto sub = [](const P2& x, const P2& y) { return P2{x[0] - y[0], x[1] - y[1]}; };
    auto dot = [](const P2& x, const P2& y) { return x[0] * y[0] + x[1] * y[1]; };
    auto at = [](const P2& o, const P2& d, R8 s) { return P2{o[0] + s * d[0], o[1] + s * d[1]}; };
    auto along = [&](const P2& o, const P2& d, R8 len2, const P2& q) {
      return std::clamp(dot(sub(q, o), d) / len2, 0.0, 1.0);
    };
    const P2 a0{ga->p0[0] / w[0], ga->p0[1] / w[1]}, d = sub(P2{ga->p1[0] / w[0], ga->p1[1] / w[1]}, a0);
    const R8 aa = dot(d, d);
    struct Start {
      R8 s, t;
    };
    // at most four starts for each of the nine shifts
    std::array<Start, 36> starts;
    std::size_t count = 0;
    auto start = [&](const Start& st) { starts[count++] = st; };
    for (int mu = periodic_[0] > 0 ? -1 : 0; mu <= (periodic_[0] > 0 ? 1 : 0); ++mu)
      for (int mv = periodic_[1] > 0 ? -1 : 0; mv <= (periodic_[1] > 0 ? 1 : 0); ++mv) {
        const R8 shift[2] = {mu * periodic_[0], mv * periodic_[1]};
        const P2 b0{(gb->p0[0] + shift[0]) / w[0], (gb->p0[1] + shift[1]) / w[1]};
        const P2 b1{(gb->p1[0] + shift[0]) / w[0], (gb->p1[1] + shift[1]) / w[1]};
        // boxes farther apart than 4 along a coordinate: no crossing, and no ends within 4
        auto apart = [&](int c) {
          const R8 a1 = a0[c] + d[c];
          return std::max(std::min(a0[c], a1) - std::max(b0[c], b1[c]), std::min(b0[c], b1[c]) - std::max(a0[c], a1)) >
                 4.0 * (1 + 1e-9);
        };
        if (apart(0) || apart(1)) continue;
        const P2 e = sub(b1, b0);
        const R8 bb = dot(d, e), cc = dot(e, e), denom = aa * cc - bb * bb;
        const P2 r = sub(a0, b0);
        const R8 f = dot(e, r), g = dot(d, r);
        if (denom > 1e-12 * aa * cc) {
          const R8 s = (bb * f - cc * g) / denom, t = (bb * s + f) / cc;
          if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
            start({s, t});
            continue;
          }
        }
        // the nearest of each segment's ends to the other segment
        Start best{0, 0};
        R8 nearest = std::numeric_limits<R8>::infinity();
        auto offer = [&](R8 s, R8 t) {
          const P2 x = sub(at(a0, d, s), at(b0, e, t));
          if (const R8 gap = std::sqrt(dot(x, x)); gap < nearest) {
            nearest = gap;
            best = {s, t};
          }
        };
        for (const R8 s : {0.0, 1.0}) offer(s, along(b0, e, cc, at(a0, d, s)));
        for (const R8 t : {0.0, 1.0}) offer(along(a0, d, aa, at(b0, e, t)), t);
        if (nearest > 4.0) continue;
        if (denom > 1e-12 * aa * cc) {
          start(best);
          continue;
        }
        // parallel: along each other within 1, or left to the subdivision
        auto offLine = [&](const P2& q) {
          const P2 x = sub(q, at(a0, d, dot(sub(q, a0), d) / aa));
          return std::sqrt(dot(x, x));
        };
        if (offLine(b0) > 1.0 || offLine(at(b0, e, 1.0)) > 1.0) return false;
        for (const R8 t : {0.0, 1.0}) {
          const R8 s = along(a0, d, aa, at(b0, e, t));
          start({s, along(b0, e, cc, at(a0, d, s))});
        }
        for (const R8 s : {0.0, 1.0}) {
          const R8 t = along(b0, e, cc, at(a0, d, s));
          start({along(a0, d, aa, at(b0, e, t)), t});
        }
      }
    const R8 a0t = a_.lo(i), a1t = a_.hi(i), b0t = b_.lo(j), b1t = b_.hi(j);
    for (const Start& st : std::span(starts.data(), count))
      newton(i, a0t + st.s * (a1t - a0t), j, b0t + st.t * (b1t - b0t));
    return true;
  }

  std::optional<Box> box(const Curve& c, std::size_t k, R8 a, R8 b, const Widening& w) const {
    if (c.space()) {
      const auto e = geo::spaceArcExtent(c.arc(k), a, b);
      if (!e) return std::nullopt;
      Box x{};
      for (int d = 0; d < 3; ++d) {
        x.lo[d] = (*e)[std::size_t(2 * d)] - w[std::size_t(d)];
        x.hi[d] = (*e)[std::size_t(2 * d + 1)] + w[std::size_t(d)];
      }
      return x;
    }
    const auto range = geo::uvArcRange(c.arc(k), a, b);
    if (!range) return std::nullopt;
    const auto& r = *range;
    const auto h = rec::load<rec::UvArc>(c.arc(k));
    const R8 off[2] = {c.support.type == geo::kPlane ? 0.0 : R8(h.iu - 1),
                       c.support.type == geo::kPlane ? 0.0 : R8(h.iv - 1)};
    return Box{{off[0] + r[0].first - w[0], off[1] + r[1].first - w[1], 0.0},
               {off[0] + r[0].second + w[0], off[1] + r[1].second + w[1], 0.0}};
  }

  // The box of the Bezier control points of each arc over its used range, in the support's
  // global parameters (two coordinates) or in space (three), grown by a rounding margin;
  // nullopt for an arc whose coefficients are not finite there.  The boxes of the last 32
  // curves with an arc of higher degree than one are kept by the support's kind and each
  // arc's range and bytes (valid until 32 other curves are kept); else made into `own`.
  using Hulls = std::vector<std::optional<Box>>;
  static const Hulls& hullBoxes(const Curve& c, Hulls& own) {
    auto make = [&c] {
      Hulls out(c.arcs());
      for (std::size_t k = 0; k < c.arcs(); ++k) {
        const I4 n = rec::load<rec::ArcHeader>(c.arc(k)).order;
        if (n >= 1 && n <= rec::kMaxArcOrder) out[k] = controlBox(c, k);
      }
      return out;
    };
    bool curved = false, keyed = true;
    for (std::size_t k = 0; k < c.arcs(); ++k) {
      const geo::ArcRef& ref = c.st.arcs[c.st.used[k].index];
      curved = curved || rec::load<rec::ArcHeader>(ref.arc).order > 2;
      keyed = keyed && ref.length > 0;
    }
    if (!curved || !keyed) {
      own = make();
      return own;
    }
    // the key: the support's kind and the arc count, then each arc's range and record
    const R8 head[2] = {R8(c.space() ? 0 : c.support.type), R8(c.arcs())};
    // the ranges all written before the parts point at them
    geo::SmallList<R8, 16> ranges;
    geo::SmallList<geo::KeyPart, 17> parts;
    ranges.reserve(2 * c.arcs());
    parts.reserve(2 * c.arcs() + 1);
    for (std::size_t k = 0; k < c.arcs(); ++k) {
      ranges.push_back(c.lo(k));
      ranges.push_back(c.hi(k));
    }
    parts.push_back({head, sizeof head});
    for (std::size_t k = 0; k < c.arcs(); ++k) {
      const geo::ArcRef& ref = c.st.arcs[c.st.used[k].index];
      parts.push_back({&ranges[2 * k], 2 * sizeof(R8)});
      parts.push_back({ref.arc, std::size_t(ref.length) * 8});
    }
    thread_local geo::Kept<Hulls, 32> kept;
    return kept.find(std::span<const geo::KeyPart>(parts.data(), parts.size()), make);
  }
  // The box itself, computed.
  static std::optional<Box> controlBox(const Curve& c, std::size_t k) {
    const std::byte* arc = c.arc(k);
    const I4 n = rec::load<rec::ArcHeader>(arc).order;
    R8 off[3] = {0.0, 0.0, 0.0};
    if (!c.space() && c.support.type != geo::kPlane) {
      const auto h = rec::load<rec::UvArc>(arc);
      off[0] = R8(h.iu - 1);
      off[1] = R8(h.iv - 1);
    }
    Box x{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    for (I4 d = 0; d < (c.space() ? 3 : 2); ++d) {
      R8 q[rec::kMaxArcOrder], b[rec::kMaxArcOrder];
      for (I4 m = 1; m <= n; ++m)
        q[m - 1] = rec::f64w(arc, c.space()  ? rec::SpaceArc::coefWord(n, d, m)
                                  : d == 0 ? rec::UvArc::uWord(m)
                                           : rec::UvArc::vWord(n, m));
      if (c.lo(k) != 0.0 || c.hi(k) != 1.0) geo::reparametrise(q, n, c.hi(k) - c.lo(k), c.lo(k));
      geo::powerToBernstein(q, n, b);
      const auto [lo, hi, hull] = geo::controlRange(b, n);
      const R8 size = std::max(hull, std::fabs(off[d]));
      if (!std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
      const R8 slack = 1e-12 * (1.0 + size);
      x.lo[d] = off[d] + lo - slack;
      x.hi[d] = off[d] + hi + slack;
    }
    return x;
  }
  static Box widened(Box x, const Widening& w) {
    for (std::size_t d = 0; d < 3; ++d) {
      x.lo[d] -= w[d];
      x.hi[d] += w[d];
    }
    return x;
  }

  bool overlap(const Box& x, const Box& y) const {
    for (int d = 0; d < dims_; ++d) {
      bool any = false;
      const R8 p = periodic_[d];
      for (int m = p > 0 ? -1 : 0; m <= (p > 0 ? 1 : 0) && !any; ++m)
        any = x.lo[d] <= y.hi[d] + m * p && y.lo[d] + m * p <= x.hi[d];
      if (!any) return false;
    }
    return true;
  }

  // The box's largest extent without its widening, and the largest widening.
  R8 span(const Box& x, const Widening& w) const {
    R8 s = 0.0;
    for (int d = 0; d < dims_; ++d) s = std::max(s, x.hi[d] - x.lo[d] - 2 * w[std::size_t(d)]);
    return s;
  }
  R8 widest(const Widening& w) const { return dims_ == 3 ? std::max({w[0], w[1], w[2]}) : std::max(w[0], w[1]); }

  void subdivide(std::size_t i, R8 a0, R8 a1, const Widening& wa, std::size_t j, R8 b0, R8 b1, const Widening& wb,
                 int depth) {
    if (--budget_ < 0) return;
    const auto bx = box(a_, i, a0, a1, wa), by = box(b_, j, b0, b1, wb);
    if (!bx || !by) {
      unreadable = true;
      return;
    }
    const Box &x = *bx, &y = *by;
    if (!overlap(x, y)) return;
    const R8 sa = span(x, wa), sb = span(y, wb);
    const bool small = (a1 - a0 <= (a_.hi(i) - a_.lo(i)) / 32 || sa <= 2 * widest(wa)) &&
                       (b1 - b0 <= (b_.hi(j) - b_.lo(j)) / 32 || sb <= 2 * widest(wb));
    if (small || depth >= 30) {
      newton(i, 0.5 * (a0 + a1), j, 0.5 * (b0 + b1));
      return;
    }
    if (sa >= sb) {
      const R8 m = 0.5 * (a0 + a1);
      subdivide(i, a0, m, wa, j, b0, b1, wb, depth + 1);
      subdivide(i, m, a1, wa, j, b0, b1, wb, depth + 1);
    } else {
      const R8 m = 0.5 * (b0 + b1);
      subdivide(i, a0, a1, wa, j, b0, m, wb, depth + 1);
      subdivide(i, a0, a1, wa, j, m, b1, wb, depth + 1);
    }
  }

  // Two straight arcs in closed form: the ends of their common stretch when they run along
  // each other, else their nearest points, each refined and kept within the tolerance;
  // nothing when nearly parallel and apart.  False when the pair is degenerate or nearly
  // parallel with only a part of the second near the first's line, left to the subdivision.
  bool segments(std::size_t i, std::size_t j) {
    const R8 a0 = a_.lo(i), a1 = a_.hi(i), b0 = b_.lo(j), b1 = b_.hi(j);
    const SegmentPair g(a_, i, b_, j);
    if (g.degenerate()) return false;
    const Point3 &pa = g.pa, &pb = g.pb, &d = g.d, &e = g.e;
    if (g.collinear(tol_)) {
      for (const Point3& q : {pb, geo::add(pb, e)}) {
        const R8 s = SegmentPair::along(pa, d, g.aa, q), t = SegmentPair::along(pb, e, g.cc, SegmentPair::at(pa, d, s));
        newton(i, a0 + s * (a1 - a0), j, b0 + t * (b1 - b0));
      }
      for (const Point3& q : {pa, geo::add(pa, d)}) {
        const R8 t = SegmentPair::along(pb, e, g.cc, q), s = SegmentPair::along(pa, d, g.aa, SegmentPair::at(pb, e, t));
        newton(i, a0 + s * (a1 - a0), j, b0 + t * (b1 - b0));
      }
      return true;
    }
    // Nearly parallel: nothing when apart, else left to the subdivision.
    if (g.parallel()) return g.apart(tol_);
    const auto [s, t, gap] = g.nearest();
    if (gap <= 2 * tol_) newton(i, a0 + s * (a1 - a0), j, b0 + t * (b1 - b0));
    return true;
  }

  // A start where both curves meet (a crossing in closed form) within half the tolerance of
  // a root already found gives that root again (the refinement barely moves a point where
  // the curves meet): passed over before the refinement, which takes the start's jets.
  void newton(std::size_t i, R8 ta, std::size_t j, R8 tb) {
    const StartJets first{a_.jet(i, ta), b_.jet(j, tb)};
    if (!roots.empty() && geo::distance(first[0][0], first[1][0]) <= kMeet * tol_) {
      const Point3 m = geo::scale(geo::add(first[0][0], first[1][0]), 0.5);
      for (const Root& q : roots)
        if (geo::distance(q.p, m) <= 0.5 * tol_) return;
    }
    R8 gap = 0.0;
    const auto r = refine(a_, b_, i, ta, j, tb, &gap, &first);
    if (!r || !(gap <= tol_)) return;
    for (const Root& q : roots)
      if (geo::distance(q.p, r->p) <= tol_) return;
    roots.push_back(*r);
  }

  static constexpr R8 kMeet = 1e-9;  // of the tolerance: two points that are one
  const Curve& a_;
  const Curve& b_;
  R8 tol_;
  std::function<bool(std::size_t, std::size_t)> skip_;
  int dims_;
  R8 periodic_[3] = {0, 0, 0};
  int budget_ = 400000;
  KeptGrid* grid_ = nullptr;  // the support's kept entry (both curves share it), looked up on the first cell
  // per arc of the first and of the second curve
  PerArc<Once<Widening>> widenings_[2];
  PerArc<Once<std::optional<GridSegment>>> segments_[2];
};

// An entry of the result columns.
struct Entry {
  I4 arc1, arc2;
  R8 t1, t2;
  Point3 p;
};

template <class A, class B>
Entry entryOf(const A& a, const B& b, const Root& r) {
  return {a.arcNumber(r.k1), b.arcNumber(r.k2), r.t1, r.t2, r.p};
}

// Crossings and common pieces from the roots: consecutive roots (along the first curve)
// between which the first curve stays within the tolerance of the second bound a common
// piece, whose ends are pushed out to where the curves part.
struct Answer {
  geo::SmallList<Entry, 4> single, pieces;  // pieces: start, end pairs
};

// Whether p lies farther than the tolerance (and a rounding margin) from the line through
// o along v (false where v has no length).
bool offLine(const Point3& o, const Point3& v, const Point3& p, R8 tol) {
  const R8 vv = geo::dot(v, v);
  if (!(vv > 1e-300)) return false;
  const Point3 w = geo::sub(p, o);
  const R8 along = geo::dot(w, v);
  const R8 off2 = geo::dot(w, w) - along * along / vv;  // squared distance from the line
  const R8 lim = tol * (1 + 1e-6);
  return off2 > lim * lim + 1e-9 * geo::dot(w, w);
}

// Whether p lies off the line of a stretch of one arc whose image is a segment: a straight
// arc's line, or the line through the ends footOn samples of an arc straight on its grid.
bool offSegmentLine(const Curve& b, const Point3& p, R8 tol) {
  if (b.arcs() != 1) return false;
  if (const Curve::Line* l = b.line(0)) return offLine(l->o, l->v, p, tol);
  const Curve::Samples& ends = b.samples(0);
  return ends.segment && offLine(ends.points[0], geo::sub(ends.points[1], ends.points[0]), p, tol);
}
bool offSegmentLine(const LineStretch& b, const Point3& p, R8 tol) { return offLine(b.l.o, b.l.v, p, tol); }

// Whether the first curve stays within the tolerance of the second at position s.  Off a
// second curve of one arc whose image is a segment by more than the tolerance (and a
// rounding margin) from its line, the point is no nearer the segment, which the foot would
// find (an arc straight on its grid lies on its line within the rounding of its points).
template <class A, class B>
bool within(const A& a, const B& b, R8 s, R8 tol) {
  const Point3 p = a.pointAt(s);
  if (offSegmentLine(b, p, tol)) return false;
  return footOn(b, p).distance <= tol;
}

// Whether the curves run together back from a lone root and on from it (within the
// tolerance 2 and 4 probe steps away, a probe the tolerance's way along the first curve,
// not beyond the neighbouring roots' positions `before` and `after`).
struct Runs {
  bool back, on;
};
template <class A, class B>
Runs runsFrom(const A& a, const B& b, const Root& r, R8 before, R8 after, R8 tol) {
  const auto& used = a.used(r.k1);
  const Point3 d = r.d1 ? *r.d1 : a.derivative(r.k1, r.t1);
  const R8 probe = std::max(tol, 1e-9) / std::max(1e-12, geo::norm(d) * std::fabs(used.t1 - used.t0));
  const bool back = r.s1 - before > probe && within(a, b, std::max(before, r.s1 - 4 * probe), tol) &&
                    within(a, b, std::max(before, r.s1 - 2 * probe), tol);
  const bool on = after - r.s1 > probe && within(a, b, std::min(after, r.s1 + 4 * probe), tol) &&
                  within(a, b, std::min(after, r.s1 + 2 * probe), tol);
  return {back, on};
}

Answer classify(const Curve& a, const Curve& b, std::vector<Root> roots, R8 tol) {
  std::sort(roots.begin(), roots.end(), [](const Root& x, const Root& y) { return x.s1 < y.s1; });
  auto close = [&](R8 s) { return within(a, b, s, tol); };
  auto joined = [&](const Root& x, const Root& y) {
    for (int k = 1; k <= 7; ++k)
      if (!close(x.s1 + (y.s1 - x.s1) * k / 8.0)) return false;
    return true;
  };
  // The end of a piece: from position `inside` towards `outside`, the last position still
  // within the tolerance before the curves first part (sampled in 16 steps, then bisected),
  // snapped to an end of either stretch that it reaches.
  auto edge = [&](R8 inside, R8 outside) -> Root {
    R8 lo = inside, hi = outside;
    bool parted = false;
    for (int k = 1; k <= 16 && !parted; ++k) {
      const R8 s = inside + (outside - inside) * k / 16.0;
      if (close(s)) {
        lo = s;
      } else {
        hi = s;
        parted = true;
      }
    }
    if (parted)
      for (int it = 0; it < 50; ++it) {
        const R8 m = 0.5 * (lo + hi);
        (close(m) ? lo : hi) = m;
      }
    auto [k1, t1] = a.at(lo);
    Point3 p = a.point(k1, t1);
    Foot f = footOn(b, p);
    // The second curve's end reached: take its end point's foot on the first curve.
    for (const bool last : {false, true}) {
      const std::size_t kb = last ? b.arcs() - 1 : 0;
      const R8 tb = last ? b.st.used[kb].t1 : b.st.used[kb].t0;
      const Point3 e = b.point(kb, tb);
      if (geo::distance(e, p) > 2 * tol) continue;
      const Foot g = footOn(a, e);
      if (g.distance > tol) continue;
      const R8 s = a.position(g.k, g.t);
      if ((s - std::min(inside, outside)) < -1e-12 || (s - std::max(inside, outside)) > 1e-12) continue;
      k1 = g.k;
      t1 = g.t;
      p = a.point(k1, t1);
      f = {geo::distance(p, e), kb, tb};
      lo = s;
    }
    return {k1, f.k, t1, f.t, p, lo, std::nullopt};
  };
  Answer out;
  std::size_t i = 0;
  while (i < roots.size()) {
    std::size_t j = i;
    while (j + 1 < roots.size() && joined(roots[j], roots[j + 1])) ++j;
    const bool alone = j == i;
    const R8 before = i > 0 ? roots[i - 1].s1 : 0.0, after = j + 1 < roots.size() ? roots[j + 1].s1 : R8(a.arcs());
    // A single root with the curves together on one side is a piece too.
    const Runs runs = alone ? runsFrom(a, b, roots[i], before, after, tol) : Runs{false, false};
    const bool runsBack = runs.back, runsOn = runs.on;
    if (alone && !runsBack && !runsOn) {
      out.single.push_back(entryOf(a, b, roots[i]));
    } else {
      const Root s = edge(roots[i].s1, before), e = edge(roots[j].s1, after);
      // A lone root with the curves parting steadily on both sides is a touch of tangent
      // curves (their distance grows as the square of the way: a quarter of the tolerance
      // half-way to where they part, where curves running together stay far closer and
      // curves crossing at a small angle, which stay a common piece, are at half of it): one
      // crossing, half-way between where they part, since the root itself, where the
      // distance is flat, may lie anywhere within the square root of the rounding.
      auto parts = [&](const Root& end) {
        const R8 d = footOn(b, a.pointAt(0.5 * (roots[i].s1 + end.s1))).distance;
        return d >= tol / 8 && d <= 3 * tol / 8;
      };
      if (alone && runsBack && runsOn && parts(s) && parts(e)) {
        const auto [k1, t1] = a.at(0.5 * (s.s1 + e.s1));
        const Point3 p = a.point(k1, t1);
        const Foot f = footOn(b, p);
        out.single.push_back({a.arcNumber(k1), b.arcNumber(f.k), t1, f.t, p});
      } else if (geo::distance(s.p, e.p) <= tol && alone) {
        out.single.push_back(entryOf(a, b, roots[i]));
      } else {
        out.pieces.push_back(entryOf(a, b, s));
        out.pieces.push_back(entryOf(a, b, e));
      }
    }
    i = j + 1;
  }
  return out;
}

// Two stretches of one straight arc each in closed form, the answer of the search and of
// classify where it is plain: nothing where the segments are parallel and apart, or where
// their nearest points lie farther apart than twice the tolerance (the search starts
// nothing there); else the lines' common point as the refinement settles it, each
// parameter held in its range and a held one's point taken to its foot on the other
// segment, a crossing when within the tolerance.  nullopt where the search decides: a
// degenerate or collinear pair, a parallel one not apart, one at an angle below about half
// a degree, or a crossing the curves run along from on either side.
constexpr R8 kSteep = 1e-4;  // least squared sine of the angle
std::optional<Answer> straightCrossing(const LineStretch& a, const LineStretch& b, R8 tol) {
  const SegmentPair g(a, 0, b, 0);
  if (g.degenerate() || g.collinear(tol)) return std::nullopt;
  std::optional<Answer> out(std::in_place);
  if (g.parallel()) {
    if (g.apart(tol)) return out;
    return std::nullopt;
  }
  if (g.nearest()[2] > 2 * tol) return out;
  if (!(g.denom > kSteep * g.aa * g.cc)) return std::nullopt;
  const auto [sx, tx] = g.lines();
  R8 s = std::clamp(sx, 0.0, 1.0), t = std::clamp(tx, 0.0, 1.0);
  const bool heldA = s == 0.0 || s == 1.0, heldB = t == 0.0 || t == 1.0;
  if (heldB && !heldA)
    s = SegmentPair::along(g.pa, g.d, g.aa, SegmentPair::at(g.pb, g.e, t));
  else if (heldA && !heldB)
    t = SegmentPair::along(g.pb, g.e, g.cc, SegmentPair::at(g.pa, g.d, s));
  const R8 ta = a.lo(0) + s * (a.hi(0) - a.lo(0)), tb = b.lo(0) + t * (b.hi(0) - b.lo(0));
  const Point3 pa = a.point(0, ta), pb = b.point(0, tb);
  if (!(geo::distance(pa, pb) <= tol)) return out;
  const Root r{0, 0, ta, tb, geo::scale(geo::add(pa, pb), 0.5), a.position(0, ta), std::nullopt};
  const Runs runs = runsFrom(a, b, r, 0.0, 1.0, tol);
  if (runs.back || runs.on) return std::nullopt;
  out->single.push_back(entryOf(a, b, r));
  return out;
}

// Writes the answer into the columns: the packed count always, the entries that fit.
I4 deliver(const Answer& ans, I4* arcs1, I4* arcs2, R8* params1, R8* params2, R8* points, I count, I4 capacity) {
  const I4 s = I4(ans.single.size()), h = I4(ans.pieces.size());
  count = 100 * h + s;
  I4 k = 0;
  for (const auto* list : {&ans.single, &ans.pieces})
    for (const Entry& e : *list) {
      if (k >= capacity) break;
      arcs1[k] = e.arc1;
      arcs2[k] = e.arc2;
      params1[k] = e.t1;
      params2[k] = e.t2;
      std::memcpy(points + 3 * std::size_t(k), e.p.data(), 24);
      ++k;
    }
  return s + h > capacity ? kIerRoom : 0;
}

// The cache of xaratf / xarapf: the first curve's record address, its limits and the
// image boxes of its arcs, in a table of the caller (handle, position, size in words).
struct CacheHead {
  std::uint64_t curve;
  rec::EdgeLimits limits;
  I4 arcs, zero;
};

I4 run(I4 type, cV support, cV curve1, cV limits1, cV curve2, cV limits2, R8 tolerance, I4* arcs1, I4* arcs2,
       R8* params1, R8* params2, R8* points, I count, I ier, I4 capacity, I4* handle = nullptr, I4* position = nullptr,
       I4* size = nullptr) {
  host::ensureInit();
  ier = 0;
  count = 0;
  const R8 tol = std::max(tolerance, 1e-12);
  const bool columns = arcs1 && arcs2 && params1 && params2 && points;
  // Two stretches of one straight arc each on a plane: the closed form, before any Curve.
  if (!handle && type == geo::kPlane && columns && support) {
    const geo::Support s{support, type};
    const rec::PlaneRecord plane = geo::plane(support);
    if (const auto la = lineStretch(s, plane, curve1, limits1))
      if (const auto lb = lineStretch(s, plane, curve2, limits2))
        if (const auto plain = straightCrossing(*la, *lb, tol)) {
          ier = deliver(*plain, arcs1, arcs2, params1, params2, points, count, capacity);
          return ier == 0 ? 0 : 1;
        }
  }
  const auto a = curveOf(support, type, curve1, limits1), b = curveOf(support, type, curve2, limits2);
  if (!a || !b || !columns) {
    ier = kIerKind;
    return 1;
  }
  std::vector<geo::Extent> boxes;
  if (handle) {
    // Reuse the cached boxes when they belong to this curve and stretch.
    const I4 words = I4(sizeof(CacheHead) / 8) + 6 * I4(a->arcs());
    CacheHead head{};
    head.curve = reinterpret_cast<std::uintptr_t>(curve1);
    head.limits = rec::load<rec::EdgeLimits>(limits1);
    head.arcs = I4(a->arcs());
    const std::byte* table = *handle != 0 ? geo::ix::baseWord(blk::data().base, *position) : nullptr;
    if (table && *size >= words && std::memcmp(table, &head, sizeof head) == 0) {
      for (std::size_t k = 0; k < a->arcs(); ++k) {
        geo::Extent e{};
        std::memcpy(e.data(), table + sizeof head + 48 * k, 48);
        boxes.push_back(e);
      }
    } else {
      boxes = Crossings::imageBoxes(*a);
      I4 start = 0;
      if (altes(blk::data().base, 3, words, start, *handle) != 0) {
        ier = kIerMemory;
        return 1;
      }
      *position = start;
      *size = words;
      std::byte* t = geo::ix::baseWord(blk::data().base, start);
      std::memcpy(t, &head, sizeof head);
      for (std::size_t k = 0; k < boxes.size(); ++k) std::memcpy(t + sizeof head + 48 * k, boxes[k].data(), 48);
    }
  }
  Crossings search(*a, *b, tol);
  search.search(handle ? &boxes : nullptr);
  if (search.unreadable) {
    ier = kIerKind;
    return 1;
  }
  ier = deliver(classify(*a, *b, std::move(search.roots), tol), arcs1, arcs2, params1, params2, points, count,
                capacity);
  return ier == 0 ? 0 : 1;
}

// xarard: each entry refined, short pieces turned into crossings, close crossings merged.
I4 rework(I4 type, cV support, cV curve1, cV limits1, cV curve2, cV limits2, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier) {
  host::ensureInit();
  ier = 0;
  const auto a = curveOf(support, type, curve1, limits1), b = curveOf(support, type, curve2, limits2);
  const I4 s = count % 100, h = count / 100;
  if (!a || !b || count < 0 || h % 2 != 0 || !arcs1 || !arcs2 || !params1 || !params2 || !points) {
    ier = kIerKind;
    return 1;
  }
  const R8 tol = geo::tol(1);
  auto rootOf = [&](I4 e) -> std::optional<Root> {
    const I4 k1 = arcs1[e] - a->firstArc, k2 = arcs2[e] - b->firstArc;
    if (k1 < 0 || k2 < 0 || std::size_t(k1) >= a->arcs() || std::size_t(k2) >= b->arcs()) return std::nullopt;
    return refine(*a, *b, std::size_t(k1), params1[e], std::size_t(k2), params2[e]);
  };
  std::vector<Root> single;
  Answer out;
  for (I4 e = 0; e < s; ++e) {
    const auto r = rootOf(e);
    if (!r) {
      ier = kIerKind;
      return 1;
    }
    single.push_back(*r);
  }
  for (I4 e = s; e + 1 < s + h; e += 2) {
    const auto x = rootOf(e), y = rootOf(e + 1);
    if (!x || !y) {
      ier = kIerKind;
      return 1;
    }
    R8 length = 0;
    Point3 prev = a->pointAt(x->s1);
    for (int k = 1; k <= 8; ++k) {
      const Point3 q = a->pointAt(x->s1 + (y->s1 - x->s1) * k / 8.0);
      length += geo::distance(prev, q);
      prev = q;
    }
    if (length < tol) {
      const auto [k1, t1] = a->at(0.5 * (x->s1 + y->s1));
      const Foot f = footOn(*b, a->point(k1, t1));
      if (const auto m = refine(*a, *b, k1, t1, f.k, f.t)) single.push_back(*m);
    } else {
      out.pieces.push_back(entryOf(*a, *b, *x));
      out.pieces.push_back(entryOf(*a, *b, *y));
    }
  }
  std::sort(single.begin(), single.end(), [](const Root& x, const Root& y) { return x.s1 < y.s1; });
  for (const Root& r : single)
    if (out.single.empty() || geo::distance(out.single.back().p, r.p) >= tol) out.single.push_back(entryOf(*a, *b, r));
  ier = deliver(out, arcs1, arcs2, params1, params2, points, count, s + h);
  return ier == 0 ? 0 : 1;
}

// The points where a stretch of kind 249 meets itself: crossings of arcs that are not
// neighbours (arcs of one piece, and arcs that share an end, are not paired), and, for a
// stretch that closes within the tolerance, its closing point; the closing point first,
// then the crossings along the stretch.
std::optional<std::vector<Point3>> selfCrossings(const void* support, I4 type, const void* curve, const void* limits,
                                                 R8 tol) {
  const auto c = curveOf(support, type, curve, limits);
  if (!c) return std::nullopt;
  const std::size_t n = c->arcs();
  const Point3 start = c->point(0, c->st.used.front().t0), end = c->point(n - 1, c->st.used.back().t1);
  bool closed = geo::distance(start, end) <= tol;
  if (closed) {
    bool leaves = false;
    for (std::size_t k = 0; k < n && !leaves; ++k)
      for (int j = 0; j <= 16 && !leaves; ++j) leaves = geo::distance(c->pointAt(R8(k) + j / 16.0), start) > tol;
    closed = leaves;
  }
  Crossings search(*c, *c, tol, [](std::size_t i, std::size_t j) { return j < i + 2; });
  search.search(nullptr);
  search.searchNear(8);
  if (search.unreadable) return std::nullopt;
  std::vector<Root> roots = search.roots;
  std::sort(roots.begin(), roots.end(), [](const Root& x, const Root& y) { return x.s1 < y.s1; });
  std::vector<Point3> out;
  if (closed) out.push_back(start);
  for (const Root& r : roots) {
    bool known = false;
    for (const Point3& q : out) known = known || geo::distance(q, r.p) <= tol;
    if (!known) out.push_back(r.p);
  }
  return out;
}

}  // namespace

extern "C" {

I4 xarapa(cV support, cI kind, cV curve, cV limits, cR tolerance, R8* points, I ier) {
  host::ensureInit();
  const I4 type = kind == geo::kPlane || kind == geo::kLimitedSurface ? I4(kind) : geo::supportType(support, kind);
  const auto found = selfCrossings(support, type, curve, limits, std::max(tolerance, 1e-12));
  if (!found) {
    ier = kIerKind;
    return 0;
  }
  constexpr std::size_t kRoom = 10;
  for (std::size_t k = 0; k < found->size() && k < kRoom && points; ++k)
    std::memcpy(points + 3 * k, (*found)[k].data(), 24);
  ier = found->size() > kRoom ? kIerRoom : 0;
  return I4(found->size());
}

I4 xelel1(cI element1, cI element2, cL, cL, cL, cL, cL, cL, I count, I ier) {
  host::ensureInit();
  count = 0;
  std::optional<geo::Words> space[2];
  const I4 elements[2] = {element1, element2};
  for (int k = 0; k < 2; ++k) {
    const auto c = geo::curveRecords(elements[k], ier);
    if (!c) return 1;
    space[k] = geo::spaceCurveOf(*c, ier);
    if (!space[k]) return 1;
  }
  rec::EdgeLimits whole[2]{};
  for (int k = 0; k < 2; ++k) whole[k] = {1, rec::load<rec::CurveHead>(space[k]->data()).arcs, 0, 0.0, 1.0};
  const auto a = spaceCurveOf(space[0]->data(), &whole[0]), b = spaceCurveOf(space[1]->data(), &whole[1]);
  if (!a || !b) {
    ier = 0;
    return 0;
  }
  const R8 tol = geo::tol(1);
  Crossings search(*a, *b, tol);
  search.search(nullptr);
  if (search.unreadable) {
    ier = kIerKind;
    return 1;
  }
  const Answer found = classify(*a, *b, std::move(search.roots), tol);
  count = I4(found.single.size() + found.pieces.size());
  ier = 0;
  return 0;
}

I4 xarart(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity) {
  return run(geo::kLimitedSurface, support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2,
             points, count, ier, capacity);
}

I4 xararp(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity) {
  return run(geo::kPlane, support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2, points,
             count, ier, capacity);
}

I4 xaratf(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity, I scratchHandle, I scratchPosition, I scratchSize) {
  return run(geo::kLimitedSurface, support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2,
             points, count, ier, capacity, &scratchHandle, &scratchPosition, &scratchSize);
}

I4 xarapf(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity, I scratchHandle, I scratchPosition, I scratchSize) {
  return run(geo::kPlane, support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2, points,
             count, ier, capacity, &scratchHandle, &scratchPosition, &scratchSize);
}

I4 xarard(cI selector, cV support, cV curve1, cV limits1, cV curve2, cV limits2, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier) {
  if (selector != geo::kPlane && selector != geo::kLimitedSurface) {
    ier = kIerKind;
    return 1;
  }
  return rework(selector, support, curve1, limits1, curve2, limits2, arcs1, arcs2, params1, params2, points, count,
                ier);
}

}  // extern "C"
