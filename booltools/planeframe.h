// The change of plane coordinates from one PlaneFrame (origin O, axes U, V) to another
// (O', U', V'): s' = c1 + c2 s + c3 t, t' = c4 + c5 s + c6 t, with c1 = (O - O').U',
// c2 = U.U', c3 = V.U', c4 = (O - O').V', c5 = U.V', c6 = V.V'.  Nothing checks that the
// frames lie in one plane or are orthonormal.
#pragma once

#include "platform/records.h"
#include "platform/types.h"

namespace bt {

struct FrameChange {
  R8 c1, c2, c3, c4, c5, c6;

  static FrameChange between(const R8* from, const R8* to) {
    const auto source = rec::load<rec::PlaneRecord>(from);
    const auto target = rec::load<rec::PlaneRecord>(to);
    const rec::Point3 o = source.origin(), u = source.u(), v = source.v();
    const rec::Point3 o2 = target.origin(), u2 = target.u(), v2 = target.v();
    const rec::Point3 shift{o[0] - o2[0], o[1] - o2[1], o[2] - o2[2]};
    auto dot = [](const rec::Point3& a, const rec::Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    return {dot(shift, u2), dot(u, u2), dot(v, u2), dot(shift, v2), dot(u, v2), dot(v, v2)};
  }
  R8 s(R8 a, R8 b) const { return c1 + c2 * a + c3 * b; }
  R8 t(R8 a, R8 b) const { return c4 + c5 * a + c6 * b; }
};

}  // namespace bt
