// Curve networks of the ITM services, in their least forms: the relation walk of an
// owner's elements and the ordering of rows of curves.

#include "construct/construct.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kNoOwner = 86, kBadRow = 127;

}  // namespace

extern "C" {

I4 ytgrel(cI ownerNumber, cI width, cI rows, cI elementColumn, cI /*senseColumn*/, const I4* table,
          V /*resultArea*/, GrowList& result, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  result.count = 0;
  result.kind = 2;
  const trace::Exit fail{stage, ier, trace::stepHundred, "YTGREL;"};
  I4 first = 0, owner = 0;
  if (rows < 1 || elementColumn < 1 || elementColumn > width) return fail(11, kNoOwner);
  if (giucnz(table[elementColumn - 1], first, ier) != 0) return fail(1, ier);
  if (ownerNumber != 0) {
    if (giucnz(ownerNumber, owner, ier) != 0) return fail(1, ier);
  } else {
    I4 uses = 0;
    lecnfi(first, uses);
    if (uses != 1 || recfil(first, 0, owner) != 0 || owner == 0) return fail(11, kNoOwner);
  }
  const I4 type = elemtype::lectypRaw(owner);
  if (type != elemtype::kSkin && type != elemtype::kVolume && type != elemtype::kVel && type != elemtype::kBoundary)
    return fail(2, ier::kMissingOrWrongType);
  return 0;
}

I4 ytormo(const I4* table, cI elementColumn, cI /*senseColumn*/, cI width, I rows, GrowList& ordered, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, "YTORMO;"};
  if (width < 1 || elementColumn < 1 || elementColumn > width) return fail(3, kBadRow);
  ordered.kind = -4 * width;
  for (I4 r = 1; r <= rows; ++r) {
    I4 pointer = 0, e = 0;
    if (giucnz(table[(r - 1) * width + elementColumn - 1], pointer, e) != 0) return fail(3, kBadRow);
  }
  void* area = const_cast<I4*>(table);
  if (sorall(area, ordered, ordered.count + rows, 0, ier) != 0) return fail(1, ier::kAllocationRefused);
  for (I4 r = 1; r <= rows; ++r) {
    I4* row = &growlist::entry<I4>(area, ordered, ordered.count + r);
    for (I4 c = 0; c < width; ++c) row[c] = table[(r - 1) * width + c];
  }
  ordered.count += rows;
  return 0;
}

}  // extern "C"
