// Result volumes and skins: one model volume (iss505) or skin (iss508) per result volume,
// from the model faces iss501 gave its faces, anchored at the first edge's start.
//
// Scratch areas (three work areas of the caller): 1 the face pointers; 2 the sense bytes,
// then the zero table (iss505), or the zero table (iss508); 3 the packed volume descriptor
// (iss505: 16-bit domain counts to the end of word D/4, one sense byte per face from word
// D/4 + 1, D/4 + (n - 1)/8 + 2 words) or the skin's sense zone 31 (iss508: a zero word,
// then one f32 +-1.0 per face).
//
// Beyond the bare steps: a failure also erases the volumes or skins this call defined for
// the entries before, their IVJEL put back as found; in a mode other than 1 the entries
// become element numbers only once every volume is written.

#include <algorithm>
#include <cstring>

#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "elements/volumes.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kStageDefine = 1, kStageAnchor = 2, kStageTable = 3, kStageFace = 4, kStageDomains = 5,
             kStageSenseZone = 6;
constexpr I4 kFixed = 32;

// The point of the volume's first edge at the start of its piece's stretch.
bool anchor(I4 v, R8* point) {
  I4 dom = 0, face = 0, loop = 0, edge = 0;
  if (isblvo(v, dom, face, loop, edge, edge) != 0 || !wb::exists(Entity::ARE, edge)) return false;
  const AreRecord& a = wb::are(edge);
  if (!wb::exists(Entity::PNT, a.I4AEX1) || !wb::exists(Entity::PNT, a.I4AEX2)) return false;
  I4 ier = 0;
  R8 unused[6];
  isgwpe(a.I4AZM, wb::pnt(a.I4AEX1).I4PEXT, wb::pnt(a.I4AEX2).I4PEXT, 0.0, 1, point, unused, unused + 3, ier);
  return ier == 0;
}

class Writer : rs::Failure {
 public:
  Writer(bool skins, I4 mode, I4* vols, I4 n, WorkArea& created, WorkArea* areas)
      : skins_(skins), mode_(mode), vols_(vols), n_(n), created_(created), areas_(areas) {}

  I4 run(I4& ier) {
    I4 failed = 0;
    if (!previous_.reserve(std::max(n_, 1))) {
      failed = fail(kStageTable, ier::kAllocationRefused);
    } else {
      for (I4 k = 1; k <= n_; ++k) previous_(k) = wb::vol(vols_[k - 1]).IVJEL;
      for (I4 k = 1; k <= n_ && failed == 0; ++k) {
        failed = one(vols_[k - 1]);
        if (failed == 0) done_ = k;
      }
    }
    if (failed != 0) {
      for (I4 k = 1; k <= done_; ++k) {
        VolRecord& r = wb::vol(vols_[k - 1]);
        I4 pointer = 0, e = 0;
        if (r.IVJEL != previous_(k) && giucnz(r.IVJEL, pointer, e) == 0) mbueff(pointer, e);
        r.IVJEL = previous_(k);
      }
      rs::createdErase(0, created_);
      trace::failure(trace::ierHundred(ier_, stage_), skins_ ? "ISS508;" : "ISS505;");
    } else if (mode_ != 1) {
      for (I4 k = 1; k <= n_; ++k) vols_[k - 1] = wb::vol(vols_[k - 1]).IVJEL;
    }
    previous_.release();
    ier = ier_;
    return failed;
  }

 private:
  WorkArea& pointers() { return areas_[0]; }
  WorkArea& second() { return areas_[1]; }
  WorkArea& third() { return areas_[2]; }


  I4 one(I4 v) {
    I4 n = 0, domains = 0, dom = 0, face = 0, lastDomain = -1;
    for (; isblvf(v, dom, face, face) == 0 && face > 0;) {
      if (n > wb::facTable().NBX) return fail(kStageFace, ier::kIndexOutOfRange);
      ++n;
      if (pointers().handle == 0 || n / 2 >= pointers().capacity)
        if (!rs::resizeArea(pointers(), 2 * n + 50)) return fail(kStageTable, ier::kAllocationRefused);
      const FacRecord& f = wb::fac(face);
      I4 pointer = 0, e = 0;
      if (giucnz(f.IFJEL, pointer, e) != 0) return fail(kStageFace, e != 0 ? e : ier::kMissingOrWrongType);
      rs::entry32(pointers(), n) = pointer;
      if (dom != lastDomain) {
        lastDomain = dom;
        if (++domains > 1 && skins_) return fail(kStageDomains, ier::kMissingOrWrongType);
        if (!skins_) {
          if (third().handle == 0 || domains / 4 >= third().capacity)
            if (!rs::resizeArea(third(), domains + 50)) return fail(kStageTable, ier::kAllocationRefused);
          rs::entry16(third(), domains + 1) = 0;
        }
      }
      if (skins_) {
        if (third().handle == 0 || (n + 1) / 2 >= third().capacity)
          if (!rs::resizeArea(third(), std::max(500, 2 * third().capacity)))
            return fail(kStageTable, ier::kAllocationRefused);
        rec::SkinOrientation::setValue(rs::areaBytes(third()), n, f.I2FOR == 1 ? 1.0f : -1.0f);
      } else {
        ++rs::entry16(third(), domains + 1);
        if (second().handle == 0 || n / 8 >= second().capacity)
          if (!rs::resizeArea(second(), 2 * n + 50)) return fail(kStageTable, ier::kAllocationRefused);
        rs::areaBytes(second())[n - 1] = std::byte(f.I2FOR == 1 ? 0xFF : 0x00);
      }
    }
    if (n == 0) return fail(kStageFace, ier::kMissingOrWrongType);
    I4 size = 0;
    if (!skins_) {
      // the descriptor: counts, then the sense bytes from word D/4 + 1
      const I4 countWords = rec::BoundaryRecord::countWords(domains);
      size = domains / 4 + (n - 1) / 8 + 2;
      if (third().capacity < size && !rs::resizeArea(third(), domains / 4 + n / 8 + 2))
        return fail(kStageTable, ier::kAllocationRefused);
      std::byte* d = rs::areaBytes(third());
      rec::setI16(d, 0, I2(domains));
      const std::size_t used = 2 * std::size_t(domains + 1);
      std::memset(d + used, 0, 8 * std::size_t(size) - used);
      std::memcpy(d + 8 * std::size_t(countWords), rs::areaBytes(second()), std::size_t(n));
    }
    // the zero table
    if (second().handle == 0 || n / 2 >= second().capacity)
      if (!rs::resizeArea(second(), 2 * n)) return fail(kStageTable, ier::kAllocationRefused);
    std::fill(&rs::entry32(second(), 1), &rs::entry32(second(), 1) + n, 0);
    R8 point[3] = {0, 0, 0};
    if (!anchor(v, point)) return fail(kStageAnchor, ier::kMissingOrWrongType);
    I4 element = 0, e = 0;
    const std::int8_t yes = rs::kTrue, no = rs::kFalse;
    if (skins_) {
      rec::setI16(rs::areaBytes(third()), 0, 0);
      std::memset(rs::areaBytes(third()) + 2, 0, 6);
      size = rec::SkinOrientation::words(n);
      if (defski(0, n, &rs::entry32(second(), 1), &rs::entry32(pointers(), 1), 0, no, point, element, e) != 0 ||
          e != 0)
        return fail(kStageDefine, e != 0 ? e : ier::kMissingOrWrongType);
      I4 index = 0;
      if (ajodes(element, 31, size, rs::areaBytes(third()), no, index, e) != 0 || e != 0) {
        I4 ignored = 0;
        mbueff(element, ignored);
        return fail(kStageSenseZone, e != 0 ? e : ier::kMissingOrWrongType);
      }
    } else {
      const I4 zero = 0;
      if (defvol(yes, 0, n, &rs::entry32(second(), 1), &rs::entry32(pointers(), 1), size, rs::areaBytes(third()),
                 zero, no, point, element, e) != 0 ||
          e != 0)
        return fail(kStageDefine, e != 0 ? e : ier::kMissingOrWrongType);
    }
    I4 number = 0;
    if (giurec(element, number, e) != 0) {
      I4 ignored = 0;
      mbueff(element, ignored);
      return fail(kStageAnchor, e != 0 ? e : ier::kMissingOrWrongType);
    }
    wb::vol(v).IVJEL = number;
    return 0;
  }

  const bool skins_;
  const I4 mode_;
  I4* vols_;
  const I4 n_;
  WorkArea& created_;
  WorkArea* areas_;
  I4 done_ = 0;
  I4 fixed_[kFixed] = {};
  work::Words previous_{fixed_, kFixed};
};

}  // namespace

extern "C" {

I4 iss505(cI mode, I4* volumes, cI count, WorkArea& created, WorkArea* areas, I ier) {
  ier = 0;
  return Writer(false, mode, volumes, count, created, areas).run(ier);
}

I4 iss508(cI mode, I4* volumes, cI count, WorkArea& created, WorkArea* areas, I ier) {
  ier = 0;
  return Writer(true, mode, volumes, count, created, areas).run(ier);
}

}  // extern "C"
