// Display lists of skins, volumes, explicit boundaries and solids: one FaceDisplayEntry per
// face and one EdgeDisplayEntry per edge (layouts in platform/records.h), appended to the
// caller's lists, with ids from a running counter the caller keeps.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure
// (after the trace).  Elements are element pointers unless said.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Option bits of sorskb.
enum : I4 {
  kDisplayOrientation = 1,     // answer each face's orientation
  kDisplayEdges = 2,           // build the edge entries
  kDisplaySecondFamily = 4,    // visual value 6 instead of 5, 3 and 4
  kDisplayClosed = 8,          // answer the closed flag
  kDisplayNoPairCodes = 16,    // EdgeSharpCode 0 for edges between two faces
  kDisplayNoValues = 32,       // display values 0, no visual lookup
  kDisplaySideByEdge = 64,     // side of a pair by the larger edge number, not face id
};

// Appends the element's faces (and, with kDisplayEdges, its edges: pairs first, then free
// edges, each with its EdgeSharpCode) to the face list (kind -16) and the edge list (kind
// -20), both with entry k at item start + k - 1 of their bases.  Face j gets id nextId + j;
// each edge the next id after.  The override table holds entries of three 32-bit words
// (unread, element number, visual attribute word).  On failure neither list's count moves;
// the ids already taken stay taken.  Trace "SORSKB; ", stage x 1000 + IER.
I4 sorskb(cI element, cI colour, cI options, I nextId, const I4* overrides, cI overrideCount, V faceBase,
          GrowList& faces, V edgeBase, GrowList& edges, std::int8_t& closed, I ier);
// Visual attribute word of a face (element number): the first override entry naming it,
// else (or when that word is 0) the face's own.  Trace "itmvis;", stage x 10000 + IER.
I4 itmvis(cI face, const I4* overrides, cI overrideCount, I word, I ier);

}  // extern "C"
