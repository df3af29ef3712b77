// Host-internal C++ interface of the element store, for the sibling stand-in libraries
// (geometry, utilities) and the test-model builder.  Everything they make goes through here
// and obeys the store's rules; the topology library itself never calls it.
#pragma once

#include <optional>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace cdb {

struct Part {
  I4 pointer;
  I4 kind = 0;  // kind word: 0 an ordinary part; 22, 24 ... as the definer gave it
};

struct NewElement {
  I4 type = 0, subtype = 0;
  I4 model = 0;            // 0: CurrentModel; for type 4 / subtype 24: SecondModel
  bool temporary = false;  // true: temporary and overlay
  std::vector<Part> parts;
  I4 support = 0;      // edges (249) and canonical curves (248); also appended as a part
  I4 supportKind = 0;  // kind word of that part: 0 for edges, 24 for canonical curves
  std::vector<std::pair<I4, std::vector<std::uint64_t>>> zones;  // zone number, words
};

// Returns the new element's pointer, 0 on refusal (ier set).
I4 create(const NewElement& element, I4& ier);
// As create, telling the refusals apart: IER 200 when the definition itself is refused
// (refuseDefinitions), 36 when the memory of a zone is, 27 for a bad request.
inline constexpr I4 kDefinitionRefused = 200;
I4 createTelling(const NewElement& element, I4& ier);
// Exactly ajochn: splices the element's ring on link `link` in just before `place`.
I4 joinRing(I4 link, I4 element, I4 place);
void setSynonym(I4 element, I4 synonym);
void setFlags(I4 element, bool temporary, bool overlay, bool ghost, bool mayServePermanent);
struct Flags {
  bool live, temporary, overlay, ghost, mayServePermanent;
};
Flags flags(I4 element);  // all false for 0 and unknown pointers
bool ghostMode();
void setGhostMode(bool on);
// Replaces the part at a position (kind word kept, users updated): 0 ok, 27 unknown.
I4 replacePart(I4 element, I4 position, I4 newPart);
void setIdentifier(I4 element, std::string_view identifier);
// Direct address of a zone's first word and its length in words; nullptr when absent.
std::byte* zone(I4 element, I4 zone, I4& lengthWords);
// The live element (pointer) and zone whose stored words hold the address; nullopt for an
// address no zone holds.  Looked up in an index of the zone blocks, not by a scan.
struct ZoneOwner {
  I4 element;
  I4 zone;
};
std::optional<ZoneOwner> zoneOwning(const void* address);
// Calls f(pointer) for every live element, in creation order.
template <class F>
void forEachLive(F&& f);

// Support of forEachLive.
std::size_t elementSlots();          // numbers 1 .. elementSlots() have been given
I4 pointerOfSlot(std::size_t number);  // 0 when erased or never given

}  // namespace cdb

template <class F>
void cdb::forEachLive(F&& f) {
  const std::size_t n = elementSlots();
  for (std::size_t k = 1; k <= n; ++k)
    if (I4 p = pointerOfSlot(k); p != 0) f(p);
}
