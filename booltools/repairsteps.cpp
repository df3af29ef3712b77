// The steps of the local repair of a face: an edge cut with its equivalence ring, a repaired
// copy of a face, a lens of two edges removed, the gap between two edges measured, two
// coincident edges of one face taken out of their loops, loop starts moved past short
// edges that do not chain, and a face's single hole joined to its outer loop.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "boolean/driver/calls.h"
#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/walks.h"
#include "elements/growlist.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using bt::extOf;
using bt::isEdge;
using bt::isFace;
using bt::isLoop;
using bt::isPoint;
using bt::markEdgeModified;
using bt::markFaceModified;

// The failure of a step: the code traced, IER 89 for a negative one.
I4 stepFailed(I4 stage, I4& ier, const char* name, bool negativeTo89) {
  trace::failure(trace::stepHundred(stage, ier), name);
  if (negativeTo89 && ier < 0) ier = ier::kBadMode;
  return 1;
}

// The length of the stretch of an edge's piece between its end vertices (isgmpp mode 5).
bool lengthOf(I4 e, R8& length, I4& ier) {
  I4 ints[2] = {};
  R8 doubles[3] = {};
  std::int8_t isShort = 0;
  const AreRecord& a = wb::are(e);
  if (isgmpp(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), 5, 0.0, 0.0, ints, doubles, isShort, ier) != 0) return false;
  length = doubles[0];
  return true;
}

// The loops of face f along I4LSUI, at most the LOO count.
template <class Visit>
void forLoops(I4 f, Visit&& visit) {
  const I4 loops = wb::looTable().NBX;
  for (I4 l = wb::fac(f).I4FLPR, steps = 0; isLoop(l) && steps < loops; ++steps) {
    const I4 next = wb::loo(l).I4LSUI;
    if (!visit(l)) return;
    l = next;
  }
}

// The edges of a loop ring from `first` along I4ASUI, at most the ARE count.
template <class Visit>
void forRing(I4 first, Visit&& visit) {
  const I4 edges = wb::areTable().NBX;
  for (I4 x = first, steps = 0; isEdge(x) && steps < edges; ++steps) {
    const I4 next = wb::are(x).I4ASUI;
    if (!visit(x)) return;
    if (next == first) return;
    x = next;
  }
}

void link(I4 p, I4 q) {
  if (isEdge(p)) wb::are(p).I4ASUI = q;
  if (isEdge(q)) wb::are(q).I4APRC = p;
}

// Takes loop l out of face f's list of loops; false when it is not in the list.
bool unlistLoop(I4 f, I4 l) {
  FacRecord& face = wb::fac(f);
  if (face.I4FLPR == l) {
    face.I4FLPR = wb::loo(l).I4LSUI;
    return true;
  }
  bool found = false;
  forLoops(f, [&](I4 x) {
    if (wb::loo(x).I4LSUI != l) return true;
    wb::loo(x).I4LSUI = wb::loo(l).I4LSUI;
    found = true;
    return false;
  });
  return found;
}

void markLoopDeleted(I4 l) {
  wb::loo(l).I4LAPR = 0;
  wb::loo(l).I4LSUI = -1;
}

// A new loop of face f put right after its first loop; 0 when the table is refused.
I4 newLoopAfterFirst(I4 f, I4 firstEdge, I2 sense, I4& ier) {
  const I4 type = I4(Entity::LOO), one = 1;
  if (istall(1, &type, &one, ier) != 0) return 0;
  const I4 l = ++wb::looTable().NBX;
  const I4 first = wb::fac(f).I4FLPR;
  wb::loo(l) = LooRecord{f, isLoop(first) ? wb::loo(first).I4LSUI : 0, firstEdge, sense, 0};
  if (isLoop(first))
    wb::loo(first).I4LSUI = l;
  else
    wb::fac(f).I4FLPR = l;
  wb::fac(f).I2FNC = I2(wb::fac(f).I2FNC + 1);
  return l;
}

// ---- istfx1 ----

// The ring of equivalent edges from a, by I4AEQU, a first: at most the ARE count, ending at
// a link of 0 or back at a.
template <class Visit>
void forEquivalents(I4 a, Visit&& visit) {
  const I4 edges = wb::areTable().NBX;
  for (I4 x = wb::are(a).I4AEQU, steps = 0; x != a && isEdge(x) && steps < edges; ++steps) {
    const I4 next = wb::are(x).I4AEQU;
    if (!visit(x)) return;
    x = next;
  }
}

// x leaves its ring through its back link.
void leaveRing(I4 x) {
  const I4 p = wb::are(x).IAZT, s = wb::are(x).I4AEQU;
  if (isEdge(p)) wb::are(p).I4AEQU = s;
  if (isEdge(s)) wb::are(s).IAZT = p;
  wb::are(x).I4AEQU = 0;
}

void insertAfter(I4 anchor, I4 x) {
  wb::are(x).I4AEQU = wb::are(anchor).I4AEQU;
  wb::are(anchor).I4AEQU = x;
}

// istfx1's body: 0, or the failing stage.
I4 cutRing(I4 a, I4 p, I4 m, I4 senseFlag, I4& ier) {
  if (wb::are(a).I4AEQU == 0) {
    const I4 t = wb::are(a).I4AJUM;
    wb::are(a).I4AEQU = t;
    if (isEdge(t)) wb::are(t).I4AEQU = a;
  }
  if (senseFlag == -1 && istinv(a, ier) != 0) return 5;
  // Back links: each edge's IAZT its predecessor in the ring, a's the last edge.
  I4 last = a;
  forEquivalents(a, [&](I4 x) {
    wb::are(x).IAZT = last;
    last = x;
    return true;
  });
  wb::are(a).IAZT = last;
  // Every other edge of the ring runs with a and gets its point for p.
  I4 stage = 0;
  forEquivalents(a, [&](I4 x) {
    const AreRecord& ea = wb::are(a);
    if (wb::are(x).I4AZM >= 1) {
      const AreRecord& ex = wb::are(x);
      I4 sense = 1;
      if (isgsen(ea.I4AZM, extOf(ea.I4AEX1), extOf(ea.I4AEX2), ex.I4AZM, extOf(ex.I4AEX1), extOf(ex.I4AEX2), sense,
                 ier) != 0) {
        stage = 1;
        return false;
      }
      if (sense == -1 && istinv(x, ier) != 0) {
        stage = 6;
        return false;
      }
    }
    if (p == 0) return true;
    I4 q = 0;
    if (wb::are(x).I4AZM < 1) {
      if (istnps(q, p, ier) != 0) {
        stage = 2;
        return false;
      }
      wb::pnt(q).I4PARE = x;
    } else {
      const AreRecord& ex = wb::are(x);
      iss118(a, wb::are(a).I4AEX1, wb::are(a).I4AEX2, p, x, ex.I4AEX1, ex.I4AEX2, 1, 1, 1, q, ier);
      if (ier != 0) {
        stage = 2;
        return false;
      }
    }
    if (wb::are(x).I4APPR == 0) {
      wb::are(x).I4APPR = q;
      wb::pnt(q).I4PSUI = 0;
    } else {
      // Pending points that are not ends of x go; q is not hung.
      for (I4 steps = 0; steps <= wb::pntTable().NBX; ++steps) {
        const I4 head = wb::are(x).I4APPR;
        if (head == 0 || head == wb::are(x).I4AEX1 || head == wb::are(x).I4AEX2) break;
        I4 follow = 0;
        if (istdps(head, follow, ier) != 0) {
          stage = 2;
          return false;
        }
        if (wb::are(x).I4APPR == head) break;  // not on x's chain after all
      }
    }
    return true;
  });
  if (stage != 0 || p == 0) return stage;
  // The cut needs a's twin: checked before anything is cut.
  const I4 twinOfA = wb::are(a).I4AJUM;
  if (!isEdge(twinOfA)) {
    ier = -1;
    return 7;
  }
  const I2 senseOfA = wb::are(a).I2ASNS;
  I4 first = 0;
  I4 x = a;
  for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
    const I4 t = wb::are(x).I4AJUM;
    I4 next = wb::are(x).I4AEQU;
    if (next == t && isEdge(t)) next = wb::are(t).I4AEQU;
    const bool goOn = next != x && next != a && isEdge(next);
    leaveRing(x);
    if (t > 0 && t != x && isEdge(t)) {
      if (wb::are(t).IAZT < 1)
        trace::failure(-t, "ISTFX1_ARZT_RI604739;");
      else if (wb::are(t).I4AEQU < 1)
        trace::failure(-t, "ISTFX1_QUIV_RI604739;");
      else
        leaveRing(t);
      wb::are(t).I4AEQU = 0;
    }
    const I4 cutAt = x == a ? p : wb::are(x).I4APPR;
    const I4 mode = x == a || wb::are(x).I2ASNS == senseOfA ? m : 3 - m;
    I4 n = 0;
    if (isfr39(x, cutAt, mode, n, ier) != 0) return 3;
    const I4 nt = isEdge(n) ? wb::are(n).I4AJUM : 0;
    if (x == a) {
      wb::are(a).I4AEQU = twinOfA;
      wb::are(twinOfA).I4AEQU = a;
      first = n;
      if (isEdge(n)) {
        wb::are(n).I4AEQU = isEdge(nt) ? nt : n;
        if (isEdge(nt) && nt != n) wb::are(nt).I4AEQU = n;
      }
    } else {
      insertAfter(a, x);
      if (t > 0 && t != x && isEdge(t)) insertAfter(x, t);
      if (isEdge(first) && isEdge(n)) {
        insertAfter(first, n);
        if (t > 0 && isEdge(nt) && nt != n) insertAfter(n, nt);
      }
      for (const I4 y : {x, t}) {
        if (!isEdge(y)) continue;
        markEdgeModified(y);
        markFaceModified(wb::are(y).I4ANF);
      }
    }
    if (!goOn) break;
    x = next;
  }
  return 0;
}

// ---- istfx6 ----

I4 takeOutPair(I4 a, I4 b, I4& ier) {
  if (!isEdge(a) || !isEdge(b) || wb::are(a).I4ANF != wb::are(b).I4ANF || !isFace(wb::are(a).I4ANF)) {
    ier = -1;
    return 1;
  }
  const I4 f = wb::are(a).I4ANF;
  markFaceModified(f);
  bool wholeLoop = false;
  auto startAfterPair = [](I4 l, I4 x, I4 y, I4 next) {
    if (isLoop(l) && (wb::loo(l).I4LAPR == x || wb::loo(l).I4LAPR == y)) wb::loo(l).I4LAPR = next;
  };
  if (wb::are(a).I4ASUI == b || wb::are(b).I4ASUI == a) {
    const bool aFirst = wb::are(a).I4ASUI == b;
    trace::failure(aFirst ? -a : -b, aFirst ? "ISTFX6_1_EST_DEVANT;" : "ISTFX6_2_EST_DEVANT;");
    const I4 p = aFirst ? wb::are(a).I4APRC : wb::are(b).I4APRC;
    const I4 q = aFirst ? wb::are(b).I4ASUI : wb::are(a).I4ASUI;
    wholeLoop = wb::are(a).I4ASUI == b && wb::are(b).I4ASUI == a;
    if (wholeLoop) {
      trace::failure(-a, "ISTFX6_LOOP_A_VIRER;");
    } else {
      link(p, q);
      startAfterPair(wb::are(a).I4ANL, a, b, q);
    }
  } else {
    const I4 la = wb::are(a).I4ANL, lb = wb::are(b).I4ANL;
    const I4 ap = wb::are(a).I4APRC, as = wb::are(a).I4ASUI, bp = wb::are(b).I4APRC, bs = wb::are(b).I4ASUI;
    startAfterPair(la, a, a, as);
    startAfterPair(lb, b, b, bs);
    link(ap, bs);
    link(bp, as);
    if (la != lb) {
      const bool laFirst = wb::fac(f).I4FLPR == la;
      const I4 kept = laFirst ? la : lb, gone = laFirst ? lb : la;
      if (isLoop(gone) && unlistLoop(f, gone)) {
        markLoopDeleted(gone);
        wb::fac(f).I2FNC = I2(wb::fac(f).I2FNC - 1);
      }
      forRing(ap, [&](I4 x) {
        wb::are(x).I4ANL = kept;
        return true;
      });
      if (isLoop(kept)) wb::loo(kept).I4LAPR = ap;
    } else {
      // One loop split in two: the part through a's former predecessor and the part
      // through its former successor.
      const I2 sense = isLoop(la) ? wb::loo(la).I2LOR : I2(1);
      bool toNewIsPredecessorPart = false;
      I2 newSense = sense;
      if (isLoop(la) && wb::fac(f).I4FLPR == la) {
        R8 before = 0.0, after = 0.0;
        bool ok = true;
        for (auto [start, sum] : {std::pair<I4, R8*>{ap, &before}, std::pair<I4, R8*>{as, &after}})
          forRing(start, [&](I4 x) {
            R8 length = 0.0;
            ok = lengthOf(x, length, ier);
            *sum += length;
            return ok;
          });
        if (!ok) return 4;
        toNewIsPredecessorPart = after >= before;  // the longer stays; the successor's on a tie
        newSense = I2(-sense);
      }
      const I4 moving = toNewIsPredecessorPart ? ap : as, staying = toNewIsPredecessorPart ? as : ap;
      const I4 l = newLoopAfterFirst(f, moving, newSense, ier);
      if (l == 0) return 3;
      forRing(moving, [&](I4 x) {
        wb::are(x).I4ANL = l;
        return true;
      });
      if (isLoop(la)) wb::loo(la).I4LAPR = staying;
    }
  }
  if (wb::are(a).I2ASNS == wb::are(b).I2ASNS) {
    if (istinv(b, ier) != 0) return 6;
    const I4 tb = wb::are(b).I4AJUM;
    if (isEdge(tb) && wb::are(tb).I4AS1 >= 1 && istinv(tb, ier) != 0) return 6;
  }
  if (isbchs(wb::are(a).I4AEX1, wb::are(b).I4AEX1, ier) != 0 || isbchs(wb::are(a).I4AEX2, wb::are(b).I4AEX2, ier) != 0)
    return 5;
  if (!wholeLoop) {
    const I4 l = newLoopAfterFirst(f, a, isLoop(wb::are(a).I4ANL) ? wb::loo(wb::are(a).I4ANL).I2LOR : I2(1), ier);
    if (l == 0) return 3;
    for (const I4 x : {a, b}) wb::are(x).I4ANL = l;
    link(a, b);
    link(b, a);
  }
  if (istdas(a, ier) != 0 || istdas(b, ier) != 0) return 2;
  return 0;
}

}  // namespace

extern "C" {

I4 istfx1(cI edge, cI point, cI mode, cI senseFlag, I ier) {
  const I4 a = edge;
  ier = 0;
  if (!isEdge(a)) {
    ier = ier::kIndexOutOfRange;
    return stepFailed(8, ier, "ISTFX1  ", true);
  }
  const I4 stage = cutRing(a, point, mode, senseFlag, ier);
  // A ring of two left at a is dissolved.
  const I4 partner = wb::are(a).I4AEQU;
  if (isEdge(partner) && wb::are(partner).I4AEQU == a) {
    wb::are(a).I4AEQU = 0;
    const I4 t = wb::are(a).I4AJUM;
    if (isEdge(t)) wb::are(t).I4AEQU = 0;
  }
  return stage == 0 ? 0 : stepFailed(stage, ier, "ISTFX1  ", true);
}

I4 istfx2(cI face, I status, I ier) {
  status = 0;
  ier = 0;
  GrowList list{0, 0, 0, 0, 2};
  struct Release {
    GrowList& l;
    ~Release() {
      if (l.handle != 0) detes(l.handle);
    }
  } release{list};
  auto failed = [&](I4 stage) {
    status = 0;
    return stepFailed(stage, ier, "ISTFX2  ", true);
  };
  I4 copy = 0;
  if (istnfs(copy, face, list, ier) != 0) return failed(1);
  // Each new edge gets a virtual twin with two points at its piece's start and end.
  I4 stage = 0;
  bt::walkFaceEdges(copy, false, [&](I4 e, I4) {
    I4 n = 0;
    if (istnas(n, 0, ier) != 0) {
      stage = 2;
      return false;
    }
    AreRecord& v = wb::are(n);
    v.I4AZM = -1;
    v.I4ANF = -1;
    v.I4AJUM = e;
    wb::are(e).I4AJUM = n;
    wb::are(e).I4AEQU = e;
    for (const I4 k : {1, 2}) {
      I4 q = 0;
      if (istnps(q, k == 1 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2, ier) != 0) {
        stage = 3;
        return false;
      }
      wb::pnt(q).I4PARE = n;
      wb::pnt(q).I4PEXT = -k;
      (k == 1 ? wb::are(n).I4AEX1 : wb::are(n).I4AEX2) = q;
    }
    return true;
  });
  if (stage != 0) return failed(stage);
  // The virtual twins form the reverse ring.
  bt::walkFaceEdges(copy, false, [](I4 e, I4) {
    const AreRecord& a = wb::are(e);
    AreRecord& t = wb::are(a.I4AJUM);
    t.I4ASUI = wb::are(a.I4APRC).I4AJUM;
    t.I4APRC = wb::are(a.I4ASUI).I4AJUM;
    return true;
  });
  if (istfax(copy, status, ier) != 0) return failed(4);
  return 0;
}

I4 istfx4(cI edgeA, cI edgeB, I result, I ier) {
  const I4 a = edgeA, b = edgeB;
  result = 0;
  ier = 0;
  const R8 tol1 = blk::TOL(1), tol2 = blk::TOL(2);
  I4 turned = 0;  // a twin turned over for the comparison, turned back at the end
  // 0 done, else the failing stage; reported only for a failed removal, which leaves the
  // tables half changed.
  auto removePair = [&]() -> I4 {
    const I4 ta = wb::are(a).I4AJUM, tb = wb::are(b).I4AJUM;
    // Twins on one face (a real one: virtual twins have none) are taken out together.
    if (isEdge(ta) && isEdge(tb) && wb::are(ta).I4ANF == wb::are(tb).I4ANF && isFace(wb::are(ta).I4ANF)) {
      markFaceModified(wb::are(ta).I4ANF);
      if (istfx6(ta, tb, ier) != 0) return 5;
    } else {
      markEdgeModified(ta);
      markEdgeModified(tb);
      if (isEdge(ta) && isEdge(tb)) {
        wb::are(ta).I4AJUM = tb;
        wb::are(tb).I4AJUM = ta;
      }
      wb::are(a).I4AJUM = b;
      wb::are(b).I4AJUM = a;
    }
    const I4 face = wb::are(a).I4ANF;
    if (istdas(a, ier) != 0 || istdas(b, ier) != 0) return 4;
    markFaceModified(face);
    result = 1;
    return 0;
  };
  auto body = [&]() -> I4 {
    if (!isEdge(a) || !isEdge(b) || wb::are(a).I4ANF != wb::are(b).I4ANF) {
      ier = -1;
      return 6;
    }
    R8 la = 0.0, lb = 0.0;
    if (!lengthOf(a, la, ier) || !lengthOf(b, lb, ier)) return 1;
    const I4 x = la - lb > tol1 ? a : b, y = x == a ? b : a;
    const I4 tx = wb::are(x).I4AJUM, ty = wb::are(y).I4AJUM;
    if (!isEdge(tx) || !isEdge(ty)) {
      ier = ier::kIndexOutOfRange;
      return 2;
    }
    auto whole = [](I4 e, I4& p1, I4& p2) {
      p1 = extOf(wb::are(e).I4AEX1);
      p2 = extOf(wb::are(e).I4AEX2);
    };
    auto compare = [&](I4 e1, I4 e2, I4& answer) {
      I4 a1 = 0, a2 = 0, b1 = 0, b2 = 0;
      whole(e1, a1, a2);
      whole(e2, b1, b2);
      return isgcaaz(wb::are(e1).I4AZM, a1, a2, wb::are(e2).I4AZM, b1, b2, tol1, answer, ier) == 0 && ier == 0;
    };
    if (wb::are(tx).I4ANF == wb::are(ty).I4ANF) return removePair();
    if (wb::are(tx).I4AS1 < 1 || wb::are(ty).I4AS1 < 1) {
      I4 answer = 0;
      if (!compare(y, x, answer)) return 8;
      if (answer == 0) {
        trace::failure(-wb::are(a).I4ANF, "ISTFX4_RI603152_CORRECTION;");
        return 0;
      }
      return removePair();
    }
    I4 answer = 0;
    if (!compare(ty, tx, answer)) return 2;
    if (answer == -1) {
      if (istinv(tx, ier) != 0) return 3;
      turned = tx;
      return removePair();
    }
    if (answer == 1) return removePair();
    // tY moved onto tX's geometry laid on tY's support.
    const I4 support = wb::exists(Entity::FON, wb::are(ty).I4AS1) ? wb::fon(wb::are(ty).I4AS1).ISJEL : 0;
    I4 z = 0, z1 = 0, z2 = 0, t1 = 0, t2 = 0;
    whole(tx, t1, t2);
    if (isgwpt(wb::are(tx).I4AZM, t1, t2, support, z, z1, z2, ier) != 0 || ier != 0) {
      ier = 0;
      return 0;
    }
    I4 same = 0;
    if (isgcaaz(wb::are(tx).I4AZM, t1, t2, z, z1, z2, tol1, same, ier) != 0 || ier != 0) {
      ier = 0;
      return 0;
    }
    if (same != 1 || std::abs(la - lb) > 3 * tol1) return 0;
    I4 ints[2] = {};
    R8 doubles[3] = {};
    std::int8_t isShort = 0;
    const AreRecord& ey = wb::are(y);
    if (isgmpp(ey.I4AZM, extOf(ey.I4AEX1), extOf(ey.I4AEX2), 3, 0.5, tol2, ints, doubles, isShort, ier) != 0) return 9;
    R8 m[3] = {}, scratch[3] = {}, footAt[3] = {};
    isgwpe(ey.I4AZM, extOf(ey.I4AEX1), extOf(ey.I4AEX2), doubles[0], 1, m, scratch, scratch, ier);
    if (ier != 0) return 10;
    I4 foot = 0;
    isgwpc(m, wb::are(x).I4AZM, extOf(wb::are(x).I4AEX1), extOf(wb::are(x).I4AEX2), foot, ier);
    if (ier != 0) return 11;
    if (isgeva(wb::are(x).I4AZM, 1, &foot, 1, footAt, ier) != 0) {
      if (ier == 0) ier = -1;
      return 12;
    }
    if (cadis(m, footAt, 3) > 9 * tol1 * tol1) return 0;
    const I2 sense = wb::are(ty).I2ASNS == wb::are(x).I2ASNS ? wb::are(ty).I2ASNS : I2(-wb::are(ty).I2ASNS);
    if (sense != wb::are(ty).I2ASNS) trace::failure(-ty, "ISTFX4_SENS_REDRESSE;");
    // With I4AEX1 at z1 and I4AEX2 at z2, tY must close on its neighbours.
    R8 startAt[3] = {}, endAt[3] = {}, before[3] = {}, after[3] = {};
    const I4 zs = sense >= 1 ? z1 : z2, ze = sense >= 1 ? z2 : z1;
    if (isgeva(z, 1, &zs, 1, startAt, ier) != 0 || isgeva(z, 1, &ze, 1, endAt, ier) != 0 ||
        !bt::place(bt::endOf(wb::are(ty).I4APRC), before, ier) || !bt::place(bt::startOf(wb::are(ty).I4ASUI), after, ier)) {
      if (ier == 0) ier = -1;
      return 7;
    }
    if (cadis(startAt, before, 3) > tol1 * tol1 || cadis(endAt, after, 3) > tol1 * tol1) return 0;
    AreRecord& m2 = wb::are(ty);
    m2.IAJEL = m2.IAJELO = 0;
    markFaceModified(m2.I4ANF);
    m2.I4AZM = z;
    if (isPoint(m2.I4AEX1)) wb::pnt(m2.I4AEX1).I4PEXT = z1;
    if (isPoint(m2.I4AEX2)) wb::pnt(m2.I4AEX2).I4PEXT = z2;
    m2.I2ASNS = sense;
    turned = 0;
    return removePair();
  };
  const I4 stage = body();
  if (stage != 0) trace::failure(trace::stepHundred(stage, ier), "ISTFX4  ");
  if (turned != 0) {
    I4 undo = 0;
    istinv(turned, undo);
  }
  // A failed removal is reported; the other failures leave the pair as it was.
  if (stage == 4 || stage == 5) {
    if (ier < 0) ier = ier::kBadMode;
    return 1;
  }
  ier = 0;
  return 0;
}

I4 istfx5(cI edgeA, cI edgeB, cR squaredTolerance, I result, I ier) {
  const I4 a = edgeA, b = edgeB;
  ier = 0;
  auto failed = [&](I4 stage) { return stepFailed(stage, ier, "ISTFX5  ", false); };
  auto outOfRange = [&](I4 stage) {
    ier = ier::kIndexOutOfRange;
    return failed(stage);
  };
  if (!isEdge(a)) return outOfRange(1);
  if (!isEdge(b)) return outOfRange(2);
  const I4 end = bt::endOf(a), start = bt::startOf(b);
  if (!isPoint(end)) return outOfRange(3);
  if (!isPoint(start)) return outOfRange(4);
  R8 p[3] = {}, q[3] = {};
  if (!bt::place(end, p, ier)) return failed(5);
  if (!bt::place(start, q, ier)) return failed(6);
  result = cadis(p, q, 3) > squaredTolerance ? 1 : 0;
  return 0;
}

I4 istfx6(cI edgeA, cI edgeB, I ier) {
  ier = 0;
  const I4 stage = takeOutPair(edgeA, edgeB, ier);
  return stage == 0 ? 0 : stepFailed(stage, ier, "ISTFX6  ", false);
}

I4 istfx8(cI head, I ier) {
  ier = 0;
  const R8 tol2 = blk::TOL(1) * blk::TOL(1);
  const I4 faces = wb::facTable().NBX;
  for (I4 f = head, steps = 0; isFace(f) && steps < faces; f = wb::fac(f).faceLink, ++steps) {
    if (wb::fac(f).I4FSUI < 0) continue;
    I4 stage = 0;
    forLoops(f, [&](I4 l) {
      const I4 first = wb::loo(l).I4LAPR;
      if (!isEdge(first)) return true;
      I4 e = first, s0 = 0;
      for (I4 walk = 0; walk <= wb::areTable().NBX; ++walk) {
        const I4 n = wb::are(e).I4ASUI;
        if (!isEdge(n) || n == e || wb::are(n).I4ASUI == e) break;
        bool ok = true;
        R8 ends[2][2][3] = {};
        for (const I4 k : {0, 1}) {
          const I4 x = k == 0 ? e : n;
          ok = bt::place(wb::are(x).I4AEX1, ends[k][0], ier) && bt::place(wb::are(x).I4AEX2, ends[k][1], ier);
          if (!ok) {
            stage = k == 0 ? 2 : 3;
            return false;
          }
        }
        if (cadis(ends[0][0], ends[0][1], 3) > tol2 || cadis(ends[1][0], ends[1][1], 3) > tol2) break;
        // The closest pair of ends (i of e, j of n), the first of equal ones.
        I4 bi = 1, bj = 1;
        R8 best = cadis(ends[0][0], ends[1][0], 3);
        for (const auto& [i, j] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2}}) {
          const R8 d = cadis(ends[0][i - 1], ends[1][j - 1], 3);
          if (d < best) {
            best = d;
            bi = i;
            bj = j;
          }
        }
        const I4 s = 3 - 2 * bj;
        if ((wb::are(e).I2ASNS == 2 * bi - 3 && wb::are(n).I2ASNS == s) || (s0 != 0 && s == s0)) break;
        s0 = s;
        e = n;
        if (e == first) {
          ier = ier::kIndexOutOfRange;
          stage = 1;
          return false;
        }
      }
      if (e != first) wb::loo(l).I4LAPR = e;
      return true;
    });
    if (stage != 0) return stepFailed(stage, ier, "ISTFX8;", false);
  }
  return 0;
}

I4 istfx9(cI face, I ier) {
  const I4 f = face;
  ier = 0;
  auto failed = [&](I4 stage) { return stepFailed(stage, ier, "ISTFX9  ", false); };
  if (!isFace(f)) return 0;
  const I4 l1 = wb::fac(f).I4FLPR;
  if (!isLoop(l1)) return 0;
  const I4 l2 = wb::loo(l1).I4LSUI;
  if (!isLoop(l2) || wb::loo(l2).I4LSUI > 0) return 0;
  const I4 a = wb::loo(l1).I4LAPR;
  if (!isEdge(a) || !isEdge(wb::loo(l2).I4LAPR)) return 0;
  const I4 p = bt::startOf(a);
  R8 at[3] = {};
  if (!bt::place(p, at, ier)) return failed(1);
  // The hole's edge whose start is nearest.
  I4 x = 0;
  R8 best = 0.0;
  I4 stage = 0;
  forRing(wb::loo(l2).I4LAPR, [&](I4 e) {
    R8 s[3] = {};
    if (!bt::place(bt::startOf(e), s, ier)) {
      stage = 2;
      return false;
    }
    const R8 d = cadis(at, s, 3);
    if (x == 0 || d < best) {
      x = e;
      best = d;
    }
    return true;
  });
  if (stage != 0) return failed(stage);
  const R8 tol2 = blk::TOL(1) * blk::TOL(1);
  if (best >= tol2) {
    // The nearest foot of p on the hole's edges.
    I4 foot = 0;
    x = 0;
    forRing(wb::loo(l2).I4LAPR, [&](I4 e) {
      const AreRecord& r = wb::are(e);
      I4 made = 0, status = 0;
      isgwpc(at, r.I4AZM, extOf(r.I4AEX1), extOf(r.I4AEX2), made, status);
      if (status != 0 || made == 0) return true;
      R8 onEdge[3] = {};
      if (isgeva(r.I4AZM, 1, &made, 1, onEdge, ier) != 0) {
        if (ier == 0) ier = -1;
        stage = 3;
        return false;
      }
      const R8 d = cadis(at, onEdge, 3);
      if (x == 0 || d < best) {
        x = e;
        best = d;
        foot = made;
      }
      return true;
    });
    if (stage != 0) return failed(stage);
    if (x == 0 || best > tol2) {
      trace::failure(4, "ISTFX9  ");  // no hole vertex near enough: noted, nothing changed
      return 0;
    }
    I4 n = 0;
    if (istnps(n, 0, ier) != 0) return failed(4);
    wb::pnt(n) = PntRecord{x, n, foot, wb::are(x).I4APPR, 0, 0};
    wb::are(x).I4APPR = n;
    if (istfx1(x, n, wb::are(x).I2ASNS == 1 ? 1 : 2, 1, ier) != 0) return failed(5);
  }
  if (isbchs(p, bt::startOf(x), ier) != 0) return failed(6);
  // The hole joins the outer loop at x: a's former predecessor, x .. y, a.
  const I4 before = wb::are(a).I4APRC, y = wb::are(x).I4APRC;
  forRing(x, [&](I4 e) {
    wb::are(e).I4ANL = l1;
    return true;
  });
  link(before, x);
  link(y, a);
  wb::loo(l1).I4LSUI = 0;
  markLoopDeleted(l2);
  wb::fac(f).I2FNC = I2(wb::fac(f).I2FNC - 1);
  return 0;
}

}  // extern "C"
