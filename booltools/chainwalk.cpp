// Edge-chain walk of the work data base, in a least form: the chain of the start edge alone.
// The lists and the end reports have the walk's full layout, so that callers read them as
// they will read the complete walk's.

#include "booltools/booltools.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

constexpr I4 kListMargin = 20;  // entries added to the count at each growth

}  // namespace

extern "C" {

I4 istf01(cI start, cI, cI, I count, I edges, I twins, I faces, I twinFaces, I handle, I endFace2, I endFace1,
          I endEdge2, I endEdge1, I closed, I lastEdge2, I lastEdge1, I ier) {
  count = edges = twins = faces = twinFaces = handle = 0;
  endFace2 = endFace1 = endEdge2 = endEdge1 = closed = lastEdge2 = lastEdge1 = 0;
  ier = 0;
  if (!wb::exists(Entity::ARE, start)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(1, "ISTF01  ");
    return 1;
  }
  // Four lists of 32-bit entries of one capacity, each from an 8-byte word.
  const I4 capacity = kListMargin;
  const I4 listWords = (capacity + 1) / 2;
  I4 position = 0, h = 0;
  if (altes(blk::data().base, 3, 4 * listWords, position, h) != 0) {
    ier = ier::kAllocationRefused;
    trace::failure(1, "ISTF02  ");
    trace::failure(1, "ISTF01  ");
    return 1;
  }
  handle = h;
  edges = position;
  twins = position + listWords;
  faces = position + 2 * listWords;
  twinFaces = position + 3 * listWords;
  const AreRecord& e = wb::are(start);
  const I4 twin = e.I4AJUM;
  auto entry = [](I4 list) -> I4& { return *reinterpret_cast<I4*>(blk::dataWord(list)); };
  entry(edges) = start;
  entry(twins) = twin;
  entry(faces) = e.I4ANF;
  entry(twinFaces) = wb::exists(Entity::ARE, twin) ? wb::are(twin).I4ANF : 0;
  count = 1;
  lastEdge1 = lastEdge2 = start;
  return 0;
}

}  // extern "C"
