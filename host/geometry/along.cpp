// Lengths along curves of kind 249 on their supports and positions by length: wclcar,
// wclcap, wcpnar, wcpnap, parbar.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// The arcs of a curve of kind 249 with its support, arcs counted from 1 (numbers above A
// stand for the arc a turn later).
struct Walk {
  geo::Support support;
  std::vector<geo::ArcRef> arcs;

  static std::optional<Walk> of(const void* support, I4 type, const void* curve) {
    if (!support || !curve) return std::nullopt;
    const auto arcs = geo::arcList(curve);
    if (!arcs || arcs->empty()) return std::nullopt;
    const geo::Support s{support, geo::supportType(support, type)};
    for (const auto& a : *arcs) {
      if (!geo::uvArcReadable(a.arc)) return std::nullopt;
      const auto h = rec::load<rec::UvArc>(a.arc);
      if (s.type == geo::kLimitedSurface && rec::patchWord(support, h.iu, h.iv) == 0) return std::nullopt;
    }
    return Walk{s, *arcs};
  }
  I4 count() const { return I4(arcs.size()); }
  const void* arc(I4 k) const { return arcs[std::size_t((k - 1) % count())].arc; }
  // Length of arc k between t0 and t1 (either order).
  R8 length(I4 k, R8 t0, R8 t1) const { return geo::uvArcLength(support, arc(k), t0, t1); }
  R8 speed(I4 k, R8 t) const { return geo::norm(geo::uvImage(support, arc(k), t, 1).value_or(Point3{})); }
  R8 total() const {
    R8 s = 0.0;
    for (I4 k = 1; k <= count(); ++k) s += length(k, 0.0, 1.0);
    return s;
  }
  // The curve closes: arc 1 at 0 meets arc A at 1 within TOL(1).
  bool closed() const {
    const auto a = geo::uvImage(support, arc(1), 0.0, 0), b = geo::uvImage(support, arc(count()), 1.0, 0);
    return a && b && geo::distance(*a, *b) <= geo::tol(1);
  }
  // The parameter in arc k where the length from t reaches `along` (0 <= along <= the
  // length from t to the arc's end in that sense): Newton on the length, kept in its bracket.
  R8 solve(I4 k, R8 t, R8 along, bool forward) const {
    R8 lo = forward ? t : 0.0, hi = forward ? 1.0 : t;
    R8 x = forward ? t + (1.0 - t) * 0.5 : t * 0.5;
    const R8 whole = length(k, lo, hi);
    if (whole > 0.0) x = forward ? t + (hi - t) * along / whole : t - (t - lo) * along / whole;
    for (int it = 0; it < 60; ++it) {
      const R8 f = length(k, t, x) - along;  // grows with |x - t|
      if (std::fabs(f) <= 1e-13 * (1.0 + along)) break;
      const bool short_ = f < 0.0;
      if (short_ == forward) lo = x;
      else hi = x;
      const R8 v = speed(k, x);
      R8 next = v > 0.0 ? x + (forward ? -f : f) / v : 0.5 * (lo + hi);
      if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
      if (hi - lo <= 1e-15) break;
      x = next;
    }
    return std::clamp(x, 0.0, 1.0);
  }
};

// Length from (arc a, t) to (arc b, u) for a <= b in the walk's numbering.
R8 lengthBetween(const Walk& w, I4 a, R8 t, I4 b, R8 u) {
  if (a == b) return w.length(a, t, u);
  R8 s = w.length(a, t, 1.0);
  for (I4 k = a + 1; k < b; ++k) s += w.length(k, 0.0, 1.0);
  return s + w.length(b, 0.0, u);
}

I4 signedLength(cV support, I4 type, cV curve, I4 arcA, R8 tA, I4 arcB, R8 tB, R& length, I& status) {
  host::ensureInit();
  const auto w = Walk::of(support, type, curve);
  if (!w || arcA < 1 || arcB < 1 || arcA > 2 * w->count() || arcB > 2 * w->count() || !std::isfinite(tA) ||
      !std::isfinite(tB)) {
    length = 0.0;
    status = 1;
    return 1;
  }
  const bool forward = arcB > arcA || (arcB == arcA && tB >= tA);
  const R8 s = forward ? lengthBetween(*w, arcA, tA, arcB, tB) : lengthBetween(*w, arcB, tB, arcA, tA);
  length = forward ? s : -s;
  status = 0;
  return 0;
}

// The position at signed length `along` from (arc, t); status 1 when the curve ends first
// (a closed curve is walked round).
I4 positionAt(cV support, I4 type, cV curve, I4 arc, R8 t, R8 along, I& arcOut, R& tOut, I& status) {
  host::ensureInit();
  const auto w = Walk::of(support, type, curve);
  if (!w || arc < 1 || arc > 2 * w->count() || !std::isfinite(t) || !std::isfinite(along)) {
    status = 1;
    return 1;
  }
  const I4 n = w->count();
  const bool forward = along >= 0.0;
  R8 rest = std::fabs(along);
  const bool closed = w->closed();
  if (closed) {
    const R8 total = w->total();
    if (total > 0.0 && rest > total) rest = std::fmod(rest, total);
  }
  I4 k = (arc - 1) % n + 1;
  R8 at = std::clamp(t, 0.0, 1.0);
  for (I4 step = 0; step <= 2 * n + 1; ++step) {
    const R8 available = forward ? w->length(k, at, 1.0) : w->length(k, 0.0, at);
    if (rest <= available) {
      arcOut = k;
      tOut = rest >= available ? (forward ? 1.0 : 0.0) : w->solve(k, at, rest, forward);
      status = 0;
      return 0;
    }
    rest -= available;
    const bool atEnd = forward ? k == n : k == 1;
    if (atEnd && !closed) {
      arcOut = k;
      tOut = forward ? 1.0 : 0.0;
      status = 1;
      return 0;
    }
    k = forward ? k % n + 1 : (k == 1 ? n : k - 1);
    at = forward ? 0.0 : 1.0;
  }
  // a closed curve of no length
  arcOut = k;
  tOut = at;
  status = 0;
  return 0;
}

}  // namespace

extern "C" {

I4 wclcar(cV surface, cV curve, cI arcA, cR tA, cI arcB, cR tB, R length, I status) {
  return signedLength(surface, geo::kLimitedSurface, curve, arcA, tA, arcB, tB, length, status);
}

I4 wclcap(cV plane, cV curve, cI arcA, cR tA, cI arcB, cR tB, R length, I status) {
  return signedLength(plane, geo::kPlane, curve, arcA, tA, arcB, tB, length, status);
}

I4 wcpnar(cV surface, cV curve, cI arc, cR t, cR length, I arcOut, R tOut, I status) {
  return positionAt(surface, geo::kLimitedSurface, curve, arc, t, length, arcOut, tOut, status);
}

I4 wcpnap(cV plane, cV curve, cI arc, cR t, cR length, I arcOut, R tOut, I status) {
  return positionAt(plane, geo::kPlane, curve, arc, t, length, arcOut, tOut, status);
}

I4 parbar(cI type, cV support, cI /*zero*/, V /*work1*/, cV curve, cV stretch, cR fraction, I arc, R t, V /*work2*/,
          I status) {
  host::ensureInit();
  const auto w = Walk::of(support, type, curve);
  if (!w || !stretch || !std::isfinite(fraction)) {
    status = 1;
    return 1;
  }
  const auto l = rec::load<rec::EdgeLimits>(stretch);
  const auto used = geo::stretchArcs(l, w->count());
  if (!used) {
    status = 1;
    return 1;
  }
  // lengths of the used part of each arc, numbered as the stretch numbers them
  std::vector<R8> parts;
  R8 total = 0.0;
  for (std::size_t k = 0; k < used->size(); ++k) {
    parts.push_back(w->length(l.firstArc + I4(k), (*used)[k].t0, (*used)[k].t1));
    total += parts.back();
  }
  R8 rest = std::clamp(fraction, 0.0, 1.0) * total;
  for (std::size_t k = 0; k < used->size(); ++k) {
    const I4 number = l.firstArc + I4(k);
    if (rest <= parts[k] || k + 1 == used->size()) {
      arc = number;
      t = rest >= parts[k] ? (*used)[k].t1 : w->solve(number, (*used)[k].t0, rest, true);
      status = 0;
      return 0;
    }
    rest -= parts[k];
  }
  status = 1;
  return 1;
}

}  // extern "C"
