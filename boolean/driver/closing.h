// Shared pieces of the seam's dead-end treatments (the closing rounds and the disconnection
// analysis): record checks, the debug level, bounded ring and chain walks, the removal of a
// dead cutting edge with its twins and equivalents, the edge-point insertion, the seeding
// of an equivalence ring from a twin ring, the loop of cutting edges of a face, and the
// debug displays.  Every walk is bounded by its table's record count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/phase1.h"
#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/walks.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "shared/workarea.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace closing {

using bt::extOf;
using bt::isEdge;
using bt::isFace;
using bt::isLoop;
using bt::isPoint;

// Debug switch 1 (2: listings on unit 6, 3: also the host's displays).
using p1::debugLevel;
using p1::stars;

inline R8 tol1() { return blk::TOL(1); }
inline R8 tol1Squared() { return blk::TOL(1) * blk::TOL(1); }
inline R8 booleanTolerance() {
  R8 value = 0;
  issgsg(0, value);
  return value;
}

// Operand mark (I2AZT) of an edge, 0 outside ARE.
inline I4 markOf(I4 e) { return isEdge(e) ? wb::are(e).I2AZT : 0; }

// A cutting edge of its face: its loop is the face's loop of cutting edges.
inline bool isCuttingEdge(I4 e) {
  if (!isEdge(e)) return false;
  const AreRecord& a = wb::are(e);
  return isFace(a.I4ANF) && a.I4ANL >= 1 && a.I4ANL == wb::fac(a.I4ANF).I4FCOU;
}

// The volume of a face (I4DVO of its domain), 0 when there is none.
inline I4 volumeOf(I4 face) {
  if (!isFace(face)) return 0;
  const I4 d = wb::fac(face).I4FDOM;
  return wb::exists(Entity::DOM, d) ? wb::dom(d).I4DVO : 0;
}

// True when vertex a lies in the ring of b (a equal to b included): the ring followed from
// b until it comes back to b or a link below 1.
inline bool inRingOf(I4 a, I4 b) {
  if (a == b) return true;
  if (!isPoint(b)) return false;
  bool found = false;
  bt::walkRing(b, [&](I4 m) {
    found = m == a;
    return !found;
  });
  return found;
}

// Inserts vertex n into the ring of p right after p.
inline void insertAfter(I4 p, I4 n) {
  wb::pnt(n).I4PEQU = wb::pnt(p).I4PEQU;
  wb::pnt(p).I4PEQU = n;
}

// Swaps the successors of p and q, which joins two rings.
inline void swapSuccessors(I4 p, I4 q) {
  const I4 s = wb::pnt(p).I4PEQU;
  wb::pnt(p).I4PEQU = wb::pnt(q).I4PEQU;
  wb::pnt(q).I4PEQU = s;
}

// Pushes vertex n at the head of edge e's pending list.
inline void pushPending(I4 e, I4 n) {
  wb::pnt(n).I4PSUI = wb::are(e).I4APPR;
  wb::are(e).I4APPR = n;
}

// Visits the members of the chain linked by `link` from the successor of `e` until it
// comes back to e or a link leaves ARE; at most the ARE count of steps.  visit(x) answers
// false to stop.  Answers false when the chain ended on a link below 1 or outside ARE.
template <class Link, class Visit>
bool walkEdgeRing(I4 e, Link&& link, Visit&& visit) {
  const I4 n = wb::areTable().NBX;
  I4 x = link(e);
  for (I4 steps = 0; x != e; ++steps) {
    if (!isEdge(x) || steps >= n) return false;
    const I4 next = link(x);
    if (!visit(x)) return true;
    x = next;
  }
  return true;
}
inline I4 twinLink(I4 x) { return wb::are(x).I4AJUM; }
inline I4 equivalenceLink(I4 x) { return wb::are(x).I4AEQU; }

// True when edge a lies in the equivalence ring of b (a equal to b included).
inline bool inEquivalenceRingOf(I4 a, I4 b) {
  if (a == b) return true;
  if (!isEdge(b)) return false;
  bool found = false;
  walkEdgeRing(b, equivalenceLink, [&](I4 x) {
    found = x == a;
    return !found;
  });
  return found;
}

// Seeds the equivalence ring of an edge that has none from its twin ring: each member's
// I4AEQU becomes its successor in the twin ring (a twin link below 1 ends the seeding).
// False when the edge has no twin.
inline bool seedEquivalences(I4 e) {
  if (wb::are(e).I4AEQU != 0) return true;
  if (wb::are(e).I4AJUM < 1) return false;
  const I4 n = wb::areTable().NBX;
  for (I4 x = e, steps = 0; steps < n; ++steps) {
    const I4 next = wb::are(x).I4AJUM;
    if (!isEdge(next)) break;
    wb::are(x).I4AEQU = next;
    if (next == e) break;
    x = next;
  }
  return true;
}

// Removal of a dead cutting edge: the rings of its two ends joined, then every other member
// of its twin ring deleted (I4AJUM read again after each deletion, until it names e or
// falls below 1), then every other member of its equivalence ring, then e.  The failing
// call is told by the answer.
enum class Removal { Done, Rings, Deletion };
Removal removeWithRings(I4 e, I4& ier);

// Whether cutting edge e lies outside its face, tested at its first end that is not a dead
// end (firstDead, secondDead), else at the middle of its piece.  A failed point test counts
// as inside; false (IER set) only when the middle could not be evaluated.
bool outsideOwnFace(I4 e, bool firstDead, bool secondDead, bool& outside, I4& ier);

// Puts edge e at the front of face f's loop of cutting edges, which is made (I2LOR 2) when
// f has none.  False when the LOO table was refused (IER set).
bool putOnCuttingLoop(I4 e, I4 f, I4& ier);

// The edge-point insertion: a new vertex at EXT point `ext` of edge e joins vertex p's ring
// and e's pending list, e's pending vertices are sorted, and when one is left the vertex is
// carried onto e's twin and e split there (isfr39 mode 1, which splits the twin too).  An
// edge without twin is left untouched.  `scratch` is isttrs's three descriptors.
enum class Insertion { NoTwin, OnVertex, Split, Failed };
struct InsertionSteps {
  I4 newVertex, sort, carry, split;
};
Insertion insertPoint(I4 e, I4 ext, I4 p, WorkArea* scratch, const InsertionSteps& steps, I4& step, I4& ier);

// Three zeroed scratch descriptors for isttrs, freed when they go out of scope.
struct Scratch {
  WorkArea areas[3] = {};
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    for (WorkArea& a : areas)
      if (a.handle != 0) detes(a.handle);
  }
};

// Visits the edges of volume `vol` loop by loop (the checked walk isblvk, ordinary loops),
// visit(edge, face) answering false to stop; at most the ARE count of edges.
template <class Visit>
void forVolumeEdges(I4 vol, Visit&& visit) {
  if (!wb::exists(Entity::VOL, vol) || wb::vol(vol).I4VPR < 1) return;
  I4 domain = 0, face = 0, loop = 0, edge = 0, ier = 0;
  for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
    if (isblvk(90, vol, domain, face, loop, edge, edge, ier) != 0 || ier != 0 || edge < 1) return;
    if (!visit(edge, face)) return;
  }
}

// Visits the chain of cutting edges of a face from I4LAPR of its I4FCOU loop along I4ASUI
// until 0 (or back at its first edge); at most the ARE count of edges.
template <class Visit>
void forCuttingEdges(I4 face, Visit&& visit) {
  if (!isFace(face)) return;
  const I4 l = wb::fac(face).I4FCOU;
  if (!isLoop(l)) return;
  const I4 first = wb::loo(l).I4LAPR, n = wb::areTable().NBX;
  for (I4 x = first, steps = 0; isEdge(x) && steps < n; ++steps) {
    const I4 next = wb::are(x).I4ASUI;
    if (!visit(x)) return;
    if (next == first) return;
    x = next;
  }
}

// Where vertex p lies (isgeva mode 1 on its edge's piece); false with IER on failure.
inline bool pointOf(I4 p, R8* xyz, I4& ier) { return bt::place(p, xyz, ier); }

// The surface-parameter form of EXT point `ext` of a piece (isgeva mode 33): two patch
// cells and two fractions.
struct SurfacePoint {
  I4 cells[2];
  R8 fractions[2];
};
inline bool surfacePointOf(I4 piece, I4 ext, SurfacePoint& sp, I4& ier) {
  R8 out[3] = {};
  if (isgeva(piece, 1, &ext, 33, out, ier) != 0 || ier != 0) {
    if (ier == 0) ier = -1;
    return false;
  }
  std::memcpy(sp.cells, &out[0], sizeof sp.cells);
  sp.fractions[0] = out[1];
  sp.fractions[1] = out[2];
  return true;
}

// The support surface element of an edge (ISJEL of its FON), 0 when it has none.
inline I4 supportOf(I4 e) {
  const I4 s = isEdge(e) ? wb::are(e).I4AS1 : 0;
  return wb::exists(Entity::FON, s) ? wb::fon(s).ISJEL : 0;
}

// The host's display of a dead end at debug level 3: edges with their labels, under a
// title (at most 99 elements).
void display(std::string_view title, const std::vector<std::pair<I4, std::string_view>>& items);

// ---- the two families of treatments ----

// EdgeCellSides: one I4 per edge cell, the operands the cell was met on.
struct EdgeCellSides {
  static constexpr I4 kNotMet = 0, kFirst = 1, kSecond = 2, kCommon = 3;  // kCommon: part of the seam
  // The side after the cell is met again on operand `pass` (1 or 2).
  static constexpr I4 met(I4 side, I4 pass) {
    if (side == kNotMet) return pass;
    return side != pass && side != kCommon ? kCommon : side;
  }
};
// VertexCellMarks: one I4 per vertex cell, the common edge cells that end there.
struct VertexCellMarks {
  static constexpr I4 kNone = 0;     // none
  static constexpr I4 kSeveral = 1;  // two or more, or one with both ends there
  static constexpr I4 deadEnd(I4 cell) { return -cell; }        // exactly that one: a dead end
  static constexpr I4 cellOf(I4 mark) { return mark < 0 ? -mark : 0; }
};

// The cell tables of the closing rounds as a treatment sees them: EdgeCellTable and
// VertexCellTable (one cell per ARE, per PNT record), EdgeCellSides and VertexCellMarks
// (one entry per cell), all counted from 1.  Records above nAre, nPnt (those made since the
// cells were read) have no cell.
struct CellView {
  I4* edgeCell;
  I4* vertexCell;
  I4* sides;
  I4* marks;
  I4 nAre, nPnt;

  I4 edge(I4 e) const { return e >= 1 && e <= nAre ? edgeCell[e - 1] : 0; }
  I4 vertex(I4 p) const { return p >= 1 && p <= nPnt ? vertexCell[p - 1] : 0; }
  void setVertex(I4 p, I4 cell) const {
    if (p >= 1 && p <= nPnt) vertexCell[p - 1] = cell;
  }
  I4 side(I4 cell) const { return cell >= 1 && cell <= nAre ? sides[cell - 1] : 0; }
  I4 mark(I4 cell) const { return cell >= 1 && cell <= nPnt ? marks[cell - 1] : 0; }
  void setMark(I4 cell, I4 value) const {
    if (cell >= 1 && cell <= nPnt) marks[cell - 1] = value;
  }
  // Vertices a and b stand for one point: one vertex cell, or one ring when either has none.
  bool samePlace(I4 a, I4 b) const {
    const I4 ca = vertex(a), cb = vertex(b);
    return ca >= 1 && cb >= 1 ? ca == cb : inRingOf(a, b);
  }
  bool commonEdge(I4 e) const { return side(edge(e)) == EdgeCellSides::kCommon; }
};
// The cells of the whole tables as they stand now.
inline CellView cellsNow(I4* edgeCell, I4* vertexCell, I4* sides, I4* marks) {
  return {edgeCell, vertexCell, sides, marks, wb::areTable().NBX, wb::pntTable().NBX};
}

// The DeadEndList of the disconnection analysis: 8-byte entries (vertex, type) in a
// work-area descriptor of 8-byte words, its count the descriptor's.
struct DeadEnd {
  I4 vertex;
  I4 type;
};
static_assert(sizeof(DeadEnd) == 8 && offsetof(DeadEnd, vertex) == 0 && offsetof(DeadEnd, type) == 4);
using DeadEndList = WorkArea;
inline DeadEnd& deadEnd(const DeadEndList& list, I4 k) {
  return *reinterpret_cast<DeadEnd*>(work::word(list.table(), k));
}
// The position of the entry of vertex p, 0 when none.
I4 listed(const DeadEndList& list, I4 p);
// Removes the entry of vertex p (nothing when it has none).
void unlist(DeadEndList& list, I4 p);

// A treatment of either family: the closing rounds give their cells, the analysis its
// DeadEndList; `scratch` is isttrs's three descriptors.
struct Family {
  const CellView* cells = nullptr;
  DeadEndList* deadEnds = nullptr;
  WorkArea* scratch = nullptr;
  bool analysis() const { return deadEnds != nullptr; }
  bool samePlace(I4 a, I4 b) const { return cells ? cells->samePlace(a, b) : inRingOf(a, b); }
  bool isDeadEnd(I4 q) const { return cells ? cells->mark(cells->vertex(q)) < 0 : listed(*deadEnds, q) != 0; }
};

// iss164 with the cell tables read for records up to cellAre, cellPnt.
void buildDeadEndList(const I4* list1, I4 count1, const I4* list2, I4 count2, I4 code, const I4* edgeCells,
                      const I4* vertexCells, I4 cellAre, I4 cellPnt, WorkArea& flags, WorkArea& list, I4& ier);

// iss126 / iss176, iss127 / iss177, iss128 / iss178, iss122 / iss182 on either family.
void vertexMerge(I4 p, const Family& family, I4& res, I4& ier);
void boundaryContact(I4 p, const Family& family, I4 mode, I4& res, I4& ier);
void junction(I4 p, const Family& family, I4& res, I4& ier);
void coincidentMerge(const I4* list1, I4 n1, const I4* list2, I4 n2, bool analysis, I4& res, I4& a, I4& b, I4& ier);

// Bounds on the disconnection analysis's loops: passes over the list, treatments in a row at
// one position, and treatments per entry a pass began with.  Tests may lower them.
struct AnalysisBounds {
  I4 passes = 64;
  I4 repeats = 16;
  I4 treatmentsPerEntry = 8;
};
AnalysisBounds& analysisBounds();

}  // namespace closing
