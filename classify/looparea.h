// The pieces of a loop's doubled signed area in the parameter plane (C++, within the
// classification): the sweep of an arc of two coefficients a coordinate, the chords, and the
// sum over a loop's edges in their senses.  The loop-area routines and the loader's sense walk
// sum through these, so both give the same flag to the bit.
#pragma once

#include "shared/types.h"

namespace cls::area {

struct Point {
  R8 u, v;
};

// Twice the area swept from the loop's reference point by the straight arc (x0 + x1 t,
// y0 + y1 t), x0 and y0 taken from that point, from ta to tb: the polynomial of the cross
// product integrated term by term, as for an arc of any order.
inline R8 lineArc(R8 x0, R8 y0, R8 x1, R8 y1, R8 ta, R8 tb) {
  R8 f0 = 0, f1 = 0;
  f0 += R8(1) * (x0 * y1 - y0 * x1);
  f1 += R8(1) * (x1 * y1 - y1 * x1);
  R8 a = 0, b = 0;
  const R8 c1 = f1 / R8(2);
  a = a * ta + c1;
  b = b * tb + c1;
  const R8 c0 = f0 / R8(1);
  a = a * ta + c0;
  b = b * tb + c0;
  return b * tb - a * ta;
}

// Twice the area swept from (uR, vR) by the chord p -> q.
inline R8 chord(Point p, Point q, R8 uR, R8 vR) { return (p.u - uR) * (q.v - p.v) - (p.v - vR) * (q.u - p.u); }

// A loop's sum, edge after edge: each edge's own area in its sense and the chord from the
// previous edge's end to its start.
struct LoopSum {
  R8 s = 0;
  Point first{}, last{};
  // Edge `e` (area `area` from its curve's point `a` to `b`) of sense `sense` (-1 reversed);
  // `opens` for the loop's first edge.
  void edge(bool opens, R8 area, I4 sense, Point a, Point b, R8 uR, R8 vR) {
    const R8 k = sense == -1 ? -1.0 : 1.0;
    s += area * k;
    const Point ts = k > 0 ? a : b, te = k > 0 ? b : a;
    if (opens)
      first = ts;
    else
      s += chord(last, ts, uR, vR);
    last = te;
  }
  // The sum with the closing chord.
  R8 closed(R8 uR, R8 vR) { return s + chord(last, first, uR, vR); }
};

}  // namespace cls::area
