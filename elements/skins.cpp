// Skins: adjacency of a face set, edge-mark predicates, offsets, skin boxes.

#include <algorithm>
#include <cmath>

#include "shared/elemtypes.h"
#include "elements/helpers.h"
#include "elements/skins.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

// True when some support component's work-zone value satisfies the test.
template <class Test>
bool anyComponent(I4 element, Test test) {
  // The walk starts from cursor 0 and feeds each returned position back in until lecpsu answers
  // non-zero. An element without components gives false, so lfta is true for it.
  I4 cursor = 0, next = 0, flag = 0, component = 0;
  while (lecpsu(element, cursor, next, flag, component) == 0) {
    cursor = next;
    I4 v = 0;
    lecztr(component, v);
    if (test(v)) return true;
  }
  return false;
}

I4 logical(bool b) { return b ? kLogicalTrue : kLogicalFalse; }

constexpr I4 kFixedFlags = 64;

}  // namespace

extern "C" {

I4 lfadja(cI element) { return logical(anyComponent(element, [](I4 v) { return v >= 1; })); }
I4 lfadjv(cI element) { return logical(anyComponent(element, [](I4 v) { return v >= 50; })); }
I4 lfta(cI element) { return logical(!anyComponent(element, [](I4 v) { return v > 1; })); }

// Grows one connected set from the first face. The passes repeat because a face skipped early in a
// pass may touch one taken later in it; a pass that takes no face ends the search.
void veradj(cI n, const I4* faces, I closed, I ier) {
  ier = 0;
  closed = kLogicalFalse;
  I4 ones = 0, zeros = 0;
  for (I4 i = 0; i < n; ++i) incrzt(faces[i], 0, ones, zeros);
  I4 fixed[kFixedFlags] = {};
  work::Words visited(fixed, kFixedFlags);
  auto fail = [&](I4 code) {
    ier = code;
    trace::failure(ier, " VERADJ ");
  };
  if (n < 1) return;
  if (!visited.reserve(n)) return fail(36);
  for (I4 i = 1; i <= n; ++i) visited(i) = 0;
  visited(1) = 1;
  incrzt(faces[0], 1, ones, zeros);
  I4 free = zeros, count = 1;
  for (bool progress = true; progress;) {
    progress = false;
    for (I4 i = 2; i <= n; ++i) {
      if (visited(i) != 0) continue;
      // A value above 1 on a face not yet taken means that two taken faces already use that edge,
      // so this face would be the third.
      if (!(lfta(faces[i - 1]) & 1)) return fail(161);
      if (!(lfadja(faces[i - 1]) & 1)) continue;
      visited(i) = 1;
      incrzt(faces[i - 1], 1, ones, zeros);
      // New edges add to the free count and edges met again close. For a tetrahedron it runs 3,
      // then 3 + 2 - 1 = 4, then 4 + 1 - 2 = 3, then 3 + 0 - 3 = 0: closed.
      free += zeros - ones;
      ++count;
      progress = true;
    }
  }
  if (count != n) return fail(15);
  closed = logical(free == 0);
}

void creoff(cI n, const R4* offsets, cI sense, V zone) {
  if (sense != 1 && sense != -1) return;
  const R4 t = R4(blk::TOL(2));
  // Nine tenths of the tolerance: offsets within tolerance are replaced by this magnitude, which
  // keeps a sign yet still counts as no real offset.
  const R8 r = blk::TOL(2) * 9 / 10;
  I4 first = -1;
  for (I4 i = 0; i < n && first < 0; ++i)
    if (std::fabs(offsets[i]) > t) first = i;
  if (first >= 0) {
    const I4 sign = offsets[first] > 0 ? 1 : -1;
    rec::SkinOrientation::setHead(zone, sign);
    for (I4 i = 1; i <= n; ++i) {
      const R4 o = offsets[i - 1];
      const R4 v = std::fabs(o) > t ? o : R4(sign * r);
      const R4 z = rec::SkinOrientation::value(zone, i);
      // The sign flips where the zone's old value and the sense disagree: offset 5 with old value
      // -1 and sense 1 is stored as -5.
      rec::SkinOrientation::setValue(zone, i, z * R4(sense) < 0 ? -v : v);
    }
  } else {
    rec::SkinOrientation::setHead(zone, 0);
    for (I4 i = 1; i <= n; ++i) {
      const R4 z = rec::SkinOrientation::value(zone, i);
      rec::SkinOrientation::setValue(zone, i, z * R4(sense) <= 0 ? -1.0f : 1.0f);
    }
  }
}

}  // extern "C"
