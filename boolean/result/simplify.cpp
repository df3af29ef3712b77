// Simplification of a solid (isim77, and isim07, the entry without tolerance that only
// refuses): the solid loaded, the faces of the caller's groups joined onto merged supports
// (isim08, isim02; the surfaces of degenerate faces first in the degenerate-face mode,
// isim09), the local repairs run on its faces, the solid rewritten through phase 5 and the
// caller told which new face stands for each listed face.
//
// Runs: run 1 joins; run 2, after a failed phase 5, loads again and rewrites without
// joining.  A successful call whose repairs asked for it (istfaxt result 3) is made once
// more on the solid it produced (the redo).  Pass states of the repair walk: 0 the faces on
// planes where no point can be placed, 1 every face, 2 a face of pass 1 asked for another
// walk, 3 that walk; the state belongs to the call.  Work areas: the ten of phase 5's
// block; area 1 the zone image, then the group heads and the record buffer of isim09,
// area 2 the record buffer of isim02, areas 3 to 10 the block lent to iss503.
//
// Beyond the bare steps:
// - A failure once phase 5 has written the new solid (the work-zone writes, the mapping,
//   the attributes) erases that solid again (soxeff: the volume and what only it uses) and
//   puts MAP back as it was at the run's start: the model holds the one solid ELEM names.
// - A solid of type 254 whose zone 2 would list more parts than its 16-bit count holds is
//   refused (IER 250, stage 23) rather than written with a wrapped count.
// - A negative or non-finite TOL counts as 0 (TOL(1)).
// - A face without a former model face takes no part in the mapping, and neither does one
//   whose work-zone value is not its own position in FACES (the degenerate-face mode's 1
//   stays on the unlisted faces and would otherwise name position 1).
// - A failed call, and the plain run after a failed phase 5, erase the surfaces the joining
//   made that no element uses.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "boolean/driver/driver.h"
#include "boolean/result/joinblock.h"
#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "boolean/result/simplify.h"
#include "boolean/result/workareas.h"
#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "elements/erasure.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kDegenerateMode = -666;
constexpr I4 kFixedEntries = 100;     // MAP copy and degenerate-face tables held in place
constexpr I4 kImageMinimum = 200;     // words of the zone image's area
constexpr I4 kEmptyBlockStep = -5;    // the step word of the zone image's one block
constexpr I4 kTooManyParts = 250;     // a count beyond the image's 16-bit field
constexpr I4 kVanished = 142;
constexpr I4 kNoPoint = 142;          // istppu: no point can be placed in the face
constexpr I4 kNotJoinedLow = -5, kNotJoinedHigh = -2;
constexpr I4 kLoadOptions = 3;        // curve pieces and sharpness codes

bool deleted(I4 f) { return wb::fac(f).I4FSUI < 0; }

class Simplify : rs::Failure {
 public:
  Simplify(I4& elem, I4 n, const I4* faces, const I4* groups, R8 tol, I4* map)
      : elem_(elem), n_(std::max(n, 0)), faces_(faces), groups_(groups), tol_(tol), map_(map),
        mapCopy_(mapFixed_, kFixedEntries), savedFind_(findFixed_, kFixedEntries),
        handled_(handledFixed_, kFixedEntries), collected_(collectedFixed_, kFixedEntries) {}

  void run(I4& ier) {
    degenerate_ = ier == kDegenerateMode;
    ier = 0;
    models_[0] = blk::currentModel();
    models_[1] = blk::secondModel();
    I4 words[2] = {0, 0};
    soomod(1, words);
    soomod(3, words);
    modes_[0] = words[0];
    modes_[1] = words[1];
    const I4 failed = operate(ier);
    if (failed != 0) {
      dropUnusedSupports();
      close();
      trace::failure(trace::stageHundredSigned(stage_, ier_), "ISIM07  ");
      ier = ier_ < 0 ? ier::kBadMode : ier_;
    }
    // 19
    blk::currentModel() = models_[0];
    blk::secondModel() = models_[1];
    soomod(2, modes_);
    soomod(4, modes_);
    releaseAll();
  }

 private:  static I4 orMissing(I4 e) { return e != 0 ? e : ier::kMissingOrWrongType; }

  // The work data base is closed once after each load.
  void open() {
    istini();
    open_ = true;
  }
  void close() {
    if (open_) istdel();
    open_ = false;
  }

  void releaseAll() {
    block_.release();
    if (degenerateFaces_.handle != 0) detes(degenerateFaces_.handle);
    degenerateFaces_ = WorkArea{0, 1, 0, 0};
    mapCopy_.release();
    savedFind_.release();
    handled_.release();
    collected_.release();
    joinblock::release();
  }

  // Steps 2 to 18; 0 on success (the vanished solid included, IER 142).
  I4 operate(I4& ier) {
    for (;;) {
      // 2
      ier = 0;
      work_ = !(tol_ > 0) || !std::isfinite(tol_) ? blk::TOL(1) : std::min(tol_, blk::TOL(1));
      I4 words[2] = {0, rs::kAllFaces};
      soomod(4, words);
      releaseAll();
      block_.reset();
      for (WorkArea& a : block_.area) a.count = 0;
      // 3
      I4 pointer = 0, e = 0;
      if (giucnz(elem_, pointer, e) != 0) return fail(14, orMissing(e));
      const I4 type = elemtype::resolvedType(pointer);
      otherType_ = type != elemtype::kVel && type != elemtype::kBoundary ? 1 : 0;
      if (type == elemtype::kVel)
        if (I4 f = writeEmptyZone(pointer); f != 0) return f;
      // 4
      runNumber_ = 1;
      if (!mapCopy_.reserve(n_)) return fail(21, ier::kAllocationRefused);
      for (I4 k = 1; k <= n_; ++k) mapCopy_(k) = map_[k - 1];
      const I4 before = elem_;
      for (;;) {
        if (I4 f = load(); f != 0) return f;
        if (runNumber_ == 1) {
          if (I4 f = join(); f != 0) return f;
        } else {
          // 6
          for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).I2FZT = I2(f);
          for (I4 k = 1; k <= n_; ++k) map_[k - 1] = mapCopy_(k);
        }
        // 12
        bool vanished = false;
        if (I4 f = repairWalk(vanished); f != 0) return f;
        if (vanished) {
          // 18
          elem_ = 0;
          for (I4 f = 1; f <= wb::facTable().NBX; ++f)
            if (const I4 k = position(wb::fac(f).IFJELO); k > 0) map_[k - 1] = 0;
          close();
          ier = kVanished;
          return 0;
        }
        roots();
        if (I4 f = degenerateRoots(); f != 0) return f;
        // 15
        VolRecord& v = wb::vol(vol_);
        if (v.IVJEL > 0) {
          v.IVJELO = v.IVJEL;
          v.IVJEL = 0;
        }
        clearEdgeMarks();
        const I4 list[1] = {vol_};
        I4 produced[1] = {vol_};
        ResultCounts counts{1, 0, 0};
        std::int64_t options = 0;
        const std::int8_t standard = 0;
        e = 0;
        iss500(list, 1, list, 0, 0, &options, produced, counts, otherType_, standard, block_, e);
        if (e == 0) break;
        // 16
        if (runNumber_ == 2) return fail(7, e);
        dropUnusedSupports();
        close();
        runNumber_ = 2;
      }
      // 17
      const I4 made = wb::vol(vol_).IVJEL;
      elem_ = made;
      if (I4 f = mapFaces(); f != 0) {
        undo(made, before);
        return f;
      }
      e = 0;
      iss046(vol_, 1, e);
      if (e != 0) {
        undo(made, before);
        return fail(19, e);
      }
      close();
      if (redoRequest_ && !redone_) {
        redone_ = true;
        redoRequest_ = false;
        remembered_ = elem_;
        degenerate_ = false;
        continue;
      }
      if (redone_ && elem_ != remembered_ && giucnz(remembered_, pointer, e) == 0) mbueff(pointer, e);
      ier = 0;
      return 0;
    }
  }

  // The supports of the work data base that no element uses any more: the surfaces the
  // joining made for a solid that is not written after all.  A support the solid still
  // uses is left (mbueff refuses it).
  static void dropUnusedSupports() {
    for (I4 f = 1; f <= wb::fonTable().NBX; ++f) {
      I4 pointer = 0, e = 0;
      if (giucnz(wb::fon(f).ISJEL, pointer, e) != 0) continue;
      const I4 type = elemtype::resolvedType(pointer);
      if (type == elemtype::kPlane || type == elemtype::kSurface) mbueff(pointer, e);
    }
  }

  // A failure after phase 5 wrote `made`: it goes again and MAP and ELEM are as at the
  // run's start.
  void undo(I4 made, I4 before) {
    if (made > 0 && made != before) {
      I4 e = 0;
      soxeff(made, e);
    }
    elem_ = before;
    for (I4 k = 1; k <= n_; ++k) map_[k - 1] = mapCopy_(k);
  }

  // 3: the empty zone 2 of a VEL: one block of every part, its step word -5.
  I4 writeEmptyZone(I4 pointer) {
    I4 address = 0, length = 0;
    if (adres1(pointer, 2, address, length) == 0 && length > 0) return 0;
    I4 n = 0;
    lectp0(pointer, n);
    if (n > rs::kMaxVelFaces) return fail(23, kTooManyParts);
    n = std::max(n, 0);
    WorkArea& image = block_(1);
    if (!rs::resizeArea(image, std::max(n + 7, kImageMinimum))) return fail(21, ier::kAllocationRefused);
    const I4 words = (n + 1) / 2 + 7;
    std::byte* at = rs::areaBytes(image);
    std::memset(at, 0, std::size_t(words) * 8);
    rec::VolumeDescriptorHead head{};
    head.blocks = 1;
    std::memcpy(at, &head, sizeof head);
    rec::VolumeBlockHead blockHead{};
    blockHead.step = I2(kEmptyBlockStep);
    blockHead.faces = I2(n);
    std::byte* block = at + 8 * rec::VolumeDescriptorHead::kWords;
    std::memcpy(block, &blockHead, sizeof blockHead);
    for (I4 k = 1; k <= n; ++k) std::memcpy(block + rec::VolumeBlockHead::positionByte(k), &k, 4);
    I4 e = 0, written = 0;
    const std::int8_t flag = 0;
    if (ajodes(pointer, 2, words, at, flag, written, e) != 0 || e != 0) return fail(15, orMissing(e));
    return 0;
  }

  // 5
  I4 load() {
    open();
    I4 e = 0;
    const I4 none[1] = {0};
    vol_ = 0;
    if (istchx(elem_, 0, none, vol_, kLoadOptions, e) != 0 || e != 0) return fail(1, orMissing(e));
    e = 0;
    istch23(vol_, e);
    if (e == -1) {
      e = 0;
      if (istch3(vol_, e) != 0 || e != 0) return fail(2, orMissing(e));
      if (istch22(vol_, e) != 0 || e != 0) return fail(3, orMissing(e));
    } else if (e != 0) {
      return fail(4, ier::kIndexOutOfRange);
    }
    return 0;
  }

  // 7 to 11
  I4 join() {
    I4 e = 0;
    if (degenerate_) {
      I4 changed = 0;
      isim09(changed, degenerateFaces_, block_(1), e);
      if (e != 0) return fail(20, e);
    }
    I4 count = 0;
    isim08(n_, faces_, groups_, 0, count, block_(1), e);
    if (e != 0) return fail(5, e);
    for (I4 k = 1; k <= count; ++k) {
      I4 joined = 0;
      isim02(rs::entry32(block_(1), k), 0, joined, block_(2), e);
      if (e >= kNotJoinedLow && e <= kNotJoinedHigh) e = 0;
      if (e != 0) return fail(6, e);
    }
    // 10
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).I2FZT = I2(f);
    if (degenerate_)
      for (I4 f = 1; f <= wb::facTable().NBX; ++f)
        if (!deleted(f) && !simplify::writeZone(wb::fac(f).IFJELO, 1, e)) return fail(16, e);
    clearEdgeMarks();
    // 11
    if (iss503(vol_, &block_(3), e) != 0 || e != 0) return fail(17, orMissing(e));
    I4 failed = 0;
    eachFace([&](I4 face) {
      const I4 bound = wb::areTable().NBX;
      I4 loop = 0;
      for (I4 edge = 0, n = 0; failed == 0 && n <= bound && isblva(face, loop, edge, edge) == 0 && edge > 0; ++n) {
        for (I4 again = 0; again <= bound; ++again) {
          std::int8_t more = rs::kFalse;
          I4 code = -1;  // the simplification's variant
          if (iss509(edge, more, code) != 0 || code != 0) {
            failed = fail(18, orMissing(code));
            break;
          }
          if (!rs::truth(more)) break;
        }
      }
      return failed;
    });
    return failed;
  }

  // 12: the repair walk.
  I4 repairWalk(bool& vanished) {
    for (;;) {
      I4 dom = 0, f = 0, previous = 0;
      for (I8 steps = 0;; ++steps) {
        const I8 nFac = wb::facTable().NBX;
        if (steps > (nFac + 1) * (nFac + 1)) return fail(12, ier::kIndexOutOfRange);
        I4 next = 0;
        if (isblvf(vol_, dom, f, next) != 0 || next <= 0) break;
        f = next;
        if (state_ == 0 && !needsPlacing(f)) {
          previous = f;
          continue;
        }
        if (state_ == 0 && wb::exists(Entity::LOO, wb::fac(f).I4FLPR) && wb::loo(wb::fac(f).I4FLPR).I4LSUI > 0) {
          I4 e = 0;
          if (istfx9(f, e) != 0 || e != 0) return fail(24, orMissing(e));
        }
        I4 result = 0, e = 0;
        istfaxt(f, work_, result, e);
        if (e == -1 && state_ > 0) {
          if (state_ == 1) state_ = 2;
          e = 0;
        }
        if (e == kVanished && wb::vol(vol_).I4VPR == 0) {
          vanished = true;
          return 0;
        }
        if (e == 0 && result == 1) {
          if (const I4 k = position(wb::fac(f).IFJELO); k > 0) map_[k - 1] = 0;
          if (previous == 0 || deleted(previous)) {
            dom = 0;
            f = 0;
            previous = 0;
            continue;
          }
          const I4 home = wb::fac(previous).I4FDOM;
          if (dom != home) {
            const bool gone = wb::exists(Entity::DOM, dom) && wb::dom(dom).I4DSUI == -1;
            trace::failure(-dom, gone ? "ISIM07_ERASED_DOMAINE;" : "ISIM07_MAJ_DOMAINE;");
            dom = home;
          }
          f = previous;
          continue;
        }
        if (e == 0 && result == 3) redoRequest_ = true;
        previous = f;
      }
      if (state_ == 0) {
        state_ = 1;
      } else if (state_ == 2) {
        state_ = 3;
      } else {
        return 0;
      }
    }
  }

  // Pass state 0: a face on a plane in which istppu places no point.
  static bool needsPlacing(I4 f) {
    I4 pointer = 0, e = 0;
    if (giucnz(bt::faceSupport(f), pointer, e) != 0) return false;
    I4 type = 0, subtype = 0;
    lectyp(pointer, type, subtype);
    if (type != elemtype::kPlane) return false;
    I4 iu = 0, iv = 0;
    R8 u = 0, v = 0;
    e = 0;
    istppu(f, 0, iu, iv, u, v, e);
    return e == kNoPoint;
  }

  // 13: each face's join root (I2FZT followed to a face that names itself) in faceLink.
  static I4 rootOf(I4 f) {
    const I4 n = wb::facTable().NBX;
    I4 r = f;
    for (I4 steps = 0; steps <= n; ++steps) {
      const I4 z = wb::fac(r).I2FZT;
      if (z == r) break;
      r = z;
      if (r < 1 || r > n) break;
    }
    return r;
  }
  static void roots() {
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).faceLink = rootOf(f);
  }

  // 14: listed degenerate faces whose root also carries a face that is not listed lose
  // their MAP entries.
  I4 degenerateRoots() {
    if (!degenerate_ || runNumber_ != 1 || degenerateFaces_.count <= 0) return 0;
    const I4 c = degenerateFaces_.count;
    if (!savedFind_.reserve(c) || !handled_.reserve(c) || !collected_.reserve(c))
      return fail(22, ier::kAllocationRefused);
    auto listed = [&](I4 j) { return work::entryI4(degenerateFaces_.table(), j); };
    for (I4 j = 1; j <= c; ++j) {
      handled_(j) = 0;
      const I4 f = listed(j);
      savedFind_(j) = wb::exists(Entity::FAC, f) ? wb::fac(f).I2FIND : 0;
      if (wb::exists(Entity::FAC, f)) wb::fac(f).I2FIND = 0;
    }
    auto marked = [](I4 f) { return wb::exists(Entity::FAC, f) && wb::fac(f).I2FIND == 0; };
    for (I4 j = 1; j <= c; ++j) {
      const I4 lj = listed(j);
      if (handled_(j) != 0 || !wb::exists(Entity::FAC, lj)) continue;
      handled_(j) = 1;
      const I4 r = wb::fac(lj).faceLink;
      if (marked(r)) continue;
      I4 nCollected = 0;
      for (I4 i = j + 1; i <= c; ++i)
        if (handled_(i) == 0 && wb::exists(Entity::FAC, listed(i)) && wb::fac(listed(i)).faceLink == r) {
          handled_(i) = 1;
          collected_(++nCollected) = listed(i);
        }
      bool other = false;
      eachFace([&](I4 d) {
        other = other || (d != r && wb::fac(d).faceLink == r && !marked(d));
        return 0;
      });
      if (!other) continue;
      if (const I4 k = position(wb::fac(lj).IFJELO); k > 0) map_[k - 1] = 0;
      for (I4 i = 1; i <= nCollected; ++i)
        if (const I4 k = position(wb::fac(collected_(i)).IFJELO); k > 0) map_[k - 1] = 0;
    }
    for (I4 j = 1; j <= c; ++j)
      if (wb::exists(Entity::FAC, listed(j))) wb::fac(listed(j)).I2FIND = I2(savedFind_(j));
    return 0;
  }

  // 17: the work zones of the listed faces, then MAP from each face record.
  I4 mapFaces() {
    I4 e = 0;
    for (I4 k = 1; k <= n_; ++k)
      if (faces_[k - 1] > 0 && !simplify::writeZone(faces_[k - 1], k, e)) return fail(16, e);
    const I4 nFac = wb::facTable().NBX;
    for (I4 f = 1; f <= nFac; ++f) {
      const I4 former = wb::fac(f).IFJELO;
      if (former <= 0) continue;
      I4 k = 0;
      if (!simplify::readZone(former, k, e)) return fail(8, e);
      if (k < 1 || k > n_ || faces_[k - 1] != former) continue;  // a value not of this call
      I4& m = map_[k - 1];
      if (m <= 0) {
        if (m != 0 && deleted(f)) m = 0;
        continue;
      }
      I4 r = wb::fac(f).faceLink;
      for (I4 steps = 0; r >= 1 && r <= nFac && wb::fac(r).I2FZT != r && steps <= nFac; ++steps) r = wb::fac(r).I2FZT;
      if (r < 1 || r > nFac || deleted(r))
        m = 0;
      else
        m = wb::fac(r).IFJEL;
    }
    return 0;
  }

  // The first position k with FACES[k] = element (0 when none).
  I4 position(I4 element) const {
    if (element <= 0) return 0;
    for (I4 k = 1; k <= n_; ++k)
      if (faces_[k - 1] == element) return k;
    return 0;
  }

  static void clearEdgeMarks() {
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) wb::are(a).IAZT = 0;
  }

  template <class Fn>
  I4 eachFace(Fn fn) {
    const I4 bound = wb::facTable().NBX;
    I4 dom = 0;
    for (I4 face = 0, n = 0; n <= bound && isblvf(vol_, dom, face, face) == 0 && face > 0; ++n)
      if (const I4 r = fn(face); r != 0) return r;
    return 0;
  }

  I4& elem_;
  const I4 n_;
  const I4* faces_;
  const I4* groups_;
  const R8 tol_;
  I4* map_;

  bool degenerate_ = false;
  R8 work_ = 0;
  I4 otherType_ = 0;
  I4 runNumber_ = 1, state_ = 0;
  bool redoRequest_ = false, redone_ = false;
  I4 remembered_ = 0;
  I4 vol_ = 0;
  bool open_ = false;
  I4 models_[2] = {0, 0};
  I4 modes_[2] = {0, 0};
  WorkAreaBlock block_{};
  WorkArea degenerateFaces_{0, 1, 0, 0};
  I4 mapFixed_[kFixedEntries] = {};
  I4 findFixed_[kFixedEntries] = {};
  I4 handledFixed_[kFixedEntries] = {};
  I4 collectedFixed_[kFixedEntries] = {};
  work::Words mapCopy_, savedFind_, handled_, collected_;
};

}  // namespace

extern "C" {

void isim77(I ELEM, cI N, const I4* FACES, const I4* GROUPS, cR TOL, I4* MAP, I IER) {
  Simplify(ELEM, N, FACES, GROUPS, TOL, MAP).run(IER);
}

void isim07(I, cI, const I4*, const I4*, I4*, I IER) {
  IER = ier::kBadMode;
  trace::failure(-100, "ISIM07  ");
}

}  // extern "C"
