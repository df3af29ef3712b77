// Laying an intersection edge onto a face pair (iss117), least form: the carrier is not
// cut against the faces yet; it and the twins standing for it are deleted, so that no
// unlaid edge stays in the work data base.

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "shared/trace.h"
#include "workbase/records.h"

extern "C" {

void iss117(cI edge, cI, cI, const R4*, WorkArea*, WorkArea&, I ier) {
  ier = 0;  // the detection request (8888) finds nothing to detect
  if (!wb::exists(Entity::ARE, edge)) return;
  // The twin ring first (each at most once: the ring is bounded by the ARE count), then
  // the carrier.
  for (I4 n = 0; n < wb::table(Entity::ARE).NBX; ++n) {
    const I4 twin = wb::are(edge).I4AJUM;
    if (twin == 0 || twin == edge || !wb::exists(Entity::ARE, twin)) break;
    if (istdas(twin, ier) != 0) return trace::failure(trace::stepHundred(1, ier), "ISS117;");
  }
  if (istdas(edge, ier) != 0) trace::failure(trace::stepHundred(1, ier), "ISS117;");
}

}  // extern "C"
