// Readers of a loaded face shared by the toolkit's C++ code.
#pragma once

#include "workbase/records.h"

namespace bt {

// The FON record of a face's support (I4AS1 of its first loop's first edge); 0 when a link
// is missing.
inline I4 faceFon(I4 face) {
  if (!wb::exists(Entity::FAC, face)) return 0;
  const I4 loop = wb::fac(face).I4FLPR;
  if (!wb::exists(Entity::LOO, loop)) return 0;
  const I4 edge = wb::loo(loop).I4LAPR;
  if (!wb::exists(Entity::ARE, edge)) return 0;
  const I4 fon = wb::are(edge).I4AS1;
  return wb::exists(Entity::FON, fon) ? fon : 0;
}

// The support surface element of a face: ISJEL of its FON record; 0 when a link is missing.
inline I4 faceSupport(I4 face) {
  const I4 fon = faceFon(face);
  return fon != 0 ? wb::fon(fon).ISJEL : 0;
}

}  // namespace bt
