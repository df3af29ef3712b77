// Phase 5 driver (iss500): the result volumes of a Boolean pass written into the model.
//
// Takes the result VOL records that phase 3 or 4 left (their domains holding the kept
// faces, IVJELO naming the operand they came from) and leaves, for each, its model edges,
// curves and faces (iss507, iss503, iss501) and one volume, skin or VEL element in IVJEL
// (iss505, iss508, the VEL path).  Uses work areas 1 to 7 of the block: 3 is the
// CreatedElementList; the block-slot table of the VEL path and the two tables of the
// failure exit (below) are its own, released on every exit.
//
// Beyond the bare steps: a failure erases everything written for the call's result
// volumes, not only for the last one (the elements made for the volumes before it, and the
// volumes, skins or VELs already defined, their IVJEL put back as found); a failure of the
// gap capping fails the phase (stage 12), and so does a gap it leaves open (IER 15, stage
// 12), tested on every face before its edges and faces are written; a domain without
// faces is kept; an operand whose
// element number does not convert is no VEL (the later conversion fails with stage 4).

#include <algorithm>

#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "booltools/booltools.h"
#include "platform/cdb.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using namespace rs::p5stage;

constexpr I4 kSmallFaces = 4;  // a domain of at most this many faces may be degenerate
constexpr I4 kFixedWords = 64;
constexpr I4 kTestOnly = -1;  // iss507's IER on entry: test the loops only
constexpr I4 kOpenLoop = 15;  // a loop that does not close

bool splitCode(I4 code) { return code == 8 || code == 9 || code == 108 || code == 109; }

// The faces of a domain along I4FSUI, at most limit + 1 counted (a chain that runs round
// counts as long).
I4 domainFaces(I4 dom, I4 limit) {
  I4 n = 0;
  for (I4 f = wb::dom(dom).I4DFPR; f > 0 && wb::exists(Entity::FAC, f) && n <= limit; f = wb::fac(f).I4FSUI) ++n;
  return n;
}

// One domain and at most four faces (no domain or no face counts as small).
bool small(I4 vol) {
  const I4 d = wb::vol(vol).I4VPR;
  if (!wb::exists(Entity::DOM, d)) return true;
  return wb::dom(d).I4DSUI <= 0 && domainFaces(d, kSmallFaces) <= kSmallFaces;
}

class Phase5 : rs::Failure {
 public:
  Phase5(const I4* op1, I4 n1, const I4* op2, I4 n2, I4 code, V options, I4* vols, ResultCounts& counts, I4 phase4,
         std::int8_t standard, WorkAreaBlock& block)
      : op1_(op1), op2_(op2), n1_(n1), n2_(n2), code_(code), options_(options), vols_(vols), counts_(counts),
        phase4_(phase4), standard_(standard), block_(block) {}

  I4 run(I4& ier) {
    const I4 failed = steps();
    if (failed != 0) {
      eraseWritten();
      rs::createdErase(0, created());
      trace::failure(trace::ierHundred(ier_, stage_), "ISS500;");
    }
    release(slots_);
    release(written_);
    entryNumbers_.release();
    ier = ier_;
    return failed;
  }

 private:
  WorkArea& created() { return block_(3); }


  I4 steps() {
    // 1
    I4 words[2] = {0, 0};
    soomod(3, words);
    const I4 modeWord = words[1];
    nvol_ = splitCode(code_) ? counts_.total() : counts_.group0;
    if (nvol_ <= 0) {
      nvol_ = 0;
      return 0;
    }
    for (I4 k = 0; k < nvol_; ++k)
      if (!wb::exists(Entity::VOL, vols_[k])) return fail(kEdgesFaces, ier::kIndexOutOfRange);
    if (!wb::exists(Entity::VOL, op1_[0])) return fail(kConversion, ier::kIndexOutOfRange);
    // 2
    bool allSmall = true;
    for (I4 k = 0; k < nvol_ && allSmall; ++k) allSmall = small(vols_[k]);
    // 3
    I4 operand = 0, e = 0;
    if (giucnz(wb::vol(op1_[0]).IVJELO, operand, e) == 0) {
      lectyp(operand, operandType_, operandSubtype_);
      if (operandType_ == elemtype::kIndirection) operandType_ = operandSubtype_;
    }
    const bool vel = operandType_ == elemtype::kBoundary || operandType_ == elemtype::kVel;
    // 4
    I4 blocks = 0;
    if (vel && code_ < 1) {
      if (iss502(op1_, n1_, op2_, n2_, code_, block_(2), blocks, block_(4), e) != 0 || e != 0)
        return fail(kMergedDescriptor, e != 0 ? e : ier::kMissingOrWrongType);
      if (!rs::resizeArea(slots_, std::max(blocks, 1))) return fail(kTable, ier::kAllocationRefused);
    }
    // 5
    const std::int8_t notVel = vel ? rs::kFalse : rs::kTrue;
    for (I4 k = 0; k < nvol_; ++k) {
      const I4 v = vols_[k];
      rs::createdReset(created());
      bool gapFound = false;
      if (I4 f = gaps(v, false, &gapFound); f != 0) return f;
      bool rejoined = false;
      if (modeWord != rs::kRejoinOff) {
        rs::RejoinChangedLoops = true;  // unless iss503 says otherwise
        iss503(v, &block_(3), e);
        if (e != 0) return fail(kRejoin, e);
        rejoined = rs::RejoinChangedLoops;
      }
      for (int attempt = 1;; ++attempt) {
        // no gap and no loop changed since: the second pass would find none either
        if (attempt > 1 || gapFound || rejoined)
          if (I4 f = gaps(v, true); f != 0) return f;
        iss501(v, phase4_, notVel, standard_, block_(4), created(), e);
        if (e == 15 && attempt == 1) {
          rs::createdErase(1, created());
          continue;
        }
        if (e != 0) return fail(kEdgesFaces, e);
        break;
      }
      if (!keepWritten()) return fail(kTable, ier::kAllocationRefused);
      if (!allSmall)
        if (I4 f = dropDegenerateDomains(v); f != 0) return f;
    }
    // 6
    compact();
    // 7
    if (nvol_ == 0) return 0;
    if (!entryNumbers_.reserve(nvol_)) return fail(kTable, ier::kAllocationRefused);
    for (I4 k = 1; k <= nvol_; ++k) entryNumbers_(k) = wb::vol(vols_[k - 1]).IVJEL;
    numbersKept_ = true;
    // 8
    if (vel) {
      I4 stage = 0;
      if (rs::writeVels(vols_, nvol_, counts_, code_, options_, block_, slots_, blocks, operandType_,
                        operandSubtype_, stage, e) != 0)
        return fail(stage, e);
      return 0;
    }
    // 9
    if (giucnz(wb::vol(op1_[0]).IVJELO, operand, e) != 0) return fail(kConversion, e != 0 ? e : 27);
    const I4 type = elemtype::resolvedType(operand);
    const I4 one = 1;
    if (type == elemtype::kVolume) {
      iss505(one, vols_, nvol_, created(), &block_(4), e);
    } else if (type == elemtype::kFace || type == elemtype::kSkin) {
      iss508(one, vols_, nvol_, created(), &block_(4), e);
    } else {
      e = ier::kMissingOrWrongType;
    }
    if (e != 0) return fail(kVolumes, e);
    return 0;
  }

  // iss507 on every face of the volume, with TOL(1).  With `closed`, each face where a gap
  // was found is then tested (iss507's test mode): a gap left open fails with IER 15, as a
  // face whose loop does not close.  `found`: set when any face had a gap.
  I4 gaps(I4 v, bool closed = false, bool* found = nullptr) {
    I4 dom = 0, face = 0;
    const R8 tolerance = blk::TOL(1);
    for (I4 n = 0; isblvf(v, dom, face, face) == 0 && face > 0; ++n) {
      if (n > wb::facTable().NBX) return fail(kGaps, ier::kIndexOutOfRange);
      std::int8_t ok = rs::kTrue;
      I4 e = 0;
      bool gapFound = false;
      rs::closeGaps(face, tolerance, ok, e, gapFound);
      if (found != nullptr && gapFound) *found = true;
      if (e != 0) return fail(kGaps, e);
      // A face without gaps was left as it was: its loops close.
      if (!closed || !gapFound) continue;
      ok = rs::kTrue;
      e = kTestOnly;
      iss507(face, tolerance, ok, e);
      if (e != 0) return fail(kGaps, e);
      if (!rs::truth(ok)) return fail(kGaps, kOpenLoop);
    }
    return 0;
  }

  // The domains of 1 to 4 faces that are all degenerate are unlinked from the volume.
  I4 dropDegenerateDomains(I4 v) {
    I4 previous = 0;
    const R8 tolerance = blk::TOL(1);
    const I4 bound = wb::domTable().NBX;
    I4 d = wb::vol(v).I4VPR;
    for (I4 steps = 0; wb::exists(Entity::DOM, d); ++steps) {
      if (steps > bound) return fail(kEdgesFaces, ier::kIndexOutOfRange);
      const I4 next = wb::dom(d).I4DSUI;
      const I4 n = domainFaces(d, kSmallFaces);
      bool degenerate = false;
      if (n >= 1 && n <= kSmallFaces) {
        I4 answer = 0;
        for (I4 f = wb::dom(d).I4DFPR; f > 0 && wb::exists(Entity::FAC, f); f = wb::fac(f).I4FSUI) {
          I4 e = 0;
          answer = 0;
          istdgf(f, tolerance, answer, e);
          if (answer != 1 || e != 0) break;
        }
        degenerate = answer == 1;
      }
      if (degenerate) {
        if (previous == 0)
          wb::vol(v).I4VPR = next;
        else
          wb::dom(previous).I4DSUI = next;
      } else {
        previous = d;
      }
      d = next;
    }
    return 0;
  }

  // Step 6: the volumes left without a domain taken out, their groups counted down.
  void compact() {
    const bool split = splitCode(code_);
    for (I4 p = 1; p <= nvol_;) {
      if (wb::vol(vols_[p - 1]).I4VPR != 0) {
        ++p;
        continue;
      }
      std::copy(vols_ + p, vols_ + nvol_, vols_ + p - 1);
      --nvol_;
      if (split) {
        if (p <= counts_.group0)
          --counts_.group0;
        else if (p <= counts_.group0 + counts_.group1)
          --counts_.group1;
        else
          --counts_.group2;
      } else {
        counts_.group0 = nvol_;
      }
    }
  }

  // The elements made for one result volume, kept for the failure exit.
  bool keepWritten() {
    for (I4 k = 1; k <= created().count; ++k)
      if (!rs::createdAppend(written_, rs::entry32(created(), k))) return false;
    return true;
  }

  // Failure exit: the volumes, skins or VELs defined by this call, then the edges, curves
  // and faces made for its result volumes.
  void eraseWritten() {
    if (numbersKept_) {
      for (I4 k = 1; k <= nvol_; ++k) {
        VolRecord& r = wb::vol(vols_[k - 1]);
        const I4 was = entryNumbers_(k);
        if (r.IVJEL == was) continue;
        I4 pointer = 0, e = 0;
        if (r.IVJEL > 0 && giucnz(r.IVJEL, pointer, e) == 0) mbueff(pointer, e);
        r.IVJEL = was;
      }
    }
    rs::createdErase(0, written_);
  }

  static void release(WorkArea& a) {
    if (a.handle != 0) detes(a.handle);
    a = WorkArea{0, 1, 0, 0};
  }

  const I4* op1_;
  const I4* op2_;
  const I4 n1_, n2_, code_;
  V options_;
  I4* vols_;
  ResultCounts& counts_;
  const I4 phase4_;
  const std::int8_t standard_;
  WorkAreaBlock& block_;
  I4 nvol_ = 0;
  I4 operandType_ = 0, operandSubtype_ = 0;
  I4 fixedNumbers_[kFixedWords] = {};
  work::Words entryNumbers_{fixedNumbers_, kFixedWords};
  WorkArea slots_{0, 1, 0, 0}, written_{0, 1, 0, 0};
  bool numbersKept_ = false;
};

}  // namespace

extern "C" {

void iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes, ResultCounts& counts,
            cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier) {
  ier = 0;
  Phase5(list1, count1, list2, count2, code, options, volumes, counts, phase4, standardAttributes, block).run(ier);
}

}  // extern "C"
