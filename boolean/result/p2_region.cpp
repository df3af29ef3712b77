// Closing a region of a split face: when cutting edge k closes a region of split face F,
// two depth-first walks through the graph (the first forward along k, the second back along
// its second use) each find a simple cycle back to their start vertex, taking at every
// vertex the first eligible use in index order and backing up at dead ends.  The cycles
// become two split loops; the geometry of the first (isgvpu) decides which one bounds a new
// face from outside; two new split faces receive them, F's other loops are shared out
// between them (iss221) and its loose cutting edges too (iss219); F is retired.
//
// Works on the split tables of iss203 and the cycle table of descriptor 5 (three words per
// use of the first cycle: piece, EXT points of its I4AEX1 and I4AEX2 vertices; then from
// word 3 x total + 1 one direction per use), which it grows to 2 x total 8-byte words.

#include <algorithm>

#include "boolean/result/p2_internal.h"
#include "boolean/result/p2_split.h"
#include "booltools/booltools.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace {

using p2::at;

constexpr I4 kBadArgument = 23;
constexpr I4 kDeadEnd = -1;  // the mark of a use backed out of

// Steps of "ISS212;".
constexpr I4 kStepNext = 2, kStepBackUp = 3, kStepPermissions = 6, kStepLoose = 10, kStepFaces = 11,
             kStepCycleTable = 12, kStepNoFace = 13;
// Steps of "ISS220;".
constexpr I4 kStepHoleOuter = 1, kStepCycleIntoFace = 2, kStepPlace = 3, kStepIntoReference = 4, kStepIntoOther = 5,
             kStepUndecided = 6, kStepOrientation = 6, kStepFirstCycle = 8, kStepNoSplitFace = 10;

// The label of the near or far end of use u along its direction.
I4 nearLabel(const SplitEdgeUse& u, const I4* labels) { return p2::labelOf(labels, p2::nearEnd(u.edge, u.direction)); }
I4 farLabel(const SplitEdgeUse& u, const I4* labels) { return p2::labelOf(labels, p2::farEnd(u.edge, u.direction)); }

}  // namespace

extern "C" {

I4 iss212(cI k, cI nLoopUses, cI nCut, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, I faces,
          SplitFace* faceTable, const I4* labels, const p2::SpareLoops& spareLoops, WorkArea& cycles, I ier) {
  constexpr std::string_view kName = "ISS212;";
  const I4 start1 = k, cut = nCut, total = nLoopUses + 2 * cut;
  ier = 0;
  auto failed = [&](I4 step) { return p2::failStep(ier, step, kName); };
  // 1. The split face being cut.
  const I4 f = at(useTable, start1).face;
  if (f <= 0)
    return p2::fail(ier, ier::kMissingOrWrongType, trace::stepHundred(kStepNoFace, ier::kMissingOrWrongType), kName);
  // 2. No use on a walk.
  for (I4 m = 1; m <= total; ++m) {
    SplitEdgeUse& u = at(useTable, m);
    u.state = 0;
    u.walkPrevious = u.walkNext = 0;
  }
  // 3. The cycle table.
  if (!(cycles.handle != 0 && cycles.capacity >= 2 * total) && !p2::ensureWords(cycles, 2 * total))
    return p2::fail(ier, ier::kAllocationRefused, trace::stepHundred(kStepCycleTable, ier::kAllocationRefused), kName);
  // 4 to 6. One walk from `start`.
  auto walk = [&](I4 start, I4 number) -> I4 {
    SplitEdgeUse& s = at(useTable, start);
    s.state = 2;
    const I4 startVertex = nearLabel(s, labels);
    if (p2::labelOf(labels, wb::are(s.edge).I4AEX1) == p2::labelOf(labels, wb::are(s.edge).I4AEX2)) {
      s.walkNext = s.walkPrevious = start;  // a closed cutting edge is a cycle by itself
      return 0;
    }
    I4 cur = start;
    for (I8 steps = 0;; ++steps) {
      if (steps > 2 * I8(total) + 2)
        return p2::fail(ier, ier::kMissingOrWrongType, trace::stepHundred(kStepBackUp, ier::kMissingOrWrongType),
                        kName);
      I4 next = 0, direction = 0;
      if (iss213(cur, number, nLoopUses, cut, useTable, labels, next, direction, ier) != 0) return failed(kStepNext);
      if (next != 0) {
        SplitEdgeUse& n = at(useTable, next);
        at(useTable, cur).walkNext = next;
        n.walkPrevious = cur;
        n.direction = direction;
        n.state = 2;
        cur = next;
      } else {
        I4 previous = 0;
        if (iss214(kDeadEnd, cur, previous, useTable, ier) != 0) return failed(kStepBackUp);
        cur = previous;
      }
      // The walk closes when the current use ends at the start vertex.
      if (cur != start && farLabel(at(useTable, cur), labels) == startVertex) {
        at(useTable, cur).walkNext = start;
        s.walkPrevious = cur;
        return 0;
      }
    }
  };
  at(useTable, start1).direction = 1;
  if (walk(start1, 1) != 0) return 1;
  // 7. The second walk, then the two new faces.
  if (iss218(nLoopUses, cut, useTable, ier) != 0) return failed(kStepPermissions);
  if (walk(start1 + cut, 2) != 0) return 1;
  I4 newFaces[2] = {0, 0};
  if (iss220(start1, f, nLoopUses, cut, useTable, loops, loopTable, faces, faceTable, p2::tableOf<I4>(cycles),
             spareLoops, newFaces, ier) != 0)
    return failed(kStepFaces);
  if (iss219(nLoopUses, cut, useTable, f, newFaces, loopTable, spareLoops, faceTable, ier) != 0)
    return failed(kStepLoose);
  at(faceTable, f).record = -1;
  return 0;
}

I4 iss213(cI cur, cI walk, cI nLoopUses, cI nCut, SplitEdgeUse* useTable, const I4* labels, I next, I direction,
          I ier) {
  constexpr std::string_view kName = "ISS213;";
  const I4 c = cur, total = nLoopUses + 2 * nCut;
  ier = 0;
  next = 0;
  direction = 0;
  if (c < 1 || c > total) return p2::fail(ier, kBadArgument, 2301, kName);
  const SplitEdgeUse& u = at(useTable, c);
  if (u.direction == 0) return p2::fail(ier, kBadArgument, 2302, kName);
  const p2::EdgeLabels el(labels);  // nothing here takes a table
  const I4 v = el.far(u.edge, u.direction);
  const I4 bound = wb::areTable().NBX;
  // 1 use m taken, 0 passed over, -1 a walk longer than ARE.
  auto take = [&](I4 m) -> I4 {
    const SplitEdgeUse& w = at(useTable, m);
    if (w.face != u.face || w.component != u.component) return 0;
    if (walk == 1 && m > nLoopUses + nCut && w.kind == 1) return 0;
    if (w.state != 0 && w.state != 1) return 0;
    const I4 l1 = el.first(w.edge), l2 = el.second(w.edge);
    const bool closedAtV = l1 == v && l2 == v;
    const bool fits = closedAtV || (w.direction == 1 && l1 == v) || (w.direction == -1 && l2 == v) ||
                      (w.direction == 0 && (l1 == v || l2 == v));
    if (!fits) return 0;
    const I4 d = w.direction != 0 ? w.direction : (l1 == v ? 1 : -1);
    const I4 far = d == 1 ? l2 : l1;
    // A far end already reached by the walk would make the path cross itself.
    I4 steps = 0;
    for (I4 p = u.walkPrevious; p != 0 && p != c; p = at(useTable, p).walkPrevious) {
      if (++steps > bound) return -1;
      if (el.far(at(useTable, p).edge, at(useTable, p).direction) == far) return 0;
    }
    next = m;
    direction = d;
    return 1;
  };
  // Only a use with an end at v fits: the split's lookups give those in index order.
  I4 taken = 0;
  if (const p2::SplitLookups* lookups = p2::SplitLookups::of(useTable, nLoopUses, nCut); lookups != nullptr) {
    const auto [first, end] = lookups->usesAt(v);
    for (auto p = first; p != end && taken == 0; ++p) taken = take(p2::SplitLookups::use(*p));
  } else {
    for (I4 m = 1; m <= total && taken == 0; ++m) taken = take(m);
  }
  if (taken < 0) return p2::fail(ier, kBadArgument, 2301, kName);
  return 0;
}

I4 iss214(cI mark, cI cur, I prev, SplitEdgeUse* useTable, I ier) {
  ier = 0;
  SplitEdgeUse& u = at(useTable, cur);
  prev = u.walkPrevious;
  if (prev == 0) return p2::fail(ier, ier::kMissingOrWrongType, 2701, "ISS214;");
  at(useTable, prev).walkNext = 0;
  u.walkPrevious = u.walkNext = 0;
  u.state = mark;
  if (u.kind == 1) u.direction = 0;
  return 0;
}

I4 iss218(cI nLoopUses, cI nCut, SplitEdgeUse* useTable, I ier) {
  ier = 0;
  if (nLoopUses <= 0) return p2::fail(ier, kBadArgument, 2301, "ISS218;");
  const I4 total = nLoopUses + 2 * nCut;
  for (I4 m = 1; m <= total; ++m) {
    SplitEdgeUse& u = at(useTable, m);
    if (u.kind == 0) u.state = u.state == 2 ? -1 : 0;
  }
  for (I4 i = 1; i <= nCut; ++i) {
    SplitEdgeUse& first = at(useTable, nLoopUses + i);
    SplitEdgeUse& second = at(useTable, nLoopUses + nCut + i);
    if (first.kind != 1) continue;
    if (first.state == 2) {
      second.direction = -first.direction;
      second.state = 1;
    } else {
      first.state = second.state = -1;
    }
  }
  return 0;
}

I4 iss220(cI k, cI f, cI nLoopUses, cI nCut, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, I faces,
          SplitFace* faceTable, I4* cycleTable, const p2::SpareLoops& spareLoops, I4* newFaces, I ier) {
  constexpr std::string_view kName = "ISS220;";
  const I4 total = nLoopUses + 2 * nCut, F = f;
  ier = 0;
  auto failed = [&](I4 step) { return p2::failStep(ier, step, kName); };
  auto failedWith = [&](I4 step, I4 value) { return p2::fail(ier, value, trace::stepHundred(step, value), kName); };
  // 1. The two cycles: does each touch F's first loop (past its start)?  The first one is
  // copied into the cycle table.
  const I4 outerLoop = at(faceTable, F).firstLoop;
  bool touches[2] = {false, false};
  I4 n1 = 0;
  const I4 starts[2] = {k, k + nCut};
  for (I4 c = 0; c < 2; ++c) {
    const I4 start = starts[c];
    if (at(useTable, start).face <= 0) return failedWith(kStepNoSplitFace, ier::kMissingOrWrongType);
    I4 u = start;
    for (I4 steps = 0; steps <= total; ++steps) {
      const SplitEdgeUse& use = at(useTable, u);
      if (u != start && use.loop == outerLoop) {
        touches[c] = true;
        break;
      }
      if (c == 0) {
        const AreRecord& e = wb::are(use.edge);
        const I4 x1 = wb::exists(Entity::PNT, e.I4AEX1) ? wb::pnt(e.I4AEX1).I4PEXT : 0;
        const I4 x2 = wb::exists(Entity::PNT, e.I4AEX2) ? wb::pnt(e.I4AEX2).I4PEXT : 0;
        cycleTable[3 * n1] = e.I4AZM;
        cycleTable[3 * n1 + 1] = x1;
        cycleTable[3 * n1 + 2] = x2;
        cycleTable[3 * total + n1] = use.direction;
        ++n1;
      }
      u = use.walkNext;
      if (u == start || u <= 0) break;
    }
  }
  // 2. Which cycles bound a face from outside.
  bool outer[2] = {true, true};
  if (!touches[0]) {
    I4 orientation = 0;
    // A refused work table is answered as such; any other failure as an undecided cycle.
    if (isgvpu(n1, cycleTable, cycleTable + 3 * total, orientation, ier) != 0)
      return failedWith(kStepOrientation,
                        ier == ier::kAllocationRefused ? ier::kAllocationRefused : ier::kMissingOrWrongType);
    const I4 sense = wb::fac(at(faceTable, F).record).I2FOR;
    outer[0] = orientation * sense >= 1;
    outer[1] = !outer[0];
  } else if (!touches[1]) {
    outer[1] = false;
  }
  // 3. Split loops of the cycles.
  I4 cycleLoops[2] = {0, 0};
  for (I4 c = 0; c < 2; ++c) {
    if (iss217(starts[c], total, useTable, loops, loopTable, faceTable, ier) != 0) return failed(kStepFirstCycle + c);
    cycleLoops[c] = loops;
  }
  // 4. Two new split faces.
  for (I4 c = 0; c < 2; ++c) {
    at(faceTable, faces + 1 + c) = SplitFace{at(faceTable, F).record, -1, 0, 0};
    newFaces[c] = faces + 1 + c;
  }
  faces += 2;
  // 5. Each cycle into its face; one that is not outer is a hole of F's outer loop.
  for (I4 c = 0; c < 2; ++c) {
    const I4 target = newFaces[c];
    if (!outer[c]) {
      const I4 moved = at(faceTable, F).firstLoop;
      if (iss222(moved, target, F, useTable, loops, loopTable, faceTable, ier) != 0) return failed(kStepHoleOuter);
      SplitLoop& cycle = at(loopTable, cycleLoops[c]);
      cycle.sense = -(at(loopTable, moved).sense * cycle.sense);
    }
    if (iss222(cycleLoops[c], target, F, useTable, loops, loopTable, faceTable, ier) != 0)
      return failed(kStepCycleIntoFace);
  }
  // 6. F's other loops placed by test against the face of the first outer cycle.
  const I4 reference = outer[0] ? newFaces[0] : newFaces[1];
  const I4 other = reference == newFaces[0] ? newFaces[1] : newFaces[0];
  for (I4 steps = 0; steps <= loops; ++steps) {
    const I4 l = at(faceTable, F).firstLoop;
    if (l == -1 || l == 0) break;
    I4 result = -1;  // at once where the boxes answer it
    if (!p2::outsideByBoxes(reference, l, useTable, loopTable, faceTable) &&
        iss221(reference, l, 0, useTable, loopTable, faceTable, spareLoops, result, ier) != 0)
      return failed(kStepPlace);
    if (result == 1) {
      if (iss222(l, reference, F, useTable, loops, loopTable, faceTable, ier) != 0) return failed(kStepIntoReference);
    } else if (result == -1) {
      if (iss222(l, other, F, useTable, loops, loopTable, faceTable, ier) != 0) return failed(kStepIntoOther);
    } else {
      return failedWith(kStepUndecided, ier::kMissingOrWrongType);
    }
  }
  return 0;
}

I4 iss217(cI start, cI total, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, SplitFace* faceTable, I ier) {
  ier = 0;
  const I4 s = start;
  if (s < 1 || s > total) return p2::fail(ier, kBadArgument, 2301, "ISS217;");
  const SplitEdgeUse& first = at(useTable, s);
  const I4 j = ++loops;
  at(loopTable, j) = SplitLoop{first.face, 0, s, at(loopTable, first.loop).sense, p2::kCycleLoop, first.box};
  SplitLoop& loop = at(loopTable, j);
  I4 u = s;
  for (I4 steps = 0; steps <= total; ++steps) {
    SplitEdgeUse& use = at(useTable, u);
    use.previous = use.walkPrevious;
    use.next = use.walkNext;
    use.kind = 0;
    use.state = 0;
    use.face = first.face;
    if (use.loop != j) {
      if (use.loop != -1 && iss223(use.loop, loopTable, faceTable, ier) != 0) return p2::failStep(ier, 2, "ISS217;");
      use.loop = j;
      widen(loop.box, use.box);
    }
    u = use.walkNext;
    if (u == s || u <= 0) break;
  }
  return 0;
}

I4 iss223(cI loop, SplitLoop* loopTable, SplitFace* faceTable, I ier) {
  ier = 0;
  SplitLoop& l = at(loopTable, loop);
  if (l.next >= 0 && l.face > 0) {
    SplitFace& face = at(faceTable, l.face);
    if (face.record != -1 && face.firstLoop != -1) {
      if (face.firstLoop == loop) {
        face.firstLoop = l.next;
      } else {
        I4 p = face.firstLoop;
        const I8 bound = 4 * I8(wb::areTable().NBX) + 16;
        for (I8 steps = 0; p > 0 && steps <= bound; ++steps) {
          if (at(loopTable, p).next == loop) {
            at(loopTable, p).next = l.next;
            break;
          }
          p = at(loopTable, p).next;
        }
      }
    }
  }
  l.next = -1;
  return 0;
}

I4 iss222(cI loop, cI target, cI source, SplitEdgeUse* useTable, cI loops, SplitLoop* loopTable, SplitFace* faceTable,
          I ier) {
  ier = 0;
  const I4 j = loop;
  if (j < 1 || j > loops) return p2::fail(ier, kBadArgument, 2301, "ISS222;");
  SplitLoop& l = at(loopTable, j);
  SplitFace& to = at(faceTable, target);
  SplitFace& from = at(faceTable, source);
  const I4 oldNext = l.next;
  // 1. At the end of target's list (sought from the loop last put there during a split).
  p2::SplitLookups* lookups = p2::SplitLookups::of(useTable);
  if (lookups != nullptr && lookups->lastLoop.size() <= std::size_t(target))
    lookups->lastLoop.resize(std::size_t(target) + 1, 0);
  if (to.firstLoop <= 0) {
    to.firstLoop = j;
  } else {
    I4 p = to.firstLoop;
    if (lookups != nullptr) {
      const I4 last = lookups->lastLoop[std::size_t(target)];
      if (last >= 1 && last <= loops && at(loopTable, last).face == target && at(loopTable, last).next >= 0) p = last;
    }
    for (I4 steps = 0; at(loopTable, p).next > 0 && steps <= loops; ++steps) p = at(loopTable, p).next;
    at(loopTable, p).next = j;
  }
  if (lookups != nullptr) lookups->lastLoop[std::size_t(target)] = j;
  ++to.loopCount;
  to.work = 0;
  to.record = at(faceTable, l.face).record;
  l.face = target;
  l.next = 0;
  // 2. Out of source's list.
  if (from.firstLoop == j) {
    from.firstLoop = oldNext > 0 ? oldNext : -1;
    --from.loopCount;
  } else {
    I4 p = from.firstLoop;
    for (I4 steps = 0; p > 0 && steps <= loops; ++steps) {
      if (at(loopTable, p).next == j) {
        at(loopTable, p).next = oldNext;
        --from.loopCount;
        break;
      }
      p = at(loopTable, p).next;
    }
  }
  // 3. Its uses follow it.
  I4 u = l.firstUse;
  const I8 bound = 2 * I8(wb::areTable().NBX) + 2;
  for (I8 steps = 0; u > 0 && steps <= bound; ++steps) {
    at(useTable, u).face = target;
    at(useTable, u).loop = j;
    u = at(useTable, u).next;
    if (u == l.firstUse) break;
  }
  return 0;
}

}  // extern "C"
