// Surfaces of degenerate faces merged with a neighbour's (isim09).
//
// A candidate is a smooth edge of a degenerate face F on the border of both its own and its
// twin's cell surface; candidates are chained through IAZT, longest first (their lengths in
// ANGVIF).  The join block is filled for two entries: 1 the twin's surface ST, 2 F's own S.
//
// Beyond the bare steps: a candidate is committed only once every edge of both sides has a
// piece on the merged surface (the first isgccz pass runs over both sides before anything is
// moved), and the two old surfaces are erased only after both sides are moved; an abandoned
// candidate erases its merged surface again.  A failure of istppu other than 142 leaves the
// face as not degenerate and IER 0.  Cell counts whose sums leave 16 bits drop the candidate.

#include <algorithm>
#include <limits>
#include <vector>

#include "boolean/result/edgelists.h"
#include "boolean/result/joinblock.h"
#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kListMinimum = 50;

I4 extOf(I4 point) { return wb::exists(Entity::PNT, point) ? wb::pnt(point).I4PEXT : 0; }

I4 twinOf(I4 e) {
  const I4 t = wb::are(e).I4AJUM;
  return t != e && wb::exists(Entity::ARE, t) && wb::exists(Entity::FAC, wb::are(t).I4ANF) ? t : 0;
}

// The support element of the FON record of an edge; 0 when it has none.
I4 edgeSupport(I4 e) {
  const I4 fon = wb::are(e).I4AS1;
  return fon > 0 && wb::exists(Entity::FON, fon) ? wb::fon(fon).ISJEL : 0;
}

bool flipsNormal(I4 code) { return code == 1 || code == 2 || code == 4 || code == 7; }

std::vector<I4> facesOf(I4 volume) {
  std::vector<I4> faces;
  const I4 nFac = wb::facTable().NBX;
  I4 dom = 0;
  for (I4 cursor = 0, next = 0; faces.size() <= std::size_t(nFac) && isblvf(volume, dom, cursor, next) == 0 && next > 0;
       cursor = next)
    faces.push_back(next);
  return faces;
}

class DegenerateMergeRun {
 public:
  DegenerateMergeRun(I4& changed, WorkArea& list, WorkArea& buffer, I4& ier)
      : changed_(changed), list_(list), buffer_(buffer), ier_(ier) {}

  void run() {
    changed_ = 0;
    ier_ = 0;
    if (!wb::exists(Entity::VOL, 1)) return;
    for (const I4 f : facesOf(1))
      if (face(f) != 0) return;
  }

 private:
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    trace::failure(trace::stageHundredSigned(stage, code), "ISIM09  ");
    return 1;
  }

  // The element type of a surface (as stored); stage `stage` when it does not convert.
  I4 typeOf(I4 surface, I4 stage, I4& type) {
    I4 pointer = 0;
    if (giucnz(surface, pointer, ier_) != 0) return fail(stage, ier_);
    type = elemtype::lectypRaw(pointer);
    return 0;
  }

  I4 erase(I4 surface) {
    I4 pointer = 0;
    if (giucnz(surface, pointer, ier_) != 0) return fail(3, ier_);
    mbueff(pointer, ier_);
    ier_ = 0;
    return 0;
  }

  I4 face(I4 f) {
    const I4 s = bt::faceSupport(f);
    I4 type = 0;
    if (typeOf(s, 2, type) != 0) return 1;
    if (type == elemtype::kPlane) return 0;
    I4 degenerate = 0;
    istdgf(f, blk::TOL(1), degenerate, ier_);
    if (ier_ != 0) {
      ier_ = 0;
      return 0;
    }
    if (degenerate == 0) {
      I4 iu = 0, iv = 0;
      R8 u = 0, v = 0;
      istppu(f, 0, iu, iv, u, v, ier_);
      if (ier_ == ier::kOperandEmptied) degenerate = 1;
      ier_ = 0;
    }
    if (degenerate == 0) return 0;
    I4 head = 0;
    if (candidates(f, s, head) != 0) return 1;
    const I4 nAre = wb::areTable().NBX;
    for (I4 e = head, steps = 0; e != 0 && steps < nAre; e = wb::are(e).IAZT, ++steps) {
      bool merged = false;
      if (attempt(f, e, merged) != 0) return 1;
      if (!merged) continue;
      changed_ = 1;
      if (2 * I8(list_.capacity) < I8(list_.count) + 1 &&
          !work::allocateWords(list_.table(), std::max(2 * list_.capacity, kListMinimum)))
        return fail(9, ier::kAllocationRefused);
      work::entryI4(list_.table(), ++list_.count) = f;
      return 0;
    }
    return 0;
  }

  I4 border(I4 e, R8& value, bool& onBorder) {
    const AreRecord& a = wb::are(e);
    I4 direction = 0, cell = 0, side = 0;
    isgist(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), direction, value, cell, side, ier_);
    if (ier_ != 0) return fail(8, ier_);
    onBorder = side != 0;
    return 0;
  }

  // Step 3: the candidate chain, longest first.
  I4 candidates(I4 f, I4 s, I4& head) {
    std::vector<I4> edges;
    edgelist::forEachEdge(f, [&](I4 e) { edges.push_back(e); });
    head = 0;
    const I4 nAre = wb::areTable().NBX;
    for (const I4 e : edges) {
      const I4 t = twinOf(e);
      if (t == 0 || wb::are(e).I2AVIF != 0 || wb::are(t).I4AS1 <= 0) continue;
      const I4 st = edgeSupport(t);
      if (st == 0 || st == s) continue;
      I4 type = 0;
      if (typeOf(st, 2, type) != 0) return 1;
      if (type == elemtype::kPlane) continue;
      R8 value = 0;
      bool onBorder = false;
      if (border(e, value, onBorder) != 0) return 1;
      if (!onBorder) continue;
      if (border(t, value, onBorder) != 0) return 1;
      if (!onBorder) continue;
      const AreRecord& a = wb::are(e);
      I4 ints[4] = {};
      R8 doubles[4] = {};
      std::int8_t isShort = 0;
      isgmpp(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), 5, value, blk::TOL(1), ints, doubles, isShort, ier_);
      if (ier_ != 0) return fail(7, ier_);
      wb::are(e).ANGVIF = doubles[0];
      // before the first edge whose length is not greater
      I4* link = &head;
      for (I4 steps = 0; *link != 0 && steps < nAre && wb::are(*link).ANGVIF > doubles[0]; ++steps)
        link = &wb::are(*link).IAZT;
      wb::are(e).IAZT = *link;
      *link = e;
    }
    return 0;
  }

  // Step 4 for candidate e of face f; merged when it was committed.
  I4 attempt(I4 f, I4 e, bool& merged) {
    merged = false;
    const I4 t = twinOf(e);
    if (t == 0) return 0;
    I4 s = bt::faceSupport(f);
    const I4 st = edgeSupport(t);
    if (st == 0 || st == s) return 0;
    I4 type = 0;
    if (typeOf(st, 2, type) != 0) return 1;
    if (type == elemtype::kPlane) return 0;
    I4 side = 0, code = 0;
    {
      joinblock::BufferLoan loan(buffer_);
      isgccd(st, s, side, code, loan.list(), ier_);
    }
    if (ier_ != 0 || side == 0) {
      ier_ = 0;
      return 0;
    }
    const I4 neighbour = wb::are(t).I4ANF;
    if (code > 0) {
      const I4 p = I4(wb::fac(f).I2FOR) * I4(wb::fac(neighbour).I2FOR);
      if (flipsNormal(code) ? p > 0 : p < 0) return 0;
      I4 copy = 0;
      {
        joinblock::BufferLoan loan(buffer_);
        isgori(s, code, copy, loan.list(), ier_);
      }
      if (ier_ != 0) {
        ier_ = 0;
        return 0;
      }
      const std::int8_t flip = flipsNormal(code) ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
      istori(s, copy, flip, ier_);
      ier_ = 0;
      if (erase(s) != 0) return 1;
      s = copy;
    }
    if (!joinblock::reserveClusters(1, 10) || !joinblock::reserveEntries(2, 10))
      return fail(3, ier::kAllocationRefused);
    joinblock::SurfaceRead r[2];
    const I4 surfaces[2] = {st, s};
    for (int k = 0; k < 2; ++k) {
      const joinblock::ReadFailure failure = joinblock::readSurface(surfaces[k], r[k], ier_);
      if (failure == joinblock::ReadFailure::Element) return fail(2, ier_);
      if (failure == joinblock::ReadFailure::Zone) return fail(5, ier_);
    }
    const I4 nu1 = r[0].cellsU, nv1 = r[0].cellsV, nu2 = r[1].cellsU, nv2 = r[1].cellsV;
    I4 size[2] = {}, offsets[2][2] = {};
    switch (side) {
      case 1: size[0] = nu1 + nu2, size[1] = nv1, offsets[1][0] = nu1; break;
      case 2: size[0] = nu1, size[1] = nv1 + nv2, offsets[1][1] = nv1; break;
      case 3: size[0] = nu1 + nu2, size[1] = nv1, offsets[0][0] = nu2; break;
      default: size[0] = nu1, size[1] = nv1 + nv2, offsets[0][1] = nv2; break;
    }
    if (size[0] > std::numeric_limits<I2>::max() || size[1] > std::numeric_limits<I2>::max()) return 0;
    JoinBlock& b = joinblock::block();
    b.cluster.count = 1;
    b.join.count = 2;
    joinblock::cluster(1) = ClusterEntry{};
    joinblock::cluster(1).CellsU = I2(size[0]);
    joinblock::cluster(1).CellsV = I2(size[1]);
    for (int k = 0; k < 2; ++k) {
      JoinEntry& j = joinblock::entry(k + 1);
      j = JoinEntry{};
      j.Surface = surfaces[k];
      j.OffsetU = I2(offsets[k][0]);
      j.OffsetV = I2(offsets[k][1]);
      j.CellsU = r[k].cellsU;
      j.CellsV = r[k].cellsV;
      j.RecordAddress = r[k].address;
      j.Cluster = 1;
    }
    I4 mergedSurface = 0;
    isim04(1, mergedSurface, buffer_, ier_);
    if (ier_ != 0) {
      ier_ = 0;
      return 0;
    }
    // step 5: every face of both sides probed first, then moved, then the old surfaces erased
    const I4 sideFaces[2] = {neighbour, f};
    std::vector<I4> moved[2];
    for (int m = 0; m < 2; ++m) {
      const I4 domain = wb::fac(sideFaces[m]).I4FDOM;
      const I4 volume = wb::exists(Entity::DOM, domain) ? wb::dom(domain).I4DVO : 0;
      for (const I4 g : facesOf(volume))
        if (bt::faceSupport(g) == surfaces[m]) moved[m].push_back(g);
      for (const I4 g : moved[m]) {
        bool ok = true;
        edgelist::forEachEdge(g, [&](I4 edge) {
          if (!ok) return;
          const AreRecord& a = wb::are(edge);
          I4 piece = 0, p1 = 0, p2 = 0;
          isgccz(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), mergedSurface, offsets[m][0], offsets[m][1], piece, p1,
                 p2, ier_);
          ok = ier_ == 0;
        });
        if (!ok) {
          ier_ = 0;
          return erase(mergedSurface);
        }
      }
    }
    for (int m = 0; m < 2; ++m)
      for (const I4 g : moved[m]) {
        FacRecord& face = wb::fac(g);
        wb::fon(bt::faceSupportFon(g)).ISJEL = mergedSurface;
        if (face.IFJEL > 0) {
          face.IFJELO = face.IFJEL;
          face.IFJEL = 0;
        }
        bool ok = true;
        edgelist::forEachEdge(g, [&](I4 edge) {
          if (!ok) return;
          AreRecord& a = wb::are(edge);
          I4 piece = 0, p1 = 0, p2 = 0;
          isgccz(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), mergedSurface, offsets[m][0], offsets[m][1], piece, p1,
                 p2, ier_);
          if (ier_ != 0) {
            ok = false;
            return;
          }
          a.I4AZM = piece;
          if (wb::exists(Entity::PNT, a.I4AEX1)) wb::pnt(a.I4AEX1).I4PEXT = p1;
          if (wb::exists(Entity::PNT, a.I4AEX2)) wb::pnt(a.I4AEX2).I4PEXT = p2;
          if (a.IAJEL > 0) {
            a.IAJELO = a.IAJEL;
            a.IAJEL = 0;
          }
        });
        if (!ok) return fail(6, ier_);
      }
    for (int m = 0; m < 2; ++m)
      if (erase(surfaces[m]) != 0) return 1;
    merged = true;
    return 0;
  }

  I4& changed_;
  WorkArea& list_;
  WorkArea& buffer_;
  I4& ier_;
};

}  // namespace

void isim09(I changed, WorkArea& degenerateFaces, WorkArea& recordBuffer, I ier) {
  DegenerateMergeRun(changed, degenerateFaces, recordBuffer, ier).run();
}
