// The surface patch buffer: one PatchRecord of a patch surface moved between the surface's
// record and the shared block utili4, where the host's geometry works on it.  A load fills
// the buffer (header counts, the patch box in doubles, the poles on a 21 x 21 grid per
// coordinate); a write-back rebuilds the patch from it.  The word P where the patch begins
// is kept from one call to the next: biscar and discar work on the patch of the previous
// call (the caller passes the same array again).
//
// C linkage, every argument by reference; no status.  A patch of more than 21 poles along
// u or v does not fit the buffer: its load is refused (nothing loaded, the buffer's load
// mark cleared, later write-backs do nothing until the next load), and a write-back of a
// buffer whose counts exceed 21 is refused; both are traced with the entry's name.
#pragma once

#include "platform/types.h"

extern "C" {

void faicar(V surfaceRecord, cI i, cI j);  // load patch (i, j) of the surface
void faica1(V patch);                      // load the patch given directly
void tercar(V surfaceRecord, cI i, cI j);  // full write-back into patch (i, j)
void cafait(V patch);                      // full write-back into the patch given directly
void cafhea(V patch);                      // write-back of its header only
void biscar(V array);                      // full write-back at the previous call's patch
void discar(V array);                      // its first two header words only

}  // extern "C"
