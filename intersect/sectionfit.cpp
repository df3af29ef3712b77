// One run of section samples in one cell fitted as polynomial arcs of the cell's two
// fractions: the points thinned by a metric of the patch, crowded ends trimmed, the
// spacing checked, the section's direction found at every point in the fractions
// (plcaa1), the turns checked (plcaa2), and the fit itself left to the host's lisaco.

#include <cmath>

#include "intersect/intersect.h"
#include "intersect/section.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using isg::psec::kFitFailed;

constexpr R8 kShortTangent = 1e-12;
constexpr R8 kCrowded = 0.16;     // (0.4)^2: an end point closer than 0.4 of its neighbour's spacing
constexpr R8 kTurnCosine = 0.77;  // consecutive directions must be more alike than this
constexpr R8 kLeastSpacing = 1e-15;
constexpr I4 kDegree = 5;

// Point, Su and Sv of the patch at one pair of fractions.
bool jet(const void* cell, R8 u, R8 v, R8* point, R8* su, R8* sv) {
  return colt(cell, &u, &v, 1, 1, 1, 1, 1, 0, 0, 0, 0, point, su, sv, nullptr, nullptr, nullptr, nullptr) == 0;
}

// The section's tangent at the points (one or two, three doubles each).
bool tangents(I4 kind, const R8* section, const R8* frame, I4 count, const R8* points, R8* out) {
  if (kind == isg::psec::kStraight) {
    for (I4 k = 0; k < count; ++k)
      for (I4 c = 0; c < 3; ++c) out[3 * k + c] = section[3 + c];
    return true;
  }
  R8 parameters[2] = {};
  return limcop(points, section, frame, count, parameters) == 0 &&
         cantan(section, frame, count, parameters, out) == 0;
}

R8 squared(R8 du, R8 dv) { return du * du + dv * dv; }

}  // namespace

extern "C" {

I4 plcaa1(cV cell, const R8* section, const R8* frame, const R8* u, const R8* v, cI kind, cI count, cI leading,
          R8* directions, I ier) {
  ier = 0;
  for (I4 p = 0; p < count; ++p) {
    R8 point[3], derivatives[6], tangent[3], ab[2] = {};
    I4 code = 0;
    const bool ok = jet(cell, u[p], v[p], point, derivatives, derivatives + 3) &&
                    tangents(kind, section, frame, 1, point, tangent) &&
                    ynjovv(3, 2, tangent, derivatives, 2, ab, code) == 0;
    if (!ok) {
      ier = kFitFailed;
      trace::failure(1, " PLCAA1;");
      return 1;
    }
    const R8 length = std::sqrt(squared(ab[0], ab[1]));
    const bool unit = length > kShortTangent;
    directions[p] = unit ? ab[0] / length : 0.0;
    directions[leading + p] = unit ? ab[1] / length : 0.0;
  }
  return 0;
}

I4 plcaa2(cI count, const R8* du, const R8* dv, I flag) {
  flag = 0;
  for (I4 p = 1; p < count; ++p) {
    const R8 dot = du[p - 1] * du[p] + dv[p - 1] * dv[p];
    // A dot product that is not a number is a turn too: its directions cannot be followed.
    if (!(dot > kTurnCosine)) {
      flag = 1;
      return 0;
    }
  }
  return 0;
}

}  // extern "C"

I4 isg::psec::fitRun(const Run& run, const Areas& a, WorkTable& coefficients, Fit& fit, I4& ier) {
  fit = Fit{};
  ier = 0;
  const I4 m = run.m, n = a.n;
  if (m < 2) return 0;
  R8* const fu = a.fractions;
  R8* const fv = a.fractions + n;
  auto u = [&](I4 slot) -> R8& { return fu[slot - 1]; };
  auto v = [&](I4 slot) -> R8& { return fv[slot - 1]; };
  // Derivatives of every point: Su (x, y, z columns of m), then Sv.
  R8* const su = a.derivatives;
  R8* const sv = a.derivatives + 3 * m;
  if (colt(run.cell, &u(run.first), &v(run.first), m, m, 0, 1, 1, 0, 0, 0, 0, nullptr, su, sv, nullptr, nullptr,
           nullptr, nullptr) != 0) {
    ier = kFitFailed;
    return 1;
  }
  R8* const w1 = a.weights;
  R8* const w2 = a.weights + m;
  for (I4 k = 0; k < m; ++k) {
    const R8 uu = su[k] * su[k] + su[m + k] * su[m + k] + su[2 * m + k] * su[2 * m + k];
    const R8 vv = sv[k] * sv[k] + sv[m + k] * sv[m + k] + sv[2 * m + k] * sv[2 * m + k];
    const R8 uv = std::fabs(su[k] * sv[k] + su[m + k] * sv[m + k] + su[2 * m + k] * sv[2 * m + k]);
    w1[k] = uu + uv;
    w2[k] = vv + uv;
  }
  // Thinning, compacted in place: point k of the run at slot first + k - 1, weights at k.
  const R8 tol4 = blk::TOL(4);
  I4 first = run.first, kept = 1;
  auto keep = [&](I4 to, I4 from) {  // run positions from 1
    u(first + to - 1) = u(first + from - 1);
    v(first + to - 1) = v(first + from - 1);
    w1[to - 1] = w1[from - 1];
    w2[to - 1] = w2[from - 1];
  };
  for (I4 p = 2; p <= m; ++p) {
    const I4 l = first + kept - 1, s = first + p - 1;
    const R8 d = (u(l) - u(s)) * (u(l) - u(s)) * w1[kept - 1] + (v(l) - v(s)) * (v(l) - v(s)) * w2[kept - 1];
    if (d > tol4) {
      keep(++kept, p);
    } else if (p == m) {
      // The last point replaces the last one kept, but never the first: a run whose points
      // all lie next to its first is fitted between its two ends.
      if (kept == 1) ++kept;
      keep(kept, p);
    }
  }
  // Crowded ends.
  auto gap = [&](I4 i, I4 j) { return squared(u(first + i - 1) - u(first + j - 1), v(first + i - 1) - v(first + j - 1)); };
  if (kept >= 5 && gap(kept, kept - 1) < kCrowded * gap(kept - 1, kept - 2)) {
    keep(kept - 1, kept);
    --kept;
  }
  if (kept >= 4 && gap(1, 2) < kCrowded * gap(3, 2)) {
    keep(2, 1);
    ++first;
    --kept;
    for (I4 k = 1; k <= kept; ++k) {
      w1[k - 1] = w1[k];
      w2[k - 1] = w2[k];
    }
  }
  if (kept < 2) return 0;
  // End tangents (start du, end du, start dv, end dv) and their flags.
  R8 ends[4] = {};
  I4 flags[2] = {0, 0};
  if (kept >= 3) {
    R8 points[6], derivatives[2][6], tangent[6];
    const I4 slots[2] = {first, first + kept - 1};
    for (I4 e = 0; e < 2; ++e)
      if (!jet(run.cell, u(slots[e]), v(slots[e]), points + 3 * e, derivatives[e], derivatives[e] + 3)) {
        ier = kFitFailed;
        return 1;
      }
    if (!tangents(run.kind, run.section, run.frame, 2, points, tangent)) {
      ier = kFitFailed;
      return 1;
    }
    for (I4 e = 0; e < 2; ++e) {
      R8 ab[2] = {};
      if (ynjovv(3, 2, tangent + 3 * e, derivatives[e], 2, ab, ier) != 0) return 1;
      const R8 length = std::sqrt(squared(ab[0], ab[1]));
      if (length > kShortTangent) {
        ab[0] /= length;
        ab[1] /= length;
        flags[e] = 1;
      }
      ends[e] = ab[0];
      ends[2 + e] = ab[1];
    }
  }
  // Spacing of the inner pairs (P2, P3) .. (Pm'-2, Pm'-1).
  if (kept >= 5) {
    R8 previous = 0.0;
    for (I4 i = 2; i + 1 <= kept - 1; ++i) {
      const R8 q = gap(i, i + 1);
      const bool last = i + 1 == kept - 1;
      if ((!last && !(q >= kLeastSpacing)) ||
          (run.canonicalKind == 5 && i > 2 && !(q >= 0.5 * previous && q <= 2.0 * previous))) {
        ier = kFitFailed;
        return 1;
      }
      previous = q;
    }
  }
  if (plcaa1(run.cell, run.section, run.frame, &u(first), &v(first), run.kind, kept, n, a.directions, ier) != 0) {
    ier = kFitFailed;
    return 1;
  }
  I4 turn = 0;
  plcaa2(kept, a.directions, a.directions + n, turn);
  if (turn != 0) {
    ier = kCoarse;
    return 1;
  }
  const R8 cosine = std::cos(kPi / 64);
  for (I4 k = 0; k < kept; ++k) a.cosines[k] = cosine;
  static constexpr R8 kBox[4] = {0.0, 1.0, 0.0, 1.0};
  const std::int8_t yes = std::int8_t(kLogicalTrue);
  I4 degree = kDegree, arcs = 0, position = 0, unread = 0, failure = 0, scratch = 0;
  lisaco(kept, 2, n, &u(first), yes, m, w1, kBox, flags, ends, a.directions, a.cosines, degree, 2, 0, &scratch, 4,
         &scratch, blk::TOL(2), 111, blk::data().base, arcs, coefficients.handle, position, unread, failure, ier);
  if (ier != 0 || failure == 1) {
    // A refused coefficient table stays a refusal; any other failure is the fit's.
    if (ier != ier::kAllocationRefused) ier = kFitFailed;
    return 1;
  }
  if (degree < 1 || degree > kDegree || arcs < 0) {
    ier = kFitFailed;
    return 1;
  }
  fit = Fit{degree, arcs, position};
  return 0;
}
