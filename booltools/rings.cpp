// Rings of coincident points and chains of edges: joining two rings, taking a vertex out of
// its ring, the vertex of an edge at a point, and membership of a ring or chain.

#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "booltools/walks.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

using bt::fail;

// Follows a ring or chain from x0 by `link` looking for b; 0 ends an open chain, coming back
// to x0 a closed one.  -1 when a link leaves 1..count or the walk outlasts the table.
template <class Link>
I4 chainHolds(I4 x0, I4 b, I4 count, Link link) {
  I4 x = x0;
  for (I4 steps = 0; x != 0; ++steps) {
    if (x < 0 || x > count || steps >= count) return -1;
    if (x == b) return 1;
    x = link(x);
    if (x == x0) return 0;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 isbchs(cI p1, cI p2, I ier) {
  const I4 a = p1, b = p2;
  ier = 0;
  const I4 stage = !wb::exists(Entity::PNT, a)                   ? 1
                   : !wb::exists(Entity::PNT, b)                 ? 2
                   : !wb::exists(Entity::ARE, wb::pnt(a).I4PARE) ? 3
                   : !wb::exists(Entity::ARE, wb::pnt(b).I4PARE) ? 4
                                                                 : 0;
  if (stage != 0) return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(stage, ier::kIndexOutOfRange), "ISBCHS  ");
  // Both rings must close before their links are exchanged; a vertex whose link is 0 is a
  // ring of one.
  for (const I4 p : {a, b}) {
    if (wb::pnt(p).I4PEQU == 0) continue;
    const bt::WalkEnd end = bt::walkRing(p, [&](I4 m) { return p != a || m != b; });
    if (end == bt::WalkEnd::Stopped) return 0;  // already one ring
    if (end != bt::WalkEnd::Done)
      return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(5, ier::kIndexOutOfRange), "ISBCHS  ");
  }
  if (a == b) return 0;
  PntRecord& x = wb::pnt(a);
  PntRecord& y = wb::pnt(b);
  const I4 nextA = x.I4PEQU == 0 ? a : x.I4PEQU;
  const I4 nextB = y.I4PEQU == 0 ? b : y.I4PEQU;
  x.I4PEQU = nextB;
  y.I4PEQU = nextA;
  return 0;
}

I4 isbdcs(cI p, I ier) {
  const I4 v = p;
  ier = 0;
  if (!wb::exists(Entity::PNT, v))
    return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(1, ier::kIndexOutOfRange), "ISBDCS  ");
  const I4 next = wb::pnt(v).I4PEQU;
  if (next == v || next == 0) return 0;
  // The member before v, or the end of an open chain; nothing changes on a broken ring.
  I4 before = 0;
  const bt::WalkEnd end = bt::walkRing(v, [&](I4 m) {
    before = m;
    const I4 link = wb::pnt(m).I4PEQU;
    return link != v && link != 0;
  });
  if (end == bt::WalkEnd::Broken || before == 0)
    return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(2, ier::kIndexOutOfRange), "ISBDCS  ");
  wb::pnt(before).I4PEQU = next;
  wb::pnt(v).I4PEQU = v;
  return 0;
}

I4 istseq(cI p, cI e, I q, I ier) {
  const I4 v = p, edge = e;
  q = 0;
  ier = 0;
  if (!wb::exists(Entity::PNT, v))
    return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(2, ier::kIndexOutOfRange), "ISTSEQ  ");
  // Walks v's ring for the first member that match() accepts; a member linked to itself
  // (a ring that does not lead back to v) or a broken ring ends the search.
  auto search = [&](auto match) {
    I4 found = 0;
    bool spoilt = false;
    const bt::WalkEnd end = bt::walkRing(v, [&](I4 m) {
      if (match(m)) {
        found = m;
        return false;
      }
      spoilt = wb::pnt(m).I4PEQU == m;
      return !spoilt;
    });
    return end == bt::WalkEnd::Stopped && !spoilt ? found : (end == bt::WalkEnd::Done ? 0 : -1);
  };
  const I4 own = wb::pnt(v).I4PARE;
  if (wb::exists(Entity::ARE, own) && wb::are(own).I4AJUM == edge && wb::exists(Entity::ARE, edge)) {
    const I4 candidate = v == wb::are(own).I4AEX1   ? wb::are(edge).I4AEX1
                         : v == wb::are(own).I4AEX2 ? wb::are(edge).I4AEX2
                                                    : 0;
    if (candidate > 0) {
      const I4 found = search([&](I4 m) { return m == candidate; });
      if (found > 0) {
        q = found;
        return 0;
      }
      if (found < 0) return fail(ier, 4, trace::stepHundred(1, 4), "ISTSEQ  ");
    }
  }
  const I4 found = search([&](I4 m) { return wb::pnt(m).I4PARE == edge; });
  if (found <= 0) return fail(ier, 4, trace::stepHundred(1, 4), "ISTSEQ  ");
  q = found;
  return 0;
}

I4 istequ(cI submode, cI kind, cI a, cI b, I result, I ier) {
  const I4 k = kind, from = a, wanted = b;
  result = 0;
  ier = 0;
  if (k != 1 && k != 2) return fail(ier, ier::kReadFailed, trace::stepHundred(1, ier::kReadFailed), "ISTEQU;");
  const Entity table = k == 1 ? Entity::PNT : Entity::ARE;
  if (!wb::exists(table, from))
    return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(2, ier::kIndexOutOfRange), "ISTEQU;");
  const bool twins = submode == 1;
  auto link = [&](I4 x) -> I4 {
    if (k == 1) return wb::pnt(x).I4PEQU;
    return twins ? wb::are(x).I4AJUM : wb::are(x).I4AEQU;
  };
  const I4 held = chainHolds(link(from), wanted, wb::table(table).NBX, link);
  if (held < 0) return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(3, ier::kIndexOutOfRange), "ISTEQU;");
  result = held;
  return 0;
}

}  // extern "C"
