// Test hooks of the geometric-element utilities: the display-state store, read and
// seeded by element pointer.  Facilities of the stand-in, not of the library.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace k7gutil::test {

// What the store holds for one element.  An element has an entry once a routine or a
// hook wrote something for it; the entry goes when the element is erased.
struct Entry {
  std::optional<std::array<I4, 3>> firstFamily;  // own visual values 3, 4, 5
  std::optional<I4> secondFamily;                // own visual value 6
  I4 colour = 0;
  I4 isoAttribute = 0, boundaryAttribute = 0;  // facat2, surat2
  I4 isoU = 0, isoV = 0;                       // iso-line counts answered by gralec
  bool shown = true;
  bool highlighted = false;
  bool displayed = false;   // visele
  bool registered = false;  // visreg
};

// The element's entry; nullopt when it has none or is not a live element.
std::optional<Entry> entry(I4 element);
// Live entries.
std::size_t entryCount();

// Seeding, for elements that are live (ignored otherwise).
void setFirstFamily(I4 element, const std::array<I4, 3>& values);
void setSecondFamily(I4 element, I4 value);
void setColour(I4 element, I4 colour);
void setIsoCounts(I4 face, I4 u, I4 v);

// velft's answer in pair[1] (1 at reset: admissible for every type; 2: only types 81, 92,
// 100 and 110).
void setAdmissibility(I4 answer);
// The space reservation records of the last ajodap call (3 words per element).
std::vector<I4> lastReservation();

// Empties the store and the answers above (host::reset does it too).
void reset();

}  // namespace k7gutil::test
