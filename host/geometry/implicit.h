// Cylinders, cones, spheres and tori of zone-51 descriptions as implicit surfaces (internal
// to the stand-in).
#pragma once

#include <optional>
#include <vector>

#include "eval.h"
#include "platform/types.h"

namespace geo {

inline constexpr R8 kRangeTurn = 6.283185307179586;

// An angle range.
struct Range {
  R8 from, to;
  bool full() const { return to - from >= kRangeTurn - 1e-12; }
  // an angle brought into [from, from + 2 pi) is in the range within slack
  bool holds(R8 a, R8 slack) const {
    if (full()) return true;
    return (a >= from - slack && a <= to + slack) || a >= from + kRangeTurn - slack;
  }
};

struct Revolved {
  I2 kind;
  Point3 centre, axis;  // the axis point (A for cylinders and cones) and unit axis
  R8 length = 0;        // cylinder, cone: |B - A|
  R8 ra = 0, rb = 0;    // cylinder, cone radii; sphere ra; torus ra tube, rb major
  Range first{}, second{};  // angle ranges: cylinder/cone around the axis; sphere azimuth,
                            // polar; torus around the axis, around the tube
};
// A description of kind 5, 7, 9 or 11; nullopt for another kind or a degenerate one.
std::optional<Revolved> revolvedOf(const void* description);

// The implicit equation of the surface along P + s e (e unit), a polynomial in s (power
// coefficients, constant first; zero on the surface): the squared distance to the axis (to
// the centre for a sphere) less the squared radius there, quadratic; the torus's quartic.
std::vector<R8> implicitAlong(const Revolved& c, const Point3& p, const Point3& e);

}  // namespace geo
