// Definers of curve, plane and surface elements and the records they take: defcrv, defln,
// defcan, defpl, defsur, surdes, ysmtps, ytddmbs, ptptln, typcrv, reosrf.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/define.h"
#include "geometry/general.h"
#include "geometry/kernel.h"
#include "geomrec.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

using geo::copyWords;
using geo::kIerClean;
using geo::kIerKind;
using geo::kIerMissing;
using geo::Point3;
using geo::Words;

// Runs before arithmetic on caller data, since comparisons with a value that is not a number are
// false and could let it through later tests.
bool finite(const R8* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}

// Eigen decomposition of a symmetric 3 x 3 matrix by Jacobi rotations: eigenvalues in
// increasing order and their unit eigenvectors.
struct Eigen3 {
  std::array<R8, 3> values;
  std::array<Point3, 3> vectors;
};
// Each rotation zeroes one off-diagonal pair and is also applied to v, whose columns end as the
// eigenvectors while the diagonal of a ends as the eigenvalues. Later rotations disturb earlier
// zeros, hence repeated sweeps, capped at 50.
Eigen3 symmetricEigen(std::array<std::array<R8, 3>, 3> a) {
  std::array<std::array<R8, 3>, 3> v{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const R8 off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off <= 1e-300) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        // Skips a pair that is already zero, which would otherwise divide by zero in theta.
        if (std::fabs(a[p][q]) <= 1e-300) continue;
        const R8 theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // t is the tangent of the smaller rotation angle, so its size is at most 1. For the block
        // 2, 1, 1, 2 theta is 0, t is 1, and the diagonal becomes 1 and 3.
        const R8 t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const R8 c = 1 / std::sqrt(t * t + 1), s = t * c;
        // Columns are turned first and rows second. Both old values are saved because each new one
        // needs the pair as it was.
        for (int k = 0; k < 3; ++k) {
          const R8 akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const R8 apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const R8 vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  // Sorts positions instead of values so that each vector stays with its eigenvalue. typcrv relies
  // on the order: the first vector is its plane normal, the last its line direction.
  std::array<int, 3> order{0, 1, 2};
  std::sort(order.begin(), order.end(), [&](int i, int j) { return a[i][i] < a[j][j]; });
  Eigen3 e{};
  for (int k = 0; k < 3; ++k) {
    e.values[std::size_t(k)] = a[order[std::size_t(k)]][order[std::size_t(k)]];
    for (int c = 0; c < 3; ++c) e.vectors[std::size_t(k)][std::size_t(c)] = v[std::size_t(c)][order[std::size_t(k)]];
  }
  return e;
}

// Reverses a polynomial's variable in place: p(1 - s).
void reverse(R8* c, I4 n) { geo::reparametrise(c, n, -1.0, 1.0); }

// A record copied out of a table of data (position + 1 its first word), the table released.
Words takeRecord(I4& handle, I4 position, I4 length) {
  Words w(static_cast<std::size_t>(std::max(length, 0)));
  // The copy must precede the release of the table. An empty record skips the copy, but a nonzero
  // handle is still released.
  if (length > 0) std::memcpy(w.data(), blk::dataWord(position + 1), std::size_t(length) * 8);
  if (handle != 0) detes(handle);
  return w;
}

}  // namespace

namespace geo {

namespace {

// curveCode on the stretch the caller read (spaceStretch of the curve and its limits).
I4 curveCodeOf(I4 nw, const void* curve, const std::optional<Stretch>& stretch) {
  const I4 words = curve ? rec::curveWords(curve) : -1;
  // A null curve counts as -1 words and fails here too. Passing this test is what lets defcrv
  // dereference its stretch afterwards.
  if (words < 1 || nw < words || !stretch) return kIerKind;
  if (stretch->arcs.empty()) return kIerClean;
  // Lengths need to be known only up to the limit, so tol(2) is handed to the length function as a
  // bound.
  return stretchCode(
      stretch->used, stretch->arcs, [](const void* a, R8 t0, R8 t1) { return spaceArcLengthUpTo(a, t0, t1, tol(2)); },
      [](const void* a, R8 t) { return std::optional<Point3>(spaceArcEval(a, t)); });
}

}  // namespace

// Reads the stretch only to judge it. defcrv calls the inner function directly because it needs
// the same arcs again to store the curve.
I4 curveCode(I4 nw, const void* curve, const void* limits) {
  return curveCodeOf(nw, curve, spaceStretch(curve, limits));
}

I4 lineCode(const R8* line, const R8* limits) {
  if (!line || !limits || !finite(line, 6) || !finite(limits, 2)) return kIerKind;
  const R8 s = norm({line[0], line[1], line[2]});
  // A zero direction would later be divided by its own length in defln.
  if (!(s > 1e-300)) return kIerKind;
  // Limits count in multiples of the direction, so they are scaled to a true length. The direction
  // (0, 3, 4) with limits 0 and 2 gives 10. The absolute value accepts limits that run backwards.
  return std::fabs(limits[1] * s - limits[0] * s) >= tol(2) ? 0 : kIerClean;
}

I4 conicCode(const R8* canonical) {
  if (!canonical || !finite(canonical, 7)) return kIerKind;
  const auto c = rec::load<rec::CanonicalCurveRecord>(canonical);
  if (c.e < 0.0 || !(c.a > 0.0)) return kIerKind;
  // A length that cannot be computed counts as 0 and answers kIerClean, the same as a conic that
  // is too short.
  return conicLength(canonical).value_or(0.0) >= tol(2) ? 0 : kIerClean;
}

}  // namespace geo

extern "C" {

// Reads the stretch once, for the checks and again for the boxes. The work is done on a copy, so
// the caller's curve stays unchanged, and newCurve is written only when owner and geometry both
// exist.
I4 defcrv(cI subtype, cI nw, cV curve, cV limits, cI edge, I newCurve, I ier) {
  host::ensureInit();
  const auto stretch = geo::spaceStretch(curve, limits);
  ier = geo::curveCodeOf(nw, curve, stretch);
  if (ier != 0) return 1;
  const I4 words = rec::curveWords(curve);
  const I4 place = geo::ringPlace(edge, ier);
  if (place < 0) return 1;
  Words record = copyWords(curve, words);
  for (const auto& a : stretch->arcs) {
    std::byte* arc = rec::word(record.data(), a.word);
    const I4 box = rec::SpaceArc::boxWord(a.order);
    std::uint64_t any = 0;
    // Word positions count from 1, so both offsets lose one: an arc at word 10 with its box at
    // word 5 starts at index 13. Only a box whose three words are all zero bits is computed; one
    // that was supplied is kept.
    for (I4 w = 0; w < 3; ++w) any |= record[std::size_t(a.word - 1 + box - 1 + w)];
    if (any == 0) geo::boxSpaceArc(arc);
  }
  cdb::NewElement g;
  g.type = 247;
  // moved in: an initializer list would copy each zone's words once more
  g.zones.reserve(2);
  g.zones.emplace_back(2, std::move(record));
  g.zones.emplace_back(3, copyWords(limits, rec::EdgeLimits::kWords));
  const I4 owner = geo::createCurveElement(3, subtype, g, place, ier);
  if (owner == 0) return 1;
  newCurve = owner;
  return 0;
}

// Stores a unit direction and rescales the limits so that the end points do not move. The
// direction (0, 3, 4) with limits 0 and 2 becomes (0, 0.6, 0.8) with 0 and 10, and both reach (0,
// 6, 8) from the origin point.
I4 defln(cI /*zero*/, const R8* line, const R8* limits, cI edge, I newCurve, I ier) {
  host::ensureInit();
  ier = geo::lineCode(line, limits);
  if (ier != 0) return 1;
  const Point3 d{line[0], line[1], line[2]};
  const R8 s = geo::norm(d);
  const R8 t1 = limits[0] * s, t2 = limits[1] * s;
  const I4 place = geo::ringPlace(edge, ier);
  if (place < 0) return 1;
  rec::LineRecord l{};
  for (int c = 0; c < 3; ++c) {
    l.direction[c] = d[std::size_t(c)] / s;
    l.origin[c] = line[3 + c];
  }
  cdb::NewElement g;
  g.type = 246;
  // moved in: an initializer list would copy each zone's words once more
  g.zones.reserve(2);
  g.zones.emplace_back(2, geomrec::words(l));
  g.zones.emplace_back(3, geomrec::words(rec::LineParameters{t1, t2, 0.0}));
  const I4 owner = geo::createCurveElement(2, 0, g, place, ier);
  if (owner == 0) return 1;
  newCurve = owner;
  return 0;
}

// The plane is checked before the conic, so a missing plane is reported even when the conic data
// are also bad. The conic is stored relative to this plane as its support.
I4 defcan(cI /*zero*/, const R8* canonical, cI plane, cI edge, I newCurve, I ier) {
  host::ensureInit();
  ier = 0;
  if (!geo::live(plane)) {
    ier = kIerMissing;
    return 1;
  }
  const std::byte* frame = geo::zoneOf(plane, 2);
  if (geo::resolvedType(plane) != geo::kPlane || !frame) {
    ier = kIerKind;
    return 1;
  }
  ier = geo::conicCode(canonical);
  if (ier != 0) return 1;
  const I4 place = geo::ringPlace(edge, ier);
  if (place < 0) return 1;
  cdb::NewElement g;
  g.type = 248;
  g.support = plane;
  g.supportKind = 24;
  // No separate limits zone is added, unlike for lines and general curves: conicLength takes the
  // extent from this record alone.
  g.zones.emplace_back(2, copyWords(canonical, rec::CanonicalCurveRecord::kWords));
  const I4 owner = geo::createCurveElement(3, 0, g, place, ier);
  if (owner == 0) return 1;
  newCurve = owner;
  return 0;
}

// Passes false for reuse, so an equal plane that already exists is not answered and a successful
// call makes a new element.
I4 defpl(cL /*flag*/, cI subtype, const R8* plane, I newPlane, I ier) {
  host::ensureInit();
  ier = 0;
  if (!plane) {
    ier = kIerKind;
    return 1;
  }
  const I4 p = geo::definePlane(subtype, rec::load<rec::PlaneRecord>(plane), false, ier);
  if (p == 0) return 1;
  newPlane = p;
  return 0;
}

I4 defsur(cI /*zero*/, cI length, cV surface, I newSurface, I ier) {
  host::ensureInit();
  ier = 0;
  // The length must match the record exactly here, while defcrv accepts a longer one. Only the
  // grid is stored; surdes adds the limits in zone 45.
  if (!surface || rec::surfaceWords(surface) != length) {
    ier = kIerKind;
    return 1;
  }
  cdb::NewElement e;
  e.type = 5;
  e.zones = {{2, copyWords(surface, length)}};
  const I4 p = geo::createElement(e, ier);
  if (p == 0) return 1;
  newSurface = p;
  return 0;
}

I4 surdes(cI surface, cI /*flag*/, I ier) {
  host::ensureInit();
  ier = 0;
  if (!geo::live(surface)) {
    ier = kIerMissing;
    return 1;
  }
  std::byte* grid = geo::zoneOf(surface, 2);
  // finishGrid works on the stored zone in place and must succeed before the limits are read from
  // it.
  if (geo::resolvedType(surface) != geo::kLimitedSurface || !grid || !geo::finishGrid(grid)) {
    ier = kIerKind;
    return 1;
  }
  const Words limits = geo::surfaceLimits(grid);
  I4 address = 0;
  const std::int8_t no = 0;
  if (moddes(surface, 45, I4(limits.size()), limits.data(), no, address, ier) != 0) {
    // Makes sure a failed store does not return with ier at 0.
    if (ier == 0) ier = geo::kIerMemory;
    return 1;
  }
  ier = 0;
  return 0;
}

// Takes the plane by number and answers the surface by number. The rectangle must have a positive
// extent both ways, so neither side vector of the patch is zero.
I4 ysmtps(cI plane, const R8* minimum, const R8* maximum, I surfaceNumber, I ier) {
  host::ensureInit();
  ier = 0;
  const I4 p = geo::elementOfNumber(plane, ier);
  if (p == 0) return 1;
  const std::byte* record = geo::zoneOf(p, 2);
  if (geo::resolvedType(p) != geo::kPlane || !record || !minimum || !maximum || !finite(minimum, 2) ||
      !finite(maximum, 2) || !(maximum[0] > minimum[0]) || !(maximum[1] > minimum[1])) {
    ier = kIerKind;
    return 1;
  }
  const auto f = geo::plane(record);
  const Point3 o = geo::planePoint(f, minimum[0], minimum[1]);
  // The side vectors span the whole rectangle, since the patch parameters run from 0 to 1. From
  // (1, 2) to (4, 6) they are 3 times the plane's u and 4 times its v.
  const Point3 du = geo::scale(f.u(), maximum[0] - minimum[0]), dv = geo::scale(f.v(), maximum[1] - minimum[1]);
  geomrec::Cell cell;
  // Twelve coefficients are two by two for each of three coordinates. The mixed one stays 0, which
  // makes the patch flat: corner + u * du + v * dv.
  cell.coef.assign(12, 0.0);
  for (I4 k = 1; k <= 3; ++k) {
    cell.at(1, 1, k) = o[std::size_t(k - 1)];
    cell.at(2, 1, k) = du[std::size_t(k - 1)];
    cell.at(1, 2, k) = dv[std::size_t(k - 1)];
  }
  Words grid = geomrec::patchGridRecord(1, 1, {cell});
  // The limits must be taken before the grid is moved into the element below.
  Words limits = geo::surfaceLimits(grid.data());
  cdb::NewElement e;
  e.type = 5;
  e.temporary = true;
  e.zones = {{2, std::move(grid)}, {45, std::move(limits)}};
  const I4 s = geo::createElement(e, ier);
  if (s == 0) return 1;
  surfaceNumber = geo::numberOf(s);
  return 0;
}

// Carries an edge from its own support into space and then onto another surface, where it becomes
// a temporary edge. result 0 with a return of 0 means nothing was placed; 1 stands for the whole
// edge and 2 for a part.
I4 ytddmbs(cI edge, cI surface, cV options, I result, V limits, I newElement, I ier) {
  host::ensureInit();
  ier = 0;
  result = 0;
  const I4 e = geo::elementOfNumber(edge, ier);
  if (e == 0) return 1;
  const I4 s = geo::elementOfNumber(surface, ier);
  if (s == 0) return 1;
  I4 support = 0, supportType = 0;
  const std::byte* curve = geo::zoneOf(e, 2);
  const std::byte* stretch = geo::zoneOf(e, 3);
  const I4 stype = geo::resolvedType(s);
  const std::byte* target = geo::zoneOf(s, 2);
  if (geo::resolvedType(e) != 249 || !curve || !stretch || recfon(e, support, supportType) != 0 || !target ||
      !options || (stype != geo::kPlane && stype != geo::kLimitedSurface)) {
    ier = kIerKind;
    return 1;
  }
  const std::byte* from = geo::zoneOf(support, 2);
  const I4 ftype = geo::resolvedType(support);
  if (!from || (ftype != geo::kPlane && ftype != geo::kLimitedSurface)) {
    ier = kIerKind;
    return 1;
  }
  // The edge's stretch in space, run the way the option asks.
  I4 handle = 0, position = 0, count = 0, length = 0;
  Words spaceLimits(3, 0);
  const I4 made =
      ftype == geo::kPlane
          ? wtapcp(from, curve, stretch, blk::data().base, handle, position, count, length, spaceLimits.data(), ier)
          : wlarcr(from, curve, stretch, blk::data().base, handle, position, count, length, spaceLimits.data(), ier);
  // Taken before the outcome is tested so that the table is released on failure as well.
  Words space = takeRecord(handle, position, length);
  if (made != 0) return 1;
  // A negative option reverses the curve; source and destination are the same buffers, so the
  // later steps see only the reversed one.
  if (rec::i32at(options, 8) < 0 && parvo(space.data(), spaceLimits.data(), space.data(), spaceLimits.data(), ier) != 0)
    return 1;
  // Onto S: whole (1) or in part (2).
  Words placedLimits(3, 0);
  I4 status = 0;
  // The first table is already released, so its handle and positions are cleared before the next
  // call fills them.
  handle = position = count = length = 0;
  if (stype == geo::kPlane) {
    wpcrpl(space.data(), spaceLimits.data(), target, blk::data().base, handle, position, count, length,
           placedLimits.data(), status);
  } else {
    wpcrsr(space.data(), spaceLimits.data(), target, surface, blk::data().base, handle, position, count, length,
           placedLimits.data(), status);
    // Neither whole placement nor a memory failure: the first result is thrown away and a second
    // method tries the entire grid. Its table is released first, because the handle is about to be
    // reused.
    if (status != 1 && status != geo::kIerMemory) {
      if (handle != 0) detes(handle);
      handle = position = count = length = 0;
      const auto head = rec::load<rec::PatchSurfaceRecord>(target);
      // The window takes in each patch from 1 to nu and 1 to nv over the full parameter range.
      const rec::UvBox whole{1, head.nu, 1, head.nv, 0.0, 1.0, 0.0, 1.0};
      I4 arcSlots[2] = {0, 0};
      R8 parameterSlots[2] = {0, 0}, start[3] = {0, 0, 0};
      wpcrs4(space.data(), spaceLimits.data(), target, &whole, arcSlots, parameterSlots, start, blk::data().base,
             handle, position, count, length, placedLimits.data(), status);
      // The second method's status 3 is treated as a partial placement, so the shared test below
      // accepts it.
      if (status == 3) status = 2;
    }
  }
  Words placed = takeRecord(handle, position, length);
  if (status == geo::kIerMemory) {
    ier = geo::kIerMemory;
    return 1;
  }
  // Another status is not an error: ier and result stay 0, and limits and newElement are not
  // written.
  if (status != 1 && status != 2) return 0;
  I4 made2 = 0;
  if (dftare(s, I4(placed.size()), placed.data(), placedLimits.data(), made2, ier) != 0) {
    // A placed curve too short or broken to store counts as nothing placed, so this code is
    // cleared and the call succeeds.
    if (ier == geo::kIerClean) ier = 0;  // nothing placed
    return ier == 0 ? 0 : 1;
  }
  // The results are written only once the edge exists; 24 bytes are the three words of the limits.
  std::memcpy(limits, placedLimits.data(), 24);
  newElement = made2;
  result = status == 1 ? 1 : 2;
  return 0;
}

// The points (0, 0, 0) and (0, 3, 4) give the limits 0, 5, 0 and the line (0, 0.6, 0.8) through
// the first point, with the direction ahead of the origin as defln reads it.
I4 ptptln(const R8* p1, const R8* p2, R8* limits, R8* line, I ier) {
  host::ensureInit();
  ier = 0;
  if (!p1 || !p2 || !limits || !line || !finite(p1, 3) || !finite(p2, 3)) {
    ier = geo::kIerGeometry;
    return 1;
  }
  const Point3 a{p1[0], p1[1], p1[2]}, b{p2[0], p2[1], p2[2]};
  const R8 d = geo::distance(a, b);
  if (!(d >= geo::tol(1))) {
    ier = geo::kIerGeometry;
    return 1;
  }
  const Point3 u = geo::scale(geo::sub(b, a), 1.0 / d);
  // The answers are gathered here before the first write, so the outputs may share memory with the
  // input points.
  const R8 out[9] = {0.0, d, 0.0, u[0], u[1], u[2], a[0], a[1], a[2]};
  std::memmove(limits, out, 3 * sizeof(R8));
  std::memmove(line, out + 3, 6 * sizeof(R8));
  return 0;
}

// Tests sampled points from the simplest class to the widest: 3 a point, 1 straight, 2 planar, 0
// none of these. The order matters, since a straight curve would also pass the planar test.
I4 typcrv(cV limits, cV curve, I cls, R8* plane, R8* line, R8* lineLimits, I ier) {
  host::ensureInit();
  ier = 0;
  const auto stretch = geo::spaceStretch(curve, limits);
  if (!stretch || stretch->used.empty()) {
    ier = kIerKind;
    return 1;
  }
  constexpr I4 kSamples = 32;
  std::vector<Point3> pts;
  // Each used arc gives 33 points including both ends, so the joint of two arcs is sampled twice.
  for (const auto& u : stretch->used)
    for (I4 k = 0; k <= kSamples; ++k)
      pts.push_back(geo::spaceArcEval(stretch->arcs[u.index].arc, u.t0 + (u.t1 - u.t0) * R8(k) / kSamples));
  const R8 tolerance = geo::tol(2);
  const Point3 start = pts.front(), end = pts.back();
  // Compares all samples with the start, not just the end, so a closed curve is not mistaken for a
  // point.
  if (std::all_of(pts.begin(), pts.end(), [&](const Point3& p) { return geo::distance(p, start) <= tolerance; })) {
    cls = 3;
    return 0;
  }
  Point3 c{};
  for (const auto& p : pts) c = geo::add(c, p);
  c = geo::scale(c, 1.0 / R8(pts.size()));
  // Sums the products of the offsets from the centroid. The eigenvector of the largest value is
  // the direction of greatest spread, that of the smallest the direction of least.
  std::array<std::array<R8, 3>, 3> m{};
  for (const auto& p : pts) {
    const Point3 d = geo::sub(p, c);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[std::size_t(i)][std::size_t(j)] += d[std::size_t(i)] * d[std::size_t(j)];
  }
  const Eigen3 eig = symmetricEigen(m);
  // Straight: the principal axis through the centroid, run from the start to the end.
  Point3 axis = eig.vectors[2];
  // An eigenvector has no preferred sign, so it is turned to run from start to end.
  if (geo::dot(axis, geo::sub(end, start)) < 0) axis = geo::scale(axis, -1.0);
  auto lineDeviation = [&](const Point3& p) {
    const Point3 d = geo::sub(p, c);
    return geo::norm(geo::sub(d, geo::scale(axis, geo::dot(d, axis))));
  };
  if (std::all_of(pts.begin(), pts.end(), [&](const Point3& p) { return lineDeviation(p) <= tolerance; })) {
    // The start is dropped onto the fitted line to serve as origin, which makes the first limit 0
    // and the second the extent along the axis.
    const Point3 foot = geo::add(c, geo::scale(axis, geo::dot(geo::sub(start, c), axis)));
    const R8 out[9] = {axis[0], axis[1], axis[2], foot[0], foot[1], foot[2], 0.0, geo::dot(geo::sub(end, start), axis),
                       0.0};
    std::memmove(line, out, 6 * sizeof(R8));
    std::memmove(lineLimits, out + 6, 3 * sizeof(R8));
    cls = 1;
    return 0;
  }
  // Planar: the least-squares plane, its normal turned so that the curve runs counter-
  // clockwise about it.
  Point3 normal = eig.vectors[0];
  if (!std::all_of(pts.begin(), pts.end(),
                   [&](const Point3& p) { return std::fabs(geo::dot(geo::sub(p, c), normal)) <= tolerance; })) {
    cls = 0;
    return 0;
  }
  // The summed cross products give twice the area vector, and the term after the loop closes the
  // polygon from the last sample to the first. A unit square run counter-clockwise gives 2 along
  // the normal; a negative product turns the normal over.
  Point3 area{};
  for (std::size_t k = 0; k + 1 < pts.size(); ++k)
    area = geo::add(area, geo::cross(geo::sub(pts[k], c), geo::sub(pts[k + 1], c)));
  area = geo::add(area, geo::cross(geo::sub(pts.back(), c), geo::sub(pts.front(), c)));
  if (geo::dot(area, normal) < 0) normal = geo::scale(normal, -1.0);
  // The first axis aims at the sample farthest from the start, because on a closed curve the
  // direction from start to end would vanish.
  std::size_t far = 0;
  for (std::size_t k = 0; k < pts.size(); ++k)
    if (geo::distance(pts[k], start) > geo::distance(pts[far], start)) far = k;
  const Point3 towards = geo::sub(pts[far], start);
  // The part along the normal is removed so that the axis lies in the plane. If nothing is left,
  // no frame can be built and the class is 0.
  const auto u = geo::unit(geo::sub(towards, geo::scale(normal, geo::dot(towards, normal))));
  if (!u) {
    cls = 0;
    return 0;
  }
  const Point3 v = geo::cross(normal, *u);
  const rec::PlaneRecord p{start[0], (*u)[0], v[0], start[1], (*u)[1], v[1], start[2], (*u)[2], v[2]};
  std::memmove(plane, &p, sizeof p);
  cls = 2;
  return 0;
}

// Operation 1 reverses u, 2 reverses v, 3 reverses both and 4 exchanges them. The result is built
// in a local buffer and copied at the end, so target may be the source itself.
I4 reosrf(cI operation, cI length, cV source, cV /*source2*/, V target, V /*work1*/, V /*work2*/) {
  host::ensureInit();
  const I4 words = source ? rec::surfaceWords(source) : 0;
  if (words <= 0 || length < words || !target || operation < 1 || operation > 4) return 1;
  const auto head = rec::load<rec::PatchSurfaceRecord>(source);
  const bool swap = operation == 4, flipU = operation == 1 || operation == 3, flipV = operation == 2 || operation == 3;
  const I4 nu = swap ? head.nv : head.nu, nv = swap ? head.nu : head.nv;
  Words out(std::size_t(words), 0);
  auto outHead = head;
  outHead.nu = I2(nu);
  outHead.nv = I2(nv);
  rec::store(out.data(), outHead);
  I4 at = rec::PatchSurfaceRecord::kHeadWords + 1;
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) {
      I4 si = swap ? j : i, sj = swap ? i : j;
      // Reversing a direction also reverses the order of its patches: with nu = 3, the first patch
      // written comes from place 3.
      if (flipU) si = head.nu + 1 - si;
      if (flipV) sj = head.nv + 1 - sj;
      // Source patches are looked up by place, while the output is written one after another in
      // its own order, so the two positions differ.
      const std::byte* from = rec::word(source, rec::patchWord(source, si, sj));
      const auto h = rec::load<rec::PatchRecord>(from);
      const I4 cu = swap ? h.cv : h.cu, cv = swap ? h.cu : h.cv;
      std::byte* to = rec::word(out.data(), at);
      auto nh = h;
      nh.cu = I2(cu);
      nh.cv = I2(cv);
      if (swap) std::swap(nh.su, nh.sv);
      rec::store(to, nh);
      for (I4 k = 1; k <= 3; ++k) {
        std::vector<R8> block(std::size_t(cu * cv));
        for (I4 a = 1; a <= cu; ++a)
          for (I4 b = 1; b <= cv; ++b)
            block[std::size_t((b - 1) * cu + (a - 1))] =
                rec::f64w(from, swap ? rec::PatchRecord::coefWord(h.cu, h.cv, b, a, k)
                                     : rec::PatchRecord::coefWord(h.cu, h.cv, a, b, k));
        // Operation 4 sets neither flip, so an exchanged patch is not reversed.
        const bool reverseA = swap ? flipV : flipU, reverseB = swap ? flipU : flipV;
        std::vector<R8> line;
        // Coefficients in a lie side by side and are reversed in place; 1 + 2s becomes 3 - 2s.
        // Those in b lie cu apart, so each run is gathered into line, reversed and put back.
        if (reverseA)
          for (I4 b = 0; b < cv; ++b) reverse(block.data() + b * cu, cu);
        if (reverseB)
          for (I4 a = 0; a < cu; ++a) {
            line.assign(std::size_t(cv), 0.0);
            for (I4 b = 0; b < cv; ++b) line[std::size_t(b)] = block[std::size_t(b * cu + a)];
            reverse(line.data(), cv);
            for (I4 b = 0; b < cv; ++b) block[std::size_t(b * cu + a)] = line[std::size_t(b)];
          }
        for (I4 a = 1; a <= cu; ++a)
          for (I4 b = 1; b <= cv; ++b)
            rec::setF64w(to, rec::PatchRecord::coefWord(cu, cv, a, b, k), block[std::size_t((b - 1) * cu + (a - 1))]);
      }
      // The copied length still holds after an exchange, because cu * cv does not change.
      at += h.length;
    }
  std::memmove(target, out.data(), std::size_t(words) * 8);
  return 0;
}

}  // extern "C"
