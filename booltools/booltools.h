// Exported routines of the toolkit: record allocation and creation in the work data base,
// debug switches, mode words and the failure element list.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "shared/growlist.h"
#include "shared/workarea.h"
#include "workbase/records.h"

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
// Consolidation of a loaded solid whose check asked for it (trace "ISTCH3;" with vol):
// every edge of volume vol ends with one twin of opposite sense.  Degenerate twinless edges
// and slits are deleted ("CH3_EL1;" ... "CH3_ELI6;"), a missing twin is built on the
// neighbouring face ("CH3_JUM;"), twinless neighbours merged ("CH3_MRG1;", "CH3_MRG2;"),
// pieces running the wrong way reversed ("CH3_INV;"), crossed pairs paired again, pairs of
// one sense re-paired with their neighbours, then inverted faces turned over (istch5,
// "CH3_ORN;" 999); at most three retries, after which a skin or explicit boundary gets
// virtual twins on the edges still badly paired and any other solid fails ("CH3_ORN;" 815,
// IER 27).  The released-record lists stay empty throughout.  Trace "ISTCH3;", stage + 100
// x IER.  Changes made before a failure stay.  istch33: at 10 TOL(1); istch34: answers
// changed 1 when a crossed pair was paired again on an edge that had its model number.
I4 istch3(cI vol, I ier);
I4 istch33(cI vol, I ier);
I4 istch34(cI vol, I changed, I ier);
// Removes twinless edge indare by stretching its neighbours' pieces over it (isgbou) and
// deleting it; done 1.  IER -1 (stage 1) for an edge with a twin or alone in its loop.
// Trace "ISTBOU  ", stage + 100 x IER.
I4 istbou(cI indare, I done, I ier);
// Makes a and b twins (mode 1; -1 after b's piece is reversed, its vertices at the new
// piece's ends and its sense negated), their model edges and faces given up; other modes
// change nothing.  Trace "ISTCA1;", stage + 100 x IER (3 the reversal).
I4 istca1(cI a, cI b, cI mode, I ier);
// Turns the inverted faces of volume vol over: faces grouped into components joined by
// consistent twins, the largest taken as right; across its boundary tiny pairs deleted,
// crossed twins paired again, faces joined or turned over ("CH5_1INVERSION FACE;",
// "CH5_2INVERSION FACE;"); at most two passes.  Work fields I2FZT, I2AZT, IAZT.  Trace
// "ISTCH5;", stage + 100 x IER (2 its component table refused, 36).
I4 istch5(cI vol, I ier);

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
// An element that does not convert is passed over; IER: the first such conversion's.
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

// ---- points against faces (parameter points: two cells, then two fractions) ----
// A work-area descriptor of a caller: handle, start (data word), capacity in 8-byte words,
// count (shared/workarea.h).
using WorkAreaDescriptor = WorkArea;
// Vertex `vertex` (PNT record), or for a vertex below 1 the parameter point (cells,
// fractions), against face `face` loop by loop: result negative inside, 0 on a loop, 1 in
// a hole or outside the first loop (or for a face without a loop), else the first loop's
// positive answer.  A result preset to -222 tests with TOL(2), else TOL(1).  IER 14 a face
// below 1 or a vertex not on the face's support, 36, 161 a broken loop, or the loop test's;
// trace "ISTPINF", stage x 1000 + IER.
I4 istpinf(cI vertex, cI face, I result, const I4* cells, const R8* fractions, I ier);
// The same with the caller's two descriptors: area[0] the edge lists (at least 200 words,
// doubled as needed), area[1] the curve table of isgpcp.  The caller releases both.
I4 istping(cI vertex, cI face, I result, const I4* cells, const R8* fractions, WorkAreaDescriptor* area, I ier);
// The point against one loop of n edges given as four lists (pieces, first ends' and
// second ends' EXT points, senses): result negative inside, 0 within the tolerance (TOL(2)
// when result is -222 on entry, else TOL(1)), positive outside.  isgpcp keeps its curve
// table (6 n words) in the caller's descriptor.  Trace "ISGPCO  " with the stage.
I4 isgpco(const I4* cells, const R8* fractions, const I4* pieces, const I4* firsts, const I4* seconds,
          const I4* senses, cI n, I result, I ier);
I4 isgpcp(const I4* cells, const R8* fractions, const I4* pieces, const I4* firsts, const I4* seconds,
          const I4* senses, cI n, I result, WorkAreaDescriptor& table, I ier);
// A parameter point inside the face of `loops` loops (edgeCounts) of n edges, edges three
// words each (piece, first end's EXT point, second end's), one sense each; the search
// starts at edge `designated` (0: the first).  isgvpu: orientation 1 when the one loop has
// positive area in the parameter plane, else -1.  Trace "ISGPPU  ", stage + 100 x IER.
I4 isgppu(cI loops, const I4* edgeCounts, cI n, const I4* edges, const I4* senses, cI designated, I iu, I iv, R u,
          R v, I ier);
I4 isgvpu(cI n, const I4* edges, const I4* senses, I orientation, I ier);
// A parameter point inside face `face`, searched from its edge `edge` (any other value:
// from its first edge).  Trace "ISTPPU  ", stage + 100 x IER.
I4 istppu(cI face, cI edge, I iu, I iv, R u, R v, I ier);

// ---- face boxes: the xyz box (XyzRecord) and uv box (VuvBox) of a face, cached in the XYZ
// and VUV records that I4FXYZ and I4FVUV name ----
// Mode 1 the xyz box, 2 the uv box, 3 both, from the model face (IFJEL > 0), the face it
// came from when on the same support (IFJEL 0, IFJELO > 0), the boundary pieces (IFJEL <
// 0, IFJELO < 0, or another support), or the support surface (IFJEL = IFJELO = 0: no
// record, computed again at each call).  A face below 1: the whole boxes (cells 1 to 9999,
// +-1e10).  IER -1 no support, their IER; 161 a face above NBX.  Trace "ISTVXY  ", stage.
I4 istvxy(cI face, cI mode, XyzRecord& xyz, VuvBox& uv, I ier);
// The boxes from the face's boundary: mode 2 the uv box (stored), 1 the xyz box of the
// support over it (stored; a uv box computed for it is not), 3 both; the records answered.
// Trace "ISTVFA;", stage x 1000 + IER.
I4 istvfa(cI face, cI mode, XyzRecord& xyz, VuvBox& uv, I xyzRecord, I uvRecord, I ier);
// The union of the uv boxes of the pieces of the face's first loop.  Trace "ISTVUF  ".
I4 istvuf(cI face, VuvBox& uv, I ier);
// Mode 1 the face's own uv box (cached); another mode the box of its whole support, unless
// the support is a plane.  Trace "ISTVUV  ", stage.
I4 istvuv(cI face, cI mode, VuvBox& uv, I ier);
// Face 1's uv box becomes the union of both faces' boxes, in a new VUV record; its xyz
// reference is cleared.  Trace "ISTUEF  ", stage.
I4 istuef(cI face1, cI face2, I ier);
// Stores the uv box as the face's VUV record (rewritten, or appended and named in I4FVUV).
// IER 161 a face outside FAC.  Trace "ISTWWUV ", stage + 100 x IER.
I4 istwwuv(cI face, const VuvBox& uv, I ier);
// index 0: appends a VUV record (the list grows by 50 records when full) and answers its
// number; 1 to the count: rewrites that record.  A nonzero element goes into IVJELF.  IER
// 89 an index outside 0 to the count, 36.  Trace "ISGWUV;", stage.
I4 isgwuv(const VuvBox& uv, cI element, I index, I ier);

// ---- a point against a domain by ray casting ----
// One crossing of a line with a face (40 bytes): the crossing's parameter point, the line
// parameter t (signed distance from the point along the unit direction), 1 when it lies on
// the face's boundary, and -1 when the point lies behind the face's oriented normal there.
struct RayCrossing {
  I4 iu, iv;
  R8 u, v;
  R8 t;
  I4 onBoundary;
  I4 side;
};
static_assert(sizeof(RayCrossing) == 40);
static_assert(offsetof(RayCrossing, iu) == 0 && offsetof(RayCrossing, iv) == 4 && offsetof(RayCrossing, u) == 8 &&
              offsetof(RayCrossing, v) == 16 && offsetof(RayCrossing, t) == 24 &&
              offsetof(RayCrossing, onBoundary) == 32 && offsetof(RayCrossing, side) == 36);
// The point (three doubles) against domain `domain`: result -1 inside, +1 outside, 0 on a
// face (then face, cells and fractions of that crossing), -88 / +88 inside / outside with a
// crossing closer than 10 x tolerance, 99 undecided; with IER -666 on entry every ray is
// tried and -9999 answers two rays that disagree.  Rays along (0.9, 0.1, 0.1), (0.1, 0.9,
// 0.1), (0.1, 0.1, 0.9), (1, 2, 3); istpdo1 first along the caller's direction (tilted off
// an axis, (3, 2, 1) for a short one).  area: the two descriptors of istping.  Trace
// "ISTPDO;", 1 + 100 x IER (istxpf failed) or 2 + 100 x IER (161: no such domain).
I4 istpdo(WorkAreaDescriptor* area, cR tolerance, const R8* point, cI domain, I result, I face, I4* cells,
          R8* fractions, I ier);
I4 istpdo1(WorkAreaDescriptor* area, cR tolerance, const R8* point, const R8* direction, cI domain, I result, I face,
           I4* cells, R8* fractions, I ier);
// The crossings of the line (point, unit direction) with face `face`, in the caller's table
// of RayCrossings (descriptor over crossingArea, reallocated to the count when too small);
// degenerate 1 when the line lies on or touches the support, boundary 1 when a crossing
// lies on the face's boundary.  Trace "ISTXPF;", stage x 1000 + IER.
I4 istxpf(WorkAreaDescriptor* area, const R8* point, const R8* direction, cI face, V crossingArea,
          WorkAreaDescriptor& crossings, I degenerate, I boundary, I ier);
// answer -1 when the parameter point lies in the uv box (bounds included), +1 otherwise.
I4 isgptv(const I4* cells, const R8* fractions, const VuvBox& box, I answer, I ier);

// ---- one loop against another of the same parameter plane ----
// The sample of one pass (mode 2): the answer of its last sample, 0, the relative parameter
// at which it was taken.
struct LoopSample {
  I4 answer;
  I4 zero;
  R8 parameter;
};
static_assert(sizeof(LoopSample) == 16 && offsetof(LoopSample, answer) == 0 && offsetof(LoopSample, zero) == 4 &&
              offsetof(LoopSample, parameter) == 8);
// Loop B (LOO record) against loop A: result 0 inside, 1 outside, 2 undecided (IER 27),
// from the middles of B's edges (by length), then their starts, then their ends, tested
// against A (TOL(2) when result is -222 on entry).  Mode 0: the first non-zero answer
// decides; 1 and 2: every edge of a pass, one sign only decides (both or none: trace -1853
// "ISVXLL_FRONTIERE_PAR_DEFAUT;"); mode 2 writes samples[0 .. 2] for the passes that run
// and, with IER cls::kVisualDebugValue on entry, runs all three.  Trace "ISVXLL  ", stage +
// 100 x IER: 1 a table refused, 2 isgwpe, 3 isgpco, 4 a loop broken or missing (161), 5
// isgmpp.
I4 isvxll(cI mode, cI loopA, cI loopB, I result, LoopSample* samples, I ier);

// ---- loading ----
// Loads the solid of element number `element` (a volume, skin, explicit boundary, volume
// element or face) into the open work data base and answers its VOL record; a solid
// already loaded answers its record and adds nothing.  nf > 0 loads only the faces whose
// numbers stand in faces[0 .. nf - 1] (in the solid's order).  Option bits: 1 the angle
// classes (I2AVIF, ANGVIF through istch1; off, every ANGVIF of the base is set to 0.0), 2
// the intersection pieces (isgalo, isgjar), 4 the work zones kept from earlier loads, 8
// istch1 also for edges a colour code classes tangent.  The edges of a face, a skin, an
// explicit boundary or a filtered load that have no twin get virtual twins (I4ANF, I4AZM
// -1) linked into loops.  IER 27 bad element or records, 36 a table refused, 161 an edge of
// three or more faces or an open boundary that does not close, or the callee's; trace
// "ISTCHA;", IER x 100 + stage.  A failed load leaves its records with the VOL record's
// IVJEL 0 (no later load takes it as loaded).
// istcha: every face, options 3.  istchx: the face filter and options bits 0 to 3.
// istchv, istchw: the face filter, options bits 0 and 1, edge senses at the caller's
// tolerance (-12345.0: TOL(1)), a face that cannot be oriented loaded with its model face 0,
// every edge +1 and its loops in the face's sense; istchv closes the open boundary of every
// load.
I4 istcha(cI element, I vol, I ier);
I4 istchx(cI element, cI nf, const I4* faces, I vol, cI options, I ier);
I4 istchv(cI element, cI nf, const I4* faces, I vol, cI options, cR tol, I ier);
I4 istchw(cI element, cI nf, const I4* faces, I vol, cI options, cR tol, I ier);

// ---- edges shared by more than two faces ----
// Turns every twin ring of three or more edges of volume vol back into pairs: two members
// that follow each other in a loop are deleted (istdas; trace "CH6_POINTE;" with their
// face), otherwise one member K is paired with a partner of opposite sense on another face
// ("CH6_MERGE;" with K); the other members become a ring of their own.  Every member given
// up loses its model edge (IAJEL 0) and its face its model face (IFJEL 0).  Trace -1
// "ISTCH6;" on entry; a failed deletion traces IER x 100 + 2, a ring or walk that leaves
// the edge table IER 161 x 100 + 3, with "ISTCH6;".
I4 istch6(cI vol, I ier);

// ---- the angle between the faces at an edge ----
// cls 0 tangent (or both faces on one support, or an iso edge on both patches), 1 / -1
// sharp with angle the signed angle (radians) from the edge's face normal to its twin's
// about the edge's tangent in its loop, or +-pi for a fold that istch4 settles; a virtual
// twin gives 1, pi.  istch1 samples the edge's piece at 0.5, 0.25, 0.75, 0.05, 0.95 until
// a sharp sample; istch1k samples at vertex `point` of the edge (nochk 1: no support and
// patch-border checks).  IER 23 no sample evaluated (stage 5), 161 a record out of range
// (9, 10, 12), else the callee's; trace "ISTCH1  ", stage x 1000 + IER.
I4 istch1(cI edge, I cls, R angle, I ier);
I4 istch1k(cI edge, cI point, cI nochk, I cls, R angle, I ier);
// The normal curvatures of the two supports across the edge at relative parameter param:
// result 0 none, -1 both bend one way, 1 both the other, 2 opposite ways.  Trace "ISTCH4  ".
I4 istch4(cI edge, cR param, I result, I ier);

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
// The chain of edges of the start edge's class (I2AVIF, 0 unmarked) across the vertices,
// turning about each vertex through its faces' loops: pass 1 along I4ASUI, appending; pass
// 2 along I4APRC, in front.  walkMode 1 extends pass 2 only, 2 pass 1 only, 3 both.
// stopMode 0 runs the curvature test where the chain meets another marked edge; 2 makes
// every edge of role 6 stop a turn.  Answers the count, the starts (data words) of four
// lists of 32-bit entries (edges, twins, their faces) in one table (its handle: the caller
// releases it), the end face and edge of passes 2 and 1 (0, 0 at a tangent end or after a
// full turn; -1, 0 nothing found), the closed flag and the last edges of passes 2 and 1.
// Trace "ISTF01  " with the stage.
I4 istf01(cI start, cI stopMode, cI walkMode, I count, I edges, I twins, I faces, I twinFaces, I handle,
          I endFace2, I endFace1, I endEdge2, I endEdge1, I closed, I lastEdge2, I lastEdge1, I ier);
// The chain of both passes as a table of 2 x count 32-bit entries in `area` (altes kind 2):
// its edges from item `position`, their twins from item `twinPosition`.  Trace "KISTF01 ",
// stage + 100 x IER.
I4 kistf01(cI start, cI stopMode, V area, I count, I handle, I position, I twinPosition, I endFace2, I endFace1,
           I closed, I ier);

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

// ======== edge deletion and repair, vertices on an edge, cells, comparisons, face
// degeneracy ========
// ---- edge deletion with repair ----
// Deletes edge e (I4ASUI and I4ANL -1) and repairs what named it: its loop or cutting-edge
// chain, the loop, face and domain that empty with it (the cutting edges of an emptied face
// go onto the released-edge list), its twin ring and equivalence chain, the IAZT and
// I4AEQU of the edges at its vertices; with a piece (I4AZM >= 1) its vertices and points
// are released (istdps).  A deleted edge: nothing, IER 0.  IER 161 e out of range (16106),
// -1 a broken face or domain list (stages 3, 5), 142 the volume lost its first domain
// (I4VPR 0, trace "DAS_VOLDGN;", code 14204; the edge is still deleted), istdps's (stage
// 1).  Trace "ISTDAS;", stage + 100 x IER.  At debug level 2 the whole work data base is
// checked on every way out (warnings on unit 6, trace 99).
I4 istdas(cI e, I ier);

// ---- degenerate edges, edge reversal and edge cutting ----
// degenerate 1 when the stretch of edge e's piece between the EXT points of vertices p1 and
// p2 is no longer than tol: shorter than min(tol, TOL(1) / 10) along the piece, or with
// d(start, middle)^2 + d(end, middle)^2 <= tol^2.  remove 1 then deletes the edge, its
// twins and its equivalent edges.  Trace "ISTDGN  ", 100 x IER + stage (1 an end, 2
// isgmpp, 3 the middle, 4 a deletion, 5 a record out of range: 161); on failure degenerate
// is left unless the deletions failed.
I4 istdgn(cI e, cI p1, cI p2, cR tol, cI remove, I degenerate, I ier);
// Turns edge e over onto the reversed piece (isgin1): ends exchanged, the points on it
// placed again, sense negated, edge and face marked modified.  An edge without support or
// piece is left.  Trace "ISTINV;", 100 x IER + stage (4: e out of range, 161).
I4 istinv(cI e, I ier);
// Cuts edge e and its twin at EXT point ext of e's piece (mode 1 only; others IER 89,
// stage 7): each side's two halves take its place in its loop (the cut edge is detached,
// its own previous and next), the halves are twins crosswise, e's face (and the twin's
// when it has a support) marked modified.  new1, new2: e's halves in its loop's order.
// Nothing is cut when e or its twin has no piece; an edge that is its own twin is cut once,
// each half its own twin.  Trace "ISTCUT;" on every way out, 100 x IER + stage (0 success).
I4 istcut(cI mode, cI e, cI ext, I new1, I new2, I ier);
// One side: edge e cut at EXT point ext into two new edges (pair[0], pair[1] in loop
// order) on its piece with support `support`.  Trace "ISTCU2;" on every way out.
I4 istcu2(cI mode, cI e, cI support, cI ext, I4* pair, I ier);

// ---- sorting and merging the vertices on an edge ----
// Sorts the vertices of edge e's list (I4APPR) along its piece (isgtri) and rebuilds the
// list: vertices within tol of the last kept one (or in its ring) merged into it, those
// sorted before the start or after the end merged into that end when within tol or else
// erased, a vertex in the end's ring near the end merged into it, list vertices in the
// ring of an earlier one over a degenerate part folded into it.  degen -1 (all bits) when
// the start and end merged with nothing left between and the edge is shorter than tol.
// work: the caller's three tables (T1 the EXT points, T2 the vertices, T3 the order), made
// at 50 words and grown to 2n words, kept across calls.  isttrf also cleans against
// `face` (isttr1, isttr2).  Trace "ISTTRS;", stage + 100 x IER (1 istdps, 2 a table
// refused, 3 isgtri, 4 / 5 no start / end in the order, 6 isgmpp, 7 an end outside the
// other's limits, 8 istdgn, 9 isttr1, 10 isttr2, 11 e out of range).  At debug level 2
// the rings' places are checked and the sorted vertices dumped on unit 6.
I4 isttrs(cI e, cR tol, WorkArea* work, std::int8_t& degen, I ier);
I4 isttrf(cI e, cI face, cR tol, WorkArea* work, std::int8_t& degen, I ier);
// Merges vertices a and b of one edge: the end of the edge survives, else a (mode 0, 1) or
// b (mode 2); with a face, a stray vertex of the face's other edges near the merge is
// erased first.  Trace "ISTTR1;" (1 isbchs or istdps, 2 an evaluation, 3 isgmpp).
I4 isttr1(cI a, cI b, cI mode, cI face, cR tol, I ier);
// side: the answer of istping for the stretch of the edge from p1 to p2 against the face
// (0 when it is matched by an equivalent edge); p1 and its stray partner on the face are
// erased when the stretch before p1 (previousSide, 999 none) lies on the same side and they
// lie between tol and TOL(1) apart.  work: istping's two areas.  Trace "ISTTR2;".
I4 isttr2(cI p1, cI p2, cI face, cI previousSide, I side, cR tol, WorkArea* work, I ier);

// ---- local repair of a face ----
// Repairs face f: pass A deletes its degenerate edges (with their twins and equivalents;
// an edge alone in its loop moves into a neighbouring loop or goes with it), pass B cuts
// away spikes (two consecutive edges running back over each other, a . b >= 0.8) and
// removes a face of one open edge.  status 0 nothing changed (or failure), 1 the face
// removed, 2 repaired ("FAX_LOCAL;", minus the face), 3 repaired with a first loop lost
// ("FAX_LOCAL ORN SUSPECTE  "); status 1 traces "FAX_OK  " with the face.  IER 142 when
// the face's volume lost its last domain, -1 ("NOUVELLE PASSE;") when the caller is to run
// its passes again.  W, the working tolerance: TOL(1) for istfax, tol for istfaxt (raised to
// TOL(1) when istppu answers 142, and the face run again once) and istfaxf (twins that do
// not coincide are compared once more at TOL(2)).  Trace "ISTFAX  ", stage + 100 x IER; a
// negative IER becomes 89.  Stages beyond the table of the steps: 24 the edge table
// refused for a placeholder twin (36), 25 the rings of a spike's ends not joined, 26 f out
// of range (161).
I4 istfax(cI f, I status, I ier);
I4 istfaxt(cI f, cR tol, I status, I ier);
I4 istfaxf(cI f, cR tol, I status, I ier);
// Adds face f to the touched-face list of head `head`, chained through the faces' work
// word (FacRecord::faceLink), unless f is below 1, deleted or already listed.
void istfx7(cI f, I head);

// ---- repair steps ----
// Cuts edge a with its equivalence ring at vertex p (0: only turns the ring's edges to a's
// sense): each edge gets its point for p (iss118, or a copy for an edge without piece) and
// is cut (isfr39, mode m for a's sense, 3 - m for the other); the kept parts stay in a's
// ring, the cut-off parts form a second ring.  senseFlag -1 turns a over first.  A ring of
// two left at a is dissolved.  Trace "ISTFX1  ", stage + 100 x IER (1 isgsen, 2 the point,
// 3 isfr39, 5 and 6 turning over, 7 a without twin, checked before anything is cut (-1),
// 8 a out of range (161)); a negative IER becomes 89.
I4 istfx1(cI a, cI p, cI m, cI senseFlag, I ier);
// A repaired copy of face f (istnfs): virtual twins in the reverse ring, then istfax;
// status as istfax answers it.  Trace "ISTFX2  " (1 istnfs, 2 istnas, 3 istnps, 4 istfax).
I4 istfx2(cI f, I status, I ier);
// Removes the lens of edges a and b (a loop of two on one face) after making their twins
// consistent; result 1 when removed.  A failed removal (stage 4, 5) answers 1 with its IER;
// other failures leave the pair and answer IER 0.  Trace "ISTFX4  ".
I4 istfx4(cI a, cI b, I result, I ier);
// result 1 when the end of a and the start of b lie farther apart than sqrt(squared).
// Trace "ISTFX5  " (1-4 a record out of range, 161; 5, 6 the evaluations).
I4 istfx5(cI a, cI b, cR squared, I result, I ier);
// Takes two coincident edges of one face running opposite ways out of their loops (short-
// circuited, loops joined or one split in two, the outer loop keeping the longer part),
// then deletes them.  Trace "ISTFX6  ".
I4 istfx6(cI a, cI b, I ier);
// Moves the first-edge word of every loop of the touched faces (from `head` through their
// work words) past short edges that do not chain with their senses.  IER 161 for a loop of
// such edges only.  Trace "ISTFX8;".
I4 istfx8(cI head, I ier);
// Joins the single hole of face f to its outer loop where the outer loop starts (cutting
// the hole's edge there when needed); the hole's loop is marked deleted and the loop count
// lowered.  A face with no hole or with two: nothing.  No hole vertex within TOL(1): trace
// code 4, IER 0, nothing changed.  Trace "ISTFX9  ".
I4 istfx9(cI f, I ier);

// ---- face degeneracy ----
// result 1 when face f (one loop) is degenerate at tol: its mean width 2 A / S (A its area,
// S its perimeter) at most tol.  A face of more loops, or with an edge without its model
// edge, answers 0; a perimeter below 2 tol answers 1.  On a plane A is the loop's area in the
// plane's parameters; on a limited surface the parameter area scaled by the smallest area
// factor of the box's cells decides above 5 tol (0), then istdg1, then the model face's
// area (airfac).  Trace "ISTDGF;", stage + 100 x IER (1 a length, 2 and 3 the model face, 4
// the uv box, 5 the table (36), 6 the stretches, 7 the area, 8 and 9 the support, 10
// istdg1, 11 f out of range (161)).
I4 istdgf(cI f, cR tol, I result, I ier);
// flag 1 while the grid cells (19 x 19 between 20 iso lines each way over the face's uv box)
// that lie inside the face add up to no more than perimeter x tol / 2, 0 as soon as they
// exceed it.  A segment of an iso line counts as inside when it lies within any of the
// line's intervals inside the face.  Trace "ISTDG1;" (1 a table refused (36), 2 isgdis or
// toisoi, 3 to 5 the support (27 not a limited surface), 6 f out of range (161)).
I4 istdg1(cI f, cR perimeter, cR tol, I flag, I ier);

// ---- cells of coincident edges and vertices ----
// The tables are the caller's WorkTables (shared/workarea.h), kept across calls.
// Edge cells (one 32-bit number per ARE record, shared by an edge, its twin and its
// equivalence ring) and vertex cells (one per PNT record, shared by a ring of coincident
// points), numbered from 1 in the order the nvol volumes' edges are walked (each face's
// cutting edges first); vertex marks one byte each (0xFF reached).  IER -1 on entry also
// marks the members of the equivalence rings reached (I2AZT 1) and their vertices.  Then
// every live edge not reached is deleted (with a reached twin left naming itself) and
// every vertex not reached released; those deletions go on past their own failures, the
// first of which is answered at the end with its IER (stage 10 istdas, 11 istdps).
// IER 36 a table refused (stage 1), -1 a chain or ring longer than its table (2-8), 161 a
// volume whose walk leaves its tables (9, nothing deleted).  Trace "ISTCEL;".
I4 istcel(const I4* vols, cI nvol, WorkTable& edgeCells, WorkTable& pointCells, WorkTable& pointMarks, I ier);
// Joins into the cell of edge e the coincident edges k of other cells that run between
// the same two vertex cells, one of e and k without its model edge: k's rings take e's
// cell and the two equivalence rings are spliced.  edgeCell and pointCell are the arrays
// istcel left; work a table of one byte per cell.  IER 36 (stage 1), isgcaa's (2).  Trace
// "ISTCE1;".
I4 istce1(I4* edgeCell, const I4* pointCell, WorkTable& work, I ier);

// ---- coincidence of edges, loops and faces; ordering of edges ----
// result 1 when edges a and b (of one equivalence ring) run the same way, -1 otherwise:
// by their first vertices, or for a closed edge a by the tangents there.  First argument
// not read.  Trace "ISTDFA;".
I4 istdfa(cI unused, cI a, cI b, I result, I ier);
// result 1 when loops l1 and l2 hold equal edges (istequ mode `mode`) in the same order,
// -1 in opposite orders, 0 otherwise (also on failure).  Trace "ISTDFL;".
I4 istdfl(cI mode, cI l1, cI l2, I result, I ier);
// The same for faces, loop by loop: the answer of the first loop when every loop of f1 has
// a partner in f2, else 0.  Trace "ISTDFF;".
I4 istdff(cI mode, cI f1, cI f2, I result, I ier);
// Orders the n edges into chains through shared vertices (a vertex where three meet breaks
// them): chainCount chains starting at chainStarts[k] (positions from 1) of order (indices
// from 1 into edges); runFlags[p] -1 (all bits) when the edge at p runs from I4AEX1 to
// I4AEX2, 0 the other way.  Open chains first, then closed ones.  IER 36 (stage 1), the
// vertex test's (2), 14 more positions than edges (3).  Trace "ISTORD;".
I4 istord(cI n, const I4* edges, I chainCount, I4* chainStarts, I4* order, std::int8_t* runFlags, I ier);

// ---- two edges of one support intersected ----
// The pieces of edges edge1 and edge2, between their end vertices' EXT points, cut by
// isgwxd (mode, tolerance; lists of 50 entries, doubled while it answers IER 50 with fewer
// than 99 crossings).  count := crossings + stretch ends.  Each crossing: two new vertices,
// one at the head of each edge's point chain (I4APPR, I4PSUI), in one ring.  Each common
// stretch no shorter than `threshold` on both pieces: new twin edges N1, N2 cut from the
// edges (I4AEQU the edge, I4ANL 0, ends in the piece's direction), their end vertices
// (I4PTYP the other end) and a copy of each put on the input edges, in two rings of four;
// a shorter one is a crossing at its first end.  IER 8888 on entry: common stretches stop
// the call with IER 8888 and the count, nothing made; crossings alone are made as usual.
// The spare arguments are not read.  Trace "ISTXAA  ", IER x 100 + stage: 1, 2 a larger
// list refused (36), 3 isgwxd, 4 istnps / istnas, 5 isgsns, 6 isgmpp, 7 the 8888 stop, 8
// an edge outside ARE or an end vertex outside PNT (161).  Debug level 2 lists each
// vertex and stretch on the standard output and checks the stretches' senses (isgsen).
I4 istxaa(cI edge1, cI edge2, I count, cI mode, cR threshold, cR tolerance, cV spare1, cV spare2, I ier);

}  // extern "C"
