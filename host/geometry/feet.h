// Points onto curves and surfaces (internal to the stand-in): stretches of curves seen as
// one parameter, patch grids seen as one parameter plane, nearest points by sampling and
// Newton, and the polynomial fits of curves carried from one form into another.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "fit.h"
#include "kernel.h"
#include "platform/records.h"
#include "platform/types.h"

namespace geo {

// ---- patch cells ----
// Lower bound of the distance from p to an f32 box.
R8 boxDistance(const rec::XyzBox& box, const Point3& p);

// ---- stretches of curves ----
// Curve kinds of the projections: 3 a space curve (247), 4 a curve of kind 249 on a plane,
// 5 one on a limited surface.
inline constexpr I4 kSpaceKind = 3, kPlaneKind = 4, kSurfaceKind = 5;

// One arc of a stretch: its number in the stretch's own numbering (above the arc count
// when the stretch runs past the closing point) and its used parameter range.
struct CurvePiece {
  const std::byte* arc;
  I4 arcNumber;
  R8 t0, t1;
};

// A stretch of a curve as one parameter s in [0, n]: piece k covers [k, k + 1], its arc
// parameter running from t0 to t1.
class CurveStretch {
 public:
  // nullopt for a damaged record, limits outside it, or arcs of the wrong kind.
  static std::optional<CurveStretch> make(I4 kind, const void* curve, const void* limits, const void* support);
  // The whole curve, (1, A, 0.0, 1.0).
  static std::optional<CurveStretch> whole(I4 kind, const void* curve, const void* support);

  std::size_t size() const { return pieces_.size(); }
  const CurvePiece& piece(std::size_t k) const { return pieces_[k]; }
  I4 arcCount() const { return arcCount_; }
  I4 kind() const { return kind_; }
  R8 end() const { return R8(pieces_.size()); }

  // Derivative of order 0..2 in the arc parameter t of piece k.
  std::optional<Point3> atArc(std::size_t k, R8 t, I4 order = 0) const;
  // The point and the derivatives up to `order` (0..2) in t of piece k in one pass: [d]
  // equals atArc(k, t, d) to the bit, the higher ones zero; nullopt as atArc.
  std::optional<std::array<Point3, 3>> jetAtArc(std::size_t k, R8 t, I4 order) const;
  // Piece and arc parameter of position s (clamped into [0, n]).
  std::pair<std::size_t, R8> locate(R8 s) const;
  // Position of (piece k, t).
  R8 position(std::size_t k, R8 t) const;
  // Position of (arc number, t) given in the curve's numbering; nullopt when that arc is
  // not one of the stretch's (numbers above A are tried as the same arc a turn later).
  std::optional<R8> positionOf(I4 arc, R8 t) const;
  // Point, and derivatives in s.
  Point3 point(R8 s) const;
  Point3 derivative(R8 s, I4 order) const;
  // The point and the two derivatives in s in one pass, each equal to point and derivative.
  std::array<Point3, 3> jet(R8 s) const;

 private:
  I4 kind_ = 0;
  I4 arcCount_ = 0;
  Support support_{nullptr, 0};
  SmallList<CurvePiece, 8> pieces_;
};

struct CurveFoot {
  R8 s;
  I4 arc;
  R8 t;
  Point3 foot, tangent;  // tangent: d/dt of the arc's image
  R8 distance2;
  bool atEnd;  // the nearest point is an end of the stretch, not an orthogonal foot
};
// Newton on the squared distance from position s0, across the pieces, clamped to [0, n].
CurveFoot refineOnCurve(const CurveStretch& c, const Point3& p, R8 s0);
// The nearest point of the stretch: every piece sampled, Newton from the local minima.
CurveFoot nearestOnCurve(const CurveStretch& c, const Point3& p);
// The feet refined by Newton from the `most` nearest local minima of the sampled distance,
// nearest first.
std::vector<CurveFoot> curveFeet(const CurveStretch& c, const Point3& p, std::size_t most);

// ---- patch grids ----
// A grid of nu x nv cells seen in global parameters U in [0, nu], V in [0, nv] (cell
// i covers [i - 1, i]).  Closure is looked up when a walk reaches a side.
class Grid {
 public:
  static std::optional<Grid> make(const void* surface);
  I4 nu() const { return nu_; }
  I4 nv() const { return nv_; }
  const void* record() const { return record_; }
  const std::byte* patch(I4 i, I4 j) const { return patches_[std::size_t((i - 1) * nv_ + (j - 1))]; }
  // Cell and local fraction of a global value (the last cell takes its upper side).
  static std::pair<I4, R8> cellOf(R8 x, I4 cells);
  Jet jet(R8 U, R8 Vg) const;
  bool closedU() const;
  bool closedV() const;

 private:
  const void* record_ = nullptr;
  I4 nu_ = 0, nv_ = 0;
  std::vector<const std::byte*> patches_;
  mutable I4 closure_ = -1;
};

struct GridFoot {
  R8 U, V;
  Jet jet;
  R8 distance2;
  bool converged;   // the last step was below 1e-12
  bool orthogonal;  // P - S is normal to the surface at the foot
  I4 iu() const;
  I4 iv() const;
};
// Newton from (U, V), crossing cells (and the seam of a closed grid), clamped to the grid.
GridFoot refineOnGrid(const Grid& g, const Point3& p, R8 U, R8 Vg);
// Newton in the polynomial of cell (i, j) from local (u, v), not clamped (U, V of the
// answer are local fractions of that cell).
GridFoot refineInCell(const Grid& g, I4 i, I4 j, const Point3& p, R8 u, R8 v);
// The nearest point of the grid: cells taken by their boxes' distance, each sampled 9 x 9,
// Newton from its best sample; cells whose box lies farther than the best foot are skipped.
GridFoot nearestOnGrid(const Grid& g, const Point3& p);

// ---- fits ----
// Interpolant of order n of f on [0, 1] (Chebyshev, power basis) with the ends made exact.
std::vector<R8> interpolateWithEnds(const std::function<R8(R8)>& f, I4 n);
// Moves the constant and linear terms of c (order n, power basis on [0, 1]) so that it takes
// at0 at 0 and at1 at 1.
void throughEnds(std::vector<R8>& c, I4 n, R8 at0, R8 at1);
// The SpaceArc of order n with the power coefficients c (constant first) of its three
// coordinates, its box and sampling hint written.
Words spaceArcOf(I4 n, const std::array<std::vector<R8>, 3>& c);

namespace fitting {

// The points of a piece's f read while it is fitted, each once: the three coordinates'
// interpolants ask for the same parameters.
template <class F>
class PieceSamples {
 public:
  PieceSamples(const F& f, R8 a, R8 b) : f_(f), a_(a), b_(b) {}
  Point3 operator()(R8 s) {
    for (I4 k = 0; k < count_; ++k)
      if (s_[std::size_t(k)] == s) return p_[std::size_t(k)];
    const Point3 p = f_(a_ + (b_ - a_) * s);
    if (count_ < kKept) {
      s_[std::size_t(count_)] = s;
      p_[std::size_t(count_++)] = p;
    }
    return p;
  }

 private:
  static constexpr I4 kKept = 16;
  const F& f_;
  R8 a_, b_;
  I4 count_ = 0;
  std::array<R8, kKept> s_{};
  std::array<Point3, kKept> p_{};
};

template <class F>
bool fitPiece(const F& f, R8 a, R8 b, R8 limit, I4 depth, I4 halvings, std::vector<Words>& out) {
  constexpr I4 n = kFitOrder;
  PieceSamples<F> g(f, a, b);
  std::array<std::vector<R8>, 3> c;
  for (I4 k = 0; k < 3; ++k) c[std::size_t(k)] = interpolateWithEnds([&](R8 s) { return g(s)[std::size_t(k)]; }, n);
  bool ok = true;
  for (I4 m = 0; m <= 32 && ok; ++m) {
    const R8 s = R8(m) / 32;
    const Point3 q{horner(c[0].data(), n, s), horner(c[1].data(), n, s), horner(c[2].data(), n, s)};
    ok = distance(q, g(s)) <= limit;
  }
  if (!ok) {
    if (depth >= halvings) return false;
    const R8 mid = 0.5 * (a + b);
    return fitPiece(f, a, mid, limit, depth + 1, halvings, out) && fitPiece(f, mid, b, limit, depth + 1, halvings, out);
  }
  out.push_back(spaceArcOf(n, c));
  return true;
}

}  // namespace fitting

// Space arcs (order 10, Chebyshev) following f on [a, b], split in halves until each arc
// is within `limit` of f at 33 points; each arc passes through f at its ends.  The arcs'
// boxes and sampling hints are written.  Empty when no fit is found within `halvings`
// halvings (0: one arc or none).  f: any callable R8 -> Point3.
template <class F>
std::vector<Words> fitSpaceArcs(const F& f, R8 a, R8 b, R8 limit, I4 halvings = 12) {
  std::vector<Words> out;
  if (!fitting::fitPiece(f, a, b, limit, 0, halvings, out)) return {};
  return out;
}
std::vector<Words> fitSpaceArcs(const std::function<Point3(R8)>& f, R8 a, R8 b, R8 limit, I4 halvings = 12);
// One order-n UvArc in cell (iu, iv) interpolating (u, v) = f(s) on [0, 1] (Chebyshev,
// ends exact).
Words uvArcThrough(const std::function<std::array<R8, 2>(R8)>& f, I4 n, I4 iu, I4 iv);
// A curve record (head, arcs one after another).
Words curveRecord(const std::vector<Words>& arcs);

// ---- canonical parameters (zone-51 descriptions of kinds 5, 7, 9, 11) ----
struct Canonical {
  R8 p, q;       // the two canonical parameters
  R8 distance;   // from the point to the canonical surface
  bool defined;  // false on an axis or at a centre, where the parameters are not unique
};
// Cylinder, cone: p the angle from the reference in [theta0, theta0 + 2 pi), q the axial
// fraction from A; sphere: p the azimuth, q the polar angle; torus: p around the axis, q
// around the tube.  nullopt for another kind or a degenerate description.
std::optional<Canonical> canonicalOf(const void* description, const Point3& x);
// x brought into [from, from + 2 pi).
R8 turnFrom(R8 x, R8 from);

// ---- tables (the single-table outputs of the curve routines) ----
// Writes the record into the caller's table: handle 0 allocates one of the record's length,
// a lent table is reused when its capacity suffices and grown through its handle otherwise.
// position: word position + 1 of base is the first word; count: the capacity.  false when
// the host refuses (the handle, when set, stays with the caller).
bool deliver(const Words& record, const void* base, I4& handle, I4& position, I4& count);

}  // namespace geo
