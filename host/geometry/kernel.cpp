// Numerical kernel and record walks of the curve and surface routines.

#include "geometry/kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "geometry/kept.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "shared/blocks.h"

namespace geo {

R8 tol(int k) {
  host::ensureInit();
  return blk::TOL(k);
}

// ---- quadrature ----

namespace {

thread_local const std::function<R8(R8)>* activeIntegrand = nullptr;

R8 integrandThunk(cR t) { return (*activeIntegrand)(t); }

// gauleg on a C++ callable; nesting keeps the outer integrand.
R8 runGauleg(const std::function<R8(R8)>& f, R8 a, R8 b, I4 m) {
  const std::function<R8(R8)>* outer = activeIntegrand;
  activeIntegrand = &f;
  const R8 value = gauleg(&integrandThunk, a, b, m);
  activeIntegrand = outer;
  return value;
}

}  // namespace

const GaussRule& gaussRule(I4 m) {
  static std::map<I4, GaussRule> rules;
  if (const auto it = rules.find(m); it != rules.end()) return it->second;
  GaussRule rule;
  const std::function<R8(R8)> record = [&](R8 t) {
    rule.nodes.push_back(t);
    return 0.0;
  };
  runGauleg(record, -1.0, 1.0, m);
  for (std::size_t j = 0; j < rule.nodes.size(); ++j) {
    std::size_t call = 0;
    const std::function<R8(R8)> pick = [&](R8) { return call++ == j ? 1.0 : 0.0; };
    rule.weights.push_back(runGauleg(pick, -1.0, 1.0, m));
  }
  return rules.emplace(m, std::move(rule)).first->second;
}

R8 integrate(const std::function<R8(R8)>& f, R8 a, R8 b, R8 relative, R8 absolute) {
  return integrateWith(f, a, b, relative, absolute);
}

// ---- polynomials ----

bool solveLinear(std::vector<R8> a, std::vector<R8>& b, I4 n) {
  for (I4 c = 0; c < n; ++c) {
    I4 p = c;
    for (I4 r = c + 1; r < n; ++r)
      if (std::fabs(a[std::size_t(r * n + c)]) > std::fabs(a[std::size_t(p * n + c)])) p = r;
    if (!(std::fabs(a[std::size_t(p * n + c)]) > 1e-300)) return false;
    for (I4 j = 0; j < n; ++j) std::swap(a[std::size_t(c * n + j)], a[std::size_t(p * n + j)]);
    std::swap(b[std::size_t(c)], b[std::size_t(p)]);
    for (I4 r = c + 1; r < n; ++r) {
      const R8 f = a[std::size_t(r * n + c)] / a[std::size_t(c * n + c)];
      for (I4 j = c; j < n; ++j) a[std::size_t(r * n + j)] -= f * a[std::size_t(c * n + j)];
      b[std::size_t(r)] -= f * b[std::size_t(c)];
    }
  }
  for (I4 c = n - 1; c >= 0; --c) {
    R8 s = b[std::size_t(c)];
    for (I4 j = c + 1; j < n; ++j) s -= a[std::size_t(c * n + j)] * b[std::size_t(j)];
    b[std::size_t(c)] = s / a[std::size_t(c * n + c)];
  }
  return std::all_of(b.begin(), b.end(), [](R8 x) { return std::isfinite(x); });
}

void reparametrise(R8* c, I4 n, R8 scale, R8 offset) {
  R8 scratch = 0.0;
  fosfor(c, c, n, scale, offset, scratch);
}

namespace {

constexpr I4 kMaxOrder = rec::kMaxArcOrder;
constexpr int kRangeBudget = 4096;  // pieces examined by one polyRange

// The range on [0, 1], halving where the Bezier hull is wider than the end values; past
// the depth or the work budget the hull itself stands for the piece (an enclosure still).
void rangeOnUnit(const R8* q, I4 n, int depth, int& budget, R8& lo, R8& hi) {
  R8 b[kMaxOrder];
  powerToBernstein(q, n, b);
  const auto [hullLo, hullHi, size] = controlRange(b, n);
  const R8 endLo = std::min(b[0], b[n - 1]), endHi = std::max(b[0], b[n - 1]);
  const R8 slack = 1e-15 * (1.0 + size);
  if (depth >= 40 || --budget < 0 || (hullLo >= endLo - slack && hullHi <= endHi + slack) ||
      hullHi - hullLo <= slack) {
    lo = std::min(lo, hullLo);
    hi = std::max(hi, hullHi);
    return;
  }
  R8 left[kMaxOrder], right[kMaxOrder];
  std::memcpy(left, q, sizeof(R8) * std::size_t(n));
  std::memcpy(right, q, sizeof(R8) * std::size_t(n));
  reparametrise(left, n, 0.5, 0.0);
  reparametrise(right, n, 0.5, 0.5);
  rangeOnUnit(left, n, depth + 1, budget, lo, hi);
  rangeOnUnit(right, n, depth + 1, budget, lo, hi);
}

}  // namespace

std::optional<std::pair<R8, R8>> polyRange(const R8* c, I4 n, R8 a, R8 b) {
  if (n < 1) return std::pair<R8, R8>{0.0, 0.0};
  n = std::min(n, kMaxOrder);
  if (!std::isfinite(a) || !std::isfinite(b) || !std::all_of(c, c + n, [](R8 x) { return std::isfinite(x); }))
    return std::nullopt;
  R8 q[kMaxOrder];
  std::memcpy(q, c, sizeof(R8) * std::size_t(n));
  reparametrise(q, n, b - a, a);
  if (!std::all_of(q, q + n, [](R8 x) { return std::isfinite(x); })) return std::nullopt;
  R8 lo = std::numeric_limits<R8>::infinity(), hi = -lo;
  int budget = kRangeBudget;
  rangeOnUnit(q, n, 0, budget, lo, hi);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
  return std::pair<R8, R8>{lo, hi};
}

bool withinUnit(const R8* c, I4 n, R8 margin) {
  R8 b[kMaxOrder];
  n = std::min(n, kMaxOrder);
  powerToBernstein(c, n, b);
  const ControlRange hull = controlRange(b, n);
  if (hull.lo >= -margin && hull.hi <= 1 + margin) return true;
  const auto r = polyRange(c, n, 0.0, 1.0);
  return r && r->first >= -margin && r->second <= 1 + margin;
}

// ---- arcs ----

ArcKind arcKind(const void* arc) {
  const auto h = rec::load<rec::ArcHeader>(arc);
  if (h.order < 1 || h.order > rec::kMaxArcOrder) return ArcKind::Bad;
  if (h.length == rec::UvArc::words(h.order)) return ArcKind::Uv;
  if (h.length >= rec::SpaceArc::words(h.order)) return ArcKind::Space;
  if (h.length >= rec::UvArc::words(h.order)) return ArcKind::Uv;
  return ArcKind::Bad;
}

namespace {

// The arcs of a curve record into a list (cleared first); false for a damaged record.
template <class List>
bool fillArcList(const void* curve, List& arcs) {
  arcs.clear();
  if (rec::curveWords(curve) < 0) return false;
  const I4 a = rec::load<rec::CurveHead>(curve).arcs;
  arcs.reserve(std::size_t(a));
  I4 w = 2;
  for (I4 k = 0; k < a; ++k) {
    const std::byte* p = rec::word(curve, w);
    const auto h = rec::load<rec::ArcHeader>(p);
    arcs.push_back({p, w, h.length, h.order});
    w += h.length;
  }
  return true;
}

// The used arcs of a stretch into a list (cleared first); false when the limits do not fit.
template <class List>
bool fillStretchArcs(const rec::EdgeLimits& l, I4 arcs, List& out) {
  out.clear();
  if (!limitsFit(l, arcs)) return false;
  const I4 a1 = l.firstArc, a2 = l.lastArc;
  out.reserve(std::size_t(a2 - a1 + 1));
  for (I4 k = a1; k <= a2; ++k)
    out.push_back({std::size_t((k - 1) % arcs), k == a1 ? l.t1 : 0.0, k == a2 ? l.t2 : 1.0});
  return true;
}

}  // namespace

std::optional<std::vector<ArcRef>> arcList(const void* curve) {
  std::vector<ArcRef> arcs;
  if (!fillArcList(curve, arcs)) return std::nullopt;
  return arcs;
}

bool arcList(const void* curve, ArcRefs& out) { return fillArcList(curve, out); }

std::optional<std::vector<StretchArc>> stretchArcs(const rec::EdgeLimits& l, I4 arcs) {
  std::vector<StretchArc> out;
  if (!fillStretchArcs(l, arcs, out)) return std::nullopt;
  return out;
}

bool stretchArcs(const rec::EdgeLimits& l, I4 arcs, StretchArcs& out) { return fillStretchArcs(l, arcs, out); }

bool uvStretch(const void* curve, const void* limits, Stretch& out) {
  if (!curve || !limits) return false;
  if (!arcList(curve, out.arcs) || out.arcs.empty()) return false;
  for (const auto& a : out.arcs)
    if (!uvArcReadable(a.arc)) return false;
  return stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(out.arcs.size()), out.used);
}

std::optional<Stretch> uvStretch(const void* curve, const void* limits) {
  std::optional<Stretch> s(std::in_place);
  if (!uvStretch(curve, limits, *s)) return std::nullopt;
  return s;
}

std::optional<Stretch> spaceStretch(const void* curve, const void* limits) {
  if (!curve || !limits || rec::curveWords(curve) < 1) return std::nullopt;
  std::optional<Stretch> s(std::in_place);
  if (!arcList(curve, s->arcs)) return std::nullopt;
  for (const auto& a : s->arcs)
    if (arcKind(a.arc) != ArcKind::Space || !spaceArcReadable(a.arc)) return std::nullopt;
  if (s->arcs.empty()) return Stretch{};
  if (!stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(s->arcs.size()), s->used)) return std::nullopt;
  return s;
}

std::optional<std::array<std::pair<R8, R8>, 2>> uvArcRange(const void* arc, R8 t0, R8 t1) {
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  R8 cu[rec::kMaxArcOrder], cv[rec::kMaxArcOrder];
  for (I4 k = 1; k <= n; ++k) {
    cu[k - 1] = rec::f64w(arc, rec::UvArc::uWord(k));
    cv[k - 1] = rec::f64w(arc, rec::UvArc::vWord(n, k));
  }
  const R8 lo = std::min(t0, t1), hi = std::max(t0, t1);
  const auto u = polyRange(cu, n, lo, hi), v = polyRange(cv, n, lo, hi);
  if (!u || !v) return std::nullopt;
  return std::array<std::pair<R8, R8>, 2>{*u, *v};
}

namespace {

// The chain rule of an arc's image: its first and second derivatives from the support's
// jet and the arc's (u, v) derivatives.
Point3 imageFirst(const Jet& j, const std::array<R8, 2>& d1) { return add(scale(j.su, d1[0]), scale(j.sv, d1[1])); }
Point3 imageSecond(const Jet& j, const std::array<R8, 2>& d1, const std::array<R8, 2>& d2) {
  Point3 r = scale(j.suu, d1[0] * d1[0]);
  r = add(r, scale(j.suv, 2.0 * d1[0] * d1[1]));
  r = add(r, scale(j.svv, d1[1] * d1[1]));
  r = add(r, scale(j.su, d2[0]));
  return add(r, scale(j.sv, d2[1]));
}

}  // namespace

namespace {

// The image of an arc on a plane and on its cell (the support already read), as uvImage
// and UvArcImage take it.
Point3 imageOnPlane(const rec::PlaneRecord& p, const void* arc, R8 t, I4 order) {
  // affine in (u, v): the derivative of the arc carried by the plane's axes; of an arc of
  // more than two coefficients that derivative alone (its sums are the jet's)
  if (order > 0 && rec::load<rec::ArcHeader>(arc).order > 2) {
    const auto d = uvArcEval(arc, t, order);
    return add(scale(p.u(), d[0]), scale(p.v(), d[1]));
  }
  if (order == 0) {
    const auto a = uvArcEval(arc, t, 0);
    return planePoint(p, a[0], a[1]);
  }
  const auto a = uvArcJet(arc, t, order);
  const auto& d = a[std::size_t(order)];
  return add(scale(p.u(), d[0]), scale(p.v(), d[1]));
}

Point3 imageOnCell(const void* patch, const void* arc, R8 t, I4 order) {
  const auto a = uvArcJet(arc, t, order);
  const Jet j = cellJet(patch, a[0][0], a[0][1], order);
  if (order == 0) return j.p;
  if (order == 1) return imageFirst(j, a[1]);
  return imageSecond(j, a[1], a[2]);
}

std::array<Point3, 3> jetOnCell(const void* patch, const void* arc, R8 t, I4 order) {
  const auto a = uvArcJet(arc, t, order);
  const Jet j = cellJet(patch, a[0][0], a[0][1], order);
  return {j.p, order >= 1 ? imageFirst(j, a[1]) : Point3{}, order >= 2 ? imageSecond(j, a[1], a[2]) : Point3{}};
}

// The arc's cell on a grid support; null outside the grid or on a support of another type.
const void* cellOf(const Support& s, const void* arc) {
  if (s.type != kLimitedSurface) return nullptr;
  const auto head = rec::load<rec::UvArc>(arc);
  const I4 w = rec::patchWord(s.record, head.iu, head.iv);
  return w != 0 ? rec::word(s.record, w) : nullptr;
}

}  // namespace

std::array<Point3, 3> planeArcJet(const rec::PlaneRecord& p, const void* arc, R8 t, I4 order) {
  const auto a = uvArcJet(arc, t, order);
  // as imageOnPlane takes each: the point, and the derivatives carried by the plane's axes
  std::array<Point3, 3> out{planePoint(p, a[0][0], a[0][1]), Point3{}, Point3{}};
  for (std::size_t d = 1; d <= std::size_t(order); ++d) out[d] = add(scale(p.u(), a[d][0]), scale(p.v(), a[d][1]));
  return out;
}

std::optional<Point3> uvImage(const Support& s, const void* arc, R8 t, I4 order) {
  if (order < 0 || order > 2) return std::nullopt;
  if (s.type == kPlane) return imageOnPlane(plane(s.record), arc, t, order);
  const void* patch = cellOf(s, arc);
  if (!patch) return std::nullopt;
  return imageOnCell(patch, arc, t, order);
}

std::optional<std::array<Point3, 3>> uvImageJet(const Support& s, const void* arc, R8 t, I4 order) {
  if (order < 0 || order > 2) return std::nullopt;
  if (s.type == kPlane) return planeArcJet(plane(s.record), arc, t, order);
  const void* patch = cellOf(s, arc);
  if (!patch) return std::nullopt;
  return jetOnCell(patch, arc, t, order);
}

UvArcImage::UvArcImage(const Support& s, const void* arc)
    : arc_(arc), plane_(s.type == kPlane), patch_(plane_ ? nullptr : cellOf(s, arc)) {
  if (plane_) planeRecord_ = plane(s.record);
}

std::optional<Point3> UvArcImage::at(R8 t, I4 order) const {
  if (order < 0 || order > 2) return std::nullopt;
  if (plane_) return imageOnPlane(planeRecord_, arc_, t, order);
  if (!patch_) return std::nullopt;
  return imageOnCell(patch_, arc_, t, order);
}

std::optional<std::array<Point3, 3>> UvArcImage::jet(R8 t, I4 order) const {
  if (order < 0 || order > 2) return std::nullopt;
  if (plane_) return planeArcJet(planeRecord_, arc_, t, order);
  if (!patch_) return std::nullopt;
  return jetOnCell(patch_, arc_, t, order);
}

bool uvArcStraight(const Support& s, const void* arc) {
  if (s.type != kPlane) return false;
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  if (n < 1 || n > rec::kMaxArcOrder) return false;
  for (I4 m = 3; m <= n; ++m)
    if (rec::f64w(arc, rec::UvArc::uWord(m)) != 0.0 || rec::f64w(arc, rec::UvArc::vWord(n, m)) != 0.0) return false;
  return true;
}

R8 uvArcLength(const Support& s, const void* arc, R8 t0, R8 t1) {
  if (rec::load<rec::UvArc>(arc).header.order < 2) return 0.0;
  if (uvArcStraight(s, arc)) {
    // A constant speed: its image's derivative, independent of where the arc lies.
    if (const auto d = uvImage(s, arc, t0, 1)) return norm(*d) * std::fabs(t1 - t0);
  }
  const auto speed = [&](R8 t) { return norm(uvImage(s, arc, t, 1).value_or(Point3{})); };
  const R8 range[2] = {std::min(t0, t1), std::max(t0, t1)};
  const auto measure = [&] { return integrateWith(speed, range[0], range[1], 1e-9, 1e-15 * (range[1] - range[0])); };
  // The last lengths measured, kept by what the image reads: the range, the arc, and the
  // plane or the arc's cell (an arc is measured again as it is cleaned and defined).
  const auto head = rec::load<rec::UvArc>(arc);
  const void* support = s.record;
  I4 supportWords = rec::PlaneRecord::kWords;
  if (s.type != kPlane) {
    const I4 w = s.type == kLimitedSurface ? rec::patchWord(s.record, head.iu, head.iv) : 0;
    if (w == 0) return measure();
    support = rec::word(s.record, w);
    const auto p = rec::load<rec::PatchRecord>(support);
    if (!rec::patchHeaderValid(p)) return measure();
    supportWords = rec::PatchRecord::words(p.cu, p.cv);
  }
  const I4 type = s.type;
  thread_local Kept<R8, 16> kept;
  return kept.find({{&type, sizeof type},
                    {range, sizeof range},
                    {arc, std::size_t(rec::UvArc::words(head.header.order)) * 8},
                    {support, std::size_t(supportWords) * 8}},
                   measure);
}

namespace {

// True when a SpaceArc has degree one at most: a constant speed along a segment.
bool spaceArcStraight(const void* arc) {
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  if (n < 1 || n > rec::kMaxArcOrder) return false;
  for (I4 c = 0; c < 3; ++c)
    for (I4 k = 3; k <= n; ++k)
      if (rec::f64w(arc, rec::SpaceArc::coefWord(n, c, k)) != 0.0) return false;
  return true;
}

// A bound from below of the image's length between t0 and t1: the chord where it reaches
// `least`, else the polyline through the image at four even steps; nullopt where a point is
// missing.
template <class At>
std::optional<R8> chordsLength(const At& at, R8 t0, R8 t1, R8 least) {
  constexpr int kChords = 4;
  const std::optional<Point3> start = at(t0), end = at(t1);
  if (!start || !end) return std::nullopt;
  if (const R8 chord = distance(*start, *end); chord >= least) return chord;
  std::optional<Point3> previous = start;
  R8 total = 0.0;
  for (int k = 1; k <= kChords; ++k) {
    const std::optional<Point3> p = k == kChords ? end : at(t0 + (t1 - t0) * k / kChords);
    if (!p) return std::nullopt;
    total += distance(*previous, *p);
    previous = p;
  }
  return total;
}

}  // namespace

R8 spaceArcLength(const void* arc, R8 t0, R8 t1) {
  if (rec::load<rec::ArcHeader>(arc).order < 2) return 0.0;
  if (spaceArcStraight(arc)) return norm(spaceArcEval(arc, t0, 1)) * std::fabs(t1 - t0);
  const auto speed = [&](R8 t) { return norm(spaceArcEval(arc, t, 1)); };
  return integrateWith(speed, std::min(t0, t1), std::max(t0, t1), 1e-9, 1e-15 * std::fabs(t1 - t0));
}

R8 uvArcLengthUpTo(const Support& s, const void* arc, R8 t0, R8 t1, R8 least) {
  if (rec::load<rec::UvArc>(arc).header.order < 2 || uvArcStraight(s, arc)) return uvArcLength(s, arc, t0, t1);
  const auto chords = chordsLength([&](R8 t) { return uvImage(s, arc, t, 0); }, t0, t1, least);
  return chords && *chords >= least ? *chords : uvArcLength(s, arc, t0, t1);
}

R8 spaceArcLengthUpTo(const void* arc, R8 t0, R8 t1, R8 least) {
  if (rec::load<rec::ArcHeader>(arc).order < 2 || spaceArcStraight(arc)) return spaceArcLength(arc, t0, t1);
  const auto chords =
      chordsLength([&](R8 t) { return std::optional<Point3>(spaceArcEval(arc, t)); }, t0, t1, least);
  return chords && *chords >= least ? *chords : spaceArcLength(arc, t0, t1);
}

I2 spaceArcHint(const void* arc) {
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  if (n <= 2) return 2;
  const R8 turn = turning([&](R8 t) { return spaceArcEval(arc, t, 1); });
  const R8 degenerate = tol(2);
  return arcSamples(n, turn, spaceArcLengthUpTo(arc, 0.0, 1.0, degenerate), degenerate);
}

void boxSpaceArc(void* arc) {
  const auto h = rec::load<rec::ArcHeader>(arc);
  if (h.length < rec::SpaceArc::words(h.order)) return;
  // The hull, with room for the rounding of the arc's evaluation.
  const Extent e = spaceArcHull(arc);
  R8 size = 1.0;
  for (const R8 x : e) size = std::max(size, std::fabs(x));
  rec::store(arc, outwardBox(e, 1e-13 * size), h.length - 2);
}

void finishSpaceArc(void* arc) {
  auto h = rec::load<rec::ArcHeader>(arc);
  h.samples = spaceArcHint(arc);
  rec::store(arc, h);
  boxSpaceArc(arc);
}

namespace {

// The range on [0, 1] of a polynomial (n power coefficients) that turns at most once there:
// the Bezier hull where it stays within the end values (as polyRange) or is narrow, else, where the
// derivative's Bernstein coefficients change sign once (one simple root), the end values and
// the value at that root found by Newton kept in its bracket, widened outward by the
// rounding of its evaluation.  nullopt for the other polynomials.
std::optional<std::pair<R8, R8>> oneTurnRange(const R8* q, I4 n) {
  R8 b[rec::kMaxArcOrder];
  powerToBernstein(q, n, b);
  R8 hullLo = b[0], hullHi = b[0], size = 0.0, sum = 0.0;
  for (I4 k = 0; k < n; ++k) {
    hullLo = std::min(hullLo, b[k]);
    hullHi = std::max(hullHi, b[k]);
    size = std::max(size, std::fabs(b[k]));
    sum += std::fabs(q[k]);
  }
  const R8 endLo = std::min(b[0], b[n - 1]), endHi = std::max(b[0], b[n - 1]);
  const R8 slack = 1e-15 * (1.0 + size);
  // A hull narrower than 1e-10 of the size (a coordinate constant but for the rounding of
  // its fit) stands for the range: it encloses it and is wider by less than that.
  if ((hullLo >= endLo - slack && hullHi <= endHi + slack) || hullHi - hullLo <= 1e-10 * (1.0 + size))
    return std::pair<R8, R8>{hullLo, hullHi};
  // Signs of the derivative's Bernstein coefficients b[k + 1] - b[k], zeros passed over.
  int changes = 0, first = 0, last = 0;
  for (I4 k = 0; k + 1 < n; ++k) {
    const R8 d = b[k + 1] - b[k];
    const int sign = d > 0.0 ? 1 : d < 0.0 ? -1 : 0;
    if (sign == 0) continue;
    if (first == 0) first = sign;
    if (last != 0 && sign != last) ++changes;
    last = sign;
  }
  if (changes != 1) return std::nullopt;
  // q' has the sign `first` on (0, r) and `last` on (r, 1).
  constexpr R8 kEps = std::numeric_limits<R8>::epsilon();
  R8 a = 0.0, z = 1.0, t = 0.5;
  for (int step = 0; step < 100; ++step) {
    const R8 d = hornerDerivative(q, n, t, 1);
    if (d == 0.0) break;
    if ((d > 0.0 ? 1 : -1) == first)
      a = t;
    else
      z = t;
    const R8 dd = hornerDerivative(q, n, t, 2);
    const R8 newton = dd != 0.0 ? t - d / dd : a - 1.0;
    const R8 next = newton > a && newton < z ? newton : 0.5 * (a + z);
    const bool settled = std::fabs(next - t) <= 4.0 * kEps || z - a <= 4.0 * kEps;
    t = next;
    if (settled) break;
  }
  const R8 v = horner(q, n, t);
  if (!std::isfinite(v)) return std::nullopt;
  const R8 rounding = slack + 4.0 * R8(n) * kEps * sum;
  return std::pair<R8, R8>{std::min({b[0], b[n - 1], v - rounding}), std::max({b[0], b[n - 1], v + rounding})};
}

}  // namespace

std::optional<Extent> spaceArcExtent(const void* arc, R8 t0, R8 t1) {
  const I4 n = std::clamp<I4>(rec::load<rec::ArcHeader>(arc).order, 1, rec::kMaxArcOrder);
  const R8 lo = std::min(t0, t1), hi = std::max(t0, t1);
  Extent e{};
  for (I4 c = 0; c < 3; ++c) {
    R8 q[rec::kMaxArcOrder];
    for (I4 k = 1; k <= n; ++k) q[k - 1] = rec::f64w(arc, rec::SpaceArc::coefWord(n, c, k));
    R8 unit[rec::kMaxArcOrder];
    std::memcpy(unit, q, sizeof(R8) * std::size_t(n));
    reparametrise(unit, n, hi - lo, lo);
    const bool finite = std::isfinite(lo) && std::isfinite(hi) &&
                        std::all_of(unit, unit + n, [](R8 x) { return std::isfinite(x); });
    auto r = finite ? oneTurnRange(unit, n) : std::nullopt;
    if (!r) r = polyRange(q, n, lo, hi);
    if (!r) return std::nullopt;
    e[std::size_t(2 * c)] = r->first;
    e[std::size_t(2 * c + 1)] = r->second;
  }
  return e;
}

bool normalVanishes(const Point3& su, const Point3& sv) {
  const R8 n = norm(cross(su, sv));
  return !(n > 1e-8 * (dot(su, su) + dot(sv, sv))) || !(n > 1e-300);
}

std::optional<Point3> cellNormal(const void* patch, R8 u, R8 v) {
  const Jet first = cellJet(patch, u, v, 1);
  const Point3 &su = first.su, &sv = first.sv;
  if (!normalVanishes(su, sv)) return unit(cross(su, sv));
  const Jet second = patchJet(patch, u, v);
  const Point3 &suu = second.suu, &suv = second.suv, &svv = second.svv;
  // d/du and d/dv of Su x Sv; the normal next to the point, going into the cell, is
  // su Nu + sv Nv with su, sv the signs of the steps that lead inside.
  const Point3 nu = add(cross(suu, sv), cross(su, suv));
  const Point3 nv = add(cross(suv, sv), cross(su, svv));
  const R8 stepU = u < 0.5 ? 1.0 : -1.0, stepV = v < 0.5 ? 1.0 : -1.0;
  for (const Point3& candidate : {add(scale(nu, stepU), scale(nv, stepV)), scale(nu, stepU), scale(nv, stepV)})
    if (const auto d = unit(candidate)) return d;
  return std::nullopt;
}

namespace {

// The closure of a grid, measured on samples of its sides.
I4 measuredClosure(const void* surface, R8 distance) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  constexpr I4 kSamples = 16;
  auto sidesMeet = [&](bool alongU) {
    const I4 cells = alongU ? head.nv : head.nu;
    for (I4 c = 1; c <= cells; ++c)
      for (I4 k = 0; k <= kSamples; ++k) {
        const R8 s = R8(k) / kSamples;
        const auto p = alongU ? patchPoint(surface, 1, c, 0.0, s) : patchPoint(surface, c, 1, s, 0.0);
        const auto q = alongU ? patchPoint(surface, head.nu, c, 1.0, s) : patchPoint(surface, c, head.nv, s, 1.0);
        if (!p || !q || !(geo::distance(*p, *q) <= distance)) return false;
      }
    return true;
  };
  return (sidesMeet(true) ? 1 : 0) + (sidesMeet(false) ? 2 : 0);
}

}  // namespace

// The closures of the last 256 grids are kept, keyed by the bytes of the grid, each for the
// last four distances it was measured at, so that a grid read again and again is measured
// once per distance (the Boolean's grids are read at TOL(1) and TOL(1)/10 in turn).
I4 gridClosure(const void* surface, R8 distance) {
  const I4 words = rec::surfaceWords(surface);
  if (words <= 0) return 0;
  struct Closures {
    std::array<R8, 4> distance{};
    std::array<I4, 4> closure{};
    I4 count = 0, next = 0;
  };
  thread_local Kept<Closures, 256> kept;
  Closures& c = kept.find({{surface, std::size_t(words) * 8}}, [] { return Closures{}; });
  for (I4 k = 0; k < c.count; ++k)
    if (std::memcmp(&c.distance[std::size_t(k)], &distance, sizeof distance) == 0) return c.closure[std::size_t(k)];
  const I4 closure = measuredClosure(surface, distance);
  c.distance[std::size_t(c.next)] = distance;
  c.closure[std::size_t(c.next)] = closure;
  c.next = (c.next + 1) % I4(c.distance.size());
  c.count = std::min<I4>(c.count + 1, I4(c.distance.size()));
  return closure;
}

// ---- conics ----

std::optional<Point3> conicDerivative(const void* canonical, const void* planeRecord, R8 t) {
  if (!conicPoint(canonical, planeRecord, t)) return std::nullopt;
  const auto c = rec::load<rec::CanonicalCurveRecord>(canonical);
  R8 dx = 0.0, dy = 0.0;
  if (std::fabs(c.e - 1.0) <= 1e-12) {
    dx = 2.0 * c.a * t;
    dy = c.a;
  } else if (c.e < 1.0) {
    dx = -c.a * std::sin(t);
    dy = c.a * std::sqrt(1.0 - c.e * c.e) * std::cos(t);
  } else {
    dx = c.a * std::sinh(t);
    dy = c.a * std::sqrt(c.e * c.e - 1.0) * std::cosh(t);
  }
  const R8 cp = c.e == 0.0 ? 1.0 : std::cos(c.phi), sp = c.e == 0.0 ? 0.0 : std::sin(c.phi);
  const R8 da = dx * cp - dy * sp, db = dx * sp + dy * cp;
  const auto p = plane(planeRecord);
  return add(scale(p.u(), da), scale(p.v(), db));
}

// ---- elements ----

I4 resolvedType(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == 232 ? subtype : type;
}

std::byte* zoneOf(I4 pointer, I4 zone, I4* words) {
  I4 address = 0, length = 0;
  if (adres1(pointer, zone, address, length) != 0) return nullptr;
  if (words) *words = length;
  return blk::zoneStart(address);
}

I4 geometryOf(I4 owner) {
  I4 cursor = 0, next = 0;
  for (int guard = 0; guard < 100000 && lecchn(122, owner, cursor, next) == 0; ++guard) {
    const I4 t = resolvedType(next);
    if (t == 246 || t == 247 || t == 248) return next;
    cursor = next;
  }
  return 0;
}

void appendWords(Words& out, const void* from, I4 words) {
  const std::size_t at = out.size();
  out.resize(at + std::size_t(words));
  std::memcpy(out.data() + at, from, std::size_t(words) * 8);
}

// ---- planes and grids as the definers store them ----

std::optional<rec::PlaneRecord> orthonormalPlane(const rec::PlaneRecord& p) {
  for (R8 x : {p.x0, p.ux, p.vx, p.y0, p.uy, p.vy, p.z0, p.uz, p.vz})
    if (!std::isfinite(x)) return std::nullopt;
  const auto U = unit(p.u());
  const auto v = unit(p.v());
  if (!U || !v || norm(cross(*U, *v)) < 1e-12) return std::nullopt;
  const auto V = unit(sub(*v, scale(*U, dot(*v, *U))));
  if (!V) return std::nullopt;
  return rec::PlaneRecord{p.x0, (*U)[0], (*V)[0], p.y0, (*U)[1], (*V)[1], p.z0, (*U)[2], (*V)[2]};
}

bool finishGrid(void* surface) {
  if (rec::surfaceWords(surface) <= 0) return false;
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  const R8 margin = tol(1) / 100;
  Extent all = emptyExtent();
  for (I4 i = 1; i <= head.nu; ++i)
    for (I4 j = 1; j <= head.nv; ++j) {
      std::byte* patch = rec::word(surface, rec::patchWord(surface, i, j));
      auto h = rec::load<rec::PatchRecord>(patch);
      const auto [su, sv] = cellSampling(patch);
      h.su = su;
      h.sv = sv;
      h.box = outwardBox(patchHull(patch), margin);
      rec::store(patch, h);
      widen(all, Extent{h.box.xmin, h.box.xmax, h.box.ymin, h.box.ymax, h.box.zmin, h.box.zmax});
    }
  auto out = head;
  out.box = {R4(all[0]), R4(all[1]), R4(all[2]), R4(all[3]), R4(all[4]), R4(all[5])};
  rec::store(surface, out);
  return true;
}

namespace {

constexpr I4 kBorderSamples = 16;

// Largest angle between the normals of the two cells that meet along a border, sampled
// along it: column border after column i (alongU false) or row border after row j.
R8 creaseAngle(const void* surface, I4 after, bool rowBorder) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  R8 worst = 0.0;
  const I4 cells = rowBorder ? head.nu : head.nv;
  for (I4 c = 1; c <= cells; ++c) {
    const std::byte* a =
        rec::word(surface, rowBorder ? rec::patchWord(surface, c, after) : rec::patchWord(surface, after, c));
    const std::byte* b =
        rec::word(surface, rowBorder ? rec::patchWord(surface, c, after + 1) : rec::patchWord(surface, after + 1, c));
    for (I4 k = 0; k <= kBorderSamples; ++k) {
      const R8 s = R8(k) / kBorderSamples;
      const auto na = rowBorder ? cellNormal(a, s, 1.0) : cellNormal(a, 1.0, s);
      const auto nb = rowBorder ? cellNormal(b, s, 0.0) : cellNormal(b, 0.0, s);
      if (na && nb) worst = std::max(worst, angleBetween(*na, *nb));
    }
  }
  return worst;
}

// True when side k (1 u = 1, 2 v = 1, 3 u = 0, 4 v = 0) is one point within distance.
bool sideCollapses(const void* surface, I4 side, R8 distance) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  const bool fixedU = side == 1 || side == 3;
  const R8 fixed = side == 1 || side == 2 ? 1.0 : 0.0;
  const I4 cells = fixedU ? head.nv : head.nu;
  std::optional<Point3> first;
  for (I4 c = 1; c <= cells; ++c)
    for (I4 k = 0; k <= kBorderSamples; ++k) {
      const R8 s = R8(k) / kBorderSamples;
      const auto p = fixedU ? patchPoint(surface, fixed > 0.5 ? head.nu : 1, c, fixed, s)
                            : patchPoint(surface, c, fixed > 0.5 ? head.nv : 1, s, fixed);
      if (!p) return false;
      if (!first) first = p;
      if (!(geo::distance(*first, *p) <= distance)) return false;
    }
  return true;
}

}  // namespace

Words surfaceLimits(const void* surface) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  if (rec::surfaceWords(surface) <= 0) return {};
  Words w(std::size_t(SurfaceLimitsHead::words(head.nu, head.nv)), 0);
  const R8 distance = tol(1);
  I2 mask = 0;
  for (I4 side = 1; side <= 4; ++side)
    if (sideCollapses(surface, side, distance)) mask = I2(mask | (1 << (side - 1)));
  rec::store(w.data(), SurfaceLimitsHead{head.nu, head.nv, I2(gridClosure(surface, distance)), mask,
                                         rec::UvBox{1, head.nu, 1, head.nv, 0.0, 1.0, 0.0, 1.0}});
  for (I4 i = 1; i < head.nu; ++i)
    rec::setF64w(w.data(), SurfaceLimitsHead::columnCreaseWord(i), creaseAngle(surface, i, false));
  for (I4 j = 1; j < head.nv; ++j)
    rec::setF64w(w.data(), SurfaceLimitsHead::rowCreaseWord(head.nu, j), creaseAngle(surface, j, true));
  return w;
}

}  // namespace geo
