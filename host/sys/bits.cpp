// One bit of a byte as a logical.

#include "platform/sysserv.h"

extern "C" {

I4 b1test(cV byte, cI bit) {
  if (byte == nullptr || bit < 0 || bit > 7) return kLogicalFalse;
  const unsigned value = *static_cast<const unsigned char*>(byte);
  return ((value >> bit) & 1u) != 0 ? kLogicalTrue : kLogicalFalse;
}

}  // extern "C"
