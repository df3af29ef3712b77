// Exported routines of the Boolean driver and seam: the working tolerance, the Boolean
// entry and its operand-list wrapper, the box test of the trivial cases, phase 1, and the
// record-level services the toolkit calls.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
// Operand lists are arrays of 32-bit numbers; options a TaggedOptionList; a result list is
// the caller's array with its GrowList header (kind 2, entry k at index start + k - 1).
#pragma once

#include <cstdint>

#include "boolean/driver/request.h"
#include "platform/types.h"
#include "shared/growlist.h"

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

// The next live face of an operand's phase-1 face list after the entry at `position`
// (entry number within the list; 0 from its head): next := its entry number, entry := its
// absolute data word; answers 1 at the end of the list (next 0).  Faces whose FacRecord is
// deleted (I4FSUI -1) or outside FAC are passed over; the walk stays within the list's
// words in use.
I4 issz02(const WorkArea& list, cI position, I next, I entry);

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

// Cutting edges of face pair (A, B) on one support: B's boundary edges laid on A as A's
// cutting edges; count := how many.  areas: three descriptors (images, pieces, scratch);
// context: the face-pair loop's scratch table.  Least form: lays nothing (count 0).
void iss104(cI faceA, cI faceB, I count, WorkArea* areas, WorkArea& context, I ier);

// Carrier `edge` (on face1's support, twinned on face2's) laid onto the face pair inside
// box (x min, x max, y min, y max, z min, z max).  IER 8888 on entry asks to stop with
// 8888 at a confusion zone.  work: descriptor 5 (and the ones after it); work2: the
// face-pair loop's scratch table.  Least form: deletes the carrier and its twins.
void iss117(cI edge, cI face1, cI face2, const R4* box, WorkArea* work, WorkArea& work2, I ier);

// The boundary edges of the count volumes split, with their twins, at the vertices the
// seam left on them.  Least form: splits nothing.
void iss110(const I4* volumes, cI count, WorkArea* work, I ier);

// Edge's pending vertices carried over to its twin and both cut to match; edges to treat
// again are queued in `pending`; edge comes back 0 when it was deleted.  Least form:
// carries nothing, queues nothing.
void iss111(I edge, WorkArea* pending, WorkArea* scratch, I ier);

// Edge p (standing for edge a, possibly p itself) merged with the coincident edges met at
// its vertices into one equivalence ring.  Least form: merges nothing.
void iss114(cI p, cI a, WorkArea* work, I ier);

// The cutting and boundary edges of a volume cleaned of degenerate, double and duplicated
// edges; edgeCells, vertexCells the cell numbers of the ARE and PNT records.  IER -1 on
// entry: cutting edges taken out of their list instead of deleted.  Least form: removes
// nothing.
void iss115(cI volume, I4* edgeCells, I4* vertexCells, WorkArea* work, I ier);

// The disconnection analysis of the seam between the two operands (count2 counts every
// volume after operand 1), run once by the codes that do not close in rounds.  Least form:
// finds no dead end.
void iss160(const I4* list1, cI count1, const I4* list2, cI count2, I4* edgeCells, I4* vertexCells, WorkArea* work,
            cI code, I ier);

// One closing round of the seam at `level` (0 to 3); pair: the two descriptors of its
// tables.  answer := 0 no dead end left, 1 changes made (cells to rebuild, call again), 2
// nothing done at this level.  Least form: answers 0.
void iss119(const I4* list1, cI count1, const I4* list2, cI count2, I4* edgeCells, I4* vertexCells, WorkArea* pair,
            cI level, cI code, I answer, I ier);

// Takes edge e out of its loop: its neighbours are linked to each other, a loop that began
// with it begins with its successor (0 when it was alone), and e is left linked to itself
// with loop 0.  The first argument is not read.  IER 161 for e outside ARE (trace 16101).
I4 isbdch(cV unused, cI e, I ier);

// Splits edge e at vertex p (on e: I4PARE e, at the head of its pending list I4APPR), and
// its twin at the twin's vertex for p: mode 1 gives e's start (in loop order) to a new part
// before e, mode 2 its end to a new part after e, the twin the other way; any other mode
// puts both new parts after their edges.  The old end vertices are released (istdps).  A
// twin without piece gets a part without piece or ends (-1).  made: e's new part, 0 when
// e has no twin (nothing split).  IER 475 p not on e (stage 1), else the failing call's;
// trace "ISFR39  ", stage x 1000 + IER.
I4 isfr39(cI e, cI p, cI mode, I made, I ier);

// Carries vertex `vertex` of edge `base` (bounded by base1, base2) over onto edge `target`
// (its piece between the points of target1, target2): the vertex's own point when both lie
// on one piece and mode is 1, else the point of the first equivalent vertex on the target
// piece within the bounds (mode 0: none is made when one lies on target itself), else the
// point marched over (projectOnly 0 and sense 1) or projected.  made: the new vertex, in
// the ring of `vertex` after it, on target (target's I2AZT 1); 0 when none.  Trace
// "ISS118;", stage + 100 x IER (1 istnps, 2 the projection after a march, 3 the point, 4
// the projection, 5 a sense test).  Least form: the checks of debug level 2 are not made.
void iss118(cI base, cI base1, cI base2, cI vertex, cI target, cI target1, cI target2, cI sense, cI projectOnly,
            cI mode, I made, I ier);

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

}  // extern "C"
