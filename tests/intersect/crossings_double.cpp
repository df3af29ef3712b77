// The scripted double of xararp and xarart (crossings_double.h).

#include "crossings_double.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/geometry.h"

namespace isgtest {
// Stands in for xararp and xarart under their own names: both entries go to answer, which either
// calls the next definition or plays back a script. The script queue and the call log are
// function-local statics shared by both entries, so answers are used up in call order whichever
// entry is called. A test has to clear the log itself.
std::deque<ScriptedAnswer>& scriptedCrossings() {
  static std::deque<ScriptedAnswer> answers;
  return answers;
}
std::vector<CrossingCall>& crossingCalls() {
  static std::vector<CrossingCall> calls;
  return calls;
}
}  // namespace isgtest

namespace {

using Crossings = I4 (*)(cV, cV, cV, cV, cV, cR, I4*, I4*, R8*, R8*, R8*, I, I, cI);

I4 answer(const char* name, cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1,
          I4* arcs2, R8* params1, R8* params2, R8* points, I count, I ier, cI capacity) {
  auto& script = isgtest::scriptedCrossings();
  if (script.empty()) {
    // RTLD_NEXT looks past this definition to the next one of the same name; a plain lookup could
    // find this double again and recurse without end. The lookup by plain name also relies on the
    // extern "C" linkage below.
    const auto host = reinterpret_cast<Crossings>(dlsym(RTLD_NEXT, name));
    return host(support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2, points, count,
                ier, capacity);
  }
  const isgtest::ScriptedAnswer a = script.front();
  script.pop_front();
  isgtest::CrossingCall call{};
  std::memcpy(&call.span1, limits1, sizeof call.span1);
  std::memcpy(&call.span2, limits2, sizeof call.span2);
  call.tolerance = tolerance;
  call.capacity = capacity;
  isgtest::crossingCalls().push_back(call);
  I4 k = 0;
  for (const auto* list : {&a.crossings, &a.ends})
    for (const isgtest::Crossing& e : *list) {
      // Entries beyond the capacity are counted but not written: three crossings with capacity 2
      // fill two rows, then give count 3, IER 50 and result 1.
      if (k < capacity) {
        arcs1[k] = e.arc1;
        arcs2[k] = e.arc2;
        params1[k] = e.t1;
        params2[k] = e.t2;
        points[3 * k] = points[3 * k + 1] = points[3 * k + 2] = 0.0;
      }
      ++k;
    }
  // Two stretch ends and one crossing give 201.
  count = 100 * I4(a.ends.size()) + I4(a.crossings.size());
  ier = k > capacity ? 50 : 0;
  return ier == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

I4 xararp(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity) {
  return answer("xararp", support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2, points,
                count, ier, capacity);
}

I4 xarart(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2, R8* params1,
          R8* params2, R8* points, I count, I ier, cI capacity) {
  return answer("xarart", support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2, points,
                count, ier, capacity);
}

}  // extern "C"
