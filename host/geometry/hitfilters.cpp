// Filters of the crossings the intersection routines answer: limits of a line and of a
// curve's stretch, compaction of the kept entries, points ordered along their line: intlid,
// intlim, inttas, intta2, ordpt.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// The flags written: entry k's flag, or 0 when `outside` says so.
template <class Outside>
void clearOutside(I4 count, const I4* flags, I4* flagsOut, Outside&& outside) {
  // All results are gathered before the first is written, so flagsOut may be the same array as
  // flags. A negative count gives an empty vector.
  std::vector<I4> kept(std::size_t(std::max(count, 0)));
  // A zero flag short-circuits the test, so outside is not called for entries already dropped. A
  // kept flag retains its own value and is not turned into 1.
  for (I4 k = 0; k < count; ++k) kept[std::size_t(k)] = flags[k] != 0 && outside(k) ? 0 : flags[k];
  std::copy(kept.begin(), kept.end(), flagsOut);
}

// The entries of a column whose flag is set, in order.
template <class T>
std::vector<T> keptOf(I4 count, const I4* flags, const T* column) {
  // The kept values go to a vector of their own, which lets the callers write them over the column
  // they came from.
  std::vector<T> out;
  for (I4 k = 0; k < count; ++k)
    if (flags[k] != 0) out.push_back(column[k]);
  return out;
}
// Three consecutive R8 taken as one entry, so that keptOf moves a point as a unit. The points
// columns are reinterpreted as arrays of it, so it must hold exactly these three values.
struct Triple {
  R8 x, y, z;
};

}  // namespace

extern "C" {

I4 intlid(cV limits, cI count, const I4* flags, const R8* parameters, cI /*n*/, I4* flagsOut, cR tolerance) {
  if (count <= 0) return 0;
  if (!limits || !flags || !parameters || !flagsOut) return 1;
  const auto l = rec::load<rec::LineParameters>(limits);
  // The limits may run either way: t1 = 5, t2 = 2 with tolerance 0.1 gives 1.9 .. 5.1.
  const R8 lo = std::min(l.t1, l.t2) - tolerance, hi = std::max(l.t1, l.t2) + tolerance;
  // Written as a negated inclusion so that a parameter that is not a number counts as outside.
  clearOutside(count, flags, flagsOut, [&](I4 k) { return !(parameters[k] >= lo && parameters[k] <= hi); });
  return 0;
}

I4 intlim(cV curve, cV limits, cI /*four*/, cV /*reference*/, cI /*four2*/, cR tolerance, cI count, const I4* flags,
          const I4* arcs, const R8* parameters, cI /*n*/, I4* flagsOut) {
  host::ensureInit();
  if (count <= 0) return 0;
  if (!curve || !limits || !flags || !arcs || !parameters || !flagsOut) return 1;
  const I4 a = rec::load<rec::CurveHead>(curve).arcs;
  const auto l = rec::load<rec::EdgeLimits>(limits);
  if (a < 1 || rec::curveWords(curve) < 0) return 1;
  // positions along the curve: arc k at t is k - 1 + t, the stretch from s0 to s1 (a stretch
  // past the closing point reaching a turn later)
  const R8 s0 = R8(l.firstArc - 1) + l.t1, s1 = R8(l.lastArc - 1) + l.t2;
  clearOutside(count, flags, flagsOut, [&](I4 k) {
    const I4 arc = arcs[k];
    const R8 t = parameters[k];
    R8 point[3], d[3];
    // A crossing whose point cannot be evaluated is dropped.
    if (wptcrv(curve, arc, t, 3, 1, point, d) != 0) return true;
    const R8 speed = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The tolerance is a length and s a parameter, hence the division by the speed: 0.001 at speed
    // 10 allows 0.0001. Where the speed is zero there is no slack.
    const R8 slack = speed > 0.0 ? tolerance / speed : 0.0;
    const R8 s = R8((arc - 1) % a) + t;
    // Both turns are tried. With 4 arcs, arc 1 at 0.5 has s = 0.5; a stretch 3.2 .. 4.7 past the
    // closing point holds it as 4.5.
    for (const R8 at : {s, s + R8(a)})
      if (at >= s0 - slack && at <= s1 + slack) return false;
    return true;
  });
  return 0;
}

I4 inttas(cI count, const I4* flags, const I4* arcs, const R8* parameters, const R8* points, cV /*work*/, I n,
          I4* arcsOut, R8* parametersOut, R8* pointsOut, V /*workOut*/) {
  const I4 m = std::max<I4>(count, 0);
  if (m > 0 && (!flags || !arcs || !parameters || !points)) return 1;
  const auto a = keptOf(m, flags, arcs);
  const auto t = keptOf(m, flags, parameters);
  const auto p = keptOf(m, flags, reinterpret_cast<const Triple*>(points));
  if (arcsOut) std::copy(a.begin(), a.end(), arcsOut);
  if (parametersOut) std::copy(t.begin(), t.end(), parametersOut);
  if (pointsOut && !p.empty()) std::memcpy(pointsOut, p.data(), p.size() * sizeof(Triple));
  // Written last, after count was copied to m, so the two may be one variable. Output entries past
  // n are left as they were.
  n = I4(a.size());
  return 0;
}

I4 intta2(cI count, const I4* flags, const I4* arcs, const R8* parameters, const R8* points, const I4* iu,
          const I4* iv, const R8* u, const R8* v, I n, I4* arcsOut, R8* parametersOut, R8* pointsOut, I4* iuOut,
          I4* ivOut, R8* uOut, R8* vOut) {
  const I4 m = std::max<I4>(count, 0);
  if (m > 0 && (!flags || !arcs || !parameters || !points || !iu || !iv || !u || !v)) return 1;
  // The same flags filter all seven columns, which keeps entry k of each output describing the
  // same crossing.
  const auto a = keptOf(m, flags, arcs);
  const auto t = keptOf(m, flags, parameters);
  const auto p = keptOf(m, flags, reinterpret_cast<const Triple*>(points));
  const auto i = keptOf(m, flags, iu), j = keptOf(m, flags, iv);
  const auto fu = keptOf(m, flags, u), fv = keptOf(m, flags, v);
  if (arcsOut) std::copy(a.begin(), a.end(), arcsOut);
  if (parametersOut) std::copy(t.begin(), t.end(), parametersOut);
  if (pointsOut && !p.empty()) std::memcpy(pointsOut, p.data(), p.size() * sizeof(Triple));
  if (iuOut) std::copy(i.begin(), i.end(), iuOut);
  if (ivOut) std::copy(j.begin(), j.end(), ivOut);
  if (uOut) std::copy(fu.begin(), fu.end(), uOut);
  if (vOut) std::copy(fv.begin(), fv.end(), vOut);
  n = I4(a.size());
  return 0;
}

I4 ordpt(cI n, R8* points, I close) {
  host::ensureInit();
  const I4 m = std::max<I4>(n, 0);
  close = 0;
  if (m < 2) return 0;
  if (!points) return 1;
  std::vector<Point3> p(static_cast<std::size_t>(m));
  for (I4 k = 0; k < m; ++k) p[std::size_t(k)] = {points[3 * k], points[3 * k + 1], points[3 * k + 2]};
  std::size_t far = 0;
  // The strict comparison keeps the first of equally far points. If all points coincide the axis
  // is zero, all sort keys are 0 and the stable sort leaves the order alone.
  for (std::size_t k = 1; k < p.size(); ++k)
    if (geo::distance(p[k], p[0]) > geo::distance(p[far], p[0])) far = k;
  const Point3 axis = geo::sub(p[far], p[0]);
  std::vector<std::size_t> order(p.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  // The key is the projection on the axis from the first point to the farthest. Points at x = 0,
  // 5, -2, 3 get the keys 0, 25, -10, 15 and come out as -2, 0, 3, 5, so the first point need not
  // stay first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return geo::dot(geo::sub(p[a], p[0]), axis) < geo::dot(geo::sub(p[b], p[0]), axis);
  });
  const R8 tol = geo::tol(1);
  I4 near = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Point3& q = p[order[k]];
    // Counts neighbouring pairs, so three coincident points add 2. The comparison reads the copy
    // p, because points is being overwritten in this loop.
    if (k > 0 && geo::distance(q, p[order[k - 1]]) < tol) ++near;
    std::memcpy(points + 3 * k, q.data(), sizeof(R8) * 3);
  }
  close = near;
  return 0;
}

}  // extern "C"
