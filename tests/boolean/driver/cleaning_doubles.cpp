// The --wrap doubles of cleaning_doubles.h.

#include "cleaning_doubles.h"

extern "C" {
// With --wrap, the linker binds each __real_ name to the original routine and sends outside calls
// of the plain name to __wrap_.
I4 __real_istchw(cI element, cI nf, const I4* faces, I vol, cI options, cR tol, I ier);
I4 __real_istfaxt(cI f, cR tol, I status, I ier);
void __real_iss046(cI vol, cI mode, I ier);

I4 __wrap_istchw(cI element, cI nf, const I4* faces, I vol, cI options, cR tol, I ier) {
  cleaningtest::Doubles& d = cleaningtest::doubles();
  d.loadTolerances.push_back(tol);
  if (!d.loadStatuses.empty()) {
    const I4 status = d.loadStatuses.front();
    d.loadStatuses.pop_front();
    // A 0 is used up too: with {15, 0} the first call fails with 15 and the second loads.
    if (status != 0) {
      ier = status;
      return 1;
    }
  }
  return __real_istchw(element, nf, faces, vol, options, tol, ier);
}

I4 __wrap_istfaxt(cI f, cR tol, I status, I ier) {
  cleaningtest::Doubles& d = cleaningtest::doubles();
  d.repairedFaces.push_back(f);
  d.repairTolerances.push_back(tol);
  // The return value follows ier alone, so a scripted status of 1 with ier 0 still returns 0.
  if (d.faceRepair && d.faceRepair(f, status, ier)) return ier != 0 ? 1 : 0;
  return __real_istfaxt(f, tol, status, ier);
}

void __wrap_iss046(cI vol, cI mode, I ier) {
  cleaningtest::Doubles& d = cleaningtest::doubles();
  ++d.attributesCalls;
  // Unlike the queued load statuses, attributesIer is not used up: it fails every call until
  // reset.
  if (d.attributesIer == 0) return __real_iss046(vol, mode, ier);
  ier = d.attributesIer;
}
}

cleaningtest::Doubles& cleaningtest::doubles() {
  static Doubles d;
  return d;
}
