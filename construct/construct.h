// Solid construction: the services the model element services call so far.  The skin
// creation command's body (xgcwski) and least forms of the curve-network routines of the
// ITM services (ytgrel, ytormo); the split tool the Boolean's operand-list wrapper calls
// (spltrxf, least form).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// One skin of the n faces (element numbers) with their offsets and an orientation mode (1
// sense +1, 2 sense -1), inside a query frame named "XGCWSKI ": refuses an empty list
// (2377, value n), a face given twice (2378, its number), another mode (500; values mode,
// 1, 2 and the name "IORIEN"), offsets of both signs (2379); offsets below TOL(2) become 0
// in the caller's array; then creski.  creski's status 200 / 201 gives IER 7, any other
// 1997.  skin out (giupla) stays 0 on failure; the answer after a failure is giufin's low
// bit.  Up to 10 faces use fixed arrays, more two work tables.
I4 xgcwski(cI n, const I4* faces, R8* offsets, cI mode, I skin, I ier);

// Least form.  Checks the first row's element and the owner (ownerNumber, or the element
// that uses the first row's element when 0; IER 86 when there is none) and its type (skin,
// volume, VEL: else IER 27); the relation walk is not built, so the result list (count 0,
// kind 2 on entry) is left without a table: no result, IER 0.  Trace "YTGREL;", stage +
// 100 x IER.
I4 ytgrel(cI ownerNumber, cI width, cI rows, cI elementColumn, cI senseColumn, const I4* table, V resultArea,
          GrowList& result, I ier);

// Least form.  Appends the `rows` rows of `width` words of `table` (row r from word
// (r - 1) width + 1) to the list (kind -4 width, grown by sorall over `table`, entry k at
// row start + k) in the order given: the curve network is not ordered.  Each row's element
// (column elementColumn, an element number) must exist (IER 127, stage 3); rows keeps its
// value.  IER 36 list refused (stage 1).  Trace "YTORMO;", stage + 100 x IER.
I4 ytormo(const I4* table, cI elementColumn, cI senseColumn, cI width, I rows, GrowList& ordered, I ier);

// The split tool of element (pointer): a solid standing for a plane, limited surface or
// face, out in tool (pointer).  Least form: a face becomes a skin of that face alone;
// planes and limited surfaces are refused with IER 999 (trace 8999), any other type with
// IER 27 (trace 8027).  Trace "SPLTRX  ", stage x 1000 + IER.
I4 spltrxf(cI element, I tool, I ier);

}  // extern "C"
