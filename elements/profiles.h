// Contour groups of profile elements (type 255): the contours and curves of one group of a
// profile, and the number of curves of non-zero extent of a contour.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure
// (after the trace).  Elements are element pointers.  The sizes and curves lists are
// GrowLists of 4-byte entries (kind 2) whose entry k is item start + k - 1 of their base;
// a list too small for its entries is released and taken again at exactly the size needed.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Number of curves of group `mode` (1 to 3) of a subtype-24 profile, a contour part counting
// as its curves of non-zero extent.  Other subtypes (4, 6, 8, 10): count 0.
I4 soclce(cI profile, cI mode, I count, I ier);
// Group `mode` of a subtype-24 profile: its flag, its number of contours, the part count of
// each contour (sizes, at least one entry) and the parts (curves), in order.
I4 soclpg(cI profile, cI mode, I flag, I contours, V sizesBase, GrowList& sizes, V curvesBase,
          GrowList& curves, I ier);
// The same for a profile of subtype 4 or 10, whose contours take all its parts; mode unread.
I4 soclpgt(cI profile, cI mode, I flag, I contours, V sizesBase, GrowList& sizes, V curvesBase,
           GrowList& curves, I ier);
// Number of curves on the contour's ring (link 122) whose extent exceeds TOL(2).
I4 sonscp(cI contour, I count, I ier);

}  // extern "C"
