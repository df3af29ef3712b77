// The face-pair loop of phase 1 (iss150): every volume pair's faces whose boxes meet
// intersected, then the per-face passes over the cutting edges and the settling of the
// vertices that piled up on edges (iss103, iss113, the vertex-merge loop).

#include <algorithm>
#include <cstring>

#include "boolean/driver/driver.h"
#include "shared/facelists.h"
#include "boolean/driver/phase1.h"
#include "boolean/driver/state.h"
#include "booltools/booltools.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kNoPairs = 300;  // code 300: no face pair is intersected

// Steps of iss150
constexpr I4 kStepLists = 1, kStepPair = 2, kStepSettle1 = 3, kStepSettle2 = 4, kStepMerge = 5, kStepCarry1 = 8,
             kStepCarry2 = 9, kStepGrow = 10, kStepPasses = 11, kStepCut1 = 12, kStepCut2 = 13, kStepRings = 14,
             kStepComplete = 15;

// The edges of every face of a volume, cutting loops first; visit(edge).
template <class Visit>
void forEachVolumeEdge(I4 volume, Visit&& visit) {
  if (!wb::exists(Entity::VOL, volume) || wb::vol(volume).I4VPR < 1) return;
  const I4 faces = wb::facTable().NBX, edges = wb::areTable().NBX;
  I4 domain = 0, face = 0;
  for (I4 n = 0; n < faces && isblvf(volume, domain, face, face) == 0; ++n) {
    I4 loop = 0, edge = 0;
    for (I4 k = 0; k <= edges && isblvac(face, loop, edge, edge) == 0; ++k)
      if (wb::exists(Entity::ARE, edge)) visit(wb::are(edge));
  }
}

void clearWorkWords(I4 volume) {
  forEachVolumeEdge(volume, [](AreRecord& a) {
    a.I2AZT = 0;
    a.IAZT = 0;
  });
}

// The boundary edges of the listed faces that carry pending vertices; visit(edge, previous)
// answers false to stop.  edge may come back 0 (deleted): the walk goes on from previous.
template <class Visit>
bool forEachPendingEdge(const OperandFaceList& list, Visit&& visit) {
  const I4 edges = wb::areTable().NBX;
  I4 position = 0, entry = 0;
  for (I4 n = 0; n < list.count && issz02(list, position, position, entry) == 0; ++n) {
    const I4 face = facelist::entry(entry).face;
    I4 loop = 0, edge = 0, previous = 0;
    for (I4 k = 0; k <= 2 * edges && isblva(face, loop, edge, edge) == 0; ++k) {
      if (!wb::exists(Entity::ARE, edge) || wb::are(edge).I4APPR <= 0) {
        previous = edge;
        continue;
      }
      I4 e = edge;
      if (!visit(e)) return false;
      edge = e == 0 ? previous : e;
      previous = edge;
    }
  }
  return true;
}

// The edges of descriptor 3 with pending vertices sorted (isttrs) and carried over to their
// twins (iss111), which queue the edges to treat again in descriptor 4, until a pass finds
// nothing.  Failure: IER and the step.
bool mergeVertices(WorkAreaBlock& block, I4& ier, I4& step) {
  WorkArea& list = block(3);
  WorkArea& next = block(4);
  const R8 tol = bd::booleanTolerance();
  // Each pass empties the list; a pass that treated nothing and queued nothing ends it.
  for (I4 passes = 0; passes <= wb::areTable().NBX + 1; ++passes) {
    next.count = 0;
    I4 processed = 0;
    for (I4 k = 0; k < list.count; ++k) {
      I4& e = p1::entries(list)[k];
      if (e != 0 && wb::exists(Entity::ARE, e) && wb::are(e).I4ASUI >= 0) {
        ++processed;
        std::int8_t flag = 0;
        if (isttrs(e, tol, &block(5), flag, ier) != 0 || ier != 0) return step = kStepMerge, false;
        if ((flag & 1) == 0) {
          I4 edge = e;
          bd::seam().twinVertices(edge, &next, &block(5), ier);
          if (ier != 0) return step = kStepMerge, false;
        }
      }
      e = 0;
    }
    if (next.count > (list.capacity + 1) / 2) {
      if (!work::allocateWords(list.table(), std::max(next.count, 2 * list.capacity))) {
        ier = ier::kAllocationRefused;
        return step = kStepGrow, false;
      }
    }
    if (next.count > 0) std::memcpy(p1::entries(list), p1::entries(next), std::size_t(next.count) * sizeof(I4));
    list.count = next.count;
    if (list.count == 0 && processed == 0) return true;
  }
  return true;
}

}  // namespace

extern "C" {

I4 iss103(const OperandFaceList& list, WorkArea* scratch, I ier) {
  ier = 0;
  const R8 tol = bd::booleanTolerance();
  const bool ok = forEachPendingEdge(list, [&](I4& e) {
    std::int8_t flag = 0;
    if (isttrs(e, tol, scratch, flag, ier) != 0 && ier == 0) ier = ier::kMissingOrWrongType;
    return ier == 0;
  });
  if (ok) return 0;
  trace::failure(trace::stepHundred(1, ier), "ISS103;");
  return 1;
}

I4 iss113(const OperandFaceList& list, WorkArea* pending, WorkArea* scratch, I ier) {
  ier = 0;
  const bool ok = forEachPendingEdge(list, [&](I4& e) {
    bd::seam().twinVertices(e, pending, scratch, ier);
    return ier == 0;
  });
  if (ok) return 0;
  trace::failure(trace::stepHundred(2, ier), "ISS113;");
  return 1;
}

void iss150(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V, TwinFaceList& twinFaces,
            WorkAreaBlock& block, I ier) {
  ier = 0;
  block(3).count = 0;
  WorkArea scratch{0, 1, 0, 0};
  auto finish = [&](I4 step) {
    if (scratch.handle != 0) detes(scratch.handle);
    if (step != 0) trace::failure(trace::stepHundred(step, ier), "ISS150;");
  };
  bool pairLists = false;
  for (I4 i = 0; i < count1; ++i) {
    clearWorkWords(list1[i]);
    for (I4 j = 0; j < count2; ++j) {
      if (i == 0) clearWorkWords(list2[j]);
      if (code == kNoPairs) continue;
      if (issz01(list1[i], list2[j], block, ier) != 0) return finish(kStepLists);
      pairLists = true;
      I4 p1pos = 0, e1 = 0;
      for (I4 n1 = 0; n1 < block(1).count && issz02(block(1), p1pos, p1pos, e1) == 0; ++n1) {
        I4 p2pos = 0, e2 = 0;
        for (I4 n2 = 0; n2 < block(2).count && issz02(block(2), p2pos, p2pos, e2) == 0; ++n2) {
          const rec::XyzBox& a = facelist::entry(e1).box;
          const rec::XyzBox& b = facelist::entry(e2).box;
          if (a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax || a.zmin > b.zmax ||
              b.zmin > a.zmax)
            continue;
          bd::seam().facePair(e1, e2, twinFaces, block(3), &block(4), scratch, block, code, ier);
          if (ier != 0) return finish(kStepPair);
        }
      }
      if (iss103(block(1), &block(4), ier) != 0) return finish(kStepSettle1);
      if (iss103(block(2), &block(4), ier) != 0) return finish(kStepSettle2);
    }
  }
  if (count1 >= 2 || count2 >= 2 || !pairLists) {
    if (issz03(list1, count1, block(1), ier) != 0 || issz03(list2, count2, block(2), ier) != 0)
      return finish(kStepComplete);
  }
  block(3).count = 0;  // from here on: the edges whose pending vertices are to be merged
  I4 step = 0;
  if (code != kNoPairs) {
    if (iss130(0, block(1), &block(3), &block(5), scratch, ier) != 0 ||
        iss130(0, block(2), &block(3), &block(5), scratch, ier) != 0)
      return finish(kStepPasses);
    if (!mergeVertices(block, ier, step)) return finish(step);
    if (iss131(block(1), &block(3), ier) != 0) return finish(kStepCut1);
    if (iss131(block(2), &block(3), ier) != 0) return finish(kStepCut2);
    if (iss132(&block(1), block(4), ier) != 0) return finish(kStepRings);
  }
  if (iss113(block(1), &block(3), &block(5), ier) != 0) return finish(kStepCarry1);
  if (iss113(block(2), &block(3), &block(5), ier) != 0) return finish(kStepCarry2);
  if (!mergeVertices(block, ier, step)) return finish(step);
  finish(0);
}

}  // extern "C"
