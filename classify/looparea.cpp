// Orientation of one loop of curve stretches by its signed area in the parameter plane: the
// boundary integral of (P - R) x dP, arc by arc by Gauss-Legendre quadrature, with straight
// chords across the gaps between arcs and between edges.  The loop is given by the caller's
// tables (pptfaw, pptfaa); the entries over every loop of a face element (pptfax, pptfaz)
// are not written yet.

#include <algorithm>
#include <cstdint>

#include "classify/classify.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/types.h"
#include "shared/blocks.h"

namespace {

// The arc the quadrature integrates: its coefficient blocks and cell, and the reference
// point of the loop.
struct Integrand {
  const R8* cu = nullptr;
  const R8* cv = nullptr;
  I4 n = 0;
  R8 offsetU = 0, offsetV = 0;
  R8 uR = 0, vR = 0;
};
Integrand current;

struct Point {
  R8 u, v;
};

Point arcPoint(R8 t) {
  R8 u = 0, v = 0;
  cor2d(current.cu, current.cv, current.n, current.n, t, u, v);
  return {u + current.offsetU, v + current.offsetV};
}

// Twice the area swept from R by the chord p -> q.
R8 chord(Point p, Point q) { return (p.u - current.uR) * (q.v - p.v) - (p.v - current.vR) * (q.u - p.u); }

// The loop's doubled signed area; false when it has no edge.
bool loopArea(I4 n, const I4* arcs, const I4* ranges, const I4* senses, R8& area) {
  area = 0;
  if (n < 1) return false;
  R8 s = 0;
  Point first{}, last{};
  for (I4 j = 0; j < n; ++j) {
    const std::byte* curve = blk::dataWord(arcs[j]);
    const auto limits = rec::load<rec::EdgeLimits>(blk::dataWord(ranges[j]));
    // A stretch crosses the curve's seam at most once: at most twice its arc count.
    const I4 count = rec::load<rec::CurveHead>(curve).arcs;
    if (count < 1) continue;  // a curve without arcs adds nothing
    const I4 a1 = limits.firstArc, a2 = std::clamp<I4>(limits.lastArc, a1, a1 + 2 * count - 1);
    R8 e = 0;
    Point start{}, previous{};
    for (I4 a = a1; a <= a2; ++a) {
      I4 position = 0;
      adrarc(curve, a, position);
      const std::byte* arc = rec::word(curve, position);
      const auto head = rec::load<rec::UvArc>(arc);
      current.n = head.header.order;
      current.cu = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
      current.cv = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::vWord(current.n, 1)));
      current.offsetU = head.iu;
      current.offsetV = head.iv;
      const R8 ta = a == a1 ? limits.t1 : 0.0, tb = a == a2 ? limits.t2 : 1.0;
      const Point qa = arcPoint(ta), qb = arcPoint(tb);
      if (a == a1) {
        start = qa;
        if (j == 0) {
          current.uR = qa.u;
          current.vR = qa.v;
        }
      } else {
        e += chord(previous, qa);
      }
      previous = qb;
      e += gauleg(pptfa0, ta, tb, current.n - 1);
    }
    const R8 sense = senses[j] == -1 ? -1.0 : 1.0;
    s += e * sense;
    const Point ts = sense > 0 ? start : previous, te = sense > 0 ? previous : start;
    if (j == 0)
      first = ts;
    else
      s += chord(last, ts);
    last = te;
  }
  s += chord(last, first);
  area = s;
  return true;
}

void orientation(I4 n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, R8* area, I ier) {
  ier = 0;
  if (area != nullptr) *area = 0;
  R8 s = 0;
  if (!loopArea(n, arcs, ranges, senses, s)) return;
  flag = s > 0 ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
  if (area != nullptr) *area = 0.5 * s;
}

}  // namespace

extern "C" {

R8 pptfa0(cR t) {
  R8 u = 0, v = 0, du = 0, dv = 0;
  cor2d(current.cu, current.cv, current.n, current.n, t, u, v);
  deri2d(current.cu, current.cv, current.n, current.n, t, du, dv);
  return (u + current.offsetU - current.uR) * dv - (v + current.offsetV - current.vR) * du;
}

void pptfaw(cI n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, I ier) {
  orientation(n, arcs, ranges, senses, flag, nullptr, ier);
}

void pptfaa(cI n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, R area, I ier) {
  orientation(n, arcs, ranges, senses, flag, &area, ier);
}

}  // extern "C"
