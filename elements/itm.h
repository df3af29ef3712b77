// ITM elements (254/1, whose parts lie on its chain link 122): the dependents of an element,
// the part of an ITM element that meets a reference and the curve network between them,
// the boundary curves that a part's faces share with a second set of faces; the crossing
// of two face lists, the edge senses of a face, and the blocks of a limited surface's
// patch grid.
//
// C linkage, every argument by reference, IER last; element numbers unless a declaration
// says pointer.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Appends the element's (pointer) dependents, mode 0 all of them, other modes those whose
// visibility is shown, to the list (32-bit, entry k at item start + k - 1 of `base`; grown
// with altes on its own handle, its capacity raised only once the host grants it).  Stages
// 1 list, 2 work table (36).  Trace "LECITM;", stage x 1000 + IER.
I4 lecitm(cI element, cI mode, V base, GrowList& list, I ier);

// The first n components of the element (of its first part meeting the reference, for an
// ITM element) that carry an edge whose curve's link 122 names the reference: their numbers
// in `components`.  IER 27 when fewer are found or a number does not convert.  Trace
// "ITMREDV2;", 1000 + IER.
I4 itmredv2(cI element, cI reference, cI n, I4* components, I ier);

// The curve network (ytgrel) of the element, or of the part of an ITM element that has the
// reference (first word of the list) among its faces or meets it (itmredv2); the chosen
// part's number replaces the caller's element, which is left as it was on failure.  The
// result list is cleared (kind 2) and, on success, holds a table (its start word raised by
// one).  Stages: 1 no network (IER 0 when the list stays without a table), 2 element, 3
// reference, 4 no part (27), 5 part number.  Trace "ITMLIM;", stage x 1000 + IER.
I4 itmlim(I element, const I4* references, cI count, V base, GrowList& result, I ier);

// The boundary curves that the A faces (of the part of an ITM element that holds the first
// A face) share with the B faces, ordered (ytormo), with the A-side sense of each: curve
// list and sense list (32-bit, entry k at item start + k - 1 of their bases), filled in
// parallel.  Stages: 1 element, 11 / 12 first A face / part not found (27), 2 sense table
// (27), 3 listing (27), 4 A face number, 5 sense table growth, 10 A face not in the part,
// 6 crossing (27), 7 ordering (27), 8 / 9 output lists (36).  Trace "ITMXFA;", stage x
// 1000 + IER.
I4 itmxfa(cI element, const I4* faces, cI count, const I4* others, cI otherCount, V curveBase, GrowList& curves,
          V senseBase, GrowList& senses, I ier);

// Crosses two lists of faces (element numbers; entry i of a list at word offset + (i - 1)
// x stride from 1; a sense offset below 1: every sense +1, a sense other than 1 counts as
// -1) through their edges' chains 124: one row of W words per curve shared by an A face
// and a B face, appended to the row list (kind -4 W, grown by sorall over rowBase): the
// curve's number (or its owner's, type 2, 3 or 12, when every sibling curve on the owner's
// chain 122 has a row too: the siblings' rows then go), the A face, the B face, the A-side
// sense (the A face's sense x its edge's sense), the B-side sense.  Widths 2 to 4 record
// rows (the first pass gathers no edges for others).  Stages: 1, 3 conversions, 2, 6 lists
// refused (36), 4 a second curve on a chain, 5 an element of another type on it, 7 two
// owners, 8 another type on an owner chain (161), 9 a curve number, 10 edge senses, 11 a
// row list of another kind not empty (36).  Trace "TOARXG;" with the stage.
void toarxg(cI width, const I4* a, cI aOffset, cI aStride, const I4* aSenses, cI aSenseOffset, cI aSenseStride,
            cI aCount, const I4* b, cI bOffset, cI bStride, const I4* bSenses, cI bSenseOffset, cI bSenseStride,
            cI bCount, V rowBase, GrowList& rows, I ier);

// The n edge senses of a face (pointer) from tofaed; the logical must be true.  Stages: 1
// logical (27), 2 face number (27), 3 tofaed, 4 edge count other than n (161).  Trace
// "SOORFA  ", 100 x IER + stage.
void soorfa(cI unused, cI n, cI face, cL valid, I4* senses, I ier);

// The blocks of the patch grid of a limited surface (number) cut after the cells facdi1
// (mode 0) or facdia (other modes, with the parameter) answer: v runs, and u runs inside
// each, as UvBox records (cells, fractions 0, 1, 0, 1) in the block list (kind -40, grown
// by sorall over `base`; one already of kind -40 and holding more than NU x NV blocks is
// reused).  Stages: 1 conversion, 2 not a surface, 4 no zone 45 (27), 3, 5 lists refused,
// 6 the cut cells.  Trace "SURLIS;", stage + 100 x IER.
void surlis(cI mode, cI surface, cR parameter, V base, GrowList& blocks, I ier);

}  // extern "C"
