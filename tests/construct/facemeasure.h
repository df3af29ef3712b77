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

// The integral of u dv along an edge on a plane over its limits.
inline R8 uDv(I4 edge) {
  I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  if (adrare(edge, length, curve, limits, limitsLength, support, kind) != 1) return NAN;
  const std::byte* c = blk::zoneStart(curve);
  const auto l = rec::load<rec::EdgeLimits>(blk::zoneStart(limits));
  R8 sum = 0;
  for (I4 k = l.firstArc; k <= l.lastArc; ++k) {
    I4 position = 0;
    if (adrarc(c, k, position) != 0) return NAN;
    const std::byte* arc = rec::word(c, position);
    const I4 n = rec::load<rec::UvArc>(arc).header.order;
    const R8 t0 = k == l.firstArc ? l.t1 : 0.0, t1 = k == l.lastArc ? l.t2 : 1.0;
    for (I4 i = 0; i < n; ++i)
      for (I4 j = 1; j < n; ++j) {
        const R8 a = rec::f64w(arc, rec::UvArc::uWord(i + 1)), b = rec::f64w(arc, rec::UvArc::vWord(n, j + 1));
        sum += a * j * b * (std::pow(t1, i + j) - std::pow(t0, i + j)) / (i + j);
      }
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
    R8 s = 0;
    for (I4 j = 0; j < table[std::size_t(l)]; ++j) s += uDv(edges[next++]);
    area += l == 1 ? std::abs(s) : -std::abs(s);
  }
  return area * scale;
}

}  // namespace facemeasure
