// The state of one Boolean run, kept in the library's storage for the duration of an iss000
// call (one request at a time), and the table of phase entry points the driver calls.
//
// One reset (step 2 of a run) and one release (every exit of a run) bring every table the
// run took back to none.  The phases receive their parts by reference.
#pragma once

#include <cstdint>

#include "boolean/driver/driver.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "shared/growlist.h"
#include "shared/worktable.h"

namespace bd {

// The phases iss000 calls.  builtPhases() holds the library's routines; phases() starts as
// a copy of it, and tests may replace entries to script what a phase answers (putting
// builtPhases() back afterwards).
struct PhaseTable {
  decltype(&iss100) phase1;
  decltype(&iss200) phase2;
  decltype(&iss300) phase3;
  decltype(&iss400) phase4;
  decltype(&iss500) phase5;
  decltype(&iss600) phase6;
};
const PhaseTable& builtPhases();
PhaseTable& phases();

// The routines phase 1 calls for each face pair and for its seam, in the same form:
// builtSeam() holds the library's, seam() starts as a copy of it.
struct SeamTable {
  decltype(&iss102) facePair;
  decltype(&iss104) sameSupport;
  decltype(&iss117) lay;
  decltype(&iss110) boundary;
  decltype(&iss111) twinVertices;
  decltype(&iss114) rings;
  decltype(&iss115) clean;
  decltype(&iss160) disconnect;
  decltype(&iss119) close;
  decltype(&istce1) allCells;
};
const SeamTable& builtSeam();
SeamTable& seam();

struct Run {
  // Operand tables: the VOL records of the two operands in the order of the caller's lists;
  // a list of fewer than 2 entries uses the single word, a longer one a work table.
  I4 single1 = 0, single2 = 0;
  work::Words operands1{&single1, 1}, operands2{&single2, 1};
  I4 count1 = 0, count2 = 0;  // the counts the phases receive; the retry lowers them

  WorkAreaBlock block{};
  TwinFaceList twinFaces{};
  EdgeCellTable edgeCells{};
  VertexCellTable vertexCells{};

  // The pass's produced list (kind 2 over the caller's result array) and its counts; in a
  // two-pass operation the first pass's list and counts are kept aside for the end.
  GrowList produced{};
  ResultCounts passCounts{};
  GrowList firstProduced{};
  ResultCounts firstCounts{};
  GrowList save{};  // WorkBaseSave of a two-pass operation (kind 3 over data)

  I4 phase4 = 0;                      // 1 for the codes 701, 702, 801 to 806
  std::int8_t standardAttributes = 0; // handed to phase 5: always false
  std::uint8_t gesFlags[2] = {0, 0};  // the two host flag bytes of ges, as found
  bool opened = false;                // this run opened the work data base

  // Phase 5 has run on the pass's list (or on the first pass's), and its entries have been
  // turned into element numbers: what a failed run must erase again.
  bool producedWritten = false, producedNumbers = false;
  bool firstWritten = false, firstNumbers = false;
  I4 producedEntries = 0;  // entries of the pass's list when phase 5 was called

  // Step 2 of a run: no table, empty lists, zero counts.
  void reset();
  // Every exit of a run: each table the run took is freed.
  void release();
};

Run& run();

// The two host flag bytes of ges that a Boolean clears for its duration.
std::uint8_t& gesFlag(int k);  // k 0 or 1: bytes 859 and 867 past decale[3]

}  // namespace bd
