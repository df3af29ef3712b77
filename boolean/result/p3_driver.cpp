// Phase 3 driver (iss300): for one pass, the skins of both operands (iss310), their
// positions (iss320), their keep marks and super skins (iss330), the completion into result
// volumes (iss340, or iss350 for a split pass without super skin), and the closing check
// (iss360).  A failed pass runs once more at ten times the BooleanTolerance (not after IER
// 462); a final failure leaves the model edges of the open seam in the failure record
// (iss361).
//
// Uses descriptors 1 to 8 of the block (p3_tables.h), resized each pass and freed by the
// Boolean driver.  Completion changes the work data base (twins, faces turned over, new VOL
// and DOM records, consumed operands); the first run saves the base before it, and the
// retry starts again from that save, so that it never works on a half-completed result.

#include "boolean/driver/driver.h"
#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using namespace p3;

// Steps of "ISS300;".
constexpr I4 kStepEdgeSkins = 1;  // also the type of a code-300 tool
constexpr I4 kStepFaceSkins = 2, kStepSkins = 3, kStepOperand1 = 4, kStepOperand2 = 5, kStepPositions = 6;
constexpr I4 kStepPositioning = 7, kStepSuperSkins = 8, kStepMarking = 9, kStepSplitGroups = 10;
constexpr I4 kStepCompletion = 11, kStepClosing = 12, kStepRejected = 13;

constexpr I4 kFinal = 462, kRejected = 114;
constexpr I4 kSeamCurves = 400;
constexpr I4 kFaceType = 6, kBoundaryType = 253, kSkinType = 13;
constexpr I4 kDebugSwitch = 3;
constexpr R8 kRetryFactor = 10.0;

struct End {
  I4 step = 0, ier = 0;
};

bool strictCode(I4 code) {
  return code == 1 || code == 2 || code == 3 || code == 8 || code == 9 || code == 108 || code == 109;
}

class Pass {
 public:
  Pass(WorkAreaBlock& block, const I4* l1, I4 c1, const I4* l2, I4 c2, TwinFaceList& twins, I4 code, V options,
       I4* result, GrowList& produced, ResultCounts& counts, GrowList* save)
      : block_(block), l1_(l1), c1_(c1), l2_(l2), c2_(c2), twins_(twins), code_(code), options_(options),
        result_(result), produced_(produced), counts_(counts), save_(save) {}

  End run() {
    AreRecord* const edges = reinterpret_cast<AreRecord*>(wb::recordAddress(Entity::ARE, 1));
    for (I4 a = 1, n = wb::areTable().NBX; a <= n; ++a) {
      edges[a - 1].IAZT = 0;
      edges[a - 1].I2AZT = 0;
    }
    if (!sizeTable(block_(kEdgeSkins), 2 * wb::areTable().NBX)) return {kStepEdgeSkins, ier::kAllocationRefused};
    if (!sizeTable(block_(kFaceSkins), 2 * wb::facTable().NBX)) return {kStepFaceSkins, ier::kAllocationRefused};
    if (!sizeTable(block_(kSkins), kSkinWords * 4 * wb::facTable().NBX)) return {kStepSkins, ier::kAllocationRefused};
    I4 skins = 0, e = 0;
    for (I4 i = 0; i < c1_; ++i) {
      I4 side = 1;
      if (iss310(block_, side, l1_[i], skins, e) != 0) {
        skins_ = skins;
        return {kStepOperand1, e};
      }
    }
    for (I4 i = 0; i < c2_; ++i) {
      I4 side = i == c2_ - 1 && code_ != kSeamCurves ? -2 : 2;
      if (iss310(block_, side, l2_[i], skins, e) != 0) {
        skins_ = skins;
        return {kStepOperand2, e};
      }
    }
    skins_ = skins;
    display("ISS300_P");
    // Room for every 16-bit position of every skin against every volume of the other operand
    // (the rows beyond the volumes' are never read, and not zeroed).
    const I8 positions = I8(skins) * skins;
    const I8 needed = (I8(c1_ + c2_) * skins + 3) / 4;
    if (!sizeTable(block_(kPositions), I4(positions > needed ? positions : needed), I4(needed)))
      return {kStepPositions, ier::kAllocationRefused};
    if (iss320(block_, skins, l1_, c1_, l2_, c2_, options_, e) != 0) return {kStepPositioning, e};
    if (!sizeTable(block_(kSuperSkins), (c1_ + c2_) * skins)) return {kStepSuperSkins, ier::kAllocationRefused};
    I4 superCount = 0;
    if (iss330(block_, superCount, skins, l1_, c1_, l2_, c2_, twins_, code_, options_, e) != 0)
      return {kStepMarking, e};
    display("ISS300_M");
    if (superCount == 0 && splitPassCode(code_)) {
      if (iss350(block_, l1_, c1_, l2_, c2_, code_, options_, result_, produced_, counts_, e) != 0)
        return {kStepSplitGroups, e};
    } else if (superCount == 0 && code_ == kSeamCurves) {
      counts_ = ResultCounts{0, 0, skins};
      return {};
    } else {
      if (save_ != nullptr && istsav(*save_, e) != 0) return {kStepCompletion, e != 0 ? e : ier::kAllocationRefused};
      if (iss340(block_, superCount, skins, l1_, c1_, l2_, c2_, code_, options_, result_, produced_, counts_, e) != 0)
        return {kStepCompletion, e};
    }
    I4 faults = 0;
    if (iss360(block_, superCount, skins, l1_, c1_, l2_, c2_, code_, options_, faults, e) != 0)
      return {kStepClosing, e};
    if (faults == 0) return {};
    bool strict = strictCode(code_);
    if (code_ == 300 && c2_ > 0) {
      I4 pointer = 0, type = 0, subtype = 0;
      if (giucnz(wb::vol(l2_[0]).IVJELO, pointer, e) != 0) return {kStepEdgeSkins, e != 0 ? e : ier::kMissingOrWrongType};
      lectyp(pointer, type, subtype);
      if (type == 232) type = subtype;
      strict = type != kFaceType && type != kBoundaryType && type != kSkinType;
    }
    if (strict) return {kStepRejected, kRejected};
    return {};
  }

  I4 skins() const { return skins_; }

 private:
  void display(const char* label) {
    if (phase().debugLevel < kDisplayLevel) return;
    const I4 zero = 0;
    iss3d2(label, block_, zero, zero, c1_, c2_, zero, phase().display, 8);
  }

  WorkAreaBlock& block_;
  const I4* l1_;
  I4 c1_;
  const I4* l2_;
  I4 c2_;
  TwinFaceList& twins_;
  I4 code_;
  V options_;
  I4* result_;
  GrowList& produced_;
  ResultCounts& counts_;
  GrowList* save_;
  I4 skins_ = 0;
};

}  // namespace

extern "C" {

void iss300(WorkAreaBlock& block, const I4* list1, cI count1, const I4* list2, cI count2, TwinFaceList& twinFaces,
            cI code, V options, I4* result, GrowList& produced, ResultCounts& counts, I ier) {
  ier = 0;
  PhaseState& state = phase();
  I4 e = 0;
  toudiss(0, kDebugSwitch, state.debugLevel, e);
  if (state.debugLevel >= kDisplayLevel) state.display[0] = state.display[1] = 0;
  GrowList save{0, 0, 0, 0, 3};
  bool retried = false, saved = false;
  End end;
  I4 skins = 0;  // of the last run, for the failure diagnostic
  for (int run = 1; run <= 2; ++run) {
    Pass pass(block, list1, count1, list2, count2, twinFaces, code, options, result, produced, counts,
              run == 1 ? &save : nullptr);
    end = pass.run();
    skins = pass.skins();
    saved = save.count > 0 || save.handle != 0;
    if (end.step == 0) break;
    if (run == 1 && end.ier != kFinal) {
      bd::booleanTolerance() *= kRetryFactor;
      retried = true;
      trace::failure(666, "TOLCONF FOIS 10;");
      if (saved && istrst(save, e) != 0) {
        end = {kStepCompletion, e != 0 ? e : ier::kAllocationRefused};
        break;
      }
      produced.count = 0;
      continue;
    }
    break;
  }
  if (end.step != 0) {
    ier = end.ier;
    reportFinalFailure(block, skins, end.step, ier, "ISS300;");
  }
  if (save.handle != 0) detes(save.handle);
  if (state.debugLevel >= kDisplayLevel && state.display[0] != 0) {
    I4 handle = state.display[0];
    detes64(handle);
    state.display[0] = 0;
  }
  if (retried) bd::booleanTolerance() /= kRetryFactor;
  releasePhaseTables();
}

}  // extern "C"
