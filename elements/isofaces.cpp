// The faces of a whole patch surface bounded by iso edges: one face for an open surface,
// two split across a closed direction, four quadrants for a surface closed both ways.

#include <algorithm>

#include "elements/boxes.h"
#include "elements/boxutil.h"
#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elem::box;

// Cuts a patch surface into faces by drawing iso lines on it, turning each line into an edge and
// closing up to four edges into a loop. split reads how the surface closes and makes one face, two
// faces, or hands over to quadrants for four. Curves are built in slots of a temporary work table,
// and each becomes an edge before its slot is used again. Every edge and face made is entered in a
// Made list, so that a failed call can delete them. The working state of split and crefau is
// static, so neither may be entered again while it runs.
constexpr I4 kTwinLink = 124;
constexpr I4 kSurfaceMode = 3;  // elicou on a limited surface
constexpr I4 kGeometricFailure = 23;

// The elements one call made, deleted again (newest first) when the call fails.
struct Made {
  // Entries past this limit would be dropped and so never undone. The largest user, quadrants,
  // enters at most 16 edges and 4 faces.
  static constexpr int kMax = 64;
  I4 elements[kMax] = {};
  int count = 0;
  void add(I4 e) {
    if (count < kMax) elements[count++] = e;
  }
  // Going backwards deletes a face before the edges it was built from.
  void undo() {
    while (count > 0) supele(elements[--count]);
  }
};

// Curve slots of room 6 max(N1, N2) + 1 words each in one work table relative to `data`.
struct CurveTable {
  I4 handle = 0, position = 0, slotWords = 0;
  // The count is in 8-byte items. The handle starts at 0, so a new table is asked for, and the
  // caller must call release on every path.
  bool take(I4 slots, I4 words) {
    slotWords = words;
    return altes(blk::data().base, 3, slots * words, position, handle) == 0;
  }
  // Slots count from 1: with 13 words each, slot 3 begins at item 27 of the table.
  std::byte* slot(I4 k) {
    return reinterpret_cast<std::byte*>(&blk::tableItem<R8>(blk::data().base, position, I8(k - 1) * slotWords + 1));
  }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
};

// The middle of a direction of n patches: patch n / 2 + 1 at 0 (n even) or 0.5 (n odd).
void middle(I4 n, I4& patch, R8& parameter) {
  patch = n / 2 + 1;
  // Real division minus integer division leaves the half patch: n = 5 gives patch 3 at 2.5 - 2 =
  // 0.5, n = 4 gives patch 3 at 0, and n = 1 gives patch 1 at 0.5.
  parameter = n / 2.0 - n / 2;
}

// The first and the second part of a direction of n patches cut at (patch, parameter).
void halves(I4 n, I4 patch, R8 parameter, rec::PatchRange* ranges) {
  // A cut at 0 belongs to the border between two patches, so the first part ends at 1 on the patch
  // before: 4 patches cut at (3, 0) give 1..2 and 3..4. Cut at (3, 0.5), 5 patches give 1..3 and
  // 3..5, sharing patch 3. A cut at (1, 0) would leave the first part without a patch; middle
  // never yields it and split refuses it.
  const bool onBorder = parameter == 0.0;
  ranges[0] = {1, I2(onBorder ? patch - 1 : patch), 0, 0.0, onBorder ? 1.0 : parameter};
  ranges[1] = {I2(patch), I2(n), 0, parameter, 1.0};
}

// A face of one loop of the given edges (empty slots dropped), without attributes.
bool faceOf(const I4* slots, I4 n, I4& face, I4& ier) {
  I4 edges[4] = {}, words[4] = {}, k = 0;
  // The order of the slots is kept, since it is the order of the edges around the loop.
  for (I4 s = 0; s < n; ++s)
    if (slots[s] != 0) edges[k++] = slots[s];
  if (k == 0) {
    ier = 27;
    return false;
  }
  I2 loops[4] = {1, I2(k), 0, 0};
  static const R8 noText[3] = {};
  const std::int8_t no = 0;
  const I4 zero = 0;
  return deffac(no, zero, k, words, edges, 1, loops, zero, no, noText, face, ier) == 0;
}

// An edge on the surface from a curve record and its limits.
bool edgeOf(I4 length, const void* curve, const void* limits, I4 surface, I4& edge, I4& ier, Made& made) {
  const I4 none = 0;
  edge = 0;
  if (defare(length, curve, limits, surface, none, edge, ier) != 0) {
    // A failure must leave a nonzero code, and the edge at 0, which the callers read as an empty
    // slot.
    if (ier == 0) ier = kGeometricFailure;
    edge = 0;
    return false;
  }
  made.add(edge);
  return true;
}

// The four quadrant faces, their elements entered in `made`.
bool quadrants(I4 surface, I4* faces, I4& ier, Made& made) {
  CurveTable table;
  bool ok = [&] {
    // The code is set ahead of the tests it belongs to, so that a bare return false reports it.
    ier = 27;
    const std::byte* record = zone(surface, kRecordZone);
    if (!record) return false;
    const auto head = rec::load<rec::PatchSurfaceRecord>(record);
    const I4 n[2] = {head.nu, head.nv};
    ier = 36;
    if (n[0] < 1 || n[1] < 1 || !table.take(2, 6 * std::max(n[0], n[1]) + 1)) return false;
    ier = 0;
    I4 midPatch[2];
    R8 midParameter[2];
    bool onBorder[2];
    for (int d = 0; d < 2; ++d) {
      middle(n[d], midPatch[d], midParameter[d]);
      onBorder[d] = midParameter[d] == 0.0;
    }
    // edges[d][h][s]: the line of direction d in slot s (0 at 0, 1 and 2 the middle, 3 at
    // 1) restricted to half h of the other direction.
    I4 edges[2][2][4] = {};
    std::byte* line = table.slot(1);
    std::byte* part = table.slot(2);
    for (int d = 0; d < 2; ++d) {
      const int other = 1 - d;
      rec::PatchRange ranges[2];
      halves(n[other], midPatch[other], midParameter[other], ranges);
      // With an odd number of patches the middle line lies inside a patch, and one edge fills
      // slots 1 and 2 through twinSlot. With an even number the fourth line is drawn too, at 1 on
      // the patch before the middle, so each side gets its own edge: for 4 patches, patch 3 at 0
      // and patch 2 at 1.
      struct Line {
        R8 parameter;
        I4 patch, slot, twinSlot;
      } lines[4] = {{0.0, 1, 0, -1},
                    {midParameter[d], midPatch[d], 2, onBorder[d] ? -1 : 1},
                    {1.0, n[d], 3, -1},
                    {1.0, midPatch[d] - 1, 1, -1}};
      for (int l = 0; l < (onBorder[d] ? 4 : 3); ++l) {
        I4 length = 0;
        rec::PatchRange limits{};
        areiso(record, d, lines[l].parameter, lines[l].patch, line, length, &limits);
        // No usable line here: its slots stay 0 and faceOf leaves them out.
        if (length <= 1) continue;
        for (int h = 0; h < 2; ++h) {
          rec::PatchRange partLimits{};
          if (resaa1(line, &ranges[h], part, &partLimits) != 0) {
            ier = kGeometricFailure;
            return false;
          }
          I4 partLength = 0;
          loncrb(part, partLength);
          I4 e = 0;
          if (!edgeOf(partLength, part, &partLimits, surface, e, ier, made)) return false;
          edges[d][h][lines[l].slot] = e;
          if (lines[l].twinSlot >= 0) edges[d][h][lines[l].twinSlot] = e;
        }
      }
    }
    const I4 mode = onBorder[0] && onBorder[1] ? 1 : 0;
    // Half 0 of a direction lies between slots 0 and 1, half 1 between slots 2 and 3.
    const int lower[2] = {0, 2}, upper[2] = {1, 3};
    int k = 0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        // i is the half in u and j the half in v. The edges go round the quadrant: v low, u low, v
        // high, u high.
        const I4 slots[4] = {edges[1][i][lower[j]], edges[0][j][lower[i]], edges[1][i][upper[j]],
                             edges[0][j][upper[i]]};
        I4 face = 0;
        if (!faceOf(slots, 4, face, ier)) return false;
        made.add(face);
        if (tovif0(face, mode, ier) != 0) return false;
        faces[k++] = face;
      }
    for (int d = 0; d < 2; ++d)
      for (int h = 0; h < 2; ++h) {
        const I4* e = edges[d][h];
        // The lines at 0 and at 1 are linked as the two sides of the seam. The middle pair is
        // linked only when it is two edges; a shared one would be linked to itself.
        if (e[0] != 0 && e[3] != 0) ajochn(kTwinLink, e[0], e[3]);
        if (e[1] != e[2] && e[1] != 0 && e[2] != 0) ajochn(kTwinLink, e[1], e[2]);
      }
    return true;
  }();
  table.release();
  if (ok) ier = 0;
  return ok;
}

// Shared body of crefas and crefaa.
void split(bool positioned, I4 surfaceNumber, R8 cut, I4 cutPatch, I4& count, I4* faces, I4& ier) {
  static I4 stage;
  static Made made;
  static I4 lengths[5];
  static rec::PatchRange blocks[5];
  stage = 0;
  ier = 0;
  count = 0;
  made = Made{};
  CurveTable table;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    // A step can fail without giving a code; the caller must still see a nonzero ier.
    ier = code != 0 ? code : kGeometricFailure;
  };
  [&] {
    I4 surface = 0;
    if (giucnz(surfaceNumber, surface, ier) != 0) return fail(1, 27);
    const std::byte* record = zone(surface, kRecordZone);
    if (!record) return fail(2, 202);
    const auto head = rec::load<rec::PatchSurfaceRecord>(record);
    const I4 n1 = head.nu, n2 = head.nv;
    I4 closure = 0;
    surclo(surfaceNumber, closure, ier);
    if (ier != 0) return fail(3, ier);
    // One cut position can serve only one closed direction.
    if (positioned && closure == 3) return fail(25, 27);
    // Closure 3 is normally left to quadrants; when one of its boundary lines is missing it is
    // split across u here.
    const int d = closure == 1 || closure == 3 ? 0 : 1;
    const I4 m = d == 0 ? n1 : n2, mOther = d == 0 ? n2 : n1;
    // The cut must leave something on both sides, so the very start of patch 1 and the very end of
    // patch m are refused. An open surface is not cut, and its cut values are not checked.
    if (positioned && closure != 0 &&
        !(cutPatch >= 1 && cutPatch <= m && cut >= 0.0 && cut <= 1.0 && !(cutPatch == 1 && cut == 0.0) &&
          !(cutPatch == m && cut == 1.0)))
      return fail(26, 27);
    if (n1 < 1 || n2 < 1 || !table.take(5, 6 * std::max(n1, n2) + 1)) return fail(4, 36);

    // Boundary lines: 1 u at 0, 2 v at 0, 3 u at 1, 4 v at 1.
    const I4 directions[4] = {0, 1, 0, 1}, patches[4] = {1, 1, n1, n2};
    const R8 parameters[4] = {0.0, 0.0, 1.0, 1.0};
    bool present[4];
    for (int k = 0; k < 4; ++k) {
      areiso(record, directions[k], parameters[k], patches[k], table.slot(k + 1), lengths[k], &blocks[k]);
      present[k] = lengths[k] > 1;
    }
    auto edge = [&](int k, I4 s, I4& e) { return edgeOf(lengths[k], table.slot(k + 1), &blocks[k], surface, e, ier, made) || (fail(s, ier), false); };

    if (closure == 0) {
      I4 edges[4] = {};
      for (int k = 0; k < 4; ++k)
        if (present[k] && !edge(k, 5, edges[k])) return;
      I4 face = 0;
      if (!faceOf(edges, 4, face, ier)) return fail(6, ier);
      made.add(face);
      if (tovif0(face, 2, ier) != 0) return fail(21, ier);
      if (giurec(face, faces[0], ier) != 0) return fail(7, 27);
      count = 1;
      return;
    }
    if (closure == 3 && present[0] && present[1] && present[2] && present[3]) {
      I4 quad[4] = {};
      if (!quadrants(surface, quad, ier, made)) return fail(8, ier);
      for (int k = 0; k < 4; ++k)
        if (giurec(quad[k], faces[k], ier) != 0) return fail(9, 27);
      count = 4;
      return;
    }

    // Split across direction d.  slots[f][s]: edge slot s of face f.
    I4 slots[2][4] = {};
    const int seam0 = d == 0 ? 0 : 1, seam1 = seam0 + 2;
    const int side0 = d == 0 ? 1 : 0, side1 = side0 + 2;
    if (present[seam0] && !edge(seam0, 5, slots[0][0])) return;
    if (present[seam1] && !edge(seam1, 5, slots[1][2])) return;
    // Both edges lie where the surface closes on itself, one in each face.
    if (slots[0][0] != 0 && slots[1][2] != 0) ajochn(kTwinLink, slots[0][0], slots[1][2]);

    I4 patch = cutPatch;
    R8 parameter = cut;
    if (!positioned) middle(m, patch, parameter);
    const bool onBorder = parameter == 0.0;
    areiso(record, d, parameter, patch, table.slot(5), lengths[4], &blocks[4]);
    if (lengths[4] > 1 && !edge(4, 10, slots[1][0])) return;
    // Inside a patch both faces use the same edge. On a border the second face starts at 0 of
    // `patch` and the first ends at 1 of the patch before, with two edges linked as twins.
    if (!onBorder) {
      slots[0][2] = slots[1][0];
    } else {
      areiso(record, d, 1.0, patch - 1, table.slot(5), lengths[4], &blocks[4]);
      if (lengths[4] > 1 && !edge(4, 24, slots[0][2])) return;
      if (slots[1][0] != 0 && slots[0][2] != 0) ajochn(kTwinLink, slots[1][0], slots[0][2]);
    }

    rec::PatchRange ranges[2];
    halves(m, patch, parameter, ranges);
    const R8 tol2 = blk::TOL(2);
    // Side lines at 0 (patch 1) and at 1 (last patch of the other direction).
    const struct {
      int line;
      R8 parameter;
      I4 patch;
      int slot;
      I4 stages[2][2];
    } sides[2] = {{side0, 0.0, 1, 1, {{10, 11}, {12, 13}}}, {side1, 1.0, mOther, 3, {{14, 15}, {16, 17}}}};
    for (const auto& side : sides) {
      if (!present[side.line]) continue;
      std::byte* curve = table.slot(side.line + 1);
      for (int r = 0; r < 2; ++r) {
        // The side line is drawn again for each half, because elicou writes its result over the
        // curve it was given.
        areis2(record, 1 - d, side.parameter, side.patch, curve, lengths[side.line], &blocks[side.line]);
        I4 cleanedLength = 0;
        rec::PatchRange restricted{};
        const I4 answer = elicou(curve, lengths[side.line], &ranges[r], record, kSurfaceMode, tol2, tol2, curve,
                                 cleanedLength, &restricted, ier);
        if (ier != 0 || answer >= 2) return fail(side.stages[r][0], ier);
        // The restricted curve goes to slot 5 with its limits and length at index 4, which is
        // where edge(4, ...) looks for them.
        if (resaa1(curve, &restricted, table.slot(5), &blocks[4]) != 0) return fail(side.stages[r][0], 0);
        loncrb(table.slot(5), lengths[4]);
        if (!edge(4, side.stages[r][1], slots[r][side.slot])) return;
      }
    }

    const I4 mode = onBorder ? 1 : 0;
    I4 made2[2] = {};
    for (int f = 0; f < 2; ++f) {
      if (!faceOf(slots[f], 4, made2[f], ier)) return fail(18 + f, ier);
      made.add(made2[f]);
      if (tovif0(made2[f], mode, ier) != 0) return fail(22 + f, ier);
    }
    // Both faces are complete before any is numbered, and count is set last, so a failure never
    // reports a partial result.
    for (int f = 0; f < 2; ++f)
      if (giurec(made2[f], faces[f], ier) != 0) return fail(20, 27);
    count = 2;
  }();
  table.release();
  // The stage, not ier, decides whether the call failed; every failing path sets it through fail.
  if (stage != 0) {
    made.undo();
    count = 0;
    trace::failure(trace::stageThousand(stage, ier), "CREFAS;");
  }
}

}  // namespace

extern "C" {

// The cut arguments are placeholders, as split works out the middle itself.
void crefas(cI surface, I count, I4* faces, I ier) { split(false, surface, 0.0, 0, count, faces, ier); }

void crefaa(cI surface, cR cut, cI cutPatch, I count, I4* faces, I ier) {
  split(true, surface, cut, cutPatch, count, faces, ier);
}

// Takes and returns element pointers directly, without the giucnz and giurec conversions of split,
// and does not check that the surface is closed. The faces count only when ier is 0, since some
// may be filled in before a failure deletes them.
void crefau(cI surface, I4* faces, I ier) {
  static Made made;
  made = Made{};
  if (!quadrants(surface, faces, ier, made)) made.undo();
}

}  // extern "C"
