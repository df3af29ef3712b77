// Glue of the procedural routines to the current report.
//
// C linkage, arguments by reference, IER last; the result is 0 on success and 1 on failure.
// Types and kinds are 32-bit here and 16-bit in a record (narrowed when a record is built,
// widened with their sign when read).  Records are designated by their position (from 1)
// in the current report.
//
// IER codes: 3 no current report, or a null entry at the position; 4 position outside
// 1 .. size; 5 the record is not of the type read (an inactive record has type 0);
// 6 element position outside 1 .. count; 9 not a creation (istemz); 17 no creation for the
// number, or number 0 (istegcr); 47 the caller's array is too small (istesc1).
#pragma once

#include "platform/types.h"

extern "C" {

// ---- opening and closing ----
// Opens the current report; status 0, or 1 when its list cannot be allocated.  Without a
// status argument (null) nothing is done and the answer is 1.
I4 istocr(I4* status = nullptr);
I4 istodl();                    // ends the current report
I4 istozj(cI a, cI b, I ier);  // ier 0, nothing else

// ---- recording ----
// Each sets ier 0 and answers 0.  Nothing is recorded while recording is off or no report
// is open; while the report is frozen the record is held and joins the report when the
// freeze ends.  r2, r3, r5 and r6 are not read.
I4 istece(cI kind, cI r2, cI r3, cI info, cI r5, cI type, cI number, cI count, const I4 types[],
          const I4 numbers[], I ier);
I4 istece3(cI kind, cI r2, cI r3, cI info, cI r5, cI type, cI number, cI parentKind, cI count,
           const I4 types[], const I4 numbers[], I ier);
I4 istecu(cI kind, cI type, cI old, cI count, const I4 results[], cI r6, I ier);
// newNumber 0: a deletion of the elements; otherwise their absorption into newNumber.
I4 istesu(cI kind, cI type, cI newNumber, cI count, const I4 elements[], cI r6, I ier);

// ---- reading (outputs and ier cleared first) ----
I4 istenb(I n);  // number of records, 0 without a report
I4 istere(cI position, I type, I ier);
I4 istera0(cI position, I count, I kind, I type, I number, I ier);
I4 istera1(cI position, cI i, I kind, I type, I number, I ier);
I4 isterc0(cI position, I kind, I type, I number, I info, I count, I ier);
I4 isterc1(cI position, cI i, I kind, I type, I number, I ier);
I4 isterd0(cI position, I count, I ier);
I4 isterd1(cI position, cI i, I kind, I type, I number, I ier);
I4 isterm0(cI position, I count, I kind, I type, I number, I ier);
I4 isterm1(cI position, cI i, I kind, I type, I number, I ier);
I4 isterli(cI position, cI i, I kind, I type, I number, I ier);

// ---- editing ----
I4 istefo(cI position, I ier);
I4 istemz(cI position, cI info, I ier);
I4 istecv(cI position, cI n, const I4 oldNumbers[], const I4 newNumbers[], I ier);

// ---- queries through the report graph ----
I4 istegcr(cI number, I position, I ier);
I4 istesc0(cI number, I count, I ier);
// capacity in: room in elements; out: the number of final elements.
I4 istesc1(cI number, I capacity, I4 elements[], I ier);

}  // extern "C"
