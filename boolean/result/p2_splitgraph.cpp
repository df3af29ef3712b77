// The split graph of one face: every edge of its loops one use, every cutting edge two (one
// for each side), the cutting edges inserted one by one in list order, each insertion classed
// by how it meets the graph built so far; an insertion that closes a region hands over to
// iss212.
//
// Takes a face with a live cutting-edge list and the tables sized by the phase driver;
// leaves the graph for iss205.  Of the work data base only the IAZT words of the face's
// edges change here (each holds its first use's index while the face is split).

#include <algorithm>
#include <optional>

#include "boolean/driver/request.h"
#include "boolean/result/p2_internal.h"
#include "boolean/result/p2_split.h"
#include "booltools/booltools.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace {

using p2::at;

constexpr std::string_view kName = "ISS203;";
// Steps of "ISS203;".
constexpr I4 kStepNumbering = 1, kStepInsertion = 2, kStepClosing = 3, kStepLabels = 4, kStepUseBox = 5,
             kStepLoopBox = 6, kStepBroken = 7;

constexpr I4 kBadArgument = 23;

// Appends the uses of one loop of the face (loop order) to split loop `loop`, linked in a
// ring; each use's index goes into its edge's IAZT.  placed(use) runs after each one.
// False for a broken loop or a failed placed().
template <class Placed>
bool appendLoopUses(I4 record, I4 loop, I4 component, SplitEdgeUse* uses, I4& n, Placed&& placed) {
  const I4 first = n + 1;
  bool ok = true;
  const bool walked = p2::forLoopEdges(record, [&](I4 e) {
    SplitEdgeUse& u = at(uses, ++n);
    u = SplitEdgeUse{};
    u.edge = e;
    u.kind = 0;
    u.component = component;
    u.direction = wb::are(e).I2ASNS;
    u.loop = loop;
    u.face = 1;
    u.previous = n - 1;
    if (n > first) at(uses, n - 1).next = n;
    wb::are(e).IAZT = n;
    if (!placed(n)) {
      ok = false;
      return false;
    }
    return true;
  });
  if (n >= first) {
    at(uses, first).previous = n;
    at(uses, n).next = first;
  }
  return walked && ok;
}

void narrow(XyzRecord& box, const XyzRecord& other) {
  box.xmin = std::max(box.xmin, other.xmin);
  box.xmax = std::min(box.xmax, other.xmax);
  box.ymin = std::max(box.ymin, other.ymin);
  box.ymax = std::min(box.ymax, other.ymax);
  box.zmin = std::max(box.zmin, other.zmin);
  box.zmax = std::min(box.zmax, other.zmax);
}

// The body of iss228; faceBox(face, box, ier) answers a face's xyz box as istvxy mode 1 does.
template <class FaceBox>
I4 useBox(const SplitEdgeUse& use, XyzRecord& box, I4& ier, FaceBox&& faceBox) {
  ier = 0;
  XyzRecord b{};
  const AreRecord& e = wb::are(use.edge);
  if (faceBox(e.I4ANF, b, ier) != 0) return p2::failStep(ier, 1, "ISS228;");
  // Cut down to the boxes of the faces of its equivalent edge and of its twin.
  const I4 others[2] = {e.I4AEQU, e.I4AJUM};
  for (I4 k = 0; k < 2; ++k) {
    const I4 o = others[k];
    if (o == 0 || !wb::exists(Entity::ARE, o) || wb::are(o).I4AS1 == -1) continue;
    XyzRecord ob{};
    if (faceBox(wb::are(o).I4ANF, ob, ier) != 0) return p2::failStep(ier, 2 + k, "ISS228;");
    narrow(b, ob);
  }
  const R8 t = bd::booleanTolerance();
  box.xmin = R4(R8(b.xmin) - t);
  box.xmax = R4(R8(b.xmax) + t);
  box.ymin = R4(R8(b.ymin) - t);
  box.ymax = R4(R8(b.ymax) + t);
  box.zmin = R4(R8(b.zmin) - t);
  box.zmax = R4(R8(b.zmax) + t);
  return 0;
}

}  // namespace

extern "C" {

I4 iss203(cI face, I uses, I nCut, SplitEdgeUse* useTable, I loops, SplitLoop* loopTable, I faces, SplitFace* faceTable,
          I4* labels, const p2::SpareLoops& spareLoops, WorkArea& cycles, I ier) {
  const I4 f = face;
  ier = 0;
  uses = nCut = loops = faces = 0;
  auto failed = [&](I4 step) { return p2::failStep(ier, step, kName); };
  auto broken = [&] {
    return p2::fail(ier, ier::kIndexOutOfRange, trace::stepHundred(kStepBroken, ier::kIndexOutOfRange), kName);
  };
  // 1. Labels of the face's vertices, cutting edges first.
  if (istrsb(2, labels, f, ier) != 0) return failed(kStepLabels);
  // 2. Split face 1 and split loop 1, the face's first loop.
  const I4 firstLoop = wb::fac(f).I4FLPR;
  if (!wb::exists(Entity::LOO, firstLoop)) return broken();
  at(faceTable, 1) = SplitFace{f, 1, 1, 0};
  at(loopTable, 1) = SplitLoop{1, 0, 1, wb::loo(firstLoop).I2LOR, firstLoop, {}};
  loops = faces = 1;
  // 3. The uses of the first loop, component 1.
  I4 n = 0, counter = 1;
  if (!appendLoopUses(firstLoop, 1, 1, useTable, n, [](I4) { return true; })) return broken();
  // 4. The further loops, chained into split face 1, each use numbered by iss211.
  bool numbered = true, brokenLoop = false;
  I4 previousLoop = 1;
  const bool sound = p2::forFaceLoops(f, [&](I4 record) {
    if (record == firstLoop) return true;
    const I4 j = ++loops;
    at(loopTable, j) = SplitLoop{1, 0, n + 1, wb::loo(record).I2LOR, record, {}};
    at(loopTable, previousLoop).next = j;
    previousLoop = j;
    ++at(faceTable, 1).loopCount;
    const bool ok = appendLoopUses(record, j, p2::kUnnumbered, useTable, n, [&](I4 k) {
      I4 event = 0, component = 0;
      if (iss211(k, k, 0, k - 1, useTable, labels, counter, event, component, ier) != 0) {
        numbered = false;
        return false;
      }
      return true;
    });
    if (!ok && numbered) brokenLoop = true;
    return ok;
  });
  if (!numbered) return failed(kStepNumbering);
  if (!sound || brokenLoop) return broken();
  // 5. The cutting edges, each with a split loop of its own outside split face 1's list.
  const I4 nLoopUses = n;
  const I4 list = p2::liveCuttingList(f);
  I4 cut = 0;
  if (list != 0 && wb::loo(list).I4LAPR != -1) {
    const bool walked = p2::forCuttingEdges(list, [&](I4 e) {
      const I4 j = ++loops;
      at(loopTable, j) = SplitLoop{1, 0, n + 1, 1, p2::kOwnLoop, {}};
      SplitEdgeUse& u = at(useTable, ++n);
      u = SplitEdgeUse{};
      u.edge = e;
      u.kind = 1;
      u.previous = u.next = n;
      u.loop = j;
      u.face = 1;
      wb::are(e).IAZT = n;
      ++cut;
      return true;
    });
    if (!walked) return broken();
  }
  // 6. Boxes of every use, then of every split loop.  The faces' boxes do not change
  // meanwhile, and istvxy answers a face's again the same: the box of the face (the first
  // asked for each use) and of the last other face asked are kept.
  {
    struct Known {
      I4 face = 0;
      XyzRecord box{};
    } own, last;
    auto faceBox = [&](I4 g, XyzRecord& b, I4& e) {
      Known& k = g == f ? own : last;
      if (k.face == g && g != 0) {
        b = k.box;
        return 0;
      }
      VuvBox uv{};
      if (istvxy(g, 1, b, uv, e) != 0) return 1;
      k = Known{g, b};
      return 0;
    };
    for (I4 k = 1; k <= n; ++k)
      if (useBox(at(useTable, k), at(useTable, k).box, ier, faceBox) != 0) return failed(kStepUseBox);
  }
  for (I4 j = 1; j <= loops; ++j)
    if (iss227(j, loopTable, useTable, at(loopTable, j).box, ier) != 0) return failed(kStepLoopBox);
  // 7. The second uses, each with its own split loop and the first use's box.
  for (I4 i = 1; i <= cut; ++i) {
    const SplitEdgeUse& first = at(useTable, nLoopUses + i);
    const I4 j = ++loops;
    at(loopTable, j) = SplitLoop{1, 0, nLoopUses + cut + i, 1, p2::kOwnLoop, at(loopTable, first.loop).box};
    SplitEdgeUse& u = at(useTable, nLoopUses + cut + i);
    u = SplitEdgeUse{};
    u.edge = first.edge;
    u.kind = 1;
    u.previous = u.next = nLoopUses + cut + i;
    u.loop = j;
    u.face = 1;
    u.box = first.box;
  }
  n = nLoopUses + 2 * cut;
  // 8. The cutting edges inserted in order; a region closed is cut off.
  std::optional<p2::SplitLookups> lookups;
  if (cut > 0 && n >= p2::SplitLookups::kWorthUses) lookups.emplace(useTable, nLoopUses, cut, labels);
  for (I4 k = nLoopUses + 1; k <= nLoopUses + cut; ++k) {
    I4 event = 0, component = 0;
    if (iss211(k, nLoopUses, cut, k - 1, useTable, labels, counter, event, component, ier) != 0)
      return failed(kStepInsertion);
    if (event == p2::kClosesRegion || event == p2::kFreeClosed || event == p2::kClosedOnVertex) {
      if (iss212(k, nLoopUses, cut, useTable, loops, loopTable, faces, faceTable, labels, spareLoops, cycles, ier) != 0)
        return failed(kStepClosing);
    }
  }
  // 9. The counts.
  uses = n;
  nCut = cut;
  return 0;
}

I4 iss211(cI k, cI nLoopUses, cI nCut, cI kPrev, SplitEdgeUse* useTable, const I4* labels, I componentCounter, I event,
          I component, I ier) {
  const I4 use = k, cut = nCut;
  ier = 0;
  event = 0;
  component = 0;
  if (use <= 0) return p2::fail(ier, kBadArgument, 2301, "ISS211;");
  const I4 total = nLoopUses + 2 * cut;
  SplitEdgeUse& u = at(useTable, use);
  const p2::EdgeLabels el(labels);  // nothing here takes a table
  const I4 ends[2] = {el.edge(u.edge).I4AEX1, el.edge(u.edge).I4AEX2};
  const I4 label[2] = {el.of(ends[0]), el.of(ends[1])};
  const bool firstUse = use > nLoopUses && use <= nLoopUses + cut;
  auto take = [&](I4 c) {
    u.component = c;
    if (firstUse) at(useTable, use + cut).component = c;
  };
  I4 s[2] = {0, 0};
  bool done = false;
  // Use m met in index order; false on an end without label.
  auto meet = [&](I4 m) {
    const SplitEdgeUse& other = at(useTable, m);
    if (!(m <= kPrev || (other.kind == 0 && cut != 0)) || other.face != u.face) return true;
    const I4 otherLabels[2] = {el.first(other.edge), el.second(other.edge)};
    for (I4 e = 0; e < 2 && !done; ++e) {
      if (s[e] != 0) continue;
      if (label[e] == 0) return false;
      if (label[e] != otherLabels[0] && label[e] != otherLabels[1]) continue;
      if (s[1 - e] == 0) {
        s[e] = other.component;
        event = p2::kHangs;
        component = other.component;
        take(other.component);
      } else {
        s[e] = other.component;
        if (s[e] == s[1 - e])
          event = ends[0] != ends[1] ? p2::kClosesRegion : p2::kClosedOnVertex;
        else
          event = p2::kBridge;
        done = true;
      }
    }
    return true;
  };
  // Only a use sharing a label acts, so the split's lookups give the uses met: those at
  // either label, in index order (a scan where a label is missing, which fails).
  const p2::SplitLookups* lookups = p2::SplitLookups::of(useTable, nLoopUses, cut);
  if (lookups != nullptr && label[0] != 0 && label[1] != 0) {
    auto [a, aEnd] = lookups->usesAt(label[0]);
    auto [b, bEnd] = label[1] != label[0] ? lookups->usesAt(label[1]) : std::pair{aEnd, aEnd};
    while (!done && (a != aEnd || b != bEnd)) {
      const I4 ma = a != aEnd ? p2::SplitLookups::use(*a) : total + 1;
      const I4 mb = b != bEnd ? p2::SplitLookups::use(*b) : total + 1;
      const I4 m = std::min(ma, mb);
      if (m > total) break;
      if (ma == m) ++a;
      if (mb == m) ++b;
      meet(m);
    }
  } else {
    for (I4 m = 1; m <= total && !done; ++m)
      if (!meet(m)) return p2::fail(ier, kBadArgument, 2302, "ISS211;");
  }
  if (event == p2::kBridge) {
    const I4 larger = std::max(s[0], s[1]), smaller = std::min(s[0], s[1]);
    for (I4 m = 1; m <= total; ++m)
      if (at(useTable, m).component == larger) at(useTable, m).component = smaller;
  }
  if (s[0] != 0 || s[1] != 0) return 0;
  // Touching nothing: a component of its own.
  take(++componentCounter);
  component = componentCounter;
  event = label[0] == label[1] ? p2::kFreeClosed : p2::kTouchesNothing;
  return 0;
}

I4 iss228(const SplitEdgeUse& use, XyzRecord& box, I ier) {
  return useBox(use, box, ier, [](I4 g, XyzRecord& b, I4& e) {
    VuvBox uv{};
    return istvxy(g, 1, b, uv, e);
  });
}

I4 iss227(cI loop, const SplitLoop* loopTable, const SplitEdgeUse* useTable, XyzRecord& box, I ier) {
  ier = 0;
  const I4 first = loopTable[loop - 1].firstUse;
  if (first <= 0) return p2::fail(ier, kBadArgument, 2301, "ISS227;");
  XyzRecord b = useTable[first - 1].box;
  const I8 bound = 2 * I8(wb::areTable().NBX) + 2;
  I8 steps = 0;
  for (I4 u = useTable[first - 1].next; u > 0 && u != first && steps < bound; u = useTable[u - 1].next, ++steps)
    widen(b, useTable[u - 1].box);
  box = b;
  return 0;
}

}  // extern "C"
