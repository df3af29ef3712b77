// The sense of one edge along its face loop, from the end points of the edge and of its
// neighbours in the loop (sensf1); for a closed edge, whether it closes between them.

#include <vector>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kGap = 15;
constexpr const char* kName = "SENSF1  ";

struct Ends {
  R8 p[2][3] = {};  // start, end
};

// The end points of an edge (its component cursor in the face) on the surface it lies on.
bool ends(I4 edge, I4 cursor, Ends& out) {
  I4 curveAddress = 0, limitsAddress = 0, length = 0;
  if (adres1(edge, 2, curveAddress, length) != 0) return false;
  if (adres1(edge, 3, limitsAddress, length) != 0) return false;
  I4 surface = 0;
  if (lecdpa(edge, cursor, cursor, surface) != 0 || surface == 0) return false;
  I4 type = 0, subtype = 0, surfaceAddress = 0;
  lectyp(surface, type, subtype);
  if (adres1(surface, 2, surfaceAddress, length) != 0) return false;
  const std::byte* curve = blk::zoneStart(curveAddress);
  const std::byte* support = blk::zoneStart(surfaceAddress);
  const auto limits = rec::load<rec::EdgeLimits>(blk::zoneStart(limitsAddress));
  const I4 arcs[2] = {limits.firstArc, limits.lastArc};
  const R8 ts[2] = {limits.t1, limits.t2};
  for (int k = 0; k < 2; ++k) {
    I4 position = 0;
    if (adrarc(curve, arcs[k], position) != 0) return false;
    const std::byte* arc = rec::word(curve, position);
    const I4 r = type == elemtype::kPlane ? appas(arc, support, ts[k], out.p[k], 0)
                                          : appar(arc, support, ts[k], out.p[k], 0);
    if (r != 0) return false;
  }
  return true;
}

// The senses of all the face's edges from sensfa; false after the trace of a failure.
bool allSenses(I4 face, work::Words& table) {
  I4 count = 0;
  lectp0(face, count);
  I4 ier = 0;
  if (!table.reserve(count < 1 ? 1 : count)) {
    trace::failure(trace::stepHundred(1, ier::kAllocationRefused), kName);
    return false;
  }
  sensfa(face, table.data(), ier);
  if (ier != 0) {
    trace::failure(trace::stepHundred(2, ier), kName);
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

void sensf1(cI face, cI mode, cI edge, I sense) {
  const bool odd = (mode & 1) != 0;
  // Answered when the edge is not found or its ends cannot be read: 1 for the closed-edge
  // question, 0 (no sense) for the sense.
  sense = odd ? 1 : 0;
  // The counted components with their cursors.
  std::vector<I4> parts, cursors;
  for (I4 cursor = 0;;) {
    I4 next = 0, flag = 0, part = 0;
    if (lecpas(face, cursor, next, flag, part) != 0) break;
    if (flag == 0) {
      parts.push_back(part);
      cursors.push_back(next);
    }
    cursor = next;
  }
  const I4 count = I4(parts.size());
  I4 p = 0;
  if (mode < 2) {
    for (I4 k = 1; k <= count && p == 0; ++k)
      if (parts[std::size_t(k - 1)] == edge) p = k;
  } else if (edge >= 1 && edge <= count) {
    p = edge;
  }
  if (p == 0) return;
  I4 f = 0, l = 0;
  {
    I4 address = 0, length = 0;
    if (adres1(face, 2, address, length) != 0) return;
    const std::byte* loops = blk::zoneStart(address);
    for (I4 loop = 1, start = 1; loop <= rec::FaceLoopTable::loops(loops); ++loop) {
      const I4 size = rec::FaceLoopTable::edges(loops, loop);
      if (p >= start && p < start + size) {
        f = start;
        l = start + size - 1;
        break;
      }
      start += size;
    }
  }
  if (f == 0) return;  // beyond the loops
  if (f == l) {
    sense = 1;
    return;
  }
  auto read = [&](I4 position, Ends& e) {
    return ends(parts[std::size_t(position - 1)], cursors[std::size_t(position - 1)], e);
  };
  const R8 tol = blk::TOL(1), t = tol * tol;
  Ends P, Q, Rn;
  if (!read(p, P)) return;
  if (odd && cadis(P.p[0], P.p[1], 3) > 4 * t) {
    sense = 0;
    return;
  }
  const bool two = f + 1 == l;
  if (!odd && p == f && two) {
    sense = 1;
    return;
  }
  const I4 q = p == f ? l : p - 1;
  if (!read(q, Q)) return;
  if (two) {
    if (odd) {
      sense = cadis(Q.p[0], Q.p[1], 3) <= t ? 1 : 0;
    } else {
      const R8 d = cadis(Q.p[1], P.p[0], 3);
      sense = d <= t && cadis(Q.p[1], P.p[1], 3) > d ? 1 : -1;
    }
    return;
  }
  // Matching against the previous edge.  The indices start where an unmatched end leaves
  // them (+1 answered), never from an earlier call.
  R8 best = 2 * t;
  I4 jbest = 1, ibest = 1, n = 0;
  bool far = false, twice = false;
  for (int i = 0; i < 2; ++i) {
    far = twice = false;
    for (int j = 0; j < 2; ++j) {
      const R8 d = cadis(Q.p[i], P.p[j], 3);
      if (d > t) far = true;
      if (d < t && best < t && j + 1 != jbest) twice = true;
      if (d < t) ++n;
      if (d < best) {
        best = d;
        jbest = j + 1;
        ibest = i + 1;
      }
    }
  }
  if (!odd && far && best < t) {
    sense = 3 - 2 * jbest;
    if (!twice) return;
  }
  const I4 r = p == l ? f : p + 1;
  if (!read(r, Rn)) return;
  if (n < 4) n = 0;
  R8 best2 = 2 * t;
  I4 jbest2 = 2, ibest2 = 0;
  twice = false;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const R8 d = cadis(Rn.p[i], P.p[j], 3);
      if (d < t && best2 < t && j + 1 != jbest2) twice = true;
      if (d < t) ++n;
      if (d < best2) {
        best2 = d;
        jbest2 = j + 1;
        ibest2 = i + 1;
      }
    }
  work::Words table;
  if (!odd) {
    if (best2 >= t) {
      sense = best <= best2 ? 3 - 2 * jbest : 2 * jbest2 - 3;
      trace::failure(kGap, "TROU    ");
      return;
    }
    if (!twice) {
      sense = 2 * jbest2 - 3;
      return;
    }
    if (!allSenses(face, table)) {
      sense = 3 - 2 * jbest;
      return;
    }
    sense = table(p) == -1 ? -1 : 1;
    return;
  }
  sense = 0;
  if (n < 4) {
    if (ibest2 == 0) {
      trace::failure(kGap, "TROU    ");
      return;
    }
    sense = cadis(Q.p[ibest - 1], Rn.p[ibest2 - 1], 3) < t ? 1 : 0;
    return;
  }
  if (!allSenses(face, table)) {
    sense = 3 - 2 * jbest;
    return;
  }
  const R8* previousEnd = table(q) == 1 ? Q.p[1] : Q.p[0];
  const R8* nextStart = table(r) == 1 ? Rn.p[0] : Rn.p[1];
  sense = cadis(previousEnd, nextStart, 3) < t ? 1 : 0;
}

}  // extern "C"
