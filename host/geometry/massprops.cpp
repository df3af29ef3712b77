// Region integrals for mass properties and the records they are taken on: falais, valais
// (integrals over a cell's strip under an arc and over a rectangle of a cell), relsrf (a
// grid restricted to a parameter box), palpor (a plane over a box as one cell), wtrpla and
// wtrare (a plane and its edges re-parametrised around a point), lisar (the parameter box
// of edges).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "geometry/kernel.h"
#include "host/geomrec.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;

// Integrates up to eleven quantities at once over pieces of a support, and prepares the records
// that describe such pieces. The caller's codes pick an integrand for each output slot; a support
// is read as a point and an unnormalised normal, and nested one-dimensional integrals add these up
// over a rectangle or under an arc. The record side rewrites polynomial coefficients or a plane's
// origin, so that a trimmed piece is again an ordinary grid or plane. When a plane is moved,
// wtrpla comes first, because wtrare takes the shift it computes.
constexpr I4 kIerKind = 27, kIerHeader = 161;
constexpr I4 kValues = 11;
using Values = geo::Values<kValues>;

// A support seen as a map (u, v) -> (point, Su x Sv): a cell of a grid in its local
// fractions, or a plane in its parameters.
class Sheet {
 public:
  // For a plane the cell numbers are ignored and patch_ stays null, which is how the other methods
  // tell the two cases apart. The object keeps a pointer into the support's record for a cell, so
  // the record must outlive it.
  static std::optional<Sheet> make(const void* support, I4 iu, I4 iv) {
    if (!support) return std::nullopt;
    Sheet s;
    if (geo::supportType(support, 0) == geo::kPlane) {
      s.plane_ = geo::plane(support);
      return s;
    }
    const I4 w = rec::patchWord(support, iu, iv);
    if (w == 0) return std::nullopt;
    s.patch_ = rec::word(support, w);
    return s;
  }
  // The normal is not normalised: its length is the area of the support per unit of du dv, so
  // integrating over the parameters needs no further factor.
  void at(R8 u, R8 v, Point3& x, Point3& n) const {
    if (patch_) {
      const geo::Jet j = geo::cellJet(patch_, u, v, 1);
      x = j.p;
      n = geo::cross(j.su, j.sv);
    } else {
      x = geo::planePoint(plane_, u, v);
      n = geo::cross(plane_.u(), plane_.v());
    }
  }
  const std::byte* patch() const { return patch_; }

 private:
  const std::byte* patch_ = nullptr;
  rec::PlaneRecord plane_{};
};

// The value of code c at position p (1..11) for the point x with the normal n = Su x Sv
// of length area.
R8 integrand(I4 c, I4 p, const Point3& x, const Point3& n, R8 area) {
  const R8 X = x[0], Y = x[1], Z = x[2];
  switch (c) {
    case 1:
      return area;
    case 2:
      return geo::dot(x, n) / 3.0;
    case 3:
      if (p >= 2 && p <= 4) return 0.5 * x[std::size_t(p - 2)] * x[std::size_t(p - 2)] * n[std::size_t(p - 2)];
      return 0.0;
    case 4:
      if (p == 5) return (Y * Y * Y * n[1] + Z * Z * Z * n[2]) / 3.0;
      if (p == 6) return (X * X * X * n[0] + Z * Z * Z * n[2]) / 3.0;
      if (p == 7) return (X * X * X * n[0] + Y * Y * Y * n[1]) / 3.0;
      return 0.0;
    case 5:
      if (p >= 8 && p <= 10) return X * Y * Z * n[std::size_t(p - 8)];
      return 0.0;
    case 6:
      if (p >= 2 && p <= 4) return x[std::size_t(p - 2)] * area;
      return 0.0;
    case 7:
      if (p == 5) return (Y * Y + Z * Z) * area;
      if (p == 6) return (X * X + Z * Z) * area;
      if (p == 7) return (X * X + Y * Y) * area;
      return 0.0;
    case 8:
      if (p == 8) return Y * Z * area;
      if (p == 9) return X * Z * area;
      if (p == 10) return X * Y * area;
      return 0.0;
    default:
      return 0.0;
  }
}

struct Codes {
  I4 code[kValues] = {};
  I4 count = 0;
};
std::optional<Codes> codesOf(const I4* codes, I4 count) {
  if (!codes || count < 0) return std::nullopt;
  Codes c;
  // Longer lists are cut to eleven, and writeValues stores just this many results, so later slots
  // of the caller's output stay as they were.
  c.count = std::min(count, kValues);
  for (I4 k = 0; k < c.count; ++k) c.code[k] = codes[k];
  return c;
}

Values integrands(const Codes& c, const Point3& x, const Point3& n) {
  const R8 area = geo::norm(n);
  Values out{};
  // The slot decides the axis as well as the code: code 3 in the second slot (k = 1, p = 2) gives
  // the X moment, in the third the Y moment.
  for (I4 k = 0; k < c.count; ++k) out[std::size_t(k)] = integrand(c.code[k], k + 1, x, n, area);
  return out;
}

Values integrands(const Codes& c, const Sheet& s, R8 u, R8 v) {
  Point3 x, n;
  s.at(u, v, x, n);
  return integrands(c, x, n);
}

constexpr R8 kRelative = 1e-12;

// The integral over fraction w from a to b of the integrands along an iso line: w is v at
// u = fixed (alongV) or u at v = fixed.  Along v on a cell the rows are taken at u once.
Values lineIntegral(const Codes& c, const Sheet& s, bool alongV, R8 fixed, R8 a, R8 b) {
  if (alongV && s.patch()) {
    const geo::CellAtU line(s.patch(), fixed, 1);
    return geo::integrateAll<kValues>(
        [&](R8 w) {
          const geo::Jet j = line.at(w);
          return integrands(c, j.p, geo::cross(j.su, j.sv));
        },
        a, b, kRelative);
  }
  return geo::integrateAll<kValues>(
      [&](R8 w) { return alongV ? integrands(c, s, fixed, w) : integrands(c, s, w, fixed); }, a, b, kRelative);
}

void writeValues(const Values& v, const Codes& c, R8* out) {
  for (I4 k = 0; k < c.count; ++k) out[k] = v[std::size_t(k)];
}

// Restricts a patch's coefficients in place to [a, b] in u (inU) or in v.
void restrictPatch(geomrec::Cell& cell, bool inU, R8 a, R8 b) {
  if (a == 0.0 && b == 1.0) return;
  const I4 n = inU ? cell.cu : cell.cv, other = inU ? cell.cv : cell.cu;
  std::vector<R8> c(static_cast<std::size_t>(n));
  for (I4 k = 1; k <= 3; ++k)
    for (I4 o = 1; o <= other; ++o) {
      for (I4 i = 1; i <= n; ++i) c[std::size_t(i - 1)] = inU ? cell.at(i, o, k) : cell.at(o, i, k);
      geo::reparametrise(c.data(), n, b - a, a);
      for (I4 i = 1; i <= n; ++i) (inU ? cell.at(i, o, k) : cell.at(o, i, k)) = c[std::size_t(i - 1)];
    }
}

// Copies the coefficients out of the record, so restricting the cell leaves the source surface
// unchanged.
geomrec::Cell cellOf(const std::byte* patch) {
  const auto h = rec::load<rec::PatchRecord>(patch);
  geomrec::Cell c;
  c.cu = h.cu;
  c.cv = h.cv;
  c.coef.resize(std::size_t(3 * c.cu * c.cv));
  for (std::size_t k = 0; k < c.coef.size(); ++k) c.coef[k] = rec::f64w(patch, rec::PatchRecord::kHeadWords + 1 + I8(k));
  return c;
}

// A global parameter bound as (cell, fraction) within 1..cells: the low bound takes the
// cell it starts, the high bound the cell it ends.
std::pair<I2, R8> lowCell(R8 g, I4 cells) {
  const I4 c = std::clamp(I4(std::floor(g)) + 1, 1, std::max(cells, 1));
  return {I2(c), g - R8(c - 1)};
}
std::pair<I2, R8> highCell(R8 g, I4 cells) {
  const I4 c = std::clamp(I4(std::ceil(g)), 1, std::max(cells, 1));
  return {I2(c), g - R8(c - 1)};
}

}  // namespace

extern "C" {

I4 valais(cV support, const I4* cell, const R8* ranges, R8* values, const I4* codes, cI count) {
  const auto c = codesOf(codes, count);
  const auto s = cell ? Sheet::make(support, cell[0], cell[1]) : std::nullopt;
  if (!c || !s || !ranges || !values) return 1;
  const R8 u0 = ranges[0], u1 = ranges[1], v0 = ranges[2], v1 = ranges[3];
  // The outer integral runs over u so that the inner one, along v, can reuse the cell's rows taken
  // at that u.
  const Values total = geo::integrateAll<kValues>([&](R8 u) { return lineIntegral(*c, *s, true, u, v0, v1); },
                                                 u0, u1, kRelative);
  writeValues(total, *c, values);
  return 0;
}

I4 falais(cV support, cV arc, cR t0, cR t1, cR stripLimit, cI /*zero*/, cI direction, R8* values, const I4* codes,
          cI count, R8* extent) {
  const auto c = codesOf(codes, count);
  if (!c || !arc || !values || (direction != 1 && direction != 2) || !geo::uvArcReadable(arc)) return 1;
  const auto h = rec::load<rec::UvArc>(arc);
  const auto s = Sheet::make(support, h.iu, h.iv);
  if (!s) return 1;
  const bool strips = direction == 1;  // strips along v, taken along u
  const R8 limit = stripLimit;
  const Values total = geo::integrateAll<kValues>(
      [&](R8 t) {
        const auto jet = geo::uvArcJet(arc, t, 1);
        const auto &p = jet[0], &d = jet[1];
        // The inner integral runs from the fixed limit to the arc's point, and is then multiplied
        // by the arc's speed in the other parameter. That factor is signed: where the arc turns
        // back, its strips are subtracted, so around a closed loop with one common limit the parts
        // outside the region cancel.
        Values f = strips ? lineIntegral(*c, *s, true, p[0], limit, p[1]) : lineIntegral(*c, *s, false, p[1], limit, p[0]);
        const R8 along = strips ? d[0] : d[1];
        for (auto& x : f) x *= along;
        return f;
      },
      t0, t1, kRelative);
  writeValues(total, *c, values);
  if (extent) {
    const auto a = geo::uvArcEval(arc, t0), b = geo::uvArcEval(arc, t1);
    extent[0] = strips ? a[0] : a[1];
    extent[1] = strips ? b[0] : b[1];
  }
  return 0;
}

I4 relsrf(cV surface, cV uvBox, V out, I status) {
  // The return value is 0 in all cases; status tells the outcome, and 0 there means that out was
  // written.
  status = 1;
  if (!surface || !uvBox || !out || rec::surfaceWords(surface) <= 0) return 0;
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  const auto b = rec::load<rec::UvBox>(uvBox);
  const bool inside = b.uCellMin >= 1 && b.uCellMax <= head.nu && b.vCellMin >= 1 && b.vCellMax <= head.nv &&
                      b.uMin >= 0.0 && b.uMax <= 1.0 && b.vMin >= 0.0 && b.vMax <= 1.0;
  // Cell and fraction are joined into one global number to compare bounds across cells: cell 3 at
  // 0.25 is 2.25.
  const R8 uLo = b.uCellMin - 1 + b.uMin, uHi = b.uCellMax - 1 + b.uMax;
  const R8 vLo = b.vCellMin - 1 + b.vMin, vHi = b.vCellMax - 1 + b.vMax;
  if (!inside || !(uLo < uHi) || !(vLo < vHi)) return 0;
  // A box covering the whole grid needs no restricted copy: out stays unwritten and status stays
  // 1.
  if (uLo == 0.0 && vLo == 0.0 && uHi == head.nu && vHi == head.nv) return 0;
  const I4 nu = b.uCellMax - b.uCellMin + 1, nv = b.vCellMax - b.vCellMin + 1;
  std::vector<geomrec::Cell> cells;
  for (I4 i = b.uCellMin; i <= b.uCellMax; ++i)
    for (I4 j = b.vCellMin; j <= b.vCellMax; ++j) {
      geomrec::Cell cell = cellOf(rec::word(surface, rec::patchWord(surface, i, j)));
      // Only the border cells are cut. From cell 2 at 0.5 to cell 3 at 0.25, cell 2 keeps [0.5, 1]
      // and cell 3 keeps [0, 0.25]; a single cell takes both bounds.
      restrictPatch(cell, true, i == b.uCellMin ? b.uMin : 0.0, i == b.uCellMax ? b.uMax : 1.0);
      restrictPatch(cell, false, j == b.vCellMin ? b.vMin : 0.0, j == b.vCellMax ? b.vMax : 1.0);
      cells.push_back(std::move(cell));
    }
  const geomrec::Words grid = geomrec::patchGridRecord(nu, nv, cells);
  std::memcpy(out, grid.data(), grid.size() * 8);
  status = 0;
  return 0;
}

I4 palpor(cV plane, const R8* box, V surface) {
  if (!plane || !box || !surface) return 1;
  const auto p = geo::plane(plane);
  const R8 u0 = box[0], u1 = box[1], v0 = box[2], v1 = box[3];
  geomrec::Cell cell;
  // Twelve coefficients are two by two for three coordinates. The u·v term stays 0, as a plane has
  // no twist; the others make fraction 0 the low bound of the box and fraction 1 the high one.
  cell.coef.assign(12, 0.0);
  const Point3 o = geo::planePoint(p, u0, v0), du = geo::scale(p.u(), u1 - u0), dv = geo::scale(p.v(), v1 - v0);
  for (I4 k = 1; k <= 3; ++k) {
    cell.at(1, 1, k) = o[std::size_t(k - 1)];
    cell.at(2, 1, k) = du[std::size_t(k - 1)];
    cell.at(1, 2, k) = dv[std::size_t(k - 1)];
  }
  for (const R8 x : cell.coef)
    if (!std::isfinite(x)) return 1;
  const geomrec::Words grid = geomrec::patchGridRecord(1, 1, {cell});
  std::memcpy(surface, grid.data(), grid.size() * 8);
  return 0;
}

I4 wtrpla(cV plane, const R8* point, V planeOut, R8* ab) {
  if (!plane || !point || !planeOut || !ab) return 1;
  const auto p = geo::plane(plane);
  const Point3 d = geo::sub({point[0], point[1], point[2]}, p.origin());
  const R8 uu = geo::dot(p.u(), p.u()), uv = geo::dot(p.u(), p.v()), vv = geo::dot(p.v(), p.v());
  const R8 det = uu * vv - uv * uv;
  // det is uu·vv times the squared sine of the angle between the directions, so nearly parallel
  // ones are refused. The negated test also catches zero-length directions and NaN.
  if (!(det > 1e-12 * uu * vv)) return 1;
  const R8 bu = geo::dot(p.u(), d), bv = geo::dot(p.v(), d);
  // Solves for the foot of the perpendicular from the point, also when the directions are skew or
  // not of unit length. With unit perpendicular directions and a point 3 along u, 4 along v and 5
  // above the plane, a = 3, b = 4 and the height drops out.
  const R8 a = (bu * vv - bv * uv) / det, b = (bv * uu - bu * uv) / det;
  const Point3 o = geo::planePoint(p, a, b);
  rec::PlaneRecord out = p;
  out.x0 = o[0];
  out.y0 = o[1];
  out.z0 = o[2];
  rec::store(planeOut, out);
  ab[0] = a;
  ab[1] = b;
  return 0;
}

I4 wtrare(cV curve, const R8* ab, V curveOut) {
  if (!ab) return 1;
  // Scale and shift for u, then for v. The origin moved by (a, b), so parameters drop by as much
  // and the edge stays in place in space: with a = 3, u = 5 becomes 2.
  const R8 map[4] = {1.0, -ab[0], 1.0, -ab[1]};
  return trare(map, curve, curveOut);
}

I4 lisar(const I4* edges, cI count, cI /*dimension*/, V uvBox, I ier) {
  const I4 n = count;
  if (!edges || !uvBox || n < 1) {
    ier = kIerKind;
    return 1;
  }
  const R8 inf = std::numeric_limits<R8>::infinity();
  // An empty box turned inside out, so that the first edge's bounds replace these values.
  R8 uMax = -inf, uMin = inf, vMax = -inf, vMin = inf;
  I4 nu = 1, nv = 1, type = geo::kPlane;
  for (I4 k = 0; k < n; ++k) {
    I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    // Success is 1 here, while areti1 below reports it with 0.
    if (adrare(edges[k], length, curve, limits, limitsLength, support, kind) != 1) {
      ier = kIerKind;
      return 1;
    }
    const void* supportRecord = blk::zoneStart(support);
    // The type and grid size left by the loop shape the final box, so the edges are expected to
    // lie on one support.
    type = geo::supportType(supportRecord, kind);
    if (type == geo::kLimitedSurface) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(supportRecord);
      nu = head.nu;
      nv = head.nv;
    }
    if (areti1(blk::zoneStart(curve), blk::zoneStart(limits), type, uMax, uMin, vMax, vMin) != 0) {
      ier = kIerHeader;
      return 1;
    }
  }
  rec::UvBox box{};
  if (type == geo::kPlane) {
    // On a plane the bounds are stored as plain parameters under cell 1, not as fractions from 0
    // to 1.
    box = {1, 1, 1, 1, uMin, uMax, vMin, vMax};
  } else {
    const auto [iu0, fu0] = lowCell(uMin, nu);
    const auto [iu1, fu1] = highCell(uMax, nu);
    const auto [iv0, fv0] = lowCell(vMin, nv);
    const auto [iv1, fv1] = highCell(vMax, nv);
    box = {iu0, iu1, iv0, iv1, fu0, fu1, fv0, fv1};
  }
  rec::store(uvBox, box);
  ier = 0;
  return 0;
}

}  // extern "C"
