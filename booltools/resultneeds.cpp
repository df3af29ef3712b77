// Least forms of toolkit routines that the result writing of a Boolean calls: the edge
// reversal (without pending vertices), the degeneracy tests by the simplest geometric
// reading, and the face angle at an edge answering "sharp".

#include <algorithm>
#include <cmath>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// A missing vertex gives 0 instead of an access outside the point table.
I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }

// Sets ier and returns 1, so a caller can return the result directly.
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
  // Nothing is reversed here, yet 0 is returned, so success does not prove that the edge was
  // turned.
  if (a.I4AS1 <= 0 || a.I4AZM <= 0) return 0;
  if (a.I4APPR != 0) return refuse("ISTINV;", ier);  // pending vertices are not placed again here
  const I4 points[2] = {extOf(a.I4AEX1), extOf(a.I4AEX2)};
  I4 piece = 0, turned[2] = {0, 0};
  if (isgin1(a.I4AZM, points, piece, turned, ier) != 0 || ier != 0) {
    if (ier == 0) ier = ier::kIndexOutOfRange;
    trace::failure(trace::ierHundred(ier, 1), "ISTINV;");
    return 1;
  }
  // Nothing in the workbase is written by this routine before isgin1 succeeds, so its own failure
  // returns leave the edge's fields as they were.
  AreRecord& b = wb::are(e);
  b.I4AZM = piece;
  std::swap(b.I4AEX1, b.I4AEX2);
  // The ends are already swapped, so turned[0] belongs to the new first vertex.
  wb::pnt(b.I4AEX1).I4PEXT = turned[0];
  wb::pnt(b.I4AEX2).I4PEXT = turned[1];
  b.I2ASNS = I2(-b.I2ASNS);
  // The test for a positive value matters on a second reversal: IAJEL is then 0, and IAJELO keeps
  // the value saved first.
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

I4 istdgn(cI e, cI, cI, cR tol, cI remove, I degenerate, I ier) {
  ier = 0;
  if (remove != 0) return refuse("ISTDGN  ", ier);
  if (!wb::exists(Entity::ARE, e)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const AreRecord& a = wb::are(e);
  R8 p[3][3], unused[6];
  // The middle sample keeps a closed edge, whose ends coincide, from passing as degenerate.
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
  // The bound on n ends a walk that never closes.
  for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0 && n <= wb::areTable().NBX; ++n) {
    const AreRecord& a = wb::are(edge);
    R8 length = 0;
    if (isglar(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), length, ier) != 0) return 1;
    total += length;
  }
  // An edge run out and back over length tol totals 2 * tol. With tol 0.01, two edges of 0.008
  // total 0.016, below 0.02, so the face is degenerate; exactly 0.02 is not.
  degenerate = total < 2 * tol ? 1 : 0;
  return 0;
}

// The answer is fixed whichever edge is asked about, and the call cannot fail.
I4 istch1(cI, I flag, R angle, I ier) {
  ier = 0;
  flag = 1;
  angle = 0.0;
  return 0;
}

}  // extern "C"
