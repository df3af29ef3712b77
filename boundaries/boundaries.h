// Explicit boundaries and copies: the services the model element services call so far.
// The volume descriptor test and the definition of volume-level elements (voveco, defvel),
// the packing of domain face counts (volmat), the orientation bytes of a volume or VEL
// (ornvol), the volume or skin of a VEL (slxvoz), and the listing of a face-bounded element
// in a least form (expfr2).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure
// where a routine has one.  Records: VolumeDescriptor (zone 2 of a VEL) and the skin-sense
// record (zone 59 of a VEL, zone 2 of a volume) of platform/records.h (VolumeDescriptorHead,
// VolumeBlockHead, BoundaryRecord).
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Checks a VolumeDescriptor of `length` words and a skin-sense record of `senseLength`
// words against `faces` faces: format word 0, at least one block, every block's count
// above 0 and inside the descriptor, the counts adding up to the faces, the steps ending at
// the length, the sense record (w + 4) / 4 + (faces + 7) / 8 words long.  IER 23 and the
// stage traced alone with "VOVECO  " (1 format, 2 no block, 5 negative count, 6 count 0,
// 7 counts, 11 steps, 8 sense record length).
I4 voveco(cV descriptor, cI length, cV senses, cI senseLength, cI faces, I ier);

// A VEL (254 with the volume flag, else 253) in CurrentModel: the n faces with the second
// list as parts, the descriptor as zone 2, the sense record as zone 59; with a reference
// (16, 17, 253, 254, or a model of subtype 46) linked to it and the reference's resolved
// form moved to it (sofrlx; not for a model).  A temporary first face makes a temporary
// VEL.  newElement is 0 until made; after a failure at stage 5 or 7 it holds the element,
// which the caller erases.  IER 88 reference of another type, 23 descriptors, the host's.
// Trace "DEFVEL  ", stage x 1000 + IER.
I4 defvel(cI reference, cL volume, cV descriptor, cI length, cV senses, cI senseLength, const I4* faces,
          const I4* second, cI n, I newElement, I ier);

// 16-bit word 0 := count, words 1 .. count := the values cut to 16 bits.
void volmat(cI count, const I4* values, I2* out);

// The orientation bytes of a volume (zone 2) or VEL (zone 59): each domain's faces
// oriented by ornvo1, the bytes of every domain after the first complemented, the zone
// rewritten as counts then one byte per face.  A zone already holding bytes is left alone
// unless the element is given negated (the caller's word is made positive).  Fewer face
// components than the counts announce: nothing done, IER 0.  IER 202 zone missing, 23
// counts not readable in the zone, 36, ornvo1's or moddes's.  Trace " ORNVOL " with IER.
void ornvol(I element, I ier);

// The volume (skin flag false: zone 2 := the VEL's zone 59) or the skin (zone 31 of +-1.0
// from the sense bytes) of the VEL's faces.  record: at least zone 59's length in words;
// head: its first 16-bit word; faces, second: n words each.  A failure leaves no new
// element (newElement 0).  IER 202 zone 59 missing or shorter than its counts, defvol's,
// defski's, defdes's, mbufa1's.  Trace "SLXVOZ  ", stage x 1000 + IER.
I4 slxvoz(cI vel, cL skin, V record, I2* head, I4* faces, I4* second, I n, I newElement, I ier);

// Least form.  Lists a volume (7), VEL (253 but FR0 and FR1, 254) or skin (13): `sizes`
// the faces per skin, `faces` the faces (element pointers, in part order), `senses` +1 / -1
// per face (a skin: 1 or 0 from skiori).  The three lists (kind 2, grown by sorall, entry k
// at item start + k of their reference areas) are emptied on entry and released again on
// failure.  An FR2 (253/52) is listed as any VEL (the FR2 of a plane is not recognised).
// IER 88 element below 1, 27 FR0 / FR1 or another type, 202 record missing or shorter than
// its counts, 36.  Trace "EXPFR2  ", stage x 1000 + IER.
void expfr2(cI element, I skins, V sizeArea, GrowList& sizes, V faceArea, GrowList& faces, V senseArea,
            GrowList& senses, I ier);

// Least form.  A visible copy of model face `face` for display, listed with the caller's
// name (colour: the copy's colour, or negative for an option list): the caller's name and
// the face are listed on unit 6; no copy is made (copy 0).
void kldcfa(cI face, cI colour, cT caller, I copy, cI callerLength);

}  // extern "C"
