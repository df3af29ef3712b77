// Element creation shared by the definers of the curve and surface library (internal to
// the stand-in): creation through the element store with the definers' codes, curve owners
// with their geometry, the 124 ring an "edge" argument names, planes reused by equality.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "cdb_internal.h"
#include "kernel.h"
#include "platform/records.h"
#include "platform/types.h"

namespace geo {

inline constexpr I4 kIerNumber = 14, kIerGeometry = 23, kIerKind = 27, kIerMemory = 36, kIerClean = 142,
                    kIerRefused = 200, kIerMissing = 201;

// True for a live element.
bool live(I4 pointer);
// A new element; 0 with IER 200 (the definition refused), 36 (zone storage refused) or 27.
I4 createElement(const cdb::NewElement& element, I4& ier);
// The geometric element whose 124 ring an "edge" argument designates: 0 for none, the
// argument itself for an edge or a geometric element (246, 247, 248), the geometry of a
// curve owner (2, 3); -1 with IER 201 (missing) or 27 (another type).
I4 ringPlace(I4 edge, I4& ier);
// A curve element: the owner (type 2 or 3, of the subtype) linked by 122 to the geometric
// element made from `geometry`, which joins the 124 ring at `place` when it is not 0.
// Answers the owner; 0 with the IER of createElement, nothing left behind.
I4 createCurveElement(I4 ownerType, I4 subtype, const cdb::NewElement& geometry, I4 place, I4& ier);
// A plane element of the subtype from the record, orthonormalised; with `reuse`, an equal
// existing plane of subtype 24 (iadp24) is answered instead.  0 with IER 27 (parallel or
// not finite) or that of createElement.
I4 definePlane(I4 subtype, const rec::PlaneRecord& record, bool reuse, I4& ier);
// The element of a number (giucnz); 0 with IER 14 when it does not convert.
I4 elementOfNumber(I4 number, I4& ier);
// A record's first `words` words.
Words copyWords(const void* from, I4 words);
// The element's number (giurec); 0 for an unknown element.
I4 numberOf(I4 pointer);

// Orders above this are refused in stored curves.
inline constexpr I4 kMaxStoredOrder = 16;
// The checks of a stretch before it is stored: every used arc of order <= 16 and at least
// TOL(2) long, consecutive arcs meeting within TOL(2), the whole at least TOL(2); 0, 142,
// or 27 when an arc cannot be evaluated.
I4 stretchCode(std::span<const StretchArc> used, std::span<const ArcRef> arcs,
               const std::function<R8(const void*, R8, R8)>& length,
               const std::function<std::optional<Point3>(const void*, R8)>& point);

// The codes the definers answer for their data, 0 when they accept it (also what the trial
// definitions tdfcrv, tdfln, tdfcan and tdfare answer):
// a curve record of kind 247 of nw words and its limits (27 malformed, 142 to be cleaned);
I4 curveCode(I4 nw, const void* curve, const void* limits);
// a LineRecord and its limits (27 a zero direction or a value not finite, 142 an extent
// below TOL(2));
I4 lineCode(const R8* line, const R8* limits);
// a CanonicalCurveRecord (27 e < 0, a <= 0 or a value not finite, 142 a length below
// TOL(2));
I4 conicCode(const R8* canonical);
// an edge's curve record of `length` words and its limits on the support element (201 a
// support missing, 27 malformed data or a support of another type, 142 to be cleaned).
I4 edgeCode(I4 length, const void* curve, const void* limits, I4 support);

}  // namespace geo
