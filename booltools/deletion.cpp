// Edge deletion with repair: an edge leaves its loop or chain, the loop, face, domain and
// volume that empty with it are taken out, its twin ring and equivalence chain close over
// it, the edges at its vertices forget it, and the vertices nothing uses are released.
// At debug level 2 every way out ends with a check of the whole work data base.

#include <cmath>
#include <string>

#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/state.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/heldtable.h"
#include "workbase/records.h"

namespace {

constexpr const char* kName = "ISTDAS;";

using bt::isEdge;
using bt::isFace;
using bt::isLoop;
using bt::isPoint;

void markLoopDeleted(I4 l) {
  if (!isLoop(l)) return;
  wb::loo(l).I4LAPR = 0;
  wb::loo(l).I4LSUI = -1;
}

// A failure of one step: its stage and IER.
struct Stop {
  I4 stage = 0, ier = 0;
};

class Deletion {
 public:
  Deletion(I4 e, bool verbose) : e_(e), verbose_(verbose) {}

  // Steps 4 to 11 on a live edge.  A stop of stage 4 (the volume lost its first domain)
  // still completes the edge's own deletion before it is answered.
  Stop run() {
    Stop s = unlink();
    if (s.stage != 0 && s.stage != 4) return s;
    closeTwinRing();
    closeEquivalenceChain();
    forgetAtVertices();
    AreRecord& a = wb::are(e_);
    a.I4ANL = -1;
    a.I4ASUI = -1;
    a.I4AEQU = 0;
    a.I4AJUM = 0;
    a.IAZT = 0;
    if (a.I4AZM >= 1) {
      const Stop r = releasePoints();
      if (s.stage == 0) s = r;
    }
    return s;
  }

 private:
  // ---- step 4: out of the loop or chain ----
  Stop unlink() {
    const AreRecord& a = wb::are(e_);
    const I4 p = a.I4APRC, n = a.I4ASUI, l = a.I4ANL, f = a.I4ANF;
    if (l < 1) {
      if (a.I4AS1 == -1) {
        if (p > 0 && isEdge(p) && wb::are(p).I4ASUI == e_) wb::are(p).I4ASUI = n;
        if (n > 0 && isEdge(n) && wb::are(n).I4APRC == e_) wb::are(n).I4APRC = p;
      }
      return {};
    }
    if (verbose_) {
      if (p == e_) trace::failure(-e_, "ISTDAS_PMEME_ARETE;");
      if (n == e_) trace::failure(-e_, "ISTDAS_SMEME_ARETE;");
    }
    Stop s;
    if (!isLoop(l)) {
      // A loop link outside its table: only the neighbours are relinked.
      if (p >= 1 && isEdge(p) && wb::are(p).I4ASUI == e_) wb::are(p).I4ASUI = n;
    } else if (p < 1) {
      LooRecord& loop = wb::loo(l);
      if (f > 0 && isFace(f) && wb::fac(f).I4FCOU > 0 && wb::fac(f).I4FCOU == l && loop.I4LAPR == e_) {
        loop.I4LAPR = n;
        const I4 owner = loop.I4LNF;
        if (n == 0 && isFace(owner) && wb::fac(owner).I4FCOU == l) {
          loop.I4LSUI = -1;
          wb::fac(owner).I4FCOU = 0;
        }
      }
    } else if (isEdge(p) && wb::are(p).I4ASUI == e_) {
      wb::are(p).I4ASUI = n;
      if (wb::loo(l).I4LAPR == e_) {
        wb::loo(l).I4LAPR = n;
        if (n == e_) s = emptyLoop(l, f);
      }
    }
    if (n > 0 && isEdge(n) && wb::are(n).I4APRC == e_) wb::are(n).I4APRC = p;
    return s;
  }

  // Step 4.5: loop l of face f has lost its last edge.
  Stop emptyLoop(I4 l, I4 f) {
    if (f < 1 || !isFace(f) || wb::fac(f).I4FSUI < 0) {
      markLoopDeleted(l);
      return {};
    }
    FacRecord& face = wb::fac(f);
    if (face.I4FCOU == l) {
      face.I4FCOU = 0;
      markLoopDeleted(l);
      return {};
    }
    const I4 next = wb::loo(l).I4LSUI;
    if (face.I4FLPR == l) {
      face.I4FLPR = next;
    } else {
      I4 x = face.I4FLPR;
      for (I4 steps = 0;; ++steps) {
        if (!isLoop(x) || steps >= wb::looTable().NBX) return {3, -1};
        if (wb::loo(x).I4LSUI == l) break;
        x = wb::loo(x).I4LSUI;
      }
      wb::loo(x).I4LSUI = next;
    }
    face.I2FNC = I2(face.I2FNC - 1);
    if (verbose_) rt::writeFree(6, {" ISTDAS LOOP DEGENEREE ", l});
    if (face.I4FLPR != 0) {
      markLoopDeleted(l);
      return {};
    }
    const Stop s = emptyFace(f);
    markLoopDeleted(l);
    return s;
  }

  // Step 4.6: face f has no loop left.
  Stop emptyFace(I4 f) {
    FacRecord& face = wb::fac(f);
    const I4 d = face.I4FDOM;
    I4 previous = 0;
    const bool inDomain = d >= 1 && wb::exists(Entity::DOM, d);
    if (!inDomain) {
      trace::failure(-e_, "ISTDAS_NO_DOMAINE;");
    } else {
      DomRecord& dom = wb::dom(d);
      if (dom.I4DFPR < 1) {
        trace::failure(-1, "I4DFPR=0;");
        return {5, -1};
      }
      if (dom.I4DFPR == f) {
        dom.I4DFPR = face.I4FSUI;
      } else {
        I4 x = dom.I4DFPR;
        for (I4 steps = 0;; ++steps) {
          if (!isFace(x) || steps >= wb::facTable().NBX) return {5, -1};
          if (wb::fac(x).I4FSUI == f) break;
          x = wb::fac(x).I4FSUI;
        }
        wb::fac(x).I4FSUI = face.I4FSUI;
        previous = x;
      }
    }
    face.I4FSUI = -1;
    releaseCuttingChain(face.I4FCOU);
    if (verbose_) {
      rt::writeFree(6, {" ISTDAS FACE DEGENEREE ", f, previous});
      trace::failure(1, kName);
    }
    if (inDomain && wb::dom(d).I4DFPR == 0) return emptyDomain(d);
    return {};
  }

  // The cutting edges of a face that disappears go onto the released-edge list as they are.
  static void releaseCuttingChain(I4 k) {
    if (k < 1 || !isLoop(k)) return;
    const I4 edges = wb::areTable().NBX;
    I4 c = wb::loo(k).I4LAPR;
    for (I4 steps = 0; c != 0 && isEdge(c) && steps < edges; ++steps) {
      AreRecord& x = wb::are(c);
      const I4 next = x.I4ASUI;
      const I4 t = x.I4AJUM;
      if (t > 0 && t != c && isEdge(t)) wb::are(t).I4AJUM = t;
      x.IAJEL = bt::AreFreeList;
      bt::AreFreeList = c;
      x.I4ANL = -1;
      x.I4ASUI = -1;
      c = next;
    }
    wb::loo(k).I4LSUI = -1;
  }

  // Step 4.7: domain d has no face left.
  Stop emptyDomain(I4 d) {
    const I4 v = wb::dom(d).I4DVO;
    const bool inVolume = wb::exists(Entity::VOL, v);
    if (inVolume && wb::vol(v).I4VPR == d) {
      VolRecord& vol = wb::vol(v);
      vol.I4VPR = 0;
      trace::failure(vol.IVJEL, "DAS_VOLDGN;");
      return {4, ier::kOperandEmptied};
    }
    // The predecessor in the volume's list; a domain missing from the list leaves the list
    // as it is.
    if (inVolume) {
      I4 x = wb::vol(v).I4VPR;
      for (I4 steps = 0; wb::exists(Entity::DOM, x) && steps < wb::domTable().NBX; ++steps) {
        if (wb::dom(x).I4DSUI == d) {
          wb::dom(x).I4DSUI = wb::dom(d).I4DSUI;
          break;
        }
        x = wb::dom(x).I4DSUI;
      }
    }
    wb::dom(d).I4DSUI = -1;
    if (verbose_) {
      rt::writeFree(6, {" ISTDAS DOMAINE DEGENERE ", d});
      trace::failure(1, kName);
    }
    return {};
  }

  // ---- steps 5 and 6: the twin ring and the equivalence chain close over the edge ----
  // The member whose `link` names the edge takes the edge's link; a link of 0 ends an open
  // chain without one.  A chain that leaves the table or outlasts it is corrupt: every edge
  // naming the edge takes `repointed` instead, and `line` is printed at level 2.
  void closeOver(I4 AreRecord::*link, I4 repointed, const char* line) {
    const I4 q = wb::are(e_).*link, edges = wb::areTable().NBX;
    if (q == 0 || q == e_) return;
    I4 previous = 0;
    bool corrupt = !isEdge(q);
    for (I4 x = q, steps = 0; !corrupt; ++steps) {
      const I4 next = wb::are(x).*link;
      if (next == e_) {
        previous = x;
        break;
      }
      if (next == 0) break;
      corrupt = !isEdge(next) || next == x || steps >= edges;
      x = next;
    }
    if (corrupt) {
      for (I4 k = 1; k <= edges; ++k)
        if (k != e_ && wb::are(k).*link == e_) wb::are(k).*link = repointed;
      if (verbose_) rt::writeFree(6, {line, e_});
    } else if (previous != 0) {
      wb::are(previous).*link = q;
    }
  }

  void closeTwinRing() {
    closeOver(&AreRecord::I4AJUM, wb::are(e_).I4AJUM, " ISTDAS CHAINE JUMELLES PATHOLOGIQUE ");
    wb::are(e_).I4AJUM = e_;
  }

  void closeEquivalenceChain() { closeOver(&AreRecord::I4AEQU, 0, " ISTDAS EQUIVALENCE PATHOLOGIQUE "); }

  // ---- steps 7 and 8: the edges at the vertices forget the edge ----
  // Walks the ring of coincident points of v; the edge of each member drops its IAZT and
  // I4AEQU references to the deleted edge.  A link outside the table closes the ring on the
  // last sound member, traced with `note`.
  void forgetAround(I4 v, const char* note) {
    const wb::HeldTable<PntRecord> pnt;
    const wb::HeldTable<AreRecord> are;
    if (!pnt.has(v)) return;
    I4 last = v;
    I4 m = pnt[v].I4PEQU;
    if (m == v || m == 0) return;
    for (I4 steps = 0; m != v; ++steps) {
      if (!pnt.has(m) || steps >= pnt.count) {
        trace::failure(-1, note);
        if (isPoint(m)) return;  // a ring that does not come back to v: left as it is
        wb::pnt(last).I4PEQU = v;
        return;
      }
      const I4 k = pnt[m].I4PARE;
      if (are.has(k)) {
        AreRecord& x = are[k];
        if (x.IAZT == e_) x.IAZT = 0;
        if (x.I4AEQU == e_) x.I4AEQU = 0;
      }
      last = m;
      m = pnt[m].I4PEQU;
    }
  }

  void forgetAtVertices() {
    const AreRecord& a = wb::are(e_);
    if (a.I4AEX1 > 0) forgetAround(a.I4AEX1, "ISTDAS_1;");
    const I4 v2 = a.I4AEX2;
    if (v2 <= 0) return;
    forgetAround(v2, "ISTDAS_2;");
    const I4 points = wb::pntTable().NBX;
    I4 p = wb::are(e_).I4APPR;
    for (I4 steps = 0; p >= 1 && p <= points && steps < points; ++steps) {
      forgetAround(p, "ISTDAS_3;");
      I4& link = wb::pnt(p).I4PSUI;
      if (link < 0 || link > points) {
        trace::failure(-1, "ISTDAS_4;");
        link = 0;
      }
      p = link;
    }
  }

  // ---- steps 10 and 11: the vertices nothing uses are released ----
  static bool release(I4 v, I4& ier) {
    if (v < 1) return true;
    I4 follow = v;
    for (I4 steps = 0; follow != 0 && steps <= wb::pntTable().NBX; ++steps) {
      const I4 p = follow;
      if (istdps(p, follow, ier) != 0) return false;
    }
    return true;
  }

  Stop releasePoints() {
    I4 ier = 0;
    if (!release(wb::are(e_).I4AEX1, ier) || !release(wb::are(e_).I4AEX2, ier)) return {1, ier};
    const I4 points = wb::pntTable().NBX;
    I4 p = wb::are(e_).I4APPR;
    for (I4 steps = 0; p >= 1 && p <= points && steps < points; ++steps) {
      I4& link = wb::pnt(p).I4PSUI;
      if (link < 0 || link > points) {
        trace::failure(-1, "ISTDAS_5;");
        link = 0;
      }
      const I4 next = link;
      if (wb::pnt(p).I4PARE == e_ && !release(p, ier)) return {1, ier};
      p = next;
    }
    return {};
  }

  I4 e_;
  bool verbose_;
};

// ---- the check of the whole work data base at debug level 2 ----

// sense of the piece from a to b, 0 when isgsns fails.
I4 senseOn(I4 piece, I4 a, I4 b) {
  I4 sense = 0, ier = 0;
  if (isgsns(piece, a, b, sense, ier) != 0) return 0;
  return sense;
}

using bt::extOf;

void verboseCheck(I4 deleted) {
  I4 warnings = 0;
  const I4 edges = wb::areTable().NBX, points = wb::pntTable().NBX;
  for (I4 k = 1; k <= edges; ++k) {
    const AreRecord& a = wb::are(k);
    if (a.I4ANL == -1) continue;
    if (k != deleted && a.I4AEQU == deleted) {
      rt::write(6, "(A,I5,A,I5,A,I5)",
                {" ISTDAS WARNING L ARETE ", k, " DANS LA FACE :", a.I4ANF, " POINTE UNE ARETE EFFACEE: ", deleted});
      ++warnings;
    }
    if (a.IAZT == deleted) {
      rt::write(6, "(A,I5,A,I5,A,I5,A)",
                {" ISTDAS WARNING L ARETE ", k, " DANS LA FACE :", a.I4ANF, " POINTE UNE ARETE EFFACEE: ", deleted,
                 " VIA IAZT"});
      ++warnings;
    }
    if (a.I4AZM < 1) continue;  // no piece to ask for senses
    const I4 q = a.I4AEQU;
    if (q != 0 && isEdge(q) && wb::are(q).I4AZM == a.I4AZM) {
      I4 sense = 0, ier = 0;
      if (isgsns(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), sense, ier) != 0) {
        rt::writeFree(6, {" ISTDAS MALAISE ISGSNS SUR ", k});
        sense = 0;
      }
      if (sense != 1) {
        rt::write(6, "(A,I5,A,I5)", {" ISTDAS WARNING ORIENTATION DE ", k, " INCOMPATIBLE AVEC ", q});
        ++warnings;
      }
    }
    for (I4 p = a.I4APPR, steps = 0; isPoint(p) && steps < points; p = wb::pnt(p).I4PSUI, ++steps) {
      for (const I4 s : {senseOn(a.I4AZM, extOf(a.I4AEX1), extOf(p)), senseOn(a.I4AZM, extOf(p), extOf(a.I4AEX2))})
        if (s != 1) {
          rt::write(6, "(A,I5,A,I5)", {" ISTDAS WARNING LE SOMMET ", p, " EST HORS DE L ARETE ", k});
          ++warnings;
        }
    }
  }
  for (I4 p = 1; p <= points; ++p) {
    const PntRecord& v = wb::pnt(p);
    if (v.I4PARE == -1 || v.I4PEQU <= 0 || v.I4PEQU == p) continue;
    // The ring must come back to p within the table.
    bool sound = false;
    I4 largest = p;
    for (I4 m = v.I4PEQU, steps = 0; isPoint(m) && steps < points; m = wb::pnt(m).I4PEQU, ++steps) {
      if (m == p) {
        sound = true;
        break;
      }
      if (m > largest) largest = m;
    }
    if (!sound) {
      rt::writeFree(6, {" WARNING ISTDAS CHAINE VERTEX KO ", p});
      continue;
    }
    if (largest != p || v.I4PEXT <= 0) continue;
    R8 at[3] = {};
    if (!bt::place(p, at)) {
      rt::writeFree(6, {" ISTDAS EVALUATION SOMMET KO ", p});
      continue;
    }
    for (I4 q = v.I4PEQU, steps = 0; q != p && isPoint(q) && steps < points; q = wb::pnt(q).I4PEQU, ++steps) {
      const I4 ext = wb::pnt(q).I4PEXT;
      if (ext < 1 || ext >= v.I4PEXT) continue;
      R8 other[3] = {};
      if (!bt::place(q, other)) {
        rt::writeFree(6, {" ISTDAS EVALUATION SOMMET KO ", q});
        continue;
      }
      const R8 ratio = std::sqrt(cadis(at, other, 3)) / blk::TOL(1);
      if (ratio > 2.0) {
        rt::write(6, "(A,I5,I5,A,I5,I5,A,F15.8)",
                  {" ISTDAS WARNING DIAMETRE SOMMET KO S1S2 ", p, q, " A1A2 ", v.I4PARE, wb::pnt(q).I4PARE, " DIST ",
                   ratio});
        ++warnings;
      }
    }
  }
  if (warnings > 0) trace::failure(99, kName);
}

}  // namespace

extern "C" {

I4 istdas(cI edge, I ier) {
  const I4 e = edge;
  const bool verbose = bt::debugSwitch(1) == 2;
  if (verbose) {
    rt::write(6, "(A)", {std::string(39, '*')});
    rt::writeFree(6, {" ENTREE ISTDAS: INDARE,NBXARE= ", e, wb::areTable().NBX});
  }
  I4 result = 0;
  if (!isEdge(e)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::stepHundred(6, ier), kName);
    result = 1;
  } else {
    ier = 0;
    if (wb::are(e).I4ASUI != -1) {
      const Stop s = Deletion(e, verbose).run();
      if (s.stage != 0) {
        ier = s.ier;
        trace::failure(trace::stepHundred(s.stage, s.ier), kName);
        result = 1;
      }
    }
  }
  if (verbose) verboseCheck(e);
  return result;
}

}  // extern "C"
