// Orientation of one loop of curve stretches by its signed area in the parameter plane: the
// boundary integral of (P - R) x dP, arc by arc in closed form, with straight
// chords across the gaps between arcs and between edges.  One body: every loop of a face
// element with its senses computed (pptfax) or given (pptfaz), or one loop of the caller's
// tables (pptfaw, pptfaa).

#include <algorithm>
#include <cstdint>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "classify/looparea.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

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

using Point = cls::area::Point;

Point arcPoint(R8 t) {
  R8 u = 0, v = 0;
  cor2d(current.cu, current.cv, current.n, current.n, t, u, v);
  return {u + current.offsetU, v + current.offsetV};
}

// Twice the area swept from R by the current arc from ta to tb, the integral of pptfa0: a
// polynomial, integrated term by term (an arc of more coefficients than a record holds by
// the Gauss-Legendre rule of n - 1 points, exact for it as well).
R8 arcArea(R8 ta, R8 tb) {
  const I4 n = current.n;
  if (n < 2) return 0;
  if (n > rec::kMaxArcOrder) return gauleg(pptfa0, ta, tb, n - 1);
  R8 x[rec::kMaxArcOrder], y[rec::kMaxArcOrder], f[2 * rec::kMaxArcOrder];
  for (I4 k = 0; k < n; ++k) {
    x[k] = current.cu[k];
    y[k] = current.cv[k];
  }
  x[0] += current.offsetU - current.uR;
  y[0] += current.offsetV - current.vR;
  if (n == 2) return cls::area::lineArc(x[0], y[0], x[1], y[1], ta, tb);
  std::fill_n(f, 2 * n - 2, 0.0);  // the terms the products reach
  // (x y' - y x') by coefficients, then divided by the powers' rise
  for (I4 i = 0; i < n; ++i)
    for (I4 j = 0; j + 1 < n; ++j) f[i + j] += R8(j + 1) * (x[i] * y[j + 1] - y[i] * x[j + 1]);
  R8 a = 0, b = 0;
  for (I4 k = 2 * n - 3; k >= 0; --k) {
    const R8 c = f[k] / R8(k + 1);
    a = a * ta + c;
    b = b * tb + c;
  }
  return b * tb - a * ta;
}

// Twice the area swept from R by the chord p -> q.
R8 chord(Point p, Point q) { return cls::area::chord(p, q, current.uR, current.vR); }

// One edge of a loop: its curve record, its limits and its sense.
struct LoopEdge {
  const std::byte* curve;
  rec::EdgeLimits limits;
  I4 sense;
};

// The loop's doubled signed area over the n edges that edge(j, out) gives (j from 0);
// edge() answers false to stop, and the area is then not answered.  False too when the
// loop has no edge.
template <class EdgeOf>
bool loopArea(I4 n, EdgeOf&& edge, R8& area) {
  area = 0;
  if (n < 1) return false;
  cls::area::LoopSum sum;
  for (I4 j = 0; j < n; ++j) {
    LoopEdge x{};
    if (!edge(j, x)) return false;
    const std::byte* curve = x.curve;
    const rec::EdgeLimits& limits = x.limits;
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
      e += arcArea(ta, tb);
    }
    sum.edge(j == 0, e, x.sense, start, previous, current.uR, current.vR);
  }
  area = sum.closed(current.uR, current.vR);
  return true;
}

// The flag of one loop from its doubled area: true when positive (not for NaN).
std::int8_t flagOf(R8 s) { return s > 0 ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse); }

// One loop given by the caller's tables.
void orientation(I4 n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, R8* area, I ier) {
  ier = 0;
  if (area != nullptr) *area = 0;
  R8 s = 0;
  auto edge = [&](I4 j, LoopEdge& x) {
    x = {blk::dataWord(arcs[j]), rec::load<rec::EdgeLimits>(blk::dataWord(ranges[j])), senses[j]};
    return true;
  };
  if (!loopArea(n, edge, s)) return;
  flag = flagOf(s);
  if (area != nullptr) *area = 0.5 * s;
}

constexpr I4 kFaceZone = 2, kCurveZone = 2, kLimitsZone = 3;

// Every loop of a face element, with the caller's senses or, when none are given, those of
// sensfa in a table of its own.  IER and the stage of a failure, traced here.
void faceOrientation(I4 face, const I4* given, std::int8_t* flags, I4& ier) {
  ier = 0;
  work::Words table;
  I4 stage = 0;
  const I4* senses = given;
  [&] {
    if (senses == nullptr) {
      I4 n = 0;
      lectp0(face, n);
      if (!table.reserve(std::max(n, 1))) {
        ier = ier::kAllocationRefused;
        stage = 1;
        return;
      }
      sensfa(face, table.data(), ier);
      if (ier != 0) {
        stage = 2;
        return;
      }
      senses = table.data();
    }
    I4 address = 0, length = 0;
    if (adres1(face, kFaceZone, address, length) != 0) {
      ier = ier::kAddressNotFound;
      stage = 3;
      return;
    }
    const std::byte* loops = blk::zoneStart(address);
    const I4 nl = rec::FaceLoopTable::loops(loops);
    I4 cursor = 0, k = 0;
    // The face's next edge in its stored order, with entry k of the senses.
    auto edge = [&](I4, LoopEdge& x) {
      I4 flag = 0, component = 0;
      do {
        if (lecpas(face, cursor, cursor, flag, component) != 0) return false;
      } while (flag != 0);
      I4 curve = 0, limits = 0, words = 0;
      if (adres1(component, kCurveZone, curve, words) != 0 || adres1(component, kLimitsZone, limits, words) != 0) {
        ier = ier::kAddressNotFound;
        stage = 3;
        return false;
      }
      x = {blk::zoneStart(curve), rec::load<rec::EdgeLimits>(blk::zoneStart(limits)), senses[k]};
      ++k;
      return true;
    };
    for (I4 l = 1; l <= nl; ++l) {
      R8 s = 0;
      const I4 n = rec::FaceLoopTable::edges(loops, l);
      if (!loopArea(n, edge, s)) {
        if (stage != 0) return;
        // A loop without edges, or one the face's edges ran out before, encloses no area.
        flags[l - 1] = flagOf(0);
        continue;
      }
      flags[l - 1] = flagOf(s);
    }
  }();
  if (stage == 0) return;
  I4 scratch = 0;
  torgra(1002, ier, 1, 1, 0, scratch, 0, scratch, 1, face);
  trace::failure(stage, "PPTFAX;");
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

void pptfax(cI face, std::int8_t* flags, I ier) { faceOrientation(face, nullptr, flags, ier); }

void pptfaz(cI face, const I4* senses, std::int8_t* flags, I ier) { faceOrientation(face, senses, flags, ier); }

}  // extern "C"
