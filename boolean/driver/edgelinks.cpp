// Taking an edge out of the chain of its loop.

#include "boolean/driver/driver.h"
#include "shared/trace.h"
#include "workbase/records.h"

extern "C" {

I4 isbdch(cV, cI e, I ier) {
  const I4 edge = e;
  ier = 0;
  if (!wb::exists(Entity::ARE, edge)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::stepHundred(1, ier), "ISBDCH  ");
    return 1;
  }
  AreRecord& a = wb::are(edge);
  // In a chain 5, 7, 9, taking out 7 makes 9 the successor of 5 and 5 the predecessor of 9.
  if (wb::exists(Entity::ARE, a.I4APRC)) wb::are(a.I4APRC).I4ASUI = a.I4ASUI;
  if (wb::exists(Entity::ARE, a.I4ASUI)) wb::are(a.I4ASUI).I4APRC = a.I4APRC;
  // Must come before the resets below, which overwrite the successor and loop read here; a sole
  // edge leaves its loop's first edge 0.
  if (wb::exists(Entity::LOO, a.I4ANL) && wb::loo(a.I4ANL).I4LAPR == edge)
    wb::loo(a.I4ANL).I4LAPR = a.I4ASUI == edge ? 0 : a.I4ASUI;
  // The edge stays in the table as a ring of one, in no loop.
  a.I4APRC = edge;
  a.I4ASUI = edge;
  a.I4ANL = 0;
  return 0;
}

}  // extern "C"
