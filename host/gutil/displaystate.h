// The display-state store of the utilities (host/gutil only): one entry per element
// pointer, outside the host memory.  Pointers are never reused, so an entry whose element
// was erased is dropped the next time it is looked up.
#pragma once

#include "gutiltest.h"
#include "platform/types.h"

namespace k7gutil {

using Entry = test::Entry;

// The entry of a live element, nullptr when it has none or the element is not live.
Entry* findEntry(I4 element);
// The entry of a live element, made empty when it has none; nullptr for any other pointer.
Entry* obtainEntry(I4 element);
void clearEntries();

inline constexpr I4 kBadElement = 27;  // unknown element or bad argument
// velft's answer for attributes 7 to 32 (1 admissible for every type; a test may set 2).
I4 admissibility();
// ajodap's records, kept for the tests.
void noteReservation(I4 count, const I4* records);

}  // namespace k7gutil
