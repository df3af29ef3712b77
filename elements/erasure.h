// Erasure of model elements with the parts that only they use, and the dependents and
// erasability of element lists.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
// An element that other elements still use is never erased, and an element is erased
// only after it has been marked "ERASE   "; an element that is used or cannot be marked
// is simply left, which is no failure.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Erase the element of that number: a face with its edges and support; a volume, skin or
// volume element with its faces, their edges and supports; an explicit boundary with the
// elements it stands on.  The four entries differ only in that soxef1 and soxef3 also
// convert each erased synonym to its number.  Trace "SOXEFF;", stage x 1000 + IER.
I4 soxeff(cI element, I ier);
I4 soxef1(cI element, I ier);
I4 soxef2(cI element, I ier);
I4 soxef3(cI element, I ier);
// Erase an FR0 explicit boundary (number) and the points it holds that nothing else uses.
I4 fr0eff(cI element, I ier);
// The geometry of an FR1 explicit boundary (number), for its erasure: the edges on its
// curves (count = chainCount of them) with their synonyms and flags, and their supports.
// First table (4-byte words relative to `base`, entry k at item start + k - 1): the
// synonyms from `start`, the (edge, flag) pairs from `pairStart`; the flag is 24 for an
// edge on a plane of subtype 24.  Second table: the supports from `start2`, those planes
// left out when `flag` is 1.  On success the caller releases both tables; a failing call
// leaves none.
I4 fr1geo(cI flag, cI element, cV base, I handle, I start, I count, I pairStart, I chainCount, cV base2, I handle2,
          I start2, I supportCount, I ier);

// The private work area of soxpa1: soxini clears its descriptor, soxdes releases its table.
void soxini();
void soxdes();
// Collects into list A the dependents of `count` element pointers of one type (faces:
// their parts and then their supports; volumes, skins, volume elements and explicit
// boundaries: their faces; edges: their synonyms; planes and limited surfaces: nothing),
// each once.  Mode 1: list B gets 1 for each collected element that can be erased with
// the list (every one is marked "ERASE   " on the way), else 0; mode 2: its type.  Both
// lists hold 4-byte entries, entry k at item start + k - 1 of their reference areas,
// grown through the host when short.  Trace "SOXPA1;", stage x 1000 + IER.
I4 soxpa1(const I4* elements, cI count, cI mode, GrowList& listA, GrowList& listB, V baseA, V baseB, I ier);

}  // extern "C"
