/*
 * Link-time doubles let a test observe, fail or follow up chosen toolkit calls while the rest of
 * the routine runs for real. A test sets the function-local statics in resulttest; each __wrap_
 * function reads them and then either answers by itself or forwards to its __real_ counterpart.
 * Nothing here resets that state between tests, so whatever one test leaves armed acts on the
 * next. With empty hooks, zero failures and empty lists the results are those of the real
 * routines.
 */
#include "boolean/result/simplify_doubles.h"

#include <algorithm>

#include "boolean/driver/request.h"
#include "boolean/result/joinblock.h"
#include "boolean/result/result.h"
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

std::function<void(I4)>& afterMerge() {
  static std::function<void(I4)> hook;
  return hook;
}

std::vector<I4>& repairsPassedOver() {
  static std::vector<I4> faces;
  return faces;
}

std::function<void()>& afterFaceJoins() {
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& beforePhaseFive() {
  static std::function<void()> hook;
  return hook;
}

// Calls for another element are not counted; element 0 matches every call. With nth 2 the first
// match passes, the second fails and sets nth to 0, so later calls pass. The count in seen stays,
// so arming again needs seen set back too.
bool ScriptedFailure::hit(I4 called) {
  if (nth <= 0 || (element != 0 && called != element) || ++seen < nth) return false;
  nth = 0;
  return true;
}

ScriptedFailure& conversionFailure() {
  static ScriptedFailure failure;
  return failure;
}

ScriptedFailure& rewriteFailure() {
  static ScriptedFailure failure;
  return failure;
}

ScriptedFailure& pointEraseFailure() {
  static ScriptedFailure failure;
  return failure;
}

}  // namespace resulttest

extern "C" {

I4 __real_istfaxt(cI f, cR tol, I status, I ier);
void __real_iss046(cI vol, cI mode, I ier);
void __real_iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes,
                   ResultCounts& counts, cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier);

I4 __real_iss503(cI vol, WorkArea* areas, I ier);

I4 __wrap_iss503(cI vol, WorkArea* areas, I ier) {
  const I4 answer = __real_iss503(vol, areas, ier);
  // The hook sees only a successful outcome, after the real routine has finished its changes.
  if (answer == 0 && ier == 0 && resulttest::afterFaceJoins()) resulttest::afterFaceJoins()();
  return answer;
}

void __real_isim04(cI cluster, I newSurface, WorkArea& buffer, I ier);
I4 __real_giucnz(cI number, I pointer, I ier);
I4 __real_isgccz(cI z, cI x1, cI x2, cI e, cI columnOffset, cI rowOffset, I newPiece, I newPoint1, I newPoint2,
                 I ier);
I4 __real_istdps(cI point, I follow, I ier);

void __wrap_isim04(cI cluster, I newSurface, WorkArea& buffer, I ier) {
  __real_isim04(cluster, newSurface, buffer, ier);
  if (ier == 0 && newSurface > 0 && resulttest::afterMerge()) resulttest::afterMerge()(newSurface);
}

I4 __wrap_giucnz(cI number, I pointer, I ier) {
  resulttest::ScriptedFailure& f = resulttest::conversionFailure();
  if (f.hit(number)) {
    ier = f.ier;
    return 1;
  }
  return __real_giucnz(number, pointer, ier);
}

I4 __wrap_isgccz(cI z, cI x1, cI x2, cI e, cI columnOffset, cI rowOffset, I newPiece, I newPoint1, I newPoint2,
                 I ier) {
  resulttest::ScriptedFailure& f = resulttest::rewriteFailure();
  // No element is passed on here, so a script with a nonzero element would never match.
  if (f.hit(0)) {
    ier = f.ier;
    return 1;
  }
  return __real_isgccz(z, x1, x2, e, columnOffset, rowOffset, newPiece, newPoint1, newPoint2, ier);
}

I4 __wrap_istdps(cI point, I follow, I ier) {
  resulttest::ScriptedFailure& f = resulttest::pointEraseFailure();
  if (f.hit(0)) {
    ier = f.ier;
    return 1;
  }
  return __real_istdps(point, follow, ier);
}

void __wrap_iss500(const I4* list1, cI count1, const I4* list2, cI count2, cI code, V options, I4* volumes,
                   ResultCounts& counts, cI phase4, cL standardAttributes, WorkAreaBlock& block, I ier) {
  // The hook runs before the failure count is read, so it can arm a failure for this very call.
  if (resulttest::beforePhaseFive()) resulttest::beforePhaseFive()();
  if (resulttest::phaseFiveFailures() > 0) {
    --resulttest::phaseFiveFailures();
    ier = 36;
    return;
  }
  __real_iss500(list1, count1, list2, count2, code, options, volumes, counts, phase4, standardAttributes, block, ier);
}

I4 __wrap_istfaxt(cI f, cR tol, I status, I ier) {
  resulttest::repairTolerances().push_back(tol);
  // A face passed over still has its tolerance recorded, but takes no entry from the scripted
  // results.
  const std::vector<I4>& over = resulttest::repairsPassedOver();
  if (std::find(over.begin(), over.end(), f) != over.end()) {
    status = 0;
    ier = 0;
    return 0;
  }
  const I4 answer = __real_istfaxt(f, tol, status, ier);
  std::vector<I4>& results = resulttest::repairResults();
  // A scripted status replaces the real one only after a repair without error; a failed repair
  // leaves the queue for the next call. The return value stays the real one.
  if (!results.empty() && ier == 0) {
    status = results.front();
    results.erase(results.begin());
  }
  return answer;
}

void __wrap_iss046(cI vol, cI mode, I ier) {
  // Unlike the counted failures, this one stays in force for every call until the test sets it to
  // 0.
  if (resulttest::carryFailure() != 0) {
    ier = resulttest::carryFailure();
    return;
  }
  __real_iss046(vol, mode, ier);
}

}  // extern "C"
