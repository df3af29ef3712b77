// Measures of faces built on planes: the loop table, the edges loop by loop and the area
// (each loop's |closed integral of u dv| over its edges' parameter arcs, the outer loop
// less the others, times |U x V| of the plane).
#pragma once

#include <cmath>
#include <vector>

#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace facemeasure {

inline const std::byte* zone(I4 element, I4 z) {
  I4 address = 0, length = 0;
  if (adres1(element, z, address, length) != 0 || address == 0) return nullptr;
  return blk::zoneStart(address);
}

// Loop count, then the edge count of each loop.
inline std::vector<I4> loopTable(I4 face) {
  std::vector<I4> out;
  const std::byte* z = zone(face, 2);
  if (z == nullptr) return out;
  out.push_back(rec::FaceLoopTable::loops(z));
  for (I4 l = 1; l <= out[0]; ++l) out.push_back(rec::FaceLoopTable::edges(z, l));
  return out;
}

inline std::vector<I4> edgesOf(I4 face) {
  I4 n = 0;
  lectp0(face, n);
  std::vector<I4> e(std::size_t(n) + 1, 0);
  lectp1(face, n, e.data());
  e.resize(std::size_t(n));
  return e;
}

struct EdgeRun {
  R8 uDv = NAN;     // the integral of u dv along the edge over its limits
  R8 start[2] = {}, end[2] = {};  // its ends in the plane's (u, v)
};

inline EdgeRun run(I4 edge) {
  EdgeRun r;
  I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  if (adrare(edge, length, curve, limits, limitsLength, support, kind) != 1) return r;
  const std::byte* c = blk::zoneStart(curve);
  const auto l = rec::load<rec::EdgeLimits>(blk::zoneStart(limits));
  R8 sum = 0;
  for (I4 k = l.firstArc; k <= l.lastArc; ++k) {
    I4 position = 0;
    if (adrarc(c, k, position) != 0) return r;
    const std::byte* arc = rec::word(c, position);
    const I4 n = rec::load<rec::UvArc>(arc).header.order;
    const R8 t0 = k == l.firstArc ? l.t1 : 0.0, t1 = k == l.lastArc ? l.t2 : 1.0;
    const auto* u = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
    const auto* v = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::vWord(n, 1)));
    if (k == l.firstArc) r.start[0] = cor(u, n, t0), r.start[1] = cor(v, n, t0);
    if (k == l.lastArc) r.end[0] = cor(u, n, t1), r.end[1] = cor(v, n, t1);
    for (I4 i = 0; i < n; ++i)
      for (I4 j = 1; j < n; ++j) sum += u[i] * j * v[j] * (std::pow(t1, i + j) - std::pow(t0, i + j)) / (i + j);
  }
  r.uDv = sum;
  return r;
}
inline R8 uDv(I4 edge) { return run(edge).uDv; }

// The integral of u dv around a loop of edges, each run the way that starts it where the
// one before ended.
inline R8 loopUDv(const I4* edges, I4 n) {
  R8 sum = 0, at[2] = {};
  for (I4 j = 0; j < n; ++j) {
    const EdgeRun r = run(edges[j]);
    bool reversed = false;
    if (j == 0) {
      const EdgeRun next = n > 1 ? run(edges[1]) : r;
      auto d = [](const R8* a, const R8* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); };
      reversed = n > 1 && std::min(d(r.start, next.start), d(r.start, next.end)) <
                              std::min(d(r.end, next.start), d(r.end, next.end));
    } else {
      reversed = std::hypot(r.end[0] - at[0], r.end[1] - at[1]) < std::hypot(r.start[0] - at[0], r.start[1] - at[1]);
    }
    sum += reversed ? -r.uDv : r.uDv;
    const R8* e = reversed ? r.start : r.end;
    at[0] = e[0], at[1] = e[1];
  }
  return sum;
}

// The area of a face on a plane (its support's U and V orthogonal).
inline R8 planarArea(I4 face) {
  const std::vector<I4> table = loopTable(face);
  const std::vector<I4> edges = edgesOf(face);
  I4 length = 0, record = 0, count = 0, support = 0, kind = 0;
  if (table.empty() || adrfac(face, length, record, count, support, kind) != 1) return NAN;
  const auto r = rec::load<rec::PlaneRecord>(blk::zoneStart(support));
  const R8 cx = r.uy * r.vz - r.uz * r.vy, cy = r.uz * r.vx - r.ux * r.vz, cz = r.ux * r.vy - r.uy * r.vx;
  const R8 scale = std::sqrt(cx * cx + cy * cy + cz * cz);
  R8 area = 0;
  std::size_t next = 0;
  for (I4 l = 1; l <= table[0]; ++l) {
    const R8 s = loopUDv(edges.data() + next, table[std::size_t(l)]);
    next += std::size_t(table[std::size_t(l)]);
    area += l == 1 ? std::abs(s) : -std::abs(s);
  }
  return area * scale;
}

}  // namespace facemeasure
