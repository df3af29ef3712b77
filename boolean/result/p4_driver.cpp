// Phase 4 driver (iss400), in place of phase 3 for the codes 701, 702 and 801 to 806: the
// skins of both operands (iss310), an association value for every operand-1 skin that shares
// a seam edge with an operand-2 skin and for the skins across their twins (iss410), the
// skins no seam reaches decided by a cutting plane (805, 806), by counting rules or by their
// position against operand 2 (iss451, codes 701 and 702), the kept skins gathered into
// super skins (iss420) and completed into result volumes (iss340).  A failure before the
// completion runs once more at ten times the BooleanTolerance (not after IER 462).
//
// Uses descriptors 1 to 4 of the block and an association table of its own (one word per
// skin, three words in place).

#include <cstdlib>

#include "boolean/driver/driver.h"
#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/workbase.h"

namespace {

using namespace p3;

// Steps of "ISS400;".
constexpr I4 kStepEdgeSkins = 1, kStepFaceSkins = 2, kStepSkins = 3, kStepOperand1 = 4, kStepOperand2 = 5;
constexpr I4 kStepAssociations = 6, kStepSuperSkins = 9, kStepCompletion = 11, kStepNoRule = 16, kStepDecision = 17;

// IER 462 ends iss400 without a second attempt, while 24, reported here when no counting or
// position rule settles a skin, still allows one.
constexpr I4 kFinal = 462, kNoRule = 24;
constexpr I4 kPlaneType = 4, kLimitedSurface = 5;
constexpr R8 kRetryFactor = 10.0;
constexpr I4 kInPlace = 3;

bool group1(I4 c) { return c == 701 || c == 702; }
bool group2(I4 c) { return c >= 801 && c <= 804; }
bool group3(I4 c) { return c == 805 || c == 806; }

// Outcome of one attempt: step 0 means success, otherwise the failing step and its IER, from which
// iss400 decides whether to try again.
struct End {
  I4 step = 0, ier = 0;
};

// The signed distance of a skin's test point from the plane element `plane` (a number):
// the middle of the first edge with a model edge along the skin's first boundary edge.
// false when no such point can be made.
bool planeDistance(const Tables& t, I4 skin, I4 plane, R8& distance) {
  I4 pointer = 0, e = 0, address = 0, length = 0;
  if (giucnz(plane, pointer, e) != 0 || adres1(pointer, 2, address, length) != 0) return false;
  const R8* record = reinterpret_cast<const R8*>(blk::zoneStart(address));
  R8 normal[3], extra = 0.0;
  if (provec(record, normal, extra) != 0) return false;
  const I4 n = wb::areTable().NBX;
  I4 edge = t.skin(skin).firstEdge, model = 0;
  // Counting the steps against the number of edges ends the walk even if the I4ASUI chain loops.
  // IAJELO is preferred, with IAJEL as the fallback.
  for (I4 steps = 0; liveEdge(edge) && steps < n && model == 0; ++steps) {
    model = wb::are(edge).IAJELO > 0 ? wb::are(edge).IAJELO : wb::are(edge).IAJEL;
    if (model <= 0) {
      // A negative value must become 0 here, since the loop goes on only while model is 0 and
      // would otherwise stop on an unusable number.
      model = 0;
      edge = wb::are(edge).I4ASUI;
    }
  }
  if (model == 0) return false;
  I4 edgePointer = 0, curveLength = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  if (giucnz(model, edgePointer, e) != 0 ||
      adrare(edgePointer, curveLength, curve, limits, limitsLength, support, kind) != 1)  // 1: found
    return false;
  I4 arc = 0;
  R8 at = 0.0;
  if (propan(blk::zoneStart(limits), 0.5, arc, at) != 0) return false;
  R8 q[3];
  const I4 failed = kind == kLimitedSurface ? aretan(blk::zoneStart(curve), blk::zoneStart(support), arc, at, q)
                                            : aretap(blk::zoneStart(support), blk::zoneStart(curve), arc, at, q);
  if (failed != 0) return false;
  R8 foot[3];
  xptpln(q, record, foot);
  // Only the part of the offset along the normal counts, and its sign tells the side. With normal
  // (0,0,1), q (2,3,5) and foot (2,3,0), the offset is (0,0,5) and the distance 5.
  const R8 offset[3] = {q[0] - foot[0], q[1] - foot[1], q[2] - foot[2]};
  return ynvpvv(3, normal, offset, distance, e) == 0;
}

// One complete pass over both operands. iss400 builds a new object for each attempt, so the
// associations and the skin count start afresh; the lists and the result objects are borrowed and
// must outlive it.
class Attempt {
 public:
  Attempt(WorkAreaBlock& block, const I4* l1, I4 c1, const I4* l2, I4 c2, I4 code, V options, I4* result,
          GrowList& produced, ResultCounts& counts)
      : block_(block), t_(block), l1_(l1), c1_(c1), l2_(l2), c2_(c2), code_(code), options_(options),
        result_(result), produced_(produced), counts_(counts), assoc_(fixed_, kInPlace) {}

  End run() {
    // iss420 pairs edges through IAZT and takes 0 as not yet paired, so values left by an earlier
    // attempt would block or falsify the pairing.
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) wb::are(a).IAZT = 0;
    if (!sizeTable(block_(kEdgeSkins), 2 * wb::areTable().NBX)) return {kStepEdgeSkins, ier::kAllocationRefused};
    if (!sizeTable(block_(kFaceSkins), 2 * wb::facTable().NBX)) return {kStepFaceSkins, ier::kAllocationRefused};
    // Room for four skin records per face: 10 faces give 40 records.
    if (!sizeTable(block_(kSkins), kSkinWords * 4 * wb::facTable().NBX)) return {kStepSkins, ier::kAllocationRefused};
    I4 e = 0;
    skins_ = 0;
    // The same counter runs through both loops, so the skins of the two operands share one
    // numbering, which the association table and the later steps use as index.
    for (I4 i = 0; i < c1_; ++i) {
      I4 side = 1;
      if (iss310(block_, side, l1_[i], skins_, e) != 0) return {kStepOperand1, e};
    }
    for (I4 i = 0; i < c2_; ++i) {
      I4 side = 2;
      if (iss310(block_, side, l2_[i], skins_, e) != 0) return {kStepOperand2, e};
    }
    display();
    if (phase().debugLevel >= kDisplayLevel) rt::writeFree(6, {" ISS400: VISU DES PEAUX AVANT MARQUAGE"});
    if (!assoc_.reserve(skins_)) return {kStepAssociations, ier::kAllocationRefused};
    // The super skins of iss420 need their table too: one entry per skin.
    if (!sizeTable(block_(kSuperSkins), skins_)) return {kStepAssociations, ier::kAllocationRefused};
    // 0 means undecided: associate() and decideLoose() both skip a skin as soon as its entry is
    // non-zero.
    for (I4 k = 1; k <= skins_; ++k) assoc_(k) = 0;
    associate();
    if (End f = decideLoose(); f.step != 0) return f;
    display();
    I4 superCount = 0, loose = 0;
    // This must follow both decision steps, because iss420 starts super skins from keep 1 and
    // closes off keep -1.
    if (iss420(block_, skins_, superCount, loose, e) != 0) {
      display();
      return {kStepSuperSkins, e};
    }
    display();
    if (iss340(block_, superCount, skins_, l1_, c1_, l2_, c2_, code_, options_, result_, produced_, counts_, e) != 0)
      return {kStepCompletion, e};
    return {};
  }

  I4 skins() const { return skins_; }

 private:
  void display() {
    if (phase().debugLevel < kDisplayLevel) return;
    const I4 zero = 0;
    iss3d2("ISS400_V", block_, zero, zero, c1_, c2_, zero, phase().display, 8);
  }

  // Sets both values together: the association takes the skin out of the undecided ones, the keep
  // mark is what iss420 reads.
  void decide(I4 k, I4 value) {
    assoc_(k) = value;
    t_.skin(k).keep = value;
  }

  // Step 6: the skins meeting across the seam.
  void associate() {
    for (I4 k = 1; k <= skins_; ++k) {
      // One iss410 call can also settle the partner skin and the skins across both twins, so a
      // skin may be decided before its turn. A skin without a first edge has no boundary to
      // follow.
      if (assoc_(k) != 0 || t_.skin(k).firstEdge == 0) continue;
      const I4 side = operandOf(t_.skin(k));
      forEachBoundaryEdge(t_, k, [&](I4 edge) {
        forEachRingEdge(edge, [&](I4 f) {
          // An edge without a skin takes that of its face, and the value is stored because iss410
          // and iss420 read the edge entry directly.
          I4 g = t_.edge(f).skin;
          if (g == 0) {
            const I4 face = wb::are(f).I4ANF;
            if (wb::exists(Entity::FAC, face)) {
              g = t_.face(face).skin;
              t_.edge(f).skin = g;
            }
          }
          if (g < 1) return true;
          // iss410 expects the operand-1 edge and skin first, hence the exchanged arguments when k
          // belongs to operand 2. Neighbours of the same operand are passed over.
          const I4 other = operandOf(t_.skin(g));
          I4 e = 0;
          if (side == 1 && other == 2)
            iss410(block_, edge, f, k, g, code_, assoc_.data(), e);
          else if (side == 2 && other == 1)
            iss410(block_, f, edge, g, k, code_, assoc_.data(), e);
          else
            return true;
          if (e == -1) return false;
          // iss410 writes associations only after its last step that can fail, so after a failure
          // k is still 0 and the walk goes on to the next ring edge, unless IER is -1.
          return assoc_(k) == 0;
        });
        return assoc_(k) == 0;
      });
    }
  }

  // Step 7: the skins still without association.
  End decideLoose() {
    // Counted once and not lowered as skins are decided, so the rules below judge the state left
    // by associate(), whatever the order of the loop.
    I4 unassociated = 0;
    for (I4 k = 1; k <= skins_; ++k)
      if (assoc_(k) == 0) ++unassociated;
    if (unassociated == 0) return {};
    const I4 type1 = c1_ > 0 && wb::exists(Entity::VOL, l1_[0]) ? elementType(wb::vol(l1_[0]).IVJEL) : 0;
    const I4 type2 = c2_ > 0 && wb::exists(Entity::VOL, l2_[0]) ? elementType(wb::vol(l2_[0]).IVJEL) : 0;
    // Only the first volume of each list is examined, and operand 1 wins if both are planes.
    const I4 plane = type1 == kPlaneType ? wb::vol(l1_[0]).IVJEL : type2 == kPlaneType ? wb::vol(l2_[0]).IVJEL : 0;
    for (I4 k = 1; k <= skins_; ++k) {
      if (assoc_(k) != 0) continue;
      if (plane != 0) {
        if (!group3(code_)) continue;
        R8 d = 0.0;
        if (!planeDistance(t_, k, plane, d)) continue;
        // A point within both tolerances of the plane has no reliable side, so the skin stays
        // undecided; exceeding one of them is enough to decide.
        if (std::abs(d) < blk::TOL(1) && std::abs(d) < blk::TOL(2)) continue;
        // Code 805 keeps the side the normal points to, 806 the other. For 806 and d = -2, r is -1
        // and the skin gets 1, so it is kept.
        const I4 r = code_ == 805 ? 1 : -1;
        decide(k, d > 0 ? r : -r);
        continue;
      }
      bool byPosition = false;
      if (skins_ == 1) {
        if (unassociated != skins_)
          decide(k, -1);
        else if (operandOf(t_.skin(k)) == 1 && (group1(code_) || group3(code_)))
          decide(k, 1);
        else
          byPosition = true;
      } else if (unassociated == skins_ && skins_ == 2 && group2(code_) &&
                 operandOf(t_.skin(1)) != operandOf(t_.skin(2))) {
        // Neither skin met the other at a seam, so for codes 801 to 804 both are kept whole.
        decide(1, 1);
        decide(2, 1);
      } else if (unassociated == skins_) {
        byPosition = true;
      } else {
        // Some skins were associated and this one was not, so it is discarded: with 5 skins and 3
        // associated, the other 2 get -1.
        decide(k, -1);
      }
      if (!byPosition) continue;
      // iss451 accepts only codes 701 and 702 and is designed around the first volume of each
      // list, so other cases end with IER 24.
      if (!group1(code_) || c1_ != 1 || c2_ != 1) return {kStepNoRule, kNoRule};
      I4 r = 0, e = 0;
      if (iss451(block_, code_, k, skins_, l1_, l2_, r, e) != 0) return {kStepDecision, e};
      // iss451 can succeed with result 0 when the position gives no verdict; that must not reach
      // decide(), where 0 would mean undecided.
      if (r != 1 && r != -1) return {kStepDecision, kNoRule};
      decide(k, r);
      if (r == 1) trace::failure(-451, "ISS400_KEEP;");
    }
    return {};
  }

  WorkAreaBlock& block_;
  Tables t_;
  const I4* l1_;
  I4 c1_;
  const I4* l2_;
  I4 c2_;
  I4 code_;
  V options_;
  I4* result_;
  GrowList& produced_;
  ResultCounts& counts_;
  I4 skins_ = 0;
  I4 fixed_[kInPlace] = {};
  work::Words assoc_;
};

}  // namespace

extern "C" {

void iss400(WorkAreaBlock& block, const I4* list1, cI count1, const I4* list2, cI count2, TwinFaceList&, cI code,
            V options, I4* result, GrowList& produced, ResultCounts& counts, I ier) {
  ier = 0;
  PhaseState& state = phase();
  I4 e = 0;
  toudiss(0, 3, state.debugLevel, e);
  bool retried = false;
  End end;
  I4 skins = 0;
  // The inner block destroys the Attempt, with its association table, before a retry or the final
  // release; the skin count is copied out first for the failure report.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    {
      Attempt a(block, list1, count1, list2, count2, code, options, result, produced, counts);
      end = a.run();
      skins = a.skins();
    }
    if (end.step == 0) break;
    if (attempt == 1 && end.step != kStepCompletion && end.ier != kFinal) {
      // The tolerance is shared state, so the change is remembered and undone below whether the
      // second attempt succeeds or fails: 0.01 becomes 0.1, then 0.01 again.
      bd::booleanTolerance() *= kRetryFactor;
      retried = true;
      trace::failure(666, "TOLCONF FOIS 10;");
      continue;
    }
    break;
  }
  if (end.step != 0) {
    ier = end.ier;
    reportFinalFailure(block, skins, end.step, ier, "ISS400;");
  }
  if (retried) bd::booleanTolerance() /= kRetryFactor;
  releasePhaseTables();
}

// Decides a skin by its position against the first volume of list2. It returns 1 with IER set on
// failure; on success result is 1 to keep, -1 to discard or 0 for no verdict.
I4 iss451(WorkAreaBlock& block, cI code, cI skin, cI skinCount, const I4* list1, const I4* list2, I result, I ier) {
  ier = 0;
  result = 0;
  Tables t(block);
  I4 stage = 0;
  auto fail = [&](I4 s, I4 e) {
    stage = s;
    ier = e;
    // Stage and IER share one number: stage 3 with IER 23 is traced as 323.
    trace::failure(stage * 100 + ier, "ISS451  ");
    return 1;
  };
  if (skin < 1 || skin > skinCount) return fail(1, ier::kIndexOutOfRange);
  const I4 op = operandOf(t.skin(skin));
  if (op < 1 || op > 2) return fail(2, ier::kIndexOutOfRange);
  if (code != 701 && code != 702) return fail(3, 23);
  bool equivalent = false;
  // The walk stops at the first edge that has an equivalent. Such an edge means the volume takes
  // part in a seam, and the position test is then refused with 378.
  bt::walkVolumeEdges(list2[0], true, [&](I4 a) {
    equivalent = wb::are(a).I4AEQU > 0;
    return !equivalent;
  });
  if (equivalent) return fail(4, 378);
  // Operand-2 skins are discarded under both codes, so this return must stay ahead of the sign
  // change for 702.
  if (op == 2) {
    result = -1;
    return 0;
  }
  I4 position = 0, e = 0;
  if (iss325(block, skin, list2[0], position, e) != 0) return fail(5, e);
  result = position == -1 ? 1 : position == 1 || position == 2 ? -1 : 0;
  // Position -1 gives 1 for code 701 and -1 for 702; positions 1 and 2 give the reverse, and 0
  // stays 0.
  if (code == 702) result = -result;
  if (result != 1) return 0;
  const I4 v = list1[0];
  const I4 d = wb::exists(Entity::VOL, v) ? wb::vol(v).I4VPR : 0;
  if (!wb::exists(Entity::DOM, d)) return fail(6, ier::kIndexOutOfRange);
  const I4 f = wb::dom(d).I4DFPR;
  if (!wb::exists(Entity::FAC, f)) return fail(7, ier::kIndexOutOfRange);
  FacRecord& face = wb::fac(f);
  // Reached only for a kept skin. IFJEL is cleared just when the face and the volume carry the
  // same original element number; otherwise the face record is left as it is.
  if (face.IFJEL != 0 && face.IFJELO != 0 && face.IFJELO == wb::vol(v).IVJELO) {
    trace::failure(-face.IFJELO, "ISS451_NEW_FACE_NECESSAIRE;");
    face.IFJEL = 0;
  }
  return 0;
}

}  // extern "C"
