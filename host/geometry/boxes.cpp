// Box and position tests: xlnvol, xplvol, surega, ysiiee.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "geometry/define.h"
#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"

namespace {

using geo::Point3;

// Answers how lines, planes and surfaces lie relative to boxes or to one another. The entry points
// below put their answer in an output argument and use the return value for failure, which xlnvol
// doesn't have. Box tests work on plain extents or on the eight corners, while surega and ysiiee
// share one plane comparison. The answers differ in sense: surega gives 0 for coincidence, ysiiee
// gives 1.
std::array<Point3, 8> corners(const rec::XyzBox& b) {
  std::array<Point3, 8> c{};
  for (int k = 0; k < 8; ++k)
    c[std::size_t(k)] = {(k & 1) ? b.xmax : b.xmin, (k & 2) ? b.ymax : b.ymin, (k & 4) ? b.zmax : b.zmin};
  return c;
}

// True when the planes coincide within the distance and the angle, either way.
bool samePlane(const rec::PlaneRecord& a, const rec::PlaneRecord& b, R8 distance, R8 angle) {
  const auto na = geo::unit(geo::cross(a.u(), a.v())), nb = geo::unit(geo::cross(b.u(), b.v()));
  if (!na || !nb) return false;
  const R8 between = geo::angleBetween(*na, *nb);
  // Opposite normals count as parallel: an angle of pi - 0.001 folds to 0.001. The negated
  // comparison also rejects NaN.
  if (!(std::min(between, std::numbers::pi - between) <= angle)) return false;
  // Measured both ways, because slightly tilted planes can have one origin within the distance and
  // the other outside it.
  return std::fabs(geo::dot(geo::sub(b.origin(), a.origin()), *na)) <= distance &&
         std::fabs(geo::dot(geo::sub(a.origin(), b.origin()), *nb)) <= distance;
}

// True when 3 x 3 samples of every cell of `from` lie within the distance of `to`.
bool liesOn(const geo::ix::Sheet& from, const geo::ix::Sheet& to, R8 distance) {
  std::optional<geo::ix::Foot> last;
  for (I4 i = 0; i < from.nu; ++i)
    for (I4 j = 0; j < from.nv; ++j)
      for (int a = 0; a <= 2; ++a)
        for (int b = 0; b <= 2; ++b) {
          const Point3 p = from.point(i + 0.5 * a, j + 0.5 * b);
          // Starts from the previous foot, as neighbouring samples usually have neighbouring feet.
          auto f = last ? geo::ix::footFrom(to, p, last->U, last->V) : std::nullopt;
          // A failed local search doesn't prove the point is off the sheet, so the whole sheet is
          // searched before rejecting.
          if (!f || !(f->distance <= distance)) f = geo::ix::footAnywhere(to, p);
          if (!f || !(f->distance <= distance)) return false;
          last = f;
        }
  return true;
}

}  // namespace

extern "C" {

I4 xlnvol(const R8* line, cV box, I flag) {
  const auto b = rec::load<rec::XyzBox>(box);
  const R8 lo[3] = {b.xmin, b.ymin, b.zmin}, hi[3] = {b.xmax, b.ymax, b.zmax};
  R8 t0 = -std::numeric_limits<R8>::infinity(), t1 = std::numeric_limits<R8>::infinity();
  bool meets = true;
  for (int k = 0; k < 3 && meets; ++k) {
    const R8 d = line[k], p = line[3 + k];
    // Parallel to this pair of faces: dividing by d would be meaningless, so the position alone
    // decides, faces included.
    if (std::fabs(d) < 1e-300) {
      meets = p >= lo[k] && p <= hi[k];
      continue;
    }
    R8 a = (lo[k] - p) / d, c = (hi[k] - p) / d;
    // A negative direction enters through the high face: p = 4, d = -2, extent 0 to 2 gives 2 and
    // 1, swapped to 1 and 2.
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
    // Equality counts, so touching an edge or corner meets the box.
    meets = t0 <= t1;
  }
  flag = meets ? 0 : 1;
  return 0;
}

I4 xplvol(cV plane, cV box, I indicator) {
  host::ensureInit();
  const auto p = geo::plane(plane);
  const auto n = geo::unit(geo::cross(p.u(), p.v()));
  indicator = 0;
  if (!n) return 1;
  const R8 tolerance = geo::tol(1);
  R8 lo = std::numeric_limits<R8>::infinity(), hi = -lo;
  for (const Point3& c : corners(rec::load<rec::XyzBox>(box))) {
    const R8 d = geo::dot(geo::sub(c, p.origin()), *n);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  // Nonzero only if all corners clear the tolerance on one side; the sign follows u x v.
  if (lo > tolerance)
    indicator = 1;
  else if (hi < -tolerance)
    indicator = -1;
  return 0;
}

I4 surega(cV record1, cV record2, cI /*mode*/, cR tolerance, I indicator, I ier) {
  host::ensureInit();
  ier = 0;
  indicator = 1;
  const auto a = geo::ix::sheetOf(record1), b = geo::ix::sheetOf(record2);
  if (!a || !b) {
    ier = geo::kIerKind;
    return 1;
  }
  const I4 wa = a->isPlane ? rec::PlaneRecord::kWords : rec::surfaceWords(record1);
  const I4 wb = b->isPlane ? rec::PlaneRecord::kWords : rec::surfaceWords(record2);
  // Identical records are settled here without any sampling.
  if (a->isPlane == b->isPlane && wa == wb && std::memcmp(record1, record2, std::size_t(wa) * 8) == 0) {
    indicator = 0;
    return 0;
  }
  if (a->isPlane != b->isPlane) return 0;
  if (a->isPlane) {
    indicator = samePlane(geo::plane(record1), geo::plane(record2), tolerance, geo::tol(5)) ? 0 : 1;
    return 0;
  }
  // Both directions are needed: a small patch can lie on a larger one that extends past it.
  indicator = liesOn(*a, *b, tolerance) && liesOn(*b, *a, tolerance) ? 0 : 1;
  return 0;
}

I4 ysiiee(cI designation1, cI designation2, cR distance, cR angle, I result, I ier) {
  host::ensureInit();
  ier = 0;
  result = 0;
  const I4 p1 = geo::elementOfNumber(designation1, ier);
  if (p1 == 0) return 1;
  const I4 p2 = geo::elementOfNumber(designation2, ier);
  if (p2 == 0) return 1;
  const std::byte* r1 = geo::zoneOf(p1, 2);
  const std::byte* r2 = geo::zoneOf(p2, 2);
  if (geo::resolvedType(p1) != geo::kPlane || geo::resolvedType(p2) != geo::kPlane || !r1 || !r2) {
    ier = geo::kIerKind;
    return 1;
  }
  result = samePlane(geo::plane(r1), geo::plane(r2), distance, angle) ? 1 : 0;
  return 0;
}

}  // extern "C"
