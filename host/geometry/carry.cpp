// Curves carried between supports and forms, into work tables: wtapcp, wlarcr, wpcrpl,
// wpcrsr, wpcrs2, wpcrs4, mnpare.

#include "geometry/carry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "geometry/feet.h"
#include "geometry/fit.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;
using geo::Words;

constexpr I4 kIerRefused = 36, kIerHeader = 161, kIerGeometry = 23;
constexpr I4 kStatusRefused = 36;

// The sampling hint of a UvArc on its support.
I2 hintOn(const geo::Support& s, const void* arc) {
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  if (s.type == geo::kLimitedSurface) {
    R8 scratch = 0.0;
    return noges(arc, &scratch, 1.0, 2, s.record, 0.0, 1.0);
  }
  const R8 turn = geo::turning([&](R8 t) { return geo::uvImage(s, arc, t, 1).value_or(Point3{}); });
  return geo::arcSamples(n, turn, geo::uvArcLength(s, arc, 0.0, 1.0), geo::tol(2));
}

void setHint(void* arc, I2 hint) {
  auto h = rec::load<rec::ArcHeader>(arc);
  h.samples = hint;
  rec::store(arc, h);
}

// The curve of the arcs into the caller's table: IER 0, or 36 on refusal.
I4 deliverArcs(const std::vector<Words>& arcs, cV base, I handle, I position, I count, I length, V limitsOut, I ier) {
  if (!geo::deliverCurve(geo::curveRecord(arcs), base, handle, position, count, length, limitsOut)) {
    ier = kIerRefused;
    return 1;
  }
  ier = 0;
  return 0;
}

// The image of a uv arc in the polynomial of its cell, composed in closed form: power
// coefficients of order kFitOrder per coordinate, when the image is a polynomial of a lower
// degree once the arc's high coefficients that move it by at most `negligible` are dropped
// (an arc of a degree-one fit along an iso line, say); nullopt otherwise.
std::optional<std::array<std::vector<R8>, 3>> imageInClosedForm(const void* patch, const void* arc, R8 negligible) {
  constexpr I4 kOrder = geo::kFitOrder, kMax = rec::PatchSurfaceRecord::kMaxOrder;
  const I4 n = std::clamp<I4>(rec::load<rec::ArcHeader>(arc).order, 1, rec::kMaxArcOrder);
  const auto head = rec::load<rec::PatchRecord>(patch);
  const I4 cu = std::clamp<I4>(head.cu, 1, kMax), cv = std::clamp<I4>(head.cv, 1, kMax);
  R8 u[rec::kMaxArcOrder], v[rec::kMaxArcOrder];
  R8 reach = 1.0, sumU = 0.0, sumV = 0.0;
  for (I4 k = 0; k < n; ++k) {
    u[k] = rec::f64w(arc, rec::UvArc::uWord(k + 1));
    v[k] = rec::f64w(arc, rec::UvArc::vWord(n, k + 1));
    sumU += std::fabs(u[k]);
    sumV += std::fabs(v[k]);
  }
  // |u(t)|, |v(t)| <= reach on [0, 1], dropped terms or not
  reach = std::max({reach, sumU, sumV});
  R8 power[2 * kMax];  // reach^m
  power[0] = 1.0;
  for (I4 m = 1; m < 2 * kMax; ++m) power[m] = power[m - 1] * reach;
  const auto c = [&](I4 i, I4 j, I4 k) { return rec::f64w(patch, rec::PatchRecord::coefWord(cu, cv, i + 1, j + 1, k + 1)); };
  // Bounds of the cell's partial derivatives on |u|, |v| <= reach, per coordinate, and the
  // highest power of u used in each row j.
  R8 slopeU = 0.0, slopeV = 0.0, size = 0.0;
  I4 lastI[kMax];
  for (I4 j = 0; j < cv; ++j) lastI[j] = -1;
  for (I4 k = 0; k < 3; ++k) {
    R8 su = 0.0, sv = 0.0;
    for (I4 j = 0; j < cv; ++j)
      for (I4 i = 0; i < cu; ++i) {
        const R8 a = std::fabs(c(i, j, k));
        if (a == 0.0) continue;
        size += a;
        lastI[j] = std::max(lastI[j], i);
        if (i > 0) su += a * R8(i) * power[i - 1 + j];
        if (j > 0) sv += a * R8(j) * power[i + j - 1];
      }
    if (!std::isfinite(su + sv)) return std::nullopt;
    slopeU = std::max(slopeU, su);
    slopeV = std::max(slopeV, sv);
  }
  // a damaged record is left to the fit, which refuses it
  if (!std::isfinite(sumU + sumV) || !std::isfinite(size)) return std::nullopt;
  // The lowest degrees of u and v whose dropped terms keep the image within the share of
  // `negligible` left to each (sqrt 3 for the three coordinates).
  const R8 share = negligible / (2.0 * std::sqrt(3.0));
  const auto degree = [&](const R8* w, R8 slope) {
    I4 d = n - 1;
    R8 tail = 0.0;
    while (d > 0 && (tail + std::fabs(w[d])) * slope <= share) tail += std::fabs(w[d--]);
    return d;
  };
  const I4 du = degree(u, slopeU), dv = degree(v, slopeV);
  I4 lastJ = -1, top = 0;
  for (I4 j = 0; j < cv; ++j)
    if (lastI[j] >= 0) {
      lastJ = j;
      top = std::max(top, lastI[j] * du + j * dv);
    }
  if (lastJ < 0 || top >= kOrder) return std::nullopt;
  // Horner in u along each row, then in v over the rows; no product passes degree `top`.
  using Poly = std::array<R8, kOrder>;
  const auto times = [](const Poly& a, I4 da, const R8* b, I4 db) {
    Poly out{};
    for (I4 x = 0; x <= da; ++x)
      for (I4 y = 0; y <= db; ++y) out[std::size_t(x + y)] += a[std::size_t(x)] * b[y];
    return out;
  };
  std::array<std::vector<R8>, 3> image;
  for (I4 k = 0; k < 3; ++k) {
    Poly sum{};
    I4 dSum = -1;
    for (I4 j = lastJ; j >= 0; --j) {
      if (dSum >= 0) {
        sum = times(sum, dSum, v, dv);
        dSum += dv;
      }
      if (lastI[j] < 0) continue;
      Poly row{};
      row[0] = c(lastI[j], j, k);
      I4 dRow = 0;
      for (I4 i = lastI[j] - 1; i >= 0; --i) {
        row = times(row, dRow, u, du);
        dRow += du;
        row[0] += c(i, j, k);
      }
      for (I4 x = 0; x <= dRow; ++x) sum[std::size_t(x)] += row[std::size_t(x)];
      dSum = std::max(dSum, dRow);
    }
    image[std::size_t(k)].assign(sum.begin(), sum.end());
  }
  return image;
}

}  // namespace

namespace geo {

std::optional<Words> relimited(const void* curve, const void* limits, bool space) {
  if (!curve || !limits) return std::nullopt;
  const I4 length = rec::curveWords(curve);
  if (length < 1 || rec::load<rec::CurveHead>(curve).arcs < 1) return std::nullopt;
  Words out(std::size_t(length + rec::SpaceArc::words(rec::kMaxArcOrder) + 1), 0);
  std::uint64_t l[3] = {};
  const I4 r = space ? resat1(curve, limits, out.data(), l) : resaa1(curve, limits, out.data(), l);
  if (r != 0) return std::nullopt;
  out.resize(std::size_t(rec::curveWords(out.data())));
  return out;
}

bool deliverCurve(const Words& record, const void* base, I4& handle, I4& position, I4& count, I4& length,
                  void* limitsOut) {
  if (!deliver(record, base, handle, position, count)) return false;
  length = I4(record.size());
  if (limitsOut) rec::store(limitsOut, rec::EdgeLimits{1, rec::load<rec::CurveHead>(record.data()).arcs, 0, 0.0, 1.0});
  return true;
}

std::optional<std::vector<Words>> planeCurveInSpace(const void* plane, const void* curve, const void* limits,
                                                     bool whole, I4& ier, bool finish) {
  std::optional<Words> w;
  if (whole) {
    const I4 words = curve ? rec::curveWords(curve) : -1;
    if (words >= 1 && rec::load<rec::CurveHead>(curve).arcs >= 1) {
      w = Words(std::size_t(words));
      std::memcpy(w->data(), curve, std::size_t(words) * 8);
    }
  } else {
    w = relimited(curve, limits, false);
  }
  ArcRefs arcs;
  if (!plane || !w || !arcList(w->data(), arcs)) {
    ier = kIerHeader;
    return std::nullopt;
  }
  std::vector<Words> out;
  for (const auto& a : arcs) {
    if (arcKind(a.arc) != ArcKind::Uv) {
      ier = kIerHeader;
      return std::nullopt;
    }
    Words arc(std::size_t(rec::SpaceArc::words(std::clamp<I4>(a.order, 1, rec::kMaxArcOrder))), 0);
    uvArcOnPlane(plane, a, arc.data());
    if (finish) finishSpaceArc(arc.data());
    out.push_back(std::move(arc));
  }
  ier = 0;
  return out;
}

void uvArcOnPlane(const void* plane, const ArcRef& a, void* out) {
  const auto f = geo::plane(plane);
  const Point3 o = f.origin(), axisU = f.u(), axisV = f.v();
  const I4 n = std::clamp<I4>(a.order, 1, rec::kMaxArcOrder);
  rec::store(out, rec::ArcHeader{I2(rec::SpaceArc::words(n)), I2(n), 0, 0});
  for (I4 k = 1; k <= n; ++k) {
    const R8 u = rec::f64w(a.arc, rec::UvArc::uWord(k)), v = rec::f64w(a.arc, rec::UvArc::vWord(n, k));
    Point3 x = add(scale(axisU, u), scale(axisV, v));
    if (k == 1) x = add(x, o);
    for (I4 c = 0; c < 3; ++c) rec::setF64w(out, rec::SpaceArc::coefWord(n, c, k), x[std::size_t(c)]);
  }
}

std::optional<std::vector<Words>> surfaceCurveInSpace(const void* surface, const void* curve, const void* limits,
                                                       R8 limit, bool oneEach, I4& ier) {
  const auto w = relimited(curve, limits, false);
  ArcRefs arcs;
  if (!surface || !w || !arcList(w->data(), arcs) || rec::surfaceWords(surface) <= 0) {
    ier = kIerHeader;
    return std::nullopt;
  }
  const Support s{surface, kLimitedSurface};
  std::vector<Words> out;
  for (const auto& a : arcs) {
    const auto h = rec::load<rec::UvArc>(a.arc);
    if (arcKind(a.arc) != ArcKind::Uv || rec::patchWord(surface, h.iu, h.iv) == 0) {
      ier = kIerHeader;
      return std::nullopt;
    }
    const auto f = [&](R8 t) { return uvImage(s, a.arc, t, 0).value_or(Point3{}); };
    if (auto c = imageInClosedForm(rec::word(surface, rec::patchWord(surface, h.iu, h.iv)), a.arc, limit * 1e-6)) {
      const Point3 start = f(0.0), end = f(1.0);
      for (I4 k = 0; k < 3; ++k) throughEnds((*c)[std::size_t(k)], kFitOrder, start[std::size_t(k)], end[std::size_t(k)]);
      out.push_back(spaceArcOf(kFitOrder, *c));
      continue;
    }
    auto pieces = fitSpaceArcs(f, 0.0, 1.0, limit, oneEach ? 0 : 12);
    if (pieces.empty()) {
      ier = kIerGeometry;
      return std::nullopt;
    }
    for (auto& p : pieces) out.push_back(std::move(p));
  }
  ier = 0;
  return out;
}

std::optional<PlaneProjection> projectOnPlane(const void* curve, const void* limits, const void* plane) {
  const auto w = relimited(curve, limits, true);
  if (!w || !plane) return std::nullopt;
  ArcRefs arcs;
  if (!arcList(w->data(), arcs)) return std::nullopt;
  const auto f = geo::plane(plane);
  const Point3 o = f.origin(), axisU = f.u(), axisV = f.v();
  const auto n = unit(cross(axisU, axisV));
  if (!n) return std::nullopt;
  const Support s{plane, kPlane};
  std::vector<Words> out;
  bool inPlane = true;
  R8 length = 0.0;
  for (const auto& a : arcs) {
    if (arcKind(a.arc) != ArcKind::Space) return std::nullopt;
    const I4 order = std::clamp<I4>(a.order, 1, rec::kMaxArcOrder);
    Words arc(std::size_t(rec::UvArc::words(rec::kMaxArcOrder)), 0);
    rec::store(arc.data(), rec::UvArc{{I2(rec::UvArc::words(order)), I2(order), 0, 0}, 1, 1, 0});
    for (I4 k = 1; k <= order; ++k) {
      Point3 c{};
      for (I4 m = 0; m < 3; ++m) c[std::size_t(m)] = rec::f64w(a.arc, rec::SpaceArc::coefWord(order, m, k));
      if (k == 1) c = sub(c, o);
      rec::setF64w(arc.data(), rec::UvArc::uWord(k), dot(c, axisU));
      rec::setF64w(arc.data(), rec::UvArc::vWord(order, k), dot(c, axisV));
    }
    for (I4 m = 0; m <= 32 && inPlane; ++m)
      inPlane = std::fabs(dot(sub(spaceArcEval(a.arc, R8(m) / 32), o), *n)) <= tol(1);
    arc.resize(std::size_t(rec::UvArc::words(order)));
    setHint(arc.data(), hintOn(s, arc.data()));
    length += uvArcLength(s, arc.data(), 0.0, 1.0);
    out.push_back(std::move(arc));
  }
  return PlaneProjection{curveRecord(out), inPlane, length};
}

}  // namespace geo

namespace {

// ---- a space curve projected on a patch grid ----

// A foot in unwrapped grid coordinates: on a closed grid U and V run past the seam so that
// they change continuously along the curve.
struct Foot {
  R8 U, V;  // unwrapped
  R8 distance2;
  bool ok;
  bool orthogonal;  // not a foot on a side that the point lies beyond
};

class Marcher {
 public:
  Marcher(const geo::CurveStretch& c, const geo::Grid& g) : c_(c), g_(g) {}

  // The foot of the curve's point at s, from a foot nearby.
  Foot from(const Foot& near, R8 s) const {
    const Point3 x = c_.point(s);
    const R8 nu = g_.nu(), nv = g_.nv();
    const R8 U0 = wrapped(near.U, nu, g_.closedU()), V0 = wrapped(near.V, nv, g_.closedV());
    const geo::GridFoot f = geo::refineOnGrid(g_, x, U0, V0);
    return {near.U + turnDelta(f.U - U0, nu, g_.closedU()), near.V + turnDelta(f.V - V0, nv, g_.closedV()),
            f.distance2, f.converged, f.orthogonal};
  }
  Foot first(R8 s) const {
    const geo::GridFoot f = geo::nearestOnGrid(g_, c_.point(s));
    return {f.U, f.V, f.distance2, f.converged, f.orthogonal};
  }

  // Cell (unwrapped, from 0) of a coordinate, a border value counted in the cell toward
  // `toward`.
  static I4 cellIndex(R8 x, R8 toward, I4 cells, bool closed) {
    const R8 r = std::round(x);
    I4 i = std::fabs(x - r) <= 1e-10 ? (toward < r ? I4(r) - 1 : I4(r)) : I4(std::floor(x));
    if (!closed) i = std::clamp<I4>(i, 0, cells - 1);
    return i;
  }
  static I4 wrapCell(I4 i, I4 cells) { return ((i % cells) + cells) % cells + 1; }

  const geo::CurveStretch& curve() const { return c_; }
  const geo::Grid& grid() const { return g_; }

 private:
  static R8 wrapped(R8 x, R8 n, bool closed) {
    if (!closed) return std::clamp(x, 0.0, n);
    R8 w = std::fmod(x, n);
    if (w < 0.0) w += n;
    return w;
  }
  static R8 turnDelta(R8 d, R8 n, bool closed) {
    if (!closed) return d;
    if (d > 0.5 * n) return d - n;
    if (d < -0.5 * n) return d + n;
    return d;
  }
  const geo::CurveStretch& c_;
  const geo::Grid& g_;
};

// A stretch [s0, s1] of the curve inside one cell (unwrapped cell indices).
struct Run {
  R8 s0, s1;
  Foot f0, f1;
  I4 ci, cj;
};

// The crossing of the border `border` of coordinate c (0 U, 1 V) between a and b.
std::pair<R8, Foot> crossing(const Marcher& m, R8 sa, const Foot& fa, R8 sb, const Foot& fb, int c, R8 border) {
  R8 lo = sa, hi = sb;
  Foot flo = fa, fhi = fb;
  const auto value = [&](const Foot& f) { return (c == 0 ? f.U : f.V) - border; };
  const bool rising = value(fa) < value(fb);
  for (int it = 0; it < 60 && hi - lo > 1e-14 * (1.0 + std::fabs(hi)); ++it) {
    const R8 mid = 0.5 * (lo + hi);
    const Foot fm = m.from(flo, mid);
    if ((value(fm) < 0.0) == rising) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
      fhi = fm;
    }
  }
  Foot at = std::fabs(value(flo)) <= std::fabs(value(fhi)) ? flo : fhi;
  (c == 0 ? at.U : at.V) = border;
  return {std::fabs(value(flo)) <= std::fabs(value(fhi)) ? lo : hi, at};
}

// Breaks [s0, s1] (inside one piece of the curve) into runs of one cell each.
void cellRuns(const Marcher& m, R8 s0, const Foot& f0, R8 s1, std::vector<Run>& runs, bool& off) {
  const geo::Grid& g = m.grid();
  const R8 tolerance2 = geo::tol(1) * geo::tol(1);
  const I4 samples = 32;
  R8 sa = s0;
  Foot fa = f0;
  // the cell of the run starting at sa, from the next sample
  Foot next = m.from(fa, std::min(s1, s0 + (s1 - s0) / samples));
  I4 ci = Marcher::cellIndex(fa.U, next.U, g.nu(), g.closedU());
  I4 cj = Marcher::cellIndex(fa.V, next.V, g.nv(), g.closedV());
  Run run{sa, sa, fa, fa, ci, cj};
  R8 sPrev = sa;
  Foot fPrev = fa;
  for (I4 k = 1; k <= samples; ++k) {
    const R8 s = s0 + (s1 - s0) * R8(k) / samples;
    Foot f = m.from(fPrev, s);
    if (!(f.distance2 <= tolerance2)) {
      off = true;
      return;
    }
    // cross borders until the sample's cell is reached
    for (int guard = 0; guard < 4 * (g.nu() + g.nv()) + 8; ++guard) {
      const I4 ti = Marcher::cellIndex(f.U, fPrev.U, g.nu(), g.closedU());
      const I4 tj = Marcher::cellIndex(f.V, fPrev.V, g.nv(), g.closedV());
      if (ti == run.ci && tj == run.cj) break;
      // the border of the current cell that the curve leaves by, the nearer one first
      R8 best = s;
      Foot bestFoot = f;
      int bestC = -1;
      R8 bestBorder = 0.0;
      for (int c = 0; c < 2; ++c) {
        const I4 cur = c == 0 ? run.ci : run.cj, to = c == 0 ? ti : tj;
        if (to == cur) continue;
        const R8 border = to > cur ? R8(cur + 1) : R8(cur);
        const auto [sc, fc] = crossing(m, sPrev, fPrev, s, f, c, border);
        if (bestC < 0 || sc < best) {
          best = sc;
          bestFoot = fc;
          bestC = c;
          bestBorder = border;
        }
      }
      if (bestC < 0) break;
      run.s1 = best;
      run.f1 = bestFoot;
      if (run.s1 - run.s0 > 1e-12) runs.push_back(run);
      const I4 cur = bestC == 0 ? run.ci : run.cj;
      const I4 to = bestC == 0 ? ti : tj;
      const I4 moved = to > cur ? cur + 1 : cur - 1;
      run = Run{best, best, bestFoot, bestFoot, bestC == 0 ? moved : run.ci, bestC == 0 ? run.cj : moved};
      (void)bestBorder;
      sPrev = best;
      fPrev = bestFoot;
    }
    sPrev = s;
    fPrev = f;
    run.s1 = s;
    run.f1 = f;
  }
  if (run.s1 - run.s0 > 1e-12) runs.push_back(run);
}

// The UvArcs of one run: local fractions of its cell fitted in order 10, halved until the
// image is within TOL(1)/10 of the feet' images at 33 points.
bool fitRun(const Marcher& m, const Run& r, std::vector<Words>& out, int depth = 0) {
  const geo::Grid& g = m.grid();
  const I4 iu = Marcher::wrapCell(r.ci, g.nu()), iv = Marcher::wrapCell(r.cj, g.nv());
  const std::byte* patch = g.patch(iu, iv);
  const R8 u0 = r.f0.U - r.ci, v0 = r.f0.V - r.cj, u1 = r.f1.U - r.ci, v1 = r.f1.V - r.cj;
  const auto foot = [&](R8 sigma) -> std::array<R8, 2> {
    if (sigma <= 0.0) return {u0, v0};
    if (sigma >= 1.0) return {u1, v1};
    const Point3 x = m.curve().point(r.s0 + (r.s1 - r.s0) * sigma);
    const geo::GridFoot f = geo::refineInCell(g, iu, iv, x, u0 + (u1 - u0) * sigma, v0 + (v1 - v0) * sigma);
    return {f.U, f.V};
  };
  Words arc = geo::uvArcThrough(foot, geo::kFitOrder, iu, iv);
  const R8 limit = geo::tol(1) / 10;
  bool ok = true;
  for (I4 k = 0; k <= 32 && ok; ++k) {
    const R8 sigma = R8(k) / 32;
    const auto uv = geo::uvArcEval(arc.data(), sigma);
    const auto exact = foot(sigma);
    ok = geo::distance(geo::patchEval(patch, uv[0], uv[1]), geo::patchEval(patch, exact[0], exact[1])) <= limit;
  }
  if (ok) {
    setHint(arc.data(), hintOn({g.record(), geo::kLimitedSurface}, arc.data()));
    out.push_back(std::move(arc));
    return true;
  }
  if (depth >= 10) return false;
  const R8 mid = 0.5 * (r.s0 + r.s1);
  const Foot fm = m.from(r.f0, mid);
  const Run a{r.s0, mid, r.f0, fm, r.ci, r.cj}, b{mid, r.s1, fm, r.f1, r.ci, r.cj};
  return fitRun(m, a, out, depth + 1) && fitRun(m, b, out, depth + 1);
}

// The projection of [s0, s1] of the curve (s0 < s1) onto the grid, starting from the foot
// f0 at s0.  Empty optional when a point lies farther than TOL(1) from the surface or no
// fit is found.
std::optional<Words> projectRange(const Marcher& m, R8 s0, const Foot& f0, R8 s1) {
  std::vector<Run> runs;
  bool off = false;
  const geo::CurveStretch& c = m.curve();
  R8 s = s0;
  Foot f = f0;
  while (s < s1 && !off) {
    const R8 pieceEnd = std::min(s1, std::floor(s) + 1.0);
    cellRuns(m, s, f, pieceEnd, runs, off);
    if (off) return std::nullopt;
    f = runs.empty() ? m.from(f, pieceEnd) : runs.back().f1;
    s = pieceEnd;
  }
  (void)c;
  std::vector<Words> arcs;
  for (const Run& r : runs)
    if (!fitRun(m, r, arcs)) return std::nullopt;
  return geo::curveRecord(arcs);
}

// The box of wpcrs4 in grid coordinates.
struct Domain {
  R8 u0, u1, v0, v1;
  bool holds(const Foot& f, const geo::Grid& g) const {
    const auto w = [](R8 x, R8 n, bool closed) {
      if (!closed) return x;
      R8 r = std::fmod(x, n);
      return r < 0.0 ? r + n : r;
    };
    const R8 U = w(f.U, g.nu(), g.closedU()), V = w(f.V, g.nv(), g.closedV());
    const R8 e = 1e-9;
    const auto in = [&](R8 x, R8 lo, R8 hi, R8 n, bool closed) {
      if (x >= lo - e && x <= hi + e) return true;
      return closed && ((x + n >= lo - e && x + n <= hi + e) || (x - n >= lo - e && x - n <= hi + e));
    };
    return in(U, u0, u1, g.nu(), g.closedU()) && in(V, v0, v1, g.nv(), g.closedV());
  }
};

// Where a march from s0 toward s1 stays on the surface and in the domain: the last such
// position and its foot.  A foot off the normal (the point beyond a side of the grid) ends
// the march, unless the point lies closer than a millionth of TOL(1): there the residual
// of the grid's own approximation has no direction worth judging (a curve along a
// generator of a cylinder lies that close all along).
std::pair<R8, Foot> marchLimit(const Marcher& m, R8 s0, const Foot& f0, R8 s1, const Domain& d) {
  const R8 tolerance2 = geo::tol(1) * geo::tol(1);
  const R8 fine2 = std::max(1e-24, 1e-12 * tolerance2);
  const auto good = [&](const Foot& f) {
    return f.distance2 <= tolerance2 && (f.orthogonal || f.distance2 <= fine2) && d.holds(f, m.grid());
  };
  const R8 span = std::fabs(s1 - s0);
  const I4 steps = std::max<I4>(32, I4(std::ceil(span * 32)));
  R8 s = s0;
  Foot f = f0;
  for (I4 k = 1; k <= steps; ++k) {
    const R8 t = s0 + (s1 - s0) * R8(k) / steps;
    const Foot g = m.from(f, t);
    if (!good(g)) {
      R8 lo = s, hi = t;
      Foot flo = f;
      for (int it = 0; it < 60 && std::fabs(hi - lo) > 1e-13; ++it) {
        const R8 mid = 0.5 * (lo + hi);
        const Foot fm = m.from(flo, mid);
        if (good(fm)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
      }
      return {lo, flo};
    }
    s = t;
    f = g;
  }
  return {s1, f};
}

I4 toSurface(cV curve, cV limits, cV surface, cV base, I handle, I position, I count, I length, V limitsOut, I status,
             const rec::UvBox* box, I4* arcSlots, R8* parameterSlots) {
  host::ensureInit();
  const auto c = geo::CurveStretch::make(geo::kSpaceKind, curve, limits, nullptr);
  const auto g = surface ? geo::Grid::make(surface) : std::nullopt;
  if (!c || !g) {
    status = 0;
    return 1;
  }
  const Marcher m(*c, *g);
  R8 from = 0.0, to = c->end();
  Foot start{};
  bool partial = false;
  if (box) {
    const Domain d{R8(box->uCellMin - 1) + box->uMin, R8(box->uCellMax - 1) + box->uMax, R8(box->vCellMin - 1) + box->vMin,
                   R8(box->vCellMax - 1) + box->vMax};
    R8 s0 = 0.0, s1 = c->end();
    if (arcSlots && arcSlots[0] != 0 && parameterSlots) {
      const auto p = c->positionOf(arcSlots[0], parameterSlots[0]);
      if (!p) {
        status = 0;
        return 1;
      }
      s0 = *p;
      if (s0 >= c->end() - 1e-12) s1 = 0.0;
    }
    const Foot f0 = m.first(s0);
    if (!(f0.distance2 <= geo::tol(1) * geo::tol(1)) || !d.holds(f0, *g)) {
      status = 0;
      return 0;
    }
    const auto [stop, fs] = marchLimit(m, s0, f0, s1, d);
    if (std::fabs(stop - s0) <= 1e-12) {
      status = 0;
      return 0;
    }
    partial = std::fabs(stop - s1) > 1e-12 || std::min(s0, s1) > 1e-12 || std::max(s0, s1) < c->end() - 1e-12;
    from = std::min(s0, stop);
    to = std::max(s0, stop);
    start = from == s0 ? f0 : fs;
  } else {
    start = m.first(0.0);
  }
  const auto record = projectRange(m, from, start, to);
  if (!record) {
    status = 0;
    return 0;
  }
  if (!geo::deliverCurve(*record, base, handle, position, count, length, limitsOut)) {
    status = kStatusRefused;
    return 1;
  }
  if (partial && arcSlots && parameterSlots) {
    const auto [k0, t0] = c->locate(from);
    const auto [k1, t1] = c->locate(to);
    arcSlots[0] = c->piece(k0).arcNumber;
    parameterSlots[0] = t0;
    arcSlots[1] = c->piece(k1).arcNumber;
    parameterSlots[1] = t1;
  }
  status = partial ? 3 : 1;
  return 0;
}

}  // namespace

extern "C" {

I4 wtapcp(cV plane, cV curve, cV limits, cV base, I handle, I position, I count, I length, V limitsOut, I ier) {
  const auto arcs = geo::planeCurveInSpace(plane, curve, limits, false, ier);
  if (!arcs) return 1;
  return deliverArcs(*arcs, base, handle, position, count, length, limitsOut, ier);
}

I4 wlarcr(cV surface, cV curve, cV limits, cV base, I handle, I position, I count, I length, V limitsOut, I ier) {
  host::ensureInit();
  const auto arcs = geo::surfaceCurveInSpace(surface, curve, limits, geo::tol(1) / 10, false, ier);
  if (!arcs) return 1;
  return deliverArcs(*arcs, base, handle, position, count, length, limitsOut, ier);
}

I4 wpcrpl(cV curve, cV limits, cV plane, cV base, I handle, I position, I count, I length, V limitsOut, I status) {
  host::ensureInit();
  const auto p = geo::projectOnPlane(curve, limits, plane);
  if (!p || !(p->length >= geo::tol(2))) {
    status = 0;
    return p ? 0 : 1;
  }
  if (!geo::deliverCurve(p->record, base, handle, position, count, length, limitsOut)) {
    status = kStatusRefused;
    return 1;
  }
  status = p->inPlane ? 1 : 2;
  return 0;
}

I4 mnpare(cI /*kind*/, cV curve, cV limits, cV plane, I length, V destination, V span) {
  host::ensureInit();
  const auto p = geo::projectOnPlane(curve, limits, plane);
  if (!p || !p->inPlane || !destination) return 1;
  std::memcpy(destination, p->record.data(), p->record.size() * 8);
  length = I4(p->record.size());
  if (span) rec::store(span, rec::EdgeLimits{1, rec::load<rec::CurveHead>(p->record.data()).arcs, 0, 0.0, 1.0});
  return 0;
}

I4 wpcrsr(cV curve, cV limits, cV surface, cI /*element*/, cV base, I handle, I position, I count, I length,
          V limitsOut, I status) {
  return toSurface(curve, limits, surface, base, handle, position, count, length, limitsOut, status, nullptr, nullptr,
                   nullptr);
}

I4 wpcrs2(cV curve, cV limits, cV surface, cI /*element*/, cI /*direction*/, cR /*seam*/, cV base, I handle,
          I position, I count, I length, V limitsOut, I status) {
  return toSurface(curve, limits, surface, base, handle, position, count, length, limitsOut, status, nullptr, nullptr,
                   nullptr);
}

I4 wpcrs4(cV curve, cV limits, cV surface, cV uvBox, I4* arcSlots, R8* parameterSlots, const R8* /*startPoint*/,
          cV base, I handle, I position, I count, I length, V limitsOut, I status) {
  if (!uvBox) {
    status = 0;
    return 1;
  }
  const auto box = rec::load<rec::UvBox>(uvBox);
  return toSurface(curve, limits, surface, base, handle, position, count, length, limitsOut, status, &box, arcSlots,
                   parameterSlots);
}

}  // extern "C"
