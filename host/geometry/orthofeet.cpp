// Every orthogonal foot of a point on a patch grid.

#include "geometry/orthofeet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace geo {

namespace {

// Collects the stationary points of the distance from a point to a patch grid. Each cell is
// sampled for the offset's component along the surface, and samples no worse than their neighbours
// become seeds for Newton, which may walk across cells. The consider step in orthogonalFeet then
// judges where Newton ended, drops points that are not feet and merges repeats. Open sides get
// seeds of their own when a border width is given. The same foot is often reached from several
// seeds, so the merge is what keeps the list short.
constexpr I4 kSamples = 8;  // 9 x 9 per cell, 9 per cell along a side
constexpr I4 kSteps = 40;
// Longest step in either parameter, in cells. With kSteps iterations a run can move at most 40 *
// 0.25 = 10 cells from its seed.
constexpr R8 kStepLimit = 0.25;

// The point's offset from the surface along Su and along Sv (in space units).
struct Along {
  R8 u, v;
};
// Projects the offset onto the two unit tangents: r = (0.3, 0, 4) with Su = (2, 0, 0) gives 0.6 /
// 2 = 0.3. Where a derivative has collapsed, as at a pole, there is no direction to measure along
// and that component counts as 0.
Along alongOf(const Jet& j, const Point3& p) {
  const Point3 r = sub(p, j.p);
  const R8 lu = norm(j.su), lv = norm(j.sv);
  const R8 tiny = 1e-12 * (1.0 + lu + lv);
  return {lu > tiny ? std::fabs(dot(r, j.su)) / lu : 0.0, lv > tiny ? std::fabs(dot(r, j.sv)) / lv : 0.0};
}

// fmod keeps the sign of x, so a negative remainder is lifted by one period: -0.25 with n = 4
// becomes 3.75, and x = n becomes 0.
R8 wrapInto(R8 x, R8 n) {
  x = std::fmod(x, n);
  if (x < 0.0) x += n;
  return x;
}

struct Run {
  R8 U, V;
  Jet jet;
  // False only when a step was not finite. A run that uses up its steps also reports true, so the
  // caller must test the offset itself.
  bool converged;
};

// Newton on the gradient of |S - p|^2 / 2 from (U, V): every stationary point attracts it.
// At an open side a step leaving the grid is dropped in that parameter and the other one is
// solved along the side.
Run newton(const Grid& g, const Point3& p, R8 U, R8 V) {
  const R8 nu = g.nu(), nv = g.nv();
  const bool cu = g.closedU(), cv = g.closedV();
  auto place = [](R8 x, R8 n, bool closed) { return closed ? wrapInto(x, n) : std::clamp(x, 0.0, n); };
  U = place(U, nu, cu);
  V = place(V, nv, cv);
  Jet j = g.jet(U, V);
  for (I4 it = 0; it < kSteps; ++it) {
    const Point3 r = sub(j.p, p);
    const R8 gu = dot(r, j.su), gv = dot(r, j.sv);
    const R8 a = dot(j.su, j.su), b = dot(j.su, j.sv), d = dot(j.sv, j.sv);
    R8 huu = a + dot(r, j.suu), huv = b + dot(r, j.suv), hvv = d + dot(r, j.svv);
    R8 det = huu * hvv - huv * huv;
    // A nearly singular or non-finite second-order matrix is replaced by its first-order part,
    // which leaves out the curvature terms. The negated comparison catches a NaN determinant too.
    if (!(std::fabs(det) > 1e-14 * (std::fabs(huu * hvv) + huv * huv)) || !std::isfinite(det)) {
      huu = a;
      huv = b;
      hvv = d;
      det = a * d - b * b;
    }
    R8 du = 0.0, dv = 0.0;
    // If the tangents are parallel or one has vanished, even the first-order matrix cannot be
    // solved; the step is then taken in a single parameter that still moves.
    if (std::fabs(det) > 1e-300) {
      du = (-gu * hvv + gv * huv) / det;
      dv = (-gv * huu + gu * huv) / det;
    } else if (a > 1e-300) {
      du = -gu / a;
    } else if (d > 1e-300) {
      dv = -gv / d;
    }
    const bool pinU = !cu && ((U <= 0.0 && du < 0.0) || (U >= nu && du > 0.0));
    const bool pinV = !cv && ((V <= 0.0 && dv < 0.0) || (V >= nv && dv > 0.0));
    // One-parameter Newton step along a side. The sign of h is not tested, so the run may settle
    // on a maximum as well as a minimum; gn, the squared tangent length, stands in when h is too
    // small.
    auto oneWay = [](R8 grad, R8 h, R8 gn) {
      if (std::fabs(h) > 1e-12 * gn && std::isfinite(h)) return -grad / h;
      return gn > 1e-300 ? -grad / gn : 0.0;
    };
    if (pinU && pinV) {
      du = dv = 0.0;
    } else if (pinU) {
      du = 0.0;
      dv = oneWay(gv, d + dot(r, j.svv), d);
    } else if (pinV) {
      dv = 0.0;
      du = oneWay(gu, a + dot(r, j.suu), a);
    }
    // Both parts shrink by one factor, so the direction is kept: (1, 0.5) becomes (0.25, 0.125).
    const R8 big = std::max(std::fabs(du), std::fabs(dv));
    if (big > kStepLimit) {
      du *= kStepLimit / big;
      dv *= kStepLimit / big;
    }
    if (!std::isfinite(du) || !std::isfinite(dv)) return {U, V, j, false};
    U = place(U + du, nu, cu);
    V = place(V + dv, nv, cv);
    j = g.jet(U, V);
    if (std::max(std::fabs(du), std::fabs(dv)) < 1e-14 * (1.0 + std::max(nu, nv))) return {U, V, j, true};
  }
  // no step below the threshold: accept a point where the gradient has vanished to rounding
  return {U, V, j, true};
}

// The squared offset along the surface (|r . Su|^2 / |Su|^2 + |r . Sv|^2 / |Sv|^2) at the
// cell's (kSamples + 1)^2 samples, u slowest: each row's polynomial and its u derivative at
// the samples first, then along v.
void alongSamples(const void* patch, const Point3& p, R8* q) {
  const auto h = rec::load<rec::PatchRecord>(patch);
  // The orders are clamped because they size the reads into the fixed arrays below.
  const I4 cu = std::clamp<I4>(h.cu, 1, rec::PatchSurfaceRecord::kMaxOrder);
  const I4 cv = std::clamp<I4>(h.cv, 1, rec::PatchSurfaceRecord::kMaxOrder);
  constexpr I4 n = kSamples + 1;
  Point3 x[n][n], xu[n][n], xv[n][n];
  for (I4 k = 1; k <= 3; ++k) {
    R8 value[rec::PatchSurfaceRecord::kMaxOrder][n], slope[rec::PatchSurfaceRecord::kMaxOrder][n];
    for (I4 j = 1; j <= cv; ++j) {
      R8 row[rec::PatchSurfaceRecord::kMaxOrder];
      std::memcpy(row, rec::word(patch, rec::PatchRecord::coefWord(cu, cv, 1, j, k)), sizeof(R8) * std::size_t(cu));
      for (I4 a = 0; a < n; ++a) {
        const R8 u = R8(a) / kSamples;
        value[j - 1][a] = horner(row, cu, u);
        slope[j - 1][a] = hornerDerivative(row, cu, u, 1);
      }
    }
    for (I4 a = 0; a < n; ++a)
      for (I4 b = 0; b < n; ++b) {
        const R8 v = R8(b) / kSamples;
        R8 f = 0.0, fu = 0.0, fv = 0.0;
        for (I4 j = cv - 1; j >= 0; --j) {
          // The derivative must be updated before f, since it needs the previous f. For 2 + 3v the
          // first pass leaves f = 3, and the second gives fv = 3 and f = 3v + 2.
          fv = fv * v + f;
          f = f * v + value[j][a];
          fu = fu * v + slope[j][a];
        }
        x[a][b][std::size_t(k - 1)] = f;
        xu[a][b][std::size_t(k - 1)] = fu;
        xv[a][b][std::size_t(k - 1)] = fv;
      }
  }
  for (I4 a = 0; a < n; ++a)
    for (I4 b = 0; b < n; ++b) {
      // The second derivatives stay empty because alongOf reads only the point and the two
      // tangents.
      const Along o = alongOf(Jet{x[a][b], xu[a][b], xv[a][b], {}, {}, {}}, p);
      q[a * n + b] = o.u * o.u + o.v * o.v;
    }
}

}  // namespace

std::vector<OrthogonalFoot> orthogonalFeet(const Grid& g, const Point3& p, R8 merge, R8 border) {
  std::vector<OrthogonalFoot> feet;
  const R8 nu = g.nu(), nv = g.nv();
  const bool cu = g.closedU(), cv = g.closedV();
  auto consider = [&](R8 U, R8 V) {
    const Run run = newton(g, p, U, V);
    if (!run.converged) return;
    const Along o = alongOf(run.jet, p);
    const R8 dist = distance(run.jet.p, p);
    // The rounding allowance grows with the distance: 1e-8 on the surface, 1e-6 at distance 99.
    const R8 eps = 1e-8 * (1.0 + dist);
    const bool sideU = !cu && (run.U <= 1e-12 || run.U >= nu - 1e-12);
    const bool sideV = !cv && (run.V <= 1e-12 || run.V >= nv - 1e-12);
    bool normal = o.u <= eps && o.v <= eps, onBorder = false;
    if (!normal && border > 0.0) {
      // At a corner both components may reach the border width; on a single side the component
      // along it must still vanish.
      if (sideU && sideV) onBorder = o.u <= border && o.v <= border;
      else if (sideU) onBorder = o.v <= eps && o.u <= border;
      else if (sideV) onBorder = o.u <= eps && o.v <= border;
    }
    if (!normal && !onBorder) return;
    const OrthogonalFoot f{run.U, run.V, run.jet, dist, !normal};
    for (OrthogonalFoot& e : feet)
      if (distance(e.jet.p, f.jet.p) <= merge) {
        if (e.border && !f.border) e = f;
        return;
      }
    feet.push_back(f);
  };

  constexpr I4 n = kSamples + 1;
  for (I4 i = 1; i <= g.nu(); ++i)
    for (I4 jc = 1; jc <= g.nv(); ++jc) {
      R8 q[n * n];
      alongSamples(g.patch(i, jc), p, q);
      for (I4 a = 0; a < n; ++a)
        for (I4 b = 0; b < n; ++b) {
          bool least = true;
          for (I4 da = -1; da <= 1 && least; ++da)
            for (I4 db = -1; db <= 1 && least; ++db) {
              const I4 x = a + da, y = b + db;
              // Only a strictly smaller neighbour rules a sample out, so equal samples all become
              // seeds. Neighbours in the next cell are not looked at, so a minimum on a shared
              // edge is seeded from both cells.
              if ((da || db) && x >= 0 && x < n && y >= 0 && y < n && q[x * n + y] < q[a * n + b]) least = false;
            }
          if (least) consider(R8(i - 1) + R8(a) / kSamples, R8(jc - 1) + R8(b) / kSamples);
        }
    }
  if (border > 0.0) {
    // the open sides: where the offset along the side is smallest
    auto side = [&](bool alongV, R8 fixed) {
      const I4 cells = alongV ? g.nv() : g.nu();
      // Cells share their end samples: 3 cells give 3 * 8 + 1 = 25.
      const I4 m = cells * kSamples + 1;
      std::vector<R8> q(static_cast<std::size_t>(m));
      for (I4 k = 0; k < m; ++k) {
        const R8 s = R8(k) / kSamples;
        const Along o = alongOf(alongV ? g.jet(fixed, s) : g.jet(s, fixed), p);
        q[std::size_t(k)] = alongV ? o.v : o.u;
      }
      for (I4 k = 0; k < m; ++k) {
        const bool least = (k == 0 || q[std::size_t(k)] <= q[std::size_t(k - 1)]) &&
                           (k + 1 == m || q[std::size_t(k)] <= q[std::size_t(k + 1)]);
        const R8 s = R8(k) / kSamples;
        if (least) consider(alongV ? fixed : s, alongV ? s : fixed);
      }
    };
    if (!cu) {
      side(true, 0.0);
      side(true, nu);
    }
    if (!cv) {
      side(false, 0.0);
      side(false, nv);
    }
  }
  std::stable_sort(feet.begin(), feet.end(), [](const OrthogonalFoot& a, const OrthogonalFoot& b) {
    // Equal distances are ordered by U and then V, so the order does not depend on which seed
    // found a foot first.
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.U != b.U ? a.U < b.U : a.V < b.V;
  });
  return feet;
}

}  // namespace geo
