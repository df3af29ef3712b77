// Cells of coincident edges and vertices: one number shared by an edge, its twin and its
// equivalent edges, one by the vertices of a ring of coincident points, for the edges the
// given volumes reach; what they no longer reach is deleted.  Coincident edges of two cells
// between the same two vertex cells are then joined into one cell and one equivalence ring.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/fail.h"
#include "booltools/walks.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

constexpr std::uint8_t kReached = 0xFF;

using bt::isEdge;
using bt::isPoint;

// The table of a descriptor holds at least `words` 8-byte words: a smaller one is released
// and taken again at `grown` words, its contents cleared.  False when the host refuses.
bool sizeTable(WorkTable& t, I4 words, I4 grown) {
  if (t.handle == 0 || t.capacity < words) {
    if (t.handle != 0) detes(t.handle);
    t.handle = 0;
    t.capacity = 0;
    I4 position = 0, handle = 0;
    if (altes(blk::data().base, 3, grown, position, handle) != 0) return false;
    t.start = position;
    t.handle = handle;
    t.capacity = grown;
  }
  crcmac(blk::dataWord(t.start), t.capacity * 8, 0);
  return true;
}

template <class T>
T* entries(const WorkTable& t) {
  return reinterpret_cast<T*>(blk::dataWord(t.start));
}

// The cells of the tables from 1: entry r of a 32-bit table, byte r of a mark table.
class Cells {
 public:
  Cells(I4* edgeCells, I4* pointCells, std::uint8_t* marks) : edge_(edgeCells), point_(pointCells), mark_(marks) {}
  I4& edge(I4 e) { return edge_[e - 1]; }
  I4& point(I4 p) { return point_[p - 1]; }
  void mark(I4 p) { mark_[p - 1] = kReached; }
  bool marked(I4 p) const { return mark_[p - 1] == kReached; }

 private:
  I4* edge_;
  I4* point_;
  std::uint8_t* mark_;
};

struct Failure {
  I4 stage = 0;
  explicit operator bool() const { return stage != 0; }
};

class CellBuilder {
 public:
  CellBuilder(Cells& cells, bool markingMode) : cells_(cells), marking_(markingMode) {}

  Failure volume(I4 vol, bool& broken) {
    Failure f;
    I4 previousFace = 0;
    const bt::WalkEnd end = bt::walkVolumeEdges(vol, false, [&](I4 e) {
      const I4 face = wb::are(e).I4ANF;
      if (face != previousFace) {
        previousFace = face;
        if (wb::exists(Entity::FAC, face)) {
          const I4 k = wb::fac(face).I4FCOU;
          if (wb::exists(Entity::LOO, k) && wb::loo(k).I4LAPR > 0) f = cuttingChain(wb::loo(k).I4LAPR);
          if (f) return false;
        }
      }
      f = edge(e);
      return !f;
    });
    broken = end == bt::WalkEnd::Broken;
    return f;
  }

 private:
  // A new edge cell for e and its twin, spread over e's equivalence ring, whose members get
  // the reached mark (and their end vertices the vertex mark) on request.  False when the
  // ring does not come back within the table.
  bool newEdgeCell(I4 e, bool markMembers, bool markPoints) {
    const I4 cell = ++edgeCells_;
    cells_.edge(e) = cell;
    const I4 t = wb::are(e).I4AJUM;
    if (isEdge(t)) cells_.edge(t) = cell;
    const I4 edges = wb::areTable().NBX;
    for (I4 x = wb::are(e).I4AEQU, steps = 0; x != e && x != 0; x = wb::are(x).I4AEQU, ++steps) {
      if (!isEdge(x) || steps >= edges) return false;
      cells_.edge(x) = cell;
      if (markMembers) {
        wb::are(x).I2AZT = 1;
        if (markPoints) {
          for (const I4 v : {wb::are(x).I4AEX1, wb::are(x).I4AEX2})
            if (isPoint(v)) cells_.mark(v);
        }
      }
    }
    return true;
  }

  // Marks vertex v and, when it has no cell, gives it and its ring a new vertex cell.
  bool vertex(I4 v) {
    if (!isPoint(v)) return true;
    cells_.mark(v);
    if (cells_.point(v) != 0) return true;
    const I4 cell = ++pointCells_;
    cells_.point(v) = cell;
    const bt::WalkEnd end = bt::walkRing(v, [&](I4 m) {
      cells_.point(m) = cell;
      return true;
    });
    return end != bt::WalkEnd::Broken;
  }

  // Whether v2 lies in the ring of v1 (a closed edge).  0 no, 1 yes, -1 the walk outlasted
  // the table.
  static I4 inRing(I4 v1, I4 v2) {
    if (!isPoint(v1)) return 0;
    if (v1 == v2) return 1;
    bool found = false;
    const bt::WalkEnd end = bt::walkRing(v1, [&](I4 m) {
      found = m == v2;
      return !found;
    });
    if (found) return 1;
    return end == bt::WalkEnd::Broken ? -1 : 0;
  }

  Failure cuttingChain(I4 first) {
    const I4 edges = wb::areTable().NBX;
    I4 c = first;
    for (I4 steps = 0; c != 0; ++steps) {
      if (!isEdge(c) || steps >= edges) return {2};
      AreRecord& a = wb::are(c);
      const I4 next = a.I4ASUI;
      a.I2AZT = 1;
      bool keep = true;
      if (cells_.edge(c) == 0) {
        if (!newEdgeCell(c, marking_, false)) {
          const I4 closed = inRing(a.I4AEX1, a.I4AEX2);
          if (closed == 1) {
            wb::are(c).I2AZT = 0;
            keep = false;
          } else {
            return {closed < 0 ? 4 : 3};
          }
        }
      }
      if (keep)
        for (const I4 v : {wb::are(c).I4AEX1, wb::are(c).I4AEX2})
          if (!vertex(v)) return {4};
      c = next;
    }
    return {};
  }

  Failure edge(I4 e) {
    AreRecord& a = wb::are(e);
    a.I2AZT = 1;
    const I4 t = a.I4AJUM;
    if (cells_.edge(e) == 0) {
      if (!newEdgeCell(e, marking_, marking_)) return {5};
    }
    if (isEdge(t) && wb::are(t).I4AS1 == -1) wb::are(t).I2AZT = 1;
    for (const I4 v : {wb::are(e).I4AEX1, wb::are(e).I4AEX2})
      if (!vertex(v)) return {6};
    const I4 points = wb::pntTable().NBX;
    for (I4 p = wb::are(e).I4APPR, steps = 0; p != 0; p = wb::pnt(p).I4PSUI, ++steps) {
      if (!isPoint(p) || steps >= points) return {7};
      if (!vertex(p)) return {8};
    }
    return {};
  }

  Cells& cells_;
  bool marking_;
  I4 edgeCells_ = 0, pointCells_ = 0;
};

// The members of the ring of `e` by `link` (e first), at most the table's count; empty when
// a link leaves the table.  A link of 0 or e itself ends the ring.
template <class Link>
bool forRing(I4 e, Link link, std::vector<I4>& out) {
  out.clear();
  const I4 edges = wb::areTable().NBX;
  for (I4 x = e, steps = 0; x != 0; ++steps) {
    if (!isEdge(x) || steps >= edges) return false;
    out.push_back(x);
    x = link(x);
    if (x == e) break;
  }
  return true;
}

}  // namespace

extern "C" {

I4 istcel(const I4* vols, cI nvol, WorkTable& edgeCells, WorkTable& pointCells, WorkTable& pointMarks, I ier) {
  const bool marking = ier == -1;
  ier = 0;
  const I4 edges = wb::areTable().NBX, points = wb::pntTable().NBX;
  const I4 markWords = (points + 7) / 8;
  auto cellWords = [](I4 n) { return n / 2 + 1; };
  if (!sizeTable(edgeCells, cellWords(edges), cellWords(edges)) ||
      !sizeTable(pointCells, cellWords(points), cellWords(points)) ||
      !sizeTable(pointMarks, markWords, std::max(markWords + 200, 2 * pointMarks.capacity)))
    return bt::fail(ier, ier::kAllocationRefused, trace::stepHundred(1, ier::kAllocationRefused), "ISTCEL;");
  for (I4 e = 1; e <= edges; ++e) wb::are(e).I2AZT = 0;
  Cells cells(entries<I4>(edgeCells), entries<I4>(pointCells), entries<std::uint8_t>(pointMarks));
  CellBuilder builder(cells, marking);
  for (I4 i = 0; i < nvol; ++i) {
    bool broken = false;
    if (const Failure f = builder.volume(vols[i], broken); f)
      return bt::fail(ier, -1, trace::stepHundred(f.stage, -1), "ISTCEL;");
    // A volume whose walk leaves its tables stops the call before anything is deleted.
    if (broken)
      return bt::fail(ier, ier::kIndexOutOfRange, trace::stepHundred(9, ier::kIndexOutOfRange), "ISTCEL;");
  }
  // What no volume reached goes; a reached twin left naming itself goes with it.  The
  // deletions go on past their own failures (each traced by istdas or istdps); the first
  // one is answered once all were tried.
  I4 firstFailure = 0, failedStage = 0;
  auto note = [&](I4 result, I4 status, I4 stage) {
    if (result != 0 && firstFailure == 0) {
      firstFailure = status != 0 ? status : -1;
      failedStage = stage;
    }
  };
  for (I4 e = 1; e <= edges; ++e) {
    const AreRecord& a = wb::are(e);
    if (a.I4ASUI == -1 || a.I2AZT != 0) continue;
    const I4 t = a.I4AJUM;
    I4 status = 0;
    note(istdas(e, status), status, 10);
    if (t != e && isEdge(t) && wb::are(t).I2AZT != 0 && wb::are(t).I4ASUI != -1 && wb::are(t).I4AJUM == t) {
      status = 0;
      note(istdas(t, status), status, 10);
    }
  }
  for (I4 p = 1; p <= points; ++p) {
    if (cells.marked(p) || wb::pnt(p).I4PARE <= 0) continue;
    I4 follow = 0, status = 0;
    note(istdps(p, follow, status), status, 11);
  }
  if (firstFailure != 0)
    return bt::fail(ier, firstFailure, trace::stepHundred(failedStage, firstFailure), "ISTCEL;");
  return 0;
}

I4 istce1(I4* edgeCell, const I4* pointCell, WorkTable& work, I ier) {
  ier = 0;
  const I4 edges = wb::areTable().NBX;
  const I4 words = (edges + 7) / 8;
  if (!sizeTable(work, words, std::max(words + 200, 2 * work.capacity)))
    return bt::fail(ier, ier::kAllocationRefused, trace::stepHundred(1, ier::kAllocationRefused), "ISTCE1;");
  std::uint8_t* done = entries<std::uint8_t>(work);
  auto ext = [](I4 p) { return isPoint(p) ? wb::pnt(p).I4PEXT : 0; };
  auto twin = [](I4 x) { return wb::are(x).I4AJUM; };
  auto equivalent = [](I4 x) { return wb::are(x).I4AEQU; };
  std::vector<I4> ring;
  for (I4 e = 1; e <= edges; ++e) {
    const I4 c = edgeCell[e - 1];
    if (c <= 0 || c > edges || done[c - 1] != 0) continue;
    const AreRecord& a = wb::are(e);
    if (a.I4ASUI != -1 && a.I4ANF > 0 && isPoint(a.I4AEX1) && isPoint(a.I4AEX2)) {
      const I4 s = a.I4AEX1, c2 = pointCell[a.I4AEX2 - 1];
      Failure f;
      const bt::WalkEnd end = bt::walkRing(s, [&](I4 q) {
        const I4 k = wb::pnt(q).I4PARE;
        if (!isEdge(k) || k == e) return true;
        const AreRecord& b = wb::are(k);
        const I4 other = b.I4AEX1 == q ? b.I4AEX2 : b.I4AEX1;
        const I4 kc = edgeCell[k - 1];
        if (kc <= 0 || kc == c || b.I4ASUI == -1 || b.I4ANF <= 0 || (wb::are(e).IAJEL != 0 && b.IAJEL != 0) ||
            !isPoint(other) || pointCell[other - 1] != c2)
          return true;
        I4 answer = 0, status = 0;
        const AreRecord& x = wb::are(e);
        if (isgcaa(x.I4AZM, ext(x.I4AEX1), ext(x.I4AEX2), b.I4AZM, ext(b.I4AEX1), ext(b.I4AEX2), answer, status) != 0 ||
            status != 0) {
          ier = status != 0 ? status : -1;
          f = {2};
          return false;
        }
        if (answer == 0) return true;
        // k's rings join cell c, then the two equivalence rings become one.
        for (auto link : {+equivalent, +twin})
          if (forRing(k, link, ring))
            for (const I4 m : ring) edgeCell[m - 1] = c;
        edgeCell[k - 1] = c;
        for (const I4 y : {e, k})
          if (wb::are(y).I4AEQU == 0 && forRing(y, twin, ring))
            for (const I4 m : ring) wb::are(m).I4AEQU = wb::are(m).I4AJUM;
        std::swap(wb::are(e).I4AEQU, wb::are(k).I4AEQU);
        return true;
      });
      if (f) {
        const I4 value = ier;
        return bt::fail(ier, value, trace::stepHundred(f.stage, value), "ISTCE1;");
      }
      (void)end;  // a broken ring of points ends the search for this edge
    }
    done[c - 1] = 1;
  }
  return 0;
}

}  // extern "C"
