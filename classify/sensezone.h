// The work zone of a face or edge as searfa leaves it: two 16-bit senses, the first in the
// word's first two bytes (a support's orientation, an edge's sense in its first and second
// face).
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/cdb.h"
#include "platform/types.h"

namespace senses {

struct SenseZone {
  I2 z1, z2;
};
static_assert(sizeof(SenseZone) == 4 && offsetof(SenseZone, z2) == 2);

inline SenseZone readZone(I4 element) {
  I4 word = 0;
  lecztr(element, word);
  SenseZone z{};
  std::memcpy(&z, &word, sizeof z);
  return z;
}

inline void writeZone(I4 element, const SenseZone& z) {
  I4 word = 0;
  std::memcpy(&word, &z, sizeof z);
  const I4 zero = 0;
  modztr(element, zero, word);
}

}  // namespace senses
