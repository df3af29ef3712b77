// Record lengths, end points of stretches and of elements, and their closure: loncrb, mnpext,
// tmnext, itoclo, iferml, ifermt.

#include <cmath>
#include <optional>
#include <vector>

#include "geometry/general.h"
#include "geometry/kernel.h"
#include "platform/cdb.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// Finds where curves start and end, and decides whether a stretch of curve closes on itself.
// tmnext goes from an element number through curveEnds or compositeEnds to endsOf, which gathers
// the record zones and passes them to mnpext; mnpext works on raw records and evaluates the four
// curve kinds. The closure tests itoclo, iferml and ifermt take records directly and meet in
// closes, which shares stretchEnds with mnpext. Helpers report failure as nullopt, and the closure
// tests turn it into 0, the same answer as "not closed".
constexpr I4 kLine = 246;
constexpr I4 kSpaceCurve = 247;
constexpr I4 kConic = 248;
constexpr I4 kUvCurve = 249;

// A curve of kind 249 or 247 with the support its points are mapped through.
struct Curve {
  I4 kind;
  const void* record;
  const void* support;
  I4 supportType;

  std::optional<Point3> at(I4 arc, R8 t) const {
    if (!std::isfinite(t)) return std::nullopt;
    if (kind == kUvCurve) return geo::uvCurvePoint(record, arc, t, support, supportType);
    return geo::spaceCurvePoint(record, arc, t);
  }
};

struct Ends {
  rec::EdgeLimits limits;
  Point3 start, end;
};

// t1 is a parameter on firstArc and t2 one on lastArc, so the two cannot be compared when the arcs
// differ.
std::optional<Ends> stretchEnds(const Curve& c, const void* limitsRecord) {
  const auto l = rec::load<rec::EdgeLimits>(limitsRecord);
  const auto p = c.at(l.firstArc, l.t1);
  const auto q = c.at(l.lastArc, l.t2);
  if (!p || !q) return std::nullopt;
  return Ends{l, *p, *q};
}

// True when some point of the stretch lies farther than d from its start point.
bool leavesStart(const Curve& c, const Ends& e, R8 d) {
  const I4 arcs = rec::load<rec::CurveHead>(c.record).arcs;
  const I4 first = e.limits.firstArc, last = e.limits.lastArc;
  constexpr I4 kSamples = 16;
  // Inner arcs are sampled over their full 0..1 range. With arcs 1 to 3, t1 = 0.25 and t2 = 0.5,
  // the ranges are 0.25..1, 0..1 and 0..0.5. The step cap bounds the loop when the limits disagree
  // with the arc count.
  for (I4 a = first, steps = 0; a <= last && steps < 2 * arcs; ++a, ++steps) {
    const R8 ta = a == first ? e.limits.t1 : 0.0;
    const R8 tb = a == last ? e.limits.t2 : 1.0;
    for (I4 k = 0; k <= kSamples; ++k) {
      const auto p = c.at(a, ta + (tb - ta) * R8(k) / kSamples);
      if (!p) return false;
      if (geo::distance(*p, e.start) > d) return true;
    }
  }
  return false;
}

// Ends that meet are not enough: a stretch lying wholly within distance of its start also has
// close ends, so it must leave that ball to count as closed. The negated comparisons also send a
// NaN distance or gap to 0.
I4 closes(R8 distance, const Curve& c, const void* limits) {
  if (!(distance >= 0.0)) return 0;
  const auto e = stretchEnds(c, limits);
  if (!e) return 0;
  if (!(geo::distance(e->start, e->end) <= distance)) return 0;
  return leavesStart(c, *e, distance) ? 1 : 0;
}

void put(R8* out, const Point3& p) {
  for (int k = 0; k < 3; ++k) out[k] = p[std::size_t(k)];
}

// 14 answers a number whose type resolves to 0; 27 answers the other failures, from a wrong kind
// to an unreadable record.
constexpr I4 kIerNumber = 14, kIerKind = 27;
constexpr I4 kComposite = 12;

struct ElementEnds {
  Point3 start, end;
};

// The two ends of a geometric element (246, 247, 248) or an edge (249) in its own sense;
// nullopt when a zone or the support is missing.
std::optional<ElementEnds> endsOf(I4 pointer, I4 type) {
  const std::byte* z2 = geo::zoneOf(pointer, 2);
  const std::byte* z3 = geo::zoneOf(pointer, 3);
  const void* y = nullptr;
  I4 x = 0;
  if (!z2) return std::nullopt;
  if (type == kConic || type == kUvCurve) {
    I4 support = 0, supportType = 0;
    if (recfon(pointer, support, supportType) != 0) return std::nullopt;
    y = geo::zoneOf(support, 2);
    x = supportType;
    if (!y) return std::nullopt;
  }
  // A conic carries its parameters in zone 2, so it alone can do without zone 3.
  if (type != kConic && !z3) return std::nullopt;
  I4 a1 = 0, a2 = 0;
  R8 t1 = 0.0, t2 = 0.0;
  ElementEnds e{};
  if (mnpext(type, z2, z3, x, y, a1, a2, t1, t2, e.start.data(), e.end.data()) != 0) return std::nullopt;
  return e;
}

// The ends of a curve element (2, 3 through its geometry; 246 .. 249), an IER otherwise.
std::optional<ElementEnds> curveEnds(I4 pointer, I4& ier) {
  I4 type = geo::resolvedType(pointer);
  if (type == 0) {
    ier = kIerNumber;
    return std::nullopt;
  }
  // An element without geometry gets type 0 here and so ends as kIerKind, not kIerNumber.
  if (type == 2 || type == 3) {
    pointer = geo::geometryOf(pointer);
    type = pointer != 0 ? geo::resolvedType(pointer) : 0;
  }
  if (type != kLine && type != kSpaceCurve && type != kConic && type != kUvCurve) {
    ier = kIerKind;
    return std::nullopt;
  }
  auto e = endsOf(pointer, type);
  if (!e) ier = kIerKind;
  return e;
}

// A composite curve: its first member's start and its last member's end, each member taken
// in its sense.
std::optional<ElementEnds> compositeEnds(I4 pointer, I4& ier) {
  const auto m = geo::compositeMembers(pointer);
  if (!m) {
    ier = kIerKind;
    return std::nullopt;
  }
  // Both members are evaluated before the test, so when both fail ier holds the code of the last
  // one.
  const auto first = curveEnds(m->members.front(), ier);
  const auto last = curveEnds(m->members.back(), ier);
  if (!first || !last) return std::nullopt;
  return ElementEnds{m->reversed.front() ? first->end : first->start, m->reversed.back() ? last->start : last->end};
}

}  // namespace

std::optional<geo::CompositeMembers> geo::compositeMembers(I4 pointer) {
  I4 words = 0;
  const std::byte* z2 = resolvedType(pointer) == kComposite ? zoneOf(pointer, 2, &words) : nullptr;
  if (!z2 || words < 1) return std::nullopt;
  const I4 n = rec::i16at(z2, 0);
  CompositeMembers m;
  I4 cursor = 0, next = 0;
  // The chain is read by passing the previous member back as cursor, starting from 0; the guard
  // stops a looping chain after n members.
  for (I4 guard = 0; guard < n && lecchn(122, pointer, cursor, next) == 0; ++guard) {
    m.members.push_back(next);
    cursor = next;
  }
  // The count and n flag bits take n + 16 bits, rounded up to 64-bit words: n = 48 fits in one
  // word, n = 49 needs two.
  if (n < 1 || I4(m.members.size()) != n || (n + 15) / 64 + 1 > words) return std::nullopt;
  for (I4 p = 1; p <= n; ++p) {
    // Flags follow the two count bytes, high bit first: member 10 is byte 3, mask 0x40.
    const auto byte = rec::get<std::uint8_t>(z2, 2 + std::size_t(p - 1) / 8);
    m.reversed.push_back((byte & (0x80u >> ((p - 1) % 8))) != 0);
  }
  return m;
}

extern "C" {

I4 tmnext(cI element, R8* ends, I ier) {
  host::ensureInit();
  I4 code = 0;
  const std::optional<ElementEnds> e =
      geo::resolvedType(element) == kComposite ? compositeEnds(element, code) : curveEnds(element, code);
  if (!e) {
    ier = code;
    return 1;
  }
  // A null ends turns the call into a check that the ends can be found.
  if (ends) {
    put(ends, e->start);
    put(ends + 3, e->end);
  }
  ier = 0;
  return 0;
}

I4 loncrb(cV curve, I length) {
  I4 soFar = 0;
  const I4 w = rec::curveWords(curve, &soFar);
  length = soFar;
  return w;
}

I4 mnpext(cI type, cV recordA, cV recordB, cI x, cV y, I firstArc, I lastArc, R t1, R t2, R8* start,
          R8* end) {
  host::ensureInit();
  if (!recordA) return 1;
  Point3 p{}, q{};
  // Lines and conics have no arcs and report arc 1 for both ends.
  I4 a1 = 1, a2 = 1;
  R8 s1 = 0.0, s2 = 0.0;
  switch (type) {
    case kUvCurve:
    case kSpaceCurve: {
      if (!recordB || (type == kUvCurve && !y)) return 1;
      const Curve c{type, recordA, y, type == kUvCurve ? geo::supportType(y, x) : 0};
      const auto e = stretchEnds(c, recordB);
      if (!e) return 1;
      a1 = e->limits.firstArc;
      a2 = e->limits.lastArc;
      s1 = e->limits.t1;
      s2 = e->limits.t2;
      p = e->start;
      q = e->end;
      break;
    }
    case kLine: {
      if (!recordB) return 1;
      const auto l = rec::load<rec::LineParameters>(recordB);
      if (!std::isfinite(l.t1) || !std::isfinite(l.t2)) return 1;
      s1 = l.t1;
      s2 = l.t2;
      p = geo::linePoint(recordA, s1);
      q = geo::linePoint(recordA, s2);
      break;
    }
    case kConic: {
      if (!y) return 1;
      // The conic's parameters come from its own record; recordB is not read, and y must be its
      // plane.
      const auto c = rec::load<rec::CanonicalCurveRecord>(recordA);
      const auto cp = geo::conicPoint(recordA, y, c.t1);
      const auto cq = geo::conicPoint(recordA, y, c.t2);
      if (!cp || !cq) return 1;
      s1 = c.t1;
      s2 = c.t2;
      p = *cp;
      q = *cq;
      break;
    }
    default:
      return 1;
  }
  // Finite parameters can still overflow in evaluation, as cosh does on a hyperbola. The outputs
  // are written after this last check, so a failed call leaves the caller's values untouched.
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(p[std::size_t(k)]) || !std::isfinite(q[std::size_t(k)])) return 1;
  firstArc = a1;
  lastArc = a2;
  t1 = s1;
  t2 = s2;
  if (start) put(start, p);
  if (end) put(end, q);
  return 0;
}

I4 itoclo(cR distance, cI kind, cV curve, cV support, cI supportType, cV limits) {
  host::ensureInit();
  if (!curve || !limits || (kind != kUvCurve && kind != kSpaceCurve)) return 0;
  if (kind == kUvCurve && !support) return 0;
  const Curve c{kind, curve, support, kind == kUvCurve ? geo::supportType(support, supportType) : 0};
  return closes(distance, c, limits);
}

I4 iferml(cI kind, cV curve, cV support, cI supportType, cV limits) {
  return itoclo(geo::tol(1), kind, curve, support, supportType, limits);
}

// Space curves need no support, so other kinds get 0 and the unnamed argument is ignored.
I4 ifermt(cR distance, cI kind, cV curve, cI /*one*/, cV limits) {
  if (!curve || !limits || kind != kSpaceCurve) return 0;
  return closes(distance, Curve{kind, curve, nullptr, 0}, limits);
}

}  // extern "C"
