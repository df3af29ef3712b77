// Conics and general curves against a plane, general curves against an offset patch
// surface: xplcit, xplcan, xplcrt, xsrcrt.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "geometry/define.h"
#include "geometry/roots.h"
#include "geometry/surfacecross.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

constexpr I4 kInPlane = 7, kCoplanar = 129;
constexpr I4 kDefaultRoom = 10, kOverflow = 100;
constexpr R8 kTwoPi = 2.0 * std::numbers::pi;

void put3(R8* out, const Point3& p) { std::memcpy(out, p.data(), sizeof(R8) * 3); }

// A cutting plane: origin, unit normal, its axes for the plane parameters of a point.
struct Cut {
  rec::PlaneRecord f;
  Point3 n;
  R8 height(const Point3& x) const { return geo::dot(geo::sub(x, f.origin()), n); }
};
std::optional<Cut> cutOf(const void* plane) {
  const auto f = geo::plane(plane);
  const auto n = geo::unit(geo::cross(f.u(), f.v()));
  if (!n) return std::nullopt;
  return Cut{f, *n};
}

struct Crossing {
  R8 t;
  Point3 p;
};
struct ConicCrossings {
  std::vector<Crossing> found;  // increasing parameter
  bool inPlane = false;         // the conic lies in the cutting plane
};

// The crossings of a conic (CanonicalCurveRecord in the frame of its plane record) or a
// straight plane-section record with a plane: the signed height along the conic is
// A + B x'(t) + C y'(t), solved in closed form (in cos t, sin t for an ellipse, in e^t for a
// hyperbola, in t for a parabola); a point where the height only reaches the tolerance is
// one touching crossing.  Bounded: within the record's t1 .. t2; otherwise an ellipse over
// one turn from t1 and the open kinds within their range in the model (TOL(3)).
std::optional<ConicCrossings> conicCrossings(const void* record, const void* frame, const Cut& cut, R8 tol,
                                             bool bounded) {
  ConicCrossings out;
  auto pointAt = [&](R8 t) { return geo::conicPoint(record, frame, t); };
  if (rec::PlaneSectionRecord::straight(record)) {
    const auto l = rec::load<rec::LineRecord>(record, rec::PlaneSectionRecord::kLineWord);
    const auto r = rec::load<rec::LineParameters>(record, rec::PlaneSectionRecord::kParametersWord);
    const Point3 d{l.direction[0], l.direction[1], l.direction[2]}, p{l.origin[0], l.origin[1], l.origin[2]};
    const R8 dn = geo::dot(d, cut.n), h = cut.height(p);
    if (std::fabs(dn) < 1e-12 * (1.0 + geo::norm(d))) {
      out.inPlane = std::fabs(h) <= tol;
      return out;
    }
    const R8 t = -h / dn;
    const R8 slack = tol / std::fabs(dn);
    if (!bounded || (t >= std::min(r.t1, r.t2) - slack && t <= std::max(r.t1, r.t2) + slack))
      out.found.push_back({t, geo::add(p, geo::scale(d, t))});
    return out;
  }
  const auto c = rec::load<rec::CanonicalCurveRecord>(record);
  if (!pointAt(0.0) || !std::isfinite(c.t1) || !std::isfinite(c.t2)) return std::nullopt;
  const auto f = geo::plane(frame);
  const bool circle = c.e == 0.0;
  const R8 cp = circle ? 1.0 : std::cos(c.phi), sp = circle ? 0.0 : std::sin(c.phi);
  const Point3 e1 = geo::add(geo::scale(f.u(), cp), geo::scale(f.v(), sp));
  const Point3 e2 = geo::add(geo::scale(f.u(), -sp), geo::scale(f.v(), cp));
  const Point3 centre = geo::planePoint(f, c.cx, c.cy);
  const R8 A = cut.height(centre), beta = geo::dot(e1, cut.n), gamma = geo::dot(e2, cut.n);
  const bool parabola = std::fabs(c.e - 1.0) <= 1e-12, ellipse = !parabola && c.e < 1.0;
  const R8 b = parabola ? c.a : ellipse ? c.a * std::sqrt(1.0 - c.e * c.e) : c.a * std::sqrt(c.e * c.e - 1.0);
  if (std::hypot(beta, gamma) < 1e-14) {
    out.inPlane = std::fabs(A) <= tol;
    return out;
  }
  std::vector<R8> ts;
  std::optional<R8> touch;  // where the height comes nearest to zero without crossing it
  if (ellipse) {
    const R8 B = c.a * beta, C = b * gamma, R = std::hypot(B, C), phase = std::atan2(C, B);
    if (std::fabs(A) > R) {
      if (std::fabs(A) - R <= tol) touch = A < 0.0 ? phase : phase + std::numbers::pi;
    } else {
      const R8 w = std::acos(std::clamp(-A / R, -1.0, 1.0));
      ts = {phase - w, phase + w};
      touch = A < 0.0 ? phase : phase + std::numbers::pi;
    }
  } else if (parabola) {
    // A + a gamma t + a beta t^2
    const R8 q1 = c.a * gamma, q2 = c.a * beta;
    ts = geo::quadraticRoots(A, q1, q2);
    if (q2 != 0.0) {
      const R8 m = -q1 / (2.0 * q2);
      if (std::fabs(A + q1 * m + q2 * m * m) <= tol) touch = m;
    }
  } else {
    // A + a beta cosh t + b gamma sinh t; with x = e^t: (P + Q) x^2 + 2 A x + (P - Q) = 0
    const R8 P = c.a * beta, Q = b * gamma;
    for (R8 x : geo::quadraticRoots(P - Q, 2.0 * A, P + Q))
      if (x > 0.0) ts.push_back(std::log(x));
    if (std::fabs(Q) < std::fabs(P)) {
      const R8 m = std::atanh(-Q / P);
      if (std::fabs(A + P * std::cosh(m) + Q * std::sinh(m)) <= tol) touch = m;
    }
  }
  // two crossings closer than the tolerance, or none where the height reaches it: one
  // touching crossing
  if (touch) {
    bool single = ts.size() < 2;
    if (ts.size() == 2) {
      const auto a = pointAt(ts[0]), z = pointAt(ts[1]);
      single = a && z && geo::distance(*a, *z) <= tol;
    }
    if (single) ts = {*touch};
  }
  // the parameter range
  R8 lo = c.t1, hi = c.t2;
  if (lo > hi) std::swap(lo, hi);
  if (!bounded) {
    if (ellipse) {
      lo = c.t1;
      hi = c.t1 + kTwoPi;
    } else {
      const R8 big = geo::tol(3);
      const R8 m = parabola ? std::sqrt(big / c.a) : std::log(std::max(2.0 * big / c.a, 1.0 + 1e-9));
      lo = -m;
      hi = m;
    }
  }
  for (R8 t : ts) {
    const auto d = geo::conicDerivative(record, frame, t);
    const R8 slack = d && geo::norm(*d) > 0.0 ? tol / geo::norm(*d) : 0.0;
    if (ellipse) {
      // the turn of t nearest to the range
      t = lo + std::fmod(t - lo, kTwoPi);
      if (t < lo) t += kTwoPi;
      if (t > hi + slack && t - kTwoPi >= lo - slack) t -= kTwoPi;
      if (bounded ? (t > hi + slack) : (t >= hi)) continue;
    } else if (t < lo - slack || t > hi + slack) {
      continue;
    }
    const auto p = pointAt(t);
    if (p) out.found.push_back({t, *p});
  }
  std::sort(out.found.begin(), out.found.end(), [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
  return out;
}

// The room of a caller's tables: the count it gives, or the ten they hold.
I4 roomOf(I4 n) { return n > 0 ? n : kDefaultRoom; }

}  // namespace

extern "C" {

I4 xplcit(cV plane, cV circle, cV circlePlane, cL bounded, cR tolerance, I n, R8* points, R8* parameters, I ier) {
  host::ensureInit();
  n = 0;
  const auto cut = plane ? cutOf(plane) : std::nullopt;
  const auto x = cut && circle && circlePlane
                     ? conicCrossings(circle, circlePlane, *cut, std::max(tolerance, 0.0), (bounded & 1) != 0)
                     : std::nullopt;
  if (!x) {
    ier = geo::kIerKind;
    return 1;
  }
  if (x->inPlane) {
    ier = kCoplanar;
    return 1;
  }
  for (const Crossing& c : x->found) {
    if (points) put3(points + 3 * n, c.p);
    if (parameters) parameters[n] = c.t;
    ++n;
  }
  ier = 0;
  return 0;
}

I4 xplcan(cV plane, cV conic, cV conicPlane, cR tolerance, cL bounded, cL /*first*/, cL /*second*/, I n, R8* points,
          R8* u, R8* v, R8* parameters, V /*work*/, I ier) {
  host::ensureInit();
  n = 0;
  const auto cut = plane ? cutOf(plane) : std::nullopt;
  const auto x = cut && conic && conicPlane
                     ? conicCrossings(conic, conicPlane, *cut, std::max(tolerance, 0.0), (bounded & 1) != 0)
                     : std::nullopt;
  if (!x) {
    ier = geo::kIerKind;
    return 1;
  }
  if (x->inPlane || x->found.empty()) {
    ier = x->inPlane ? kCoplanar : 0;
    return 1;
  }
  for (const Crossing& c : x->found) {
    const Point3 r = geo::sub(c.p, cut->f.origin());
    if (points) put3(points + 3 * n, c.p);
    if (u) u[n] = geo::dot(r, cut->f.u());
    if (v) v[n] = geo::dot(r, cut->f.v());
    if (parameters) parameters[n] = c.t;
    ++n;
  }
  ier = 0;
  return 0;
}

I4 xplcrt(cV plane, cV curve, I4* arcs, R8* parameters, I n, cR tolerance) {
  host::ensureInit();
  const I4 room = roomOf(n);
  n = 0;
  const auto cut = plane ? cutOf(plane) : std::nullopt;
  const auto list = curve ? geo::arcList(curve) : std::nullopt;
  if (!cut || !list || !arcs || !parameters) return 1;
  const R8 tol = std::max(tolerance, 0.0);
  struct Hit {
    I4 arc;
    R8 t;
    Point3 p;
  };
  std::vector<Hit> hits;
  auto add = [&](I4 arc, const void* a, R8 t) {
    const Point3 p = geo::spaceArcEval(a, t, 0);
    if (!hits.empty() && geo::distance(hits.back().p, p) <= tol) return;  // an arc's end is the next one's start
    hits.push_back({arc, t, p});
  };
  for (std::size_t k = 0; k < list->size(); ++k) {
    const std::byte* a = (*list)[k].arc;
    if (geo::arcKind(a) != geo::ArcKind::Space || !geo::spaceArcReadable(a)) return 1;
    // the height of the arc over the plane, a polynomial in t
    const I4 m = rec::load<rec::ArcHeader>(a).order;
    std::vector<R8> h(std::size_t(m), 0.0);
    for (I4 i = 1; i <= m; ++i)
      for (I4 c = 0; c < 3; ++c) h[std::size_t(i - 1)] += cut->n[std::size_t(c)] * rec::f64w(a, rec::SpaceArc::coefWord(m, c, i));
    h[0] -= geo::dot(cut->n, cut->f.origin());
    const I4 arc = I4(k + 1);
    const auto range = geo::polyRange(h.data(), m, 0.0, 1.0);
    if (!range) return 1;  // a coefficient not finite
    const auto [lo, hi] = *range;
    if (std::max(std::fabs(lo), std::fabs(hi)) <= tol) {
      // the arc lies in the plane: its two ends
      add(arc, a, 0.0);
      add(arc, a, 1.0);
      continue;
    }
    std::vector<R8> ts = geo::realRoots(h.data(), m, 0.0, 1.0);
    for (R8 s : geo::stationaryPoints(h.data(), m, 0.0, 1.0))
      if (std::fabs(geo::horner(h.data(), m, s)) <= tol &&
          std::none_of(ts.begin(), ts.end(), [&](R8 r) {
            return geo::distance(geo::spaceArcEval(a, r, 0), geo::spaceArcEval(a, s, 0)) <= tol;
          }))
        ts.push_back(s);
    std::sort(ts.begin(), ts.end());
    for (R8 t : ts) add(arc, a, t);
  }
  for (const Hit& h : hits) {
    if (n == room) break;
    arcs[n] = h.arc;
    parameters[n] = h.t;
    ++n;
  }
  if (I4(hits.size()) > room) n = kOverflow;
  return 0;
}

I4 xsrcrt(cV surface, cR offset, cV curve, cR tolerance, I4* iu, I4* iv, R8* u, R8* v, I4* arcs, R8* parameters, I n,
          I ier) {
  host::ensureInit();
  const I4 room = roomOf(n);
  n = 0;
  if (!curve || !iu || !iv || !u || !v || !arcs || !parameters) {
    ier = geo::kIerKind;
    return 1;
  }
  const auto list = geo::arcList(curve);
  if (!list) {
    ier = 161;
    return 1;
  }
  std::unique_ptr<geo::OffsetSheet> sheet;
  ier = geo::OffsetSheet::make(surface, offset, sheet);
  if (ier != 0) return 1;
  const geo::Grid& g = sheet->grid();
  const R8 tol = std::max(tolerance, 0.0);
  // a curve in a plane parallel to a planar surface
  if (const auto pl = geo::planarGrid(g)) {
    R8 lo = std::numeric_limits<R8>::infinity(), hi = -lo;
    for (const auto& a : *list) {
      if (geo::arcKind(a.arc) != geo::ArcKind::Space) break;
      for (I4 m = 0; m <= 16; ++m) {
        const R8 h = geo::dot(geo::sub(geo::spaceArcEval(a.arc, R8(m) / 16, 0), pl->point), pl->normal) - offset;
        lo = std::min(lo, h);
        hi = std::max(hi, h);
      }
    }
    if (hi - lo <= tol && std::min(std::fabs(lo), std::fabs(hi)) > tol) {
      ier = kCoplanar;
      return 0;
    }
  }
  const auto found = geo::ix::curveHits(sheet->sheet(), curve, sheet->slack());
  if (!found) {
    ier = 161;
    return 1;
  }
  struct Hit {
    I4 arc;
    R8 t, U, V;
    Point3 p;
    bool tangent;
  };
  std::vector<Hit> hits;
  for (const auto& h : found->hits) {
    Hit x{h.arc, h.t, h.U, h.V, h.p, h.tangent};
    const void* a = (*list)[std::size_t(h.arc - 1)].arc;
    if (offset != 0.0) {
      // refined on the exact offset, or standing as found (see xlnsut)
      Hit y = x;
      if (geo::polishOnArc(g, offset, a, y.U, y.V, y.t)) x = y;
      x.t = std::clamp(x.t, 0.0, 1.0);
      const auto e = geo::offsetJet(g, x.U, x.V, offset);
      if (!e || geo::distance(e->p, geo::spaceArcEval(a, x.t, 0)) > 1e-4 * std::max(tol, geo::tol(1))) continue;
      x.p = geo::spaceArcEval(a, x.t, 0);
      const auto o = geo::offsetJet(g, x.U, x.V, offset);
      const auto along = geo::unit(geo::spaceArcEval(a, x.t, 1));
      x.tangent = !o || !along || std::fabs(geo::dot(o->n, *along)) < 1e-3;
    }
    // crossings closer than the tolerance are one touching point
    if (!hits.empty() && geo::distance(hits.back().p, x.p) <= tol) {
      hits.back().tangent = true;
      continue;
    }
    hits.push_back(x);
  }
  const bool tangent = std::any_of(hits.begin(), hits.end(), [](const Hit& h) { return h.tangent; });
  if (tangent) {
    // a curve along the surface: a point between two touching points lies on it too
    for (std::size_t k = 0; k + 1 < hits.size(); ++k) {
      const Hit& a = hits[k];
      const Hit& b = hits[k + 1];
      if (!a.tangent || !b.tangent) continue;
      const R8 s = 0.5 * ((a.arc - 1 + a.t) + (b.arc - 1 + b.t));
      const I4 arc = std::clamp<I4>(I4(std::floor(s)) + 1, 1, I4(list->size()));
      const Point3 mid = geo::spaceArcEval((*list)[std::size_t(arc - 1)].arc, s - R8(arc - 1), 0);
      if (geo::liesOn(g, offset, mid, 0.5 * (a.U + b.U), 0.5 * (a.V + b.V), a.p, b.p, tol)) {
        ier = kInPlane;
        return 0;
      }
    }
  }
  for (const Hit& h : hits) {
    if (n == room) break;
    const geo::CellPoint c = geo::cellPoint(g, h.U, h.V);
    iu[n] = c.iu;
    iv[n] = c.iv;
    u[n] = c.u;
    v[n] = c.v;
    arcs[n] = h.arc;
    parameters[n] = h.t;
    ++n;
  }
  ier = geo::crossingCode(tangent, hits.size(), room);
  return 0;
}

}  // extern "C"
