// Loops of straight edges in space for the end-plane and curve-class tests: each edge on a
// plane of its own and on the 124 ring of a line element, as a profile copy's boundary
// curves stand (curve element, line 246 through link 122, edge 249 on its ring).
#pragma once

#include <cmath>
#include <vector>

#include "host/testmodel.h"
#include "platform/types.h"

namespace spaceloops {

using hostmodel::V3;

struct Segment {
  hostmodel::Wire wire;  // the line element (type 2) and its 246
  hostmodel::Ptr edge;   // the edge from p to q
};

// A straight edge from p to q on a plane through p along q - p.
inline Segment segment(V3 p, V3 q) {
  const V3 d{q.x - p.x, q.y - p.y, q.z - p.z};
  const R8 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // a second axis: the coordinate axis least along d, made square to it by the plane
  const R8 ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  const V3 other = ax <= ay && ax <= az ? V3{1, 0, 0} : ay <= az ? V3{0, 1, 0} : V3{0, 0, 1};
  const hostmodel::Ptr support = hostmodel::plane(p, d, other);
  Segment s;
  s.wire = hostmodel::line(p, q);
  s.edge = hostmodel::segment(support, {0, 0}, {length, 0}, s.wire.geometry);
  return s;
}

// A closed loop through the points in order (the last back to the first); the edges listed
// in `reversed` run against the loop (sense -1).  Element numbers.
struct Loop {
  std::vector<I4> curves, edges, senses;
  std::vector<V3> points;
  I4 count() const { return I4(curves.size()); }
};
inline Loop polygon(const std::vector<V3>& points, const std::vector<int>& reversed = {}) {
  Loop loop;
  loop.points = points;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const V3 p = points[k], q = points[(k + 1) % points.size()];
    bool back = false;
    for (const int r : reversed) back = back || std::size_t(r) == k;
    const Segment s = back ? segment(q, p) : segment(p, q);
    loop.curves.push_back(hostmodel::num(s.wire.element));
    loop.edges.push_back(hostmodel::num(s.edge));
    loop.senses.push_back(back ? -1 : 1);
  }
  return loop;
}

}  // namespace spaceloops
