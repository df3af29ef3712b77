// Evaluation of the host's geometric records.

#include "geometry/eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>

#include "geometry/owner.h"

namespace geo {

using rec::load;

// Evaluates polynomial patches, arcs, planes, lines and conics straight from their stored records,
// and derives bounds and sampling counts from them. Polynomials are in power form and go through
// hornerOrders, with withCount choosing a fixed-count version for common orders. Patches are
// reduced in one parameter and then the other; CellAtU and CellAtV keep the first reduction so
// that many points can share it. Curve points pass from arc lookup to a header check, then to
// evaluation and, for uv curves, through supportPoint. Hulls convert power coefficients to
// Bernstein form, whose coefficients bound the polynomial on 0..1.
R8 norm(const Point3& a) { return std::sqrt(dot(a, a)); }
R8 distance(const Point3& a, const Point3& b) { return norm(sub(a, b)); }

std::optional<Point3> unit(const Point3& a) {
  const R8 n = norm(a);
  // The negated test catches NaN as well as short vectors, and the limit keeps 1 / n finite.
  // Squaring underflows first for very small input: (1e-200, 0, 0) has norm 0 and gives nullopt.
  if (!(n >= 1e-300) || !std::isfinite(n)) return std::nullopt;
  return scale(a, 1.0 / n);
}

// ---- polynomials ----

namespace {

// k!/(k-d)! for d = 0, 1, 2, exact in double for the orders of the records.
template <int D>
inline R8 falling(I4 k) {
  static_assert(D >= 0 && D <= 2);
  if constexpr (D == 0)
    return 1.0;
  else if constexpr (D == 1)
    return R8(k);
  else
    return R8(k) * R8(k - 1);
}

// Coefficient k (from 0) of a block: of an array, or of consecutive words of a record.
struct Coefficients {
  const R8* c;
  R8 operator()(I4 k) const { return c[k]; }
};
struct RecordWords {
  const std::byte* first;
  R8 operator()(I4 k) const {
    R8 x;
    // Copying the bytes avoids reading a double through a pointer that may not be aligned for one.
    std::memcpy(&x, first + 8 * std::size_t(k), sizeof x);
    return x;
  }
};

// The derivatives of orders Lo..Hi in one pass: out[d - Lo].  Each accumulator takes the
// same operations as hornerDerivative, term k contributing c_k k!/(k-d)! t^(k-d).
// The count is an I4 or, on the paths of the common orders, a std::integral_constant.
template <int Lo, int Hi, class C, class Count = I4>
inline void hornerOrders(C c, Count n, R8 t, R8* out) {
  R8 s[Hi - Lo + 1] = {};
  // For 1 + 2t + 3t^2 at t = 2 the value runs 3, 8, 17 and the first derivative 6, 14. Terms below
  // an order are skipped, not added as zero, because the extra step would multiply the sum by t
  // once too often. A count of 0 leaves zeros.
  for (I4 k = I4(n) - 1; k >= Lo; --k) {
    const R8 ck = c(k);
    if constexpr (Lo <= 0 && 0 <= Hi) s[0 - Lo] = s[0 - Lo] * t + ck * falling<0>(k);
    if constexpr (Lo <= 1 && 1 <= Hi)
      if (k >= 1) s[1 - Lo] = s[1 - Lo] * t + ck * falling<1>(k);
    if constexpr (Lo <= 2 && 2 <= Hi)
      if (k >= 2) s[2 - Lo] = s[2 - Lo] * t + ck * falling<2>(k);
  }
  for (int d = 0; d <= Hi - Lo; ++d) out[d] = s[d];
}

// f(n) with n as a compile-time count for the common orders: 10 (the host's fits and
// circles) and 2 (lines and ruled directions).
template <class F>
inline decltype(auto) withCount(I4 n, F&& f) {
  // The callback must accept both an I4 and an integral_constant, and return the same type for
  // each, since the three returns share one deduced type.
  if (n == 10) return f(std::integral_constant<I4, 10>{});
  if (n == 2) return f(std::integral_constant<I4, 2>{});
  return f(n);
}

}  // namespace

R8 horner(const R8* c, I4 n, R8 t) {
  R8 s = 0.0;
  withCount(n, [&](auto count) { hornerOrders<0, 0>(Coefficients{c}, count, t, &s); });
  return s;
}

R8 hornerDerivative(const R8* c, I4 n, R8 t, I4 d) {
  if (d <= 0) return horner(c, n, t);
  R8 out = 0.0;
  if (d == 1) {
    withCount(n, [&](auto count) { hornerOrders<1, 1>(Coefficients{c}, count, t, &out); });
    return out;
  }
  if (d == 2) {
    withCount(n, [&](auto count) { hornerOrders<2, 2>(Coefficients{c}, count, t, &out); });
    return out;
  }
  // Orders from 3 up build the factor term by term: for d = 3, coefficient 4 is weighted by 4 * 3
  // * 2 = 24. When n <= d no term is left and the result is 0.
  R8 s = 0.0;
  // term k (from 0) contributes c_k k!/(k-d)! t^(k-d)
  for (I4 k = n - 1; k >= d; --k) {
    R8 f = 1.0;
    for (I4 m = 0; m < d; ++m) f *= R8(k - m);
    s = s * t + c[k] * f;
  }
  return s;
}

// out must hold one value for m <= 0, two for m = 1 and three for anything higher; orders above 2
// are not produced.
void hornerJet(const R8* c, I4 n, R8 t, I4 m, R8* out) {
  if (m <= 0)
    out[0] = horner(c, n, t);
  else if (m == 1)
    withCount(n, [&](auto count) { hornerOrders<0, 1>(Coefficients{c}, count, t, out); });
  else
    withCount(n, [&](auto count) { hornerOrders<0, 2>(Coefficients{c}, count, t, out); });
}

R8 polyAt(const void* record, I8 w, I4 n, R8 t, I4 d) {
  R8 c[rec::kMaxArcOrder];
  if (n < 1) return 0.0;
  // The clamp protects the local array c, which is filled just for derivatives of order 3 and up;
  // lower orders read the record in place.
  if (n > rec::kMaxArcOrder) n = rec::kMaxArcOrder;
  const RecordWords words{rec::word(record, w)};
  R8 out = 0.0;
  if (d <= 0)
    withCount(n, [&](auto count) { hornerOrders<0, 0>(words, count, t, &out); });
  else if (d == 1)
    withCount(n, [&](auto count) { hornerOrders<1, 1>(words, count, t, &out); });
  else if (d == 2)
    withCount(n, [&](auto count) { hornerOrders<2, 2>(words, count, t, &out); });
  else {
    std::memcpy(c, rec::word(record, w), sizeof(R8) * std::size_t(n));
    out = hornerDerivative(c, n, t, d);
  }
  return out;
}

// ---- patch cells ----

bool patchReadable(const void* patch) { return rec::patchHeaderValid(load<rec::PatchRecord>(patch)); }

Point3 patchEval(const void* patch, R8 u, R8 v, I4 du, I4 dv) {
  // the point: the jet's rows and columns, the same sums with the counts known
  if (du == 0 && dv == 0) return cellJet(patch, u, v, 0).p;
  const auto p = load<rec::PatchRecord>(patch);
  // Clamping keeps a damaged header from overrunning the array w, which holds one reduced value
  // per row.
  const I4 cu = std::clamp<I4>(p.cu, 1, rec::PatchSurfaceRecord::kMaxOrder);
  const I4 cv = std::clamp<I4>(p.cv, 1, rec::PatchSurfaceRecord::kMaxOrder);
  Point3 out{};
  for (I4 k = 1; k <= 3; ++k) {
    R8 w[rec::PatchSurfaceRecord::kMaxOrder];
    for (I4 j = 1; j <= cv; ++j)
      w[j - 1] = polyAt(patch, rec::PatchRecord::coefWord(cu, cv, 1, j, k), cu, u, du);
    out[k - 1] = hornerDerivative(w, cv, v, dv);
  }
  return out;
}

namespace {

// Stage 1 of a cell's jet: each row's u derivatives 0..M at u into rows[k][a][j].
template <int M, class Count>
void rowsOf(const void* patch, Count cu, I4 cv, R8 u, R8 (&rows)[3][3][rec::PatchSurfaceRecord::kMaxOrder]) {
  for (I4 k = 1; k <= 3; ++k)
    for (I4 j = 1; j <= cv; ++j) {
      R8 d[M + 1];
      hornerOrders<0, M>(RecordWords{rec::word(patch, rec::PatchRecord::coefWord(cu, cv, 1, j, k))}, cu, u, d);
      for (int a = 0; a <= M; ++a) rows[k - 1][a][j - 1] = d[a];
    }
}

// Fills rows for u orders 0..M and leaves higher ones uninitialised, so stage 2 must run with the
// same M or a lower one. The returned cv is the clamped row count that stage 2 needs.
template <int M>
I4 rowsAt(const void* patch, R8 u, R8 (&rows)[3][3][rec::PatchSurfaceRecord::kMaxOrder]) {
  constexpr I4 kMax = rec::PatchSurfaceRecord::kMaxOrder;
  const auto p = load<rec::PatchRecord>(patch);
  const I4 cu = std::clamp<I4>(p.cu, 1, kMax);
  const I4 cv = std::clamp<I4>(p.cv, 1, kMax);
  withCount(cu, [&](auto n) { rowsOf<M>(patch, n, cv, u, rows); });
  return cv;
}

// Stage 2: the v derivatives 0..M - a of the a-th rows at v, as patchEval takes each.
template <int M, class Count>
Jet columnsOf(const R8 (&rows)[3][3][rec::PatchSurfaceRecord::kMaxOrder], Count cv, R8 v) {
  // Derivatives above order M stay zero from this initialisation.
  Jet out{};
  for (std::size_t m = 0; m < 3; ++m) {
    R8 w[M + 1];
    hornerOrders<0, M>(Coefficients{rows[m][0]}, cv, v, w);
    out.p[m] = w[0];
    if constexpr (M >= 1) {
      out.sv[m] = w[1];
      R8 x[M];
      // The first u derivative's rows need v orders up to M - 1 alone, since su and suv are all
      // they supply.
      hornerOrders<0, M - 1>(Coefficients{rows[m][1]}, cv, v, x);
      out.su[m] = x[0];
      if constexpr (M >= 2) {
        out.svv[m] = w[2];
        out.suv[m] = x[1];
        // x is reused here, so su and suv must already have been taken from it.
        hornerOrders<0, 0>(Coefficients{rows[m][2]}, cv, v, x);
        out.suu[m] = x[0];
      }
    }
  }
  return out;
}

template <int M>
Jet columnsAt(const R8 (&rows)[3][3][rec::PatchSurfaceRecord::kMaxOrder], I4 cv, R8 v) {
  return withCount(cv, [&](auto n) { return columnsOf<M>(rows, n, v); });
}

template <int M>
Jet cellJetOf(const void* patch, R8 u, R8 v) {
  R8 rows[3][3][rec::PatchSurfaceRecord::kMaxOrder];
  const I4 cv = rowsAt<M>(patch, u, rows);
  return columnsAt<M>(rows, cv, v);
}

}  // namespace

// Orders below 0 act as 0 and orders above 2 as 2.
Jet cellJet(const void* patch, R8 u, R8 v, I4 order) {
  if (order <= 0) return cellJetOf<0>(patch, u, v);
  if (order == 1) return cellJetOf<1>(patch, u, v);
  return cellJetOf<2>(patch, u, v);
}

Jet patchJet(const void* patch, R8 u, R8 v) { return cellJetOf<2>(patch, u, v); }

// Does the u reduction once, so at(v) costs just the v pass; worthwhile when many points share one
// u. order_ fixes which rows exist and must choose the same template in both places.
CellAtU::CellAtU(const void* patch, R8 u, I4 order) : order_(std::clamp<I4>(order, 0, 2)) {
  if (order_ == 0)
    cv_ = rowsAt<0>(patch, u, rows_);
  else if (order_ == 1)
    cv_ = rowsAt<1>(patch, u, rows_);
  else
    cv_ = rowsAt<2>(patch, u, rows_);
}

Jet CellAtU::at(R8 v) const {
  if (order_ == 0) return columnsAt<0>(rows_, cv_, v);
  if (order_ == 1) return columnsAt<1>(rows_, cv_, v);
  return columnsAt<2>(rows_, cv_, v);
}

// The mirror of CellAtU for a fixed v: v is reduced first and at(u) then gives points without
// derivatives. Since the sums are taken in another order, the last bits can differ from patchEval.
CellAtV::CellAtV(const void* patch, R8 v) {
  constexpr I4 kMax = rec::PatchSurfaceRecord::kMaxOrder;
  const auto p = load<rec::PatchRecord>(patch);
  cu_ = std::clamp<I4>(p.cu, 1, kMax);
  const I4 cv = std::clamp<I4>(p.cv, 1, kMax);
  for (I4 k = 1; k <= 3; ++k)
    for (I4 i = 1; i <= cu_; ++i) {
      // column i: coefficient (i, j) of the cell's rows j, cu words apart
      const std::byte* first = rec::word(patch, rec::PatchRecord::coefWord(cu_, cv, i, 1, k));
      R8 s = 0.0;
      // With cu_ = 4, the coefficients of one column lie at words 0, 4, 8 and so on from first.
      for (I4 j = cv - 1; j >= 0; --j) s = s * v + RecordWords{first}(j * cu_);
      columns_[k - 1][i - 1] = s;
    }
}

Point3 CellAtV::at(R8 u) const {
  Point3 out{};
  withCount(cu_, [&](auto n) {
    for (std::size_t m = 0; m < 3; ++m) hornerOrders<0, 0>(Coefficients{columns_[m]}, n, u, &out[m]);
  });
  return out;
}

std::optional<Point3> patchPoint(const void* surface, I4 i, I4 j, R8 u, R8 v, I4 du, I4 dv) {
  const I4 w = rec::patchWord(surface, i, j);
  // Word 0 marks a cell that cannot be located; without this test the surface's own head would be
  // evaluated as a patch.
  if (w == 0) return std::nullopt;
  return patchEval(rec::word(surface, w), u, v, du, dv);
}

// ---- planes and supports ----

rec::PlaneRecord plane(const void* planeRecord) { return load<rec::PlaneRecord>(planeRecord); }

Point3 planePoint(const rec::PlaneRecord& p, R8 a, R8 b) {
  return {p.x0 + a * p.ux + b * p.vx, p.y0 + a * p.uy + b * p.vy, p.z0 + a * p.uz + b * p.vz};
}

std::optional<Point3> supportPoint(const void* support, I4 type, I4 iu, I4 iv, R8 u, R8 v, I4 du,
                                   I4 dv) {
  if (type == kPlane) {
    // A plane has no cells, so iu and iv are ignored and u, v are multiples of its two axis
    // vectors. Being linear, it has zero derivatives beyond the first.
    const auto p = plane(support);
    if (du == 0 && dv == 0) return planePoint(p, u, v);
    if (du == 1 && dv == 0) return p.u();
    if (du == 0 && dv == 1) return p.v();
    return Point3{0.0, 0.0, 0.0};
  }
  if (type == kLimitedSurface) return patchPoint(support, iu, iv, u, v, du, dv);
  return std::nullopt;
}

std::optional<Jet> supportJet(const void* support, I4 type, I4 iu, I4 iv, R8 u, R8 v, I4 order) {
  if (type == kPlane) {
    const auto p = plane(support);
    Jet out{};
    out.p = planePoint(p, u, v);
    if (order >= 1) {
      out.su = p.u();
      out.sv = p.v();
    }
    // The second derivatives keep their initial zeros, which are the exact values for a plane.
    return out;
  }
  if (type != kLimitedSurface) return std::nullopt;
  const I4 w = rec::patchWord(support, iu, iv);
  if (w == 0) return std::nullopt;
  return cellJet(rec::word(support, w), u, v, order);
}

// Settles the type from the strongest evidence down: a usable given type, then the element that
// owns the record, then the record's own head. The cell counts are range-checked before
// surfaceWords is called, and whatever does not look like a limited surface is taken for a plane.
I4 supportType(const void* support, I4 given) {
  if (given == kPlane || given == kLimitedSurface) return given;
  if (const auto owner = whoOwns(support); owner && (owner->type == kPlane || owner->type == kLimitedSurface))
    return owner->type;
  const auto head = load<rec::PatchSurfaceRecord>(support);
  if (head.nu >= 1 && head.nv >= 1 && head.nu <= rec::PatchSurfaceRecord::kMaxCells &&
      head.nv <= rec::PatchSurfaceRecord::kMaxCells && rec::surfaceWords(support) > 0)
    return kLimitedSurface;
  return kPlane;
}

// ---- arcs ----

bool uvArcReadable(const void* arc) {
  const auto h = load<rec::ArcHeader>(arc);
  return h.order >= 1 && h.order <= rec::kMaxArcOrder && h.length >= rec::UvArc::words(h.order);
}

bool spaceArcReadable(const void* arc) {
  const auto h = load<rec::ArcHeader>(arc);
  // Three coordinates of order coefficients plus one header word: order 10 needs a length of at
  // least 31.
  return h.order >= 1 && h.order <= rec::kMaxArcOrder && h.length >= 3 * h.order + 1;
}

// Returns the order-th derivative of (u, v) with respect to t, not of the point on the support.
// The clamp bounds the reads for a bad order but does not validate the arc; uvArcReadable does
// that.
std::array<R8, 2> uvArcEval(const void* arc, R8 t, I4 order) {
  const I4 n = std::clamp<I4>(load<rec::ArcHeader>(arc).order, 1, rec::kMaxArcOrder);
  if (order == 0) {
    // the point: both polynomials in one pass
    R8 u = 0.0, v = 0.0;
    const RecordWords cu{rec::word(arc, rec::UvArc::uWord(1))}, cv{rec::word(arc, rec::UvArc::vWord(n, 1))};
    withCount(n, [&](auto count) {
      hornerOrders<0, 0>(cu, count, t, &u);
      hornerOrders<0, 0>(cv, count, t, &v);
    });
    return {u, v};
  }
  if (order == 1 || order == 2) {
    // both derivatives with one choice of the count, as polyAt takes each
    R8 du = 0.0, dv = 0.0;
    const RecordWords u{rec::word(arc, rec::UvArc::uWord(1))}, v{rec::word(arc, rec::UvArc::vWord(n, 1))};
    withCount(n, [&](auto count) {
      if (order == 1) {
        hornerOrders<1, 1>(u, count, t, &du);
        hornerOrders<1, 1>(v, count, t, &dv);
      } else {
        hornerOrders<2, 2>(u, count, t, &du);
        hornerOrders<2, 2>(v, count, t, &dv);
      }
    });
    return {du, dv};
  }
  return {polyAt(arc, rec::UvArc::uWord(1), n, t, order), polyAt(arc, rec::UvArc::vWord(n, 1), n, t, order)};
}

// Entry d of the result is the d-th derivative pair. Entries above the requested order are zero,
// which does not mean that those derivatives vanish.
std::array<std::array<R8, 2>, 3> uvArcJet(const void* arc, R8 t, I4 order) {
  const I4 n = std::clamp<I4>(load<rec::ArcHeader>(arc).order, 1, rec::kMaxArcOrder);
  const I4 m = std::clamp<I4>(order, 0, 2);
  R8 du[3] = {}, dv[3] = {};
  if (m == 0) return {uvArcEval(arc, t, 0), {0.0, 0.0}, {0.0, 0.0}};
  const RecordWords u{rec::word(arc, rec::UvArc::uWord(1))}, v{rec::word(arc, rec::UvArc::vWord(n, 1))};
  withCount(n, [&](auto count) {
    if (m == 1) {
      hornerOrders<0, 1>(u, count, t, du);
      hornerOrders<0, 1>(v, count, t, dv);
    } else {
      hornerOrders<0, 2>(u, count, t, du);
      hornerOrders<0, 2>(v, count, t, dv);
    }
  });
  return {{{du[0], dv[0]}, {du[1], dv[1]}, {du[2], dv[2]}}};
}

Point3 spaceArcEval(const void* arc, R8 t, I4 order) {
  const I4 n = std::clamp<I4>(load<rec::ArcHeader>(arc).order, 1, rec::kMaxArcOrder);
  Point3 out{};
  for (I4 c = 0; c < 3; ++c) out[c] = polyAt(arc, rec::SpaceArc::coefWord(n, c, 1), n, t, order);
  return out;
}

std::optional<Point3> uvCurvePoint(const void* curve, I4 arc, R8 t, const void* support, I4 type) {
  const I4 w = rec::arcWord(curve, arc);
  if (w == 0) return std::nullopt;
  const std::byte* a = rec::word(curve, w);
  if (!uvArcReadable(a)) return std::nullopt;
  // The arc's header names the support cell, so uv is local to cell (iu, iv) when the support is a
  // patch surface.
  const auto head = load<rec::UvArc>(a);
  const auto uv = uvArcEval(a, t);
  return supportPoint(support, type, head.iu, head.iv, uv[0], uv[1]);
}

std::optional<Point3> spaceCurvePoint(const void* curve, I4 arc, R8 t) {
  const I4 w = rec::arcWord(curve, arc);
  if (w == 0) return std::nullopt;
  const std::byte* a = rec::word(curve, w);
  // Evaluation clamps a bad order instead of failing, so the header has to be rejected here.
  if (!spaceArcReadable(a)) return std::nullopt;
  return spaceArcEval(a, t);
}

// ---- lines and conics ----

Point3 linePoint(const void* lineRecord, R8 t) {
  // t multiplies the stored direction as it is, so it measures length just when that direction has
  // unit length.
  const auto l = load<rec::LineRecord>(lineRecord);
  return {l.origin[0] + t * l.direction[0], l.origin[1] + t * l.direction[1],
          l.origin[2] + t * l.direction[2]};
}

std::optional<Point3> conicPoint(const void* canonical, const void* planeRecord, R8 t) {
  const auto c = load<rec::CanonicalCurveRecord>(canonical);
  if (!std::isfinite(c.e) || !std::isfinite(c.a) || !std::isfinite(c.cx) || !std::isfinite(c.cy) ||
      !std::isfinite(c.phi) || !std::isfinite(t) || c.e < 0.0 || !(c.a > 0.0))
    return std::nullopt;
  R8 x = 0.0, y = 0.0;
  // Tested before the other cases because near e = 1 their square root goes to zero and would
  // flatten the curve onto its axis. The form satisfies y^2 = a x.
  if (std::fabs(c.e - 1.0) <= 1e-12) {  // parabola: vertex at the centre, axis along e1
    x = c.a * t * t;
    y = c.a * t;
  } else if (c.e < 1.0) {
    x = c.a * std::cos(t);
    // The second half-axis comes from the eccentricity: a = 5, e = 0.6 gives 4.
    y = c.a * std::sqrt(1.0 - c.e * c.e) * std::sin(t);
  } else {
    // cosh is at least 1, so this traces the one branch with x >= a. With a = 4, e = 1.25 the
    // factor of sinh is 3.
    x = c.a * std::cosh(t);
    y = c.a * std::sqrt(c.e * c.e - 1.0) * std::sinh(t);
  }
  // A circle's parameter is its angle from the plane's first axis: phi is not used.
  const R8 cp = c.e == 0.0 ? 1.0 : std::cos(c.phi), sp = c.e == 0.0 ? 0.0 : std::sin(c.phi);
  // The local point is turned by phi and moved to the centre, still in plane coordinates, before
  // the plane maps it to space.
  const R8 a = c.cx + x * cp - y * sp;
  const R8 b = c.cy + x * sp + y * cp;
  return planePoint(plane(planeRecord), a, b);
}

// ---- hulls and boxes ----

Extent emptyExtent() {
  // The layout is low, high for each axis in turn. Inverted infinities let the first point set
  // both bounds, and widening by an empty extent changes nothing.
  const R8 inf = std::numeric_limits<R8>::infinity();
  return {inf, -inf, inf, -inf, inf, -inf};
}

void widen(Extent& e, const Point3& p) {
  for (int c = 0; c < 3; ++c) {
    // The argument order matters for NaN: min and max return their first argument when the
    // comparison fails, so a NaN coordinate leaves the bound as it was.
    e[2 * c] = std::min(e[2 * c], p[c]);
    e[2 * c + 1] = std::max(e[2 * c + 1], p[c]);
  }
}

void widen(Extent& e, const Extent& other) {
  for (int c = 0; c < 3; ++c) {
    e[2 * c] = std::min(e[2 * c], other[2 * c]);
    e[2 * c + 1] = std::max(e[2 * c + 1], other[2 * c + 1]);
  }
}

namespace {

// f(k, C(i, k) / C(d, k)) for k = 0..i, each rounded once from the exact binomials.
template <class F>
void binomialRatios(I4 d, I4 i, F&& f) {
  // Multiplying before dividing keeps the running values whole numbers, so the quotient is the one
  // rounding while they stay exact in a double. For d = 3, i = 2 the ratios are 1, 2/3, 1/3.
  // Callers must keep i <= d, or cdk reaches 0.
  R8 cik = 1.0;  // C(i, k)
  R8 cdk = 1.0;  // C(d, k)
  for (I4 k = 0; k <= i; ++k) {
    f(k, cik / cdk);
    cik = cik * R8(i - k) / R8(k + 1);
    cdk = cdk * R8(d - k) / R8(k + 1);
  }
}

// The ratios for d < kMaxArcOrder, row (d, i) from row(d, i).
struct BernsteinRatios {
  static constexpr I4 kMax = rec::kMaxArcOrder;
  // Row (d, i) holds i + 1 ratios; summed over i <= d < kMax this gives the size. For kMax = 2 it
  // would be 1 + 1 + 2 = 4.
  R8 ratio[kMax * (kMax + 1) * (kMax + 2) / 6] = {};
  I4 first[kMax][kMax] = {};

  BernsteinRatios() {
    I4 at = 0;
    for (I4 d = 0; d < kMax; ++d)
      for (I4 i = 0; i <= d; ++i) {
        first[d][i] = at;
        binomialRatios(d, i, [&](I4, R8 r) { ratio[at++] = r; });
      }
  }
  const R8* row(I4 d, I4 i) const { return ratio + first[d][i]; }
};

}  // namespace

// Example: 1 + 2t + 3t^2 gives 1, 2, 6; the first and last are the values at t = 0 and t = 1. The
// two arrays must not overlap, because power[0..i] is read again after bernstein[i] is written.
void powerToBernstein(const R8* power, I4 n, R8* bernstein) {
  // b_i = sum_{k <= i} C(i, k) / C(d, k) a_k, d = n - 1
  const I4 d = n - 1;
  if (d >= BernsteinRatios::kMax) {
    for (I4 i = 0; i < n; ++i) {
      R8 s = 0.0;
      binomialRatios(d, i, [&](I4 k, R8 r) { s += r * power[k]; });
      bernstein[i] = s;
    }
    return;
  }
  // Built on the first call and shared by later ones; initialisation of a local static is
  // thread-safe in C++.
  static const BernsteinRatios table;
  for (I4 i = 0; i < n; ++i) {
    const R8* r = table.row(d, i);
    R8 s = 0.0;
    for (I4 k = 0; k <= i; ++k) s += r[k] * power[k];
    bernstein[i] = s;
  }
}

// Needs n >= 1, since bernstein[0] is read at once. size is the largest magnitude, so for -3, 2 it
// is 3 while hi is 2.
ControlRange controlRange(const R8* bernstein, I4 n) {
  ControlRange r{bernstein[0], bernstein[0], 0.0};
  for (I4 k = 0; k < n; ++k) {
    r.lo = std::min(r.lo, bernstein[k]);
    r.hi = std::max(r.hi, bernstein[k]);
    r.size = std::max(r.size, std::fabs(bernstein[k]));
  }
  return r;
}

// Converts in u row by row, then in v column by column, and bounds the resulting control values.
// The box holds for u and v within 0..1 and says nothing about the patch outside that range.
Extent patchHull(const void* patch) {
  const auto p = load<rec::PatchRecord>(patch);
  const I4 cu = std::clamp<I4>(p.cu, 1, rec::PatchSurfaceRecord::kMaxOrder);
  const I4 cv = std::clamp<I4>(p.cv, 1, rec::PatchSurfaceRecord::kMaxOrder);
  constexpr I4 kMax = rec::PatchSurfaceRecord::kMaxOrder;
  Extent e = emptyExtent();
  for (I4 k = 1; k <= 3; ++k) {
    R8 rows[kMax][kMax];  // rows[j][i]: Bernstein in u of row j (still power in v)
    for (I4 j = 1; j <= cv; ++j) {
      R8 a[kMax];
      for (I4 i = 1; i <= cu; ++i) a[i - 1] = rec::f64w(patch, rec::PatchRecord::coefWord(cu, cv, i, j, k));
      powerToBernstein(a, cu, rows[j - 1]);
    }
    for (I4 i = 0; i < cu; ++i) {
      R8 a[kMax], b[kMax];
      for (I4 j = 0; j < cv; ++j) a[j] = rows[j][i];
      powerToBernstein(a, cv, b);
      for (I4 j = 0; j < cv; ++j) {
        e[2 * (k - 1)] = std::min(e[2 * (k - 1)], b[j]);
        e[2 * (k - 1) + 1] = std::max(e[2 * (k - 1) + 1], b[j]);
      }
    }
  }
  return e;
}

// The hull can be larger than the arc: t - t^2 has control values 0, 0.5, 0, but its highest value
// is 0.25.
Extent spaceArcHull(const void* arc) {
  const I4 n = std::clamp<I4>(load<rec::ArcHeader>(arc).order, 1, rec::kMaxArcOrder);
  Extent e = emptyExtent();
  for (I4 c = 0; c < 3; ++c) {
    R8 a[rec::kMaxArcOrder], b[rec::kMaxArcOrder];
    for (I4 k = 1; k <= n; ++k) a[k - 1] = rec::f64w(arc, rec::SpaceArc::coefWord(n, c, k));
    powerToBernstein(a, n, b);
    for (I4 k = 0; k < n; ++k) {
      e[2 * c] = std::min(e[2 * c], b[k]);
      e[2 * c + 1] = std::max(e[2 * c + 1], b[k]);
    }
  }
  return e;
}

namespace {
R4 floatDown(R8 x) {
  R4 f = R4(x);
  if (R8(f) > x) f = std::nextafter(f, -std::numeric_limits<R4>::infinity());
  return f;
}
R4 floatUp(R8 x) {
  R4 f = R4(x);
  if (R8(f) < x) f = std::nextafter(f, std::numeric_limits<R4>::infinity());
  return f;
}
}  // namespace

rec::XyzBox outwardBox(const Extent& e, R8 margin) {
  return {floatDown(e[0] - margin), floatUp(e[1] + margin), floatDown(e[2] - margin),
          floatUp(e[3] + margin), floatDown(e[4] - margin), floatUp(e[5] + margin)};
}

// ---- sampling hints ----

R8 angleBetween(const Point3& a, const Point3& b) {
  // atan2 gives an angle in 0..pi without normalising the vectors, and stays accurate near 0 and
  // pi, where acos of the dot product loses digits.
  return std::atan2(norm(cross(a, b)), dot(a, b));
}

namespace {
I4 turnSteps(R8 turn) {
  // pi/16 per step; a turn that is a whole number of steps within rounding counts exactly
  return I4(std::ceil(turn / (std::numbers::pi / 16.0) - 1e-9));
}
}  // namespace

I2 arcSamples(I4 n, R8 turn, R8 length, R8 degenerateLength) {
  // Straight or degenerate arcs need just their two ends. Otherwise a quarter turn at order 10
  // gives 8 + 10 = 18 samples; the clamp comes before the narrowing to I2.
  if (n <= 2 || length < degenerateLength) return 2;
  return I2(std::clamp<I4>(turnSteps(turn) + n, 3, 50));
}

I2 cellSamples(I4 c, R8 turn) { return I2(std::clamp<I4>(turnSteps(turn) + c, 2, 50)); }

std::pair<I2, I2> cellSampling(const void* patch) {
  const auto p = rec::load<rec::PatchRecord>(patch);
  R8 turnU = 0.0, turnV = 0.0;
  // The turning of the tangent is measured along three lines in each direction, at both borders
  // and the middle, and the largest counts. A sharper bend between those lines is not seen.
  for (const R8 s : {0.0, 0.5, 1.0}) {
    turnU = std::max(turnU, turning([&](R8 t) { return patchEval(patch, t, s, 1, 0); }));
    turnV = std::max(turnV, turning([&](R8 t) { return patchEval(patch, s, t, 0, 1); }));
  }
  return {cellSamples(p.cu, turnU), cellSamples(p.cv, turnV)};
}

}  // namespace geo
