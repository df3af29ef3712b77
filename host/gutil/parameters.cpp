// Parameter lists of elements: a part replaced in place (modpa5) and the caller's list that
// would follow it (majtab).

#include "cdb_internal.h"
#include "host.h"
#include "platform/gutil.h"

extern "C" {

I4 modpa5(cI element, cI /*list*/, cI position, cI replacement, I changed, I other, I ier) {
  host::ensureInit();
  const I4 code = cdb::replacePart(element, position, replacement);
  changed = 0;
  other = 0;
  ier = code;
  return code == 0 ? 0 : 1;
}

I4 majtab(cI /*scratchPosition*/, I4* /*list*/, cI /*other*/, cI /*changed*/) { return 0; }

}  // extern "C"
