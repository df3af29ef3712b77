// Exported routines of the Boolean result: phases 2 to 6 of a Boolean.
//
// C linkage, every argument by reference, IER last.  Operand lists are arrays of VOL record
// numbers; `block` is the run's WorkAreaBlock; `produced` a GrowList of 32-bit entries over
// the caller's result array, entry k at index start + k - 1.
//
// Phases 5 and 6 are least forms: each refuses with IER 999 (not written yet), traced step +
// 100 x IER (99901) with its name.  Phase 2's own routines are declared in p2_split.h.
#pragma once

#include "boolean/driver/request.h"
#include "platform/types.h"
#include "shared/growlist.h"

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

// Phase 5: each produced VOL record written into the model (its element in IVJEL); the
// entries and counts may be compacted in place.  Trace "ISS500;".
void iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes,
            ResultCounts& counts, cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier);

// Phase 6 of code 400: the seam as model edges and curves, delivered into the caller's
// result list.  Trace "ISS600;".
void iss600(WorkAreaBlock& block, V options, const I4* list1, cI count1, const I4* list2, cI count2, cI skinCount,
            I4* result, GrowList& resultList, I ier);

}  // extern "C"
