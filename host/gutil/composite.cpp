// Composite curves (type 12): the walk of their members with the records of each and the
// sense bit of the member's position (adsccv).

#include <cstdint>

#include "host.h"
#include "kinds.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using namespace k7gutil;

constexpr I4 kComposite = 12;
constexpr I4 kGiven = 0, kNoMore = 1;
constexpr I4 kMainZone = 2, kLimitsZone = 3;
constexpr I4 kLineKind = 1, kCurveKind = 2, kConicKind = 3;

struct Member {
  I4 member = 0, kind = 0, g = 0, l = 0, x = 0;
  bool reversed = false;
};

bool address(I4 element, I4 zone, I4& at) {
  I4 length = 0;
  return adres1(element, zone, at, length) == 0;
}

// The records of member p of the composite curve whose zone 2 (of `words` words) is z.
bool describe(I4 p, I4 element, const std::byte* z, I4 words, Member& m) {
  m.member = element;
  switch (kindOf(element).type) {
    case kLine:
      m.kind = kLineKind;
      if (!address(element, kMainZone, m.g) || !address(element, kLimitsZone, m.l)) return false;
      break;
    case kGeneralCurve:
      m.kind = kCurveKind;
      if (!address(element, kMainZone, m.g) || !address(element, kLimitsZone, m.l)) return false;
      break;
    case kCanonicalCurve: {
      m.kind = kConicKind;
      if (!address(element, kMainZone, m.g)) return false;
      m.l = m.g;
      I4 plane = 0, type = 0;
      if (recfon(element, plane, type) != 0 || !address(plane, kMainZone, m.x)) return false;
      break;
    }
    default:
      return false;
  }
  using C = rec::CompositeCurveRecord;
  m.reversed = C::senseByte(p) < std::size_t(words) * 8 && C::reversed(z, p);
  return true;
}

}  // namespace

extern "C" {

I4 adsccv(cI compositeCurve, cI cursor, I member, I kind, I w5, I g, I l, I w8, I x, I w10, I w11,
          std::int8_t& sense) {
  host::ensureInit();
  const I4 curve = compositeCurve, after = cursor;
  Member found;
  bool given = false;
  I4 zoneAddress = 0, words = 0;
  if (kindOf(curve).type == kComposite && adres1(curve, kMainZone, zoneAddress, words) == 0) {
    const std::byte* z = blk::zoneStart(zoneAddress);
    // Walk the ring to the member after the cursor, counting positions.
    I4 p = 0, next = 0;
    bool passed = after == 0;
    while (!given && lecchn(kGeometryLink, curve, next, next) == 0) {
      ++p;
      if (passed) {
        given = describe(p, next, z, words, found);
        if (!given) break;
      } else if (next == after) {
        passed = true;
      }
    }
  }
  if (!given) found = Member{};
  member = found.member;
  kind = found.kind;
  g = found.g;
  l = found.l;
  x = found.x;
  w5 = w8 = w10 = w11 = 0;
  sense = found.reversed ? std::int8_t(-1) : std::int8_t(0);
  return given ? kGiven : kNoMore;
}

}  // extern "C"
