// Exported routines of the Boolean driver and seam: the working tolerance, the Boolean
// entry and its operand-list wrapper, the box test of the trivial cases, phase 1, and the
// record-level services the toolkit calls.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
// Operand lists are arrays of 32-bit numbers; options a TaggedOptionList; a result list is
// the caller's array with its GrowList header (kind 2, entry k at index start + k - 1).
#pragma once

#include <cstddef>
#include <cstdint>

#include "boolean/driver/calls.h"
#include "boolean/driver/request.h"
#include "platform/types.h"
#include "shared/facelists.h"
#include "shared/growlist.h"
#include "shared/workarea.h"
#include "workbase/records.h"

extern "C" {

// The BooleanTolerance: mode 0 reads it into value, mode 1 sets it from value, any other
// mode resets it (and value) to TOL(1) / 10.
void issgsg(cI mode, R value);

// The Boolean of two operand lists.  mode 1: element numbers of model solids (the work data
// base is opened and loaded here); 2: VOL record numbers of solids already loaded; 3: the
// same, their result written into the model.  The produced elements (element numbers when
// phase 5 wrote them and a mode is 1, else VOL record numbers) are appended to the result
// list in three groups whose sizes go to counts.  A retry after an emptied operand
// shortens list1, list2, count1 and count2 in place.  Trace "ISS000;", step + 100 x IER.
void iss000(I4* list1, cI mode1, I count1, I4* list2, cI mode2, I count2, cI opcode, V options, I4* result,
            GrowList& resultHeader, ResultCounts& counts, I ier);

// The box test of a union, intersection or difference of two lists of model solids: done 1
// when no solid of list1 has a box meeting a box of list2 within TOL(1); the answer is then
// appended to the result list and its size is counts.group0.  Degenerate solids (type 7 or
// 254 with one dependent) are left out ("001_DGN;").  Trace "ISS001;", stage + 100 x IER.
I4 iss001(I4* list1, cI count1, I4* list2, cI count2, cI opcode, I done, I4* result, GrowList& resultHeader,
          ResultCounts& counts, I ier);

// The Boolean of two lists of model elements with a fresh result list: planes, limited
// surfaces and faces of list1 are first turned into split tools for codes 4, 8 and 9; on
// failure the result elements are erased.  Trace "SWEOPE;", IER x 100 + stage.
I4 sweope(cI opcode, I count1, const I4* list1, I count2, I4* list2, I4* result, GrowList& resultHeader, I ier);

// ---- phase 1 ----
// Phase 1 of a Boolean over the VOL records of the two operands (list2 holds count2 +
// count3 entries, the last count3 a second group intersected with the first count2): the
// tolerance reset, the face pairs intersected (iss150), the boundary edges split (iss110),
// the cells prepared (istcel, istce1), each volume cleaned (iss115), then the seam analysed
// once (iss160) or, for code 400 and the phase-4 codes, closed in rounds (iss119).  Code
// 300 stops after the cleaning.  The rounds end after 200 calls that answer 1 (code 400:
// traced -200 "ISS100;").  Trace "ISS100;", step + 100 x IER (1 face pairs, 2 the volume
// table, 3 istcel, 4 iss115, 5 the seam, 7 istce1, 8 iss110); 99 for findings of the
// checks of debug level 2.
void iss100(const I4* list1, cI count1, const I4* list2, cI count2, cI count3, cI code, V options,
            TwinFaceList& twinFaces, EdgeCellTable& edgeCells, VertexCellTable& vertexCells, WorkAreaBlock& block,
            I ier);

// Every volume of list1 against every volume of list2: the pruned face lists of each pair
// (issz01), every pair of faces whose boxes meet (iss102), the vertices they left settled
// (iss103); then the per-face passes over the cutting edges (iss130, iss131, iss132) and
// the vertex merging of the edges (iss113, isttrs, iss111).  options is not read.  Trace
// "ISS150;", step + 100 x IER.
void iss150(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, TwinFaceList& twinFaces,
            WorkAreaBlock& block, I ier);

// The pruned face lists of volume1 (block descriptor 1) and volume2 (descriptor 2; not
// built when volume2 is 0): each face with its boxes, kept only when it can meet the other
// volume, the uv boxes merged per support.  Trace "ISSZ01;", the stage (1 the table, 2 a
// support, 3 the face boxes).
I4 issz01(cI volume1, cI volume2, WorkAreaBlock& block, I ier);

// issz02, the walk of a face list, is declared with the lists' layout (shared/facelists.h).

// The complete face list of the n volumes.  IER 36 (trace 3601 "ISSZ03;").
I4 issz03(const I4* volumes, cI n, OperandFaceList& list, I ier);

// The pending vertices of every boundary edge of the listed faces sorted and merged
// (isttrs with scratch, three descriptors).  Trace "ISS103;", 1 + 100 x IER.
I4 iss103(const OperandFaceList& list, WorkArea* scratch, I ier);

// The pending vertices of every boundary edge of the listed faces carried over to its twin
// (iss111; pending and scratch passed on).  Trace "ISS113;", 2 + 100 x IER.
I4 iss113(const OperandFaceList& list, WorkArea* pending, WorkArea* scratch, I ier);

// One face pair (entries of the two face lists, absolute data words): on one support or
// supports coincident here, each face's boundary laid on the other (iss104) and the pair
// recorded in twinFaces; supports that cross, their curves (isswxs from the store in
// descriptor 3, or computed) laid as twin carriers (iss108) onto both faces (iss117).
// pieces: descriptor 4 and the one after it; scratch: the face-pair loop's table.  Code
// 120 stops with IER 8888 where the faces touch along a region; 401 and 403 take only
// pairs on one support.  On failure the two model faces are kept as the operation's
// failure (isterw1).  Trace "ISS102;", step + 100 x IER.
void iss102(cI entry1, cI entry2, TwinFaceList& twinFaces, WorkArea& store, WorkArea* pieces, WorkArea& scratch,
            WorkAreaBlock& block, cI code, I ier);

// The n pieces of the two piece tables (3n entries: pieces, start and end EXT points) laid
// as twin edges on supports support1 and support2 (FON records), in no loop; their end
// vertices in two rings (one for a closed piece).  Entries 1 to n of the tables become the
// edges.  Trace "ISS108;", step + 100 x IER (1 a record, 3 isglczf, 4 isbchs).
I4 iss108(WorkArea& table1, cI support1, WorkArea& table2, cI support2, cI n, I ier);

// ---- the per-face passes over the cutting edges ----
// Edges laid twice for one stretch removed with their twins (iss134), edges that meet
// marked I2AZT 1 (istxaa, scratch + 3 its descriptor), each edge's pending vertices sorted
// (isttrs; a degenerate edge deleted with its twins) and carried to its twin (iss111,
// queuing in pending).  volume: the VOL record whose edges are compared (0 all).  Trace
// "ISS130;", step + 100 x IER.
I4 iss130(cI volume, const OperandFaceList& list, WorkArea* pending, WorkArea* scratch, WorkArea& table, I ier);
// Every cutting edge cut at its pending vertices into pieces, each with its twin piece;
// the pieces and edges merged with their coincident edges (iss114).  Trace "ISS131;".
I4 iss131(const OperandFaceList& list, WorkArea* pending, I ier);
// The equivalence rings of the cutting edges of the face lists lists[0] and lists[1] (only
// lists[0] with IER -1 on entry) turned into twin rings, each edge's link to the boundary
// edge it lies on restored; flags: one byte per ARE record.  IER 36 (trace 3601 "ISS132;").
I4 iss132(const OperandFaceList* lists, WorkArea& flags, I ier);
// The box (x min, x max, y min, y max, z min, z max) and the volume of the face of the
// other operand that produced cutting edge `edge`; kind 1 through its equivalent, 0 its
// twin, 2 its twin's equivalent; all space and volume 0 without such a face.  Trace
// "ISS133;".
I4 iss133(cI edge, I kind, R4* box, I volume, I ier);
// Whether cutting edges a and b of one face stand for one stretch of the seam: answer 0
// no, 1 drop a, 2 drop b.
I4 iss134(cI a, cI b, I answer, I ier);

// ---- phase 1: the seam routines it calls ----
// Work areas given as pointers are positions in the run's WorkAreaBlock: a routine may use
// the descriptors that follow (the vertex sort takes three in a row).

// Cutting edges of face pair (A, B) on one support: each boundary edge b of B imaged on A's
// support (iss107), the image cut against A (iss105) inside its working box (B's box, within
// the box of the face across b's twin, each widened by TOL(1); an image whose box misses A's
// is not cut), every piece inside A a cutting edge of A standing for b (I4AEQU), its ends
// put onto b when b has no vertex in their rings (b's I2AZT 1); the image and the twins
// standing for it deleted.  count := the cutting edges laid.  areas: three descriptors
// (images, pieces, scratch and the ones after it); context: the face-pair loop's scratch
// table.  Trace "ISS104;", stage + 100 x IER (1 iss107, 2 iss105, 3 istdas, 4 isgmto,
// 5 istseq, 6 istnps, 7 to 9 the boxes of B, A and the face across the twin).
void iss104(cI faceA, cI faceB, I count, WorkArea* areas, WorkArea& context, I ier);
// The image edges of face B's boundary edges on face A's support, listed in images (count
// := B's edge count): each on the piece isgwpf carries the edge's piece over onto the
// support, on no face, its own twin, standing for its edge (I4AEQU), its two new vertices
// each in the ring of the edge's vertex right after it.  The list is made anew, with room
// for max(n + 100, 2 x capacity) words, when it holds fewer than (n + 1) / 2 words.  Trace
// "ISS107;", stage + 100 x IER (1 isgwpf, 2 records, 3 the list, 36).
void iss107(cI faceB, cI faceA, WorkArea& images, I ier);

// Carrier A = `edge` (on face1's support) and its twin B (on face2's) laid onto the face
// pair inside box (x min, x max, y min, y max, z min, z max): each is cut at its face's
// boundary edges (istxaa, isttrf), their vertices mirrored onto each other (iss118), and
// each piece between consecutive vertices sampled against both faces (relative parameters
// -1, 0.5, 0.25, 0.75; a point outside the box widened by 5 TOL(1) is outside): a piece
// inside both gives two twin cutting edges, copies of A and B, at the heads of the faces'
// loops of cutting edges (made with I2LOR 2); a piece along a boundary edge of one face
// keeps there the copy of that edge the crossings made.  Undecided pieces go to iss120
// (a restart at most once per side), iss124 and iss125 (once per side).  Both carriers are
// deleted at the end; a collapsed carrier first loses its confusion edges.  IER 8888 on
// entry: the crossings stop at a confusion zone (stage 2, IER 8888).  work: descriptor 5
// of the run's block (the one after it too; the one four after it for the crossings);
// work2: the face-pair loop's table.  Trace "ISS117;", stage + 100 x IER (2 istxaa, 3 a
// sort, 4 iss118, 5 a sample point (36), 6 istdas, 7 istping, 8 records, 9 iss109, 11
// iss124, 12 iss125, 14 unequal vertex counts, 15 isbchs, 16 istdgn, 17 the carriers'
// vertices in no matching rings (also edge or its twin outside ARE, 161), 18 giucnz, 19
// adres1 (27)).
void iss117(cI edge, cI face1, cI face2, const R4* box, WorkArea* work, WorkArea& work2, I ier);

// The boundary edges of the count volumes split, with their twins, at the vertices the
// seam left on them: each edge with vertices is replaced in its loop by its pieces (in the
// order of its point list, reversed for a negative sense; a ring of them when it was
// alone), its twin likewise, each piece and the twin's piece over the same stretch twins
// and equivalents of each other; a twin in no loop gets pieces without support linked to
// themselves (ends -1 / -2 EXT), a twin field of 0 pieces without vertices.  An edge
// without vertices and without equivalent joins its twin's equivalence ring.  Each piece or
// such edge then completes its ring (iss114, with work).  Faces and edges changed lose their
// model element (IFJEL, IAJEL 0).  Trace "ISS110;", stage + 100 x IER (1 istnas, 2 istnps,
// 3 istseq, 4 / 5 no vertex of the twin for a piece's first / last vertex (IER 4), 6
// istdas, 7 iss114).
void iss110(const I4* volumes, cI count, WorkArea* work, I ier);

// The vertices of edge A matched with its twin T (A's I4AJUM on a positive piece; for a
// cutting edge without one, the edge it stands for): the confusion edges of A starting at
// each of its pieces are settled (iss109, pending as its settle list), each vertex of A
// without an equivalent on T is carried onto T (iss118) at the head of T's point list, and
// from T onto the edge T stands for.  After the final sort T is queued in `pending` when
// the sort changed its count, else A when its count differs from T's after a sort of its
// own (the list grows to 2 x capacity + 50 words).  scratch: the sorts' descriptors.  edge
// comes back 0 when it was deleted.  Trace "ISS111;", stage + 100 x IER (1 iss109, 2 the
// list (36), 3 istseq, 4 iss118, 6 / 7 the final / an earlier sort, 10 a cutting edge with
// no twin (89), 12 isgsen); 99 and IER 161 for an edge outside ARE.
void iss111(I edge, WorkArea* pending, WorkArea* scratch, I ier);

// Edge p (cut from edge a, possibly p itself) completes its equivalence ring (I4AEQU): each
// edge from p's start to p's end (also coinciding with p when a is closed) that stands for
// an edge of the collection (a's twin ring, p's ring, the edges merged) joins it: without
// IAZT, it and its twins, their former link kept in IAZT; with IAZT in the collection, its
// whole ring.  Edges whose ends came together and that are degenerate at TOL(1) are deleted
// with their twins; copies of a or its twin on no face and in no loop are deleted at the
// end.  work: the collection's descriptor (made with room for 40, grown within the ARE
// count).  Trace "ISS114;", stage + 100 x IER (2 the collection, a broken ring or a scan
// too long: 36; or p, a outside ARE: 161; 3 istdas, 4 istdgn, 5 isgcaa).
void iss114(cI p, cI a, WorkArea* work, I ier);

// The cutting and boundary edges of a volume cleaned; edgeCells, vertexCells the cell
// numbers of the ARE and PNT records (entry k for record k).  Each face's cutting edges
// lose their twin rings (each standing for itself when it stood for nothing), then the
// degenerate ones (ends in one vertex cell, istdgn at TOL(1)), the later ones in the same
// edge cell, and those equivalent to another edge of their face go (IER -1 on entry: these
// last are taken out of the list instead, left on no face).  A boundary edge goes when
// degenerate; one followed in its loop by an edge of its cell with its sense (the loop runs
// there and back) goes with it, their twins turned over and made twins of each other (and
// deleted too when they follow each other); an equivalence tying an edge only to itself or
// to one other edge is undone.  work is not read.  Trace "ISS115;", stage + 100 x IER (1
// istdas, 2 istdgn, 4 istinv, 5 a cutting-edge link out of range: 161).
void iss115(cI volume, I4* edgeCells, I4* vertexCells, WorkArea* work, I ier);

// The disconnection analysis of the seam between the two operands (count2 counts every
// volume after operand 1), run once by the codes that do not close in rounds: the dead
// ends listed and treated pass after pass until a pass treats nothing (p1_disconnect.cpp).
void iss160(const I4* list1, cI count1, const I4* list2, cI count2, I4* edgeCells, I4* vertexCells, WorkArea* work,
            cI code, I ier);

// One closing round of the seam at `level` (0 to 3); pair: the two descriptors of its
// tables.  answer := 0 no dead end left, 1 changes made (cells to rebuild, call again), 2
// nothing done at this level.
void iss119(const I4* list1, cI count1, const I4* list2, cI count2, I4* edgeCells, I4* vertexCells, WorkArea* pair,
            cI level, cI code, I answer, I ier);


// isbdch, isfr39 and iss118, which the toolkit calls, are declared in boolean/driver/calls.h.

// ======== phase 1: the seam laid on a face pair (carrier against face, confusion edges) =// Work-area arguments are WorkAreas (handle, start, capacity, count); lists of edges hold
// 32-bit numbers two to an 8-byte word.  Boxes are XyzRecords (six floats).  A pointer
// argument W names a run of descriptors: the sorts take W and the two after it, the
// point-in-face test W and the one after it, the edge crossings the descriptor three after W.

// Cuts carrier `carrier` (on face's support) against face: its crossings with the face's
// boundary edges (those whose neighbour face's box, widened by 5 TOL(1), meets `box`; istxaa
// mode 2), its vertices sorted (isttrf; isttrs with IER -1 on entry), and each piece
// between consecutive vertices sampled (relative parameters -1, 0.5, 0.25, 0.75): a piece
// inside gives a cutting edge in the face's loop of cutting edges (made with I2LOR 2 when
// missing), a piece along a confusion edge of the carrier a cutting edge joined to its twin
// ring, a piece outside nothing.  list: the cutting edges made (count 0 on entry).  A
// carrier that collapses loses its confusion edges.  A second artificial confusion zone on
// one piece is traced -6 "ISS105;" and not restarted.  Trace "ISS105;", stage + 100 x IER.
void iss105(cI face, cI carrier, const XyzRecord& box, WorkArea& list, WorkArea* scratch, V context, I ier);
// Sorts again (isttrs) every edge with an end vertex, other than vertex's own edge, through
// the ring of vertex; the visit starts again when a sort released the member to visit next.
// Trace "ISS124", 1 + 100 x IER.
void iss124(cI vertex, WorkArea* scratch, I ier);
// answer 1 when the stretch of carrier between its vertices first and last runs along a
// boundary edge of face: a temporary copy of the carrier over the stretch is cut (iss105 with
// block[0] as its list and block + 1 as scratch); the confusion edges of its pieces along
// the boundary are left standing for carrier, every cutting edge made is deleted.  A vertex
// that lost its edge meanwhile is replaced by the next member of its copy's ring.  Trace
// "ISS125", stage + 100 x IER (1, 2 records, 3 iss105, 4 istdas, 5 a vertex lost, IER -1).
void iss125(cI carrier, I first, I last, const XyzRecord& box, cI face, I answer, WorkArea* block, V context, I ier);
// answer 1 when the piece [first, last] of the carrier of first runs along a boundary edge
// of face (through both ends' rings, one end's ring and a projection, or projections of both
// ends within TOL(1)): a confusion pair is made, a copy of the carrier over the piece (its
// I4AEQU the carrier) and a copy of the boundary edge over the same stretch (its I4AEQU the
// boundary edge), twins of each other, their ends in the rings of the piece's ends; vertices
// put on the boundary edge for it stay.  The work area is not read.  Trace "ISS120;",
// stage + 100 x IER (1 a point, 2 a record, 3 a sense).
void iss120(cI face, cI first, cI last, I answer, WorkArea* scratch, I ier);
// Settles confusion edge c of carrier at its piece [first, last]: kept when it ends at last
// (or last is in its point list, or in first's ring), deleted with its twins when its ends
// have come together (c := 0), cut with its twins at last's image when it runs on beyond
// (c := the part up to last), and dropped with IER -2 after first's ring is merged with the
// vertex it runs back to over a stretch shorter than TOL(1).  settle: every edge that got a
// vertex (count -1: none recorded).  Answers 1 on failure.  Trace "ISS109;", stage + 100 x
// IER.
I4 iss109(cI carrier, cI first, cI last, I c, WorkArea& settle, I ier);
// The stretch of base (between base1, base2) from p1 to p2 carried over onto target (between
// target1, target2, with the relative sense; mode 0 marches, else projects) as a new edge
// made: an istnas copy of target between the two images (iss118, mode 1), ordered along the
// target's piece, on the target's face and loop (at the head of it when it is the face's
// loop of cutting edges), its twin and I4AEQU 0.  The edges standing for the target on its
// piece get a vertex for each image, listed in settle.  Trace "ISS106;", stage + 100 x IER.
void iss106(cI base, cI base1, cI base2, cI p1, cI p2, cI target, cI target1, cI target2, cI sense, cI mode, I made,
            WorkArea& settle, I ier);
// The whole stretch of base (between base1, base2) carried over onto each member of the twin
// ring of first (iss106); each new edge takes its member's I4AEQU and joins base's twin ring
// after base.  made: the edge made from first.  Trace "ISS112;", stage + 100 x IER.
void iss112(cI base, cI base1, cI base2, cI first, cI mode, I made, WorkArea& settle, I ier);
// ---- closing the seam: dead ends and their treatments ----
// A dead end is a seam vertex that one seam edge reaches.  The closing rounds (iss119 and
// its treatments iss12x) see the seam through the cells: EdgeCellTable, VertexCellTable
// (one cell per ARE, PNT record), EdgeCellSides (per edge cell: 1, 2 the operand it was
// met on, 3 both) and VertexCellMarks (per vertex cell: -c one common edge cell c ends
// there, 1 two or more).  The disconnection analysis (iss160 and its iss16x, iss17x, iss18x)
// sees it through its DeadEndList (8-byte entries: vertex, type 3 or 4) and the operand
// marks I2AZT of edges, I2FZT of faces.  Failures trace step + 100 x IER under the
// routine's name unless said otherwise.

// Vertex merge of dead end p with the nearest vertex of its face within TOL(1): res 1
// merged, 2 merged after splitting the other operand's shared edge (cells to rebuild).
void iss126(cI p, I4* edgeCells, I4* vertexCells, I4* sides, I4* marks, I res, I ier);
// Dead end p put on the nearest boundary edge of its face within TOL(1): res 1 done.
void iss127(cI p, I res, I ier);
// Dead end p joined to the nearest common seam edge of its face by artificial edges: res 2.
void iss128(cI p, I4* edgeCells, I4* vertexCells, I4* sides, I4* marks, I res, I ier);
// Dead-end edge e capped at its dead end p by adjacent edge w of the other operand projected
// onto the faces of p's ring: pnew the new edge's far end, newe the new edge (0 when w,
// degenerate, was removed instead); res 1 capped or removed.
void iss121(cI e, cI p, cI w, I pnew, I newe, I res, I ier);
// The first coincident pair (a of list1, b of list2) merged into one equivalence ring, ends
// joined by sense: res 1.  Trace "ISS122".
void iss122(const I4* list1, cI n1, const I4* list2, cI n2, I res, I a, I b, I ier);

// The disconnection analysis: descriptor `work` holds the DeadEndList, the three after it
// the vertex flags and the vertex sort's scratch.  Trace 100 x IER "ISS160;".
// (iss160 is declared with the phase-1 seam routines above.)
// The edges of the other records of vertex's ring, operand 1 in listA, operand 2 in listB
// (at most `maximum` each); edges equivalent to the vertex's own or dead are left out.
void iss161(cI vertex, I4* listA, I countA, I4* listB, I countB, cI maximum, I ier);
// Removes the first 8-byte entry of list whose first 32-bit word is key; count lowered.
// A negative count: IER -1, trace -99 "ISS170  ", answer 1.
I4 iss170(V list, I count, cI key, I ier);
// Seam state of vertex's point per operand: state 0 no cutting edge, 1 the seam goes on,
// 3, 4 dead ends, 5 a dead end on a face boundary; which: the dead-ending record.
void iss163(cI vertex, I4* state, I4* which, I ier);
// Operand marks set and the DeadEndList built anew over both operands; flags: the vertex
// flag table's descriptor.  IER 36 refused table (step 1).
void iss164(const I4* list1, cI count1, const I4* list2, cI count2, cI code, I4* edgeCells, I4* vertexCells,
            WorkArea& flags, WorkArea& list, I ier);
// Both ends of edge classified once per ring.
void iss165(cI edge, WorkArea& flags, cI code, WorkArea& list, I ier);
// Vertex classified and the list updated; found 1 when a dead end is at its point.
void iss166(cI vertex, cI code, WorkArea& list, I found, I ier);
// The position (index) of key in a list of 8-byte entries, 0 when absent.
I4 ispath(cV list, cI count, cI key, I index, I ier);
// Flattenings dropped from the list (an entry whose point weighs 3 or more); removed: how many.
I4 iss172(WorkArea& list, I removed, I ier);
// Dead-end edge of vertex removed when degenerate or outside its face: result 1.
I4 iss173(cI vertex, cI edge, WorkArea& list, I result, I ier);
// Vertex merge at vertex, then at edge's other end: result 1.
I4 iss174(cI vertex, cI edge, WorkArea& list, I result, WorkArea* scratch, I ier);
// Edges a and b joined at both ends (result 1) when type asks it and they are not already.
I4 iss183(cI a, cI b, cI type, I result, I ier);
// Vertex merge of the analysis (iss126 keyed on the DeadEndList).
void iss176(cI p, WorkArea& deadEnds, I res, WorkArea* scratch, I ier);
// Boundary contact of the analysis; mode 1 refuses a dead end within TOL(1) of two
// boundary edges; a dead-end edge shorter than TOL(1) / 2 is removed.
void iss177(cI p, WorkArea& deadEnds, cI mode, I res, WorkArea* scratch, I ier);
// Junction of the analysis (iss128 among edges that have an equivalent).
void iss178(cI p, WorkArea& deadEnds, I res, WorkArea* scratch, I ier);
// Capping of dead end p of edge e by projecting adjacent edge, fully or in part (then
// relimited by iss162 and the adjacent edge cut by iss184): q the new edge's far end, made
// the new edge, r 1 capped.
void iss181(cI e, cI p, cI adjacent, I q, I made, I r, WorkArea* scratch, I ier);
// Merge of coincident adjacent edges of the two operands (iss122 of the analysis).
void iss182(const I4* listA, cI countA, const I4* listB, cI countB, I res, I a, I b, I ier);
// Edge f cut against face's boundary, keeping the piece from `end` inside face: result (0
// outside or degenerate); f is deleted.
void iss162(cI f, cI end, cI face, WorkArea* scratch, I result, std::int8_t& degenerate, I ier);
// Edge cut at the point of vertex (within TOL(1)) and vertex's edge made its equivalent.
void iss184(cI vertex, cI edge, WorkArea* scratch, I ier);

// ---- degenerate edges and diagnostics ----
// The degenerate edges of volume vol removed (iss021), the walk restarted after each removal.
void iss052(cI vol, I ier);
// Degenerate edge e removed with its twin when both loops close up without them (done 1),
// or a pair wider than long reprojected; maxgap raised to the largest gap closed.  Trace
// "ISS021;"; a negative IER becomes 89.
void iss021(cI e, cR tol, I done, R maxgap, I ier);
// The trace level store of iss021: mode 0 stores value, 1 reads it (0 when not valid), -1
// makes it invalid.
void iss02d(cI mode, R value, cV unused);
// The rings of equivalent vertices checked for members farther apart than TOL(1): printed,
// traced 99 "ISDADS;".  Never fails.
I4 isdads(cV unused, I ier);
// The face (kind 1) or edge (kind 2) of vol carrying model element elem as IFJEL/IAJEL or
// as the element it came from; found 0, kind 0 when none.
void isfbrtop(cI vol, cI elem, I found, I kind, I ier);

// ---- cleaning of a solid ----
// The descriptor of a face link list of iss049: an array of 32-bit element numbers of the
// caller's (entry k at index start + k of it, counted from 1; start 0 while the caller's
// own array serves), the allocation handle of the table that replaced it (0 none), its
// capacity and count.
struct FaceLinkList {
  I4 handle;
  I4 start;
  I4 capacity;
  I4 count;
};
static_assert(sizeof(FaceLinkList) == 16);
static_assert(offsetof(FaceLinkList, handle) == 0 && offsetof(FaceLinkList, start) == 4 &&
              offsetof(FaceLinkList, capacity) == 8 && offsetof(FaceLinkList, count) == 12);

// The cleaning of one model solid: loaded (istchw at TOL(1), again at twice and four times
// the load tolerance when it answers 15), consolidated when the check asks for it, its
// faces capped (iss507), its edges put back on their faces' supports (iss044), its twin
// pieces made to agree (iss045), its faces repaired at the clean tolerance (istfaxt), its
// loops of one closed edge treated (iss048) and its surfaces' canonical zones that do not
// fit their grids deleted; when anything changed, written anew through phase 5, the old
// elements' attributes carried over (iss046), reloaded (istchx) and each reloaded face
// linked to the face it replaced (iss049).  vol: its VOL record; newSolid: the element
// written (0 none).  The clean tolerance: min(tolerance, TOL(1)) for a positive finite
// tolerance, else TOL(1); iss043 reads it from "ExportK7CleanTolerance".  mode 1 gives the
// new faces standard attributes.  The work data base stays open.  A failure once phase 5
// wrote the solid erases what it wrote (the work records given their former elements back,
// or, after the reload, the base emptied with vol 0).  Trace "ISS043;", step + 100 x IER.
// Function value 0.
I4 iss043(cI solid, I vol, I newSolid, cI mode, cI phase4, I ier);
I4 iss443(cI solid, I vol, I newSolid, cR tolerance, cI mode, cI phase4, I ier);
// The environment variable named by the first len characters of name: found 1 when the
// host's reader answers a text, and then kind 1 converts it with "%d" into intValue, kind
// 2 with "%le" into dblValue (each left as it was when the text holds no number).
void getenvnum(const char* name, cI len, cI kind, I found, I intValue, R dblValue);
// Face links across the reload.  Mode 1: the faces of vol whose model face was replaced,
// their new element in newList and the old one in oldList (lists[0], lists[1]; a full
// list doubled, 36 at step 3 or 4); nothing, with the note 2 "ISS049;", when vol was not
// rewritten.  Mode 2: each reloaded face whose element is listed gets its old element as
// IFJELO.  Other modes IER 1.  Trace "ISS049;", step + 100 x IER.
void iss049(cI vol, cI mode, I4* newList, I4* oldList, FaceLinkList* lists, I ier);

// Cleaning passes over volume vol; changed 1 when the pass changed it.  iss044: edges
// whose model edge lies on another support laid onto their face's support.  iss045: twin
// pieces that run opposite ways turned over, and a piece that the comparison flags laid
// onto its twin's support.  iss048: loops of one closed edge removed when degenerate (27
// for the outer loop of a face with holes), else the face removed when degenerate, capped
// (iss507) or the edge cut at its middle.  Traces "ISS044;", "ISS045;", "ISS048;", step +
// 100 x IER.
void iss044(cI vol, I changed, I ier);
void iss045(cI vol, I changed, I ier);
void iss048(cI vol, I changed, I ier);

// ---- attributes carried over to rewritten elements ----
// Once VOL record vol has been written anew, its new volume (IVJELO -> IVJEL), faces
// (IFJELO -> IFJEL) and edges (the synonyms of IAJELO -> IAJEL) take the visual attributes
// and zones of the elements they replace: zones 173, 177 for the volume, 173 for faces,
// zone 1 for all three in mode 0 only.  I2AZT of every ARE record is cleared, then set to 1
// on edges carried and their twins.  Trace "ISS046;", step + 100 x IER (1 to 4 an element
// that does not convert, IER 27).
void iss046(cI vol, cI mode, I ier);

}  // extern "C"
