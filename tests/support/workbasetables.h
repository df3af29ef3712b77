// The work tables an open work data base holds, which an operation that leaves the base
// open leaves by design.
#pragma once

#include <cstddef>
#include <set>

#include "platform/types.h"
#include "workbase/records.h"
#include "workbase/state.h"

namespace testsupport {

// The work tables the open work data base holds: its record tables, its result lists, the
// curve tables its pieces own and its integer record list.
inline std::size_t workBaseTables() {
  std::set<I4> handles;
  for (I4 e = 1; e <= kEntityCount; ++e)
    if (wb::table(Entity(e)).IRX != 0) handles.insert(wb::table(Entity(e)).IRX);
  const IsgLists& l = wb::isgLists;
  for (const IsgListDescriptor* d : {&l.BLO, &l.EXT, &l.VUV, &l.ZBL, &l.XYZ})
    if (d->handle != 0) handles.insert(d->handle);
  for (I4 z = 1; z <= l.ZBL.count; ++z)
    if (wb::zbl(z).IZIR != 0) handles.insert(wb::zbl(z).IZIR);
  if (wb::intRecordList.handle != 0) handles.insert(wb::intRecordList.handle);
  return handles.size();
}

}  // namespace testsupport
