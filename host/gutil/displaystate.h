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

}  // namespace k7gutil
