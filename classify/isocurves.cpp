// The iso-parameter curves of a face (isofac): lines of constant u and of constant v spread
// evenly across the face's parameter box, each cut by the face's boundary (zfocil) into the
// pieces inside it, or kept whole on a face that covers its whole support (facbid); the
// pieces go to six typed tables of the caller's area.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "classify/classify.h"
#include "classify/tables.h"
#include "elements/helpers.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Lays lu lines of constant u and lv of constant v between the borders of a face's parameter box
// and stores each piece as one row across three parallel tables: line value, piece limits, cell.
// isofac takes the box from a face zone or gathers it from the edges, and asks facbid whether
// cutting can be skipped. The pass over the edges has to come first, because it fills the address
// tables that facbid and zfocil read. One loop then serves both directions, u before v, with
// alomul enlarging the caller's tables.
constexpr I4 kPlaneKind = 4, kCellSurface = 5;
constexpr I4 kRecordZone = 2, kBoxZone = 181;
constexpr I4 kBadCapacities = 14, kEdgeNotFound = 90, kTooManyCrossings = 50, kFlat = 142;
constexpr I4 kPieceWords = rec::EdgeLimits::kWords;
constexpr I4 kFirstPieceWords = 70;
constexpr R8 kFlatExtent = 1.0E-15;
// The six tables: values, pieces (three reals each) and cells, for lines of constant u and
// of constant v.
enum Table { kValuesU, kValuesV, kPiecesU, kPiecesV, kCellsU, kCellsV };
constexpr I4 kKinds[6] = {3, 3, 3, 3, 2, 2};

const std::byte* recordAt(const std::byte* area, I4 position) { return area + (I8(position) - 1) * 8; }

}  // namespace

extern "C" {

// True when every edge lies on the outer border of the patch grid, judged from the k, cell and
// fraction t that tetar reports. With nu = 4, an edge with k = 1 passes at cell 1, t = 0 or at
// cell 4, t = 1. The comparisons are exact, so an edge a rounding error off the border makes the
// face count as trimmed. Without edges the answer is true.
std::int8_t facbid(cV grid, cV base, cI n, const I4* arcs, const I4* ranges) {
  if (n < 1) return std::int8_t(kLogicalTrue);
  const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
  const auto* area = static_cast<const std::byte*>(base);
  for (I4 j = 0; j < n; ++j) {
    I4 k = 0, cells[2] = {0, 0};
    R8 t = 0.0;
    tetar(grid, recordAt(area, arcs[j]), recordAt(area, ranges[j]), k, t, cells);
    if (k != 1 && k != 2) return std::int8_t(kLogicalFalse);
    const I4 cell = cells[k - 1];
    if (cell == 1 && t == 0.0) continue;  // on the lower border
    if (cell != (k == 1 ? head.nu : head.nv) || t != 1.0) return std::int8_t(kLogicalFalse);
  }
  return std::int8_t(kLogicalTrue);
}

// Returns 0, or 1 with the error in ier. The work runs inside a lambda so that each early return
// still reaches the release of both scratch tables. countU and countV are set only when their
// direction is complete, so a failure among the v lines leaves countV at 0.
I4 isofac(cI face, cI lu, cI lv, I4* caps, I4* starts, I handle, I countU, I countV, V ints, V reals, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  countU = countV = 0;
  R8 umax = -100000.0, vmax = -100000.0, umin = 100000.0, vmin = 100000.0;
  I4 keep[6] = {0, 0, 0, 0, 0, 0};
  cls::DataWords a;
  I4 piecesTable[3] = {0, 0, 0};  // handle, position, capacity of the cut pieces
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    if (handle == 0) {
      std::fill(caps, caps + 6, 0);
    } else {
      // A row needs one value, one cell and three piece reals, and later only the piece capacity
      // is tested, so the three capacities must agree in this ratio.
      if (caps[kValuesU] != caps[kCellsU] || caps[kPiecesU] != 3 * caps[kValuesU]) return fail(1, kBadCapacities);
      if (caps[kValuesV] != caps[kCellsV] || caps[kPiecesV] != 3 * caps[kValuesV]) return fail(2, kBadCapacities);
    }
    I4 m0 = 0, support = 0, kind = 0;
    lectp0(face, m0);
    recfon(face, support, kind);
    const bool plane = kind == kPlaneKind;
    I4 address = 0, length = 0;
    if (adres1(support, kRecordZone, address, length) != 0) return fail(3, ier::kAddressNotFound);
    I4 nu = 1, nv = 1;
    if (!plane) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(address));
      nu = head.nu;
      nv = head.nv;
    }
    const I4 r = plane ? 7 : (nu + nv) * 6 + 1;
    // Three words for the whole line's piece, r for its curve record, and m0 for the two address
    // tables, whose 4-byte entries go two to a word.
    if (!a.reserve(r + m0 + 3)) return fail(4, ier::kAllocationRefused);
    I4 position = 0;
    if (altes(blk::data().base, 3, kFirstPieceWords, position, piecesTable[0]) != 0)
      return fail(5, ier::kAllocationRefused);
    piecesTable[1] = position - 1;
    piecesTable[2] = kFirstPieceWords;
    // Table A: the whole line's piece (words 1-3), the line's curve record, the edges'
    // zone-2 addresses, then their zone-3 addresses.
    auto curve = [&]() { return a.word(4); };
    auto arcs = [&]() { return reinterpret_cast<I4*>(a.word(r + 4)); };
    auto ranges = [&]() { return arcs() + m0; };
    I4 boxAddress = 0, boxLength = 0;
    const bool cached = adres1(face, kBoxZone, boxAddress, boxLength) == 0 && boxAddress != 0 &&
                        boxLength >= I4(sizeof(rec::UvBoxZone) / 8) &&
                        rec::load<rec::UvBoxZone>(blk::zoneStart(boxAddress)).mark == 1;
    if (cached) {
      const rec::UvBox b = rec::load<rec::UvBoxZone>(blk::zoneStart(boxAddress)).box;
      // Cell 3 at fraction 0.25 becomes 2.25 here; the 1 is added back below for surfaces, so that
      // truncation then gives the cell.
      umin = b.uCellMin + b.uMin - 1.0;
      umax = b.uCellMax + b.uMax - 1.0;
      vmin = b.vCellMin + b.vMin - 1.0;
      vmax = b.vCellMax + b.vMax - 1.0;
    }
    I4 m = 0, cursor = 0, flag = 0, edge = 0;
    while (lecpas(face, cursor, cursor, flag, edge) == 0) {
      if (flag != 0) continue;
      I4 words = 0, c = 0, l = 0, limitsLength = 0, s = 0, k = 0;
      if (adrare(edge, words, c, l, limitsLength, s, k) != 1 || m >= m0) return fail(6, kEdgeNotFound);
      arcs()[m] = c;
      ranges()[m] = l;
      ++m;
      if (!cached) areti1(blk::zoneStart(c), blk::zoneStart(l), kind, umax, umin, vmax, vmin);
    }
    const std::byte* surface = blk::zoneStart(address);
    const std::byte* base = blk::zoneStart(1);  // the record at address p is at word p
    bool whole = false;
    if (kind == kCellSurface) {
      I4 loops = 0, loopsLength = 0;
      if (adres1(face, kRecordZone, loops, loopsLength) != 0) return fail(10, ier::kAddressNotFound);
      if (rec::FaceLoopTable::loops(blk::zoneStart(loops)) == 1)
        whole = (facbid(surface, base, m, arcs(), ranges()) & 1) != 0;
    }
    // A box without extent, or none at all (a face without edges), has no lines.
    if (!(umax - umin >= kFlatExtent) || !(vmax - vmin >= kFlatExtent)) return fail(9, kFlat);
    if (!plane) {
      umin += 1.0;
      umax += 1.0;
      vmin += 1.0;
      vmax += 1.0;
    }
    const R8 du = umax - umin, dv = vmax - vmin;
    // The other coordinate of a line on a plane reaches one box length past both sides: a box from
    // 2 to 4 gives start 0 and length 6.
    const R8 su = umin - du, lengthU = 3 * du, sv = vmin - dv, lengthV = 3 * dv;
    const R8 t3 = blk::TOL(3);
    for (I4 k = 0; k < 2; ++k) {
      const I4 lines = k == 0 ? lu : lv;
      const Table values = k == 0 ? kValuesU : kValuesV, pieces = k == 0 ? kPiecesU : kPiecesV,
                  cells = k == 0 ? kCellsU : kCellsV;
      const R8 step = (k == 0 ? du : dv) / (lines + 1);
      const R8 s = k == 0 ? sv : su, l = k == 0 ? lengthV : lengthU;
      // For a plane, a piece limit t on (s, s + l) is later re-expressed as a fraction of the span
      // from -t3 to t3: coordinate 0 gives 0.5, coordinate t3 gives 1.
      const R8 ma = 0.5 * (s / t3 + 1.0), mb = 0.5 * (l / t3);
      R8 w = k == 0 ? umin : vmin;
      I4 c = plane ? 1 : 0, stored = 0;
      for (I4 i = 1; i <= lines; ++i) {
        if (plane) {
          w += step;
          areisp(k, w, curve());
          // The line's other coordinate over (S, S + L).
          rec::setF64w(curve(), k == 0 ? 6 : 4, s);
          rec::setF64w(curve(), k == 0 ? 7 : 5, l);
        } else {
          // w + c is the last line's full position, so the count goes on across cell borders: from
          // cell 1 at 0.75, a step of 0.5 gives 2.25, hence cell 2 at 0.25. This must run before
          // any skip, or later lines would shift.
          const R8 g = w + c + step;
          c = I4(std::trunc(g));
          w = g - c;
          I4 words = 0;
          areiso(surface, k, w, c, curve(), words, a.word(1));
          if (words <= 1) continue;  // not on the surface, or shrunk to a point
        }
        I4 found = 0;
        if (whole) {
          found = 1;
        } else {
          zfocil(surface, kind, base, m, arcs(), ranges(), curve(), found, blk::data().base, piecesTable[0],
                 piecesTable[1], piecesTable[2], ier);
          if (ier == kTooManyCrossings) {
            ier = 0;
            found = 0;
          } else if (ier != 0) {
            return fail(7, ier);
          }
        }
        if (found == 0) continue;
        while (caps[pieces] < 3 * (found + stored)) {
          // alomul is told the filled length of all six tables, since growing one direction must
          // not lose rows already stored for the other.
          keep[values] = keep[cells] = stored;
          keep[pieces] = 3 * stored;
          if (k == 1) {
            keep[kValuesU] = keep[kCellsU] = countU;
            keep[kPiecesU] = 3 * countU;
          }
          // On the last line exactly the pieces found are added; earlier lines reserve ahead: with
          // lu = 3, lv = 5 and 2 found, 50 rows. g is never below found, so one pass is enough.
          const I4 g = i == lines ? found : 10 * std::max({I4(lu), I4(lv), found});
          caps[values] += g;
          caps[cells] += g;
          caps[pieces] += 3 * g;
          if (k == 0 && lv > 0 && caps[kValuesV] == 0) {
            caps[kValuesV] = caps[kCellsV] = g;
            caps[kPiecesV] = 3 * g;
          }
          if (alomul(reals, 6, kKinds, caps, keep, starts, handle, ier) != 0) return fail(8, ier);
        }
        auto* realBase = static_cast<std::byte*>(reals);
        auto* intBase = static_cast<std::byte*>(ints);
        for (I4 p = 1; p <= found; ++p) {
          // A whole line has the one piece areiso left in words 1 to 3; otherwise the pieces from
          // zfocil lie one after another in the scratch table.
          const std::byte* from = whole ? a.word(1) : blk::dataWord(I8(piecesTable[1]) + kPieceWords * (p - 1) + 1);
          auto piece = rec::load<rec::EdgeLimits>(from);
          if (plane) {
            piece.t1 = ma + mb * piece.t1;
            piece.t2 = ma + mb * piece.t2;
          }
          const I4 j = stored + p;
          // starts count items from 1: with a start of 11, row 1 of a real table goes to byte 80.
          rec::put(realBase, (I8(starts[pieces]) + 3 * (j - 1) - 1) * 8, piece);
          rec::put(realBase, (I8(starts[values]) + j - 2) * 8, w);
          rec::put(intBase, (I8(starts[cells]) + j - 2) * 4, c);
        }
        stored += found;
      }
      if (k == 0)
        countU = stored;
      else
        countV = stored;
    }
  }();
  a.release();
  if (piecesTable[0] != 0) detes(piecesTable[0]);
  if (stage != 0) {
    trace::failure(trace::stageThousand(stage, ier), "ISOFAC  ");
    return 1;
  }
  return 0;
}

}  // extern "C"
