// Report graph: the node table, the nodes and their links, the walks and the
// simplification passes.

#include <unordered_set>
#include <vector>

#include "report/graphreport.h"
#include "report/allocgate.h"

namespace {

constexpr int kNodeTableBuckets = 51;

// The table holds plain void pointers; the cast is what makes the delete run the node's
// destructor, which unlinks it.
void deleteNode(void* node) { delete static_cast<GraphReport*>(node); }

// Walks the relation `links` from start, depth first and in list order.  A node without
// links is reached; so is a node met again on the walk's own path, which ends the walk
// there.  Reached nodes are appended to out unless skipDeleted and they are deleted.
void walk(const GraphReport* start, const ZORListPtrGraphReport& (GraphReport::*links)() const,
          bool skipDeleted, ZORListPtrGraphReport& out) {
  const auto reach = [&](const GraphReport* node) {
    if (!(skipDeleted && node->IsDeleted())) out.Append(const_cast<GraphReport*>(node));
  };
  // The loop below reaches only nodes met through a link, so a start without links has to be
  // answered here.
  if ((start->*links)().Size() == 0) {
    reach(start);
    return;
  }
  // One step of the path: a node and the position, from 1, of the link to follow next. Keeping the
  // path in a vector means a long chain of nodes does not deepen the call stack.
  struct Frame {
    const GraphReport* node;
    int next;
  };
  std::vector<Frame> path{{start, 1}};
  // Holds just the nodes of the current path, not all those visited. With A to B and C, and both
  // of these to D, D is reached twice because it is never on the path.
  std::unordered_set<const GraphReport*> onPath{start};
  while (!path.empty()) {
    Frame& top = path.back();
    const ZORListPtrGraphReport& list = (top.node->*links)();
    if (top.next > list.Size()) {
      onPath.erase(top.node);
      path.pop_back();
      continue;
    }
    // next is advanced before the push further down, since push_back may move the frames and leave
    // top dangling.
    const GraphReport* node = list[top.next++];
    if (node == nullptr) continue;
    // For a cycle A to B to A walked from A, B is pushed, then A is found on the path and reached,
    // and the walk ends with A as its result.
    if (onPath.contains(node) || (node->*links)().Size() == 0) {
      reach(node);
      continue;
    }
    path.push_back({node, 1});
    onPath.insert(node);
  }
}

}  // namespace

// ---- hash and comparison of nodes ----

int GraphReportHashKeyFunction(const void* node) {
  // Only the number makes the key, so an edge and a face of equal number share it and the
  // comparison tells them apart. Equal designations have equal numbers, as a hash look-up
  // requires.
  return node != nullptr ? static_cast<const GraphReport*>(node)->GetJele() : 0;
}

int GraphReportCompareFunction(const void* a, const void* b) {
  // The result says equal (0) or different (1) and gives no order, so it cannot serve for sorting.
  if (a == b) return 0;
  if (a == nullptr || b == nullptr) return 1;
  return static_cast<const GraphReport*>(a)->GetElem() != static_cast<const GraphReport*>(b)->GetElem() ? 1 : 0;
}

// ---- ZORHashTabGraphReport ----

ZORHashTabGraphReport::ZORHashTabGraphReport(int buckets)
    : _Table(GraphReportHashKeyFunction, GraphReportCompareFunction, buckets) {}
ZORHashTabGraphReport::~ZORHashTabGraphReport() = default;

GraphReport* ZORHashTabGraphReport::KeyLocate(int key) const { return static_cast<GraphReport*>(_Table.KeyLocate(key)); }
GraphReport* ZORHashTabGraphReport::Locate(const GraphReport& probe) const {
  return static_cast<GraphReport*>(_Table.Locate(&probe));
}
int ZORHashTabGraphReport::Insert(GraphReport* node) { return _Table.Insert(node); }
int ZORHashTabGraphReport::Remove(GraphReport* node) { return _Table.Remove(node); }
void ZORHashTabGraphReport::RemoveAll() { _Table.RemoveAll(); }
void ZORHashTabGraphReport::ApplyDelete() { _Table.ApplyDelete(deleteNode); }
int ZORHashTabGraphReport::Size() const { return _Table.Size(); }
int ZORHashTabGraphReport::Buckets() const { return _Table.Buckets(); }
const ZORHashTable& ZORHashTabGraphReport::Table() const { return _Table; }
GraphReport* ZORHashTabGraphReport::operator[](const ZORHashCodeIter& it) const {
  return static_cast<GraphReport*>(_Table[it]);
}

// ---- the node table ----

ZORHashTabGraphReport& GraphReport::GetAllNodes() {
  // Makes the table on first use if it is not there yet, so callers can rely on the reference
  // whatever runs first.
  if (_AllGraphReports == nullptr) _AllGraphReports = new ZORHashTabGraphReport(kNodeTableBuckets);
  return *_AllGraphReports;
}

GraphReport* GraphReport::CreateGraphReport(const ZORRptElemSpec& designation) {
  // An existing node is given back, so links from several records gather on one node per
  // designation. The allocation gate is asked only when a new node is needed.
  if (GraphReport* node = GetGraphNode(designation)) return node;
  if (!rpt::allocationGranted()) return nullptr;
  // The constructor enters the node in the table, which then holds it: the caller does not delete
  // the result, and has to check it for null.
  return new (std::nothrow) GraphReport(designation);
}

GraphReport* GraphReport::GetGraphNode(int number) { return GetAllNodes().KeyLocate(number); }

GraphReport* GraphReport::GetGraphNode(const ZORRptElemSpec& designation) {
  // The Probe constructor keeps this local object out of the table; the ordinary one would leave
  // an entry pointing at a dead stack object.
  const GraphReport probe(designation, Probe{});
  return GetAllNodes().Locate(probe);
}

// Each destructor unlinks its node from both sides, so nodes deleted later hold no pointer to
// those already gone.
void GraphReport::Empty() { GetAllNodes().ApplyDelete(); }

// ---- nodes ----

GraphReport::GraphReport(const ZORRptElemSpec& designation) : _Elem(designation) { GetAllNodes().Insert(this); }
GraphReport::GraphReport(const ZORRptElemSpec& designation, Probe) : _Elem(designation) {}
GraphReport::GraphReport(const GraphReport& other) = default;
GraphReport& GraphReport::operator=(const GraphReport& other) = default;
// Unlinks the node but does not take it out of the table, so a node in the table has to be removed
// from it before it is deleted singly.
GraphReport::~GraphReport() { Clear(); }

const ZORListPtrGraphReport& GraphReport::GetNext() const { return _Next; }
const ZORListPtrGraphReport& GraphReport::GetInverse() const { return _Inverse; }
const ZORListPtrGraphReport& GraphReport::GetConstructedFrom() const { return _ConstructedFrom; }
const ZORListPtrGraphReport& GraphReport::GetInverseConstructedFrom() const { return _InverseConstructedFrom; }
const ZORRptElemSpec& GraphReport::GetElem() const { return _Elem; }
int GraphReport::GetJele() const { return _Elem.number; }
int GraphReport::GetType() const { return _Elem.type; }
bool GraphReport::IsConstructed() const { return _Constructed; }
bool GraphReport::IsDeleted() const { return _Deleted; }
int GraphReport::GetInfoCsg() const { return _InfoCsg; }

// A second call replaces the info of the first, which Simplify2 uses to hand a creation on to its
// successors.
void GraphReport::SetConstructed(int info) {
  _Constructed = true;
  _InfoCsg = info;
}

void GraphReport::SetDeleted() { _Deleted = true; }

void GraphReport::AddNext(GraphReport* next) {
  if (next == nullptr) return;
  // Locate answers 0 when the node is absent. Each side is tested on its own, so repeating a call
  // adds nothing and both directions end up present.
  if (_Next.Locate(next) == 0) _Next.Append(next);
  if (next->_Inverse.Locate(this) == 0) next->_Inverse.Append(this);
}

// Adds the links only. It does not mark the node as constructed, so SetConstructed has to be
// called as well.
void GraphReport::AddConstructedFrom(GraphReport* parent) {
  if (parent == nullptr) return;
  if (_ConstructedFrom.Locate(parent) == 0) _ConstructedFrom.Append(parent);
  if (parent->_InverseConstructedFrom.Locate(this) == 0) parent->_InverseConstructedFrom.Append(this);
}

void GraphReport::RemoveNext(GraphReport* next) {
  if (next == nullptr) return;
  _Next.RemoveValue(next);
  next->_Inverse.RemoveValue(this);
}

void GraphReport::RemoveConstructedFrom(GraphReport* parent) {
  if (parent == nullptr) return;
  _ConstructedFrom.RemoveValue(parent);
  parent->_InverseConstructedFrom.RemoveValue(this);
}

// Entry 1 is taken each time because each removal shortens the list. The loop relies on the list
// holding no null, as RemoveNext would return without removing it; AddNext keeps nulls out.
void GraphReport::RemoveAllNext() {
  while (_Next.Size() > 0) RemoveNext(_Next[1]);
}

void GraphReport::RemoveAllConstructedFrom() {
  while (_ConstructedFrom.Size() > 0) RemoveConstructedFrom(_ConstructedFrom[1]);
}

void GraphReport::FillLast(ZORListPtrGraphReport& out) const { walk(this, &GraphReport::GetNext, true, out); }
// Deleted nodes are not skipped in this direction: an erased ancestor is still a root, while
// FillLast leaves erased elements out.
void GraphReport::FillPrev(ZORListPtrGraphReport& out) const { walk(this, &GraphReport::GetInverse, false, out); }
void GraphReport::GetAllInverse(ZORListPtrGraphReport& out) { FillPrev(out); }

// Unlinks the node; its children keep their creation, from the node's own parents.  Links
// that the other side does not hold (those of a copy) are dropped without touching it.
void GraphReport::Clear() {
  while (_Inverse.Size() > 0) {
    GraphReport* p = _Inverse[1];
    p->_Next.RemoveValue(this);
    _Inverse.RemoveValue(p);
  }
  // Comes before the loop that empties _ConstructedFrom, since the children take their new parents
  // from that list.
  while (_InverseConstructedFrom.Size() > 0) {
    GraphReport* c = _InverseConstructedFrom[1];
    // If P made this node and this node made c, then c ends up created from P and takes over this
    // node's info. The child of a copied node does not name the copy as parent, so it is left as
    // it is.
    if (c->_ConstructedFrom.Locate(this) != 0) {
      c->SetConstructed(_InfoCsg);
      const ZORListPtrGraphReport parents = _ConstructedFrom;
      for (int k = 1; k <= parents.Size(); ++k) c->AddConstructedFrom(parents[k]);
      c->_ConstructedFrom.RemoveValue(this);
    }
    // Done for every child, linked back or not; otherwise the loop would not end for a copy.
    _InverseConstructedFrom.RemoveValue(c);
  }
  while (_Next.Size() > 0) {
    GraphReport* n = _Next[1];
    _Next.RemoveValue(n);
    n->_Inverse.RemoveValue(this);
  }
  while (_ConstructedFrom.Size() > 0) {
    GraphReport* p = _ConstructedFrom[1];
    _ConstructedFrom.RemoveValue(p);
    p->_InverseConstructedFrom.RemoveValue(this);
  }
}

// Replaces every parent by its root ancestors; answers the number of roots gathered.
int GraphReport::AdjustConstructedFrom(GraphReport* node) {
  if (node == nullptr || !node->_Constructed) return 0;
  ZORListPtrGraphReport gathered;
  int position = 1;
  while (position <= node->_ConstructedFrom.Size()) {
    GraphReport* parent = node->_ConstructedFrom[position];
    if (parent == nullptr) {
      ++position;
      continue;
    }
    ZORListPtrGraphReport roots;
    parent->GetAllInverse(roots);
    if (roots.Size() == 0) {
      ++position;
      continue;
    }
    // position stays where it is, because the next parent moves into the place just freed.
    node->RemoveConstructedFrom(parent);
    for (int k = 1; k <= roots.Size(); ++k) gathered.Append(roots[k]);
  }
  // Added only after the loop. A parent without predecessors is its own root, so putting it back
  // during the loop would have it removed and added again without end. Two parents that share root
  // R gather R twice: the answer is 2, yet one link is made.
  for (int k = 1; k <= gathered.Size(); ++k) node->AddConstructedFrom(gathered[k]);
  return gathered.Size();
}

// ---- simplification ----

// Nodes retired by a pass leave the table only after its walk.
void GraphReport::retire(ZORListPtrGraphReport& retired) {
  ZORHashTabGraphReport& table = GetAllNodes();
  for (int k = 1; k <= retired.Size(); ++k) {
    // The node leaves the table first, because its destructor does not do that. It can still be
    // found by its designation, which Clear does not change.
    table.Remove(retired[k]);
    delete retired[k];
  }
  retired.RemoveAll();
}

void GraphReport::Simplify() {
  // This pass has to come first. If created 5 became 6 and then 7, it leaves 5 to 7, and the next
  // pass makes 7 the created element. In the other order, a table that gives 6 before 5 would
  // leave the link from 6 to 7 standing.
  Simplify1();
  Simplify2();
  Simplify3();
  Simplify4();
}

void GraphReport::Simplify1() {
  ZORHashTabGraphReport& table = GetAllNodes();
  ZORListPtrGraphReport retired;
  for (ZORHashCodeIter it(table.Table()); it.More(); it.Next()) {
    GraphReport* node = table[it];
    // A node stays when it has no predecessor or no successor; those are the two ends of a chain,
    // and only what lies between them is taken out.
    if (node->_Inverse.Size() < 1 || node->_Next.Size() < 1) continue;
    // Copies are walked because the links change meanwhile and Clear empties the node's own lists.
    const ZORListPtrGraphReport predecessors = node->_Inverse;
    const ZORListPtrGraphReport successors = node->_Next;
    const ZORListPtrGraphReport children = node->_InverseConstructedFrom;
    for (int i = 1; i <= predecessors.Size(); ++i) {
      GraphReport* p = predecessors[i];
      // If 3 came from 1 and 8 was created from 3, then 8 is now created from 1, as 3 is about to
      // go.
      for (int k = 1; k <= children.Size(); ++k)
        if (children[k]->_Constructed) children[k]->AddConstructedFrom(p);
      // Through a cycle p would become its own successor: that link says nothing.
      for (int k = 1; k <= successors.Size(); ++k)
        if (successors[k] != p) p->AddNext(successors[k]);
    }
    // Unlinked at once though deleted later, so nodes visited further on no longer meet it through
    // their links.
    node->Clear();
    retired.Append(node);
  }
  retire(retired);
}

void GraphReport::Simplify2() {
  ZORHashTabGraphReport& table = GetAllNodes();
  ZORListPtrGraphReport retired;
  for (ZORHashCodeIter it(table.Table()); it.More(); it.Next()) {
    GraphReport* node = table[it];
    if (!node->_Constructed || node->_Next.Size() < 1) continue;
    const ZORListPtrGraphReport successors = node->_Next;
    const ZORListPtrGraphReport parents = node->_ConstructedFrom;
    for (int i = 1; i <= successors.Size(); ++i) {
      GraphReport* s = successors[i];
      // The successor becomes the created element, with the same info and parents, as if the node
      // between had not existed.
      s->SetConstructed(node->_InfoCsg);
      for (int k = 1; k <= parents.Size(); ++k) s->AddConstructedFrom(parents[k]);
    }
    node->Clear();
    retired.Append(node);
  }
  retire(retired);
}

void GraphReport::Simplify3() {
  ZORHashTabGraphReport& table = GetAllNodes();
  ZORListPtrGraphReport retired;
  for (ZORHashCodeIter it(table.Table()); it.More(); it.Next()) {
    GraphReport* node = table[it];
    if (!node->_Deleted) continue;
    if (!node->_Constructed) {
      // Neither created nor derived from another node: the element was there before the operation,
      // so its node stays to show the deletion.
      if (node->_Inverse.Size() < 1) continue;
      // A predecessor whose only successor is erased is erased too.
      const ZORListPtrGraphReport predecessors = node->_Inverse;
      // The count still includes this node, as Clear comes afterwards. If 1 became 2 and 3, both
      // erased, the first visited leaves 1 unmarked and is unlinked; the second is then the only
      // successor, and 1 is marked deleted.
      for (int i = 1; i <= predecessors.Size(); ++i)
        if (predecessors[i]->_Next.Size() == 1) predecessors[i]->SetDeleted();
    }
    node->Clear();
    retired.Append(node);
  }
  retire(retired);
}

void GraphReport::Simplify4() {
  ZORHashTabGraphReport& table = GetAllNodes();
  for (ZORHashCodeIter it(table.Table()); it.More(); it.Next()) {
    GraphReport* node = table[it];
    // Only links between nodes change here and no node is retired, so this pass needs no list of
    // nodes to delete.
    if (node->_Constructed) AdjustConstructedFrom(node);
  }
}
