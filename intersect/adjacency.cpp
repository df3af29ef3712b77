// How two limited surfaces lie against each other: joined edge to edge along a side
// (isgccd), or sharing identical patches at one offset (isgccr).

#include <algorithm>
#include <array>
#include <cmath>

#include "intersect/intersect.h"
#include "intersect/curvework.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using Point = std::array<R8, 3>;

// A limited surface found from its number: 0, or the failing stage (IER set).
struct Grid {
  I4 element = 0;
  I4 words = 0;
  const std::byte* record = nullptr;
  I4 nu = 0, nv = 0;
};
I4 gridOf(I4 element, Grid& g, I4& ier) {
  g.element = element;
  isg::Support s;
  if (const I4 stage = isg::readSurface(element, s, ier); stage != 0) return stage;
  if (s.type != elemtype::kSurface) {
    ier = ier::kMissingOrWrongType;
    return 3;
  }
  g.record = s.record;
  g.words = s.length;
  const auto head = rec::load<rec::PatchSurfaceRecord>(g.record);
  g.nu = head.nu;
  g.nv = head.nv;
  return 0;
}

// Corners 1 to 4: patch (1, 1) at (0, 0), (nu, 1) at (1, 0), (1, nv) at (0, 1), (nu, nv) at
// (1, 1).
std::array<Point, 4> corners(const Grid& g) {
  const I4 cells[4][2] = {{1, 1}, {g.nu, 1}, {1, g.nv}, {g.nu, g.nv}};
  const R8 at[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  std::array<Point, 4> c{};
  for (int k = 0; k < 4; ++k) {
    I4 position = 1;
    adrcar(g.record, cells[k][0], cells[k][1], position);
    coltpt(rec::word(g.record, position), &at[k][0], &at[k][1], 1, 1, c[std::size_t(k)].data());
  }
  return c;
}

// True when a side of the surface is shorter than the usable length.
bool collapsed(const std::array<Point, 4>& c) {
  constexpr int sides[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
  for (const auto& s : sides)
    if (cadis(c[std::size_t(s[0])].data(), c[std::size_t(s[1])].data(), 3) < blk::TOL(4)) return true;
  return false;
}

// The side formed by two corners (either order); 0 for a diagonal.
I4 sideOf(I4 a, I4 b) {
  const I4 lo = std::min(a, b), hi = std::max(a, b);
  if (lo == 1 && hi == 2) return 4;
  if (lo == 1 && hi == 3) return 3;
  if (lo == 2 && hi == 4) return 1;
  if (lo == 3 && hi == 4) return 2;
  return 0;
}

// Orientation code from the side of surface 1 and the ordered corners of surface 2.
I4 orientationOf(I4 side1, I4 j1, I4 j2) {
  static constexpr I4 columns[8][2] = {{1, 2}, {1, 3}, {2, 1}, {2, 4}, {3, 1}, {3, 4}, {4, 2}, {4, 3}};
  static constexpr I4 rows[5][8] = {{},
                                    {4, 0, 5, 2, 1, 6, 3, 7},   // side 1 (corners 2-4)
                                    {0, 4, 2, 5, 6, 1, 7, 3},   // side 2 (corners 3-4)
                                    {6, 2, 7, 0, 3, 4, 1, 5},   // side 3 (corners 1-3)
                                    {1, 5, 3, 4, 7, 0, 6, 2}};  // side 4 (corners 1-2)
  for (int k = 0; k < 8; ++k)
    if (columns[k][0] == j1 && columns[k][1] == j2) return rows[side1][k];
  return -1;
}

// The iso line along a side: direction, parameter and patch index.
struct SideLine {
  I4 direction;
  R8 parameter;
  I4 index;
};
SideLine sideLine(const Grid& g, I4 side) {
  switch (side) {
    case 1: return {0, 1.0, g.nu};
    case 2: return {1, 1.0, g.nv};
    case 3: return {0, 0.0, 1};
    default: return {1, 0.0, 1};
  }
}

// The nearest pair of corners, leaving out corner `skip1` of surface 1 and `skip2` of
// surface 2; the first pair found wins a tie.
R8 nearest(const std::array<Point, 4>& c1, const std::array<Point, 4>& c2, I4 skip1, I4 skip2, I4& i, I4& j) {
  R8 best = 1e20;
  for (I4 a = 1; a <= 4; ++a)
    for (I4 b = 1; b <= 4; ++b) {
      if (a == skip1 || b == skip2) continue;
      const R8 d = cadis(c1[std::size_t(a - 1)].data(), c2[std::size_t(b - 1)].data(), 3);
      if (d < best) {
        best = d;
        i = a;
        j = b;
      }
    }
  return best;
}

// isgccd's body: 0, or the failing stage.
I4 adjacent(I4 e1, I4 e2, I4& side, I4& orientation, GrowList& table, I4& ier) {
  Grid g1, g2;
  if (const I4 stage = gridOf(e1, g1, ier); stage != 0) return stage;
  const auto c1 = corners(g1);
  if (collapsed(c1)) return 0;
  if (const I4 stage = gridOf(e2, g2, ier); stage != 0) return stage;
  const auto c2 = corners(g2);
  if (collapsed(c2)) return 0;

  const R8 limit = blk::TOL(1) * blk::TOL(1);
  I4 i1 = 0, j1 = 0, i2 = 0, j2 = 0;
  if (nearest(c1, c2, 0, 0, i1, j1) > limit) return 0;
  if (nearest(c1, c2, i1, j1, i2, j2) > limit) return 0;
  if (i2 < i1) {
    std::swap(i1, i2);
    std::swap(j1, j2);
  }
  const I4 side1 = sideOf(i1, i2), side2 = sideOf(j1, j2);
  if (side1 == 0 || side2 == 0) return 0;
  orientation = orientationOf(side1, j1, j2);

  const I4 need = 6 * std::max({g1.nu, g1.nv, g2.nu, g2.nv}) + 4;
  if (!isg::twiceRoom(table, need)) {
    ier = ier::kAllocationRefused;
    return 4;
  }
  std::byte* header1 = blk::dataWord(table.start);
  std::byte* curve1 = rec::word(header1, 4);
  I4 room = need;
  const SideLine l1 = sideLine(g1, side1), l2 = sideLine(g2, side2);
  areiso(g1.record, l1.direction, l1.parameter, l1.index, curve1, room, header1);
  std::byte* header2 = rec::word(curve1, room + 1);
  std::byte* curve2 = rec::word(header2, 4);
  areiso(g2.record, l2.direction, l2.parameter, l2.index, curve2, room, header2);
  if (rec::load<rec::CurveHead>(curve1).arcs != rec::load<rec::CurveHead>(curve2).arcs) return 0;
  const I4 coincide = comare(header1, curve1, e1, g1.record, 0, header2, curve2, e2, g2.record, 0, ier);
  if (ier != 0) return 5;
  if (coincide != 0) side = side1;
  return 0;
}

// isgccr's body: 0, or the failing stage.
I4 sharedPatches(I4 e1, I4 e2, I4& columnOffset, I4& rowOffset, I4& found, I4& ier) {
  Grid g1, g2;
  if (const I4 stage = gridOf(e1, g1, ier); stage != 0) return stage;
  if (const I4 stage = gridOf(e2, g2, ier); stage != 0) return stage;
  const R8 tolerance = blk::TOL(2) * 0.001;
  bool any = false;
  // Patches in record order, each from the one before by its length, within the record.
  auto walk = [](const Grid& g, auto&& visit) {
    I4 w = rec::PatchSurfaceRecord::kHeadWords + 1;
    for (I4 i = 1; i <= g.nu; ++i)
      for (I4 j = 1; j <= g.nv; ++j) {
        const auto head = rec::load<rec::PatchRecord>(g.record, w);
        if (head.length < rec::PatchRecord::kHeadWords || w + head.length - 1 > g.words) return false;
        if (!visit(i, j, rec::word(g.record, w), head)) return true;
        w += head.length;
      }
    return true;
  };
  I4 stage = 0;
  bool stop = false;
  const bool readable1 = walk(g1, [&](I4 i1, I4 j1, const std::byte* p1, const rec::PatchRecord& h1) {
    const bool readable2 = walk(g2, [&](I4 i2, I4 j2, const std::byte* p2, const rec::PatchRecord& h2) {
      if (h1.length != h2.length || h1.cu != h2.cu || h1.cv != h2.cv) return true;
      if (h1.cu == 0 || h1.cv == 0) {
        stage = 4;
        return false;
      }
      const R8 limit = tolerance / (R8(h1.cu) * R8(h1.cv));
      for (I4 w = rec::PatchRecord::kHeadWords + 1; w <= h1.length; ++w)
        if (!(std::fabs(rec::f64w(p1, w) - rec::f64w(p2, w)) <= limit)) return true;
      if (!any) {
        any = true;
        columnOffset = i1 - i2;
        rowOffset = j1 - j2;
      } else if (columnOffset != i1 - i2 || rowOffset != j1 - j2) {
        stop = true;
        return false;
      }
      return true;
    });
    if (!readable2) stage = 2;
    return stage == 0 && !stop;
  });
  if (!readable1) stage = 2;
  if (stage != 0) {
    ier = ier::kMissingOrWrongType;
    return stage;
  }
  found = any && !stop ? 1 : 0;
  return 0;
}

}  // namespace

extern "C" {

void isgccd(cI e1, cI e2, I side, I orientation, GrowList& table, I ier) {
  ier = 0;
  side = 0;
  if (const I4 stage = adjacent(e1, e2, side, orientation, table, ier); stage != 0)
    trace::failure(trace::ierHundred(ier, stage), "ISGCCD;");
}

void isgccr(cI e1, cI e2, I columnOffset, I rowOffset, I found, I ier) {
  ier = 0;
  columnOffset = 0;
  rowOffset = 0;
  found = 0;
  if (const I4 stage = sharedPatches(e1, e2, columnOffset, rowOffset, found, ier); stage != 0)
    trace::failure(trace::ierHundred(ier, stage), "ISGCCR;");
}

}  // extern "C"
