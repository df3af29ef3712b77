// The curve data of a sweep's spine and member curves (ytadml): any line, general or
// canonical curve (or a curve element standing for one) in general form, its limits and
// arcs in a table the caller owns.  The tangent breaks along a spine (ytcotg, least form).

#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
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

// Least form: a chain of one element (the spine); the senses of a longer chain are not
// computed here (IER 999, stage 6), and mode 1 writes no junction records (the header
// stays 0).
void ytcotg(const I4* numbers, cI n, cI closed, cR threshold, cI, I count, V, I4* header, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  count = 0;
  for (int k = 0; k < 5; ++k) header[k] = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTCOTG  "};
  std::vector<I4> pointers, types;
  const auto finish = [&](I4 s, I4 code) {
    for (I4 p : pointers) supdst(p, 0);
    if (s != 0) fail(s, code);
  };
  for (I4 i = 0; i < n; ++i) {
    I4 pointer = 0, e = 0, type = 0, subtype = 0;
    if (giucnz(numbers[i], pointer, e) != 0 || e != 0) return finish(2, ier::kReadFailed);
    pointers.push_back(pointer);
    typeOf(pointer, type, subtype);
    if (type == 2 || type == 3) {
      I4 linked = 0;
      if (lecchn(elemtype::kLinkComponents, pointer, 0, linked) != 0 || linked == 0)
        return finish(3, ier::kAddressNotFound);
      pointer = linked;
      type = type == 2 ? kLine : elemtype::lectypRaw(linked);
    }
    if (type != kLine && type != kGeneralCurve && type != kCanonicalCurve) return finish(29, ier::kAddressNotFound);
    pointers.back() = pointer;
    types.push_back(type);
  }
  if (n == 1 && types[0] != kGeneralCurve) return finish(0, 0);
  if (n > 1) return finish(6, ier::kNotBuilt);
  // One general curve: the junctions between its arcs, and its closing junction when asked.
  I4 length = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, subtype = 0;
  const I4 answer = adrcr3(pointers[0], length, arcs, limits, limitsLength, arcCount, subtype);
  if (answer == 2) return finish(8, 201);
  if (answer != 1) return finish(9, ier::kMissingOrWrongType);
  if (arcCount == 1 && closed != 1) return finish(0, 0);
  const std::byte* record = blk::zoneStart(arcs);
  const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
  const auto tangent = [&](I4 arc, R8 t, R8* out) {
    I4 position = 1;
    adrarc(record, arc, position);
    appor(rec::word(record, position), t, out, 3, 1);
  };
  R8 start[3] = {}, previousEnd[3] = {}, here[3] = {};
  for (I4 j = lim.firstArc; j <= lim.lastArc; ++j) {
    tangent(j, j == lim.firstArc ? lim.t1 : 0.0, here);
    if (j == lim.firstArc) {
      std::memcpy(start, here, sizeof start);
    } else {
      R8 angle = 0;
      I4 e = 0;
      if (ynvrvv(3, here, previousEnd, angle, e) != 0 || e != 0) return finish(10, ier::kMissingOrWrongType);
      if (angle > threshold) ++count;
    }
    tangent(j, j == lim.lastArc ? lim.t2 : 1.0, previousEnd);
  }
  if (closed == 1) {
    R8 angle = 0;
    I4 e = 0;
    if (ynvrvv(3, start, previousEnd, angle, e) != 0 || e != 0) return finish(20, ier::kMissingOrWrongType);
    if (angle > threshold) ++count;
  }
  finish(0, 0);
}

}  // extern "C"
