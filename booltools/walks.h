// Bounded walks over the records of the work data base for the toolkit's C++ code: the
// edges of a face loop by loop, and the members of a ring of coincident points.  Every walk
// stops after as many steps as its table has records and checks each link it follows.
#pragma once

#include <cstdint>

#include "workbase/records.h"
#include "workbase/workbase.h"

namespace bt {

enum class WalkEnd {
  Done,     // every member visited
  Stopped,  // the visitor asked to stop
  Open,     // a link of 0 ended an open chain of points
  Broken,   // a link outside its table, or a ring or chain longer than its table
};

// Visits the edges of `face`: with `cuttingFirst` its cutting-edge loop (I4FCOU) first, then
// its loops from I4FLPR along I4LSUI while the links are positive.  Each loop is walked from I4LAPR along I4ASUI until
// the first edge comes back or a link of 0 ends it.  The successor of an edge and the loop
// after a loop are read before the visitor sees them, so that it may relink them; records
// it appends are not walked.  visit(edge, loop) answers false to stop.
template <class Visit>
WalkEnd walkFaceEdges(I4 face, bool cuttingFirst, Visit&& visit) {
  if (!wb::exists(Entity::FAC, face)) return WalkEnd::Broken;
  const I4 nLoo = wb::looTable().NBX, nAre = wb::areTable().NBX;
  const I4 cutting = cuttingFirst ? wb::fac(face).I4FCOU : 0;
  I4 loop = cutting > 0 ? cutting : wb::fac(face).I4FLPR;
  for (I4 loops = 0; loop > 0; ++loops) {
    if (loop > nLoo || loops >= nLoo) return WalkEnd::Broken;
    const I4 first = wb::loo(loop).I4LAPR;
    const I4 nextLoop = loop == cutting ? wb::fac(face).I4FLPR : wb::loo(loop).I4LSUI;
    if (std::uint32_t(first) > std::uint32_t(nAre)) return WalkEnd::Broken;  // below 0 or beyond ARE
    for (I4 edge = first, steps = 0; edge != 0; ++steps) {
      if (steps >= nAre) return WalkEnd::Broken;
      const I4 next = wb::are(edge).I4ASUI;
      if (!visit(edge, loop)) return WalkEnd::Stopped;
      if (next == first || next == 0) break;
      if (std::uint32_t(next) > std::uint32_t(nAre)) return WalkEnd::Broken;
      edge = next;
    }
    loop = nextLoop;  // 0 or a negative link (a deleted loop) ends the chain
  }
  return WalkEnd::Done;
}

// Visits the members of the ring of coincident points of `point` from its successor on,
// until the walk comes back to `point` (not visited again: Done) or a link of 0 ends an open
// chain (Open; a point whose own link is 0 is Open at once).  visit(member) answers false to
// stop.  A member outside PNT, or more members than PNT has records, is a broken ring.
template <class Visit>
WalkEnd walkRing(I4 point, Visit&& visit) {
  const I4 nPnt = wb::pntTable().NBX;
  if (point < 1 || point > nPnt) return WalkEnd::Broken;
  I4 m = wb::pnt(point).I4PEQU;
  for (I4 steps = 0; m != point; ++steps) {
    if (m == 0) return WalkEnd::Open;
    // m below 0 or beyond PNT (nPnt is a count, never negative), or too many members
    if (std::uint32_t(m) > std::uint32_t(nPnt) || steps >= nPnt) return WalkEnd::Broken;
    const I4 next = wb::pnt(m).I4PEQU;
    if (!visit(m)) return WalkEnd::Stopped;
    m = next;
  }
  return WalkEnd::Done;
}

namespace detail {

// 1 <= value <= count, in one comparison (a count is never negative).
inline bool inside(I4 value, I4 count) { return std::uint32_t(value) - 1u < std::uint32_t(count); }

// The step of isblvk (mode 90, or 91 with `cuttingFirst`) after `edge` of `loop` of `face`
// where it stays in the face or goes on to the next face of the domain and every position
// and link it reads lies inside its table: the next edge, with face and loop moved along.
// 0 where isblvk must take the step (a new domain, the end, or a link it fails on); face
// and loop are then unchanged.
inline I4 volumeStep(bool cuttingFirst, I4 vol, I4 domain, I4& face, I4& loop, I4 edge) {
  const TableDescriptor* tables = wb::topolo().table;
  auto count = [&](Entity e) { return tables[static_cast<int>(e) - 1].NBX; };
  const I4 nAre = count(Entity::ARE), nLoo = count(Entity::LOO), nFac = count(Entity::FAC);
  if (!inside(vol, count(Entity::VOL)) || !inside(domain, count(Entity::DOM)) || !inside(face, nFac) ||
      !inside(loop, nLoo) || !inside(edge, nAre))
    return 0;
  const I4 n = wb::are(edge).I4ASUI;
  const I4 cutting = cuttingFirst ? wb::fac(face).I4FCOU : 0;
  if (cutting != 0 && !inside(cutting, nLoo)) return 0;
  const bool finished = n == 0 || n == wb::loo(loop).I4LAPR || (cutting != 0 && n == wb::loo(cutting).I4LAPR);
  if (!finished) return inside(n, nAre) ? n : 0;
  // The next loop of the face: after the cutting loop its first loop.
  const I4 nextLoop = cutting != 0 && loop == cutting ? wb::fac(face).I4FLPR : wb::loo(loop).I4LSUI;
  if (nextLoop != 0) {
    if (!inside(nextLoop, nLoo)) return 0;
    const I4 first = wb::loo(nextLoop).I4LAPR;
    if (!inside(first, nAre)) return 0;
    loop = nextLoop;
    return first;
  }
  // The next face of the domain, entered at its cutting loop when that has an edge.
  const I4 nextFace = wb::fac(face).I4FSUI;
  if (!inside(nextFace, nFac)) return 0;
  const I4 c = cuttingFirst ? wb::fac(nextFace).I4FCOU : 0;
  if (c != 0 && !inside(c, nLoo)) return 0;
  const I4 entered = c != 0 && wb::loo(c).I4LAPR != 0 ? c : wb::fac(nextFace).I4FLPR;
  if (!inside(entered, nLoo)) return 0;
  const I4 first = wb::loo(entered).I4LAPR;
  if (!inside(first, nAre)) return 0;
  face = nextFace;
  loop = entered;
  return first;
}

}  // namespace detail

// Visits every edge of volume `vol` through the checked volume walk (isblvk), with the
// cutting-edge loops first when `cuttingFirst`; at most as many edges as ARE has records.
// visit(edge) answers false to stop.  A failed walk (a link out of its table) is Broken.
// The steps within a face and on to the next face of a domain are taken here as isblvk
// takes them (detail::volumeStep); the first, those to a new domain, the end and every
// step on a link out of its table are isblvk's.
template <class Visit>
WalkEnd walkVolumeEdges(I4 vol, bool cuttingFirst, Visit&& visit) {
  if (!wb::exists(Entity::VOL, vol)) return WalkEnd::Broken;
  if (wb::vol(vol).I4VPR < 1) return WalkEnd::Done;
  const I4 mode = cuttingFirst ? 91 : 90;
  I4 domain = 0, face = 0, loop = 0, edge = 0, ier = 0;
  for (I4 steps = 0;; ++steps) {
    const I4 next = edge != 0 ? detail::volumeStep(cuttingFirst, vol, domain, face, loop, edge) : 0;
    if (next != 0) {
      edge = next;
    } else {
      const I4 end = isblvk(mode, vol, domain, face, loop, edge, edge, ier);
      if (ier != 0) return WalkEnd::Broken;
      if (end != 0) return WalkEnd::Done;
    }
    if (steps >= wb::areTable().NBX) return WalkEnd::Broken;
    if (!visit(edge)) return WalkEnd::Stopped;
  }
}

}  // namespace bt
