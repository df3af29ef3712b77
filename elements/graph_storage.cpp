// Graph storage: creation, vertices, edges, attribute writes, deletion and verification.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "elements/graph.h"
#include "elements/graph_internal.h"
#include "platform/sysserv.h"
#include "shared/trace.h"

namespace graph {
// One entry shared by the whole package. It starts zeroed, and graph == 0 means that nothing is
// cached, so the next ygveri does the full check.
Positions& positions() {
  static Positions cache{};
  return cache;
}
}  // namespace graph

namespace {

using namespace graph;

// To be called before a table is made or resized, since the cached handles and positions may then
// no longer hold.
void clearPositions() { positions() = Positions{}; }

// Shape of one table of the graph, by yuttab (locate) or yutinf.
struct Shape {
  I4 width = 0, position = 0, rows = 0;
};
// Without locate the position stays 0, so such a Shape serves for width and row tests but not for
// addressing rows.
bool shapeOf(I4 handle, bool locate, Shape& s) {
  I4 ier = 0;
  if (locate) return yuttab(handle, s.width, s.position, s.rows, ier) == 0;
  return yutinf(handle, s.width, s.rows, ier) == 0;
}

// The checks shared by ygveri (locate: positions into `cache`) and vfygra (yutinf and a
// read of the header rows).  `kind1` also accepts a graph made with kind flag 1, for its
// deletion.  Answers 0 or the package code, with the failing stage.
I4 check(I4 g, bool locate, bool kind1, Positions& cache, I4& stage) {
  // Fills the caller's entry and not the shared one, so a half-finished check never becomes
  // visible through positions().
  cache = Positions{};
  cache.graph = g;
  Shape hs;
  if (!shapeOf(g, locate, hs)) {
    stage = 2;
    return kNotAGraph;
  }
  if (hs.width != kHeaderWidth || hs.rows != kHeaderRows) {
    stage = 3;
    return kNotAGraph;
  }
  Header h{};
  if (locate) {
    cache.headerPos = hs.position;
    std::memcpy(&h, rowAt(hs.position, kHeaderWidth, 1), sizeof h);
  } else {
    I4 ier = 0;
    if (yutrea(g, 1, kHeaderRows, &h, ier) != 0) {
      stage = 4;
      return kNotAGraph;
    }
  }
  // Without kind1 just kind 0 passes; with it kind 1 passes too, and other values still fail.
  if (h.kind != 0 && !(kind1 && h.kind == 1)) {
    stage = 13;
    return kKindFlag;
  }
  bool edges = false, incidence = false, vertices = false;
  if (h.edgeTable != 0) {
    Shape s;
    if (!shapeOf(h.edgeTable, locate, s)) {
      stage = 5;
      return kNotAGraph;
    }
    if (s.width != I4(sizeof(EdgeRow))) {
      stage = 6;
      return kNotAGraph;
    }
    // True only if there are edges and the table can hold them. With m = 5 and 4 rows it is false
    // while the incidence flag below becomes true, so the mismatch ends in stage 9.
    edges = h.m > 0 && h.m <= s.rows;
    cache.edgeTable = h.edgeTable;
    cache.edgePos = s.position;
  }
  if (h.incidenceTable != 0) {
    Shape s;
    if (!shapeOf(h.incidenceTable, locate, s)) {
      stage = 7;
      return kNotAGraph;
    }
    if (s.width != kIncidenceWidth) {
      stage = 8;
      return kNotAGraph;
    }
    incidence = h.m > 0;
    cache.incidenceTable = h.incidenceTable;
    cache.incidencePos = s.position;
  }
  // Both flags are false for a graph without edges, even if its tables already exist, so a graph
  // with vertices alone passes.
  if (edges != incidence) {
    stage = 9;
    return kNotAGraph;
  }
  if (h.vertexTable != 0) {
    Shape s;
    if (!shapeOf(h.vertexTable, locate, s)) {
      stage = 10;
      return kNotAGraph;
    }
    if (s.width != I4(sizeof(VertexRow))) {
      stage = 11;
      return kNotAGraph;
    }
    vertices = h.n > 0 && h.n <= s.rows;
    cache.vertexTable = h.vertexTable;
    cache.vertexPos = s.position;
  }
  if (edges && !vertices) {
    stage = 12;
    return kNotAGraph;
  }
  return 0;
}

// ygveri's body; `kind1` as for check.
I4 verifyAndCache(I4 g, bool kind1, I ier) {
  ier = 0;
  I4 stage = 1;
  // A hit skips every check and trusts the stored positions. Code that makes, resizes or deletes a
  // table of the cached graph therefore has to reset the entry first.
  if (g != 0 && g == positions().graph) return 0;
  if (g == 0) {
    ier = kNotAGraph;
  } else {
    Positions p{};
    ier = check(g, true, kind1, p, stage);
    if (ier == 0) {
      positions() = p;
      return 0;
    }
  }
  // A failed check also drops the entry of whichever graph was cached before.
  clearPositions();
  trace::failure(stage, "YGVERI;");
  return 1;
}

// Lower bound for a resize, so that small tables do not grow in tiny steps.
I4 grow(I4 rows) { return std::max(kMinRows, rows); }

}  // namespace

extern "C" {

I4 ygveri(cI graph, I ier) { return verifyAndCache(graph, false, ier); }

// Repeats the full check on each call, and its Positions are thrown away, so the shared cache
// stays as it was.
I4 vfygra(cI graph, I ier) {
  I4 stage = 1;
  ier = kNotAGraph;
  if (graph != 0) {
    Positions unused{};
    ier = check(graph, false, false, unused, stage);
    if (ier == 0) return 0;
  }
  trace::failure(stage, "VFYGRA;");
  return 1;
}

I4 ygwgra(cI kindFlag, cI senseFlag, cV ownerTag, I graph, I ier) {
  I4 stage = 0;
  clearPositions();
  ier = 0;
  if (kindFlag != 0 && kindFlag != 1) {
    stage = 1;
    ier = kKindFlag;
  } else if (senseFlag != 0 && senseFlag != 1) {
    stage = 2;
    ier = kSenseFlag;
  } else {
    // Values follow the field order of Header: counts and table handles start at 0, and the tables
    // come with the first vertex or edge.
    Header h{kindFlag, senseFlag, 0, 0, 0, 0, 0, 0};
    // Exactly four bytes are read, with no terminator expected; a null tag leaves the field 0.
    if (ownerTag != nullptr) std::memcpy(&h.ownerTag, ownerTag, sizeof h.ownerTag);
    I4 handle = 0, e = 0;
    if (yutini(kHeaderWidth, kHeaderRows, handle, e) != 0) {
      stage = 3;
      ier = e;
    } else if (yutwri(handle, 1, kHeaderRows, &h, e) != 0) {
      stage = 4;
      ier = e;
      I4 e2 = 0;
      yutend(handle, e2);
    } else {
      graph = handle;
      return 0;
    }
  }
  trace::failure(stage, "YGWGRA;");
  return 1;
}

// Appends vertex n + 1 with an empty incidence list placed right behind the list of vertex n.
// Lists thus lie in vertex order, which ygware relies on when it shifts rows.
I4 ygwsom(cI graph, cI attribute, I vertex, I ier) {
  I4 e = 0, vt = 0, it = 0;
  bool madeVertexTable = false, madeIncidenceTable = false;
  // Failure: tables made here are not named by the header, so they go again.
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    if (madeIncidenceTable) yutend(it, e);
    if (madeVertexTable) yutend(vt, e);
    if (madeIncidenceTable || madeVertexTable) clearPositions();
    char text[31];
    // The text is 6 + 11 + 13 = 30 characters, which with the terminator fills the 31 bytes;
    // bftier is given the 30.
    std::snprintf(text, sizeof text, "ICOD =%11d ( YGWSOM  );", stage);
    bftier(ier, text, 30);
    return 1;
  };
  ier = 0;
  if (ygveri(graph, e) != 0) return fail(1, e);
  I4 rows57[3] = {0, 0, 0};  // header rows 5-7: n, vertex table, incidence table
  if (yutrea(graph, kRowN, 3, rows57, e) != 0) return fail(2, kMissingTable);
  const I4 n = rows57[0];
  vt = rows57[1];
  it = rows57[2];
  I4 start = 1;
  if (vt == 0) {
    if (it != 0) return fail(10, kMissingTable);
    // The cached entry records both tables as absent, so it must go before they are made.
    clearPositions();
    if (yutini(I4(sizeof(VertexRow)), kMinRows, vt, e) != 0) return fail(9, kMissingTable);
    madeVertexTable = true;
    if (yutini(kIncidenceWidth, kMinRows, it, e) != 0) return fail(11, kMissingTable);
    madeIncidenceTable = true;
  } else {
    I4 width = 0, rows = 0;
    if (yutinf(vt, width, rows, e) != 0) return fail(15, kMissingTable);
    // Vertex n + 1 needs a row of its own. With 100 vertices in 100 rows the request is 11 * 100 /
    // 5 = 220 rows.
    if (n >= rows) {
      clearPositions();
      if (yutmnc(vt, grow(11 * rows / 5), e) != 0) return fail(3, kMissingTable);
    }
    if (it == 0) return fail(8, kMissingTable);
    if (yutinf(it, width, rows, e) != 0) return fail(4, kMissingTable);
    VertexRow last{};
    I4 count = 0;
    if (yutrea(vt, n, 1, &last, e) != 0) return fail(5, kMissingTable);
    if (yutrea(it, last.start, 1, &count, e) != 0) return fail(6, kMissingTable);
    // Last row in use: if vertex n starts at row 7 and has 2 edges, they fill rows 8 and 9, and
    // the new list starts at row 10. From here on rows is the size of the incidence table.
    const I4 lastRow = last.start + count;
    if (lastRow >= rows) {
      clearPositions();
      if (yutmnc(it, grow(11 * rows / 5), e) != 0) return fail(7, kMissingTable);
    }
    start = lastRow + 1;
  }
  const I4 zero = 0;
  const VertexRow row{start, attribute};
  const I4 newRows[3] = {n + 1, vt, it};
  // The header goes last: until it is written, n does not count the new vertex, so a refused
  // earlier write leaves it out of the graph.
  if (yutwri(it, start, 1, &zero, e) != 0) return fail(12, kMissingTable);
  if (yutwri(vt, n + 1, 1, &row, e) != 0) return fail(13, kMissingTable);
  if (yutwri(graph, kRowN, 3, newRows, e) != 0) return fail(14, kMissingTable);
  vertex = n + 1;
  return 0;
}

// Every host call that can fail (reads, table information, resizes) is made before the
// first row of the graph changes; the incidence rows then move by yutcop and the counts,
// starts and header are written in place.  A refused call thus leaves the graph as it was.
I4 ygware(cI graph, cI end1, cI end2, cI sense, cI attribute, cR value, I edge, I ier) {
  I4 stage = 0, code = 0, e = 0;
  I4 et = 0;
  bool madeEdgeTable = false;
  Header h{};
  ier = 0;
  auto fail = [&](I4 s, I4 c) {
    stage = s;
    code = c;
  };
  // After the check only the graph field of the cache is zeroed, which forces the next ygveri to
  // verify again. The other fields stay, as headerPos is still needed to write the header back at
  // the end.
  if (ygveri(graph, e) != 0) {
    fail(1, e);
  } else if (positions().graph = 0, yutrea(graph, 1, kHeaderRows, &h, e) != 0) {
    fail(2, kNotAGraph);
  } else if (h.n < 1) {
    fail(3, kMissingTable);
  } else if (end1 < 1 || end1 > h.n) {
    fail(4, kVertexOutOfRange);
  } else if (end2 < 1 || end2 > h.n) {
    fail(5, kVertexOutOfRange);
  } else if (h.kind != 0) {
    fail(6, kKindFlag);
  } else if (h.senseFlag == 1 && sense != 0 && sense != 1) {
    fail(7, kSenseFlag);
  }
  const I4 en = h.m + 1;
  // Edge table: made at the first edge, grown when the new edge reaches its row count.
  if (stage == 0) {
    et = h.edgeTable;
    if (et == 0) {
      // Room for four edges per vertex plus 100: a graph of 10 vertices starts with 140 rows.
      if (yutini(I4(sizeof(EdgeRow)), 4 * h.n + kMinRows, et, e) != 0)
        fail(8, kHostTable);
      else
        madeEdgeTable = true;
    } else {
      Shape s;
      // Grows as soon as the new edge would take the last row. For edge 140 in 140 rows, 11 * 140
      // / 10 = 154, doubled to 308.
      if (!shapeOf(et, false, s))
        fail(10, kHostTable);
      else if (en >= s.rows && yutmnc(et, grow(2 * (11 * en / 10)), e) != 0)
        fail(11, kHostTable);
    }
  }
  if (stage == 0) {
    // The row lies beyond h.m, so it stays outside the graph until the header is updated below.
    // Without the sense flag the sense passed is ignored and 0 is stored.
    const EdgeRow row{end1, end2, h.senseFlag == 1 ? sense : 0, attribute, value};
    if (yutwri(et, en, 1, &row, e) != 0) fail(13, kMissingTable);
  }
  // Incidence lists: hi's list first, then lo's unless the edge is a loop.
  const I4 it = h.incidenceTable;
  // The higher vertex goes first because its list lies behind the lower one's: shifting rows there
  // leaves startLo and countLo valid for the second insertion.
  const I4 hi = std::max(end1, end2), lo = std::min(end1, end2);
  const bool loop = hi == lo;
  Shape vs, is;
  if (stage == 0) {
    if (it == 0)
      fail(15, kHostTable);
    else if (!shapeOf(h.vertexTable, true, vs))
      fail(23, kMissingTable);
    else if (!shapeOf(it, true, is))
      fail(25, kMissingTable);
  }
  I4 startHi = 0, countHi = 0, startLo = 0, countLo = 0, last = 0;
  bool freeHi = false, freeLo = false;  // the row after the list is a free row: nothing moves
  if (stage == 0) {
    auto startOf = [&](I4 v) { return row<VertexRow>(vs.position, v).start; };
    auto inc = [&](I4 r) { return row<I4>(is.position, r); };
    const I4 startN = startOf(h.n);
    startHi = startOf(hi);
    startLo = startOf(lo);
    // The starts are tested before they are used as row numbers, because inc addresses memory
    // directly.
    if (startN < 1 || startN > is.rows || startHi < 1 || startHi > is.rows || startLo < 1 || startLo > is.rows) {
      fail(27, kNotAGraph);
    } else {
      last = startN + inc(startN);
      countHi = inc(startHi);
      countLo = inc(startLo);
      // With start 5, 2 edges and the next list at row 9, row 8 is free as 8 < 9. Vertex n has no
      // next list, so it never counts as free.
      freeHi = hi < h.n && startHi + countHi + 1 < startOf(hi + 1);
      // No test against h.n is needed: unless the edge is a loop, lo is below hi and vertex lo + 1
      // exists.
      freeLo = !loop && startLo + countLo + 1 < startOf(lo + 1);
      if (last > is.rows || startHi + countHi > last || startLo + countLo > last) fail(27, kNotAGraph);
    }
  }
  // Room: the first addition wants more than last + 1 rows, the second more than the last
  // row after the first addition.
  if (stage == 0 && !freeHi && is.rows <= last + 1) {
    // 100 rows become 2 * (11 * 100 / 10) = 220. The shape is then fetched again, since both
    // position and row count may have changed.
    if (yutmnc(it, grow(2 * (11 * is.rows / 10)), e) != 0)
      fail(26, kHostTable);
    else if (!shapeOf(it, true, is))
      fail(25, e);
  }
  // A free row takes the entry without lengthening the used part; otherwise the used part ends one
  // row later.
  const I4 lastAfterHi = freeHi ? last : last + 1;
  if (stage == 0 && !loop && !freeLo && is.rows <= lastAfterHi) {
    if (yutmnc(it, grow(22 * is.rows / 10), e) != 0)
      fail(34, kHostTable);
    else if (!shapeOf(it, true, is))
      fail(32, kMissingTable);
  }
  // The changes.
  bool movedHi = false, movedLo = false;
  if (stage == 0) {
    auto inc = [&](I4 r) -> I4& { return row<I4>(is.position, r); };
    const I4 rHi = startHi + countHi + 1;
    // Opens a gap behind the list. With last = 12 and rHi = 8, the 5 rows 8 to 12 move to 9 to 13.
    // If hi owns the last list, rHi is last + 1 and there is nothing to move.
    if (!freeHi && rHi <= last) {
      if (yutcop(it, rHi, last - rHi + 1, it, rHi + 1, e) != 0)
        fail(27, kNotAGraph);
      else
        movedHi = true;
    }
    if (stage == 0) {
      inc(rHi) = en;
      inc(startHi) = countHi + 1;
      if (!loop) {
        const I4 rLo = startLo + countLo + 1;
        // This shift also carries hi's list with its new entry, hence the bound lastAfterHi
        // instead of last.
        if (!freeLo && rLo <= lastAfterHi) {
          if (yutcop(it, rLo, lastAfterHi - rLo + 1, it, rLo + 1, e) != 0) {
            fail(35, kHostTable);
            // Back to the lists as they were.
            inc(startHi) = countHi;
            // Closes the gap again by moving the same number of rows one back, which also
            // overwrites the new entry. The vertex starts have not been changed yet.
            if (movedHi) yutcop(it, rHi + 1, last - rHi + 1, it, rHi, e);
          } else {
            movedLo = true;
          }
        }
        if (stage == 0) {
          inc(rLo) = en;
          inc(startLo) = countLo + 1;
        }
      }
    }
  }
  if (stage == 0) {
    for (I4 v = lo + 1; v <= h.n; ++v) {
      // Lists behind an insertion moved by one row for each gap before them. With lo = 2, hi = 4
      // and both moved, vertices 3 and 4 shift by 1 and vertices from 5 on by 2.
      const I4 shift = (movedLo && v > lo ? 1 : 0) + (movedHi && v > hi ? 1 : 0);
      if (shift != 0) row<VertexRow>(vs.position, v).start += shift;
    }
    // Writing the header makes the edge count and, for a first edge, names the new edge table.
    h.m = en;
    h.edgeTable = et;
    std::memcpy(rowAt(positions().headerPos, kHeaderWidth, 1), &h, sizeof h);
    edge = en;
    return 0;
  }
  // The header does not name this table yet, so nothing else could delete it later.
  if (madeEdgeTable) yutend(et, e);
  ier = code;
  trace::failure(stage, "YGWARE");
  return 1;
}

I4 ygwata(cI graph, cI edge, cI attribute, I ier) {
  I4 stage = 0, e = 0;
  ier = 0;
  if (ygveri(graph, e) != 0) {
    stage = 1;
    ier = e;
  } else if (edge < 1 || edge > header().m) {
    stage = 3;
    ier = kEdgeOutOfRange;
  } else if (positions().edgeTable == 0) {
    stage = 4;
    ier = kMissingTable;
  } else {
    // Written in place through the cached position; no table moves, so the cache entry stays
    // valid.
    edgeRow(edge).attribute = attribute;
    return 0;
  }
  trace::failure(stage, "YGWATA;");
  return 1;
}

I4 ygwats(cI graph, cI vertex, cI attribute, I ier) {
  I4 stage = 0, e = 0;
  I4 rows56[2] = {0, 0};  // n, vertex table
  VertexRow row{};
  // Preset for the stages that set no code of their own: 2, 4, 5 and 6.
  ier = kMissingTable;
  if (vfygra(graph, e) != 0) {
    stage = 1;
    ier = e;
  } else if (yutrea(graph, kRowN, 2, rows56, e) != 0) {
    stage = 2;
  } else if (vertex < 1 || vertex > rows56[0]) {
    stage = 3;
    ier = kVertexOutOfRange;
  } else if (rows56[1] == 0) {
    stage = 6;
  } else if (yutrea(rows56[1], vertex, 1, &row, e) != 0) {
    // The whole row is read first because it is written back whole: the start of the incidence
    // list must survive the change of attribute.
    stage = 4;
  } else if (row.attribute = attribute, yutwri(rows56[1], vertex, 1, &row, e) != 0) {
    stage = 5;
  } else {
    ier = 0;
    return 0;
  }
  trace::failure(stage, "YGWATS;");
  return 1;
}

// A graph made with kind flag 1 is refused by every other operation, but may be deleted.
I4 ygdgra(cI graph, V ownerTag, I ier) {
  I4 stage = 0, e = 0;
  Header h{};
  ier = 0;
  if (verifyAndCache(graph, true, e) != 0) {
    stage = 1;
    ier = e;
  } else {
    Positions& p = positions();
    // The cache must forget the graph before its tables go, or a later ygveri with the same handle
    // would be answered from the old positions.
    p.graph = p.edgeTable = p.vertexTable = p.incidenceTable = 0;
    if (yutrea(graph, 1, kHeaderRows, &h, e) != 0) {
      stage = 2;
      ier = kNotAGraph;
    } else {
      // The tag is handed out before any table is deleted, since it is stored in the header.
      if (ownerTag != nullptr) std::memcpy(ownerTag, &h.ownerTag, sizeof h.ownerTag);
      // Handles are taken from the header copy, and the header's own table goes last. The stage
      // tells how far deletion came: 5 means that the edge and vertex tables are already gone.
      I4 edges = h.edgeTable, vertices = h.vertexTable, incidence = h.incidenceTable, head = graph;
      if (yutend(edges, e) != 0)
        stage = 3;
      else if (yutend(vertices, e) != 0)
        stage = 4;
      else if (yutend(incidence, e) != 0)
        stage = 5;
      else if (yutend(head, e) != 0)
        stage = 6;
      else
        return 0;
      ier = kMissingTable;
    }
  }
  trace::failure(stage, "YGDGRA");
  return 1;
}

}  // extern "C"
