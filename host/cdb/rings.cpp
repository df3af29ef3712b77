// Chain links and the relations derived from supports and rings.
//
// For each link number an element belongs to at most one ring, a circular list with an
// order.  The walk (lecchn) never answers the element it walks from; ajochn splices the
// element's ring, from the element, just before the place.

#include "cdb/store.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/cdb.h"

using namespace cdb::store;

namespace {

I4 walk(Store& s, cI link, cI pointer, cI cursor, I result, bool loneAnswersItself) {
  const I4 x = pointer, c = cursor;  // cursor and result may be one variable
  Element* e = live(s, x);
  RingLink* r = e ? ringOf(*e, link) : nullptr;
  if (!r) {
    if (e && loneAnswersItself) {
      result = x;
      return 0;
    }
    result = 0;
    return 1;
  }
  I4 next = r->next;
  if (c != 0 && c != x) {
    Element* ce = live(s, c);
    RingLink* rc = ce ? ringOf(*ce, link) : nullptr;
    if (!rc || rc->id != r->id) {
      result = 0;
      return 1;
    }
    next = rc->next;
  }
  if (next == x) {
    result = 0;
    return 1;
  }
  result = next;
  return 0;
}

// The support of an element: its support field; for a face, its first part's.
I4 supportOf(const Element& e) {
  I4 s = e.support;
  if (s == 0 && resolvedType(e) == 6 && !e.parts.empty())
    if (const Element* first = live(e.parts.front().pointer)) s = first->support;
  return live(s) ? s : 0;
}

// The first member after the element, in ring order, that satisfies `want`; 0 when none.
template <class Want>
I4 firstAfter(I4 link, I4 element, Want want) {
  Element* e = live(element);
  RingLink* r = e ? ringOf(*e, link) : nullptr;
  if (!r) return 0;
  for (I4 c = r->next; c != element; c = ringOf(*live(c), link)->next)
    if (want(resolvedType(c))) return c;
  return 0;
}

// recbpl: the first member after the element on its 124 ring that is not an edge.
I4 edgeGeometry(I4 edge) {
  return firstAfter(124, edge, [](I4 t) { return t != 249; });
}

I4 synonymOf(I4 pointer, int depth) {
  const Element* e = live(pointer);
  if (!e) return 0;
  if (e->synonym != 0 && live(e->synonym)) return e->synonym;
  const I4 t = resolvedType(*e);
  if (t == 2 || t == 3) return pointer;
  if (t == 246 || t == 247 || t == 248) return firstAfter(122, pointer, [](I4 mt) { return mt == 2 || mt == 3; });
  if (t == 249 && depth == 0) {
    const I4 g = edgeGeometry(pointer);
    return g ? synonymOf(g, depth + 1) : 0;
  }
  return 0;
}

}  // namespace

extern "C" {


I4 lecchn(cI link, cI pointer, cI cursor, I result) {
  Store* s = readyStore;
  if (s == nullptr) [[unlikely]]
    return setUpThen(lecchn, link, pointer, cursor, result);
  return walk(*s, link, pointer, cursor, result, false);
}
I4 lecchi(cI link, cI pointer, cI cursor, I result) {
  Store* s = readyStore;
  if (s == nullptr) [[unlikely]]
    return setUpThen(lecchi, link, pointer, cursor, result);
  return walk(*s, link, pointer, cursor, result, true);
}

I4 ajochn(cI link, cI element, cI place) {
  host::ensureInit();
  const I4 r = join(link, element, place);
  if (r != 0) hostlog::add(hostlog::Kind::Warning, "AJOCHN", link, element, "unknown element, or element = place");
  return r;
}

I4 modchn(cI link, cI a, cI b) {
  host::ensureInit();
  const I4 x = a, y = b;
  if (!live(x) || !live(y) || x == y) {
    hostlog::add(hostlog::Kind::Warning, "MODCHN", link, x, "unknown element, or a = b");
    return 1;
  }
  if (Element* e = live(x); ringOf(*e, link)) leave(link, x);
  return join(link, x, y);
}

I4 supchn(cI link, cI pointer) {
  host::ensureInit();
  return leave(link, pointer);
}

I4 recchn(cI pointer, cI link) {
  host::ensureInit();
  Element* e = live(pointer);
  RingLink* r = e ? ringOf(*e, link) : nullptr;
  return r ? r->next : 1;
}

I4 nomeci(cI link, cI pointer, I count) {
  host::ensureInit();
  count = ringSize(link, pointer);
  if (count == 0) count = 1;  // an unknown element is on no ring
  return count;
}


I4 recfon(cI pointer, I support, I supportType) {
  host::ensureInit();
  const Element* e = live(pointer);
  const I4 s = e ? supportOf(*e) : 0;
  support = s;
  supportType = s ? resolvedType(s) : 0;
  return s ? 0 : 1;
}

I4 recsyn(cI pointer, I synonym) {
  host::ensureInit();
  synonym = synonymOf(pointer, 0);
  return synonym ? 0 : 1;
}

I4 recbpl(cI edge, I geometry) {
  host::ensureInit();
  geometry = edgeGeometry(edge);
  return geometry ? 0 : 1;
}

I4 lecdpa(cI pointer, cI, cI, I reference) {
  host::ensureInit();
  const Element* e = live(pointer);
  I4 r = 0;
  if (e) {
    const I4 t = resolvedType(*e);
    r = t == 4 || t == 5 ? pointer : supportOf(*e);
  }
  reference = r;
  return r ? 0 : 1;
}

}  // extern "C"
