// Least forms of toolkit routines that the result writing of a Boolean calls: the edge
// reversal (without pending vertices), the deletion refuses (IER 999), the degeneracy tests, the comparison of two
// edges and the ordering of edges into chains answer by the simplest geometric reading,
// and the face angle at an edge answers "sharp".

#include <algorithm>
#include <cmath>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }

bool pointAt(I4 e, I4 vertex, I4 mode, R8* out) {
  const I4 ext = extOf(vertex);
  I4 ier = 0;
  return isgeva(wb::are(e).I4AZM, 1, &ext, mode, out, ier) == 0 && ier == 0;
}

I4 refuse(const char* name, I4& ier) {
  ier = ier::kNotBuilt;
  trace::failure(trace::stepHundred(1, ier), name);
  return 1;
}

}  // namespace

extern "C" {

I4 istinv(cI e, I ier) {
  ier = 0;
  if (!wb::exists(Entity::ARE, e)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::ierHundred(ier, 4), "ISTINV;");
    return 1;
  }
  AreRecord& a = wb::are(e);
  if (a.I4AS1 <= 0 || a.I4AZM <= 0) return 0;
  if (a.I4APPR != 0) return refuse("ISTINV;", ier);  // pending vertices are not placed again here
  const I4 points[2] = {extOf(a.I4AEX1), extOf(a.I4AEX2)};
  I4 piece = 0, turned[2] = {0, 0};
  if (isgin1(a.I4AZM, points, piece, turned, ier) != 0 || ier != 0) {
    if (ier == 0) ier = ier::kIndexOutOfRange;
    trace::failure(trace::ierHundred(ier, 1), "ISTINV;");
    return 1;
  }
  AreRecord& b = wb::are(e);
  b.I4AZM = piece;
  std::swap(b.I4AEX1, b.I4AEX2);
  wb::pnt(b.I4AEX1).I4PEXT = turned[0];
  wb::pnt(b.I4AEX2).I4PEXT = turned[1];
  b.I2ASNS = I2(-b.I2ASNS);
  if (b.IAJEL > 0) {
    b.IAJELO = b.IAJEL;
    b.IAJEL = 0;
  }
  if (wb::exists(Entity::FAC, b.I4ANF) && wb::fac(b.I4ANF).IFJEL > 0) {
    wb::fac(b.I4ANF).IFJELO = wb::fac(b.I4ANF).IFJEL;
    wb::fac(b.I4ANF).IFJEL = 0;
  }
  return 0;
}

I4 istdas(cI, I ier) { return refuse("ISTDAS;", ier); }

I4 istdgn(cI e, cI, cI, cR tol, cI remove, I degenerate, I ier) {
  ier = 0;
  if (remove != 0) return refuse("ISTDGN  ", ier);
  if (!wb::exists(Entity::ARE, e)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const AreRecord& a = wb::are(e);
  R8 p[3][3], unused[6];
  const R8 at[3] = {0.0, 0.5, 1.0};
  for (int k = 0; k < 3; ++k) {
    isgwpe(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), at[k], 1, p[k], unused, unused + 3, ier);
    if (ier != 0) return 1;
  }
  degenerate = cadis(p[0], p[1], 3) + cadis(p[2], p[1], 3) <= tol * tol ? 1 : 0;
  return 0;
}

I4 istdgf(cI face, cR tol, I degenerate, I ier) {
  ier = 0;
  degenerate = 0;
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  if (wb::fac(face).I2FNC != 1) return 0;
  R8 total = 0;
  I4 loop = 0, edge = 0;
  for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0 && n <= wb::areTable().NBX; ++n) {
    const AreRecord& a = wb::are(edge);
    R8 length = 0;
    if (isglar(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), length, ier) != 0) return 1;
    total += length;
  }
  degenerate = total < 2 * tol ? 1 : 0;
  return 0;
}

I4 istdfa(cI, cI a, cI b, I result, I ier) {
  ier = 0;
  result = 1;
  if (!wb::exists(Entity::ARE, a) || !wb::exists(Entity::ARE, b)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  R8 pa[3], pb1[3], pb2[3];
  if (!pointAt(a, wb::are(a).I4AEX1, 1, pa) || !pointAt(b, wb::are(b).I4AEX1, 1, pb1) ||
      !pointAt(b, wb::are(b).I4AEX2, 1, pb2)) {
    ier = 23;
    return 1;
  }
  R8 pa2[3];
  const bool closed = pointAt(a, wb::are(a).I4AEX2, 1, pa2) && cadis(pa, pa2, 3) <= blk::TOL(1) * blk::TOL(1);
  if (closed) {
    R8 ta[3], tb[3];
    if (!pointAt(a, wb::are(a).I4AEX1, 2, ta) || !pointAt(b, wb::are(b).I4AEX1, 2, tb)) {
      ier = 23;
      return 1;
    }
    result = prosca(ta, tb) >= 0 ? 1 : -1;
    return 0;
  }
  result = cadis(pa, pb1, 3) <= cadis(pa, pb2, 3) ? 1 : -1;
  return 0;
}

I4 istord(cI n, const I4* edges, I chainCount, I4* chainStarts, I4* order, std::int8_t* runFlags, I ier) {
  ier = 0;
  chainCount = 0;
  if (n <= 0) return 0;
  // link(2 i + s + 1): the end 2 j + t that end s of edge i meets, -1 none; matches(...):
  // how many ends it meets (then whether edge i is placed in a chain); closed(4 n + i + 1)
  work::Words table;
  if (!table.reserve(5 * n)) {
    ier = ier::kAllocationRefused;
    trace::failure(trace::stepHundred(1, ier), "ISTORD;");
    return 1;
  }
  struct View {
    work::Words& t;
    I4 n;
    I4& link(I4 end) { return t(end + 1); }
    I4& matches(I4 end) { return t(2 * I8(n) + end + 1); }  // reused below as placed
    I4& closed(I4 i) { return t(4 * I8(n) + i + 1); }
  } v{table, n};
  for (I4 x = 0; x < 2 * n; ++x) {
    v.link(x) = -1;
    v.matches(x) = 0;
  }
  auto vertex = [&](I4 end) { return end % 2 == 0 ? wb::are(edges[end / 2]).I4AEX1 : wb::are(edges[end / 2]).I4AEX2; };
  for (I4 i = 0; i < n; ++i)
    if (!wb::exists(Entity::ARE, edges[i])) {
      ier = ier::kIndexOutOfRange;
      trace::failure(trace::stepHundred(2, ier), "ISTORD;");
      return 1;
    }
  auto together = [&](I4 p, I4 q, bool& same) {
    I4 r = 0;
    if (istequ(0, 1, p, q, r, ier) != 0 || ier != 0) return false;
    same = r != 0;
    return true;
  };
  for (I4 i = 0; i < n; ++i) {
    bool same = false;
    if (!together(vertex(2 * i), vertex(2 * i + 1), same)) break;
    v.closed(i) = same ? 1 : 0;
  }
  for (I4 x = 0; x < 2 * n && ier == 0; ++x)
    for (I4 y = x + 1; y < 2 * n && ier == 0; ++y) {
      if (x / 2 == y / 2 || v.closed(x / 2) != 0 || v.closed(y / 2) != 0) continue;
      bool same = false;
      if (!together(vertex(x), vertex(y), same) || !same) continue;
      ++v.matches(x);
      ++v.matches(y);
      v.link(x) = y;
      v.link(y) = x;
    }
  if (ier != 0) {
    trace::failure(trace::stepHundred(2, ier), "ISTORD;");
    return 1;
  }
  for (I4 x = 0; x < 2 * n; ++x)
    if (v.matches(x) != 1) v.link(x) = -1;
  auto placed = [&](I4 i) -> I4& { return v.matches(i); };  // the match counts are no longer needed
  for (I4 i = 0; i < n; ++i) placed(i) = 0;
  I4 position = 0;
  auto chain = [&](I4 i, I4 entry) {
    chainStarts[chainCount++] = position + 1;
    for (I4 steps = 0; steps < n && placed(i) == 0; ++steps) {
      placed(i) = 1;
      order[position] = i + 1;
      runFlags[position] = entry == 0 ? std::int8_t(-1) : std::int8_t(0);
      ++position;
      const I4 exit = 2 * i + (1 - entry);
      const I4 next = v.link(exit);
      if (next < 0) break;
      i = next / 2;
      entry = next % 2;
    }
  };
  for (I4 i = 0; i < n; ++i)
    if (placed(i) == 0) {
      if (v.link(2 * i) < 0)
        chain(i, 0);
      else if (v.link(2 * i + 1) < 0)
        chain(i, 1);
    }
  for (I4 i = 0; i < n; ++i)
    if (placed(i) == 0) chain(i, 0);
  return 0;
}

I4 istch1(cI, I flag, R angle, I ier) {
  ier = 0;
  flag = 1;
  angle = 0.0;
  return 0;
}

}  // extern "C"
