// The report graph: one node per element, with its successors (what it became), its
// predecessors, the parents it was created from and the children created from it.  Built
// from a report, simplified so that only the relation between the elements before and
// after the operation remains, and turned back into records.
//
// Nodes are keyed by the whole element designation (type, kind, number): a work record and a
// model element of equal numbers, or an edge and a face, are different nodes.  Every link
// exists in both directions and no node list holds a null or the same node twice.  The
// walks (FillLast, FillPrev, GetAllInverse) end on any graph: a node met again along the
// walk's own path is taken as reached rather than walked once more.
#pragma once

#include "platform/report.h"
#include "report/rptobject.h"
#include "report/typedlist.h"

class GraphReport;

class ZORListPtrGraphReport : public ZORTypedListPtr<GraphReport> {};

// The node's element number.
int GraphReportHashKeyFunction(const void* node);
// 0 when the two nodes stand for the same element designation.
int GraphReportCompareFunction(const void* a, const void* b);

// The node table: a hash table of nodes over their element numbers.
class ZORHashTabGraphReport {
 public:
  explicit ZORHashTabGraphReport(int buckets);
  ZORHashTabGraphReport(const ZORHashTabGraphReport&) = delete;
  ZORHashTabGraphReport& operator=(const ZORHashTabGraphReport&) = delete;
  ~ZORHashTabGraphReport();  // never deletes a node

  GraphReport* KeyLocate(int key) const;  // the first node of this number
  GraphReport* Locate(const GraphReport& probe) const;  // the node of the probe's designation
  int Insert(GraphReport* node);
  int Remove(GraphReport* node);
  void RemoveAll();
  void ApplyDelete();  // deletes every node, then the table is empty
  int Size() const;
  int Buckets() const;
  const ZORHashTable& Table() const;  // for ZORHashCodeIter
  GraphReport* operator[](const ZORHashCodeIter& it) const;

 private:
  ZORHashTable _Table;
};

class GraphReport {
 public:
  // The node of the designation, made and entered in the table when there is none yet; null when
  // it cannot be allocated.
  static GraphReport* CreateGraphReport(const ZORRptElemSpec& designation);
  // The first node made for a number (whatever its type and kind), or null.
  static GraphReport* GetGraphNode(int number);
  // The node of exactly this designation, or null.
  static GraphReport* GetGraphNode(const ZORRptElemSpec& designation);
  static ZORHashTabGraphReport& GetAllNodes();
  static void Empty();
  // Simplify1 .. Simplify4 in this order.
  static void Simplify();
  static void Simplify1();  // intermediate elements
  static void Simplify2();  // created, then changed
  static void Simplify3();  // deleted elements
  static void Simplify4();  // parents back to their roots

  // A copy has the same fields (the lists hold the same nodes); it is not in the table and
  // no node links back to it.
  GraphReport(const GraphReport& other);
  GraphReport& operator=(const GraphReport& other);
  ~GraphReport();

  const ZORListPtrGraphReport& GetNext() const;
  const ZORListPtrGraphReport& GetInverse() const;
  const ZORListPtrGraphReport& GetConstructedFrom() const;
  const ZORListPtrGraphReport& GetInverseConstructedFrom() const;
  const ZORRptElemSpec& GetElem() const;
  int GetJele() const;
  int GetType() const;
  bool IsConstructed() const;
  bool IsDeleted() const;
  int GetInfoCsg() const;

  void SetConstructed(int info);
  void SetDeleted();
  void AddNext(GraphReport* next);
  void AddConstructedFrom(GraphReport* parent);
  void RemoveNext(GraphReport* next);
  void RemoveConstructedFrom(GraphReport* parent);
  void RemoveAllNext();
  void RemoveAllConstructedFrom();

  // The final elements: a node without successors appends itself unless it is deleted;
  // otherwise each successor walks on.  A node reached along two paths comes twice.
  void FillLast(ZORListPtrGraphReport& out) const;
  // The root ancestors: a node without predecessors appends itself; otherwise each
  // predecessor walks on.  GetAllInverse gives the same.
  void FillPrev(ZORListPtrGraphReport& out) const;
  void GetAllInverse(ZORListPtrGraphReport& out);

  static ZORHashTabGraphReport* _AllGraphReports;  // the node table, built at load

 private:
  struct Probe {};
  explicit GraphReport(const ZORRptElemSpec& designation);  // enters the table
  GraphReport(const ZORRptElemSpec& designation, Probe);    // a look-up key only
  void Clear();
  static int AdjustConstructedFrom(GraphReport* node);
  static void retire(ZORListPtrGraphReport& retired);

  ZORListPtrGraphReport _Next;
  ZORListPtrGraphReport _Inverse;
  ZORRptElemSpec _Elem;
  bool _Constructed = false;
  int _InfoCsg = 0;
  bool _Deleted = false;
  ZORListPtrGraphReport _ConstructedFrom;
  ZORListPtrGraphReport _InverseConstructedFrom;
};
