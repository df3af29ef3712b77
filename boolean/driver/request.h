// The vocabulary every routine of a Boolean shares: the operation codes and how the driver
// maps them onto the phases, the options the driver reads from a TaggedOptionList, the
// three result groups, the block of ten work areas the driver lends to the phases, and the
// working tolerance.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "shared/workarea.h"

// ---- operation codes ----
using BooleanOpCode = I4;

namespace opcode {

inline constexpr BooleanOpCode kUnion = 1;
inline constexpr BooleanOpCode kIntersection = 2;
inline constexpr BooleanOpCode kDifference = 3;
inline constexpr BooleanOpCode kSplit = 4;             // passes 8 then 9
inline constexpr BooleanOpCode kSplitPass0 = 8;        // its result in group 0
inline constexpr BooleanOpCode kSplitPass1 = 9;        // its result in group 1
inline constexpr BooleanOpCode kSideSplit = 104;       // passes 108 then 109
inline constexpr BooleanOpCode kSidePass0 = 108;
inline constexpr BooleanOpCode kSidePass1 = 109;
inline constexpr BooleanOpCode kSeamCurves = 400;      // ends in phase 6
inline constexpr BooleanOpCode kSupportUnion = 401;    // phases 3 to 5 see 1
inline constexpr BooleanOpCode kSupportDifference = 403;  // phases 3 to 5 see 3
inline constexpr BooleanOpCode kUnionOnce = 601;       // phases 3 to 5 see 1
inline constexpr BooleanOpCode kSplitWhole = 610;      // passes 8, 9; phases 1 and 5 see 108, 610
inline constexpr BooleanOpCode kSideSplitWhole = 611;  // passes 108, 109; phases 1 and 5 see 108, 611

// Codes 701, 702 and 801 to 806: phase 4 instead of phase 3.
constexpr bool isPhase4(BooleanOpCode c) { return c == 701 || c == 702 || (c >= 801 && c <= 806); }
// Codes 701 and 702: produced elements reported with edge creations, operand 2 not as consumed.
constexpr bool reportsEdgeCreations(BooleanOpCode c) { return c == 701 || c == 702; }
// The codes a box test can answer.
constexpr bool isTrivialCandidate(BooleanOpCode c) { return c == kUnion || c == kIntersection || c == kDifference; }

constexpr bool twoPasses(BooleanOpCode c) {
  return c == kSplit || c == kSplitWhole || c == kSideSplit || c == kSideSplitWhole;
}
// The code of pass 1 or 2.
constexpr BooleanOpCode passCode(BooleanOpCode c, int pass) {
  if (c == kSplit || c == kSplitWhole) return pass == 1 ? kSplitPass0 : kSplitPass1;
  if (c == kSideSplit || c == kSideSplitWhole) return pass == 1 ? kSidePass0 : kSidePass1;
  return c;
}
constexpr BooleanOpCode phase1Code(BooleanOpCode c) {
  return c == kSplitWhole || c == kSideSplitWhole ? kSidePass0 : c;
}
constexpr BooleanOpCode phase3Code(BooleanOpCode pass) {
  if (pass == kSupportUnion || pass == kUnionOnce) return kUnion;
  if (pass == kSupportDifference) return kDifference;
  return pass;
}
constexpr BooleanOpCode phase5Code(BooleanOpCode c, BooleanOpCode pass) {
  return c == kSplitWhole || c == kSideSplitWhole ? c : pass;
}

}  // namespace opcode

// ---- options the driver reads (TaggedOptionList, shared/options.h) ----
namespace options {

inline constexpr I2 kForcedSkins = 1;    // phase 3
inline constexpr I2 kSeamOutput = 2;     // phase 6
inline constexpr I2 kFaceHistory = 3;    // phase 5
inline constexpr I2 kKeepWorkBase = 4;   // the driver, at its end: first option wins
inline constexpr I2 kMigrationMode = 5;  // the driver, after each pass: last option wins

// True when the first option of tag 4 holds 1.
bool keepsWorkBase(cV list);
// The value of the last option of tag 5; 1 without one.
I4 migrationMode(cV list);
// True when the list holds no option but those the driver reads itself (tags 4 and 5), so
// that the answer of a Boolean cannot depend on it; false for a list cut short by a bad
// option length.
bool onlyDriverOptions(cV list);

}  // namespace options

// ---- result groups ----
// The sizes of three consecutive groups of produced elements: group 0, 1, 2.
struct ResultCounts {
  I4 group0;
  I4 group1;
  I4 group2;
  I4 total() const { return group0 + group1 + group2; }
};
static_assert(sizeof(ResultCounts) == 12);
static_assert(offsetof(ResultCounts, group0) == 0 && offsetof(ResultCounts, group1) == 4 &&
              offsetof(ResultCounts, group2) == 8);

// ---- work areas ----
// WorkArea (shared/workarea.h): a work table of the host's memory described by four
// words: allocation handle (0: none), start index, capacity, count.

// The driver's three phase-1 areas are work areas of the same form.
using TwinFaceList = WorkArea;     // pairs of model faces, one of each operand, lying on each other
using EdgeCellTable = WorkArea;    // one cell number per AreRecord
using VertexCellTable = WorkArea;  // one cell number per PntRecord
using OperandFaceList = WorkArea;  // a phase-1 face list (facelists.h)

inline constexpr int kWorkAreas = 10;

// The ten scratch areas of one run, lent by the driver to every phase; counted from 1.
struct WorkAreaBlock {
  WorkArea area[kWorkAreas];

  WorkArea& operator()(int k) { return area[k - 1]; }
  const WorkArea& operator()(int k) const { return area[k - 1]; }
  // Start of a run: no table, start 1, capacity 0; the count words are left alone.
  void reset();
  // End of a run: every table freed, start 1, capacity 0.
  void release();
};
static_assert(sizeof(WorkAreaBlock) == kWorkAreas * sizeof(WorkArea));

// ---- working tolerance ----
namespace bd {
// The working tolerance of a Boolean: a double of the library's storage, 0 at load; phase
// 1 sets it to TOL(1) / 10 (issgsg mode 2).
using BooleanTolerance = R8;
BooleanTolerance& booleanTolerance();
}  // namespace bd

// ---- the protocol words of the seam closing in rounds (iss119) ----
// SeamCloseLevel: what one round may do, raised by the phase-1 driver from 0.
struct SeamCloseLevel {
  static constexpr I4 kSimple = 0;      // simple merges and cappings
  static constexpr I4 kDeadCutting = 1; // removal of dead cutting edges
  static constexpr I4 kEvery = 2;       // every treatment
  static constexpr I4 kMergeAtTol = 3;  // one merge at TOL(1)
  static constexpr bool known(I4 level) { return level >= kSimple && level <= kMergeAtTol; }
};
// SeamCloseAnswer: what a round tells the driver.
struct SeamCloseAnswer {
  static constexpr I4 kNoDeadEnd = 0;  // stop
  static constexpr I4 kChanged = 1;    // rebuild the cells and call again at the same level
  static constexpr I4 kStuck = 2;      // nothing done at this level: raise it
};
