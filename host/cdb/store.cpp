// The element store: records, zones, parts and users, rings, definition and erasure, the
// host-internal API (cdb_internal.h) and the store's part of the host reset.

#include "cdb/store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "core/layout.h"
#include "core/memory.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/blocks.h"

namespace cdb::store {

// ---------------------------------------------------------------- lookup

Store& makeState() {
  static Store s;
  madeState = &s;
  return s;
}

void setUp() {
  host::ensureInit();
  readyStore = &state();
}

bool isModel(I4 pointer) {
  const Element* e = live(pointer);
  return e && e->isModel;
}

I4 secondModelWord() { return host::readAt<I4>(D7EreVUDE.ges, host::layout::kGesSecondModel); }
void setSecondModelWord(I4 model) { host::writeAt<I4>(D7EreVUDE.ges, host::layout::kGesSecondModel, model); }
I4 standardsWord() { return host::readAt<I4>(D7EreVUDE.ges, host::layout::kGesStandardsElement); }
void setStandardsWord(I4 element) {
  host::writeAt<I4>(D7EreVUDE.ges, host::layout::kGesStandardsElement, element);
}

// ---------------------------------------------------------------- zones

std::uintptr_t zoneBase() {
  return reinterpret_cast<std::uintptr_t>(D7EreVUDE.data) + std::uintptr_t(D7EreVUDE.decale[8]) * 8;
}

namespace {
std::uintptr_t blockKey(const Zone& z) { return reinterpret_cast<std::uintptr_t>(zoneBytes(z)); }
void unindex(const Zone& z) { state().zoneIndex.erase(blockKey(z)); }
// New blocks mostly lie past every indexed one: the end is tried first.
void index(const Element& e, const Zone& z) { state().zoneIndex.set(blockKey(z), ZoneKey{e.number, z.number}); }
}  // namespace

I4 writeZone(Element& e, I4 zone, I4 length, const void* words, I4& address, bool admit) {
  if (zone < 1 || zone > kMaxZone) return kUnknown;
  if (length <= 0) {
    removeZone(e, zone);
    address = 0;
    return 0;
  }
  if (words == nullptr) return kUnknown;
  const std::size_t bytes = static_cast<std::size_t>(length) * 8;
  if (bytes > host::regionBytes()) return kMemory;
  Zone* z = findZone(e, zone);
  const void* source = words;
  // A zone that must grow may move: the source (which may be the zone itself) is copied
  // before anything moves.  A new block moves nothing, so a new zone's source is read in
  // place.
  std::array<std::uint64_t, 64> small;
  std::vector<std::uint64_t> large;
  if (z == nullptr || length > z->capacity) {
    if (z != nullptr) {
      std::uint64_t* copy = small.data();
      if (static_cast<std::size_t>(length) > small.size()) {
        large.resize(static_cast<std::size_t>(length));
        copy = large.data();
      }
      std::memcpy(copy, words, bytes);
      source = copy;
    }
    if (admit && !host::mem::admitRequest()) return kMemory;
    const std::uintptr_t base = zoneBase();
    if (z != nullptr) {
      const std::uintptr_t before = blockKey(*z);
      const bool resized = host::mem::resize(z->handle, base, 8, bytes);
      if (!resized) return kMemory;
      z->bytes = host::mem::address(z->handle);
      if (blockKey(*z) != before) {
        state().zoneIndex.erase(before);
        index(e, *z);
      }
      z->capacity = length;
    } else {
      std::byte* at = nullptr;
      const I4 handle = host::mem::allocate(host::mem::Use::Zone, base, 8, bytes, &at);
      if (handle == 0) return kMemory;
      e.zones.push_back(Zone{zone, handle, 0, 0, length, at});
      z = &e.zones.back();
      index(e, *z);
    }
    z->address = host::mem::positionAt(z->bytes, base, 8);
  }
  std::byte* at = zoneBytes(*z);
  std::memmove(at, source, bytes);
  if (length < z->capacity) std::memset(at + bytes, 0, static_cast<std::size_t>(z->capacity - length) * 8);
  z->length = length;
  address = z->address;
  return 0;
}

void removeZone(Element& e, I4 zone) {
  for (auto it = e.zones.begin(); it != e.zones.end(); ++it) {
    if (it->number == zone) {
      unindex(*it);
      host::mem::release(it->handle);
      e.zones.erase(it);
      return;
    }
  }
}

void releaseZones(Element& e) {
  for (const Zone& z : e.zones) {
    unindex(z);
    host::mem::release(z.handle);
  }
  e.zones.clear();
}

// ---------------------------------------------------------------- parts and users

void addUse(I4 part, I4 user) {
  if (Element* p = live(part)) {
    p->users.push_back(user);
    usersChanged(*p);
  }
}

void removeUse(I4 part, I4 user) {
  Element* p = live(part);
  if (!p) return;
  for (std::size_t i = p->users.size(); i-- > 0;) {
    if (p->users[i] == user) {
      p->users.erase(p->users.begin() + static_cast<std::ptrdiff_t>(i));
      usersChanged(*p);
      return;
    }
  }
}

void appendPart(Element& e, Part p) {
  e.parts.push_back(p);
  addUse(p.pointer, pointerOf(e));
}

void removePartAt(Element& e, std::size_t index) {
  const I4 part = e.parts[index].pointer;
  e.parts.erase(e.parts.begin() + static_cast<std::ptrdiff_t>(index));
  removeUse(part, pointerOf(e));
  if (e.support == part &&
      std::none_of(e.parts.begin(), e.parts.end(), [&](const Part& q) { return q.pointer == part; }))
    e.support = 0;
}

std::vector<I4> distinctUsers(const Element& e) {
  std::vector<I4> out;
  std::unordered_set<I4> seen;
  for (I4 u : e.users)
    if (seen.insert(u).second) out.push_back(u);
  return out;
}

const std::vector<I4>& cachedDistinctUsers(Element& e) {
  if (!e.distinctValid) {
    e.distinct = distinctUsers(e);
    e.distinctValid = true;
    e.lastWalk = 0;
  }
  return e.distinct;
}

// ---------------------------------------------------------------- rings

RingLink* ringOf(Element& e, I4 link) {
  for (RingLink& r : e.rings)
    if (r.link == link) return &r;
  return nullptr;
}

namespace {
RingLink& linkOf(I4 pointer, I4 link) { return *ringOf(*live(pointer), link); }
}  // namespace

std::vector<I4> ringMembers(I4 link, I4 element) {
  std::vector<I4> out;
  forEachMember(link, element, [&](I4 m) { out.push_back(m); });
  return out;
}

I4 ringSize(I4 link, I4 element) {
  I4 n = 0;
  forEachMember(link, element, [&](I4) { ++n; });
  return n;
}

I4 join(I4 link, I4 element, I4 place) {
  Element* e = live(element);
  Element* p = live(place);
  if (!e || !p || element == place) return 1;
  RingLink* re = ringOf(*e, link);
  RingLink* rp = ringOf(*p, link);
  if (re && rp && re->id == rp->id) return 0;
  I4 id, predP;
  if (rp) {
    id = rp->id;
    predP = rp->prev;
  } else {
    id = state().nextRingId++;
    p->rings.push_back(RingLink{link, place, place, id});
    predP = place;
  }
  if (!re) {
    e->rings.push_back(RingLink{link, element, element, id});
  }
  // RE from E, in its order, into the ring id; the last of it goes before P
  I4 lastE = element;
  forEachMember(link, element, [&](I4 m) {
    linkOf(m, link).id = id;
    lastE = m;
  });
  linkOf(predP, link).next = element;
  linkOf(element, link).prev = predP;
  linkOf(lastE, link).next = place;
  linkOf(place, link).prev = lastE;
  return 0;
}

I4 leave(I4 link, I4 element) {
  Element* e = live(element);
  if (!e) return 1;
  RingLink* r = ringOf(*e, link);
  if (!r) return 1;
  const I4 prev = r->prev, next = r->next;
  e->rings.erase(e->rings.begin() + (r - e->rings.data()));
  if (prev == next) {  // a ring of two: the other member is left alone
    Element* other = live(prev);
    if (RingLink* ro = ringOf(*other, link)) other->rings.erase(other->rings.begin() + (ro - other->rings.data()));
  } else {
    linkOf(prev, link).next = next;
    linkOf(next, link).prev = prev;
  }
  return 0;
}

// ---------------------------------------------------------------- definition and erasure

bool admitDefinition() {
  Store& s = state();
  ++s.definitionRequests;
  return s.refuseDefinitionAt == 0 || s.definitionRequests != s.refuseDefinitionAt;
}

I4 define(const NewElement& request, I4& ier, const DefineOptions& o) {
  Store& s = state();
  ier = 0;
  if (o.countDefinition && !admitDefinition()) {
    ier = kMemory;
    return 0;
  }
  I4 model = request.model;
  if (model != 0) {
    if (!isModel(model)) {
      ier = kUnknown;
      return 0;
    }
  } else {
    model = request.type == 4 && request.subtype == 24 ? secondModelWord() : host::currentModel();
  }
  auto skipped = [&](const Part& p) { return p.pointer == 0 && o.skipNullParts; };
  std::size_t partCount = 0;
  for (const Part& p : request.parts) {
    if (skipped(p)) continue;
    if (!live(p.pointer)) {
      ier = kUnknown;
      return 0;
    }
    ++partCount;
  }
  if (request.support != 0 && !live(request.support)) {
    ier = kUnknown;
    return 0;
  }
  const bool supportPart = request.support != 0 && o.appendSupport;
  for (const auto& [number, words] : request.zones) {
    if (number < 1 || number > kMaxZone) {
      ier = kUnknown;
      return 0;
    }
  }

  const I4 number = static_cast<I4>(s.elements.size());
  if (number >= std::numeric_limits<I4>::max() - kPointerBase) {
    ier = kMemory;
    return 0;
  }
  s.elements.emplace_back();
  Element& e = s.elements.back();
  e.number = number;
  e.type = request.type;
  e.subtype = request.subtype;
  e.model = model;
  e.zones.reserve(request.zones.size());
  for (const auto& [zoneNumber, words] : request.zones) {
    I4 address = 0;
    const I4 zier =
        writeZone(e, zoneNumber, static_cast<I4>(words.size()), words.data(), address, o.admit);
    if (zier != 0) {
      releaseZones(e);
      s.elements.pop_back();  // the number was never handed out
      ier = zier;
      return 0;
    }
  }
  const I4 self = pointerOf(e);
  e.parts.reserve(partCount + (supportPart ? 1 : 0));
  for (const Part& p : request.parts)
    if (!skipped(p)) appendPart(e, p);
  if (supportPart) appendPart(e, Part{request.support, request.supportKind});
  e.support = request.support;
  e.temporary = e.overlay = request.temporary;
  e.mayServePermanent = !request.temporary;
  e.ghost = s.ghostMode;
  e.isModel = request.type == 0 && (request.subtype == 0 || request.subtype == 46);
  return self;
}

I4 geometricElementOf(I4 pointer) {
  I4 found = 0;
  forEachMember(122, pointer, [&](I4 m) {
    if (found != 0 || m == pointer) return;
    const I4 t = resolvedType(m);
    if (t == 246 || t == 247 || t == 248) found = m;
  });
  return found;
}

void erase(I4 pointer, bool detachUsers) {
  Element* e = live(pointer);
  if (!e) return;
  if (detachUsers) {
    for (I4 u : distinctUsers(*e)) {
      Element* ue = live(u);
      if (!ue) continue;
      ue->parts.eraseIf([&](const Part& q) { return q.pointer == pointer; });
      if (ue->support == pointer) ue->support = 0;
    }
    e->users.clear();
    usersChanged(*e);
  }
  while (!e->rings.empty()) leave(e->rings.front().link, pointer);
  for (const Part& p : e->parts) removeUse(p.pointer, pointer);
  e->parts.clear();
  e->support = 0;
  e->synonym = 0;
  releaseZones(*e);
  e->erased = true;
  e->eraseMark = false;
}

// ---------------------------------------------------------------- text helpers

std::string text(cT chars, I4 length) {
  if (chars == nullptr || length <= 0) return {};
  return std::string(chars, static_cast<std::size_t>(length));
}

void writeBlankPadded(void* out, I4 length, std::string_view value) {
  if (out == nullptr || length <= 0) return;
  auto* o = static_cast<char*>(out);
  const std::size_t n = static_cast<std::size_t>(length);
  for (std::size_t i = 0; i < n; ++i) o[i] = i < value.size() ? value[i] : ' ';
}

}  // namespace cdb::store

// ---------------------------------------------------------------- host-internal API

namespace cdb {

using namespace store;

I4 create(const NewElement& element, I4& ier) {
  host::ensureInit();
  return define(element, ier);
}

I4 createTelling(const NewElement& element, I4& ier) {
  host::ensureInit();
  if (!admitDefinition()) {
    ier = kDefinitionRefused;
    return 0;
  }
  DefineOptions options;
  options.countDefinition = false;  // counted above
  return define(element, ier, options);
}

I4 joinRing(I4 link, I4 element, I4 place) {
  host::ensureInit();
  return join(link, element, place);
}

void setSynonym(I4 element, I4 synonym) {
  if (Element* e = live(element)) e->synonym = synonym;
}

void setFlags(I4 element, bool temporary, bool overlay, bool ghost, bool mayServePermanent) {
  if (Element* e = live(element)) {
    e->temporary = temporary;
    e->overlay = overlay;
    e->ghost = ghost;
    e->mayServePermanent = mayServePermanent;
  }
}

Flags flags(I4 element) {
  const Element* e = live(element);
  if (!e) return Flags{false, false, false, false, false};
  return Flags{true, e->temporary, e->overlay, e->ghost, e->mayServePermanent};
}

bool ghostMode() { return state().ghostMode; }
void setGhostMode(bool on) { state().ghostMode = on; }

I4 replacePart(I4 element, I4 position, I4 newPart) {
  Element* e = live(element);
  if (!e || position < 1 || static_cast<std::size_t>(position) > e->parts.size() || !live(newPart))
    return kUnknown;
  Part& slot = e->parts[static_cast<std::size_t>(position - 1)];
  const I4 old = slot.pointer;
  slot.pointer = newPart;
  removeUse(old, element);
  addUse(newPart, element);
  if (e->support == old &&
      std::none_of(e->parts.begin(), e->parts.end(), [&](const Part& q) { return q.pointer == old; }))
    e->support = newPart;
  return 0;
}

void setIdentifier(I4 element, std::string_view identifier) {
  if (Element* e = live(element)) e->identifier = std::string(identifier.substr(0, kIdentifierChars));
}

std::byte* zone(I4 element, I4 zoneNumber, I4& lengthWords) {
  lengthWords = 0;
  Element* e = live(element);
  if (!e) return nullptr;
  Zone* z = findZone(*e, zoneNumber);
  if (!z) return nullptr;
  lengthWords = z->length;
  return zoneBytes(*z);
}

std::optional<ZoneOwner> zoneOwning(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  const ZoneIndex::Entry* it = state().zoneIndex.atOrBelow(a);
  if (it == nullptr) return std::nullopt;
  Element* e = live(kPointerBase + it->owner.element);
  if (!e) return std::nullopt;
  const Zone* z = findZone(*e, it->owner.zone);
  if (!z || z->length <= 0 || blockKey(*z) != it->key) return std::nullopt;
  if (a >= it->key + std::uintptr_t(z->length) * 8) return std::nullopt;
  return ZoneOwner{pointerOf(*e), z->number};
}

std::size_t elementSlots() {
  const auto& el = state().elements;
  return el.empty() ? 0 : el.size() - 1;
}

I4 pointerOfSlot(std::size_t number) {
  const auto& el = state().elements;
  if (number == 0 || number >= el.size() || el[number].erased) return 0;
  return kPointerBase + static_cast<I4>(number);
}

}  // namespace cdb

// ---------------------------------------------------------------- reset

namespace host {

void resetStore() {
  using namespace cdb::store;
  Store& s = state();
  for (Element& e : s.elements) releaseZones(e);  // normally released with the whole heap already
  // The records' room is kept for the next ones: a store filled again moves no record until
  // it outgrows the last.
  std::vector<Element> kept = std::move(s.elements);
  kept.clear();
  s = Store{};
  s.elements = std::move(kept);
  s.elements.emplace_back();
  const DefineOptions internal{false, false, true, false};
  I4 ier = 0;
  auto makeModel = [&](I4 subtype) {
    cdb::NewElement m;
    m.type = 0;
    m.subtype = subtype;
    const I4 p = define(m, ier, internal);
    if (Element* e = live(p)) {
      e->model = p;
      e->isModel = true;
    }
    return p;
  };
  s.firstModel = makeModel(0);
  setCurrentModel(s.firstModel);
  s.secondModel = makeModel(0);
  setSecondModelWord(s.secondModel);
  // The standards element: zone 46 word 1 holds 4 at bytes 6-7 (no text zone, no iso curves).
  cdb::NewElement st;
  st.type = 0;
  st.subtype = 2;
  st.model = s.firstModel;
  st.zones.push_back({46, {std::uint64_t{4} << 48, 0}});
  s.standards = define(st, ier, internal);
  setStandardsWord(s.standards);
  readyStore = &s;  // the host is placed before its store is reset
}

}  // namespace host
