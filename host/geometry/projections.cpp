// Points onto edges, polynomial arcs and surfaces, and the on-boundary test: arimes,
// arives, biter, souper, soupex, yetris.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/orthofeet.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// Projects points onto edges, polynomial arcs and surfaces, and tests whether a surface point lies
// on a boundary. arimes and arives share edgeFoot and differ only in the kind of support. souper
// and soupex share one stored list: a call with i = 0 fills it through orthogonalFeet and later
// calls step through it, so the calls for one point must not be mixed with another first call.
// biter runs its own Newton search on one arc, and yetris measures a surface point against each
// boundary curve in turn.
void put3(R8* out, const Point3& p) {
  if (out) std::memcpy(out, p.data(), sizeof(R8) * 3);
}

// The nearest point of an edge's stretch (kind 4 on a plane, 5 on a limited surface).
I4 edgeFoot(I4 kind, const R8* point, cV curve, cV support, cV limits, R8* foot, I arc, R t, R distance) {
  host::ensureInit();
  const auto c = point ? geo::CurveStretch::make(kind, curve, limits, support) : std::nullopt;
  // On this return and the next none of the outputs has been written.
  if (!c) return 1;
  const geo::CurveFoot f = geo::nearestOnCurve(*c, {point[0], point[1], point[2]});
  if (!std::isfinite(f.distance2)) return 1;
  put3(foot, f.foot);
  arc = f.arc;
  t = f.t;
  distance = std::sqrt(f.distance2);
  return 0;
}

// The feet of the last first call of souper / soupex, nearest first, and the next to
// answer.  They live until the next first call.
struct FootList {
  struct Entry {
    I4 iu, iv;
    R8 u, v;
    Point3 foot, su, sv;
  };
  std::vector<Entry> feet;
  std::size_t next = 0;
};
// One list for the whole process, shared by both entry points. Nothing guards it against use from
// several threads.
FootList& footList() {
  static FootList list;
  return list;
}

// i = 0: the feet computed afresh (1 for an unreadable record: none); else the next one.
I4 surfaceFeet(const R8* point, cV surface, R8 merge, R8 border, R u, R v, I i, I j, R8* foot, R8* su, R8* sv) {
  host::ensureInit();
  FootList& list = footList();
  I4 answer = 0;
  // Only zero or not zero matters on entry. The caller hands back the cell number it received, and
  // point, surface and tolerances are ignored on those later calls.
  if (i == 0) {
    list.feet.clear();
    list.next = 0;
    const auto g = surface && point ? geo::Grid::make(surface) : std::nullopt;
    if (!g) answer = 1;
    if (g)
      for (const geo::OrthogonalFoot& f : geo::orthogonalFeet(*g, {point[0], point[1], point[2]}, merge, border)) {
        const auto [iu, fu] = geo::Grid::cellOf(f.U, g->nu());
        const auto [iv, fv] = geo::Grid::cellOf(f.V, g->nv());
        list.feet.push_back({iu, iv, fu, fv, f.jet.p, f.jet.su, f.jet.sv});
      }
  }
  // The end of the list is reported as i = 0 with a return of 0, or 1 when the record was
  // unreadable. Calling again with that i starts a new search.
  if (list.next >= list.feet.size()) {
    i = 0;
    return answer;
  }
  const FootList::Entry& e = list.feet[list.next++];
  u = e.u;
  v = e.v;
  i = e.iu;
  j = e.iv;
  put3(foot, e.foot);
  put3(su, e.su);
  put3(sv, e.sv);
  return 0;
}

}  // namespace

extern "C" {

I4 arimes(const R8* point, cV curve, cV surface, cV limits, V /*work*/, cI /*flag*/, R8* foot, I arc, R t, R distance) {
  return edgeFoot(geo::kSurfaceKind, point, curve, surface, limits, foot, arc, t, distance);
}

I4 arives(const R8* point, cV curve, cV plane, cV limits, V /*work*/, cI /*flag*/, R8* foot, I arc, R t, R distance) {
  return edgeFoot(geo::kPlaneKind, point, curve, plane, limits, foot, arc, t, distance);
}

I4 biter(const R8* rows, R t, const R8* point, R distance2, cI n, cI dimension, I status) {
  host::ensureInit();
  const I4 m = n, dim = dimension;
  status = 1;
  if (!rows || !point || m < 1 || m > rec::kMaxArcOrder || dim < 1 || dim > 3) return 1;
  // the polynomial of each coordinate: row k holds the coefficients of degree k - 1
  R8 c[3][rec::kMaxArcOrder];
  // Rows are three doubles apart even for a dimension of 1 or 2; the remaining places are skipped.
  for (I4 k = 0; k < m; ++k)
    for (I4 d = 0; d < dim; ++d) c[d][k] = rows[3 * k + d];
  auto at = [&](R8 s, I4 order, R8* out) {
    for (I4 d = 0; d < dim; ++d) out[d] = geo::hornerDerivative(c[d], m, s, order);
  };
  auto gap2 = [&](R8 s) {
    R8 x[3];
    at(s, 0, x);
    R8 e = 0.0;
    for (I4 d = 0; d < dim; ++d) e += (x[d] - point[d]) * (x[d] - point[d]);
    return e;
  };
  const R8 limit = geo::tol(2);  // the caller's convergence distance
  R8 s = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
  R8 here = gap2(s);
  for (I4 it = 0; it < 50; ++it) {
    R8 x[3], d1[3], d2[3];
    at(s, 0, x);
    at(s, 1, d1);
    at(s, 2, d2);
    R8 g = 0.0, h = 0.0, speed2 = 0.0;
    for (I4 d = 0; d < dim; ++d) {
      const R8 r = x[d] - point[d];
      // g is half the slope of the squared gap and h half its second derivative, so -g / h below
      // is the Newton step.
      g += r * d1[d];
      h += d1[d] * d1[d] + r * d2[d];
      speed2 += d1[d] * d1[d];
    }
    // Without positive curvature the Newton step could climb towards a maximum. The squared speed
    // is positive wherever the arc moves, which makes the step go downhill.
    if (!(h > 0.0)) h = speed2;
    if (!(h > 1e-300)) {
      status = 0;  // a point of the arc where it does not move: nothing to improve
      break;
    }
    R8 step = -g / h, next = std::clamp(s + step, 0.0, 1.0);
    R8 there = gap2(next);
    // Halves the step until the gap no longer grows, at most 30 times: 0.4, 0.2, 0.1 and so on.
    // The clamp is applied again each time, so the parameter stays in [0, 1].
    for (int k = 0; k < 30 && there > here; ++k) {
      step *= 0.5;
      next = std::clamp(s + step, 0.0, 1.0);
      there = gap2(next);
    }
    const R8 moved = next - s;
    if (there <= here) {
      s = next;
      here = there;
    }
    // The parameter change times the speed estimates the distance moved in space. The search also
    // ends with status 0 when even the shortest step would widen the gap; s then keeps its last
    // value.
    if (std::fabs(moved) * std::sqrt(speed2) < limit || there > here) {
      status = 0;
      break;
    }
  }
  // After 50 rounds without settling the status is still 1, but the best parameter found and its
  // gap are handed out all the same.
  t = s;
  distance2 = here;
  return status;
}

I4 souper(const R8* point, cV surface, R u, R v, I i, I j, R8* foot, R8* su, R8* sv) {
  return surfaceFeet(point, surface, geo::tol(1), 0.0, u, v, i, j, foot, su, sv);
}

I4 soupex(const R8* point, cV surface, const R8* tolerances, R u, R v, I i, I j, R8* foot, R8* su, R8* sv) {
  host::ensureInit();
  // The first tolerance is the merge distance and the second the border width. Without the array
  // the call behaves like souper; negative values are raised to 0 below.
  const R8 merge = tolerances ? tolerances[0] : geo::tol(1), border = tolerances ? tolerances[1] : 0.0;
  return surfaceFeet(point, surface, std::max(merge, 0.0), std::max(border, 0.0), u, v, i, j, foot, su, sv);
}

// Answers 1 for a point on one of the n curves and 0 otherwise; missing input or an absent cell
// also gives 0.
I4 yetris(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* zone2, const I4* zone3, cR tolerance) {
  host::ensureInit();
  if (!support || !area || n < 1 || !zone2 || !zone3) return 0;
  const I4 w = rec::patchWord(support, iu, iv);
  if (w == 0) return 0;
  const geo::Jet j = geo::patchJet(rec::word(support, w), u, v);
  const R8 speed = std::max(geo::norm(j.su), geo::norm(j.sv));
  // The tolerance is in parameter units and is turned into a length by the faster of the two
  // derivatives, but never below tol(1): 0.001 with lengths 50 and 20 gives 0.05.
  const R8 limit = std::max(geo::tol(1), tolerance * speed);
  const auto* base = static_cast<const std::byte*>(area);
  for (I4 k = 0; k < n; ++k) {
    // The entries are word numbers counted from 1, eight bytes each: 1 is the start of the area
    // and 5 is byte 32.
    const std::byte* curve = base + std::ptrdiff_t(zone2[k] - 1) * 8;
    const std::byte* limits = base + std::ptrdiff_t(zone3[k] - 1) * 8;
    const auto c = geo::CurveStretch::make(geo::kSurfaceKind, curve, limits, support);
    // A curve that cannot be read is passed over, and the others still decide the answer.
    if (!c) continue;
    const geo::CurveFoot f = geo::nearestOnCurve(*c, j.p);
    if (f.distance2 <= limit * limit) return 1;
  }
  return 0;
}

}  // extern "C"
