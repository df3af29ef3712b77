// Edge operations: whether an edge is degenerate (its stretch no longer than a tolerance),
// with the deletion of a degenerate edge, its twins and its equivalent edges; an edge
// turned over onto the reversed piece; and an edge with its twin cut in two at a point.

#include <algorithm>
#include <cstdint>

#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/fail.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using bt::fail;

using bt::extOf;
using bt::isEdge;
using bt::isPoint;

// Deletes the edges that `link` of e names, one after the other, while it names another
// edge; each deletion moves the link on.  False when a deletion fails.
template <class Link>
bool deleteLinked(I4 e, Link link, I4& ier) {
  for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
    const I4 x = link(e);
    if (x == 0 || x == e || !isEdge(x)) return true;
    if (istdas(x, ier) != 0) return false;
    if (link(e) == x) return true;  // the link did not move (x was deleted before): done
  }
  return true;
}

// Moves a model number into its kept word: the edge or face counts as modified.
void markEdgeModified(AreRecord& a) {
  if (a.IAJEL >= 1) {
    a.IAJELO = a.IAJEL;
    a.IAJEL = 0;
  }
}

void markFaceModified(I4 f) {
  if (!wb::exists(Entity::FAC, f)) return;
  FacRecord& face = wb::fac(f);
  if (face.IFJEL >= 1) {
    face.IFJELO = face.IFJEL;
    face.IFJEL = 0;
  }
}

}  // namespace

extern "C" {

I4 istdgn(cI edge, cI p1, cI p2, cR tolerance, cI remove, I degenerate, I ier) {
  const I4 e = edge;
  ier = 0;
  auto failed = [&](I4 stage) { return fail(ier, ier, trace::ierHundred(ier, stage), "ISTDGN  "); };
  if (!isEdge(e) || !isPoint(p1) || !isPoint(p2)) {
    ier = ier::kIndexOutOfRange;
    return failed(5);
  }
  const R8 tol = tolerance;
  const R8 tol2 = tol * tol, reduced = std::min(tol, 0.1 * blk::TOL(1));
  const I4 piece = wb::are(e).I4AZM, e1 = wb::pnt(p1).I4PEXT, e2 = wb::pnt(p2).I4PEXT;
  R8 a[3] = {}, b[3] = {}, m[3] = {}, scratch[3] = {};
  isgwpe(piece, e1, e2, 0.0, 1, a, scratch, scratch, ier);
  if (ier != 0) return failed(1);
  isgwpe(piece, e1, e2, 1.0, 1, b, scratch, scratch, ier);
  if (ier != 0) return failed(1);
  I4 ints[2] = {};
  R8 middle[3] = {};
  std::int8_t isShort = 0;
  if (isgmpp(piece, e1, e2, 3, 0.5, reduced, ints, middle, isShort, ier) != 0) return failed(2);
  bool found = isShort != 0;
  if (!found) {
    isgwpe(piece, e1, e2, middle[0], 1, m, scratch, scratch, ier);
    if (ier != 0) return failed(3);
    found = cadis(a, m, 3) + cadis(b, m, 3) <= tol2;
  }
  degenerate = found ? 1 : 0;
  if (found && remove == 1) {
    if (!deleteLinked(e, [](I4 x) { return wb::are(x).I4AJUM; }, ier) ||
        !deleteLinked(e, [](I4 x) { return wb::are(x).I4AEQU; }, ier) || istdas(e, ier) != 0)
      return failed(4);
  }
  return 0;
}

I4 istinv(cI edge, I ier) {
  const I4 e = edge;
  ier = 0;
  auto failed = [&](I4 stage) { return fail(ier, ier, trace::ierHundred(ier, stage), "ISTINV;"); };
  if (!isEdge(e)) {
    ier = ier::kIndexOutOfRange;
    return failed(4);
  }
  if (wb::are(e).I4AS1 < 1 || wb::are(e).I4AZM < 1) return 0;
  const I4 old = wb::are(e).I4AZM;
  const I4 ends[2] = {extOf(wb::are(e).I4AEX1), extOf(wb::are(e).I4AEX2)};
  I4 reversed = 0, newEnds[2] = {};
  if (isgin1(old, ends, reversed, newEnds, ier) != 0) {
    if (ier == 0) ier = -1;
    return failed(1);
  }
  // The points on the edge are placed again on the reversed piece.
  const I4 points = wb::pntTable().NBX;
  for (I4 p = wb::are(e).I4APPR, steps = 0; p >= 1 && p <= points && steps < points;
       p = wb::pnt(p).I4PSUI, ++steps) {
    R8 xyz[3] = {};
    const I4 ext = wb::pnt(p).I4PEXT;
    if (isgeva(old, 1, &ext, 1, xyz, ier) != 0) return failed(2);
    I4 placed = 0;
    isgwpc(xyz, reversed, newEnds[0], newEnds[1], placed, ier);
    if (ier != 0) return failed(3);
    wb::pnt(p).I4PEXT = placed;
  }
  AreRecord& a = wb::are(e);
  std::swap(a.I4AEX1, a.I4AEX2);
  if (isPoint(a.I4AEX1)) wb::pnt(a.I4AEX1).I4PEXT = newEnds[0];
  if (isPoint(a.I4AEX2)) wb::pnt(a.I4AEX2).I4PEXT = newEnds[1];
  a.I4AZM = reversed;
  a.I2ASNS = I2(-a.I2ASNS);
  markEdgeModified(a);
  if (a.I4ANF >= 1) markFaceModified(a.I4ANF);
  return 0;
}

I4 istcu2(cI mode, cI edge, cI support, cI ext, I4* pair, I ier) {
  const I4 e = edge;
  pair[0] = pair[1] = 0;
  ier = 0;
  auto traced = [&](I4 stage, I4 result) {
    trace::failure(result == 0 ? 0 : trace::ierHundred(ier, stage), "ISTCU2;");
    return result;
  };
  if (mode != 1) {
    ier = ier::kBadMode;
    return traced(2, 1);
  }
  if (!isEdge(e)) {
    ier = ier::kIndexOutOfRange;
    return traced(3, 1);
  }
  const I4 v1 = wb::are(e).I4AEX1, v2 = wb::are(e).I4AEX2;
  auto inRing = [](I4 v) { return isPoint(v) && wb::pnt(v).I4PEQU > 0; };
  const bool ringed = v1 >= 1 && v2 >= 1 && inRing(v1) && inRing(v2);
  const I4 piece = wb::are(e).I4AZM;
  I4 n1 = 0, n2 = 0;
  if (istnar(piece, support, n1, ier) != 0 || istnar(piece, support, n2, ier) != 0) return traced(1, 1);
  for (const I4 n : {n1, n2}) {
    const AreRecord& s = wb::are(e);
    AreRecord& a = wb::are(n);
    a.IAJELO = s.IAJELO;
    a.I4AS1 = s.I4AS1;
    a.I4ANF = s.I4ANF;
    a.I4ANL = s.I4ANL;
    a.I4AZM = s.I4AZM;
    a.I2ASNS = s.I2ASNS;
    a.I2AVIF = s.I2AVIF;
  }
  if (v1 == -1 || v2 == -1) {
    for (const I4 n : {n1, n2}) wb::are(n).I4AEX1 = wb::are(n).I4AEX2 = -1;
    wb::pntTable().NBX -= 4;  // the four points istnar just made
  } else {
    for (const I4 p : {wb::are(n1).I4AEX1, wb::are(n2).I4AEX2}) wb::pnt(p) = PntRecord{-1, 0, 0, -1, 0, 0};
    wb::are(n1).I4AEX1 = v1;
    wb::are(n2).I4AEX2 = v2;
    if (isPoint(v1)) wb::pnt(v1).I4PARE = n1;
    if (isPoint(v2)) wb::pnt(v2).I4PARE = n2;
    const I4 a = wb::are(n1).I4AEX2, b = wb::are(n2).I4AEX1;
    wb::pnt(a).I4PEXT = ext;
    wb::pnt(b).I4PEXT = ext;
    // The two new vertices at the cut form a ring when both ends are in rings; otherwise
    // they stand outside any ring, and the ends keep the rings they are in.
    wb::pnt(a).I4PEQU = ringed ? b : 0;
    wb::pnt(b).I4PEQU = ringed ? a : 0;
  }
  const bool reversed = wb::are(e).I2ASNS < 0;
  const I4 x = reversed ? n2 : n1, y = reversed ? n1 : n2;
  const I4 previous = wb::are(e).I4APRC, next = wb::are(e).I4ASUI, loop = wb::are(e).I4ANL;
  if (previous == e && next == e) {
    wb::are(x).I4APRC = wb::are(x).I4ASUI = y;
    wb::are(y).I4APRC = wb::are(y).I4ASUI = x;
  } else {
    if (isEdge(previous)) wb::are(previous).I4ASUI = x;
    if (isEdge(next)) wb::are(next).I4APRC = y;
    wb::are(x).I4APRC = previous;
    wb::are(x).I4ASUI = y;
    wb::are(y).I4APRC = x;
    wb::are(y).I4ASUI = next;
  }
  if (loop >= 1 && wb::exists(Entity::LOO, loop) && wb::loo(loop).I4LAPR == e) wb::loo(loop).I4LAPR = x;
  wb::are(e).I4APRC = wb::are(e).I4ASUI = e;
  pair[0] = x;
  pair[1] = y;
  return traced(0, 0);
}

I4 istcut(cI mode, cI edge, cI ext, I new1, I new2, I ier) {
  const I4 e = edge;
  new1 = new2 = 0;
  ier = 0;
  auto traced = [&](I4 stage, I4 result) {
    trace::failure(result == 0 ? 0 : trace::ierHundred(ier, stage), "ISTCUT;");
    return result;
  };
  // Only the mode that keeps the cut edges is coherent; the others would move E's record
  // and then delete the new edges.
  if (mode != 1) {
    ier = ier::kBadMode;
    return traced(7, 1);
  }
  if (!isEdge(e)) {
    ier = ier::kIndexOutOfRange;
    return traced(8, 1);
  }
  const I4 t = wb::are(e).I4AJUM;
  if (wb::are(e).I4AZM < 1 || !isEdge(t) || wb::are(t).I4AZM < 1) return traced(0, 0);
  const bool ownTwin = t == e;
  EdgeArcRange span{};
  I4 curve = 0, support = 0;
  if (isglcz(wb::are(e).I4AZM, extOf(wb::are(e).I4AEX1), extOf(wb::are(e).I4AEX2), curve, span, support, ier) != 0)
    return traced(1, 1);
  I4 twinCut = 0, twinSupport = 0;
  if (!ownTwin) {
    // The cut point is carried onto the twin's piece whether or not the twin has a support.
    if (wb::are(t).I4AS1 > 0 &&
        isglcz(wb::are(t).I4AZM, extOf(wb::are(t).I4AEX1), extOf(wb::are(t).I4AEX2), curve, span, twinSupport,
               ier) != 0)
      return traced(2, 1);
    const AreRecord &a = wb::are(e), &b = wb::are(t);
    if (isgmto(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), b.I4AZM, extOf(b.I4AEX1), extOf(b.I4AEX2), ext, twinCut,
               0.0, 0, ier) != 0)
      return traced(3, 1);
  }
  I4 mine[2] = {}, theirs[2] = {};
  if (istcu2(1, e, support, ext, mine, ier) != 0) return traced(4, 1);
  if (ownTwin) {
    // An edge that is its own twin is cut once; each half is its own twin.
    for (const I4 n : mine) wb::are(n).I4AJUM = n;
  } else {
    if (istcu2(1, t, twinSupport, twinCut, theirs, ier) != 0) return traced(4, 1);
    wb::are(mine[0]).I4AJUM = theirs[1];
    wb::are(theirs[1]).I4AJUM = mine[0];
    wb::are(mine[1]).I4AJUM = theirs[0];
    wb::are(theirs[0]).I4AJUM = mine[1];
  }
  new1 = mine[0];
  new2 = mine[1];
  auto keepFace = [](I4 x) {
    const I4 f = wb::are(x).I4ANF;
    if (!wb::exists(Entity::FAC, f) || wb::fac(f).IFJEL == 0) return;
    wb::fac(f).IFJELO = wb::fac(f).IFJEL;
    wb::fac(f).IFJEL = 0;
  };
  keepFace(e);
  if (!ownTwin && wb::are(t).I4AS1 > 0) keepFace(t);
  return traced(0, 0);
}

}  // extern "C"
