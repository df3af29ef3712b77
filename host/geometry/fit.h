// Polynomial fitting of the stand-in's geometry: Chebyshev interpolation in the power basis.
#pragma once

#include <vector>

#include "platform/types.h"

namespace geo {

namespace cheb {
// The n Chebyshev points of [0, 1] at which an interpolant of order n takes its values.
const R8* points(I4 n);
// The power coefficients of the interpolant of order n of the values at points(n).
std::vector<R8> fromValues(const R8* values, I4 n);
}  // namespace cheb

// Power-basis coefficients (constant first, t in [0, 1]) of the polynomial of order n
// (degree n - 1) that interpolates f at the n Chebyshev points of [0, 1], f called at each
// point once, in their order.
template <class F>
std::vector<R8> chebyshevInterpolant(F&& f, I4 n) {
  if (n < 1) return {};
  constexpr I4 kOnStack = 32;
  R8 stack[kOnStack];
  std::vector<R8> heap;
  R8* values = stack;
  if (n > kOnStack) {
    heap.resize(std::size_t(n));
    values = heap.data();
  }
  const R8* x = cheb::points(n);
  for (I4 k = 0; k < n; ++k) values[k] = f(x[k]);
  return cheb::fromValues(values, n);
}

// Cosine and sine of theta0 + (theta1 - theta0) t interpolated with order n, in long double
// (the models' grids and circles); the arc should not exceed a quarter turn for the
// accuracy of the host's records.
struct TrigPair {
  std::vector<R8> cos, sin;
};
TrigPair trigInterpolant(R8 theta0, R8 theta1, I4 n);

// Order of the host's conic and surface fits: 10 per quarter turn.
inline constexpr I4 kFitOrder = 10;

}  // namespace geo
