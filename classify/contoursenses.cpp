// The senses of a contour's members (sensco): +1 or -1 each so that, in list order and
// each in its sense, every member starts where the one before it ends.  A member may be a
// contour itself, running from its first to its last member in its own senses.

#include <algorithm>
#include <cstring>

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

// Chains members end to end by comparing the distances between their end points. sensco takes each
// member's two ends from a Walk in list order; endsOf reads them from the member's geometry or
// from the element linked behind it, and for a contour it goes through contour, which calls endsOf
// again on two of its members. The first member's sense is provisional until the second is read,
// and in a list of three the third can still turn both. A failure sets the caller's error word
// through Walk::fail and ends the run.
constexpr I4 kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kGeometric = 128;
constexpr I4 kApart = 15, kNoEnds = 23;
// Starting value of the search for the closest pair of ends; a pair farther apart than this is not
// recorded.
constexpr R8 kFar = 1000000.0;

struct Ends {
  R8 start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
};

const std::byte* zone(I4 element, I4 z, I4* length = nullptr) {
  I4 address = 0, words = 0;
  if (adres1(element, z, address, words) != 0) return nullptr;
  if (length != nullptr) *length = words;
  return blk::zoneStart(address);
}

class Walk {
 public:
  // Keeps a reference to the caller's error word, which must outlive the Walk.
  Walk(I4& ier) : ier_(ier) {}

  // Start and end of member `member` in its own direction (a contour: its first member's
  // start and its last member's end in the contour's senses).
  bool endsOf(I4 member, Ends& e) {
    const I4 type = elemtype::resolvedType(member);
    if (type >= kGeometric) return geometric(member, type, e);
    if (type == elemtype::kContour) return contour(member, e);
    I4 geometry = 0;
    if (lecchn(elemtype::kLinkComponents, member, 0, geometry) != 0 || geometry == 0)
      return fail(4, ier::kMissingOrWrongType);  // nothing stands behind the member
    return geometric(geometry, elemtype::resolvedType(geometry), e);
  }

  // Returns false in every case, so a caller can record the error and leave in one statement.
  bool fail(I4 stage, I4 code) {
    ier_ = code;
    trace::failure(trace::ierHundred(ier_, stage), "SENSCO  ");
    return false;
  }

 private:
  // Both end points of an element of type 246 to 249.
  bool geometric(I4 element, I4 type, Ends& e) {
    if (type == kLine) {
      const std::byte* z3 = zone(element, 3);
      if (z3 == nullptr) return fail(5, ier::kAddressNotFound);
      const std::byte* z2 = zone(element, 2);
      if (z2 == nullptr) return fail(6, ier::kAddressNotFound);
      const auto l = rec::load<rec::LineRecord>(z2);
      const auto t = rec::load<rec::LineParameters>(z3);
      for (int c = 0; c < 3; ++c) {
        // The limits are multiples of the stored direction, which is not normalised here: origin
        // 0, direction 2 and t1 = 3 give 6.
        e.start[c] = l.origin[c] + t.t1 * l.direction[c];
        e.end[c] = l.origin[c] + t.t2 * l.direction[c];
      }
      return true;
    }
    if (type == kCurve) {
      const std::byte* z3 = zone(element, 3);
      if (z3 == nullptr) return fail(7, ier::kAddressNotFound);
      const std::byte* z2 = zone(element, 2);
      if (z2 == nullptr) return fail(8, ier::kAddressNotFound);
      const auto lim = rec::load<rec::CurveLimits>(z3);
      arcPoint(z2, lim.firstArc, lim.t1, e.start);
      arcPoint(z2, lim.lastArc, lim.t2, e.end);
      return true;
    }
    if (type == kConic) {
      I4 length = 0, record = 0, subtype = 0, kind = 0, frame = 0;
      // Success is 1 here, unlike adres1 and lecchn, where it is 0.
      if (adrcan(element, length, record, subtype, kind, frame) != 1) return fail(3, ier::kAddressNotFound);
      const std::byte* r = blk::zoneStart(record);
      R8 t1 = rec::f64w(r, 6), t2 = rec::f64w(r, 7);
      // A negative kind exchanges the limits, so start and end follow the element's own direction.
      if (kind < 0) std::swap(t1, t2);
      canpt(r, blk::zoneStart(frame), t1, e.start);
      canpt(r, blk::zoneStart(frame), t2, e.end);
      return true;
    }
    if (type == elemtype::kEdge) {
      I4 support = 0, supportType = 0;
      recfon(element, support, supportType);
      const std::byte* s = zone(support, 2);
      if (s == nullptr) return fail(11, ier::kAddressNotFound);
      const std::byte* z3 = zone(element, 3);
      if (z3 == nullptr) return fail(12, ier::kAddressNotFound);
      const std::byte* z2 = zone(element, 2);
      if (z2 == nullptr) return fail(13, ier::kAddressNotFound);
      I4 a1 = 0, a2 = 0;
      R8 t1 = 0, t2 = 0;
      if (mnpext(elemtype::kEdge, z2, z3, supportType, s, a1, a2, t1, t2, e.start, e.end) != 0)
        return fail(14, kNoEnds);
      return true;
    }
    return fail(4, ier::kMissingOrWrongType);
  }

  // The point of arc `arc` of a general curve's arc list at t.
  static void arcPoint(const std::byte* arcs, I4 arc, R8 t, R8* p) {
    I4 a = 1;
    adrarc(arcs, arc, a);
    const I4 c = rec::i16at(rec::word(arcs, a), 2);
    for (I4 k = 0; k < 3; ++k) {
      R8 coefficients[rec::kMaxArcOrder] = {};
      const I4 m = std::clamp(c, 0, rec::kMaxArcOrder);
      // The coefficients lie one word behind the arc's head, c for each coordinate: with c = 4, x
      // starts at a + 1, y at a + 5 and z at a + 9. The stride stays c even when m is cut down to
      // fit the buffer, or y and z would be read from the wrong place.
      for (I4 i = 0; i < m; ++i) coefficients[i] = rec::f64w(arcs, a + 1 + k * c + i);
      p[k] = cor(coefficients, m, t);
    }
  }

  // A member whose two parameter limits are both exactly 0; false on a refused zone.
  bool isNull(I4 member, bool& null) {
    const I4 type = elemtype::resolvedType(member);
    if (type == kLine || type == kCurve) {
      const std::byte* z3 = zone(member, 3);
      if (z3 == nullptr) return fail(2, ier::kAddressNotFound);
      // A curve's limits sit one word further on than a line's.
      const I4 w = type == kLine ? 1 : 2;
      null = rec::f64w(z3, w) == 0.0 && rec::f64w(z3, w + 1) == 0.0;
      return true;
    }
    I4 length = 0;
    const std::byte* z2 = zone(member, 2, &length);
    if (z2 == nullptr) return fail(3, ier::kAddressNotFound);
    // The length test comes first so that words 6 and 7 are read only when the zone has them; a
    // shorter zone counts as not null.
    null = length >= 7 && rec::f64w(z2, 6) == 0.0 && rec::f64w(z2, 7) == 0.0;
    return true;
  }

  // Finds the first run of non-null members and takes the contour's ends from the first and last
  // of that run. On failure e may already hold a start.
  bool contour(I4 c, Ends& e) {
    const std::byte* z2 = zone(c, 2);
    if (z2 == nullptr) return fail(1, ier::kAddressNotFound);
    I4 cursor = 0, member = 0, p = 0, first = 0, last = 0, lastPosition = 0;
    std::int8_t reversed = 0;
    while (lecchn(elemtype::kLinkComponents, c, cursor, member) == 0) {
      cursor = member;
      bool null = false;
      if (!isNull(member, null)) return false;
      if (first == 0) {
        // Leading null members are skipped but still counted, because p is the position in the
        // contour's flag list. For null, X, Y, null, Z the first is X, the last is Y at position
        // 3, and Z is not reached.
        ++p;
        if (null) continue;
        first = member;
        ccvsen(c, member, reversed);
      } else {
        if (null) break;
        ++p;
      }
      last = member;
      lastPosition = p;
    }
    if (first == 0) return fail(4, ier::kMissingOrWrongType);
    Ends a, b;
    if (!endsOf(first, a)) return false;
    std::copy(a.start, a.start + 3, e.start);
    // A reversed first member is entered at its own end; likewise a last member flagged 1 is left
    // at its own start.
    if (reversed != 0) std::copy(a.end, a.end + 3, e.start);
    if (!endsOf(last, b)) return false;
    I4 flag = 0;
    flalec(z2 + 2, 1, lastPosition, flag);
    const R8* p2 = flag == 1 ? b.start : b.end;
    std::copy(p2, p2 + 3, e.end);
    return true;
  }

  I4& ier_;
};

}  // namespace

extern "C" {

void sensco(const I4* members, cI n, I4* senses, cR tolerance, I ier) {
  ier = 0;
  // cadis results are compared with this square, not with the tolerance itself: 0.01 admits values
  // up to 0.0001.
  const R8 t = tolerance * tolerance;
  if (n <= 0) return;
  Walk walk(ier);
  R8 q1[3] = {0, 0, 0}, q2[3] = {0, 0, 0}, junction[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  for (I4 i = 1; i <= n; ++i) {
    Ends e;
    // Senses written for earlier members stay in the array on failure, so they count only when ier
    // is 0.
    if (!walk.endsOf(members[i - 1], e)) return;
    const R8* p[3] = {nullptr, e.start, e.end};
    if (i == 1) {
      senses[0] = 1;
      std::copy(e.start, e.start + 3, q1);
      std::copy(e.end, e.end + 3, q2);
      continue;
    }
    if (i == 2) {
      senses[0] = -1;
      senses[1] = -1;
      const R8* q[3] = {nullptr, q1, q2};
      R8 d[3][3] = {};
      R8 best = kFar;
      I4 kBest = 0, jBest = 0;
      for (I4 j = 1; j <= 2; ++j)
        for (I4 k = 1; k <= 2; ++k) {
          d[k][j] = cadis(p[k], q[j], 3);
          // On a tie the later pair wins, which favours j = 2, the end of the first member, and so
          // keeps that member forward.
          if (d[k][j] <= best) {
            best = d[k][j];
            kBest = k;
            jBest = j;
          }
        }
      if (best > t) {
        walk.fail(9, kApart);
        return;
      }
      // Closed means that both ends meet, each with exactly one end of the other member.
      const bool closed = n == 2 && ((d[1][1] <= t && d[1][2] > t && d[2][2] <= t && d[2][1] > t) ||
                                     (d[1][2] <= t && d[1][1] > t && d[2][1] <= t && d[2][2] > t));
      // With A to B followed by C to B the closest pair is k = 2, j = 2: the senses become +1 and
      // -1, the junction is B and the chain ends at C.
      if (kBest == 1) senses[1] = 1;
      if (jBest == 2) senses[0] = 1;
      if (jBest == 1 && closed) {
        // a closed two-member contour keeps its first member forward
        senses[0] = 1;
        // Turning both members moves the junction to the other meeting point, so kBest must change
        // too.
        senses[1] = -senses[1];
        kBest = 3 - kBest;
      }
      std::copy(p[kBest], p[kBest] + 3, junction);
      std::copy(p[3 - kBest], p[3 - kBest] + 3, end);
      continue;
    }
    senses[i - 1] = -1;
    auto nearer = [&](const R8* to, R8& best) {
      const R8 d1 = cadis(p[1], to, 3), d2 = cadis(p[2], to, 3);
      best = std::min(d1, d2);
      return d2 <= d1 ? 2 : 1;
    };
    R8 best = 0;
    I4 k = nearer(end, best);
    if (best > t) {
      // Only a list of exactly three may try the junction instead. If the first two run A to B and
      // B to A, the chain ends at A; a third from B to C misses A but meets the junction B, so
      // both earlier senses become -1 and the chain reaches B.
      if (i != 3 || n != 3) {
        walk.fail(15, kApart);
        return;
      }
      k = nearer(junction, best);
      if (best > t) {
        walk.fail(10, kApart);
        return;
      }
      senses[0] = -senses[0];
      senses[1] = -senses[1];
    }
    if (k == 1) senses[i - 1] = 1;
    // The end that did not touch the chain becomes its new end for the next member.
    std::copy(p[3 - k], p[3 - k] + 3, end);
  }
}

}  // extern "C"
