// The vertices on an edge sorted along its piece and cleaned: vertices within the tolerance
// merged, those before the start or after the end merged into that end or erased, vertices
// already chained to a neighbour folded in; with a face, stray vertices of the face's other
// edges near the merged places and vertices between two stretches on one side of the face
// removed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/fail.h"
#include "booltools/pointface.h"
#include "booltools/positions.h"
#include "booltools/state.h"
#include "booltools/walks.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using bt::fail;

constexpr std::int8_t kAllBits = -1;
constexpr I4 kNoSide = 999;
constexpr I4 kFirstCapacity = 50;

using bt::extOf;
using bt::isEdge;
using bt::isPoint;
using bt::place;
// A released vertex has no edge (I4PARE -1).
bool released(I4 p) { return !isPoint(p) || wb::pnt(p).I4PARE == -1; }
bool verbose() { return bt::debugSwitch(1) == 2; }

// Whether q lies in the ring of p (p itself included); what the inline walk cannot settle
// goes to istequ, which reports it.
bool sameRing(I4 p, I4 q) {
  if (p == q) return true;
  bool held = false;
  if (bt::ringHolds(p, q, held)) return held;
  I4 answer = 0, ier = 0;
  return istequ(2, 1, p, q, answer, ier) == 0 && answer == 1;
}

// The short flag of the stretch of the piece between two EXT points (isgmpp mode 0).
bool shortStretch(I4 piece, I4 a, I4 b, R8 tol, bool& isShort, I4& ier) {
  I4 ints[2] = {};
  R8 doubles[3] = {};
  std::int8_t flag = 0;
  if (isgmpp(piece, a, b, 0, 0.0, tol, ints, doubles, flag, ier) != 0) return false;
  isShort = flag != 0;
  return true;
}

// The 32-bit entries of a caller's table (kind 3, start counted in 8-byte words).
I4* entries(const WorkArea& d) { return reinterpret_cast<I4*>(blk::dataWord(d.start)); }

// The table of a descriptor holds n 32-bit entries: made at max(2 x capacity, 50) words
// when it has no handle or fewer than 2 words, grown (its contents kept) to 2n words when
// n no longer fits.
bool sizeWork(WorkArea& d, I4 n) {
  if (d.handle == 0 || d.capacity < 2) {
    const I4 words = std::max(2 * std::max(d.capacity, 0), kFirstCapacity);
    I4 position = d.start, handle = d.handle;
    if (altes(blk::data().base, 3, words, position, handle) != 0) return false;
    d.handle = handle;
    d.start = position;
    d.capacity = words;
  }
  if (n > d.capacity) {
    I4 position = d.start, handle = d.handle;
    if (altes(blk::data().base, 3, 2 * n, position, handle) != 0) return false;
    d.handle = handle;
    d.start = position;
    d.capacity = 2 * n;
  }
  return true;
}

// The points on edge e from I4APPR along I4PSUI, at most the PNT count.
template <class Visit>
void forList(I4 e, Visit&& visit) {
  const I4 points = wb::pntTable().NBX;
  for (I4 p = wb::are(e).I4APPR, steps = 0; isPoint(p) && steps < points; ++steps) {
    const I4 next = wb::pnt(p).I4PSUI;
    if (!visit(p)) return;
    p = next;
  }
}

bool inList(I4 e, I4 q) {
  bool found = false;
  forList(e, [&](I4 p) {
    found = p == q;
    return !found;
  });
  return found;
}

I4 lastOfList(I4 e) {
  I4 last = 0;
  forList(e, [&](I4 p) {
    last = p;
    return true;
  });
  return last;
}

// Erases a vertex through istdps (a vertex still an end of a live edge stays).
bool erase(I4 p, I4& ier) {
  I4 follow = 0;
  return istdps(p, follow, ier) == 0;
}

// ---- the cleaning of a merge against a face ----

struct Candidate {
  I4 vertex = 0;  // 0: none
  bool marked = false;
};

// The ring of v: a member on an edge equivalent to e, or whose edge's equivalent edge lies
// on the face, marks v; otherwise the last member on an edge of the face without an
// equivalent edge, and not an end of it, is v's candidate.
Candidate candidateOf(I4 v, I4 e, I4 face) {
  Candidate c;
  bt::walkRing(v, [&](I4 q) {
    const I4 k = wb::pnt(q).I4PARE;
    if (!isEdge(k)) return true;
    const AreRecord& a = wb::are(k);
    if (a.I4AEQU == e || (isEdge(a.I4AEQU) && wb::are(a.I4AEQU).I4ANF == face)) {
      c.marked = true;
      return false;
    }
    if (a.I4AEQU < 1 && a.I4ANF == face && a.I4AEX1 != q && a.I4AEX2 != q) c.vertex = q;
    return true;
  });
  return c;
}

R8 squaredDistance(const R8* a, const R8* b) { return cadis(a, b, 3); }

// The vertex of the loop neighbour of edge k that meets it at its end x (a vertex of k).
I4 neighbourVertex(I4 k, I4 x) {
  const AreRecord& a = wb::are(k);
  const bool atStart = (a.I2ASNS >= 1 ? a.I4AEX1 : a.I4AEX2) == x;
  const I4 n = atStart ? a.I4APRC : a.I4ASUI;
  if (!isEdge(n)) return 0;
  const AreRecord& b = wb::are(n);
  if (atStart) return b.I2ASNS >= 1 ? b.I4AEX2 : b.I4AEX1;
  return b.I2ASNS >= 1 ? b.I4AEX1 : b.I4AEX2;
}

// Erases a chosen candidate when the twin of its edge has a piece.
bool eraseCandidate(I4 q, I4& ier) {
  const I4 k = wb::pnt(q).I4PARE;
  const I4 t = isEdge(k) ? wb::are(k).I4AJUM : 0;
  if (!isEdge(t) || wb::are(t).I4AZM <= 0) return true;
  if (verbose()) rt::writeFree(6, {" ISTTR1 EFFACEMENT DE ", q, " SUR LA FACE"});
  return erase(q, ier);
}

// isttr1's cleaning: 0, or the failing stage; swap set when the merge is to erase a
// instead of b.
I4 cleanAgainstFace(I4 a, I4 b, I4 survivor, I4 e, I4 face, R8 tol, bool& swap, I4& ier) {
  const Candidate ca = candidateOf(a, e, face), cb = candidateOf(b, e, face);
  if (ca.marked || cb.marked) return 0;
  if (ca.vertex == 0 && cb.vertex == 0) return 0;
  const R8 tol2 = tol * tol;
  R8 pa[3] = {}, pb[3] = {}, po[3] = {}, qa[3] = {}, qb[3] = {};
  const bool one = ca.vertex == 0 || cb.vertex == 0 || ca.vertex == cb.vertex;
  if (one) {
    const I4 q = cb.vertex != 0 ? cb.vertex : ca.vertex;
    if (survivor == 0) return eraseCandidate(q, ier) ? 0 : 1;
    if (!place(q, qa) || !place(survivor, po)) {
      if (ier == 0) ier = -1;
      return 2;
    }
    const R8 d = squaredDistance(qa, po);
    if (d < tol2) return 0;
    const I4 k = wb::pnt(q).I4PARE;
    const AreRecord& edge = wb::are(k);
    bool shortFirst = false, shortSecond = false;
    if (!shortStretch(edge.I4AZM, extOf(edge.I4AEX1), extOf(q), tol, shortFirst, ier)) return 3;
    if (!shortFirst && !shortStretch(edge.I4AZM, extOf(q), extOf(edge.I4AEX2), tol, shortSecond, ier)) return 3;
    if (shortFirst || shortSecond) {
      const I4 x = shortFirst ? edge.I4AEX1 : edge.I4AEX2;
      const I4 y = neighbourVertex(k, x);
      R8 px[3] = {}, py[3] = {};
      if (!place(x, px) || !place(y, py)) {
        if (ier == 0) ier = -1;
        return 2;
      }
      if (d < squaredDistance(px, py)) return 0;
    }
    return eraseCandidate(q, ier) ? 0 : 1;
  }
  // Two candidates: only when their edges lie in one loop.
  if (wb::are(wb::pnt(ca.vertex).I4PARE).I4ANL != wb::are(wb::pnt(cb.vertex).I4PARE).I4ANL) return 0;
  if (!place(ca.vertex, qa) || !place(cb.vertex, qb)) {
    if (ier == 0) ier = -1;
    return 2;
  }
  if (survivor != 0) {
    if (!place(survivor, po)) {
      if (ier == 0) ier = -1;
      return 2;
    }
    const I4 farther = squaredDistance(qa, po) >= squaredDistance(qb, po) ? ca.vertex : cb.vertex;
    return eraseCandidate(farther, ier) ? 0 : 1;
  }
  if (!place(a, pa) || !place(b, pb)) {
    if (ier == 0) ier = -1;
    return 2;
  }
  const R8 d1 = squaredDistance(pa, qa), d2 = squaredDistance(pb, qb);
  if (d2 <= d1) {
    swap = true;
    if (d1 >= tol2 && !eraseCandidate(ca.vertex, ier)) return 1;
  } else if (d2 > tol2 && !eraseCandidate(cb.vertex, ier)) {
    return 1;
  }
  return 0;
}

// isttr1's body: 0, or the failing stage.
I4 merge(I4 a, I4 b, I4 mode, I4 face, R8 tol, I4& ier) {
  if (!isPoint(a) || !isPoint(b) || !isEdge(wb::pnt(a).I4PARE)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const I4 e = wb::pnt(a).I4PARE;
  const bool aStart = wb::are(e).I4AEX1 == a, bEnd = wb::are(e).I4AEX2 == b;
  // The vertex that survives and the one erased (0: both are ends, nothing is erased).
  I4 survivor = 0, erased = 0;
  if (aStart && bEnd) {
  } else if (aStart) {
    survivor = a, erased = b;
  } else if (bEnd) {
    survivor = b, erased = a;
  } else if (mode == 2) {
    survivor = b, erased = a;
  } else {
    survivor = a, erased = b;
  }
  if (face > 0) {
    bool swap = false;
    // An end of the edge among the two survives (the merges at the end pass it first).
    const AreRecord& edge = wb::are(e);
    const bool endSurvives = a == edge.I4AEX1 || a == edge.I4AEX2 || b == edge.I4AEX1 || b == edge.I4AEX2;
    if (const I4 stage = cleanAgainstFace(a, b, endSurvives ? (survivor != 0 ? survivor : a) : 0, e, face, tol, swap,
                                          ier);
        stage != 0)
      return stage;
    if (swap && !endSurvives) std::swap(survivor, erased);
  }
  if (isbchs(a, b, ier) != 0) return 1;
  if (erased == 0) return 0;
  // The survivor takes the erased vertex's place in the edge's list.
  const AreRecord& edge = wb::are(e);
  if (survivor != edge.I4AEX1 && survivor != edge.I4AEX2 && !inList(e, survivor)) {
    if (inList(e, erased)) {
      wb::pnt(survivor).I4PSUI = wb::pnt(erased).I4PSUI;
      wb::pnt(erased).I4PSUI = survivor;
    } else if (edge.I4APPR == 0) {
      wb::are(e).I4APPR = survivor;
      wb::pnt(survivor).I4PSUI = 0;
    }
  }
  if (!erase(erased, ier)) return 1;
  if (verbose()) rt::writeFree(6, {" ISTTR1 EFFACEMENT DE ", erased, " SUR L ARETE APRES MERGE DE ", a, " ET ", b});
  return 0;
}

// ---- the side of a stretch against a face ----

// What the rings of a stretch's ends tell its side: a member on an edge equivalent to e
// marks its vertex (matched: p1's at that edge's start or p2's at its end); the last
// member of p1's ring on the face is p1's stray partner.
struct Rings {
  bool marked1 = false, marked2 = false, matched = false;
  I4 stray1 = 0;
  bool sideZero() const { return matched || (marked1 && marked2); }
};

Rings ringsOf(I4 p1, I4 p2, I4 e, I4 face) {
  Rings r;
  for (const I4 which : {1, 2}) {
    const I4 v = which == 1 ? p1 : p2;
    bt::walkRing(v, [&](I4 q) {
      const I4 k = wb::pnt(q).I4PARE;
      if (!isEdge(k)) return true;
      const AreRecord& a = wb::are(k);
      if (a.I4AEQU == e) {
        (which == 1 ? r.marked1 : r.marked2) = true;
        if ((which == 1 && a.I4AEX1 == q) || (which == 2 && a.I4AEX2 == q)) {
          r.matched = true;
          return false;
        }
      } else if (a.I4ANF == face && which == 1) {
        r.stray1 = q;
      }
      return true;
    });
    if (r.matched) break;
  }
  return r;
}

// The side against the face of the piece's stretch between EXT points x1 and x2: the first
// nonzero answer of istping at its middle, then at 0.5, 0.25, 0.75, 0 and 1 of its length
// (a short stretch evaluated at that share): 0, or the failing stage.
I4 stretchSide(I4 piece, I4 x1, I4 x2, I4 face, R8 tol, WorkArea* area, I4& side, I4& ier) {
  static constexpr R8 kTries[6] = {-1.0, 0.5, 0.25, 0.75, 0.0, 1.0};
  I4 answer = 0;
  for (const R8 t : kTries) {
    I4 cells[2] = {};
    R8 doubles[3] = {};
    std::int8_t isShort = 0;
    if (isgmpp(piece, x1, x2, 2, t, tol, cells, doubles, isShort, ier) != 0) return 1;
    R8 fractions[2] = {doubles[0], doubles[1]};
    if (isShort != 0) {
      R8 at[3] = {}, scratch[3] = {};
      isgwpe(piece, x1, x2, t < 0.0 ? 0.5 : t, -1, at, scratch, scratch, ier);
      if (ier != 0) return 2;
      I4 cellPair[2] = {};
      std::memcpy(cellPair, &at[0], sizeof cellPair);
      cells[0] = cellPair[0];
      cells[1] = cellPair[1];
      fractions[0] = at[1];
      fractions[1] = at[2];
    }
    answer = 0;
    if (istping(0, face, answer, cells, fractions, area, ier) != 0) return 3;
    if (answer != 0) break;
  }
  side = answer;
  return 0;
}

bool sameSide(I4 previous, I4 side) {
  return (previous == 0 && side == 0) || (previous != 0 && side != 0 && (previous > 0) == (side > 0));
}

// A stretch's side, told when first asked: a known value, or the stretch it is taken on.
// The vertex sort changes no piece, EXT point or loop of the face, so a side told late is
// the side told at once.
class Side {
 public:
  static Side known(I4 value) { return Side(value); }
  static Side of(I4 piece, I4 x1, I4 x2) {
    Side s(kNoSide);
    s.known_ = false;
    s.piece_ = piece, s.x1_ = x1, s.x2_ = x2;
    return s;
  }
  bool none() const { return known_ && value_ == kNoSide; }
  // 0, or stretchSide's failing stage.
  I4 value(I4 face, R8 tol, WorkArea* area, I4& side, I4& ier) {
    if (!known_) {
      if (const I4 stage = stretchSide(piece_, x1_, x2_, face, tol, area, value_, ier); stage != 0) return stage;
      known_ = true;
    }
    side = value_;
    return 0;
  }

 private:
  explicit Side(I4 value) : value_(value) {}
  bool known_ = true;
  I4 value_;
  I4 piece_ = 0, x1_ = 0, x2_ = 0;
};

// The stretch from p1 to p2 of p1's edge checked and its ends' rings read (see sideOf):
// p1's edge, or 0 with IER set where p1, p2 or that edge is not in its table.
I4 checkedRings(I4 p1, I4 p2, I4 face, Rings& r, I4& ier) {
  if (!isPoint(p1) || !isPoint(p2) || !isEdge(wb::pnt(p1).I4PARE)) {
    ier = ier::kIndexOutOfRange;
    return 0;
  }
  const I4 e = wb::pnt(p1).I4PARE;
  r = ringsOf(p1, p2, e, face);
  return e;
}

// The stray partner of p1 (see sideOf) erased with p1 when its edge's twin has a piece and
// they lie apart by more than the tolerance and less than TOL(1), and `same` answers that
// the stretch's side and the one before agree; same(stage) sets stage on a failure.  0, or
// the failing stage.
template <class Same>
I4 eraseStray(I4 p1, I4 stray1, R8 tol, Same&& same, I4& ier) {
  const I4 k = wb::pnt(stray1).I4PARE;
  const I4 t = wb::are(k).I4AJUM;
  if (!isEdge(t) || wb::are(t).I4AZM <= 0) return 0;
  I4 stage = 0;
  R8 a[3] = {}, b[3] = {};
  for (const I4 p : {p1, stray1}) {
    if (place(p, p == p1 ? a : b)) continue;
    if (!same(stage)) return stage;
    if (ier == 0) ier = -1;
    return p == p1 ? 4 : 5;
  }
  const R8 d = std::sqrt(cadis(a, b, 3));
  if (d > tol && d < blk::TOL(1)) {
    if (!same(stage)) return stage;
    if (!erase(p1, ier)) return 6;
    if (!erase(stray1, ier)) return 7;
    if (verbose()) rt::writeFree(6, {" ISTTR2 EFFACEMENT DE ", p1, " ET ", stray1});
  }
  return 0;
}

// isttr2's body: the side of the stretch from p1 to p2 of p1's edge e against the face,
// and p1 erased with its stray partner (a vertex of the face in p1's ring, not marked) when
// the side and the previous one agree.  0, or the failing stage.
I4 sideOf(I4 p1, I4 p2, I4 face, I4 previous, I4& side, R8 tol, WorkArea* area, I4& ier) {
  Rings r;
  const I4 e = checkedRings(p1, p2, face, r, ier);
  if (e == 0) return 1;
  if (r.sideZero()) {
    side = 0;
    return 0;
  }
  if (const I4 stage = stretchSide(wb::are(e).I4AZM, extOf(p1), extOf(p2), face, tol, area, side, ier); stage != 0)
    return stage;
  if (r.stray1 == 0 || previous == kNoSide || r.marked1 || !sameSide(previous, side)) return 0;
  return eraseStray(p1, r.stray1, tol, [](I4&) { return true; }, ier);
}

// ---- the sort ----

class Sorter {
 public:
  Sorter(I4 e, I4 face, R8 tol, WorkArea* work, std::int8_t& degen)
      : e_(e), face_(face), tol_(tol), work_(work), degen_(degen) {}

  ~Sorter() {
    for (WorkArea& a : area_)
      if (a.handle != 0) detes(a.handle);
  }

  // 0, or the failing stage (ier set).
  I4 run(I4& ier) {
    AreRecord& edge = wb::are(e_);
    edge.I2AZT = 0;
    if (edge.I4APPR == 0) return 0;
    piece_ = edge.I4AZM;
    start_ = edge.I4AEX1;
    end_ = edge.I4AEX2;
    I4 listed = 0;
    forList(e_, [&](I4) {
      ++listed;
      return true;
    });
    n_ = listed + 2;
    for (I4 k = 0; k < 3; ++k)
      if (!sizeWork(work_[k], n_)) {
        ier = ier::kAllocationRefused;
        return 2;
      }
    I4* t1 = entries(work_[0]);
    I4* t2 = entries(work_[1]);
    t1[0] = extOf(start_);
    t1[1] = extOf(end_);
    t2[0] = start_;
    t2[1] = end_;
    I4 k = 2;
    forList(e_, [&](I4 p) {
      t1[k] = extOf(p);
      t2[k] = p;
      ++k;
      wb::pnt(p).I4PSUI = 0;
      return true;
    });
    wb::are(e_).I4APPR = 0;
    I4* t3 = entries(work_[2]);
    if (isgtri(n_, t1, piece_, t3, ier) != 0) return 3;
    // isgtri may take tables of its own: the entries are read afresh.
    auto vertexAt = [&](I4 position) { return entries(work_[1])[entries(work_[2])[position - 1] - 1]; };
    auto extAt = [&](I4 position) { return entries(work_[0])[entries(work_[2])[position - 1] - 1]; };
    auto entryAt = [&](I4 position) { return entries(work_[2])[position - 1]; };
    I4 s = 0, f = 0;
    for (I4 q = 1; q <= n_; ++q) {
      if (entryAt(q) == 1) s = q;
      if (entryAt(q) == 2) f = q;
    }
    // Before the start.
    for (I4 q = 1;; ++q) {
      if (q > n_) return stop(-1, 4, ier);
      if (entryAt(q) == 1) break;
      if (const I4 stage = outside(vertexAt(q), extAt(q), start_, end_, " AVANT DEBUT", ier); stage != 0) return stage;
    }
    // After the end.
    for (I4 q = n_;; --q) {
      if (q < 1) return stop(-1, 5, ier);
      if (entryAt(q) == 2) break;
      if (const I4 stage = outside(vertexAt(q), extAt(q), end_, start_, " APRES FIN", ier); stage != 0) return stage;
    }
    // Between.
    I4 last = start_, lastExt = extOf(start_), tail = 0;
    for (I4 q = s + 1; q <= f; ++q) {
      const I4 c = vertexAt(q), x = extAt(q);
      if (released(c) && c != end_) continue;
      bool near = x == lastExt;
      if (!near) {
        bool isShort = false;
        if (!shortStretch(piece_, lastExt, x, tol_, isShort, ier)) return 6;
        near = isShort;
      }
      bool chained = false;
      if (!near) {
        if (sameRing(last, c)) {
          near = chained = true;
          if (verbose()) rt::writeFree(6, {" **ISTTRS SOMMETS DEJA CHAINES ", last, c});
        } else if (c != end_ && sameRing(c, end_)) {
          bool isShort = false, withTol = false;
          if (!shortStretch(piece_, x, extOf(end_), tol_, isShort, ier)) return 6;
          withTol = isShort;
          if (!isShort && !shortStretch(piece_, x, extOf(end_), blk::TOL(1), isShort, ier)) return 6;
          if (isShort) {
            if (verbose() && withTol) rt::writeFree(6, {" **ISTTRS SOMMETS DEJA CHAINES FIN ", c, end_});
            if (merge(c, end_, 2, face_, tol_, ier) != 0) return 9;
            continue;
          }
        }
      }
      if (near) {
        if (verbose()) {
          rt::writeFree(6, {" **ISTTRS MERGE DE ", last, c, " FULL-FULL"});
          if (x != lastExt && !chained) checkMerge(last, c);
        }
        if (c == end_) {
          if (merge(end_, last, 1, face_, tol_, ier) != 0) return 9;
          degen_ = last == start_ ? kAllBits : 0;
        } else {
          if (merge(last, c, 0, face_, tol_, ier) != 0) return 9;
          if (released(last)) {
            last = c;
            lastExt = x;
          }
        }
        continue;
      }
      if (c == end_) break;
      // The list's last vertex, read again only when a merge or the cleaning may have
      // changed the list.
      if (face_ > 0 || (tail != 0 && released(tail))) tail = lastOfList(e_);
      if (face_ > 0) {
        if (side(last, c, ier) != 0) return 10;
        tail = lastOfList(e_);
        if (released(last) && tail != 0) last = tail;
      }
      if (tail == 0)
        wb::are(e_).I4APPR = c;
      else
        wb::pnt(tail).I4PSUI = c;
      wb::pnt(c).I4PSUI = 0;
      tail = c;
      last = c;
      lastExt = x;
    }
    if (face_ > 0) {
      if (released(last)) last = lastOfList(e_);
      if (last != 0 && !released(last) && side(last, end_, ier) != 0) return 10;
    }
    if (const I4 stage = fold(ier); stage != 0) return stage;
    if (degen_ != 0 && wb::are(e_).I4APPR == 0) {
      bool isShort = false;
      if (!shortStretch(piece_, extOf(start_), extOf(end_), tol_, isShort, ier)) return 6;
      degen_ = isShort ? kAllBits : 0;
    }
    return 0;
  }

  void dump() const;

 private:
  // sideOf's cleaning of the stretch from p1 to p2, each stretch's side told only where the
  // cleaning compares it with the one before (the stray partner's erasure): 0, or the
  // failing stage.
  I4 side(I4 p1, I4 p2, I4& ier) {
    Rings r;
    const I4 e = checkedRings(p1, p2, face_, r, ier);
    if (e == 0) return 1;
    if (r.sideZero()) {
      previous_ = Side::known(0);
      return 0;
    }
    Side current = Side::of(wb::are(e).I4AZM, extOf(p1), extOf(p2));
    ier = 0;  // as a side told leaves it
    I4 stage = 0;
    if (r.stray1 != 0 && !previous_.none() && !r.marked1) {
      auto same = [&](I4& failed) {
        I4 before = 0, now = 0;
        failed = current.value(face_, tol_, area_, now, ier);
        if (failed == 0) failed = previous_.value(face_, tol_, area_, before, ier);
        return failed == 0 && sameSide(before, now);
      };
      stage = eraseStray(p1, r.stray1, tol_, same, ier);
    }
    previous_ = current;
    return stage;
  }

  static I4 stop(I4 value, I4 stage, I4& ier) {
    ier = value;
    return stage;
  }

  // A vertex sorted before the start (or after the end): merged into that end when near it,
  // else erased; the other end there is a failure.
  I4 outside(I4 p, I4 x, I4 end, I4 otherEnd, const char* where, I4& ier) {
    if (released(p) && p != otherEnd) return 0;
    bool isShort = false;
    if (!shortStretch(piece_, x, extOf(end), tol_, isShort, ier)) return 6;
    if (!isShort && !shortStretch(piece_, extOf(end), x, tol_, isShort, ier)) return 6;
    if (isShort) {
      if (verbose()) rt::writeFree(6, {" **ISTTRS MERGE DE ", end, p, where});
      if (merge(end, p, 1, face_, tol_, ier) != 0) return 9;
      degen_ = p == otherEnd ? kAllBits : 0;
      return 0;
    }
    if (verbose()) rt::writeFree(6, {" **ISTTRS OUT OF LIMITS ", p, where});
    if (p == otherEnd) return stop(-1, 7, ier);
    return erase(p, ier) ? 0 : 1;
  }

  // At debug level 2: the ends of a merged stretch no farther apart than the tolerance.
  void checkMerge(I4 a, I4 b) const {
    R8 pa[3] = {}, pb[3] = {};
    if (!place(a, pa) || !place(b, pb)) return;
    const R8 d = std::sqrt(cadis(pa, pb, 3));
    if (d <= tol_) return;
    rt::writeFree(6, {" ISTTRS MERGE ABUSIF ", d / tol_, " SUPPORT ", piece_, " ARETE ", e_});
    trace::failure(-1, "ISTTRS;");
  }

  // Vertices of the list that lie in the ring of an earlier vertex, two places or more
  // after it, over a degenerate part of the edge, fold into it.
  I4 fold(I4& ier) {
    I4 count = 0;
    forList(e_, [&](I4) {
      ++count;
      return true;
    });
    if (count <= 1) return 0;
    const I4 points = wb::pntTable().NBX;
    for (I4 v = start_, steps = 0; v != 0 && steps <= points; ++steps) {
      const I4 first = v == start_ ? wb::are(e_).I4APPR : wb::pnt(v).I4PSUI;
      const bool alone = wb::pnt(v).I4PEQU == v || wb::pnt(v).I4PEQU == 0;
      // p runs from the second place after v on.
      I4 rank = 1, found = 0;
      for (I4 p = first, walk = 0; !alone && isPoint(p) && walk < points; p = wb::pnt(p).I4PSUI, ++rank, ++walk) {
        const I4 link = wb::pnt(p).I4PEQU;
        if (rank < 2 || link == p || link == 0 || !sameRing(v, p)) continue;  // a ring of one holds no other
        I4 answer = 0;
        if (istdgn(e_, v, p, tol_, 0, answer, ier) != 0) return 8;
        if (answer == 1) {
          found = p;
          break;
        }
      }
      if (found != 0) {
        const I4 after = wb::pnt(found).I4PSUI;
        std::vector<I4> between;
        for (I4 q = first, walk = 0; q != found && isPoint(q) && walk < points; q = wb::pnt(q).I4PSUI, ++walk)
          between.push_back(q);
        if (v == start_)
          wb::are(e_).I4APPR = after;
        else
          wb::pnt(v).I4PSUI = after;
        for (const I4 q : between) {
          wb::pnt(q).I4PSUI = 0;
          if (verbose()) rt::writeFree(6, {" **ISTTRS SOMMETS DEJA CHAINES MILIEU ", q, v});
          if (merge(v, q, 0, face_, tol_, ier) != 0) return 9;
        }
        wb::pnt(found).I4PSUI = 0;
        if (verbose()) rt::writeFree(6, {" **ISTTRS SOMMETS DEJA CHAINES MILIEU ", found, v});
        if (!erase(found, ier)) return 1;
        continue;  // v again, with the list after it shortened
      }
      v = v == start_ ? wb::are(e_).I4APPR : wb::pnt(v).I4PSUI;
      if (!isPoint(v)) break;
    }
    return 0;
  }

  I4 e_, face_;
  R8 tol_;
  WorkArea* work_;
  std::int8_t& degen_;
  I4 piece_ = 0, start_ = 0, end_ = 0, n_ = 0;
  Side previous_ = Side::known(kNoSide);
  WorkArea area_[2] = {};
};

// At debug level 2: each ring's places against its largest member, then the edge's
// vertices in order with their arcs and parameters.
void Sorter::dump() const {
  const I4 points = wb::pntTable().NBX;
  bool warned = false;
  for (I4 v = 1; v <= points; ++v) {
    const PntRecord& p = wb::pnt(v);
    if (p.I4PARE == -1 || p.I4PEXT <= 0 || !isEdge(p.I4PARE) || wb::are(p.I4PARE).I4ASUI == -1) continue;
    I4 largest = v;
    const bt::WalkEnd end = bt::walkRing(v, [&](I4 q) {
      largest = std::max(largest, q);
      return true;
    });
    if (end != bt::WalkEnd::Done || largest != v) continue;
    R8 at[3] = {};
    if (!place(v, at)) {
      rt::writeFree(6, {" ISTTRS EVALUATION SOMMET KO ", v});
      continue;
    }
    bt::walkRing(v, [&](I4 q) {
      if (wb::pnt(q).I4PEXT <= 0) return true;
      R8 other[3] = {};
      if (!place(q, other)) {
        rt::writeFree(6, {" ISTTRS EVALUATION SOMMET KO ", q});
        return true;
      }
      const R8 d = std::sqrt(cadis(at, other, 3));
      if (d > blk::TOL(1)) {
        rt::writeFree(6, {" ISTTRS WARNING DIAMETRE SOMMET KO S1S2 ", v, q, " A1A2 ", p.I4PARE, wb::pnt(q).I4PARE,
                          " DIST ", d / blk::TOL(1)});
        warned = true;
      }
      return true;
    });
  }
  if (warned) {
    rt::writeFree(6, {" ISTTRS TOL1 TOLCONF ", blk::TOL(1), tol_});
    trace::failure(99, "ISTTRS;");
  }
  rt::write(6, "(A)", {" ********************** "});
  rt::writeFree(6, {" DUMP SORTIE DE TRI ", e_});
  if (degen_ != 0) rt::write(6, "(A)", {" ARETE DEGENEREE"});
  I4 number = 0;
  auto line = [&](I4 v, const char* label) {
    I4 position = 0, support = 0, ier = 0;
    EdgeArcRange span{};
    const I4 ext = extOf(v);
    const bool read = isglcz(piece_, extOf(start_), ext, position, span, support, ier) == 0;
    rt::write(6, "(I3,A,I5,A,A,I5,A,I3,A,F15.8)",
              {++number, " ISOM: ", v, label, "    IEXT ", ext, "    IARC ", I4(read ? span.secondArc : 0), "   W ",
               read ? span.secondParameter : 0.0});
  };
  line(start_, " SOMMET DEBUT");
  forList(e_, [&](I4 v) {
    line(v, "             ");
    return true;
  });
  line(end_, " SOMMET FIN  ");
  rt::write(6, "(A)", {" ********************** "});
}

I4 sortVertices(I4 e, I4 face, R8 tol, WorkArea* work, std::int8_t& degen, I4& ier) {
  ier = 0;
  degen = 0;
  if (verbose()) {
    rt::write(6, "(A)", {std::string(39, '*')});
    rt::writeFree(6, {" ENTREE DANS ISTTRS ", e});
    if (face > 0) rt::writeFree(6, {"***** TRI AVEC NETTOYAGE ", face});
    rt::write(6, "(A)", {std::string(39, '*')});
  }
  if (!isEdge(e)) return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(11, ier::kIndexOutOfRange), "ISTTRS;");
  if (wb::are(e).I4APPR == 0 && !verbose()) {
    wb::are(e).I2AZT = 0;  // all a sort of an edge without vertices does
    return 0;
  }
  // The sort changes no piece, curve or EXT point, nor the face's loops: the stretches it
  // measures and the face its stretches' sides are taken against are read once.
  bt::KeptStretches stretches;
  Sorter sorter(e, face, tol, work, degen);
  I4 stage = 0;
  if (face > 0) {
    const bt::KeptFaceLoops loops(face);
    stage = sorter.run(ier);
  } else {
    stage = sorter.run(ier);
  }
  if (stage != 0) return fail(ier, ier, trace::stepHundred(stage, ier), "ISTTRS;");
  if (verbose()) sorter.dump();
  return 0;
}

}  // namespace

extern "C" {

I4 isttrs(cI edge, cR tol, WorkArea* work, std::int8_t& degen, I ier) {
  return sortVertices(edge, 0, tol, work, degen, ier);
}

I4 isttrf(cI edge, cI face, cR tol, WorkArea* work, std::int8_t& degen, I ier) {
  return sortVertices(edge, face, tol, work, degen, ier);
}

I4 isttr1(cI a, cI b, cI mode, cI face, cR tol, I ier) {
  ier = 0;
  const I4 stage = merge(a, b, mode, face, tol, ier);
  if (stage != 0) return fail(ier, ier, trace::stepHundred(stage, ier), "ISTTR1;");
  return 0;
}

I4 isttr2(cI p1, cI p2, cI face, cI previousSide, I side, cR tol, WorkArea* work, I ier) {
  ier = 0;
  const I4 stage = sideOf(p1, p2, face, previousSide, side, tol, work, ier);
  if (stage != 0) return fail(ier, ier, trace::stepHundred(stage, ier), "ISTTR2;");
  return 0;
}

}  // extern "C"
