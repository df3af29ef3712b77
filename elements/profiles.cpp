// Contour groups of profile elements: soclce / soclpg (one body, two entries), soclpgt,
// sonscp.

#include "elements/profiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"

namespace {

// Lists the contours and curves of profile elements and counts the curves of a contour. Both
// subtype-24 entries share one body, where the entry value selects which outputs are used; the
// entry for subtypes 4 and 10 follows the same course with another record layout. The part counts
// in the profile's zone record are checked against the element's own number of parts before any
// part is read. A list gets its new count only after its entries are written, so a failure while a
// list is being enlarged leaves that count at 0.
constexpr I4 kProfile = 255, kContour = 12, kIndirection = 232;
constexpr I4 kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kProfileZone = 14, kLinkMembers = 122;
constexpr I4 kEntryGroup = 1, kEntryCount = 4;
constexpr I4 kStaticWork = 20;

using elemtype::resolvedType;

// Room for `needed` entries: a list too small gives its table back and takes a new one of
// exactly that size.  A list large enough is used where it is.
bool fit(V base, GrowList& list, I4 needed) {
  // Old entries are not carried over when the list grows, so callers must fill it completely
  // afterwards.
  list.kind = 2;
  if (list.capacity >= needed) return true;
  if (list.handle != 0) detes(list.handle);
  // Cleared before the new request, so that a refusal leaves an empty list and not the handle of a
  // table already given back.
  list.handle = 0;
  list.capacity = 0;
  I4 position = 0, handle = 0;
  if (altes(base, 2, needed, position, handle) != 0) return false;
  list.handle = handle;
  list.start = position;
  list.capacity = needed;
  return true;
}

I4& item(V base, const GrowList& list, I4 k) { return growlist::entryAtPosition<I4>(base, list, k); }

// The zone-14 record of a profile, with its length in bytes; nullptr when absent.
const std::byte* profileRecord(I4 profile, std::size_t& bytes) {
  // The length is in 8-byte words: a record of 3 words gives 24 bytes.
  I4 address = 0, length = 0;
  if (adres1(profile, kProfileZone, address, length) != 0 || length < 1) return nullptr;
  bytes = 8 * std::size_t(length);
  return blk::zoneStart(address);
}

// The group's contour count as listed (at least 1) and the sum of their part counts; false
// when the record is too short for them or a count is negative.
template <class Parts>
bool groupSizes(I4 contours, std::size_t lastByte, std::size_t bytes, Parts parts, I4& listed, I4& sum) {
  // A record with a contour count of 0 still has one part count read. Part counts take two bytes,
  // so with the last one at byte 30 the record must hold at least 32 bytes.
  listed = std::max(contours, 1);
  if (lastByte + 2 > bytes) return false;
  sum = 0;
  for (I4 k = 1; k <= listed; ++k) {
    const I4 p = parts(k);
    if (p < 0) return false;
    sum += p;
  }
  return true;
}

// The pointers belonging to the other entry are null and must not be touched, which is why each
// use of an output depends on the entry. Outputs are cleared before the first check, so a refused
// profile leaves zeros.
I4 groupBody(I4 entry, cI profile, cI mode, I4* flag, I4* contours, V sizesBase, GrowList* sizes, V curvesBase,
             GrowList* curves, I4* count, I ier) {
  ier = 0;
  if (entry == kEntryGroup) {
    *flag = 0;
    *contours = 0;
    sizes->count = 0;
    curves->count = 0;
  } else {
    *count = 0;
  }
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "SOCLPG ;");
    return I4{1};
  };
  I4 type = 0, subtype = 0;
  lectyp(profile, type, subtype);
  if (type != kProfile || (subtype != 4 && subtype != 6 && subtype != 8 && subtype != 10 && subtype != 24))
    return fail(1, 27);
  if (mode < 1 || mode > 3) return fail(2, 27);
  if (subtype != 24) return 0;
  using P = rec::GroupedProfile;
  std::size_t bytes = 0;
  const std::byte* z = profileRecord(profile, bytes);
  if (z == nullptr || bytes < P::contoursByte(2) + 4) return fail(3, 186);  // words 26 and 30 give the skips
  const I4 group = mode;
  const I4 n = P::contours(z, group);
  I4 listed = 0, sum = 0;
  if (!groupSizes(n, P::partsByte(group, std::max(n, 1)), bytes, [&](I4 k) { return P::parts(z, group, k); }, listed,
                  sum))
    return fail(3, 186);
  // Parts of the groups are stored one after the other. If the groups before this one hold 5 parts
  // and this one 3, its parts are at positions 6 to 8.
  const I4 skip = P::partsBefore(z, group);
  // Flag and closure are taken by value here, since z must not be used again once the lists have
  // been enlarged.
  const I4 groupFlag = P::group3Flag(z);
  const I4 closure = P::closure(z);
  I4 parts = 0;
  lectp0(profile, parts);

  if (entry == kEntryCount) {
    // More parts than skip + sum is normal, because later groups may follow this one.
    if (parts < skip + sum) return fail(7, 506);
    for (I4 position = skip + 1; position <= skip + sum; ++position) {
      I4 part = 0;
      lecpar(profile, position, part, 0);
      // A contour part adds its curves of non-zero extent and another part adds 1: a line and a
      // contour of four such curves give 5.
      if (resolvedType(part) == kContour) {
        I4 c = 0, e = 0;
        if (sonscp(part, c, e) != 0) return fail(6, e);
        *count += c;
      } else {
        *count += 1;
      }
    }
  } else {
    if (group == 3) {
      *flag = groupFlag;
      // A zero flag means that group 3 is absent. The call succeeds with no contours and with both
      // lists empty.
      if (groupFlag == 0) return 0;
    }
    *contours = n;
    // The sizes words are copied before anything else is taken: the record may move.
    std::vector<I4> sizeWords(static_cast<std::size_t>(listed));
    for (I4 k = 1; k <= listed; ++k) sizeWords[std::size_t(k - 1)] = P::parts(z, group, k);
    if (!fit(sizesBase, *sizes, listed)) return fail(4, 36);
    for (I4 k = 1; k <= listed; ++k) item(sizesBase, *sizes, k) = sizeWords[std::size_t(k - 1)];
    sizes->count = listed;
    if (parts < skip + sum) return fail(7, 506);
    if (!fit(curvesBase, *curves, sum)) return fail(5, 36);
    for (I4 j = 1; j <= sum; ++j) lecpar(profile, skip + j, item(curvesBase, *curves, j), 0);
    curves->count = sum;
    if (group == 1) *flag = 1;
    // Group 1 always reports 1, group 2 reports 1 only for closure 1, and group 3 has already
    // passed on its own flag.
    if (group == 2) *flag = closure == 1 ? 1 : 0;
  }

  // Flag values 1 and 2 are the accepted ones for group 3. With another value the group must be
  // empty, and the flag is then stored as 0; if it has curves the call fails with 186. A flag of 0
  // gets here from the count entry alone.
  if (group == 3 && groupFlag != 1 && groupFlag != 2) {
    const bool empty = entry == kEntryGroup ? curves->count == 0 : *count == 0;
    if (!empty) return fail(7, 186);
    // The reset goes through the element database, as any change to a model record.
    I4 address = 0, length = 0;
    // The address is looked up again because enlarging the lists may have moved the record.
    if (adres1(profile, kProfileZone, address, length) != 0) return fail(3, 186);
    // Number, from 1, of the 8-byte word that holds the flag: a flag at byte 17 would be in word
    // 17 / 8 + 1 = 3.
    constexpr I4 kFlagWord = I4(P::kGroup3FlagByte / 8) + 1;
    std::uint64_t head[kFlagWord];
    // The record is copied from its start so that the setter finds the flag at its usual offset.
    // Only the last copied word is written back, with its other bytes unchanged.
    std::memcpy(head, blk::zoneStart(address), sizeof head);
    P::setGroup3Flag(head, 0);
    if (modat8(profile, kProfileZone, kFlagWord, 1, &head[kFlagWord - 1]) != 0) return fail(8, 36);
  }
  return 0;
}

}  // namespace

extern "C" {

I4 soclce(cI profile, cI mode, I count, I ier) {
  return groupBody(kEntryCount, profile, mode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, ier);
}

I4 soclpg(cI profile, cI mode, I flag, I contours, V sizesBase, GrowList& sizes, V curvesBase, GrowList& curves,
          I ier) {
  return groupBody(kEntryGroup, profile, mode, &flag, &contours, sizesBase, &sizes, curvesBase, &curves, nullptr,
                   ier);
}

I4 soclpgt(cI profile, cI, I flag, I contours, V sizesBase, GrowList& sizes, V curvesBase, GrowList& curves,
           I ier) {
  ier = 0;
  flag = 0;
  contours = 0;
  sizes.count = 0;
  curves.count = 0;
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "SOCLPGT ;");
    return I4{1};
  };
  I4 type = 0, subtype = 0;
  lectyp(profile, type, subtype);
  if (type != kProfile) return fail(1, 27);
  if (subtype != 4 && subtype != 10) return fail(2, 27);
  using P = rec::ContourProfile;
  std::size_t bytes = 0;
  const std::byte* z = profileRecord(profile, bytes);
  if (z == nullptr) return fail(3, 186);
  const I4 n = P::contours(z, subtype);
  I4 listed = 0, sum = 0;
  // The part counts follow the contour count, two bytes each, so for three contours the last one
  // is 6 bytes further on.
  if (!groupSizes(n, P::contoursByte(subtype) + 2 * std::size_t(std::max(n, 1)), bytes,
                  [&](I4 k) { return P::parts(z, subtype, k); }, listed, sum))
    return fail(3, 186);
  contours = n;
  std::vector<I4> sizeWords(static_cast<std::size_t>(listed));
  for (I4 k = 1; k <= listed; ++k) sizeWords[std::size_t(k - 1)] = P::parts(z, subtype, k);
  if (!fit(sizesBase, sizes, listed)) return fail(4, 36);
  for (I4 k = 1; k <= listed; ++k) item(sizesBase, sizes, k) = sizeWords[std::size_t(k - 1)];
  sizes.count = listed;
  I4 parts = 0;
  lectp0(profile, parts);
  // Equality is required here, unlike in the subtype-24 body, because no other group shares the
  // parts of these profiles.
  if (parts != sum) return fail(7, 506);
  if (!fit(curvesBase, curves, sum)) return fail(5, 36);
  for (I4 j = 1; j <= sum; ++j) lecpar(profile, j, item(curvesBase, curves, j), 0);
  curves.count = sum;
  flag = 1;
  return 0;
}

// Walks the ring of elements linked to the contour and measures each line, conic or curve by its
// type. The fixed work array serves curves of up to 20 arcs; a table taken for a longer one is
// given back through finish on success and failure alike.
I4 sonscp(cI contour, I count, I ier) {
  static R8 fixedWork[kStaticWork];
  count = 0;
  ier = 0;
  I4 capacity = kStaticWork, position = 0, handle = 0;
  R8* work = fixedWork;
  auto finish = [&](I4 result) {
    if (handle != 0) detes(handle);
    return result;
  };
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "SONSCP ;");
    return finish(1);
  };
  // The record of a zone when it holds at least `words` words.
  auto record = [](I4 curve, I4 zone, I4 words) -> const std::byte* {
    I4 address = 0, length = 0;
    if (adres1(curve, zone, address, length) != 0 || length < words) return nullptr;
    return blk::zoneStart(address);
  };
  const I4 c = contour;
  for (I4 cursor = 0;;) {
    I4 curve = 0;
    // The ring closes on the contour itself, so meeting it again ends the walk. A nonzero status
    // also ends it, without an error.
    if (lecchn(kLinkMembers, c, cursor, curve) != 0 || curve == 0 || curve == c) break;
    // Advanced before the type is looked at, so that skipping an element of another type below
    // still moves the walk forward.
    cursor = curve;
    R8 extent = 0;
    const I4 type = resolvedType(curve);
    if (type == kLine) {
      const std::byte* z3 = record(curve, 3, 2);
      if (z3 == nullptr) return fail(1, 202);
      extent = std::fabs(rec::f64w(z3, 1) - rec::f64w(z3, 2));
    } else if (type == kConic) {
      const std::byte* z2 = record(curve, 2, rec::CanonicalCurveRecord::kWords);
      if (z2 == nullptr) return fail(1, 202);
      const auto r = rec::load<rec::CanonicalCurveRecord>(z2);
      // The extent is a difference of parameters, not an arc length; the same holds for lines and
      // for curves limited to one arc.
      extent = std::fabs(r.t1 - r.t2);
    } else if (type == kCurve) {
      const std::byte* z3 = record(curve, 3, rec::CurveLimits::kWords);
      if (z3 == nullptr) return fail(1, 202);
      const auto limits = rec::load<rec::CurveLimits>(z3);
      if (limits.firstArc == limits.lastArc) {
        // Both limits lie on the same arc, so their parameters can be subtracted directly. Across
        // several arcs they cannot, and longa works from the two records.
        extent = std::fabs(limits.t1 - limits.t2);
      } else {
        const std::byte* z2 = record(curve, 2, 1);
        if (z2 == nullptr) return fail(1, 202);
        const I4 need = std::max(limits.lastArc - limits.firstArc + 1, 1);
        if (need > capacity) {
          // Thirty extra entries are taken: a curve of 21 arcs gets 51, and later curves of up to
          // 51 arcs use the same table.
          if (altes(blk::data().base, 3, need + 30, position, handle) != 0) return fail(2, 36);
          capacity = need + 30;
          work = &blk::tableItem<R8>(blk::data().base, position, 1);
        }
        z2 = record(curve, 2, 1);  // the host memory may have moved
        z3 = record(curve, 3, rec::CurveLimits::kWords);
        extent = longa(z2, z3, work);
      }
    } else {
      continue;
    }
    if (extent > blk::TOL(2)) ++count;
  }
  return finish(0);
}

}  // extern "C"
