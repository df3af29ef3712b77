// Work-zone words, definition, erasure, states and marks, the
// model flag and the modification bracket.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cdb/store.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/cdb.h"

using namespace cdb::store;

namespace {

// Warns when a face's loop table or a volume's boundary record does not count the
// element's parts; the definition goes on.
void checkCounts(I4 pointer, const char* routine) {
  // An element that is not live, is of a type other than 6 or 7, or has no zone 2 passes without a
  // warning, as there is no record to compare.
  Element* e = live(pointer);
  if (!e) return;
  const I4 t = resolvedType(*e);
  if (t != 6 && t != 7) return;
  const Zone* z = findZone(*e, 2);
  if (!z) return;
  // The record is read as 16-bit integers: h[0] is the number of groups and h[1] to h[groups] are
  // their counts. Five groups take 12 bytes and so need 5 / 4 + 1 = 2 words. Without that room no
  // count is read, and the warning carries the sum 0.
  const auto* h = reinterpret_cast<const I2*>(zoneBytes(*z));
  const I4 groups = h[0];
  I8 sum = 0;
  bool fits = groups >= 0 && groups / 4 + 1 <= z->length;
  for (I4 k = 1; fits && k <= groups; ++k) sum += h[k];
  if (!fits || sum != static_cast<I8>(e->parts.size()))
    hostlog::add(hostlog::Kind::Warning, routine, static_cast<I4>(sum), pointer,
                 t == 6 ? "loop table does not count the face's parts"
                        : "boundary record does not count the volume's parts");
}

// Brings the arguments of the three definition calls to one form. The arrays and the record stay
// the caller's and are read during the call. kinds may be null, length counts 8-byte words, and a
// length below 1 means that the element gets no zone.
struct Request {
  I4 model, type, subtype, n;
  const I4* kinds;
  const I4* parts;
  I4 zone, length;
  cV record;
  bool temporary;
  bool skipNullParts;
};

I4 defineFrom(const Request& r, I newElement, I ier, const char* routine) {
  host::ensureInit();
  // One request for every definition made here: its lists keep their blocks from one to the next.
  static cdb::NewElement request;
  // The request outlives the call, so these fields must be set each time; otherwise values from
  // the previous definition would go into this one.
  request.type = r.type;
  request.subtype = r.subtype;
  request.temporary = r.temporary;
  request.support = 0;
  request.supportKind = 0;
  // Admission is asked before the arguments are looked at, so a request that is then refused for a
  // bad argument has already passed through it.
  if (!admitDefinition()) {
    newElement = 0;
    ier = kMemory;
    return 1;
  }
  I4 code = 0;
  if (!isModel(r.model)) code = kUnknown;
  // A null parts array is accepted with n = 0 and refused only when it would be read.
  if (r.n < 0 || (r.n > 0 && r.parts == nullptr)) code = kUnknown;
  // Zone number and record matter only when there are words to store; with a length below 1 they
  // are not examined.
  if (r.length >= 1 && (r.zone < 1 || r.zone > kMaxZone || r.record == nullptr)) code = kUnknown;
  if (code != 0) {
    newElement = 0;
    ier = code;
    hostlog::add(hostlog::Kind::Warning, routine, r.type, r.model, "definition refused: bad model or argument");
    return 1;
  }
  request.model = r.model;
  request.parts.clear();
  // Without a kinds array the parts get kind 0.
  for (I4 k = 0; k < r.n; ++k) request.parts.push_back(cdb::Part{r.parts[k], r.kinds ? r.kinds[k] : 0});
  if (r.length >= 1) {
    request.zones.resize(1);
    request.zones[0].first = r.zone;
    std::vector<std::uint64_t>& words = request.zones[0].second;
    words.resize(static_cast<std::size_t>(r.length));
    std::memcpy(words.data(), r.record, words.size() * 8);  // the record may lie on any byte
  } else {
    request.zones.clear();
  }
  // A canonical curve's or an edge's support is its first surface part.
  DefineOptions options;
  options.countDefinition = false;  // counted above
  options.skipNullParts = r.skipNullParts;
  // define() reports its own failure through ier, so only newElement has to be cleared afterwards.
  const I4 p = define(request, ier, options);
  if (p == 0) {
    newElement = 0;
    return 1;
  }
  // The request went in with support 0, so the choice is made here on the stored parts: with parts
  // of types 2, 5 and 4, in that order, the second becomes the support. Without a part of type 4
  // or 5 the field stays as define() left it.
  if (Element* e = live(p); e && (resolvedType(*e) == 248 || resolvedType(*e) == 249)) {
    for (const cdb::Part& q : e->parts) {
      const I4 qt = resolvedType(q.pointer);
      if (qt == 4 || qt == 5) {
        e->support = q.pointer;
        break;
      }
    }
  }
  checkCounts(p, routine);
  newElement = p;
  return 0;
}

// The erasure of mbueff and mbuef2.
I4 eraseUnused(cI pointer, I ier) {
  host::ensureInit();
  const I4 p = pointer;
  Element* e = live(p);
  if (!e) {
    ier = kUnknown;
    return 1;
  }
  // An element that others still name is refused with kUsed and left as it is, whereas supele()
  // and gieras() erase it all the same.
  if (!e->users.empty()) {
    ier = kUsed;
    return 1;
  }
  const I4 t = resolvedType(*e);
  // The geometric element must be looked up before the erasure, because an erased element keeps no
  // rings through which it could be found.
  const I4 geometry = t == 2 || t == 3 ? geometricElementOf(p) : 0;
  erase(p, false);
  // The geometry goes as well when nothing uses it and no edge, type 249, is on its 124 ring. An
  // edge there still depends on it, so it then stays.
  if (Element* g = live(geometry); g && g->users.empty()) {
    bool carriesEdge = false;
    forEachMember(124, geometry, [&](I4 m) { carriesEdge = carriesEdge || resolvedType(m) == 249; });
    if (!carriesEdge) erase(geometry, false);
  }
  ier = 0;
  return 0;
}

// The flag is passed as a pointer to member, so that leltem(), lelovl() and lelfan() share one
// lookup. An element that is not live answers false.
I4 flagOf(cI pointer, bool Element::*flag) {
  host::ensureInit();
  const Element* e = live(pointer);
  return logical(e && e->*flag);
}

// Stands behind both place() and placet(). No room is set aside: success answers placement 1 and
// second 0. In a forced failure only ier is set, and the two outputs keep the caller's values.
I4 reserve(I placement, I second, I ier) {
  host::ensureInit();
  Store& s = state();
  if (s.placeFailures > 0) {
    --s.placeFailures;
    ier = kMemory;
    return 1;
  }
  placement = 1;
  second = 0;
  ier = 0;
  return 0;
}

// Zeroes the work words of the solid, its parts recursively and their 122 / 124 rings.
void clearWorkWords(I4 solid) {
  // Visited marks by element number, kept from call to call: an element is seen when its
  // mark is this call's epoch, so no call clears a flag per element of the store.
  static std::vector<std::uint32_t> mark;
  static std::uint32_t epoch = 0;
  // When the 32-bit counter wraps to 0, old marks could match a coming epoch, so they are all
  // cleared and counting restarts at 1. Epoch 0 must stay unused because it is the value of an
  // entry that has not been seen.
  if (++epoch == 0) {
    std::fill(mark.begin(), mark.end(), 0u);
    epoch = 1;
  }
  Store& s = state();
  // Marks are indexed by element number, so the list must reach as far as the store before the
  // walk begins. The new entries are 0 and count as unseen.
  if (mark.size() < s.elements.size()) mark.resize(s.elements.size(), 0u);
  // A part already seen is not stacked again (a face's edges share their support and ends).
  auto seen = [&](I4 p) {
    // The element number is the pointer's distance from kPointerBase. The subtraction is unsigned
    // so that it cannot overflow, and the tests that follow reject pointers at or below the base
    // or beyond the marks.
    const std::size_t n = static_cast<std::uint32_t>(p) - static_cast<std::uint32_t>(kPointerBase);
    return p > kPointerBase && n < mark.size() && mark[n] == epoch;
  };
  static std::vector<I4> stack;
  // An explicit stack replaces recursion, so a deep tree of parts does not load the call stack;
  // being static, it also keeps its block between calls.
  stack.assign(1, solid);
  while (!stack.empty()) {
    const I4 p = stack.back();
    stack.pop_back();
    Element* e = live(s, p);
    // A part can be stacked more than once before it is first taken off, so the mark is tested
    // again here.
    if (!e || mark[static_cast<std::size_t>(e->number)] == epoch) continue;
    mark[static_cast<std::size_t>(e->number)] = epoch;
    e->work = 0;
    // Ring members have their work word zeroed but are neither marked nor stacked, so their own
    // parts are not followed from here. The walk ends on its return to p.
    for (I4 link : {122, 124}) {
      const RingLink* r = ringOf(*e, link);
      if (!r) continue;
      for (I4 c = r->next; c != p;) {  // a ring's members are live and on it
        Element* m = live(s, c);
        const RingLink* on = m ? ringOf(*m, link) : nullptr;
        if (!on) break;
        m->work = 0;
        c = on->next;
      }
    }
    for (const cdb::Part& q : e->parts)
      if (!seen(q.pointer)) stack.push_back(q.pointer);
  }
}

}  // namespace

extern "C" {


// A value of 0 may be a real work word or stand for an element that is not live; the return value,
// 0 or 1, tells the two apart.
I4 lecztr(cI pointer, I value) {
  host::ensureInit();
  const Element* e = live(pointer);
  value = e ? e->work : 0;
  return e ? 0 : 1;
}

I4 modztr(cI pointer, cL, cI value) { return modiztr(pointer, value); }

I4 modiztr(cI pointer, cI value) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) return 1;
  e->work = value;
  return 0;
}

// Goes through all slots of the store, erased ones included, where ntzsol() clears just what one
// solid reaches.
void nettoy() {
  host::ensureInit();
  for (Element& e : state().elements) e.work = 0;
}

I4 ntzsol(cI solid) {
  host::ensureInit();
  if (!live(solid)) return 1;
  clearWorkWords(solid);
  return 0;
}


// The three definition calls share defineFrom() and differ in the last two fields of the Request:
// this one sets neither, DEFEL1 skips null parts, and DFTELE makes the element temporary.
I4 defele(cI model, cI type, cI subtype, cI n, const I4* kinds, const I4* parts, cI, cI, cI zone, cI length,
          cV record, I newElement, I ier) {
  return defineFrom(Request{model, type, subtype, n, kinds, parts, zone, length, record, false, false},
                    newElement, ier, "DEFELE");
}

I4 defel1(cI model, cI type, cI subtype, cI nLinkKinds, const I4* linkKinds, cI n, const I4* kinds,
          const I4* parts, cI, V textOrWord, cI zone, cI length, cV record, I newElement, I ier,
          I4 textLength) {
  const I4 r = defineFrom(Request{model, type, subtype, n, kinds, parts, zone, length, record, false, true},
                          newElement, ier, "DEFEL1");
  // Link kinds and text are added after the definition because the Request has no place for them.
  // The lookup relies on defineFrom() returning 0 only for an element it has just defined.
  if (r == 0) {
    Element* e = live(newElement);
    if (linkKinds)
      for (I4 k = 0; k < nLinkKinds; ++k) e->linkKinds.push_back(linkKinds[k]);
    // textOrWord is recorded, never written.
    if (textOrWord && textLength > 0) e->text.assign(static_cast<const char*>(textOrWord), static_cast<std::size_t>(textLength));
  }
  return r;
}

I4 dftele(cI model, cI type, cI subtype, cL, cL, cI n, const I4* kinds, const I4* parts, cI zone, cI length,
          cV record, I newElement, I ier) {
  return defineFrom(Request{model, type, subtype, n, kinds, parts, zone, length, record, true, false},
                    newElement, ier, "DFTELE");
}

I4 place(cI, cI, I placement, I second, I ier) { return reserve(placement, second, ier); }
I4 placet(cI, cI, I placement, I second, I ier) { return reserve(placement, second, ier); }

void tasdat() {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Frame, "TASDAT", 0, 0, "store compacted (no effect)");
}

// The copy names the same parts as the source; the parts themselves are not duplicated. For types
// 2 and 3 the geometric element is copied too and joined to the new element on ring 122, while
// other ring links are not carried over. copy is set only on success.
I4 dupels(cI pointer, cL, I copy, I ier) {
  host::ensureInit();
  const I4 source = pointer;
  auto duplicate = [&](I4 from, I4& code) -> I4 {
    const Element* e = live(from);
    if (!e) {
      code = kUnknown;
      return 0;
    }
    cdb::NewElement request;
    request.type = e->type;
    request.subtype = e->subtype;
    request.parts.assign(e->parts.begin(), e->parts.end());
    for (const Zone& z : e->zones) {
      std::vector<std::uint64_t> words(static_cast<std::size_t>(z.length));
      std::memcpy(words.data(), zoneBytes(z), words.size() * 8);
      request.zones.emplace_back(z.number, std::move(words));
    }
    DefineOptions options;
    options.countDefinition = false;
    const I4 p = define(request, code, options);
    if (p == 0) return 0;
    e = live(from);  // the store may have grown
    Element* d = live(p);
    if (!e || !d) return p;
    // These three were not set in the request, so they are carried over once the new element
    // exists.
    d->support = e->support;
    d->visual = e->visual;
    d->level = e->level;
    return p;
  };
  const Element* e = live(source);
  if (!e) {
    ier = kUnknown;
    return 1;
  }
  const I4 t = resolvedType(*e);
  const I4 geometry = t == 2 || t == 3 ? geometricElementOf(source) : 0;
  I4 code = 0;
  const I4 d = duplicate(source, code);
  if (d == 0) {
    ier = code;
    return 1;
  }
  if (geometry != 0) {
    const I4 g = duplicate(geometry, code);
    if (g == 0) {
      // Takes back the first copy, so that a failure does not leave an element without its
      // geometry in the store.
      erase(d, false);
      ier = code;
      return 1;
    }
    join(122, g, d);
  }
  copy = d;
  ier = 0;
  return 0;
}

I4 ajopl3(cI, cI, I ier) {
  ier = 0;
  return 0;
}


I4 mbueff(cI pointer, I ier) { return eraseUnused(pointer, ier); }
I4 mbuef2(cI pointer, I ier) { return eraseUnused(pointer, ier); }

I4 supele(cI pointer) {
  host::ensureInit();
  const I4 p = pointer;
  Element* e = live(p);
  if (!e) return 1;
  // Users do not prevent the deletion; they are only reported. The warning has to come before
  // erase(), since it takes its count from the element's user list.
  if (!e->users.empty())
    hostlog::add(hostlog::Kind::Warning, "SUPELE", static_cast<I4>(e->users.size()), p,
                 "deleted element was used: removed from its users' parts");
  erase(p, true);
  return 0;
}

// Only sets a mark: the element stays live and keeps its parts, users and zones.
I4 modpos(cI pointer, cT, I ier, cI) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e || e->unmarkable) {
    ier = kUnknown;
    return 1;
  }
  e->eraseMark = true;
  ier = 0;
  return 0;
}

// Uses record(), because live() would not return an erased element. A pointer without a record
// answers false, not erased.
I4 lecefa(cI pointer) {
  host::ensureInit();
  const Element* e = record(pointer);
  return logical(e && e->erased);
}

// Erases the element even if it has users, then drops its geometric element under the same
// conditions as eraseUnused(). word is 0 whatever the outcome, and the return is 1 only when the
// element is not live.
I4 gieras(cT, cI pointer, I word, I4) {
  host::ensureInit();
  const I4 p = pointer;
  Element* e = live(p);
  word = 0;
  if (!e) return 1;
  const I4 t = resolvedType(*e);
  const I4 geometry = t == 2 || t == 3 ? geometricElementOf(p) : 0;
  erase(p, true);
  if (Element* g = live(geometry); g && g->users.empty()) {
    bool carriesEdge = false;
    forEachMember(124, geometry, [&](I4 m) { carriesEdge = carriesEdge || resolvedType(m) == 249; });
    if (!carriesEdge) erase(geometry, false);
  }
  return 0;
}


I4 leltem(cI pointer) { return flagOf(pointer, &Element::temporary); }
I4 lelovl(cI pointer) { return flagOf(pointer, &Element::overlay); }
I4 lelfan(cI pointer) { return flagOf(pointer, &Element::ghost); }

I4 modhea(cI pointer, cL flag) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) return 1;
  e->header = bit0(flag);
  return 0;
}


// The stored pointer counts only while its element is live: after an erasure the answer is
// flagElement 0 and return 1, as if none had been defined.
I4 recfan(cI model, I flagElement) {
  host::ensureInit();
  const Element* m = live(model);
  const I4 f = m && m->isModel && live(m->flagElement) ? m->flagElement : 0;
  flagElement = f;
  return f ? 0 : 1;
}

// A model has one flag element at a time: a live one is handed back with ier 0, and only a missing
// or erased one leads to a new definition, of type 0 and subtype 3. The model itself must be live
// and flagged as a model.
I4 deffan(cI model, I flagElement, I ier) {
  host::ensureInit();
  const I4 m = model;
  const Element* me = live(m);
  if (!me || !me->isModel) {
    ier = kUnknown;
    return 1;
  }
  if (live(me->flagElement)) {
    flagElement = me->flagElement;
    ier = 0;
    return 0;
  }
  cdb::NewElement request;
  request.type = 0;
  request.subtype = 3;
  request.model = m;
  DefineOptions options;
  options.countDefinition = false;
  I4 code = 0;
  const I4 f = define(request, code, options);
  if (f == 0) {
    ier = code;
    return 1;
  }
  if (Element* again = live(m)) again->flagElement = f;  // the store may have grown
  flagElement = f;
  ier = 0;
  return 0;
}

// Brackets nest, and the log carries the depth reached: two openings log 1 and 2, and the two
// closings then log 1 and 0.
void autfon() {
  host::ensureInit();
  const I4 depth = ++state().bracketDepth;
  hostlog::add(hostlog::Kind::Frame, "AUTFON", depth, 0, "modification bracket opened");
}

void autfof() {
  host::ensureInit();
  Store& s = state();
  // A closing without an opening is logged and otherwise ignored, so the depth does not fall below
  // 0 and the next opening still logs 1.
  if (s.bracketDepth == 0) {
    hostlog::add(hostlog::Kind::Warning, "AUTFOF", 0, 0, "no open modification bracket");
    return;
  }
  --s.bracketDepth;
  hostlog::add(hostlog::Kind::Frame, "AUTFOF", s.bracketDepth, 0, "modification bracket closed");
}

}  // extern "C"
