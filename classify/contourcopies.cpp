// Free-standing copies of a contour's members (ccvcla): a new line, canonical curve or
// general curve from each member's own records, with the sense in which it runs along the
// contour times the caller's mode; members too short to matter passed over.

#include <cmath>

#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLine = 246, kCurve = 247, kConic = 248;
constexpr R8 kShort = 0.001;

const std::byte* zone(I4 element, I4 z, I4* length = nullptr) {
  I4 address = 0, words = 0;
  if (adres1(element, z, address, words) != 0) return nullptr;
  if (length != nullptr) *length = words;
  return blk::zoneStart(address);
}

// Erases an element made here that is not handed to the caller.
void drop(I4 element) {
  I4 e = 0;
  if (element != 0) mbueff(element, e);
}

}  // namespace

extern "C" {

void ccvcla(cI contour, cI mode, I count, I4* numbers, I4* senses, I ier) {
  I4 stage = 0;
  ier = 0;
  count = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "CCVCLA;"};
  I4 pointer = 0, e = 0;
  if (giucnz(contour, pointer, e) != 0 || elemtype::resolvedType(pointer) != elemtype::kContour) {
    fail(2, ier::kMissingOrWrongType);
    return;
  }
  if (zone(pointer, 2) == nullptr) {
    fail(3, ier::kAddressNotFound);
    return;
  }
  I4 cursor = 0;
  for (;;) {
    I4 member = 0;
    const I4 end = mode == 1 ? lecchn(elemtype::kLinkComponents, pointer, cursor, member)
                             : lecchi(elemtype::kLinkComponents, pointer, cursor, member);
    if (end != 0 || member == 0 || member == pointer) return;  // a contour on no ring answers itself
    cursor = member;
    std::int8_t reversed = 0;
    ccvsen(pointer, member, reversed);
    I4 type = 0, subtype = 0;
    lectyp(member, type, subtype);
    I4 length2 = 0;
    const std::byte* z2 = zone(member, 2, &length2);
    if (z2 == nullptr) {
      fail(4, ier::kAddressNotFound);
      return;
    }
    I4 copy = 0, code = 0;
    if (type == kCurve) {
      const std::byte* z3 = zone(member, 3);
      if (z3 == nullptr) {
        fail(5, ier::kAddressNotFound);
        return;
      }
      const auto lim = rec::load<rec::CurveLimits>(z3);
      if (std::fabs((lim.firstArc + lim.t1) - (lim.lastArc + lim.t2)) < kShort) continue;
      if (defcrv(0, length2, z2, z3, 0, copy, code) != 0) {
        fail(6, code != 0 ? code : ier::kMissingOrWrongType);
        return;
      }
    } else if (type == kConic) {
      if (rec::f64w(z2, 6) == 0.0 && rec::f64w(z2, 7) == 0.0) continue;
      I4 support = 0;
      lecdpa(member, 0, 0, support);
      I4 supportType = 0, supportSubtype = 0;
      lectyp(support, supportType, supportSubtype);
      const bool plane = supportType == elemtype::kPlane || supportSubtype == elemtype::kSharedPlane;
      const bool duplicate = plane ? (lelovl(support) & 1) != 0 : (lptrok(support) & 1) == 0;
      I4 duplicated = 0;
      if (duplicate) {
        const std::int8_t yes = -1;
        if (dupels(support, yes, duplicated, code) != 0) {
          fail(9, code != 0 ? code : ier::kMissingOrWrongType);
          return;
        }
        support = duplicated;
      }
      if (defcan(0, reinterpret_cast<const R8*>(z2), support, 0, copy, code) != 0) {
        drop(duplicated);  // the support copied for a copy that was not made
        fail(7, code != 0 ? code : ier::kMissingOrWrongType);
        return;
      }
    } else if (type == kLine) {
      const std::byte* z3 = zone(member, 3);
      if (z3 == nullptr) {
        fail(8, ier::kAddressNotFound);
        return;
      }
      if (std::fabs(rec::f64w(z3, 1) - rec::f64w(z3, 2)) < kShort) continue;
      if (defln(0, reinterpret_cast<const R8*>(z2), reinterpret_cast<const R8*>(z3), 0, copy, code) != 0) {
        fail(9, code != 0 ? code : ier::kMissingOrWrongType);
        return;
      }
    } else {
      fail(10, ier::kMissingOrWrongType);
      return;
    }
    I4 number = 0;
    if (giurec(copy, number, e) != 0) {
      drop(copy);  // a copy without a number is not handed out
      fail(11, ier::kMissingOrWrongType);
      return;
    }
    ++count;
    numbers[count - 1] = number;
    senses[count - 1] = (reversed != 0 ? -1 : 1) * mode;
  }
}

}  // extern "C"
