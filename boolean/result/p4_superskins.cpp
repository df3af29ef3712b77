// Super skins of phase 4 (iss420): from each kept skin not yet visited, the seam is followed
// to the kept skins on its other side, which join the super skin; each boundary edge is
// paired through IAZT with the edge that will become its twin (-1 when it has none), and the
// edges towards discarded skins are set aside (class 101).
//
// Writes SkinRecord words 1 and 2, word 1 of the SuperSkinTable entries, EdgeSkinTable word 3
// and IAZT; a visit table of its own (one word per skin, one in place).

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

extern "C" {

I4 iss420(WorkAreaBlock& block, cI skinCount, I superCount, I loose, I ier) {
  using namespace p3;
  ier = 0;
  superCount = 0;
  loose = 0;
  Tables t(block);
  I4 one = 0;
  work::Words visit(&one, 1);
  if (!visit.reserve(skinCount)) {
    ier = ier::kAllocationRefused;
    trace::failure(trace::ierHundred(ier, 1), "ISS420 ");
    return 1;
  }
  for (I4 k = 1; k <= skinCount; ++k) {
    visit(k) = 0;
    t.skin(k).superSkin = 0;
    t.super(k).firstSkin = 0;
  }
  for (I4 k = 1; k <= skinCount; ++k) {
    if (visit(k) != 0) continue;
    Skin& s = t.skin(k);
    if (s.keep == -1) {
      visit(k) = -1;
      continue;
    }
    if (s.keep != 1) continue;
    const I4 n = ++superCount;
    visit(k) = 1;
    s.superSkin = n;
    s.nextInSuper = 0;
    if (t.super(n).firstSkin == 0) t.super(n).firstSkin = k;
    I4 member = k;
    for (I4 steps = 0; member != 0 && steps < skinCount; ++steps) {
      const I4 first = t.skin(member).firstEdge;
      if (liveEdge(first) && wb::are(first).I4AJUM < 1) wb::are(first).IAZT = -1;
      forEachBoundaryEdge(t, member, [&](I4 e) {
        forEachRingEdge(e, [&](I4 f) {
          const I4 g = t.edge(f).skin;
          if (g < 1 || g > skinCount) return true;
          Skin& o = t.skin(g);
          if (visit(g) == 0 && o.keep == 1) {
            o.superSkin = n;
            o.nextInSuper = t.skin(member).nextInSuper;
            t.skin(member).nextInSuper = g;
            wb::are(e).IAZT = f;
            wb::are(f).IAZT = e;
            visit(g) = 1;
            t.edge(e).cls = kSeamEdge;
            t.edge(f).cls = kSeamEdge;
            return false;
          }
          if (visit(g) == 0) {
            t.edge(f).cls = kSetAside;
            visit(g) = -1;
            return true;
          }
          if (o.superSkin == n && wb::are(f).IAZT == 0) {
            wb::are(e).IAZT = f;
            wb::are(f).IAZT = e;
          }
          return true;
        });
        if (wb::are(e).IAZT == 0) wb::are(e).IAZT = -1;
        return true;
      });
      member = t.skin(member).nextInSuper;
    }
  }
  for (I4 k = 1; k <= skinCount; ++k)
    if (t.skin(k).keep > 0 && t.skin(k).superSkin == 0) ++loose;
  return 0;
}

}  // extern "C"
