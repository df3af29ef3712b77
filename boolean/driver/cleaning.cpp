// The cleaning operator (iss043, iss443): one model solid loaded, repaired by the cleaning
// passes at the clean tolerance and, when a pass changed it, written anew through phase 5
// and reloaded, with its faces linked to the ones they replace (iss049).  getenvnum reads
// a number from the environment.
//
// Beyond the bare steps:
// - the clean tolerance comes only from a positive finite value (the argument, or the
//   environment's text read as a number); anything else, a text that holds no number
//   included, leaves TOL(1);
// - the face repair goes back one face after a repair that may have removed the face at
//   most as many times as FAC holds records; after that the walk goes on after the face;
// - a failure once phase 5 wrote the new solid erases it with what phase 5 made for it:
//   before the reload the work records get their former elements back, after it the work
//   data base is emptied (VOL 0);
// - the bracket sofmod opened is closed on every way out.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "boolean/driver/cleaning.h"
#include "boolean/driver/driver.h"
#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "booltools/booltools.h"
#include "elements/registry.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/report.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/copy.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"


namespace {

constexpr char kToleranceVariable[] = "ExportK7CleanTolerance";
constexpr I4 kToleranceVariableLength = 22;
constexpr I4 kKindInteger = 1, kKindDouble = 2;
constexpr I4 kLoadTries = 3;
constexpr I4 kLargerTolerance = 15;  // the load may succeed at a larger tolerance
constexpr I4 kLoadMode = 2, kReloadMode = 3;
constexpr I4 kAsksConsolidation = -1;
constexpr I4 kTestOnly = -1;  // iss507's IER on entry
constexpr I4 kEmptied = 142;
constexpr I4 kRemoved = 1;  // istfaxt: the face may be gone
constexpr I4 kPlane = 4;
constexpr I4 kCanonicalZone = 51, kRecordZone = 2;
constexpr I4 kCanonicalWords = 14;  // the words vercan may write
constexpr I4 kLinkCapacity = 100;

// steps of the failure table
constexpr I4 kStepLoad = 1, kStepConsolidate = 2, kStepCheck22 = 3, kStepCheck23 = 4, kStepIss044 = 5,
             kStepPhase5 = 7, kStepIss045 = 9, kStepSofmod = 11, kStepRecgeo = 12, kStepSolid = 13,
             kStepIss046 = 14, kStepCapping = 16, kStepIss048 = 17, kStepEmptied = 18, kStepLinks1 = 19,
             kStepLinks2 = 20;

I4 orMissing(I4 e) { return e != 0 ? e : ier::kMissingOrWrongType; }

constexpr std::int8_t kTrue = -1, kFalse = 0;  // logicals
bool truth(std::int8_t l) { return (l & 1) != 0; }

// The clean tolerance of a value asked for.
R8 cleanTolerance(R8 v) {
  const R8 tol1 = blk::TOL(1);
  if (!std::isfinite(v) || !(v > 0)) return tol1;
  return std::min(v, tol1);
}

// The operator's state, kept between calls as the host's own routines keep theirs.
struct OperatorState {
  WorkAreaBlock block{};
  FaceLinkList links[2]{};
  I4 newFaces[kLinkCapacity]{};
  I4 oldFaces[kLinkCapacity]{};
  I4 changed = 0;
};
OperatorState& operatorState() {
  static OperatorState s;
  return s;
}

class Cleaning {
 public:
  Cleaning(I4 solid, I4& vol, I4& newSolid, I4 mode, I4 phase4)
      : solid_(solid), vol_(vol), newSolid_(newSolid), mode_(mode), phase4_(phase4) {}

  void run(R8 asked, I4& ier) {
    // 1
    vol_ = 0;
    newSolid_ = 0;
    s_.changed = 0;
    s_.block.reset();
    for (WorkArea& a : s_.block.area) a.count = 0;
    savedModel_ = blk::currentModel();
    for (FaceLinkList& l : s_.links) l = FaceLinkList{0, 0, kLinkCapacity, 0};
    // 2
    ct_ = cleanTolerance(asked);
    const End end = steps();
    // 13
    if (end.step != 0) {
      trace::failure(trace::stepHundred(end.step, end.ier), "ISS043;");
      if (written_) undoRewrite();
    }
    if (sofmodDue_) sogmod();
    blk::currentModel() = savedModel_;
    s_.block.release();
    for (FaceLinkList& l : s_.links) {
      if (l.handle != 0) detes(l.handle);
      l = FaceLinkList{0, 0, kLinkCapacity, 0};
    }
    ier = end.ier;
  }

 private:
  struct End {
    I4 step = 0;
    I4 ier = 0;
  };

  End steps() {
    // 3
    istini();
    // 4
    R8 loadTolerance = blk::TOL(1);
    for (I4 attempt = 1;; ++attempt) {
      I4 status = 0;
      if (istchw(solid_, 0, nullptr, vol_, kLoadMode, loadTolerance, status) != 0 && status == 0)
        status = ier::kMissingOrWrongType;
      if (status == 0) break;
      if (status != kLargerTolerance || attempt == kLoadTries) {
        vol_ = 0;  // nothing loaded
        return {kStepLoad, status};
      }
      loadTolerance *= 2;
    }
    if (End f = check(true); f.step != 0) return f;
    // 5
    if (End f = capping(); f.step != 0) return f;
    // 6, 7
    I4 changed = 0, e = 0;
    iss044(vol_, changed, e);
    if (e != 0) return {kStepIss044, e};
    if (changed > 0) s_.changed = 1;
    iss045(vol_, changed, e);
    if (e != 0) return {kStepIss045, e};
    if (changed > 0) s_.changed = 1;
    // 8
    if (End f = faceRepair(); f.step != 0) return f;
    // 9
    iss048(vol_, changed, e);
    if (e != 0) return {kStepIss048, e};
    if (changed == 1) s_.changed = 1;
    // 10
    supportCleanUp();
    // 11
    if (s_.changed == 0) return {};
    // 12
    return rewrite();
  }

  // istch23 on the loaded volume, with the consolidation it asks for.
  End check(bool firstLoad) {
    I4 e = 0;
    istch23(vol_, e);
    if (e == kAsksConsolidation) {
      I4 c = 0;
      if (firstLoad) {
        I4 changed = 0;
        if (istch34(vol_, changed, c) != 0 || c != 0) return {kStepConsolidate, orMissing(c)};
        s_.changed = 1;
      } else if (istch3(vol_, c) != 0 || c != 0) {
        return {kStepConsolidate, orMissing(c)};
      }
      c = 0;
      if (istch22(vol_, c) != 0 || c != 0) return {kStepCheck22, orMissing(c)};
    } else if (e != 0) {
      return {kStepCheck23, e};
    }
    return {};
  }

  End capping() {
    const R8 tol1 = blk::TOL(1);
    I4 dom = 0, f = 0;
    for (I4 n = 0; isblvf(vol_, dom, f, f) == 0 && f > 0 && n <= wb::facTable().NBX; ++n) {
      std::int8_t ok = kTrue;
      I4 e = kTestOnly;
      iss507(f, tol1, ok, e);
      if (truth(ok)) continue;
      for (int call = 2; call <= 3; ++call) {
        ok = kTrue;
        e = 0;
        iss507(f, tol1, ok, e);
        if (e != 0) return {kStepCapping, e};
        if (truth(ok)) {
          s_.changed = 1;
          break;
        }
      }
    }
    return {};
  }

  End faceRepair() {
    cleaning::FaceWalk walk(vol_);
    I4 f = 0;
    while (walk.next(f)) {
      I4 status = 0, e = 0;
      istfaxt(f, ct_, status, e);
      if (e == 0) {
        if (status == kRemoved) {
          s_.changed = 1;
          const bool gone = !wb::exists(Entity::FAC, f) || wb::fac(f).I4FSUI < 0;
          if (gone || walk.resumptions() < wb::facTable().NBX) walk.resumeAfterPrevious();
        } else if (status == 2 || status == 3) {
          s_.changed = 1;
        }
        continue;
      }
      if (e == kEmptied && wb::vol(vol_).I4VPR == 0) return {kStepEmptied, kEmptied};
    }
    return {};
  }

  // The surfaces whose canonical description does not fit their grid lose it.
  void supportCleanUp() {
    constexpr I4 kFixed = 64;
    I4 fixed[kFixed];
    work::Words copy(fixed, kFixed);
    for (I4 k = 1; k <= wb::fonTable().NBX; ++k) {
      I4 pointer = 0, e = 0, type = 0, subtype = 0;
      if (giucnz(wb::fon(k).ISJEL, pointer, e) != 0) continue;
      lectyp(pointer, type, subtype);
      if (type == elemtype::kIndirection) type = subtype;
      if (type == kPlane) continue;
      I4 a51 = 0, l51 = 0, a2 = 0, l2 = 0;
      if (adres1(pointer, kCanonicalZone, a51, l51) != 0 || adres1(pointer, kRecordZone, a2, l2) != 0) continue;
      if (l51 <= 0 || l2 <= 0) continue;
      // vercan writes into the description it checks: it checks a copy
      const I4 words = std::max(l51, kCanonicalWords);
      if (!copy.reserve(2 * words)) continue;
      std::memset(copy.data(), 0, std::size_t(words) * 8);
      work::copyBytes(blk::zoneStart(a51), I8(l51) * 8, copy.data());
      if (vercan(blk::zoneStart(a2), copy.data(), e) == 1) supdes(pointer, kCanonicalZone, 0, e);
    }
  }

  End rewrite() {
    // 12.1
    I4 pointer = 0, e = 0;
    if (giucnz(solid_, pointer, e) != 0) return {kStepSolid, orMissing(e)};
    I4 model = savedModel_;
    if (rececc(pointer, model) != 0) model = savedModel_;
    if ((lelfan(pointer) & 1) != 0) {
      if (sofmod(e) != 0) return {kStepSofmod, orMissing(e)};
      sofmodDue_ = true;
      I4 geometryModel = 0;
      if (recgeo(model, geometryModel) != 0) return {kStepRecgeo, ier::kMissingOrWrongType};
      model = geometryModel;
    }
    // 12.2
    blk::currentModel() = model;
    std::uint64_t options[2] = {0, 0};
    I4 volumes[1] = {vol_};
    ResultCounts counts{1, 0, 0};
    const I4 code = 0;
    e = 0;
    iss500(&vol_, 1, &vol_, 0, code, options, volumes, counts, phase4_, mode_ == 1 ? kTrue : kFalse,
           s_.block, e);
    if (sofmodDue_) {
      sogmod();
      sofmodDue_ = false;
    }
    if (e != 0) return {kStepPhase5, e};
    // 12.3
    newSolid_ = wb::vol(vol_).IVJEL;
    written_ = newSolid_ > 0 && newSolid_ != solid_;
    // 12.4
    iss046(vol_, 0, e);
    if (e != 0) return {kStepIss046, e};
    iss049(vol_, 1, s_.newFaces, s_.oldFaces, s_.links, e);
    if (e != 0) return {kStepLinks1, e};
    // 12.5
    istdel();
    istini();
    reloaded_ = true;
    I4 v = 0;
    e = 0;
    if (istchx(newSolid_, 0, nullptr, v, kReloadMode, e) != 0 && e == 0) e = ier::kMissingOrWrongType;
    vol_ = v;
    if (e != 0) return {kStepLoad, e};
    if (End f = check(false); f.step != 0) return f;
    // 12.6
    iss049(vol_, 2, s_.newFaces, s_.oldFaces, s_.links, e);
    if (e != 0) return {kStepLinks2, e};
    return {};
  }

  // The new solid and what phase 5 made for it erased.
  void undoRewrite() {
    I4 pointer = 0, e = 0;
    if (giucnz(newSolid_, pointer, e) == 0) mbueff(pointer, e);
    if (reloaded_) {
      // the records of the reload are no one's: the base is emptied before the erasure
      istdel();
      istini();
      vol_ = 0;
    } else if (wb::exists(Entity::VOL, vol_)) {
      wb::vol(vol_).IVJEL = wb::vol(vol_).IVJELO;
    }
    rs::createdErase(0, s_.block(3));
    newSolid_ = 0;
  }

  OperatorState& s_ = operatorState();
  const I4 solid_;
  I4& vol_;
  I4& newSolid_;
  const I4 mode_, phase4_;
  R8 ct_ = 0;
  I4 savedModel_ = 0;
  bool sofmodDue_ = false;
  bool written_ = false;
  bool reloaded_ = false;
};

// ---- iss049 ----

class FaceLinks {
 public:
  FaceLinks(I4 vol, I4* newList, I4* oldList, FaceLinkList* lists, I4& ier)
      : vol_(vol), newList_(newList), oldList_(oldList), lists_(lists), ier_(ier) {}

  void run(I4 mode) {
    ier_ = 0;
    if (mode == 1) {
      collect();
    } else if (mode == 2) {
      relink();
    } else {
      fail(1, 1);
    }
  }

 private:
  void fail(I4 step, I4 code) {
    ier_ = code;
    trace::failure(trace::stepHundred(step, ier_), "ISS049;");
  }

  static I4& entry(I4* array, const FaceLinkList& l, I4 k) { return array[l.start + k - 1]; }

  // Room for one entry more: a full list doubled.
  bool grow(I4* array, FaceLinkList& l) {
    if (l.count < l.capacity) return true;
    const I4 capacity = std::max(2 * l.capacity, 1);
    const bool own = l.handle != 0;
    I4 start = own ? l.start + 1 : 0, handle = l.handle;
    if (altes(array, 2, capacity, start, handle) != 0) return false;
    const I4 oldStart = l.start;
    l.handle = handle;
    l.start = start - 1;
    l.capacity = capacity;
    if (!own && l.count > 0) work::copyBytes(array + oldStart, I8(l.count) * 4, array + l.start);
    return true;
  }

  void collect() {
    const VolRecord& v = wb::vol(vol_);
    if (v.IVJELO == v.IVJEL || v.IVJELO <= 0) {
      trace::failure(2, "ISS049;");
      return;
    }
    lists_[0].count = lists_[1].count = 0;
    I4 dom = 0, f = 0;
    for (I4 n = 0; isblvf(vol_, dom, f, f) == 0 && f > 0 && n <= wb::facTable().NBX; ++n) {
      const FacRecord& r = wb::fac(f);
      if (r.IFJEL <= 0 || r.IFJELO <= 0 || r.IFJEL == r.IFJELO) continue;
      if (!grow(newList_, lists_[0])) return fail(3, ier::kAllocationRefused);
      if (!grow(oldList_, lists_[1])) return fail(4, ier::kAllocationRefused);
      entry(newList_, lists_[0], ++lists_[0].count) = r.IFJEL;
      entry(oldList_, lists_[1], ++lists_[1].count) = r.IFJELO;
    }
  }

  void relink() {
    const I4 n = std::min(lists_[0].count, lists_[1].count);
    for (I4 k = 1; k <= n; ++k) {
      I4 pointer = 0, e = 0;
      if (giucnz(entry(newList_, lists_[0], k), pointer, e) != 0) continue;
      modztr(pointer, 0, k);
    }
    I4 dom = 0, f = 0;
    for (I4 m = 0; isblvf(vol_, dom, f, f) == 0 && f > 0 && m <= wb::facTable().NBX; ++m) {
      I4 pointer = 0, e = 0, k = 0;
      if (giucnz(wb::fac(f).IFJEL, pointer, e) != 0) continue;
      lecztr(pointer, k);
      if (k >= 1 && k <= n) wb::fac(f).IFJELO = entry(oldList_, lists_[1], k);
    }
  }

  I4 vol_;
  I4* newList_;
  I4* oldList_;
  FaceLinkList* lists_;
  I4& ier_;
};

}  // namespace

I4 iss043(cI solid, I vol, I newSolid, cI mode, cI phase4, I ier) {
  I4 found = 0, unusedInteger = 0;
  R8 value = std::numeric_limits<R8>::quiet_NaN();  // stays so when the text holds no number
  getenvnum(kToleranceVariable, kToleranceVariableLength, kKindDouble, found, unusedInteger, value);
  if (found == 0) value = 0;
  Cleaning(solid, vol, newSolid, mode, phase4).run(value, ier);
  return 0;
}

I4 iss443(cI solid, I vol, I newSolid, cR tolerance, cI mode, cI phase4, I ier) {
  Cleaning(solid, vol, newSolid, mode, phase4).run(tolerance, ier);
  return 0;
}

void getenvnum(const char* name, cI len, cI kind, I found, I intValue, R dblValue) {
  found = 0;
  if (name == nullptr || len < 0) return;
  const std::string buffer(name, std::size_t(len));
  const char* text = ZORGetEnv(buffer.c_str());
  if (text == nullptr) return;
  found = 1;
  const ZORUnicodeString value(text);
  if (kind == kKindInteger) {
    value.ConvertToNum(&intValue, "%d");
  } else if (kind == kKindDouble) {
    value.ConvertToNum(&dblValue, "%le");
  }
}

void iss049(cI vol, cI mode, I4* newList, I4* oldList, FaceLinkList* lists, I ier) {
  FaceLinks(vol, newList, oldList, lists, ier).run(mode);
}
