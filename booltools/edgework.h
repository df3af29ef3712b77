// Small shared pieces of the edge operations and repairs: record checks, the ends of an
// edge in its loop's direction, where a vertex lies, and the marks of a modified edge or
// face.
#pragma once

#include "intersect/intersect.h"
#include "platform/maths.h"
#include "workbase/records.h"
#include "workbase/state.h"

namespace bt {

inline bool isEdge(I4 e) { return wb::exists(Entity::ARE, e); }
inline bool isPoint(I4 p) { return wb::exists(Entity::PNT, p); }
inline bool isFace(I4 f) { return wb::exists(Entity::FAC, f); }
inline bool isLoop(I4 l) { return wb::exists(Entity::LOO, l); }
// The EXT point of a vertex; 0 for a number outside PNT.
inline I4 extOf(I4 p) { return isPoint(p) ? wb::pnt(p).I4PEXT : 0; }

// The start and end vertices of edge e in its loop's direction.
inline I4 startOf(I4 e) { return wb::are(e).I2ASNS >= 1 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; }
inline I4 endOf(I4 e) { return wb::are(e).I2ASNS >= 1 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1; }

// Where vertex p lies, evaluated on its edge's piece at its EXT point.
inline bool place(I4 p, R8* xyz, I4& ier) {
  if (!isPoint(p) || !isEdge(wb::pnt(p).I4PARE)) {
    ier = ier::kIndexOutOfRange;
    return false;
  }
  const I4 ext = wb::pnt(p).I4PEXT;
  if (isgeva(wb::are(wb::pnt(p).I4PARE).I4AZM, 1, &ext, 1, xyz, ier) != 0 || ier != 0) {
    if (ier == 0) ier = -1;
    return false;
  }
  return true;
}
inline bool place(I4 p, R8* xyz) {
  I4 ier = 0;
  return place(p, xyz, ier);
}

// A modified edge keeps its model edge in IAJELO; a modified face its model face in IFJELO.
inline void markEdgeModified(I4 e) {
  if (!isEdge(e)) return;
  AreRecord& a = wb::are(e);
  if (a.IAJEL != 0) {
    a.IAJELO = a.IAJEL;
    a.IAJEL = 0;
  }
}
inline void markFaceModified(I4 f) {
  if (!isFace(f)) return;
  FacRecord& face = wb::fac(f);
  if (face.IFJEL > 0) {
    face.IFJELO = face.IFJEL;
    face.IFJEL = 0;
  }
}

// Whether vertex q lies in the ring of p, as istequ's walk of the links from p's own finds
// it (submode 2, kind 1): `held` set and true returned; false, with `held` untouched, for a
// p outside PNT or a walk that leaves the table or runs longer than PNT, which istequ
// reports as its failure.
inline bool ringHolds(I4 p, I4 q, bool& held) {
  const I4 count = wb::pntTable().NBX;
  if (p < 1 || p > count) return false;
  const I4 first = wb::pnt(p).I4PEQU;
  for (I4 x = first, steps = 0; x != 0; ++steps) {
    if (x < 0 || x > count || steps >= count) return false;
    if (x == q) {
      held = true;
      return true;
    }
    x = wb::pnt(x).I4PEQU;
    if (x == first) break;
  }
  held = false;
  return true;
}

}  // namespace bt
