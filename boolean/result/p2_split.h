// Phase 2 of a Boolean: the split of one face along its cutting edges, in a graph of its
// own, and the pinched-loop pass that runs before any face is split.
//
// The split graph lives in three tables the phase driver lends (descriptors 1 to 3 of the
// run's WorkAreaBlock), all counted from 1:
// - SplitEdgeUse, one per edge of the face's loops (loop order, first loop first), then one
//   per cutting edge (list order); the second use of cutting edge i follows at index
//   nLoopUses + nCut + i.  total = nLoopUses + 2 x nCut.
// - SplitLoop, one per loop of the face, one per use of a cutting edge (its own loop) and
//   one per cycle closed by a cut.
// - SplitFace: split face 1 is the face being split; each cut retires one split face and
//   makes two.
// Vertices are compared only by their labels: one 32-bit word per PNT record (labels[p -
// 1]), the smallest PNT number of the vertex's ring of equivalent vertices; equal labels
// mean the same point.  The near and far end of a use follow its direction: 1 runs from
// I4AEX1 to I4AEX2, -1 the other way.
//
// C linkage, every argument by reference, IER last; result 0 on success, 1 on failure.
// Traces step + 100 x IER with the routine's name ("ISS203;", ...).
#pragma once

#include <cstddef>

#include "boolean/driver/request.h"
#include "platform/types.h"
#include "workbase/records.h"

// One use of an edge in the split graph (17 words).
struct SplitEdgeUse {
  I4 edge;          // ARE record
  I4 kind;          // 0 an edge of a loop or of a closed cycle, 1 a cutting edge not yet on a cycle
  I4 component;     // 1 the first loop's; -1996 another loop's until numbered; 0 a cutting edge's until numbered
  I4 previous;      // use before it in its split loop
  I4 next;          // use after it in its split loop
  I4 direction;     // a loop edge's I2ASNS; a cutting edge's 0 until a walk fixes 1 or -1
  I4 state;         // walk state: 0 free, 1 allowed on the second walk, 2 on the current walk, -1 excluded
  I4 loop;          // its SplitLoop
  I4 walkPrevious;  // predecessor on the current walk
  I4 walkNext;      // successor on the current walk
  I4 face;          // its SplitFace (minus its own index once dropped as undecided)
  XyzRecord box;    // widened by the BooleanTolerance
};
static_assert(sizeof(SplitEdgeUse) == 17 * 4);
static_assert(offsetof(SplitEdgeUse, edge) == 0 && offsetof(SplitEdgeUse, kind) == 4 &&
              offsetof(SplitEdgeUse, component) == 8 && offsetof(SplitEdgeUse, previous) == 12 &&
              offsetof(SplitEdgeUse, next) == 16 && offsetof(SplitEdgeUse, direction) == 20 &&
              offsetof(SplitEdgeUse, state) == 24 && offsetof(SplitEdgeUse, loop) == 28 &&
              offsetof(SplitEdgeUse, walkPrevious) == 32 && offsetof(SplitEdgeUse, walkNext) == 36 &&
              offsetof(SplitEdgeUse, face) == 40 && offsetof(SplitEdgeUse, box) == 44);

// One loop of the split graph (11 words).
struct SplitLoop {
  I4 face;  // its SplitFace
  I4 next;  // next split loop of the same split face; 0 at the end, -1 once retired
  I4 firstUse;
  I4 sense;   // I2LOR of the face's loop; 1 for a cutting edge's own loop
  I4 record;  // LOO record of a loop of the face, kOwnLoop, kCycleLoop; then the new LOO or kLooseLoop
  XyzRecord box;
};
static_assert(sizeof(SplitLoop) == 11 * 4);
static_assert(offsetof(SplitLoop, face) == 0 && offsetof(SplitLoop, next) == 4 && offsetof(SplitLoop, firstUse) == 8 &&
              offsetof(SplitLoop, sense) == 12 && offsetof(SplitLoop, record) == 16 && offsetof(SplitLoop, box) == 20);

// One face of the split graph (4 words).
struct SplitFace {
  I4 record;     // FAC record; -1 once retired (cut in two)
  I4 firstLoop;  // -1 when none
  I4 loopCount;
  I4 work;  // kept at 0
};
static_assert(sizeof(SplitFace) == 16);
static_assert(offsetof(SplitFace, record) == 0 && offsetof(SplitFace, firstLoop) == 4 &&
              offsetof(SplitFace, loopCount) == 8 && offsetof(SplitFace, work) == 12);

namespace p2 {

inline constexpr I4 kUnnumbered = -1996;  // component of a use of another loop until numbered
inline constexpr I4 kOwnLoop = -1994;     // record word of a cutting edge's own loop
inline constexpr I4 kCycleLoop = -1995;   // record word of a loop made from a closed cycle
inline constexpr I4 kLooseLoop = -2;      // record word of a loose cutting edge's loop once written
inline constexpr I4 kUnlinked = -1997;    // I4LNF / I4LSUI / I4FSUI of a new record until it is linked

// Events of a use put into the graph (iss211).
inline constexpr I4 kTouchesNothing = 0, kClosesRegion = 1, kBridge = 2, kHangs = 3, kFreeClosed = 10,
                    kClosedOnVertex = 11;

// The pair of spare loops of the phase: A (NBX + 1) and B (NBX + 2) of LOO at its start.
struct SpareLoops {
  I4 a;
  I4 b;
};
static_assert(sizeof(SpareLoops) == 8);

// Record k (from 1) of a split table.
template <class T>
T& at(T* table, I4 k) {
  return table[k - 1];
}

}  // namespace p2

extern "C" {

// ---- the phase driver's own service ----
// Removes the duplicated cutting edges of face `face`: an edge of its list that has a live
// equivalent edge on the face is deleted (the first of two met).  count: the edges removed.
// The IER of a deletion is not examined.  Trace "ISS201;" 2301 (face outside FAC, IER 23).
I4 iss201(cI face, I count, I ier);

// ---- the face split graph ----
// Builds the graph of face `face` (vertex labels first, istrsb mode 2), inserts its cutting
// edges in list order and closes every region they cut off (iss212).  Answers the counts of
// uses, cutting edges, split loops and split faces.  cycles is descriptor 5 of the run's
// block (its table may grow).  Trace "ISS203;": 1 a loop numbered, 2 an insertion, 3 a
// region closed, 4 labelling, 5 a use's box, 6 a loop's box, 7 a loop or the cutting-edge
// list longer than ARE (161).
I4 iss203(cI face, I uses, I nCut, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, I faces, SplitFace* faceTable,
          I4* labels, const p2::SpareLoops& spareLoops, WorkArea& cycles, I ier);
// Classes use k against the uses already placed (those up to kPrev, and those on a cycle):
// event 0 touches nothing, 3 hangs by one end, 2 joins two components (merged), 1 joins two
// vertices of one component, 11 a closed edge on one vertex of a component, 10 a closed edge
// touching nothing; component the one k took at its first attachment, or its new number.
// Trace "ISS211;": 2301 k not positive, 2302 an end vertex without label (IER 23).
I4 iss211(cI k, cI nLoopUses, cI nCut, cI kPrev, SplitEdgeUse* useTable, const I4* labels, I componentCounter, I event,
          I component, I ier);
// The box of one use's edge: its face's xyz box, cut down to the boxes of its equivalent's
// and its twin's faces, widened by the BooleanTolerance.  Trace "ISS228;" 1-3 + 100 x IER.
I4 iss228(const SplitEdgeUse& use, XyzRecord& box, I ier);
// The box of a split loop over its uses.  Trace "ISS227;" 2301 (a loop without uses).
I4 iss227(cI loop, const SplitLoop* loopTable, const SplitEdgeUse* useTable, XyzRecord& box, I ier);

// ---- closing a region ----
// Cuts the split face of cutting edge k (its first use) in two along the two cycles through
// k.  loops and faces are the counts (in/out).  Trace "ISS212;": 2, 3, 6, 10, 11 + 100 x
// IER; 12 the cycle table (36); 13 k in no split face (27).
I4 iss212(cI k, cI nLoopUses, cI nCut, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, I faces,
          SplitFace* faceTable, const I4* labels, const p2::SpareLoops& spareLoops, WorkArea& cycles, I ier);
// The next use after cur on walk 1 or 2 (0 when none) and its direction.  Trace "ISS213;"
// 2301, 2302.
I4 iss213(cI cur, cI walk, cI nLoopUses, cI nCut, SplitEdgeUse* useTable, const I4* labels, I next, I direction, I ier);
// Backs a walk up from cur to its predecessor prev (out), marking cur.  Trace "ISS214;" 2701.
I4 iss214(cI mark, cI cur, I prev, SplitEdgeUse* useTable, I ier);
// The marks of the first walk turned into the permissions of the second.  Trace "ISS218;".
I4 iss218(cI nLoopUses, cI nCut, SplitEdgeUse* useTable, I ier);
// The two new split loops and split faces of a cut (newFaces: their indices); the loops of
// F placed in them.  cycleTable: the table of descriptor 5.  Trace "ISS220;" 1-6, 8-10.
I4 iss220(cI k, cI f, cI nLoopUses, cI nCut, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, I faces,
          SplitFace* faceTable, I4* cycleTable, const p2::SpareLoops& spareLoops, I4* newFaces, I ier);
// A split loop made from the cycle through start.  Trace "ISS217;" 2301.
I4 iss217(cI start, cI total, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, SplitFace* faceTable, I ier);
// Takes a split loop out of its split face's list and retires it.
I4 iss223(cI loop, SplitLoop* loopTable, SplitFace* faceTable, I ier);
// Moves a split loop from split face source to split face target.  Trace "ISS222;" 2301.
I4 iss222(cI loop, cI target, cI source, SplitEdgeUse* useTable, cI loops, SplitLoop* loopTable, SplitFace* faceTable,
          I ier);

// ---- placing loops and loose cutting edges ----
// Places the cutting edges still loose in F into F1 or F2 (newFaces): by the company of
// their end vertices, then by test; an undecided one is traced -8 "CUT CONF;" and dropped.
// Trace "ISS219;" 2301, 2 + 100 x IER.
I4 iss219(cI nLoopUses, cI nCut, SplitEdgeUse* useTable, cI f, const I4* newFaces, SplitLoop* loopTable,
          const p2::SpareLoops& spareLoops, SplitFace* faceTable, I ier);
// result 1 when split loop L lies inside split face T (inside its first loop, in none of its
// holes), -1 outside, 0 undecided; mode 0 or 1 as iss215.  Trace "ISS221;" 2301, 2304, 2
// and 3 + 100 x IER.
I4 iss221(cI t, cI l, cI mode, SplitEdgeUse* useTable, SplitLoop* loopTable, SplitFace* faceTable,
          const p2::SpareLoops& spareLoops, I result, I ier);
// Loop L1 against loop L2 through the spare loops (the edges' links put back afterwards on
// every path).  mode 1: answer 1 inside, 0 outside, 3 undecided; mode 0 also tests L2 in L1
// when L1 is not inside (1 either inside, 2 L1 undecided and L2 outside).  linkMode 1 reads
// both along next and previous (and allows the box early-out), 2 L2 along the walk links,
// 3 L1 along them, any other both.  Trace "ISS215;" 3601, 2 and 3 + 100 x IER.
I4 iss215(cI linkMode, cI mode, cI l1, cI l2, SplitEdgeUse* useTable, SplitLoop* loopTable, SplitFace* faceTable,
          const p2::SpareLoops& spareLoops, I answer, I ier);

// ---- writing a split face back ----
// New FAC and LOO records for the live split faces and loops, a new twin edge for the second
// side of every cutting edge on a region's loop, the loose cutting edges as the new faces'
// cutting-edge lists, the undecided ones deleted ("EFF CUT;" -90); the new faces (listed in
// newFaceList) take the old face's place in its domain; lastFace the last of them.  Trace
// "ISS205;": 1, 2 new vertices, 3 a new edge, 5 the face replaced, 6 a deletion, 7 a new
// face of more than 32767 loops (its 16-bit count; IER 161, before any face or loop is
// written).
I4 iss205(cI nLoopUses, cI nCut, SplitEdgeUse* useTable, cI loops, SplitLoop* loopTable, cI faces, SplitFace* faceTable,
          I4* newFaceList, I lastFace, I ier);

// ---- pinched loops and degenerate faces (first sweep) ----
// Cuts every loop of `face` that passes twice through one point, and removes its empty
// two-edge loops; a part may become a hole or the outer loop of a new face next to it.
// Descriptor 1 of `block` holds the position table.  Trace "ISS224;": 1-4, 6, 7 + 100 x
// IER, 3605 / 3606 the position table; notes -22401, -22402, -225 "ISVXLL;", 142 "CROSSING;".
I4 iss224(cI face, cI spareA, cI spareB, const I4* labels, WorkAreaBlock& block, I ier);
// Shares the cutting edges of `face` (list cutList) between face and newFace: by the edges
// they meet at their ends, then by a test against referenceFace's first loop on spare loop
// A.  Trace "ISS225;" 1, 2 + 100 x IER; note -225 "ISVXLL;".
I4 iss225(cI cutList, cI face, cI newFace, cI referenceFace, cI spareA, I ier);
// Removes a degenerate face by its neighbours across its edges; action 0 nothing done, 1
// removed, 3 short edges deleted and the face left (a failure).  Trace "ISS226;" 1-3, 5-10.
I4 iss226(cI face, I action, I ier);

}  // extern "C"
