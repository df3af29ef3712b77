// The operand-list wrapper of the Boolean (sweope): a fresh result list, the planes,
// limited surfaces and faces of the first list turned into split tools for the split
// codes, the driver run with the work data base kept open so that the report can be
// purged, and on failure the result elements erased.
//
// Takes model element numbers; leaves the caller's first list unchanged (its own copy
// carries the tools); closes the work data base the driver left open.  State: its own list
// (ten words, a work table beyond) and its own counts, for the duration of a call.
//
// Beyond the bare steps: when codes 4, 8 or 9 give nothing in groups 0 and 1, every result
// element (group 2 too) is erased; a failed call leaves the result header empty; the work
// data base is closed only when the driver left it open.

#include <array>

#include "boolean/driver/driver.h"
#include "construct/construct.h"
#include "elements/erasure.h"
#include "elements/registry.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "report/boolreport.h"
#include "report/glue.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Stages of a failure, traced IER x 100 + stage.
constexpr I4 kStagePurge = 1;
constexpr I4 kStageOwnList = 2;
constexpr I4 kStageSplit = 3;
constexpr I4 kStageSplitNumber = 4;
constexpr I4 kStageSplitReport = 6;
constexpr I4 kStageDriver = 7;
constexpr I4 kStageConvert = 9;
constexpr I4 kStageNoSplitResult = 10;
constexpr I4 kStageNoResult = 12;

constexpr I4 kNoSplitResult = 343;
constexpr I4 kNoResult = 6;
constexpr I4 kConversion = 23;

constexpr I4 kOwnWords = 10;
constexpr I4 kReadSwitch = 2;     // swcrep mode
constexpr I4 kReportSplits = 1;   // bit of the switch's value
constexpr I4 kPlane = 4, kLimitedSurface = 5, kFace = 6;
constexpr I4 kModelKind = 0;

bool isSplitCode(I4 c) { return c == opcode::kSplit || c == opcode::kSplitPass0 || c == opcode::kSplitPass1; }

// The option list handed to the driver: one option, tag 4 with value 1 (keep the work data
// base open).  Word 1 the count, word 2 the header (length 2, tag 4), word 3 the value.
struct KeepOpen {
  I2 count = 1, unused1 = 0, unused2 = 0, unused3 = 0;
  I2 length = 2, tag = options::kKeepWorkBase;
  I4 headerValue = 0;
  I4 value = 1, unused4 = 0;
};
static_assert(sizeof(KeepOpen) == 24 && offsetof(KeepOpen, length) == 8 && offsetof(KeepOpen, tag) == 10 &&
              offsetof(KeepOpen, value) == 16);

struct Failure {
  I4 stage = 0, ier = 0;
};

// Step 4 for element i: its split tool in the own list, the split reported when asked.
Failure split(I4 element, I4& own, bool report) {
  I4 pointer = 0, e = 0;
  if (giucnz(element, pointer, e) != 0) return {kStageConvert, kConversion};
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (type != kPlane && type != kLimitedSurface && type != kFace) return {};
  I4 tool = 0;
  if (spltrxf(pointer, tool, e) != 0) return {kStageSplit, e};
  if (giurec(tool, own, e) != 0) return {kStageSplitNumber, kConversion};
  if (!report) return {};
  I4 cursor = 0, next = 0, flag = 0, part = 0;
  while (lecpas(tool, cursor, next, flag, part) == 0 && next > cursor) {
    cursor = next;
    if (flag != 0) continue;
    I4 number = 0;
    if (giurec(part, number, e) != 0) return {kStageConvert, kConversion};
    if (istecu(kModelKind, kFace, element, 1, &number, 0, e) != 0) return {kStageSplitReport, e};
  }
  return {};
}

}  // namespace

extern "C" {

I4 sweope(cI opcode, I count1, const I4* list1, I count2, I4* list2, I4* result, GrowList& resultHeader, I ier) {
  static std::array<I4, kOwnWords> ownWords;
  static ResultCounts counts;
  work::Words own(ownWords.data(), kOwnWords);
  const I4 code = opcode;
  const I4 nesting = wb::WorkBaseNesting;
  ier = 0;
  resultHeader = GrowList{0, 0, 0, 0, 2};
  I4 value = 0;
  swcrep(kReadSwitch, value);
  const bool report = (value & kReportSplits) != 0;

  Failure f = [&]() -> Failure {
    if (!own.reserve(count1)) return {kStageOwnList, ier::kAllocationRefused};
    for (I4 i = 1; i <= count1; ++i) own(i) = list1[i - 1];
    if (isSplitCode(code))
      for (I4 i = 1; i <= count1; ++i)
        if (Failure s = split(list1[i - 1], own(i), report); s.stage) return s;
    KeepOpen options;
    trace::failure(-code, "O_SWEOPE;");
    I4 e = 0;
    iss000(own.data(), 1, count1, list2, 1, count2, code, &options, result, resultHeader, counts, e);
    if (e != 0) return {kStageDriver, e};
    if (purgetj(e) != 0) return {kStagePurge, ier::kAllocationRefused};
    resultHeader.count = counts.group0;
    if (isSplitCode(code)) {
      resultHeader.count = counts.total();
      if (counts.group0 + counts.group1 == 0) return {kStageNoSplitResult, kNoSplitResult};
    }
    if (resultHeader.count == 0) return {kStageNoResult, kNoResult};
    return {};
  }();

  own.release();
  if (wb::WorkBaseNesting > nesting) istdel();
  if (f.stage == 0) return 0;
  ier = f.ier;
  if (resultHeader.handle != 0) {
    for (I4 k = 1; k <= resultHeader.count && k <= resultHeader.capacity; ++k) {
      I4 e = 0;
      soxeff(growlist::entryAtPosition<I4>(result, resultHeader, k), e);
    }
    detes(resultHeader.handle);
  }
  resultHeader = GrowList{0, 0, 0, 0, 2};
  trace::failure(trace::ierHundred(ier, f.stage), "SWEOPE;");
  return 1;
}

}  // extern "C"
