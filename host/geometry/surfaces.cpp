// Surface against surface and plane against surface in table sets: wxplpl, wxplsrd,
// wxbouc, tosrsr.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "core/state.h"
#include "geometry/eval.h"
#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "geometry/section.h"
#include "geomrec.h"
#include "host.h"
#include "platform/geometry.h"

namespace {

using geo::Point3;
using geo::Words;
namespace ix = geo::ix;

// Code 6 serves two cases: no curve found in tosrsr, and parallel planes that lie apart in wxplpl.
constexpr I4 kIerNone = 6, kIerParallel = 6, kIerOutside = 7, kIerMemory = 36, kIerCoincident = 129, kIerApart = 142,
             kIerIncomplete = 266, kIerKind = 27;

// ---- joining of curves (wxbouc) ----

struct Joined {
  Words s, p;  // the curve on the surface and on the plane
};

I4 arcsOf(const Words& c) { return rec::load<rec::CurveHead>(c.data()).arcs; }

// The curve followed by another (arcs appended).
Words concatenate(const Words& a, const Words& b) {
  Words w = a;
  // The first word of b is its own head and is left out; the head of a is then rewritten with the
  // sum, so 3 arcs followed by 2 give a head of 5. The sum must fit the 16-bit count.
  w.insert(w.end(), b.begin() + 1, b.end());
  rec::store(w.data(), rec::CurveHead{I2(arcsOf(a) + arcsOf(b)), rec::CurveHead::kFormat, 0, 0});
  return w;
}

// Arcs are numbered from 1, so the curve starts at parameter 0 of arc 1 and ends at parameter 1 of
// arc a. A curve without arcs has no end.
std::optional<Point3> endOf(const Words& c, const void* support, I4 type, bool last) {
  const I4 a = arcsOf(c);
  if (a < 1) return std::nullopt;
  return geo::uvCurvePoint(c.data(), last ? a : 1, last ? 1.0 : 0.0, support, type);
}

// Sets the end of the last arc to the start of the first (same cell) in its parameters.
void closeExactly(Words& c) {
  const auto arcs = geo::arcList(c.data());
  if (!arcs || arcs->empty()) return;
  const auto& first = arcs->front();
  const auto& last = arcs->back();
  const auto h1 = rec::load<rec::UvArc>(first.arc), h2 = rec::load<rec::UvArc>(last.arc);
  // Parameters are relative to a cell. Between different cells the same point has different
  // values, so copying them would move the end; such a curve is left as it is.
  if (h1.iu != h2.iu || h1.iv != h2.iv) return;
  const auto start = geo::uvArcEval(first.arc, 0.0), end = geo::uvArcEval(last.arc, 1.0);
  std::byte* arc = rec::word(c.data(), last.word);
  const I4 n = last.order;
  for (int d = 0; d < 2; ++d) {
    const I4 w = d == 0 ? rec::UvArc::uWord(n) : rec::UvArc::vWord(n, n);
    // The gap goes into one coefficient of u and one of v, the one numbered by the order n. If the
    // arc starts at u = 0.5 and ends at 0.499, that coefficient of u grows by 0.001.
    rec::setF64w(arc, w, rec::f64w(arc, w) + (start[std::size_t(d)] - end[std::size_t(d)]));
  }
}

// True when every sample of curve b lies within distance of curve a's samples' chords.
bool along(const Words& a, const Words& b, const void* support, I4 type, R8 distance) {
  // Each arc gives 17 points, at steps of 1/16 with both ends; a point that cannot be evaluated is
  // left out.
  auto samples = [&](const Words& c) {
    std::vector<Point3> pts;
    const I4 arcs = arcsOf(c);
    for (I4 k = 1; k <= arcs; ++k)
      for (int j = 0; j <= 16; ++j)
        if (const auto p = geo::uvCurvePoint(c.data(), k, j / 16.0, support, type)) pts.push_back(*p);
    return pts;
  };
  ix::Branch chords;
  for (const auto& p : samples(a)) chords.samples.push_back({p, {}, 0});
  for (const auto& p : samples(b))
    if (!ix::onBranch(chords, p, distance)) return false;
  // The test runs one way: b may be a short part of a and still pass, while a longer b that covers
  // a does not.
  return true;
}

}  // namespace

extern "C" {

// Returns 1 for unusable planes or a refused table. Parallel, coincident or out-of-range planes
// are regular results: they return 0, with the case in ier and no set written.
I4 wxplpl(cV plane1, cV plane2, V base1, I handle1, I position1, I end1, I capacity1, V base2, I handle2, I position2,
          I end2, I capacity2, I ier) {
  host::ensureInit();
  ++host::services().supportSections;
  ier = 0;
  if (!plane1 || !plane2) {
    ier = kIerKind;
    return 1;
  }
  const auto p1 = geo::plane(plane1), p2 = geo::plane(plane2);
  const auto n1 = geo::unit(geo::cross(p1.u(), p1.v())), n2 = geo::unit(geo::cross(p2.u(), p2.v()));
  if (!n1 || !n2) {
    ier = kIerKind;
    return 1;
  }
  const Point3 d = geo::cross(*n1, *n2);
  // The normals are unit vectors, so the length of their cross product is the sine of the angle
  // between the planes. Below the limit, the distance of the second origin from the first plane
  // tells coincident from parallel.
  if (geo::norm(d) <= geo::tol(5)) {
    ier = std::fabs(geo::dot(geo::sub(p2.origin(), p1.origin()), *n1)) <= geo::tol(1) ? kIerCoincident : kIerParallel;
    return 0;
  }
  // A point of the line: the one nearest to the first plane's origin.
  const auto dir = *geo::unit(d);
  const R8 c1 = geo::dot(*n1, p1.origin()), c2 = geo::dot(*n2, p2.origin());
  const R8 k = geo::dot(*n1, *n2);
  // The point x n1 + y n2 must satisfy both plane equations, a 2 by 2 system with this
  // determinant. It is the squared sine of the angle, and the parallel case has already returned,
  // so the division is possible. For the planes x = 3 and y = 4, k is 0 and the base is (3, 4, 0).
  const R8 den = 1 - k * k;
  const Point3 base = geo::add(geo::scale(*n1, (c1 - c2 * k) / den), geo::scale(*n2, (c2 - c1 * k) / den));
  const Point3 q = geo::add(base, geo::scale(dir, geo::dot(geo::sub(p1.origin(), base), dir)));
  // Clip the line q + s dir to the model cube.
  const R8 t3 = geo::tol(3);
  // The range of s starts unbounded and each axis narrows it. For q = (3, 4, 0), dir = (0, 0, 1)
  // and t3 = 500, x and y leave it alone and z makes it -500 to 500.
  R8 lo = -1e300, hi = 1e300;
  for (int c = 0; c < 3; ++c) {
    if (std::fabs(dir[std::size_t(c)]) < 1e-300) {
      // A line parallel to this pair of faces and outside them misses the cube. The empty range 1
      // to 0 stays empty, since the other axes can only raise lo and lower hi.
      if (std::fabs(q[std::size_t(c)]) > t3) lo = 1, hi = 0;
      continue;
    }
    R8 a = (-t3 - q[std::size_t(c)]) / dir[std::size_t(c)], b = (t3 - q[std::size_t(c)]) / dir[std::size_t(c)];
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  if (!(hi > lo)) {
    ier = kIerOutside;
    return 0;
  }
  const Point3 a = geo::add(q, geo::scale(dir, lo)), b = geo::add(q, geo::scale(dir, hi));
  auto onPlane = [](const rec::PlaneRecord& p, const Point3& x) {
    const Point3 r = geo::sub(x, p.origin());
    return std::pair{geo::dot(r, p.u()), geo::dot(r, p.v())};
  };
  const auto [a1u, a1v] = onPlane(p1, a);
  const auto [b1u, b1v] = onPlane(p1, b);
  const auto [a2u, a2v] = onPlane(p2, a);
  const auto [b2u, b2v] = onPlane(p2, b);
  const ix::SupportSet s1{base1, handle1, position1, end1, capacity1}, s2{base2, handle2, position2, end2, capacity2};
  // Both segments run from a to b, so the two images have the same direction.
  const Words on1 = geomrec::uvSegment(a1u, a1v, b1u, b1v), on2 = geomrec::uvSegment(a2u, a2v, b2u, b2v);
  if (ix::writeSet(s1, std::span(&on1, 1)) != 0 || ix::writeSet(s2, std::span(&on2, 1)) != 0) {
    ier = kIerMemory;
    return 1;
  }
  return 0;
}

I4 wxplsrd(cV surface, cI hasLimits, cV zone45, cV plane, const I4* /*pair*/, V baseS, I handleS, I positionS, I endS,
           I capacityS, V baseP, I handleP, I positionP, I endP, I capacityP, I n, I ier) {
  host::ensureInit();
  ++host::services().supportSections;
  ier = 0;
  n = 0;
  auto s = ix::sheetOf(surface, geo::kLimitedSurface);
  auto p = ix::sheetOf(plane, geo::kPlane);
  if (!s || !p || s->isPlane || !p->isPlane) {
    ier = kIerKind;
    return 1;
  }
  if (hasLimits == 1) ix::restrictToLimits(*s, zone45);
  // A sphere cut by the plane gives its circle directly, as one curve, and skips the general
  // search.
  if (auto circle = geo::sec::sphereCircle(*s, *p)) {
    if (ix::writeSet({baseS, handleS, positionS, endS, capacityS}, {std::move(circle->first)}) != 0 ||
        ix::writeSet({baseP, handleP, positionP, endP, capacityP}, {std::move(circle->second)}) != 0) {
      ier = kIerMemory;
      return 1;
    }
    n = 1;
    return 0;
  }
  const ix::Pair pair(*s, *p);
  const auto found = ix::intersect(pair);
  bool incomplete = found.singular;
  if (ix::writeCurves(pair, found.branches, {baseS, handleS, positionS, endS, capacityS},
                      {baseP, handleP, positionP, endP, capacityP}, n, incomplete) != 0) {
    ier = kIerMemory;
    return 1;
  }
  // An incomplete search still returns 0 and hands on the curves written. An empty but complete
  // result has no code of its own here; only n = 0 shows it.
  ier = incomplete ? kIerIncomplete : 0;
  return 0;
}

// n is the count of curves on entry and the count after joining on exit. The sets are read,
// reduced in memory and written back to the same places.
I4 wxbouc(cV surface, cV plane, const I4* /*pair*/, cI /*typeS*/, cI /*typeP*/, cR tolerance, V baseS, I handleS,
          I positionS, I endS, I capacityS, V baseP, I handleP, I positionP, I endP, I capacityP, I n, I ier) {
  host::ensureInit();
  ++host::services().supportSections;
  ier = 0;
  if (!surface || !plane || n < 0) {
    ier = kIerKind;
    return 1;
  }
  if (n == 0) return 0;
  const ix::SupportSet ss{baseS, handleS, positionS, endS, capacityS}, sp{baseP, handleP, positionP, endP, capacityP};
  const auto cs = ix::readSet(ss, n), cp = ix::readSet(sp, n);
  if (I4(cs.size()) != n || I4(cp.size()) != n) {
    ier = 161;
    return 1;
  }
  const R8 tol = std::max(tolerance, 1e-12);
  std::vector<Joined> curves;
  for (I4 i = 0; i < n; ++i) curves.push_back({cs[std::size_t(i)], cp[std::size_t(i)]});
  auto ends = [&](const Joined& c, bool last) { return endOf(c.s, surface, geo::kLimitedSurface, last); };
  auto closed = [&](const Joined& c) {
    const auto e = ends(c, true), st = ends(c, false);
    return e && st && geo::distance(*e, *st) <= tol;
  };
  // Curves along an earlier one are duplicates.
  std::vector<Joined> kept;
  // The earlier of two duplicates stays. A later curve goes only if it lies wholly along a kept
  // one, measured with the fixed tol(1) and not the caller's tolerance.
  for (const auto& c : curves)
    if (std::none_of(kept.begin(), kept.end(),
                     [&](const Joined& k) { return along(k.s, c.s, surface, geo::kLimitedSurface, geo::tol(1)); }))
      kept.push_back(c);
  // Join the end of an open curve to the start of another, as long as a pair is found.
  for (bool joined = true; joined && kept.size() > 1;) {
    // The search starts again after each join, because the erase shifts the indices and the joined
    // curve has a new end. Each join removes one curve, so the loop ends.
    joined = false;
    for (std::size_t i = 0; i < kept.size() && !joined; ++i)
      for (std::size_t j = 0; j < kept.size() && !joined; ++j) {
        // Closed curves take no part. Only an end meeting a start is joined; curves that meet end
        // to end stay separate, as none is reversed.
        if (i == j || closed(kept[i]) || closed(kept[j])) continue;
        const auto e = ends(kept[i], true), st = ends(kept[j], false);
        if (!e || !st || !(geo::distance(*e, *st) <= tol)) continue;
        // Both images are joined in the same order, so that surface and plane keep describing the
        // same curve.
        kept[i] = {concatenate(kept[i].s, kept[j].s), concatenate(kept[i].p, kept[j].p)};
        kept.erase(kept.begin() + std::ptrdiff_t(j));
        joined = true;
      }
  }
  for (auto& c : kept)
    if (closed(c)) {
      closeExactly(c.s);
      closeExactly(c.p);
    }
  std::vector<Words> os, op;
  for (const auto& k : kept) {
    os.push_back(k.s);
    op.push_back(k.p);
  }
  if (ix::writeSet(ss, os) != 0 || ix::writeSet(sp, op) != 0) {
    ier = kIerMemory;
    return 1;
  }
  // n changes only after both sets are written; when a table is refused it keeps the count from
  // entry.
  n = I4(kept.size());
  return 0;
}

I4 tosrsr(cV surface1, cI flag1, const R4* box1, cV surface2, cI flag2, const R4* box2, V base1, I handle1, I position1,
          I end1, I capacity1, V base2, I handle2, I position2, I end2, I capacity2, I n, I ier) {
  host::ensureInit();
  ++host::services().supportSections;
  ier = 0;
  n = 0;
  auto a = ix::sheetOf(surface1, geo::kLimitedSurface);
  auto b = ix::sheetOf(surface2, geo::kLimitedSurface);
  if (!a || !b || a->isPlane || b->isPlane) {
    ier = kIerKind;
    return 1;
  }
  if (flag1 == 1) ix::restrict(*a, box1);
  if (flag2 == 1) ix::restrict(*b, box2);
  const ix::Pair pair(*a, *b);
  // Sheets that cannot meet are settled before the search, with a code of their own rather than
  // that for a search without curves.
  if (!ix::mayMeet(pair)) {
    ier = kIerApart;
    return 0;
  }
  const auto found = ix::intersect(pair);
  bool incomplete = found.singular;
  if (ix::writeCurves(pair, found.branches, {base1, handle1, position1, end1, capacity1},
                      {base2, handle2, position2, end2, capacity2}, n, incomplete) != 0) {
    ier = kIerMemory;
    return 1;
  }
  // No curves is reported only for a complete search. With n = 0 and an incomplete search the code
  // is 266, since a curve may have been missed.
  if (n == 0 && !incomplete)
    ier = kIerNone;
  else if (incomplete)
    ier = kIerIncomplete;
  return 0;
}

}  // extern "C"
