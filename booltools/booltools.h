// Exported routines of the toolkit: record allocation and creation in the work data base,
// debug switches, mode words and the failure element list.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// ---- record allocation and creation ----
// Room for numbers[i] more records in table types[i] (entity codes 1 to 7), i = 1 .. nt.
I4 istall(cI nt, const I4* types, const I4* numbers, I ier);
// A record of table `type` for the caller to fill; released ARE and PNT records first.
I4 istali(cI type, I index, I ier);
// A new edge, empty (source 0) or carrying the source's support, piece and role.
I4 istnas(I created, cI source, I ier);
// A new vertex, empty (source 0) or a copy placed after the source in its ring.
I4 istnps(I created, cI source, I ier);
// An isolated edge on a piece and a support, with two new end vertices.
I4 istnar(cI piece, cI support, I created, I ier);
// Releases a vertex no edge uses; `follow` is a vertex of its ring to release next, or 0.
I4 istdps(cI point, I follow, I ier);

// ---- rings of coincident points, equivalence, record fields ----
// Joins the rings of vertices p1 and p2 (nothing when they share one).  A vertex whose
// link is 0 stands alone.  IER 161: a vertex, its edge or a ring out of range (16101-16105).
I4 isbchs(cI p1, cI p2, I ier);
// Takes vertex p out of its ring; p becomes a ring of one.  IER 161 for p outside PNT or a
// ring that leaves the table (nothing changed).
I4 isbdcs(cI p, I ier);
// The vertex of edge e in the ring of vertex p; the matching end of e first when e is the
// twin of p's edge.  IER 4 (q 0) when the ring holds none or is broken, 161 for p outside PNT.
I4 istseq(cI p, cI e, I q, I ier);
// result 1 when b lies in the ring or chain of a: kind 1 vertices (I4PEQU); kind 2 edges,
// submode 1 the twin ring (I4AJUM), any other the equivalence chain (I4AEQU).  IER 14 for
// another kind, 161 for a out of its table or a chain that leaves it.
I4 istequ(cI submode, cI kind, cI a, cI b, I result, I ier);
// Stores value in field 1 to 22 of edge e (16-bit fields its low half); field 22, I2AROL,
// also on e's twin.
I4 istear(cI field, cI e, cI value, I ier);
// The fields of face f, 16-bit ones widened.
I4 istlfa(cI f, I IFJEL, I IFJELO, I I2FOR, I I4FDOM, I I4FSUI, I I4FLPR, I I2FZT, I I2FNC, I I2FSU,
          I I4FEQU, I I2FIND, I I2FMOD, I I4FCOU, I I2FOK, I ier);
// Turns faces f1 to f2 over: face, loop and edge senses, edge links, angle classes.  A
// broken loop of a face of the range: IER 161, nothing changed.
I4 istfop(cI f1, cI f2, I ier);
// Every live face on support element `support` moves to `newSupport` (turned over when flip
// is true), its model face kept in IFJELO and its edges' model edges cleared.  A face on the
// support whose loops are broken: IER 161, nothing changed.
I4 istori(cI support, cI newSupport, cL flip, I ier);

// ---- vertex rings and consistency after loading (IER 0, or -1 when the pairing needs
// repair or a record number is out of range; vol 0: every volume) ----
// Builds the rings and checks twins, their senses and the virtual twins; stops at the first
// fault and records the model edge of a same-sense twin in the integer record list.
I4 istch23(cI vol, I ier);
// The same without the sense test.
I4 istch22(cI vol, I ier);
// The same without the sense test, tracing every fault and going on.
void istch2(cI vol);

// ---- new edges, faces and loops ----
// Lists without a reference area (istnfs, istrct) are lists of 32-bit entries (kind 2)
// over `data`, entry k at item start + k.
//
// A new edge after edge e in its loop (or at the end of its face's cutting-edge chain),
// with fresh end points.  Trace "ISTF14  ", stage + 100 x IER: 1 table refused (36), 2 the
// end points, 3 e out of range, 4 no next edge outside the cutting-edge chain (161).
I4 istf14(cI e, I created, I ier);
// Fresh end points of an edge: mode 0 both, 1 I4AEX1, any other I4AEX2.
I4 istf17(cI e, cI mode, I ier);
// A copy of face f from new edges and points (each point in the ring of the point it
// copies); five words per edge appended to `list`: new edge, source edge, its loop, f, and
// the greater of the source edge and its twin (0 without one).  Needs the rings of f's
// vertices built.
I4 istnfs(I created, cI f, GrowList& list, I ier);
// The face and loops of n edges (loops as runs of `edges` from each loopStarts entry, from
// 1; the first loop at position 1): senses from `senses`, rings of coincident points merged
// at every junction (the last to the first too unless closeFlag is 1).  First argument not
// read.  Trace "ISTNFC ;": 1000 + IER tables or rings, 2000 + IER isbdch, 3161 bad arguments.
I4 istnfc(cV unused, cI n, const I4* edges, const I4* senses, cI loopCount, const I4* loopStarts, cI faceSense,
          cI closeFlag, I created, I ier);
// The chain newFaces[0 .. n - 1] takes face f's place in its domain's list; f and its loops
// are marked deleted.  IER 4 for f out of range (trace -401), 161 for a new face out of
// range, f without a domain or a broken list.
I4 istrff(cI f, cI n, const I4* newFaces, I lastFace, I ier);
// Erases the model elements of `list`, last first, after their work records (named by the
// elements' work-zone words) get IAJEL / IFJEL back from IAJELO / IFJELO (mode 0) or 0.
// IER: that of the last element's conversion.
I4 istrct(cI mode, const GrowList& list, I ier);
// Labels the end vertices of one edge (mode 1), one face with its cutting-edge loop (2) or
// one volume (3) by their ring of coincident points: a labelled member's label, else the
// smallest record number of the ring.  labels[p - 1] is vertex p's (NBX(PNT) entries).
I4 istrsb(cI mode, I4* labels, cI element, I ier);

// ---- faces and frames ----
// Replaces each of the n model faces of `faces` by its FAC record and appends to `list`
// (reference area `area`) the model edges that bound the set: those whose twin lies on no
// face of the set.  A face not loaded: IER 27 (trace 4000 "ISTBLL "), the list unchanged.
I4 istbll(cI n, I4* faces, V area, GrowList& list, I ier);

// Table descriptor of toprar's output: start, handle, capacity (8-byte words).
struct PlaneCurveTable {
  I4 start;
  I4 handle;
  I4 capacity;
};
static_assert(sizeof(PlaneCurveTable) == 12);
static_assert(offsetof(PlaneCurveTable, start) == 0 && offsetof(PlaneCurveTable, handle) == 4 &&
              offsetof(PlaneCurveTable, capacity) == 8);
// Copies the plane curve record at data word `curve`, given in the coordinates of `from`
// (a PlaneFrame of nine doubles), into the caller's table over `base`, its coefficients
// rewritten in the coordinates of `to`.  IER 36 (trace 3601 "TOPRAR;"), 27 for a damaged
// record (2702, 2703).
void toprar(cI curve, const R8* from, const R8* to, V base, PlaneCurveTable& table, I ier);

// ---- loading ----
// Loads the solid of element number `element` (a volume, skin, explicit boundary, volume
// element or face) into the open work data base and answers its VOL record; a solid
// already loaded answers its record and adds nothing.  nf > 0 loads only the faces whose
// numbers stand in faces[0 .. nf - 1], as FAC records in the order of that list; their
// edges whose other side lies on a face left out get a virtual twin (face link -1).
// Options other than 0 are refused (IER 89).  IER 27 bad element or records, 36 a table
// refused, 161 an edge shared by more than two faces or an open boundary that does not
// close, or the IER of giucnz, giurec or sensfa.  Trace "ISTCHA;", IER x 100 + stage.
I4 istchx(cI element, cI nf, const I4* faces, I vol, cI options, I ier);

// ---- switches, mode words, failure element list ----
// Mode 0 reads switch `index` (1 to 8), mode 1 sets it.
I4 toudiss(cI mode, cI index, I value, I ier);
// Mode 1 reads mode word 1 into words[0], 2 sets it; 3 and 4 the same for word 2.
I4 soomod(cI mode, I4* words);
// Records the first failure: countA + countB entries of `list`.
I4 isterw1(cI mode, cI countB, cI countA, const I4* list, cI value, I ier);
void isterz1();
// Hook of the edge-chain walk: sets IER to 0.
I4 isterw(cV a1, cV a2, cV a3, cV a4, cV a5, cV a6, I ier);

// ---- edge-chain walk ----
// The chain of edges from `start` (ARE record): its count, the starts (data words) of four
// parallel lists of 32-bit entries (edges, twins, their faces), the handle of their work
// table (the caller releases it), the end faces and edges of passes 2 and 1, the closed flag
// and the last edges of passes 2 and 1.  Least form: the start edge alone, with its twin.
I4 istf01(cI start, cI stopMode, cI walkMode, I count, I edges, I twins, I faces, I twinFaces, I handle,
          I endFace2, I endFace1, I endEdge2, I endEdge1, I closed, I lastEdge2, I lastEdge1, I ier);

// ---- positions on intersection pieces, iso-line test, plane equation ----
// The stretch of the piece from first to second (read in the run's order when isgsns
// answers -1), measured arc by arc (first derivative at the middle of each arc's part).
// Mode 0: only the short flag (the sum stops at tol); 1: ints[0] the arc, doubles[0] the
// parameter of the point at the relative length t; 2: ints[0..1] the cells, doubles[0..1]
// the fractions of that point; 3: doubles[0] its relative parameter; 4: as 2 with doubles[2]
// the relative parameter; 5: doubles[0] the length.  t < 0: the middle of the arc holding
// the stretch's middle.  isShort (one byte, -1 true / 0 false) when the stretch is no
// longer than tol (0 and 5: shorter); then no position is written.  IER 27 (support), 36
// (table), 23 (a position outside the stretch); trace "ISGMPP  ", IER x 100 + stage.
I4 isgmpp(cI piece, cI first, cI second, cI mode, cR t, cR tolerance, I4* ints, R8* doubles, std::int8_t& isShort,
          I ier);
// direction 0 not on an iso line, 1 u constant, 2 v constant; value the constant fraction;
// cell its cell; side 1 / 2 u at its minimum / maximum, 3 / 4 v likewise, 0 none.  A plane
// answers zeros.  Trace "ISGIST  " with the stage.
I4 isgist(cI piece, cI first, cI second, I direction, R value, I cell, I side, I ier);
// a x + b y + c z + d = 0 of a plane element (number).  IER 14 not convertible or not a
// plane, 202 no record; trace "ISGEQP;", IER x 100 + stage.
I4 isgeqp(cI plane, R a, R b, R c, R d, I ier);

}  // extern "C"
