// The run state of a Boolean and the table of its phases.

#include "boolean/driver/state.h"

#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

constexpr bd::PhaseTable kBuilt = {&iss100, &iss200, &iss300, &iss400, &iss500, &iss600};
// A mutable copy: a replaced entry stays in force across runs, since neither reset nor release
// restores it.
bd::PhaseTable current = kBuilt;
constexpr bd::SeamTable kBuiltSeam = {&iss102, &iss104, &iss117, &iss110, &iss111,
                                      &iss114, &iss115, &iss160, &iss119, &istce1};
bd::SeamTable currentSeam = kBuiltSeam;
bd::Run theRun;

constexpr I4 kGesFlagBytes[2] = {859, 867};  // past decale[3]

// Zeroing the handle makes a second call do nothing, so the same table is not freed twice.
void freeTable(I4& handle) {
  if (handle != 0) detes(handle);
  handle = 0;
}

void empty(GrowList& list, I4 kind) { list = GrowList{0, 0, 0, 0, kind}; }

// Forgets the handle without freeing it: a table still held would be lost, so release has to come
// before the next reset.
void clearArea(WorkArea& a) {
  a.handle = 0;
  a.capacity = 0;
  a.count = 0;
}

}  // namespace

const bd::PhaseTable& bd::builtPhases() { return kBuilt; }
bd::PhaseTable& bd::phases() { return current; }
const bd::SeamTable& bd::builtSeam() { return kBuiltSeam; }
bd::SeamTable& bd::seam() { return currentSeam; }
bd::Run& bd::run() { return theRun; }

// The reference points into ges itself, so assigning through it changes the host's byte; k is
// unchecked and must be 0 or 1.
std::uint8_t& bd::gesFlag(int k) {
  return *reinterpret_cast<std::uint8_t*>(blk::ges() + blk::decale(3) + kGesFlagBytes[k]);
}

// Leaves the operand counts, phase4, gesFlags and opened as they stand.
void bd::Run::reset() {
  for (WorkArea* a : {&twinFaces, &edgeCells, &vertexCells}) clearArea(*a);
  block.reset();
  passCounts = firstCounts = ResultCounts{0, 0, 0};
  operands1.release();
  operands2.release();
  empty(save, 3);
  empty(produced, 2);
  empty(firstProduced, 2);
  producedWritten = producedNumbers = firstWritten = firstNumbers = false;
  producedEntries = 0;
}

void bd::Run::release() {
  for (WorkArea* a : {&twinFaces, &edgeCells, &vertexCells}) {
    freeTable(a->handle);
    a->capacity = 0;
    a->count = 0;
  }
  // Unlike reset, this keeps each list's kind and the written flags.
  for (GrowList* list : {&save, &produced, &firstProduced}) {
    freeTable(list->handle);
    list->capacity = list->count = 0;
  }
  block.release();
  operands1.release();
  operands2.release();
}
