#include "boolean/result/simplify_doubles.h"

#include "platform/types.h"

namespace resulttest {

std::vector<R8>& repairTolerances() {
  static std::vector<R8> tolerances;
  return tolerances;
}

I4& carryFailure() {
  static I4 failure = 0;
  return failure;
}

}  // namespace resulttest

extern "C" {

I4 __real_istfaxt(cI f, cR tol, I status, I ier);
void __real_iss046(cI vol, cI mode, I ier);

I4 __wrap_istfaxt(cI f, cR tol, I status, I ier) {
  resulttest::repairTolerances().push_back(tol);
  return __real_istfaxt(f, tol, status, ier);
}

void __wrap_iss046(cI vol, cI mode, I ier) {
  if (resulttest::carryFailure() != 0) {
    ier = resulttest::carryFailure();
    return;
  }
  __real_iss046(vol, mode, ier);
}

}  // extern "C"
