// Intersection kernel: sheets, feet, the corrector, marching, seeds.

#include "geometry/intersect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

#include "geometry/eval.h"
#include "geometry/kernel.h"
#include "platform/sysserv.h"

namespace geo::ix {

namespace {

constexpr R8 kPi = std::numbers::pi;

// Solves the n x n system m y = r in place by Gaussian elimination with partial pivoting;
// false when it is singular relative to its size.
template <int N>
bool solve(std::array<std::array<R8, N>, N> m, std::array<R8, N>& r) {
  // The largest entry sets the measure for the pivots. The matrix is a copy, but r is the
  // caller's: it holds the solution on success and may be half reduced on failure.
  R8 scale = 0;
  for (auto& row : m)
    for (R8 x : row) scale = std::max(scale, std::fabs(x));
  if (!(scale > 0)) return false;
  for (int c = 0; c < N; ++c) {
    int p = c;
    for (int k = c + 1; k < N; ++k)
      if (std::fabs(m[k][c]) > std::fabs(m[p][c])) p = k;
    // The negated comparison also refuses a pivot that is not a number.
    if (!(std::fabs(m[p][c]) > 1e-14 * scale)) return false;
    std::swap(m[p], m[c]);
    std::swap(r[p], r[c]);
    for (int k = c + 1; k < N; ++k) {
      const R8 f = m[k][c] / m[c][c];
      for (int j = c; j < N; ++j) m[k][j] -= f * m[c][j];
      r[k] -= f * r[c];
    }
  }
  // Back substitution from the last row up; r[j] for j > c already holds solved unknowns when row
  // c is treated.
  for (int c = N - 1; c >= 0; --c) {
    R8 s = r[c];
    for (int j = c + 1; j < N; ++j) s -= m[c][j] * r[j];
    r[c] = s / m[c][c];
  }
  // Small pivots that passed the test can still overflow the quotients, so the solution is checked
  // before use.
  for (R8 x : r)
    if (!std::isfinite(x)) return false;
  return true;
}

// The result lies in one period from 0 for negative x too: -0.5 with period 4 becomes 3.5.
R8 wrap(R8 x, R8 period) { return x - period * std::floor(x / period); }

// Global parameter to cell index (from 0) and local fraction.
std::pair<I4, R8> local(R8 X, I4 n, bool periodic) {
  if (periodic) X = wrap(X, n);
  // The cell is clamped but the fraction is not. With n = 4, X = 4 is cell 3 at fraction 1, and X
  // = 4.3 is cell 3 at 1.3, which extends the last patch so that an iteration can step over the
  // border and return.
  const I4 i = std::clamp(I4(std::floor(X)), 0, n - 1);
  return {i, X - i};
}

R8 diagonal(const Extent& e) {
  return std::sqrt((e[1] - e[0]) * (e[1] - e[0]) + (e[3] - e[2]) * (e[3] - e[2]) + (e[5] - e[4]) * (e[5] - e[4]));
}

}  // namespace

// ---- sheets ----

Sheet::Eval Sheet::at(R8 U, R8 V) const {
  if (isPlane) {
    // On a plane U and V are coordinates along its two axes, not cell numbers, and the derivatives
    // are the axes themselves.
    const auto pl = plane(record);
    return {planePoint(pl, U, V), pl.u(), pl.v()};
  }
  const auto [i, u] = local(U, nu, closedU);
  const auto [j, v] = local(V, nv, closedV);
  // Cells count from 0 here and from 1 in the grid. A cell is one unit long in U and V, so the
  // derivatives in the local fractions need no scaling.
  const Jet jet = patchJet(grid->patch(i + 1, j + 1), u, v);
  return {jet.p, jet.su, jet.sv};
}

I4 Sheet::cellOf(int d, R8 base) const {
  const I4 n = d == 0 ? nu : nv;
  I4 c = I4(std::floor(base));
  // The remainder of a negative number is negative in C++, hence the second addition: with n = 4,
  // cell -1 becomes 3 and is answered as 4.
  if (periodic(d)) c = ((c % n) + n) % n;
  return std::clamp(c, 0, n - 1) + 1;
}

bool Sheet::inside(R8 U, R8 V, R8 slack) const {
  const R8 x[2] = {U, V};
  for (int d = 0; d < 2; ++d) {
    // A periodic direction has no border, so any value is inside there.
    if (periodic(d)) continue;
    if (x[d] < lo[d] - slack || x[d] > hi[d] + slack) return false;
  }
  return true;
}

std::optional<Sheet> sheetOf(const void* record, I4 type) {
  if (!record) return std::nullopt;
  Sheet s;
  s.record = record;
  if (supportType(record, type) == kPlane) {
    const auto pl = plane(record);
    // Parallel axes span no plane and would leave the later code without a normal.
    if (!unit(cross(pl.u(), pl.v()))) return std::nullopt;
    s.isPlane = true;
    // A plane gets a square domain of TOL(3) to either side of its origin, which bounds the walk
    // in the plane's own coordinates.
    const R8 t3 = tol(3);
    s.lo[0] = s.lo[1] = -t3;
    s.hi[0] = s.hi[1] = t3;
    return s;
  }
  if (rec::surfaceWords(record) <= 0) return std::nullopt;
  const auto head = rec::load<rec::PatchSurfaceRecord>(record);
  s.nu = head.nu;
  s.nv = head.nv;
  s.hi[0] = head.nu;
  s.hi[1] = head.nv;
  // Bit 0 tells that the grid closes in u, bit 1 in v; a tenth of TOL(1) is the gap passed for the
  // test.
  const I4 closure = gridClosure(record, tol(1) / 10);
  s.closedU = (closure & 1) != 0;
  s.closedV = (closure & 2) != 0;
  s.cellSize = std::numeric_limits<R8>::infinity();
  Extent all = emptyExtent();
  s.grid = Grid::make(record);
  if (!s.grid) return std::nullopt;
  for (I4 i = 1; i <= s.nu; ++i)
    for (I4 j = 1; j <= s.nv; ++j) {
      const Extent h = patchHull(s.grid->patch(i, j));
      widen(all, h);
      // The smallest hull diagonal is kept, since step lengths and leaf sizes are derived from it
      // and must suit the finest cell.
      s.cellSize = std::min(s.cellSize, diagonal(h));
    }
  s.size = diagonal(all);
  // A cell shrunk to a point would give size 0, hence a zero leaf that no subdivision reaches; the
  // size of the whole sheet stands in.
  if (!(s.cellSize > 0)) s.cellSize = s.size;
  return s;
}

void restrict(Sheet& s, const R4* packedBox) {
  if (s.isPlane || !packedBox) return;
  const R8 n[2] = {R8(s.nu), R8(s.nv)};
  for (int d = 0; d < 2; ++d) {
    // The box counts cells from 1 and the sheet from 0: on 4 cells, 2 .. 4.5 becomes 1 .. 3.5.
    // Values beyond the grid are clamped to it.
    const R8 a = std::clamp(R8(packedBox[2 * d]) - 1.0, 0.0, n[d]);
    const R8 b = std::clamp(R8(packedBox[2 * d + 1]) - 1.0, 0.0, n[d]);
    // An empty or reversed range leaves this direction as it was.
    if (!(b > a)) continue;
    s.lo[d] = a;
    s.hi[d] = b;
    // Once part of a closed direction is cut away its ends no longer join, so it gets real
    // borders. A box that spans the full range within 1e-9 keeps the seam.
    if (a > 1e-9 || b < n[d] - 1e-9) (d == 0 ? s.closedU : s.closedV) = false;
  }
}

void restrictToLimits(Sheet& s, const void* zone45) {
  if (s.isPlane || !zone45) return;
  const auto h = rec::load<SurfaceLimitsHead>(zone45);
  // Limits stored for another cell count cannot be mapped to this grid and are ignored.
  if (h.nu != s.nu || h.nv != s.nv) return;
  // Cell number plus fraction is the form restrict expects: cell 2 at 0.25 gives 2.25, which
  // becomes 1.25 on the sheet.
  const R4 box[4] = {R4(h.domain.uCellMin + h.domain.uMin), R4(h.domain.uCellMax + h.domain.uMax),
                     R4(h.domain.vCellMin + h.domain.vMin), R4(h.domain.vCellMax + h.domain.vMax)};
  restrict(s, box);
}

namespace {

// The foot of the grid side, its parameters brought next to (U, V) across a seam.
Foot near(const Sheet& s, const GridFoot& f, R8 U, R8 V) {
  R8 fu = f.U, fv = f.V;
  // Adds whole turns: with 4 cells, a foot at 0.1 asked for near U = 4.1 is answered as 4.1, so
  // the parameters along a path do not jump at the seam.
  if (s.closedU) fu += s.nu * std::round((U - fu) / s.nu);
  if (s.closedV) fv += s.nv * std::round((V - fv) / s.nv);
  return {fu, fv, std::sqrt(f.distance2)};
}

}  // namespace

std::optional<Foot> footFrom(const Sheet& s, const Point3& p, R8 U, R8 V) {
  if (s.isPlane) {
    const auto pl = plane(s.record);
    const Point3 d = sub(p, pl.origin());
    // The dot products are the foot's coordinates on the premise that the two axes are
    // perpendicular unit vectors.
    const R8 a = dot(d, pl.u()), b = dot(d, pl.v());
    return Foot{a, b, distance(p, planePoint(pl, a, b))};
  }
  // The refinement starts in the base period, and near then shifts the foot back to the turn of
  // the given U and V.
  const R8 u0 = s.closedU ? wrap(U, s.nu) : U, v0 = s.closedV ? wrap(V, s.nv) : V;
  return near(s, refineOnGrid(*s.grid, p, u0, v0), U, V);
}

std::optional<Foot> footAnywhere(const Sheet& s, const Point3& p) {
  if (s.isPlane) return footFrom(s, p, 0, 0);
  const GridFoot f = nearestOnGrid(*s.grid, p);
  // There is no start to stay next to, so the parameters are left in the turn in which the grid
  // answers them.
  return Foot{f.U, f.V, std::sqrt(f.distance2)};
}

// ---- the corrector ----

namespace {

// Residual accepted by the Newton iterations: far below TOL(1), above the gaps that the
// fitting of a grid leaves between neighbouring cells.
R8 residualOf(const Pair& pair) { return 1e-10 * (1.0 + std::max(pair.side(0).size, pair.side(1).size)); }

// Largest grid-parameter change of a Newton step, limited to half a cell.
void damp(const Pair& pair, std::array<R8, 4>& dx) {
  // The plane's components are lengths and do not count towards the limit, yet they are scaled
  // with the rest so that the step keeps its direction. A largest change of 2 cells scales the
  // whole step by 0.25.
  R8 worst = 0;
  for (int k = 0; k < 4; ++k)
    if (!pair.side(k / 2).isPlane) worst = std::max(worst, std::fabs(dx[std::size_t(k)]));
  if (worst > 0.5)
    for (R8& d : dx) d *= 0.5 / worst;
}

}  // namespace

// Newton's method on four unknowns, the parameters on both sheets. Three equations make the two
// points coincide; the fourth either fixes one parameter or holds the point of the first sheet in
// the plane through q across t.
std::optional<Sample> Pair::correct(const std::array<R8, 4>& start, const Constraint& c) const {
  std::array<R8, 4> x = start;
  const R8 eps = residualOf(*this);
  for (int it = 0; it < 30; ++it) {
    const auto ea = a_.at(x[0], x[1]), eb = b_.at(x[2], x[3]);
    const Point3 f = sub(ea.p, eb.p);
    const R8 g = c.fixed >= 0 ? x[std::size_t(c.fixed)] - c.value : dot(sub(ea.p, c.q), c.t);
    // At least one step is taken, so a start already within the residual is still refined once.
    if (norm(f) <= eps && std::fabs(g) <= eps && it > 0) return Sample{ea.p, x, 0};
    std::array<std::array<R8, 4>, 4> m{};
    // The first three rows are the x, y and z derivatives of A - B, hence the minus signs on the
    // second sheet.
    for (int i = 0; i < 3; ++i)
      m[std::size_t(i)] = {ea.su[std::size_t(i)], ea.sv[std::size_t(i)], -eb.su[std::size_t(i)],
                           -eb.sv[std::size_t(i)]};
    // The fourth row is the constraint's derivative. The plane form measures the first sheet's
    // point, so the second sheet's columns are zero.
    if (c.fixed >= 0)
      m[3][std::size_t(c.fixed)] = 1.0;
    else
      m[3] = {dot(c.t, ea.su), dot(c.t, ea.sv), 0.0, 0.0};
    std::array<R8, 4> r{-f[0], -f[1], -f[2], -g};
    // Fails where the sheets touch with a common tangent plane, or where the constraint does not
    // cut the curve.
    if (!solve<4>(m, r)) return std::nullopt;
    damp(*this, r);
    for (int k = 0; k < 4; ++k) x[std::size_t(k)] += r[std::size_t(k)];
    // Restated after the step so that rounding cannot move a sample off the border it was pinned
    // to.
    if (c.fixed >= 0) x[std::size_t(c.fixed)] = c.value;
  }
  return std::nullopt;
}

// Moves a rough start onto the intersection without a constraint. Three equations leave one of the
// four unknowns free, and the smallest step that solves them is taken, so the result tends to stay
// close to the start.
std::optional<Sample> Pair::settle(const std::array<R8, 4>& start) const {
  std::array<R8, 4> x = start;
  const R8 eps = residualOf(*this);
  for (int it = 0; it < 40; ++it) {
    const auto ea = a_.at(x[0], x[1]), eb = b_.at(x[2], x[3]);
    const Point3 f = sub(ea.p, eb.p);
    if (norm(f) <= eps) return Sample{ea.p, x, 0};
    // dx = -J^T (J J^T)^-1 f
    const std::array<Point3, 4> cols{ea.su, ea.sv, scale(eb.su, -1.0), scale(eb.sv, -1.0)};
    std::array<std::array<R8, 3>, 3> jj{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (const auto& col : cols) jj[std::size_t(i)][std::size_t(j)] += col[std::size_t(i)] * col[std::size_t(j)];
    std::array<R8, 3> y{-f[0], -f[1], -f[2]};
    // The 3 x 3 system is singular where both tangent planes coincide, and no point is answered
    // there.
    if (!solve<3>(jj, y)) return std::nullopt;
    std::array<R8, 4> dx{};
    for (int k = 0; k < 4; ++k) dx[std::size_t(k)] = dot(cols[std::size_t(k)], Point3{y[0], y[1], y[2]});
    damp(*this, dx);
    for (int k = 0; k < 4; ++k) x[std::size_t(k)] += dx[std::size_t(k)];
  }
  return std::nullopt;
}

std::optional<Point3> Pair::tangent(const std::array<R8, 4>& x) const {
  const auto ea = a_.at(x[0], x[1]), eb = b_.at(x[2], x[3]);
  const Point3 na = cross(ea.su, ea.sv), nb = cross(eb.su, eb.sv);
  // The curve runs in both tangent planes, hence across both normals. Its sign follows the order
  // of the sheets and their orientation, so the walk has to turn it its own way.
  const Point3 t = cross(na, nb);
  const R8 n = norm(na) * norm(nb);
  // Dividing by the normals' lengths makes this a test on the sine of the angle between the
  // sheets, independent of how they are parametrised.
  if (!(norm(t) > kSingular * n) || !(n > 0)) return std::nullopt;
  return unit(t);
}

Between betweenOn(const Pair& pair) {
  // The function returned holds the pair by reference, so the pair must outlive it.
  return [&pair](const Sample& a, const Sample& b, R8 f) -> std::optional<Sample> {
    std::array<R8, 4> x{};
    for (int k = 0; k < 4; ++k)
      x[std::size_t(k)] = a.x[std::size_t(k)] + f * (b.x[std::size_t(k)] - a.x[std::size_t(k)]);
    const auto t = unit(sub(b.p, a.p));
    // Two coincident samples have no chord to set the cutting plane across, so the first one is
    // the answer.
    if (!t) return a;
    // The parameters are interpolated as a start, then corrected in the plane that crosses the
    // chord at fraction f. The value s is interpolated too: 2 and 6 at f = 0.25 give 3.
    auto s = pair.correct(x, Constraint{-1, 0, add(a.p, scale(sub(b.p, a.p), f)), *t});
    if (s) s->s = a.s + f * (b.s - a.s);
    return s;
  };
}

// ---- marching ----

namespace {

// Parameter steps on a sheet that move its point along t by one unit (least squares).
std::array<R8, 2> paramStep(const Sheet& s, R8 U, R8 V, const Point3& t) {
  const auto e = s.at(U, V);
  std::array<std::array<R8, 2>, 2> h{{{dot(e.su, e.su), dot(e.su, e.sv)}, {dot(e.su, e.sv), dot(e.sv, e.sv)}}};
  std::array<R8, 2> g{dot(e.su, t), dot(e.sv, t)};
  // Where the sheet's derivatives are dependent no step is predicted, and the corrector starts
  // from the old parameters.
  if (!solve<2>(h, g)) return {0, 0};
  return g;
}

// The sample where the step from `prev` to `next` leaves the domain, on the border it
// crosses first; nullopt when none is found.
std::optional<Sample> exitPoint(const Pair& pair, const Sample& prev, const Sample& next) {
  std::vector<Cut> cuts;
  for (int k = 0; k < 4; ++k) {
    const Sheet& s = pair.side(k / 2);
    const int d = k % 2;
    if (s.periodic(d)) continue;
    const R8 x = next.x[std::size_t(k)], x0 = prev.x[std::size_t(k)];
    for (const R8 bound : {s.lo[d], s.hi[d]}) {
      // An overshoot up to 1e-10 does not count as leaving through this bound.
      const bool out = bound == s.lo[d] ? x < bound - 1e-10 : x > bound + 1e-10;
      if (!out || x == x0) continue;
      // The fraction of the step at which the bound is met: from 3.8 to 4.2 the bound 4 is met at
      // 0.5.
      cuts.push_back({std::clamp((bound - x0) / (x - x0), 0.0, 1.0), k, bound});
    }
  }
  // The border met first is tried first; a later one serves when the correction fails or lands
  // outside another border.
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.lambda < b.lambda; });
  for (const Cut& c : cuts) {
    std::array<R8, 4> x{};
    for (int k = 0; k < 4; ++k)
      x[std::size_t(k)] = prev.x[std::size_t(k)] + c.lambda * (next.x[std::size_t(k)] - prev.x[std::size_t(k)]);
    // Interpolation alone would leave this parameter a rounding error away from the bound, while
    // the constraint holds it there exactly.
    x[std::size_t(c.index)] = c.value;
    auto s = pair.correct(x, Constraint{c.index, c.value, {}, {}});
    if (s && pair.side(0).inside(s->x[0], s->x[1], 1e-9) && pair.side(1).inside(s->x[2], s->x[3], 1e-9)) return s;
  }
  return std::nullopt;
}

// One run from a seed, which is the first sample. When closed, the last sample is the seed again;
// singular means the walk gave up before reaching a border or the seed.
struct Walk {
  std::vector<Sample> samples;
  bool closed = false, singular = false;
};

R8 segmentDistance(const Point3& p, const Point3& a, const Point3& b, R8& lambda) {
  const Point3 ab = sub(b, a);
  const R8 l2 = dot(ab, ab);
  // Handed back unclamped so that the caller can tell a foot beyond the ends from one on the
  // segment; the distance itself uses the clamped value. A segment of no length gives 0.
  lambda = l2 > 0 ? dot(sub(p, a), ab) / l2 : 0.0;
  const R8 c = std::clamp(lambda, 0.0, 1.0);
  return distance(p, add(a, scale(ab, c)));
}

Walk walk(const Pair& pair, const Sample& seed, const Point3& t0, bool mayClose) {
  Walk w;
  w.samples.push_back(seed);
  const Sheet& A = pair.side(0);
  const Sheet& B = pair.side(1);
  // Planes have no cells and are passed over; with two planes the size stays infinite and the
  // other term below limits the step.
  R8 cell = std::numeric_limits<R8>::infinity();
  for (const Sheet* s : {&A, &B})
    if (!s->isPlane) cell = std::min(cell, s->cellSize);
  const R8 t1 = tol(1);
  // The longest step is a sixth of the smallest cell, at most 50000 TOL(1) and at least 1e-6. With
  // TOL(1) = 0.001 and a cell of 12 it is 2.
  const R8 hmax = std::max(std::min(cell / 6, 50 * t1 * 1000), 1e-6);
  const R8 hmin = 1e-9 * (1 + hmax);
  const R8 sagitta = t1 / 4;
  R8 h = hmax / 4;
  Point3 t = t0;
  // Rejected attempts count towards this limit as well as accepted ones.
  for (int step = 0; step < 200000; ++step) {
    // A reference into the vector, void once a sample is pushed; each push below comes after its
    // last use.
    const Sample& prev = w.samples.back();
    // Predicts the parameters of a step h along the tangent, separately on each sheet; the
    // corrector then brings both to a common point in the plane at distance h.
    const auto da = paramStep(A, prev.x[0], prev.x[1], t), db = paramStep(B, prev.x[2], prev.x[3], t);
    std::array<R8, 4> x{prev.x[0] + h * da[0], prev.x[1] + h * da[1], prev.x[2] + h * db[0], prev.x[3] + h * db[1]};
    const Point3 q = add(prev.p, scale(t, h));
    auto next = pair.correct(x, Constraint{-1, 0, q, t});
    std::optional<Point3> tn;
    bool accepted = false;
    if (next) {
      tn = pair.tangent(next->x);
      if (tn) {
        // The tangent's sign is arbitrary, so it is turned to agree with the direction travelled;
        // otherwise the walk could reverse.
        if (dot(*tn, t) < 0) *tn = scale(*tn, -1.0);
        const R8 turn = angleBetween(t, *tn);
        const R8 chord = distance(prev.p, next->p);
        // The turn may reach 180 / 32 = 5.625 degrees. The arc's height over its chord is about
        // chord * turn / 8: a chord of 2 turning by 0.01 rises 0.0025. The bounds on the chord and
        // the forward test reject a corrector that jumped to another branch or back.
        accepted = turn <= kPi / 32 && chord * turn / 8 <= sagitta && chord <= 1.5 * h && chord >= 0.5 * h &&
                   dot(sub(next->p, prev.p), t) > 0;
      }
    }
    if (!accepted) {
      // The step is retried from the same sample at half the length; when even tiny steps fail,
      // typically near a contact of the sheets, the walk ends as singular.
      h /= 2;
      if (h < hmin) {
        w.singular = true;
        return w;
      }
      continue;
    }
    // Reaching a border is a regular end, not a singular one. The outside point is dropped, and
    // the crossing of the border takes its place if it can be found.
    if (!A.inside(next->x[0], next->x[1]) || !B.inside(next->x[2], next->x[3])) {
      if (auto e = exitPoint(pair, prev, *next)) w.samples.push_back(*e);
      return w;
    }
    // Three samples are required so that the first steps, still next to the seed, cannot pass for
    // a return to it.
    if (mayClose && w.samples.size() >= 3) {
      R8 lambda = 0;
      // The seed has to lie close to the new chord, ahead of its start, and be passed in the
      // direction in which the walk set out; a strand running past it the other way does not close
      // the loop.
      if (segmentDistance(seed.p, prev.p, next->p, lambda) <= t1 / 4 && lambda > 0 && lambda <= 1.0 + 1e-9 &&
          dot(*tn, t0) > 0) {
        Sample end = seed;
        for (int k = 0; k < 4; ++k) {
          const Sheet& s = pair.side(k / 2);
          if (!s.periodic(k % 2)) continue;
          const R8 p = s.period(k % 2);
          // The end repeats the seed in the turn the walk has reached: with period 4, a seed at
          // 0.5 and a last sample at 4.3 give 4.5, so the parameters stay continuous up to the
          // closing point.
          end.x[std::size_t(k)] += p * std::round((prev.x[std::size_t(k)] - seed.x[std::size_t(k)]) / p);
        }
        w.samples.push_back(end);
        w.closed = true;
        return w;
      }
    }
    const R8 turn = angleBetween(t, *tn);
    w.samples.push_back(*next);
    t = *tn;
    // Grows where the curve is nearly straight, under about 1.4 degrees a step. The limit lies
    // well below the one for acceptance, which keeps the step from growing and being halved in
    // turn.
    if (turn < kPi / 128) h = std::min(h * 1.5, hmax);
  }
  w.singular = true;
  return w;
}

}  // namespace

std::optional<Traced> march(const Pair& pair, const Sample& seed) {
  // Without a tangent at the seed there is no direction to set out in; the caller takes this as a
  // singular contact.
  const auto t0 = pair.tangent(seed.x);
  if (!t0) return std::nullopt;
  Traced out;
  // Closing is looked for on the forward run alone. If it closes it has covered the whole loop and
  // no backward run is needed.
  Walk forward = walk(pair, seed, *t0, true);
  out.singular = forward.singular;
  if (forward.closed) {
    out.branch.samples = std::move(forward.samples);
    out.branch.closed = true;
    return out;
  }
  Walk backward = walk(pair, seed, scale(*t0, -1.0), false);
  out.singular = out.singular || backward.singular;
  std::reverse(backward.samples.begin(), backward.samples.end());
  out.branch.samples = std::move(backward.samples);
  // The reversed backward run ends with the seed, so the forward run is joined from its second
  // sample to avoid a duplicate.
  out.branch.samples.insert(out.branch.samples.end(), forward.samples.begin() + 1, forward.samples.end());
  return out;
}

bool onBranch(const Branch& b, const Point3& p, R8 d) {
  // A single sample has no segment for the loop below, so its distance is taken directly; an empty
  // branch answers false.
  if (b.samples.size() == 1) return distance(b.samples[0].p, p) <= d;
  for (std::size_t k = 0; k + 1 < b.samples.size(); ++k) {
    R8 lambda = 0;
    if (segmentDistance(p, b.samples[k].p, b.samples[k + 1].p, lambda) <= d) return true;
  }
  return false;
}

// ---- seeds ----

namespace {

// A piece of a sheet: a rectangle of one cell in local fractions, with its Bezier hull.
struct Piece {
  I4 i, j;  // cell from 0
  R8 u0, u1, v0, v1;
  Extent hull;
  // Shared, so that copying a piece does not copy its coefficients. It is null for the quarters
  // made in the search against a plane, which works from the distance polynomial.
  std::shared_ptr<const std::array<std::vector<R8>, 3>> net;  // Bezier net over the piece
  I4 cu = 0, cv = 0;                                          // its orders
};

// Control net of a patch over a sub-rectangle of local fractions (per coordinate, Bernstein
// in both directions, u fastest).
std::array<std::vector<R8>, 3> subNet(const std::byte* patch, R8 u0, R8 u1, R8 v0, R8 v1) {
  const auto h = rec::load<rec::PatchRecord>(patch);
  const I4 cu = h.cu, cv = h.cv;
  std::array<std::vector<R8>, 3> net;
  std::vector<R8> line(std::size_t(std::max(cu, cv))), bern(std::size_t(std::max(cu, cv)));
  for (I4 k = 1; k <= 3; ++k) {
    std::vector<R8> c(std::size_t(cu * cv));
    for (I4 a = 1; a <= cu; ++a)
      for (I4 b = 1; b <= cv; ++b)
        c[std::size_t((b - 1) * cu + (a - 1))] = rec::f64w(patch, rec::PatchRecord::coefWord(cu, cv, a, b, k));
    for (I4 b = 0; b < cv; ++b) {
      // Substitutes u = u0 + (u1 - u0) s, so that s in 0 .. 1 spans the piece. The Bernstein form
      // over that range then bounds exactly this piece and not the whole cell.
      reparametrise(c.data() + b * cu, cu, u1 - u0, u0);
      powerToBernstein(c.data() + b * cu, cu, bern.data());
      std::copy(bern.begin(), bern.begin() + cu, c.begin() + b * cu);
    }
    for (I4 a = 0; a < cu; ++a) {
      // Coefficients along v lie cu apart, so each column is gathered into line, converted and
      // written back.
      for (I4 b = 0; b < cv; ++b) line[std::size_t(b)] = c[std::size_t(b * cu + a)];
      reparametrise(line.data(), cv, v1 - v0, v0);
      powerToBernstein(line.data(), cv, bern.data());
      for (I4 b = 0; b < cv; ++b) c[std::size_t(b * cu + a)] = bern[std::size_t(b)];
    }
    net[std::size_t(k - 1)] = std::move(c);
  }
  return net;
}

Extent hullOfNet(const std::array<std::vector<R8>, 3>& net) {
  Extent e = emptyExtent();
  // A Bezier patch lies within the convex hull of its control points, so their box contains the
  // piece, though it may be larger.
  for (std::size_t n = 0; n < net[0].size(); ++n) widen(e, Point3{net[0][n], net[1][n], net[2][n]});
  return e;
}

// de Casteljau halving of a Bezier net (cu x cv, u fastest) along u (dir 0) or v: the
// lower and the upper half.
std::pair<std::vector<R8>, std::vector<R8>> halve(const std::vector<R8>& net, I4 cu, I4 cv, int dir) {
  std::vector<R8> lo = net, hi = net;
  const I4 n = dir == 0 ? cu : cv, lines = dir == 0 ? cv : cu;
  std::vector<R8> b(static_cast<std::size_t>(n));
  for (I4 l = 0; l < lines; ++l) {
    // Places entry k of line l in the net: a row is contiguous along u, while entries along v are
    // cu apart.
    auto at = [&](I4 k) { return std::size_t(dir == 0 ? l * cu + k : k * cu + l); };
    for (I4 k = 0; k < n; ++k) b[std::size_t(k)] = net[at(k)];
    // b's triangle: the left edge is the lower half, the right edge the upper half.
    lo[at(0)] = b[0];
    hi[at(n - 1)] = b[std::size_t(n - 1)];
    // Each round averages neighbours. Control values 0, 2, 8 become 1, 5 and then 3, which gives
    // the halves 0, 1, 3 and 3, 5, 8; both hold the shared middle value.
    for (I4 r = 1; r < n; ++r) {
      for (I4 k = 0; k < n - r; ++k) b[std::size_t(k)] = 0.5 * (b[std::size_t(k)] + b[std::size_t(k + 1)]);
      lo[at(r)] = b[0];
      hi[at(n - 1 - r)] = b[std::size_t(n - 1 - r)];
    }
  }
  return {std::move(lo), std::move(hi)};
}

bool overlap(const Extent& a, const Extent& b, R8 slack) {
  for (int k = 0; k < 3; ++k)
    if (a[std::size_t(2 * k)] > b[std::size_t(2 * k + 1)] + slack ||
        b[std::size_t(2 * k)] > a[std::size_t(2 * k + 1)] + slack)
      return false;
  return true;
}

// The pieces of a grid's domain, one per cell (clipped to the domain), with their nets.
std::vector<Piece> domainPieces(const Sheet& s) {
  std::vector<Piece> out;
  for (I4 i = 0; i < s.nu; ++i)
    for (I4 j = 0; j < s.nv; ++j) {
      // The domain is clipped in the cell's own fractions: with a lower limit of 1.25, cell 1
      // begins at 0.25, and cell 0 would begin at 1.25, past its end, and is skipped.
      const R8 u0 = std::max(0.0, s.lo[0] - i), u1 = std::min(1.0, s.hi[0] - i);
      const R8 v0 = std::max(0.0, s.lo[1] - j), v1 = std::min(1.0, s.hi[1] - j);
      if (!(u1 > u0) || !(v1 > v0)) continue;
      const std::byte* patch = s.grid->patch(i + 1, j + 1);
      const auto h = rec::load<rec::PatchRecord>(patch);
      auto net = std::make_shared<const std::array<std::vector<R8>, 3>>(subNet(patch, u0, u1, v0, v1));
      out.push_back({i, j, u0, u1, v0, v1, hullOfNet(*net), net, h.cu, h.cv});
    }
  return out;
}

// The four quarters of a piece, their nets by de Casteljau halving.
std::array<Piece, 4> split(const Sheet& /*s*/, const Piece& p) {
  const R8 um = 0.5 * (p.u0 + p.u1), vm = 0.5 * (p.v0 + p.v1);
  std::array<std::array<std::vector<R8>, 3>, 4> nets;
  for (int k = 0; k < 3; ++k) {
    auto [lower, upper] = halve((*p.net)[std::size_t(k)], p.cu, p.cv, 0);
    auto [a, b] = halve(lower, p.cu, p.cv, 1);
    auto [c, d] = halve(upper, p.cu, p.cv, 1);
    // Bit 0 of the index selects the upper half in u and bit 1 the upper half in v. The rows of
    // box below follow the same order, which ties each net to its rectangle.
    nets[0][std::size_t(k)] = std::move(a);
    nets[2][std::size_t(k)] = std::move(b);
    nets[1][std::size_t(k)] = std::move(c);
    nets[3][std::size_t(k)] = std::move(d);
  }
  const R8 box[4][4] = {{p.u0, um, p.v0, vm}, {um, p.u1, p.v0, vm}, {p.u0, um, vm, p.v1}, {um, p.u1, vm, p.v1}};
  std::array<Piece, 4> q;
  for (int k = 0; k < 4; ++k) {
    auto net = std::make_shared<const std::array<std::vector<R8>, 3>>(std::move(nets[std::size_t(k)]));
    q[std::size_t(k)] = Piece{p.i, p.j, box[k][0], box[k][1], box[k][2], box[k][3], hullOfNet(*net), net, p.cu, p.cv};
  }
  return q;
}

// Halves pieces of both sheets until they are small, then settles a start from their centres. The
// budget is shared by the whole search and ends it when spent. Several samples of one branch may
// be found; intersect sorts those out.
struct SeedSearch {
  const Pair& pair;
  R8 leaf;
  R8 slack;
  std::vector<Sample> found;
  int budget = 200000;

  bool near(const Sample& s, const Piece& p, int side) const {
    const R8 U = s.x[std::size_t(2 * side)], V = s.x[std::size_t(2 * side + 1)];
    // The piece is grown by its own size on each side, which admits a sample just over its edge
    // but rejects one to which the iteration has wandered far away.
    const R8 du = p.u1 - p.u0, dv = p.v1 - p.v0;
    const Sheet& sh = pair.side(side);
    const R8 lu = p.i + p.u0 - du, hu = p.i + p.u1 + du, lv = p.j + p.v0 - dv, hv = p.j + p.v1 + dv;
    auto within = [&](R8 x, R8 a, R8 b, int d) {
      if (!sh.periodic(d)) return x >= a && x <= b;
      const R8 n = sh.period(d);
      // Moves x to its first value at or above a: with period 4, x = 3.9 and a range -0.25 .. 0.5
      // it becomes -0.1, which is inside.
      const R8 y = x - n * std::floor((x - a) / n);
      return y <= b;
    };
    return within(U, lu, hu, 0) && within(V, lv, hv, 1);
  }

  void grids(const Piece& a, const Piece& b, int depth) {
    if (--budget < 0 || !overlap(a.hull, b.hull, slack)) return;
    const R8 da = diagonal(a.hull), db = diagonal(b.hull);
    if ((da <= leaf && db <= leaf) || depth >= 24) {
      std::array<R8, 4> x{a.i + 0.5 * (a.u0 + a.u1), a.j + 0.5 * (a.v0 + a.v1), b.i + 0.5 * (b.u0 + b.u1),
                          b.j + 0.5 * (b.v0 + b.v1)};
      if (auto s = pair.settle(x); s && near(*s, a, 0) && near(*s, b, 1) && pair.side(0).inside(s->x[0], s->x[1]) &&
                                   pair.side(1).inside(s->x[2], s->x[3]))
        found.push_back(*s);
      return;
    }
    // Halving the larger piece keeps the two alike in size, so that the overlap test stays sharp.
    if (da >= db) {
      for (const Piece& q : split(pair.side(0), a)) grids(q, b, depth + 1);
    } else {
      for (const Piece& q : split(pair.side(1), b)) grids(a, q, depth + 1);
    }
  }

  // The grid on side g against the plane on the other side: the signed distance
  // polynomial of each cell (its coefficients `f`, cu x cv, u fastest) pruned by its
  // Bezier net over the piece; pieces halved until a quarter of a cell.
  void plane(const Piece& a, const std::vector<R8>& f, I4 cu, I4 cv, int g, int depth) {
    if (--budget < 0) return;
    // Works on a copy: f remains the polynomial of the whole cell, and each level restricts it
    // afresh, so rounding does not build up with depth.
    std::vector<R8> c = f, line(std::size_t(std::max(cu, cv))), bern(std::size_t(std::max(cu, cv)));
    for (I4 b = 0; b < cv; ++b) {
      reparametrise(c.data() + b * cu, cu, a.u1 - a.u0, a.u0);
      powerToBernstein(c.data() + b * cu, cu, bern.data());
      std::copy(bern.begin(), bern.begin() + cu, c.begin() + b * cu);
    }
    R8 lo = std::numeric_limits<R8>::infinity(), hi = -lo;
    for (I4 i = 0; i < cu; ++i) {
      for (I4 b = 0; b < cv; ++b) line[std::size_t(b)] = c[std::size_t(b * cu + i)];
      reparametrise(line.data(), cv, a.v1 - a.v0, a.v0);
      powerToBernstein(line.data(), cv, bern.data());
      for (I4 b = 0; b < cv; ++b) {
        lo = std::min(lo, bern[std::size_t(b)]);
        hi = std::max(hi, bern[std::size_t(b)]);
      }
    }
    // The distance lies between the smallest and largest Bernstein coefficient, so the piece
    // cannot reach the plane when both are on one side of the slack.
    if (lo > slack || hi < -slack) return;
    // A full cell is halved twice, from 1 to 0.5 to 0.25, and so yields at most 16 starts.
    if ((a.u1 - a.u0 > 0.25 || a.v1 - a.v0 > 0.25) && depth < 24) {
      const R8 um = 0.5 * (a.u0 + a.u1), vm = 0.5 * (a.v0 + a.v1);
      for (const Piece& q :
           {Piece{a.i, a.j, a.u0, um, a.v0, vm, {}, nullptr}, Piece{a.i, a.j, um, a.u1, a.v0, vm, {}, nullptr},
            Piece{a.i, a.j, a.u0, um, vm, a.v1, {}, nullptr}, Piece{a.i, a.j, um, a.u1, vm, a.v1, {}, nullptr}})
        plane(q, f, cu, cv, g, depth + 1);
      return;
    }
    const Sheet& grid = pair.side(g);
    const auto pl = geo::plane(pair.side(1 - g).record);
    const R8 U = a.i + 0.5 * (a.u0 + a.u1), V = a.j + 0.5 * (a.v0 + a.v1);
    // The start on the plane is the projection of the piece's centre. The four parameters must go
    // in the order of the pair's sides, whichever of them is the grid.
    const Point3 p = sub(grid.point(U, V), pl.origin());
    const R8 pu = dot(p, pl.u()), pv = dot(p, pl.v());
    const std::array<R8, 4> x = g == 0 ? std::array<R8, 4>{U, V, pu, pv} : std::array<R8, 4>{pu, pv, U, V};
    // The sample is tested against the domain on the grid side alone; the plane's extent is not
    // applied here.
    if (auto s = pair.settle(x);
        s && near(*s, a, g) && grid.inside(s->x[std::size_t(2 * g)], s->x[std::size_t(2 * g + 1)]))
      found.push_back(*s);
  }
};

}  // namespace

std::vector<Sample> seeds(const Pair& pair) {
  const Sheet& A = pair.side(0);
  const Sheet& B = pair.side(1);
  // Two planes give no seeds, so intersect answers no branch for them.
  if (A.isPlane && B.isPlane) return {};
  R8 cell = std::numeric_limits<R8>::infinity();
  for (const Sheet* s : {&A, &B})
    if (!s->isPlane) cell = std::min(cell, s->cellSize);
  SeedSearch search{pair, cell / 4, tol(1) / 10, {}};
  if (A.isPlane || B.isPlane) {
    const int g = A.isPlane ? 1 : 0;
    const Sheet& grid = pair.side(g);
    const auto pl = geo::plane(pair.side(1 - g).record);
    const auto n = unit(cross(pl.u(), pl.v()));
    if (!n) return {};
    for (const Piece& p : domainPieces(grid)) {
      // N . (X - O) of the cell, in its power basis.
      const std::byte* patch = grid.grid->patch(p.i + 1, p.j + 1);
      const auto h = rec::load<rec::PatchRecord>(patch);
      std::vector<R8> f(std::size_t(h.cu * h.cv), 0.0);
      for (I4 k = 1; k <= 3; ++k)
        for (I4 a = 1; a <= h.cu; ++a)
          for (I4 b = 1; b <= h.cv; ++b)
            f[std::size_t((b - 1) * h.cu + (a - 1))] +=
                (*n)[std::size_t(k - 1)] * rec::f64w(patch, rec::PatchRecord::coefWord(h.cu, h.cv, a, b, k));
      // The first coefficient is the constant one; taking off N . O there turns N . X into the
      // signed distance from the plane.
      f[0] -= dot(*n, pl.origin());
      search.plane(p, f, h.cu, h.cv, g, 0);
    }
  } else {
    const auto pa = domainPieces(A), pb = domainPieces(B);
    for (const Piece& a : pa)
      for (const Piece& b : pb) search.grids(a, b, 0);
  }
  return search.found;
}

// A quick test that may err towards true: it compares hulls, which can meet where the surfaces do
// not. False means the boxes, or the boxes and the plane, are more than TOL(1) apart.
bool mayMeet(const Pair& pair) {
  const Sheet& A = pair.side(0);
  const Sheet& B = pair.side(1);
  if (A.isPlane && B.isPlane) return true;
  const R8 slack = tol(1);
  if (A.isPlane || B.isPlane) {
    const Sheet& grid = A.isPlane ? B : A;
    const auto pl = geo::plane((A.isPlane ? A : B).record);
    const auto n = unit(cross(pl.u(), pl.v()));
    if (!n) return true;
    R8 lo = std::numeric_limits<R8>::infinity(), hi = -lo;
    for (const Piece& p : domainPieces(grid))
      for (int c = 0; c < 8; ++c) {
        // The bits of c choose the lower or upper bound per axis: c = 5 takes the largest x, the
        // smallest y and the largest z.
        const Point3 corner{p.hull[std::size_t(c & 1)], p.hull[std::size_t(2 + ((c >> 1) & 1))],
                            p.hull[std::size_t(4 + ((c >> 2) & 1))]};
        const R8 d = dot(sub(corner, pl.origin()), *n);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
    // The corners' distances are pooled over all cells, so a plane passing between two cells is
    // also answered true.
    return lo <= slack && hi >= -slack;
  }
  const auto pa = domainPieces(A), pb = domainPieces(B);
  for (const Piece& a : pa)
    for (const Piece& b : pb)
      if (overlap(a.hull, b.hull, slack)) return true;
  return false;
}

Intersection intersect(const Pair& pair) {
  Intersection out;
  const R8 same = tol(1) / 4;
  for (const Sample& s : seeds(pair)) {
    // A branch usually has many seeds; those on a branch already traced are passed over, so that
    // it is not traced again.
    if (std::any_of(out.branches.begin(), out.branches.end(), [&](const Branch& b) { return onBranch(b, s.p, same); }))
      continue;
    const auto traced = march(pair, s);
    if (!traced) {
      out.singular = true;
      continue;
    }
    out.singular = out.singular || traced->singular;
    // A single sample is no curve and is left out; the singular flag, if set, still reports it.
    if (traced->branch.samples.size() >= 2) out.branches.push_back(traced->branch);
  }
  return out;
}

// ---- a line against a sheet ----

namespace {

// True when the line meets the box grown by the margin (slab test).
bool lineMeets(const Point3& p, const Point3& d, const Extent& e, R8 margin) {
  R8 t0 = -std::numeric_limits<R8>::infinity(), t1 = std::numeric_limits<R8>::infinity();
  for (int k = 0; k < 3; ++k) {
    const R8 lo = e[std::size_t(2 * k)] - margin, hi = e[std::size_t(2 * k + 1)] + margin;
    // The line runs along this slab, so a division would be by almost zero; it either lies within
    // the slab or misses the box.
    if (std::fabs(d[std::size_t(k)]) < 1e-300) {
      if (p[std::size_t(k)] < lo || p[std::size_t(k)] > hi) return false;
      continue;
    }
    R8 a = (lo - p[std::size_t(k)]) / d[std::size_t(k)], b = (hi - p[std::size_t(k)]) / d[std::size_t(k)];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    // The stretches inside the slabs no longer share a parameter, so the line misses the box.
    if (t0 > t1) return false;
  }
  return true;
}

// The step x of the regularised normal equations (J^T J + 1e-12 trace I) x = -J^T f, J of
// the three columns.
std::optional<std::array<R8, 3>> gaussNewton(const std::array<Point3, 3>& cols, const Point3& f) {
  std::array<std::array<R8, 3>, 3> m{};
  std::array<R8, 3> r{};
  R8 trace = 0;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) m[std::size_t(a)][std::size_t(b)] = dot(cols[std::size_t(a)], cols[std::size_t(b)]);
    r[std::size_t(a)] = -dot(cols[std::size_t(a)], f);
    trace += m[std::size_t(a)][std::size_t(a)];
  }
  // The small addition, in proportion to the matrix, lets a dependent set of columns still give a
  // finite step. It does not help when all columns are zero, and solve then reports failure.
  for (int a = 0; a < 3; ++a) m[std::size_t(a)][std::size_t(a)] += 1e-12 * trace;
  if (!solve<3>(m, r)) return std::nullopt;
  return r;
}

struct LineSearch {
  const Sheet& s;
  Point3 p, d;
  R8 leaf, margin;
  LineHits out;
  int budget = 100000;

  void piece(const Piece& q, int depth) {
    if (--budget < 0 || !lineMeets(p, d, q.hull, margin)) return;
    // Pieces above the leaf size are quartered and tested again; the depth limit stops a piece
    // whose hull does not shrink.
    if (diagonal(q.hull) > leaf && depth < 24) {
      for (const Piece& c : split(s, q)) piece(c, depth + 1);
      return;
    }
    // The line parameter starts at the projection of the piece's centre, a length along d, which
    // is taken as a unit vector.
    R8 U = q.i + 0.5 * (q.u0 + q.u1), V = q.j + 0.5 * (q.v0 + q.v1), t = dot(sub(s.point(U, V), p), d);
    settleLineHit(s, p, d, U, V, t, out);
  }
};

}  // namespace

LineSettle settleLineHit(const Sheet& s, const Point3& p, const Point3& d, R8& U, R8& V, R8& t, LineHits& out) {
  const R8 eps = 1e-10 * (1 + s.size);
  for (int it = 0; it < 40; ++it) {
    const auto e = s.at(U, V);
    const Point3 f = sub(e.p, add(p, scale(d, t)));
    // U, V and t are the caller's own variables and are moved by the iteration, so they hold the
    // place reached even when no hit is added.
    if (norm(f) <= eps && it > 0) {
      if (!s.inside(U, V, 1e-9)) return LineSettle::kOutside;
      R8 hu = U, hv = V;
      // A hit may lie 1e-9 outside an open border and is put back on it; in a closed direction it
      // is brought into the base turn instead.
      if (!s.closedU) hu = std::clamp(hu, s.lo[0], s.hi[0]);
      if (!s.closedV) hv = std::clamp(hv, s.lo[1], s.hi[1]);
      if (s.closedU) hu = hu - s.nu * std::floor(hu / s.nu);
      if (s.closedV) hv = hv - s.nv * std::floor(hv / s.nv);
      const auto n = unit(cross(e.su, e.sv));
      const Point3 at = add(p, scale(d, t));
      // Neighbouring pieces often converge to the same crossing. Points in space are compared
      // because the parameters of one point can differ at a seam.
      for (const LineHit& h : out.hits)
        if (distance(h.p, at) <= 1e-7 * (1 + s.size)) return LineSettle::kKnown;
      // Under 1e-3 the line is within about 0.06 degrees of the tangent plane. The hit is still
      // recorded, and the flag marks the whole result.
      if (!n || std::fabs(dot(*n, d)) < 1e-3) out.tangent = true;
      out.hits.push_back({hu, hv, t, at, n.value_or(Point3{})});
      return LineSettle::kAdded;
    }
    // Gauss-Newton on the normal equations, regularised: a line along the sheet (a
    // singular system) still goes to its nearest approach.
    const auto r = gaussNewton({e.su, e.sv, scale(d, -1.0)}, f);
    if (!r) return LineSettle::kFailed;
    // The line parameter is a length and does not count towards the half-cell limit, but it is
    // scaled by the same factor to keep the direction of the step.
    const R8 worst = std::max(std::fabs((*r)[0]), std::fabs((*r)[1]));
    const R8 damp = worst > 0.5 ? 0.5 / worst : 1.0;
    U += damp * (*r)[0];
    V += damp * (*r)[1];
    t += damp * (*r)[2];
  }
  return LineSettle::kFailed;
}

LineHits lineHits(const Sheet& s, const Point3& p, const Point3& d, R8 slack) {
  LineHits out;
  if (s.isPlane) {
    const auto pl = plane(s.record);
    const auto n = unit(cross(pl.u(), pl.v()));
    if (!n) return out;
    // Distance to the plane over approach per unit of t: with h = 6 and dn = 0.5 the crossing is
    // at t = 12.
    const R8 dn = dot(d, *n), h = dot(sub(pl.origin(), p), *n);
    // A parallel line gives no hit; it is reported as tangent if it lies in the plane within
    // TOL(1).
    if (std::fabs(dn) < 1e-12) {
      out.tangent = std::fabs(h) <= tol(1);
      return out;
    }
    const R8 t = h / dn;
    const Point3 at = add(p, scale(d, t)), r = sub(at, pl.origin());
    out.hits.push_back({dot(r, pl.u()), dot(r, pl.v()), t, at, *n});
    return out;
  }
  LineSearch search{s, p, d, s.cellSize / 8, tol(1) / 10 + slack, {}};
  for (const Piece& q : domainPieces(s)) search.piece(q, 0);
  out = std::move(search.out);
  // The pieces deliver hits cell by cell, so they are put in order along the line at the end.
  std::sort(out.hits.begin(), out.hits.end(), [](const LineHit& a, const LineHit& b) { return a.t < b.t; });
  return out;
}

// ---- a curve against a sheet ----

namespace {

// A part of a space arc with the Bezier hull of its coefficients there.
struct ArcPiece {
  const std::byte* arc;
  I4 number;
  R8 t0, t1;
  Extent hull;
};

ArcPiece arcPiece(const std::byte* arc, I4 number, R8 t0, R8 t1) {
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  Extent e = emptyExtent();
  std::array<std::vector<R8>, 3> b;
  for (I4 k = 0; k < 3; ++k) {
    std::vector<R8> c(static_cast<std::size_t>(n));
    // The hull is made from the arc's stored coefficients at each halving, not from the parent
    // piece, so errors do not add up.
    for (I4 i = 1; i <= n; ++i) c[std::size_t(i - 1)] = rec::f64w(arc, rec::SpaceArc::coefWord(n, k, i));
    reparametrise(c.data(), n, t1 - t0, t0);
    b[std::size_t(k)].resize(std::size_t(n));
    powerToBernstein(c.data(), n, b[std::size_t(k)].data());
  }
  for (I4 i = 0; i < n; ++i) widen(e, Point3{b[0][std::size_t(i)], b[1][std::size_t(i)], b[2][std::size_t(i)]});
  return {arc, number, t0, t1, e};
}

struct CurveSearch {
  const Sheet& s;
  R8 leaf, margin;
  CurveHits out;
  int budget = 400000;

  void pieces(const ArcPiece& a, const Piece& q, int depth) {
    if (--budget < 0 || !overlap(a.hull, q.hull, margin)) return;
    const R8 da = diagonal(a.hull), dq = diagonal(q.hull);
    // The depth counts halvings of the arc and of the cell together, which is why the limit is
    // higher than in the line search.
    if ((da > leaf || dq > leaf) && depth < 40) {
      if (da >= dq) {
        const R8 mid = 0.5 * (a.t0 + a.t1);
        pieces(arcPiece(a.arc, a.number, a.t0, mid), q, depth + 1);
        pieces(arcPiece(a.arc, a.number, mid, a.t1), q, depth + 1);
      } else {
        for (const Piece& c : split(s, q)) pieces(a, c, depth + 1);
      }
      return;
    }
    newton(a, q);
  }

  void newton(const ArcPiece& a, const Piece& q) {
    R8 t = 0.5 * (a.t0 + a.t1), U = q.i + 0.5 * (q.u0 + q.u1), V = q.j + 0.5 * (q.v0 + q.v1);
    const R8 eps = 1e-10 * (1 + s.size);
    for (int it = 0; it < 40; ++it) {
      const auto e = s.at(U, V);
      const Point3 c = spaceArcEval(a.arc, t, 0), dc = spaceArcEval(a.arc, t, 1);
      const Point3 f = sub(c, e.p);
      if (norm(f) <= eps && it > 0) {
        // The iteration may run past the arc's ends or the border; such a point is dropped here,
        // as the neighbouring arc, if there is one, is searched for itself.
        if (t < -1e-9 || t > 1 + 1e-9 || !s.inside(U, V, 1e-9)) return;
        t = std::clamp(t, 0.0, 1.0);
        if (!s.closedU) U = std::clamp(U, s.lo[0], s.hi[0]);
        if (!s.closedV) V = std::clamp(V, s.lo[1], s.hi[1]);
        if (s.closedU) U = U - s.nu * std::floor(U / s.nu);
        if (s.closedV) V = V - s.nv * std::floor(V / s.nv);
        // Arcs are searched in order, so a crossing at the joint of two arcs is kept once, under
        // the number of the earlier arc.
        for (const CurveHit& h : out.hits)
          if (distance(h.p, c) <= 1e-7 * (1 + s.size)) return;
        const auto n = unit(cross(e.su, e.sv));
        const auto along = unit(dc);
        // A missing normal or a curve that stands still leaves the angle undefined, and such a hit
        // counts as tangent.
        const bool tangent = !n || !along || std::fabs(dot(*n, *along)) < 1e-3;
        out.tangent = out.tangent || tangent;
        out.hits.push_back({a.number, t, U, V, c, n.value_or(Point3{}), tangent});
        return;
      }
      // Gauss-Newton on C(t) - S(U, V), regularised as for a line
      const auto r = gaussNewton({scale(e.su, -1.0), scale(e.sv, -1.0), dc}, f);
      if (!r) return;
      // Here t does count towards the limit, since it is the arc's own parameter from 0 to 1 and
      // not a length as for a line.
      const R8 worst = std::max({std::fabs((*r)[0]), std::fabs((*r)[1]), std::fabs((*r)[2])});
      const R8 damp = worst > 0.5 ? 0.5 / worst : 1.0;
      U += damp * (*r)[0];
      V += damp * (*r)[1];
      t += damp * (*r)[2];
    }
  }
};

}  // namespace

std::optional<CurveHits> curveHits(const Sheet& s, const void* curve, R8 slack) {
  // Grids alone are handled; a plane answers nullopt, which differs from an empty list of hits.
  if (s.isPlane || !curve) return std::nullopt;
  const auto arcs = arcList(curve);
  if (!arcs) return std::nullopt;
  // All arcs are checked before the search begins, so an unreadable one gives no partial result.
  for (const auto& a : *arcs)
    if (arcKind(a.arc) != ArcKind::Space || !spaceArcReadable(a.arc)) return std::nullopt;
  CurveSearch search{s, s.cellSize / 8, tol(1) / 10 + slack, {}};
  const auto cells = domainPieces(s);
  for (std::size_t k = 0; k < arcs->size(); ++k) {
    // Arcs are numbered from 1 in the hits, and each begins as one piece over its full range.
    const ArcPiece a = arcPiece((*arcs)[k].arc, I4(k + 1), 0.0, 1.0);
    for (const Piece& q : cells) search.pieces(a, q, 0);
  }
  CurveHits out = std::move(search.out);
  std::sort(out.hits.begin(), out.hits.end(),
            [](const CurveHit& a, const CurveHit& b) { return a.arc != b.arc ? a.arc < b.arc : a.t < b.t; });
  return out;
}

}  // namespace geo::ix
