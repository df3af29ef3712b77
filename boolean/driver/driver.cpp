// The Boolean driver (iss000): loads the operands, lets the box test answer when it can,
// runs phase 1 (again without the operands it emptied), phase 2, one or two passes of phase
// 3 or 4 each followed by phase 5 (or phase 6 for code 400), reports the produced and
// consumed elements, and appends the produced elements to the caller's list in three
// groups.
//
// Takes operand lists of model elements (mode 1) or VOL records (modes 2 and 3); leaves the
// work data base open only when it did not open it or option tag 4 asks for it.  Its state
// is bd::run() (state.h): reset at step 2 of every run, released at every exit.  The phases
// are reached through bd::phases().
//
// Beyond the bare steps: the produced elements of every path are appended after the
// list's entries and counted in it; an emptied operand of an intersection leaves nothing;
// VOL records given as operands must exist; a failed save or restore between the passes
// fails the operation; and a failed run erases the model elements phase 5 wrote for it
// that it had not yet handed over.

#include <cstdint>

#include "boolean/driver/driver.h"
#include "boolean/driver/state.h"
#include "booltools/booltools.h"
#include "booltools/pointface.h"
#include "elements/boxes.h"
#include "elements/erasure.h"
#include "elements/growlist.h"
#include "platform/sysserv.h"
#include "report/boolreport.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// Steps of a failure, traced step + 100 x IER.
constexpr I4 kStepOperand1 = 1;  // loading operand 1; reports, migration, growing the result list
constexpr I4 kStepOperand2 = 2;
constexpr I4 kStepPhase1 = 3;
constexpr I4 kStepPhase2 = 4;
constexpr I4 kStepPhase3 = 5;  // or phase 4
constexpr I4 kStepSave = 6;    // saving or restoring the work data base between the passes
constexpr I4 kStepPhase5 = 7;
constexpr I4 kStepTable1 = 9;  // operand table 1; the result list of an emptied operand
constexpr I4 kStepTable2 = 10;
constexpr I4 kStepMode = 11;
constexpr I4 kStepPhase6 = 12;

constexpr I4 kModelElements = 1, kRecordsWritten = 3, kLastMode = 3;
constexpr I4 kLoadPieces = 2;           // istchx option bits
constexpr I4 kNeedsConsolidation = -1;  // istch23
constexpr I4 kReportFaces = 3, kReportEdgeCreations = 7;  // istsui2 modes
constexpr I4 kConsumedFaces = 2;                          // istsui3 mode
constexpr I4 kOperatorSwitch = 4, kOperatorRerun = 2;
constexpr char kRerunMessage[] = "BOOL KO : ENTER=RELANCE;";

struct End {
  I4 step = 0;  // 0: the operation succeeded
  I4 ier = 0;
  bool finished = false;  // the answer is complete before the passes end
};

End fail(I4 step, I4 ier) { return {step, ier, false}; }
End finished() { return {0, 0, true}; }
I4 orMissing(I4 e) { return e != 0 ? e : ier::kMissingOrWrongType; }

class Driver {
 public:
  Driver(I4* list1, I4 mode1, I4& count1, I4* list2, I4 mode2, I4& count2, I4 opcode, V options, I4* result,
         GrowList& header, ResultCounts& counts)
      : list1_(list1), list2_(list2), mode1_(mode1), mode2_(mode2), count1_(count1), count2_(count2),
        opcode_(opcode), options_(options), result_(result), header_(header), counts_(counts) {}

  // One run, steps 1 to 14 and the exit; IER of the run.
  I4 run() {
    End end = steps();
    return exit(end);
  }

 private:
  bool bothModels() const { return mode1_ == kModelElements && mode2_ == kModelElements; }
  bool anyModel() const { return mode1_ == kModelElements || mode2_ == kModelElements; }
  static bool written(I4 mode) { return mode == kModelElements || mode == kRecordsWritten; }
  I4* operands1() { return r_.operands1.data(); }
  I4* operands2() { return r_.operands2.data(); }

  End steps() {
    // The face boxes computed are kept until phase 5 or 6 first writes the model.
    const elem::box::MemoScope boxes;
    // The faces' loops the point tests read are kept for the run, checked at each use.
    const bt::KeptFaces faceLoops;
    // 1, 2
    for (int k = 0; k < 2; ++k) {
      r_.gesFlags[k] = bd::gesFlag(k);
      bd::gesFlag(k) = 0;
    }
    r_.phase4 = opcode::isPhase4(opcode_) ? 1 : 0;
    r_.reset();
    isterz1();  // the failure element list holds this run's first failure only
    // 3
    if (count1_ >= 2 && !r_.operands1.reserve(count1_)) return fail(kStepTable1, ier::kAllocationRefused);
    if (count2_ >= 2 && !r_.operands2.reserve(count2_)) return fail(kStepTable2, ier::kAllocationRefused);
    // 4 to 10, again after each retry without emptied operands (each retry loses one at least)
    for (;;) {
      if (mode1_ > kLastMode || mode2_ > kLastMode) return fail(kStepMode, ier::kMissingOrWrongType);
      if (bothModels()) {
        istini();
        r_.opened = true;
      }
      r_.count1 = count1_;
      r_.count2 = count2_;
      if (bothModels() && opcode::isTrivialCandidate(opcode_) && options::onlyDriverOptions(options_)) {
        I4 done = 0, e = 0;
        iss001(list1_, count1_, list2_, count2_, opcode_, done, result_, header_, counts_, e);
        if (e == 0 && done == 1) return finished();
      }
      if (End f = load(list1_, mode1_, r_.count1, r_.operands1, kStepOperand1); f.step) return f;
      if (End f = load(list2_, mode2_, r_.count2, r_.operands2, kStepOperand2); f.step) return f;
      const I4 none = 0;
      I4 e = 0;
      bd::phases().phase1(operands1(), r_.count1, operands2(), r_.count2, none, opcode::phase1Code(opcode_),
                          options_, r_.twinFaces, r_.edgeCells, r_.vertexCells, r_.block, e);
      if (e == 0) break;
      if (e != ier::kOperandEmptied || !bothModels()) return fail(kStepPhase1, e);
      const I4 k1 = keepLoaded(list1_, r_.count1, r_.operands1), k2 = keepLoaded(list2_, r_.count2, r_.operands2);
      if (k1 == 0 || k2 == 0) return emptiedAnswer(k1, k2);
      if (k1 == count1_ && k2 == count2_) return fail(kStepPhase1, ier::kOperandEmptied);
      count1_ = k1;
      count2_ = k2;
      istdel();
      r_.opened = false;
      isterz1();
    }
    // 11
    {
      I4 e = 0;
      bd::phases().phase2(operands1(), r_.count1, operands2(), r_.count2, opcode_, r_.block, e);
      if (e != 0) return fail(kStepPhase2, e);
    }
    if (End f = passes(); f.step || f.finished) return f;
    return finish();
  }

  // Steps 7 and 8: the VOL records of one operand.
  End load(const I4* list, I4 mode, I4 count, work::Words& table, I4 step) {
    for (I4 i = 1; i <= count; ++i) {
      I4& vol = table(i);
      if (mode != kModelElements) {
        vol = list[i - 1];
        if (!wb::exists(Entity::VOL, vol)) return fail(step, ier::kIndexOutOfRange);
        continue;
      }
      I4 e = 0;
      if (istchx(list[i - 1], 0, nullptr, vol, kLoadPieces, e) != 0 || e != 0) return fail(step, orMissing(e));
      istch23(vol, e);
      if (e == kNeedsConsolidation) {
        if (istch3(vol, e) != 0 || e != 0) return fail(step, orMissing(e));
        if (istch22(vol, e) != 0 || e != 0) return fail(step, orMissing(e));
      } else if (e != 0) {
        return fail(step, ier::kIndexOutOfRange);
      }
    }
    return {};
  }

  // Step 10.1: the elements whose VOL record still has a domain, kept in place in order.
  static I4 keepLoaded(I4* list, I4 count, work::Words& table) {
    I4 k = 0;
    for (I4 i = 1; i <= count; ++i) {
      const I4 v = table(i);
      if (wb::exists(Entity::VOL, v) && wb::vol(v).I4VPR > 0) list[k++] = list[i - 1];
    }
    return k;
  }

  // Step 10.2: one operand lost all its solids; the survivors answer (none for an
  // intersection).
  End emptiedAnswer(I4 k1, I4 k2) {
    const I4 n1 = opcode_ == opcode::kIntersection ? 0 : k1;
    const I4 n2 = opcode_ == opcode::kUnion ? k2 : 0;
    counts_ = ResultCounts{0, 0, 0};
    if (n1 + n2 > 0) {
      I4 e = 0;
      if (soral2(result_, header_, header_.count + n1 + n2, 0, e) != 0)
        return fail(kStepTable1, ier::kAllocationRefused);
      append(list1_, n1);
      append(list2_, n2);
      counts_.group0 = n1 + n2;
    }
    return finished();
  }

  // Appends n numbers to the result list and counts them there; the list has the room.
  void append(const I4* numbers, I4 n) {
    if (n <= 0) return;
    crccop(numbers, 4 * n, &growlist::entryAtPosition<I4>(result_, header_, header_.count + 1));
    header_.count += n;
  }

  I4* producedEntries() {
    static I4 none = 0;
    return r_.produced.capacity > 0 ? &growlist::entryAtPosition<I4>(result_, r_.produced, 1) : &none;
  }

  // Steps 12 and 13.
  End passes() {
    const int n = opcode::twoPasses(opcode_) ? 2 : 1;
    I4 e = 0;
    if (n == 2 && istsav(r_.save, e) != 0) return fail(kStepSave, e);
    for (int pass = 1; pass <= n; ++pass) {
      if (pass == 2) {
        if (istrst(r_.save, e) != 0) return fail(kStepSave, e);
        r_.firstProduced = r_.produced;
        r_.firstCounts = r_.passCounts;
        r_.firstWritten = r_.producedWritten;
        r_.firstNumbers = r_.producedNumbers;
        r_.producedWritten = r_.producedNumbers = false;
      }
      r_.produced = GrowList{0, 0, 0, 0, 2};
      r_.passCounts = ResultCounts{0, 0, 0};
      const I4 code = opcode::passCode(opcode_, pass);
      auto* skins = r_.phase4 != 0 ? bd::phases().phase4 : bd::phases().phase3;
      skins(r_.block, operands1(), r_.count1, operands2(), r_.count2, r_.twinFaces, opcode::phase3Code(code),
            options_, result_, r_.produced, r_.passCounts, e);
      elem::box::closeMemo();
      if (e != 0) return fail(kStepPhase3, e);
      if (opcode_ == opcode::kSeamCurves) {
        bd::phases().phase6(r_.block, options_, operands1(), r_.count1, operands2(), r_.count2,
                            r_.passCounts.group2, result_, header_, e);
        return e != 0 ? fail(kStepPhase6, e) : finished();
      }
      if (written(mode1_) && written(mode2_))
        if (End f = writeAndReport(code); f.step) return f;
      if (migrtj2(options::migrationMode(options_), e) != 0 || e != 0) return fail(kStepOperand1, orMissing(e));
    }
    return {};
  }

  // Step 13.5: phase 5, the report of the produced elements, their element numbers.
  End writeAndReport(I4 passCode) {
    I4 e = 0;
    r_.producedWritten = true;
    r_.producedEntries = r_.passCounts.total();
    bd::phases().phase5(operands1(), r_.count1, operands2(), r_.count2, opcode::phase5Code(opcode_, passCode),
                        options_, producedEntries(), r_.passCounts, r_.phase4, r_.standardAttributes, r_.block, e);
    if (e != 0) return fail(kStepPhase5, e);
    I4* entries = producedEntries();
    const I4 total = r_.passCounts.total();
    const I4 mode = opcode::reportsEdgeCreations(opcode_) ? kReportEdgeCreations : kReportFaces;
    if (istsui2(total, entries, mode, e) != 0 || e != 0) return fail(kStepOperand1, orMissing(e));
    if (!anyModel()) return {};
    for (I4 k = 0; k < total; ++k)
      if (!wb::exists(Entity::VOL, entries[k])) return fail(kStepPhase5, ier::kIndexOutOfRange);
    for (I4 k = 0; k < total; ++k) entries[k] = wb::vol(entries[k]).IVJEL;
    r_.producedNumbers = true;
    return {};
  }

  // Step 14: the groups appended to the caller's list, the consumed operands reported.
  End finish() {
    const bool two = opcode::twoPasses(opcode_);
    const ResultCounts& last = r_.passCounts;
    counts_ = ResultCounts{two ? r_.firstCounts.group0 : last.group0, last.group1, last.group2};
    const I4 total = counts_.total();
    I4 e = 0;
    if (soral2(result_, header_, header_.count + total, 0, e) != 0) return fail(kStepOperand1, orMissing(e));
    const I4 at = header_.count;
    auto copy = [&](const GrowList& from, I4 first, I4 n, I4 to) {
      if (n > 0)
        crccop(&growlist::entryAtPosition<I4>(result_, from, first), 4 * n,
               &growlist::entryAtPosition<I4>(result_, header_, to));
    };
    copy(two ? r_.firstProduced : r_.produced, 1, counts_.group0, at + 1);
    copy(r_.produced, last.group0 + 1, counts_.group1 + counts_.group2, at + counts_.group0 + 1);
    if (mode1_ == kModelElements) {
      // Operand 2 is reported as consumed when its list names model elements.
      const I4 m2 = opcode::reportsEdgeCreations(opcode_) || mode2_ != kModelElements ? 0 : r_.count2;
      if (istsui3(r_.count1, list1_, m2, list2_, kConsumedFaces, e) != 0 || e != 0)
        return fail(kStepOperand1, orMissing(e));
    } else if (mode1_ == kRecordsWritten && r_.count2 >= 1) {
      const I4 none = 0, one = 1;
      const I4 tool = wb::vol(operands2()[0]).IVJELO;
      if (istsui3(none, list1_, one, &tool, kConsumedFaces, e) != 0 || e != 0)
        return fail(kStepOperand1, orMissing(e));
    }
    header_.count += total;
    return {};
  }

  // A failed run: the elements phase 5 wrote that were not handed over are erased; an
  // element a VOL record was loaded from is never one of them.
  void eraseUnhanded() {
    auto erase = [](I4 element) {
      if (element <= 0) return;
      for (I4 v = 1; v <= wb::volTable().NBX; ++v)
        if (wb::vol(v).IVJELO == element) return;
      I4 e = 0;
      soxeff(element, e);
    };
    auto eraseList = [&](const GrowList& list, I4 n, bool numbers) {
      for (I4 k = 1; k <= n && k <= list.capacity; ++k) {
        const I4 entry = growlist::entryAtPosition<I4>(result_, list, k);
        if (numbers) {
          erase(entry);
        } else if (wb::exists(Entity::VOL, entry) && wb::vol(entry).IVJEL != wb::vol(entry).IVJELO) {
          erase(wb::vol(entry).IVJEL);
        }
      }
    };
    if (r_.firstWritten) eraseList(r_.firstProduced, r_.firstCounts.total(), r_.firstNumbers);
    if (r_.producedWritten)
      eraseList(r_.produced, r_.producedNumbers ? r_.passCounts.total() : r_.producedEntries, r_.producedNumbers);
  }

  I4 exit(const End& end) {
    I4 ier = 0;
    if (end.step != 0) {
      trace::failure(trace::stepHundred(end.step, end.ier), "ISS000;");
      ier = end.ier < 0 ? ier::kBadMode : end.ier;
      eraseUnhanded();
    }
    for (int k = 0; k < 2; ++k) bd::gesFlag(k) = r_.gesFlags[k];
    r_.release();
    if (bothModels() && r_.opened && !options::keepsWorkBase(options_)) istdel();
    r_.opened = false;
    return ier;
  }

  bd::Run& r_ = bd::run();
  I4* list1_;
  I4* list2_;
  const I4 mode1_, mode2_;
  I4& count1_;
  I4& count2_;
  const I4 opcode_;
  V options_;
  I4* result_;
  GrowList& header_;
  ResultCounts& counts_;
};

}  // namespace

extern "C" {

void iss000(I4* list1, cI mode1, I count1, I4* list2, cI mode2, I count2, cI opcode, V options, I4* result,
            GrowList& resultHeader, ResultCounts& counts, I ier) {
  // A failure with debug switch 4 at 2 waits for the operator and runs the operation again.
  for (;;) {
    ier = Driver(list1, mode1, count1, list2, mode2, count2, opcode, options, result, resultHeader, counts).run();
    if (ier == 0) return;
    I4 rerun = 0, e = 0;
    toudiss(0, kOperatorSwitch, rerun, e);
    if (rerun != kOperatorRerun) return;
    msgl2(kRerunMessage, I4(sizeof kRerunMessage - 1));
    oper();
  }
}

}  // extern "C"
