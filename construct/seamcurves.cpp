// Curves of the Boolean's seam: the relative sense of two edges or curves (senare).

#include <algorithm>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Decides whether two lines, curves, canonical curves or edges run the same way. ends reads the
// records of one element and computes its two end points and the tangent at end 1. senare calls it
// for both, pairs the ends by distance, and turns to the tangents where the distances do not
// settle the matter.
constexpr I4 kLine = 246, kCurve = 247, kCanonical = 248, kEdge = 249;

const std::byte* zone(I4 pointer, I4 z) {
  I4 address = 0, length = 0;
  if (adres1(pointer, z, address, length) != 0) return nullptr;
  return blk::zoneStart(address);
}

// End 1, end 2 and the tangent at end 1 of an element of type 246 to 249; 0, or the stage.
I4 ends(I4 pointer, I4 type, R8* end1, R8* end2, R8* tangent) {
  const std::byte* z2 = zone(pointer, 2);
  if (z2 == nullptr) return 2;
  // A canonical curve keeps its limits in zone 2, at words 6 and 7, so no zone 3 is asked for.
  const std::byte* z3 = type == kCanonical ? nullptr : zone(pointer, 3);
  if (type != kCanonical && z3 == nullptr) return 3;
  const std::byte* support = nullptr;
  I4 supportType = 0;
  // Edges and canonical curves are evaluated with the record of their support; lines and plain
  // curves need none.
  if (type == kEdge || type == kCanonical) {
    I4 s = 0;
    recfon(pointer, s, supportType);
    support = zone(s, 2);
    if (support == nullptr) return 4;
  }
  if (type == kLine) {
    const auto line = rec::load<rec::LineRecord>(z2);
    const R8 t[2] = {rec::f64w(z3, 1), rec::f64w(z3, 2)};
    R8* out[2] = {end1, end2};
    for (int k = 0; k < 2; ++k)
      for (int c = 0; c < 3; ++c) out[k][c] = line.origin[c] + t[k] * line.direction[c];
    for (int c = 0; c < 3; ++c) tangent[c] = line.direction[c];
    return 0;
  }
  if (type == kCanonical) {
    const R8 t1 = rec::f64w(z2, 6), t2 = rec::f64w(z2, 7);
    canpt(z2, support, t2, end2);
    canpt(z2, support, t1, end1);
    cantan(z2, support, 1, &t1, tangent);
    return 0;
  }
  const auto limits = rec::load<rec::EdgeLimits>(z3);
  const I4 arcs[2] = {limits.firstArc, limits.lastArc};
  const R8 t[2] = {limits.t1, limits.t2};
  R8* out[2] = {end1, end2};
  for (int k = 1; k >= 0; --k) {
    I4 position = 0;
    adrarc(z2, arcs[k], position);
    const std::byte* arc = rec::word(z2, position);
    if (type == kCurve) {
      appor(arc, t[k], out[k], 3, 0);
      // The tangent belongs to end 1 only, hence the test on k.
      if (k == 0) appor(arc, t[k], tangent, 3, 1);
    } else if (supportType == elemtype::kPlane) {
      appas(arc, support, t[k], out[k], 0);
      if (k == 0) appas(arc, support, t[k], tangent, 1);
    } else {
      appar(arc, support, t[k], out[k], 0);
      if (k == 0) appar(arc, support, t[k], tangent, 1);
    }
  }
  return 0;
}


}  // namespace

extern "C" {

I4 senare(cI first, cI second, I sense, I ier) {
  sense = 1;
  ier = 0;
  I4 stage = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "SENARE  ");
    return 1;
  };
  // An element compared with itself keeps sense 1, whatever its type.
  if (first == second) return 0;
  const I4 types[2] = {elemtype::resolvedType(first), elemtype::resolvedType(second)};
  for (const I4 t : types)
    if (t < kLine || t > kEdge) return fail(1, ier::kMissingOrWrongType);
  bool shared = false;
  I4 member = 0;
  // Follows the chain of linked edges from first; the step limit ends the walk if the chain loops.
  for (I4 cursor = 0, steps = 0; lecchn(elemtype::kLinkEdges, first, cursor, member) == 0 && steps < 100000;
       cursor = member, ++steps)
    if (member == second) {
      shared = true;
      break;
    }
  R8 a1[3], a2[3], b1[3], b2[3], ta[3], tb[3];
  if (const I4 s = ends(first, types[0], a1, a2, ta); s != 0) return fail(s, ier::kAddressNotFound);
  if (const I4 s = ends(second, types[1], b1, b2, tb); s != 0) return fail(s, ier::kAddressNotFound);
  const R8 chordA = cadis(a1, a2, 3), chordB = cadis(b1, b2, 3);
  const R8 d11 = cadis(a1, b1, 3), d12 = cadis(a1, b2, 3), d21 = cadis(a2, b1, 3), d22 = cadis(a2, b2, 3);
  const bool byTangents = prosca(ta, tb) < 0;  // opposite when the tangents disagree
  bool opposite = false;
  // When the shorter chord does not exceed the nearest gap between ends, the pairing tells
  // nothing. A closed curve, of chord 0, always comes here.
  if (std::min(chordA, chordB) <= std::min({d11, d12, d21, d22}))
    opposite = byTangents;
  else if (d11 <= d12)
    opposite = d22 <= d21 ? false : byTangents;
  else
    opposite = d22 > d21 ? true : byTangents;
  if (!opposite) return 0;
  // Elements found linked may not be opposite: this is an error, and sense stays 1.
  if (shared) return fail(5, ier::kIndexOutOfRange);
  sense = -1;
  return 0;
}

}  // extern "C"
