// isgppz: the point of a 3 x 3 grid over a face's parameter box that lies deepest inside
// the face, from the inside segments of the iso lines through the grid.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "classify/classify.h"
#include "intersect/intersect.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kSegmentBase = 3;  // the segment table's base offset word
constexpr I4 kRefused = 36;

// Positions lo + k step (k = 1..3) of one direction of the grid.
struct Axis {
  R8 lo, step;
  R8 at(I4 k) const { return lo + k * step; }
};

// One end of an inside segment as toisoi writes it: cell + fraction, in single precision.
// On a plane the fraction is (w - 1 + T) / (2 T) of the value w: it is turned back into w.
R8 segmentEnd(const std::byte* word, bool plane) {
  const R4 cell = R4(rec::i16at(word, 2)), fraction = rec::f32at(word, 4);
  if (!plane) return R8(cell + fraction);
  const R8 t = blk::TOL(3);
  return 1.0 + (2.0 * R8(fraction) - 1.0) * t;
}

}  // namespace

extern "C" {

I4 isgppz(const I4* polygons, const rec::UvBox& box, cL plane, I4* tables, I4* cell, R8* fraction, I ier) {
  ier = 0;
  tables[kSegmentBase] = 0;
  R8 weight[4][4];
  for (auto& row : weight)
    for (R8& w : row) w = -1.0;
  const Axis u{box.uCellMin + box.uMin, ((box.uCellMax + box.uMax) - (box.uCellMin + box.uMin)) / 4};
  const Axis v{box.vCellMin + box.vMin, ((box.vCellMax + box.vMax) - (box.vCellMin + box.vMin)) / 4};
  const bool onPlane = (plane & 1) != 0;

  for (I4 direction = 1; direction <= 2; ++direction) {
    const Axis& line = direction == 1 ? u : v;
    const Axis& across = direction == 1 ? v : u;
    for (I4 k = 1; k <= 3; ++k) {
      I4 count1 = 0, count2 = 0;
      tables[2] = 0;  // the segment table is set up for this line alone
      const R8 p = line.at(k);
      const I4 c = I4(std::trunc(p));
      const R8 f = p - c;
      I4 e = 0;
      if (toisoi(plane, polygons, c, f, direction, tables, count1, count2, tables + 4, e) != 0) {
        ier = kRefused;
        trace::failure(trace::ierHundred(ier, 1), "ISGPPZ  ");
        return 1;
      }
      const I4 segments = direction == 1 ? count1 : count2;
      for (I4 s = 0; s < segments; ++s) {
        const std::byte* first = blk::dataWord(tables[1] + 3 * s);
        const R8 lo = segmentEnd(rec::word(first, 2), onPlane), hi = segmentEnd(rec::word(first, 3), onPlane);
        for (I4 q = 1; q <= 3; ++q) {
          const R8 at = across.at(q);
          if (!(lo < at && at < hi)) continue;
          const R8 d = std::min({(at - lo) / across.step, (hi - at) / across.step, 1.0});
          R8& w = direction == 1 ? weight[k][q] : weight[q][k];
          w = w < 0.0 ? d : std::min(w, d);
        }
      }
    }
  }

  // The deepest point, the one nearer the centre among those within eps of the best.  A
  // first candidate of positive weight within eps of 0 is taken: nothing was chosen yet.
  const R8 eps = blk::TOL(1) / blk::TOL(3);
  R8 best = 0.0;
  I4 ci = 0, cj = 0;
  auto centreDistance = [](I4 i, I4 j) { return std::abs(i - 2) + std::abs(j - 2); };
  for (I4 i = 1; i <= 3; ++i)
    for (I4 j = 1; j <= 3; ++j) {
      const R8 w = weight[i][j];
      if (w > best + eps) {
        ci = i;
        cj = j;
        best = w;
      } else if (w >= best - eps && w > 0.0 && (ci == 0 || centreDistance(i, j) < centreDistance(ci, cj))) {
        ci = i;
        cj = j;
      }
    }
  if (ci == 0) {
    ier = ier::kOperandEmptied;
    return 1;
  }
  const R8 pu = u.at(ci), pv = v.at(cj);
  cell[0] = I4(std::trunc(pu));
  cell[1] = I4(std::trunc(pv));
  fraction[0] = pu - cell[0];
  fraction[1] = pv - cell[1];
  return 0;
}

}  // extern "C"
