// Faces on one support joined: the face across each listed edge absorbed into the face of
// the edge (istsf3), one absorption at a time (istco1).
//
// LoopRole (IAZT of the edges while istco1 runs): 1 on the first loop of each face and on a
// loop made by a split, -1 on the others; 0 everywhere on the merged face afterwards.  Face
// groups (I2FZT): every face starts as its own group; an absorbed face's group becomes the
// absorbing face's.
//
// Beyond the bare steps: faces outside FAC are refused (161, stage 3), and so is a join
// whose face would hold more loops than its 16-bit count can tell (161, stage 16 for the
// sum of the two faces' counts, 17 for a loop split off); an edge of a list
// outside ARE is skipped like a removed one; every ring and loop walk is bounded by its
// table's count; a loop kept by a join whose first edge was removed takes the ring's.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "elements/growlist.h"
#include "platform/sysserv.h"
#include "report/glue.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// Merges two faces of one support by moving the loops and edges of the second to the first, then
// deleting the edges that end up inside the result. istsf3 goes through an edge list, takes the
// faces on both sides of an edge and hands the pair to istco1, which runs one Absorb. There steps
// relabels and chains the loops, remove deletes edges together with their twins, and split or join
// repairs the loops. An error travels upwards as a stage number with its code in ier_, until run
// passes it to fail.
constexpr I4 kInconsistent = 23;
constexpr I4 kMaxLoops = std::numeric_limits<I2>::max();  // I2FNC

// Merge table of I2FMOD: row the absorbed face's value, column the absorbing face's.
constexpr I2 kModeMerge[4][4] = {{0, 1, 2, 3}, {1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 1, 3}};

// A removed edge carries -1 in I4ASUI (remove sets it), so this test tells it from an edge still
// in a ring.
bool liveEdge(I4 e) { return wb::exists(Entity::ARE, e) && wb::are(e).I4ASUI >= 0; }

void link(I4 x, I4 y) {
  wb::are(x).I4ASUI = y;
  wb::are(y).I4APRC = x;
}

// Owns the list filled by istsav. The destructor frees its handle on each way out, also after a
// restore, and a handle of 0 means there is nothing to free.
struct SaveList {
  GrowList list{0, 0, 0, 0, 3};
  ~SaveList() {
    if (list.handle != 0) detes(list.handle);
  }
  void restore() const {
    // An error of istrst lands in this local, so the code of the failure that led to the restore
    // stays in the caller's ier.
    I4 own = 0;
    istrst(list, own);
  }
};

class Absorb {
 public:
  Absorb(I4 f1, I4 f2, bool pickOuter, bool save, std::int8_t& vifHit, I4& ier)
      : f1_(f1), f2_(f2), pickOuter_(pickOuter), save_(save), vifHit_(vifHit), ier_(ier) {}

  void run() {
    ier_ = 0;
    vifHit_ = 0;
    if (f1_ == f2_) return;
    if (save_) {
      // A refusal by istsav that brings no code of its own is given one, because a caller sees
      // failure only through a nonzero ier.
      I4 e = 0;
      if (istsav(saved_.list, e) != 0) return fail(1, e != 0 ? e : ier::kAllocationRefused);
    }
    if (I4 s = steps(); s != 0) fail(s, ier_);
  }

 private:
  void fail(I4 stage, I4 code) {
    ier_ = code;
    if (save_) saved_.restore();
    trace::failure(trace::ierHundred(code, stage), "ISTCO1  ");
  }
  // Only records the code and hands back the stage. The restore and the trace happen once, in
  // fail, when run receives a nonzero stage.
  I4 stop(I4 stage, I4 code) {
    ier_ = code;
    return stage;
  }

  I4 steps() {
    // The checks down to the loop count come before the first write, so a join refused by them
    // leaves both faces as they were. Later refusals leave a half-changed face unless a save was
    // taken.
    if (!wb::exists(Entity::FAC, f1_) || !wb::exists(Entity::FAC, f2_)) return stop(3, ier::kIndexOutOfRange);
    FacRecord& a = wb::fac(f1_);
    FacRecord& b = wb::fac(f2_);
    // Only the sign of I2FOR counts: 1 with -1 is refused, while 0 goes with the positive ones.
    if ((a.I2FOR < 0) != (b.I2FOR < 0)) return stop(2, kInconsistent);
    if (a.I4FDOM != b.I4FDOM) return stop(3, ier::kIndexOutOfRange);
    if (!wb::exists(Entity::LOO, a.I4FLPR) || !liveEdge(wb::loo(a.I4FLPR).I4LAPR)) return stop(10, kInconsistent);
    // the loop count of the joined face must fit its 16 bits
    if (I4(a.I2FNC) + I4(b.I2FNC) > kMaxLoops) return stop(16, ier::kIndexOutOfRange);
    a.I2FSU = 0;
    a.I4FEQU = 0;
    a.I4FCOU = 0;
    const auto mod = [](I2 m) { return std::clamp<I4>(m, 0, 3); };
    // The clamp keeps both indices inside the table: -1 is read as 0 and 7 as 3. With 2 on the
    // absorbed face and 1 on the absorbing one, row 2 column 1 gives 1.
    a.I2FMOD = kModeMerge[mod(b.I2FMOD)][mod(a.I2FMOD)];
    a.I2FOK = std::min(a.I2FOK, b.I2FOK);
    if (a.IFJEL != 0) {
      a.IFJELO = a.IFJEL;
      a.IFJEL = 0;
    }
    // The support of the first edge of face 1 becomes the support of all edges of the joined face.
    // Edges on another support are accepted below only if that support has the same ISJEL.
    support_ = wb::are(wb::loo(a.I4FLPR).I4LAPR).I4AS1;
    element_ = wb::fon(support_).ISJEL;
    // the loops of both faces on face 1
    I4 last = 0;
    for (const I4 f : {f1_, f2_}) {
      I4 n = 0;
      for (I4 l = wb::fac(f).I4FLPR; l > 0; l = wb::loo(l).I4LSUI, ++n) {
        if (!wb::exists(Entity::LOO, l) || n > wb::looTable().NBX) return stop(4, ier::kIndexOutOfRange);
        wb::loo(l).I4LNF = f1_;
        const I4 role = l == wb::fac(f).I4FLPR ? 1 : -1;
        if (!eachOfRing(wb::loo(l).I4LAPR, [&](I4 e) {
              AreRecord& r = wb::are(e);
              if (!wb::exists(Entity::FON, r.I4AS1) || wb::fon(r.I4AS1).ISJEL != element_) return false;
              r.IAZT = role;
              r.I4ANF = f1_;
              r.I4AS1 = support_;
              return true;
            }))
          return stop(10, kInconsistent);
        // Only the pass over face 1 moves last, so it ends on the last loop of face 1, where the
        // chain of face 2 is hooked on after both passes.
        if (f == f1_) last = l;
      }
    }
    wb::loo(last).I4LSUI = b.I4FLPR;
    a.I2FNC = I2(a.I2FNC + b.I2FNC);
    b.I2FNC = 0;
    // The search starts afresh after each removal, because remove may have split, joined or
    // dropped the loops that the previous search walked through.
    for (I4 removals = 0;; ++removals) {
      if (removals > wb::areTable().NBX) return stop(12, ier::kIndexOutOfRange);
      I4 edge = 0;
      if (I4 s = innerEdge(edge); s != 0) return s;
      if (edge == 0) break;
      if (I4 s = remove(edge); s != 0) return s;
    }
    // This has to run before the roles are reset below, since outerFirst finds its candidates by
    // role 1.
    if (pickOuter_ && wb::fac(f1_).I2FNC > 1)
      if (I4 s = outerFirst(); s != 0) return s;
    I4 n = 0;
    for (I4 l = wb::fac(f1_).I4FLPR; l > 0 && n <= wb::looTable().NBX; l = wb::loo(l).I4LSUI, ++n) {
      bool inRange = true;
      eachOfRing(wb::loo(l).I4LAPR, [&](I4 e) {
        inRange = wb::exists(Entity::ARE, e);
        if (inRange) wb::are(e).IAZT = 0;
        return inRange;
      });
      if (!inRange) return stop(15, ier::kIndexOutOfRange);
    }
    if (I4 s = leaveDomain(); s != 0) return s;
    I4 answer = 0, e = 0;
    istozj(1, answer, e);
    if (answer != 0) {
      const I4 absorbed[1] = {f2_};
      if (istesu(1, 6, f1_, 1, absorbed, 0, e) != 0) return stop(11, e);
    }
    return 0;
  }

  // Calls f on every edge of the ring from first, at most ARE-count edges; false when f
  // refused one or the ring is broken.
  template <class F>
  bool eachOfRing(I4 first, F&& f) {
    if (first == 0) return true;
    I4 e = first;
    for (I4 n = 0; n <= wb::areTable().NBX; ++n) {
      if (!liveEdge(e) || !f(e)) return false;
      e = wb::are(e).I4ASUI;
      if (e == first) return true;
    }
    return false;
  }

  // The first edge of face 1's loops whose twin lies on face 1 too (0: none left).
  I4 innerEdge(I4& found) {
    found = 0;
    I4 n = 0;
    for (I4 l = wb::fac(f1_).I4FLPR; l > 0 && found == 0; l = wb::loo(l).I4LSUI, ++n) {
      if (!wb::exists(Entity::LOO, l) || n > wb::looTable().NBX) return stop(12, ier::kIndexOutOfRange);
      // The walk is broken off on purpose at a hit, so false together with a nonzero found is a
      // success. False with found still 0 means a broken ring.
      if (!eachOfRing(wb::loo(l).I4LAPR, [&](I4 e) {
            const I4 t = wb::are(e).I4AJUM;
            // Face 2's edges already carry f1_ here, so this matches the former border between the
            // two faces, and also an edge that had face 1 on both sides from the start.
            if (liveEdge(t) && wb::are(t).I4ANF == f1_) {
              found = e;
              return false;
            }
            return true;
          }) &&
          found == 0)
        return stop(12, ier::kIndexOutOfRange);
    }
    return 0;
  }

  // Vertex v out of its ring of equivalent vertices.
  I4 leaveRing(I4 v) {
    if (!wb::exists(Entity::PNT, v)) return 0;
    PntRecord& p = wb::pnt(v);
    p.I4PARE = -1;
    if (p.I4PEQU == 0) return 0;
    I4 w = v;
    // Walks round to the vertex that points at v and lets it skip v. In the ring 4, 7, 9 with v =
    // 7 the walk goes 7, 9, 4 and 4 then points to 9. In a ring of two the one left points to
    // itself.
    for (I4 n = 0;; ++n) {
      if (n > wb::pntTable().NBX || !wb::exists(Entity::PNT, w)) return stop(12, ier::kIndexOutOfRange);
      if (wb::pnt(w).I4PEQU == v) break;
      w = wb::pnt(w).I4PEQU;
    }
    wb::pnt(w).I4PEQU = p.I4PEQU;
    return 0;
  }

  // Takes x out of the face's loop chain by redirecting its predecessor, or the face's first loop
  // when nothing points to x. From 5, 8, 3, taking out 8 leaves 5, 3 and taking out 5 makes 8 the
  // first. The link of x itself is untouched, so clearLoop must come afterwards: it overwrites the
  // successor read here.
  void unlinkLoop(I4 x) {
    FacRecord& f = wb::fac(f1_);
    const I4 next = wb::loo(x).I4LSUI;
    bool pointed = false;
    I4 n = 0;
    for (I4 l = f.I4FLPR; l > 0 && wb::exists(Entity::LOO, l) && n <= wb::looTable().NBX;
         l = wb::loo(l).I4LSUI, ++n)
      if (wb::loo(l).I4LSUI == x) {
        wb::loo(l).I4LSUI = next;
        pointed = true;
        break;
      }
    if (!pointed && f.I4FLPR == x) f.I4FLPR = next;
  }
  static void clearLoop(I4 x) {
    LooRecord& l = wb::loo(x);
    l.I4LNF = 0;
    l.I4LSUI = -1;
    l.I4LAPR = 0;
  }

  // Deletes ea and its twin eb and closes the rings around them. What follows depends on what is
  // left: nothing of one shared loop, nothing of two single-edge loops, one loop that may fall in
  // two (split), or two loops that become one (join).
  I4 remove(I4 ea) {
    const I4 eb = wb::are(ea).I4AJUM;
    AreRecord& A = wb::are(ea);
    AreRecord& B = wb::are(eb);
    // Reported to the caller through vifHit; istsf3 makes it an error unless its mode is 1.
    if (std::abs(A.I2AVIF) == 1 || std::abs(B.I2AVIF) == 1) vifHit_ = -1;
    const I4 la = A.I4ANL, lb = B.I4ANL;
    if (!wb::exists(Entity::LOO, la) || !wb::exists(Entity::LOO, lb)) return stop(5, ier::kIndexOutOfRange);
    // All four neighbours are read before link changes anything, since the cases further down are
    // told apart by the old neighbours.
    const I4 pa = A.I4APRC, na = A.I4ASUI, pb = B.I4APRC, nb = B.I4ASUI;
    if (!liveEdge(pa) || !liveEdge(na) || !liveEdge(pb) || !liveEdge(nb)) return stop(5, ier::kIndexOutOfRange);
    // An edge that is its own predecessor forms a ring alone, so only the other ring needs
    // closing.
    if (pa == ea) {
      link(pb, nb);
    } else if (pb == eb) {
      link(pa, na);
    } else {
      // Cross-links the ends: pa is followed by nb and pb by na. If nb is ea, the two edges were
      // adjacent, and this link would tie the removed pair back in, so only the other one is made;
      // the same holds the other way round.
      if (nb != ea) link(pa, nb);
      if (na != eb) link(pb, na);
    }
    for (const I4 v : {A.I4AEX1, A.I4AEX2, B.I4AEX1, B.I4AEX2})
      if (v != 0)
        if (I4 s = leaveRing(v); s != 0) return s;
    A.I4ASUI = -1;
    if (wb::loo(la).I4LAPR == ea) wb::loo(la).I4LAPR = na == ea ? 0 : na;
    B.I4ASUI = -1;
    if (wb::loo(lb).I4LAPR == eb) wb::loo(lb).I4LAPR = nb == eb ? 0 : nb;
    FacRecord& f = wb::fac(f1_);
    // The loop consisted of just these two edges, so it disappears. A face left without a first
    // loop is refused.
    if (ea == nb && eb == na) {
      f.I2FNC = I2(f.I2FNC - 1);
      unlinkLoop(la);
      if (f.I4FLPR <= 0) return stop(13, ier::kIndexOutOfRange);
      clearLoop(la);
      return 0;
    }
    // Two loops of one edge each cancel out, so the count falls by two, for instance from 3 to 1.
    if (ea == na && eb == nb) {
      f.I2FNC = I2(f.I2FNC - 2);
      unlinkLoop(la);
      if (f.I4FLPR <= 0) return stop(14, ier::kIndexOutOfRange);
      clearLoop(la);
      unlinkLoop(lb);
      clearLoop(lb);
      return 0;
    }
    if (la == lb) return split(la, pa, na, pb, nb, eb);
    return join(ea, eb, la, lb, na, nb);
  }

  // The ring of loop l after removing a from between pa, na and b from between pb, nb.
  I4 split(I4 l, I4 pa, I4 na, I4 pb, I4 nb, I4 eb) {
    // Adjacent twins only shorten the ring, which stays in one piece.
    if (eb == pa || eb == na) return 0;
    bool divided = false;
    // In the ring 1 to 6 with ea = 1 and eb = 4, na is 2, pb 3, nb 5 and pa 6. After relinking, 3
    // leads back to 2 and 6 to 5. The walk from 2 meets pb = 3 before pa, so the ring has fallen
    // into 2, 3 and 5, 6.
    I4 e = na;
    for (I4 n = 0;; ++n) {
      if (n > wb::areTable().NBX || !liveEdge(e)) return stop(12, ier::kIndexOutOfRange);
      if (e == pa) break;
      if (e == pb) {
        divided = true;
        break;
      }
      e = wb::are(e).I4ASUI;
    }
    if (!divided) return 0;
    if (wb::fac(f1_).I2FNC >= kMaxLoops) return stop(17, ier::kIndexOutOfRange);
    I4 nl = 0, refused = 0;
    if (istali(I4(Entity::LOO), nl, refused) != 0) return stop(6, ier::kAllocationRefused);
    FacRecord& f = wb::fac(f1_);
    // the ring of the loop's first edge stays with the loop; the new loop takes the other
    I4 first = na;
    const I4 start = wb::loo(l).I4LAPR;
    // In that example a loop whose first edge is 5 meets nb at once and keeps 5, 6, so the new
    // loop starts at na = 2.
    e = start;
    for (I4 n = 0; n <= wb::areTable().NBX && liveEdge(e); ++n) {
      if (e == na) {
        first = nb;
        break;
      }
      if (e == nb) {
        first = na;
        break;
      }
      e = wb::are(e).I4ASUI;
      if (e == start) break;
    }
    LooRecord& r = wb::loo(nl);
    r = LooRecord{};
    r.I4LNF = f1_;
    r.I2LOR = f.I2FOR;
    r.I4LAPR = first;
    r.I4LSUI = f.I4FLPR;
    f.I4FLPR = nl;
    f.I2FNC = I2(f.I2FNC + 1);
    // Role 1 lets the split-off loop stand as a candidate in outerFirst, and the new I4ANL lets
    // later removals see that its edges no longer belong to the old loop.
    eachOfRing(first, [&](I4 x) {
      wb::are(x).IAZT = 1;
      wb::are(x).I4ANL = nl;
      return true;
    });
    return 0;
  }

  // Makes one loop of two whose rings remove has already linked. A loop of role -1 is the one kept
  // if the other has role 1 and both still have edges, and the whole ring takes that role. If la
  // has role 1 and lb has lost its last edge, la is kept instead.
  I4 join(I4 ea, I4 eb, I4 la, I4 lb, I4 na, I4 nb) {
    const I4 ra = wb::are(ea).IAZT, rb = wb::are(eb).IAZT;
    if (ra == -1 && rb == -1) return stop(4, ier::kIndexOutOfRange);
    I4 kept = la, dropped = lb, role = ra;
    if (ra != -1 && wb::loo(lb).I4LAPR >= 1) {
      kept = lb;
      dropped = la;
      role = rb;
    }
    I4 start = 0;
    // The removed edges keep their loop number, so a dropped loop of one edge is found here as ea
    // or eb itself. Its ring is then gone and there is nothing to relabel.
    if (wb::are(na).I4ANL == dropped) start = na;
    else if (wb::are(nb).I4ANL == dropped) start = nb;
    else return stop(5, ier::kIndexOutOfRange);
    if (start != ea && start != eb) {
      eachOfRing(start, [&](I4 x) {
        wb::are(x).I4ANL = kept;
        wb::are(x).IAZT = role;
        return true;
      });
      if (wb::loo(kept).I4LAPR < 1) wb::loo(kept).I4LAPR = start;
    }
    FacRecord& f = wb::fac(f1_);
    f.I2FNC = I2(f.I2FNC - 1);
    unlinkLoop(dropped);
    clearLoop(dropped);
    return 0;
  }

  // Puts one loop of role 1 at the head of the chain. The last such loop is the reference; the
  // earlier ones are tested against it in chain order, and the first for which isvxll answers 0 is
  // taken, otherwise the reference. A single candidate is taken without a test.
  I4 outerFirst() {
    FacRecord& f = wb::fac(f1_);
    I4 candidates[2] = {0, 0};  // first and last candidate
    I4 count = 0, n = 0;
    for (I4 l = f.I4FLPR; l > 0 && n <= wb::looTable().NBX; l = wb::loo(l).I4LSUI, ++n) {
      const I4 e = wb::loo(l).I4LAPR;
      if (!liveEdge(e) || wb::are(e).IAZT != 1) continue;
      if (count++ == 0) candidates[0] = l;
      candidates[1] = l;
    }
    if (count == 0) return stop(7, ier::kIndexOutOfRange);
    const I4 reference = candidates[1];
    I4 outer = reference;
    n = 0;
    for (I4 l = f.I4FLPR; count > 1 && l > 0 && l != reference && n <= wb::looTable().NBX;
         l = wb::loo(l).I4LSUI, ++n) {
      const I4 e = wb::loo(l).I4LAPR;
      if (!liveEdge(e) || wb::are(e).IAZT != 1) continue;
      I4 result = 0, err = 0;
      if (isvxll(0, l, reference, result, nullptr, err) != 0 || err != 0) return stop(8, ier::kIndexOutOfRange);
      if (result == 0) {
        outer = l;
        break;
      }
    }
    if (f.I4FLPR != outer) {
      unlinkLoop(outer);
      wb::loo(outer).I4LSUI = f.I4FLPR;
      f.I4FLPR = outer;
    }
    return 0;
  }

  // Takes the absorbed face out of its domain's face chain. A face that cannot be found there is
  // refused with stage 9.
  I4 leaveDomain() {
    const I4 dom = wb::fac(f2_).I4FDOM;
    if (!wb::exists(Entity::DOM, dom) || wb::dom(dom).I4DFPR < 1) {
      trace::failure(-1, "I4DFPR=0;");
      return stop(9, ier::kIndexOutOfRange);
    }
    DomRecord& d = wb::dom(dom);
    if (d.I4DFPR == f2_) {
      d.I4DFPR = wb::fac(f2_).I4FSUI;
    } else {
      I4 f = d.I4DFPR, n = 0;
      while (f > 0 && wb::exists(Entity::FAC, f) && wb::fac(f).I4FSUI != f2_ && n <= wb::facTable().NBX) {
        f = wb::fac(f).I4FSUI;
        ++n;
      }
      if (f <= 0 || !wb::exists(Entity::FAC, f) || wb::fac(f).I4FSUI != f2_) return stop(9, ier::kIndexOutOfRange);
      wb::fac(f).I4FSUI = wb::fac(f2_).I4FSUI;
    }
    wb::fac(f2_).I4FSUI = -1;
    return 0;
  }

  const I4 f1_, f2_;
  const bool pickOuter_, save_;
  std::int8_t& vifHit_;
  I4& ier_;
  SaveList saved_;
  I4 support_ = 0, element_ = 0;
};

}  // namespace

extern "C" {

// Only the lowest bit of pickOuter counts, so the -1 passed by istsf3 means yes, whereas save must
// be exactly 1.
void istco1(cI face1, cI face2, cL pickOuter, cI save, std::int8_t& vifHit, I ier) {
  Absorb(face1, face2, (pickOuter & 1) != 0, save == 1, vifHit, ier).run();
}

void istsf3(const I4* edges, cI count, V base, GrowList& survivors, V area1, V area2, cI n12, cI save, cI mode,
            I ier) {
  ier = 0;
  SaveList saved;
  I4 stage = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    if (save == 1) saved.restore();
    trace::failure(trace::ierHundred(ier, stage), "ISTSF3  ");
  };
  if (save == 1 && istsav(saved.list, ier) != 0) return fail(1, ier != 0 ? ier : ier::kAllocationRefused);
  for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).I2FZT = I2(f);
  // istco1 moves a nonzero IFJEL of the absorbing face to IFJELO, so a face that has absorbed
  // others still gives its number here.
  auto modelFace = [](I4 f) { return wb::fac(f).IFJEL != 0 ? wb::fac(f).IFJEL : wb::fac(f).IFJELO; };
  I4* a1 = static_cast<I4*>(area1);
  I4* a2 = static_cast<I4*>(area2);
  for (I4 k = 0; k < count; ++k) {
    const I4 e = edges[k];
    // Two listed edges between the same faces cause one absorption: it removes both, and the
    // second is skipped when its turn comes.
    if (!wb::exists(Entity::ARE, e) || wb::are(e).I4ASUI <= 0) continue;
    const I4 t = wb::are(e).I4AJUM;
    if (!wb::exists(Entity::ARE, t)) continue;
    // The faces are read anew for each edge. After 6 has gone into 5, an edge between 6 and 7
    // carries 5, so 7 goes into 5 as well.
    const I4 p = wb::are(e).I4ANF, q = wb::are(t).I4ANF;
    if (!wb::exists(Entity::FAC, p) || !wb::exists(Entity::FAC, q)) continue;
    const I4 mp = modelFace(p), mq = modelFace(q);
    // Mode 1 turns the direction round, so the face across the edge absorbs. It also leaves the
    // survivor list and both areas alone.
    const I4 keep = mode == 1 ? q : p, drop = mode == 1 ? p : q;
    std::int8_t vifHit = 0;
    const std::int8_t pick = -1;
    istco1(keep, drop, pick, save, vifHit, ier);
    if (ier != 0) return fail(2, ier);
    // Groups merged earlier follow along: after 7 into 6 and 6 into 5, face 7 is in group 5 too.
    for (I4 f = 1; f <= wb::facTable().NBX; ++f)
      if (wb::fac(f).I2FZT == I2(drop)) wb::fac(f).I2FZT = I2(keep);
    if (mode != 1 && vifHit != 0) return fail(3, kInconsistent);
    if (mp != 0 && mq != 0 && istuef(keep, drop, ier) != 0) return fail(4, ier != 0 ? ier : 27);
    if (mode == 1) continue;
    for (I4 s = 1; s <= survivors.count; ++s) {
      I4& entry = growlist::entry<I4>(base, survivors, s);
      // An absorbed face leaves a zero, not a shorter list, and the absorbing face is appended
      // each time without a search. Readers of the list therefore meet zeros and repeats.
      if (entry == drop) entry = 0;
    }
    for (I4 m = 0; m < n12; ++m) {
      if (a1[m] == drop) a1[m] = keep;
      if (a2[m] == drop) a2[m] = keep;
    }
    if (survivors.capacity <= survivors.count + 1 && sorall(base, survivors, survivors.count + 1, 30, ier) != 0)
      return fail(5, ier);
    growlist::entry<I4>(base, survivors, ++survivors.count) = keep;
  }
}

}  // extern "C"
