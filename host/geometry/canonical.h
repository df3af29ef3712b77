// How a patch grid carries the parameters of its canonical description (internal to the
// stand-in).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "intersect.h"
#include "platform/types.h"

namespace geo {

// The surface direction (0 u, 1 v) carrying each canonical parameter (0 p, 1 q, as
// canonicalOf gives them), whether the parameter increases along it, and its values at the
// cell borders of that direction (angles unwrapped along the borders).
struct CanonicalMapping {
  I2 kind = 0;
  int dir[2] = {0, 1};
  bool sense[2] = {true, true};
  std::vector<R8> knots[2];
};
// nullopt for a plane, a kind without canonical parameters or a grid whose points have none.
std::optional<CanonicalMapping> mappingOf(const ix::Sheet& s, const void* description);
// The grid's global (U, V) of canonical parameters (p, q), each taken linearly between the
// knots about it (an angle first brought into the grid's angular span); nullopt outside the
// grid's span.  Exact where the grid's cells are linear in the canonical parameters, as the
// grids of cylinders and cones made of trigonometric interpolants are within their fit.
std::optional<std::array<R8, 2>> gridParameters(const CanonicalMapping& m, R8 p, R8 q);

}  // namespace geo
