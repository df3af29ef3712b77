// Points onto space curves for sweeps, and the coincidence of two model edges: kuipag,
// kuipar, comarb.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "geometry/feet.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

constexpr I4 kOrthogonalFoot = 11;

void put3(R8* out, const Point3& p) {
  if (out) std::memcpy(out, p.data(), sizeof(R8) * 3);
}

struct Answer {
  I4 arc = 0;
  R8 t = 0.0;
  Point3 foot{}, tangent{};
};

// The answer at position s of the stretch: its arc, parameter, point and unit tangent.
Answer answerAt(const geo::CurveStretch& c, R8 s) {
  const auto [k, t] = c.locate(s);
  Answer a;
  a.arc = c.piece(k).arcNumber;
  a.t = t;
  a.foot = c.atArc(k, t, 0).value_or(Point3{});
  a.tangent = geo::unit(c.atArc(k, t, 1).value_or(Point3{})).value_or(Point3{});
  return a;
}

void deliver(const Answer& a, R t, I arc, R8* foot, R8* tangent) {
  t = a.t;
  arc = a.arc;
  put3(foot, a.foot);
  put3(tangent, a.tangent);
}

// The distance from p to a box (min, max per coordinate).
R8 extentDistance(const geo::Extent& e, const Point3& p) {
  R8 d2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const R8 lo = e[std::size_t(2 * k)], hi = e[std::size_t(2 * k + 1)], x = p[std::size_t(k)];
    const R8 out = x < lo ? lo - x : x > hi ? x - hi : 0.0;
    d2 += out * out;
  }
  return std::sqrt(d2);
}

}  // namespace

extern "C" {

I4 kuipag(cI option, const R8* point, cV curve, cV limits, const R8* tolerances, R t, I arc, V /*zero1*/,
          V /*zero2*/, R8* foot, R8* tangent) {
  host::ensureInit();
  arc = 0;
  const auto c = point && tolerances ? geo::CurveStretch::make(geo::kSpaceKind, curve, limits, nullptr) : std::nullopt;
  if (option != kOrthogonalFoot || !c || c->size() == 0) return 1;
  const Point3 p{point[0], point[1], point[2]};
  const R8 orthogonal = tolerances[0], slack = tolerances[1];
  // the nearest orthogonal foot of the stretch
  for (const geo::CurveFoot& f : geo::curveFeet(*c, p, 8)) {
    const Answer a = answerAt(*c, f.s);
    if (std::fabs(geo::dot(geo::sub(p, a.foot), a.tangent)) <= orthogonal) {
      deliver(a, t, arc, foot, tangent);
      return 0;
    }
  }
  // else an end beyond which the foot lies by at most the slack, the nearer first
  std::optional<Answer> best;
  R8 bestDistance = std::numeric_limits<R8>::infinity();
  for (const R8 s : {0.0, c->end()}) {
    const Answer a = answerAt(*c, s);
    const R8 beyond = geo::dot(geo::sub(p, a.foot), a.tangent) * (s == 0.0 ? -1.0 : 1.0);
    const R8 d = geo::distance(p, a.foot);
    if (beyond >= 0.0 && beyond <= slack && d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  if (best) deliver(*best, t, arc, foot, tangent);
  return 0;
}

I4 kuipar(const R8* point, cV curve, cV limits, R t, I arc, R8* foot, R8* tangent) {
  host::ensureInit();
  arc = 0;
  const auto c = point ? geo::CurveStretch::make(geo::kSpaceKind, curve, limits, nullptr) : std::nullopt;
  if (!c) return 1;
  if (c->size() == 0) return 0;
  const Point3 p{point[0], point[1], point[2]};
  // branch and bound over the arcs' parameter intervals, pruned by the Bezier boxes of
  // their parts; the nearest point so far bounds the search
  struct Interval {
    std::size_t k;
    R8 a, b;
  };
  R8 bestS = 0.0, best = geo::distance(p, c->point(0.0));
  const auto consider = [&](R8 s) {
    const R8 d = geo::distance(p, c->point(s));
    if (d < best) {
      best = d;
      bestS = s;
    }
  };
  consider(c->end());
  std::vector<Interval> open;
  for (std::size_t k = 0; k < c->size(); ++k) open.push_back({k, 0.0, 1.0});
  for (I4 budget = 200000; !open.empty() && budget > 0; --budget) {
    const Interval i = open.back();
    open.pop_back();
    const auto& piece = c->piece(i.k);
    const R8 ta = piece.t0 + (piece.t1 - piece.t0) * i.a, tb = piece.t0 + (piece.t1 - piece.t0) * i.b;
    const auto box = geo::spaceArcExtent(piece.arc, std::min(ta, tb), std::max(ta, tb));
    if (!box || extentDistance(*box, p) >= best) continue;
    const R8 mid = 0.5 * (i.a + i.b);
    consider(R8(i.k) + mid);
    // near the nearest point the distance is flat: intervals this small are left to the
    // polish, which otherwise would be split by the ten thousand
    if (i.b - i.a <= 1e-5) continue;
    open.push_back({i.k, i.a, mid});
    open.push_back({i.k, mid, i.b});
  }
  // polished on the found interval
  const geo::CurveFoot f = geo::refineOnCurve(*c, p, bestS);
  if (f.distance2 <= best * best) bestS = f.s;
  deliver(answerAt(*c, bestS), t, arc, foot, tangent);
  return 0;
}

I4 comarb(cI edgeA, cV limitsA, cV curveA, cI surfaceA, cV recordA, cI flagA, cI edgeB, cV limitsB, cV curveB,
          cI surfaceB, cV recordB, cI flagB, I ier) {
  (void)edgeA;
  (void)edgeB;
  return comare(limitsA, curveA, surfaceA, recordA, flagA, limitsB, curveB, surfaceB, recordB, flagB, ier);
}

}  // extern "C"
