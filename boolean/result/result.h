// Exported routines of the Boolean result: phases 2 to 6 of a Boolean, and the creation of
// model faces, edges and curves for records of the work data base.
//
// C linkage, every argument by reference, IER last.  Operand lists are arrays of VOL record
// numbers; `block` is the run's WorkAreaBlock; `produced` a GrowList of 32-bit entries over
// the caller's result array, entry k at index start + k - 1.  Logicals are bytes, true
// with bit 0 set; a logical output is written -1 (true) or 0.
//
// Phase 2's own routines are declared in p2_split.h.
#pragma once

#include <cstdint>

#include "boolean/driver/request.h"
#include "platform/types.h"
#include "shared/growlist.h"
#include "shared/workarea.h"

extern "C" {

// Phase 2: every face of both operands split along its cutting edges (first sweep: vertex
// labels, pinched loops, duplicated cutting edges; second sweep: the split of each face).
// Uses descriptors 1 to 5 of block, whose tables it leaves to the caller.  With opcode 500
// a face whose split fails is traced "203_KO;" and left whole.  The caller tests IER: a
// non-zero IER fails the operation even with result 0 (IER 99 with code 500).  Trace
// "ISS200;", step + 100 x IER: 2 iss201, 3 (3603), 4 (3604), 5 (3605) tables refused, 6
// iss203, 8 iss205, 9 iss224, 10 a face chain or loop longer than its table (161).
I4 iss200(const I4* list1, cI count1, const I4* list2, cI count2, cI opcode, WorkAreaBlock& block, I ier);

// ==== Phases 3 and 4: skins, their positions, the keep decision, super skins, nesting and
// result volumes (tables of the block's descriptors 1 to 8, boolean/result/p3_tables.h).
// A keep table is four words (w1, w2, w3, w4).  Traces step + 100 x IER with the routine's
// name unless said otherwise. ====

// Phase 3: skins kept or discarded by the pass code; the result VOL records appended to
// `produced` in three groups (counts).  A failed pass is run again once with ten times the
// BooleanTolerance (not after IER 462).  Trace "ISS300;".
void iss300(WorkAreaBlock& block, const I4* list1, cI count1, const I4* list2, cI count2, TwinFaceList& twinFaces,
            cI code, V options, I4* result, GrowList& produced, ResultCounts& counts, I ier);

// The skins of one operand volume, numbered after skinCount; side 1 or 2 (negative: the last
// call of the pass, which also cleans the seam where a skin meets itself).  IER 1 the list
// refused, 462 a broken face ring.  Trace "ISS310;".
I4 iss310(WorkAreaBlock& block, I side, cI volume, I skinCount, I ier);

// Positions of the skins: forced faces (option tag 1), ring counts, positions against the
// other operand, their consistency around the seam.  Trace "ISS320;".
I4 iss320(WorkAreaBlock& block, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2, V options,
          I ier);
// Forced positions of option tag 1 (IER 89 for a skin forced both ways).  Trace "ISS321;".
I4 iss321(WorkAreaBlock& block, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2, V options,
          I ier);
// The work faces one tag-1 option (its header word) names, into faceList (32-bit face
// numbers in `data`).  IER 36, 89 an option whose lists leave it.  Trace "ISS371;".
I4 iss371(V option, const I4* list1, cI count1, const I4* list2, cI count2, WorkArea& faceList, I ier);
// Ring counts of the boundary edges (mode 0).  Trace "ISS322;".
I4 iss322(WorkAreaBlock& block, cI mode, cI skinCount, cV options, I ier);
// Hook for an edge met by four skins: answers 0.
I4 iss32a(WorkAreaBlock& block, cI edge, I answer, I ier);
// Position of one skin against the other operand (1 outside, -1 inside, 0 on); IER -666 on
// entry checks each ray answer, -9999 back when two disagree.  Trace "ISS323;".
I4 iss323(WorkAreaBlock& block, cI skin, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2,
          cV options, I position, I ier);
// A decided position (state 1 or 2) carried to the skins met through twin edges, opposite at
// each step.  IER 14.  Trace "ISS324;".
I4 iss324(WorkAreaBlock& block, cI state, cI skin, cI skinCount, cV options, I ier);

// Position of a skin against a volume by test points and rays: 1 outside, 2 in a cavity, -1
// inside, 0 on its boundary or no trustworthy answer.  IER -666 on entry checks each ray
// answer (-9999 back).  IER 161 a volume out of range.  Trace "ISS325;".
I4 iss325(WorkAreaBlock& block, cI skin, cI volume, I result, I ier);
// result 1 when the boxes prove the skin outside the domain (or the point outside its
// box).  Trace "ISS327;".
I4 iss327(WorkAreaBlock& block, cI skin, const R8* point, cI domain, I result, I ier);
// The next test point of a skin: stage on entry 1 with face 0 starts; vertices (stage the
// PNT record), edge middles (-1), points inside faces (-2), beside edges (-3); stage 0 when
// exhausted.  Trace "ISS32C;".
I4 iss32c(WorkAreaBlock& block, cI skin, I face, I loop, I edge, I stage, I supportFon, I4* cells, R8* parameters,
          I ier);

// Keep marks and super skins of a pass code.  IER 14 a code without keep table (trace
// "OPER KO;" with the code).  Trace "ISS330;".
I4 iss330(WorkAreaBlock& block, I superCount, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2,
          const TwinFaceList& twinFaces, cI code, V options, I ier);
// Keep marks from the positions.
I4 iss331(WorkAreaBlock& block, const I4* table, cI skinCount, const I4* list1, cI count1, const I4* list2,
          cI count2, cV options, I ier);
// Pairing of coincident single-face skins; of coincident skins of any size (undecided: the
// skins left without mark).  Traces "ISS332;", "ISS333;".
I4 iss332(WorkAreaBlock& block, const I4* table, cI code, I superCount, cI skinCount, const I4* list1, cI count1,
          const I4* list2, cI count2, const TwinFaceList& twinFaces, cV options, I undecided, I ier);
I4 iss333(WorkAreaBlock& block, const I4* table, cI code, I superCount, cI skinCount, const I4* list1, cI count1,
          const I4* list2, cI count2, const TwinFaceList& twinFaces, cV options, I undecided, I ier);
// Census of an edge's equivalence ring per operand (mode 1 positions, 2 keep marks, 3 keep
// marks above 99); selfClosed 1 for a ring holding the edge's own skin twice with code 310
// or 130.  IER 89 a mode, 161 a broken ring.
I4 iss33b(WorkAreaBlock& block, cI mode, cI edge, I4* positives, I4* negatives, I4* zeros, I selfClosed, I ier);
// contained 1 when every boundary edge of skin1 lies in the twin or equivalence chain of a
// boundary edge of skin2.  Trace "ISS33C;".
I4 iss33c(WorkAreaBlock& block, cI skin1, cI skin2, I contained, I ier);
// Forced positions applied to the keep marks (cannot fail).
I4 iss335(WorkAreaBlock& block, const I4* table1, cI skinCount, const I4* list1, cI count1, const I4* list2,
          cI count2, I ier);
// Recovery of the keep marks by the parity around the seam edges.  IER 462 a self-closed
// ring.  Trace "ISS339;".
I4 iss339(WorkAreaBlock& block, cI skinCount, I flipped, I set, I ier);

// The skin met across an edge (mode 1 twin, 3 / -3 / 4 ring modes, +-10 stop at the first);
// neighbour -1 and neighbourEdge the count when several qualify.  IER 14 a mode.  Trace
// "ISS32B;".
I4 iss32b(WorkAreaBlock& block, cI mode, cI factor, cI skin, cI edge, I neighbour, I neighbourEdge, I ier);
// Gathering of the kept skins into super skins; remaining: the skins with a mark of 0 or
// more left out.  Trace "ISS336;".
I4 iss336(WorkAreaBlock& block, const I4* table, I superCount, cI skinCount, const I4* list1, cI count1,
          const I4* list2, cI count2, cV options, I remaining, I ier);
// Closed skins that become super skins of their own.  Trace "ISS338;".
I4 iss338(WorkAreaBlock& block, const I4* table, I superCount, cI skinCount, const I4* list1, cI count1,
          const I4* list2, cI count2, cV options, I ier);
// Nesting of the super skins into outer shells and cavities, with the orientation and
// position checks (IER 23), IER 266 a super skin without test point.  Trace "ISS337;".
I4 iss337(WorkAreaBlock& block, const I4* table, cI superCount, cI skinCount, const I4* list1, cI count1,
          const I4* list2, cI count2, cV options, I ier);
// A point against a super skin by rays: 1 outside, -1 inside, +-88 no crossing beyond ten
// times the tolerance, 0 on a face (face, cells, parameters), 99 undecided; iss33a1 tries
// the caller's direction first.  Trace "ISS33A;".
I4 iss33a(WorkAreaBlock& block, cR tolerance, const R8* point, cI superSkin, I result, I face, I4* cells,
          R8* parameters, I ier);
I4 iss33a1(WorkAreaBlock& block, cR tolerance, const R8* point, const R8* direction, cI superSkin, I result, I face,
           I4* cells, R8* parameters, I ier);

// Completion: seam twins relinked, faces turned, the super skins checked, one VOL record per
// outer super skin appended to `produced`, the operands consumed.  Trace "ISS340;".
I4 iss340(WorkAreaBlock& block, cI superCount, cI skinCount, const I4* list1, cI count1, const I4* list2,
          cI count2, cI code, V options, I4* result, GrowList& produced, ResultCounts& counts, I ier);
// Orientation of super skin -superSkin, or of super skins 1 to superSkin: faults the number
// found inverted (99 for one super skin that gave no answer).  Trace "ISS362;".
I4 iss362(WorkAreaBlock& block, cI superSkin, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2,
          cI code, cV options, I faults, I ier);
// The groups of a split pass without super skin, from the operand-2 volumes.  Trace
// "ISS350;".
I4 iss350(WorkAreaBlock& block, const I4* list1, cI count1, const I4* list2, cI count2, cI code, cV options,
          I4* result, GrowList& produced, ResultCounts& counts, I ier);
// Closing check of the result: lost partners recovered, free edges and twins outside the
// super skin counted in faults; faulty result volumes of strict codes emptied.  Trace
// "ISS360;".
I4 iss360(WorkAreaBlock& block, cI superCount, cI skinCount, const I4* list1, cI count1, const I4* list2,
          cI count2, cI code, cV options, I faults, I ier);

// The seam a failed pass left open: mode 1 shows it, mode 0 makes model edges of its chains
// and hands them to the failure record (false seams first).  callerStatus is not read;
// errorWord receives its own failure.  Trace "ISS361;".
void iss361(WorkAreaBlock& block, cI skinCount, cI mode, cI callerStatus, I errorWord);
// Dump of the phase-3 tables: a '1' among the first five characters of switches selects,
// in order, edges, faces, skins, super skins, positions.
void iss3d1(cT name, WorkAreaBlock& block, cT switches, cI count1, cI count2, cI superCount, cI skinCount,
            I4 nameLength = 0, I4 switchesLength = 0);
// The display hook: clears words 2 to 4 of displayDescriptor when its first word is 0.
void iss3d2(cT name, WorkAreaBlock& block, cI kind, cI flag, cI count1, cI count2, cI index, I4* displayDescriptor,
            cI nameLength);

// Phase 4, in place of phase 3 for the codes 701, 702 and 801 to 806: skins decided by their
// associations along the seam.  Trace "ISS400;".
void iss400(WorkAreaBlock& block, const I4* list1, cI count1, const I4* list2, cI count2, TwinFaceList& twinFaces,
            cI code, V options, I4* result, GrowList& produced, ResultCounts& counts, I ier);
// One skin without association for the codes 701 and 702: result +1 keep, -1 drop.  IER
// 161, 23, 378 operand 2 with equivalent edges.  Trace "ISS451  ", stage x 100 + IER.
I4 iss451(WorkAreaBlock& block, cI code, cI skin, cI skinCount, const I4* list1, const I4* list2, I result, I ier);
// The associations and keep marks of the skins k1 (operand 1) and k2 (operand 2) meeting at
// the edges e1 and e2, and of the skins across their twins.  Trace "ISS410 ", IER x 100 +
// stage; the offset step's IER comes back untraced.
I4 iss410(WorkAreaBlock& block, cI e1, cI e2, cI k1, cI k2, cI code, I4* associations, I ier);
// Super skins of phase 4; loose: the kept skins left out.  Trace "ISS420 ", IER x 100 + 1.
I4 iss420(WorkAreaBlock& block, cI skinCount, I superCount, I loose, I ier);
// The offset step of phase 4: the point of side 1 or 2 (side 0 or 1 asks for side 1, 2 for
// side 2) moved by d across its limited-surface support and put back on it, with its
// normal; side 1 or 2 back for the side moved, 0 when neither support is a limited surface.
// Trace "ISS607 ", IER x 100 + step.
void iss607(cI e1, cI e2, R8* t1, R8* t2, R8* p1, R8* p2, cR d, R8* n1, R8* n2, I side, I ier);

// The model edge of a work edge: its piece between its two end vertices on its support.
// Trace "ISTCR1;", stage x 1000 + IER (1 support 27, 2 definition, 3 number 27, 4 curve).
I4 istcr1(cI edge, I newEdge, I ier);

// ==== end of phases 3 and 4 ====

// ======== phase 5: the result written into the model ========

// Each result volume of `volumes` (the sum of the counts for the codes 8, 9, 108, 109,
// else the first count) gets its model edges, curves and faces and one volume (operand of
// type 7), skin (6, 13) or VEL (253, 254) element, its number in IVJEL; volumes left
// without a domain are taken out of `volumes` and the counts.  The operand's kind is the
// type of IVJELO of list1's first VOL record.  Work areas 1 to 7 of the block are used,
// area 3 being the CreatedElementList.  A failure erases every element written for the
// call's result volumes (their IVJEL back as found, the work records' former designations
// put back).  Trace "ISS500;", IER x 100 + stage.
void iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes,
            ResultCounts& counts, cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier);

// The model edges and faces of VOL record `vol`: twins laid the same way turned over, the
// former model edges taken back where both twins allow it or new edges defined from the
// pieces (with their curves through istcrv), the former model faces taken back or new faces
// made by istcr2.  Each element made is appended to `created` (its work zone holding its
// record).  Trace "ISS501;", IER x 100 + stage.
I4 iss501(cI vol, cI phase4, cL notVel, cL standardAttributes, WorkArea& curveArea, WorkArea& created, I ier);
// create := false (IFJEL back from IFJELO) when face `face` still has its former model
// face's loops and edges, else true.  Trace "ISS506;".
I4 iss506(cI face, std::int8_t& create, I ier);

// Faces of one group on one support joined across their common edges (istsi1, istsl3,
// istsf3), then consecutive edges of one smooth stretch between the same two faces merged
// (iss509).  `areas`: five work areas (face group table, candidate edges, -, pair list,
// per-face table).  Trace "ISS503;", IER x 100 + stage.
I4 iss503(cI vol, WorkArea* areas, I ier);
// Edge `edge` absorbs its successor, and its twin the twin's predecessor, when they run on
// one smooth stretch between the same two faces; IER -1 on entry lets iss510 build the
// merged piece.  Trace "ISS509  ", IER x 100 + stage.
I4 iss509(cI edge, std::int8_t& merged, I ier);
// The same for two given consecutive edges of one face and their twins (twin1 0 or e1: one
// side only); senses true for forward.  Trace "ISS509  ".
I4 iss5091(cI e1, cI twin1, cI e2, cI twin2, cL sense1, cL sense2, std::int8_t& merged, I ier);
// The piece of the edge that e1 (sense s1) followed by e2 (s2) would make: a common piece
// of both, or with `build` one made of theirs; piece 0 when none.  Trace "ISS510;".
I4 iss510(cI e1, cI s1, cI e2, cI s2, cL build, I piece, I first, I second, std::int8_t& reversed, I ier);

// One model volume (iss505) or skin (iss508) per result volume, from its faces' model
// faces; IVJEL := its number (mode 1 keeps the VOL records in `volumes`, any other mode
// leaves the element numbers there).  `areas`: three scratch work areas.  A failure erases
// `created` and every element these calls defined.  Traces "ISS505;", "ISS508;".
I4 iss505(cI mode, I4* volumes, cI count, WorkArea& created, WorkArea* areas, I ier);
I4 iss508(cI mode, I4* volumes, cI count, WorkArea& created, WorkArea* areas, I ier);

// The loops of face `face` closed where an edge ends away from the next one's start: a
// capping edge on the support with its twin on the neighbouring face, or an end carried
// over onto the other edge; ok := false when a gap was found (IER -1 on entry: only
// tested, nothing changed).  Trace "ISS507  ", IER x 100 + stage; repairs traced with the
// face.
I4 iss507(cI face, cR tolerance, std::int8_t& ok, I ier);

// The merged VEL descriptor of the operands (work area `merged`) and their faces labelled
// with their block numbers; blocks := the number of blocks.  Trace "ISS502;".
I4 iss502(const I4* list1, cI count1, const I4* list2, cI count2, cI code, WorkArea& merged, I blocks,
          WorkArea& dependents, I ier);

// ======== phase 6: the seam of code 400 as model edges and curves ========

// With a tag-2 option (output mode; side modes of operands 1 and 2): the seam-edge groups
// as model edges (one per source face) and curves, delivered into the caller's result list
// (one curve per group, or with output mode 2 one composite curve per chain; mode 3 ends
// with IER 27).  Trace "ISS600;", step x 1000 + IER.
void iss600(WorkAreaBlock& block, V options, const I4* list1, cI count1, const I4* list2, cI count2, cI skinCount,
            I4* result, GrowList& resultList, I ier);
// The seam-edge groups of the skins marked in IAZT; count := their number.
void iss601(WorkAreaBlock& block, cI skinCount, I count, I ier);
// The groups' representatives into edges (count entries), ordered into chains when
// chaining (directions: one byte per position; chainStarts: the second half of edges).
void iss602(WorkAreaBlock& block, cL chaining, cI skinCount, cI count, I4* edges, std::int8_t* directions,
            I chainCount, I4* chainStarts, I ier);
// The model edges, curves, offsets and composite curves of the listed groups.  values: the
// three option values.  Trace "ISS603  ", IER x 100 + step.
void iss603(WorkAreaBlock& block, const I4* values, I count, I4* edges, std::int8_t* directions, I chainCount,
            I4* chainStarts, I4* result, GrowList& resultList, I ier);

// ======== model faces, edges and curves of work records ========

// The model face of FAC record `face`: its edges listed loop by loop with their senses,
// loops on a limited surface checked and repaired (tovdo2), the face defined, its senses
// checked (sensfa), its attributes (with `attributes`: standard ones, or its former face's)
// and its boxes.  newFace: its number; 0 on failure, -123 when a loop cannot be repaired
// (IER 15).  Trace "ISTCR2;", IER x 100 + step.
void istcr2(cI face, I newFace, cL attributes, cL standard, I ier);
// The edges of FAC record `face` in loop order: loops the loop table (count of loops, then
// each loop's edge count, 16-bit), list one value per edge by mode (1 IAJEL, 2 the record,
// 10 and 20 the same signed by I2ASNS), count the number listed; at most `capacity` values
// (istfac's own entry without a bound lists all).  Trace "ISTFAC SEARCH FOR FACE EDGES".
void istfac(cI face, cI mode, I2* loops, I4* list, I count, I ier);
// Debug words 1 to 3: mode 1 stores value, any other reads it.
void dbgtovw(cI mode, cI index, I value);
// The pass-over word: mode 1 answers 1 when it holds the pass-over code, mode 2 stores value.
void skimod(cI mode, I value);

// The model curve of the model edges of ARE records edge and twin (twin may be 0), their
// model edges linked on chain 124 first.  curve: its number (0 when none was needed);
// built: 1 when it was made from the edge's own records.  With keepColour false the curve
// gets the edge's EdgeSharpCode.  Trace "ISTCRV;", stage x 1000 + IER.
void istcrv(cI mode, cL keepColour, cI edge, cI twin, I curve, I built, I ier);

// ---- faces on one support ----
// answer (mode 3, as phase 5 asks): 0 the faces across an edge are not to be joined, 1 one
// support.  Mode bit 0: coinciding elements count as one (faces on a second coinciding
// plane moved onto fon1 and flipped when the planes are opposite; edges and faces on a
// second coinciding non-plane give up their model elements and every record names the
// first); bit 1: non-planes classified open (1) or closed (2).  A non-plane face1 ends with
// istsl1 (its failure swallowed).  One pair (face1, face2) appended to pairs (8-byte
// entries in base) for one element.  Trace "ISTSIL  ", stage x 1000 + IER (18: a face or
// support outside its table, 161).
I4 istsi1(cI mode, cI face1, cI fon1, cI face2, cI fon2, V base, GrowList& pairs, I4* table, I answer, I ier);
// The same without istsl1 or the re-linking of non-planes; two coinciding planes: the
// smaller group of faces linked to face1 or face2 through the pairs moves onto the other
// support (face2's group when equal), answer 1.
I4 istsil(cI mode, cI face1, cI fon1, cI face2, cI fon2, V base, GrowList& pairs, I answer, I ier);
// The face's edges put on support record fon (their pieces and end points carried over by
// isgwpf, model edges given up), its senses negated when opposite is true, its uv box
// written anew.  Trace "ISTSIP  ", stage x 1000 + IER: 1 isgwpf (100), 2 istvuf, 3 istwwuv.
I4 istsip(cI face, cI fon, cL opposite, I ier);

// answer := 0 when the faces across edge are not joinable in their support's parameter
// plane: they touch at a vertex away from their common edges, or an end of a common edge
// and of its twin lie more than 0.3 apart in u or v.  Trace "ISTSL3;", IER x 100 + 1.
I4 istsl3(cI edge, I answer, I ier);
// Mode 0: answer 1 unless the faces lie on different support elements or one of them
// meets a neighbour across the border of its support's domain (its edges' IAZT and its
// table word then -666).  Modes 1 to 3: faces classed by the borders they touch (BorderCode
// in IAZT, side value v x 10 + u in table) and answer 0 for opposite sides.  table: one
// word per FAC record.  Trace "ISTSL1  ", IER x 100 + stage.
void istsl1(cI face1, cI face2, cI mode, I4* table, I answer, I ier);
// The side digit of direction (1 u, 2 v) of source spread to target and its neighbours
// across edges with I2AZT 1.  IER 36 its queue refused (trace "ISTSL2;", 3601).
void istsl2(cI source, cI target, cI direction, I4* table, I ier);

// The faces across each listed edge joined (istco1 with the outer loop chosen); mode 1
// makes the twin's face absorb and skips the list, the arrays and the edge-use test.  In
// mode 0 the survivor list (4-byte entries in base) gets every absorbing face, entries of
// an absorbed face cleared, which the arrays area1, area2 (n12 entries) replace as well;
// an absorbed edge with I2AVIF +-1 fails (23, after the join).  save 1: the work data base
// restored when a join fails.  Trace "ISTSF3  ", IER x 100 + stage.
void istsf3(const I4* edges, cI count, V base, GrowList& survivors, V area1, V area2, cI n12, cI save, cI mode,
            I ier);
// face1 absorbs face2: its loops, the edges with face1 on both sides removed, loops
// relinked, joined, split or dropped, the outer loop first when pickOuter is true, face2
// out of its domain (I4FSUI -1).  vifHit true when a removed edge had I2AVIF +-1.  Trace
// "ISTCO1  ", IER x 100 + stage (2: opposite senses, 23).
void istco1(cI face1, cI face2, cL pickOuter, cI save, std::int8_t& vifHit, I ier);

// ---- the edge between two face groups ----
// Lists are WorkAreas of 32-bit entries whose capacity counts 8-byte words.  Traces: the
// routine's name with ";", stage + 100 x IER.
// The model edge between the face groups of keys (level, sub-index; two pairs of 16-bit
// words) of the solid (pointer) with a resolved form, checked by a ray against the tools
// (pointer; its parts of kind 22) facing the tool blocks of sub-index x (low 16 bits).
// status 1 an answer in edge, -1 none and the tools form several groups without a shared
// boundary edge, 0 none.  reference (number): its parts of kind 6 and subtype 26 give the
// levels taken whole on the second pass.
void istu01(cI reference, cI solid, cI tools, const I2* keys, cI x, I edge, I status, I ier);
// The level tables of the face blocks of every VOL record (mode 1: the solid's own levels
// for VOL 1 to lastVolume, the tools on maxLevel + 1; another mode: levels 1 and 2).
void istu02(cI mode, cI lastVolume, I ier);
// L1, L2 the faces of the two keys and L3 their common edges (lists[0..2]), sub-indices
// matched first (mode 0), then whole levels (mode 1); status 1 a refused level.
void istu03(const I2* keys, cI wholeCount, const I4* wholeList, cI refusedCount, const I4* refusedList,
            cI lastVolume, I mode, I status, WorkArea* lists, I ier);
// The FAC records of the blocks a key names; a level above maxLevel names the tools' level.
void istu04(const I2* key, cI mode, cI wholeCount, const I4* wholeList, cI refusedCount, const I4* refusedList,
            WorkArea& list, I status, I ier);
// The edges two face sets share, one per chain (the longest; all of them for two single
// faces).
void istu05(cI count1, const I4* set1, cI count2, const I4* set2, cI lastVolume, WorkArea& candidates, I ier);
// The candidates reduced to (edge, tool face) for the ray from the edge's middle meeting a
// tool face nearest, or to nothing.
void istu06(WorkArea& candidates, cI lastVolume, I ier);
// The fallback: an edge (ARE number or 0) found from the tool analysis.
void istu07(I result, cI x, cI lastVolume, I several, I shared, I ier);
// The tool volumes first to last regrouped into one domain per connected face group and
// analysed; a reference face with a v = 0 and a v = 1 boundary edge.
void istu08(cI first, cI last, cI mode, cI x, I several, I shared, I tangent, I face, I edgeV0, I edgeV1, I domain,
            I ier);
// The solid's face at the middle of a tool edge (mode 1 along the normal, 2 across it).
void istu09(cI edge, cI lastVolume, cI mode, R8* point, R8* vector, I face, I ier);
// The chain representatives of the sharp edges inside one face set.
void istu10(cI n, const I4* set, WorkArea& candidates, I ier);
// The edge of edge's chain nearest to the middle of two points; the chain's table (handle,
// start, 0, 2 x count) to the caller.
void istu14(I edge, const R8* points, const R8* normals, WorkArea& chain, I ier);
// The set's neighbours across smooth edges added; grown 1 when any was.
void istadj1(WorkArea& set, I grown, I ier);


// ---- simplification of a solid: face groups joined onto merged supports, the solid
// rewritten through phase 5 ----
// Traces: the routine's name padded to eight characters, stage + 100 x IER for a positive
// IER, 100 x IER - stage otherwise.
// ELEM's solid simplified: the faces of each group of FACES/GROUPS (N entries; faces <= 0
// ignored) joined where they lie on adjacent cells of one grid or on one plane, the local
// repairs run on its faces, the solid rewritten (ELEM the new solid, 0 when it vanished,
// IER 142).  MAP[k] > 0 asks for the face that stands for FACES[k] afterwards (0 when it
// has none).  TOL: the working tolerance (0: TOL(1); never above it).  IER -666 on entry:
// the surfaces of degenerate faces merged first.  The model and Boolean mode words are
// restored on every path.  Trace "ISIM07  ".
void isim77(I ELEM, cI N, const I4* FACES, const I4* GROUPS, cR TOL, I4* MAP, I IER);
// The entry without tolerance: IER 89, nothing else.
void isim07(I ELEM, cI N, const I4* FACES, const I4* GROUPS, I4* MAP, I IER);
// The groups of VOL record 1: chains through faceLink, group number in I2FZT, heads (32-bit
// face numbers) in `heads`, in the order the groups start; mode 1 one group of every face.
// Each listed model face's work zone := its position, every other face of the solid's 0.
// IER 36 a table refused; a negative IER becomes 89.  Trace "ISIM08  ".
void isim08(cI n, const I4* faces, const I4* groups, cI mode, I count, WorkArea& heads, I ier);
// The group of `head` joined: its clusters' cell surfaces merged (isim03, isim04) and
// every face and edge on them moved onto the merged surface, the old surfaces erased and
// the seams between the group's faces smooth; joined := the clusters merged.  IER -2 to -5:
// not joined (-5 also when the plane variant finds no plane).  Trace "ISIM02  ".
void isim02(cI head, cI cellsOnly, I joined, WorkArea& buffer, I ier);
// The group of `head` put on the plane of one of its faces that carries every other
// face's edges; found 1 when done.  Trace "ISIM06  ".
void isim06(cI head, I found, I ier);

}  // extern "C"
