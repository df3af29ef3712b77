// What the files of phase 6 share: the phase-3 tables it reads (descriptors 1 to 3 of the
// WorkAreaBlock, 32-bit words) and the seam-edge marks.
#pragma once

#include "boolean/driver/request.h"
#include "boolean/result/workareas.h"
#include "workbase/records.h"

namespace rs {

// EdgeSkinTable (descriptor 1): four words per ARE record; word 2 the next boundary edge
// of the edge's skin.  FaceSkinTable (descriptor 2): four words per FAC record; word 1 the
// face's skin, word 2 the next face of the skin.  SkinTable (descriptor 3): a SkinRecord of
// fourteen words per skin; word 3 the side (operand 1 or 2, negative outside the first
// domain), word 4 the first face, word 5 the first boundary edge.
struct Phase3Tables {
  WorkAreaBlock& block;

  I4 nextBoundaryEdge(I4 e) const { return entry32(block(1), 4 * I8(e - 1) + 2); }
  I4 skinOfFace(I4 f) const { return entry32(block(2), 4 * I8(f - 1) + 1); }
  I4 nextFace(I4 f) const { return entry32(block(2), 4 * I8(f - 1) + 2); }
  I4 side(I4 skin) const {
    const I4 s = entry32(block(3), 14 * I8(skin - 1) + 3);
    return s < 0 ? -s : s;
  }
  I4 firstFace(I4 skin) const { return entry32(block(3), 14 * I8(skin - 1) + 4); }
  I4 firstBoundaryEdge(I4 skin) const { return entry32(block(3), 14 * I8(skin - 1) + 5); }

  // The face's skin when the face lies in the table, else 0.
  I4 skinOf(I4 face) const {
    if (face < 1 || face > wb::facTable().NBX || I8(4) * face > I8(2) * block(2).capacity) return 0;
    return skinOfFace(face);
  }
};

// A live edge: neither its support nor its successor is -1.
inline bool liveSeamEdge(I4 e) {
  return e >= 1 && e <= wb::areTable().NBX && wb::are(e).I4AS1 != -1 && wb::are(e).I4ASUI != -1;
}

}  // namespace rs
