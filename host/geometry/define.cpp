// Definition of elements from geometric records: defare, dftare, defpt, defski.

#include <cmath>
#include <cstring>
#include <vector>

#include "cdb_internal.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;
using geo::Words;

constexpr I4 kIerKind = 27, kIerClean = 142, kIerRefused = 200, kIerMissing = 201;
constexpr I4 kMaxStoredOrder = 16;

bool live(I4 pointer) { return pointer != 0 && cdb::flags(pointer).live; }

Words copyWords(const void* from, I4 words) {
  Words w(static_cast<std::size_t>(words));
  std::memcpy(w.data(), from, std::size_t(words) * 8);
  return w;
}

// The checks of an edge's curve on its support; 0 or the IER.
I4 checkEdgeCurve(I4 length, const void* curve, const void* limits, const geo::Support& s) {
  if (!curve || !limits) return kIerKind;
  const I4 walk = rec::curveWords(curve);
  if (walk < 0 || length < walk) return kIerKind;
  const auto arcs = geo::arcList(curve);
  if (!arcs || arcs->empty()) return kIerClean;
  for (const auto& a : *arcs) {
    if (geo::arcKind(a.arc) != geo::ArcKind::Uv || !geo::uvArcReadable(a.arc)) return kIerKind;
    const auto h = rec::load<rec::UvArc>(a.arc);
    if (s.type == geo::kLimitedSurface && rec::patchWord(s.record, h.iu, h.iv) == 0) return kIerKind;
  }
  const auto used = geo::stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(arcs->size()));
  if (!used) return kIerKind;
  const R8 shortest = geo::tol(2);
  R8 total = 0.0;
  std::optional<Point3> previousEnd;
  for (const auto& u : *used) {
    const std::byte* a = (*arcs)[u.index].arc;
    if (rec::load<rec::ArcHeader>(a).order > kMaxStoredOrder) return kIerClean;
    const R8 l = geo::uvArcLength(s, a, u.t0, u.t1);
    if (!(l >= shortest)) return kIerClean;
    total += l;
    const auto start = geo::uvImage(s, a, u.t0, 0), end = geo::uvImage(s, a, u.t1, 0);
    if (!start || !end) return kIerKind;
    if (previousEnd && !(geo::distance(*previousEnd, *start) <= shortest)) return kIerClean;
    previousEnd = end;
  }
  return total >= shortest ? 0 : kIerClean;
}

// The ring member an edge joins for the fifth argument of defare: 0 none, -1 refused.
I4 ringPlace(I4 fifth, I4& ier) {
  if (fifth == 0) return 0;
  if (!live(fifth)) {
    ier = kIerMissing;
    return -1;
  }
  const I4 type = geo::resolvedType(fifth);
  if (type == 2 || type == 3) {
    const I4 g = geo::geometryOf(fifth);
    if (g == 0) ier = kIerMissing;
    return g == 0 ? -1 : g;
  }
  if (type == 246 || type == 247 || type == 248 || type == 249) return fifth;
  ier = kIerKind;
  return -1;
}

I4 defineEdge(I4 length, cV curve, cV limits, I4 support, I4 fifth, bool temporary, I edge, I ier) {
  host::ensureInit();
  ier = 0;
  if (!live(support)) {
    ier = kIerMissing;
    return 1;
  }
  const I4 type = geo::resolvedType(support);
  if (type != geo::kPlane && type != geo::kLimitedSurface) {
    ier = kIerKind;
    return 1;
  }
  const std::byte* record = geo::zoneOf(support, 2);
  if (!record) {
    ier = kIerMissing;
    return 1;
  }
  if (const I4 code = checkEdgeCurve(length, curve, limits, {record, type}); code != 0) {
    ier = code;
    return 1;
  }
  const I4 place = ringPlace(fifth, ier);
  if (place < 0) return 1;
  cdb::NewElement e;
  e.type = 249;
  e.temporary = temporary;
  e.support = support;
  e.supportKind = 0;
  e.zones = {{2, copyWords(curve, rec::curveWords(curve))}, {3, copyWords(limits, rec::EdgeLimits::kWords)}};
  I4 code = 0;
  const I4 p = cdb::create(e, code);
  if (p == 0) {
    ier = kIerRefused;
    return 1;
  }
  if (place != 0 && cdb::joinRing(124, p, place) != 0) {
    supele(p);
    ier = kIerRefused;
    return 1;
  }
  edge = p;
  return 0;
}

}  // namespace

extern "C" {

I4 defare(cI length, cV curve, cV limits, cI support, cI fifth, I edge, I ier) {
  return defineEdge(length, curve, limits, support, fifth, false, edge, ier);
}

I4 dftare(cI surface, cI length, cV curve, cV limits, I edge, I ier) {
  return defineEdge(length, curve, limits, surface, 0, true, edge, ier);
}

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
  I4 code = 0;
  const I4 p = cdb::create(e, code);
  if (p == 0) {
    ier = kIerRefused;
    return 1;
  }
  newPoint = p;
  ier = 0;
  return 0;
}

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
  text.resize(std::size_t(words));
  e.zones = {{4, std::move(text)}};
  I4 code = 0;
  const I4 p = cdb::create(e, code);
  if (p == 0) {
    ier = kIerRefused;
    return 1;
  }
  skin = p;
  ier = 0;
  return 0;
}

}  // extern "C"
