// crccop as this test program sees it: the host's own, unless a test records the calls
// instead (nothing is then copied).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

namespace sharedtest {

struct CopyCall {
  const std::byte* source;
  I4 bytes;
  std::byte* destination;
};

// Non-null: every call is appended here and copies nothing.
extern std::vector<CopyCall>* recordedCopies;

}  // namespace sharedtest
