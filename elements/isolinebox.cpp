// The model-space box of a face from its edges and, on a patch surface curved both ways,
// from iso lines across it; the box of a wire-like element.

#include <algorithm>
#include <cmath>

#include "elements/boxes.h"
#include "elements/boxutil.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elem::box;

// The constant 603 in volfac's iso table rests on this cap: 3 x 200 doubles of samples plus three
// more words, so the two must change together.
constexpr I4 kMaxSamples = 200;
constexpr I4 kNoIsoLine = 142;
// Types that ytvomo boxes component by component along their chain, rather than as one curve.
constexpr I4 kComposite[] = {2, 3, 12};
constexpr I4 kLine = 246, kArcChain = 247, kCanonical = 248;
constexpr I4 kComponentLink = 122;

// Work tables of volfac, released on every exit.
struct VolfacState {
  I4 stage = 0;
  I4 sampleHandle = 0, samplePosition = 0;
  I4 isoHandle = 0, isoPosition = 0;
  I4 linesHandle = 0;
};
// One set of handles serves all calls and is cleared on entry, so a nested or parallel volfac call
// would lose the tables of the one in progress.
VolfacState vf;

std::byte* dataBase() { return blk::data().base; }

// An 8-byte item of a table relative to `data`.
template <class T>
T* item(I4 position, I8 j) {
  return &blk::tableItem<T>(dataBase(), position, j);
}

// Zeroing the handle makes a second release of the same table do nothing.
void release(I4& handle) {
  if (handle != 0) detes(handle);
  handle = 0;
}

}  // namespace

extern "C" {

// The box holds a minimum and a maximum per axis and starts inverted, so the first point or curve
// box sets both. Edges widen it first, through ytvomo where a curve element exists and by sampling
// the arcs where none does; iso lines then add the bulge between the edges. After a failure the
// box holds just what had been gathered so far.
void volfac(cI face, R4* box, I ier) {
  ier = 0;
  vf = VolfacState{};
  reset(box, kHuge, -kHuge);
  const R4 margin = R4(blk::TOL(1));
  const I4 f = face;
  auto fail = [&](I4 stage, I4 code) {
    vf.stage = stage;
    ier = code;
  };

  // The work runs in a lambda so that any return from it, failed or not, still reaches the
  // releases and the trace below.
  [&] {
    I4 support = 0, supportType = 0;
    recfon(f, support, supportType);
    const std::byte* surface = zone(support, kRecordZone);
    if (!surface) return fail(1, 202);
    const bool patched = supportType == kPatchSurface;
    I4 nu = 0, nv = 0;
    // Patch cell range of the edges: u min, u max, v min, v max.
    I4 cells[4] = {100000, 0, 100000, 0};
    if (patched) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
      nu = head.nu;
      nv = head.nv;
    }
    const auto plane = patched ? rec::PlaneRecord{} : rec::load<rec::PlaneRecord>(surface);
    const std::byte* loops = zone(f, kRecordZone);
    if (!loops) return fail(2, 202);
    // Without loops this is 0, and a plane then stops at its first edge with the box still
    // inverted. With four outer edges, the fifth counted edge ends the walk.
    const I4 outer = rec::FaceLoopTable::loops(loops) >= 1 ? rec::FaceLoopTable::edges(loops, 1) : 0;

    I4 cursor = 0, count = 0, word = 0, edge = 0;
    while (lecpas(f, cursor, cursor, word, edge) == 0) {
      // Entries with a nonzero word are passed over before counting, so they do not use up the
      // outer loop's edge count.
      if (word != 0) continue;
      ++count;
      // On a plane the outer loop bounds the face: holes are not read.
      if (count > outer && !patched) break;
      // The cell range is gathered before the curve-box shortcut below, because the iso lines need
      // the cells of edges that are never sampled too.
      if (patched) {
        const std::byte* curve = zone(edge, kRecordZone);
        if (!curve) return fail(3, 202);
        const std::byte* limits = zone(edge, kLimitsZone);
        if (!limits) return fail(4, 202);
        const auto lim = rec::load<rec::EdgeLimits>(limits);
        for (I4 a = lim.firstArc; a <= lim.lastArc; ++a)
          if (const std::byte* arcp = arc(curve, a)) {
            cells[0] = std::min(cells[0], arcCellU(arcp));
            cells[1] = std::max(cells[1], arcCellU(arcp));
            cells[2] = std::min(cells[2], arcCellV(arcp));
            cells[3] = std::max(cells[3], arcCellV(arcp));
          }
      }
      I4 geometry = 0;
      if (recbpl(edge, geometry) == 0 && geometry != 0) {
        R4 curveBox[6];
        ytvomo(geometry, curveBox, ier);
        if (ier != 0) return fail(10, ier);
        widenBox(box, curveBox);
        continue;
      }
      // Allocated for the first edge that has to be sampled and reused by later ones; the handle
      // test keeps it to one table per call.
      if (vf.sampleHandle == 0 && altes(dataBase(), 3, 3 * kMaxSamples, vf.samplePosition, vf.sampleHandle) != 0)
        return fail(5, 36);
      const std::byte* curve = zone(edge, kRecordZone);
      if (!curve) return fail(6, 202);
      const std::byte* limits = zone(edge, kLimitsZone);
      if (!limits) return fail(7, 202);
      const auto lim = rec::load<rec::EdgeLimits>(limits);
      R8* table = item<R8>(vf.samplePosition, 1);
      for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
        const std::byte* arcp = arc(curve, a);
        if (!arcp) continue;
        const I4 order = arcOrder(arcp);
        // Just the end arcs are trimmed. For arcs 2 to 4 with limits 0.25 and 0.5, arc 2 runs from
        // 0.25 to 1, arc 3 from 0 to 1 and arc 4 from 0 to 0.5; a single arc takes both limits.
        const R8 t0 = a == lim.firstArc ? lim.t1 : 0.0;
        const R8 t1 = a == lim.lastArc ? lim.t2 : 1.0;
        // Order 4, density 30 and a span of 0.5 give max(8, 15) = 15 points. An order 2 arc on a
        // plane is a straight segment, so its two ends are enough; on a patch surface the same arc
        // can bend in space and keeps the full count. At least 2 points also keeps the n - 1
        // divisor below from being zero.
        I4 n = std::max(2 * order, I4(std::trunc(arcDensity(arcp) * (t1 - t0))));
        if (n < 2 || (order == 2 && !patched)) n = 2;
        n = std::min(n, kMaxSamples);
        if (!patched) {
          const R8* uc = uCoefficients(arcp);
          const R8* vc = vCoefficients(arcp, order);
          for (I4 p = 0; p < n; ++p) {
            const R8 t = t0 + p * (t1 - t0) / (n - 1);
            const R8 a0 = cor(uc, order, t), b0 = cor(vc, order, t);
            const R8 point[3] = {plane.x0 + a0 * plane.ux + b0 * plane.vx, plane.y0 + a0 * plane.uy + b0 * plane.vy,
                                 plane.z0 + a0 * plane.uz + b0 * plane.vz};
            widenPoint(box, point, margin);
          }
          continue;
        }
        // An arc whose cell cannot be found is left out of the box and is not an error.
        const std::byte* patch = cell(surface, arcCellU(arcp), arcCellV(arcp));
        if (!patch) continue;
        arcdip(patch, arcp, 2, t0, t1, n, table);
        for (I4 p = 0; p < n; ++p) widenPoint(box, table + 3 * p, margin);
      }
    }
    // Planes end here: the edges bound a flat face, and the closing margin step is reached by
    // patch surfaces alone.
    if (!patched) return;

    // Iso lines, unless the cells of the range are straight in one direction.
    const I4 i0 = std::max(cells[0], 1), i1 = std::min(cells[1], nu);
    const I4 j0 = std::max(cells[2], 1), j1 = std::min(cells[3], nv);
    // Both flags start true, so a range without cells, such as the untouched 100000 to 0, asks for
    // no iso lines.
    bool straightU = true, straightV = true;
    I4 su = 0, sv = 0;
    for (I4 i = i0; i <= i1; ++i)
      for (I4 j = j0; j <= j1; ++j) {
        const std::byte* patch = cell(surface, i, j);
        if (!patch) continue;
        const auto head = cellHead(patch);
        straightU = straightU && head.cu == 2;
        straightV = straightV && head.cv == 2;
        // The densest cell sets the line count per cell: order 4 with a sampling value of 6 gives
        // min(8, 6) = 6, with 20 it gives 8.
        su = std::max(su, std::min(2 * I4(head.cu), I4(head.su)));
        sv = std::max(sv, std::min(2 * I4(head.cv), I4(head.sv)));
      }
    // Inside a cell that is linear in one direction, coordinates take their extremes at the ends
    // of that direction, so lines are laid only where both directions curve.
    if (!(straightU || straightV)) {
      const I4 linesU = (i1 - i0 + 1) * su, linesV = (j1 - j0 + 1) * sv;
      // The direction that needs fewer lines, ties to constant v.
      const I4 direction = linesV > linesU ? 0 : 1;
      const I4 wide = std::max(nu, nv);
      // The table holds areiso's block in words 1 to 3, the iso curve from word 4 and the samples
      // from word 10 x wide + 1. With wide = 5 that is 653 words, the samples filling 51 to 650.
      if (altes(dataBase(), 3, 10 * wide + 603, vf.isoPosition, vf.isoHandle) != 0) return fail(8, 36);
      I4 sizes[6] = {}, positions[6] = {}, madeU = 0, madeV = 0;
      isofac(f, direction == 0 ? linesU : 0, direction == 1 ? linesV : 0, sizes, positions, vf.linesHandle, madeU,
             madeV, dataBase(), dataBase(), ier);
      // Having no line to lay is no failure; the box from the edges stands.
      if (ier == kNoIsoLine) {
        ier = 0;
        madeU = madeV = 0;
      } else if (ier != 0) {
        return fail(9, ier);
      }
      std::byte* block = reinterpret_cast<std::byte*>(item<R8>(vf.isoPosition, 1));
      std::byte* isoCurve = reinterpret_cast<std::byte*>(item<R8>(vf.isoPosition, 4));
      R8* isoSamples = item<R8>(vf.isoPosition, 10 * wide + 1);
      const I4 made = direction == 0 ? madeU : madeV;
      const I4 values = direction == 0 ? 0 : 1, ranges = direction == 0 ? 2 : 3, words = direction == 0 ? 4 : 5;
      for (I4 q = 1; q <= made; ++q) {
        const R8 value = *item<R8>(positions[values], q);
        const auto range = rec::load<rec::EdgeLimits>(item<R8>(positions[ranges], 3 * (q - 1) + 1));
        // The cell positions count 4-byte items, unlike the 8-byte values and ranges. If isofac's
        // table starts at word 11 and the cells follow 8 words, the position is 2 x (11 - 1 + 8) +
        // 1 = 37.
        const I4 patchWord = *item<I4>(positions[words], q);
        I4 length = 0;
        areiso(surface, direction, value, patchWord, isoCurve, length, block);
        if (length < 7) continue;
        const I4 arcs = rec::load<rec::CurveHead>(isoCurve).arcs;
        const I4 firstArc = range.firstArc, lastArc = std::min<I4>(range.lastArc, arcs);
        I4 position = 0;
        if (firstArc < 1 || adrarc(isoCurve, firstArc, position) != 0) continue;
        for (I4 c = firstArc; c <= lastArc; ++c) {
          const std::byte* arcp = wordOf(isoCurve, position);
          const I4 arcLength = rec::load<rec::ArcHeader>(arcp).length;
          if (arcLength < 2) break;
          // Advanced before the skip below, so that a skipped arc does not throw off the position
          // of the next one.
          position += arcLength;
          const std::byte* patch = cell(surface, std::min(arcCellU(arcp), nu), std::min(arcCellV(arcp), nv));
          // A cell whose own box already lies inside the result cannot widen it, so its sampling
          // is saved; as the box grows, later lines skip more cells.
          if (!patch || inside(cellBox(patch), box)) continue;
          const R8 t0 = c == firstArc ? range.t1 : 0.0;
          const R8 t1 = c == lastArc ? range.t2 : 1.0;
          const auto head = cellHead(patch);
          const I4 along = direction == 0 ? head.cv : head.cu;
          const I4 sampling = direction == 0 ? head.sv : head.su;
          // The counts follow the direction the line runs in, not the one it is fixed in. Order 4,
          // sampling 6 and a full span give max(8, 12) = 12; a very short span is raised to 3, so
          // that an interior point is taken as well as the ends.
          I4 n = std::max(I4(std::trunc(along * (t1 - t0) * 2.0)), I4(std::trunc(sampling * (t1 - t0) * 2.0)));
          n = std::clamp(n, 3, kMaxSamples);
          arcdip(patch, arcp, direction, t0, t1, n, isoSamples);
          for (I4 p = 0; p < n; ++p) widenPoint(box, isoSamples + 3 * p, margin);
        }
      }
    }
    for (int k = 0; k < 3; ++k) {
      box[2 * k] = box[2 * k] - margin;
      box[2 * k + 1] = box[2 * k + 1] + margin;
    }
  }();

  release(vf.sampleHandle);
  release(vf.isoHandle);
  release(vf.linesHandle);
  if (vf.stage != 0) trace::failure(vf.stage, "VOLFAC  ");
}

// A composite element is the union of its components' boxes; a line, arc chain or canonical curve
// is handled as its own single component. The result starts inverted at TOL(3), and the walk stops
// at the first component that fails.
void ytvomo(cI element, R4* box, I ier) {
  static I4 stage, counted;
  ier = 0;
  stage = 0;
  counted = 0;
  const R8 bound = blk::TOL(3);
  reset(box, R4(bound), R4(-bound));
  bool boxed = false;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  // The box of one component; false when it failed.
  auto component = [&](I4 c) -> bool {
    const I4 type = resolvedType(c);
    I4 words2 = 0, words3 = 0;
    const std::byte* record = zone(c, kRecordZone, words2);
    if (!record) return fail(2, 202), false;
    const std::byte* limits = nullptr;
    // A canonical curve has its two limit values tested in words 6 and 7 of its own record, so it
    // needs no limits zone.
    if (type != kCanonical) {
      limits = zone(c, kLimitsZone, words3);
      if (!limits) return fail(3, 202), false;
    }
    ++counted;
    R4 b[6];
    bool has = false;
    if (type == kLine) {
      // A line with both limit words zero gets no box but still counts as read; inside a composite
      // it simply adds nothing.
      if (words3 >= 2 && (rec::f64w(limits, 1) != 0.0 || rec::f64w(limits, 2) != 0.0)) {
        I4 first = 0, last = 0;
        R8 t1 = 0, t2 = 0, p[3], q[3];
        const I4 unused = 0;
        if (mnpext(kLine, record, limits, unused, record, first, last, t1, t2, p, q) != 0) return fail(4, 27), false;
        reset(b, R4(bound), R4(-bound));
        widenPoint(b, p, 0.0);
        widenPoint(b, q, 0.0);
        has = true;
      }
    } else if (type == kArcChain) {
      const auto lim = rec::load<rec::EdgeLimits>(limits);
      if (lim.firstArc != 0 && lim.lastArc != 0) {
        volcol(record, limits, b);
        has = true;
      }
    } else if (words2 >= 7 && (rec::f64w(record, 6) != 0.0 || rec::f64w(record, 7) != 0.0)) {
      I4 support = 0, supportType = 0;
      recfon(c, support, supportType);
      const std::byte* supportRecord = zone(support, kRecordZone);
      if (!supportRecord) return fail(5, 202), false;
      canenc(record, supportRecord, b);
      has = true;
    }
    if (has) {
      widenBox(box, b);
      boxed = true;
    }
    return true;
  };

  const I4 e = element;
  const I4 type = resolvedType(e);
  if (std::find(std::begin(kComposite), std::end(kComposite), type) != std::end(kComposite)) {
    for (I4 cursor = 0, c = 0; lecchn(kComponentLink, e, cursor, c) == 0; cursor = c)
      if (!component(c)) break;
  } else if (type == kLine || type == kArcChain || type == kCanonical) {
    component(e);
  } else {
    fail(1, 27);
  }
  // A lone component without a box is reported as 142. With several unboxed components the call
  // succeeds and the box stays inverted.
  if (stage == 0 && counted == 1 && !boxed) fail(6, 142);
  if (stage != 0) trace::failure(trace::stageThousand(stage, ier), "YTVOMO  ");
}

}  // extern "C"
