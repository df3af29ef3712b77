// Element designations and report records.

#include <algorithm>

#include "report/rptinternal.h"
#include "report/rptobject.h"

// ---- ZORRptElemSpec ----

bool ZORRptElemSpec::operator==(const ZORRptElemSpec& other) const {
  // All three fields count: work element 12 (kind 1) and model element 12 (kind 0) of the same
  // type are different elements.
  return type == other.type && kind == other.kind && number == other.number;
}

bool ZORRptElemSpec::operator!=(const ZORRptElemSpec& other) const { return !(*this == other); }

// Only work designations (kind 1) are converted, and a number without a pair stays as it is. The
// first matching pair wins and sets kind to 0, so the result is never converted again: with old
// numbers {7, 120} and new numbers {120, 300}, element 7 becomes 120 and does not go on to 300.
void ZORRptElemSpec::ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) {
  if (kind != 1 || n < 1 || oldNumbers == nullptr || newNumbers == nullptr) return;
  for (int i = 0; i < n; ++i) {
    if (oldNumbers[i] == number) {
      number = newNumbers[i];
      kind = 0;
      return;
    }
  }
}

// ---- ZORRptObject ----

namespace {

// Number 12 of type 6 prints as "12(6) "; the kind is not shown.
void dumpElt(ZORKRMOutput& out, const ZORRptElemSpec& e) {
  out << static_cast<long>(e.number) << "(" << e.type << ") ";
}

void dumpElts(ZORKRMOutput& out, int n, const ZORRptElemSpec* designations) {
  for (int i = 0; i < n; ++i) dumpElt(out, designations[i]);
}

}  // namespace

// A list that cannot be allocated leaves the record empty.
void ZORRptObject::copyElts(int n, const ZORRptElemSpec designations[]) {
  // The record must hold no array at this point, since the old pointer would be overwritten;
  // operator= frees it first. The count is set last, so a nonzero _NbElts means that _Elts holds
  // that many elements.
  if (n <= 0 || designations == nullptr) return;
  _Elts = rpt::tryNewArray<ZORRptElemSpec>(n);
  if (_Elts == nullptr) return;
  std::copy(designations, designations + n, _Elts);
  _NbElts = n;
}

// A record is listed only while a report exists and the mode is nonzero. SimplifyCurrentReport
// sets the mode to 0 to build records that stay out of the current list.
void ZORRptObject::registerInReport() {
  if (TheCurrentReport != nullptr && TheCurrentMode != 0) TheCurrentReport->Append(this);
}

ZORRptObject::ZORRptObject() {
  if (_ReportFrozen != 0) return;
  registerInReport();
}

ZORRptObject::ZORRptObject(int n, const ZORRptElemSpec designations[]) {
  // While the report is frozen a new record is not listed, because the graph built at the freeze
  // would no longer match the report. Its elements are kept only inside a WholeRecords scope;
  // otherwise the record stays empty.
  if (_ReportFrozen != 0) {
    if (rpt::wholeRecords()) copyElts(n, designations);
    return;
  }
  copyElts(n, designations);
  // The record is listed before its derived part is built; until then a virtual call such as
  // GetType through the list answers None.
  registerInReport();
}

ZORRptObject::ZORRptObject(const ZORRptObject& other) {
  copyElts(other._NbElts, other._Elts);
  registerInReport();
}

ZORRptObject& ZORRptObject::operator=(const ZORRptObject& other) {
  // Self-assignment has to stop here: the array is freed before the copy, so the source would be
  // lost. Assignment changes the elements only and leaves the record's place in the report alone.
  if (this == &other) return *this;
  delete[] _Elts;
  _Elts = nullptr;
  _NbElts = 0;
  copyElts(other._NbElts, other._Elts);
  return *this;
}

// A record leaves the report whenever it is listed there; the report's own deletion walks
// detach the list first.  Only a change of the report drops a freeze.
ZORRptObject::~ZORRptObject() {
  const bool removed = TheCurrentReport != nullptr && TheCurrentReport->RemoveValue(this) != 0;
  delete[] _Elts;
  _Elts = nullptr;
  _NbElts = 0;
  // The graph may still have nodes for the record just removed, so the freeze ends, which empties
  // the graph and appends the held records. Deleting an unlisted record leaves the freeze in
  // place.
  if (removed && _ReportFrozen != 0) rpt::endFreeze();
}

ZORRptObject::OperationType ZORRptObject::GetType() const { return None; }

// Converts the listed elements only; the record types with a separate single element override
// this, call it, and then convert that element with the same pairs.
void ZORRptObject::ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) {
  for (int i = 0; i < _NbElts; ++i) _Elts[i].ConvertToJele(n, oldNumbers, newNumbers);
}

void ZORRptObject::Dump(ZORKRMOutput& out) const { out << "NOTHING"; }

// An inactive record keeps its elements and its place in the list, but its GetType answers None,
// so the graph export, the journal and eltsOf pass over it. Activating it makes it count again.
void ZORRptObject::Activate() { _Active = 1; }
void ZORRptObject::InActivate() { _Active = 0; }

// ---- ZORRptDeletion ----

ZORRptDeletion::ZORRptDeletion(int n, const ZORRptElemSpec deleted[]) : ZORRptObject(n, deleted) {}

ZORRptObject::OperationType ZORRptDeletion::GetType() const { return _Active != 0 ? Deletion : None; }

void ZORRptDeletion::Dump(ZORKRMOutput& out) const {
  out << "DELETION: ";
  dumpElts(out, _NbElts, _Elts);
}

// The array stays the property of the record: callers must not free it, and it is valid only until
// the record is assigned to or destroyed. An empty record gives 0 and null. The other list getters
// work alike.
void ZORRptDeletion::GetDeletedElts(int& n, const ZORRptElemSpec*& designations) const {
  n = _NbElts;
  designations = _Elts;
}

// ---- ZORRptAbsorption ----

ZORRptAbsorption::ZORRptAbsorption(const ZORRptElemSpec& newElt, int n, const ZORRptElemSpec absorbed[])
    : ZORRptObject(n, absorbed), _NewElt(newElt) {}

ZORRptObject::OperationType ZORRptAbsorption::GetType() const { return _Active != 0 ? Absorption : None; }

void ZORRptAbsorption::ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) {
  ZORRptObject::ConvertToJele(n, oldNumbers, newNumbers);
  _NewElt.ConvertToJele(n, oldNumbers, newNumbers);
}

void ZORRptAbsorption::Dump(ZORKRMOutput& out) const {
  out << "ABSORPTION: ";
  dumpElts(out, _NbElts, _Elts);
  out << "-> ";
  dumpElt(out, _NewElt);
}

void ZORRptAbsorption::GetNewElt(ZORRptElemSpec& out) const { out = _NewElt; }

void ZORRptAbsorption::GetAbsorbedElts(int& n, const ZORRptElemSpec*& designations) const {
  n = _NbElts;
  designations = _Elts;
}

// ---- ZORRptCreation ----

ZORRptCreation::ZORRptCreation(const ZORRptElemSpec& created, int n, const ZORRptElemSpec parents[], int info)
    : ZORRptObject(n, parents), _CreatedElt(created), _InfoCsg(info) {}

ZORRptObject::OperationType ZORRptCreation::GetType() const { return _Active != 0 ? Creation : None; }

void ZORRptCreation::ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) {
  ZORRptObject::ConvertToJele(n, oldNumbers, newNumbers);
  _CreatedElt.ConvertToJele(n, oldNumbers, newNumbers);
}

// Element 12 created from 3 and 4, all of type 6, prints as "CREATION: 12(6) from 3(6) 4(6) ".
void ZORRptCreation::Dump(ZORKRMOutput& out) const {
  out << "CREATION: " << static_cast<long>(_CreatedElt.number) << "(" << _CreatedElt.type << ") from ";
  dumpElts(out, _NbElts, _Elts);
}

void ZORRptCreation::GetCreatedElt(ZORRptElemSpec& out) const { out = _CreatedElt; }

void ZORRptCreation::GetConstructionElts(int& n, const ZORRptElemSpec*& designations) const {
  n = _NbElts;
  designations = _Elts;
}

// This value travels through the graph with the created node, so a creation rebuilt by
// ImportFromGraph gets it back.
int ZORRptCreation::GetInfoCsg() const { return _InfoCsg; }
void ZORRptCreation::SetInfoCsg(const int& info) { _InfoCsg = info; }

// ---- ZORRptModification ----

ZORRptModification::ZORRptModification(const ZORRptElemSpec& old, int n, const ZORRptElemSpec results[])
    : ZORRptObject(n, results), _OldElt(old) {}

ZORRptObject::OperationType ZORRptModification::GetType() const { return _Active != 0 ? Modification : None; }

void ZORRptModification::ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) {
  ZORRptObject::ConvertToJele(n, oldNumbers, newNumbers);
  _OldElt.ConvertToJele(n, oldNumbers, newNumbers);
}

void ZORRptModification::Dump(ZORKRMOutput& out) const {
  out << "MODIFICATION: " << static_cast<long>(_OldElt.number) << "(" << _OldElt.type << ") -> ";
  dumpElts(out, _NbElts, _Elts);
}

void ZORRptModification::GetOldElt(ZORRptElemSpec& out) const { out = _OldElt; }

void ZORRptModification::GetModifiedElts(int& n, const ZORRptElemSpec*& designations) const {
  n = _NbElts;
  designations = _Elts;
}

// ---- element lists by kind ----

bool rpt::eltsOf(const ZORRptObject* record, int& n, const ZORRptElemSpec*& designations) {
  // The outputs are cleared first, so a false answer comes with 0 and null. True says only that
  // the record has a list, which may be empty. The single new, created or old element is not part
  // of the list.
  n = 0;
  designations = nullptr;
  if (record == nullptr) return false;
  switch (record->GetType()) {
    case ZORRptObject::Deletion:
      if (const auto* d = dynamic_cast<const ZORRptDeletion*>(record)) {
        d->GetDeletedElts(n, designations);
        return true;
      }
      break;
    case ZORRptObject::Absorption:
      if (const auto* a = dynamic_cast<const ZORRptAbsorption*>(record)) {
        a->GetAbsorbedElts(n, designations);
        return true;
      }
      break;
    case ZORRptObject::Creation:
      if (const auto* c = dynamic_cast<const ZORRptCreation*>(record)) {
        c->GetConstructionElts(n, designations);
        return true;
      }
      break;
    case ZORRptObject::Modification:
      if (const auto* m = dynamic_cast<const ZORRptModification*>(record)) {
        m->GetModifiedElts(n, designations);
        return true;
      }
      break;
    case ZORRptObject::None:
      break;
  }
  return false;
}
