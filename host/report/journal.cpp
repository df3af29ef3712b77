// List of geometric objects and the journal recorder.

#include <cassert>

#include "platform/report.h"

ZORListPtrZORGeometry::ZORListPtrZORGeometry() = default;
ZORListPtrZORGeometry::~ZORListPtrZORGeometry() = default;

void ZORListPtrZORGeometry::Append(ZORGeometry* g) { _Items.push_back(g); }
I4 ZORListPtrZORGeometry::Size() const { return static_cast<I4>(_Items.size()); }

ZORGeometry* ZORListPtrZORGeometry::operator[](I4 position) const {
  assert(position >= 1 && position <= Size());
  return _Items[static_cast<std::size_t>(position - 1)];
}

namespace {

std::vector<I4> numbersOf(const ZORListPtrZORGeometry& list) {
  std::vector<I4> numbers;
  for (I4 k = 1; k <= list.Size(); ++k) numbers.push_back(list[k] != nullptr ? list[k]->ElementNumber() : 0);
  return numbers;
}

}  // namespace

void ZORKRMJournalList::Report(ZORKRMJournal type, const ZORListPtrZORGeometry& first,
                               const ZORListPtrZORGeometry& second, ZORKRMJournalInfo* info) {
  _Entries.push_back(Entry{static_cast<I4>(type), numbersOf(first), numbersOf(second), info == nullptr});
}

const std::vector<ZORKRMJournalList::Entry>& ZORKRMJournalList::Entries() const { return _Entries; }
void ZORKRMJournalList::Clear() { _Entries.clear(); }
