// Real roots of polynomials in the power basis (internal to the stand-in).
#pragma once

#include <vector>

#include "platform/types.h"

namespace geo {

// The real roots of the polynomial of n coefficients (constant first) in [lo, hi], in
// increasing order: the interval cut at the roots of the derivative (found the same way)
// into monotone pieces, each sign change refined by Newton kept in its bracket.  A root
// where the polynomial only touches zero is found when it is exact; stationaryPoints gives
// the places to test for such touching.
std::vector<R8> realRoots(const R8* c, I4 n, R8 lo, R8 hi);
// The roots of the derivative in [lo, hi].
std::vector<R8> stationaryPoints(const R8* c, I4 n, R8 lo, R8 hi);
// The real roots of c0 + c1 x + c2 x^2 in increasing order, in the stable closed form (a
// double root once); a vanishing c2 leaves the linear root.
std::vector<R8> quadraticRoots(R8 c0, R8 c1, R8 c2);

}  // namespace geo
