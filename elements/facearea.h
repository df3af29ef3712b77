// Face area: the area enclosed by a face's largest loop less the areas of its other loops.
#pragma once

#include "platform/types.h"

extern "C" {

// `face` is an element pointer.  IER 202 when the face has no loop table, 27 when its
// loop table counts more edges than the face has (or a negative count), 36 when a work
// table is refused; otherwise the IER of the loop integration.  No trace.
I4 airfac(cI face, R area, I ier);

}  // extern "C"
