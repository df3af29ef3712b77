// Validity of planar polygons: edge crossings, nesting of holes, convexity, orientation.

#include <cmath>

#include "analysis/analysis.h"
#include "elements/polygons.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Checks polygons lying in one plane, and each test works on points reduced to (u, v) pairs by dot
// products with two axes of the plane. The table of pairs is filled once, after the point counts
// have passed, and then shared by all the tests through the index arithmetic of the struct. One
// pass over the edges serves crossings, convexity and orientation together; nesting follows it.
// The first test that fails ends the call, so answers for later polygons then keep their cleared
// value.
constexpr I4 kBad = 23;
// The one nonzero status of the segment test that is not a failure: the distance and parameters
// are still examined.
constexpr I4 kParallel = 4717;
constexpr R8 kInside = 1e-12;
constexpr I4 kPass = 0, kCross = 1, kNesting = 2, kFailure = 3;

bool truth(cL l) { return (l & 1) != 0; }

// Polygons are numbered from 1 and points from 0, over all polygons in sequence. With counts {2,
// 4, 3}, polygon 2 starts at point 4, and its edge 3 runs from point 6 back to point 4.
struct Polygons {
  const R8* points = nullptr;  // 3 doubles per point
  const I4* counts = nullptr;
  I4 np = 0, polygons = 0;
  bool closed = true;
  work::Words table;  // (u, v) of each point, as doubles
  I4 first(I4 i) const {  // index (from 0) of polygon i's first point
    I4 f = 0;
    for (I4 k = 1; k < i; ++k) f += size(k);
    return f;
  }
  I4 size(I4 i) const { return closed ? counts[i] : counts[1]; }
  // A pair of doubles fills four words, so point 0 starts at word 1 and point 1 at word 5.
  R8* uv(I4 point) { return reinterpret_cast<R8*>(&table(4 * point + 1)); }
  I4 edges(I4 i) const { return closed ? size(i) : size(i) - 1; }
  // Edge k (from 1) of polygon i: its two points (indices from 0).
  void edge(I4 i, I4 k, I4& p, I4& q) const {
    const I4 f = first(i), m = size(i);
    p = f + k - 1;
    q = k == m ? f : f + k;
  }
};

}  // namespace

extern "C" {

I4 plytop(const R8* points, const I4* counts, const R8* plane, cL crossings, cL nesting, cL convexity,
          cL orientation, I4* convex, I4* orient, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const R8 tol4 = blk::TOL(4), tol12 = blk::TOL(12);
  Polygons g;
  g.points = points;
  g.counts = counts;
  g.np = counts[0];
  g.closed = g.np != 0;
  g.polygons = g.closed ? g.np : 1;
  const bool askCross = truth(crossings), askNest = truth(nesting), askConvex = truth(convexity),
             askOrient = truth(orientation);
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    trace::failure(stage, "PLYTOP  ");
    return kFailure;
  };
  // An open polyline has np 0, so neither output array is touched for it.
  if (askConvex)
    for (I4 i = 0; i < g.np; ++i) convex[i] = 0;
  if (askOrient)
    for (I4 i = 0; i < g.np; ++i) orient[i] = 0;
  I4 total = 0;
  for (I4 i = 1; i <= g.polygons; ++i) {
    if (g.size(i) < 3) return fail(4, kBad);
    total += g.size(i);
  }
  if (!g.table.reserve(2 * (2 * total + 1))) return fail(1, ier::kAllocationRefused);
  const auto pl = rec::load<rec::PlaneRecord>(plane);
  const auto u = pl.u(), v = pl.v();
  for (I4 p = 0; p < total; ++p) {
    g.uv(p)[0] = prosca(points + 3 * p, u.data());
    g.uv(p)[1] = prosca(points + 3 * p, v.data());
  }
  if (askCross || askConvex || askOrient) {
    const bool testCrossings = askCross || askConvex;
    for (I4 i = 1; i <= g.polygons; ++i) {
      const I4 m = g.edges(i);
      R8 area = 0;
      I4 isConvex = askConvex && g.closed ? 1 : 0, sign = 0;
      if (isConvex == 1) convex[i - 1] = 1;  // the output starts at 1
      for (I4 k = 1; k <= m; ++k) {
        I4 p = 0, q = 0;
        g.edge(i, k, p, q);
        const R8 *a = g.uv(p), *c = g.uv(q);
        // The sum is twice the signed area: a unit square run counterclockwise gives 0 + 1 + 1 + 0
        // = 2. The TOL(4) limit below therefore applies to the doubled area.
        area += a[0] * c[1] - a[1] * c[0];
        if (testCrossings) {
          auto test = [&](I4 j, I4 l) -> I4 {  // 0 no crossing, 1 crossing, -1 status refused
            I4 r = 0, s = 0;
            g.edge(j, l, r, s);
            const R8 segment1[4] = {a[0], a[1], c[0], c[1]};
            const R8 segment2[4] = {g.uv(r)[0], g.uv(r)[1], g.uv(s)[0], g.uv(s)[1]};
            R8 distance = 0, t1 = 0, t2 = 0;
            I4 status = 0;
            ynoall(2, segment1, segment2, distance, t1, t2, status);
            if (status != 0 && status != kParallel) return -1;
            auto strictly = [](R8 t) { return t > kInside && t < 1.0 - kInside; };
            // One parameter strictly inside its segment is enough, so a vertex resting on the
            // middle of another edge counts as a crossing, while two edges that meet end to end do
            // not.
            if (!(distance < tol4 && (strictly(t1) || strictly(t2)))) return 0;
            R8 at[3];
            for (int x = 0; x < 3; ++x) at[x] = points[3 * p + x] + t1 * (points[3 * q + x] - points[3 * p + x]);
            I4 element = 0;
            if (defpt(0, at, element, ier) != 0) {
              stage = 6;
              return -2;
            }
            torgra(0, ier, 1, 1, 0, 0, 0, 0, 1, element);
            if (mbueff(element, ier) != 0) {
              stage = 7;
              return -2;
            }
            return 1;
          };
          const bool closing = g.closed && k == m;
          for (I4 j = 1; j <= i; ++j) {
            // Edge k is compared with all edges of earlier polygons but with its own polygon only
            // up to k - 2, because edge k - 1 shares a point with it. The closing edge also skips
            // edge 1 for that reason. In a quadrilateral this leaves the pairs 3-1 and 4-2.
            const I4 last = j < i ? g.edges(j) : k - 2;
            for (I4 l = j == i && closing ? 2 : 1; l <= last; ++l) {
              const I4 r = test(j, l);
              if (r == 1) return kCross;
              if (r == -1) return fail(5, kBad);
              if (r == -2) return fail(stage, ier);
            }
          }
        }
        if (isConvex == 1) {
          I4 p2 = 0, q2 = 0;
          g.edge(i, k == m ? 1 : k + 1, p2, q2);
          const R8* e = g.uv(q2);
          // Cross product of edge k and the edge after it. A turn within TOL(12) counts as
          // straight and gives no sign; two turns of opposite sign make the polygon not convex.
          const R8 turn = (c[0] - a[0]) * (e[1] - c[1]) - (c[1] - a[1]) * (e[0] - c[0]);
          if (std::abs(turn) > tol12) {
            const I4 s = turn >= 0 ? 1 : -1;
            if (sign == 0)
              sign = s;
            else if (s != sign)
              convex[i - 1] = isConvex = 0;
          }
        }
      }
      if (!g.closed) continue;
      if (askCross && askConvex && sign == 0) return fail(2, kBad);
      if (std::abs(area) <= tol4) return fail(3, kBad);
      // Polygon 1 is the outer boundary and the rest are holes, which must run the other way
      // round: a hole whose sum is -2 answers 1.
      if (askOrient) orient[i - 1] = i == 1 ? (area > 0 ? 1 : -1) : (area <= 0 ? 1 : -1);
    }
  }
  if (askNest && g.np >= 2) {
    auto against = [&](I4 point, I4 polygon) {
      I4 result2[2] = {};
      return kpolpt(g.uv(point), g.uv(g.first(polygon)), 2, 2, g.size(polygon), result2, blk::TOL(2));
    };
    // The first point alone stands for the whole hole here. An answer other than -1 against the
    // outer boundary, or other than 1 against another hole, is a nesting error.
    for (I4 j = 2; j <= g.np; ++j)
      if (against(g.first(j), 1) != -1) return kNesting;
    // Pairs of holes are tried both ways: when one hole encloses another, only the start of the
    // inner one lies inside.
    if (g.np >= 3)
      for (I4 j = 2; j <= g.np; ++j)
        for (I4 l = 2; l <= g.np; ++l)
          if (l != j && against(g.first(l), j) != 1) return kNesting;
  }
  return kPass;
}

}  // extern "C"
