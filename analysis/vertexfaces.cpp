// The faces of a volume around the ends of an edge chain, and what the walk around a vertex
// needs: the chain elements of an edge (toc124).

#include "analysis/analysis.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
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
