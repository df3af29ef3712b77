// Description table of a face: its loops' edge counts, edges, signed senses and loop signs.

#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kLoopZone = 2;
constexpr I4 kFewerEdges = 23, kRefused = 36;
}  // namespace

extern "C" {

I4 tofaed(cI face, I loops, I edges, cV base, I start, I handle, I error) {
  error = 0;
  loops = edges = 0;
  auto fail = [&](I4 code, I4 stage) {
    error = code;
    trace::failure(trace::stepHundred(stage, error), " TOFAED ");
    return I4(1);
  };
  I4 pointer = 0, ier = 0;
  if (giucnz(face, pointer, ier) != 0) return fail(ier::kReadFailed, 1);
  I4 address = 0, length = 0;
  if (adres1(pointer, kLoopZone, address, length) != 0 || length < 1) return fail(ier::kMissingOrWrongType, 2);
  const std::byte* loopTable = blk::zoneStart(address);
  const I4 nl = rec::FaceLoopTable::loops(loopTable);
  if (nl < 0 || rec::FaceLoopTable::words(nl) > length) return fail(ier::kMissingOrWrongType, 2);
  I4 ne = 0;
  for (I4 l = 1; l <= nl; ++l) {
    const I4 n = rec::FaceLoopTable::edges(loopTable, l);
    if (n < 0) return fail(ier::kMissingOrWrongType, 2);
    ne += n;
  }
  I4 position = 0;
  if (altes(base, 2, nl + 2 * ne + nl > 0 ? nl + 2 * ne + nl : 1, position, handle) != 0) return fail(kRefused, 3);
  // Word k of the table, from 1; the table is not moved after this point.
  auto word = [&](I4 k) -> I4& { return blk::tableItem<I4>(const_cast<void*>(base), position, k); };
  start = position - 1;
  const I4 numbers = nl, senses = nl + ne, signs = nl + 2 * ne;
  for (I4 l = 1; l <= nl; ++l) word(l) = rec::FaceLoopTable::edges(loopTable, l);
  I4 cursor = 0;
  for (I4 j = 1; j <= ne; ++j) {
    I4 flag = 0, part = 0;
    do {
      if (lecpas(pointer, cursor, cursor, flag, part) != 0) return fail(kFewerEdges, 4);
    } while (flag != 0);
    if (giurec(part, word(numbers + j), ier) != 0) return fail(ier::kReadFailed, 5);
  }
  if (ne > 0) {
    sensfa(pointer, &word(senses + 1), ier);
    if (ier != 0) return fail(ier, 6);
  }
  // The outer loop is taken as direct, every other loop as reversed.
  for (I4 l = 1, j = 0; l <= nl; ++l) {
    const I4 sign = l == 1 ? 1 : -1;
    word(signs + l) = sign;
    for (I4 k = 1; k <= word(l); ++k) {
      I4& s = word(senses + ++j);
      s *= l == 1 ? sign : -sign;
    }
  }
  loops = nl;
  edges = ne;
  return 0;
}

}  // extern "C"
