// Small shared helpers: several arrays in one work table, the largest pointer on a chain,
// work-zone counting over an element's components, reversal of grouped 16-bit items and
// of a conic, the member count of a contour, and an answer-zero stub.
//
// C linkage, every argument by reference; result 0 on success, 1 on failure unless said.
#pragma once

#include "platform/types.h"

extern "C" {

// Places n (1..20) arrays of items of 2^kinds[i] bytes (kinds 0..3) one after another in
// one work table relative to `referenceArea`, each on an 8-byte word; positions[i] (from
// 1, in the array's own items) locates item 1 of array i.  With a live handle the table is
// regrown: no new count may be below its old count, and the old contents move with their
// arrays.  IER 14 for bad arguments, 36 when the table is refused; positions and handle
// are unchanged on failure.
I4 alomul(V referenceArea, cI n, const I4* kinds, const I4* newCounts, const I4* oldCounts, I4* positions,
          I handle, I ier);
// The largest element pointer among the element and the elements on its chain link.
I4 recbig(cI link, cI element, I largest, I ier);
// For each component of the element (and, uncounted, each element on the component's
// chain 124) the work-zone value v becomes 0 (step 0) or v + step; with step 1, `ones`
// and `zeros` count the components whose value was 1 or 0.
I4 incrzt(cI element, cI step, I ones, I zeros);
// Reverses the items of each group of the record (16-bit words: length / 4 at word 1, the
// group count at word 2, the first group's length at word 17, its items after it, each
// group right after the previous one).  failure := 1 (and the answer 1) when a group would
// run past the record; the groups before it stay reversed.
I4 invbar(I2* record, I failure);
// The conic (7 doubles) with its frame (9 doubles) travelled the other way; the outputs
// may be the inputs.
I4 invcon(const R8* conic, const R8* frame, R8* conicOut, R8* frameOut);
// Type 12 (contour): count := its member count on link 122 and the answer is 1; any other
// type answers 0 with count 0.  `zero` := 0.
I4 adrccv(cI element, I count, I zero);
// answer := 0.
I4 bmudes(cV unused, I answer);

}  // extern "C"

namespace elem {

// Whether `other` is the element or on its chain link, the walk stopping where it meets it:
// exactly where recbig answers the same for both (a chain is one ring, and two rings have
// different largest pointers).
bool onChain(I4 link, I4 element, I4 other);

}  // namespace elem
