// Process-wide state that other operations consult: the modification bracket of the
// current model, the host's switch cell, and the registry of modifiable elements.
//
// C linkage, every argument by reference, IER last.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Opens the modification bracket: the model's flag element found or defined (not in a
// model of subtype 46), the flag set to 1 (modfan), autfon.  A refused definition: result
// 1, trace "SOFMOD  " with 1000 + IER.
I4 sofmod(I ier);
// Closes it: the flag back to 0 when it is set, then autfof.
void sogmod();

// The switch cell: mode 1 stores the value as the switch word, mode 2 answers it; other
// modes do nothing.
void swcxr1(cI mode, I value);
// Mode 1: with the switch on (low bit) stores the value, with it off clears both the
// stored value and the caller's; mode 2: the stored value when on, 0 when off.
void swcrep(cI mode, I value);

// The registry of (new, old) pairs of element numbers.  Modes: 0 free, 1 read out (each
// pair's new number, or its old one when the new is 0; into the caller's list, kind 2,
// grown by sorall over `base`), 2 register the list's numbers not yet held as an old
// number (as (e, e)), 3 empty, 4 renumber (entry j becomes pair j's new number where they
// differ; further entries registered), 5 commit (old := new where new is not 0), 6
// translate the list through the pairs in order, -1 dump on the standard output.  Other
// modes do nothing.  Refused growth: IER 36, trace "YTSMAR;", stage + 100 x IER.
void ytsmar(cI mode, V base, GrowList& list, I ier);

}  // extern "C"
