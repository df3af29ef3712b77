// Connected components of a face set (tocxfa): the faces linked through their shared edges
// make a graph of the graph package, whose components are read off it.  The faces of a
// solid next to given faces (ytfafs): through work-zone marks for one face, through the
// solid's face links for several.

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "elements/graph.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/copy.h"
#include "shared/elemtypes.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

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
    graph = 0;
    return finish(2);
  }
  for (I4 i = 1; i <= n; ++i) {
    I4 vertex = 0;
    if (ygwsom(graph, 0, vertex, ier) != 0) return finish(3);
    if (vertex != i) return fail(4, kGraphTable);
  }
  for (I4 k = 1; k <= nlink; ++k) {
    const FaceLinkRow row =
        *reinterpret_cast<const FaceLinkRow*>(&growlist::entryAtPosition<I4>(blk::data().base, links, 5 * (k - 1) + 1));
    I4 edge = 0;
    if (ygware(graph, row.face1, row.face2, 0, k, 0.0, edge, ier) != 0) return finish(5);
  }
  I4 count = 0;
  if (ygicnb(graph, count, stack, ier) != 0) return finish(6);
  if (sorall(area, components, 2 * n + 1, 0, e) != 0) return fail(7, ier::kAllocationRefused);
  auto entry = [&](I4 k) -> I4& { return growlist::entry<I4>(area, components, k); };
  entry(1) = 0;
  components.count = 1;
  for (I4 c = 1; c <= count; ++c) {
    I4 vertex = 0, status = 0;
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

// ---- the faces of a solid next to given faces ----

namespace {

constexpr I4 kNoNeighbour = 186, kBadCount = 23;
constexpr I4 kVelType = 254;

// Room for `needed` entries in a list whose entry k is item start + k - 1 of area, its
// entries kept (copied out of a fixed area when the list holds no table yet).
bool reserveEntries(V area, GrowList& list, I4 needed) {
  if (list.handle != 0 && list.capacity >= needed) return true;
  I4 position = list.start, handle = list.handle;
  if (altes(area, 2, std::max(needed, 1), position, handle) != 0) return false;
  if (list.handle == 0 && list.count > 0) {
    auto* base = static_cast<std::byte*>(area);
    work::copyBytes(base + (I8(list.start) - 1) * 4, I8(list.count) * 4, base + (I8(position) - 1) * 4);
  }
  list.handle = handle;
  list.start = position;
  list.capacity = std::max(needed, 1);
  return true;
}

}  // namespace

extern "C" {

I4 ytfafs(cI solid, cI n, const I4* list, V area, GrowList& out, I nout, I ier) {
  static I4 stage = 0;
  ier = 0;
  stage = 0;
  nout = 0;
  out.kind = 2;
  const trace::Exit fail{stage, ier, trace::ierHundredOf, "YTFAFS  "};
  if (n <= 0) return fail(8, kBadCount);
  auto entry = [&](I4 k) -> I4& { return growlist::entryAtPosition<I4>(area, out, k); };
  const I4 count0 = out.count;
  I4 written = 0;
  std::vector<I4> given(list, list + n);
  if (n == 1) {
    I4 face = 0, solidPointer = 0, e = 0;
    if (giucnz(list[0], face, e) != 0) return fail(1, kBadCount);
    if (giucnz(solid, solidPointer, e) != 0) return fail(2, kBadCount);
    I4 m = 0;
    lecnbp(face, m);
    if (out.capacity < count0 + m) {
      if (!reserveEntries(area, out, std::max(out.capacity, count0) + m)) return fail(3, kBadCount);
    }
    I4 elem[2] = {face, 0};  // the face word and the word tofafvb clears after it
    if (m > 0 && tofafvb(solidPointer, elem, m, &entry(count0 + 1), written, e) != 0) return fail(5, e);
    if (written == 0) {
      I4 type = 0, subtype = 0;
      lectyp(solidPointer, type, subtype);
      if (type == elemtype::kVolume || (type == kVelType && subtype == 0)) return fail(9, kNoNeighbour);
    }
  } else {
    // Each given face once: a face listed twice would write its neighbours twice.
    std::sort(given.begin(), given.end());
    given.erase(std::unique(given.begin(), given.end()), given.end());
    GrowList links{0, 0, 0, 0, 2};
    struct Release {
      GrowList& l;
      ~Release() {
        if (l.handle != 0) detes(l.handle);
      }
    } release{links};
    I4 nlink = 0, e = 0;
    if (ytlkfa(solid, nlink, links, blk::data().base, e) != 0) return fail(6, e);
    if (out.capacity < count0 + links.count) {
      if (!reserveEntries(area, out, count0 + links.count)) return fail(7, ier::kAllocationRefused);
    }
    for (I4 f : given)
      for (I4 k = 1; k <= nlink; ++k) {
        const I4 w1 = growlist::entryAtPosition<I4>(blk::data().base, links, 5 * (k - 1) + 1);
        const I4 w2 = growlist::entryAtPosition<I4>(blk::data().base, links, 5 * (k - 1) + 2);
        if (w1 == f) entry(count0 + ++written) = w2;
        if (w2 == f) entry(count0 + ++written) = w1;
      }
  }
  if (written > 0) {
    I4 scratch[1] = {};
    I4* first = &entry(count0 + 1);
    sori4(first, 1, written, 1, scratch);
    for (I4 k = written - 1; k >= 1; --k)
      if (first[k] == first[k - 1]) first[k] = 0;
    for (I4 k = 0; k < written; ++k)
      if (std::binary_search(given.begin(), given.end(), first[k])) first[k] = 0;
    for (I4 k = 0; k < written; ++k)
      if (first[k] != 0) first[nout++] = first[k];
  }
  out.count = count0 + nout;
  return 0;
}

}  // extern "C"
