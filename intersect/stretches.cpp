// Pieces made from other pieces and from model edges: a stretch reversed into a piece of
// its own, a model edge recorded as a piece with its end points (and the canonical curve it
// lies on), the length of a stretch, and the replacement of a support throughout the lists.

#include <cstring>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kRelimitMargin = 34;  // words: one parameter-space arc of order 16 more
constexpr I4 kBlockType = 1;
constexpr I4 kCanonicalCurve = 248;
constexpr I4 kElicouEliminated = 1;
constexpr I4 kElicouNothingLeft = 2;

// Two work tables of 8-byte words over `data`; the first is always released, the second
// only while no piece owns it.
struct ReverseTables {
  I4 handle1 = 0, handle2 = 0;
  bool owned = false;
  ~ReverseTables() {
    if (handle1 != 0) detes(handle1);
    if (handle2 != 0 && !owned) detes(handle2);
  }
};

I4 reverseBody(I4 piece, const I4* points, I& newpiece, I4* newpoints, I ier) {
  ier = 0;
  newpiece = 0;
  const R8 tolerance = blk::TOL(2);
  auto fail = [&](I4 value, I4 stage) {
    ier = value;
    if (ier != 0) trace::failure(trace::ierHundred(ier, stage), "ISGINV  ");
    return 1;
  };
  I4 position = 0, supportNumber = 0;
  EdgeArcRange limits{};
  if (isglcz(piece, points[0], points[1], position, limits, supportNumber, ier) != 0) return fail(ier, 1);
  const std::byte* curve = blk::dataWord(position);
  const I4 length = lonare(curve);
  if (length < 1) return fail(ier::kIndexOutOfRange, 5);
  const I4 words = length + kRelimitMargin;

  ReverseTables tables;
  I4 start1 = 0, start2 = 0;
  if (altes(blk::data().base, 3, words, start1, tables.handle1) != 0) return fail(ier::kAllocationRefused, 2);
  std::byte* copy = blk::dataWord(start1);
  EdgeArcRange copyLimits{};
  if (resaa1(curve, &limits, copy, &copyLimits) != 0) return fail(ier::kIndexOutOfRange, 5);
  if (altes(blk::data().base, 3, words, start2, tables.handle2) != 0) return fail(ier::kAllocationRefused, 3);
  std::byte* reversed = blk::dataWord(start2);
  EdgeArcRange reversedLimits{};
  if (parva(copy, &copyLimits, reversed, &reversedLimits, ier) != 0) return fail(ier, 4);

  isg::Support support;
  if (const I4 stage = isg::readSupportOrStage(supportNumber, support, 7, ier::kMissingOrWrongType, ier); stage != 0)
    return fail(ier, stage);
  I4 cleanedLength = 0;
  const I4 mode = support.type - 2;
  const I4 answer = elicou(reversed, support.length, &reversedLimits, support.record, mode, tolerance, tolerance,
                           reversed, cleanedLength, &reversedLimits, ier);
  if (answer == kElicouEliminated) {
    trace::failure(-1, "ISGINV_ELICOU ELIMINE;");
    ier = 0;
  } else if (answer == kElicouNothingLeft) {
    return fail(ier::kIndexOutOfRange, 10);
  } else if (ier != 0) {
    return fail(ier, 9);
  }

  I4 block = 0;
  if (isgwrb(kBlockType, 0, block, ier) != 0) return fail(ier, 11);
  if (isgwrz(block, 1, supportNumber, start2, tables.handle2, newpiece, ier) != 0) return fail(ier, 12);
  // From here the table is the piece's, whatever follows.
  tables.owned = true;
  if (newpoints != nullptr) {
    const I4 arcs = isg::arcCount(reversed);
    if (isgwre(newpiece, 1, 0.0, newpoints[0], ier) != 0 || isgwre(newpiece, arcs, 1.0, newpoints[1], ier) != 0)
      return fail(ier, 13);
  }
  return 0;
}

}  // namespace

extern "C" {

I4 isgin1(cI piece, const I4* points, I newpiece, I4* newpoints, I ier) {
  return reverseBody(piece, points, newpiece, newpoints, ier);
}

I4 isginv(cI piece, const I4* points, I newpiece, I ier) { return reverseBody(piece, points, newpiece, nullptr, ier); }

I4 isgjar(cI edge, cI support, I piece, I first, I last, I ier) {
  ier = 0;
  auto fail = [&](I4 value) {
    ier = value;
    trace::failure(ier, "ISGJZB  ");
    return 1;
  };
  I4 block = 0, address = 0, length = 0;
  if (isgwrb(kBlockType, 0, block, ier) != 0) return fail(ier);
  if (adres1(edge, isg::kRecordZone, address, length) != 0) return fail(ier::kMissingOrWrongType);
  if (isgwrz(block, 1, support, blk::elementRecordBase() + address, 0, piece, ier) != 0) return fail(ier);
  if (adres1(edge, isg::kLimitsZone, address, length) != 0) return fail(ier::kMissingOrWrongType);
  EdgeArcRange limits{};
  std::memcpy(&limits, blk::zoneStart(address), sizeof limits);
  if (isgwel(piece, limits, first, last, ier) != 0) return fail(ier);

  // The canonical curve the edge lies on, as a companion piece on its plane; a companion
  // that cannot be recorded is left out.
  I4 geometry = 0;
  if (recbpl(edge, geometry) == 0 && elemtype::resolvedType(geometry) == kCanonicalCurve) {
    I4 plane = 0, planeNumber = 0, companion = 0, hostIer = 0;
    if (lecdpa(geometry, 0, 0, plane) == 0 && giurec(plane, planeNumber, hostIer) == 0 &&
        adres1(geometry, isg::kRecordZone, address, length) == 0)
      isgwrz(block, 5, planeNumber, blk::elementRecordBase() + address, 0, companion, hostIer);
  }
  ier = 0;
  return 0;
}

I4 isglar(cI piece, cI first, cI second, R length, I ier) {
  ier = 0;
  length = 0.0;
  auto fail = [&](I4 value, I4 stage) {
    ier = value;
    trace::failure(trace::ierHundred(ier, stage), "ISGLAR  ");
    return 1;
  };
  isg::Stretch s;
  if (const I4 stage = isg::readStretch(piece, first, second, 1, 2, ier::kAddressNotFound, s, ier); stage != 0)
    return fail(ier, stage);
  if (longa2(s.support.type, s.support.record, s.curve(), &s.limits, length) != 0)
    return fail(ier::kIndexOutOfRange, 4);
  return 0;
}

void isgega(cI replacement, cI old, I ier) {
  const IsgLists& l = wb::isgLists;
  for (I4 z = 1; z <= l.ZBL.count; ++z)
    if (wb::zbl(z).IZFON == old) wb::zbl(z).IZFON = replacement;
  for (I4 v = 1; v <= l.VUV.count; ++v)
    if (wb::vuv(v).IVJELF == old) wb::vuv(v).IVJELF = replacement;
  ier = 0;
}

}  // extern "C"
