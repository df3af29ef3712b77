// The host's report platform: collections, hash table, environment reader, string class,
// output stream, library declaration, geometric objects and their binder, and the journal.
//
// C++ interfaces (the library's report layer calls them as C++).  The collections hold
// void* and know nothing of what they point to; they never delete a pointee.  Positions
// are counted from 1.  Everything the library uses while it is being loaded (ZORGetEnv,
// ZORKRMDeclareLibraryLoading, ZORHashTable) works during static initialisation.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

// ---- pointer collection ----
class ZORRawCollPV {
 public:
  explicit ZORRawCollPV(I4 initialSize = 0);  // initialSize null entries
  ZORRawCollPV(const ZORRawCollPV& other);    // copies the pointers, not the pointees
  ZORRawCollPV& operator=(const ZORRawCollPV& other);
  ~ZORRawCollPV();

  I4 Size() const;
  void*& operator[](I4 position);  // 1 .. Size()
  void* operator[](I4 position) const;
  void Append(void* p);            // null pointers may be appended
  I4 RemoveValue(void* p);         // first entry equal to p: 1 when removed, 0 when absent
  I4 Locate(void* p, I4 start = 1) const;  // first position >= start holding p, 0 when none
  void RemoveNulls();
  // Keeps the first copy of each pointer, in order; the dropped entries are appended to
  // *removed when it is given.
  void RemoveDuplicates(ZORRawCollPV* removed = nullptr);
  void RemoveAll();

 private:
  std::vector<void*> _Items;
};

// ---- integer collection ----
class ZORRawCollint {
 public:
  ZORRawCollint();
  I4 Size() const;
  I4& operator[](I4 position);  // 1 .. Size()
  I4 operator[](I4 position) const;
  void Append(I4 value);
  void RemoveAll();

 private:
  std::vector<I4> _Items;
};

// ---- hash table of entries keyed by an integer ----
using ZORHashFn = I4 (*)(const void* entry);                 // the entry's key
using ZORCompareFn = I4 (*)(const void* a, const void* b);  // 0 when a and b are the same entry

class ZORHashCodeIter;

// An entry lies in bucket ((key % buckets) + buckets) % buckets; iteration runs through
// buckets 0 .. buckets - 1, each in insertion order.  The table must not change while an
// iterator walks it.
class ZORHashTable {
 public:
  ZORHashTable(ZORHashFn hash, ZORCompareFn compare, I4 buckets);  // fewer than 1 bucket: 1
  ZORHashTable(const ZORHashTable&) = delete;
  ZORHashTable& operator=(const ZORHashTable&) = delete;
  ~ZORHashTable();  // frees the buckets; never deletes an entry

  void* KeyLocate(I4 key) const;  // first entry of bucket(key) whose hash is key; null when none
  // First entry of bucket(hash(probe)) that compare(probe, entry) finds equal; null when none.
  // The probe need not be in the table.
  void* Locate(const void* probe) const;
  I4 Insert(void* entry);  // 1 (not inserted) for null or when an equal entry is there, else 0
  I4 Remove(void* entry);  // removes the entry compare() finds equal: 1 when removed
  void RemoveAll();        // entries untouched
  // Empties the table, then calls destroy on every former entry in iteration order.
  void ApplyDelete(void (*destroy)(void* entry));
  I4 Size() const;
  I4 Buckets() const;
  void* operator[](const ZORHashCodeIter& it) const;  // the entry it stands on; null past the end

 private:
  friend class ZORHashCodeIter;
  I4 bucketOf(I4 key) const;
  ZORHashFn _Hash;
  ZORCompareFn _Compare;
  std::vector<std::vector<void*>> _Buckets;
  I4 _Size = 0;
};

class ZORHashCodeIter {
 public:
  explicit ZORHashCodeIter(const ZORHashTable& table);  // stands on the first entry
  void Reset();
  bool More() const;  // true while it stands on an entry
  void Next();

 private:
  friend class ZORHashTable;
  void settle();  // moves forward to the next entry from (bucket, index)
  const ZORHashTable* _Table;
  std::size_t _Bucket = 0;
  std::size_t _Index = 0;
};

// ---- environment reader ----
// The variable's text (zero-terminated, valid until the next call), or null when it is not
// set.  Test overrides come first (zor::test::setEnv, unsetEnv), then the process
// environment.  An empty value is an empty text.
const char* ZORGetEnv(const char* name);

// ---- string class ----
class ZORUnicodeString {
 public:
  ZORUnicodeString(const char* text);  // NOLINT(google-explicit-constructor): zero-terminated
  // "%d": a decimal I4 (leading blanks, optional sign, digits) into *(I4*)value;
  // "%le": a double as strtod reads it into *(R8*)value.  1 when a number was read, else 0
  // and *value untouched; any other format answers 0.
  I4 ConvertToNum(void* value, const char* format) const;

 private:
  std::string _Text;
};

// ---- output stream of the report dumps ----
// Writes through rt::put on a unit, or appends to a caller's buffer.  Adds nothing of its
// own: no line ends, no padding.
class ZORKRMOutput {
 public:
  explicit ZORKRMOutput(I4 unit = 6);
  explicit ZORKRMOutput(std::string& buffer);
  ZORKRMOutput& operator<<(const char* text);  // up to the terminating zero; null writes nothing
  ZORKRMOutput& operator<<(long value);        // decimal
  ZORKRMOutput& operator<<(short value);       // decimal
  ZORKRMOutput& operator<<(char c);            // one byte, the byte 0 included

 private:
  void emit(const char* text, std::size_t length);
  I4 _Unit;
  std::string* _Buffer;
};

// ---- library declaration to the mathematics base ----
// Records the number; answers the number of declarations made so far.
I4 ZORKRMDeclareLibraryLoading(I4 libraryNumber);

// ---- geometric objects ----
class ZORBaseUnknown {  // operation slots in this order
 public:
  ZORBaseUnknown() = default;
  ZORBaseUnknown(const ZORBaseUnknown&) = delete;
  ZORBaseUnknown& operator=(const ZORBaseUnknown&) = delete;
  virtual I4 QueryInterface(const char* interfaceName, void** object) = 0;
  virtual I4 AddRef() = 0;
  virtual I4 Release() = 0;  // gives a reference back; the object goes with its last one

 protected:
  virtual ~ZORBaseUnknown();
};

// The host object of one model element.
class ZORGeometry : public ZORBaseUnknown {
 public:
  static const char* ClassName();  // "ZORGeometry": the interface name given to the binder
  I4 ElementNumber() const;
  // 0 and the object itself (with a new reference) for "ZORGeometry" and "ZORBaseUnknown";
  // else 1 and null.
  I4 QueryInterface(const char* interfaceName, void** object) override;
  I4 AddRef() override;   // answers the new count
  I4 Release() override;  // answers the new count; at 0 the object is destroyed

 protected:
  explicit ZORGeometry(I4 elementNumber);
  ~ZORGeometry() override;

 private:
  I4 _ElementNumber;
  I4 _References = 0;
};

// The host object of a model element seen through an interface, holding one new reference
// that the caller gives back with Release.  Null when the element has none, when the
// interface name is not ZORGeometry::ClassName() or when mode is not 1.  Binding a number
// again while its object lives gives the same object.
ZORBaseUnknown* ZORIVABindInterface(I4 elementNumber, const char* interfaceName, I4 mode);

// ---- list of geometric objects ----
class ZORListPtrZORGeometry {
 public:
  ZORListPtrZORGeometry();
  ZORListPtrZORGeometry(const ZORListPtrZORGeometry&) = delete;
  ZORListPtrZORGeometry& operator=(const ZORListPtrZORGeometry&) = delete;
  ~ZORListPtrZORGeometry();  // frees the list only; the objects are not released
  void Append(ZORGeometry* g);
  I4 Size() const;
  ZORGeometry* operator[](I4 position) const;  // 1 .. Size()

 private:
  std::vector<ZORGeometry*> _Items;
};

// ---- journal ----
enum ZORKRMJournal : I4 {
  ZORKRMJournalCreation = 21,
  ZORKRMJournalModifiedOne = 23,
  ZORKRMJournalModifiedMany = 24,
  ZORKRMJournalAbsorption = 25,
  ZORKRMJournalDeletion = 26
};

struct ZORKRMJournalInfo;  // opaque

class ZORKRMJournalList {
 public:
  // Records one entry: the type and the element number of every object, in list order.
  // The lists are read during the call only; no reference is taken.
  void Report(ZORKRMJournal type, const ZORListPtrZORGeometry& first,
              const ZORListPtrZORGeometry& second, ZORKRMJournalInfo* info);

  struct Entry {
    I4 type;
    std::vector<I4> first, second;
    bool infoWasNull;
  };
  const std::vector<Entry>& Entries() const;
  void Clear();

 private:
  std::vector<Entry> _Entries;
};
