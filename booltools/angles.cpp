// The angle between the two faces at an edge of the work data base (istch1, istch1k: one
// body), sampled along the edge's piece: tangent (0), sharp (1 or -1 with the signed angle
// from the edge's face normal to its twin's about the edge's tangent), or folded back on
// itself, which the curvatures of the two supports across the edge settle (istch4).

#include <cmath>
#include <cstring>
#include <numbers>

#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace {

// Both istch1 and istch1k end in angleAt, which first settles virtual edges and, unless told not
// to, faces on a shared support, and only then evaluates normals. Each sample takes a point on the
// edge, finds the matching point on the twin and measures the angle there. A fold near pi has no
// reliable sign, so istch4 is asked which way the supports bend. Errors come back as a Failure,
// which classed turns into the trace and the return value.
constexpr R8 kPi = std::numbers::pi;
// The order matters: a sharp sample ends the walk, so later positions are reached only while
// earlier ones are tangent, folded or without a tangent.
constexpr R8 kSamples[] = {0.5, 0.25, 0.75, 0.05, 0.95};
// Counted from 0, so the preferred fold angle is the one at 0.75; reordering kSamples changes
// which angle is reported.
constexpr int kReferenceSample = 2;  // the third
constexpr R8 kBorder = 1e-12;        // relative parameter
constexpr I4 kLimitedSurface = 5;
constexpr I4 kAllVectors = 7;         // isgwpn: point, tangent, normal
constexpr I4 kMarchChecked = 1;       // isgmto: marching checked against TOL(1)
constexpr I4 kMarchFar = 105;         // isgmto: a point farther than the tolerance, kept
constexpr I4 kEvaluationBad = 23;

struct Failure {
  I4 ier = 0, stage = 0;
};

bool isVirtual(I4 e) { return wb::are(e).I4AS1 == -1; }

// The piece's EXT designations of an edge's two end vertices.
I4 startPoint(const AreRecord& a) { return wb::pnt(a.I4AEX1).I4PEXT; }
I4 endPoint(const AreRecord& a) { return wb::pnt(a.I4AEX2).I4PEXT; }

// An edge without an existing face counts as sense 1, which leaves its normal unturned.
I2 faceSense(const AreRecord& a) { return wb::exists(Entity::FAC, a.I4ANF) ? wb::fac(a.I4ANF).I2FOR : I2(1); }

// Whether an edge lies on a border of its support's patch grid (teta1 on its curve): its
// position flag (1 or 2 iso, 0 otherwise) and `border` raised for a border.
Failure patchPosition(I4 model, I4& support, I4& flag, bool& border) {
  flag = 0;
  I4 pointer = 0, e = 0, supportType = 0;
  if (giucnz(model, pointer, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 6};
  recfon(pointer, support, supportType);
  if (supportType != kLimitedSurface) return {};
  I4 address = 0, length = 0;
  if (adres1(support, 197, address, length) != 0 || address <= 0) return {};
  I4 number = 0, code = 0;
  giurec(support, number, e);
  if (ytlfch(number, code, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 8};
  if (code != 100 && code != 101 && code != 102 && code != 103 && code != 105) return {};
  I4 curve = 0, limits = 0, surface = 0;
  if (adres1(pointer, 2, curve, length) != 0 || adres1(pointer, 3, limits, length) != 0 ||
      adres1(support, 2, surface, length) != 0)
    return {ier::kMissingOrWrongType, 7};
  I4 status = 0, side = 0, iu = 0, iv = 0;
  R8 u = 0, global = 0;
  teta1(blk::zoneStart(surface), blk::zoneStart(curve), blk::zoneStart(limits), status, u, side, global, iu, iv);
  flag = status;
  if (status == 2) {
    // Code 105 moves the far border from side 1 to side 2. With u = 1 - 1e-13, side 1 is a border
    // for code 100, but for code 105 only side 2 is.
    border = (side == 1 && u < kBorder) || (side == 1 && u > 1 - kBorder && code != 105) ||
             (side == 2 && u > 1 - kBorder && code == 105);
    // An iso line of status 2 inside the grid is reported like an ordinary curve; status 1 passes
    // through unchanged.
    if (!border) flag = 0;
  }
  return {};
}

// Shared body: point 0 samples the five positions (istch1); otherwise the one vertex.
Failure angleAt(I4 edge, I4 point, bool checks, I4& cls, R8& angle) {
  cls = 0;
  angle = 0.0;
  if (!wb::exists(Entity::ARE, edge)) return {ier::kIndexOutOfRange, 12};
  const I4 twin = wb::are(edge).I4AJUM;
  if (!wb::exists(Entity::ARE, twin)) return {ier::kIndexOutOfRange, 12};
  // A virtual edge on either side is sharp by rule, at +pi, and nothing is evaluated.
  if (isVirtual(edge) || isVirtual(twin)) {
    cls = 1;
    angle = kPi;
    return {};
  }
  I4 designation = 0;
  if (point != 0) {
    if (!wb::exists(Entity::PNT, point)) return {ier::kIndexOutOfRange, 9};
    designation = wb::pnt(point).I4PEXT;
    // A vertex needs a designation: a positive one, -1 or -2 is accepted, and -2 later selects
    // relative position 1.0 on the twin.
    if (designation == 0 || designation < -2) return {ier::kIndexOutOfRange, 10};
  }
  const AreRecord e = wb::are(edge), t = wb::are(twin);

  // Faces on one support, and patch borders.
  bool border = false;
  if (checks && e.IAJEL > 0 && t.IAJEL > 0) {
    I4 supportE = 0, supportT = 0, flagE = 0, flagT = 0;
    if (Failure f = patchPosition(e.IAJEL, supportE, flagE, border); f.ier) return f;
    I4 pointer = 0, ier = 0, type = 0;
    if (giucnz(t.IAJEL, pointer, ier) != 0) return {ier != 0 ? ier : ier::kMissingOrWrongType, 6};
    recfon(pointer, supportT, type);
    // Returns the class 0 and angle 0 set on entry.
    if (supportT == supportE) return {};  // both faces on one surface
    // The twin is examined only when the edge itself is on no border. A border found on either
    // side stays raised for the sampling loop.
    if (!border) {
      if (Failure f = patchPosition(t.IAJEL, supportT, flagT, border); f.ier) return f;
      if (!border && flagE == 1 && flagT == 1) return {};
    }
  }

  const R8 tolerance = wb::topolo().AngularTolerance;
  const I4 e1 = startPoint(e), e2 = endPoint(e), t1 = startPoint(t), t2 = endPoint(t);
  const int samples = point != 0 ? 1 : 5;
  bool counted = false;
  bool foldedAtReference = false;
  R8 folded = 0.0, reference = 0.0;
  for (int s = 0; s < samples; ++s) {
    const R8 position = point != 0 ? 0.0 : kSamples[s];
    R8 p[3], tangent[3], n1[3], n2[3];
    I4 tDegenerate = 0, tNull = 0, nDegenerate = 0, nNull = 0, ier = 0;
    isgwpn(e.I4AZM, designation, e1, e2, position, kAllVectors, 0, p, tangent, n1, tDegenerate, tNull, nDegenerate,
           nNull, ier);
    if (ier != 0) return {ier, 1};
    const bool isVoid = tNull != 0;
    // Tested before the null tangent, so a degenerate normal counts as a tangent sample even where
    // the edge has no direction.
    bool tangential = nDegenerate != 0;
    if (!tangential) {
      I4 matched = 0;
      const I4 from = designation > 0 ? designation : 0;  // an inner vertex is matched itself
      const R8 at = point != 0 ? (designation == -2 ? 1.0 : 0.0) : position;
      isgmto(e.I4AZM, e1, e2, t.I4AZM, t1, t2, from, matched, at, kMarchChecked, ier);
      // A match farther away than the tolerance is still used; any other code ends the call.
      if (ier != 0 && ier != kMarchFar) return {ier, 2};
      I4 d1 = 0, d2 = 0, d3 = 0, d4 = 0;
      ier = 0;
      R8 q[3], dummy[3];
      // The matched point serves as the start of the twin's piece, so position 0.0 evaluates
      // exactly there.
      isgwpn(t.I4AZM, 0, matched, t2, 0.0, kAllVectors, 0, q, dummy, n2, d1, d2, d3, d4, ier);
      if (ier != 0) return {ier, 3};
      tangential = d3 != 0;
    }
    if (tangential) {
      cls = 0;
      angle = 0.0;
      counted = true;
    } else if (isVoid) {
      continue;
    } else {
      counted = true;
      for (int k = 0; k < 3; ++k) {
        // The normals are turned to their faces' senses and the axis to the edge's own sense;
        // without this the sign of the angle would not tell the two sharp cases apart.
        n1[k] *= faceSense(e);
        n2[k] *= faceSense(t);
        tangent[k] *= e.I2ASNS;
      }
      ynvavv(3, n1, n2, tangent, angle, ier);
      // With a tolerance of 0.01, an angle of 0.004 is tangent, 3.139 or -3.139 is folded (0.0026
      // from pi), and 0.5 is class 1.
      if (std::fabs(angle) < tolerance) {
        cls = 0;
        angle = 0.0;
      } else if (std::fabs(kPi - std::fabs(angle)) < tolerance) {
        cls = 2;
        folded = angle;
        if (s == kReferenceSample) {
          reference = angle;
          foldedAtReference = true;
        }
      } else {
        cls = angle > 0 ? 1 : -1;
      }
    }
    if (cls == 1 || cls == -1) return {};
    // On a border one tangent sample is enough; elsewhere the remaining positions must be tried
    // too.
    if (cls == 0 && border) return {};
  }
  if (!counted) return {kEvaluationBad, 5};
  // Here cls is the verdict of the last sample that counted, so a fold followed by a tangent
  // sample does not reach istch4.
  if (cls == 2) {
    I4 curvature = 0, ier = 0;
    if (istch4(edge, 0.5, curvature, ier) != 0) return {ier, 4};
    if (curvature == 1) {
      cls = -1;
      angle = -kPi;
    } else if (curvature == -1) {
      cls = 1;
      angle = kPi;
    } else {
      // Flat or opposed curvatures decide nothing, so the sign of the sampled angle does: the one
      // at 0.75 if folded there, otherwise the last folded one.
      angle = foldedAtReference ? reference : folded;
      cls = angle > 0 ? 1 : angle < 0 ? -1 : 0;
      if (cls == 0) trace::failure(-edge, "ISTCH1_EXCEPTIONNEL;");
    }
  }
  return {};
}

I4 classed(Failure f, I4& ier) {
  ier = f.ier;
  if (f.ier == 0) return 0;
  trace::failure(trace::stageThousand(f.stage, f.ier), "ISTCH1  ");
  return 1;
}

}  // namespace

extern "C" {

I4 istch1(cI edge, I cls, R angle, I ier) { return classed(angleAt(edge, 0, true, cls, angle), ier); }

I4 istch1k(cI edge, cI point, cI nochk, I cls, R angle, I ier) {
  cls = 0;
  angle = 0.0;
  // Checked before the shared body, where a point of 0 would mean the five-position walk.
  if (!wb::exists(Entity::PNT, point)) return classed({ier::kIndexOutOfRange, 9}, ier);
  return classed(angleAt(edge, point, nochk != 1, cls, angle), ier);
}

I4 istch4(cI edge, cR param, I result, I ier) {
  ier = 0;
  result = 0;
  auto fail = [&](I4 code, I4 stage) { return bt::fail(ier, code, trace::stageThousand(stage, code), "ISTCH4  "); };
  if (!wb::exists(Entity::ARE, edge)) return fail(ier::kIndexOutOfRange, 9);
  const I4 twin = wb::are(edge).I4AJUM;
  if (!wb::exists(Entity::ARE, twin)) return fail(ier::kIndexOutOfRange, 9);
  // Curvatures up to this limit count as flat: with TOL(3) at 10000 the limit is 0.0001, and a
  // radius of 20000 gives 0.00005, hence 0.
  const R8 limit = 1.0 / blk::TOL(3);
  R8 c[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const AreRecord& a = wb::are(k == 0 ? edge : twin);
    const I4 first = startPoint(a), second = endPoint(a);
    I4 from = first;
    R8 at = param;
    if (k == 1) {
      const AreRecord& x = wb::are(edge);
      I4 matched = 0, e = 0;
      // The twin is evaluated at the point matching param on the edge, since its own piece need
      // not run at the same pace.
      isgmto(x.I4AZM, startPoint(x), endPoint(x), a.I4AZM, first, second, 0, matched, param, kMarchChecked, e);
      if (e != 0 && e != kMarchFar) return fail(e, 3);
      from = matched;
      at = 0.0;
    }
    // The parameter point (cells, then u and v) and the tangent and normal there.
    R8 cell[3] = {0, 0, 0}, tangent[3], normal[3], unused[3];
    I4 e = 0;
    isgwpe(a.I4AZM, from, second, at, -1, cell, unused, unused, e);
    if (e != 0) return fail(e, k == 0 ? 1 : 4);
    isgwpe(a.I4AZM, from, second, at, 6, unused, tangent, normal, e);
    if (e != 0) return fail(e, k == 0 ? 2 : 5);
    R8 w[3];
    parvis(tangent, normal, w);
    I4 cells[2];
    // The first word of cell carries two 32-bit cell numbers, not a real, so its bytes are copied
    // rather than converted.
    std::memcpy(cells, &cell[0], sizeof cells);
    const R8 uv[2] = {cell[1], cell[2]};
    const I4 designation[2] = {wb::exists(Entity::FON, a.I4AS1) ? wb::fon(a.I4AS1).ISJEL : 0, 0};
    R8 first2[6], second2[9];
    if (ypreva(designation[0], cells, 1, uv, 2, first2, e) != 0) return fail(e != 0 ? e : ier::kReadFailed, 6);
    if (ypreva(designation[0], cells, 1, uv, 4, second2, e) != 0) return fail(e != 0 ? e : ier::kReadFailed, 7);
    // The direction w across the edge is projected on both first derivatives, so that the
    // curvature is taken along that section.
    const R8 along = prosca(w, &first2[0]), across = prosca(w, &first2[3]);
    R8 curvature = 0;
    if (ynucvc(8, first2, second2, along, across, 1e-12, 1e-7, curvature, e) != 0)
      return fail(e != 0 ? e : ier::kReadFailed, 8);
    if (std::fabs(curvature) <= limit) curvature = 0;
    // The face sense brings both curvatures to the outward side of their faces, which makes their
    // signs comparable.
    c[k] = curvature * faceSense(a);
  }
  // A flat side agrees with either sign: 0.2 and 0 give -1, which angleAt turns into class 1 at
  // +pi, while -0.2 and 0.1 give 2.
  if (c[0] == 0 && c[1] == 0)
    result = 0;
  else if (c[0] >= 0 && c[1] >= 0)
    result = -1;
  else if (c[0] <= 0 && c[1] <= 0)
    result = 1;
  else
    result = 2;
  return 0;
}

}  // extern "C"
