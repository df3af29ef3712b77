// Patch polynomials: a patch seen along a direction, its restriction to a border line, and
// the zeros of a one-variable polynomial on an interval.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "host.h"
#include "maths/vec.h"
#include "platform/maths.h"
#include "shared/blocks.h"

using namespace k7maths;

namespace {

constexpr I4 kMaxOrder = 21;
constexpr I4 kMaxZeroOrder = 64;  // largest order ynozf1 samples

bool orderOk(I4 k) { return k >= 1 && k <= kMaxOrder; }

// The one-variable polynomial layout: the order as a 32-bit integer in the first word,
// the coefficients from word 2.
constexpr std::size_t kPolynomialOrderByte = 0;
constexpr std::size_t kPolynomialCoefficientsByte = 8;

// A zero in [lo, hi] where the values at the ends have opposite signs (flo at lo), by bisection
// until the bracket is no longer than tol.
R8 bisect(Ynozf1Evaluator f, const void* poly, R8 lo, R8 hi, R8 flo, R8 tol) {
  for (int iteration = 0; iteration < 200 && hi - lo > tol; ++iteration) {
    const R8 mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    const R8 fm = f(poly, mid);
    if (fm == 0.0) return mid;
    if ((fm < 0.0) == (flo < 0.0)) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

}  // namespace

extern "C" {

I4 ynucpp(cI /*k1*/, cI /*k2*/, cI /*k3*/, const I4* orders, const R8* coefficients, const R8* normal, I4* ordersOut,
          R8* result, I ier) {
  const I4 ku = orders[0], kv = orders[1];
  if (!orderOk(ku) || !orderOk(kv)) {
    ier = kBadArgument;
    return 1;
  }
  const Vec3 n = Vec3::load(normal);
  const I4 cells = ku * kv;
  // In index order, so that result may overlay the x block.
  for (I4 i = 0; i < cells; ++i)
    result[i] = n.x * coefficients[i] + n.y * coefficients[cells + i] + n.z * coefficients[2 * cells + i];
  ordersOut[0] = ku;
  ordersOut[1] = kv;
  ier = 0;
  return 0;
}

I4 ynuepp(cI /*k1*/, cI /*k2*/, const I4* orders, const R8* block, cI /*k5*/, cI fixed, cR value, I unused,
          I orderOut, R8* border, I ier) {
  const I4 ku = orders[0], kv = orders[1], which = fixed;
  const R8 w = value;
  if (!orderOk(ku) || !orderOk(kv) || (which != 1 && which != 2)) {
    ier = kBadArgument;
    return 1;
  }
  auto c = [&](I4 i, I4 j) { return block[j * ku + i]; };  // (i, j) from 0, u fastest
  std::array<R8, kMaxOrder> out{};
  I4 order;
  if (which == 1) {
    // u = w: a polynomial in v.
    order = kv;
    for (I4 j = 0; j < kv; ++j) {
      R8 r = c(ku - 1, j);
      for (I4 i = ku - 2; i >= 0; --i) r = r * w + c(i, j);
      out[j] = r;
    }
  } else {
    order = ku;
    for (I4 i = 0; i < ku; ++i) {
      R8 r = c(i, kv - 1);
      for (I4 j = kv - 2; j >= 0; --j) r = r * w + c(i, j);
      out[i] = r;
    }
  }
  for (I4 k = 0; k < order; ++k) border[k] = out[k];
  orderOut = order;
  unused = 0;
  ier = 0;
  return 0;
}

I4 ynucvc(cI /*mode*/, const R8* first, const R8* second, cR a, cR b, cR tolNormal, cR tolMetric, R curvature,
          I ier) {
  const Vec3 su = Vec3::load(first), sv = Vec3::load(first + 3);
  const Vec3 suu = Vec3::load(second), suv = Vec3::load(second + 3), svv = Vec3::load(second + 6);
  const R8 x = a, y = b;
  const Vec3 c = cross(su, sv);
  const R8 l = norm(c);
  const R8 metric = dot(su, su) * x * x + 2.0 * dot(su, sv) * x * y + dot(sv, sv) * y * y;
  if (!(l > tolNormal) || !(metric > tolMetric)) {
    ier = kNullVector;
    return 1;
  }
  const Vec3 n = c * (1.0 / l);
  curvature = (dot(suu, n) * x * x + 2.0 * dot(suv, n) * x * y + dot(svv, n) * y * y) / metric;
  ier = 0;
  return 0;
}

R8 ynf1po(cV polynomial, cR t) {
  const I4 n = rec::i32at(polynomial, kPolynomialOrderByte);
  const R8 x = t;
  if (n < 1) return 0.0;
  R8 r = rec::f64at(polynomial, kPolynomialCoefficientsByte + 8 * std::size_t(n - 1));
  for (I4 k = n - 2; k >= 0; --k) r = r * x + rec::f64at(polynomial, kPolynomialCoefficientsByte + 8 * std::size_t(k));
  return r;
}

I4 ynozf1(cV polynomial, Ynozf1Evaluator evaluate, cI /*k3*/, cR tol, const R8* interval, cI /*k6*/, I count,
          R8* extra, R8* zeros, I ier) {
  const I4 room = count;
  const R8 tolerance = tol, a = interval[0], b = interval[1];
  const I4 n = rec::i32at(polynomial, kPolynomialOrderByte);
  if (room < 1 || !(b > a) || evaluate == nullptr || n < 1 || n > kMaxZeroOrder) {
    ier = kBadArgument;
    return 1;
  }
  const I4 steps = 64 * n;
  std::vector<R8> t(steps + 1), f(steps + 1);
  bool vanishes = true;
  for (I4 k = 0; k <= steps; ++k) {
    t[k] = k == steps ? b : a + (b - a) * (R8(k) / steps);
    f[k] = evaluate(polynomial, t[k]);
    if (!(std::fabs(f[k]) <= tolerance)) vanishes = false;
  }
  extra[0] = f[0];
  extra[1] = f[steps];
  if (vanishes) {
    count = 0;
    ier = kZerosInformation;
    return 0;
  }
  // Zeros at exactly-zero samples and in every sign change between samples; an end whose
  // value is within tol of 0 counts as a zero unless a crossing lies next to it.
  auto crossing = [&](I4 k) { return f[k] != 0.0 && f[k + 1] != 0.0 && (f[k] < 0.0) != (f[k + 1] < 0.0); };
  const bool nearStart = f[0] == 0.0 || f[1] == 0.0 || crossing(0);
  const bool nearEnd = f[steps] == 0.0 || f[steps - 1] == 0.0 || crossing(steps - 1);
  std::vector<R8> found;
  found.reserve(steps + 3);
  if (!nearStart && std::fabs(f[0]) <= tolerance) found.push_back(a);
  for (I4 k = 0; k <= steps; ++k) {
    if (f[k] == 0.0)
      found.push_back(t[k]);
    else if (k < steps && crossing(k))
      found.push_back(bisect(evaluate, polynomial, t[k], t[k + 1], f[k], tolerance));
  }
  if (!nearEnd && std::fabs(f[steps]) <= tolerance) found.push_back(b);
  bool information = I4(found.size()) > room;
  for (R8 z : found)
    if (z - a <= tolerance || b - z <= tolerance) information = true;
  const I4 answered = std::min<I4>(room, I4(found.size()));
  for (I4 k = 0; k < answered; ++k) zeros[k] = found[k];
  count = answered;
  ier = information ? kZerosInformation : 0;
  return 0;
}

// The parameter tolerance of a limited surface for a distance: the record head is the word
// before the one given.
R8 tolart(cV surfaceRecordWord2, cR distance) {
  const R8 t = distance;
  const auto* word2 = static_cast<const std::byte*>(surfaceRecordWord2);
  const auto head = rec::load<rec::PatchSurfaceRecord>(word2 - 8);  // nu, nv; the box from word 2
  const rec::XyzBox& box = head.box;
  const R8 d = std::max({R8(box.xmax) - R8(box.xmin), R8(box.ymax) - R8(box.ymin), R8(box.zmax) - R8(box.zmin)});
  const R8 cells = std::max<R8>(head.nu, head.nv);
  const R8 tau = t * cells / std::max(std::isfinite(d) ? d : 0.0, 1e-30);
  if (!(tau >= 1e-12)) return 1e-12;
  return std::min(tau, 0.01);
}

R8 tolard(cV surfaceRecordWord2) {
  host::ensureInit();
  return tolart(surfaceRecordWord2, blk::TOL(1));
}

}  // extern "C"
