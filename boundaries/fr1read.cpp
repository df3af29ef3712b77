// Reading FR1 explicit boundaries back: the expansion of the Fr1Record into the caller's
// tables (expfr1), the end points and tangents of the contours (fr1xpt) and the check that
// no two contours cross (fr1vto).

#include <algorithm>
#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// The FR1 `element`'s pointer and zone 2; 0, or the failing stage (1 unknown, 2 not an
// FR1, 3 no zone 2) with its IER in `code`.
I4 fr1Zone(I4 element, I4& pointer, I4& address, I4& length, I4& code) {
  I4 e = 0;
  // The comma expression stores the IER in `code` and returns the number after it as the stage, so
  // a caller can hand both straight to its own fail(). On success `code` is left as it was.
  if (giucnz(element, pointer, e) != 0) return code = ier::kReadFailed, 1;
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (type != elemtype::kBoundary || subtype != elemtype::kFr1) return code = ier::kMissingOrWrongType, 2;
  if (adres1(pointer, 2, address, length) != 0) return code = ier::kAddressNotFound, 3;
  return 0;
}

constexpr I4 kLineOwner = 2, kCurveOwner = 3;
constexpr I4 kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kPointItem = -24;  // items of three doubles
constexpr I4 kHeldPairs = 5;

// Words are counted from 1. Widening k to I8 before the multiplication keeps the byte offset of a
// large index from overflowing.
I4& item(V base, I4 k) { return *reinterpret_cast<I4*>(static_cast<std::byte*>(base) + (I8(k) - 1) * 4); }
std::byte* pointItem(V base, I4 k) { return static_cast<std::byte*>(base) + (I8(k) - 1) * 24; }

}  // namespace

extern "C" {

// Expands the record into one table that the caller owns, and must free through `handle`, on
// success; after a failure `handle` is 0. The index outputs point one word before their block, so
// entry k stands at index + k. `box` is written before the later checks and may be filled even
// when the call fails.
I4 expfr1(cI element, R8* box, V tab, I contours, I idx, I curves, I idxc, I idxs, I handle, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  handle = 0;
  contours = curves = idx = idxc = idxs = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    // The table is not left to a caller that learns only of the failure.
    if (handle != 0) detes(handle);
    handle = 0;
    trace::failure(trace::stageThousand(stage, ier), "EXPFR1 ");
    return 1;
  };
  I4 pointer = 0, e = 0, address = 0, length = 0;
  if (const I4 s = fr1Zone(element, pointer, address, length, e)) return fail(s, e);
  const std::byte* z = blk::zoneStart(address);
  if (length < rec::Fr1Head::kWords) return fail(4, ier::kMissingOrWrongType);
  const rec::Fr1Head head = rec::load<rec::Fr1Head>(z);
  // The head repeats the length of its zone; a mismatch is refused before its counts are used as
  // sizes.
  if (head.length != length) return fail(4, ier::kMissingOrWrongType);
  const I4 n2 = head.curves;
  if (n2 == 0) return fail(5, ier::kMissingOrWrongType);
  // The entries must lie inside the zone, and the counts be what a record can hold.
  if (n2 < 0 || n2 > length - rec::Fr1Head::kWords) return fail(5, ier::kMissingOrWrongType);
  if (head.one != 1) return fail(12, ier::kMissingOrWrongType);
  const I4 n1 = head.contours;
  // A contour has at least one curve, so there cannot be more contours than curves.
  if (n1 < 1 || n1 > n2) return fail(11, ier::kMissingOrWrongType);
  const R4 b[6] = {head.box.xmin, head.box.xmax, head.box.ymin, head.box.ymax, head.box.zmin, head.box.zmax};
  for (int k = 0; k < 6; ++k) box[k] = b[k];
  I4 position = 0;
  if (altes(tab, 2, 3 * n2 + n1, position, handle) != 0) {
    // Cleared first, so that fail() does not free a table that was not made.
    handle = 0;
    return fail(6, ier::kAllocationRefused);
  }
  // The table holds n1 contour sizes, n2 curve numbers, n2 senses and n2 links, the links being
  // working space only. With n1 = 2 and n2 = 5 it has 17 words: sizes at idx + 1..2, numbers at
  // idx + 3..7, senses at idx + 8..12, links at idx + 13..17.
  idx = position - 1;
  idxc = idx + n1;
  idxs = idxc + n2;
  I4 links = 0;
  lectp0(pointer, links);
  // The last block has room for n2 links, so the count must agree before lectp1 fills it.
  if (links != n2) return fail(7, ier::kMissingOrWrongType);
  lectp1(pointer, links, &item(tab, idxc + 2 * n2 + 1));
  I4 found = 0, size = 0;
  for (I4 k = 1; k <= n2; ++k) {
    // re-read through the zone's address: nothing here moves it
    const auto entry = rec::load<rec::Fr1CurveEntry>(blk::zoneStart(address), rec::Fr1Head::kWords + k);
    const I4 link = item(tab, idxc + 2 * n2 + k);
    I4 linkType = 0, linkSubtype = 0;
    lectyp(link, linkType, linkSubtype);
    if (linkType != kLineOwner && linkType != kCurveOwner) return fail(9, ier::kMissingOrWrongType);
    if (giurec(link, item(tab, idxc + k), e) != 0) return fail(10, ier::kReadFailed);
    item(tab, idxs + k) = entry.sense;
    ++size;
    // Contour limits are derived from the nodes: a contour ends at the last curve, or where the
    // next curve does not start at this one's end node. Curves 1-2, 2-3, 3-1, 4-5, 5-4 give the
    // sizes 3 and 2.
    bool ends = k == n2;
    if (!ends) {
      const auto next = rec::load<rec::Fr1CurveEntry>(blk::zoneStart(address), rec::Fr1Head::kWords + k + 1);
      ends = next.startNode != entry.endNode;
    }
    if (ends) {
      // One size more than n1 would overwrite the first curve number, which follows the sizes
      // directly.
      if (found == n1) return fail(11, ier::kMissingOrWrongType);
      item(tab, idx + ++found) = size;
      size = 0;
    }
  }
  // Too few contours fail as well, for instance when two of them follow each other through the
  // same node and are counted as one.
  if (found != n1) return fail(11, ier::kMissingOrWrongType);
  contours = n1;
  curves = n2;
  return 0;
}

// The units digit of `mode` selects contours (1 takes every one, otherwise only the open ones) and
// the tens digit 1 adds tangents, so 11 gives points and tangents of every contour. With a single
// contour the results go directly into `tab`, which needs room for two points, or four items with
// tangents; with more, a table is made that the caller frees through `handle`.
I4 fr1xpt(cI element, cI mode, V tab, I points, I idx, I idxn, I handle, I ier) {
  static I4 stage;
  static I4 held[2 * kHeldPairs];
  stage = 0;
  points = idx = handle = ier = 0;
  // Holds for a single contour: points are items 1 and 2, tangents items 3 and 4.
  idxn = 2;
  const bool tangents = (mode % 100) / 10 == 1;
  const I4 selector = tangents ? 3 : 1;  // every other tens digit: points only
  const bool every = mode % 10 == 1;
  I4 expansion = 0, pairHandle = 0;
  auto release = [&]() {
    if (expansion != 0) detes(expansion);
    if (pairHandle != 0) detes(pairHandle);
    expansion = pairHandle = 0;
  };
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    release();
    if (handle != 0) detes(handle);
    handle = 0;
    trace::failure(trace::stepHundred(stage, ier), " FR1XPT;");
    return 1;
  };
  I4 pointer = 0, e = 0, address = 0, length = 0;
  if (const I4 s = fr1Zone(element, pointer, address, length, e)) return fail(s, e);
  R8 box[6];
  I4 n1 = 0, n2 = 0, eIdx = 0, eIdxc = 0, eIdxs = 0;
  std::byte* base = blk::data().base;
  if (expfr1(element, box, base, n1, eIdx, n2, eIdxc, eIdxs, expansion, e) != 0) return fail(4, e);
  auto word = [&](I4 k) -> I4& { return item(base, k); };
  if (n1 > 1) {
    I4 position = 0;
    // Sized for every contour, since the number selected is not yet known. With three contours and
    // tangents there are 12 items: points from 1, tangents from 7, however many contours are
    // selected.
    if (altes(tab, kPointItem, (tangents ? 4 : 2) * n1, position, handle) != 0) {
      handle = 0;
      return fail(5, ier::kAllocationRefused);
    }
    idx = position - 1;
    idxn = idx + 2 * n1;
  }
  // The pairs (first curve, last curve) of the selected contours.
  I4 pairs = 0, pairPosition = 0;
  // Pairs live in `held` until a table exists, then in the table; a nonzero pairHandle switches
  // both reading and writing over. Pair 3 is held[4] and held[5].
  auto pair = [&](I4 k, I4 which) -> I4& {
    return pairHandle != 0 ? blk::tableItem<I4>(base, pairPosition, 2 * (k - 1) + which) : held[2 * (k - 1) + which - 1];
  };
  I4 first = 1;
  for (I4 c = 1; c <= n1; ++c) {
    const I4 size = word(eIdx + c);
    const I4 last = first + size - 1;
    const auto startEntry = rec::load<rec::Fr1CurveEntry>(blk::zoneStart(address), rec::Fr1Head::kWords + first);
    const auto endEntry = rec::load<rec::Fr1CurveEntry>(blk::zoneStart(address), rec::Fr1Head::kWords + last);
    // A contour is open when its last curve does not end at the node where its first one starts.
    if (every || endEntry.endNode != startEntry.startNode) {
      if (pairs == kHeldPairs && pairHandle == 0) {
        if (altes(base, 2, 2 * n1, pairPosition, pairHandle) != 0) {
          pairHandle = 0;
          return fail(6, ier::kAllocationRefused);
        }
        // pair() already looks in the new table, so the pairs held so far must be copied before
        // the next one is added.
        for (I4 k = 1; k <= 2 * kHeldPairs; ++k) blk::tableItem<I4>(base, pairPosition, k) = held[k - 1];
      }
      ++pairs;
      pair(pairs, 1) = first;
      pair(pairs, 2) = last;
    }
    first = last + 1;
  }
  for (I4 k = 1; k <= pairs; ++k)
    for (I4 which = 1; which <= 2; ++which) {
      const I4 curve = pair(k, which);
      const I4 sense = word(eIdxs + curve);
      I4 curvePointer = 0;
      if (giucnz(word(eIdxc + curve), curvePointer, e) != 0) return fail(7, ier::kReadFailed);
      I4 linked = 0;
      // The edge must have geometry in its ring; 0 or a return to the edge itself means there is
      // none.
      if (lecchn(elemtype::kLinkComponents, curvePointer, 0, linked) != 0 || linked == 0 || linked == curvePointer)
        return fail(8, ier::kMissingOrWrongType);
      I4 linkedType = 0, linkedSubtype = 0;
      lectyp(linked, linkedType, linkedSubtype);
      if (linkedType != kLine && linkedType != kCurve && linkedType != kConic) return fail(9, ier::kMissingOrWrongType);
      I4 number = 0;
      if (giurec(linked, number, e) != 0) return fail(10, ier::kReadFailed);
      I4 fa = 0, la = 0;
      R8 t0 = 0, t1 = 0;
      if (yprlel(number, fa, t0, la, t1, e) != 0) return fail(11, e);
      // the contour's start is the first curve's start (its end when run backwards), its
      // end the last curve's end (its start when run backwards)
      const bool atStart = (which == 1) == (sense == 1);
      const I4 arc = atStart ? fa : la;
      const R8 t = atStart ? t0 : t1;
      R8 out[6];
      if (ypreva(number, &arc, 1, &t, selector, out, e) != 0) return fail(12, e);
      // Contour k puts its start at item 2k - 1 and its end at item 2k.
      const I4 at = 2 * (k - 1) + which;
      std::memcpy(pointItem(tab, idx + at), out, 24);
      if (tangents) {
        R8 d[3] = {out[3], out[4], out[5]};
        // The tangent follows the contour's direction, not the curve's own, so a curve run
        // backwards has it reversed at either end.
        if (sense == -1)
          for (R8& x : d) x = -x;
        R8 unit[3], norm = 0;
        if (ynvuvv(3, d, unit, norm, e) != 0) return fail(13, e);
        std::memcpy(pointItem(tab, idxn + at), unit, 24);
      }
    }
  // With no contour selected this is 0, yet a table made for several contours still passes to the
  // caller.
  points = 2 * pairs;
  release();
  return 0;
}

// Makes a temporary curve from each part of the boundary and intersects the curves pair by pair.
// What is made here is erased again by finish(), which every exit must go through.
void fr1vto(cI element, cV /*unread*/, I valid, I ier) {
  static I4 stage;
  static I4 partArea[20], curveArea[20];
  static GrowList parts, curves;
  stage = 0;
  ier = 0;
  valid = kLogicalTrue;
  parts = GrowList{0, 0, 20, 0, 2};
  curves = GrowList{0, 0, 20, 0, 2};
  I4 polyline = 0;
  // Erases every part and curve made here, frees the tables, traces the stage.
  auto finish = [&]() {
    if (polyline != 0) detes(polyline);
    polyline = 0;
    for (GrowList* l : {&parts, &curves}) {
      V area = l == &parts ? static_cast<V>(partArea) : static_cast<V>(curveArea);
      for (I4 k = 1; k <= l->count; ++k) {
        const I4 number = growlist::entry<I4>(area, *l, k);
        // The part list can name the element itself, which belongs to the caller and must not be
        // erased.
        if (number == 0 || number == element) continue;
        I4 pointer = 0, e = 0;
        if (giucnz(number, pointer, e) != 0) {
          trace::failure(997, "FR1VTO_PB_GIUCNZ;");
          continue;
        }
        // a composite curve goes with its members (its ring 122)
        std::vector<I4> members;
        I4 t = 0, st = 0;
        lectyp(pointer, t, st);
        if (t == elemtype::kContour) {
          I4 cursor = 0, next = 0;
          // The members are gathered before the curve is erased, because the walk starts from it.
          // The guard ends the walk on a ring that neither stops nor returns to its start.
          for (int guard = 0; guard < 100000 && lecchn(elemtype::kLinkComponents, pointer, cursor, next) == 0 &&
                              next != 0 && next != pointer;
               ++guard) {
            members.push_back(next);
            cursor = next;
          }
        }
        if (mbueff(pointer, e) != 0) trace::failure(998, "FR1VTO_PB_MBUEFF;");
        for (I4 m : members)
          if (lecefa(m) == 0 && mbueff(m, e) != 0) trace::failure(998, "FR1VTO_PB_MBUEFF;");
      }
      if (l->handle != 0) detes(l->handle);
      *l = GrowList{0, 0, 0, 0, 2};
    }
    if (stage != 0) trace::failure(stage, "FR1VTO;");
  };
  // A failure never reads as valid.
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    // Some calls are judged by more than their IER, such as defcrv giving curve 0 with e = 0; a
    // failure must still leave a nonzero IER.
    ier = code != 0 ? code : ier::kMissingOrWrongType;
    valid = kLogicalFalse;
    finish();
  };
  I4 n = 0, e = 0;
  expfrn(1, 0, element, n, partArea, parts, e);
  if (e != 0) return fail(1, e);
  // A single part has no other to cross, so the answer stays true.
  if (n <= 1) return finish();
  if (sorall(curveArea, curves, n, 0, e) != 0) return fail(7, e);
  for (I4 k = 1; k <= n; ++k) {
    I4 part = 0;
    if (giucnz(growlist::entry<I4>(partArea, parts, k), part, e) != 0) return fail(6, ier::kReadFailed);
    I4 type = 0, subtype = 0;
    lectyp(part, type, subtype);
    // ccvpol gives a new table for each part, so the previous one is freed here and the last by
    // finish().
    if (polyline != 0) detes(polyline);
    polyline = 0;
    I4 length = 0, index = 0;
    rec::CurveLimits limits{};
    if (ccvpol(part, length, index, &limits, polyline, e) != 0 || e != 0) return fail(6, e);
    I4 curve = 0;
    if (defcrv(subtype, length, blk::dataWord(index), &limits, 0, curve, e) != 0 || e != 0 || curve == 0)
      return fail(6, e);
    I4 number = 0;
    if (giurec(curve, number, e) != 0) {
      // This curve is not yet in the list that finish() works through, so it has to be erased
      // here.
      mbueff(curve, e);
      return fail(6, ier::kReadFailed);
    }
    growlist::entry<I4>(curveArea, curves, k) = number;
    // The count grows with each curve made, so a failure halfway erases exactly those entered.
    curves.count = k;
  }
  const std::int8_t no = 0, yes = -1;
  // Each pair is tried once, at most 6 for n = 4, and the first crossing ends both loops.
  for (I4 i = 1; i <= n && valid != kLogicalFalse; ++i)
    for (I4 j = i + 1; j <= n; ++j) {
      I4 a = 0, b = 0, ga = 0, gb = 0;
      if (giucnz(growlist::entry<I4>(curveArea, curves, i), a, e) != 0 ||
          giucnz(growlist::entry<I4>(curveArea, curves, j), b, e) != 0 ||
          lecchn(elemtype::kLinkComponents, a, 0, ga) != 0 || lecchn(elemtype::kLinkComponents, b, 0, gb) != 0)
        return fail(9, ier::kAddressNotFound);
      I4 crossings = 0;
      // a pair that cannot be intersected is not taken as apart
      if (xelel1(ga, gb, no, no, no, no, yes, yes, crossings, e) != 0 || e != 0) return fail(10, e);
      // A crossing is an answer and not a failure: `valid` turns false while the IER stays 0.
      if (crossings != 0) {
        valid = kLogicalFalse;
        break;
      }
    }
  finish();
}

}  // extern "C"
