// Exported routines of the Boolean result: phases 2 to 6 of a Boolean.
//
// C linkage, every argument by reference, IER last.  Operand lists are arrays of VOL record
// numbers; `block` is the run's WorkAreaBlock; `produced` a GrowList of 32-bit entries over
// the caller's result array, entry k at index start + k - 1.
//
// Phases 3 to 6 are least forms: each refuses with IER 999 (not written yet), traced step +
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

// Phase 3: skins kept or discarded by the pass code; the result VOL records appended to
// `produced` in three groups (counts).  Trace "ISS300;".
void iss300(WorkAreaBlock& block, const I4* list1, cI count1, const I4* list2, cI count2, TwinFaceList& twinFaces,
            cI code, V options, I4* result, GrowList& produced, ResultCounts& counts, I ier);

// Phase 4, in place of phase 3 for the codes 701, 702 and 801 to 806.  Trace "ISS400;".
void iss400(WorkAreaBlock& block, const I4* list1, cI count1, const I4* list2, cI count2, TwinFaceList& twinFaces,
            cI code, V options, I4* result, GrowList& produced, ResultCounts& counts, I ier);

// Phase 5: each produced VOL record written into the model (its element in IVJEL); the
// entries and counts may be compacted in place.  Trace "ISS500;".
void iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes,
            ResultCounts& counts, cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier);

// Phase 6 of code 400: the seam as model edges and curves, delivered into the caller's
// result list.  Trace "ISS600;".
void iss600(WorkAreaBlock& block, V options, const I4* list1, cI count1, const I4* list2, cI count2, cI skinCount,
            I4* result, GrowList& resultList, I ier);

}  // extern "C"
