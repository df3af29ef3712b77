// Plane sections of quadrics (internal to the stand-in): the branches of a section as
// conics of a frame or segments, trimmed to a cylinder's or cone's ranges, sampled and
// laid on the supports.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "intersect.h"
#include "kernel.h"
#include "platform/records.h"
#include "platform/types.h"

namespace geo::sec {

inline constexpr R8 kTwoPi = 6.283185307179586;
// Section kinds of the plane methods.
inline constexpr I4 kCircle = 1, kArc = 2, kHyperbola = 3, kLines = 4, kEllipse = 5, kParabola = 6;

using Section9 = std::array<R8, 9>;

// A branch: a conic in a frame's plane parameters (x' = a cos t, b sin t; a cosh t, b sinh
// t; a t^2, a t; turned by phi but for a circle), or a segment P + t D, over [t1, t2].
struct Piece {
  bool straight = false;
  R8 e = 0, cx = 0, cy = 0, a = 0, phi = 0, t1 = 0, t2 = 0;
  Point3 d{}, p{};
};
// The frame F: U, V in the cutting plane, W = U x V, the origin.
struct Frame {
  Point3 u{}, v{}, w{}, o{};
  rec::PlaneRecord plane() const { return {o[0], u[0], v[0], o[1], u[1], v[1], o[2], u[2], v[2]}; }
};
// A conic's centre and axes in space.
struct Axes {
  Point3 centre, e1, e2;
};
Axes axesOf(const Piece& c, const Frame& f);
Point3 pointOf(const Piece& c, const Frame& f, R8 t);
// The same from the conic's axes in space (axesOf), made once for many points.
Point3 pointOn(const Piece& c, const Axes& x, R8 t);
// A lower bound of the distance from x to a closed conic whose axes in space are
// orthonormal (its points lie between b and a from its centre); 0 for another piece.
R8 distanceBelow(const Piece& c, const Axes& x, const Point3& p);
// The points of a closed conic (an ellipse or circle) at the m + 1 parameters ta + (tb -
// ta) k / m into out, the cosine and sine of each turned from the last by the step's; each
// within conicStepSlack of pointOn's.  False, out untouched, for another piece or m < 1.
bool conicSteps(const Piece& c, const Axes& x, R8 ta, R8 tb, I4 m, Point3* out);
R8 conicStepSlack(const Piece& c, const Axes& x);
// The PlaneSectionRecord of a piece (a segment with the straight tag).
Section9 recordOf(const Piece& c);

// A cylinder or cone (zone 51 kinds 7, 9): ends, unit axis, length, radii, the reference
// made normal to the axis, the angular range.
struct Revolution {
  Point3 a, b, axis;
  R8 length, ra, rb;
  Point3 reference;
  R8 theta0, theta1;
};
std::optional<Revolution> revolutionOf(const void* description);
// The angle of a point around the axis from the reference, in [theta0, theta0 + 2 pi).
R8 angleAround(const Revolution& r, const Point3& x);

// The section of a sphere, cylinder or cone by a plane, limited to the axial range.
struct Section {
  Frame frame;
  I4 kind = kCircle;
  std::vector<Piece> pieces;
  I4 ier = 0;  // 0, 6 empty, 23 tangent, 27 kind not served
};
Section section(const void* planeRecord, const void* description);
// The parts of a piece within a revolution's axial range [0, length] and within its
// angular range (the piece's own parameter range [lo, hi] searched for the first).
std::vector<Piece> trimAxial(const Piece& c, const Frame& f, const Revolution& r, R8 lo, R8 hi);
std::vector<Piece> trimAngular(const Piece& c, const Frame& f, const Revolution& r);
// Parameters along a piece with chord error below `chord` (TOL(1)/8 by default) and
// turning below pi/64.
std::vector<R8> sampling(const Piece& c, const Frame& f);
std::vector<R8> sampling(const Piece& c, const Frame& f, R8 chord);
// The piece as curves of kind 249 on both sides of the pair, each within TOL(2)/100 of the
// piece: on a plane the conic in its parameters (order 10 per quarter turn of a closed
// conic, a segment straight); on a grid the feet of the piece cut at the cell borders, each
// run the straight arc between its ends where that lies on the piece (an iso line where
// the plane is normal to the axis, a generator where it is parallel), else the order-10
// interpolant of the feet, halved as needed.  nullopt when a point of the piece has no foot
// within TOL(2)/100 or no fit is found.  With the canonical description of the grid side
// (a cylinder or cone), the grid parameters of the piece's points are taken from its canonical
// parameters in closed form (kept where the grid's point lies within TOL(2)/10^4 of the
// piece's, else polished by Newton), not searched on the patches.
std::optional<std::pair<Words, Words>> curvesOf(const Piece& piece, const Frame& frame, const ix::Pair& pair,
                                                const void* description = nullptr);
// The section of a sphere's grid by a plane in closed form: the circle as curves on the
// grid and on the plane (in that order), laid as curvesOf lays them.  Served where the
// grid's element carries a sphere's description (zone 51) that the grid fits (vercan), the
// grid is the whole sphere and its domain is not restricted, the plane cuts a circle and
// the circle passes clear of the poles (farther than TOL(1) and a hundredth of the radius);
// nullopt elsewhere, where the general method is to run.
std::optional<std::pair<Words, Words>> sphereCircle(const ix::Sheet& grid, const ix::Sheet& plane);

}  // namespace geo::sec
