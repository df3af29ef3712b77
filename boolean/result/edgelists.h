// Lists of the edge designation: a WorkArea of 32-bit entries whose capacity counts 8-byte
// words (two entries each), grown through altes kind 3 to max(minimum, 2 x capacity).
#pragma once

#include <algorithm>

#include "booltools/booltools.h"
#include "platform/sysserv.h"
#include "shared/workarea.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace edgedesign {
// The highest level of the solid's face blocks in the level tables of the operator.
I4 maxLevel();
}  // namespace edgedesign

namespace edgelist {

inline constexpr I4 kCandidateMinimum = 50;  // candidate lists, face lists of a key
inline constexpr I4 kFaceSetMinimum = 100;   // face sets of the fallback

inline I4& at(WorkArea& l, I4 k) { return work::entryI4(l.table(), k); }

// Room for one more entry; false when the host refuses (the list unchanged).
inline bool room(WorkArea& l, I4 minimum) {
  if (2 * I8(l.capacity) >= I8(l.count) + 1) return true;
  return work::allocateWords(l.table(), std::max(minimum, 2 * l.capacity));
}

inline bool append(WorkArea& l, I4 value, I4 minimum) {
  if (!room(l, minimum)) return false;
  at(l, ++l.count) = value;
  return true;
}

inline bool holds(WorkArea& l, I4 value) {
  for (I4 k = 1; k <= l.count; ++k)
    if (at(l, k) == value) return true;
  return false;
}

inline void release(WorkArea& l) {
  if (l.handle != 0) detes(l.handle);
  l = WorkArea{};
}

// The FAC records of volumes first to last, in their domains' order; fn(face) for each.
// Every walk is bounded by the table counts.
template <class Fn>
void forEachFace(I4 first, I4 last, Fn fn) {
  const I4 nDom = wb::domTable().NBX, nFac = wb::facTable().NBX;
  for (I4 v = std::max(first, 1); v <= last && v <= wb::volTable().NBX; ++v) {
    I4 d = wb::vol(v).I4VPR;
    for (I4 ds = 0; d >= 1 && d <= nDom && ds < nDom; ++ds, d = wb::dom(d).I4DSUI) {
      I4 f = wb::dom(d).I4DFPR;
      for (I4 fs = 0; f >= 1 && f <= nFac && fs < nFac; ++fs, f = wb::fac(f).I4FSUI) fn(f);
    }
  }
}

// The edges of a face (every loop), fn(edge) for each.
template <class Fn>
void forEachEdge(I4 face, Fn fn) {
  const I4 nAre = wb::areTable().NBX;
  I4 loop = 0;
  for (I4 cursor = 0, next = 0, steps = 0; steps <= nAre && isblva(face, loop, cursor, next) == 0;
       cursor = next, ++steps)
    fn(next);
}

// The twin of an edge and the twin's face; 0 when there is none.
inline I4 twinOf(I4 e) {
  const I4 t = wb::are(e).I4AJUM;
  return t != e && wb::exists(Entity::ARE, t) ? t : 0;
}
inline I4 faceAcross(I4 e) {
  const I4 t = twinOf(e);
  return t != 0 && wb::exists(Entity::FAC, wb::are(t).I4ANF) ? wb::are(t).I4ANF : 0;
}

}  // namespace edgelist
