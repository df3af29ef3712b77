// Splitting an edge and its twin at a vertex laid on the edge: the edge keeps one part, a
// new edge inserted beside it in its loop takes the other, and the twins' parts pair up.

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

bool isEdge(I4 e) { return wb::exists(Entity::ARE, e); }
bool isPoint(I4 p) { return wb::exists(Entity::PNT, p); }

I4& endOf(I4 e, I4 k) { return k == 1 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; }

// The end of edge e (1 or 2) handed to the new part.
I4 givenEnd(I4 mode, I4 sense, bool twin) {
  const bool first = (mode == 1 && sense > 0) || (mode == 2 && sense < 0);
  return first != twin ? 1 : 2;
}

// One side: the part of edge e beyond vertex p moves to a new edge made by istf14 after
// `after`; the old end vertex leaves its ring for the new edge's and is released.  0, or
// the failing step (1 the new edge, 2 and 3 the rings, 4 taking the old end out).
I4 splitSide(I4 e, I4 p, I4 k, I4 after, bool piecelessTwin, I4& made, I4& ier) {
  const I4 old = endOf(e, k);
  endOf(e, k) = p;
  wb::are(e).IAJEL = 0;
  if (istf14(after, made, ier) != 0) return 1;
  AreRecord& n = wb::are(made);
  const AreRecord& s = wb::are(e);
  n.I2AVIF = s.I2AVIF;
  n.I2ASNS = s.I2ASNS;
  n.I4AZM = s.I4AZM;
  const I4 atK = endOf(made, k), other = endOf(made, 3 - k);
  if (piecelessTwin) {
    n.IAJEL = n.IAJELO = -1;
    wb::pnt(atK).I4PEQU = atK;
    wb::pnt(other).I4PEQU = other;
    n.I4AEX1 = n.I4AEX2 = -1;
    return 0;
  }
  wb::pnt(atK).I4PEXT = isPoint(old) ? wb::pnt(old).I4PEXT : 0;
  wb::pnt(other).I4PEXT = wb::pnt(p).I4PEXT;
  wb::pnt(atK).I4PEQU = atK;
  wb::pnt(other).I4PEQU = other;
  if (isbchs(p, other, ier) != 0) return 2;
  if (isPoint(old)) {
    if (isbchs(old, atK, ier) != 0) return 3;
    if (isbdcs(old, ier) != 0) return 4;
  }
  // The pending list loses its head; the old end, now used by nothing, is released.
  const I4 head = wb::are(e).I4APPR;
  wb::are(e).I4APPR = isPoint(head) ? wb::pnt(head).I4PSUI : 0;
  if (isPoint(old)) {
    I4 follow = 0;
    istdps(old, follow, ier);
    ier = 0;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 isfr39(cI edge, cI point, cI mode, I made, I ier) {
  const I4 e = edge, p = point, m = mode;
  made = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stageThousand(stage, ier), "ISFR39  ");
    return 1;
  };
  if (!isEdge(e) || !isPoint(p) || wb::pnt(p).I4PARE != e) {
    ier = 475;
    return failed(1);
  }
  ier = 0;
  const I4 t = wb::are(e).I4AJUM;
  if (t < 1 || !isEdge(t)) return 0;  // no twin: nothing is split
  const bool ownTwin = t == e;
  const bool pieceless = !ownTwin && wb::are(t).I4AZM < 0;
  I4 pt = 0;
  if (!ownTwin) {
    // The twin's vertex standing for p, made when a twin without piece has none.
    if (istseq(p, t, pt, ier) != 0) {
      if (!pieceless) return failed(2);
      ier = 0;
      if (istnps(pt, p, ier) != 0) return failed(2);
      wb::pnt(pt).I4PARE = t;
      wb::pnt(pt).I4PSUI = wb::are(t).I4APPR;
      wb::are(t).I4APPR = pt;
    }
  }
  const I4 k = givenEnd(m, wb::are(e).I2ASNS, false);
  const I4 after = m == 1 ? wb::are(e).I4APRC : e;
  I4 n = 0;
  if (const I4 step = splitSide(e, p, k, after, false, n, ier); step != 0) return failed(step == 1 ? (m == 1 ? 3 : 4) : step + 3);
  made = n;
  if (ownTwin) {
    wb::are(n).I4AJUM = n;
    return 0;
  }
  const I4 kt = givenEnd(m, wb::are(t).I2ASNS, true);
  const I4 afterTwin = m == 2 ? wb::are(t).I4APRC : t;
  I4 nt = 0;
  if (const I4 step = splitSide(t, pt, kt, afterTwin, pieceless, nt, ier); step != 0)
    return failed(step == 1 ? (m == 2 ? 8 : 9) : step + 8);
  wb::are(n).I4AJUM = nt;
  wb::are(nt).I4AJUM = n;
  return 0;
}

}  // extern "C"
