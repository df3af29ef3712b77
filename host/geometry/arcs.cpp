// Points of arcs, sampling hints and iso-parameter lines: appar, appas, appor, aretat,
// aretan, aretap, wptcrv, uvare, xptare, propan, arcdip, arcdiv, arcbir, noges, nages, cadias, cadiap,
// areti1, teta1, teta3, tetar, areiso, areis2, facdia, facdi1.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/kernel.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// Error codes put in ier: kIerKind by creases for arguments that do not match the zone, kIerHeader
// by cadiap for a missing plane or an unusable curve.
constexpr I4 kIerKind = 27, kIerHeader = 161;

void put3(R8* out, const Point3& p) { std::memcpy(out, p.data(), sizeof(R8) * 3); }

// Order 0 asks for the point, 1 and 2 for the derivatives in t. On any failure it returns 1 and
// leaves `out` untouched.
I4 arcOnSupport(cV arc, const geo::Support& s, R8 t, R8* out, I4 order) {
  if (order < 0 || order > 2 || !arc || !s.record || !out || !geo::uvArcReadable(arc)) return 1;
  const auto p = geo::uvImage(s, arc, t, order);
  if (!p) return 1;
  put3(out, *p);
  return 0;
}

// Support of an arc sampler: a patch cell, or a plane given by its PlaneRecord.
struct Sampler {
  // Read as a patch cell when `patch` is set, otherwise as a plane; the arc's own (u, v) is passed
  // on in both cases.
  const void* record;
  bool patch;
  Point3 at(const void* arc, R8 t) const {
    const auto uv = geo::uvArcEval(arc, t);
    if (patch) return geo::patchEval(record, uv[0], uv[1]);
    return geo::planePoint(geo::plane(record), uv[0], uv[1]);
  }
};

// Fills `table` with n points of three values each, evenly spaced in t with both ends included: n
// = 5 over 0 to 1 gives t = 0, 0.25, 0.5, 0.75 and 1. With n = 0 it succeeds and writes nothing,
// and the table may then be null.
I4 sample(cV patch, cV arc, R8 t0, R8 t1, I4 n, R8* table) {
  if (!patch || !arc || !geo::uvArcReadable(arc) || n < 0 || (n > 0 && !table)) return 1;
  // The record's kind is found by trying it: whatever is not readable as a patch is taken for a
  // plane.
  const Sampler s{patch, geo::patchReadable(patch)};
  for (I4 k = 0; k < n; ++k) {
    // A single point is taken at t0, which also avoids dividing by n - 1 = 0.
    const R8 t = n == 1 ? t0 : t0 + (t1 - t0) * R8(k) / R8(n - 1);
    put3(table + 3 * std::size_t(k), s.at(arc, t));
  }
  return 0;
}

// status is 0 when neither coordinate is constant, 1 for constant u and 2 for constant v. side,
// value and global are filled only when it is not 0, while iu and iv hold the cell of the first
// used arc in every case.
struct IsoAnswer {
  I4 status = 0, side = 0, iu = 0, iv = 0;
  R8 value = 0.0, global = 0.0;
};

// An empty result means the support or the stretch could not be used. A usable stretch that is not
// an iso line still gives an answer, with status 0.
std::optional<IsoAnswer> isoTest(cV support, cV curve, cV limits, R8 tolerance) {
  const auto s = geo::uvStretch(curve, limits);
  if (!s || !support) return std::nullopt;
  const I4 type = geo::supportType(support, 0);
  // A support that is not a limited surface counts as a single cell in each direction.
  I4 nu = 1, nv = 1;
  if (type == geo::kLimitedSurface) {
    const auto head = rec::load<rec::PatchSurfaceRecord>(support);
    nu = head.nu;
    nv = head.nv;
  }
  IsoAnswer a;
  // Taking front() relies on the stretch having at least one used arc.
  const auto first = rec::load<rec::UvArc>(s->arcs[s->used.front().index].arc);
  a.iu = first.iu;
  a.iv = first.iv;
  // Coordinate c (0 u, 1 v) constant over the stretch, in one cell column or row.
  auto constant = [&](int c, R8& value) {
    bool have = false;
    for (const auto& u : s->used) {
      const std::byte* arc = s->arcs[u.index].arc;
      const auto h = rec::load<rec::UvArc>(arc);
      const I4 n = h.header.order;
      const I4 cell = c == 0 ? h.iu : h.iv;
      // A stretch that crosses into another column (for u) or row (for v) is rejected, even if the
      // local value is the same there.
      if (cell != (c == 0 ? a.iu : a.iv)) return false;
      // Coefficient 1 is the constant term, so the coordinate is constant when all the higher ones
      // vanish within the tolerance. The negated comparison also rejects a NaN.
      for (I4 k = 2; k <= n; ++k)
        if (!(std::fabs(rec::f64w(arc, c == 0 ? rec::UvArc::uWord(k) : rec::UvArc::vWord(n, k))) <= tolerance))
          return false;
      const R8 c0 = rec::f64w(arc, c == 0 ? rec::UvArc::uWord(1) : rec::UvArc::vWord(n, 1));
      // Each arc is compared with the first one's value, not with its neighbour's, so small steps
      // cannot add up along the stretch.
      if (have && !(std::fabs(c0 - value) <= tolerance)) return false;
      if (!have) value = c0;
      have = true;
    }
    return have;
  };
  R8 value = 0.0;
  // u is tried first, so a stretch on which both coordinates are constant is reported as status 1.
  if (constant(0, value))
    a.status = 1;
  else if (constant(1, value))
    a.status = 2;
  if (a.status != 0) {
    const I4 cell = a.status == 1 ? a.iu : a.iv, cells = a.status == 1 ? nu : nv;
    a.value = value;
    // With four cells, cell 1 gives side 1, cell 4 gives 2 and cells 2 and 3 give 0. A single cell
    // gives 1, although it touches both borders.
    a.side = cells == 1 || cell == 1 ? 1 : cell == cells ? 2 : 0;
    // On a surface the cells are laid end to end, one unit each: value 0.25 in cell 3 gives 2.25.
    // On other supports than a plane the cell offset applies; a plane keeps the value itself.
    a.global = type == geo::kPlane ? value : R8(cell - 1) + value;
  }
  return a;
}

// Writes the iso line as a curve with one arc for each cell along it. Direction 0 holds u at
// `fraction` in column `patch` and runs through v; direction 1 swaps the roles. `length` receives
// the size in words, or 0 on failure, and the caller's buffer must have room for 1 + arcs *
// UvArc::words(2) words.
I4 iso(cV surface, cI direction, cR fraction, cI patch, V curve, I length, V limits) {
  const I4 d = direction, c = patch;
  const R8 f = fraction;
  // A fraction up to 1e-12 outside 0 to 1 is accepted and stored as given, without clamping.
  if (!surface || !curve || rec::surfaceWords(surface) <= 0 || (d != 0 && d != 1) || !std::isfinite(f) ||
      f < -1e-12 || f > 1.0 + 1e-12) {
    length = 0;
    return 1;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  // On a surface of 3 by 5 cells, direction 0 allows patches 1 to 3 and makes 5 arcs; direction 1
  // allows 1 to 5 and makes 3.
  const I4 across = d == 0 ? head.nu : head.nv, arcs = d == 0 ? head.nv : head.nu;
  if (c < 1 || c > across) {
    length = 0;
    return 1;
  }
  // Collapse test: the whole line within TOL(1) of its first point.
  const R8 tolerance = geo::tol(1);
  const I4 kSamples = 16;
  std::optional<Point3> first;
  bool collapsed = true;
  for (I4 k = 1; k <= arcs && collapsed; ++k)
    for (I4 m = 0; m <= kSamples && collapsed; ++m) {
      const R8 s = R8(m) / kSamples;
      // The results are dereferenced unchecked, which relies on the surface, cell and fraction
      // checks above.
      const Point3 p = d == 0 ? *geo::patchPoint(surface, c, k, f, s) : *geo::patchPoint(surface, k, c, s, f);
      if (!first) first = p;
      collapsed = geo::distance(p, *first) <= tolerance;
    }
  std::byte* out = static_cast<std::byte*>(curve);
  // A line that shrinks to a point is stored as a head without arcs, one word long, with limits
  // from arc 1 to arc 0. This is a success, so callers have to expect a curve with no arcs.
  if (collapsed) {
    rec::store(out, rec::CurveHead{0, rec::CurveHead::kFormat, 0, 0});
    if (limits) rec::store(limits, rec::EdgeLimits{1, 0, 0, 0.0, 1.0});
    length = 1;
    return 0;
  }
  rec::store(out, rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
  constexpr I4 n = 2;
  for (I4 k = 1; k <= arcs; ++k) {
    // Arcs follow the one-word head, so the first starts at word 2 and the others at equal
    // distances after it.
    std::byte* arc = rec::word(out, 2 + (k - 1) * rec::UvArc::words(n));
    const I4 iu = d == 0 ? c : k, iv = d == 0 ? k : c;
    // The arc's image is the cell's iso line: its hint is the cell's count along the line.
    const auto cell = rec::load<rec::PatchRecord>(surface, rec::patchWord(surface, iu, iv));
    const I2 hint = std::max<I2>(2, d == 0 ? cell.sv : cell.su);
    rec::store(arc, rec::UvArc{{I2(rec::UvArc::words(n)), I2(n), hint, 0}, I2(iu), I2(iv), 0});
    // The held coordinate gets the coefficients (f, 0) and the running one (0, 1). For direction 0
    // and f = 0.3, t = 0.5 therefore gives u = 0.3, v = 0.5.
    rec::setF64w(arc, rec::UvArc::uWord(1), d == 0 ? f : 0.0);
    rec::setF64w(arc, rec::UvArc::uWord(2), d == 0 ? 0.0 : 1.0);
    rec::setF64w(arc, rec::UvArc::vWord(n, 1), d == 0 ? 0.0 : f);
    rec::setF64w(arc, rec::UvArc::vWord(n, 2), d == 0 ? 1.0 : 0.0);
  }
  if (limits) rec::store(limits, rec::EdgeLimits{1, I2(arcs), 0, 0.0, 1.0});
  length = 1 + arcs * rec::UvArc::words(n);
  return 0;
}

// Lists the inner borders whose stored crease value is strictly above `angle`, first for columns,
// then for rows. Either list may be null, and the counts are still made, so a caller can count
// first. A single column or row has no inner border and gives 0.
I4 creases(cV zone45, R8 angle, cI nu, cI nv, I4* uCells, I4* vCells, I uCount, I vCount, I ier) {
  uCount = 0;
  vCount = 0;
  if (!zone45 || nu < 1 || nv < 1) {
    ier = kIerKind;
    return 1;
  }
  const auto head = rec::load<geo::SurfaceLimitsHead>(zone45);
  // The counts must agree with the zone's own, since the place of the row values depends on nu.
  if (head.nu != nu || head.nv != nv) {
    ier = kIerKind;
    return 1;
  }
  for (I4 i = 1; i < nu; ++i)
    if (rec::f64w(zone45, geo::SurfaceLimitsHead::columnCreaseWord(i)) > angle) {
      if (uCells) uCells[uCount] = i;
      ++uCount;
    }
  for (I4 j = 1; j < nv; ++j)
    if (rec::f64w(zone45, geo::SurfaceLimitsHead::rowCreaseWord(nu, j)) > angle) {
      if (vCells) vCells[vCount] = j;
      ++vCount;
    }
  ier = 0;
  return 0;
}

// Sampling hint of a UvArc's image between t0 and t1: the turning at 16 steps.
I2 uvHint(const geo::Support& s, const void* arc, R8 t0, R8 t1) {
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  const R8 length = geo::uvArcLength(s, arc, t0, t1);
  // Measured from the first derivative at 17 points; a derivative that cannot be had counts as a
  // zero vector.
  const R8 turn = geo::turning(
      [&](R8 x) { return geo::uvImage(s, arc, t0 + (t1 - t0) * x, 1).value_or(Point3{}); }, 17);
  // Two samples do for an arc that is constant, shorter than TOL(2) or without turning. A length
  // that is NaN ends up here as well.
  if (n <= 1 || !(length >= geo::tol(2)) || turn <= 1e-9) return 2;
  // The rule of the arc header, with the order of a straight-in-(u, v) arc counted as it is.
  const I2 hint = geo::arcSamples(std::max(n, 3), turn, length, 0.0);
  // Only order 2 reaches the correction: it was counted as 3 above, so one sample is taken off
  // again, but never below 3. A hint of 8 becomes 7.
  return n >= 3 ? hint : I2(std::max(3, hint - (3 - n)));
}

I4 spaceArcAt(const void* arc, R8 t, I4 order, R8* out) {
  if (!arc || !out || order < 0 || order > 2 || !geo::spaceArcReadable(arc)) return 1;
  put3(out, geo::spaceArcEval(arc, t, order));
  return 0;
}

}  // namespace

extern "C" {

I4 appar(cV arc, cV surface, cR t, R8* out, cI order) {
  return arcOnSupport(arc, {surface, geo::kLimitedSurface}, t, out, order);
}

I4 appas(cV arc, cV plane, cR t, R8* out, cI order) { return arcOnSupport(arc, {plane, geo::kPlane}, t, out, order); }

I4 appor(cV arc, cR t, R8* out, cI dimension, cI order) {
  // Only arcs in three dimensions are served.
  if (dimension != 3) return 1;
  return spaceArcAt(arc, t, order, out);
}

I4 aretat(cV plane, cV curve, cI arc, cR t, R8* point, R8* tangent) {
  if (!plane || !curve) return 1;
  // arcWord gives 0 when the curve has no arc of that number.
  const I4 w = rec::arcWord(curve, arc);
  if (w == 0) return 1;
  const std::byte* a = rec::word(curve, w);
  const R8 s = t;
  R8 p[3], d[3];
  // Both results are worked out before either is copied, so a failure leaves the caller's arrays
  // unchanged. Either output may be null.
  if (arcOnSupport(a, {plane, geo::kPlane}, s, p, 0) != 0 || arcOnSupport(a, {plane, geo::kPlane}, s, d, 1) != 0)
    return 1;
  if (point) std::memcpy(point, p, sizeof p);
  if (tangent) std::memcpy(tangent, d, sizeof d);
  return 0;
}

I4 aretan(cV curve, cV surface, cI arc, cR t, R8* point, R8* /*scratch*/) {
  const auto p = curve && surface ? geo::uvCurvePoint(curve, arc, t, surface, geo::kLimitedSurface) : std::nullopt;
  if (!p || !point) return 1;
  put3(point, *p);
  return 0;
}

I4 aretap(cV plane, cV curve, cI arc, cR t, R8* point) {
  const auto p = curve && plane ? geo::uvCurvePoint(curve, arc, t, plane, geo::kPlane) : std::nullopt;
  if (!p || !point) return 1;
  put3(point, *p);
  return 0;
}

// `derivatives` receives 3 * order values, the first derivative followed by the second, so order 2
// needs room for six. At order 0 it is not touched.
I4 wptcrv(cV curve, cI arc, cR t, cI dimension, cI order, R8* point, R8* derivatives) {
  if (!curve || dimension != 3 || order < 0 || order > 2) return 1;
  const I4 w = rec::arcWord(curve, arc);
  if (w == 0) return 1;
  const std::byte* a = rec::word(curve, w);
  const R8 s = t;
  const I4 k = order;
  R8 p[3], d[6];
  if (spaceArcAt(a, s, 0, p) != 0) return 1;
  // These calls need no check of their own: the arc has just passed the same tests at order 0.
  if (k >= 1) spaceArcAt(a, s, 1, d);
  if (k >= 2) spaceArcAt(a, s, 2, d + 3);
  if (point) std::memcpy(point, p, sizeof p);
  if (derivatives && k >= 1) std::memcpy(derivatives, d, sizeof(R8) * std::size_t(3 * k));
  return 0;
}

I4 arcbir(cV arc, cR t0, cR t1, R8* points, I count, cL flag, R8* extent) {
  if (!arc || !geo::uvArcReadable(arc)) return 1;
  const auto h = rec::load<rec::UvArc>(arc);
  const R8 a = t0, b = t1;
  // `count` is both input and output: a positive value is the number of points wanted, otherwise
  // the arc's stored hint is used, with at least 2. The number used is handed back at the end.
  I4 n = count;
  if (n <= 0) n = std::max<I4>(2, h.header.samples);
  const bool write = (flag & 1) != 0 && points;
  // Starts inverted, so that the first point sets all four bounds; n is at least 1 here.
  R8 box[4] = {std::numeric_limits<R8>::infinity(), -std::numeric_limits<R8>::infinity(),
               std::numeric_limits<R8>::infinity(), -std::numeric_limits<R8>::infinity()};
  for (I4 k = 0; k < n; ++k) {
    const R8 t = n == 1 ? a : a + (b - a) * R8(k) / R8(n - 1);
    const auto uv = geo::uvArcEval(arc, t);
    box[0] = std::min(box[0], uv[0]);
    box[1] = std::max(box[1], uv[0]);
    box[2] = std::min(box[2], uv[1]);
    box[3] = std::max(box[3], uv[1]);
    if (write) {
      // Points are offset by the full cell number, so u = 0.25 in cell 1 is written as 1.25,
      // whereas areti1 counts it as 0.25. The bounds in `extent` stay local to the cell.
      points[2 * k] = R8(h.iu) + uv[0];
      points[2 * k + 1] = R8(h.iv) + uv[1];
    }
  }
  if (extent) std::memcpy(extent, box, sizeof box);
  count = n;
  return 0;
}

I2 noges(cV arc, V /*scratch*/, cR scale, cI /*dimension*/, cV surface, cR t0, cR t1) {
  if (!arc || !surface || !geo::uvArcReadable(arc)) return 2;
  const auto h = rec::load<rec::UvArc>(arc);
  // An arc whose cell the surface does not have gets the smallest hint, 2.
  if (rec::patchWord(surface, h.iu, h.iv) == 0) return 2;
  const I2 hint = uvHint({surface, geo::kLimitedSurface}, arc, t0, t1);
  // The small subtraction before rounding up keeps floating-point noise from adding a sample:
  // 6.0000000001 stays 6. A scale that is zero or negative counts as 1, and the result is held
  // within 2 to 50.
  const R8 scaled = std::ceil(R8(hint) * (scale > 0.0 ? scale : 1.0) - 1e-9);
  return I2(std::clamp(scaled, 2.0, 50.0));
}

I2 nages(cV arc, cI /*zero*/, cR scale, cI /*dimension*/, cI /*zero2*/, cR t0, cR t1) {
  if (!arc || !geo::uvArcReadable(arc)) return 2;
  // turning and length in the parameter plane: those of the arc on any orthonormal plane
  const rec::PlaneRecord flat{0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  const I2 hint = uvHint({&flat, geo::kPlane}, arc, t0, t1);
  const R8 scaled = std::ceil(R8(hint) * (scale > 0.0 ? scale : 1.0) - 1e-9);
  return I2(std::clamp(scaled, 2.0, 50.0));
}

// Fills in the hints of a curve on a plane, in place. Arcs that already have one keep it, so
// calling again changes nothing, and unreadable arcs are passed over.
I4 cadiap(cV plane, V curve, cV /*limits*/, I ier) {
  geo::ArcRefs arcs;
  if (!curve || !plane || !geo::arcList(curve, arcs)) {
    ier = kIerHeader;
    return 1;
  }
  for (const auto& a : arcs) {
    std::byte* arc = rec::word(curve, a.word);
    auto h = rec::load<rec::ArcHeader>(arc);
    if (h.samples != 0 || !geo::uvArcReadable(arc)) continue;
    h.samples = nages(arc, 0, 1.0, 2, 0, 0.0, 1.0);
    rec::store(arc, h);
  }
  ier = 0;
  return 0;
}

// The counterpart of cadiap for a surface, but it reports no failure: with a missing surface or an
// unusable curve it does nothing and still returns 0.
I4 cadias(cV surface, V curve) {
  geo::ArcRefs arcs;
  if (!curve || !geo::arcList(curve, arcs) || !surface) return 0;
  R8 scratch = 0.0;
  for (const auto& a : arcs) {
    std::byte* arc = rec::word(curve, a.word);
    auto h = rec::load<rec::ArcHeader>(arc);
    if (h.samples != 0 || !geo::uvArcReadable(arc)) continue;
    h.samples = noges(arc, &scratch, 1.0, 2, surface, 0.0, 1.0);
    rec::store(arc, h);
  }
  return 0;
}

// u and v are local to the cell named by iu and iv. On failure no output is written.
I4 uvare(cV curve, cR t, cI arc, R u, R v, I iu, I iv) {
  if (!curve) return 1;
  const I4 w = rec::arcWord(curve, arc);
  if (w == 0) return 1;
  const std::byte* a = rec::word(curve, w);
  if (!geo::uvArcReadable(a)) return 1;
  const auto uv = geo::uvArcEval(a, t);
  const auto h = rec::load<rec::UvArc>(a);
  u = uv[0];
  v = uv[1];
  iu = h.iu;
  iv = h.iv;
  return 0;
}

I4 xptare(cV curve, cI arc, cR t, cV support, cI supportType, R8* point, I status) {
  // `point` may be null, in which case the call only tells through `status` whether the position
  // can be computed.
  std::optional<Point3> p;
  if (curve && support) p = geo::uvCurvePoint(curve, arc, t, support, geo::supportType(support, supportType));
  if (!p) {
    status = 1;
    return 1;
  }
  if (point) put3(point, *p);
  status = 0;
  return 0;
}

// Divides the stretch by parameter, not by length as parbar does: each whole arc counts as one
// unit. From arc 1 at 0.5 to arc 3 at 0.5 the scale runs from 0.5 to 2.5, so fraction 0.5 gives
// 1.5, which is arc 2 at t = 0.5.
I4 propan(cV limits, cR fraction, I arc, R t) {
  if (!limits) return 1;
  const auto l = rec::load<rec::EdgeLimits>(limits);
  const R8 f = fraction;
  // The ends are answered directly, because the general rule could name an arc outside the
  // stretch: a start at arc 2, t = 0 has s = 1, which it would turn into arc 1 at t = 1.
  if (f == 0.0) {
    arc = l.firstArc;
    t = l.t1;
    return 0;
  }
  if (f == 1.0) {
    arc = l.lastArc;
    t = l.t2;
    return 0;
  }
  const R8 s0 = R8(l.firstArc - 1) + l.t1, s1 = R8(l.lastArc - 1) + l.t2;
  const R8 s = s0 + f * (s1 - s0);
  // A joint belongs to the arc before it: s = 2 gives arc 2 at t = 1, not arc 3 at 0. The lower
  // bound keeps s = 0 in arc 1.
  const I4 k = std::max<I4>(1, I4(std::ceil(s)));
  arc = k;
  t = s - R8(k - 1);
  return 0;
}

I4 arcdip(cV patch, cV arc, cI /*code*/, cR t0, cR t1, cI n, R8* table) { return sample(patch, arc, t0, t1, n, table); }

// The bounds come from uvArcRange over the interval, not from the sampled points. The table is
// filled first, so it may already be written when the range fails and 1 is returned.
I4 arcdiv(cV patch, cV arc, cI /*code*/, cR t0, cR t1, cI n, R8* table, R uMin, R uMax, R vMin, R vMax) {
  const R8 a = t0, b = t1;
  if (sample(patch, arc, a, b, n, table) != 0) return 1;
  const auto range = geo::uvArcRange(arc, a, b);
  if (!range) return 1;
  const auto& r = *range;
  uMin = r[0].first;
  uMax = r[0].second;
  vMin = r[1].first;
  vMax = r[1].second;
  return 0;
}

I4 areti1(cV curve, cV limits, cI supportType, R uMax, R uMin, R vMax, R vMin) {
  const auto s = geo::uvStretch(curve, limits);
  if (!s) return 1;
  // The bounds passed in are widened, not replaced, so the caller has to initialise them and can
  // gather several curves in one box. They are written back only once every arc has succeeded.
  R8 bounds[4] = {uMax, uMin, vMax, vMin};
  for (const auto& u : s->used) {
    const std::byte* arc = s->arcs[u.index].arc;
    const auto h = rec::load<rec::UvArc>(arc);
    // Cells are laid end to end from 0, so a u range of 0 to 0.5 in cell 3 counts as 2 to 2.5. On
    // a plane the values are used as they are.
    const R8 offU = supportType == geo::kPlane ? 0.0 : R8(h.iu - 1);
    const R8 offV = supportType == geo::kPlane ? 0.0 : R8(h.iv - 1);
    const auto range = geo::uvArcRange(arc, u.t0, u.t1);
    if (!range) return 1;
    const auto& r = *range;
    bounds[0] = std::max(bounds[0], offU + r[0].second);
    bounds[1] = std::min(bounds[1], offU + r[0].first);
    bounds[2] = std::max(bounds[2], offV + r[1].second);
    bounds[3] = std::min(bounds[3], offV + r[1].first);
  }
  uMax = bounds[0];
  uMin = bounds[1];
  vMax = bounds[2];
  vMin = bounds[3];
  return 0;
}

// A return of 0 with status 0 means the stretch is usable but not an iso line; a return of 1 means
// it could not be examined, and then only `status` is written.
I4 teta3(cV support, cV curve, cV limits, cR tolerance, I status, R value, I side, R global, I patchU,
         I patchV) {
  const auto a = isoTest(support, curve, limits, tolerance);
  if (!a) {
    status = 0;
    return 1;
  }
  status = a->status;
  value = a->value;
  side = a->side;
  global = a->global;
  patchU = a->iu;
  patchV = a->iv;
  return 0;
}

I4 teta1(cV support, cV curve, cV limits, I status, R value, I side, R global, I patchU, I patchV) {
  return teta3(support, curve, limits, 1e-9, status, value, side, global, patchU, patchV);
}

I4 tetar(cV support, cV curve, cV limits, I code, R value, I4* cells, I4* secondCell) {
  I4 side = 0, iu = 0, iv = 0;
  R8 global = 0.0;
  const I4 r = teta1(support, curve, limits, code, value, side, global, iu, iv);
  if (r != 0) return r;
  if (cells) cells[0] = iu;
  // The row number goes to `secondCell` when that is given, otherwise behind the column number, so
  // `cells` needs room for two only when `secondCell` is null.
  if (secondCell)
    secondCell[0] = iv;
  else if (cells)
    cells[1] = iv;
  return 0;
}

I4 areiso(cV surface, cI direction, cR fraction, cI patch, V curve, I length, V limits) {
  return iso(surface, direction, fraction, patch, curve, length, limits);
}

I4 areis2(cV surface, cI direction, cR fraction, cI patch, V curve, I length, V limits) {
  return iso(surface, direction, fraction, patch, curve, length, limits);
}

I4 facdia(cV zone45, cR angle, cI nu, cI nv, I4* uCells, I4* vCells, I uCount, I vCount, I ier) {
  // An angle that is zero or negative selects TOL(10) as the threshold.
  const R8 a = angle > 0.0 ? angle : geo::tol(10);
  return creases(zone45, a, nu, nv, uCells, vCells, uCount, vCount, ier);
}

I4 facdi1(cV zone45, cR /*angle*/, cI nu, cI nv, I4* uCells, I4* vCells, I uCount, I vCount, I ier) {
  const R8 t10 = geo::tol(10);
  // The caller's angle is ignored here: the threshold is TOL(10), or 0.04 when that is not
  // positive.
  return creases(zone45, t10 > 0.0 ? t10 : 0.04, nu, nv, uCells, vCells, uCount, vCount, ier);
}

}  // extern "C"
