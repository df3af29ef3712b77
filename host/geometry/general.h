// Curves of elements in general form (internal to the stand-in): conics as space curves, and
// the stretch of a curve-like element (a line, a conic, a general curve, an edge) as one
// space curve record.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "kernel.h"
#include "platform/types.h"

namespace geo {

// A conic (CanonicalCurveRecord) over t1 .. t2 in the frame of its plane's PlaneRecord as a
// space curve record: order-10 arcs, a quarter turn or less each for circles and ellipses,
// halved until within TOL(1)/10 (unbounded branches within their class range); the empty
// record (no arc) for a branch shorter than TOL(2); nullopt for a record that is not a conic.
std::optional<Words> conicCurve(const void* canonical, const void* frame);

// Exact box of a conic over t1 .. t2 in its plane's frame (its extremes in closed form);
// nullopt for a record that is not a conic.
std::optional<Extent> conicExtent(const void* canonical, const void* frame);
// Box of the stretch of a space curve (the Bezier hulls of the used arc parts, refined);
// nullopt for unusable records.
std::optional<Extent> spaceStretchExtent(const void* curve, const void* limits);
// The length of a conic over t1 .. t2: a |t2 - t1| for a circle, by quadrature within
// 1e-12 relative otherwise; nullopt for a record that is not a conic (e < 0, a <= 0, a value
// not finite).
std::optional<R8> conicLength(const void* canonical);

// The records of a curve-like element: its geometry (a 2 or 3 owner resolved through link
// 122, 232 through its subtype), the geometry's type (246, 247, 248 or 249), zone 2 and
// its length, zone 3 (nullptr for a 248) and, for 248 and 249, its support's zone 2 and
// type.
struct CurveRecords {
  I4 element = 0;
  I4 type = 0;
  const std::byte* z2 = nullptr;
  I4 z2Words = 0;
  const std::byte* z3 = nullptr;
  const std::byte* support = nullptr;
  I4 supportType = 0;
};
// nullopt with IER 14 for an unknown element, 27 for another type, 161 for a zone or a
// support missing.
std::optional<CurveRecords> curveRecords(I4 pointer, I4& ier);

// The stretch of the element as a space curve record whose limits are the whole curve: a
// line by lncr1, a conic by conicCurve, a general curve relimited, an edge carried into
// space on its support (exactly on a plane, within TOL(1)/10 on a limited surface).
// nullopt with IER 161 for unreadable records, 23 for an edge that cannot be fitted.
std::optional<Words> spaceCurveOf(const CurveRecords& c, I4& ier);

// The members of a composite curve (type 12) in ring order and their sense bits (true: the
// composite curve runs through the member from its end to its start); nullopt for another
// element, no member, or a ring that does not match the member count of zone 2.
struct CompositeMembers {
  std::vector<I4> members;
  std::vector<bool> reversed;
};
std::optional<CompositeMembers> compositeMembers(I4 pointer);

}  // namespace geo
