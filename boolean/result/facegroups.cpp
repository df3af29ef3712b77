// Face groups of the simplification (isim08) and their joining: onto merged cell surfaces
// (isim02) or onto one plane of theirs (isim06).
//
// A group is a chain of FAC records of VOL record 1 through their work word (faceLink, 0
// ends it), each holding the group's number in I2FZT, headed by the group's first listed
// face that is loaded.  The work-zone word of a model face holds its position in the
// caller's list (0: not listed).
//
// Beyond the bare steps: every face's chain link is cleared before the groups are built,
// so a group's first face met late in the walk keeps the chain that the faces met before
// it started; a merged surface whose application fails before any face stands on it is
// erased again.

#include <algorithm>
#include <limits>

#include "boolean/result/edgelists.h"
#include "boolean/result/failure.h"
#include "boolean/result/joinblock.h"
#include "boolean/result/p5.h"
#include "boolean/result/result.h"
#include "boolean/result/simplify.h"
#include "boolean/result/workareas.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kHeadMinimum = 100;  // words of a head list grown from nothing
constexpr I4 kNotOnSupport = 23;  // isgwpt: the curve does not lie on the support

// The faces of a volume in volume order; fn(face) answers nonzero to stop with that value.
template <class Fn>
I4 eachFace(I4 vol, Fn fn) {
  const I4 bound = wb::facTable().NBX;
  I4 dom = 0;
  for (I4 face = 0, n = 0; n <= bound && isblvf(vol, dom, face, face) == 0 && face > 0; ++n)
    if (const I4 r = fn(face); r != 0) return r;
  return 0;
}

// The faces of a chain from its head, fn(face) for each; a walk bounded by the FAC count.
template <class Fn>
I4 eachOfChain(I4 head, Fn fn) {
  const I4 bound = wb::facTable().NBX;
  for (I4 f = head, n = 0; wb::exists(Entity::FAC, f) && n < bound; f = wb::fac(f).faceLink, ++n)
    if (const I4 r = fn(f); r != 0) return r;
  return 0;
}

bool inChain(I4 head, I4 face) {
  return eachOfChain(head, [&](I4 f) { return f == face ? 1 : 0; }) != 0;
}

// The work-zone word of the model face a FAC record came from; false when it does not
// convert (ier set).
bool readZone(I4 face, I4& value, I4& ier) { return simplify::readZone(wb::fac(face).IFJELO, value, ier); }
using simplify::writeZone;

// x goes right after h in h's chain.
void insertAfter(I4 h, I4 x) {
  wb::fac(x).faceLink = wb::fac(h).faceLink;
  wb::fac(h).faceLink = x;
}

// Each face of group i followed first by its neighbours of the group.
void adjacencyOrder(I4 head, I4 group) {
  const I4 bound = wb::facTable().NBX;
  for (I4 h = head, n = 0; wb::exists(Entity::FAC, h) && n < bound; h = wb::fac(h).faceLink, ++n) {
    if (wb::fac(h).faceLink == 0) break;
    edgelist::forEachEdge(h, [&](I4 e) {
      const I4 y = edgelist::faceAcross(e);
      if (y == 0 || y == h || wb::fac(y).I2FZT != group) return;
      I4 previous = h;
      I4 cursor = wb::fac(h).faceLink;
      for (I4 steps = 0; wb::exists(Entity::FAC, cursor) && cursor != y && steps < bound; ++steps) {
        previous = cursor;
        cursor = wb::fac(cursor).faceLink;
      }
      if (cursor != y || previous == h) return;
      wb::fac(previous).faceLink = wb::fac(y).faceLink;
      insertAfter(h, y);
    });
  }
}

class Groups : rs::Failure {
 public:
  Groups(I4 n, const I4* faces, const I4* groups, I4 mode, I4& count, WorkArea& heads)
      : n_(std::max(n, 0)), faces_(faces), groups_(groups), mode_(mode), count_(count), heads_(heads) {}

  I4 run(I4& ier) {
    count_ = 0;
    const I4 failed = steps();
    ier = ier_;
    if (failed != 0) {
      trace::failure(trace::stageHundredSigned(stage_, ier), "ISIM08  ");
      if (ier < 0) ier = ier::kBadMode;
    }
    return failed;
  }

 private:
  I4 steps() {
    // 1
    I4 e = 0;
    if (eachFace(1, [&](I4 face) -> I4 {
          wb::fac(face).faceLink = 0;
          return writeZone(wb::fac(face).IFJELO, 0, e) ? 0 : fail(3, e);
        }) != 0)
      return 1;
    for (I4 k = 1; k <= n_; ++k)
      if (faces_[k - 1] > 0 && !writeZone(faces_[k - 1], k, e)) return fail(1, e);
    // 2
    if (mode_ == 1) {
      I4 head = 0;
      return eachFace(1, [&](I4 face) -> I4 {
        if (head == 0) {
          head = face;
          if (!newHead(face)) return 1;
          wb::fac(face).I2FZT = 1;
          return 0;
        }
        insertAfter(head, face);
        wb::fac(face).I2FZT = 1;
        return 0;
      });
    }
    // 3
    if (n_ == 0) return 0;
    I4 gmin = groups_[0], gmax = groups_[0];
    for (I4 k = 1; k <= n_; ++k) {
      gmin = std::min(gmin, groups_[k - 1]);
      gmax = std::max(gmax, groups_[k - 1]);
    }
    const I8 range = I8(gmax) - gmin + 1;
    work::Words faceAt, first;
    if (!faceAt.reserve(n_)) return fail(2, ier::kAllocationRefused);
    if (range > std::numeric_limits<I4>::max() || !first.reserve(I4(range))) return fail(4, ier::kAllocationRefused);
    std::fill(faceAt.data(), faceAt.data() + n_, 0);
    std::fill(first.data(), first.data() + range, 0);
    if (eachFace(1, [&](I4 face) -> I4 {
          I4 k = 0;
          if (!readZone(face, k, e)) return fail(3, e);
          if (k >= 1 && k <= n_) faceAt(k) = face;
          return 0;
        }) != 0)
      return 1;
    auto firstOf = [&](I4 k) -> I4& { return first(I8(groups_[k - 1]) - gmin + 1); };
    for (I4 k = 1; k <= n_; ++k)
      if (firstOf(k) == 0 && faceAt(k) != 0) firstOf(k) = k;
    // the face that represents position k: none for the group's first position
    auto representative = [&](I4 k) -> I4 {
      const I4 f = firstOf(k);
      return f == 0 || f >= k ? 0 : faceAt(f);
    };
    // 4
    if (eachFace(1, [&](I4 x) -> I4 {
          I4 k = 0;
          if (!readZone(x, k, e)) return fail(3, e);
          if (k < 1 || k > n_) return 0;
          const I4 r = representative(k);
          if (r == 0 || r == x) return 0;
          if (wb::fac(r).faceLink == 0) {
            if (!newHead(r)) return 1;
            wb::fac(r).I2FZT = I2(count_);
          }
          insertAfter(r, x);
          wb::fac(x).I2FZT = wb::fac(r).I2FZT;
          return 0;
        }) != 0)
      return 1;
    // 5
    for (I4 i = 1; i <= count_; ++i) adjacencyOrder(rs::entry32(heads_, i), i);
    return 0;
  }

  // 6: the head list grows to max(2 x capacity, 100) words when the next head would not
  // fit.
  bool newHead(I4 face) {
    if (heads_.handle == 0 || heads_.capacity <= count_)
      if (!rs::resizeArea(heads_, std::max(2 * heads_.capacity, kHeadMinimum))) {
        fail(5, ier::kAllocationRefused);
        return false;
      }
    rs::entry32(heads_, ++count_) = face;
    heads_.count = count_;
    return true;
  }

  I4 n_;
  const I4* faces_;
  const I4* groups_;
  I4 mode_;
  I4& count_;
  WorkArea& heads_;
};

// The type of a support element, 232 resolved; false when it does not convert.
bool supportType(I4 support, I4& type, I4& ier) {
  I4 pointer = 0;
  if (!simplify::pointerOf(support, pointer, ier)) return false;
  type = elemtype::resolvedType(pointer);
  return true;
}

struct PieceOnSupport {
  I4 piece = 0, first = 0, second = 0;
};

// Edge e's piece and end points on support s (isgwpt).
I4 onSupport(I4 e, I4 s, PieceOnSupport& out, I4& ier) {
  const AreRecord& a = wb::are(e);
  const I4 x1 = wb::exists(Entity::PNT, a.I4AEX1) ? wb::pnt(a.I4AEX1).I4PEXT : 0;
  const I4 x2 = wb::exists(Entity::PNT, a.I4AEX2) ? wb::pnt(a.I4AEX2).I4PEXT : 0;
  ier = 0;
  out.first = x1;
  out.second = x2;
  if (isgwpt(a.I4AZM, x1, x2, s, out.piece, out.first, out.second, ier) != 0 && ier == 0)
    ier = ier::kMissingOrWrongType;
  return ier;
}


// ---- isim02 ----

using simplify::pointerOf;

class Join : rs::Failure {
 public:
  Join(I4 head, I4 cellsOnly, I4& joined, WorkArea& buffer)
      : head_(head), cellsOnly_(cellsOnly), joined_(joined), buffer_(buffer) {}

  void run(I4& ier) {
    joined_ = 0;
    if (steps() != 0) trace::failure(trace::stageHundredSigned(stage_, ier_), "ISIM02  ");
    ier = ier_;
  }

 private:
  I4 steps() {
    // 1
    I4 e = 0;
    isim03(head_, cellsOnly_, buffer_, e);
    if (e == kOffCells) {
      I4 found = 0, e6 = 0;
      isim06(head_, found, e6);
      if (e6 == 0 && found == 1) {
        joined_ = 1;
        joinblock::block().cluster.count = 1;
        return 0;
      }
      return fail(1, kOffCells);
    }
    if (e != 0) return fail(1, e);
    // 2
    const I4 clusters = joinblock::block().cluster.count;
    for (I4 s = 1; s <= clusters; ++s) {
      I4 s0 = 0;
      bool differs = false;
      eachEntry(s, [&](const JoinEntry& entry) {
        const I4 support = bt::faceSupport(entry.Face);
        if (s0 == 0) s0 = support;
        differs = differs || support != s0;
      });
      if (!differs) continue;
      I4 merged = 0;
      isim04(s, merged, buffer_, e);
      if (e != 0 || merged == 0) continue;  // the cluster stays as it was
      if (apply(s, merged) != 0) {
        dropIfUnnamed(merged);
        return 1;
      }
      ++joined_;
    }
    return 0;
  }

  // Entries of cluster s in table order.
  template <class Fn>
  void eachEntry(I4 s, Fn fn) {
    const I4 n = joinblock::block().join.count;
    for (I4 k = 1; k <= n; ++k) {
      const JoinEntry& entry = joinblock::entry(k);
      if (entry.Cluster == s && entry.Surface > 0 && wb::exists(Entity::FAC, entry.Face)) fn(entry);
    }
  }

  // 3 to 5: the faces and edges of cluster s moved onto s0, the old surfaces erased, the
  // seams between faces on s0 smooth.
  I4 apply(I4 s, I4 s0) {
    I4 first = 0;  // head of the old-surface chain
    I4 failed = 0;
    eachEntry(s, [&](const JoinEntry& entry) {
      if (failed != 0) return;
      const I4 se = bt::faceSupport(entry.Face);
      if (se == 0 || se == s0) return;
      failed = chain(first, se);
      if (failed == 0) failed = moveFaces(entry, se, s0);
    });
    if (failed != 0) return 1;
    // 4
    const I4 bound = wb::fonTable().NBX + joinblock::block().join.count + 1;
    for (I4 surface = first, n = 0; surface > 0 && n <= bound; ++n) {
      I4 pointer = 0, e = 0;
      if (!pointerOf(surface, pointer, e)) return fail(9, e);
      I4 next = 0;
      lecztr(pointer, next);
      mbueff(pointer, e);  // a surface other elements still use stays
      surface = next;
    }
    // 5
    eachEntry(s, [&](const JoinEntry& entry) {
      edgelist::forEachEdge(entry.Face, [&](I4 edge) {
        const I4 t = edgelist::twinOf(edge);
        if (t == 0 || !wb::exists(Entity::FON, wb::are(t).I4AS1) || wb::fon(wb::are(t).I4AS1).ISJEL != s0) return;
        wb::are(edge).I2AVIF = 0;
        wb::are(t).I2AVIF = 0;
      });
    });
    return 0;
  }

  // A merged surface that no support record names yet (applying it failed before any face
  // moved onto it) goes again: nothing else could erase it.
  static void dropIfUnnamed(I4 merged) {
    for (I4 f = 1; f <= wb::fonTable().NBX; ++f)
      if (wb::fon(f).ISJEL == merged) return;
    I4 pointer = 0, e = 0;
    if (pointerOf(merged, pointer, e)) mbueff(pointer, e);
  }

  // 3.1: se on the old-surface chain, right after its first surface.
  I4 chain(I4& first, I4 se) {
    I4 pse = 0, e = 0;
    if (!pointerOf(se, pse, e)) return fail(5, e);
    if (first == 0) {
      first = se;
      modztr(pse, rs::kFalse, 0);
      return 0;
    }
    const I4 bound = wb::fonTable().NBX + joinblock::block().join.count + 1;
    for (I4 surface = first, n = 0; surface > 0 && n <= bound; ++n) {
      if (surface == se) return 0;
      I4 pointer = 0;
      if (!pointerOf(surface, pointer, e)) return fail(6, e);
      lecztr(pointer, surface);
    }
    I4 pfirst = 0, after = 0;
    if (!pointerOf(first, pfirst, e)) return fail(7, e);
    lecztr(pfirst, after);
    modztr(pse, rs::kFalse, after);
    modztr(pfirst, rs::kFalse, se);
    return 0;
  }

  // 3.2: every face of F's volume on se moved onto s0 with its edges shifted by the entry's
  // offsets.
  I4 moveFaces(const JoinEntry& entry, I4 se, I4 s0) {
    const I4 dom = wb::fac(entry.Face).I4FDOM;
    if (!wb::exists(Entity::DOM, dom)) return 0;
    const I4 vol = wb::dom(dom).I4DVO;
    return eachFace(vol, [&](I4 x) -> I4 {
      if (bt::faceSupport(x) != se) return 0;
      simplify::giveUp(wb::fac(x));
      I4 failed = 0;
      edgelist::forEachEdge(x, [&](I4 edge) {
        if (failed == 0) failed = moveEdge(edge, se, s0, entry.OffsetU, entry.OffsetV);
      });
      return failed;
    });
  }

  I4 moveEdge(I4 edge, I4 se, I4 s0, I4 shiftU, I4 shiftV) {
    AreRecord& a = wb::are(edge);
    if (wb::exists(Entity::FON, a.I4AS1) && wb::fon(a.I4AS1).ISJEL == se) wb::fon(a.I4AS1).ISJEL = s0;
    const I4 x1 = wb::exists(Entity::PNT, a.I4AEX1) ? wb::pnt(a.I4AEX1).I4PEXT : 0;
    const I4 x2 = wb::exists(Entity::PNT, a.I4AEX2) ? wb::pnt(a.I4AEX2).I4PEXT : 0;
    I4 piece = 0, n1 = 0, n2 = 0, e = 0;
    if (isgccz(a.I4AZM, x1, x2, s0, shiftU, shiftV, piece, n1, n2, e) != 0 || e != 0)
      return fail(4, e != 0 ? e : ier::kMissingOrWrongType);
    AreRecord& r = wb::are(edge);
    r.I4AZM = piece;
    if (wb::exists(Entity::PNT, r.I4AEX1)) wb::pnt(r.I4AEX1).I4PEXT = n1;
    if (wb::exists(Entity::PNT, r.I4AEX2)) wb::pnt(r.I4AEX2).I4PEXT = n2;
    // the points cached on the edge, with the ring members istdps hands back
    const I4 bound = wb::pntTable().NBX;
    I4 steps = 0;
    for (I4 p = r.I4APPR; wb::exists(Entity::PNT, p) && steps <= bound; ++steps) {
      const I4 next = wb::pnt(p).I4PSUI;
      for (I4 q = p; q > 0 && steps <= bound; ++steps) {
        I4 follow = 0;
        if (istdps(q, follow, e) != 0 || e != 0) return fail(2, e != 0 ? e : ier::kIndexOutOfRange);
        q = follow;
      }
      p = next;
    }
    simplify::giveUp(wb::are(edge));
    return 0;
  }

  static constexpr I4 kOffCells = -5;

  I4 head_, cellsOnly_;
  I4& joined_;
  WorkArea& buffer_;
};

}  // namespace

extern "C" {

void isim08(cI n, const I4* faces, const I4* groups, cI mode, I count, WorkArea& heads, I ier) {
  ier = 0;
  Groups(n, faces, groups, mode, count, heads).run(ier);
}

void isim02(cI head, cI cellsOnly, I joined, WorkArea& buffer, I ier) {
  ier = 0;
  Join(head, cellsOnly, joined, buffer).run(ier);
}

void isim06(cI head, I found, I ier) {
  found = 0;
  ier = 0;
  I4 stage = 0;
  const trace::Exit failed{stage, ier, trace::stageHundredSigned, "ISIM06  "};
  // 1
  I4 a = 0, sa = 0;
  const I4 stop = eachOfChain(head, [&](I4 candidate) -> I4 {
    const I4 s = bt::faceSupport(candidate);
    I4 type = 0, e = 0;
    if (!supportType(s, type, e)) {
      failed(4, e);
      return -1;
    }
    if (type != elemtype::kPlane) return 0;
    I4 verdict = 0;  // 0 every edge passes, 1 one is off the plane, -1 failure
    eachOfChain(head, [&](I4 b) -> I4 {
      if (b == candidate || bt::faceSupport(b) == s) return 0;
      edgelist::forEachEdge(b, [&](I4 edge) {
        if (verdict != 0) return;
        PieceOnSupport p;
        I4 code = 0;
        if (onSupport(edge, s, p, code) == 0) return;
        if (code == kNotOnSupport) {
          verdict = 1;
        } else {
          failed(1, code);
          verdict = -1;
        }
      });
      return verdict;
    });
    if (verdict < 0) return -1;
    if (verdict > 0) return 0;
    a = candidate;
    sa = s;
    return 1;
  });
  if (stop < 0) return;
  if (stop == 0) return;  // 3: no face of the chain takes the others
  // 2
  found = 1;
  const I4 fonA = bt::faceSupportFon(a);
  eachOfChain(head, [&](I4 b) -> I4 {
    if (b == a || bt::faceSupport(b) == sa) return 0;
    FacRecord& fb = wb::fac(b);
    simplify::giveUp(fb);
    I4 result = 0;
    edgelist::forEachEdge(b, [&](I4 edge) {
      if (result != 0) return;
      PieceOnSupport p;
      I4 code = 0;
      if (onSupport(edge, sa, p, code) != 0) {
        failed(2, code);
        result = 1;
        return;
      }
      AreRecord& r = wb::are(edge);
      r.I4AZM = p.piece;
      if (wb::exists(Entity::PNT, r.I4AEX1)) wb::pnt(r.I4AEX1).I4PEXT = p.first;
      if (wb::exists(Entity::PNT, r.I4AEX2)) wb::pnt(r.I4AEX2).I4PEXT = p.second;
      r.I4AS1 = fonA;
      simplify::giveUp(r);
      const I4 t = edgelist::twinOf(edge);
      if (t != 0 && inChain(head, wb::are(t).I4ANF)) {
        r.I2AVIF = 0;
        wb::are(t).I2AVIF = 0;
      }
    });
    if (result != 0) return 1;
    if (fb.I2FOR != wb::fac(a).I2FOR) {
      fb.I2FOR = I2(-fb.I2FOR);
      const I4 bound = wb::looTable().NBX;
      for (I4 l = fb.I4FLPR, k = 0; wb::exists(Entity::LOO, l) && k < bound; l = wb::loo(l).I4LSUI, ++k)
        wb::loo(l).I2LOR = I2(-wb::loo(l).I2LOR);
    }
    return 0;
  });
}

}  // extern "C"
