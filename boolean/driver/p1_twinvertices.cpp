// Matching the vertices of an edge with its twin (iss111): the confusion edges starting at
// each piece of edge A are settled (iss109), and each vertex of A without an equivalent on
// the twin T is carried over onto T (iss118), and from T onto the edge T stands for.  An
// edge whose vertices no longer match after the final sorts is queued in the caller's list.
//
// The twin of a cutting edge without a usable twin is the edge it stands for.  The walk
// starts again after a collapsed piece (each restart follows a sort that merged vertices)
// and the confusion scan after each confusion edge deleted, both bounded by the counts.

#include <cstdint>

#include "boolean/driver/driver.h"
#include "boolean/driver/request.h"
#include "boolean/driver/seam.h"
#include "intersect/intersect.h"
#include "platform/rt.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace seam;

constexpr const char* kName = "ISS111;";
constexpr I4 kListGrowth = 50;
constexpr I4 kNotFound = 4;       // istseq
constexpr I4 kMergedBackwards = -2;  // iss109
constexpr I4 kStageSettle = 1, kStageList = 2, kStageSeq = 3, kStageCarry = 4, kStageFinalSort = 6, kStageSort = 7,
             kStageNoTwin = 10, kStageSense = 12;
constexpr I4 kNotAnEdge = 99;

// The vertex of edge e in the ring of p (0 when none); false on a failure other than none.
bool equivalentOn(I4 p, I4 e, I4& found, I4& ier) {
  found = 0;
  if (istseq(p, e, found, ier) == 0 && ier == 0) return true;
  if (ier != kNotFound) return false;
  ier = 0;
  found = 0;
  return true;
}

class Match {
 public:
  Match(I4 a, WorkArea* list, WorkArea* scratch, bool verbose)
      : a_(a), list_(list), scratch_(scratch), verbose_(verbose) {}

  // 0, or the failing stage with IER set.
  I4 run(I4& ier) {
    if (wb::are(a_).I2AZT == 1 && !sort(a_, ier)) return kStageSort;
    if (const I4 s = findTwin(ier); s != 0) return s;
    if (usable_) {
      if (wb::are(t_).I2AZT == 1 && !sort(t_, ier)) return kStageSort;
      if (const I4 s = frame(ier); s != 0) return s;
    }
    if (const I4 s = walk(ier); s != 0) return s;
    return finish(ier);
  }

 private:
  bool sort(I4 e, I4& ier) {
    std::int8_t degenerate = 0;
    return isttrs(e, bd::booleanTolerance(), scratch_, degenerate, ier) == 0;
  }
  bool queue(I4 e, const char* text, I4& ier) {
    if (list_ == nullptr || !append(*list_, e, kListGrowth)) {
      ier = ier::kAllocationRefused;
      return false;
    }
    if (verbose_) rt::writeFree(kOut, {text, list_->count, e});
    return true;
  }

  // Step 2: T, usable when its piece is positive; a cutting edge's equivalent otherwise.
  I4 findTwin(I4& ier) {
    const AreRecord& a = wb::are(a_);
    t_ = a.I4AJUM;
    usable_ = isEdge(t_) && pieceOf(t_) > 0;
    const I4 f = a.I4ANF;
    const bool cutting = isFace(f) && a.I4ANL > 0 && a.I4ANL == wb::fac(f).I4FCOU;
    if ((!usable_ || t_ == a_) && cutting) {
      t_ = a.I4AEQU;
      if (t_ <= 0 || !isEdge(t_)) {
        ier = ier::kBadMode;
        return kStageNoTwin;
      }
      usable_ = pieceOf(t_) > 0;
      if (verbose_) rt::writeFree(kOut, {" ISS111 IJUM CORRIGE I4AEQU", t_});
    }
    if (verbose_) rt::writeFree(kOut, {" ISS111 IJUM LJUM", a_, t_, I4(usable_ ? 1 : 0)});
    return 0;
  }

  // J1, J2 on T for A's start and end, and the sense s of T's piece from J1 to J2.
  I4 frame(I4& ier) {
    const AreRecord& a = wb::are(a_);
    if (!equivalentOn(a.I4AEX1, t_, j1_, ier) || !equivalentOn(a.I4AEX2, t_, j2_, ier)) return kStageSeq;
    I4 sense = 1, e2 = 0;
    if (j1_ != 0 && j2_ != 0 && isgsns(pieceOf(t_), extOf(j1_), extOf(j2_), sense, e2) == 0) {
      s_ = sense;
      return 0;
    }
    const AreRecord& t = wb::are(t_);
    if (isgsen(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), t.I4AZM, extOf(t.I4AEX1), extOf(t.I4AEX2), sense, ier) != 0 ||
        ier != 0)
      return kStageSense;
    s_ = sense;
    j1_ = sense == 1 ? t.I4AEX1 : t.I4AEX2;
    j2_ = sense == 1 ? t.I4AEX2 : t.I4AEX1;
    return 0;
  }

  // Step 3: A's pieces [V, N].
  I4 walk(I4& ier) {
    const I4 bound = wb::pntTable().NBX + 1;
    for (I4 restarts = 0; restarts <= bound; ++restarts) {
      const AreRecord& a = wb::are(a_);
      if (a.I4AEX1 == a.I4AEX2) return 0;
      bool again = false;
      I4 v = a.I4AEX1;
      for (I4 steps = 0; steps <= wb::pntTable().NBX + 1; ++steps) {
        const I4 n = nextOnCarrier(a_, v);
        if (!isPoint(n)) return 0;
        // One walk of V's ring: N in it, or a confusion edge that the scan would settle
        // (without one the scan changes nothing and is not made).
        bool inV = v == n, confusion = confusionAt(v);
        if (!inV)
          forRing(v, false, [&](I4 m) {
            inV = m == n;
            confusion = confusion || confusionAt(m);
            return !inV;
          });
        if (inV) {
          if (!sort(a_, ier) || (usable_ && !sort(t_, ier))) return kStageSort;
          if (verbose_) rt::writeFree(kOut, {" ISS111 TRONCON DEGENERE: TRI DE INDARE"});
          if (n == wb::are(a_).I4AEX2) return 0;
          again = true;
          break;
        }
        if (confusion)
          if (const I4 s = confusions(v, n, ier); s != 0) return s;
        if (const I4 s = carry(n, ier); s != 0) return s;
        if (n == wb::are(a_).I4AEX2) return 0;
        v = n;
      }
      if (!again) return 0;
    }
    return 0;
  }

  // A confusion edge of A starts at ring member q.
  bool confusionAt(I4 q) const {
    const I4 c = edgeOf(q);
    return isEdge(c) && c != a_ && wb::are(c).I4AEQU == a_ && wb::are(c).I4AEX1 == q;
  }

  // Step 3.2: the confusion edges of A starting in V's ring, V first.
  I4 confusions(I4 v, I4 n, I4& ier) {
    const I4 np = wb::pntTable().NBX;
    for (I4 restarts = 0; restarts <= wb::areTable().NBX; ++restarts) {
      bool again = false;
      I4 q = v;
      for (I4 steps = 0; steps <= np && isPoint(q); ++steps) {
        const I4 c = edgeOf(q);
        I4 after = wb::pnt(q).I4PEQU;
        if (confusionAt(q)) {
          I4 settled = c;
          ier = 0;
          if (iss109(a_, v, n, settled, *list_, ier) != 0 || ier != 0) {
            if (ier != kMergedBackwards) return kStageSettle;
            ier = 0;
            return 0;
          }
          if (settled == 0) {
            again = true;
            break;
          }
          if (settled != c) {
            std::vector<I4> twins;
            twinsOf(settled, twins);
            for (const I4 x : twins) {
              const I4 e = wb::are(x).I4AEQU;
              if (e != 0 && e != t_ && !queue(e, " ISS111 ARETE PATHOLOGIQUE 1", ier)) return kStageList;
            }
            after = isPoint(wb::are(settled).I4AEX1) ? wb::pnt(wb::are(settled).I4AEX1).I4PEQU : 0;
          }
        }
        if (after == v || !isPoint(after)) break;
        q = after;
      }
      if (!again) return 0;
    }
    return 0;
  }

  // Steps 3.3 and 3.4: N carried onto T, and from T onto the edge T stands for.
  I4 carry(I4 n, I4& ier) {
    if (!usable_) return 0;
    I4 onT = 0;
    if (!equivalentOn(n, t_, onT, ier)) return kStageSeq;
    if (onT == 0) {
      if (!isPoint(j1_) || extOf(j1_) == -1 || edgeOf(j1_) != t_) {
        if (!equivalentOn(wb::are(a_).I4AEX1, t_, j1_, ier)) return kStageSeq;
      }
      if (!isPoint(j2_) || extOf(j2_) == -1 || edgeOf(j2_) != t_) {
        if (!equivalentOn(wb::are(a_).I4AEX2, t_, j2_, ier)) return kStageSeq;
      }
      const AreRecord& a = wb::are(a_);
      const I4 t1 = s_ == 1 ? j1_ : j2_, t2 = s_ == 1 ? j2_ : j1_;
      I4 made = 0;
      iss118(a_, a.I4AEX1, a.I4AEX2, n, t_, t1, t2, s_, 0, 1, made, ier);
      if (ier != 0) return kStageCarry;
      if (made != 0) {
        pushOnEdge(made, t_);
        carried_ = true;
        onT = made;
      }
      report(onT, n, t_, made != 0);
    } else {
      report(onT, n, t_, false);
    }
    const I4 q = wb::are(t_).I4AEQU;
    if (q <= 0 || !isEdge(q) || onT == 0) return 0;
    I4 onQ = 0;
    if (!equivalentOn(n, q, onQ, ier)) return kStageSeq;
    if (onQ != 0) return 0;
    I4 k1 = 0, k2 = 0;
    if (!equivalentOn(j1_, q, k1, ier) || !equivalentOn(j2_, q, k2, ier)) return kStageSeq;
    const bool same = s_ == 1;
    I4 made = 0;
    iss118(t_, same ? j1_ : j2_, same ? j2_ : j1_, onT, q, same ? k1 : k2, same ? k2 : k1, 1, 1, 1, made, ier);
    if (ier != 0) return kStageCarry;
    if (made != 0) {
      pushOnEdge(made, q);
      carried_ = true;
    }
    report(made != 0 ? made : onQ, n, q, made != 0);
    return 0;
  }

  void report(I4 vertex, I4 n, I4 edge, bool added) const {
    if (!verbose_) return;
    rt::writeFree(kOut, {" ISS111 LE SOMMET ", vertex, " JUMEAU DE :", n,
                         added ? " A ETE RAJOUTE SUR L ARETE " : " EXISTAIT DEJA SUR L ARETE ", edge});
  }

  // Step 4: T sorted; T queued when the sort changed its count, else A when its count still
  // differs from T's after a sort of its own.
  I4 finish(I4& ier) {
    if (!carried_ || !usable_ || !isEdge(t_)) return 0;
    const I4 before = pointCount(t_);
    if (!sort(t_, ier)) return kStageFinalSort;
    const I4 count = pointCount(t_);
    if (count != before) return queue(t_, " ISS111 ARETE PATHOLOGIQUE 2", ier) ? 0 : kStageList;
    if (pointCount(a_) == count) return 0;
    if (!sort(a_, ier)) return kStageFinalSort;
    if (pointCount(a_) == count) return 0;
    return queue(a_, " ISS111 ARETE PATHOLOGIQUE 2", ier) ? 0 : kStageList;
  }

  I4 a_;
  WorkArea* list_;
  WorkArea* scratch_;
  bool verbose_;
  I4 t_ = 0, j1_ = 0, j2_ = 0, s_ = 1;
  bool usable_ = false, carried_ = false;
};

}  // namespace

extern "C" {

void iss111(I edge, WorkArea* pending, WorkArea* scratch, I ier) {
  const bool verbose = debugLevel() == kVerbose;
  const I4 a = edge;
  ier = 0;
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS111 ", a});
    altver();
    rt::writeFree(kOut, {" ALTVER ENTREE ISS111 OK"});
  }
  if (!isEdge(a) || pending == nullptr) {
    trace::failure(kNotAnEdge, kName);
    ier = ier::kIndexOutOfRange;
    return;
  }
  Match match(a, pending, scratch, verbose);
  if (const I4 stage = match.run(ier); stage != 0) trace::failure(trace::stepHundred(stage, ier), kName);
  if (wb::are(a).I4ASUI == -1) edge = 0;
  if (verbose) {
    rt::writeFree(kOut, {" FIN DE ISS111 ", a});
    stars();
  }
}

}  // extern "C"
