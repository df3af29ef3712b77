// Boxes of a face from its outer boundary: the model-space box from points sampled along
// the edges (or the boxes of their space curves) and, on a support curved both ways, the
// boxes of the cells the boundary spans; the parameter box from the edges' parameter boxes.
// Also the parameter box of one edge.

#include <algorithm>
#include <cmath>

#include "elements/boxes.h"
#include "elements/boxutil.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/segments.h"
#include "shared/trace.h"

namespace {

using namespace elem::box;

// Values that `resolvedType` is compared with for an edge's space curve. In `volfaBody` a type
// other than the first two takes the `kCanonical` path, as the last `else` shows.
constexpr I4 kLine = 246, kArcChain = 247, kCanonical = 248;
// Size of the sample table in points. `np` is capped to it, so `arcdip` and `arcdiv` are not asked
// for more points than the table was allocated for.
constexpr I4 kMaxSamples = 200;
constexpr R8 kFlatDerivative = 1.0e-15;  // squared derivative below which no margin is taken

// ---- tovare ----

// Horner's sums of a block of n coefficients (cor) equal uvare's, which start from +0 and
// so turn a leading -0 into +0, unless the leading coefficient is -0.
bool sameAsUvare(const R8* c, I4 n) { return !(c[n - 1] == 0.0 && std::signbit(c[n - 1])); }

// What `tovare` remembers about one extreme: whether an arc of this edge set it, and the cell and
// fraction of the other parameter at that sample. Both are needed to evaluate the surface there
// when the margin is computed.
struct Extreme {
  bool changed = false;
  I4 otherCell = 0;
  R8 otherValue = 0;
};

// ---- volfa1 / volfa2 ----

enum Entry { kVolfa1 = 1, kVolfa2 = 2 };

// Kept at file level, so one `volfaBody` run at a time: a nested call would overwrite the stage
// and lose the handle of the outer call's table.
struct VolfaState {
  I4 entry = 0;
  I4 stage = 0;
  I4 handle = 0, position = 0;  // the sample table: 200 points of three doubles
};
VolfaState st;

// Address computed from the table's position on each call, not kept across calls that may
// allocate.
R8* samples() { return &blk::tableItem<R8>(blk::data().base, st.position, 1); }

// Common body of `volfa1` and `volfa2`. Mode 0 gives the space box, mode 1 both boxes, mode 2
// (`volfa1`) the space box, mode 3 (`volfa2`) the parameter box alone. `box` needs ten floats for
// `volfa1` in mode 1 and six otherwise; mode 3 leaves it untouched.
void volfaBody(Entry entry, I4 f, I4 mode, R4* box, void* uvWords, I4& ier) {
  st.entry = entry;
  if ((entry == kVolfa2 && mode == 2) || (entry == kVolfa1 && mode == 3)) {
    ier = 256;
    st.stage = 12;
    trace::failure(st.stage, "VOLFA1  ");
    return;
  }
  ier = 0;
  st.stage = 0;
  st.handle = 0;
  const bool boxWanted = mode != 3;
  const bool uvWanted = mode == 1 || mode == 3;
  const bool uvOnly = entry == kVolfa2 && mode == 3;
  const bool edgeBoxes = entry == kVolfa2 && uvWanted;  // the parameter box from tovare
  const bool range = entry == kVolfa1 && mode == 1;     // the continuous parameter range
  if (boxWanted) reset(box, kHuge, -kHuge);
  // Inverted ranges, minimum above maximum, so that the first sample replaces both ends. The cells
  // start at 30000 and -30000 to fit their 16-bit fields.
  rec::UvBox acc{30000, -30000, 30000, -30000, 1.0e20, -1.0e20, 1.0e20, -1.0e20};
  R8 uMin = 1.0e20, uMax = -1.0e20, vMin = 1.0e20, vMax = -1.0e20;
  const R8 tol1 = blk::TOL(1), tol6 = blk::TOL(6);

  // Records the failure and nothing more. The callers return from the inner lambda, so control
  // still reaches the release of the sample table and the trace at the end.
  auto fail = [&](I4 stage, I4 code) {
    st.stage = stage;
    ier = code;
  };
  auto widenRange = [&](R8 u0, R8 u1, R8 v0, R8 v1) {
    uMin = std::min(uMin, u0);
    uMax = std::max(uMax, u1);
    vMin = std::min(vMin, v0);
    vMax = std::max(vMax, v1);
  };

  // The work runs in a lambda so that an early return leaves it without skipping the cleanup
  // below.
  [&] {
    I4 support = 0, supportType = 0;
    recfon(f, support, supportType);
    const std::byte* surface = zone(support, kRecordZone);
    if (!surface) return fail(1, 202);
    const bool patched = supportType == kPatchSurface;
    I4 nu = 0, nv = 0;
    if (patched) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
      nu = head.nu;
      nv = head.nv;
    }
    // Cell range of the boundary (u min, u max, v min, v max).
    I4 cells[4] = {nu, 0, nv, 0};
    const std::byte* loops = zone(f, kRecordZone);
    if (!loops) return fail(2, 202);
    const I4 n = rec::FaceLoopTable::loops(loops) >= 1 ? rec::FaceLoopTable::edges(loops, 1) : 0;
    const auto plane = patched ? rec::PlaneRecord{} : rec::load<rec::PlaneRecord>(surface);

    // The callback returns false to stop the walk, having set stage and code through the comma
    // expression, and true to go on to the next edge.
    const bool walked = walkOuterLoop(f, n, [&](I4 edge) {
      if (patched || edgeBoxes) {
        const std::byte* curve = zone(edge, kRecordZone);
        if (!curve) return fail(3, 202), false;
        const std::byte* limits = zone(edge, kLimitsZone);
        if (!limits) return fail(4, 202), false;
        if (patched && !uvOnly) {
          const auto lim = rec::load<rec::EdgeLimits>(limits);
          // The cells crossed by the edge's arcs are collected here for the bulge test after the
          // walk, whichever way the edge's own box is obtained below.
          for (I4 a = lim.firstArc; a <= lim.lastArc; ++a)
            if (const std::byte* arcp = arc(curve, a)) {
              cells[0] = std::min(cells[0], arcCellU(arcp));
              cells[1] = std::max(cells[1], arcCellU(arcp));
              cells[2] = std::min(cells[2], arcCellV(arcp));
              cells[3] = std::max(cells[3], arcCellV(arcp));
            }
        }
        if (edgeBoxes) {
          I4 unused = 0;
          // Mode 1 makes `tovare` widen `acc` rather than start afresh, so the box accumulates
          // from edge to edge.
          tovare(curve, limits, surface, supportType, 1, &acc, unused);
          if (uvOnly) return true;
        }
      }

      I4 geometry = 0;
      // Without a space curve the edge's points have to be computed from its parameter arcs on the
      // support. The sample table is allocated for the first such edge on a patched support and
      // reused by later ones.
      if (recbpl(edge, geometry) != 0 || geometry == 0) {
        // Sampled on the support.
        if (patched && st.handle == 0 && altes(blk::data().base, 3, 3 * kMaxSamples, st.position, st.handle) != 0)
          return fail(9, 36), false;
        const std::byte* curve = zone(edge, kRecordZone);
        if (!curve) return fail(10, 202), false;
        const std::byte* limits = zone(edge, kLimitsZone);
        if (!limits) return fail(11, 202), false;
        I4 code = 0, cellPair[2] = {};
        R8 value = 0;
        tetar(surface, curve, limits, code, value, cellPair);
        // Folds the code into 0..2, negative codes included: 1 gives 0, 2 gives 1, 3 and 0 both
        // give 2. The extra `+ 3` is needed because `%` keeps the sign of its left operand.
        const I4 sampler = ((code + 2) % 3 + 3) % 3;
        const auto lim = rec::load<rec::EdgeLimits>(limits);
        for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
          const std::byte* arcp = arc(curve, a);
          if (!arcp) continue;
          const I4 order = arcOrder(arcp);
          // The edge's limits trim just its first and last arcs; arcs between them run over 0..1.
          // An edge with a single arc takes both limits.
          const R8 t0 = a == lim.firstArc ? lim.t1 : 0.0;
          const R8 t1 = a == lim.lastArc ? lim.t2 : 1.0;
          // The arc's density is scaled to the part in use: density 20 over 0.25..1 gives 15
          // points. Two is the minimum, which keeps both ends and a nonzero divisor in the step;
          // an arc of order 2 on a plane is straight and needs no more.
          I4 np = I4(std::trunc(arcDensity(arcp) * (t1 - t0)));
          if (np < 2 || (order == 2 && !patched)) np = 2;
          np = std::min(np, kMaxSamples);
          if (!patched) {
            const R8* uc = uCoefficients(arcp);
            const R8* vc = vCoefficients(arcp, order);
            const R8 step = (t1 - t0) / (np - 1);
            R8 t = t0;
            for (I4 p = 0; p < np; ++p) {
              if (p > 0) t += step;
              const R8 u = cor(uc, order, t), v = cor(vc, order, t);
              // The continuous parameter is cell plus fraction. A plane has no cells and counts as
              // cell 1, hence the `+ 1`.
              if (range) widenRange(u + 1 - tol6, u + 1 + tol6, v + 1 - tol6, v + 1 + tol6);
              R8 point[3];
              seg::planePoint(plane, u, v, point);
              widenPoint(box, point, 0.0);
            }
            continue;
          }
          const I4 iu = arcCellU(arcp), iv = arcCellV(arcp);
          const std::byte* patch = cell(surface, iu, iv);
          if (!patch) continue;
          R8* table = samples();
          // `arcdip` fills the points alone; `arcdiv` also returns the extremes of the fractions
          // within the cell, which feed the continuous range.
          if (mode == 0 || entry == kVolfa2) {
            arcdip(patch, arcp, sampler, t0, t1, np, table);
          } else {
            R8 a0 = 0, a1 = 0, b0 = 0, b1 = 0;
            arcdiv(patch, arcp, sampler, t0, t1, np, table, a0, a1, b0, b1);
            const R4* cb = cellBox(patch);
            const R8 extent = std::max({R8(cb[1]) - cb[0], R8(cb[3]) - cb[2], R8(cb[5]) - cb[4]});
            // Turns the length tolerance into a fraction of the cell by dividing by the longest
            // side of the cell's box. With a tolerance of 0.01 and a side of 10 the margin is
            // 0.00105. A box without extent gets no margin, which avoids dividing by zero.
            const R8 m = extent > 0 ? 1.05 * tol6 / extent : 0.0;
            widenRange(iu + a0 - m, iu + a1 + m, iv + b0 - m, iv + b1 + m);
          }
          for (I4 p = 0; p < np; ++p) widenPoint(box, table + 3 * p, tol6);
        }
        return true;
      }

      // The box of the edge's space curve.
      const I4 type = resolvedType(geometry);
      const std::byte* record = zone(geometry, kRecordZone);
      if (!record) return fail(5, 202), false;
      const std::byte* limits = nullptr;
      if (type != kCanonical) {
        limits = zone(geometry, kLimitsZone);
        if (!limits) return fail(6, 202), false;
      }
      if (type == kLine) {
        const auto line = rec::load<rec::LineRecord>(record);
        const auto par = rec::load<rec::LineParameters>(limits);
        // A straight segment lies within the box of its two ends, so no sampling is needed.
        for (R8 t : {par.t1, par.t2}) {
          R8 p[3];
          linePoint(line, t, p);
          widenPoint(box, p, tol1);
        }
      } else if (type == kArcChain) {
        const auto lim = rec::load<rec::EdgeLimits>(limits);
        for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
          const std::byte* arcp = arc(record, a);
          if (!arcp) continue;
          // The arc's own box is six floats in its last three words. A record shorter than four
          // words cannot hold a header word and that box, so it is passed over. The box covers the
          // whole arc even where the limits trim it, so the result may exceed the edge.
          const I4 length = rec::load<rec::ArcHeader>(arcp).length;
          if (length < 4) continue;
          const R4* ab = reinterpret_cast<const R4*>(wordOf(arcp, length - 2));
          for (int k = 0; k < 3; ++k) {
            lower(box[2 * k], R8(ab[2 * k]) - tol1);
            raise(box[2 * k + 1], R8(ab[2 * k + 1]) + tol1);
          }
        }
      } else {
        I4 reference = 0;
        const I4 unused = 0;
        // A canonical curve is boxed from its record together with that of its reference element,
        // which therefore must be found first.
        lecdpa(geometry, unused, unused, reference);
        const std::byte* referenceRecord = reference != 0 ? zone(reference, kRecordZone) : nullptr;
        if (!referenceRecord) return fail(13, 202), false;
        R4 cb[6];
        canenc(record, referenceRecord, cb);
        for (int k = 0; k < 3; ++k) {
          lower(box[2 * k], R8(cb[2 * k]) - tol1);
          raise(box[2 * k + 1], R8(cb[2 * k + 1]) + tol1);
        }
      }
      if (range) {
        const std::byte* curve = zone(edge, kRecordZone);
        if (!curve) return fail(7, 202), false;
        const std::byte* edgeLimits = zone(edge, kLimitsZone);
        if (!edgeLimits) return fail(8, 202), false;
        // The range is moved down by one for `areti1` and back up afterwards, so that it agrees
        // with the cell-plus-fraction values of the other branches. The start values survive the
        // shift, since 1.0e20 - 1 equals 1.0e20 in a double. The call takes each maximum before
        // its minimum.
        uMin -= 1.0;
        uMax -= 1.0;
        vMin -= 1.0;
        vMax -= 1.0;
        areti1(curve, edgeLimits, supportType, uMax, uMin, vMax, vMin);
        uMin += 1.0;
        uMax += 1.0;
        vMin += 1.0;
        vMax += 1.0;
      }
      return true;
    });
    // After a stopped walk the parameter results are not written, while `box` keeps what the
    // earlier edges put in it.
    if (!walked) return;

    if (uvWanted) {
      if (entry == kVolfa2) {
        const rec::UvBoxWords w{acc.uCellMin, acc.uCellMax, R4(acc.uMin), R4(acc.uMax),
                                acc.vCellMin, acc.vCellMax, R4(acc.vMin), R4(acc.vMax)};
        rec::store(uvWords, w);
      } else {
        if (patched) {
          // Cells 1..nu with fractions 0..1 span 1..nu + 1, for instance 1..4 for three cells. The
          // clamp removes what the margins added beyond the surface.
          uMin = std::max(uMin, 1.0);
          uMax = std::min(uMax, R8(nu + 1));
          vMin = std::max(vMin, 1.0);
          vMax = std::min(vMax, R8(nv + 1));
        }
        box[6] = R4(uMin);
        box[7] = R4(uMax);
        box[8] = R4(vMin);
        box[9] = R4(vMax);
      }
    }

    // A support curved both ways can bulge beyond its boundary: the cells' boxes join in.
    if (patched && boxWanted) {
      // Limits the collected cells to those the surface has. If no arc was seen, the start values
      // leave an empty range and no cell is read.
      const I4 i0 = std::max(cells[0], 1), i1 = std::min(cells[1], nu);
      const I4 j0 = std::max(cells[2], 1), j1 = std::min(cells[3], nv);
      bool uLinear = true, vLinear = true;
      for (I4 i = i0; i <= i1 && (uLinear || vLinear); ++i)
        for (I4 j = j0; j <= j1 && (uLinear || vLinear); ++j) {
          const std::byte* patch = cell(surface, i, j);
          if (!patch) continue;
          const auto head = cellHead(patch);
          // An order of 2 means linear in that direction. The cells' boxes are added only if some
          // spanned cell is not linear in u and some spanned cell is not linear in v; a support
          // linear along one parameter throughout is left with its boundary box.
          uLinear = uLinear && head.cu == 2;
          vLinear = vLinear && head.cv == 2;
        }
      if (!uLinear && !vLinear)
        for (I4 i = i0; i <= i1; ++i)
          for (I4 j = j0; j <= j1; ++j)
            if (const std::byte* patch = cell(surface, i, j)) widenBox(box, cellBox(patch));
    }
  }();

  if (st.handle != 0) detes(st.handle);
  if (st.stage != 0) trace::failure(st.stage, "VOLFA1  ");
}

}  // namespace

namespace elem::box {

// Shortcut for `tovare` in mode 1, for an edge made of one straight arc on a plane. False means
// that a condition was not met and `box` is unchanged, so the caller must run `tovare` instead.
// The arithmetic has to stay identical to `tovare`'s for both routes to give the same box.
bool planeSegmentUv(const void* curve, const void* limits, rec::UvBox& box) {
  const auto lim = rec::load<rec::EdgeLimits>(limits);
  if (lim.firstArc != 1 || lim.lastArc != 1) return false;
  // arc 1 as both adrarc and the walk to it find it
  const I4 w = rec::arcWord(curve, 1);
  if (w != 2) return false;
  const std::byte* arcp = wordOf(curve, w);
  if (arcOrder(arcp) != 2 || rec::load<rec::ArcHeader>(arcp).length < rec::UvArc::words(2)) return false;
  const R8* uc = uCoefficients(arcp);
  const R8* vc = vCoefficients(arcp, 2);
  if (!sameAsUvare(uc, 2) || !sameAsUvare(vc, 2)) return false;
  const I4 iu = arcCellU(arcp), iv = arcCellV(arcp);
  I4 cellOf[4] = {box.uCellMin, box.uCellMax, box.vCellMin, box.vCellMax};
  R8 frac[4] = {box.uMin, box.uMax, box.vMin, box.vMax};
  bool changed[4] = {false, false, false, false};
  // tovare's two samples, ((m - 1 - i) t0 + i t1) / (m - 1) for m = 2
  const R8 t0 = lim.t1, t1 = lim.t2;
  // Written out in `tovare`'s form, not shortened to t0 and t1, because the sum can change the
  // sign of a zero: -0 + 0 is +0.
  const R8 ts[2] = {(1 * t0 + 0 * t1) / 1, (0 * t0 + 1 * t1) / 1};
  for (const R8 t : ts) {
    const R8 u = uc[1] * t + uc[0], v = vc[1] * t + vc[0];  // cor's Horner sums of order 2
    auto take = [&](int k, I4 c, R8 value) {
      cellOf[k] = c;
      frac[k] = value;
      changed[k] = true;
    };
    // The cell is compared first and the fraction only within the same cell: cell 2 at 0.9 is
    // below cell 3 at 0.1.
    if (iu < cellOf[0] || (iu == cellOf[0] && u < frac[0])) take(0, iu, u);
    if (iu > cellOf[1] || (iu == cellOf[1] && u > frac[1])) take(1, iu, u);
    if (iv < cellOf[2] || (iv == cellOf[2] && v < frac[2])) take(2, iv, v);
    if (iv > cellOf[3] || (iv == cellOf[3] && v > frac[3])) take(3, iv, v);
  }
  const R8 tol = blk::TOL(1);
  // An extreme inherited from an earlier edge already has its margin; widening just the changed
  // ones keeps it from growing with each edge.
  for (int k = 0; k < 4; ++k)
    if (changed[k]) frac[k] += (k % 2 == 0 ? -tol : tol);
  box = {I2(cellOf[0]), I2(cellOf[1]), I2(cellOf[2]), I2(cellOf[3]), frac[0], frac[1], frac[2], frac[3]};
  return true;
}

// Both boxes of a plane face in one walk, for an outer loop whose edges lie on lines. A nonzero
// `plane` is taken as the support without looking it up; zero makes `recfon` find it. On false,
// `uv` and `xyz` are untouched and the boxes must be obtained another way.
bool planeFaceBoxes(I4 f, rec::UvBoxWords& uv, R4* xyz, I4 plane) {
  I4 support = plane, supportType = kPlane;
  if (support == 0) recfon(f, support, supportType);
  if (supportType != kPlane) return false;
  const std::byte* surface = zone(support, kRecordZone);
  const std::byte* loops = surface ? zone(f, kRecordZone) : nullptr;
  if (!loops) return false;
  const I4 n = rec::FaceLoopTable::loops(loops) >= 1 ? rec::FaceLoopTable::edges(loops, 1) : 0;
  const R4 bound = R4(blk::TOL(3));
  rec::UvBox acc{30000, -30000, 30000, -30000, 1.0e20, -1.0e20, 1.0e20, -1.0e20};
  R4 box[6];
  reset(box, kHuge, -kHuge);
  const bool walked = walkOuterLoop(f, n, [&](I4 edge) {
    // volfac's box of the edge's line (ytvomo): its two ends, from +-TOL(3)
    I4 geometry = 0, words = 0;
    if (recbpl(edge, geometry) != 0 || geometry == 0 || resolvedType(geometry) != kLine) return false;
    const std::byte* curve = zone(edge, kRecordZone);
    const std::byte* limits = curve ? zone(edge, kLimitsZone) : nullptr;
    if (!limits) return false;
    const std::byte* line = zone(geometry, kRecordZone);
    const std::byte* range = line ? zone(geometry, kLimitsZone, words) : nullptr;
    // Both parameters are read from the range, so it must hold at least two words.
    if (!range || words < 2) return false;
    const R8 t1 = rec::f64w(range, 1), t2 = rec::f64w(range, 2);
    if ((t1 == 0.0 && t2 == 0.0) || !std::isfinite(t1) || !std::isfinite(t2)) return false;
    const auto l = rec::load<rec::LineRecord>(line);
    R8 p[3], q[3];
    linePoint(l, t1, p);
    linePoint(l, t2, q);
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(p[k]) || !std::isfinite(q[k])) return false;
    // (the curve's box, widened from +-TOL(3) by these ends, is these ends)
    R4 ends[6];
    reset(ends, bound, -bound);
    widenPoint(ends, p, 0.0);
    widenPoint(ends, q, 0.0);
    widenBox(box, ends);
    // volfa2's parameter box of the edge
    if (!planeSegmentUv(curve, limits, acc)) {
      I4 unused = 0;
      tovare(curve, limits, surface, supportType, 1, &acc, unused);
    }
    return true;
  });
  if (!walked) return false;
  uv = {acc.uCellMin, acc.uCellMax, R4(acc.uMin), R4(acc.uMax), acc.vCellMin, acc.vCellMax, R4(acc.vMin), R4(acc.vMax)};
  std::copy(box, box + 6, xyz);
  return true;
}

}  // namespace elem::box

extern "C" {

// Widens a parameter box by one edge's arcs, starting from the given box in mode 1 and from an
// empty one otherwise. Samples find the extremes as cell and fraction; the tolerance is then added
// to those this edge moved, directly on a plane and scaled by the surface derivative elsewhere.
I4 tovare(cV curve, cV limits, cV support, cI supportType, cI mode, V uvBox, I ier) {
  ier = 0;
  const R8 tol = blk::TOL(1);
  const rec::UvBox given = mode == 1 ? rec::load<rec::UvBox>(uvBox)
                                     : rec::UvBox{32000, -1, 32000, -1, 1.0e38, -1.0e38, 1.0e38, -1.0e38};
  // Extremes u min, u max, v min, v max: cell and fraction.
  I4 cellOf[4] = {given.uCellMin, given.uCellMax, given.vCellMin, given.vCellMax};
  R8 frac[4] = {given.uMin, given.uMax, given.vMin, given.vMax};
  Extreme ex[4];
  const bool plane = supportType == kPlane;
  const auto lim = rec::load<rec::EdgeLimits>(limits);

  for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
    const std::byte* arcp = arc(curve, a);
    if (!arcp) continue;
    // Two samples at least: the arc's two ends.
    const I4 m = std::max(arcOrder(arcp) == 2 ? 2 : arcDensity(arcp), 2);
    I4 order = 0;
    const I4 iu = arcCellU(arcp), iv = arcCellV(arcp);
    // An arc in a cell strictly inside the current range cannot move an extreme: with cells 2..5
    // found so far, an arc in cell 3 is skipped for that parameter. `cellOf` is updated during the
    // loop, so later arcs are tested against the wider range.
    const bool activeU = plane || iu <= cellOf[0] || iu >= cellOf[1];
    const bool activeV = plane || iv <= cellOf[2] || iv >= cellOf[3];
    if (!activeU && !activeV) continue;
    const R8 t0 = a == lim.firstArc ? lim.t1 : 0.0;
    const R8 t1 = a == lim.lastArc ? lim.t2 : 1.0;
    // uvare's arc and coefficients once the first sample found it readable; from the first
    // sample on where the arc is the one uvare walks to, readable and of order 2 at least
    // (Horner from the leading coefficient then gives uvare's sums for every t)
    const R8* uc = nullptr;
    const R8* vc = nullptr;
    if (const I4 w = rec::arcWord(curve, a); w != 0 && rec::word(curve, w) == arcp) {
      const I4 n = arcOrder(arcp);
      if (n >= 2 && n <= rec::kMaxArcOrder && rec::load<rec::ArcHeader>(arcp).length >= rec::UvArc::words(n) &&
          sameAsUvare(uCoefficients(arcp), n) && sameAsUvare(vCoefficients(arcp, n), n)) {
        order = n;
        uc = uCoefficients(arcp);
        vc = vCoefficients(arcp, n);
      }
    }
    for (I4 i = 0; i < m; ++i) {
      const R8 t = ((m - 1 - i) * t0 + i * t1) / (m - 1);
      R8 u = 0, v = 0;
      I4 cu = 0, cv = 0;
      if (uc) {
        u = cor(uc, order, t);
        // The slower path: `uvare` evaluates the sample, and if it succeeds on the first one the
        // coefficients are kept, where the sums agree, for the remaining samples of the arc.
        v = cor(vc, order, t);
      } else if (uvare(curve, t, a, u, v, cu, cv) == 0 && i == 0) {
        const std::byte* same = rec::word(curve, rec::arcWord(curve, a));
        order = arcOrder(same);
        if (sameAsUvare(uCoefficients(same), order) && sameAsUvare(vCoefficients(same, order), order)) {
          uc = uCoefficients(same);
          vc = vCoefficients(same, order);
        }
      }
      if (!plane) {
        // Off a plane the fraction belongs to a cell and must stay within 0..1.
        u = std::clamp(u, 0.0, 1.0);
        v = std::clamp(v, 0.0, 1.0);
      }
      auto take = [&](int k, I4 c, R8 w, I4 otherCell, R8 otherValue) {
        cellOf[k] = c;
        frac[k] = w;
        ex[k] = {true, otherCell, otherValue};
      };
      if (activeU) {
        if (iu < cellOf[0] || (iu == cellOf[0] && u < frac[0])) take(0, iu, u, iv, v);
        if (iu > cellOf[1] || (iu == cellOf[1] && u > frac[1])) take(1, iu, u, iv, v);
      }
      if (activeV) {
        if (iv < cellOf[2] || (iv == cellOf[2] && v < frac[2])) take(2, iv, v, iu, u);
        if (iv > cellOf[3] || (iv == cellOf[3] && v > frac[3])) take(3, iv, v, iu, u);
      }
    }
  }

  if (plane) {
    for (int k = 0; k < 4; ++k)
      if (ex[k].changed) frac[k] += (k % 2 == 0 ? -tol : tol);
  } else {
    for (int k = 0; k < 4; ++k) {
      R8 margin = 0.0;
      if (ex[k].changed) {
        const bool uExtreme = k < 2;
        // The stored pair is put back in u, v order: for a u extreme the other value is v, for a v
        // extreme it is u.
        const I4 i = uExtreme ? cellOf[k] : ex[k].otherCell;
        const I4 j = uExtreme ? ex[k].otherCell : cellOf[k];
        if (const std::byte* patch = cell(support, i, j)) {
          const R8 u = uExtreme ? frac[k] : ex[k].otherValue;
          const R8 v = uExtreme ? ex[k].otherValue : frac[k];
          R8 out[7][3] = {};
          colt(patch, &u, &v, 1, 1, 0, uExtreme ? 1 : 0, uExtreme ? 0 : 1, 0, 0, 0, 0, out[0], out[1], out[2],
               out[3], out[4], out[5], out[6]);
          const R8 s = vor(uExtreme ? out[1] : out[2], 3);
          // A length tolerance becomes a parameter step when divided by the derivative's length:
          // 0.001 with a derivative of length 50 gives 0.00002. Where the derivative nearly
          // vanishes the quotient would explode, so the margin stays zero.
          if (s > kFlatDerivative) margin = tol / std::sqrt(s);
        }
      }
      if (k % 2 == 0) {
        frac[k] -= margin;
        // The margin stops at the cell's border and does not carry over into the neighbouring
        // cell.
        if (frac[k] < 0.0) frac[k] = 0.0;
      } else {
        frac[k] += margin;
        if (frac[k] > 1.0) frac[k] = 1.0;
      }
    }
  }
  const rec::UvBox out{I2(cellOf[0]), I2(cellOf[1]), I2(cellOf[2]), I2(cellOf[3]), frac[0], frac[1], frac[2], frac[3]};
  rec::store(uvBox, out);
  return 0;
}

void volfa2(cI face, cI mode, R4* box, V uvBoxWords, I ier) { volfaBody(kVolfa2, face, mode, box, uvBoxWords, ier); }

// Passes no parameter words: for this entry the range goes into `box[6]` to `box[9]`, and the body
// uses `uvWords` for `volfa2` alone.
void volfa1(cI face, cI mode, R4* box, I ier) { volfaBody(kVolfa1, face, mode, box, nullptr, ier); }

}  // extern "C"
