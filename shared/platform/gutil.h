// The host's geometric-element utilities: address routines of model elements, plane
// lookup and element predicates, visual values and display calls.
//
// C linkage, arguments by reference (see platform/types.h).  Results: 0 success, 1 failure,
// unless a declaration says otherwise; (L) marks logicals (-1 true, 0 false).  Every routine
// reads all its inputs before writing, so outputs may overlay inputs and one another (the
// later argument wins).
//
// Address routines answer **1 on success** (the element is of the routine's kind and every
// record answered exists), 0 when the element is not of that kind, 2 when it is but a zone
// is missing; on any answer but 1 every output is 0.  An address is adres1's answer for the
// zone: the record's first word is data word decale[8] + address (blk::zoneStart).  A
// length is the zone's length in 8-byte words.  Type 232 counts as its subtype, 244 and 245
// count as their subtype (subtype 2 as a line, 246); the curve routines take a line or curve
// element (type 2 or 3) for the geometric element on its ring of link 122.
//
// Codes: 14 unknown element number, 27 unknown element, wrong type or bad argument.
#pragma once

#include <cstdint>

#include "platform/types.h"

extern "C" {

// ---- address routines ----
// Edge (249): its curve record (zone 2: length, address), limits (zone 3: address, length),
// the zone 2 of its support (recfon) and the support's type (4 plane, 5 limited surface).
I4 adrare(cI edge, I length, I curve, I limits, I limitsLength, I support, I kind);
// Face (6): its loop table (zone 2), its number of edges (parts), the zone 2 of its
// support and the support's type.
I4 adrfac(cI face, I length, I record, I edgeCount, I support, I kind);
// Volume (7): its boundary record (zone 2) and its skin count (the record's first i16).
I4 adrvol(cI volume, I length, I record, I skins);
// Limited surface (5): its patch grid record (zone 2) and its cell counts NU, NV.
I4 adrsur(cI surface, I length, I record, I nu, I nv);
// As adrsur, for a limited surface (5) or a surface-like element (25).
I4 adrsu3(cI surface, I length, I record, I nu, I nv);
// Plane (4): its PlaneRecord (zone 2).
I4 adrpln(cI plane, I length, I record);
// Line (246): its LineRecord (zone 2), its LineParameters (zone 3) and its subtype.
I4 adrlne(cI line, I length, I lineRecord, I parameters, I subtype);
// Canonical curve (248): its CanonicalCurveRecord (zone 2), its subtype, its signed kind
// (1 circle, 2 ellipse, 3 hyperbola, 4 parabola; the host keeps no reversed conics, so the
// kind is positive) and the zone 2 of its support plane (the frame).
I4 adrcan(cI conic, I length, I record, I subtype, I signedKind, I frame);
// General curve (247): its arc list (zone 2), its limits (zone 3), its subtype and its arc
// count.
I4 adrcrb(cI curve, I length, I arcs, I limits, I subtype, I arcCount);
// (!) 1 when the curve lies on the surface: an edge on the 124 ring of the curve's
// geometric element has the surface as its support; else 0.  length and the five words := 0.
I4 adrmnp(cI curve, cI surface, I length, I4* fiveWords);

// ---- plane lookup and element predicates ----
// (!) The pointer of a permanent plane of subtype 24 whose PlaneRecord equals the nine
// doubles (each within 1e-12 x max(1, |value|)), the earliest made when several; 0 when none.
I4 iadp24(const R8* planeRecord);
// (!) As iadp24, with tolerances: origin within TOL(2) of the given origin, axes within
// 1e-9 x max(1, |value|) per component; 0 when none.
I4 iadpeq(const R8* planeRecord);
I4 lptrok(cI support);  // (L) the element exists and is not temporary
I4 lelapp(cI element);  // (L) the element may serve as a permanent element
I4 recapp(cI surface);  // (L) a limited surface (5) that is not temporary
I4 tstfan();            // (L) ghost mode is on
I4 modfan(cI value);    // ghost mode := value != 0; answers 0
// Element number -> pointer, checked against typeCount accepted types in consecutive
// 32-bit words from `types` on; resolve 1 also accepts type 232 whose subtype is accepted.
// 1 with IER 14 (unknown number) or 27 (wrong type), pointer := 0.  spare is not read.
I4 giucnt(cI number, cI typeCount, cI types, cI resolve, cI spare, I pointer, I ier);

// ---- visual values and display ----
// Visual values 3, 4, 5 (first family) and 6 (second family) of an element: its own when it
// has them, else the default of its type code, which is value k for k = 3 .. 6.  extra1 and
// extra2 := 0.  Bad number or unknown element: 1 with IER 27.
I4 vi177q(cI element, I hasOwn, I ier);  // hasOwn (logical): own first-family values
I4 vi177r(cI element, cI number, I value, I extra1, I extra2, I ier);
I4 vi177i(cI typeCode, cI number, I value, I extra1, I extra2, I ier);
// present (logical) and the own value 6; false and 0 without one; 1 for an unknown element.
I4 vi173q(cI element, I present, I value);
I4 vi173r(cI element, cI number, I value, I extra1, I extra2, I ier);
I4 vi173s(cI typeCode, cI number, I value, I extra1, I extra2, I ier);
// Gives the element its own value 6 (the default) when it has none; word := 0, or 27 and
// answer 1 for an unknown element.
I4 vi173c(cI element, I word);
// target's value 6 := source's own value 6, or `value` when the source has none; 1 for an
// unknown element.
I4 vi173d(cI source, cI target, cI value);
// The colour of the element's resolved form (its member on link 122), 0 when none.
I4 colhfr(cI element, I colour);
// Display values: value (in the element's value, out the display value) := the first
// non-zero of word, colour, formColour; unchanged when all are 0.
I4 vismm2(cI colour, cI formColour, cI word, I value);
I4 vismmo(cI colour, cI word, I value);
I4 visms2(I value, cI formColour, cI word);
I4 vismso(I value, cI word);
// Iso-line counts of a face (0, 0 unless set); errorWord := 0, or 27 and answer 1 for an
// unknown face.
I4 gralec(cI face, I isoU, I isoV, I errorWord);
// Stores the iso and boundary attribute numbers of a face / a surface; 1 when unknown.
I4 facat2(cI face, cI isoAttribute, cI boundaryAttribute);
I4 surat2(cI surface, cI isoAttribute, cI boundaryAttribute);
// pair[0] an attribute number (not read); pair[1] := 1 (admissible for every type; 2: only
// for types 81, 92, 100 and 110, a test setting),
// third := 0.  code is not read.
I4 velft(cI code, I4* pair, I third);
// Space reservation for zones (3 words per face: 0, element, words); zones grow on demand,
// so nothing is reserved; IER := 0.
I4 ajodap(cI count, const I4* records, I ier);
I4 visele(cI element);  // marks the element displayed; 1 when unknown
I4 visreg(cI face);     // records the face for display refresh; 1 when unknown
I4 msgid();             // display refresh: no effect

// ==== Second share, part 1 ====
// The element's shown flag := bit 0 of the one-byte logical; 1 for an unknown element.
I4 mbushp(const std::int8_t& shown, cI element);
// ==== end of second share, part 1 ====
// ==== Explicit boundaries and copies ====
// (!) count := the live elements of the type and subtype in the model; also the answer.
// The flag is not read.
I4 nomels(cI model, I count, cL flag, cI type, cI subtype);
// Gives the element its own first-family values (the defaults) when it has none; 1 with
// IER 27 for an unknown element.
I4 vi177c(cI element, I ier);
// The element's colour in the store; 1 for an unknown element.
I4 mbucol(cI colour, cI element);
// As mbucol through an element number; 1 with IER 14 when it does not convert.  The
// context is not read.
I4 giccol(const char* context, cI elementNumber, cI colour, I ier, I4 contextLength = 8);
// Refresh of an axis system after its record was transformed: nothing to do; answers 0.
I4 axsvis(cI element, cV record);
// ==== end of explicit boundaries and copies ====
// ---- display of new elements (volume and skin services) ----
// Marks a new face, volume, skin or curve displayed; 1 with IER 27 for an unknown element.
I4 mbufa1(cI element, I ier);

// ==== Solid construction, part 2 ====
// ---- composite curves (type 12) ----
// (!) The member after `cursor` (0: the first) on the composite curve's ring of link 122:
// answer 0 with member (as in the ring, a geometric element), kind (1 line 246, 2 general
// curve 247, 3 canonical curve 248; 232 counts as its subtype), g = the address of its zone
// 2, l = that of its limits (zone 3 of a line or general curve, zone 2 of a canonical
// curve, whose words 6 and 7 are the limits), x = the zone 2 of a
// canonical curve's support plane (else 0), sense = 0xFF when the composite curve runs
// through the member from its end to its start (bit 0x80 >> (p - 1) mod 8 of byte
// 2 + (p - 1) div 8 of its zone 2 for member p), else 0; w5, w8, w10, w11 := 0.  Answer 1,
// every output 0, after the last member, for a cursor that is not a member, a member of
// another kind or a missing zone, or an element that is not a composite curve.
I4 adsccv(cI compositeCurve, cI cursor, I member, I kind, I w5, I g, I l, I w8, I x, I w10, I w11,
          std::int8_t& sense);

// ---- highlight marks ----
// Sets (bit 0 of on) or clears the element's highlight mark; 1 for an unknown element.
I4 mbusel(const std::int8_t& on, cI element);
// Clears the element's highlight mark; 1 for an unknown element.
I4 mbures(cI element);

// ---- axis systems ----
// The environment of an axis-system creation: w1 = 0 (no temporary context), w2 = 0 (no
// axis-mode bracket), w3 = 0, IER 0.
I4 girenv(I w1, I w2, I w3, I ier);
// The axis-mode bracket (phase 0 before, 1 after) and the temporary context: nothing to do
// but a Callback entry of the host log; IER 0.
I4 gicaxm(cI phase, I ier);
I4 gictem(I ier);
// A new axis-system element (type 8, subtype 0, CurrentModel) named by the first 8
// characters of name (its identifier, as lecide answers it), zone 2 the 12-double
// placement X = unit(xAxis), Y = unit(yAxis - (yAxis . X) X), Z = X x Y, origin.  element
// := its pointer.  IER 27 for null or parallel axes, the database's code (200, 36) when the
// definition is refused.  mode is not read.
I4 gcwaxs(const char* name, const R8* origin, const R8* xAxis, const R8* yAxis, cI mode, I element, I ier,
          I4 nameLength = 8);

// ---- parameter lists ----
// Replaces the part at `position` of the element by `replacement` (the part's kind word
// kept, the users of both updated); changed and other := 0 (no list of the caller needs
// majtab).  IER 27 for an unknown element or replacement, or a position outside the parts.
// list is not read.
I4 modpa5(cI element, cI list, cI position, cI replacement, I changed, I other, I ier);
// Brings a caller's list up to date after modpa5 asked for it: never needed; answers 0.
I4 majtab(cI scratchPosition, I4* list, cI other, cI changed);
// ==== end of solid construction, part 2 ====

}  // extern "C"
