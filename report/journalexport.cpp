// Export of the current report to the host's journal.

#include "platform/report.h"
#include "report/rptobject.h"

namespace {

// Appends the host object of an element, when it has one.
void bind(const ZORRptElemSpec& elem, ZORListPtrZORGeometry& list) {
  // The lookup goes by number alone; the designation's type and kind play no part in it.
  ZORBaseUnknown* object = ZORIVABindInterface(elem.number, ZORGeometry::ClassName(), 1);
  if (object == nullptr) return;
  // A bound object carries a reference that must be dropped once: a ZORGeometry enters the list
  // and releaseEach drops it later, while an object of another class is released here.
  if (auto* geometry = dynamic_cast<ZORGeometry*>(object))
    list.Append(geometry);
  else
    object->Release();
}

void bindEach(int n, const ZORRptElemSpec* designations, ZORListPtrZORGeometry& list) {
  for (int i = 0; i < n; ++i) bind(designations[i], list);
}

void releaseEach(const ZORListPtrZORGeometry& list) {
  for (int k = 1; k <= list.Size(); ++k) list[k]->Release();
}

}  // namespace

void ZORRptObject::ExportToKRMJournal(ZORKRMJournalList* journal) {
  if (journal == nullptr) return;
  // Simplification may replace the list behind TheCurrentReport and delete the old records, so the
  // pointer is tested and read only afterwards; a list or record fetched before this call could
  // dangle.
  SimplifyCurrentReport();
  if (TheCurrentReport == nullptr || TheCurrentReport->Size() == 0) return;
  const ZORListPtrZORRptObject& report = *TheCurrentReport;
  const int n = report.Size();
  for (int k = 1; k <= n; ++k) {
    const ZORRptObject* record = report[k];
    if (record == nullptr) continue;
    // The first list takes what the operation started from (parents, old, absorbed or deleted
    // elements), the second what it produced. Each continue in the switch is taken before anything
    // is bound, so no reference is left behind.
    ZORListPtrZORGeometry first;
    ZORListPtrZORGeometry second;
    ZORKRMJournal code{};
    int count = 0;
    const ZORRptElemSpec* designations = nullptr;
    ZORRptElemSpec single;
    switch (record->GetType()) {
      case Creation: {
        const auto* c = dynamic_cast<const ZORRptCreation*>(record);
        if (c == nullptr) continue;
        c->GetCreatedElt(single);
        bind(single, second);
        c->GetConstructionElts(count, designations);
        bindEach(count, designations, first);
        code = ZORKRMJournalCreation;
        break;
      }
      case Modification: {
        const auto* m = dynamic_cast<const ZORRptModification*>(record);
        if (m == nullptr) continue;
        m->GetOldElt(single);
        bind(single, first);
        m->GetModifiedElts(count, designations);
        bindEach(count, designations, second);
        // The choice counts bound geometries, not designations: a record with three results of
        // which one has a host object goes out as ModifiedOne.
        code = second.Size() == 1 ? ZORKRMJournalModifiedOne : ZORKRMJournalModifiedMany;
        break;
      }
      case Absorption: {
        const auto* a = dynamic_cast<const ZORRptAbsorption*>(record);
        if (a == nullptr) continue;
        a->GetNewElt(single);
        bind(single, second);
        a->GetAbsorbedElts(count, designations);
        bindEach(count, designations, first);
        code = ZORKRMJournalAbsorption;
        break;
      }
      case Deletion: {
        const auto* d = dynamic_cast<const ZORRptDeletion*>(record);
        if (d == nullptr) continue;
        d->GetDeletedElts(count, designations);
        bindEach(count, designations, first);
        code = ZORKRMJournalDeletion;
        break;
      }
      case None:
        continue;
    }
    journal->Report(code, first, second, nullptr);
    // The references taken by bind are kept until Report has returned, then dropped once per list
    // entry.
    releaseEach(first);
    releaseEach(second);
  }
}
