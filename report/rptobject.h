// Report records and the current report.
//
// A record notes one elementary change of the model: elements erased (ZORRptDeletion),
// elements merged into a new one (ZORRptAbsorption), an element built from parents
// (ZORRptCreation), an element replaced by results (ZORRptModification).  An element is
// named by a ZORRptElemSpec (type, kind, number): kind 1 numbers are work data base record
// numbers still to be converted, kind 0 numbers are model element numbers.
//
// The process holds one current report, a list of records that owns them.  While a report
// is open and recording is on, a record registers itself at construction and leaves the
// report when it is destroyed.  Freezing the report (FreezeReport) holds the report graph
// built from it for queries; records built meanwhile stay empty and unregistered.
#pragma once

#include "platform/report.h"
#include "report/typedlist.h"

class ZORRptObject;
class ZORRptCreation;
class ZORRptAbsorption;
class ZORRptModification;

// One element of a record.
class ZORRptElemSpec {
 public:
  ZORRptElemSpec() = default;
  ZORRptElemSpec(short t, short k, int n) : type(t), kind(k), number(n) {}

  bool operator==(const ZORRptElemSpec& other) const;
  bool operator!=(const ZORRptElemSpec& other) const;

  // A kind-1 designation whose number is found among the n old numbers takes the matching new
  // number (first match) and becomes kind 0; anything else is left unchanged.
  void ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]);

  short type = 0;  // element type of the element database
  short kind = 0;  // 1: work record number; 0: model element number
  int number = 0;
};

class ZORListPtrZORRptObject : public ZORTypedListPtr<ZORRptObject> {};

class ZORRptObject {
 public:
  enum OperationType { None = 0, Deletion = 1, Absorption = 2, Creation = 3, Modification = 4 };

  ZORRptObject();
  ZORRptObject(int n, const ZORRptElemSpec designations[]);
  ZORRptObject(const ZORRptObject& other);
  ZORRptObject& operator=(const ZORRptObject& other);
  virtual ~ZORRptObject();

  // None for a plain record and for any inactive record.
  virtual OperationType GetType() const;
  // Converts the kind-1 designations of the record (ZORRptElemSpec::ConvertToJele).
  virtual void ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]);
  virtual void Dump(ZORKRMOutput& out) const;

  void Activate();
  void InActivate();

  // ---- the current report ----
  // Opens a new empty report with recording on; an open report is ended first.  1 when the
  // list cannot be allocated (no report is then open, recording is on).
  static int BeginReport();
  // Deletes every record and the report; recording off.  Nothing without a report.
  static void EndReport();
  static const ZORListPtrZORRptObject* GetCurrentReport();
  static int GetCurrentMode();
  static void SetCurrentMode(int mode);
  static long GetTraceMode();
  static void SetTraceMode(long level);
  static void DumpReport(ZORKRMOutput& out);
  static void sConvertToJele(int n, const int oldNumbers[], const int newNumbers[]);
  // The first active record of a list (null entries passed over) whose created element,
  // new element, or one of whose results has this number; null when none.
  static const ZORRptCreation* FindCreation(const ZORListPtrZORRptObject* list, int number);
  static const ZORRptAbsorption* FindAbsorption(const ZORListPtrZORRptObject* list, int number);
  static const ZORRptModification* FindModification(const ZORListPtrZORRptObject* list, int number);

  // ---- through the report graph ----
  static void ExportToGraph(const ZORListPtrZORRptObject* list);
  static void ImportFromGraph(ZORListPtrZORRptObject* list);
  static void SimplifyCurrentReport();
  static void FreezeReport();
  static void UnFreezeReport();
  static void FindFirst(const int& number, ZORRawCollint& out);
  static void FindLast(const int& number, ZORRawCollint& out);

  // ---- to the host's journal ----
  static void ExportToKRMJournal(ZORKRMJournalList* journal);

  // Process-wide state, zero when the library is loaded.
  static ZORListPtrZORRptObject* TheCurrentReport;
  static int TheCurrentMode;    // recording mode: records register while it is not 0
  static short _ReportFrozen;   // 1 while the report graph is held for queries
  static int _TraceOn;          // trace level of the glue: 1 or more prints

 protected:
  ZORRptElemSpec* _Elts = nullptr;  // owned deep copy; null when _NbElts is 0
  int _NbElts = 0;
  short _Active = 1;

 private:
  void copyElts(int n, const ZORRptElemSpec designations[]);
  void registerInReport();
};

class ZORRptDeletion : public ZORRptObject {
 public:
  ZORRptDeletion(int n, const ZORRptElemSpec deleted[]);
  ZORRptDeletion(const ZORRptDeletion&) = default;
  ZORRptDeletion& operator=(const ZORRptDeletion&) = default;
  ~ZORRptDeletion() override = default;

  OperationType GetType() const override;
  void Dump(ZORKRMOutput& out) const override;
  void GetDeletedElts(int& n, const ZORRptElemSpec*& designations) const;
};

class ZORRptAbsorption : public ZORRptObject {
 public:
  ZORRptAbsorption(const ZORRptElemSpec& newElt, int n, const ZORRptElemSpec absorbed[]);
  ZORRptAbsorption(const ZORRptAbsorption&) = default;
  ZORRptAbsorption& operator=(const ZORRptAbsorption&) = default;
  ~ZORRptAbsorption() override = default;

  OperationType GetType() const override;
  void ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) override;
  void Dump(ZORKRMOutput& out) const override;
  void GetNewElt(ZORRptElemSpec& out) const;
  void GetAbsorbedElts(int& n, const ZORRptElemSpec*& designations) const;

 private:
  ZORRptElemSpec _NewElt;
};

class ZORRptCreation : public ZORRptObject {
 public:
  ZORRptCreation(const ZORRptElemSpec& created, int n, const ZORRptElemSpec parents[], int info);
  ZORRptCreation(const ZORRptCreation&) = default;
  ZORRptCreation& operator=(const ZORRptCreation&) = default;
  ~ZORRptCreation() override = default;

  OperationType GetType() const override;
  void ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) override;
  void Dump(ZORKRMOutput& out) const override;
  void GetCreatedElt(ZORRptElemSpec& out) const;
  void GetConstructionElts(int& n, const ZORRptElemSpec*& designations) const;
  int GetInfoCsg() const;
  void SetInfoCsg(const int& info);

 private:
  ZORRptElemSpec _CreatedElt;
  int _InfoCsg;
};

class ZORRptModification : public ZORRptObject {
 public:
  ZORRptModification(const ZORRptElemSpec& old, int n, const ZORRptElemSpec results[]);
  ZORRptModification(const ZORRptModification&) = default;
  ZORRptModification& operator=(const ZORRptModification&) = default;
  ~ZORRptModification() override = default;

  OperationType GetType() const override;
  void ConvertToJele(int n, const int oldNumbers[], const int newNumbers[]) override;
  void Dump(ZORKRMOutput& out) const override;
  void GetOldElt(ZORRptElemSpec& out) const;
  void GetModifiedElts(int& n, const ZORRptElemSpec*& designations) const;

 private:
  ZORRptElemSpec _OldElt;
};
