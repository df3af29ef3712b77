// The relation graph of a set of faces and the edges they share (yt2mkg), and the
// boundary elements before and after one edge of a face in a direction of travel (ytgnxt).

#include <algorithm>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "elements/graph.h"
#include "elements/growlist.h"
#include "elements/helpers.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Chain on which recbig finds the representative shared by the dependents of adjoining faces.
constexpr I4 kEdgeRing = 124;
// Error number returned when the caller passes a graph that is not zero.
constexpr I4 kGraphInUse = 90;
// The graph's header word: the first four characters of the builder's name text.
constexpr char kGraphTag[4] = {'Y', 'F', 'L', 'K'};

// One row of the edge table: the face's position in the caller's list, one of its
// dependents, and the dependent's representative on its chain 124.
struct EdgeRow {
  // key is what joins faces: rows of different faces with equal keys stand for one common edge.
  I4 face, dependent, key;
};
// The table is a plain array of I4 and sori4 is told three words per row, so the struct must stay
// exactly three words without padding.
static_assert(sizeof(EdgeRow) == 12 && offsetof(EdgeRow, dependent) == 4 && offsetof(EdgeRow, key) == 8);

}  // namespace

extern "C" {

// Collects one row per face and dependent, sorts by key, then builds a graph with a vertex per
// face, a vertex per distinct key and an arc per row. nb1 counts keys with one row, nb2 those with
// more, maxdeg the longest run. graph must be 0 on entry.
I4 yt2mkg(cI n, const I4* list, I nb2, I nb1, I maxdeg, I graph, I ier) {
  static I4 stage = 0;
  ier = 0;
  nb1 = nb2 = maxdeg = 0;
  stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YT2MKG;"};
  I4 total = 0, largest = 0;
  // A first pass only to size the table; the second pass reads the same faces and fills it.
  for (I4 i = 0; i < n; ++i) {
    I4 p = 0, e = 0, c = 0;
    if (giucnz(list[i], p, e) != 0) return fail(1, ier::kMissingOrWrongType);
    lectp0(p, c);
    total += c;
    largest = std::max(largest, c);
  }
  work::Words table;
  // Holds total rows, one spare row and a buffer for the largest face. With 24 dependents in all
  // and 6 at most, that is 75 + 6 = 81 words, and the buffer starts at word 76.
  if (!table.reserve(3 * (total + 1) + largest)) return fail(2, ier::kAllocationRefused);
  const I4 dependents = 3 * (total + 1) + 1;  // where each face's dependents are read
  // Rows count from 0 but words from 1, so row 2 starts at word 7.
  auto row = [&](I4 r) -> EdgeRow& { return *reinterpret_cast<EdgeRow*>(&table(3 * I8(r) + 1)); };
  I4 rows = 0;
  for (I4 i = 0; i < n; ++i) {
    I4 p = 0, e = 0, c = 0;
    if (giucnz(list[i], p, e) != 0) return fail(3, ier::kMissingOrWrongType);
    lectp0(p, c);
    lectp1(p, c, &table(dependents));
    for (I4 k = 0; k < c; ++k) {
      const I4 d = table(dependents + k);
      I4 key = 0, keyIer = 0;
      if (recbig(kEdgeRing, d, key, keyIer) != 0 || keyIer != 0) return fail(4, ier::kMissingOrWrongType);
      row(rows++) = {i + 1, d, key};
    }
  }
  if (rows > 0) {
    // Sorting on the third word, the key, brings equal keys together, which the run search below
    // depends on.
    I4 scratch[3] = {};
    sori4(&row(0), 3, rows, 3, scratch);
  }
  if (graph != 0) return fail(6, kGraphInUse);
  I4 e = 0;
  if (ygwgra(0, 0, kGraphTag, graph, e) != 0) {
    graph = 0;
    return fail(5, ier::kMissingOrWrongType);
  }
  // Once the graph exists, failures must leave through here, so that it is deleted and the caller
  // gets 0 back.
  auto dropGraph = [&](I4 s) {
    static I4 own = 0;
    char tag[4];
    ygdgra(graph, tag, own);
    graph = 0;
    return fail(s, ier::kMissingOrWrongType);
  };
  // Face vertices come first, in list order, because the arcs later use a face's list position as
  // its vertex number. Creating other vertices earlier would break that match.
  for (I4 i = 1; i <= n; ++i) {
    I4 vertex = 0;
    if (ygwsom(graph, 0, vertex, e) != 0) return dropGraph(7);
  }
  row(rows) = {0, 0, 0};
  for (I4 first = 0; first < rows;) {
    I4 last = first;
    while (last + 1 < rows && row(last + 1).key == row(first).key) ++last;
    // Counts rows, not different faces: a face holding two dependents with the same key gives 2 by
    // itself.
    const I4 m = last - first + 1;
    I4 vertex = 0;
    if (ygwsom(graph, 0, vertex, e) != 0) return dropGraph(7);
    (m == 1 ? nb1 : nb2) += 1;
    maxdeg = std::max(maxdeg, m);
    for (I4 r = first; r <= last; ++r) {
      I4 number = 0, arc = 0;
      const EdgeRow x = row(r);
      // The arc carries the number of this face's own dependent, not of the representative, so
      // each face's side of the edge can be found again.
      if (giurec(x.dependent, number, e) != 0) return dropGraph(8);
      if (ygware(graph, vertex, x.face, 1, number, 1.0, arc, e) != 0) return dropGraph(9);
    }
    first = last + 1;
  }
  return 0;
}

// Locates the edge in the face's list, finds its loop, and takes the cyclic neighbours in the
// order set by dir and the edge's sense.
I4 ytgnxt(cI face, cI dir, cI edge, I prev, I next, I ier) {
  static I4 stage = 0;
  ier = 0;
  prev = next = 0;
  stage = 0;
  const trace::Exit fail{stage, ier, trace::ierHundred, "YTGNXT;"};
  I4 f = 0, x = 0, e = 0;
  if (giucnz(face, f, e) != 0) return fail(1, e);
  if (giucnz(edge, x, e) != 0) return fail(2, e);
  I4 p = 0;
  // An edge that is not found in the face is no error: the result is 0 with prev and next left at
  // zero.
  if (lecnup(f, x, 0, p) != 0) return 0;
  I4 count = 0;
  lectp0(f, count);
  GrowList senses{0, 0, 0, 0, 2};
  struct Release {
    GrowList& l;
    ~Release() {
      // Frees the list on every return from here on, failures included.
      if (l.handle != 0) detes(l.handle);
    }
  } release{senses};
  if (sorall(blk::data().base, senses, 2 * count, 0, e) != 0) return fail(5, e);
  I4* sense = &growlist::entry<I4>(blk::data().base, senses, 1);
  sensfa(f, sense, e);
  if (e != 0) return fail(6, e);
  // The loop holding p: neighbours are taken cyclically within it.
  I4 firstOfLoop = 1, lastOfLoop = count;
  // If the loop table cannot be found, the limits set above stay and the whole edge list counts as
  // one loop.
  I4 address = 0, length = 0;
  if (adres1(f, 2, address, length) == 0) {
    const std::byte* loops = blk::zoneStart(address);
    I4 start = 1;
    for (I4 l = 1; l <= rec::FaceLoopTable::loops(loops); ++l) {
      const I4 size = rec::FaceLoopTable::edges(loops, l);
      // With loops of 4 and 3 edges, position 6 falls in the second loop, which covers 5 to 7.
      if (p >= start && p < start + size) {
        firstOfLoop = start;
        lastOfLoop = start + size - 1;
        break;
      }
      start += size;
    }
  }
  // In that loop, position 5 has 7 before it and 6 after it. In a loop of one edge both neighbours
  // are the edge itself.
  const I4 before = p == firstOfLoop ? lastOfLoop : p - 1;
  const I4 after = p == lastOfLoop ? firstOfLoop : p + 1;
  // True when dir and sense are both 1 or both -1. Otherwise travel runs against the list order
  // and the neighbours swap roles. p counts from 1, the sense array from 0.
  const bool forwards = dir * sense[p - 1] == 1;
  I4 a = 0, b = 0;
  lecpar(f, forwards ? before : after, a, 0);
  lecpar(f, forwards ? after : before, b, 0);
  if (giurec(a, prev, e) != 0) return fail(3, e);
  if (giurec(b, next, e) != 0) return fail(4, e);
  return 0;
}

}  // extern "C"
