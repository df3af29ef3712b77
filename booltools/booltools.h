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

// ---- loading ----
// Loads the solid of element number `element` (a volume, skin, explicit boundary, volume
// element or face) into the open work data base and answers its VOL record; a solid
// already loaded answers its record and adds nothing.  nf > 0 loads only the faces whose
// numbers stand in faces[0 .. nf - 1], as FAC records in the order of that list; their
// edges whose other side lies on a face left out get a virtual twin (face link -1).
// Options other than 0 are refused (IER 89).  IER 27 bad element or records, 36 a table
// refused, 161 an edge shared by more than two faces or an open boundary that does not
// close, or the IER of giucnz, giurec or sensfa.  Trace "ISTCHA;", IER x 100 + stage.
I4 istchx(cI element, cI nf, const I4* faces, I vol, cI options, I ier);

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

// ---- edge-chain walk ----
// The chain of edges from `start` (ARE record): its count, the starts (data words) of four
// parallel lists of 32-bit entries (edges, twins, their faces), the handle of their work
// table (the caller releases it), the end faces and edges of passes 2 and 1, the closed flag
// and the last edges of passes 2 and 1.  Least form: the start edge alone, with its twin.
I4 istf01(cI start, cI stopMode, cI walkMode, I count, I edges, I twins, I faces, I twinFaces, I handle,
          I endFace2, I endFace1, I endEdge2, I endEdge1, I closed, I lastEdge2, I lastEdge1, I ier);

}  // extern "C"
