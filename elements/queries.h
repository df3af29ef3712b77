// Element queries of the host, each answered inside a query frame: the size and matrix of
// an element, its linked elements one after the other, and the volume readers behind the
// domain and face queries.
//
// C linkage, every argument by reference; the queries take the model first and IER last
// and answer 0 on success, and on failure what the frame's giufin decides (1 when the
// failure is reported, else 0; IER keeps the code either way).  References are what the
// frame converts (element numbers).
#pragma once

#include <cstdint>

#include "platform/types.h"

extern "C" {

I4 girsiz(cI model, cI reference, I value, I ier);
I4 girmat(cI model, cI reference, I first, I second, I ier);
I4 girsi2(cI model, cI reference, I value, I ier);
I4 girma2(cI model, cI reference, I first, I second, I ier);
// The element linked after `previous` (0: the first), as an element number in `next`;
// end := 1 when there is none.  Planes and limited surfaces are linked to their edges,
// faces and edges to the elements that use them.  IER 27 for another type, 2061 when
// `previous` is not linked to the element.
I4 gislnk(cI model, cI reference, cI previous, I next, I end, I ier);

// The loops and signed edges of a face, on three new host stacks of 4-byte items that pop
// in the face's order: each loop's edge count; the edges' element numbers; each edge's
// sense times its loop's sign, negated for every loop after the first.  Answers the counts
// of loops and edges.  IER 27 for another type (gmacer word 16 = 3), 36 when the face's
// table is refused, 7 or 1997 when the face cannot be described (gmacer word 12 the
// description's code); no stack is left after a failure.
I4 gsfaed(cI model, cI reference, I loops, I edges, I countStack, I edgeStack, I senseStack, I ier);

// The number of domains of a volume and its total number of faces.  IER 202 when the
// volume has no main record.
I4 gsrvol(cI model, cI reference, I domains, I faces, I ier);
// Per domain its face count, each face's element number and its orientation (1 sense +1,
// 2 sense -1), in the volume's face order.  The caller's arrays must hold one entry per
// domain and one per face (gsrvol gives the counts).
I4 gsvofa(cI model, cI reference, I domains, I4* facesPerDomain, I4* faces, I4* orientations, I ier);

// Readers of a volume's main record (zone 2); 1 when it cannot be addressed, nothing
// written then.  volfak takes the face counts from its caller and answers each face
// (element pointer, the volume's k-th part) with its orientation byte.
I4 voldom(cI volume, I domains);
I4 vofado(cI volume, I domains, I4* facesPerDomain);
I4 volfak(cI volume, I domains, const I4* facesPerDomain, I4* faces, std::uint8_t* orientations);

}  // extern "C"
