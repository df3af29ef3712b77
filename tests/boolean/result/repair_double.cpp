/*
 * Each call's tolerance is stored before the real repair runs, so a call that then fails is
 * recorded as well.
 */
#include "boolean/result/repair_double.h"

#include "platform/types.h"

namespace resulttest {

std::vector<R8>& repairTolerances() {
  static std::vector<R8> tolerances;
  return tolerances;
}

}  // namespace resulttest

extern "C" {

I4 __real_istfaxt(cI f, cR tol, I status, I ier);

I4 __wrap_istfaxt(cI f, cR tol, I status, I ier) {
  resulttest::repairTolerances().push_back(tol);
  return __real_istfaxt(f, tol, status, ier);
}

}  // extern "C"
