// Splines turned into polynomial arcs: the spline table (rbcstr), one arc of it in the power
// basis (rbcpol), the arc and local parameter of a spline parameter (parpnu) and the first
// knot interval a support direction uses (idebvn).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/fit.h"
#include "geometry/kernel.h"
#include "geometry/splinetable.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"

namespace {

using geo::SplineTableHead;

constexpr I4 kIerGeometry = 23, kIerKind = 27;
constexpr I4 kRowBytes = 8;
constexpr I4 kMaxOrder = SplineTableHead::kMaxDegree + 1;
// Samples of a rational arc against its interpolant.
constexpr I4 kRationalChecks = 33;

I4 fail(I ier, I4 code) {
  ier = code;
  return 1;
}

// Binomial coefficients C(n, k) for n up to the largest order.
R8 binomial(I4 n, I4 k) {
  static const auto table = [] {
    std::array<std::array<R8, kMaxOrder + 1>, kMaxOrder + 1> c{};
    for (I4 i = 0; i <= kMaxOrder; ++i) {
      c[std::size_t(i)][0] = 1.0;
      for (I4 j = 1; j <= i; ++j)
        c[std::size_t(i)][std::size_t(j)] =
            c[std::size_t(i - 1)][std::size_t(j - 1)] + (j < i ? c[std::size_t(i - 1)][std::size_t(j)] : 0.0);
    }
    return c;
  }();
  return table[std::size_t(n)][std::size_t(k)];
}

// The p + 1 Bezier control values of one coordinate on the arc [U[i], U[i + 1]] of a spline
// of degree p (control values c, one per control point), by its blossom: control value j is
// f(a, ..., a, b, ..., b) with p - j arguments a = U[i] and j arguments b = U[i + 1], each
// level of de Boor's recursion taking its own argument.
std::vector<R8> bezierValues(const std::vector<R8>& U, I4 p, I4 i, const std::vector<R8>& c) {
  std::vector<R8> out(std::size_t(p) + 1);
  const R8 a = U[std::size_t(i)], b = U[std::size_t(i) + 1];
  std::vector<R8> d(std::size_t(p) + 1);
  for (I4 j = 0; j <= p; ++j) {
    for (I4 q = 0; q <= p; ++q) d[std::size_t(q)] = c[std::size_t(i - p + q)];
    for (I4 r = 1; r <= p; ++r) {
      const R8 t = r <= p - j ? a : b;
      for (I4 q = p; q >= r; --q) {
        const I4 g = i - p + q;
        const R8 lo = U[std::size_t(g)], hi = U[std::size_t(g + p - r + 1)];
        const R8 alpha = (t - lo) / (hi - lo);
        d[std::size_t(q)] = (1.0 - alpha) * d[std::size_t(q - 1)] + alpha * d[std::size_t(q)];
      }
    }
    out[std::size_t(j)] = d[std::size_t(p)];
  }
  return out;
}

// Bernstein control values of degree p as power coefficients on [0, 1]:
// a_k = C(p, k) sum over j <= k of C(k, j) (-1)^(k - j) b_j.
std::vector<R8> powerOf(const std::vector<R8>& b) {
  const I4 p = I4(b.size()) - 1;
  std::vector<R8> a(b.size(), 0.0);
  for (I4 k = 0; k <= p; ++k) {
    R8 s = 0.0;
    for (I4 j = 0; j <= k; ++j) s += binomial(k, j) * (((k - j) & 1) ? -1.0 : 1.0) * b[std::size_t(j)];
    a[std::size_t(k)] = binomial(p, k) * s;
  }
  return a;
}

R8 bernstein(const std::vector<R8>& b, R8 t) {
  const I4 p = I4(b.size()) - 1;
  R8 s = 0.0;
  for (I4 j = 0; j <= p; ++j) s += binomial(p, j) * std::pow(t, j) * std::pow(1.0 - t, p - j) * b[std::size_t(j)];
  return s;
}

R8 horner(const R8* c, I4 n, R8 t) {
  R8 v = 0.0;
  for (I4 k = n - 1; k >= 0; --k) v = v * t + c[k];
  return v;
}

}  // namespace

extern "C" {

I4 rbcstr(cI dimension, cI np, const R8* points, cI /*k4*/, cR /*k5*/, cI degree, cV aux1, cI /*k8*/, cI /*k9*/,
          cV /*aux2*/, const R8* knots, I table, I ier) {
  SplineTableHead h{dimension, np, degree, 0, 0, 0};
  table = 0;
  if (h.dimension < 1 || h.dimension > 3 || h.degree < 0 || h.degree > SplineTableHead::kMaxDegree ||
      h.points <= h.degree || !points || !knots)
    return fail(ier, kIerKind);
  h.knots = h.points + h.degree + 1;
  if (!geo::knotsIncrease(knots, h.knots)) return fail(ier, kIerKind);
  std::vector<R8> weights(std::size_t(h.points), 1.0);
  const R8* given = static_cast<const R8*>(aux1);
  if (given && given[0] > 0.0) {
    h.rational = 1;
    for (I4 j = 0; j < h.points; ++j) {
      if (!(given[j] > 0.0) || !std::isfinite(given[j])) return fail(ier, kIerKind);
      weights[std::size_t(j)] = given[j];
    }
  }
  for (I4 k = 0; k < h.points * h.dimension; ++k)
    if (!std::isfinite(points[k])) return fail(ier, kIerKind);

  std::vector<std::uint64_t> rows(std::size_t(h.rows()), 0);
  rec::store(rows.data(), h);
  for (I4 k = 1; k <= h.knots; ++k) rec::setF64w(rows.data(), SplineTableHead::knotRow(k), knots[k - 1]);
  for (I4 j = 1; j <= h.points; ++j) {
    for (I4 c = 1; c <= h.dimension; ++c)
      rec::setF64w(rows.data(), h.pointRow(j, c), points[(j - 1) * h.dimension + c - 1]);
    rec::setF64w(rows.data(), h.weightRow(j), weights[std::size_t(j - 1)]);
  }
  I4 handle = 0, e = 0;
  if (yutini(kRowBytes, h.rows(), handle, e) != 0) return fail(ier, e == 36 ? 36 : kIerKind);
  if (yutwri(handle, 1, h.rows(), rows.data(), e) != 0) {
    yutend(handle, e);
    return fail(ier, kIerKind);
  }
  table = handle;
  ier = 0;
  return 0;
}

I4 rbcpol(cV contents, cI k, cI degree, R8* coefficients, cI /*k5*/, I ier) {
  const auto s = geo::readSpline(contents);
  if (!s || degree != s->head.degree) return fail(ier, kIerKind);
  const SplineTableHead& h = s->head;
  const I4 p = h.degree, m = p + 1, dim = h.dimension;
  const std::vector<I4> arcs = geo::arcIntervals(s->knots.data(), h.knots, m);
  if (k < 1 || k > I4(arcs.size())) return fail(ier, kIerKind);
  const I4 i = arcs[std::size_t(k - 1)];

  // Homogeneous control values: w x per coordinate, then w.
  std::vector<std::vector<R8>> bez;
  for (I4 c = 0; c < dim; ++c) {
    std::vector<R8> values(std::size_t(h.points));
    for (I4 j = 0; j < h.points; ++j)
      values[std::size_t(j)] = s->weights[std::size_t(j)] * s->points[std::size_t(j * dim + c)];
    bez.push_back(bezierValues(s->knots, p, i, values));
  }
  const std::vector<R8> w = bezierValues(s->knots, p, i, s->weights);
  const bool polynomial =
      std::all_of(w.begin(), w.end(), [&](R8 x) { return std::fabs(x - w[0]) <= 1e-14 * std::fabs(w[0]); });

  const std::size_t order = std::size_t(m);
  std::vector<R8> out(order * std::size_t(dim));
  if (polynomial) {
    for (I4 c = 0; c < dim; ++c) {
      std::vector<R8> b = bez[std::size_t(c)];
      for (R8& x : b) x /= w[0];
      const std::vector<R8> a = powerOf(b);
      for (std::size_t q = 0; q < order; ++q) out[std::size_t(c) * order + q] = a[q];
    }
  } else {
    // The rational arc interpolated at order m, within TOL(1)/10 of the arc.
    R8 worst = 0.0;
    for (I4 c = 0; c < dim; ++c) {
      const auto& b = bez[std::size_t(c)];
      auto f = [&](R8 t) { return bernstein(b, t) / bernstein(w, t); };
      const std::vector<R8> a = geo::chebyshevInterpolant(f, m);
      for (std::size_t q = 0; q < order; ++q) out[std::size_t(c) * order + q] = a[q];
    }
    for (I4 q = 0; q < kRationalChecks; ++q) {
      const R8 t = R8(q) / (kRationalChecks - 1);
      R8 d2 = 0.0;
      for (I4 c = 0; c < dim; ++c) {
        const R8 d = horner(out.data() + c * m, m, t) - bernstein(bez[std::size_t(c)], t) / bernstein(w, t);
        d2 += d * d;
      }
      worst = std::max(worst, std::sqrt(d2));
    }
    if (!(worst <= 0.1 * geo::tol(1))) return fail(ier, kIerGeometry);
  }
  std::copy(out.begin(), out.end(), coefficients);
  ier = 0;
  return 0;
}

I4 parpnu(cI m, const R8* knots, cI count, cI /*k4*/, I arc, R local, cR t, I ier) {
  const I4 order = m, K = count;
  const R8 at = t;
  if (order < 1 || K < 2 * order || !knots || !geo::knotsIncrease(knots, K)) return fail(ier, kIerKind);
  const std::vector<I4> arcs = geo::arcIntervals(knots, K, order);
  if (arcs.empty()) return fail(ier, kIerKind);
  const R8 lo = knots[order - 1], hi = knots[K - order];
  const R8 slack = 1e-12 * (hi - lo);
  if (!(at >= lo - slack && at <= hi + slack)) return fail(ier, kIerGeometry);
  const R8 x = std::clamp(at, lo, hi);
  std::size_t found = 0;
  for (std::size_t a = 0; a < arcs.size(); ++a)
    if (knots[arcs[a]] <= x) found = a;
  const I4 i = arcs[found];
  const R8 a0 = knots[i], a1 = knots[i + 1];
  arc = I4(found) + 1;
  local = std::clamp((x - a0) / (a1 - a0), 0.0, 1.0);
  ier = 0;
  return 0;
}

I4 idebvn(cI degree, cI distinctKnots, const R8* /*knots*/, const I4* multiplicities, I first, I ier) {
  const I4 p = degree, n = distinctKnots;
  I4 sum = 0;
  for (I4 i = 1; i <= n && multiplicities; ++i) {
    sum += multiplicities[i - 1];
    if (sum > p) {
      first = i;
      ier = 0;
      return 0;
    }
  }
  first = 0;
  return fail(ier, kIerKind);
}

}  // extern "C"
