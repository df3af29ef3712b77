// isgwal: a piece on one support between two parameter points, drawn straight across the
// support's patch cells (one arc per cell crossed) or as one straight arc on a plane, and
// converted by the curve library.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "intersect/intersect.h"
#include "intersect/curvework.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

// Kind codes asked of ysrtyp: a plane, then two kinds of patch surface.
constexpr I4 kKindCodes[3] = {4611, 73988, 205060};
constexpr I4 kPlaneKind = 1;
constexpr I4 kPlaneConversion = 2, kPatchConversion = 3;
constexpr I4 kPlaneTest = 4, kPatchTest = 5;
constexpr I4 kRefusedCurve = 23, kOtherKind = 4818;
// kFixed is twice kSnap: two ends that should share a parameter but each miss it by up to kSnap
// still count as one value.
constexpr R8 kSnap = 1e-12, kFixed = 2e-12, kCorner = 1e-12;
constexpr I4 kInlineWalk = 20;
constexpr I4 kSegmentArcWords = 6;
constexpr R8 kMaxSampleCount = 32767.0;  // the arc header's 16-bit field

// Grid parameters are the cell number plus the 0 to 1 parameter inside the cell, so cell 3 spans
// 3.0 to 4.0 and 3.25 lies a quarter of the way through it.
struct GridPoint {
  R8 u, v;
};
struct Cell {
  I4 i, j;
};
// take() asks for two table items per entry and casts the result, so an added member would overrun
// tables sized that way.
static_assert(sizeof(GridPoint) == 16 && sizeof(Cell) == 8);

// The walk's points and cells: 20 of each in the routine's own storage, or two work tables
// of N + 1 entries for a walk that needs more.
struct WalkStore {
  GridPoint fixedPoints[kInlineWalk] = {};
  Cell fixedCells[kInlineWalk] = {};
  GridPoint* points = fixedPoints;
  Cell* cells = fixedCells;
  I4 pointsHandle = 0, cellsHandle = 0;

  // 0, or the stage of the refused table.
  I4 take(I4 entries) {
    // Here points and cells still name the inline arrays, because release() has put them back; 20
    // entries stay inline, 21 go to the tables.
    if (entries <= kInlineWalk) return 0;
    I4 position = 0;
    if (altes(blk::data().base, 3, 2 * entries, position, pointsHandle) != 0) return 6;
    points = reinterpret_cast<GridPoint*>(blk::dataWord(position));
    if (altes(blk::data().base, 2, 2 * entries, position, cellsHandle) != 0) return 7;
    cells = reinterpret_cast<Cell*>(&blk::tableItem<I4>(blk::data().base, position, 1));
    return 0;
  }
  void release() {
    if (pointsHandle != 0) detes(pointsHandle);
    if (cellsHandle != 0) detes(cellsHandle);
    pointsHandle = cellsHandle = 0;
    points = fixedPoints;
    cells = fixedCells;
  }
};
// One store serves every call, so isgwal must not be entered again while a walk is using it, and
// release() has to run before it returns.
WalkStore walkStore;

// Values near a border come out as exactly 0.0 or 1.0, which lets Direction compare them with ==.
R8 snapped(R8 p) { return p >= 1.0 - kSnap ? 1.0 : p <= kSnap ? 0.0 : p; }
R8 offWhole(R8 x) { return std::fabs(x - std::nearbyint(x)); }

// One parameter direction of the walk: cells and parameters of the two ends after the
// moves off the borders, the step, and the cell range.
struct Direction {
  I4 startCell, endCell;
  R8 start, end;
  bool fixed, forward;
  I4 lo, hi;

  Direction(I4 c1, R8 p1, I4 c2, R8 p2) : startCell(c1), endCell(c2), start(snapped(p1)), end(snapped(p2)) {
    const R8 delta = (c2 - c1) + end - start;
    fixed = std::fabs(delta) <= kFixed;
    forward = c1 < c2 || (c1 == c2 && delta >= 0.0);
    if (!fixed) {
      // An end on a border belongs to two cells. The start moves into the cell being entered and
      // the end back into the cell being left, so no zero-length arc arises: cell 3 at 1.0 to cell
      // 5 at 0.0 becomes cell 4 from 0.0 to 1.0, with lo and hi both 4. first() and last() keep
      // their values, 4 and 5.
      const R8 leftBorder = forward ? 1.0 : 0.0, enteredBorder = forward ? 0.0 : 1.0;
      if (start == leftBorder) {
        startCell += forward ? 1 : -1;
        start = enteredBorder;
      }
      if (end == enteredBorder) {
        endCell -= forward ? 1 : -1;
        end = leftBorder;
      }
    }
    lo = forward ? startCell : endCell;
    hi = forward ? endCell : startCell;
  }
  R8 first() const { return startCell + start; }
  R8 last() const { return endCell + end; }
  I4 step() const { return forward ? 1 : -1; }
  R8 nextLine(I4 cell) const { return forward ? cell + 1 : cell; }
};

class Walk {
 public:
  // The directions are kept by reference and must outlive the walk. The range kept here is the
  // overlap of the line's cells with the support's grid, 1 to nu and 1 to nv.
  Walk(I4 surface, const Direction& u, const Direction& v, I4 nu, I4 nv)
      : surface_(surface), u_(u), v_(v), uLo_(std::max(u.lo, 1)), uHi_(std::min(u.hi, nu)),
        vLo_(std::max(v.lo, 1)), vHi_(std::min(v.hi, nv)) {}

  // Points and cells of the walk into the store; the count of points.
  I4 run(WalkStore& w) const {
    // From (1.5, 1.25) to (3.5, 2.25), the line u = 2 is met first, at v = 1.5; then u = 3 and v =
    // 2 are met together, which is one corner crossing. That gives 4 points and 3 arcs, in cells
    // (1,1), (2,1) and (3,2), one arc fewer than the bound N = 4.
    const R8 u1 = u_.first(), v1 = v_.first(), du = u_.last() - u1, dv = v_.last() - v1;
    I4 n = 0;
    w.points[n] = {u1, v1};
    w.cells[n] = {u_.startCell, v_.startCell};
    I4 i = u_.startCell, j = v_.startCell;
    GridPoint end{u1 + du, v1 + dv};
    // Every crossing steps a cell index towards the end's cell: at most N - 1 of them.
    const I4 crossings = (u_.hi - u_.lo) + (v_.hi - v_.lo);
    for (I4 steps = 0; steps <= crossings && inRange(i, j); ++steps) {
      GridPoint crossing{};
      I4 ni = i, nj = j;
      if (v_.fixed) {
        crossing = {u_.nextLine(i), v1};
        ni += u_.step();
      } else if (u_.fixed) {
        crossing = {u1, v_.nextLine(j)};
        nj += v_.step();
      } else {
        const R8 ug = u_.nextLine(i), vg = v_.nextLine(j);
        const R8 uAtV = u1 + du * (vg - v1) / dv;
        // Negating both values when u decreases makes the smaller one the line met first in either
        // direction.
        const R8 a = u_.forward ? std::fabs(ug) : -std::fabs(ug), b = u_.forward ? std::fabs(uAtV) : -std::fabs(uAtV);
        if (a < b - kCorner) {
          crossing = {ug, v1 + dv * (ug - u1) / du};
          ni += u_.step();
        } else if (a > b + kCorner) {
          crossing = {uAtV, v1 + dv * (uAtV - u1) / du};
          nj += v_.step();
        } else {
          // Both lines are met within kCorner: rounding puts the point exactly on the grid corner
          // and both indices step at once, so no tiny arc is cut through a side cell.
          const R8 cu = std::nearbyint(uAtV);
          crossing = {cu, std::nearbyint(v1 + dv * (cu - u1) / du)};
          ni += u_.step();
          nj += v_.step();
        }
      }
      // A next cell outside the line's own range means the end point lies in the current cell and
      // stays as it is.
      if (!inRange(ni, nj)) {
        // The line leaves the support's grid before its end point: the last arc ends at
        // the border instead of running outside its cell.
        if (ni >= u_.lo && ni <= u_.hi && nj >= v_.lo && nj <= v_.hi) end = crossing;
        break;
      }
      // Keeps a slot for the end point: the table has crossings + 2 entries, so the store after
      // the loop reaches index crossings + 1 at most.
      if (n == crossings) break;
      w.points[++n] = crossing;
      w.cells[n] = {ni, nj};
      i = ni;
      j = nj;
    }
    w.points[++n] = end;
    return n + 1;
  }

  // Model-space points of grid points in one cell; false (IER set) when the support refuses.
  bool evaluate(const GridPoint* p, I4 count, Cell cell, R8* out, I4& ier) const {
    // There is room for two points, so count must be 1 or 2; out receives three coordinates for
    // each.
    I4 cells[4];
    R8 params[4];
    for (I4 k = 0; k < count; ++k) {
      cells[2 * k] = cell.i;
      cells[2 * k + 1] = cell.j;
      params[2 * k] = p[k].u - cell.i;
      params[2 * k + 1] = p[k].v - cell.j;
    }
    return ypreva(surface_, cells, count, params, 1, out, ier) == 0;
  }

 private:
  bool inRange(I4 i, I4 j) const { return i >= uLo_ && i <= uHi_ && j >= vLo_ && j <= vHi_; }

  I4 surface_;
  const Direction& u_;
  const Direction& v_;
  I4 uLo_, uHi_, vLo_, vHi_;
};

// The short end arcs of a walk of at least three points: 0, or the failing stage.
I4 dropShortEnds(const Walk& walk, WalkStore& w, I4& count, R8 squaredTolerance, I4& ier) {
  if (count >= 3) {
    R8 p[6], c[3];
    if (!walk.evaluate(w.points, 2, w.cells[0], p, ier)) return 8;
    if (cadis(p, p + 3, 3) <= squaredTolerance) {
      const GridPoint first = w.points[0], second = w.points[1];
      // The second point lies on the grid line being crossed, and its coordinate nearer a whole
      // number tells which line that is. The candidate is the first point moved onto that line:
      // (1.999, 1.3) and (2.0, 1.3005) give (2.0, 1.3).
      const GridPoint candidate = offWhole(second.v) <= offWhole(second.u) ? GridPoint{first.u, second.v}
                                                                            : GridPoint{second.u, first.v};
      if (!walk.evaluate(&candidate, 1, w.cells[0], c, ier)) return 9;
      if (cadis(c, p, 3) <= squaredTolerance) {
        w.points[1] = candidate;
        // A walk of count points has count - 1 cells, so dropping the first of each moves count -
        // 1 points but only count - 2 cells.
        std::memmove(w.points, w.points + 1, std::size_t(count - 1) * sizeof(GridPoint));
        std::memmove(w.cells, w.cells + 1, std::size_t(count - 2) * sizeof(Cell));
        --count;
      }
    }
  }
  if (count >= 3) {
    R8 p[6], c[3];
    const Cell lastCell = w.cells[count - 2];
    if (!walk.evaluate(w.points + count - 2, 2, lastCell, p, ier)) return 10;
    if (cadis(p, p + 3, 3) <= squaredTolerance) {
      const GridPoint before = w.points[count - 2], last = w.points[count - 1];
      const GridPoint candidate = offWhole(before.v) <= offWhole(before.u) ? GridPoint{last.u, before.v}
                                                                            : GridPoint{before.u, last.v};
      if (!walk.evaluate(&candidate, 1, lastCell, c, ier)) return 11;
      if (cadis(c, p + 3, 3) <= squaredTolerance) {
        // The dropped arc's cell stays in the table but is not read, as the caller writes count -
        // 1 arcs.
        w.points[count - 2] = candidate;
        --count;
      }
    }
  }
  return 0;
}

// Arc k of a UvSegmentCurve: u = us + du t, v = vs + dv t in the cell.
void writeArc(std::byte* curve, I4 k, I4 samples, Cell cell, R8 us, R8 du, R8 vs, R8 dv) {
  // Word 1 holds the curve head, so arc 1 starts at word 2 and arc 2 at word 8.
  std::byte* arc = rec::word(curve, 2 + (k - 1) * kSegmentArcWords);
  rec::store(arc, rec::UvArc{rec::ArcHeader{I2(kSegmentArcWords), 2, I2(samples), 0}, I2(cell.i), I2(cell.j), 0});
  rec::setF64w(arc, rec::UvArc::uWord(1), us);
  rec::setF64w(arc, rec::UvArc::uWord(2), du);
  rec::setF64w(arc, rec::UvArc::vWord(2, 1), vs);
  rec::setF64w(arc, rec::UvArc::vWord(2, 2), dv);
}
void writeArc(std::byte* curve, I4 k, Cell cell, GridPoint from, GridPoint to) {
  writeArc(curve, k, 0, cell, from.u - cell.i, to.u - from.u, from.v - cell.j, to.v - from.v);
}

}  // namespace

extern "C" {

I4 isgwal(cI surface, const I4* cell1, const R8* param1, const I4* cell2, const R8* param2, cI ends, I block,
          I flag, I piece, I ext1, I ext2, I ier) {
  ier = 0;
  flag = 0;
  I4 stage = 0, handle = 0, position = 0, kind = 0;
  bool held = false;
  WalkStore& w = walkStore;
  const R8 squaredTolerance = blk::TOL(4);
  std::byte* record = nullptr;
  I4 pointer = 0;
  if (ysrtyp(surface, 3, kKindCodes, kind, ier) != 0) {
    stage = 1;
  } else if (giucnz(surface, pointer, ier) != 0) {
    stage = 2;
  } else {
    I4 address = 0, words = 0;
    if (adres1(pointer, isg::kRecordZone, address, words) != 0) {
      ier = ier::kAddressNotFound;
      stage = 3;
    } else {
      record = blk::zoneStart(address);
      if (block == 0 && isgwrb(1, 0, block, ier) != 0) stage = 4;
    }
  }

  I4 arcs = 0, half = 0;
  const bool plane = kind == kPlaneKind;
  if (stage == 0 && kind != kPlaneKind && kind != 2 && kind != 3) {
    ier = kOtherKind;
    stage = 13;
  } else if (stage == 0 && plane) {
    half = 1 + kSegmentArcWords;
    if (altes(blk::data().base, 3, 2 * half, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      stage = 12;
    } else {
      const R8 length = std::hypot(param2[0] - param1[0], param2[1] - param1[1]);
      // With a length of 25 and TOL(7) at 10, this would give trunc(2.5) + 2 = 4 samples.
      const R8 samples = std::min(std::trunc(length / blk::TOL(7)) + 2.0, kMaxSampleCount);
      arcs = 1;
      writeArc(blk::dataWord(position), 1, I4(samples), Cell{1, 1}, param1[0], param2[0] - param1[0], param1[1],
               param2[1] - param1[1]);
    }
  } else if (stage == 0) {
    const Direction u(cell1[0], param1[0], cell2[0], param2[0]);
    const Direction v(cell1[1], param1[1], cell2[1], param2[1]);
    const I4 n = (u.hi - u.lo) + (v.hi - v.lo) + 1;
    // One table holds two curves of half words each: the source curve first, the converted one
    // right behind it.
    half = 6 * n + 1;
    if (altes(blk::data().base, 3, 2 * half, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      stage = 5;
    } else if (const I4 refused = w.take(n + 1); refused != 0) {
      ier = ier::kAllocationRefused;
      stage = refused;
    } else {
      const auto head = rec::load<rec::PatchSurfaceRecord>(record);
      const Walk walk(surface, u, v, head.nu, head.nv);
      I4 count = walk.run(w);
      stage = dropShortEnds(walk, w, count, squaredTolerance, ier);
      if (stage == 0) {
        arcs = count - 1;
        std::byte* curve = blk::dataWord(position);
        for (I4 k = 1; k <= arcs; ++k) writeArc(curve, k, w.cells[k - 1], w.points[k - 1], w.points[k]);
        rec::store(curve, rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
        cadias(record, curve);
      }
    }
  }

  if (stage == 0) {
    std::byte* curve = blk::dataWord(position);
    std::byte* converted = blk::dataWord(position + half);
    // The plane branch has written only its arc, so the head is stored here for both branches.
    rec::store(curve, rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
    const rec::CurveLimits stretch{1, I2(arcs), 0, 0.0, 1.0};
    rec::CurveLimits convertedStretch{};
    I4 resultWord = 0;
    const I4 answer = elicou(curve, resultWord, &stretch, record, plane ? kPlaneConversion : kPatchConversion,
                             blk::TOL(2), blk::TOL(2), converted, resultWord, &convertedStretch, ier);
    if (answer == 2) {
      flag = 1;
      ier = kRefusedCurve;
      stage = 14;
    } else if (answer != 0 && answer != 1) {
      // An inconsistent record (elicou's IER) is no curve either.
      if (ier == 0) ier = kRefusedCurve;
      stage = 14;
    } else {
      // A flag raised here does not stop the piece from being recorded, so a caller can get flag 1
      // together with result 0.
      if (tstlar(plane ? kPlaneTest : kPatchTest, record, converted, &convertedStretch) == 1) flag = 1;
      if (isgwrz(block, 1, surface, position + half, handle, piece, ier) != 0) {
        stage = 15;
      } else {
        // From here the table stays with the recorded piece, so the cleanup below leaves it alone,
        // even if isgwel fails afterwards.
        held = true;
        if (ends == 1 && isgwel(piece, isg::rangeOf(convertedStretch), ext1, ext2, ier) != 0) stage = 16;
      }
    }
  }
  // Runs on success and failure alike, since the next call expects the store to be back on its
  // inline arrays.
  w.release();
  if (!held && handle != 0) detes(handle);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISGWAL  ");
  return 1;
}

}  // extern "C"
