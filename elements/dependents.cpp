// Dependents and erasability of element lists: soxini, soxdes, soxpa1.

#include <algorithm>
#include <cstring>

#include "shared/elemtypes.h"
#include "elements/erasure.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elemtype;

// The private work area: its reference word (the base of its table), then the table's
// handle, position, capacity and a count word.
struct PrivateArea {
  I4 reference, handle, start, capacity, count;
};
static_assert(sizeof(PrivateArea) == 20);
alignas(8) PrivateArea area{};

I4& privateWord(I8 k) { return blk::tableItem<I4>(&area.reference, area.start, k); }

// Entry k (from 1) of a list whose entry k is item start + k - 1 of its reference area.
I4& entry(V base, const GrowList& list, I8 k) { return blk::tableItem<I4>(base, list.start, k); }

// Room for `need` more entries after the list's count; the capacity is raised by `need`
// when it falls short.  `created` tells that the list got its first work table here.
bool makeRoom(GrowList& list, V base, I4 need, bool& created) {
  created = false;
  if (list.count < 0 || list.capacity < list.count) return false;
  if (list.capacity - list.count >= need) return true;
  I4 position = list.start, handle = list.handle;
  const I4 capacity = list.capacity + need;
  if (altes(base, 2, capacity, position, handle) != 0) return false;
  if (list.handle == 0 && list.count > 0)  // entries held in the caller's fixed area
    std::memmove(&blk::tableItem<I4>(base, position, 1), &entry(base, list, 1), std::size_t(list.count) * 4);
  created = list.handle == 0;
  list.handle = handle;
  list.start = position;
  list.capacity = capacity;
  return true;
}

// Puts a list back as it was before makeRoom gave it its first work table.
void undoRoom(GrowList& list, const GrowList& before, bool created) {
  if (!created) return;
  detes(list.handle);
  list = before;
}

}  // namespace

extern "C" {

void soxini() { area = PrivateArea{}; }

// The capacity goes with the table, so a later call without soxini allocates again.
void soxdes() {
  if (area.handle != 0) detes(area.handle);
  area.handle = 0;
  area.start = 0;
  area.capacity = 0;
}

I4 soxpa1(const I4* elements, cI count, cI mode, GrowList& listA, GrowList& listB, V baseA, V baseB, I ier) {
  ier = 0;
  if (count < 1) return 0;
  I4 stage = 0, code = 0;
  const GrowList beforeA = listA, beforeB = listB;
  bool createdA = false, createdB = false, createdPrivate = false;
  const bool withB = mode > 0;
  // Types: planes and limited surfaces count as edges without dependents, explicit
  // boundaries as volume elements.
  I4 listType = 0, dependents = 0;
  if (mode < 0 || mode > 2) {
    stage = 2;
    code = 89;
  } else if (listA.kind != 2 || (withB && listB.kind != 2)) {
    stage = 4;
    code = 36;
  } else {
    for (I4 i = 0; i < count && stage == 0; ++i) {
      I4 t = resolvedType(elements[i]);
      const bool surface = t == kPlane || t == kSurface;
      if (surface) t = kEdge;
      if (t == kBoundary) t = kVel;
      if ((t != kFace && t != kVolume && t != kSkin && t != kEdge && t != kVel) || (i > 0 && t != listType)) {
        stage = 3;
        code = 27;
      } else if (t == kEdge) {
        dependents += surface ? 0 : 1;
      } else {
        I4 c = 0;
        dependents += lectp0(elements[i], c);
      }
      listType = t;
    }
  }
  const bool faces = listType == kFace;
  const I4 nFaces = faces ? count : 0;
  const I4 occurrences = 1, pairsAt = dependents + 1, triplesAt = dependents + 2 * nFaces + 1;
  const I4 size = dependents + 2 * nFaces + (faces && mode == 1 ? 3 * dependents : 0);
  if (stage == 0 && size > area.capacity) {
    I4 position = area.start, handle = area.handle;
    if (altes(&area.reference, 2, size, position, handle) != 0) {
      stage = 5;
      code = 36;
    } else {
      createdPrivate = area.handle == 0;
      area.handle = handle;
      area.start = position;
      area.capacity = size;
    }
  }
  const I4 room = dependents + nFaces;
  if (stage == 0 && (!makeRoom(listA, baseA, room, createdA) || (withB && !makeRoom(listB, baseB, room, createdB)))) {
    stage = 1;
    code = 36;
  }
  if (stage != 0) {
    undoRoom(listB, beforeB, createdB);
    undoRoom(listA, beforeA, createdA);
    if (createdPrivate) soxdes();
    ier = code;
    trace::failure(trace::stageThousand(stage, code), "SOXPA1;");
    return 1;
  }

  // Collection, after list A's entries.
  const I4 a0 = listA.count, b0 = listB.count;
  auto A = [&](I8 k) -> I4& { return entry(baseA, listA, k); };
  auto B = [&](I8 k) -> I4& { return entry(baseB, listB, k); };
  auto pair = [&](I4 j, I4 w) -> I4& { return privateWord(pairsAt + 2 * (j - 1) + w - 1); };
  auto triple = [&](I4 j, I4 w) -> I4& { return privateWord(triplesAt + 3 * (j - 1) + w - 1); };
  I4 appended = 0, nSupports = 0;
  for (I4 i = 0; i < count; ++i) {
    const I4 el = elements[i];
    I4 c = 0;
    if (faces) {
      I4 support = 0, supportType = 0;
      recfon(el, support, supportType);
      bool known = support == 0;
      for (I4 j = 1; j <= nSupports && !known; ++j) known = pair(j, 1) == support;
      if (!known) {
        pair(++nSupports, 1) = support;
        pair(nSupports, 2) = 0;
      }
      lectp1(el, c, &A(a0 + appended + 1));
      if (mode == 1)
        for (I4 j = 1; j <= c; ++j) {
          triple(appended + j, 1) = A(a0 + appended + j);
          triple(appended + j, 2) = support;
          triple(appended + j, 3) = 0;
        }
    } else if (listType == kEdge) {
      const I4 t = resolvedType(el);
      I4 synonym = 0;
      if (t != kPlane && t != kSurface && recsyn(el, synonym) == 0 && synonym != 0) {
        A(a0 + appended + 1) = synonym;
        c = 1;
      }
    } else {
      lectp1(el, c, &A(a0 + appended + 1));
    }
    appended += c;
  }
  // Each element once, with its number of occurrences.
  I4 work[3] = {0, 0, 0};
  if (appended > 0) {
    sori4(&A(a0 + 1), 1, appended, 1, work);
    if (faces && mode == 1) sori4(&triple(1, 1), 3, appended, 1, work);
  }
  I4 distinct = 0;
  for (I4 k = 1; k <= appended; ++k) {
    if (distinct > 0 && A(a0 + k) == A(a0 + distinct)) {
      ++privateWord(occurrences + distinct - 1);
      continue;
    }
    A(a0 + ++distinct) = A(a0 + k);
    privateWord(occurrences + distinct - 1) = 1;
  }
  listA.count = a0 + distinct;

  if (mode == 1) {
    for (I4 d = 1, run = 1; d <= distinct; ++d) {
      const I4 s = A(a0 + d), occ = privateWord(occurrences + d - 1);
      I4 users = 0;
      lecnfi(s, users);
      I4 flag = users > occ ? 0 : 1;
      if (!mark(s)) flag = 0;
      B(b0 + d) = flag;
      if (faces)
        for (I4 j = 0; j < occ; ++j) triple(run + j, 3) = flag;
      run += occ;
    }
    if (faces && appended > 0) sori4(&triple(1, 1), 3, appended, 2, work);
    if (faces && nSupports > 0) sori4(&pair(1, 1), 2, nSupports, 1, work);
    for (I4 j = 1; j <= nSupports; ++j) {
      const I4 p = pair(j, 1);
      I4 flag = mark(p) ? 1 : 0;
      I4 first = 0, triples = 0;
      for (I4 t = 1; t <= appended; ++t)
        if (triple(t, 2) == p) {
          if (triples++ == 0) first = t;
          if (triple(t, 3) != 1) flag = 0;
        }
      I4 users = 0;
      lecnfi(p, users);
      if (flag == 1 && users > triples) {
        for (I4 cursor = 0, u = 0; flag == 1 && recfil(p, cursor, u) == 0; cursor = u) {
          bool listed = false;
          for (I4 t = first; t < first + triples && !listed; ++t) listed = triple(t, 1) == u;
          if (!listed && (resolvedType(u) != kEdge || used(u) || !mark(u))) flag = 0;
        }
      }
      pair(j, 2) = flag;
    }
  } else if (mode == 2) {
    const I4 kind = faces ? kEdge : (listType == kEdge ? 3 : kFace);
    for (I4 d = 1; d <= distinct; ++d) B(b0 + d) = kind;
    for (I4 j = 1; j <= nSupports; ++j) pair(j, 2) = lectypRaw(pair(j, 1));
  }
  for (I4 j = 1; j <= nSupports; ++j) {
    A(listA.count + 1) = pair(j, 1);
    ++listA.count;
    if (withB) B(b0 + distinct + j) = pair(j, 2);
  }
  if (withB) listB.count = b0 + distinct + nSupports;
  return 0;
}

}  // extern "C"
