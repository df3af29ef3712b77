// isgbou: a new piece made of the stretch of one piece and one half of the stretch of
// another, laid end to end.

#include <cstdint>
#include <cstring>

#include "booltools/booltools.h"
#include "intersect/curvework.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kResaa1Margin = 34;
constexpr I4 kSecondBeforeFirst = 1;

// The tables of a call: two cut parts, released at the end, and the joined curve, which
// the new piece takes over.
struct Tables {
  I4 second = 0, first = 0, joined = 0;
  bool joinedHeld = false;
  ~Tables() {
    if (second != 0) detes(second);
    if (first != 0) detes(first);
    if (joined != 0 && !joinedHeld) detes(joined);
  }
};

// The stretch cut out of its curve into a new table: its data word, 0 when refused.
I4 cut(const std::byte* curve, const EdgeArcRange& stretch, I4& handle, I4& stage, I4& ier) {
  I4 position = 0;
  if (altes(blk::data().base, 3, loncrb(curve) + kResaa1Margin, position, handle) != 0) {
    ier = ier::kAllocationRefused;
    stage = 4;
    return 0;
  }
  const rec::CurveLimits in = isg::limitsOf(stretch);
  rec::CurveLimits out{};
  if (resaa1(curve, &in, blk::dataWord(position), &out) != 0) {
    ier = ier::kIndexOutOfRange;
    stage = 4;
    return 0;
  }
  return position;
}

I4 rebuild(I4 pieceA, I4 a1, I4 a2, I4 side, I4 pieceB, I4 b1, I4 b2, I4 sense, I4& piece, I4& ext1, I4& ext2,
           I4& ier) {
  Tables t;
  I4 stage = 0;
  if (sense == -1) {
    const I4 points[2] = {b1, b2};
    I4 reversed[2] = {0, 0}, newB = 0;
    isgin1(pieceB, points, newB, reversed, ier);
    if (ier != 0) return 1;
    pieceB = newB;
    b1 = reversed[0];
    b2 = reversed[1];
  }
  I4 ints[2] = {0, 0};
  R8 doubles[3] = {0, 0, 0};
  std::int8_t isShort = 0;
  if (isgmpp(pieceB, b1, b2, 1, 0.5, blk::TOL(2), ints, doubles, isShort, ier) != 0) return 2;
  I4 wordB = 0, supportB = 0;
  EdgeArcRange stretchB{};
  if (isglcz(pieceB, b1, b2, wordB, stretchB, supportB, ier) != 0) return 3;
  // A second stretch no longer than TOL(2) has no middle: its half is the whole of it.
  if ((isShort & 1) == 0) {
    if (side == kSecondBeforeFirst) {
      stretchB.firstArc = I2(ints[0]);
      stretchB.firstParameter = doubles[0];
    } else {
      stretchB.secondArc = I2(ints[0]);
      stretchB.secondParameter = doubles[0];
    }
  }
  const I4 partB = cut(blk::dataWord(wordB), stretchB, t.second, stage, ier);
  if (stage != 0) return stage;

  I4 wordA = 0, supportA = 0;
  EdgeArcRange stretchA{};
  if (isglcz(pieceA, a1, a2, wordA, stretchA, supportA, ier) != 0) return 3;
  const std::byte* curveA = blk::dataWord(wordA);
  I4 partA = wordA;
  if (stretchA.firstArc != 1 || stretchA.firstParameter != 0.0 || stretchA.secondArc != isg::arcCount(curveA) ||
      stretchA.secondParameter != 1.0) {
    partA = cut(curveA, stretchA, t.first, stage, ier);
    if (stage != 0) return stage;
  }

  const std::byte* head = blk::dataWord(side == kSecondBeforeFirst ? partB : partA);
  const std::byte* tail = blk::dataWord(side == kSecondBeforeFirst ? partA : partB);
  const I4 headWords = loncrb(head), tailWords = loncrb(tail);
  I4 position = 0;
  if (altes(blk::data().base, 3, headWords + tailWords, position, t.joined) != 0) {
    ier = ier::kAllocationRefused;
    return 4;
  }
  const I4 arcs = isg::laidEndToEnd(head, headWords, tail, tailWords, blk::dataWord(position));
  const EdgeArcRange whole{1, I2(arcs), 0, 0.0, 1.0};

  I4 block = 0;
  if (isgwrb(1, 0, block, ier) != 0) return 5;
  if (isgwrz(block, 1, supportA, position, t.joined, piece, ier) != 0) return 6;
  t.joinedHeld = true;
  if (isgwel(piece, whole, ext1, ext2, ier) != 0) return 7;
  return 0;
}

}  // namespace

extern "C" {

void isgbou(cI pieceA, cI a1, cI a2, cI side, cI pieceB, cI b1, cI b2, cI sense, I piece, I ext1, I ext2,
            I ier) {
  ier = 0;
  if (const I4 stage = rebuild(pieceA, a1, a2, side, pieceB, b1, b2, sense, piece, ext1, ext2, ier); stage != 0)
    trace::failure(trace::ierHundred(ier, stage), "ISGBOU  ");
}

}  // extern "C"
