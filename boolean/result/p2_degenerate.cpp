// Two helpers of the pinched-loop pass: the cutting edges of a face shared with the face a
// pinch made beside it (iss225), first by the edges they meet at their end vertices, then by
// one containment test per edge or group of edges; and the removal of a face in which no
// point can be placed (iss226), decided by its neighbours across its edges.
//
// iss225 keeps each cutting edge's working class in its IAZT word: 0 not classed, 1 stays
// with the face, 2 goes to the new face, 3 undecided from its ends, 5 and up a group of
// edges placed together.  iss226 keeps the distinct neighbour faces in a list of 10 entries
// in its own storage, then in a work table of 2 x n + 10 entries.

#include <algorithm>

#include "boolean/result/p2_internal.h"
#include "boolean/result/p2_split.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "intersect/intersect.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kUndecided = 27;
constexpr I4 kTolerance2Preset = -222;
constexpr I4 kStays = 1, kMoves = 2, kBoth = 3, kFirstGroup = 5;
constexpr I4 kDegenerate = 142;
constexpr I4 kNeighbourEntries = 10;

// Steps of "ISS226;".
constexpr I4 kStepNeighbours = 1, kStepShort = 2, kStepShortTwin = 3, kStepSecondEdge = 5, kStepFirstLength = 6,
             kStepSecondLength = 7, kStepSecondLong = 8, kStepRefused = 9, kStepCoincidence = 10;

I4 neighbourStatic[kNeighbourEntries];

// The edges of a cutting-edge list from its head along I4ASUI.
template <class Visit>
void forList(I4 list, Visit&& visit) {
  p2::forCuttingEdges(list, [&](I4 e) {
    visit(e);
    return true;
  });
}

}  // namespace

extern "C" {

I4 iss225(cI cutList, cI face, cI newFace, cI referenceFace, cI spareA, I ier) {
  constexpr std::string_view kName = "ISS225;";
  const I4 list = cutList, f = face, g = newFace;
  ier = 0;
  auto cls = [](I4 e) -> I4& { return wb::are(e).IAZT; };
  auto replaceEverywhere = [&](I4 from, I4 to) {
    forList(list, [&](I4 c) {
      if (cls(c) == from) cls(c) = to;
    });
  };
  // 1. No edge classed.
  forList(list, [&](I4 c) { cls(c) = 0; });
  // 2. Classes from the edges met at the end vertices.
  I4 nextGroup = kFirstGroup;
  forList(list, [&](I4 c) {
    if (cls(c) != 0) return;
    for (const I4 v : {wb::are(c).I4AEX1, wb::are(c).I4AEX2}) {
      I4 faceClass = 0, neighbour = 0, neighbourClass = 0;
      if (wb::exists(Entity::PNT, v)) {
        bt::walkRing(v, [&](I4 w) {
          const I4 x = wb::pnt(w).I4PARE;
          if (!wb::exists(Entity::ARE, x) || wb::are(x).I4ASUI < 0) return true;
          if (wb::are(x).I4ANF == f) faceClass |= kStays;
          if (wb::are(x).I4ANF == g) faceClass |= kMoves;
          if (x != c && wb::are(x).I4ANL == list && cls(x) != 0) {
            neighbour = x;
            neighbourClass = cls(x);
          }
          return true;
        });
      }
      I4 endClass = 0;
      if (faceClass == 0) {
        endClass = nextGroup++;
      } else {
        endClass = faceClass;
        if (faceClass != kBoth && neighbour != 0) {
          if (neighbourClass == kBoth)
            cls(neighbour) = faceClass;
          else if (neighbourClass != faceClass)
            replaceEverywhere(neighbourClass, faceClass);
        }
      }
      const I4 now = cls(c);
      if (now < kBoth) {
        cls(c) = endClass;
      } else if (endClass != kBoth) {
        // An edge undecided alone takes the end's class; two groups, or a group and a side,
        // become one.
        if (now == kBoth)
          cls(c) = endClass;
        else
          replaceEverywhere(std::max(now, endClass), std::min(now, endClass));
      }
    }
  });
  // 3. One point test for each edge still undecided and each group.
  const I4 reference = wb::fac(referenceFace).I4FLPR;
  I4 failedStep = 0;
  forList(list, [&](I4 c) {
    if (failedStep != 0) return;
    const I4 k = cls(c);
    if (k != kBoth && k < kFirstGroup) return;
    AreRecord& e = wb::are(c);
    const AreRecord saved = e;
    LooRecord& spare = wb::loo(spareA);
    spare.I4LNF = referenceFace;
    spare.I4LAPR = c;
    e.I4ANL = spareA;
    e.I4ANF = referenceFace;
    e.I4ASUI = e.I4APRC = c;
    I4 result = kTolerance2Preset, e2 = 0;
    const I4 status = isvxll(1, reference, spareA, result, nullptr, e2);
    e.I4ANL = saved.I4ANL;
    e.I4ANF = saved.I4ANF;
    e.I4ASUI = saved.I4ASUI;
    e.I4APRC = saved.I4APRC;
    wb::loo(spareA).I4LSUI = -1;
    bool in = false;
    if (status != 0 || (e2 != 0 && e2 != kUndecided)) {
      ier = e2;
      failedStep = 1;
      return;
    }
    if (e2 == kUndecided)
      trace::failure(-225, "ISVXLL;");
    else
      in = result == 0;
    const I4 side = (referenceFace == g) == in ? kMoves : kStays;
    if (k == kBoth)
      cls(c) = side;
    else
      replaceEverywhere(k, side);
  });
  if (failedStep != 0) return p2::failStep(ier, failedStep, kName);
  // 4. The edges of class 2 into a new cutting-edge list of the new face.
  bool any = false;
  forList(list, [&](I4 c) { any = any || cls(c) == kMoves; });
  if (!any) return 0;
  const I4 codes[1] = {static_cast<I4>(Entity::LOO)};
  const I4 one[1] = {1};
  if (istall(1, codes, one, ier) != 0) return p2::failStep(ier, 2, kName);
  const I4 moved = p2::appendRecord<LooRecord>();
  wb::loo(moved) = LooRecord{g, 0, 0, 2, 0};
  wb::fac(g).I4FCOU = moved;
  const I4 bound = wb::areTable().NBX;
  I4 previous = 0;
  I4 c = wb::loo(list).I4LAPR;
  for (I4 steps = 0; c >= 1 && c <= bound && steps <= bound; ++steps) {
    AreRecord& e = wb::are(c);
    const I4 next = e.I4ASUI;
    if (cls(c) == kMoves) {
      if (previous == 0)
        wb::loo(list).I4LAPR = next;
      else
        wb::are(previous).I4ASUI = next;
      if (next >= 1 && next <= bound) wb::are(next).I4APRC = previous;
      const I4 head = wb::loo(moved).I4LAPR;
      e.I4ASUI = head;
      e.I4APRC = 0;
      if (head != 0) wb::are(head).I4APRC = c;
      e.I4ANL = moved;
      e.I4ANF = g;
      wb::loo(moved).I4LAPR = c;
    } else {
      previous = c;
    }
    c = next;
  }
  return 0;
}

I4 iss226(cI face, I action, I ier) {
  constexpr std::string_view kName = "ISS226;";
  const I4 f = face;
  action = 0;
  ier = 0;
  auto failed = [&](I4 step, I4 value) { return p2::fail(ier, value, trace::stepHundred(step, value), kName); };
  if (p2::faceDeleted(f)) return 0;
  // 1. The face's edges and the distinct faces across them (an edge without a twin has
  // none).
  work::Words neighbours(neighbourStatic, kNeighbourEntries);
  I4 nNeighbours = 0, nEdges = 0;
  I4 edges[2] = {0, 0};
  bool refused = false;
  I4 loop = 0, cursor = 0;
  const I4 bound = wb::areTable().NBX;
  for (I4 next = 0; nEdges <= bound && isblva(f, loop, cursor, next) == 0 && next > 0; cursor = next) {
    if (nEdges < 2) edges[nEdges] = next;
    ++nEdges;
    const I4 twin = wb::are(next).I4AJUM;
    if (twin == 0 || twin == next || !wb::exists(Entity::ARE, twin)) continue;
    const I4 across = wb::are(twin).I4ANF;
    bool known = false;
    for (I4 k = 1; k <= nNeighbours && !known; ++k) known = neighbours(k) == across;
    if (known) continue;
    if (nNeighbours + 1 > neighbours.capacity() && !neighbours.reserve(2 * nNeighbours + 10)) {
      refused = true;
      break;
    }
    neighbours(++nNeighbours) = across;
  }
  if (refused) return failed(kStepNeighbours, ier::kAllocationRefused);
  const I4 firstLoop = wb::fac(f).I4FLPR;
  auto deleteCutting = [&] { p2::deleteCuttingEdges(f); };
  auto deleteWithTwin = [&](I4 e, bool twinToo) {
    const I4 twin = wb::are(e).I4AJUM;
    I4 x = 0;
    istdas(e, x);
    if (twinToo && twin != 0 && twin != e && p2::liveEdge(twin)) istdas(twin, x);
  };
  // Removes the face: its cutting edges, then its edges one after the other.
  auto removeFace = [&](bool twinsToo) {
    deleteCutting();
    for (I4 steps = 0; !p2::faceDeleted(f) && steps <= bound; ++steps) {
      const I4 l = wb::fac(f).I4FLPR;
      if (!wb::exists(Entity::LOO, l)) break;
      const I4 e = wb::loo(l).I4LAPR;
      if (!p2::liveEdge(e)) break;
      deleteWithTwin(e, twinsToo);
    }
    action = 1;
    return 0;
  };
  // Whether the piece of edge e is shorter than TOL(1).
  auto isShort = [&](I4 e, bool& answer) {
    const AreRecord& a = wb::are(e);
    const I4 x1 = wb::exists(Entity::PNT, a.I4AEX1) ? wb::pnt(a.I4AEX1).I4PEXT : 0;
    const I4 x2 = wb::exists(Entity::PNT, a.I4AEX2) ? wb::pnt(a.I4AEX2).I4PEXT : 0;
    I4 ints[2] = {};
    R8 doubles[3] = {};
    std::int8_t flag = 0;
    if (isgmpp(a.I4AZM, x1, x2, 0, 0.0, blk::TOL(1), ints, doubles, flag, ier) != 0) return false;
    answer = (flag & 1) != 0;
    return true;
  };
  // 2. One neighbour: the face only duplicates it.
  if (nNeighbours == 1) return removeFace(true);
  if (nNeighbours != 2) return failed(kStepRefused, kDegenerate);
  // 3. Two neighbours: short edges deleted until two edges remain.
  bool deleted = false;
  while (nEdges > 2) {
    I4 found = 0;
    I4 l = 0, c = 0;
    for (I4 next = 0, steps = 0; steps <= bound && isblva(f, l, c, next) == 0 && next > 0; c = next, ++steps) {
      bool s = false;
      if (!isShort(next, s)) return p2::failStep(ier, kStepShort, kName);
      if (!s) continue;
      const I4 twin = wb::are(next).I4AJUM;
      if (twin > 0 && wb::exists(Entity::ARE, twin) && wb::are(twin).I4AS1 > 0) {
        bool t = false;
        if (!isShort(twin, t)) return p2::failStep(ier, kStepShortTwin, kName);
        if (!t) continue;
      }
      found = next;
      break;
    }
    if (found == 0) {
      if (deleted) action = 3;
      return failed(kStepRefused, kDegenerate);
    }
    const I4 loopOf = wb::are(found).I4ANL;
    if (loopOf == firstLoop && wb::are(found).I4ASUI == found && p2::liveCuttingList(f) != 0) deleteCutting();
    deleteWithTwin(found, true);
    deleted = true;
    --nEdges;
    if (p2::faceDeleted(f)) {
      action = 1;
      return 0;
    }
  }
  // 4. Two edges left.
  {
    I4 l = 0, c = 0, n = 0, k = 0;
    for (I4 steps = 0; k < 2 && steps <= bound && isblva(f, l, c, n) == 0 && n > 0; c = n, ++steps) edges[k++] = n;
    if (k < 1) return failed(kStepNeighbours, 23);
    if (k < 2) return failed(kStepSecondEdge, 23);
  }
  const I4 e1 = edges[0], e2 = edges[1];
  const I4 t1 = wb::are(e1).I4AJUM, t2 = wb::are(e2).I4AJUM;
  auto fail9 = [&] {
    if (deleted) action = 3;
    return failed(kStepRefused, kDegenerate);
  };
  if (t1 == e2 && t2 == e1) return removeFace(false);
  if (t1 == e1 || t2 == e2 || t1 == 0 || t2 == 0) return fail9();
  I4 same = 0;
  {
    const AreRecord& a = wb::are(e1);
    const AreRecord& b = wb::are(e2);
    auto ext = [](I4 p) { return wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PEXT : 0; };
    if (isgcaa(a.I4AZM, ext(a.I4AEX1), ext(a.I4AEX2), b.I4AZM, ext(b.I4AEX1), ext(b.I4AEX2), same, ier) != 0)
      return p2::failStep(ier, kStepCoincidence, kName);
  }
  if (same != 0) {
    wb::are(t1).I4AJUM = t2;
    wb::are(t2).I4AJUM = t1;
    wb::are(e1).I4AJUM = e2;
    wb::are(e2).I4AJUM = e1;
    return removeFace(false);
  }
  bool s1 = false, s2 = false;
  if (!isShort(e1, s1)) return p2::failStep(ier, kStepFirstLength, kName);
  if (!s1) return fail9();
  if (!isShort(e2, s2)) return p2::failStep(ier, kStepSecondLength, kName);
  if (!s2) {
    if (deleted) action = 3;
    return failed(kStepSecondLong, kDegenerate);
  }
  return removeFace(true);
}

}  // extern "C"
