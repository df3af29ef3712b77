// Debug switches, the two mode words, the failure element list and the empty hook of the
// edge-chain walk.  The failure element list keeps its table across calls, for the host to
// read after a failed Boolean; the driver empties it at the start of every run.

#include <algorithm>
#include <limits>

#include "booltools/booltools.h"
#include "booltools/state.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace bt {
I4 DebugSwitchTable[kDebugSwitches] = {};
I4 modeWords[2] = {};
FailureElementList failureElements = {};
}  // namespace bt

namespace {

void clearFailureCounts() {
  bt::FailureElementList& f = bt::failureElements;
  f.countA = 0;
  f.countB = 0;
  f.value = 0;
}

I4& failureEntry(I4 k) {
  return *reinterpret_cast<I4*>(blk::dataWord(bt::failureElements.start) + (I8(k) - 1) * 4);
}

// The handle of the list's table is also noted in a named area of the host memory.  The
// area lives as long as that memory: when the host has been emptied since the table was
// taken, the note is gone with the table, and the handle is forgotten, not freed.
constexpr char kTableNote[] = "ISTERW1 ";
constexpr I4 kNoteLength = 8, kNoteKind = 2;  // one 32-bit item

// The note's word; nullptr when the host has no such area.
I4* tableNote() {
  I4 kind = 0, position = 0, status = 1;
  const I4 size = 1;
  envinq(kTableNote, kind, size, position, status, kNoteLength);
  if (status != 0 || kind != kNoteKind) return nullptr;
  return &blk::tableItem<I4>(blk::ensor(), position, 1);
}

// The note of the list's table while the host still holds it; nullptr otherwise.
I4* knownTable() {
  const I4 handle = bt::failureElements.handle;
  I4* note = handle != 0 ? tableNote() : nullptr;
  return note != nullptr && *note == handle ? note : nullptr;
}

// Frees the list's table when the host still holds it; forgets it in any case.
void dropTable() {
  bt::FailureElementList& f = bt::failureElements;
  if (I4* note = knownTable()) {
    *note = 0;
    detes(f.handle);
  }
  f.handle = 0;
  f.start = 0;
  f.capacity = 0;
}

// Notes a new table's handle; false when the host refuses the note's area.
bool noteTable(I4 handle) {
  I4 position = 0, status = 1;
  const I4 size = 1;
  if (envget(kNoteKind, size, position, kTableNote, status, kNoteLength) != 0 || status != 0) return false;
  blk::tableItem<I4>(blk::ensor(), position, 1) = handle;
  return true;
}

}  // namespace

extern "C" {

I4 toudiss(cI mode, cI index, I value, I ier) {
  ier = 0;
  I4 stage = 0;
  if (mode != 0 && mode != 1) {
    ier = ier::kBadMode;
    stage = 1;
  } else if (index < 1 || index > bt::kDebugSwitches) {
    ier = ier::kIndexOutOfRange;
    stage = 2;
  }
  if (stage != 0) {
    trace::failure(trace::stageThousand(stage, ier), "TOUDISS ");
    return 1;
  }
  if (mode == 0)
    value = bt::DebugSwitchTable[index - 1];
  else
    bt::DebugSwitchTable[index - 1] = value;
  return 0;
}

I4 soomod(cI mode, I4* words) {
  switch (mode) {
    case 1: words[0] = bt::modeWords[0]; break;
    case 2: bt::modeWords[0] = words[0]; break;
    case 3: words[1] = bt::modeWords[1]; break;
    case 4: bt::modeWords[1] = words[1]; break;
    default: break;
  }
  return 0;
}

I4 isterw1(cI mode, cI countB, cI countA, const I4* list, cI value, I ier) {
  bt::FailureElementList& f = bt::failureElements;
  ier = 0;
  if (f.taken != 0) return 0;
  f.taken = 1;
  if (countA <= 0 || countB < 0 || (mode != 1 && mode != 2)) {
    f.mode = 0;
    clearFailureCounts();
    ier = 1;
    return 1;
  }
  f.mode = mode;
  const I8 n = I8(countA) + countB;
  if (f.handle != 0 && knownTable() == nullptr) dropTable();
  if (f.handle == 0 || f.capacity < n) {
    clearFailureCounts();
    // A table too small for the entries is released before a larger one is taken.
    dropTable();
    const I8 entries = std::max<I8>(n, 50);
    const I8 words = (entries + 1) / 2;
    I4 position = 0, handle = 0;
    if (words > std::numeric_limits<I4>::max() / 2 ||
        altes(blk::data().base, 3, static_cast<I4>(words), position, handle) != 0) {
      ier = ier::kAllocationRefused;
      return 1;
    }
    if (!noteTable(handle)) {
      detes(handle);
      ier = ier::kAllocationRefused;
      return 1;
    }
    f.start = position;
    f.handle = handle;
    f.capacity = static_cast<I4>(2 * words);
  }
  f.countA = countA;
  f.countB = countB;
  f.value = value;
  for (I4 k = 1; k <= n; ++k) failureEntry(k) = list[k - 1];
  return 0;
}

void isterz1() {
  bt::FailureElementList& f = bt::failureElements;
  f.taken = 0;
  f.mode = 0;
  clearFailureCounts();
  dropTable();
}

I4 isterw(cV, cV, cV, cV, cV, cV, I ier) {
  ier = 0;
  return 0;
}

}  // extern "C"
