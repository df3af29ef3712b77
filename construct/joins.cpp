// Joining two curve elements that touch end to end into one new element (toccmm): two
// collinear lines into a line (toccll), two arcs of one conic into an arc (tocckk), any
// other pair of lines and curves into a general curve (tocccc).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "construct/construct.h"
#include "elements/splice.h"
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

// Joins two touching elements by comparing squared distances between their end points. toccmm
// replaces wrapper elements by the geometry they link to and picks a routine by type. toccll and
// tocckk report through done whether they applied: return 0 with done 0 hands the pair on to
// tocccc, while return 1 ends the join with that error. Edges go to toccee and mix with no other
// type. tocccc and toccee order their operands so that the first element of the pair keeps its
// direction, and build the result in work room that they release on success and on failure.
constexpr I4 kLine = 246, kCurve = 247, kConic = 248, kEdge = 249;
constexpr I4 kApart = 15, kBadKind = 304, kEvaluation = 89;
constexpr R8 kTwoPi = 6.283185307179586;

// The squared distances R(a, b) of the ends a of the first and b of the second
// (ynoaot, mode 0): false when an evaluation fails.
bool endDistances(const R8 (&p)[2][2][3], R8 (&r)[2][2]) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      // A nonzero return and a nonzero e both count as failure; r is then only partly filled.
      I4 e = 0;
      R8 t[2] = {};
      if (ynoaot(3, 0, p[0][a], p[1][b], p[1][b], r[a][b], t, e) != 0 || e != 0) return false;
    }
  return true;
}

// The nearest pair (from 1): strictly smaller replaces, the first minimum kept.
void nearest(const R8 (&r)[2][2], I4& i0, I4& j0) {
  // For distances {{4, 0}, {0, 9}} the answer is (1, 2): the scan reaches it first and (2, 1) is
  // merely equal.
  i0 = j0 = 1;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      if (r[a][b] < r[i0 - 1][j0 - 1]) {
        i0 = a + 1;
        j0 = b + 1;
      }
}

I4 typeOf(I4 pointer) { return elemtype::lectypRaw(pointer); }

// The join family's trace code, IER x 100 + stage, in the failure exit's argument order.
constexpr I4 ierTimesHundred(I4 stage, I4 ier) { return trace::ierHundred(ier, stage); }

}  // namespace

extern "C" {

// Works in the parameter of the first line: the second line's ends are projected onto it, and the
// new line keeps the first's origin and direction with a longer range. With return 0, done tells
// whether newElement was made; with return 1 it may hold either value.
I4 toccll(const I4* pair, I newElement, I done, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newElement = 0;
  done = 0;
  const trace::Exit fail{stage, ier, ierTimesHundred, "TOCCLL  "};
  rec::LineRecord line[2]{};
  rec::LineParameters limits[2]{};
  for (int k = 0; k < 2; ++k) {
    I4 length = 0, record = 0, parameters = 0, subtype = 0;
    if (adrlne(pair[k], length, record, parameters, subtype) != 1) return fail(1, ier::kAddressNotFound);
    line[k] = rec::load<rec::LineRecord>(blk::zoneStart(record));
    limits[k] = rec::load<rec::LineParameters>(blk::zoneStart(parameters));
  }
  done = 1;
  R8 p[2][2][3];
  for (int k = 0; k < 2; ++k)
    for (int e = 0; e < 2; ++e) {
      const R8 t = e == 0 ? limits[k].t1 : limits[k].t2;
      for (int c = 0; c < 3; ++c) p[k][e][c] = line[k].direction[c] * t + line[k].origin[c];
    }
  // Both lines on one straight line: every end within TOL(4) (squared) of the other line.
  R8 footOnFirst[2] = {};
  // Line m is measured against the other, and both ways are needed: a short line can have its ends
  // close to a long one whose far end is well off the short one's extension. In pass m = 1 the
  // other line is the first, so t[0] places the second line's ends in the first's parameter. The
  // loop goes on after done drops to 0, so a failed evaluation is still reported.
  for (int m = 0; m < 2; ++m)
    for (int e = 0; e < 2; ++e) {
      const rec::LineRecord& other = line[1 - m];
      R8 d2 = 0, t[2] = {};
      I4 err = 0;
      if (ynoaot(3, 1, p[m][e], other.origin, other.direction, d2, t, err) != 0 || err != 0)
        return fail(2, kEvaluation);
      if (d2 > blk::TOL(4)) done = 0;
      if (m == 1) footOnFirst[e] = t[0];
    }
  if (done == 0) return 0;
  R8 r[2][2];
  if (!endDistances(p, r)) return fail(3, kEvaluation);
  I4 i0 = 1, j0 = 1;
  nearest(r, i0, j0);
  const R8 t1 = blk::TOL(1);
  // A gap beyond TOL(1) is an error for the whole join. One that passes here but exceeds TOL(4),
  // which is compared with the squared distance, clears done so that toccmm tries tocccc.
  if (r[i0 - 1][j0 - 1] > t1 * t1) return fail(4, kApart);
  if (r[i0 - 1][j0 - 1] > blk::TOL(4)) {
    done = 0;
    return 0;
  }
  // j0 = 1 picks index 1 and j0 = 2 picks index 0. With the first line from 0 to 5 and feet at 5
  // and 9, the contact is (2, 1), other is 9 and the range becomes 0 to 9.
  const R8 other = footOnFirst[2 - j0];  // the foot of the second line's other end
  // The first line's contact end gives way to the far foot and its free end stays. With a range of
  // 0 to 5 and feet at -3 and 0, the contact is (1, 2) and the result runs from -3 to 5.
  const R8 joined[3] = {i0 == 1 ? other : limits[0].t1, i0 == 1 ? limits[0].t2 : other, 1.0};
  const R8 record[6] = {line[0].direction[0], line[0].direction[1], line[0].direction[2],
                        line[0].origin[0],    line[0].origin[1],    line[0].origin[2]};
  if (defln(0, record, joined, 0, newElement, ier) != 0 || ier != 0) return fail(5, ier != 0 ? ier : kBadKind);
  return 0;
}

// Merges the parameter ranges of two arcs on the record of the first. Kind, support and five shape
// words must agree, otherwise done falls to 0 before end points are computed; done and the return
// value work as in toccll.
I4 tocckk(const I4* pair, I newElement, I done, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newElement = 0;
  done = 0;
  const trace::Exit fail{stage, ier, ierTimesHundred, "TOCCKK  "};
  rec::CanonicalCurveRecord conic[2]{};
  const std::byte* frame[2] = {};
  I4 kind[2] = {}, support[2] = {};
  for (int k = 0; k < 2; ++k) {
    I4 length = 0, record = 0, subtype = 0, frameAddress = 0, supportType = 0;
    if (adrcan(pair[k], length, record, subtype, kind[k], frameAddress) != 1) return fail(1, ier::kAddressNotFound);
    conic[k] = rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(record));
    frame[k] = blk::zoneStart(frameAddress);
    recfon(pair[k], support[k], supportType);
  }
  done = 1;
  const R8 defs[2][5] = {{conic[0].e, conic[0].cx, conic[0].cy, conic[0].a, conic[0].phi},
                         {conic[1].e, conic[1].cx, conic[1].cy, conic[1].a, conic[1].phi}};
  if (kind[0] != kind[1] || support[0] != support[1]) done = 0;
  for (int w = 0; w < 5 && done != 0; ++w)
    if (std::fabs(defs[0][w] - defs[1][w]) > 1e-15) done = 0;
  if (done == 0) return 0;
  R8 p[2][2][3];
  for (int k = 0; k < 2; ++k)
    for (int e = 0; e < 2; ++e) canpt(&conic[k], frame[k], e == 0 ? conic[k].t1 : conic[k].t2, p[k][e]);
  R8 r[2][2];
  if (!endDistances(p, r)) return fail(2, kEvaluation);
  I4 i0 = 1, j0 = 1;
  nearest(r, i0, j0);
  const R8 t1 = blk::TOL(1);
  if (r[i0 - 1][j0 - 1] > t1 * t1) return fail(3, kApart);
  // Two arcs of one conic join where one ends and the other starts; two starts or two ends
  // meeting are arcs running away from one another, left to the general join.
  if (r[i0 - 1][j0 - 1] > blk::TOL(4) || i0 == j0) {
    done = 0;
    return 0;
  }
  // Only circles and ellipses close on themselves.
  const bool periodic = std::abs(kind[0]) == 1 || std::abs(kind[0]) == 2;
  rec::CanonicalCurveRecord joined = conic[0];
  // Equal end numbers were turned away above, so j0 is 2 here: the second arc ends where the first
  // starts. If the second's end parameter exceeds the first's end, the two count turns differently
  // and a full turn is added. Second 4 to 6 and first 6 - 2π to 1 give 6 > 1, hence a range of 4
  // to 1 + 2π, about 7.28.
  if (i0 == 1) {
    joined.t1 = conic[1].t1;
    joined.t2 = conic[0].t2 + (periodic && conic[1].t2 > conic[0].t2 ? kTwoPi : 0.0);
  } else {
    // The mirrored case: first 1 to 3 and second 3 to 5 need no turn and give 1 to 5, while a
    // second arc from 3 - 2π to -1 gives 1 to about 5.28.
    joined.t1 = conic[0].t1;
    joined.t2 = conic[1].t2 + (periodic && conic[0].t2 > conic[1].t2 ? kTwoPi : 0.0);
  }
  R8 words[7];
  std::memcpy(words, &joined, sizeof words);
  if (defcan(0, words, support[0], 0, newElement, ier) != 0 || ier != 0) return fail(4, ier != 0 ? ier : kBadKind);
  return 0;
}

// Strings the arcs of both curves together in work room and defines a curve from them. Mode 1 asks
// for the first's end on the second's start even if another pair of ends is nearer, which matters
// when two curves close a loop.
I4 tocccc(cI mode, const I4* pair, I newElement, I ier) {
  static I4 stage, handle;
  stage = 0;
  ier = 0;
  newElement = 0;
  // The handle is static, so it must be cleared before fail can run; an early failure would
  // otherwise release a handle left by a previous call.
  handle = 0;
  const auto fail = [&](I4 s, I4 code) -> I4 {
    if (handle != 0) detes(handle);
    stage = s;
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "TOCCCC  ");
    return 1;
  };
  I4 length[2] = {}, arcs[2] = {}, limits[2] = {};
  for (int k = 0; k < 2; ++k) {
    I4 limitsLength = 0, arcCount = 0, subtype = 0;
    const I4 answer = adrcr3(pair[k], length[k], arcs[k], limits[k], limitsLength, arcCount, subtype);
    if (answer == 2) return fail(1, ier::kAddressNotFound);
    if (answer != 1) return fail(2, kBadKind);
  }
  R8 p[2][2][3];
  rec::CurveLimits lim[2];
  for (int k = 0; k < 2; ++k) {
    lim[k] = rec::load<rec::CurveLimits>(blk::zoneStart(limits[k]));
    const I4 at[2] = {lim[k].firstArc, lim[k].lastArc};
    const R8 t[2] = {lim[k].t1, lim[k].t2};
    R8 both[6];
    if (eopter(blk::zoneStart(arcs[k]), at, t, 2, both) != 0) return fail(3, kEvaluation);
    std::memcpy(p[k][0], both, 24);
    std::memcpy(p[k][1], both + 3, 24);
  }
  R8 r[2][2];
  if (!endDistances(p, r)) return fail(3, kEvaluation);
  const R8 t1 = blk::TOL(1);
  I4 i0 = 2, j0 = 1;
  // set records that the pair (2, 1) was prescribed and not searched for. If that pair is too far
  // apart, the nearest pair gets a second try; if the nearest pair was already used, the failure
  // is final.
  bool set = mode == 1;
  if (!set) nearest(r, i0, j0);
  if (r[i0 - 1][j0 - 1] > t1 * t1) {
    if (!set) return fail(4, kApart);
    set = false;
    nearest(r, i0, j0);
    if (r[i0 - 1][j0 - 1] > t1 * t1) return fail(4, kApart);
  }
  // Start on start or end on end means that one curve must run backwards. The value 2 stands for
  // the second operand and is adjusted below when the operands change places.
  I4 reversal = i0 == j0 ? 2 : 0;
  I4 position = 0;
  // Room for both curves twice: cctcrv may repeat a closing arc of either.
  if (altes(blk::data().base, 3, 2 * (length[0] + length[1]), position, handle) != 0)
    return fail(5, ier::kAllocationRefused);
  // Contact (2, 1) keeps the order without reversal, and (1, 2) swaps the curves without reversal.
  // Contact (2, 2) keeps the order and turns the second curve. Contact (1, 1) swaps them, so the
  // curve to turn, pair[1], now stands first and reversal 2 becomes 1.
  const int first = i0 == 1 ? 1 : 0, second = 1 - first;
  if (i0 == 1 && reversal == 2) reversal = 1;
  rec::CurveLimits joined{};
  I4 joinedLength = 0, l1 = length[first], l2 = length[second];
  cctcrv(blk::zoneStart(arcs[first]), lim[first], l1, blk::zoneStart(arcs[second]), lim[second], l2, reversal,
         blk::dataWord(position), joined, joinedLength, ier);
  if (ier != 0) return fail(6, ier);
  if (defcrv(0, 2 * (length[0] + length[1]), blk::dataWord(position), &joined, 0, newElement, ier) != 0 || ier != 0)
    return fail(7, ier != 0 ? ier : kBadKind);
  detes(handle);
  return 0;
}

// mode reaches tocccc alone and has no influence when the line, conic or edge routine makes the
// result.
I4 toccmm(cI mode, cI first, cI second, I newElement, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newElement = 0;
  const trace::Exit fail{stage, ier, ierTimesHundred, "TOCCMM  "};
  I4 pair[2] = {first, second}, type[2] = {};
  for (int k = 0; k < 2; ++k) {
    type[k] = typeOf(pair[k]);
    // The wrapper is replaced by its linked element and the type read again, so the checks below
    // see the geometry. One link is followed: a wrapper that leads to another wrapper fails the
    // range test, since 2 and 3 lie below 246.
    if (type[k] == 2 || type[k] == 3) {
      I4 linked = 0;
      if (lecchn(elemtype::kLinkComponents, pair[k], 0, linked) != 0 || linked == 0)
        return fail(1, ier::kMissingOrWrongType);
      pair[k] = linked;
      type[k] = typeOf(linked);
    }
    if (type[k] < kLine || type[k] > kEdge) return fail(2, kBadKind);
  }
  // Past this test, type[0] == kEdge implies that both elements are edges.
  if (type[0] != type[1] && (type[0] == kEdge || type[1] == kEdge)) return fail(3, kBadKind);
  I4 done = 0, e = 0;
  if (type[0] == kLine && type[1] == kLine) {
    if (toccll(pair, newElement, done, e) != 0) return fail(4, e);
  } else if (type[0] == kConic && type[1] == kConic) {
    if (tocckk(pair, newElement, done, e) != 0) return fail(5, e);
  } else if (type[0] == kEdge) {
    done = 1;
    if (toccee(pair, newElement, e) != 0) return fail(6, e);
  }
  // done is still 0 for mixed types such as a line and a conic, for two general curves, and where
  // toccll or tocckk declined. The edge branch sets it to 1 to keep edges out of here.
  if (done == 0 && tocccc(mode == 1 ? 1 : 0, pair, newElement, e) != 0) return fail(7, e);
  return 0;
}

}  // extern "C"

extern "C" {

// Joins two edges on one support: it picks the contact, lets cctare string the arcs together, then
// drops repeated arcs or cuts the list to its limits before defare makes the edge.
I4 toccee(const I4* pair, I newEdge, I ier) {
  static I4 stage, joinedHandle, copyHandle;
  stage = 0;
  ier = 0;
  newEdge = 0;
  joinedHandle = copyHandle = 0;
  const auto fail = [&](I4 s, I4 code) -> I4 {
    if (joinedHandle != 0) detes(joinedHandle);
    if (copyHandle != 0) detes(copyHandle);
    stage = s;
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "TOCCEE  ");
    return 1;
  };
  constexpr I4 kOtherSupports = 162;
  const R8 t1 = blk::TOL(1), t1sq = t1 * t1;
  I4 words[2] = {}, support[2] = {}, curve[2] = {}, limits[2] = {}, supportRecord[2] = {}, kind[2] = {};
  for (int k = 0; k < 2; ++k) {
    I4 limitsLength = 0, supportType = 0;
    if (adrare(pair[k], words[k], curve[k], limits[k], limitsLength, supportRecord[k], kind[k]) != 1)
      return fail(1, ier::kAddressNotFound);
    recfon(pair[k], support[k], supportType);
  }
  // The calls below use supportRecord[0] for both edges, which holds only if the supports are the
  // same.
  if (support[0] != support[1]) return fail(2, kOtherSupports);
  rec::CurveLimits lim[2];
  R8 p[2][2][3];
  for (int k = 0; k < 2; ++k) {
    lim[k] = rec::load<rec::CurveLimits>(blk::zoneStart(limits[k]));
    I4 status = 0;
    xptare(blk::zoneStart(curve[k]), lim[k].firstArc, lim[k].t1, blk::zoneStart(supportRecord[k]), kind[k], p[k][0],
           status);
    xptare(blk::zoneStart(curve[k]), lim[k].lastArc, lim[k].t2, blk::zoneStart(supportRecord[k]), kind[k], p[k][1],
           status);
  }
  R8 r[2][2];
  if (!endDistances(p, r)) return fail(3, kEvaluation);
  I4 touching = 0, i0 = 1, j0 = 1;
  bool m[2][2] = {};
  // Keeps the last contact found, which is the answer when touching is 1; the cases after the loop
  // settle several contacts.
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      if (r[a][b] <= t1sq) {
        m[a][b] = true;
        ++touching;
        i0 = a + 1;
        j0 = b + 1;
      }
  if (touching == 0) return fail(4, kApart);
  // Two edges that close a loop touch twice. End on start is preferred as it needs no reversal,
  // then end on end. Two contacts at the first edge's start, or more than two contacts, are left
  // to the nearest pair.
  if (touching == 2 && m[1][0]) {
    i0 = 2;
    j0 = 1;
  } else if (touching == 2 && m[1][1]) {
    i0 = 2;
    j0 = 2;
  } else if (touching >= 2) {
    nearest(r, i0, j0);
  }
  I4 reversal = i0 == j0 ? 2 : 0;
  // Room for the two stretches as restricted copies (each may exceed its record).
  constexpr I4 kRestrictionMargin = 34;
  // Edges of 40 and 60 words get 40 + 60 + 68 + 1 = 169 words. The copy made further down has the
  // same size.
  const I4 size = words[0] + words[1] + 2 * kRestrictionMargin + 1;
  I4 joinedPosition = 0;
  if (altes(blk::data().base, 3, size, joinedPosition, joinedHandle) != 0) return fail(5, ier::kAllocationRefused);
  const int first = i0 == 1 ? 1 : 0, second = 1 - first;
  if (i0 == 1 && reversal == 2) reversal = 1;
  rec::CurveLimits joined{};
  I4 joinedLength = 0, work1 = 0, work2 = 0, e = 0;
  cctare(blk::zoneStart(curve[first]), &lim[first], words[first], blk::zoneStart(curve[second]), &lim[second],
         words[second], blk::zoneStart(supportRecord[0]), reversal, work1, work2, blk::TOL(2),
         blk::dataWord(joinedPosition), &joined, joinedLength, e);
  if (e != 0) return fail(6, e);
  std::byte* list = blk::dataWord(joinedPosition);
  // Two closed edges: the joined list repeats the first edge's arcs at its end.
  const auto arcAt = [&](I4 k) {
    I4 position = 1;
    adrarc(list, k, position);
    return rec::word(list, position);
  };
  // Length and the numbers iu and iv must be identical, and the words from 3 on may differ by
  // 1e-15. Lengths are compared first so that the loop bound fits both arcs.
  const auto equalArcs = [&](I4 x, I4 y) {
    const std::byte* a = arcAt(x);
    const std::byte* b = arcAt(y);
    const I4 w = rec::load<rec::ArcHeader>(a).length;
    if (w != rec::load<rec::ArcHeader>(b).length) return false;
    const auto ca = rec::load<rec::UvArc>(a), cb = rec::load<rec::UvArc>(b);
    if (ca.iu != cb.iu || ca.iv != cb.iv) return false;
    for (I4 k = 3; k <= w; ++k)
      if (std::fabs(rec::f64w(a, k) - rec::f64w(b, k)) > 1e-15) return false;
    return true;
  };
  bool trimmed = false;
  if (iferm(kEdge, blk::zoneStart(curve[0]), blk::zoneStart(supportRecord[0]), kind[0]) == 1 &&
      iferm(kEdge, blk::zoneStart(curve[1]), blk::zoneStart(supportRecord[0]), kind[0]) == 1) {
    const I4 na = rec::load<rec::CurveHead>(list).arcs;
    I4 found = 0;
    // Searches the first half for the last arc; a hit at found means that arcs 1 to found should
    // recur at the tail. If arcs 7 and 8 of eight repeat 1 and 2, found is 2: arc 8 is dropped at
    // once, arc 7 is matched with arc 1, and six remain.
    for (I4 k = 1; k <= na / 2 && found == 0; ++k)
      if (equalArcs(k, na)) found = k;
    if (found != 0) {
      trimmed = true;
      auto head = rec::load<rec::CurveHead>(list);
      --head.arcs;
      rec::store(list, head);
      // Walks both runs backwards, comparing before it drops an arc; a mismatch fails the join
      // instead of leaving a partly trimmed edge.
      for (I4 k = found - 1; k >= 1; --k) {
        if (!equalArcs(head.arcs, k)) return fail(7, kApart);
        --head.arcs;
        rec::store(list, head);
      }
      // The limits name only the arcs left.
      joined.lastArc = std::min(joined.lastArc, head.arcs);
      if (joined.lastArc == head.arcs) joined.t2 = 1.0;
    }
  }
  const I4 arcCount = rec::load<rec::CurveHead>(list).arcs;
  if (!trimmed && iferml(kEdge, list, blk::zoneStart(supportRecord[0]), kind[0], &joined) == 1 &&
      joined.lastArc <= arcCount) {
    I4 copyPosition = 0;
    if (altes(blk::data().base, 3, size, copyPosition, copyHandle) != 0) return fail(8, ier::kAllocationRefused);
    // The pointer is derived again from its position after the second allocation. Arcs and limits
    // are set aside because resaa1 writes its results to list and joined, which hold its input.
    list = blk::dataWord(joinedPosition);
    const rec::CurveLimits saved = joined;
    std::memcpy(blk::dataWord(copyPosition), list, std::size_t(std::min(joinedLength, size)) * 8);
    resaa1(blk::dataWord(copyPosition), &saved, list, &joined);
  }
  // Trimming changes the list without updating joinedLength, so the length is measured again for
  // defare.
  lonare(list, joinedLength);
  if (defare(joinedLength, list, &joined, support[0], 0, newEdge, e) != 0 || e != 0)
    return fail(11, e != 0 ? e : ier::kMissingOrWrongType);
  if (joinedHandle != 0) detes(joinedHandle);
  if (copyHandle != 0) detes(copyHandle);
  return 0;
}

}  // extern "C"
