// How the utilities see an element's kind (host/gutil only).
#pragma once

#include "platform/cdb.h"
#include "platform/types.h"

namespace k7gutil {

inline constexpr I4 kIndirection = 232;                  // the subtype is the type
inline constexpr I4 kTypedBySubtype1 = 244, kTypedBySubtype2 = 245;
inline constexpr I4 kLineElement = 2, kCurveElement = 3;
inline constexpr I4 kPlane = 4, kLimitedSurface = 5, kFace = 6, kVolume = 7;
inline constexpr I4 kSurfaceLike = 25;
inline constexpr I4 kLine = 246, kGeneralCurve = 247, kCanonicalCurve = 248, kEdge = 249;
inline constexpr I4 kSharedPlaneSubtype = 24;
inline constexpr I4 kGeometryLink = 122;  // line or curve element and its geometric element
inline constexpr I4 kEdgeLink = 124;      // geometric element and the edges on it

struct Kind {
  I4 type = 0, subtype = 0;
};

// The element's type as the utilities test it: 232 counts as its subtype; 244 and 245 count
// as their subtype, 2 meaning a line (246).  The subtype of a resolved element is 0.
inline Kind kindOf(I4 element) {
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type == kIndirection) return {subtype, 0};
  if (type == kTypedBySubtype1 || type == kTypedBySubtype2)
    return {subtype == kLineElement ? kLine : subtype, 0};
  return {type, subtype};
}

// A line or curve element (2, 3) stands for the geometric element on its ring of link 122
// (0 when it has none); any other element stands for itself.
inline I4 geometricElement(I4 element) {
  const I4 t = kindOf(element).type;
  if (t != kLineElement && t != kCurveElement) return element;
  I4 g = 0;
  return lecchn(kGeometryLink, element, 0, g) == 0 ? g : 0;
}

}  // namespace k7gutil
