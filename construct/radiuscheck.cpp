// Contours against a radius (wddtco): whether a chain of curves can carry a radius R: no
// discontinuity inside a curve at the angle R and the distance tolerance allow, no curve
// bending tighter than R, and consecutive curves meeting tangentially enough.

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Checks, one after another, the curves that a list of elements stands for, and answers in result:
// 0 when none of the tests refuses the chain, 1 for a joint that is not tangent enough, 2 for a
// curve bending tighter than the radius, 3 for a discontinuity inside a curve. A first pass
// flattens the input into a member table, with contours opened into copies. A second pass tests
// each member and its joint with the one before, stopping at the first refusal. Once the work
// tables are declared, each way out goes through the exit lambda, which gives back the curve in
// hand, the copies and the tables.
constexpr I4 kGeneralCurve = 247, kCanonicalCurve = 248, kContour = 12, kCurve24 = 24;
constexpr I4 kRadiusRefused = 256, kCurvatureDefect = 470, kDefectCode = 1014;
constexpr R8 kTiny = 1e-15;

// A work table of 32-bit words (kind 2) or doubles (kind 3) in `data`.
struct Table {
  I4 handle = 0, start = 0, size = 0;
  // At least one cell is asked for, so n = 0 still gets a table. size keeps n itself, which the
  // loop over members compares to decide whether a table must be taken again.
  bool take(I4 kind, I4 n) {
    if (altes(blk::data().base, kind, n > 0 ? n : 1, start, handle) != 0) return false;
    size = n;
    return true;
  }
  // start counts from 1 in units of the table's kind, hence the - 1. The address is worked out
  // from the base at each call and not kept.
  I4* words() const { return reinterpret_cast<I4*>(blk::data().base) + start - 1; }
  R8* doubles() const { return reinterpret_cast<R8*>(blk::data().base) + start - 1; }
  // Resetting to the empty state makes a second call do nothing, so exit can release all four
  // tables whichever of them were taken.
  void release() {
    if (handle != 0) detes(handle);
    *this = Table{};
  }
};

// Type 24 passes for a general curve with these two subtypes only. Such a curve is tested like one
// but is not given back through mbures.
bool curve24(I4 type, I4 subtype) { return type == kCurve24 && (subtype == 3 || subtype == 103); }

}  // namespace

extern "C" {

// The return value is 0 on every path, so a caller must read ier and result. A failure clears
// result; a curvature refusal can come back with both result 2 and ier 470.
I4 wddtco(cI n, const I4* numbers, const I4* senses, cI closed, cR radius, I result, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  result = 0;
  const R8 r = radius;
  if (blk::TOL(2) > r) {
    stage = 1;
    ier = kRadiusRefused;
    trace::failure(trace::stageThousand(stage, ier), "WDDTCO  ");
    return 0;
  }
  // The tolerance seen at distance R becomes an angle: TOL(1) = 0.1 with R = 10 gives a ratio of
  // 0.01 and alpha of about 0.01 radian. A ratio above 1 has no arcsine and is refused first.
  const R8 inverse = 1.0 / r, ratio = blk::TOL(1) * inverse;
  if (ratio > 1.0) {
    stage = 11;
    ier = ier::kAddressNotFound;
    trace::failure(trace::stageThousand(stage, ier), "WDDTCO  ");
    return 0;
  }
  const R8 alpha = std::asin(ratio);
  std::int8_t closedFlag = 0;
  // A lone element has no neighbour to close on, so its closure goes to discou through closedFlag.
  // With two or more elements the flag stays 0 and closed is used for the last joint instead.
  if (n <= 1 && closed != 0) {
    if (closed != 1) {
      stage = 4;
      ier = kRadiusRefused;
      trace::failure(trace::stageThousand(stage, ier), "WDDTCO  ");
      return 0;
    }
    closedFlag = 1;
  }
  Table elements, members, curveA, curveB;
  // rows is the length of a column, m the members entered and q the contour copies. inHand is the
  // curve that exit must still give back, 0 between two curves.
  I4 rows = 0, m = 0, q = 0, inHand = 0, inHandType = 0, inHandSubtype = 0;
  // Columns of the member table: pointer, sense, type, copy number, copy sense, subtype.
  const auto cell = [&](I4 column, I4 row) -> I4& { return members.words()[column * rows + row - 1]; };
  const auto exit = [&](I4 s, I4 code) {
    // Stage 0 is the ordinary end and keeps result as it was set; another stage records a failure.
    if (s != 0) {
      stage = s;
      ier = code;
      result = 0;
    }
    if (inHand != 0 && !(leltem(inHand) & 1) && !curve24(inHandType, inHandSubtype)) {
      if (result == 2) {
        ier = kCurvatureDefect;
        torgra(kDefectCode, ier, 0, 1, 0, 1, 0, 1, 1, inHand);
      }
      mbures(inHand);
    }
    // The copy numbers are read from the member table, so this loop must run before members is
    // released.
    for (I4 k = 1; k <= q; ++k) {
      I4 copy = 0, e = 0;
      if (giucnz(cell(3, k), copy, e) == 0) mbueff(copy, e);
    }
    curveA.release();
    curveB.release();
    members.release();
    elements.release();
    if (ier != 0) trace::failure(trace::stageThousand(stage, ier), "WDDTCO  ");
    return 0;
  };
  if (!elements.take(2, n)) return exit(12, ier::kAllocationRefused);
  for (I4 i = 1; i <= n; ++i) {
    I4 e = 0;
    if (giucnz(numbers[i - 1], elements.words()[i - 1], e) != 0) return exit(13, ier::kReadFailed);
  }
  {
    std::vector<I4> pointers(elements.words(), elements.words() + n);
    I4 bound = 0;
    prxmjo(pointers.data(), n, bound, ier);
    if (ier != 0) return exit(14, ier);
    // Every input gives at least one member whatever its bound says: room for one more
    // row per input, so that no row is written past the table.
    rows = bound + n;
  }
  if (!members.take(2, 6 * rows)) return exit(15, ier::kAllocationRefused);
  for (I4 i = 1; i <= n; ++i) {
    const I4 pointer = elements.words()[i - 1];
    I4 type = 0, subtype = 0;
    lectyp(pointer, type, subtype);
    if (type == elemtype::kIndirection) type = subtype;
    // Column 2 receives the type with an indirection already replaced by its subtype, while column
    // 5 keeps the subtype as read.
    const auto add = [&](I4 member, I4 sense) {
      ++m;
      I4 t = 0, st = 0;
      lectyp(member, t, st);
      if (t == elemtype::kIndirection) t = st;
      cell(0, m) = member;
      cell(1, m) = sense;
      cell(2, m) = t;
      cell(5, m) = st;
    };
    if (type == 2 || type == 3) {
      I4 linked = 0;
      if (lecchn(elemtype::kLinkComponents, pointer, 0, linked) != 0 || linked == 0)
        return exit(16, ier::kAddressNotFound);
      add(linked, senses[i - 1]);
    } else if (type == kContour) {
      I4 number = 0, e = 0, copies = 0;
      if (giurec(pointer, number, e) != 0) return exit(17, ier::kReadFailed);
      if (rows - q <= 0) return exit(18, ier::kAllocationRefused);
      // ccvcla writes into columns 3 and 4 from row q + 1, while the other columns advance with m.
      // After a line followed by a contour of two curves, copy 1 is in row 1 but its member is in
      // row 2.
      ccvcla(number, senses[i - 1], copies, &cell(3, q + 1), &cell(4, q + 1), ier);
      if (ier != 0) {
        // The copies are counted before leaving, otherwise exit would not delete them.
        q += copies;
        return exit(18, ier);
      }
      for (I4 k = 1; k <= copies; ++k) {
        I4 copy = 0, linked = 0;
        if (giucnz(cell(3, q + k), copy, e) != 0) {
          q += copies;
          return exit(19, ier::kReadFailed);
        }
        if (lecchn(elemtype::kLinkComponents, copy, 0, linked) != 0 || linked == 0) {
          q += copies;
          return exit(20, ier::kAddressNotFound);
        }
        add(linked, cell(4, q + k));
      }
      q += copies;
    } else if (curve24(type, subtype)) {
      ++m;
      cell(0, m) = pointer;
      cell(1, m) = senses[i - 1];
      cell(2, m) = kCurve24;
      cell(5, m) = subtype;
    } else {
      return exit(21, ier::kMissingOrWrongType);
    }
  }
  if (m == 0) return exit(0, 0);

  R8 start[3] = {}, end[3] = {}, previousEnd[3] = {}, firstStart[3] = {};
  for (I4 j = 1; j <= m; ++j) {
    const I4 pointer = cell(0, j), sense = cell(1, j), type = cell(2, j), subtype = cell(5, j);
    // Set before the first read of the curve, so that a failure or refusal in this turn still
    // gives it back.
    inHand = pointer;
    inHandType = type;
    inHandSubtype = subtype;
    bool circle = false;
    R8 circleRadius = 0;
    if (type == kCanonicalCurve) {
      I4 address = 0, length = 0;
      if (adres1(pointer, 2, address, length) != 0) return exit(10, ier::kAddressNotFound);
      const auto c = rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(address));
      circle = c.e == 0.0;
      circleRadius = c.a;
    }
    I4 length = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, st = 0;
    const I4 answer = adrcr3(pointer, length, arcs, limits, limitsLength, arcCount, st);
    if (answer != 1) return exit(3, answer == 2 ? 201 : ier::kMissingOrWrongType);
    const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
    const bool general = type == kGeneralCurve || curve24(type, subtype);
    if (general) {
      // Each table serves discou as two halves: for 4 arcs, 8 words split at 4 and 24 doubles
      // split at 12. A table already large enough is kept for the next curve.
      if (curveA.size < 2 * arcCount) {
        curveA.release();
        if (!curveA.take(2, 2 * arcCount)) return exit(5, ier::kAllocationRefused);
      }
      if (curveB.size < 6 * arcCount) {
        curveB.release();
        if (!curveB.take(3, 6 * arcCount)) return exit(6, ier::kAllocationRefused);
      }
      I4 defect = 0, first = 0;
      discou(blk::zoneStart(arcs), blk::zoneStart(limits), closedFlag, 2, blk::TOL(1), &first, curveA.words(),
             curveB.doubles(), alpha, defect, curveA.words() + arcCount, curveB.doubles() + 3 * arcCount);
      if (defect != 0) {
        result = 3;
        return exit(0, 0);
      }
    }
    if (general || (type == kCanonicalCurve && !circle)) {
      const std::byte* record = blk::zoneStart(arcs);
      for (I4 a = 1; a <= arcCount; ++a) {
        I4 position = 1;
        adrarc(record, a, position);
        const auto head = rec::load<rec::ArcHeader>(rec::word(record, position));
        const I4 k = head.samples;
        for (I4 p = 2; p <= k; ++p) {
          const R8 u = p < k ? R8(p - 1) / k : 1.0;
          // Only the part between the curve's limits counts. With limits from arc 2 at 0.3 to arc
          // 4 at 0.6, parameter 0.25 on arc 2 is skipped, arc 3 is taken whole and arc 4 stops at
          // 0.6.
          const bool inside = (a > lim.firstArc || (a == lim.firstArc && u >= lim.t1)) &&
                              (a < lim.lastArc || (a == lim.lastArc && u <= lim.t2));
          if (!inside) continue;
          R8 curvature = 0;
          I4 e = 0, o1 = 0, o2 = 0, o3 = 0;
          wcoumo(record, 1, &o1, a, u, 1, 0, curvature, &o2, &o3, e);
          // An answer of 1 from wcoumo refuses the curve just as a curvature above 1/R does: for R
          // = 10 the bound is 0.1, and a curvature of 0.125 is refused. Other nonzero answers are
          // failures.
          if (e == 1 || (e == 0 && curvature > inverse)) {
            result = 2;
            return exit(0, 0);
          }
          if (e != 0) return exit(7, e);
        }
      }
    }
    // A circle bends equally everywhere, so one comparison replaces the sampling. Equal radii
    // pass.
    if (circle && r > circleRadius) {
      result = 2;
      return exit(0, 0);
    }
    if (m == 1) return exit(0, 0);
    const std::byte* record = blk::zoneStart(arcs);
    const auto tangent = [&](I4 arc, R8 t, R8* out) {
      R8 point[3] = {}, d[6] = {};
      wptcrv(record, arc, t, 3, 2, point, d);
      const R8 squared = vor(d, 3);
      // A derivative this short gives no direction to normalise; the caller then leaves with stage
      // 8.
      if (squared < kTiny) return false;
      const R8 len = std::sqrt(squared);
      for (int c = 0; c < 3; ++c) out[c] = d[c] / len;
      return true;
    };
    if (!tangent(lim.firstArc, lim.t1, start) || !tangent(lim.lastArc, lim.t2, end))
      return exit(8, kRadiusRefused);
    // Run backwards, the curve starts with its end tangent negated and ends with its start tangent
    // negated. Start (1,0,0) and end (0,1,0) become (0,-1,0) and (-1,0,0).
    if (sense < 0) {
      R8 swapped[3];
      for (int c = 0; c < 3; ++c) swapped[c] = -end[c], end[c] = -start[c], start[c] = swapped[c];
    }
    if (j == 1) {
      if (closed == 1) std::memcpy(firstStart, start, sizeof firstStart);
    } else {
      I4 status = 0;
      const R8 theta = parcos(prosca(start, previousEnd), kTiny, status);
      // Same measure as alpha, turned back into a distance: R = 10 and an angle of 0.005 give
      // 0.05, compared with TOL(1).
      const R8 offset = r * std::sin(theta);
      if (offset > blk::TOL(1) || offset < 0) {
        result = 1;
        return exit(0, 0);
      }
    }
    std::memcpy(previousEnd, end, sizeof previousEnd);
    if (j < m) {
      if (!(leltem(pointer) & 1) && !curve24(type, subtype)) mbures(pointer);
      inHand = 0;
    }
  }
  // end still holds the last member's tangent here, already reversed if its sense was negative,
  // and meets the first member's start.
  if (closed == 1) {
    I4 status = 0;
    const R8 theta = parcos(prosca(end, firstStart), kTiny, status);
    if (r * std::sin(theta) > blk::TOL(1)) result = 1;
  }
  return exit(0, 0);
}

}  // extern "C"
