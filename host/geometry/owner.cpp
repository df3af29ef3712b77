// Owner lookup through the element store's index of zone blocks.

#include "geometry/owner.h"

#include "cdb_internal.h"
#include "platform/cdb.h"

namespace geo {

std::optional<Owner> whoOwns(const void* address) {
  const auto o = cdb::zoneOwning(address);
  if (!o) return std::nullopt;
  I4 type = 0, subtype = 0;
  lectyp(o->element, type, subtype);
  return Owner{o->element, o->zone, type};
}

}  // namespace geo
