// Exported routines of the Boolean driver and seam.  So far only the record-level service
// the toolkit calls.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"

extern "C" {

// Takes edge e out of its loop: its neighbours are linked to each other, a loop that began
// with it begins with its successor (0 when it was alone), and e is left linked to itself
// with loop 0.  The first argument is not read.  IER 161 for e outside ARE (trace 16101).
I4 isbdch(cV unused, cI e, I ier);

}  // extern "C"
