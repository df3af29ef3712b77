// Skins: creation from a face list, the adjacency check of a face set, the predicates on edge marks it uses, the
// offsets of an offset skin's orientation zone, and the model-space box of a skin or an
// explicit boundary.
//
// C linkage, every argument by reference, IER last.
#pragma once

#include "platform/types.h"

extern "C" {

// A skin of the n faces (element pointers), out in `skin`.  creski: adjacency check,
// anchor point, definition, orientation (sense 1 or -1, else IER 27) and the faces'
// signed offsets in zone 31 (creoff).  creski3: anchor point and definition only (offsets
// and sense not read).  creski4: as creski with every face value +-1.0 and sign word 0.
// IER of veradj, voltxt, defski, ornski, moddat; 27 for n below 1; 36 a table refused;
// 202 zone 31 missing after the orientation.  A failure leaves no skin (skin 0).  Trace
// "CRESKI  " with the IER.
void creski(cI n, const I4* faces, const R4* offsets, cI sense, I skin, I ier);
void creski3(cI n, const I4* faces, const R4* offsets, cI sense, I skin, I ier);
void creski4(cI n, const I4* faces, cI sense, I skin, I ier);

// IER 15 when the faces are not one connected set, 161 when an edge would be shared by
// more than two faces, 36 when the table is refused; closed (L) when no edge is left free.
// Trace " VERADJ " with the IER.  Leaves the edge marks set.
void veradj(cI n, const I4* faces, I closed, I ier);
// (L) Some support component of the element has a work-zone value of at least 1 / 50.
I4 lfadja(cI element);
I4 lfadjv(cI element);
// (L) No support component of the element has a work-zone value above 1.
I4 lfta(cI element);
// Writes the signed offsets into a copy of a skin's orientation zone (8-byte words); does
// nothing unless the sense is 1 or -1.
void creoff(cI n, const R4* offsets, cI sense, V zone);

// Box of a skin (type 13) or an explicit boundary (253): the union of its faces' boxes,
// widened by each face's offset for an offset skin (volski only).  Six floats in XyzBox
// order.  Trace "VOLSKI  ", stage x 1000 + IER.
void volski(cI element, R4* box, I ier);
void volsko(cI element, R4* box, I ier);

}  // extern "C"
