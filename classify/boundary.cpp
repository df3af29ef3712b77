// A face's boundary as segments of its support's parameter plane, and the parity test.

#include "classify/boundary.h"

#include "platform/geometry.h"

namespace {

constexpr I4 kCellSurface = 5;
constexpr I4 kSamplesPerArc = 8;

}  // namespace

void cls::appendSegments(const void* curve, const rec::EdgeLimits& lim, I4 kind, std::vector<Segment>& segments) {
  bool started = false;
  R8 pu = 0, pv = 0;
  for (I4 a = lim.firstArc; a <= lim.lastArc && a - lim.firstArc < rec::kMaxCurveWords; ++a) {
    // Only the end arcs are trimmed: arcs 2 to 4 with t1 0.3 and t2 0.6 run 0.3 to 1, 0 to 1, 0 to
    // 0.6.
    const R8 from = a == lim.firstArc ? lim.t1 : 0.0, to = a == lim.lastArc ? lim.t2 : 1.0;
    for (I4 s = 0; s <= kSamplesPerArc; ++s) {
      // A later arc's start stands for the previous arc's end, already held in pu, pv.
      if (started && s == 0) continue;
      R8 u = 0, v = 0;
      I4 iu = 0, iv = 0;
      if (uvare(curve, from + (to - from) * s / kSamplesPerArc, a, u, v, iu, iv) != 0) return;
      if (kind == kCellSurface) {
        // Cell plus fraction keeps segments continuous across cell borders.
        u += iu;
        v += iv;
      }
      if (started) segments.push_back({pu, pv, u, v});
      pu = u;
      pv = v;
      started = true;
    }
  }
}

bool cls::inside(const std::vector<Segment>& segments, R8 u, R8 v) {
  bool odd = false;
  for (const Segment& s : segments) {
    // An end exactly at v counts as below, so a boundary passing through a vertex toggles once;
    // horizontal segments drop out, keeping the divisor nonzero.
    if ((s.v0 > v) == (s.v1 > v)) continue;
    const R8 cross = s.u0 + (v - s.v0) * (s.u1 - s.u0) / (s.v1 - s.v0);
    if (cross > u) odd = !odd;
  }
  return odd;
}
