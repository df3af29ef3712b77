// Helpers of the benchmarks: every loaded edge on a face recorded as a piece (isgjar) on its
// face's support, the piece's end points the I4PEXT of its I4AEX1 and I4AEX2 vertices, as
// the loader records them with its pieces.
#pragma once

#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "workbase/records.h"

namespace benchsupport {

inline void layEdgePieces() {
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    AreRecord& e = wb::are(a);
    if (e.I4ANF < 1 || e.IAJELO < 1 || e.I4AZM != 0) continue;
    I4 piece = 0, first = 0, second = 0, ier = 0;
    isgjar(hostmodel::ptr(e.IAJELO), wb::fon(e.I4AS1).ISJEL, piece, first, second, ier);
    e.I4AZM = piece;
    wb::pnt(e.I4AEX1).I4PEXT = first;
    wb::pnt(e.I4AEX2).I4PEXT = second;
  }
}

}  // namespace benchsupport
