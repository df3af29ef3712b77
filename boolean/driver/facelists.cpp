// The operands' phase-1 face lists: the pruned list of a volume pair (issz01), the walk
// (issz02) and the complete list of a set of volumes (issz03).

#include "shared/facelists.h"

#include <algorithm>

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr R4 kFar = 1e20f;
constexpr I4 kPlane = 4;  // element type of a plane

// The faces of a volume (isblvf), at most as many as FAC has records; visit(face) answers
// false to stop.  False when the walk was stopped.
template <class Visit>
bool forEachFace(I4 volume, Visit&& visit) {
  if (!wb::exists(Entity::VOL, volume) || wb::vol(volume).I4VPR < 1) return true;
  I4 domain = 0, face = 0;
  for (I4 n = 0; n < wb::facTable().NBX && isblvf(volume, domain, face, face) == 0; ++n)
    if (!visit(face)) return false;
  return true;
}

rec::XyzBox emptyBox() { return {kFar, -kFar, kFar, -kFar, kFar, -kFar}; }

void widen(rec::XyzBox& b, const rec::XyzBox& by) {
  b.xmin = std::min(b.xmin, by.xmin);
  b.xmax = std::max(b.xmax, by.xmax);
  b.ymin = std::min(b.ymin, by.ymin);
  b.ymax = std::max(b.ymax, by.ymax);
  b.zmin = std::min(b.zmin, by.zmin);
  b.zmax = std::max(b.zmax, by.zmax);
}

// The common part of two boxes, each side moved out by `margin`.
rec::XyzBox common(const rec::XyzBox& a, const rec::XyzBox& b, R4 margin) {
  return {std::max(a.xmin, b.xmin) - margin, std::min(a.xmax, b.xmax) + margin,
          std::max(a.ymin, b.ymin) - margin, std::min(a.ymax, b.ymax) + margin,
          std::max(a.zmin, b.zmin) - margin, std::min(a.zmax, b.zmax) + margin};
}

bool empty(const rec::XyzBox& b) { return b.xmin > b.xmax || b.ymin > b.ymax || b.zmin > b.zmax; }

bool misses(const rec::XyzBox& a, const rec::XyzBox& b) {
  return a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax || a.zmin > b.zmax ||
         b.zmin > a.zmax;
}

// One pruned list being built or pruned: its work area and entries.
struct Pruned {
  WorkArea& area;

  PrunedListHead& head() { return facelist::prunedHead(area); }
  FaceListEntry& at(I4 word) { return facelist::entry(area.start - 1 + word); }
  // Empties the list (no face left).
  void clear() {
    head().link.next = 0;
    head().link.second = 0;
  }
  // Unlinks every entry for which drop(entry) answers true, counting the faces; the head
  // box is rebuilt from the kept ones when `rebox`.  False when drop failed.  removed: how
  // many were unlinked.
  template <class Drop>
  bool prune(Drop&& drop, bool rebox, I4& removed) {
    if (rebox) head().box = emptyBox();
    I4 previous = 1;  // the head's word: its link is FaceListLink's too
    I4 word = head().link.next;
    for (I4 steps = 0; word != 0 && steps < area.count; ++steps) {
      FaceListEntry& e = at(word);
      const I4 next = e.next;
      bool out = false;
      if (!drop(e, out)) return false;
      if (out) {
        facelist::link(area, previous).next = next;
        --head().link.second;
        ++removed;
      } else {
        if (rebox) widen(head().box, e.box);
        previous = word;
      }
      word = next;
    }
    return true;
  }
  template <class Visit>
  void forEach(Visit&& visit) {
    I4 word = head().link.next;
    for (I4 steps = 0; word != 0 && steps < area.count; ++steps) {
      FaceListEntry& e = at(word);
      const I4 next = e.next;
      visit(e, area.start - 1 + word);
      word = next;
    }
  }
};

// Builds the list of `volume`'s faces with their boxes: stage 1 the table, 2 a support, 3
// the face boxes; 0 on success.
I4 build(I4 volume, WorkArea& area, I4& ier) {
  const I4 needed = facelist::kEntryWords * wb::facTable().NBX + facelist::kHeadWords;
  area.count = facelist::kHeadWords;
  if (area.handle == 0 || area.capacity < needed) {
    if (!work::allocateWords(area.table(), needed)) {
      ier = ier::kAllocationRefused;
      return 1;
    }
  }
  Pruned list{area};
  list.head() = PrunedListHead{{0, 0}, emptyBox()};
  const R4 tol = R4(blk::TOL(1));
  I4 previous = 1, stage = 0;
  forEachFace(volume, [&](I4 face) {
    XyzRecord xyz{};
    VuvBox uv{};
    if (istvxy(face, 3, xyz, uv, ier) != 0 || ier != 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      stage = 3;
      return false;
    }
    const I4 support = bt::faceSupport(face);
    I4 pointer = 0, type = 0, subtype = 0;
    if (support == 0 || giucnz(support, pointer, ier) != 0) {
      ier = ier::kMissingOrWrongType;
      stage = 2;
      return false;
    }
    lectyp(pointer, type, subtype);
    if (type == 232) type = subtype;
    const I4 word = area.count + 1;
    area.count += facelist::kEntryWords;
    FaceListEntry& e = list.at(word);
    e = FaceListEntry{};
    e.face = face;
    e.support = support;
    e.supportType = type;
    e.volume = volume;
    e.box = {xyz.xmin - tol, xyz.xmax + tol, xyz.ymin - tol, xyz.ymax + tol, xyz.zmin - tol, xyz.zmax + tol};
    e.uv = {uv.I2VUMN, uv.I2VUMX, uv.I2VVMN, uv.I2VVMX, uv.VUMIN, uv.VUMAX, uv.VVMIN, uv.VVMAX};
    facelist::link(area, previous).next = word;
    previous = word;
    ++list.head().link.second;
    widen(list.head().box, e.box);
    return true;
  });
  if (stage != 0) return stage;
  list.head().link.next = list.head().link.second > 0 ? facelist::kHeadWords + 1 : 0;
  return 0;
}

// A face on a plane whose box meets K but whose plane misses K; the plane's record address
// is cached in the entry's work word.  False when the plane cannot be read (IER 27).
bool planeMisses(FaceListEntry& e, const rec::XyzBox& k, bool& out, I4& ier) {
  if (e.supportType != kPlane) return true;
  if (e.pairs == 0) {
    I4 pointer = 0, address = 0, length = 0;
    if (giucnz(e.support, pointer, ier) != 0 || adres1(pointer, 2, address, length) != 0) {
      ier = ier::kMissingOrWrongType;
      return false;
    }
    e.pairs = address;
  }
  I4 indicator = 0;
  xplvol(blk::zoneStart(e.pairs), &k, indicator);
  out = indicator != 0;
  return true;
}

}  // namespace

extern "C" {

I4 issz01(cI volume1, cI volume2, WorkAreaBlock& block, I ier) {
  ier = 0;
  auto failed = [&](I4 stage) {
    trace::failure(stage, "ISSZ01;");
    return 1;
  };
  const bool two = volume2 != 0;
  if (I4 stage = build(volume1, block(1), ier); stage != 0) return failed(stage);
  if (two)
    if (I4 stage = build(volume2, block(2), ier); stage != 0) return failed(stage);
  if (!two) return 0;
  Pruned list1{block(1)}, list2{block(2)};
  auto clearBoth = [&] {
    list1.clear();
    list2.clear();
    return 0;
  };
  rec::XyzBox k = common(list1.head().box, list2.head().box, 0.0f);
  if (empty(k)) return clearBoth();
  // Pruning against K, each list in turn, K narrowed after each, until a pass drops nothing.
  const R4 tol = R4(blk::TOL(1));
  for (I4 removed = 1, passes = 0; removed != 0 && passes <= wb::facTable().NBX; ++passes) {
    removed = 0;
    for (Pruned* list : {&list1, &list2}) {
      const bool ok = list->prune(
          [&](FaceListEntry& e, bool& out) {
            out = misses(e.box, k);
            return out || planeMisses(e, k, out, ier);
          },
          true, removed);
      if (!ok) return failed(2);
      k = common(list1.head().box, list2.head().box, tol);
      if (empty(k) || list->head().link.second == 0) return clearBoth();
    }
  }
  // Pair marking: a face is kept when its box, widened by TOL(1), meets a face box of the
  // other list.
  list1.forEach([](FaceListEntry& e, I4) { e.pairs = 0; });
  list2.forEach([](FaceListEntry& e, I4) { e.pairs = 0; });
  list1.forEach([&](FaceListEntry& a, I4) {
    list2.forEach([&](FaceListEntry& b, I4) {
      if (!empty(common(a.box, b.box, tol))) a.pairs = b.pairs = 1;
    });
  });
  I4 removed = 0;
  for (Pruned* list : {&list1, &list2}) {
    list->prune(
        [](FaceListEntry& e, bool& out) {
          out = e.pairs == 0;
          return true;
        },
        false, removed);
    list->forEach([](FaceListEntry& e, I4) { e.pairs = 0; });
  }
  // The uv boxes merged per support into the first entry of that support.
  for (Pruned* list : {&list1, &list2}) {
    list->forEach([&](FaceListEntry& e, I4 at) {
      if (e.pairs == 1) return;
      e.representative = 0;
      list->forEach([&](FaceListEntry& later, I4 laterAt) {
        if (laterAt <= at || later.pairs == 1 || later.support != e.support) return;
        facelist::mergeUvBox(e.uv, later.uv);
        later.pairs = 1;
        later.representative = at;
      });
    });
  }
  return 0;
}

I4 issz02(const WorkArea& list, cI position, I next, I entry) {
  const I4 words = list.count;
  I4 at = position == 0 ? facelist::link(list, 1).next
                        : (position >= 1 && position <= words ? facelist::link(list, position).next : 0);
  // Each entry is passed at most once: the walk is bounded by the words in use.
  for (I4 steps = 0; at >= 1 && at <= words && steps < words; ++steps) {
    const I4 face = facelist::link(list, at).second;
    // A face outside FAC or deleted (I4FSUI -1) is passed over.
    if (wb::exists(Entity::FAC, face) && wb::fac(face).I4FSUI != -1) {
      next = at;
      entry = list.start - 1 + at;
      return 0;
    }
    at = facelist::link(list, at).next;
  }
  next = 0;
  return 1;
}

I4 issz03(const I4* volumes, cI n, OperandFaceList& list, I ier) {
  ier = 0;
  const I4 needed = wb::facTable().NBX + 2;
  if (list.handle == 0 || list.capacity < needed) {
    if (!work::allocateWords(list.table(), needed)) {
      ier = ier::kAllocationRefused;
      trace::failure(trace::stepHundred(1, ier), "ISSZ03;");
      return 1;
    }
  }
  list.count = 1;
  facelist::link(list, 1) = FaceListLink{0, 0};
  I4 previous = 1;
  for (I4 i = 0; i < n; ++i) {
    forEachFace(volumes[i], [&](I4 face) {
      if (list.count >= needed) return false;  // a face met twice: the table holds each once
      const I4 word = ++list.count;
      facelist::link(list, previous).next = word;
      facelist::link(list, word) = FaceListLink{0, face};
      previous = word;
      return true;
    });
  }
  return 0;
}

}  // extern "C"
