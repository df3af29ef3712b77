// Curves carried between supports and forms (internal to the stand-in): what the routines
// that write curves of kind 249 into space, and space curves onto planes, share.
#pragma once

#include <optional>
#include <vector>

#include "kernel.h"
#include "platform/types.h"

namespace geo {

// The stretch of a curve as a curve of its own (resat1 for a space curve, resaa1 for a
// curve of kind 249); nullopt for unusable records or a curve without arcs.
std::optional<Words> relimited(const void* curve, const void* limits, bool space);

// The space arcs of a curve of kind 249 on a plane, arc by arc and exact: X(t) = O +
// u(t) U + v(t) V; of the relimited stretch, or of every arc of the curve when `whole`.
// Without `finish`, the arcs' sampling hints and boxes are left zero.  nullopt with IER 161
// for unreadable records.
std::optional<std::vector<Words>> planeCurveInSpace(const void* plane, const void* curve, const void* limits,
                                                     bool whole, I4& ier, bool finish = true);
// The space arc X(t) = O + u(t) U + v(t) V of a UvArc on a plane (as planeCurveInSpace makes
// each), its sampling hint and box left as `out` holds them; `out` takes
// SpaceArc::words(order) words.
void uvArcOnPlane(const void* plane, const ArcRef& arc, void* out);
// The space arcs of the relimited stretch of a curve of kind 249 on a limited surface: each
// arc's image fitted in order 10 within `limit`, halved as needed, or in one space arc per
// arc when `oneEach`.  nullopt with IER 161 for unreadable records, 23 when no fit is found.
std::optional<std::vector<Words>> surfaceCurveInSpace(const void* surface, const void* curve, const void* limits,
                                                       R8 limit, bool oneEach, I4& ier);

// The orthogonal projection of the relimited stretch of a space curve on a plane, as a
// curve of kind 249 in the plane's parameters (cells 1, 1); whether every point lies
// within TOL(1) of the plane, and the projection's length.
struct PlaneProjection {
  Words record;
  bool inPlane;
  R8 length;
};
std::optional<PlaneProjection> projectOnPlane(const void* curve, const void* limits, const void* plane);

// Writes the record into the caller's table (deliver) and its whole-curve limits (1, m,
// 0.0, 1.0) into limitsOut; length := the record's words.  false when the host refuses.
bool deliverCurve(const Words& record, const void* base, I4& handle, I4& position, I4& count, I4& length,
                  void* limitsOut);

}  // namespace geo
