// The erasure of a CreatedElementList.

#include "boolean/result/workareas.h"

#include "platform/cdb.h"
#include "shared/elemtypes.h"
#include "shared/worktable.h"

// Notes the geometry of the listed curves while their numbers still convert, lets istrct erase the
// list, then erases whatever noted geometry is left without a user.
void rs::createdErase(I4 mode, const CreatedElementList& created) {
  const GrowList list = createdAsList(created);
  if (list.count <= 0) return;
  // the geometric elements of the curves, erased once their edges are gone
  constexpr I4 kFixed = 64;
  I4 fixed[kFixed];
  work::Words geometry(fixed, kFixed);
  I4 n = 0;
  for (I4 k = 1; k <= list.count; ++k) {
    I4 pointer = 0, e = 0;
    if (giucnz(entry32(created, k), pointer, e) != 0) continue;
    const I4 type = elemtype::resolvedType(pointer);
    if (type != 2 && type != 3) continue;
    I4 g = 0;
    if (lecchn(elemtype::kLinkComponents, pointer, 0, g) != 0 || g == 0) continue;
    if (!geometry.reserve(n + 1)) break;
    geometry(++n) = g;
  }
  I4 ier = 0;
  istrct(mode, list, ier);
  // Two listed curves can share one geometry, so the erased test skips its second turn; geometry
  // with another user stays.
  for (I4 k = 1; k <= n; ++k)
    if (!elemtype::erased(geometry(k)) && !elemtype::used(geometry(k))) mbueff(geometry(k), ier);
}
