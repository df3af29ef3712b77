// Border-edge chains between two face sets: the solid is loaded restricted to both sets,
// the edges between a first-set face and a second-set face are marked in I2AZT and then
// followed chain by chain, the chains that end on the boundary of the loaded faces first.

#include <algorithm>

#include "booltools/booltools.h"
#include "elements/borders.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// I2AZT of an edge during the operation.
constexpr I2 kPlain = 0, kBorder = 1, kBorderTwin = 2, kTraced = 3, kTracedTwin = 4;
constexpr I4 kEntryKind = 2;  // 32-bit entries
constexpr I4 kFirstCapacity = 100;

I4 traceCode(I4 ier, I4 stage) { return ier < 0 ? ier * 100 - stage : trace::ierHundred(ier, stage); }

bool edgeExists(I4 a) { return wb::exists(Entity::ARE, a); }

// The edge after `a` around the vertex where `a` starts (I4ASUI of its twin); 0 when the
// links leave the table.
I4 aroundStart(I4 a) {
  const I4 t = wb::are(a).I4AJUM;
  if (!edgeExists(t)) return 0;
  const I4 n = wb::are(t).I4ASUI;
  return edgeExists(n) ? n : 0;
}

// Room for one more entry: capacity max(100, 2 x capacity), entries kept.
bool grow(void* base, GrowList& list) {
  if (list.handle != 0 && list.count < list.capacity) return true;
  const I4 capacity = std::max(kFirstCapacity, 2 * list.capacity);
  I4 position = list.start, handle = list.handle;
  if (altes(base, kEntryKind, capacity, position, handle) != 0) return false;
  list.handle = handle;
  list.start = position;
  list.capacity = capacity;
  return true;
}

void append(void* base, GrowList& list, I4 value) {
  ++list.count;
  growlist::entryAtPosition<I4>(base, list, list.count) = value;
}

void emptyList(GrowList& list) {
  if (list.handle != 0) detes(list.handle);
  list = GrowList{0, 0, 0, 0, kEntryKind};
}

}  // namespace

extern "C" {

I4 itmxfa2(cI edge, V edgesBase, GrowList& edges, V sensesBase, GrowList& senses, I ier) {
  ier = 0;
  auto fail = [&](I4 code, I4 stage) {
    ier = code;
    trace::failure(traceCode(ier, stage), "ITMXFA2;");
    return 1;
  };
  const I4 bound = wb::areTable().NBX;
  I4 cur = edge;
  for (I4 steps = 0; cur != 0; ++steps) {
    if (!edgeExists(cur) || !edgeExists(wb::are(cur).I4AJUM) || steps > bound) return fail(ier::kIndexOutOfRange, 4);
    wb::are(cur).I2AZT = kTraced;
    wb::are(wb::are(cur).I4AJUM).I2AZT = kTracedTwin;
    if (!grow(edgesBase, edges) || !grow(sensesBase, senses)) return fail(ier::kAllocationRefused, 1);
    I4 pointer = 0, synonym = 0, number = 0, e = 0;
    if (giucnz(wb::are(cur).IAJELO, pointer, e) != 0) return fail(e != 0 ? e : ier::kReadFailed, 2);
    if (recsyn(pointer, synonym) == 0 && synonym != 0) {
      if (giurec(synonym, number, e) != 0) return fail(e != 0 ? e : ier::kReadFailed, 3);
      append(edgesBase, edges, number);
      append(sensesBase, senses, wb::are(cur).I2ASNS);
    }
    // The next border edge at the end vertex of cur, if any.
    const I4 nxt = wb::are(cur).I4ASUI;
    if (!edgeExists(nxt)) return fail(ier::kIndexOutOfRange, 4);
    if (wb::are(nxt).I2AZT == kBorder) {
      cur = nxt;
      continue;
    }
    I4 t = aroundStart(nxt);
    for (I4 turns = 0; t != 0 && wb::are(t).I2AZT == kPlain; ++turns) {
      if (turns > bound) return fail(ier::kIndexOutOfRange, 4);
      t = aroundStart(t);
    }
    if (t == 0) return fail(ier::kIndexOutOfRange, 4);
    cur = wb::are(t).I2AZT == kBorder ? t : 0;
  }
  return 0;
}

I4 itmxfa1(cI solid, const I4* first, cI m1, const I4* second, cI m2, V edgesBase, GrowList& edges,
           V sensesBase, GrowList& senses, I ier) {
  ier = 0;
  edges = GrowList{0, 0, 0, 0, kEntryKind};
  senses = GrowList{0, 0, 0, 0, kEntryKind};
  I4 handle = 0;
  bool open = false;
  auto finish = [&](I4 code, I4 stage) {
    if (handle != 0) detes(handle);
    if (open) istdel();
    if (code == 0) return 0;
    ier = code;
    emptyList(edges);
    emptyList(senses);
    trace::failure(traceCode(ier, stage), "ITMXFA1;");
    return 1;
  };
  const I4 n1 = m1, n2 = m2;
  if (n1 < 0 || n2 < 0) return finish(ier::kMissingOrWrongType, 5);
  if (n1 + n2 == 0) return 0;  // no face, no border
  I4 position = 0;
  if (altes(blk::data().base, 3, n1 + n2, position, handle) != 0) return finish(ier::kAllocationRefused, 5);
  I4* list = reinterpret_cast<I4*>(blk::dataWord(position));
  std::copy_n(first, n1, list);
  std::copy_n(second, n2, list + n1);

  istini();
  open = true;
  I4 vol = 0, e = 0;
  if (istchx(solid, n1 + n2, list, vol, 0, e) != 0 || e != 0) return finish(e != 0 ? e : ier::kMissingOrWrongType, 1);
  // The first set's faces: marked by their numbers, whatever records they were given.
  for (I4 f = 1; f <= wb::facTable().NBX; ++f)
    if (wb::fac(f).I4FDOM > 0 && wb::dom(wb::fac(f).I4FDOM).I4DVO == vol && std::find(first, first + n1, wb::fac(f).IFJEL) != first + n1)
      wb::fac(f).faceLink = 1;
  auto mark = [](I4 face) { return wb::fac(face).faceLink; };

  // Border edges, and a seed on the boundary of the loaded faces.
  I4 seed = 0;
  {
    I4 d = 0, f = 0, l = 0, a = 0;
    while (isblvo(vol, d, f, l, a, a) == 0) {
      AreRecord& x = wb::are(a);
      if (x.I2AZT != kPlain || !edgeExists(x.I4AJUM)) continue;
      AreRecord& t = wb::are(x.I4AJUM);
      if (t.I4ANF < 0) {
        if (seed == 0 && mark(f) == 1) seed = x.I4AJUM;
      } else if (mark(f) != mark(t.I4ANF)) {
        const bool firstSide = mark(f) == 1;
        x.I2AZT = firstSide ? kBorder : kBorderTwin;
        t.I2AZT = firstSide ? kBorderTwin : kBorder;
      }
    }
  }
  // Chains that reach the boundary, traced from their end there.
  const I4 bound = wb::areTable().NBX;
  if (seed != 0) {
    I4 c = seed, steps = 0;
    do {
      I4 d = aroundStart(c), turns = 0;
      while (d != c) {
        if (d == 0 || ++turns > bound) return finish(ier::kIndexOutOfRange, 3);
        if (wb::are(d).I2AZT == kBorder && itmxfa2(d, edgesBase, edges, sensesBase, senses, e) != 0) return finish(e, 3);
        d = aroundStart(d);
      }
      c = wb::are(c).I4ASUI;
      if (!edgeExists(c) || ++steps > bound) return finish(ier::kIndexOutOfRange, 3);
    } while (c != seed);
  }
  // The closed chains.
  {
    I4 d = 0, f = 0, l = 0, a = 0;
    while (isblvo(vol, d, f, l, a, a) == 0)
      if (wb::are(a).I2AZT == kBorder && itmxfa2(a, edgesBase, edges, sensesBase, senses, e) != 0) return finish(e, 4);
  }
  return finish(0, 0);
}

}  // extern "C"
