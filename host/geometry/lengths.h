// Bounds of the lengths of arcs for the tests against a threshold (internal to the
// stand-in), beside the measures of kernel.h.
#pragma once

#include <optional>

#include "kernel.h"
#include "platform/types.h"

namespace geo {

// A bound from above of the length of a UvArc's image between t0 and t1 (either order): the
// range times the image's speed at its middle, plus a bound of the image's second
// derivative there (from the arc's and the cell's coefficients term by term) times a
// quarter of the range squared: close for short ranges.  nullopt for an unreadable arc or
// an arc outside its support's grid.
std::optional<R8> uvArcLengthAtMost(const Support& s, const void* arc, R8 t0, R8 t1);
// For a comparison with `least`, as uvArcLengthUpTo (the answer is below `least` exactly
// when the length is): the chord where it reaches `least` (as there), else that bound where
// it falls clearly below `least`, else uvArcLengthUpTo's answer.
R8 uvArcLengthBelow(const Support& s, const void* arc, R8 t0, R8 t1, R8 least);

}  // namespace geo
