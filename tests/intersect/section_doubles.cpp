/*
 * Each wrapper either answers from a script or forwards its arguments unchanged to the real
 * routine. The linker's --wrap option sends undefined references to a name X to __wrap_X and
 * resolves __real_X to the original, so the C linkage keeps these names unmangled. Scripts and
 * counters live in one shared object, which tests set before calling the code under test.
 */
#include "section_doubles.h"

#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"

sectest::Doubles& sectest::doubles() {
  static Doubles d;
  return d;
}

extern "C" {

I4 __real_plcaar(cI kind, const R8* section, const R8* frame, cV canonical, cV surface, cI count, V base, I handle,
                 I position, I capacity, I used, V span, I ier);
I4 __wrap_plcaar(cI kind, const R8* section, const R8* frame, cV canonical, cV surface, cI count, V base, I handle,
                 I position, I capacity, I used, V span, I ier) {
  auto& d = sectest::doubles();
  // Recorded before the coarse check, so refused requests are listed too.
  d.samplesAsked.push_back(count);
  if (d.coarse) {
    ier = 777;
    return 1;
  }
  return __real_plcaar(kind, section, frame, canonical, surface, count, base, handle, position, capacity, used, span,
                       ier);
}

I4 __real_plcabo(cV cell, const R8* frame, I count, R8* ub, R8* vb, I ier);
I4 __wrap_plcabo(cV cell, const R8* frame, I count, R8* ub, R8* vb, I ier) {
  auto& d = sectest::doubles();
  // The count rises before the comparison, so the default 0 matches no call; with 2, the first
  // call passes, the second is scripted and the third passes again.
  if (++d.plcaboCalls == d.plcaboEmptyAt) {
    count = 0;
    ier = 0;
    return 0;
  }
  return __real_plcabo(cell, frame, count, ub, vb, ier);
}

I4 __real_wlican(cV surface, cV canonical, cR tolerance, std::int8_t& order, std::int8_t& sense1,
                 std::int8_t& sense2, I count1, I count2, V base, I handle, I further, I start1, I start2, I ier);
I4 __wrap_wlican(cV surface, cV canonical, cR tolerance, std::int8_t& order, std::int8_t& sense1,
                 std::int8_t& sense2, I count1, I count2, V base, I handle, I further, I start1, I start2, I ier) {
  // Tests whether a code is present, not its value, so a scripted 0 still fails the call.
  if (const auto code = sectest::doubles().wlicanFails) {
    ier = *code;
    return 1;
  }
  return __real_wlican(surface, canonical, tolerance, order, sense1, sense2, count1, count2, base, handle, further,
                       start1, start2, ier);
}

I4 __real_crecrb(const R8* circle, const R8* frame, I newElement, I ier);
I4 __wrap_crecrb(const R8* circle, const R8* frame, I newElement, I ier) {
  auto& d = sectest::doubles();
  if (++d.crecrbCalls == d.crecrbFailsAt) {
    // Only the return value reports this failure; newElement keeps what the caller put there.
    ier = 0;
    return 1;
  }
  return __real_crecrb(circle, frame, newElement, ier);
}

I4 __real_lecchn(cI link, cI pointer, cI cursor, I result);
I4 __wrap_lecchn(cI link, cI pointer, cI cursor, I result) {
  auto& d = sectest::doubles();
  if (++d.lecchnCalls == d.lecchnFailsAt) {
    result = 0;
    return 1;
  }
  return __real_lecchn(link, pointer, cursor, result);
}

}  // extern "C"
