// The contour builder: an ordered list of lines and curves assembled into closed chains
// (contou, conton), one element added at a time (conlne, concrv, conpnt) with its junction
// to the open chain (dicjoi, ptsydf) and the planarity of all points collected (dicpla,
// dicptd), and made permanent when it is temporary (ptrmnp).  The builder's tables live in
// `dynar` during one call of contou; its position is reloaded from them (diclec).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "elements/registry.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "report/glue.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using Word = std::uint64_t;

// Turns a list of lines and curves into permanent elements grouped by closed chain, with the
// working state in the one Builder `b`. For each element contou reloads the position with diclec,
// then conlne or concrv runs addition: dicjoi tests the junction, dicpla the common plane through
// the points dicptd gathers, ptrmnp supplies the permanent element, and record writes the outcome
// for the next diclec. A step that refuses the element ends the call, so an element counts as
// added once record has run. A closed chain reaches the output when the next element begins, or
// after the loop.
constexpr I4 kStagePoint = 1, kStageLine = 2, kStageCurve = 3;
constexpr I4 kMaxIndex = 32767;  // the 16-bit fields of the element and state tables
constexpr I4 kNoAddress = 201, kNotPlanar = 17, kUnbounded = 23, kNoJoin = 15, kNoFreeEnds = 161, kNoRecord = 100;

// Element-table entry: 0, the state-table index, 1 for a line or curve, 1 when it closed its
// contour.  State-table entry: the point-table fill, the end-table indexes A and B before the
// element, the largest element state so far.
struct Fields {
  I2 f1, f2, f3, f4;
};
// Entries are stored at consecutive 8-byte word indexes, so a larger struct would run into the
// entry after it.
static_assert(sizeof(Fields) == 8 && offsetof(Fields, f1) == 0 && offsetof(Fields, f2) == 2 &&
              offsetof(Fields, f3) == 4 && offsetof(Fields, f4) == 6);
// Pair-table entry: the caller's element and its permanent element.
struct Pair {
  I4 element, permanent;
};
static_assert(sizeof(Pair) == 8 && offsetof(Pair, element) == 0 && offsetof(Pair, permanent) == 4);

// A table of 8-byte words in `dynar`; grown on its own handle (it may move: no reference is
// kept across a growth).
struct Table {
  // Indexes count from 1, so at(1) is the first word and `capacity` is also the last index that
  // may be used.
  I4 handle = 0, position = 0, capacity = 0;
  bool take(I4 n) {
    if (altes(blk::dynar(), 3, n, position, handle) != 0) return false;
    capacity = n;
    return true;
  }
  // Taking again on the same handle refreshes `position`; a refusal leaves `capacity` as it was,
  // and the caller must give up the element.
  bool grow(I4 n) { return n <= capacity || take(n); }
  // The address is worked out from `position` at each access, which is what lets the table move
  // when it grows.
  Word* at(I4 j) const { return &blk::tableItem<Word>(blk::dynar(), position, j); }
  // A zero handle is skipped, so this also serves tables that were not yet taken when contou gives
  // up early.
  void release() {
    if (handle != 0) detes(handle);
    handle = position = capacity = 0;
  }
  template <class T>
  T get(I4 j) const {
    return rec::load<T>(at(j));
  }
  template <class T>
  void put(I4 j, const T& v) const {
    rec::store(at(j), v);
  }
  // The point of three doubles from word w.
  void point(I4 w, R8* out) const { std::memcpy(out, at(w), 24); }
  void setPoint(I4 w, const R8* in) const { std::memcpy(at(w), in, 24); }
};

struct Builder {
  Table elements, states, pairs, points, ends;
  // F is the next free word of the point table. A and B are words of the end table: equal when no
  // chain is open, A = B + 3 while the chain has one element, and B > A from the second element
  // on, when the chain grows at B alone.
  I4 p = 1, s = 1, F = 1, A = 1, B = 1, closed = 0, elementState = 0, c = 1, outPos = 1, firstPair = 1,
     firstPoint = 1, lookahead = 0, skipPlan = 0, current = 0, permanent = 0, stage = 0;
  R8 tol1 = 0, plane[4] = {0, 0, 0, 0};
  // dicptd: the reference points, the previous element's points and first point.
  R8 r1[3] = {0, 0, 0}, r2[3] = {0, 0, 0};
  I4 previousCount = 0, previousFirst = 0;
};
// The state is shared by all the entry points below, which need the tables taken by contou. contou
// resets it on entry, so two calls must not overlap.
Builder b;

bool reporting() {
  I4 v = 0;
  swcrep(2, v);
  return (v & 1) != 0;
}

// Callers compare the result with tol1 squared, so bounds passed alongside it must be squared
// distances too.
R8 d2(const R8* p, const R8* q) { return cadis(p, q, 3); }

bool beyond(const R8* p, R8 bound) {
  return std::fabs(p[0]) > bound || std::fabs(p[1]) > bound || std::fabs(p[2]) > bound;
}

// The free ends of the element: a composite curve's by ccvext, another's by ptsydf.  False
// on failure.
bool freeEnds(I4 element, R8* p, I4& n) {
  if (elemtype::resolvedType(element) == elemtype::kContour) {
    I4 words[4] = {0, 0, 0, 0};
    return ccvext(element, words, n, p, p + 3) == 0;
  }
  I4 e = 0;
  return ptsydf(element, p, n, e) == 0 && e == 0;
}

// Samples of one element in its own direction: a line's two ends, a curve's arcs at order + 1
// parameters each over its limits.  order2 false when an arc above order 2 is met; code 1 /
// 2 no record, 5 arc indexes out of range.
I4 samples(I4 element, std::vector<R8>& out, bool& order2) {
  order2 = true;
  I4 length = 0, line = 0, parameters = 0, subtype = 0;
  if (adrlne(element, length, line, parameters, subtype) == 1) {
    const auto l = rec::load<rec::LineRecord>(blk::zoneStart(line));
    const auto t = rec::load<rec::LineParameters>(blk::zoneStart(parameters));
    // The two ends are origin + u * direction at the line's two limits, in that order, giving
    // exactly two points.
    for (const R8 u : {t.t1, t.t2})
      for (int k = 0; k < 3; ++k) out.push_back(l.origin[k] + u * l.direction[k]);
    return 0;
  }
  I4 arcs = 0, limits = 0, limitsLength = 0, arcCount = 0;
  const I4 answer = adrcr3(element, length, arcs, limits, limitsLength, arcCount, subtype);
  if (answer == 2) return 1;
  if (answer != 1) return 2;
  const std::byte* record = blk::zoneStart(arcs);
  const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
  const I4 n = rec::load<rec::CurveHead>(record).arcs;
  I4 first = lim.firstArc, last = lim.lastArc;
  R8 u0 = lim.t1;
  const R8 u1 = lim.t2;
  // A start at parameter 1 is the beginning of the next arc, so limits starting at arc 2,
  // parameter 1 are read as arc 3, parameter 0. Without this the first arc would give several
  // samples of one point.
  if (std::fabs(u0 - 1.0) <= 1e-12 && first < last) {
    ++first;
    u0 = 0.0;
  }
  // Limits may run past the last arc of a curve. With 4 arcs, first 4 and last 2 become 4 to 6,
  // and those raised numbers are handed to adrarc as they are.
  if (first > n) first -= n;
  if (last < first) last += n;
  if (!(first > 0 && first <= last && last <= 2 * n)) return 5;
  for (I4 k = first; k <= last; ++k) {
    I4 at = 0;
    adrarc(record, k, at);
    const I4 order = rec::load<rec::ArcHeader>(record, at).order;
    if (order > 2) order2 = false;
    const R8 from = k == first ? u0 : 0.0, to = k == last ? u1 : 1.0;
    const I4 m = std::max<I4>(order, 1);
    // Arcs after the first start at j = 1, because their point at 0 is the end of the arc before.
    // Two arcs of order 3 therefore give 4 + 3 = 7 points.
    for (I4 j = (k == first ? 0 : 1); j <= m; ++j) {
      R8 q[3];
      // `at` counts words from 1, hence the at - 1. With limits 0.2 to 1 on an arc of order 2, the
      // parameters are 0.2, 0.6 and 1.
      appor(record + 8 * std::size_t(at - 1), from + (to - from) * j / m, q, 3, 0);
      out.insert(out.end(), q, q + 3);
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// `points` must have room for six doubles. The answer is 1 with `ier` set on failure; otherwise n
// is the number of distinct bounded ends, from 0 to 2.
I4 ptsydf(cI element, R8* points, I n, I ier) {
  ier = 0;
  n = 0;
  I4 e = element;
  I4 type = 0, subtype = 0;
  lectyp(e, type, subtype);
  if (type == elemtype::kIndirection) type = subtype;
  // A type 2 or 3 element is judged by its first component; one without a component, or linked to
  // itself, is refused.
  if (type == 2 || type == 3) {
    if (lecchn(elemtype::kLinkComponents, element, 0, e) != 0 || e == 0 || e == element) {
      ier = ier::kMissingOrWrongType;
      return 1;
    }
    type = elemtype::resolvedType(e);
  }
  if (type < 246 || type > 249) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  I4 code = 0;
  if (tmnext(e, points, code) != 0 || code != 0) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  n = 2;
  const R8 t2 = blk::TOL(2), t3 = blk::TOL(3);
  // Ends that agree within TOL(2) in every coordinate count once, so a closed curve gives n = 1.
  // If instead the start lies beyond TOL(3), the end moves to the front, so that a single bounded
  // end is found in the first three doubles.
  if (std::fabs(points[0] - points[3]) <= t2 && std::fabs(points[1] - points[4]) <= t2 &&
      std::fabs(points[2] - points[5]) <= t2) {
    n -= 1;
  } else if (beyond(points, t3)) {
    n -= 1;
    std::memmove(points, points + 3, 24);
  }
  if (beyond(points + 3, t3)) n -= 1;
  return 0;
}

// Answers 0 when the element is accepted, 1 when it does not meet the open chain, 2 when a chain
// is open and the element has no two free ends, and 3 on failure with `ier` set. A, B and `closed`
// change in `b` alone until record stores them.
I4 dicjoi(cI element, I ier) {
  ier = 0;
  const auto fail = [&](I4 code, I4 e) {
    ier = e;
    trace::failure(code, "DICJOI");
    return 3;
  };
  const R8 t1 = b.tol1 * b.tol1, t4 = blk::TOL(4);
  R8 p[6];
  I4 n = 0;
  if (!freeEnds(element, p, n)) return fail(1, ier::kMissingOrWrongType);
  if (n > 2) return fail(2, kUnbounded);
  // An element with fewer than two ends, or with two that practically coincide, is treated as
  // having none: it can be a contour by itself but cannot extend a chain.
  if (n < 2) n = 0;
  if (n == 2 && d2(p, p + 3) <= t4) n = 0;
  const I4 top = std::max(b.A, b.B);
  // Opening a chain writes words B to B + 5 although only B + 2 is tested. This holds because B
  // runs 1, 4, 7 and so on while capacities (60, or top + 200) are multiples of three: B = 55
  // fills words 55 to 60, and B = 58 grows the table first. Keep both properties when changing the
  // sizes.
  if (top + (b.A == b.B ? 2 : 8) >= b.ends.capacity && !b.ends.grow(top + 200))
    return fail(3, ier::kAllocationRefused);
  // Tells whether the next element comes within tolerance of either end of this one: 1 yes, 0 no,
  // -1 when its ends cannot be found.
  const auto lookaheadMeets = [&]() {
    R8 q[6];
    I4 m = 0;
    if (!freeEnds(b.lookahead, q, m)) return -1;
    R8 best = std::pow(blk::TOL(3), 4);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < std::max<I4>(m, 1); ++j) best = std::min(best, d2(p + 3 * i, q + 3 * j));
    return best < t1 ? 1 : 0;
  };
  // Moving B on and setting A equal to it is what marks the chain as finished; the next element
  // then opens a new one at that word.
  const auto closeChain = [&] {
    b.B += 3;
    b.A = b.B;
    b.closed = 1;
    return 0;
  };
  if (b.A == b.B) {
    if (n == 0) {
      b.closed = 1;
      return 0;
    }
    const auto open = [&] {
      b.ends.setPoint(b.B, p);
      b.ends.setPoint(b.B + 3, p + 3);
      b.A = b.B + 3;
      return 0;
    };
    // A single element whose ends lie within tolerance is ambiguous: it may be a tiny piece of a
    // longer chain or a contour of its own. It opens a chain only if the next element meets it;
    // type 2 elements are exempt from the question.
    if (d2(p, p + 3) > t1 || elemtype::lectypRaw(element) == 2) return open();
    if (b.lookahead == 0) {
      b.closed = 1;
      return 0;
    }
    const I4 meets = lookaheadMeets();
    if (meets < 0) return fail(4, ier::kMissingOrWrongType);
    if (meets == 1) return open();
    b.closed = 1;
    return 0;
  }
  R8 eb[3], ea[3];
  b.ends.point(b.B, eb);
  b.ends.point(b.A, ea);
  // The chain has one element, whose direction is not yet settled, so the new element may join at
  // either end.
  if (b.A > b.B) {
    if (n == 0) return 2;
    const R8 dB[2] = {d2(eb, p), d2(eb, p + 3)}, dA[2] = {d2(ea, p), d2(ea, p + 3)};
    // The index of the nearer end of the new element, for each end of the chain; a tie picks its
    // second end.
    const int iB = dB[1] <= dB[0] ? 1 : 0, iA = dA[1] <= dA[0] ? 1 : 0;
    R8 a = dB[iB], bb = dA[iA];
    const bool atB = a < bb;
    if (std::fabs(dB[0] - dA[0]) < t1 || std::fabs(dB[1] - dA[1]) < t1) {
      a = t1;
      bb = 2 * t1;
    }
    if (a > t1 && bb > t1) return 1;
    const bool all = dB[0] <= t1 && dB[1] <= t1 && dA[0] <= t1 && dA[1] <= t1;
    if ((a <= t1 && bb <= t1) || all) return closeChain();
    // The end that was joined is dropped and the new element's other end is stored as B. From A =
    // 4, B = 1, joining at B gives A = 4, B = 7, and joining at A gives A = 1, B = 7; either way B
    // > A afterwards.
    const I4 oldA = b.A, oldB = b.B;
    if (atB) {
      b.B = oldA + 3;
      b.ends.setPoint(b.B, p + 3 * (1 - iB));
    } else {
      b.A = oldB;
      b.B = oldA + 3;
      b.ends.setPoint(b.B, p + 3 * (1 - iA));
    }
    return 0;
  }
  if (n == 0) return 2;
  const R8 dB[2] = {d2(eb, p), d2(eb, p + 3)};
  // From the third element on only B can be joined, so A keeps the chain's starting point until it
  // closes.
  const int i = dB[1] <= dB[0] ? 1 : 0;
  if (dB[i] > t1) return 1;
  const R8* q = p + 3 * (1 - i);
  const auto extend = [&] {
    b.B += 3;
    b.ends.setPoint(b.B, q);
    return 0;
  };
  // The far end has come back to the chain's start. It closes the chain unless the next element
  // also meets this one, in which case the chain is kept open for it.
  if (d2(ea, q) > t1) return extend();
  if (b.lookahead == 0) return closeChain();
  const I4 meets = lookaheadMeets();
  if (meets < 0) return fail(4, ier::kMissingOrWrongType);
  return meets == 1 ? extend() : closeChain();
}

// Appends the element's samples to the point table in chain direction. `state` becomes 0 when an
// arc has an order above 2, otherwise it stays 1; the answer is 1 on failure.
I4 dicptd(cI element, cV, I state, I ier) {
  ier = 0;
  state = 1;
  const auto fail = [&](I4 code, I4 e) {
    ier = e;
    trace::failure(code, "DICPTD");
    return 1;
  };
  std::vector<R8> q;
  bool order2 = true;
  if (const I4 code = samples(element, q, order2); code != 0)
    return fail(code, code == 1 ? ier::kAddressNotFound : code == 2 ? kUnbounded : kNoFreeEnds);
  if (!order2) state = 0;
  const R8 t4 = blk::TOL(4);
  const I4 m = I4(q.size()) / 3;
  // The room is secured for all samples before any is stored, as the number dropped as duplicates
  // is not yet known.
  const I4 needed = b.F + 3 * m + 6;
  if (needed >= b.points.capacity && !b.points.grow(std::max(needed + 30, b.points.capacity + 512)))
    return fail(4, ier::kAllocationRefused);
  const bool firstOfContour = b.F == b.firstPoint;
  if (!firstOfContour) {
    const R8 *s = q.data(), *e = q.data() + 3 * (m - 1);
    const bool previousIsFirst = b.previousFirst == b.firstPoint;
    // The second element meeting the first one's start: the first one's points turn round.
    if (previousIsFirst && std::min(d2(s, b.r1), d2(e, b.r1)) < std::min(d2(s, b.r2), d2(e, b.r2))) {
      // The points are swapped in place, three words at a time, from both ends towards the middle;
      // F - 3 is the last stored point.
      for (I4 lo = b.previousFirst, hi = b.F - 3; lo < hi; lo += 3, hi -= 3) {
        R8 x[3], y[3];
        b.points.point(lo, x);
        b.points.point(hi, y);
        b.points.setPoint(lo, y);
        b.points.setPoint(hi, x);
      }
      // The contour's first and last points have changed places, and the next test relies on r2
      // being the current last point.
      b.points.point(b.firstPoint, b.r1);
      b.points.point(b.F - 3, b.r2);
    }
    // The new samples are turned round when their end is the nearer one to the last stored point,
    // so the points follow the chain whatever the element's own direction.
    if (d2(e, b.r2) < d2(s, b.r2))
      for (I4 lo = 0, hi = m - 1; lo < hi; ++lo, --hi)
        for (int k = 0; k < 3; ++k) std::swap(q[std::size_t(3 * lo + k)], q[std::size_t(3 * hi + k)]);
  }
  const I4 start = b.F;
  for (I4 k = 0; k < m; ++k) {
    const R8* x = q.data() + 3 * k;
    if (b.F > b.firstPoint) {
      R8 last[3];
      b.points.point(b.F - 3, last);
      // A sample within TOL(4) of the last stored point is dropped, which removes the doubled
      // point at each junction.
      if (d2(x, last) <= t4) continue;
    }
    b.points.setPoint(b.F, x);
    b.F += 3;
  }
  b.previousFirst = start;
  b.previousCount = (b.F - start) / 3;
  b.points.point(b.firstPoint, b.r1);
  if (b.F > b.firstPoint) b.points.point(b.F - 3, b.r2);
  return 0;
}

// Answers 0 when the element is accepted, 1 when the points depart from a common plane by more
// than tol1, and 2 on failure.
I4 dicpla(cI element, cV base, I ier) {
  ier = 0;
  I4 st = 1;
  if (dicptd(element, base, st, ier) != 0) {
    if (ier == 0) ier = kNoFreeEnds;
    trace::failure(2, "DICPLA  ");
    return 2;
  }
  R8 deviation = 0;
  // The fit runs from word 1, so it covers the points of earlier contours as well: all contours
  // must share one plane.
  const I4 count = (b.F - 1) / 3;
  // Finding no plane is not a refusal here. State 0 is recorded, and contou rejects the list at
  // the end if no later element has raised it.
  if (plmoyn(reinterpret_cast<const R8*>(b.points.at(1)), 3, count, blk::TOL(2), b.plane[0], b.plane[1], b.plane[2],
             b.plane[3], deviation) != 0) {
    b.elementState = 0;
    return 0;
  }
  if (deviation > b.tol1) return 1;
  // Gives 1 for arcs up to order 2 and 2 for higher orders; contou derives `straight` from the
  // largest value.
  b.elementState = 2 - st;
  return 0;
}

// Must run once p has its new value. `closed` and `elementState` come from the entries before p
// and s, while F, A and B come from state s itself, which record wrote after the previous element.
void diclec() {
  b.closed = b.p > 1 ? b.elements.get<Fields>(b.p - 1).f4 : 0;
  b.s = b.elements.get<Fields>(b.p).f2;
  b.elementState = b.s > 1 ? b.states.get<Fields>(b.s - 1).f4 : 0;
  const auto st = b.states.get<Fields>(b.s);
  b.F = st.f1;
  b.A = st.f2;
  b.B = st.f3;
}

// A temporary element is defined anew from its records, one that passes lelapp is returned as it
// is, and any other is duplicated. Callers tell a new element by newPermanent differing from
// `element`, and erase only such ones.
I4 ptrmnp(cI stage, cI element, cV, I newPermanent, I ier) {
  ier = 0;
  newPermanent = 0;
  const auto fail = [&](I4 code, I4 e) {
    ier = e != 0 ? e : ier::kMissingOrWrongType;
    // The traced number joins step and cause: step 5 with cause 100 shows as 5100.
    trace::failure(code * 1000 + ier, "PTRMNP ;");
    return 1;
  };
  static const std::int8_t yes = 1, no = 0;
  I4 length = 0, e = 0;
  if ((leltem(element) & 1) != 0) {
    if (stage == kStageLine) {
      I4 line = 0, parameters = 0, subtype = 0;
      if (adrlne(element, length, line, parameters, subtype) != 1) return fail(1, kNoRecord);
      if (defln(0, reinterpret_cast<const R8*>(blk::zoneStart(line)),
                reinterpret_cast<const R8*>(blk::zoneStart(parameters)), 0, newPermanent, e) != 0 || e != 0)
        return fail(2, e);
      return 0;
    }
    I4 record = 0, subtype = 0, kind = 0, frame = 0;
    // A canonical curve lies on a plane, so a plane is defined from its frame first and the new
    // curve refers to that one.
    if (adrcan(element, length, record, subtype, kind, frame) == 1) {
      I4 plane = 0;
      if (defpl(no, elemtype::kSharedPlane, reinterpret_cast<const R8*>(blk::zoneStart(frame)), plane, e) != 0 ||
          e != 0)
        return fail(9, e);
      if (defcan(0, reinterpret_cast<const R8*>(blk::zoneStart(record)), plane, 0, newPermanent, e) != 0 || e != 0)
        return fail(10, e);
    } else {
      I4 arcs = 0, limits = 0, limitsLength = 0, arcCount = 0;
      const I4 answer = adrcr3(element, length, arcs, limits, limitsLength, arcCount, subtype);
      if (answer == 2) return fail(4, ier::kAddressNotFound);
      if (answer != 1) return fail(5, kNoRecord);
      if (defcrv(0, length, blk::zoneStart(arcs), blk::zoneStart(limits), 0, newPermanent, e) != 0 || e != 0)
        return fail(6, e);
    }
    mbusel(yes, newPermanent);
    return 0;
  }
  if ((lelapp(element) & 1) != 0) {
    newPermanent = element;
    return 0;
  }
  if (dupels(element, no, newPermanent, e) != 0 || e != 0) return fail(7, e);
  mbusel(yes, newPermanent);
  return 0;
}

}  // extern "C"

namespace {

const char* additionName(I4 stage) {
  return stage == kStagePoint ? "CONPNT  " : stage == kStageLine ? "CONLNE  " : "CONCRV  ";
}

// Records the element added (all three entries).
I4 record(I4& code, I4& ier) {
  // The indexes are narrowed to 16 bits below, so larger values must be refused here. F grows by 3
  // a point: 10922 points bring it to 32767, which is already too many.
  if (b.s + 2 >= kMaxIndex || b.F >= kMaxIndex || std::max(b.A, b.B) + 8 >= kMaxIndex) {
    code = 18;
    ier = kNoFreeEnds;
    return 1;
  }
  // All growth comes before the first write, so a refusal leaves no half-recorded element.
  if (b.s + 2 >= b.pairs.capacity && !b.pairs.grow(b.s + 60)) {
    code = 8;
    ier = ier::kAllocationRefused;
    return 1;
  }
  if (b.s + 2 >= b.states.capacity && !b.states.grow(b.s + 60)) {
    code = 9;
    ier = ier::kAllocationRefused;
    return 1;
  }
  b.pairs.put(b.s, Pair{b.current, b.permanent});
  auto st = b.states.get<Fields>(b.s);
  // The largest state is carried forward, so the last entry alone answers for the whole list.
  st.f4 = I2(std::max<I4>(b.s > 1 ? b.states.get<Fields>(b.s - 1).f4 : 0, b.elementState));
  b.states.put(b.s, st);
  ++b.s;
  // The position after this element, stored under the next state index, which the next element
  // entry points to through f2.
  b.states.put(b.s, Fields{I2(b.F), I2(b.A), I2(b.B), 0});
  auto el = b.elements.get<Fields>(b.p);
  el.f1 = 0;
  el.f3 = b.stage == kStagePoint ? 0 : 1;
  el.f4 = I2(b.closed);
  b.elements.put(b.p, el);
  auto next = b.elements.get<Fields>(b.p + 1);
  next.f2 = I2(b.s);
  b.elements.put(b.p + 1, next);
  return 0;
}

// Answers 0 when the element was added, otherwise 1 with `ier` set and step * 1000 + `ier` traced;
// a missed junction shows as 15015.
I4 addition(I4 stage, I4 element, const R8* limits, I4& ier) {
  b.stage = stage;
  b.current = element;
  I4 code = 0;
  ier = 0;
  const auto done = [&] {
    if (code == 0) return 0;
    if (ier == 0) ier = ier::kMissingOrWrongType;
    trace::failure(code * 1000 + ier, additionName(stage));
    return 1;
  };
  if (stage != kStagePoint) {
    b.s = b.elements.get<Fields>(b.p).f2;
    if (stage == kStageLine && limits != nullptr &&
        (std::fabs(limits[0]) >= blk::TOL(3) || std::fabs(limits[1]) >= blk::TOL(3))) {
      code = 17;
      ier = kUnbounded;
      return done();
    }
    ier = 0;
    switch (dicjoi(element, ier)) {
      case 0:
        break;
      case 1:
        code = 15;
        ier = kNoJoin;
        return done();
      case 2:
        code = 19;
        ier = kNoFreeEnds;
        return done();
      default:
        code = 5;
        return done();
    }
    // Without the plane test a curve is given state 2 outright, and a line keeps the state
    // reloaded by diclec.
    if ((b.skipPlan & 1) != 0) {
      if (stage == kStageCurve) b.elementState = 2;
    } else {
      switch (dicpla(element, blk::dynar(), ier)) {
        case 0:
          break;
        case 1:
          code = 16;
          ier = kNotPlanar;
          return done();
        default:
          code = 6;
          return done();
      }
    }
    // Comes after the junction and plane tests, so a refused element leaves no permanent copy
    // behind.
    if (ptrmnp(stage, element, nullptr, b.permanent, ier) != 0) {
      code = 7;
      return done();
    }
    if (reporting() && b.permanent != element) {
      I4 number = 0, parent = 0, e = 0;
      giurec(b.permanent, number, e);
      giurec(element, parent, e);
      const I4 types[1] = {3};
      istece(0, 0, 0, 0, 0, 3, number, 1, types, &parent, e);
      ier = 0;
    }
  }
  // On failure the pair was not written, so contou could not find the new permanent element; it
  // has to be erased here.
  if (record(code, ier) != 0) {
    I4 e = 0;
    if (stage != kStagePoint && b.permanent != 0 && b.permanent != element) mbueff(b.permanent, e);
    return done();
  }
  return 0;
}

}  // namespace

extern "C" {

I4 conlne(cI element, cV, const R8* limits, I ier) { return addition(kStageLine, element, limits, ier); }
I4 concrv(cI element, cV, cV, I ier) { return addition(kStageCurve, element, nullptr, ier); }
I4 conpnt(cI element, cV, I ier) { return addition(kStagePoint, element, nullptr, ier); }

// nper[0] receives the number of closed contours and nper[1] onwards their element counts, with
// outlist holding them one after another. A triangle followed by a square gives nper = 2, 3, 4 and
// outCount = 7.
I4 contou(const std::int8_t& skipPlan, const I4* elements, cI count, I4* outlist, I outCount, I2* nper, cV, cV,
          R8* plane, std::int8_t& straight, I ier) {
  ier = 0;
  outCount = 0;
  nper[0] = 0;
  I4 code = 0;
  b = Builder{};
  b.skipPlan = skipPlan;
  b.tol1 = blk::TOL(1);
  // The new permanent elements not in the output are erased at the end.
  const auto eraseDropped = [&](I4 fromPair, I4 toPair) {
    for (I4 k = fromPair; k < toPair && b.pairs.capacity > 0; ++k) {
      const auto pr = b.pairs.get<Pair>(k);
      I4 e = 0;
      if (pr.permanent != 0 && pr.permanent != pr.element) mbueff(pr.permanent, e);
    }
  };
  // The common way out: releases the tables and copies the plane. A non-zero step also erases the
  // permanent elements made since the last contour was output.
  const auto exit = [&](I4 c, I4 e) {
    if (c != 0) {
      code = c;
      if (e != 0) ier = e;
      if (ier == 0) ier = ier::kMissingOrWrongType;
      eraseDropped(b.firstPair, b.s);
      trace::failure(code, "CONTOU  ");
    }
    for (Table* t : {&b.elements, &b.states, &b.pairs, &b.points, &b.ends}) t->release();
    std::memcpy(plane, b.plane, sizeof b.plane);
    return c != 0 ? 1 : 0;
  };
  if (count > kMaxIndex - 2) return exit(4, kNoFreeEnds);
  if (!b.elements.take(100) || !b.states.take(100) || !b.pairs.take(std::max<I4>(count, 1) + 2) ||
      !b.points.take(150) || !b.ends.take(60))
    return exit(1, ier::kAllocationRefused);
  // The entries diclec reads for the first element: state 1, with F, A and B all at word 1.
  b.elements.put(1, Fields{0, 1, 0, 0});
  b.states.put(1, Fields{1, 1, 1, 0});
  b.lookahead = count >= 2 ? elements[1] : 0;
  bool added = false;
  const auto output = [&](I4 from, I4 to, I4 position) {
    I4 n = 0;
    for (I4 k = from; k <= to; ++k) {
      const auto pr = b.pairs.get<Pair>(k);
      if (pr.permanent != 0) outlist[position - 1 + n++] = pr.permanent;
    }
    return n;
  };
  for (I4 i = 1; i <= count; ++i, ++b.p) {
    // record writes entry p + 1, so the table must already reach beyond p.
    if (b.p + 5 >= b.elements.capacity && !b.elements.grow(b.p + 100)) return exit(1, ier::kAllocationRefused);
    diclec();
    // After diclec, `closed` speaks of the previous element. Its contour is output now, and
    // firstPair and firstPoint move on to where the next one starts.
    if (added && b.closed != 0) {
      const I4 n = output(b.firstPair, b.s - 1, b.outPos);
      nper[0] = I2(nper[0] + 1);
      nper[b.c] = I2(n);
      ++b.c;
      b.outPos += n;
      outCount += n;
      b.firstPair = b.s;
      b.firstPoint = b.F;
    }
    b.current = elements[i - 1];
    b.lookahead = i < count ? elements[i] : 0;
    // dicjoi only ever sets this flag, so the previous element's value has to be cleared first.
    b.closed = 0;
    I4 length = 0, line = 0, parameters = 0, subtype = 0, e = 0;
    if (adrlne(b.current, length, line, parameters, subtype) == 1) {
      if (conlne(b.current, nullptr, reinterpret_cast<const R8*>(blk::zoneStart(parameters)), e) != 0)
        return exit(5, e);
    } else {
      I4 arcs = 0, limits = 0, limitsLength = 0, arcCount = 0;
      const I4 answer = adrcr3(b.current, length, arcs, limits, limitsLength, arcCount, subtype);
      if (answer == 2) return exit(2, kNoAddress);
      if (answer != 1) return exit(3, ier::kReadFailed);
      if (concrv(b.current, nullptr, nullptr, e) != 0) return exit(6, e);
    }
    added = true;
  }
  // The last element closed its contour: that contour is output too.
  diclec();
  if (added && b.closed != 0) {
    const I4 n = output(b.firstPair, b.s - 1, b.outPos);
    nper[0] = I2(nper[0] + 1);
    nper[b.c] = I2(n);
    outCount += n;
    b.firstPair = b.s;
  } else if (added) {
    // An open last chain alone is the result; the contours' new elements are erased.
    eraseDropped(1, b.firstPair);
    for (I4 k = 1; k < b.firstPair; ++k) {
      const auto pr = b.pairs.get<Pair>(k);
      if (pr.permanent != pr.element) b.pairs.put(k, Pair{pr.element, 0});
    }
    // Writing restarts at position 1, over any contours output earlier. nper[0] = 0 tells the
    // caller the chain is open, and its count stands at nper[c], after the counts of those
    // contours.
    const I4 n = output(b.firstPair, b.s - 1, 1);
    nper[0] = 0;
    nper[b.c] = I2(n);
    outCount = n;
    b.firstPair = b.s;
  }
  // When a plane was wanted, a largest state of 0 means that none was found for any element; an
  // empty list ends here too.
  if ((b.skipPlan & 1) == 0 && b.elementState == 0) return exit(7, kUnbounded);
  const I4 largest = b.s > 1 ? b.states.get<Fields>(b.s - 1).f4 : 0;
  straight = largest == 2 ? 0 : -1;
  return exit(0, 0);
}

// The first argument is not used; the rest go to contou unchanged.
I4 conton(cI, const std::int8_t& skipPlan, const I4* elements, cI count, I4* outlist, I outCount, I2* nper, cV a,
          cV bb, R8* plane, std::int8_t& straight, I ier) {
  return contou(skipPlan, elements, count, outlist, outCount, nper, a, bb, plane, straight, ier);
}

}  // extern "C"
