// Description table of a face: its loops' edge counts, its edges, their senses signed by
// the turning of their loops, and the loops' area signs.

#include <algorithm>
#include <cstdint>

#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kFewerEdges = 23;
}  // namespace

extern "C" {

I4 tofaed(cI face, I loops, I edges, cV base, I start, I handle, I error) {
  error = 0;
  loops = edges = start = handle = 0;
  I4 flagsHandle = 0;
  auto fail = [&](I4 code, I4 stage) {
    error = code;
    if (flagsHandle != 0) detes(flagsHandle);
    trace::failure(trace::ierHundred(error, stage), " TOFAED ");
    return I4(1);
  };
  I4 pointer = 0, ier = 0;
  if (giucnz(face, pointer, ier) != 0) return fail(ier::kReadFailed, 1);
  I4 length = 0, record = 0, count = 0, support = 0, kind = 0;
  if (adrfac(pointer, length, record, count, support, kind) != 1) return fail(ier::kMissingOrWrongType, 2);
  const I4 nl = std::max<I4>(rec::FaceLoopTable::loops(blk::zoneStart(record)), 0);
  // The edges are those the loop table names.
  I4 ne = 0;
  for (I4 l = 1; l <= nl; ++l) ne += std::max<I4>(rec::FaceLoopTable::edges(blk::zoneStart(record), l), 0);
  I4 position = 0;
  if (altes(base, 2, std::max(2 * ne + 2 * nl, 1), position, handle) != 0) return fail(ier::kAllocationRefused, 3);
  start = position - 1;
  // Entry k of the table; the table does not move after this point.
  auto entry = [&](I4 k) -> I4& { return blk::tableItem<I4>(const_cast<void*>(base), position, k); };
  I4 flagsPosition = 0;
  if (altes(blk::data().base, 0, std::max(nl, 1), flagsPosition, flagsHandle) != 0)
    return fail(ier::kAllocationRefused, 4);
  auto flags = [&]() { return &blk::tableItem<std::int8_t>(blk::data().base, flagsPosition, 1); };
  if (nl > 0) {
    pptfax(pointer, flags(), ier);
    if (ier != 0) return fail(ier, 5);
  }
  const I4 numbers = nl, senses = nl + ne, signs = nl + 2 * ne;
  for (I4 l = 1; l <= nl; ++l) entry(signs + l) = (flags()[l - 1] & 1) != 0 ? 1 : -1;
  if (ne > 0) {
    sensfa(pointer, &entry(senses + 1), ier);
    if (ier != 0) return fail(ier, 6);
  }
  for (I4 l = 1, j = 0; l <= nl; ++l) {
    entry(l) = rec::FaceLoopTable::edges(blk::zoneStart(record), l);
    const I4 sign = l == 1 ? entry(signs + l) : -entry(signs + l);
    for (I4 k = 1; k <= entry(l); ++k) entry(senses + ++j) *= sign;
  }
  // The edges in the face's order, the components the senses skip skipped too.
  I4 cursor = 0;
  for (I4 j = 1; j <= ne; ++j) {
    I4 flag = 0, part = 0;
    do {
      if (lecpsu(pointer, cursor, cursor, flag, part) != 0) return fail(kFewerEdges, 7);
    } while (flag != 0);
    if (giurec(part, entry(numbers + j), ier) != 0) return fail(ier::kReadFailed, 8);
  }
  detes(flagsHandle);
  loops = nl;
  edges = ne;
  return 0;
}

}  // extern "C"
