// GrowList: the five-word descriptor of a growable list whose entries live in a work table
// of the host's memory or, until it first grows, in a fixed area of the caller.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct GrowList {
  I4 handle;    // allocation handle of the work table; 0 while the list has none
  I4 start;     // position of the entries in the caller's reference area
  I4 capacity;  // entries the list can hold
  I4 count;     // entries in use (maintained by the caller)
  I4 kind;      // entry size: 2^kind bytes for kind >= 0, -kind bytes otherwise
};
static_assert(sizeof(GrowList) == 20);
static_assert(offsetof(GrowList, handle) == 0 && offsetof(GrowList, start) == 4 &&
              offsetof(GrowList, capacity) == 8 && offsetof(GrowList, count) == 12 &&
              offsetof(GrowList, kind) == 16);

namespace growlist {

// Bytes of one entry: 2^kind for kinds 0 to 3, -kind below 0; 0 for a kind above 3, for
// which the host gives no table.
inline I8 entryBytes(const GrowList& list) {
  if (list.kind > 3) return 0;
  return list.kind >= 0 ? I8{1} << list.kind : -I8(list.kind);
}

// Entry k (from 1) of a list grown by sorall: item start + k of the reference area.
template <class T>
T& entry(void* area, const GrowList& list, I4 k) {
  return *reinterpret_cast<T*>(static_cast<std::byte*>(area) + (I8(list.start) + k - 1) * entryBytes(list));
}

// Entry k of a list under the other convention (soral2, or a table asked of the host
// directly): item start + k - 1.
template <class T>
T& entryAtPosition(void* area, const GrowList& list, I4 k) {
  return *reinterpret_cast<T*>(static_cast<std::byte*>(area) + (I8(list.start) + k - 2) * entryBytes(list));
}

}  // namespace growlist
