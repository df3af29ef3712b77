// The current report: opening, closing, dumping, converting and searching it.

#include <climits>

#include "report/graphreport.h"
#include "report/rptinternal.h"
#include "report/rptobject.h"

namespace {

// Deletes the records of a list that is no longer the current report, each once, then the
// list.
void deleteReportList(ZORListPtrZORRptObject* list) {
  // Must come first: a record listed twice would otherwise be deleted twice. Null entries need no
  // test, as delete ignores them.
  list->RemoveDuplicates();
  const int n = list->Size();
  for (int k = 1; k <= n; ++k) delete (*list)[k];
  delete list;
}

}  // namespace

int ZORRptObject::BeginReport() {
  if (TheCurrentReport != nullptr) EndReport();
  if (_ReportFrozen != 0) rpt::endFreeze();  // a graph of no report, or of an older one
  TheCurrentReport = rpt::tryNew<ZORListPtrZORRptObject>();
  TheCurrentMode = 1;
  // When the list is refused there is no current report, yet the mode is already 1; callers have
  // to go by the result.
  return TheCurrentReport != nullptr ? 0 : 1;
}

void ZORRptObject::EndReport() {
  // Without a report nothing is touched, neither the mode nor a freeze, which is why BeginReport
  // ends a leftover freeze itself.
  if (TheCurrentReport == nullptr) return;
  TheCurrentMode = 0;
  rpt::discardHeld();
  if (_ReportFrozen != 0) rpt::endFreeze();
  ZORListPtrZORRptObject* list = TheCurrentReport;
  // The list is detached before its records are deleted, so code reached from their destructors
  // finds no current report instead of a half-deleted list.
  TheCurrentReport = nullptr;
  deleteReportList(list);
}

const ZORListPtrZORRptObject* ZORRptObject::GetCurrentReport() { return TheCurrentReport; }
int ZORRptObject::GetCurrentMode() { return TheCurrentMode; }
void ZORRptObject::SetCurrentMode(int mode) { TheCurrentMode = mode; }
long ZORRptObject::GetTraceMode() { return _TraceOn; }

void ZORRptObject::SetTraceMode(long level) {
  // Clamps instead of truncating: where long has 64 bits, 2147483648 becomes 2147483647 and does
  // not wrap to a negative level.
  _TraceOn = level > INT_MAX ? INT_MAX : level < INT_MIN ? INT_MIN : static_cast<int>(level);
}

void ZORRptObject::DumpReport(ZORKRMOutput& out) {
  static const char* const kRule = "====================================";
  out << kRule << "\n";
  if (TheCurrentReport != nullptr) {
    out << "Current Report :" << "\n";
    const int n = TheCurrentReport->Size();
    for (int k = 1; k <= n; ++k) {
      // A null entry is printed with its rank, so the dump still accounts for each position of the
      // list.
      if (const ZORRptObject* record = (*TheCurrentReport)[k])
        record->Dump(out);
      else
        out << "pointeur ZORRptObject NULL au rang " << static_cast<long>(k) << " ";
      out << "\n";
    }
  } else {
    out << "No Current Report";
  }
  out << kRule << "\n";
  out << '\0';
}

void ZORRptObject::sConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) {
  if (TheCurrentReport == nullptr) return;
  // The size is read once, so records appended during the conversion are not visited.
  const int size = TheCurrentReport->Size();
  for (int k = 1; k <= size; ++k)
    if (ZORRptObject* record = (*TheCurrentReport)[k]) record->ConvertToJele(n, oldNumbers, newNumbers);
}

const ZORRptCreation* ZORRptObject::FindCreation(const ZORListPtrZORRptObject* list, int number) {
  if (list == nullptr) return nullptr;
  for (int k = 1; k <= list->Size(); ++k) {
    const ZORRptObject* record = (*list)[k];
    // The type test spares other records the cast, and the cast result is still checked before
    // use.
    if (record == nullptr || record->GetType() != Creation) continue;
    const auto* creation = dynamic_cast<const ZORRptCreation*>(record);
    if (creation == nullptr) continue;
    ZORRptElemSpec created;
    creation->GetCreatedElt(created);
    // The first match in list order wins, and only the number is compared, not the element's type.
    // The result points at the list's own record, so it is valid only while that record lives.
    if (created.number == number) return creation;
  }
  return nullptr;
}

const ZORRptAbsorption* ZORRptObject::FindAbsorption(const ZORListPtrZORRptObject* list, int number) {
  if (list == nullptr) return nullptr;
  for (int k = 1; k <= list->Size(); ++k) {
    const ZORRptObject* record = (*list)[k];
    if (record == nullptr || record->GetType() != Absorption) continue;
    const auto* absorption = dynamic_cast<const ZORRptAbsorption*>(record);
    if (absorption == nullptr) continue;
    ZORRptElemSpec merged;
    // Searches by the element that results from the absorption, not by those absorbed into it.
    absorption->GetNewElt(merged);
    if (merged.number == number) return absorption;
  }
  return nullptr;
}

const ZORRptModification* ZORRptObject::FindModification(const ZORListPtrZORRptObject* list, int number) {
  if (list == nullptr) return nullptr;
  for (int k = 1; k <= list->Size(); ++k) {
    const ZORRptObject* record = (*list)[k];
    if (record == nullptr || record->GetType() != Modification) continue;
    const auto* modification = dynamic_cast<const ZORRptModification*>(record);
    if (modification == nullptr) continue;
    int n = 0;
    const ZORRptElemSpec* results = nullptr;
    modification->GetModifiedElts(n, results);
    // A modification can have several results, and a match on one of them is enough; with n = 0
    // the record is passed over.
    for (int i = 0; i < n; ++i)
      if (results[i].number == number) return modification;
  }
  return nullptr;
}
