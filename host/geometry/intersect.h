// Intersection kernel of the curve and surface library (internal to the stand-in): supports
// seen as parametric sheets of global parameters, the Newton corrector on two sheets,
// marching with step control, seeds by subdivision, branches of exact intersection points,
// their per-cell fits into UvArcs on each support, and the table sets the routines answer.
//
// Global parameters: on a limited surface (U, V) = (iu - 1 + u, iv - 1 + v), cells from 1
// and local fractions; on a plane the plane parameters.  A branch keeps its parameters
// continuous (unwrapped across the seam of a closed grid), so that U may leave [0, nu].
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "feet.h"
#include "kernel.h"
#include "platform/records.h"
#include "platform/types.h"

namespace geo::ix {

// ---- sheets ----
struct Sheet {
  const void* record = nullptr;
  bool isPlane = false;
  I4 nu = 1, nv = 1;
  bool closedU = false, closedV = false;
  R8 lo[2] = {0, 0}, hi[2] = {0, 0};  // domain in global parameters
  R8 cellSize = 0;                    // smallest cell box diagonal (a plane: 0)
  R8 size = 0;                        // surface box diagonal (a plane: 0)
  std::optional<Grid> grid;           // the cells of a grid

  struct Eval {
    Point3 p, su, sv;
  };
  // Point and first derivatives at global (U, V): periodic directions wrap, a grid is
  // extrapolated past its border cells.
  Eval at(R8 U, R8 V) const;
  Point3 point(R8 U, R8 V) const { return at(U, V).p; }
  // Cell (from 1) and local fraction of a global parameter along direction d (0 u, 1 v),
  // the cell taken from `base`, the floor of a value inside the run.
  bool periodic(int d) const { return d == 0 ? closedU : closedV; }
  R8 period(int d) const { return d == 0 ? nu : nv; }
  I4 cellOf(int d, R8 base) const;
  // True when the global point lies in the domain (periodic directions always do).
  bool inside(R8 U, R8 V, R8 slack = 1e-10) const;
};
// A plane (type 4) or a grid (type 5; another type inferred); nullopt when unreadable.  A
// plane's domain is the model cube of half-size TOL(3).
std::optional<Sheet> sheetOf(const void* record, I4 type = 0);
// The grid restricted to a PackedUvBox (four f32 cell + fraction values).
void restrict(Sheet& s, const R4* packedBox);
// The grid restricted to the valid domain of its zone 45 (SurfaceLimits).
void restrictToLimits(Sheet& s, const void* zone45);

// The foot of a point on a sheet by Newton from (U, V) (refineOnGrid), its parameters
// brought next to the start across the seam of a closed grid; a plane in closed form.
struct Foot {
  R8 U, V;
  R8 distance;
};
std::optional<Foot> footFrom(const Sheet& s, const Point3& p, R8 U, R8 V);
// The nearest point of the whole sheet (nearestOnGrid).
std::optional<Foot> footAnywhere(const Sheet& s, const Point3& p);

// ---- points of two sheets ----
struct Sample {
  Point3 p;
  std::array<R8, 4> x;  // (U, V) on sheet A, (U, V) on sheet B
  R8 s = 0;             // the branch's own parameter where it has one
};

inline constexpr R8 kSingular = 0.01;

// What a corrector keeps fixed besides A(x) = B(x).
struct Constraint {
  int fixed = -1;  // >= 0: x[fixed] = value
  R8 value = 0;
  Point3 q{}, t{};  // fixed < 0: (A(x) - q) . t = 0
};
class Pair {
 public:
  Pair(const Sheet& a, const Sheet& b) : a_(a), b_(b) {}
  const Sheet& side(int k) const { return k == 0 ? a_ : b_; }
  // Newton on A(x) - B(x) = 0 and the constraint from x; nullopt without convergence.
  std::optional<Sample> correct(const std::array<R8, 4>& x, const Constraint& c) const;
  // Least-norm Newton on A(x) = B(x) alone (seeds).
  std::optional<Sample> settle(const std::array<R8, 4>& x) const;
  // Unit tangent of the intersection at x (nA x nB); nullopt where the sheets are tangent
  // (their normals less than kSingular radians apart), where marching stops.
  std::optional<Point3> tangent(const std::array<R8, 4>& x) const;

 private:
  const Sheet& a_;
  const Sheet& b_;
};

// Where a coordinate (index into Sample::x) reaches a value, at a fraction of a step.
struct Cut {
  R8 lambda;
  int index;
  R8 value;
};

// ---- branches ----
// A point between two consecutive samples of a branch at fraction f.
using Between = std::function<std::optional<Sample>(const Sample&, const Sample&, R8)>;
struct Branch {
  std::vector<Sample> samples;
  bool closed = false;
};
// The corrector between two samples: from the blend of their parameters, on the plane
// normal to their chord through the blend of their points.
Between betweenOn(const Pair& pair);

// Marching (step control: turning <= pi/32 and chord error <= TOL(1)/4 per step) from a
// seed both ways to the domain's boundary, to the seed again (a loop), or to a point where
// the sheets are tangent or Newton fails (singular: the branch is kept as far as it got).
struct Traced {
  Branch branch;
  bool singular = false;
};
std::optional<Traced> march(const Pair& pair, const Sample& seed);

// Seeds of the intersection of two sheets: subdivision of both domains pruned by the
// Bezier hulls, Newton from each small pair of pieces that still meet.  A plane is pruned
// by the signed distance of the other sheet's hull.
std::vector<Sample> seeds(const Pair& pair);
// False when the hulls of the two domains cannot meet (within TOL(1)).
bool mayMeet(const Pair& pair);
// True when the point lies within distance of a branch's chords.
bool onBranch(const Branch& b, const Point3& p, R8 distance);

// Every branch of the intersection inside both domains; singular set when a branch stopped
// at a tangency or a seed could not be followed.
struct Intersection {
  std::vector<Branch> branches;
  bool singular = false;
};
Intersection intersect(const Pair& pair);

// ---- a line against a sheet ----
struct LineHit {
  R8 U, V, t;        // global parameters on the sheet, line parameter
  Point3 p, normal;  // the point, the unit normal Su x Sv (a plane: U x V)
};
struct LineHits {
  std::vector<LineHit> hits;  // sorted by t
  bool tangent = false;       // a hit where the line touches the sheet or lies on it
};
// The hits of the line P + t D (D unit) with the sheet inside its domain: a plane in closed
// form (parallel: no hit, tangent when within TOL(1) of it), a grid by subdivision of its
// cells pruned by their hulls grown by TOL(1)/10 + slack, and Newton in (U, V, t).
LineHits lineHits(const Sheet& s, const Point3& p, const Point3& d, R8 slack = 0.0);
// Gauss-Newton in (U, V, t) on S(U, V) = P + t D from (U, V, t), as lineHits settles each of
// its leaves: the hit appended to `out` (its parameters wrapped or clamped into the domain,
// tangent set where the line runs along the sheet there) unless it lies outside the domain
// or within 1e-7 of the sheet's size of a hit already there.  U, V, t are left where the
// iterations stopped (not wrapped).
enum class LineSettle { kAdded, kKnown, kOutside, kFailed };
LineSettle settleLineHit(const Sheet& s, const Point3& p, const Point3& d, R8& U, R8& V, R8& t, LineHits& out);

// ---- a curve of SpaceArcs against a sheet ----
struct CurveHit {
  I4 arc;            // arc number in the record, from 1
  R8 t;              // its parameter
  R8 U, V;           // global parameters on the sheet
  Point3 p, normal;  // the point, the sheet's unit normal there
  bool tangent;      // the curve runs along the sheet there
};
struct CurveHits {
  std::vector<CurveHit> hits;  // in curve order (arc, t)
  bool tangent = false;
};
// The crossings of every arc of a curve record of kind 247 with a grid sheet inside its
// domain: subdivision of arc x cell pieces pruned by their Bezier hulls (grown by TOL(1)/10
// + slack), Newton in (t, U, V) from each pair of small pieces that still meet; points
// closer than 1e-7 of the sheet's size are one crossing.  nullopt for an unreadable record.
std::optional<CurveHits> curveHits(const Sheet& s, const void* curve, R8 slack = 0.0);

// ---- curves on the supports ----
// The branch as a curve record (249) on side k of the pair: split at the cell borders of a
// grid, each run fitted by least squares with its ends kept (order <= 10), halved until its
// image deviates from the branch, normal to it, by at most TOL(2)/100 at the samples and at
// a third and two thirds of the way between them (the branch's own points);
// nullopt when no fit is found.
std::optional<Words> sideCurve(const Branch& b, const Pair& pair, int k, const Between& between);
// Appends one UvArc of cell (iu, iv) with the power coefficients of u and v (equal counts,
// constant first) to a curve record's words, its sampling hint from its image.
void appendUvArc(Words& curve, I4 iu, I4 iv, const std::vector<R8>& u, const std::vector<R8>& v,
                 const Support& support);

// ---- table sets ----
struct SupportSet {
  V base;
  I4& handle;
  I4& position;
  I4& endPosition;
  I4& capacity;
};
// Both sides of every branch into the two sets (n := the curves written); a branch whose
// curves cannot be fitted is left out and `incomplete` set.  0 or 36.
I4 writeCurves(const Pair& pair, const std::vector<Branch>& branches, const SupportSet& first, const SupportSet& second,
               I4& n, bool& incomplete);
// The depth of the general-method bracket (wscond +1, wscont -1).
I4& generalMethodDepth();
struct PlaneSet {
  V base;
  I4& handle;
  I4& position;
  I4& capacity;
};
// Writes the curves into the set with their whole-curve CurveLimits; 0 or 36.
I4 writeSet(const SupportSet& set, std::span<const Words> curves);
I4 writeSet(const SupportSet& set, const std::vector<Words>& curves);
// Writes the 9-word PlaneSectionRecords; 0 or 36.
I4 writePlaneSet(const PlaneSet& set, const std::vector<std::array<R8, 9>>& records);
// The curves of a set, as the set describes them (n records from word position + 1).
std::vector<Words> readSet(const SupportSet& set, I4 n);

// Words (from 1) of a table set's base: the address of word w.
inline std::byte* baseWord(V base, I4 w) { return static_cast<std::byte*>(base) + std::ptrdiff_t(w - 1) * 8; }

}  // namespace geo::ix
