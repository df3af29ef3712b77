// Internals of the report layer shared by its sources (and its tests): the allocation
// gate, records held back while the report is frozen, the end of a freeze, the reading of
// the trace level and the set-up at load and unload.
#pragma once

#include <new>
#include <utility>

class ZORRptObject;
class ZORRptElemSpec;

namespace rpt {

// ---- allocations of the report layer ----
// Every record, element array, list and graph node is allocated through here, so that a
// refused allocation can be simulated.  Counts one request; false when it is refused.
bool allocationGranted();

template <class T, class... A>
T* tryNew(A&&... args) {
  return allocationGranted() ? new (std::nothrow) T(std::forward<A>(args)...) : nullptr;
}

template <class T>
T* tryNewArray(int n) {
  return allocationGranted() ? new (std::nothrow) T[static_cast<unsigned>(n)] : nullptr;
}

namespace test {
// The n-th next allocation request of the report layer (counted from 1) is refused; 0 disarms.
void refuseAllocation(int n);
bool refusalGiven();
int allocationRequests();  // since the last refuseAllocation call
}  // namespace test

// ---- whole records ----
// While one lives, records keep their elements even though the report is frozen (they
// still do not register themselves while it is frozen).
class WholeRecords {
 public:
  WholeRecords();
  ~WholeRecords();
  WholeRecords(const WholeRecords&) = delete;
  WholeRecords& operator=(const WholeRecords&) = delete;
};
bool wholeRecords();

// ---- the frozen report ----
// A record made for the current report while it is frozen; it is appended to the report
// when the freeze ends.  The report layer owns it from here on.
void holdUntilUnfrozen(ZORRptObject* record);
int heldRecords();
// Empties the graph and clears the frozen flag; the held records go to the current report
// (or are deleted when none is open).
void endFreeze();
// Deletes the held records.
void discardHeld();

// ---- element lists of the four record kinds ----
// The element list of an active deletion, absorption, creation or modification; false
// (n 0, designations null) for any other record.
bool eltsOf(const ZORRptObject* record, int& n, const ZORRptElemSpec*& designations);

// ---- trace level ----
// Leading blanks, an optional sign, then decimal digits up to the first other character;
// no digits (or no text) give 0; a value beyond the 32-bit range is held at its bound.
int traceLevelFromText(const char* text);
// Sets the trace level from ZORRPTTRACE (0 when it is not set).
void readTraceLevel();

// ---- load and unload ----
void loadReport();
void unloadReport();

}  // namespace rpt
