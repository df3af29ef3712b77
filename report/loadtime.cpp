// Process-wide state of the report and its set-up when the library is loaded: the library
// is declared to the mathematics base, the trace level is read from ZORRPTTRACE, and the
// node table of the report graph is built; at unloading the report, the graph and the
// table go.  The set-up lives with the statics, so that any image holding the report
// layer runs it.

#include "platform/report.h"
#include "report/graphreport.h"
#include "report/library.h"
#include "report/rptinternal.h"
#include "report/rptobject.h"

ZORListPtrZORRptObject* ZORRptObject::TheCurrentReport = nullptr;
int ZORRptObject::TheCurrentMode = 0;
short ZORRptObject::_ReportFrozen = 0;
int ZORRptObject::_TraceOn = 0;
ZORHashTabGraphReport* GraphReport::_AllGraphReports = nullptr;

namespace {

constexpr I4 kLibraryNumber = 21;

I4 libraryDeclaration = 0;  // the answer of the declaration; nothing reads it

struct ReportLoading {
  ReportLoading() { rpt::loadReport(); }
  ~ReportLoading() { rpt::unloadReport(); }
  ReportLoading(const ReportLoading&) = delete;
  ReportLoading& operator=(const ReportLoading&) = delete;
};

const ReportLoading reportLoading;

}  // namespace

void rpt::loadReport() {
  libraryDeclaration = ZORKRMDeclareLibraryLoading(kLibraryNumber);
  readTraceLevel();
  GraphReport::GetAllNodes();
}

void rpt::unloadReport() {
  ZORRptObject::EndReport();
  discardHeld();
  ZORRptObject::_ReportFrozen = 0;
  if (GraphReport::_AllGraphReports == nullptr) return;
  GraphReport::Empty();
  delete GraphReport::_AllGraphReports;
  GraphReport::_AllGraphReports = nullptr;
}

extern "C" int ORBENHALL_PLX2_INTERNAL_ZORK7Topology() { return 1; }
