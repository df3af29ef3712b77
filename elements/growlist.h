// Growth of the growable lists (GrowList, shared/growlist.h).
//
// C linkage, arguments by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Makes room for `needed` entries of a list whose entry k is item start + k of `area`
// (0: in the caller's fixed area until the first growth), with `margin` entries to spare
// when the host grants them.
I4 sorall(V area, GrowList& list, cI needed, cI margin, I ier);
// The same for a list whose entry k is item start + k - 1.
I4 soral2(V area, GrowList& list, cI needed, cI margin, I ier);

}  // extern "C"
