// Numerical kernel and record walks shared by the curve and surface routines (internal to
// the stand-in): tolerances, Gauss-Legendre quadrature on the rule of gauleg, ranges of
// polynomials, arc kinds and the arcs of a stretch, images of arcs on their supports,
// closure of patch grids, element zones.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "eval.h"
#include "platform/records.h"
#include "platform/types.h"

namespace geo {

// TOL(k) of toler, read at every call.
R8 tol(int k);

// ---- quadrature ----
// The m-point rule of gauleg on [-1, 1] (nodes and weights, read back from gauleg once).
struct GaussRule {
  std::vector<R8> nodes, weights;
};
const GaussRule& gaussRule(I4 m);

// Integral of f over [a, b]: the 10-point rule, the interval halved until the estimate of an
// interval and of its two halves agree within `relative` (or `absolute`), at most 14 levels.
R8 integrate(const std::function<R8(R8)>& f, R8 a, R8 b, R8 relative = 1e-9, R8 absolute = 1e-300);
// The same on any callable R8(R8), called directly.
template <class F>
R8 integrateWith(const F& f, R8 a, R8 b, R8 relative = 1e-9, R8 absolute = 1e-300);

// The same for N integrands evaluated together.
template <std::size_t N>
using Values = std::array<R8, N>;
template <std::size_t N>
Values<N> integrateAll(const std::function<Values<N>(R8)>& f, R8 a, R8 b, R8 relative = 1e-10);

// ---- polynomials ----
// Bounds of the polynomial (n power coefficients, constant first) over [a, b]: its Bezier
// hull on the interval, refined by halving where the hull exceeds the end values, within a
// work budget (past it the hulls stand).  nullopt for a coefficient or bound not finite.
std::optional<std::pair<R8, R8>> polyRange(const R8* c, I4 n, R8 a, R8 b);
// True when the polynomial stays in [-margin, 1 + margin] over [0, 1]: its Bezier hull does,
// or where that is too wide its range.
bool withinUnit(const R8* c, I4 n, R8 margin);
// The same for a uv arc's coordinate in its cell, within 1e-9.
inline bool inCell(const std::vector<R8>& c) { return withinUnit(c.data(), I4(c.size()), 1e-9); }
// Solves the n x n system a x = b (a row after row) in place by Gaussian elimination with
// partial pivoting, x into b; false when it is singular or the answer is not finite.
bool solveLinear(std::vector<R8> a, std::vector<R8>& b, I4 n);
// c := coefficients of p(scale t + offset), through fosfor.
void reparametrise(R8* c, I4 n, R8 scale, R8 offset);

// ---- arcs ----
enum class ArcKind { Uv, Space, Bad };
// Kind of an arc from its header: L = 2n + 2 a UvArc, L >= 3n + 4 a SpaceArc (its box in the
// last three words); another length between 2n + 2 and 3n + 4 is read as a UvArc.
ArcKind arcKind(const void* arc);

// A list of trivially copyable items held in place up to N, on the heap beyond: the lists
// of a curve's arcs without an allocation for the usual few.
template <class T, std::size_t N>
class SmallList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T> && N > 0);

 public:
  using value_type = T;
  SmallList() = default;
  SmallList(const SmallList& o) { copyFrom(o); }
  SmallList(SmallList&& o) noexcept { take(o); }
  SmallList& operator=(const SmallList& o) {
    if (this != &o) copyFrom(o);
    return *this;
  }
  SmallList& operator=(SmallList&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }
  ~SmallList() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return size_ > N ? heap_.data() : held_.data(); }
  const T* data() const { return size_ > N ? heap_.data() : held_.data(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](std::size_t k) { return data()[k]; }
  const T& operator[](std::size_t k) const { return data()[k]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }
  void clear() {
    heap_.clear();
    size_ = 0;
  }
  void reserve(std::size_t n) {
    if (n > N) heap_.reserve(n);
  }
  // n items, the kept ones first, the new ones value-initialised.
  void resize(std::size_t n) {
    if (n > N) {
      if (size_ <= N) heap_.assign(held_.begin(), held_.begin() + size_);
      heap_.resize(n);
    } else {
      if (size_ > N) std::copy_n(heap_.data(), n, held_.data());
      heap_.clear();
      for (std::size_t k = std::min(size_, n); k < n; ++k) held_[k] = T{};
    }
    size_ = n;
  }
  void push_back(const T& v) {
    if (size_ < N) {
      held_[size_] = v;
    } else {
      if (size_ == N) heap_.assign(held_.begin(), held_.end());
      heap_.push_back(v);
    }
    ++size_;
  }

 private:
  // size_ > N: the items are heap_ (of size size_); otherwise the first size_ of held_.
  void copyFrom(const SmallList& o) {
    heap_ = o.heap_;
    std::copy_n(o.held_.data(), std::min(o.size_, N), held_.data());
    size_ = o.size_;
  }
  void take(SmallList& o) {
    heap_ = std::move(o.heap_);
    std::copy_n(o.held_.data(), std::min(o.size_, N), held_.data());
    size_ = o.size_;
    o.heap_.clear();
    o.size_ = 0;
  }
  std::array<T, N> held_;
  std::vector<T> heap_;
  std::size_t size_ = 0;
};

struct ArcRef {
  const std::byte* arc;
  I4 word;    // first word in the curve record
  I4 length;  // L
  I4 order;   // n
};
using ArcRefs = SmallList<ArcRef, 8>;
// The arcs of a curve record in order; nullopt for a damaged record (curveWords fails).
std::optional<std::vector<ArcRef>> arcList(const void* curve);
// The same into `out` (cleared first); false for a damaged record.
bool arcList(const void* curve, ArcRefs& out);

// One arc of a stretch: the arc (index from 0 into the list) and its used parameter range.
struct StretchArc {
  std::size_t index;
  R8 t0, t1;
};
using StretchArcs = SmallList<StretchArc, 8>;
// The arcs of the stretch (first arc .. last arc, arc numbers above A wrapping), the first
// from t1, the last up to t2; nullopt when the limits do not fit an A-arc curve (arcs
// outside 1 .. 2A, last before first, more than one full turn, parameters not finite).
std::optional<std::vector<StretchArc>> stretchArcs(const rec::EdgeLimits& limits, I4 arcs);
// The same into `out` (cleared first); false where the other gives nullopt.
bool stretchArcs(const rec::EdgeLimits& limits, I4 arcs, StretchArcs& out);
// True when the limits fit an A-arc curve: where stretchArcs gives a list.
inline bool limitsFit(const rec::EdgeLimits& l, I4 arcs) {
  if (arcs < 1 || !std::isfinite(l.t1) || !std::isfinite(l.t2)) return false;
  const I4 a1 = l.firstArc, a2 = l.lastArc;
  if (a1 < 1 || a2 < a1 || a2 > 2 * arcs || a2 - a1 > arcs) return false;
  return !(a1 == a2 && l.t1 > l.t2 + 1e-12);
}

// The arcs of a curve record with the used part of each for its limits.
struct Stretch {
  ArcRefs arcs;
  StretchArcs used;
};
// A curve of UvArcs (nullopt for an unreadable record, no arc, an arc that is not a UvArc
// or limits that do not fit) and of SpaceArcs (the same, but a record without arcs gives
// an empty stretch).
std::optional<Stretch> uvStretch(const void* curve, const void* limits);
// The same into `out`, without a copy; false where the other gives nullopt (`out` then
// holds what was read so far).
bool uvStretch(const void* curve, const void* limits, Stretch& out);
std::optional<Stretch> spaceStretch(const void* curve, const void* limits);
// Range of a UvArc's u and v polynomials over [t0, t1] (either order); nullopt as polyRange.
std::optional<std::array<std::pair<R8, R8>, 2>> uvArcRange(const void* arc, R8 t0, R8 t1);

// A support as the curves on it see it.
struct Support {
  const void* record;
  I4 type;  // 4 plane, 5 limited surface
};
// Derivative of order 0..2 in t of the image of a UvArc on its support (chain rule);
// nullopt for an arc whose cell is outside the support's grid.
std::optional<Point3> uvImage(const Support& s, const void* arc, R8 t, I4 order);
// The image's point and its derivatives up to `order` (0..2) in one pass: [d] equals
// uvImage(s, arc, t, d) to the bit, the higher ones zero; nullopt as uvImage.
std::optional<std::array<Point3, 3>> uvImageJet(const Support& s, const void* arc, R8 t, I4 order);
// The same on a plane whose record is already read: uvImageJet on that plane, always found.
std::array<Point3, 3> planeArcJet(const rec::PlaneRecord& p, const void* arc, R8 t, I4 order);
// A UvArc's image on its support, the support read once (the plane, or the arc's cell):
// at(t, d) equals uvImage(s, arc, t, d) and jet(t, order) uvImageJet(s, arc, t, order) to
// the bit.  Neither the support nor the arc may move while it is used.
class UvArcImage {
 public:
  UvArcImage(const Support& s, const void* arc);
  std::optional<Point3> at(R8 t, I4 order) const;
  std::optional<std::array<Point3, 3>> jet(R8 t, I4 order) const;

 private:
  const void* arc_;
  bool plane_;
  rec::PlaneRecord planeRecord_{};
  const void* patch_ = nullptr;  // the arc's cell on a grid; null outside it
};
// True when a UvArc on a plane has degree one at most: its image is a straight segment.
bool uvArcStraight(const Support& s, const void* arc);
// Length in space of a UvArc's image between t0 and t1 (|t1 - t0| orientation free); a
// straight arc's from its constant speed.
R8 uvArcLength(const Support& s, const void* arc, R8 t0, R8 t1);
R8 spaceArcLength(const void* arc, R8 t0, R8 t1);
// For a comparison with `least`: the length where it is below `least`, else a bound from
// below that reaches `least` (a polyline through the image), so that the answer is at least
// `least` exactly when the length is.
R8 uvArcLengthUpTo(const Support& s, const void* arc, R8 t0, R8 t1, R8 least);
R8 spaceArcLengthUpTo(const void* arc, R8 t0, R8 t1, R8 least);
// Sampling hint of a space arc (rule of the arc header).
I2 spaceArcHint(const void* arc);
// Recomputes the box (the arc's last three words, from its Bezier hull rounded outward) and
// the sampling hint of a SpaceArc in place.
void finishSpaceArc(void* arc);
// Only the box.
void boxSpaceArc(void* arc);
// Box (min and max of each coordinate) of a space arc between t0 and t1; nullopt as polyRange.
// A coordinate that turns once there is bounded by its value at its derivative's root (within
// the rounding of polyRange), one whose Bezier hull is narrower than 1e-10 of its size by that
// hull, the others by polyRange.
std::optional<Extent> spaceArcExtent(const void* arc, R8 t0, R8 t1);

// True when Su x Sv is too short to give a direction: below 1e-8 (|Su|^2 + |Sv|^2), the
// size left by the fitting error at a side that collapses to a point.
bool normalVanishes(const Point3& su, const Point3& sv);
// Unit normal of a cell at (u, v): unit(Su x Sv), or where that vanishes the limit normal
// from the second derivatives, oriented as Su x Sv is next to the point inside the cell.
std::optional<Point3> cellNormal(const void* patch, R8 u, R8 v);

// Closure code of a patch grid: 1 sides u = 0 and u = 1 coincide, 2 sides v = 0 and
// v = 1 coincide, 3 both, 0 neither (17 samples per cell border, within distance).
I4 gridClosure(const void* surface, R8 distance);

// ---- conics ----
// d/dt of the model point of a CanonicalCurveRecord in its plane; nullopt as conicPoint.
std::optional<Point3> conicDerivative(const void* canonical, const void* planeRecord, R8 t);

// ---- elements ----
// The type of an element with 232 resolved to its subtype; 0 for an unknown pointer.
I4 resolvedType(I4 pointer);
// The first word of zone z of an element, and its length; nullptr when absent.
std::byte* zoneOf(I4 pointer, I4 zone, I4* words = nullptr);
// The 246/247/248 geometry of a 2/3 element (first such member of its 122 ring), 0 if none.
I4 geometryOf(I4 owner);

// The patch buffer of utili4 is rec::PatchBuffer.

// ---- zone 45 of a limited surface (SurfaceLimits, written by surdes) ----
// Word 1: i16 nu, nv, closure code, degenerate-side mask; words 2-6 the UvBox of the valid
// domain; then the crease angles (f64) between columns i and i + 1 (i = 1..nu - 1) and
// between rows j and j + 1.  4 + nu + nv words.
struct SurfaceLimitsHead {
  I2 nu, nv, closure, degenerateSides;
  rec::UvBox domain;

  static constexpr I4 kWords = 6;
  static constexpr I4 words(I4 nu, I4 nv) { return 4 + nu + nv; }
  static constexpr I4 columnCreaseWord(I4 i) { return kWords + i; }
  static constexpr I4 rowCreaseWord(I4 nu, I4 j) { return kWords + nu - 1 + j; }
};
static_assert(sizeof(SurfaceLimitsHead) == 48 && offsetof(SurfaceLimitsHead, domain) == 8);
static_assert(SurfaceLimitsHead::columnCreaseWord(1) == 7 && SurfaceLimitsHead::rowCreaseWord(3, 1) == 9 &&
              SurfaceLimitsHead::rowCreaseWord(3, 3) == SurfaceLimitsHead::words(3, 4));

// ---- writing records ----
using Words = std::vector<std::uint64_t>;
// Appends an arc (its L words) to a record under construction.
void appendWords(Words& out, const void* from, I4 words);

// ---- planes and grids as the definers store them ----
// The record with U := unit(U), V := unit(V - (V.U)U), the origin kept; nullopt when a value
// is not finite or U, V are zero or parallel.
std::optional<rec::PlaneRecord> orthonormalPlane(const rec::PlaneRecord& p);
// Recomputes, in place, every cell's box (Bezier hull widened by TOL(1)/100, rounded
// outward) and sampling counts, and the surface box (union of the cell boxes).  false for
// a record that is not a readable grid (nothing written).
bool finishGrid(void* surface);
// Zone 45 (SurfaceLimits) of a readable grid: counts, closure within TOL(1), collapsed
// sides, the whole domain, the crease angles between columns and between rows.
Words surfaceLimits(const void* surface);

}  // namespace geo

namespace geo::detail {

// The 10-point rule on an interval and on its halves, halved again where they differ.
template <class F>
struct Quadrature {
  const F& f;
  const GaussRule& rule;
  R8 relative, absolute;

  R8 once(R8 lo, R8 hi) const {
    R8 s = 0.0;
    const R8 half = 0.5 * (hi - lo), mid = 0.5 * (hi + lo);
    for (std::size_t i = 0; i < rule.nodes.size(); ++i) s += rule.weights[i] * f(mid + half * rule.nodes[i]);
    return s * half;
  }

  R8 refine(R8 lo, R8 hi, R8 whole, int depth) const {
    const R8 mid = 0.5 * (lo + hi);
    const R8 left = once(lo, mid), right = once(mid, hi);
    const R8 both = left + right;
    const R8 change = std::fabs(both - whole);
    if (depth >= 14 || change <= relative * std::fabs(both) || change <= absolute) return both;
    return refine(lo, mid, left, depth + 1) + refine(mid, hi, right, depth + 1);
  }
};

}  // namespace geo::detail

template <class F>
R8 geo::integrateWith(const F& f, R8 a, R8 b, R8 relative, R8 absolute) {
  if (!(b != a)) return 0.0;
  const detail::Quadrature<F> q{f, gaussRule(10), relative, absolute};
  return q.refine(a, b, q.once(a, b), 0);
}

template <std::size_t N>
geo::Values<N> geo::integrateAll(const std::function<Values<N>(R8)>& f, R8 a, R8 b, R8 relative) {
  // The 10-point rule on an interval and on its halves, halved again where they differ.
  struct Quadrature {
    const std::function<Values<N>(R8)>& f;
    const GaussRule& rule;
    R8 relative;

    Values<N> once(R8 lo, R8 hi) const {
      Values<N> s{};
      const R8 half = 0.5 * (hi - lo), mid = 0.5 * (hi + lo);
      for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
        const Values<N> y = f(mid + half * rule.nodes[i]);
        for (std::size_t k = 0; k < N; ++k) s[k] += rule.weights[i] * y[k];
      }
      for (auto& x : s) x *= half;
      return s;
    }

    Values<N> refine(R8 lo, R8 hi, const Values<N>& whole, int depth) const {
      const R8 mid = 0.5 * (lo + hi);
      const Values<N> left = once(lo, mid), right = once(mid, hi);
      Values<N> both{};
      R8 size = 0.0, change = 0.0;
      for (std::size_t k = 0; k < N; ++k) {
        both[k] = left[k] + right[k];
        size = std::max(size, std::fabs(both[k]));
        change = std::max(change, std::fabs(both[k] - whole[k]));
      }
      if (depth >= 14 || change <= relative * size || change <= 1e-300) return both;
      const Values<N> l = refine(lo, mid, left, depth + 1), r = refine(mid, hi, right, depth + 1);
      for (std::size_t k = 0; k < N; ++k) both[k] = l[k] + r[k];
      return both;
    }
  };
  if (!(b != a)) return Values<N>{};
  const Quadrature q{f, gaussRule(10), relative};
  return q.refine(a, b, q.once(a, b), 0);
}
