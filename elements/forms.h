// Resolved forms of solids: the exact resolved form element (a VEL of subtype 1 on the
// solid's chain link 122), the walk and count of a solid's form faces, the addition of a
// face to an exact form, the transformation of a form element, and the orientation and
// skin of the n-th face of a volume, skin, explicit boundary or VEL.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure
// (after the trace), unless said.  Elements are element pointers.
#pragma once

#include "platform/types.h"

extern "C" {

// A new, empty exact resolved form in the current model, chained on link 122 to the solid
// (type 16 or 17, 232 resolved) when solid is not 0.  Trace "DEFBRP  ", stage x 1000 + IER.
I4 defbrp(cI solid, I form, I ier);

// (L) The element holds, or is, an exact resolved form.  Never fails.
I4 lvisvl(cI element);

// Mode: -1 decide (written back), 0 chained form, 1 exact form.
I4 sofrna(cI element, I mode, I count, I ier);
I4 solnfr(cI element, I count, I ier);
I4 sofrnx(cI element, I count, I ier);
// Walks start with cursor 0; end 1 with next 0 closes the walk.  The cursor is never
// written, so it may be the same variable as next.
I4 sofrsa(cI element, I mode, cI cursor, I next, I end, I ier);
I4 sofrsu(cI element, cI cursor, I next, I end, I ier);
I4 sofrsx(cI element, cI cursor, I next, I end, I ier);
// Adds the face to the solid's exact form, creating it or rebuilding it as a new element.
// A failure leaves the solid's form as it was.
I4 sofrlx(cI solid, cI face, I ier);
// Transforms the zone-2 record of a form element by a TransformMatrix (12 doubles).
I4 sotrfr(cI element, const R8* matrix, cL check, I word1, I word2, I ier);
// Sense (+1 / -1) and skin of face n (from 1) of a volume, skin, explicit boundary or VEL.
I4 klborn(cI element, cI n, I sense, I skin, I ier);

}  // extern "C"
