// The host's log of traces, messages and events.

#include <cstdio>

#include "host.h"
#include "hostlog.h"

namespace hostlog {
namespace {

// Appends entries to one vector, built on first use, which grows until clear empties it; the
// counts and last scan that vector on each call.
std::vector<Entry>& log() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Trace: return "Trace";
    case Kind::Value: return "Value";
    case Kind::Graphic: return "Graphic";
    case Kind::Entry: return "Entry";
    case Kind::Verify: return "Verify";
    case Kind::Operator: return "Operator";
    case Kind::Callback: return "Callback";
    case Kind::Frame: return "Frame";
    case Kind::Warning: return "Warning";
  }
  // Reached only by a value that matches no case above.
  return "?";
}

const std::vector<Entry>& entries() { return log(); }
void clear() { log().clear(); }

// The whole text must match: "ab" does not count for "a".
std::size_t count(Kind kind, std::string_view text) {
  std::size_t n = 0;
  for (const Entry& e : log()) n += e.kind == kind && e.text == text;
  return n;
}

std::size_t count(Kind kind) {
  std::size_t n = 0;
  for (const Entry& e : log()) n += e.kind == kind;
  return n;
}

// Walks from the newest entry back; the pointer goes into the vector, so a later add or clear can
// invalidate it.
const Entry* last(Kind kind) {
  for (auto it = log().rbegin(); it != log().rend(); ++it)
    if (it->kind == kind) return &*it;
  return nullptr;
}

void add(Kind kind, std::string_view routine, I4 code, I4 element, std::string_view text) {
  log().push_back(Entry{kind, std::string(routine), code, element, std::string(text)});
  if (host::config().echo) {
    // The views need not end in a null byte, so each is printed with its length as precision.
    std::fprintf(stderr, "host %s %.*s code=%d element=%d \"%.*s\"\n", kindName(kind), int(routine.size()),
                 routine.data(), code, element, int(text.size()), text.data());
  }
}

}  // namespace hostlog
