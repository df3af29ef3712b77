// Volume elements and volume-level elements (VEL): definition, creation from domains of
// faces, the anchor point of a new element, the orientation check, and the host's volume
// and skin creation commands.
//
// C linkage, every argument by reference, IER last.  Records: the domain descriptor of a
// volume's zone 2 and a VEL's zone 59 (rec::BoundaryRecord: i16 domain count, the face
// count of each domain, then one orientation byte per face, true when the face keeps its
// orientation), the VolumeDescriptor of a VEL's zone 2 (rec::VolumeDescriptorHead,
// rec::VolumeBlockHead).
#pragma once

#include "platform/types.h"

extern "C" {

// A volume (type 7) in CurrentModel from c elements with c values and zone 2 := the
// descriptor; with the text flag, its text zone (4) at the anchor point.  A volume whose
// text cannot be added is erased again (element 0).  Result 1 exactly when IER is not 0.
I4 defvol(cL withText, cI word, cI c, const I4* values, const I4* elements, cI length, cV descriptor,
          cI textValue, cL textFlag, const R8* anchor, I element, I ier);

// An oriented volume from n domains of adjacent faces (n face counts, the faces domain
// after domain): the adjacency of each domain (veradj; open or not connected: IER 114 or
// veradj's), the anchor point, the definition, the orientation bytes (ornvol).  A failure
// after the definition erases the volume (element 0).  IER 36 tables refused, or that of
// the step.  Trace " CREVOL " with the IER.
void crevol(cI n, const I4* counts, const I4* faces, I element, I ier);

// A VEL (254 with the orientation flag, else 253) of n domains: the VolumeDescriptor (one
// block of all faces with the caller's value, the faces' union box), the domain descriptor
// with one byte per face, true where the sense is 1.  With the flag the bytes are
// recomputed (ornvol) and each face whose computed orientation differs from its sense is
// counted: a count above 0 is traced as -count with "CREVEL_ORIENT_CHANGED;" (a notice).
// n, the face counts and their total must lie in 1..32767 (else IER 89, stage 4).  A
// failure leaves no VEL (element 0).  Stages: 1 defvel, 2 box, 3 zone 2 rewritten, 5, 6
// tables refused (36), 7 orientation.  Trace " CREVEL ", stage + 100 x IER.
void crevel(cI value, cL oriented, cI n, const I4* counts, const I4* faces, const I4* senses, I element, I ier);
// The same with a reference element for defvel.
void crevel2(cI reference, cI value, cL oriented, cI n, const I4* counts, const I4* faces, const I4* senses,
             I element, I ier);

// The mean of the anchor points (words 2 to 4 of zone 4) of those of the n elements that
// have a text zone; when none has, a point on the first element, a face (facpt, whose IER
// it leaves).  IER 27 when n is below 1.
void voltxt(cI n, const I4* elements, R8* point, I ier);

// Checks the stored orientation bytes of a volume (7) or oriented VEL (254) (element number
// in mode 2, else pointer) against a fresh orientation of each domain: result 0 every
// domain as stored or wholly reversed, 1 the orientation could not be computed (IER 0), 2
// a domain mixes agreeing and reversed faces.  Stages: 1 not converted (14), 2 other type
// (27), 3, 4 tables refused (36), 5 orientation failed otherwise, 6 zone missing (202) or
// not holding one byte per dependent in domains adding up to them (23).  Trace
// "VORVOL  ", stage x 1000 + IER.
I4 vorvol(cI mode, cI element, I result, I ier);

// The host's volume creation command: n domains of face numbers in a query frame named
// "GCWVOL  " (gmacer word 4 crevol's IER; word 5 the count of the values in words 6-8).
// Refusals: 500 n outside 1..32767 (values n, 1, 32767, the name "NDOM"), 2067 a domain
// count below 1 (count, domain), 2066 a face twice in one domain (its number), 2064 a total
// outside 1..32767 (total, 32767), 36, 7 (crevol's 200 / 201), 1997 (crevol's other codes),
// the conversions'.  result out: the new volume's designation (giupla).  Answer 0, or
// giufin's low bit after a failure.
I4 gcwvol(cI context, cI n, const I4* counts, const I4* faces, I result, I ier);

// The host's skin creation command: the context loaded, then xgcwski with the other five
// arguments.  Answer 1 when either fails.
I4 gcwski(cI context, cI n, const I4* faces, R8* offsets, cI mode, I skin, I ier);

}  // extern "C"
