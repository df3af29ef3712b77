// Connected components of a face set (tocxfa): the faces linked through their shared edges
// make a graph of the graph package, whose components are read off it.

#include "analysis/analysis.h"
#include "elements/graph.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Splits a list of faces into connected components and returns them as one flat integer list.
// ytlkf2 lists the linked face pairs, the graph gets one vertex per face and one arc per pair, and
// ygicnb and ygicsc then read the components off it. The vertices must exist before the arcs,
// because an arc names its faces by list position. Every return goes through the finish lambda,
// which frees the work objects.
constexpr I4 kBadMode = 86;
constexpr I4 kGraphTable = 4752;

// One row of the link list (faces as positions in the caller's list).
struct FaceLinkRow {
  I4 face1, face2, edge1, edge2, synonym;
};
static_assert(sizeof(FaceLinkRow) == 20 && offsetof(FaceLinkRow, face2) == 4 && offsetof(FaceLinkRow, synonym) == 16);

}  // namespace

extern "C" {

I4 tocxfa(cI mode, cV, cI n, const I4* list, cI nstart, cV, cV, V area, GrowList& components, I ier) {
  static I4 stage = 0;
  stage = 0;
  components = GrowList{0, 0, 0, 0, 2};
  I4 graph = 0, stack = 0, member = 0;
  GrowList links{0, 0, 0, 0, 2};
  work::Words numbers;
  auto finish = [&](I4 s) {
    if (member != 0) finpil(member);
    if (stack != 0) finpil(stack);
    if (graph != 0) {
      static I4 own = 0;
      char tag[4];
      ygdgra(graph, tag, own);
    }
    if (links.handle != 0) detes(links.handle);
    numbers.release();
    if (s != 0 && components.handle != 0) {  // a failed list holds no table
      detes(components.handle);
      components = GrowList{0, 0, 0, 0, 2};
    }
    stage = s;
    const I4 code = trace::stepHundred(stage, ier);
    if (code != 0) trace::failure(code, "TOCXFA");
    return I4{s != 0 ? 1 : 0};
  };
  auto fail = [&](I4 s, I4 code) {
    ier = code;
    return finish(s);
  };
  if (mode != 0 && mode != 1) return fail(12, kBadMode);
  if (nstart > 0) {
    trace::failure(-nstart, "TOCXFA_AYAYAY;");
    return fail(99, ier::kAllocationRefused);
  }
  const I4* faces = list;
  if (mode == 0) {
    ier = 0;
    // Mode 0 converts each entry with giurec into a private table, so the caller's list stays as
    // it was. An empty list still reserves one word.
    if (!numbers.reserve(n < 1 ? 1 : n)) return fail(11, ier::kAllocationRefused);
    for (I4 i = 0; i < n; ++i) {
      I4 e = 0;
      if (giurec(list[i], numbers(i + 1), e) != 0) return fail(11, e);
    }
    faces = numbers.data();
  }
  // In mode 1 the caller's IER reaches the linking (666 asks for its recovery).
  I4 nlink = 0;
  if (ytlkf2(n, faces, nlink, links, blk::data().base, ier) != 0) return finish(9);
  ier = 0;
  I4 e = 0;
  if (ygwgra(0, 0, &e, graph, ier) != 0) {
    // A zero handle keeps finish from deleting a graph that was not made.
    graph = 0;
    return finish(2);
  }
  for (I4 i = 1; i <= n; ++i) {
    I4 vertex = 0;
    if (ygwsom(graph, 0, vertex, ier) != 0) return finish(3);
    // The links use list positions as vertex numbers, so vertex i has to stand for list[i - 1];
    // with another numbering the arcs would join the wrong faces.
    if (vertex != i) return fail(4, kGraphTable);
  }
  for (I4 k = 1; k <= nlink; ++k) {
    // A row is five words wide and positions count from 1, so link 2 starts at word 6.
    const FaceLinkRow row =
        *reinterpret_cast<const FaceLinkRow*>(&growlist::entryAtPosition<I4>(blk::data().base, links, 5 * (k - 1) + 1));
    I4 edge = 0;
    if (ygware(graph, row.face1, row.face2, 0, k, 0.0, edge, ier) != 0) return finish(5);
  }
  I4 count = 0;
  if (ygicnb(graph, count, stack, ier) != 0) return finish(6);
  // The worst case is n isolated faces: one count word, n sizes and n members, hence 2n + 1. Five
  // faces linked as 1-2-3 and 4-5 may give 2, 3, 1, 2, 3, 2, 4, 5, which is 8 of the 11 words.
  if (sorall(area, components, 2 * n + 1, 0, e) != 0) return fail(7, ier::kAllocationRefused);
  auto entry = [&](I4 k) -> I4& { return growlist::entry<I4>(area, components, k); };
  entry(1) = 0;
  components.count = 1;
  for (I4 c = 1; c <= count; ++c) {
    I4 vertex = 0, status = 0;
    // The stack supplies one vertex for each component, and ygicsc expands it to the full member
    // list.
    depile(stack, &vertex, status);
    if (ygicsc(graph, vertex, member, ier) != 0) {
      member = 0;
      return finish(8);
    }
    I4 size = 0;
    infpil(member, size);
    entry(1) += 1;
    entry(++components.count) = size;
    for (I4 k = 1; k <= size; ++k) {
      I4 v = 0;
      lecpil(member, k, &v);
      entry(++components.count) = v;
    }
    finpil(member);
  }
  return finish(0);
}

}  // extern "C"
