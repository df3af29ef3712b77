// Exported routines of the solid construction.  So far only the split tool that the
// Boolean's operand-list wrapper calls.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"

extern "C" {

// The split tool of element (pointer): a solid standing for a plane, limited surface or
// face, out in tool (pointer).  Least form: a face becomes a skin of that face alone;
// planes and limited surfaces are refused with IER 999 (trace 8999), any other type with
// IER 27 (trace 8027).  Trace "SPLTRX  ", stage x 1000 + IER.
I4 spltrxf(cI element, I tool, I ier);

}  // extern "C"
