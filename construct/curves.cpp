// The curve of an arc list on a support, and its edge there, in a least form: the arcs
// (cleaned by elicou) carried into space on their support (wlarcr on a limited surface,
// wtapcp on a plane) and defined as a line when they are straight, else as a general curve.

#include <algorithm>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kRefusedArcs = 2;  // elicou: nothing usable left
constexpr I4 kMakesNoCurve = 0, kCurveWithoutEdge = 5;
constexpr I4 kFace = 6, kSurfaceElement = 25, kNetSurface = 47, kCurveOf244 = 244, kCurveOf245 = 245;

bool truth(I4 w) { return (w & 1) != 0; }

// The arcs cleaned on their support (elicou at TOL(2)): false when nothing usable is left.
struct Cleaned {
  std::vector<std::uint64_t> arcs;
  R8 limits[3] = {};
  I4 words = 0, ier = 0;
  Cleaned(cI words0, cV arcs0, cV limits0, const std::byte* support, bool surface)
      : arcs(std::size_t(std::max(words0, 1)) + 1, 0) {
    const R8 t2 = blk::TOL(2);
    usable = elicou(arcs0, words0, limits0, support, surface ? 3 : 2, t2, t2, arcs.data(), words, limits, ier) !=
             kRefusedArcs;
  }
  bool usable = false;
};

// The space curve of the arcs on their support: a line element when it is straight, a
// general curve otherwise.  0, or the code of the step that failed.
I4 makeCurve(cI words, cV arcs, cV limits, const std::byte* support, bool surface, I newCurve) {
  Cleaned c(words, arcs, limits, support, surface);
  if (!c.usable) return ier::kOperandEmptied;
  I4 ier = c.ier;
  if (ier != 0) return ier;
  const std::uint64_t* clean = c.arcs.data();
  const R8* cleanLimits = c.limits;
  I4 handle = 0, position = 0, count = 0, length = 0;
  R8 spaceLimits[3] = {};
  const I4 converted = surface ? wlarcr(support, clean, cleanLimits, blk::data().base, handle, position, count, length,
                                        spaceLimits, ier)
                               : wtapcp(support, clean, cleanLimits, blk::data().base, handle, position, count, length,
                                        spaceLimits, ier);
  if (converted == 0) {
    const std::byte* space = blk::dataWord(position + 1);
    I4 cls = 0;
    R8 plane[9] = {}, line[6] = {}, lineLimits[3] = {};
    if (typcrv(spaceLimits, space, cls, plane, line, lineLimits, ier) == 0) {
      if (cls == 1)
        defln(0, line, lineLimits, 0, newCurve, ier);
      else
        defcrv(0, length, space, spaceLimits, 0, newCurve, ier);
    }
  }
  if (handle != 0) detes(handle);
  return ier;
}

}  // namespace

extern "C" {

I4 dfcvar(cI kind, cI words, cV arcs, cV limits, cI element, V /*auxiliary*/, I edge, I newCurve, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  edge = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "DFCVAR  "};
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type == kCurveOf244 || type == kCurveOf245) type = subtype;
  I4 support = element, address = 0, length = 0;
  bool edgeAllowed = kind != kCurveWithoutEdge;
  const std::byte* record = nullptr;
  bool surface = true;
  if (type == kSurfaceElement || type == kNetSurface) {
    if (recdt1(element, 2, address, length) != 1) return 0;
    record = blk::zoneStart(address);
    edgeAllowed = false;
  } else if (type == kFace || type == elemtype::kPlane || type == elemtype::kSurface) {
    I4 supportType = 0;
    if (type == kFace) recfon(element, support, supportType);
    if (adres1(support, 2, address, length) != 0) return fail(1, ier::kAddressNotFound);
    record = blk::zoneStart(address);
    surface = elemtype::resolvedType(support) == elemtype::kSurface;
  } else {
    return 0;
  }
  if (kind == kMakesNoCurve) {
    newCurve = 0;
    if (!Cleaned(words, arcs, limits, record, surface).usable) return fail(4, ier::kOperandEmptied);
  } else if (const I4 code = makeCurve(words, arcs, limits, record, surface, newCurve); code != 0) {
    return fail(2, code);
  }
  I4 elementSubtype = 0, elementType = 0;
  lectyp(element, elementType, elementSubtype);
  if (edgeAllowed && !truth(leltem(element)) &&
      (truth(lelapp(element)) || elementSubtype == elemtype::kSharedPlane)) {
    if (defare(words, arcs, limits, support, newCurve, edge, ier) != 0) return fail(3, ier);
  }
  return 0;
}

}  // extern "C"
