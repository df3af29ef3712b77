// Samples of one branch of a plane section in a surface's patch cells: points at equal
// steps of the branch's own parameter (plcadi), each turned into a cell and a fraction per
// surface parameter through the surface's canonical form, checked on the patch and
// projected where the check fails (plcaoj).

#include <algorithm>
#include <cmath>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "intersect/section.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

using isg::psec::kBadCount;
using isg::psec::kConversion;

constexpr I4 kStaticPoints = 100;
constexpr R8 kInside = 0.9999;  // the ends of a segment lie 1e-4 of a step inside

// Cell and fraction of a canonical parameter p against the sorted knots (count >= 2);
// sense false counts the cells from the other end.
void cellOf(R8 p, const R8* knots, I4 count, bool sense, I4& cell, R8& fraction) {
  if (p < knots[0]) p += isg::psec::kTwoPi;
  I4 k = 1;
  if (p <= knots[0])
    k = 1;
  else if (p >= knots[count - 1])
    k = count - 1;
  else
    while (k < count - 1 && !(knots[k - 1] <= p && p < knots[k])) ++k;
  const R8 lo = knots[k - 1], hi = knots[k];
  if (sense) {
    cell = k;
    fraction = (p - lo) / (hi - lo);
  } else {
    cell = count - k;
    fraction = (hi - p) / (hi - lo);
  }
}

// An end sample moved into its neighbour's cell when it lies on the border between them.
void offBorder(I4& cell, R8& fraction, I4 neighbour, R8 tolerance, bool closed) {
  if (cell == neighbour) return;
  if (tolerance >= 1.0 - fraction && (closed || cell < neighbour)) {
    cell = neighbour;
    fraction = 0.0;
  } else if (tolerance >= fraction && (closed || cell > neighbour)) {
    cell = neighbour;
    fraction = 1.0;
  }
}

}  // namespace

extern "C" {

I4 plcaoj(cI count, const R8* points, cV surface, cV canonical, cR tolerance, I4* uCells, I4* vCells, R8* u, R8* v,
          I ier) {
  static R8 squared;
  static std::int8_t order, sense1, sense2;
  static I4 count1, count2, further, start1, start2;
  static R8 p, q;
  static R8 evaluated[3];
  if (count <= 0) {
    ier = kBadCount;
    return 1;
  }
  ier = 0;
  squared = tolerance * tolerance;
  isg::WorkTable knots;
  if (wlican(surface, canonical, tolerance, order, sense1, sense2, count1, count2, blk::data().base, knots.handle,
             further, start1, start2, ier) != 0)
    return 1;
  if (count1 < 2 || count2 < 2) {
    ier = kBadCount;
    return 1;
  }
  const bool swapped = (order & 1) == 0;
  R8* list1 = reinterpret_cast<R8*>(blk::dataWord(swapped ? start2 : start1));
  R8* list2 = reinterpret_cast<R8*>(blk::dataWord(swapped ? start1 : start2));
  const I4 nu = swapped ? count2 : count1, nv = swapped ? count1 : count2;
  R8 work = 0.0;
  sorr8(list1, 1, nu, 1, &work);
  sorr8(list2, 1, nv, 1, &work);
  for (I4 i = 0; i < count; ++i) {
    const R8* point = points + 3 * std::size_t(i);
    I4 status = 0;
    ptsucb(point, canonical, tolerance, p, q, status);
    if (status != 0) {
      ier = kConversion;
      return 1;
    }
    if (swapped) std::swap(p, q);
    cellOf(p, list1, nu, (sense1 & 1) != 0, uCells[i], u[i]);
    cellOf(q, list2, nv, (sense2 & 1) != 0, vCells[i], v[i]);
    bool accepted = false;
    if (u[i] >= 0.0 && u[i] <= 1.0 && v[i] >= 0.0 && v[i] <= 1.0) {
      I4 word = 0;
      adrcar(surface, uCells[i], vCells[i], word);
      if (colt(rec::word(surface, word), &u[i], &v[i], 1, 1, 1, 0, 0, 0, 0, 0, 0, evaluated, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr) == 0)
        accepted = cadis(evaluated, point) <= squared;
    }
    if (!accepted) {
      R8 foot[3], distance2 = 0.0, su[3], sv[3];
      if (wpptsr(surface, point, 1, squared, u[i], v[i], uCells[i], vCells[i], foot, distance2, su, sv, ier) != 0 ||
          ier != 0) {
        ier = kConversion;
        return 1;
      }
    }
  }
  return 0;
}

I4 plcadi(cI kind, const R8* section, const R8* frame, cV canonical, cV surface, cI count, cR step, I4* uCells,
          I4* vCells, R8* u, R8* v, I ier) {
  static R8 tolerance;
  static R8 fixedPoints[3 * kStaticPoints];
  ier = 0;
  tolerance = blk::TOL(2);
  const I4 n = count;
  isg::WorkTable table;
  R8* points = fixedPoints;
  if (n > kStaticPoints) {
    if (altes(blk::data().base, -24, n, table.start, table.handle) != 0) {
      ier = ier::kAllocationRefused;
      return 1;
    }
    points = reinterpret_cast<R8*>(blk::data().base + (I8(table.start) - 1) * 24);
  }
  bool closed = false;
  if (n >= 1) {
    const auto s = rec::load<rec::PlaneSectionRecord>(section);
    const auto at = [&](I4 i) { return points + 3 * std::size_t(i); };
    if (kind == isg::psec::kStraight) {
      // t0, t1, then the direction D and the point P in model space.
      const R8 dt = n > 1 ? (s.w2 - s.w1) / (n - 1) : 0.0;
      for (I4 i = 0; i < n; ++i) {
        const R8 t = s.w1 + i * dt;
        at(i)[0] = s.w7 + t * s.w4;
        at(i)[1] = s.w8 + t * s.w5;
        at(i)[2] = s.w9 + t * s.w6;
      }
      if (n > 1) {
        R8 first[3], last[3];
        for (I4 c = 0; c < 3; ++c) {
          const R8 d = (&s.w4)[c] * dt;
          first[c] = at(1)[c] - kInside * d;
          last[c] = at(n - 2)[c] + kInside * d;
        }
        std::copy(first, first + 3, at(0));
        std::copy(last, last + 3, at(n - 1));
      }
    } else {
      // e, centre, size a, angle phi, t0, t1.
      const R8 e = s.w1, cx = s.w2, cy = s.w3, a = s.w4, phi = s.w5, t0 = s.w6, t1 = s.w7;
      closed = e < 1.0 && std::fabs((t1 - t0) - isg::psec::kTwoPi) <= blk::TOL(5);
      const R8 h = n > 1 ? (t1 - t0) / (n - 1) : 0.0;
      const R8 cp = std::cos(phi), sp = std::sin(phi);
      R8 t = t0;
      for (I4 i = 0; i < n; ++i, t += h) {
        R8 x = 0.0, y = 0.0;
        if (e == 0.0) {
          x = cx + a * std::cos(t);
          y = cy + a * std::sin(t);
        } else {
          R8 lx = 0.0, ly = 0.0;
          if (e < 1.0) {
            lx = a * std::cos(t);
            ly = a * std::sqrt((1.0 + e) * (1.0 - e)) * std::sin(t);
          } else if (e == 1.0) {
            lx = a * t * t;
            ly = a * t;
          } else {
            lx = a * std::cosh(t);
            ly = a * std::sqrt((1.0 + e) * (e - 1.0)) * std::sinh(t);
          }
          x = cx + lx * cp - ly * sp;
          y = cy + lx * sp + ly * cp;
        }
        at(i)[0] = frame[0] + frame[1] * x + frame[2] * y;
        at(i)[1] = frame[3] + frame[4] * x + frame[5] * y;
        at(i)[2] = frame[6] + frame[7] * x + frame[8] * y;
      }
    }
  }
  // A conversion that fails is a failure whatever its IER says; a refused table stays a
  // refusal.
  if (plcaoj(n, points, surface, canonical, tolerance, uCells, vCells, u, v, ier) != 0 || ier != 0) {
    if (ier != ier::kAllocationRefused) ier = kConversion;
    return 1;
  }
  if (n >= 2) {
    offBorder(uCells[0], u[0], uCells[1], step, closed);
    offBorder(uCells[n - 1], u[n - 1], uCells[n - 2], step, closed);
    offBorder(vCells[0], v[0], vCells[1], step, closed);
    offBorder(vCells[n - 1], v[n - 1], vCells[n - 2], step, closed);
  }
  return 0;
}

}  // extern "C"
