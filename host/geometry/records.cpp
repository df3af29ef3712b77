// Record makers: planes, lines, points, conics, curves in a support's parameters, patch
// grids and the analytic surfaces as patch grids with their canonical descriptions.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "geomrec.h"
#include "geometry/eval.h"
#include "geometry/fit.h"
#include "geometry/kernel.h"
#include "host.h"
#include "shared/blocks.h"

namespace geomrec {

using geo::add;
using geo::cross;
using geo::dot;
using geo::scale;
using geo::sub;

namespace {

constexpr R8 kQuarter = std::numbers::pi / 2;

Point3 unitOrThrow(const Point3& a, const char* what) {
  const auto u = geo::unit(a);
  if (!u) throw std::invalid_argument(what);
  return *u;
}

void putPoint(R8 (&dst)[3], const Point3& p) {
  for (int c = 0; c < 3; ++c) dst[c] = p[c];
}

// A maker may be the first call made, so the host is initialised before the tolerance is read from
// the blocks.
R8 tol(int k) {
  host::ensureInit();
  return blk::TOL(k);
}

}  // namespace

// ---- planes, lines, points ----

Words planeRecord(Point3 o, Point3 u, Point3 v) {
  // The record runs by coordinate: x of the origin, of u and of v, then y, then z.
  const auto p = geo::orthonormalPlane(
      rec::PlaneRecord{o[0], u[0], v[0], o[1], u[1], v[1], o[2], u[2], v[2]});
  if (!p) throw std::invalid_argument("planeRecord: zero or parallel axes");
  return words(*p);
}

Words lineRecord(Point3 p, Point3 q) {
  // The direction is stored with length 1, so the distance to q is not kept in this record. From
  // (0, 0, 0) to (0, 0, 5) the direction is (0, 0, 1), and the limits of the segment are 0 and 5.
  const Point3 d = unitOrThrow(sub(q, p), "lineRecord: coincident points");
  rec::LineRecord l{};
  putPoint(l.direction, d);
  putPoint(l.origin, p);
  return words(l);
}

Words lineLimits(R8 t0, R8 t1) { return words(rec::LineParameters{t0, t1, 0.0}); }

Words pointRecord(Point3 p) { return words(rec::PointRecord{p[0], p[1], p[2], 0.0}); }

Words canonicalRecord(R8 e, R8 cx, R8 cy, R8 a, R8 phi, R8 t1, R8 t2) {
  return words(rec::CanonicalCurveRecord{e, cx, cy, a, phi, t1, t2});
}

// ---- curves in a support's parameters ----

Words edgeLimits(I4 firstArc, I4 lastArc, R8 t0, R8 t1) {
  // adrcr3 counts on this record filling three words. The arc numbers are narrowed to 16 bits and
  // have to fit.
  return words(rec::EdgeLimits{I2(firstArc), I2(lastArc), 0, t0, t1});
}

Words uvCurve(const std::vector<UvPolyArc>& arcs, const void* support, I4 supportType) {
  // Two passes over the arcs: the first checks them and adds up the words, starting from one for
  // the head; the second fills the record. Both have to advance by the same UvArc::words(n).
  I4 total = 1;
  for (const auto& a : arcs) {
    const auto n = I4(a.u.size());
    if (n < 1 || n > rec::kMaxArcOrder || a.v.size() != a.u.size())
      throw std::invalid_argument("uvCurve: arc orders");
    // In a cell that the grid lacks, the images below would fall back to the zero point and spoil
    // the sample count.
    if (support && supportType == geo::kLimitedSurface && rec::patchWord(support, a.iu, a.iv) == 0)
      throw std::invalid_argument("uvCurve: cell outside the support's grid");
    total += rec::UvArc::words(n);
  }
  Words w(std::size_t(total), 0);
  rec::store(w.data(), rec::CurveHead{I2(arcs.size()), rec::CurveHead::kFormat, 0, 0});
  const bool onSupport = support && (supportType == geo::kPlane || supportType == geo::kLimitedSurface);
  I4 at = 2;
  for (const auto& a : arcs) {
    const auto n = I4(a.u.size());
    std::byte* arc = rec::word(w.data(), at);
    for (I4 k = 1; k <= n; ++k) {
      rec::setF64w(arc, rec::UvArc::uWord(k), a.u[std::size_t(k - 1)]);
      rec::setF64w(arc, rec::UvArc::vWord(n, k), a.v[std::size_t(k - 1)]);
    }
    // The header is stored with a sample count of 0 for now, because uvArcEval needs it to read
    // the arc while that count is worked out.
    rec::store(arc, rec::UvArc{{I2(rec::UvArc::words(n)), I2(n), 0, 0}, I2(a.iu), I2(a.iv), 0});
    // image of the arc and its tangent
    auto image = [&](R8 t, I4 order) -> Point3 {
      const auto uv = geo::uvArcEval(arc, t, 0);
      if (!onSupport) {
        const auto d = geo::uvArcEval(arc, t, order);
        return {d[0], d[1], 0.0};
      }
      if (order == 0)
        return geo::supportPoint(support, supportType, a.iu, a.iv, uv[0], uv[1]).value_or(Point3{});
      // The tangent by the chain rule: Su times the derivative of u plus Sv times the derivative
      // of v.
      const auto d = geo::uvArcEval(arc, t, 1);
      const Point3 su = geo::supportPoint(support, supportType, a.iu, a.iv, uv[0], uv[1], 1, 0).value_or(Point3{});
      const Point3 sv = geo::supportPoint(support, supportType, a.iu, a.iv, uv[0], uv[1], 0, 1).value_or(Point3{});
      return add(scale(su, d[0]), scale(sv, d[1]));
    };
    R8 length = 0.0;
    Point3 previous = image(0.0, 0);
    // The sum of 32 chords, so at most the true length of the arc's image but for rounding.
    for (I4 k = 1; k <= 32; ++k) {
      const Point3 p = image(R8(k) / 32, 0);
      length += geo::distance(previous, p);
      previous = p;
    }
    const R8 turn = geo::turning([&](R8 t) { return image(t, 1); });
    const I2 samples = geo::arcSamples(n, turn, length, tol(2));
    // Only the header is written again, now with the samples; the coefficients and the cell stay.
    rec::store(arc, rec::ArcHeader{I2(rec::UvArc::words(n)), I2(n), samples, 0});
    at += rec::UvArc::words(n);
  }
  return w;
}

// A straight segment as one arc of order 2, with t from 0 to 1: from (0.2, 0) to (0.8, 1) the
// coefficients are 0.2 and 0.6 for u, 0 and 1 for v. The cell is not checked, as no support is
// given.
Words uvSegment(R8 a0, R8 b0, R8 a1, R8 b1, I4 cellU, I4 cellV) {
  Words w(std::size_t(1 + rec::UvArc::words(2)), 0);
  rec::store(w.data(), rec::CurveHead{1, rec::CurveHead::kFormat, 0, 0});
  std::byte* arc = rec::word(w.data(), 2);
  rec::store(arc, rec::UvArc{{I2(rec::UvArc::words(2)), 2, 2, 0}, I2(cellU), I2(cellV), 0});
  rec::setF64w(arc, rec::UvArc::uWord(1), a0);
  rec::setF64w(arc, rec::UvArc::uWord(2), a1 - a0);
  rec::setF64w(arc, rec::UvArc::vWord(2, 1), b0);
  rec::setF64w(arc, rec::UvArc::vWord(2, 2), b1 - b0);
  return w;
}

// The number of equal pieces of about a quarter turn at most. The 1e-9 keeps rounding from adding
// one: a full turn gives 4 even if the quotient comes out slightly above 4. A range of 100 degrees
// gives 2, an empty one still 1.
I4 quarterSpans(R8 theta0, R8 theta1) {
  const R8 span = std::fabs(theta1 - theta0);
  return std::max<I4>(1, I4(std::ceil(span / kQuarter - 1e-9)));
}

// The circle in the plane's own parameters, one arc per span. Only the components along U and V
// are kept, so the circle has to lie in the plane, and U and V have to be perpendicular unit
// vectors.
std::vector<UvPolyArc> planeCircleArcs(const rec::PlaneRecord& plane, Point3 centre, Point3 e1,
                                       Point3 e2, R8 r, R8 theta0, R8 theta1) {
  const I4 m = quarterSpans(theta0, theta1);
  const Point3 o = plane.origin(), U = plane.u(), V = plane.v();
  const Point3 c = sub(centre, o);
  std::vector<UvPolyArc> arcs;
  for (I4 k = 0; k < m; ++k) {
    // The end of one span and the start of the next come from the same expression, so neighbouring
    // arcs share the angle exactly.
    const R8 ta = theta0 + (theta1 - theta0) * R8(k) / R8(m);
    const R8 tb = theta0 + (theta1 - theta0) * R8(k + 1) / R8(m);
    const auto trig = geo::trigInterpolant(ta, tb, geo::kFitOrder);
    UvPolyArc a;
    a.u.resize(geo::kFitOrder);
    a.v.resize(geo::kFitOrder);
    for (I4 i = 0; i < geo::kFitOrder; ++i) {
      const Point3 p = add(scale(e1, r * trig.cos[std::size_t(i)]), scale(e2, r * trig.sin[std::size_t(i)]));
      // The coefficients belong to powers of t, so the centre goes into the constant term i = 0
      // alone.
      a.u[std::size_t(i)] = dot(p, U) + (i == 0 ? dot(c, U) : 0.0);
      a.v[std::size_t(i)] = dot(p, V) + (i == 0 ? dot(c, V) : 0.0);
    }
    arcs.push_back(std::move(a));
  }
  return arcs;
}

// ---- patch surfaces ----

Words patchGridRecord(I4 nu, I4 nv, const std::vector<Cell>& cells) {
  // The cells are stored in the order given, and the makers below run v fastest: with nv = 4, the
  // cell iu = 1, iv = 2, both counted from 0, is cells[6].
  if (nu < 1 || nv < 1 || nu > rec::PatchSurfaceRecord::kMaxCells ||
      nv > rec::PatchSurfaceRecord::kMaxCells || cells.size() != std::size_t(nu) * std::size_t(nv))
    throw std::invalid_argument("patchGridRecord: grid size");
  I4 total = rec::PatchSurfaceRecord::kHeadWords;
  for (const auto& c : cells) {
    if (c.cu < 1 || c.cv < 1 || c.cu > rec::PatchSurfaceRecord::kMaxOrder ||
        c.cv > rec::PatchSurfaceRecord::kMaxOrder || c.coef.size() != std::size_t(3 * c.cu * c.cv))
      throw std::invalid_argument("patchGridRecord: cell orders");
    total += rec::PatchRecord::words(c.cu, c.cv);
  }
  Words w(std::size_t(total), 0);
  rec::store(w.data(), rec::PatchSurfaceRecord{I2(nu), I2(nv), 3, 0, {}});
  I4 at = rec::PatchSurfaceRecord::kHeadWords + 1;
  for (const auto& c : cells) {
    std::byte* patch = rec::word(w.data(), at);
    for (std::size_t k = 0; k < c.coef.size(); ++k)
      rec::setF64w(patch, rec::PatchRecord::kHeadWords + 1 + I8(k), c.coef[k]);
    rec::store(patch, rec::PatchRecord{I2(rec::PatchRecord::words(c.cu, c.cv)), I2(c.cu), I2(c.cv), 0, 0, 0, 0, 0, {}});
    at += rec::PatchRecord::words(c.cu, c.cv);
  }
  // Comes last, once all the patches and their headers are in place.
  geo::finishGrid(w.data());
  return w;
}

// A unit vector normal to the axis: the reference less its part along the axis. For axis (0, 0, 1)
// and reference (3, 0, 5) it is (1, 0, 0).
Point3 normalTo(Point3 axis, Point3 reference) {
  const Point3 a = unitOrThrow(axis, "normalTo: zero axis");
  const Point3 perpendicular = sub(reference, scale(a, dot(reference, a)));
  // The remainder is measured against the reference's own length, so the test does not depend on
  // its scale. A zero reference, or one along the axis, falls through to a coordinate axis.
  if (geo::norm(reference) > 0 && geo::norm(perpendicular) > 1e-9 * geo::norm(reference))
    return unitOrThrow(perpendicular, "normalTo");
  // the coordinate axis least aligned with the axis, made normal to it
  I4 k = 0;
  // The smallest component of a unit vector is below 0.58 in size, so the chosen coordinate axis
  // is far from parallel and its projection cannot vanish. Ties keep the lower index.
  for (I4 c = 1; c < 3; ++c)
    if (std::fabs(a[std::size_t(c)]) < std::fabs(a[std::size_t(k)])) k = c;
  Point3 e{0, 0, 0};
  e[std::size_t(k)] = 1.0;
  return unitOrThrow(sub(e, scale(a, dot(e, a))), "normalTo");
}

namespace {

// Cells of a surface of revolution about an axis through `base`: point(u, v) =
// base + v * along + (rA + v (rB - rA)) (cos th(u) e1 + sin th(u) e2), one column per
// span of the angle range.
std::vector<Cell> ruledRevolutionCells(Point3 base, Point3 along, R8 rA, R8 rB, Point3 e1, Point3 e2,
                                       R8 theta0, R8 theta1, I4 columns) {
  std::vector<Cell> cells;
  for (I4 i = 0; i < columns; ++i) {
    const R8 ta = theta0 + (theta1 - theta0) * R8(i) / R8(columns);
    const R8 tb = theta0 + (theta1 - theta0) * R8(i + 1) / R8(columns);
    const auto trig = geo::trigInterpolant(ta, tb, geo::kFitOrder);
    Cell c{geo::kFitOrder, 2, std::vector<R8>(std::size_t(3 * geo::kFitOrder * 2), 0.0)};
    for (I4 p = 1; p <= geo::kFitOrder; ++p) {
      const Point3 dir = add(scale(e1, trig.cos[std::size_t(p - 1)]), scale(e2, trig.sin[std::size_t(p - 1)]));
      for (I4 k = 1; k <= 3; ++k) {
        // The formula above sorted by powers: v^0 gets rA * dir and v^1 gets (rB - rA) * dir,
        // while base and along do not depend on the angle and enter only at p = 1. With rA = 2 and
        // rB = 1 the radius at v = 0.5 is 1.5.
        c.at(p, 1, k) = rA * dir[std::size_t(k - 1)] + (p == 1 ? base[std::size_t(k - 1)] : 0.0);
        c.at(p, 2, k) = (rB - rA) * dir[std::size_t(k - 1)] + (p == 1 ? along[std::size_t(k - 1)] : 0.0);
      }
    }
    cells.push_back(std::move(c));
  }
  return cells;
}

// Makes the grid and the description from the same points, radii and frame. They have to agree:
// quadricLineHits answers from the description only where the grid follows it closely.
Surface coneLike(I2 kind, Point3 a, Point3 b, R8 rA, R8 rB, R8 theta0, R8 theta1, Point3 reference) {
  // Written as negations so that NaN radii fail too. One radius may be 0, which gives an apex, but
  // not both; theta1 may lie below theta0.
  if (!(rA >= 0) || !(rB >= 0) || !(rA > 0 || rB > 0) || !std::isfinite(theta0) || !std::isfinite(theta1) ||
      theta0 == theta1)
    throw std::invalid_argument("cylinder/cone: radii or angles");
  const Point3 axis = unitOrThrow(sub(b, a), "cylinder/cone: coincident axis points");
  const Point3 e1 = normalTo(axis, reference);
  const Point3 e2 = cross(axis, e1);
  const I4 columns = quarterSpans(theta0, theta1);
  Surface s;
  // b - a is passed at its full length, so v = 0 lies at a and v = 1 at b.
  s.grid = patchGridRecord(columns, 1, ruledRevolutionCells(a, sub(b, a), rA, rB, e1, e2, theta0, theta1, columns));
  rec::CylinderDescription d{};
  d.head.kind = kind;
  putPoint(d.a, a);
  putPoint(d.b, b);
  d.radiusA = rA;
  d.radiusB = rB;
  // The e1 in use is stored, not the caller's reference, so that angle 0 is the same direction in
  // grid and description.
  putPoint(d.reference, e1);
  d.theta0 = theta0;
  d.theta1 = theta1;
  s.zone51 = words(d);
  return s;
}

}  // namespace

Surface cylinder(Point3 a, Point3 b, R8 r, R8 theta0, R8 theta1, Point3 reference) {
  if (!(r > 0)) throw std::invalid_argument("cylinder: radius");
  return coneLike(rec::CanonicalSurfaceRecord::kCylinder, a, b, r, r, theta0, theta1, reference);
}

Surface cone(Point3 a, Point3 b, R8 rA, R8 rB, R8 theta0, R8 theta1, Point3 reference) {
  return coneLike(rec::CanonicalSurfaceRecord::kCone, a, b, rA, rB, theta0, theta1, reference);
}

namespace {

struct Spans {
  I4 count;
  std::vector<geo::TrigPair> trig;
};

Spans trigSpans(R8 a0, R8 a1) {
  Spans p{quarterSpans(a0, a1), {}};
  for (I4 i = 0; i < p.count; ++i)
    p.trig.push_back(geo::trigInterpolant(a0 + (a1 - a0) * R8(i) / R8(p.count),
                                          a0 + (a1 - a0) * R8(i + 1) / R8(p.count), geo::kFitOrder));
  return p;
}

// A range may run downwards; only an empty or a non-finite one is refused.
void checkRange(R8 a0, R8 a1, const char* what) {
  if (!std::isfinite(a0) || !std::isfinite(a1) || a0 == a1) throw std::invalid_argument(what);
}

}  // namespace

Surface sphere(Point3 centre, Point3 axis, Point3 reference, R8 r, R8 polar0, R8 polar1, R8 azimuth0,
               R8 azimuth1) {
  if (!(r > 0)) throw std::invalid_argument("sphere: radius");
  checkRange(polar0, polar1, "sphere: polar range");
  checkRange(azimuth0, azimuth1, "sphere: azimuth range");
  const Point3 ax = unitOrThrow(axis, "sphere: zero axis");
  const Point3 e1 = normalTo(ax, reference);
  const Point3 e2 = cross(ax, e1);
  // u follows the polar angle, v the azimuth. The polar angle is measured from the equator, as its
  // sine goes along the axis: at plus or minus a quarter turn a side of the grid collapses to a
  // pole.
  const Spans pu = trigSpans(polar0, polar1), pv = trigSpans(azimuth0, azimuth1);
  constexpr I4 n = geo::kFitOrder;
  std::vector<Cell> cells;
  for (I4 iu = 0; iu < pu.count; ++iu)
    for (I4 iv = 0; iv < pv.count; ++iv) {
      const auto& phi = pu.trig[std::size_t(iu)];
      const auto& th = pv.trig[std::size_t(iv)];
      Cell c{n, n, std::vector<R8>(std::size_t(3 * n * n), 0.0)};
      for (I4 i = 1; i <= n; ++i)
        for (I4 j = 1; j <= n; ++j) {
          const R8 cp = phi.cos[std::size_t(i - 1)], sp = phi.sin[std::size_t(i - 1)];
          const R8 ct = th.cos[std::size_t(j - 1)], st = th.sin[std::size_t(j - 1)];
          Point3 p = add(scale(e1, r * cp * ct), scale(e2, r * cp * st));
          // The height along the axis does not depend on the azimuth, so it enters only at j = 1;
          // the centre depends on neither angle and enters once.
          if (j == 1) p = add(p, scale(ax, r * sp));
          if (i == 1 && j == 1) p = add(p, centre);
          for (I4 k = 1; k <= 3; ++k) c.at(i, j, k) = p[std::size_t(k - 1)];
        }
      cells.push_back(std::move(c));
    }
  Surface s;
  s.grid = patchGridRecord(pu.count, pv.count, cells);
  rec::SphereDescription d{};
  d.head.kind = rec::CanonicalSurfaceRecord::kSphere;
  putPoint(d.centre, centre);
  d.radius = r;
  putPoint(d.axis, ax);
  putPoint(d.reference, e1);
  d.azimuth0 = azimuth0;
  d.azimuth1 = azimuth1;
  d.polar0 = polar0;
  d.polar1 = polar1;
  s.zone51 = words(d);
  return s;
}

Surface torus(Point3 centre, Point3 axis, Point3 reference, R8 majorRadius, R8 tubeRadius, R8 angle0,
              R8 angle1, R8 tube0, R8 tube1) {
  if (!(majorRadius > 0) || !(tubeRadius > 0)) throw std::invalid_argument("torus: radii");
  checkRange(angle0, angle1, "torus: angle range");
  checkRange(tube0, tube1, "torus: tube range");
  const Point3 ax = unitOrThrow(axis, "torus: zero axis");
  const Point3 e1 = normalTo(ax, reference);
  const Point3 e2 = cross(ax, e1);
  // u follows the angle about the axis, v the angle around the tube.
  const Spans pu = trigSpans(angle0, angle1), pv = trigSpans(tube0, tube1);
  constexpr I4 n = geo::kFitOrder;
  std::vector<Cell> cells;
  for (I4 iu = 0; iu < pu.count; ++iu)
    for (I4 iv = 0; iv < pv.count; ++iv) {
      const auto& th = pu.trig[std::size_t(iu)];
      const auto& ps = pv.trig[std::size_t(iv)];
      Cell c{n, n, std::vector<R8>(std::size_t(3 * n * n), 0.0)};
      for (I4 i = 1; i <= n; ++i)
        for (I4 j = 1; j <= n; ++j) {
          const Point3 dir = add(scale(e1, th.cos[std::size_t(i - 1)]), scale(e2, th.sin[std::size_t(i - 1)]));
          // The distance from the axis is majorRadius + tubeRadius * cos(tube angle): with radii
          // 10 and 2 it runs from 8 to 12 over a full tube. The constant part belongs to j = 1
          // alone.
          const R8 radial = (j == 1 ? majorRadius : 0.0) + tubeRadius * ps.cos[std::size_t(j - 1)];
          Point3 p = scale(dir, radial);
          // The height comes from the tube angle alone, so it is added only at i = 1, the constant
          // term of the other angle.
          if (i == 1) p = add(p, scale(ax, tubeRadius * ps.sin[std::size_t(j - 1)]));
          if (i == 1 && j == 1) p = add(p, centre);
          for (I4 k = 1; k <= 3; ++k) c.at(i, j, k) = p[std::size_t(k - 1)];
        }
      cells.push_back(std::move(c));
    }
  Surface s;
  s.grid = patchGridRecord(pu.count, pv.count, cells);
  rec::TorusDescription d{};
  d.head.kind = rec::CanonicalSurfaceRecord::kTorus;
  putPoint(d.centre, centre);
  d.tubeRadius = tubeRadius;
  d.majorRadius = majorRadius;
  putPoint(d.axis, ax);
  // A point on the tube's centre circle at angle 0, where the sphere and the cylinder store a unit
  // direction.
  putPoint(d.referencePoint, add(centre, scale(e1, majorRadius)));
  d.angle0 = angle0;
  d.angle1 = angle1;
  d.tube0 = tube0;
  d.tube1 = tube1;
  s.zone51 = words(d);
  return s;
}

}  // namespace geomrec
