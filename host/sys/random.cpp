// Random numbers: the Lehmer generator state := state * 16807 mod (2^31 - 1).

#include "host.h"
#include "platform/sysserv.h"

extern "C" {

I4 randu(I seedA, I seedB, R number) {
  host::ensureInit();
  constexpr I8 kModulus = 2147483647;  // 2^31 - 1
  I8 state = I8(seedA) % kModulus;
  if (state <= 0) state = 1;
  state = state * 16807 % kModulus;  // 1 .. 2^31 - 2: the number lies strictly inside (-1, 1)
  seedA = static_cast<I4>(state);
  seedB = static_cast<I4>(state);
  number = 2.0 * static_cast<R8>(state) / static_cast<R8>(kModulus) - 1.0;
  return 0;
}

}  // extern "C"
