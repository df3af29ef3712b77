// Lengths and loop integrals: longa, longa1, longa2, canlon, puces, places, pouces, lonare, lipar,
// ansfa2.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/eval.h"
#include "geometry/general.h"
#include "geometry/kernel.h"
#include "geometry/lengths.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

constexpr I4 kIerGeometry = 23;

// An edge as its zones and its support give it.
struct Edge {
  const std::byte* curve;
  const std::byte* limits;
  I4 supportElement;
  geo::Support support;
};

std::optional<Edge> readEdge(I4 pointer) {
  const std::byte* curve = geo::zoneOf(pointer, 2);
  const std::byte* limits = geo::zoneOf(pointer, 3);
  I4 support = 0, type = 0;
  if (!curve || !limits || recfon(pointer, support, type) != 0) return std::nullopt;
  if (type != geo::kPlane && type != geo::kLimitedSurface) return std::nullopt;
  const std::byte* record = geo::zoneOf(support, 2);
  if (!record) return std::nullopt;
  return Edge{curve, limits, support, {record, type}};
}

struct Ends {
  Point3 start, end;
};

std::optional<Ends> edgeEnds(const Edge& e) {
  I4 a1 = 0, a2 = 0;
  R8 t1 = 0.0, t2 = 0.0;
  Ends ends{};
  if (mnpext(249, e.curve, e.limits, e.support.type, e.support.record, a1, a2, t1, t2, ends.start.data(),
             ends.end.data()) != 0)
    return std::nullopt;
  return ends;
}

// ---- loop integrals by Green's theorem in the support's parameters ----

using Ten = geo::Values<10>;

// The ten integrands at X with surface element dA, relative to P.
Ten integrands(const Point3& x, R8 dA, const Point3& p) {
  const Point3 d = geo::sub(x, p);
  const R8 a = d[0], b = d[1], c = d[2];
  return {dA,
          a * dA,
          b * dA,
          c * dA,
          (b * b + c * c) * dA,
          (a * a + c * c) * dA,
          (a * a + b * b) * dA,
          b * c * dA,
          a * c * dA,
          a * b * dA};
}

struct Region {
  geo::Support support;
  Point3 reference;
  bool alongV;  // true: H integrates along v from the grid's v = 0 (u may be closed)

  // F at local (u, v) of cell (iu, iv): integrands times |Su x Sv|.
  Ten f(I4 iu, I4 iv, R8 u, R8 v) const {
    const geo::Jet j = *geo::supportJet(support.record, support.type, iu, iv, u, v, 1);
    return integrands(j.p, geo::norm(geo::cross(j.su, j.sv)), reference);
  }

  // Integral of F along the running parameter of one cell from 0 to `to`, the other
  // parameter fixed.
  void cellSegment(Ten& sum, I4 iu, I4 iv, R8 fixed, R8 to) const {
    const geo::GaussRule& rule = geo::gaussRule(8);
    const R8 half = 0.5 * to;
    // along v on a cell the rows are taken at u once
    const I4 w = alongV && support.type == geo::kLimitedSurface ? rec::patchWord(support.record, iu, iv) : 0;
    const std::optional<geo::CellAtU> line =
        w != 0 ? std::optional<geo::CellAtU>(std::in_place, rec::word(support.record, w), fixed, 1) : std::nullopt;
    for (std::size_t k = 0; k < rule.nodes.size(); ++k) {
      const R8 s = half * (1.0 + rule.nodes[k]);
      Ten y;
      if (line) {
        const geo::Jet j = line->at(s);
        y = integrands(j.p, geo::norm(geo::cross(j.su, j.sv)), reference);
      } else {
        y = alongV ? f(iu, iv, fixed, s) : f(iu, iv, s, fixed);
      }
      for (std::size_t m = 0; m < 10; ++m) sum[m] += rule.weights[k] * half * y[m];
    }
  }

  // H at cell (iu, iv), local (u, v): from the grid's 0 of the running parameter.
  Ten h(I4 iu, I4 iv, R8 u, R8 v) const {
    Ten sum{};
    if (support.type == geo::kPlane) {
      cellSegment(sum, 1, 1, alongV ? u : v, alongV ? v : u);
      return sum;
    }
    const I4 before = alongV ? iv : iu;
    for (I4 c = 1; c < before; ++c) {
      if (alongV)
        cellSegment(sum, iu, c, u, 1.0);
      else
        cellSegment(sum, c, iv, v, 1.0);
    }
    cellSegment(sum, iu, iv, alongV ? u : v, alongV ? v : u);
    return sum;
  }

  // -int H du (alongV) or +int H dv along the arc between t0 and t1.
  Ten arc(const void* a, R8 t0, R8 t1) const {
    const auto head = rec::load<rec::UvArc>(a);
    const std::function<Ten(R8)> g = [&](R8 t) {
      const auto jet = geo::uvArcJet(a, t, 1);
      const auto &uv = jet[0], &d = jet[1];
      Ten y = h(head.iu, head.iv, uv[0], uv[1]);
      const R8 w = alongV ? -d[0] : d[1];
      for (auto& x : y) x *= w;
      return y;
    };
    return geo::integrateAll<10>(g, t0, t1, 1e-11);
  }
};

// Length of the stretch of a space curve, arc by arc into work (when given).
std::optional<R8> spaceStretchLength(const void* curve, const void* limits, R8* work) {
  if (!curve || !limits) return std::nullopt;
  geo::ArcRefs arcs;
  if (!geo::arcList(curve, arcs) || arcs.empty()) return std::nullopt;
  for (const auto& a : arcs)
    if (!geo::spaceArcReadable(a.arc)) return std::nullopt;
  geo::StretchArcs used;
  if (!geo::stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(arcs.size()), used)) return std::nullopt;
  R8 total = 0.0;
  std::size_t k = 0;
  for (const auto& u : used) {
    const R8 l = geo::spaceArcLength(arcs[u.index].arc, u.t0, u.t1);
    if (work) work[k] = l;
    ++k;
    total += l;
  }
  return total;
}

}  // namespace

namespace geo {

namespace {

// Bounds of |p|, |p'| and |p''| over |t| <= reach (>= 1) of a polynomial of n power
// coefficients.
std::array<R8, 3> powerBounds(const R8* c, I4 n, R8 reach) {
  std::array<R8, 3> b{0.0, 0.0, 0.0};
  R8 power = 1.0;  // reach^k, at least reach^(k - 1) and reach^(k - 2)
  for (I4 k = 0; k < n; ++k, power *= reach) {
    const R8 a = std::fabs(c[k]) * power;
    b[0] += a;
    b[1] += R8(k) * a;
    b[2] += R8(k) * R8(k - 1) * a;
  }
  return b;
}

}  // namespace

std::optional<R8> uvArcLengthAtMost(const Support& s, const void* arc, R8 t0, R8 t1) {
  const auto h = rec::load<rec::UvArc>(arc);
  const I4 n = h.header.order;
  if (!uvArcReadable(arc) || n < 1 || n > rec::kMaxArcOrder) return std::nullopt;
  const R8 lo = std::min(t0, t1), hi = std::max(t0, t1), step = hi - lo, middle = lo + step / 2;
  // |P'(t)| <= |P'(middle)| + max |P''| |t - middle|: the length is at most
  // step |P'(middle)| + max |P''| step^2 / 4
  const auto speed = uvImage(s, arc, middle, 1);
  if (!speed) return std::nullopt;
  R8 u[rec::kMaxArcOrder], v[rec::kMaxArcOrder];
  for (I4 k = 0; k < n; ++k) {
    u[k] = rec::f64w(arc, rec::UvArc::uWord(k + 1));
    v[k] = rec::f64w(arc, rec::UvArc::vWord(n, k + 1));
  }
  const R8 reach = std::max({1.0, std::fabs(lo), std::fabs(hi)});
  const auto bu = powerBounds(u, n, reach), bv = powerBounds(v, n, reach);
  R8 curving = 0.0;  // max |P''| over the range
  if (s.type == kPlane) {
    const auto p = rec::load<rec::PlaneRecord>(s.record);
    curving = norm(p.u()) * bu[2] + norm(p.v()) * bv[2];
  } else {
    const I4 w = s.type == kLimitedSurface ? rec::patchWord(s.record, h.iu, h.iv) : 0;
    if (w == 0) return std::nullopt;
    const std::byte* patch = rec::word(s.record, w);
    const auto p = rec::load<rec::PatchRecord>(patch);
    if (!rec::patchHeaderValid(p)) return std::nullopt;
    // |u|, |v| <= r over the range; the cell's derivatives bounded there term by term
    const auto mid = uvArcEval(arc, middle);
    const R8 r = std::max({1.0, std::fabs(mid[0]) + bu[1] * step / 2, std::fabs(mid[1]) + bv[1] * step / 2});
    const I4 cu = p.cu, cv = p.cv;
    // |Su|, |Sv|, |Suu|, |Suv|, |Svv|, summed in squares over the coordinates
    R8 d2[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    for (I4 c = 1; c <= 3; ++c) {
      R8 d[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
      R8 rowPower = 1.0;  // r^(j - 1)
      for (I4 j = 1; j <= cv; ++j, rowPower *= r) {
        R8 power = rowPower;  // r^(i + j - 2), at least every power of r a derivative keeps
        for (I4 i = 1; i <= cu; ++i, power *= r) {
          const R8 a = std::fabs(rec::f64w(patch, rec::PatchRecord::coefWord(cu, cv, i, j, c))) * power;
          const R8 du = R8(i - 1), dv = R8(j - 1);
          d[0] += du * a;
          d[1] += dv * a;
          d[2] += du * (du - 1.0) * a;
          d[3] += du * dv * a;
          d[4] += dv * (dv - 1.0) * a;
        }
      }
      for (int m = 0; m < 5; ++m) d2[m] += d[m] * d[m];
    }
    R8 sd[5];
    for (int m = 0; m < 5; ++m) sd[m] = std::sqrt(d2[m]);
    curving = sd[2] * bu[1] * bu[1] + 2.0 * sd[3] * bu[1] * bv[1] + sd[4] * bv[1] * bv[1] + sd[0] * bu[2] +
              sd[1] * bv[2];
  }
  const R8 bound = step * norm(*speed) * (1.0 + 1e-12) + curving * step * step / 4.0;
  if (!std::isfinite(bound)) return std::nullopt;
  return bound;
}

R8 uvArcLengthBelow(const Support& s, const void* arc, R8 t0, R8 t1, R8 least) {
  // a straight arc is measured at once, a chord that reaches `least` answers as there
  if (rec::load<rec::UvArc>(arc).header.order < 2 || uvArcStraight(s, arc))
    return uvArcLengthUpTo(s, arc, t0, t1, least);
  const auto start = uvImage(s, arc, t0, 0), end = uvImage(s, arc, t1, 0);
  if (start && end)
    if (const R8 chord = distance(*start, *end); chord >= least) return chord;
  // clearly below: the rounding of the bound and of the integration cannot reach `least`
  if (const auto b = uvArcLengthAtMost(s, arc, t0, t1); b && *b < least * (1.0 - 1e-6)) return *b;
  return uvArcLengthUpTo(s, arc, t0, t1, least);
}

}  // namespace geo

extern "C" {

R8 longa(cV curve, cV limits, R8* work) { return spaceStretchLength(curve, limits, work).value_or(0.0); }

R8 puces(cV arc, cI dimension, cR t1, cR t2) {
  if (!arc || dimension != 3 || !geo::spaceArcReadable(arc)) return 0.0;
  return geo::spaceArcLength(arc, t1, t2);
}

R8 places(cV plane, cV arc, cR t1, cR t2) {
  if (!plane || !arc || !geo::uvArcReadable(arc)) return 0.0;
  return geo::uvArcLength({plane, geo::kPlane}, arc, t1, t2);
}

R8 pouces(cV surface, cV arc, cR t1, cR t2) {
  if (!surface || !arc || !geo::uvArcReadable(arc)) return 0.0;
  const auto h = rec::load<rec::UvArc>(arc);
  if (rec::patchWord(surface, h.iu, h.iv) == 0) return 0.0;
  return geo::uvArcLength({surface, geo::kLimitedSurface}, arc, t1, t2);
}

I4 lonare(cV curve, I length) { return loncrb(curve, length); }

I4 longa1(cV curve, cV limits, R length) { return longa2(247, nullptr, curve, limits, length); }

I4 canlon(cV canonical, R length) {
  host::ensureInit();
  const auto l = geo::conicLength(canonical);
  if (!l) return 1;
  length = *l;
  return 0;
}

I4 longa2(cI type, cV support, cV curve, cV limits, R length) {
  if (type == 247) {
    const auto l = spaceStretchLength(curve, limits, nullptr);
    if (!l) return 1;
    length = *l;
    return 0;
  }
  if ((type != geo::kPlane && type != geo::kLimitedSurface) || !support || !curve || !limits) return 1;
  const geo::Support s{support, type};
  geo::ArcRefs arcs;
  geo::StretchArcs used;
  if (!geo::arcList(curve, arcs) || !geo::stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(arcs.size()), used))
    return 1;
  R8 total = 0.0;
  for (const auto& u : used) {
    const std::byte* a = arcs[u.index].arc;
    const auto h = rec::load<rec::UvArc>(a);
    if (!geo::uvArcReadable(a) || (type == geo::kLimitedSurface && rec::patchWord(support, h.iu, h.iv) == 0)) return 1;
    total += geo::uvArcLength(s, a, u.t0, u.t1);
  }
  length = total;
  return 0;
}

I4 lipar(const I4* edges, cI n, R8* corner1, R8* corner2) {
  host::ensureInit();
  geo::Extent box = geo::emptyExtent();
  I4 result = 0;
  bool any = false;
  for (I4 k = 0; k < n; ++k) {
    const auto e = readEdge(edges[k]);
    const auto ends = e ? edgeEnds(*e) : std::nullopt;
    if (!ends) {
      result = 1;
      continue;
    }
    geo::widen(box, ends->start);
    geo::widen(box, ends->end);
    any = true;
  }
  for (int c = 0; c < 3; ++c) {
    if (corner1) corner1[c] = any ? box[std::size_t(2 * c)] : 0.0;
    if (corner2) corner2[c] = any ? box[std::size_t(2 * c + 1)] : 0.0;
  }
  return result;
}

I4 ansfa2(const I4* edges, cI n, const R8* reference, R8* values, I ier) {
  host::ensureInit();
  const I4 count = n;
  if (count < 1 || !edges || !reference) {
    ier = kIerGeometry;
    return 1;
  }
  const Point3 p{reference[0], reference[1], reference[2]};
  std::vector<Edge> loop;
  std::vector<Ends> ends;
  for (I4 k = 0; k < count; ++k) {
    const auto e = readEdge(edges[k]);
    const auto en = e ? edgeEnds(*e) : std::nullopt;
    if (!e || !en || (k > 0 && e->supportElement != loop.front().supportElement)) {
      ier = kIerGeometry;
      return 1;
    }
    loop.push_back(*e);
    ends.push_back(*en);
  }
  // Each edge runs so that it starts where the one before it ended: the first edge its own
  // way unless only its start meets the second edge.
  const R8 gap = geo::tol(1);
  std::vector<R8> sense(std::size_t(count), 1.0);
  auto from = [&](I4 k) { return sense[std::size_t(k)] > 0 ? ends[std::size_t(k)].start : ends[std::size_t(k)].end; };
  auto to = [&](I4 k) { return sense[std::size_t(k)] > 0 ? ends[std::size_t(k)].end : ends[std::size_t(k)].start; };
  if (count > 1) {
    const Ends& a = ends[0];
    const Ends& b = ends[1];
    const R8 forward = std::min(geo::distance(a.end, b.start), geo::distance(a.end, b.end));
    const R8 backward = std::min(geo::distance(a.start, b.start), geo::distance(a.start, b.end));
    if (backward < forward) sense[0] = -1.0;
  }
  for (I4 k = 1; k < count; ++k) {
    const Ends& e = ends[std::size_t(k)];
    if (geo::distance(to(k - 1), e.end) < geo::distance(to(k - 1), e.start)) sense[std::size_t(k)] = -1.0;
  }
  for (I4 k = 0; k < count; ++k)
    if (!(geo::distance(to(k), from((k + 1) % count)) <= gap)) {
      ier = kIerGeometry;
      return 1;
    }
  const geo::Support& s = loop.front().support;
  // Inner integral along the parameter that is not closed, so that jumps across a seam of
  // the closed one cost nothing.
  const bool closedInVOnly = s.type == geo::kLimitedSurface && geo::gridClosure(s.record, gap) == 2;
  const Region region{s, p, !closedInVOnly};
  Ten total{};
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const Edge& e = loop[k];
    geo::ArcRefs arcs;
    geo::StretchArcs used;
    if (!geo::arcList(e.curve, arcs) ||
        !geo::stretchArcs(rec::load<rec::EdgeLimits>(e.limits), I4(arcs.size()), used)) {
      ier = kIerGeometry;
      return 1;
    }
    for (const auto& u : used) {
      const std::byte* a = arcs[u.index].arc;
      const auto h = rec::load<rec::UvArc>(a);
      if (!geo::uvArcReadable(a) || (s.type == geo::kLimitedSurface && rec::patchWord(s.record, h.iu, h.iv) == 0)) {
        ier = kIerGeometry;
        return 1;
      }
      const Ten part = region.arc(a, u.t0, u.t1);
      for (std::size_t m = 0; m < 10; ++m) total[m] += sense[k] * part[m];
    }
  }
  if (values) std::memcpy(values, total.data(), sizeof(R8) * 10);
  ier = 0;
  return 0;
}

}  // extern "C"
