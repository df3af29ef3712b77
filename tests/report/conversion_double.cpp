// The element database's giucnz as seen by this test program: the host's own, unless a
// test arms a failure without a code, which the stand-in host never gives.

#include <dlfcn.h>

#include "platform/cdb.h"
#include "workreport_fixture.h"

namespace rpttest {
bool giucnzFailsWithoutCode = false;
}

extern "C" I4 giucnz(cI number, I pointer, I ier) {
  if (rpttest::giucnzFailsWithoutCode) {
    pointer = 0;
    ier = 0;
    return 1;
  }
  using Giucnz = I4 (*)(cI, I, I);
  static const auto host = reinterpret_cast<Giucnz>(dlsym(RTLD_NEXT, "giucnz"));
  return host(number, pointer, ier);
}
