// Whether the two faces across an edge lie on one support (istsi1, and istsil without the
// parameter-plane check), and the move of a face onto another support record (istsip).
//
// Support classes: 0 not classified, 1 a plane, 2 an open surface, 3 a closed one.  Mode
// bit 0 lets two coinciding elements count as one support; bit 1 classifies non-planes.
// Answer 0 not one support, 1 one support, 2 one closed support (istsi1 ends with
// istsl1 for a non-plane face1, which answers 0 or 1).  The pair list holds 8-byte entries
// of two FAC numbers; a pair visited by the propagation has its first word negated while
// the walk runs.
//
// Beyond the bare steps: face and support numbers outside their tables are refused as
// supports below 1 are (IER 161, stage 18).

#include <cstdlib>

#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "elements/growlist.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kPlaneClass = 1, kOpenClass = 2, kClosedClass = 3;
constexpr I4 kListStore = 10;  // entries of each face list in the routine's own store

struct Pair {
  I4 first, second;
};
static_assert(sizeof(Pair) == 8);

// Goes from the face to its first loop, that loop's first edge and the edge's support record, so
// one edge stands for the whole face. A missing link gives 0, which matches no valid support
// element.
I4 supportElementOfFace(I4 face) {
  const FacRecord& f = wb::fac(face);
  if (!wb::exists(Entity::LOO, f.I4FLPR)) return 0;
  const I4 e = wb::loo(f.I4FLPR).I4LAPR;
  if (!wb::exists(Entity::ARE, e) || !wb::exists(Entity::FON, wb::are(e).I4AS1)) return 0;
  return wb::fon(wb::are(e).I4AS1).ISJEL;
}

I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }

// The body's own storage: the two face lists (10 entries each, then work tables).
I4 listStore[2 * kListStore];

// A list of face numbers counted from 1. It starts in its part of listStore, and append calls
// sorall only when the next entry would exceed the capacity. In propagate a negative entry is a
// face whose pairs have not been followed yet.
struct FaceList {
  GrowList list;
  I4& at(I4 k) { return growlist::entry<I4>(listStore, list, k); }
  bool append(I4 value, I4 margin, I4& ier) {
    if (list.capacity < list.count + 1 && sorall(listStore, list, list.count + 1, margin, ier) != 0) return false;
    at(++list.count) = value;
    return true;
  }
  void release() {
    if (list.handle != 0) detes(list.handle);
  }
};

// One run of the test. run validates the numbers, classifies both support elements, then takes
// sameElement or differentElements; the latter may also merge the two supports. answer_, ier_ and
// the pair list belong to the caller and are written through references, while the destructor
// releases the face lists on every return path.
class Body {
 public:
  Body(bool withTable, I4 mode, I4 face1, I4 fon1, I4 face2, I4 fon2, V base, GrowList& pairs, I4* table, I4& answer,
       I4& ier)
      : withTable_(withTable), mode_(mode), face1_(face1), fon1_(fon1), face2_(face2), fon2_(fon2), base_(base),
        pairs_(pairs), table_(table), answer_(answer), ier_(ier) {
    lists_[0].list = GrowList{0, 0, kListStore, 0, 2};
    // The second list starts at entry 10 of listStore, just behind the ten entries of the first.
    lists_[1].list = GrowList{0, kListStore, kListStore, 0, 2};
  }
  ~Body() {
    for (FaceList& l : lists_) l.release();
  }

  I4 run() {
    ier_ = 0;
    answer_ = 0;
    if (face1_ == face2_) return 0;
    const bool faces = wb::exists(Entity::FAC, face1_) && wb::exists(Entity::FAC, face2_);
    if (!faces || !wb::exists(Entity::FON, fon1_) || !wb::exists(Entity::FON, fon2_))
      return fail(18, ier::kIndexOutOfRange);
    s1_ = wb::fon(fon1_).ISJEL;
    s2_ = wb::fon(fon2_).ISJEL;
    // Past this point, differing elements imply that mode bit 0 is set, so differentElements does
    // not test it again.
    if ((mode_ & 1) == 0 && s1_ != s2_) return 0;
    if (I4 f = classify(s1_, 1, 2, class1_, pointer1_); f != 0) return f;
    if (s2_ == s1_) {
      class2_ = class1_;
      pointer2_ = pointer1_;
    } else if (I4 f = classify(s2_, 3, 4, class2_, pointer2_); f != 0) {
      return f;
    }
    if (s1_ == s2_) {
      if (I4 f = sameElement(); f != 0) return f;
    } else if (I4 f = differentElements(); f != 0) {
      return f;
    }
    if (withTable_ && class1_ != kPlaneClass) {
      I4 e = 0;
      istsl1(face1_, face2_, 0, table_, answer_, e);
      // An error from istsl1 is not passed on: the answer becomes 0 and the call still succeeds.
      if (e != 0) answer_ = 0;
    }
    ier_ = 0;
    return 0;
  }

 private:
  // Makes the first words of the pairs positive again, because a failure can interrupt the walk in
  // propagate while some are negated. Returns 1 so that callers can return its result directly.
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    for (I4 k = 1; k <= pairs_.count; ++k) pair(k).first = std::abs(pair(k).first);
    trace::failure(trace::stageThousand(stage, code), "ISTSIL  ");
    return 1;
  }
  Pair& pair(I4 k) { return growlist::entry<Pair>(base_, pairs_, k); }
  bool growPairs(I4 needed, I4& ier) {
    return pairs_.capacity >= needed || sorall(base_, pairs_, needed, 0, ier) == 0;
  }

  I4 classify(I4 s, I4 stagePointer, I4 stageClosed, I4& cls, I4& pointer) {
    I4 e = 0;
    if (giucnz(s, pointer, e) != 0) return fail(stagePointer, e != 0 ? e : ier::kMissingOrWrongType);
    if (elemtype::resolvedType(pointer) == elemtype::kPlane) {
      cls = kPlaneClass;
      return 0;
    }
    cls = 0;
    if ((mode_ & 2) == 0) return 0;
    I4 closed = 0;
    // The nonzero start value makes a surclo call that leaves e unwritten count as a failure.
    e = -666;
    surclo(s, closed, e);
    if (e != 0) return fail(stageClosed, e);
    cls = closed == 0 ? kOpenClass : kClosedClass;
    return 0;
  }

  // With mode 3, a closed surface gives 2 and a plane or open surface gives 1. With mode 1, a
  // non-plane has class 0 and gives 0, while a plane still gives 1.
  I4 oneSupportAnswer(I4 cls) const {
    if ((mode_ & 2) != 0) return cls == kClosedClass ? 2 : 1;
    return cls == kPlaneClass ? 1 : 0;
  }

  I4 sameElement() {
    answer_ = oneSupportAnswer(class1_);
    if (answer_ > 0) {
      I4 e = 0;
      if (!growPairs(pairs_.count + 1, e)) return fail(14, e);
      pair(++pairs_.count) = {face1_, face2_};
    }
    return 0;
  }

  // The records of both supports, stages 6 and 7.
  I4 records(const std::byte*& r1, const std::byte*& r2) {
    I4 address = 0, length = 0;
    if (adres1(pointer1_, 2, address, length) != 0) return fail(6, ier::kAddressNotFound);
    r1 = blk::zoneStart(address);
    if (adres1(pointer2_, 2, address, length) != 0) return fail(7, 100);
    r2 = blk::zoneStart(address);
    return 0;
  }

  I4 differentElements() {
    // Supports of different classes are not compared, and the answer stays at the 0 set by run.
    if (class1_ != class2_) return 0;
    bool same = false, opposite = false;
    const std::byte* r1 = nullptr;
    const std::byte* r2 = nullptr;
    if (class1_ == kPlaneClass) {
      const I4 d1[4] = {s1_, 0, 0, 0}, d2[4] = {s2_, 0, 0, 0};
      I4 result = 0, e = 0;
      if (ysiiee(d1[0], d2[0], blk::TOL(2), blk::TOL(5), result, e) != 0) return fail(5, e);
      if (result == 1) {
        if (I4 f = records(r1, r2); f != 0) return f;
        R8 n1[3], n2[3], d = 0;
        eqcarp(reinterpret_cast<const R8*>(r1), n1[0], n1[1], n1[2], d);
        eqcarp(reinterpret_cast<const R8*>(r2), n2[0], n2[1], n2[2], d);
        same = true;
        // The planes already coincide, so their normals are parallel and the sign of the dot
        // product is enough: (0,0,1) and (0,0,-1) give -1, hence opposite.
        opposite = prosca(n1, n2) < 0.0;
      }
    } else {
      // Without the table, non-planes on different elements are not compared geometrically and
      // keep the answer 0.
      if (!withTable_) return 0;
      if (I4 f = records(r1, r2); f != 0) return f;
      I4 indicator = 1, e = 0;
      surega(r1, r2, 0, blk::TOL(2), indicator, e);
      if (e != 0) return fail(16, e);
      same = indicator == 0;
    }
    if (!same) return 0;
    answer_ = oneSupportAnswer(class1_);
    if (!withTable_) return propagate(opposite);
    if (class1_ == kPlaneClass) {
      const I4 dom1 = wb::fac(face1_).I4FDOM;
      const I4 vol = wb::exists(Entity::DOM, dom1) ? wb::dom(dom1).I4DVO : 0;
      I4 dom = 0, face = 0;
      // Walks the faces of the volume that holds face1 and moves those lying on s2_ to fon1_. A
      // moved face's edges refer to fon1_, so it no longer matches s2_. The count limits the walk
      // to about the size of the face table.
      for (I4 n = 0; isblvf(vol, dom, face, face) == 0 && face > 0 && n <= wb::facTable().NBX; ++n) {
        if (supportElementOfFace(face) != s2_) continue;
        I4 e = 0;
        const std::int8_t flip = opposite ? -1 : 0;
        if (istsip(face, fon1_, flip, e) != 0) return fail(13, e);
      }
    } else {
      // This pass must precede the renumbering of the support records below, since it finds its
      // edges by their support still having element s2_.
      for (I4 b = 1; b <= wb::areTable().NBX; ++b) {
        AreRecord& a = wb::are(b);
        if (a.I4ASUI < 0 || !wb::exists(Entity::FON, a.I4AS1) || wb::fon(a.I4AS1).ISJEL != s2_ || a.IAJEL <= 0)
          continue;
        a.IAJELO = a.IAJEL;
        a.IAJEL = 0;
        // The test for a positive value protects the saved number when several edges share a face.
        // With IFJEL 7, the first edge stores 7 in IFJELO and clears IFJEL; the second finds 0 and
        // leaves the 7 alone.
        if (wb::exists(Entity::FAC, a.I4ANF) && wb::fac(a.I4ANF).IFJEL > 0) {
          FacRecord& f = wb::fac(a.I4ANF);
          f.IFJELO = f.IFJEL;
          f.IFJEL = 0;
        }
      }
      I4 e = 0;
      isgega(s1_, s2_, e);
      if (e != 0) return fail(17, e);
      for (I4 k = 1; k <= wb::fonTable().NBX; ++k)
        if (wb::fon(k).ISJEL == s2_) wb::fon(k).ISJEL = s1_;
    }
    // Read after the moves, so flips made by istsip count. If both faces start with I2FOR 1 and
    // only face2 is flipped, the signs differ and the answer is 0, although the supports have been
    // merged.
    const bool opposed = (wb::fac(face1_).I2FOR < 0) != (wb::fac(face2_).I2FOR < 0);
    answer_ = opposed ? 0 : oneSupportAnswer(class1_);
    return 0;
  }

  // Two coinciding planes through istsil: the smaller of the two groups of faces the pair
  // list links to face1 and face2 moves onto the other face's support.
  I4 propagate(bool opposite) {
    const I4 starts[2] = {face1_, face2_};
    for (I4 l = 0; l < 2; ++l) {
      FaceList& list = lists_[l];
      I4 e = 0;
      if (!list.append(-starts[l], 50, e)) return fail(11, e);
      // Repeats passes until one adds nothing. With pairs (5,8) and (8,9) and start 5, the list
      // grows from -5 to 5,-8, then 5,8,-9, and ends as 5,8,9. Negating a used pair keeps the walk
      // from following it back.
      for (bool added = true; added;) {
        added = false;
        const I4 present = list.list.count;
        for (I4 k = 1; k <= present; ++k) {
          const I4 f = -list.at(k);
          if (f <= 0) continue;
          for (I4 p = 1; p <= pairs_.count; ++p) {
            Pair& q = pair(p);
            if (q.first <= 0 || (q.first != f && q.second != f)) continue;
            const I4 other = q.first == f ? q.second : q.first;
            q.first = -q.first;
            if (!list.append(-other, 50, e)) return fail(11, e);
            added = true;
          }
          list.at(k) = f;
        }
      }
      // Restores the signs before the second walk, which would otherwise skip the pairs used by
      // the first.
      for (I4 p = 1; p <= pairs_.count; ++p) pair(p).first = std::abs(pair(p).first);
    }
    // On a tie the group of face2 moves. With three entries against one, face2's group goes to
    // fon1_ and is paired with face1.
    const bool firstMoves = lists_[0].list.count < lists_[1].list.count;
    FaceList& moved = lists_[firstMoves ? 0 : 1];
    const I4 target = firstMoves ? fon2_ : fon1_, partner = firstMoves ? face2_ : face1_;
    I4 e = 0;
    // Room for all new pairs is obtained before the first move, so a failed extension leaves the
    // faces untouched.
    if (!growPairs(pairs_.count + moved.list.count, e)) return fail(12, e);
    for (I4 k = 1; k <= moved.list.count; ++k) {
      const I4 f = std::abs(moved.at(k));
      // istsip tests bit 0 of this value, which is set in -1 and clear in 0.
      const std::int8_t flip = opposite ? -1 : 0;
      if (istsip(f, target, flip, e) != 0) return fail(13, e);
      // Links each moved face to the face on the other side, so a later walk over this list
      // reaches both groups from either one.
      pair(++pairs_.count) = {f, partner};
    }
    answer_ = 1;
    return 0;
  }

  const bool withTable_;
  const I4 mode_, face1_, fon1_, face2_, fon2_;
  V base_;
  GrowList& pairs_;
  I4* table_;
  I4& answer_;
  I4& ier_;
  I4 s1_ = 0, s2_ = 0, class1_ = 0, class2_ = 0, pointer1_ = 0, pointer2_ = 0;
  FaceList lists_[2];
};

}  // namespace

extern "C" {

I4 istsi1(cI mode, cI face1, cI fon1, cI face2, cI fon2, V base, GrowList& pairs, I4* table, I answer, I ier) {
  return Body(true, mode, face1, fon1, face2, fon2, base, pairs, table, answer, ier).run();
}

I4 istsil(cI mode, cI face1, cI fon1, cI face2, cI fon2, V base, GrowList& pairs, I answer, I ier) {
  // The null table is not used, because run calls istsl1 only when withTable is true.
  return Body(false, mode, face1, fon1, face2, fon2, base, pairs, nullptr, answer, ier).run();
}

// Puts each edge reached through the face's loops on the support fon, replacing its I4AZM piece
// and its end points' I4PEXT values with those isgwpf returns for the new element. Returns 0 on
// success, or 1 with ier set.
I4 istsip(cI face, cI fon, cL opposite, I ier) {
  ier = 0;
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, code), "ISTSIP  ");
    return 1;
  };
  if (!wb::exists(Entity::FAC, face) || !wb::exists(Entity::FON, fon)) return fail(1, 100);
  const I4 s = wb::fon(fon).ISJEL;
  FacRecord& f = wb::fac(face);
  const I4 bound = wb::areTable().NBX;
  I4 loops = 0;
  for (I4 l = f.I4FLPR; l > 0 && wb::exists(Entity::LOO, l) && loops <= wb::looTable().NBX;
       l = wb::loo(l).I4LSUI, ++loops) {
    const I4 first = wb::loo(l).I4LAPR;
    I4 a = first;
    // Ends on return to the first edge or at a missing one; the count stops a chain that never
    // closes.
    for (I4 n = 0; wb::exists(Entity::ARE, a) && n <= bound; ++n) {
      AreRecord& r = wb::are(a);
      I4 piece = 0, p1 = 0, p2 = 0, e = 0;
      if (isgwpf(r.I4AZM, extOf(r.I4AEX1), extOf(r.I4AEX2), s, piece, p1, p2, e) != 0 || e != 0) return fail(1, 100);
      r.I4AZM = piece;
      r.I4AS1 = fon;
      // Written back at once, so a following edge that shares this point passes the new value to
      // isgwpf.
      if (wb::exists(Entity::PNT, r.I4AEX1)) wb::pnt(r.I4AEX1).I4PEXT = p1;
      if (wb::exists(Entity::PNT, r.I4AEX2)) wb::pnt(r.I4AEX2).I4PEXT = p2;
      r.IAJEL = 0;
      a = r.I4ASUI;
      if (a == first) break;
    }
    if (opposite & 1) wb::loo(l).I2LOR = I2(-wb::loo(l).I2LOR);
  }
  // The face orientation is reversed together with that of its loops, once per call.
  if (opposite & 1) f.I2FOR = I2(-f.I2FOR);
  VuvBox box{};
  I4 e = 0;
  // Runs after the loops are done, when the edges already carry their new pieces; the same box
  // then goes on to istwwuv.
  if (istvuf(face, box, e) != 0) return fail(2, e);
  if (istwwuv(face, box, e) != 0) return fail(3, e);
  return 0;
}

}  // extern "C"
