// A parameter point inside a face given as the caller's loops of curve stretches (ppuisg):
// from points on the edges, steps along the edge's left normal in the support's parameter
// plane, each trial point tested loop by loop, until a trial lies inside; the step then
// grows to cross the face and shrinks back, so that the point answered lies well inside.
// The entries that read a face element (ppufac, ppifac, porfac, ...) are not written yet.

#include <cmath>

#include "classify/classify.h"
#include "classify/points.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kNoInteriorPoint = 142;
constexpr I4 kTooManyTrials = 15;
constexpr I4 kMaxTrials = 9999;
constexpr I4 kLevels = 5;  // fractions 1/2; 1/4, 3/4; ... up to 31/32 of each edge
constexpr R8 kDegenerate = 1.0e-15;
constexpr R8 kGrowth = 51200.0;
constexpr R8 kShrink = 0.6666666666;
constexpr R8 kStepPast = 1.100000023841858;  // 1.1 in single precision

struct ParameterPoint {
  I4 iu, iv;
  R8 u, v;
};

// The face's loops as the caller's tables: NL edge counts, the curve records and limits of
// n edges (absolute data words), their senses.
struct Loops {
  I4 count;
  const I4* edgeCounts;
  I4 n;
  const I4* curves;
  const I4* limits;
  const I4* senses;
  const std::byte* support;
  I4 kind;
};

// The position of a point against the face: the first loop must enclose it, the later
// loops (holes) must not.  Negative inside, 0 on a loop, positive outside.
I4 facePosition(const Loops& f, const ParameterPoint& q) {
  std::byte* data = blk::data().base;
  I4 offset = 0;
  for (I4 k = 0; k < f.count; ++k) {
    const I4 m = f.edgeCounts[k];
    const R8 tolerance = blk::TOL(1);
    I4 r = 0;
    if (f.kind == cls::kCellSurface)
      pptfdx(q.iu, q.iv, q.u, q.v, f.support, data, m, f.curves + offset, f.limits + offset, f.senses + offset,
             tolerance, r);
    else
      pptfpx(q.u, q.v, f.support, data, m, f.curves + offset, f.limits + offset, f.senses + offset, tolerance, r);
    if (k > 0) r = -r;  // a hole
    if (r >= 0) return r;
    offset += m;
  }
  return -1;
}

// Brings a fraction below 0 into the cells before it; false when it leaves the grid, or
// when it lies beyond 1 (not carried into the next cell).
bool intoCell(I4& cell, R8& fraction) {
  for (I4 steps = 0; fraction < 0; ++steps) {
    if (cell <= 1 || steps > rec::PatchSurfaceRecord::kMaxCells) return false;
    --cell;
    fraction += 1.0;
  }
  return fraction <= 1.0;
}

class Search {
 public:
  explicit Search(const Loops& f) : f_(f), h0_(1.5 * blk::TOL(2)), hMax_(4.0 * blk::TOL(3)) {}

  // 0 with the point, 142 when no candidate led inside, 15 after too many trials.
  I4 run(I4 firstEdge, ParameterPoint& answer) {
    for (I4 i = firstEdge < 1 ? 1 : firstEdge; i <= f_.n; ++i)
      for (I4 level = 1, denominator = 2; level <= kLevels; ++level, denominator *= 2)
        for (I4 numerator = 1; numerator < denominator; numerator += 2) {
          const I4 outcome = fromCandidate(i, R8(numerator) / R8(denominator), answer);
          if (outcome != kNoInteriorPoint) return outcome;
        }
    return kNoInteriorPoint;
  }

 private:
  // The trials from the point at fraction f of edge i: 0 with the point, 15, or 142 to go
  // on with the next candidate.
  I4 fromCandidate(I4 i, R8 f, ParameterPoint& answer) {
    const std::byte* limits = blk::dataWord(f_.limits[i - 1]);
    const std::byte* curve = blk::dataWord(f_.curves[i - 1]);
    I4 arcNumber = 0, position = 0;
    R8 t = 0;
    propan(limits, f, arcNumber, t);
    if (adrarc(curve, arcNumber, position) != 0) return kNoInteriorPoint;
    const std::byte* arc = rec::word(curve, position);
    const auto head = rec::load<rec::UvArc>(arc);
    const I4 n = head.header.order;
    const R8* cu = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
    const R8* cv = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::vWord(n, 1)));
    ParameterPoint b{head.iu, head.iv, cor(cu, n, t), cor(cv, n, t)};
    R8 d1 = -deriv(cv, n, t), d2 = deriv(cu, n, t);  // the edge's left normal
    R8 rho = 0;
    if (f_.kind == cls::kCellSurface) {
      if (!scaleOnSurface(b, d1, d2, rho)) return kNoInteriorPoint;
    } else {
      rho = d1 * d1 + d2 * d2;
    }
    if (!(rho > 0)) return kNoInteriorPoint;
    const R8 norm = std::sqrt(rho);
    d1 /= norm;
    d2 /= norm;
    R8 h = h0_;
    bool reversed = false, found = false, refine = false, again = false;
    for (I4 trials = 1;; ++trials) {
      if (trials > kMaxTrials) return kTooManyTrials;
      ParameterPoint q{b.iu, b.iv, b.u + sign_ * h * d1, b.v + sign_ * h * d2};
      I4 at = 1;
      if (f_.kind != cls::kCellSurface || (intoCell(q.iu, q.u) && intoCell(q.iv, q.v))) at = facePosition(f_, q);
      if (at == 0 && f_.kind == cls::kCellSurface) {
        // still within the cell tolerance of the boundary: step past it
        const R8 lambda = std::sqrt(d1 * d1 + d2 * d2), tau = cls::cellTolerance(f_.support);
        if (h * lambda <= tau && lambda > 0) {
          if (found) {
            answer = b;
            return 0;
          }
          h = kStepPast * tau / lambda;
          continue;
        }
      }
      if (at < 0) {
        if (!found) {
          b = q;
          found = true;
          refine = false;
          h *= kGrowth;
        }
        if (!refine) {
          h *= 2;
          if (h <= hMax_) continue;
        } else {
          if (again) {
            answer = q;
            return 0;
          }
          again = true;
          h *= kShrink;
          continue;
        }
      } else if (!found) {
        if (reversed) return kNoInteriorPoint;
        reversed = true;
        sign_ = -sign_;
        continue;
      }
      // reduce
      refine = true;
      again = false;
      h *= 0.5;
      if (!(h > h0_)) return kNoInteriorPoint;
    }
  }

  // The step (d1, d2) divided by the squared lengths of Su and Sv, and rho the squared
  // length of its image in space; false where both tangents vanish.
  bool scaleOnSurface(const ParameterPoint& b, R8& d1, R8& d2, R8& rho) const {
    I4 position = 0;
    adrcar(f_.support, b.iu, b.iv, position);
    const std::byte* patch = rec::word(f_.support, position);
    R8 su[3] = {}, sv[3] = {};
    colt(patch, &b.u, &b.v, 1, 1, 0, 1, 1, 0, 0, 0, 0, nullptr, su, sv, nullptr, nullptr, nullptr, nullptr);
    R8 qu = vor(su), qv = vor(sv);
    if (qu <= kDegenerate && qv <= kDegenerate) return false;
    if (qu <= kDegenerate || qv <= kDegenerate) {
      R8 x = 0, y = 0, z = 0, normal[3] = {};
      I4 iu = b.iu, iv = b.iv;
      pnsur(f_.support, &b.u, &b.v, &iu, &iv, 1, &x, &y, &z, &normal[0], &normal[1], &normal[2]);
      if (qu <= kDegenerate) {
        parvis(sv, normal, su);
        qu = vor(su);
      } else {
        parvis(su, normal, sv);
        qv = vor(sv);
      }
      if (qu <= kDegenerate || qv <= kDegenerate) return false;
    }
    d1 /= qu;
    d2 /= qv;
    const R8 image[3] = {d1 * su[0] + d2 * sv[0], d1 * su[1] + d2 * sv[1], d1 * su[2] + d2 * sv[2]};
    rho = vor(image);
    return true;
  }

  const Loops& f_;
  R8 h0_, hMax_;
  R8 sign_ = 1.0;  // kept from one candidate point to the next
};

}  // namespace

extern "C" {

void ppuisg(cI loops, const I4* edgeCounts, cI n, const I4* edges, const I4* senses, cI first, cI support, cI kind,
            I iu, I iv, R u, R v, I ier) {
  const Loops f{loops, edgeCounts, n, edges, edges + (n > 0 ? n : 0), senses, blk::dataWord(support), kind};
  ParameterPoint p{};
  ier = Search(f).run(first, p);
  if (ier != 0) {
    trace::failure(ier, "PPUFAC  ");
    return;
  }
  iu = p.iu;
  iv = p.iv;
  u = p.u;
  v = p.v;
}

}  // extern "C"
