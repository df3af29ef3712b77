// Small shared pieces of the phase-1 seam routines (C++ only): record checks and fields read
// safely, bounded walks over rings of equivalent vertices and twin rings, the next vertex
// of a carrier, the 32-bit edge lists kept two to an 8-byte word in a caller's work area,
// and the debug level with its framing lines.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "boolean/driver/phase1.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/workarea.h"
#include "workbase/records.h"

namespace seam {

using p1::debugLevel;
using p1::deleteWithTwins;
using p1::kOut;
using p1::stars;
inline constexpr I4 kVerbose = 2;
inline constexpr I4 kDisplay = 3;

inline bool isEdge(I4 e) { return wb::exists(Entity::ARE, e); }
inline bool isPoint(I4 p) { return wb::exists(Entity::PNT, p); }
inline bool isFace(I4 f) { return wb::exists(Entity::FAC, f); }
inline bool isLoop(I4 l) { return wb::exists(Entity::LOO, l); }
// The EXT point and the edge of a vertex; 0 outside PNT.
inline I4 extOf(I4 p) { return isPoint(p) ? wb::pnt(p).I4PEXT : 0; }
inline I4 edgeOf(I4 p) { return isPoint(p) ? wb::pnt(p).I4PARE : 0; }
// The piece of an edge; 0 outside ARE.
inline I4 pieceOf(I4 e) { return isEdge(e) ? wb::are(e).I4AZM : 0; }


// Visits the ring of equivalent vertices of p, p itself first when `withSelf`, then its
// successors until the ring comes back to p, a link of 0 or a link outside PNT ends it, or
// as many members as PNT has records were seen.  visit(member) answers false to stop;
// answers false when stopped.
template <class Visit>
bool forRing(I4 p, bool withSelf, Visit&& visit) {
  if (!isPoint(p)) return true;
  if (withSelf && !visit(p)) return false;
  const I4 n = wb::pntTable().NBX;
  I4 m = wb::pnt(p).I4PEQU;
  for (I4 steps = 0; m != p && isPoint(m) && steps < n; ++steps) {
    const I4 next = wb::pnt(m).I4PEQU;
    if (!visit(m)) return false;
    m = next;
  }
  return true;
}

// q lies in the ring of p (p itself included).
inline bool inRing(I4 p, I4 q) {
  if (p == q) return isPoint(p);
  bool found = false;
  forRing(p, false, [&](I4 m) {
    found = m == q;
    return !found;
  });
  return found;
}

// inRing(p, q[k]) for each k, in one walk of p's ring (stopped once every q is found).
template <std::size_t N>
std::array<bool, N> inRingEach(I4 p, const std::array<I4, N>& q) {
  std::array<bool, N> found{};
  if (!isPoint(p)) return found;
  for (std::size_t k = 0; k < N; ++k) found[k] = q[k] == p;
  forRing(p, false, [&](I4 m) {
    bool all = true;
    for (std::size_t k = 0; k < N; ++k) {
      found[k] = found[k] || m == q[k];
      all = all && found[k];
    }
    return !all;
  });
  return found;
}

// Visits the twin ring of e from its successor until e comes back (e itself not visited),
// bounded by the ARE count; a link of 0 or outside ARE ends it.  visit(member) answers
// false to stop.
template <class Visit>
bool forTwins(I4 e, Visit&& visit) {
  if (!isEdge(e)) return true;
  const I4 n = wb::areTable().NBX;
  I4 m = wb::are(e).I4AJUM;
  for (I4 steps = 0; m != e && isEdge(m) && steps < n; ++steps) {
    const I4 next = wb::are(m).I4AJUM;
    if (!visit(m)) return false;
    m = next;
  }
  return true;
}

// The twin ring's other members of e, in ring order.
template <class List>
void twinsOf(I4 e, List& out) {
  forTwins(e, [&](I4 m) {
    out.push_back(m);
    return true;
  });
}

// The vertex after v along carrier e: e's first point when v is its start vertex, else
// v's I4PSUI; e's end vertex for 0.
inline I4 nextOnCarrier(I4 e, I4 v) {
  const AreRecord& a = wb::are(e);
  const I4 n = v == a.I4AEX1 ? a.I4APPR : (isPoint(v) ? wb::pnt(v).I4PSUI : 0);
  return n == 0 ? a.I4AEX2 : n;
}

// The number of vertices on edge e's point list, bounded by the PNT count.
inline I4 pointCount(I4 e) {
  I4 count = 0;
  const I4 n = wb::pntTable().NBX;
  for (I4 p = wb::are(e).I4APPR; isPoint(p) && count < n; p = wb::pnt(p).I4PSUI) ++count;
  return count;
}

// Vertex v at the head of edge e's point list.
inline void pushOnEdge(I4 v, I4 e) {
  wb::pnt(v).I4PARE = e;
  wb::pnt(v).I4PSUI = wb::are(e).I4APPR;
  wb::are(e).I4APPR = v;
}

// Entry k (from 1) of a list of 32-bit numbers kept two to an 8-byte word.
inline I4& entry(const WorkArea& list, I4 k) { return work::entryI4(list.table(), k); }

// Appends value to the list; when it has no table or is full (count = 2 x capacity) the
// table grows to 2 x capacity + extra words, its entries kept.  false when refused.
inline bool append(WorkArea& list, I4 value, I4 extra) {
  if (list.handle == 0 || list.count >= 2 * list.capacity) {
    if (!work::allocateWords(list.table(), 2 * (list.handle == 0 ? 0 : list.capacity) + extra)) return false;
  }
  ++list.count;
  entry(list, list.count) = value;
  return true;
}

// Face f's loop of cutting edges (I4FCOU), made when missing: a new LOO record (room made
// by istall) with I4LNF f, I4LSUI 0, I4LAPR 0, I2LOR 2.  0 when the record is refused.
inline I4 cuttingLoop(I4 f, I4& ier) {
  if (wb::fac(f).I4FCOU > 0) return wb::fac(f).I4FCOU;
  const I4 code = I4(Entity::LOO), one = 1;
  if (istall(1, &code, &one, ier) != 0) return 0;
  TableDescriptor& loops = wb::looTable();
  const I4 l = loops.NBX + 1;
  loops.NBX = l;
  wb::loo(l) = LooRecord{f, 0, 0, 2, 0};
  wb::fac(f).I4FCOU = l;
  return l;
}

// Edge k at the head of face f's loop of cutting edges (made when missing): its face and
// loop, its next edge the former head (whose previous edge becomes k).  false when the
// loop's record is refused.
inline bool headOfCuttingLoop(I4 k, I4 f, I4& ier) {
  const I4 l = cuttingLoop(f, ier);
  if (l == 0) return false;
  p1::putFirst(k, f, l);
  return true;
}

// Joins the twin rings of k and c (k without twin, I4AJUM 0, counts as a ring of one):
// the two exchange their I4AJUM.
inline void joinTwins(I4 k, I4 c) {
  AreRecord& a = wb::are(k);
  const I4 own = a.I4AJUM == 0 ? k : a.I4AJUM;
  a.I4AJUM = wb::are(c).I4AJUM;
  wb::are(c).I4AJUM = own;
}

// A scratch copy of edge e (istnas) with a fresh empty start vertex p, alone in its ring,
// and no end vertex.  false with IER when a record is refused.
inline bool makeScratch(I4 e, I4& t, I4& p, I4& ier) {
  if (istnas(t, e, ier) != 0 || istnps(p, 0, ier) != 0) return false;
  wb::pnt(p).I4PARE = t;
  wb::pnt(p).I4PEQU = p;
  wb::are(t).I4AEX1 = p;
  wb::are(t).I4AEX2 = 0;
  return true;
}
// The scratch edge t deleted (its vertex p taken out of any ring first), failures ignored.
inline void dropScratch(I4 t, I4 p) {
  if (t == 0) return;
  I4 ier = 0;
  if (isPoint(p) && wb::pnt(p).I4PEQU != p) isbdcs(p, ier);
  istdas(t, ier);
}

// ---- a piece sampled against a face (p1_carrier.cpp) ----
// What failed while sampling.
enum class SampleFailure { None, PieceRoutine, ShortPoint, PointInSpace, InFace };
// The stretch of `piece` between EXT points e1 and e2 sampled against face f at the relative
// parameters -1 (the middle of the middle arc), 0.5, 0.25, 0.75, in that order, through
// isgmpp (mode 2 or 4) at the BooleanTolerance: a failed sample gives nothing (or, with
// `pieceFailureFails`, a failure when isgmpp answers 1); a short stretch is sampled at -1
// no more and at the others through isgwpe (mode -1).  With a box, each sample's point
// outside the box widened by `margin` on some axis makes the stretch outside (position 1).
// position: the first non-zero answer of istping (negative inside, positive outside), 0
// when every sample fell on the boundary or none was taken.  w: istping's two areas.
SampleFailure sampleAgainstFace(I4 f, I4 piece, I4 e1, I4 e2, I4 mode, bool pieceFailureFails, const XyzRecord* box,
                                R8 margin, WorkArea* w, I4& position, I4& ier);

// ---- boxes of pieces on planes (p1_lay.cpp) ----
using Box6 = std::array<R8, 6>;  // x min, x max, y min, y max, z min, z max
// The model-space box of the curve of edge e's piece when it lies in a plane's parameters
// (a piece of kind 1): the box of the plane's image of the parameter rectangle of its arcs'
// Bernstein control values, which holds every stretch of the curve.  False, nothing traced,
// for any other piece.
bool curveBox(I4 e, Box6& box);
// The support curveBox read last (its element number, whether it is a plane, a copy of its
// record), so that the pieces of one face read their plane once.
struct PlaneOfPieces {
  I4 support = 0;
  bool plane = false;
  rec::PlaneRecord record{};
};
bool curveBox(I4 e, Box6& box, PlaneOfPieces& last);
// The stored box of face f's support when it is a limited surface (the box its face boxes
// are taken from), which holds every curve on the surface.  False for any other support.
bool supportBox(I4 f, Box6& box);
// On some axis one box lies beyond the other by more than m.
bool boxesApart(const Box6& a, const Box6& b, R8 m);

}  // namespace seam
