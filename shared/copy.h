// Byte copies through the host's crccop, whose byte count is a 32-bit number: a count
// worked out in 64 bits is copied in pieces that each fit it, never cut to 32 bits.
#pragma once

#include <limits>

#include "platform/sysserv.h"
#include "platform/types.h"

namespace work {

// The largest piece handed to crccop: a multiple of 8 bytes below 2^31.
inline constexpr I8 kCopyPiece = std::numeric_limits<I4>::max() & ~I8{7};

// Copies `bytes` bytes from `source` to `destination` (nothing when not positive).  The
// ranges may overlap as crccop allows: the pieces then run from the end when the
// destination lies above the source, so that no piece overwrites bytes still to be copied.
inline void copyBytes(const void* source, I8 bytes, void* destination) {
  if (bytes <= 0) return;
  const auto* from = static_cast<const std::byte*>(source);
  auto* to = static_cast<std::byte*>(destination);
  const I8 pieces = (bytes + kCopyPiece - 1) / kCopyPiece;
  const bool backward = to > from;
  for (I8 k = 0; k < pieces; ++k) {
    const I8 index = backward ? pieces - 1 - k : k;
    const I8 offset = index * kCopyPiece;
    const I8 length = bytes - offset < kCopyPiece ? bytes - offset : kCopyPiece;
    crccop(from + offset, static_cast<I4>(length), to + offset);
  }
}

}  // namespace work
