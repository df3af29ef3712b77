// Traces and operator messages: logged, never shown; nobody waits.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/sysserv.h"

namespace {

// The length alone bounds the view, so the name needs no terminating zero. A null name or a length
// of zero or less gives an empty view, which lets the routines below pass their arguments on
// unchecked. The view borrows the caller's characters and must not outlive them.
std::string_view text(cT name, cI length) {
  if (name == nullptr || length <= 0) return {};
  return {name, static_cast<std::size_t>(length)};
}

}  // namespace

extern "C" {

void bftier(cI code, cT name, cI length) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Trace, "BFTIER", code, 0, text(name, length));
}

void bftival(cI value, cT name, cI length) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Value, "BFTIVAL", value, 0, text(name, length));
}

// The element goes into the log's second number and the first stays 0, the reverse of bftier and
// bftival.
void bftigra(cI element, cT name, cI length) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Graphic, "BFTIGRA", 0, element, text(name, length));
}

void alleta(cT name, cI length) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Entry, "ALLETA", 0, 0, text(name, length));
}

void msgl1(cT name, cI length) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Operator, "MSGL1", 0, 0, text(name, length));
}

void msgl2(cT name, cI length) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Operator, "MSGL2", 0, 0, text(name, length));
}

// A caller that reruns after each wait would loop for ever without an operator: past the
// limit the process is stopped.
void oper() {
  host::ensureInit();
  host::ServiceState& s = host::services();
  // The count rises before the test: with a limit of 3, calls 1 to 3 return and the fourth stops
  // the process.
  ++s.operatorCalls;
  hostlog::add(hostlog::Kind::Operator, "OPER", s.operatorCalls, 0, {});
  if (s.operatorCalls > s.operatorLimit) {
    hostlog::add(hostlog::Kind::Warning, "OPER", s.operatorCalls, 0, "operator wait limit reached");
    // std::abort runs no destructors or exit handlers, so the message has to be written before it.
    std::fprintf(stderr, "host: oper called %d times without an operator; stopping\n", s.operatorCalls);
    std::abort();
  }
}

// Leaves operatorCalls alone, so it can't bring on the stop that oper makes.
I4 oper1() {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Operator, "OPER1", 0, 0, {});
  return 0;
}

I4 msgnet() {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Operator, "MSGNET", 0, 0, {});
  return 0;
}

}  // extern "C"
