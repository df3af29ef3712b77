// The upper bound of the pieces a list of profile elements can yield (prxmjo): a line 1, a
// canonical curve 2, a general curve its arcs (or the arcs its restriction spans, when more),
// a contour the sum over its members.

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLineElement = 2, kCurveElement = 3, kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kCounted = 24, kCountedSubtypeA = 103, kCountedSubtypeB = 3;

// The arcs of a general curve, or the arcs its restriction spans when that is more (a range
// wrapped past the last arc of a closed curve gives one piece more than the curve has arcs).
I4 arcCount(I4 curve) {
  I4 length = 0, arcs = 0, limits = 0, subtype = 0, count = 0;
  adrcrb(curve, length, arcs, limits, subtype, count);
  I4 g = curve;
  if (elemtype::resolvedType(curve) != kCurve) lecchn(elemtype::kLinkComponents, curve, 0, g);
  I4 address = 0, words = 0;
  if (g != 0 && adres1(g, 3, address, words) == 0) {
    const auto range = rec::load<rec::CurveLimits>(blk::zoneStart(address));
    if (range.lastArc >= range.firstArc && range.lastArc - range.firstArc + 1 > count)
      count = range.lastArc - range.firstArc + 1;
  }
  return count;
}

}  // namespace

extern "C" {

void prxmjo(const I4* elements, cI count, I bound, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  bound = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXMJO; "};
  for (I4 k = 0; k < count; ++k) {
    const I4 element = elements[k];
    I4 type = 0, subtype = 0;
    lectyp(element, type, subtype);
    if (type == elemtype::kIndirection) type = subtype;
    switch (type) {
      case kLineElement:
      case kLine:
        bound += 1;
        break;
      case kCurve:
        bound += arcCount(element);
        break;
      case kConic:
        bound += 2;
        break;
      case kCurveElement: {
        I4 geometry = 0;
        if (lecchn(elemtype::kLinkComponents, element, 0, geometry) != 0) {
          fail(1, ier::kAddressNotFound);
          return;
        }
        const I4 g = elemtype::lectypRaw(geometry);
        // The arcs of the geometric element; another geometry counts as a line.
        bound += g == kCurve ? arcCount(geometry) : g == kConic ? 2 : 1;
        break;
      }
      case elemtype::kContour:
        for (I4 cursor = 0, member = 0; lecchn(elemtype::kLinkComponents, element, cursor, member) == 0;
             cursor = member) {
          const I4 m = elemtype::lectypRaw(member);
          if (m == kLine) {
            bound += 1;
          } else if (m == kCurve) {
            bound += arcCount(member);
          } else if (m == kConic) {
            bound += 2;
          } else {
            fail(2, ier::kMissingOrWrongType);
            return;
          }
        }
        break;
      case kCounted: {
        if (subtype != kCountedSubtypeA && subtype != kCountedSubtypeB) {
          fail(2, ier::kMissingOrWrongType);
          return;
        }
        I4 address = 0, length = 0;
        if (adres1(element, 2, address, length) != 0) {
          fail(3, ier::kAddressNotFound);
          return;
        }
        bound += rec::i16at(blk::zoneStart(address), 0);
        break;
      }
      default:
        fail(2, ier::kMissingOrWrongType);
        return;
    }
  }
}

}  // extern "C"
