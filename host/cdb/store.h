// Private state of the element store (host/cdb only).
//
// Element records live outside the host memory R, in a vector indexed by element number;
// only the description zones live in R (blocks of the allocator, use Zone).  Pointers are
// 1 000 000 + number.  Rings are doubly linked lists kept per element and link number, each
// ring carrying an id so that "same ring" is answered at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cdb/zoneindex.h"
#include "cdb_internal.h"
#include "core/inlinelist.h"
#include "platform/types.h"

namespace cdb::store {

inline constexpr I4 kPointerBase = 1000000;
inline constexpr I4 kStandardVisual = 0x00020100;  // shown, value 1, colour 0
inline constexpr I4 kIndirection = 232;
inline constexpr I4 kMaxZone = 255;
inline constexpr std::size_t kIdentifierChars = 72;

// Host failure codes.
inline constexpr I4 kErased = 3;
inline constexpr I4 kUsed = 22;
inline constexpr I4 kUnknown = 27;
inline constexpr I4 kMemory = 36;

struct Zone {
  I4 number;    // 1..255
  I4 handle;    // allocator block
  I4 address;   // adres1's answer: word 1 at data word decale[8] + address
  I4 length;    // words
  I4 capacity;  // words the block holds
  std::byte* bytes;  // the block's first byte, kept with every move of the block
};

struct RingLink {
  I4 link;
  I4 prev, next;  // neighbours (never the element itself: a ring has at least two members)
  I4 id;          // same id = same ring
};

// Records are whole cache lines (512 bytes: a record's offset from its number is a shift).
struct alignas(64) Element {
  I4 number = 0;
  I4 type = 0, subtype = 0;
  I4 model = 0;
  bool erased = false;
  bool isModel = false;
  // Most elements have a few parts, users, rings and zones: they lie in the record.
  host::InlineList<Part, 4> parts;
  host::InlineList<I4, 4> users;  // one entry per occurrence, in order of use
  // Distinct users in order of first use, rebuilt after a change of `users` (recfil walks).
  std::vector<I4> distinct;
  bool distinctValid = false;
  std::size_t lastWalk = 0;  // index in `distinct` of the user recfil answered last
  I4 support = 0;
  I4 synonym = 0;  // recsyn override
  host::InlineList<RingLink, 2> rings;
  host::InlineList<Zone, 4> zones;
  I4 work = 0;
  I4 visual = kStandardVisual;
  I4 level = 0;
  bool temporary = false, overlay = false, ghost = false, mayServePermanent = true;
  bool header = false, eraseMark = false, unmarkable = false;
  std::string identifier;  // empty: "E" + number
  // Model elements.
  I4 geometryModel = 0;  // 0: the model itself
  I4 flagElement = 0;
  // Recorded by defel1, not otherwise used.
  std::vector<I4> linkKinds;
  std::string text;
};

struct Store {
  std::vector<Element> elements;  // index = number; [0] unused
  // Every zone block of every element.
  ZoneIndex zoneIndex;
  I4 nextRingId = 1;
  bool ghostMode = false;
  I4 bracketDepth = 0;
  I4 refuseDefinitionAt = 0;  // injector of definitions (0: disarmed)
  I4 definitionRequests = 0;
  I4 placeFailures = 0;
  I4 giutwsState = 0, giutwsFlag = 0;
  I4 firstModel = 0, secondModel = 0, standards = 0;
};
// The store, made on first use (the host sets itself up from a constructor of its own, before
// the statics of other files are made); state() is the test of a made store inline.
Store& makeState();
[[gnu::visibility("hidden")]] inline Store* madeState = nullptr;
inline Store& state() {
  if (madeState == nullptr) [[unlikely]]
    return makeState();
  return *madeState;
}
// The store once the host is placed and the store made: the busiest entries test this one
// word where they would test both.  Set by setUp and by the store's reset.
[[gnu::visibility("hidden")]] inline Store* readyStore = nullptr;
// host::ensureInit, then readyStore set.
void setUp();
// The slow path of a busy entry: sets up, then calls the entry again (which then finds the
// store ready).  Out of line, so that the entry's own path saves no registers for it.
template <class F, class... A>
[[gnu::noinline, gnu::cold]] auto setUpThen(F entry, A&&... args) {
  setUp();
  return entry(std::forward<A>(args)...);
}

// ---- lookup ----
// Record n of the vector, erased elements included, when `known` and n names one; else nullptr.
inline Element* recordAt(Store& s, std::size_t n, bool known) {
  auto& elements = s.elements;
  // The record's offset against the vector's extent in bytes: no division by the record size.
  Element* const first = elements.data();
  const auto extent = reinterpret_cast<std::uintptr_t>(std::to_address(elements.end())) -
                      reinterpret_cast<std::uintptr_t>(first);
  return known && n * sizeof(Element) < extent ? first + n : nullptr;
}
// The record of a pointer, erased elements included; nullptr for 0 and unknown pointers.
inline Element* record(Store& s, I4 pointer) {
  const std::size_t n = static_cast<std::uint32_t>(pointer) - static_cast<std::uint32_t>(kPointerBase);
  return recordAt(s, n, pointer > kPointerBase);
}
inline Element* record(I4 pointer) { return record(state(), pointer); }
// nullptr for 0, unknown and erased pointers.
inline Element* live(Store& s, I4 pointer) {
  Element* e = record(s, pointer);
  return e && !e->erased ? e : nullptr;
}
inline Element* live(I4 pointer) { return live(state(), pointer); }
inline I4 pointerOf(const Element& e) { return kPointerBase + e.number; }
inline I4 resolvedType(const Element& e) { return e.type == kIndirection ? e.subtype : e.type; }  // 232 resolved
inline I4 resolvedType(I4 pointer) {  // 0 when unknown
  const Element* e = live(pointer);
  return e ? resolvedType(*e) : 0;
}
bool isModel(I4 pointer);
inline bool bit0(cL flag) { return (flag & 1) != 0; }
inline I4 logical(bool b) { return b ? kLogicalTrue : kLogicalFalse; }

// ges words.
I4 secondModelWord();
void setSecondModelWord(I4 model);
I4 standardsWord();
void setStandardsWord(I4 element);

// ---- zones ----
inline Zone* findZone(Element& e, I4 zone) {
  for (Zone& z : e.zones)
    if (z.number == zone) return &z;
  return nullptr;
}
std::uintptr_t zoneBase();  // data word decale[8] + 1: where address 1 would start
inline std::byte* zoneBytes(const Zone& z) { return z.bytes; }
// Writes a zone of `length` words read at `words` (a length <= 0 removes it); address := its
// address (0 when removed).  Answers the IER: 0, 27 (bad zone or words), 36 (memory).
// `admit`: the growth passes the allocation injector.
I4 writeZone(Element& e, I4 zone, I4 length, const void* words, I4& address, bool admit = true);
void removeZone(Element& e, I4 zone);
void releaseZones(Element& e);

// ---- parts and users ----
void addUse(I4 part, I4 user);
void removeUse(I4 part, I4 user);  // one occurrence (the latest)
void appendPart(Element& e, Part p);
void removePartAt(Element& e, std::size_t index);  // users updated; support cleared if it was it
std::vector<I4> distinctUsers(const Element& e);
const std::vector<I4>& cachedDistinctUsers(Element& e);
inline void usersChanged(Element& e) { e.distinctValid = false; }

// ---- rings ----
RingLink* ringOf(Element& e, I4 link);
I4 join(I4 link, I4 element, I4 place);  // ajochn
I4 leave(I4 link, I4 element);           // supchn
I4 ringSize(I4 link, I4 element);        // 1 when on no ring
std::vector<I4> ringMembers(I4 link, I4 element);  // from the element, in ring order (itself first)
// Calls f(member) for the members ringMembers gives, in its order, without a list; f may
// change the members' ring ids, not their links.
template <class F>
void forEachMember(I4 link, I4 element, F&& f) {
  Element* e = live(element);
  if (!e) return;
  f(element);
  const RingLink* r = ringOf(*e, link);
  if (!r) return;
  for (I4 c = r->next; c != element; c = ringOf(*live(c), link)->next) f(c);
}

// ---- definition and erasure ----
struct DefineOptions {
  bool countDefinition = true;  // passes the definition injector (refuseDefinitions)
  bool admit = true;            // zone allocations pass the allocation injector
  bool appendSupport = true;    // the support is appended as a part
  bool skipNullParts = false;   // defel1: a part pointer of 0 is skipped
};
I4 define(const NewElement& request, I4& ier, const DefineOptions& options = {});
// Counts one definition request against the definition injector; false when refused.
bool admitDefinition();
// Erases an element.  detachUsers: it is first taken out of its users' parts (supele,
// gieras); otherwise the caller has checked that nothing uses it.
void erase(I4 pointer, bool detachUsers);
// The geometric element (246, 247, 248) on the 122 ring of a line or curve element; 0 none.
I4 geometricElementOf(I4 pointer);

// ---- text helpers ----
std::string text(cT chars, I4 length);
void writeBlankPadded(void* out, I4 length, std::string_view value);

}  // namespace cdb::store
