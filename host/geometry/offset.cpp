// Offset surfaces of patch grids.

#include "geometry/offset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "geometry/fit.h"

namespace geo {

std::optional<OffsetJet> offsetJet(const Grid& g, R8 U, R8 V, R8 d) {
  const Jet j = g.jet(U, V);
  const Point3 m = cross(j.su, j.sv);
  const R8 l = norm(m);
  if (!(l > 1e-300) || normalVanishes(j.su, j.sv)) return std::nullopt;
  const Point3 n = scale(m, 1.0 / l);
  if (d == 0.0) return OffsetJet{j.p, j.su, j.sv, n};
  // dn = (dm - n (n . dm)) / |m|
  auto turn = [&](const Point3& dm) { return scale(sub(dm, scale(n, dot(n, dm))), 1.0 / l); };
  const Point3 nu = turn(add(cross(j.suu, j.sv), cross(j.su, j.suv)));
  const Point3 nv = turn(add(cross(j.suv, j.sv), cross(j.su, j.svv)));
  return OffsetJet{add(j.p, scale(n, d)), add(j.su, scale(nu, d)), add(j.sv, scale(nv, d)), n};
}

namespace {

// The Chebyshev nodes of order k on [0, 1] as chebyshevInterpolant takes them, and the ends.
std::vector<R8> nodesAndEnds(I4 k) {
  std::vector<R8> x{0.0, 1.0};
  for (I4 a = 0; a < k; ++a)
    x.push_back(R8((1 + std::cos(std::numbers::pi_v<long double> * (2 * a + 1) / (2.0L * k))) / 2));
  return x;
}

// Column a of the interpolation of order k: the power coefficients of the interpolant of
// the unit value at Chebyshev node a (built once per order).
const std::vector<std::vector<R8>>& interpolation(I4 k) {
  static std::array<std::vector<std::vector<R8>>, rec::PatchSurfaceRecord::kMaxOrder + 1> built;
  auto& m = built[std::size_t(k)];
  if (m.empty()) {
    const std::vector<R8> x = nodesAndEnds(k);
    for (I4 a = 0; a < k; ++a)
      m.push_back(chebyshevInterpolant(
          [&](R8 t) {
            std::size_t best = 2;
            for (std::size_t n = 3; n < x.size(); ++n)
              if (std::fabs(x[n] - t) < std::fabs(x[best] - t)) best = n;
            return best == std::size_t(a) + 2 ? 1.0 : 0.0;
          },
          k));
  }
  return m;
}

// The interpolant of order k of values given at nodesAndEnds(k), made exact at both ends
// (a linear correction), so that two cells fitted to the same values along their common
// side meet exactly there.
std::vector<R8> interpolantWithEnds(const std::vector<R8>& values, I4 k) {
  const auto& m = interpolation(k);
  std::vector<R8> c(std::size_t(k), 0.0);
  for (I4 a = 0; a < k; ++a)
    for (I4 i = 0; i < k; ++i) c[std::size_t(i)] += values[std::size_t(a) + 2] * m[std::size_t(a)][std::size_t(i)];
  const R8 e0 = values[0] - horner(c.data(), k, 0.0), e1 = values[1] - horner(c.data(), k, 1.0);
  c[0] += e0;
  if (k >= 2) c[1] += e1 - e0;
  return c;
}

// The offset point of cell (i, j) at local (u, v): a point on a side shared with other
// cells (a closed grid's seam included) takes the mean of their points and normals there,
// so that the cells' offsets meet although the normals of the cells differ slightly at
// their common side.  The limit normal where Su x Sv vanishes.
std::optional<Point3> offsetPoint(const Grid& g, I4 i, I4 j, R8 u, R8 v, R8 d) {
  Point3 p{}, n{};
  I4 count = 0;
  bool missing = false;
  auto add1 = [&](I4 ci, I4 cj, R8 cu, R8 cv) {
    const std::byte* patch = g.patch(ci, cj);
    const auto m = cellNormal(patch, cu, cv);
    if (!m) {
      missing = true;
      return;
    }
    p = add(p, patchEval(patch, cu, cv));
    n = add(n, *m);
    ++count;
  };
  // the representations of the point in the cells around it
  std::vector<std::pair<I4, R8>> us{{i, u}}, vs{{j, v}};
  if (u == 0.0 && (i > 1 || g.closedU())) us.push_back({i > 1 ? i - 1 : g.nu(), 1.0});
  if (u == 1.0 && (i < g.nu() || g.closedU())) us.push_back({i < g.nu() ? i + 1 : 1, 0.0});
  if (v == 0.0 && (j > 1 || g.closedV())) vs.push_back({j > 1 ? j - 1 : g.nv(), 1.0});
  if (v == 1.0 && (j < g.nv() || g.closedV())) vs.push_back({j < g.nv() ? j + 1 : 1, 0.0});
  for (const auto& [ci, cu] : us)
    for (const auto& [cj, cv] : vs) add1(ci, cj, cu, cv);
  if (missing || count == 0) return std::nullopt;
  const auto mean = unit(n);
  if (!mean) return std::nullopt;
  return add(scale(p, 1.0 / count), scale(*mean, d));
}

}  // namespace

std::optional<FittedOffset> fitOffset(const Grid& g, R8 d) {
  const I4 nu = g.nu(), nv = g.nv();
  Words out(std::size_t(rec::PatchSurfaceRecord::kHeadWords), 0);
  rec::store(out.data(), rec::PatchSurfaceRecord{I2(nu), I2(nv), 3, 0, {}});
  R8 deviation = 0.0;
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) {
      const auto h = rec::load<rec::PatchRecord>(g.patch(i, j));
      const std::byte* cell = g.patch(i, j);
      auto at = [&](R8 u, R8 v) { return offsetPoint(g, i, j, u, v, d); };
      // does the normal turn along u, along v?
      bool turnsU = false, turnsV = false;
      for (I4 a = 0; a <= 2; ++a) {
        const R8 s = 0.5 * a;
        const auto u0 = cellNormal(cell, 0.0, s), u1 = cellNormal(cell, 0.5, s), u2 = cellNormal(cell, 1.0, s);
        const auto v0 = cellNormal(cell, s, 0.0), v1 = cellNormal(cell, s, 0.5), v2 = cellNormal(cell, s, 1.0);
        if (!u0 || !u1 || !u2 || !v0 || !v1 || !v2) return std::nullopt;
        turnsU = turnsU || angleBetween(*u0, *u1) > 1e-12 || angleBetween(*u1, *u2) > 1e-12;
        turnsV = turnsV || angleBetween(*v0, *v1) > 1e-12 || angleBetween(*v1, *v2) > 1e-12;
      }
      const I4 ku = turnsU || h.cu > 2 ? std::min<I4>(rec::PatchSurfaceRecord::kMaxOrder, std::max<I4>(h.cu, kFitOrder)) : h.cu;
      const I4 kv = turnsV || h.cv > 2 ? std::min<I4>(rec::PatchSurfaceRecord::kMaxOrder, std::max<I4>(h.cv, kFitOrder)) : h.cv;
      // rows along u at the nodes (and ends) of v, then each u coefficient along v
      const std::vector<R8> xu = nodesAndEnds(ku), xv = nodesAndEnds(kv);
      std::array<std::vector<std::vector<R8>>, 3> rows;  // rows[k][b]: u coefficients at xv[b]
      for (std::size_t b = 0; b < xv.size(); ++b) {
        std::array<std::vector<R8>, 3> values;
        for (const R8 x : xu) {
          const auto p = at(x, xv[b]);
          if (!p) return std::nullopt;
          for (std::size_t k = 0; k < 3; ++k) values[k].push_back((*p)[k]);
        }
        for (std::size_t k = 0; k < 3; ++k) rows[k].push_back(interpolantWithEnds(values[k], ku));
      }
      const std::size_t at0 = out.size();
      out.resize(at0 + std::size_t(rec::PatchRecord::words(ku, kv)), 0);
      std::byte* patch = rec::word(out.data(), I8(at0 + 1));
      rec::PatchRecord head{};
      head.length = I2(rec::PatchRecord::words(ku, kv));
      head.cu = I2(ku);
      head.cv = I2(kv);
      rec::store(patch, head);
      for (I4 k = 1; k <= 3; ++k)
        for (I4 ci = 1; ci <= ku; ++ci) {
          std::vector<R8> along;
          for (const auto& r : rows[std::size_t(k - 1)]) along.push_back(r[std::size_t(ci - 1)]);
          const std::vector<R8> c = interpolantWithEnds(along, kv);
          for (I4 cj = 1; cj <= kv; ++cj) rec::setF64w(patch, rec::PatchRecord::coefWord(ku, kv, ci, cj, k), c[std::size_t(cj - 1)]);
        }
      // check between the nodes
      for (I4 a = 0; a <= ku; ++a)
        for (I4 b = 0; b <= kv; ++b) {
          const R8 u = (R8(a) + 0.5) / R8(ku + 1), v = (R8(b) + 0.5) / R8(kv + 1);
          const auto p = at(u, v);
          if (!p) return std::nullopt;
          deviation = std::max(deviation, distance(patchEval(patch, u, v), *p));
        }
    }
  // the cells' boxes (their Bezier hulls grown by TOL(1)/100) and the surface's
  const R8 margin = tol(1) / 100;
  Extent all = emptyExtent();
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) {
      std::byte* patch = rec::word(out.data(), rec::patchWord(out.data(), i, j));
      auto h = rec::load<rec::PatchRecord>(patch);
      h.box = outwardBox(patchHull(patch), margin);
      rec::store(patch, h);
      widen(all, Extent{h.box.xmin, h.box.xmax, h.box.ymin, h.box.ymax, h.box.zmin, h.box.zmax});
    }
  rec::store(out.data(), rec::PatchSurfaceRecord{I2(nu), I2(nv), 3, 0,
                                                 {R4(all[0]), R4(all[1]), R4(all[2]), R4(all[3]), R4(all[4]), R4(all[5])}});
  return FittedOffset{std::move(out), deviation};
}

}  // namespace geo
