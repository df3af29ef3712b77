// Anchor point of a set of elements.

#include "classify/classify.h"
#include "elements/volumes.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {
constexpr I4 kTextZone = 4;
constexpr I4 kAnchorWord = 2;  // words 2 to 4 of a text zone: the anchor point
}  // namespace

extern "C" {

void voltxt(cI n, const I4* elements, R8* point, I ier) {
  ier = 0;
  point[0] = point[1] = point[2] = 0;
  if (n < 1) {
    ier = ier::kMissingOrWrongType;  // no element to take a point from
    return;
  }
  I4 k = 0;
  for (I4 i = 0; i < n; ++i) {
    I4 address = 0, length = 0;
    if (adres1(elements[i], kTextZone, address, length) != 0 || length < kAnchorWord + 2) continue;
    const std::byte* z = blk::zoneStart(address);
    for (int c = 0; c < 3; ++c) point[c] += rec::f64w(z, kAnchorWord + c);
    ++k;
  }
  if (k > 0) {
    for (int c = 0; c < 3; ++c) point[c] /= k;
    return;
  }
  facpt(elements[0], point, ier);
}

}  // extern "C"
