// Face elements: definition from loops of edges with their visual attributes, text zone and
// iso curves, and the faces of a whole patch surface bounded by iso edges.
//
// C linkage, every argument by reference; logicals are read by bit 0 of their first byte.
#pragma once

#include "platform/types.h"

extern "C" {

// A face (type 6) in CurrentModel from n edge pointers, loop after loop, with one word per
// edge handed to the definition and the loop table (16-bit: number of loops, then each
// loop's edge count, zero-filled to loopWords 8-byte words).  With attributes, the model's
// standards (zone 46 of the standards element; fixed values in a model of subtype 46)
// give the text zone (4), the visual attribute words and the iso curves (zone 32).  face
// out is 0 on failure: a face that cannot get every zone it is to have is deleted again.
// Result 1 when IER is not 0.  IER: the definition's, 202 standards zone missing, the
// zone writers', the iso curves'.
I4 deffac(cL withAttributes, cI word, cI n, const I4* edgeWords, const I4* edges, cI loopWords,
          const I2* loopTable, cI textWord, cL textFlag, const R8* textValues, I face, I ier);
// The same with the caller's attributes: text zone wanted, first and second iso-line
// counts, face flag and value, iso curves shown, iso flag and value.
I4 deffas(cL withAttributes, cI word, cI n, const I4* edgeWords, const I4* edges, cI loopWords,
          const I2* loopTable, cL writeText, cI textWord, cL textFlag, const R8* textValues, cI count1,
          cI count2, cL faceFlag, cI faceValue, cL isoShown, cL isoFlag, cI isoValue, I face, I ier);

// The faces of a whole patch surface (number) bounded by iso edges: 1 for an open surface,
// 2 split across the middle of the closed direction (seam edges and the two edges of a cut
// on a patch border chained by link 124), 4 quadrant faces for a surface closed both ways
// with four boundary lines.  Each face gets its stored boxes.  faces out: element numbers.
// On failure nothing this call made stays in the model.  Trace "CREFAS;", stage x 1000 +
// IER.  Reports through IER.
void crefas(cI surface, I count, I4* faces, I ier);
// The same split at the caller's cut: local parameter `cut` in patch `cutPatch` of the
// closed direction (within the patches, not on the seam: else IER 27, stage 26).  A surface
// closed both ways is refused (IER 27, stage 25).
void crefaa(cI surface, cR cut, cI cutPatch, I count, I4* faces, I ier);
// The four quadrant faces of a surface (pointer) closed in both directions, as pointers.
// No trace.
void crefau(cI surface, I4* faces, I ier);

// A face from n loops of edges (n edge counts, the edge pointers loop after loop) on the
// support (pointer, type): no edge twice (keys: the largest designation of each edge's
// chain 124), a point of the face from the edges' ends, the definition with the face's
// attributes (deffac, word 2: 0 on a patch surface, else 1), and the closure of every loop
// (clncoc1 with TOL(1)).  Result 0 when the routine ran to its end or stopped on an error
// given in IER alone (the face exists only when IER is 0); 1 an edge given twice (IER 73,
// nothing made); 2 the face was made and deleted again (loops not closed, or crefa54's
// senses not computed; IER as the check left it).  face out is 0 whenever no face stays.
// IER 202 support or edge records, 36 tables refused, 27 n, a count or the total outside
// 1..32767, deffac's.  No trace.
I4 crefa2(cI n, const I4* counts, const I4* edges, cI support, cI supportType, I face, I ier);
// The same, then the senses computed on the new face (sensfa) against the expected ones,
// loop by loop (all of a loop reversed is consistent): report 1 when a loop mixes agreeing
// and reversed edges, + 10 when no point inside the face was found (ppufac1).
I4 crefa54(cI n, const I4* counts, const I4* edges, const I4* senses, cI support, cI supportType, I face,
           I report, I ier);

}  // extern "C"
