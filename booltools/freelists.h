// The toolkit's free lists of edge (ARE) and point (PNT) records, which the work data base
// empties when it resets or restores its tables: declarations only.
#pragma once

#include "platform/types.h"

namespace bt {

extern I4 AreFreeList;
extern I4 PntFreeList;

}  // namespace bt
