// The current report through the report graph: export, import, simplification, freezing
// and the first and last elements of a number.

#include <vector>

#include "report/graphreport.h"
#include "report/rptinternal.h"
#include "report/rptobject.h"

namespace {

// Either each listed node becomes a parent of the target, or the target becomes the next node of
// each. A node is requested for every designation even when the target is null; only the link is
// then left out.
void linkEach(int n, const ZORRptElemSpec* designations, GraphReport* to, bool asParents) {
  for (int i = 0; i < n; ++i) {
    GraphReport* node = GraphReport::CreateGraphReport(designations[i]);
    if (node == nullptr || to == nullptr) continue;
    if (asParents)
      to->AddConstructedFrom(node);
    else
      node->AddNext(to);
  }
}

// Copies the designations into one contiguous array, as the record constructors expect; they copy
// it again, so the vector may go once the record is made.
std::vector<ZORRptElemSpec> designationsOf(const ZORListPtrGraphReport& nodes) {
  std::vector<ZORRptElemSpec> designations;
  designations.reserve(static_cast<std::size_t>(nodes.Size()));
  for (int k = 1; k <= nodes.Size(); ++k) designations.push_back(nodes[k]->GetElem());
  return designations;
}

// Freezes the report for the length of one query unless it is frozen already.
class QueryFreeze {
 public:
  // Only the outermost holder freezes and builds the graph; under an existing freeze the graph
  // already there is used and left standing.
  QueryFreeze() : _Froze(ZORRptObject::_ReportFrozen == 0) {
    if (!_Froze) return;
    ZORRptObject::_ReportFrozen = 1;
    ZORRptObject::ExportToGraph(ZORRptObject::TheCurrentReport);
  }
  ~QueryFreeze() {
    // The flag is tested again because the freeze may have ended in the meantime; ending it twice
    // would empty the graph for nothing.
    if (_Froze && ZORRptObject::_ReportFrozen == 1) rpt::endFreeze();
  }
  QueryFreeze(const QueryFreeze&) = delete;
  QueryFreeze& operator=(const QueryFreeze&) = delete;

 private:
  bool _Froze;
};

}  // namespace

void ZORRptObject::ExportToGraph(const ZORListPtrZORRptObject* list) {
  if (list == nullptr) return;
  // Nodes of an earlier export must go first, or their links would mix with those of this list. A
  // null list returns before this and leaves the graph untouched.
  GraphReport::Empty();
  const int n = list->Size();
  for (int k = 1; k <= n; ++k) {
    const ZORRptObject* record = (*list)[k];
    if (record == nullptr) continue;
    int count = 0;
    const ZORRptElemSpec* designations = nullptr;
    switch (record->GetType()) {
      case Deletion:
        rpt::eltsOf(record, count, designations);
        for (int i = 0; i < count; ++i)
          if (GraphReport* node = GraphReport::CreateGraphReport(designations[i])) node->SetDeleted();
        break;
      case Absorption:
        if (const auto* a = dynamic_cast<const ZORRptAbsorption*>(record)) {
          ZORRptElemSpec merged;
          a->GetNewElt(merged);
          GraphReport* into = GraphReport::CreateGraphReport(merged);
          a->GetAbsorbedElts(count, designations);
          // Absorbing 3 and 4 into 9 gives the next links 3 -> 9 and 4 -> 9, the same form as a
          // modification. The import therefore gives such links back as modifications, not as an
          // absorption.
          linkEach(count, designations, into, false);
        }
        break;
      case Creation:
        if (const auto* c = dynamic_cast<const ZORRptCreation*>(record)) {
          ZORRptElemSpec created;
          c->GetCreatedElt(created);
          GraphReport* node = GraphReport::CreateGraphReport(created);
          if (node != nullptr) node->SetConstructed(c->GetInfoCsg());
          c->GetConstructionElts(count, designations);
          linkEach(count, designations, node, true);
        }
        break;
      case Modification:
        if (const auto* m = dynamic_cast<const ZORRptModification*>(record)) {
          ZORRptElemSpec old;
          m->GetOldElt(old);
          GraphReport* from = GraphReport::CreateGraphReport(old);
          m->GetModifiedElts(count, designations);
          for (int i = 0; i < count; ++i) {
            GraphReport* result = GraphReport::CreateGraphReport(designations[i]);
            if (from != nullptr) from->AddNext(result);
          }
        }
        break;
      case None:
        break;
    }
  }
}

// Records are made whole even while the report is frozen; the nodes keep their kind.
void ZORRptObject::ImportFromGraph(ZORListPtrZORRptObject* list) {
  // The caller must set TheCurrentMode to 0 when the report is not frozen, or each record made
  // here would also be appended to the current report. The graph is empty on return.
  if (list == nullptr) return;
  const rpt::WholeRecords whole;
  ZORHashTabGraphReport& table = GraphReport::GetAllNodes();
  for (ZORHashCodeIter it(table.Table()); it.More(); it.Next()) {
    const GraphReport* node = table[it];
    const ZORRptElemSpec& elem = node->GetElem();
    // A creation is written only for a constructed node that no other node leads to. The tests
    // below are separate, so one node can give a creation followed by a deletion or a
    // modification.
    if (node->IsConstructed() && node->GetInverse().Size() == 0) {
      const std::vector<ZORRptElemSpec> parents = designationsOf(node->GetConstructedFrom());
      list->Append(rpt::tryNew<ZORRptCreation>(elem, static_cast<int>(parents.size()), parents.data(),
                                               node->GetInfoCsg()));
    }
    // Deletion takes precedence: a deleted node that also has next nodes gives no modification.
    if (node->IsDeleted()) {
      list->Append(rpt::tryNew<ZORRptDeletion>(1, &elem));
    } else if (node->GetNext().Size() > 0) {
      const std::vector<ZORRptElemSpec> results = designationsOf(node->GetNext());
      list->Append(rpt::tryNew<ZORRptModification>(elem, static_cast<int>(results.size()), results.data()));
    }
  }
  GraphReport::Empty();
}

void ZORRptObject::SimplifyCurrentReport() {
  if (TheCurrentReport == nullptr) return;
  ZORListPtrZORRptObject* old = TheCurrentReport;
  // Duplicates must go before the records are deleted below: a record listed twice would be
  // deleted twice.
  old->RemoveNulls();
  old->RemoveDuplicates();
  ExportToGraph(old);
  GraphReport::Simplify();
  const int savedMode = TheCurrentMode;
  // The old list is still current while the new records are built; mode 0 keeps their constructors
  // from appending them to it.
  TheCurrentMode = 0;
  ZORListPtrZORRptObject* simplified = rpt::tryNew<ZORListPtrZORRptObject>();
  if (simplified == nullptr) {
    // The report stays as it was.
    GraphReport::Empty();
  } else {
    ImportFromGraph(simplified);
    // With no current report, the destructors find no list to remove themselves from, so the old
    // list keeps its size during the walk and a freeze is not ended halfway through.
    TheCurrentReport = nullptr;
    const int n = old->Size();
    for (int k = 1; k <= n; ++k) delete (*old)[k];
    delete old;
    TheCurrentReport = simplified;
  }
  TheCurrentMode = savedMode;
  // The graph no longer mirrors the report.
  if (_ReportFrozen != 0) rpt::endFreeze();
}

// Until endFreeze the graph stands for the report as it is now. Calling this again rebuilds the
// graph from the current list.
void ZORRptObject::FreezeReport() {
  _ReportFrozen = 1;
  ExportToGraph(TheCurrentReport);
}

void ZORRptObject::UnFreezeReport() { rpt::endFreeze(); }

void ZORRptObject::FindFirst(const int& number, ZORRawCollint& out) {
  out.RemoveAll();
  if (TheCurrentReport == nullptr) return;
  const int wanted = number;
  // The graph exists only as long as this object, unless the report was frozen before, so the node
  // and the roots must be used within this function.
  const QueryFreeze freeze;
  if (const GraphReport* node = GraphReport::GetGraphNode(wanted)) {
    ZORListPtrGraphReport roots;
    node->FillPrev(roots);
    for (int k = 1; k <= roots.Size(); ++k) out.Append(roots[k]->GetJele());
  } else {
    // A number the graph does not know is its own answer: 42 without a node gives {42}. Without a
    // report the result is empty instead.
    out.Append(wanted);
  }
}

void ZORRptObject::FindLast(const int& number, ZORRawCollint& out) {
  out.RemoveAll();
  if (TheCurrentReport == nullptr) return;
  const int wanted = number;
  const QueryFreeze freeze;
  // Same course as FindFirst, but FillLast collects the nodes at the far end of the links.
  if (const GraphReport* node = GraphReport::GetGraphNode(wanted)) {
    ZORListPtrGraphReport finals;
    node->FillLast(finals);
    for (int k = 1; k <= finals.Size(); ++k) out.Append(finals[k]->GetJele());
  } else {
    out.Append(wanted);
  }
}
