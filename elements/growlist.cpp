// sorall and soral2: growth of a GrowList with a margin, retried without it.

#include "elements/growlist.h"

#include <algorithm>
#include <limits>

#include "platform/sysserv.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "shared/types.h"

extern "C" {

I4 sorall(V area, GrowList& list, cI needed, cI margin, I ier) {
  ier = 0;
  I4 stage = 0;
  if (list.capacity < 0 || list.count < 0) {
    stage = 1;
  } else if (list.capacity >= needed) {
    return 0;
  } else {
    const bool fixedArea = list.handle == 0;
    const I4 oldStart = list.start;
    const I4 oldCapacity = list.capacity;
    // A negative margin would leave less room than asked for; a margin that overflows is
    // not asked for.
    const I8 withMargin = I8(needed) + std::max<I4>(margin, 0);
    const I4 first = withMargin > std::numeric_limits<I4>::max() ? needed : static_cast<I4>(withMargin);
    I4 position = 0, handle = list.handle;
    I4 granted = first;
    if (altes(area, list.kind, first, position, handle) != 0) {
      granted = needed;
      // Asking again for the same size cannot succeed where the first request failed.
      if (first == needed || altes(area, list.kind, needed, position, handle) != 0) stage = 2;
    }
    if (stage == 0) {
      list.handle = handle;
      list.capacity = granted;
      list.start = position - 1;
      if (fixedArea && list.count > 0) {
        const I8 size = growlist::entryBytes(list);
        const I4 kept = std::min(list.count, oldCapacity);
        auto* base = static_cast<std::byte*>(area);
        work::copyBytes(base + I8(oldStart) * size, kept * size, base + I8(list.start) * size);
      }
      return 0;
    }
  }
  ier = ier::kAllocationRefused;
  trace::failure(stage, "SORALL  ");
  return 1;
}

I4 soral2(V area, GrowList& list, cI needed, cI margin, I ier) {
  --list.start;
  const I4 result = sorall(area, list, needed, margin, ier);
  ++list.start;
  if (result != 0) {
    trace::failure(1, "SORAL2;");
    return 1;
  }
  return 0;
}

}  // extern "C"
