// Whether one loop of edges lies inside another on the same support (coninc): three points
// of each edge of the loop, at a quarter, a half and three quarters of its limits, located
// against the reference loop until one of them lies off its boundary.

#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kAllOnBoundary = 8;
constexpr I4 kFound = 1;

}  // namespace

extern "C" {

void coninc(const I4* edges, cI n, const I4* refEdges, cI refN, I result, I ier) {
  ier = ier::kOk;
  auto fail = [&](I4 code) {
    ier = code;
    trace::failure(ier, "CONINC  ");
  };
  for (I4 i = 1; i <= n; ++i) {
    I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0;
    if (adrare(edges[i - 1], length, curve, limits, limitsLength, support, result) != kFound)
      return fail(ier::kMissingOrWrongType);
    const std::byte* c = blk::zoneStart(curve);
    const std::byte* l = blk::zoneStart(limits);
    for (I4 k = 1; k <= 3; ++k) {
      I4 iu = 1, iv = 1;
      R8 u = 0, v = 0;
      if (!cls::edgePlace(c, l, 0.25 * k, iu, iv, u, v)) return fail(ier::kMissingOrWrongType);
      pptfam(iu, iv, u, v, refN, refEdges, blk::TOL(1), result, ier);
      if (ier != 0) return fail(ier);
      if (result != 0) {
        if (result > 0) result = 0;
        return;
      }
    }
  }
  result = 0;
  ier = kAllOnBoundary;
}

}  // extern "C"
