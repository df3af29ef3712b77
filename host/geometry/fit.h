// Polynomial fitting of the stand-in's geometry: Chebyshev interpolation in the power basis.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"

namespace geo {

// Power-basis coefficients (constant first, t in [0, 1]) of the polynomial of order n
// (degree n - 1) that interpolates f at the n Chebyshev points of [0, 1].
std::vector<R8> chebyshevInterpolant(const std::function<R8(R8)>& f, I4 n);

// Cosine and sine of theta0 + (theta1 - theta0) t interpolated with order n; the arc
// should not exceed a quarter turn for the accuracy of the host's records.
struct TrigPair {
  std::vector<R8> cos, sin;
};
TrigPair trigInterpolant(R8 theta0, R8 theta1, I4 n);

// Order of the host's conic and surface fits: 10 per quarter turn.
inline constexpr I4 kFitOrder = 10;

}  // namespace geo
