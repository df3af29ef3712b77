// Exported routines of the toolkit: record allocation and creation in the work data base,
// debug switches, mode words and the failure element list.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"

extern "C" {

// ---- record allocation and creation ----
// Room for numbers[i] more records in table types[i] (entity codes 1 to 7), i = 1 .. nt.
I4 istall(cI nt, const I4* types, const I4* numbers, I ier);
// A record of table `type` for the caller to fill; released ARE and PNT records first.
I4 istali(cI type, I index, I ier);
// A new edge, empty (source 0) or carrying the source's support, piece and role.
I4 istnas(I created, cI source, I ier);
// A new vertex, empty (source 0) or a copy placed after the source in its ring.
I4 istnps(I created, cI source, I ier);
// An isolated edge on a piece and a support, with two new end vertices.
I4 istnar(cI piece, cI support, I created, I ier);
// Releases a vertex no edge uses; `follow` is a vertex of its ring to release next, or 0.
I4 istdps(cI point, I follow, I ier);

// ---- switches, mode words, failure element list ----
// Mode 0 reads switch `index` (1 to 8), mode 1 sets it.
I4 toudiss(cI mode, cI index, I value, I ier);
// Mode 1 reads mode word 1 into words[0], 2 sets it; 3 and 4 the same for word 2.
I4 soomod(cI mode, I4* words);
// Records the first failure: countA + countB entries of `list`.
I4 isterw1(cI mode, cI countB, cI countA, const I4* list, cI value, I ier);
void isterz1();
// Hook of the edge-chain walk: sets IER to 0.
I4 isterw(cV a1, cV a2, cV a3, cV a4, cV a5, cV a6, I ier);

}  // extern "C"
