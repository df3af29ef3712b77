// Test hooks of the stand-in host: the ledger of live tables, the allocation injector,
// settable answers and areas inside the host memory.  Facilities of the stand-in, not of
// the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace hosttest {

// ---- allocation injector ----
// The n-th next allocation request (altes, altes8, envget, yutini, yutmnc, zone writes;
// counted from 1) is refused; 0 disarms.  Each request counts, whether new or a resize.
void refuseAllocation(I4 n);
// Requests counted since the last reset or refuseAllocation call.
I4 allocationRequests();
// True once the armed refusal has been given.
bool refusalGiven();

// ---- ledger of live work tables (altes / altes8) ----
struct LiveTable {
  I4 handle;
  std::uintptr_t address;  // first byte of the table
  std::size_t bytes;
};
std::vector<LiveTable> liveTables();
std::size_t liveTableCount();
std::size_t liveUtilityTableCount();
std::size_t liveStackCount();

// ---- memory ----
// A zeroed area of n items of T inside the host memory, for reference areas and caller
// arrays; freed by host::reset.
void* rawArea(std::size_t bytes, std::size_t align);
template <class T>
T* area(std::size_t n) {
  return static_cast<T*>(rawArea(n * sizeof(T), alignof(T) < 8 ? 8 : alignof(T)));
}
// Guard words of the host memory: the handles of damaged blocks (empty when intact).
std::vector<I4> checkMemory();

// ---- settable answers ----
void setTol(I4 k, R8 value);
void setExtvs(I4 value);
void setGiufinReports(bool reports);
void setOperatorLimit(I4 limit);
void setEnsorFlag(bool on);
I4 operatorCalls();

// ---- inspection ----
std::vector<std::int64_t> stackItems(I4 handle);
struct Frame {
  std::string request;  // gmacer bytes 0-7 at the close (or at giufin)
  I4 mode = -1;         // giuclo mode
  bool failed = false;  // giufin was called
  I4 ier = 0;           // IER given to giufin
  std::vector<std::uint8_t> gmacer;  // gmacer bytes 0-31 at giufin
};
std::vector<Frame> frames();
I4 openFrames();
struct NamedArea {
  bool exists = false;
  I4 kind = 0;
  I4 capacity = 0;
  std::uintptr_t address = 0;
};
NamedArea namedArea(const std::string& name);

}  // namespace hosttest
