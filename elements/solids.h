// Small services on solids, skins and faces: the faces of a skin with their orientation
// flags, the block of a solid's face table that holds a face, the volume or skin of a
// resolved form, the connected components of a face list, and the typed descriptor of an
// element.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"

extern "C" {

// The skin's dependents (count and faces, into arrays of the dependent count) and one
// flag per face: 1 when its orientation value (zone 31, head 0 only) is 0 or above, 0
// otherwise (NaN included).  Stages: 1 not a skin (27), 2 zone 31 missing (202), 3 a head
// other than 0, or a zone too short for one value per face (27).  The faces are given
// before zone 31 is read.  Trace "SKIORI ", stage x 1000 + IER.
I4 skiori(cI skin, I count, I4* faces, I4* flags, I ier);

// The block (index from 1) of a solid's face table (zone 2: 16-bit block count at byte 2,
// blocks from word 6) whose face numbers hold the face, with the block's two 16-bit
// values.  Mode 0: the face is an element number (converted, then its number within the
// solid, lecnu2); mode 1: that number itself.  Blocks are read only as far as they lie in
// the zone.  Stages: 1 mode (256), 2 conversion, 3 not a part (27), 4 zone 2 missing (202),
// 5 not found (27, index 0).  Trace "SOFAJE ;", stage x 1000 + IER.
I4 sofaje(cI solid, cI face, cI mode, I4* values, I block, I ier);

// The skin (VEL 253) or volume (254) of a resolved form's faces, through slxvoz, in one
// work table.  Stages: 1 another type (27), 2 table refused (36), 3 slxvoz.  Trace
// "SOLVOL  ", stage x 1000 + IER.
void solvol(cI form, I element, I ier);

// The connected components of the n faces (pointers) through their shared edges (keys:
// the largest designation of an edge and its chain 124): component number of each face
// (from 1) and the number of components, written on success only.  An edge that a third
// listed face also uses joins none of them.  Stages: 1 tables refused (36), 3 labelling
// failed (23).  Trace "SOCOFA;", stage x 1000 + IER.
void socofa(cI n, const I4* faces, I4* components, I count, I ier);

// Zone 197 of the element (number) from four 8-byte words: kind K (first 32-bit word of
// the first word) 1, 31, 32 or 33 as laid out in solids.cpp; other kinds write nothing and
// answer 0.  Stages: 1 conversion, 2 ajodes.  Trace "YTEFCH  ", 100 x IER + stage.
I4 ytefch(cI element, cV words, I ier);

}  // extern "C"
