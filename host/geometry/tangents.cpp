// End points with their unit tangents, and the free ends of composite curves: tmnextg,
// extmn1, ccvext.

#include <cmath>
#include <cstring>
#include <optional>

#include "geometry/general.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// Computes where a piece of geometry starts and ends and which way it runs there. A shared helper
// asks mnpext for the limits and end points, then differentiates the record at both limits by its
// type. One entry point feeds it raw records, another the records looked up from an element, and
// both copy out results only once the helper has succeeded. Composites take another path: they
// combine the end points tmnext gives for their first and last members.
constexpr I4 kIerNumber = 14, kIerKind = 27;
constexpr I4 kLine = 246, kCurve = 247, kConic = 248, kEdge = 249;

void put3(R8* out, const Point3& p) {
  // A null destination is skipped, so callers may leave out results they do not want.
  if (out) std::memcpy(out, p.data(), sizeof(R8) * 3);
}

struct EndFrames {
  I4 firstArc = 1, lastArc = 1;
  R8 t1 = 0.0, t2 = 0.0;
  Point3 start{}, end{}, startTangent{}, endTangent{};
};

// The two ends of a geometric record (246, 247, 248; 249 on its support) in its own
// direction and the unit tangents there; nullopt for unreadable records or a tangent that
// vanishes.
std::optional<EndFrames> endFrames(I4 type, const void* g, const void* l, const void* support, I4 supportType) {
  EndFrames f;
  const void* y = type == kConic || type == kEdge ? support : nullptr;
  if (mnpext(type, g, l, supportType, y, f.firstArc, f.lastArc, f.t1, f.t2, f.start.data(), f.end.data()) != 0)
    return std::nullopt;
  std::optional<Point3> d1, d2;
  switch (type) {
    case kLine: {
      const auto line = rec::load<rec::LineRecord>(g);
      const Point3 d{line.direction[0], line.direction[1], line.direction[2]};
      // Limits may run backwards: with t1 = 5 and t2 = 2 the travel is against the stored
      // direction, so the tangent is negated at both ends.
      d1 = d2 = f.t2 >= f.t1 ? d : geo::scale(d, -1.0);
      break;
    }
    case kConic: {
      const R8 sense = f.t2 >= f.t1 ? 1.0 : -1.0;
      d1 = geo::conicDerivative(g, support, f.t1);
      d2 = geo::conicDerivative(g, support, f.t2);
      if (d1) d1 = geo::scale(*d1, sense);
      if (d2) d2 = geo::scale(*d2, sense);
      break;
    }
    case kCurve: {
      const I4 w1 = rec::arcWord(g, f.firstArc), w2 = rec::arcWord(g, f.lastArc);
      // A zero word means the arc was not found, so this test must come before the word is used to
      // locate it.
      if (w1 == 0 || w2 == 0) return std::nullopt;
      d1 = geo::spaceArcEval(rec::word(g, w1), f.t1, 1);
      d2 = geo::spaceArcEval(rec::word(g, w2), f.t2, 1);
      break;
    }
    case kEdge: {
      const I4 w1 = rec::arcWord(g, f.firstArc), w2 = rec::arcWord(g, f.lastArc);
      if (w1 == 0 || w2 == 0) return std::nullopt;
      const geo::Support s{support, geo::supportType(support, supportType)};
      d1 = geo::uvImage(s, rec::word(g, w1), f.t1, 1);
      d2 = geo::uvImage(s, rec::word(g, w2), f.t2, 1);
      break;
    }
    default:
      return std::nullopt;
  }
  const auto u1 = d1 ? geo::unit(*d1) : std::nullopt;
  const auto u2 = d2 ? geo::unit(*d2) : std::nullopt;
  if (!u1 || !u2) return std::nullopt;
  f.startTangent = *u1;
  f.endTangent = *u2;
  return f;
}

}  // namespace

extern "C" {

I4 extmn1(cI type, cV g, cV l, cI /*mode*/, cV x, I firstArc, I lastArc, R t1, R t2, R8* start, R8* end,
          R8* startTangent, R8* endTangent) {
  host::ensureInit();
  if (!g || (type != kLine && type != kCurve && type != kConic) || (type != kConic && !l) || (type == kConic && !x))
    return 1;
  // Edges were refused above, so x matters only for a conic, whose support is taken to be a plane.
  const auto f = endFrames(type, g, l, x, geo::kPlane);
  if (!f) return 1;
  firstArc = f->firstArc;
  lastArc = f->lastArc;
  t1 = f->t1;
  t2 = f->t2;
  put3(start, f->start);
  put3(end, f->end);
  put3(startTangent, f->startTangent);
  put3(endTangent, f->endTangent);
  return 0;
}

I4 tmnextg(cI /*option*/, cI element, V /*scratch1*/, V /*scratch2*/, R8* ends, R8* tangents, I code) {
  host::ensureInit();
  I4 ier = 0;
  const auto c = geo::curveRecords(element, ier);
  if (!c) {
    // Only code 14 is passed on; any other lookup error is reported as 27.
    code = ier == kIerNumber ? kIerNumber : kIerKind;
    return 1;
  }
  const auto f = endFrames(c->type, c->z2, c->z3, c->support, c->supportType);
  if (!f) {
    code = kIerKind;
    return 1;
  }
  // Six values: the start in 0 to 2, the end in 3 to 5.
  if (ends) {
    put3(ends, f->start);
    put3(ends + 3, f->end);
  }
  if (tangents) {
    put3(tangents, f->startTangent);
    put3(tangents + 3, f->endTangent);
  }
  code = 0;
  return 0;
}

I4 ccvext(cI composite, I4* ends, I n, R8* p1, R8* p2) {
  host::ensureInit();
  const auto m = geo::compositeMembers(composite);
  if (!m) return 1;
  R8 first[6], last[6];
  I4 ier = 0;
  if (tmnext(m->members.front(), first, ier) != 0 || tmnext(m->members.back(), last, ier) != 0) return 1;
  const bool r1 = m->reversed.front(), r2 = m->reversed.back();
  Point3 a{}, b{};
  // A reversed first member is entered at its own end, so its free end is the second triple; for
  // the last member the choice is the opposite.
  std::memcpy(a.data(), r1 ? first + 3 : first, sizeof a);
  std::memcpy(b.data(), r2 ? last : last + 3, sizeof b);
  if (ends) {
    ends[0] = m->members.front();
    ends[1] = r1 ? -1 : 1;
    ends[2] = m->members.back();
    ends[3] = r2 ? -1 : 1;
  }
  // Free ends as for a single element: two, one when they agree within TOL(2), and none
  // beyond the model's bound TOL(3).
  I4 count = 2;
  const R8 t2 = geo::tol(2), t3 = geo::tol(3);
  const auto beyond = [&](const Point3& p) {
    return std::fabs(p[0]) > t3 || std::fabs(p[1]) > t3 || std::fabs(p[2]) > t3;
  };
  // Compared per coordinate, not by distance: points differing by exactly t2 on all three axes
  // still agree.
  if (std::fabs(a[0] - b[0]) <= t2 && std::fabs(a[1] - b[1]) <= t2 && std::fabs(a[2] - b[2]) <= t2) {
    count = 1;
  } else if (beyond(a)) {
    count = 1;
    // The surviving point moves into the first slot, so a count of one always leaves it in p1.
    a = b;
  }
  // This also completes the earlier cases: if a was out of bounds and b is too, the count goes 2,
  // 1, 0. If only b is out, it ends at 1 with a kept, though p2 still receives b.
  if (beyond(b)) --count;
  n = count;
  put3(p1, a);
  put3(p2, b);
  return 0;
}

}  // extern "C"
