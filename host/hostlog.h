// The host's log of traces, messages and notable events (test interface).
// The host writes nothing to standard output; with HostConfig::echo or HOST_ECHO=1 every
// entry is also written to standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace hostlog {

enum class Kind { Trace, Value, Graphic, Entry, Verify, Operator, Callback, Frame, Warning };

struct Entry {
  Kind kind;
  std::string routine;  // host routine that logged it
  I4 code = 0;          // trace code, value, mode ...
  I4 element = 0;       // element pointer where one applies
  std::string text;     // the text exactly as passed, cut at its length
};

const std::vector<Entry>& entries();
void clear();
std::size_t count(Kind kind, std::string_view text);
std::size_t count(Kind kind);
// The newest entry of a kind, or nullptr.
const Entry* last(Kind kind);

// Host-internal: appends an entry.
void add(Kind kind, std::string_view routine, I4 code, I4 element, std::string_view text);
const char* kindName(Kind kind);

}  // namespace hostlog
