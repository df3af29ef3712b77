// Positions on the stretch of an intersection piece by relative length (isgmpp), whether
// the stretch runs along an iso line of its support (isgist), and a plane's equation
// (isgeqp).

#include <cmath>
#include <cstdint>

#include "booltools/booltools.h"
#include "booltools/positions.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/segments.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// This is the zone number handed to adres1 wherever the record of a support or plane is addressed.
constexpr I4 kRecordZone = 2;
constexpr I4 kInlineArcs = 10;
constexpr I4 kOutside = 23;
// An arc whose share of the total length is at or below kShare is not divided by; its middle is
// taken instead. kSide is how near 0 or 1 a value must come in an end cell to count as lying on a
// side of the surface.
constexpr R8 kShare = 1e-15, kSide = 1e-12, kIsoTolerance = 1e-6;

// The cumulative arc lengths of a stretch: ten in the routine's own storage, or a work
// table for a longer stretch, released when the call ends.
class Cumulative {
 public:
  // Copying is barred because the destructor releases handle_: two copies would release the same
  // table twice.
  Cumulative(const Cumulative&) = delete;
  Cumulative& operator=(const Cumulative&) = delete;
  Cumulative() = default;
  ~Cumulative() {
    if (handle_ != 0) detes(handle_);
  }
  // False means that altes refused the table. Up to ten values need no allocation, so handle_
  // stays 0 and the destructor has nothing to release.
  bool size(I4 n) {
    if (n <= kInlineArcs) return true;
    I4 position = 0;
    if (altes(blk::data().base, 3, n, position, handle_) != 0) return false;
    values_ = reinterpret_cast<R8*>(blk::dataWord(position));
    return true;
  }
  R8& operator()(I4 k) { return values_[k]; }  // k from 0

 private:
  // The storage is static, so it is shared by all objects and keeps the values of the previous
  // call. One short table may be in use at a time, and each entry must be written before it is
  // read.
  static R8 fixed_[kInlineArcs];
  R8* values_ = fixed_;
  I4 handle_ = 0;
};
R8 Cumulative::fixed_[kInlineArcs] = {};

// The stretch of a piece with its curve and support, ready for measuring.
struct Stretch {
  const std::byte* curve = nullptr;
  EdgeArcRange limits{};
  const std::byte* support = nullptr;
  bool plane = false;

  // Arcs strictly between the ends run over their full 0 to 1. For limits from arc 2 at 0.25 to
  // arc 4 at 0.5, the parts are 0.25 to 1, 0 to 1 and 0 to 0.5, with middles 0.625, 0.5 and 0.25.
  R8 from(I4 k) const { return k == limits.firstArc ? limits.firstParameter : 0.0; }
  R8 to(I4 k) const { return k == limits.secondArc ? limits.secondParameter : 1.0; }
  R8 middle(I4 k) const { return (from(k) + to(k)) / 2; }
  // The squared length estimate of arc k's part: first derivative at its middle times its
  // parameter span.
  R8 squaredLength(I4 k) const {
    // The value stays squared so that a caller can compare it with a squared tolerance without a
    // root. A squared derivative of 25 over a span of 0.5 gives 6.25, hence a length of 2.5.
    R8 d[3] = {0, 0, 0};
    const std::byte* arc = rec::word(curve, bt::arcPosition(curve, k));
    if (plane && seg::isSegment(arc))
      seg::derivative(arc, support, d);  // appas's, in closed form
    else if (plane)
      appas(arc, support, middle(k), d, 1);
    else
      appar(arc, support, middle(k), d, 1);
    const R8 span = to(k) - from(k);
    return bt::squaredNorm(d) * span * span;
  }
  R8 length(I4 k) const { return std::sqrt(squaredLength(k)); }
};

// The stretch from first to second of the piece in the run's order: 0, or the failing
// stage (IER set).
I4 stretchOf(I4 piece, I4 first, I4 second, bool senseTested, Stretch& s, I4& ier) {
  // Kept stretches are in the run's order, so they are consulted just for asks that want that
  // order.
  bt::KeptStretches* const kept = senseTested ? bt::KeptStretches::current() : nullptr;
  if (kept != nullptr) {
    const bt::KeptStretches::Stretch* k = kept->find(piece, first, second);
    bt::KeptStretches::Stretch ordered;
    if (k == nullptr && kept->ordered(piece, first, second, ordered)) {
      kept->keep(ordered);
      k = &ordered;
    }
    if (k != nullptr) {
      s.curve = blk::dataWord(k->curve);
      s.limits = k->limits;
      s.support = blk::zoneStart(k->support);
      s.plane = k->plane;
      return 0;
    }
  }
  // An end given as 0 skips the sense test. Where isgsns fails too, the ends stay in the order
  // given and its error code, held in e, is dropped.
  I4 a = first, b = second;
  if (senseTested && first != 0 && second != 0) {
    I4 sense = 1, e = 0;
    const bool answered = bt::senseOfPoints(piece, first, second, sense) || isgsns(piece, first, second, sense, e) == 0;
    if (answered && sense == -1) {
      a = second;
      b = first;
    }
  }
  // The support's zone as the curve's reader found it, or read here where it reads none.
  I4 position = 0, element = 0;
  wb::CurveSupport zone;
  if (wb::curveWithSupport(piece, a, b, position, s.limits, element, zone, ier) != 0) return 1;
  s.curve = blk::dataWord(position);
  I4 pointer = zone.pointer;
  if (!zone.read && giucnz(element, pointer, ier) != 0) return 2;
  const I4 type = elemtype::resolvedType(pointer);
  I4 address = zone.address, words = 0;
  if (!zone.read && adres1(pointer, kRecordZone, address, words) != 0) {
    ier = ier::kMissingOrWrongType;
    return 3;
  }
  // The support must be a plane or a surface, since s.plane later chooses between appas and appar
  // for the derivatives.
  if (type != elemtype::kPlane && type != elemtype::kSurface) {
    ier = ier::kMissingOrWrongType;
    return 4;
  }
  s.support = blk::zoneStart(address);
  s.plane = type == elemtype::kPlane;
  if (kept != nullptr) {
    // The key is the ends as asked, not as swapped into a and b, so the same ask finds it again.
    // The limits are kept as read; position later shifts its own copy.
    kept->keep({piece, first, second, position, s.limits, address, s.plane});
    if (zone.read && wb::zbl(piece).I2ZTYP == 1)
      kept->keepPiece({piece, position, rec::load<rec::CurveHead>(s.curve).arcs, address, s.plane});
  }
  return 0;
}

// isgmpp's body: 0, or the failing stage.
I4 position(I4 piece, I4 first, I4 second, I4 mode, R8 t, R8 tol, I4* ints, R8* doubles, std::int8_t& isShort,
            I4& ier) {
  const bool atStart = t == 0.0, atEnd = t == 1.0;
  Stretch s;
  if (const I4 stage = stretchOf(piece, first, second, true, s, ier); stage != 0) return stage;
  EdgeArcRange& l = s.limits;
  const I4 arcs = rec::load<rec::CurveHead>(s.curve).arcs;
  // An end lying on a join is moved to the arc the stretch really runs along: (3, 1.0) to (5, 0.0)
  // becomes arc 4 from 0.0 to 1.0. The guards stop a move past the curve's first or last arc. A
  // stretch that is a single point at a join can end with its first arc after its second; the
  // length loops then run zero times and the sum is 0.
  if (l.firstParameter >= 1.0 && l.firstArc < arcs) {
    ++l.firstArc;
    l.firstParameter = 0.0;
  }
  if (l.secondParameter <= 0.0 && l.secondArc > 1) {
    --l.secondArc;
    l.secondParameter = 1.0;
  }
  const I4 a1 = l.firstArc, a2 = l.secondArc;
  isShort = 0;

  // Neither mode uses t. Mode 0 stops measuring once the tolerance is reached: with tol 0.01 and
  // arcs of 0.004, 0.009 and 5, it stops at 0.013 without measuring the third. Mode 5 measures
  // every arc because it returns the sum.
  if (mode == 0 || mode == 5) {
    R8 sum = 0.0;
    for (I4 k = a1; k <= a2 && (mode == 5 || sum < tol); ++k) sum += s.length(k);
    isShort = sum < tol ? -1 : 0;
    if (mode == 5) doubles[0] = sum;
    return 0;
  }

  I4 arc = 0;
  R8 p = 0.0;
  // A negative t asks for a point near the middle, without measuring the whole stretch.
  // stretchPosition chooses the arc, and the middle of that arc's part is the answer. The part
  // counts as short when its length is under ten times tol, compared in squares.
  if (t < 0.0) {
    R8 unused = 0.0;
    wb::stretchPosition(l, 0.5, arc, unused);
    if (s.squaredLength(arc) < 100 * tol * tol) {
      isShort = -1;
      return 0;
    }
    p = s.middle(arc);
  } else {
    Cumulative sums;
    if (!sums.size(a2 - a1 + 1)) {
      ier = ier::kAllocationRefused;
      return 5;
    }
    // Each entry holds the length up to and including its arc. A total within tol returns before
    // the division by it below.
    R8 total = 0.0;
    for (I4 k = a1; k <= a2; ++k) sums(k - a1) = total += s.length(k);
    if (total <= tol) {
      isShort = -1;
      return 0;
    }
    // The first arc whose cumulative share reaches t is chosen, with the last arc as the default.
    // Lengths 2, 3 and 5 give shares 0.2, 0.5 and 1.0, so t = 0.4 falls on the second arc with f =
    // (0.4 - 0.2) / 0.3, about 0.667.
    arc = a2;
    for (I4 k = a1; k <= a2; ++k) {
      sums(k - a1) /= total;
      if (arc == a2 && k < a2 && t <= sums(k - a1)) arc = k;
    }
    const R8 before = arc == a1 ? 0.0 : sums(arc - 1 - a1);
    const R8 share = sums(arc - a1) - before;
    const R8 f = share > kShare ? (t - before) / share : 0.5;
    // f runs over the part of the arc inside the stretch, so it is scaled to that part: on a
    // single arc from 0.2 to 0.6, f = 0.5 gives p = 0.4.
    if (arc == a1 && arc == a2)
      p = l.firstParameter + f * (l.secondParameter - l.firstParameter);
    else if (arc == a1)
      p = l.firstParameter + f * (1.0 - l.firstParameter);
    else if (arc == a2)
      p = f * l.secondParameter;
    else
      p = f;
    // The two ends are answered exactly, on their own arcs.
    if (atStart) {
      arc = a1;
      p = l.firstParameter;
    } else if (atEnd) {
      arc = a2;
      p = l.secondParameter;
    }
  }

  // Arc number plus parameter serves as one running coordinate, so relative measures parameter,
  // not length. From (2, 0.25) to (4, 0.5), the position (3, 0.9) gives (3.9 - 2.25) / 2.25, about
  // 0.733.
  const R8 lo = a1 + l.firstParameter, hi = a2 + l.secondParameter;
  const R8 relative = atStart ? 0.0 : atEnd ? 1.0 : ((arc + p) - lo) / (hi - lo);
  if (mode == 1) {
    ints[0] = arc;
    doubles[0] = p;
  } else if (mode == 2 || mode == 4) {
    const I4 w = rec::arcWord(s.curve, arc);
    if (w != 0 && seg::isSegment(rec::word(s.curve, w)))
      bt::segmentUv(rec::word(s.curve, w), p, doubles[0], doubles[1], ints[0], ints[1]);
    else
      uvare(s.curve, p, arc, doubles[0], doubles[1], ints[0], ints[1]);
    if (mode == 4) doubles[2] = relative;
  } else if (mode == 3) {
    doubles[0] = relative;
  }
  // A t above 1 extrapolates on the last arc and is refused here or by the next test. The results
  // have already been written by then, so a caller must check the return value before using them.
  if ((mode == 3 || mode == 4) && (relative < 0.0 || relative > 1.0)) {
    ier = kOutside;
    return 6;
  }
  if (arc + p < lo || arc + p > hi) {
    ier = kOutside;
    return 7;
  }
  return 0;
}

}  // namespace

extern "C" {

// A short stretch is not a failure: the return is 0 with isShort at -1, and ints and doubles are
// then left unwritten, except for the length in mode 5.
I4 isgmpp(cI piece, cI first, cI second, cI mode, cR t, cR tolerance, I4* ints, R8* doubles, std::int8_t& isShort,
          I ier) {
  ier = 0;
  const I4 stage = position(piece, first, second, mode, t, tolerance, ints, doubles, isShort, ier);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISGMPP  ");
  return 1;
}

// On a plane the answer is success with direction, cell and side at 0. value is not written there,
// so direction must be tested before value is read.
I4 isgist(cI piece, cI first, cI second, I direction, R value, I cell, I side, I ier) {
  direction = cell = side = 0;
  ier = 0;
  I4 position = 0, element = 0, stage = 0;
  EdgeArcRange limits{};
  I4 pointer = 0;
  if (isglcz(piece, first, second, position, limits, element, ier) != 0) {
    stage = 1;
  } else if (giucnz(element, pointer, ier) != 0) {
    stage = 2;
  } else if (elemtype::resolvedType(pointer) == elemtype::kPlane) {
    return 0;
  } else {
    I4 address = 0, words = 0;
    if (adres1(pointer, kRecordZone, address, words) != 0) {
      ier = ier::kMissingOrWrongType;
      stage = 3;
    } else {
      const std::byte* support = blk::zoneStart(address);
      const auto head = rec::load<rec::PatchSurfaceRecord>(support);
      I4 sideOut = 0, cellU = 0, cellV = 0;
      R8 global = 0.0;
      teta3(support, blk::dataWord(position), &limits, kIsoTolerance, direction, value, sideOut, global, cellU, cellV);
      // Only the outer borders of the patch grid have a side number. With nu = 4, value 1.0 in
      // cell 4 gives side 2, but in cell 3 it is an inner border and side stays 0.
      if (direction == 1) {
        cell = cellU;
        if (cell == 1 && value < kSide)
          side = 1;
        else if (cell == head.nu && value > 1.0 - kSide)
          side = 2;
      } else if (direction == 2) {
        cell = cellV;
        if (cell == 1 && value < kSide)
          side = 3;
        else if (cell == head.nv && value > 1.0 - kSide)
          side = 4;
      }
    }
  }
  if (stage == 0) return 0;
  trace::failure(stage, "ISGIST  ");
  return 1;
}

// The coefficients are written on success alone. The code set by giucnz is replaced, so a caller
// sees kReadFailed both for an unreadable element and for one that is no plane.
I4 isgeqp(cI plane, R a, R b, R c, R d, I ier) {
  ier = 0;
  I4 pointer = 0, stage = 0, address = 0, words = 0;
  if (giucnz(plane, pointer, ier) != 0) {
    ier = ier::kReadFailed;
    stage = 1;
  } else if (elemtype::resolvedType(pointer) != elemtype::kPlane) {
    ier = ier::kReadFailed;
    stage = 2;
  } else if (adres1(pointer, kRecordZone, address, words) != 0) {
    ier = ier::kAddressNotFound;
    stage = 3;
  } else {
    eqcarp(reinterpret_cast<const R8*>(blk::zoneStart(address)), a, b, c, d);
    return 0;
  }
  trace::failure(trace::ierHundred(ier, stage), "ISGEQP;");
  return 1;
}

}  // extern "C"
