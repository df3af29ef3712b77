// Edge sharpness codes (EdgeSharpCode, stored as the colour of an element's visual
// attribute word) and the visual attributes of the faces of a solid's exact resolved form.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure,
// unless said.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Mode 2 writes codes[i] into the colour of element i; any other mode reads the colours
// into codes and normalises them (mode 1: 124 -> 127, 125 -> 126; mode 4: 124 -> 126,
// 125 -> 127).  Trace "SOACVF; ".
I4 soacvf(const I4* elements, cI n, cI mode, I4* codes, I ier);
// Visual standards (zone 172) of an element: kind 1 the iso value into values[0], kind 3
// the two iso parameters (floats) into values[0..1].  IER 27 and result 1 (traced "SOCLDH  ")
// when the zone is missing or not 2 words long.
I4 socldh(cI element, cI kind, I4* values, I ier);
// ParentFaceEntries (parent element number, face element number) of the faces of the
// solid's exact form, sorted by parent; list kind 3, entry k at item start + k of `base`.
void sorfcf(cI solid, V base, GrowList& list, I ier);
// sorfcf, then the iso lines of each parent's faces with the parent's visual standards.
void sohafs(cI solid, V base, GrowList& list, I ier);
// sohafs, then the EdgeSharpCodes of the edges between the faces of each part of the form.
I4 sohafa(cI solid, I ier);

}  // extern "C"
