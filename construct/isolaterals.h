// Iso lines of a patch surface shared by the prism builders: the halves of an iso line at its
// middle, and the lateral lines along v with their edges.
#pragma once

#include <utility>
#include <vector>

#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "platform/types.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace cons {

// The two halves of an iso line's range, cut at its middle (propan's arc and parameter).
inline void middleHalves(const rec::CurveLimits& range, rec::CurveLimits (&halves)[2]) {
  I4 a = 0;
  R8 t = 0;
  propan(&range, 0.5, a, t);
  halves[0] = range;
  halves[1] = range;
  if (t == 1.0) {
    halves[0].lastArc = I2(a), halves[0].t2 = 1.0, halves[1].firstArc = I2(a + 1), halves[1].t1 = 0.0;
  } else if (t == 0.0) {
    halves[0].lastArc = I2(a - 1), halves[0].t2 = 1.0, halves[1].firstArc = I2(a), halves[1].t1 = 0.0;
  } else {
    halves[0].lastArc = I2(a), halves[0].t2 = t, halves[1].firstArc = I2(a), halves[1].t1 = t;
  }
}

// The general curve element of a curve of the surface's record (zone `z2`), carried into space.
// 0, or the failing stage with ier set: 5 not carried, 6 the element refused.
inline I4 spaceCurveOf(I4 z2, const std::byte* curve, const rec::CurveLimits& range, I4& element, I4& ier) {
  I4 handle = 0, position = 0, n = 0, length = 0;
  rec::CurveLimits spaceLimits{};
  const I4 made =
      wlarcr(blk::zoneStart(z2), curve, &range, blk::data().base, handle, position, n, length, &spaceLimits, ier);
  I4 failed = 0;
  element = 0;
  if (made != 0 || ier != 0)
    failed = 5;
  else if (defcrv(0, length, blk::dataWord(position + 1), &spaceLimits, 0, element, ier) != 0 || ier != 0)
    failed = 6;
  if (handle != 0) detes(handle);
  if (failed != 0 && ier == 0) ier = ier::kMissingOrWrongType;
  return failed;
}

// The edge on `surface` of a curve of its record (words long) lying on the curve element
// `element`, appended to edges.  0, or 7 with ier set.
inline I4 isoEdgeOn(I4 surface, const std::byte* curve, const rec::CurveLimits& range, I4 words, I4 element,
                    I4* edges, I4& edgeCount, I4& ier) {
  I4 edge = 0;
  defare(words, curve, &range, surface, element, edge, ier);
  if (ier != 0 || edge == 0) {
    if (ier == 0) ier = ier::kMissingOrWrongType;
    return 7;
  }
  edges[edgeCount++] = edge;
  return 0;
}

// Where a lateral line lies on the surface: u patch and local parameter in it.
struct IsoAt {
  I4 patch;
  R8 local;
};

// The lateral lines of the surface whose patch record is zone `z2` of `surface`, one per entry:
// the iso line in v at the entry's u (written into `iso`), its edge on the surface, on a new
// line between its ends (the entry's second 0; appended to curves) or on one laid before
// (-1 the last line, -2 the one before it).  0, or the failing stage with ier set: 8 the iso
// line empty, 9 its ends unread, 10 no line through them, 11 the line, 12 the edge refused.
inline I4 layLateralLines(I4 z2, I4 surface, const std::vector<std::pair<IsoAt, I4>>& laterals, std::byte* iso,
                          I4* curves, I4& count, I4* edges, I4& edgeCount, I4& ier) {
  constexpr I4 kEdge = 249, kSurfaceType = 5;
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    return stage;
  };
  for (const auto& [where, reuse] : laterals) {
    I4 words = 0;
    rec::CurveLimits range{};
    areiso(blk::zoneStart(z2), 0, where.local, where.patch, iso, words, &range);
    if (words < 2) return fail(8, ier::kOperandEmptied);
    I4 line = 0;
    if (reuse == 0) {
      I4 a1 = 0, a2 = 0;
      R8 t1 = 0, t2 = 0, p1[3] = {}, p2[3] = {};
      if (mnpext(kEdge, iso, &range, kSurfaceType, blk::zoneStart(z2), a1, a2, t1, t2, p1, p2) != 0)
        return fail(9, ier::kReadFailed);
      R8 limits[3] = {}, lineRecord[6] = {};
      if (ptptln(p1, p2, limits, lineRecord, ier) != 0 || ier != 0) return fail(10, ier != 0 ? ier : 23);
      defln(0, lineRecord, limits, 0, line, ier);
      if (ier != 0 || line == 0) return fail(11, ier != 0 ? ier : ier::kMissingOrWrongType);
      curves[count++] = line;
    } else {
      line = curves[count + reuse];
    }
    I4 edge = 0;
    defare(words, iso, &range, surface, line, edge, ier);
    if (ier != 0 || edge == 0) return fail(12, ier != 0 ? ier : ier::kMissingOrWrongType);
    edges[edgeCount++] = edge;
  }
  return 0;
}

// The faces of one loop of k edges each (lists[f], f < n), with their iso lines in mode
// `isoMode`, appended to faces.  0, or with ier set: 1 a face refused, 2 its iso lines refused.
inline I4 defineLoopFaces(I4 n, I4 k, const I4 (*lists)[4], I4 isoMode, I4* faces, I4& faceCount, I4& ier) {
  const I2 loop[4] = {1, I2(k), 0, 0};
  const I4 senses[4] = {};
  const std::int8_t noText = 0, noFlag = 0;
  const R8 noValues[3] = {};
  for (I4 f = 0; f < n; ++f) {
    I4 face = 0;
    if (deffac(noText, 0, k, senses, lists[f], 1, loop, 0, noFlag, noValues, face, ier) != 0 || ier != 0 ||
        face == 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      return 1;
    }
    faces[faceCount++] = face;
    if (tovif0(face, isoMode, ier) != 0 || ier != 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      return 2;
    }
  }
  return 0;
}

}  // namespace cons
