// The parameter box of a face (stored in zone 181, or computed) and the model-space box of
// a patch surface over a parameter box.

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
#include "shared/trace.h"

namespace {

using namespace elem::box;

// With this mode faceUvBox neither reads nor writes the stored box. Mode 0 and the other negative
// modes may read it, and only a positive mode also writes it back after computing it.
constexpr I4 kDontReadZone = -2;

// The sample table of toivsl: items of three doubles; its capacity only grows within a call.
struct SampleTable {
  // The position counts items of three doubles from 1, and the capacity is the number of points
  // that fit. A handle of 0 means that there is nothing to release.
  I4 handle = 0, position = 0, capacity = 0;

  // Growth releases the old table before asking for the new one, so earlier samples are lost and
  // hold must come before the sampling that fills it. Asking for twice the need saves later
  // requests: a call for 12 points leaves room for 24, and a following call for 20 allocates
  // nothing.
  bool hold(I4 points) {
    if (points <= capacity) return true;
    release();
    const I4 wanted = 2 * points;
    if (altes(blk::data().base, -24, wanted, position, handle) != 0) return false;
    capacity = wanted;
    return true;
  }
  // Turns the item position into a position in doubles: item 5 begins at double 3 x 4 + 1 = 13.
  // The base is read again at each call.
  R8* points() { return &blk::tableItem<R8>(blk::data().base, 3 * (position - 1) + 1, 1); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
    capacity = 0;
  }
};
SampleTable sl;

// A UvBox whose cells lie in the grid, in order, and whose fractions lie in [0, 1].
bool sound(const rec::UvBox& b, I4 nu, I4 nv) {
  auto cells = [](I4 lo, I4 hi, I4 n) { return lo >= 1 && lo <= hi && hi <= n; };
  // Written as two positive comparisons, so a NaN fraction is rejected too.
  auto fraction = [](R8 f) { return f >= 0.0 && f <= 1.0; };
  return cells(b.uCellMin, b.uCellMax, nu) && cells(b.vCellMin, b.vCellMax, nv) && fraction(b.uMin) &&
         fraction(b.uMax) && fraction(b.vMin) && fraction(b.vMax);
}

}  // namespace

namespace elem::box {

// Takes the stored box when the zone may be used, else asks ytfbca, and falls back to the box
// computations when that gives no usable kind. The steps run in a lambda so that each failure can
// leave at once and still reach the single trace below. The caller must look at xyzMade: xyz is
// filled only on the planar path, not when the box came from the zone or from ytfbca.
I4 faceUvBox(I4 faceNumber, I4 mode, void* uvBox, R4* xyz, bool& xyzMade, I4& ier) {
  static I4 stage;
  ier = 0;
  stage = 0;
  xyzMade = false;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 face = 0;
    if (giucnz(faceNumber, face, ier) != 0) return fail(1, 14);
    if (resolvedType(face) != kFace) return fail(2, 27);
    // Both reading and storing depend on this flag, so a face for which leltem is not 0 gets its
    // box computed at each call and never stored.
    const bool useZone = leltem(face) == 0 && mode != kDontReadZone;
    const bool mayStore = lelovl(face) == 0;
    if (useZone) {
      I4 words = 0;
      if (const std::byte* z = zone(face, kUvZone, words)) {
        // A zone shorter than 6 words is not loaded, since the load would run past its end.
        const auto stored = words >= 6 ? rec::load<rec::UvBoxZone>(z) : rec::UvBoxZone{};
        if (stored.mark != rec::kBoxZoneMark) return fail(7, 100);
        rec::store(uvBox, stored.box);
        return;
      }
    }
    I4 support = 0, supportType = 0;
    recfon(face, support, supportType);
    rec::UvBox box{};
    I4 kind = 0;
    if (supportType != kPlane) {
      I4 flag = 0;
      if (ytfbca(face, 0, kind, flag, &box, ier) != 0 || ier != 0) return fail(9, ier);
    }
    // A plane skips ytfbca and arrives here with kind 0, so planar faces always take this branch.
    // Others take it when ytfbca succeeds with a kind outside 1 to 3.
    if (kind < 1 || kind > 3) {
      R4 scratch[6];
      rec::UvBoxWords words{};
      // toivuv passes a null xyz, so for it a planar face goes straight to volfa2. When
      // planeFaceBoxes declines, volfa2 does the work and xyzMade stays false.
      if (xyz && supportType == kPlane && planeFaceBoxes(face, words, xyz, support)) {
        xyzMade = true;
      } else {
        volfa2(face, 3, scratch, &words, ier);
        if (ier != 0) return fail(5, ier);
      }
      box = words.uvBox();
    }
    rec::store(uvBox, box);
    if (useZone && mayStore && mode > 0) {
      const rec::UvBoxZone z{rec::kBoxZoneMark, 0, box};
      I4 address = 0;
      const std::int8_t no = 0;
      if (ajods2(face, kUvZone, 6, &z, no, address, ier) != 0) return fail(6, ier != 0 ? ier : 36);
    }
  }();
  if (stage != 0) {
    xyzMade = false;
    trace::failure(trace::ierHundred(ier, stage), "TOIVUV;");
    return 1;
  }
  return 0;
}

}  // namespace elem::box

extern "C" {

I4 toivuv(cI faceNumber, cI mode, V uvBox, I ier) {
  bool xyzMade = false;
  return elem::box::faceUvBox(faceNumber, mode, uvBox, nullptr, xyzMade, ier);
}

// Merges the boxes of the patches strictly inside the cell range, then samples the border patches,
// which may be covered only in part. The result is copied to xyzBox at the very end, so a failure
// leaves the caller's box untouched.
void toivsl(cI surfaceNumber, cV uvBox, R4* xyzBox, I ier) {
  static I4 stage;
  ier = 0;
  stage = 0;
  const R8 bound = blk::TOL(3), t = blk::TOL(1);
  R4 box[6];
  // The box starts inside out, minima at +bound and maxima at -bound, so the first patch or point
  // merged sets every side.
  reset(box, R4(bound), R4(-bound));
  sl = SampleTable{};
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 surface = 0;
    if (giucnz(surfaceNumber, surface, ier) != 0) return fail(1, 27);
    const std::byte* record = zone(surface, kRecordZone);
    if (!record) return fail(2, 202);
    const auto head = rec::load<rec::PatchSurfaceRecord>(record);
    const auto b = rec::load<rec::UvBox>(uvBox);
    if (!sound(b, head.nu, head.nv)) return fail(7, 161);

    // The inner patches go first because they need no sampling and enlarge the box early, which
    // lets border skip patches that already lie inside it. A range one or two cells wide has no
    // inner patches.
    for (I4 i = b.uCellMin + 1; i <= b.uCellMax - 1; ++i)
      for (I4 j = b.vCellMin + 1; j <= b.vCellMax - 1; ++j)
        if (const std::byte* patch = cell(record, i, j)) widenBox(box, cellBox(patch));

    // Covered range of a border patch along one direction: [lo, hi] and the point count.
    auto span = [](I4 c, I4 cMin, I4 cMax, R8 fMin, R8 fMax, I4 s, R8& lo, R8& hi) -> I4 {
      // A cell strictly between the ends keeps the full range and the patch's own count.
      I4 n = s;
      lo = 0.0;
      hi = 1.0;
      if (c == cMin && c == cMax) {
        lo = fMin;
        hi = fMax;
        n = I4(std::trunc(s * (fMax - fMin))) + 1;
      } else if (c == cMin) {
        lo = fMin;
        // The count shrinks with the covered share: 10 samples from fraction 0.75 give trunc(2.5)
        // + 1 = 3 points.
        n = I4(std::trunc(s * (1.0 - fMin))) + 1;
      } else if (c == cMax) {
        hi = fMax;
        n = I4(std::trunc(s * fMax)) + 1;
      }
      // At least two points are needed so that both ends of the range are sampled.
      return std::max(n, 2);
    };
    // Samples patch (i, j) over its covered part, or takes its box when it is covered whole.
    auto border = [&](I4 i, I4 j, bool row) -> bool {
      const std::byte* patch = cell(record, i, j);
      if (!patch) return true;
      if (inside(cellBox(patch), box)) return true;
      const auto p = cellHead(patch);
      R8 start[2], end[2];
      I4 counts[2];
      // The row calls get only cells strictly between the first and last u cell, so their u range
      // is always whole.
      if (row) {
        start[0] = 0.0;
        end[0] = 1.0;
        counts[0] = std::max<I4>(p.su, 2);
      } else {
        counts[0] = span(i, b.uCellMin, b.uCellMax, b.uMin, b.uMax, p.su, start[0], end[0]);
      }
      counts[1] = span(j, b.vCellMin, b.vCellMax, b.vMin, b.vMax, p.sv, start[1], end[1]);
      // Whole cover at an end cell gives one point more than the patch's own count, for example
      // trunc(4 x 1.0) + 1 = 5 against 4. When this holds in both directions, the patch's stored
      // box is used instead of sampling.
      if (p.su < counts[0] && p.sv < counts[1]) {
        widenBox(box, cellBox(patch));
        return true;
      }
      if (!sl.hold(counts[0] * counts[1])) return fail(row ? 5 : 3, 36), false;
      const I4 cellIJ[2] = {i, j};
      I4 one = 1, code = 0;
      if (yssnca(surfaceNumber, cellIJ, counts, start, end, one, sl.points(), blk::data().base, code) != 0 ||
          code != 0)
        return fail(row ? 6 : 4, 228), false;
      const R8* pts = sl.points();
      for (I4 k = 0; k < counts[0] * counts[1]; ++k) widenPoint(box, pts + 3 * k, t);
      return true;
    };
    // The first and last u columns include the four corner patches, so the loop over rows below
    // leaves them out. The inequality tests keep a range of one cell from being sampled twice.
    for (I4 j = b.vCellMin; j <= b.vCellMax; ++j) {
      if (!border(b.uCellMin, j, false)) return;
      if (b.uCellMax != b.uCellMin && !border(b.uCellMax, j, false)) return;
    }
    for (I4 i = b.uCellMin + 1; i <= b.uCellMax - 1; ++i) {
      if (!border(i, b.vCellMin, true)) return;
      if (b.vCellMax != b.vCellMin && !border(i, b.vCellMax, true)) return;
    }
    const R8 t6 = blk::TOL(6);
    for (int k = 0; k < 3; ++k) {
      // The margins are applied in double precision, and the result is narrowed to R4 only
      // afterwards.
      box[2 * k] = R4((R8(box[2 * k]) - t6) - t);
      box[2 * k + 1] = R4((R8(box[2 * k + 1]) + t6) + t);
    }
    std::copy(box, box + 6, xyzBox);
  }();
  // Placed after the lambda so that the table is released on the failing paths as well.
  sl.release();
  if (stage != 0) trace::failure(trace::ierHundred(ier, stage), "TOIVSL;");
}

}  // extern "C"
