// The faces of a volume around the ends of an edge chain (ytfecv): the walk around a vertex
// (tofapv) crosses each edge to the face on its other side (tofafv) and steps inside that
// face to its other edge at the vertex (toaapf); the chain elements of an edge (toc124).

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kGeometryLink = 122, kEdgeRing = 124;
constexpr I4 kLineElement = 2, kCurveElement = 3;
constexpr I4 kListMargin = 10;

}  // namespace

extern "C" {

I4 toc124(cI x, cI mode, V area, GrowList& list, I ier) {
  static I4 stage = 0;
  ier = 0;
  stage = 0;
  if (mode != 1) return 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, "TOC124  "};
  I4 type = 0, subtype = 0, start = x;
  lectyp(x, type, subtype);
  if (type == kLineElement || type == kCurveElement) {
    if (lecchn(kGeometryLink, x, 0, start) != 0) return fail(1, ier::kReadFailed);
  }
  auto append = [&](I4 element) {
    I4 t = 0, s = 0;
    lectyp(element, t, s);
    if (t != elemtype::kEdge) return true;
    I4 e = 0;
    if (sorall(area, list, list.count + 1, kListMargin, e) != 0) {
      fail(2, e);
      return false;
    }
    growlist::entry<I4>(area, list, ++list.count) = element;
    return true;
  };
  if (!append(start)) return 1;
  for (I4 cursor = start, next = 0; lecchn(kEdgeRing, start, cursor, next) == 0; cursor = next)
    if (!append(next)) return 1;
  return 0;
}

}  // extern "C"

// ---- the walk around a vertex ----

namespace {

constexpr I4 kFixed = 10;
constexpr I4 kNotOnFace = 88, kBeyondLoops = 90, kLoopRecordMissing = 202;
constexpr I4 kFaceLoopZone = 2;

// A list of 4-byte entries that starts in a fixed area of 10 words kept by the routine (its
// reference area; entry k is item start + k of it, start 0) and moves into the work memory
// when it outgrows it; the table is released with the list.
class WalkList {
 public:
  explicit WalkList(I4* fixed) : fixed_(fixed) {}
  WalkList(const WalkList&) = delete;
  WalkList& operator=(const WalkList&) = delete;
  ~WalkList() { release(); }
  void clear() {
    release();
    list_ = GrowList{0, 0, kFixed, 0, 2};
  }
  bool push(I4 value, I4& ier) {
    if (sorall(fixed_, list_, list_.count + 1, kFixed, ier) != 0) return false;
    (*this)(++list_.count) = value;
    return true;
  }
  I4& operator()(I4 k) { return growlist::entry<I4>(fixed_, list_, k); }
  I4 count() const { return list_.count; }
  bool holds(I4 value) {
    for (I4 k = 1; k <= list_.count; ++k)
      if ((*this)(k) == value) return true;
    return false;
  }
  GrowList& list() { return list_; }

 private:
  void release() {
    if (list_.handle != 0) detes(list_.handle);
    list_ = GrowList{0, 0, kFixed, 0, 2};
  }
  I4* fixed_;
  GrowList list_{0, 0, kFixed, 0, 2};
};

I4 chainArea[kFixed], chainSupportArea[kFixed], faceSupportArea[kFixed];

I4 supportOf(I4 element) {
  I4 support = 0, type = 0;
  recfon(element, support, type);
  return support;
}

}  // namespace

extern "C" {

I4 toaapf(cI edge, cI mode, cI face, I next, I newMode, I ier) {
  static I4 stage = 0;
  ier = 0;
  stage = 0;
  next = newMode = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, "TOAAPF  "};
  I4 address = 0, length = 0;
  if (adres1(face, kFaceLoopZone, address, length) != 0) return fail(1, kLoopRecordMissing);
  I4 p = 0;
  if (lecnup(face, edge, 0, p) != 0) {
    p = 0;
    for (I4 cursor = 0, x = 0; p == 0 && lecchn(kEdgeRing, edge, cursor, x) == 0; cursor = x)
      if (lecnup(face, x, 0, p) != 0) p = 0;
    if (p == 0) return fail(2, kNotOnFace);
  }
  const std::byte* loops = blk::zoneStart(address);
  I4 f = 0, l = 0;
  for (I4 loop = 1, start = 1; loop <= rec::FaceLoopTable::loops(loops); ++loop) {
    const I4 size = rec::FaceLoopTable::edges(loops, loop);
    if (p >= start && p < start + size) {
      f = start;
      l = start + size - 1;
      break;
    }
    start += size;
  }
  if (f == 0) return fail(3, kBeyondLoops);
  I4 s1 = 0, s2 = 0;
  sensf1(face, 2, p, s1);
  const bool previous = (s1 == 1 && mode == 1) || (s1 == -1 && mode == 2);
  const I4 neighbour = previous ? (p == f ? l : p - 1) : (p == l ? f : p + 1);
  sensf1(face, 2, neighbour, s2);
  newMode = s1 == s2 ? 3 - mode : mode;
  lecpar(face, neighbour, next, 0);
  return 0;
}

I4 tofapv(cI volume, cI edge, cI mode, V faceArea, GrowList& faces, I ier) {
  static I4 stage = 0;
  ier = 0;
  stage = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, "TOFAPV  "};
  WalkList chain(chainArea), chainSupports(chainSupportArea), faceSupports(faceSupportArea);
  chain.clear();
  chainSupports.clear();
  faceSupports.clear();
  auto face = [&](I4 k) -> I4& { return growlist::entry<I4>(faceArea, faces, k); };
  I4 e = 0;
  for (I4 k = 1; k <= faces.count; ++k)
    if (!faceSupports.push(supportOf(face(k)), e)) return fail(1, e);
  // The chain elements of an element into `chain`.
  auto collect = [&](I4 x) {
    chain.clear();
    return toc124(x, 1, chainArea, chain.list(), e) == 0;
  };
  I4 side = mode, pair[2] = {0, 0};
  if (!collect(edge)) return fail(2, e);
  const I4 start = chain.count() > 0 ? chain(1) : edge;
  I4 current = start;
  // A walk that never comes back to its start (a damaged model) ends after as many steps as
  // the volume has faces.
  I4 steps = 0, bound = 0;
  lectp0(volume, bound);
  do {
    chainSupports.clear();
    for (I4 k = 1; k <= chain.count(); ++k)
      if (!chainSupports.push(supportOf(chain(k)), e)) return fail(3, e);
    for (I4 k = 1; k <= faces.count && pair[1] == 0; ++k) {
      const I4 f = face(k);
      if (f == pair[0]) continue;
      for (I4 c = 1; c <= chain.count(); ++c) {
        I4 position = 0;
        if (faceSupports(k) != chainSupports(c) || lecnup(f, chain(c), 0, position) == 1) continue;
        (pair[0] == 0 ? pair[0] : pair[1]) = f;
        break;
      }
    }
    if (pair[1] == 0) {
      const I4 known = pair[0];
      if (tofafv(1, &volume, pair, current, e) != 0) return fail(4, e);
      for (I4 found : {pair[0], pair[1]}) {
        if (found == 0 || found == known) continue;
        bool listed = false;
        for (I4 k = 1; k <= faces.count && !listed; ++k) listed = face(k) == found;
        if (listed) continue;
        if (sorall(faceArea, faces, faces.count + 1, kFixed, e) != 0) return fail(8, e);
        face(++faces.count) = found;
        if (!faceSupports.push(supportOf(found), e)) return fail(9, ier::kAllocationRefused);
      }
    }
    if (pair[1] == 0) break;  // an edge of one face: the walk ends here
    I4 next = 0, newSide = 0;
    if (toaapf(current, side, pair[1], next, newSide, e) != 0) return fail(5, e);
    current = next;
    side = newSide;
    pair[0] = pair[1];
    pair[1] = 0;
    if (!collect(current)) return fail(7, e);
    if (chain.holds(start)) current = start;
  } while (current != start && ++steps <= bound);
  return 0;
}

I4 ytfecv(cI volume, cI k, const I4* elems, const I4* flags, V faceArea, GrowList& faces, V tagArea, GrowList& tags,
          I ier) {
  static I4 stage = 0;
  ier = 0;
  stage = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, "YTFECV  "};
  std::vector<I4> first;  // the faces of walk 1
  auto face = [&](I4 j) -> I4& { return growlist::entry<I4>(faceArea, faces, j); };
  I4 v = 0, e = 0;
  if (giucnz(volume, v, e) != 0) return fail(1, ier::kReadFailed);
  const I4 m = faces.count;
  for (I4 j = 1; j <= m; ++j) {
    I4 p = 0;
    if (giucnz(face(j), p, e) != 0) return fail(2, ier::kReadFailed);
    face(j) = p;
  }
  // Back to element numbers on every exit.
  auto numbers = [&](I4 code) {
    for (I4 j = 1; j <= faces.count; ++j) {
      I4 number = 0;
      if (giurec(face(j), number, e) != 0) return code != 0 ? code : fail(9, ier::kReadFailed);
      face(j) = number;
    }
    return code;
  };
  I4 edge = 0;
  if (giucnz(elems[0], edge, e) != 0) return numbers(fail(3, e));
  if (tofapv(v, edge, flags[0] == 1 ? 1 : 2, faceArea, faces, e) != 0) return numbers(fail(4, e));
  for (I4 j = m + 1; j <= faces.count; ++j) first.push_back(face(j));
  faces.count = m;
  tags.count = std::min(tags.count, m);
  if (giucnz(elems[k - 1], edge, e) != 0) return numbers(fail(6, ier::kReadFailed));
  if (tofapv(v, edge, flags[k - 1] == 1 ? 2 : 1, faceArea, faces, e) != 0) return numbers(fail(7, e));
  if (sorall(tagArea, tags, faces.count, kFixed, e) != 0) return numbers(fail(8, e));
  for (I4 j = 1; j <= faces.count; ++j) growlist::entry<I4>(tagArea, tags, j) = 2;
  tags.count = faces.count;
  const I4 total = faces.count + I4(first.size());
  if (sorall(faceArea, faces, total, kFixed, e) != 0) return numbers(fail(10, e));
  if (sorall(tagArea, tags, total, kFixed, e) != 0) return numbers(fail(11, e));
  for (I4 f : first) {
    face(++faces.count) = f;
    growlist::entry<I4>(tagArea, tags, ++tags.count) = 1;
  }
  return numbers(0);
}

}  // extern "C"
