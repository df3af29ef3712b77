// Faces meeting an element, found through work-zone marks: the element and the elements
// chained with it are marked, the candidate faces' boundary elements are read for the mark,
// and the marks are cleared again on every path (tofafv, tofafva, tofafvb: one body).

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "platform/cdb.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kMark = 95490;
constexpr I4 kEdgeRing = 124;
constexpr I4 kNoFace = 282, kTooMany = 23;
constexpr I4 kFirstFixed = 2000, kOtherFixed = 1000;
constexpr const char* kName = "TOFAFV  ";

// The fixed areas the dependent lists are read into while they fit.
I4 firstArea[kFirstFixed];
I4 elemArea[kOtherFixed];
I4 faceArea[kOtherFixed];

// The dependents of an element read into `table`; false when the table is refused.
bool dependents(I4 element, work::Words& table, I4& count) {
  lectp0(element, count);
  if (count < 0) count = 0;
  if (!table.reserve(count)) return false;
  if (count > 0) lectp1(element, count, table.data());
  return true;
}

// The elements marked by one call.  A word reads as marked only when it holds the mark and
// its element is one of these: a word that held the mark's value before is no mark.
class Marks {
 public:
  Marks() = default;
  Marks(const Marks&) = delete;
  Marks& operator=(const Marks&) = delete;
  ~Marks() { clear(); }

  // Marks x and the edges on its chain 124.
  void add(I4 x) {
    mark(x);
    if (recchn(x, kEdgeRing) == 1) return;
    for (I4 cursor = 0, next = 0; lecchn(kEdgeRing, x, cursor, next) == 0; cursor = next) {
      I4 type = 0, subtype = 0;
      lectyp(next, type, subtype);
      if (type == elemtype::kEdge) mark(next);
    }
  }
  // After the last add, before the first test.
  void seal() { std::sort(marked_.begin(), marked_.end()); }
  bool marked(I4 d) const {
    I4 value = 0;
    lecztr(d, value);
    return value == kMark && std::binary_search(marked_.begin(), marked_.end(), d);
  }
  void clear() {
    for (I4 x : marked_) modiztr(x, 0);
    marked_.clear();
  }

 private:
  void mark(I4 x) {
    modiztr(x, kMark);
    marked_.push_back(x);
  }
  std::vector<I4> marked_;
};

I4 pairs(cI n, const I4* cand, I4* pair, cI edge, I4* edgeOut, I ier) {
  static I4 stage = 0;
  ier = 0;
  stage = 0;
  pair[1] = 0;
  if (edgeOut) *edgeOut = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, kName};
  work::Words candidates(firstArea, kFirstFixed), faceDeps(faceArea, kOtherFixed);
  I4 count = n;
  const I4* list = cand;
  if (n == 1) {
    if (!dependents(cand[0], candidates, count)) return fail(6, ier::kAllocationRefused);
    list = candidates.data();
  }
  Marks marks;
  marks.add(edge);
  marks.seal();
  bool done = false;
  for (I4 k = 0; k < count && !done; ++k) {
    const I4 f = n == 1 ? candidates(k + 1) : list[k];
    if (f == pair[0]) continue;
    I4 c = 0;
    if (!dependents(f, faceDeps, c)) return fail(n == 1 ? 7 : 8, ier::kAllocationRefused);
    for (I4 j = 1; j <= c; ++j) {
      const I4 d = faceDeps(j);
      if (!marks.marked(d)) continue;
      if (pair[0] != 0) {
        pair[1] = f;
        if (edgeOut) *edgeOut = d;
        done = true;
        break;
      }
      pair[0] = f;
    }
  }
  marks.clear();
  if (pair[0] == 0) return fail(9, kNoFace);
  return 0;
}

}  // namespace

extern "C" {

I4 tofafv(cI n, const I4* cand, I4* pair, cI edge, I ier) { return pairs(n, cand, pair, edge, nullptr, ier); }

I4 tofafva(cI n, const I4* cand, I4* pair, cI edge, I edgeOut, I ier) { return pairs(n, cand, pair, edge, &edgeOut, ier); }

I4 tofafvb(cI solid, I4* elem, cI max, I4* out, I nout, I ier) {
  static I4 stage = 0;
  ier = 0;
  stage = 0;
  nout = 0;
  elem[1] = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, kName};
  work::Words candidates(firstArea, kFirstFixed), elemDeps(elemArea, kOtherFixed), faceDeps(faceArea, kOtherFixed);
  I4 count = 0;
  if (!dependents(solid, candidates, count)) return fail(1, ier::kAllocationRefused);
  I4 ce = 0;
  if (!dependents(elem[0], elemDeps, ce)) return fail(2, ier::kAllocationRefused);
  Marks marks;
  for (I4 j = 1; j <= ce; ++j) marks.add(elemDeps(j));
  marks.seal();
  for (I4 k = 1; k <= count; ++k) {
    const I4 f = candidates(k);
    if (f == elem[0]) continue;
    I4 c = 0;
    if (!dependents(f, faceDeps, c)) return fail(3, ier::kAllocationRefused);
    for (I4 j = 1; j <= c; ++j) {
      if (!marks.marked(faceDeps(j))) continue;
      if (nout + 1 > max) return fail(5, kTooMany);
      I4 number = 0, e = 0;
      if (giurec(f, number, e) != 0) return fail(4, e);
      out[nout++] = number;
      break;
    }
  }
  return 0;
}

}  // extern "C"
