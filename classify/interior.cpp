// A point inside a face, found by walking from its boundary along the boundary's normal
// in the support's parameters (least form: the boundary is sampled into segments and a
// trial point is inside when a ray from it crosses them an odd number of times).

#include <algorithm>
#include <cmath>
#include <vector>

#include "classify/boundary.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kCellSurface = 5;
constexpr I4 kNoPoint = 142;
constexpr int kRefinements = 30;

using cls::Segment;
using cls::inside;

// The face's boundary as segments in continuous parameters (cell + fraction on a patch
// surface); false with IER when an edge cannot be read.
bool boundaryOf(I4 face, I4 kind, std::vector<Segment>& segments, I4& ier) {
  I4 cursor = 0, flag = 0, edge = 0;
  while (lecpsu(face, cursor, cursor, flag, edge) == 0) {
    if (flag != 0) continue;
    I4 arcs = 0, ranges = 0, length = 0;
    if (adres1(edge, 2, arcs, length) != 0 || adres1(edge, 3, ranges, length) != 0) {
      ier = ier::kAddressNotFound;
      return false;
    }
    cls::appendSegments(blk::zoneStart(arcs), rec::load<rec::EdgeLimits>(blk::zoneStart(ranges)), kind, segments);
  }
  return true;
}

// A point well inside the face: from the middle of each boundary segment in turn, steps
// along its normal (both ways) double until one is inside; the exit across the face is
// then bracketed and the point halfway to it returned.
bool search(const std::vector<Segment>& segments, R8& u, R8& v) {
  R8 lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const Segment& s : segments) {
    lo[0] = std::min({lo[0], s.u0, s.u1});
    hi[0] = std::max({hi[0], s.u0, s.u1});
    lo[1] = std::min({lo[1], s.v0, s.v1});
    hi[1] = std::max({hi[1], s.v0, s.v1});
  }
  const R8 extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  if (!(extent > 0)) return false;
  const R8 first = extent * 1e-6, last = 2 * extent;
  for (const Segment& s : segments) {
    const R8 du = s.u1 - s.u0, dv = s.v1 - s.v0, norm = std::hypot(du, dv);
    if (!(norm > 0)) continue;
    const R8 mu = (s.u0 + s.u1) / 2, mv = (s.v0 + s.v1) / 2, nu = -dv / norm, nv = du / norm;
    for (R8 side : {1.0, -1.0}) {
      auto at = [&](R8 h, R8& pu, R8& pv) {
        pu = mu + side * h * nu;
        pv = mv + side * h * nv;
        return inside(segments, pu, pv);
      };
      R8 pu = 0, pv = 0, h = first;
      while (h <= last && !at(h, pu, pv)) h *= 2;
      if (h > last) continue;
      R8 in = h, out = 2 * h;
      while (out <= last && at(out, pu, pv)) in = out, out *= 2;
      for (int k = 0; k < kRefinements; ++k) {
        const R8 mid = (in + out) / 2;
        (at(mid, pu, pv) ? in : out) = mid;
      }
      if (at(in / 2, pu, pv) || at(h, pu, pv)) {
        u = pu;
        v = pv;
        return true;
      }
    }
  }
  return false;
}

void find(I iu, I iv, R u, R v, cI face, I ier) {
  I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
  std::vector<Segment> segments;
  R8 pu = 0, pv = 0;
  ier = ier::kMissingOrWrongType;
  if (adrfac(face, length, record, edges, support, kind) == 1 && edges > 0) {
    ier = 0;
    if (boundaryOf(face, kind, segments, ier) && !search(segments, pu, pv)) ier = kNoPoint;
  }
  if (ier != 0) {
    trace::failure(ier, "PPUFAC  ");
    return;
  }
  if (kind != kCellSurface) {
    iu = iv = 1;
    u = pu;
    v = pv;
    return;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(support));
  iu = std::clamp(I4(std::floor(pu)), 1, std::max(I4(head.nu), 1));
  iv = std::clamp(I4(std::floor(pv)), 1, std::max(I4(head.nv), 1));
  u = std::clamp(pu - iu, 0.0, 1.0);
  v = std::clamp(pv - iv, 0.0, 1.0);
}

}  // namespace

extern "C" {

void ppufac(I iu, I iv, R u, R v, cI face, I ier) { find(iu, iv, u, v, face, ier); }

void ppufac1(I iu, I iv, R u, R v, cI face, const I4* /*senses*/, I ier) { find(iu, iv, u, v, face, ier); }

}  // extern "C"
