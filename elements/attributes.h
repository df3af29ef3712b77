// The look of new faces: visual attributes, text and graphic representation, copied from a
// source face (facsam) or taken from the model's standards (facstd); the graphic
// representation of faces and surfaces on the host's request (gisofa, gicdrs, gralff) and
// the faces of a skin with their orientation values (skirfa, gsfisk).
//
// C linkage, every argument by reference, IER last; element pointers unless a declaration
// says element number.  Zone 32 (IsoCurveZone): a header word (the iso DisplayStandard in
// its first half, the boundary standard in its second), then the iso segments of toisof
// (classify/), 3 words each.  Zone 31 of a skin (rec::SkinOrientation): multiplier N, then one
// float per face.
#pragma once

#include "platform/types.h"

extern "C" {

// Gives each of the count new faces the source face's look: its stored visual attribute
// (vi173d), a text anchored inside the face (or at the start of its first edge; at the
// origin for a face with neither) with the source's text attribute, its visibility and
// level, its iso lines regenerated with the source's standards and counts (or no zone 32
// when the source has none).  IER on entry is passed to ppufac (-666 asks it for its
// iso-line strategy); on success IER is 0.  Result 1 on failure: IER as gralec set it,
// 202 (vi173q, support record, a new face's text zone), 228 (vi173d), 27 (an edge's
// zones), 36 (a table of ppufac), or that of texajo, gisofa, supdes.  Faces handled
// before a failure keep what they received.  No trace.
I4 facsam(cI source, const I4* faces, cI count, I ier);

// Gives faces without a source the model's standards (zone 46 of the standards element:
// bit 3 of the second half of word 1 text on, bit 7 boundary shown, bits 8 and 9 the
// boundary and iso flags; the bytes of the second half of word 2 the boundary and iso
// attribute numbers and the iso counts along u and v).  Faces that are temporary or of
// type 232 get nothing.  Space is reserved (ajodap) for the text and for the zone 32 of
// the faces that will receive one.  Nothing is done in a model of subtype 46 or without
// standards (IER 0).  IER 36, 202 (an edge's zones, vi173q), 201 (text zone), 228
// (vi173c), or that of ajodap, toisog, ajodes.  Trace "FACSTD;" with the IER.
void facstd(const I4* faces, cI count, I ier);

// Rewrites (or adds) zone 32 of a face: the header word, then the points of u count lines
// of constant u and v count of constant v (none when both are 0).  Stages 1 toisof, 2
// moddes, 3 ajodes; a failed toisof leaves the zone as it was.  Trace " GISOFA ", 100 x
// IER + stage.
I4 gisofa(cI face, cI isoStandard, cI boundaryStandard, cI uCount, cI vCount, I ier);

// The host's request to set the representation of a face or surface (element number):
// boundary shown (1), its flag (1) and attribute, the iso counts, the iso flag (1) and
// attribute, in a query frame named "GICDRS  ".  Refusals in order: 27 not a surface (5),
// face (6) or 47 (kind 3: number and the two words of giuuty), 6 not allowed (kind 1:
// number), 8 the model state refuses, 455 / 456 a count outside 0..99 (kind 3: count, 0,
// 99), 454 an attribute outside 1..32 (kind 3: attribute, 1, 4), 464 not admissible (kind
// 4: attribute, number); then drawing: 7 (frame error word 200 / 201) or 1997.  Answer 0,
// or giufin's low bit after a refusal.
I4 gicdrs(cI context, cI element, cI shown, cI boundaryFlag, cI boundaryAttribute, cI uCount, cI vCount,
          cI isoFlag, cI isoAttribute, I ier);

// (L) Attribute number a is admissible for element type t: 1..5 always; 6 only for types
// 81, 92, 100, 110; 7..32 as velft answers (1 always, 2 only those types); any other no.
I4 gralff(cI attribute, cI type);

// The k-th face of the skin with its sense and value from zone 31: N = 0: sense -1 for a
// negative float F, else +1, value 0; N != 0: sense -N or N, value F x sense (0 when its
// magnitude is below TOL(2)).  IER 202 zone 31 missing, 161 k outside the skin's faces or
// past the zone.  Trace "SKIRFA  " with the IER.
I4 skirfa(cI skin, cI k, I face, I sense, R value, I ier);

// The host's question for the faces of a skin (element number), in a query frame named
// "GSFISK  ": three stacks made here (face numbers, senses; values as doubles) that pass to
// the caller on success and are freed on failure.  IER 7 / 1997 for skirfa or a stack,
// else the conversions'.  Answer 0, or giufin's low bit after a failure.
I4 gsfisk(cI context, cI skin, I faceStack, I senseStack, I valueStack, I ier);

}  // extern "C"
