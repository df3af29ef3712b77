// Whole records, records held while the report is frozen, trace level.

#include <cctype>
#include <climits>

#include "platform/report.h"
#include "report/graphreport.h"
#include "report/rptinternal.h"
#include "report/rptobject.h"

namespace {

// A depth rather than a flag, so scopes can nest: leaving the inner of two goes from 2 to 1 and
// records are still made whole.
int wholeDepth = 0;
ZORListPtrZORRptObject* held = nullptr;  // records made while frozen, oldest first

}  // namespace

// ---- whole records ----

rpt::WholeRecords::WholeRecords() { ++wholeDepth; }
rpt::WholeRecords::~WholeRecords() { --wholeDepth; }
bool rpt::wholeRecords() { return wholeDepth > 0; }

// ---- records held while frozen ----

void rpt::holdUntilUnfrozen(ZORRptObject* record) {
  // Takes over the record: it is held until the freeze ends, or deleted at once when no list can
  // be allocated.
  if (record == nullptr) return;
  if (held == nullptr) held = tryNew<ZORListPtrZORRptObject>();
  if (held == nullptr) {
    delete record;
    return;
  }
  held->Append(record);
}

int rpt::heldRecords() { return held != nullptr ? held->Size() : 0; }

void rpt::endFreeze() {
  GraphReport::Empty();
  ZORRptObject::_ReportFrozen = 0;
  // The list is detached before the walk, so a nested call finds nothing held. Records are
  // appended directly, whatever TheCurrentMode says; without a report they are deleted.
  ZORListPtrZORRptObject* records = held;
  held = nullptr;
  if (records == nullptr) return;
  for (int k = 1; k <= records->Size(); ++k) {
    ZORRptObject* record = (*records)[k];
    if (ZORRptObject::TheCurrentReport != nullptr)
      ZORRptObject::TheCurrentReport->Append(record);
    else
      delete record;
  }
  delete records;
}

// Unlike endFreeze, this drops the held records without adding them to a report.
void rpt::discardHeld() {
  ZORListPtrZORRptObject* records = held;
  held = nullptr;
  if (records == nullptr) return;
  for (int k = 1; k <= records->Size(); ++k) delete (*records)[k];
  delete records;
}

// ---- trace level ----

int rpt::traceLevelFromText(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Capping at INT_MAX + 1 keeps long digit strings from overflowing and still lets "-2147483648"
  // through exactly. Reading stops at the first non-digit: " -12abc" gives -12, "abc" gives 0.
  constexpr long long kBeyond = static_cast<long long>(INT_MAX) + 1;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + (*p - '0');
    if (value > kBeyond) value = kBeyond;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void rpt::readTraceLevel() { ZORRptObject::_TraceOn = traceLevelFromText(ZORGetEnv("ZORRPTTRACE")); }
