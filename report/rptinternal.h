// Internals of the report layer shared by its sources (and its tests): the allocation
// gate (allocgate.h), records held back while the report is frozen, the end of a freeze, the reading of
// the trace level and the set-up at load and unload.
#pragma once

#include "report/allocgate.h"

class ZORRptObject;
class ZORRptElemSpec;

namespace rpt {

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
