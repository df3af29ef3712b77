// Boundary pieces in the projection engine's form: each arc of the piece re-expressed on
// its trimmed stretch, in global parameters, with its end points and the convex hull of its
// control points (ynoyar, into area 1), and that hull (yvexes).

#include <algorithm>
#include <cmath>

#include "classify/classify.h"
#include "classify/engine.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using eng::control;

constexpr I4 kMaxOrder = rec::kMaxArcOrder;
constexpr R8 kHullEps = 1e-13;
constexpr I4 kMinGrowth = 128, kGrowthPerCoefficient = 64;

struct P2 {
  R8 u, v;
};
P2 minus(const P2& a, const P2& b) { return {a.u - b.u, a.v - b.v}; }
R8 cross(const P2& a, const P2& b) { return a.u * b.v - a.v * b.u; }
R8 along(const P2& d, int axis) { return axis == 0 ? d.u : d.v; }
int dominant(const P2& d) { return std::fabs(d.u) >= std::fabs(d.v) ? 0 : 1; }

// Where P lies against the edge a -> b: on one side (orientation +-1), on its line behind
// a, beyond b, or on the edge.
enum class Side { Oriented, Behind, Beyond, On };
struct Place {
  Side side;
  int orientation;
};
Place placeOf(const P2& a, const P2& b, const P2& p, R8 eps) {
  const P2 d1 = minus(b, a), d2 = minus(p, a);
  const R8 c = cross(d1, d2);
  if (std::fabs(c) > eps) return {Side::Oriented, c > 0 ? 1 : -1};
  const int axis = dominant(d1);
  if (along(d1, axis) * along(d2, axis) < 0) return {Side::Behind, 0};
  if (along(d1, axis) * (along(p, axis) - along(b, axis)) > 0) return {Side::Beyond, 0};
  return {Side::On, 0};
}

// The hull h (m vertices, orientation s) with P added: the vertices strictly between the
// first and the second tangent replaced by P.  False when P is inside or on the hull.
bool addPoint(P2* h, I4& m, int s, const P2& p, R8 eps) {
  h[m] = h[0];  // closes the polygon
  I4 carried = 0;
  const Place start = placeOf(h[m - 3], h[m - 2], p, eps);
  switch (start.side) {
    case Side::Oriented: carried = start.orientation; break;
    case Side::Behind: carried = s; break;
    case Side::Beyond: carried = -s; break;
    case Side::On: return false;
  }
  I4 first = -1, second = -1;
  for (I4 step = 0; step < m && (first < 0 || second < 0); ++step) {
    const I4 a = (m - 2 + step) % m;
    const Place e = placeOf(h[a], h[a + 1], p, eps);
    switch (e.side) {
      case Side::Oriented:
        if (e.orientation != carried) {
          if (carried == s)
            first = a;
          else
            second = a;
          carried = e.orientation;
        }
        break;
      case Side::Behind:
        second = (a + 1) % m;
        carried = s;
        break;
      case Side::Beyond:
        first = a;
        carried = -s;
        break;
      case Side::On: return false;
    }
  }
  if (first < 0 || second < 0 || first == second) return false;
  const I4 span = (second - first + m) % m;  // span - 1 vertices lie strictly between
  if (span == 1) {
    std::copy_backward(h + first + 1, h + m, h + m + 1);
    h[first + 1] = p;
    ++m;
  } else if (first + span <= m) {
    // h[first + 1 .. first + span - 1] give way to P
    h[first + 1] = p;
    std::copy(h + first + span, h + m, h + first + 2);
    m -= span - 2;
  } else {
    // the vertices between run past the last one: P, then h[w .. first]
    const I4 w = first + span - m;
    std::copy(h + w, h + first + 1, h + 1);
    h[0] = p;
    m = first - w + 2;
  }
  return true;
}

// Words of a piece's input: its arc list and its limits.
struct Input {
  const std::byte* base;
  const std::byte* word(I4 w) const { return base + 8 * std::size_t(w - 1); }
};

void widen(R8* box, const P2& p) {
  box[0] = std::min(box[0], p.u);
  box[1] = std::max(box[1], p.u);
  box[2] = std::min(box[2], p.v);
  box[3] = std::max(box[3], p.v);
}

}  // namespace

namespace eng {

PieceResult buildPiece(const void* base, I4 list, I4 lim) {
  refresh(kPieces);
  ControlWords& c = control();
  const Input in{static_cast<const std::byte*>(base)};
  const I4 ipiece = c.ipiece;
  c.ifill1 = ipiece + kBoxWords;
  const auto limits = rec::load<rec::EdgeLimits>(in.word(lim));
  const I4 a1 = limits.firstArc, a2 = limits.lastArc;
  c.iarc1 = a1;
  c.iarc2 = a2;
  const I4 records = a2 - std::max(a1, 1) + 1;
  const I4 arcs = rec::load<rec::CurveHead>(in.word(list)).arcs;
  if (records > 0 && arcs < 1) return PieceResult::BadArc;
  R8 box[kBoxWords] = {blk::TOL(3), -blk::TOL(3), blk::TOL(3), -blk::TOL(3)};
  I4 entry = list + 1, index = 1;  // the walk's arc list entry and its number in the list
  bool firstProcessed = true;
  for (I4 i = 1; i <= a2; ++i) {
    if (i > 1) {
      const I4 length = rec::load<rec::ArcHeader>(in.word(entry)).length;
      if (length < 2) return PieceResult::BadArc;
      if (index == arcs) {
        entry = list + 1;
        index = 1;
      } else {
        entry += length;
        ++index;
      }
    }
    if (i < a1) continue;
    const auto header = rec::load<rec::ArcHeader>(in.word(entry));
    const auto arc = rec::load<rec::UvArc>(in.word(entry));
    const I4 n = header.order;
    if (n < 1 || n > kMaxOrder || header.length < rec::UvArc::words(n)) return PieceResult::BadArc;
    const R8 ts = firstProcessed ? limits.t1 : 0.0;
    const R8 te = i == a2 ? limits.t2 : 1.0;
    R8 cu[kMaxOrder], cv[kMaxOrder];
    for (I4 k = 1; k <= n; ++k) {
      cu[k - 1] = rec::f64w(in.word(entry), rec::UvArc::uWord(k));
      cv[k - 1] = rec::f64w(in.word(entry), rec::UvArc::vWord(n, k));
    }
    if (ts != 0.0 || te != 1.0) {
      R8 scratch = 0;
      fosfor(cu, cu, n, te - ts, ts, scratch);
      fosfor(cv, cv, n, te - ts, ts, scratch);
    }
    cu[0] += arc.iu - 1;
    cv[0] += arc.iv - 1;
    R8 bu[kMaxOrder], bv[kMaxOrder];
    domgor(bu, cu, n, 1);
    domgor(bv, cv, n, 1);
    R8 points[2 * kMaxOrder];
    for (I4 k = 0; k < n; ++k) {
      points[2 * k] = bu[k];
      points[2 * k + 1] = bv[k];
      widen(box, {bu[k], bv[k]});
    }
    R8 hull[2 * (kMaxOrder + 1)];
    I4 m = 0;
    yvexes(hull, points, m, n, kHullEps);
    const I4 length = arcRecordWords(n, m);
    if (size(kPieces) < c.ifill1 + length &&
        !grow(kPieces, c.ifill1 + length + std::max({size(kPieces), kMinGrowth, kGrowthPerCoefficient * n})))
      return PieceResult::Refused;
    const ArcRecordHead head{arc.iu, arc.iv, n, firstProcessed ? records : 0, m, i == a2 ? kLastRecord : 0,
                             bu[0], bv[0], bu[n - 1], bv[n - 1]};
    const I4 at = c.ifill1;
    arcRecord(at) = head;
    for (I4 k = 0; k < n; ++k) {
      real(kPieces, at + kArcHeadWords + k) = cu[k];
      real(kPieces, at + kArcHeadWords + n + k) = cv[k];
    }
    for (I4 k = 0; k < 2 * m; ++k) real(kPieces, at + kArcHeadWords + 2 * n + k) = hull[k];
    c.ifill1 = at + length;
    firstProcessed = false;
  }
  if (size(kPieces) < ipiece + kBoxWords &&
      !grow(kPieces, ipiece + kBoxWords + std::max(size(kPieces), kMinGrowth)))
    return PieceResult::Refused;
  for (I4 k = 0; k < kBoxWords; ++k) real(kPieces, ipiece + k) = box[k];
  return PieceResult::Built;
}

}  // namespace eng

extern "C" {

I4 ynoyar(cV base, cI list, cI lim) { return eng::buildPiece(base, list, lim) == eng::PieceResult::Built ? 0 : 1; }

void yvexes(R8* hull, const R8* points, I m, cI n, cR eps) {
  auto* h = reinterpret_cast<P2*>(hull);
  const auto* p = reinterpret_cast<const P2*>(points);
  m = 0;
  if (n < 1) return;
  h[0] = p[0];
  m = 1;
  I4 k = 1;
  while (k < n && p[k].u == h[0].u && p[k].v == h[0].v) ++k;
  if (k == n) return;
  h[1] = p[k];
  m = 2;
  const int axis = dominant(minus(h[1], h[0]));
  I4 j = k + 1;
  R8 c = 0;
  for (; j < n; ++j) {
    const P2 d1 = minus(h[1], h[0]), d2 = minus(p[j], h[0]);
    c = cross(d1, d2);
    if (std::fabs(c) > eps) break;
    if (along(d1, axis) * along(d2, axis) < 0)
      h[0] = p[j];
    else if (along(d1, axis) * (along(p[j], axis) - along(h[1], axis)) > 0)
      h[1] = p[j];
  }
  if (j == n) return;
  h[2] = p[j];
  m = 3;
  const int s = c >= 0 ? 1 : -1;
  bool examined = false;
  for (++j; j < n; ++j) {
    addPoint(h, m, s, p[j], eps);
    examined = true;
  }
  if (examined) h[m] = h[0];
}

}  // extern "C"
