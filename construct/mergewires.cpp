// Wires and faces after an edge merge (majfil): the seam table, the faces and wires that
// use the old edge, and the positions along it in the caller's parameter tables (majfi1),
// switched to its replacement.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr R8 kEndTolerance = 1e-15;

// One position along an edge in a parameter table: four 32-bit words.
struct EdgePosition {
  I4 position;  // signed; its absolute value is a place in the element's parameter list
  I4 arc;
  R8 parameter;
};
static_assert(sizeof(EdgePosition) == 16 && offsetof(EdgePosition, position) == 0 &&
              offsetof(EdgePosition, arc) == 4 && offsetof(EdgePosition, parameter) == 8);
constexpr I4 kPositionWords = 4;

// The first block's length word of a parameter table (32-bit words from 0).
constexpr I4 kFirstBlock = 3;

// num / den, 0 on a degenerate arc (a zero denominator).
R8 ratio(R8 num, R8 den) { return den == 0.0 ? 0.0 : num / den; }

}  // namespace

extern "C" {

void majfi1(V table, cI k, cI position, const I4* list, cV oldEnds, cL reversal) {
  auto* w = static_cast<I4*>(table);
  const I4 words = 2 * w[0];
  const I4 first = w[1];
  if (first >= words) return;
  const auto ends = rec::load<rec::EdgeLimits>(oldEnds);
  const I4 a1 = ends.firstArc, a2 = ends.lastArc;
  const R8 t1 = ends.t1, t2 = ends.t2;
  const bool reversed = (reversal & 1) != 0;
  const I4 element = list[k - 1];
  // The block holding the first word to update.
  I4 p = kFirstBlock;
  while (p < words && w[p] > 0 && p + 2 * w[p] <= first) p += 2 * w[p];
  for (; p < words && w[p] > 0; p += 2 * w[p]) {
    const I4 blockEnd = std::min(p + 2 * w[p], words);
    const I4 owner = w[p - 1];
    if (owner < 1 || list[owner - 1] != element) continue;
    I4 g = std::max(p + 2, first);
    while (g + 2 <= blockEnd) {
      const I4 c = w[g];
      if (c < 0 || g + 2 + kPositionWords * c > blockEnd) break;
      for (I4 e = 0; e < c; ++e) {
        std::byte* at = reinterpret_cast<std::byte*>(w + g + 2 + kPositionWords * e);
        auto entry = rec::load<EdgePosition>(at);
        if (std::abs(entry.position) != position) continue;
        I4 r = entry.arc;
        R8 u = entry.parameter;
        if (r == a2 + 1 && u < kEndTolerance) r = a2, u = 1.0;
        if (r == a1 - 1 && std::abs(1.0 - u) < kEndTolerance) r = a1, u = 0.0;
        // Positions beyond either end of the old edge have no new arc: left as they are.
        if (r > a2 || r < a1) continue;
        if (reversed) {
          if (a1 == a2) entry.arc = 1, entry.parameter = ratio(t2 - u, t2 - t1);
          else if (r == a1) entry.arc = a2 - a1 + 1, entry.parameter = ratio(1.0 - u, 1.0 - t1);
          else if (r != a2) entry.arc = a2 - r + 1, entry.parameter = 1.0 - u;
          else entry.arc = 1, entry.parameter = ratio(t2 - u, t2);
        } else {
          if (a1 == a2) entry.arc = 1, entry.parameter = ratio(u - t1, t2 - t1);
          else if (r == a1) entry.arc = 1, entry.parameter = ratio(u - t1, 1.0 - t1);
          else entry.arc = r - a1 + 1, entry.parameter = r == a2 ? ratio(u, t2) : u;
        }
        std::memcpy(at, &entry, sizeof entry);
      }
      g += 2 + kPositionWords * c;
    }
  }
}

I4 majfil(cI iold, cI inew, I4* list, cI nl, cI tableMode, V table1, V table2, cV oldEnds, cL reversal,
          I changed, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "MAJFIL  "};
  const I4 old = list[iold - 1], replacement = list[inew - 1];
  // The seam table follows the replacement; its failure is this call's.
  if (torpci(1, &old, 1, &replacement, ier) != 0) return fail(2, ier);
  I4 uses = 0;
  lecnfi(old, uses);
  I4 change = 0;
  const auto replace = [&](I4 element, I4 position) {
    I4 modified = 0, other = 0;
    const I4 one = 1;
    const I4 failed = modpa5(element, one, position, replacement, modified, other, ier);
    if (modified != 0) {
      majtab(list[nl], list, other, modified);
      change = 1;
    }
    return failed == 0;
  };
  if (uses != 0) {
    I4 found = 0;
    const I4 cursor = 0;
    for (I4 k = nl; k >= 1 && found < uses; --k) {
      const I4 element = list[k - 1];
      if (element == 0) continue;
      if (lecefa(element) != 0) {
        list[k - 1] = 0;
        continue;
      }
      I4 position = 0;
      if (elemtype::resolvedType(element) != elemtype::kFace || lecnup(element, old, cursor, position) != 0) continue;
      ++found;
      if (tableMode == 1 || tableMode == 3) majfi1(table1, k, position, list, oldEnds, reversal);
      if (tableMode == 2 || tableMode == 3) majfi1(table2, k, position, list, oldEnds, reversal);
      if (replacement != old && !replace(element, position)) {
        changed |= change;
        return fail(1, ier);
      }
    }
    // The other users of the old edge: every place of it in each of them.
    if (found < uses && replacement != old) {
      I4 child = 0;
      while (recfil(old, 0, child) == 0 && child != 0) {
        list[nl] = child;
        I4 position = 0, replaced = 0;
        while (lecnup(child, old, 0, position) == 0) {
          if (!replace(child, position)) {
            changed |= change;
            return fail(1, ier);
          }
          ++replaced;
        }
        if (replaced == 0) break;
      }
    }
  }
  // The caller's own words (the pair behind them excluded).
  for (I4 k = 0; k < nl - 2; ++k)
    if (list[k] == old) list[k] = replacement;
  changed |= change;
  return 0;
}

}  // extern "C"
