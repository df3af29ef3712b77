// A copy in the current model of one line, general curve, canonical curve or edge, defined
// afresh from its own records (kludup); a canonical curve or an edge keeps its support when
// that support is permanent and belongs to the model of the copy, else lies on a duplicate
// of it.

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLine = 246, kCurve = 247, kConic = 248;

// True when the support may carry the copy as it is.
bool supportKept(I4 support, I4 supportType) {
  if (leltem(support) != 0) return false;
  I4 model = 0;
  rececc(support, model);
  I4 type = 0, subtype = 0;
  lectyp(support, type, subtype);
  if (supportType == elemtype::kPlane && subtype == elemtype::kSharedPlane) return model == blk::secondModel();
  if (tstfan() == 0) return model == blk::currentModel();
  I4 geometryModel = 0;
  return lelfan(support) != 0 && recgeo(model, geometryModel) == 0 && geometryModel == blk::currentModel();
}

}  // namespace

extern "C" {

I4 kludup(cI element, cI flag, I newElement, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newElement = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "KLUDUP  "};
  I4 made = 0, duplicatedSupport = 0;
  // Nothing made is left behind by a failure: the definition and a duplicated support go.
  const auto undo = [&](I4 s, I4 code) {
    I4 e = 0;
    if (made != 0) mbueff(made, e);
    if (duplicatedSupport != 0) mbueff(duplicatedSupport, e);
    newElement = 0;
    return fail(s, code);
  };
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type < kLine || type > elemtype::kEdge) return fail(1, ier::kMissingOrWrongType);
  I4 a2 = 0, l2 = 0, a3 = 0, l3 = 0;
  if (adres1(element, 2, a2, l2) != 0) return fail(2, ier::kAddressNotFound);
  if (type != kConic && adres1(element, 3, a3, l3) != 0) return fail(3, ier::kAddressNotFound);
  const auto* geometry = reinterpret_cast<const R8*>(blk::zoneStart(a2));
  const auto* limits = type != kConic ? reinterpret_cast<const R8*>(blk::zoneStart(a3)) : nullptr;
  I4 support = 0;
  if (type == kConic || type == elemtype::kEdge) {
    I4 supportType = 0;
    recfon(element, support, supportType);
    if (!supportKept(support, supportType)) {
      static const std::int8_t yes = 1;
      I4 copy = 0;
      if (dupels(support, yes, copy, ier) != 0 || ier != 0) return undo(9, ier != 0 ? ier : ier::kReadFailed);
      support = duplicatedSupport = copy;
    }
  }
  I4 e = 0;
  switch (type) {
    case kLine:
      if (defln(0, geometry, limits, flag, made, e) != 0 || e != 0) return undo(4, e);
      break;
    case kCurve:
      if (defcrv(0, l2, geometry, limits, flag, made, e) != 0 || e != 0) return undo(5, e);
      break;
    case kConic:
      if (defcan(0, geometry, support, flag, made, e) != 0 || e != 0) return undo(6, e);
      break;
    default:
      if (defare(l2, geometry, limits, support, flag, made, e) != 0 || e != 0) return undo(7, e);
      newElement = made;
      return 0;
  }
  I4 linked = 0;
  if (lecchn(elemtype::kLinkComponents, made, 0, linked) != 0 || linked == 0) return undo(8, ier::kReadFailed);
  newElement = linked;
  return 0;
}

}  // extern "C"
