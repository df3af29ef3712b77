// Work data bases laid by hand as the earlier phases leave them: an edge split at a point
// together with its twin (both halves on the edge's piece, the new vertices in one ring),
// a face cut in two by a new edge and its twin (a new face and loop, as phase 2 writes a
// split face back), a vertex moved along its edge's piece (a gap in its loop).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace handlaid {

using P3 = std::array<R8, 3>;

inline I4 ext(I4 v) { return wb::pnt(v).I4PEXT; }
inline I4 startOf(I4 e) { return wb::are(e).I2ASNS >= 0 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; }
inline I4 endOf(I4 e) { return wb::are(e).I2ASNS >= 0 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1; }

// The point of edge e at vertex v.
inline P3 at(I4 e, I4 v) {
  P3 p{};
  const I4 x = ext(v);
  I4 ier = 0;
  EXPECT_EQ(isgeva(wb::are(e).I4AZM, 1, &x, 1, p.data(), ier), 0);
  return p;
}
inline R8 distance(const P3& a, const P3& b) { return std::sqrt(cadis(a.data(), b.data(), 3)); }

// The FAC record loaded from a model face (element pointer).
inline I4 facOf(I4 face) {
  for (I4 f = 1; f <= wb::facTable().NBX; ++f)
    if (wb::fac(f).IFJELO == hostmodel::num(face) && wb::fac(f).I4FSUI >= 0) return f;
  ADD_FAILURE() << "face not loaded";
  return 0;
}

// The edges of a face's first loop in loop order.
inline std::vector<I4> loopOf(I4 fac) {
  std::vector<I4> edges;
  const I4 first = wb::loo(wb::fac(fac).I4FLPR).I4LAPR;
  I4 e = first;
  do {
    edges.push_back(e);
    e = wb::are(e).I4ASUI;
  } while (e != first && edges.size() <= std::size_t(wb::areTable().NBX));
  return edges;
}

// The edges of a face, loop by loop (isblva order).
inline std::vector<I4> edgesOf(I4 fac) {
  std::vector<I4> edges;
  I4 loop = 0, edge = 0;
  while (isblva(fac, loop, edge, edge) == 0 && edge > 0 && edges.size() <= std::size_t(wb::areTable().NBX))
    edges.push_back(edge);
  return edges;
}

// The edge of the face running from p to q.
inline I4 edgeFromTo(I4 fac, const P3& p, const P3& q) {
  for (const I4 e : loopOf(fac))
    if (distance(at(e, startOf(e)), p) < 1e-9 && distance(at(e, endOf(e)), q) < 1e-9) return e;
  ADD_FAILURE() << "no such edge";
  return 0;
}
inline I4 edgeBetween(I4 fac, const P3& p, const P3& q) {
  for (const I4 e : loopOf(fac)) {
    const P3 s = at(e, startOf(e)), t = at(e, endOf(e));
    if ((distance(s, p) < 1e-9 && distance(t, q) < 1e-9) || (distance(s, q) < 1e-9 && distance(t, p) < 1e-9)) return e;
  }
  ADD_FAILURE() << "no such edge";
  return 0;
}

// A new vertex of edge e at EXT point x, in the ring of `model` (0: a ring of its own).
inline I4 vertex(I4 e, I4 x, I4 model) {
  I4 v = 0, ier = 0;
  EXPECT_EQ(istnps(v, model, ier), 0);
  if (model == 0) wb::pnt(v).I4PEQU = v;
  wb::pnt(v).I4PARE = e;
  wb::pnt(v).I4PEXT = x;
  return v;
}

// Edge e split at point m (on its piece): e keeps the part from its start, the new edge
// the rest; its twin likewise.  Both halves of each side give up the model edge and their
// face its model face.  Answers {e's second half, the twin's second half}.
struct Split {
  I4 first, second, twinFirst, twinSecond;
};
inline I4 splitOne(I4 e, const P3& m, I4 ring) {
  I4 mid = 0, ier = 0;
  isgwpc(m.data(), wb::are(e).I4AZM, -1, -2, mid, ier);
  EXPECT_EQ(ier, 0);
  I4 n = 0;
  EXPECT_EQ(istnas(n, e, ier), 0);
  AreRecord& a = wb::are(e);
  AreRecord& b = wb::are(n);
  b.I2ASNS = a.I2ASNS;
  b.I4ANF = a.I4ANF;
  b.I4ANL = a.I4ANL;
  b.IAJEL = 0;
  b.I2AVIF = a.I2AVIF;
  const I4 m1 = vertex(e, mid, ring), m2 = vertex(n, mid, m1);
  const I4 end = endOf(e);
  wb::pnt(end).I4PARE = n;
  if (a.I2ASNS >= 0) {
    b.I4AEX1 = m2;
    b.I4AEX2 = end;
    a.I4AEX2 = m1;
  } else {
    b.I4AEX2 = m2;
    b.I4AEX1 = end;
    a.I4AEX1 = m1;
  }
  b.I4ASUI = a.I4ASUI;
  wb::are(a.I4ASUI).I4APRC = n;
  a.I4ASUI = n;
  b.I4APRC = e;
  a.IAJEL = 0;
  wb::fac(a.I4ANF).IFJEL = 0;
  return n;
}
inline Split split(I4 e, const P3& m) {
  const I4 t = wb::are(e).I4AJUM;
  const I4 n = splitOne(e, m, 0);
  const I4 tn = splitOne(t, m, endOf(e));
  // e covers start .. m and t's second half m .. e's start: twins; n and t likewise
  wb::are(e).I4AJUM = tn;
  wb::are(tn).I4AJUM = e;
  wb::are(n).I4AJUM = t;
  wb::are(t).I4AJUM = n;
  return {e, n, t, tn};
}

// The face of `a` cut from the end of a to the end of b (two edges of its loop) by a new
// edge C (after a) and its twin C' (after b), both on one new piece of the face's support;
// the edges from a's successor to b form the new face.  Answers {C, C', new face}.
struct Cut {
  I4 edge, twin, face;
};
inline Cut cut(I4 a, I4 b) {
  const I4 fac = wb::are(a).I4ANF;
  const I4 a2 = wb::are(a).I4ASUI, b2 = wb::are(b).I4ASUI;
  R8 pa[3], pb[3];
  I4 ier = 0;
  const I4 xa = ext(endOf(a)), xb = ext(endOf(b));
  EXPECT_EQ(isgeva(wb::are(a).I4AZM, 1, &xa, 33, pa, ier), 0);
  EXPECT_EQ(isgeva(wb::are(b).I4AZM, 1, &xb, 33, pb, ier), 0);
  I4 cells[2][2];
  std::memcpy(cells[0], pa, 8);
  std::memcpy(cells[1], pb, 8);
  I4 block = 0, flag = 0, piece = 0, x1 = 0, x2 = 0;
  EXPECT_EQ(isgwal(wb::fon(wb::are(a).I4AS1).ISJEL, cells[0], pa + 1, cells[1], pb + 1, 1, block, flag, piece, x1, x2, ier),
            0);
  I4 c = 0, ct = 0;
  EXPECT_EQ(istnas(c, 0, ier), 0);
  EXPECT_EQ(istnas(ct, 0, ier), 0);
  for (const I4 e : {c, ct}) {
    AreRecord& r = wb::are(e);
    r.I4AZM = piece;
    r.I4AS1 = wb::are(a).I4AS1;
    r.I2AVIF = 2;
    r.I4AEX1 = vertex(e, x1, endOf(a));
    r.I4AEX2 = vertex(e, x2, endOf(b));
  }
  wb::are(c).I2ASNS = 1;
  wb::are(ct).I2ASNS = -1;
  wb::are(c).I4AJUM = ct;
  wb::are(ct).I4AJUM = c;
  // the new face and its loop
  I4 f2 = 0, l2 = 0;
  EXPECT_EQ(istali(I4(Entity::FAC), f2, ier), 0);
  EXPECT_EQ(istali(I4(Entity::LOO), l2, ier), 0);
  FacRecord& nf = wb::fac(f2);
  nf = wb::fac(fac);
  nf.IFJEL = 0;
  nf.I4FLPR = l2;
  nf.I4FCOU = 0;
  nf.I4FVUV = 0;
  nf.I4FXYZ = 0;
  nf.I2FNC = 1;
  wb::fac(fac).I4FSUI = f2;
  wb::fac(fac).IFJEL = 0;
  LooRecord& nl = wb::loo(l2);
  nl = wb::loo(wb::are(a).I4ANL);
  nl.I4LNF = f2;
  nl.I4LSUI = 0;
  nl.I4LAPR = a2;
  // a -> C -> b2 in the old loop; b -> C' -> a2 in the new one
  wb::are(c).I4ANF = fac;
  wb::are(c).I4ANL = wb::are(a).I4ANL;
  wb::loo(wb::are(a).I4ANL).I4LAPR = a;
  wb::are(a).I4ASUI = c;
  wb::are(c).I4APRC = a;
  wb::are(c).I4ASUI = b2;
  wb::are(b2).I4APRC = c;
  for (I4 e = a2; e != b2; e = wb::are(e).I4ASUI) {
    wb::are(e).I4ANF = f2;
    wb::are(e).I4ANL = l2;
    if (e == b) break;
  }
  wb::are(ct).I4ANF = f2;
  wb::are(ct).I4ANL = l2;
  wb::are(b).I4ASUI = ct;
  wb::are(ct).I4APRC = b;
  wb::are(ct).I4ASUI = a2;
  wb::are(a2).I4APRC = ct;
  return {c, ct, f2};
}

// The vertex v of edge e moved along e's piece to the point at parameter share t of the
// piece (a gap opens where it met the next or previous edge); the edge gives up its model
// edge and its face its model face, as the phase that moved it would.
inline void moveVertex(I4 e, I4 v, R8 t) {
  P3 p{};
  R8 unused[6];
  I4 ier = 0;
  const AreRecord& a = wb::are(e);
  isgwpe(a.I4AZM, -1, -2, t, 1, p.data(), unused, unused + 3, ier);
  EXPECT_EQ(ier, 0);
  I4 x = 0;
  isgwpc(p.data(), a.I4AZM, -1, -2, x, ier);
  EXPECT_EQ(ier, 0);
  wb::pnt(v).I4PEXT = x;
  wb::are(e).IAJEL = 0;
  wb::fac(wb::are(e).I4ANF).IFJEL = 0;
}

}  // namespace handlaid
