// Surfaces offset along their unit normal (internal to the stand-in): the exact offset of a
// patch grid and a patch grid fitted to it, for the searches that need a grid to subdivide.
#pragma once

#include <optional>

#include "feet.h"
#include "kernel.h"
#include "platform/types.h"

namespace geo {

// Point, first derivatives and unit normal of the grid's surface offset by d at global
// (U, V): S + d n and its derivatives through those of n (from the second derivatives of
// S).  nullopt where Su x Sv vanishes.
struct OffsetJet {
  Point3 p, su, sv, n;
};
std::optional<OffsetJet> offsetJet(const Grid& g, R8 U, R8 V, R8 d);

// A patch grid of the same cells following the offset surface: per cell a tensor Chebyshev
// interpolant made exact along the cell's sides (so that neighbouring cells meet as the
// offset's own sides do), of the cell's own order along a direction where the normal does
// not turn and of order max(order, 10) (at most 21) where it does; the cells' boxes and
// the surface box written (no sampling counts).
// `deviation` is the largest distance from the exact offset at the midpoints between the
// nodes.  nullopt where a normal vanishes.
struct FittedOffset {
  Words record;
  R8 deviation;
};
std::optional<FittedOffset> fitOffset(const Grid& g, R8 d);

}  // namespace geo
