// Checks and trial definitions of curve records: vertrou, vercou, discou, wcoumo, tdfln,
// tdfcrv, tdfcan, tdfare.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "geometry/define.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

constexpr I4 kIerKind = 27, kIerHeader = 161;
constexpr I4 kVercouGaps = 124, kVercouShortArc = 27, kVercouBroken = 88;
constexpr I4 kCurvatureDefect = 1;

// Start and end point and tangent of one used arc of a space stretch.
struct ArcEnds {
  Point3 start, end, startTangent, endTangent;
};
ArcEnds endsOf(const geo::Stretch& s, std::size_t k) {
  const auto& u = s.used[k];
  const std::byte* a = s.arcs[u.index].arc;
  const R8 sense = u.t1 >= u.t0 ? 1.0 : -1.0;
  return {geo::spaceArcEval(a, u.t0), geo::spaceArcEval(a, u.t1), geo::scale(geo::spaceArcEval(a, u.t0, 1), sense),
          geo::scale(geo::spaceArcEval(a, u.t1, 1), sense)};
}

// A space curve record whose every arc is a readable SpaceArc, and its stretch; nullopt for
// an inconsistent record, with `outside` set when only the limits do not fit it.
std::optional<geo::Stretch> checkedStretch(const void* curve, const void* limits, bool& outside) {
  outside = false;
  geo::ArcRefs arcs;
  if (!curve || !limits || !geo::arcList(curve, arcs)) return std::nullopt;
  for (const auto& a : arcs)
    if (geo::arcKind(a.arc) != geo::ArcKind::Space || !geo::spaceArcReadable(a.arc)) return std::nullopt;
  auto s = geo::spaceStretch(curve, limits);
  if (!s) outside = true;
  return s;
}

}  // namespace

extern "C" {

I4 vertrou(cI n, cI /*one*/, const I4* members, const std::int8_t* senses, I logical, I ier) {
  host::ensureInit();
  logical = kLogicalFalse;
  if (n > 0 && (!members || !senses)) {
    ier = kIerKind;
    return 1;
  }
  const R8 tol = geo::tol(1);
  std::optional<Point3> previous;
  bool follow = true;
  for (I4 k = 0; k < n; ++k) {
    R8 e[6];
    if (tmnext(members[k], e, ier) != 0) return 1;
    const bool reversed = (senses[k] & 1) != 0;
    const Point3 entry{e[reversed ? 3 : 0], e[reversed ? 4 : 1], e[reversed ? 5 : 2]};
    const Point3 exit{e[reversed ? 0 : 3], e[reversed ? 1 : 4], e[reversed ? 2 : 5]};
    if (previous && !(geo::distance(*previous, entry) <= tol)) follow = false;
    previous = exit;
  }
  logical = follow ? kLogicalTrue : kLogicalFalse;
  ier = 0;
  return 0;
}

I4 vercou(cV curve, cV limits, I ier) {
  host::ensureInit();
  bool outside = false;
  const auto s = checkedStretch(curve, limits, outside);
  if (!s) {
    ier = outside ? kVercouBroken : kIerHeader;
    return outside ? 0 : 1;
  }
  const R8 shortest = geo::tol(2), widest = geo::tol(1);
  bool shortArc = s->used.empty(), gaps = false;
  for (std::size_t k = 0; k < s->used.size(); ++k) {
    const auto& u = s->used[k];
    if (!(geo::spaceArcLengthUpTo(s->arcs[u.index].arc, u.t0, u.t1, shortest) >= shortest)) shortArc = true;
    if (k == 0) continue;
    const R8 gap = geo::distance(endsOf(*s, k - 1).end, endsOf(*s, k).start);
    if (!(gap <= widest)) {
      ier = kVercouBroken;
      return 0;
    }
    if (gap > shortest) gaps = true;
  }
  ier = shortArc ? kVercouShortArc : gaps ? kVercouGaps : 0;
  return 0;
}

I4 discou(cV curve, cV limits, cL closed, cI /*two*/, cR tolerance, V /*first*/, V /*a*/, V /*b*/, cR alpha,
          I defect, V /*a2*/, V /*b2*/) {
  host::ensureInit();
  bool outside = false;
  const auto s = checkedStretch(curve, limits, outside);
  if (!s) {
    defect = 0;
    return 1;
  }
  const std::size_t n = s->used.size();
  // junction k joins used arc k - 1 to arc k; junction n (closed) the last to the first
  const std::size_t junctions = n == 0 ? 0 : (closed & 1) != 0 ? n : n - 1;
  I4 count = 0;
  for (std::size_t j = 1; j <= junctions; ++j) {
    const ArcEnds before = endsOf(*s, j - 1), after = endsOf(*s, j % n);
    const bool gap = !(geo::distance(before.end, after.start) <= tolerance);
    const bool broken = geo::angleBetween(before.endTangent, after.startTangent) > alpha;
    if (gap || broken) ++count;
  }
  defect = count;
  return 0;
}

I4 wcoumo(cV curve, cI /*one*/, V /*output*/, cI arc, cR t, cI /*one2*/, cI /*zero*/, R curvature, V /*o2*/,
          V /*o3*/, I ier) {
  host::ensureInit();
  const I4 w = curve ? rec::arcWord(curve, arc) : 0;
  const std::byte* a = w != 0 ? rec::word(curve, w) : nullptr;
  if (!a || geo::arcKind(a) != geo::ArcKind::Space || !geo::spaceArcReadable(a)) {
    ier = kIerHeader;
    return 1;
  }
  const Point3 d1 = geo::spaceArcEval(a, t, 1), d2 = geo::spaceArcEval(a, t, 2);
  const R8 speed = geo::norm(d1);
  if (!(speed >= 1e-12)) {
    curvature = 0.0;
    ier = kCurvatureDefect;
    return 1;
  }
  curvature = geo::norm(geo::cross(d1, d2)) / (speed * speed * speed);
  ier = 0;
  return 0;
}

I4 tdfln(const R8* line, const R8* limits, I ier) {
  host::ensureInit();
  ier = geo::lineCode(line, limits);
  return ier == 0 ? 0 : 1;
}

I4 tdfcrv(cI nw, cV curve, cV limits, I ier) {
  host::ensureInit();
  ier = geo::curveCode(nw, curve, limits);
  return ier == 0 ? 0 : 1;
}

I4 tdfcan(const R8* canonical, I ier) {
  host::ensureInit();
  ier = geo::conicCode(canonical);
  return ier == 0 ? 0 : 1;
}

I4 tdfare(cI nw, cV curve, V limits, cI support, I status) {
  host::ensureInit();
  if (limits) {
    // a start at the very end of its arc moves to the next arc's start, an end at the very
    // start of its arc to the previous arc's end
    auto l = rec::load<rec::EdgeLimits>(limits);
    constexpr R8 kNear = 1e-9;
    if (l.firstArc < l.lastArc && std::fabs(l.t1 - 1.0) <= kNear) {
      ++l.firstArc;
      l.t1 = 0.0;
    }
    if (l.lastArc > l.firstArc && std::fabs(l.t2) <= kNear) {
      --l.lastArc;
      l.t2 = 1.0;
    }
    rec::store(limits, l);
  }
  status = geo::edgeCode(nw, curve, limits, support);
  return status == 0 ? 0 : 1;
}

}  // extern "C"
