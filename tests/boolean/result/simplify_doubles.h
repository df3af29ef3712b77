// Routines the simplification calls, as it sees them in this test program: the program is
// linked with --wrap of istfaxt, iss046, iss500, iss503, isim04, giucnz, isgccz and istdps, so the
// calls from the library reach the doubles, which record the working tolerance of each
// local repair and can answer its result, fail the carrying of attributes, phase 5 or one
// scripted call on request, and otherwise run the routines themselves.  Calls from the
// tests reach the doubles too.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"

namespace resulttest {

// The tolerance of every istfaxt call since the last clear, in call order.
std::vector<R8>& repairTolerances();

// Results that the next istfaxt calls answer in place of their own (when their own IER is
// 0), first in first out.
std::vector<I4>& repairResults();

// Nonzero: the next iss046 calls answer this IER without doing anything; 0 runs iss046.
I4& carryFailure();

// The next n calls of phase 5 answer IER 36 without writing anything.
I4& phaseFiveFailures();

// Run after each isim04 that made a surface, with that surface (the tests arm the scripted
// failures below there, so that they count from the merge on).
std::function<void(I4 surface)>& afterMerge();

// Faces (FAC record numbers) whose local repair is passed over: istfaxt answers IER 0 and
// result 0 without running.
std::vector<I4>& repairsPassedOver();

// Run after each iss503 that succeeded (the tests lay joins in I2FZT there).
std::function<void()>& afterFaceJoins();

// Run as each call of phase 5 starts, before anything else.
std::function<void()>& beforePhaseFive();

// One scripted failure: once armed, the calls (of `element` only, when nonzero) are
// counted, and the `nth` answers `ier` without doing anything; the others run.
struct ScriptedFailure {
  I4 nth = 0;  // 0: disarmed
  I4 ier = 0;
  I4 element = 0;
  I4 seen = 0;
  void arm(I4 n, I4 code, I4 onlyElement = 0) { *this = {n, code, onlyElement, 0}; }
  // True when this call is the one to fail (it disarms).
  bool hit(I4 called);
};
ScriptedFailure& conversionFailure();  // giucnz, by element number
ScriptedFailure& rewriteFailure();     // isgccz
ScriptedFailure& pointEraseFailure();  // istdps

}  // namespace resulttest
