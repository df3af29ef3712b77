// Readers of a loaded face shared by the toolkit's C++ code.
#pragma once

#include "workbase/records.h"

namespace bt {

// The support of a face: the FON record of its first loop's first edge (I4AS1); 0 when a
// link is missing.
inline I4 faceSupportFon(I4 face) {
  if (!wb::exists(Entity::FAC, face)) return 0;
  const I4 loop = wb::fac(face).I4FLPR;
  if (!wb::exists(Entity::LOO, loop)) return 0;
  const I4 edge = wb::loo(loop).I4LAPR;
  if (!wb::exists(Entity::ARE, edge)) return 0;
  const I4 fon = wb::are(edge).I4AS1;
  return wb::exists(Entity::FON, fon) ? fon : 0;
}

// The support surface element of a face: ISJEL of that FON record; 0 when a link is
// missing.
inline I4 faceSupport(I4 face) {
  const I4 fon = faceSupportFon(face);
  return fon != 0 ? wb::fon(fon).ISJEL : 0;
}

}  // namespace bt
