// Model faces of work records: istcr2 (the model face of a FAC record), istfac (its edges
// listed loop by loop), and the process-wide words dbgtovw (three debug words; word 3 switches istcr2's loop repair and
// sense check off) and skimod (the pass-over word).
//
// istcr2's edge tables live in its own storage up to 50 edges (four words and one logical
// per edge), its loop table up to 3 loops; beyond, in work tables freed on every path.
//
// Beyond the bare steps: the listing writes no more values than its tables hold (a face
// that lists more edges than istcr2 counted fails at step 3 with IER 27), and walks each
// ring at most ARE-count steps (IER 27 with the INVALID EDGE trace); a face without a
// first loop, or a loop chain that ends before I2FNC loops, lists nothing more and answers
// IER 27, and so does a loop of more than 32767 edges (its 16-bit count); the loop table holds the (loops / 4 + 1) words the face definition reads.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "analysis/analysis.h"
#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "classify/classify.h"
#include "elements/attributes.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kPassOverCode = 4602837;
constexpr I4 kFixedEdges = 50, kFixedLoops = 3;
constexpr I4 kMaxLoopEdges = std::numeric_limits<I2>::max();
constexpr I4 kUnrepairable = -123;
constexpr char kInvalidEdge[] = "INVALID EDGE NUMBER WOULD LEAD TO ABEND OR CPULOOP";
constexpr char kListName[] = "ISTFAC SEARCH FOR FACE EDGES";

I4 debugWords[3] = {0, 0, 0};
I4 passOverWord = 0;

// istfac with room for `capacity` values and `loopCapacity` loop-table entries.
void listEdges(I4 face, I4 mode, I2* loops, I4 loopCapacity, I4* list, I4 capacity, I4& count, I4& ier) {
  ier = 0;
  count = 0;
  auto fail = [&](I4 code) {
    ier = code;
    trace::failure(trace::ierHundred(ier, 1), kListName);
  };
  if (!wb::exists(Entity::FAC, face)) return fail(ier::kMissingOrWrongType);
  const FacRecord& f = wb::fac(face);
  const I4 n = f.I2FNC;
  if (loopCapacity < 1) return fail(ier::kMissingOrWrongType);
  loops[0] = I2(n);
  I4 loop = f.I4FLPR;
  if (loop == 0) {
    rt::writeFree(6, {" ===> MAUVAIS NUMERO DE DOMAINE"});
    loops[0] = 0;
    return fail(ier::kMissingOrWrongType);
  }
  if (wb::exists(Entity::LOO, loop) && wb::loo(loop).I4LNF != face) rt::writeFree(6, {" ===> LOOP, FACE: INCOMPATIBLE "});
  const I4 edges = wb::areTable().NBX;
  for (I4 l = 1; l <= n; ++l) {
    if (!wb::exists(Entity::LOO, loop) || l >= loopCapacity) return fail(ier::kMissingOrWrongType);
    const I4 first = wb::loo(loop).I4LAPR;
    I4 e = first, inLoop = 0;
    for (;;) {
      if (e < 1 || e > edges || inLoop >= edges) {
        bftival(e, kInvalidEdge, I4(sizeof kInvalidEdge - 1));
        return fail(ier::kMissingOrWrongType);
      }
      if (count >= capacity) return fail(ier::kMissingOrWrongType);
      // the loop table holds 16-bit counts: a loop of more edges is refused
      if (inLoop >= kMaxLoopEdges) return fail(ier::kMissingOrWrongType);
      const AreRecord& a = wb::are(e);
      I4 value = 0;
      switch (mode) {
        case 1: value = a.IAJEL; break;
        case 2: value = e; break;
        case 10: value = a.I2ASNS * a.IAJEL; break;
        case 20: value = a.I2ASNS * e; break;
        default: break;
      }
      list[count++] = value;
      ++inLoop;
      e = a.I4ASUI;
      if (e == first) break;
    }
    loops[l] = I2(inLoop);
    if (l < n) loop = wb::loo(loop).I4LSUI;
  }
  if (wb::exists(Entity::LOO, loop) && wb::loo(loop).I4LSUI != 0) {
    rt::writeFree(6, {" ===> I2LSUI MAL REMPLI"});
    rt::writeFree(6, {" ===> DERNIERE BOUCLE"});
  }
}

class FaceMaker : rs::Failure {
 public:
  FaceMaker(I4 face, std::int8_t attributes, std::int8_t standard)
      : face_(face), attributes_(attributes), standard_(standard) {}

  void run(I4& newFace, I4& ier) {
    newFace = 0;
    const I4 failed = steps(newFace);
    if (failed != 0) {
      if (pointer_ != 0) {
        I4 e = 0;
        mbueff(pointer_, e);
      }
      if (newFace != kUnrepairable) newFace = 0;
      trace::failure(trace::ierHundred(ier_, stage_), "ISTCR2;");
    }
    words_.release();
    flags_.release();
    loopWords_.release();
    ier = ier_;
  }

 private:

  I4* pointers() { return words_.data(); }
  I4* snapshot() { return words_.data() + capacity_; }
  I4* records() { return words_.data() + 2 * capacity_; }
  I4* senses() { return words_.data() + 3 * capacity_; }
  std::int8_t* forward() { return reinterpret_cast<std::int8_t*>(flags_.data()); }
  I2* loops() { return reinterpret_cast<I2*>(loopWords_.data()); }
  I2* scratchLoops() { return loops() + loopEntries_; }

  I4 steps(I4& newFace) {
    // 1
    I4 word3 = 0;
    dbgtovw(0, 3, word3);
    const bool checksOff = (word3 & 1) != 0;
    // 2
    if (!wb::exists(Entity::FAC, face_)) return fail(3, ier::kMissingOrWrongType);
    const I4 nLoops = std::max<I4>(wb::fac(face_).I2FNC, 0);
    I4 counted = 0;
    {
      I4 loop = 0, edge = 0;
      const I4 limit = wb::areTable().NBX / 2;
      while (isblva(face_, loop, edge, edge) == 0 && edge > 0 && counted <= limit) ++counted;
    }
    // 3
    capacity_ = std::max(counted, kFixedEdges);
    if (counted > kFixedEdges) {
      if (!words_.reserve(4 * capacity_)) return fail(1, ier::kAllocationRefused);
      if (!flags_.reserve((capacity_ + 3) / 4)) return fail(13, ier::kAllocationRefused);
    }
    loopEntries_ = 4 * (nLoops / 4 + 1);
    if (nLoops > kFixedLoops && !loopWords_.reserve(loopEntries_)) return fail(2, ier::kAllocationRefused);
    std::memset(loops(), 0, 4 * std::size_t(loopEntries_));
    // 4
    I4 count = 0;
    listEdges(face_, 10, loops(), loopEntries_, pointers(), capacity_, count, ier_);
    if (ier_ != 0) return fail(3, ier_);
    std::fill(senses(), senses() + count, 0);
    // 5
    for (I4 k = 0; k < count; ++k) {
      I4& p = pointers()[k];
      forward()[k] = p < 0 ? rs::kFalse : rs::kTrue;
      I4 pointer = 0, e = 0;
      if (giucnz(p < 0 ? -p : p, pointer, e) != 0) return fail(9, ier::kMissingOrWrongType);
      p = pointer;
    }
    // 6
    I4 support = 0, supportType = 0;
    if (count > 0) recfon(pointers()[0], support, supportType);
    if (supportType == elemtype::kSurface && !checksOff)
      if (I4 f = repairLoops(count, support, newFace); f != 0) return f;
    // 7
    const I4 zero = 0;
    const std::int8_t no = rs::kFalse;
    R8 unused[4] = {0, 0, 0, 0};
    I4 made = 0;
    if (deffac(no, zero, count, senses(), pointers(), nLoops / 4 + 1, loops(), zero, no, unused, made, ier_) != 0 ||
        ier_ != 0)
      return fail(4, ier_ != 0 ? ier_ : ier::kMissingOrWrongType);
    pointer_ = made;
    // 8
    bool passedOver = false;
    if (!checksOff) {
      I4 e = 0;
      sensfa(pointer_, senses(), e);
      if (e != 0) {
        I4 on = 0;
        skimod(1, on);
        if (on == 1) {
          passedOver = true;
          e = 0;
          trace::failure(-face_, "ISTCR2_SENSFA KO ON PASSE;");
        }
      }
      if (e != 0) return fail(5, e);
    }
    // 9
    if (rs::truth(attributes_) && !passedOver) {
      I4 e = 0;
      const I4 former = wb::fac(face_).IFJELO;
      if (former == 0 || rs::truth(standard_)) {
        facstd(&pointer_, 1, e);
      } else {
        I4 source = 0;
        if (giucnz(former, source, e) != 0) return fail(6, ier::kMissingOrWrongType);
        facsam(source, &pointer_, 1, e);
      }
      if (e != 0) return fail(7, e);
    }
    // 10
    I4 number = 0, e = 0;
    if (giurec(pointer_, number, e) != 0) return fail(7, e != 0 ? e : ier::kMissingOrWrongType);
    // 11
    const I4 mode = wb::fac(face_).I2FSU == 1 ? 2 : 0;
    if (tovif0(pointer_, mode, e) != 0 || e != 0)
      return fail(6, e == ier::kAllocationRefused ? e : ier::kMissingOrWrongType);
    newFace = number;
    pointer_ = 0;  // handed over
    return 0;
  }

  // Step 6: each loop tested against the limited surface and repaired (tovdo2).
  I4 repairLoops(I4 count, I4 support, I4& newFace) {
    I4 offset = 0;
    for (I4 l = 1; l <= loops()[0]; ++l) {
      const I4 n = loops()[l];
      if (n < 1 || offset + n > count) break;
      std::copy(pointers() + offset, pointers() + offset + n, snapshot() + offset);
      I4 result = 0, e = 0, surface = support;
      const I4 failed = tovdo2(n, pointers() + offset, forward() + offset, surface, result, e);
      if (failed != 0 || e != 0 || result == 0) {
        I4 on = 0;
        skimod(1, on);
        if (on != 1) {
          newFace = kUnrepairable;
          return fail(12, 15);
        }
        trace::failure(-face_, "ISTCR2_TOVDO2 KO ON PASSE;");
        result = 2;
      }
      if (result == 2) {
        I4 listed = 0;
        listEdges(face_, 2, scratchLoops(), loopEntries_, records(), capacity_, listed, e);
        if (e != 0) return fail(14, e);
        for (I4 k = offset; k < offset + n && k < listed; ++k) {
          if (pointers()[k] == snapshot()[k]) continue;
          I4 number = 0;
          giupla(pointers()[k], number);
          wb::are(records()[k]).IAJEL = number;
        }
      }
      offset += n;
    }
    std::fill(senses(), senses() + count, 0);
    return 0;
  }

  const I4 face_;
  const std::int8_t attributes_, standard_;
  I4 pointer_ = 0, capacity_ = kFixedEdges, loopEntries_ = 4;
  I4 fixedWords_[4 * kFixedEdges] = {};
  I4 fixedFlags_[(kFixedEdges + 3) / 4] = {};
  I4 fixedLoops_[4] = {};  // the loop table and a second one for the repair's listing
  work::Words words_{fixedWords_, 4 * kFixedEdges}, flags_{fixedFlags_, (kFixedEdges + 3) / 4},
      loopWords_{fixedLoops_, 4};
};

}  // namespace

extern "C" {

void istfac(cI face, cI mode, I2* loops, I4* list, I count, I ier) {
  listEdges(face, mode, loops, INT32_MAX, list, INT32_MAX, count, ier);
}

void istcr2(cI face, I newFace, cL attributes, cL standard, I ier) {
  ier = 0;
  FaceMaker(face, attributes, standard).run(newFace, ier);
}

void dbgtovw(cI mode, cI index, I value) {
  if (index < 1 || index > 3) return;
  if (mode == 1)
    debugWords[index - 1] = value;
  else
    value = debugWords[index - 1];
}

void skimod(cI mode, I value) {
  if (mode == 1)
    value = passOverWord == kPassOverCode ? 1 : 0;
  else if (mode == 2)
    passOverWord = value;
}

}  // extern "C"
