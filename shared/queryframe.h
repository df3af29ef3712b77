// The element-query frame of the host's commands: the request name in gmacer bytes 0-7,
// the message words by byte position, and the close that lets giufin decide whether a
// failure is reported.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"

namespace qframe {

// gmacer words by byte: the error word of the inner calls, the message kind (or value
// count), its values, two words cleared at the open, the name count and the first name's
// length and text (80 characters).
inline constexpr int kErrorWord = 12, kKind = 16, kValue1 = 20, kValue2 = 24, kValue3 = 28;
inline constexpr int kCleared1 = 68, kNames = 168, kNameLength = 172, kName = 192, kNameField = 80;

inline I4& word(int byte) { return *reinterpret_cast<I4*>(blk::gmacer() + byte); }

// Opens the frame with the 8-character request name; the error, kind and the two further
// words are cleared.
inline void open(std::string_view name) {
  giuope();
  std::memset(blk::gmacer(), ' ', 8);
  std::memcpy(blk::gmacer(), name.data(), std::min<std::size_t>(name.size(), 8));
  for (int byte : {kErrorWord, kKind, kCleared1, kNames}) word(byte) = 0;
}

// A message: its kind (or value count) and up to three values.
inline void message(I4 kind, I4 v1, I4 v2 = 0, I4 v3 = 0) {
  word(kKind) = kind;
  word(kValue1) = v1;
  word(kValue2) = v2;
  word(kValue3) = v3;
}

// One argument name for the message, blank-padded in its field.
inline void argumentName(std::string_view name) {
  word(kNames) = 1;
  word(kNameLength) = I4(name.size());
  char* field = reinterpret_cast<char*>(blk::gmacer() + kName);
  std::memset(field, ' ', kNameField);
  std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), kNameField));
}

// Closes the frame; after a failure the answer is giufin's lowest bit.
inline I4 close(bool ok, I4 ier) {
  if (ok) {
    giuclo(0);
    return 0;
  }
  const I4 reported = giufin(ier);
  giuclo(1);
  return reported & 1;
}

}  // namespace qframe
