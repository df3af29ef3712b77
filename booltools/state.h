// Process-wide state of the toolkit kept in the library's own storage: the heads of the
// released-record lists, the debug switches, the two mode words and the failure element
// list; and the growth of a work table that the record makers share.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "workbase/records.h"
#include "booltools/freelists.h"
#include "workbase/state.h"

namespace bt {

// Heads of the lists of released ARE and PNT records (0: empty).  A released ARE links to the
// next through IAJEL, a released PNT through I4PSUI.

inline constexpr int kDebugSwitches = 8;
// Switches 1 to 8 at DebugSwitchTable[0..7]; set by the host through toudiss.
extern I4 DebugSwitchTable[kDebugSwitches];
inline I4 debugSwitch(int k) { return DebugSwitchTable[k - 1]; }

extern I4 modeWords[2];

// The elements of the first failure of a Boolean run, kept after the call for the host;
// emptied at the start of every run.  The table's handle is also noted in the host's named
// area "ISTERW1 ", so that a table of a host emptied since is forgotten, never freed.
struct FailureElementList {
  I4 taken;     // 1 once isterw1 has been called since the last reset
  I4 mode;      // 1 seam chain, 2 face pair; 0 when empty
  I4 countA;
  I4 countB;
  I4 value;
  I4 start;     // data word of the entries' table
  I4 handle;    // its allocation handle; 0 none
  I4 capacity;  // entries the table holds
};
static_assert(sizeof(FailureElementList) == 32);
static_assert(offsetof(FailureElementList, taken) == 0 && offsetof(FailureElementList, mode) == 4 &&
              offsetof(FailureElementList, countA) == 8 && offsetof(FailureElementList, countB) == 12 &&
              offsetof(FailureElementList, value) == 16 && offsetof(FailureElementList, start) == 20 &&
              offsetof(FailureElementList, handle) == 24 && offsetof(FailureElementList, capacity) == 28);

extern FailureElementList failureElements;

// Raises the capacity of table e to `capacity` records (nothing when it holds that many),
// keeping its records; DOM and VOL leave `topolo` the first time.  The capacity word is
// raised only when the host grants the room; false when it refuses.
bool growTable(Entity e, I8 capacity);

using wb::grownCapacity;

}  // namespace bt
