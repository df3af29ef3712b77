// Definition of elements from geometric records: defare, dftare, defpt, defski, and the
// element creation the other definers share.

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "cdb_internal.h"
#include "geometry/define.h"
#include "geometry/kernel.h"
#include "geometry/lengths.h"
#include "platform/gutil.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace geo {

// The zero test comes first so that the store is not asked for the flags of a null pointer.
bool live(I4 pointer) { return pointer != 0 && cdb::flags(pointer).live; }

// Two creation codes pass through unchanged and the others become kIerKind. On success ier is left
// alone, so callers must have cleared it.
I4 createElement(const cdb::NewElement& element, I4& ier) {
  I4 code = 0;
  const I4 p = cdb::createTelling(element, code);
  if (p == 0) ier = code == kIerMemory || code == cdb::kDefinitionRefused ? code : kIerKind;
  return p;
}

// The definers here call this before they create anything, so a bad argument leaves nothing to
// undo. They test for a negative answer to fail and for a nonzero one to join the ring.
I4 ringPlace(I4 edge, I4& ier) {
  if (edge == 0) return 0;
  if (!live(edge)) {
    ier = kIerMissing;
    return -1;
  }
  const I4 type = resolvedType(edge);
  if (type == 2 || type == 3) {
    const I4 g = geometryOf(edge);
    if (g == 0) ier = kIerMissing;
    return g == 0 ? -1 : g;
  }
  if (type == 246 || type == 247 || type == 248 || type == 249) return edge;
  ier = kIerKind;
  return -1;
}

// The geometry is created before its owner, so a later failure has at most these two elements to
// remove. The owner takes over the temporary flag, which keeps both of the same lifetime.
I4 createCurveElement(I4 ownerType, I4 subtype, const cdb::NewElement& geometry, I4 place, I4& ier) {
  const I4 g = createElement(geometry, ier);
  if (g == 0) return 0;
  cdb::NewElement owner;
  owner.type = ownerType;
  owner.subtype = subtype;
  owner.temporary = geometry.temporary;
  const I4 o = createElement(owner, ier);
  if (o == 0) {
    supele(g);
    return 0;
  }
  // Owner and geometry are linked first, and the 124 ring is joined only when there is a place.
  // Either refusal deletes both elements before the code is set.
  if (cdb::joinRing(122, o, g) != 0 || (place != 0 && cdb::joinRing(124, g, place) != 0)) {
    supele(o);
    supele(g);
    ier = kIerRefused;
    return 0;
  }
  return o;
}

I4 definePlane(I4 subtype, const rec::PlaneRecord& record, bool reuse, I4& ier) {
  const auto p = orthonormalPlane(record);
  if (!p) {
    ier = kIerKind;
    return 0;
  }
  // The search uses the orthonormalised record, the same form in which planes are stored, and runs
  // before anything is created.
  if (reuse && subtype == 24)
    if (const I4 existing = iadp24(&p->x0); existing != 0) return existing;
  cdb::NewElement e;
  e.type = 4;
  e.subtype = subtype;
  Words z(rec::PlaneRecord::kWords, 0);
  rec::store(z.data(), *p);
  e.zones = {{2, std::move(z)}};
  return createElement(e, ier);
}

I4 elementOfNumber(I4 number, I4& ier) {
  I4 pointer = 0, code = 0;
  // A conversion that fails and one that yields a null pointer get the same code; the converter's
  // own code is dropped.
  if (giucnz(number, pointer, code) != 0 || pointer == 0) {
    ier = kIerNumber;
    return 0;
  }
  return pointer;
}

// The count must not be negative, because the cast would turn -1 into an enormous size. Callers
// therefore measure or check the record first.
Words copyWords(const void* from, I4 words) {
  Words w(static_cast<std::size_t>(words));
  std::memcpy(w.data(), from, std::size_t(words) * 8);
  return w;
}

I4 numberOf(I4 pointer) {
  I4 number = 0, code = 0;
  if (giurec(pointer, number, code) != 0) return 0;
  return number;
}

I4 stretchCode(std::span<const StretchArc> used, std::span<const ArcRef> arcs,
               const std::function<R8(const void*, R8, R8)>& length,
               const std::function<std::optional<Point3>(const void*, R8)>& point) {
  const R8 shortest = tol(2);
  R8 total = 0.0;
  std::optional<Point3> previousEnd;
  for (const auto& u : used) {
    const std::byte* a = arcs[u.index].arc;
    // The order is checked before the arc is evaluated or measured.
    if (rec::load<rec::ArcHeader>(a).order > kMaxStoredOrder) return kIerClean;
    // the chord bounds the length from below: integrated only when it is shorter
    const auto start = point(a, u.t0), end = point(a, u.t1);
    // An end that cannot be evaluated leaves the chord at 0, which sends the arc to the length
    // function. A half circle of radius 1 has a chord of 2, which already settles the test if the
    // limit is smaller.
    const R8 chord = start && end ? distance(*start, *end) : 0.0;
    const R8 l = chord >= shortest ? chord : length(a, u.t0, u.t1);
    // The negated comparison also refuses a length that is not a number. It stands before the test
    // of the ends, so an arc that is both too short and not evaluable answers kIerClean.
    if (!(l >= shortest)) return kIerClean;
    total += l;
    if (!start || !end) return kIerKind;
    // Compares this start with the end of the arc before it; the first arc has no predecessor.
    if (previousEnd && !(distance(*previousEnd, *start) <= shortest)) return kIerClean;
    previousEnd = end;
  }
  // Each arc has already passed the limit alone, so this mainly catches an empty list, whose total
  // is 0.
  return total >= shortest ? 0 : kIerClean;
}

}  // namespace geo

namespace {

using geo::Point3;
using geo::Words;
using geo::kIerClean;
using geo::kIerKind;
using geo::kIerMissing;
using geo::copyWords;
using geo::live;

// The checks of an edge's curve on its support; 0 or the IER.
I4 checkEdgeCurve(I4 length, const void* curve, const void* limits, const geo::Support& s) {
  if (!curve || !limits) return kIerKind;
  const I4 walk = rec::curveWords(curve);
  // The given length may exceed what the record needs but may not fall short of it.
  if (walk < 0 || length < walk) return kIerKind;
  geo::ArcRefs arcs;
  if (!geo::arcList(curve, arcs) || arcs.empty()) return kIerClean;
  for (const auto& a : arcs) {
    if (geo::arcKind(a.arc) != geo::ArcKind::Uv || !geo::uvArcReadable(a.arc)) return kIerKind;
    const auto h = rec::load<rec::UvArc>(a.arc);
    // On a limited surface the patch an arc names must exist in the grid, or its image could not
    // be evaluated.
    if (s.type == geo::kLimitedSurface && rec::patchWord(s.record, h.iu, h.iv) == 0) return kIerKind;
  }
  geo::StretchArcs used;
  if (!geo::stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(arcs.size()), used)) return kIerKind;
  // Lengths and gaps are measured through the support, in space, so a stretch that is long in
  // parameters but tiny on the surface is still refused.
  return geo::stretchCode(
      used, arcs, [&](const void* a, R8 t0, R8 t1) { return geo::uvArcLengthBelow(s, a, t0, t1, geo::tol(2)); },
      [&](const void* a, R8 t) { return geo::uvImage(s, a, t, 0); });
}

// Shared by the permanent and the temporary definer. Data, then ring place, then creation, then
// the join: only the last step can leave an element to undo, and edge is written only on full
// success.
I4 defineEdge(I4 length, cV curve, cV limits, I4 support, I4 fifth, bool temporary, I edge, I ier) {
  host::ensureInit();
  ier = geo::edgeCode(length, curve, limits, support);
  if (ier != 0) return 1;
  const I4 place = geo::ringPlace(fifth, ier);
  if (place < 0) return 1;
  cdb::NewElement e;
  e.type = 249;
  e.temporary = temporary;
  e.support = support;
  e.supportKind = 0;
  // moved in: an initializer list would copy each zone's words once more
  e.zones.reserve(2);
  // Copies the record's own word count, not the length passed in, so surplus words are not stored.
  e.zones.emplace_back(2, copyWords(curve, rec::curveWords(curve)));
  e.zones.emplace_back(3, copyWords(limits, rec::EdgeLimits::kWords));
  const I4 p = geo::createElement(e, ier);
  if (p == 0) return 1;
  if (place != 0 && cdb::joinRing(124, p, place) != 0) {
    supele(p);
    ier = geo::kIerRefused;
    return 1;
  }
  edge = p;
  return 0;
}

}  // namespace

// Creates nothing, so it can serve as a trial. The support's type is settled before its record is
// read, because the arc checks depend on it.
I4 geo::edgeCode(I4 length, const void* curve, const void* limits, I4 support) {
  if (!live(support)) return kIerMissing;
  const I4 type = resolvedType(support);
  if (type != kPlane && type != kLimitedSurface) return kIerKind;
  const std::byte* record = zoneOf(support, 2);
  if (!record) return kIerMissing;
  return checkEdgeCurve(length, curve, limits, {record, type});
}

extern "C" {

I4 defare(cI length, cV curve, cV limits, cI support, cI fifth, I edge, I ier) {
  return defineEdge(length, curve, limits, support, fifth, false, edge, ier);
}

// Takes the support first, unlike defare, and passes 0 for the ring, so the temporary edge joins
// none.
I4 dftare(cI surface, cI length, cV curve, cV limits, I edge, I ier) {
  return defineEdge(length, curve, limits, surface, 0, true, edge, ier);
}

// Refuses coordinates that are infinite or not a number before an element exists, and writes
// newPoint only on success.
I4 defpt(cI /*first*/, const R8* point, I newPoint, I ier) {
  host::ensureInit();
  if (!point || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
    ier = kIerKind;
    return 1;
  }
  cdb::NewElement e;
  e.type = 1;
  Words z(rec::PointRecord::kWords, 0);
  rec::store(z.data(), rec::PointRecord{point[0], point[1], point[2], 0.0});
  e.zones = {{2, std::move(z)}};
  const I4 p = geo::createElement(e, ier);
  if (p == 0) return 1;
  newPoint = p;
  ier = 0;
  return 0;
}

// All faces are checked before the skin is created, so one missing or wrong face leaves the store
// untouched. The count must be at least 1.
I4 defski(cI /*zero*/, cI n, const I4* /*zeros*/, const I4* faces, cI /*zero2*/, cL /*flag*/, const R8* anchor, I skin,
          I ier) {
  host::ensureInit();
  const I4 count = n;
  if (count < 1 || !faces || !anchor) {
    ier = kIerKind;
    return 1;
  }
  cdb::NewElement e;
  e.type = 13;
  for (I4 k = 0; k < count; ++k) {
    if (!live(faces[k])) {
      ier = kIerMissing;
      return 1;
    }
    if (geo::resolvedType(faces[k]) != 6) {
      ier = kIerKind;
      return 1;
    }
    e.parts.push_back({faces[k], 0});
  }
  // The text record of the anchor, in the form of the element database's text writer.
  Words text(80, 0);
  I4 visibility = 0, words = 0;
  veestd(visibility);
  const std::int8_t no = 0;
  texecr(1, visibility, 2, 1, anchor, 0, no, 0, 1, no, no, no, 0, text.data(), words);
  // The buffer starts at 80 words and is cut to the number the writer reports, so the stored zone
  // carries no unused tail.
  text.resize(std::size_t(words));
  e.zones = {{4, std::move(text)}};
  const I4 p = geo::createElement(e, ier);
  if (p == 0) return 1;
  skin = p;
  ier = 0;
  return 0;
}

}  // extern "C"
