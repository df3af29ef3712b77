// Set-up of the stand-in host (C++ interface for programs and tests; not a host routine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace host {

struct HostConfig {
  std::size_t memoryBytes = std::size_t{1} << 29;  // address space of the region R (512 MiB)
  bool echo = false;                               // also write every log entry to stderr
  I4 extvs = 0;                                    // answer of extvs (5: 80-column dumps)
  I4 operatorLimit = 16;                           // oper calls before the process is stopped
  std::optional<R8> tol[25];                       // TOL(k) overrides, k = 1..24
};

// Sets the host up with a configuration.  Called by the host itself at load time with the
// default configuration; a later call re-initialises the blocks and empties the host.
void init(const HostConfig& config = {});
// True once init has placed the region R.
extern bool placed;
// Sets the host up with the default configuration unless it already is; inline, as the
// host's busiest entries call it.
inline void ensureInit() {
  if (!placed) [[unlikely]]
    init(HostConfig{});
}
// Returns the host to its state right after init: every table, area and stack freed,
// the blocks cleared to their initial values, the logs emptied, the injectors disarmed.
void reset();
const HostConfig& config();

// Process-global scratch words for trailing optional outputs; nothing reads them.
I4& scratchI4();
R8& scratchR8();

// The region R and the image whose statics serve as table bases.
std::uintptr_t regionStart();
std::size_t regionBytes();
std::uintptr_t anchorImageStart();
std::uintptr_t anchorImageEnd();

}  // namespace host
