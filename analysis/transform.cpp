// Transformation of a polyhedral record, in a least form: its box.

#include <algorithm>

#include "analysis/analysis.h"
#include "platform/maths.h"
#include "platform/records.h"

namespace {
constexpr std::size_t kBoxByte = 16;  // words 3-5 of the volume descriptor and of an FR0 record
}

extern "C" {

I4 trapol(V record, V, V, const R8* m, V, V, V, I ier) {
  ier = 0;
  I4 similarity = 0, refused = 0, rigid = 0, mirror = 0, identity = 0;
  typtr1(m, similarity, refused, rigid, mirror, identity);
  if (refused & 1) {
    ier = 4703;
    return 1;
  }
  auto box = rec::get<rec::XyzBox>(record, kBoxByte);
  if (box.xmin > box.xmax || box.ymin > box.ymax || box.zmin > box.zmax) return 0;  // empty
  R8 lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int c = 0; c < 8; ++c) {
    const R8 p[3] = {(c & 1) ? box.xmax : box.xmin, (c & 2) ? box.ymax : box.ymin, (c & 4) ? box.zmax : box.zmin};
    for (int k = 0; k < 3; ++k) {
      const R8 q = p[0] * m[k] + p[1] * m[3 + k] + p[2] * m[6 + k] + m[9 + k];
      lo[k] = std::min(lo[k], q);
      hi[k] = std::max(hi[k], q);
    }
  }
  box = {R4(lo[0]), R4(hi[0]), R4(lo[1]), R4(hi[1]), R4(lo[2]), R4(hi[2])};
  rec::put(record, kBoxByte, box);
  return 0;
}

}  // extern "C"
