// A line against a support: xlnsur, isgxlf.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#include "geometry/define.h"
#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "geometry/quadriclines.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"

namespace {

using geo::Point3;

// Intersects a straight line with a support and hands the hits back in one of two layouts. Both
// entry points normalise the direction before asking for hits, and both split a hit's grid
// parameters into cell and fraction with the same helper. One fills parallel arrays of the caller
// and refuses planes; the other finds the support by number, accepts planes and writes a table
// tracked by a four-word descriptor. A tangent line yields no hits in either.
constexpr I4 kMaxHits = 10, kEntryWords = 12;

// One entry of isgxlf's table.
struct LineHitEntry {
  I4 iu, iv;
  R8 u, v, t;
  R8 point[3], normal[3];
  R8 zero[2];
};
// Entries are copied out as raw bytes, so the layout must hold: one word for the two cell numbers,
// three for u, v, t, three each for point and normal, two of zeros.
static_assert(sizeof(LineHitEntry) == kEntryWords * 8 && offsetof(LineHitEntry, u) == 8 &&
              offsetof(LineHitEntry, t) == 24 && offsetof(LineHitEntry, point) == 32 &&
              offsetof(LineHitEntry, normal) == 56);

// Cell (from 1) and local fraction of a global parameter on a grid.
std::pair<I4, R8> cellOf(R8 X, I4 n) {
  // With n = 4, 2.25 gives cell 3 and 0.25. The clamp keeps the far edge on the grid: 4.0 gives
  // cell 4 and 1.0, not a cell 5.
  const I4 c = std::clamp(I4(std::floor(X)), 0, n - 1);
  return {c + 1, X - c};
}

}  // namespace

extern "C" {

I4 xlnsur(cV surface, const R8* line, I4* uCells, I4* vCells, R8* u, R8* v, R8* t, I count) {
  host::ensureInit();
  count = 0;
  const auto s = geo::ix::sheetOf(surface, geo::kLimitedSurface);
  if (!s || s->isPlane || !line) return 1;
  const auto d = geo::unit({line[0], line[1], line[2]});
  if (!d) return 1;
  const auto hits = geo::ix::lineHits(*s, {line[3], line[4], line[5]}, *d);
  // Refused before anything is written, so count is still 0 and the caller's arrays are untouched.
  if (hits.tangent || I4(hits.hits.size()) > kMaxHits) return 1;
  for (const auto& h : hits.hits) {
    const auto [iu, fu] = cellOf(h.U, s->nu);
    const auto [iv, fv] = cellOf(h.V, s->nv);
    uCells[count] = iu;
    vCells[count] = iv;
    u[count] = fu;
    v[count] = fv;
    t[count] = h.t;
    ++count;
  }
  return 0;
}

I4 isgxlf(const R8* point, const R8* direction, cI support, V base, I4* descriptor, I degenerate, I ier) {
  host::ensureInit();
  ier = 0;
  degenerate = 0;
  const I4 pointer = geo::elementOfNumber(support, ier);
  if (pointer == 0) return 1;
  const I4 type = geo::resolvedType(pointer);
  const std::byte* record = geo::zoneOf(pointer, 2);
  std::optional<geo::ix::Sheet> s;
  if (record && type == geo::kPlane) s = geo::ix::sheetOf(record, type);
  if (record && type == geo::kLimitedSurface) s = geo::ix::keptSheetOf(record);
  const auto d = direction ? geo::unit({direction[0], direction[1], direction[2]}) : std::nullopt;
  if (!s || !d || !point || !descriptor) {
    ier = geo::kIerKind;
    return 1;
  }
  // Cleared early and set only after the last entry is stored, so a tangent line, a miss or a
  // failed allocation leaves an empty table.
  descriptor[3] = 0;
  const Point3 p{point[0], point[1], point[2]};
  I4 canonicalWords = 0;
  const std::byte* z51 = s->isPlane ? nullptr : geo::zoneOf(pointer, 51, &canonicalWords);
  const auto hits = s->isPlane ? geo::ix::lineHits(*s, p, *d) : geo::ix::gridLineHits(*s, z51, canonicalWords, p, *d);
  if (hits.tangent) {
    degenerate = 1;
    return 0;
  }
  const I4 n = I4(hits.hits.size());
  if (n == 0) return 0;
  const I4 words = kEntryWords * n;
  // A block from an earlier call is used again when it is large enough; three hits need 36 words.
  if (descriptor[0] == 0 || descriptor[2] < words) {
    I4 start = 0;
    if (altes(base, 3, words, start, descriptor[0]) != 0) {
      ier = geo::kIerMemory;
      return 1;
    }
    descriptor[1] = start;
    descriptor[2] = words;
  }
  for (I4 k = 0; k < n; ++k) {
    const auto& h = hits.hits[std::size_t(k)];
    LineHitEntry e{};
    if (s->isPlane) {
      // A plane has no cells: it counts as cell (1, 1) and u, v stay its own undivided parameters.
      e.iu = e.iv = 1;
      e.u = h.U;
      e.v = h.V;
    } else {
      const auto cu = cellOf(h.U, s->nu), cv = cellOf(h.V, s->nv);
      e.iu = cu.first;
      e.u = cu.second;
      e.iv = cv.first;
      e.v = cv.second;
    }
    e.t = h.t;
    std::memcpy(e.point, h.p.data(), 24);
    std::memcpy(e.normal, h.normal.data(), 24);
    std::memcpy(geo::ix::baseWord(base, descriptor[1] + kEntryWords * k), &e, sizeof e);
  }
  descriptor[3] = n;
  return 0;
}

}  // extern "C"
