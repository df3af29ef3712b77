// Point classification and projection: a representative point of a face, the senses of a
// face's edges in their loops, and the consistent orientation of the faces of a skin.
//
// C linkage, every argument by reference, IER last; no function value.
#pragma once

#include "platform/types.h"

extern "C" {

// Point of the support at the mean parameters of the n edges' end points.  arcs and ranges
// hold the addresses (as adres1 answers them) of each edge's zones 2 and 3; support the
// address of the support's zone 2, kind its type (5 a cell surface, else a plane).
void patfac(const I4* arcs, const I4* ranges, cI n, cI support, cI kind, R8* point);
// The same for a face element.  Point (0, 0, 0) and IER 36 (table refused) or 202 (a zone
// of an edge or of the support missing).
void facpt(cI face, R8* point, I ier);

// One sense (+1 / -1) per edge of the face, loop after loop, in the face's own order: the
// way each edge runs so that it starts where the previous one ended.  IER 202 face or edge
// zones missing, 15 a junction, or a loop of one edge, out of TOL(1).  Trace
// "SENSFA (VISU: ACTIVER DEBUG ET RECOMP.);" with IER x 100 + stage.
void sensfa(cI face, I4* senses, I ier);

// Orients the count faces consistently: flags[i] (one logical byte each) true when face i
// turns the same way as face 1, whose flag is true.  IER 36 table refused, 202 a face
// record missing, sensfa's IER, 37 a disagreement or a face the orientation cannot reach.
// Trace "ORNVO1  " with IER x 100 + stage (3700 for an unreached face).
void ornsk1(const I4* faces, cI count, std::int8_t* flags, I ier);
// Orients the faces of a skin and adds its zone 31 (an 8-byte word 0, then +-1.0 per face
// in part order).  IER 36, or that of ornsk1 or ajodes; no trace of its own.
void ornski(cI skin, I ier);

}  // extern "C"
