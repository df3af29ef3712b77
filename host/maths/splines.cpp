// The number of polynomial arcs of a spline kept in the geometry's spline table (rbcstr).
#include "geometry/splinetable.h"
#include "platform/maths.h"

extern "C" {

I4 rbclcp(cV contents, I arcCount, cI /*k3*/, cI /*np*/, cI /*k5*/, cI /*degree*/, cV /*aux1*/, cI /*k8*/) {
  const auto s = geo::readSpline(contents);
  if (!s) {
    arcCount = 0;
    return 1;
  }
  arcCount = I4(geo::arcIntervals(s->knots.data(), s->head.knots, s->head.degree + 1).size());
  return 0;
}

}  // extern "C"
