// The projection engine's point-in-face entry and its state word, in their least forms:
// the engine is never opened, so it declines every point (the caller walks the boundary
// itself) and reports itself closed.

#include "classify/classify.h"
#include "classify/workarea.h"

namespace {
constexpr I4 kClosed = 0;
}  // namespace

extern "C" {

I4 ypofas(cV, cR u, cR v, cV, cI, const I4*, const I4*, const I4*, cI, const I4*, cI, cI iu0, cI iv0, const R8*, I,
          cI, I state) {
  R8* point = cls::enginePoint();
  point[0] = u + (iu0 - 1);
  point[1] = v + (iv0 - 1);
  yfrens(state);
  return 0;  // declined
}

void yfrens(I state) { state = kClosed; }

}  // extern "C"
