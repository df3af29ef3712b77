// Surfaces and elements of solid construction: the closure test revolu, circles crecr1,
// curve descriptors crvdes, synonyms cresyn, composite curves defccv, planes by three points
// fpln, ruled surfaces regals and their reversal wreobi.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "cdb_internal.h"
#include "geometry/define.h"
#include "geometry/general.h"
#include "geometry/kernel.h"
#include "geomrec.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"

namespace {

using geo::Point3;
using geo::Words;

constexpr I4 kIerGeometry = 23, kIerKind = 27, kIerRefused = 200;
constexpr I4 kLine = 246, kCurve = 247, kEdge = 249, kComposite = 12;
constexpr R8 kCircleKind = 5.0;
constexpr I4 kDescriptorZone = 45;
constexpr I4 kNoSynonym = 1;

Point3 load3(const R8* p) { return {p[0], p[1], p[2]}; }

// The arcs of a space curve record with their coefficient blocks, for the ruled surface.
struct Arc {
  I4 order;
  std::array<std::vector<R8>, 3> c;
};
std::optional<std::vector<Arc>> spaceArcs(const void* curve) {
  const auto list = curve ? geo::arcList(curve) : std::nullopt;
  if (!list || list->empty()) return std::nullopt;
  std::vector<Arc> out;
  for (const auto& a : *list) {
    if (geo::arcKind(a.arc) != geo::ArcKind::Space || !geo::spaceArcReadable(a.arc) ||
        a.order > rec::PatchSurfaceRecord::kMaxOrder)
      return std::nullopt;
    Arc arc{a.order, {}};
    for (I4 k = 0; k < 3; ++k)
      for (I4 i = 1; i <= a.order; ++i)
        arc.c[std::size_t(k)].push_back(rec::f64w(a.arc, rec::SpaceArc::coefWord(a.order, k, i)));
    out.push_back(std::move(arc));
  }
  return out;
}

// The part [f0, f1] (fractions of the whole curve, arc i covering [i/A, (i + 1)/A]) of a
// curve of A arcs as one arc of order n: the arc's coefficients reparametrised exactly and
// raised to order n with zero terms.
Arc partOf(const std::vector<Arc>& arcs, R8 f0, R8 f1, I4 n) {
  const R8 count = R8(arcs.size());
  const std::size_t i = std::min(arcs.size() - 1, std::size_t(std::floor(0.5 * (f0 + f1) * count)));
  const R8 t0 = f0 * count - R8(i), t1 = f1 * count - R8(i);
  Arc a = arcs[i];
  for (auto& block : a.c) {
    geo::reparametrise(block.data(), a.order, t1 - t0, t0);
    block.resize(std::size_t(n), 0.0);
  }
  a.order = n;
  return a;
}

}  // namespace

extern "C" {

I4 revolu(cI /*designation*/, cV surface, cR tolerance, I l1, I l2, I l3, I ier) {
  host::ensureInit();
  l1 = l2 = l3 = kLogicalFalse;
  if (!surface || rec::surfaceWords(surface) <= 0) {
    ier = kIerKind;
    return 1;
  }
  const I4 closure = geo::gridClosure(surface, tolerance > 0.0 ? tolerance : geo::tol(1));
  const bool acrossU = (closure & 1) != 0, acrossV = (closure & 2) != 0;
  l2 = acrossU ? kLogicalTrue : kLogicalFalse;
  l3 = acrossV ? kLogicalTrue : kLogicalFalse;
  l1 = acrossU || acrossV ? kLogicalTrue : kLogicalFalse;
  ier = 0;
  return 0;
}

I4 crecr1(const R8* circle, const R8* frame, I curve, I ier) {
  host::ensureInit();
  ier = 0;
  if (!circle || !frame || circle[0] != kCircleKind) {
    ier = kIerKind;
    return 1;
  }
  const auto unitFrame = geo::orthonormalPlane(rec::load<rec::PlaneRecord>(frame));
  const I4 existing = unitFrame ? iadp24(&unitFrame->x0) : 0;
  const I4 plane = geo::definePlane(24, rec::load<rec::PlaneRecord>(frame), true, ier);
  if (plane == 0) return 1;
  if (defcan(0, circle + 1, plane, 0, curve, ier) != 0) {
    if (plane != existing) supele(plane);
    return 1;
  }
  return 0;
}

I4 crvdes(cI element, cV curve, cV limits, I ier) {
  host::ensureInit();
  const auto c = geo::curveRecords(element, ier);
  if (!c) return 1;
  R8 length = 0.0;
  I4 a1 = 0, a2 = 0;
  R8 t1 = 0.0, t2 = 0.0;
  R8 descriptor[7] = {};
  if (c->type != kCurve || longa1(curve, limits, length) != 0 ||
      mnpext(kCurve, curve, limits, 0, nullptr, a1, a2, t1, t2, descriptor + 1, descriptor + 4) != 0) {
    ier = kIerKind;
    return 1;
  }
  descriptor[0] = length;
  I4 address = 0;
  const std::int8_t no = 0;
  if (moddes(c->element, kDescriptorZone, 7, descriptor, no, address, ier) != 0) return 1;
  ier = 0;
  return 0;
}

I4 cresyn(cI boundary, I synonym, I flag, I ier) {
  host::ensureInit();
  synonym = 0;
  flag = kNoSynonym;
  const I4 p = geo::elementOfNumber(boundary, ier);
  if (p == 0) return 1;
  I4 found = 0;
  if (recsyn(p, found) != 0) {
    if (geo::resolvedType(p) != kEdge) {
      ier = 0;
      return 0;
    }
    I4 geometry = 0, ringed = 0;
    const bool inRing = recbpl(p, geometry) == 0 && lecchi(122, geometry, 0, ringed) == 0 && ringed != geometry;
    if (geometry != 0 && !inRing) {
      // its geometry has no curve element: an owner (2 for a line, 3 otherwise) made on the
      // geometry's 122 ring, which both uses of the model edge then reach
      cdb::NewElement owner;
      owner.type = geo::resolvedType(geometry) == kLine ? 2 : 3;
      found = geo::createElement(owner, ier);
      if (found == 0) return 1;
      if (cdb::joinRing(122, found, geometry) != 0) {
        supele(found);
        ier = kIerRefused;
        return 1;
      }
    } else {
      // an edge without a curve (or whose geometry is held by a composite curve's ring): a
      // curve element on its space curve, on the edge's ring 124 when it has no geometry,
      // else recorded as the edge's synonym
      const auto records = geo::curveRecords(p, ier);
      const auto space = records ? geo::spaceCurveOf(*records, ier) : std::nullopt;
      if (!space) return 1;
      const rec::EdgeLimits whole{1, rec::load<rec::CurveHead>(space->data()).arcs, 0, 0.0, 1.0};
      if (defcrv(0, I4(space->size()), space->data(), &whole, geometry == 0 ? p : 0, found, ier) != 0) return 1;
      if (geometry != 0) cdb::setSynonym(p, found);
    }
  }
  synonym = geo::numberOf(found);
  flag = 0;
  ier = 0;
  return 0;
}

I4 defccv(cI defa, cI /*defb*/, I curve, I ier) {
  host::ensureInit();
  ier = 0;
  cdb::NewElement e;
  e.type = kComposite;
  e.subtype = defa;
  e.zones = {{2, Words(1, 0)}};
  const I4 p = geo::createElement(e, ier);
  if (p == 0) return 1;
  curve = p;
  return 0;
}

I4 fpln(const R8* p1, const R8* p2, const R8* p3, R8* plane, I ier) {
  host::ensureInit();
  if (!p1 || !p2 || !p3 || !plane) {
    ier = kIerKind;
    return 1;
  }
  const Point3 o = load3(p1), d = geo::sub(load3(p2), o), w = geo::sub(load3(p3), o);
  const R8 t = geo::tol(1), length = geo::norm(d);
  if (!(length >= t)) {
    ier = kIerGeometry;
    return 1;
  }
  const Point3 u = geo::scale(d, 1.0 / length);
  const Point3 across = geo::sub(w, geo::scale(u, geo::dot(w, u)));
  const R8 height = geo::norm(across);
  if (!(height >= t)) {
    ier = kIerGeometry;
    return 1;
  }
  const Point3 v = geo::scale(across, 1.0 / height);
  rec::store(plane, rec::PlaneRecord{o[0], u[0], v[0], o[1], u[1], v[1], o[2], u[2], v[2]});
  ier = 0;
  return 0;
}

I4 regals(V surface, cV curve1, cV curve2) {
  host::ensureInit();
  const auto a = spaceArcs(curve1), b = spaceArcs(curve2);
  if (!surface || !a || !b) return 1;
  // the breakpoints of both curves as fractions of the whole: each curve's arcs split there
  std::vector<R8> breaks;
  for (std::size_t k = 0; k <= a->size(); ++k) breaks.push_back(R8(k) / R8(a->size()));
  for (std::size_t k = 0; k <= b->size(); ++k) breaks.push_back(R8(k) / R8(b->size()));
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end(), [](R8 x, R8 y) { return y - x <= 1e-12; }), breaks.end());
  std::vector<geomrec::Cell> cells;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    const R8 f0 = breaks[k], f1 = breaks[k + 1];
    const std::size_t i = std::min(a->size() - 1, std::size_t(std::floor(0.5 * (f0 + f1) * R8(a->size()))));
    const std::size_t j = std::min(b->size() - 1, std::size_t(std::floor(0.5 * (f0 + f1) * R8(b->size()))));
    const I4 n = std::max((*a)[i].order, (*b)[j].order);
    const Arc lower = partOf(*a, f0, f1, n), upper = partOf(*b, f0, f1, n);
    geomrec::Cell cell{n, 2, std::vector<R8>(std::size_t(3 * n * 2), 0.0)};
    for (I4 m = 1; m <= 3; ++m)
      for (I4 p = 1; p <= n; ++p) {
        const R8 c0 = lower.c[std::size_t(m - 1)][std::size_t(p - 1)], c1 = upper.c[std::size_t(m - 1)][std::size_t(p - 1)];
        cell.at(p, 1, m) = c0;
        cell.at(p, 2, m) = c1 - c0;
      }
    cells.push_back(std::move(cell));
  }
  const Words grid = geomrec::patchGridRecord(I4(cells.size()), 1, cells);
  std::memcpy(surface, grid.data(), grid.size() * 8);
  return 0;
}

I4 wreobi(cV surface, cI mode, V out, I ier) {
  host::ensureInit();
  const I4 words = surface ? rec::surfaceWords(surface) : 0;
  if (words <= 0 || !out || mode < 1 || mode > 3) {
    ier = kIerKind;
    return 1;
  }
  // the orientation is reversed by reversing v
  const I4 operation = mode == 1 ? 1 : 2;
  if (reosrf(operation, words, surface, surface, out) != 0) {
    ier = kIerKind;
    return 1;
  }
  ier = 0;
  return 0;
}

}  // extern "C"
