// The curve data of a sweep's spine and member curves (ytadml): any line, general or
// canonical curve (or a curve element standing for one) in general form, its limits and
// arcs in a table the caller owns.

#include <cstring>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLine = 246, kGeneralCurve = 247, kCanonicalCurve = 248;
constexpr I4 kLineWords = 11;  // a segment in general form: the head and one order-2 arc
constexpr I4 kStandardOutput = 6;

// Type of an element, 232 taking its subtype; the subtype as it stands.
void typeOf(I4 pointer, I4& type, I4& subtype) {
  lectyp(pointer, type, subtype);
  if (type == elemtype::kIndirection) type = subtype;
}

}  // namespace

extern "C" {

void ytadml(cI element, I arcs, I words, I limits, I handle, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTADML  "};
  if (handle != 0) {
    fail(6, ier::kAllocationRefused);
    return;
  }
  I4 curve = element, type = 0, subtype = 0;
  typeOf(curve, type, subtype);
  if (type == 2 || type == 3) {
    I4 linked = 0;
    if (lecchn(elemtype::kLinkComponents, element, 0, linked) != 0 || linked == 0) {
      fail(1, ier::kAddressNotFound);
      return;
    }
    curve = linked;
    typeOf(curve, type, subtype);
  }
  rt::writeFree(kStandardOutput, {"IGRA", element, type, subtype});
  if (type != kLine && type != kGeneralCurve && type != kCanonicalCurve) {
    fail(2, ier::kMissingOrWrongType);
    return;
  }
  const I4 base = blk::elementRecordBase();
  if (type == kCanonicalCurve) {
    I4 length = 0, record = 0, sub = 0, kind = 0, frame = 0;
    if (adrcan(curve, length, record, sub, kind, frame) != 1) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    I4 scratch = 0, arcWord = 0, limitWord = 0;
    if (cancv3(blk::zoneStart(record), blk::zoneStart(frame), 1, blk::data().base, scratch, arcWord, words, limitWord,
               handle) != 0) {
      fail(handle == 0 ? 4 : 5, handle == 0 ? ier::kAllocationRefused : ier::kAddressNotFound);
      return;
    }
    arcs = arcWord - base;
    limits = limitWord - base;
    return;
  }
  I4 zone2 = 0, length2 = 0;
  if (type == kGeneralCurve) {
    if (adres1(curve, 2, zone2, length2) != 0) {
      fail(3, ier::kAddressNotFound);
      return;
    }
    words = length2;
  } else {
    words = kLineWords;
  }
  I4 position = 0;
  if (altes(blk::data().base, 3, words + 3, position, handle) != 0) {
    fail(4, ier::kAllocationRefused);
    return;
  }
  std::byte* table = blk::dataWord(position);
  if (type == kLine) {
    I4 length = 0, line = 0, parameters = 0, sub = 0, zone = 0, zoneLength = 0;
    if (adrlne(curve, length, line, parameters, sub) != 1 || adres1(curve, 3, zone, zoneLength) != 0 ||
        adres1(curve, 2, zone, zoneLength) != 0) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    // The line in general form must fit the words taken for it.
    I4 made = 0;
    if (lncr1(blk::zoneStart(line), blk::zoneStart(parameters), made, table + 3 * 8, table) != 0 ||
        made > kLineWords) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    words = made;
  } else {
    std::memcpy(table + 3 * 8, blk::zoneStart(zone2), std::size_t(words) * 8);
    I4 zone3 = 0, length3 = 0;
    if (adres1(curve, 3, zone3, length3) != 0) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    std::memcpy(table, blk::zoneStart(zone3), 3 * 8);
  }
  limits = position - base;
  arcs = position + 3 - base;
}

}  // extern "C"
