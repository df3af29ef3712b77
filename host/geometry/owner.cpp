// Owner lookup through the element store's zone maps.

#include "geometry/owner.h"

#include <cstdint>

#include "cdb_internal.h"
#include "platform/cdb.h"

namespace geo {

std::optional<Owner> whoOwns(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  std::optional<Owner> found;
  cdb::forEachLive([&](I4 element) {
    if (found) return;
    for (I4 z = 1; z <= 255 && !found; ++z) {
      I4 words = 0;
      const std::byte* start = cdb::zone(element, z, words);
      if (!start || words <= 0) continue;
      const auto s = reinterpret_cast<std::uintptr_t>(start);
      if (a >= s && a < s + std::uintptr_t(words) * 8) {
        I4 type = 0, subtype = 0;
        lectyp(element, type, subtype);
        found = Owner{element, z, type};
      }
    }
  });
  return found;
}

}  // namespace geo
