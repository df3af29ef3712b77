// Two cylinders: ysxjj0, catcat, ysxjj1; the general-method bracket wscond, wscont.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/state.h"
#include "geometry/define.h"
#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "geometry/section.h"
#include "geomrec.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"

namespace {

using geo::Point3;
using geo::Words;
namespace ix = geo::ix;
namespace sec = geo::sec;

// The first code accompanies a return of 0, since finding no curve is a valid answer; the second
// accompanies a return of 1.
constexpr I4 kIerNone = 6, kIerIncomplete = 266;

// Closest points of two lines p + s d, q + t e: s, t and the distance; parallel lines
// answer s = 0.
struct Closest {
  R8 s, t, distance;
};
// The directions need not be unit vectors: den is a * c times the squared sine of the angle, and
// the threshold scales with a * c, so only the angle decides what counts as parallel. For parallel
// lines t = ee / c drops p onto the second line.
Closest linesClosest(const Point3& p, const Point3& d, const Point3& q, const Point3& e) {
  const Point3 w = geo::sub(p, q);
  const R8 a = geo::dot(d, d), b = geo::dot(d, e), c = geo::dot(e, e), dd = geo::dot(d, w), ee = geo::dot(e, w);
  const R8 den = a * c - b * b;
  R8 s = 0, t = ee / c;
  if (den > 1e-14 * a * c) {
    s = (b * ee - c * dd) / den;
    t = (a * ee - b * dd) / den;
  }
  return {s, t, geo::distance(geo::add(p, geo::scale(d, s)), geo::add(q, geo::scale(e, t)))};
}

// Closest distance of two segments.
R8 segmentsDistance(const Point3& a0, const Point3& a1, const Point3& b0, const Point3& b1) {
  const Point3 d = geo::sub(a1, a0), e = geo::sub(b1, b0);
  R8 best = std::numeric_limits<R8>::infinity();
  // Clamping t to 0..1 keeps the foot on the segment, and a zero-length segment takes its start
  // point instead of dividing by zero.
  auto pointSegment = [](const Point3& p, const Point3& s0, const Point3& s1) {
    const Point3 v = geo::sub(s1, s0);
    const R8 l = geo::dot(v, v);
    const R8 t = l > 0 ? std::clamp(geo::dot(geo::sub(p, s0), v) / l, 0.0, 1.0) : 0.0;
    return geo::distance(p, geo::add(s0, geo::scale(v, t)));
  };
  // The shortest distance is reached either at an end of one segment or at interior points of
  // both, so four end tests and one line test cover it.
  for (const auto& [p, s0, s1] :
       {std::tuple{a0, b0, b1}, std::tuple{a1, b0, b1}, std::tuple{b0, a0, a1}, std::tuple{b1, a0, a1}})
    best = std::min(best, pointSegment(p, s0, s1));
  const Closest c = linesClosest(a0, d, b0, e);
  // The line distance counts only when both feet lie strictly inside. With a zero-length segment
  // den is 0 and s stays 0, so the undefined t = 0 / 0 cannot enter the result.
  if (c.s > 0 && c.s < 1 && c.t > 0 && c.t < 1) best = std::min(best, c.distance);
  return best;
}

// A cylinder element: its description and grid.
struct CylinderElement {
  sec::Revolution r;
  // Points into the element's own zone and owns nothing, so it must not outlive that zone. The
  // section by a plane reads the cylinder from here.
  const void* zone51;
  std::optional<ix::Sheet> grid;
};
// Sets ier only on failure, so callers clear it first. The element needs both a cylinder
// description in zone 51 and a grid in zone 2; once it succeeds the grid is present, which lets
// ysxjj1 dereference it without a test.
std::optional<CylinderElement> cylinderOf(I4 pointer, I4& ier) {
  const std::byte* z51 = geo::zoneOf(pointer, 51);
  const std::byte* z2 = geo::zoneOf(pointer, 2);
  if (!z51 || !z2 || rec::load<rec::CanonicalSurfaceRecord>(z51).kind != rec::CanonicalSurfaceRecord::kCylinder) {
    ier = geo::kIerKind;
    return std::nullopt;
  }
  const auto r = sec::revolutionOf(z51);
  auto g = ix::sheetOf(z2, geo::kLimitedSurface);
  if (!r || !g || g->isPlane) {
    ier = geo::kIerKind;
    return std::nullopt;
  }
  return CylinderElement{*r, z51, std::move(g)};
}

// The slack is a length turned into an angle by dividing by the radius, so the tolerance along the
// surface is the same for thick and thin cylinders. A full turn needs no test.
bool withinAngles(const sec::Revolution& r, const Point3& x) {
  if (r.theta1 - r.theta0 >= sec::kTwoPi - 1e-12) return true;
  const R8 th = sec::angleAround(r, x);
  const R8 slack = geo::tol(1) / std::max(r.ra, 1e-12);
  // The second comparison takes a point just before the start, whose angle has wrapped round. With
  // a range of 0 to 1 and a slack of 0.01, an angle of 6.28 is above 6.273 and is accepted.
  return th <= r.theta1 + slack || th >= r.theta0 + sec::kTwoPi - slack;
}

// The pieces of a conic of the first cylinder that also lie in the second's ranges.
std::vector<sec::Piece> withinBoth(const sec::Piece& p, const sec::Frame& f, const sec::Revolution& r1,
                                   const sec::Revolution& r2) {
  std::vector<sec::Piece> out;
  // Each trim can split a piece or drop it, hence the nested loops. The axial range of r1 is not
  // trimmed here, because the pieces come from a section of the first cylinder itself.
  for (const auto& a : sec::trimAngular(p, f, r1))
    for (const auto& b : sec::trimAxial(a, f, r2, a.t1, a.t2))
      for (const auto& c : sec::trimAngular(b, f, r2)) out.push_back(c);
  return out;
}

}  // namespace

extern "C" {

// A quick rejection on element pointers: flag 1 says the cylinders cannot meet, flag 0 only that
// these tests did not exclude it. Both come with a return of 0; a return of 1 means an argument is
// not a usable cylinder.
I4 ysxjj0(cI cylinder1, cI cylinder2, cR tolerance, I flag, I ier) {
  host::ensureInit();
  ier = 0;
  flag = 0;
  const auto c1 = cylinderOf(cylinder1, ier);
  if (!c1) return 1;
  const auto c2 = cylinderOf(cylinder2, ier);
  if (!c2) return 1;
  const auto& a = c1->r;
  const auto& b = c2->r;
  const R8 reach = a.ra + b.ra + tolerance;
  // The surface points lie within the radius of the axis segment. With radii 2 and 3 and tolerance
  // 0.1 the reach is 5.1, so axes 6 apart set the flag.
  if (segmentsDistance(a.a, a.b, b.a, b.b) > reach) {
    flag = 1;
    return 0;
  }
  // Parallel axes allow sharper tests: d is measured square to the axis, so it also shows one
  // cylinder lying inside the other. Radii 5 and 2 with d = 1 give 1 < 3 and set the flag.
  if (geo::norm(geo::cross(a.axis, b.axis)) <= geo::tol(5)) {
    const Point3 w = geo::sub(b.a, a.a);
    const R8 d = geo::norm(geo::sub(w, geo::scale(a.axis, geo::dot(w, a.axis))));
    R8 s0 = geo::dot(w, a.axis), s1 = geo::dot(geo::sub(b.b, a.a), a.axis);
    // The second axis may run against the first, so its two ends are sorted before the ranges are
    // compared.
    if (s0 > s1) std::swap(s0, s1);
    if (d > reach || d < std::fabs(a.ra - b.ra) - tolerance || s1 < -tolerance || s0 > a.length + tolerance) flag = 1;
  }
  return 0;
}

// Builds the grid in local memory first and asks for the caller's block only when the geometry has
// succeeded, so a refused description allocates nothing.
I4 catcat(cV buffer, V base, I handle, I index, I length, I ier) {
  host::ensureInit();
  ier = 0;
  if (!buffer || rec::load<rec::CanonicalSurfaceRecord>(buffer).kind != rec::CanonicalSurfaceRecord::kCylinder) {
    ier = geo::kIerKind;
    return 1;
  }
  const auto d = rec::load<rec::CylinderDescription>(buffer);
  Words grid;
  try {
    // The negated comparison also refuses a radius that is not a number. The throw joins the path
    // of failures inside the grid builder, and the catch keeps exceptions from leaving this C
    // function.
    if (!(d.radiusA > 0) || !std::isfinite(d.theta0) || !std::isfinite(d.theta1) || d.theta0 == d.theta1)
      throw std::invalid_argument("catcat");
    grid = geomrec::cylinder({d.a[0], d.a[1], d.a[2]}, {d.b[0], d.b[1], d.b[2]}, d.radiusA, d.theta0, d.theta1,
                             {d.reference[0], d.reference[1], d.reference[2]})
               .grid;
  } catch (const std::exception&) {
    ier = geo::kIerKind;
    return 1;
  }
  I4 start = 0;
  if (altes(base, 3, I4(grid.size()), start, handle) != 0) {
    ier = geo::kIerMemory;
    return 1;
  }
  std::memcpy(ix::baseWord(base, start), grid.data(), grid.size() * 8);
  // The caller gets a position relative to base, not an address, and a length in 8-byte words.
  index = start;
  length = I4(grid.size());
  return 0;
}

// Takes element numbers, unlike ysxjj0, which takes pointers. Parallel axes and crossing axes of
// equal radii are solved exactly and collected in pieces; the remaining cases are marched, write
// their own curves and return from their branch.
I4 ysxjj1(cI designation1, cI designation2, cI /*zero*/, V base1, I handle1, I position1, I end1, I capacity1, V base2,
          I handle2, I position2, I end2, I capacity2, I n, I ier) {
  host::ensureInit();
  ++host::services().supportSections;
  ier = 0;
  n = 0;
  const I4 p1 = geo::elementOfNumber(designation1, ier);
  if (p1 == 0) return 1;
  const I4 p2 = geo::elementOfNumber(designation2, ier);
  if (p2 == 0) return 1;
  const auto c1 = cylinderOf(p1, ier);
  if (!c1) return 1;
  const auto c2 = cylinderOf(p2, ier);
  if (!c2) return 1;
  const auto& a = c1->r;
  const auto& b = c2->r;
  const ix::Pair pair(*c1->grid, *c2->grid);
  const ix::SupportSet s1{base1, handle1, position1, end1, capacity1}, s2{base2, handle2, position2, end2, capacity2};
  const R8 tol = geo::tol(1);
  std::vector<std::pair<sec::Piece, sec::Frame>> pieces;  // each with the frame of its plane
  const bool parallel = geo::norm(geo::cross(a.axis, b.axis)) <= geo::tol(5);
  const Closest axes = linesClosest(a.a, a.axis, b.a, b.axis);
  if (parallel) {
    // The common generators: the circles of the cross-section meet in one or two points.
    const Point3 w = geo::sub(b.a, a.a);
    const Point3 across = geo::sub(w, geo::scale(a.axis, geo::dot(w, a.axis)));
    const R8 d = geo::norm(across);
    // Cross-section circles too far apart, nested or concentric give no generators. The last test
    // must also leave before the division by d below.
    if (d > a.ra + b.ra + tol || d < std::fabs(a.ra - b.ra) - tol || d <= tol) {
      ier = kIerNone;
      return 0;
    }
    const Point3 e = geo::scale(across, 1.0 / d), f = geo::cross(a.axis, e);
    // x is the distance from the first axis to the common chord and y is half the chord. Radii 5
    // and 5 with d = 6 give x = 3 and y = 4, so the generators stand at +4 and -4. The max guards
    // the root at tangency, where rounding can make it negative.
    const R8 x = (d * d + a.ra * a.ra - b.ra * b.ra) / (2 * d);
    const R8 y = std::sqrt(std::max(0.0, a.ra * a.ra - x * x));
    R8 lo = geo::dot(geo::sub(b.a, a.a), a.axis), hi = geo::dot(geo::sub(b.b, a.a), a.axis);
    if (lo > hi) std::swap(lo, hi);
    lo = std::max(lo, 0.0);
    hi = std::min(hi, a.length);
    // At tangency both generators would fall within the tolerance of each other, so one at offset
    // 0 replaces them.
    for (const R8 s : y > tol ? std::vector<R8>{y, -y} : std::vector<R8>{0.0}) {
      sec::Piece p;
      p.straight = true;
      p.d = a.axis;
      p.p = geo::add(a.a, geo::add(geo::scale(e, x), geo::scale(f, s)));
      p.t1 = lo;
      p.t2 = hi;
      // lo and hi bound the common axial range, and disjoint ranges give hi < lo. One point
      // settles the angular test because a generator keeps the same angle along its whole length.
      if (hi - lo > tol && withinAngles(a, p.p) && withinAngles(b, p.p)) pieces.push_back({p, sec::Frame{}});
    }
  } else if (axes.distance <= tol && std::fabs(a.ra - b.ra) <= tol) {
    // Crossing axes, equal radii: two ellipses in the planes that halve the axes' angles.
    const Point3 o = geo::add(a.a, geo::scale(a.axis, axes.s));
    // For axes along x and y the normals are (1, -1, 0) and (1, 1, 0). Neither vanishes, since
    // parallel axes were taken by the branch above, so the unit vectors can be dereferenced.
    for (const Point3& normal : {geo::sub(a.axis, b.axis), geo::add(a.axis, b.axis)}) {
      const Point3 nn = *geo::unit(normal);
      const Point3 u = *geo::unit(geo::cross(nn, geo::cross(a.axis, b.axis)));
      const Point3 v = geo::cross(nn, u);
      const rec::PlaneRecord plane{o[0], u[0], v[0], o[1], u[1], v[1], o[2], u[2], v[2]};
      const auto s = sec::section(&plane, c1->zone51);
      // A plane whose section answers a code adds no pieces, and the other plane is still tried.
      if (s.ier != 0) continue;
      for (const auto& p : s.pieces)
        for (const auto& q : withinBoth(p, s.frame, a, b)) pieces.push_back({q, s.frame});
    }
  } else {
    // The general case: marching on the two grids.
    const auto found = ix::intersect(pair);
    bool incomplete = found.singular;
    if (ix::writeCurves(pair, found.branches, s1, s2, n, incomplete) != 0) {
      ier = geo::kIerMemory;
      return 1;
    }
    // writeCurves has already run here, so an incomplete answer is given after the call that
    // stores the found branches.
    if (incomplete) {
      ier = kIerIncomplete;
      return 1;
    }
    if (n == 0) ier = kIerNone;
    return 0;
  }
  // Entry k of both lists describes the same piece, once on each support. All curves are made
  // before the first write, so a piece that fails leaves both supports as they were.
  std::vector<Words> on1, on2;
  for (const auto& [p, frame] : pieces) {
    auto curves = sec::curvesOf(p, frame, pair);
    if (!curves) {
      ier = geo::kIerGeometry;
      return 1;
    }
    on1.push_back(std::move(curves->first));
    on2.push_back(std::move(curves->second));
  }
  if (ix::writeSet(s1, on1) != 0 || ix::writeSet(s2, on2) != 0) {
    ier = geo::kIerMemory;
    return 1;
  }
  n = I4(on1.size());
  if (n == 0) ier = kIerNone;
  return 0;
}

// A depth instead of a switch lets brackets nest: after two calls here and one of wscont the depth
// is still one higher than before. Each call needs its matching wscont.
I4 wscond() {
  ++ix::generalMethodDepth();
  return 0;
}

I4 wscont() {
  --ix::generalMethodDepth();
  return 0;
}

}  // extern "C"
