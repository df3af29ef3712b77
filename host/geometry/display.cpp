// Drawing of surfaces in the host display: gconsu, gisosu.  The stand-in's display is the
// host log: each call leaves a graphic entry (element, standard word and what was drawn).

#include <string>

#include "geometry/kernel.h"
#include "hostlog.h"
#include "platform/geometry.h"

namespace {

constexpr I4 kIerMissing = 201;

I4 draw(const char* routine, I4 surface, I4 standard, const std::string& what, I error) {
  if (geo::resolvedType(surface) == 0) {
    error = kIerMissing;
    return 1;
  }
  hostlog::add(hostlog::Kind::Graphic, routine, standard, surface, what);
  error = 0;
  return 0;
}

}  // namespace

extern "C" {

I4 gconsu(cI surface, cI standard, I error) { return draw("GCONSU", surface, standard, "boundary", error); }

I4 gisosu(cI surface, cI standard, cI uCount, cI vCount, I error) {
  return draw("GISOSU", surface, standard, "iso " + std::to_string(uCount) + " x " + std::to_string(vCount), error);
}

}  // extern "C"
