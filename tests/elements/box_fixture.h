// Supports, edges and faces for the face-box and face tests: flat patch grids with faces
// bounded by iso lines, the stored box zones of a face, and points of faces.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "host/geomrec.h"
#include "host/hostlog.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace boxfx {

using Words = std::vector<std::uint64_t>;
inline constexpr R8 kPi = std::numbers::pi;

// A flat patch grid of nu x nv bilinear cells of sx by sy in the plane z = 0, cell (i, j)
// over [(i - 1) sx, i sx] x [(j - 1) sy, j sy].  No zone 51.
inline Words flatGridRecord(I4 nu, I4 nv, R8 sx = 1.0, R8 sy = 1.0) {
  std::vector<geomrec::Cell> cells;
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) {
      geomrec::Cell c;
      c.coef.assign(12, 0.0);
      c.at(1, 1, 1) = (i - 1) * sx;
      c.at(2, 1, 1) = sx;
      c.at(1, 1, 2) = (j - 1) * sy;
      c.at(1, 2, 2) = sy;
      cells.push_back(c);
    }
  return geomrec::patchGridRecord(nu, nv, cells);
}
inline I4 flatGrid(I4 nu, I4 nv, R8 sx = 1.0, R8 sy = 1.0) { return hostmodel::surface(flatGridRecord(nu, nv, sx, sy)); }

// A straight iso line in continuous coordinates (cell + fraction, cells from 1) from
// (ua, va) to (ub, vb), one order-2 arc per cell crossed.  A constant coordinate on a cell
// border goes to the cell below it (fraction 1) when `high`, above it (fraction 0) else.
inline Words isoLine(R8 ua, R8 va, R8 ub, R8 vb, bool high, I4 nu, I4 nv) {
  const bool uConstant = ua == ub;
  const R8 c = uConstant ? ua : va;
  const I4 n = uConstant ? nu : nv, m = uConstant ? nv : nu;
  I4 fixedCell = I4(std::floor(c));
  if (high && c == std::floor(c)) fixedCell -= 1;
  fixedCell = std::clamp(fixedCell, 1, n);
  const R8 a = uConstant ? va : ua, b = uConstant ? vb : ub;
  std::vector<R8> cuts{a};
  const R8 lo = std::min(a, b), hi = std::max(a, b);
  for (R8 k = std::floor(lo) + 1; k < hi; k += 1) cuts.push_back(k);
  cuts.push_back(b);
  if (a > b) std::sort(cuts.begin() + 1, cuts.end() - 1, std::greater<R8>());
  std::vector<geomrec::UvPolyArc> arcs;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const R8 p = cuts[k], q = cuts[k + 1];
    const I4 runCell = std::clamp(I4(std::floor(std::min(p, q))), 1, m);
    geomrec::UvPolyArc arc;
    const R8 f = c - fixedCell, s = p - runCell, e = q - runCell;
    if (uConstant) {
      arc.iu = fixedCell;
      arc.iv = runCell;
      arc.u = {f, 0.0};
      arc.v = {s, e - s};
    } else {
      arc.iu = runCell;
      arc.iv = fixedCell;
      arc.u = {s, e - s};
      arc.v = {f, 0.0};
    }
    arcs.push_back(arc);
  }
  return geomrec::uvCurve(arcs);
}

inline I4 edgeOn(I4 support, Words curve) {
  const I4 arcs = rec::load<rec::CurveHead>(curve.data()).arcs;
  return hostmodel::edge(support, std::move(curve), geomrec::edgeLimits(1, arcs, 0.0, 1.0));
}

// The four iso edges of the rectangle [u0, u1] x [v0, v1] (continuous coordinates),
// counter-clockwise from the bottom side.
inline std::vector<I4> isoRectangle(I4 support, R8 u0, R8 u1, R8 v0, R8 v1) {
  I4 address = 0, length = 0;
  adres1(support, 2, address, length);
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(address));
  return {edgeOn(support, isoLine(u0, v0, u1, v0, false, head.nu, head.nv)),
          edgeOn(support, isoLine(u1, v0, u1, v1, true, head.nu, head.nv)),
          edgeOn(support, isoLine(u1, v1, u0, v1, true, head.nu, head.nv)),
          edgeOn(support, isoLine(u0, v1, u0, v0, false, head.nu, head.nv))};
}
inline I4 isoFace(I4 support, R8 u0, R8 u1, R8 v0, R8 v1) {
  return hostmodel::face({isoRectangle(support, u0, u1, v0, v1)});
}

// The stored zones of a face.
inline std::optional<rec::XyzBoxZone> xyzZone(I4 face) {
  I4 address = 0, length = 0;
  if (adres1(face, 180, address, length) != 0) return std::nullopt;
  EXPECT_EQ(length, 4);
  return rec::load<rec::XyzBoxZone>(blk::zoneStart(address));
}
inline std::optional<rec::UvBoxZone> uvZone(I4 face) {
  I4 address = 0, length = 0;
  if (adres1(face, 181, address, length) != 0) return std::nullopt;
  EXPECT_EQ(length, 6);
  return rec::load<rec::UvBoxZone>(blk::zoneStart(address));
}

inline std::array<R4, 6> asArray(const rec::XyzBox& b) { return {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax}; }

inline const std::byte* zoneOf(I4 element, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(element, zone, address, length) != 0) return nullptr;
  return blk::zoneStart(address);
}

// The last failure trace, as (code, name); (0, "") when there is none.
inline std::pair<I4, std::string> lastTrace() {
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  return e ? std::pair{e->code, e->text} : std::pair{0, std::string{}};
}

// Points of an edge on its support: `per` points per arc, ends included.
inline std::vector<rec::Point3> edgePoints(I4 edge, I4 per = 17) {
  I4 support = 0, type = 0;
  recfon(edge, support, type);
  const std::byte* curve = zoneOf(edge, 2);
  const std::byte* limits = zoneOf(edge, 3);
  const std::byte* surface = zoneOf(support, 2);
  std::vector<rec::Point3> out;
  const auto lim = rec::load<rec::EdgeLimits>(limits);
  for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
    const R8 t0 = a == lim.firstArc ? lim.t1 : 0.0, t1 = a == lim.lastArc ? lim.t2 : 1.0;
    for (I4 k = 0; k < per; ++k) {
      rec::Point3 p{};
      I4 status = 0;
      xptare(curve, a, t0 + (t1 - t0) * k / (per - 1), surface, type, p.data(), status);
      if (status == 0) out.push_back(p);
    }
  }
  return out;
}

// Points of a patch surface over a UvBox (continuous grid of n x n values).
inline std::vector<rec::Point3> patchPoints(I4 surface, const rec::UvBox& b, I4 n = 41) {
  const std::byte* record = zoneOf(surface, 2);
  const auto head = rec::load<rec::PatchSurfaceRecord>(record);
  std::vector<rec::Point3> out;
  const R8 u0 = b.uCellMin + b.uMin, u1 = b.uCellMax + b.uMax, v0 = b.vCellMin + b.vMin, v1 = b.vCellMax + b.vMax;
  for (I4 i = 0; i < n; ++i)
    for (I4 j = 0; j < n; ++j) {
      const R8 u = u0 + (u1 - u0) * i / (n - 1), v = v0 + (v1 - v0) * j / (n - 1);
      I4 iu = std::clamp(I4(std::floor(u)), 1, I4(head.nu)), iv = std::clamp(I4(std::floor(v)), 1, I4(head.nv));
      const R8 fu = u - iu, fv = v - iv;
      R8 x = 0, y = 0, z = 0;
      if (pnsur(record, &fu, &fv, &iu, &iv, 1, &x, &y, &z, nullptr, nullptr, nullptr) == 0) out.push_back({x, y, z});
    }
  return out;
}

}  // namespace boxfx
