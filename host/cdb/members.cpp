// Parts and users and the component walks.
//
// Parts are an ordered list of (pointer, kind word); positions count from 1.  Users are the
// reverse relation, one entry per occurrence, in order of use.

#include <algorithm>

#include "cdb/store.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/cdb.h"

using namespace cdb::store;

namespace {

I4 countParts(cI pointer, I count) {
  host::ensureInit();
  const Element* e = live(pointer);
  count = e ? static_cast<I4>(e->parts.size()) : 0;
  return count;
}

I4 partAt(cI pointer, cI position, I part) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e || position < 1 || static_cast<std::size_t>(position) > e->parts.size()) {
    part = 0;
    return 1;
  }
  part = e->parts[static_cast<std::size_t>(position - 1)].pointer;
  return 0;
}

// Position (from 1) of the candidate among the parts after `cursor`; 0 when absent.
I4 search(const Element& e, I4 candidate, I4 cursor) {
  for (std::size_t k = static_cast<std::size_t>(std::max(cursor, 0)); k < e.parts.size(); ++k)
    if (e.parts[k].pointer == candidate) return static_cast<I4>(k + 1);
  return 0;
}

I4 walk(Store& s, cI pointer, cI cursor, I next, I flag, I part) {
  const I4 c = cursor;  // cursor and next may be one variable
  const Element* e = live(s, pointer);
  if (e && c >= 0 && static_cast<std::size_t>(c) < e->parts.size()) {
    const cdb::Part& p = e->parts[static_cast<std::size_t>(c)];
    next = c + 1;
    flag = p.kind;
    part = p.pointer;
    return 0;
  }
  next = -1;
  flag = 0;
  part = 0;
  return 1;
}

// Walks the distinct users (of one resolved type when `filter`) after `cursor`.  A walk that
// passes back the previous answer costs O(1) per step.
I4 nextUser(cI pointer, bool filter, I4 type, cI cursor, I out) {
  host::ensureInit();
  const I4 c = cursor;
  Element* e = live(pointer);
  if (!e) {
    out = 0;
    return 1;
  }
  const std::vector<I4>& users = cachedDistinctUsers(*e);
  std::size_t from = 0;
  if (c != 0) {
    if (e->lastWalk < users.size() && users[e->lastWalk] == c) {
      from = e->lastWalk + 1;
    } else {
      auto it = std::find(users.begin(), users.end(), c);
      if (it == users.end()) {
        out = 0;
        return 1;
      }
      from = static_cast<std::size_t>(it - users.begin()) + 1;
    }
  }
  for (std::size_t k = from; k < users.size(); ++k) {
    if (!filter || resolvedType(users[k]) == type) {
      e->lastWalk = k;
      out = users[k];
      return 0;
    }
  }
  out = 0;
  return 1;
}

}  // namespace

extern "C" {


I4 lectp0(cI pointer, I count) { return countParts(pointer, count); }
I4 lecnpa(cI pointer, I count) { return countParts(pointer, count); }
I4 lecnbp(cI pointer, I count) { return countParts(pointer, count); }

I4 lectp1(cI pointer, I count, I4* list) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e) {
    count = 0;
    return 1;
  }
  if (list == nullptr && !e->parts.empty()) return 1;
  for (std::size_t k = 0; k < e->parts.size(); ++k) list[k] = e->parts[k].pointer;
  count = static_cast<I4>(e->parts.size());
  return 0;
}

I4 lecpa2(cI pointer, cI position, I part) { return partAt(pointer, position, part); }
I4 lecpar(cI pointer, cI position, I part, cI) { return partAt(pointer, position, part); }

I4 lectpi(cI pointer, cI, cI n, I4* table) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e || n < 0 || static_cast<std::size_t>(n) > e->parts.size() || (n > 0 && table == nullptr)) return 1;
  for (I4 k = 0; k < n; ++k) table[k] = e->parts[static_cast<std::size_t>(k)].pointer;
  return 0;
}

I4 lecnup(cI pointer, cI candidate, cI cursor, I position) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e) return 1;
  const I4 found = search(*e, candidate, cursor);
  if (found == 0) return 1;
  position = found;
  return 0;
}

I4 lecnu2(cI pointer, cI candidate, cI, I number) {
  host::ensureInit();
  const Element* e = live(pointer);
  const I4 found = e ? search(*e, candidate, 0) : 0;
  if (found == 0) {
    number = 0;
    return 1;
  }
  number = found;
  return 0;
}

I4 ajopar(cI pointer, cI n, cI kind, const I4* parts, I shift, I threshold, I ier) {
  host::ensureInit();
  Element* e = live(pointer);
  bool ok = e && n >= 0 && (n == 0 || parts != nullptr);
  for (I4 k = 0; ok && k < n; ++k) ok = live(parts[k]) != nullptr;
  if (!ok) {
    hostlog::add(hostlog::Kind::Warning, "AJOPAR", n, pointer, "unknown element or part");
    ier = kUnknown;
    return 2;
  }
  for (I4 k = 0; k < n; ++k) appendPart(*e, cdb::Part{parts[k], kind});
  shift = 0;
  threshold = 0;
  ier = 0;
  return 0;
}

I4 suppar(cI pointer, cI position) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e || position < 1 || static_cast<std::size_t>(position) > e->parts.size()) return 1;
  removePartAt(*e, static_cast<std::size_t>(position - 1));
  return 0;
}

I4 supall(cI pointer) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) return 1;
  while (!e->parts.empty()) removePartAt(*e, e->parts.size() - 1);
  e->support = 0;
  return 0;
}

I4 modpa3(cI curve, cI, cI plane, I, I, I ier) {
  host::ensureInit();
  Element* e = live(curve);
  if (!e || !live(plane) || pointerOf(*e) == plane) {
    ier = kUnknown;
    return 1;
  }
  auto surface = std::find_if(e->parts.begin(), e->parts.end(), [](const cdb::Part& p) {
    const I4 t = resolvedType(p.pointer);
    return t == 4 || t == 5;
  });
  if (surface != e->parts.end()) {
    const I4 old = surface->pointer;
    surface->pointer = plane;
    removeUse(old, curve);
    addUse(plane, curve);
  } else {
    appendPart(*e, cdb::Part{plane, resolvedType(*e) == 248 ? 24 : 0});
  }
  e->support = plane;
  ier = 0;
  return 0;
}

I4 lecnfi(cI pointer, I count) {
  host::ensureInit();
  const Element* e = live(pointer);
  count = e ? static_cast<I4>(e->users.size()) : 0;
  return count;
}

I4 recfil(cI pointer, cI cursor, I child) { return nextUser(pointer, false, 0, cursor, child); }

I4 recfit(cI pointer, cI type, cI cursor, I next) { return nextUser(pointer, true, type, cursor, next); }


I4 lecpas(cI pointer, cI cursor, I next, I flag, I part) {
  Store* s = readyStore;
  if (s == nullptr) [[unlikely]]
    return setUpThen(lecpas, pointer, cursor, next, flag, part);
  return walk(*s, pointer, cursor, next, flag, part);
}
I4 lecpsu(cI pointer, cI cursor, I next, I flag, I part) {
  Store* s = readyStore;
  if (s == nullptr) [[unlikely]]
    return setUpThen(lecpsu, pointer, cursor, next, flag, part);
  return walk(*s, pointer, cursor, next, flag, part);
}

}  // extern "C"
