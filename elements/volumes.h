// Anchor point of a new element made of other elements.
//
// C linkage, every argument by reference, IER last; no function value.
#pragma once

#include "platform/types.h"

extern "C" {

// The mean of the anchor points (words 2 to 4 of zone 4) of those of the n elements that
// have a text zone; when none has, a point on the first element, a face (facpt, whose IER
// it leaves).  IER 27 when n is below 1.
void voltxt(cI n, const I4* elements, R8* point, I ier);

}  // extern "C"
