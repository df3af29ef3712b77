// The lateral curves that neighbouring pieces of a prism share made one (prxchn): of two
// curves running the same way one stays and takes the other's edges, two running opposite
// ways go to the edge merge.

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLineElement = 2, kCurveElement = 3, kLine = 246, kCanonical = 248;

struct Lateral {
  I4 number = 0, pointer = 0, geometry = 0, chained = 0, type = 0;
};

// The pointer, geometry, chained element (link 124 of the geometry) and geometry type of a
// list entry; 0, or the stage that failed.
I4 read(Lateral& l) {
  I4 e = 0;
  if (giucnz(l.number, l.pointer, e) != 0) return 4;
  I4 type = 0, subtype = 0;
  lectyp(l.pointer, type, subtype);
  l.geometry = l.pointer;
  if (type == kLineElement || type == kCurveElement) {
    if (lecchn(elemtype::kLinkComponents, l.pointer, 0, l.geometry) != 0 || l.geometry == 0) return 7;
  }
  if (lecchn(elemtype::kLinkEdges, l.geometry, 0, l.chained) != 0 || l.chained == 0) return 8;
  lectyp(l.geometry, l.type, subtype);
  return 0;
}

// The one of two same-way curves that stays: true for a.
bool keepFirst(const Lateral& a, const Lateral& b) {
  if (b.type == 0) return true;
  if (a.type == 0) return false;
  if (a.type == kLine) return true;
  if (b.type == kLine) return false;
  if (a.type == kCanonical) return true;
  if (b.type == kCanonical) return false;
  return true;
}

}  // namespace

extern "C" {

I4 prxchn(cI closed, const I4* laterals, cI count, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXCHN; "};
  ier = ier::kOk;
  auto unify = [&](I4 ia, I4 ib) -> I4 {
    Lateral a{laterals[ia - 1]}, b{laterals[ib - 1]};
    if (a.number == 0 && b.number == 0) return 0;
    if (a.number == 0 || b.number == 0) return fail(9, ier::kIndexOutOfRange);
    static constexpr I4 kCodes[9] = {0, 0, 0, 142, 0, 0, 202, 202, 0};
    for (Lateral* l : {&a, &b})
      if (const I4 s = read(*l); s != 0) return fail(s, kCodes[s - 1]);
    I4 sense = 0;
    if (senare(a.chained, b.chained, sense, ier) != 0 || ier != 0) return fail(5, ier != 0 ? ier : 27);
    if (sense == 1) {
      const bool first = keepFirst(a, b);
      const Lateral& kept = first ? a : b;
      const Lateral& dropped = first ? b : a;
      supchn(elemtype::kLinkEdges, dropped.chained);
      ajochn(elemtype::kLinkEdges, dropped.chained, kept.chained);
      if (mbueff(dropped.pointer, ier) != 0 || ier != 0) return fail(6, ier != 0 ? ier : 27);
      return 0;
    }
    I4 first = a.number, second = b.number, base = 0;
    if (klumgs(sobr14, first, second, sense, 0, base, ier) != 0 || ier != 0) return fail(1, ier != 0 ? ier : 27);
    return 0;
  };
  if (closed == 1 && count >= 2)
    if (unify(1, count) != 0) return 1;
  for (I4 i = 2; i <= count - 2; i += 2)
    if (unify(i, i + 1) != 0) return 1;
  return 0;
}

}  // extern "C"
