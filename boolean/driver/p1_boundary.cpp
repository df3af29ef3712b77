// Splitting the boundary edges at the seam, with their twins (iss110): every edge of the
// volumes' faces that carries vertices is replaced in its loop by its pieces between
// consecutive vertices, its twin likewise, each piece twinned with and equivalent to the
// twin's piece over the same stretch; an edge without vertices joins its twin's
// equivalence ring.  After each piece or edge the coincident edges join its ring (iss114).
//
// Pieces are linked between the loop neighbours of the edge they replace, in the order of
// its point list (reversed for a negative sense), so the edge leaves the loop untouched by
// the deletion that follows.  A twin in no loop gets pieces linked to themselves, as such
// twins are; a twin field of 0 gets pieces without vertices and is not deleted.

#include <algorithm>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/seam.h"
#include "platform/rt.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using namespace seam;

constexpr const char* kName = "ISS110;";
constexpr I4 kStageEdge = 1, kStageVertex = 2, kStageSeq = 3, kStageNoFirst = 4, kStageNoLast = 5,
             kStageDelete = 6, kStageRings = 7;
constexpr I4 kNotFound = 4;  // istseq

bool faceAlive(I4 f) { return isFace(f) && wb::fac(f).I4FSUI >= 0; }
bool deleted(I4 e) { return !isEdge(e) || wb::are(e).I4ASUI < 0; }

// Copies the loop fields of `from` onto `to`.
void copyFields(I4 to, I4 from) {
  AreRecord& d = wb::are(to);
  const AreRecord& s = wb::are(from);
  d.I2ASNS = s.I2ASNS;
  d.I2CODE = s.I2CODE;
  d.I2AIND = s.I2AIND;
  d.I2AMOD = s.I2AMOD;
  d.I2AOK = s.I2AOK;
  d.I4ANF = s.I4ANF;
  d.I4ANL = s.I4ANL;
  d.I2AROL = s.I2AROL;
  d.IAJELO = s.IAJELO;
  d.IAJEL = 0;
}

void dropModelFace(I4 f) {
  if (isFace(f)) wb::fac(f).IFJEL = 0;
}

// Pieces put into the loop ring of the edge they replace, between its neighbours.
class Placement {
 public:
  // e: the edge replaced; reverse: pieces in reverse order; inLoop: e lies in a ring.
  Placement(I4 e, bool reverse, bool inLoop)
      : reverse_(reverse), inLoop_(inLoop), alone_(wb::are(e).I4ASUI == e) {
    left_ = wb::are(e).I4APRC;
    right_ = wb::are(e).I4ASUI;
  }
  void put(I4 x) {
    AreRecord& r = wb::are(x);
    if (!inLoop_) {
      r.I4APRC = r.I4ASUI = x;
      return;
    }
    if (alone_ && first_ == 0) {
      r.I4APRC = r.I4ASUI = x;
      left_ = right_ = x;
    } else {
      wb::are(left_).I4ASUI = x;
      wb::are(right_).I4APRC = x;
      r.I4APRC = left_;
      r.I4ASUI = right_;
      (reverse_ ? right_ : left_) = x;
    }
    if (first_ == 0) first_ = x;
    last_ = x;
  }
  I4 last() const { return last_; }

 private:
  bool reverse_, inLoop_, alone_;
  I4 left_ = 0, right_ = 0, first_ = 0, last_ = 0;
};

class Splitter {
 public:
  Splitter(WorkArea* work, bool verbose) : work_(work), verbose_(verbose) {}

  // 0, or the failing stage with IER set.
  I4 volume(I4 v, I4& ier) {
    p1::ShortList<16> faces;
    I4 domain = 0, f = 0;
    for (I4 steps = 0; steps <= wb::facTable().NBX; ++steps) {
      I4 next = 0;
      if (isblvf(v, domain, f, next) != 0 || next < 1) break;
      faces.push_back(next);
      f = next;
    }
    for (const I4 face : faces)
      if (faceAlive(face))
        if (const I4 s = this->face(face, ier); s != 0) return s;
    return 0;
  }

 private:
  enum class Go { On, At, Restart, NextFace };

  // The edge walk of face f; restarts follow deletions, each bounded by the ARE count.
  I4 face(I4 f, I4& ier) {
    I4 loop = 0, cursor = 0;
    I4 restarts = 0, steps = 0;
    while (restarts <= wb::areTable().NBX && steps <= 4 * wb::areTable().NBX) {
      I4 next = 0;
      if (cursor != 0) loop = wb::are(cursor).I4ANL;
      if (isblva(f, loop, cursor, next) != 0 || next < 1) return 0;
      ++steps;
      const I4 a = next;
      I4 at = a;
      Go go = Go::On;
      if (const I4 s = edge(f, a, go, at, ier); s != 0) return s;
      switch (go) {
        case Go::On:
          cursor = a;
          break;
        case Go::At:
          cursor = at;
          break;
        case Go::Restart:
          if (!faceAlive(f)) return 0;
          cursor = 0;
          ++restarts;
          steps = 0;
          break;
        case Go::NextFace:
          return 0;
      }
    }
    return 0;
  }

  I4 edge(I4 f, I4 a, Go& go, I4& at, I4& ier) {
    if (wb::are(a).I4APPR != 0) return split(f, a, go, at, ier);
    if (wb::are(a).I4AEQU != 0) return 0;
    return whole(f, a, go, ier);
  }

  // Step 3: a joins its twin's equivalence ring.
  I4 whole(I4 f, I4 a, Go& go, I4& ier) {
    const I4 t = wb::are(a).I4AJUM;
    if (!isEdge(t)) return 0;
    if (wb::are(t).I4AEQU == 0) {
      wb::are(a).I4AEQU = t;
      wb::are(t).I4AEQU = a;
    } else {
      // Before t: after the member that points back to t, or the last of an open chain.
      I4 m = t;
      for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
        const I4 n = wb::are(m).I4AEQU;
        if (n == t || n == 0 || !isEdge(n)) break;
        m = n;
      }
      wb::are(m).I4AEQU = a;
      wb::are(a).I4AEQU = t;
    }
    if (wb::are(a).IAZT == 0) {
      wb::are(a).IAZT = a;
      wb::are(t).IAZT = t;
    }
    iss114(a, a, work_, ier);
    if (ier != 0) return kStageRings;
    if (deleted(a)) {
      go = Go::Restart;
      return 0;
    }
    if (wb::are(a).I4AEQU != t) {
      wb::are(a).IAJEL = 0;
      dropModelFace(wb::are(a).I4ANF);
      if (!deleted(t)) {
        wb::are(t).IAJEL = 0;
        dropModelFace(wb::are(t).I4ANF);
      }
    }
    (void)f;
    return 0;
  }

  // A copy of vertex v, on edge x.
  bool copyVertex(I4 v, I4 x, I4& made, I4& ier) {
    if (istnps(made, v, ier) != 0) return false;
    wb::pnt(made).I4PARE = x;
    return true;
  }

  // Step 1: a and its twin replaced by their pieces.
  I4 split(I4 f, I4 a, Go& go, I4& at, I4& ier) {
    AreRecord& ar = wb::are(a);
    const I4 aNext = ar.I4ASUI;
    const bool aloneA = aNext == a;
    const I4 t = ar.I4AJUM;
    const bool twin = t > 0 && isEdge(t) && wb::are(t).I4ANL >= 1;
    const bool twinEdge = t > 0 && isEdge(t);
    if (ar.I4AEX1 == ar.I4AEX2) return 0;  // no stretch to split: the edge is kept whole
    const bool oppositeSenses = twinEdge && (ar.I2ASNS < 0) != (wb::are(t).I2ASNS < 0);
    Placement pa(a, ar.I2ASNS < 0, true);
    // The twin's pieces come in a's order along a's piece: reversed in the twin's loop when
    // the twin runs against it (a sense not positive on a piece running a's way, or a
    // positive sense on one running the other way, as when both senses have one sign).
    const bool twinReversed = twinEdge && ((wb::are(t).I2ASNS <= 0) != !oppositeSenses);
    Placement pt(twinEdge ? t : a, twinReversed, twin);

    p1::ShortList<16> points;
    points.push_back(ar.I4AEX1);
    for (I4 p = ar.I4APPR, k = 0; isPoint(p) && k < wb::pntTable().NBX; p = wb::pnt(p).I4PSUI, ++k)
      points.push_back(p);
    points.push_back(ar.I4AEX2);

    bool stopped = false;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      const I4 v = points[k], n = points[k + 1];
      I4 p = 0, p1 = 0, p2 = 0;
      if (istnas(p, a, ier) != 0) return kStageEdge;
      copyFields(p, a);
      if (!copyVertex(v, p, p1, ier) || !copyVertex(n, p, p2, ier)) return kStageVertex;
      {
        AreRecord& pr = wb::are(p);
        pr.I4AEX1 = p1;
        pr.I4AEX2 = p2;
        pr.IAZT = a;
      }
      dropModelFace(wb::are(a).I4ANF);
      pa.put(p);

      I4 q = 0, q1 = -1, q2 = -1;
      if (twin) {
        I4 tv = 0, tn = 0;
        if (istseq(v, t, tv, ier) != 0) return ier == kNotFound ? kStageNoFirst : kStageSeq;
        if (istseq(n, t, tn, ier) != 0) return ier == kNotFound ? kStageNoLast : kStageSeq;
        if (istnas(q, t, ier) != 0) return kStageEdge;
        copyFields(q, t);
        if (!copyVertex(tv, q, q1, ier) || !copyVertex(tn, q, q2, ier)) return kStageVertex;
        wb::are(q).IAZT = t;
        dropModelFace(wb::are(t).I4ANF);
      } else {
        if (istnas(q, 0, ier) != 0) return kStageEdge;
        wb::are(q).I4AS1 = -1;
        if (twinEdge) {
          if (!copyVertex(v, q, q1, ier) || !copyVertex(n, q, q2, ier)) return kStageVertex;
          wb::pnt(q1).I4PEXT = -1;
          wb::pnt(q2).I4PEXT = -2;
          copyFields(q, t);
          AreRecord& qr = wb::are(q);
          qr.IAJEL = qr.IAJELO = qr.I4AZM = -1;
          qr.IAZT = t;
        }
      }
      AreRecord& qr = wb::are(q);
      qr.I4AEX1 = oppositeSenses ? q1 : q2;
      qr.I4AEX2 = oppositeSenses ? q2 : q1;
      if (!twinEdge) qr.I4AEX1 = qr.I4AEX2 = -1;
      pt.put(q);
      // Read again: the twin's records above may have moved the table.
      AreRecord& pr = wb::are(p);
      pr.I4AJUM = q;
      qr.I4AJUM = p;
      pr.I4AEQU = q;
      qr.I4AEQU = p;
      if (verbose_) {
        rt::writeFree(kOut, {" ISS110 L ARETE: ", p, " IS1: ", p1, " (", v, ") IS2: ", p2, " (", n, ") REMPLACE: ", a});
        if (!twinEdge)
          rt::writeFree(kOut, {" ISS110 PAS DE JUMELLE"});
        else
          rt::writeFree(kOut, {" ISS110 L ARETE: ", q, " IS1: ", qr.I4AEX1, " (", extOf(qr.I4AEX1), ") IS2: ",
                               qr.I4AEX2, " (", extOf(qr.I4AEX2), ") REMPLACE: ", t});
      }
      iss114(p, a, work_, ier);
      if (ier != 0) return kStageRings;
      if (!aloneA && deleted(aNext)) {
        stopped = true;
        break;
      }
    }
    if (stopped) {
      go = Go::At;
      at = pa.last();
      return 0;
    }
    if (deleted(a)) {
      go = Go::Restart;
      return 0;
    }
    // a and its twin leave: the loops' first edges move to the last pieces.
    const I4 l = wb::are(a).I4ANL;
    if (isLoop(l) && wb::loo(l).I4LAPR == a) wb::loo(l).I4LAPR = pa.last();
    wb::are(a).I4ANL = 0;
    if (istdas(a, ier) != 0) return kStageDelete;
    if (twin && !deleted(t)) {
      const I4 tl = wb::are(t).I4ANL;
      if (isLoop(tl) && wb::loo(tl).I4LAPR == t) wb::loo(tl).I4LAPR = pt.last();
      wb::are(t).I4ANL = 0;
    }
    if (twinEdge && !deleted(t) && istdas(t, ier) != 0) return kStageDelete;
    // The walk goes on after the piece now before a's former successor.
    go = Go::At;
    if (!aloneA) {
      at = wb::are(aNext).I4APRC;
    } else {
      at = pa.last();
      const I4 pl = wb::are(at).I4ANL;
      if (isLoop(pl) && wb::loo(pl).I4LAPR == at) at = wb::are(at).I4APRC;
    }
    if (deleted(at)) go = Go::Restart;
    (void)f;
    return 0;
  }

  WorkArea* work_;
  bool verbose_;
};

}  // namespace

extern "C" {

void iss110(const I4* volumes, cI count, WorkArea* work, I ier) {
  const bool verbose = debugLevel() == kVerbose;
  ier = 0;
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS110 "});
    stars();
  }
  Splitter splitter(work, verbose);
  for (I4 k = 0; k < count; ++k) {
    if (!wb::exists(Entity::VOL, volumes[k])) continue;
    if (const I4 stage = splitter.volume(volumes[k], ier); stage != 0) {
      trace::failure(trace::stepHundred(stage, ier), kName);
      return;
    }
  }
}

}  // extern "C"
