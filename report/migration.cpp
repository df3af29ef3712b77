// Migration of the current report from work data base numbers to model element numbers
// (migrtj, migrtj2), and the purge of its edge records (purgetj).

#include <cstdint>
#include <limits>

#include "platform/cdb.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "report/boolreport.h"
#include "report/glue.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace {

// Record types as istere answers them.
constexpr I4 kDeletion = 1;
constexpr I4 kAbsorption = 2;
constexpr I4 kCreation = 3;
constexpr I4 kModification = 4;

// Element types and kinds of the records.
constexpr I4 kEdge = 3;
constexpr I4 kSupport = 5;
constexpr I4 kFace = 6;
constexpr I4 kModelKind = 0;
constexpr I4 kWorkKind = 1;

constexpr I4 kProxyStep = 100000000;
constexpr I4 kMaxMode = 21;       // the largest mode whose proxies fit 32 bits
constexpr I4 kGlueFailed = 256;   // IER of a failing glue routine
constexpr I4 kAbsorbedMark = 2;   // or-ed into the work-zone word of an absorbed model face
constexpr std::int8_t kZoneFlag = 0;
constexpr I4 kStaticWords = 20;   // 10 pairs

// Stages traced on failure.
constexpr I4 kStageType = 1;  // also the conversion of an absorbed face's model face
constexpr I4 kStageMode = 2;
constexpr I4 kStageDeletionCount = 5;
constexpr I4 kStageDeletionTable = 10;
constexpr I4 kStageDeleted = 15;
constexpr I4 kStageAbsorptionNew = 20;
constexpr I4 kStageAbsorptionTable = 25;
constexpr I4 kStageAbsorbed = 30;
constexpr I4 kStageCreated = 35;
constexpr I4 kStageCreationTable = 9040;
constexpr I4 kStageModificationOld = 40;  // also its table
constexpr I4 kStageListed = 45;           // a parent or a result
constexpr I4 kStageConvert = 50;

// Reference area of the conversion table; a table that outgrows it is a work table of the
// host's memory positioned against it.
alignas(8) I4 pairArea[kStaticWords];

// The (old number, new number) pairs of one record: old numbers in items 1 to capacity / 2,
// new numbers after them.  The work table, when one was needed, goes with the object.
class PairTable {
 public:
  PairTable() = default;
  PairTable(const PairTable&) = delete;
  PairTable& operator=(const PairTable&) = delete;
  ~PairTable() { release(); }

  // Room for `words` words, two per pair; false when the host refuses the table.
  bool reserve(I8 words) {
    if (words <= capacity_) return true;
    release();
    if (words > std::numeric_limits<I4>::max()) return false;
    I4 position = 0, handle = 0;
    if (altes(pairArea, 2, static_cast<I4>(words), position, handle) != 0) return false;
    position_ = position;
    handle_ = handle;
    capacity_ = static_cast<I4>(words);
    return true;
  }

  void clear() { count_ = 0; }

  void add(I4 oldNumber, I4 newNumber) {
    if (count_ >= capacity_ / 2) return;  // reserve() sized the table for the record
    ++count_;
    word(count_) = oldNumber;
    word(capacity_ / 2 + count_) = newNumber;
  }

  I4 count() const { return count_; }
  const I4* oldNumbers() { return &word(1); }
  const I4* newNumbers() { return &word(capacity_ / 2 + 1); }

 private:
  I4& word(I8 j) { return handle_ == 0 ? pairArea[j - 1] : blk::tableItem<I4>(pairArea, position_, j); }

  void release() {
    if (handle_ != 0) detes(handle_);
    handle_ = 0;
    position_ = 0;
    capacity_ = kStaticWords;
    count_ = 0;
  }

  I4 capacity_ = kStaticWords;
  I4 position_ = 0;
  I4 handle_ = 0;
  I4 count_ = 0;
};

bool isWorkFace(I4 kind, I4 type) { return kind == kWorkKind && type == kFace; }

class Migration {
 public:
  Migration(I4 mode, I4& ier) : mode_(mode), ier_(ier) {}

  I4 run() {
    ier_ = 0;
    if (mode_ < 1 || mode_ > kMaxMode) return fail(kStageMode, ier::kBadMode);
    I4 n = 0;
    istenb(n);
    for (I4 p = 1; p <= n; ++p)
      if (record(p) != 0) return 1;
    return 0;
  }

 private:
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    trace::failure(stage, "MIGRTJ ;");
    return 1;
  }

  // One record: its pairs collected, then the record converted or, when one of its absorbed
  // faces has no model face, inactivated.  Records added for it are inactivated with it, and
  // when it fails.
  I4 record(I4 p) {
    pairs_.clear();
    remove_ = false;
    I4 before = 0;
    istenb(before);
    I4 type = 0, e = 0;
    if (istere(p, type, e) != 0) return fail(kStageType, kGlueFailed);
    I4 rc = 0;
    switch (type) {
      case kDeletion: rc = deletion(p); break;
      case kAbsorption: rc = absorption(p); break;
      case kCreation: rc = creation(p); break;
      case kModification: rc = modification(p); break;
      default: return 0;
    }
    if (rc != 0) {
      withdrawAddedAfter(before);
      return 1;
    }
    if (remove_) {
      rt::writeFree(6, {" MIGRTJ :: EFFACEMENT DU REPORT"});
      withdrawAddedAfter(before);
      if (istefo(p, e) != 0) return fail(kStageConvert, kGlueFailed);
      return 0;
    }
    if (pairs_.count() > 0 && istecv(p, pairs_.count(), pairs_.oldNumbers(), pairs_.newNumbers(), e) != 0)
      return fail(kStageConvert, kGlueFailed);
    return 0;
  }

  void withdrawAddedAfter(I4 before) {
    I4 now = 0, e = 0;
    istenb(now);
    for (I4 q = before + 1; q <= now; ++q) istefo(q, e);
  }

  // ---- numbers of work records ----

  // FAC record x, or null when it lies outside the table (or its proxy outside 32 bits).
  const FacRecord* face(I4 x) const {
    if (!wb::exists(Entity::FAC, x) || I8(x) + I8(kProxyStep) * mode_ > std::numeric_limits<I4>::max())
      return nullptr;
    return &wb::fac(x);
  }
  I4 proxy(I4 x) const { return x + kProxyStep * mode_; }

  // The model face written for work face x, else the one it was loaded from, else its proxy.
  bool resultFace(I4 x, I4& number) const {
    const FacRecord* f = face(x);
    if (f == nullptr) return false;
    number = f->IFJEL != 0 ? f->IFJEL : f->IFJELO != 0 ? f->IFJELO : proxy(x);
    return true;
  }
  // The model face work face x was loaded from, else its proxy.
  bool originFace(I4 x, I4& number) const {
    const FacRecord* f = face(x);
    if (f == nullptr) return false;
    number = f->IFJELO != 0 ? f->IFJELO : proxy(x);
    return true;
  }
  // What a deleted work element of a type becomes: a support its model support, a face as
  // a result face, anything else nothing (0).
  bool deletedNumber(I4 type, I4 x, I4& number) const {
    number = 0;
    if (type == kFace) return resultFace(x, number);
    if (type != kSupport) return true;
    if (!wb::exists(Entity::FON, x)) return false;
    number = wb::fon(x).ISJEL;
    return true;
  }

  // ---- the four record types ----

  I4 deletion(I4 p) {
    I4 count = 0, e = 0;
    if (isterd0(p, count, e) != 0) return fail(kStageDeletionCount, kGlueFailed);
    if (!pairs_.reserve(2 * I8(count))) return fail(kStageDeletionTable, ier::kAllocationRefused);
    for (I4 i = 1; i <= count; ++i) {
      I4 kind = 0, type = 0, x = 0, number = 0;
      if (isterd1(p, i, kind, type, x, e) != 0) return fail(kStageDeleted, kGlueFailed);
      if (kind != kWorkKind) continue;
      if (!deletedNumber(type, x, number)) return fail(kStageDeleted, ier::kIndexOutOfRange);
      pairs_.add(x, number);
    }
    return 0;
  }

  // A work face merged into a new one: both take their proxies; the model face the absorbed
  // one was loaded from is absorbed into its proxy, the proxy of the new one into the model
  // face written for it.
  I4 absorption(I4 p) {
    I4 count = 0, kind = 0, type = 0, x = 0, e = 0;
    if (istera0(p, count, kind, type, x, e) != 0) return fail(kStageAbsorptionNew, kGlueFailed);
    const bool newIsWorkFace = isWorkFace(kind, type);
    const I4 merged = x;
    if (newIsWorkFace) {
      const FacRecord* f = face(merged);
      if (f == nullptr) return fail(kStageAbsorptionNew, ier::kIndexOutOfRange);
      const I4 written = f->IFJEL, mergedProxy = proxy(merged);
      if (written != 0 && istesu(kModelKind, kFace, written, 1, &mergedProxy, 0, e) != 0)
        return fail(kStageAbsorptionNew, kGlueFailed);
    }
    if (!pairs_.reserve(2 * I8(count) + 2)) return fail(kStageAbsorptionTable, ier::kAllocationRefused);
    if (newIsWorkFace) pairs_.add(merged, proxy(merged));
    for (I4 i = 1; i <= count; ++i) {
      if (istera1(p, i, kind, type, x, e) != 0) return fail(kStageAbsorbed, kGlueFailed);
      if (!isWorkFace(kind, type)) continue;
      const FacRecord* f = face(x);
      if (f == nullptr) return fail(kStageAbsorbed, ier::kIndexOutOfRange);
      const I4 origin = f->IFJELO, absorbedProxy = proxy(x);
      if (origin == 0) {
        rt::writeFree(6, {"MIGRTJ ELEMENT INEXISTANT DS MDL", x});
        remove_ = true;
        continue;
      }
      pairs_.add(x, absorbedProxy);
      I4 pointer = 0;
      if (giucnz(origin, pointer, e) != 0) return fail(kStageType, e != 0 ? e : ier::kMissingOrWrongType);
      I4 word = 0;
      lecztr(pointer, word);
      modztr(pointer, kZoneFlag, word | kAbsorbedMark);
      if (istesu(kModelKind, kFace, absorbedProxy, 1, &origin, 0, e) != 0) return fail(kStageAbsorbed, kGlueFailed);
    }
    return 0;
  }

  I4 creation(I4 p) {
    I4 kind = 0, type = 0, x = 0, info = 0, count = 0, e = 0, number = 0;
    if (isterc0(p, kind, type, x, info, count, e) != 0) return fail(kStageCreated, kGlueFailed);
    if (!pairs_.reserve(2 * I8(count) + 2)) return fail(kStageCreationTable, ier::kAllocationRefused);
    if (isWorkFace(kind, type)) {
      if (!resultFace(x, number)) return fail(kStageCreated, ier::kIndexOutOfRange);
      pairs_.add(x, number);
    }
    for (I4 i = 1; i <= count; ++i) {
      if (isterc1(p, i, kind, type, x, e) != 0) return fail(kStageListed, kGlueFailed);
      if (!isWorkFace(kind, type)) continue;
      if (!resultFace(x, number)) return fail(kStageListed, ier::kIndexOutOfRange);
      pairs_.add(x, number);
    }
    return 0;
  }

  I4 modification(I4 p) {
    I4 count = 0, kind = 0, type = 0, x = 0, e = 0, number = 0;
    if (isterm0(p, count, kind, type, x, e) != 0) return fail(kStageModificationOld, kGlueFailed);
    if (!pairs_.reserve(2 * I8(count) + 2)) return fail(kStageModificationOld, ier::kAllocationRefused);
    if (isWorkFace(kind, type)) {
      if (!originFace(x, number)) return fail(kStageModificationOld, ier::kIndexOutOfRange);
      pairs_.add(x, number);
    }
    for (I4 i = 1; i <= count; ++i) {
      if (isterm1(p, i, kind, type, x, e) != 0) return fail(kStageListed, kGlueFailed);
      if (!isWorkFace(kind, type)) continue;
      if (!resultFace(x, number)) return fail(kStageListed, ier::kIndexOutOfRange);
      pairs_.add(x, number);
    }
    return 0;
  }

  const I4 mode_;
  I4& ier_;
  PairTable pairs_;
  bool remove_ = false;
};

}  // namespace

extern "C" {

I4 migrtj2(cI mode, I ier) {
  const I4 m = mode;
  return Migration(m, ier).run();
}

I4 migrtj(I ier) { return Migration(1, ier).run(); }

I4 purgetj(I ier) {
  ier = 0;
  I4 n = 0;
  istenb(n);
  for (I4 p = 1; p <= n; ++p) {
    I4 kind = 0, type = 0, number = 0, e = 0;
    if (isterli(p, 1, kind, type, number, e) != 0 || type != kEdge) continue;
    if (istefo(p, e) != 0) {
      ier = e != 0 ? e : kGlueFailed;
      trace::failure(trace::stepHundred(2, ier), "PURGETJ ;");
      return 1;
    }
  }
  return 0;
}

}  // extern "C"
