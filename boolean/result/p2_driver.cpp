// Phase 2 driver: every face of both operands split along its cutting edges.
//
// Takes the operands' VOL records after phase 1 (each face with its I4FCOU list of cutting
// edges) and leaves every face lying wholly on one side of the seam: new faces in the old
// ones' places in their domains, the old ones deleted.  Two sweeps over the operand volumes
// (list 1, then list 2): the first labels each volume's vertices, separates the pinched
// loops of its faces (iss224), clears I2FZT and removes the duplicated cutting edges
// (iss201); the second builds each face's split graph (iss203) and writes it back (iss205).
//
// Work areas of the block: 1 the position table of iss224, then SplitEdgeUse; 2 SplitLoop;
// 3 SplitFace; 4 the vertex labels; 5 the cycle table of iss212 and the new faces of iss205.
// They stay with the block (the Boolean driver frees them).  Two spare LOO records, A and B,
// are made at the start and kept for the whole phase.

#include <algorithm>

#include "boolean/result/p2_internal.h"
#include "boolean/result/p2_split.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr std::string_view kName = "ISS200;";
constexpr I4 kUseArea = 1, kLoopArea = 2, kFaceArea = 3, kLabelArea = 4, kCycleArea = 5;

// Steps of "ISS200;" (step + 100 x IER).
constexpr I4 kStepDuplicates = 2;  // iss201
constexpr I4 kStepLabelTable = 3;  // table of descriptor 1 or 4 (36)
constexpr I4 kStepLabels = 4;      // table of descriptor 2, or the vertex labelling (36)
constexpr I4 kStepFaceTable = 5;   // table of descriptor 3 or 5 (36)
constexpr I4 kStepSplit = 6;       // iss203
constexpr I4 kStepWrite = 8;       // iss205
constexpr I4 kStepPinched = 9;     // iss224
constexpr I4 kStepBroken = 10;     // a face chain or a loop longer than its table (161)

constexpr I4 kReportFailedFaces = 500;  // BooleanOpCode whose failed faces are left whole
constexpr I4 kStopPhase = 99;           // IER that ends the phase at once with code 500

struct Operands {
  const I4* list1;
  I4 count1;
  const I4* list2;
  I4 count2;
  I4 count() const { return count1 + count2; }
  I4 operator[](I4 i) const { return i < count1 ? list1[i] : list2[i - count1]; }
};

// The faces of a volume from its first domain's first face (isblvf); visit(face, previous)
// answers the face to go on after (the face itself or another), kRestart to start again
// from the first face, or kStop.  At most (restarts + 1) x (FAC count + 1) faces are
// visited; false past that.
constexpr I4 kRestart = 0, kStop = -1;
template <class Visit>
bool walkFaces(I4 vol, Visit&& visit) {
  I4 domain = 0, face = 0, previous = 0;
  I8 visits = 0, restarts = 0;
  for (;;) {
    I4 next = 0;
    if (isblvf(vol, domain, face, next) != 0 || next <= 0) return true;
    if (++visits > (restarts + 1) * (I8(wb::facTable().NBX) + 1)) return false;
    const I4 after = visit(next, previous);
    if (after == kStop) return true;
    if (after == kRestart) {
      face = previous = domain = 0;
      ++restarts;
    } else {
      face = previous = after;
    }
  }
}

class Phase2 {
 public:
  Phase2(const Operands& ops, I4 opcode, WorkAreaBlock& block, I4& ier)
      : ops_(ops), opcode_(opcode), block_(block), ier_(ier) {}

  I4 run() {
    ier_ = 0;
    // 1-2. The spare loops A and B.
    const I4 codes[1] = {static_cast<I4>(Entity::LOO)};
    const I4 counts[1] = {static_cast<I4>(wb::grownCapacity(2, I8(wb::looTable().NBX) + 2))};
    if (istall(1, codes, counts, ier_) != 0) return 1;
    spares_.a = p2::appendRecord<LooRecord>();
    spares_.b = p2::appendRecord<LooRecord>();
    for (const I4 l : {spares_.a, spares_.b}) wb::loo(l) = LooRecord{-1, -1, -1, 0, 0};
    for (I4 i = 0; i < ops_.count(); ++i)
      if (I4 f = firstSweep(ops_[i]); f != 0) return f;
    for (I4 i = 0; i < ops_.count(); ++i) {
      bool stop = false;
      if (secondSweep(ops_[i], stop) != 0) return 1;
      if (stop) return 0;
    }
    return 0;
  }

 private:
  I4 failed(I4 step, I4 ier) { return p2::fail(ier_, ier, trace::stepHundred(step, ier), kName); }

  I4* labels() { return p2::tableOf<I4>(block_(kLabelArea)); }

  // 3. The first sweep over one volume.
  I4 firstSweep(I4 vol) {
    // 3.1 The label table holds NBX(PNT) words, cleared.
    WorkArea& l = block_(kLabelArea);
    const I4 nPnt = wb::pntTable().NBX;
    if (l.handle != 0 && l.capacity <= nPnt / 2) {
      detes(l.handle);
      l.handle = 0;
      l.capacity = 0;
    }
    if (l.handle == 0) {
      if (!p2::ensureWords(l, nPnt / 2)) return failed(kStepLabelTable, ier::kAllocationRefused);
    }
    std::fill_n(labels(), nPnt, 0);
    // 3.2 The volume's vertices labelled.
    if (istrsb(3, labels(), vol, ier_) != 0) return failed(kStepLabels, ier::kAllocationRefused);
    // 3.3 Pinched loops, face by face; a face deleted on the way sends the walk back to the
    // face before it, or to the first face.
    I4 stopped = 0;
    bool walked = walkFaces(vol, [&](I4 face, I4 previous) -> I4 {
      if (iss224(face, spares_.a, spares_.b, labels(), block_, ier_) != 0) {
        stopped = failStep(kStepPinched);
        return kStop;
      }
      if (wb::fac(face).I4FSUI != -1) return face;
      return previous != 0 && !p2::faceDeleted(previous) ? previous : kRestart;
    });
    if (stopped != 0) return stopped;
    if (!walked) return failed(kStepBroken, ier::kIndexOutOfRange);
    // 3.4 I2FZT cleared, duplicated cutting edges removed.
    walked = walkFaces(vol, [&](I4 face, I4) -> I4 {
      wb::fac(face).I2FZT = 0;
      if (p2::liveCuttingList(face) != 0) {
        I4 removed = 0;
        if (iss201(face, removed, ier_) != 0) {
          stopped = failStep(kStepDuplicates);
          return kStop;
        }
      }
      return face;
    });
    if (stopped != 0) return stopped;
    if (!walked) return failed(kStepBroken, ier::kIndexOutOfRange);
    return 0;
  }

  I4 failStep(I4 step) { return p2::failStep(ier_, step, kName); }

  // 4. The second sweep over one volume; stop set when code 500 ends the phase.
  I4 secondSweep(I4 vol, bool& stop) {
    I4 result = 0;
    const bool walked = walkFaces(vol, [&](I4 face, I4) -> I4 {
      I4 after = face;
      result = splitFace(face, after, stop);
      return result != 0 || stop ? kStop : after;
    });
    if (result != 0) return result;
    if (stop) return 0;
    if (!walked) return failed(kStepBroken, ier::kIndexOutOfRange);
    return 0;
  }

  // 4.1 to 4.6 for one face; `after` the face the walk goes on from.
  I4 splitFace(I4 face, I4& after, bool& stop) {
    const I4 list = p2::liveCuttingList(face);
    if (list == 0) return 0;
    // 4.1 A list whose first entry is not a live edge of ARE is dropped whole.
    const I4 first = wb::loo(list).I4LAPR;
    if (!wb::exists(Entity::ARE, first) || wb::are(first).I4ASUI < 0) {
      wb::fac(face).I4FCOU = 0;
      return 0;
    }
    // 4.2 Counts.
    I4 nCut = 0, nLoops = 0, nLoopEdges = 0;
    bool brokenLoop = false;
    const bool listSound = p2::forCuttingEdges(list, [&](I4) {
      ++nCut;
      return true;
    });
    const bool loopsSound = p2::forFaceLoops(face, [&](I4 loop) {
      ++nLoops;
      brokenLoop = !p2::forLoopEdges(loop, [&](I4) {
        ++nLoopEdges;
        return true;
      });
      return !brokenLoop;
    });
    const bool sound = listSound && loopsSound && !brokenLoop;
    if (!sound) return failed(kStepBroken, ier::kIndexOutOfRange);
    // 4.3 The tables.
    const I4 n1 = nLoopEdges + 2 * nCut, n2 = nLoops + 4 * nCut, n3 = 2 * nCut + 1;
    const I4 n4 = wb::pntTable().NBX + 2 * nCut;
    if (!p2::ensureWords(block_(kUseArea), 17 * n1 / 2)) return failed(kStepLabelTable, ier::kAllocationRefused);
    if (!p2::ensureWords(block_(kLoopArea), 11 * n2 / 2)) return failed(kStepLabels, ier::kAllocationRefused);
    if (!p2::ensureWords(block_(kFaceArea), 4 * n3 / 2)) return failed(kStepFaceTable, ier::kAllocationRefused);
    // The labels of the words the table gains must read 0 until istrsb writes them.
    if (!p2::ensureWords(block_(kLabelArea), n4 / 2, true)) return failed(kStepLabelTable, ier::kAllocationRefused);
    if (!p2::ensureWords(block_(kCycleArea), n3 / 2)) return failed(kStepFaceTable, ier::kAllocationRefused);
    // 4.4 The split graph.
    SplitEdgeUse* uses = p2::tableOf<SplitEdgeUse>(block_(kUseArea));
    SplitLoop* loops = p2::tableOf<SplitLoop>(block_(kLoopArea));
    SplitFace* faces = p2::tableOf<SplitFace>(block_(kFaceArea));
    I4 nUses = 0, nCutIn = 0, nSplitLoops = 0, nSplitFaces = 0;
    iss203(face, nUses, nCutIn, uses, nSplitLoops, loops, nSplitFaces, faces, labels(), spares_, block_(kCycleArea),
           ier_);
    // 4.5 A failed split: with code 500 the face is left whole, or the phase ends.
    if (ier_ != 0) {
      if (opcode_ != kReportFailedFaces) return failStep(kStepSplit);
      if (ier_ == kStopPhase) {
        stop = true;
        return 0;
      }
      ier_ = 0;
      trace::failure(face, "203_KO;");
      return 0;
    }
    // 4.6 The split written back; the walk goes on after the new faces.
    if (nCutIn < 1) return 0;
    const I4 nLoopUses = nUses - 2 * nCutIn;
    I4 last = 0;
    if (iss205(nLoopUses, nCutIn, uses, nSplitLoops, loops, nSplitFaces, faces, p2::tableOf<I4>(block_(kCycleArea)),
               last, ier_) != 0)
      return failStep(kStepWrite);
    if (last > 0) after = last;
    return 0;
  }

  const Operands ops_;
  const I4 opcode_;
  WorkAreaBlock& block_;
  I4& ier_;
  p2::SpareLoops spares_{0, 0};
};

}  // namespace

extern "C" {

I4 iss200(const I4* list1, cI count1, const I4* list2, cI count2, cI opcode, WorkAreaBlock& block, I ier) {
  const Operands ops{list1, std::max<I4>(count1, 0), list2, std::max<I4>(count2, 0)};
  return Phase2(ops, opcode, block, ier).run();
}

I4 iss201(cI face, I count, I ier) {
  const I4 f = face;
  count = 0;
  ier = 0;
  if (!wb::exists(Entity::FAC, f)) return p2::fail(ier, 23, 2301, "ISS201;");
  const I4 list = p2::liveCuttingList(f);
  if (list == 0 || wb::loo(list).I4LAPR == -1) return 0;
  const I4 bound = wb::areTable().NBX;
  I4 kept = 0;
  I4 e = wb::loo(list).I4LAPR;
  for (I4 steps = 0; e >= 1 && e <= bound && steps <= bound; ++steps) {
    if (wb::are(e).I4ASUI == -1) break;  // a deleted edge ends the list
    wb::are(e).I4APRC = kept;
    // A live edge of its ring of equivalents lying on this face makes e a duplicate.
    bool duplicate = false;
    I4 q = wb::are(e).I4AEQU;
    for (I4 walk = 0; q != e && q >= 1 && q <= bound && walk <= bound; ++walk) {
      if (wb::are(q).I4ASUI != -1 && wb::are(q).I4ANF == f) {
        duplicate = true;
        break;
      }
      q = wb::are(q).I4AEQU;
    }
    if (duplicate) {
      I4 e2 = 0;
      istdas(e, e2);  // its IER is not examined
      if (wb::are(e).I4ASUI == -1) ++count;
    }
    if (wb::are(e).I4ASUI != -1) kept = e;
    // The next edge follows the last one kept, or is the list's head again.
    if (kept != 0) {
      e = wb::are(kept).I4ASUI;
    } else {
      const I4 now = wb::fac(f).I4FCOU;
      e = wb::exists(Entity::LOO, now) ? wb::loo(now).I4LAPR : 0;
    }
  }
  return 0;
}

}  // extern "C"
