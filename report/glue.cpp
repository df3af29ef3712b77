// Glue of the procedural routines to the current report.

#include <vector>

#include "platform/rt.h"
#include "report/glue.h"
#include "report/rptinternal.h"
#include "report/rptobject.h"

namespace {

// These values go back to callers through ier, while the return value says only 0 or 1. The list
// of codes in glue.h describes the same numbers, so a change here has to be made there too.
constexpr I4 kNoRecord = 3;
constexpr I4 kBadPosition = 4;
constexpr I4 kWrongType = 5;
constexpr I4 kBadElement = 6;
constexpr I4 kNotCreation = 9;
constexpr I4 kNoCreation = 17;
constexpr I4 kTooSmall = 47;

bool recording() { return ZORRptObject::TheCurrentMode != 0; }
// The trace level is read again at each call. The recording routines that trace print their first
// line before they test recording(), so a call shows in the trace even when nothing gets recorded.
bool tracing() { return ZORRptObject::_TraceOn >= 1; }

// The record at a position of the current report.
ZORRptObject* rptrecat(I4 position, I4& ier) {
  // ier is cleared here, so a routine that starts with rptrecat or recordAs does not clear it
  // itself.
  ier = 0;
  ZORListPtrZORRptObject* report = ZORRptObject::TheCurrentReport;
  if (report == nullptr) {
    ier = kNoRecord;
    return nullptr;
  }
  // Positions start at 1. In a report of 3 records, 1 to 3 pass, while 0 and 4 give code 4 before
  // the list is indexed.
  if (position < 1 || position > report->Size()) {
    ier = kBadPosition;
    return nullptr;
  }
  ZORRptObject* record = (*report)[position];
  // A null entry gives both a null result and code 3, so callers need to test the pointer only.
  if (record == nullptr) ier = kNoRecord;
  return record;
}

// The record at a position when it is an active record of class R.
template <class R>
const R* recordAs(I4 position, ZORRptObject::OperationType type, I4& ier) {
  const ZORRptObject* record = rptrecat(position, ier);
  if (record == nullptr) return nullptr;
  // The type code is compared before the cast. An inactive record has type 0, so it is refused
  // with code 5 even though its class would still match R.
  const R* typed = record->GetType() == type ? dynamic_cast<const R*>(record) : nullptr;
  if (typed == nullptr) ier = kWrongType;
  return typed;
}

// Sets the code and gives the failure result in one step, so that a caller can write return
// fail(ier, code). The result is 1 whatever the code.
I4 fail(I4& ier, I4 code) {
  ier = code;
  return 1;
}

// count elements (type of each, kind, number of each); a negative count or a missing
// array gives none.
std::vector<ZORRptElemSpec> designationsOf(I4 count, const I4 types[], I4 type, I4 kind, const I4 numbers[]) {
  std::vector<ZORRptElemSpec> designations;
  // This test has to come before the reserve: a count of -1 cast to size_t would ask for an
  // enormous block.
  if (count <= 0 || numbers == nullptr) return designations;
  designations.reserve(static_cast<std::size_t>(count));
  // Without a types array every element takes the single type. Type and kind are cut to 16 bits,
  // so a type of 70000 would be stored as 4464; the number keeps its 32 bits.
  for (I4 i = 0; i < count; ++i)
    designations.emplace_back(static_cast<short>(types != nullptr ? types[i] : type), static_cast<short>(kind), numbers[i]);
  return designations;
}

ZORRptElemSpec designationOf(I4 type, I4 kind, I4 number) {
  return ZORRptElemSpec(static_cast<short>(type), static_cast<short>(kind), number);
}

// Makes a record for the current report: it registers itself, or, while the report is
// frozen, is held until the freeze ends.  Nothing without a report.
template <class R, class... A>
void record(const A&... args) {
  // With no report open nothing is built at all, so this test precedes the one for the freeze.
  if (ZORRptObject::TheCurrentReport == nullptr) return;
  if (ZORRptObject::_ReportFrozen != 0) {
    // The guard is declared before the record is made and lives to the end of the block, so both
    // the making and the holding happen under it.
    const rpt::WholeRecords whole;
    rpt::holdUntilUnfrozen(rpt::tryNew<R>(args...));
  } else {
    rpt::tryNew<R>(args...);
  }
}

// A null array prints nothing and a negative count runs no turn of the loop, so the tracing code
// can pass its caller's arguments on unchecked.
void putNumbers(I4 count, const I4 numbers[]) {
  if (numbers == nullptr) return;
  for (I4 i = 0; i < count; ++i) rt::putf(6, " %d", numbers[i]);
}

// The 16-bit type and kind widen with their sign: a type given as 40000 when the record was built
// reads back as -25536.
void giveElt(const ZORRptElemSpec& e, I4& kind, I4& type, I4& number) {
  kind = e.kind;
  type = e.type;
  number = e.number;
}

// The i-th (from 1) of n designations.
I4 giveNth(I4 i, int n, const ZORRptElemSpec* designations, I4& kind, I4& type, I4& number, I4& ier) {
  // With n = 2, i = 1 reads designations[0] and i = 2 reads designations[1], while 0 and 3 give
  // code 6. With n = 0 every i is refused, so the pointer is not touched.
  if (i < 1 || i > n) return fail(ier, kBadElement);
  giveElt(designations[i - 1], kind, type, number);
  return 0;
}

I4 create(I4 kind, I4 info, I4 type, I4 number, I4 parentKind, I4 count, const I4 types[], const I4 numbers[]) {
  // The 0 is the parents' type when the caller gives no types array.
  const std::vector<ZORRptElemSpec> parents = designationsOf(count, types, 0, parentKind, numbers);
  // The size of the vector is passed rather than count, because a negative count or a null numbers
  // array has become an empty list by now.
  record<ZORRptCreation>(designationOf(type, kind, number), static_cast<int>(parents.size()), parents.data(), info);
  return 0;
}

}  // namespace

extern "C" {

// The return value is 0 even when BeginReport fails, so the caller has to look at status to know
// whether a report was opened.
I4 istocr(I4* status) {
  if (status == nullptr) return 1;
  *status = ZORRptObject::BeginReport();
  return 0;
}

I4 istodl() {
  ZORRptObject::EndReport();
  return 0;
}

I4 istozj(cI, cI, I ier) {
  ier = 0;
  return 0;
}

I4 istece(cI kind, cI, cI, cI info, cI, cI type, cI number, cI count, const I4 types[], const I4 numbers[],
          I ier) {
  ier = 0;
  if (tracing()) rt::put(6, "***>>> ISTECE \n");
  if (!recording()) return 0;
  if (tracing()) {
    rt::putf(6, "***>>> creating numele=%d , zcsg1=%d\n", number, info);
    rt::put(6, "***>>>    From :");
    putNumbers(count, numbers);
    rt::put(6, "\n");
  }
  // kind is passed twice: here the parents take the kind of the created element, whereas istece3
  // lets the caller give them another.
  return create(kind, info, type, number, kind, count, types, numbers);
}

I4 istece3(cI kind, cI, cI, cI info, cI, cI type, cI number, cI parentKind, cI count, const I4 types[],
           const I4 numbers[], I ier) {
  ier = 0;
  if (!recording()) return 0;
  return create(kind, info, type, number, parentKind, count, types, numbers);
}

I4 istecu(cI kind, cI type, cI old, cI count, const I4 results[], cI, I ier) {
  ier = 0;
  if (tracing()) rt::put(6, "***>>> ISTECU \n");
  if (!recording()) return 0;
  if (tracing()) {
    rt::putf(6, "***>>> Replacing %d\n***>>> By :", old);
    putNumbers(count, results);
    rt::put(6, "\n");
  }
  // The null types array makes each result take the type and kind of the element it replaces.
  const std::vector<ZORRptElemSpec> designations = designationsOf(count, nullptr, type, kind, results);
  record<ZORRptModification>(designationOf(type, kind, old), static_cast<int>(designations.size()), designations.data());
  return 0;
}

I4 istesu(cI kind, cI type, cI newNumber, cI count, const I4 elements[], cI, I ier) {
  ier = 0;
  if (tracing()) rt::put(6, "***>>> ISTESU \n");
  if (!recording()) return 0;
  if (tracing()) {
    rt::put(6, "***>>> Replacing  :");
    putNumbers(count, elements);
    rt::put(6, "\n");
    if (newNumber != 0)
      rt::putf(6, "***>>> By %d (Absorption)", newNumber);
    else
      rt::put(6, "***>>> By Nothing (Erased elements)\n");
  }
  // Built before the branch because both records need it. A deletion has no designation of its
  // own, so type and kind reach it only through these elements.
  const std::vector<ZORRptElemSpec> designations = designationsOf(count, nullptr, type, kind, elements);
  if (newNumber != 0)
    record<ZORRptAbsorption>(designationOf(type, kind, newNumber), static_cast<int>(designations.size()), designations.data());
  else
    record<ZORRptDeletion>(static_cast<int>(designations.size()), designations.data());
  return 0;
}

I4 istenb(I n) {
  // No open report counts as 0 records and is not an error here, whereas reading a position
  // without a report fails with code 3.
  n = ZORRptObject::TheCurrentReport != nullptr ? ZORRptObject::TheCurrentReport->Size() : 0;
  return 0;
}

I4 istere(cI position, I type, I ier) {
  type = 0;
  const ZORRptObject* r = rptrecat(position, ier);
  if (r == nullptr) return 1;
  // An inactive record is read successfully with type 0. A failure leaves type at 0 too, so only
  // the return value or ier tells the two apart.
  type = r->GetType();
  return 0;
}

I4 istera0(cI position, I count, I kind, I type, I number, I ier) {
  // Cleared before the look-up, so a failure leaves zeros rather than values from an earlier call.
  count = kind = type = number = 0;
  const auto* a = recordAs<ZORRptAbsorption>(position, ZORRptObject::Absorption, ier);
  if (a == nullptr) return 1;
  ZORRptElemSpec merged;
  a->GetNewElt(merged);
  giveElt(merged, kind, type, number);
  const ZORRptElemSpec* designations = nullptr;
  // Only the count is kept here. The caller then runs i from 1 to count through istera1; the other
  // 0 and 1 pairs below work the same way.
  a->GetAbsorbedElts(count, designations);
  return 0;
}

I4 istera1(cI position, cI i, I kind, I type, I number, I ier) {
  kind = type = number = 0;
  const auto* a = recordAs<ZORRptAbsorption>(position, ZORRptObject::Absorption, ier);
  if (a == nullptr) return 1;
  int n = 0;
  const ZORRptElemSpec* designations = nullptr;
  a->GetAbsorbedElts(n, designations);
  return giveNth(i, n, designations, kind, type, number, ier);
}

I4 isterc0(cI position, I kind, I type, I number, I info, I count, I ier) {
  kind = type = number = info = count = 0;
  const auto* c = recordAs<ZORRptCreation>(position, ZORRptObject::Creation, ier);
  if (c == nullptr) return 1;
  ZORRptElemSpec created;
  c->GetCreatedElt(created);
  giveElt(created, kind, type, number);
  info = c->GetInfoCsg();
  const ZORRptElemSpec* designations = nullptr;
  c->GetConstructionElts(count, designations);
  return 0;
}

I4 isterc1(cI position, cI i, I kind, I type, I number, I ier) {
  kind = type = number = 0;
  const auto* c = recordAs<ZORRptCreation>(position, ZORRptObject::Creation, ier);
  if (c == nullptr) return 1;
  int n = 0;
  const ZORRptElemSpec* designations = nullptr;
  c->GetConstructionElts(n, designations);
  return giveNth(i, n, designations, kind, type, number, ier);
}

I4 isterd0(cI position, I count, I ier) {
  // A deletion has no resulting element, so unlike its sister routines this one gives a count
  // alone.
  count = 0;
  const auto* d = recordAs<ZORRptDeletion>(position, ZORRptObject::Deletion, ier);
  if (d == nullptr) return 1;
  const ZORRptElemSpec* designations = nullptr;
  d->GetDeletedElts(count, designations);
  return 0;
}

I4 isterd1(cI position, cI i, I kind, I type, I number, I ier) {
  kind = type = number = 0;
  const auto* d = recordAs<ZORRptDeletion>(position, ZORRptObject::Deletion, ier);
  if (d == nullptr) return 1;
  int n = 0;
  const ZORRptElemSpec* designations = nullptr;
  d->GetDeletedElts(n, designations);
  return giveNth(i, n, designations, kind, type, number, ier);
}

I4 isterm0(cI position, I count, I kind, I type, I number, I ier) {
  count = kind = type = number = 0;
  const auto* m = recordAs<ZORRptModification>(position, ZORRptObject::Modification, ier);
  if (m == nullptr) return 1;
  ZORRptElemSpec old;
  m->GetOldElt(old);
  giveElt(old, kind, type, number);
  const ZORRptElemSpec* designations = nullptr;
  m->GetModifiedElts(count, designations);
  return 0;
}

I4 isterm1(cI position, cI i, I kind, I type, I number, I ier) {
  kind = type = number = 0;
  const auto* m = recordAs<ZORRptModification>(position, ZORRptObject::Modification, ier);
  if (m == nullptr) return 1;
  int n = 0;
  const ZORRptElemSpec* designations = nullptr;
  m->GetModifiedElts(n, designations);
  return giveNth(i, n, designations, kind, type, number, ier);
}

I4 isterli(cI position, cI i, I kind, I type, I number, I ier) {
  kind = type = number = 0;
  // Looked up without a type, so the caller can list a record's elements before knowing its class.
  // The class is sorted out by eltsOf, and a record it refuses gives code 5.
  const ZORRptObject* r = rptrecat(position, ier);
  if (r == nullptr) return 1;
  int n = 0;
  const ZORRptElemSpec* designations = nullptr;
  if (!rpt::eltsOf(r, n, designations)) return fail(ier, kWrongType);
  return giveNth(i, n, designations, kind, type, number, ier);
}

I4 istefo(cI position, I ier) {
  ZORRptObject* r = rptrecat(position, ier);
  if (r == nullptr) return 1;
  // From here on the record has type 0, so the typed readers refuse it with code 5.
  r->InActivate();
  return 0;
}

I4 istemz(cI position, cI info, I ier) {
  ZORRptObject* r = rptrecat(position, ier);
  if (r == nullptr) return 1;
  // recordAs is not used because it gives a const record and code 5, while this routine changes
  // the record and answers 9. An inactive creation is refused as well.
  auto* c = r->GetType() == ZORRptObject::Creation ? dynamic_cast<ZORRptCreation*>(r) : nullptr;
  if (c == nullptr) return fail(ier, kNotCreation);
  c->SetInfoCsg(info);
  return 0;
}

I4 istecv(cI position, cI n, const I4 oldNumbers[], const I4 newNumbers[], I ier) {
  ZORRptObject* r = rptrecat(position, ier);
  if (r == nullptr) return 1;
  r->ConvertToJele(n, oldNumbers, newNumbers);
  return 0;
}

I4 istegcr(cI number, I position, I ier) {
  position = 0;
  ier = 0;
  // Tested before the report, so number 0 gives code 17 even when no report is open.
  if (number == 0) return fail(ier, kNoCreation);
  const ZORListPtrZORRptObject* report = ZORRptObject::TheCurrentReport;
  if (report == nullptr) return fail(ier, kNoRecord);
  const ZORRptCreation* creation = ZORRptObject::FindCreation(report, number);
  if (creation == nullptr) return fail(ier, kNoCreation);
  // Turns the record found into a position, the form in which isterc0 and the other routines take
  // a record.
  position = report->Locate(creation, 1);
  return 0;
}

I4 istesc0(cI number, I count, I ier) {
  ier = 0;
  if (ZORRptObject::TheCurrentReport == nullptr) return fail(ier, kNoRecord);
  ZORRawCollint finals;
  ZORRptObject::FindLast(number, finals);
  // count is written on success only; without a report it keeps the caller's value.
  count = finals.Size();
  return 0;
}

I4 istesc1(cI number, I capacity, I4 elements[], I ier) {
  ier = 0;
  // The room is saved now because capacity is overwritten below with the number found. A null
  // array or a negative capacity counts as no room.
  const I4 room = elements != nullptr && capacity > 0 ? capacity : 0;
  for (I4 k = 0; k < room; ++k) elements[k] = 0;
  if (ZORRptObject::TheCurrentReport == nullptr) return fail(ier, kNoRecord);
  ZORRawCollint finals;
  ZORRptObject::FindLast(number, finals);
  capacity = finals.Size();
  // Nothing is copied in part. With room for 2 and 3 final elements, the array stays zero,
  // capacity becomes 3 and the code is 47, so the caller can come back with an array of 3.
  if (finals.Size() > room) return fail(ier, kTooSmall);
  // The list counts from 1 and the caller's array from 0, so finals[1] goes to elements[0].
  for (I4 k = 1; k <= finals.Size(); ++k) elements[k - 1] = finals[k];
  return 0;
}

}  // extern "C"
