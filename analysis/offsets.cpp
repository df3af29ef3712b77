// The offset value of one face of a skin (offvol), with the sign of its stored value
// (offvos, which takes the record's head into account, and offvor): one body.
//
// The skin record is zone 31: a 16-bit head K (0: the values are face senses, no offset),
// then one f32 per face in the order of the skin's support components (lecpsu).

#include "analysis/analysis.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

constexpr I4 kSkinZone = 31;

I4 offset(I4 skin, I4 face, I4& index, R8& value, I4* sign, bool withHead, I4& ier) {
  ier = 0;
  index = 0;
  value = 0.0;
  I4 cursor = 0, found = 0;
  for (;;) {
    I4 position = 0, flag = 0, part = 0;
    if (lecpsu(skin, cursor, position, flag, part) != 0) break;
    if (part == face) {
      found = position;
      break;
    }
    if (position <= cursor) break;  // a walk that does not advance ends
    cursor = position;
  }
  if (found == 0) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  index = found;
  I4 address = 0;
  const I4 unused = 0;
  if (adress(skin, kSkinZone, address, unused, unused) != 0) {
    ier = ier::kAddressNotFound;
    return 1;
  }
  I4 start = 0, length = 0;
  adres1(skin, kSkinZone, start, length);
  if (rec::SkinOrientation::words(index) > length) {  // no value stored for the face
    ier = ier::kAddressNotFound;
    return 1;
  }
  const std::byte* record = blk::zoneStart(address);
  const I4 head = rec::SkinOrientation::head(record);
  const R4 stored = rec::SkinOrientation::value(record, index);
  if (head != 0 && !(stored < R4(blk::TOL(2)) && stored > -R4(blk::TOL(2)))) value = stored;
  if (sign != nullptr) {
    const R8 f = withHead && head != 0 ? R8(stored) * head : R8(stored);
    *sign = f < 0 ? -1 : 1;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 offvol(cI skin, cI face, I index, R value, I ier) { return offset(skin, face, index, value, nullptr, false, ier); }
I4 offvos(cI skin, cI face, I index, R value, I sign, I ier) { return offset(skin, face, index, value, &sign, true, ier); }
I4 offvor(cI skin, cI face, I index, R value, I sign, I ier) {
  return offset(skin, face, index, value, &sign, false, ier);
}

}  // extern "C"
