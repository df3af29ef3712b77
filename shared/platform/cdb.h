// The host's element database (ZORCdbEntity): element identity, description zones, parts
// and users, chain links (rings), work-zone words, definition and erasure, states and
// flags, visual attributes, element-query calls, families, text records.
//
// C linkage, arguments by reference (see platform/types.h).  Results: 0 success, 1 failure,
// unless a declaration says otherwise: (!) marks routines that answer a count, a pointer or
// 1 for "found"/"no more"; (L) marks logicals (-1 true, 0 false).  A trailing optional
// output that some callers omit defaults to a host scratch word; a hidden text length to
// its usual value.
//
// Identity: an element number (1, 2, ... in creation order) is the host's outward name;
// the element pointer, which every routine but giucnz takes, is the database's own
// designation.  Neither is ever reused; only giucnz, giurec and giupla convert.
// Zones: adres1 answers an address a; the zone's first 8-byte word is data word
// decale[8] + a (blk::zoneStart(a)).
// Host failure codes in IER: 3 erased element, 22 element still used, 27 no such element,
// wrong type or bad argument, 36 memory refused.
#pragma once

#include "platform/types.h"

namespace host {
I4& scratchI4();  // a process-global word nothing reads (host/host.h)
}

extern "C" {

// ---- identity, types, models ----
I4 giucnz(cI number, I pointer, I ier);  // IER 3 erased, 27 any other unknown number
I4 giurec(cI pointer, I number, I ier);
I4 giupla(cI pointer, I out);  // writes one word: the element number (0 when unknown)
void lectyp(cI pointer, I type, I subtype);  // as stored (232 not resolved); 0, 0 when unknown
I4 modtys(cI pointer, cI subtype);
I4 lecide(cI pointer, cI scratch, V identifier, cI length);  // blank-padded; scratch not written
I4 rececc(cI pointer, I model);
I4 recgeo(cI model, I geometryModel);

// ---- description zones (zone numbers 1..255; a length <= 0 removes the zone) ----
I4 adres1(cI pointer, cI zone, I address, I length);  // absent: 0, 0, answer 1
I4 adress(cI pointer, cI zone, I address, cI scratch1, cI scratch2);  // 0 / 1 absent / 2 unknown
I4 recdt1(cI pointer, cI zone, I address, I length);  // (!) 1 when the zone is present
I4 defdes(cI pointer, cI zone, cI length, cV words, I ier);
I4 ajodes(cI pointer, cI zone, cI length, cV words, cL flag, I address, I ier);
I4 ajods2(cI pointer, cI zone, cI length, cV words, cL flag, I address, I ier);
I4 ajodat(cI pointer, cI zone, cI length, cV words, cL flag, I word, I ier);
I4 dftdes(cI pointer, cI zone, cI length, cV words, I ier);
I4 dftdec(cI pointer, cI zone, cI length, cV words, cI zero, cI length2, cV words2, I address, I word2,
          I ier);
I4 moddes(cI pointer, cI zone, cI length, cV words, cL flag, I address, I ier);  // creates when absent
I4 modds2(cI pointer, cI zone, cI length, cV words, cL flag, I address, I ier);
I4 moddat(cI pointer, cI zone, cI length, cV words, cL flag, I address, I ier);
I4 modtmd(cI pointer, cI zone, cI length, cV words, cL flag, I address, I ier);
I4 modat8(cI pointer, cI zone, cI firstWord, cI count, cV values);  // words from 1; may extend
I4 supdes(cI pointer, cI zone, cL flag, I ier);  // an absent zone is not an error
I4 supdat(cI pointer, cI zone, cL flag, cI scratch);
I4 supdst(cI pointer, cI zone);  // no effect

// ---- parts and users ----
I4 lectp0(cI pointer, I count);  // (!) the count, also as function value
I4 lectp1(cI pointer, I count, I4* list);  // writes all parts (size the list with lectp0)
I4 lecpa2(cI pointer, cI position, I part);
I4 lecpar(cI pointer, cI position, I part, cI kind);  // kind is not a filter
I4 lecnpa(cI pointer, I count);  // (!) as lectp0
I4 lecnbp(cI pointer, I count);  // (!) as lectp0
I4 lectpi(cI pointer, cI kind, cI n, I4* table);  // the first n parts; 1 when fewer
I4 lecnup(cI pointer, cI candidate, cI cursor, I position);  // searches after cursor (input only)
I4 lecnu2(cI pointer, cI candidate, cI scratch, I number);
// Appends n parts of one kind word; answers 2 on failure.  Pointers never move: shift and
// threshold := 0.
I4 ajopar(cI pointer, cI n, cI kind, const I4* parts, I shift = host::scratchI4(),
          I threshold = host::scratchI4(), I ier = host::scratchI4());
I4 suppar(cI pointer, cI position);
I4 supall(cI pointer);
I4 modpa3(cI curve, cI one, cI plane, I w1, I w2, I ier);  // makes the plane the support
I4 lecnfi(cI pointer, I count);  // (!) number of uses (occurrences among others' parts)
I4 recfil(cI pointer, cI cursor, I child);  // (!) distinct users in order of first use
I4 recfit(cI pointer, cI type, cI cursor, I next);  // (!) the same, users of one resolved type

// ---- component walks: cursor = position; 1 (next -1) after the last part ----
I4 lecpas(cI pointer, cI cursor, I next, I flag, I part);  // flag := the part's kind word
I4 lecpsu(cI pointer, cI cursor, I next, I flag, I part);

// ---- chain links (rings) ----
// Never answers the element walked from; a cursor of 0 or equal to it starts the walk.
I4 lecchn(cI link, cI pointer, cI cursor, I result);  // (!) 1 at the end
I4 lecchi(cI link, cI pointer, cI cursor, I result);  // (!) as lecchn; no ring answers itself
I4 ajochn(cI link, cI element, cI place);  // element's ring spliced in just before place
I4 modchn(cI link, cI a, cI b);  // a moves into b's ring
I4 supchn(cI link, cI pointer);
I4 recchn(cI pointer, cI link);  // (!) 1 when on no ring, else the successor
I4 nomeci(cI link, cI pointer, I count);  // (!) members of the ring, 1 when none

// ---- support, synonym, geometry, reference ----
I4 recfon(cI pointer, I support, I supportType);
I4 recsyn(cI pointer, I synonym);
I4 recbpl(cI edge, I geometry);
I4 lecdpa(cI pointer, cI a, cI b, I reference);  // a, b never written

// ---- work-zone words ----
I4 lecztr(cI pointer, I value);
I4 modztr(cI pointer, cL flag, cI value);
I4 modiztr(cI pointer, cI value);
void nettoy();  // every element's work-zone word := 0
I4 ntzsol(cI solid);

// ---- definition ----
I4 defele(cI model, cI type, cI subtype, cI n, const I4* kinds, const I4* parts, cI zero, cI scratch,
          cI zone, cI length, cV record, I newElement, I ier);
I4 defel1(cI model, cI type, cI subtype, cI nLinkKinds, const I4* linkKinds, cI n, const I4* kinds,
          const I4* parts, cI zero, V textOrWord, cI zone, cI length, cV record, I newElement, I ier,
          I4 textLength = 0);
I4 dftele(cI model, cI type, cI subtype, cL f1, cL f2, cI n, const I4* kinds, const I4* parts, cI zone,
          cI length, cV record, I newElement, I ier);  // temporary and overlay
I4 place(cI seven, cI length, I placement, I second, I ier);
I4 placet(cI seven, cI length, I placement, I second, I ier);
void tasdat();
I4 dupels(cI pointer, cL flag, I copy, I ier);
I4 ajopl3(cI pointer, cI code, I ier);

// ---- erasure ----
I4 mbueff(cI pointer, I ier);  // IER 22 when used; cascades to an unused geometric element
I4 mbuef2(cI pointer, I ier);
I4 supele(cI pointer);  // deletes at once, no cascade
I4 modpos(cI pointer, cT mark, I ier, cI markLength);  // the erase mark
I4 lecefa(cI pointer);  // (L) the pointer names an erased element

// ---- states and marks ----
I4 leltem(cI pointer);  // (L) temporary
I4 lelovl(cI pointer);  // (L) overlay
I4 lelfan(cI pointer);  // (L) made in ghost mode
I4 modhea(cI pointer, cL flag);

// ---- model flag, modification bracket ----
I4 recfan(cI model, I flagElement);
I4 deffan(cI model, I flagElement, I ier);
void autfon();
void autfof();

// ---- visual attribute word (bits 0-7 colour, 8-15 value, 16 logical, 17 shown,
// 18 further) and level ----
I4 lecivi(cI pointer, I word);
I4 modvis(cI pointer, cI word);
I4 lecniv(cI pointer, I level);
I4 modniv(cI pointer, cI level);
void veestd(I word);  // the standard word 0x00020100
void veedtp(cL flag, I word);
void veeatl(cI value, I word);
void veeshp(cL flag, I word);
void veecol(I word, cI colour);
I4 velcol(cI word);  // (!) the colour
void veeael(I word, cI value);
void veeres(I word);
I4 velshp(cI word);  // (L) shown

// ---- element-query calls (references are element numbers) ----
I4 giuchg(cI model, I ier);
I4 giucnv(cI reference, I pointer, I type, I word, I allowed, I ier);
I4 giucn1(cI reference, I pointer, I type, I word, I allowed, I ier);
I4 giuuty(cI pointer, I type, I subtype);
I4 giuwst(cI a, cI b, cI x, I ier);
I4 giutws(cI model, I state, I flag);
I4 giuvis(cI number, cI zero);
I4 giuesi(cI pointer, cI one, I value, I ier);
I4 giues2(cI pointer, cI one, I value, I ier);
I4 giuema(cI pointer, cI one, I first, I second, I ier);
I4 giuem2(cI pointer, cI one, I first, I second, I ier);

// ---- families (work-zone rings) ----
I4 familt(I ier);
I4 nomedf(cI family, I count);  // (!) members, also the function value
I4 tabfam(cI family, cI count, I4* table, I ier);
I4 tabnp2(cI model, cI m, cL flag, cI n, const I4* familyTable, I k1, I k2, I4* table);
I4 lecnum(cI pointer, I value, I count, I o1, I o2, I o3);
I4 numflg(cI pointer, cI zero);

// ---- names and verification messages ----
void msgver(cT routine, cT text, cI pointer, cI code, cI routineLength, cI textLength);
I4 gueloc(cV first, V name, cI length);
I4 gieras(cT text, cI pointer, I word, I4 textLength = 8);

// ---- text records ----
I4 texecr(cI one, cI visibility, cI two, cI one2, const R8* point, cI textValue, cL textFlag, cI zero,
          cI one3, cL l1, cL l2, cL l3, cI zero2, V record, I count);
I4 texajo(cI face, cI two, cI zero, const R8* point, cI zero2, cI zero3, I ier);
I4 samaut(cI zero, I flag);

}  // extern "C"
