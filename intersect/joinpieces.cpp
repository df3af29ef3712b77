// Result pieces joined end to end (isgctb) and stretches made pieces of their own with
// their short end arcs reported (isgmat).

#include <cstring>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "intersect/curvework.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

extern "C" {

// Joins two stretches into one new piece by writing the arcs of the second behind those of the
// first. Both stretches must lie on the same support, and their order in the call is the order of
// the arcs. The inputs go to isgdez only after the new piece and its end points are written, so a
// failure before that leaves them alone. The stage reached is folded into the traced code.
I4 isgctb(cI piece1, cI from1, cI to1, cI piece2, cI from2, cI to2, I piece, I startPoint, I endPoint, I ier) {
  ier = 0;
  I4 stage = 0, handle = 0, position = 0;
  bool held = false;
  I4 word1 = 0, word2 = 0, support1 = 0, support2 = 0;
  EdgeArcRange stretch1{}, stretch2{};
  if (isglcz(piece1, from1, to1, word1, stretch1, support1, ier) != 0) {
    stage = 1;
  } else if (isglcz(piece2, from2, to2, word2, stretch2, support2, ier) != 0) {
    stage = 2;
  } else {
    const std::byte* curve1 = blk::dataWord(word1);
    const std::byte* curve2 = blk::dataWord(word2);
    const I4 words1 = lonare(curve1), words2 = lonare(curve2);
    if (support1 != support2) {
      ier = ier::kMissingOrWrongType;
      stage = 3;
    } else if (altes(blk::data().base, 3, words1 + words2, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      stage = 4;
    } else {
      std::byte* joined = blk::dataWord(position);
      std::memcpy(joined, curve1, std::size_t(words1) * 8);
      // The second record's first word is dropped and the arc count set anew: with 7 and 13 words,
      // its words 2 to 13 land at 8 to 19.
      std::memcpy(rec::word(joined, words1 + 1), rec::word(curve2, 2), std::size_t(words2 - 1) * 8);
      const I4 arcs = isg::arcCount(curve1) + isg::arcCount(curve2);
      isg::setArcCount(joined, arcs);
      const EdgeArcRange whole{1, I2(arcs), 0, 0.0, 1.0};
      if (isgwrz(wb::zbl(piece1).I4ZBLO, 1, support1, position, handle, piece, ier) != 0) {
        stage = 6;
      } else {
        held = true;
        if (isgwel(piece, whole, startPoint, endPoint, ier) != 0)
          stage = 7;
        else if (isgdez(piece1, 1, ier) != 0)
          stage = 8;
        else if (isgdez(piece2, 1, ier) != 0)
          stage = 9;
      }
    }
  }
  // Once isgwrz has succeeded the new piece uses this block, so a failure at stages 7 to 9 must
  // not release it.
  if (!held && handle != 0) detes(handle);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISGCTB;");
  return 1;
}

}  // extern "C"
