// Element types and subtypes of the element database, the two link numbers, and the element
// tests that several subsystems make.
#pragma once

#include "platform/cdb.h"
#include "platform/types.h"

namespace elemtype {

inline constexpr I4 kPlane = 4, kSurface = 5, kFace = 6, kVolume = 7, kContour = 12, kSkin = 13;
inline constexpr I4 kIndirection = 232, kEdge = 249, kBoundary = 253, kVel = 254;
// Subtypes: explicit boundaries FR0, FR1, FR2; the exact resolved form of a VEL; planes
// shared between models.
inline constexpr I4 kFr0 = 50, kFr1 = 51, kFr2 = 52, kResolvedForm = 1, kSharedPlane = 24;
inline constexpr I4 kLinkComponents = 122, kLinkEdges = 124;

// The element's type, the subtype standing for the type of an indirection (232).
inline I4 resolvedType(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == kIndirection ? subtype : type;
}
inline I4 lectypRaw(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type;
}

// Something still uses the element.
inline bool used(I4 pointer) {
  I4 count = 0;
  lecnfi(pointer, count);
  return count != 0;
}
// Marks the element for erasure; false when it cannot be marked.
inline bool mark(I4 pointer) {
  I4 ier = 0;
  return modpos(pointer, "ERASE   ", ier, 8) == 0;
}
inline bool erased(I4 pointer) { return (lecefa(pointer) & 1) != 0; }

}  // namespace elemtype
