// The erasure of a list of construction elements with what hangs on them: the synonyms of
// their support components, and once each the limited surfaces that carry them (prxeff).

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

extern "C" {

// Works in two passes: the first erases each listed element after its synonyms and notes the
// number of its supporting surface, the second erases the noted surfaces. Surfaces wait until the
// elements are gone because several elements may share one. A failure returns at once with its
// stage, and erasures already made are not undone here.
I4 prxeff(const I4* elements, cI count, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXEFF; "};
  work::Words supports;
  // Each element adds at most one support, so count entries suffice; an empty list still reserves
  // one.
  if (!supports.reserve(count > 0 ? count : 1)) return fail(1, ier::kAllocationRefused);
  I4 collected = 0;
  for (I4 k = 0; k < count; ++k) {
    if (elements[k] <= 0) continue;
    I4 pointer = 0, e = 0;
    if (giucnz(elements[k], pointer, e) != 0 || e != 0 || pointer == 0) return fail(2, ier::kMissingOrWrongType);
    I4 support = 0, supportType = 0;
    // An element without a surface support is no error; it is erased with nothing noted.
    if (recfon(pointer, support, supportType) == 0 && supportType == elemtype::kSurface) {
      I4 number = 0;
      if (giurec(support, number, e) != 0 || e != 0 || number == 0) return fail(3, ier::kMissingOrWrongType);
      supports(++collected) = number;
    }
    // This walk reads through pointer, so it must finish before the element itself is erased.
    for (I4 cursor = 0, next = 0, flag = 0, part = 0; lecpsu(pointer, cursor, next, flag, part) == 0; cursor = next) {
      I4 synonym = 0;
      if (flag == 0 && recsyn(part, synonym) == 0 && synonym != 0 && synonym != part &&
          mbueff(synonym, e) != 0)
        return fail(4, e);
    }
    if (mbueff(pointer, e) != 0) return fail(5, e);
  }
  if (collected > 0) {
    // Elements on one surface each entered its number, so the list may arrive here as 7, 9, 7.
    kictri(supports.data(), collected);
    for (I4 k = 1; k <= collected; ++k) {
      I4 pointer = 0, e = 0;
      if (giucnz(supports(k), pointer, e) != 0 || e != 0 || pointer == 0) return fail(6, ier::kMissingOrWrongType);
      if (mbueff(pointer, e) != 0) return fail(7, e);
    }
  }
  return 0;
}

}  // extern "C"
