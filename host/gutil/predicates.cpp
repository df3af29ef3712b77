// Plane lookup and element predicates: shared planes of subtype 24 equal to a record,
// the store's flags, ghost mode, the checked conversion of element numbers and the count of
// a model's elements of one type.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "cdb_internal.h"
#include "host.h"
#include "kinds.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using namespace k7gutil;

constexpr I4 kUnknownNumber = 14;
constexpr I4 kWrongType = 27;
constexpr R8 kRecordTolerance = 1e-12;  // iadp24, relative to max(1, |value|)
constexpr R8 kAxisTolerance = 1e-9;     // iadpeq

I4 logical(bool b) { return b ? kLogicalTrue : kLogicalFalse; }

// The tolerance is absolute while |b| is at most 1 and grows with |b| beyond that: 1e-12 becomes
// 1e-9 at b = 1000. The scale comes from b alone, so the reference value belongs in second place.
// A NaN on either side compares as not near.
bool near(R8 a, R8 b, R8 tolerance) { return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b)); }

bool near(const rec::Point3& a, const rec::Point3& b, R8 tolerance) {
  for (std::size_t k = 0; k < 3; ++k)
    if (!near(a[k], b[k], tolerance)) return false;
  return true;
}

R8 distance(const rec::Point3& a, const rec::Point3& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The first permanent plane of subtype 24, in creation order, whose record satisfies `same`.
template <class Same>
I4 sharedPlane(Same same) {
  I4 found = 0;
  cdb::forEachLive([&](I4 p) {
    // The walk has no early exit here, so this test makes the remaining visits do nothing and
    // keeps the first match. A result of 0 means that no plane matched.
    if (found != 0) return;
    I4 type = 0, subtype = 0;
    lectyp(p, type, subtype);
    if (type != kPlane || subtype != kSharedPlaneSubtype || cdb::flags(p).temporary) return;
    I4 words = 0;
    const std::byte* z = cdb::zone(p, 2, words);
    // A zone that is absent or shorter than a plane record is passed over, since the load below
    // would read beyond its end.
    if (z == nullptr || words < rec::PlaneRecord::kWords) return;
    if (same(rec::load<rec::PlaneRecord>(z))) found = p;
  });
  return found;
}

}  // namespace

extern "C" {

// Returns the matching plane's element number, or 0. The origin is compared coordinate by
// coordinate with the same relative tolerance as the axes.
I4 iadp24(const R8* planeRecord) {
  host::ensureInit();
  const auto given = rec::load<rec::PlaneRecord>(planeRecord);
  return sharedPlane([&](const rec::PlaneRecord& q) {
    return near(q.origin(), given.origin(), kRecordTolerance) && near(q.u(), given.u(), kRecordTolerance) &&
           near(q.v(), given.v(), kRecordTolerance);
  });
}

// Differs from iadp24 in the origin test, an absolute straight-line distance of at most TOL(2)
// that does not grow with the coordinates. The axes are still compared component by component.
I4 iadpeq(const R8* planeRecord) {
  host::ensureInit();
  const auto given = rec::load<rec::PlaneRecord>(planeRecord);
  const R8 tolerance = blk::TOL(2);
  return sharedPlane([&](const rec::PlaneRecord& q) {
    return distance(q.origin(), given.origin()) <= tolerance && near(q.u(), given.u(), kAxisTolerance) &&
           near(q.v(), given.v(), kAxisTolerance);
  });
}

I4 lptrok(cI support) {
  host::ensureInit();
  const cdb::Flags f = cdb::flags(support);
  return logical(f.live && !f.temporary);
}

I4 lelapp(cI element) {
  host::ensureInit();
  const cdb::Flags f = cdb::flags(element);
  return logical(f.live && f.mayServePermanent);
}

I4 recapp(cI surface) {
  host::ensureInit();
  const I4 p = surface;
  const cdb::Flags f = cdb::flags(p);
  // The kind is looked up last, so only for an element already known to be live and permanent.
  return logical(f.live && !f.temporary && kindOf(p).type == kLimitedSurface);
}

I4 tstfan() {
  host::ensureInit();
  return logical(cdb::ghostMode());
}

// Any non-zero value switches the mode on; the return is 0 either way.
I4 modfan(cI value) {
  host::ensureInit();
  cdb::setGhostMode(value != 0);
  return 0;
}

// Converts the number with giucnz, then checks the element's type against the accepted list. Both
// failures return 1 with pointer 0, and ier tells them apart: 14 when the conversion fails, 27
// when the type is refused.
I4 giucnt(cI number, cI typeCount, cI types, cI resolve, cI /*spare*/, I pointer, I ier) {
  host::ensureInit();
  const I4 n = number, count = typeCount, resolving = resolve;
  // The argument is the first of typeCount consecutive words, so its address serves as the list.
  const I4* accepted = &types;
  const auto acceptedType = [&](I4 t) {
    // A count of zero or less accepts no type and keeps std::find from running over an invalid
    // range.
    return count > 0 && std::find(accepted, accepted + count, t) != accepted + count;
  };
  I4 p = 0, conversion = 0;
  if (giucnz(n, p, conversion) != 0) {
    pointer = 0;
    ier = kUnknownNumber;
    return 1;
  }
  I4 type = 0, subtype = 0;
  lectyp(p, type, subtype);
  // With resolve equal to 1 an indirection also passes when its subtype is in the list. The caller
  // still receives the indirection's own pointer, not that of another element.
  if (!acceptedType(type) && !(resolving == 1 && type == kIndirection && acceptedType(subtype))) {
    pointer = 0;
    ier = kWrongType;
    return 1;
  }
  pointer = p;
  ier = 0;
  return 0;
}

// The return value is the count itself, the same as in the output, and not a status.
I4 nomels(cI model, I count, cL /*flag*/, cI type, cI subtype) {
  host::ensureInit();
  const I4 m = model, t = type, st = subtype;
  I4 n = 0;
  cdb::forEachLive([&](I4 p) {
    I4 pt = 0, ps = 0, pm = 0;
    lectyp(p, pt, ps);
    // The owning model is asked for only once type and subtype match, and an element for which
    // rececc fails is not counted.
    if (pt == t && ps == st && rececc(p, pm) == 0 && pm == m) ++n;
  });
  count = n;
  return n;
}

}  // extern "C"
