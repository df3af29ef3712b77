// A parameter point against one loop of curve stretches given with their running senses:
// a winding count in the parameter plane.  Least form: the chords of sampled arcs stand
// for the angle integral, no seam treatment, no projection engine.  A point within TOL(2)
// of the loop in a plane's parameters, or within the cell tolerance on a cell surface, is
// on it; the caller's distance T only serves the assembly of loops, which these entries
// (one loop, senses given) do not make.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "classify/classify.h"
#include "classify/points.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

// Chords per arc of order n (coefficients per coordinate): one for a straight arc.
I4 chordsPerArc(I4 order) { return order <= 2 ? 1 : 8 * (order - 1); }

// The walk of one loop seen from the point (iu, iv, u, v): the offset vectors of the
// stretches' sample points, in running order, each chord tested against the tolerance and
// its angle summed.
class Winding {
 public:
  Winding(I4 iu, I4 iv, R8 u, R8 v, R8 tol) : iu_(iu), iv_(iv), u_(u), v_(v), tol2_(tol * tol) {}

  // One stretch: curve record and limits, run backwards when `reversed`.  False when the
  // point lies on it.
  bool stretch(const std::byte* curve, const rec::EdgeLimits& limits, bool reversed) {
    // A stretch crosses the curve's seam at most once: at most twice its arc count.
    const I4 count = rec::load<rec::CurveHead>(curve).arcs;
    if (count < 1) return true;  // a curve without arcs adds nothing
    const I4 a1 = limits.firstArc, a2 = std::clamp<I4>(limits.lastArc, a1, a1 + 2 * count - 1);
    const I4 arcs = a2 - a1 + 1;
    for (I4 k = 0; k < arcs; ++k) {
      const I4 a = reversed ? a2 - k : a1 + k;
      const R8 ta = a == a1 ? limits.t1 : 0.0, tb = a == a2 ? limits.t2 : 1.0;
      I4 position = 0;
      if (adrarc(curve, a, position) != 0) continue;  // an arc outside the record adds nothing
      const std::byte* arc = rec::word(curve, position);
      const auto head = rec::load<rec::UvArc>(arc);
      const I4 n = head.header.order;
      if (n < 1) continue;
      const R8* cu = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
      const R8* cv = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::vWord(n, 1)));
      // Far from the point, the arc's angle is its chord's: the arc lies in the box of its
      // constant terms widened by the sums of the other coefficients' magnitudes, a convex
      // set that does not hold the point.
      const R8 du = head.iu - iu_ - u_, dv = head.iv - iv_ - v_;
      R8 su = 0, sv = 0;
      for (I4 c = 1; c < n; ++c) {
        su += std::fabs(cu[c]);
        sv += std::fabs(cv[c]);
      }
      const R8 gu = std::fmax(std::fabs(cu[0] + du) - su, 0.0), gv = std::fmax(std::fabs(cv[0] + dv) - sv, 0.0);
      const I4 m = gu * gu + gv * gv > tol2_ ? 1 : chordsPerArc(n);
      for (I4 j = 0; j <= m; ++j) {
        const R8 f = R8(j) / R8(m);
        const R8 t = reversed ? tb + f * (ta - tb) : ta + f * (tb - ta);
        R8 pu = 0, pv = 0;
        cor2d(cu, cv, n, n, t, pu, pv);
        if (!to((pu - u_) + (head.iu - iu_), (pv - v_) + (head.iv - iv_))) return false;
      }
    }
    return true;
  }

  // Closes the loop to its first point; false when the point lies on the closing chord.
  bool close() { return !started_ || to(first_[0], first_[1]); }

  R8 sum() const { return sum_; }

 private:
  // The next sample point at offset (x, y); false when the chord to it, or the point
  // itself, lies within the tolerance of the point.
  bool to(R8 x, R8 y) {
    if (!started_) {
      started_ = true;
      first_[0] = previous_[0] = x;
      first_[1] = previous_[1] = y;
      return x * x + y * y > tol2_;
    }
    const R8 ax = previous_[0], ay = previous_[1];
    const R8 dx = x - ax, dy = y - ay, l = dx * dx + dy * dy;
    R8 s = l > 0 ? -(ax * dx + ay * dy) / l : 0.0;
    s = std::fmin(std::fmax(s, 0.0), 1.0);
    const R8 cx = ax + s * dx, cy = ay + s * dy;
    if (cx * cx + cy * cy <= tol2_) return false;
    if (dx != 0 || dy != 0) sum_ += std::atan2(ax * y - ay * x, ax * x + ay * y);
    previous_[0] = x;
    previous_[1] = y;
    return true;
  }

  I4 iu_, iv_;
  R8 u_, v_, tol2_;
  bool started_ = false;
  R8 first_[2] = {}, previous_[2] = {};
  R8 sum_ = 0;
};

// -2 or -1 inside (the loop winding negatively or positively about the point), 0 on the
// loop, 1 outside.
I4 classify(I4 iu, I4 iv, R8 u, R8 v, const std::byte* area, I4 n, const I4* curves, const I4* limits,
            const I4* senses, R8 tol) {
  if (n < 1) return -2;
  Winding w(iu, iv, u, v, tol);
  for (I4 k = 0; k < n; ++k) {
    const std::byte* curve = rec::word(area, curves[k]);
    const auto l = rec::load<rec::EdgeLimits>(rec::word(area, limits[k]));
    if (!w.stretch(curve, l, senses[k] == -1)) return 0;
  }
  if (!w.close()) return 0;
  const R8 s = w.sum();
  if (!(std::fabs(s) < std::numbers::pi)) return s < 0 ? -2 : -1;  // a sum that is no number encloses
  return 1;
}

}  // namespace

extern "C" {

void pptfdx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, cR, I position) {
  position = classify(iu, iv, u, v, static_cast<const std::byte*>(area), n, curves, limits, senses,
                      cls::cellTolerance(support));
}

void pptfpx(cR u, cR v, cV, cV area, cI n, const I4* curves, const I4* limits, const I4* senses, cR, I position) {
  position = classify(1, 1, u, v, static_cast<const std::byte*>(area), n, curves, limits, senses, blk::TOL(2));
}

}  // extern "C"
