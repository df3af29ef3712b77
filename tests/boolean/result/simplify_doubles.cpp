#include "boolean/result/simplify_doubles.h"

#include "boolean/driver/request.h"
#include "platform/types.h"

namespace resulttest {

std::vector<R8>& repairTolerances() {
  static std::vector<R8> tolerances;
  return tolerances;
}

std::vector<I4>& repairResults() {
  static std::vector<I4> results;
  return results;
}

I4& carryFailure() {
  static I4 failure = 0;
  return failure;
}

I4& phaseFiveFailures() {
  static I4 failures = 0;
  return failures;
}

}  // namespace resulttest

extern "C" {

I4 __real_istfaxt(cI f, cR tol, I status, I ier);
void __real_iss046(cI vol, cI mode, I ier);
void __real_iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes,
                   ResultCounts& counts, cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier);

void __wrap_iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes,
                   ResultCounts& counts, cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier) {
  if (resulttest::phaseFiveFailures() > 0) {
    --resulttest::phaseFiveFailures();
    ier = 36;
    return;
  }
  __real_iss500(list1, count1, list2, count2, code, options, volumes, counts, phase4, standardAttributes, block, ier);
}

I4 __wrap_istfaxt(cI f, cR tol, I status, I ier) {
  resulttest::repairTolerances().push_back(tol);
  const I4 answer = __real_istfaxt(f, tol, status, ier);
  std::vector<I4>& results = resulttest::repairResults();
  if (!results.empty() && ier == 0) {
    status = results.front();
    results.erase(results.begin());
  }
  return answer;
}

void __wrap_iss046(cI vol, cI mode, I ier) {
  if (resulttest::carryFailure() != 0) {
    ier = resulttest::carryFailure();
    return;
  }
  __real_iss046(vol, mode, ier);
}

}  // extern "C"
