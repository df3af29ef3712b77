// The operand-list Boolean on two volumes (element pointers), as the tests run it: one
// operand each side, the result list in a host area; answers IER and the result volumes.
#pragma once

#include <vector>

#include "boolean/driver/driver.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/growlist.h"

namespace testsupport {

inline I4 sweopeOf(I4 opcode, I4 a, I4 b, std::vector<I4>& results) {
  I4 list1[1] = {hostmodel::num(a)}, list2[1] = {hostmodel::num(b)};
  I4 n1 = 1, n2 = 1, ier = -5;
  I4* result = hosttest::area<I4>(4);
  GrowList header{0, 0, 0, 0, 2};
  sweope(opcode, n1, list1, n2, list2, result, header, ier);
  results.clear();
  for (I4 k = 1; k <= header.count; ++k)
    results.push_back(hostmodel::ptr(growlist::entryAtPosition<I4>(result, header, k)));
  if (header.handle != 0) detes(header.handle);
  return ier;
}

}  // namespace testsupport
