// The smallest host program: two boxes of the stand-in host's element database united by the
// operand-list Boolean; answers 0 when the union is one solid.

#include <cstdio>

#include "boolean/driver/driver.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/growlist.h"

int main() {
  host::init();
  const auto a = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto b = hostmodel::box({5, 5, 5}, {15, 15, 15});
  I4 na = 0, nb = 0, ier = 0;
  giurec(a.volume, na, ier);
  giurec(b.volume, nb, ier);
  I4 list1[1] = {na}, list2[1] = {nb}, count1 = 1, count2 = 1, opcode = 1;
  I4* result = hosttest::area<I4>(1);
  GrowList header{};
  const I4 answer = sweope(opcode, count1, list1, count2, list2, result, header, ier);
  std::printf("union of two boxes: sweope %d, IER %d, %d result element(s)\n", answer, ier, header.count);
  const bool one = answer == 0 && header.count == 1;
  if (header.handle != 0) detes(header.handle);
  return one ? 0 : 1;
}
