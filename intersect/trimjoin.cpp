// Result pieces joined end to end (isgctb) and stretches made pieces of their own with
// their short end arcs reported (isgmat).

#include <cstring>

#include <cstdint>

#include "booltools/booltools.h"
#include "intersect/curvework.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Makes kind-1 pieces out of stretches of existing ones. Trimming keeps the piece itself when the
// stretch covers its whole curve, otherwise it records a relimited copy, and then measures the two
// end arcs. Joining lays two stretches into one table, records it as a piece and only then passes
// both sources to isgdez. In both, a new table belongs to the routine until isgwrz succeeds;
// `held` marks that moment and decides whether detes is called on the way out.
constexpr I4 kResaa1Margin = 34;  // words a relimited copy may add to its curve

// Whether the stretch from `from` to the junction point `to` of the piece is shorter than
// TOL(1): the quick estimate, then the length.  0, or the failing stage.
I4 shortStretch(I4 piece, I4 from, I4 to, bool& isShort, I4& ier) {
  I4 ints[2] = {0, 0};
  R8 doubles[3] = {0, 0, 0};
  std::int8_t quick = 0;
  if (isgmpp(piece, from, to, 0, 0.0, blk::TOL(1), ints, doubles, quick, ier) != 0) return 7;
  isShort = false;
  // A clear low bit settles the stretch as not short, so isglar runs only when the estimate leaves
  // it possible.
  if ((quick & 1) == 0) return 0;
  R8 length = 0.0;
  if (isglar(piece, from, to, length, ier) != 0) return 8;
  isShort = length < blk::TOL(1);
  return 0;
}

// isgmat's body: 0, or the failing stage; `held` once a piece holds the table.
I4 trim(I4 piece, I4 from, I4 to, I4& trimmed, I4& newPiece, I4& startPoint, I4& endPoint, I4& firstJunction,
        I4& lastJunction, I4& handle, bool& held, I4& ier) {
  I4 word = 0, support = 0;
  EdgeArcRange stretch{};
  if (isglcz(piece, from, to, word, stretch, support, ier) != 0) return 1;
  const std::byte* curve = blk::dataWord(word);
  const I4 arcs = isg::arcCount(curve);
  // The comparison is exact: on a 3-arc curve only arc 1 at 0.0 to arc 3 at 1.0 passes, and a
  // start at 0.25 makes a copy.
  if (stretch.firstArc == 1 && stretch.firstParameter == 0.0 && stretch.secondArc == arcs &&
      stretch.secondParameter == 1.0) {
    newPiece = piece;
    startPoint = from;
    endPoint = to;
  } else {
    // Set before the allocation, so it stays 1 even when a later step fails.
    trimmed = 1;
    I4 position = 0;
    if (altes(blk::data().base, 3, loncrb(curve) + kResaa1Margin, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      return 5;
    }
    // Receives the stretch's ends as they stand on the copy; the end points below must use these,
    // not `stretch`, which refers to the source curve.
    rec::CurveLimits limits{};
    const rec::CurveLimits in = isg::limitsOf(stretch);
    if (resaa1(curve, &in, blk::dataWord(position), &limits) != 0) {
      // The stretch does not fit its curve: nothing to make a piece of.
      ier = ier::kIndexOutOfRange;
      return 5;
    }
    I4 block = 0;
    if (isgwrb(1, 0, block, ier) != 0) return 2;
    if (isgwrz(block, 1, support, position, handle, newPiece, ier) != 0) return 3;
    // From here the piece owns the table, so a failure in isgwel or later must not release it.
    held = true;
    if (isgwel(newPiece, isg::rangeOf(limits), startPoint, endPoint, ier) != 0) return 4;
  }
  firstJunction = lastJunction = 0;
  // Read back through newPiece, so a kept piece and a copy are measured alike; a single arc has no
  // junction and both results stay 0.
  const I4 n = isg::arcCount(wb::curveRecord(wb::zbl(newPiece)));
  if (n <= 1) return 0;
  bool isShort = false;
  // The start of arc 2 is the end of arc 1; with 4 arcs the junctions tested are (2, 0.0) and (3,
  // 1.0).
  if (isgwre(newPiece, 2, 0.0, firstJunction, ier) != 0) return 6;
  if (const I4 stage = shortStretch(newPiece, startPoint, firstJunction, isShort, ier); stage != 0) return stage;
  if (!isShort) firstJunction = 0;
  // With two arcs both junctions are the same place, so one already reported for the first arc is
  // not reported again for the last.
  if (n == 2 && firstJunction != 0) return 0;
  if (isgwre(newPiece, n - 1, 1.0, lastJunction, ier) != 0) return 6;
  if (const I4 stage = shortStretch(newPiece, lastJunction, endPoint, isShort, ier); stage != 0) return stage;
  if (!isShort) lastJunction = 0;
  return 0;
}

}  // namespace

extern "C" {

void isgmat(cI piece, cI from, cI to, I trimmed, I newPiece, I startPoint, I endPoint, I firstJunction,
            I lastJunction, I ier) {
  ier = 0;
  trimmed = 0;
  I4 handle = 0;
  bool held = false;
  const I4 stage =
      trim(piece, from, to, trimmed, newPiece, startPoint, endPoint, firstJunction, lastJunction, handle, held, ier);
  if (!held && handle != 0) detes(handle);
  if (stage != 0) trace::failure(trace::ierHundred(ier, stage), "ISGMAT  ");
}

I4 isgctb(cI piece1, cI from1, cI to1, cI piece2, cI from2, cI to2, I piece, I startPoint, I endPoint, I ier) {
  ier = 0;
  I4 handle = 0, position = 0;
  bool held = false;
  isg::TwoStretches s;
  I4 stage = isg::readStretches(piece1, from1, to1, piece2, from2, to2, s, ier);
  if (stage == 0) {
    const I4 words1 = lonare(s.curve(0)), words2 = lonare(s.curve(1));
    // A piece carries one support, so stretches on different ones are refused before anything is
    // allocated.
    if (s.support[0] != s.support[1]) {
      ier = ier::kMissingOrWrongType;
      stage = 3;
    } else if (altes(blk::data().base, 3, words1 + words2, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      stage = 4;
    } else {
      const I4 arcs = isg::laidEndToEnd(s.curve(0), words1, s.curve(1), words2, blk::dataWord(position));
      const EdgeArcRange whole{1, I2(arcs), 0, 0.0, 1.0};
      if (isgwrz(wb::zbl(piece1).I4ZBLO, 1, s.support[0], position, handle, piece, ier) != 0) {
        stage = 6;
      } else {
        held = true;
        // The sources are touched only once the joined piece has its end points; a failure at
        // stage 9 comes after piece1 has already gone through isgdez.
        if (isgwel(piece, whole, startPoint, endPoint, ier) != 0)
          stage = 7;
        else if (isgdez(piece1, 1, ier) != 0)
          stage = 8;
        else if (isgdez(piece2, 1, ier) != 0)
          stage = 9;
      }
    }
  }
  if (!held && handle != 0) detes(handle);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISGCTB;");
  return 1;
}

}  // extern "C"
