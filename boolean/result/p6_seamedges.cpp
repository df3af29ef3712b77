// The seam-edge groups of phase 6 (iss601) and their representatives collected and chained
// (iss602).
//
// The seam: the boundary edges of the skins phase 3 made (their chains in the EdgeSkinTable)
// and the cutting edges left on the skins' faces.  A group is an edge and the live edges of
// its ring of equivalent edges (I4AEQU); IAZT of every member holds the representative, -1
// an edge without live equivalents, 0 an edge not met or a closed degenerate edge.
//
// Beyond the bare steps: every chain of the phase-3 tables and every ring is walked at most
// as many steps as its table has records (IER 161), and the collection never writes more
// than the number of groups counted.

#include <algorithm>

#include "boolean/result/p6.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "shared/blocks.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// Visits, for all skins, their boundary edges in chain order (pass 1) or the cutting edges
// of their faces in list order (pass 2); false on a broken chain.
template <class Visit>
bool eachSeamEdge(const rs::Phase3Tables& t, I4 skins, int pass, Visit&& visit) {
  const I4 nAre = wb::areTable().NBX, nFac = wb::facTable().NBX;
  for (I4 s = 1; s <= skins; ++s) {
    if (pass == 1) {
      I4 e = t.firstBoundaryEdge(s);
      for (I4 steps = 0; e != 0; ++steps) {
        if (e < 1 || e > nAre || steps >= nAre) return false;
        visit(e);
        e = t.nextBoundaryEdge(e);
      }
      continue;
    }
    I4 f = t.firstFace(s);
    for (I4 steps = 0; f != 0; ++steps) {
      if (f < 1 || f > nFac || steps >= nFac) return false;
      const I4 loop = wb::fac(f).I4FCOU;
      if (wb::exists(Entity::LOO, loop)) {
        const I4 first = wb::loo(loop).I4LAPR;
        I4 e = first;
        for (I4 k = 0; e != 0; ++k) {
          if (e < 1 || e > nAre || k >= nAre) return false;
          const I4 next = wb::are(e).I4ASUI;
          visit(e);
          if (next == first) break;
          e = next;
        }
      }
      f = t.nextFace(f);
    }
  }
  return true;
}

bool eachSeamEdge(const rs::Phase3Tables& t, I4 skins, auto&& visit) {
  return eachSeamEdge(t, skins, 1, visit) && eachSeamEdge(t, skins, 2, visit);
}

}  // namespace

extern "C" {

void iss601(WorkAreaBlock& block, cI skinCount, I count, I ier) {
  ier = 0;
  count = 0;
  const rs::Phase3Tables t{block};
  if (!eachSeamEdge(t, skinCount, [](I4 e) { wb::are(e).IAZT = 0; })) {
    ier = ier::kIndexOutOfRange;
    return;
  }
  const R8 tolerance = blk::TOL(1);
  const I4 nAre = wb::areTable().NBX;
  bool broken = false;
  const bool walked = eachSeamEdge(t, skinCount, [&](I4 e) {
    AreRecord& a = wb::are(e);
    if (a.IAZT != 0) return;
    a.IAZT = e;
    I4 same = 0, e1 = 0;
    if (istequ(0, 1, a.I4AEX1, a.I4AEX2, same, e1) == 0 && e1 == 0 && same != 0) {
      I4 degenerate = 0, e2 = 0;
      const I4 none = 0;
      if (istdgn(e, a.I4AEX1, a.I4AEX2, tolerance, none, degenerate, e2) == 0 && e2 == 0 && degenerate != 0) {
        a.IAZT = 0;
        return;
      }
    }
    bool any = false;
    I4 m = a.I4AEQU;
    for (I4 steps = 0; m != 0 && m != e; ++steps) {
      if (m < 1 || m > nAre || steps >= nAre) {
        broken = true;
        return;
      }
      if (rs::liveSeamEdge(m)) {
        wb::are(m).IAZT = e;
        any = true;
      }
      m = wb::are(m).I4AEQU;
    }
    if (any)
      ++count;
    else
      a.IAZT = -1;
  });
  if (!walked || broken) ier = ier::kIndexOutOfRange;
}

void iss602(WorkAreaBlock& block, cL chaining, cI skinCount, cI count, I4* edges, std::int8_t* directions,
            I chainCount, I4* chainStarts, I ier) {
  ier = 0;
  chainCount = 0;
  const bool chain = (chaining & 1) != 0;
  WorkArea& scratch = block(7);
  if (chain && (scratch.handle == 0 || scratch.capacity < count)) {
    if (scratch.handle != 0) detes(scratch.handle);
    scratch = WorkArea{0, 1, 0, 0};
    if (!rs::resizeArea(scratch, count)) {
      ier = ier::kAllocationRefused;
      return;
    }
  }
  I4* list = chain ? &rs::entry32(scratch, 1) : edges;
  I4 n = 0;
  const rs::Phase3Tables t{block};
  const bool walked = eachSeamEdge(t, skinCount, [&](I4 e) {
    if (wb::are(e).IAZT == e && n < count) list[n++] = e;
  });
  if (!walked) {
    ier = ier::kIndexOutOfRange;
    return;
  }
  if (!chain) {
    chainCount = 0;
    return;
  }
  I4* order = list + count;
  if (istord(n, list, chainCount, chainStarts, order, directions, ier) != 0 || ier != 0) {
    if (ier == 0) ier = ier::kIndexOutOfRange;
    return;
  }
  for (I4 p = 0; p < n; ++p) edges[p] = list[order[p] - 1];
}

}  // extern "C"
