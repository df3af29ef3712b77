// Edge services of the work data base: the fields of one edge record, the chain of edges
// that carries a model edge, and the model-space box of a face written into the XYZ list.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"

extern "C" {

// The fields of ARE record `edge` in record order (16-bit fields widened with their sign;
// I2AROL is not answered).  IER 161 for a record outside 1 to NBXARE, trace "ISTLAR  " 1.
I4 istlar(cI edge, I IAJEL, I IAJELO, I I4AS1, I I4AJUM, I I2CODE, I I2AZT, I I4APRC, I I4ASUI, I I4ANF,
          I I4ANL, I I2ASNS, I I2AVIF, I IAZT, I I4AZM, I I4AEX1, I I4AEX2, I I4APPR, I I2AIND, I I2AMOD,
          I I4AEQU, I I2AOK, R ANGVIF, I ier);
// Writes the box (six floats, XyzBox order) of FAC record `face` into the XYZ list: a new
// record, or the face's own when it has one.  Trace "ISTWXYZ ", IER x 100 + stage.
I4 istwxyz(cI face, const R4* box, I ier);

// Finds the edge of `volume` that carries model edge `modelEdge` (an element number), walks
// its chain (istf01, walk mode 3) and appends it to the caller's five-column table: per
// chain (row = face count) column 1 its edge count and column 5 its closed flag; per edge
// (row = edge count) column 4 the ARE record, column 3 its sense signed by the chain's
// direction, column 2 the element number of its model edge's synonym.  Column c starts at
// data word position + (c - 1) x capacity; the table holds 5 x capacity words.  No such
// edge: nothing appended.  Counts and rows change only on success.  Trace "ISTFAS  ",
// stage x 1000 + IER.
I4 istfas(cI walk, cI volume, cI modelEdge, I faceCount, I edgeCount, I position, I column2, I column3,
          I column4, I column5, I capacity, I handle, I ier);

}  // extern "C"
