// Host steps the library calls around its own work: the host's part of a family
// transformation (tcrcot), the saturation notice of a skin transformation (satur), the
// pre-check of an FR2 (fr2vcx) and the callback of the edge merge (sobr14).  Their answers
// are settable for tests (hosttest).

#include <string>

#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "hosttest.h"
#include "platform/records.h"
#include "platform/sysserv.h"

extern "C" {

I4 tcrcot(cI /*n*/, const I4* /*familyTable*/, cI /*one*/, cI /*twelve*/, cV /*transformation*/, I ier) {
  host::ensureInit();
  const I4 e = host::services().tcrcotIer;
  hostlog::add(hostlog::Kind::Callback, "TCRCOT", e, 0, {});
  ier = e;
  return e == 0 ? 0 : 1;
}

void satur() {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Callback, "SATUR", 0, 0, {});
}

I4 fr2vcx(cI fr2Number, I count, I finding, cV /*referenceArea*/, I4* /*growList*/, I ier) {
  host::ensureInit();
  const host::ServiceState& s = host::services();
  hostlog::add(hostlog::Kind::Callback, "FR2VCX", s.fr2vcxIer, fr2Number, {});
  count = 0;
  finding = s.fr2vcxFinding;
  ier = s.fr2vcxIer;
  return ier == 0 ? 0 : 1;
}

void sobr14(cV table, cI count, I ier) {
  host::ensureInit();
  const I4 n = count;
  std::string pairs;
  for (I4 k = 0; k < n && table; ++k) {
    const auto pair = rec::load<rec::MergePair>(table, k + 1);
    if (!pairs.empty()) pairs += ' ';
    pairs += std::to_string(pair.oldNumber) + '>' + std::to_string(pair.newNumber);
  }
  const I4 e = host::services().sobr14Ier;
  hostlog::add(hostlog::Kind::Callback, "SOBR14", n, 0, pairs);
  ier = e;
}

}  // extern "C"

namespace hosttest {

void setSobr14Ier(I4 ier) {
  host::ensureInit();
  host::services().sobr14Ier = ier;
}


void setTcrcotIer(I4 ier) {
  host::ensureInit();
  host::services().tcrcotIer = ier;
}

void setFr2vcx(I4 finding, I4 ier) {
  host::ensureInit();
  host::services().fr2vcxFinding = finding;
  host::services().fr2vcxIer = ier;
}

bool faceOutput() {
  host::ensureInit();
  return host::services().faceOutput;
}

}  // namespace hosttest
