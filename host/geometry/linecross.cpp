// A line against a plane, an offset patch surface and a canonical surface: xlnpl1, xlnpln,
// xlnsut, wxlncs, wxlica.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/define.h"
#include "geometry/implicit.h"
#include "geometry/roots.h"
#include "geometry/surfacecross.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

constexpr I4 kParallel = 6, kInPlane = 7, kPlanarParallel = 129, kHeader = 161;
constexpr I4 kDefaultRoom = 10;

Point3 load3(const R8* p) { return {p[0], p[1], p[2]}; }

// A line P0 + t D as a unit direction e and the scale |D| (t = s / |D| along e).
struct Line {
  Point3 p, e;
  R8 scale;
  R8 parameter(R8 s) const { return s / scale; }
  Point3 at(R8 s) const { return geo::add(p, geo::scale(e, s)); }
};
std::optional<Line> lineOf(const R8* direction, const R8* origin) {
  const Point3 d = load3(direction);
  const R8 l = geo::norm(d);
  if (!(l > 1e-300) || !std::isfinite(l) || !std::isfinite(origin[0]) || !std::isfinite(origin[1]) ||
      !std::isfinite(origin[2]))
    return std::nullopt;
  return Line{load3(origin), geo::scale(d, 1.0 / l), l};
}

// ---- a line against a canonical surface (zone 51 of kinds 5, 7, 9, 11) ----

using Canonical = geo::Revolved;

// Where a point of the surface lies in its ranges (within the distance tolerance).
bool inRanges(const Canonical& c, const void* description, const Point3& x, R8 tolerance, bool unlimited) {
  const auto q = geo::canonicalOf(description, x);
  if (!q || q->distance > tolerance) return false;
  if (unlimited) return true;
  switch (c.kind) {
    case rec::CanonicalSurfaceRecord::kCylinder:
    case rec::CanonicalSurfaceRecord::kCone: {
      const R8 along = c.length > 0.0 ? tolerance / c.length : 0.0;
      if (q->q < -along || q->q > 1.0 + along) return false;
      const R8 rho = std::max(c.ra + (c.rb - c.ra) * std::clamp(q->q, 0.0, 1.0), 1e-300);
      return !q->defined || c.first.holds(q->p, tolerance / rho);
    }
    case rec::CanonicalSurfaceRecord::kSphere:
      return (!q->defined || c.first.holds(q->p, tolerance / c.ra)) && q->q >= c.second.from - tolerance / c.ra &&
             q->q <= c.second.to + tolerance / c.ra;
    default:
      return c.first.holds(q->p, tolerance / std::max(c.rb - c.ra, c.ra)) && c.second.holds(q->q, tolerance / c.ra);
  }
}

struct CanonicalHits {
  std::vector<R8> s;  // along the line's unit direction, increasing
  R8 foot = 0;        // s of the line's nearest approach to the axis (sphere: the centre)
  I4 kind = 0;        // 0, 11 a ruling, 12 touches, 13 along the axis
};

// The hits of the line with the canonical surface within its ranges (unless unlimited) and
// within [lo, hi] of s.
CanonicalHits canonicalHits(const Canonical& c, const void* description, const Line& l, R8 lo, R8 hi, R8 tolerance,
                            bool unlimited) {
  CanonicalHits out;
  const Point3 w0 = geo::sub(c.centre, l.p);
  const R8 ea = geo::dot(l.e, c.axis);
  const bool parallel = std::fabs(1.0 - std::fabs(ea)) <= 1e-14;
  const R8 sCentre = geo::dot(w0, l.e);
  if (c.kind == rec::CanonicalSurfaceRecord::kSphere || parallel)
    out.foot = sCentre;
  else
    out.foot = (sCentre - ea * geo::dot(w0, c.axis)) / (1.0 - ea * ea);
  const R8 axisGap = geo::norm(geo::sub(geo::sub(l.at(out.foot), c.centre),
                                        geo::scale(c.axis, geo::dot(geo::sub(l.at(out.foot), c.centre), c.axis))));
  const bool alongAxis = parallel && axisGap <= tolerance;
  auto keep = [&](R8 s) {
    return s >= lo && s <= hi && inRanges(c, description, l.at(s), tolerance, unlimited);
  };
  const std::vector<R8> f = geo::implicitAlong(c, l.p, l.e);
  // a line lying on a cylinder or cone: the equation vanishes along it
  const bool ruled = c.kind == rec::CanonicalSurfaceRecord::kCylinder || c.kind == rec::CanonicalSurfaceRecord::kCone;
  if (ruled && !alongAxis) {
    // two points of the line at the axial ends of the surface (or either side of its foot)
    const R8 h0 = geo::dot(geo::sub(l.p, c.centre), c.axis);
    const R8 a = std::fabs(ea) > 1e-12 ? (0.0 - h0) / ea : out.foot - c.length;
    const R8 b = std::fabs(ea) > 1e-12 ? (c.length - h0) / ea : out.foot + c.length;
    const auto onIt = [&](R8 s) {
      const auto q = geo::canonicalOf(description, l.at(s));
      return q && q->distance <= tolerance;
    };
    if (onIt(a) && onIt(b) && onIt(0.5 * (a + b))) {
      out.kind = 11;
      for (R8 s : {std::min(a, b), std::max(a, b)}) {
        const R8 at = std::clamp(s, lo, hi);
        if (keep(at) && (out.s.empty() || std::fabs(at - out.s.back()) > tolerance)) out.s.push_back(at);
      }
      return out;
    }
  }
  std::vector<R8> found = geo::realRoots(f.data(), I4(f.size()), lo, hi);
  // two crossings closer than the tolerance are one touching point
  std::vector<R8> merged;
  std::vector<bool> touching;
  for (R8 s : found) {
    if (!merged.empty() && s - merged.back() <= tolerance) {
      merged.back() = 0.5 * (merged.back() + s);
      touching.back() = true;
    } else {
      merged.push_back(s);
      touching.push_back(false);
    }
  }
  // a root at a stationary point of the equation touches; stationary points on the
  // surface that the roots miss are touching points too
  for (R8 s : geo::stationaryPoints(f.data(), I4(f.size()), lo, hi)) {
    bool near = false;
    for (std::size_t k = 0; k < merged.size(); ++k)
      if (std::fabs(merged[k] - s) <= tolerance) {
        touching[k] = true;
        near = true;
      }
    if (near) continue;
    const auto q = geo::canonicalOf(description, l.at(s));
    if (q && q->distance <= tolerance) {
      const auto at = std::lower_bound(merged.begin(), merged.end(), s);
      touching.insert(touching.begin() + (at - merged.begin()), true);
      merged.insert(at, s);
    }
  }
  bool touched = false;
  for (std::size_t k = 0; k < merged.size(); ++k)
    if (keep(merged[k])) {
      out.s.push_back(merged[k]);
      touched = touched || touching[k];
    }
  out.kind = alongAxis ? 13 : touched ? 12 : 0;
  return out;
}

// The canonical hits as the callers take them: at most four points and their parameters.
struct CanonicalAnswer {
  I4 ier = 0;
  std::vector<Point3> points;
  std::vector<R8> parameters;
  R8 foot = 0.0;
  I4 kind = 0;
};
CanonicalAnswer lineAgainstCanonical(const void* description, const R8* line, const R8* limits, bool bounded,
                                     bool unlimited, R8 tolerance) {
  CanonicalAnswer out;
  out.ier = geo::kIerKind;
  if (!description || !line || (bounded && !limits)) return out;
  const auto c = geo::revolvedOf(description);
  const auto l = lineOf(line, line + 3);
  if (!c || !l) return out;
  const R8 tol = std::max(tolerance, 1e-12 * (1.0 + c->length + c->ra + c->rb));
  R8 lo, hi;
  if (bounded) {
    const auto t = rec::load<rec::LineParameters>(limits);
    lo = std::min(t.t1, t.t2) * l->scale - tol;
    hi = std::max(t.t1, t.t2) * l->scale + tol;
  } else {
    // the surface lies within this distance of its centre point (unlimited: the model)
    const R8 reach = unlimited ? 4.0 * geo::tol(3) : c->length + c->ra + c->rb + tol;
    const R8 sc = geo::dot(geo::sub(c->centre, l->p), l->e);
    lo = sc - reach;
    hi = sc + reach;
  }
  if (!std::isfinite(lo) || !std::isfinite(hi)) return out;
  const CanonicalHits h = canonicalHits(*c, description, *l, lo, hi, tol, unlimited);
  for (std::size_t k = 0; k < h.s.size() && k < 4; ++k) {
    out.points.push_back(l->at(h.s[k]));
    out.parameters.push_back(l->parameter(h.s[k]));
  }
  out.foot = l->parameter(h.foot);
  out.kind = h.kind;
  out.ier = 0;
  return out;
}

void put3(R8* out, const Point3& p) { std::memcpy(out, p.data(), sizeof(R8) * 3); }

}  // namespace

extern "C" {

I4 xlnpl1(const R8* line, cV plane, R u, R v, R t, I code) {
  if (!line || !plane) {
    code = kParallel;
    return 1;
  }
  const auto f = geo::plane(plane);
  const Point3 d = load3(line), p = load3(line + 3);
  const Point3 n = geo::cross(f.u(), f.v());
  const R8 dn = geo::dot(d, n), h = geo::dot(geo::sub(f.origin(), p), n);
  if (std::fabs(dn) < 1e-12) {
    code = std::fabs(h) <= geo::tol(1) ? kInPlane : kParallel;
    return 1;
  }
  const R8 at = h / dn;
  const Point3 r = geo::sub(geo::add(p, geo::scale(d, at)), f.origin());
  u = geo::dot(r, f.u());
  v = geo::dot(r, f.v());
  t = at;
  code = 0;
  return 0;
}

I4 xlnpln(cV line, cV plane, R8* point, I ier) {
  if (!line || !plane || !point) {
    ier = geo::kIerKind;
    return 1;
  }
  const auto l = rec::load<rec::LineRecord>(line);
  const auto f = geo::plane(plane);
  const Point3 d = load3(l.direction), p = load3(l.origin);
  const auto n = geo::unit(geo::cross(f.u(), f.v()));
  const auto e = geo::unit(d);
  if (!n || !e) {
    ier = geo::kIerKind;
    return 1;
  }
  const R8 dn = geo::dot(*e, *n), h = geo::dot(geo::sub(f.origin(), p), *n);
  if (std::fabs(dn) < 1e-12) {
    ier = std::fabs(h) <= geo::tol(1) ? kInPlane : kParallel;
    return 1;
  }
  put3(point, geo::add(p, geo::scale(*e, h / dn)));
  ier = 0;
  return 0;
}

I4 xlnsut(cV surface, cR offset, cV line, cR tolerance, I4* iu, I4* iv, R8* u, R8* v, R8* parameters, I n, I ier) {
  host::ensureInit();
  const I4 room = n > 0 ? n : kDefaultRoom;
  n = 0;
  const auto l = line ? lineOf(static_cast<const R8*>(line), static_cast<const R8*>(line) + 3) : std::nullopt;
  if (!l || !iu || !iv || !u || !v || !parameters) {
    ier = geo::kIerKind;
    return 1;
  }
  std::unique_ptr<geo::OffsetSheet> sheet;
  ier = geo::OffsetSheet::make(surface, offset, sheet);
  if (ier != 0) return 1;
  const geo::Grid& g = sheet->grid();
  const R8 tol = std::max(tolerance, 0.0);
  if (const auto pl = geo::planarGrid(g); pl && std::fabs(geo::dot(pl->normal, l->e)) < 1e-12) {
    const R8 gap = geo::dot(geo::sub(l->p, geo::add(pl->point, geo::scale(pl->normal, offset))), pl->normal);
    ier = std::fabs(gap) <= std::max(tol, geo::tol(1)) ? kInPlane : kPlanarParallel;
    return 0;
  }
  const geo::ix::LineHits found = geo::ix::lineHits(sheet->sheet(), l->p, l->e, sheet->slack());
  struct Hit {
    R8 U, V, s;
    bool tangent;
  };
  std::vector<Hit> hits;
  for (const auto& h : found.hits) {
    Hit x{h.U, h.V, h.t, false};
    if (offset != 0.0) {
      // refined on the exact offset; a crossing the refinement cannot settle (in the
      // rounding gap that the cells' normals leave along a common side) stands as found
      Hit y = x;
      if (geo::polishOnLine(g, offset, l->p, l->e, y.U, y.V, y.s)) x = y;
      const auto o = geo::offsetJet(g, x.U, x.V, offset);
      if (!o || geo::distance(o->p, l->at(x.s)) > 1e-4 * std::max(tol, geo::tol(1))) continue;
    }
    const auto o = geo::offsetJet(g, x.U, x.V, offset);
    x.tangent = !o || std::fabs(geo::dot(o->n, l->e)) < 1e-3;
    // crossings closer than the tolerance along the line are one touching point
    if (!hits.empty() && std::fabs(x.s - hits.back().s) <= tol) {
      hits.back().tangent = true;
      continue;
    }
    hits.push_back(x);
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.s < b.s; });
  const bool tangent = std::any_of(hits.begin(), hits.end(), [](const Hit& h) { return h.tangent; });
  if (tangent && hits.size() >= 2) {
    // a line along the surface: the middle between its touching points lies on it too
    const Hit& a = hits.front();
    const Hit& b = hits.back();
    if (a.tangent && b.tangent &&
        geo::liesOn(g, offset, l->at(0.5 * (a.s + b.s)), 0.5 * (a.U + b.U), 0.5 * (a.V + b.V), l->at(a.s), l->at(b.s),
                    tol)) {
      ier = kInPlane;
      return 0;
    }
  }
  for (const Hit& h : hits) {
    if (n == room) break;
    const geo::CellPoint c = geo::cellPoint(g, h.U, h.V);
    iu[n] = c.iu;
    iv[n] = c.iv;
    u[n] = c.u;
    v[n] = c.v;
    parameters[n] = l->parameter(h.s);
    ++n;
  }
  ier = geo::crossingCode(tangent, hits.size(), room);
  return 0;
}

I4 wxlncs(cV description, cV line, cV limits, cL bounded, cL unlimited, cR tolerance, R8* points, R foot, I count,
          R8* parameters, R8* parameters2, I kind, I ier) {
  host::ensureInit();
  const CanonicalAnswer a = lineAgainstCanonical(description, static_cast<const R8*>(line),
                                                 static_cast<const R8*>(limits), (bounded & 1) != 0,
                                                 (unlimited & 1) != 0, tolerance);
  count = 0;
  kind = 0;
  ier = a.ier;
  if (ier != 0) return 1;
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    if (points) put3(points + 3 * i, a.points[i]);
    if (parameters) parameters[i] = a.parameters[i];
    if (parameters2) parameters2[i] = a.parameters[i];
  }
  foot = a.foot;
  count = I4(a.points.size());
  kind = a.kind;
  return 0;
}

I4 wxlica(cV surface, cV description, cV line, cV limits, cR tolerance, cI /*four*/, cI /*one*/, cI /*two*/,
          R8* points, R8* parameters, V /*work*/, I count, I4* iu, I4* iv, R8* u, R8* v, I kind, I own) {
  host::ensureInit();
  const CanonicalAnswer a = lineAgainstCanonical(description, static_cast<const R8*>(line),
                                                 static_cast<const R8*>(limits), true, false, tolerance);
  count = 0;
  kind = 0;
  own = a.ier;
  if (own != 0) return 1;
  const std::vector<Point3>& p = a.points;
  const std::vector<R8>& t = a.parameters;
  const I4 k = a.kind;
  const I4 m = I4(p.size());
  std::vector<R8> xyz;
  for (const Point3& q : p) xyz.insert(xyz.end(), q.begin(), q.end());
  std::vector<I4> ci(std::size_t(std::max(m, 1))), cj(ci.size()), status(ci.size());
  std::vector<R8> fu(ci.size()), fv(ci.size());
  I4 e = 0;
  if (m > 0 && xyzuv(xyz.data(), m, surface, description, std::max(tolerance, geo::tol(1)), ci.data(), cj.data(),
                     fu.data(), fv.data(), status.data(), e) != 0) {
    own = e != 0 ? e : kHeader;
    return 1;
  }
  for (I4 i = 0; i < m; ++i)
    if (status[std::size_t(i)] != 0) {
      own = geo::kIerGeometry;
      return 1;
    }
  for (I4 i = 0; i < m; ++i) {
    if (points) put3(points + 3 * i, p[std::size_t(i)]);
    if (parameters) parameters[i] = t[std::size_t(i)];
    if (iu) iu[i] = ci[std::size_t(i)];
    if (iv) iv[i] = cj[std::size_t(i)];
    if (u) u[i] = fu[std::size_t(i)];
    if (v) v[i] = fv[std::size_t(i)];
  }
  count = m;
  kind = k;
  own = 0;
  return 0;
}

}  // extern "C"
