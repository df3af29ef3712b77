// Points onto curves and surfaces, fits and table outputs shared by the curve routines.

#include "geometry/feet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <limits>

#include "geometry/fit.h"
#include "platform/sysserv.h"

namespace geo {

namespace {

// Finds the points of curve stretches and patch grids nearest to a given point, and builds the
// polynomial arcs and tables used to hand curves back. Both searches take coarse samples, then run
// a damped Newton iteration on the squared distance, which accepts a step once the distance has
// not grown beyond rounding. CurveStretch and Grid turn records into one continuous parameter, so
// the refiners can cross from arc to arc or cell to cell; both keep pointers into the caller's
// records, which must outlive them. The later functions are independent helpers: coefficient fits
// with exact ends, record assembly, table delivery and closed-form parameters on cylinders, cones,
// spheres and tori.
constexpr R8 kInfinity = std::numeric_limits<R8>::infinity();
constexpr I4 kNewtonSteps = 30;
// Measured in parameter units, where one piece or one cell has length 1, not in model distance.
constexpr R8 kStep = 1e-12;

}  // namespace

// ---- patch cells ----

R8 boxDistance(const rec::XyzBox& box, const Point3& p) {
  // Each axis contributes only its overshoot past the box, and zero between the two sides. For a
  // box 0..1 on all axes and p = (4, 0.5, -4) the parts are 3, 0 and 4, so the result is 5; a
  // point inside gives 0.
  const R8 lo[3] = {box.xmin, box.ymin, box.zmin}, hi[3] = {box.xmax, box.ymax, box.zmax};
  R8 s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const R8 d = p[std::size_t(k)] < lo[k] ? lo[k] - p[std::size_t(k)] : p[std::size_t(k)] > hi[k] ? p[std::size_t(k)] - hi[k] : 0.0;
    s += d * d;
  }
  return std::sqrt(s);
}

// ---- stretches of curves ----

std::optional<CurveStretch> CurveStretch::make(I4 kind, const void* curve, const void* limits, const void* support) {
  // The pointer and kind checks come first because the loads below read through these pointers
  // without testing them.
  if (!curve || !limits || (kind != kSpaceKind && kind != kPlaneKind && kind != kSurfaceKind)) return std::nullopt;
  if (kind != kSpaceKind && !support) return std::nullopt;
  ArcRefs arcs;
  if (!arcList(curve, arcs) || arcs.empty()) return std::nullopt;
  // A space stretch accepts only Space arcs, the two supported kinds only Uv arcs. One arc of the
  // wrong kind rejects the whole curve, even if the limits would not use it.
  const ArcKind want = kind == kSpaceKind ? ArcKind::Space : ArcKind::Uv;
  for (const auto& a : arcs) {
    if (arcKind(a.arc) != want) return std::nullopt;
    if (kind == kSurfaceKind) {
      const auto h = rec::load<rec::UvArc>(a.arc);
      // On a surface, the cell named by each arc must resolve to a patch; checking it here rejects
      // the curve before any evaluation.
      if (rec::patchWord(support, h.iu, h.iv) == 0) return std::nullopt;
    }
  }
  const auto l = rec::load<rec::EdgeLimits>(limits);
  StretchArcs used;
  if (!stretchArcs(l, I4(arcs.size()), used)) return std::nullopt;
  CurveStretch c;
  c.kind_ = kind;
  c.arcCount_ = I4(arcs.size());
  c.support_ = {support, kind == kPlaneKind ? kPlane : kLimitedSurface};
  // Numbers keep counting past the arc count instead of wrapping. With 4 arcs, a first arc of 3
  // and three used arcs, the pieces are numbered 3, 4 and 5, where 5 is arc 1 reached again.
  // positionOf relies on this.
  I4 number = l.firstArc;
  c.pieces_.reserve(used.size());
  for (const auto& u : used) c.pieces_.push_back({arcs[u.index].arc, number++, u.t0, u.t1});
  return c;
}

std::optional<CurveStretch> CurveStretch::whole(I4 kind, const void* curve, const void* support) {
  if (!curve) return std::nullopt;
  // The arc count is read from the head before make has checked the record, so the pointer must
  // already lead to a readable curve head.
  const I4 a = rec::load<rec::CurveHead>(curve).arcs;
  const rec::EdgeLimits l{1, I2(a), 0, 0.0, 1.0};
  return make(kind, curve, &l, support);
}

// Derivatives here are with respect to the arc's own parameter t; derivative and jet rescale them
// to the stretch parameter s.
std::optional<Point3> CurveStretch::atArc(std::size_t k, R8 t, I4 order) const {
  if (k >= pieces_.size()) return std::nullopt;
  if (kind_ == kSpaceKind) return spaceArcEval(pieces_[k].arc, t, order);
  return uvImage(support_, pieces_[k].arc, t, order);
}

std::optional<std::array<Point3, 3>> CurveStretch::jetAtArc(std::size_t k, R8 t, I4 order) const {
  if (k >= pieces_.size() || order < 0 || order > 2) return std::nullopt;
  if (kind_ != kSpaceKind) return uvImageJet(support_, pieces_[k].arc, t, order);
  std::array<Point3, 3> out{};
  for (I4 d = 0; d <= order; ++d) out[std::size_t(d)] = spaceArcEval(pieces_[k].arc, t, d);
  return out;
}

// At an inner joint the later piece wins: with 3 pieces, s = 2.0 gives piece index 2 at its t0.
// Only s = 3.0 would index past the last piece, so it is moved back to index 2 with f = 1 and
// yields t1.
std::pair<std::size_t, R8> CurveStretch::locate(R8 s) const {
  const R8 n = end();
  s = std::clamp(s, 0.0, n);
  std::size_t k = std::size_t(std::floor(s));
  if (k >= pieces_.size()) k = pieces_.size() - 1;
  const R8 f = s - R8(k);
  const CurvePiece& p = pieces_[k];
  // The ends return the stored t0 and t1 themselves, so no rounding from the interpolation creeps
  // in there.
  return {k, f >= 1.0 ? p.t1 : f <= 0.0 ? p.t0 : p.t0 + f * (p.t1 - p.t0)};
}

// Inverse of locate within one piece. A piece of zero length maps to its start, and a t outside
// the used range is clamped to the nearer end, so the result stays in [k, k + 1].
R8 CurveStretch::position(std::size_t k, R8 t) const {
  const CurvePiece& p = pieces_[k];
  const R8 span = p.t1 - p.t0;
  const R8 f = span != 0.0 ? (t - p.t0) / span : 0.0;
  return R8(k) + std::clamp(f, 0.0, 1.0);
}

std::optional<R8> CurveStretch::positionOf(I4 arc, R8 t) const {
  // The number is tried as given first, then one turn lower and one turn higher. With 4 arcs and
  // pieces numbered 3, 4, 5, a request for arc 1 fails as 1 and as -3 and matches as 5.
  const I4 turns[3] = {0, -arcCount_, arcCount_};
  // The first pass demands that t lie in the used range, because the same arc can occur twice in a
  // stretch that runs past the closing point, with different ranges. min and max allow for pieces
  // traversed backwards.
  for (const I4 turn : turns)
    for (std::size_t k = 0; k < pieces_.size(); ++k)
      if (pieces_[k].arcNumber == arc + turn && t >= std::min(pieces_[k].t0, pieces_[k].t1) - 1e-9 &&
          t <= std::max(pieces_[k].t0, pieces_[k].t1) + 1e-9)
        return position(k, t);
  // an arc of the stretch whose parameter lies outside its used range: the nearest end
  for (const I4 turn : turns)
    for (std::size_t k = 0; k < pieces_.size(); ++k)
      if (pieces_[k].arcNumber == arc + turn) return position(k, t);
  return std::nullopt;
}

Point3 CurveStretch::point(R8 s) const {
  const auto [k, t] = locate(s);
  return atArc(k, t, 0).value_or(Point3{});
}

Point3 CurveStretch::derivative(R8 s, I4 order) const {
  const auto [k, t] = locate(s);
  const R8 span = pieces_[k].t1 - pieces_[k].t0;
  const Point3 d = atArc(k, t, order).value_or(Point3{});
  // Chain rule: t = t0 + f * span, so the first derivative in s gains the factor span and the
  // second span squared. A reversed piece has a negative span, which flips the first derivative
  // and leaves the second's sign alone.
  return scale(d, order == 1 ? span : span * span);
}

std::array<Point3, 3> CurveStretch::jet(R8 s) const {
  const auto [k, t] = locate(s);
  const R8 span = pieces_[k].t1 - pieces_[k].t0;
  const auto j = jetAtArc(k, t, 2);
  // A failed evaluation gives all zeros; refineOnCurve then finds no curvature and stops
  // iterating.
  if (!j) return {};
  return {(*j)[0], scale((*j)[1], span), scale((*j)[2], span * span)};
}

namespace {

CurveFoot footAt(const CurveStretch& c, const Point3& p, R8 s) {
  const auto [k, t] = c.locate(s);
  CurveFoot f{};
  f.s = std::clamp(s, 0.0, c.end());
  f.arc = c.piece(k).arcNumber;
  f.t = t;
  const auto j = c.jetAtArc(k, t, 1);
  f.foot = j ? (*j)[0] : Point3{};
  f.tangent = j ? (*j)[1] : Point3{};
  const Point3 r = sub(f.foot, p);
  f.distance2 = dot(r, r);
  const R8 along = dot(r, f.tangent);
  // The foot counts as orthogonal when the cosine between the offset and the tangent is at most
  // 1e-9, or when the distance is at most 1e-12, where the offset has no meaningful direction.
  const bool orthogonal = std::fabs(along) <= 1e-9 * std::sqrt(f.distance2) * norm(f.tangent) || f.distance2 <= 1e-24;
  // Being at s = 0 or s = n is not enough: an end that is also an orthogonal foot is not flagged.
  f.atEnd = !orthogonal && (f.s <= 0.0 || f.s >= c.end());
  return f;
}

}  // namespace

CurveFoot refineOnCurve(const CurveStretch& c, const Point3& p, R8 s0) {
  R8 s = std::clamp(s0, 0.0, c.end());
  for (I4 it = 0; it < kNewtonSteps; ++it) {
    const auto [x, d1, d2] = c.jet(s);
    const Point3 r = sub(x, p);
    // g is half the first derivative of the squared distance and h half the second, so -g / h is
    // the Newton step with the halves cancelled.
    const R8 g = dot(r, d1);
    R8 h = dot(d1, d1) + dot(r, d2);
    // Where the distance is not convex, full Newton would head for a maximum. Dropping the
    // second-derivative term leaves a Gauss-Newton step, which points downhill. The negated
    // comparison also catches NaN.
    if (!(h > 0.0)) h = dot(d1, d1);
    if (!(h > 1e-300)) break;
    R8 step = -g / h;
    // Half a piece at most, so a poor quadratic model cannot throw the iterate across several
    // arcs.
    step = std::clamp(step, -0.5, 0.5);
    R8 next = std::clamp(s + step, 0.0, c.end());
    // halve a step that makes the distance grow
    const R8 here = dot(r, r);
    for (int k = 0; k < 20; ++k) {
      const Point3 q = sub(c.point(next), p);
      // The relative slack accepts steps that change the distance only by rounding; the absolute
      // term does the same when the distance is zero.
      if (dot(q, q) <= here * (1.0 + 1e-14) + 1e-300) break;
      step *= 0.5;
      next = std::clamp(s + step, 0.0, c.end());
    }
    // Movement is taken after clamping, so an iterate pressed against an end of the stretch
    // reports zero and the loop stops.
    const R8 moved = next - s;
    s = next;
    if (std::fabs(moved) < kStep) break;
  }
  return footAt(c, p, s);
}

std::vector<CurveFoot> curveFeet(const CurveStretch& c, const Point3& p, std::size_t most) {
  // samples per piece
  constexpr I4 kSamples = 16;
  struct Sample {
    R8 s, d2;
  };
  std::vector<Sample> samples;
  for (std::size_t k = 0; k < c.size(); ++k) {
    // An arc's own sampling hint can raise the density above 16, up to the cap of 64 set on the
    // next line.
    const I4 hint = std::max<I4>(kSamples, rec::load<rec::ArcHeader>(c.piece(k).arc).samples);
    const I4 n = std::min<I4>(hint, 64);
    // Later pieces skip m = 0, since that position was already sampled as the end of the piece
    // before; a repeated joint would otherwise show up as two equal minima. With n = 16, piece
    // index 1 at m = 4 gives s = 1.25.
    for (I4 m = k == 0 ? 0 : 1; m <= n; ++m) {
      const R8 s = R8(k) + R8(m) / R8(n);
      const Point3 r = sub(c.point(s), p);
      samples.push_back({s, dot(r, r)});
    }
  }
  // local minima, best first
  std::vector<Sample> minima;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The first and last samples need only one neighbour, so the ends of the stretch can be
    // starting points too. Equal neighbours both pass, so a flat run is not lost.
    const bool left = i == 0 || samples[i].d2 <= samples[i - 1].d2;
    const bool right = i + 1 == samples.size() || samples[i].d2 <= samples[i + 1].d2;
    if (left && right) minima.push_back(samples[i]);
  }
  std::stable_sort(minima.begin(), minima.end(), [](const Sample& a, const Sample& b) { return a.d2 < b.d2; });
  // Truncation comes after sorting, so the starts dropped are those with the largest sampled
  // distance. Different starts may still converge to one foot; duplicates are not merged.
  if (minima.size() > most) minima.resize(most);
  std::vector<CurveFoot> feet;
  for (const Sample& m : minima) {
    const CurveFoot f = refineOnCurve(c, p, m.s);
    if (std::isfinite(f.distance2)) feet.push_back(f);
  }
  // Sorted again because refinement can change the order the samples had.
  std::stable_sort(feet.begin(), feet.end(), [](const CurveFoot& a, const CurveFoot& b) { return a.distance2 < b.distance2; });
  return feet;
}

CurveFoot nearestOnCurve(const CurveStretch& c, const Point3& p) {
  // Four starts are refined rather than one, since the lowest sample need not lie in the valley of
  // the nearest point. If no foot has a finite distance, the start of the stretch is returned.
  const auto feet = curveFeet(c, p, 4);
  return feet.empty() ? footAt(c, p, 0.0) : feet.front();
}

// ---- patch grids ----

std::optional<Grid> Grid::make(const void* surface) {
  if (!surface || rec::surfaceWords(surface) <= 0) return std::nullopt;
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  Grid g;
  g.record_ = surface;
  g.nu_ = head.nu;
  g.nv_ = head.nv;
  // Patch records lie one after another behind the head and vary in length, so each is found only
  // by walking over those before it. The order, v fastest, is the one patch(i, j) indexes by.
  I4 w = rec::PatchSurfaceRecord::kHeadWords + 1;
  for (I4 k = 0; k < head.nu * head.nv; ++k) {
    g.patches_.push_back(rec::word(surface, w));
    w += rec::load<rec::PatchRecord>(surface, w).length;
  }
  return g;
}

std::pair<I4, R8> Grid::cellOf(R8 x, I4 cells) {
  // Cells count from 1. With 4 cells, x = 2.0 gives cell 3 at fraction 0, while x = 4.0 is clamped
  // to cell 4 and gives fraction 1. Values outside the grid yield fractions outside [0, 1] in the
  // border cell.
  I4 c = I4(std::floor(x)) + 1;
  c = std::clamp<I4>(c, 1, cells);
  return {c, x - R8(c - 1)};
}

Jet Grid::jet(R8 U, R8 Vg) const {
  const auto [i, u] = cellOf(U, nu_);
  const auto [j, v] = cellOf(Vg, nv_);
  return patchJet(patch(i, j), u, v);
}

bool Grid::closedU() const {
  // The closure is computed at most once per grid: -1 means not yet known, bit 1 stands for U and
  // bit 2 for V. closedV fills the same cache.
  if (closure_ < 0) closure_ = gridClosure(record_, tol(1));
  return (closure_ & 1) != 0;
}

bool Grid::closedV() const {
  if (closure_ < 0) closure_ = gridClosure(record_, tol(1));
  return (closure_ & 2) != 0;
}

I4 GridFoot::iu() const { return I4(std::floor(U)) + 1; }
I4 GridFoot::iv() const { return I4(std::floor(V)) + 1; }

namespace {

struct Step {
  R8 du, dv;
};

// Newton step on the squared distance (Gauss-Newton where the Hessian is not positive).
Step newtonStep(const Jet& j, const Point3& p) {
  const Point3 r = sub(p, j.p);
  const R8 gu = dot(r, j.su), gv = dot(r, j.sv);
  R8 a = dot(j.su, j.su), b = dot(j.su, j.sv), d = dot(j.sv, j.sv);
  // The offset r runs from the surface to p, hence the minus signs on the second-derivative terms.
  const R8 ha = a - dot(r, j.suu), hb = b - dot(r, j.suv), hd = d - dot(r, j.svv);
  const R8 det = ha * hd - hb * hb;
  // The full Hessian is used only when it is clearly positive definite, judged relative to its own
  // terms; otherwise the first-derivative products set above remain in a, b and d.
  if (ha > 0.0 && det > 1e-14 * (ha * hd + hb * hb)) {
    a = ha;
    b = hb;
    d = hd;
  }
  R8 det2 = a * d - b * b;
  // Parallel or vanishing tangents, such as on a side collapsed to a point, make the 2 x 2 system
  // singular.
  if (!(det2 > 1e-300)) {
    // a degenerate side: step along the direction that still has a length
    if (a > 1e-300) return {gu / a, 0.0};
    if (d > 1e-300) return {0.0, gv / d};
    return {0.0, 0.0};
  }
  // Cramer's rule for the symmetric system with matrix (a, b; b, d) and right side (gu, gv).
  return {(d * gu - b * gv) / det2, (a * gv - b * gu) / det2};
}

// The Newton step, at most half a cell long.
Step limitedStep(const Jet& j, const Point3& p) {
  Step s = newtonStep(j, p);
  const R8 big = std::max(std::fabs(s.du), std::fabs(s.dv));
  if (big > 0.5) {
    // Both components shrink by the same factor, which keeps the direction: (2, 1) becomes (0.5,
    // 0.25).
    s.du *= 0.5 / big;
    s.dv *= 0.5 / big;
  }
  return s;
}

bool orthogonalAt(const Jet& j, const Point3& p) {
  const Point3 r = sub(p, j.p);
  const R8 l = norm(r);
  // A point on the surface has no usable offset direction, so it passes. A tangent of zero length
  // likewise cannot fail its test below.
  if (l <= 1e-12) return true;
  const R8 lu = norm(j.su), lv = norm(j.sv);
  const R8 cu = lu > 1e-300 ? std::fabs(dot(r, j.su)) / (l * lu) : 0.0;
  const R8 cv = lv > 1e-300 ? std::fabs(dot(r, j.sv)) / (l * lv) : 0.0;
  return cu <= 1e-7 && cv <= 1e-7;
}

// fmod keeps the sign of x, so negative values need one more period: -0.25 on 4 cells becomes
// 3.75.
R8 wrap(R8 x, I4 cells) {
  const R8 n = R8(cells);
  x = std::fmod(x, n);
  if (x < 0.0) x += n;
  return x;
}

}  // namespace

GridFoot refineOnGrid(const Grid& g, const Point3& p, R8 U, R8 Vg) {
  const R8 nu = g.nu(), nv = g.nv();
  U = std::clamp(U, 0.0, nu);
  Vg = std::clamp(Vg, 0.0, nv);
  Jet j = g.jet(U, Vg);
  R8 d2 = dot(sub(p, j.p), sub(p, j.p));
  bool converged = false;
  // a value past a side: wrapped on a closed grid (closure looked up only then), else clamped
  auto placeU = [&](R8 x) { return x >= 0.0 && x <= nu ? x : g.closedU() ? wrap(x, g.nu()) : std::clamp(x, 0.0, nu); };
  auto placeV = [&](R8 x) { return x >= 0.0 && x <= nv ? x : g.closedV() ? wrap(x, g.nv()) : std::clamp(x, 0.0, nv); };
  for (I4 it = 0; it < kNewtonSteps && !converged; ++it) {
    Step s = limitedStep(j, p);
    R8 nU = U + s.du, nV = Vg + s.dv;
    const bool outU = nU < 0.0 || nU > nu, outV = nV < 0.0 || nV > nv;
    // An open side blocks the step. The blocked parameter is fixed on the side and the other one
    // gets a fresh one-dimensional Gauss-Newton step there, because its share of the
    // two-dimensional step assumed that both could move.
    if ((outU && !g.closedU()) || (outV && !g.closedV())) {
      // against a side: the other parameter alone
      if (outU && !g.closedU()) {
        nU = std::clamp(nU, 0.0, nu);
        const Jet k = g.jet(nU, Vg);
        const Point3 r = sub(p, k.p);
        const R8 a = dot(k.sv, k.sv);
        s.dv = a > 1e-300 ? dot(r, k.sv) / a : 0.0;
        s.dv = std::clamp(s.dv, -0.5, 0.5);
        nV = Vg + s.dv;
      }
      if (nV < 0.0 || nV > nv) {
        if (!g.closedV()) {
          nV = std::clamp(nV, 0.0, nv);
          // Skipped when U is already held at an open side: both parameters are then fixed and the
          // iterate sits at a corner.
          if (!outU || g.closedU()) {
            const Jet k = g.jet(U, nV);
            const Point3 r = sub(p, k.p);
            const R8 a = dot(k.su, k.su);
            const R8 du = a > 1e-300 ? std::clamp(dot(r, k.su) / a, -0.5, 0.5) : 0.0;
            nU = U + du;
            if (nU < 0.0 || nU > nu) nU = g.closedU() ? nU : std::clamp(nU, 0.0, nu);
          }
        }
      }
    }
    // step halving while the distance grows
    const R8 tU = nU, tV = nV;
    R8 fraction = 1.0;
    bool accepted = false;
    for (int h = 0; h < 20 && !accepted; ++h, fraction *= 0.5) {
      const R8 pU = placeU(U + (tU - U) * fraction);
      const R8 pV = placeV(Vg + (tV - Vg) * fraction);
      const Jet k = g.jet(pU, pV);
      const R8 e2 = dot(sub(p, k.p), sub(p, k.p));
      if (e2 <= d2 * (1.0 + 1e-14) + 1e-300) {
        // Measured on the unwrapped step: going from 3.9 to 0.1 on 4 closed cells counts as 0.2,
        // not 3.8.
        const R8 moved = std::max(std::fabs((tU - U) * fraction), std::fabs((tV - Vg) * fraction));
        U = pU;
        Vg = pV;
        j = k;
        d2 = e2;
        accepted = true;
        converged = moved < kStep;
      }
    }
    if (!accepted) converged = true;  // no step lowers the distance: a minimum to rounding
  }
  return {U, Vg, j, d2, converged, orthogonalAt(j, p)};
}

// Evaluates one patch polynomial directly, so u and v may leave [0, 1] and the polynomial is
// simply extended; neighbours and closure play no part.
GridFoot refineInCell(const Grid& g, I4 i, I4 jc, const Point3& p, R8 u, R8 v) {
  const std::byte* patch = g.patch(i, jc);
  Jet j = patchJet(patch, u, v);
  R8 d2 = dot(sub(p, j.p), sub(p, j.p));
  bool converged = false;
  for (I4 it = 0; it < kNewtonSteps && !converged; ++it) {
    const Step s = limitedStep(j, p);
    R8 fraction = 1.0;
    for (int h = 0; h < 20; ++h) {
      const Jet k = patchJet(patch, u + s.du * fraction, v + s.dv * fraction);
      const R8 e2 = dot(sub(p, k.p), sub(p, k.p));
      if (e2 <= d2 * (1.0 + 1e-14) + 1e-300) {
        u += s.du * fraction;
        v += s.dv * fraction;
        j = k;
        d2 = e2;
        break;
      }
      fraction *= 0.5;
      // After twenty failed halvings the fraction becomes zero, which makes the test below the
      // loop report convergence at the unchanged point.
      if (h == 19) fraction = 0.0;
    }
    if (std::max(std::fabs(s.du), std::fabs(s.dv)) * fraction < kStep) converged = true;
  }
  return {u, v, j, d2, converged, orthogonalAt(j, p)};
}

namespace {

constexpr I4 kCellSamples = 8;  // 9 x 9 points per cell

// The squared distances from p of the cell's points at u, v = 0, 1/8, .. 1 (v fastest),
// by the tensor form: each row's polynomial in u at the nine u first.
void cellSamples(const void* patch, const Point3& p, R8* d2) {
  const auto h = rec::load<rec::PatchRecord>(patch);
  const I4 cu = std::clamp<I4>(h.cu, 1, rec::PatchSurfaceRecord::kMaxOrder);
  const I4 cv = std::clamp<I4>(h.cv, 1, rec::PatchSurfaceRecord::kMaxOrder);
  constexpr I4 n = kCellSamples + 1;
  for (I4 i = 0; i < n * n; ++i) d2[i] = 0.0;
  for (I4 k = 1; k <= 3; ++k) {
    R8 rows[rec::PatchSurfaceRecord::kMaxOrder][n];  // rows[j][a]: row j's polynomial at u_a
    for (I4 j = 1; j <= cv; ++j) {
      R8 c[rec::PatchSurfaceRecord::kMaxOrder];
      std::memcpy(c, rec::word(patch, rec::PatchRecord::coefWord(cu, cv, 1, j, k)), sizeof(R8) * std::size_t(cu));
      for (I4 a = 0; a < n; ++a) rows[j - 1][a] = horner(c, cu, R8(a) / kCellSamples);
    }
    for (I4 a = 0; a < n; ++a)
      for (I4 b = 0; b < n; ++b) {
        const R8 v = R8(b) / kCellSamples;
        R8 x = 0.0;
        for (I4 j = cv - 1; j >= 0; --j) x = x * v + rows[j][a];
        const R8 d = x - p[std::size_t(k - 1)];
        // Accumulates over the three coordinates, which is why d2 is cleared before the loop.
        d2[a * n + b] += d * d;
      }
  }
}

}  // namespace

GridFoot nearestOnGrid(const Grid& g, const Point3& p) {
  struct Cell {
    R8 lower;
    I4 i, j;
  };
  std::vector<Cell> cells;
  for (I4 i = 1; i <= g.nu(); ++i)
    for (I4 j = 1; j <= g.nv(); ++j)
      cells.push_back({boxDistance(rec::load<rec::PatchRecord>(g.patch(i, j)).box, p), i, j});
  // The early break below depends on this order: once one box is too far, all later ones are too.
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.lower < b.lower; });
  GridFoot best{};
  best.distance2 = kInfinity;
  constexpr I4 n = kCellSamples + 1;
  for (const Cell& c : cells) {
    // The box distance is squared to compare with distance2. Nothing is cut off before a first
    // foot exists.
    if (best.distance2 < kInfinity && c.lower * c.lower > best.distance2) break;
    R8 d2[n * n];
    cellSamples(g.patch(c.i, c.j), p, d2);
    I4 at = 0;
    for (I4 m = 1; m < n * n; ++m)
      if (d2[m] < d2[at]) at = m;
    // The factor 4 on squared distances is 2 on distances: a cell whose best sample is more than
    // twice as far as the current foot is not refined.
    if (d2[at] > best.distance2 * 4.0 + 1e-300 && best.distance2 < kInfinity) continue;
    // Undoes the index a * 9 + b: sample 40 has a = 4 and b = 4, the cell's middle (0.5, 0.5).
    const R8 bu = R8(at / n) / kCellSamples, bv = R8(at % n) / kCellSamples;
    const GridFoot f = refineOnGrid(g, p, R8(c.i - 1) + bu, R8(c.j - 1) + bv);
    if (f.distance2 < best.distance2) best = f;
  }
  return best;
}

// ---- fits ----

Words spaceArcOf(I4 n, const std::array<std::vector<R8>, 3>& c) {
  Words arc(std::size_t(rec::SpaceArc::words(n)), 0);
  rec::store(arc.data(), rec::ArcHeader{I2(rec::SpaceArc::words(n)), I2(n), 0, 0});
  for (I4 k = 0; k < 3; ++k)
    for (I4 i = 1; i <= n; ++i) rec::setF64w(arc.data(), rec::SpaceArc::coefWord(n, k, i), c[std::size_t(k)][std::size_t(i - 1)]);
  // Comes last because the box and sampling hint it writes describe the coefficients stored just
  // above.
  finishSpaceArc(arc.data());
  return arc;
}

void throughEnds(std::vector<R8>& c, I4 n, R8 at0, R8 at1) {
  const R8 e0 = at0 - horner(c.data(), n, 0.0);
  const R8 e1 = at1 - horner(c.data(), n, 1.0);
  // Raising the constant by e0 shifts the value at 1 as well, so the linear term takes only the
  // rest. With e0 = 0.1 and e1 = 0.3 the terms gain 0.1 and 0.2, and the value at 1 rises by 0.3.
  // An order of 1 has no linear term, so only the start is met.
  c[0] += e0;
  if (n >= 2) c[1] += e1 - e0;
}

std::vector<R8> interpolateWithEnds(const std::function<R8(R8)>& f, I4 n) {
  std::vector<R8> c = chebyshevInterpolant(f, n);
  const R8 at0 = f(0.0), at1 = f(1.0);
  throughEnds(c, n, at0, at1);
  return c;
}

std::vector<Words> fitSpaceArcs(const std::function<Point3(R8)>& f, R8 a, R8 b, R8 limit, I4 halvings) {
  // The explicit template argument selects the template in the header; without it this overload
  // would call itself.
  return fitSpaceArcs<std::function<Point3(R8)>>(f, a, b, limit, halvings);
}

Words uvArcThrough(const std::function<std::array<R8, 2>(R8)>& f, I4 n, I4 iu, I4 iv) {
  Words arc(std::size_t(rec::UvArc::words(n)), 0);
  rec::store(arc.data(), rec::UvArc{{I2(rec::UvArc::words(n)), I2(n), 0, 0}, I2(iu), I2(iv), 0});
  // f is evaluated separately for u and for v at the same parameters, so it must give the same
  // answer each time.
  const std::vector<R8> u = interpolateWithEnds([&](R8 s) { return f(s)[0]; }, n);
  const std::vector<R8> v = interpolateWithEnds([&](R8 s) { return f(s)[1]; }, n);
  for (I4 k = 1; k <= n; ++k) {
    rec::setF64w(arc.data(), rec::UvArc::uWord(k), u[std::size_t(k - 1)]);
    rec::setF64w(arc.data(), rec::UvArc::vWord(n, k), v[std::size_t(k - 1)]);
  }
  return arc;
}

Words curveRecord(const std::vector<Words>& arcs) {
  // The head fills exactly one word, and the arcs follow it without gaps in the order given.
  Words out(1, 0);
  rec::store(out.data(), rec::CurveHead{I2(arcs.size()), rec::CurveHead::kFormat, 0, 0});
  for (const Words& a : arcs) appendWords(out, a.data(), I4(a.size()));
  return out;
}

// ---- tables ----

bool deliver(const Words& record, const void* base, I4& handle, I4& position, I4& count) {
  // An empty record still asks for one word.
  const I4 need = std::max<I4>(1, I4(record.size()));
  if (handle == 0 || count < need) {
    I4 start = 0, h = handle;
    // The caller's handle, position and count change only after the allocation succeeds, so a
    // refusal leaves all three as they were.
    if (altes(base, 3, need, start, h) != 0) return false;
    handle = h;
    // The allocator's start counts from 1, while position is the zero-based word offset from base
    // used for the copy.
    position = start - 1;
    count = need;
  }
  std::byte* first = static_cast<std::byte*>(const_cast<void*>(base)) + std::size_t(position) * 8;
  std::memcpy(first, record.data(), record.size() * 8);
  return true;
}

// ---- canonical parameters ----

namespace {
Point3 load3(const R8* p) { return {p[0], p[1], p[2]}; }
constexpr R8 kFullTurn = 2.0 * std::numbers::pi;
}  // namespace

// x brought into [from, from + 2 pi).
R8 turnFrom(R8 x, R8 from) {
  R8 t = from + std::fmod(x - from, kFullTurn);
  if (t < from) t += kFullTurn;
  if (t >= from + kFullTurn) t -= kFullTurn;
  return t;
}


std::optional<Canonical> canonicalOf(const void* description, const Point3& x) {
  if (!description) return std::nullopt;
  const I2 kind = rec::load<rec::CanonicalSurfaceRecord>(description).kind;
  if (kind == rec::CanonicalSurfaceRecord::kCylinder || kind == rec::CanonicalSurfaceRecord::kCone) {
    const auto d = rec::load<rec::CylinderDescription>(description);
    const Point3 a = load3(d.a), b = load3(d.b);
    const Point3 along = geo::sub(b, a);
    const R8 length = geo::norm(along);
    const auto axis = geo::unit(along);
    const auto e1 = geo::unit(load3(d.reference));
    if (!axis || !e1 || !(length > 0.0)) return std::nullopt;
    const Point3 e2 = geo::cross(*axis, *e1);
    const Point3 w0 = geo::sub(x, a);
    const R8 h = geo::dot(w0, *axis);
    // Removing the axial part leaves the radial vector, whose length is the distance from the axis
    // and whose direction gives the angle.
    const Point3 w = geo::sub(w0, geo::scale(*axis, h));
    const R8 rho = geo::norm(w);
    Canonical c{};
    c.defined = rho > 1e-12 * (1.0 + length);
    c.p = turnFrom(std::atan2(geo::dot(w, e2), geo::dot(w, *e1)), d.theta0);
    // the foot on the generator line from (0, rA) to (length, rB) in the (h, rho) half-plane
    const R8 dr = d.radiusB - d.radiusA;
    const R8 l2 = length * length + dr * dr;
    // Projection onto the slanted generator, not clamped, so q leaves [0, 1] beyond the ends. With
    // length 4, radii 1 and 4, h = 4 and rho = 1, s is 16 / 25 = 0.64 and the distance 12 / 5 =
    // 2.4. For a cylinder dr is 0 and s is just h / length.
    const R8 s = (h * length + (rho - d.radiusA) * dr) / l2;
    c.q = s;
    c.distance = std::fabs((rho - d.radiusA) * length - dr * h) / std::sqrt(l2);
    return c;
  }
  if (kind == rec::CanonicalSurfaceRecord::kSphere) {
    const auto d = rec::load<rec::SphereDescription>(description);
    const auto axis = geo::unit(load3(d.axis));
    const auto e1 = geo::unit(load3(d.reference));
    if (!axis || !e1) return std::nullopt;
    const Point3 e2 = geo::cross(*axis, *e1);
    const Point3 w = geo::sub(x, load3(d.centre));
    const R8 rho = geo::norm(w);
    Canonical c{};
    c.defined = rho > 1e-12 * (1.0 + d.radius);
    const R8 z = geo::dot(w, *axis);
    // The defined flag guards the division at the centre, and the clamp keeps a ratio rounded
    // slightly past 1 inside the domain of asin.
    c.q = c.defined ? std::asin(std::clamp(z / rho, -1.0, 1.0)) : 0.0;
    c.p = turnFrom(std::atan2(geo::dot(w, e2), geo::dot(w, *e1)), d.azimuth0);
    c.distance = std::fabs(rho - d.radius);
    return c;
  }
  if (kind == rec::CanonicalSurfaceRecord::kTorus) {
    const auto d = rec::load<rec::TorusDescription>(description);
    const Point3 centre = load3(d.centre);
    const auto axis = geo::unit(load3(d.axis));
    if (!axis) return std::nullopt;
    const Point3 r0 = geo::sub(load3(d.referencePoint), centre);
    // The reference point may lie off the equatorial plane; its axial part is removed so that e1
    // is perpendicular to the axis. A reference on the axis leaves no direction and gives nullopt.
    const auto e1 = geo::unit(geo::sub(r0, geo::scale(*axis, geo::dot(r0, *axis))));
    if (!e1) return std::nullopt;
    const Point3 e2 = geo::cross(*axis, *e1);
    const Point3 w0 = geo::sub(x, centre);
    const R8 z = geo::dot(w0, *axis);
    const Point3 w = geo::sub(w0, geo::scale(*axis, z));
    const R8 rho = geo::norm(w);
    // In the half-plane through the axis and x, this is the distance from the centre of the tube's
    // circle, which lies at (majorRadius, 0).
    const R8 tube = std::hypot(rho - d.majorRadius, z);
    Canonical c{};
    c.defined = rho > 1e-12 * (1.0 + d.majorRadius) && tube > 1e-12 * (1.0 + d.tubeRadius);
    c.p = turnFrom(std::atan2(geo::dot(w, e2), geo::dot(w, *e1)), d.angle0);
    // Zero points away from the axis, and the angle grows towards the positive axis direction,
    // before tube0 selects the turn.
    c.q = turnFrom(std::atan2(z, rho - d.majorRadius), d.tube0);
    c.distance = std::fabs(tube - d.tubeRadius);
    return c;
  }
  return std::nullopt;
}

}  // namespace geo
