// One point of a piece or of a model edge on its support: the point, the unit tangent and
// the unit normal of the support in space, or the cells, (u, v) and the unit tangent in the
// support's parameters, each vector flagged when it degenerates or vanishes.

#include <cmath>
#include <cstring>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr R8 kSnap = 1e-12;  // parameters this close outside [0, 1] are the end
constexpr R8 kNull = 1e-30;  // squared length of a vector that vanishes
constexpr I4 kNoZone = 100;  // IER of a missing zone

// Where the point lies: the curve record, the support, the arc and its parameter.
struct Site {
  const std::byte* curve = nullptr;
  I4 supportPointer = 0;
  const std::byte* support = nullptr;
  bool plane = false;
  I4 arc = 0;
  R8 t = 0.0;
};

// Sets ier and hands the stage back, so that a check can fail in a single return statement.
I4 refuse(I& ier, I4 code, I4 stage) {
  ier = code;
  return stage;
}

// The piece or edge, its curve and support, the arc and parameter; 0 or the failing stage.
I4 locate(I4 piece, I4 point, I4 first, I4 second, R8 position, Site& s, I& ier) {
  // A negative piece stands for a model edge, which is located by position alone and takes no
  // point.
  if (piece < 0 && point != 0) return refuse(ier, ier::kBadMode, 12);
  // With no piece given, an existing point supplies its own. If that is still 0, the test below
  // refuses it.
  if (piece == 0 && point > 0 && isg::pointExists(point)) piece = wb::ext(point).I4ENZ;
  // True when the point itself fixes the place on the curve; otherwise position is read within
  // limits.
  const bool given = point > 0 || point == isg::kStart || point == isg::kEnd;
  if (piece == 0 || point < isg::kEnd) return refuse(ier, ier::kBadMode, 1);
  I4 supportNumber = 0, hostIer = 0;
  EdgeArcRange limits{};
  if (piece > 0) {
    // The upper bound is checked before the list entry is read.
    if (piece > wb::isgLists.ZBL.count) return refuse(ier, ier::kBadMode, 13);
    const ZblRecord& z = wb::zbl(piece);
    if (z.I2ZTYP != 1) return refuse(ier, ier::kBadMode, 2);
    // A designated point needs just the piece's whole curve; a position needs the stretch between
    // first and second, which isglcz delivers together with the curve and the support.
    if (given) {
      s.curve = wb::curveRecord(z);
      supportNumber = z.IZFON;
    } else {
      I4 word = 0;
      if (isglcz(piece, first, second, word, limits, supportNumber, ier) != 0) return 3;
      s.curve = blk::dataWord(word);
    }
    if (giucnz(supportNumber, s.supportPointer, hostIer) != 0) return refuse(ier, hostIer, 4);
  } else {
    I4 edge = 0, address = 0, length = 0, type = 0;
    if (giucnz(-piece, edge, hostIer) != 0) return refuse(ier, hostIer, 8);
    if (elemtype::resolvedType(edge) != elemtype::kEdge) return refuse(ier, ier::kBadMode, 9);
    if (adres1(edge, isg::kRecordZone, address, length) != 0) return refuse(ier, kNoZone, 10);
    s.curve = blk::zoneStart(address);
    if (adres1(edge, isg::kLimitsZone, address, length) != 0) return refuse(ier, kNoZone, 11);
    std::memcpy(&limits, blk::zoneStart(address), sizeof limits);
    if (recfon(edge, s.supportPointer, type) != 0) return refuse(ier, ier::kMissingOrWrongType, 4);
  }
  I4 address = 0, length = 0;
  if (adres1(s.supportPointer, isg::kRecordZone, address, length) != 0) return refuse(ier, kNoZone, 5);
  s.support = blk::zoneStart(address);
  s.plane = elemtype::resolvedType(s.supportPointer) == elemtype::kPlane;
  if (given) {
    if (isgrex(point, piece, s.arc, s.t, ier) != 0) return 6;
  } else {
    // Turns the position along the stretch into an arc number and a parameter on that arc.
    propan(&limits, position, s.arc, s.t);
    // Rounding just outside an arc is pulled back to its end: -5e-13 becomes 0, while -1e-9 is
    // left as it is.
    if (s.t >= -kSnap && s.t < 0.0) s.t = 0.0;
    if (s.t > 1.0 && s.t <= 1.0 + kSnap) s.t = 1.0;
  }
  return 0;
}

// A vector's flags and its unit form: degenerate when its squared length s is below the
// threshold, null when also below 1e-30 (then set to 0).
void finish(R8* v, I4 n, R8 s, bool degenerate, I isDegenerate, I isNull) {
  // s must be the squared length of v as passed. A short vector that does not vanish is still
  // scaled to unit length and merely flagged; zeroing a vanishing one avoids a division by zero.
  const bool null = degenerate && s < kNull;
  for (I4 k = 0; k < n; ++k) v[k] = null ? 0.0 : v[k] / std::sqrt(s);
  isDegenerate = degenerate ? kLogicalTrue : kLogicalFalse;
  isNull = null ? kLogicalTrue : kLogicalFalse;
}

R8 squared(const R8* v, I4 n) {
  R8 s = 0.0;
  for (I4 k = 0; k < n; ++k) s += v[k] * v[k];
  return s;
}

}  // namespace

extern "C" {

// A positive mode is a sum of 1 for the point, 2 for the tangent and 4 for the normal, all in
// space, so 5 asks for point and normal. Modes -1, -2 and -3 ask for point, tangent or both in the
// support's parameters. Outputs that were not asked for are not written.
void isgwpn(cI piece, cI point, cI first, cI second, cR position, cI mode, cI fallback, R8* pointOut, R8* tangentOut,
            R8* normalOut, I tangentDegenerate, I tangentNull, I normalDegenerate, I normalNull, I ier) {
  ier = 0;
  Site s;
  auto body = [&]() -> I4 {
    if (const I4 stage = locate(piece, point, first, second, position, s, ier); stage != 0) return stage;
    I4 word = 0;
    if (adrarc(s.curve, s.arc, word) != 0) return refuse(ier, ier::kMissingOrWrongType, 6);
    const std::byte* arc = rec::word(s.curve, word);
    const auto head = rec::load<rec::UvArc>(arc);
    const I4 n = head.header.order;
    const std::byte* patch = nullptr;
    // A plane has no patches, so patch stays null and the code below uses it for the other
    // supports only.
    if (!s.plane) {
      I4 at = 0;
      adrcar(s.support, head.iu, head.iv, at);
      patch = rec::word(s.support, at);
    }
    const bool negative = mode < 0;
    const bool wantPoint = negative ? (mode == -1 || mode == -3) : (mode & 1) != 0;
    const bool wantTangent = negative ? (mode == -2 || mode == -3) : (mode & 2) != 0;
    const bool wantNormal = !negative && (mode & 4) != 0;

    // (u, v) at t, and (du, dv) when a tangent is asked.
    const R8* uv = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
    R8 value[2] = {}, derivative[2] = {};
    // corde2 delivers value and derivative together. In the other call the arc's n coefficients
    // for v follow its n for u, hence uv + n.
    if (wantTangent)
      corde2(uv, n, s.t, value, derivative);
    else
      cor2d(uv, uv + n, n, n, s.t, value[0], value[1]);
    // Only patch fractions are bound to the range from 0 to 1; the parameters of a plane are left
    // alone.
    if (!s.plane)
      for (R8& x : value) {
        if (x >= -kSnap && x < 0.0) x = 0.0;
        if (x > 1.0 && x < 1.0 + kSnap) x = 1.0;
      }

    if (negative) {
      if (wantPoint) {
        const I4 cells[2] = {head.iu, head.iv};
        // The two cell numbers share the eight bytes of pointOut[0], which must be read back as
        // two integers and not as a double.
        std::memcpy(pointOut, cells, sizeof cells);
        pointOut[1] = value[0];
        pointOut[2] = value[1];
      }
      if (wantTangent) {
        R8 sq = squared(derivative, 2);
        const bool degenerate = sq < blk::TOL(4);
        // The replacement vector needs its length measured again for finish, but degenerate keeps
        // its value, so the caller still learns that the plain derivative was too short.
        if (degenerate && fallback == 1) {
          dersec(uv, n, s.t, derivative);
          sq = squared(derivative, 2);
        }
        std::memcpy(tangentOut, derivative, sizeof derivative);
        finish(tangentOut, 2, sq, degenerate, tangentDegenerate, tangentNull);
      }
      return 0;
    }

    // Space: the point and the partial derivatives of the support at (u, v).
    R8 p[3] = {}, su[3] = {}, sv[3] = {};
    if (s.plane) {
      const auto f = rec::load<rec::PlaneRecord>(s.support);
      p[0] = f.x0 + value[0] * f.ux + value[1] * f.vx;
      p[1] = f.y0 + value[0] * f.uy + value[1] * f.vy;
      p[2] = f.z0 + value[0] * f.uz + value[1] * f.vz;
      // On a plane the partial derivatives are its own two vectors, the same at every point.
      const R8 u[3] = {f.ux, f.uy, f.uz}, v[3] = {f.vx, f.vy, f.vz};
      std::memcpy(su, u, sizeof su);
      std::memcpy(sv, v, sizeof sv);
    } else {
      const I4 one = 1, no = 0, yes = 1;
      // The tangent combines both partial derivatives, and so does the normal, so they are
      // requested as a pair.
      const I4 partials = wantTangent || wantNormal ? yes : no;
      colt(patch, &value[0], &value[1], one, one, wantPoint ? yes : no, partials, partials, no, no, no, no, p, su, sv,
           nullptr, nullptr, nullptr, nullptr);
    }
    if (wantPoint) std::memcpy(pointOut, p, sizeof p);
    if (wantTangent) {
      R8 t[3];
      // Chain rule: the curve's du and dv weight the support's partial derivatives.
      for (int k = 0; k < 3; ++k) t[k] = derivative[0] * su[k] + derivative[1] * sv[k];
      R8 sq = squared(t, 3);
      const bool degenerate = sq < blk::TOL(4);
      if (degenerate && fallback == 1) {
        const I4 order = 2;
        // The replacement tangent comes from a separate routine for each kind of support, since a
        // plane's record has no patches to read.
        if (s.plane)
          appas(arc, s.support, s.t, t, order);
        else
          appar(arc, s.support, s.t, t, order);
        sq = squared(t, 3);
      }
      std::memcpy(tangentOut, t, sizeof t);
      finish(tangentOut, 3, sq, degenerate, tangentDegenerate, tangentNull);
    }
    if (wantNormal) {
      // A plane's normal comes straight from its equation and is never flagged.
      if (s.plane) {
        R8 a = 0, b = 0, c = 0, d = 0;
        eqcarp(reinterpret_cast<const R8*>(s.support), a, b, c, d);
        normalOut[0] = a;
        normalOut[1] = b;
        normalOut[2] = c;
        normalDegenerate = kLogicalFalse;
        normalNull = kLogicalFalse;
        return 0;
      }
      const R8 lu = squared(su, 3), lv = squared(sv, 3);
      bool degenerate = lu < blk::TOL(4) || lv < blk::TOL(4);
      // Unit partial derivatives make the length of their cross product the sine of the angle
      // between them, so the TOL(5) test below measures how nearly parallel they are, whatever
      // their size.
      if (!degenerate)
        for (int k = 0; k < 3; ++k) {
          su[k] /= std::sqrt(lu);
          sv[k] /= std::sqrt(lv);
        }
      R8 nrm[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
      if (!degenerate) degenerate = squared(nrm, 3) < blk::TOL(5) * blk::TOL(5);
      R8 sq = squared(nrm, 3);
      if (degenerate && fallback == 1) {
        if (poupac(patch, value[0], value[1], nrm, ier) != 0) return 7;
        // The vector from poupac is taken as already of unit length: a squared length of 1 makes
        // finish leave it unscaled, with the degenerate flag set and the null flag clear.
        sq = 1.0;
      }
      std::memcpy(normalOut, nrm, sizeof nrm);
      finish(normalOut, 3, sq, degenerate, normalDegenerate, normalNull);
    }
    return 0;
  };
  // The lambda lets each failure leave by its stage number, so that the trace is made in one
  // place; ier already holds the cause.
  const I4 stage = body();
  if (stage != 0) trace::failure(stage, "ISGWPN;");
}

}  // extern "C"
