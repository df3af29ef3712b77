// The report of a Boolean: its work data base numbers migrated to model element numbers
// (migrtj, migrtj2), its edge records purged (purgetj), and the records written for a
// Boolean pass (istsui2) and for the operands at the end of the operation (istsui3).
//
// C linkage, arguments by reference, IER last; the result is 0 on success and 1 on failure.
// They feed and read the current report only through the glue (report/glue.h).
#pragma once

#include "platform/types.h"

extern "C" {

// ---- migration and purge ----
// Rewrites every record of the current report (those present on entry) so that its work
// faces and supports (kind 1) become model elements (kind 0): a face its IFJEL, else its
// IFJELO, else its proxy; a support its ISJEL.  A proxy is the record number plus
// 100000000 x mode: work faces that were merged get proxies tied to model faces by added
// absorption records.  mode 1 to 21 (IER 89 otherwise).  IER 36 table refused, 161 a work
// number outside its table, 256 a glue routine failed, or the element database's code.
I4 migrtj2(cI mode, I ier);
I4 migrtj(I ier);  // mode 1
// Inactivates every record whose first listed element is an edge (type 3).
I4 purgetj(I ier);

// ---- reporting of a Boolean result ----
// Compares the model faces and edges written for the faces of n work volumes with those
// they were loaded from, records the differences and marks the model elements accounted
// for in their work-zone words.  mode: 2 faces, 1 edges, 4 edges plus the creations of
// singled-out edges.  IER 161 a volume outside the VOL table, or the element database's
// code.
I4 istsui2(cI n, const I4 volumes[], cI mode, I ier);
// Records as erased every component (a face) of the operands whose work-zone word is 0,
// and with mode value 1 every component of those (an edge) whose word is 0; nothing
// without mode value 2.  The words must have been 0 when the operation started.
I4 istsui3(cI count1, const I4 list1[], cI count2, const I4 list2[], cI mode, I ier);

}  // extern "C"
